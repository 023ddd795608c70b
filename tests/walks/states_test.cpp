// Every window state a user can be in, every command a user can reach in it.
//
// A table of states, each reached through the program's own path (menus,
// buttons, grid cells, typed keys). In each state the commands offered are
// read off the screen at run time: every main-menu entry enabled then, every
// button of the window in front that can be pressed then (pressed twice in a
// row, double-clicked as a pointer does, and double-clicked as a hand does on
// a command that takes its time: the second press queued before the first
// is handled, so that it comes inside whatever loop the first command runs),
// the close box of the window in front, its Esc key, a click on another
// window's title and the main window's close box. Each pair (state, command) runs on a program started
// afresh in a copy of one program folder (a button's double click runs on
// the program of its two presses when they left the state as it was); after
// the command:
//   (i)   a window shows or the main menus are enabled (or the program ended
//         with nothing left on screen);
//   (ii)  no window lies inside another's frame, beyond a 1366 x 768 screen or
//         cut by its frame;
//   (iii) unsaved work is still there: every "leave without saving?" question
//         is answered "stay", so work can only go without the question (a
//         window's own buttons may change the work, never drop its window);
//   (iv)  no message shows a raw system error or mixes the two languages;
//   (v)   the windows close the user's way and Gestione Scommesse > Calcio >
//         CALCOLO still brings the statistics grid;
//   (vi)  while a window with a menu bar of its own is the active child, its
//         blank title stands alone in the menu bar: no main menu can be
//         reached; once it closes or another child becomes active the main
//         menus come back as they were;
//   (vii) a button's press did what the button is for (the table of effects:
//         a window opened or gone, a panel shown, a box asked, a file
//         written, a page printed); a button the table does not know fails;
//   (viii) one window of each name shows; a second press come while the
//         first one's command runs starts no command inside it: the screen
//         is left as by one press, or as by two presses one after the other;
//   (ix)  a button's press ran its window's handler through run_handler, the
//         one procedure that opens a handler's command and tells its errors.
// QD_STATES_VERBOSE=1 tells where each queued second press came.
// Pairs failing for a known, open fault stand in kAwaitingFix with the
// reason; their failures are reported, not counted (QD_STATES_EXCUSE_NONE=1
// counts them all).
//
// ctest runs each state in a process of its own (states_<state>); the binary
// without arguments walks them all in one.
#include <QtTest>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmSplash.h"
#include "tests/shell/language_check.h"
#include "tests/support/test_support.h"
#include "tests/walks/second_press.h"
#include "tests/walks/walk_harness.h"
#include "update/ui/update_wiring.h"
#include "update/update_download.h"

using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// --- pairs awaiting a fix ----------------------------------------------------
// The failures of known faults being mended elsewhere: each entry excuses the
// failures that contain `failure` in a state ("*": any) after a command (its
// id, "reach" for the state itself, "*": any). A pair fails on any failure
// no entry excuses. Emptied as the faults are mended.
struct Awaiting {
    const char* state;
    const char* command;
    const char* failure;
    const char* reason;
};
// Empty: every fault the walk found is mended.
const std::vector<Awaiting> kAwaitingFix = {};

const Awaiting* excuse(const QString& state, const QString& command, const QString& failure)
{
    // QD_STATES_EXCUSE_NONE=1: every failure shown, as after the fixes.
    static const bool none = qEnvironmentVariableIntValue("QD_STATES_EXCUSE_NONE") != 0;
    if (none) return nullptr;
    for (const Awaiting& a : kAwaitingFix)
        if ((QString(a.state) == "*" || state == a.state) &&
            (QString(a.command) == "*" || command == a.command ||
             (QString(a.command).endsWith("/*") && command.startsWith(QString(a.command).chopped(1)))) &&
            std::ranges::any_of(u(a.failure).split('|'), [&](const QString& part) { return failure.contains(part); }))
            return &a;
    return nullptr;
}

// The failures of a pair no entry excuses (the walk's heading left out); the
// reasons of the excused ones go to `awaited`.
QStringList unexcused(const QString& state, const QString& command, const QStringList& failures, QStringList& awaited)
{
    QStringList out;
    for (const QString& f : failures) {
        if (f.startsWith(QLatin1String("walk \"")) || f.endsWith(QLatin1String("the walk stops here"))) continue;
        if (const Awaiting* a = excuse(state, command, f)) {
            const QString note = QStringLiteral("%1 / %2: %3").arg(state, command, a->reason);
            if (!awaited.contains(note)) awaited << note;
        } else {
            out << f;
        }
    }
    return out;
}

// --- what the user reads ------------------------------------------------------

QString plain(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove('&');
    caption.replace(QChar(1), QChar('&'));
    return caption.simplified();
}

// The questions before unsaved work is left, in both languages.
const char* const kUnsavedQuestions[] = {
    "La scommessa non è stata salvata",    "non sono state salvate",       "non è stata salvata.",
    "non è stato salvato.",                "has not been saved",           "have not been saved",
    "not been saved",                      "Leave without saving",
};

// The archive editors' question (Yes saves, No drops, Cancel stays): its
// explanation line in both languages.
const char* const kArchiveStay[] = {"Annulla: resta qui", "Cancel: stay"};

// A system's own words leaking to the user.
const QRegularExpression kRawError(
    QStringLiteral("database is (open|locked)|no such (file|table|column)|permission denied|std::|sqlite|errno|"
                   "what\\(\\)|unknown error|os error|access is denied|\\bcannot (delete|open|remove|rename|create)\\b|"
                   "\\bfailed to\\b|\\bQ[A-Z][a-z]+::"),
    QRegularExpression::CaseInsensitiveOption);

// Words only one of the two languages uses (quoted names left out).
const QStringList kEnglishOnly = {"the", "cannot", "could", "is", "are", "was", "failed", "database", "delete",
                                  "found", "please", "without", "this", "that", "with", "from", "saved", "been",
                                  "not", "open", "none", "there", "which", "must", "should"};
const QStringList kItalianOnly = {"il", "della", "delle", "dei", "degli", "non", "è", "sono", "stato", "stata",
                                  "nessuna", "nessun", "partita", "partite", "impossibile", "scommessa", "salvare",
                                  "uscire", "giornata", "che", "una", "questo", "alla", "nella", "dati", "essere",
                                  "deve", "selezionare", "inserire", "versione", "scommesse", "calcio"};

QStringList words_of(const QString& text, const QStringList& vocabulary)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|'[^']*'|\\S+\\.(mdb|dat|zlb|exe|pdf)\\b")));
    QStringList found;
    for (const QString& w : t.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
        if (vocabulary.contains(w.toLower()) && !found.contains(w.toLower())) found << w.toLower();
    return found;
}

// --- the screen ----------------------------------------------------------------

// The window in front: a window of its own (the about box), else the active
// frame of the client area, else the frame on top.
qd::ui::Form* front_window(Walk& walk)
{
    for (qd::ui::Form* f : qd::ui::Forms())
        if (f->isWindow() && f->isVisible()) return f;
    QMdiArea* area = walk.main().mdiArea;
    if (QMdiSubWindow* sub = area->activeSubWindow(); sub && sub->isVisible())
        if (auto* f = qobject_cast<qd::ui::Form*>(qd::ui::window_in_frame(sub)); f && f->isVisible()) return f;
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->isVisible())
            if (auto* f = qobject_cast<qd::ui::Form*>(qd::ui::window_in_frame(*it)); f && f->isVisible()) return f;
    return nullptr;
}

bool has_close_box(QWidget* window)
{
    QWidget* frame = qd::ui::mdi_frame_of(window);
    if (!frame) frame = window->window();
    return frame->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
}

// The window left the user's way: its close box, else its own exit button,
// else Esc. A close box that leaves the window where it is (its exit waits
// for an entry in progress) is followed by the window's exit or cancel.
void leave_window(Walk& walk, qd::ui::Form* f)
{
    const bool close_box = has_close_box(f);
    if (close_box) {
        const QPointer<qd::ui::Form> w(f);
        walk.close_box(f);
        if (!w || !w->is_loaded() || !w->isVisible()) return;
    }
    QAbstractButton* exit = nullptr;
    int best = 0;
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        const QString c = plain(b->text()).toLower();
        const int rank = c == "esci" || c == "exit"                      ? 3
                         : c.startsWith("chiudi") || c.startsWith("close") ? 2
                         : c == "annulla" || c == "cancel"                 ? 1
                                                                           : 0;
        if (rank > best) {
            best = rank;
            exit = b;
        }
    }
    if (exit) walk.click_button(exit, plain(exit->text()));
    else if (!close_box) walk.key(f, Qt::Key_Escape);
}

// --- commands --------------------------------------------------------------------

struct Command {
    // Object names: "mnufile/mnuapri"; a button's window and name after
    // "press:" (pressed twice) or "dclick:" (double-clicked):
    // "press:Form_coppa/cmdesci"; or "close box", "Esc", "other window",
    // "main close".
    QString id;
    QString caption;  // as the user reads it: "File > Apri Scommessa"
};

// --- what a button does ---------------------------------------------------------
// Every button a state offers, by its window and object name (or its window
// and Italian caption), with what its press is seen to do. `does`: outcomes
// that may follow (" | "), each a set of facts (" & "):
//   shows:W        the window W shows after the press
//   fresh:W        a window W shows that did not show before (loaded afresh)
//   gone:W         the window W no longer shows
//   panel:W/c      the control c of the window W shows
//   hidden:W/c     the control c of the window W does not show
//   changes:W/c    the text the control c of W shows changed
//   asks:T         a box or a choice asked whose prompt holds T (T~E: T, or
//                  E in English); "asks" alone: any box or choice
//   unchosen:W/l   the list l of W has no item chosen (a button that acts
//                  on the chosen item does nothing)
//   updating       the archive update runs (it awaits its download)
//   prints         a document printed
//   writes         a file of the program folder written, made or removed
//   none           nothing to see: a button whose work shows in what the
//                  other checks read (its reason beside it)
// A button the table does not know fails the walk, so that the table keeps
// up with the windows.
struct Effect {
    const char* button;
    const char* does;
};

const std::vector<Effect>& effects();

// --- the buttons of a window ---------------------------------------------------

// The buttons of a window, each named by the window's and its own object name
// (a number after '#' tells buttons of one name apart): its command buttons,
// not the tick boxes and option buttons that set its options, nor the
// toolkit's own inner buttons.
QList<std::pair<QString, QAbstractButton*>> buttons_of(qd::ui::Form* f)
{
    QList<std::pair<QString, QAbstractButton*>> out;
    QHash<QString, int> count;
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || b->objectName().startsWith("qt_")) continue;
        const QString name = b->objectName().isEmpty() ? QStringLiteral("button") : b->objectName();
        const int n = count[name]++;
        out.append({f->objectName() + "/" + name + (n ? QStringLiteral("#%1").arg(n) : QString()), b});
    }
    return out;
}

QString button_caption(const QAbstractButton* b)
{
    const QString c = plain(b->text());
    return c.isEmpty() ? b->objectName() : c;
}

// A button the user can press now: shown, enabled, and nothing lies over its
// centre (one scrolled out of its window's frame counts: the frame scrolls).
bool can_press(QAbstractButton* b)
{
    if (!b || !b->isVisible() || !b->isEnabled()) return false;
    QWidget* top = b->window();
    const QPoint centre = b->rect().center();
    QWidget* hit = top->childAt(b->mapTo(top, centre));
    if (hit == b || b->isAncestorOf(hit)) return true;
    for (QWidget* p = b->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p))
            return !sa->viewport()->rect().contains(b->mapTo(sa->viewport(), centre));
    return false;
}

// The button of an id, in the window of that name shown (a window loaded
// afresh may stand beside the one it replaces until that one goes).
QAbstractButton* button_by_id(const QString& id)
{
    QAbstractButton* found = nullptr;
    for (qd::ui::Form* f : qd::ui::Forms())
        if (f->objectName() == id.section('/', 0, 0))
            for (const auto& [bid, b] : buttons_of(f))
                if (bid == id) {
                    if (can_press(b)) return b;
                    if (!found) found = b;
                }
    return found;
}

// The widget under a point of the screen: in a window of its own shown there
// (the about box), else in the main window.
QWidget* widget_at(Walk& walk, const QPoint& global)
{
    QWidget* top = nullptr;
    for (qd::ui::Form* f : qd::ui::Forms())
        if (f->isWindow() && f->isVisible() && f->frameGeometry().contains(global)) top = f;
    if (!top) top = &walk.main();
    if (!top->isVisible()) return nullptr;
    QWidget* w = top->childAt(top->mapFromGlobal(global));
    return w ? w : top;
}

// The point of the screen at a button's centre, the button scrolled into
// view where its window scrolls in its frame.
QPoint button_point(Walk& walk, QAbstractButton* b)
{
    for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
        if (auto* sa = qobject_cast<QScrollArea*>(p)) {
            sa->ensureWidgetVisible(b, 4, 4);
            break;
        }
    walk.settle();
    return b->mapToGlobal(b->rect().center());
}

// A press and a release at a point of the screen, on whatever lies there.
void press_at(Walk& walk, const QPoint& global)
{
    QPointer<QWidget> under = widget_at(walk, global);
    if (!under) return;
    QTest::mousePress(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(global));
    if (under) QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(global));
    walk.settle();
}

// A double click as a pointer makes it: a press and a release on the button,
// then, at the same point of the screen, the toolkit's double click and its
// release, to whatever lies there once the first click was handled.
void double_click(Walk& walk, QAbstractButton* b, const QString& what)
{
    const QPoint global = button_point(walk, b);
    const QPoint centre = b->rect().center();
    QWidget* top = b->window();
    QWidget* hit = top->childAt(b->mapTo(top, centre));
    walk.check(hit == b || b->isAncestorOf(hit),
               QStringLiteral("the button \"%1\" can be double-clicked (nothing lies over it)").arg(what));
    QPointer<QAbstractButton> first = b;
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, centre);
    if (first) QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, centre);
    walk.settle();
    QPointer<QWidget> under = widget_at(walk, global);
    if (!under) return;
    QTest::mouseDClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(global));
    if (under) QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(global));
    walk.settle();
}

// --- the boxes the program asks for, and the loop of a modal box -----------------

// The walk's services seen from the program: every box, choice, page and
// program it asks for is noted (kind and prompt) and passed on to the walk,
// which answers it. With `modal_loop`, each box first runs the loop a modal
// box runs while it shows: the work queued meanwhile runs (`in_box` set; the
// toolkit gives no press to the windows beneath a modal box).
class ProgramServices : public qd::ui::UiServices {
public:
    explicit ProgramServices(qd::ui::UiServices& walk) : walk_(walk) {}
    bool modal_loop = false;
    int in_box = 0;
    QStringList asked;  // "kind: prompt", in order

    int message_box(const QString& prompt, int buttons, const QString& title, QWidget* parent) override
    {
        ask("message_box", prompt);
        return walk_.message_box(prompt, buttons, title, parent);
    }
    QString input_box(const QString& prompt, const QString& title, const QString& default_text, QWidget* parent) override
    {
        ask("input_box", prompt);
        return walk_.input_box(prompt, title, default_text, parent);
    }
    bool open_url(const QUrl& url) override
    {
        asked << "open_url: " + url.toString();
        return walk_.open_url(url);
    }
    bool start_program(const QString& program_path, const QStringList& args, const QString& working_folder) override
    {
        asked << "start_program: " + program_path;
        return walk_.start_program(program_path, args, working_folder);
    }
    QString choose_folder(const QString& caption, const QString& start_folder, QWidget* parent) override
    {
        ask("choose_folder", caption);
        return walk_.choose_folder(caption, start_folder, parent);
    }
    QString choose_open_file(const QString& caption, const QString& folder, const QString& filter, QWidget* parent) override
    {
        ask("choose_open_file", caption);
        return walk_.choose_open_file(caption, folder, filter, parent);
    }
    QString choose_save_file(const QString& caption, const QString& folder, const QString& filter, QWidget* parent) override
    {
        ask("choose_save_file", caption);
        return walk_.choose_save_file(caption, folder, filter, parent);
    }

private:
    void ask(const char* kind, const QString& prompt)
    {
        asked << QStringLiteral("%1: %2").arg(kind, prompt);
        if (!modal_loop) return;
        ++in_box;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
        --in_box;
    }
    qd::ui::UiServices& walk_;
};

// The second half of a hand's double click, come from the window system:
// queued as an event of its own, it goes, when the program's event loop
// delivers it, to whatever lies under the pointer then (the toolkit's double
// click and its release, as the toolkit gives them to a control), unless a
// modal box shows.
class QueuedSecondPress : public QObject {
public:
    static QEvent::Type type()
    {
        static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
    QueuedSecondPress(Walk& walk, ProgramServices& services, const QPoint& global)
        : walk_(walk), services_(services), global_(global) {}
    bool first_runs = false;  // the first press is being handled
    bool came = false, came_inside = false;
    QString landed;  // what it came to

    bool event(QEvent* e) override
    {
        if (e->type() != type()) return QObject::event(e);
        came = true;
        came_inside = first_runs;
        if (services_.in_box) {
            landed = QStringLiteral("a modal box (refused)");
            return true;
        }
        QPointer<QWidget> under = widget_at(walk_, global_);
        if (!under) {
            landed = QStringLiteral("nothing");
            return true;
        }
        landed = QStringLiteral("%1 %2 (%3)").arg(under->metaObject()->className(), under->objectName(),
                                                  under->isEnabled() ? "enabled" : "disabled");
        QTest::mouseDClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(global_));
        if (under) QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(global_));
        return true;
    }

private:
    Walk& walk_;
    ProgramServices& services_;
    QPoint global_;
};

// A double click as a hand makes it on a button whose command takes its
// time: the second half of the click comes from the window system while the
// first press is still being handled. It is queued before the first press is
// sent, so that it is delivered inside whatever loop the first command runs
// (its progress loop, a box it asks), or after it when the command runs no
// loop. True when it came while the first command ran.
bool queued_double_click(Walk& walk, ProgramServices& services, QAbstractButton* b, const QString& what)
{
    const QPoint global = button_point(walk, b);
    const QPoint centre = b->rect().center();
    QWidget* top = b->window();
    QWidget* hit = top->childAt(b->mapTo(top, centre));
    walk.check(hit == b || b->isAncestorOf(hit),
               QStringLiteral("the button \"%1\" can be double-clicked (nothing lies over it)").arg(what));
    QueuedSecondPress second(walk, services, global);
    QCoreApplication::postEvent(&second, new QEvent(QueuedSecondPress::type()));
    int clicks = 0;
    const QMetaObject::Connection counting = QObject::connect(b, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    services.modal_loop = true;
    QPointer<QAbstractButton> first = b;
    second.first_runs = true;
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, centre);
    if (first) QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, centre);
    second.first_runs = false;
    walk.settle();
    services.modal_loop = false;
    QObject::disconnect(counting);
    walk.check(second.came, QStringLiteral("the second press on \"%1\" came").arg(what));
    if (qEnvironmentVariableIntValue("QD_STATES_VERBOSE"))
        qInfo("the queued second press on \"%s\" came %s the first command, to %s; the button clicked %d times",
              qPrintable(what), second.came_inside ? "inside" : "after", qPrintable(second.landed), clicks);
    return second.came_inside;
}

// Another window of the client area whose title shows (not covered by the
// windows above it): the point of its title to click.
QMdiSubWindow* other_window(Walk& walk, QPoint* at = nullptr)
{
    QMdiArea* area = walk.main().mdiArea;
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (int i = static_cast<int>(stack.size()) - 1; i >= 0; --i) {
        QMdiSubWindow* sub = stack[i];
        if (!sub->isVisible() || sub == area->activeSubWindow() || (sub->windowFlags() & Qt::FramelessWindowHint))
            continue;
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        // Right of the window's icon (which opens its system menu).
        for (int x = 2 * title; x < sub->width() / 2; x += 8) {
            const QPoint p = sub->geometry().topLeft() + QPoint(x, title / 2);
            if (!area->viewport()->rect().contains(p)) continue;
            bool covered = false;
            for (int j = i + 1; j < stack.size(); ++j)
                if (stack[j]->isVisible() && stack[j]->geometry().contains(p)) covered = true;
            if (covered) continue;
            if (at) *at = QPoint(x, title / 2);
            return sub;
        }
    }
    return nullptr;
}

void menu_commands(QMenu* menu, const QString& id, const QString& caption, QList<Command>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        const QString aid = id + "/" + (a->menu() ? a->menu()->objectName() : a->objectName());
        const QString acap = caption + " > " + plain(a->text());
        if (a->menu()) {
            if (a->menu()->isEnabled()) menu_commands(a->menu(), aid, acap, out);
        } else {
            out << Command{aid, acap};
        }
    }
}

// The commands the user can reach now.
QList<Command> commands_offered(Walk& walk)
{
    QList<Command> out;
    for (QAction* a : walk.main().menuBar()->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        if (QMenu* m = a->menu()) {
            if (m->isEnabled()) menu_commands(m, m->objectName(), plain(a->text()), out);
        } else {
            out << Command{a->objectName(), plain(a->text())};
        }
    }
    if (qd::ui::Form* f = front_window(walk)) {
        for (const auto& [id, b] : buttons_of(f)) {
            if (!can_press(b)) continue;
            const QString what = QStringLiteral("%1 \"%2\"").arg(f->objectName(), button_caption(b));
            out << Command{"press:" + id, what + " pressed twice"} << Command{"dclick:" + id, what + " double-clicked"}
                << Command{"qclick:" + id, what + " double-clicked, the second press queued while the first runs"};
        }
        if (has_close_box(f)) out << Command{"close box", "the close box of the window in front"};
        out << Command{"Esc", "Esc in the window in front"};
    }
    if (other_window(walk)) out << Command{"other window", "a click on the title of another window"};
    out << Command{"main close", "the main window's close box"};
    return out;
}

// A menu command by its object names, through its captions of now.
bool menu_by_id(Walk& walk, const QString& id)
{
    const QStringList names = id.split('/');
    QList<QAction*> actions = walk.main().menuBar()->actions();
    QStringList captions;
    for (const QString& n : names) {
        QAction* found = nullptr;
        for (QAction* a : actions)
            if (a->objectName() == n || (a->menu() && a->menu()->objectName() == n)) found = a;
        if (!walk.check(found, QStringLiteral("the menu command %1 exists").arg(id))) return false;
        captions << plain(found->text());
        if (found->menu()) actions = found->menu()->actions();
    }
    return walk.menu(captions.join(" > "));
}

// The caption an object had in Italian, whatever the language shown.
QString italian_caption(const QObject* o, const QString& shown)
{
    const QVariant source = o->property("qd_source_caption");
    return plain(source.isValid() ? source.toString() : shown);
}

// A button of a window by its Italian caption (or its object name), in
// either language: clicked with the mouse.
bool press(Walk& walk, QWidget* window, const QString& italian)
{
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : window ? window->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
        if (b->objectName() == italian) {
            found = b;
            break;
        }
        if (italian_caption(b, b->text()) == italian && (!found || b->isVisible())) found = b;
    }
    return found ? walk.click_button(found, italian) : walk.click(window, italian);
}

// A menu command by its Italian captions ("Gestione Scommesse > Calcio"), in
// either language.
bool menu_it(Walk& walk, const QString& path)
{
    QList<QAction*> actions = walk.main().menuBar()->actions();
    QStringList ids;
    for (const QString& part : path.split('>')) {
        QAction* found = nullptr;
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            const QObject* o = a->menu() && a->menu()->property("qd_source_caption").isValid() ? static_cast<QObject*>(a->menu()) : a;
            if (italian_caption(o, a->text()) == part.simplified()) found = a;
        }
        if (!found) return walk.menu(path);  // the harness says what is missing
        ids << (found->menu() ? found->menu()->objectName() : found->objectName());
        if (found->menu()) actions = found->menu()->actions();
    }
    return menu_by_id(walk, ids.join('/'));
}

