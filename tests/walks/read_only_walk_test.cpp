// Archives read from a folder that cannot be written: the program started on
// the demo archives, then its archive folder made read-only (a read-only
// mount, or the folder's permissions) before a reader opens. Each reader
// (the league window and its standings, also of a league ranked while the
// folder could be written, the analysis of a league and of a
// cup, the cup archive, the Formula 1 archive and its standings, the
// Formula 1 analysis, the predictions) fills its window and says nothing;
// a save of a match day is refused with the read-only message; no file of
// the folder changes.
#include <QtTest>

#include <filesystem>
#include <functional>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "tests/support/read_only_folder.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The rows of a grid below its fixed rows whose first cell holds text.
int filled_rows(const qd::ui::FlexGrid* g)
{
    int n = 0;
    for (int r = g ? g->FixedRows() : 0; g && r < g->Rows(); ++r)
        if (!g->TextMatrix(r, 0).trimmed().isEmpty()) ++n;
    return n;
}

// The league window on its first league, opened from the menu.
qd::ui::Form* open_league(Walk& walk)
{
    walk.step("Archivi > Gestione Campionato e Classifica, the first league");
    walk.menu(u("Archivi > Gestione  Campionato e Classifica"));
    qd::ui::Form* league = walk.window("frmcampionati");
    if (!walk.check(league, "the league window opens")) return nullptr;
    walk.click_item(league->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.check(!walk.text(league, "txtsquadre_1").isEmpty() && !walk.text(league, "txtsquadre_2").isEmpty(),
               "the first match day's teams show", walk.text(league, "txtsquadre_1"));
    walk.check(!walk.text(league, "txtgolcasa1_16").isEmpty(), "the first match day's results show");
    return league;
}

// The analysis chooser's CALCOLO: the statistics grid fills.
void calculate(Walk& walk, qd::ui::Form* chooser)
{
    walk.step("CALCOLO");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    if (!walk.check(bet, "the betting window opens with the statistics grid")) return;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.check(filled_rows(grid) > 0, "the statistics grid lists the matches",
               grid ? QString::number(grid->Rows()) : QString());
}

// The standings of the first league, shown by "Classifica" in its window,
// which then closes.
void league_standings(Walk& walk)
{
    qd::ui::Form* league = open_league(walk);
    if (!league) return;
    walk.step("Classifica");
    walk.click(league, "Classifica");
    auto* standings = league->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.check(standings && standings->isVisible(), "the standings show");
    walk.check(filled_rows(standings) >= 18, "every team is ranked", QString::number(filled_rows(standings)));
    walk.check(standings && standings->TextMatrix(standings->FixedRows(), 1).toInt() > 0, "the leader has points",
               standings ? standings->TextMatrix(standings->FixedRows(), 1) : QString());
    walk.click(league, "Esci");
}

struct Reader {
    const char* name;
    std::function<void(Walk&)> read;
    // What the user did before, while the folder could still be written.
    std::function<void(Walk&)> before = {};
};

const Reader kReaders[] = {
    {"league",
     [](Walk& walk) {
         if (qd::ui::Form* league = open_league(walk)) walk.click(league, "Esci");
     }},
    {"league standings", league_standings},
    // A league whose standings were stored while its folder could be
    // written: its team table holds them, and the reading leaves it so.
    {"league ranked before", league_standings, league_standings},
    {"league save",
     [](Walk& walk) {
         qd::ui::Form* league = open_league(walk);
         if (!league) return;
         walk.step("a result changed, Salva");
         walk.type(walk.control(league, "txtgolcasa1_16"), "9");
         walk.expect_message(u("non può essere scritto"));
         walk.click(league, "Salva");
         walk.check_equal(walk.text(league, "txtgolcasa1_16"), "9", "the typed result stays");
         walk.step("Esci, the change given up");
         walk.expect_message(u("non sono state salvate"), qd::ui::vbNo);
         walk.click(league, "Esci");
         walk.check(!walk.loaded("frmcampionati"), "the league window closes");
     }},
    {"league analysis",
     [](Walk& walk) {
         walk.step("Gestione Scommesse > Calcio");
         walk.menu("Gestione Scommesse > Calcio");
         qd::ui::Form* chooser = walk.window("Form_scelta_camp");
         if (!walk.check(chooser, "the analysis chooser opens")) return;
         walk.click(chooser, "Analisi per giornata");
         calculate(walk, chooser);
     }},
    {"cup analysis",
     [](Walk& walk) {
         walk.step("Gestione Scommesse > Calcio, Coppe & Competizioni Varie");
         walk.menu("Gestione Scommesse > Calcio");
         qd::ui::Form* chooser = walk.window("Form_scelta_camp");
         if (!walk.check(chooser, "the analysis chooser opens")) return;
         walk.click(chooser, "Coppe & Competizioni Varie");
         QWidget* panel = walk.control(chooser, "Frame_comp");
         if (!walk.check(panel && panel->isVisible(), "the cup panel shows")) return;
         walk.click_item(panel->findChild<qd::ui::ListView*>("ListView1"), 1);
         auto* matches = panel->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
         auto* chosen = panel->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
         walk.check(filled_rows(matches) > 0, "the cup's matches are listed");
         // A match ticked by a click on its row joins the chosen ones.
         int row = 0;
         for (int r = matches ? matches->Rows() - 1 : 0; r >= 1 && !row; --r)
             if (matches->TextMatrix(r, 4).isEmpty()) row = r;
         if (!walk.check(row > 0, "a match not chosen yet is listed")) return;
         const int chosen_before = filled_rows(chosen);
         walk.click_cell(matches, row, 2);
         walk.check_equal(matches->TextMatrix(row, 4), "SI", "the match ticked by a click on its row");
         walk.check(filled_rows(chosen) == chosen_before + 1, "the ticked match is chosen");
         walk.click(panel, "Conferma");
         walk.check(walk.control(chooser, "Check1_45")->property("checked").toBool(),
                    "the cup matches ticked for the analysis");
         calculate(walk, chooser);
     }},
    {"cup archive",
     [](Walk& walk) {
         walk.step("Archivi > Creazione e Gestione Competizioni, the first cup");
         walk.menu("Archivi > Creazione e Gestione Competizioni");
         qd::ui::Form* cup = walk.window("Form_coppa");
         if (!walk.check(cup, "the cup archive window opens")) return;
         walk.click_item(cup->findChild<qd::ui::ListView*>("ListView1"), 1);
         auto* matches = cup->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
         walk.check(matches && matches->Rows() > 100, "the cup's matches are listed",
                    matches ? QString::number(matches->Rows()) : QString());
         walk.click(cup, "Esci");
     }},
    {"formula1 archive and standings",
     [](Walk& walk) {
         walk.step("Archivi > Gestione Archivi Formula 1 e Motomondiale");
         walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
         qd::ui::Form* f1 = walk.window("Form_f1");
         if (!walk.check(f1, "the Formula 1 archive window opens")) return;
         auto* races = f1->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
         walk.check(races && races->TextMatrix(1, 2) == "Australia", "the championship's first grand prix shows");
         walk.step("Classifica Piloti");
         walk.click(f1, "Classifica Piloti");
         qd::ui::Form* drivers = walk.window("Form_f1c");
         if (!walk.check(drivers, "the drivers' standings show", walk.shown_windows().join(", "))) return;
         auto* grid = drivers->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
         walk.check(grid && grid->Rows() > 5, "every driver is ranked", grid ? QString::number(grid->Rows()) : QString());
     }},
    {"formula1 analysis",
     [](Walk& walk) {
         walk.step("Gestione Scommesse > Formula 1 e Motomondiale");
         walk.menu("Gestione Scommesse > Formula 1 e Motomondiale");
         qd::ui::Form* picker = walk.window("Form_f1e");
         if (!walk.check(picker, "the grand prix picker opens")) return;
         walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
         walk.step("Conferma");
         walk.click(picker, "Conferma");
         qd::ui::Form* bet = walk.window("Form_f1g");
         if (!walk.check(bet, "the Formula 1 betting window opens")) return;
         auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
         walk.check(grid && grid->Rows() > 5, "every driver of the grand prix is listed",
                    grid ? QString::number(grid->Rows()) : QString());
     }},
    {"predictions",
     [](Walk& walk) {
         walk.step(u("Pronostici > Probabilità Medio/Alta, CALCOLO"));
         walk.menu(u("Pronostici > Probabilità Medio/Alta"));
         qd::ui::Form* chooser = walk.window("Form_scelta_camp");
         if (!walk.check(chooser, "the predictions chooser opens")) return;
         // The demo seasons end in 2020: the leagues are read and none has a
         // match to come.
         walk.expect_message("Nessun campionato in archivio ha partite in data uguale o successiva al");
         walk.click(chooser, "CALCOLO");
         walk.click(chooser, "Esci");
     }},
};

}  // namespace

