#pragma once
// Pointer presses as the toolkit delivers them to widgets. The toolkit turns
// the second of two quick presses into a double-click event sent to whatever
// lies under the pointer at that moment; the press itself is not delivered.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace qd::test {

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

}  // namespace qd::test
