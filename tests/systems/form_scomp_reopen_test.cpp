// Reopening a saved football decomposition through the systems manager's
// "&Apri": the window comes back as it was saved (counts, win range, total
// to pay, links, reduction, stabilisation, best bookmakers), every group is
// developed once, and a damaged file changes nothing.
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "betting/link_conditions.h"
#include "decomposition/bookmakers.h"
#include "decomposition/development.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "decomposition/ui/form_scomp_reopen.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/numbers.h"
#include "shell/ui/window_registry.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "systems/system_files.h"
#include "tests/systems/system_fixtures.h"
#include "shell/ui/MDIForm1.h"
#include "systems/ui/frmapri.h"
#include "systems/ui/system_windows.h"
#include "tests/support/test_support.h"

using qd::decomposition::ui::form_scomp;
using qd::systems::ui::frmapri;
using namespace qd::systems;
namespace fs = std::filesystem;

namespace {

std::string text(const QLabel* l) { return l->text().toStdString(); }

// Counts the developments by the number of bets developed, through the
// progress a development reports at its 1,000th bet (groups of fewer bets
// are not seen).
class DevelopmentCounter : public qd::decomposition::DecompositionHooks {
public:
    // Each bet total is a key of its own, so two groups with the same number of bets share one
    // count: groups of 8 and of 12 events out of 20 both have 125,970 bets and together give 2.
    // The test on exactly 1000 makes one development add one, however many times it reports.
    void progress(std::int64_t done, std::int64_t total) override {
        if (done == 1000) ++developments_[total];
    }
    // A total never reported gives 0, which covers both a group not developed and one too small to
    // reach its 1,000th bet.
    int developments(std::int64_t bets) const {
        const auto it = developments_.find(bets);
        return it == developments_.end() ? 0 : it->second;
    }

private:
    std::map<std::int64_t, int> developments_;
};

// Panel d of link c over rows first..last, holding when the bet has exactly
// `hits` of those rows.
void set_panel(int c, int d, int first, int last, int hits) {
    auto& t = qd::betting::link_condition_tables();
    const auto C = static_cast<std::size_t>(c), D = static_cast<std::size_t>(d);
    for (int r = 1; r <= 20; ++r)
        t.and_panel_events[C][D][static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r >= first && r <= last ? 3 : 0);
    t.and_panel_event_counts[C][D] = static_cast<std::int16_t>(last - first + 1);
    t.has_admitted_hit_counts[C][D] = -1;
    // The admitted count is stored at its own index: `hits` = 2 puts 2 in entry 2.
    t.admitted_hit_counts[C][D][static_cast<std::size_t>(hits)] = static_cast<std::int16_t>(hits);
}

// `links` links of `panels` panels, every panel and every link holding:
// odd panels want exactly one of rows 1..10, even ones exactly two of rows
// 11..20, so that only bets of three events are kept (10 x C(10, 2) = 450).
void triples_kept(int links, int panels) {
    auto& t = qd::betting::link_condition_tables();
    // Entry 0 holds the number of links; entries from 1 on hold the number of panels of each link.
    t.link_panel_counts[0] = static_cast<std::int16_t>(links);
    for (int c = 1; c <= links; ++c) {
        t.link_panel_counts[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(panels);
        // Lower and upper bound are both `panels`, so a link holds only when none of its panels
        // fails.
        t.link_hold_range[static_cast<std::size_t>(c)] = {static_cast<std::int16_t>(panels), static_cast<std::int16_t>(panels)};
        for (int d = 1; d <= panels; ++d) {
            if (d % 2)
                set_panel(c, d, 1, 10, 1);
            else
                set_panel(c, d, 11, 20, 2);
        }
    }
    // Only the total equal to `links` is admitted here, so a bet must satisfy every link at once.
    t.admitted_link_totals(links) = static_cast<std::int16_t>(links);
}

}  // namespace

class FormScompReopenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    // A member and not a local of the test, because a window keeps the address it is given as a
    // hook: the counter has to outlive the windows that cleanup() closes, also when a check ends
    // the test early.
    std::unique_ptr<DevelopmentCounter> counter_;

