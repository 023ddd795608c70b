// Walks of a team press on the football betting grid: the standings and the
// home and away results of a league match, again while they are open; the
// two team results windows of a cup match; and the archive windows those
// presses lead to, with long team names and a wrong date typed.
#include <QtTest>
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "shell/ui/MDIForm1.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

int grid_row_of(const qd::ui::FlexGrid* g, const QString& home, const QString& away = {})
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == home && (away.isEmpty() || g->TextMatrix(r, 1) == away)) return r;
    return -1;
}

QMdiSubWindow* frame(QWidget* w) { return w ? qd::ui::mdi_frame_of(w) : nullptr; }

// The frames of the main window, front first.
QList<QMdiSubWindow*> front_to_back(Walk& walk)
{
    QList<QMdiSubWindow*> frames = walk.main().mdiArea->subWindowList(QMdiArea::StackingOrder);
    std::reverse(frames.begin(), frames.end());
    return frames;
}

// The shown windows' names, front first.
QString stacking(Walk& walk)
{
    QStringList names;
    for (QMdiSubWindow* f : front_to_back(walk))
        if (f->isVisible())
            if (QWidget* w = qd::ui::window_in_frame(f)) names << w->objectName();
    return names.join(", ");
}

// Nothing of any other shown frame lies over `w`'s frame.
bool in_front(Walk& walk, QWidget* w, QString* over = nullptr)
{
    QMdiSubWindow* mine = frame(w);
    if (!mine) return false;
    for (QMdiSubWindow* f : front_to_back(walk)) {
        if (f == mine) return true;
        if (f->isVisible() && f->geometry().intersects(mine->geometry())) {
            if (over) *over = qd::ui::window_in_frame(f) ? qd::ui::window_in_frame(f)->objectName() : "?";
            return false;
        }
    }
    return false;
}

// The football betting window after the chooser's search by match day, with
// the demo cup archive's coming matches added (`menu`: "Calcio" in the
// language shown).
qd::ui::Form* betting_window_with_cups(Walk& walk, const QString& menu)
{
    walk.step(menu + ", cups added, CALCOLO");
    walk.menu(menu);
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.require(chooser, "the analysis chooser opens")) return nullptr;
    walk.click(chooser, "Option1_0");  // by match day
    walk.click(chooser, "Command7");   // cups and other competitions
    QWidget* cups = walk.control(chooser, "Frame_comp");
    if (!walk.require(cups && cups->isVisible(), "the cup panel shows")) return nullptr;
    walk.click_item(cups->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.click(cups, "cmdconferma");
    walk.click(chooser, "cmdconferma_camp");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    walk.require(bet, "the betting window opens");
    return bet;
}

// The betting window left (nothing was chosen on it): it closes with no
// question.
void leave_betting_window(Walk& walk, qd::ui::Form* bet)
{
    walk.click(bet, "cmdesci");
    walk.check(!walk.loaded("frmquadrivo"), "the betting window closes");
}

// The Italian and English passes of a walk: the main menu's commands it
// uses, in the language shown.
struct Language {
    const char* name;
    const char* switch_to;  // the command that switches to it ("" at start)
    const char* football;   // Gestione Scommesse > Calcio
    const char* cups;       // Archivi > Creazione e Gestione Competizioni
};
const Language kLanguages[] = {
    {"Italian", "", "Gestione Scommesse > Calcio", "Archivi > Creazione e Gestione Competizioni"},
    {"English", "File > Lingua > Inglese", "Betting Management > Football", "Archives > Create and Manage Competitions"}};

// An item of a plain list clicked with the mouse.
bool click_list_row(Walk& walk, QListWidget* list, int row)
{
    if (!walk.check(list && list->isVisible() && row >= 0 && row < list->count(),
                    QStringLiteral("the list shows a row %1").arg(row)))
        return false;
    list->scrollToItem(list->item(row));
    walk.settle();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    walk.settle();
    return true;
}

