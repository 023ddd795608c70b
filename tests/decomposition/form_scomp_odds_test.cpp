// The decomposition window's bookmaker odds, best-bookmaker development,
// reduction and stabilisation of the reduced bets, driven offscreen as a
// user goes through them, each step undone in turn.
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include <tuple>

#include <filesystem>
#include <memory>

#include "betting/link_conditions.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/support/pointer.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::decomposition::ui::form_scomp;

// QtTest runs init before and cleanup after each test slot, so every test starts with its own
// temporary folder, a new message log and reset system conditions. The window is a local of the
// test and is gone before cleanup runs.
class FormScompOddsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    // Kept beside the scope that installs it, because the tests queue answers in message_answers
    // and read the calls back through this pointer.
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // Fills the first n rows and runs the window's own preparation steps, without going through
    // the betting grid. Every row gets the same odds, so expected winnings are plain powers: three
    // rows at 2,50 give 2,5^3.
    static void load(form_scomp& w, int n, const char* odds) {
        auto& m = w.model();
        for (int r = 0; r < n; ++r) {
            // Model rows count from 0, while the window's labels and load_id count from 1: rows[0]
            // is the match shown in lbldesc[1].
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = "Casa" + std::to_string(r + 1) + "-Ospite" + std::to_string(r + 1);
            row.lblcod = "...";
            row.lblquote = odds;
            row.load_id = r + 1;
        }
        // The number of matches is held as text in this tag, so it is set before the window's
        // steps below run.
        m.frame2_tag = std::to_string(n);
        w.ridimensiona_quote();
        w.carica_strPartite(0);
        w.carica_quote();
        w.calcolo_gruppi_int();
        w.inizializza_lista_ridotti();
    }

