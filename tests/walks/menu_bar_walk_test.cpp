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
#include <QMenu>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QWindow>

#include <filesystem>
#include <fstream>

#include "archives/ui/Form_coppa.h"
#include "archives/ui/Form_f1.h"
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

// A betting window opened as the user opens it, with one event chosen:
// football (Fc Metz, match days 28 and 29, at 1,85) or Formula 1 (Vettel's
// first event at 2,50); null, the walk told why, where a step fails.
qd::ui::Form* open_betting_window_with_one_event(Walk& walk, bool football)
{
    qd::ui::Form* bet = nullptr;
    if (football) {
        walk.menu("Gestione Scommesse > Calcio");
        qd::ui::Form* chooser = walk.window("Form_scelta_camp");
        if (!walk.require(chooser, "the analysis chooser opens")) return nullptr;
        walk.click(chooser, "Analisi per giornata");
        walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
        walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");
        walk.click(chooser, "CALCOLO");
        bet = walk.window("frmquadrivo");
        if (!walk.require(bet, "the betting window opens")) return nullptr;
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        int metz = -1;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 0) == "Fc Metz") metz = r;
        walk.click_cell(grid, metz, 2);
        walk.type(walk.control(bet, "cmbquota"), "1,85");
        walk.click(walk.control(bet, "picquote"), "Conferma");
    } else {
        walk.menu("Gestione Scommesse > Formula 1 e Motomondiale");
        qd::ui::Form* picker = walk.window("Form_f1e");
        if (!walk.require(picker, "the grand prix picker opens")) return nullptr;
        walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
        walk.click(picker, "Conferma");
        bet = walk.window("Form_f1g");
        if (!walk.require(bet, "the Formula 1 betting window opens")) return nullptr;
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
        int row = -1;
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 3) == "Vettel") row = r;
        walk.click_cell(grid, row, 5);
        QWidget* panel = walk.control(bet, "picquote2");
        walk.type(walk.control(panel, "cmbevento2"), "1001");
        walk.type(walk.control(panel, "cmbquota2"), "2,50");
        walk.click(panel, "Conferma");
    }
    walk.check_equal(walk.text(bet, "lbleventisel"), "1", "one event chosen");
    return bet;
}

// Opens one of the windows with a menu bar of their own as the user does.
qd::ui::Form* open_own_menu_window(Walk& walk, const OwnMenuWindow& w, bool english)
{
    walk.menu(u(w.command[english ? 1 : 0]));
    if (*w.opened_from) {
        qd::ui::Form* from = walk.window(u(w.opened_from));
        if (!walk.check(from, QStringLiteral("%1 shows").arg(u(w.opened_from)))) return nullptr;
        walk.click(from, "cmdnuovacomp");
    }
    return walk.window(u(w.name));
}

// Closes it as the user does, and the archive window shown again after it.
void close_own_menu_window(Walk& walk, const OwnMenuWindow& w)
{
    if (qd::ui::Form* window = walk.window(u(w.name))) walk.click(window, u(w.leave));
    if (*w.back_to)
        if (qd::ui::Form* archive = walk.window(u(w.back_to))) walk.click(archive, "cmdesci");
}

// Every shown, enabled button of a window with an Alt letter of its own, the letter
// typed where the focus is: the buttons that only took the focus (not
// pressed). The press is seen as the button going down; its click is held
// back, so that every button is tried on the same screen.
QStringList buttons_not_pressed_by_their_letter(Walk& walk, QWidget* window)
{
    QStringList missed;
    // A letter two buttons of the window share moves between them by design.
    QMap<QKeySequence, int> uses;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible()) ++uses[QKeySequence::mnemonic(b->text())];
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        const QKeySequence letter = QKeySequence::mnemonic(b->text());
        if (letter.isEmpty() || uses.value(letter) > 1) continue;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !window->isAncestorOf(focus)) {
            window->setFocus(Qt::OtherFocusReason);
            focus = window;
        }
        const bool checked = b->isChecked();
        bool pressed = false;
        {
            // Signals held back: the button goes down, and up again,
            // without its click reaching the window.
            const QSignalBlocker held_back(b);
            QTest::keySequence(focus, letter);
            pressed = b->isDown();
            if (pressed && !QTest::qWaitFor([b] { return !b->isDown(); }, 5000)) pressed = false;
            b->setChecked(checked);
        }
        walk.settle();
        if (!pressed) missed << QStringLiteral("%1 (%2)").arg(b->text(), letter.toString(QKeySequence::NativeText));
    }
    return missed;
}

// The Alt letters two or more shown buttons of the window share, each with
// the buttons' captions.
QStringList shared_letters(QWidget* window)
{
    QMap<QString, QStringList> captions;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && !QKeySequence::mnemonic(b->text()).isEmpty())
            captions[QKeySequence::mnemonic(b->text()).toString(QKeySequence::PortableText)] << b->text();
    QStringList shared;
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (it.value().size() > 1) shared << QStringLiteral("%1: %2").arg(it.key(), it.value().join(" / "));
    return shared;
}