// The text of a box shows whole: nothing of it lies beyond the box's right
// edge while its start shows.
bool shows_text_whole(QLineEdit* box)
{
    const QString text = box->text();
    if (text.isEmpty()) return true;
    box->setCursorPosition(0);
    return box->cursorPositionAt(QPoint(box->width() - 5, box->height() / 2)) >= text.size();
}

// The entry of the pop-up menu open now whose text reads `text` (without
// '&'), clicked with the mouse; false when no such entry shows.
bool click_popup_entry(Walk& walk, const QString& text)
{
    walk.settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!walk.check(menu, QStringLiteral("a pop-up menu shows for \"%1\"").arg(text))) return false;
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->text().remove('&') == text) {
            const QPoint at = menu->actionGeometry(a).center();
            QTest::mouseMove(menu, at);
            if (a->menu()) {
                // The pointer rests on it; the arrow key opens the sub-menu.
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Right);
            } else {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            }
            walk.settle();
            return true;
        }
    QStringList entries;
    for (QAction* a : menu->actions()) entries << a->text();
    return walk.check(false, QStringLiteral("the pop-up menu has \"%1\"").arg(text), entries.join(", "));
}

}  // namespace

class TeamPressWalks : public QObject {
    Q_OBJECT
private slots:
    void league_presses();
    void cup_presses();
    void grand_prix_date();
    void long_team_names();
};

// A press on a team of a league match, then on others while the standings
// and the results stay open: each time both windows show the match pressed,
// side by side, in front of the betting window, in either language.
void TeamPressWalks::league_presses()
{
    Walk walk("team_press_league");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    struct Press {
        const char* home;  // as the grid shows it
        int column;        // 0 home, 1 away
        const char* away;  // as the archive holds it
    };
    // The second and third while the first's windows stay open.
    const Press presses[] = {{"Fc Nantes", 0, "Nîmes Olympique"},
                             {"Fc Augsburg", 1, "1. Fc Köln"},
                             {"Sc Freiburg", 0, "Bor. Mönchengladbach"}};
    for (const Language& l : kLanguages) {
        if (*l.switch_to) {
            walk.step(u(l.switch_to));
            walk.menu(u(l.switch_to));
        }
        qd::ui::Form* bet = betting_window_with_cups(walk, u(l.football));
        if (!bet) break;
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        const bool english = *l.switch_to;
        for (const Press& p : presses) {
            walk.step(QStringLiteral("%1: a press on the match of %2").arg(l.name, u(p.home)));
            walk.click_cell(grid, grid_row_of(grid, u(p.home)), p.column);
            qd::ui::Form* standings = walk.window("frmcampionati");
            qd::ui::Form* results = walk.window("frmCasaFuoricasa");
            if (!walk.check(standings && results, "the standings and the results show", walk.shown_windows().join(", ")))
                continue;
            walk.check_equal(results->windowTitle(), english ? "TEAM STATISTICS H./A." : "STATISTICHE SQUADRE C./F.C.",
                             "the results' caption");
            QString over;
            walk.check(in_front(walk, standings, &over), "the standings lie in front", over + " / " + stacking(walk));
            walk.check(in_front(walk, results, &over), "the results lie in front", over + " / " + stacking(walk));
            walk.check(frame(results)->x() == frame(standings)->x() + frame(standings)->width() &&
                           frame(results)->y() == frame(standings)->y(),
                       "the results stand at the standings' right edge");
            walk.check(walk.main().mdiArea->activeSubWindow() == frame(results), "the results window is the active one",
                       stacking(walk));
            for (QWidget* w : {static_cast<QWidget*>(standings), static_cast<QWidget*>(results)}) {
                QString why;
                walk.check(walk.shows_whole(w, &why), w->objectName() + " shows whole on the screen", why);
            }
            // The home team's home matches above, the away team's away matches below.
            const std::pair<const char*, QString> lists[] = {{"MSFlexGrid1", u(p.home) + "-"},
                                                             {"MSFlexGrid2", "-" + u(p.away)}};
            for (const auto& [name, part] : lists) {
                auto* g = results->findChild<qd::ui::FlexGrid*>(name);
                int other = 0;
                for (int r = 1; g && r < g->Rows(); ++r)
                    if (!g->TextMatrix(r, 1).contains(part)) ++other;
                walk.check(g && g->Rows() > 2 && other == 0, QStringLiteral("every row of %1 holds \"%2\"").arg(name, part),
                           g ? QStringLiteral("%1 of %2 rows without").arg(other).arg(g->Rows() - 1) : QString());
            }
        }
        walk.step(QStringLiteral("%1: CHIUDI").arg(l.name));
        if (qd::ui::Form* results = walk.window("frmCasaFuoricasa")) walk.click(results, "Command1");
        walk.check(!walk.loaded("frmcampionati") && !walk.loaded("frmCasaFuoricasa"), "both close together");
        walk.check(walk.window("frmquadrivo"), "the betting window stays");
        walk.check(walk.main().mdiArea->activeSubWindow() == frame(bet), "the betting window is the active one again",
                   stacking(walk));
        QWidget* focused = QApplication::focusWidget();
        walk.check(focused && bet->isAncestorOf(focused), "keys reach the betting window",
                   focused ? focused->objectName() : "none");
        leave_betting_window(walk, bet);
        walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    }
    WALK_FINISH(walk);
}