// --- states ----------------------------------------------------------------------------

// The windows with a menu bar of their own: while one of them is the active
// child, its one blank, disabled title stands in for the main menus.
const QStringList kOwnMenuBar = {"Form_coppa", "Form_coppa2", "Form_f1", "Form_f1a", "Form_f1e", "frmapri"};

// (vi) The main menus watched over a pair: whenever another child becomes
// active (once the program has handled it) and after every command.
class MenuWatch {
public:
    explicit MenuWatch(Walk& walk) : walk_(walk)
    {
        observe();
        QObject::connect(walk.main().mdiArea, &QMdiArea::subWindowActivated, &context_,
                         [this] { QTimer::singleShot(0, &context_, [this] { observe(); }); });
    }
    void observe();

private:
    // Every entry of the menu bar and its menus: shown, enabled.
    static QStringList entries(const QList<QAction*>& actions, const QString& path)
    {
        QStringList out;
        int n = 0;
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            QString name = a->menu() ? a->menu()->objectName() : a->objectName();
            if (name.isEmpty()) name = QString::number(n);
            ++n;
            out << QStringLiteral("%1/%2 %3 %4").arg(path, name, a->isVisible() ? "shown" : "hidden",
                                                    a->isEnabled() && (!a->menu() || a->menu()->isEnabled())
                                                        ? "enabled" : "disabled");
            if (a->menu()) out << entries(a->menu()->actions(), path + "/" + name);
        }
        return out;
    }
    Walk& walk_;
    QObject context_;
    // The menus the last time no such window was active, and the other
    // windows loaded then.
    std::optional<std::pair<QStringList, QStringList>> free_;
    QString owner_;  // the window whose title stood in at the last look
};

void MenuWatch::observe()
{
    MDIForm1& main = walk_.main();
    if (!main.isVisible()) return;
    QMdiSubWindow* sub = main.mdiArea->activeSubWindow();
    QWidget* child = sub && sub->isVisible() ? qd::ui::window_in_frame(sub) : nullptr;
    auto* form = qobject_cast<qd::ui::Form*>(child);
    const QString owner = form && form->is_loaded() && kOwnMenuBar.contains(form->objectName()) ? form->objectName()
                                                                                                : QString();
    QStringList titles, blanks;
    for (QAction* a : main.menuBar()->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        if (plain(a->text()).isEmpty()) blanks << (a->isEnabled() ? "enabled" : "disabled");
        else titles << plain(a->text());
    }
    if (!owner.isEmpty()) {
        walk_.check(titles.isEmpty() && blanks == QStringList{"disabled"},
                    QStringLiteral("(vi) while %1 is the active child, its blank title alone shows in the menu bar").arg(owner),
                    QStringLiteral("the menu bar shows %1 and %2 blank titles (%3)")
                        .arg(titles.isEmpty() ? "no main menu" : titles.join(", "))
                        .arg(blanks.size())
                        .arg(blanks.join(", ")));
    } else {
        walk_.check(blanks.isEmpty(), "(vi) no blank title shows while no window with a menu bar of its own is active",
                    QStringLiteral("%1 blank titles").arg(blanks.size()));
        // The other windows loaded and the language (which shows some entries
        // in one language only).
        QStringList others;
        for (qd::ui::Form* f : qd::ui::Forms())
            if (!kOwnMenuBar.contains(f->objectName())) others << f->objectName();
        others.sort();
        others << QString::fromStdString(mod_var::current_language);
        const QStringList now = entries(main.menuBar()->actions(), {});
        if (!owner_.isEmpty() && free_ && free_->second == others) {
            QStringList changed;
            for (const QString& e : now)
                if (!free_->first.contains(e)) changed << e;
            walk_.check(changed.isEmpty(),
                        QStringLiteral("(vi) the main menus come back as they were once %1 is no longer the active child").arg(owner_),
                        QStringLiteral("now %1").arg(changed.join(", ")));
        }
        free_ = std::pair{now, others};
    }
    owner_ = owner;
}

struct Context {
    Walk& walk;
    // The pending download of the archive update (the update state).
    qd::update::FakeUpdateDownloader* download = nullptr;
    MenuWatch* menus = nullptr;
    // What a button's double click is to leave on screen, as its presses
    // left it (set by the presses' pair; the double click's own pair expects
    // it).
    QString double_click_leaves;
    QString expected_double_click;
    // What one press leaves (set by the presses' pair; the queued double
    // click's pair expects it where its second press came while the first
    // command ran).
    QString one_press_leaves;
    QString expected_one_press;
    ProgramServices* services = nullptr;
    // The queued double click's second press came while the first command ran.
    bool queued_inside = false;
};

// The unsaved work of a state: the window holding it and what it shows of it.
struct Guard {
    const char* window = nullptr;
    const char* control = nullptr;
};

struct State {
    State(const char* n, std::function<bool(Context&)> r, Guard g = {}, bool update = false)
        : name(n), reach(std::move(r)), guard(g), during_update(update) {}
    const char* name;
    std::function<bool(Context&)> reach;
    Guard guard;
    bool during_update;     // the commands run while the archive update runs
    bool english = false;   // the program started in English
};

bool open_chooser_and_calculate(Walk& walk)
{
    if (!menu_it(walk, "Gestione Scommesse > Calcio")) return false;
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.check(chooser, "the analysis chooser opens")) return false;
    press(walk, chooser, "Option1_0");
    press(walk, chooser, "cmdconferma_camp");
    return walk.check(walk.window("frmquadrivo"), "the betting window opens");
}

int grid_row_of(const qd::ui::FlexGrid* g, const QString& home)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == home) return r;
    return -1;
}

// Three events with their odds, chosen in the football betting window.
bool choose_events(Walk& walk)
{
    qd::ui::Form* bet = walk.window("frmquadrivo");
    if (!bet) return false;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    const std::pair<const char*, int> events[] = {{"Olympique Lyon.", 2}, {"Sc Freiburg", 3}, {"Fortuna Düssel.", 2}};
    const char* odds[] = {"1,50", "3,30", "2,60"};
    for (int i = 0; i < 3; ++i) {
        const int row = grid_row_of(grid, u(events[i].first));
        if (!walk.check(row > 0, QStringLiteral("the grid shows %1").arg(u(events[i].first)))) return false;
        walk.click_cell(grid, row, events[i].second);
        walk.type(walk.control(bet, "cmbquota"), odds[i]);
        press(walk, walk.control(bet, "picquote"), "Conferma");
    }
    return walk.check(walk.text(bet, "lbleventisel") == "3", "three events chosen", walk.text(bet, "lbleventisel"));
}

bool football_decomposition(Walk& walk, bool touched = true)
{
    if (!open_chooser_and_calculate(walk) || !choose_events(walk)) return false;
    press(walk, walk.window("frmquadrivo"), "Scomposizione");
    qd::ui::Form* scomp = walk.window("form_scomp");
    if (!walk.check(scomp, "the decomposition window opens")) return false;
    if (!touched) return true;
    // The doubles ticked: work of the decomposition's own.
    const QString before = walk.text(scomp, "lblscomgen");
    press(walk, scomp, "Check1_0");
    return walk.check(walk.text(scomp, "lblscomgen") != before, "the groups in play change", walk.text(scomp, "lblscomgen"));
}

bool formula1_betting(Walk& walk)
{
    if (!menu_it(walk, "Gestione Scommesse > Formula 1 e Motomondiale")) return false;
    qd::ui::Form* picker = walk.window("Form_f1e");
    if (!walk.check(picker, "the grand prix picker opens")) return false;
    walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    press(walk, picker, "Conferma");
    qd::ui::Form* bet = walk.window("Form_f1g");
    if (!walk.check(bet, "the Formula 1 betting window opens")) return false;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
    const char* picks[][3] = {{"Vettel", "1001", "2,50"}, {"Hamilton", "1002", "1,20"}, {"Alonso", "1003", "1,30"}};
    for (const auto& p : picks) {
        int row = -1;
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 3) == p[0]) row = r;
        if (!walk.check(row > 0, QStringLiteral("the grid shows %1").arg(p[0]))) return false;
        walk.click_cell(grid, row, 5);
        QWidget* panel = walk.control(bet, "picquote2");
        walk.type(walk.control(panel, "cmbevento2"), p[1]);
        walk.type(walk.control(panel, "cmbquota2"), p[2]);
        press(walk, panel, "Conferma");
    }
    return walk.check(walk.text(bet, "lbleventisel") == "3", "three events chosen", walk.text(bet, "lbleventisel"));
}

// A system saved under the name "stati", the program's windows closed, and
// the systems manager opened on the list of saved systems.
bool saved_system_listed(Walk& walk)
{
    if (!open_chooser_and_calculate(walk) || !choose_events(walk)) return false;
    press(walk, walk.window("frmquadrivo"), "Salva Scommessa");
    qd::ui::Form* systems = walk.window("frmapri");
    if (!walk.check(systems, "the systems manager opens to save")) return false;
    walk.type(walk.control(systems, "txtsistema"), "stati");
    press(walk, systems, "Salva Scommessa");
    press(walk, walk.window("frmquadrivo"), "Esci");
    menu_it(walk, "File > Apri Scommessa");
    systems = walk.window("frmapri");
    auto* list = systems ? systems->findChild<qd::ui::ListView*>("ListView1") : nullptr;
    return walk.check(list && list->count() > 0, "the systems manager lists the saved system");
}

// A team of the statistics grid pressed: its standings and results.
bool press_team(Walk& walk, const QString& home)
{
    qd::ui::Form* bet = walk.window("frmquadrivo");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    const int row = grid_row_of(grid, home);
    if (!walk.check(row > 0, QStringLiteral("the grid shows %1").arg(home))) return false;
    walk.click_cell(grid, row, 0);
    return walk.check(walk.window("frmCasaFuoricasa") || walk.window("home_results_window"),
                      "the team's results open", walk.shown_windows().join(", "));
}

const std::vector<State>& states()
{
    static const std::vector<State> table = {
        {"no_window", [](Context&) { return true; }},
        {"chooser", [](Context& c) {
             menu_it(c.walk, "Gestione Scommesse > Calcio");
             return c.walk.check(c.walk.window("Form_scelta_camp"), "the analysis chooser opens");
         }},
        {"compact_chooser", [](Context& c) {
             menu_it(c.walk, u("Pronostici > Probabilità Alta"));
             return c.walk.check(c.walk.window("Form_scelta_camp"), "the predictions chooser opens");
         }},
        {"compact_chooser_dated", [](Context& c) {
             // A date with matches: CALCOLO searches, then fills the table
             // or says there are no predictions.
             menu_it(c.walk, u("Pronostici > Probabilità Alta"));
             qd::ui::Form* chooser = c.walk.window("Form_scelta_camp");
             if (!c.walk.check(chooser, "the predictions chooser opens")) return false;
             c.walk.type(c.walk.control(chooser, "txtData"), "13/03/2020");
             return c.walk.check(c.walk.text(chooser, "txtData") == "13/03/2020", "the date typed");
         }},
        {"betting", [](Context& c) { return open_chooser_and_calculate(c.walk); }},
        {"betting_unsaved", [](Context& c) { return open_chooser_and_calculate(c.walk) && choose_events(c.walk); },
         {"frmquadrivo", "lbleventisel"}},
        // The betting window under the decomposition holds its chosen events,
        // unsaved until the betting window's own save.
        {"decomposition_untouched", [](Context& c) { return football_decomposition(c.walk, false); },
         {"frmquadrivo", "lbleventisel"}},
        {"decomposition_unsaved", [](Context& c) { return football_decomposition(c.walk); }, {"form_scomp", "lblscomgen"}},
        {"decomposition_saved", [](Context& c) {
             if (!football_decomposition(c.walk)) return false;
             press(c.walk, c.walk.window("form_scomp"), "Salva Scommessa");
             qd::ui::Form* systems = c.walk.window("frmapri");
             if (!c.walk.check(systems, "the systems manager opens to save")) return false;
             c.walk.type(c.walk.control(systems, "txtsistema"), "stati");
             press(c.walk, systems, "Salva Scommessa");
             return c.walk.check(c.walk.window("form_scomp") && !c.walk.loaded("frmapri"),
                                 "the decomposition is saved and stays");
         }, {"frmquadrivo", "lbleventisel"}},
        {"formula1_betting", [](Context& c) { return formula1_betting(c.walk); }, {"Form_f1g", "lbleventisel"}},
        {"formula1_decomposition", [](Context& c) {
             if (!formula1_betting(c.walk)) return false;
             press(c.walk, c.walk.window("Form_f1g"), "Scomposizione");
             qd::ui::Form* scomp = c.walk.window("form_f1L");
             if (!c.walk.check(scomp, "the Formula 1 decomposition opens")) return false;
             const QString before = c.walk.text(scomp, "lblscomgen");
             press(c.walk, scomp, "Check1_1");  // the treble left out
             return c.walk.check(c.walk.text(scomp, "lblscomgen") != before, "the groups in play change",
                                 c.walk.text(scomp, "lblscomgen"));
         }, {"form_f1L", "lblscomgen"}},
        {"predictions_table", [](Context& c) {
             if (!open_chooser_and_calculate(c.walk)) return false;
             c.walk.allow_messages("Si Ricorda che i risultati migliori", qd::ui::vbYes);
             c.walk.allow_messages("Remember that the best results", qd::ui::vbYes);
             press(c.walk, c.walk.window("frmquadrivo"), "Pronostici");
             press(c.walk, c.walk.window("frmquadrivo"), "Probab. Medio/Alta");
             return c.walk.check(c.walk.window("frm_pronostici"), "the predictions table opens",
                                 c.walk.messages_seen().join(" / ") + " :: " + c.walk.shown_windows().join(", "));
         }},
        {"pyramid", [](Context& c) {
             if (!open_chooser_and_calculate(c.walk)) return false;
             c.walk.expect_message(mod_var::current_language == "inglese" ? "For reliable results in the Statistical Pyramid"
                                                                          : "Per ottenere risultati attendibili nella Piramide Statistica",
                                   qd::ui::vbYes);
             press(c.walk, c.walk.window("frmquadrivo"), "Piramide");
             return c.walk.check(c.walk.window("Form_piramide"), "the pyramid opens");
         }},
        {"league_team_results", [](Context& c) {
             return open_chooser_and_calculate(c.walk) && press_team(c.walk, "Fc Nantes");
         }},
        {"cup_team_results", [](Context& c) {
             Walk& walk = c.walk;
             menu_it(walk, "Gestione Scommesse > Calcio");
             qd::ui::Form* chooser = walk.window("Form_scelta_camp");
             if (!walk.check(chooser, "the analysis chooser opens")) return false;
             press(walk, chooser, "Check1_7");
             press(walk, chooser, "Check1_9");
             press(walk, chooser, "Option1_0");
             press(walk, chooser, "Coppe & Competizioni Varie");
             QWidget* cups = walk.control(chooser, "Frame_comp");
             if (!walk.check(cups && cups->isVisible(), "the cup panel shows")) return false;
             walk.click_item(cups->findChild<qd::ui::ListView*>("ListView1"), 1);
             auto* matches = cups->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
             for (int r = 1; r < matches->Rows(); ++r)
                 if (matches->TextMatrix(r, 1) == "01/10/2019" && matches->TextMatrix(r, 2).startsWith("Tottenham"))
                     walk.click_cell(matches, r, 2);
             press(walk, cups, "Conferma");
             press(walk, chooser, "cmdconferma_camp");
             if (!walk.check(walk.window("frmquadrivo"), "the betting window opens")) return false;
             if (!press_team(walk, "Tottenham Hots.")) return true;  // the state as it is: a window or none
             // Each results window lists the pressed match's team (its name
             // cut in the statistics grid): the home team's home matches, the
             // away team's away matches.
             for (const auto& [window, column, team] : {std::tuple{"home_results_window", 2, "Tottenham Hots"},
                                                        std::tuple{"away_results_window", 3, "RB Leipzig (GE"}}) {
                 qd::ui::Form* w = walk.window(window);
                 auto* g = w ? w->findChild<qd::ui::FlexGrid*>("MSFlexGrid1") : nullptr;
                 QStringList others;
                 for (int r = 1; g && r < g->Rows(); ++r)
                     if (!g->TextMatrix(r, column).startsWith(team)) others << g->TextMatrix(r, column);
                 walk.check(g && g->Rows() > 1 && others.isEmpty(),
                            QStringLiteral("%1 lists the matches of %2").arg(window, team), others.join(", "));
             }
             return true;
         }},
        {"systems_manager", [](Context& c) {
             menu_it(c.walk, "File > Apri Scommessa");
             return c.walk.check(c.walk.window("frmapri"), "the systems manager opens");
         }},
        {"league_archive_editor", [](Context& c) {
             Walk& walk = c.walk;
             menu_it(walk, "Archivi > Gestione Campionato e Classifica");
             qd::ui::Form* league = walk.window("frmcampionati");
             if (!walk.check(league, "the league archive window opens")) return false;
             walk.click_item(league->findChild<qd::ui::ListView*>("ListView1"), 1);
             qd::ui::Form* shown = walk.window("frmcampionati");
             if (!walk.check(shown, "the league opens for its match days", walk.inventory(league))) return false;
             walk.type(walk.control(shown, "txtgolcasa1_1"), "7");
             return walk.check(walk.text(shown, "txtgolcasa1_1") == "7", "a goal typed", walk.inventory(shown));
         }, {"frmcampionati", "txtgolcasa1_1"}},
        {"cup_archive_editor", [](Context& c) {
             Walk& walk = c.walk;
             menu_it(walk, "Archivi > Creazione e Gestione Competizioni");
             qd::ui::Form* cup = walk.window("Form_coppa");
             if (!walk.check(cup, "the cup archive window opens")) return false;
             walk.click_item(cup->findChild<qd::ui::ListView*>("ListView1"), 1);
             press(walk, cup, "Nuova Partita");
             walk.type(walk.control(cup, "txtarchivio_2"), "Stati FC");
             return walk.check(walk.text(cup, "txtarchivio_2") == "Stati FC", "a team typed");
         }, {"Form_coppa", "txtarchivio_2"}},
        {"cup_archive", [](Context& c) {
             menu_it(c.walk, "Archivi > Creazione e Gestione Competizioni");
             qd::ui::Form* cup = c.walk.window("Form_coppa");
             if (!c.walk.check(cup, "the cup archive window opens")) return false;
             c.walk.click_item(cup->findChild<qd::ui::ListView*>("ListView1"), 1);
             return c.walk.check(c.walk.window("Form_coppa"), "a competition shows its matches");
         }},
        {"formula1_archive", [](Context& c) {
             menu_it(c.walk, "Archivi > Gestione Archivi Formula 1 e Motomondiale");
             return c.walk.check(c.walk.window("Form_f1"), "the Formula 1 archive window opens");
         }},
        {"formula1_archive_editor", [](Context& c) {
             Walk& walk = c.walk;
             menu_it(walk, "Archivi > Gestione Archivi Formula 1 e Motomondiale");
             qd::ui::Form* f1 = walk.window("Form_f1");
             if (!walk.check(f1, "the Formula 1 archive window opens")) return false;
             press(walk, f1, "Nuovo GP");
             walk.type(walk.control(f1, "txtnewgp_2"), "Turchia");
             return walk.check(walk.text(f1, "txtnewgp_2") == "Turchia", "a grand prix typed");
         }, {"Form_f1", "txtnewgp_2"}},
        {"predictions_over_betting", [](Context& c) {
             // The main menu's predictions while the betting window holds work:
             // the user leaves it at the question; the predictions chooser shows.
             if (!open_chooser_and_calculate(c.walk) || !choose_events(c.walk)) return false;
             c.walk.expect_message(u("La scommessa non è stata salvata"), qd::ui::vbYes);
             menu_it(c.walk, u("Pronostici > Probabilità Alta"));
             return c.walk.check(c.walk.window("Form_scelta_camp") && !c.walk.window("frmquadrivo"),
                                 "the predictions chooser shows, the betting window left",
                                 c.walk.shown_windows().join(", "));
         }},
        {"link_editor", [](Context& c) {
             if (!open_chooser_and_calculate(c.walk) || !choose_events(c.walk)) return false;
             // A second event on Freiburg's match: two integral bets to link.
             qd::ui::Form* bet = c.walk.window("frmquadrivo");
             auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
             c.walk.click_cell(grid, grid_row_of(grid, "Sc Freiburg"), 2);
             c.walk.type(c.walk.control(bet, "cmbquota"), "2,10");
             press(c.walk, c.walk.control(bet, "picquote"), "Conferma");
             press(c.walk, bet, "Integrali");
             press(c.walk, bet, "Filtro And/Link");
             return c.walk.check(c.walk.window("form_ANDLINK2"), "the link editor opens");
         }, {"frmquadrivo", "lbleventisel"}},
        {"integral_development", [](Context& c) {
             // Two integral bets developed: the development's own commands show.
             if (!open_chooser_and_calculate(c.walk) || !choose_events(c.walk)) return false;
             qd::ui::Form* bet = c.walk.window("frmquadrivo");
             auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
             c.walk.click_cell(grid, grid_row_of(grid, "Sc Freiburg"), 2);
             c.walk.type(c.walk.control(bet, "cmbquota"), "2,10");
             press(c.walk, c.walk.control(bet, "picquote"), "Conferma");
             press(c.walk, bet, "Integrali");
             QAbstractButton* filter = c.walk.button(bet, "Command8");  // "Filtro And/Link"
             return c.walk.check(filter && filter->isVisible(), "the development's filter command shows");
         }, {"frmquadrivo", "lbleventisel"}},
        {"odds_panel", [](Context& c) {
             // A fourth event's odds typed, not yet confirmed.
             if (!open_chooser_and_calculate(c.walk) || !choose_events(c.walk)) return false;
             qd::ui::Form* bet = c.walk.window("frmquadrivo");
             auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
             c.walk.click_cell(grid, grid_row_of(grid, "Fc Nantes"), 2);
             c.walk.type(c.walk.control(bet, "cmbquota"), "1,70", false);
             QWidget* panel = c.walk.control(bet, "picquote");
             return c.walk.check(panel && panel->isVisible(), "the odds panel shows");
         }, {"frmquadrivo", "lbleventisel"}},
        {"viewer", [](Context& c) {
             if (!open_chooser_and_calculate(c.walk) || !choose_events(c.walk)) return false;
             qd::ui::Form* bet = c.walk.window("frmquadrivo");
             press(c.walk, bet, "Video");
             QWidget* viewer = c.walk.control(bet, "pic_video");
             return c.walk.check(viewer && viewer->isVisible(), "the viewer shows");
         }, {"frmquadrivo", "lbleventisel"}},
        {"save_manager", [](Context& c) {
             // The systems manager opened to save the betting window's work.
             if (!open_chooser_and_calculate(c.walk) || !choose_events(c.walk)) return false;
             press(c.walk, c.walk.window("frmquadrivo"), "Salva Scommessa");
             return c.walk.check(c.walk.window("frmapri"), "the systems manager opens to save");
         }, {"frmquadrivo", "lbleventisel"}},
        {"decomposition_link_editor", [](Context& c) {
             if (!football_decomposition(c.walk)) return false;
             press(c.walk, c.walk.window("form_scomp"), "Filtro AND/LINK");
             return c.walk.check(c.walk.window("form_ANDLINK"), "the decomposition's link editor opens");
         }, {"form_scomp", "lblscomgen"}},
        {"formula1_link_editor", [](Context& c) {
             if (!formula1_betting(c.walk)) return false;
             press(c.walk, c.walk.window("Form_f1g"), "Scomposizione");
             qd::ui::Form* scomp = c.walk.window("form_f1L");
             if (!c.walk.check(scomp, "the Formula 1 decomposition opens")) return false;
             press(c.walk, scomp, "Check1_1");
             press(c.walk, scomp, "Filtro AND/LINK");
             return c.walk.check(c.walk.window("Form_f1h"), "the Formula 1 link editor opens");
         }, {"form_f1L", "lblscomgen"}},
        {"reopened_system", [](Context& c) {
             // A system saved, the program's windows closed, the system reopened.
             Walk& walk = c.walk;
             if (!saved_system_listed(walk)) return false;
             qd::ui::Form* systems = walk.window("frmapri");
             walk.click_item(systems->findChild<qd::ui::ListView*>("ListView1"), 1);
             press(walk, systems, "Apri");
             return walk.check(walk.window("frmquadrivo"), "the saved system opens");
         }},
        {"cup_creation", [](Context& c) {
             menu_it(c.walk, "Archivi > Creazione e Gestione Competizioni");
             press(c.walk, c.walk.window("Form_coppa"), "Crea Nuova Competizione");
             return c.walk.check(c.walk.window("Form_coppa2"), "the cup creation opens");
         }},
        {"formula1_creation", [](Context& c) {
             menu_it(c.walk, "Archivi > Gestione Archivi Formula 1 e Motomondiale");
             press(c.walk, c.walk.window("Form_f1"), "Crea Nuovo Campionato");
             return c.walk.check(c.walk.window("Form_f1a"), "the championship creation opens");
         }},
        {"formula1_grand_prix_view", [](Context& c) {
             menu_it(c.walk, "Archivi > Gestione Archivi Formula 1 e Motomondiale");
             press(c.walk, c.walk.window("Form_f1"), "cmdvis_gp");
             return c.walk.check(c.walk.window("Form_f1b"), "the grand prix view opens", c.walk.shown_windows().join(", "));
         }},
        {"formula1_picker", [](Context& c) {
             menu_it(c.walk, "Gestione Scommesse > Formula 1 e Motomondiale");
             return c.walk.check(c.walk.window("Form_f1e"), "the grand prix picker opens");
         }},
        {"handicap", [](Context& c) {
             menu_it(c.walk, "File > Configurazione Handicap");
             return c.walk.check(c.walk.window("Form_handicap"), "the handicap window opens");
         }},
        {"about", [](Context& c) {
             menu_it(c.walk, "Guida > Info");
             return c.walk.check(c.walk.window("frmSplash"), "the about box opens");
         }},
        {"league_creation", [](Context& c) {
             menu_it(c.walk, "Archivi > Creazione Campionato");
             return c.walk.check(c.walk.window("frmcampionati"), "the league creation opens");
         }},
        {"archive_update", [](Context& c) {
             // Reached inside the update's own wait (see run_pair).
             return c.walk.check(!c.walk.main_menus_enabled(), "the main menus wait for the update");
         }, {}, true},
    };
    // Some states again with the program started in English.
    static const std::vector<State> both = [] {
        std::vector<State> all = table;
        static std::deque<std::string> names;
        for (const char* name : {"no_window", "betting_unsaved", "decomposition_unsaved", "formula1_decomposition",
                                 "cup_archive_editor", "formula1_archive_editor", "archive_update"})
            for (const State& st : table)
                if (QString(st.name) == name) {
                    State en = st;
                    en.name = names.emplace_back(std::string(name) + "_english").c_str();
                    en.english = true;
                    all.push_back(en);
                }
        return all;
    }();
    return both;
}