void alt_letters(bool english)
{
    Walk walk(english ? "alt_letters_english" : "alt_letters");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    if (english) {
        walk.step("File > Lingua > Inglese");
        walk.menu("File > Lingua > Inglese");
    }
    for (const OwnMenuWindow& w : kOwnMenuWindows) {
        const QString name = u(w.name);
        walk.step(QStringLiteral("%1: the Alt letter of each button").arg(name));
        qd::ui::Form* window = open_own_menu_window(walk, w, english);
        WALK_REQUIRE(walk, window, QStringLiteral("%1 opens").arg(name));
        walk.check_equal(buttons_not_pressed_by_their_letter(walk, window).join(", "), "",
                         QStringLiteral("every button of %1 is pressed by its Alt letter").arg(name));
        // The creation windows and the grand-prix picker: Conferma and
        // Annulla side by side, each with a letter of its own.
        if (name == "Form_coppa2" || name == "Form_f1a" || name == "Form_f1e")
            walk.check_equal(shared_letters(window).join(", "), "",
                             QStringLiteral("each button of %1 has an Alt letter of its own").arg(name));
        close_own_menu_window(walk, w);
        walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    }

    // The letter as the user uses it: Annulla of the creation window shows
    // the archive window again.
    if (english) {
        WALK_FINISH(walk);
        return;
    }
    walk.step("the cup creation window: Alt and the letter of Annulla");
    qd::ui::Form* creation = open_own_menu_window(walk, kOwnMenuWindows[4], english);
    WALK_REQUIRE(walk, creation, "the cup creation window opens");
    QAbstractButton* cancel = walk.button(creation, "Command1");
    WALK_REQUIRE(walk, cancel, "the creation window's Annulla");
    QSignalSpy clicked(cancel, &QAbstractButton::clicked);
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : creation,
                       QKeySequence::mnemonic(cancel->text()));
    walk.check(clicked.count() == 1 || clicked.wait(5000), "Annulla is pressed");
    walk.settle();
    walk.check(!walk.loaded("Form_coppa2"), "the creation window closes");
    qd::ui::Form* archive = walk.window("Form_coppa");
    walk.check(archive, "the cup archive window shows again");
    if (archive) walk.click(archive, "cmdesci");
    WALK_FINISH(walk);
}

// The titles of the main menu bar that show disabled and still claim an Alt
// letter.
QStringList disabled_titles_with_a_letter(MDIForm1& main)
{
    QStringList out;
    for (QAction* a : main.menuBar()->actions())
        if (a->isVisible() && !a->isEnabled() && !QKeySequence::mnemonic(a->text()).isEmpty()) out << a->text();
    return out;
}