// A press on a team of a Champions League match: the home team's home
// matches and the away team's away matches in two compact cup windows, each
// whole, the away one starting where the home one ends, both from the betting
// window's top; a second press reuses them. In English the cup archive window
// of the main menu stays open beside them, as it was.
void TeamPressWalks::cup_presses()
{
    Walk walk("team_press_cup");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    struct Press {
        const char* grid_home;  // as the grid shows the names
        const char* grid_away;
        int column;
        const char* home;       // as the cup archive holds them
        const char* away;
    };
    const Press presses[] = {
        {"Tottenham Hots.", "RB Leipzig (GE.", 0, "Tottenham Hotspur (ENG)", "RB Leipzig (GER)"},
        {"Atlético Madri.", "Liverpool FC (.", 1, "Atlético Madrid (ESP)", "Liverpool FC (ENG)"}};
    for (const Language& l : kLanguages) {
        const bool english = *l.switch_to;
        if (english) {
            walk.step(u(l.switch_to));
            walk.menu(u(l.switch_to));
        }
        qd::ui::Form* archive = nullptr;
        QRect archive_frame;
        int archive_rows = 0;
        qd::ui::Form* view = nullptr;
        if (english) {
            // A window to come back to: while the cup archive window is
            // active its own menu bar stands in for the main menus.
            walk.step("the grand prix view");
            walk.menu("Archives > Formula 1 and MotoGP Archives");
            if (qd::ui::Form* f1 = walk.window("Form_f1")) walk.click(f1, "cmdvis_gp");
            view = walk.window("Form_f1b");
            walk.check(view, "the grand prix view opens");
            walk.step(u(l.cups));
            walk.menu(u(l.cups));
            archive = walk.window("Form_coppa");
            if (walk.check(archive, "the cup archive window opens")) {
                // The cup window's own team results: a row's team A, through
                // the grid's pop-up menu.
                walk.step("Team Detail > Team A of Tottenham's first match");
                auto* matches = archive->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
                int row = -1;
                for (int r = 1; r < matches->Rows() && row < 0; ++r)
                    if (matches->TextMatrix(r, 2) == "Tottenham Hotspur (ENG)") row = r;
                if (walk.check(row > 0, "the cup archive lists Tottenham's home matches")) {
                    walk.click_cell(matches, row, 4);
                    const QPoint at = matches->visualRect(matches->model()->index(row - 1, 0)).center();
                    QTest::mousePress(matches->viewport(), Qt::RightButton, Qt::NoModifier, at);
                    QTest::mouseRelease(matches->viewport(), Qt::RightButton, Qt::NoModifier, at);
                    if (click_popup_entry(walk, "Team Detail")) click_popup_entry(walk, "Team A");
                    int others = 0;
                    for (int r = 1; r < matches->Rows(); ++r)
                        if (matches->TextMatrix(r, 2) != "Tottenham Hotspur (ENG)") ++others;
                    walk.check(matches->Rows() == 5 && others == 0, "the grid lists Tottenham's four home matches",
                               QStringLiteral("%1 rows, %2 of another team").arg(matches->Rows() - 1).arg(others));
                    QString why;
                    walk.check(walk.shows_whole(archive, &why), "the cup archive window shows whole", why);
                }
                archive_frame = frame(archive)->geometry();
                archive_rows = matches->Rows();
            }
            if (view) walk.click_into(view, "the grand prix view");
            if (archive) archive_frame = frame(archive)->geometry();
        }
        qd::ui::Form* bet = betting_window_with_cups(walk, u(l.football));
        if (!bet) break;
        auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        for (const Press& p : presses) {
            walk.step(QStringLiteral("%1: a press on %2 - %3").arg(l.name, u(p.grid_home), u(p.grid_away)));
            const int row = grid_row_of(grid, u(p.grid_home), u(p.grid_away));
            if (!walk.check(row > 0, "the grid shows the cup match")) continue;
            walk.click_cell(grid, row, p.column);
            qd::ui::Form* home = walk.window("home_results_window");
            qd::ui::Form* away = walk.window("away_results_window");
            if (!walk.check(home && away, "the two team results windows show", walk.shown_windows().join(", ")))
                continue;
            const std::pair<qd::ui::Form*, const char*> windows[] = {
                {home, english ? "Home team results" : "Risultati squadra in casa"},
                {away, english ? "Away team results" : "Risultati squadra fuori casa"}};
            for (const auto& [w, caption] : windows) {
                const QString name = w->objectName();
                walk.check_equal(w->windowTitle(), caption, name + "'s caption");
                // Twips as the screen's pixels hold them (15 a pixel).
                const auto px = [](double twips) { return QString::number(qd::ui::twips_to_px(twips)); };
                walk.check_equal(QString::number(frame(w)->height()), px(3200), name + "'s height (3200 twips)");
                auto* matches = w->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
                walk.check_equal(QStringLiteral("%1 %2").arg(matches->y()).arg(matches->height()), px(50) + " " + px(2200),
                                 name + "'s grid top and height (50, 2200 twips)");
                walk.check_equal(QString::number(walk.control(w, "cmdesci")->y()), px(2300),
                                 name + "'s Esci top (2300 twips)");
                walk.check_equal(walk.text(w, "cmdesci").remove('&'), english ? "Exit" : "Esci", name + "'s Esci");
                for (const char* hidden : {"Command1", "cmdelimina"})
                    walk.check(!walk.control(w, hidden)->isVisible(), name + " shows no " + hidden);
                QString why;
                walk.check(walk.shows_whole(w, &why), name + " shows whole on the screen", why);
                QString over;
                walk.check(in_front(walk, w, &over), name + " lies in front", over + " / " + stacking(walk));
                const int column = w == home ? 2 : 3;
                const QString team = u(w == home ? p.home : p.away);
                int others = 0;
                for (int r = 1; r < matches->Rows(); ++r)
                    if (matches->TextMatrix(r, column) != team) ++others;
                walk.check(matches->Rows() > 1 && others == 0,
                           QStringLiteral("%1 lists only the matches of %2").arg(name, team),
                           QStringLiteral("%1 of %2 rows of another team").arg(others).arg(matches->Rows() - 1));
            }
            walk.check_equal(QString::number(frame(away)->y()),
                             QString::number(frame(home)->y() + frame(home)->height()),
                             "the away window starts where the home window ends");
            walk.check_equal(QString::number(frame(home)->y()), QString::number(frame(bet)->y()),
                             "the home window stands at the betting window's top");
            int cup_windows = 0;
            for (qd::ui::Form* f : qd::ui::Forms())
                if (f->inherits("qd::archives::ui::Form_coppa")) ++cup_windows;
            walk.check_equal(QString::number(cup_windows), english ? "3" : "2", "no further cup window opens");
        }
        walk.step(QStringLiteral("%1: Esci of the away window").arg(l.name));
        if (qd::ui::Form* away = walk.window("away_results_window")) walk.click(away, "cmdesci");
        walk.check(!walk.loaded("home_results_window") && !walk.loaded("away_results_window"), "both close together");
        walk.check(walk.window("frmquadrivo"), "the betting window stays");
        if (archive) {
            walk.check(walk.window("Form_coppa") == archive, "the cup archive window stays");
            walk.check(frame(archive)->geometry() == archive_frame &&
                           archive->findChild<qd::ui::FlexGrid*>("MSFlexGrid1")->Rows() == archive_rows,
                       "the cup archive window is as it was");
        }
        leave_betting_window(walk, bet);
        if (archive) walk.click(archive, "cmdesci");
        if (view) walk.click(view, "Command1");
        if (qd::ui::Form* f1 = view ? walk.window("Form_f1") : nullptr) walk.click(f1, "cmdesci");
        walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    }
    WALK_FINISH(walk);
}

