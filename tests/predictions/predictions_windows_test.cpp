// The predictions window and the pyramid window offscreen: a run over two
// real leagues shows a sorted table with its bets and prints; the pyramid
// fills, prints and brings the betting window back on close.
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <variant>

#include <QHeaderView>
#include <QScrollBar>

#include "platform/print/printer_service.h"
#include "platform/print/qt_printer.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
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

// The first `count` matches of a season, every one a sure home win so that
// every one is kept, each dated by the season's own date.
PredictionsSource sure_wins(const char* file, const char* label, std::size_t count) {
    const auto season = qd::test::load_football_season(qd::test::shared_data_file(file));
    PredictionsSource source;
    auto dates = std::make_shared<std::map<std::string, std::string>>();
    for (const auto& day : season.match_days)
        for (const auto& m : day.matches) {
            if (source.grid_rows.size() == count) break;
            std::vector<std::string> cells(65);
            cells[0] = m.home_team.value_or("");
            cells[1] = m.away_team.value_or("");
            cells[2] = "80,0", cells[3] = "12,0", cells[4] = "8,0";
            source.grid_rows.push_back(cells);
            source.labels.push_back(label);
            (*dates)[cells[0] + "-" + cells[1]] = m.date ? qd::rt::format_dmy(*m.date) : std::string();
        }
    source.league_check = [](const std::string&) { return 30; };
    source.match_date = [dates](const std::string&, const std::string& match) {
        for (const auto& [teams, date] : *dates)
            if (teams.rfind(match.substr(0, 10), 0) == 0) return date;
        return std::string();
    };
    return source;
}

// Pages of a recorded document: the first page, then one per page break.
int pages_of(const qd::print::RecordingSurface& p) {
    int pages = 0;
    for (const auto& op : p.ops())
        if (std::holds_alternative<qd::print::BeginDocOp>(op) || std::holds_alternative<qd::print::PageBreakOp>(op))
            ++pages;
    return pages;
}

