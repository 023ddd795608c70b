// Return and the keypad's Enter press the focused button of every window, as
// Space does; a text box with a default button beside it keeps its own Enter,
// a dialog's buttons keep theirs, and a key that a running command does not
// let through presses nothing.
#include "platform/ui/enter_key.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace qd::ui;

namespace {

// A window of the program with two buttons and a text box whose Enter
// presses the panel's default button (as the duplicate panel's name box
// presses "Conferma").
struct Window {
    QPointer<Form> form = new Form("enter_key_window");
    QPushButton* first = new QPushButton("Primo", form);
    QPushButton* second = new QPushButton("Secondo", form);
    QLineEdit* name = new QLineEdit(form);
    QPushButton* confirm = new QPushButton("Conferma", form);
    QSignalSpy first_clicks{first, &QAbstractButton::clicked};
    QSignalSpy second_clicks{second, &QAbstractButton::clicked};
    QSignalSpy confirm_clicks{confirm, &QAbstractButton::clicked};

    Window() {
        first->setGeometry(10, 10, 80, 25);
        second->setGeometry(100, 10, 80, 25);
        name->setGeometry(10, 50, 120, 25);
        confirm->setGeometry(140, 50, 80, 25);
        confirm->setDefault(true);
        QObject::connect(name, &QLineEdit::returnPressed, confirm, &QAbstractButton::click);
        form->resize(240, 90);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.data()));
    }
    ~Window() { delete form.data(); }

    void focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), w);
    }
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autorepeat;
    int clicks;  // of the focused button
};

const KeyCase kKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier, false, 1},
    {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
    {"Space", Qt::Key_Space, Qt::NoModifier, false, 1},
    {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, 0},
    {"Alt+Return", Qt::Key_Return, Qt::AltModifier, false, 0},
    {"Shift+Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, false, 0},
    {"a held Return's repeat", Qt::Key_Return, Qt::NoModifier, true, 0},
};

void press(QWidget* target, const KeyCase& k) {
    if (k.key == Qt::Key_Space) {
        QTest::keyClick(target, k.key, k.modifiers);
        return;
    }
    QKeyEvent down(QEvent::KeyPress, k.key, k.modifiers, QString(), k.autorepeat);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, k.key, k.modifiers, QString(), k.autorepeat);
    QApplication::sendEvent(target, &up);
}

}  // namespace

TEST(EnterKey, the_focused_button_is_pressed_by_return_and_enter_once_each) {
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.name);
        Window w;
        ASSERT_TRUE(enter_key_rule_installed());
        w.focus(w.second);
        press(w.second, k);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.second_clicks.count(), k.clicks);
        EXPECT_EQ(w.first_clicks.count(), 0);
        EXPECT_EQ(w.confirm_clicks.count(), 0) << "the default button stays unpressed";
    }
}

TEST(EnterKey, a_default_button_is_pressed_once_by_its_box_and_once_when_focused) {
    {
        Window w;
        w.focus(w.name);
        QTest::keyClick(w.name, Qt::Key_Return);
        EXPECT_EQ(w.confirm_clicks.count(), 1);
        EXPECT_EQ(w.first_clicks.count() + w.second_clicks.count(), 0);
    }
    {
        Window w;
        w.focus(w.confirm);
        QTest::keyClick(w.confirm, Qt::Key_Return);
        EXPECT_EQ(w.confirm_clicks.count(), 1);
    }
}

TEST(EnterKey, a_dialogs_button_is_pressed_once) {
    Window w;  // the rule is installed
    QDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    auto* cancel = new QPushButton("Annulla", &dialog);
    cancel->move(90, 0);
    QSignalSpy ok_clicks(ok, &QAbstractButton::clicked);
    QSignalSpy cancel_clicks(cancel, &QAbstractButton::clicked);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(cancel_clicks.count(), 1);
    EXPECT_EQ(ok_clicks.count(), 0);
}

// While a command of one window runs (its message box open, say), Return on
// a focused button of another window that was open before is the user's
// press on a screen the command holds: dropped, as a click there would be.
TEST(EnterKey, a_button_of_another_window_is_not_pressed_while_a_command_runs) {
    Window other;
    Window w;
    int presses_inside = -1;
    run_handler(w.first, QString(), [&] {
        QTest::keyClick(other.first, Qt::Key_Return);
        presses_inside = static_cast<int>(other.first_clicks.count());
    });
    EXPECT_EQ(presses_inside, 0);
    QTest::keyClick(other.first, Qt::Key_Return);
    EXPECT_EQ(other.first_clicks.count(), 1) << "pressed once no command runs";
}
