// Walks of the focus that belongs to the user: in the league editor's match
// day and in the analysis chooser's date box, the user leaves the program
// (another program's window activated, the window system's focus events of
// a deactivation, an activation through the window's frame as on X11) and
// comes back, or clicks the window's background: nothing the user typed
// changes, the caret and the selection stay, and the next key goes where the
// user left the caret. Moving on with Tab or a click still runs the cells'
// handlers.
#include <QtTest>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>

#include <fstream>
#include <functional>

#include "platform/runtime/dates.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "shell/ui/MDIForm1.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// What a box shows the user: its text, caret and selection.
QString state_of(const QLineEdit* box)
{
    if (!box) return QStringLiteral("no box");
    QString s = QStringLiteral("\"%1\", caret %2").arg(box->text()).arg(box->cursorPosition());
    if (box->hasSelectedText()) s += QStringLiteral(", \"%1\" selected").arg(box->selectedText());
    return s;
}

// The program's window a control belongs to.
qd::ui::Form* form_of(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<qd::ui::Form*>(w)) return f;
    return nullptr;
}

// Ways of leaving the program and coming back that move no control's focus.
struct Away {
    const char* what;
    std::function<void(Walk&, QWidget* other, QLineEdit* box)> away, back;
};

void send_focus(QEvent::Type type)
{
    if (QWidget* w = QApplication::focusWidget()) {
        QFocusEvent e(type, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(w, &e);
    }
}

const Away kAways[] = {
    {"another program's window activated, then the program again",
     [](Walk& walk, QWidget* other, QLineEdit*) {
         other->show();
         other->raise();
         other->activateWindow();
         QApplication::setActiveWindow(other);
         walk.settle(50);
     },
     [](Walk& walk, QWidget*, QLineEdit*) {
         walk.main().activateWindow();
         QApplication::setActiveWindow(&walk.main());
         walk.settle(50);
     }},
    {"the program left, then activated again through the window's frame (as X11 does)",
     [](Walk& walk, QWidget*, QLineEdit*) {
         QApplication::setActiveWindow(nullptr);
         walk.settle(50);
     },
     [](Walk& walk, QWidget*, QLineEdit* box) {
         // The main window's focus child is the window's frame: the frame
         // gets the focus and passes it on to the box.
         if (QWidget* frame = qd::ui::mdi_frame_of(form_of(box))) frame->setFocus(Qt::OtherFocusReason);
         walk.main().activateWindow();
         QApplication::setActiveWindow(&walk.main());
         walk.settle(50);
     }},
    {"a click on the window's background",
     [](Walk& walk, QWidget*, QLineEdit* box) {
         QWidget* form = form_of(box);
         if (form) QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(form->width() - 4, form->height() - 4));
         walk.settle(50);
     },
     [](Walk&, QWidget*, QLineEdit*) {}},
    {"the window system's focus events of a deactivation and a reactivation",
     [](Walk& walk, QWidget*, QLineEdit*) {
         send_focus(QEvent::FocusOut);
         walk.settle(50);
     },
     [](Walk& walk, QWidget*, QLineEdit*) {
         send_focus(QEvent::FocusIn);
         walk.settle(50);
     }},
};

// Leaves the program and comes back the way `a` does, with the focus in
// `box`; checks that the box shows what it showed.
void away_and_back(Walk& walk, const Away& a, QLineEdit* box, const QString& what)
{
    QWidget other;  // another program's window (an xclock)
    other.setWindowTitle("xclock");
    other.setGeometry(900, 400, 160, 160);
    const QString before = state_of(box);
    a.away(walk, &other, box);
    walk.check_equal(state_of(box), before, QStringLiteral("%1, while the user is away").arg(what));
    a.back(walk, &other, box);
    walk.check(box && box->hasFocus(), QStringLiteral("%1: the focus is back in the box").arg(what));
    walk.check_equal(state_of(box), before, QStringLiteral("%1, back").arg(what));
}

}  // namespace

class FocusWalks : public QObject {
    Q_OBJECT
private slots:
    void league_editor_cells_keep_what_the_user_left();
    void chooser_date_box_keeps_what_the_user_left();
    void chooser_date_box_keeps_the_focus_until_it_holds_a_date_data();
    void chooser_date_box_keeps_the_focus_until_it_holds_a_date();
};

