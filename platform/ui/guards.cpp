#include "platform/ui/guards.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QAbstractSlider>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QMdiSubWindow>

namespace qd::ui {

namespace {
QPointer<QWidget> g_frozen;
bool g_frozen_any = false;  // a freeze is held (the window may since have been destroyed)
bool g_hourglass = false;
}  // namespace

bool LockWindowUpdate(QWidget* window) {
    if (!window) {
        const bool held = g_frozen_any;
        if (g_frozen) {
            g_frozen->setUpdatesEnabled(true);
            // What was exposed while frozen (a closing menu, a window shown
            // or moved) was not painted: once the pending events are handled,
            // the window and its controls are painted again whole.
            QTimer::singleShot(0, g_frozen.data(), [w = g_frozen] {
                if (w && w->isVisible() && w->updatesEnabled()) w->repaint();
            });
        }
        g_frozen = nullptr;
        g_frozen_any = false;
        return held;
    }
    if (g_frozen_any && g_frozen && g_frozen != window) return false;
    g_frozen = window;
    g_frozen_any = true;
    window->setUpdatesEnabled(false);
    return true;
}

QWidget* frozen_window() { return g_frozen_any ? g_frozen.data() : nullptr; }

RedrawFreeze::RedrawFreeze(QWidget* window) : frozen_(LockWindowUpdate(window)) {}

RedrawFreeze::~RedrawFreeze() { release(); }

void RedrawFreeze::release() {
    if (released_) return;
    released_ = true;
    mod_dichiarazioni::unlock_window_update();
}

void set_hourglass_pointer() {
    if (g_hourglass) return;
    g_hourglass = true;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void set_normal_pointer() {
    if (!g_hourglass) return;
    g_hourglass = false;
    QApplication::restoreOverrideCursor();
}

bool hourglass_shown() { return g_hourglass; }

HourglassPointer::HourglassPointer() { set_hourglass_pointer(); }
HourglassPointer::~HourglassPointer() { set_normal_pointer(); }

void do_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// ------------------------------------------------------------ commands

namespace {

// When each window was first shown, and last shown, on one clock with the
// beginnings of the commands: a window first shown after a command began was
// opened by it.
const char* const kShownAt = "qd_shown_at";
const char* const kShownAgainAt = "qd_shown_again_at";
std::uint64_t g_clock = 0;
// The beginnings of the commands running, the innermost last.
std::vector<std::uint64_t> g_commands;
std::uint64_t g_dropped = 0;
std::size_t g_handlers_running = 0;
std::uint64_t g_handlers_run = 0;

// What counts as a window here: a top-level window, a child window's frame in
// the main window, a window of the program.
bool is_window(const QWidget* w) {
    return w->isWindow() || qobject_cast<const QMdiSubWindow*>(w) || qobject_cast<const Form*>(w);
}

// The window a press on `w` is for: the nearest window around it; a popup
// (a menu, a combo box's list) counts as part of the window that opened it.
const QWidget* window_of(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (!is_window(w)) continue;
        if (w->windowType() == Qt::Popup && w->parentWidget()) continue;
        return w;
    }
    return nullptr;
}

// The widget a shortcut belongs to.
const QWidget* shortcut_owner(const QObject* o) {
    if (const auto* a = qobject_cast<const QAction*>(o)) {
        for (const QObject* w : a->associatedObjects())
            if (const auto* widget = qobject_cast<const QWidget*>(w)) return widget;
    }
    for (; o; o = o->parent())
        if (const auto* widget = qobject_cast<const QWidget*>(o)) return widget;
    return nullptr;
}

bool is_press(const QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:  // text composed by an input method: keys by another way
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:  // the window system's close of a window, not the program's
        return e->spontaneous();
    default:
        return false;
    }
}

class CommandGate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && is_window(w)) {
                // A window counts as opened when it is first shown; shown
                // again later, it stays the window it was.
                if (!w->property(kShownAt).isValid())
                    w->setProperty(kShownAt, QVariant::fromValue<qulonglong>(++g_clock));
                w->setProperty(kShownAgainAt, QVariant::fromValue<qulonglong>(++g_clock));
            }
            return false;
        }
        if (type == QEvent::MouseMove) {
            // The moves of a held button whose press was dropped go with it
            // (a drag would move a list's or grid's current row), also once
            // the command has ended, until the button is released.
            if (!dropped_buttons_ || !qobject_cast<QWidget*>(watched)) return false;
            const Qt::MouseButtons held = static_cast<QMouseEvent*>(e)->buttons();
            dropped_buttons_ &= held;  // a release that never came here
            return dropped_buttons_ ? drop(e) : false;
        }
        if (!is_press(e)) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget && type != QEvent::Shortcut) return false;  // the window system's side of the event
        if (type == QEvent::MouseButtonRelease) {
            // A release belongs to its press: it goes where its press went,
            // also into a command its press started, and nowhere when its
            // press was dropped.
            const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
            if (!(dropped_buttons_ & button)) return false;
            dropped_buttons_ &= ~button;
            return drop(e);
        }
        const bool mouse_press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        const Qt::MouseButton button = mouse_press ? static_cast<QMouseEvent*>(e)->button() : Qt::NoButton;
        if (g_commands.empty() || admitted(type == QEvent::Shortcut ? shortcut_owner(watched) : widget)) {
            dropped_buttons_ &= ~button;
            return false;
        }
        dropped_buttons_ |= button;
        return drop(e);
    }

