// Reopening a saved Formula 1 decomposition through the systems manager's
// "&Apri", offscreen with scripted answers: the window saved with and without
// links and stabilisation comes back with the same rows, ticks, counts,
// kept bets, stakes and win figures (writing it again gives the same file);
// a missing or damaged file is refused with its message and nothing changes.
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "betting/event_catalogue.h"
#include "betting/link_conditions.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/window_registry.h"
#include "systems/system_files.h"
#include "systems/ui/frmapri.h"
#include "systems/ui/system_windows.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/support/test_support.h"

using qd::decomposition::ui::form_f1L;
using qd::systems::ui::frmapri;
using namespace qd::systems;
namespace fs = std::filesystem;

namespace {

// Five drivers of distinct odds, so that every bet has its own stake once
// stabilised, in the betting grid's order (by name), coded 300 onwards; the
// last on the podium, the others on the win.
std::vector<qd::test::F1Pick> five_drivers() {
    auto picks = qd::test::f1_win_picks({"Alonso", "Bottas", "Hamilton", "Leclerc", "Sainz"},
                                        {"2,00", "3,00", "5,00", "9,00", "13,00"}, 300);
    picks[4].column = 6;
    return picks;
}

// One link: a bet holds exactly one of the drivers on rows `a` and `b`.
void link_exactly_one_of(int a, int b) {
    auto& t = qd::betting::link_condition_tables();
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 1;
    t.link_hold_range[1] = {1, 1};
    for (int r = 1; r <= 20; ++r)
        t.and_panel_events[1][1][static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r == a ? 4 : r == b ? 5 : 0);
    t.and_panel_event_counts[1][1] = 2;
    t.has_admitted_hit_counts[1][1] = -1;
    t.admitted_hit_counts[1][1][1] = 1;
    t.admitted_link_totals(1) = 1;
}

std::string text(const QLabel* l) { return l->text().toStdString(); }

// What a user reads on the window besides the file: the kept bets and the
// stakes of every developed bet.
struct Shown {
    std::array<std::vector<std::uint32_t>, 12> kept;
    std::array<std::vector<qd::betting::BetStake>, 12> stakes;
    std::array<std::int64_t, 12> bets{};
    std::string possible_win, heading;
    bool operator==(const Shown&) const = default;
};

Shown shown(const form_f1L& w) {
    Shown s;
    const auto& m = w.model();
    for (std::size_t g = 0; g < 12; ++g) {
        s.kept[g] = m.filtered_bet_lists[g];
        for (const auto& b : m.f1_tables[g].totals) s.stakes[g].push_back(b.stake);
        s.bets[g] = m.f1_tables[g].bets();
    }
    s.possible_win = text(w.panel.lblvinmaxott);
    s.heading = m.label8_0;
    return s;
}

// A saved decomposition of three drivers made by hand: doubles ticked, the
// triple not, one link keeping doubles 2 and 3, stakes stabilised.
F1DecompositionFile three_drivers_file() {
    F1DecompositionFile f;
    f.rows_tag = "3";
    const char* drivers[3] = {"Verstappen", "Hamilton", "Leclerc"};
    for (int r = 0; r < 13; ++r) {
        auto& row = f.rows[static_cast<std::size_t>(r)];
        if (r < 3)
            row = {"030" + std::to_string(r), "f12023.mdb", "Monza", "Monza", drivers[r], "",
                   std::string(qd::betting::EventCatalogue::f1_value_text(r == 2 ? 7 : 4)), "  " + std::to_string(r + 2) + ",00"};
        else
            row = {". . . . .", "", ". . . . .", "", ". . . . .", "", ". . . . .", ". . . . ."};
    }
    for (std::size_t g = 0; g < 12; ++g) f.groups[g] = {". . . . . .", "", "", "", 1, "", "...", ""};
    f.groups[0] = {"3", "", "2", "", 1, "22,5", "Si", "36"};
    f.groups[1] = {"1", "", "0", "", 0, "120", "No", "120"};
    auto& t = f.totals;
    t.count = "3";
    t.filtered = "2";
    t.heading = "Scommesse Filtrate N. ";
    t.min_win = "22,60";
    t.max_win = "23,10";
    t.min_yield = "12,50%";
    t.max_yield = "15,00%";
    t.stake_index = 4;
    t.bonus_index = 2;
    t.tax_index = 1;
    t.stabilisation_index = 1;
    t.stake_heading = "Scommesse ad Importo Variabile";
    t.bet_count = "2";
    t.total_to_pay = "20,20";
    t.total_to_pay_tag = "20,00";
    t.currency_visible = false;
    t.stake_list_visible = false;
    DecompositionLinks links;
    links.tables = default_link_tables();
    links.tables.link_panel_counts[0] = 1;
    links.tables.link_panel_counts[1] = 1;
    links.tables.link_hold_range[1] = {1, 1};
    links.tables.and_panel_event_counts[1][1] = 1;
    links.tables.and_panel_events[1][1][3] = 7;
    links.tables.has_admitted_hit_counts[1][1] = -1;
    links.tables.admitted_hit_counts[1][1][1] = 1;
    links.filtered[0] = {{2, 12.5f}, {3, 7.5f}};
    f.links = links;
    f.stabilisation = Stabilisation{"2", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}};
    return f;
}

}  // namespace

