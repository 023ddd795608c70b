// A command and the presses that come while it runs: the second press of a
// double click, a press on another control, a main menu's shortcut, the
// window system's close, input-method text, a drag, queued before the first
// press is handled so that they arrive inside the command's event loop; the
// windows the command opens (or only shows again) meanwhile; a window
// unloaded or closed under its own handler; a message box, input box or file
// choice whose parent goes away; a window closed while presses, focus
// changes and drops come; the handlers counted for a window.
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qd::ui;

namespace {

// The events of a press the window system has queued already: delivered by
// the next event loop that runs, whichever it is.
void queue_press(QWidget* w, bool second_of_double_click) {
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    const auto post = [&](QEvent::Type type, Qt::MouseButtons held) {
        QCoreApplication::postEvent(w, new QMouseEvent(type, at, global, Qt::LeftButton, held, Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress, Qt::LeftButton);
    if (second_of_double_click) post(QEvent::MouseButtonDblClick, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
}

void queue_key(QWidget* w, int key) {
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, " "));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, " "));
}

// The window system's close of a window, as it comes: spontaneous.
void close_as_the_window_system(QWidget* w) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(w, &close);
}

// The message box shown now, answered by a click on its button `answer`
// (its default button when 0), once it shows.
void answer_box_when_shown(int answer = 0) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        QAbstractButton* b = box->defaultButton();
        for (QAbstractButton* candidate : box->buttons())
            if (answer != 0 && candidate->text() == standard_button_text(answer)) b = candidate;
        timer->deleteLater();
        timer->stop();
        QTest::mouseClick(b, Qt::LeftButton);
    });
    timer->start();
}

// The main window with its menu command, and one window of the program with
// two buttons; every handler runs as the windows run theirs.
struct Program {
    QWidget main;
    QAction* menu_command = nullptr;
    QPointer<Form> window;
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    QLineEdit* box = nullptr;
    int first_runs = 0, second_runs = 0, menu_runs = 0;
    // What the first button's command does once it has begun.
    std::function<void()> first_command = [] { do_events(); };

    Program() {
        auto* bar = new QMenuBar(&main);
        QMenu* menu = bar->addMenu("Archivi");
        menu_command = menu->addAction("Aggiorna");
        menu_command->setShortcut(QKeySequence("Ctrl+U"));
        QObject::connect(menu_command, &QAction::triggered, &main,
                         [this] { run_handler(&main, {}, [this] { ++menu_runs; }); });
        main.resize(400, 300);
        main.show();
        window = new Form("frmquadrivo");
        auto* layout = new QVBoxLayout(window);
        first = new QPushButton("CALCOLO", window);
        second = new QPushButton("Filtro And/Link", window);
        box = new QLineEdit(window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(box);
        QObject::connect(first, &QPushButton::clicked, window, [this] {
            run_handler(window, {}, [this] {
                ++first_runs;
                first_command();
            });
        });
        QObject::connect(second, &QPushButton::clicked, window,
                         [this] { run_handler(window, {}, [this] { ++second_runs; }); });
        window->resize(300, 200);
        window->show();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
    }
    ~Program() { delete window.data(); }
};

}  // namespace