    fs::path program(const char* name) const { return dir_->path() / name; }
    // The name typed in the manager becomes the file name with "scp.dat" added: "delta" is saved
    // as sistemi/deltascp.dat.
    fs::path system_file(const std::string& name) const { return dir_->path() / "sistemi" / (name + "scp.dat"); }

    // A window of n rows of distinct odds (the first `odds` in hundredths, then
    // `step` more on each row), each row quoted by two bookmakers, at a unit
    // stake of 2,00.
    form_scomp* decomposition(int n, int odds, int step) {
        auto* w = qobject_cast<form_scomp*>(qd::shell::ui::create_window("form_scomp"));
        if (!w) return nullptr;
        auto& m = w->model();
        for (int r = 0; r < n; ++r) {
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = "Casa" + std::to_string(r + 1) + "-Ospite" + std::to_string(r + 1);
            row.lblcod = std::to_string(1000 + r);
            row.lblcod_tag = "cl2122.mdb";
            row.lblserie = "SERIE A";
            row.lblserie_tag = std::to_string(r + 1);
            row.lblsel = "D.Chance";
            row.lblev = "1X";
            row.lblPalinsesto = std::to_string(100 + r);
            // With odds 250 and step 15, nine rows run from 2,50 to 3,70. Working in whole
            // hundredths keeps the text exact.
            const int cents = odds + step * r;
            // The zero is put in by hand when the hundredths are below ten: 805 gives "8,05",
            // where plain joining would give "8,5".
            row.lblquote = "  " + std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
            row.load_id = r + 1;
        }
        m.frame2_tag = std::to_string(n);
        w->ridimensiona_quote();
        w->carica_strPartite(0);
        w->carica_quote();
        w->calcolo_gruppi_int();
        w->inizializza_lista_ridotti();
        w->cmbScomm->setText("2,00");
        // The quotes per bookmaker are numbered from 1 for both event and bookmaker, unlike the
        // model's rows, which start at 0.
        auto& state = w->odds_reduction().state;
        state.odds.resize(n);
        for (int e = 1; e <= n; ++e) {
            // The two lines cross, so neither bookmaker is best everywhere: event 1 has 1.90
            // against 1.95, event 3 has 2.50 against 2.45. The codes 501.. and 701.. keep the two
            // apart.
            state.odds.set(e, 1, 1.6f + 0.3f * static_cast<float>(e), 500 + e);
            state.odds.set(e, 2, 1.7f + 0.25f * static_cast<float>(e), 700 + e);
        }
        w->show_model();
        w->show();
        return w;
    }

    // Writes the same columns to both files. The first name serves as a marker: a test that writes
    // another name before reopening can tell whether the columns on disk come from the saved
    // system.
    void write_bookmaker_files(const char* first) {
        qd::decomposition::BookmakerColumns c = qd::decomposition::empty_bookmaker_columns();
        c[0].name = first;
        c[1].name = "Strike";
        qd::decomposition::save_bookmaker_columns(program("bkm3.dat"), c);
        qd::decomposition::save_bookmaker_columns(program("bkm.dat"), c);
    }

    // "Salva Scommessa" of the window, the name typed in the manager.
    void save(form_scomp* w, const char* name) {
        QTest::mouseClick(w->cmdsalva, Qt::LeftButton);
        auto* manager = qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
        QVERIFY(manager);
        manager->txtsistema->setText(name);
        manager->Command4_Click();
        QVERIFY(fs::exists(system_file(name)));
    }

    void close_all() {
        // The loop runs over a copy of the list, because unloading a form changes the list of open
        // forms while it is being walked.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // Deletions asked for with deleteLater wait for the event loop, which isn't running here;
        // sending them now makes the windows really go before the test continues.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The link conditions live outside the window and would survive it. Clearing them means
        // that whatever a reopened window shows has come from the file.
        mod_var::reset_system_conditions();
    }

