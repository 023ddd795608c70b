// Windows that stay steady through refusals, failures and repeated commands:
// a search that fails says so in the user's language and the next one runs;
// a refused rename keeps the name, the files and the program; the betting
// window keeps its size however often the link editor is left; "Elimina
// Filtro" keeps the marks of the groups larger than the events; the blinking
// arrow of the simulated win check moves no button; the decomposition window
// fits the screen and its panels (odds, simulated win check, print options)
// open and close, and its stakes are stabilised and the stabilisation
// cancelled, with no control moving and their commands whole; a long
// team name typed in the league window moves no cell; a saved system asks
// nothing when it is left after commands that changed nothing; a panel shown
// in a window's place and left while its frame is maximised or minimised
// gives the window back at its own place and size; the league window stays
// where it stood through its standings.
#include <QtTest>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/shell/language_check.h"
#include "tests/walks/second_press.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Message boxes as the real ones behave: each runs an event loop of its own
// and takes the focus while it shows; the walk's services then answer it.
class ModalBoxes : public qd::ui::UiServices {
public:
    explicit ModalBoxes(qd::ui::UiServices& answers) : answers_(answers) {}
    int message_box(const QString& prompt, int buttons, const QString& title, QWidget* parent) override
    {
        QDialog box(parent ? parent->window() : nullptr);
        box.setModal(true);
        QTimer::singleShot(150, &box, &QDialog::accept);
        box.exec();
        return answers_.message_box(prompt, buttons, title, parent);
    }
    QString input_box(const QString& prompt, const QString& title, const QString& text, QWidget* parent) override
    {
        return answers_.input_box(prompt, title, text, parent);
    }
    bool open_url(const QUrl& url) override { return answers_.open_url(url); }
    bool start_program(const QString& path, const QStringList& args, const QString& folder) override
    {
        return answers_.start_program(path, args, folder);
    }
    QString choose_folder(const QString& caption, const QString& start, QWidget* parent) override
    {
        return answers_.choose_folder(caption, start, parent);
    }
    QString choose_open_file(const QString& caption, const QString& folder, const QString& filter, QWidget* parent) override
    {
        return answers_.choose_open_file(caption, folder, filter, parent);
    }
    QString choose_save_file(const QString& caption, const QString& folder, const QString& filter, QWidget* parent) override
    {
        return answers_.choose_save_file(caption, folder, filter, parent);
    }

private:
    qd::ui::UiServices& answers_;
};

// A message the user reads: no words of a library or the system, and all of
// it in the interface language.
void check_message_language(Walk& walk, const QString& prompt)
{
    static const QRegularExpression raw(
        "database is (open|locked)|no such (file|table|column)|permission denied|std::|sqlite|errno|is taken|"
        "cannot (delete|lock|create)\\b|could not (use|find)|file already in use|directory not empty|not a directory",
        QRegularExpression::CaseInsensitiveOption);
    walk.check(!raw.match(prompt).hasMatch(), "the message shows no system error", prompt);
    const bool english = mod_var::current_language == "inglese";
    const auto& table = qd::test::program_translations((walk.folder() / "lang.mdb").string());
    QStringList foreign;
    for (const QString& line : prompt.split('\n', Qt::SkipEmptyParts))
        if (const QString why = qd::test::other_language_text(table, line.trimmed(), english); !why.isEmpty()) foreign << why;
    walk.check(foreign.isEmpty(), QStringLiteral("the message is all in %1").arg(english ? "English" : "Italian"),
               QStringLiteral("\"%1\" (%2)").arg(prompt, foreign.join(", ")));
}

// The prompts of the message boxes shown since the last call.
QStringList messages_shown(Walk& walk)
{
    QStringList prompts;
    for (const auto& s : walk.take_seen())
        if (s.kind == "message_box") prompts << s.prompt;
    return prompts;
}

int grid_row_of(const qd::ui::FlexGrid* g, const QString& home)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == home) return r;
    return -1;
}

// A main menu command by its name, in either language.
bool command(Walk& walk, const char* name)
{
    QAction* found = nullptr;
    for (QAction* a : walk.main().menuBar()->findChildren<QAction*>())
        if (a->objectName() == name) found = a;
    if (!found)
        for (QAction* a : walk.main().findChildren<QAction*>())
            if (a->objectName() == name) found = a;
    if (!walk.check(found && found->isEnabled(), QStringLiteral("the menu command %1 is enabled").arg(name))) return false;
    found->trigger();
    walk.settle();
    return true;
}

// The rows of a walk run in either language.
void add_language_rows()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("italiano") << false;
    QTest::newRow("english") << true;
}

void start_in(Walk& walk, bool english)
{
    if (english) std::ofstream(walk.folder() / "lang", std::ios::binary) << "\"inglese\"\r\n";
    walk.start();
}

// The analysis of the last match days, with three events and their odds, and
// a second event on Freiburg's match (two integral bets to link).
qd::ui::Form* betting_with_events(Walk& walk, bool second_event)
{
    command(walk, "mnusccalcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.check(chooser, "the analysis chooser opens")) return nullptr;
    walk.click(chooser, "Option1_0");
    walk.click(chooser, "cmdconferma_camp");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    if (!walk.check(bet, "the betting window opens")) return nullptr;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    struct Pick {
        const char* home;
        int column;
        const char* odds;
    };
    std::vector<Pick> picks = {{"Olympique Lyon.", 2, "1,50"}, {"Sc Freiburg", 3, "3,30"}, {"Fortuna Düssel.", 2, "2,60"}};
    if (second_event) picks.push_back({"Sc Freiburg", 2, "2,10"});
    for (const Pick& p : picks) {
        const int row = grid_row_of(grid, u(p.home));
        if (!walk.check(row > 0, QStringLiteral("the grid shows %1").arg(u(p.home)))) return nullptr;
        walk.click_cell(grid, row, p.column);
        walk.type(walk.control(bet, "cmbquota"), p.odds);
        walk.click(walk.control(bet, "picquote"), "Command4");
    }
    return bet;
}

// An event of a driver chosen on the Formula 1 betting window (column 5
// Classificato, 7 Vincente GP) with its code and odds.
bool choose_f1_event(Walk& walk, qd::ui::Form* bet, const char* driver, int column, const char* code, const char* odds)
{
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
    int row = -1;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 3) == driver) row = r;
    if (!walk.check(row > 0, QStringLiteral("the grid shows %1").arg(driver))) return false;
    walk.click_cell(grid, row, column);
    QWidget* panel = walk.control(bet, "picquote2");
    walk.type(walk.control(panel, "cmbevento2"), code);
    walk.type(walk.control(panel, "cmbquota2"), odds);
    walk.click(panel, "Command1");
    return true;
}

// An event of a driver (column 5 Classificato, 7 Vincente GP) with its code
// and odds.
struct F1Pick {
    const char* driver;
    int column;
    const char* code;
    const char* odds;
};

// The first grand prix of the picker analysed, the drivers' events picked.
qd::ui::Form* formula1_betting_with(Walk& walk, const std::vector<F1Pick>& picks)
{
    command(walk, "mnuscformula1");
    qd::ui::Form* picker = walk.window("Form_f1e");
    if (!walk.check(picker, "the grand prix picker opens")) return nullptr;
    walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.click(picker, "cmdconferma");
    qd::ui::Form* bet = walk.window("Form_f1g");
    if (!walk.check(bet, "the Formula 1 betting window opens")) return nullptr;
    for (const F1Pick& p : picks)
        if (!choose_f1_event(walk, bet, p.driver, p.column, p.code, p.odds)) return nullptr;
    return bet;
}

// The first grand prix of the picker analysed, three drivers' events with
// their odds.
qd::ui::Form* formula1_betting_with_events(Walk& walk, bool second_event = false)
{
    std::vector<F1Pick> picks = {{"Vettel", 5, "1001", "2,50"}, {"Hamilton", 5, "1002", "1,20"}, {"Alonso", 5, "1003", "1,30"}};
    if (second_event) picks.push_back({"Vettel", 7, "1001", "1,80"});
    return formula1_betting_with(walk, picks);
}

