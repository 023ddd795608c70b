// Whose focus it is: a window losing and regaining the activation (another
// window, the window system's focus events, a pop-up menu) runs none of the
// controls' focus handlers and leaves text, caret and selection as the user
// left them, while Tab and a click still run them; a focus change held back
// while a command runs is told before the press, key or shortcut queued
// behind the command; a box that keeps the focus until its value is
// acceptable drops the press that would take it.
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qd::ui;

namespace {

// The betting window's event code: digits padded to four on leaving.
QString padded_code(const QString& typed) {
    bool number = false;
    const int n = typed.toInt(&number);
    return number && !typed.isEmpty() ? QString("%1").arg(n, 4, 10, QChar('0')) : typed;
}

// A window of the program in its frame in the main window, with the box
// under test, a second box and a button; another top-level window stands for
// another program.
struct Fixture {
    QWidget elsewhere;  // another program's window
    QWidget main;
    QMdiArea* area = nullptr;
    QMdiSubWindow* frame = nullptr;
    QPointer<Form> window;
    QLineEdit* box = nullptr;  // the line edit the user types into
    QWidget* control = nullptr;  // the control the handlers belong to (the box, or its combo)
    QLineEdit* next = nullptr;
    QPushButton* button = nullptr;
    int got = 0, lost = 0;

    Fixture() {
        elsewhere.setWindowTitle("xterm");
        elsewhere.resize(200, 100);
        main.setWindowTitle("Quadrivo");
        auto* main_layout = new QVBoxLayout(&main);
        area = new QMdiArea(&main);
        main_layout->addWidget(area);
        window = new Form("frmquadrivo");
        auto* layout = new QVBoxLayout(window);
        next = new QLineEdit(window);
        next->setObjectName("next");
        button = new QPushButton("Copia", window);
        layout->addWidget(next);
        layout->addWidget(button);
        layout->addStretch();
        frame = area->addSubWindow(window);
    }
    ~Fixture() { delete window.data(); }

    void show(QWidget* c, QLineEdit* edit) {
        control = c;
        box = edit;
        qobject_cast<QVBoxLayout*>(window->layout())->insertWidget(0, c);
        setTabOrder(c, next);
        main.resize(600, 400);
        frame->resize(300, 240);
        elsewhere.show();
        main.show();
        frame->show();
        activate(&main);
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box, "12");
        QCoreApplication::processEvents();
    }
    static void setTabOrder(QWidget* a, QWidget* b) { QWidget::setTabOrder(a, b); }
    static void activate(QWidget* w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
};

// What a window hangs its handlers on: its own filter of the control's focus
// events, or the box's editing finished.
struct Handlers : QObject {
    Fixture* f = nullptr;
    std::function<void()> left;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (focus_entered(e)) {
            ++f->got;
            f->box->selectAll();
        } else if (focus_left(e)) {
            left();
        }
        (void)watched;
        return false;
    }
};

struct Kind {
    const char* what;
    std::function<void(Fixture&, Handlers&)> build;
};

const Kind kKinds[] = {
    {"a text box with GotFocus and LostFocus",
     [](Fixture& f, Handlers& h) {
         auto* box = new TextBox(f.window);
         h.left = [&f, box] {
             ++f.lost;
             box->setText(padded_code(box->Text()));
         };
         box->installEventFilter(&h);
         f.show(box, box);
     }},
    {"a text box whose LostFocus hangs on its editing finished",
     [](Fixture& f, Handlers&) {
         auto* box = new TextBox(f.window);
         on_editing_finished(box, f.window, [&f, box] {
             ++f.lost;
             box->setText(padded_code(box->Text()));
         });
         f.show(box, box);
     }},
    {"an editable combo box with LostFocus",
     [](Fixture& f, Handlers& h) {
         auto* combo = new ComboBox(f.window);
         combo->setEditable(true);
         combo->AddItem("------");
         h.left = [&f, combo] {
             ++f.lost;
             combo->setEditText(padded_code(combo->currentText()));
         };
         combo->installEventFilter(&h);
         combo->lineEdit()->installEventFilter(&h);
         f.show(combo, combo->lineEdit());
     }},
};

// Ways the focus leaves the window's control and comes back without the
// user moving it to another control of the window.
struct Away {
    const char* what;
    std::function<void(Fixture&)> away, back;
};