class FormF1LReopenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;

    fs::path file(const char* name) const { return dir_->path() / "sistemi" / (std::string(name) + "scf.dat"); }

    // "Salva Scommessa" of the window, the name typed in the manager.
    void save(form_f1L* w, const char* name) {
        QTest::mouseClick(w->cmdsalva, Qt::LeftButton);
        auto* manager = qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
        QVERIFY(manager);
        manager->txtsistema->setText(name);
        manager->Command4_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fs::exists(file(name)));
    }

    // The manager opened from the main menu, the item of `tag` selected, "&Apri".
    // `listed` runs once the manager lists the folder, before the click.
    frmapri* apri(const QString& tag, const std::function<void()>& listed = {}) {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_->mnuapri_Click();
        auto* manager = qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
        if (!manager) return nullptr;
        if (listed) listed();
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == tag) manager->ListView1->select_item(i);
        manager->cmdapri_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return manager;
    }

    int messages() const { return static_cast<int>(services_->calls_of("message_box").size()); }

    // The drivers priced in the Formula 1 betting window and decomposed by its "Scomposizione".
    form_f1L* decompose(const std::vector<qd::test::F1Pick>& picks) {
        form_f1L* w = qd::test::decompose_f1(*main_, mod_var::archive_folder, picks);
        services_->calls.clear();  // the betting window's own questions
        return w;
    }