// The windows that keep the main menus disabled (File, Archivi, Gestione
// Scommesse), reached as the user reaches them, by object names so that
// either language takes the same road: the league window, the analysis
// chooser, the handicap, the football betting window and its
// decomposition, or the Formula 1 betting window and its decomposition.
// Over each, the disabled titles claim no Alt letter, and every shown,
// enabled button with a letter of its own is pressed by it; the letter of
// the decomposition's link filter ("Filtro AND/LINK" Alt+F beside "File",
// "AND/LINK Filter" Alt+A beside "Archives") opens the link editor.
void alt_letters_over_disabled_main_menus(bool english, bool football)
{
    Walk walk(QStringLiteral("alt_letters_disabled_menus_%1_%2").arg(football ? "football" : "formula1",
                                                                      english ? "english" : "italiano"));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    if (english) std::ofstream(walk.folder() / "lang", std::ios::binary) << "\"inglese\"\r\n";
    walk.start();
    MDIForm1& main = walk.main();
    const auto over = [&](qd::ui::Form* window, const QString& name) {
        if (!walk.check(window, QStringLiteral("%1 shows").arg(name))) return;
        walk.check(!walk.main_menus_enabled(), QStringLiteral("the main menus are disabled over %1").arg(name));
        walk.check_equal(disabled_titles_with_a_letter(main).join(", "), "",
                         QStringLiteral("no disabled main menu claims an Alt letter over %1").arg(name));
        walk.check_equal(buttons_not_pressed_by_their_letter(walk, window).join(", "), "",
                         QStringLiteral("every button of %1 is pressed by its Alt letter").arg(name));
    };
    qd::ui::Form* bet = nullptr;
    if (football) {
        walk.step("the league window");
        walk.menu("Archivi > Gestione  Campionato e Classifica");
        qd::ui::Form* league = walk.window("frmcampionati");
        over(league, "the league window");
        if (league) walk.click(league, "Command4");
        walk.step("the handicap");
        walk.menu("File > Configurazione Handicap");
        qd::ui::Form* handicap = walk.window("Form_handicap");
        over(handicap, "the handicap");
        if (handicap) walk.click(handicap, "cmdannulla");
        walk.step("the analysis chooser");
        walk.menu("Gestione Scommesse > Calcio");
        qd::ui::Form* chooser = walk.window("Form_scelta_camp");
        over(chooser, "the analysis chooser");
        WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
        walk.step("the football betting window, three events");
        walk.click(chooser, "Option1_0");
        walk.click(chooser, "cmdconferma_camp");
        bet = walk.window("frmquadrivo");
        WALK_REQUIRE(walk, bet, "the betting window opens");
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        for (int i = 0; i < 3; ++i) {
            walk.click_cell(grid, grid->FixedRows() + i, 2);
            walk.type(walk.control(bet, "cmbquota"), "1,85");
            walk.click(walk.control(bet, "picquote"), "Command4");
        }
        over(bet, "the football betting window");
    } else {
        walk.step("the Formula 1 betting window, three events");
        walk.menu("Gestione Scommesse > Formula 1 e Motomondiale");
        qd::ui::Form* picker = walk.window("Form_f1e");
        WALK_REQUIRE(walk, picker, "the grand prix picker opens");
        walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
        walk.click(picker, "cmdconferma");
        bet = walk.window("Form_f1g");
        WALK_REQUIRE(walk, bet, "the Formula 1 betting window opens");
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
        const std::pair<const char*, const char*> picks[] = {{"Vettel", "1001"}, {"Hamilton", "1002"}, {"Alonso", "1003"}};
        for (const auto& [driver, code] : picks) {
            int row = -1;
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 3) == driver) row = r;
            walk.click_cell(grid, row, 5);
            QWidget* panel = walk.control(bet, "picquote2");
            walk.type(walk.control(panel, "cmbevento2"), code);
            walk.type(walk.control(panel, "cmbquota2"), "2,50");
            walk.click(panel, "Command1");
        }
        over(bet, "the Formula 1 betting window");
    }
    walk.step("the decomposition, its pairs ticked");
    walk.click(bet, "Cmdscomposizione");
    const QString name = football ? "form_scomp" : "form_f1L";
    qd::ui::Form* scomp = walk.window(name);
    WALK_REQUIRE(walk, scomp, "the decomposition opens");
    if (QAbstractButton* pairs = walk.button(scomp, "Check1_0"); pairs && !pairs->isChecked()) walk.click(scomp, "Check1_0");
    over(scomp, "the decomposition");

    walk.step("the link filter's Alt letter");
    QAbstractButton* filter = walk.button(scomp, "cmdfiltro");
    WALK_REQUIRE(walk, filter && filter->isVisible() && filter->isEnabled(), "the link filter can be pressed");
    const QKeySequence letter = QKeySequence::mnemonic(filter->text());
    walk.check_equal(letter.toString(QKeySequence::PortableText), english ? "Alt+A" : "Alt+F", "the link filter's letter");
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus && scomp->isAncestorOf(focus) ? focus : static_cast<QWidget*>(scomp), letter);
    // The button pressed by its letter goes down, then up: its click comes then.
    const char* editor = football ? "form_ANDLINK" : "Form_f1h";
    walk.check(QTest::qWaitFor([&] { return walk.window(editor) != nullptr; }, 10000), "the letter opens the link editor",
               walk.shown_windows().join(", "));
    walk.check(!QApplication::activePopupWidget() && QApplication::focusWidget() != main.menuBar(),
               "the menu bar takes no keys");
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
    void alt_letters_press_buttons_over_the_hidden_main_menus() { alt_letters(false); }
    void alt_letters_press_buttons_over_the_hidden_main_menus_in_english() { alt_letters(true); }
    void alt_letters_press_buttons_over_the_disabled_main_menus_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("football");
        QTest::newRow("football") << false << true;
        QTest::newRow("football_english") << true << true;
        QTest::newRow("formula1") << false << false;
        QTest::newRow("formula1_english") << true << false;
    }
    void alt_letters_press_buttons_over_the_disabled_main_menus()
    {
        QFETCH(bool, english);
        QFETCH(bool, football);
        alt_letters_over_disabled_main_menus(english, football);
    }
    void a_maximised_creation_window_leaves_its_archive_window_as_it_was();
    void ctrl_f6_goes_through_the_open_windows();
    void ctrl_f4_closes_the_active_window_after_its_question();
    void escape_closes_the_cup_archive_window_from_any_control();
    void escape_closes_the_f1_archive_window_in_either_language();
    void escape_closes_an_archive_window_after_its_editor_was_cancelled();
    void a_saved_formula1_row_keeps_the_archive_window_size();
    void a_saved_cup_row_stays_the_current_row_and_keeps_the_window_size();
    void keys_typed_right_after_salva_scommessa_go_into_the_name_box();
    void a_save_window_closes_with_its_betting_window();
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

