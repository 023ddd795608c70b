// The Formula 1 betting window's saved system: "Salva Scommessa" opens the
// systems manager, whose save writes the window's file, and the file reads
// back equal to what the window and its grand-prix picker show.
#include <QtTest>

#include "tests/betting/f1_betting_window_fixture.h"

#include <memory>

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/ui/Form_f1.h"
#include "betting/amounts_panel.h"
#include "betting/link_conditions.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/Form_f1g_systems.h"
#include "betting/ui/link_editor_window.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "f1analysis/ui/window_parts.h"
#include "platform/db/db.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/translate_captions.h"
#include "systems/system_files.h"
#include "systems/ui/frmapri.h"
#include "platform/runtime/codepage.h"
#include <cerrno>
#include <filesystem>

#include "tests/support/file_faults.h"

using namespace qd::archives;
using qd::betting::ui::Form_f1g;
using qd::f1analysis::ui::Form_f1e;
using qd::ui::ScriptedUiServices;

// Drives the betting window through its own widgets and then judges the result from outside: the
// saved bytes are parsed again and held against the widgets, or the recorded message boxes are
// read. The fixture supplies the temporary folder, the main window and the message list that both
// tests use. One test covers a full round trip of a stabilised system, the other a save that fails
// and a file that ends too soon. Both need init to have set the systems folder before a window
// opens.
class Form_f1gSystemTest : public QObject, public qd::test::F1BettingWindowFixture {
    Q_OBJECT
private slots:
    // QtTest runs this before each data row as well as before each test, so both language rows get
    // their own start.
    void init() {
        start([this] {
            qd::systems::ui::register_frmapri();
            qd::betting::ui::register_Form_f1g_system_writer();
            qd::shell::ui::install_standard_button_captions();  // as the program's start does
            std::filesystem::create_directories(dir_->path().toStdString() + "/sistemi");
            // The trailing slash matters because file names are appended to this string directly;
            // the directory itself is made first, since a save needs it to exist.
            mod_var::systems_folder = dir_->path().toStdString() + "/sistemi/";
        });
    }
    // Runs after a failed check too, so a test that returns early still gives back what start set
    // up.
    void cleanup() { stop(); }

    void salva_scommessa_saves_what_the_window_shows() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        auto* picker = form<Form_f1e>("Form_f1e");
        QVERIFY(picker);
        // The number is the grid column, and the file keeps its odds one field lower: column 4 is
        // read back from field 3, column 5 from field 4 and column 6 from field 5.
        choose(w, "Vettel", 4, "1,50", "12");
        choose(w, "Vettel", 6, "3,00");
        choose(w, "Webber", 5, "2,00");
        choose(w, "Alonso", 4, "1,20");
        // Entry 1 has to be chosen before the stabilisation, because the file must later give it
        // back as the stake to return to when the stabilisation is undone.
        w->cmbScomm->setListIndex(1);
        // One event for Alonso, one for Webber and two for Vettel combine to 1 x 1 x 2 = 2 bets,
        // with total odds 1,20 x 2,00 x 1,50 = 3,60 and 1,20 x 2,00 x 3,00 = 7,20.
        w->Command12_Click();  // "Integrali"
        w->Command13_Click();  // "Stabilizza Resa"
        // The undo button shows only once the stabilisation has worked; otherwise the boxes shown
        // so far explain the failure.
        QVERIFY2(w->Command18->isVisible(), qPrintable(messages().join("|")));
        // The counts go straight into the shared tables without the link editor, so no filter
        // runs: the file has to carry the links while its win figures still say unfiltered.
        auto& links = qd::betting::link_condition_tables();
        links.link_panel_counts[0] = 1;
        links.link_panel_counts[1] = 1;
        // The grid sorted by an event: the save writes championship and driver order and leaves the view.
        w->cmdprob2_Click(4);
        // Taken after the sort and before the save, so that a save which leaves the rows in its
        // own order is noticed. Row 0 is skipped as the heading.
        QStringList view;
        for (int r = 1; r < w->MSFlexGridF1->Rows(); ++r) view << w->MSFlexGridF1->TextMatrix(r, 3);

        w->Command9_Click();  // "Salva Scommessa"
        auto* manager = form<qd::systems::ui::frmapri>("frmapri");
        QVERIFY(manager);
        QCOMPARE(manager->model().mode, QString("nuovo"));
        manager->txtsistema->setText("australia");
        manager->Command4_Click();
        const std::string file = dir_->path().toStdString() + "/sistemi/australianuf.dat";
        QVERIFY2(std::filesystem::exists(file), qPrintable(messages().join("|")));
        const qd::systems::F1SystemFile f = qd::systems::parse_f1_system(qd::rt::read_file_bytes(file));

        QStringList after;
        for (int r = 1; r < w->MSFlexGridF1->Rows(); ++r) after << w->MSFlexGridF1->TextMatrix(r, 3);
        QCOMPARE(after, view);