private slots:
    void initTestCase() {
        qd::test::register_f1_road();
        qd::systems::ui::register_frmapri();
        qd::decomposition::ui::register_form_f1L_system_writer();
        qd::decomposition::ui::register_form_f1L_system_reader();
    }
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        fs::create_directories(dir_->path() / "sistemi");
        mod_var::program_folder = dir_->str();
        mod_var::systems_folder = dir_->str() + "/sistemi/";
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1400, 900);
        main_->show();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::systems_folder = dir_->str() + "/sistemi/";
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

    void a_saved_decomposition_reopens_as_it_was_saved_data() {
        QTest::addColumn<bool>("links");
        QTest::addColumn<bool>("stabilised");
        QTest::addColumn<QList<int>>("unticked");
        QTest::addColumn<int>("unit_stake");  // list index
        QTest::newRow("plain") << false << false << QList<int>{} << 2;
        QTest::newRow("triples unticked") << false << false << QList<int>{1} << 2;
        QTest::newRow("links") << true << false << QList<int>{} << 2;
        // All five groups of five drivers cannot be stabilised; the unit stake is raised from 3,00.
        QTest::newRow("stabilised") << false << true << QList<int>{2, 3} << 2;
        // Eight kept bets of the doubles and quadruples; at 4,00 the quadruple at odds 702 would take
        // less than 1, so the unit stake is raised to 5,00 with the kept bets filtered again.
        QTest::newRow("links and stabilised, groups unticked") << true << true << QList<int>{1, 3} << 3;
    }
    void a_saved_decomposition_reopens_as_it_was_saved() {
        QFETCH(bool, links);
        QFETCH(bool, stabilised);
        QFETCH(QList<int>, unticked);
        QFETCH(int, unit_stake);
        form_f1L* w = decompose(five_drivers());
        QVERIFY(w);
        w->cmbScomm->setListIndex(unit_stake);
        w->cmbbonus->setListIndex(5);
        w->cmbtassap->setListIndex(3);
        for (int g : unticked) QTest::mouseClick(w->Check1[static_cast<std::size_t>(g)], Qt::LeftButton);
        if (links) {
            link_exactly_one_of(3, 5);
            w->controllo_filtro();
            QVERIFY(w->model().lblfiltrate12 != "");
        }
        if (stabilised) {
            QTest::mouseClick(w->panel.Command13, Qt::LeftButton);  // "Stabilizza Resa"
            QVERIFY(w->model().stabilised());
            QVERIFY(w->cmbScomm->ListIndex() > unit_stake);  // raised
            // The count shown is that of the bets the stabilisation ran on.
            QCOMPARE(w->panel.lblscomgen->text(),
                     QString::fromStdString(links ? w->model().lblfiltrate12 : w->model().lblint12));
        }
        save(w, "monza");
        const std::string saved = qd::rt::read_file_bytes(file("monza").string());
        const F1DecompositionFile before = parse_f1_decomposition(saved);
        if (links) QCOMPARE(before.totals.bet_count, before.totals.filtered);
        const Shown shown_before = shown(*w);

        QVERIFY(apri("monza###"));
        auto* r = qobject_cast<form_f1L*>(qd::ui::find_form("form_f1L"));
        QVERIFY(r);
        QVERIFY(!qd::ui::find_form("frmapri"));
        QVERIFY(r->isVisible());
        // At least 7550 twips, and high enough for the group rows to be drawn apart.
        QVERIFY(qd::ui::height_twips(r) >= qd::ui::px_to_twips(qd::ui::twips_to_px(7550)));
        QCoreApplication::processEvents();
        for (std::size_t g = 0; g + 1 < 12; ++g)
            QVERIFY2(r->cmdtipovis[g]->geometry().bottom() < r->cmdtipovis[g + 1]->geometry().top(),
                     qPrintable(QString("group %1").arg(g)));
        QCOMPARE(main_->windowTitle(), qd::systems::ui::system_caption("monza"));
        QCOMPARE(main_->Tag(), QString("monza"));
        QCOMPARE(r->model().lblaprisistema, std::string());

        // Writing the reopened window again gives the file it was read from.
        const F1DecompositionFile after = qd::decomposition::ui::f1_decomposition_file(*r);
        QCOMPARE(after.rows, before.rows);
        QCOMPARE(after.groups, before.groups);
        QCOMPARE(after.totals, before.totals);
        QCOMPARE(after.links, before.links);
        QCOMPARE(after.stabilisation, before.stabilisation);
        QCOMPARE(write_f1_decomposition(after), saved);
        QCOMPARE(shown(*r), shown_before);
        for (std::size_t g = 0; g < 12; ++g) {
            // A group without bets shows its box unticked, whatever its kept tick.
            QCOMPARE(r->Check1[g]->isChecked(), before.groups[g].tick == 1 && r->model().groups[g].count > 0);
            QCOMPARE(r->model().groups[g].ticked, before.groups[g].tick == 1);
            QCOMPARE(text(r->lblint[g]), before.groups[g].count);
        }
        QCOMPARE(text(r->lblint[12]), before.totals.count);
        QCOMPARE(text(r->panel.lbltotoalescomm0), before.totals.total_to_pay);
        QCOMPARE(text(r->panel.lblvinmin), before.totals.min_win);
        QCOMPARE(text(r->panel.lblvinmax), before.totals.max_win);
        QCOMPARE(r->panel.Command18->isVisible(), stabilised);
        QCOMPARE(r->cmbScomm->isVisible(), !stabilised);
        if (stabilised) {
            // "Annulla Stabilizzazione" goes back to the unit stake of before the first stabilisation.
            QTest::mouseClick(r->panel.Command18, Qt::LeftButton);
            QCOMPARE(r->cmbScomm->ListIndex(), std::stoi(before.stabilisation->initial_stake_index));
            QVERIFY(r->cmbScomm->isVisible());
            QVERIFY(!r->panel.Command18->isVisible());
        }
        QCOMPARE(messages(), 0);
        // The reopened decomposition keeps the main menus off; its "Esci" gives them back.
        QVERIFY(!main_->main_menus_enabled());
        r->cmdesci_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qd::ui::find_form("form_f1L"));
        if (!qd::ui::find_form("Form_f1g")) QVERIFY(main_->main_menus_enabled());
    }

    void the_reader_lays_the_file_over_the_window_and_develops_nothing_data() {
        QTest::addColumn<int>("stake_index");
        QTest::addColumn<int>("bonus_index");
        QTest::addColumn<int>("shown_stake_index");
        QTest::addColumn<int>("shown_bonus_index");
        QTest::newRow("choices in their lists") << 4 << 2 << 4 << 2;
        // Refused with a message: those lists keep the choice they had.
        QTest::newRow("choices beyond their lists") << 2000 << -1 << 0 << 0;
    }
    void the_reader_lays_the_file_over_the_window_and_develops_nothing() {
        QFETCH(int, stake_index);
        QFETCH(int, bonus_index);
        QFETCH(int, shown_stake_index);
        QFETCH(int, shown_bonus_index);
        F1DecompositionFile f = three_drivers_file();
        f.totals.stake_index = stake_index;
        f.totals.bonus_index = bonus_index;
        auto* w = qobject_cast<form_f1L*>(qd::shell::ui::create_window("form_f1L"));
        QVERIFY(w);
        w->show();
        w->carica_quote();
        w->model().lblaprisistema = "si";
        const std::string total_before = text(w->panel.lbltotoalescomm0);
        w->carica_dati(f);
        const auto& m = w->model();

        // No list handler ran (the unit-stake one would have emptied the
        // flag and developed), nothing is developed.
        QCOMPARE(m.lblaprisistema, std::string("si"));
        for (std::size_t g = 0; g < 12; ++g) QCOMPARE(m.f1_tables[g].bets(), std::int64_t{0});
        QCOMPARE(w->cmbScomm->ListIndex(), shown_stake_index);
        QCOMPARE(w->cmbbonus->ListIndex(), shown_bonus_index);
        QCOMPARE(w->cmbtassap->ListIndex(), 1);
        QCOMPARE(w->cmbstabilizza->ListIndex(), 1);
        QCOMPARE(m.cmbScomm_tag, w->cmbScomm->Text().toStdString());
        QCOMPARE(w->cmbScomm->Tag(), w->cmbScomm->Text());
        QCOMPARE(m.cmbbonus_text, w->cmbbonus->Text().toStdString());
        QCOMPARE(m.cmbtassap_text, std::string("1"));
        const bool refused = shown_stake_index != stake_index;
        QCOMPARE(messages(), refused ? 1 : 0);
        if (refused) {
            const QString said = services_->calls_of("message_box").back().text;
            QVERIFY(said.startsWith("File della scommessa danneggiato:"));
            QVERIFY2(said.contains("Importo Unitario Scommessa: 2000") && said.contains("Bonus (%): -1"), qPrintable(said));
        }

        // Rows with their events, ticks, links with the kept bets, stabilisation.
        QCOMPARE(m.n(), 3);
        QCOMPARE(m.rows[2].event_code, 7);
        QCOMPARE(m.rows[0].event_code, 4);
        QCOMPARE(m.rows[0].load_id, 1);
        QCOMPARE(text(w->lbldesc[2]), std::string("Hamilton"));
        QVERIFY(w->Check1[0]->isChecked());
        QVERIFY(!w->Check1[1]->isChecked());
        QCOMPARE(qd::betting::link_condition_tables(), f.links->tables);
        QCOMPARE(m.filtered_bet_lists[0], (std::vector<std::uint32_t>{2, 3}));
        QVERIFY(m.filtered_bet_lists[1].empty());
        QVERIFY(w->panel.Command18->isVisible());
        QVERIFY(!w->cmbScomm->isVisible());
        QVERIFY(!w->Label8_6->isVisible());
        // The file's captions of counts, wins and totals are not taken: the
        // reopening makes them from the bets.
        QCOMPARE(text(w->panel.lbltotoalescomm0), total_before);
        QVERIFY(text(w->panel.lbltotoalescomm0) != f.totals.total_to_pay);

        // Written again, the window gives the file's choices (the kept bets'
        // stakes, the counts and the figures wait for the development that
        // the reopening runs next).
        F1DecompositionFile again = qd::decomposition::ui::f1_decomposition_file(*w);
        QCOMPARE(again.rows, f.rows);
        for (std::size_t g = 0; g < f.groups.size(); ++g) {
            QCOMPARE(again.groups[g].tick, f.groups[g].tick);
            QCOMPARE(again.groups[g].developed, f.groups[g].developed);
        }
        if (!refused) {
            QCOMPARE(again.totals.stake_index, f.totals.stake_index);
            QCOMPARE(again.totals.bonus_index, f.totals.bonus_index);
        }
        QCOMPARE(again.totals.tax_index, f.totals.tax_index);
        QCOMPARE(again.totals.stabilisation_index, f.totals.stabilisation_index);
        QCOMPARE(again.stabilisation, f.stabilisation);
        QVERIFY(again.links.has_value());
        QCOMPARE(again.links->tables, f.links->tables);
    }

    // A kept bet must name a bet of its group (a whole number 1..C(N, k)):
    // any other entry would send the viewer and the printouts past the table.
    void kept_bets_outside_their_group_are_dropped() {
        F1DecompositionFile f = three_drivers_file();
        f.links->filtered[0] = {{2, 1}, {0, 1}, {4, 1}, {2.5f, 1}, {-1, 1}, {3, 1}};
        auto* w = qobject_cast<form_f1L*>(qd::shell::ui::create_window("form_f1L"));
        QVERIFY(w);
        w->carica_quote();
        w->model().lblaprisistema = "si";
        w->carica_dati(f);
        QCOMPARE(w->model().filtered_bet_lists[0], (std::vector<std::uint32_t>{2, 3}));
        w->Unload();
        QCoreApplication::processEvents();
    }

    void a_missing_or_damaged_file_is_refused_and_nothing_changes_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << "missing";
        QTest::newRow("cut in half") << "cut";
        QTest::newRow("fourteen event rows") << "rows";
        QTest::newRow("a tick that is not a number") << "tick";
    }
    void a_missing_or_damaged_file_is_refused_and_nothing_changes() {
        QFETCH(QString, damage);
        form_f1L* w = decompose(five_drivers());
        QVERIFY(w);
        save(w, "monza");
        std::string bytes = qd::rt::read_file_bytes(file("monza").string());
        if (damage == "cut") bytes.resize(bytes.size() / 2);
        if (damage == "rows") bytes.replace(0, 3, "\"14\"");
        if (damage == "tick") {
            const std::size_t at = bytes.find("\"Si\"");  // the first group line: ..., tick, "min", "Si", ...
            const std::size_t tick = bytes.rfind(",1,", at);
            QVERIFY(tick != std::string::npos);
            bytes.replace(tick, 3, ",x,");
        }
        std::ofstream(file("monza"), std::ios::binary | std::ios::trunc) << bytes;
        link_exactly_one_of(1, 2);
        const auto links_before = qd::betting::link_condition_tables();
        const QString caption_before = main_->windowTitle();
        const QString name_before = main_->Tag();
        const int messages_before = messages();

        frmapri* manager = apri("monza###", [&] {
            if (damage == "missing") fs::remove(file("monza"));
        });
        QVERIFY(manager);
        QCOMPARE(messages(), messages_before + 1);
        const QString said = services_->calls_of("message_box").back().text;
        QVERIFY2(said.startsWith(damage == "missing" ? QString("Impossibile aprire la scommessa \"monza\".\n"
                                                               "Il file o la cartella non esiste.")
                                                     : QString("Il file della scommessa \"monza\" è danneggiato.\nRiga ")),
                 qPrintable(said));
        QVERIFY(!said.contains("monzascf.dat"));
        QVERIFY(!qd::ui::find_form("form_f1L"));
        QCOMPARE(qd::ui::find_form("frmapri"), manager);
        QVERIFY(manager->isVisible());
        QCOMPARE(main_->windowTitle(), caption_before);
        QCOMPARE(main_->Tag(), name_before);
    }
};

QTEST_MAIN(FormF1LReopenTest)
#include "form_f1L_reopen_test.moc"
