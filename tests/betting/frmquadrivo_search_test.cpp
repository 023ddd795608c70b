// The search of the football betting window offscreen: a chooser state over
// archived real seasons and cup matches fills the statistics grid in search
// order, keeps every command disabled while it runs, and leaves the filtered
// working table behind it.
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "analysis/search_plan.h"
#include "archives/archive_lookups.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_search.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using namespace qd::analysis;
using qd::betting::ui::frmquadrivo;
using qd::ui::ScriptedUiServices;

namespace {

// The chooser as the search sees it, with its CALCOLO button.
class FakeChooser : public QWidget, public qd::betting::ui::SearchChooser {
public:
    ChooserState state;
    QPushButton* calcolo;
    frmquadrivo* bet = nullptr;
    int searches = 0;
    int bar_updates = 0;
    // Latched: one enabled sighting during a bar update keeps it true until the test reads it at
    // the end.
    bool commands_seen_enabled = false;
    QStringList captions;
    bool hidden_by_search = false;

    FakeChooser()
    {
        calcolo = new QPushButton("CALCOLO", this);
        QObject::connect(calcolo, &QPushButton::clicked, [this] {
            // Counted before the call, so a bar update inside the first search already reads 1; a
            // nested search would make it 2 and end the retries in set_progress_bars().
            ++searches;
            // The search runs to its end inside this call, which is why the test can check the
            // grid straight after its mouse click. Without a window the click is just counted.
            if (bet) bet->Command6_Click(state, this);
        });
    }
    ChooserState chooser_state() const override { return state; }
    QWidget* chooser_window() override { return this; }
    void set_progress_captions(const QString& text) override { captions << text; }
    void set_progress_bars(double) override
    {
        ++bar_updates;
        if (bet && (calcolo->isEnabled() || bet->Command8->isEnabled())) commands_seen_enabled = true;
        // A second CALCOLO while the search runs is not delivered (tried once,
        // so that a search run inside the search shows as a count, not a loop).
        if (searches < 2) QTest::mouseClick(calcolo, Qt::LeftButton);
    }
    void hide_chooser() override { hidden_by_search = true; }
};

}  // namespace

// Runs Command6_Click() over archives built afresh for each test from shared season data. init()
// writes a league, a cup and the list of chosen cup matches into a temporary folder, and the tests
// compare the window's grid, its analysed matches and the table in tmp.mdb with that source data.
// Two further tests cover a refused season range and a cup match that its archive does not hold.
class FrmquadrivoSearchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    qd::test::FootballSeason bundesliga_;
    qd::test::CupSeason cup_;
    qd::test::SeasonMatch cup_match_;

    // Ticks slot 9 at match day 5 together with the cups, which gives nine league matches followed
    // by the one cup match of templist.dat.
    ChooserState league_and_cup() const
    {
        ChooserState state;
        qd::test::tick_league(state, dir_->str(), 9, "5");
        state.cups_ticked = true;
        return state;
    }

