// The saved systems of both decomposition windows: what each window shows
// (rows, groups, win figures, amounts, links with the kept bets and their
// stakes, reduction, stabilisation, bookmaker odds and bkm3.dat) reaches its
// file and reads back; "Salva Scommessa" of the Formula 1 window saves
// through the systems manager.
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "betting/link_conditions.h"
#include "decomposition/bookmakers.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "systems/system_files.h"
#include "systems/ui/frmapri.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/support/test_support.h"

using qd::decomposition::ui::form_f1L;
using qd::decomposition::ui::form_scomp;
using namespace qd::systems;
namespace fs = std::filesystem;

namespace {

std::string text(const QLabel* l) { return l->text().toStdString(); }

// Four drivers of distinct odds, so that every double has its own stake once
// stabilised, in the betting grid's order (by name), coded 200 onwards.
std::vector<qd::test::F1Pick> four_drivers() {
    return qd::test::f1_win_picks({"Hamilton", "Leclerc", "Norris", "Verstappen"}, {"2,00", "3,00", "5,00", "9,00"},
                                  200);
}

// The totals line as the window's controls show it.
void compare_totals(const DecompositionTotals& t, const qd::decomposition::ui::WinPanelControls& panel) {
    QCOMPARE(t.bet_count, text(panel.lblscomgen));
    QCOMPARE(t.total_to_pay, text(panel.lbltotoalescomm0));
    QCOMPARE(t.min_win, text(panel.lblvinmin));
    QCOMPARE(t.max_win, text(panel.lblvinmax));
    QCOMPARE(t.min_yield, text(panel.lblresamin));
    QCOMPARE(t.max_yield, text(panel.lblresamax));
}

}  // namespace

