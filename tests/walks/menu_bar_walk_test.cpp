// Walks of the windows that own the menu bar: the cup and Formula 1 archive
// windows, their creation windows, the grand-prix picker and the systems
// manager. While one of them is the active child the main window's menu bar
// shows its one blank, disabled title and nothing else; the main menus come
// back as they were when it closes or another child becomes active. Around
// them: an unsaved new cup match reaches no search, an Archivi command never
// loses an open creation window, and the systems manager opens once, at its
// place. Each walk runs in a process of its own (see CMakeLists.txt).
#include <QtTest>
#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <filesystem>

#include "archives/ui/Form_coppa.h"
#include "platform/db/db.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// What the main window's menu bar shows: each title shown, "(off)" after a
// disabled one.
QStringList menu_bar(MDIForm1& main)
{
    QStringList out;
    for (QAction* a : main.menuBar()->actions())
        if (a->isVisible() && !a->isSeparator()) out << a->text() + (a->isEnabled() ? "" : " (off)");
    return out;
}

// The menu bar a window of its own stands in with.
QStringList own_bar(const char* blanks) { return {u(blanks) + " (off)"}; }

// The Alt key with the mnemonic of each main menu title: no menu opens.
QStringList menus_reached_by_keys(Walk& walk)
{
    QStringList opened;
    for (const QChar letter : QStringLiteral("FAGSUPRBL")) {
        QTest::keyClick(walk.main().menuBar(), letter.toLatin1() + ('a' - 'A'), Qt::AltModifier);
        walk.settle();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened << letter;
            popup->close();
            walk.settle();
        }
    }
    return opened;
}

// The six windows with a menu bar of their own, each opened and closed as
// the user does it, in both languages.
struct OwnMenuWindow {
    const char* name;
    const char* blanks;          // its one title
    const char* opened_from;     // a loaded window's button (object name), else the menu path
    const char* command[2];      // Italian, English: the main menu command (when not from a window)
    const char* leave;           // the button that closes it (object name)
    const char* back_to;         // the window that shows again after it, or ""
};
const OwnMenuWindow kOwnMenuWindows[] = {
    {"Form_coppa", " ", "",
     {"Archivi > Creazione e Gestione Competizioni", "Archives > Create and Manage Competitions"}, "cmdesci", ""},
    {"Form_f1", " ", "",
     {"Archivi > Gestione Archivi Formula 1 e Motomondiale", "Archives > Formula 1 and MotoGP Archives"}, "cmdesci", ""},
    {"Form_f1e", " ", "",
     {"Gestione Scommesse > Formula 1 e Motomondiale", "Betting Management > Formula 1 and MotoGP"}, "Command4", ""},
    {"frmapri", "   ", "", {"File > Apri Scommessa", "File > Open Bet"}, "Command2", ""},
    // The creation windows, from their archive windows; Annulla shows the
    // archive window again.
    {"Form_coppa2", " ", "Form_coppa",
     {"Archivi > Creazione e Gestione Competizioni", "Archives > Create and Manage Competitions"}, "Command1",
     "Form_coppa"},
    {"Form_f1a", " ", "Form_f1",
     {"Archivi > Gestione Archivi Formula 1 e Motomondiale", "Archives > Formula 1 and MotoGP Archives"}, "Command1",
     "Form_f1"},
};