// A new grand prix with a date that does not exist, in the "Nuovo GP" panel
// and in the editor's copy of the last grand prix: the message names the
// date, in either language, and nothing is written.
void TeamPressWalks::grand_prix_date()
{
    Walk walk("grand_prix_date");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    struct Language {
        const char* menu;  // the main menu's command that switches to it ("" Italian at start)
        const char* archive_menu;
        const char* message;
        const char* list_heading;  // the championships list's first column
    };
    const Language languages[] = {
        {"", "Archivi > Gestione Archivi Formula 1 e Motomondiale",
         "Impossibile creare il gran premio. La data \"31/02/2026\" non è valida (gg/mm/aa o gg/mm/aaaa).", "Campionato"},
        {"File > Lingua > Inglese", "Archives > Formula 1 and MotoGP Archives",
         "Cannot create the Grand Prix. The date \"31/02/2026\" is not valid (dd/mm/yy or dd/mm/yyyy).", "Championship"}};
    for (const Language& l : languages) {
        if (*l.menu) {
            walk.step(u(l.menu));
            walk.menu(u(l.menu));
        }
        walk.step(u(l.archive_menu));
        walk.menu(u(l.archive_menu));
        qd::ui::Form* f1 = walk.window("Form_f1");
        if (!walk.check(f1, "the Formula 1 archive window opens")) continue;
        auto* championships = f1->findChild<qd::ui::ListView*>("ListView1");
        walk.check_equal(championships ? championships->headerItem()->text(0) : QString(), l.list_heading,
                         "the list names a championship as such");
        auto* races = f1->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        const int rows = races->Rows();

        walk.step("the panel's new grand prix on 31/02/2026");
        qd::walks::type_new_grand_prix(walk, f1, "31/02/2026", "Turchia",
                                       {{"Vettel", "Red Bull Racing"}, {"Webber", "Red Bull Racing"}});
        walk.expect_message(u(l.message));
        walk.click(f1, "cmdcomfermagp");
        walk.check(walk.control(f1, "Frame_newgp")->isVisible(), "the panel stays open with what was typed");
        walk.check(walk.control(f1, "txtnewgp_0")->hasFocus(), "the date box has the focus");
        walk.check_equal(QString::number(races->Rows()), QString::number(rows), "nothing is written");
        walk.picture("refused");
        walk.click(f1, "Command3");

        walk.step("the editor's copy of the last grand prix on 31/02/2026");
        walk.click(f1, "Command1");
        walk.type(walk.control(f1, "txtarchivio_0"), "9");
        walk.type(walk.control(f1, "txtarchivio_1"), "31/02/2026");
        walk.type(walk.control(f1, "txtarchivio_2"), "Turchia");
        walk.expect_message(u(l.message));
        walk.click(f1, "cmdnuovogp");
        walk.check(walk.control(f1, "frame_modifica")->isVisible(), "the editor stays open");
        walk.check(walk.control(f1, "txtarchivio_1")->hasFocus(), "the date box has the focus");
        walk.picture("refused");

        walk.step("Annulla, Esci");
        walk.click(f1, "cmdannulla");
        walk.check_equal(QString::number(races->Rows()), QString::number(rows), "nothing is written");
        walk.click(f1, "cmdesci");
        walk.check(!walk.loaded("Form_f1"), "the Formula 1 archive window is closed");
    }
    WALK_FINISH(walk);
}