class FormScompSystemTest : public QObject {
    Q_OBJECT
    MDIForm1* main_ = nullptr;
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

private slots:
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        fs::create_directories(dir_->path() / "sistemi");
        mod_var::program_folder = dir_->str();
        mod_var::systems_folder = dir_->str() + "/sistemi/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
        qd::decomposition::ui::register_form_f1L();
        qd::systems::ui::register_frmapri();
        qd::decomposition::ui::register_form_f1L_system_writer();
    }
    void cleanup() {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        main_ = nullptr;
        mod_var::reset_system_conditions();
        scope_.reset();
        dir_.reset();
    }

    void the_football_window_state_and_bkm3_reach_the_file() {
        auto* w = new form_scomp();
        w->carica_quote();  // the amount lists hold their choices, as in every window
        auto& m = w->model();
        m.frame2_tag = "3";
        for (int r = 0; r < 3; ++r) {
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lblcod = "000" + std::to_string(r + 1);
            row.lblcod_tag = "cl2122.mdb";
            row.lbldesc = "Casa" + std::to_string(r) + "-Ospite";
            row.lblsel = "D.Chance";
            row.lblev = "1X";
            row.lblquote = "  1,50";
            row.lblPalinsesto = "10" + std::to_string(r);
        }
        m.groups[0].count = 3;
        m.groups[0].ticked = true;
        m.groups[1].count = 1;
        m.groups[1].ticked = true;  // the threes offer the guarantee chosen below
        m.groups[0].min_win_tag = "2,25";
        // Three doubles of distinct stakes; the filter kept bets 3 and 1.
        m.groups[0].table.resize(3);
        for (int b = 0; b < 3; ++b) m.groups[0].table[static_cast<std::size_t>(b)].set_stake(qd::betting::BetStake::of(15'000 * (b + 1)));
        m.groups[0].lblfiltrate = "2";
        m.filtered_bet_lists[0] = {3, 1};
        m.panel.vinmin_caption = "2,25";
        m.panel.vinmin_tag = "2.25";
        m.panel.vinmax_caption = "6,75";
        m.panel.lblscomgen = "2";
        m.panel.total_caption = "6,00";
        m.panel.total_tag = "6";
        m.enter_stabilised(qd::decomposition::Stabilisation::Normal);
        m.lblvalorescommessainiziale = "4";
        m.stabilisation_saved_values = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        m.lblridotte12 = "2";
        auto& state = w->odds_reduction().state;
        w->inizializza_lista_ridotti();  // (3, 3), of the ticks
        state.reduction = qd::decomposition::ReductionMode::Applied;
        state.choice = 1;
        state.odds.resize(3);
        state.odds.set(2, 4, 1.75f, 1234);
        w->show_model();
        auto& links = qd::betting::link_condition_tables();
        links.link_panel_counts[0] = 1;
        links.link_panel_counts[1] = 1;
        const fs::path bkm3 = dir_->path() / "bkm3.dat";
        std::ofstream(bkm3, std::ios::binary) << "\"SNAI\",1\r\n\"B2\",0\r\n\"B3\",0\r\n\"B4\",0\r\n\"B5\",0\r\n"
                                                 "\"B6\",0\r\n\"B7\",0\r\n\"B8\",0\r\n\"B9\",0\r\n\"B10\",0\r\n";

        const FootballDecompositionFile f =
            parse_football_decomposition(write_football_decomposition(qd::decomposition::ui::football_decomposition_file(*w, bkm3)));
        QCOMPARE(f.row_count(), 3);
        QCOMPARE(f.rows[0][0], std::string("0001"));
        QCOMPARE(f.rows[0][1], std::string("cl2122.mdb"));
        QCOMPARE(f.rows[2][8], std::string("102"));
        QCOMPARE(f.groups[0].count, std::string("3"));
        QCOMPARE(f.groups[0].tick, 1);
        QCOMPARE(f.groups[0].min_win, std::string("2,25"));
        compare_totals(f.totals, w->panel);
        QCOMPARE(f.totals.min_win_tag, std::string("2.25"));
        QCOMPARE(f.totals.total_to_pay_tag, std::string("6"));
        QCOMPARE(f.totals.heading, text(w->Label8_0));
        QVERIFY(f.links.has_value());
        QCOMPARE(f.links->tables.link_panel_counts[1], std::int16_t{1});
        // Each kept bet stands beside its own stake, not the stake of the table row at its position.
        const std::vector<FilteredEntry> kept{{3, 4.5f}, {1, 1.5f}};
        QCOMPARE(f.links->filtered[0], kept);
        QVERIFY(f.links->filtered[1].empty());
        QCOMPARE(f.reduction_index, std::optional<int>(1));
        QCOMPARE(f.groups[1].filtered_tag, qd::systems::guarantee_mark(3));  // the threes reduced with 3 of 3
        QVERIFY(f.stabilisation.has_value());
        QCOMPARE(f.stabilisation->initial_stake_index, std::string("4"));
        QCOMPARE(f.stabilisation->saved_values, m.stabilisation_saved_values);
        QCOMPARE(f.bookmakers.size(), std::size_t{3});
        QCOMPARE(f.bookmakers[1][3].odds, 1.75f);
        QCOMPARE(f.bookmakers[1][3].code, 1234.0f);
        QCOMPARE(f.bookmakers[0][0].odds, 0.0f);
        // bkm3.dat goes through the one bookmaker-file codec: back to the
        // same columns, the reserved value quoted as a reopened system writes it.
        QVERIFY(f.bookmaker_file.has_value());
        QCOMPARE((*f.bookmaker_file)[0], (qd::decomposition::BookmakerColumn{"SNAI", "1"}));
        const std::string again = qd::decomposition::bookmaker_columns_bytes(*f.bookmaker_file, qd::decomposition::ReservedForm::Quoted);
        QVERIFY(again.rfind("\"SNAI\",\"1\"\r\n", 0) == 0);
        QCOMPARE(qd::decomposition::parse_bookmaker_columns(again), *f.bookmaker_file);
        QCOMPARE(f.sve_caption, std::string("SVE"));

        // No reduction in force, no stabilisation: neither is written.
        state.reduction = qd::decomposition::ReductionMode::None;
        m.leave_stabilised();
        const FootballDecompositionFile plain =
            parse_football_decomposition(write_football_decomposition(qd::decomposition::ui::football_decomposition_file(*w, bkm3)));
        QVERIFY(!plain.reduction_index);
        QVERIFY(!plain.stabilisation);
        w->Unload();
    }

    // bkm3.dat travels in every football decomposition file: any file of
    // columns the odds panel writes saves through the manager with its
    // values as they were read (the reserved value whatever it holds); a
    // damaged one, or one holding a name the panel's box does not take (a
    // file mended by hand, which the reopening would refuse), stops the save
    // with a message naming the file and line, and no system file is written.
    void a_football_save_carries_any_readable_bkm3_and_names_a_damaged_one() {
        qd::decomposition::ui::register_form_scomp();
        qd::decomposition::ui::register_form_scomp_system_writer();
        const std::string nines(309, '9');
        struct Case {
            std::string second_line;
            bool saved;
            const char* reason = "";
        };
        const char* const bad_text = "un testo tra virgolette non è scritto correttamente";
        const char* const unfit = "un valore è fuori dai limiti ammessi";
        const Case cases[] = {
            {"\"Totosi\",1.538597E+81", true},
            {"\"A B\"," + nines, true},
            {"\"Null\",\"x\"", true},
            {"\"Totos\xEC\",1", false, unfit},
            {"\"A,B\",1", false, unfit},
            {"\"#NULL#\",\"x\"", false, unfit},
            {"\"SNAI\",1", false, unfit},  // the first column's name again
            {"$$$\"C\",1", false, bad_text},
            {"\"A\",abc", false, bad_text},
        };
        int n = 0;
        for (const Case& c : cases) {
            const std::string bytes = "\"SNAI\",1\r\n" + c.second_line + "\r\n";
            const fs::path bkm3 = dir_->path() / "bkm3.dat";
            std::ofstream(bkm3, std::ios::binary | std::ios::trunc) << bytes;
            auto* w = new form_scomp();
            w->carica_quote();
            w->model().frame2_tag = "1";
            w->model().rows[0].lblcod = "0001";
            w->model().rows[0].lblsel = "D.Chance";
            w->model().rows[0].lblev = "1X";
            w->model().rows[0].lblquote = "  1,50";
            w->show_model();
            w->cmdsalva_Click();
            auto* manager = qobject_cast<qd::systems::ui::frmapri*>(qd::ui::find_form("frmapri"));
            QVERIFY(manager);
            const std::string name = "bkm" + std::to_string(++n);
            manager->txtsistema->setText(QString::fromStdString(name));
            const std::size_t messages = services_->calls_of("message_box").size();
            manager->Command4_Click();
            const fs::path file = dir_->path() / "sistemi" / (name + "scp.dat");
            QCOMPARE(fs::exists(file), c.saved);
            if (c.saved) {
                const FootballDecompositionFile f = parse_football_decomposition(qd::rt::read_file_bytes(file.string()));
                QVERIFY(f.bookmaker_file.has_value());
                QCOMPARE(*f.bookmaker_file, qd::decomposition::parse_bookmaker_columns(bytes));
            } else {
                const auto calls = services_->calls_of("message_box");
                QCOMPARE(calls.size(), messages + 1);
                const QString text = calls.back().text;
                QVERIFY2(text.startsWith(QString::fromStdString("Impossibile salvare la scommessa \"" + name + "\".\n") +
                                         "Il file dei bookmaker è danneggiato; correggerlo o eliminarlo:\n"
                                         "bkm3.dat, riga 2: " + c.reason + "."),
                         qPrintable(text));
                QVERIFY2(!text.contains(QString::fromStdString(dir_->str())), qPrintable(text));
                if (auto* open = qd::ui::find_form("frmapri")) open->Unload();
            }
            QCOMPARE(qd::rt::read_file_bytes(bkm3.string()), bytes);  // the save never rewrites it
            w->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void the_f1_window_saves_what_it_shows_through_the_manager() {
        qd::test::register_f1_road();
        mod_var::archive_folder = dir_->str() + "/";
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1400, 900);
        main_->show();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::systems_folder = dir_->str() + "/sistemi/";
        form_f1L* w = qd::test::decompose_f1(*main_, mod_var::archive_folder, four_drivers());
        QVERIFY(w);
        auto& m = w->model();
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);  // "Stabilizza Resa"
        QVERIFY(m.stabilised());
        const auto& doubles = m.f1_tables[0];
        QVERIFY(doubles.at(4).stake != doubles.at(1).stake);
        // Links with the doubles 4 and 2 kept.
        auto& links = qd::betting::link_condition_tables();
        links.link_panel_counts[0] = 1;
        links.link_panel_counts[1] = 2;
        m.groups[0].lblfiltrate = "2";
        m.filtered_bet_lists[0] = {4, 2};
        w->show_model();

        // "Salva Scommessa": the manager in mode "nuovo" saves the window's file.
        QTest::mouseClick(w->cmdsalva, Qt::LeftButton);
        auto* manager = qobject_cast<qd::systems::ui::frmapri*>(qd::ui::find_form("frmapri"));
        QVERIFY(manager);
        QCOMPARE(manager->model().mode, QString("nuovo"));
        manager->txtsistema->setText("monza");
        manager->Command4_Click();
        const fs::path file = dir_->path() / "sistemi" / "monzascf.dat";
        QVERIFY(fs::exists(file));
        const F1DecompositionFile f = parse_f1_decomposition(qd::rt::read_file_bytes(file.string()));

        QCOMPARE(f.row_count(), 4);
        QCOMPARE(f.rows[0][0], text(w->lblcod[1]));
        QCOMPARE(f.rows[1][4], text(w->lbldesc[2]));
        QCOMPARE(f.rows[3][7], text(w->lblquote[4]));
        QCOMPARE(f.rows[12][0], text(w->lblcod[13]));  // a row past N: the filler it shows
        for (std::size_t g = 0; g < f.groups.size(); ++g) {
            QCOMPARE(f.groups[g].count, text(w->lblint[g]));
            QCOMPARE(f.groups[g].tick, w->model().groups[g].ticked ? 1 : 0);  // kept, as the box shows it when it has bets
            QCOMPARE(f.groups[g].developed, text(w->lblsvil[g]));
        }
        compare_totals(f.totals, w->panel);
        QCOMPARE(f.totals.stake_heading, text(w->Label21));
        QCOMPARE(f.totals.stake_index, w->cmbScomm->ListIndex());
        QCOMPARE(f.totals.stake_list_visible, false);
        QVERIFY(f.stabilisation.has_value());
        QCOMPARE(f.stabilisation->initial_stake_index, m.lblvalorescommessainiziale);
        QCOMPARE(f.stabilisation->saved_values, m.stabilisation_saved_values);
        QVERIFY(f.links.has_value());
        QCOMPARE(f.links->tables.link_panel_counts[1], std::int16_t{2});
        const std::vector<FilteredEntry> kept{{4, doubles.at(4).stake.single()}, {2, doubles.at(2).stake.single()}};
        QCOMPARE(f.links->filtered[0], kept);
        for (std::size_t g = 1; g < f.links->filtered.size(); ++g) QVERIFY(f.links->filtered[g].empty());
    }
};

QTEST_MAIN(FormScompSystemTest)
#include "form_scomp_system_test.moc"