    // The manager in mode "apri", the item with this Tag chosen, "&Apri".
    frmapri* reopen(const QString& tag) {
        auto* manager = qobject_cast<frmapri*>(qd::shell::ui::create_window("frmapri"));
        if (!manager) return nullptr;
        manager->setTag("apri");
        manager->iniz_frmapri();
        manager->show();
        bool found = false;
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == tag) {
                // The Tag is the system's name followed by "#", as in "delta#"; list items are
                // numbered from 1.
                manager->ListView1->select_item(i);
                found = true;
            }
        if (!found) return nullptr;
        // The command may close and delete the manager, which would leave the plain pointer
        // dangling. The guarded pointer turns null on deletion, and is_loaded() covers a form
        // unloaded but not yet deleted.
        QPointer<frmapri> alive(manager);
        manager->cmdapri_Click();
        QCoreApplication::processEvents();
        return alive && alive->is_loaded() ? alive.data() : nullptr;
    }

    static form_scomp* open_decomposition() { return qobject_cast<form_scomp*>(qd::ui::find_form("form_scomp")); }

    // The reopened window written again. The reopening develops the unticked
    // groups too, which then show their win tags; the saved window had left
    // them undeveloped, with empty tags.
    FootballDecompositionFile written(form_scomp& w, const FootballDecompositionFile& saved) const {
        FootballDecompositionFile f = parse_football_decomposition(
            write_football_decomposition(qd::decomposition::ui::football_decomposition_file(w, program("bkm3.dat"))));
        for (std::size_t g = 0; g < f.groups.size(); ++g)
            if (!f.groups[g].tick) {
                // Only the win tags of unticked groups are taken from `saved`; ticked groups keep
                // what the window produced, so a wrong win range there still makes the comparison
                // fail.
                f.groups[g].min_win = saved.groups[g].min_win;
                f.groups[g].max_win = saved.groups[g].max_win;
            }
        return f;
    }