// The analysis of the last match days with the home win of the grid's first
// `count` matches, each at its odds.
qd::ui::Form* betting_with_home_wins(Walk& walk, int count)
{
    command(walk, "mnusccalcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.check(chooser, "the analysis chooser opens")) return nullptr;
    walk.click(chooser, "Option1_0");
    walk.click(chooser, "cmdconferma_camp");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    if (!walk.check(bet, "the betting window opens")) return nullptr;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    const char* odds[] = {"1,50", "2,10", "1,85"};
    int chosen = 0;
    for (int r = grid->FixedRows(); r < grid->Rows() && chosen < count; ++r) {
        if (grid->TextMatrix(r, 0).isEmpty() || grid->TextMatrix(r, 1).isEmpty()) continue;
        walk.click_cell(grid, r, 2);
        walk.type(walk.control(bet, "cmbquota"), odds[chosen % 3]);
        walk.click(walk.control(bet, "picquote"), "Command4");
        ++chosen;
    }
    if (!walk.check(walk.text(bet, "lbleventisel") == QString::number(count),
                    QStringLiteral("%1 events chosen").arg(count), walk.text(bet, "lbleventisel")))
        return nullptr;
    return bet;
}

QWidget* frame_of(QWidget* w)
{
    QWidget* f = qd::ui::mdi_frame_of(w);
    return f ? f : w->window();
}

QString rect_text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where each shown control of a window lies on the screen (in the main
// window), by object name: a window scrolled in its frame moves them all.
// `skip` leaves out the controls (with what lies in them) that change by
// themselves, such as a blinking hint.
using Places = std::map<QString, QRect>;
Places screen_places(QWidget* window, const std::function<bool(const QWidget*)>& skip = {})
{
    Places at;
    QWidget* top = window->window();
    at[QStringLiteral("(frame)")] = QRect(frame_of(window)->mapTo(top, QPoint(0, 0)), frame_of(window)->size());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        bool skipped = false;
        for (const QWidget* p = w; p && p != window && !skipped; p = p->parentWidget()) skipped = skip && skip(p);
        if (!skipped) at[w->objectName()] = QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    }
    return at;
}

// The controls shown both times that moved or changed size in between.
QStringList moved_between(const Places& before, const Places& after)
{
    QStringList moved;
    for (const auto& [name, r] : before)
        if (const auto found = after.find(name); found != after.end() && found->second != r)
            moved << QStringLiteral("%1 %2 -> %3").arg(name, rect_text(r), rect_text(found->second));
    return moved;
}

// A control the user sees whole: no part of it is cut off by its window, a
// scroll area, the window's frame or the client area.
bool seen_whole(const QWidget* w)
{
    return w && w->isVisible() && w->visibleRegion().boundingRect() == w->rect();
}

void check_seen_whole(Walk& walk, QWidget* window, const QStringList& names, const QString& what)
{
    for (const QString& name : names) {
        QWidget* c = walk.control(window, name);
        walk.check(seen_whole(c), QStringLiteral("%1: %2 shows whole").arg(what, name),
                   c ? QStringLiteral("%1 of %2 shows").arg(rect_text(c->visibleRegion().boundingRect()), rect_text(c->rect()))
                     : QStringLiteral("no such control"));
    }
}

void check_still(Walk& walk, const Places& before, const Places& after, const QString& what)
{
    const QStringList moved = moved_between(before, after);
    walk.check(moved.isEmpty(), what, QStringLiteral("%1 moved: %2").arg(moved.size()).arg(moved.mid(0, 12).join("; ")));
}

// "Stabilizza Resa", then "Annulla Stabilizzazione" on a decomposition window
// whose ticked groups can all yield: no control moves either time (`skip`:
// the controls that change by themselves), the buttons and the unit-stake
// caption `caption` show whole.
void stabilise_and_cancel(Walk& walk, QWidget* scomp, const QString& caption,
                          const std::function<bool(const QWidget*)>& skip)
{
    const Places before = screen_places(scomp, skip);
    walk.step("Stabilizza Resa");
    walk.click(scomp, "Command13");
    walk.check(walk.control(scomp, "Command18")->isVisible(), "the stakes are stabilised");
    check_still(walk, before, screen_places(scomp, skip), "stabilising the stakes moves no control");
    QString why;
    walk.check(walk.shows_whole(scomp, &why), "the window still fits the client area", why);
    check_seen_whole(walk, scomp, {"Command18", caption}, "the stabilised stakes");
    walk.step("Annulla Stabilizzazione");
    walk.click(scomp, "Command18");
    walk.check(walk.control(scomp, "Command13")->isVisible(), "the stabilisation is cancelled");
    check_still(walk, before, screen_places(scomp, skip), "cancelling the stabilisation moves no control");
    check_seen_whole(walk, scomp, {"Command13", caption, "cmbScomm", "cmbstabilizza"}, "the stakes as they were");
}

// A match day played in the French league (28 of the demo season): the
// home win of Metz - Nîmes (2-1) chosen at 1,85, a bet that the win check
// finds won.
qd::ui::Form* betting_with_a_won_bet(Walk& walk)
{
    command(walk, "mnusccalcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.check(chooser, "the analysis chooser opens")) return nullptr;
    walk.click(chooser, "Analisi per giornata");
    walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
    walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");
    walk.click(chooser, "cmdconferma_camp");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    if (!walk.check(bet, "the betting window opens")) return nullptr;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    const int row = grid_row_of(grid, "Fc Metz");
    if (!walk.check(row > 0, "the grid shows Fc Metz")) return nullptr;
    walk.click_cell(grid, row, 2);
    walk.type(walk.control(bet, "cmbquota"), "1,85");
    walk.click(walk.control(bet, "picquote"), "Command4");
    return bet;
}

// Australia, the demo season's grand prix with its results, analysed:
// Vettel's win chosen at 2,50 and Hamilton's classification at 1,20, a bet
// that the win check finds won.
qd::ui::Form* formula1_betting_with_a_won_bet(Walk& walk)
{
    command(walk, "mnuscformula1");
    qd::ui::Form* picker = walk.window("Form_f1e");
    if (!walk.check(picker, "the grand prix picker opens")) return nullptr;
    walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    auto* races = picker->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    if (!walk.check(races && races->Rows() > 2 && races->TextMatrix(2, 2) == "Australia", "the picker lists Australia"))
        return nullptr;
    walk.click_cell(races, 2, 2);
    walk.click(picker, "Check2");
    walk.click(picker, "cmdconferma");
    qd::ui::Form* bet = walk.window("Form_f1g");
    if (!walk.check(bet, "the Formula 1 betting window opens")) return nullptr;
    if (!choose_f1_event(walk, bet, "Vettel", 7, "1001", "2,50") ||
        !choose_f1_event(walk, bet, "Hamilton", 5, "1002", "1,20"))
        return nullptr;
    return bet;
}

// The decomposition of the betting window's events, its pairs ticked.
qd::ui::Form* decomposition_of(Walk& walk, qd::ui::Form* bet, const char* name)
{
    if (!bet) return nullptr;
    walk.click(bet, "Cmdscomposizione");
    qd::ui::Form* scomp = walk.window(name);
    if (!walk.check(scomp, QStringLiteral("%1 opens").arg(name))) return nullptr;
    if (QAbstractButton* pairs = walk.button(scomp, "Check1_0"); pairs && !pairs->isChecked()) walk.click(scomp, "Check1_0");
    return scomp;
}

// The simulated win check opened on a decomposition, every event ticked won;
// its "Controllo" then shows the winnings panel (and again once the panel
// is left: the simulation stays open, its ticks stand).
qd::ui::Form* simulating_every_event_won(Walk& walk, qd::ui::Form* scomp)
{
    if (!scomp || !walk.click(scomp, "Command3")) return nullptr;
    for (QCheckBox* box : scomp->findChildren<QCheckBox*>())
        if (box->objectName().startsWith("Checksimul_") && box->isVisible() && !box->isChecked())
            walk.click_on(box, box->objectName());
    return scomp;
}

// A panel shown in a window's place: the window reached on a program started
// afresh, the command that opens the panel, and its own buttons that give
// the window back. `closes`: every other way out of the window (its close
// box, Ctrl+F4, Ctrl+W, Close in its frame's menu) leaves the panel as its
// exit does, and the window stays.
struct PanelInPlace {
    const char* window;
    const char* panel;
    std::function<qd::ui::Form*(Walk&)> reach;
    std::function<bool(Walk&, qd::ui::Form*)> open;
    QStringList exits;
    bool closes = true;
};

std::function<bool(Walk&, qd::ui::Form*)> pressing(const char* button)
{
    return [=](Walk& walk, qd::ui::Form* w) { return walk.click(w, button); };
}

const std::map<QString, PanelInPlace>& panels_in_place()
{
    static const std::map<QString, PanelInPlace> table = {
        {"betting_viewer", {"frmquadrivo", "pic_video", [](Walk& w) { return betting_with_events(w, false); },
                            pressing("cmdvideo"), {"Command15"}}},
        {"betting_probability_print", {"frmquadrivo", "pic_st_pr", [](Walk& w) { return betting_with_events(w, false); },
                                       pressing("Command10"), {"cmdannulla_st_pr"}}},
        {"betting_winnings", {"frmquadrivo", "pic_vincite", betting_with_a_won_bet, pressing("Command14"), {"Command16"}}},
        {"betting_missing_results", {"frmquadrivo", "pic_aggiornate", [](Walk& w) { return betting_with_events(w, false); },
                                     pressing("Command14"), {"Command17"}}},
        {"formula1_viewer", {"Form_f1g", "pic_video", [](Walk& w) { return formula1_betting_with_events(w); },
                             pressing("cmdvideo"), {"Command15"}}},
        {"formula1_probability_print", {"Form_f1g", "pic_st_pr", [](Walk& w) { return formula1_betting_with_events(w); },
                                        pressing("Command10"), {"cmdannulla_st_pr"}}},
        {"formula1_winnings", {"Form_f1g", "pic_vincite", formula1_betting_with_a_won_bet, pressing("Command14"),
                               {"Command16"}}},
        {"decomposition_viewer", {"form_scomp", "pctvisualizzazione",
                                  [](Walk& w) { return decomposition_of(w, betting_with_events(w, false), "form_scomp"); },
                                  pressing("cmdsviluppo_0"), {"cmdescivis"}}},
        {"decomposition_winnings", {"form_scomp", "pic_vincite",
                                    [](Walk& w) {
                                        return simulating_every_event_won(
                                            w, decomposition_of(w, betting_with_events(w, false), "form_scomp"));
                                    },
                                    pressing("lblctrlsimul_1"), {"Command16"}}},
        {"formula1_decomposition_viewer", {"form_f1L", "pctvisualizzazione",
                                           [](Walk& w) { return decomposition_of(w, formula1_betting_with_events(w), "form_f1L"); },
                                           pressing("cmdsviluppo_0"), {"cmdescivis"}}},
        {"decomposition_print", {"form_scomp", "pic_stampa",
                                 [](Walk& w) { return decomposition_of(w, betting_with_events(w, false), "form_scomp"); },
                                 pressing("Command1"), {"cmdannullastampa"}}},
        {"formula1_decomposition_print", {"form_f1L", "pic_stampa",
                                          [](Walk& w) { return decomposition_of(w, formula1_betting_with_events(w), "form_f1L"); },
                                          pressing("Command1"), {"cmdannullastampa"}}},
        {"formula1_decomposition_winnings", {"form_f1L", "pic_vincite",
                                             [](Walk& w) {
                                                 return simulating_every_event_won(
                                                     w, decomposition_of(w, formula1_betting_with_events(w), "form_f1L"));
                                             },
                                             pressing("lblctrlsimul_1"), {"Command16"}}},
        // The cup panel in the league panel's place: its Esci (and so every
        // other way out) leaves the whole chooser; Annulla and Conferma give
        // the league panel back.
        {"chooser_cup_panel", {"Form_scelta_camp", "Frame_comp",
                               [](Walk& w) { command(w, "mnusccalcio"); return w.window("Form_scelta_camp"); },
                               pressing("Command7"), {"cmdannulla", "cmdconferma"}, false}},
    };
    return table;
}

// The ways out of a frame other than the panel's own buttons.
const QStringList kFrameWaysOut = {"close box", "Ctrl+F4", "Ctrl+W", "frame menu Close"};

void leave_by(Walk& walk, QWidget* window, QWidget* panel, const QString& way)
{
    // A minimised frame shows its title bar alone, with its close box.
    if (way == "close box" && !window->isVisible()) qd::ui::mdi_frame_of(window)->close();
    else if (way == "close box") walk.close_box(window);
    else if (way == "Ctrl+F4") walk.keys(window, QKeySequence(Qt::CTRL | Qt::Key_F4));
    else if (way == "Ctrl+W") walk.keys(window, QKeySequence(Qt::CTRL | Qt::Key_W));
    else if (way == "frame menu Close") walk.frame_menu(window, "Close");
    else walk.click(panel, way);
    walk.settle(50);
}

}  // namespace

class SteadyWindows : public QObject {
    Q_OBJECT
private slots:
    void a_failed_search_says_so_in_the_users_language_and_the_next_one_runs_data();
    void a_failed_search_says_so_in_the_users_language_and_the_next_one_runs();
    void a_refused_rename_keeps_the_name_and_the_program_data();
    void a_refused_rename_keeps_the_name_and_the_program();
    void leaving_the_link_editor_keeps_the_betting_window_size_data();
    void leaving_the_link_editor_keeps_the_betting_window_size();
    void a_double_click_on_the_link_filter_opens_one_editor_data();
    void a_double_click_on_the_link_filter_opens_one_editor();
    void removing_the_filter_keeps_the_marks_of_groups_larger_than_the_events_data();
    void removing_the_filter_keeps_the_marks_of_groups_larger_than_the_events();
    void the_blinking_arrow_moves_no_button_data();
    void the_blinking_arrow_moves_no_button();
    void the_sort_hint_hides_and_no_control_moves_data();
    void the_sort_hint_hides_and_no_control_moves();
    void the_decomposition_window_keeps_still_through_its_panels_data();
    void the_decomposition_window_keeps_still_through_its_panels();
    void the_formula1_decomposition_keeps_still_through_a_stabilisation_data();
    void the_formula1_decomposition_keeps_still_through_a_stabilisation();
    void typing_a_long_team_name_moves_no_cell_data();
    void typing_a_long_team_name_moves_no_cell();
    void a_saved_system_left_unchanged_asks_nothing_data();
    void a_saved_system_left_unchanged_asks_nothing();
    void a_panel_gives_its_window_back_at_its_own_size_data();
    void a_panel_gives_its_window_back_at_its_own_size();
    void a_panel_takes_the_keys_when_it_opens_data();
    void a_panel_takes_the_keys_when_it_opens();
    void the_league_window_keeps_its_place_through_its_standings_data();
    void the_league_window_keeps_its_place_through_its_standings();
};

void SteadyWindows::a_failed_search_says_so_in_the_users_language_and_the_next_one_runs_data()
{ add_language_rows(); }

// The search's work file cannot be made (a folder stands in its place): the
// football and the Formula 1 searches say so, and once the place is free
// the same command runs the search.
void SteadyWindows::a_failed_search_says_so_in_the_users_language_and_the_next_one_runs()
{
    QFETCH(bool, english);
    Walk walk(english ? "failed_search_en" : "failed_search");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    const fs::path blocker = fs::path(mod_var::archive_folder) / "tmp.mdb";
    const QString failed = english ? "The search failed" : u("La ricerca non è riuscita");
    const QString not_analysed = english ? "The analysis table" : u("La tabella dell'analisi");

    walk.step("Calcio > CALCOLO with the work file blocked");
    command(walk, "mnusccalcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Option1_0");
    fs::remove_all(blocker);
    fs::create_directories(blocker / "in_use");
    walk.expect_message(failed, qd::ui::vbOK);
    walk.click(chooser, "cmdconferma_camp");
    for (const QString& m : messages_shown(walk)) check_message_language(walk, m);
    walk.check(walk.window("Form_scelta_camp"), "the chooser stays for the next search", walk.shown_windows().join(", "));
    walk.check(!walk.window("frmquadrivo"), "no betting window shows an empty grid");

    walk.step("CALCOLO again with the work file free");
    fs::remove_all(blocker);
    walk.click(chooser, "cmdconferma_camp");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    if (walk.check(bet, "the search runs and the betting window opens")) {
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        walk.check(grid->Rows() > grid->FixedRows(), "the betting window lists the matches");
    }
    walk.click(bet, "cmdesci");

    walk.step("Formula 1 > Conferma with the work file blocked");
    command(walk, "mnuscformula1");
    qd::ui::Form* picker = walk.window("Form_f1e");
    WALK_REQUIRE(walk, picker, "the grand prix picker opens");
    walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    fs::remove_all(blocker);
    fs::create_directories(blocker / "in_use");
    walk.expect_message(not_analysed, qd::ui::vbOK);
    walk.click(picker, "cmdconferma");
    for (const QString& m : messages_shown(walk)) check_message_language(walk, m);
    walk.check(walk.window("Form_f1e"), "the picker stays for the next analysis", walk.shown_windows().join(", "));

    walk.step("Conferma again with the work file free");
    fs::remove_all(blocker);
    walk.click(picker, "cmdconferma");
    qd::ui::Form* f1 = walk.window("Form_f1g");
    if (walk.check(f1, "the analysis runs and the Formula 1 betting window opens")) {
        auto* grid = f1->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
        walk.check(grid->Rows() > 1, "the betting window lists the drivers");
    }
    WALK_FINISH(walk);
}

void SteadyWindows::a_refused_rename_keeps_the_name_and_the_program_data()
{ add_language_rows(); }

// File > Apri Scommessa, a right click on a system, "Rinomina", a name typed
// in the list's editor and Enter pressed: a name another system holds and a
// name with a blank are refused, each with a message box that runs its own
// event loop as a real one does, and the program goes on.
void SteadyWindows::a_refused_rename_keeps_the_name_and_the_program()
{
    QFETCH(bool, english);
    Walk walk(english ? "refused_rename_en" : "refused_rename");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    const fs::path systems = mod_var::systems_folder;
    fs::create_directories(systems);
    std::ofstream(systems / "provascp.dat", std::ios::binary) << "s";
    std::ofstream(systems / "prova1nus.dat", std::ios::binary) << "n";
    const auto files = [&] {
        QStringList names;
        for (const auto& e : fs::directory_iterator(systems)) names << QString::fromStdString(e.path().filename().string());
        names.sort();
        return names.join(", ");
    };
    const QString before = files();
    ModalBoxes modal(qd::ui::services());
    qd::ui::ScopedServices real_boxes(std::shared_ptr<qd::ui::UiServices>(&modal, [](qd::ui::UiServices*) {}));

    walk.step("File > Apri Scommessa");
    command(walk, "mnuapri");
    qd::ui::Form* manager = walk.window("frmapri");
    WALK_REQUIRE(walk, manager, "the systems manager opens");
    auto* list = manager->findChild<qd::ui::ListView*>("ListView1");
    WALK_REQUIRE(walk, list, "the manager lists the systems");

    struct Refusal {
        const char* typed;
        const char* italian;
        const char* english;
    };
    const Refusal refusals[] = {
        {"prova1", "esiste già una scommessa con questo nome", "a bet with this name already exists"},
        {"a b", "Non sono ammessi spazi", "Spaces are not allowed"},
    };
    for (const Refusal& r : refusals) {
        walk.step(QStringLiteral("Rinomina \"prova\" as \"%1\"").arg(r.typed));
        qd::ui::ListItem* item = nullptr;
        for (int i = 1; i <= list->count(); ++i)
            if (list->ListItems(i)->Tag().startsWith("prova#")) item = list->ListItems(i);
        WALK_REQUIRE(walk, item, "the list shows the system \"prova\"");
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
        walk.settle();
        QMenu* menu = nullptr;
        for (QMenu* m : manager->findChildren<QMenu*>())
            if (m->isVisible()) menu = m;
        WALK_REQUIRE(walk, menu, "the right click opens the system's menu");
        QAction* rename = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == "mnuRinomina") rename = a;
        WALK_REQUIRE(walk, rename && rename->isEnabled(), "the menu offers \"Rinomina\"");
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(rename).center());
        walk.settle();
        auto* editor = qobject_cast<QLineEdit*>(list->itemWidget(item, 0));
        WALK_REQUIRE(walk, editor && editor->isVisible(), "the system's name opens for editing");
        walk.expect_message(english ? u(r.english) : u(r.italian), qd::ui::vbOK);
        walk.type(editor, u(r.typed), false);
        QTest::keyClick(editor, Qt::Key_Return);
        // A refusal has ended the program a moment after its box closed.
        walk.settle(1500);
        for (const QString& m : messages_shown(walk)) check_message_language(walk, m);
        WALK_REQUIRE(walk, walk.main().isVisible() && walk.window("frmapri"), "the program and the manager go on");
        walk.check_equal(item->Text(), "prova", "the list shows the system's name again");
        walk.check(!list->itemWidget(item, 0), "the editor is closed");
        walk.check_equal(files(), before, "the files are as they were");
    }

    walk.step("Rinomina \"prova\" as \"prova2\"");
    for (int i = 1; i <= list->count(); ++i)
        if (list->ListItems(i)->Tag().startsWith("prova#")) {
            const QPoint at = list->visualItemRect(list->ListItems(i)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
            walk.settle();
            for (QMenu* m : manager->findChildren<QMenu*>())
                if (m->isVisible())
                    for (QAction* a : m->actions())
                        if (a->objectName() == "mnuRinomina")
                            QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, m->actionGeometry(a).center());
            walk.settle();
            if (auto* editor = qobject_cast<QLineEdit*>(list->itemWidget(list->ListItems(i), 0))) {
                walk.type(editor, "prova2", false);
                QTest::keyClick(editor, Qt::Key_Return);
                walk.settle();
            }
            break;
        }
    walk.check(fs::exists(systems / "prova2scp.dat") && !fs::exists(systems / "provascp.dat"),
               "a free name renames the system's file", files());
    WALK_FINISH(walk);
}