// --- what each button does -------------------------------------------------------

const std::vector<Effect>& effects()
{
    // Closing buttons: their window goes, or a question about its unsaved
    // work was answered "stay".
#define QD_LEAVES(w) "gone:" w " | asks"
    static const std::vector<Effect> table = {
        // The analysis chooser: the search runs and opens the betting window
        // (the predictions chooser: the predictions table), or says why not.
        {"Form_scelta_camp/cmdconferma_camp", "shows:frmquadrivo | shows:frm_pronostici | asks"},
        {"Form_scelta_camp/Command1", "none"},  // inverts the ticks of the leagues
        {"Form_scelta_camp/Command7", "panel:Form_scelta_camp/Frame_comp"},
        // The update runs, then a fresh chooser opens on the archives it left.
        {"Form_scelta_camp/Command2", "asks & fresh:Form_scelta_camp | updating"},
        {"Form_scelta_camp/Command5_0", "gone:Form_scelta_camp"},
        // The football betting window.
        {"frmquadrivo/Cmdscomposizione", "shows:form_scomp | asks"},
        {"frmquadrivo/Command10", "panel:frmquadrivo/cmd_stampa_pr | asks"},  // the probability print panel
        {"frmquadrivo/Command11", "changes:frmquadrivo/lbleventisel | asks"},
        {"frmquadrivo/Command14", "asks | shows:frmquadrivo"},
        {"frmquadrivo/Command15", "hidden:frmquadrivo/pic_video"},
        {"frmquadrivo/Command19", "none"},  // the grid shows the events with odds
        {"frmquadrivo/Command20", "none"},  // the grid shows the matches in play
        {"frmquadrivo/Command3", "fresh:Form_scelta_camp & gone:frmquadrivo | asks"},
        {"frmquadrivo/Command4", "changes:frmquadrivo/lbleventisel | asks"},
        {"frmquadrivo/Command7", "hidden:frmquadrivo/picquote"},
        {"frmquadrivo/Command9", "shows:frmapri | asks"},
        {"frmquadrivo/cmd_piramide", "shows:Form_piramide | asks"},
        {"frmquadrivo/cmd_pronostici", "panel:frmquadrivo/cmd_probAlta"},  // the two levels
        {"frmquadrivo/cmdesci", QD_LEAVES("frmquadrivo")},
        {"frmquadrivo/cmdprob", "none"},  // sorts the grid by its column
        {"frmquadrivo/cmdtabulato", "panel:frmquadrivo/cmdstampa | prints"},  // the print options, or the one bet printed
        {"frmquadrivo/cmdvai", "none"},  // the viewer shows the bet asked for
        {"frmquadrivo/cmdvideo", "panel:frmquadrivo/pic_video"},
        {"frmquadrivo/Command12", "panel:frmquadrivo/Command8 | asks"},  // develops the integral bets
        {"frmquadrivo/Command8", "shows:form_ANDLINK2 | asks"},
        {"frmquadrivo/Command13", "asks | changes:frmquadrivo/lbleventisel | none"},
        // The team's results windows, the predictions table, the pyramid.
        {"frmCasaFuoricasa/Command1", "gone:frmCasaFuoricasa"},
        {"away_results_window/cmdesci", "gone:away_results_window"},
        {"home_results_window/cmdesci", "gone:home_results_window"},
        {"frm_pronostici/Command1", "gone:frm_pronostici"},
        {"frm_pronostici/Command2", "prints"},
        {"Form_piramide/Command1", "gone:Form_piramide"},
        {"Form_piramide/Command2", "prints"},
        // The decomposition windows.
        {"form_scomp/Command1", "panel:form_scomp/pic_stampa"},  // the print options
        {"form_scomp/Command13", "asks | changes:form_scomp/lblscomgen"},
        {"form_scomp/Command2", "asks | changes:form_scomp/lblscomgen"},
        {"form_scomp/Command3", "panel:form_scomp/frameSimul | asks"},  // the simulated win check
        {"form_scomp/cmdcontrollo", "asks"},
        {"form_scomp/Command5", "none"},
        {"form_scomp/cmdesci", QD_LEAVES("form_scomp")},
        {"form_scomp/cmdfiltro", "shows:form_ANDLINK | asks"},
        {"form_scomp/cmdinverti", "none"},
        {"form_scomp/cmdord", "none"},  // sorts the event rows
        {"form_scomp/cmdriduzione", "panel:form_scomp/Frame_rid | asks | none"},  // none: no reduction chosen in its list
        {"form_scomp/cmdsalva", "shows:frmapri | asks"},
        {"form_scomp/cmdsviluppo", "asks | none"},
        {"form_scomp/cmdtipovis", "none"},
        {"form_f1L/Command1", "panel:form_f1L/pic_stampa"},
        {"form_f1L/Command13", "asks | changes:form_f1L/lblscomgen"},
        {"form_f1L/Command2", "asks | changes:form_f1L/lblscomgen"},
        {"form_f1L/Command3", "panel:form_f1L/frameSimul | asks"},
        {"form_f1L/cmdcontrollo", "asks"},
        {"form_f1L/cmdesci", QD_LEAVES("form_f1L")},
        {"form_f1L/cmdfiltro", "shows:Form_f1h | asks"},
        {"form_f1L/cmdord", "none"},
        {"form_f1L/cmdsalva", "shows:frmapri | asks"},
        {"form_f1L/cmdsviluppo", "asks | none"},
        {"form_f1L/cmdtipovis", "none"},
        // The link editors.
        {"form_ANDLINK/cmd_link", "none"},  // chooses a link
        {"form_ANDLINK/cmdandlik_0", "none"},
        {"form_ANDLINK/cmdandlik_1", "none"},
        {"form_ANDLINK/cmdandlik_6", "asks | none"},
        {"form_ANDLINK/cmdandlik_8", "gone:form_ANDLINK"},
        {"form_ANDLINK2/cmd_link", "none"},
        {"form_ANDLINK2/cmdandlik_0", "none"},
        {"form_ANDLINK2/cmdandlik_1", "none"},
        {"form_ANDLINK2/cmdandlik_6", "asks | none"},
        {"form_ANDLINK2/cmdandlik_8", "gone:form_ANDLINK2"},
        {"Form_f1h/cmd_link", "none"},
        {"Form_f1h/cmdandlik_0", "none"},
        {"Form_f1h/cmdandlik_1", "none"},
        {"Form_f1h/cmdandlik_6", "asks | none"},
        {"Form_f1h/cmdandlik_8", "gone:Form_f1h"},
        // The systems manager.
        {"frmapri/Command2", "gone:frmapri"},
        {"frmapri/Command5", "gone:frmapri"},
        {"frmapri/Command4", "writes | asks"},
        {"frmapri/cmdapri",
         "shows:frmquadrivo | shows:Form_f1g | shows:form_scomp | shows:form_f1L | asks | unchosen:frmapri/ListView1"},
        // The league archive window.
        {"frmcampionati/Command1", "none"},
        {"frmcampionati/Command2", "writes | asks"},
        {"frmcampionati/Command3", "changes:frmcampionati/txtsquadre_1"},  // nothing written until saved
        {"frmcampionati/Command4", QD_LEAVES("frmcampionati")},
        {"frmcampionati/Command6", "changes:frmcampionati/txtgolcasa1_1"},
        {"frmcampionati/Command7", "asks"},
        // The cup archive window and its creation window.
        {"Form_coppa/CmdSalva", "writes | asks | panel:Form_coppa/frame_modifica"},  // an empty box: no word, the editor stays
        {"Form_coppa/Command1", "panel:Form_coppa/frame_modifica"},
        {"Form_coppa/cmdannulla", "hidden:Form_coppa/frame_modifica"},
        {"Form_coppa/cmdelimina", "asks | none"},  // the question only with a match selected
        {"Form_coppa/cmdesci", QD_LEAVES("Form_coppa")},
        {"Form_coppa/cmdnuovacomp", "shows:Form_coppa2"},
        {"Form_coppa2/Command1", "gone:Form_coppa2"},
        {"Form_coppa2/cmdconferma", "asks | writes"},
        // The Formula 1 archive window, its creation window and grand prix view.
        {"Form_f1/Command1", "panel:Form_f1/frame_modifica"},  // the row editor on a new row
        {"Form_f1/Command3", "none"},  // the new grand prix panel's "Annulla" has no action
        {"Form_f1/cmdcomfermagp", "writes | asks"},
        {"Form_f1/cmdelimina", "asks | none"},  // the question only with a grid row selected
        {"Form_f1/cmdesci", QD_LEAVES("Form_f1")},
        {"Form_f1/cmdnewgp", "panel:Form_f1/txtnewgp_2"},
        {"Form_f1/cmdnuovacomp", "shows:Form_f1a"},
        {"Form_f1/cmdpiloti", "shows:Form_f1c"},
        {"Form_f1/cmdriepilogo", "shows:Form_f1d"},
        {"Form_f1/cmdvis_gp", "shows:Form_f1b"},
        {"Form_f1a/Command1", "gone:Form_f1a"},
        {"Form_f1a/cmdconferma", "asks | writes"},
        {"Form_f1b/Command1", "gone:Form_f1b"},
        // The grand prix picker and the Formula 1 betting window.
        {"Form_f1e/Command4", "gone:Form_f1e"},
        {"Form_f1e/cmdannulla", "none"},
        {"Form_f1e/cmdconferma", "shows:Form_f1g | asks"},
        {"Form_f1g/Cmdscomposizione", "shows:form_f1L | asks"},
        {"Form_f1g/Command10", "panel:Form_f1g/cmd_stampa_pr | asks"},
        {"Form_f1g/Command11", "changes:Form_f1g/lbleventisel | asks"},
        {"Form_f1g/Command14", "asks"},
        {"Form_f1g/Command19", "none"},
        {"Form_f1g/Command20", "none"},
        {"Form_f1g/Command3", "fresh:Form_f1e & gone:Form_f1g | asks"},
        {"Form_f1g/Command9", "shows:frmapri | asks"},
        {"Form_f1g/cmdesci", QD_LEAVES("Form_f1g")},
        {"Form_f1g/cmdprob2", "none"},
        {"Form_f1g/cmdtabulato", "panel:Form_f1g/cmdstampa | prints"},
        {"Form_f1g/cmdvideo", "panel:Form_f1g/pic_video"},
        // The handicap window, the about box.
        {"Form_handicap/cmdannulla", "gone:Form_handicap"},
        {"Form_handicap/cmdconferma", "gone:Form_handicap"},
        {"frmSplash/Command1", "gone:frmSplash"},
    };
#undef QD_LEAVES
    return table;
}

// --- one pair ---------------------------------------------------------------------

struct PairResult {
    QStringList failures;
    bool reached = false;
    QList<Command> offered;
    int double_clicks = 0;        // a button's double clicks run after its two presses (0, 1, 2)
    QString double_click_leaves;  // what a button's presses say its double click is to leave
    QString one_press_leaves;     // what its first press left
    bool queued_inside = false;   // a queued double click's second press came while the first command ran
};

QString fingerprint(const Guard& g)
{
    qd::ui::Form* f = qd::ui::find_form(u(g.window));
    if (!f) return QStringLiteral("(%1 unloaded)").arg(g.window);
    QWidget* c = f->findChild<QWidget*>(g.control);
    return c ? c->property("text").toString() : QStringLiteral("(no %1)").arg(g.control);
}

// The checks after a command (or after the state was reached, with `command` empty).
// `by_button`: the command was a button of the window in front, which may
// change the work it holds (never drop it unasked) and make work of its own.
void check_after(Walk& walk, Context& ctx, const State& state, const QString& work_before, bool by_button = false)
{
    const bool ended = !walk.main().isVisible();
    if (ctx.menus) ctx.menus->observe();
    // (iv) the messages.
    const bool italian = mod_var::current_language != "inglese";
    for (const qd::walks::WalkServices::Seen& s : walk.take_seen()) {
        if (s.kind != "message_box") continue;
        // A state without work of the user's asks nothing about leaving it.
        if (!state.guard.window && !by_button)
            walk.check(!std::ranges::any_of(kUnsavedQuestions, [&](const char* q) { return s.prompt.contains(u(q)); }),
                       "no question about unsaved work where the user did none", s.prompt);
        const QString text = s.title + "\n" + s.prompt;
        walk.check(!kRawError.match(text).hasMatch(), "no message shows a raw system error", s.prompt);
        QStringList foreign = words_of(s.prompt, italian ? kEnglishOnly : kItalianOnly);
        const auto& table = qd::test::program_translations((walk.folder() / "lang.mdb").string());
        for (const QString& line : s.prompt.split('\n', Qt::SkipEmptyParts))
            if (const QString why = qd::test::other_language_text(table, line.trimmed(), !italian); !why.isEmpty())
                foreign << why;
        walk.check(foreign.isEmpty(), QStringLiteral("the message is all in %1").arg(italian ? "Italian" : "English"),
                   QStringLiteral("\"%1\" (%2)").arg(s.prompt, foreign.join(", ")));
    }
    // (iii) the unsaved work: every question was answered "stay".
    if (state.guard.window && by_button)
        walk.check(!fingerprint(state.guard).endsWith(" unloaded)"), "the window of the unsaved work is still there",
                   QStringLiteral("%1 showed \"%2\"").arg(state.guard.window, work_before));
    else if (state.guard.window)
        walk.check(fingerprint(state.guard) == work_before, "the unsaved work is still there",
                   QStringLiteral("%1 %2 showed \"%3\", now \"%4\"")
                       .arg(state.guard.window, state.guard.control, work_before, fingerprint(state.guard)));
    if (ended) {
        if (state.guard.window) walk.check(false, "the program does not end while its unsaved work stays");
        walk.check(walk.shown_windows().isEmpty(), "the program ended with nothing left on screen",
                   walk.shown_windows().join(", "));
        return;
    }
    // One window of each name shows: a command that runs twice at once may
    // load its window twice.
    std::map<QString, int> shown;
    for (qd::ui::Form* f : qd::ui::Forms()) {
        QWidget* frame = qd::ui::mdi_frame_of(f);
        if (f->isVisible() && (f->isWindow() || (frame && frame->isVisible()))) ++shown[f->objectName()];
    }
    for (const auto& [name, n] : shown)
        walk.check(n == 1, QStringLiteral("one window %1 shows").arg(name), QStringLiteral("%1 show").arg(n));
    // (i) a window or the menus.
    walk.check(!walk.shown_windows().isEmpty() || walk.main_menus_enabled() || walk.main().Pct_big->isVisible(),
               "a window (or the update's progress) shows or the main menus are enabled");
    // (ii) every window whole, within the screen.
    const QRect screen(0, 0, 1366, 768);
    for (const QString& name : walk.shown_windows()) {
        qd::ui::Form* f = walk.window(name);
        QWidget* frame = qd::ui::mdi_frame_of(f);
        if (!frame) frame = f->window();
        QRect g = frame->frameGeometry();
        if (frame->parentWidget()) g.moveTopLeft(frame->parentWidget()->mapToGlobal(g.topLeft()));
        walk.check(screen.contains(g), QStringLiteral("%1 lies within the 1366 x 768 screen").arg(name),
                   QStringLiteral("its frame %1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
        // In the client area, and cut by its frame (a scroll bar) only when
        // the client area has no room for more.
        if (QMdiSubWindow* sub = qd::ui::mdi_frame_of(f)) {
            const QRect room = walk.main().mdiArea->viewport()->rect();
            walk.check(room.contains(sub->geometry()), QStringLiteral("%1 lies within the client area").arg(name),
                       QStringLiteral("its frame %1,%2 %3x%4, the client area %5x%6")
                           .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                           .arg(room.width()).arg(room.height()));
            for (QWidget* p = f->parentWidget(); p && p != sub; p = p->parentWidget())
                if (auto* sa = qobject_cast<QScrollArea*>(p)) {
                    walk.check(!sa->verticalScrollBar()->isVisible() || sub->height() >= room.height() - 2,
                               QStringLiteral("%1 shows whole: no vertical scroll bar while the client area has room").arg(name),
                               QStringLiteral("its frame %1 high, the client area %2").arg(sub->height()).arg(room.height()));
                    walk.check(!sa->horizontalScrollBar()->isVisible() || sub->width() >= room.width() - 2,
                               QStringLiteral("%1 shows whole: no horizontal scroll bar while the client area has room").arg(name),
                               QStringLiteral("its frame %1 wide, the client area %2").arg(sub->width()).arg(room.width()));
                }
        }
    }
}

// After a language switch every window on screen speaks the new language:
// its caption, labels and buttons.
void check_window_language(Walk& walk)
{
    const bool italian = mod_var::current_language != "inglese";
    for (const QString& name : walk.shown_windows()) {
        qd::ui::Form* f = walk.window(name);
        QStringList texts{f->windowTitle()};
        for (QWidget* c : f->findChildren<QWidget*>()) {
            if (!c->isVisible()) continue;
            if (auto* l = qobject_cast<QLabel*>(c)) texts << l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(c)) texts << plain(b->text());
        }
        QStringList mixed;
        for (const QString& t : texts) {
            const QStringList foreign = words_of(t, italian ? kEnglishOnly : kItalianOnly);
            if (!foreign.isEmpty()) mixed << QStringLiteral("\"%1\" (%2)").arg(t.simplified().left(80), foreign.join(", "));
        }
        // Texts the translation table holds on the other side.
        const auto& table = qd::test::program_translations((walk.folder() / "lang.mdb").string());
        for (const QString& t : texts)
            for (const QString& line : t.split('\n', Qt::SkipEmptyParts))
                if (const QString why = qd::test::other_language_text(table, line.trimmed(), !italian); !why.isEmpty())
                    mixed << why;
        // The about box's picture: its line under the title in the new language.
        if (auto* about = qobject_cast<frmSplash*>(f)) {
            const QImage shown = about->grab().toImage();
            const QImage expected = frmSplash::background_picture(!italian).toImage();
            const QRect line(0, expected.height() / 4 + 90, expected.width(), 40);
            walk.check(shown.copy(line) == expected.copy(line).convertToFormat(shown.format()),
                       QStringLiteral("the about box's picture speaks %1 after the switch").arg(italian ? "Italian" : "English"));
        }
        walk.check(mixed.isEmpty(), QStringLiteral("%1 speaks %2 after the switch").arg(name, italian ? "Italian" : "English"),
                   mixed.join("; "));
    }
}

// (v) The windows closed the user's way (their close boxes, leaving unsaved
// work), then Calcio > CALCOLO brings the statistics grid.
void check_way_back(Walk& walk, Context& ctx)
{
    walk.step("the way back to the statistics grid");
    walk.forget_allowed_messages();
    walk.allow_messages(u(kArchiveStay[0]), qd::ui::vbNo);
    walk.allow_messages(u(kArchiveStay[1]), qd::ui::vbNo);
    for (const char* q : kUnsavedQuestions) walk.allow_messages(u(q), qd::ui::vbYes);
    walk.allow_messages("", 0);
    // The main menus a user can reach: enabled, and not stood in for by a
    // window's own menu bar.
    const auto menus_reachable = [&] {
        return walk.main_menus_enabled() && walk.main().mnufile->menuAction()->isVisible();
    };
    // A window may take more than one leave (its editor's "Annulla", then its "Esci").
    for (int guard = 0; guard < 12 && !menus_reachable(); ++guard) {
        qd::ui::Form* f = front_window(walk);
        if (!walk.check(f, "with the main menus out of reach, a window shows to close")) break;
        leave_window(walk, f);
    }
    for (qd::ui::Form* f = front_window(walk); f && walk.main_menus_enabled(); f = front_window(walk)) {
        // Windows that leave the menus enabled close too.
        const QString name = f->objectName();
        leave_window(walk, f);
        if (walk.window(name) == f) break;
    }
    walk.take_seen();
    if (ctx.menus) ctx.menus->observe();
    if (!walk.check(menus_reachable(), "the main menus come back once the windows are closed",
                    walk.shown_windows().join(", ")))
        return;
    if (!menu_by_id(walk, "mnu_quadrivo/mnusccalcio")) return;
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.check(chooser, "the analysis chooser opens again")) return;
    walk.click(chooser, "Option1_0");
    walk.click(chooser, "cmdconferma_camp");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    auto* grid = bet ? bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1") : nullptr;
    walk.check(grid && grid->isVisible() && grid->Rows() > grid->FixedRows() + 1,
               "Calcio > CALCOLO brings the statistics grid again", walk.shown_windows().join(", "));
    walk.take_seen();
}