TEST(Commands, a_press_that_arrives_while_a_command_runs_starts_no_other_command) {
    // The first press's command lets pending events run (a progress loop) or
    // waits in a message box; the second press was queued before the first
    // was handled, so it arrives in there.
    enum class Loop { DoEvents, MessageBox };
    struct Case {
        const char* what;
        std::function<void(Program&)> queue;
        std::function<bool(const Program&)> holds;
    };
    const Case cases[] = {
        {"the second press of a double click on the same button",
         [](Program& p) { queue_press(p.first, true); }, [](const Program& p) { return p.first_runs == 1; }},
        {"a press on another button of the window", [](Program& p) { queue_press(p.second, false); },
         [](const Program& p) { return p.first_runs == 1 && p.second_runs == 0; }},
        {"a key on another button of the window", [](Program& p) { queue_key(p.second, Qt::Key_Space); },
         [](const Program& p) { return p.second_runs == 0; }},
        {"a main menu command's shortcut",
         [](Program& p) {
             QCoreApplication::postEvent(p.menu_command,
                                         new QShortcutEvent(p.menu_command->shortcut(), 0, false));
         },
         [](const Program& p) { return p.menu_runs == 0; }},
        {"input-method text on a box of the window",
         [](Program& p) {
             QInputMethodEvent* text = new QInputMethodEvent;
             text->setCommitString("Pronostici");
             QCoreApplication::postEvent(p.box, text);
         },
         [](const Program& p) { return p.box->text().isEmpty(); }},
        {"the window system's close of the window",
         [](Program& p) { QTimer::singleShot(0, p.window, [w = p.window] { close_as_the_window_system(w); }); },
         [](const Program& p) { return p.window && p.window->is_loaded() && p.window->isVisible(); }},
    };
    ScopedServices qt(std::make_shared<QtUiServices>());
    for (const Loop loop : {Loop::DoEvents, Loop::MessageBox}) {
        for (const Case& c : cases) {
            const QString what = QString("%1, inside %2").arg(c.what, loop == Loop::DoEvents ? "do_events" : "a message box");
            Program p;
            int answer = 0;
            if (loop == Loop::MessageBox)
                p.first_command = [&] {
                    answer_box_when_shown();
                    answer = MsgBox("Pronostici Statisticamente non Ricavabili", vbOKOnly, {}, p.window);
                };
            const auto dropped = dropped_presses();
            c.queue(p);
            QTest::mouseClick(p.first, Qt::LeftButton);
            EXPECT_FALSE(command_running()) << what.toStdString();
            QCoreApplication::processEvents();
            EXPECT_TRUE(c.holds(p)) << what.toStdString() << ": first " << p.first_runs << ", second "
                                    << p.second_runs << ", menu " << p.menu_runs;
            EXPECT_GT(dropped_presses(), dropped) << what.toStdString();
            if (loop == Loop::MessageBox) EXPECT_EQ(answer, vbOK) << what.toStdString();
            // Once the command has returned, the next press is a command again.
            ASSERT_TRUE(p.window);
            QTest::mouseClick(p.second, Qt::LeftButton);
            EXPECT_EQ(p.second_runs, 1) << what.toStdString();
        }
    }
}

TEST(Commands, the_windows_a_command_opens_take_presses_while_it_runs) {
    // A window the command opens and waits on takes its presses (the
    // command's own nested command runs); the window that ran the command
    // takes none meanwhile.
    Program p;
    int opened_runs = 0;
    p.first_command = [&] {
        auto* opened = new Form("Form_msg");
        auto* ok = new QPushButton("OK", opened);
        QObject::connect(ok, &QPushButton::clicked, opened, [&, opened] {
            run_handler(opened, {}, [&, opened] {
                ++opened_runs;
                opened->Unload();
            });
        });
        opened->resize(120, 60);
        opened->show();
        QPointer<Form> waited(opened);
        queue_press(ok, false);
        queue_press(p.second, false);
        for (int i = 0; i < 50 && waited && waited->is_loaded(); ++i) do_events();
    };
    QTest::mouseClick(p.first, Qt::LeftButton);
    EXPECT_EQ(opened_runs, 1);
    EXPECT_EQ(p.second_runs, 0);
    EXPECT_EQ(find_form("Form_msg"), nullptr);
}

TEST(Commands, a_window_unloaded_under_its_own_handler_is_destroyed_after_the_handler_returns) {
    // Something the handler's event loop runs (a queued close, a timer)
    // unloads the window while its handler waits in a message box or loop.
    enum class Wait { MessageBox, EventLoop };
    ScopedServices qt(std::make_shared<QtUiServices>());
    for (const Wait wait : {Wait::MessageBox, Wait::EventLoop}) {
        const char* what = wait == Wait::MessageBox ? "message box" : "event loop";
        Program p;
        bool alive_after_wait = false;
        int holds_meanwhile = 0;
        int answer = 0;
        p.first_command = [&] {
            QPointer<Form> self = p.window;
            QTimer::singleShot(0, p.window, [w = p.window] { w->Unload(); });
            if (wait == Wait::MessageBox) {
                answer_box_when_shown();
                answer = MsgBox("Pronostici Statisticamente non Ricavabili", vbOKOnly, {}, p.window);
            } else {
                QEventLoop loop;
                QTimer::singleShot(50, &loop, &QEventLoop::quit);
                loop.exec();
            }
            alive_after_wait = self;
            holds_meanwhile = self ? self->holds() : 0;
            // The handler goes on using its window.
            if (self) self->setWindowTitle("Pronostici");
        };
        QTest::mouseClick(p.first, Qt::LeftButton);
        EXPECT_TRUE(alive_after_wait) << what;
        EXPECT_EQ(holds_meanwhile, 1) << what;
        if (wait == Wait::MessageBox) EXPECT_EQ(answer, vbOK) << what;
        EXPECT_FALSE(p.window && p.window->is_loaded()) << what << ": unloaded at once";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(p.window) << what << ": destroyed once the handler returned";
    }
}

