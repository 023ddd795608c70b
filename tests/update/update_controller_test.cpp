// The update's state machine driven by fake ticks, a fake downloader and a
// recording view.
#include <gtest/gtest.h>

#include <filesystem>

#include "archives/league_database.h"
#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"
#include "tests/update/update_fixture.h"
#include "update/update_controller.h"
#include "update/update_settings.h"

namespace fs = std::filesystem;
using namespace qd;
using namespace qd::update;

namespace {

// Plays the window with plain fields. What the controller sets is kept here, and notice_visible
// and progress_visible answer from the same fields, so a test can also write them to put the
// controller before a given situation. Messages join one list, which lets a test check their
// order. The fields start with both strips hidden and the check's timer and the command on.
struct RecordingView : UpdateView {
    bool notice = false, label = true, progress = false, timer = true, command = true;
    int timer_starts = 0;  // the check's timer switched on or restarted
    int progress_done = -1, progress_count = -1;
    std::string caption;
    std::vector<std::string> events;  // messages shown, in order
    std::vector<UpdateMessage> download_reasons;  // why each download failed, as the user is told
    std::vector<FailureDetail> details;  // of the failures and warnings shown, in order

    bool notice_visible() const override { return notice; }
    void set_notice_visible(bool on) override { notice = on; }
    void toggle_notice_text() override { label = !label; }
    bool progress_visible() const override { return progress; }
    void show_progress(const std::string& text) override
    {
        progress = true;
        events.push_back("progress: " + text);
    }
    void set_progress(int done, int count, const std::string&) override
    {
        progress_done = done;
        progress_count = count;
    }
    void reset_progress_text() override {}
    void hide_progress() override { progress = false; }
    void set_update_caption(const rt::Date& d) override
    {
        // The translation passed in returns the text unchanged, so the caption is checked in
        // Italian.
        caption = applied_update_caption(d, [](std::string_view t) { return std::string(t); });
    }
    void set_command_enabled(bool on) override { command = on; }
    void set_check_timer(bool on) override
    {
        timer = on;
        // Counts a call that switches the timer on even when it is on already, because that
        // restarts the interval; switching off is not counted.
        if (on) ++timer_starts;
    }
    void show_download_failure(const UpdateMessage& reason) override
    {
        events.push_back("download failure");
        download_reasons.push_back(reason);
    }
    void show_update_failure(const FailureDetail& detail) override
    {
        events.push_back("update failure: " + detail.english);
        details.push_back(detail);
    }
    void show_update_warning(const FailureDetail& detail, bool unfinished) override
    {
        events.push_back("warning: " + detail.english + (unfinished ? " (unfinished)" : ""));
        details.push_back(detail);
    }
    void show_unfinished_update(const FailureDetail& detail) override
    {
        events.push_back("unfinished: " + detail.english);
        details.push_back(detail);
    }
    void show_address_refusal(const UpdateMessage& refusal) override
    {
        events.push_back("address refused: " + fill_message(refusal.italian, refusal.values));
    }
    void show_update_message(const std::string& m) override
    {
        // Notes whether the strip was still up when the message came; by the end of the update the
        // strip is hidden and a later look at progress could not tell.
        events.push_back("message: " + m + (progress ? " (strip shown)" : ""));
    }
    void process_events() override {}
};

// One controller with its fakes and a temporary program folder. The controller works on view and
// downloader themselves, so they are declared before it and destroyed after it, and the folder
// outlives all three. No update or check starts until a test calls for it.
struct Rig {
    test::TempDir program;
    fs::path archives = program.path() / "archivi";
    RecordingView view;
    FakeUpdateDownloader downloader;
    std::unique_ptr<UpdateController> controller;

    explicit Rig(bool notifications_on = true)
    {
        fs::create_directories(archives);
        UpdateSettings s;
        s.archive_folder = archives.string() + "/";
        s.program_folder = program.str();
        s.url = QUrl("https://updates.example/download/quad100.zlb");
        controller = std::make_unique<UpdateController>(view, downloader, s, notifications_on);
    }
    void lstupd(const std::string& bytes) { rt::write_file_atomic((archives / "lstupd").string(), bytes); }
    std::string file(const char* name) const
    {
        const fs::path p = archives / name;
        return fs::exists(p) ? rt::read_file_bytes(p.string()) : "<none>";
    }
};

// Gives the bytes a server would send: a single block for ca0001.mdb, with a message only if one
// is passed. The same arguments give the same bytes, so a test can call it again to compare with
// the saved tmp100.zlb.
std::string update_file(const std::string& date, const std::string& message = "")
{
    test::UpdateTextBuilder b(date);
    if (!message.empty()) b.message(message);
    b.block("ca0001.mdb", 3, "Ita", "2026/2027", "4", {"x,1,1", "x,1,2"});
    return make_update_container(b.text());
}

}  // namespace