std::vector<qd::print::ImageOp> images_on_pages(const qd::print::RecordingSurface& p) {
    std::vector<qd::print::ImageOp> out;
    for (const auto& op : p.ops())
        if (const auto* i = std::get_if<qd::print::ImageOp>(&op)) out.push_back(*i);
    return out;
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

    // The printout: one page per table page and per panel of bets, no blank
    // page; on each table page the whole table of its rows (every column and
    // heading whole, no scroll bar) inside the printed picture, on the paper.
    void predictions_printout_prints_every_kept_match_and_column_whole_one_page_each() {
        if (qd::test::shared_data_file("openfootball/2014-15/fr.1.json").empty())
            QSKIP("shared test data missing: ../shared/data/openfootball/2014-15/fr.1.json");
        struct Case {
            std::size_t matches;
            int pages;
        };
        for (const Case c : {Case{7, 1}, Case{10, 3}, Case{30, 3}, Case{61, 5}}) {
            const PredictionsSource source = sure_wins("openfootball/2014-15/fr.1.json", "Fra - L1", c.matches);
            auto* w = new frm_pronostici;
            w->show();
            std::mt19937_64 rng(5);
            QCOMPARE(w->Pronostici_CercaPartite(source, pr::threshold_alta, rng), c.matches);
            qd::ui::FlexGrid& g = *w->MSFlexGrid1;
            // On screen too every row shows: no bar over the last one.
            QCoreApplication::processEvents();
            const int last = static_cast<int>(c.matches) - 1;
            QVERIFY2(g.rowViewportPosition(last) + g.rowHeight(last) <= g.viewport()->height(),
                     qPrintable(QString("%1 matches: the last row is hidden on screen").arg(c.matches)));
            const std::vector<double> screen_widths = [&] {
                std::vector<double> v;
                for (int col = 0; col < pr::prediction_columns; ++col) v.push_back(g.ColWidth(col));
                return v;
            }();

            std::vector<qd::print::ImageOp> images;
            {
                auto* rec = new qd::print::RecordingSurface;
                qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
                w->Command2_Click();
                QCOMPARE(rec->documents_ended(), 1);
                QCOMPARE(pages_of(*rec), c.pages);
                images = images_on_pages(*rec);
            }
            QCOMPARE(static_cast<int>(images.size()), c.pages);
            const qd::print::PageSize area = qd::print::RecordingSurface::default_page();
            for (int k = 0; k < c.pages; ++k) {
                QCOMPARE(images[static_cast<std::size_t>(k)].page, k + 1);
                // the picture lies on the landscape page
                const auto& im = images[static_cast<std::size_t>(k)];
                QVERIFY2(im.x_pt >= -0.01 && im.y_pt >= -0.01, qPrintable(QString("%1 %2 %3 %4 px %5x%6 zoom %7").arg(im.x_pt).arg(im.y_pt).arg(im.width_pt).arg(im.height_pt).arg(im.pixel_width).arg(im.pixel_height).arg(im.zoom_percent)));
                QVERIFY(im.x_pt + im.width_pt <= area.height + 0.01 && im.y_pt + im.height_pt <= area.width + 0.01);
            }

            // Each table page as it was printed: the picture is the window at
            // that layout, and the window shows the page's rows and every
            // column whole.
            std::vector<std::string> printed_matches;
            const auto pages = pr::predictions_table_pages(c.matches);
            QFont bold = g.font();
            bold.setBold(true);
            const QFontMetrics plain_fm(g.font()), bold_fm(bold);
            for (std::size_t p = 0; p < pages.size(); ++p) {
                w->show_table_page(pages[p]);
                QCoreApplication::processEvents();
                QCOMPARE(images[p].pixel_width, w->width());
                QCOMPARE(images[p].pixel_height, w->height());
                QVERIFY(!g.horizontalScrollBar()->isVisible());
                QVERIFY(!g.verticalScrollBar()->isVisible());
                QVERIFY(w->rect().contains(QRect(g.mapTo(w, QPoint(0, 0)), g.size())));
                for (int col = 0; col < pr::prediction_columns; ++col) {
                    QCOMPARE(g.visible_column_rect(col).width(), g.columnWidth(col));
                    const int room = g.columnWidth(col) - 4;
                    // the heading in its two lines, every cell on one line
                    QString head = g.TextMatrix(0, col);
                    head.replace("\r\n", "\n");
                    QVERIFY2(bold_fm.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, head).height() <=
                                 g.horizontalHeader()->height(),
                             qPrintable(head));
                    for (int r = 1; r <= static_cast<int>(c.matches); ++r)
                        QVERIFY2(plain_fm.horizontalAdvance(g.TextMatrix(r, col)) <= room, qPrintable(g.TextMatrix(r, col)));
                }
                for (int r = 1; r <= static_cast<int>(c.matches); ++r) {
                    const int vr = r - 1;
                    if (g.isRowHidden(vr)) continue;
                    QVERIFY(g.rowViewportPosition(vr) >= 0);
                    QVERIFY(g.rowViewportPosition(vr) + g.rowHeight(vr) <= g.viewport()->height());
                    printed_matches.push_back(g.text_utf8(r, pr::col_match));
                }
            }
            // every kept match once, in the table's order
            std::vector<std::string> kept;
            for (const auto& row : w->table()) kept.push_back(row[pr::col_match]);
            QVERIFY2(printed_matches == kept, qPrintable(QString("%1 matches: %2 printed of %3 kept")
                                                              .arg(c.matches).arg(printed_matches.size()).arg(kept.size())));

            // the grids of bets keep their size; every text fits its column,
            // a match too long for it cut with a mark, dates and events whole
            for (const auto* b : w->MSFlexGrid2) {
                QFont head = b->font();
                head.setBold(true);
                QVERIFY(b->font().pointSizeF() >= 6.5);
                for (int r = 0; r < b->Rows(); ++r)
                    for (int col = 0; col < b->Cols(); ++col) {
                        const QString text = b->TextMatrix(r, col);
                        const int room = qd::ui::twips_to_px(b->ColWidth(col)) - 4;
                        QVERIFY2(QFontMetrics(r == 0 ? head : b->font()).horizontalAdvance(text) <= room, qPrintable(text));
                        if (r > 0 && col != 2 && !text.isEmpty())
                            QVERIFY(!text.contains(QChar(0x2026)));
                    }
            }

            // the screen comes back with its columns
            QVERIFY(w->VScroll1->isVisible());
            for (int col = 0; col < pr::prediction_columns; ++col) QCOMPARE(g.ColWidth(col), screen_widths[static_cast<std::size_t>(col)]);
            w->Unload();
        }
    }

    // The same printout on a PDF file: one page per picture, none blank.
    void predictions_printout_on_pdf_has_one_page_per_picture() {
        if (qd::test::shared_data_file("openfootball/2014-15/fr.1.json").empty())
            QSKIP("shared test data missing: ../shared/data/openfootball/2014-15/fr.1.json");
        QTemporaryDir dir;
        const QString keep = qEnvironmentVariable("QD_KEEP_PRINTOUT");  // a folder to look at the file in
        const std::filesystem::path file =
            std::filesystem::path((keep.isEmpty() ? dir.path() : keep).toStdString()) / "pronostici.pdf";
        auto* w = new frm_pronostici;
        std::mt19937_64 rng(5);
        w->Pronostici_CercaPartite(sure_wins("openfootball/2014-15/fr.1.json", "Fra - L1", 10), pr::threshold_alta, rng);
        {
            qd::print::ScopedPrinter printer{std::make_unique<qd::print::PdfFileSurface>(file)};
            w->Command2_Click();
        }
        QFile pdf(QString::fromStdString(file.string()));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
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
