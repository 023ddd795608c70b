#include "platform/ui/controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <gtest/gtest.h>

#include <functional>

using namespace qd::ui;

// Each case: an assignment from code, and how many events it must raise
// before it returns. Equal values raise none.
TEST(Controls, code_assignments_raise_events_at_once_and_only_on_change) {
    TextBox txt;
    ComboBox cmb;
    ListBox lst;
    CheckBox chk;
    int events = 0;
    QObject::connect(&txt, &TextBox::Change, [&] { ++events; });
    QObject::connect(&cmb, &ComboBox::Click, [&] { ++events; });
    QObject::connect(&lst, &ListBox::Click, [&] { ++events; });
    QObject::connect(&chk, &CheckBox::Click, [&] { ++events; });
    struct Case {
        const char* what;
        std::function<void()> assign;
        int events;
    };
    const std::vector<Case> cases = {
        {"text box new text", [&] { txt.setText("2010"); }, 1},
        {"text box same text", [&] { txt.setText("2010"); }, 0},
        {"text box emptied", [&] { txt.setText(""); }, 1},
        {"combo items added: still nothing chosen", [&] { cmb.AddItem("a"); cmb.AddItem("b"); cmb.AddItem("c"); }, 0},
        {"combo ListIndex 2", [&] { cmb.setListIndex(2); }, 1},
        {"combo ListIndex 2 again", [&] { cmb.setListIndex(2); }, 0},
        {"combo ListIndex out of range refused", [&] { cmb.setListIndex(3); }, 0},
        {"combo by text", [&] { cmb.setText("a"); }, 1},
        {"combo ListIndex -1", [&] { cmb.setListIndex(-1); }, 1},
        {"combo item added before the chosen one", [&] { cmb.setListIndex(0); cmb.AddItem("z", 0); }, 1},
        {"combo cleared", [&] { cmb.Clear(); }, 0},
        {"list items added", [&] { lst.AddItem("x"); lst.AddItem("y"); }, 0},
        {"list ListIndex 1", [&] { lst.setListIndex(1); }, 1},
        {"list ListIndex 1 again", [&] { lst.setListIndex(1); }, 0},
        {"list ListIndex -1", [&] { lst.setListIndex(-1); }, 1},
        {"check ticked", [&] { chk.setValue(1); }, 1},
        {"check ticked again", [&] { chk.setValue(1); }, 0},
        {"check cleared", [&] { chk.setValue(0); }, 1},
    };
    for (const auto& c : cases) {
        events = 0;
        c.assign();
        EXPECT_EQ(events, c.events) << c.what;
    }
    EXPECT_EQ(cmb.ListIndex(), -1);
    EXPECT_EQ(cmb.ListCount(), 0);
    EXPECT_EQ(lst.ListIndex(), -1);
    EXPECT_EQ(lst.Text(), "");
    EXPECT_EQ(lst.NewIndex(), 1);
}

TEST(Controls, the_change_handler_sees_the_new_value_inside_the_assignment) {
    TextBox txt;
    ComboBox cmb;
    cmb.AddItem("1,00");
    cmb.AddItem("2,00");
    QString seen_text;
    int seen_index = -5;
    QObject::connect(&txt, &TextBox::Change, [&] { seen_text = txt.Text(); });
    QObject::connect(&cmb, &ComboBox::Click, [&] { seen_index = cmb.ListIndex(); });
    txt.setText("nuovo");
    EXPECT_EQ(seen_text, "nuovo");
    cmb.setListIndex(1);
    EXPECT_EQ(seen_index, 1);
    EXPECT_EQ(cmb.Text(), "2,00");
}

// A text longer than its box shows its start while the box is not being
// edited: set from code, or left by the user with the caret at its end.
TEST(Controls, a_long_text_shows_its_start_when_set_and_when_its_box_is_left) {
    TextBox txt;
    txt.resize(60, 24);
    txt.setText("Football Club Internazionale Milano");
    EXPECT_EQ(txt.cursorPosition(), 0);
    txt.setCursorPosition(txt.text().size());  // the user typed to its end
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&txt, &left);
    EXPECT_EQ(txt.cursorPosition(), 0);
    // Its own context menu leaves the caret where it is.
    txt.setCursorPosition(5);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&txt, &popup);
    EXPECT_EQ(txt.cursorPosition(), 5);
}
