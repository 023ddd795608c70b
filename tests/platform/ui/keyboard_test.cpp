// The keys of every window: Tab leaves a grid, Space and Return press a grid
// cell or a list item as a click does, the Menu key and Shift+F10 open the
// pop-up menu a right click opens there (in the toolkit's own dialogs too),
// Escape presses the cancel of where the focus is, a panel in its window's
// place or over it keeps Tab and takes the focus, a window opens with the
// focus on its first control and gives it back to its opener as it goes,
// cells a click edits take the keys, and every control with the focus shows
// it.
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/skin.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace qd::ui;

namespace {

// A window of the program: a button, a grid of 4 x 4 cells with one fixed
// row and column, a list of three items, a panel with a box and its
// "Annulla", and the window's own "Esci".
struct Window {
    // Members are built in the order declared, so the form stands first: the widgets below take it
    // as their parent. As a QPointer it goes null by itself should a test see the form deleted,
    // and the destructor's delete then does nothing.
    QPointer<Form> form = new Form("keyboard_window");
    QPushButton* first = new QPushButton("Primo", form);
    FlexGrid* grid = new FlexGrid(form);
    ListView* list = new ListView(form);
    QWidget* panel = new QWidget(form);
    QLineEdit* box = new QLineEdit(panel);
    QPushButton* cancel = new QPushButton("Annulla", panel);
    QPushButton* exit = new QPushButton("Esci", form);
    // The spies count the clicks of the two cancels and of the first button from the start,
    // whether a key or the program pressed them. They must stay below the buttons they watch,
    // which have to exist when a spy connects.
    QSignalSpy cancels{cancel, &QAbstractButton::clicked};
    QSignalSpy exits{exit, &QAbstractButton::clicked};
    QSignalSpy firsts{first, &QAbstractButton::clicked};

    // Qt's own Tab order follows the order in which the children were made, here button, grid,
    // list, box, "Annulla" and "Esci", and the layout puts them in the same order. A control added
    // between two others changes the stops that the Tab tests expect.
    Window() {
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(first);
        layout->addWidget(grid);
        layout->addWidget(list);
        auto* inner = new QVBoxLayout(panel);
        inner->addWidget(box);
        inner->addWidget(cancel);
        layout->addWidget(panel);
        layout->addWidget(exit);
        grid->setRows(4);
        grid->setCols(4);
        grid->setFixedRows(1);
        grid->setFixedCols(1);
        // A cell's text is its row and column, so the cell at row 2, column 3 reads "2.3"; row 0
        // and column 0 are the fixed ones.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) grid->setTextMatrix(r, c, QString("%1.%2").arg(r).arg(c));
        list->add_column("k", "Nome", 1500);
        for (const char* name : {"uno", "due", "tre"}) list->add_item(name);
        // The window has two cancels: its own "Esci" and, for the panel, "Annulla". The tests of
        // Escape turn on which of the two gets the click.
        form->set_exit_button(exit);
        set_cancel_button(panel, cancel);
        form->resize(400, 500);
        form->show();
        form->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks mean nothing before this wait ends. It is an EXPECT because googletest's
        // ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.data()));
    }
    ~Window() { delete form.data(); }

    // Gives the focus as Tab would and checks at once that it arrived. A hidden or disabled
    // control fails here, before a key is sent to the wrong place.
    void focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), w);
    }
    // Moves the grid's current cell first and gives it the focus afterwards, so that the key which
    // follows acts on that cell. Rows and columns count from 0 and include the fixed ones.
    void current_cell(int r, int c) {
        grid->setRow(r);
        grid->setCol(c);
        focus(grid);
    }
};

// A grid's or list's events as a handler sees them.
struct Presses {
    // The events are kept in the order they came and joined with a comma, as in "down 1 at 2,3, up
    // 1, click". With nothing recorded the text is empty, which is how the tests state that a key
    // pressed nothing.
    std::vector<QString> seen;
    void record(const QString& what) { seen.push_back(what); }
    std::string all() const {
        QStringList l;
        for (const QString& s : seen) l << s;
        return l.join(", ").toStdString();
    }
};

// The press is recorded with the cell that MouseRow and MouseCol give inside the handler, which is
// where the program's handlers read it. Qt calls slots in the order they were connected, so a test
// that calls this before connecting its own handler has the press recorded before that handler
// disables the grid or opens a menu.
void watch(FlexGrid* g, Presses& p) {
    QObject::connect(g, &FlexGrid::MouseDown, g, [g, &p](int button, int, double, double) {
        p.record(QString("down %1 at %2,%3").arg(button).arg(g->MouseRow()).arg(g->MouseCol()));
    });
    QObject::connect(g, &FlexGrid::MouseUp, g, [&p](int button, int, double, double) { p.record(QString("up %1").arg(button)); });
    QObject::connect(g, &FlexGrid::Click, g, [&p] { p.record("click"); });
}

// The list's log has no entry for a release, so a full press reads "down 1, item due, click" where
// a grid's has "up 1" as well. ItemClick may bring a null item, recorded as "item none".
void watch(ListView* l, Presses& p) {
    QObject::connect(l, &ListView::MouseDown, l, [&p](int button, int, double, double) { p.record(QString("down %1").arg(button)); });
    QObject::connect(l, &ListView::ItemClick, l, [&p](ListItem* it) { p.record("item " + (it ? it->Text() : QString("none"))); });
    QObject::connect(l, &ListView::Click, l, [&p] { p.record("click"); });
}

// A plain key is sent as press and release. A repeat is a lone press with the auto-repeat flag,
// built by hand because QTest::keyClick has no way to set it. The events are processed afterwards
// so that a focus change put off to the event loop has happened before the caller checks.
void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, bool repeat = false) {
    if (!repeat) {
        QTest::keyClick(target, k, m);
    } else {
        QKeyEvent down(QEvent::KeyPress, k, m, QString(), true);
        QApplication::sendEvent(target, &down);
    }
    QCoreApplication::processEvents();
}

}  // namespace