private slots:
    // Runs before each test. The folders point into a fresh temporary directory before any window
    // is created, so the bookmaker and system files of one test are never seen by another.
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        fs::create_directories(dir_->path() / "sistemi");
        mod_var::program_folder = dir_->str();
        qd::ui::set_program_folder(QString::fromStdString(dir_->str()));
        mod_var::systems_folder = dir_->str() + "/sistemi/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        // Message boxes are recorded by these scripted services instead of being shown, so the
        // tests can count them and read their text without waiting for a user.
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
        qd::decomposition::ui::register_form_scomp();
        qd::systems::ui::register_frmapri();
        qd::decomposition::ui::register_form_scomp_system_writer();
        qd::decomposition::ui::register_form_scomp_system_reader();
    }
    // The order matters: the windows are closed while the counter they may point to, the scripted
    // services and the directory still exist.
    void cleanup() {
        close_all();
        counter_.reset();
        scope_.reset();
        dir_.reset();
    }

    void links_reduction_stabilisation_and_best_bookmakers_come_back_as_saved() {
        write_bookmaker_files("Snai");
        form_scomp* w = decomposition(9, 250, 15);
        QVERIFY(w);
        auto& m = w->model();
        auto& part = w->odds_reduction();
        // The box at index g stands for groups of g + 2 events: index 1 is C(9, 3) = 84 and index
        // 2 is C(9, 4) = 126.
        QTest::mouseClick(w->Check1[1], Qt::LeftButton);  // groups of 3: 84 bets
        QTest::mouseClick(w->Check1[2], Qt::LeftButton);  // groups of 4: 126 bets
        // Bets holding exactly one of rows 1..3.
        auto& t = qd::betting::link_condition_tables();
        t.link_panel_counts[0] = 1;
        t.link_panel_counts[1] = 1;
        // One link of one panel, to hold exactly once.
        t.link_hold_range[1] = {1, 1};
        t.admitted_link_totals(1) = 1;
        set_panel(1, 1, 1, 3, 1);
        // The tables were changed behind the window's back, so the filter has to be run for the
        // counts to follow.
        w->controllo_filtro();
        QCOMPARE(text(w->lblfiltrate[1]), std::string("45"));  // 3 x C(6, 2)
        QCOMPARE(text(w->lblfiltrate[2]), std::string("60"));  // 3 x C(6, 3)

        // A reduction of the groups of 3 (with links: the notice, then "Ok").
        QVERIFY(part.Combo1->ListCount() > 1);
        part.Combo1->setListIndex(1);
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        if (w->Frame_msg->isVisible()) QTest::mouseClick(w->Command4, Qt::LeftButton);
        // Checks that the reduction has really taken place; otherwise the comparison of reduced
        // bets after reopening could pass on two empty lists.
        QVERIFY(qd::rt::val(m.lblridotte12) > 0);
        // Stabilised, then developed on the best bookmakers.
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        QVERIFY(m.stabilised());
        QTest::mouseClick(part.Command5, Qt::LeftButton);
        // The button's caption tells the state: "SVE" while the development is not in force,
        // "Annulla SVE" once it is.
        QCOMPARE(part.Command5->text(), QString("Annulla SVE"));
        QVERIFY(services_->calls_of("message_box").empty());

        save(w, "delta");
        const FootballDecompositionFile saved = parse_football_decomposition(qd::rt::read_file_bytes(system_file("delta").string()));
        // The four optional parts must be present in the file. Were one absent both before and
        // after, the final comparison would pass without having tested it.
        QVERIFY(saved.links);
        QVERIFY(saved.reduction_index);
        QVERIFY(saved.stabilisation);
        QVERIFY(saved.bookmaker_file);
        // Captions are copied as text because close_all() destroys the labels. Twelve groups take
        // indices 0 to 11, and index 12 is the total.
        std::array<std::string, 13> counts, filtered, reduced;
        for (std::size_t g = 0; g < 13; ++g) {
            counts[g] = text(w->lblint[g]);
            filtered[g] = text(w->lblfiltrate[g]);
            reduced[g] = text(w->lblridotte[g]);
        }
        const qd::decomposition::WinRangePanel figures = m.panel;
        // A copy, although `part` is a reference into the window about to be closed.
        const auto reduced_bets = part.state.reduced_bets;
        close_all();
        // Other bookmaker names meanwhile: the file's copy comes back.
        write_bookmaker_files("Altro");

        QVERIFY(reopen("delta#") == nullptr);  // the manager has closed
        form_scomp* r = open_decomposition();
        QVERIFY(r);
        QVERIFY(r->isVisible());
        auto& rm = r->model();
        // The flag that reads "si" while a file is being laid over the window must be empty again
        // once the reopening is complete.
        QCOMPARE(rm.lblaprisistema, std::string());
        QVERIFY(r->FrameAttesa && !r->FrameAttesa->isVisible());
        for (std::size_t g = 0; g < 13; ++g) {
            QCOMPARE(text(r->lblint[g]), counts[g]);
            QCOMPARE(text(r->lblfiltrate[g]), filtered[g]);
            QCOMPARE(text(r->lblridotte[g]), reduced[g]);
        }
        QCOMPARE(r->odds_reduction().state.reduced_bets, reduced_bets);
        QCOMPARE(rm.panel.vinmin_caption, figures.vinmin_caption);
        QCOMPARE(rm.panel.vinmax_caption, figures.vinmax_caption);
        QCOMPARE(rm.panel.total_caption, figures.total_caption);
        QCOMPARE(rm.panel.total_tag, figures.total_tag);
        QVERIFY(rm.stabilised());
        QCOMPARE(r->odds_reduction().Command5->text(), QString("Annulla SVE"));
        QVERIFY(!r->cmbtassap->isEnabled());
        QCOMPARE(qd::rt::read_file_bytes(program("bkm.dat").string()), qd::rt::read_file_bytes(program("bkm3.dat").string()));
        // The name on disk was "Altro" just before the reopening, so "Snai" can only have come
        // from the copy inside the saved system.
        QCOMPARE(qd::decomposition::parse_bookmaker_columns(qd::rt::read_file_bytes(program("bkm3.dat").string()))[0].name,
                 std::string("Snai"));
        // Written again, the reopened window gives the saved file.
        const FootballDecompositionFile again = written(*r, saved);
        // The parts are compared one by one before the whole, so that a failure says which part
        // differs.
        QCOMPARE(again.groups, saved.groups);
        QCOMPARE(again.totals, saved.totals);
        QCOMPARE(again.links, saved.links);
        QCOMPARE(again.stabilisation, saved.stabilisation);
        QVERIFY(again == saved);
        QVERIFY(services_->calls_of("message_box").empty());
    }

    // Calls the reader directly, without the manager or the steps that follow it, to see what the
    // file alone puts in the window before anything is developed.
    void the_reader_lays_the_file_over_the_window_by_index() {
        // The hand-made file of three rows: group 0 ticked, one link with the
        // kept bets 1 and 3 of group 0 and 1 of group 1, stabilised, row 1
        // quoted by two bookmakers and row 3 by one, a copy of bkm3.dat.
        const FootballDecompositionFile fixture = qd::systems::testing::football_decomposition();
        const struct Case {
            const char* name;
            std::string filtered_tag, group1_filtered;
            bool stake_list_visible, bookmaker_file;
            bool group1_enabled;
        } cases[] = {
            {"usual: empty total Tag", "", "", true, true, true},
            // The Tags and captions of the counts are the window's to make:
            // a number on the total's Tag enables or disables nothing.
            {"a positive total Tag leaves a group without kept bets enabled", "2", "", false, true, true},
            {"a positive total Tag, a group with kept bets", "2", "1", true, false, true},
        };
        for (const Case& c : cases) {
            write_bookmaker_files("Prima");
            // Kept for the case without a bookmaker copy, where the file on disk must stay byte
            // for byte the same.
            const std::string bkm3_before = qd::rt::read_file_bytes(program("bkm3.dat").string());
            // Each case alters its own copy, so a change made for one doesn't reach the next.
            FootballDecompositionFile f = fixture;
            f.totals.filtered_tag = c.filtered_tag;
            f.groups[1].filtered = c.group1_filtered;
            f.totals.stake_list_visible = f.totals.currency_visible = c.stake_list_visible;
            if (!c.bookmaker_file) f.bookmaker_file.reset();

            auto* w = qobject_cast<form_scomp*>(qd::shell::ui::create_window("form_scomp"));
            QVERIFY(w);
            w->show();
            // Set by hand, since the manager isn't involved here; the check further down shows
            // that the reader leaves it as it finds it.
            w->model().lblaprisistema = "si";
            w->carica_quote();
            w->carica_dati(f);
            const auto& m = w->model();
            QVERIFY2(m.n() == 3, c.name);
            // All twenty rows are checked, not just the three in use, so the empty ones must also
            // match the file. Labels are numbered from 1, while the rows of the model and of the
            // file start at 0.
            for (int r = 1; r <= 20; ++r) {
                QCOMPARE(text(w->lbldesc[static_cast<std::size_t>(r)]), f.rows[static_cast<std::size_t>(r - 1)][4]);
                QCOMPARE(text(w->lblquote[static_cast<std::size_t>(r)]), f.rows[static_cast<std::size_t>(r - 1)][7]);
                QCOMPARE(m.rows[static_cast<std::size_t>(r - 1)].lblcod_tag, f.rows[static_cast<std::size_t>(r - 1)][1]);
            }
            QVERIFY(w->Check1[0]->isChecked() && w->Check1[0]->isEnabled());
            QVERIFY2(w->Check1[1]->isEnabled() == c.group1_enabled, c.name);
            // Index 2 needs four events and the file has three rows, so this group can't be ticked
            // whatever the case says.
            QVERIFY(!w->Check1[2]->isEnabled());
            // No handler ran: nothing developed, the list texts are the saved choices.
            for (const auto& g : m.groups) QVERIFY(g.table.empty());
            QCOMPARE(m.cmbScomm_tag, w->cmbScomm->List(0).toStdString());
            QCOMPARE(w->cmbstabilizza->ListIndex(), 1);
            QCOMPARE(m.lblaprisistema, std::string("si"));
            // Stabilised: the unit-stake list gives way, whatever the file's
            // flags of its visibility say.
            QVERIFY2(!w->cmbScomm->isVisible(), c.name);
            QVERIFY2(w->panel.Command18->isVisible() && !w->panel.Command13->isVisible(), c.name);
            QVERIFY(qd::betting::link_condition_tables() == f.links->tables);
            QCOMPARE(m.filtered_bet_lists[0], (std::vector<std::uint32_t>{1, 3}));
            QCOMPARE(m.filtered_bet_lists[1], (std::vector<std::uint32_t>{1}));
            QVERIFY(m.stabilised());
            QCOMPARE(m.lblvalorescommessainiziale, f.stabilisation->initial_stake_index);
            QCOMPARE(m.stabilisation_saved_values, f.stabilisation->saved_values);
            QCOMPARE(w->odds_reduction().state.odds.odds(1, 4), 1.55);
            QCOMPARE(w->odds_reduction().state.odds.code(3, 10), std::int64_t{3});
            // Row 1 has two bookmakers to choose between, row 2 has none and row 3 only one; only
            // the first is marked.
            QVERIFY(w->odds_reduction().ShapeSVE[1]->isVisible());
            QVERIFY(!w->odds_reduction().ShapeSVE[2]->isVisible());
            QVERIFY(!w->odds_reduction().ShapeSVE[3]->isVisible());
            // The quotes are loaded but the best-bookmaker development has not been run, so the
            // caption is still the initial one.
            QCOMPARE(w->odds_reduction().Command5->text(), QString("SVE"));
            const std::string bkm3 = qd::rt::read_file_bytes(program("bkm3.dat").string());
            if (c.bookmaker_file)
                QCOMPARE(qd::decomposition::parse_bookmaker_columns(bkm3), *f.bookmaker_file);
            else
                QCOMPARE(bkm3, bkm3_before);
            // Holds in both cases: bkm.dat ends up equal to bkm3.dat whether or not the system
            // brought its own columns.
            QCOMPARE(qd::rt::read_file_bytes(program("bkm.dat").string()), bkm3);
            QVERIFY(services_->calls_of("message_box").empty());
            // Inside the loop, so the next case starts with no window open and with the conditions
            // reset.
            close_all();
        }
    }

    // The totals are the window's own, as its commands left them: no
    // caption of the file reaches them.
    void a_decomposition_saved_with_no_ticked_group_reopens_with_the_totals_it_showed() {
        write_bookmaker_files("Snai");
        form_scomp* w = decomposition(5, 250, 15);
        QVERIFY(w);
        // A group ticked and unticked again: no bet counted.
        QTest::mouseClick(w->Check1[0], Qt::LeftButton);
        QTest::mouseClick(w->Check1[0], Qt::LeftButton);
        // After the second click the total is blank, not "0"; the reopened window must show the
        // same blank.
        QCOMPARE(text(w->lblint[12]), std::string());
        const std::string total_to_pay = w->model().panel.total_caption;
        save(w, "vuota");
        close_all();

        QVERIFY(reopen("vuota#") == nullptr);
        form_scomp* r = open_decomposition();
        QVERIFY(r);
        QCOMPARE(text(r->lblint[12]), std::string());
        // C(5, 2) = 10: the count of a group appears after reopening even though its box is not
        // ticked.
        QCOMPARE(text(r->lblint[0]), std::string("10"));
        // Index 4 means groups of six events, impossible with five rows, so the caption is dots
        // and the box is disabled.
        QCOMPARE(text(r->lblint[4]), std::string(". . . . . ."));
        QVERIFY(!r->Check1[4]->isEnabled());
        for (QCheckBox* b : r->Check1) QVERIFY(!b->isChecked());
        QCOMPARE(r->odds_reduction().Command5->text(), QString("SVE"));
        QCOMPARE(r->model().panel.total_caption, total_to_pay);
        QVERIFY(services_->calls_of("message_box").empty());
    }

    // The reopening keeps the main menus off while the decomposition is open
    // and gives them back with its "Esci".
    void a_reopened_decomposition_gives_the_main_menus_back_when_it_closes() {
        // The main window must exist before the decomposition is opened, since its menus are what
        // the opening turns off.
        std::unique_ptr<MDIForm1> main(new MDIForm1());
        main->show();
        write_bookmaker_files("Snai");
        form_scomp* w = decomposition(5, 250, 15);
        QVERIFY(w);
        QVERIFY(!main->main_menus_enabled());
        QTest::mouseClick(w->Check1[0], Qt::LeftButton);
        save(w, "menu");
        // Closing everything leaves the main window alive, so its menus can be checked between the
        // saving and the reopening.
        close_all();
        QVERIFY(main->main_menus_enabled());

        reopen("menu#");
        form_scomp* r = open_decomposition();
        QVERIFY(r);
        // The manager has to be gone as well: the menus must stay off because of the decomposition
        // alone.
        QVERIFY(!qd::ui::find_form("frmapri"));
        QVERIFY(!main->main_menus_enabled());
        r->cmdesci_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(qd::ui::Forms().empty());
        QVERIFY(main->main_menus_enabled());
    }

    void a_damaged_file_is_refused_and_nothing_changes() {
        write_bookmaker_files("Snai");
        form_scomp* w = decomposition(5, 250, 15);
        QVERIFY(w);
        save(w, "intera");
        close_all();
        const std::string whole = qd::rt::read_file_bytes(system_file("intera").string());
        const std::string bkm3 = qd::rt::read_file_bytes(program("bkm3.dat").string());
        const std::string bkm = qd::rt::read_file_bytes(program("bkm.dat").string());
        // Cut in the row lines; and a count beyond its bound.
        std::string beyond = whole;
        // Replaces just the first line, up to its line end, with a quoted 99; the rest of the file
        // stays intact, so the bad count is the only thing to refuse.
        beyond.replace(0, beyond.find("\r\n"), "\"99\"");
        const struct {
            const char* name;
            std::string bytes;
        } cases[] = {{"corta", whole.substr(0, whole.size() / 3)}, {"oltre", beyond}};
        for (const auto& c : cases) {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // on disk before the manager reads it.
            std::ofstream(system_file(c.name), std::ios::binary) << c.bytes;
            // Puts recognisable values in the tables, so that a reader which cleared or overwrote
            // them before refusing the file would be noticed.
            triples_kept(2, 3);  // conditions in force before the reopening
            const auto before = qd::betting::link_condition_tables();
            // Forgets earlier calls, so the count of one message box belongs to this case alone.
            services_->calls.clear();
            frmapri* manager = reopen(QString(c.name) + "#");
            QVERIFY2(manager != nullptr, c.name);
            QVERIFY(manager->isVisible());
            const auto boxes = services_->calls_of("message_box");
            QCOMPARE(int(boxes.size()), 1);
            // The message must name the system as the user typed it and go on to a line of the
            // file; the check after it makes sure that the file name on disk isn't shown.
            QVERIFY2(boxes[0].text.startsWith("Il file della scommessa \"" + QString(c.name) + "\" è danneggiato.\nRiga "),
                     qPrintable(boxes[0].text));
            QVERIFY(!boxes[0].text.contains(QString(c.name) + "scp.dat"));
            QVERIFY(open_decomposition() == nullptr);
            QVERIFY(qd::betting::link_condition_tables() == before);
            QCOMPARE(qd::rt::read_file_bytes(program("bkm3.dat").string()), bkm3);
            QCOMPARE(qd::rt::read_file_bytes(program("bkm.dat").string()), bkm);
            // Unlike after a success, the manager is still open here and must be closed before the
            // next case creates another.
            manager->Unload();
        }
    }

    void a_reopening_stopped_midway_leaves_no_half_restored_window() {
        write_bookmaker_files("Snai");
        form_scomp* w = decomposition(5, 250, 15);
        QVERIFY(w);
        save(w, "meta");
        close_all();
        // The window fails right after it has been loaded.
        qd::systems::ui::register_reopen_steps(std::function<std::unique_ptr<FootballDecompositionReopenSteps>()>([] {
            // The callback runs on the window once it has been loaded, so the exception falls
            // between loading and the rest of the reopening, when a half-filled window exists.
            return qd::decomposition::ui::make_form_scomp_reopen_steps([](form_scomp&) { throw qd::Error("guasto simulato"); });
        }));
        auto* manager = qobject_cast<frmapri*>(qd::shell::ui::create_window("frmapri"));
        QVERIFY(manager);
        manager->setTag("apri");
        manager->iniz_frmapri();
        manager->show();
        // One system was saved in this fresh folder, so it is the first item; the next check
        // confirms it.
        manager->ListView1->select_item(1);
        QCOMPARE(manager->ListView1->SelectedItem()->Tag(), QString("meta#"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);  // the button's handler reports the failure
        // Lets a window discarded by the failure actually be deleted before the test looks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(int(services_->calls_of("message_box").size()), 1);
        QVERIFY(services_->calls_of("message_box")[0].text.contains("guasto simulato"));
        QVERIFY(open_decomposition() == nullptr);
    }

    void every_group_is_developed_once() {
        // N = 20, all twelve groups ticked (988,095 bets), five links of ten panels, stabilised
        // stakes and the best-bookmaker development, saved from a window.
        write_bookmaker_files("Snai");
        form_scomp* w = decomposition(20, 800, 5);
        QVERIFY(w);
        auto& m = w->model();
        for (QCheckBox* b : w->Check1) QTest::mouseClick(b, Qt::LeftButton);
        // The sum of C(20, k) for k from 2 to 13: the 1,048,576 subsets of twenty rows, less 21
        // with fewer than two events and 60,460 with more than thirteen.
        QCOMPARE(text(w->lblint[12]), std::string("988095"));
        triples_kept(5, 10);
        w->controllo_filtro();
        // The total over all twelve groups equals the 450 bets of three events, so the other
        // eleven groups keep none.
        QCOMPARE(text(w->lblfiltrate[12]), std::string("450"));
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        QVERIFY(m.stabilised());
        QTest::mouseClick(w->odds_reduction().Command5, Qt::LeftButton);
        QCOMPARE(w->odds_reduction().Command5->text(), QString("Annulla SVE"));
        save(w, "venti");
        const FootballDecompositionFile saved = parse_football_decomposition(qd::rt::read_file_bytes(system_file("venti").string()));
        close_all();

        counter_ = std::make_unique<DevelopmentCounter>();
        DevelopmentCounter& counter = *counter_;
        qd::systems::ui::register_reopen_steps(std::function<std::unique_ptr<FootballDecompositionReopenSteps>()>([&] {
            // The counter is attached as soon as the window is loaded, ahead of the developments
            // it has to count.
            return qd::decomposition::ui::make_form_scomp_reopen_steps([&](form_scomp& loaded) { loaded.add_hooks(&counter); });
        }));
        QVERIFY(reopen("venti#") == nullptr);
        form_scomp* r = open_decomposition();
        QVERIFY(r);
        // Groups of 3 to 13 events (C(20, k) bets; C(20, 8) = C(20, 12) ...).
        std::map<std::int64_t, int> groups;
        // Groups of 2 are left out because their 190 bets never reach the 1,000th; groups of 3,
        // with 1,140, do. Equal sizes add up: 7 and 13 events both have 77,520 bets, so 2 is
        // expected there, while 10 events stand alone with 184,756 and expect 1.
        for (int k = 3; k <= 13; ++k) ++groups[qd::decomposition::group_count(20, k)];
        // An exact comparison, so a group developed a second time fails just as one never
        // developed does.
        for (const auto& [bets, count] : groups) QCOMPARE(counter.developments(bets), count);
        QCOMPARE(text(r->lblfiltrate[12]), std::string("450"));
        QCOMPARE(r->odds_reduction().Command5->text(), QString("Annulla SVE"));
        const FootballDecompositionFile again = written(*r, saved);
        QCOMPARE(again.groups, saved.groups);
        QCOMPARE(again.totals, saved.totals);
        QCOMPARE(again.links, saved.links);
        QCOMPARE(again.stabilisation, saved.stabilisation);
        QVERIFY(again == saved);
        QVERIFY(services_->calls_of("message_box").empty());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file rather than in a header.
QTEST_MAIN(FormScompReopenTest)
#include "form_scomp_reopen_test.moc"