TEST(UpdateController, the_check_shows_the_notice_only_for_a_later_update_date)
{
    struct Case {
        std::optional<std::string> lstupd;
        const char* server_date;
        bool notice;
    };
    // Dates are day first, and only a strictly later one raises the notice: 06/01 against 05/01
    // does, the same day and 04/01 do not. A missing lstupd counts as the oldest date, while one
    // that holds no date raises nothing.
    const Case cases[] = {
        {std::nullopt, "05/01/2027", true},  // first start: 01/01/1901
        {"05/01/2027\r\n", "05/01/2027", false},
        {"05/01/2027\r\n", "06/01/2027", true},
        {"05/01/2027\r\n", "04/01/2027", false},
        {"not a date\r\n", "06/01/2027", false},
    };
    for (const Case& c : cases) {
        Rig rig;
        if (c.lstupd) rig.lstupd(*c.lstupd);
        rig.controller->check_tick();
        // The fake keeps the request open until finish_ok or finish_failed, so the state during
        // the download can be looked at.
        ASSERT_EQ(rig.downloader.requests.size(), 1u);
        EXPECT_EQ(rig.controller->state(), UpdateState::Checking);
        EXPECT_TRUE(rig.view.command) << "the update command stays usable during a check";
        rig.downloader.finish_ok(update_file(c.server_date));
        EXPECT_EQ(rig.view.notice, c.notice) << c.server_date;
        EXPECT_EQ(rig.controller->state(), c.notice ? UpdateState::NewerKnown : UpdateState::Idle);
        EXPECT_TRUE(rig.view.command);
        // The check touches no archive and no lstupd; it leaves the working files.
        EXPECT_FALSE(fs::exists(rig.archives / "ca0001.mdb"));
        // The date in the file just downloaded is not recorded by a check; were it, the following
        // check would find nothing newer although nothing had been applied.
        EXPECT_EQ(rig.file("lstupd"), c.lstupd.value_or("<none>"));
        EXPECT_EQ(rig.file("tmp100.zlb"), update_file(c.server_date));
    }
}

TEST(UpdateController, no_download_while_the_notice_or_the_progress_strip_shows_or_checks_are_off)
{
    Rig rig;
    rig.controller->check_tick();
    rig.downloader.finish_ok(update_file("05/01/2027"));
    ASSERT_TRUE(rig.view.notice);
    for (int i = 0; i < 3; ++i) rig.controller->check_tick();
    EXPECT_EQ(rig.downloader.requests.size(), 1u);

    // The notice is cleared by hand so that the progress strip alone holds the tick back.
    rig.view.notice = false;
    rig.view.progress = true;
    rig.controller->check_tick();
    EXPECT_EQ(rig.downloader.requests.size(), 1u);

    // A failing check says nothing and changes nothing; the next one is a
    // whole interval away (the timer restarts).
    rig.view.progress = false;
    rig.controller->check_tick();
    rig.downloader.finish_failed();
    EXPECT_TRUE(rig.view.events.empty());
    EXPECT_FALSE(rig.view.notice);
    // One start in total, so the successful check earlier in this test did not restart the timer.
    EXPECT_EQ(rig.view.timer_starts, 1);
    // A broken file shows no notice either.
    rig.controller->check_tick();
    // The first four bytes of "broken" state a length of 1802465890, far over 64 MiB, so no text
    // comes out and tmp100.dat is not written.
    rig.downloader.finish_ok("broken");
    EXPECT_FALSE(rig.view.notice);
    EXPECT_EQ(rig.file("tmp100.dat"), "<none>");
}