TEST(Keyboard, tab_leaves_a_grid_for_the_next_control_and_the_arrows_move_inside_it) {
    Window w;
    w.current_cell(2, 2);
    // From cell 2,2 Right leads to 2,3, the last column, and the focus stays on the grid. The row
    // and column are checked again at the end, so a Tab that moved the cell on its way out would
    // show there.
    key(w.grid, Qt::Key_Right);
    EXPECT_EQ(w.grid->Col(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w.grid);
    key(w.grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.list) << "Tab goes on to the list";
    // Qt reports Shift+Tab as the key Backtab with Shift held, so the tests send it in that form
    // and not as Tab with a modifier.
    key(w.list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.grid);
    key(w.grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.first) << "Shift+Tab goes back to the button";
    EXPECT_EQ(w.grid->Row(), 2);
    EXPECT_EQ(w.grid->Col(), 3) << "Tab moves no cell";
}

TEST(Keyboard, space_and_return_press_the_current_cell_as_a_left_click_does) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        const char* presses;
    };
    // The last field is the whole log expected, so an extra event fails a case just as a missing
    // one does. An empty text means that the key must press nothing: a held Space would otherwise
    // click again and again.
    const Case cases[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, false, "down 1 at 2,3, up 1, click"},
        {"Return", Qt::Key_Return, Qt::NoModifier, false, "down 1 at 2,3, up 1, click"},
        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, false, "down 1 at 2,3, up 1, click"},
        {"a held Space's repeat", Qt::Key_Space, Qt::NoModifier, true, ""},
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, false, ""},
    };
    // A new window for each case keeps the cell, the focus and the log of one key from reaching
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        Presses p;
        watch(w.grid, p);
        w.current_cell(2, 3);
        key(w.grid, c.key, c.modifiers, c.repeat);
        EXPECT_EQ(p.all(), std::string(c.presses));
    }
    {
        SCOPED_TRACE("a row's name in the fixed column");
        Window w;
        Presses p;
        watch(w.grid, p);
        // Column 0 is fixed, yet the program can make a cell there current. The key must press
        // that very cell, reported as 3,0, and not the nearest one that scrolls.
        w.grid->setRow(3);
        w.grid->setCol(0);
        w.focus(w.grid);
        key(w.grid, Qt::Key_Space);
        EXPECT_EQ(p.all(), std::string("down 1 at 3,0, up 1, click"));
    }
}

TEST(Keyboard, a_press_that_disables_the_grid_or_opens_a_menu_takes_no_release) {
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "a menu opened" : "the grid disabled");
        Window w;
        Presses p;
        watch(w.grid, p);
        QMenu popup;
        popup.addAction("Dettaglio");
        // Connected after the recorder, so "down 1 at 1,1" is in the log before the grid is
        // disabled or the menu opens. What follows the press, "up 1" and "click", must then be
        // dropped: a disabled grid or one under a menu gets neither from a mouse.
        QObject::connect(w.grid, &FlexGrid::MouseDown, w.grid, [&](int, int, double, double) {
            if (menu) popup_menu(&popup);
            else w.grid->setEnabled(false);
        });
        w.current_cell(1, 1);
        key(w.grid, Qt::Key_Space);
        EXPECT_EQ(p.all(), std::string("down 1 at 1,1"));
        popup.close();
    }
}

TEST(Keyboard, the_menu_key_and_shift_f10_press_the_current_cell_as_a_right_click_and_the_menu_shows_there) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"the Menu key", Qt::Key_Menu, Qt::NoModifier}, Case{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(c.name);
        Window w;
        Presses p;
        watch(w.grid, p);
        QMenu popup;
        popup.addAction("Dettaglio");
        // The menu opens for the right button alone, so a key that pressed with the left one would
        // leave it closed and fail below. popup_menu has to come back while the menu is still
        // open, since the test goes on to look at it.
        QObject::connect(w.grid, &FlexGrid::MouseDown, w.grid, [&](int button, int, double, double) {
            if (button == vbRightButton) popup_menu(&popup);
        });
        w.current_cell(2, 2);
        key(w.grid, c.key, c.modifiers);
        EXPECT_EQ(p.all(), std::string("down 2 at 2,2")) << "a right click's press; the menu takes its release";
        ASSERT_TRUE(popup.isVisible());
        // The grid gives its cell's place and size in twips. They are turned into pixels, and the
        // corner is then mapped from the grid to the screen, where the menu's position is
        // measured.
        const QRect cell(w.grid->mapToGlobal(QPoint(twips_to_px(w.grid->CellLeft()), twips_to_px(w.grid->CellTop()))),
                         QSize(twips_to_px(w.grid->CellWidth()), twips_to_px(w.grid->CellHeight())));
        // The menu's corner may lie up to two pixels outside the cell on each side, so a cell 60
        // pixels wide accepts a span of 64.
        EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(popup.pos())) << "the menu opens at the cell";
        popup.close();
    }
}

TEST(Keyboard, a_list_item_is_pressed_by_space_and_return_and_its_menu_opened_by_the_menu_key) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* presses;
    };
    // Space and Return give the left button's press, the item's click and the list's click; the
    // menu keys give the right button's press and no click. Down stands for the keys that move in
    // the list and press nothing.
    const Case cases[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, "down 1, item due, click"},
        {"Return", Qt::Key_Return, Qt::NoModifier, "down 1, item due, click"},
        {"the Menu key", Qt::Key_Menu, Qt::NoModifier, "down 2"},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, "down 2"},
        {"Down", Qt::Key_Down, Qt::NoModifier, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        Presses p;
        watch(w.list, p);
        // The list counts its items from 1, so this chooses "due", the second of the three.
        w.list->select_item(2);
        w.focus(w.list);
        key(w.list, c.key, c.modifiers);
        EXPECT_EQ(p.all(), std::string(c.presses));
    }
}