void send_focus(QWidget* w, QEvent::Type type, Qt::FocusReason reason) {
    QFocusEvent e(type, reason);
    QCoreApplication::sendEvent(w, &e);
}

const Away kAways[] = {
    {"another window activated, then the window again",
     [](Fixture& f) { Fixture::activate(&f.elsewhere); }, [](Fixture& f) { Fixture::activate(&f.main); }},
    {"the program left, then activated again through the window's frame (as X11 does)",
     [](Fixture&) {
         QApplication::setActiveWindow(nullptr);
         QCoreApplication::processEvents();
     },
     [](Fixture& f) {
         // The main window's focus child is the window's frame: the frame
         // gets the focus and passes it on to the box.
         f.frame->setFocus(Qt::OtherFocusReason);
         Fixture::activate(&f.main);
     }},
    {"a click on the window's background (its frame takes the focus and gives it back)",
     [](Fixture& f) {
         QTest::mouseClick(f.window, Qt::LeftButton, {}, QPoint(f.window->width() - 5, f.window->height() - 5));
     },
     [](Fixture&) {}},
    {"the window system's FocusOut and FocusIn of an activation",
     [](Fixture& f) { send_focus(QApplication::focusWidget(), QEvent::FocusOut, Qt::ActiveWindowFocusReason); },
     [](Fixture&) { send_focus(QApplication::focusWidget(), QEvent::FocusIn, Qt::ActiveWindowFocusReason); }},
    {"another window raised and activated by the window system, then the window",
     [](Fixture& f) {
         f.elsewhere.raise();
         f.elsewhere.activateWindow();
         QTest::qWait(20);
     },
     [](Fixture& f) {
         f.main.activateWindow();
         QTest::qWait(20);
     }},
    {"a pop-up menu opened over the window and closed",
     [](Fixture& f) {
         auto* menu = new QMenu(f.window);
         menu->setObjectName("popup");
         menu->addAction("Copia");
         menu->popup(f.window->mapToGlobal(QPoint(10, 10)));
         QCoreApplication::processEvents();
     },
     [](Fixture& f) {
         auto* menu = f.window->findChild<QMenu*>("popup");
         menu->close();
         QCoreApplication::processEvents();
         delete menu;
     }},
};

}  // namespace

TEST(Focus, leaving_the_window_and_coming_back_runs_no_focus_handler_and_keeps_caret_and_selection) {
    // The user typed "12" and left the caret between the digits, or chose
    // the "2"; the window loses the focus and gets it back. The box keeps
    // its text, caret and selection, and the next key goes where the user
    // left the caret.
    struct Left {
        const char* what;
        int cursor, selection_start, selection_length;
        const char* after_key;  // "5" typed on coming back
    };
    const Left lefts[] = {{"the caret between the digits", 1, -1, 0, "152"}, {"the \"2\" chosen", 2, 1, 1, "15"}};
    for (const Kind& kind : kKinds) {
        for (const Away& away : kAways) {
            for (const Left& left : lefts) {
                const std::string what = std::string(kind.what) + ", " + away.what + ", " + left.what;
                Fixture f;
                Handlers h;
                h.f = &f;
                kind.build(f, h);
                ASSERT_TRUE(f.box->hasFocus()) << what;
                if (left.selection_start >= 0) f.box->setSelection(left.selection_start, left.selection_length);
                else f.box->setCursorPosition(left.cursor);
                f.got = f.lost = 0;

                away.away(f);
                EXPECT_EQ(f.box->text(), QString("12")) << what << ": while away";
                away.back(f);
                ASSERT_EQ(QApplication::focusWidget(), f.control == f.box ? static_cast<QWidget*>(f.box) : f.control)
                    << what << ": the focus comes back to the box";
                EXPECT_EQ(f.got, 0) << what << ": GotFocus ran";
                EXPECT_EQ(f.lost, 0) << what << ": LostFocus ran";
                EXPECT_EQ(f.box->text(), QString("12")) << what;
                EXPECT_EQ(f.box->cursorPosition(), left.cursor) << what << ": the caret moved";
                EXPECT_EQ(f.box->selectionStart(), left.selection_start) << what << ": the selection changed";
                QTest::keyClick(f.box, Qt::Key_5);
                EXPECT_EQ(f.box->text(), QString(left.after_key)) << what << ": the next key";
            }
        }
    }
}