// The answers while a command runs: questions before leaving unsaved work
// get "stay" (No, or Cancel where Yes would save); any other box its Escape
// answer.
void answer_stay(Walk& walk)
{
    walk.forget_allowed_messages();
    walk.allow_messages(u(kArchiveStay[0]), qd::ui::vbCancel);
    walk.allow_messages(u(kArchiveStay[1]), qd::ui::vbCancel);
    for (const char* q : kUnsavedQuestions) walk.allow_messages(u(q), qd::ui::vbNo);
    walk.allow_messages("", 0);
}

// A copy of the seed's program folder in `dir`, the program to start in
// English when asked.
fs::path program_copy(const qd::test::TempDir& dir, const fs::path& seed, bool english)
{
    const fs::path folder = dir.path() / "program";
    fs::copy(seed, folder, fs::copy_options::recursive);
    if (english) std::ofstream(folder / "lang", std::ios::binary) << "\"inglese\"\r\n";
    return folder;
}

// What the screen shows, to tell whether a command left the state as it was:
// the windows shown, the one in front and the buttons it offers, the menus,
// the unsaved work.
QString screen_state(Walk& walk, const State& state)
{
    if (!walk.main().isVisible()) return QStringLiteral("the program ended");
    QStringList parts = walk.shown_windows();
    parts.sort();
    qd::ui::Form* f = front_window(walk);
    parts << QStringLiteral("front %1").arg(f ? f->objectName() : "none");
    if (f)
        for (const auto& [id, b] : buttons_of(f))
            if (can_press(b)) parts << id;
    parts << QStringLiteral("menus %1").arg(walk.main_menus_enabled());
    if (QWidget* popup = QApplication::activePopupWidget())
        parts << QStringLiteral("a list open: %1 %2").arg(popup->metaObject()->className(), popup->objectName());
    if (state.guard.window) parts << fingerprint(state.guard);
    return parts.join('|');
}

// A double click does what one press does, and a second press where the
// first left the button there: the second half of the double click reaches
// nothing the first press uncovered or brought.
void check_double_click(Walk& walk, const State& state, const QString& expected)
{
    walk.settle();
    if (expected.isEmpty()) return;
    const QString now = screen_state(walk, state);
    walk.check(now == expected, "the double click reaches nothing beneath the button",
               QStringLiteral("expected as by its presses: %1; after the double click: %2").arg(expected, now));
}


const Effect* effect_of(const QString& id, const QAbstractButton* b)
{
    const QString window = id.section('/', 0, 0);
    const QString name = window + '/' + id.section('/', 1).section('#', 0, 0);
    const QString caption = window + '/' + italian_caption(b, b->text());
    for (const Effect& e : effects())
        if (name == u(e.button) || caption == u(e.button)) return &e;
    // A button of an array ("cmdprob_3"): its array's entry.
    QString array = name;
    array.remove(QRegularExpression(QStringLiteral("_\\d+$")));
    for (const Effect& e : effects())
        if (array == u(e.button)) return &e;
    return nullptr;
}

using FolderPicture = std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>>;

FolderPicture picture_of(const fs::path& folder)
{
    FolderPicture out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        out[it->path().string()] = {it->file_size(ec), it->last_write_time(ec)};
    }
    return out;
}

// Whether anything listens to a signal of `o` (QObject keeps the question to
// its own kind: asked through a pointer to its member).
struct SignalPeek : QObject {
    static bool connected(const QObject* o, const QMetaMethod& signal)
    {
        return (o->*(&SignalPeek::isSignalConnected))(signal);
    }
};
bool signal_connected(const QObject* o, const QMetaMethod& signal) { return SignalPeek::connected(o, signal); }

// What a button's press did, seen against what showed before it.
class EffectWatch {
public:
    // `double_click`: the facts of a double click (a text the press changes
    // may change back at its second press); `again`: one on the program its
    // presses ran on (what they wrote is written already).
    EffectWatch(Walk& walk, Context& ctx, const QString& id, QAbstractButton* b, bool double_click, bool again = false)
        : walk_(walk), ctx_(ctx), double_click_(double_click), again_(again)
    {
        // The handlers run for the button's window, counted until it goes.
        for (QWidget* w = b; w && !counted_; w = w->parentWidget())
            if (qobject_cast<qd::ui::Form*>(w)) counted_ = w;
        if (!counted_ && b) counted_ = b->window();
        handlers_before_ = qd::ui::handlers_run_for(counted_);
        if (auto* f = qobject_cast<qd::ui::Form*>(counted_.data()))
            unloaded_ = QObject::connect(f, &qd::ui::Form::Unloaded, f,
                                         [this, f] { handlers_at_unload_ = qd::ui::handlers_run_for(f); });
        // A button that leads somewhere: its window listens to it.
        const auto listened = [b](auto signal) { return b && signal_connected(b, QMetaMethod::fromSignal(signal)); };
        listened_ = listened(&QAbstractButton::clicked) || listened(&QAbstractButton::pressed) ||
                    listened(&QAbstractButton::released) || listened(&QAbstractButton::toggled);
        effect_ = effect_of(id, b);
        what_ = QStringLiteral("%1 \"%2\"").arg(id, button_caption(b));
        if (!effect_) {
            if (!double_click)
                walk.check(false, "the button is in the table of what each button does",
                           QStringLiteral("%1 (its caption in Italian \"%2\")").arg(what_, italian_caption(b, b->text())));
            return;
        }
        for (qd::ui::Form* f : qd::ui::Forms())
            if (walk.window(f->objectName()) == f) shown_[f->objectName()] = f;
        asked_ = ctx.services ? ctx.services->asked.size() : 0;
        walk.take_printouts();
        const QString does = u(effect_->does);
        if (does.contains("writes")) folder_ = picture_of(walk.folder());
        for (const QString& fact : facts())
            if (fact.startsWith("changes:")) texts_[fact] = text_of(fact.section(':', 1));
    }

    ~EffectWatch() { QObject::disconnect(unloaded_); }
    EffectWatch(const EffectWatch&) = delete;
    EffectWatch& operator=(const EffectWatch&) = delete;

    void check()
    {
        // Whatever the button does, its window's handler ran through the one
        // procedure of handlers (run_handler): inside a command, its errors
        // told as every handler tells them. Only the handlers run for the
        // button's own window count, not those of its timers or of another
        // window's. (A button its window does not listen to, such as the
        // picker's "Annulla", runs no handler.)
        const std::uint64_t handlers = counted_ ? qd::ui::handlers_run_for(counted_) : handlers_at_unload_;
        if (listened_)
            walk_.check(handlers > handlers_before_,
                        "the press ran its window's handler through run_handler", what_);
        if (!effect_) return;
        walk_.settle();
        printed_ = !walk_.take_printouts().empty();
        QStringList outcomes = u(effect_->does).split(" | ");
        for (const QString& outcome : outcomes) {
            bool all = true;
            for (const QString& fact : outcome.split(" & ")) all = all && holds(fact.trimmed());
            if (all) return;
        }
        QStringList asked = ctx_.services ? ctx_.services->asked.mid(asked_) : QStringList();
        walk_.check(false, QStringLiteral("the press does what the button is for: %1").arg(u(effect_->does)),
                    QStringLiteral("%1; after it: windows %2; asked %3%4")
                        .arg(what_, walk_.shown_windows().join(", "), asked.isEmpty() ? "nothing" : asked.join(" / "),
                             printed_ ? "; printed" : ""));
    }

private:
    QStringList facts() const
    {
        QStringList out;
        for (const QString& outcome : u(effect_->does).split(" | "))
            for (const QString& fact : outcome.split(" & ")) out << fact.trimmed();
        return out;
    }
    QString text_of(const QString& path) const
    {
        qd::ui::Form* f = walk_.window(path.section('/', 0, 0));
        return f ? walk_.text(f, path.section('/', 1)) : QStringLiteral("(no %1)").arg(path);
    }
    bool holds(const QString& fact)
    {
        const QString kind = fact.section(':', 0, 0);
        const QString arg = fact.section(':', 1);
        if (kind == "none") return true;
        if (kind == "shows") return walk_.window(arg);
        if (kind == "gone") return !walk_.window(arg);
        if (kind == "fresh") {
            qd::ui::Form* now = walk_.window(arg);
            const auto before = shown_.find(arg);
            return now && (before == shown_.end() || before->second.isNull() || before->second.data() != now);
        }
        if (kind == "panel") {
            qd::ui::Form* f = walk_.window(arg.section('/', 0, 0));
            QWidget* c = f ? walk_.control(f, arg.section('/', 1)) : nullptr;
            return c && c->isVisible();
        }
        if (kind == "hidden") {
            qd::ui::Form* f = walk_.window(arg.section('/', 0, 0));
            QWidget* c = f ? walk_.control(f, arg.section('/', 1)) : nullptr;
            return !c || !c->isVisible();
        }
        if (kind == "changes") return double_click_ || text_of(arg) != texts_[fact];
        if (kind == "unchosen") {
            qd::ui::Form* f = walk_.window(arg.section('/', 0, 0));
            auto* list = f ? f->findChild<qd::ui::ListView*>(arg.section('/', 1)) : nullptr;
            return list && !list->SelectedItem();
        }
        if (kind == "updating") {
            const qd::update::UpdateController* update = qd::update::ui::archive_update_controller();
            return update && update->state() == qd::update::UpdateState::Applying;
        }
        if (kind == "prints") return printed_;
        if (kind == "writes") return again_ || picture_of(walk_.folder()) != folder_;
        if (kind == "asks") {
            if (!ctx_.services) return false;
            const QStringList asked = ctx_.services->asked.mid(asked_);
            if (arg.isEmpty()) return !asked.isEmpty();
            return std::ranges::any_of(asked, [&](const QString& a) {
                return std::ranges::any_of(arg.split('~'), [&](const QString& t) { return a.contains(t, Qt::CaseInsensitive); });
            });
        }
        walk_.check(false, QStringLiteral("the table of what buttons do knows the fact \"%1\"").arg(fact));
        return false;
    }

    Walk& walk_;
    Context& ctx_;
    bool double_click_;
    bool again_;
    QPointer<QWidget> counted_;  // the button's window
    std::uint64_t handlers_before_ = 0;
    std::uint64_t handlers_at_unload_ = 0;
    QMetaObject::Connection unloaded_;
    bool listened_ = false;
    const Effect* effect_ = nullptr;
    QString what_;
    std::map<QString, QPointer<qd::ui::Form>> shown_;
    qsizetype asked_ = 0;
    FolderPicture folder_;
    std::map<QString, QString> texts_;
    bool printed_ = false;
};

// The queued double click: where its second press came while the first
// command ran, the command runs once (the press dropped, what one press
// leaves) or once after the other (what two presses leave), never a second
// time inside the first; where it came after, as a double click.
void check_queued_double_click(Walk& walk, const State& state, const Context& ctx)
{
    walk.settle();
    if (ctx.expected_double_click.isEmpty()) return;
    const QString now = screen_state(walk, state);
    if (qEnvironmentVariableIntValue("QD_STATES_VERBOSE"))
        qInfo("queued double click, its second press come %s the first command: one press leaves %s; two leave %s; "
              "now %s",
              ctx.queued_inside ? "inside" : "after", qPrintable(ctx.expected_one_press),
              qPrintable(ctx.expected_double_click), qPrintable(now));
    if (ctx.queued_inside)
        walk.check(now == ctx.expected_one_press || now == ctx.expected_double_click,
                   "a second press come while the first one's command runs starts no command inside it",
                   QStringLiteral("one press leaves: %1; two presses leave: %2; the double click left: %3")
                       .arg(ctx.expected_one_press, ctx.expected_double_click, now));
    else
        walk.check(now == ctx.expected_double_click, "the double click reaches nothing beneath the button",
                   QStringLiteral("expected as by its presses: %1; after the double click: %2")
                       .arg(ctx.expected_double_click, now));
}

// A button of the window in front pressed twice in a row at one point of the
// screen (the second press once the first was answered, on what lies there
// then), and, when the two presses left the state as it was, double-clicked
// on the same program, and then double-clicked with its second press queued
// while the first runs, when the double click left the state as it was too.
// "dclick:", "qclick:": that double click alone. Returns how many of the two
// double clicks ran on the program of the presses (0, 1 or 2).
int fire_button(Walk& walk, Context& ctx, const State& state, const Command& cmd, const QString& work_before)
{
    const QString id = cmd.id.section(':', 1);
    QPointer<QAbstractButton> b = button_by_id(id);
    if (!walk.check(can_press(b), QStringLiteral("the button %1 can be pressed").arg(id))) return 0;
    const QString what = button_caption(b);
    if (cmd.id.startsWith("dclick:")) {
        EffectWatch effect(walk, ctx, id, b, true);
        double_click(walk, b, what);
        check_after(walk, ctx, state, work_before, true);
        effect.check();
        check_double_click(walk, state, ctx.expected_double_click);
        return 0;
    }
    if (cmd.id.startsWith("qclick:")) {
        EffectWatch effect(walk, ctx, id, b, true);
        ctx.queued_inside = queued_double_click(walk, *ctx.services, b, what);
        check_after(walk, ctx, state, work_before, true);
        effect.check();
        check_queued_double_click(walk, state, ctx);
        return 0;
    }
    const QString before = screen_state(walk, state);
    const QPoint point = button_point(walk, b);
    {
        EffectWatch effect(walk, ctx, id, b, false);
        walk.click_button(b, what);
        check_after(walk, ctx, state, work_before, true);
        walk.settle();
        effect.check();
    }
    ctx.double_click_leaves = ctx.one_press_leaves = screen_state(walk, state);
    if (!walk.main().isVisible()) return 0;
    // The second press at the same point: the button again, or what its
    // first press left there.
    walk.step(QStringLiteral("%1: %2, the second press").arg(state.name, cmd.caption));
    answer_stay(walk);
    walk.take_seen();
    const bool again = can_press(b) && b->mapToGlobal(b->rect().center()) == point;
    if (again) walk.click_button(b, what);
    else press_at(walk, point);
    check_after(walk, ctx, state, work_before, true);
    walk.settle();
    const QString after = screen_state(walk, state);
    if (again) ctx.double_click_leaves = after;
    if (after != before) return 0;
    const QString caption = cmd.caption.section('"', 0, -2) + '"';
    walk.step(QStringLiteral("%1: %2 double-clicked").arg(state.name, caption));
    answer_stay(walk);
    walk.take_seen();
    b = button_by_id(id);
    if (!walk.check(can_press(b), QStringLiteral("the button %1 can be pressed again").arg(id),
                    QStringLiteral("before: %1; now: %2").arg(before, screen_state(walk, state))))
        return 1;
    {
        EffectWatch effect(walk, ctx, id, b, true, true);
        double_click(walk, b, what);
        check_after(walk, ctx, state, work_before, true);
        effect.check();
        check_double_click(walk, state, ctx.double_click_leaves);
    }
    if (screen_state(walk, state) != before) return 1;
    walk.step(QStringLiteral("%1: %2 double-clicked, the second press queued while the first runs").arg(state.name, caption));
    answer_stay(walk);
    walk.take_seen();
    b = button_by_id(id);
    if (!walk.check(can_press(b), QStringLiteral("the button %1 can be pressed again").arg(id),
                    QStringLiteral("before: %1; now: %2").arg(before, screen_state(walk, state))))
        return 2;
    ctx.expected_one_press = ctx.one_press_leaves;
    ctx.expected_double_click = ctx.double_click_leaves;
    EffectWatch effect(walk, ctx, id, b, true, true);
    ctx.queued_inside = queued_double_click(walk, *ctx.services, b, what);
    check_after(walk, ctx, state, work_before, true);
    effect.check();
    check_queued_double_click(walk, state, ctx);
    return 2;
}

// The command fired, the checks made; for a button's presses, how many of
// its double clicks ran on the same program (0, 1 or 2).
int fire(Walk& walk, Context& ctx, const State& state, const Command& cmd)
{
    walk.step(QStringLiteral("%1: %2").arg(state.name, cmd.caption));
    answer_stay(walk);
    walk.take_seen();
    const QString work_before = state.guard.window ? fingerprint(state.guard) : QString();
    if (cmd.id.startsWith("press:") || cmd.id.startsWith("dclick:") || cmd.id.startsWith("qclick:"))
        return fire_button(walk, ctx, state, cmd, work_before);
    bool by_button = false;
    if (cmd.id == "close box") {
        walk.close_box(front_window(walk));
    } else if (cmd.id == "Esc") {
        qd::ui::Form* f = front_window(walk);
        QWidget* target = QApplication::focusWidget();
        if (!target || !f || (target != f && !f->isAncestorOf(target))) target = f;
        // Esc presses the cancel of where the focus is: checked as its press.
        const QAbstractButton* cancel = target ? qd::ui::cancel_in_force(target) : nullptr;
        by_button = cancel && cancel->isVisible() && cancel->isEnabled();
        if (walk.check(target, "a window to press Esc in")) walk.key(target, Qt::Key_Escape);
    } else if (cmd.id == "other window") {
        // A click on its title makes it the active child.
        QPoint at;
        QMdiSubWindow* sub = other_window(walk, &at);
        if (walk.check(sub, "another window's title shows")) {
            // Through the main window's native window, as the pointer's press
            // comes: the window manager makes the main window active, the
            // press gives the frame the focus.
            QWindow* native = walk.main().windowHandle();
            QApplication::setActiveWindow(&walk.main());
            QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier, native->mapFromGlobal(sub->mapToGlobal(at)));
            walk.settle();
            QMdiSubWindow* active = walk.main().mdiArea->activeSubWindow();
            const auto name = [](QMdiSubWindow* w) {
                QWidget* f = w ? qd::ui::window_in_frame(w) : nullptr;
                return f ? f->objectName() : QStringLiteral("none");
            };
            walk.check(active == sub, "a click on a window's title makes it active",
                       QStringLiteral("%1 clicked, %2 active").arg(name(sub), name(active)));
        }
    } else if (cmd.id == "main close") {
        // As the window manager closes it.
        walk.main().windowHandle()->close();
        walk.settle();
    } else {
        menu_by_id(walk, cmd.id);
    }
    walk.settle();
    check_after(walk, ctx, state, work_before, by_button);
    if ((cmd.id.endsWith("mnuInglese") || cmd.id.endsWith("mnuItaliano")) && walk.main().isVisible())
        check_window_language(walk);
    return false;
}

PairResult run_pair(const fs::path& seed, const State& state, int index, const QString& id,
                    const QString& double_click_leaves = {}, const QString& one_press_leaves = {})
{
    PairResult result;
    qd::test::TempDir dir;
    const fs::path folder = program_copy(dir, seed, state.english);
    Walk walk(QStringLiteral("states-%1-%2").arg(state.name).arg(index), folder, false);
    walk.start();
    MenuWatch menus(walk);
    Context ctx{walk, nullptr, &menus, {}, double_click_leaves};
    ctx.expected_one_press = one_press_leaves;
    auto services = std::make_shared<ProgramServices>(qd::ui::services());
    const qd::ui::ScopedServices services_scope(services);
    ctx.services = services.get();
    std::unique_ptr<qd::update::FakeUpdateDownloader> fake;
    const auto body = [&] {
        walk.step(QStringLiteral("reach the state \"%1\"").arg(state.name));
        result.reached = state.reach(ctx);
        walk.take_seen();
        if (!result.reached) return;
        walk.step(QStringLiteral("the state \"%1\" reached").arg(state.name));
        check_after(walk, ctx, state, state.guard.window ? fingerprint(state.guard) : QString());
        result.offered = commands_offered(walk);
        // Without an id: the command at `index` of those offered now.
        const auto it = id.isEmpty() ? (index < result.offered.size() ? result.offered.begin() + index : result.offered.end())
                                     : std::find_if(result.offered.begin(), result.offered.end(),
                                                    [&](const Command& c) { return c.id == id; });
        if (!walk.check(it != result.offered.end(), QStringLiteral("the command %1 is offered again").arg(id))) return;
        result.double_clicks = fire(walk, ctx, state, *it);
        result.double_click_leaves = ctx.double_click_leaves;
        result.one_press_leaves = ctx.one_press_leaves;
        result.queued_inside = ctx.queued_inside;
    };
    if (state.during_update) {
        // The update waits for its download: the state's commands run meanwhile,
        // then the download fails and the update ends.
        fake = std::make_unique<qd::update::FakeUpdateDownloader>();
        qd::update::ui::UpdateWiringOptions options;
        options.downloader = fake.get();
        qd::update::ui::install_archive_update(walk.main(), options);
        ctx.download = fake.get();
        bool ran = false;
        qd::walks::when_download_waits(*fake, &walk.main(), [&] {
            ran = true;
            body();
            if (fake->busy()) fake->finish_failed();
        });
        walk.step("Archivi > Aggiorna archivi on line");
        walk.allow_messages("", 0);
        QAction* update = walk.main().mnuaggiorna;
        if (walk.check(update->isEnabled(), "the update command is enabled")) update->trigger();
        walk.settle();
        walk.check(ran, "the update waited for its download");
        walk.take_seen();
        walk.forget_allowed_messages();
    } else {
        body();
    }
    if (result.reached && walk.main().isVisible()) check_way_back(walk, ctx);
    result.failures = walk.finish();
    return result;
}

// --- every way out of a window ------------------------------------------------------
// Each child window the program opens, reached as the states above reach it,
// left by its own exit button and by every other way out: its close box
// (where its frame has one), Ctrl+F4, and the window system's close of its
// frame. Each way runs on a program started afresh; every way must leave the
// program as the exit does: the same questions asked, the same windows
// loaded and shown, the same active window with the same title (a panel in
// a window's place titles it), the same menus. Answered "stay", a question
// keeps everything as it was. A panel shown in a window's place (a bet
// viewer, the probability print options, a winnings panel, a decomposition's
// print options or odds panel) is left by its
// own exit, also by Ctrl+W and by Close in the frame's menu, and once left
// it opens again as after its exit; where the
// exit is disabled (the odds panel's entry in progress) a press on it does
// nothing, and so does every other way out. (The archive windows with their
// row editor open are left out: their Esci waits until the editor is saved
// or cancelled, while the other ways out ask about the edited row.)

// The link editor's question before it is left with its changes unapplied.
const char* const kFilterQuestions[] = {"Uscire senza applicare il filtro?", "Leave without applying the filter?"};

struct ExitCase {
    const char* name;
    const char* state;   // the state reached first (the table above)
    const char* window;  // the window left
    const char* exit;    // its exit button (object name)
    std::function<bool(Context&)> then = {};  // further steps after the state
    bool english = false;
    // A panel in the window's place, opened by `then`: also left by Ctrl+W
    // and by Close in its frame's menu, and opened again by `then` once left.
    bool panel = false;
};

const State* state_named(const QString& name)
{
    for (const State& s : states())
        if (name == s.name) return &s;
    return nullptr;
}