        // The picker's chosen grands prix and season choice.
        QCOMPARE(static_cast<int>(f.grands_prix.size()), picker->MSFlexGrid2->Rows() - 1);
        // With an empty picker the size check would pass as 0 equals 0 and the loop below would
        // compare nothing.
        QVERIFY(!f.grands_prix.empty());
        for (int r = 1; r < picker->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < 6; ++c)
                QCOMPARE(QString::fromStdString(f.grands_prix[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]),
                         picker->MSFlexGrid2->TextMatrix(r, c));
        QCOMPARE(f.season_index, picker->CMBCAMPIONATOB3->ListIndex());

        // Rows in driver order (one championship): the odds typed, the rest without value.
        QCOMPARE(f.rows.size(), std::size_t{5});
        // An empty optional is an expectation too: that field of the row must hold no value.
        struct Row {
            std::size_t index;
            std::optional<double> pos_odds, win_odds, code;
        };
        // The odds are float literals on purpose. Optionals compare exactly, and 1.2f widened to
        // double is about 1.20000005, which is not equal to 1.2.
        const Row rows[] = {{0, 1.2f, std::nullopt, std::nullopt},           // Alonso
                            {1, std::nullopt, std::nullopt, std::nullopt},   // Hamilton
                            {3, 1.5f, 3.0f, std::nullopt},                   // Vettel
                            {4, std::nullopt, std::nullopt, std::nullopt}};  // Webber: "Non Classificato" only
        for (const Row& r : rows) {
            const auto& got = f.rows[r.index];
            // Fields "9".."11" the window leaves without value; the stabilised
            // system's first row keeps in "9" and "10" the unit stake chosen
            // before the stabilisation and the one in force.
            if (r.index == 0) {
                QCOMPARE(got[0], std::optional<double>(1));
                // Read from the window instead of written as a number, since a stabilisation may
                // raise the unit stake.
                QCOMPARE(got[1], std::optional<double>(w->cmbScomm->ListIndex()));
                QVERIFY(!got[2]);
            } else {
                QVERIFY(!got[0] && !got[1] && !got[2]);
            }
            QCOMPARE(got[3], r.pos_odds);
            QCOMPARE(got[5], r.win_odds);
            if (r.code) QCOMPARE(got[8], r.code);
        }
        // Webber's 2,00 was typed in column 5, so it sits in field 4, which the table above does
        // not cover.
        QCOMPARE(f.rows[4][4], std::optional<double>(2.0f));

        QCOMPARE(f.drivers_in_play, w->lblpartsel->text().toDouble());
        QCOMPARE(f.events_selected, w->lbleventisel->text().toDouble());
        QCOMPARE(f.amounts.stake_index, w->cmbScomm->ListIndex());
        QCOMPARE(qd::systems::stake_index_before_stabilisation(f), std::optional<int>(1));
        QCOMPARE(f.amounts.tax_index, w->cmbtassap->ListIndex());
        // Amounts are compared as text, so the file must keep the caption's exact format and not
        // just its value.
        QCOMPARE(QString::fromStdString(f.amounts.bet_count), w->lblscomgen->text());
        QCOMPARE(QString::fromStdString(f.amounts.total_to_pay), w->lbltotoalescomm_0->text());
        // The order is that of the file's flags: position k here is matched with flag k, so a
        // button moved in this list is compared with another one's flag.
        const QPushButton* buttons[] = {w->Command10, w->Command11, w->Command12, w->Command8,   w->Command13,
                                        w->Command14, w->Command9,  w->Command3,  w->cmdvideo,  w->cmdtabulato,
                                        w->cmdannullastampa, w->cmdstampa, w->cmdesci};
        for (std::size_t k = 0; k < 13; ++k) QCOMPARE(f.buttons[k], buttons[k]->isEnabled());

        QVERIFY(f.win.has_value());
        QVERIFY(!f.win->filtered);
        QCOMPARE(QString::fromStdString(f.win->min_win), w->lblvinmin->text());
        QCOMPARE(QString::fromStdString(f.win->max_win), w->lblvinmax->text());
        QCOMPARE(QString::fromStdString(f.win->max_yield), w->lblresamax->text());
        QCOMPARE(QString::fromStdString(f.win->min_yield), w->lblresamin->text());
        QVERIFY(f.links.has_value());
        // QCOMPARE wants both sides of the same type, hence the explicit 16-bit value.
        QCOMPARE(f.links->link_panel_counts[1], std::int16_t{1});

