// The predictions window and the pyramid window offscreen: a run over two
// real leagues shows a sorted table with its bets and prints; the pyramid
// fills, prints and brings the betting window back on close.
#include <QtTest>

#include <algorithm>
#include <variant>

#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/services.h"
#include "predictions/ui/Form_piramide.h"
#include "predictions/ui/frm_pronostici.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

namespace pr = qd::predictions;
using qd::ui::ScriptedUiServices;

namespace {

int images_of(const qd::print::RecordingSurface& p) {
    return static_cast<int>(std::count_if(p.ops().begin(), p.ops().end(), [](const qd::print::RecordedOp& op) {
        return std::holds_alternative<qd::print::ImageOp>(op);
    }));
}

// A statistics grid of the matches of match days 30.. of a season (the
// unplayed part): percentages made from the match's place so that some rows
// clear the threshold.
void add_season(PredictionsSource& source, const char* file, const char* label, int salt) {
    const auto season = qd::test::load_football_season(qd::test::shared_data_file(file));
    int i = salt;
    for (const auto& day : season.match_days) {
        if (day.number < 30) continue;
        for (const auto& m : day.matches) {
            std::vector<std::string> cells(65);
            cells[0] = m.home_team.value_or("");
            cells[1] = m.away_team.value_or("");
            ++i;
            cells[2] = std::to_string(40 + (i * 7) % 45) + ",5";
            cells[3] = "20,0";
            cells[4] = std::to_string(10 + (i * 3) % 20) + ",0";
            cells[28] = i % 2 ? "65.0" : "30.0";
            cells[18] = i % 3 ? "70.0" : "10.0";
            source.grid_rows.push_back(cells);
            source.labels.push_back(label);
        }
    }
}

}  // namespace

class PredictionsWindowsTest : public QObject {
    Q_OBJECT
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

private slots:
    void init() {
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
    }
    void cleanup() { scope_.reset(); }

    void predictions_run_on_two_leagues_sorts_draws_bets_and_prints() {
        if (qd::test::shared_data_file("openfootball/2021-22/it.1.json").empty() ||
            qd::test::shared_data_file("openfootball/2021-22/en.1.json").empty())
            QSKIP("shared test data missing: ../shared/data/openfootball/2021-22");
        PredictionsSource source;
        add_season(source, "openfootball/2021-22/it.1.json", "Ita - A", 0);
        add_season(source, "openfootball/2021-22/en.1.json", "Eng - P.L.", 3);
        int checks = 0;
        source.league_check = [&](const std::string&) { ++checks; return 30; };
        source.match_date = [](const std::string& label, const std::string& match) {
            return label == "Ita - A" ? std::string("15/05/2022") : match.size() % 2 ? std::string("02/05/2022") : "";
        };
        auto* w = new frm_pronostici;
        std::mt19937_64 rng(1);
        const std::size_t kept = w->Pronostici_CercaPartite(source, pr::threshold_alta, rng);
        QVERIFY(kept >= 8);
        QCOMPARE(checks, 2);
        QCOMPARE(w->MSFlexGrid1->Rows(), static_cast<int>(kept) + 1);
        QCOMPARE(static_cast<int>(w->bets().size()), 24);
        QVERIFY(w->Picture2->isVisibleTo(w));
        // sorted: English dates (02/05) before Italian (15/05), empty dates last
        QCOMPARE(w->MSFlexGrid1->text_utf8(1, 0), std::string("02/05/2022"));
        QCOMPARE(w->MSFlexGrid1->text_utf8(static_cast<int>(kept), 0), std::string());
        for (int r = 1; r <= static_cast<int>(kept); ++r)
            QCOMPARE(w->MSFlexGrid1->cell_back_color(r, pr::col_sign), QColor(255, 255, 0));
        QCOMPARE(w->MSFlexGrid2[23]->text_utf8(1, 2).empty(), false);
        // long tables keep a scroll range beyond 16 bits
        QVERIFY(w->VScroll1->maximum() > 0);

        // a second run into the same window starts from an empty table
        PredictionsSource few = source;
        few.grid_rows.resize(3);
        few.labels.resize(3);
        for (auto& row : few.grid_rows) row[2] = "90";
        QCOMPARE(w->Pronostici_CercaPartite(few, pr::threshold_alta, rng), std::size_t{3});
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        QVERIFY(w->bets().empty());
        QVERIFY(!w->Picture2->isVisibleTo(w));
        QVERIFY(w->MSFlexGrid2[0]->text_utf8(1, 2).empty());

        // print: one table page, no bet pages; the layout comes back
        w->Pronostici_CercaPartite(source, pr::threshold_alta, rng);
        const QSize before = w->size();
        auto* rec = new qd::print::RecordingSurface;
        {
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            w->Command2_Click();
            const int table_pages = static_cast<int>(pr::predictions_table_pages(kept).size());
            QCOMPARE(images_of(*rec), table_pages + 2);
            QCOMPARE(rec->documents_ended(), 1);
        }
        QCOMPARE(w->size(), before);
        QVERIFY(w->Command2->isVisibleTo(w));
        QVERIFY(!w->title_band->isVisibleTo(w));
        QCOMPARE(w->VScroll1->value(), 0);
        w->Unload();
    }