// A state of the table above and the steps after it, reached.
bool reach(Context& ctx, const char* state_name, const std::function<bool(Context&)>& then, const QString& what)
{
    const State* state = state_named(state_name);
    ctx.walk.step(QStringLiteral("reach \"%1\"").arg(what));
    return state && state->reach(ctx) && (!then || then(ctx));
}

// Steps after a state: a command of its window that opens a panel in the
// window's place, or a further window.
std::function<bool(Context&)> then_press(const char* window, const char* command, const char* panel)
{
    return [=](Context& c) {
        qd::ui::Form* w = c.walk.window(window);
        if (!c.walk.check(w, QStringLiteral("%1 shows").arg(window))) return false;
        press(c.walk, w, command);
        QWidget* shown = c.walk.control(w, panel);
        return c.walk.check(shown && shown->isVisible(), QStringLiteral("%1 shows").arg(panel));
    };
}

// The simulated win check of a decomposition window with every event ticked
// won: the winnings panel in the window's place. Again after the panel was
// left: the simulation is still open and its ticks stand.
std::function<bool(Context&)> simulated_win_panel(const char* window)
{
    return [=](Context& c) {
        qd::ui::Form* w = c.walk.window(window);
        if (!c.walk.check(w, QStringLiteral("%1 shows").arg(window))) return false;
        if (QWidget* check = c.walk.control(w, "lblctrlsimul_1"); !check || !check->isVisible())
            press(c.walk, w, "Command3");  // "Controllo Vincita (Simulato)"
        for (QCheckBox* box : w->findChildren<QCheckBox*>())
            if (box->objectName().startsWith("Checksimul_") && box->isVisible() && !box->isChecked())
                c.walk.click_on(box, box->objectName());
        press(c.walk, w, "lblctrlsimul_1");  // "Controllo"
        QWidget* panel = c.walk.control(w, "pic_vincite");
        return c.walk.check(panel && panel->isVisible(), "the winnings panel shows");
    };
}

// The Formula 1 odds panel open on a second event of Vettel's row ("Vincente
// GP"), its odds typed, not yet confirmed.
bool formula1_odds_panel(Context& c)
{
    qd::ui::Form* bet = c.walk.window("Form_f1g");
    auto* grid = bet ? bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1") : nullptr;
    int row = -1;
    for (int r = 1; grid && r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 3) == "Vettel") row = r;
    if (!c.walk.check(row > 0, "the grid shows Vettel")) return false;
    c.walk.click_cell(grid, row, 7);
    QWidget* panel = c.walk.control(bet, "picquote2");
    if (!c.walk.check(panel && panel->isVisible(), "the odds panel shows")) return false;
    c.walk.type(c.walk.control(panel, "cmbquota2"), "1,70", false);
    return true;
}

const std::vector<ExitCase>& exit_cases()
{
    static const std::vector<ExitCase> table = {
        {"chooser", "chooser", "Form_scelta_camp", "Command5_0"},
        {"compact_chooser", "compact_chooser", "Form_scelta_camp", "Command5_0"},
        {"betting", "betting", "frmquadrivo", "cmdesci"},
        {"betting_unsaved", "betting_unsaved", "frmquadrivo", "cmdesci"},
        {"decomposition_unsaved", "decomposition_unsaved", "form_scomp", "cmdesci"},
        {"formula1_betting", "formula1_betting", "Form_f1g", "cmdesci"},
        {"formula1_decomposition", "formula1_decomposition", "form_f1L", "cmdesci"},
        {"predictions_table", "predictions_table", "frm_pronostici", "Command1"},
        {"pyramid", "pyramid", "Form_piramide", "Command1"},
        {"league_team_results", "league_team_results", "frmCasaFuoricasa", "Command1"},
        {"league_team_standings", "league_team_results", "frmcampionati", "Command4"},
        {"cup_team_home_results", "cup_team_results", "home_results_window", "cmdesci"},
        {"cup_team_away_results", "cup_team_results", "away_results_window", "cmdesci"},
        {"systems_manager", "systems_manager", "frmapri", "Command2"},
        {"save_manager", "save_manager", "frmapri", "Command5"},
        {"league_archive_editor", "league_archive_editor", "frmcampionati", "Command4"},
        {"league_creation", "league_creation", "frmcampionati", "Command4"},
        {"cup_archive", "cup_archive", "Form_coppa", "cmdesci"},
        {"cup_creation", "cup_creation", "Form_coppa2", "Command1"},
        {"formula1_archive", "formula1_archive", "Form_f1", "cmdesci"},
        {"formula1_creation", "formula1_creation", "Form_f1a", "Command1"},
        {"formula1_grand_prix_view", "formula1_grand_prix_view", "Form_f1b", "Command1"},
        {"formula1_standings", "formula1_archive", "Form_f1c", "cmdesci", [](Context& c) {
             press(c.walk, c.walk.window("Form_f1"), "cmdpiloti");
             return c.walk.check(c.walk.window("Form_f1c"), "the drivers' standings open", c.walk.shown_windows().join(", "));
         }},
        {"formula1_summary", "formula1_archive", "Form_f1d", "cmdesci", [](Context& c) {
             press(c.walk, c.walk.window("Form_f1"), "cmdriepilogo");
             return c.walk.check(c.walk.window("Form_f1d"), "the summary opens", c.walk.shown_windows().join(", "));
         }},
        {"formula1_picker", "formula1_picker", "Form_f1e", "Command4"},
        {"formula1_picker_english", "formula1_picker", "Form_f1e", "Command4", {}, true},
        {"handicap", "handicap", "Form_handicap", "cmdannulla"},
        {"link_editor", "link_editor", "form_ANDLINK2", "cmdandlik_8"},
        {"link_editor_english", "link_editor", "form_ANDLINK2", "cmdandlik_8", {}, true},
        {"decomposition_link_editor", "decomposition_link_editor", "form_ANDLINK", "cmdandlik_8"},
        {"formula1_decomposition_link_editor", "formula1_link_editor", "Form_f1h", "cmdandlik_8"},
        {"formula1_betting_link_editor", "formula1_betting", "Form_f1h", "cmdandlik_8", [](Context& c) {
             // A second event on Vettel's row: two integral bets to link.
             qd::ui::Form* bet = c.walk.window("Form_f1g");
             auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
             int row = -1;
             for (int r = 1; r < grid->Rows(); ++r)
                 if (grid->TextMatrix(r, 3) == "Vettel") row = r;
             c.walk.click_cell(grid, row, 7);
             QWidget* panel = c.walk.control(bet, "picquote2");
             c.walk.type(c.walk.control(panel, "cmbevento2"), "1001");
             c.walk.type(c.walk.control(panel, "cmbquota2"), "1,80");
             press(c.walk, panel, "Conferma");
             press(c.walk, bet, "Integrali");
             press(c.walk, bet, "Filtro And/Link");
             return c.walk.check(c.walk.window("Form_f1h"), "the Formula 1 link editor opens");
         }},
        // Panels in the window's place, left by their own exits.
        {"viewer", "viewer", "frmquadrivo", "Command15"},
        {"viewer_english", "viewer", "frmquadrivo", "Command15", {}, true},
        {"formula1_viewer", "formula1_betting", "Form_f1g", "Command15", then_press("Form_f1g", "cmdvideo", "pic_video"),
         false, true},
        {"formula1_viewer_english", "formula1_betting", "Form_f1g", "Command15",
         then_press("Form_f1g", "cmdvideo", "pic_video"), true},
        {"probability_print", "betting_unsaved", "frmquadrivo", "cmdannulla_st_pr",
         then_press("frmquadrivo", "Command10", "pic_st_pr"), false, true},
        {"formula1_probability_print", "formula1_betting", "Form_f1g", "cmdannulla_st_pr",
         then_press("Form_f1g", "Command10", "pic_st_pr"), false, true},
        {"decomposition_viewer", "decomposition_unsaved", "form_scomp", "cmdescivis",
         then_press("form_scomp", "cmdsviluppo_0", "pctvisualizzazione"), false, true},
        {"formula1_decomposition_viewer", "formula1_decomposition", "form_f1L", "cmdescivis",
         then_press("form_f1L", "cmdsviluppo_0", "pctvisualizzazione"), false, true},
        {"decomposition_win_panel", "decomposition_unsaved", "form_scomp", "Command16",
         simulated_win_panel("form_scomp"), false, true},
        {"decomposition_win_panel_english", "decomposition_unsaved", "form_scomp", "Command16",
         simulated_win_panel("form_scomp"), true, true},
        {"formula1_decomposition_win_panel", "formula1_decomposition", "form_f1L", "Command16",
         simulated_win_panel("form_f1L"), false, true},
        {"decomposition_odds_panel", "decomposition_unsaved", "form_scomp", "Command7",
         [](Context& c) {
             qd::ui::Form* w = c.walk.window("form_scomp");
             if (!c.walk.check(w, "form_scomp shows")) return false;
             c.walk.click_on(c.walk.control(w, "lbldesc_1"), "the first match", true);
             QWidget* panel = c.walk.control(w, "Framequote");
             return c.walk.check(panel && panel->isVisible(), "the odds panel shows");
         },
         false, true},
        {"decomposition_print_panel", "decomposition_unsaved", "form_scomp", "cmdannullastampa",
         then_press("form_scomp", "Command1", "pic_stampa"), false, true},
        {"formula1_decomposition_print_panel", "formula1_decomposition", "form_f1L", "cmdannullastampa",
         then_press("form_f1L", "Command1", "pic_stampa"), false, true},
        // The exit disabled while an entry of odds is in progress.
        {"odds_panel", "odds_panel", "frmquadrivo", "cmdesci"},
        {"odds_panel_english", "odds_panel", "frmquadrivo", "cmdesci", {}, true},
        {"formula1_odds_panel", "formula1_betting", "Form_f1g", "cmdesci", formula1_odds_panel},
    };
    return table;
}

// What a way out leaves: the windows loaded (shown or hidden), the active
// child, the main menu bar's titles (shown, enabled).
QString exit_picture(Walk& walk)
{
    if (!walk.main().isVisible()) return QStringLiteral("the program ended");
    QStringList loaded;
    for (qd::ui::Form* f : qd::ui::Forms()) {
        QWidget* frame = qd::ui::mdi_frame_of(f);
        const bool shown = f->isVisible() && (f->isWindow() || (frame && frame->isVisible()));
        loaded << QStringLiteral("%1 %2").arg(f->objectName(), shown ? "shown" : "hidden");
    }
    loaded.sort();
    QMdiSubWindow* sub = walk.main().mdiArea->activeSubWindow();
    QWidget* active = sub && sub->isVisible() ? qd::ui::window_in_frame(sub) : nullptr;
    const QString title = active ? QStringLiteral(" \"%1\"").arg(sub->windowTitle()) : QString();
    QStringList menus;
    for (QAction* a : walk.main().menuBar()->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const bool enabled = a->isEnabled() && (!a->menu() || a->menu()->isEnabled());
        menus << QStringLiteral("%1 %2").arg(a->menu() ? a->menu()->objectName() : a->objectName(),
                                             enabled ? "enabled" : "disabled");
    }
    return QStringLiteral("loaded: %1; active: %2%3; menus: %4")
        .arg(loaded.join(", "), active ? active->objectName() : QStringLiteral("none"), title, menus.join(", "));
}

const char* const kNotAgain = "the panel does not open again";

struct ExitResult {
    bool reached = false;
    bool offered = true;      // the way out is there (a close box on the frame)
    QString again;            // a panel opened again once left: what that left
    QStringList failures;
    QString before;           // the state reached
    QStringList asked_stay;   // the questions asked, each answered "stay"
    QString after_stay;       // what staying left
    QStringList asked_leave;  // the questions asked again, each answered "leave"
    QString after;            // what leaving left
};

// Every question a way out asks answered so that the user stays: the link
// editor's, the archive editors', the unsaved work's; any other box by its
// Escape answer.
void answer_every_question_stay(Walk& walk)
{
    walk.forget_allowed_messages();
    for (const char* q : kFilterQuestions) walk.allow_messages(u(q), qd::ui::vbNo);
    walk.allow_messages(u(kArchiveStay[0]), qd::ui::vbCancel);
    walk.allow_messages(u(kArchiveStay[1]), qd::ui::vbCancel);
    for (const char* q : kUnsavedQuestions) walk.allow_messages(u(q), qd::ui::vbNo);
    walk.allow_messages("", 0);
}

QStringList questions_asked(Walk& walk)
{
    QStringList out;
    for (const qd::walks::WalkServices::Seen& s : walk.take_seen())
        if (s.kind == "message_box") out << s.prompt;
    return out;
}

// The way out `route` taken on the window.
void take_exit(Walk& walk, qd::ui::Form* w, const QString& route, const QString& exit)
{
    if (route == "exit") {
        // A disabled exit takes no press: the user stays where he is.
        if (QAbstractButton* b = walk.button(w, exit); b && b->isVisible() && !b->isEnabled()) return;
        walk.click(w, exit);
    } else if (route == "close box") {
        walk.close_box(w);
    } else if (route == "Ctrl+F4") {
        // To the control holding the focus in the active window, as the key
        // comes: the user types into the main window, which the window
        // manager made the active one.
        walk.keys(w, QKeySequence(Qt::CTRL | Qt::Key_F4));
    } else if (route == "Ctrl+W") {
        // The other key of the frame's menu command Close.
        walk.keys(w, QKeySequence(Qt::CTRL | Qt::Key_W));
    } else if (route == "system menu Close") {
        walk.frame_menu(w, "Close");
    } else if (route == "window system") {
        // The close the window system sends to the window's frame.
        QWidget* frame = qd::ui::mdi_frame_of(w);
        if (!frame) frame = w->window();
        QCloseEvent close;
        QCoreApplication::sendEvent(frame, &close);
    }
    walk.settle();
    walk.settle(50);
}

ExitResult run_exit(const fs::path& seed, const ExitCase& c, const QString& route)
{
    ExitResult result;
    qd::test::TempDir dir;
    const fs::path folder = program_copy(dir, seed, c.english);
    Walk walk(QStringLiteral("exits-%1-%2").arg(c.name, QString(route).replace(' ', '_').replace('+', '_')), folder, false);
    walk.start();
    Context ctx{walk};
    result.reached = reach(ctx, c.state, c.then, c.name);
    walk.take_seen();
    QPointer<qd::ui::Form> w = result.reached ? walk.window(c.window) : nullptr;
    result.reached = result.reached && walk.check(w, QStringLiteral("%1 shows").arg(c.window), walk.shown_windows().join(", "));
    if (result.reached) {
        // The window left is the active one, as the user leaves it.
        QMdiSubWindow* frame = qd::ui::mdi_frame_of(w);
        if (frame && walk.main().mdiArea->activeSubWindow() != frame) walk.click_into(w, c.window);
        walk.take_seen();
        result.before = exit_picture(walk);
        if (route == "close box" && !has_close_box(w)) {
            result.offered = false;
        } else {
            walk.step(QStringLiteral("%1: %2, every question answered \"stay\"").arg(c.name, route));
            answer_every_question_stay(walk);
            take_exit(walk, w, route, c.exit);
            result.asked_stay = questions_asked(walk);
            result.after_stay = exit_picture(walk);
            if (!result.asked_stay.isEmpty() && w && w->is_loaded()) {
                walk.step(QStringLiteral("%1: %2 again, every question answered \"leave\"").arg(c.name, route));
                walk.forget_allowed_messages();
                walk.allow_messages(u(kArchiveStay[0]), qd::ui::vbNo);
                walk.allow_messages(u(kArchiveStay[1]), qd::ui::vbNo);
                for (const char* q : kUnsavedQuestions) walk.allow_messages(u(q), qd::ui::vbYes);
                for (const char* q : kFilterQuestions) walk.allow_messages(u(q), qd::ui::vbYes);
                walk.allow_messages("", 0);
                // The window made active again (a question's box may have moved the activation).
                QMdiSubWindow* f = qd::ui::mdi_frame_of(w);
                if (f && walk.main().mdiArea->activeSubWindow() != f) walk.click_into(w, c.window);
                walk.take_seen();
                take_exit(walk, w, route, c.exit);
                result.asked_leave = questions_asked(walk);
                result.after = exit_picture(walk);
            } else {
                result.after = result.after_stay;
            }
            // The panel left, its window still there: the panel opens again.
            if (c.panel && c.then && w && w->is_loaded()) {
                walk.step(QStringLiteral("%1: opened again after %2").arg(c.name, route));
                walk.take_seen();
                result.again = c.then(ctx) ? exit_picture(walk) : QString(kNotAgain);
            }
        }
    }
    result.failures = walk.finish();
    return result;
}

// --- the keys of every window and panel ------------------------------------------------
// Every window and every panel reached as the user reaches it (a state of the
// table above and the steps after it), on a program started in either
// language:
// - Tab, from the first control, reaches every control shown and enabled in
//   it, never leaves it and comes back to the first; Shift+Tab likewise,
//   backwards;
// - every control shows that it holds the focus (it looks different with the
//   focus and without);
// - the Menu key and Shift+F10 on a list's item or a grid's cell open the
//   pop-up menu a right click opens there, with the same commands;
// - Escape presses the window's or panel's cancel, with its question
//   (answered "stay"), and no other button; where there is none it presses
//   nothing and the window stays;
// - the window or panel shows with the focus on one of its controls; a panel
//   over its window keeps Tab among its own controls until it closes.
// And on every grid and list whose click chooses: Space or Return on a cell
// or item, reached by Tab and the arrows, leaves the program as a click on it
// does.

struct MenuOn {
    const char* control;  // a list (row: its item, from 1) or a grid (row, col: its cell), by object name
    int row = 1;
    int col = 0;
};

struct KeyCase {
    const char* name;
    const char* state;   // the state reached first (the table above)
    const char* window;  // the window walked
    std::function<bool(Context&)> then = {};  // further steps after the state
    const char* panel = nullptr;   // the panel walked, open in the window; nullptr: the whole window
    const char* escape = nullptr;  // the button Escape presses (object name); nullptr: none
    std::vector<MenuOn> menus = {};
    bool own_escape = false;  // the window answers Escape itself (the about box closes on any key)
    bool over = false;        // the panel shows over its window and keeps Tab until it closes
    // The window's own keys, pressed as it opens (the pyramid's sheet scrolled).
    std::function<void(Walk&, qd::ui::Form*)> own_keys = {};
};

// The cup panel of the chooser open on the first competition, its first
// match chosen.
bool cup_match_chosen(Context& c)
{
    qd::ui::Form* chooser = c.walk.window("Form_scelta_camp");
    if (!c.walk.check(chooser, "the chooser shows")) return false;
    press(c.walk, chooser, "Command7");
    QWidget* cups = c.walk.control(chooser, "Frame_comp");
    if (!c.walk.check(cups && cups->isVisible(), "the cup panel shows")) return false;
    c.walk.click_item(cups->findChild<qd::ui::ListView*>("ListView1"), 1);
    c.walk.click_cell(cups->findChild<qd::ui::FlexGrid*>("MSFlexGrid1"), 1, 2);
    auto* chosen = cups->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
    return c.walk.check(chosen && chosen->Rows() > 1, "a match is chosen");
}

// The grand prix picker on its first championship, its first grand prix
// chosen.
bool grand_prix_chosen(Context& c)
{
    qd::ui::Form* picker = c.walk.window("Form_f1e");
    if (!c.walk.check(picker, "the grand prix picker shows")) return false;
    c.walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    auto* chosen = picker->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
    if (chosen && chosen->Rows() < 2) {
        auto* races = picker->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        c.walk.click_cell(races, 1, 1);
        if (auto* tick = picker->findChild<QCheckBox*>("Check2"); tick && tick->isVisible()) c.walk.click_on(tick, "Check2");
    }
    return c.walk.check(chosen && chosen->Rows() > 1, "a grand prix is chosen");
}

// The systems manager on a saved system, its duplicate panel open.
bool duplicate_panel(Context& c)
{
    if (!saved_system_listed(c.walk)) return false;
    qd::ui::Form* systems = c.walk.window("frmapri");
    c.walk.right_click_item(systems->findChild<qd::ui::ListView*>("ListView1"), 1);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* duplicate = menu ? menu->findChild<QAction*>("mnuduplica") : nullptr;
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (a->objectName() == "mnuduplica") duplicate = a;
    if (!c.walk.check(duplicate && duplicate->isEnabled(), "the list's menu offers to duplicate")) return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(duplicate).center());
    c.walk.settle();
    QWidget* panel = c.walk.control(systems, "picduplica");
    return c.walk.check(panel && panel->isVisible(), "the duplicate panel shows");
}

void pyramid_keys(Walk& walk, qd::ui::Form* w);

