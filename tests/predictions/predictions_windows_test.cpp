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
#include "predictions/ui/betting_entry.h"
#include "platform/db/db.h"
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

    void pyramid_entry_counts_questions_and_abandoned_searches() {
        auto rows_of = [](int n, bool same_teams) {
            std::vector<pr::PyramidRow> rows;
            for (int i = 1; i <= n; ++i) {
                pr::PyramidRow r;
                r.home = same_teams ? "X" : "H" + std::to_string(i);
                r.away = same_teams ? "Y" : "A" + std::to_string(i);
                r.match_number = i;
                r.home_win = r.away_win = r.gg = r.ng = r.under = r.over = 1.0;
                rows.push_back(r);
            }
            return rows;
        };
        QWidget betting;
        betting.show();
        struct Case {
            int rows;
            bool same;
            std::vector<int> answers;
            int messages;
            bool opened;
        } cases[] = {
            {17, false, {}, 1, false},               // refusal
            {18, false, {qd::ui::vbNo}, 1, false},   // advice, No
            {99, false, {qd::ui::vbYes}, 1, true},   // advice, Yes
            {100, false, {}, 0, true},               // no question
            {120, true, {}, 1, false},               // abandoned: told, not silent
        };
        for (const auto& c : cases) {
            services_->calls.clear();
            services_->message_answers.assign(c.answers.begin(), c.answers.end());
            const auto rows = rows_of(c.rows, c.same);
            auto* w = qd::predictions::ui::run_pyramid(&betting, rows);
            QCOMPARE(static_cast<int>(services_->calls_of("message_box").size()), c.messages);
            QCOMPARE(w != nullptr, c.opened);
            QCOMPARE(betting.isVisible(), !c.opened);
            if (w) w->Command1_Click();
            QVERIFY(betting.isVisible());
        }
    }

    void predictions_entry_refuses_a_single_match() {
        PredictionsSource source;
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> cells(65);
            cells[0] = "A" + std::to_string(i), cells[1] = "B", cells[2] = i == 0 ? "80" : "10";
            source.grid_rows.push_back(cells);
            source.labels.push_back("C. Uefa");
        }
        QWidget betting;  // hidden: no advice question (compact prediction mode)
        QCOMPARE(qd::predictions::ui::run_predictions(&betting, source, pr::threshold_alta, 1), nullptr);
        QCOMPARE(static_cast<int>(services_->calls_of("message_box").size()), 1);
        source.grid_rows[1][2] = "70";
        auto* w = qd::predictions::ui::run_predictions(&betting, source, pr::threshold_alta, 1);
        QVERIFY(w != nullptr);
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        w->Unload();
    }

    void probability_sections_print_from_the_working_table() {
        QTemporaryDir dir;
        auto work = qd::db::Database::create((dir.path() + "/tmp.mdb").toStdString());
        qd::db::TableDef def{"tmp"};
        def.add(qd::db::FieldDef::text("1", 50)).add(qd::db::FieldDef::text("2", 50));
        for (int c = 3; c <= 65; ++c) def.add(qd::db::FieldDef::of(std::to_string(c), qd::db::FieldType::Single));
        def.add(qd::db::FieldDef::of("171", qd::db::FieldType::Integer));
        work.create_table(def);
        {
            auto rs = work.open_table("tmp");
            for (int i = 1; i <= 50; ++i) {
                rs.add_new();
                rs.field("1").set("Casa" + std::to_string(i));
                rs.field("2").set("Ospite" + std::to_string(i));
                for (int c = 3; c <= 65; ++c) rs.field(std::to_string(c)).set(12.5);
                rs.field("171").set(i);
                rs.update();
            }
        }
        auto grid = work.open_query("SELECT tmp.* From tmp ORDER BY [171] ASC");
        qd::predictions::ui::ProbabilityPrintRequest request;
        request.first_text = "1";
        request.last_text = "999";  // lowered to 50
        request.sections = {true, true, true};
        request.handicap_file = (dir.path() + "/missing_hnd.dat").toStdString();
        request.match_league_label.assign(51, "Ita - A");
        request.match_day_number.assign(51, 3);
        auto* rec = new qd::print::RecordingSurface;
        {
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            QVERIFY(qd::predictions::ui::print_probability_sections(nullptr, grid, request));
            QCOMPARE(rec->documents_ended(), 3);
            bool handicap = false, last_row = false;
            for (const auto& t : rec->texts()) {
                handicap = handicap || t.text == "Hnd C. (-1)";
                last_row = last_row || t.text == "Ospite50";
            }
            QVERIFY(handicap);
            QVERIFY(last_row);
        }
        for (auto [first, last] : {std::pair{"0", "5"}, std::pair{"6", "5"}, std::pair{"", "5"}}) {
            services_->calls.clear();
            request.first_text = first;
            request.last_text = last;
            QVERIFY(!qd::predictions::ui::print_probability_sections(nullptr, grid, request));
            QCOMPARE(static_cast<int>(services_->calls_of("message_box").size()), 1);
        }
    }
};

QTEST_MAIN(PredictionsWindowsTest)
#include "predictions_windows_test.moc"