// The focus coming to a list marks its first item current without choosing
// it; a key that presses the item chooses it first, as the mouse's press
// does, so that the command it leads to (Apri, the pop-up's Rinomina) finds
// the item selected.
TEST(Keyboard, a_key_that_presses_a_current_item_not_chosen_yet_chooses_it_as_a_click_does) {
    for (const auto& [name, k, m] : {std::tuple{"Space", Qt::Key_Space, Qt::NoModifier},
                                     std::tuple{"Return", Qt::Key_Return, Qt::NoModifier},
                                     std::tuple{"the Menu key", Qt::Key_Menu, Qt::NoModifier},
                                     std::tuple{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(name);
        Window w;
        // Current and selected are two states in Qt's item views. NoUpdate moves the current item
        // without selecting it, and the model counts from 0, so row 1 is "due". This is made
        // before the focus comes, which then finds a current item and leaves it.
        w.list->clearSelection();
        w.list->selectionModel()->setCurrentIndex(w.list->model()->index(1, 0), QItemSelectionModel::NoUpdate);
        ASSERT_EQ(w.list->SelectedItem(), nullptr);
        // The selection is read inside the press and not only after the key. A command started by
        // the press already needs the chosen item, so choosing it after the event would be too
        // late, and "none" would stay here.
        QString selected_at_press = "none";
        QObject::connect(w.list, &ListView::MouseDown, w.list, [&](int, int, double, double) {
            if (ListItem* it = w.list->SelectedItem()) selected_at_press = it->Text();
        });
        w.focus(w.list);
        key(w.list, k, m);
        EXPECT_EQ(selected_at_press, QString("due"));
        ASSERT_NE(w.list->SelectedItem(), nullptr);
        EXPECT_EQ(w.list->SelectedItem()->Text(), QString("due"));
        // A menu opened by the key would still hold the keyboard when the next case starts, so it
        // is closed here.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
}

TEST(Keyboard, the_window_systems_own_keyboard_menu_event_opens_nothing_more) {
    Window w;
    Presses p;
    watch(w.grid, p);
    w.current_cell(1, 1);
    // For a Menu key the window system sends a context menu event besides the key press. The key
    // press has already done the right click's work, so answering this event too would press the
    // cell a second time.
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5));
    // As the window system delivers it (sendEvent would make it the program's own).
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w.grid, &e);
    EXPECT_EQ(p.all(), std::string());
}

TEST(Keyboard, escape_presses_the_cancel_of_where_the_focus_is) {
    struct Case {
        const char* name;
        // Runs on a new window before Escape is sent and leaves the focus where the case needs it.
        // The two numbers after it are the clicks expected on "Annulla" and on "Esci".
        std::function<void(Window&)> set_up;
        int cancels, exits;
    };
    // A panel that shows comes before the window, even with the focus outside it: the focus on the
    // grid still presses "Annulla". With "Annulla" disabled the place of the focus decides. Inside
    // the panel the key presses nothing, so 0 and 0, while outside it goes on to "Esci", so 0 and
    // 1.
    const Case cases[] = {
        {"the focus in a panel with its cancel", [](Window& w) { w.focus(w.box); }, 1, 0},
        {"the focus on the panel's cancel", [](Window& w) { w.focus(w.cancel); }, 1, 0},
        {"the focus on a grid of the window", [](Window& w) { w.focus(w.grid); }, 1, 0},
        {"the panel hidden", [](Window& w) { w.panel->hide(); w.focus(w.grid); }, 0, 1},
        {"the panel's cancel disabled, the focus in the panel",
         [](Window& w) { w.cancel->setEnabled(false); w.focus(w.box); }, 0, 0},
        {"the panel's cancel disabled, the focus outside",
         [](Window& w) { w.cancel->setEnabled(false); w.focus(w.first); }, 0, 1},
        {"the window's exit disabled", [](Window& w) { w.panel->hide(); w.exit->setEnabled(false); w.focus(w.first); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        c.set_up(w);
        // The target is read after the set-up has moved the focus, so the key starts from the same
        // control as a key typed by the user.
        key(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(w.cancels.count(), c.cancels);
        EXPECT_EQ(w.exits.count(), c.exits);
        EXPECT_EQ(w.firsts.count(), 0);
    }
}

TEST(Keyboard, escape_leaves_a_panel_in_the_windows_place_by_its_exit) {
    Window w;
    // The panel is a child of the form but in no layout, so its geometry is set by hand and it
    // lies over the window's upper left corner.
    QWidget* place = new QWidget(w.form);
    auto* back = new QPushButton("Esci", place);
    place->setGeometry(0, 0, 200, 100);
    QSignalSpy backs(back, &QAbstractButton::clicked);
    w.form->set_panel_exit(place, back);
    place->show();
    // The focus is put on a button outside the panel. Escape must press the panel's exit all the
    // same, and neither the window's "Esci" nor the other panel's "Annulla".
    w.focus(w.first);
    key(w.first, Qt::Key_Escape);
    EXPECT_EQ(backs.count(), 1);
    EXPECT_EQ(w.exits.count() + w.cancels.count(), 0);
}

TEST(Keyboard, escape_is_left_to_a_control_that_takes_it_and_to_a_window_without_a_cancel) {
    {
        SCOPED_TRACE("a list's label being edited");
        Window w;
        w.list->select_item(1);
        // The list opens a line edit for the label and gives it the focus. Escape belongs to that
        // box while it is open: it ends the edit with the old text "uno", and the window's cancels
        // get no click.
        w.list->StartLabelEdit(w.list->ListItems(1));
        QCoreApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        key(editor, Qt::Key_Escape);
        EXPECT_EQ(w.cancels.count() + w.exits.count(), 0);
        EXPECT_EQ(w.list->ListItems(1)->Text().toStdString(), "uno");
        // The box may have been deleted by now, so its pointer is compared and not used.
        EXPECT_NE(QApplication::focusWidget(), editor) << "the edit's box closed";
    }
    {
        SCOPED_TRACE("a held key's repeat");
        Window w;
        w.focus(w.box);
        // A held Escape sends repeats after its first press. If they counted, the key that closed
        // a panel would go on to press the cancel of whatever lies behind it.
        key(w.box, Qt::Key_Escape, Qt::NoModifier, true);
        EXPECT_EQ(w.cancels.count(), 0);
    }
    {
        SCOPED_TRACE("a window without a cancel");
        // A form with no cancel set, which counts the Escapes that reach its own key handler. The
        // button ignores the key, and Qt passes an ignored key on to the parent, so the count
        // becomes 1 if nothing took the key on the way.
        struct Own : Form {
            Own() : Form("own_keys") {}
            int escapes = 0;
            void keyPressEvent(QKeyEvent* e) override {
                if (e->key() == Qt::Key_Escape) ++escapes;
            }
        };
        QPointer<Own> own = new Own;
        auto* b = new QPushButton("OK", own);
        own->show();
        own->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(own.data()));
        b->setFocus(Qt::TabFocusReason);
        key(b, Qt::Key_Escape);
        EXPECT_EQ(own->escapes, 1) << "the window gets the key as ever";
        delete own.data();
    }
}

TEST(Keyboard, escape_comes_before_a_boxs_own_key_filter) {
    Window w;
    // The filter lets the digits through and nothing else, so Escape is a key it would refuse. The
    // click on "Annulla" shows that Escape was looked at before the filter got it.
    filter_typed_keys(w.box, [](int code) { return code >= '0' && code <= '9'; });
    w.focus(w.box);
    key(w.box, Qt::Key_Escape);
    EXPECT_EQ(w.cancels.count(), 1);
}

TEST(Keyboard, no_key_presses_anything_of_another_window_while_a_command_runs) {
    Window other;
    Presses p;
    watch(other.grid, p);
    other.current_cell(1, 1);
    Window w;
    // The second window made itself active as it was built, so the first one has to be activated
    // again before its grid can hold the focus.
    other.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.form.data()));
    other.current_cell(1, 1);
    // The command belongs to the second window's button, and the keys are sent to the first
    // window's grid from within it. They stand for a press, a menu and a cancel, and each must be
    // dropped while run_handler has not returned.
    run_handler(w.first, QString(), [&] {
        for (Qt::Key k : {Qt::Key_Space, Qt::Key_Menu, Qt::Key_Escape}) key(other.grid, k);
    });
    EXPECT_EQ(p.all(), std::string());
    EXPECT_EQ(other.cancels.count() + other.exits.count(), 0);
    // The same key to the same cell now works, which shows that the running command held the keys
    // back and not a lost focus or a grid that was not ready.
    key(other.grid, Qt::Key_Space);
    EXPECT_EQ(p.all(), std::string("down 1 at 1,1, up 1, click")) << "pressed once no command runs";
}