const std::vector<KeyCase>& key_cases()
{
    const auto open = [](const char* window, const char* command, const char* panel) {
        return then_press(window, command, panel);
    };
    static const std::vector<KeyCase> table = {
        {"chooser", "chooser", "Form_scelta_camp", {}, nullptr, "Command5_0"},
        {"chooser_cup_panel", "chooser", "Form_scelta_camp", cup_match_chosen, "Frame_comp", "cmdannulla",
         {{"MSFlexGrid2", 1, 1}}},
        {"compact_chooser", "compact_chooser", "Form_scelta_camp", {}, nullptr, "Command5_0"},
        {"betting", "betting_unsaved", "frmquadrivo", {}, nullptr, "cmdesci"},
        {"odds_panel", "odds_panel", "frmquadrivo", {}, "picquote", "Command7", {}, false, true},
        {"viewer", "viewer", "frmquadrivo", {}, "pic_video", "Command15"},
        {"probability_print", "betting_unsaved", "frmquadrivo", open("frmquadrivo", "Command10", "pic_st_pr"),
         "pic_st_pr", "cmdannulla_st_pr"},
        {"print_options", "integral_development", "frmquadrivo", open("frmquadrivo", "cmdtabulato", "pic_stampa"),
         "pic_stampa", "cmdannullastampa", {}, false, true},
        {"predictions_table", "predictions_table", "frm_pronostici", {}, nullptr, "Command1"},
        {"pyramid", "pyramid", "Form_piramide", {}, nullptr, "Command1", {}, false, false, pyramid_keys},
        {"league_team_results", "league_team_results", "frmCasaFuoricasa", {}, nullptr, "Command1"},
        {"cup_team_results", "cup_team_results", "home_results_window", {}, nullptr, "cmdesci"},
        {"systems_manager", "no_window", "frmapri", [](Context& c) { return saved_system_listed(c.walk); }, nullptr,
         "Command2", {{"ListView1", 1}}},
        {"duplicate_panel", "no_window", "frmapri", duplicate_panel, "picduplica", "cmddup_annulla", {}, false, true},
        {"save_manager", "save_manager", "frmapri", {}, nullptr, "Command5"},
        {"league_archive_editor", "league_archive_editor", "frmcampionati", {}, nullptr, "Command4"},
        {"league_creation", "league_creation", "frmcampionati", {}, nullptr, "Command4"},
        {"cup_archive", "cup_archive", "Form_coppa", {}, nullptr, "cmdesci", {{"ListView1", 1}, {"MSFlexGrid1", 1, 2}}},
        {"cup_new_match", "cup_archive_editor", "Form_coppa", {}, "frame_modifica", "cmdannulla", {}, false, true},
        {"cup_creation", "cup_creation", "Form_coppa2", {}, nullptr, "Command1"},
        {"formula1_archive", "formula1_archive", "Form_f1", {}, nullptr, "cmdesci", {{"ListView1", 1}, {"MSFlexGrid1", 1, 2}}},
        {"formula1_entry", "formula1_archive", "Form_f1", open("Form_f1", "Command1", "frame_modifica"), "frame_modifica",
         "cmdannulla", {}, false, true},
        {"formula1_new_grand_prix", "formula1_archive_editor", "Form_f1", {}, "Frame_newgp", "Command3", {}, false, true},
        {"formula1_creation", "formula1_creation", "Form_f1a", {}, nullptr, "Command1"},
        {"formula1_grand_prix_view", "formula1_grand_prix_view", "Form_f1b", {}, nullptr, "Command1"},
        {"formula1_standings", "formula1_archive", "Form_f1c",
         [](Context& c) { return press(c.walk, c.walk.window("Form_f1"), "cmdpiloti") && c.walk.window("Form_f1c"); },
         nullptr, "cmdesci"},
        {"formula1_summary", "formula1_archive", "Form_f1d",
         [](Context& c) { return press(c.walk, c.walk.window("Form_f1"), "cmdriepilogo") && c.walk.window("Form_f1d"); },
         nullptr, "cmdesci"},
        {"formula1_picker", "formula1_picker", "Form_f1e", grand_prix_chosen, nullptr, "Command4", {{"MSFlexGrid2", 1, 1}}},
        {"formula1_betting", "formula1_betting", "Form_f1g", {}, nullptr, "cmdesci"},
        {"formula1_odds_panel", "formula1_betting", "Form_f1g", formula1_odds_panel, "picquote2", "Command2", {}, false,
         true},
        {"formula1_viewer", "formula1_betting", "Form_f1g", open("Form_f1g", "cmdvideo", "pic_video"), "pic_video",
         "Command15"},
        {"formula1_probability_print", "formula1_betting", "Form_f1g", open("Form_f1g", "Command10", "pic_st_pr"),
         "pic_st_pr", "cmdannulla_st_pr"},
        {"decomposition", "decomposition_unsaved", "form_scomp", {}, nullptr, "cmdesci"},
        {"decomposition_print_panel", "decomposition_unsaved", "form_scomp", open("form_scomp", "Command1", "pic_stampa"),
         "pic_stampa", "cmdannullastampa"},
        {"decomposition_viewer", "decomposition_unsaved", "form_scomp",
         open("form_scomp", "cmdsviluppo_0", "pctvisualizzazione"), "pctvisualizzazione", "cmdescivis"},
        {"decomposition_win_panel", "decomposition_unsaved", "form_scomp", simulated_win_panel("form_scomp"),
         "pic_vincite", "Command16"},
        {"formula1_decomposition", "formula1_decomposition", "form_f1L", {}, nullptr, "cmdesci"},
        {"formula1_decomposition_print_panel", "formula1_decomposition", "form_f1L",
         open("form_f1L", "Command1", "pic_stampa"), "pic_stampa", "cmdannullastampa"},
        {"formula1_decomposition_viewer", "formula1_decomposition", "form_f1L",
         open("form_f1L", "cmdsviluppo_0", "pctvisualizzazione"), "pctvisualizzazione", "cmdescivis"},
        {"link_editor", "link_editor", "form_ANDLINK2", {}, nullptr, "cmdandlik_8"},
        {"decomposition_link_editor", "decomposition_link_editor", "form_ANDLINK", {}, nullptr, "cmdandlik_8"},
        {"formula1_link_editor", "formula1_link_editor", "Form_f1h", {}, nullptr, "cmdandlik_8"},
        {"handicap", "handicap", "Form_handicap", {}, nullptr, "cmdannulla"},
        {"about", "about", "frmSplash", {}, nullptr, nullptr, {}, true},
    };
    return table;
}

QString control_name(const QWidget* w)
{
    if (!w) return QStringLiteral("nothing");
    QString text = w->property("text").toString();
    text.remove('&');
    return QStringLiteral("%1 %2%3").arg(QLatin1String(w->metaObject()->className()), w->objectName(),
                                         text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text.left(30)));
}

bool holds(const QWidget* scope, const QWidget* w) { return scope && w && (w == scope || scope->isAncestorOf(w)); }

// The controls of `scope` that the user can give the focus to by Tab: shown,
// enabled, taking the focus by Tab (a control whose focus goes to another,
// the text box of an editable list box, is that other).
QList<QWidget*> controls_by_tab(const QWidget* scope)
{
    QList<QWidget*> out;
    for (QWidget* w : scope->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() && w->isEnabled())
            out << w;
    return out;
}

// An option of a group of options (one of which is chosen), which Tab
// reaches as one control.
const QRadioButton* option_of_group(const QWidget* w)
{
    auto* r = qobject_cast<const QRadioButton*>(w);
    return r && r->autoExclusive() ? r : nullptr;
}

bool reached_by(const QWidget* c, const QList<QPointer<QWidget>>& reached)
{
    const QRadioButton* option = option_of_group(c);
    return std::ranges::any_of(reached, [&](const QPointer<QWidget>& r) {
        return r == c || (option && option_of_group(r) && r->parentWidget() == c->parentWidget());
    });
}

// Keys pressed where the focus is, in the window holding it.
void press_keys(Walk& walk, QWidget* window, const QKeySequence& keys)
{
    if (QWidget* top = window ? window->window() : nullptr) QApplication::setActiveWindow(top);
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : window, keys);
    walk.settle();
}

// The pyramid's sheet, which has the focus as the window opens, scrolled by
// the keys a row or a screen at a time and to either end: each key shows the
// rows it asks for, the bets of 10 events at the end.
void pyramid_keys(Walk& walk, qd::ui::Form* w)
{
    auto* bar = qobject_cast<QScrollBar*>(walk.control(w, "VScroll1"));
    auto* sheet = qobject_cast<QScrollArea*>(walk.control(w, "Frame1"));
    QWidget* last_row = walk.control(w, "Label6_9");  // "Scommessa da 10 Eventi"
    if (!walk.check(bar && sheet && last_row, "the pyramid shows its sheet, its bar and its last row")) return;
    walk.check(QApplication::focusWidget() == sheet, "the sheet has the focus as the pyramid opens",
               control_name(QApplication::focusWidget()));
    const auto in_view = [&](const QWidget* row) {
        const QRect r(row->mapTo(sheet->viewport(), QPoint(0, 0)), row->size());
        return sheet->viewport()->rect().contains(r);
    };
    struct Step {
        QKeySequence key;
        int value;
    };
    const Step steps[] = {
        {QKeySequence(Qt::Key_Down), 1},      {QKeySequence(Qt::Key_PageDown), 5},
        {QKeySequence(Qt::Key_Down), 5},      {QKeySequence(Qt::Key_Up), 4},
        {QKeySequence(Qt::Key_PageUp), 0},    {QKeySequence(Qt::CTRL | Qt::Key_End), 5},
        {QKeySequence(Qt::CTRL | Qt::Key_Home), 0}, {QKeySequence(Qt::Key_End), 5},
    };
    for (const Step& st : steps) {
        press_keys(walk, w, st.key);
        walk.check_equal(QString::number(bar->value()), QString::number(st.value),
                         QStringLiteral("the sheet's row after %1").arg(st.key.toString()));
    }
    walk.check(in_view(last_row), "the bets of 10 events show at the end");
}

// Tab (or Shift+Tab) pressed from the first control of `round` (a panel in
// the window's place, or the window) until it comes back there: it never
// leaves `round`, reaches every control of `part` (the panel walked, or the
// window), and each control it leaves looks different from how it looked
// with the focus.
void walk_by_tab(Walk& walk, QWidget* window, QWidget* round, QWidget* part, bool backwards)
{
    const QString way = backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    const QList<QWidget*> controls = controls_by_tab(part);
    const QList<QWidget*> stops = controls_by_tab(round);
    if (!walk.check(!controls.isEmpty(), QStringLiteral("%1 has controls").arg(part->objectName()))) return;
    // The first control: where Tab goes from the round itself.
    QWidget* first = nullptr;
    int steps = 0;
    for (QWidget* w = round->nextInFocusChain(); w && w != round && !first && ++steps < 100000; w = w->nextInFocusChain())
        if (stops.contains(w)) first = w;
    if (!walk.check(first, "a control of the window is in its Tab order")) return;
    QApplication::setActiveWindow(window->window());
    first->setFocus(Qt::TabFocusReason);
    walk.settle();
    QList<QPointer<QWidget>> reached{first};
    QStringList left, unmarked;
    QPointer<QWidget> at = first;
    QImage with_focus = first->grab().toImage();
    bool back = false;
    for (qsizetype i = 0; i < 2 * stops.size() + 10 && !back; ++i) {
        press_keys(walk, window, backwards ? QKeySequence(Qt::SHIFT | Qt::Key_Backtab) : QKeySequence(Qt::Key_Tab));
        QWidget* now = QApplication::focusWidget();
        if (at && at != now && at->isVisible() && at->grab().toImage() == with_focus) unmarked << control_name(at);
        if (!holds(round, now)) {
            left << QStringLiteral("%1 from %2").arg(control_name(now), control_name(at));
            break;
        }
        if (!reached.contains(now)) reached << now;
        back = now == first;
        at = now;
        with_focus = now->grab().toImage();
    }
    QStringList missed;
    for (QWidget* c : controls)
        if (c->isVisible() && c->isEnabled() && !reached_by(c, reached)) missed << control_name(c);
    walk.check(left.isEmpty(), QStringLiteral("%1 stays among the controls of %2").arg(way, round->objectName()),
               QStringLiteral("went to %1").arg(left.join(", ")));
    walk.check(missed.isEmpty(), QStringLiteral("%1 reaches every control of %2").arg(way, part->objectName()),
               QStringLiteral("never reached: %1").arg(missed.join(", ")));
    walk.check(back, QStringLiteral("%1 comes back to the first control").arg(way),
               QStringLiteral("at %1, the first %2").arg(control_name(QApplication::focusWidget()), control_name(first)));
    walk.check(unmarked.isEmpty(), QStringLiteral("every control reached by %1 shows the focus").arg(way),
               QStringLiteral("no mark on %1").arg(unmarked.join(", ")));
}

// The pop-up menu open now and its commands as the user reads them.
QString open_menu(QMenu** menu)
{
    *menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!*menu) return QStringLiteral("no menu");
    QStringList entries;
    for (QAction* a : (*menu)->actions())
        if (!a->isSeparator() && a->isVisible()) entries << plain(a->text()) + (a->isEnabled() ? "" : " (disabled)");
    return entries.join(", ");
}

void close_menu(Walk& walk, QMenu* menu)
{
    if (menu && menu->isVisible()) menu->close();
    walk.settle();
}

// The Menu key and Shift+F10 on an item or cell chosen by a click: the menu
// a right click on it opens.
void menu_keys(Walk& walk, qd::ui::Form* w, const MenuOn& m)
{
    QWidget* control = walk.control(w, m.control);
    auto* list = qobject_cast<qd::ui::ListView*>(control);
    auto* grid = qobject_cast<qd::ui::FlexGrid*>(control);
    if (!walk.check(list || grid, QStringLiteral("%1 shows a list or grid %2").arg(w->objectName(), m.control))) return;
    // The item chosen with a click; the list or grid keeps the focus (its
    // click may move it on: the user comes back to it).
    const auto choose = [&] {
        if (list) walk.click_item(list, m.row);
        else walk.click_cell(grid, m.row, m.col);
        if (QApplication::focusWidget() != control) control->setFocus(Qt::TabFocusReason);
        walk.settle();
    };
    choose();
    if (list) walk.right_click_item(list, m.row);
    else walk.right_click_cell(grid, m.row, m.col);
    QMenu* by_mouse = nullptr;
    const QString expected = open_menu(&by_mouse);
    walk.check(by_mouse, QStringLiteral("a right click on %1 opens its menu").arg(m.control));
    close_menu(walk, by_mouse);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        choose();
        press_keys(walk, w, key);
        QMenu* menu = nullptr;
        const QString got = open_menu(&menu);
        walk.check(menu == by_mouse && got == expected,
                   QStringLiteral("%1 on %2 opens the menu a right click opens").arg(key.toString(), m.control),
                   QStringLiteral("right click: %1; key: %2").arg(expected, got));
        close_menu(walk, menu);
    }
}

// Escape where the focus is: the buttons it pressed.
QStringList buttons_pressed_by_escape(Walk& walk, qd::ui::Form* w)
{
    auto pressed = std::make_shared<QStringList>();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        QObject::connect(b, &QAbstractButton::clicked, b, [pressed, name = b->objectName()] { *pressed << name; });
    answer_every_question_stay(walk);
    press_keys(walk, w, QKeySequence(Qt::Key_Escape));
    walk.settle(50);
    return *pressed;
}

QStringList run_keys(const fs::path& seed, const KeyCase& c, bool english)
{
    qd::test::TempDir dir;
    const fs::path folder = program_copy(dir, seed, english);
    Walk walk(QStringLiteral("keys-%1%2").arg(c.name, english ? "-english" : ""), folder, false);
    walk.start();
    Context ctx{walk};
    QPointer<qd::ui::Form> w = reach(ctx, c.state, c.then, c.name) ? walk.window(c.window) : nullptr;
    if (!walk.check(w, QStringLiteral("%1 shows").arg(c.window), walk.shown_windows().join(", "))) return walk.finish();
    // The window is the active one, as the user works in it.
    if (QMdiSubWindow* frame = qd::ui::mdi_frame_of(w); frame && walk.main().mdiArea->activeSubWindow() != frame)
        walk.click_into(w, c.window);
    QWidget* scope = c.panel ? walk.control(w, c.panel) : w.data();
    if (!walk.check(scope && scope->isVisible(), QStringLiteral("%1 shows").arg(c.panel ? c.panel : c.window)))
        return walk.finish();

    // The window or panel shows with the focus on one of its controls, marked.
    walk.step(QStringLiteral("%1: the focus as %2 shows").arg(c.name, scope->objectName()));
    // (The control that takes the focus as the main window is active: a
    // busy window that came and went leaves no window active offscreen.)
    const QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : scope->window()->focusWidget();
    walk.check(holds(scope, focus) && focus != scope && focus->isVisible() && !focus->size().isEmpty(),
               QStringLiteral("%1 shows with the focus on one of its controls").arg(scope->objectName()),
               control_name(focus));
    if (c.own_keys) {
        walk.step(QStringLiteral("%1: its own keys").arg(c.name));
        c.own_keys(walk, w);
    }

    // A panel in the window's place, or over it, keeps Tab; one open in the
    // window is walked with the window round it.
    QAbstractButton* panel_exit = w->exit_in_force();
    const bool in_place =
        c.panel && (c.over || (panel_exit && panel_exit != w->exit_button() && scope->isAncestorOf(panel_exit)));
    QWidget* round = in_place ? scope : w.data();
    walk.step(QStringLiteral("%1: Tab round %2").arg(c.name, round->objectName()));
    walk_by_tab(walk, w, round, scope, false);
    walk.step(QStringLiteral("%1: Shift+Tab round %2").arg(c.name, round->objectName()));
    walk_by_tab(walk, w, round, scope, true);

    for (const MenuOn& m : c.menus) {
        walk.step(QStringLiteral("%1: the Menu key and Shift+F10 on %2").arg(c.name, m.control));
        menu_keys(walk, w, m);
    }

    walk.step(QStringLiteral("%1: Escape from the first control of %2").arg(c.name, scope->objectName()));
    const QList<QWidget*> controls = controls_by_tab(scope);
    if (!holds(scope, QApplication::focusWidget()) && !controls.isEmpty()) controls.first()->setFocus(Qt::TabFocusReason);
    walk.settle();
    const QStringList pressed = buttons_pressed_by_escape(walk, w);
    walk.take_seen();
    if (c.escape) {
        walk.check_equal(pressed.join(", "), QString::fromLatin1(c.escape), "the buttons Escape presses");
    } else {
        walk.check(pressed.isEmpty(), "Escape presses no button", pressed.join(", "));
        if (!c.own_escape) walk.check(w && w->is_loaded() && w->isVisible(), "the window stays after Escape");
    }
    return walk.finish();
}

// On a grid or list whose click chooses, Space or Return on a cell or item
// leaves the program as a click on it does.
struct SpaceCase {
    const char* name;
    const char* state;
    const char* window;
    std::function<bool(Context&)> then;
    const char* control;  // the grid or list
    // The cell (row, col) or item (row, from 1) pressed.
    std::function<std::pair<int, int>(Walk&, qd::ui::Form*)> target;
    Qt::Key key = Qt::Key_Space;
};

std::function<std::pair<int, int>(Walk&, qd::ui::Form*)> at(int row, int col)
{
    return [row, col](Walk&, qd::ui::Form*) { return std::pair{row, col}; };
}

std::function<std::pair<int, int>(Walk&, qd::ui::Form*)> team_row(const char* grid, const char* home, int col)
{
    return [=](Walk&, qd::ui::Form* w) {
        auto* g = w->findChild<qd::ui::FlexGrid*>(grid);
        return std::pair{g ? grid_row_of(g, u(home)) : -1, col};
    };
}

const std::vector<SpaceCase>& space_cases()
{
    static const std::vector<SpaceCase> table = {
        {"statistics_grid_event", "betting", "frmquadrivo", {}, "MSFlexGrid1", team_row("MSFlexGrid1", "Fc Nantes", 3)},
        {"statistics_grid_event_return", "betting_unsaved", "frmquadrivo", {}, "MSFlexGrid1",
         team_row("MSFlexGrid1", "Fc Nantes", 2), Qt::Key_Return},
        {"statistics_grid_team", "betting", "frmquadrivo", {}, "MSFlexGrid1", team_row("MSFlexGrid1", "Fc Nantes", 0)},
        {"formula1_grid", "formula1_betting", "Form_f1g", {}, "MSFlexGridF1",
         [](Walk&, qd::ui::Form* w) {
             auto* g = w->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
             for (int r = 1; g && r < g->Rows(); ++r)
                 if (g->TextMatrix(r, 3) == "Vettel") return std::pair{r, 7};
             return std::pair{-1, 7};
         }},
        {"cup_picker_list", "chooser", "Form_scelta_camp", then_press("Form_scelta_camp", "Command7", "Frame_comp"),
         "ListView1", at(1, 0)},
        {"cup_picker_grid", "chooser", "Form_scelta_camp",
         [](Context& c) {
             if (!then_press("Form_scelta_camp", "Command7", "Frame_comp")(c)) return false;
             qd::ui::Form* w = c.walk.window("Form_scelta_camp");
             return c.walk.click_item(w->findChild<qd::ui::ListView*>("ListView1"), 1);
         },
         "MSFlexGrid1", at(2, 2)},
        {"grand_prix_picker_list", "formula1_picker", "Form_f1e", {}, "ListView1", at(1, 0)},
        {"grand_prix_picker_grid", "formula1_picker", "Form_f1e",
         [](Context& c) { return c.walk.click_item(c.walk.window("Form_f1e")->findChild<qd::ui::ListView*>("ListView1"), 1); },
         "MSFlexGrid1", at(2, 1)},
        {"cup_archive_grid", "cup_archive", "Form_coppa", {}, "MSFlexGrid1", at(3, 2)},
        {"formula1_archive_grid", "formula1_archive", "Form_f1", {}, "MSFlexGrid1", at(3, 2)},
        {"formula1_grand_prix_view_grid", "formula1_grand_prix_view", "Form_f1b", {}, "MSFlexGrid1_0", at(2, 0)},
    };
    return table;
}

// What the user sees once the cell or item is pressed: the windows shown,
// their controls, the cell's colours, the boxes shown on the way.
QString pressed_picture(Walk& walk, qd::ui::FlexGrid* grid, int row, int col)
{
    QStringList out{walk.shown_windows().join(", ")};
    for (qd::ui::Form* f : qd::ui::Forms())
        if (f->isVisible()) out << QStringLiteral("== %1\n%2").arg(f->objectName(), walk.inventory(f));
    if (grid && row >= 0 && row < grid->Rows() && col >= 0 && col < grid->Cols())
        out << QStringLiteral("cell %1,%2 \"%3\" back %4 fore %5")
                   .arg(row)
                   .arg(col)
                   .arg(grid->TextMatrix(row, col), grid->cell_back_color(row, col).name(),
                        grid->cell_fore_color(row, col).name());
    for (const qd::walks::WalkServices::Seen& s : walk.take_seen()) out << s.kind + ": " + s.prompt;
    return out.join('\n');
}

struct SpaceResult {
    QString picture;
    QStringList failures;
};

SpaceResult run_space(const fs::path& seed, const SpaceCase& c, bool by_key, bool english)
{
    SpaceResult result;
    qd::test::TempDir dir;
    const fs::path folder = program_copy(dir, seed, english);
    Walk walk(QStringLiteral("space-%1-%2%3").arg(c.name, by_key ? "key" : "click", english ? "-english" : ""), folder,
              false);
    walk.start();
    Context ctx{walk};
    QPointer<qd::ui::Form> w = reach(ctx, c.state, c.then, c.name) ? walk.window(c.window) : nullptr;
    QWidget* control = w ? walk.control(w, c.control) : nullptr;
    auto* grid = qobject_cast<qd::ui::FlexGrid*>(control);
    auto* list = qobject_cast<qd::ui::ListView*>(control);
    if (!walk.check(grid || list, QStringLiteral("%1 shows %2").arg(c.window, c.control), walk.shown_windows().join(", "))) {
        result.failures = walk.finish();
        return result;
    }
    if (QMdiSubWindow* frame = qd::ui::mdi_frame_of(w); frame && walk.main().mdiArea->activeSubWindow() != frame)
        walk.click_into(w, c.window);
    const auto [row, col] = c.target(walk, w);
    walk.check(row >= 0, QStringLiteral("%1 has the cell or item to press").arg(c.control));
    walk.take_seen();
    walk.allow_messages("", 0);
    if (!by_key) {
        walk.step(QStringLiteral("%1: a click on %2 %3,%4").arg(c.name, c.control).arg(row).arg(col));
        if (grid) walk.click_cell(grid, row, col);
        else walk.click_item(list, row);
    } else {
        walk.step(QStringLiteral("%1: Tab to %2, the arrows to %3,%4, %5")
                      .arg(c.name, c.control)
                      .arg(row)
                      .arg(col)
                      .arg(QKeySequence(c.key).toString()));
        for (int i = 0; i < 300 && QApplication::focusWidget() != control; ++i) press_keys(walk, w, QKeySequence(Qt::Key_Tab));
        walk.check(QApplication::focusWidget() == control, QStringLiteral("Tab reaches %1").arg(c.control),
                   control_name(QApplication::focusWidget()));
        const auto arrows_to = [&](auto now, int target, Qt::Key less, Qt::Key more) {
            for (int i = 0; i < 500 && now() != target; ++i) press_keys(walk, w, QKeySequence(now() < target ? more : less));
            return now() == target;
        };
        if (grid) {
            const bool there = arrows_to([&] { return grid->Row(); }, row, Qt::Key_Up, Qt::Key_Down) &&
                               arrows_to([&] { return grid->Col(); }, col, Qt::Key_Left, Qt::Key_Right);
            walk.check(there, QStringLiteral("the arrows reach the cell %1,%2").arg(row).arg(col),
                       QStringLiteral("at %1,%2").arg(grid->Row()).arg(grid->Col()));
        } else {
            const auto current = [&] {
                QTreeWidgetItem* it = list->currentItem();
                return it ? list->indexOfTopLevelItem(it) + 1 : 0;
            };
            if (current() == 0) press_keys(walk, w, QKeySequence(Qt::Key_Down));
            walk.check(arrows_to(current, row, Qt::Key_Up, Qt::Key_Down), QStringLiteral("the arrows reach item %1").arg(row));
        }
        walk.take_seen();
        press_keys(walk, w, QKeySequence(c.key));
    }
    walk.settle(50);
    result.picture = pressed_picture(walk, grid, row, col);
    result.failures = walk.finish();
    return result;
}

