// The football betting window offscreen as a user drives it: a search over
// a real league season, clicks on event cells, odds typed with Enter,
// "Integrali", amounts, stabilisation and its undo, "Cancella Selezioni",
// the "Scomposizione" refusals, the print and viewer panels, the toggles in
// English; and a seeded sequence of entries, withdrawals, clearings and
// sorts that must keep counts and red cells equal to the stored odds.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "analysis/search_plan.h"
#include "betting/choice_lists.h"
#include "betting/event_catalogue.h"
#include "betting/link_conditions.h"
#include "betting/odds_entry.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "betting/ui/frmquadrivo_search.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/program_language.h"
#include "tests/support/test_support.h"
#include "tests/support/cents_of.h"

namespace fs = std::filesystem;
using namespace qd::betting;
using qd::betting::ui::frmquadrivo;
using qd::test::FixtureMatch;
using qd::ui::ScriptedUiServices;

namespace {

class FakeChooser : public QWidget, public qd::betting::ui::SearchChooser {
public:
    qd::analysis::ChooserState state;
    qd::analysis::ChooserState chooser_state() const override { return state; }
    QWidget* chooser_window() override { return this; }
    void set_progress_captions(const QString&) override {}
    void set_progress_bars(double) override {}
};

// A real click on a grid cell (the grid moves its current cell, then raises
// MouseDown). The view's cells start after the fixed rows and columns.
void click_cell(frmquadrivo& w, int row, int col) {
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    g.scrollTo(index);
    const QRect rect = g.visualRect(index);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, rect.center());
}