TEST(UpdateController, nomess_switches_the_check_off_and_on)
{
    Rig rig;
    rig.controller->check_tick();
    rig.downloader.finish_ok(update_file("05/01/2027"));
    ASSERT_TRUE(rig.view.notice);
    // The choice is kept as the presence of the file nomess in the program folder; ticking again
    // removes it.
    rig.controller->set_notifications(false);
    EXPECT_TRUE(fs::exists(rig.program.path() / "nomess"));
    EXPECT_FALSE(rig.view.timer);
    EXPECT_FALSE(rig.view.notice) << "unticking hides a shown notice at once";
    EXPECT_EQ(rig.controller->state(), UpdateState::Off);
    // The controller refuses the tick itself and does not count on the timer being off.
    rig.controller->check_tick();
    EXPECT_EQ(rig.downloader.requests.size(), 1u);

    rig.controller->set_notifications(true);
    EXPECT_FALSE(fs::exists(rig.program.path() / "nomess"));
    EXPECT_TRUE(rig.view.timer);
    EXPECT_EQ(rig.downloader.requests.size(), 1u) << "no check runs at once";
    EXPECT_EQ(rig.controller->state(), UpdateState::Idle);

    // Switched off while a check downloads: its result raises no notice.
    rig.controller->check_tick();
    rig.controller->set_notifications(false);
    // No lstupd exists here, so 09/01/2027 is later than the recorded date and only the switch
    // keeps the notice hidden.
    rig.downloader.finish_ok(update_file("09/01/2027"));
    EXPECT_FALSE(rig.view.notice);
    // Or fails: the timer stays off.
    rig.controller->set_notifications(true);
    rig.controller->check_tick();
    rig.controller->set_notifications(false);
    // A failed check restarts its timer, and that restart must not undo the switch.
    rig.downloader.finish_failed();
    EXPECT_FALSE(rig.view.timer);
}

TEST(UpdateController, a_second_update_or_a_check_is_refused_while_one_runs)
{
    Rig rig;
    int finished = 0;
    // The callback runs once the update has ended; the value returned tells only whether the
    // command was accepted.
    ASSERT_TRUE(rig.controller->update_command([&] { ++finished; }));
    EXPECT_EQ(rig.controller->state(), UpdateState::Applying);
    EXPECT_TRUE(rig.view.progress);
    // The refused call's callback is dropped: finished is 1 at the end, not 2.
    EXPECT_FALSE(rig.controller->update_command([&] { ++finished; }));
    rig.controller->check_tick();
    EXPECT_EQ(rig.downloader.requests.size(), 1u);
    rig.downloader.finish_ok(update_file("05/01/2027"));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(rig.controller->state(), UpdateState::Idle);
}

// However long a check's download lasts (a server that never answers), the
// update command runs at once: the check stops, its result never arrives,
// and the check runs again at the next tick after the update.
TEST(UpdateController, an_update_asked_while_a_check_downloads_stops_the_check_and_runs_at_once)
{
    for (const bool update_succeeds : {true, false}) {
        SCOPED_TRACE(update_succeeds ? "the update applies" : "the update's download fails");
        Rig rig;
        rig.controller->check_tick();
        ASSERT_EQ(rig.controller->state(), UpdateState::Checking);
        int finished = 0;
        ASSERT_TRUE(rig.controller->update_command([&] { ++finished; }));
        EXPECT_EQ(rig.downloader.cancelled, 1);
        // The first request was the check's and the second is the update's, so the finish calls
        // below answer the update.
        ASSERT_EQ(rig.downloader.requests.size(), 2u) << "the update downloads at once";
        EXPECT_TRUE(rig.view.progress);
        EXPECT_EQ(rig.controller->state(), UpdateState::Applying);
        if (update_succeeds) rig.downloader.finish_ok(update_file("05/01/2025"));
        else rig.downloader.finish_failed();
        EXPECT_EQ(finished, 1);
        // A success without a message adds no event, so the strip's text stays the last one.
        EXPECT_EQ(rig.view.events.back(), update_succeeds ? "progress: Aggiornamento in corso. Attendere Prego"
                                                           : "download failure");
        EXPECT_EQ(rig.file("lstupd"), update_succeeds ? "05/01/2025\r\n" : "<none>");
        EXPECT_EQ(rig.controller->state(), UpdateState::Idle);
        EXPECT_TRUE(rig.view.command);
        // The next tick checks again.
        rig.controller->check_tick();
        EXPECT_EQ(rig.downloader.requests.size(), 3u);
        EXPECT_EQ(rig.controller->state(), UpdateState::Checking);
    }
}

TEST(UpdateController, the_blink_hides_the_notice_while_the_progress_strip_shows)
{
    Rig rig;
    rig.view.notice = true;
    rig.controller->blink_tick();
    rig.controller->blink_tick();
    rig.controller->blink_tick();
    EXPECT_FALSE(rig.view.label);
    EXPECT_TRUE(rig.view.notice);
    // The download is left open, so the strip is still up when the next tick comes.
    rig.controller->update_command();
    rig.controller->blink_tick();
    EXPECT_FALSE(rig.view.notice);
}