// --- the focus after every close ---------------------------------------------------------
// A window or panel opened by the keys from a control of a window (Tab to
// it, Space), then closed by the keys (its cancel by Escape, or the command
// that closes it): the focus is back on that control, in either language.

struct CloseCase {
    const char* name;
    const char* state;   // the state reached first (the table above)
    const char* window;  // the window of the control that opens
    const char* opener;  // that control (object name)
    const char* opened;  // the window it opens, or the panel of `window` it shows
    // Closes what was opened by the keys; empty: Escape.
    std::function<bool(Walk&, qd::ui::Form* window, QWidget* opened)> close = {};
};

// Tab pressed in `window` until `control` has the focus.
bool tab_to(Walk& walk, QWidget* window, QWidget* control, const QString& what)
{
    for (int i = 0; i < 300 && control && QApplication::focusWidget() != control; ++i)
        press_keys(walk, window, QKeySequence(Qt::Key_Tab));
    return walk.check(control && QApplication::focusWidget() == control, QStringLiteral("Tab reaches %1").arg(what),
                      control_name(QApplication::focusWidget()));
}

// Closes what was opened by pressing its `button` with Tab and Return, after
// typing `text` into its box `typed_into` when one is named.
std::function<bool(Walk&, qd::ui::Form*, QWidget*)> close_by(const char* button, const char* typed_into = nullptr,
                                                             const char* text = nullptr)
{
    return [=](Walk& walk, qd::ui::Form*, QWidget* opened) {
        if (typed_into) walk.type(walk.control(opened, typed_into), u(text), false);
        QWidget* b = walk.control(opened, button);
        if (!tab_to(walk, opened, b, button)) return false;
        press_keys(walk, opened, QKeySequence(Qt::Key_Return));
        return true;
    };
}

const std::vector<CloseCase>& close_cases()
{
    static const std::vector<CloseCase> table = {
        {"link_editor", "integral_development", "frmquadrivo", "Command8", "form_ANDLINK2"},
        {"decomposition_link_editor", "decomposition_unsaved", "form_scomp", "cmdfiltro", "form_ANDLINK"},
        {"formula1_link_editor", "formula1_decomposition", "form_f1L", "cmdfiltro", "Form_f1h"},
        {"formula1_creation", "formula1_archive", "Form_f1", "cmdnuovacomp", "Form_f1a"},
        {"formula1_grand_prix_view", "formula1_archive", "Form_f1", "cmdvis_gp", "Form_f1b"},
        {"formula1_new_grand_prix", "formula1_archive", "Form_f1", "cmdnewgp", "Frame_newgp"},
        {"pyramid", "betting", "frmquadrivo", "cmd_piramide", "Form_piramide"},
        {"decomposition", "betting_unsaved", "frmquadrivo", "Cmdscomposizione", "form_scomp"},
        {"save", "betting_unsaved", "frmquadrivo", "Command9", "frmapri", close_by("Command4", "txtsistema", "chiusa")},
    };
    return table;
}

QStringList run_close(const fs::path& seed, const CloseCase& c, bool english)
{
    qd::test::TempDir dir;
    const fs::path folder = program_copy(dir, seed, english);
    Walk walk(QStringLiteral("close-%1%2").arg(c.name, english ? "-english" : ""), folder, false);
    walk.start();
    Context ctx{walk};
    QPointer<qd::ui::Form> w = reach(ctx, c.state, {}, c.name) ? walk.window(c.window) : nullptr;
    if (!walk.check(w, QStringLiteral("%1 shows").arg(c.window), walk.shown_windows().join(", "))) return walk.finish();
    if (QMdiSubWindow* frame = qd::ui::mdi_frame_of(w); frame && walk.main().mdiArea->activeSubWindow() != frame)
        walk.click_into(w, c.window);
    // Every question is answered yes: to go on, to leave.
    walk.allow_messages("", qd::ui::vbYes);
    QPointer<QWidget> opener = walk.control(w, c.opener);
    walk.step(QStringLiteral("%1: Tab to %2, Space").arg(c.name, c.opener));
    if (!tab_to(walk, w, opener, c.opener)) return walk.finish();
    press_keys(walk, w, QKeySequence(Qt::Key_Space));
    QWidget* opened = walk.window(c.opened);
    if (!opened) opened = walk.control(w, c.opened);
    if (!walk.check(opened && opened->isVisible(), QStringLiteral("%1 opens").arg(c.opened), walk.shown_windows().join(", ")))
        return walk.finish();
    walk.step(QStringLiteral("%1: %2 closed by the keys").arg(c.name, c.opened));
    if (c.close) {
        if (!c.close(walk, w, opened)) return walk.finish();
    } else {
        press_keys(walk, opened, QKeySequence(Qt::Key_Escape));
    }
    walk.settle(50);
    walk.check(!walk.window(c.opened) && !(walk.control(w, c.opened) && walk.control(w, c.opened)->isVisible()),
               QStringLiteral("%1 is closed").arg(c.opened), walk.shown_windows().join(", "));
    walk.check(opener && QApplication::focusWidget() == opener && opener->isVisible(),
               QStringLiteral("the focus is back on %1").arg(c.opener), control_name(QApplication::focusWidget()));
    walk.take_seen();
    return walk.finish();
}

// --- a link built by the keys -------------------------------------------------------------
// In each link editor, a link of one And panel (the events of the first two
// rows, one hit admitted) built, confirmed and applied by the keys alone --
// Tab, the arrows, Space and Return -- leaves the program as the same link
// made by clicks does.

struct LinkCase {
    const char* name;
    const char* state;   // the state with the editor open (the table above)
    const char* editor;  // the editor's window
};

const std::vector<LinkCase>& link_cases()
{
    static const std::vector<LinkCase> table = {
        {"football_betting", "link_editor", "form_ANDLINK2"},
        {"football_decomposition", "decomposition_link_editor", "form_ANDLINK"},
        {"formula1_decomposition", "formula1_link_editor", "Form_f1h"},
    };
    return table;
}

struct LinkResult {
    QString picture;
    QStringList failures;
};

LinkResult run_link(const fs::path& seed, const LinkCase& c, bool by_keys, bool english)
{
    LinkResult result;
    qd::test::TempDir dir;
    const fs::path folder = program_copy(dir, seed, english);
    Walk walk(QStringLiteral("link-%1-%2%3").arg(c.name, by_keys ? "keys" : "clicks", english ? "-english" : ""), folder,
              false);
    walk.start();
    Context ctx{walk};
    QPointer<qd::ui::Form> editor = reach(ctx, c.state, {}, c.name) ? walk.window(c.editor) : nullptr;
    if (!walk.check(editor, QStringLiteral("%1 shows").arg(c.editor), walk.shown_windows().join(", "))) {
        result.failures = walk.finish();
        return result;
    }
    walk.allow_messages("", qd::ui::vbYes);
    const auto key = [&](Qt::Key k) { press_keys(walk, editor, QKeySequence(k)); };
    walk.step(QStringLiteral("%1: the first two rows' events").arg(c.name));
    for (int r = 0; r < 2; ++r) {
        QWidget* row = walk.control(editor, QStringLiteral("cmbtipo_%1").arg(r));
        auto* tick = qobject_cast<QCheckBox*>(walk.control(editor, QStringLiteral("ChTipo_%1").arg(r)));
        auto* list = qobject_cast<QComboBox*>(row);
        if (!walk.check(list || tick, QStringLiteral("row %1 offers its events").arg(r + 1))) break;
        if (!by_keys) {
            if (list) walk.choose(list, list->itemText(1));
            else walk.click_on(tick, tick->objectName());
        } else if (tab_to(walk, editor, list ? static_cast<QWidget*>(list) : tick, QStringLiteral("row %1").arg(r + 1))) {
            key(list ? Qt::Key_Down : Qt::Key_Space);
        }
    }
    walk.step(QStringLiteral("%1: one hit admitted").arg(c.name));
    QWidget* hits = walk.control(editor, "Picture9");
    QWidget* one = walk.control(editor, "lblammessi_1");
    if (!by_keys) {
        walk.click_on(one, "lblammessi_1");
    } else if (tab_to(walk, editor, hits, "the admitted hits")) {
        key(Qt::Key_Right);
        key(Qt::Key_Space);
    }
    walk.check(one && one->property("qd_back_colour").value<QColor>() == QColor(0xFF, 0xFF, 0x00),
               "the cell of one hit is admitted (yellow)");
    walk.step(QStringLiteral("%1: Conferma, then the filter applied").arg(c.name));
    for (const char* button : {"cmdandlik_2", "Command1"}) {
        auto* b = qobject_cast<QAbstractButton*>(walk.control(editor, button));
        if (!walk.check(b && b->isEnabled(), QStringLiteral("%1 can be pressed").arg(button))) break;
        if (!by_keys) {
            walk.click_button(b, button);
        } else if (tab_to(walk, editor, b, button)) {
            key(Qt::Key_Return);
        }
    }
    walk.settle(50);
    walk.check(!walk.loaded(c.editor), "the editor is gone once the filter is applied", walk.shown_windows().join(", "));
    QStringList out{walk.shown_windows().join(", ")};
    for (qd::ui::Form* f : qd::ui::Forms())
        if (f->isVisible()) out << QStringLiteral("== %1").arg(f->objectName()) << walk.inventory(f).split('\n');
    // The decomposition's arrows blink on their timer: shown or not, as the
    // moment falls.
    out.removeIf([](const QString& line) { return line.contains(QLatin1String(" Image3_")); });
    for (const qd::walks::WalkServices::Seen& seen : walk.take_seen()) out << seen.kind + ": " + seen.prompt;
    result.picture = out.join('\n');
    result.failures = walk.finish();
    return result;
}

// --- every list asked for again while its window is loaded -----------------------------
// A window that fills a list, a grid or a combo box, reached as the states
// above reach it and filled by the request a user makes (a button, a menu
// command, a list item), then asked for again while it is still loaded: by
// its menu command again, its own button again, a button of another window,
// after a language switch, pressed twice at once. Every list fills from
// empty: each row, item and entry shows once, and the windows show what the
// first request showed (after a language switch, what the request shows on a
// program started in the new language; after a request for other contents,
// what that request shows on a program started afresh). A viewer's panel is
// read by its labels, their texts and colours.

struct AgainCase {
    const char* name = nullptr;
    const char* state = nullptr;           // the state reached first (the table above)
    QStringList windows = {};              // the windows whose lists are read
    std::function<bool(Context&)> ask = {};    // the first request (none: the state's own)
    std::function<bool(Context&)> again = {};  // the request made again while the windows are loaded
    // Lists whose entries are each shown once: "window/control:column"
    // (columns joined by '+' make one key; a combo box or a plain list
    // has column 0).
    QStringList once = {};
    bool english = false;
    // The request again after a switch to English: the windows then show
    // what the same request shows on a program started in English.
    bool switched = false;
    // A request again that asks for other contents: the windows then show
    // what these steps, made after the state on a program started afresh,
    // show.
    std::function<bool(Context&)> reference = {};
    // Panels whose labels are read too ("window/panel"): what a viewer shows.
    QStringList panels = {};
    // The request again takes away what the windows read: they go (never
    // to show other rows under their own title).
    bool gone = false;
};

// What a window's lists show: its caption, then every grid (rows, cells),
// list view (items, sub-items), combo box (entries, the current one) and
// plain list (entries), one line each, in the order of their names.
QStringList lists_of(const qd::ui::Form* f)
{
    QStringList out{QStringLiteral("window %1 \"%2\"").arg(f->objectName(), f->windowTitle())};
    QList<QWidget*> controls = f->findChildren<QWidget*>();
    std::ranges::stable_sort(controls, {}, [](const QWidget* w) { return w->objectName(); });
    for (const QWidget* w : controls) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        const QString name = w->objectName();
        if (const auto* g = qobject_cast<const qd::ui::FlexGrid*>(w)) {
            out << QStringLiteral("grid %1: %2 rows").arg(name).arg(g->Rows());
            for (int r = 0; r < g->Rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
                out << QStringLiteral("grid %1 row %2: %3").arg(name).arg(r).arg(cells.join(" | "));
            }
        } else if (const auto* lv = qobject_cast<const QTreeWidget*>(w)) {
            out << QStringLiteral("list %1: %2 items").arg(name).arg(lv->topLevelItemCount());
            for (int i = 0; i < lv->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < lv->columnCount(); ++c) cells << lv->topLevelItem(i)->text(c);
                out << QStringLiteral("list %1 item %2: %3").arg(name).arg(i + 1).arg(cells.join(" | "));
            }
        } else if (const auto* cb = qobject_cast<const QComboBox*>(w)) {
            QStringList entries;
            for (int i = 0; i < cb->count(); ++i) entries << cb->itemText(i);
            out << QStringLiteral("combo %1: [%2], shows \"%3\"").arg(name, entries.join(" / "), cb->currentText());
        } else if (const auto* lw = qobject_cast<const QListWidget*>(w)) {
            QStringList entries;
            for (int i = 0; i < lw->count(); ++i) entries << lw->item(i)->text();
            out << QStringLiteral("plain list %1: [%2]").arg(name, entries.join(" / "));
        }
    }
    return out;
}

// The lists of the case's windows, each window loaded once.
QStringList lists_shown(Walk& walk, const AgainCase& c)
{
    QStringList out;
    for (const QString& name : c.windows) {
        std::vector<const qd::ui::Form*> loaded;
        for (const qd::ui::Form* f : qd::ui::Forms())
            if (f->objectName() == name) loaded.push_back(f);
        walk.check(loaded.size() == 1, QStringLiteral("one window %1 is loaded").arg(name),
                   QStringLiteral("%1 loaded").arg(loaded.size()));
        if (loaded.empty()) out << QStringLiteral("window %1 not loaded").arg(name);
        for (const qd::ui::Form* f : loaded) out << lists_of(f);
    }
    for (const QString& spec : c.panels) {
        const qd::ui::Form* f = qd::ui::find_form(spec.section('/', 0, 0));
        const QWidget* panel = f ? f->findChild<QWidget*>(spec.section('/', 1)) : nullptr;
        if (!walk.check(panel, QStringLiteral("the panel %1 is there").arg(spec))) continue;
        QList<QLabel*> labels = panel->findChildren<QLabel*>();
        std::ranges::stable_sort(labels, {}, [](const QLabel* l) { return l->objectName(); });
        for (const QLabel* l : labels)
            if (!l->objectName().isEmpty())
                out << QStringLiteral("label %1: \"%2\" on %3")
                           .arg(l->objectName(), l->text(), l->palette().color(l->backgroundRole()).name());
    }
    return out;
}

// The entries of a list of `once`, by their keys.
QStringList entries_of(const QString& spec)
{
    const QString window = spec.section('/', 0, 0);
    const QString control = spec.section('/', 1).section(':', 0, 0);
    const QStringList columns = spec.section(':', 1).split('+');
    QStringList keys;
    for (const qd::ui::Form* f : qd::ui::Forms()) {
        if (f->objectName() != window) continue;
        const QWidget* w = f->findChild<QWidget*>(control);
        const auto key = [&](const std::function<QString(int)>& cell) {
            QStringList parts;
            for (const QString& c : columns) parts << cell(c.toInt());
            return parts.join(" | ");
        };
        if (const auto* g = qobject_cast<const qd::ui::FlexGrid*>(w)) {
            for (int r = g->FixedRows(); r < g->Rows(); ++r) keys << key([&](int c) { return g->TextMatrix(r, c); });
        } else if (const auto* lv = qobject_cast<const QTreeWidget*>(w)) {
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                keys << key([&](int c) { return lv->topLevelItem(i)->text(c); });
        } else if (const auto* cb = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < cb->count(); ++i) keys << cb->itemText(i);
        } else if (const auto* lw = qobject_cast<const QListWidget*>(w)) {
            for (int i = 0; i < lw->count(); ++i) keys << lw->item(i)->text();
        } else {
            keys << QStringLiteral("(no list %1)").arg(control);
        }
    }
    keys.removeIf([](const QString& k) { return k.trimmed().isEmpty(); });
    return keys;
}

// The entries shown more than once.
QStringList repeated_entries(const QStringList& keys)
{
    QStringList repeated;
    for (const QString& k : keys)
        if (keys.count(k) > 1 && !repeated.contains(k)) repeated << k;
    return repeated;
}

// The first lines where two readings of the lists differ.
QString first_differences(const QStringList& expected, const QStringList& got)
{
    QStringList out;
    const qsizetype n = std::max(expected.size(), got.size());
    for (qsizetype i = 0; i < n && out.size() < 8; ++i) {
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("(nothing)");
        const QString g = i < got.size() ? got[i] : QStringLiteral("(nothing)");
        if (e != g) out << QStringLiteral("    expected: %1\n    shown:    %2").arg(e, g);
    }
    return QStringLiteral("%1 lines expected, %2 shown\n%3").arg(expected.size()).arg(got.size()).arg(out.join("\n"));
}

struct AgainResult {
    bool reached = false;
    QStringList first;  // the lists after the first request
    QStringList again;  // after the request made again
    QStringList failures;
};

// One program in a copy of the seed folder: the state, the first request,
// and (with `repeat`) the request again; every box answered as the user
// would go on (its default answer).
AgainResult run_again(const fs::path& seed, const AgainCase& c, bool english, bool repeat)
{
    AgainResult result;
    qd::test::TempDir dir;
    const fs::path folder = program_copy(dir, seed, english);
    Walk walk(QStringLiteral("again-%1%2").arg(c.name, repeat ? "" : "-reference"), folder, false);
    walk.start();
    Context ctx{walk};
    walk.allow_messages("", qd::ui::vbYes);
    const State* state = state_named(c.state);
    walk.step(QStringLiteral("reach \"%1\" and ask").arg(c.name));
    const auto& ask = repeat || !c.reference ? c.ask : c.reference;
    result.reached = state && state->reach(ctx) && (!ask || ask(ctx));
    walk.settle();
    result.reached = walk.require(result.reached, QStringLiteral("\"%1\" is reached").arg(c.name));
    if (result.reached) {
        result.first = lists_shown(walk, c);
        for (const QString& spec : c.once)
            walk.check(!entries_of(spec).isEmpty(), QStringLiteral("%1 shows entries").arg(spec));
        if (repeat) {
            walk.step(QStringLiteral("%1: asked for again").arg(c.name));
            if (c.switched) menu_it(walk, "File > Lingua > Inglese");
            walk.require(c.again(ctx), QStringLiteral("\"%1\" is asked for again").arg(c.name));
            walk.settle();
            if (c.gone) {
                for (const QString& name : c.windows)
                    if (const qd::ui::Form* f = qd::ui::find_form(name))
                        walk.check(false, QStringLiteral("%1 is gone").arg(name), lists_of(f).join("\n"));
                result.again = result.first;
            } else {
                result.again = lists_shown(walk, c);
            }
            for (const QString& spec : c.gone ? QStringList() : c.once) {
                const QStringList repeated = repeated_entries(entries_of(spec));
                walk.check(repeated.isEmpty(), QStringLiteral("every entry of %1 shows once").arg(spec),
                           repeated.join(", "));
            }
        }
    }
    walk.forget_allowed_messages();
    result.failures = walk.finish();
    return result;
}

bool formula1_archive_again(Context& c)
{
    menu_it(c.walk, "Archivi > Gestione Archivi Formula 1 e Motomondiale");
    return c.walk.check(c.walk.window("Form_f1"), "the Formula 1 archive window shows again", c.walk.shown_windows().join(", "));
}

bool press_in(Context& c, const char* window, const char* button)
{
    qd::ui::Form* w = c.walk.window(window);
    return c.walk.check(w, QStringLiteral("%1 shows").arg(window), c.walk.shown_windows().join(", ")) &&
           press(c.walk, w, button);
}

// A button pressed as a hand double-clicks it: the second press queued while
// the first one's command runs.
bool press_twice_at_once(Context& c, const char* window, const char* button)
{
    qd::ui::Form* w = c.walk.window(window);
    QAbstractButton* b = w ? c.walk.button(w, button) : nullptr;
    if (!c.walk.check(b, QStringLiteral("%1 has a button %2").arg(window, button))) return false;
    qd::walks::arm_second_press(b);
    return c.walk.click_button(b, button);
}

// The entry `index` of a window's combo box chosen as the user does.
bool choose_in(Context& c, const char* window, const char* combo, int index)
{
    qd::ui::Form* w = c.walk.window(window);
    auto* box = w ? qobject_cast<QComboBox*>(c.walk.control(w, combo)) : nullptr;
    return c.walk.check(box && index < box->count(), QStringLiteral("%1 shows its list %2").arg(window, combo)) &&
           c.walk.choose(box, box->itemText(index));
}

bool item_in(Context& c, const char* window, int item)
{
    qd::ui::Form* w = c.walk.window(window);
    return c.walk.check(w, QStringLiteral("%1 shows").arg(window)) &&
           c.walk.click_item(w->findChild<qd::ui::ListView*>("ListView1"), item);
}

// The item of a window's list whose text begins so, clicked.
bool item_named(Context& c, const char* window, const QString& begins)
{
    qd::ui::Form* w = c.walk.window(window);
    auto* list = w ? w->findChild<qd::ui::ListView*>("ListView1") : nullptr;
    int found = 0;
    for (int i = 1; list && i <= list->count() && !found; ++i)
        if (list->ListItems(i)->Text().startsWith(begins)) found = i;
    return c.walk.check(found > 0, QStringLiteral("%1 lists \"%2\"").arg(window, begins)) &&
           c.walk.click_item(list, found);
}

// A MotoGP championship made in the creation window (its first choice),
// then chosen in the archive window that opens again.
bool motorbike_championship(Context& c)
{
    return press_in(c, "Form_f1", "Crea Nuovo Campionato") && press_in(c, "Form_f1a", "Conferma") &&
           item_named(c, "Form_f1", "Motomondiale");
}

// "Nuova Ricerca" of the betting window, then CALCOLO of the fresh chooser
// (double-clicked as a hand does, or pressed once).
bool search_again(Context& c, bool double_clicked)
{
    if (!press_in(c, "frmquadrivo", "Command3") || !press_in(c, "Form_scelta_camp", "Option1_0")) return false;
    const bool pressed = double_clicked ? press_twice_at_once(c, "Form_scelta_camp", "cmdconferma_camp")
                                        : press_in(c, "Form_scelta_camp", "cmdconferma_camp");
    return pressed && c.walk.check(c.walk.window("frmquadrivo"), "the betting window opens again");
}

// The odds of two bookmakers typed for the decomposition's first match, then
// "Conferma".
bool bookmakers_odds(Context& c)
{
    qd::ui::Form* scomp = c.walk.window("form_scomp");
    if (!c.walk.check(scomp, "the decomposition shows")) return false;
    c.walk.click_on(c.walk.control(scomp, "lbldesc_1"), "the first match", true);
    QWidget* panel = c.walk.control(scomp, "Framequote");
    if (!c.walk.check(panel && panel->isVisible(), "the odds panel opens")) return false;
    const char* typed[][2] = {{"txtbkm_0", "Snai"}, {"txtquota_0", "1,90"}, {"txtbkm_1", "Eurobet"}, {"txtquota_1", "2,05"}};
    for (const auto& [box, text] : typed) c.walk.type(c.walk.control(panel, box), text);
    return c.walk.click(panel, "Command6") && c.walk.check(!panel->isVisible(), "Conferma closes the odds panel");
}

