/*
 * Tests for a UI layer that measures in twips, guards window state by scope, applies a skin and
 * routes dialogs and program starts through replaceable services. The guard tests throw out of a
 * scope and then look at the real widgets, while most service tests install a scripted object,
 * queue answers in it and read back the calls it recorded. Frozen window, hourglass, program
 * folder and text translator are shared by the whole process, so a test that sets one has to leave
 * it cleared for the next.
 */
#include "platform/db/db_error.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/skin.h"
#include "platform/ui/twips.h"

#include "tests/support/test_support.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

using namespace qd::ui;

TEST(Twips, conversions_use_fifteen_twips_per_pixel) {
    struct Case { double twips; int px; };
    // Results round to the nearest pixel: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives 1.
    // Negative values keep their sign.
    for (const Case c : {Case{0, 0}, {15, 1}, {1440, 96}, {7, 0}, {8, 1}, {-15, -1}, {5130, 342}, {1455, 97}})
        EXPECT_EQ(twips_to_px(c.twips), c.px) << c.twips;
    EXPECT_DOUBLE_EQ(px_to_twips(96), 1440);
    QWidget parent;
    QWidget w(&parent);
    // At 15 twips per pixel this gives 10, 20, 200 and 133; 2000 / 15 is 133.33, so the height is
    // rounded and no longer stands for exactly 2000 twips.
    move_twips(&w, 150, 300, 3000, 2000);
    EXPECT_EQ(w.geometry(), QRect(10, 20, 200, 133));
    // Multiples of 15 survive the trip through whole pixels, which is why the exact comparisons
    // below can hold. Setting width and top must leave the left edge at 150.
    set_width_twips(&w, 1500);
    set_top_twips(&w, 0);
    EXPECT_DOUBLE_EQ(width_twips(&w), 1500);
    EXPECT_DOUBLE_EQ(left_twips(&w), 150);
    EXPECT_DOUBLE_EQ(top_twips(&w), 0);
}

TEST(Twips, a_child_window_is_placed_by_its_frame_in_the_client_area) {
    QMdiArea area;
    auto* child = new QWidget;
    QMdiSubWindow* sub = area.addSubWindow(child);
    // The position set on the inner widget has to land on the subwindow that wraps it: 750 / 15
    // moves the frame to x = 50, and reading through the child gives the same 750 back.
    set_left_twips(child, 750);
    EXPECT_EQ(sub->x(), 50);
    EXPECT_DOUBLE_EQ(left_twips(child), 750);
}