void SteadyWindows::leaving_the_link_editor_keeps_the_betting_window_size_data()
{
    QTest::addColumn<bool>("formula1");
    QTest::newRow("football") << false;
    QTest::newRow("formula1") << true;
}

// With a link defined, the link editor opened and left with "Esci" (its
// question answered "Sì") shows the betting window again at the size it had,
// however often.
void SteadyWindows::leaving_the_link_editor_keeps_the_betting_window_size()
{
    QFETCH(bool, formula1);
    Walk walk(formula1 ? "link_editor_size_f1" : "link_editor_size");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    const QString betting = formula1 ? "Form_f1g" : "frmquadrivo";
    const QString editor = formula1 ? "Form_f1h" : "form_ANDLINK2";

    walk.step("events chosen, Integrali");
    qd::ui::Form* bet = formula1 ? formula1_betting_with_events(walk, true) : betting_with_events(walk, true);
    WALK_REQUIRE(walk, bet, "the betting window holds the events");
    walk.click(bet, "Integrali");

    walk.step("Filtro And/Link: a link of two events");
    walk.click(bet, "Filtro And/Link");
    qd::ui::Form* links = walk.window(editor);
    WALK_REQUIRE(walk, links, "the link editor opens");
    for (const char* row : {"cmbtipo_0", "cmbtipo_1"}) {
        auto* type = qobject_cast<QComboBox*>(walk.control(links, row));
        WALK_REQUIRE(walk, type && type->count() > 1, "the link editor offers the events' types");
        walk.choose(type, type->itemText(1));
    }
    walk.click_on(walk.control(links, "lblammessi_1"), "one of the two admitted");
    walk.click(links, "Conferma");
    walk.click(links, "Applica Filtro");
    bet = walk.window(betting);
    WALK_REQUIRE(walk, bet, "the betting window is back with the filter");
    const QSize size = frame_of(bet)->size();

    // The statistics grid's scroll bar comes and goes on the way: each
    // leaving once took one event column more.
    for (int round = 1; round <= 10; ++round) {
        walk.step(QStringLiteral("Filtro And/Link, Esci, Sì (%1)").arg(round));
        walk.click(bet, "Filtro And/Link");
        links = walk.window(editor);
        WALK_REQUIRE(walk, links, "the link editor opens");
        walk.allow_messages(u("Uscire senza applicare il filtro?"), qd::ui::vbYes);
        walk.click(links, "Esci");
        walk.forget_allowed_messages();
        bet = walk.window(betting);
        WALK_REQUIRE(walk, bet, "the betting window is back");
        const QSize now = frame_of(bet)->size();
        walk.check(now == size, "the betting window keeps its size",
                   QStringLiteral("%1 x %2, first %3 x %4").arg(now.width()).arg(now.height()).arg(size.width()).arg(size.height()));
    }
    WALK_FINISH(walk);
}

