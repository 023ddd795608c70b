// The analysis chooser's "Aggiorna Archivi On Line": the chooser and its
// betting window go, the archive update runs (its file served by a local
// server, no server answering, or one that accepts and never answers while
// a check runs), and a fresh chooser opens on the archives the update left. The demo archives hold no Italian league: the update
// brings Serie A 2019/20, which the fresh chooser lists.
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "archives/catalogue_lists.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "shell/ui/MDIForm1.h"
#include "tests/support/file_server.h"
#include "tests/walks/walk_harness.h"
#include "update/maker/maker.h"
#include "update/ui/update_wiring.h"
#include "update/update_controller.h"

using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

using qd::test::FileServer;

// The Serie A slot of the chooser's league rows.
constexpr int kSerieA = 0;

}  // namespace

class ChooserUpdateWalk : public QObject {
    Q_OBJECT
private slots:
    void the_update_button_runs_the_update_and_opens_a_fresh_chooser_data();
    void the_update_button_runs_the_update_and_opens_a_fresh_chooser();
    void the_update_button_stops_a_check_that_gets_no_answer_and_runs_the_update();
};

void ChooserUpdateWalk::the_update_button_runs_the_update_and_opens_a_fresh_chooser_data()
{
    QTest::addColumn<bool>("served");
    QTest::newRow("an update file served") << true;
    QTest::newRow("no server answering") << false;
}

void ChooserUpdateWalk::the_update_button_runs_the_update_and_opens_a_fresh_chooser()
{
    QFETCH(bool, served);
    Walk walk(QStringLiteral("chooser-update-%1").arg(served ? "served" : "unanswered"));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    FileServer server;
    const fs::path seasons = QD_SEASONS_SOURCE;
    if (served) {
        const fs::path update = walk.folder() / "quad100-served.zlb";
        qd::maker::write_update_file(qd::maker::make_update({seasons / "2019-20" / "it.1.json"}).text, update);
        server.body = QByteArray::fromStdString(qd::rt::read_file_bytes(update.string()));
    }
    // Without a file served, the walk's own address, where nothing answers.
    if (served) qd::update::ui::install_archive_update(walk.main(), {server.url(), nullptr});
    const fs::path archives = walk.folder() / "archivi";
    const auto leagues_held = [&] {
        const auto list = qd::archives::read_archive_list(archives.string(), qd::archives::list_file);
        return list ? list->size() : std::size_t(0);
    };
    const std::size_t held_before = leagues_held();

    walk.step("Gestione Scommesse > Calcio");
    walk.menu("Gestione Scommesse > Calcio");
    QPointer<qd::ui::Form> first = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, first, "the analysis chooser opens");
    QPointer<qd::ui::Form> bet = qd::ui::find_form("frmquadrivo");
    walk.check(bet, "the betting window is loaded behind the chooser");
    walk.check(!walk.control(first, "Check1_0")->isEnabled(), "the chooser offers no Italian league");

    walk.step("Aggiorna Archivi On Line");
    if (!served) walk.expect_message(QString::fromUtf8(qd::update::download_failure_first.data(),
                                                    qsizetype(qd::update::download_failure_first.size())));
    walk.click(first, "Aggiorna Archivi On Line");
    walk.settle();
    walk.check(!first && !bet, "the chooser and its betting window are gone");
    qd::ui::Form* fresh = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, fresh, "a fresh chooser opens");
    walk.check(qd::ui::find_form("frmquadrivo"), "a fresh betting window is loaded behind it");
    walk.check(walk.main().mnuaggiorna->isEnabled(), "the update command is enabled again");
    if (served) {
        walk.check(leagues_held() == held_before + 1, "the update adds Serie A 2019/20 to the archives",
                   QString::number(leagues_held()));
        QWidget* tick = walk.control(fresh, "Check1_0");
        walk.check(tick && tick->isVisible() && tick->isEnabled(), "the fresh chooser offers Serie A");
        auto* days = qobject_cast<QComboBox*>(walk.control(fresh, QStringLiteral("cmbgior_camp_%1").arg(kSerieA)));
        walk.check(days && days->count() > 1, "with its match days", days ? QString::number(days->count()) : QString());
    } else {
        walk.check(leagues_held() == held_before, "no archive is added", QString::number(leagues_held()));
        walk.check(!walk.control(fresh, "Check1_0")->isEnabled(), "the fresh chooser offers the archives as they were");
    }
    WALK_FINISH(walk);
}

