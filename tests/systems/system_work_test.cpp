// The work in a saved system (systems/system_work.h): the same system shown
// otherwise (its rows or cells in another order, captions in English, the
// marks of groups ticked and unticked again) holds the same work; any change
// the file keeps (a tick, an amount, a stabilisation, odds, links, a
// reduction) is other work.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "systems/system_files.h"
#include "systems/system_work.h"
#include "tests/systems/system_fixtures.h"

namespace qd::systems {
namespace {

using testing::f1_decomposition;
using testing::football_decomposition;
using testing::full_football_system;

// The work of a fixture as its writer writes it, before and after a change.
struct WorkCase {
    const char* name;
    bool same;  // the change leaves the work as it was
    // A function and not two ready strings, so that the fixtures are built and written while the
    // test runs and not during the static initialisation of the table.
    std::function<std::pair<std::string, std::string>()> before_after;
};

// Builds a case from a fixture, its writer and an edit. The same object is written, edited and
// written again, so the two results can differ only through the edit. The works compared come from
// written bytes: a field that the writer leaves out cannot make a difference.
template <class File>
std::function<std::pair<std::string, std::string>()> change(SystemKind kind, File (*fixture)(),
                                                             std::string (*write)(const File&),
                                                             std::function<void(File&)> how) {
    // Captures by value because the closure outlives this call: it is stored in the table and
    // called later by the test.
    return [=] {
        File f = fixture();
        const std::string before = system_work(kind, write(f));
        how(f);
        return std::pair{before, system_work(kind, write(f))};
    };
}

auto football(std::function<void(FootballDecompositionFile&)> how) {
    return change<FootballDecompositionFile>(SystemKind::FootballDecomposition, football_decomposition,
                                             write_football_decomposition, std::move(how));
}
auto formula1(std::function<void(F1DecompositionFile&)> how) {
    return change<F1DecompositionFile>(SystemKind::F1Decomposition, f1_decomposition, write_f1_decomposition,
                                       std::move(how));
}
auto system(std::function<void(FootballSystemFile&)> how) {
    return change<FootballSystemFile>(SystemKind::FootballSystem, full_football_system, write_football_system,
                                      std::move(how));
}

// The flag says whether the edit leaves the work equal. A case marked true guards against telling
// the user of a change where there is only another view; a case marked false guards against a
// change that passes unnoticed. A new field in a file belongs in one of the two groups.
const WorkCase kCases[] = {
    // The same system shown otherwise.
    {"decomposition rows sorted, each with its bookmakers' odds", true, football([](FootballDecompositionFile& f) {
         // Rows and bookmakers are matched by index, so both are swapped at 0 and 2 and every row
         // keeps its own odds. The later case that swaps the rows alone gives the odds to other
         // rows and must count as other work.
         std::swap(f.rows[0], f.rows[2]);
         std::swap(f.bookmakers[0], f.bookmakers[2]);
     })},
    {"decomposition odds caption without its aligning blanks", true,
     football([](FootballDecompositionFile& f) { f.rows[1][7] = "1,50"; })},
    {"decomposition group marks and counts as shown after ticks undone", true, football([](FootballDecompositionFile& f) {
         // Sets each group's mark to agree with its tick, and replaces the win figures and the
         // count. The ticks themselves are not touched: they are the work, and all that is edited
         // here is display.
         for (DecompositionGroup& g : f.groups) {
             g.developed = g.tick ? "Si" : "No";
             g.min_win = g.max_win = "";
             g.count_tag = "x";
         }
     })},
    {"decomposition headings in English and win figures recomputed", true, football([](FootballDecompositionFile& f) {
         // Headings, the smallest win and the total's tag are texts for the window. The choices
         // that count are held in indexes such as stake_index, which the cases further down
         // change.
         f.totals.heading = "Generated Bets N. ";
         f.totals.stake_heading = "Unit Stake";
         f.totals.min_win = "3,40";
         f.totals.total_to_pay_tag = "6";
     })},
    {"decomposition kept bets numbered in another row order", true, football([](FootballDecompositionFile& f) {
         f.links->filtered[0] = {{2, 1.5f}, {3, 0.75f}};
     })},
    {"decomposition saved beside another bkm3.dat", true,
     football([](FootballDecompositionFile& f) { f.bookmaker_file.reset(); })},
    {"Formula 1 decomposition rows sorted", true,
     formula1([](F1DecompositionFile& f) { std::swap(f.rows[0], f.rows[1]); })},
    {"Formula 1 decomposition headings in English", true,
     formula1([](F1DecompositionFile& f) { f.totals.stake_heading = "Variable Stake Bets"; })},
    {"football system's selected cells in another grid order", true,
     [] {
         // Written out and not made with system(), because the added cell must be there in both
         // versions. Adding a cell is a change of the work, as the last case shows, so here it
         // comes before the first write and only the order differs afterwards.
         FootballSystemFile f = full_football_system();
         f.cells.push_back({"Juventus-Roma", 3, "2,10", "1", "7"});
         const std::string before = system_work(SystemKind::FootballSystem, write_football_system(f));
         std::ranges::reverse(f.cells);
         return std::pair{before, system_work(SystemKind::FootballSystem, write_football_system(f))};
     }},
    // Work of its own.
    {"decomposition group unticked", false, football([](FootballDecompositionFile& f) { f.groups[0].tick = 0; })},
    {"decomposition unit stake", false, football([](FootballDecompositionFile& f) { ++f.totals.stake_index; })},
    {"decomposition bonus", false, football([](FootballDecompositionFile& f) { ++f.totals.bonus_index; })},
    {"decomposition stake tax", false, football([](FootballDecompositionFile& f) { ++f.totals.tax_index; })},
    {"decomposition stabilisation given up", false, football([](FootballDecompositionFile& f) {
         f.stabilisation.reset();
         f.totals.stake_list_visible = f.totals.currency_visible = true;
     })},
    {"decomposition stabilisation mode", false,
     football([](FootballDecompositionFile& f) { ++f.totals.stabilisation_index; })},
    {"decomposition bookmaker's odds typed", false,
     football([](FootballDecompositionFile& f) { f.bookmakers[1][4] = {9, 1.9f}; })},
    {"decomposition rows sorted without their bookmakers' odds", false,
     football([](FootballDecompositionFile& f) { std::swap(f.rows[0], f.rows[2]); })},
    {"decomposition best bookmakers applied", false,
     football([](FootballDecompositionFile& f) { f.sve_caption = "Annulla SVE"; })},
    {"decomposition link filter changed", false,
     football([](FootballDecompositionFile& f) { f.links->tables.link_hold_range[1][0] += 1; })},
    {"decomposition kept bets of a group", false,
     football([](FootballDecompositionFile& f) { f.groups[0].filtered = "1"; })},
    {"decomposition reduction withdrawn", false, football([](FootballDecompositionFile& f) { f.reduction_index.reset(); })},
    {"Formula 1 decomposition group ticked", false, formula1([](F1DecompositionFile& f) { f.groups[0].tick = 0; })},
    {"Formula 1 decomposition unit stake", false, formula1([](F1DecompositionFile& f) { ++f.totals.stake_index; })},
    {"football system cell's odds", false, system([](FootballSystemFile& f) { f.cells[0].odds = "9,99"; })},
    {"football system cell selected", false,
     system([](FootballSystemFile& f) { f.cells.push_back({"Juventus-Roma", 3, "2,10", "1", "7"}); })},
};

TEST(SystemWork, holds_what_the_file_keeps_not_how_the_window_shows_it) {
    for (const WorkCase& c : kCases) {
        const auto [before, after] = c.before_after();
        // Compares the two booleans and not the strings, so that a failure names the case and
        // which way it went instead of printing two whole works.
        EXPECT_EQ(before == after, c.same) << c.name;
    }
}

TEST(SystemWork, bytes_no_reader_takes_are_the_work_as_they_stand) {
    // Bytes that cannot be read come back unchanged for each kind, line end included. Two such
    // files therefore hold the same work only if they are equal byte for byte.
    for (SystemKind kind : kAllKinds) EXPECT_EQ(system_work(kind, "not a system\r\n"), "not a system\r\n");
}

}  // namespace
}  // namespace qd::systems