// The league editor's match day: the first date cell emptied by the user, a
// goal cell with "1" typed. Away and back, the date cell stays empty (its
// GotFocus would fill today's date) and the goal cell's "1" stays unselected
// (its GotFocus would select it), so the next key joins it.
void FocusWalks::league_editor_cells_keep_what_the_user_left()
{
    Walk walk("focus_league");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step(u("Archivi > Gestione  Campionato e Classifica"));
    walk.menu(u("Archivi > Gestione  Campionato e Classifica"));
    qd::ui::Form* league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league window opens");
    walk.click_item(league->findChild<qd::ui::ListView*>("ListView1"), 1);
    auto* date = qobject_cast<QLineEdit*>(walk.control(league, "txtdate_1"));
    auto* goal = qobject_cast<QLineEdit*>(walk.control(league, "txtgolcasa1_16"));
    auto* goal_away = qobject_cast<QLineEdit*>(walk.control(league, "txtgolfuori1_16"));
    WALK_REQUIRE(walk, date && goal && goal_away, "the match day's cells show");
    const QString today = QString::fromStdString(qd::rt::format_dmy(qd::rt::today()));

    for (const Away& a : kAways) {
        walk.step(QStringLiteral("date cell 1 emptied, %1").arg(u(a.what)));
        walk.type(date, "", false);
        walk.check_equal(date->text(), "", "the date cell emptied by the user");
        away_and_back(walk, a, date, "the emptied date cell");
        walk.key(date, Qt::Key_2);
        walk.check_equal(date->text(), "2", "the next key typed into the date cell");

        walk.step(QStringLiteral("goal cell \"1\", %1").arg(u(a.what)));
        walk.type(goal, "1", false);
        walk.check_equal(state_of(goal), "\"1\", caret 1", "the goal typed");
        away_and_back(walk, a, goal, "the goal cell");
        walk.key(goal, Qt::Key_2);
        walk.check_equal(goal->text(), "12", "the next key joins the goal typed");
    }

    walk.step("the focus moved by the user runs the cells' handlers");
    // A click into the empty first date cell proposes today's date, chosen so
    // that the date typed replaces it; Tab into a goal cell chooses its goals.
    walk.type(date, "", false);
    walk.click_on(goal_away, "a goal cell");
    walk.click_on(date, "the first date cell");
    walk.check_equal(state_of(date), QStringLiteral("\"%1\", caret %2, \"%1\" selected").arg(today).arg(today.size()),
                     "the first date cell after a click into it");
    walk.type(goal, "3", false);
    walk.key(goal, Qt::Key_Tab);
    walk.check(goal_away->hasFocus(), "Tab goes on to the away goal cell");
    walk.check(goal_away->text().isEmpty() || goal_away->selectedText() == goal_away->text(),
               "the away goals chosen on Tab", state_of(goal_away));

    walk.step("Esci, the match day left unsaved");
    walk.allow_messages(u("salvat"), qd::ui::vbYes);
    walk.click(league, "Command4");
    WALK_FINISH(walk);
}

// The analysis chooser's date box: a whole date typed, the user away and
// back: it is not written in full meanwhile, nor its caret moved; "6/4/202"
// typed, away and back: "5" completes the date. Leaving the box with Tab,
// also after the user left the program and came back, writes the date in
// full.
void FocusWalks::chooser_date_box_keeps_what_the_user_left()
{
    Walk walk("focus_chooser");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step(u("Gestione Scommesse > Calcio"));
    walk.menu(u("Gestione Scommesse > Calcio"));
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Option1_1");  // Analisi per data
    auto* box = qobject_cast<QLineEdit*>(walk.control(chooser, "txtData"));
    WALK_REQUIRE(walk, box && box->isEnabled(), "the date box takes a date");

    for (const Away& a : kAways) {
        walk.step(QStringLiteral("\"6/4/2025\" typed, %1").arg(u(a.what)));
        // A date whole already: not written in full while the user is away.
        walk.type(box, "6/4/2025", false);
        away_and_back(walk, a, box, "the date box holding a date");

        walk.step(QStringLiteral("\"6/4/202\" typed, %1").arg(u(a.what)));
        walk.type(box, "6/4/202", false);
        away_and_back(walk, a, box, "the date box");
        walk.key(box, Qt::Key_5);
        walk.check_equal(box->text(), "6/4/2025", "the next key completes the date");
    }

    walk.step("the program left and come back to, then Tab out of the date box");
    // The box finished its editing already as the program lost the
    // activation: leaving it writes the date in full all the same.
    away_and_back(walk, kAways[0], box, "the completed date box");
    walk.key(box, Qt::Key_Tab);
    walk.check_equal(box->text(), "06/04/2025", "the date written in full once the user moves on");

    walk.step("Esci");
    walk.click(chooser, "Command5_0");
    WALK_FINISH(walk);
}