private slots:
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        fs::create_directories(dir_->path() / "sistemi");
        // The folders and the language are globals of the program. They are set before the
        // translations are reloaded and before any test builds a window, so the bookmaker files
        // land in the temporary folder.
        mod_var::program_folder = dir_->str();
        mod_var::systems_folder = dir_->str() + "/sistemi/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
    }
    // The scripted services are withdrawn before the folder is dropped; init builds both again for
    // the next test.
    void cleanup() {
        scope_.reset();
        dir_.reset();
    }

    void odds_best_bookmakers_reduction_and_stabilisation_each_undone() {
        form_scomp w;
        load(w, 9, "2,50");
        w.show();
        auto& part = w.odds_reduction();
        auto& m = w.model();
        QCOMPARE(w.List1->ListCount(), 10);  // bkm2.dat written with the default names
        QVERIFY(part.Combo1->isVisible() && part.cmdriduzione->isVisible());  // 9 rows: offered
        // Offered where the user sees it: at the opening size, within the client
        // area of a 1366 x 768 screen, the guarantee list and "Riduzione" show
        // whole without scrolling the rows.
        w.resize(w.size().boundedTo(QSize(1366, 744)));
        // Lets the pending resize and layout events run, since visibleRegion is measured right
        // after.
        QCoreApplication::processEvents();
        // The casts give both list elements one type, which the braced list needs. A widget
        // scrolled out or partly covered by its parent's edge has a visible region smaller than
        // its rect.
        for (QWidget* c : {static_cast<QWidget*>(part.Combo1), static_cast<QWidget*>(part.cmdriduzione)})
            QCOMPARE(c->visibleRegion().boundingRect(), c->rect());
        QTest::mouseClick(w.Check1[1], Qt::LeftButton);  // groups of 3
        QTest::mouseClick(w.Check1[3], Qt::LeftButton);  // groups of 5
        // Entry 5 stands for the text "5", as the model's cmbtassap_text shows further down; it is
        // chosen first so that switching SVE on and off can be seen to keep it.
        w.cmbtassap->setListIndex(5);

        // Row 1: the names typed with completion, then odds for two bookmakers.
        qd::test::double_click(w.lbldesc[1]);
        QVERIFY(part.Framequote->isVisible());
        QCOMPARE(part.lblpartita->text(), QString("Casa1-Ospite1"));
        // "Cod." and "Quota" head the code and odds boxes.
        for (const auto& [name, text, box] : {std::tuple{"lblnum_cod", "Cod.", part.txtcod[0]},
                                              std::tuple{"lblnum_quota", "Quota", part.txtquota[0]}}) {
            // A missing label ends the test at the check below, before the later lines use the
            // pointer.
            auto* head = part.Framequote->findChild<QLabel*>(name);
            QVERIFY(head && head->isVisible());
            QCOMPARE(head->text(), QString(text));
            QVERIFY(head->geometry().bottom() < box->geometry().top());
            // The two horizontal spans must overlap, so each heading stands over its own box and
            // not merely higher up.
            QVERIFY(head->geometry().left() <= box->geometry().right() && head->geometry().right() >= box->geometry().left());
        }
        // The completed part stays selected, so the next key replaces it: "s" gives S + nai, and
        // in the second box "t" then turns the completion into St + rike.
        QTest::keyClicks(part.txtbkm[0], "s");
        QCOMPARE(part.txtbkm[0]->text(), QString("Snai"));
        QCOMPARE(part.txtbkm[0]->selectedText(), QString("nai"));
        QTest::keyClicks(part.txtbkm[1], "st");
        QCOMPARE(part.txtbkm[1]->text(), QString("Strike"));
        QCOMPARE(part.txtbkm[1]->selectedText(), QString("rike"));
        // Backspace takes the selected completion and one typed letter with it: St + rike becomes
        // "S". Removing the selection alone would leave "St", which would complete to the same
        // name again.
        QTest::keyClick(part.txtbkm[1], Qt::Key_Backspace);
        QCOMPARE(part.txtbkm[1]->text(), QString("S"));
        QTest::keyClicks(part.txtbkm[1], "trike");
        QCOMPARE(part.txtbkm[1]->text(), QString("Strike"));
        part.txtquota[0]->clear();
        part.txtquota[1]->clear();
        // A typed point becomes the decimal comma, and a character that is no part of a number,
        // like the x below, is dropped.
        QTest::keyClicks(part.txtquota[0], "1.8");
        QCOMPARE(part.txtquota[0]->text(), QString("1,8"));
        QTest::keyClicks(part.txtquota[1], "1,9x");
        QCOMPARE(part.txtquota[1]->text(), QString("1,9"));
        QTest::mouseClick(part.Command6, Qt::LeftButton);
        QVERIFY(!part.Framequote->isVisible());
        QVERIFY(part.ShapeSVE[1]->isVisible());
        QVERIFY(!part.ShapeSVE[2]->isVisible());
        // The dot stands before the match's text, not over its first letter.
        QVERIFY(part.ShapeSVE[1]->geometry().right() < w.lbldesc[1]->contentsRect().left());
        QVERIFY(!part.Command5->toolTip().isEmpty());
        // The first 20 bytes are exactly the two named lines: 8 for "Snai",1 then 2 for the line
        // end, then 10 for "Strike",1.
        QCOMPARE(QString::fromStdString(qd::rt::read_file_bytes((dir_->path() / "bkm.dat").string()).substr(0, 20)),
                 QString("\"Snai\",1\r\n\"Strike\",1"));
        // The other rows: the names come back from bkm3.dat.
        for (int r = 2; r <= 9; ++r) {
            qd::test::double_click(w.lbldesc[static_cast<std::size_t>(r)]);
            QCOMPARE(part.txtbkm[1]->text(), QString("Strike"));
            part.txtquota[0]->setText("1,80");
            part.txtquota[1]->setText("1,90");
            QTest::mouseClick(part.Command6, Qt::LeftButton);
            QVERIFY(part.ShapeSVE[static_cast<std::size_t>(r)]->isVisible());
        }

        // SVE on: every bet on Strike, the tax list locked at the tax the
        // stakes carry; off gives the list back.
        QTest::mouseClick(part.Command5, Qt::LeftButton);
        QCOMPARE(part.Command5->text(), QString("Annulla SVE"));
        QCOMPARE(w.cmbtassap->ListIndex(), 5);
        QVERIFY(!w.cmbtassap->isEnabled());
        // Bookmakers count from 1 here: 2 is Strike, whose 1,90 beats Snai's 1,80 on every row.
        // With the development off the value goes back to 0.
        QCOMPARE(int(m.groups[1].table[0].bookmaker()), 2);
        QCOMPARE(part.lblvinmin->text(), QString("6,86"));  // 1,9^3 on the net stake 1,00
        QTest::mouseClick(part.Command5, Qt::LeftButton);
        QCOMPARE(part.Command5->text(), QString("SVE"));
        QCOMPARE(w.cmbtassap->ListIndex(), 5);
        QVERIFY(w.cmbtassap->isEnabled());
        QCOMPARE(m.cmbtassap_text, std::string("5"));
        QCOMPARE(int(m.groups[1].table[0].bookmaker()), 0);
        // Unticking a group switches the development off as well.
        QTest::mouseClick(part.Command5, Qt::LeftButton);
        QCOMPARE(part.Command5->text(), QString("Annulla SVE"));
        QTest::mouseClick(w.Check1[3], Qt::LeftButton);
        QCOMPARE(part.Command5->text(), QString("SVE"));
        QCOMPARE(w.cmbtassap->ListIndex(), 5);
        QVERIFY(w.cmbtassap->isEnabled());
        QCOMPARE(m.cmbtassap_text, std::string("5"));
        QCOMPARE(int(m.groups[1].table[0].bookmaker()), 0);
        // Groups of 5 are ticked again and the tax goes back to the first entry, so the reduction
        // starts without SVE and its stakes stay at 1,00.
        QTest::mouseClick(w.Check1[3], Qt::LeftButton);
        w.cmbtassap->setListIndex(0);

        // Reduce the groups of 3 with guarantee 5: the fixed table of 13 bets.
        int item = -1;
        // The guarantee is found by its text, starting after entry 0; item stays -1 if it is not
        // offered, and the check below then ends the test.
        for (int i = 1; i < part.Combo1->ListCount(); ++i)
            if (part.Combo1->List(i) == QString(" 1 [3 ] con 5 Risultati su 9")) item = i;
        QVERIFY(item > 0);
        part.Combo1->setListIndex(item);
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        QCOMPARE(part.cmdriduzione->text(), QString("Annulla Riduzione"));
        // Index 1 is the count for groups of 3, matching Check1[1], and index 12 the total. Both
        // are 13 although groups of 5 are ticked too, so only the reduced triples are counted.
        QCOMPARE(w.lblridotte[1]->text(), QString("13"));
        QCOMPARE(w.lblridotte[12]->text(), QString("13"));
        QVERIFY(!part.Combo1->isEnabled());
        QCOMPARE(part.lbltotoalescomm->text(), QString("13,00"));
        // The rows' own odds count again, not the bookmakers': 2,5^3 = 15,625, shown as 15,62.
        QCOMPARE(part.lblvinmin->text(), QString("15,62"));
        QCOMPARE(w.Label8_0->text(), QString("Scommesse Ridotte N.  "));

        // Stabilise the reduced bets (equal odds: every stake 1,00), undo it.
        QTest::mouseClick(part.Command13, Qt::LeftButton);
        QVERIFY(part.Command18->isVisible());
        QVERIFY(!w.cmbScomm->isVisible());
        QVERIFY(m.stabilised());
        QTest::mouseClick(part.Command18, Qt::LeftButton);
        QVERIFY(!part.Command18->isVisible());
        QVERIFY(part.Command13->isVisible());
        QVERIFY(w.cmbScomm->isVisible());
        QVERIFY(!m.stabilised());
        QCOMPARE(part.lbltotoalescomm->text(), QString("13,00"));

        // Cancel the reduction.
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        QCOMPARE(part.cmdriduzione->text(), QString("Riduzione"));
        QCOMPARE(w.lblridotte[12]->text(), QString());
        QVERIFY(part.Combo1->isEnabled());
        QCOMPARE(part.Combo1->ListIndex(), item);
        QCOMPARE(w.Label8_0->text(), QString("Scommesse Generate N. "));
        // Nothing in the whole sequence may have raised a message.
        QVERIFY(services_->calls_of("message_box").empty());
    }

    void confirm_refuses_odds_without_a_name_and_stores_nothing() {
        form_scomp w;
        load(w, 4, "2,00");
        w.show();
        auto& part = w.odds_reduction();
        qd::test::double_click(w.lbldesc[2]);
        part.txtquota[3]->setText("2,10");
        // Queued before the click, because the message is answered from this list while the click
        // is being handled.
        services_->message_answers.push_back(qd::ui::vbOK);
        QTest::mouseClick(part.Command6, Qt::LeftButton);
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        QCOMPARE(services_->calls_of("message_box")[0].text, QString("Inserire nome bookmaker."));
        QVERIFY(part.Framequote->isVisible());
        // Row 2, bookmaker 4: the boxes count from 0, so txtquota[3] belongs to the fourth
        // bookmaker. Its name is blank, so 2,10 must not reach the stored odds.
        QCOMPARE(part.state.odds.odds(2, 4), 0.0f);
        QVERIFY(!fs::exists(dir_->path() / "bkm.dat"));
        QTest::mouseClick(part.Command7, Qt::LeftButton);
        QVERIFY(!part.Framequote->isVisible());
    }

    // bkm3.dat's reserved values go back through "Conferma" as they were
    // read, even where no number formatter could write them; a damaged line
    // is named by file and line when the panel opens, and the file is left
    // for the user to mend.
    void the_panel_writes_back_what_it_read_and_names_a_damaged_line() {
        const fs::path bkm3 = dir_->path() / "bkm3.dat";
        // The first value is beyond the range of a float, and 309 nines are beyond that of a
        // double, whose largest value is about 1,8E+308. Only keeping the text as read can give
        // the same bytes back.
        std::string bytes = "\"Snai\",1.538597E+81\r\n\"Strike\"," + std::string(309, '9') + "\r\n";
        for (int b = 3; b <= 10; ++b) bytes += "\"B" + std::to_string(b) + "\",1\r\n";
        qd::rt::write_file_atomic(bkm3.string(), bytes);
        {
            // The inner block destroys this window before the file is replaced, so the second
            // window reads the damaged file afresh.
            form_scomp w;
            load(w, 2, "2,00");
            w.show();
            auto& part = w.odds_reduction();
            qd::test::double_click(w.lbldesc[1]);
            QCOMPARE(part.txtbkm[1]->text(), QString("Strike"));
            QTest::mouseClick(part.Command6, Qt::LeftButton);
            QVERIFY(services_->calls_of("message_box").empty());
            QVERIFY(!part.Framequote->isVisible());
            QCOMPARE(qd::rt::read_file_bytes(bkm3.string()), bytes);
            QCOMPARE(qd::rt::read_file_bytes((dir_->path() / "bkm.dat").string()), bytes);
        }
        const std::string damaged = "\"Snai\",1\r\n$$$\"C\",1\r\n";
        qd::rt::write_file_atomic(bkm3.string(), damaged);
        form_scomp w;
        load(w, 2, "2,00");
        w.show();
        auto& part = w.odds_reduction();
        services_->message_answers.push_back(qd::ui::vbOK);
        qd::test::double_click(w.lbldesc[1]);
        const auto calls = services_->calls_of("message_box");
        // The log covers the whole test, so one call also means that the first window raised none.
        QCOMPARE(calls.size(), std::size_t{1});
        QVERIFY2(calls[0].text.startsWith("Impossibile leggere i nomi dei bookmaker:\n"), qPrintable(calls[0].text));
        QVERIFY2(calls[0].text.contains(QString::fromStdString(bkm3.string() + ", line 2")), qPrintable(calls[0].text));
        QCOMPARE(qd::rt::read_file_bytes(bkm3.string()), damaged);
        QTest::mouseClick(part.Command7, Qt::LeftButton);
    }
};

// The test class is declared in this source file, so the moc output included below must follow it;
// through it QtTest finds the private slots to run.
QTEST_MAIN(FormScompOddsTest)
#include "form_scomp_odds_test.moc"