// The program's own downloader (its limit of 30 s) against an https address
// whose server accepts and never answers: a check is running when the
// chooser's button is pressed. The update starts at once (the check
// stops and its connection closes while the update waits), on a connection
// of its own, gives up at the limit with its message (its connection closed
// while the message shows, before it is answered), and the checks go on
// afterwards on new connections.
void ChooserUpdateWalk::the_update_button_stops_a_check_that_gets_no_answer_and_runs_the_update()
{
    Walk walk(QStringLiteral("chooser-update-silent-server"));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    std::vector<QPointer<QTcpSocket>> connections;
    // Whether each connection (by its number, from 1) closed while the update waited.
    std::map<int, bool> closed_while_updating;
    qd::update::UpdateController* update = nullptr;
    QTcpServer silent;  // goes first, with its connections
    silent.listen(QHostAddress::LocalHost);
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection()) {
            connections.push_back(s);
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
            QObject::connect(s, &QTcpSocket::disconnected, s, [&, n = int(connections.size())] {
                closed_while_updating[n] = update && update->state() == qd::update::UpdateState::Applying &&
                                           walk.main().Pct_big->isVisible();
            });
        }
    });
    const auto open_connections = [&] {
        return std::count_if(connections.begin(), connections.end(), [](const QPointer<QTcpSocket>& s) {
            return s && s->state() == QAbstractSocket::ConnectedState;
        });
    };
    qd::update::ui::install_archive_update(
        walk.main(), {QUrl(QStringLiteral("https://127.0.0.1:%1/download/quad100.zlb").arg(silent.serverPort())), nullptr});
    update = qd::update::ui::archive_update_controller();
    WALK_REQUIRE(walk, update, "the update is installed");

    // The walk's folder starts with the check off ("nomess"): the user ticks it.
    walk.step("Archivi > Notifica aggiornamento archivi");
    walk.menu("Archivi > Notifica aggiornamento archivi");
    walk.check(walk.main().mnuNotificaAggiornamenti->isChecked(), "the check is on");

    walk.step("the periodic check starts");
    QMetaObject::invokeMethod(walk.main().Timer1, "timeout");
    QTRY_COMPARE_WITH_TIMEOUT(int(connections.size()), 1, 20000);
    walk.check(update->state() == qd::update::UpdateState::Checking, "a check is running");
    walk.check(walk.main().mnuaggiorna->isEnabled(), "the update command stays usable during the check");

    walk.step("Gestione Scommesse > Calcio");
    walk.menu("Gestione Scommesse > Calcio");
    QPointer<qd::ui::Form> first = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, first, "the analysis chooser opens");

    walk.step("Aggiorna Archivi On Line");
    // While the message shows, events run as in its modal loop: the update's
    // connection is closed before the message is answered.
    bool closed_while_the_message_shows = false;
    walk.expect_message(QString::fromUtf8(qd::update::download_failure_first.data(),
                                          qsizetype(qd::update::download_failure_first.size())),
                        qd::ui::vbOK, [&] {
                            QEventLoop box;
                            QTimer poll;
                            QObject::connect(&poll, &QTimer::timeout, &box, [&] {
                                if (open_connections() == 0) box.quit();
                            });
                            poll.start(10);
                            QTimer::singleShot(15000, &box, &QEventLoop::quit);
                            box.exec();
                            closed_while_the_message_shows = open_connections() == 0;
                        });
    bool strip_seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (walk.main().Pct_big->isVisible()) strip_seen = true;
    });
    watch.start(100);
    QElapsedTimer t;
    t.start();
    // Pressed as the program gets a press: from an event of its running
    // event loop (an object deleted later waits for that loop).
    QEventLoop running;
    QTimer::singleShot(0, &running, [&] {
        walk.click(first, "Aggiorna Archivi On Line");
        running.quit();
    });
    running.exec();
    walk.settle();
    watch.stop();
    const qint64 took = t.elapsed();
    walk.check(strip_seen, "the update's strip shows");
    walk.check(connections.size() == 2, "the update connects anew", QString::number(connections.size()));
    walk.check(closed_while_updating[1], "the stopped check's connection closes while the update waits");
    walk.check(closed_while_the_message_shows, "the update's connection closes while its message shows");
    // Not before its limit; after it, within what a busy machine adds.
    walk.check(took >= 28000 && took < 90000, "the update gives up at its limit of 30 s", QString::number(took));
    walk.check(walk.window("Form_scelta_camp"), "a fresh chooser opens");
    walk.check(walk.main().mnuaggiorna->isEnabled(), "the update command is enabled again");
    walk.check(update->state() == qd::update::UpdateState::Idle, "no check or update runs");

    walk.step("the next check");
    QMetaObject::invokeMethod(walk.main().Timer1, "timeout");
    QTRY_COMPARE_WITH_TIMEOUT(int(connections.size()), 3, 20000);
    walk.check(update->state() == qd::update::UpdateState::Checking, "the check runs on a new connection");
    WALK_FINISH(walk);
}

QTEST_MAIN(ChooserUpdateWalk)
#include "chooser_update_walk_test.moc"