void FocusWalks::chooser_date_box_keeps_the_focus_until_it_holds_a_date_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("italiano") << false;
    QTest::newRow("english") << true;
}

// The analysis chooser's date box holding "32/13/2026" (no date) keeps the
// focus: Tab, Shift+Tab, a click on "Analisi per giornata", a press on
// CALCOLO each leave the box with the focus and its text, and start nothing
// (no search, no message, the mode unchanged). Leaving the program and
// coming back is no move. A valid date typed, Tab goes on and writes it in
// full; "Esci" leaves the chooser whatever the box holds.
void FocusWalks::chooser_date_box_keeps_the_focus_until_it_holds_a_date()
{
    QFETCH(bool, english);
    Walk walk(english ? "focus_chooser_bad_date_en" : "focus_chooser_bad_date");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    if (english) std::ofstream(walk.folder() / "lang", std::ios::binary) << "\"inglese\"\r\n";
    walk.start();
    walk.step(u("Gestione Scommesse > Calcio"));
    QAction* football = nullptr;
    for (QAction* a : walk.main().findChildren<QAction*>())
        if (a->objectName() == "mnusccalcio") football = a;
    WALK_REQUIRE(walk, football && football->isEnabled(), "the menu command of a football analysis is enabled");
    football->trigger();
    walk.settle();
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Option1_1");  // Analisi per data
    auto* box = qobject_cast<QLineEdit*>(walk.control(chooser, "txtData"));
    auto* by_day = qobject_cast<QAbstractButton*>(walk.control(chooser, "Option1_0"));
    WALK_REQUIRE(walk, box && box->isEnabled() && by_day, "the date box takes a date");

    struct Move {
        const char* what;
        std::function<void()> move;
    };
    const Move moves[] = {
        {"Tab", [&] { walk.key(box, Qt::Key_Tab); }},
        {"Shift+Tab", [&] { walk.key(box, Qt::Key_Backtab); }},
        {"a click on \"Analisi per giornata\"", [&] { walk.click_on(by_day, "Analisi per giornata"); }},
        {"a press on CALCOLO", [&] { walk.click(chooser, "cmdconferma_camp"); }},
    };
    for (const Move& m : moves) {
        walk.step(QStringLiteral("\"32/13/2026\" typed, %1").arg(u(m.what)));
        walk.type(box, "32/13/2026", false);
        const QString before = state_of(box);
        m.move();
        walk.settle(50);
        walk.check(box->hasFocus(), QStringLiteral("%1: the box keeps the focus").arg(u(m.what)),
                   QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"));
        walk.check_equal(state_of(box), before, QStringLiteral("%1: the box as the user left it").arg(u(m.what)));
        walk.check(box->isEnabled() && !by_day->isChecked(), QStringLiteral("%1: still the analysis by date").arg(u(m.what)));
        walk.check(!walk.window("frmquadrivo") && walk.messages_seen().isEmpty(),
                   QStringLiteral("%1: nothing searched, nothing said").arg(u(m.what)),
                   walk.messages_seen().join(" / ") + " :: " + walk.shown_windows().join(", "));
    }

    walk.step("the program left and come back to");
    away_and_back(walk, kAways[0], box, "the box holding no date");

    walk.step("a date typed, Tab");
    walk.type(box, "6/4/2025", false);
    walk.key(box, Qt::Key_Tab);
    walk.check(!box->hasFocus(), "Tab leaves the box holding a date");
    walk.check_equal(box->text(), "06/04/2025", "the date written in full");

    walk.step("\"32/13/2026\" typed, Esci");
    walk.type(box, "32/13/2026", false);
    walk.click(chooser, "Command5_0");
    walk.check(!walk.loaded("Form_scelta_camp"), "Esci leaves the chooser", walk.shown_windows().join(", "));
    WALK_FINISH(walk);
}

QTEST_MAIN(FocusWalks)
#include "focus_walk_test.moc"