// The cup creation window maximised, then left by its close box or by
// Annulla: the archive window shows again as the user left it, in its frame
// with its title bar (it has no maximise button: nothing would give it back
// its frame).
void MenuBarWalks::a_maximised_creation_window_leaves_its_archive_window_as_it_was()
{
    Walk walk("maximised_creation_window");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    struct Case {
        const OwnMenuWindow& creation;
        bool by_close_box;
    };
    const Case cases[] = {{kOwnMenuWindows[4], true}, {kOwnMenuWindows[4], false}};
    for (const Case& c : cases) {
        const QString name = u(c.creation.name), archive_name = u(c.creation.back_to);
        walk.step(QStringLiteral("%1 maximised, left by %2").arg(name, c.by_close_box ? "its close box" : "Annulla"));
        walk.menu(u(c.creation.command[0]));
        qd::ui::Form* archive = walk.window(archive_name);
        WALK_REQUIRE(walk, archive, "the archive window shows");
        QMdiSubWindow* archive_frame = qd::ui::mdi_frame_of(archive);
        const QRect left_at = archive_frame->geometry();
        walk.click(archive, "cmdnuovacomp");
        qd::ui::Form* creation = walk.window(name);
        WALK_REQUIRE(walk, creation, "the creation window opens");
        QMdiSubWindow* frame = qd::ui::mdi_frame_of(creation);
        WALK_REQUIRE(walk, frame && frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint),
                     "the creation window's frame has a maximise button");
        frame->showMaximized();  // its maximise button
        walk.settle();
        walk.check(frame->isMaximized(), "the creation window is maximised");
        if (c.by_close_box)
            walk.close_box(creation);
        else
            walk.click(creation, u(c.creation.leave));
        walk.check(!walk.loaded(name), "the creation window closes");
        archive = walk.window(archive_name);
        WALK_REQUIRE(walk, archive, "the archive window shows again");
        archive_frame = qd::ui::mdi_frame_of(archive);
        walk.check(!archive_frame->isMaximized() && !archive_frame->isMinimized(),
                   "the archive window shows in its frame, not maximised");
        walk.check_equal(QStringLiteral("%1, %2 %3 x %4")
                             .arg(archive_frame->x())
                             .arg(archive_frame->y())
                             .arg(archive_frame->width())
                             .arg(archive_frame->height()),
                         QStringLiteral("%1, %2 %3 x %4")
                             .arg(left_at.x())
                             .arg(left_at.y())
                             .arg(left_at.width())
                             .arg(left_at.height()),
                         "the archive window's frame where the user left it");
        walk.check_equal(menu_bar(walk.main()).join(" | "), own_bar(" ").join(" | "),
                         "the archive window's own menu bar stands in");
        walk.click(archive, "cmdesci");
        walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    }
    WALK_FINISH(walk);
}

// Ctrl+F6 goes to the next window, Ctrl+Shift+F6 to the one before (the
// desktop's keys for windows inside a main window, beside Ctrl+Tab): each
// round passes every window shown once and comes back to the first.
void MenuBarWalks::ctrl_f6_goes_through_the_open_windows()
{
    Walk walk("next_window_keys");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("the grand prix view, the cup archive window and the league window");
    walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    qd::ui::Form* f1 = walk.window("Form_f1");
    WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
    walk.click(f1, "cmdvis_gp");
    WALK_REQUIRE(walk, walk.window("Form_f1b"), "the grand prix view opens");
    walk.menu("Archivi > Creazione e Gestione Competizioni");
    WALK_REQUIRE(walk, walk.window("Form_coppa"), "the cup archive window opens");
    walk.click_into(walk.window("Form_f1b"), "the grand prix view");
    walk.menu("Archivi > Gestione  Campionato e Classifica");
    WALK_REQUIRE(walk, walk.window("frmcampionati"), "the league window opens");
    QMdiArea* area = walk.main().mdiArea;
    const auto active = [area] {
        QWidget* w = qd::ui::window_in_frame(area->activeSubWindow());
        return w ? w->objectName() : QStringLiteral("(none)");
    };

    struct Keys {
        const char* name;
        QKeySequence key;
        bool forward;
    };
    const Keys keys[] = {{"Ctrl+F6", QKeySequence(Qt::CTRL | Qt::Key_F6), true},
                         {"Ctrl+Shift+F6", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), false},
                         {"Ctrl+F6 again", QKeySequence(Qt::CTRL | Qt::Key_F6), true}};
    const QStringList shown = walk.shown_windows();
    walk.check_equal(QString::number(shown.size()), "3", "three windows shown");
    QStringList rounds[2];  // forward, backward: the windows each key reached
    for (const Keys& k : keys) {
        walk.step(QStringLiteral("%1, three times").arg(u(k.name)));
        const QString first = active();
        QStringList visited;
        for (int i = 0; i < shown.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keySequence(focus ? focus : static_cast<QWidget*>(area), k.key);
            walk.settle();
            visited << active();
        }
        QStringList sorted = visited;
        sorted.sort();
        QStringList expected = shown;
        expected.sort();
        walk.check_equal(sorted.join(", "), expected.join(", "),
                         QStringLiteral("%1 reaches every window once").arg(u(k.name)));
        walk.check_equal(visited.last(), first, QStringLiteral("%1 comes back to the first window").arg(u(k.name)));
        QStringList& round = rounds[k.forward ? 0 : 1];
        if (round.isEmpty()) {
            // The order from the window active before the round.
            round = visited;
        } else {
            walk.check_equal(visited.join(", "), round.join(", "),
                             QStringLiteral("%1 goes the same way each round").arg(u(k.name)));
        }
    }
    QStringList back = rounds[1];
    std::reverse(back.begin(), back.end());
    back.removeFirst();
    back << rounds[1].last();
    walk.check_equal(back.join(", "), rounds[0].join(", "), "the shifted keys go the other way");
    walk.click(walk.window("frmcampionati"), "Esci");
    WALK_FINISH(walk);
}

