// A Champions League season of the form played from 2024/25 on (a league
// phase of one table, knockout play-offs, the finals), shipped beside the
// program with a league season of the same year: the first start lays both
// out, and the user analyses three of its matches through the chooser's cup
// panel (a match of the league phase's third match day, a play-off decided
// on penalties and the final), bets on them and checks the bet against their
// results.
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "archives/catalogue_lists.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

// A program folder as a copy of the program with its shipped seasons: the
// translations, no archive yet, the seasons beside the program.
fs::path program_folder_with_seasons()
{
    const fs::path folder = qd::walks::shared_walk_folder("cup_current_form");
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "archivi");
    fs::create_directories(folder / "sistemi");
    fs::create_directories(folder / "seasons" / "2024-25");
    fs::copy_file(QD_LANG_MDB, folder / "lang.mdb");
    std::ofstream(folder / "nomess").close();
    fs::copy_file(fs::path(QD_UPDATE_TEST_DATA) / "2024-25" / "uefa.cl.json",
                  folder / "seasons" / "2024-25" / "uefa.cl.json");
    fs::copy_file(fs::path(QD_SEASONS_SOURCE) / "2024-25" / "it.1.json", folder / "seasons" / "2024-25" / "it.1.json");
    return folder;
}

// The statistics grid shows a team's name cut to 14 letters and a mark.
bool shows_team(const QString& cell, const QString& team)
{
    return team.size() <= 15 ? cell.trimmed() == team : cell.startsWith(team.left(14));
}

}  // namespace

class CupCurrentFormWalk : public QObject {
    Q_OBJECT
private slots:
    void a_season_of_the_current_form_is_laid_out_and_analysed_through_the_cup_panel();
};

void CupCurrentFormWalk::a_season_of_the_current_form_is_laid_out_and_analysed_through_the_cup_panel()
{
    const fs::path folder = program_folder_with_seasons();
    Walk walk("cup_current_form", folder, false);
    walk.start();

    walk.step("the first start lays out the shipped seasons");
    const auto cups = qd::archives::read_archive_list((folder / "archivi").string(), qd::archives::cup_list_file);
    WALK_REQUIRE(walk, cups && cups->size() == 1, "the cup list holds the Champions League");
    walk.check_equal(QString::fromStdString(cups->front().desc.serie.value_or("") + " " +
                                            cups->front().desc.stagione.value_or("")),
                     "Uefa Champions League 2024/2025", "the cup season listed");

    walk.step("Calcio, Coppe & Competizioni Varie");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Coppe & Competizioni Varie");
    QWidget* panel = walk.control(chooser, "Frame_comp");
    WALK_REQUIRE(walk, panel && panel->isVisible(), "the cup panel shows");
    walk.click_item(panel->findChild<qd::ui::ListView*>("ListView1"), 1);
    auto* matches = panel->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    auto* chosen = panel->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
    WALK_REQUIRE(walk, matches && chosen, "the cup panel's grids");
    walk.check_equal(QString::number(matches->Rows() - 1), "21", "every match of the season listed");
    const int auto_chosen = chosen->Rows() - 1;

    struct Pick {
        const char* stage;  // as the README names it
        const char* date;
        const char* home;  // as the archive holds the names
        const char* away;
        int column;  // the event's column in the statistics grid
        const char* odds;
    };
    // 0-0 on the league phase's third match day; 0-0 after extra time,
    // Celtic through on penalties; 5-0 in the final.
    const Pick picks[] = {{"league phase", "22/10/2024", "Inter", "Fc Barcelona", 3, "1,50"},
                          {"play-offs", "18/02/2025", "Atalanta Bc", "Celtic Fc", 3, "3,00"},
                          {"final", "31/05/2025", "Paris Saint-germain", "Inter", 2, "2,00"}};
    for (const Pick& p : picks) {
        int row = -1;
        for (int r = 1; r < matches->Rows(); ++r)
            if (matches->TextMatrix(r, 1) == p.date && matches->TextMatrix(r, 2) == p.home &&
                matches->TextMatrix(r, 3) == p.away)
                row = r;
        if (!walk.check(row > 0, QStringLiteral("the cup panel lists the %1's %2 - %3").arg(p.stage, p.home, p.away)))
            continue;
        walk.click_cell(matches, row, 2);
        walk.check_equal(matches->TextMatrix(row, 4), "SI", "the match ticked by a click on its row");
    }
    walk.check_equal(QString::number(chosen->Rows() - 1), QString::number(auto_chosen + 3), "the three matches chosen");
    walk.click(panel, "Conferma");
    walk.check(!panel->isVisible(), "the league panel is back");
    walk.check(walk.control(chooser, "Check1_45")->property("checked").toBool(), "the cup matches ticked for the analysis");

    walk.step("CALCOLO");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens with the statistics grid");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    const auto grid_row = [&](const Pick& p) {
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            if (shows_team(grid->TextMatrix(r, 0), p.home) && shows_team(grid->TextMatrix(r, 1), p.away)) return r;
        return -1;
    };
    for (const Pick& p : picks) {
        walk.step(QStringLiteral("the %1's match %2 - %3, odds %4").arg(p.stage, p.home, p.away, p.odds));
        const int r = grid_row(p);
        if (!walk.check(r > 0, "the grid shows the cup match")) continue;
        // The teams' earlier matches of the season give the percentages.
        bool counted = false;
        for (int c = 2; c <= 4; ++c) counted = counted || !grid->TextMatrix(r, c).trimmed().isEmpty();
        walk.check(counted, "the match's percentages are counted", grid->TextMatrix(r, 2));
        walk.click_cell(grid, r, p.column);
        walk.type(walk.control(bet, "cmbquota"), p.odds);
        walk.click(walk.control(bet, "picquote"), "Conferma");
    }
    // 1,50 x 3,00 x 2,00 on 1,00.
    walk.check_text(bet, "lblscomgen", "1", "one bet");
    walk.check_text(bet, "lblvinmin", "9,00", "the bet's win");

    walk.step("Controllo Vincita");
    walk.click(bet, "Controllo Vincita");
    QWidget* missing = walk.control(bet, "pic_aggiornate");
    QWidget* winnings = walk.control(bet, "pic_vincite");
    if (!walk.check(!missing->isVisible(), "the three cup results are found", walk.inventory(missing)))
        walk.click(missing, "Ok");
    if (walk.check(winnings->isVisible(), "the winning bet shows")) {
        walk.check_text(bet, "lbltotalevincenti", "1", "the winning bets");
        walk.check_contains(walk.text(bet, "lbltotalevincita"), "9,00", "the win");
        walk.click(winnings, "Command16");
    }
    WALK_FINISH(walk);
}

QTEST_MAIN(CupCurrentFormWalk)
#include "cup_current_form_walk_test.moc"
