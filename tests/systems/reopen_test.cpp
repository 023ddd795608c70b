// The reopening pipeline over fake windows that record every step: the order
// each kind's steps must keep, the conditions between them, and what a
// missing, damaged or declined system leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/error.h"
#include "systems/reopen.h"
#include "systems/system_failure.h"
#include "systems/system_store.h"
#include "tests/systems/system_fixtures.h"

namespace qd::systems {
namespace {

using Log = std::vector<std::string>;

// Stands in for the football betting window. The log is a reference to the shell's own, so window
// steps and shell steps fall into one sequence whose order can be compared. The flags choose how
// the fill and the match check end.
struct FakeFootballSystem : FootballSystemReopenSteps {
    Log& log;
    bool fill_ok = true, keep_after_check = true, fill_throws = false;
    analysis::RestoredAnalysisSettings settings;
    explicit FakeFootballSystem(Log& l) : log(l) {}
    void write_cup_matches(const FootballSystemFile&) override { log.push_back("write_cup_matches"); }
    // The settings are kept as well as the step, since they are what the pipeline worked out from
    // the saved file before any search runs.
    void open_chooser(const analysis::RestoredAnalysisSettings& s) override {
        settings = s;
        log.push_back("open_chooser");
    }
    void load_betting_window() override { log.push_back("load_betting_window"); }
    // The step is logged before the outcome is decided, so a fill that fails or throws still shows
    // in the log. fill_throws takes precedence over fill_ok.
    bool carica_dati_scommessa(const FootballSystemFile&) override {
        log.push_back("carica_dati_scommessa");
        if (fill_throws) throw Error("the search failed");
        return fill_ok;
    }
    void hide_betting_window() override { log.push_back("hide_betting_window"); }
    // False stands for the user refusing to go on after the match check, which ends the reopening
    // as Declined.
    bool verifica_partite_scommessa() override {
        log.push_back("verifica_partite_scommessa");
        return keep_after_check;
    }
    void show_betting_window() override { log.push_back("show_betting_window"); }
    bool stakes_set_aside = false;
    bool stabilisation_set_aside() const override { return stakes_set_aside; }
};

// The Formula 1 counterpart is shorter: it has no cup matches, no match check and no hiding or
// showing of the window, and its fill succeeds every time.
struct FakeF1System : F1SystemReopenSteps {
    Log& log;
    explicit FakeF1System(Log& l) : log(l) {}
    void open_race_chooser() override { log.push_back("open_race_chooser"); }
    void load_betting_window() override { log.push_back("load_betting_window"); }
    bool carica_dati_scommessa(const SavedF1System&) override {
        log.push_back("carica_dati_scommessa");
        return true;
    }
    bool stakes_set_aside = false;
    bool stabilisation_set_aside() const override { return stakes_set_aside; }
};

// What a decomposition window holds, as the steps change it.
struct FakeDecompositionState {
    // Mirrors the window's restoring flag. It also marks the log entries, so a test can tell
    // whether a step ran before or after the flag was cleared.
    bool restoring = false;
    std::array<int, 12> ticks{};
    // The captions: as the file has them (saved), as the window makes them (s).
    std::string total_count = "", filtered_total = "", reduced_total = "", total_to_pay_tag = "";
    // The win ranges of these fakes set 42, so a -1 left at the end would mean that no win range
    // had run.
    double total_to_pay = -1;
    int links = 0, reduction = 0;
    bool sve = false;
    bool stakes_fit = true;  // the bets take the saved stakes
    std::vector<int> developed;  // groups, in order
};

template <class Base>
struct FakeDecompositionCommon : Base {
    // Shared with the shell and the other fakes; the shell must outlive this object.
    Log& log;
    FakeDecompositionState s;
    // Tests fill this before reopening. The fake's carica_dati copies it over s, so ticks, links,
    // reduction and captions come from here and not from the file's bytes.
    FakeDecompositionState saved;  // what carica_dati restores
    // Stays empty unless restore_stabilisation runs, which is how a test sees that an unstabilised
    // decomposition was given no stakes.
    std::optional<SavedStakes> restored;  // the stakes the stabilisation was given back
    explicit FakeDecompositionCommon(Log& l) : log(l) {}
    // Adds a suffix while the flag is on: the same call is logged as "reduce [restoring]" before
    // the flag is cleared and as "reduce" after it. Lookups compare whole strings, so naming a
    // step in a test also fixes the phase it must run in.
    void note(const std::string& step) { log.push_back(step + (s.restoring ? " [restoring]" : "")); }
    void load_restoring() override {
        s.restoring = true;
        note("load_restoring");
    }
    // Logged without the suffix of note(), because the entry itself says which way the flag went
    // and tests look for these two exact strings.
    void set_restoring(bool on) override {
        s.restoring = on;
        log.push_back(on ? "set_restoring(on)" : "set_restoring(off)");
    }
    void show_window() override { note("show_window"); }
    void carica_quote() override { note("carica_quote"); }
    // Leaves a total that must not survive. If sum_ticked_totals did not run later, "999" would
    // stay in the caption and the checks on total_count would fail.
    void calcolo_gruppi_int() override {
        s.total_count = "999";  // the sum of every group
        note("calcolo_gruppi_int");
    }
    void Check1_Click(int g) override {
        note("Check1_Click(" + std::to_string(g) + ")");
    }
    int tick(int g) const override { return s.ticks[std::size_t(g)]; }
    // Logs once for the whole round of groups, at group 0, so the entry marks the start of putting
    // the ticks back. It carries no restoring suffix; the tests fix its place by comparing it with
    // the steps around it.
    void set_tick(int g, int v) override {
        s.ticks[std::size_t(g)] = v;
        if (g == 0) log.push_back("put ticks back");
    }
    void sum_ticked_totals() override {
        s.total_count = "sum of the ticked groups";
        note("sum_ticked_totals");
    }
    int link_count() const override { return s.links; }
    void controllo_filtro() override { note("controllo_filtro"); }
    void calcolo_percentuale() override { note("calcolo_percentuale"); }
    // Keeps what it was given before answering, so the stakes can be checked even when the answer
    // is that the bets cannot take them. On false the pipeline is expected to call Command18_Click
    // next.
    bool restore_stabilisation(const SavedStakes& stakes) override {
        restored = stakes;
        note("restore_stabilisation");
        return s.stakes_fit;
    }
    // The lists the window makes from its bets: the file's own unless a
    // test makes them otherwise.
    DerivedLists made;
    std::function<void(DerivedLists&)> make_otherwise;
    DerivedLists derived_lists() const override { return made; }
    // Derives the lists from the same file that was read, so by default the window's lists and the
    // file's agree and nothing has to be told. The edit comes last, so a test changes only the
    // part it is about.
    template <class File>
    void made_from(const File& f) {
        made = qd::systems::derived_lists(f.groups, f.totals, f.links);
        if (make_otherwise) make_otherwise(made);
    }
    void Command18_Click() override { note("Command18_Click"); }
    std::string filtered_total_caption() const override { return s.filtered_total; }
    void vincita_max_min_filtrate() override {
        s.total_to_pay = 42;  // the window's own figure
        note("vincita_max_min_filtrate");
    }
    void vincita_max_min() override {
        s.total_to_pay = 42;
        note("vincita_max_min");
    }
    void process_events() override {}
    // The flag belongs to the running window and not to the saved state, so it is carried across
    // the copy. Without that, saved.restoring, which is false by default, would clear it in the
    // middle of the reopening and later steps would lose their suffix.
    void restore() {
        const bool r = s.restoring;
        s = saved;
        s.restoring = r;
    }
};

struct FakeFootballDecomposition : FakeDecompositionCommon<FootballDecompositionReopenSteps> {
    using FakeDecompositionCommon::FakeDecompositionCommon;
    // The state and the derived lists are in place before the step is logged, so whatever the
    // pipeline asks afterwards, such as the link count, the reduction or the lists, is answered
    // from the restored data.
    void carica_dati(const FootballDecompositionFile& f) override {
        restore();
        made_from(f);
        note("carica_dati");
    }
    void elabora_int(int g) override {
        // Kept apart from the log so that one comparison with 0 to 11 proves that no group was
        // skipped, repeated or taken out of order.
        s.developed.push_back(g);
        s.ticks[std::size_t(g)] = 0;  // a development may move ticks; the pipeline puts them back
        note("elabora_int(" + std::to_string(g) + ")");
    }
    int reduction_index() const override { return s.reduction; }
    void reduce() override { note("reduce"); }
    std::string reduced_total_caption() const override { return s.reduced_total; }
    // The argument becomes part of the logged name. The cases expect false even for a stabilised
    // decomposition, since its range is first computed at the unit stake and the saved stakes
    // follow.
    void vincita_max_min_ridotte(bool stabilizzate) override {
        s.total_to_pay = 42;
        note(stabilizzate ? "vincita_max_min_ridotte(true)" : "vincita_max_min_ridotte(false)");
    }
    bool best_bookmaker_applied() const override { return s.sve; }
    void reapply_best_bookmaker() override { note("reapply_best_bookmaker"); }
    void hide_wait_notice() override { note("hide_wait_notice"); }
};

struct FakeF1Decomposition : FakeDecompositionCommon<F1DecompositionReopenSteps> {
    using FakeDecompositionCommon::FakeDecompositionCommon;
    void carica_dati(const F1DecompositionFile& f) override {
        restore();
        made_from(f);
        note("carica_dati");
    }
    // Here one call develops all the groups, where the football window is called once for each.
    // Every tick is cleared, so ticks that match the saved ones at the end can only have been put
    // back.
    void elabora_int() override {
        s.ticks.fill(0);
        note("elabora_int");
    }
};

struct FakeShell : ReopenShell {
    // Declared before the four fakes, which are built with a reference to it: members are made in
    // order of declaration and destroyed in reverse, so the log exists for as long as they do.
    Log log;
    std::string name, caption;
    bool menus_disabled = false, manager_hidden = false, manager_closed = false;
    std::vector<std::string> messages;
    std::unique_ptr<FakeFootballSystem> fs = std::make_unique<FakeFootballSystem>(log);
    std::unique_ptr<FakeF1System> f1s = std::make_unique<FakeF1System>(log);
    std::unique_ptr<FakeFootballDecomposition> fd = std::make_unique<FakeFootballDecomposition>(log);
    std::unique_ptr<FakeF1Decomposition> f1d = std::make_unique<FakeF1Decomposition>(log);
    // Records which kind of window the pipeline asked for, by the file suffix of that kind. One
    // entry after a reopening means that no other window was touched.
    std::vector<std::string> kinds_asked;