void SteadyWindows::a_double_click_on_the_link_filter_opens_one_editor_data()
{
    QTest::addColumn<bool>("formula1");
    QTest::newRow("football") << false;
    QTest::newRow("formula1") << true;
}

// "Filtro And/Link" double-clicked as a hand does, the second press queued
// while the first one's command still runs: one link editor opens, and once
// it is left nothing of a second one stays behind.
void SteadyWindows::a_double_click_on_the_link_filter_opens_one_editor()
{
    QFETCH(bool, formula1);
    Walk walk(formula1 ? "link_editor_double_f1" : "link_editor_double");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    const QString betting = formula1 ? "Form_f1g" : "frmquadrivo";
    const QString editor = formula1 ? "Form_f1h" : "form_ANDLINK2";
    const auto editors = [&editor] {
        return std::ranges::count_if(qd::ui::Forms(), [&](const qd::ui::Form* f) { return f->objectName() == editor; });
    };

    walk.step("events chosen, Integrali");
    qd::ui::Form* bet = formula1 ? formula1_betting_with_events(walk, true) : betting_with_events(walk, true);
    WALK_REQUIRE(walk, bet, "the betting window holds the events");
    walk.click(bet, "Integrali");

    walk.step("Filtro And/Link double-clicked");
    QAbstractButton* filter = walk.button(bet, "Filtro And/Link");
    WALK_REQUIRE(walk, filter, "the betting window has Filtro And/Link");
    qd::walks::arm_second_press(filter);
    walk.click_button(filter, "Filtro And/Link");
    walk.settle(100);
    walk.check(editors() == 1, "one link editor", QString::number(editors()));
    qd::ui::Form* links = walk.window(editor);
    WALK_REQUIRE(walk, links, "the link editor shows");

    walk.step("Esci, Sì");
    walk.allow_messages(u("Uscire senza applicare il filtro?"), qd::ui::vbYes);
    walk.click(links, "Esci");
    walk.forget_allowed_messages();
    walk.settle(100);
    walk.check(editors() == 0, "no link editor left behind", QString::number(editors()));
    walk.check(walk.window(betting), "the betting window is back", walk.shown_windows().join(", "));
    WALK_FINISH(walk);
}