TEST(Keyboard, a_panel_in_the_windows_place_keeps_tab_and_takes_the_focus_when_it_opens) {
    Window w;
    QWidget* place = new QWidget(w.form);
    auto* option = new QCheckBox("Riepilogo", place);
    auto* print = new QPushButton("Stampa", place);
    auto* back = new QPushButton("Annulla", place);
    auto* layout = new QVBoxLayout(place);
    layout->addWidget(option);
    layout->addWidget(print);
    layout->addWidget(back);
    // The panel lies over the form outside its layout and starts hidden, so that showing it is
    // part of the command, as it is in the program.
    place->setGeometry(0, 0, 200, 150);
    place->hide();
    w.form->set_panel_exit(place, back);
    w.focus(w.first);
    // Opened by a command of the window that keeps the focus on its button.
    QObject::connect(w.first, &QAbstractButton::clicked, w.form, [&] {
        run_handler(w.first, QString(), [&] {
            place->show();
            place->raise();
            w.first->setFocus();
        });
    });
    key(w.first, Qt::Key_Space);
    // The command ends with the focus on its own button, so the panel can take it only once the
    // command is over; the events are processed to let that happen.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), option) << "the panel takes the focus";
    QStringList reached;
    // Four Tabs over three controls go past the end: from "Riepilogo" to "Stampa", "Annulla", back
    // to "Riepilogo" and on to "Stampa". The window's own controls, still visible and enabled
    // beside the panel, must not turn up in the list.
    for (int i = 0; i < 4; ++i) {
        key(QApplication::focusWidget(), Qt::Key_Tab);
        reached << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() + QApplication::focusWidget()->property("text").toString() : "none");
    }
    EXPECT_EQ(reached.join(", ").toStdString(), "Stampa, Annulla, Riepilogo, Stampa");
    // From "Stampa" the first Shift+Tab reaches "Riepilogo" and the second goes round to
    // "Annulla".
    key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), back) << "Shift+Tab goes round backwards";
    place->hide();
    w.focus(w.grid);
    key(w.grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.list) << "the panel closed, Tab goes through the window again";
}

TEST(Keyboard, a_panel_closed_with_the_focus_in_it_gives_the_focus_back_to_the_control_that_opened_it) {
    // Three states of the grid while the panel is open. In the last two it cannot hold the focus
    // at the moment the panel is hidden, which is where a plain return of the focus would fail.
    enum class Grid { enabled, kept_disabled, hidden_first };
    for (const Grid grid : {Grid::enabled, Grid::kept_disabled, Grid::hidden_first}) {
        SCOPED_TRACE(grid == Grid::enabled         ? "the grid enabled"
                     : grid == Grid::kept_disabled ? "the grid disabled while the panel is open"
                                                   : "the grid hidden before the panel shows (the focus moved on)");
        Window w;
        w.panel->hide();
        // The grid's press opens the panel with the focus in its box, as the
        // odds panel opens; its "Annulla" closes it. A command may hide the
        // control it was started from before its panel shows, as the
        // development hides the amounts' buttons while it shows its bets.
        QObject::connect(w.grid, &FlexGrid::MouseDown, w.form, [&](int, int, double, double) {
            run_handler(w.grid, QString(), [&] {
                // Hiding the control with the focus makes Qt move the focus on before the panel
                // shows. The control to go back to is therefore the one the command started from,
                // not the one with the focus when the panel appears.
                if (grid == Grid::hidden_first) w.grid->hide();
                w.panel->show();
                w.box->setFocus();
                if (grid == Grid::kept_disabled) w.grid->setEnabled(false);
            });
        });
        QObject::connect(w.cancel, &QAbstractButton::clicked, w.form, [&] {
            run_handler(w.cancel, QString(), [&] {
                // The panel is hidden before the grid is enabled and shown again. A focus given
                // back at the hide would find a control that cannot take it, so the return has to
                // hold once the whole command has run.
                w.panel->hide();
                w.grid->setEnabled(true);
                w.grid->show();
            });
        });
        w.current_cell(2, 2);
        key(w.grid, Qt::Key_Space);
        ASSERT_TRUE(w.panel->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), w.box);
        // Escape reaches the panel's "Annulla" from its box, so this also joins the cancel of the
        // focus's place with the return of the focus.
        key(w.box, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.cancels.count(), 1);
        EXPECT_FALSE(w.panel->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w.grid) << "back on the grid, at its cell";
        EXPECT_EQ(w.grid->Row(), 2);
    }
}