class ReadOnlyWalk : public QObject {
    Q_OBJECT
private slots:
    void an_archive_folder_that_cannot_be_written_is_read_data()
    {
        QTest::addColumn<int>("reader");
        for (std::size_t i = 0; i < std::size(kReaders); ++i)
            QTest::newRow(kReaders[i].name) << static_cast<int>(i);
    }
    void an_archive_folder_that_cannot_be_written_is_read()
    {
        QFETCH(int, reader);
        Walk walk(QString("read_only_") + kReaders[reader].name);
        if (!walk.has_archives()) QSKIP("shared match data missing");
        walk.start();
        const fs::path archivi = walk.folder() / "archivi";
        if (kReaders[reader].before) kReaders[reader].before(walk);
        const auto before = qd::test::FolderSnapshot::of(archivi);
        {
            qd::test::ReadOnlyFolder read_only(archivi);
            if (!read_only.made()) QSKIP("the archive folder cannot be made read-only here");
            kReaders[reader].read(walk);
            walk.check_screen();
        }
        const auto after = qd::test::FolderSnapshot::of(archivi);
        walk.check(after == before, "no file of the archive folder changed",
                   QString::fromStdString(qd::test::FolderSnapshot::differences(before, after)));
        WALK_FINISH(walk);
    }
};

QTEST_MAIN(ReadOnlyWalk)
#include "read_only_walk_test.moc"