void SteadyWindows::removing_the_filter_keeps_the_marks_of_groups_larger_than_the_events_data()
{
    QTest::addColumn<bool>("formula1");
    QTest::addColumn<bool>("english");
    QTest::newRow("football") << false << false;
    QTest::newRow("formula1") << true << false;
    QTest::newRow("formula1_english") << true << true;
}

// Three events: the groups of four to thirteen have no bets and show "...";
// "Elimina Filtro" answered "Sì" develops the others again and leaves those
// marks as they were, in either decomposition window.
void SteadyWindows::removing_the_filter_keeps_the_marks_of_groups_larger_than_the_events()
{
    QFETCH(bool, formula1);
    QFETCH(bool, english);
    Walk walk(QString("remove_filter") + (formula1 ? "_f1" : "") + (english ? "_en" : ""));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    qd::ui::Form* bet = formula1 ? formula1_betting_with_events(walk) : betting_with_events(walk, false);
    WALK_REQUIRE(walk, bet, "the betting window holds three events");
    walk.step("Scomposizione");
    walk.click(bet, "Cmdscomposizione");
    qd::ui::Form* scomp = walk.window(formula1 ? "form_f1L" : "form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition opens");
    const auto marks = [&] {
        QStringList shown;
        for (int g = 0; g < 12; ++g) shown << walk.text(scomp, QStringLiteral("lblsvil_%1").arg(g));
        return shown;
    };
    const QStringList before = marks();
    for (int g = 2; g < 12; ++g) walk.check_equal(before[g], "...", QStringLiteral("a group of %1 shows \"...\"").arg(g + 2));

    walk.step("Elimina Filtro, Sì");
    walk.expect_message(QString::fromStdString(mod_var::translate_text("Eliminare tutti i filtri AND/LINK?")), qd::ui::vbYes);
    walk.click(scomp, "Command2");
    walk.check_equal(marks().join(" "), before.join(" "), "the development marks are as they were");
    WALK_FINISH(walk);
}

// "Controllo Vincita (Simulato)": while the arrow blinks beside "Controllo"
// and "Annulla Simulazione", neither moves.
void SteadyWindows::the_blinking_arrow_moves_no_button_data()
{ add_language_rows(); }

void SteadyWindows::the_blinking_arrow_moves_no_button()
{
    QFETCH(bool, english);
    Walk walk(english ? "blinking_arrow_en" : "blinking_arrow");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    qd::ui::Form* bet = betting_with_events(walk, false);
    WALK_REQUIRE(walk, bet, "the betting window holds three events");
    walk.click(bet, "Cmdscomposizione");
    qd::ui::Form* scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition opens");

    walk.step("Controllo Vincita (Simulato)");
    walk.click(scomp, "Command3");
    QWidget* arrow = walk.control(scomp, "Image2");
    QWidget* check = walk.control(scomp, "lblctrlsimul_1");
    QWidget* cancel = walk.control(scomp, "lblctrlsimul_0");
    WALK_REQUIRE(walk, arrow && check && cancel && check->isVisible() && cancel->isVisible(),
                 "the simulation shows its two commands");
    const auto place = [&](QWidget* w) { return QRect(w->mapTo(scomp, QPoint(0, 0)), w->size()); };
    const QRect check_at = place(check), cancel_at = place(cancel);
    bool shown = false, hidden = false;
    for (int sample = 0; sample < 24; ++sample) {
        QTest::qWait(50);
        (arrow->isVisible() ? shown : hidden) = true;
        walk.check(place(check) == check_at && place(cancel) == cancel_at, "the commands stay in place while the arrow blinks",
                   QStringLiteral("sample %1: arrow %2").arg(sample).arg(arrow->isVisible() ? "shown" : "hidden"));
        if (arrow->isVisible())
            walk.check(!place(arrow).intersects(check_at) && !place(arrow).intersects(cancel_at),
                       "the arrow lies beside the commands, not over them");
    }
    walk.check(shown && hidden, "the arrow blinks");
    WALK_FINISH(walk);
}

void SteadyWindows::the_sort_hint_hides_and_no_control_moves_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("italiano") << false << false;
    QTest::newRow("english") << true << false;
    QTest::newRow("italiano_maximised") << false << true;
    QTest::newRow("english_maximised") << true << true;
}