// Ctrl+F4 closes the active child window as its close box does: the cup
// archive window with a match in its editor asks first ("Annulla" keeps the
// window and what was typed, "No" lets the change go and the window with
// it); the windows beneath stay, and close one at a time at the next ones.
void MenuBarWalks::ctrl_f4_closes_the_active_window_after_its_question()
{
    Walk walk("ctrl_f4_closes");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("the cup archive window in front of the grand prix view");
    walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    qd::ui::Form* f1 = walk.window("Form_f1");
    WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
    walk.click(f1, "cmdvis_gp");
    qd::ui::Form* view = walk.window("Form_f1b");
    WALK_REQUIRE(walk, view, "the grand prix view opens");
    walk.menu("Archivi > Creazione e Gestione Competizioni");
    auto* cup = walk.window_as<qd::archives::ui::Form_coppa>("Form_coppa");
    WALK_REQUIRE(walk, cup, "the cup archive window opens");
    const auto ctrl_f4 = [&walk] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : static_cast<QWidget*>(&walk.main()), QKeySequence(Qt::CTRL | Qt::Key_F4));
        walk.settle();
    };

    walk.step("a match changed in the editor, Ctrl+F4, the user stays");
    walk.click_cell(cup->MSFlexGrid1, 1, 2, true);
    walk.check(cup->frame_modifica->isVisible(), "the match's editor opens");
    walk.type(walk.control(cup, "txtarchivio_2"), "Squadra Corretta", false);
    walk.expect_message("non è stata salvata", qd::ui::vbCancel);
    ctrl_f4();
    walk.check(walk.window("Form_coppa") == cup && cup->frame_modifica->isVisible(),
               "the cup archive window stays with its editor");
    walk.check_text(cup, "txtarchivio_2", "Squadra Corretta", "the typed team stays");

    walk.step("Ctrl+F4 again, the change let go");
    walk.expect_message("non è stata salvata", qd::ui::vbNo);
    ctrl_f4();
    walk.check(!walk.loaded("Form_coppa"), "Ctrl+F4 closes the cup archive window");
    walk.check(walk.window("Form_f1b") == view, "the grand prix view stays");

    walk.step("Ctrl+F4 on the window beneath, twice");
    ctrl_f4();
    walk.check(walk.shown_windows().size() == 1, "Ctrl+F4 closes one more window", walk.shown_windows().join(", "));
    ctrl_f4();
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    WALK_FINISH(walk);
}

// The Esc key answers "Esci" of the cup archive window whichever control has
// the focus, and first the "Annulla" of a match's editor open in it; a pop-up
// menu open over it takes the key for itself.
void MenuBarWalks::escape_closes_the_cup_archive_window_from_any_control()
{
    Walk walk("escape_cup_archive");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    const QStringList main_menus = menu_bar(walk.main());
    struct Case {
        const char* focus;  // the control given the focus (clicked), by object name
        bool menu;          // a right click on a match opens its menu first
        bool editor;        // a double click on a match opens its editor first ("Esci" is off meanwhile)
    };
    const Case cases[] = {{"cmdnuovacomp", false, false}, {"ListView1", false, false}, {"MSFlexGrid1", false, false},
                          {"Command1", false, false},     {"MSFlexGrid1", true, false}, {"txtarchivio_2", false, true}};
    for (const Case& c : cases) {
        walk.step(QStringLiteral("Esc with the focus on %1%2").arg(u(c.focus), c.menu ? ", its menu open" : ""));
        walk.menu("Archivi > Creazione e Gestione Competizioni");
        auto* cup = walk.window_as<qd::archives::ui::Form_coppa>("Form_coppa");
        WALK_REQUIRE(walk, cup, "the cup archive window opens");
        const QString team_before = cup->MSFlexGrid1->TextMatrix(1, 2);
        if (c.editor) {
            walk.click_cell(cup->MSFlexGrid1, 1, 2, true);
            walk.check(cup->frame_modifica->isVisible(), "the match's editor opens");
        }
        QWidget* control = walk.control(cup, u(c.focus));
        WALK_REQUIRE(walk, control, QStringLiteral("the control %1").arg(u(c.focus)));
        if (auto* grid = qobject_cast<qd::ui::FlexGrid*>(control)) {
            walk.click_cell(grid, 1, 2);
        } else if (auto* list = qobject_cast<qd::ui::ListView*>(control)) {
            walk.click_item(list, 1);
        } else if (c.editor) {
            walk.type(control, "Squadra Corretta", false);
        } else {
            control->setFocus(Qt::TabFocusReason);  // reached by Tab: a click would press it
            walk.settle();
        }
        QWidget* focused = QApplication::focusWidget();
        walk.check(focused && cup->isAncestorOf(focused), "the focus is in the cup archive window");
        const QString focus_name = focused ? focused->objectName() : QString();
        if (c.menu) {
            auto* grid = static_cast<qd::ui::FlexGrid*>(control);
            const QPoint at = grid->visualRect(grid->model()->index(0, 2)).center();
            QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, at);
            walk.settle();
            QWidget* popup = QApplication::activePopupWidget();
            WALK_REQUIRE(walk, qobject_cast<QMenu*>(popup), "the match's menu opens");
            QTest::keyClick(popup, Qt::Key_Escape);
            walk.settle();
            walk.check(!QApplication::activePopupWidget(), "Esc closes the menu");
            walk.check(walk.window("Form_coppa") == cup, "the cup archive window stays open under its menu");
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : cup, Qt::Key_Escape);
        } else {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : cup, Qt::Key_Escape);
        }
        walk.settle();
        if (c.editor) {
            // The editor goes first, as by its "Annulla": the window stays
            // and what was typed is not saved; Esc again closes the window.
            walk.check(walk.window("Form_coppa") == cup && !cup->frame_modifica->isVisible(),
                       "Esc leaves the editor as its Annulla does, and the window stays");
            walk.check_equal(cup->MSFlexGrid1->TextMatrix(1, 2), team_before, "the match keeps its team");
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : cup, Qt::Key_Escape);
            walk.settle();
        }
        walk.check(!walk.loaded("Form_coppa"),
                   QStringLiteral("Esc closes the window from %1 (the focus on %2)").arg(u(c.focus), focus_name));
        walk.check_equal(menu_bar(walk.main()).join(" | "), main_menus.join(" | "), "the main menus are back");
    }
    WALK_FINISH(walk);
}

