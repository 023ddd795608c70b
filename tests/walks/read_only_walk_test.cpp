// Archives read from a folder that cannot be written: the program started on
// the demo archives, then its archive folder made read-only (a read-only
// mount, or the folder's permissions) before a reader opens. Each reader
// (the league window and its standings, also of a league ranked while the
// folder could be written, the analysis of a league and of a
// cup, the cup archive, the Formula 1 archive and its standings, the
// Formula 1 analysis, the predictions) fills its window and says nothing;
// a save of a match day is refused with the read-only message; no file of
// the folder changes. Each writer of the folder (the league, cup and
// Formula 1 archive windows, the handicap setting, the maximum payable win,
// the online update), reached by its menus and buttons in either language,
// is refused with a message that names what it would have written (the
// league, competition or championship with its file, the settings file, the
// archive folder) and says that the folder cannot be written; nothing of
// the folder changes and the program goes on.
//
// A full disk (a small file system of the folder's own, filled to the brim)
// is read as such a folder is: every reader fills its window and says
// nothing (the analysis keeps its work files where there is room), and
// every writer is refused whole, saying once that the disk is full; no file
// of the folder is created, changed or left empty. Deleting an archive,
// which gives room back, is done whole.
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include "archives/catalogue_build.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "archives/ui/Form_f1.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "tests/support/crash_points.h"
#include "tests/support/file_server.h"
#include "tests/support/full_disk_folder.h"
#include "tests/support/read_only_folder.h"
#include "tests/walks/walk_harness.h"
#include "update/maker/maker.h"
#include "update/ui/update_wiring.h"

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

// --- writers ------------------------------------------------------------------

// The refusal of a writer as the user reads it, in Italian and in English.
struct Refusal {
    QString italian, english;
};

// An archive that cannot be written, named as the archive windows list it.
Refusal archive_refusal(const char* archive)
{
    return {u("L'archivio %1 non può essere scritto: la sua cartella è di sola lettura o non permette di scrivere")
                .arg(u(archive)),
            u("The archive %1 cannot be written: its folder is read-only or does not allow writing").arg(u(archive))};
}

// A file of the archive folder that cannot be written.
Refusal file_refusal(const char* file)
{
    return {u("Il file %1 non può essere scritto: la sua cartella è di sola lettura o non permette di scrivere")
                .arg(u(file)),
            u("The file %1 cannot be written: its folder is read-only or does not allow writing").arg(u(file))};
}

// The item of a list view right-clicked, and the command of the pop-up menu
// it opens chosen.
void choose_from_item_menu(Walk& walk, qd::ui::Form* window, int index, const char* command)
{
    auto* list = window->findChild<qd::ui::ListView*>("ListView1");
    if (!walk.check(list && list->ListItems(index), "the list shows its item")) return;
    const QRect r = list->visualItemRect(list->ListItems(index));
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(r.left() + 40, r.center().y()));
    walk.settle();
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (auto* f1 = qobject_cast<qd::archives::ui::Form_f1*>(window); f1 && !menu) menu = f1->shown_popup();
    QAction* action = nullptr;
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (a->objectName() == command) action = a;
    if (!walk.check(action && action->isEnabled(), QStringLiteral("the item's menu offers %1").arg(command))) return;
    if (menu->isVisible()) menu->close();
    action->trigger();
    walk.settle();
}

// The cup archive window on its first competition.
qd::ui::Form* open_cup(Walk& walk)
{
    walk.step("Archivi > Creazione e Gestione Competizioni, the first cup");
    walk.menu("Archivi > Creazione e Gestione Competizioni");
    qd::ui::Form* cup = walk.window("Form_coppa");
    if (!walk.check(cup, "the cup archive window opens")) return nullptr;
    walk.click_item(cup->findChild<qd::ui::ListView*>("ListView1"), 1);
    auto* matches = cup->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    if (!walk.check(matches && matches->Rows() > 100, "the cup's matches are listed")) return nullptr;
    return cup;
}