// The decomposition window's sort hint blinks under the rows and hides after
// ten seconds, with no input: every control stays where it was, and a
// guarantee chosen before is reduced by a press where "Riduzione" showed
// when it was chosen.
void SteadyWindows::the_sort_hint_hides_and_no_control_moves()
{
    QFETCH(bool, english);
    QFETCH(bool, maximised);
    Walk walk(QStringLiteral("sort_hint%1%2").arg(english ? "_en" : "", maximised ? "_max" : ""));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    qd::ui::Form* bet = betting_with_home_wins(walk, 6);
    WALK_REQUIRE(walk, bet, "the betting window holds six events");
    walk.step("Scomposizione");
    walk.click(bet, "Cmdscomposizione");
    qd::ui::Form* scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition opens");
    if (maximised) {
        QMdiSubWindow* frame = qd::ui::mdi_frame_of(scomp);
        WALK_REQUIRE(walk, frame, "the decomposition has its frame");
        frame->showMaximized();
        walk.settle();
    }
    QWidget* hint = walk.control(scomp, "Frame8");
    auto* timer = scomp->findChild<QTimer*>("Timer2");
    WALK_REQUIRE(walk, hint && hint->isVisible() && timer && timer->isActive(), "the sort hint blinks");

    walk.step("the groups of three, a guarantee chosen");
    walk.click(scomp, "Check1_1");
    auto* guarantee = qobject_cast<QComboBox*>(walk.control(scomp, "Combo1"));
    WALK_REQUIRE(walk, guarantee && guarantee->isVisible() && guarantee->count() > 1, "a reduction is offered");
    walk.choose(guarantee, guarantee->itemText(1));
    QAbstractButton* reduce = walk.button(scomp, "cmdriduzione");
    WALK_REQUIRE(walk, reduce && reduce->isVisible(), "Riduzione shows");

    // Where each control shows, in the window (the hint and what lies in it aside).
    const auto places = [&] {
        std::map<QString, QRect> at;
        for (QWidget* w : scomp->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->objectName().isEmpty() || w == hint || hint->isAncestorOf(w)) continue;
            at[w->objectName()] = QRect(w->mapTo(scomp, QPoint(0, 0)), w->size());
        }
        return at;
    };
    const std::map<QString, QRect> before = places();
    const QPoint reduce_at = reduce->mapTo(scomp, reduce->rect().center());

    walk.step("the hint's ten seconds over");
    // Its blinking run through at once: the window as ten seconds leave it.
    timer->setInterval(1);
    for (int wait = 0; wait < 200 && timer->isActive(); ++wait) walk.settle(10);
    WALK_REQUIRE(walk, !timer->isActive() && !hint->isVisible(), "the hint hides");
    const std::map<QString, QRect> after = places();
    QStringList moved;
    for (const auto& [name, rect] : before) {
        const auto found = after.find(name);
        if (found == after.end()) moved << name + " hid";
        else if (found->second != rect)
            moved << QStringLiteral("%1 %2,%3 %4x%5 -> %6,%7 %8x%9")
                         .arg(name).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                         .arg(found->second.x()).arg(found->second.y()).arg(found->second.width()).arg(found->second.height());
    }
    walk.check(moved.isEmpty(), "no control moves when the hint hides",
               QStringLiteral("%1 moved: %2").arg(moved.size()).arg(moved.mid(0, 12).join("; ")));

    walk.step("a press where Riduzione showed");
    QWidget* under = scomp->childAt(reduce_at);
    WALK_REQUIRE(walk, under, "a control lies where Riduzione showed");
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(scomp, reduce_at));
    walk.settle();
    walk.check_text(scomp, "cmdriduzione", english ? "Cancel Reduction" : "Annulla Riduzione", "the guarantee chosen reduces the bets");
    WALK_FINISH(walk);
}

void SteadyWindows::the_decomposition_window_keeps_still_through_its_panels_data()
{ add_language_rows(); }

// The decomposition of six events fits the client area of a 1366 x 768
// screen. The odds panels of the first and the fifth match, the simulated
// win check with its winnings panel and the print options open and close
// again, and the stakes are stabilised and the stabilisation cancelled: each
// panel shows its title and commands whole, and the controls of the window
// stay where they were (on the screen: a window scrolled in its frame by
// itself moves them all).
void SteadyWindows::the_decomposition_window_keeps_still_through_its_panels()
{
    QFETCH(bool, english);
    Walk walk(english ? "still_decomposition_en" : "still_decomposition");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    qd::ui::Form* bet = betting_with_home_wins(walk, 6);
    WALK_REQUIRE(walk, bet, "the betting window holds six events");
    walk.step("Scomposizione");
    walk.click(bet, "Cmdscomposizione");
    qd::ui::Form* scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition opens");
    QString why;
    walk.check(walk.shows_whole(scomp, &why), "the decomposition window fits the client area", why);
    // The sort hint blinks and hides by itself; the red dots and the blinking
    // arrow come and go with what the user confirms.
    const auto changing = [](const QWidget* w) {
        const QString n = w->objectName();
        return n == "Frame8" || n == "Image2" || n.startsWith("ShapeSVE");
    };
    const Places opened = screen_places(scomp, changing);

    for (int row : {1, 5}) {
        walk.step(QStringLiteral("the odds of match %1, Conferma").arg(row));
        walk.click_on(walk.control(scomp, QStringLiteral("lbldesc_%1").arg(row)), QStringLiteral("match %1").arg(row), true);
        QWidget* panel = walk.control(scomp, "Framequote");
        WALK_REQUIRE(walk, panel && panel->isVisible(), "the odds panel opens");
        check_seen_whole(walk, scomp, {"Label24", "lblpartita", "txtquota_0", "txtquota_1", "Command6", "Command7"},
                         "the odds panel");
        walk.type(walk.control(panel, "txtbkm_0"), "Snai");
        walk.type(walk.control(panel, "txtquota_0"), "1,90");
        walk.type(walk.control(panel, "txtbkm_1"), "Eurobet");
        walk.type(walk.control(panel, "txtquota_1"), "2,05");
        walk.click(panel, "Command6");
        walk.check(!panel->isVisible(), "Conferma closes the panel");
        check_still(walk, opened, screen_places(scomp, changing), "confirming the odds moves no control");
        walk.check(walk.shows_whole(scomp, &why), "the window still fits the client area", why);
    }

    walk.step("Controllo Vincita (Simulato)");
    walk.click(scomp, "Command3");
    const Places simulating = screen_places(scomp, changing);
    check_still(walk, opened, simulating, "opening the simulation moves no control");
    check_seen_whole(walk, scomp, {"lblctrlsimul_0", "lblctrlsimul_1"}, "the simulation");

    walk.step("every match won, Controllo, the winnings panel's Esci");
    for (int i = 0; i < 6; ++i)
        walk.click_on(walk.control(scomp, QStringLiteral("Checksimul_%1").arg(i)), QStringLiteral("the box of match %1").arg(i + 1));
    walk.click(scomp, "lblctrlsimul_1");
    QWidget* winnings = walk.control(scomp, "pic_vincite");
    WALK_REQUIRE(walk, winnings && winnings->isVisible(), "the winnings panel shows");
    walk.click(winnings, "Command16");
    check_still(walk, simulating, screen_places(scomp, changing), "the window is back as it was before the check");
    check_seen_whole(walk, scomp, {"lblctrlsimul_0", "lblctrlsimul_1"}, "after the check");
    walk.check(walk.shows_whole(scomp, &why), "the window still fits the client area", why);

    walk.step("Annulla Simulazione");
    walk.click(scomp, "lblctrlsimul_0");
    check_still(walk, simulating, screen_places(scomp, changing), "closing the simulation moves no control");
    check_seen_whole(walk, scomp, {"Combo1", "cmdriduzione"}, "the reduction panel");

    walk.step("the pairs ticked, Stampa, Annulla");
    walk.click(scomp, "Check1_0");
    const Places ticked = screen_places(scomp, changing);
    walk.click(scomp, "Command1");
    QWidget* print = walk.control(scomp, "pic_stampa");
    WALK_REQUIRE(walk, print && print->isVisible(), "the print options show");
    check_seen_whole(walk, scomp,
                     {"lblopzionistampa", "Option1_0", "Option1_1", "Option1_2", "txtdalla", "txtalla", "cmdstampa",
                      "cmdannullastampa"},
                     "the print options");
    walk.click(print, "cmdannullastampa");
    check_still(walk, ticked, screen_places(scomp, changing), "the print options leave every control where it was");

    // The stakes of the fives (six bets that can all yield) stabilised and
    // the stabilisation cancelled: the buttons, lists and captions that give
    // way to each other leave the rest where it stood.
    walk.step("the fives ticked instead of the pairs");
    walk.click(scomp, "Check1_0");
    walk.click(scomp, "Check1_3");
    stabilise_and_cancel(walk, scomp, "lbl_cmbScomm", changing);
    WALK_FINISH(walk);
}

