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