void own_menu_bars(bool english)
{
    Walk walk(english ? "own_menu_bars_english" : "own_menu_bars");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    if (english) {
        walk.step("File > Lingua > Inglese");
        walk.menu("File > Lingua > Inglese");
    }
    MDIForm1& main = walk.main();
    const QStringList main_menus = menu_bar(main);
    walk.check(main_menus.size() >= 6 && !main_menus.join("").contains("(off)"), "the main menus, all enabled",
               main_menus.join(" | "));
    for (const OwnMenuWindow& w : kOwnMenuWindows) {
        const QString name = u(w.name);
        walk.step(QStringLiteral("%1 opened").arg(name));
        walk.menu(u(w.command[english ? 1 : 0]));
        qd::ui::Form* from = *w.opened_from ? walk.window(u(w.opened_from)) : nullptr;
        if (from) {
            walk.click(from, "cmdnuovacomp");
            walk.check(!walk.window(u(w.opened_from)), "the archive window is hidden behind its creation window");
        }
        qd::ui::Form* window = walk.window(name);
        WALK_REQUIRE(walk, window, QStringLiteral("%1 opens").arg(name));
        walk.check(main.mdiArea->activeSubWindow() == qd::ui::mdi_frame_of(window),
                   QStringLiteral("%1 is the active window").arg(name));
        walk.check_equal(menu_bar(main).join(" | "), own_bar(w.blanks).join(" | "),
                         QStringLiteral("%1's own menu bar stands in for the main menus").arg(name));
        walk.check_equal(menus_reached_by_keys(walk).join(", "), "",
                         QStringLiteral("no main menu opens by its key over %1").arg(name));
        walk.picture(QStringLiteral("the menu bar of %1").arg(name));

        walk.step(QStringLiteral("%1 closed").arg(name));
        walk.click(window, u(w.leave));
        walk.check(!walk.loaded(name), QStringLiteral("%1 closes").arg(name));
        if (*w.back_to) {
            qd::ui::Form* archive = walk.window(u(w.back_to));
            walk.check(archive, "the archive window shows again");
            walk.check_equal(menu_bar(main).join(" | "), own_bar(" ").join(" | "),
                             "the archive window's own menu bar stands in again");
            if (archive) walk.click(archive, "cmdesci");
        }
        walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
        walk.check_equal(menu_bar(main).join(" | "), main_menus.join(" | "), "the main menus are back as they were");
    }

    // Another child made active gives the main menus back; the window
    // made active again takes them away.
    walk.step("the grand prix view and the cup archive window side by side");
    walk.menu(u(kOwnMenuWindows[1].command[english ? 1 : 0]));
    qd::ui::Form* f1 = walk.window("Form_f1");
    WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
    walk.click(f1, "cmdvis_gp");
    qd::ui::Form* view = walk.window("Form_f1b");
    WALK_REQUIRE(walk, view, "the grand prix view opens");
    walk.check_equal(menu_bar(main).join(" | "), main_menus.join(" | "), "the main menus over the grand prix view");
    walk.menu(u(kOwnMenuWindows[0].command[english ? 1 : 0]));
    qd::ui::Form* cup = walk.window("Form_coppa");
    WALK_REQUIRE(walk, cup, "the cup archive window opens");
    walk.check_equal(menu_bar(main).join(" | "), own_bar(" ").join(" | "), "the cup archive window's own menu bar");
    walk.click_into(view, "the grand prix view");
    walk.check_equal(menu_bar(main).join(" | "), main_menus.join(" | "),
                     "the main menus come back as they were when another window becomes active");
    walk.click_into(cup, "the cup archive window");
    walk.check_equal(menu_bar(main).join(" | "), own_bar(" ").join(" | "), "the cup archive window takes them again");
    walk.click(cup, "cmdesci");
    walk.check_equal(menu_bar(main).join(" | "), main_menus.join(" | "), "the main menus as they were");
    WALK_FINISH(walk);
}

// The provisional row of a new cup match as the archive holds it: its
// teams and its tick (nullopt when there is no row of that date without teams).
std::optional<bool> provisional_tick(const fs::path& archive, const QString& date)
{
    qd::db::Database db = qd::db::Database::open(archive);
    qd::db::Recordset rs = db.open_table("archivio");
    for (; !rs.eof(); rs.move_next()) {
        const auto d = rs.field("data").value().to_date();
        if (d && QString::fromStdString(qd::rt::format_dmy(*d)) == date && rs.field("squadraA").is_null())
            return rs.field("analizza").value().to_bool();
    }
    return std::nullopt;
}

}  // namespace

class MenuBarWalks : public QObject {
    Q_OBJECT
private slots:
    void own_menu_bars_stand_in_for_the_main_menus() { own_menu_bars(false); }
    void own_menu_bars_stand_in_for_the_main_menus_in_english() { own_menu_bars(true); }
    void an_unsaved_new_cup_match_reaches_no_search();
    void an_archive_command_brings_its_open_creation_window_to_the_front();
    void a_second_save_press_builds_one_fresh_systems_manager_at_its_place();
};