TEST(Commands, a_window_held_by_two_handlers_waits_for_the_last) {
    auto* window = new Form("Form_f1g");
    QPointer<Form> alive(window);
    {
        WindowHold outer(window);
        {
            WindowHold inner(new QWidget(window));  // a control of the window holds the window
            EXPECT_EQ(window->holds(), 2);
            EXPECT_TRUE(window->Unload());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive) << "the outer handler still runs";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

TEST(Commands, a_message_box_whose_parent_goes_away_answers_as_its_escape_key) {
    // A parent that is not a window of the program (nothing holds it) is
    // destroyed while the box waits: the box goes with it and the call
    // returns as if the user had closed the box: what Esc answers, never a
    // Yes nobody gave (a question such as "delete the whole link?" would
    // then go ahead).
    struct Case {
        int buttons;
        int answer;
    };
    ScopedServices qt(std::make_shared<QtUiServices>());
    for (const Case c : {Case{vbOKOnly, vbOK}, {vbOKCancel, vbCancel}, {vbYesNoCancel, vbCancel},
                         {vbYesNo | vbDefaultButton1, vbNo}, {vbYesNo | vbDefaultButton2, vbNo},
                         {vbYesNo | vbQuestion, vbNo}, {vbAbortRetryIgnore | vbDefaultButton2, vbAbort},
                         {vbRetryCancel, vbCancel}}) {
        auto* parent = new QWidget;
        parent->show();
        QTimer::singleShot(30, parent, [parent] { delete parent; });
        const int answer = MsgBox("Pronostici Statisticamente non Ricavabili", c.buttons, {}, parent);
        EXPECT_EQ(answer, c.answer) << "buttons " << c.buttons;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The input box and the file and folder choices answer "cancelled".
    const std::function<QString(QWidget*)> asks[] = {
        [](QWidget* parent) { return InputBox("Nome del sistema", {}, "sistema1", parent); },
        [](QWidget* parent) { return choose_folder("Cartella", QDir::tempPath(), parent); },
        [](QWidget* parent) { return choose_open_file("Apri", QDir::tempPath(), "*.*", parent); },
        [](QWidget* parent) { return choose_save_file("Salva", QDir::tempPath(), "*.*", parent); },
    };
    for (const auto& ask : asks) {
        auto* parent = new QWidget;
        parent->show();
        QTimer::singleShot(30, parent, [parent] { delete parent; });
        EXPECT_EQ(ask(parent), QString());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(Commands, a_window_only_shown_again_by_a_command_takes_no_press_while_it_runs) {
    // A window that was open before the command is hidden and shown again
    // by it (a window stepping aside for another): it is not a window the
    // command opened, and a press queued on its button runs nothing inside
    // the command. A dialog kept from an earlier command and waited on again
    // as the modal window takes its presses: the command waits for them.
    Program p;
    auto* other = new Form("Form_f1b");
    QPointer<Form> other_alive(other);
    auto* esci = new QPushButton("Esci", other);
    int other_runs = 0;
    QObject::connect(esci, &QPushButton::clicked, other, [&, other] { run_handler(other, {}, [&] { ++other_runs; }); });
    other->resize(160, 80);
    other->show();
    QCoreApplication::processEvents();

    p.first_command = [&] {
        other->hide();
        do_events();
        other->show();
        queue_press(esci, false);
        for (int i = 0; i < 5; ++i) do_events();
    };
    const auto dropped = dropped_presses();
    QTest::mouseClick(p.first, Qt::LeftButton);
    EXPECT_EQ(other_runs, 0) << "a press on a window shown again ran inside the command";
    EXPECT_GT(dropped_presses(), dropped);
    // Once the command has returned, the window takes presses again.
    QTest::mouseClick(esci, Qt::LeftButton);
    EXPECT_EQ(other_runs, 1);

    // The kept dialog, waited on in two commands one after the other.
    QDialog kept(p.window);
    auto* ok = new QPushButton("OK", &kept);
    QObject::connect(ok, &QPushButton::clicked, &kept, &QDialog::accept);
    kept.resize(120, 60);
    int accepted = 0;
    p.first_command = [&] {
        QTimer::singleShot(0, ok, [ok] { queue_press(ok, false); });
        // Unanswered, the dialog goes after a while (the test goes on).
        QTimer::singleShot(2000, &kept, [&kept] { kept.reject(); });
        if (kept.exec() == QDialog::Accepted) ++accepted;
    };
    for (int command = 1; command <= 2; ++command) {
        QTest::mouseClick(p.first, Qt::LeftButton);
        EXPECT_EQ(accepted, command) << "the kept dialog took no press in command " << command;
    }
    delete other_alive.data();
}

TEST(Commands, the_moves_of_a_dropped_press_move_no_list) {
    // While a command runs the user presses on another window's list, drags
    // over five rows and releases there (inside the command, or once it has
    // ended): the press and release are dropped, and so are the moves of the
    // held button; the list stays on its row and none of its handlers run.
    // The next press on the list is the user's again.
    enum class Release { InsideTheCommand, AfterIt };
    for (const Release release : {Release::InsideTheCommand, Release::AfterIt}) {
        const char* what = release == Release::InsideTheCommand ? "released inside the command" : "released after it";
        Program p;
        auto* other = new Form("Form_f1a");
        auto* layout = new QVBoxLayout(other);
        auto* list = new ListView(other);
        list->add_column("nome", "Archivio", 2000);
        for (int i = 1; i <= 8; ++i) list->add_item(QString("Campionato %1").arg(i));
        layout->addWidget(list);
        other->resize(300, 300);
        other->show();
        list->select_item(1);
        int list_runs = 0;
        const auto count = [&] { run_handler(other, {}, [&] { ++list_runs; }); };
        QObject::connect(list, &ListView::ItemClick, other, count);
        QObject::connect(list, &QTreeWidget::itemSelectionChanged, other, count);
        QObject::connect(list, &QTreeWidget::currentItemChanged, other, count);
        QCoreApplication::processEvents();

        QWidget* viewport = list->viewport();
        const auto at_row = [&](int i) { return QPointF(list->visualItemRect(list->ListItems(i)).center()); };
        const auto post = [&](QEvent::Type type, int row, Qt::MouseButton button, Qt::MouseButtons held) {
            const QPointF local = at_row(row);
            QCoreApplication::postEvent(viewport, new QMouseEvent(type, local, viewport->mapToGlobal(local), button,
                                                                  held, Qt::NoModifier));
        };
        const auto drag = [&](int from, int to) {
            for (int row = from; row <= to; ++row) post(QEvent::MouseMove, row, Qt::NoButton, Qt::LeftButton);
        };
        p.first_command = [&] {
            post(QEvent::MouseButtonPress, 1, Qt::LeftButton, Qt::LeftButton);
            drag(2, release == Release::InsideTheCommand ? 6 : 3);
            if (release == Release::InsideTheCommand) post(QEvent::MouseButtonRelease, 6, Qt::LeftButton, Qt::NoButton);
            for (int i = 0; i < 5; ++i) do_events();
        };
        QTest::mouseClick(p.first, Qt::LeftButton);
        if (release == Release::AfterIt) {
            drag(4, 6);
            post(QEvent::MouseButtonRelease, 6, Qt::LeftButton, Qt::NoButton);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(list->SelectedItem(), list->ListItems(1)) << what;
        EXPECT_EQ(list->currentItem(), list->ListItems(1)) << what;
        EXPECT_EQ(list_runs, 0) << what;
        // The drag is over: the next press and move on the list are the user's.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at_row(3).toPoint());
        EXPECT_EQ(list->SelectedItem(), list->ListItems(3)) << what;
        EXPECT_GT(list_runs, 0) << what;
        delete other;
    }
}

TEST(Commands, a_window_deleted_on_closing_waits_for_its_handler_too) {
    // A window that asks the toolkit to delete it when it closes, closed by
    // the window system while its handler waits: it goes from the screen at
    // once and is destroyed only once the handler has returned.
    Program p;
    p.window->setAttribute(Qt::WA_DeleteOnClose);
    bool alive_after_wait = false;
    p.first_command = [&] {
        QPointer<Form> self = p.window;
        QTimer::singleShot(0, p.window, [w = p.window] { w->close(); });  // the program's close, from a timer
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        alive_after_wait = self;
        if (self) self->setWindowTitle("Pronostici");  // the handler goes on using its window
    };
    QTest::mouseClick(p.first, Qt::LeftButton);
    EXPECT_TRUE(alive_after_wait);
    EXPECT_FALSE(p.window && p.window->is_loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(p.window) << "destroyed once the handler returned";
}

namespace {

// A window with a question about its work and an unloading that lets
// pending events run (as a betting window's does); records whether each ran
// inside a command.
class ClosingWindow : public Form {
public:
    using Form::Form;
    bool stay = false;  // the answer to the question: stay with the work
    int asked = 0;
    bool asked_in_command = false, unloaded_in_command = false;
    std::function<void()> while_unloading = [] {};

protected:
    void Form_QueryUnload(bool& cancel) override {
        ++asked;
        asked_in_command = handler_running();
        cancel = stay;
    }
    void Form_Unload(bool&) override {
        unloaded_in_command = handler_running();
        while_unloading();
    }
};

}  // namespace

TEST(Commands, closing_a_window_runs_its_question_and_unloading_as_a_command_of_its_own) {
    // However the window is closed, its question and its unloading run as a
    // command of the window: a press queued on another window that arrives
    // while the unloading lets pending events run starts nothing there.
    enum class How { WindowSystem, FrameCloseBox, Code };
    struct Case {
        const char* what;
        How how;
        bool stay;
    };
    const Case cases[] = {
        {"the window system's close of a pop-up window", How::WindowSystem, false},
        {"the close box of its frame in the client area", How::FrameCloseBox, false},
        {"close() from the program", How::Code, false},
        {"the close box, the user staying with the work", How::FrameCloseBox, true},
    };
    for (const Case& c : cases) {
        Program p;
        QMdiArea area;
        area.resize(500, 400);
        auto* w = new ClosingWindow("frmquadrivo_chiusura");
        QPointer<ClosingWindow> alive(w);
        w->stay = c.stay;
        w->resize(200, 100);
        QMdiSubWindow* sub = nullptr;
        if (c.how == How::FrameCloseBox) {
            area.show();
            sub = area.addSubWindow(new QWidget);
            delete sub->widget();
            place_in_frame(sub, w);
            sub->show();
        }
        w->show();
        QCoreApplication::processEvents();
        w->while_unloading = [&] {
            queue_press(p.second, false);
            queue_key(p.box, Qt::Key_A);
            for (int i = 0; i < 5; ++i) do_events();
        };
        const auto dropped = dropped_presses();
        switch (c.how) {
        case How::WindowSystem: close_as_the_window_system(w); break;
        case How::FrameCloseBox: sub->close(); break;
        case How::Code: w->close(); break;
        }
        EXPECT_EQ(w->asked, 1) << c.what;
        EXPECT_TRUE(w->asked_in_command) << c.what << ": the question asked outside a command";
        if (c.stay) {
            EXPECT_TRUE(alive && alive->is_loaded() && alive->isVisible()) << c.what;
            delete alive.data();
            continue;
        }
        EXPECT_TRUE(w->unloaded_in_command) << c.what << ": unloaded outside a command";
        EXPECT_EQ(p.second_runs, 0) << c.what << ": a press started a command while the window unloaded";
        EXPECT_EQ(p.box->text(), QString()) << c.what;
        EXPECT_GT(dropped_presses(), dropped) << c.what;
        EXPECT_FALSE(alive && alive->is_loaded()) << c.what;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive) << c.what << ": destroyed once closed";
    }
}

namespace {

// Two boxes of another window whose focus handlers record what they were
// told and whether a command of the first window ran then.
struct FocusWatch : QObject {
    QStringList told;
    const bool* inside = nullptr;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            told << QStringLiteral("%1 %2%3")
                        .arg(watched->objectName(), e->type() == QEvent::FocusIn ? "in" : "out",
                             *inside ? " inside the command" : "");
        }
        return false;
    }
};

}  // namespace

TEST(Commands, a_focus_change_from_outside_is_told_once_the_command_ends) {
    // While a command runs, the focus leaves a box of another window: the
    // window system activates another window, a press (dropped) lands on the
    // window's other box, or the focus leaves the window and comes back. The
    // focus moves, but the boxes' focus handlers and their "editing
    // finished" run once the command has ended, and only for what is still
    // so then.
    struct Case {
        const char* what;
        std::function<void(Program&, QLineEdit* a, QLineEdit* b)> during;
        const char* told;  // after the command
        QLineEdit* (*focus)(QLineEdit* a, QLineEdit* b);
    };
    const Case cases[] = {
        {"another window activated",
         [](Program& p, QLineEdit*, QLineEdit*) {
             p.main.activateWindow();
             QApplication::setActiveWindow(&p.main);
         },
         "txtdalla out", [](QLineEdit*, QLineEdit*) -> QLineEdit* { return nullptr; }},
        {"a press on the other box",
         [](Program&, QLineEdit*, QLineEdit* b) { QTest::mouseClick(b, Qt::LeftButton); },
         "txtdalla out, txtalla in", [](QLineEdit*, QLineEdit* b) { return b; }},
        {"another window activated, then the box's window again",
         [](Program& p, QLineEdit* a, QLineEdit*) {
             QApplication::setActiveWindow(&p.main);
             do_events();
             QApplication::setActiveWindow(a->window());
         },
         "", [](QLineEdit* a, QLineEdit*) { return a; }},
    };
    for (const Case& c : cases) {
        Program p;
        auto* other = new Form("Form_f1g");
        QPointer<Form> other_alive(other);
        auto* layout = new QVBoxLayout(other);
        auto* a = new QLineEdit(other);
        a->setObjectName("txtdalla");
        auto* b = new QLineEdit(other);
        b->setObjectName("txtalla");
        layout->addWidget(a);
        layout->addWidget(b);
        other->resize(200, 100);
        other->show();
        other->activateWindow();
        QApplication::setActiveWindow(other);
        a->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(a, Qt::Key_1);  // typed: leaving the box finishes its editing
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), a) << c.what;

        bool inside = false;
        FocusWatch watch;
        watch.inside = &inside;
        a->installEventFilter(&watch);
        b->installEventFilter(&watch);
        int finished = 0, finished_inside = 0;
        QObject::connect(a, &QLineEdit::editingFinished, other, [&] {
            ++finished;
            if (inside) ++finished_inside;
        });
        run_handler(p.window, {}, [&] {
            inside = true;
            c.during(p, a, b);
            for (int i = 0; i < 5; ++i) do_events();
            inside = false;
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(watch.told.join(", ").toStdString(), std::string(c.told)) << c.what;
        EXPECT_EQ(finished_inside, 0) << c.what;
        EXPECT_EQ(finished, QString(c.told).contains("txtdalla out") ? 1 : 0) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), c.focus(a, b)) << c.what << ": the focus itself moved";
        delete other_alive.data();
    }
}

TEST(Commands, a_drop_while_a_command_runs_is_refused) {
    // Text dragged from another program and dropped on a box while a
    // command runs changes nothing; once it has ended, a drop is taken.
    Program p;
    QMimeData mime;
    mime.setText("1,85");
    const auto post_drop = [&] {
        const QPointF at = QRectF(p.box->rect()).center();
        QCoreApplication::postEvent(p.box, new QDragEnterEvent(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton,
                                                               Qt::NoModifier));
        QCoreApplication::postEvent(p.box, new QDropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier));
    };
    p.first_command = [&] {
        post_drop();
        for (int i = 0; i < 5; ++i) do_events();
    };
    const auto dropped = dropped_presses();
    QTest::mouseClick(p.first, Qt::LeftButton);
    EXPECT_EQ(p.box->text(), QString());
    EXPECT_GT(dropped_presses(), dropped);
    post_drop();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.box->text(), QString("1,85"));
}

