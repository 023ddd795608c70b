// The analysis chooser's "Aggiorna Archivi On Line": the chooser and its
// betting window go, the archive update runs (its file served by a local
// server, or no server answering), and a fresh chooser opens on the archives
// the update left. The demo archives hold no Italian league: the update
// brings Serie A 2019/20, which the fresh chooser lists.
#include <QComboBox>
#include <QtTest>

#include <filesystem>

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

QTEST_MAIN(ChooserUpdateWalk)
#include "chooser_update_walk_test.moc"
