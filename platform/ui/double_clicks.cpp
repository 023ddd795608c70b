#include "platform/ui/double_clicks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>

namespace qd::ui {

namespace {

// Watches every mouse press, double click and release the widgets receive.
// An event that a widget leaves to its parent reaches the filter again for
// the parent: only its first receiver (the widget under the pointer) counts,
// recognised by the event's timestamp and kind.
class DoubleClickRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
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
        switch (type) {
        case QEvent::MouseButtonPress:
            if (first_receipt) {
                press_widget_ = widget;
                press_at_ = e->globalPosition().toPoint();
                press_button_ = e->button();
                swallow_release_ = Qt::NoButton;
            }
            return false;
        case QEvent::MouseButtonDblClick: {
            if (!first_receipt) return false;  // honoured at its first receiver, now passed on
            const int distance = std::max(QGuiApplication::styleHints()->mouseDoubleClickDistance(), 1);
            const bool both_here = press_widget_ == widget && press_button_ == e->button() &&
                                   (e->globalPosition().toPoint() - press_at_).manhattanLength() <= distance;
            // The pair is used up either way: a third quick press starts a new one.
            press_widget_ = nullptr;
            if (both_here) return false;
            swallow_release_ = e->button();
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!first_receipt) return false;
            if (swallow_release_ != Qt::NoButton && e->button() == swallow_release_) {
                swallow_release_ = Qt::NoButton;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> press_widget_;
    QPoint press_at_;
    Qt::MouseButton press_button_ = Qt::NoButton;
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
