// The forecasts in the statistics grid offscreen: a search of one real league
// by match day and a cup match fills every analysed match's row with its
// percentages, coloured by value and event group, and the working table holds
// the values the grid shows.
#include <QtTest>

#include <filesystem>
#include <memory>

#include "analysis/forecast_grid.h"
#include "analysis/search_plan.h"
#include "archives/archive_lookups.h"
#include "archives/standings.h"
#include "platform/runtime/numbers.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_search.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using namespace qd::analysis;
using qd::betting::ui::frmquadrivo;

namespace {

// Unpacks a colour with red in the high byte: 0xFF8000 becomes 255, 128, 0.
QColor rgb(std::uint32_t v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// The number a percentage cell shows ("1.234,5" -> 1234.5); nullopt for "".
std::optional<double> shown(const std::string& text)
{
    // An empty cell must stay distinct from a shown zero, because the working table is expected to
    // hold Null for it.
    if (text.empty()) return std::nullopt;
    return qd::rt::parse_amount(text);
}

}  // namespace

// QtTest runs init before and cleanup after each test slot, so every test gets its own folder,
// archives and scripted services and cannot see what another one left.
class FrmquadrivoForecastTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

private slots:
    void init()
    {
        const auto it = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        const auto cl = qd::test::shared_data_file("openfootball/2019-20/uefa.cl.json");
        if (it.empty() || cl.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        // The season is kept in a member because the first test works out a percentage from these
        // raw matches and compares it with the grid.
        serie_a_ = qd::test::load_football_season(it);
        qd::test::archive_league(dir_->str(), "A", "2021/2022", serie_a_);
        const qd::test::CupSeason cup = qd::test::load_cup_season(cl);
        const std::string cup_file = qd::test::archive_cup(dir_->str(), "Uefa Champions League", "2019/2020", cup);
        // The lists are rebuilt only after both the league and the cup archive have been written.
        qd::test::rebuild_lists(dir_->str());
        for (const auto& m : cup.matches)
            if (m.round == "Round of 16") {
                cup_match_ = m;
                break;
            }
        // The cup match reaches the search through this file: the test itself only sets
        // cups_ticked. The chosen match must therefore have a date and both team names.
        qd::rt::write_file_atomic(
            dir_->str() + "/templist.dat",
            format_cup_choices({{"Uefa Champions League", "2019/2020", cup_file, "1", qd::rt::format_dmy(*cup_match_.date),
                                 *cup_match_.match.home_team, *cup_match_.match.away_team}}));
    }
    void cleanup()
    {
        // The windows are locals of the tests and are gone by now; the services go next and the
        // folder with its databases last.
        scope_.reset();
        dir_.reset();
    }

    void league_and_cup_rows_show_their_percentages_coloured_and_stored_alike()
    {
        frmquadrivo w;
        w.iniz();
        ChooserState state;
        qd::test::tick_league(state, dir_->str(), 0, "20");
        state.cups_ticked = true;
        w.Command6_Click(state, nullptr);
        QVERIFY(services_->calls_of("message_box").empty());
        const qd::ui::FlexGrid& g = *w.MSFlexGrid1;
        // Two heading rows, ten league matches of day 20 and one cup match.
        QCOMPARE(g.Rows(), 2 + 10 + 1);

        // Code 3 of the first league row: the home team's home wins and the
        // away team's away losses of match days 1..19.
        const auto& day20 = serie_a_.match_days[19].matches;
        // Index 19 is match day 20, whose first match fills grid row 2, the first below the
        // headings.
        const std::string home = *day20[0].home_team, away = *day20[0].away_team;
        double hw = 0, hn = 0, al = 0, an = 0;
        for (int d = 0; d < 19; ++d)
            for (const auto& m : serie_a_.match_days[static_cast<std::size_t>(d)].matches) {
                const auto h = qd::archives::goal_count(m.ft_home), a = qd::archives::goal_count(m.ft_away);
                // A match without a full score counts neither as a win nor as a match played, so
                // it cannot lower the percentage.
                if (!h || !a) continue;
                if (m.home_team == home) hn += 1, hw += *h > *a;
                // An away loss is a home win seen from the other side, hence the same comparison
                // as above.
                if (m.away_team == away) an += 1, al += *h > *a;
            }
        // The mean of two percentages: 7 home wins in 10 and 5 away losses in 10 give (70 + 50) /
        // 2 = 60. Both teams must have played, or the division has no meaning.
        const double code3 = (hw * 100 / hn + al * 100 / an) / 2;
        // Code 3 stands in column 2, one below its number. The value is narrowed to single
        // precision before it is formatted to one decimal.
        QCOMPARE(g.text_utf8(2, 2), qd::rt::format_single(static_cast<float>(code3), "###,##0.0"));

        bool red = false, blue = false;
        for (int r = 2; r < g.Rows(); ++r) {
            double one_x_two = 0;
            for (int c = 2; c <= 4; ++c) one_x_two += shown(g.text_utf8(r, c)).value_or(0);
            // Each of the three cells is rounded to one decimal and may be off by 0.05, so the sum
            // may miss 100 by 0.15; three cells of 33,3 give 99,9.
            QVERIFY2(std::abs(one_x_two - 100) <= 0.15, qPrintable(QString("row %1: 1X2 %2").arg(r).arg(one_x_two)));
            for (int c = first_percentage_column; c <= last_percentage_column; ++c) {
                const auto v = shown(g.text_utf8(r, c));
                // Columns past 64 must stay empty after this search.
                if (c > 64) QVERIFY(!v);
                // The refill's rule: double chance 80 / 90, handicap 40 / 45.
                const bool handicap = c >= 8 && c <= 10;
                const float thr_red = handicap ? 45.f : 90.f;
                // The remaining columns turn blue at 75. So 42 is blue in column 9, a handicap,
                // but black in column 12.
                const float thr_blue = (c >= 11 && c <= 13) ? 80.f : handicap ? 40.f : 75.f;
                const QColor fore = g.cell_fore_color(r, c);
                if (v && *v >= thr_red) {
                    QCOMPARE(fore, rgb(colour_red));
                    red = true;
                } else if (v && *v >= thr_blue) {
                    QCOMPARE(fore, rgb(colour_blue));
                    blue = true;
                } else if (v && *v < thr_blue - 0.1) {
                    // Values within about 0.1 below the blue limit get no colour check; with a
                    // limit of 75, a shown 74,8 must be black.
                    QCOMPARE(fore, rgb(colour_black));
                }
                // The background depends on the column alone and is checked on empty cells too.
                QCOMPARE(g.cell_back_color(r, c), rgb(forecast_back_colour(c)));
            }
        }
        // Without these two checks the loop would also pass on a grid where no value reached a
        // limit.
        QVERIFY(red);
        QVERIFY(blue);
        // The cup match is the last row, with its own percentages.
        QCOMPARE(g.text_utf8(12, 0), qd::archives::grid_form(*cup_match_.match.home_team));
        QVERIFY(!g.text_utf8(12, 2).empty() || !g.text_utf8(12, 4).empty());

        // The working table holds what the grid shows.
        w.model().working_recordset = qd::db::Recordset();
        // The recordset is released before its database is closed, and both before the test opens
        // the same file itself.
        w.model().working_database.close();
        auto work = qd::db::Database::open(fs::path(dir_->str()) / "tmp.mdb");
        // The sort must give the records in grid order, because record and row are paired by
        // position, starting at row 2.
        auto rs = work.open_select("TMP", "", "\"171\" ASC");
        int r = 2;
        for (; !rs.eof(); rs.move_next(), ++r)
            for (int c = 2; c <= 64; ++c) {
                const auto v = shown(g.text_utf8(r, c));
                const qd::db::Value stored = rs.value(c);
                if (!v) {
                    QVERIFY(stored.is_null());
                } else {
                    // The table holds the rounded figure: a stored 33.33 beside a shown 33,3 would
                    // fail. The tolerance only absorbs floating-point error.
                    QVERIFY(std::abs(stored.to_double() - *v) < 1e-4);
                }
            }
        // The row counter ends at the grid's row count only if each row had exactly one record.
        QCOMPARE(r, g.Rows());
    }

    void by_date_every_match_of_the_window_shows_its_own_forecast()
    {
        frmquadrivo w;
        w.iniz();
        ChooserState state;
        qd::test::tick_league(state, dir_->str(), 0, "38");
        // From here the date and the extra days choose the matches, not the match day.
        state.by_match_day = false;
        state.analysis_date_text = "06/01/2022";
        state.extra_days_text = "1";
        state.analysed_season_index = 0;
        // Analysed and oldest season are the same entry, as only one league season was archived.
        state.oldest_season_index = 0;
        w.Command6_Click(state, nullptr);
        QVERIFY(services_->calls_of("message_box").empty());
        const qd::ui::FlexGrid& g = *w.MSFlexGrid1;
        // Guards the loop below against passing on an almost empty grid.
        QVERIFY(g.Rows() > 2 + 4);
        for (int r = 2; r < g.Rows(); ++r) {
            double one_x_two = 0, exact = 0;
            for (int c = 2; c <= 4; ++c) one_x_two += shown(g.text_utf8(r, c)).value_or(0);
            for (int c = 39; c <= 64; ++c) exact += shown(g.text_utf8(r, c)).value_or(0);
            QVERIFY2(std::abs(one_x_two - 100) <= 0.15, qPrintable(QString("row %1: 1X2 %2").arg(r).arg(one_x_two)));
            // Columns 39 to 64 are 26 rounded cells, each off by at most 0.05, which gives the
            // tolerance of 26 x 0.05 = 1.3.
            QVERIFY2(std::abs(exact - 100) <= 1.3, qPrintable(QString("row %1: exact scores %2").arg(r).arg(exact)));
            QCOMPARE(g.text_utf8(r, 23), g.text_utf8(r, 29));  // "3G+" shows "Over"
        }
    }

private:
    qd::test::FootballSeason serie_a_;
    qd::test::SeasonMatch cup_match_;
};

// Supplies main with the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FrmquadrivoForecastTest)
#include "frmquadrivo_forecast_test.moc"