TEST(Focus, leaving_the_box_after_coming_back_runs_its_lost_focus_once) {
    // The user typed "12", left the program and came back, then leaves the
    // box with Tab (or presses Enter): its LostFocus runs then, once, also
    // where it hangs on the box's editing finished, which the box sent
    // already as its window lost the activation.
    struct Leave {
        const char* what;
        int key;
        int lost;  // LostFocus runs
    };
    const Leave leaves[] = {{"Tab", Qt::Key_Tab, 1}, {"Enter", Qt::Key_Return, -1}};
    for (const Kind& kind : kKinds) {
        for (const Away& away : kAways) {
            for (const Leave& leave : leaves) {
                const std::string what = std::string(kind.what) + ", " + away.what + ", then " + leave.what;
                const bool on_finished = std::string(kind.what).find("editing finished") != std::string::npos;
                if (leave.lost < 0 && !on_finished) continue;  // Enter leaves no focus
                Fixture f;
                Handlers h;
                h.f = &f;
                kind.build(f, h);
                f.got = f.lost = 0;
                away.away(f);
                away.back(f);
                ASSERT_EQ(f.lost, 0) << what;
                QTest::keyClick(f.box, static_cast<Qt::Key>(leave.key));
                QCoreApplication::processEvents();
                EXPECT_EQ(f.lost, 1) << what << ": LostFocus";
                EXPECT_EQ(f.box->text(), QString("0012")) << what;
                if (leave.key == Qt::Key_Tab) {
                    QTest::keyClick(f.next, Qt::Key_Tab, Qt::ShiftModifier);
                    QTest::keyClick(f.box, Qt::Key_Tab);
                    EXPECT_EQ(f.lost, on_finished ? 1 : 2) << what << ": left again, nothing typed";
                }
            }
        }
    }
}

TEST(Focus, moving_the_focus_to_another_control_runs_the_focus_handlers) {
    // Tab, a click on another control, the program's setFocus: LostFocus
    // pads the code; coming back by the same way runs GotFocus (the text
    // box selects its text).
    struct Move {
        const char* what;
        std::function<void(Fixture&)> away, back;
    };
    const Move moves[] = {
        {"Tab and Shift+Tab", [](Fixture& f) { QTest::keyClick(f.box, Qt::Key_Tab); },
         [](Fixture& f) { QTest::keyClick(f.next, Qt::Key_Tab, Qt::ShiftModifier); }},
        {"a click on the other box and back", [](Fixture& f) { QTest::mouseClick(f.next, Qt::LeftButton); },
         [](Fixture& f) { QTest::mouseClick(f.control, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"the program's setFocus", [](Fixture& f) { f.next->setFocus(Qt::OtherFocusReason); },
         [](Fixture& f) { f.control->setFocus(Qt::OtherFocusReason); }},
    };
    for (const Kind& kind : kKinds) {
        for (const Move& move : moves) {
            const std::string what = std::string(kind.what) + ", " + move.what;
            Fixture f;
            Handlers h;
            h.f = &f;
            kind.build(f, h);
            f.got = f.lost = 0;
            move.away(f);
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), f.next) << what;
            EXPECT_EQ(f.lost, 1) << what << ": LostFocus";
            EXPECT_EQ(f.box->text(), QString("0012")) << what;
            move.back(f);
            QCoreApplication::processEvents();
            EXPECT_TRUE(f.box->hasFocus() || f.control->hasFocus()) << what;
            if (f.box->hasFocus() && std::string(kind.what).find("GotFocus") != std::string::npos)
                EXPECT_EQ(f.got, 1) << what << ": GotFocus";
        }
    }
}

TEST(Focus, a_text_box_leaves_its_caret_at_the_start_when_the_focus_moves_on_and_not_when_its_window_deactivates) {
    // A long text shows its start once the user moves on; the window going
    // to the background leaves the caret where the user put it.
    Fixture f;
    Handlers h;
    h.f = &f;
    auto* box = new TextBox(f.window);
    f.show(box, box);
    box->setCursorPosition(2);
    Fixture::activate(&f.elsewhere);
    EXPECT_EQ(box->cursorPosition(), 2);
    Fixture::activate(&f.main);
    EXPECT_EQ(box->cursorPosition(), 2);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->cursorPosition(), 0);
}

