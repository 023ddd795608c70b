#pragma once
// The second press of a hand's double click: two presses 30-80 ms apart, the
// second queued by the window system while the first one's command may still
// run. Armed on a button, it is queued the moment the first press reaches the
// button, before the button has handled it, so that it is delivered inside
// whatever event loop the first press's command runs (its progress loop, its
// message box), or after it when the command runs none.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

#include <memory>

namespace qd::walks {

inline void queue_second_press(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    const auto post = [&](QEvent::Type type, Qt::MouseButtons held) {
        QCoreApplication::postEvent(w, new QMouseEvent(type, at, global, Qt::LeftButton, held, Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress, Qt::LeftButton);
    post(QEvent::MouseButtonDblClick, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
}

// Arms `b`: its next press queues a second one on it.
inline void arm_second_press(QAbstractButton* b)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(b, &QAbstractButton::pressed, b, [b = QPointer<QAbstractButton>(b), once] {
        QObject::disconnect(*once);
        if (b) queue_second_press(b);
    });
}

}  // namespace qd::walks
