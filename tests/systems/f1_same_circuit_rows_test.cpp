// A circuit visited twice in a season is two grands prix of one name: the
// analysis of the later one lists each driver twice (an entry of each race),
// and every entry is judged on its own race, never on the other of that
// name. A season of "Austria" (run), "Malesia" (run) and "Austria" again
// (results typed after the bets), reached as the user reaches it: the
// picker, the events priced on the grid; then the betting window's
// "Controllo Vincita", the system saved through the systems manager and
// reopened through File > Apri Scommessa and checked again, its
// "Scomposizione" with the decomposition's real check, the decomposition
// saved, reopened and checked again.
#include <QtTest>

#include "tests/betting/f1_betting_window_fixture.h"

#include <filesystem>

#include "betting/ui/Form_f1g.h"
#include "betting/ui/Form_f1g_systems.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "decomposition/win_checks.h"
#include "platform/ui/forms.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "systems/ui/frmapri.h"
#include "systems/ui/system_windows.h"

using namespace qd::archives;
using qd::betting::ui::Form_f1g;
using qd::decomposition::ui::form_f1L;
using qd::systems::ui::frmapri;

namespace {

// A driver's results in the two races of one name.
struct Race {
    const char *driver, *start, *arrival;
};
constexpr Race kFirst[] = {{"Vettel", "1", "1"}, {"Webber", "2", "2"}, {"Alonso", "3", "N"}};
constexpr Race kSecond[] = {{"Vettel", "2", "N"}, {"Webber", "1", "1"}, {"Alonso", "3", "2"}};

// An event priced on the entry of a driver in grand prix `gpn`.
struct Pick {
    const char* driver;
    const char* gpn;
    int code;  // 4 classified, 5 not classified, 6 winner, 7 pole
    const char* odds;
};

}  // namespace

class F1SameCircuitRowsTest : public QObject, public qd::test::F1BettingWindowFixture {
    Q_OBJECT

    std::string systems_;
    std::string file_;

    void write_results(const char* date, const Race (&races)[3]) {
        auto d = open_f1_archive(folder_, file_, false);
        const qd::rt::Date day = *qd::rt::parse_date_dmy(date);
        for (const Race& r : races) {
            QVERIFY(write_position(d, day, r.driver, PositionKind::Start, r.start));
            QVERIFY(write_position(d, day, r.driver, PositionKind::Arrival, r.arrival));
        }
    }

    // "Austria" run, "Malesia" run, "Austria" again to come.
    void season() {
        file_ = create_f1_archive(folder_, {"Formula 1", std::nullopt, "2011"});
        {
            auto d = open_f1_archive(folder_, file_, false);
            std::vector<TypedEntry> typed{{"Vettel", "Red Bull"}, {"Webber", "Red Bull"}, {"Alonso", "Ferrari"}};
            for (const auto& [gpn, date, circuit] : {std::tuple{"1", "27/03/2011", "Austria"},
                                                     std::tuple{"2", "10/04/2011", "Malesia"},
                                                     std::tuple{"3", "24/04/2011", "Austria"}})
                QCOMPARE(write_typed_grand_prix(d, {gpn, date, circuit}, typed).outcome,
                         GrandPrixResult::Outcome::Written);
        }
        write_results("27/03/2011", kFirst);
        write_results("10/04/2011", kFirst);
        refresh_archive_list(folder_, ArchiveKind::Formula1);
    }

    // The grid row of a driver's entry in grand prix `gpn`, -1 when none.
    static int entry_row(Form_f1g* w, const QString& driver, const QString& gpn) {
        for (int r = 1; r < w->MSFlexGridF1->Rows(); ++r)
            if (w->MSFlexGridF1->TextMatrix(r, 3) == driver && w->MSFlexGridF1->TextMatrix(r, 1) == gpn) return r;
        return -1;
    }

    // "Controllo Vincita": the winning bets shown, or the message given.
    QString betting_check(Form_f1g* w) {
        services_->calls.clear();
        w->Command14_Click();
        const QStringList said = messages();
        QString out = said.isEmpty() ? w->lbltotalevincenti->text() + " / " + w->lbltotalevincita->text()
                                     : said.join(" | ");
        if (said.isEmpty()) w->Command16_Click();
        return out;
    }

    // The decomposition's real check: the rows it marks won, or its message.
    QString decomposition_check(form_f1L* s, int rows) {
        services_->calls.clear();
        QTest::mouseClick(s->wincheck.cmdcontrollo, Qt::LeftButton);
        const QStringList said = messages();
        if (!said.isEmpty()) return said.join(" | ");
        QString out;
        for (int r = 0; r < rows; ++r) out += s->model().rows[static_cast<std::size_t>(r)].won ? '1' : '0';
        QTest::mouseClick(s->wincheck.Command16, Qt::LeftButton);
        return out;
    }

