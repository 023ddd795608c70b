// "Scomposizione" of the Formula 1 betting window offscreen: thirteen
// drivers chosen on the grid go to form_f1L as its event rows, are developed,
// ticked, stabilised in both modes, undone, and "Esci" brings the betting
// window back.
#include <QtTest>

#include <memory>

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/ui/Form_f1.h"
#include "betting/link_conditions.h"
#include "betting/ui/Form_f1g.h"
#include "decomposition/ui/form_f1L.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/decomposition/f1_handover.h"

using namespace qd::archives;
using qd::betting::ui::Form_f1g;
using qd::decomposition::ui::form_f1L;
using qd::f1analysis::ui::Form_f1e;

// Each data row runs the same road: init() builds a fresh archive folder and main window,
// open_betting_window() fills the archive and reaches Form_f1g through the picker, and the test
// then drives form_f1L by mouse clicks. The windows find one another by name, so the forms must be
// registered before the road starts and unloaded after it.
class FormF1LFromBettingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    // Kept beside scope_, which installs it, so that the test can read back the recorded
    // message_box calls.
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    // Ends with a slash, unlike mod_var::program_folder, which init() sets to the same directory
    // without one.
    std::string folder_;
    MDIForm1* main_ = nullptr;

    // Gives null when the form found under that name is of another class, so callers check the
    // pointer before using it.
    template <class W>
    static W* form(const char* name) {
        return qobject_cast<W*>(qd::ui::find_form(name));
    }
    // i must be 0 to 12: the array is indexed without a check. The names are distinct, which the
    // later search through the rows relies on.
    static const char* driver(int i) {
        static const char* names[13] = {"Vettel", "Webber",  "Alonso", "Hamilton", "Button",    "Massa", "Rosberg",
                                        "Schumacher", "Kubica", "Petrov", "Sutil", "Barrichello", "Trulli"};
        return names[i];
    }
    // Returns null as soon as a write or a window fails, so the caller's QVERIFY stops the test
    // before any click.
    Form_f1g* open_betting_window() {
        const std::string file = create_f1_archive(folder_, {"Formula 1", std::nullopt, "2011"});
        auto d = open_f1_archive(folder_, file, false);
        std::vector<TypedEntry> typed;
        // Drivers go in pairs by integer division: 0 and 1 are in "Team 0", 2 and 3 in "Team 1",
        // and the thirteenth is alone in "Team 6".
        for (int i = 0; i < 13; ++i) typed.push_back({driver(i), "Team " + std::to_string(i / 2)});
        if (write_typed_grand_prix(d, {"1", "27/03/2011", "Australia"}, typed).outcome !=
                GrandPrixResult::Outcome::Written ||
            write_typed_grand_prix(d, {"2", "10/04/2011", "Malesia"}, typed).outcome !=
                GrandPrixResult::Outcome::Written)
            return nullptr;
        // Must be the date of the first grand prix typed above, as the positions are filed by day.
        // The optional is dereferenced unchecked because the text is a fixed valid date.
        const qd::rt::Date day = *qd::rt::parse_date_dmy("27/03/2011");
        // Only the first grand prix gets arrivals, 1 to 13 in the order of driver(); the second is
        // left with its entries alone.
        for (int i = 0; i < 13; ++i)
            if (!write_position(d, day, driver(i), PositionKind::Arrival, std::to_string(i + 1))) return nullptr;
        // The list is refreshed after the writes and before the menu click, so that the picker
        // opens on the archive just made.
        refresh_archive_list(folder_, ArchiveKind::Formula1);
        main_->mnuscformula1_Click();
        auto* picker = form<Form_f1e>("Form_f1e");
        if (!picker) return nullptr;
        picker->ListView1->select_item(1);
        picker->ListView1_Click();
        picker->cmdconferma_Click();
        auto* bet = form<Form_f1g>("Form_f1g");
        // Shown, with its pending events handled, before the caller sends mouse clicks to its
        // widgets.
        if (bet) {
            bet->show();
            QCoreApplication::processEvents();
        }
        return bet;
    }