// The notice shows (a newer update is known) and the user updates: however
// the update ends, and with no blink tick while it runs, both strips are
// hidden after it and the check runs again at its next tick.
TEST(UpdateController, an_update_ends_with_both_strips_hidden_without_a_blink_tick)
{
    struct Case {
        const char* what;
        std::optional<std::string> body;  // nullopt: the download fails
        // Holds the start of the expected event, as a failure carries its details after the colon;
        // rfind with position 0 tests for that start.
        const char* last_event;
    };
    const Case cases[] = {
        {"applied", update_file("05/01/2027"), "progress: Aggiornamento in corso. Attendere Prego"},
        {"applied with its message", update_file("05/01/2027", "Nuovi archivi"), "message: Nuovi archivi"},
        {"no connection", std::nullopt, "download failure"},
        {"not an update file", std::string("<html>404</html>"), "update failure: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.controller->check_tick();
        rig.downloader.finish_ok(update_file("05/01/2027"));
        ASSERT_TRUE(rig.view.notice);
        ASSERT_EQ(rig.controller->state(), UpdateState::NewerKnown);
        ASSERT_TRUE(rig.controller->update_command());
        if (c.body) rig.downloader.finish_ok(*c.body);
        else rig.downloader.finish_failed();
        EXPECT_EQ(rig.view.events.back().rfind(c.last_event, 0), 0u) << rig.view.events.back();
        EXPECT_FALSE(rig.view.progress);
        EXPECT_FALSE(rig.view.notice);
        EXPECT_EQ(rig.controller->state(), UpdateState::Idle);
        // Requests so far are the first check and the update; a notice left showing would hold
        // this tick back and the count would stay at 2.
        rig.controller->check_tick();
        EXPECT_EQ(rig.downloader.requests.size(), 3u) << "the check is not held back by a notice";
    }
}

// An address of the settings file that is not used is told when the user
// updates (each time), before the update's strip; the check stays silent.
TEST(UpdateController, a_refused_address_is_told_by_the_update_and_never_by_the_check)
{
    // Built without Rig, whose constructor makes the controller from its own address before a test
    // could change the settings.
    test::TempDir program;
    fs::create_directories(program.path() / "archivi");
    RecordingView view;
    FakeUpdateDownloader downloader;
    UpdateSettings s;
    s.archive_folder = (program.path() / "archivi").string() + "/";
    s.program_folder = program.str();
    // The http address is refused in favour of the second argument, and the refusal travels in the
    // settings until an update tells it.
    const UpdateAddress address = update_address_from_settings(
        "update_url=http://mirror.example/quad100.zlb\r\n", "https://updates.example/download/quad100.zlb");
    s.url = address.url;
    s.address_refusal = address.refusal;
    UpdateController controller(view, downloader, s, true);
    controller.check_tick();
    downloader.finish_failed();
    EXPECT_TRUE(view.events.empty());
    const std::string told = "address refused: L'indirizzo di aggiornamento \"http://mirror.example/quad100.zlb\" "
                             "scritto in quadrivo.ini non è usato perché non è un indirizzo https: l'aggiornamento "
                             "usa l'indirizzo del programma.";
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(controller.update_command());
        downloader.finish_failed();
        // Each run adds the refusal, the strip's text and the failure, in that order: the second
        // run fills places 3, 4 and 5. ASSERT stops the test before a missing place is read.
        ASSERT_EQ(view.events.size(), 3u * run);
        EXPECT_EQ(view.events[3 * run - 3], told);
        EXPECT_EQ(view.events[3 * run - 2], "progress: Aggiornamento in corso. Attendere Prego");
        EXPECT_EQ(view.events[3 * run - 1], "download failure");
    }
    // Each failure of the update's download is told with why it failed.
    EXPECT_EQ(view.download_reasons,
              std::vector<UpdateMessage>(2, UpdateMessage{std::string(download_refused_reason), {"127.0.0.1"}}));
    // The update asks the program's own address, not the refused one.
    EXPECT_EQ(downloader.requests.back(), QUrl("https://updates.example/download/quad100.zlb"));
}