private slots:
    void initTestCase()
    {
        const auto de = qd::test::shared_data_file("openfootball/2021-22/de.1.json");
        const auto cl = qd::test::shared_data_file("openfootball/2019-20/uefa.cl.json");
        // A skip raised in initTestCase() skips the whole class, so a checkout without the shared
        // data reports skips, not failures.
        if (de.empty() || cl.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        bundesliga_ = qd::test::as_stored(qd::test::load_football_season(de));
        cup_ = qd::test::load_cup_season(cl);
        // The first match of that round is enough: the cup side needs one match that is known to
        // be in the archive.
        for (const auto& m : cup_.matches)
            if (m.round == "Round of 16") {
                cup_match_ = m;
                break;
            }
    }
    void init()
    {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();  // no lang.mdb: Italian texts
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        // Comes after the folder and the language are set, since the texts are loaded for those.
        mod_var::reload_translations();
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::test::archive_league(dir_->str(), "GE1", "2021/2022", bundesliga_);
        const std::string cup_file = qd::test::archive_cup(dir_->str(), "Uefa Champions League", "2019/2020", cup_);
        // Runs once both archives are written, so that the rebuilt lists take in the league and
        // the cup.
        qd::test::rebuild_lists(dir_->str());
        // The date and both team names come from the same match that was archived, so the search
        // can find it again. The test with an absent match overwrites this list.
        const CupChoice choice{"Uefa Champions League", "2019/2020",         cup_file, "1",
                               qd::rt::format_dmy(*cup_match_.date), *cup_match_.match.home_team,
                               *cup_match_.match.away_team};
        qd::rt::write_file_atomic(dir_->str() + "/templist.dat", format_cup_choices({choice}));
    }
    void cleanup()
    {
        // The scope goes first, so the scripted services are uninstalled before the folder is
        // deleted.
        scope_.reset();
        dir_.reset();
    }

    void search_fills_the_grid_in_search_order_and_leaves_the_working_table()
    {
        struct Case {
            bool only_without_result;
            int rows;
        };
        // Every match of match day 5 and the cup match has a result.
        for (const Case c : {Case{false, 10}, Case{true, 0}}) {
            frmquadrivo w;
            w.iniz();
            w.Command8->setEnabled(true);
            FakeChooser chooser;
            chooser.bet = &w;
            chooser.state = league_and_cup();
            chooser.state.only_without_result = c.only_without_result;
            QTest::mouseClick(chooser.calcolo, Qt::LeftButton);

            QCOMPARE(chooser.searches, 1);
            QVERIFY(chooser.bar_updates > 0);
            QVERIFY2(!chooser.commands_seen_enabled, "commands stay disabled while the search runs");
            QVERIFY(chooser.calcolo->isEnabled());
            QVERIFY(w.Command8->isEnabled());
            // These four stay disabled after the search, in contrast to Command8, which was
            // enabled before it and gets that state back.
            for (QPushButton* b : {w.Command12, w.Command11, w.Command14, w.Command9}) QVERIFY(!b->isEnabled());
            QVERIFY(chooser.hidden_by_search);
            // An empty grid is said once.
            const auto boxes = services_->calls_of("message_box");
            QCOMPARE(static_cast<int>(boxes.size()), c.rows == 0 ? 1 : 0);
            if (c.rows == 0) QCOMPARE(boxes[0].text, QString("Nessuna partita trovata per la ricerca impostata."));

            const auto& matches = w.model().analysed_matches;
            QCOMPARE(static_cast<int>(matches.size()), c.rows);
            // Two heading rows stand above the matches, so ten matches give 12 rows and an empty
            // search leaves 2.
            QCOMPARE(w.MSFlexGrid1->Rows(), c.rows + 2);
            std::vector<std::pair<std::string, std::string>> expected;
            // Match days are held from index 0, so index 4 is match day 5. The cup match is
            // appended last because the search lists the leagues first.
            for (const auto& m : bundesliga_.match_days[4].matches) expected.emplace_back(*m.home_team, *m.away_team);
            expected.emplace_back(*cup_match_.match.home_team, *cup_match_.match.away_team);
            for (int k = 0; k < c.rows; ++k) {
                const auto& e = matches[static_cast<std::size_t>(k)];
                QCOMPARE(e.home_team, expected[static_cast<std::size_t>(k)].first);
                // The first nine rows (k = 0 to 8) are the league in slot 9; row k = 9 is the cup
                // match.
                QCOMPARE(e.slot, k < 9 ? 9 : cup_slot);
                QCOMPARE(e.match_league_label, std::string(k < 9 ? "Ger - B. 1" : "Champ. L."));
                QCOMPARE(w.MSFlexGrid1->text_utf8(k + 2, 0), qd::archives::grid_form(e.home_team));
                QCOMPARE(w.MSFlexGrid1->text_utf8(k + 2, 1), qd::archives::grid_form(e.away_team));
                QVERIFY(!w.MSFlexGrid1->text_utf8(k + 2, 86).empty());
            }
            QVERIFY(w.lblverris[1]->isHidden() == (c.rows == 0));

            // The working table: one row per grid row, numbered in search order.
            w.model().working_recordset = qd::db::Recordset();
            w.model().working_database.close();
            auto work = qd::db::Database::open(fs::path(dir_->str()) / "tmp.mdb");
            auto rs = work.open_table("TMP");
            QCOMPARE(rs.field_count(), 177);
            QCOMPARE(static_cast<int>(rs.record_count()), c.rows);
            // k is the match number here, counted from 1, so its grid row is k + 1: match 1 stands
            // in row 2, under the two headings.
            for (int k = 1; !rs.eof(); rs.move_next(), ++k) {
                QCOMPARE(rs.value("171").to_int(), static_cast<std::int64_t>(k));
                QCOMPARE(rs.value("1").to_text(), w.MSFlexGrid1->text_utf8(k + 1, 0));
            }
        }
    }

    void refused_season_range_changes_nothing()
    {
        frmquadrivo w;
        w.iniz();
        // Seven rows and a placeholder tmp.mdb are marks left before the call: a search that got
        // past the range check would reset the grid to its own row count.
        w.MSFlexGrid1->setRows(7);
        qd::rt::write_file_atomic(dir_->str() + "/tmp.mdb", "kept");
        ChooserState state = league_and_cup();
        // The analysed season at index 1 with the oldest at index 0 is the combination that must
        // be refused.
        state.analysed_season_index = 1;
        state.oldest_season_index = 0;
        // No chooser is passed, so the refusal must not depend on one being there.
        w.Command6_Click(state, nullptr);
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(static_cast<int>(boxes.size()), 1);
        QCOMPARE(boxes[0].text, QString::fromUtf8("L'intervallo specificato non è valido."));
        QCOMPARE(boxes[0].title, QString("Quadrivo Orbis 2012"));
        QCOMPARE(boxes[0].buttons, qd::ui::vbInformation);
        QCOMPARE(w.MSFlexGrid1->Rows(), 7);
        QVERIFY(fs::exists(fs::path(dir_->str()) / "tmp.mdb"));
    }

    void a_cup_match_missing_from_its_archive_is_named_and_adds_no_row()
    {
        // The archive name and the teams match nothing that init() wrote.
        CupChoice absent{"Uefa Champions League", "2019/2020", "cl0001.mdb", "1", "01/01/2020", "Nobody", "Noone"};
        qd::rt::write_file_atomic(dir_->str() + "/templist.dat", format_cup_choices({absent}));
        frmquadrivo w;
        w.iniz();
        ChooserState state;
        state.cups_ticked = true;
        w.Command6_Click(state, nullptr);
        QCOMPARE(w.MSFlexGrid1->Rows(), 2);
        QVERIFY(w.model().analysed_matches.empty());
        const auto boxes = services_->calls_of("message_box");
        // One box in all: the message naming the match stands alone, and the empty-grid message is
        // not added to it.
        QCOMPARE(static_cast<int>(boxes.size()), 1);
        QVERIFY(boxes[0].text.contains("Nobody - Noone"));
    }
};

QTEST_MAIN(FrmquadrivoSearchTest)
#include "frmquadrivo_search_test.moc"