private slots:
    void init() {
        // Qt Test calls init() before each data row, so "Esci" and "close box" each start from an
        // empty folder.
        dir_ = std::make_unique<QTemporaryDir>();
        folder_ = dir_->path().toStdString() + "/";
        mod_var::program_folder = dir_->path().toStdString();
        mod_var::archive_folder = folder_;
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        // The link tables are global: without this reset, conditions left by earlier work could
        // filter the bets counted here.
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::archives::ui::register_f1_windows();
        qd::betting::ui::register_Form_f1g();
        qd::f1analysis::ui::register_f1analysis_windows();
        qd::decomposition::ui::register_form_f1L();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1400, 900);
        main_->show();
        // Set again after load(), so the test folder holds whatever value loading the main window
        // may leave.
        mod_var::archive_folder = folder_;
    }
    void cleanup() {
        // Walks a copy of the list, since unloading a form can change the collection being
        // iterated.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // Deletions asked for with deleteLater() are carried out now, while main_ still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        main_ = nullptr;
        // The scripted services stay installed until the windows are gone, as closing one may
        // still ask for them.
        scope_.reset();
        dir_.reset();
    }

    // Given back by "Esci" or by the frame's close box: either way the
    // betting window comes back (never left hidden with the menus disabled).
    void thirteen_drivers_decomposed_stabilised_undone_and_given_back_data() {
        QTest::addColumn<bool>("by_close_box");
        QTest::newRow("Esci") << false;
        QTest::newRow("close box") << true;
    }
    void thirteen_drivers_decomposed_stabilised_undone_and_given_back() {
        QFETCH(bool, by_close_box);
        Form_f1g* w = open_betting_window();
        QVERIFY(w);
        // Each driver's win priced by a click on its cell and the odds panel's "Conferma".
        std::vector<qd::test::F1Pick> picks;
        // Even indexes are priced 11,00 and odd ones 9,50, so a double can have just three
        // different products.
        for (int i = 0; i < 13; ++i) picks.push_back({driver(i), i % 2 ? "9,50" : "11,00", std::nullopt, 5});
        QVERIFY(qd::test::price_f1_picks(*w, picks));
        QCOMPARE(w->lbleventisel->text(), QString("13"));
        QVERIFY(w->Cmdscomposizione->isEnabled());
        QTest::mouseClick(w->Cmdscomposizione, Qt::LeftButton);
        auto* f = form<form_f1L>("form_f1L");
        QVERIFY(f);
        QVERIFY(!w->isVisible());
        // Read again after every stabilisation and undo below, so it has to follow the window's
        // current model; it is not used once the window is closed.
        const auto& m = f->model();
        QCOMPARE(m.frame2_tag, std::string("13"));
        // Groups of 2 to 13 out of 13 drivers: 2^13 - 13 - 1 = 8178. Index 12 is the total, while
        // index g below it counts groups of g + 2.
        QCOMPARE(f->lblint[12]->text(), QString("8178"));
        // Index 5 is the groups of seven: C(13,7) = 1716.
        QCOMPARE(f->lblint[5]->text(), QString("1716"));
        QCOMPARE(f->cmbScomm->Text(), QString("1,00"));
        // Every row a driver with its event and odds as the grid showed them.
        QStringList drivers;
        for (int r = 1; r <= 13; ++r) {
            drivers << f->lbldesc[static_cast<std::size_t>(r)]->text();
            QVERIFY(!f->lblev[static_cast<std::size_t>(r)]->text().isEmpty());
        }
        // The row order is left open. Thirteen distinct names found in thirteen rows means each
        // driver appears exactly once.
        for (int i = 0; i < 13; ++i) QVERIFY2(drivers.contains(driver(i)), driver(i));
        // Index 11 is the group of thirteen, which has a single combination.
        QCOMPARE(m.f1_tables[11].bets(), std::int64_t{1});
        const float product = m.f1_tables[0].at(1).total_odds;
        // 11 x 11, 11 x 9,50 or 9,50 x 9,50, depending on which drivers form the first double. All
        // three values are exact in binary, so comparing floats with == holds.
        QVERIFY(product == 121.0f || product == 104.5f || product == 90.25f);

        // The doubles alone, stabilised "Normale" (one raise at least), undone.
        for (int g = 1; g < 12; ++g) QTest::mouseClick(f->Check1[static_cast<std::size_t>(g)], Qt::LeftButton);
        // The clicks untick indexes 1 to 11 and leave index 0, the doubles: 13 x 12 / 2 = 78.
        QCOMPARE(f->lblint[12]->text(), QString("78"));
        // Taken before stabilising, to prove that the undo restores the winnings as well as the
        // stake.
        const QString possible = f->panel.lblvinmaxott->text();
        QTest::mouseClick(f->panel.Command13, Qt::LeftButton);
        QVERIFY(f->panel.Command18->isVisible());
        // Entry 0 is the starting stake of 1,00, so a higher index means the stake was raised.
        QVERIFY(f->cmbScomm->ListIndex() > 0);
        QTest::mouseClick(f->panel.Command18, Qt::LeftButton);
        QCOMPARE(f->cmbScomm->ListIndex(), 0);
        QCOMPARE(f->panel.lblvinmaxott->text(), possible);
        // "Multipli di 3", undone by the button.
        f->cmbstabilizza->setListIndex(1);
        QTest::mouseClick(f->panel.Command13, Qt::LeftButton);
        QVERIFY(f->panel.Command18->isVisible());
        // Stakes count 10'000 for 1,00, so a multiple of 3,00 leaves no remainder by 30'000.
        for (const auto& t : m.f1_tables[0].totals) QCOMPARE(t.stake.count() % 30'000, std::int64_t{0});
        QTest::mouseClick(f->panel.Command18, Qt::LeftButton);
        for (const auto& t : m.f1_tables[0].totals) QCOMPARE(t.stake, qd::betting::BetStake::of(10'000));
        // No stabilisation gave up or warned (the betting window asked once
        // about the maximum payable win of its 13-fold bet).
        for (const auto& c : services_->calls_of("message_box"))
            QVERIFY2(!c.text.contains("tabilizza"), qPrintable(c.text));

        // "Esci": the betting window again, its bets generated anew.
        if (by_close_box) f->close();
        else QTest::mouseClick(f->cmdesci, Qt::LeftButton);
        // Lets the closing finish before the checks, which look the form up by name instead of
        // going through f.
        QCoreApplication::processEvents();
        QVERIFY(!mod_dichiarazioni::is_form_loaded("form_f1L"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->lbleventisel->text(), QString("13"));
    }
};

// Supplies main() with the application object. The .moc is included after it because the Q_OBJECT
// class is defined in this .cpp and not in a header.
QTEST_MAIN(FormF1LFromBettingTest)
#include "form_f1L_from_betting_test.moc"