    void reset_system_conditions() override { log.push_back("reset_system_conditions"); }
    // Kept in a field and not logged, so a test that wants nothing changed has to check the name
    // besides the empty log. The same holds for hiding the manager and disabling the menus.
    void set_system_name(const std::string& n) override { name = n; }
    void hide_manager() override { manager_hidden = true; }
    void close_manager() override {
        manager_closed = true;
        log.push_back("close_manager");
    }
    void show_system_caption(const std::string& n) override {
        caption = n;
        log.push_back("caption");
    }
    void disable_menus() override { menus_disabled = true; }
    void freeze_redraw() override {}
    void release_redraw() override {}
    void process_events() override {}
    // The log gets only the moment of the message and messages gets its text, so when it was told
    // and what it said are checked separately.
    void tell(const std::string& italian) override {
        messages.push_back(italian);
        log.push_back("tell");
    }
    // An empty list opens no box. Otherwise the texts are joined with a blank line between them
    // and told once: "A" and "B" become the single message "A\n\nB", so the log gets one "tell"
    // and not two.
    void tell_together(const std::vector<std::string>& italian) override {
        if (italian.empty()) return;
        std::string box;
        for (const std::string& t : italian) box += (box.empty() ? "" : "\n\n") + t;
        tell(box);
    }
    // Reduces the failure to the system's name and the line it stopped at, such as "cut:7"; a 0
    // means that no line was named. It leaves the log alone, so a test on an unreadable file can
    // still ask for an empty log.
    void show_unreadable(const std::string& name, const std::exception_ptr& error) override {
        const auto m = qd::systems::system_failure_message(qd::systems::SystemOperation::Open, name, error);
        messages.push_back(name + ":" + std::to_string(m.line));
    }
    // The pipeline gets a plain pointer and the shell keeps ownership, so the window's state can
    // still be inspected after the reopening has ended.
    FootballSystemReopenSteps* football_system() override {
        kinds_asked.push_back("nus");
        return fs.get();
    }
    F1SystemReopenSteps* f1_system() override {
        kinds_asked.push_back("nuf");
        return f1s.get();
    }
    FootballDecompositionReopenSteps* football_decomposition() override {
        kinds_asked.push_back("scp");
        return fd.get();
    }
    F1DecompositionReopenSteps* f1_decomposition() override {
        kinds_asked.push_back("scf");
        return f1d.get();
    }
};

// Gives the position of the first entry equal to step, so comparing two results compares when the
// steps first ran. A missing step is reported as a failure by name and yields log.size(), a
// position past every real entry.
std::size_t at(const Log& log, const std::string& step) {
    const auto it = std::find(log.begin(), log.end(), step);
    EXPECT_NE(it, log.end()) << "step missing: " << step;
    return static_cast<std::size_t>(it - log.begin());
}
// Matches the whole entry: "vincita_max_min" is not found in a log that holds only
// "vincita_max_min_filtrate", nor in one where the step ran with the restoring suffix.
bool has(const Log& log, const std::string& step) { return std::find(log.begin(), log.end(), step) != log.end(); }

class ReopenTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests run side by side do not share files. It
    // is emptied first because an interrupted run may have left systems behind that would change
    // the outcome.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("qd_reopen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Binary mode keeps the "\r\n" line ends as given on every platform. The stream is a temporary
    // that closes at the end of the statement, so the file is complete before a store reads it.
    void put(const std::string& file, const std::string& bytes) {
        std::ofstream(dir_ / file, std::ios::binary) << bytes;
    }
    SystemStore store() const { return SystemStore(dir_); }
    std::filesystem::path dir_;
};

TEST(SplitSystemTag, MarkerDecidesTheKindLongestFirst) {
    struct Case {
        std::string tag;
        std::string name;
        SystemKind kind;
    };
    // The number of trailing # signs picks the kind. The longest marker has to be tried first:
    // "serie###" also ends in "#", and testing that one first would give a football decomposition
    // named "serie##".
    const std::vector<Case> cases = {
        {"serie", "serie", SystemKind::FootballSystem},
        {"serie#", "serie", SystemKind::FootballDecomposition},
        {"serie##", "serie", SystemKind::F1System},
        {"serie###", "serie", SystemKind::F1Decomposition},
        {"a@1234567z###", "a@1234567z", SystemKind::F1Decomposition},
    };
    for (const Case& c : cases) {
        const auto split = split_system_tag(c.tag);
        ASSERT_TRUE(split) << c.tag;
        EXPECT_EQ(split->first, c.name) << c.tag;
        EXPECT_EQ(split->second, c.kind) << c.tag;
    }
    // A marker with no name before it selects nothing, just like the empty tag.
    for (const char* nothing : {"", "#", "##", "###"}) EXPECT_FALSE(split_system_tag(nothing)) << nothing;
}

// A comma decides how the dot is read: in "1.234,50" the dot groups thousands and the value is
// 1234.5, while in "1234.5" it is the decimal point. Text without a number gives 0 and does not
// throw.
TEST(CaptionNumbers, ReadAsShownOrAsTagsAndZeroWhenNone) {
    EXPECT_DOUBLE_EQ(caption_number("1234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(caption_number("1.234,50"), 1234.5);
    EXPECT_DOUBLE_EQ(caption_number("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(caption_number("abc"), 0);
}

TEST_F(ReopenTest, NoSelectionChangesNothing) {
    FakeShell shell;
    EXPECT_EQ(reopen_system("", store(), shell), ReopenOutcome::NothingSelected);
    EXPECT_TRUE(shell.log.empty());
    EXPECT_FALSE(shell.manager_hidden);
    EXPECT_TRUE(shell.kinds_asked.empty());
}

TEST_F(ReopenTest, MissingOrDamagedFileIsReportedAndNothingIsResetOrLoaded) {
    using testing::f1_decomposition_bytes;
    // Half of a valid file, so reading starts well and then runs out. A file's name is the
    // system's name, the suffix of its kind and ".dat": "cut###" looks for cutscf.dat, "bad" for
    // badnus.dat, and "missing#" for a missingscp.dat that was not written.
    put("cutscf.dat", f1_decomposition_bytes().substr(0, f1_decomposition_bytes().size() / 2));
    put("badnus.dat", "nonsense\r\n");
    for (const char* tag : {"missing#", "cut###", "bad"}) {
        FakeShell shell;
        EXPECT_EQ(reopen_system(tag, store(), shell), ReopenOutcome::Unreadable) << tag;
        ASSERT_EQ(shell.messages.size(), 1u) << tag;
        EXPECT_TRUE(shell.log.empty()) << tag;  // no reset, no window, manager kept open
        EXPECT_FALSE(shell.manager_hidden);
        EXPECT_TRUE(shell.kinds_asked.empty());
        EXPECT_TRUE(shell.name.empty());
    }
    {
        FakeShell shell;
        reopen_system("cut###", store(), shell);
        EXPECT_NE(shell.messages[0], "cut:0");  // the line that failed is named
    }
}

// Four files share the name "due" and differ only in their suffix, so the marker in the tag is all
// that tells them apart.
TEST_F(ReopenTest, OnlyTheSelectedKindOfANameSavedInSeveralKindsOpens) {
    put("duenus.dat", testing::full_football_system_bytes());
    put("duescp.dat", testing::football_decomposition_bytes());
    put("duenuf.dat", testing::f1_system_bytes());
    put("duescf.dat", testing::f1_decomposition_bytes());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"due", "nus"}, {"due#", "scp"}, {"due##", "nuf"}, {"due###", "scf"}};
    for (const auto& [tag, kind] : cases) {
        FakeShell shell;
        EXPECT_EQ(reopen_system(tag, store(), shell), ReopenOutcome::Opened) << tag;
        // Exactly one request, for the selected kind; a second entry would mean that another
        // window had been opened for the same name.
        EXPECT_EQ(shell.kinds_asked, std::vector<std::string>{kind}) << tag;
        // Common steps: conditions reset, name and caption, manager closed at the end.
        EXPECT_EQ(shell.log.front(), "reset_system_conditions") << tag;
        EXPECT_EQ(shell.name, "due");
        EXPECT_EQ(shell.caption, "due");
        // Betting systems disable the menus here; a decomposition window's set-up does.
        if (kind == "nus" || kind == "nuf") EXPECT_TRUE(shell.menus_disabled) << tag;
        EXPECT_EQ(shell.log.back(), "close_manager") << tag;
    }
}

TEST_F(ReopenTest, FootballSystemRunsTheSearchWithTheSavedSettingsAndEndsNamed) {
    FootballSystemFile f = testing::full_football_system();
    struct Case {
        bool by_match_day;
        std::string date, days;
        std::int16_t mode;
    };
    // A search by match day is saved with mode -1 and empty date fields; one by date has mode 0
    // and carries its date and number of days. Both must reach the chooser as they were saved.
    for (const Case& c : {Case{true, "", "", -1}, Case{false, "05/12/2021", "3", 0}}) {
        f.by_match_day = c.by_match_day;
        f.analysis_date = c.date;
        f.analysis_days = c.days;
        // Each round writes the file again under the same name, so the second case reads its own
        // settings.
        put("calcionus.dat", write_football_system(f));
        FakeShell shell;
        ASSERT_EQ(reopen_system("calcio", store(), shell), ReopenOutcome::Opened);
        EXPECT_EQ(shell.fs->settings.mode, c.mode);
        EXPECT_EQ(shell.fs->settings.date_text, c.date);
        EXPECT_EQ(shell.fs->settings.days_text, c.days);
        const Log& log = shell.log;
        // Cup matches before the chooser, the chooser before the reader's search,
        // the match check before the window shows, the name last in the caption.
        EXPECT_LT(at(log, "write_cup_matches"), at(log, "open_chooser"));
        EXPECT_LT(at(log, "open_chooser"), at(log, "load_betting_window"));
        EXPECT_LT(at(log, "load_betting_window"), at(log, "carica_dati_scommessa"));
        EXPECT_LT(at(log, "carica_dati_scommessa"), at(log, "verifica_partite_scommessa"));
        EXPECT_LT(at(log, "hide_betting_window"), at(log, "verifica_partite_scommessa"));
        EXPECT_LT(at(log, "verifica_partite_scommessa"), at(log, "show_betting_window"));
        // The caption may be set more than once and at() would find the first, so this searches
        // from the end. base() points one past the entry found: with captions at 3 and 9 the
        // distance is 10, and taking 1 away gives 9.
        const auto last_caption = static_cast<std::size_t>(std::find(log.rbegin(), log.rend(), "caption").base() -
                                                           log.begin()) - 1;
        EXPECT_GT(last_caption, at(log, "show_betting_window"));
        EXPECT_TRUE(shell.menus_disabled);
    }
}

// A betting system whose stakes no stabilisation makes opens at the unit
// stake, and the user is told once, when the window shows.
TEST_F(ReopenTest, BettingStakesSetAsideAreToldOnceOverTheShownWindow) {
    put("calcionus.dat", testing::full_football_system_bytes());
    put("formulanuf.dat", testing::f1_system_bytes());
    for (const bool set_aside : {false, true}) {
        FakeShell football;
        football.fs->stakes_set_aside = set_aside;
        EXPECT_EQ(reopen_system("calcio", store(), football), ReopenOutcome::Opened);
        FakeShell formula1;
        formula1.f1s->stakes_set_aside = set_aside;
        EXPECT_EQ(reopen_system("formula##", store(), formula1), ReopenOutcome::Opened);
        for (const FakeShell* shell : {&football, &formula1}) {
            // With nothing set aside there must be no message at all, and otherwise exactly one;
            // comparing the whole list checks both the text and the count.
            EXPECT_EQ(shell->messages, set_aside ? std::vector<std::string>{kStabilisationNotRestored}
                                                 : std::vector<std::string>{});
            if (set_aside) EXPECT_LT(at(shell->log, "carica_dati_scommessa"), at(shell->log, "tell"));
        }
        // Asked of football alone, because the Formula 1 steps have no separate showing of the
        // window to compare with.
        if (set_aside) EXPECT_LT(at(football.log, "show_betting_window"), at(football.log, "tell"));
    }
}

TEST_F(ReopenTest, FootballSystemWithoutCupsLeavesTheCupFileAlone) {
    put("barenus.dat", testing::bare_football_system_bytes());
    FakeShell shell;
    ASSERT_EQ(reopen_system("bare", store(), shell), ReopenOutcome::Opened);
    // Asking for the cup matches to be written with none saved could replace what the cup file
    // holds, so the step must be left out altogether.
    EXPECT_FALSE(has(shell.log, "write_cup_matches"));
}

TEST_F(ReopenTest, FootballSystemStopsWhereTheUserSaysNoOrTheWindowCannotBeFilled) {
    put("calcionus.dat", testing::full_football_system_bytes());
    {
        FakeShell shell;
        // The window has been filled when the check says no, so it must stay hidden, and the
        // manager that was hidden for the reopening must still be closed.
        shell.fs->keep_after_check = false;
        EXPECT_EQ(reopen_system("calcio", store(), shell), ReopenOutcome::Declined);
        EXPECT_FALSE(has(shell.log, "show_betting_window"));
        EXPECT_EQ(shell.log.back(), "close_manager");
    }
    {
        FakeShell shell;
        // An unfilled window has no matches to check, so the pipeline stops earlier than in the
        // case above but ends with the same outcome and the same clean-up.
        shell.fs->fill_ok = false;
        EXPECT_EQ(reopen_system("calcio", store(), shell), ReopenOutcome::Declined);
        EXPECT_FALSE(has(shell.log, "verifica_partite_scommessa"));
        EXPECT_EQ(shell.log.back(), "close_manager");
    }
    {
        // A step that throws: the hidden manager is closed, the error goes on to the handler.
        FakeShell shell;
        shell.fs->fill_throws = true;
        EXPECT_THROW(reopen_system("calcio", store(), shell), Error);
        EXPECT_EQ(shell.log.back(), "close_manager");
    }
}

TEST_F(ReopenTest, FormulaOneSystemOpensTheRaceChooserBeforeTheBettingWindow) {
    put("gpnuf.dat", testing::f1_system_bytes());
    FakeShell shell;
    ASSERT_EQ(reopen_system("gp##", store(), shell), ReopenOutcome::Opened);
    const Log& log = shell.log;
    EXPECT_LT(at(log, "open_race_chooser"), at(log, "load_betting_window"));
    EXPECT_LT(at(log, "load_betting_window"), at(log, "carica_dati_scommessa"));
    EXPECT_EQ(shell.caption, "gp");
}

// The football decomposition's states, each with the steps that must run.
struct DecompositionCase {
    std::string name;
    int links, reduction;
    bool stabilised, sve;
    std::string reduced, filtered;
    // Written as it is logged after the flag is cleared, without a suffix. In the table a
    // reduction outranks a filter: 2 links with reduction 3 expect
    // "vincita_max_min_ridotte(false)", 2 links alone "vincita_max_min_filtrate", and neither of
    // them "vincita_max_min".
    std::string win_range;  // the one win range expected
    bool on_best_bookmakers = false;  // the stakes were fitted to the best bookmakers' odds
    bool stakes_fit = true;           // the bets take the saved stakes
};

// The hand-made decomposition file, saved stabilised or not; a stabilised
// one keeps the stakes of group 0's two bets.
template <class File>
std::string decomposition_file(File f, bool stabilised, bool on_best_bookmakers) {
    // Takes the file by value, so each case changes its own copy of the fixture.
    if (!stabilised) {
        f.stabilisation.reset();
    } else {
        // One stake for each bet, separated by semicolons; read back, it must give {1.5, 2} for
        // group 0. The tag of the totals says which odds the stakes were fitted to, and empty
        // stands for the ordinary ones.
        f.groups[0].count_tag = "1.5;2";
        f.totals.count_tag = on_best_bookmakers ? kStakesOnBestBookmakers : "";
    }
    // The choice is made at compile time because each writer takes its own file type; with an
    // ordinary if, both calls would have to compile for both types.
    if constexpr (std::is_same_v<File, FootballDecompositionFile>)
        return write_football_decomposition(f);
    else
        return write_f1_decomposition(f);
}

// A stabilised decomposition gets its saved stakes back after the win range
// of its unit stake, and never a new stabilisation; stakes the bets cannot
// take leave it as "Annulla Stabilizzazione" does, and the user is told.
template <class Fake>
void expect_stabilisation_restored(const Log& log, const Fake& w, const DecompositionCase& c, const FakeShell& shell) {
    // Presence must equal the saved state in both directions: a stabilised file must get its
    // stakes back and a plain one must not run the step at all.
    EXPECT_EQ(has(log, "restore_stabilisation"), c.stabilised);
    if (!c.stabilised) {
        EXPECT_FALSE(w.restored);
        return;
    }
    EXPECT_LT(at(log, "set_restoring(off)"), at(log, "restore_stabilisation"));
    EXPECT_LT(at(log, c.win_range), at(log, "restore_stabilisation"));
    // Being fatal, this protects the reads of w.restored below. It leaves only this helper, so the
    // calling test goes on with its remaining checks.
    ASSERT_TRUE(w.restored);
    EXPECT_EQ(w.restored->stakes[0], (std::vector<float>{1.5f, 2.0f}));
    // The file gave stakes to group 0 alone, so anything in another group would mean that stakes
    // had been assigned to the wrong bets.
    for (std::size_t g = 1; g < w.restored->stakes.size(); ++g) EXPECT_TRUE(w.restored->stakes[g].empty());
    EXPECT_EQ(w.restored->on_best_bookmakers, c.on_best_bookmakers);
    EXPECT_EQ(has(log, "Command18_Click"), !c.stakes_fit);
    if (!c.stakes_fit) {
        // The undoing must be the very next step, so that nothing is computed in between on stakes
        // the bets refused.
        EXPECT_EQ(log[at(log, "restore_stabilisation") + 1], "Command18_Click");
        // Told once, when the window is up (the manager closes after).
        EXPECT_EQ(log[log.size() - 2], "tell");
        EXPECT_EQ(shell.messages, std::vector<std::string>{kStabilisationNotRestored});
    } else {
        EXPECT_TRUE(shell.messages.empty());
    }
}

TEST_F(ReopenTest, FootballDecompositionRecomputesInTheFixedOrder) {
    const std::vector<DecompositionCase> cases = {
        {"plain", 0, 0, false, false, "", "", "vincita_max_min"},
        {"filtered", 2, 0, false, false, "", "40", "vincita_max_min_filtrate"},
        {"filtered reduced stabilised sve", 2, 3, true, true, "12", "40", "vincita_max_min_ridotte(false)"},
        {"reduced", 0, 1, false, false, "7", "", "vincita_max_min_ridotte(false)"},
        {"stabilised sve", 0, 0, true, true, "", "", "vincita_max_min"},
        {"stabilised on the best bookmakers' odds", 0, 0, true, true, "", "", "vincita_max_min", true},
        {"stabilised, stakes the bets cannot take", 1, 0, true, false, "", "9", "vincita_max_min_filtrate", false,
         false},
    };
    for (const DecompositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        put("scompscp.dat", decomposition_file(testing::football_decomposition(), c.stabilised, c.on_best_bookmakers));
        FakeShell shell;
        FakeDecompositionState& saved = shell.fd->saved;
        // Groups 0, 2 and 3 are ticked. The fake clears a group's tick as it develops it, so
        // finding these values at the end proves that the pipeline remembered them and put them
        // back.
        saved.ticks = {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        // Captions planted to be wrong: if the pipeline took the file's "1234" or 2500.5 in place
        // of the window's own figures, the checks on the totals would fail.
        saved.total_count = "1234";
        saved.total_to_pay_tag = "2500.5";
        saved.links = c.links;
        saved.reduction = c.reduction;
        saved.sve = c.sve;
        saved.stakes_fit = c.stakes_fit;
        saved.reduced_total = c.reduced;
        saved.filtered_total = c.filtered;
        ASSERT_EQ(reopen_system("scomp#", store(), shell), ReopenOutcome::Opened);
        const Log& log = shell.log;
        const FakeDecompositionState& s = shell.fd->s;

        // Restoring from the load to just before the win range; lists filled before the reader.
        EXPECT_EQ(log[at(log, "load_restoring [restoring]") + 1], "show_window [restoring]");
        EXPECT_LT(at(log, "carica_quote [restoring]"), at(log, "carica_dati [restoring]"));
        // The bet count and the total to pay are the window's own, never the
        // file's captions: the totals of the development in force before the
        // coverage and the win range read them, the total to pay of the win range.
        EXPECT_EQ(s.total_count, "sum of the ticked groups");
        EXPECT_DOUBLE_EQ(s.total_to_pay, 42);
        EXPECT_LT(at(log, "sum_ticked_totals [restoring]"), at(log, "calcolo_percentuale [restoring]"));
        EXPECT_LT(at(log, "sum_ticked_totals [restoring]"), at(log, c.win_range));
        // Every group developed once, in order, before the filter.
        EXPECT_EQ(s.developed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        EXPECT_LT(at(log, "elabora_int(11) [restoring]"), at(log, "put ticks back"));
        EXPECT_EQ(s.ticks, saved.ticks);  // the ticks as saved
        EXPECT_EQ(has(log, "controllo_filtro [restoring]"), c.links > 0);
        if (c.links > 0) EXPECT_LT(at(log, "elabora_int(11) [restoring]"), at(log, "controllo_filtro [restoring]"));
        // Filter and reduction (run directly) before the ticks go back, the
        // ticks back before the coverage.
        EXPECT_EQ(has(log, "reduce [restoring]"), c.reduction > 0);
        if (c.links > 0) EXPECT_LT(at(log, "controllo_filtro [restoring]"), at(log, "put ticks back"));
        if (c.reduction > 0) EXPECT_LT(at(log, "reduce [restoring]"), at(log, "put ticks back"));
        EXPECT_LT(at(log, "put ticks back"), at(log, "sum_ticked_totals [restoring]"));
        EXPECT_LT(at(log, "put ticks back"), at(log, "calcolo_percentuale [restoring]"));
        // The flag cleared before the one win range, which runs unrestrained.
        EXPECT_LT(at(log, "set_restoring(off)"), at(log, c.win_range));
        // Counts how many of the three variants ran with the flag off. The check above shows that
        // the expected variant ran, and a sum of 1 that neither of the others did.
        int ranges = 0;
        for (const char* r : {"vincita_max_min", "vincita_max_min_filtrate", "vincita_max_min_ridotte(false)"})
            ranges += int(has(log, r));
        EXPECT_EQ(ranges, 1);
        expect_stabilisation_restored(log, *shell.fd, c, shell);
        // Filter and reduction before the stabilisation.
        if (c.stabilised && c.links > 0) EXPECT_LT(at(log, "controllo_filtro [restoring]"), at(log, "restore_stabilisation"));
        if (c.stabilised && c.reduction > 0) EXPECT_LT(at(log, "reduce [restoring]"), at(log, "restore_stabilisation"));
        // The best-bookmaker development after the win range: before the
        // stakes fitted to its odds, else last, the notice going right after it.
        EXPECT_EQ(has(log, "reapply_best_bookmaker"), c.sve);
        // The place of this step depends on the stakes. Those fitted to the best bookmakers' odds
        // need those odds in force first, so it comes before restore_stabilisation; in the other
        // cases it comes after the stakes, if there are any.
        if (c.sve) {
            EXPECT_GT(at(log, "reapply_best_bookmaker"), at(log, c.win_range));
            if (c.stabilised && c.on_best_bookmakers) {
                EXPECT_LT(at(log, "reapply_best_bookmaker"), at(log, "restore_stabilisation"));
            } else {
                if (c.stabilised) EXPECT_GT(at(log, "reapply_best_bookmaker"), at(log, "restore_stabilisation"));
                EXPECT_EQ(log[at(log, "reapply_best_bookmaker") + 1], "hide_wait_notice");
            }
        }
        // Counted from the end: a normal log closes with hide_wait_notice, close_manager, so the
        // notice is at size - 2. When the stakes do not fit, "tell" comes between the two and
        // moves it to size - 3.
        EXPECT_EQ(log[log.size() - (c.stakes_fit ? 2 : 3)], "hide_wait_notice");
        EXPECT_FALSE(s.restoring);
    }
}

// The lists a decomposition file keeps of what its bets give (the kept bets
// with their stakes, the stabilised stakes) are made again by the window's
// rule: lists that differ are told once, in one box, when the window is up
// (with the stabilisation that cannot come back, if any); the stakes of a
// file that holds none (of an earlier version) are made again silently.
TEST_F(ReopenTest, DerivedListsThatDifferAreMadeAgainAndToldInOneBox) {
    struct Case {
        const char* name;
        bool formula1;
        bool stabilised, holds_stakes = true, stakes_fit = true;
        std::function<void(DerivedLists&)> made_otherwise;
        std::vector<std::string> said;
    };
    // One extra bet in group 0 is enough to make the window's list differ from the file's.
    const auto kept_other = [](DerivedLists& d) { d.kept[0].push_back({1, 1}); };
    // Replaces the "1.5;2" that the file holds for group 0, so the stakes disagree while the kept
    // bets stay the same.
    const auto stakes_other = [](DerivedLists& d) { d.stakes[0] = "5;5"; };
    const auto both_other = [=](DerivedLists& d) {
        kept_other(d);
        stakes_other(d);
    };
    const std::string both = std::string(kKeptBetsMadeAgain) + "\n\n" + kStakesMadeAgain;
    // The lost stabilisation is told first, then the kept bets. The differing stakes are not
    // mentioned although both lists differ: the stabilisation they belong to has just been
    // dropped.
    const std::string kept_and_lost = std::string(kStabilisationNotRestored) + "\n\n" + kKeptBetsMadeAgain;
    // The case of an earlier version is the silent one: the file is stabilised but holds no
    // stakes, so the window's "5;5" contradicts nothing and no message is expected.
    const std::vector<Case> cases = {
        {"as saved", false, true, true, true, {}, {}},
        {"kept bets made otherwise", false, false, true, true, kept_other, {kKeptBetsMadeAgain}},
        {"stakes made otherwise", false, true, true, true, stakes_other, {kStakesMadeAgain}},
        {"both made otherwise", false, true, true, true, both_other, {both}},
        {"stakes of an earlier version, none kept", false, true, false, true, stakes_other, {}},
        {"stakes that cannot come back, kept bets made otherwise", false, true, true, false, both_other,
         {kept_and_lost}},
        {"Formula 1, both made otherwise", true, true, true, true, both_other, {both}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        // Generic over the fake and its file, so both kinds go through the same preparation. The
        // file is a copy, and the fake is a reference because its settings must reach the window
        // that the shell hands out.
        auto run = [&](auto& fake, auto file, const char* name, const char* tag) {
            // Both kinds take the football fixture's stabilisation, so a stabilised case is
            // stabilised whatever its own fixture holds; the next line removes it again for the
            // plain case.
            file.stabilisation = testing::football_decomposition().stabilisation;
            if (!c.stabilised) file.stabilisation.reset();
            // Stakes are written only for a stabilised file that is meant to hold them; otherwise
            // the tag is emptied, which is how a file without stakes looks to the reader.
            file.groups[0].count_tag = c.stabilised && c.holds_stakes ? "1.5;2" : "";
            fake.saved.stakes_fit = c.stakes_fit;
            fake.make_otherwise = c.made_otherwise;
            if constexpr (std::is_same_v<decltype(file), FootballDecompositionFile>)
                put(name, write_football_decomposition(file));
            else
                put(name, write_f1_decomposition(file));
            ASSERT_EQ(reopen_system(tag, store(), shell), ReopenOutcome::Opened);
        };
        if (c.formula1)
            run(*shell.f1d, testing::f1_decomposition(), "derivatiscf.dat", "derivati###");
        else
            run(*shell.fd, testing::football_decomposition(), "derivatiscp.dat", "derivati#");
        EXPECT_EQ(shell.messages, c.said);
        if (!c.said.empty()) {
            // Two differences must still open a single box, so the number of "tell" entries is
            // checked besides the text.
            EXPECT_EQ(std::count(shell.log.begin(), shell.log.end(), "tell"), 1);
            if (!c.formula1) EXPECT_LT(at(shell.log, "hide_wait_notice"), at(shell.log, "tell"));
        }
    }
}

TEST_F(ReopenTest, FootballDecompositionSavedWithoutTicksShowsTheWindowsOwnTotals) {
    put("vuotascp.dat", testing::football_decomposition_bytes());
    FakeShell shell;
    // With empty captions there is nothing to fall back on, so the totals found at the end can
    // come only from sum_ticked_totals and the win range.
    shell.fd->saved.total_count = "";  // no ticked group saved an empty caption
    shell.fd->saved.total_to_pay_tag = "";
    ASSERT_EQ(reopen_system("vuota#", store(), shell), ReopenOutcome::Opened);
    EXPECT_EQ(shell.fd->s.total_count, "sum of the ticked groups");
    EXPECT_DOUBLE_EQ(shell.fd->s.total_to_pay, 42);
}

TEST_F(ReopenTest, FormulaOneDecompositionRecomputesInTheFixedOrder) {
    for (const DecompositionCase& c :
         {DecompositionCase{"plain", 0, 0, false, false, "", "", "vincita_max_min"},
          DecompositionCase{"filtered stabilised", 1, 0, true, false, "", "9", "vincita_max_min_filtrate"},
          DecompositionCase{"stabilised, stakes the bets cannot take", 0, 0, true, false, "", "", "vincita_max_min",
                            false, false}}) {
        SCOPED_TRACE(c.name);
        put("f1scf.dat", decomposition_file(testing::f1_decomposition(), c.stabilised, false));
        FakeShell shell;
        FakeDecompositionState& saved = shell.f1d->saved;
        // Groups 1 and 2 are ticked here. elabora_int clears all twelve in one go, so this pattern
        // also has to be put back by the pipeline.
        saved.ticks = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        saved.total_count = "77";
        saved.links = c.links;
        saved.stakes_fit = c.stakes_fit;
        saved.filtered_total = c.filtered;
        ASSERT_EQ(reopen_system("f1###", store(), shell), ReopenOutcome::Opened);
        const Log& log = shell.log;
        const FakeDecompositionState& s = shell.f1d->s;
        // The unit-stake list clears the flag: it is set again before the reader.
        EXPECT_LT(at(log, "carica_quote [restoring]"), at(log, "set_restoring(on)"));
        // The suffix on carica_dati is the real proof: the reader ran with the flag on, after
        // whatever the step before it did to the flag.
        EXPECT_LT(at(log, "set_restoring(on)"), at(log, "carica_dati [restoring]"));
        EXPECT_LT(at(log, "elabora_int [restoring]"), at(log, "set_restoring(off)"));
        EXPECT_EQ(has(log, "controllo_filtro [restoring]"), c.links > 0);
        // The saved ticks back and the window's own totals before the
        // coverage, both before the flag goes.
        EXPECT_LT(at(log, "put ticks back"), at(log, "sum_ticked_totals [restoring]"));
        EXPECT_LT(at(log, "sum_ticked_totals [restoring]"), at(log, "calcolo_percentuale [restoring]"));
        EXPECT_LT(at(log, "set_restoring(off)"), at(log, c.win_range));
        expect_stabilisation_restored(log, *shell.f1d, c, shell);
        if (c.stabilised && c.links) EXPECT_LT(at(log, "controllo_filtro [restoring]"), at(log, "restore_stabilisation"));
        EXPECT_EQ(s.total_count, "sum of the ticked groups");  // not the file's "77"
        EXPECT_EQ(s.ticks, saved.ticks);
        EXPECT_EQ(shell.caption, "f1");
    }
}

}  // namespace
}  // namespace qd::systems

namespace qd::systems {
namespace {

// The rows of a saved Formula 1 system held against its grands prix
// analysed again: where they part, the one refusal names the file's line
// and says why, as a damaged file unless an archive was written after the
// save; the system's own rows pass.
TEST(F1RowsCheck, the_rows_part_from_the_analysis_at_a_line_and_for_a_reason) {
    SavedF1System saved;
    saved.name = "f";
    // The parser also fills saved.lines, which lets the check turn a mismatch in the rows into a
    // line of the file.
    saved.file = parse_f1_system(testing::f1_system_bytes(), saved.lines);  // one grand prix, rows 1 and 2
    // Builds a new analysis that agrees with the saved file: one grand prix, two rows in all,
    // numbered 1 and 2, and an archive not changed since. Each case edits one copy, so an edit
    // cannot leak into the next.
    const auto analysis = [] {
        F1AnalysisAgain a;
        a.grand_prix_rows = {2};
        a.row_count = 2;
        a.rows = {1, 2};
        a.changed = {false};
        return a;
    };
    struct Case {
        const char* what;
        std::function<void(F1AnalysisAgain&)> edit;
        long line;                  // 0: the rows pass
        bool damaged;
        const char* reason;
    };
    // The expected line follows the kind of mismatch: 2 when the grand prix or its archive cannot
    // be had, 4 when the number of rows differs, 5 when {2, 1} stands against the saved {1, 2}.
    // Three rows against two count as damage, unless changed is true, when the newer archive
    // explains them. An empty list of rows means the order is unknown, and only the number is
    // compared.
    const std::vector<Case> cases = {
        {"the rows of the analysis", {}, 0, false, ""},
        {"the archive not read", [](F1AnalysisAgain& a) { a.unreadable = {"f12021.mdb"}; }, 2, false,
         "l'archivio %1 del Gran Premio «%2» non si può leggere"},
        {"the grand prix not in its archive", [](F1AnalysisAgain& a) { a.grand_prix_rows = {0}; a.row_count = 0; a.rows = {}; },
         2, true, "il Gran Premio «%1» non è nell'archivio %2"},
        {"a row more in the analysis", [](F1AnalysisAgain& a) { a.grand_prix_rows = {3}; a.row_count = 3; a.rows = {1, 2, 3}; },
         4, true, "la scommessa ha %1 righe di piloti, l'analisi dei suoi Gran Premi ne dà %2"},
        {"a row more, the archive written since",
         [](F1AnalysisAgain& a) { a.grand_prix_rows = {3}; a.row_count = 3; a.rows = {1, 2, 3}; a.changed = {true}; }, 4,
         false, "la scommessa ha %1 righe di piloti, l'analisi dei suoi Gran Premi ne dà %2"},
        {"the rows in another order", [](F1AnalysisAgain& a) { a.rows = {2, 1}; }, 5, true,
         "le righe dei piloti non sono quelle dell'analisi dei suoi Gran Premi"},
        {"the same number, the order not known (an import)", [](F1AnalysisAgain& a) { a.rows.clear(); }, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        F1AnalysisAgain a = analysis();
        // The agreeing case has no edit, and calling an empty std::function would throw
        // std::bad_function_call.
        if (c.edit) c.edit(a);
        try {
            check_f1_rows(saved, a);
            EXPECT_EQ(c.line, 0) << "passed";
        } catch (const SavedSystemRefused& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.damaged(), c.damaged);
            // The reason is compared as a pattern with its %1 and %2 still in place, apart from
            // the values that go into them.
            EXPECT_EQ(e.reason().italian, c.reason);
            // The archive is named only when it was written after the save; otherwise the text is
            // empty. changed holds one entry for each grand prix, and here there is one.
            EXPECT_EQ(e.changed_archive(), a.changed.front() ? "f12021.mdb" : "");
        }
    }
}

// An import takes a name the list of systems holds and a file its opening
// reads; anything else is refused before anything is copied.
TEST(ImportCheck, a_name_the_list_cannot_hold_or_a_damaged_file_is_refused) {
    const std::string good = testing::full_football_system_bytes();
    EXPECT_NO_THROW(check_import("abc", SystemKind::FootballSystem, good, ".", std::nullopt));
    // Capital letters, digits and @ are accepted in a name.
    EXPECT_NO_THROW(check_import("ABC@1", SystemKind::FootballSystem, good, ".", std::nullopt));
    // Spaces, dots, accented letters and # are refused. A name ending in # could not be told from
    // a tag: "ab#" reads as the football decomposition "ab".
    for (const char* name : {"a b#", "a b", "ab#", "a.b", "città"})
        EXPECT_THROW(check_import(name, SystemKind::FootballSystem, good, ".", std::nullopt), SystemNameError) << name;
    // The bytes are a good file of another kind, so the content is checked against the kind asked
    // for and not only for being readable.
    EXPECT_THROW(check_import("abc", SystemKind::FootballDecomposition, good, ".", std::nullopt), RecordError);
    EXPECT_THROW(check_import("abc", SystemKind::FootballSystem, good.substr(0, good.size() / 2), ".", std::nullopt),
                 RecordError);
}

}  // namespace
}  // namespace qd::systems