        QVERIFY(f.bet_block.has_value());
        const auto& b = *f.bet_block;
        const auto& bets = w->model().bets;
        QVERIFY(b.stabilised);
        // The sizes must agree before the loop, which indexes the file's bets by the window's
        // count.
        QCOMPARE(b.bets.size(), bets.size());
        for (std::size_t j = 0; j < bets.size(); ++j) {
            QCOMPARE(b.bets[j].event_codes, bets.bet_event_codes(j));
            QCOMPARE(b.bets[j].total_odds, bets.bet_total_odds[j].value());
            QCOMPARE(b.bets[j].stake, bets.bet_stakes[j + 1].value());  // stakes count from 1
        }
        // The bets hold each driver in play as a match; names, codes and numbers are parallel
        // lists sharing the index d.
        QCOMPARE(b.match_names.size(), bets.matches.size());
        for (std::size_t d = 0; d < bets.matches.size(); ++d) {
            QCOMPARE(b.match_names[d], bets.matches[d].name);
            QCOMPARE(b.match_codes[d], bets.matches[d].code);
            QCOMPARE(b.match_numbers[d], bets.matches[d].match_number);
        }
    }
    // The window's "Salva Scommessa" on a read-only systems folder, then the
    // main menu's "Apri Scommessa" on the saved file cut short: both boxes in
    // the user's language, naming the system as the user named it, with no
    // path, no file or temporary file name and none of the system's English words.
    void a_failing_systems_folder_is_told_in_the_users_language_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("italiano") << false;
        QTest::newRow("inglese") << true;
    }
    void a_failing_systems_folder_is_told_in_the_users_language() {
        QFETCH(bool, english);
        // The switch comes before the window opens, so the whole road is walked in the chosen
        // language.
        if (english) QCOMPARE(qd::test::switch_language(*main_, "inglese", QD_LANG_MDB), QString());
        const std::string systems = dir_->path().toStdString() + "/sistemi";
        auto clean = [](const QString& box) {
            // The name typed for the system must contain none of these fragments: "rotest" passes,
            // while the file name "rotestnuf.dat" is caught.
            for (const char* leak : {"/", ".tmp", ".dat", "nuf", "Cannot ", "Read-only file system", "ends early"})
                if (box.contains(QLatin1String(leak))) return false;
            return true;
        };
        Form_f1g* w = open_window();
        QVERIFY(w);
        choose(w, "Vettel", 4, "1,50");
        QTest::mouseClick(w->Command9, Qt::LeftButton);  // "Salva Scommessa"
        auto* manager = form<qd::systems::ui::frmapri>("frmapri");
        QVERIFY(manager);
        manager->txtsistema->setFocus();
        QTest::keyClicks(manager->txtsistema, "rotest");
        {
            // The fault lasts only to the end of this block; the second click on the same button
            // further down then has to succeed.
            qd::test::ScopedFolderFault read_only(systems, EROFS);
            QTest::mouseClick(manager->Command4, Qt::LeftButton);
        }
        QCOMPARE(messages().last(), english ? QString("The bet \"rotest\" cannot be saved.\nThe disk or the folder is read-only.")
                                            : QString("Impossibile salvare la scommessa \"rotest\".\n"
                                                      "Il disco o la cartella è di sola lettura."));
        QVERIFY(clean(messages().last()));
        // Not even a temporary file may remain after the failed save.
        QVERIFY(std::filesystem::is_empty(systems));
        // The manager stays open with the name still typed, which the second save relies on.
        QVERIFY(manager->is_loaded());

        // Saved, then cut short: the reopening names the system and the line.
        QTest::mouseClick(manager->Command4, Qt::LeftButton);
        const std::string file = systems + "/rotestnuf.dat";
        QVERIFY2(std::filesystem::exists(file), qPrintable(messages().join("|")));
        const std::string bytes = qd::rt::read_file_bytes(file);
        std::size_t cut = 0;
        for (int line = 0; line < 3; ++line) cut = bytes.find("\r\n", cut) + 2;
        qd::rt::write_file_atomic(file, bytes.substr(0, cut));
        w->Unload();
        // Lets whatever the unloading queued finish before the menu is triggered.
        QCoreApplication::processEvents();
        main_->mnuapri->trigger();  // "Apri Scommessa"
        auto* opener = form<qd::systems::ui::frmapri>("frmapri");
        QVERIFY(opener);
        // A single entry also shows that the failed first save left nothing to list.
        QCOMPARE(opener->ListView1->count(), 1);
        opener->ListView1->select_item(1);
        // The earlier box about the read-only folder is still in the list, so only the growth by
        // one counts.
        const int before = messages().size();
        QTest::mouseClick(opener->cmdapri, Qt::LeftButton);
        QCOMPARE(messages().size(), before + 1);
        const QString box = messages().last();
        const QString heading = english ? "The file of the bet \"rotest\" is damaged.\nLine 4: "
                                        : "Il file della scommessa \"rotest\" è danneggiato.\nRiga 4: ";
        const QString reason = english ? "the file ends earlier than expected." : "il file finisce prima del previsto.";
        QCOMPARE(box, heading + reason);
        QVERIFY(clean(box));
        if (english) {
            // Goes over a copy, because unloading a form changes the list of forms being walked.
            for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
            // The language is program-wide state, so it is put back for whatever runs next.
            QCOMPARE(qd::test::switch_language(*main_, "italiano"), QString());
        }
    }
};

// Supplies a main with the QApplication that the widgets need; the moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(Form_f1gSystemTest)
#include "Form_f1g_system_test.moc"