private:
    // Whether a press on `target` may go on while the innermost command
    // runs: a window first shown since the command began (it created the
    // window or opened it for the first time), or the modal window the
    // command waits on now, shown by it (a dialog kept and shown again).
    static bool admitted(const QWidget* target) {
        const QWidget* window = window_of(target);
        if (!window) return false;
        const std::uint64_t began = g_commands.back();
        if (window->property(kShownAt).toULongLong() > began) return true;
        return window == QApplication::activeModalWidget() && window->property(kShownAgainAt).toULongLong() > began;
    }

    static bool drop(QEvent* e) {
        ++g_dropped;
        if (e->type() == QEvent::Close) {
            e->ignore();  // the window stays
            return true;
        }
        e->accept();  // taken: not passed on to the widgets beneath
        return true;
    }

    Qt::MouseButtons dropped_buttons_;
};

void install_command_gate() {
    static QPointer<CommandGate> gate;
    QCoreApplication* app = QCoreApplication::instance();
    if (gate || !app) return;
    gate = new CommandGate(app);
    app->installEventFilter(gate);
}

}  // namespace

CommandScope::CommandScope(QWidget* window, bool handler)
    : hold_(window), depth_(g_commands.size()), handler_(handler) {
    install_command_gate();
    g_commands.push_back(++g_clock);
    if (handler_) {
        ++g_handlers_running;
        ++g_handlers_run;
    }
}

CommandScope::~CommandScope() {
    g_commands.resize(depth_);
    if (handler_) --g_handlers_running;
}

bool command_running() { return !g_commands.empty(); }

bool handler_running() { return g_handlers_running > 0; }

std::uint64_t handlers_run() { return g_handlers_run; }

std::uint64_t dropped_presses() { return g_dropped; }

BusyCommands::BusyCommands(QWidget* window, const QList<QWidget*>& also) {
    // A disabled control with the focus passes it to the next control of the
    // chain, and a frame that scrolls its window brings that one into view:
    // the focus is taken off first and given back afterwards.
    QWidget* focus = window ? window->window()->focusWidget() : nullptr;
    const auto holds = [focus](QWidget* w) { return w && focus && (w == focus || w->isAncestorOf(focus)); };
    if (holds(window) || std::ranges::any_of(also, holds)) {
        focus_ = focus;
        focus->clearFocus();
    }
    auto take = [this](QWidget* w) {
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            widgets_.emplace_back(w);
        }
    };
    if (window) {
        const auto children = window->findChildren<QWidget*>();
        for (QWidget* w : children) {
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w)) {
                // A line edit inside a combo box or spin box follows its owner.
                if (qobject_cast<QLineEdit*>(w) &&
                    (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
                    continue;
                take(w);
            }
        }
        for (QAction* a : window->findChildren<QAction*>()) {
            if (a->isEnabled()) {
                a->setEnabled(false);
                actions_.emplace_back(a);
            }
        }
    }
    for (QWidget* w : also) take(w);
}

BusyCommands::~BusyCommands() {
    for (auto& w : widgets_)
        if (w) w->setEnabled(true);
    for (auto& a : actions_)
        if (a) a->setEnabled(true);
    // Unless the work moved it on purpose.
    if (focus_ && focus_->isEnabled() && focus_->isVisible() && !focus_->window()->focusWidget())
        focus_->setFocus(Qt::OtherFocusReason);
}

}  // namespace qd::ui

namespace mod_dichiarazioni {

bool unlock_window_update() { return qd::ui::LockWindowUpdate(nullptr); }

}  // namespace mod_dichiarazioni