namespace {

// The betting window's event code box and its Copia command, with a long
// command on another button: what Copia copies is the code as LostFocus left
// it.
struct OddsEntry {
    QPointer<Form> window;
    TextBox* txtcod = nullptr;
    QLineEdit* txtquota = nullptr;
    QPushButton* calcolo = nullptr;
    QPushButton* copia = nullptr;
    QAction* copy_shortcut = nullptr;
    QStringList copied;
    int lost = 0;
    bool refuse = false;  // LostFocus says the code is wrong
    std::function<void()> queue_behind;  // the input queued behind the command
    Handlers handlers;

    OddsEntry() {
        window = new Form("frmquadrivo");
        auto* layout = new QVBoxLayout(window);
        txtcod = new TextBox(window);
        txtcod->setObjectName("txtcod");
        txtquota = new QLineEdit(window);
        txtquota->setObjectName("txtquota");
        calcolo = new QPushButton("CALCOLO", window);
        copia = new QPushButton("Copia", window);
        for (QWidget* w : {static_cast<QWidget*>(txtcod), static_cast<QWidget*>(txtquota),
                           static_cast<QWidget*>(calcolo), static_cast<QWidget*>(copia)})
            layout->addWidget(w);
        copy_shortcut = new QAction("Copia", window);
        copy_shortcut->setShortcut(QKeySequence("Ctrl+K"));
        window->addAction(copy_shortcut);
        const auto copy = [this] { run_handler(window, {}, [this] { copied << txtcod->Text(); }); };
        QObject::connect(copia, &QPushButton::clicked, window, copy);
        QObject::connect(copy_shortcut, &QAction::triggered, window, copy);
        handlers.left = [this] {
            run_handler(window, {}, [this] {
                ++lost;
                txtcod->setText(padded_code(txtcod->Text()));
                if (refuse) MsgBox("Codice evento non valido", vbOKOnly, {}, window);
            });
        };
        txtcod->installEventFilter(&handlers);
        // CALCOLO runs long: meanwhile the user clicks the odds box (the
        // focus moves there, the press is dropped) and then presses on.
        QObject::connect(calcolo, &QPushButton::clicked, window, [this] {
            run_handler(window, {}, [this] {
                QTest::mouseClick(txtquota, Qt::LeftButton);
                for (int i = 0; i < 3; ++i) do_events();
                queue_behind();
            });
        });
        window->resize(300, 200);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
    }
    ~OddsEntry() { delete window.data(); }
};

void post_click(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

void post_space(QWidget* w) {
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
}

// The message box shown now, answered with its default button once it shows.
void answer_box_when_shown() {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        timer->deleteLater();
        timer->stop();
        QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
    });
    timer->start();
}

}  // namespace

TEST(Focus, a_focus_change_held_by_a_command_is_told_before_the_input_queued_behind_it) {
    // "12" typed in the event code box, then CALCOLO by its Alt letter (the
    // focus stays in the box): while it runs the user clicks the odds box
    // and then Copia (by the pointer, by Space, by its shortcut), queued
    // behind the command. The code box's LostFocus, held back while the
    // command ran, pads the code before Copia copies it. Should LostFocus
    // say the code is wrong, the press behind its message is dropped.
    struct Case {
        const char* what;
        std::function<void(OddsEntry&)> queue;
    };
    const Case cases[] = {
        {"a press on Copia", [](OddsEntry& o) { post_click(o.copia); }},
        {"Space on Copia", [](OddsEntry& o) { post_space(o.copia); }},
        {"the shortcut of Copia",
         [](OddsEntry& o) {
             QCoreApplication::postEvent(o.copy_shortcut, new QShortcutEvent(o.copy_shortcut->shortcut(), 0, false));
         }},
    };
    ScopedServices qt(std::make_shared<QtUiServices>());
    for (const bool refuse : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (refuse ? ", LostFocus refusing the code" : "");
            OddsEntry o;
            o.refuse = refuse;
            o.txtcod->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(o.txtcod, "12");
            o.queue_behind = [&] {
                c.queue(o);
                if (refuse) answer_box_when_shown();
            };
            o.calcolo->click();
            QCoreApplication::processEvents();
            EXPECT_EQ(o.window->focusWidget(), o.txtquota) << what;
            EXPECT_EQ(o.lost, 1) << what << ": LostFocus";
            EXPECT_EQ(o.txtcod->Text(), QString("0012")) << what;
            EXPECT_EQ(o.copied.join(", "), refuse ? QString() : QString("0012"))
                << what << (refuse ? ": the press behind the message" : ": Copia ran before LostFocus");
            EXPECT_FALSE(command_running()) << what;
        }
    }
}

