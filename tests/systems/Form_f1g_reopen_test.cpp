// A Formula 1 system saved from the betting window and reopened through the
// systems manager's "&Apri": the grands prix are analysed again and the
// window comes back as it was saved (writing it again gives the same file);
// a damaged file or an archive that no longer holds the saved drivers opens
// nothing.
#include <QtTest>

#include "tests/betting/f1_betting_window_fixture.h"

#include <filesystem>
#include <memory>

#include "betting/link_conditions.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/Form_f1g_systems.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/window_parts.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "systems/system_files.h"
#include "systems/ui/frmapri.h"
#include "systems/ui/system_windows.h"

using namespace qd::archives;
using qd::betting::ui::Form_f1g;
using qd::f1analysis::ui::Form_f1e;
using qd::systems::F1SystemFile;
using qd::systems::ui::frmapri;

namespace {

// What the window holds when it is saved. OddsOnly makes no bets, so the file has neither a win
// part nor a links part. The other two make the bets and set the same link, then differ in whether
// the stakes are stabilised or the bets are filtered.
enum class Saved { OddsOnly, Stabilised, Filtered };

// One link of one panel: two of the drivers in play on "Classificato".
void two_classified(qd::betting::LinkConditionTables& t, int drivers) {
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 1;
    t.link_hold_range[1] = {1, 1};
    // Drivers count from 1 and slot 0 is left alone: with 3 drivers, slots 1, 2 and 3 all get
    // event 4.
    for (int r = 1; r <= drivers; ++r) t.and_panel_events[1][1][static_cast<std::size_t>(r)] = 4;
    t.and_panel_event_counts[1][1] = static_cast<std::int16_t>(drivers);
    // Two hits are admitted, written in the slot of the same number. The flag below has to be set
    // along with it.
    t.admitted_hit_counts[1][1][2] = 2;
    t.has_admitted_hit_counts[1][1] = -1;
    t.admitted_link_totals(1) = 1;
}

}  // namespace

// Each test builds a system in a live betting window, saves it through the systems manager, and
// opens it again from the main window's menu. What it expects is read from three places: the
// window's own widgets, the parsed file, and the messages recorded by the fixture. The link
// conditions sit in tables outside the window, so they outlive it and have to be reset between a
// save and a reopening.
class Form_f1gReopenTest : public QObject, public qd::test::F1BettingWindowFixture {
    Q_OBJECT

    std::string systems_;

    // `systems_` already ends with a slash, so "monza" gives ".../sistemi/monzanuf.dat". The
    // manager's list knows the same system by the tag "monza##".
    std::string file_of(const std::string& name) const { return systems_ + name + "nuf.dat"; }

    // "Salva Scommessa", the name typed, "Salva".
    bool save(Form_f1g* w, const QString& name) {
        // The manager opened here is looked up by its form name, and null means it did not open.
        // Success is judged by the file being there, so a name must not have been saved earlier in
        // the same folder.
        w->Command9_Click();
        auto* manager = form<frmapri>("frmapri");
        if (!manager) return false;
        manager->txtsistema->setText(name);
        manager->Command4_Click();
        return std::filesystem::exists(file_of(name.toStdString()));
    }

