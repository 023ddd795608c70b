#pragma once
// Pointer presses as the toolkit delivers them to widgets. The toolkit turns
// the second of two quick presses into a double-click event sent to whatever
// lies under the pointer at that moment; the press itself is not delivered.
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace qd::test {

// A click on a check box's own box, the one the user sees.
inline void click_box(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, r.center());
}

// The widget the pointer lands on at the global point `global`: the deepest
// shown widget there, in the top-level window that lies there.
inline QWidget* widget_under(const QPoint& global)
{
    QWidget* top = QApplication::widgetAt(global);
    if (top) return top;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->geometry().contains(global)) continue;
        QWidget* hit = w->childAt(w->mapFromGlobal(global));
        return hit ? hit : w;
    }
    return nullptr;
}

// The second press of a double click at `at` of `w` (its centre by default):
// the double-click event and its release.
inline void second_press(QWidget* w, QPoint at = {})
{
    if (at.isNull()) at = w->rect().center();
    QPointer<QWidget> target = w;
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    if (target) QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
}

// A double click on `w` at `at` (its centre by default), both presses on it.
inline void double_click(QWidget* w, QPoint at = {})
{
    if (at.isNull()) at = w->rect().center();
    QPointer<QWidget> target = w;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
    if (target) QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
    if (target) second_press(target, at);
}

// A double click on the button `b` whose first press closes what holds it:
// the first press and its release on `b`, then (once `settle` has run) the
// second press to what lies under the pointer then. Returns that widget
// (nullptr when nothing lies there).
template <class Settle>
QWidget* double_click_through(QWidget* b, Settle settle)
{
    const QPoint at = b->rect().center();
    const QPoint global = b->mapToGlobal(at);
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, at);
    QPointer<QWidget> pressed = b;
    if (pressed) QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    QWidget* beneath = widget_under(global);
    if (beneath) second_press(beneath, beneath->mapFromGlobal(global));
    settle();
    return beneath;
}


// Two presses of the left button as a hand makes them, through the window
// system with their own timestamps: the pointer moves to `first` (global),
// presses and releases; `between` runs (what the first press set going);
// `ms` after the first press the pointer moves to `second`, presses and
// releases there. The toolkit itself decides, by time and distance, whether
// the second press is a double click, and on what it falls. Returns the
// widget the second press fell on (nullptr when nothing lay there).
template <class Between>
QWidget* press_pair(const QPoint& first, const QPoint& second, int ms, Between between)
{
    // Well after any earlier press, so that the pair begins afresh.
    int stamp = QTest::lastMouseTimestamp + 2000;
    auto send = [&stamp](const QPoint& global, QEvent::Type type, int advance) -> QWidget* {
        stamp += advance;
        QWidget* under = widget_under(global);
        QWindow* window = under ? under->window()->windowHandle() : nullptr;
        if (!window) return nullptr;
        const QPointF local = window->mapFromGlobal(global);
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        qt_handleMouseEvent(window, local, QPointF(global), held, button, type, Qt::NoModifier, stamp);
        return under;
    };
    send(first, QEvent::MouseMove, 0);
    send(first, QEvent::MouseButtonPress, 1);
    send(first, QEvent::MouseButtonRelease, 10);
    between();
    send(second, QEvent::MouseMove, ms - 20);
    QWidget* under = send(second, QEvent::MouseButtonPress, 10);
    send(second, QEvent::MouseButtonRelease, 10);
    QTest::lastMouseTimestamp = stamp + 2000;  // later presses begin afresh too
    return under;
}

inline QWidget* press_pair(const QPoint& first, const QPoint& second, int ms = 60)
{
    return press_pair(first, second, ms, [] { QCoreApplication::processEvents(); });
}

}  // namespace qd::test