TEST(UpdateController, a_manual_update_applies_records_the_date_and_shows_the_message)
{
    Rig rig;
    // The manual update compares no dates; a date of lstupd after today is
    // no update's and is not kept.
    rig.lstupd(rt::format_dmy(rt::from_serial(rt::to_serial(rt::today()) + 400)) + "\r\n");
    ASSERT_TRUE(rig.controller->update_command());
    EXPECT_EQ(rig.view.events.front(), "progress: Aggiornamento in corso. Attendere Prego");
    rig.downloader.finish_ok(update_file("05/01/2025", "Nuovi archivi"));
    // The earlier date replaces a later one, so the next check compares with the update that was
    // really applied. Kept, a date 400 days ahead would hide each update until then.
    EXPECT_EQ(rig.file("lstupd"), "05/01/2025\r\n");
    EXPECT_EQ(rig.view.caption, "Aggiorna Archivi &on Line   (Ultimo Agg. 05/01/2025)");
    EXPECT_TRUE(fs::exists(rig.archives / "ca0001.mdb"));
    EXPECT_TRUE(fs::exists(rig.archives / "list.dat"));
    // An update removes its working files at the end, while a successful check leaves them.
    EXPECT_EQ(rig.file("tmp100.dat"), "<none>");
    EXPECT_EQ(rig.file("tmp100.zlb"), "<none>");
    EXPECT_EQ(rig.view.events.back(), "message: Nuovi archivi") << "the strip is hidden before the message";
    EXPECT_FALSE(rig.view.progress);
    EXPECT_EQ(rig.view.progress_done, 1);
    EXPECT_EQ(rig.view.progress_count, 1);
}

TEST(UpdateController, a_failed_or_refused_update_changes_nothing_says_so_and_keeps_no_working_file)
{
    struct Case {
        const char* what;
        std::optional<std::string> body;  // nullopt: the download fails
        const char* event;
    };
    const std::string good = update_file("05/01/2027");
    // Inflates to far more than its stated length.
    std::string bomb = make_update_container(std::string(8 * 1024 * 1024, '\0'));
    // Rewrites the length field to 16, lowest byte first, over a stream that inflates to 8388608
    // bytes.
    bomb[0] = 16;
    bomb[1] = bomb[2] = bomb[3] = 0;
    // The cases fail at different depths: without a download, in the container, in the text's
    // header, at a name, and at a row value. The last one puts the bad value in its second block,
    // so the first block, which is good, must not reach the folder either. Cutting three bytes
    // leaves part of the stream's four-byte checksum missing.
    const Case cases[] = {
        {"no connection", std::nullopt, "download failure"},
        {"cut file", good.substr(0, good.size() - 3), "update failure: "},
        {"not an update file", std::string("<html>404</html>"), "update failure: "},
        {"compressed bomb", bomb, "update failure: "},
        // A whole container of the largest text, which is no update text.
        {"largest text, not an update", make_update_container(std::string(max_update_text_size, 'x')),
         "update failure: "},
        {"refused name",
         make_update_container(
             test::UpdateTextBuilder().block("../ca0001.mdb", 3, "Ita", "2026/2027", "4", {"x,1,1"}).text()),
         "update failure: "},
        {"a value the archive refuses",
         make_update_container(test::UpdateTextBuilder()
                                   .block("ca0001.mdb", 3, "Ita", "2026/2027", "4", {"x,1,1"})
                                   .block("cl0001.mdb", 3, "Coppa", "2026/2027", "", {"x,1,someday"})
                                   .text()),
         "update failure: "},
    };
    for (const Case& c : cases) {
        Rig rig;
        // An archive of the same name is there already, so a replacement would show in the
        // snapshot.
        archives::create_league_database(rig.archives / "ca0001.mdb", {"A", "2025/2026", 4, 6});
        rig.lstupd("01/01/2020\r\n");
        // Taken before the two working files are written, so the comparison at the end also
        // demands that they are gone.
        const auto before = test::folder_snapshot(rig.archives);
        // Working files of an earlier check go too.
        rt::write_file_atomic((rig.archives / "tmp100.dat").string(), "earlier");
        rt::write_file_atomic((rig.archives / "tmp100.zlb").string(), "earlier");
        rig.controller->update_command();
        if (c.body) rig.downloader.finish_ok(*c.body);
        else rig.downloader.finish_failed();
        ASSERT_EQ(rig.view.events.size(), 2u) << c.what;
        EXPECT_EQ(rig.view.events[1].rfind(c.event, 0), 0u) << c.what << ": " << rig.view.events[1];
        EXPECT_FALSE(rig.view.progress) << c.what;
        // An empty caption means the controller never announced a new update date.
        EXPECT_EQ(rig.view.caption, "") << c.what;
        EXPECT_EQ(test::folder_snapshot(rig.archives), before) << c.what;
        EXPECT_EQ(rig.controller->state(), UpdateState::Idle);
    }
}