TEST(Commands, a_window_counts_the_handlers_run_for_it_and_not_its_timers) {
    // A press on a control ran its own window's handler: counted for that
    // window, not for the main window; a timer of the window counts for no
    // press.
    Program p;
    const auto window_before = handlers_run_for(p.first), main_before = handlers_run_for(&p.main);
    QTest::mouseClick(p.first, Qt::LeftButton);
    EXPECT_EQ(handlers_run_for(p.second), window_before + 1) << "counted for the window of the button";
    EXPECT_EQ(handlers_run_for(&p.main), main_before);
    p.menu_command->trigger();
    EXPECT_EQ(p.menu_runs, 1);
    EXPECT_EQ(handlers_run_for(&p.main), main_before + 1);
    EXPECT_EQ(handlers_run_for(p.first), window_before + 1);

    QTimer timer(p.window);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, p.window, [&] { run_handler(p.window, {}, [&] { ++ticks; }); });
    timer.start(1);
    const auto all_before = handlers_run();
    for (int i = 0; i < 200 && ticks < 3; ++i) QTest::qWait(5);
    timer.stop();
    ASSERT_GE(ticks, 3);
    EXPECT_GE(handlers_run(), all_before + 3) << "a timer's handler runs through run_handler too";
    EXPECT_EQ(handlers_run_for(p.first), window_before + 1) << "a timer's handler counted as a press's";
}