// The Formula 1 archive window on its championship.
qd::ui::Form* open_formula1(Walk& walk)
{
    walk.step("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    qd::ui::Form* f1 = walk.window("Form_f1");
    if (!walk.check(f1, "the Formula 1 archive window opens")) return nullptr;
    auto* races = f1->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    if (!walk.check(races && races->Rows() > 5, "the championship's rows show")) return nullptr;
    return f1;
}

// The writers shared by the cup and the Formula 1 archive windows, on the
// window `open` leads to (its rows listed in MSFlexGrid1, `column` a column
// of a row's cell that opens or chooses it).
using WindowOpener = qd::ui::Form* (*)(Walk&);
using WriterSteps = std::function<void(Walk&, const QString& refusal)>;

// A row opened, one of its results changed, saved with `save`.
WriterSteps saving_a_changed_row(WindowOpener open, int column, const char* save)
{
    return [=](Walk& walk, const QString& refusal) {
        qd::ui::Form* window = open(walk);
        if (!window) return;
        walk.step("a row opened, a result changed, Salva");
        walk.click_cell(window->findChild<qd::ui::FlexGrid*>("MSFlexGrid1"), 1, column, true);
        walk.type(walk.control(window, "txtarchivio_6"), "9");
        walk.expect_message(refusal);
        walk.click(window, save);
        walk.check_equal(walk.text(window, "txtarchivio_6"), "9", "the typed result stays");
        walk.click(window, "cmdannulla");
        walk.click(window, "cmdesci");
    };
}

// A new row asked for (Nuova Partita, Inserimento Dati).
WriterSteps adding_a_row(WindowOpener open)
{
    return [=](Walk& walk, const QString& refusal) {
        qd::ui::Form* window = open(walk);
        if (!window) return;
        walk.step("a new row");
        walk.expect_message(refusal);
        walk.click(window, "Command1");
        if (QWidget* editor = walk.control(window, "frame_modifica"); editor && editor->isVisible())
            walk.click(window, "cmdannulla");
        walk.click(window, "cmdesci");
    };
}

// A row chosen, deleted (Elimina Partita, Elimina Selezione), Si.
WriterSteps deleting_a_row(WindowOpener open, int column)
{
    return [=](Walk& walk, const QString& refusal) {
        qd::ui::Form* window = open(walk);
        if (!window) return;
        walk.step("a row chosen, deleted, Si");
        walk.click_cell(window->findChild<qd::ui::FlexGrid*>("MSFlexGrid1"), 1, column);
        walk.expect_message({}, qd::ui::vbYes);
        walk.expect_message(refusal);
        walk.click(window, "cmdelimina");
        walk.click(window, "cmdesci");
    };
}

// The listed archive deleted: Elimina Competizione Selezionata, Si.
WriterSteps deleting_the_archive(WindowOpener open)
{
    return [=](Walk& walk, const QString& refusal) {
        qd::ui::Form* window = open(walk);
        if (!window) return;
        walk.step("Elimina Competizione Selezionata, Si");
        walk.expect_message({}, qd::ui::vbYes);
        walk.expect_message(refusal);
        choose_from_item_menu(walk, window, 1, "mnueliminasel");
        walk.click(window, "cmdesci");
    };
}

// An archive created: the window `menu` opens (`window`) asked for a new
// one, its creation window (`creation`) given `choices` (a combo box, the
// item chosen) and confirmed; the creation window stays with the choice.
WriterSteps creating_an_archive(const char* menu, const char* window, const char* creation,
                                std::vector<std::pair<const char*, const char*>> choices)
{
    return [=](Walk& walk, const QString& refusal) {
        walk.step(QStringLiteral("%1, a new archive").arg(menu));
        walk.menu(menu);
        qd::ui::Form* archive = walk.window(window);
        if (!walk.check(archive, "the archive window opens")) return;
        walk.click(archive, "cmdnuovacomp");
        qd::ui::Form* created = walk.window(creation);
        if (!walk.check(created, "the creation window opens")) return;
        for (const auto& [control, item] : choices) walk.choose(walk.control(created, control), item);
        walk.step("Conferma");
        walk.expect_message(refusal);
        walk.click(created, "cmdconferma");
        walk.check(walk.window(creation), "the creation window stays with the choice");
        walk.click(created, "Command1");
        if (qd::ui::Form* shown = walk.window(window)) walk.click(shown, "cmdesci");
    };
}

// The program's own update, its file (Ligue 1 2019/20, the season of the
// folder's first league) served at a local address.
struct ServedUpdate {
    qd::test::FileServer server;
    explicit ServedUpdate(Walk& walk)
    {
        const fs::path update = walk.folder() / "quad100-served.zlb";
        qd::maker::write_update_file(
            qd::maker::make_update({fs::path(QD_SEASONS_SOURCE) / "2019-20" / "fr.1.json"}).text, update);
        server.body = QByteArray::fromStdString(qd::rt::read_file_bytes(update.string()));
        fs::remove(update);
        qd::update::ui::UpdateWiringOptions options;
        options.url = server.url();
        qd::update::ui::install_archive_update(walk.main(), options);
    }
};

struct Writer {
    const char* name;
    Refusal refusal;
    // Reaches the writer as the user does, the refusal expected (its text in
    // the interface language); then leaves its window.
    WriterSteps write;
    // Made before the folder becomes read-only (the update's file served).
    bool update = false;
};

const Writer kWriters[] = {
    {"league save", archive_refusal("Fra - Le Championnat 2019/2020 (ca0001.mdb)"),
     [](Walk& walk, const QString& refusal) {
         qd::ui::Form* league = open_league(walk);
         if (!league) return;
         walk.step("a result changed, Salva");
         walk.type(walk.control(league, "txtgolcasa1_16"), "9");
         walk.expect_message(refusal);
         walk.click(league, "Command2");
         walk.check_equal(walk.text(league, "txtgolcasa1_16"), "9", "the typed result stays");
         walk.step("Esci, the change given up");
         walk.expect_message({}, qd::ui::vbNo);
         walk.click(league, "Command4");
     }},
    {"league creation", archive_refusal("Ita - A 2019/2020 (ca0003.mdb)"),
     [](Walk& walk, const QString& refusal) {
         walk.step("Archivi > Creazione Campionato, Italy A 2019/2020");
         walk.menu("Archivi > Creazione Campionato");
         qd::ui::Form* league = walk.window("frmcampionati");
         if (!walk.check(league, "the league window opens for a creation")) return;
         walk.choose(walk.control(league, "cmbserie"), "Italy A");
         walk.choose(walk.control(league, "Cmbstagione"), "2019/2020");
         walk.step("Crea");
         walk.expect_message(refusal);
         walk.click(league, "Command1");
         if (qd::ui::Form* shown = walk.window("frmcampionati")) walk.click(shown, "Command4");
     }},
    {"league deletion", archive_refusal("Fra - Le Championnat 2019/2020 (ca0001.mdb)"),
     [](Walk& walk, const QString& refusal) {
         qd::ui::Form* league = open_league(walk);
         if (!league) return;
         walk.step("Elimina Campionato, Si");
         walk.expect_message({}, qd::ui::vbYes);
         walk.expect_message(refusal);
         walk.click(league, "Command7");
         if (qd::ui::Form* shown = walk.window("frmcampionati")) walk.click(shown, "Command4");
     }},
    {"cup match save", archive_refusal("Uefa Champions League 2019/2020 (cl0001.mdb)"),
     saving_a_changed_row(open_cup, 2, "CmdSalva")},
    {"cup new match", archive_refusal("Uefa Champions League 2019/2020 (cl0001.mdb)"), adding_a_row(open_cup)},
    {"cup match deletion", archive_refusal("Uefa Champions League 2019/2020 (cl0001.mdb)"),
     deleting_a_row(open_cup, 2)},
    {"cup deletion", archive_refusal("Uefa Champions League 2019/2020 (cl0001.mdb)"),
     deleting_the_archive(open_cup)},
    {"cup creation", archive_refusal("Uefa Champions League 1990/1991 (cl0002.mdb)"),
     creating_an_archive("Archivi > Creazione e Gestione Competizioni", "Form_coppa", "Form_coppa2",
                         {{"Cmbstagione", "1990/1991"}})},
    {"formula1 grand prix", archive_refusal("Formula 1 2011 (f10001.mdb)"),
     [](Walk& walk, const QString& refusal) {
         qd::ui::Form* f1 = open_formula1(walk);
         if (!f1) return;
         walk.step("Nuovo GP typed, Conferma");
         qd::walks::type_new_grand_prix(walk, f1, "24/04/2011", "Turchia",
                                        {{"Vettel", "Red Bull Racing"}, {"Alonso", "Ferrari"}});
         walk.expect_message(refusal);
         walk.click(f1, "cmdcomfermagp");
         if (QWidget* panel = walk.control(f1, "Frame_newgp"); panel && panel->isVisible()) {
             walk.check_equal(walk.text(f1, "txtnewgp_2"), "Turchia", "the typed grand prix stays");
             walk.click(f1, "Command3");
         }
         walk.click(f1, "cmdesci");
     }},
    {"formula1 row save", archive_refusal("Formula 1 2011 (f10001.mdb)"),
     saving_a_changed_row(open_formula1, 3, "cmdsalva")},
    {"formula1 grand prix view position", archive_refusal("Formula 1 2011 (f10001.mdb)"),
     [](Walk& walk, const QString& refusal) {
         qd::ui::Form* f1 = open_formula1(walk);
         if (!f1) return;
         walk.step("Visualizza per Gran Premio, a starting position typed");
         walk.click(f1, "cmdvis_gp");
         qd::ui::Form* view = walk.window("Form_f1b");
         if (!walk.check(view, "the grand prix view opens")) return;
         auto* combo = qobject_cast<QComboBox*>(walk.control(view, "Combo1"));
         if (!walk.check(combo && combo->count() > 0, "the grands prix raced are listed")) return;
         walk.choose(combo, combo->itemText(0));
         auto* grid = view->findChild<qd::ui::FlexGrid*>("MSFlexGrid1_0");
         if (!walk.check(grid && grid->Rows() > 1, "the starting grid shows")) return;
         const QString stored = grid->TextMatrix(1, 0);
         walk.click_cell(grid, 1, 0);
         walk.expect_message(refusal);
         walk.type(walk.control(view, "Text1_0"), "7", false);
         walk.check_equal(grid->TextMatrix(1, 0), stored, "the stored position stays");
         walk.click(view, "Command1");
         if (qd::ui::Form* shown = walk.window("Form_f1")) walk.click(shown, "cmdesci");
     }},
    {"formula1 new row", archive_refusal("Formula 1 2011 (f10001.mdb)"), adding_a_row(open_formula1)},
    {"formula1 row deletion", archive_refusal("Formula 1 2011 (f10001.mdb)"), deleting_a_row(open_formula1, 3)},
    {"formula1 deletion", archive_refusal("Formula 1 2011 (f10001.mdb)"),
     deleting_the_archive(open_formula1)},
    {"formula1 creation", archive_refusal("Formula 1 1990 (f10002.mdb)"),
     creating_an_archive("Archivi > Gestione Archivi Formula 1 e Motomondiale", "Form_f1", "Form_f1a",
                         {{"Combo2", "Formula 1"}, {"Cmbstagione", "1990"}})},
    {"handicap", file_refusal("hnd.dat"),
     [](Walk& walk, const QString& refusal) {
         walk.step("File > Configurazione Handicap, another value, Conferma");
         walk.menu("File > Configurazione Handicap");
         qd::ui::Form* handicap = walk.window("Form_handicap");
         if (!walk.check(handicap, "the handicap window opens")) return;
         walk.choose(walk.control(handicap, "Combo1"), "2");
         walk.expect_message(refusal);
         walk.click(handicap, "cmdconferma");
         walk.check(walk.window("Form_handicap"), "the window stays with the value chosen");
         walk.click(handicap, "cmdannulla");
     }},
    {"maximum payable win football", file_refusal("maxsc.dat"),
     [](Walk& walk, const QString& refusal) {
         walk.step("Gestione Scommesse > Calcio, CALCOLO");
         walk.menu("Gestione Scommesse > Calcio");
         qd::ui::Form* chooser = walk.window("Form_scelta_camp");
         if (!walk.check(chooser, "the analysis chooser opens")) return;
         walk.click(chooser, "Option1_0");
         walk.click(chooser, "cmdconferma_camp");
         qd::ui::Form* bet = walk.window("frmquadrivo");
         if (!walk.check(bet, "the betting window opens")) return;
         walk.step("another maximum payable win");
         walk.expect_message(refusal);
         walk.choose(walk.control(bet, "cmbvinmax"), "25.000,00");
     }},
    {"maximum payable win formula1", file_refusal("maxsc.dat"),
     [](Walk& walk, const QString& refusal) {
         walk.step("Gestione Scommesse > Formula 1 e Motomondiale, Conferma");
         walk.menu("Gestione Scommesse > Formula 1 e Motomondiale");
         qd::ui::Form* picker = walk.window("Form_f1e");
         if (!walk.check(picker, "the grand prix picker opens")) return;
         walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
         walk.click(picker, "cmdconferma");
         qd::ui::Form* bet = walk.window("Form_f1g");
         if (!walk.check(bet, "the Formula 1 betting window opens")) return;
         walk.step("another maximum payable win");
         walk.expect_message(refusal);
         walk.choose(walk.control(bet, "cmbvinmax"), "25.000,00");
     }},
    {"update",
     {u("La cartella degli archivi non può essere scritta: è di sola lettura o non permette di scrivere. Nessun "
        "archivio è stato modificato."),
      u("The archive folder cannot be written: it is read-only or does not allow writing. No archive has been "
        "changed.")},
     [](Walk& walk, const QString& refusal) {
         walk.step("Archivi > Aggiorna archivi on line");
         walk.expect_message(refusal);
         walk.menu("Archivi > Aggiorna archivi on line");
         walk.settle(200);
     },
     true},
};

// --- a full disk ----------------------------------------------------------------

// An archive that cannot be written for want of room, named as the archive
// windows list it.
Refusal archive_on_a_full_disk(const char* archive)
{
    return {u("Lo spazio sul disco non basta per scrivere l'archivio %1").arg(u(archive)),
            u("There is not enough disk space to write the archive %1").arg(u(archive))};
}

// A file of the archive folder that cannot be written for want of room.
Refusal file_on_a_full_disk(const char* file)
{
    return {u("Il file %1 non può essere scritto: lo spazio sul disco non basta").arg(u(file)),
            u("The file %1 cannot be written: there is not enough space on the disk").arg(u(file))};
}

// The steps of the writer of that name in the table above.
WriterSteps steps_of(const char* name)
{
    for (const Writer& w : kWriters)
        if (QString(w.name) == name) return w.write;
    return {};
}

// The league window's save of its first match day: its teams go to the
// master list of names (drawtc.mdb) too, once the match day is saved.
void saving_the_first_match_day(Walk& walk, const QString& refusal)
{
    qd::ui::Form* league = open_league(walk);
    if (!league) return;
    walk.step("a result of the first match day changed, Salva");
    walk.type(walk.control(league, "txtgolcasa1_16"), "9");
    walk.expect_message(refusal);
    walk.click(league, "Command2");
    walk.check_equal(walk.text(league, "txtgolcasa1_16"), "9", "the typed result stays");
    walk.step("Esci, the change given up");
    walk.expect_message({}, qd::ui::vbNo);
    walk.click(league, "Command4");
}

// A whole archive deleted from its window's list (`open` leads to it) by
// the item's menu, Si: no message follows.
WriterSteps deleting_the_archive_given_room(WindowOpener open)
{
    return [=](Walk& walk, const QString&) {
        qd::ui::Form* window = open(walk);
        if (!window) return;
        walk.step("Elimina Competizione Selezionata, Si");
        walk.expect_message({}, qd::ui::vbYes);
        choose_from_item_menu(walk, window, 1, "mnueliminasel");
        walk.click(window, "cmdesci");
    };
}

// Every writer of the archive folder on a full disk; a deletion of a whole
// archive (`deleted`: its file) gives room back and is done.
struct FullDiskWriter {
    const char* name;
    Refusal refusal;
    WriterSteps write;
    bool update = false;
    const char* deleted = nullptr;
    const char* list = nullptr;  // the list that named the deleted archive
};

const FullDiskWriter kFullDiskWriters[] = {
    {"league save", archive_on_a_full_disk("Fra - Le Championnat 2019/2020 (ca0001.mdb)"), saving_the_first_match_day},
    {"league creation", archive_on_a_full_disk("Ita - A 2019/2020 (ca0003.mdb)"), steps_of("league creation")},
    {"league deletion", {},
     [](Walk& walk, const QString&) {
         qd::ui::Form* league = open_league(walk);
         if (!league) return;
         walk.step("Elimina Campionato, Si");
         walk.expect_message({}, qd::ui::vbYes);
         walk.click(league, "Command7");
         if (qd::ui::Form* shown = walk.window("frmcampionati")) walk.click(shown, "Command4");
     },
     false, "ca0001.mdb", "list.dat"},
    {"cup match save", archive_on_a_full_disk("Uefa Champions League 2019/2020 (cl0001.mdb)"),
     steps_of("cup match save")},
    {"cup new match", archive_on_a_full_disk("Uefa Champions League 2019/2020 (cl0001.mdb)"), steps_of("cup new match")},
    {"cup match deletion", archive_on_a_full_disk("Uefa Champions League 2019/2020 (cl0001.mdb)"),
     steps_of("cup match deletion")},
    {"cup deletion", {}, deleting_the_archive_given_room(open_cup), false, "cl0001.mdb", "list2.dat"},
    {"cup creation", archive_on_a_full_disk("Uefa Champions League 1990/1991 (cl0002.mdb)"), steps_of("cup creation")},
    {"formula1 grand prix", archive_on_a_full_disk("Formula 1 2011 (f10001.mdb)"), steps_of("formula1 grand prix")},
    {"formula1 grand prix view position", archive_on_a_full_disk("Formula 1 2011 (f10001.mdb)"),
     steps_of("formula1 grand prix view position")},
    {"formula1 row save", archive_on_a_full_disk("Formula 1 2011 (f10001.mdb)"), steps_of("formula1 row save")},
    {"formula1 new row", archive_on_a_full_disk("Formula 1 2011 (f10001.mdb)"), steps_of("formula1 new row")},
    {"formula1 row deletion", archive_on_a_full_disk("Formula 1 2011 (f10001.mdb)"), steps_of("formula1 row deletion")},
    {"formula1 deletion", {}, deleting_the_archive_given_room(open_formula1), false, "f10001.mdb", "list3.dat"},
    {"formula1 creation", archive_on_a_full_disk("Formula 1 1990 (f10002.mdb)"), steps_of("formula1 creation")},
    {"handicap", file_on_a_full_disk("hnd.dat"), steps_of("handicap")},
    {"maximum payable win football", file_on_a_full_disk("maxsc.dat"), steps_of("maximum payable win football")},
    {"maximum payable win formula1", file_on_a_full_disk("maxsc.dat"), steps_of("maximum payable win formula1")},
    {"update",
     {u("La cartella degli archivi non può essere scritta: il disco è pieno. Nessun archivio è stato modificato."),
      u("The archive folder cannot be written: the disk is full. No archive has been changed.")},
     steps_of("update"), true},
};

// A refusal shows the warning icon, as every refusal of the program does.
void check_refusal_icon(Walk& walk, const QString& refusal)
{
    if (refusal.isEmpty()) return;
    for (const qd::walks::WalkServices::Seen& seen : walk.take_seen())
        if (seen.kind == "message_box" && seen.prompt.contains(refusal))
            walk.check((seen.buttons & 0x70) == qd::ui::vbExclamation, "the refusal shows the warning icon",
                       QString::number(seen.buttons));
}

// Every window of the program closed, as its close box closes it.
void close_every_window(Walk& walk)
{
    for (int guard = 0; guard < 20 && !qd::ui::Forms().empty(); ++guard)
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
    walk.settle();
}

// The program started on its archive folder laid on a disk of its own.
struct FullDiskWalk {
    Walk walk;
    std::optional<qd::test::FullDiskFolder> disk;
    explicit FullDiskWalk(const QString& name) : walk(name) {}
    fs::path archivi() const { return walk.folder() / "archivi"; }
    // False (with the reason) when the disk cannot be made here.
    bool start(QString& why)
    {
        disk.emplace(archivi());
        if (!disk->made()) {
            why = QString::fromStdString(disk->why());
            return false;
        }
        walk.start();
        return true;
    }
};

// The table's rows: every writer in either language.
struct Language {
    const char* name;  // the file `lang` the program reads at its start
    bool english;
};
const Language kLanguages[] = {{"italiano", false}, {"inglese", true}};

// An archive of each kind whose change an earlier program's end cut short,
// listed first or after another one of its kind: how it is cut short, the
// window that lists it and the label the window names it by.
struct WaitingArchive {
    const char* name;
    const char* file;
    const char* label;
    const char* menu;
    const char* window;
    const char* leave;  // the window's "Esci"
    // Another archive of the kind, listed before it (made before the folder
    // becomes read-only, the lists rebuilt); none when it is listed first.
    std::function<void(const std::string& folder)> other;
    std::function<void(const std::string& folder)> save;
    // The window shows the other archive, which it reads.
    std::function<bool(Walk&, qd::ui::Form*)> shows_other;
};

void league_save(const std::string& folder, const std::string& file)
{
    const int teams = qd::archives::league_counts(folder, file, "", "").teams;
    qd::archives::OpenLeague league = qd::archives::apri(folder, file, teams);
    qd::archives::MatchDay day = *league.read_match_day(1);
    day.matches[0].ft_home = day.matches[0].ft_home == std::string("9") ? "8" : "9";
    league.write_match_day(day);
}

void cup_save(const std::string& folder)
{
    qd::db::Database db = qd::db::Database::open(fs::path(folder) / "cl0001.mdb");
    qd::archives::CupMatch m;
    m.date = qd::rt::Date{2020, 3, 17};
    m.cells[0] = std::string("Casa");
    m.cells[1] = std::string("Ospite");
    qd::archives::add_cup_matches(db, {m});
}

void formula1_save(const std::string& folder)
{
    qd::db::Database db = qd::archives::open_f1_archive(folder, "f10001.mdb", false);
    qd::archives::write_typed_grand_prix(db, {"9", "04/09/2011", "Monza"}, {{"Vettel", "Red Bull Racing"}});
}

bool league_shows_a_league(Walk& walk, qd::ui::Form* league)
{
    return !walk.text(league, "txtsquadre_1").isEmpty();
}

bool grid_shows_rows(Walk&, qd::ui::Form* window)
{
    auto* grid = window->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    return grid && filled_rows(grid) > 0;
}

const WaitingArchive kWaitingArchives[] = {
    {"league listed first", "ca0001.mdb", "Fra - Le Championnat 2019/2020 (ca0001.mdb)",
     "Archivi > Gestione  Campionato e Classifica", "frmcampionati", "Command4", {},
     [](const std::string& folder) { league_save(folder, "ca0001.mdb"); }, league_shows_a_league},
    {"league listed second", "ca0002.mdb", "2019/2020 (ca0002.mdb)", "Archivi > Gestione  Campionato e Classifica",
     "frmcampionati", "Command4", {}, [](const std::string& folder) { league_save(folder, "ca0002.mdb"); },
     league_shows_a_league},
    {"cup listed first", "cl0001.mdb", "Uefa Champions League 2019/2020 (cl0001.mdb)",
     "Archivi > Creazione e Gestione Competizioni", "Form_coppa", "Esci", {}, cup_save, {}},
    {"cup listed second", "cl0001.mdb", "Uefa Champions League 2019/2020 (cl0001.mdb)",
     "Archivi > Creazione e Gestione Competizioni", "Form_coppa", "Esci",
     [](const std::string& folder) {
         const std::string file = qd::archives::create_cup_archive(folder, "Coppa Uefa", "2020/2021");
         qd::db::Database db = qd::db::Database::open(fs::path(folder) / file);
         qd::archives::CupMatch m;
         m.date = qd::rt::Date{2020, 10, 22};
         m.cells[0] = std::string("Milan");
         m.cells[1] = std::string("Celtic");
         qd::archives::add_cup_matches(db, {m});
     },
     cup_save, grid_shows_rows},
    {"formula1 listed first", "f10001.mdb", "Formula 1 2011 (f10001.mdb)",
     "Archivi > Gestione Archivi Formula 1 e Motomondiale", "Form_f1", "cmdesci", {}, formula1_save, {}},
    {"formula1 listed second", "f10001.mdb", "Formula 1 2011 (f10001.mdb)",
     "Archivi > Gestione Archivi Formula 1 e Motomondiale", "Form_f1", "cmdesci",
     [](const std::string& folder) {
         // Listed first: the newer season.
         const std::string file =
             qd::archives::create_f1_archive(folder, {"Motomondiale - MotoGP", std::nullopt, "2012"});
         qd::db::Database db = qd::archives::open_f1_archive(folder, file, false);
         qd::archives::write_typed_grand_prix(db, {"1", "18/03/2012", "Australia"}, {{"Button", "McLaren"}});
     },
     formula1_save, grid_shows_rows},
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

    // An archive folder that cannot be written from the start on: the start,
    // then each reader, read its archives as ever and try no write there at
    // all (no list rewritten, no lock file, no leftover's removal, no
    // setting's default), nor does a save the user asks for, which says why.
    void a_folder_that_cannot_be_written_is_never_tried_data()
    {
        QTest::addColumn<int>("reader");
        QTest::newRow("start") << -1;
        for (std::size_t i = 0; i < std::size(kReaders); ++i)
            if (!kReaders[i].before) QTest::newRow(kReaders[i].name) << static_cast<int>(i);
    }
    void a_folder_that_cannot_be_written_is_never_tried()
    {
        QFETCH(int, reader);
        Walk walk(QString("never_tried_") + (reader < 0 ? "start" : kReaders[reader].name));
        if (!walk.has_archives()) QSKIP("shared match data missing");
        const fs::path archivi = walk.folder() / "archivi";
        const auto before = qd::test::FolderSnapshot::of(archivi);
        {
            qd::test::ReadOnlyFolder read_only(archivi);
            if (!read_only.made()) QSKIP("the archive folder cannot be made read-only here");
            const qd::test::WriteAttempts attempts(archivi);
            walk.start();
            if (reader >= 0) kReaders[reader].read(walk);
            walk.check_screen();
            close_every_window(walk);
            QStringList tried;
            for (const std::string& call : attempts.calls()) tried << QString::fromStdString(call);
            walk.check(tried.isEmpty(), "no write is tried in the archive folder",
                       QStringLiteral("%1: %2").arg(tried.size()).arg(tried.join(", ")));
        }
        const auto after = qd::test::FolderSnapshot::of(archivi);
        walk.check(after == before, "no file of the archive folder changed",
                   QString::fromStdString(qd::test::FolderSnapshot::differences(before, after)));
        WALK_FINISH(walk);
    }

    // The readers on a full disk (the save is a writer there).
    void a_full_disk_is_read_as_a_folder_that_cannot_be_written_data()
    {
        QTest::addColumn<int>("reader");
        for (std::size_t i = 0; i < std::size(kReaders); ++i)
            if (QString(kReaders[i].name) != "league save") QTest::newRow(kReaders[i].name) << static_cast<int>(i);
    }
    void a_full_disk_is_read_as_a_folder_that_cannot_be_written()
    {
        QFETCH(int, reader);
        FullDiskWalk full(QString("full_disk_") + kReaders[reader].name);
        Walk& walk = full.walk;
        if (!walk.has_archives()) QSKIP("shared match data missing");
        QString why;
        if (!full.start(why)) QSKIP(qPrintable(why));
        if (kReaders[reader].before) kReaders[reader].before(walk);
        QVERIFY2(full.disk->fill(), "the disk is full");
        const auto before = qd::test::FolderSnapshot::of(full.archivi());
        kReaders[reader].read(walk);
        walk.check_screen();
        // The windows closed: an archive open there keeps its lock file
        // beside it until then.
        close_every_window(walk);
        const auto after = qd::test::FolderSnapshot::of(full.archivi());
        walk.check(after == before, "no file of the archive folder changed",
                   QString::fromStdString(qd::test::FolderSnapshot::differences(before, after)));
        WALK_FINISH(walk);
    }

    void a_writer_on_a_full_disk_is_refused_whole_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("language");
        for (std::size_t i = 0; i < std::size(kFullDiskWriters); ++i)
            for (std::size_t l = 0; l < std::size(kLanguages); ++l)
                QTest::newRow(QStringLiteral("%1 %2").arg(kFullDiskWriters[i].name, kLanguages[l].name).toUtf8())
                    << static_cast<int>(i) << static_cast<int>(l);
    }
    void a_writer_on_a_full_disk_is_refused_whole()
    {
        QFETCH(int, writer);
        QFETCH(int, language);
        const FullDiskWriter& w = kFullDiskWriters[writer];
        const Language& l = kLanguages[language];
        FullDiskWalk full(QStringLiteral("full_disk_%1_%2").arg(w.name, l.name));
        Walk& walk = full.walk;
        if (!walk.has_archives()) QSKIP("shared match data missing");
        std::ofstream(walk.folder() / "lang", std::ios::binary) << "\"" << l.name << "\"\r\n";
        QString why;
        if (!full.start(why)) QSKIP(qPrintable(why));
        std::optional<ServedUpdate> update;
        if (w.update) update.emplace(walk);
        QVERIFY2(full.disk->fill(), "the disk is full");
        const fs::path archivi = full.archivi();
        const auto before = qd::test::FolderSnapshot::of(archivi);
        const QString refusal = l.english ? w.refusal.english : w.refusal.italian;
        w.write(walk, refusal);
        walk.step("the program goes on: the league archive read");
        check_refusal_icon(walk, refusal);
        walk.check(walk.shown_windows().isEmpty() || walk.shown_windows() == QStringList{"frmquadrivo"} ||
                       walk.shown_windows() == QStringList{"Form_f1g"},
                   "the writer's window is left", walk.shown_windows().join(", "));
        for (const char* bet : {"frmquadrivo", "Form_f1g"})
            if (qd::ui::Form* f = walk.window(bet)) walk.click(f, "cmdesci");
        walk.check(walk.main_menus_enabled(), "the main menus are enabled");
        // Still a full disk (a deletion gave room back: the first opening of
        // another league may then bring it up to its layout).
        if (!w.deleted)
            if (qd::ui::Form* league = open_league(walk)) walk.click(league, "Command4");
        walk.check_screen();
        close_every_window(walk);
        const auto after = qd::test::FolderSnapshot::of(archivi);
        for (const auto& [name, file] : after.files)
            walk.check(!file.first.empty() || (before.files.count(name) && before.files.at(name).first.empty()) ||
                           (w.deleted && name == w.list),
                       "no file is left empty", QString::fromStdString(name));
        if (w.deleted) {
            // Done whole: the archive gone, its list without it, no file
            // made. (The league window opens again on the first league left,
            // which the room given back lets it bring up to its layout.)
            walk.check(!after.files.count(w.deleted), "the archive is deleted", w.deleted);
            const auto list = after.files.find(w.list);
            walk.check(list != after.files.end() && list->second.first.find(w.deleted) == std::string::npos,
                       "its list no longer names it", w.list);
            for (const auto& [name, file] : after.files)
                walk.check(before.files.count(name), "no file is made", QString::fromStdString(name));
        } else {
            walk.check(after == before, "no file of the archive folder changed",
                       QString::fromStdString(qd::test::FolderSnapshot::differences(before, after)));
        }
        WALK_FINISH(walk);
    }

    // A league saved while the program died (killed once the save's
    // journal was whole, before the archive was written): the next start
    // lists it and its window shows it as it was before the save, the
    // journal gone. On a folder that cannot be written the start names it
    // as waiting, and its window says why it cannot show it.
    void a_league_saved_while_the_program_died_is_listed_at_the_next_start_data()
    {
        QTest::addColumn<bool>("read_only");
        QTest::newRow("writable folder") << false;
        QTest::newRow("read-only folder") << true;
    }
    void a_league_saved_while_the_program_died_is_listed_at_the_next_start()
    {
        QFETCH(bool, read_only);
        Walk walk(read_only ? "crash_read_only" : "crash_writable");
        if (!walk.has_archives()) QSKIP("shared match data missing");
        const fs::path archivi = walk.folder() / "archivi";
        const std::string folder = archivi.string() + "/";
        // An earlier program opened the league, then died in the middle of
        // a save of its first match day.
        std::string shown;
        {
            qd::archives::OpenLeague league = qd::archives::apri(folder, "ca0001.mdb", 20);
            shown = *league.read_match_day(1)->matches[0].ft_home;
        }
        QVERIFY2(qd::test::cut_short_after_its_journal(archivi, "ca0001.mdb", [&] { league_save(folder, "ca0001.mdb"); }),
                 "the save was cut short after its journal");
        QVERIFY(fs::file_size(archivi / "ca0001.mdb-journal") > 0);
        std::optional<qd::test::ReadOnlyFolder> locked;
        if (read_only) {
            locked.emplace(archivi);
            if (!locked->made()) QSKIP("the archive folder cannot be made read-only here");
            walk.expect_message(u("ca0001.mdb"));
        }
        walk.start();
        walk.step("the league window");
        const QString list = QString::fromStdString(qd::rt::read_file_bytes((archivi / "list.dat").string()));
        walk.check(list.contains("ca0001.mdb"), "the league is listed", list);
        if (read_only) {
            const auto seen = walk.messages_seen();
            walk.check(!seen.isEmpty() && seen.first().contains(u("Archivi che attendono che sia annullata una "
                                                                  "modifica lasciata a metà")),
                       "the start names the archive that waits", seen.join(" / "));
            // The window names its first league, which it cannot read.
            walk.expect_message(u("Fra - Le Championnat 2019/2020 (ca0001.mdb)"));
            walk.menu(u("Archivi > Gestione  Campionato e Classifica"));
            if (qd::ui::Form* league = walk.window("frmcampionati")) walk.click(league, "Command4");
            const QString told = walk.messages_seen().last();
            walk.check(told.contains(u("attendono che sia annullata una modifica lasciata a metà")), "the window says why",
                       told);
            walk.check(fs::exists(archivi / "ca0001.mdb-journal"), "the journal waits for the folder");
        } else {
            if (qd::ui::Form* league = open_league(walk)) {
                walk.check_equal(walk.text(league, "txtgolcasa1_16"), QString::fromStdString(shown),
                                 "the result as it was before the save");
                walk.click(league, "Command4");
            }
            walk.check(!fs::exists(archivi / "ca0001.mdb-journal"), "the journal is gone");
        }
        WALK_FINISH(walk);
    }

    // An archive a crash left waiting for its change to be undone, on a
    // folder that cannot be written: the start names it; its window, opened
    // from the menu, names it once as the start did (with the archive's
    // name and season), tries no write (no box says that a list could not
    // be written), opens on another archive of its kind that it can read,
    // and leaves every file of the folder as it was.
    void an_archive_waiting_on_a_folder_that_cannot_be_written_is_named_once_data()
    {
        QTest::addColumn<int>("archive");
        for (std::size_t i = 0; i < std::size(kWaitingArchives); ++i)
            QTest::newRow(kWaitingArchives[i].name) << static_cast<int>(i);
    }
    void an_archive_waiting_on_a_folder_that_cannot_be_written_is_named_once()
    {
        QFETCH(int, archive);
        const WaitingArchive& a = kWaitingArchives[archive];
        Walk walk(QStringLiteral("waiting_%1").arg(a.name));
        if (!walk.has_archives()) QSKIP("shared match data missing");
        const fs::path archivi = walk.folder() / "archivi";
        const std::string folder = archivi.string() + "/";
        if (a.other) {
            a.other(folder);
            qd::archives::rebuild_catalogue_lists(folder);
        }
        QVERIFY2(qd::test::cut_short_after_its_journal(archivi, a.file, [&] { a.save(folder); }),
                 "the save was cut short after its journal");
        QVERIFY(fs::file_size(archivi / (std::string(a.file) + "-journal")) > 0);
        qd::test::ReadOnlyFolder read_only(archivi);
        if (!read_only.made()) QSKIP("the archive folder cannot be made read-only here");
        walk.expect_message(u(a.file));
        walk.start();
        const auto before = qd::test::FolderSnapshot::of(archivi);
        const qsizetype seen = walk.messages_seen().size();
        walk.step(QStringLiteral("%1").arg(a.menu));
        walk.expect_message(u(a.label));
        walk.menu(u(a.menu));
        qd::ui::Form* window = walk.window(a.window);
        if (walk.check(window, "the window opens")) {
            const QStringList told = walk.messages_seen().mid(seen);
            walk.check(told.size() == 1, "one box", told.join(" / "));
            walk.check(!told.isEmpty() && told.first().startsWith(u("Archivi che attendono che sia annullata una "
                                                                    "modifica lasciata a metà")),
                       "the box says that the archive waits", told.join(" / "));
            if (a.shows_other) walk.check(a.shows_other(walk, window), "the archive it can read shows");
            walk.click(window, a.leave);
        }
        walk.check(fs::exists(archivi / (std::string(a.file) + "-journal")), "the journal waits for the folder");
        const auto after = qd::test::FolderSnapshot::of(archivi);
        walk.check(after == before, "no file of the archive folder changed",
                   QString::fromStdString(qd::test::FolderSnapshot::differences(before, after)));
        WALK_FINISH(walk);
    }

    void a_writer_of_a_folder_that_cannot_be_written_says_why_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("language");
        for (std::size_t i = 0; i < std::size(kWriters); ++i)
            for (std::size_t l = 0; l < std::size(kLanguages); ++l)
                QTest::newRow(QStringLiteral("%1 %2").arg(kWriters[i].name, kLanguages[l].name).toUtf8())
                    << static_cast<int>(i) << static_cast<int>(l);
    }
    void a_writer_of_a_folder_that_cannot_be_written_says_why()
    {
        QFETCH(int, writer);
        QFETCH(int, language);
        const Writer& w = kWriters[writer];
        const Language& l = kLanguages[language];
        Walk walk(QStringLiteral("read_only_%1_%2").arg(w.name, l.name));
        if (!walk.has_archives()) QSKIP("shared match data missing");
        std::ofstream(walk.folder() / "lang", std::ios::binary) << "\"" << l.name << "\"\r\n";
        walk.start();
        std::optional<ServedUpdate> update;
        if (w.update) update.emplace(walk);
        const fs::path archivi = walk.folder() / "archivi";
        const auto before = qd::test::FolderSnapshot::of(archivi);
        {
            qd::test::ReadOnlyFolder read_only(archivi);
            if (!read_only.made()) QSKIP("the archive folder cannot be made read-only here");
            const QString refusal = l.english ? w.refusal.english : w.refusal.italian;
            w.write(walk, refusal);
            walk.step("the program goes on: the league archive read");
            check_refusal_icon(walk, refusal);
            walk.check(walk.shown_windows().isEmpty() || walk.shown_windows() == QStringList{"frmquadrivo"} ||
                           walk.shown_windows() == QStringList{"Form_f1g"},
                       "the writer's window is left", walk.shown_windows().join(", "));
            for (const char* bet : {"frmquadrivo", "Form_f1g"})
                if (qd::ui::Form* f = walk.window(bet)) walk.click(f, "cmdesci");
            walk.check(walk.main_menus_enabled(), "the main menus are enabled");
            if (qd::ui::Form* league = open_league(walk)) walk.click(league, "Command4");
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