// The Esc key answers "Esci" of the Formula 1 archive window in either
// language, also after the language was switched back and forth.
void MenuBarWalks::escape_closes_the_f1_archive_window_in_either_language()
{
    Walk walk("escape_f1_archive");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    struct Case {
        const char* language;      // the main menu command that switches to the language first ("" for none)
        const char* command;       // the main menu command that opens the window
        const char* exit_caption;  // "Esci" as the window shows it
    };
    const Case cases[] = {
        {"", "Archivi > Gestione Archivi Formula 1 e Motomondiale", "&Esci"},
        {"File > Lingua > Inglese", "Archives > Formula 1 and MotoGP Archives", "E&xit"},
        {"File > Language > Italian", "Archivi > Gestione Archivi Formula 1 e Motomondiale", "&Esci"},
    };
    for (const Case& c : cases) {
        walk.step(QStringLiteral("Esc on the Formula 1 archive window from %1").arg(u(c.command)));
        if (*c.language) walk.menu(u(c.language));
        walk.menu(u(c.command));
        auto* f1 = walk.window_as<qd::archives::ui::Form_f1>("Form_f1");
        WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
        walk.check_equal(f1->cmdesci->text(), u(c.exit_caption), "Esci in the window's language");
        QWidget* list = walk.control(f1, "ListView1");
        WALK_REQUIRE(walk, list, "the archive list");
        list->setFocus(Qt::TabFocusReason);
        walk.settle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f1, Qt::Key_Escape);
        walk.settle();
        walk.check(!walk.loaded("Form_f1"), "Esc closes the Formula 1 archive window");
        if (walk.loaded("Form_f1")) walk.click(f1, "cmdesci");
    }
    WALK_FINISH(walk);
}

// "Annulla" of the cup or Formula 1 archive editor hides the editor with the
// button pressed: the focus goes to a control the window shows, so the Esc
// key answers "Esci" again, in either language.
void MenuBarWalks::escape_closes_an_archive_window_after_its_editor_was_cancelled()
{
    Walk walk("escape_after_cancel");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    struct Case {
        const char* language;  // the main menu command that switches to the language first ("" for none)
        const char* command;   // the main menu command that opens the window
        const char* window;
    };
    const Case cases[] = {
        {"", "Archivi > Creazione e Gestione Competizioni", "Form_coppa"},
        {"", "Archivi > Gestione Archivi Formula 1 e Motomondiale", "Form_f1"},
        {"File > Lingua > Inglese", "Archives > Formula 1 and MotoGP Archives", "Form_f1"},
        {"", "Archives > Create and Manage Competitions", "Form_coppa"},
    };
    for (const Case& c : cases) {
        walk.step(QStringLiteral("Esc after Annulla of the editor: %1").arg(u(c.command)));
        if (*c.language) walk.menu(u(c.language));
        walk.menu(u(c.command));
        qd::ui::Form* w = walk.window(u(c.window));
        WALK_REQUIRE(walk, w, "the archive window opens");
        auto* grid = w->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        QWidget* editor = walk.control(w, "frame_modifica");
        WALK_REQUIRE(walk, grid && editor, "the archive grid and its editor");
        walk.click_cell(grid, 1, 2, true);
        WALK_REQUIRE(walk, editor->isVisible(), "a double click on a row opens its editor");
        walk.click(w, "cmdannulla");
        walk.check(!editor->isVisible(), "Annulla hides the editor");
        QWidget* focused = QApplication::focusWidget();
        walk.check(focused && focused->isVisible() && w->isAncestorOf(focused),
                   "the focus is on a control the window shows",
                   focused ? focused->objectName() + (focused->isVisible() ? "" : " (hidden)") : "none");
        QTest::keyClick(focused ? focused : w, Qt::Key_Escape);
        walk.settle();
        walk.check(!walk.loaded(u(c.window)), "Esc closes the archive window");
        if (walk.loaded(u(c.window))) walk.click(w, "cmdesci");
    }
    WALK_FINISH(walk);
}