// Long team names in the league window's match-day cells: typed, saved and
// read again, in either language, each shows whole and the window whole on
// the screen.
void TeamPressWalks::long_team_names()
{
    Walk walk("long_team_names");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("Archivi > Creazione Campionato, Italy A 2019/2020");
    walk.menu("Archivi > Creazione Campionato");
    qd::ui::Form* league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league archive window opens for a creation");
    walk.choose(walk.control(league, "cmbserie"), "Italy A");
    walk.choose(walk.control(league, "Cmbstagione"), "2019/2020");
    walk.click(league, "Crea");
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the new league opens for its match days");

    walk.step("match day 1 typed with long names and saved");
    // As the window writes them: each word with a capital first letter.
    const char* teams[] = {"Fc Internazionale Milano", "Us Lecce", "Unione Sportiva Sassuolo Calcio", "Genoa Cfc"};
    for (int k = 0; k < 4; ++k) walk.type(walk.control(league, QString("txtsquadre_%1").arg(k + 1)), u(teams[k]));
    walk.click(league, "Salva");

    struct Language {
        const char* switch_menu;  // "" Italian at start
        const char* league_menu;
    };
    const Language languages[] = {{"", "Archivi > Gestione  Campionato e Classifica"},
                                  {"File > Lingua > Inglese", "Archives > League and Standings"}};
    bool first = true;
    for (const Language& l : languages) {
        if (!first) {
            walk.step(u(l.switch_menu));
            walk.click(league, "Command4");  // Esci
            walk.menu(u(l.switch_menu));
            walk.step(u(l.league_menu));
            walk.menu(u(l.league_menu));
            league = walk.window("frmcampionati");
            if (!walk.check(league, "the league window opens")) continue;
            auto* leagues = league->findChild<qd::ui::ListView*>("ListView1");
            int italy = -1;
            for (int i = 1; leagues && i <= leagues->count(); ++i)
                if (leagues->ListItems(i)->SubItems(1) == "Ita - A") italy = i;
            walk.click_item(leagues, italy);
        }
        first = false;
        walk.step("match day 2, then match day 1 read again");
        auto* days = league->findChild<QListWidget*>("List1");
        click_list_row(walk, days, 1);
        click_list_row(walk, days, 0);
        for (int k = 0; k < 4; ++k) {
            auto* box = qobject_cast<QLineEdit*>(walk.control(league, QString("txtsquadre_%1").arg(k + 1)));
            walk.check(box && box->text() == u(teams[k]), QStringLiteral("the cell of %1 holds it").arg(u(teams[k])),
                       box ? box->text() : QString());
            walk.check(box && shows_text_whole(box), QStringLiteral("%1 shows whole").arg(u(teams[k])),
                       box ? QStringLiteral("%1 px wide").arg(box->width()) : QString());
        }
        auto* first_goal = walk.control(league, "txtgolcasa1_1");
        auto* away = walk.control(league, "txtsquadre_2");
        walk.check(first_goal && away && first_goal->x() > away->x() + away->width(),
                   "the result cells stand right of the team cells");
        QString why;
        walk.check(walk.shows_whole(league, &why), "the league window shows whole on the screen", why);
    }
    walk.step("Exit");
    walk.click(league, "Command4");
    WALK_FINISH(walk);
}

QTEST_MAIN(TeamPressWalks)
#include "team_press_walk_test.moc"