TEST(UpdateController, a_failed_check_keeps_no_working_file_and_a_good_one_keeps_them)
{
    std::string bomb = make_update_container(std::string(8 * 1024 * 1024, '\0'));
    bomb[0] = 16;
    bomb[1] = bomb[2] = bomb[3] = 0;
    const std::optional<std::string> failures[] = {
        std::nullopt,  // the download fails
        bomb,
        make_update_container(std::string(max_update_text_size, 'x')),  // no header
        std::string("broken"),
    };
    for (const auto& body : failures) {
        Rig rig;
        // A good check first: its files stay until the next check.
        rig.controller->check_tick();
        rig.downloader.finish_ok(update_file("05/01/2027"));
        EXPECT_EQ(rig.file("tmp100.zlb"), update_file("05/01/2027"));
        EXPECT_NE(rig.file("tmp100.dat"), "<none>");
        // A visible notice would hold the next tick back.
        rig.view.notice = false;
        rig.controller->check_tick();
        if (body) rig.downloader.finish_ok(*body);
        else rig.downloader.finish_failed();
        // The snapshot has to be empty: this folder has no archives or lstupd, and the files of
        // the good check go as well.
        EXPECT_TRUE(test::folder_snapshot(rig.archives).empty()) << (body ? body->substr(0, 10) : "no download");
        EXPECT_FALSE(rig.view.notice);
        EXPECT_TRUE(rig.view.events.empty());
    }
}

// The lists or "lstupd" cannot be written once the archives are replaced (a
// full disk; here a folder in the file's place): the user is told, and the
// update's record stays so that the next start, or the next update, finishes
// it; while the step still fails the next update is refused.
TEST(UpdateController, an_update_that_cannot_write_the_lists_or_lstupd_says_so_and_is_finished_at_the_next_start)
{
    for (const char* blocked : {"lstupd", "list.dat"}) {
        SCOPED_TRACE(blocked);
        Rig rig;
        // A folder cannot be overwritten as a file, so writing this one step fails while the rest
        // of the archive folder stays writable.
        fs::create_directories(rig.archives / blocked);
        ASSERT_TRUE(rig.controller->update_command());
        rig.downloader.finish_ok(update_file("05/01/2025"));
        ASSERT_EQ(rig.view.events.size(), 2u);
        // Event 0 is the strip's text and event 1 the warning: the archives are in place, so this
        // is no update failure.
        EXPECT_EQ(rig.view.events[1].rfind("warning: " + std::string(blocked) + " not written", 0), 0u)
            << rig.view.events[1];
        EXPECT_TRUE(rig.view.events[1].ends_with(" (unfinished)")) << rig.view.events[1];
        EXPECT_TRUE(fs::exists(rig.archives / "ca0001.mdb"));
        EXPECT_TRUE(fs::exists(rig.archives / "updstep"));

        // The step still fails: the next update is refused and changes nothing.
        const auto held = test::folder_snapshot(rig.archives);
        // The command is accepted and the file is downloaded; the refusal comes when the update
        // would be applied.
        ASSERT_TRUE(rig.controller->update_command());
        rig.downloader.finish_ok(update_file("06/01/2025"));
        ASSERT_EQ(rig.view.events.size(), 4u);
        EXPECT_EQ(rig.view.events[3].rfind("unfinished: an earlier update cannot be finished", 0), 0u)
            << rig.view.events[3];
        // folder_snapshot skips folders, so the blocking one is not part of the comparison.
        EXPECT_EQ(test::folder_snapshot(rig.archives), held);

        // The disk has room again: the start's recovery finishes the update.
        fs::remove(rig.archives / blocked);
        const RecoveryResult r = recover_interrupted_update(rig.archives.string());
        EXPECT_EQ(r.outcome, RecoveryOutcome::Completed);
        EXPECT_FALSE(r.pending);
        // The date is that of the first update; the refused one of 06/01/2025 left no trace in the
        // record.
        EXPECT_EQ(rig.file("lstupd"), "05/01/2025\r\n");
        EXPECT_NE(rig.file("list.dat").find("ca0001.mdb"), std::string::npos);
        EXPECT_FALSE(fs::exists(rig.archives / "updstep"));
    }
}