const std::vector<AgainCase>& again_cases()
{
    const auto standings = [](Context& c) { return press_in(c, "Form_f1", "cmdpiloti"); };
    const auto summary = [](Context& c) { return press_in(c, "Form_f1", "cmdriepilogo"); };
    const auto grand_prix = [](Context& c) { return press_in(c, "Form_f1", "cmdvis_gp"); };
    const QStringList standings_once = {"Form_f1c/MSFlexGrid1:1", "Form_f1c/MSFlexGrid2:1"};
    static const std::vector<AgainCase> table = {
        // The standings and the summary of a championship, the archive
        // window shown again from the menu while they are open.
        {"formula1_standings_from_the_menu", "formula1_archive", {"Form_f1c"}, standings,
         [=](Context& c) { return formula1_archive_again(c) && standings(c); }, standings_once},
        {"formula1_standings_double_clicked_from_the_menu", "formula1_archive", {"Form_f1c"}, standings,
         [=](Context& c) { return formula1_archive_again(c) && press_twice_at_once(c, "Form_f1", "cmdpiloti"); },
         standings_once},
        {.name = "formula1_standings_from_the_menu_english", .state = "formula1_archive", .windows = {"Form_f1c"},
         .ask = standings, .again = [=](Context& c) { return formula1_archive_again(c) && standings(c); },
         .once = standings_once, .english = true},
        {.name = "formula1_standings_after_a_language_switch", .state = "formula1_archive", .windows = {"Form_f1c"},
         .ask = standings, .again = [=](Context& c) { return formula1_archive_again(c) && standings(c); },
         .once = standings_once, .switched = true},
        // Another championship (a motorbike one) asked for while those of
        // the first are open.
        {.name = "formula1_standings_of_another_championship", .state = "formula1_archive", .windows = {"Form_f1c"},
         .ask = standings,
         .again = [=](Context& c) { return formula1_archive_again(c) && motorbike_championship(c) && standings(c); },
         .reference = [=](Context& c) { return motorbike_championship(c) && standings(c); }},
        {.name = "formula1_summary_of_another_championship", .state = "formula1_archive", .windows = {"Form_f1d"},
         .ask = summary,
         .again = [=](Context& c) { return formula1_archive_again(c) && motorbike_championship(c) && summary(c); },
         .reference = [=](Context& c) { return motorbike_championship(c) && summary(c); }},
        // The summary and the grand prix view read the championship the
        // archive window has open: another one chosen there, they go.
        {.name = "formula1_summary_with_another_championship_chosen", .state = "formula1_archive",
         .windows = {"Form_f1d"},
         .ask = [=](Context& c) { return motorbike_championship(c) && item_named(c, "Form_f1", "Formula 1") && summary(c); },
         .again = [=](Context& c) { return formula1_archive_again(c) && item_named(c, "Form_f1", "Motomondiale"); },
         .once = {"Form_f1d/MSFlexGrid1:0"}, .gone = true},
        {.name = "formula1_grand_prix_view_with_another_championship_chosen", .state = "formula1_archive",
         .windows = {"Form_f1b"},
         .ask = [=](Context& c) { return motorbike_championship(c) && item_named(c, "Form_f1", "Formula 1") && grand_prix(c); },
         .again = [=](Context& c) { return formula1_archive_again(c) && item_named(c, "Form_f1", "Motomondiale"); },
         .once = {"Form_f1b/Combo1:0", "Form_f1b/MSFlexGrid1_0:1"}, .gone = true},
        {"formula1_summary_from_the_menu", "formula1_archive", {"Form_f1d"}, summary,
         [=](Context& c) {
             return choose_in(c, "Form_f1d", "cmbvisualizza", 2) && formula1_archive_again(c) && summary(c);
         },
         {"Form_f1d/MSFlexGrid1:0", "Form_f1d/cmbvisualizza:0"}},
        {"formula1_summary_view_chosen_again", "formula1_archive", {"Form_f1d"}, summary,
         [](Context& c) {
             return choose_in(c, "Form_f1d", "cmbvisualizza", 2) && choose_in(c, "Form_f1d", "cmbvisualizza", 0);
         },
         {"Form_f1d/MSFlexGrid1:0", "Form_f1d/cmbvisualizza:0"}},
        {"formula1_grand_prix_view_from_the_menu", "formula1_archive", {"Form_f1b"}, grand_prix,
         [=](Context& c) { return formula1_archive_again(c) && grand_prix(c); },
         {"Form_f1b/Combo1:0", "Form_f1b/MSFlexGrid1_0:1", "Form_f1b/MSFlexGrid1_1:1"}},
        {"formula1_grand_prix_chosen_again", "formula1_archive", {"Form_f1b"}, grand_prix,
         [](Context& c) {
             return choose_in(c, "Form_f1b", "Combo1", 1) && choose_in(c, "Form_f1b", "Combo1", 0);
         },
         {"Form_f1b/Combo1:0", "Form_f1b/MSFlexGrid1_0:1", "Form_f1b/MSFlexGrid1_1:1"}},
        // The archive windows' own lists: the window from the menu again,
        // its championship or competition chosen again.
        {"formula1_archive_from_the_menu", "formula1_archive", {"Form_f1"}, {},
         [=](Context& c) { return standings(c) && formula1_archive_again(c); },
         {"Form_f1/ListView1:2", "Form_f1/MSFlexGrid1:0+3"}},
        {"formula1_championship_chosen_again", "formula1_archive", {"Form_f1"}, {},
         [](Context& c) { return item_in(c, "Form_f1", 1); }, {"Form_f1/ListView1:2", "Form_f1/MSFlexGrid1:0+3"}},
        {"formula1_picker_championship_chosen_again", "formula1_picker", {"Form_f1e"},
         [](Context& c) { return item_in(c, "Form_f1e", 1); }, [](Context& c) { return item_in(c, "Form_f1e", 1); },
         {"Form_f1e/ListView1:2", "Form_f1e/MSFlexGrid1:0"}},
        {"cup_competition_chosen_again", "cup_archive", {"Form_coppa"}, {},
         [](Context& c) { return item_in(c, "Form_coppa", 1); }, {"Form_coppa/ListView1:2", "Form_coppa/MSFlexGrid1:1+2+3"}},
        // The analysis chooser's cup panel, left and opened again, its
        // competition chosen again.
        {"chooser_cup_panel_opened_again", "chooser", {"Form_scelta_camp"},
         [](Context& c) { return press_in(c, "Form_scelta_camp", "Command7") && item_in(c, "Form_scelta_camp", 1); },
         [](Context& c) {
             return press_in(c, "Form_scelta_camp", "cmdannulla") && press_in(c, "Form_scelta_camp", "Command7") &&
                    item_in(c, "Form_scelta_camp", 1);
         },
         {"Form_scelta_camp/ListView1:2", "Form_scelta_camp/MSFlexGrid1:1+2+3"}},
        // The betting window's search again ("Nuova Ricerca", then CALCOLO,
        // pressed once or double-clicked).
        {"betting_searched_again", "betting", {"frmquadrivo"}, {}, [](Context& c) { return search_again(c, false); },
         {"frmquadrivo/MSFlexGrid1:0+1"}},
        {"betting_searched_again_double_clicked", "betting", {"frmquadrivo"}, {},
         [](Context& c) { return search_again(c, true); }, {"frmquadrivo/MSFlexGrid1:0+1"}},
        // The Formula 1 betting window's search again ("Nuova Ricerca", the
        // championship, Conferma).
        {"formula1_betting_searched_again", "formula1_picker", {"Form_f1g"},
         [](Context& c) { return item_in(c, "Form_f1e", 1) && press_in(c, "Form_f1e", "Conferma"); },
         [](Context& c) {
             return press_in(c, "Form_f1g", "Command3") && item_in(c, "Form_f1e", 1) && press_in(c, "Form_f1e", "Conferma") &&
                    c.walk.check(c.walk.window("Form_f1g"), "the Formula 1 betting window opens again");
         },
         {"Form_f1g/MSFlexGridF1:3"}},
        // The decomposition's lists: its groups ticked again, a match's
        // bookmakers' odds confirmed again (the list of bookmakers' names).
        {"decomposition_group_ticked_again", "decomposition_unsaved", {"form_scomp"}, {},
         [](Context& c) { return press_in(c, "form_scomp", "Check1_0") && press_in(c, "form_scomp", "Check1_0"); },
         {"form_scomp/cmbstabilizza:0", "form_scomp/Combo1:0"}},
        {"decomposition_odds_confirmed_again", "decomposition_unsaved", {"form_scomp"}, bookmakers_odds,
         bookmakers_odds, {"form_scomp/List1:0", "form_scomp/cmbstabilizza:0"}},
        // The league's standings asked for again in the league window.
        {"league_standings_asked_again", "no_window", {"frmcampionati"},
         [](Context& c) {
             menu_it(c.walk, "Archivi > Gestione Campionato e Classifica");
             return item_in(c, "frmcampionati", 1) && press_in(c, "frmcampionati", "Command1");
         },
         [](Context& c) { return press_in(c, "frmcampionati", "Command1") && press_in(c, "frmcampionati", "Command1"); },
         {"frmcampionati/MSFlexGrid1:0"}},
        // The bet viewers: left and opened again, moved on and back.
        {.name = "viewer_opened_again", .state = "viewer",
         .again = [](Context& c) { return press_in(c, "frmquadrivo", "Command15") && press_in(c, "frmquadrivo", "cmdvideo"); },
         .panels = {"frmquadrivo/pic_video"}},
        {.name = "formula1_viewer_opened_again", .state = "formula1_betting",
         .ask = [](Context& c) { return press_in(c, "Form_f1g", "cmdvideo"); },
         .again = [](Context& c) { return press_in(c, "Form_f1g", "Command15") && press_in(c, "Form_f1g", "cmdvideo"); },
         .panels = {"Form_f1g/pic_video"}},
        {.name = "decomposition_viewer_opened_again", .state = "decomposition_unsaved",
         .ask = [](Context& c) { return press_in(c, "form_scomp", "cmdsviluppo_0"); },
         .again = [](Context& c) { return press_in(c, "form_scomp", "cmdescivis") && press_in(c, "form_scomp", "cmdsviluppo_0"); },
         .panels = {"form_scomp/pctvisualizzazione"}},
        {.name = "formula1_decomposition_viewer_opened_again", .state = "formula1_decomposition",
         .ask = [](Context& c) { return press_in(c, "form_f1L", "cmdsviluppo_0"); },
         .again = [](Context& c) { return press_in(c, "form_f1L", "cmdescivis") && press_in(c, "form_f1L", "cmdsviluppo_0"); },
         .panels = {"form_f1L/pctvisualizzazione"}},
        {.name = "viewer_moved_on_and_back", .state = "integral_development",
         .ask = [](Context& c) { return press_in(c, "frmquadrivo", "cmdvideo"); },
         .again = [](Context& c) {
             return press_in(c, "frmquadrivo", "Cmdavantivideo") && press_in(c, "frmquadrivo", "cmdindietrovideo");
         },
         .panels = {"frmquadrivo/pic_video"}},
        // A team of the statistics grid pressed again: its standings and
        // results, its cup results at home and away.
        {"league_team_pressed_again", "league_team_results", {"frmcampionati", "frmCasaFuoricasa"}, {},
         [](Context& c) { return press_team(c.walk, "Fc Nantes"); },
         {"frmcampionati/MSFlexGrid1:0", "frmCasaFuoricasa/MSFlexGrid1:0+1", "frmCasaFuoricasa/MSFlexGrid2:0+1"}},
        {"cup_team_pressed_again", "cup_team_results", {"home_results_window", "away_results_window"}, {},
         [](Context& c) { return press_team(c.walk, "Tottenham Hots."); },
         {"home_results_window/MSFlexGrid1:1+2+3", "away_results_window/MSFlexGrid1:1+2+3"}},
        // The systems manager opened to save, "Salva Scommessa" of the
        // betting window pressed again.
        {"save_manager_asked_again", "reopened_system", {"frmapri"},
         [](Context& c) { return press_in(c, "frmquadrivo", "Salva Scommessa"); },
         [](Context& c) { return press_in(c, "frmquadrivo", "Salva Scommessa"); }, {"frmapri/ListView1:0", "frmapri/List1:0"}},
    };
    return table;
}

}  // namespace

class States : public QObject {
    Q_OBJECT
public:
    // Room for every state in one run: the watchdog counts a function's rows
    // together.
    static void initMain()
    {
        if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
    }

private slots:
    void initTestCase();
    void every_command_data();
    void every_command();
    void every_way_out_data();
    void every_way_out();
    void asked_again_data();
    void asked_again();
    void keys_data();
    void keys();
    void space_data();
    void space();
    void closes_data();
    void closes();
    void links_data();
    void links();
    void cleanupTestCase();

private:
    std::unique_ptr<qd::test::TempDir> seed_dir_;
    fs::path seed_;
    int pairs_ = 0;
    QStringList awaited_failures_;
};

namespace {
QtMessageHandler g_test_handler = nullptr;
// The offscreen platform's notes on every window raised are left out.
void quiet_handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (g_test_handler) g_test_handler(type, context, message);
}
}  // namespace

void States::initTestCase()
{
    g_test_handler = qInstallMessageHandler(quiet_handler);
    // One program folder with the demo archives, copied for every pair.
    seed_dir_ = std::make_unique<qd::test::TempDir>();
    seed_ = seed_dir_->path() / "seed";
    Walk seed("states-seed", seed_);
    if (!seed.has_archives()) QSKIP("shared match data missing");
}

void States::every_command_data()
{
    QTest::addColumn<int>("state");
    for (std::size_t i = 0; i < states().size(); ++i) QTest::newRow(states()[i].name) << static_cast<int>(i);
}

void States::every_command()
{
    QFETCH(int, state);
    const State& s = states()[static_cast<std::size_t>(state)];
    const auto started = std::chrono::steady_clock::now();
    // The commands offered, read on the state reached by the first pair.
    const PairResult first = run_pair(seed_, s, 0, {});
    if (!first.reached || first.offered.isEmpty())
        QFAIL(qPrintable(QStringLiteral("the state \"%1\" is not reached:\n%2").arg(s.name, first.failures.join("\n"))));
    // QD_STATES_LIST=1: the commands offered, listed, none run.
    if (qEnvironmentVariableIntValue("QD_STATES_LIST")) {
        for (const Command& c : first.offered)
            if (c.id.startsWith("press:")) qInfo("offered %s | %s", qPrintable(c.id.section(':', 1)), qPrintable(c.caption));
        return;
    }
    QStringList failures;
    // Double clicks walked already on the program of their button's presses.
    QStringList walked;
    // What each button's presses left: after one, after both (what its
    // double click is to leave).
    QHash<QString, std::pair<QString, QString>> presses;
    int programs = 0, pairs = 0, queued = 0, queued_inside = 0;
    for (int index = 0; index < first.offered.size(); ++index) {
        const Command& cmd = first.offered[index];
        // QD_STATES_COMMAND=<id>: the commands whose ids end so alone
        // ("form_scomp/cmdesci": its presses and its double clicks).
        if (const QString only = qEnvironmentVariable("QD_STATES_COMMAND"); !only.isEmpty() && !cmd.id.endsWith(only))
            continue;
        ++pairs;
        const QString button = cmd.id.section(':', 1);
        if (walked.contains(cmd.id)) continue;
        const PairResult r = index == 0 ? first
                                        : run_pair(seed_, s, index, cmd.id, presses[button].second, presses[button].first);
        ++programs;
        if (cmd.id.startsWith("press:")) presses[button] = {r.one_press_leaves, r.double_click_leaves};
        QStringList also;
        if (r.double_clicks >= 1) also << "dclick:" + button;
        if (r.double_clicks >= 2) also << "qclick:" + button;
        if (cmd.id.startsWith("qclick:") || r.double_clicks >= 2) {
            ++queued;
            if (r.queued_inside) ++queued_inside;
        }
        walked << also;
        // A failure of the state itself is excused as the state's.
        QStringList left = unexcused(s.name, cmd.id, r.failures, awaited_failures_);
        for (const QString& a : also) left = unexcused(s.name, a, left, awaited_failures_);
        left = unexcused(s.name, "reach", left, awaited_failures_);
        if (!left.isEmpty())
            failures << QStringLiteral("=== %1 / %2 [%3]%4")
                            .arg(s.name, cmd.caption, cmd.id, also.isEmpty() ? QString() : ", then double-clicked")
                         << left;
    }
    pairs_ += pairs;
    const auto secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    qInfo("state \"%s\": %d state x command pairs on %d programs in %.1f s; %d queued double clicks, %d of them "
          "with the second press come while the first command ran",
          s.name, pairs, programs, secs, queued, queued_inside);
    if (!failures.isEmpty()) QFAIL(qPrintable(failures.join("\n")));
}

void States::every_way_out_data()
{
    QTest::addColumn<int>("exit_case");
    for (std::size_t i = 0; i < exit_cases().size(); ++i) QTest::newRow(exit_cases()[i].name) << static_cast<int>(i);
}

// Every way out of a window leaves the program as its exit button does.
void States::every_way_out()
{
    QFETCH(int, exit_case);
    const ExitCase& c = exit_cases()[static_cast<std::size_t>(exit_case)];
    const ExitResult exit = run_exit(seed_, c, "exit");
    if (!exit.reached) QFAIL(qPrintable(QStringLiteral("\"%1\" is not reached:\n%2").arg(c.name, exit.failures.join("\n"))));
    QStringList failures;
    if (!exit.failures.isEmpty()) failures << QStringLiteral("=== %1 / its exit").arg(c.name) << exit.failures;
    const auto compare = [&failures](const QString& what, const QString& route, const QString& expected, const QString& got) {
        if (expected != got)
            failures << QStringLiteral("%1 by %2 differs from its exit:\n    exit: %3\n    %2: %4").arg(what, route, expected, got);
    };
    if (!exit.asked_stay.isEmpty())
        compare("staying at the exit's question", "the exit", exit.before, exit.after_stay);
    if (c.panel && (exit.again.isEmpty() || exit.again == kNotAgain))
        failures << QStringLiteral("%1: the panel does not open again after its exit").arg(c.name);
    QStringList routes{"close box", "Ctrl+F4", "window system"};
    if (c.panel) routes << "Ctrl+W" << "system menu Close";
    for (const QString& route : routes) {
        const ExitResult r = run_exit(seed_, c, route);
        if (!r.offered) continue;
        if (!r.failures.isEmpty()) failures << QStringLiteral("=== %1 / %2").arg(c.name, route) << r.failures;
        if (!r.reached) continue;
        compare("the state reached", route, exit.before, r.before);
        compare("the questions asked", route, exit.asked_stay.join(" / "), r.asked_stay.join(" / "));
        if (!r.asked_stay.isEmpty()) compare("staying at the question", route, r.before, r.after_stay);
        compare("the questions asked once the user leaves", route, exit.asked_leave.join(" / "), r.asked_leave.join(" / "));
        compare("what leaving leaves", route, exit.after, r.after);
        if (c.panel) compare("opening the panel again", route, exit.again, r.again);
    }
    qInfo("%s: the exit leaves %s", c.name, qPrintable(exit.after));
    if (!failures.isEmpty()) QFAIL(qPrintable(failures.join("\n")));
}

void States::asked_again_data()
{
    QTest::addColumn<int>("again_case");
    for (std::size_t i = 0; i < again_cases().size(); ++i) QTest::newRow(again_cases()[i].name) << static_cast<int>(i);
}

// Every list asked for again while its window is loaded fills from empty.
void States::asked_again()
{
    QFETCH(int, again_case);
    const AgainCase& c = again_cases()[static_cast<std::size_t>(again_case)];
    const AgainResult r = run_again(seed_, c, c.english, true);
    QStringList failures = r.failures;
    if (r.reached) {
        // After a language switch: as on a program started in English.
        QStringList expected = r.first;
        const bool afresh = c.switched || c.reference;
        if (afresh) {
            const AgainResult reference = run_again(seed_, c, c.english || c.switched, false);
            if (!reference.failures.isEmpty()) failures << "=== on a program started afresh" << reference.failures;
            expected = reference.first;
        }
        if (r.again != expected)
            failures << QStringLiteral("%1: the lists asked for again differ from %2:\n%3")
                            .arg(c.name, afresh ? "those of the request on a program started afresh" : "those first shown",
                                 first_differences(expected, r.again));
    }
    if (!failures.isEmpty()) QFAIL(qPrintable(failures.join("\n")));
}

namespace {
// A row for each case of a table, and again with the program in English.
template <class Case>
void rows_in_either_language(const std::vector<Case>& table)
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("english");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString name = QString::fromLatin1(table[i].name);
        QTest::newRow(qPrintable(name)) << static_cast<int>(i) << false;
        QTest::newRow(qPrintable(name + "_english")) << static_cast<int>(i) << true;
    }
}
}  // namespace

void States::keys_data() { rows_in_either_language(key_cases()); }

// Tab, the focus marks, the Menu key and Escape in every window and panel.
void States::keys()
{
    QFETCH(int, index);
    QFETCH(bool, english);
    const QStringList failures = run_keys(seed_, key_cases()[static_cast<std::size_t>(index)], english);
    if (!failures.isEmpty()) QFAIL(qPrintable(failures.join("\n")));
}

void States::space_data() { rows_in_either_language(space_cases()); }

// Space or Return on a cell or item leaves the program as a click on it does.
void States::space()
{
    QFETCH(int, index);
    QFETCH(bool, english);
    const SpaceCase& c = space_cases()[static_cast<std::size_t>(index)];
    const SpaceResult click = run_space(seed_, c, false, english);
    const SpaceResult key = run_space(seed_, c, true, english);
    QStringList failures;
    if (!click.failures.isEmpty()) failures << "=== the click" << click.failures;
    if (!key.failures.isEmpty()) failures << "=== the key" << key.failures;
    if (click.picture != key.picture)
        failures << QStringLiteral("%1 differs from a click:\n--- the click\n%2\n--- %1\n%3")
                        .arg(QKeySequence(c.key).toString(), click.picture, key.picture);
    if (!failures.isEmpty()) QFAIL(qPrintable(failures.join("\n")));
}

void States::closes_data() { rows_in_either_language(close_cases()); }

// The focus is back on the control that opened what closed.
void States::closes()
{
    QFETCH(int, index);
    QFETCH(bool, english);
    const QStringList failures = run_close(seed_, close_cases()[static_cast<std::size_t>(index)], english);
    if (!failures.isEmpty()) QFAIL(qPrintable(failures.join("\n")));
}

void States::links_data() { rows_in_either_language(link_cases()); }

// A link built, confirmed and applied by the keys leaves the program as the
// same link made by clicks.
void States::links()
{
    QFETCH(int, index);
    QFETCH(bool, english);
    const LinkCase& c = link_cases()[static_cast<std::size_t>(index)];
    const LinkResult clicks = run_link(seed_, c, false, english);
    const LinkResult keys = run_link(seed_, c, true, english);
    QStringList failures;
    if (!clicks.failures.isEmpty()) failures << "=== by clicks" << clicks.failures;
    if (!keys.failures.isEmpty()) failures << "=== by the keys" << keys.failures;
    if (clicks.picture != keys.picture)
        failures << QStringLiteral("the keys leave another program than the clicks:\n--- clicks\n%1\n--- keys\n%2")
                        .arg(clicks.picture, keys.picture);
    if (!failures.isEmpty()) QFAIL(qPrintable(failures.join("\n")));
}

void States::cleanupTestCase()
{
    qInfo("%d state x command pairs walked", pairs_);
    for (const QString& a : awaited_failures_) qInfo("awaiting a fix: %s", qPrintable(a));
}

QTEST_MAIN(States)
#include "states_test.moc"