TEST(Keyboard, tab_goes_into_a_scrolling_panel_of_controls_and_stops_at_one_of_texts) {
    QPointer<Form> form = new Form("scrolling_panels");
    auto* layout = new QVBoxLayout(form);
    auto* before = new QPushButton("Prima", form);
    // A QScrollArea takes the focus from Tab by default. That would make a needless stop before
    // the check boxes here, while the area of plain text further down needs it, having nothing
    // inside that takes the keys.
    auto* leagues = new QScrollArea(form);
    auto* list = new QWidget;
    auto* ticks = new QVBoxLayout(list);
    auto* first = new QCheckBox("Serie A", list);
    ticks->addWidget(first);
    ticks->addWidget(new QCheckBox("Serie B", list));
    leagues->setWidget(list);
    auto* sheet = new QScrollArea(form);
    sheet->setWidget(new QLabel("Piramide"));
    auto* after = new QPushButton("Dopo", form);
    for (QWidget* w : std::initializer_list<QWidget*>{before, leagues, sheet, after}) layout->addWidget(w);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
    before->setFocus(Qt::TabFocusReason);
    key(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first) << "into the panel of controls, not onto it";
    // Two Tabs: the first goes from "Serie A" to "Serie B", the second leaves the panel for the
    // sheet of texts.
    key(first, Qt::Key_Tab);
    key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sheet) << "onto the panel of texts, which scrolls by the keys";
    delete form.data();
}

TEST(Keyboard, every_control_with_the_focus_shows_it) {
    QPointer<Form> form = new Form("focus_marks");
    // The marks are tested under the program's own skin, since a style can hide the mark that Qt
    // would draw by itself.
    Skin().ApplySkin(form);
    auto* layout = new QVBoxLayout(form);
    auto* away = new QPushButton("Altrove", form);
    auto* combo = new ComboBox(form);
    combo->AddItem("10.000,00");
    combo->setListIndex(0);
    auto* typed = new ComboBox(form);
    typed->setEditable(true);
    typed->AddItem("1,50");
    auto* tinted = new ComboBox(form);
    tinted->AddItem("Normale");
    // A style sheet set on the control itself wins over rules from above, so a mark that came from
    // the form's style could be lost here.
    tinted->setStyleSheet("QComboBox { color: #000080; }");
    auto* grid = new FlexGrid(form);
    grid->setRows(3);
    grid->setCols(3);
    auto* list = new ListView(form);
    list->add_column("k", "Nome", 1500);
    list->add_item("uno");
    auto* text = new QTextEdit(form);
    text->setReadOnly(true);
    text->setPlainText("Messaggio");
    auto* sheet = new QScrollArea(form);
    // With no frame there is no border of its own to recolour, and the text is higher than the 60
    // pixels allowed, so the panel scrolls and is worth a stop.
    sheet->setFrameShape(QFrame::NoFrame);
    auto* texts = new QLabel("Piramide\n\n\n\n\n\n\n\n\n\n\n\nStatistica");
    sheet->setWidget(texts);
    sheet->setMaximumHeight(60);
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"a button", new QPushButton("OK", form)},
        {"a check box", new QCheckBox("Riepilogo", form)},
        {"an option", new QRadioButton("Sviluppo", form)},
        {"a list box", combo},
        {"an editable list box", typed},
        {"a list box with a colour of its own", tinted},
        {"a text box", new QLineEdit("7", form)},
        {"a spin box", new QSpinBox(form)},
        {"a grid", grid},
        {"a list view", list},
        {"a read-only text", text},
        {"a scrolling panel of texts", sheet},
    };
    for (const auto& [name, c] : controls) layout->addWidget(c);
    layout->addWidget(away);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
    for (const auto& [name, c] : controls) {
        SCOPED_TRACE(name);
        // Given by the program, not by Tab: the mark shows however the focus came.
        away->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        const QImage without = c->grab().toImage();
        c->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // Without the focus the two pictures would be equal for the wrong reason, so the test
        // stops here and does not blame the mark.
        ASSERT_TRUE(c->hasFocus());
        const QImage with = c->grab().toImage();
        // The images are compared by their pixels, so one that differs is enough; what the mark
        // looks like is left open.
        EXPECT_NE(with, without) << "the control looks the same with the focus";
    }
    delete form.data();
}