TEST(Focus, a_box_holding_no_acceptable_value_keeps_the_focus_and_drops_the_press_that_would_take_it) {
    // The box accepts a four-digit code; "12" is typed. Each move of the
    // user to another control of the window leaves the focus, the text and
    // the caret in the box, runs none of its handlers and presses nothing;
    // the window's exit, leaving the program, the program's own setFocus
    // and a code typed whole let the focus go.
    struct Move {
        const char* what;
        std::function<void(Fixture&, QPushButton* exit)> move;
        bool kept;
        int copies, exits;
    };
    const Move moves[] = {
        {"Tab", [](Fixture& f, QPushButton*) { QTest::keyClick(f.box, Qt::Key_Tab); }, true, 0, 0},
        {"Shift+Tab", [](Fixture& f, QPushButton*) { QTest::keyClick(f.box, Qt::Key_Backtab); }, true, 0, 0},
        {"a click on the other box", [](Fixture& f, QPushButton*) { QTest::mouseClick(f.next, Qt::LeftButton); },
         true, 0, 0},
        {"a click on a button", [](Fixture& f, QPushButton*) { QTest::mouseClick(f.button, Qt::LeftButton); }, true,
         0, 0},
        {"a double click on a button",
         [](Fixture& f, QPushButton*) {
             QTest::mouseClick(f.button, Qt::LeftButton);
             QTest::mouseDClick(f.button, Qt::LeftButton);
         },
         true, 0, 0},
        {"a button's shortcut", [](Fixture& f, QPushButton*) { QTest::keyClick(f.box, Qt::Key_C, Qt::AltModifier); },
         true, 0, 0},
        {"a click on the window's exit", [](Fixture&, QPushButton* exit) { QTest::mouseClick(exit, Qt::LeftButton); },
         false, 0, 1},
        {"another window activated, then the window again",
         [](Fixture& f, QPushButton*) {
             Fixture::activate(&f.elsewhere);
             Fixture::activate(&f.main);
         },
         true, 0, 0},
        {"the program's setFocus", [](Fixture& f, QPushButton*) { f.next->setFocus(Qt::OtherFocusReason); }, false, 0,
         0},
        {"the code typed whole, then a click on a button",
         [](Fixture& f, QPushButton*) {
             QTest::keyClicks(f.box, "34");
             QTest::mouseClick(f.button, Qt::LeftButton);
         },
         false, 1, 0},
    };
    for (const Move& m : moves) {
        Fixture f;
        auto* box = new TextBox(f.window);
        int lost = 0;
        on_editing_finished(box, f.window, [&lost] { ++lost; });
        keep_focus_until_acceptable(box, [box] { return box->text().size() == 4; });
        f.button->setText("&Copia");
        int copies = 0, exits = 0;
        QObject::connect(f.button, &QPushButton::clicked, [&copies] { ++copies; });
        auto* exit = new QPushButton("Esci", f.window);
        f.window->layout()->addWidget(exit);
        QObject::connect(exit, &QPushButton::clicked, [&exits] { ++exits; });
        f.window->set_exit_button(exit);
        f.show(box, box);
        const std::uint64_t refused = refused_focus_moves();
        m.move(f, exit);
        // A shortcut's press shows the button down until its click lands.
        QTest::qWaitFor([&f] { return !f.button->isDown(); }, 10000);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->hasFocus(), m.kept) << m.what;
        EXPECT_EQ(copies, m.copies) << m.what;
        EXPECT_EQ(exits, m.exits) << m.what;
        if (m.kept) {
            EXPECT_EQ(box->text(), QString("12")) << m.what;
            EXPECT_EQ(box->cursorPosition(), 2) << m.what;
            EXPECT_EQ(lost, 0) << m.what << ": no LostFocus";
        }
        const bool moved_away = std::string(m.what).find("activated") == std::string::npos && m.kept;
        EXPECT_EQ(refused_focus_moves() > refused, moved_away) << m.what << ": counted as refused";
    }
}
