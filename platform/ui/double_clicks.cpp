#include "platform/ui/double_clicks.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace qd::ui {

bool within_double_click_distance(const QPoint& first, const QPoint& second) {
    const int distance = std::max(QGuiApplication::styleHints()->mouseDoubleClickDistance(), 1);
    const QPoint moved = second - first;
    return std::abs(moved.x()) <= distance && std::abs(moved.y()) <= distance;
}

namespace {

// Whether `w` lies in a tooltip: tooltips come and go with the pointer and
// hide on any press, whatever lies beneath them.
bool in_tooltip(const QWidget* w) { return w->window()->windowType() == Qt::ToolTip; }

// Watches every mouse press, double click and release the widgets receive,
// and what shows or hides between the two presses of a pair. An event that a
// widget leaves to its parent reaches the filter again for the parent: only
// its first receiver (the widget under the pointer) counts, recognised by the
// event's timestamp and kind.
class DoubleClickRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        try {
            return filter(watched, event);
        } catch (...) {
            return false;  // nothing decided yet: the toolkit's own delivery
        }
    }

private:
    bool filter(QObject* watched, QEvent* event) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide) {
            note_shown_or_hidden(watched, type);
            return false;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;  // the window system's side of the event
        auto* e = static_cast<QMouseEvent*>(event);
        const bool first_receipt = !(type == last_type_ && e->timestamp() == last_timestamp_ &&
                                     e->button() == last_button_);
        last_type_ = type;
        last_timestamp_ = e->timestamp();
        last_button_ = e->button();
        if (!first_receipt) return false;  // decided at its first receiver, now passed on
        switch (type) {
        case QEvent::MouseButtonPress:
            press_widget_ = widget;
            press_at_ = e->globalPosition().toPoint();
            press_button_ = e->button();
            pair_open_ = true;
            shown_since_press_.clear();
            hidden_since_press_.clear();
            swallow_release_ = Qt::NoButton;
            return false;
        case QEvent::MouseButtonDblClick:
            return second_press(widget, e);
        case QEvent::MouseButtonRelease:
            if (swallow_release_ != Qt::NoButton && e->button() == swallow_release_) {
                swallow_release_ = Qt::NoButton;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    // The second press of a quick pair, which the toolkit sends as a double
    // click to `widget`, the widget under the pointer now.
    bool second_press(QWidget* widget, QMouseEvent* e) {
        const QPoint at = e->globalPosition().toPoint();
        const bool uncovered = !pair_open_ || !first_still_on_screen() || shown_since_press_.contains(widget) ||
                               std::any_of(hidden_since_press_.cbegin(), hidden_since_press_.cend(),
                                           [&at](const QRect& r) { return r.contains(at); });
        const bool both_here =
            press_widget_ == widget && press_button_ == e->button() && within_double_click_distance(press_at_, at);
        // The pair is used up either way: a third quick press starts a new one.
        pair_open_ = false;
        press_widget_ = nullptr;
        shown_since_press_.clear();
        hidden_since_press_.clear();
        if (!uncovered && both_here) return false;  // a double click of the control's own
        e->setAccepted(true);
        if (uncovered) {
            // The control was not where the pointer was when the pair began
            // (the first press closed, hid or opened what lay there): the
            // user aimed at something else, and the press, its release
            // included, does nothing.
            swallow_release_ = e->button();
            return true;
        }
        // Another control on screen all along, or the same one farther off
        // than a double click allows: a press of its own.
        QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->scenePosition(), e->globalPosition(),
                          e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
        press.setTimestamp(e->timestamp());
        try {
            QCoreApplication::sendEvent(widget, &press);
        } catch (...) {
            // The control's own handler failed; the double click stays refused.
        }
        return true;
    }

    // Whether the control of the first press is still on screen (not
    // deleted, neither it nor its window hidden).
    bool first_still_on_screen() const {
        const QWidget* first = press_widget_.data();
        return first && first->isVisible() && first->window()->isVisible();
    }

    void note_shown_or_hidden(QObject* watched, QEvent::Type type) {
        if (!pair_open_ || !watched->isWidgetType()) return;
        auto* w = static_cast<QWidget*>(watched);
        if (in_tooltip(w)) return;
        // A widget hidden and shown again in between (a window refilling
        // itself) was on screen at the first press, and is again.
        if (type == QEvent::Show) {
            if (!hidden_since_press_.remove(w)) shown_since_press_.insert(w);
        } else if (!shown_since_press_.remove(w)) {
            hidden_since_press_.insert(w, QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        }
    }

    QPointer<QWidget> press_widget_;
    QPoint press_at_;
    Qt::MouseButton press_button_ = Qt::NoButton;
    // A first press waits for its second; what showed (the widgets) and hid
    // (where they lay) in between.
    bool pair_open_ = false;
    QSet<const QWidget*> shown_since_press_;  // not on screen at the first press
    QHash<const QWidget*, QRect> hidden_since_press_;  // on screen there then (global)
    Qt::MouseButton swallow_release_ = Qt::NoButton;
    QEvent::Type last_type_ = QEvent::None;
    quint64 last_timestamp_ = 0;
    Qt::MouseButton last_button_ = Qt::NoButton;
};

QPointer<DoubleClickRule>& installed_rule() {
    static QPointer<DoubleClickRule> rule;
    return rule;
}

}  // namespace

void install_double_click_rule() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed_rule()) return;
    auto* rule = new DoubleClickRule(app);
    app->installEventFilter(rule);
    installed_rule() = rule;
}

bool double_click_rule_installed() { return !installed_rule().isNull(); }

}  // namespace qd::ui