void type_with_enter(QComboBox* box, const QString& text) {
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

// Counts and red cells against the stored odds.
void expect_in_step(frmquadrivo& w, const char* where) {
    auto& db = w.model().working_database;
    const std::vector<int> stored = odds_field_counts(db);
    const auto& counts = w.model().match_event_counts;
    for (std::size_t m = 1; m < stored.size(); ++m)
        QVERIFY2(m < counts.size() && counts[m] == stored[m],
                 qPrintable(QString("%1: match %2 counts %3, stored %4")
                                .arg(where)
                                .arg(m)
                                .arg(m < counts.size() ? counts[m] : -1)
                                .arg(stored[m])));
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    for (int row = 2; row < g.Rows(); ++row) {
        const int match = w.match_number_of_row(row);
        if (match < 1) continue;
        for (int col = 2; col <= 64; ++col) {
            const bool red = g.cell_back_color(row, col) == QColor(255, 0, 0);
            const bool selected = stored_odds(db, match, col + 1).has_value();
            QVERIFY2(red == selected, qPrintable(QString("%1: row %2 col %3 red %4 stored %5")
                                                     .arg(where)
                                                     .arg(row)
                                                     .arg(col)
                                                     .arg(red)
                                                     .arg(selected)));
        }
    }
}

// The statements run on a database while the trace lives, each with the
// rows it returned, as the database engine itself reports them.
class StatementTrace {
public:
    struct Run {
        std::string sql;
        std::int64_t rows = 0;
    };
    explicit StatementTrace(qd::db::Database& db) : handle_(db.handle()) {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &StatementTrace::on_trace, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    void clear() {
        runs_.clear();
        current_.clear();
    }
    const std::vector<Run>& runs() const { return runs_; }
    // The statements that returned more than `rows` rows.
    std::vector<Run> returning_more_than(std::int64_t rows) const {
        std::vector<Run> out;
        for (const Run& r : runs_)
            if (r.rows > rows) out.push_back(r);
        return out;
    }
    // The statements, one a line (the first 40).
    QString listed() const {
        QString out;
        for (std::size_t i = 0; i < runs_.size() && i < 40; ++i)
            out += QString("\n%1 rows: %2").arg(runs_[i].rows).arg(QString::fromStdString(runs_[i].sql).left(90));
        if (runs_.size() > 40) out += QString("\n... and %1 more").arg(runs_.size() - 40);
        return out;
    }

private:
    // Called by the engine: nothing thrown crosses back.
    static int on_trace(unsigned type, void* self, void* statement, void*) noexcept {
        auto* t = static_cast<StatementTrace*>(self);
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        try {
            if (type == SQLITE_TRACE_STMT) {
                const char* sql = sqlite3_sql(stmt);
                t->current_[stmt] = t->runs_.size();
                t->runs_.push_back({sql ? sql : "", 0});
            } else if (type == SQLITE_TRACE_ROW) {
                if (const auto it = t->current_.find(stmt); it != t->current_.end()) ++t->runs_[it->second].rows;
            }
        } catch (...) {
        }
        return 0;
    }
    sqlite3* handle_;
    std::vector<Run> runs_;
    std::map<sqlite3_stmt*, std::size_t> current_;
};

std::vector<std::pair<int, std::string>> events(int n, int first = 21) {
    std::vector<std::pair<int, std::string>> v;
    for (int i = 0; i < n; ++i) v.push_back({first + i, "1,10"});
    return v;
}

}  // namespace

class FrmquadrivoWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // A window over a working-table fixture, as a search leaves it.
    std::unique_ptr<frmquadrivo> open_fixture(const std::vector<FixtureMatch>& matches) {
        const fs::path tmp = fs::path(dir_->str()) / "tmp.mdb";
        qd::test::write_working_table(tmp, matches);
        auto w = std::make_unique<frmquadrivo>();
        w->iniz();
        w->open_working_table(tmp.string());
        w->model().analysed_matches.resize(matches.size());
        for (auto& m : w->model().analysed_matches) m.match_league_label = "Ita - A Serie Lunga";
        w->carica_quote();
        auto& counts = w->model().match_event_counts;
        for (std::size_t i = 0; i < matches.size(); ++i) counts[i + 1] = static_cast<int>(matches[i].odds.size());
        w->cmdprob_Click(kSortMatchButton);
        w->controllo_scommesse_generate();
        w->aggiorna_prospetto();
        w->resize(1400, 900);
        w->show();
        return w;
    }

    // Every event heading button stands over the part of its own column that
    // the grid shows (event i in column i + 2), in the window's coordinates;
    // the buttons of columns out of view are hidden.
    static void expect_headings_over_columns(frmquadrivo& w, const QString& when) {
        QCoreApplication::processEvents();
        qd::ui::FlexGrid& g = *w.MSFlexGrid1;
        int shown = 0;
        for (int i = 0; i < kEventButtons; ++i) {
            QPushButton* b = w.cmdprob[static_cast<std::size_t>(i)];
            const QRect whole = g.visualRect(g.model()->index(0, i + 2 - g.FixedCols()));
            const QRect cell = whole.intersected(QRect(0, whole.top(), g.viewport()->width(), whole.height()));
            const QString what = QString("%1: heading %2").arg(when).arg(i);
            if (cell.isEmpty()) {
                QVERIFY2(!b->isVisible(), qPrintable(what + " shown over no column"));
                continue;
            }
            // A column cut at the grid's edge to less than its heading needs
            // carries no heading (a cut caption would be misread).
            if (cell.width() < whole.width() && cell.width() < b->minimumSizeHint().width()) {
                QVERIFY2(!b->isVisible(), qPrintable(what + " shown cut over the edge of its column"));
                continue;
            }
            ++shown;
            QVERIFY2(b->isVisible(), qPrintable(what + " hidden over its column"));
            const int column_left = g.viewport()->mapTo(&w, cell.topLeft()).x();
            const int button_left = b->mapTo(&w, QPoint(0, 0)).x();
            QVERIFY2(button_left == column_left && b->width() == cell.width(),
                     qPrintable(QString("%1 at %2 wide %3, its column at %4 wide %5")
                                    .arg(what).arg(button_left).arg(b->width()).arg(column_left).arg(cell.width())));
        }
        QVERIFY2(shown >= 8, qPrintable(when + ": fewer than 8 headings shown"));
    }

    std::size_t messages() const { return services_->calls_of("message_box").size(); }
    QString last_message() const { return services_->calls_of("message_box").back().text; }

private slots:
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
    }
    void cleanup() {
        scope_.reset();
        dir_.reset();
    }

    void a_user_searches_selects_types_odds_generates_stabilises_and_clears() {
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        qd::test::archive_league(dir_->str(), "A", "2021/2022", qd::test::load_football_season(it1));
        qd::test::rebuild_lists(dir_->str());

        frmquadrivo w;
        w.iniz();
        QCOMPARE(w.cmbvinmax->Text(), QString("10.000,00"));
        QCOMPARE(qd::rt::read_file_bytes(dir_->str() + "/maxsc.dat"), std::string("9\r\n"));
        FakeChooser chooser;
        qd::test::tick_league(chooser.state, dir_->str(), 0, "5");
        w.Command6_Click(chooser.state, &chooser);
        QCOMPARE(w.MSFlexGrid1->Rows(), 12);
        w.resize(1400, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // A click on an event cell opens the odds panel, everything else waits.
        click_cell(w, 2, 2);
        QVERIFY(w.picquote->isVisible());
        QCOMPARE(w.model().odds_panel->mode, PanelMode::Impostazione);
        QCOMPARE(w.model().odds_panel->match_number, 1);
        QVERIFY(!w.MSFlexGrid1->isEnabled());
        QVERIFY(!w.cmdprob[85]->isEnabled());
        QVERIFY(!w.cmdesci->isEnabled());
        QCOMPARE(w.cmbquota->currentText(), QString("------"));
        type_with_enter(w.cmbquota, "2.5");
        QVERIFY(!w.picquote->isVisible());
        QVERIFY(w.cmdesci->isEnabled());
        QCOMPARE(stored_odds(w.model().working_database, 1, 3), std::optional<std::string>("2,50"));
        QCOMPARE(w.lbleventisel->text(), QString("1"));
        QCOMPARE(w.lblpartsel->text(), QString("1"));
        QCOMPARE(w.MSFlexGrid1->cell_back_color(2, 2), QColor(255, 0, 0));

        // Schedule number, Enter, code, Enter, odds, Enter.
        click_cell(w, 3, 3);
        w.txtPalinsesto->setFocus();
        QTest::keyClicks(w.txtPalinsesto, "34x5");  // only digits go in
        QTest::keyClick(w.txtPalinsesto, Qt::Key_Return);
        QTest::keyClicks(w.cmbevento->lineEdit(), "12");
        QTest::keyClick(w.cmbevento->lineEdit(), Qt::Key_Return);
        QCOMPARE(w.cmbevento->currentText(), QString("0012"));
        type_with_enter(w.cmbquota, "1,8");
        auto& db = w.model().working_database;
        QCOMPARE(db.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 2").to_text(), std::string("0012"));
        QCOMPARE(db.scalar("SELECT \"177\" FROM TMP WHERE \"171\" = 2").to_text(), std::string("345"));
        QCOMPARE(w.MSFlexGrid3->text_utf8(3, 0), std::string("0012"));

        // Two events on a third match: two bets, then "Integrali".
        click_cell(w, 4, 2);
        type_with_enter(w.cmbquota, "3");
        click_cell(w, 4, 3);
        type_with_enter(w.cmbquota, "2");
        QCOMPARE(w.lblscomgen->text(), QString("2"));
        QVERIFY(w.Command12->isEnabled());
        QTest::mouseClick(w.Command12, Qt::LeftButton);
        QCOMPARE(w.model().bets.size(), std::size_t{2});
        QCOMPARE(w.lbltotoalescomm_0->text(), QString("2,00"));
        QCOMPARE(w.lblvinmax->text(), QString("13,50"));  // 2,5 * 1,8 * 3
        QCOMPARE(w.lblvinmin->text(), QString("9,00"));

        // Amounts: stake 2,00 and a tax of 5 over the win range.
        w.cmbScomm->setListIndex(1);
        QCOMPARE(w.lbltotoalescomm_0->text(), QString("4,00"));
        QCOMPARE(w.lblvinmax->text(), QString("27,00"));
        w.cmbtassap->setListIndex(5);
        QCOMPARE(w.lbltotoalescomm_0->text(), QString("4,20"));
        QCOMPARE(w.lblresamax->text(), QString("542,86%"));
        w.cmbvinmax->setListIndex(24);
        QCOMPARE(w.lblvincitamassima->text(), QString("25000"));
        QCOMPARE(qd::rt::read_file_bytes(dir_->str() + "/maxsc.dat"), std::string("24\r\n"));

        // Stabilise, then undo: the panel shows what it showed before.
        const QString total = w.lbltotoalescomm_0->text(), vinmax = w.lblvinmax->text(),
                      resamin = w.lblresamin->text();
        QVERIFY(w.Command13->isEnabled());
        QTest::mouseClick(w.Command13, Qt::LeftButton);
        QCOMPARE(w.model().bets.bet_stakes.size(), std::size_t{3});
        QVERIFY(w.Command18->isVisible());
        QVERIFY(!w.Command13->isVisible());
        QVERIFY(!w.cmbScomm->isVisible());
        QCOMPARE(w.Label7->text(), QString("Scommesse ad Importo Variabile"));
        QCOMPARE(w.model().Command13_tag, std::string("stab"));
        QCOMPARE(w.lblvinmin->text(), QString("21,60"));  // 1,60 * 13,50
        QTest::mouseClick(w.Command18, Qt::LeftButton);
        QVERIFY(w.model().bets.bet_stakes.empty());
        QVERIFY(w.Command13->isVisible() && w.Command13->isEnabled());
        QVERIFY(!w.Command18->isVisible());
        QCOMPARE(w.lbltotoalescomm_0->text(), total);
        QCOMPARE(w.lblvinmax->text(), vinmax);
        QCOMPARE(w.lblresamin->text(), resamin);
        QCOMPARE(w.cmbScomm->Text(), QString("2,00"));

        // "Scomposizione" needs three events on three matches.
        QTest::mouseClick(w.Cmdscomposizione, Qt::LeftButton);  // 4 events on 3 matches: disabled
        w.Cmdscomposizione_Click();
        const std::size_t before = messages();
        QCOMPARE(before, std::size_t{0});

        // "Cancella Selezioni": nothing selected any more, codes kept.
        QTest::mouseClick(w.Command11, Qt::LeftButton);
        QCOMPARE(odds_field_counts(db), std::vector<int>(11, 0));
        QCOMPARE(w.lbleventisel->text(), QString());
        QCOMPARE(w.lblscomgen->text(), QString());
        QVERIFY(!w.Command12->isEnabled());
        QCOMPARE(db.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 2").to_text(), std::string("0012"));
        expect_in_step(w, "after clearing");
        w.Cmdscomposizione_Click();
        QCOMPARE(last_message(),
                 QString("Non è stato selezionato alcun evento. Non è possibile effettuare la scomposizione."));
        click_cell(w, 2, 2);
        type_with_enter(w.cmbquota, "2");
        click_cell(w, 3, 2);
        type_with_enter(w.cmbquota, "2");
        w.Cmdscomposizione_Click();
        QCOMPARE(last_message(),
                 QString("Sono stati selezionati meno di 3 eventi, impossibile effettuare la scomposizione"));
        expect_in_step(w, "end");
    }

    void limits_and_the_odds_panel_by_match_number() {
        // Two matches with the same teams; a third with a code under "345".
        auto w = open_fixture({{"Roma", "Lazio", {}, std::nullopt, std::nullopt},
                               {"Roma", "Lazio", {}, std::nullopt, std::nullopt},
                               {"Inter", "Milan", {{3, "1,50"}}, "0012", "345"}});
        // The second of the two is edited on its own.
        click_cell(*w, 3, 2);
        QCOMPARE(w->model().odds_panel->match_number, 2);
        QCOMPARE(w->lblsdescrserie->text(), QString("Ita - A Serie Lunga"));
        w->txtPalinsesto->setText("345");
        w->cmbevento->setEditText("0012");
        // The other match holds the code: No keeps everything and the panel.
        services_->message_answers = {qd::ui::vbNo};
        type_with_enter(w->cmbquota, "1,9");
        QVERIFY(last_message().startsWith("Il codice evento specificato è stato già assegnato alla partita Inter-Milan."));
        QVERIFY(w->picquote->isVisible());
        QCOMPARE(stored_odds(w->model().working_database, 2, 3), std::nullopt);
        // Yes takes it over.
        services_->message_answers = {qd::ui::vbYes};
        w->Command4_Click();
        QVERIFY(!w->picquote->isVisible());
        QCOMPARE(stored_odds(w->model().working_database, 2, 3), std::optional<std::string>("1,90"));
        QCOMPARE(stored_odds(w->model().working_database, 1, 3), std::nullopt);
        auto& db = w->model().working_database;
        QCOMPARE(db.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 3").to_text(), std::string("..."));
        QCOMPARE(w->model().match_event_counts[2], 1);
        expect_in_step(*w, "same teams");

        // "------" as odds: M3, the panel stays open, nothing stored.
        click_cell(*w, 2, 4);
        w->cmbquota->setEditText("0,5");
        w->cmbquota_LostFocus();
        QCOMPARE(w->cmbquota->currentText(), QString("------"));
        w->Command4_Click();
        QCOMPARE(last_message(), QString("Selezionare un valore valido per la quota o cliccare su Annulla."));
        QVERIFY(w->picquote->isVisible());
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QVERIFY(!w->picquote->isVisible());
        QVERIFY(w->MSFlexGrid1->isEnabled());
        expect_in_step(*w, "annulla on a new event");

        // A selected cell opens in "modifica" with its odds; "Annulla" withdraws it.
        click_cell(*w, 3, 2);
        QCOMPARE(w->model().odds_panel->mode, PanelMode::Modifica);
        QCOMPARE(w->cmbquota->currentText(), QString("1,90"));
        w->Command7_Click();
        QCOMPARE(stored_odds(w->model().working_database, 2, 3), std::nullopt);
        QCOMPARE(w->model().match_event_counts[2], 0);
        QCOMPARE(db.scalar("SELECT \"177\" FROM TMP WHERE \"171\" = 2").to_text(), std::string("345"));
        expect_in_step(*w, "withdrawn");

        // The panel stays inside the grid.
        click_cell(*w, 4, 8);
        const QRect panel = w->picquote->geometry();
        const QRect grid = QRect(w->MSFlexGrid1->mapTo(w->Picture1, QPoint(0, 0)), w->MSFlexGrid1->size());
        QVERIFY(grid.contains(panel.bottomRight()) || panel.bottom() <= grid.bottom());
        w->Command7_Click();
    }

    void button_memory_gives_back_only_what_was_enabled() {
        auto w = open_fixture({{"A", "B", {{3, "2,00"}}, {}, {}}, {"C", "D", {}, {}, {}}});
        QVERIFY(!w->Command12->isEnabled());  // one bet: no "Integrali"
        QVERIFY(w->Command11->isEnabled());
        click_cell(*w, 3, 2);
        for (QPushButton* b : {w->Command10, w->Command11, w->cmdesci, w->Command3}) QVERIFY(!b->isEnabled());
        w->Command7_Click();
        QVERIFY(!w->Command12->isEnabled());
        for (QPushButton* b : {w->Command10, w->Command11, w->cmdesci, w->Command3}) QVERIFY(b->isEnabled());
        QVERIFY(w->model().saved_button_states.empty());
        w->abilita_pulsanti();  // nothing remembered: nothing changes
        QVERIFY(!w->Command12->isEnabled());
    }

    void seeded_entries_withdrawals_clearings_and_sorts_keep_counts_and_red_cells() {
        // 10, 10, 8 and 5 events make 4,000 bets; with 5 on a fifth match
        // 20,000: one more event there is withdrawn by the count.
        std::vector<FixtureMatch> fixture = {{"A", "B", events(10), {}, {}},       {"C", "D", events(10), {}, {}},
                                             {"E", "F", events(8), {}, {}},        {"G", "H", events(5), {}, {}},
                                             {"Roma", "Lazio", events(5), {}, {}}, {"Roma", "Lazio", {}, {}, {}},
                                             {"I", "J", {}, "0001", "1"},          {"K", "L", {}, {}, {}}};
        auto w = open_fixture(fixture);
        QCOMPARE(w->lblscomgen->text(), QString("20000"));
        // Over 20,000: every event click gives the limit message only while
        // the bets shown are above it; here a further event is confirmed and
        // then withdrawn by the count.
        click_cell(*w, 6, 40);  // match 5, code 41: a sixth event
        const std::size_t before = messages();
        type_with_enter(w->cmbquota, "2");
        QVERIFY(messages() > before);
        QCOMPARE(services_->calls_of("message_box")[before].text,
                 QString("E' possibile generare un massimo di 20.000 scommesse integrali.\r\n"
                         "Eliminare quindi uno o più eventi della scommessa."));
        QCOMPARE(stored_odds(w->model().working_database, 5, 41), std::nullopt);
        QVERIFY(!w->picquote->isVisible());
        QVERIFY(w->cmdesci->isEnabled());
        expect_in_step(*w, "over 20,000");

        // Thin the system out, then a seeded walk.
        w->Command11_Click();
        std::mt19937 rng(19);
        const char* odds[] = {"1,50", "2", "3.25", "0,5", "250"};
        for (int step = 0; step < 60; ++step) {
            const int action = static_cast<int>(rng() % 10);
            const QString where = QString("step %1 action %2").arg(step).arg(action);
            if (action <= 5) {
                const int rows = w->MSFlexGrid1->Rows();
                if (rows <= 2) continue;
                const int row = 2 + static_cast<int>(rng() % static_cast<unsigned>(rows - 2));
                const int col = 2 + static_cast<int>(rng() % 6);
                if (w->match_number_of_row(row) < 1) continue;
                click_cell(*w, row, col);
                if (!w->picquote->isVisible()) continue;  // a limit refused the click
                if (action <= 3) {
                    w->cmbquota->setEditText(odds[rng() % 5]);
                    w->cmbquota_LostFocus();
                    services_->message_answers = {rng() % 2 ? qd::ui::vbYes : qd::ui::vbNo};
                    w->Command4_Click();
                    if (w->picquote->isVisible()) w->Command7_Click();  // M3: the user cancels
                } else {
                    w->Command7_Click();
                }
                QVERIFY(!w->picquote->isVisible());
            } else if (action == 6) {
                w->Command11_Click();
            } else if (action == 7) {
                const int buttons[] = {84, 85, 86, 0, 5, 20};
                w->cmdprob_Click(buttons[rng() % 6]);
            } else if (action == 8) {
                w->Command19_Click();
            } else {
                w->Command20_Click();
            }
            expect_in_step(*w, qPrintable(where));
            if (QTest::currentTestFailed()) return;
        }

        // A single bet above the payable maximum, declined: withdrawn.
        w->Command11_Click();
        w->lblvincitamassima->setText("1");
        click_cell(*w, 2, 2);
        services_->message_answers = {qd::ui::vbNo};
        type_with_enter(w->cmbquota, "3");
        QVERIFY(last_message().endsWith("Vuoi continuare lo stesso?"));
        QCOMPARE(stored_odds(w->model().working_database, w->match_number_of_row(2), 3), std::nullopt);
        QVERIFY(!w->picquote->isVisible());
        QVERIFY(w->cmdesci->isEnabled());
        expect_in_step(*w, "payable maximum declined");
    }

    void sorts_and_views() {
        auto w = open_fixture({{"A", "B", {{3, "2,00"}}, std::nullopt, {}},
                               {"C", "D", {}, "0200", "1"},
                               {"E", "F", {{4, "3,00"}}, "0012", "1"}});
        w->cmdprob_Click(kSortCodeButton);
        QCOMPARE(w->model().grid_match_numbers, (std::vector<int>{3, 2, 1}));
        QVERIFY(w->model().working_database.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 1").is_null());
        QCOMPARE(w->MSFlexGrid3->text_utf8(2, 0), std::string("0012"));
        // Matches in play only, with odds, in the code order.
        w->Command20_Click();
        QCOMPARE(w->Command20->text(), QString("Tutte le Partite"));
        QCOMPARE(w->model().grid_match_numbers, (std::vector<int>{3, 1}));
        w->Command19_Click();
        QCOMPARE(w->Command19->text(), QString("Probabilità Eventi"));
        QCOMPARE(w->MSFlexGrid1->text_utf8(2, 3), std::string("3,00"));
        w->cmdprob_Click(kSortMatchButton);
        QCOMPARE(w->model().grid_match_numbers, (std::vector<int>{1, 3}));
        QCOMPARE(w->model().lblverris0_tag, std::string("Partite"));
        w->Command20_Click();
        QCOMPARE(w->MSFlexGrid1->Rows(), 5);
        w->cmdprob_Click(12);
        QCOMPARE(w->model().lblverris0_tag, std::string("segnaA"));
        // Header buttons over the visible columns; the window's bar ends
        // where the grid's own does, at the last event column.
        QScrollBar* own = w->MSFlexGrid1->horizontalScrollBar();
        QCOMPARE(w->HScroll1->maximum(), own->maximum());
        w->HScroll1->setValue(w->HScroll1->maximum());
        QVERIFY(!w->MSFlexGrid1->visible_column_rect(64).isEmpty());
        QVERIFY(w->cmdprob[61]->isVisible());
        QVERIFY(w->cmdprob[62]->isVisible());
        QVERIFY(!w->cmdprob[0]->isVisible());
        expect_headings_over_columns(*w, "last event columns");
        if (QTest::currentTestFailed()) return;
        w->HScroll1->setValue(0);
        QVERIFY(w->cmdprob[0]->isVisible());
        QVERIFY(!w->cmdprob[62]->isVisible());
        expect_headings_over_columns(*w, "first event columns");
    }

    // The heading buttons over the statistics grid follow its columns: at
    // every step of the window's bar and of the grid's own bar (whose last
    // step aligns the last column to the right edge), after a column changes
    // width, and after the window is resized and maximised; with and
    // without the grid's vertical bar (8 and 9 or more matches).
    void event_headings_stay_over_their_columns() {
        for (const int matches : {8, 9, 14}) {
            std::vector<qd::test::FixtureMatch> fixture;
            for (int m = 0; m < matches; ++m)
                fixture.push_back({"Casa" + std::to_string(m), "Ospite" + std::to_string(m), {}, {}, {}});
            auto w = open_fixture(fixture);
            qd::ui::FlexGrid& g = *w->MSFlexGrid1;
            const QString n = QString("%1 matches").arg(matches);
            for (const int v : {0, 1, 2, 27, 53, w->HScroll1->maximum()}) {
                w->HScroll1->setValue(v);
                expect_headings_over_columns(*w, n + QString(", window bar at %1").arg(v));
                if (QTest::currentTestFailed()) return;
            }
            QScrollBar* own = g.horizontalScrollBar();
            for (const int v : {own->maximum() - 1, own->maximum(), 3}) {
                own->setValue(v);
                expect_headings_over_columns(*w, n + QString(", grid bar at %1 of %2").arg(v).arg(own->maximum()));
                if (QTest::currentTestFailed()) return;
            }
            own->setValue(own->maximum());
            g.setColWidth(60, 1200);
            expect_headings_over_columns(*w, n + ", a wider column");
            if (QTest::currentTestFailed()) return;
            w->HScroll1->setValue(10);
            g.setColWidth(12, 300);
            expect_headings_over_columns(*w, n + ", a narrower column");
            if (QTest::currentTestFailed()) return;
            w->resize(1800, 1000);
            expect_headings_over_columns(*w, n + ", a larger window");
            if (QTest::currentTestFailed()) return;
            w->showMaximized();
            expect_headings_over_columns(*w, n + ", maximised");
            if (QTest::currentTestFailed()) return;
        }
    }

    // A window made larger (maximised on a large screen) gives the statistics
    // grid the width and height it gains; the window's bar then has as many
    // steps as columns that still do not fit (none beyond the grid's own),
    // its last step shows the last event column under its heading, and the
    // range comes back when the window does.
    void a_larger_window_gives_the_grid_the_space_gained() {
        for (const int matches : {8, 14}) {
            std::vector<qd::test::FixtureMatch> fixture;
            for (int m = 0; m < matches; ++m)
                fixture.push_back({"Casa" + std::to_string(m), "Ospite" + std::to_string(m), {}, {}, {}});
            auto w = open_fixture(fixture);
            qd::ui::FlexGrid& g = *w->MSFlexGrid1;
            QScrollBar* own = g.horizontalScrollBar();
            const QString n = QString("%1 matches").arg(matches);
            QCoreApplication::processEvents();
            const QSize grid_before = g.size();
            const int steps_before = w->HScroll1->maximum();
            QCOMPARE(steps_before, own->maximum());
            w->resize(w->width() + 800, w->height() + 200);
            QCoreApplication::processEvents();
            QVERIFY2(g.width() >= grid_before.width() + 780,
                     qPrintable(n + QString(": grid %1 wide, %2 before").arg(g.width()).arg(grid_before.width())));
            QVERIFY2(g.height() >= grid_before.height() + 180,
                     qPrintable(n + QString(": grid %1 high, %2 before").arg(g.height()).arg(grid_before.height())));
            // The side grid and the window's bar stay beside and under it
            // (the grid shows whole event columns: less than one column of
            // room may stay between the two grids).
            const QRect grid_at(g.mapTo(w.get(), QPoint(0, 0)), g.size());
            const QRect side_at(w->MSFlexGrid3->mapTo(w.get(), QPoint(0, 0)), w->MSFlexGrid3->size());
            const int column = qd::ui::twips_to_px(g.ColWidth(2));
            QVERIFY2(side_at.left() >= grid_at.right() && side_at.left() - grid_at.right() < 20 + column,
                     qPrintable(n + QString(": side grid not beside the grid (%1 px apart)").arg(side_at.left() - grid_at.right())));
            const QRect bar_at(w->HScroll1->mapTo(w.get(), QPoint(0, 0)), w->HScroll1->size());
            QVERIFY2(bar_at.top() > grid_at.bottom() && bar_at.width() >= grid_at.width(),
                     qPrintable(n + ": the window's bar not under the whole grid"));
            QVERIFY2(w->HScroll1->maximum() < steps_before,
                     qPrintable(n + QString(": %1 steps, %2 before").arg(w->HScroll1->maximum()).arg(steps_before)));
            QCOMPARE(w->HScroll1->maximum(), own->maximum());
            for (const int v : {0, 5, w->HScroll1->maximum()}) {
                w->HScroll1->setValue(v);
                expect_headings_over_columns(*w, n + QString(", larger window, bar at %1").arg(v));
                if (QTest::currentTestFailed()) return;
            }
            QVERIFY2(!g.visible_column_rect(64).isEmpty(), qPrintable(n + ": last event column not shown"));
            QVERIFY(w->cmdprob[62]->isVisible());
            w->resize(w->width() - 800, w->height() - 200);
            QCoreApplication::processEvents();
            QCOMPARE(w->HScroll1->maximum(), steps_before);
            QCOMPARE(g.width(), grid_before.width());
        }
    }

    // The team columns are as wide as the longest name shown ("Partite"
    // stands over both); a name beyond the cap is drawn cut with its
    // tooltip giving it whole, so the event columns keep their room.
    void team_columns_show_the_longest_names() {
        const std::string very_long(60, 'W');
        auto w = open_fixture({{"Borussia M\u00f6nchengladbach", "Olympique Lyon", {}, {}, {}},
                               {"Inter", "Wolverhampton Wanderers FC", {}, {}, {}},
                               {very_long, "Roma", {}, {}, {}}});
        QCoreApplication::processEvents();
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        const QFontMetrics fm(g.font());
        const int cap = frmquadrivo::kTeamColumnCapPx;
        for (const auto& [col, name] : std::vector<std::pair<int, QString>>{
                 {0, QString::fromUtf8("Borussia M\u00f6nchengladbach")},
                 {1, "Olympique Lyon"},
                 {1, "Wolverhampton Wanderers FC"}}) {
            const int width = qd::ui::twips_to_px(g.ColWidth(col));
            QVERIFY2(width >= fm.horizontalAdvance(name) + 4,
                     qPrintable(QString("column %1 %2 wide for \"%3\"").arg(col).arg(width).arg(name)));
        }
        QVERIFY(qd::ui::twips_to_px(g.ColWidth(0)) <= cap + 1);
        QCOMPARE(g.cut_cell_text(4, 0), QString::fromStdString(very_long));
        QVERIFY(g.cut_cell_text(2, 0).isEmpty());
        const QRect teams = g.visible_column_rect(0).united(g.visible_column_rect(1));
        const QPushButton* partite = w->cmdprob[kSortMatchButton];
        QCOMPARE(partite->mapTo(w.get(), QPoint(0, 0)).x(), g.mapTo(w.get(), teams.topLeft()).x());
        QCOMPARE(partite->width(), teams.width());
        // Nine event columns still show beside the teams.
        int shown = 0;
        for (int c = 2; c <= 64; ++c) shown += g.visible_column_rect(c).width() >= qd::ui::twips_to_px(600) ? 1 : 0;
        QVERIFY2(shown >= 9, qPrintable(QString("%1 event columns shown whole").arg(shown)));
    }

    void print_and_viewer_panels_give_the_window_back() {
        auto w = open_fixture({{"A", "B", {{3, "2,00"}, {4, "3,00"}}, {}, {}}, {"C", "D", {{5, "2,00"}}, {}, {}}});
        w->Command12_Click();
        QCOMPARE(w->lblscomgen->text(), QString("2"));
        const QSize size = w->size();

        // Print options: a reversed development range is refused unless only
        // the summary is printed.
        w->cmdtabulato_Click();
        QVERIFY(w->pic_stampa->isVisible());
        // The options stand in place of the summary figures, not beside them.
        QVERIFY(!w->lblscomgen->isVisible());
        QVERIFY(w->Label7->isVisible());
        QCOMPARE(w->txtalla->Text(), QString("2"));
        w->txtdalla->setText("2");
        w->txtalla->setText("1");
        w->cmdstampa_Click();
        QCOMPARE(last_message(), QString("L'intervallo specificato per la stampa dello sviluppo non è corretto."));
        QVERIFY(w->pic_stampa->isVisible());
        w->Option1[0]->setChecked(true);
        {
            // Only the summary: one document, of the generated (not filtered) bets.
            auto* rec = new qd::print::RecordingSurface;
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            w->cmdstampa_Click();
            QCOMPARE(rec->documents_ended(), 1);
            bool generated = false, filtered = false;
            for (const auto& t : rec->texts()) {
                generated = generated || t.text == "Scommesse Generate";
                filtered = filtered || t.text == "Scommesse Filtrate";
            }
            QVERIFY(generated);
            QVERIFY(!filtered);
        }
        QVERIFY(!w->pic_stampa->isVisible());
        QVERIFY(w->lblscomgen->isVisible());
        QVERIFY(w->Option1[1]->isChecked());

        // Probability print: the last match lowered, sections in order, size back.
        const QString title = w->windowTitle();
        w->Command10_Click();
        QVERIFY(w->pic_st_pr->isVisible());
        // The panel's own title, not the grid's instructions.
        QCOMPARE(w->windowTitle(), QString("Tabulato Probabilità Eventi"));
        // The options alone: every other panel gives way.
        const std::vector<QWidget*> panels{w->Picture5, w->Picture1, w->pic_cod, w->Frame2_1,
                                           w->Picture3, w->Picture8, w->Picture7, w->Picture4};
        for (QWidget* p : panels) QVERIFY2(!p->isVisible(), qPrintable(p->objectName()));
        w->txtallapart->setText("0");
        w->cmd_stampa_pr_Click();
        // The refusal says the range the analysed matches allow.
        QCOMPARE(last_message(), QString("Intervallo di Stampa non valido: scegliere da 1 a 2."));
        w->txtallapart->setText("99");
        w->check_st_pr[2]->setChecked(true);
        {
            auto* rec = new qd::print::RecordingSurface;
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            w->cmd_stampa_pr_Click();
            QCOMPARE(w->txtallapart->Text(), QString("2"));
            QCOMPARE(rec->documents_ended(), 2);  // the first and third tables
        }
        QVERIFY(!w->pic_st_pr->isVisible());
        for (QWidget* p : panels) QVERIFY2(p->isVisible(), qPrintable(p->objectName()));
        QCOMPARE(w->size(), size);
        QCOMPARE(w->windowTitle(), title);

        // Viewer: Avanti to the last bet disables it; Esci gives the size back.
        w->cmdvideo_Click();
        QVERIFY(w->pic_video->isVisible());
        QCOMPARE(w->windowTitle(), QString("Sviluppo Scommesse - Visualizzazione Video"));
        for (QWidget* p : panels) QVERIFY2(!p->isVisible(), qPrintable(p->objectName()));
        QVERIFY(w->Cmdavantivideo->isEnabled());
        QVERIFY(!w->cmdindietrovideo->isEnabled());
        w->Cmdavantivideo_Click();
        QCOMPARE(w->txtvai->Text(), QString("2"));
        QVERIFY(!w->Cmdavantivideo->isEnabled());
        QCOMPARE(w->lblconta->text(), QString("2"));
        w->Command15_Click();
        QVERIFY(!w->pic_video->isVisible());
        for (QWidget* p : panels) QVERIFY2(p->isVisible(), qPrintable(p->objectName()));
        QCOMPARE(w->size(), size);
        QCOMPARE(w->windowTitle(), title);
    }

    // The columns scroll by one bar, the window's, under the grid; the grid
    // shows its event columns whole, each under its heading, however wide
    // the window and wherever the bar stands; the predictions' level buttons
    // open inside the window.
    void one_bar_scrolls_whole_event_columns_under_their_headings() {
        std::vector<qd::test::FixtureMatch> fixture;
        for (int m = 0; m < 12; ++m) fixture.push_back({"Casa" + std::to_string(m), "Ospite" + std::to_string(m), {}, {}, {}});
        auto w = open_fixture(fixture);
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        for (const int width : {1400, 1237, 1111, 1366, 1920}) {
            w->resize(width, 900);
            for (const int v : {0, 5, w->HScroll1->maximum()}) {
                w->HScroll1->setValue(v);
                QCoreApplication::processEvents();
                const QString when = QString("window %1 px, bar at %2").arg(width).arg(v);
                QVERIFY2(!g.horizontalScrollBar()->isVisible(), qPrintable(when + ": the grid shows a bar of its own"));
                QVERIFY2(w->HScroll1->isVisible(), qPrintable(when));
                int whole = 0;
                for (int c = 2; c <= 64; ++c) {
                    const QRect r = g.visualRect(g.model()->index(0, c - g.FixedCols()));
                    const QRect shown = r.intersected(QRect(QPoint(0, r.top()), QSize(g.viewport()->width(), r.height())));
                    if (shown.isEmpty()) continue;
                    QVERIFY2(shown.width() == r.width(), qPrintable(when + QString(": column %1 shows in part").arg(c)));
                    QVERIFY2(w->cmdprob[static_cast<std::size_t>(c - 2)]->isVisible(),
                             qPrintable(when + QString(": column %1 has no heading").arg(c)));
                    ++whole;
                }
                QVERIFY2(whole >= 9, qPrintable(when + ": fewer than nine event columns"));
            }
        }
        w->resize(1000, 900);
        QCoreApplication::processEvents();
        w->cmd_pronostici_Click();
        for (QPushButton* b : {w->cmd_probAlta, w->cmd_probMedia}) {
            QVERIFY(b->isVisible());
            QVERIFY2(w->rect().contains(b->geometry()), qPrintable(b->objectName() + " sticks out of the window"));
            QVERIFY(b->width() >= b->sizeHint().width());
        }
    }

    // Conferma, Annulla, the sorts and the values' toggle on 500 matches, 12
    // of them in play: the count and the generation read the matches in play
    // only; the grid and the side grid are rewritten each from one query;
    // nothing reads the table match by match. (Their speed: bench_betting.)
    void conferma_annulla_and_sorts_on_500_matches_read_the_table_whole_once() {
        constexpr int kMatches = 500;
        std::vector<FixtureMatch> fixture;
        for (int i = 0; i < kMatches; ++i)
            fixture.push_back({"Casa " + std::to_string(i), "Ospiti " + std::to_string(i),
                               i < 12 ? std::vector<std::pair<int, std::string>>{{3, "1,50"}}
                                      : std::vector<std::pair<int, std::string>>{},
                               {}, {}});
        auto w = open_fixture(fixture);
        StatementTrace trace(w->model().working_database);
        // At most 13 matches in play during the commands (12, and the one being confirmed).
        constexpr std::int64_t kInPlay = 13;
        // What a command read: `whole_reads` statements over the whole table,
        // every other one no more rows than the matches in play, and a few
        // statements in all, not one a match. "" when so.
        const auto reads = [&](const QString& what, std::size_t whole_reads) {
            const std::size_t wide = trace.returning_more_than(kInPlay).size();
            const std::size_t statements = trace.runs().size();
            QString fault;
            if (wide != whole_reads || statements >= kMatches / 4)
                fault = QString("%1: %2 statements, %3 of them over %4 rows (%5 expected):%6")
                            .arg(what)
                            .arg(statements)
                            .arg(wide)
                            .arg(kInPlay)
                            .arg(whole_reads)
                            .arg(trace.listed());
            trace.clear();
            return fault;
        };
        for (int k = 0; k < 5; ++k) {
            click_cell(*w, 20 + k, 3);
            w->cmbquota->setEditText("2,00");
            trace.clear();
            w->Command4_Click();
            // The side grid's match numbers and codes: the one whole read.
            QString fault = reads(QString("Conferma %1").arg(k), 1);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            click_cell(*w, 20 + k, 3);
            trace.clear();
            w->Command7_Click();
            fault = reads(QString("Annulla %1").arg(k), 0);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        for (int k = 0; k < 3; ++k) {
            trace.clear();
            w->cmdprob_Click(5 + k);
            // The recordset's rows in the new order, and the grid's.
            QString fault = reads(QString("sort %1").arg(k), 2);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            w->Command19_Click();
            fault = reads(QString("toggle %1").arg(k), 1);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        expect_in_step(*w, "500 matches");
    }

    void undo_of_a_stabilisation_this_window_did_not_make_recomputes_the_amounts() {
        auto w = open_fixture({{"A", "B", {{3, "2,00"}, {4, "3,00"}}, {}, {}}, {"C", "D", {{5, "2,50"}}, {}, {}}});
        w->Command12_Click();
        w->cmbtassap->setListIndex(10);
        // As a reopened stabilised system leaves the window: stakes, the tag,
        // the undo button, and none of the texts this window would keep.
        auto& s = w->model().summary;
        w->model().bets.bet_stakes = qd::test::cents({0, 2.0, 1.5});
        w->model().Command13_tag = "stab";
        s.Command18 = {true, true};
        s.Command13.visible = false;
        s.total_caption = s.total_tag = s.lblvinmax = s.lblvinmin = s.lblresamax = s.lblresamin = "";
        w->show_summary();
        QVERIFY(w->model().lblvalorescommessainiziale.empty());
        w->Command18_Click();
        QCOMPARE(w->lbltotoalescomm_0->text(), QString("2,20"));  // 2 bets, tax 10
        QCOMPARE(w->lblvinmax->text(), QString("7,50"));
        QCOMPARE(w->lblvinmin->text(), QString("5,00"));
        QCOMPARE(w->lblresamax->text(), QString("240,91%"));
        QVERIFY(w->model().bets.bet_stakes.empty());
        QVERIFY(w->Command13->isVisible() && w->Command13->isEnabled());
        QVERIFY(!w->Command18->isVisible());
    }

    void maxsc_index_zero_or_out_of_range_reopens_on_ten_thousand() {
        for (const char* stored : {"0\r\n", "250\r\n", "abc\r\n"}) {
            qd::rt::write_file_atomic(dir_->str() + "/maxsc.dat", stored);
            frmquadrivo w;
            w.iniz();
            QCOMPARE(w.cmbvinmax->Text(), QString("10.000,00"));
            QCOMPARE(w.lblvincitamassima->text(), QString("10000"));
            QCOMPARE(qd::rt::read_file_bytes(dir_->str() + "/maxsc.dat"), std::string("9\r\n"));
        }
    }

    // A box that holds the focus when the window goes loses it while the
    // window's own data are already gone: its "lost focus" handler must not
    // run then (it wrote into the destroyed model and crashed now and then).
    void a_window_destroyed_with_a_focused_box_runs_none_of_its_handlers() {
        struct Case {
            const char* what;
            void (frmquadrivo::*open)();
            qd::ui::TextBox* frmquadrivo::*box;
        };
        const Case cases[] = {
            {"viewer, Vai", &frmquadrivo::cmdvideo_Click, &frmquadrivo::txtvai},
            {"print panel, dalla", &frmquadrivo::cmdtabulato_Click, &frmquadrivo::txtdalla},
            {"print panel, alla", &frmquadrivo::cmdtabulato_Click, &frmquadrivo::txtalla},
        };
        for (const Case& c : cases) {
            auto w = open_fixture({{"A", "B", {{3, "2,00"}, {4, "3,00"}}, {}, {}}, {"C", "D", {{5, "2,00"}}, {}, {}}});
            w->Command12_Click();
            ((*w).*c.open)();
            QLineEdit* box = (*w).*c.box;
            QVERIFY2(box->isVisible(), c.what);
            QApplication::setActiveWindow(w.get());
            QVERIFY2(QTest::qWaitForWindowActive(w.get()), c.what);
            box->setFocus();
            QTest::keyClicks(box, "7");
            QVERIFY2(box->hasFocus(), c.what);
            int finished = 0;
            QObject::connect(box, &QLineEdit::editingFinished, [&finished] { ++finished; });
            const std::size_t messages_before = messages();
            w.reset();  // must not touch the window's destroyed data
            QVERIFY2(finished >= 1, c.what);  // the box did lose its focus on the way
            QCOMPARE(messages(), messages_before);
        }
    }

    void esci_gives_the_main_window_its_menus_and_title_back() {
        fs::create_directories(dir_->str() + "/archivi");
        qd::ui::set_program_folder(QString::fromStdString(dir_->str()));
        mod_var::language_step(dir_->str());
        mod_var::program_folder = dir_->str();
        mod_var::start_main_program_files();
        std::unique_ptr<MDIForm1> main(new MDIForm1());
        main->load();
        main->show();
        main->setWindowTitle("Quadrivo Orbis 2012 - sistema");
        auto* w = new frmquadrivo;
        w->iniz();
        QVERIFY(!main->mnufile->isEnabled());
        w->cmdesci_Click();
        QVERIFY(!qd::ui::find_form("frmquadrivo"));
        for (QMenu* m : {main->mnufile, main->mnuarchivi, main->mnu_quadrivo}) QVERIFY(m->isEnabled());
        QCOMPARE(main->windowTitle(), QString("Quadrivo Orbis 2012"));
    }

    // In English every group heading over the grid's columns that is shown
    // translated reads in English (none left in Italian for want of a row).
    void group_headings_read_in_english() {
        QCOMPARE(qd::test::start_in_language(dir_->str(), "inglese", QD_LANG_MDB), QString());
        auto w = open_fixture({{"A", "B", {{3, "2,00"}}, {}, {}}, {"C", "D", {}, {}, {}}});
        for (const auto& grp : EventCatalogue::football_groups()) {
            if (!grp.heading_translated) continue;
            const auto shown = w->MSFlexGrid1->text_utf8(0, EventCatalogue::grid_column(grp.first_code));
            QVERIFY2(!shown.empty() && shown != grp.heading, grp.heading);
        }
    }

    void toggles_switch_back_and_forth_in_english() {
        QCOMPARE(qd::test::start_in_language(dir_->str(), "inglese", QD_LANG_MDB), QString());
        auto w = open_fixture({{"A", "B", {{3, "2,00"}}, {}, {}}, {"C", "D", {}, {}, {}}});
        QCOMPARE(w->Command19->text(), QString("Odds Entered"));
        QCOMPARE(w->Command20->text(), QString("Matches in Play"));
        w->Command20_Click();
        QCOMPARE(w->Command20->text(), QString("All Matches"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        w->Command19_Click();
        QCOMPARE(w->Command19->text(), QString("Event Probabilities"));
        QCOMPARE(w->MSFlexGrid1->text_utf8(2, 2), std::string("2,00"));
        w->Command19_Click();
        w->Command20_Click();
        QCOMPARE(w->Command20->text(), QString("Matches in Play"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        QCOMPARE(w->cmbstabilizza->List(1), QString("Multiples of 3"));
    }
    // Every match row of the side grid ("Codice", "Serie") stands exactly
    // beside its row of the statistics grid (same top, same height, in the
    // window's coordinates) whatever the user did last: a vertical scroll to
    // any row (the last one too, where the grid's last step aligns its rows
    // to its bottom edge), a horizontal scroll to any column, an odds entry
    // (the panel opens and closes), a sort, a maximised window.
    static void expect_side_rows_beside_grid_rows(frmquadrivo& w, const QString& when) {
        QCoreApplication::processEvents();
        qd::ui::FlexGrid& g = *w.MSFlexGrid1;
        qd::ui::FlexGrid& side = *w.MSFlexGrid3;
        QCOMPARE(side.Rows(), g.Rows());
        int checked = 0;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            const QRect in_grid = g.visualRect(g.model()->index(r - g.FixedRows(), 0));
            if (in_grid.bottom() < 0 || in_grid.top() >= g.viewport()->height()) continue;
            const QRect in_side = side.visualRect(side.model()->index(r - side.FixedRows(), 0));
            const QPoint grid_top = g.viewport()->mapTo(&w, in_grid.topLeft());
            const QPoint side_top = side.viewport()->mapTo(&w, in_side.topLeft());
            QVERIFY2(grid_top.y() == side_top.y() && in_grid.height() == in_side.height(),
                     qPrintable(QString("%1: row %2 at y %3 (%4 high) in the grid, at y %5 (%6 high) in the side grid")
                                    .arg(when)
                                    .arg(r)
                                    .arg(grid_top.y())
                                    .arg(in_grid.height())
                                    .arg(side_top.y())
                                    .arg(in_side.height())));
            ++checked;
        }
        QVERIFY2(checked > 0, qPrintable(when + ": no match row shown"));
    }

    void side_grid_rows_stand_beside_the_grid_rows() {
        for (const int matches : {8, 20}) {
            std::vector<qd::test::FixtureMatch> fixture;
            for (int m = 0; m < matches; ++m)
                fixture.push_back({"Casa" + std::to_string(m), "Ospite" + std::to_string(m), {}, {}, {}});
            auto w = open_fixture(fixture);
            w->resize(855, 545);
            QCoreApplication::processEvents();
            qd::ui::FlexGrid& g = *w->MSFlexGrid1;
            QScrollBar* vbar = g.verticalScrollBar();
            const auto vertical = [&](int v) { vbar->setValue(std::min(v, vbar->maximum())); };
            const auto horizontal = [&](int v) { w->HScroll1->setValue(std::min(v, w->HScroll1->maximum())); };
            const auto odds = [&] {
                click_cell(*w, g.TopRow(), g.LeftCol());
                QVERIFY(w->picquote->isVisible());
                type_with_enter(w->cmbquota, "2,5");
                QVERIFY(!w->picquote->isVisible());
            };
            const std::vector<std::pair<QString, std::function<void()>>> steps{
                {"opened", [] {}},
                {"vertical 1", [&] { vertical(1); }},
                {"vertical 5", [&] { vertical(5); }},
                {"vertical last", [&] { vertical(vbar->maximum()); }},
                {"horizontal 3", [&] { horizontal(3); }},
                {"horizontal 20", [&] { horizontal(20); }},
                {"horizontal last", [&] { horizontal(w->HScroll1->maximum()); }},
                {"odds entry", odds},
                {"vertical last again", [&] { vertical(vbar->maximum()); }},
                {"odds entry at the last row", odds},
                {"horizontal first", [&] { horizontal(0); }},
                {"vertical 2", [&] { vertical(2); }},
                {"sorted by league", [&] { w->cmdprob_Click(86); }},
                {"sorted by an event", [&] { w->cmdprob_Click(0); }},
                {"vertical last after the sort", [&] { vertical(vbar->maximum()); }},
                {"maximised", [&] { w->showMaximized(); }},
                {"maximised, vertical last", [&] { vertical(vbar->maximum()); }},
                {"maximised, horizontal last", [&] { horizontal(w->HScroll1->maximum()); }},
                {"restored", [&] { w->showNormal(); w->resize(855, 545); }},
                {"restored, vertical last", [&] { vertical(vbar->maximum()); }},
                {"restored, odds entry", odds},
            };
            for (const auto& [name, step] : steps) {
                step();
                if (QTest::currentTestFailed()) return;
                expect_side_rows_beside_grid_rows(*w, QString("%1 matches, %2").arg(matches).arg(name));
                if (QTest::currentTestFailed()) return;
            }
        }
    }
    // Opened in a client area with room, the window grows by the match rows
    // its grid would leave out at the designed height (all 20 shown here),
    // and its frame stays inside the client area; in a lower client area it
    // grows only as far as the area reaches.
    void the_window_opens_taller_where_the_client_area_has_room() {
        std::vector<qd::test::FixtureMatch> fixture;
        for (int m = 0; m < 20; ++m)
            fixture.push_back({"Casa" + std::to_string(m), "Ospite" + std::to_string(m), {}, {}, {}});
        const fs::path tmp = fs::path(dir_->str()) / "tmp.mdb";
        qd::test::write_working_table(tmp, fixture);
        for (const int area_height : {740, 620}) {
            QWidget main;
            main.resize(1366, area_height);
            QMdiArea area(&main);
            area.setGeometry(0, 0, 1366, area_height);
            main.show();
            qd::ui::set_main_window(&main, &area);
            struct Reset {
                ~Reset() { qd::ui::set_main_window(nullptr, nullptr); }
            } reset;
            auto* w = new frmquadrivo;
            QMdiSubWindow* sub = area.addSubWindow(new QWidget);
            qd::ui::place_in_frame(sub, w);
            w->iniz();
            w->open_working_table(tmp.string());
            w->model().analysed_matches.resize(fixture.size());
            w->carica_quote();
            w->cmdprob_Click(kSortMatchButton);
            w->disegna();
            QCoreApplication::processEvents();
            const QString n = QString("client area %1 high").arg(area_height);
            QVERIFY2(area.rect().contains(sub->geometry()),
                     qPrintable(n + QString(": frame %1 high at %2").arg(sub->height()).arg(sub->y())));
            qd::ui::FlexGrid& g = *w->MSFlexGrid1;
            const QRect last = g.visualRect(g.model()->index(g.Rows() - 1 - g.FixedRows(), 0));
            if (area_height >= 740) {
                QVERIFY2(last.bottom() < g.viewport()->height(), qPrintable(n + QString(": last row ends at %1, cells %2 high").arg(last.bottom()).arg(g.viewport()->height())));
            } else {
                QCOMPARE(sub->height(), area_height);
            }
            expect_side_rows_beside_grid_rows(*w, n);
            if (QTest::currentTestFailed()) return;
        }
    }
};

QTEST_MAIN(FrmquadrivoWindowTest)
#include "frmquadrivo_window_test.moc"