TEST(Keyboard, cells_a_press_edits_are_one_stop_the_arrows_choose_a_cell_and_space_or_return_press_it) {
    QPointer<Form> form = new Form("cells_window");
    auto* layout = new QVBoxLayout(form);
    auto* before = new QPushButton("Prima", form);
    auto* strip = new QWidget(form);
    strip->setFixedSize(110, 75);
    QList<QWidget*> cells;
    for (int k = 0; k < 6; ++k) {
        auto* c = new QLabel(QString::number(k), strip);
        c->setGeometry(5 + 35 * (k % 3), 5 + 35 * (k / 3), 30, 30);
        cells << c;
    }
    auto* after = new QPushButton("Dopo", form);
    for (QWidget* w : std::initializer_list<QWidget*>{before, strip, after}) layout->addWidget(w);
    std::vector<int> pressed;
    // The 3 is the number of cells in a line, which Up and Down move by. The function gets the
    // cell's index in the list, the same number that its label shows.
    press_cells_by_keys(strip, cells, 3, [&](int k) { pressed.push_back(k); });
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));

    before->setFocus(Qt::TabFocusReason);
    key(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), strip) << "Tab reaches the cells";
    key(strip, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "and leaves them at the next Tab: one stop";
    key(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), strip);

    // Cells 0 1 2 over 3 4 5, Left and Right in their order from line to
    // line, Up and Down a line: each key, the cell current after it and the
    // presses so far.
    struct Step {
        Qt::Key key;
        int current;
        std::vector<int> pressed;
        bool repeat = false;
    };
    // The steps run on one strip, each starting from the cell and the presses that the one before
    // left. Right goes from 2 to 3 across the line's end but stays at 5, the last; Down stays at 3
    // and Up at 1, as there is no line beyond. The last step is a held Space, which adds no press
    // to 0, 3, 5.
    const Step steps[] = {
        {Qt::Key_Space, 0, {0}},
        {Qt::Key_Right, 1, {0}},
        {Qt::Key_Right, 2, {0}},
        {Qt::Key_Right, 3, {0}},
        {Qt::Key_Return, 3, {0, 3}},
        {Qt::Key_Up, 0, {0, 3}},
        {Qt::Key_Down, 3, {0, 3}},
        {Qt::Key_Down, 3, {0, 3}},
        {Qt::Key_Right, 4, {0, 3}},
        {Qt::Key_Right, 5, {0, 3}},
        {Qt::Key_Right, 5, {0, 3}},
        {Qt::Key_Enter, 5, {0, 3, 5}},
        {Qt::Key_Left, 4, {0, 3, 5}},
        {Qt::Key_Up, 1, {0, 3, 5}},
        {Qt::Key_Up, 1, {0, 3, 5}},
        {Qt::Key_End, 5, {0, 3, 5}},
        {Qt::Key_Home, 0, {0, 3, 5}},
        {Qt::Key_Left, 0, {0, 3, 5}},
        {Qt::Key_Space, 0, {0, 3, 5}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key).toString().toStdString() + " to cell " + std::to_string(s.current));
        key(strip, s.key, Qt::NoModifier, s.repeat);
        EXPECT_EQ(current_cell(strip), s.current);
        EXPECT_EQ(pressed, s.pressed);
        EXPECT_EQ(QApplication::focusWidget(), strip);
    }

    // A press of the mouse on a cell makes it current.
    QTest::mousePress(cells[4], Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(cells[4], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(current_cell(strip), 4);
    EXPECT_EQ(QApplication::focusWidget(), strip) << "the cells take the focus with the press";
    key(strip, Qt::Key_Space);
    // Space presses the cell that the mouse made current, so the mouse and the keys share one
    // current cell. Just the last press is checked, whatever the mouse itself added before.
    EXPECT_EQ(pressed.back(), 4);

    // The current cell shows the focus.
    QCoreApplication::processEvents();
    const QImage with = strip->grab().toImage();
    after->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_NE(strip->grab().toImage(), with) << "the cells look the same without the focus";
    delete form.data();
}

TEST(Keyboard, a_panel_over_the_window_keeps_tab_and_the_keys_until_it_closes) {
    Window w;
    Presses p;
    watch(w.grid, p);
    // The ampersand gives the button the shortcut Alt+P, needed further down to test that the
    // panel also holds back the window's letters.
    w.first->setText("&Primo");
    w.form->set_panel_over(w.panel, w.cancel);
    w.panel->hide();
    // The grid's press opens the panel, as a cell opens the odds panel; its
    // "Annulla" closes it.
    QObject::connect(w.grid, &FlexGrid::MouseDown, w.form, [&](int, int, double, double) {
        run_handler(w.grid, QString(), [&] { w.panel->show(); });
    });
    QObject::connect(w.cancel, &QAbstractButton::clicked, w.form, [&] {
        run_handler(w.cancel, QString(), [&] { w.panel->hide(); });
    });
    w.current_cell(2, 2);
    key(w.grid, Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.panel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.box) << "the panel takes the focus";
    // The press that opened the panel is in the log. It is cleared so that the later check speaks
    // of the keys sent while the panel covers the grid.
    p.seen.clear();

    QStringList reached;
    for (int i = 0; i < 4; ++i) {
        key(QApplication::focusWidget(), Qt::Key_Tab);
        // The box and the button are told apart by their class: from the box the first Tab reaches
        // the button, and four Tabs make two rounds.
        reached << QApplication::focusWidget()->metaObject()->className();
    }
    EXPECT_EQ(reached.join(", ").toStdString(), "QPushButton, QLineEdit, QPushButton, QLineEdit")
        << "Tab goes round the panel's box and Annulla";
    key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.cancel) << "Shift+Tab too";

    // What the panel covers takes no key: neither an Alt letter nor a key
    // sent to it.
    key(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(w.firsts.count(), 0) << "Alt+P presses nothing of the window under the panel";
    EXPECT_TRUE(w.panel->isAncestorOf(QApplication::focusWidget()));
    // The keys are sent straight to the covered grid, past the focus. Right would move its cell
    // from column 2 to 3 and Space would press it, so the column and the empty log show that
    // neither got through.
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Space}) key(w.grid, k);
    EXPECT_EQ(p.all(), std::string()) << "the grid takes no key";
    EXPECT_EQ(w.grid->Col(), 2);

    key(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.cancels.count(), 1);
    EXPECT_FALSE(w.panel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.grid) << "back where the panel was opened";
    // The same letter that did nothing under the panel now presses the button, so the earlier
    // silence came from the panel and not from a shortcut that never worked.
    key(w.grid, Qt::Key_P, Qt::AltModifier);
    QTest::qWait(200);  // the button's press shows before it clicks
    EXPECT_EQ(w.firsts.count(), 1) << "the panel closed, the window takes its keys again";
    EXPECT_EQ(QApplication::focusWidget(), w.first) << "an Alt letter gives its button the focus as it presses it";
}