void SteadyWindows::the_formula1_decomposition_keeps_still_through_a_stabilisation_data()
{ add_language_rows(); }

// The Formula 1 decomposition of four drivers classified at 3,00, its
// trebles alone ticked: "Stabilizza Resa" and "Annulla Stabilizzazione"
// move no control of the window (the unit-stake list, its caption and the
// stabilisation mode give way in place).
void SteadyWindows::the_formula1_decomposition_keeps_still_through_a_stabilisation()
{
    QFETCH(bool, english);
    Walk walk(english ? "still_formula1_decomposition_en" : "still_formula1_decomposition");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    qd::ui::Form* bet = formula1_betting_with(walk, {{"Alonso", 5, "1001", "3,00"}, {"Hamilton", 5, "1002", "3,00"},
                                                     {"Vettel", 5, "1003", "3,00"}, {"Webber", 5, "1004", "3,00"}});
    WALK_REQUIRE(walk, bet, "the Formula 1 betting window holds four drivers");
    walk.step("Scomposizione, the trebles alone");
    walk.click(bet, "Cmdscomposizione");
    qd::ui::Form* scomp = walk.window("form_f1L");
    WALK_REQUIRE(walk, scomp, "the Formula 1 decomposition opens");
    walk.click(scomp, "Check1_0");
    walk.click(scomp, "Check1_2");
    walk.check_text(scomp, "lblscomgen", "4", "the four trebles in play");
    // The sort hint blinks and hides by itself.
    stabilise_and_cancel(walk, scomp, "Label21",
                         [](const QWidget* w) { return w->objectName() == "Frame8" || w->objectName() == "Image2"; });
    WALK_FINISH(walk);
}

void SteadyWindows::typing_a_long_team_name_moves_no_cell_data()
{ add_language_rows(); }

// A new league's first match day: "Fc Internazionale Milano" typed key by
// key into the first team cell. After every key the window, its cells and
// its buttons stand where they stood (the name scrolls in its cell).
void SteadyWindows::typing_a_long_team_name_moves_no_cell()
{
    QFETCH(bool, english);
    Walk walk(english ? "long_name_typed_en" : "long_name_typed");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    walk.step("Creazione Campionato, Italy A 2019/2020");
    command(walk, "mnucampionato_crea");
    qd::ui::Form* league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league archive window opens for a creation");
    walk.choose(walk.control(league, "cmbserie"), "Italy A");
    walk.choose(walk.control(league, "Cmbstagione"), "2019/2020");
    walk.click(league, "Command1");  // "Crea"
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the new league opens for its match days");

    walk.step("Fc Internazionale Milano typed key by key");
    auto* box = qobject_cast<QLineEdit*>(walk.control(league, "txtsquadre_1"));
    WALK_REQUIRE(walk, box && box->isVisible() && box->isEnabled(), "the first team cell takes a name");
    walk.click_on(box, "the first team cell");
    const Places before = screen_places(league);
    const QString name = u("Fc Internazionale Milano");
    QStringList moved;
    for (int k = 0; k < name.size() && moved.isEmpty(); ++k) {
        QTest::keyClick(box, name[k].toLatin1());
        walk.settle();
        for (const QString& m : moved_between(before, screen_places(league)))
            moved << QStringLiteral("after \"%1\": %2").arg(name.left(k + 1), m);
    }
    walk.check(moved.isEmpty(), "no cell moves while the name is typed", moved.mid(0, 12).join("; "));
    walk.check_equal(box->text(), name, "the cell holds the name typed");
    WALK_FINISH(walk);
}

void SteadyWindows::a_saved_system_left_unchanged_asks_nothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("football") << "frmquadrivo";
    QTest::newRow("formula1") << "Form_f1g";
    QTest::newRow("decomposition") << "form_scomp";
    QTest::newRow("formula1_decomposition") << "form_f1L";
}

// A system saved, then commands that change nothing of it: "Integrali"
// pressed again on the same events, the link filter opened and left by its
// Esci. Leaving the window then asks nothing: the system is as saved. A real
// change afterwards (another event, another group ticked) still asks, and
// "No" keeps the window.
void SteadyWindows::a_saved_system_left_unchanged_asks_nothing()
{
    QFETCH(QString, window);
    Walk walk("saved_unchanged_" + window);
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    const bool formula1 = window == "Form_f1g" || window == "form_f1L";
    const bool decomposition = window == "form_scomp" || window == "form_f1L";
    const QString betting = formula1 ? "Form_f1g" : "frmquadrivo";
    const QString editor = formula1 ? "Form_f1h" : decomposition ? "form_ANDLINK" : "form_ANDLINK2";
    const QString unsaved = u("La scommessa non è stata salvata");

    // The link filter opened on the window and left by its Esci.
    const auto filter_left_by_esci = [&](qd::ui::Form* w) {
        walk.click(w, decomposition ? "Filtro AND/LINK" : "Filtro And/Link");
        qd::ui::Form* links = walk.window(editor);
        if (!walk.check(links, "the link editor opens")) return;
        walk.allow_messages(u("Uscire senza applicare il filtro?"), qd::ui::vbYes);
        walk.click(links, "Esci");
        walk.forget_allowed_messages();
        walk.check(walk.window(window) == w, "the window is back", walk.shown_windows().join(", "));
        messages_shown(walk);
    };
    // The window with its system saved under `name` (the link filter opened
    // and left first with `filter_first`).
    const auto saved_system = [&](const QString& name, bool filter_first) -> qd::ui::Form* {
        qd::ui::Form* bet = formula1 ? formula1_betting_with_events(walk, !decomposition)
                                     : betting_with_events(walk, !decomposition);
        if (!walk.check(bet, "the betting window holds the events")) return nullptr;
        qd::ui::Form* w = bet;
        if (decomposition) {
            walk.click(bet, "Scomposizione");
            w = walk.window(window);
            if (!walk.check(w, "the decomposition opens")) return nullptr;
            walk.click(w, formula1 ? "Check1_1" : "Check1_0");
        } else {
            walk.click(bet, "Integrali");
        }
        if (filter_first) filter_left_by_esci(w);
        walk.click(w, "Salva Scommessa");
        qd::ui::Form* manager = walk.window("frmapri");
        if (!walk.check(manager, "the save window opens")) return nullptr;
        walk.type(walk.control(manager, "txtsistema"), name);
        walk.click(manager, "Command4");  // Salva Scommessa
        walk.check(!walk.loaded("frmapri") && walk.window(window) == w, "the system is saved, its window stays",
                   walk.shown_windows().join(", "));
        messages_shown(walk);
        return w;
    };
    // The betting window under a decomposition left too.
    const auto leave_betting_window = [&] {
        if (qd::ui::Form* bet = walk.window(betting)) {
            walk.allow_messages(unsaved, qd::ui::vbYes);
            walk.click(bet, "cmdesci");
            walk.forget_allowed_messages();
        }
        messages_shown(walk);
    };

    // Esci on the saved system's window asks nothing and closes it.
    const auto leaves_without_a_question = [&](qd::ui::Form* w) {
        walk.click(w, "cmdesci");
        const QStringList asked = messages_shown(walk);
        walk.check(!asked.join("\n").contains(unsaved), "no question while nothing changed", asked.join(" / "));
        walk.check(!walk.loaded(window), "the window closes at once");
        leave_betting_window();
    };

    qd::ui::Form* w = nullptr;
    if (!decomposition) {
        walk.step("the link filter left by its Esci, the system saved, Integrali again on the same events, Esci");
        w = saved_system("integrali", true);
        WALK_REQUIRE(walk, w, "the saved system's window");
        walk.click(w, "Integrali");
        walk.check(walk.window(window) == w, "the betting window stays");
        messages_shown(walk);
        leaves_without_a_question(w);
    }

    walk.step("a system saved, the link filter opened and left by its Esci, Esci");
    w = saved_system("filtro", false);
    WALK_REQUIRE(walk, w, "the saved system's window");
    filter_left_by_esci(w);
    leaves_without_a_question(w);

    walk.step("another system saved, then a real change: Esci asks, No keeps the window");
    w = saved_system("cambiato", false);
    WALK_REQUIRE(walk, w, "the saved system's window");
    if (decomposition) {
        walk.click(w, formula1 ? "Check1_0" : "Check1_1");
    } else if (formula1) {
        choose_f1_event(walk, w, "Hamilton", 7, "1002", "3,00");
    } else {
        auto* grid = w->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        walk.click_cell(grid, grid_row_of(grid, "Fc Nantes"), 2);
        walk.type(walk.control(w, "cmbquota"), "1,70");
        walk.click(walk.control(w, "picquote"), "Command4");
    }
    messages_shown(walk);
    walk.expect_message(unsaved, qd::ui::vbNo);
    walk.click(w, "cmdesci");
    walk.check(walk.window(window) == w, "No keeps the window with its change", walk.shown_windows().join(", "));
    walk.expect_message(unsaved, qd::ui::vbYes);
    walk.click(w, "cmdesci");
    walk.check(!walk.loaded(window), "Sì leaves the window");
    leave_betting_window();
    WALK_FINISH(walk);
}