    // "&Apri Scommessa" of the main window, the item chosen, "&Apri".
    frmapri* reopen(const QString& tag) {
        // Nothing of the saved window is left behind: links at their defaults.
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());
        main_->mnuapri_Click();
        auto* manager = form<frmapri>("frmapri");
        if (!manager) return nullptr;
        // Without a match "&Apri" is not clicked at all, so an item that happened to be selected
        // is never opened in place of the one asked for.
        bool found = false;
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == tag) {
                manager->ListView1->select_item(i);
                found = true;
            }
        if (!found) return nullptr;
        // The pointer returned after this click only tells that the item was found and opening was
        // tried. A successful opening closes the manager, so callers must look the form up again
        // instead of using the pointer.
        manager->cmdapri_Click();
        QCoreApplication::processEvents();
        return manager;
    }

    // True as soon as one of the three menus is enabled. Its negation is therefore the strong
    // statement: all three are disabled.
    bool menus_enabled() const {
        return main_->mnufile->menuAction()->isEnabled() || main_->mnuarchivi->menuAction()->isEnabled() ||
               main_->mnu_quadrivo->menuAction()->isEnabled();
    }

    // What the user reads on the window.
    struct Shown {
        QString bets, total, min_win, max_win, max_yield, min_yield, heading, stake_caption, in_play, events;
        int red = 0;
        bool stake_list = false, undo_stabilisation = false, decomposition = false;
        int stake = 0, bonus = 0, tax = 0, mode = 0;
        QString enabled;  // the thirteen remembered buttons, "1" enabled
        bool operator==(const Shown&) const = default;
    };
    // Each position stands for one button in this fixed order, so a differing digit in a failed
    // comparison points to its button: the seventh is Command9, which starts saving.
    static QString enabled_buttons(Form_f1g* w) {
        QString out;
        for (const QPushButton* b : {w->Command10, w->Command11, w->Command12, w->Command8, w->Command13, w->Command14,
                                     w->Command9, w->Command3, w->cmdvideo, w->cmdtabulato, w->cmdannullastampa,
                                     w->cmdstampa, w->cmdesci})
            out += b->isEnabled() ? '1' : '0';
        return out;
    }
    Shown shown(Form_f1g* w) {
        // The values must follow the order of Shown's fields. Neighbours share a type, so two
        // swapped entries would still compile. isHidden() reads the widget's own state, where
        // isVisible() would also depend on its parents being on screen.
        return {w->lblscomgen->text(),     w->lbltotoalescomm_0->text(), w->lblvinmin->text(),
                w->lblvinmax->text(),      w->lblresamax->text(),        w->lblresamin->text(),
                w->Label8_0->text(),       w->Label7->text(),            w->lblpartsel->text(),
                w->lbleventisel->text(),   red_cells(w),                 !w->cmbScomm->isHidden(),
                !w->Command18->isHidden(), w->Cmdscomposizione->isEnabled(), w->cmbScomm->ListIndex(),
                w->cmbbonus->ListIndex(),  w->cmbtassap->ListIndex(),    w->cmbstabilizza->ListIndex(),
                enabled_buttons(w)};
    }