namespace {

// The main window's client area with the program's windows in their frames.
struct ClientArea {
    QWidget main;
    // The area is a child of the main widget, which is declared first and so exists when the area
    // is made.
    QMdiArea* area = new QMdiArea(&main);
    ClientArea() {
        main.resize(800, 600);
        area->setGeometry(0, 0, 800, 600);
        set_main_window(&main, area);
        main.show();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    // The main window is unregistered before the members go, so that nothing is left pointing at
    // them. The forms are then deleted from a copy of the list, as the list itself may change
    // while a form is deleted.
    ~ClientArea() {
        set_main_window(nullptr, nullptr);
        for (Form* f : std::vector<Form*>(Forms())) delete f;
    }
    void open(Form* f) {
        // addSubWindow wants a widget to make a frame, so it gets an empty one, deleted at once to
        // leave the frame free for the form. The frame is fitted before both are shown, and
        // activating it last lets the window's controls hold the focus.
        QMdiSubWindow* sub = area->addSubWindow(new QWidget);
        delete sub->widget();
        place_in_frame(sub, f);
        fit_window_frame(f, false);
        sub->show();
        f->show();
        area->setActiveSubWindow(sub);
    }
};

}  // namespace

TEST(Keyboard, a_window_opens_with_the_focus_on_its_first_control_and_gives_it_back_to_the_control_that_opened_it) {
    // How the command opens the second window: by Space on its button, by the
    // button's Alt letter with the focus elsewhere, and with the focus left
    // by its code on a control of a panel that does not show.
    enum class Open { Space, AltLetter, FocusOnHiddenControl };
    for (const Open how : {Open::Space, Open::AltLetter, Open::FocusOnHiddenControl}) {
        SCOPED_TRACE(how == Open::Space ? "Space" : how == Open::AltLetter ? "Alt letter" : "focus left hidden");
        ClientArea client;
        auto* first = new Form("first_window");
        auto* one = new QPushButton("Uno", first);
        auto* opens = new QPushButton("&Apri", first);
        auto* first_layout = new QVBoxLayout(first);
        first_layout->addWidget(one);
        first_layout->addWidget(opens);
        client.open(first);
        QPointer<Form> second;
        QPushButton* top = nullptr;
        QObject::connect(opens, &QAbstractButton::clicked, first, [&] {
            run_handler(opens, QString(), [&] {
                second = new Form("second_window");
                // The hidden panel's box is made before the other controls and would be first in
                // their order. A search for the first control must pass over what does not show,
                // and find "Primo".
                auto* hidden_panel = new QWidget(second);
                auto* hidden_box = new QLineEdit(hidden_panel);
                hidden_panel->hide();
                top = new QPushButton("Primo", second);
                auto* out = new QPushButton("Esci", second);
                auto* layout = new QVBoxLayout(second);
                layout->addWidget(hidden_panel);
                layout->addWidget(top);
                layout->addWidget(out);
                QObject::connect(out, &QAbstractButton::clicked, second, [&] {
                    run_handler(second, QString(), [&] { second->Unload(); });
                });
                client.open(second);
                // A hidden control cannot take the keyboard; Qt just remembers it as the one to
                // have the focus. Left so, the window would open with no control taking the keys.
                if (how == Open::FocusOnHiddenControl) hidden_box->setFocus();
            });
        });
        if (how == Open::AltLetter) {
            // The focus is on another button when the letter is typed. The control to come back to
            // is still "Apri", which ran the command, as the last check shows.
            one->setFocus(Qt::TabFocusReason);
            key(one, Qt::Key_A, Qt::AltModifier);
            QTest::qWait(200);  // the button's press shows before it clicks
        } else {
            opens->setFocus(Qt::TabFocusReason);
            key(opens, Qt::Key_Space);
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(second);
        EXPECT_EQ(QApplication::focusWidget(), top) << "the window opens with the focus on its first control";
        // findChildren gives the buttons in the order they were made, so the last one is "Esci".
        QWidget* out = second->findChildren<QPushButton*>().last();
        out->setFocus(Qt::TabFocusReason);
        key(out, Qt::Key_Space);
        QCoreApplication::processEvents();
        // An object given to deleteLater is not deleted by processEvents called from here, outside
        // a running event loop. Its deletion is asked for by name, so that the QPointer below is
        // null once the window has gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(second);
        EXPECT_EQ(QApplication::focusWidget(), opens) << "back on the control that opened it";
    }
}

TEST(Keyboard, a_group_of_options_is_one_stop_of_tab_on_the_option_chosen) {
    QPointer<Form> form = new Form("options_window");
    auto* layout = new QVBoxLayout(form);
    auto* before = new QPushButton("Prima", form);
    // Radio buttons with the same parent exclude each other, so the two need a parent of their own
    // to form the group.
    auto* group = new QWidget(form);
    auto* by_day = new QRadioButton("Analisi per giornata", group);
    auto* by_date = new QRadioButton("Analisi per data", group);
    auto* options = new QHBoxLayout(group);
    options->addWidget(by_day);
    options->addWidget(by_date);
    auto* after = new QPushButton("Dopo", form);
    for (QWidget* w : std::initializer_list<QWidget*>{before, group, after}) layout->addWidget(w);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
    // Chosen by the program, by the user's click on the other and again by
    // the program: Tab and Shift+Tab stop at the option chosen.
    const std::function<void()> choices[] = {
        [&] { by_date->setChecked(true); },
        [&] { QTest::mouseClick(by_day, Qt::LeftButton); },
        [&] { by_date->setChecked(true); },
    };
    for (const auto& choose : choices) {
        choose();
        // The option that should be the stop is read back from the buttons after the choice. The
        // choices build on each other: the click has to undo what the program chose, and the
        // program then what the click chose.
        QRadioButton* chosen = by_day->isChecked() ? by_day : by_date;
        SCOPED_TRACE(chosen->text().toStdString());
        before->setFocus(Qt::TabFocusReason);
        key(before, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), chosen) << "Tab";
        key(chosen, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << "one stop";
        key(after, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), chosen) << "Shift+Tab";
    }
    delete form.data();
}

TEST(Keyboard, a_scrolling_panel_that_shows_nothing_yet_is_no_stop_nor_one_whose_controls_came_later) {
    QPointer<Form> form = new Form("growing_list");
    auto* layout = new QVBoxLayout(form);
    auto* before = new QPushButton("Prima", form);
    auto* rows = new QScrollArea(form);
    auto* content = new QWidget;
    // The content has no layout to give it a size, so it is set here; the controls added later are
    // placed by hand for the same reason.
    content->resize(200, 200);
    rows->setWidget(content);
    auto* after = new QPushButton("Dopo", form);
    for (QWidget* w : std::initializer_list<QWidget*>{before, rows, after}) layout->addWidget(w);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
    // The stops Tab reaches from the first button, round to it.
    const auto stops = [&] {
        QList<QWidget*> reached;
        before->setFocus(Qt::TabFocusReason);
        // The round ends when Tab is back at the first button, which is then the last in the list.
        // The limit of six keys ends it too if Tab gets caught somewhere and does not come back.
        for (int i = 0; i < 6 && (reached.isEmpty() || reached.last() != before); ++i) {
            key(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        return reached;
    };
    EXPECT_EQ(stops(), (QList<QWidget*>{after, before})) << "an empty list is no stop";
    auto* text = new QLabel("Pilota", content);
    // A child added to a parent that already shows stays hidden until it is shown itself, and a
    // hidden one must not count as content.
    text->show();
    EXPECT_EQ(stops(), (QList<QWidget*>{rows, after, before})) << "a list of texts is a stop";
    auto* driver = new QLineEdit(content);
    driver->move(0, 30);
    driver->show();
    const QList<QWidget*> with_rows = stops();
    // The list was a stop a moment ago and must stop being one as soon as it holds a control. The
    // answer therefore has to follow the content at the time of the key, not at the time the
    // window opened.
    EXPECT_TRUE(with_rows.contains(driver) && !with_rows.contains(rows))
        << "the rows' boxes are the stops, not the list";
    delete form.data();
}

TEST(Keyboard, the_menu_key_and_shift_f10_open_the_menu_of_the_focused_control_in_the_toolkits_dialogs) {
    QtUiServices services;
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the name box", [&] { services.input_box("Nome", "Quadrivo Orbis 2012", "alfa", nullptr); }},
        {"the file choice", [&] { services.choose_open_file("Apri", QDir::tempPath(), "*.dat", nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList menus;
        // The calls below open a modal dialog and come back when it closes, so the test's work is
        // queued beforehand and runs in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            QTest::qWaitForWindowActive(dialog);
            for (const QKeySequence& k : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
                QWidget* focus = QApplication::focusWidget();
                // With the focus outside the dialog the key is left out. The list of results is
                // then shorter than two and the check after the dialog fails.
                if (!focus || !dialog->isAncestorOf(focus)) continue;
                QTest::keySequence(focus, k);
                QCoreApplication::processEvents();
                QWidget* menu = QApplication::activePopupWidget();
                menus << (qobject_cast<QMenu*>(menu) ? "menu" : "no menu");
                // The first key's menu is closed before the second key is tried, or the second
                // would find the old menu and pass without opening one.
                if (menu) menu->close();
                QCoreApplication::processEvents();
            }
            // Ends the dialog's event loop; without it the call that opened the dialog would not
            // return and the test would hang.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        c.open();
        EXPECT_EQ(menus.join(", ").toStdString(), "menu, menu");
    }
}

TEST(Keyboard, a_question_asked_without_a_window_shows_the_focus_as_one_over_a_window_does) {
    // The focused default button of a Yes/No question, over a window of the
    // program and over none.
    QPointer<Form> form = new Form("asking_window");
    // The skin is put on the form and not on the question. A question over the form can take its
    // look from its parent, while one asked with no parent has nowhere to inherit it from.
    Skin().ApplySkin(form);
    form->resize(300, 200);
    form->show();
    QtUiServices services;
    // Asks the question over the given parent and returns a picture of the button with the focus.
    // The timer is set first because message_box waits for an answer; it takes the picture and
    // then closes the box.
    const auto yes_button = [&](QWidget* parent) {
        QImage seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            QTest::qWaitForWindowActive(box);
            QWidget* focus = QApplication::focusWidget();
            if (focus) seen = focus->grab().toImage();
            box->reject();
        });
        services.message_box("Confermi?", vbYesNo, "Quadrivo Orbis 2012", parent);
        return seen;
    };
    const QImage over_window = yes_button(form);
    const QImage over_none = yes_button(nullptr);
    // Two pictures that were never taken would be equal as well, so the first must exist; the
    // comparison then requires the second to be there too.
    ASSERT_FALSE(over_window.isNull());
    EXPECT_EQ(over_none, over_window);
    delete form.data();
}

TEST(Keyboard, a_panel_closed_once_its_command_showed_a_box_gives_the_focus_back_to_the_control_that_opened_it) {
    Window w;
    w.panel->hide();
    QObject::connect(w.first, &QAbstractButton::clicked, w.form, [&] {
        run_handler(w.first, QString(), [&] {
            w.panel->show();
            w.box->setFocus();
        });
    });
    // The panel's button stands for its "Stampa": a box tells where the
    // printout went, then the panel closes.
    QtUiServices services;
    QObject::connect(w.cancel, &QAbstractButton::clicked, w.form, [&] {
        run_handler(w.cancel, QString(), [&] {
            // Queued before the box opens, as message_box does not return until the box is
            // answered.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
            });
            // The box takes the focus away and gives it back in the middle of the command. The
            // control that opened the panel must still be known after that, when the panel is
            // hidden.
            services.message_box("La stampa è stata salvata nel file", vbOKOnly, "Quadrivo Orbis 2012", w.form);
            w.panel->hide();
        });
    });
    w.focus(w.first);
    key(w.first, Qt::Key_Space);
    ASSERT_TRUE(w.panel->isVisible());
    w.focus(w.cancel);
    key(w.cancel, Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.panel->isVisible());
    // The form may not be active again so soon after the box has closed, and the application then
    // has no focus widget. The form still remembers which of its controls will have the focus, so
    // that one is taken instead.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.form->focusWidget();
    EXPECT_EQ(focus, w.first) << "the focus is back on the control that opened the panel";
}