    void print_failure_restores_the_layout_and_tells_the_user() {
        auto* w = new frm_pronostici;
        PredictionsSource source;
        for (int i = 0; i < 3; ++i) {
            std::vector<std::string> cells(65);
            cells[0] = "A" + std::to_string(i), cells[1] = "B", cells[2] = "80";
            source.grid_rows.push_back(cells);
            source.labels.push_back("C. Uefa");
        }
        std::mt19937_64 rng(2);
        w->Pronostici_CercaPartite(source, pr::threshold_media, rng);
        QVERIFY(w->windowTitle().contains("MEDIO/ALTA"));
        const QSize before = w->size();
        {
            qd::print::ScopedPrinter printer{qd::print::make_unavailable_printer("offline")};
            w->Command2_Click();
        }
        QCOMPARE(w->size(), before);
        QVERIFY(w->Command1->isVisibleTo(w));
        QVERIFY(!services_->calls_of("message_box").empty());
        w->Unload();
    }

    void pyramid_fills_prints_and_closes_back_to_the_betting_window() {
        std::vector<pr::PyramidRow> rows;
        for (int i = 1; i <= 30; ++i) {
            pr::PyramidRow r;
            r.home = i == 1 ? "Internazionale" : "Casa" + std::to_string(i);
            r.away = "Ospite" + std::to_string(i);
            r.league_label = "Ita - A";
            r.match_number = i;
            r.home_win = 100 - i, r.away_win = i, r.gg = i % 7, r.ng = i % 5, r.under = i % 3, r.over = i % 4;
            rows.push_back(r);
        }
        const auto picked = pr::pyramid_slots(rows);
        QVERIFY(picked.has_value());
        QWidget betting;
        betting.hide();
        auto* w = new Form_piramide;
        w->set_return_window(&betting);
        w->fill(*picked);
        QCOMPARE(w->lblpartite[0]->text(), QString("Internazio."));
        QCOMPARE(w->lblserie[54]->text(), QString("Ita - A"));
        auto* rec = new qd::print::RecordingSurface;
        {
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            w->Command2_Click();
            QCOMPARE(images_of(*rec), 1);
        }
        QVERIFY(w->Command1->isVisibleTo(w));
        w->Command1_Click();
        QVERIFY(betting.isVisible());
    }

    void closing_the_pyramid_any_way_shows_the_betting_window() {
        QWidget betting;
        auto* w = new Form_piramide;
        w->set_return_window(&betting);
        w->close();
        QVERIFY(betting.isVisible());
    }
};

QTEST_MAIN(PredictionsWindowsTest)
#include "predictions_windows_test.moc"