void SteadyWindows::a_panel_gives_its_window_back_at_its_own_size_data()
{
    QTest::addColumn<QString>("panel");
    for (const auto& [name, c] : panels_in_place()) QTest::newRow(qPrintable(name)) << name;
}

// A panel shown in a window's place, its frame maximised or minimised by the
// user, then left by each of its ways out: the panel's own buttons (while
// the maximised frame shows them) and the frame's close box, Ctrl+F4, Ctrl+W
// and Close in the frame's menu. The frame stays as the user left it, a
// maximised one filled by the window with nothing cut; restored, the window
// is back at its own place and size, as before the panel, never at the
// panel's.
void SteadyWindows::a_panel_gives_its_window_back_at_its_own_size()
{
    QFETCH(QString, panel);
    const PanelInPlace& c = panels_in_place().at(panel);
    Walk walk(QStringLiteral("window_back_%1").arg(panel));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step(QStringLiteral("reach %1").arg(c.window));
    const QPointer<qd::ui::Form> w = c.reach(walk);
    WALK_REQUIRE(walk, w, QStringLiteral("%1 shows").arg(c.window));
    const QPointer<QMdiSubWindow> frame = qd::ui::mdi_frame_of(w);
    WALK_REQUIRE(walk, frame, "the window stands in its frame");
    for (const char* state : {"Maximize", "Minimize"}) {
        const bool maximised = QString(state) == "Maximize";
        QStringList ways = maximised ? c.exits : QStringList();
        if (c.closes) ways << kFrameWaysOut;
        for (const QString& way : ways) {
            walk.step(QStringLiteral("%1: %2 shown, the frame %3d, left by %4").arg(c.window, c.panel, state, way));
            WALK_REQUIRE(walk, w && walk.window(c.window) == w, QStringLiteral("%1 shows").arg(c.window));
            const QRect own = frame->geometry();
            WALK_REQUIRE(walk, c.open(walk, w), QStringLiteral("the command that opens %1").arg(c.panel));
            QWidget* shown = walk.control(w, c.panel);
            WALK_REQUIRE(walk, shown && shown->isVisible(), QStringLiteral("%1 shows").arg(c.panel));
            walk.frame_menu(w, state);
            walk.check(maximised ? frame->isMaximized() : frame->isMinimized(), QStringLiteral("the frame is %1d").arg(state));
            leave_by(walk, w, shown, way);
            WALK_REQUIRE(walk, w && w->is_loaded() && frame, "the window stays");
            walk.check(!shown->isVisibleTo(w), "the panel closes");
            walk.check(maximised ? frame->isMaximized() : frame->isMinimized(),
                       QStringLiteral("the frame stays %1d").arg(state));
            QString why;
            if (maximised) walk.check(walk.shows_whole(w, &why), "the window fills its maximised frame, nothing cut", why);
            walk.frame_menu(w, "Restore");
            walk.check(frame->geometry() == own, "restored, the window is back at its own place and size",
                       QStringLiteral("%1, before the panel %2").arg(rect_text(frame->geometry()), rect_text(own)));
            walk.check(walk.shows_whole(w, &why), "restored, the window shows whole", why);
            // Back as it was, so that the next way starts from the window's own place.
            if (frame->geometry() != own) frame->setGeometry(own);
        }
    }
    WALK_FINISH(walk);
}

void SteadyWindows::a_panel_takes_the_keys_when_it_opens_data()
{
    QTest::addColumn<QString>("panel");
    for (const auto& [name, c] : panels_in_place()) QTest::newRow(qPrintable(name)) << name;
}

// A panel in a window's place opened by its command, with no click into it:
// the keys go to its window (the control that opened it may be hidden by
// it; a decomposition's winnings grid takes them), so Ctrl+W, pressed where
// the focus is, leaves the panel as its exit does and the window stays.
void SteadyWindows::a_panel_takes_the_keys_when_it_opens()
{
    QFETCH(QString, panel);
    const PanelInPlace& c = panels_in_place().at(panel);
    Walk walk(QStringLiteral("panel_keys_%1").arg(panel));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step(QStringLiteral("reach %1").arg(c.window));
    const QPointer<qd::ui::Form> w = c.reach(walk);
    WALK_REQUIRE(walk, w, QStringLiteral("%1 shows").arg(c.window));
    walk.step(QStringLiteral("%1 opened").arg(c.panel));
    WALK_REQUIRE(walk, c.open(walk, w), QStringLiteral("the command that opens %1").arg(c.panel));
    QWidget* shown = walk.control(w, c.panel);
    WALK_REQUIRE(walk, shown && shown->isVisible(), QStringLiteral("%1 shows").arg(c.panel));
    QApplication::setActiveWindow(&walk.main());
    walk.settle();
    QWidget* focus = QApplication::focusWidget();
    const auto describe = [](const QWidget* f) {
        return f ? QStringLiteral("%1 %2").arg(QLatin1String(f->metaObject()->className()), f->objectName())
                 : QStringLiteral("nothing");
    };
    QWidget* frame = qd::ui::mdi_frame_of(w);
    walk.check(focus && focus->isVisible() && frame && (focus == frame || frame->isAncestorOf(focus)),
               "the keys go to the window", describe(focus));
    // The decomposition's winnings grid takes them itself.
    if (QString(c.panel) == "pic_vincite" && QString(c.window).startsWith("form_"))
        walk.check(focus && focus->objectName() == "MSFlexGrid2", "the winnings grid takes the keys", describe(focus));
    if (c.closes) {
        walk.step("Ctrl+W where the focus is");
        QTest::keySequence(focus ? focus : static_cast<QWidget*>(&walk.main()), QKeySequence(Qt::CTRL | Qt::Key_W));
        walk.settle(50);
        WALK_REQUIRE(walk, w && w->is_loaded(), "the window stays");
        walk.check(!shown->isVisibleTo(w), "Ctrl+W leaves the panel");
    }
    WALK_FINISH(walk);
}

void SteadyWindows::the_league_window_keeps_its_place_through_its_standings_data()
{ add_language_rows(); }

// Archivi > Gestione Campionato e Classifica, "Classifica", then "Campionati":
// the league window is back where it stood on the screen, at its size, and
// every control of the league panel with it.
void SteadyWindows::the_league_window_keeps_its_place_through_its_standings()
{
    QFETCH(bool, english);
    Walk walk(english ? "league_standings_place_en" : "league_standings_place");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, english);
    walk.step("Archivi > Gestione Campionato e Classifica");
    command(walk, "mnucampionato_seleziona");
    qd::ui::Form* league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league window opens");
    const Places opened = screen_places(league);
    walk.step("Classifica");
    walk.click(league, "Command1");
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league && walk.control(league, "picclssifica")->isVisible(), "the standings show");
    walk.step("Campionati");
    walk.click(league, "Command1");
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league && walk.control(league, "pic_campionato")->isVisible(), "the league panel is back");
    check_still(walk, opened, screen_places(league), "the league window and its controls are where they were");
    QString why;
    walk.check(walk.shows_whole(league, &why), "the league window shows whole", why);
    WALK_FINISH(walk);
}

QTEST_MAIN(SteadyWindows)
#include "steady_windows_walk_test.moc"