// A row of the Formula 1 archive corrected and saved: the window keeps its
// place, and the window, its grid and the grid's columns their sizes, save
// after save.
void MenuBarWalks::a_saved_formula1_row_keeps_the_archive_window_size()
{
    Walk walk("f1_save_keeps_size");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    auto* f1 = walk.window_as<qd::archives::ui::Form_f1>("Form_f1");
    WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
    QMdiSubWindow* frame = qd::ui::mdi_frame_of(f1);
    WALK_REQUIRE(walk, frame && f1->MSFlexGrid1->Rows() > 2, "the framed window shows a championship's rows");
    const auto sizes = [&] {
        QStringList cols;
        for (int c = 0; c < f1->MSFlexGrid1->Cols(); ++c) cols << QString::number(f1->MSFlexGrid1->ColWidth(c));
        return QStringLiteral("frame %1x%2 at %3,%4, window %5x%6, grid %7, columns %8")
            .arg(frame->width()).arg(frame->height()).arg(frame->x()).arg(frame->y()).arg(f1->width()).arg(f1->height())
            .arg(f1->MSFlexGrid1->width()).arg(cols.join(" "));
    };
    const QString opened = sizes();
    for (int save = 1; save <= 2; ++save) {
        walk.step(QStringLiteral("save %1 of the first row").arg(save));
        walk.click_cell(f1->MSFlexGrid1, 1, 2, true);
        WALK_REQUIRE(walk, f1->frame_modifica->isVisible(), "the row's editor opens");
        walk.click(f1, "cmdsalva");
        walk.check(!f1->frame_modifica->isVisible(), "the save closes the editor");
        walk.check_equal(sizes(), opened, "the sizes after the save");
    }
    walk.click(f1, "cmdesci");
    WALK_FINISH(walk);
}

// A match of the cup archive corrected and saved with the editor's Salva:
// the saved match stays the grid's current row, in the column the editor was
// opened from, also where the new date moves it to another place in the
// archive's order; the window keeps its place, and the window, its grid and
// the columns their sizes.
void MenuBarWalks::a_saved_cup_row_stays_the_current_row_and_keeps_the_window_size()
{
    Walk walk("cup_save_keeps_row");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.menu("Archivi > Creazione e Gestione Competizioni");
    auto* cup = walk.window_as<qd::archives::ui::Form_coppa>("Form_coppa");
    WALK_REQUIRE(walk, cup, "the cup archive window opens");
    qd::ui::FlexGrid* grid = cup->MSFlexGrid1;
    QMdiSubWindow* frame = qd::ui::mdi_frame_of(cup);
    WALK_REQUIRE(walk, frame && grid->Rows() > 5, "the framed window shows a cup's matches");
    const auto sizes = [&] {
        QStringList cols;
        for (int c = 0; c < grid->Cols(); ++c) cols << QString::number(grid->ColWidth(c));
        return QStringLiteral("frame %1x%2 at %3,%4, window %5x%6, grid %7, columns %8")
            .arg(frame->width()).arg(frame->height()).arg(frame->x()).arg(frame->y()).arg(cup->width()).arg(cup->height())
            .arg(grid->width()).arg(cols.join(" "));
    };
    const auto match_of = [&](int row) { return grid->TextMatrix(row, 2) + " - " + grid->TextMatrix(row, 3); };
    const QString opened = sizes();
    struct Case {
        const char* what;
        bool last;         // the last match, else the third
        int column;        // the cell double-clicked
        const char* date;  // typed into the editor's date box; none: the match saved as it is
    };
    const Case cases[] = {{"the third match saved as it is", false, 2, nullptr},
                          {"the third match saved again", false, 5, nullptr},
                          {"the last match dated before all others", true, 3, "01/01/1990"}};
    for (const Case& c : cases) {
        walk.step(QStringLiteral("Salva: %1").arg(u(c.what)));
        const int row = c.last ? grid->Rows() - 1 : 3;
        const QString match = match_of(row);
        walk.click_cell(grid, row, c.column);
        walk.click_cell(grid, row, c.column, true);
        WALK_REQUIRE(walk, cup->frame_modifica->isVisible(), "the match's editor opens");
        if (c.date) walk.type(walk.control(cup, "txtarchivio_1"), c.date);
        walk.click(cup, "CmdSalva");
        walk.check(!cup->frame_modifica->isVisible(), "the save closes the editor");
        const int expected = c.date ? 1 : row;
        walk.check_equal(match_of(expected), match, "the saved match's place in the archive's order");
        walk.check(grid->Row() == expected && grid->Col() == c.column, "the saved match is the current cell",
                   QStringLiteral("row %1 column %2 (%3), saved: row %4 column %5")
                       .arg(grid->Row()).arg(grid->Col()).arg(match_of(grid->Row())).arg(expected).arg(c.column));
        walk.check_equal(sizes(), opened, "the sizes after the save");
    }
    walk.click(cup, "cmdesci");
    WALK_FINISH(walk);
}