// "Nuova Partita" stores a provisional row (today's date, no teams) until
// the save. With another window made active, the main menus lead to the
// analysis chooser: its cup panel lists no such row and never ticks it.
void MenuBarWalks::an_unsaved_new_cup_match_reaches_no_search()
{
    Walk walk("unsaved_cup_match");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("the grand prix view");
    walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    qd::ui::Form* f1 = walk.window("Form_f1");
    WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
    walk.click(f1, "cmdvis_gp");
    qd::ui::Form* view = walk.window("Form_f1b");
    WALK_REQUIRE(walk, view, "the grand prix view opens");

    walk.step("Nuova Partita, two teams typed, not saved");
    walk.menu("Archivi > Creazione e Gestione Competizioni");
    auto* cup = walk.window_as<qd::archives::ui::Form_coppa>("Form_coppa");
    WALK_REQUIRE(walk, cup, "the cup archive window opens");
    walk.click_item(cup->findChild<qd::ui::ListView*>("ListView1"), 1);
    const fs::path archive = fs::path(mod_var::archive_folder) / cup->model().loaded_archive_name;
    walk.click(cup, "Command1");  // Nuova Partita
    const QString today = walk.text(cup, "txtarchivio_1");
    walk.check(!today.isEmpty(), "the new match's date box holds today's date");
    walk.type(walk.control(cup, "txtarchivio_2"), "Squadra Nuova");
    walk.type(walk.control(cup, "txtarchivio_3"), "Altra Squadra", false);
    const std::optional<bool> stored = provisional_tick(archive, today);
    WALK_REQUIRE(walk, stored.has_value(), "the provisional row is stored, its teams not yet");
    walk.check(!*stored, "the provisional row is not ticked for the analysis (the field's default)");

    walk.step("another window made active: Gestione Scommesse > Calcio, the cup panel");
    walk.click_into(view, "the grand prix view");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Coppe & Competizioni Varie");
    QWidget* panel = walk.control(chooser, "Frame_comp");
    WALK_REQUIRE(walk, panel && panel->isVisible(), "the cup panel shows");
    auto* cups = panel->findChild<qd::ui::ListView*>("ListView1");
    auto* matches = panel->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    auto* chosen = panel->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
    WALK_REQUIRE(walk, cups && matches && chosen, "the cup panel's list and grids");
    int item = 0;
    for (int i = 1; i <= cups->count(); ++i)
        if (cups->ListItems(i)->SubItems(2).toStdString() == cup->model().loaded_archive_name) item = i;
    WALK_REQUIRE(walk, item > 0, "the cup panel lists the archive of the cup archive window");
    walk.click_item(cups, item);
    QStringList blank_rows;
    for (int r = matches->FixedRows(); r < matches->Rows(); ++r)
        if (matches->TextMatrix(r, 1) == today || matches->TextMatrix(r, 2).isEmpty() ||
            matches->TextMatrix(r, 3).isEmpty())
            blank_rows << QStringList{matches->TextMatrix(r, 0), matches->TextMatrix(r, 1), matches->TextMatrix(r, 2),
                                      matches->TextMatrix(r, 3), matches->TextMatrix(r, 4)}
                              .join(" ");
    walk.check_equal(blank_rows.join(" / "), "", "the cup panel lists no unsaved match");
    QStringList chosen_blank;
    for (int r = chosen->FixedRows(); r < chosen->Rows(); ++r)
        for (int c = 0; c < chosen->Cols(); ++c)
            if (chosen->TextMatrix(r, c) == today) chosen_blank << QString::number(r);
    walk.check_equal(chosen_blank.join(", "), "", "no unsaved match is chosen for the analysis");
    walk.check(provisional_tick(archive, today) == std::optional<bool>(false),
               "the provisional row stays unticked in the archive");
    walk.click(panel, "Conferma");
    walk.click(chooser, "Command5_0");  // Esci
    walk.check(!walk.loaded("Form_scelta_camp"), "the chooser closes");

    walk.step("back in the cup archive window: the match saved");
    walk.click_into(cup, "the cup archive window");
    walk.click(cup, "CmdSalva");
    walk.check(!provisional_tick(archive, today), "the saved match has its teams");
    walk.click(cup, "cmdesci");
    walk.click(view, "Command1");
    WALK_FINISH(walk);
}

// "Crea Nuova Competizione" / "Crea Nuovo Campionato" hide the archive
// window behind the creation window. The same Archivi command, reached with
// another window active, brings the creation window to the front and keeps
// the archive window hidden; Annulla then shows the archive window again.
void MenuBarWalks::an_archive_command_brings_its_open_creation_window_to_the_front()
{
    Walk walk("creation_window_in_front");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("the grand prix view beside");
    walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    qd::ui::Form* f1 = walk.window("Form_f1");
    WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
    walk.click(f1, "cmdvis_gp");
    qd::ui::Form* view = walk.window("Form_f1b");
    WALK_REQUIRE(walk, view, "the grand prix view opens");

    struct Case {
        const char* command;
        const char* archive;
        const char* creation;
        const char* left;  // after the archive window's Esci (the grand prix view goes with its archive window)
    };
    const Case cases[] = {{"Archivi > Creazione e Gestione Competizioni", "Form_coppa", "Form_coppa2", "Form_f1b"},
                          {"Archivi > Gestione Archivi Formula 1 e Motomondiale", "Form_f1", "Form_f1a", ""}};
    for (const Case& c : cases) {
        const QString archive_name = u(c.archive), creation_name = u(c.creation);
        walk.step(QStringLiteral("%1, its creation window").arg(u(c.command)));
        walk.menu(u(c.command));
        qd::ui::Form* archive = walk.window(archive_name);
        WALK_REQUIRE(walk, archive, "the archive window shows");
        walk.click(archive, "cmdnuovacomp");
        qd::ui::Form* creation = walk.window(creation_name);
        WALK_REQUIRE(walk, creation, "the creation window opens");
        walk.check(!walk.window(archive_name), "the archive window is hidden meanwhile");

        walk.step(QStringLiteral("the grand prix view made active, %1 again").arg(u(c.command)));
        walk.click_into(view, "the grand prix view");
        walk.menu(u(c.command));
        walk.check(!walk.window(archive_name), "the archive window stays hidden behind its creation window");
        walk.check(walk.window(creation_name) == creation, "the creation window stays open");
        walk.check(walk.main().mdiArea->activeSubWindow() == qd::ui::mdi_frame_of(creation),
                   "the creation window comes to the front");
        walk.check_equal(menu_bar(walk.main()).join(" | "), own_bar(" ").join(" | "),
                         "the creation window's own menu bar stands in");

        walk.step("Annulla");
        walk.click(creation, "Command1");
        walk.check(!walk.loaded(creation_name), "the creation window closes");
        archive = walk.window(archive_name);
        walk.check(archive, "the archive window shows again");
        if (archive) walk.click(archive, "cmdesci");
        walk.check_equal(walk.shown_windows().join(", "), u(c.left), "the windows left after Esci");
    }
    WALK_FINISH(walk);
}