private slots:
    // QTest runs this before each data row, not once per test function. The function given to
    // start() registers the manager and the betting window's system writer and reader, which
    // save() and reopen() need, and points the global systems folder at one under this test's
    // `dir_`.
    void init() {
        start([this] {
            qd::systems::ui::register_frmapri();
            qd::betting::ui::register_Form_f1g_system_writer();
            qd::betting::ui::register_Form_f1g_system_reader();
            systems_ = dir_->path().toStdString() + "/sistemi/";
            std::filesystem::create_directories(systems_);
            mod_var::systems_folder = systems_;
        });
    }
    void cleanup() { stop(); }

    void reopened_system_is_the_saved_one_data() {
        // The kind travels as an int, which a QTest column takes without a metatype being
        // declared.
        QTest::addColumn<int>("kind");
        QTest::newRow("odds typed, no bets, no links") << int(Saved::OddsOnly);
        QTest::newRow("bets stabilised in multiples of 3, links") << int(Saved::Stabilised);
        QTest::newRow("bets filtered by a link") << int(Saved::Filtered);
    }
    void reopened_system_is_the_saved_one() {
        QFETCH(int, kind);
        const Saved saved = static_cast<Saved>(kind);
        Form_f1g* w = open_window();
        QVERIFY(w);
        // The same five choices in all three runs: two events for Vettel, two for Webber and one
        // for Alonso. They give the 5 red cells checked before saving, and 2 x 2 x 1 = 4 bets.
        choose(w, "Vettel", 4, "1,85", "12");
        choose(w, "Vettel", 6, "3,00", "13");
        choose(w, "Webber", 5, "2,00");
        choose(w, "Webber", 7, "4,50", "7");
        choose(w, "Alonso", 4, "1,20");
        w->cmbbonus->setListIndex(5);
        w->cmbtassap->setListIndex(2);
        w->cmbScomm->setListIndex(1);
        if (saved != Saved::OddsOnly) {
            w->Command12_Click();  // "Integrali"
            QCOMPARE(w->lblscomgen->text(), QString("4"));
        }
        if (saved == Saved::Stabilised) {
            two_classified(qd::betting::link_condition_tables(), 3);
            w->cmbstabilizza->setListIndex(1);
            w->Command13_Click();  // "Stabilizza Resa"
            // The button that undoes the stabilisation appears only if it succeeded; otherwise the
            // recorded messages say why.
            QVERIFY2(!w->Command18->isHidden(), qPrintable(messages().join("|")));
        }
        if (saved == Saved::Filtered) {
            two_classified(qd::betting::link_condition_tables(), 3);
            // The link was written straight into the tables, so the filter has to be run by hand.
            // Alonso is on event 4 and Webber is on 5 or 7, so two hits on event 4 need Vettel
            // there as well: 1 x 2 x 1 = 2 of the 4 bets remain.
            w->controllo_filtro();
            QCOMPARE(w->lblscomgen->text(), QString("2"));
        }
        // The grid sorted by an event when saving: the file keeps its own order.
        w->cmdprob2_Click(6);
        // Taken after the sort and before the manager opens, so it is the very state that gets
        // saved.
        const Shown before = shown(w);
        QVERIFY(before.red == 5);
        QVERIFY(save(w, "monza"));
        const std::string bytes = qd::rt::read_file_bytes(file_of("monza"));
        const F1SystemFile file = qd::systems::parse_f1_system(bytes);
        // Both parts come with the bets: absent when only odds were typed, present in the other
        // two runs, which also set a link.
        QCOMPARE(file.win.has_value(), saved != Saved::OddsOnly);
        QCOMPARE(file.links.has_value(), saved != Saved::OddsOnly);

        frmapri* manager = reopen("monza##");
        QVERIFY(manager);
        QVERIFY2(!form<frmapri>("frmapri"), "the manager closes");
        auto* again = form<Form_f1g>("Form_f1g");
        QVERIFY2(again, qPrintable(messages().join("|")));
        QVERIFY(qd::f1analysis::ui::window_visible(again));
        auto* picker = form<Form_f1e>("Form_f1e");
        QVERIFY(picker);
        // The picker is loaded again because the grands prix are analysed anew, but it must stay
        // out of sight behind the betting window.
        QVERIFY(!qd::f1analysis::ui::window_visible(picker));
        QCOMPARE(main_->windowTitle(), qd::systems::ui::system_caption("monza"));
        QCOMPARE(main_->Tag(), QString("monza"));
        QVERIFY(!menus_enabled());
        QVERIFY(!qd::ui::frozen_window());

        // Written again, the reopened window is the saved file.
        again->cmdprob2_Click(6);
        const F1SystemFile rewritten = qd::betting::ui::f1_system_file(*again);
        // The parts are compared one at a time before the whole, so that a failure names the part
        // that differs.
        QVERIFY(rewritten.rows == file.rows);
        QVERIFY(rewritten.buttons == file.buttons);
        QVERIFY(rewritten.amounts == file.amounts);
        QVERIFY(rewritten.win == file.win);
        QVERIFY(rewritten.links == file.links);
        // The bets' total odds are their odds' products again, which the
        // file writes to seven digits: the bets as the file holds them.
        const F1SystemFile as_written = qd::systems::parse_f1_system(qd::systems::write_f1_system(rewritten));
        QVERIFY(as_written.bet_block == file.bet_block);
        QVERIFY(as_written == file);
        // Stricter than comparing parsed files: a difference in layout or number format that
        // parses to the same values fails here.
        QCOMPARE(qd::systems::write_f1_system(rewritten), bytes);
        // And it shows what was shown.
        const Shown after = shown(again);
        QCOMPARE(after.bets, before.bets);
        QCOMPARE(after.total, before.total);
        QCOMPARE(after.min_win, before.min_win);
        QCOMPARE(after.max_yield, before.max_yield);
        QCOMPARE(after.heading, before.heading);
        QCOMPARE(after.stake_caption, before.stake_caption);
        QCOMPARE(after.red, before.red);
        QCOMPARE(after.in_play, before.in_play);
        QCOMPARE(after.events, before.events);
        QCOMPARE(after.stake_list, before.stake_list);
        QCOMPARE(after.undo_stabilisation, before.undo_stabilisation);
        QCOMPARE(after.decomposition, before.decomposition);
        QCOMPARE(after.stake, before.stake);
        QCOMPARE(after.bonus, before.bonus);
        QCOMPARE(after.tax, before.tax);
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.enabled, before.enabled);
        QVERIFY(again->model().saved_button_states.empty());
        // The comparisons above name the value that differs. This one also covers max_win and
        // min_yield, which have no comparison of their own.
        QVERIFY(after == before);
        // Odds of 1,85 come back as 1,85; an event without odds stays without.
        QCOMPARE(static_cast<float>(field(again, "Vettel", "12").to_double()), 1.85f);
        QVERIFY(field(again, "Hamilton", "12").is_null());
        if (saved == Saved::Stabilised) {
            // The reopened stakes can be given up: the unit stake comes back.
            QCOMPARE(again->model().bets.bet_stakes.size(), std::size_t{4 + 1});  // counted from 1
            // Undoing must put back all that stabilising replaced: the stake list shows again with
            // its saved choice, and the stakes of the single bets are dropped.
            again->Command18_Click();  // "Annulla Stabilizzazione"
            QVERIFY(again->Command18->isHidden());
            QVERIFY(!again->cmbScomm->isHidden());
            QVERIFY(again->model().bets.bet_stakes.empty());
            QVERIFY(again->model().Command13_tag.empty());
            QCOMPARE(again->cmbScomm->ListIndex(), 1);
            QVERIFY(!again->lbltotoalescomm_0->text().isEmpty());
            // 4 x 2,00 = 8,00, and 2 % of that is 0,16.
            QCOMPARE(again->lbltotoalescomm_0->text(), QString("8,16"));  // 4 bets of 2,00 and a tax of 2 %
        }
        // Leaving the reopened window gives the main menus back.
        again->cmdesci_Click();
        // Deferred deletions wait for an event loop that the test does not run, so they are
        // delivered by hand before checking that both forms are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form<Form_f1g>("Form_f1g") && !form<Form_f1e>("Form_f1e"));
        QVERIFY(menus_enabled());
    }

    // The same driver in two grands prix of one championship: his two rows
    // tie in championship and driver, and each gets back its own odds.
    void rows_tied_in_championship_and_driver_keep_their_odds() {
        season();
        const std::string second = create_f1_archive(folder_, {"Formula 1", std::nullopt, "2010"});
        {
            // The braces end the life of the archive's handle before the list is refreshed and the
            // picker reads the archive.
            auto d = open_f1_archive(folder_, second, false);
            std::vector<TypedEntry> typed{{"Vettel", "Red Bull"}, {"Alonso", "Ferrari"}};
            QCOMPARE(write_typed_grand_prix(d, {"1", "14/03/2010", "Bahrain"}, typed).outcome,
                     GrandPrixResult::Outcome::Written);
        }
        refresh_archive_list(folder_, ArchiveKind::Formula1);
        main_->mnuscformula1_Click();
        auto* picker = form<Form_f1e>("Form_f1e");
        QVERIFY(picker);
        QCOMPARE(picker->ListView1->count(), 2);
        // Both archives are picked before confirming, so their grands prix land in one analysis
        // and Vettel gets two rows in the same grid.
        for (int i = 1; i <= 2; ++i) {
            picker->ListView1->select_item(i);
            picker->ListView1_Click();
        }
        picker->cmdconferma_Click();
        auto* w = form<Form_f1g>("Form_f1g");
        QVERIFY(w);
        w->show();
        std::vector<int> vettel;
        // Row 0 is skipped as the heading, and column 3 holds the driver's name.
        for (int r = 1; r < w->MSFlexGridF1->Rows(); ++r)
            if (w->MSFlexGridF1->TextMatrix(r, 3) == "Vettel") vettel.push_back(r);
        QCOMPARE(vettel.size(), std::size_t{2});
        // The second row: "Classificato"; the first: "Vincente GP".
        const auto entry_of = [&](int row) { return w->model().grid_rows[static_cast<std::size_t>(row) - 1].entry; };
        // Each row by its grand prix, which the file does not hold.
        const auto circuit_of = [&](int row) {
            // Grid rows count from 1 and grid_rows from 0, hence the row less one. The entry found
            // there is matched with field "16", and field "1" gives the circuit.
            return w->model()
                .database.scalar("SELECT \"1\" FROM TMP WHERE \"16\" = ?",
                                 {qd::db::Value(static_cast<long long>(entry_of(row)))})
                .to_text();
        };
        // Read before saving, because the circuit is what identifies each row after reopening. If
        // the two were equal, the lookups below could not tell the rows apart.
        const std::string second_gp = circuit_of(vettel[1]), first_gp = circuit_of(vettel[0]);
        QVERIFY(second_gp != first_gp);
        // The two rows get different columns and different odds, so that a swap would show: column
        // 5 ends up in field "12" and column 7 in field "14". After reopening, each row must have
        // its own field filled and the other one null.
        click(w, vettel[1], 5);
        w->cmbquota2->setEditText("1,50");
        w->Command1_Click();
        click(w, vettel[0], 7);
        w->cmbquota2->setEditText("3,00");
        w->Command1_Click();
        QVERIFY(save(w, "doppio"));

        QVERIFY(reopen("doppio##"));
        auto* again = form<Form_f1g>("Form_f1g");
        QVERIFY2(again, qPrintable(messages().join("|")));
        auto odds = [&](const std::string& gp, const char* f) {
            return again->model().database.scalar(
                std::string("SELECT \"") + f + "\" FROM TMP WHERE \"2\" = 'Vettel' AND \"1\" = ?", {gp});
        };
        // Compared as float, since the value read back as a double need not equal a decimal
        // fraction to its last digit.
        QCOMPARE(static_cast<float>(odds(second_gp, "12").to_double()), 1.5f);
        QVERIFY(odds(second_gp, "14").is_null());
        QCOMPARE(static_cast<float>(odds(first_gp, "14").to_double()), 3.0f);
        QVERIFY(odds(first_gp, "12").is_null());
        QCOMPARE(red_cells(again), 2);
    }

    // A file cut short anywhere is refused before anything changes: the
    // message names it, no window is loaded, the manager stays open.
    void damaged_file_opens_nothing_data() {
        QTest::addColumn<int>("cut");
        QTest::newRow("empty") << 0;
        QTest::newRow("inside the grands prix") << 20;
        QTest::newRow("before the bets") << -200;
        QTest::newRow("last item missing") << -4;
    }
    void damaged_file_opens_nothing() {
        QFETCH(int, cut);
        Form_f1g* w = open_window();
        QVERIFY(w);
        choose(w, "Vettel", 4, "1,85");
        choose(w, "Webber", 5, "2,00");
        // The bets are made so that the file has a bet part for the later cuts to fall before or
        // into.
        w->Command12_Click();
        QVERIFY(save(w, "rotto"));
        std::string bytes = qd::rt::read_file_bytes(file_of("rotto"));
        // Zero or more is the number of bytes kept, a negative cut the number dropped from the
        // end: 20 keeps the first 20 bytes, -4 drops the last 4. The file must be longer than 200
        // bytes for the largest cut, or the unsigned subtraction would wrap.
        bytes.resize(cut >= 0 ? static_cast<std::size_t>(cut) : bytes.size() - static_cast<std::size_t>(-cut));
        qd::rt::write_file_atomic(file_of("rotto"), bytes);

        qd::betting::link_condition_tables().link_panel_counts[0] = 3;  // must stay as it is
        // The steps of reopen() are done here by hand, because reopen() resets the link tables and
        // would wipe the 3 just written as a marker.
        main_->mnuapri_Click();
        auto* manager = form<frmapri>("frmapri");
        QVERIFY(manager);
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == "rotto##") manager->ListView1->select_item(i);
        // messages() also holds what was said earlier in the test. This count lets mid() keep only
        // what this opening says.
        const int before = static_cast<int>(services_->calls_of("message_box").size());
        manager->cmdapri_Click();
        const QStringList said = messages().mid(before);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith("Il file della scommessa \"rotto\" è danneggiato.\nRiga "), qPrintable(said[0]));
        // The user is told the name given to the system, not the file's name on disk.
        QVERIFY(!said[0].contains("rottonuf.dat"));
        QVERIFY(!form<Form_f1g>("Form_f1g"));
        QVERIFY(!form<Form_f1e>("Form_f1e"));
        QVERIFY(form<frmapri>("frmapri"));
        QVERIFY(manager->isVisible());
        QCOMPARE(qd::betting::link_condition_tables().link_panel_counts[0], std::int16_t{3});
        // The tables outlive the window, so the marker would otherwise reach the next test.
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());
    }

    // A list choice the window's lists cannot show (a file edited by hand):
    // the file is refused with its line before anything loads.
    void list_choice_out_of_range_opens_nothing() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        choose(w, "Vettel", 4, "1,85");
        QVERIFY(save(w, "fuori"));
        F1SystemFile f = qd::systems::parse_f1_system(qd::rt::read_file_bytes(file_of("fuori")));
        // Changed through the parser and the writer, so the file stays well formed and only the
        // choice itself is out of range.
        f.amounts.bonus_index = 101;
        qd::rt::write_file_atomic(file_of("fuori"), qd::systems::write_f1_system(f));
        const int before = static_cast<int>(services_->calls_of("message_box").size());
        // This holds although the opening is refused, as it only shows that the system was listed
        // and "&Apri" clicked.
        QVERIFY(reopen("fuori##"));
        const QStringList said = messages().mid(before);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith("Il file della scommessa \"fuori\" è danneggiato.\nRiga "), qPrintable(said[0]));
        QVERIFY(!form<Form_f1g>("Form_f1g"));
        QVERIFY(!form<Form_f1e>("Form_f1e"));
        // A successful opening would have put the system's caption here.
        QCOMPARE(main_->windowTitle(), QString("Quadrivo Orbis 2012"));
    }

    // The archive changed after saving (a driver added to the grand prix,
    // or the archive gone): the saved rows no longer fit the analysis, the
    // user is told once, naming the line of the file and the archive, and
    // no betting window stays open with odds on other drivers.
    void archive_changed_since_saving_opens_nothing_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("a driver added to the grand prix") << false;
        QTest::newRow("the archive deleted") << true;
    }
    void archive_changed_since_saving_opens_nothing() {
        QFETCH(bool, deleted);
        Form_f1g* w = open_window();
        QVERIFY(w);
        choose(w, "Vettel", 4, "1,85");
        choose(w, "Webber", 5, "2,00");
        QVERIFY(save(w, "cambiato"));
        // Closed before the archive changes, so that a betting window found later can only come
        // from the reopening.
        w->Unload();
        const QString archive = QString::fromStdString(list_file_of_first_archive());
        if (deleted) {
            QVERIFY(std::filesystem::remove(folder_ + list_file_of_first_archive()));
        } else {
            auto d = open_f1_archive(folder_, list_file_of_first_archive(), false);
            // Copies the row of one driver at "Malesia" under a new name. The count of 1 proves
            // that a row was there to copy; with 0 the archive would be unchanged and the test
            // would show nothing.
            QCOMPARE(d.execute("INSERT INTO archivio (gpn, data, circuito, pilota, team, analizzare) SELECT gpn, "
                               "data, circuito, 'Button', 'McLaren', analizzare FROM archivio WHERE pilota = 'Trulli' "
                               "AND circuito = 'Malesia'"),
                     std::int64_t{1});
        }
        const int before = static_cast<int>(services_->calls_of("message_box").size());
        QVERIFY(reopen("cambiato##"));
        QVERIFY(!form<Form_f1g>("Form_f1g"));
        QVERIFY(!form<Form_f1e>("Form_f1e"));
        // Unlike with a damaged file, the manager is closed here: the file itself can be read, and
        // the mismatch shows only when the archive is consulted.
        QVERIFY(!form<frmapri>("frmapri"));
        const QStringList said = messages().mid(before);
        QCOMPARE(said.size(), 1);
        const QString told = deleted ? "Impossibile aprire la scommessa \"cambiato\".\nRiga 2: l'archivio " + archive +
                                           " del Gran Premio «Malesia» non si può leggere."
                                     : "Impossibile aprire la scommessa \"cambiato\": l'archivio " + archive +
                                           " è stato modificato dopo il salvataggio.\nRiga 4: la scommessa ha";
        QVERIFY2(said[0].startsWith(told), qPrintable(said[0]));
        // The menus must come back even though the opening failed after it had begun.
        QVERIFY(menus_enabled());
    }

private:
    // Gives the file name without its folder, or an empty string when none matches. Directory
    // order is unspecified, so the answer is definite only while the folder holds a single Formula
    // 1 archive. The size test keeps the subtraction in substr from wrapping on short names.
    std::string list_file_of_first_archive() {
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string n = entry.path().filename().string();
            if (n.rfind("f1", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".mdb") return n;
        }
        return {};
    }
};

QTEST_MAIN(Form_f1gReopenTest)
#include "Form_f1g_reopen_test.moc"