// "Salva Scommessa" pressed and a name typed at once, the keys waiting in the
// queue behind the press while the program handles it (a quick hand, a busy
// machine): every key ends in the save window's name box, in order; none goes
// to the betting window and none is dropped.
void MenuBarWalks::keys_typed_right_after_salva_scommessa_go_into_the_name_box()
{
    Walk walk("save_window_first_keys");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.allow_messages("non è stata salvata", qd::ui::vbYes);
    walk.start();
    for (const bool football : {true, false}) {
        walk.step(QStringLiteral("%1: Salva Scommessa and \"itn5\" typed at once").arg(football ? "football" : "formula1"));
        qd::ui::Form* bet = open_betting_window_with_one_event(walk, football);
        WALK_REQUIRE(walk, bet, "a betting window with one event chosen");
        QAbstractButton* save = walk.button(bet, "Command9");
        WALK_REQUIRE(walk, save && save->isVisible() && save->isEnabled(), "Salva Scommessa is offered");
        // The keys go where the window system sends them: to the main
        // window, whose focus at the time each is handled takes it.
        QWindow* native = walk.main().windowHandle();
        WALK_REQUIRE(walk, native, "the main window has its native window");
        for (const QChar ch : QStringLiteral("itn5")) {
            const int key = ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A + (ch.toLatin1() - 'a');
            QCoreApplication::postEvent(native, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(ch)));
            QCoreApplication::postEvent(native, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch)));
        }
        QTest::mouseClick(save, Qt::LeftButton);
        walk.settle();
        qd::ui::Form* manager = walk.window("frmapri");
        WALK_REQUIRE(walk, manager, "the save window opens");
        walk.check_text(manager, "txtsistema", "itn5", "every key typed goes into the name box");
        walk.click(manager, "Command5");  // its Esci
        walk.click(bet, "cmdesci");
        walk.settle(50);
        walk.check(walk.shown_windows().isEmpty(), "no window is left on screen", walk.shown_windows().join(", "));
    }
    WALK_FINISH(walk);
}

// "Salva Scommessa" of a betting window opens the save window over it, its
// name box ready for typing. The save window closes with the betting window
// it saves, however that window goes (its Esci pressed right after, or its
// close box, each answered Sì); closed on its own, it leaves the betting
// window the active one, the keys going to it.
void MenuBarWalks::a_save_window_closes_with_its_betting_window()
{
    Walk walk("save_window_with_betting_window");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.allow_messages("non è stata salvata", qd::ui::vbYes);
    walk.start();
    struct Case {
        const char* kind;    // "football" or "formula1"
        const char* leave;   // "Esci" pressed right after the save window opens, or "close box"
        bool own_exit;       // first the save window opened, typed into and left by its own Esci
    };
    const Case cases[] = {{"football", "Esci", true},
                          {"football", "close box", false},
                          {"formula1", "Esci", true},
                          {"formula1", "close box", false}};
    for (const Case& c : cases) {
        const bool football = QByteArray(c.kind) == "football";
        walk.step(QStringLiteral("%1: Salva Scommessa, then %2").arg(u(c.kind), u(c.leave)));
        qd::ui::Form* bet = open_betting_window_with_one_event(walk, football);
        WALK_REQUIRE(walk, bet, "a betting window with one event chosen");
        QMdiSubWindow* bet_frame = qd::ui::mdi_frame_of(bet);

        if (c.own_exit) {
            walk.click(bet, "Command9");  // Salva Scommessa
            qd::ui::Form* manager = walk.window("frmapri");
            WALK_REQUIRE(walk, manager, "the save window opens");
            auto* name = walk.control(manager, "txtsistema");
            walk.check(QApplication::focusWidget() == name, "the name box has the focus",
                       QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none");
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : manager, "prova");
            walk.settle();
            walk.check_text(manager, "txtsistema", "prova", "what was typed goes into the name box");
            walk.click(manager, "Command5");  // its Esci
            walk.check(!walk.loaded("frmapri"), "the save window closes");
            walk.check(walk.main().mdiArea->activeSubWindow() == bet_frame, "the betting window is the active one again");
            QWidget* focused = QApplication::focusWidget();
            walk.check(focused && bet->isAncestorOf(focused), "keys reach the betting window",
                       focused ? focused->objectName() : "none");
        }

        walk.click(bet, "Command9");  // Salva Scommessa
        WALK_REQUIRE(walk, walk.window("frmapri"), "the save window opens");
        if (c.leave == std::string("Esci"))
            walk.click(bet, "cmdesci");
        else
            walk.close_box(bet);
        walk.settle(50);
        walk.check(!walk.loaded(football ? "frmquadrivo" : "Form_f1g"), "the betting window closes");
        walk.check(!walk.loaded("frmapri"), "the save window closes with it", walk.shown_windows().join(", "));
        walk.check(walk.shown_windows().isEmpty(), "no window is left on screen", walk.shown_windows().join(", "));
    }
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
        if (grid->TextMatrix(r, 0) == "Fc Metz") metz = r;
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