    // Saved through the manager under `name`, the manager's list item `tag` opened again.
    template <class W>
    W* save_and_reopen(QPushButton* save, const QString& name, const QString& tag, const char* window) {
        QTest::mouseClick(save, Qt::LeftButton);
        auto* manager = form<frmapri>("frmapri");
        if (!manager) return nullptr;
        manager->txtsistema->setText(name);
        manager->Command4_Click();
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());
        main_->mnuapri_Click();
        manager = form<frmapri>("frmapri");
        if (!manager) return nullptr;
        bool found = false;
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == tag) {
                manager->ListView1->select_item(i);
                found = true;
            }
        if (!found) return nullptr;
        manager->cmdapri_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        W* w = form<W>(window);
        if (w) {
            w->show();
            QCoreApplication::processEvents();
        }
        return w;
    }

private slots:
    void init() {
        start([this] {
            qd::decomposition::ui::register_form_f1L();
            qd::systems::ui::register_frmapri();
            qd::betting::ui::register_Form_f1g_system_writer();
            qd::betting::ui::register_Form_f1g_system_reader();
            qd::decomposition::ui::register_form_f1L_system_writer();
            qd::decomposition::ui::register_form_f1L_system_reader();
            systems_ = dir_->path().toStdString() + "/sistemi/";
            std::filesystem::create_directories(systems_);
            mod_var::systems_folder = systems_;
        });
    }
    void cleanup() { stop(); }

    void each_entry_is_judged_on_its_own_race_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("events on the later race's entries") << 0;
        QTest::newRow("the same driver's entries of both races") << 1;
    }
    void each_entry_is_judged_on_its_own_race() {
        QFETCH(int, which);
        // Each event happened in the race of its entry and not in the other.
        const std::vector<Pick> picks =
            which == 0 ? std::vector<Pick>{{"Webber", "3", 6, "2,50"},
                                           {"Vettel", "3", 5, "4,00"},
                                           {"Alonso", "3", 4, "1,50"}}
                       : std::vector<Pick>{{"Vettel", "1", 7, "2,00"},
                                           {"Vettel", "3", 5, "4,00"},
                                           {"Alonso", "1", 5, "3,00"}};
        season();
        main_->mnuscformula1_Click();
        auto* picker = form<Form_f1e>("Form_f1e");
        QVERIFY(picker);
        picker->ListView1->select_item(1);
        picker->ListView1_Click();  // the later "Austria", the oldest without result, ticked by itself
        picker->cmdconferma_Click();
        Form_f1g* w = form<Form_f1g>("Form_f1g");
        QVERIFY(w);
        w->show();
        QCoreApplication::processEvents();
        for (const char* driver : {"Vettel", "Webber", "Alonso"})
            for (const char* gpn : {"1", "3"})
                QVERIFY2(entry_row(w, driver, gpn) > 0, qPrintable(QString("no entry of %1 in race %2").arg(driver, gpn)));
        for (const Pick& p : picks) {
            click(w, entry_row(w, p.driver, p.gpn), p.code + 1);
            w->cmbevento2->setEditText("------");
            w->cmbquota2->setEditText(p.odds);
            w->Command1_Click();
        }
        w->Command12_Click();  // "Integrali"
        QCOMPARE(w->lblscomgen->text(), QString("1"));
        // The results of the later race come in after the bets.
        write_results("24/04/2011", kSecond);

        const QString expected_check = betting_check(w);
        QVERIFY2(expected_check.startsWith("1 / "), qPrintable(expected_check));

        w = save_and_reopen<Form_f1g>(w->Command9, "austria", "austria##", "Form_f1g");
        QVERIFY2(w, qPrintable(messages().join(" | ")));
        QCOMPARE(betting_check(w), expected_check);

        QTest::mouseClick(w->Cmdscomposizione, Qt::LeftButton);
        auto* s = form<form_f1L>("form_f1L");
        QVERIFY(s);
        const int n = static_cast<int>(picks.size());
        QString all_won(n, '1');
        QCOMPARE(decomposition_check(s, n), all_won);

        s = save_and_reopen<form_f1L>(s->cmdsalva, "austriad", "austriad###", "form_f1L");
        QVERIFY2(s, qPrintable(messages().join(" | ")));
        QCOMPARE(decomposition_check(s, n), all_won);
    }
};

QTEST_MAIN(F1SameCircuitRowsTest)
#include "f1_same_circuit_rows_test.moc"