TEST(Guards, redraw_freeze_is_released_when_an_exception_leaves_the_scope) {
    QWidget main, other;
    try {
        RedrawFreeze f(&main);
        EXPECT_TRUE(f.frozen());
        EXPECT_FALSE(main.updatesEnabled());
        // Unwinding destroys the guard before the catch block runs, so the checks after it see the
        // released state.
        throw std::runtime_error("set-up failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(main.updatesEnabled());
    EXPECT_EQ(frozen_window(), nullptr);
    // Not counted: a second freeze elsewhere fails, one release ends it.
    EXPECT_TRUE(LockWindowUpdate(&main));
    // The refused call must also leave the other window's updates switched on.
    EXPECT_FALSE(LockWindowUpdate(&other));
    EXPECT_TRUE(other.updatesEnabled());
    // Freezing the window that is already frozen succeeds but adds no level, so the single unlock
    // below ends both calls and a further unlock returns false.
    EXPECT_TRUE(LockWindowUpdate(&main));
    EXPECT_TRUE(mod_dichiarazioni::unlock_window_update());
    EXPECT_TRUE(main.updatesEnabled());
    EXPECT_FALSE(mod_dichiarazioni::unlock_window_update());
}

TEST(Guards, a_destroyed_frozen_window_does_not_block_the_next_freeze) {
    QWidget other;
    {
        QWidget gone;
        // No unlock follows on purpose: the widget dies while frozen, and the next freeze succeeds
        // only if the dead window no longer holds the single slot.
        LockWindowUpdate(&gone);
    }
    EXPECT_TRUE(LockWindowUpdate(&other));
    // Releases the process-wide freeze, which would otherwise make later tests fail to lock their
    // own windows.
    mod_dichiarazioni::unlock_window_update();
    EXPECT_TRUE(other.updatesEnabled());
}

TEST(Guards, hourglass_and_busy_commands_restore_on_exception) {
    QWidget window;
    auto* ok = new QPushButton("OK", &window);
    auto* off = new QPushButton("Off", &window);
    // Disabled before the guard starts, so a guard that simply enabled every button on exit would
    // be caught.
    off->setEnabled(false);
    try {
        HourglassPointer h;
        BusyCommands busy(&window);
        EXPECT_TRUE(hourglass_shown());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(ok->isEnabled());
        // Runs pending events while both guards are active, as a long handler would.
        do_events();
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(hourglass_shown());
    // Qt returns null here only when its stack of override cursors is empty, so this also catches
    // a cursor pushed once too often.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(off->isEnabled()) << "a command that was disabled before stays disabled";
}

TEST(Guards, busy_commands_leave_the_focus_and_a_scrolled_window_where_they_were) {
    // A window taller than its frame, scrolled to its top: the pressed
    // button at the top holds the focus, a box further down comes next in
    // the focus chain. While the commands are busy the frame stays where the
    // user sees it; the button has the focus again afterwards.
    QScrollArea frame;
    frame.resize(300, 200);
    auto* window = new QWidget;
    window->resize(280, 2000);
    auto* pressed = new QPushButton("Partite", window);
    pressed->move(10, 10);
    auto* below = new QLineEdit(window);
    // At y = 1900 in a frame 200 pixels high, this box can only be shown by scrolling, so focus
    // passing to it would move the bar away from 0.
    below->move(10, 1900);
    frame.setWidget(window);
    frame.show();
    // A widget reports focus only while its window is active, so activation comes before the focus
    // request.
    QApplication::setActiveWindow(&frame);
    pressed->setFocus(Qt::MouseFocusReason);
    do_events();
    // Stops the test if the starting state was not reached; without focus on the button the later
    // checks would prove nothing.
    ASSERT_TRUE(pressed->hasFocus());
    ASSERT_EQ(frame.verticalScrollBar()->value(), 0);
    {
        BusyCommands busy(window);
        EXPECT_FALSE(pressed->isEnabled());
        // Lets any scrolling or focus change set off by disabling the button take effect before
        // the bar is read.
        do_events();
        EXPECT_EQ(frame.verticalScrollBar()->value(), 0) << "the frame scrolled to the next control while busy";
    }
    do_events();
    EXPECT_EQ(frame.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(pressed->hasFocus()) << "the pressed button has the focus again";
}

TEST(Skin, whole_window_and_single_control_carry_the_skin) {
    Skin skin2;
    QWidget window;
    auto* b = new QPushButton("x", &window);
    skin2.ApplySkin(&window);
    EXPECT_TRUE(Skin::is_skinned(&window));
    EXPECT_FALSE(window.styleSheet().isEmpty());
    QWidget plain;
    auto* frame = new QWidget(&plain);
    // Skinning one control marks that control alone and must not spread up to its parent.
    skin2.ApplySkinControl(frame);
    EXPECT_TRUE(Skin::is_skinned(frame));
    EXPECT_FALSE(Skin::is_skinned(&plain));
    EXPECT_TRUE(b->styleSheet().isEmpty()) << "controls inherit the window's sheet";
    EXPECT_NE(Skin(Skin::Kind::MainWindow).style_sheet(), skin2.style_sheet());
}

TEST(Services, scripted_answers_are_returned_in_order_and_calls_recorded) {
    auto s = std::make_shared<ScriptedUiServices>();
    ScopedServices installed(s);
    s->message_answers = {vbNo};
    s->input_answers = {"Mio sistema"};
    s->folder_answers = {"/tmp/export"};
    EXPECT_EQ(MsgBox("Eliminare il campionato?", vbYesNo), vbNo);
    // The one scripted answer is used up, so the reply comes from the flags: the second button of
    // Yes/No is No.
    EXPECT_EQ(MsgBox("Di nuovo?", vbYesNo + vbDefaultButton2 + vbQuestion, "Titolo"), vbNo)
        << "unscripted: the default button";
    EXPECT_EQ(MsgBox("Fatto", vbOKOnly + vbInformation), vbOK);
    EXPECT_EQ(InputBox("Nome?"), "Mio sistema");
    // With the queue empty, the default text passed by the caller comes back.
    EXPECT_EQ(InputBox("Nome?", "", "predefinito"), "predefinito");
    EXPECT_EQ(choose_folder("Cartella"), "/tmp/export");
    EXPECT_EQ(choose_folder("Cartella"), "");
    EXPECT_TRUE(open_url("https://example.org/guida"));
    const auto boxes = s->calls_of("message_box");
    // Guards the indexing below; all three boxes are recorded, whether their answer was scripted
    // or not.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].title, "Quadrivo Orbis 2012");
    EXPECT_EQ(boxes[1].title, "Titolo");
    EXPECT_EQ(boxes[1].buttons, vbYesNo + vbDefaultButton2 + vbQuestion);
    EXPECT_EQ(s->calls_of("open_url").at(0).text, "https://example.org/guida");
}

TEST(Services, message_box_answer_rules) {
    EXPECT_EQ(message_box_answers(vbYesNoCancel), (std::vector<int>{vbYes, vbNo, vbCancel}));
    EXPECT_EQ(message_box_default_answer(vbYesNoCancel + vbDefaultButton3), vbCancel);
    // Yes/No offers no neutral way out, so Escape has no answer and 0 is returned; a lone OK
    // button answers for Escape itself, whatever icon flag is added.
    EXPECT_EQ(message_box_escape_answer(vbYesNo), 0);
    EXPECT_EQ(message_box_escape_answer(vbOKOnly + vbCritical), vbOK);
    EXPECT_EQ(message_box_escape_answer(vbRetryCancel), vbCancel);
}

TEST(Services, programs_start_only_from_the_program_folder_by_plain_name) {
    auto s = std::make_shared<ScriptedUiServices>();
    ScopedServices installed(s);
    qd::test::TempDir dir;
    set_program_folder(QString::fromStdString(dir.str()));
    // Refused are parent steps, subfolders with either slash, a drive prefix and an empty name.
    for (const char* bad : {"../guida.exe", "sub/guida.exe", "..", "", "C:guida.exe", "a\\b.exe"})
        EXPECT_FALSE(start_program_in_folder(bad, {"x"})) << bad;
    // Refusal happens before the service is reached, so nothing is recorded.
    EXPECT_TRUE(s->calls.empty());
    EXPECT_TRUE(start_program_in_folder("guida.exe", {"--pagina", "a b; rm -rf"}));
    ASSERT_EQ(s->calls.size(), 1u);
    EXPECT_EQ(s->calls[0].text, QString::fromStdString(dir.str()) + "/guida.exe");
    EXPECT_EQ(s->calls[0].args, (QStringList{"--pagina", "a b; rm -rf"})) << "one argument, no shell";
    // Clears the process-wide folder, which would otherwise still point at this test's directory.
    set_program_folder({});
}

TEST(Services, qt_services_report_a_missing_program_quietly) {
    qd::test::TempDir dir;
    QtUiServices qt;
    EXPECT_FALSE(qt.start_program(QString::fromStdString(dir.str()) + "/qdvupdate.exe", {}, {}));
}

// An error that reaches a handler's boundary: an archive error is told by
// its kind in the interface language (through the installed translator, the
// values put in after translation), never by the engine's English text; any
// other error keeps its own text.
TEST(Services, a_handler_tells_an_archive_error_in_the_users_language_without_the_engines_text) {
    using qd::db::DbError;
    using qd::db::DbErrorKind;
    namespace err = qd::db::err;
    auto s = std::make_shared<ScriptedUiServices>();
    ScopedServices installed(s);
    // The translator sees the Italian template with its placeholders still open. Unlisted text
    // comes back unchanged, which is why the heading stays Italian in the expected results.
    set_text_translator([](const QString& italian) {
        if (italian.startsWith("L'archivio %1 non può essere scritto")) return QString("The archive %1 cannot be written");
        if (italian.startsWith("Impossibile bloccare l'archivio %1")) return QString("Cannot lock %1: %2");
        if (italian == "errore di sistema n. %1") return QString("system error %1");
        if (italian == "calendario") return QString("calendar");
        if (italian == "il disco o la cartella è di sola lettura") return QString("the disk or the folder is read-only");
        if (italian == "Riga %1: %2.") return QString("Line %1: %2.");
        if (italian == "il file finisce prima del previsto") return QString("the file ends earlier than expected");
        return italian;
    });
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString expected;
    };
    // The lock case shows why values go in together: filling "Cannot lock %1: %2" one value at a
    // time would put "ca%2.mdb" in first and then replace the %2 inside the name. Translated
    // reasons also gain a capital and a full stop, while text kept from the error is shown as it
    // is.
    const std::vector<Case> cases = {
        {"write refused on a replaced file",
         [] {
             throw DbError(err::read_only, "Cannot write to calendario: attempt to write a readonly database",
                           DbErrorKind::ReadOnly, "calendario");
         },
         "Operazione non riuscita.\nThe archive calendar cannot be written."},
        {"a file the system refuses: its kind, not the system's words nor the path",
         [] { throw qd::FileError("Cannot write /p/sistemi/xnus.dat.tmp: Read-only file system", EROFS); },
         "Operazione non riuscita.\nThe disk or the folder is read-only."},
        {"a damaged small file: its line and fault",
         [] { throw qd::RecordError("Reading past the end of the file", 51, qd::RecordFault::EndsEarly); },
         "Operazione non riuscita.\nLine 51: the file ends earlier than expected."},
        {"a file error of no known kind keeps its text", [] { throw qd::FileError("The list was cut"); },
         "Operazione non riuscita.\nThe list was cut"},
        {"lock refused by the system, values put in after translation",
         [] { throw DbError(err::cannot_lock, "Cannot lock 'ca%2.mdb': Input/output error", DbErrorKind::NoLock, "ca%2.mdb", EIO); },
         "Operazione non riuscita.\nCannot lock ca%2.mdb: system error 5."},
        {"another error keeps its text", [] { throw qd::Error("line 3 of list.dat"); },
         "Operazione non riuscita.\nline 3 of list.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the record so that the count of one box below belongs to this case alone.
        s->calls.clear();
        // The exception must end inside run_handler, which reports failure by returning false
        // after showing one message.
        EXPECT_FALSE(run_handler(nullptr, "Operazione non riuscita.", c.fail));
        const auto boxes = s->calls_of("message_box");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.expected);
    }
    // Removes the process-wide translator so that later tests see untranslated text.
    set_text_translator({});
}