// "Salva Scommessa" on the betting window opens the systems manager 250
// twips from the top and the left of the client area. Pressed again with the
// betting window active, it leaves one manager, built afresh; saving from it
// closes it and none is left behind.
void MenuBarWalks::a_second_save_press_builds_one_fresh_systems_manager_at_its_place()
{
    Walk walk("one_systems_manager");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("Gestione Scommesse > Calcio > CALCOLO");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Analisi per giornata");
    walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
    walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    int metz = -1;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 0) == "FC Metz") metz = r;
    walk.click_cell(grid, metz, 2);
    walk.type(walk.control(bet, "cmbquota"), "1,85");
    walk.click(walk.control(bet, "picquote"), "Conferma");
    walk.check_equal(walk.text(bet, "lbleventisel"), "1", "one event chosen, its odds typed");

    const auto managers = [] {
        int n = 0;
        for (qd::ui::Form* f : qd::ui::Forms())
            if (f->objectName() == "frmapri") ++n;
        return n;
    };
    for (int press = 1; press <= 2; ++press) {
        walk.step(QStringLiteral("Salva Scommessa, press %1").arg(press));
        if (press == 2) walk.click_into(bet, "the betting window");
        walk.click(bet, "Command9");  // Salva Scommessa
        qd::ui::Form* manager = walk.window("frmapri");
        WALK_REQUIRE(walk, manager, "the systems manager opens");
        walk.check_equal(QString::number(managers()), "1", "one systems manager is loaded");
        QMdiSubWindow* frame = qd::ui::mdi_frame_of(manager);
        WALK_REQUIRE(walk, frame, "the systems manager has its frame");
        walk.check_equal(QStringLiteral("%1, %2").arg(frame->x()).arg(frame->y()),
                         QStringLiteral("%1, %1").arg(qd::ui::twips_to_px(250)),
                         "the manager stands 250 twips from the left and the top of the client area");
        walk.check(walk.main().mdiArea->activeSubWindow() == frame, "the manager is the active window");
        walk.check_equal(menu_bar(walk.main()).join(" | "), own_bar("   ").join(" | "),
                         "the manager's own menu bar stands in");
    }

    walk.step("the system saved");
    qd::ui::Form* manager = walk.window("frmapri");
    walk.type(walk.control(manager, "txtsistema"), "doppio");
    walk.click(manager, "Command4");
    walk.settle(50);
    walk.check_equal(QString::number(managers()), "0", "no systems manager is left, shown or hidden");
    walk.check(walk.shown_windows() == QStringList{"frmquadrivo"}, "the betting window alone on screen",
               walk.shown_windows().join(", "));

    walk.step("File > Apri Scommessa lists it");
    walk.click(bet, "Esci");
    walk.menu("File > Apri Scommessa");
    manager = walk.window("frmapri");
    WALK_REQUIRE(walk, manager, "the systems manager opens");
    auto* list = manager->findChild<qd::ui::ListView*>("ListView1");
    QStringList names;
    for (int i = 1; list && i <= list->count(); ++i) names << list->ListItems(i)->Text();
    walk.check(names.contains("doppio"), "the system saved is listed", names.join(", "));
    walk.click(manager, "Command2");
    WALK_FINISH(walk);
}

QTEST_MAIN(MenuBarWalks)
#include "menu_bar_walk_test.moc"
