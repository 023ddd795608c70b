// The league archive window offscreen: editor key filter, team-name
// completion, save checks, unsaved mark, deletion, creation mode, standings
// and the entry point of the team-performance view.
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QtTest>

#include <cmath>
#include <filesystem>
#include <memory>

#include "archives/catalogue_build.h"
#include "archives/league_catalogue.h"
#include "archives/league_database.h"
#include "archives/match_day_editor.h"
#include "archives/ui/frmcampionati.h"
#include "archives/ui/standings_heading.h"
#include "platform/db/db.h"
#include "platform/ui/flex_grid.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/services.h"
#include "platform/ui/skin.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"
#include "tests/support/program_language.h"

namespace fs = std::filesystem;
using namespace qd::archives;
using qd::archives::ui::frmcampionati;
using qd::ui::ScriptedUiServices;

namespace {

// Builds a match from its two teams and its full-time score; half-time goals and date stay as a
// default Match has them. A test that needs those sets them on the result, as the stored-scores
// test does with " " for empty half times.
Match m(const char* home, const char* away, const char* fh, const char* fa)
{
    Match x;
    x.home_team = home;
    x.away_team = away;
    x.ft_home = fh;
    x.ft_away = fa;
    return x;
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so a test
// starts with an empty archive folder and an empty record of messages. A slot whose name ends in
// _data supplies the rows that the slot of the same name without the suffix reads with QFETCH.
class FrmcampionatiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    // Shared between the test and scope_: the window under test reports its message boxes to this
    // object, and the test reads them back from it or queues answers in message_answers before the
    // action that will ask.
    std::shared_ptr<ScriptedUiServices> services_;
    // Declared after services_, so it is destroyed before it even when cleanup() does not run.
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    // Ends in "/", unlike mod_var::program_folder, which names the same directory without it.
    std::string folder_;

    // A league of `teams` with its first match day filled.
    std::string make_league(const std::string& code, const std::string& season, int teams,
                            const std::vector<Match>& day1, const std::vector<Match>& day2 = {})
    {
        // The last figure is the number of match days, so a league made here has four whatever its
        // team count. Tests that need a realistic calendar, such as 20 teams and 38 days, call
        // creazione_campionato themselves.
        const std::string file = creazione_campionato(folder_, {code, season, teams, 4}).file_name;
        // This handle goes out of scope on return, so a window opened afterwards is not sharing
        // the file with the helper.
        OpenLeague league = apri(folder_, file, teams);
        // An empty vector means "leave the day as creation made it", not "write a day without
        // matches". That is how a test gets a league with no team names yet.
        if (!day1.empty()) league.write_match_day({1, day1});
        if (!day2.empty()) league.write_match_day({2, day2});
        return file;
    }

    void add_master_names(const std::vector<std::string>& names)
    {
        // The names database has to exist before it is opened below, and both must be done before
        // open_window() for the window to find the names.
        ensure_team_names_database(folder_);
        auto database = qd::db::Database::open(fs::path(folder_) / "drawtc.mdb");
        TeamNameList list;
        add_missing_team_names(database, list, names);
    }

    std::unique_ptr<frmcampionati> open_window()
    {
        // Loads the window without showing it. Tests that need focus, exposure or real mouse
        // positions call show() themselves; the others drive the controls and the click handlers
        // directly. Files that are to be found damaged or altered at load must be prepared before
        // this call.
        auto w = std::make_unique<frmcampionati>();
        w->iniz_cmpionati(true);
        return w;
    }

    fs::path in_folder(const std::string& file) const { return fs::path(folder_) / file; }
    // Reads the raw bytes, so two calls can prove that a file was left exactly as it was, which a
    // look at its rows could not.
    std::string bytes_of(const std::string& file) const { return qd::rt::read_file_bytes(in_folder(file).string()); }
    void write_bytes(const std::string& file, const std::string& bytes) const
    {
        // The content arrives as a new file under the old name, not as a change inside the old
        // one. The test of a save refused by a replaced archive depends on that.
        qd::rt::write_file_atomic(in_folder(file).string(), bytes);
    }
    // Runs SQL on a database of the folder (a trigger that makes a write fail).
    void run_sql(const std::string& file, const std::string& sql) const
    {
        // Uses a connection of its own, closed before the call returns, so the change is in the
        // file by the time a window opens it.
        auto database = qd::db::Database::open(in_folder(file));
        database.execute(sql);
        database.close();
    }
    // Translates with the language in force at the moment of the call, so it has to be called
    // after start_in_language() for an English expectation.
    static QString tr_it(const char* italian) { return QString::fromStdString(mod_var::translate_text(italian)); }
    // The record grows from init() to the end of the test. Counts compared with it are therefore
    // totals: a second refusal in the same test is expected to give 2, not 1.
    std::vector<ScriptedUiServices::Call> messages() const { return services_->calls_of("message_box"); }
    // The texts of the messages shown, one per line.
    QString message_texts() const
    {
        // An empty result stands for "nothing was said". Comparing this text with an empty string,
        // instead of comparing counts, makes a failing test print the unexpected message.
        QStringList out;
        for (const auto& c : messages()) out << c.text;
        return out.join("\n");
    }

private slots:
    void init()
    {
        // A new directory for each run, so leagues, lists and names of one test cannot be seen by
        // the next.
        dir_ = std::make_unique<QTemporaryDir>();
        folder_ = dir_->path().toStdString() + "/";
        mod_var::program_folder = dir_->path().toStdString();  // no lang.mdb: Italian texts
        mod_var::archive_folder = folder_;
        mod_var::current_language = "italiano";
        // Comes after the folder and the language are set, so that a translation loaded by an
        // earlier English test does not carry over into this one.
        mod_var::reload_translations();
        services_ = std::make_shared<ScriptedUiServices>();
        // From here until cleanup() resets the scope, message boxes go to the scripted services,
        // so no real dialog can block the run.
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        // As the program registers it (the team performance view loads it
        // through the registry).
        qd::archives::ui::register_frmcampionati();
        // As the program's start installs it (standard buttons, archive errors).
        qd::shell::ui::install_standard_button_captions();
    }
    void cleanup()
    {
        // The scripted services are taken out first, then the directory is removed from disk by
        // QTemporaryDir's destructor. The windows are already gone by then, since the tests own
        // them as locals or delete them themselves.
        scope_.reset();
        dir_.reset();
    }

    void goal_cells_accept_only_digits_and_hyphen_up_to_two()
    {
        // Character 8 is Backspace. It has to pass the filter along with the digits and the
        // hyphen, or a typed goal could not be erased.
        for (char32_t c : {U'0', U'9', U'-', char32_t{8}}) QVERIFY(goal_key_accepted(c));
        for (char32_t c : {U'a', U' ', U'+', U'.', U'/'}) QVERIFY(!goal_key_accepted(c));
        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "2", "2")});
        auto w = open_window();
        // Goal cells 1 to 15 hold the half-time score of matches 1 to 15 and cells 16 to 30 the
        // full-time score, so match n has its full time at n + 15. Cell 16 is the full-time home
        // score of match 1.
        auto* cell = w->txtgolcasa1[16];
        cell->clear();
        // Traced through the filter: "a" is dropped, "1" stays, "x" is dropped, "-" stays, and "7"
        // would be a third character, so "1-" is left.
        QTest::keyClicks(cell, "a1x-7");
        QCOMPARE(cell->Text(), QString("1-"));
    }

    void completion_runs_on_user_edits_only()
    {
        // The names are given out of order on purpose: the completions expected below depend on
        // the sorted order Real Madrid, Roma, Roma B, Sampdoria.
        add_master_names({"Roma B", "Roma", "Real Madrid", "Sampdoria"});
        // "Rom" is the start of two master names, so a completion running at load would visibly
        // turn it into "Roma".
        make_league("A", "2021/2022", 4, {m("Rom", "Sampdoria", "1", "0"), m("Gamma", "Delta", " ", " ")});
        auto w = open_window();
        // Loaded names are shown as stored, never completed.
        QCOMPARE(w->txtsquadre[1]->Text(), QString("Rom"));
        // Filling the cells from the archive changes their text too, and that must not count as an
        // edit of the user.
        QVERIFY(!w->model().unsaved);

        // Team cells go in pairs: match n has its home team in cell 2n - 1 and its away team in
        // cell 2n. Cell 3 is the home team of match 2.
        auto* cell = w->txtsquadre[3];
        cell->clear();
        // The first sorted name beginning with "r" is offered, in the spelling of the master list.
        // The part the user did not type is selected, so the next key overwrites it.
        QTest::keyClicks(cell, "r");
        QCOMPARE(cell->Text(), QString("Real Madrid"));
        QCOMPARE(cell->selectedText(), QString("eal Madrid"));
        // Typing over the selection leaves "Ro". Real Madrid no longer fits, and Roma sorts ahead
        // of Roma B because a name comes before a longer one that begins with it.
        QTest::keyClicks(cell, "o");  // replaces the selected tail
        QCOMPARE(cell->Text(), QString("Roma"));  // the exact name before "Roma B"
        QCOMPARE(cell->selectedText(), QString("ma"));
        QVERIFY(w->model().unsaved);

        // After Backspace nothing is completed until another key goes down.
        cell->clear();
        // The cell is already empty, so this key changes no text; it is there for the erase flag,
        // which must hold back the completion of "sa" to "Sampdoria" on the next line.
        QTest::keyClick(cell, Qt::Key_Backspace);
        cell->setText("sa");  // program-like change while the erase flag is set
        QCOMPARE(cell->Text(), QString("sa"));
        // A typed single letter is upper case.
        auto* other = w->txtsquadre[4];
        other->clear();
        // No master name begins with "z", so the result shows the upper-casing alone, without a
        // completion that could have supplied the capital.
        QTest::keyClicks(other, "z");
        QCOMPARE(other->Text(), QString("Z"));
    }

    // Each completion searches the sorted names: a binary search over the
    // 20,000 and the names that begin alike, not a pass over the list. The
    // names are counted as the list reads them, so that a search of any
    // kind (a binary one or a pass from the first name) is in the count.
    void completion_over_twenty_thousand_names_searches_and_does_not_scan()
    {
        TeamNameList list;
        std::vector<std::string> names;
        // 7919 shares no factor with 20000, so the remainders are the numbers 0 to 19999, each
        // once, in a scrambled order: i = 1 gives 7919, 2 gives 15838, 3 gives 3757. The list thus
        // gets distinct names and cannot profit from input that is already sorted.
        for (int i = 0; i < 20000; ++i) names.push_back("Team " + std::to_string(i * 7919 % 20000));
        list.assign(names);
        int found = 0;
        std::int64_t most = 0;
        for (int i = 0; i < 1000; ++i) {
            // A new counter in each round, so that most ends up as the cost of the worst single
            // completion and not as a sum or an average in which one full pass could hide.
            const TeamNameList::NameReads reads;
            // The prefixes run from "team 10" to "team 199" and each begins some name, so 1000
            // hits are due. They are typed in lower case while the names have a capital, so the
            // search must ignore case.
            found += list.complete("team 1" + std::to_string(i % 100)).has_value();
            most = std::max(most, reads.count());
        }
        QVERIFY(found == 1000);
        // Halving 20,000 names takes about 15 steps, as 2 to the 14th is 16,384 and to the 15th
        // 32,768. The limit of 20 leaves room for a few names read around the place found and none
        // for a scan.
        QVERIFY2(most <= 20, qPrintable(QString::number(most) + " names read for one completion"));
        {
            const TeamNameList::NameReads reads;
            // "Tean" sorts after each "Team ..." name, so the search runs to the end of the order
            // and has to notice that nothing there begins with it, still at the same cost.
            QVERIFY(!list.complete("Tean").has_value());
            QVERIFY2(reads.count() <= 20, qPrintable(QString::number(reads.count()) + " names read for no completion"));
        }
        {
            // The last name in the order, and a text after every name.
            const TeamNameList::NameReads reads;
            // The order is that of text, not of numbers, so "Team 9999" comes last, after "Team
            // 19999". Two searches share this counter, hence the doubled limit of 40.
            QCOMPARE(*list.complete("TEAM 9999"), std::string("Team 9999"));
            QVERIFY(!list.complete("x").has_value());
            QVERIFY2(reads.count() <= 40, qPrintable(QString::number(reads.count()) + " names read for two completions"));
        }
        // The highest number sits in the middle of the text order and is typed in full, so a
        // complete name must be found as its own completion.
        QCOMPARE(*list.complete("TEAM 19999"), std::string("Team 19999"));
    }

    void duplicate_team_refuses_the_save_with_its_own_title()
    {
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        // Spaces and lower case are there to show that the comparison is made on the normalised
        // name: as typed, the text differs from the "Alfa" in cell 1.
        w->txtsquadre[3]->setText("  alfa ");
        w->Command2_Click();
        const auto boxes = services_->calls_of("message_box");
        // The team stands twice in one match day and neither match has a date that could tell the
        // two apart, so the save is refused with a single message.
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].title, QString("Quadrivo Orbis"));
        QVERIFY(boxes[0].text.contains("Impossibile salvare! Alfa "));
        QVERIFY(w->model().unsaved);
        QCOMPARE(w->txtsquadre[3]->Text(), QString("Alfa"));  // normalised also when refused
        // With different dates for the two matches the save is accepted.
        w->txtdate[1]->setText("01/09/2021");
        w->txtdate[2]->setText("02/09/2021");
        w->Command2_Click();
        // Still the one message of the first attempt, which means the second save said nothing.
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        QVERIFY(!w->model().unsaved);
        // Lets go of the window's own connection before the test opens the file, so what is read
        // next comes from the disk and not from a state only the window can see. Other tests do
        // the same before they check a stored day.
        w->model().league.reset();
        OpenLeague league = apri(folder_, file, 4);
        QCOMPARE(*league.read_match_day(1)->matches[1].home_team, std::string("Alfa"));
        QCOMPARE(*league.read_match_day(1)->matches[1].date, (qd::rt::Date{2021, 9, 2}));
    }

    // Clicking an empty date cell proposes a date (today in the first row, the
    // first row's date below it); the date the user then types replaces the
    // proposal instead of being joined to it ("14/12/202617/08/2024").
    void typed_date_replaces_the_proposed_one()
    {
        make_league("A", "2024/2025", 4, {});
        auto w = open_window();
        w->show();
        // The proposal is made and selected on a click that gives the cell focus, and focus needs
        // an active window, so the test waits for that before it clicks.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(w->txtdate[1]->Text().isEmpty());
        QTest::mouseClick(w->txtdate[1], Qt::LeftButton, {}, w->txtdate[1]->rect().center());
        // Waits for the selection, which may come only after the click's own events have been
        // handled. The whole proposal must be selected for typing to replace it.
        QTRY_COMPARE(w->txtdate[1]->selectedText(), w->txtdate[1]->Text());
        // Needed beside the comparison above, which two empty strings would satisfy as well.
        QVERIFY(!w->txtdate[1]->Text().isEmpty());
        QTest::keyClicks(w->txtdate[1], "17/08/2024");
        QCOMPARE(w->txtdate[1]->Text(), QString("17/08/2024"));

        w->txtsquadre[3]->setText("Alfa");
        QTest::mouseClick(w->txtdate[2], Qt::LeftButton, {}, w->txtdate[2]->rect().center());
        // The second row proposes the date just typed in the first row, not today's, which shows
        // that the proposal reads the cell's present text.
        QTRY_COMPARE(w->txtdate[2]->selectedText(), QString("17/08/2024"));
        QTest::keyClicks(w->txtdate[2], "18/08/2024");
        QCOMPARE(w->txtdate[2]->Text(), QString("18/08/2024"));

        // A date already in the cell is edited where the user clicks.
        QTest::mouseClick(w->txtdate[3], Qt::LeftButton);
        QTest::mouseClick(w->txtdate[1], Qt::LeftButton, {}, w->txtdate[1]->rect().center());
        // Lets a selection that was put off until after the click take place, since otherwise the
        // check below could pass too early.
        QCoreApplication::processEvents();
        QVERIFY(w->txtdate[1]->selectedText().isEmpty());
    }

    void invalid_date_refuses_the_save_and_names_the_cell()
    {
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        {
            // The block closes this handle before the window opens the league. The stored date
            // gives the refused save something it could wrongly overwrite.
            OpenLeague league = apri(folder_, file, 4);
            MatchDay d = *league.read_match_day(1);
            d.matches[1].date = qd::rt::Date{2021, 8, 22};
            league.write_match_day(d);
        }
        auto w = open_window();
        QCOMPARE(w->txtdate[2]->Text(), QString("22/08/2021"));
        // February has no 31st day: the text has the right shape and fails only as a calendar
        // date.
        w->txtdate[2]->setText("31/02/2021");
        // A valid change next to the invalid date. It must not be saved either, so the check of
        // the stored goal at the end proves that the save takes the match day whole or not at all.
        w->txtgolcasa1[16]->setText("3");
        w->Command2_Click();
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.contains("La data della partita 2"));
        QVERIFY(boxes[0].text.contains("31/02/2021"));
        QVERIFY(w->model().unsaved);
        w->model().league.reset();
        OpenLeague league = apri(folder_, file, 4);
        const MatchDay d = *league.read_match_day(1);
        QCOMPARE(*d.matches[1].date, (qd::rt::Date{2021, 8, 22}));
        QCOMPARE(*d.matches[0].ft_home, std::string("1"));
    }

    void missing_match_day_row_on_save_is_reported_and_the_mark_kept()
    {
        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        // List positions count from 0 and match days from 1, so this shows match day 2.
        w->List1->setListIndex(1);
        w->txtgolcasa1[16]->setText("2");
        w->txtgolfuori1[16]->setText("0");
        // The row is removed through the window's own connection after the day was loaded. The
        // window therefore still shows a day that has no row left to update, and the save must
        // report that instead of passing for done.
        w->model().league->league_database.execute("DELETE FROM calendario WHERE c1 = ?", {"2"});
        w->Command2_Click();
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.startsWith("Impossibile trovare la Giornata 2"));
        QVERIFY(w->model().unsaved);
    }

    // A save the archive refuses (another copy of the program replaced the
    // file while the window had it open) says what happened in the user's
    // language, never the engine's own text, naming the league as the user
    // knows it (%1), not a table of the archive, and what was kept: the typed
    // goal stays on screen, marked unsaved, and the file keeps what it held.
    void a_save_the_archive_refuses_is_told_in_the_users_language_and_the_edit_stays_data()
    {
        // The expected text keeps %1 open. The test fills it in once the league exists, because
        // the file name is chosen when the league is created.
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");
        QTest::newRow("italiano") << false
                                  << QString("Impossibile salvare! L'archivio %1 non può essere scritto (file di "
                                             "sola lettura o sostituito da un altro programma): la modifica non è "
                                             "stata salvata.");
        QTest::newRow("inglese") << true
                                 << QString("Cannot save! The archive %1 cannot be written (read-only file, or "
                                            "replaced by another program): the change was not saved.");
    }
    void a_save_the_archive_refuses_is_told_in_the_users_language_and_the_edit_stays()
    {
        QFETCH(bool, english);
        QFETCH(QString, expected);
        // start_in_language() hands back a text that is empty when the switch worked; comparing it
        // with an empty string prints the reason otherwise. QD_LANG_MDB supplies the translations
        // that the temporary folder does not have.
        if (english) QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        // The copy another program puts in its place: the same league.
        const std::string replacement = bytes_of(file);
        auto w = open_window();
        w->show();
        QCOMPARE(w->model().open_file, file);
        // End puts the cursor behind the stored "0"; without it Backspace would have nothing to
        // its left to remove.
        QTest::keyClick(w->txtgolfuori1[16], Qt::Key_End);
        QTest::keyClick(w->txtgolfuori1[16], Qt::Key_Backspace);
        QTest::keyClicks(w->txtgolfuori1[16], "4");  // 1-0 becomes 1-4
        QVERIFY(w->model().unsaved);

        write_bytes(file, replacement);   // a new file under the old name
        QTest::mouseClick(w->Command2, Qt::LeftButton);

        QCOMPARE(messages().size(), std::size_t{1});
        const QString text = messages()[0].text;
        QCOMPARE(text, expected.arg("Ita - A 2021/2022 (" + QString::fromStdString(file) + ")"));
        // Words of the database engine's own messages, any of which would show that its text had
        // leaked into the one meant for the user.
        for (const char* engine : {"readonly", "attempt", "database", "Cannot write"})
            QVERIFY2(!text.contains(engine), qPrintable(text));
        QCOMPARE(w->txtgolfuori1[16]->Text(), QString("4"));
        QVERIFY(w->model().unsaved);
        w->model().league.reset();
        OpenLeague league = apri(folder_, file, 4);
        QCOMPARE(*league.read_match_day(1)->matches[0].ft_away, std::string("0"));
        // The language is global to the program, so it is put back for the tests that follow; in
        // the Italian row this changes nothing.
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
    }

    // A score the standings cannot count is refused at "Salva" as the user
    // typed it: the message names the match and says what is wrong, in the
    // user's language; the archive keeps its rows and the cells what was typed.
    void a_typed_score_the_standings_cannot_count_is_refused_naming_the_match_data()
    {
        // The test is given the sentence in Italian for both languages and translates it piece by
        // piece, so one row text serves the two runs.
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("typed");  // half time home, away, full time home, away of match 2
        QTest::addColumn<QString>("said");       // after "Partita 2 (Gamma - Delta), "
        const QString not_a_count = "i gol sono numeri da 0 a 99.";
        const QString one_side = "mancano i gol di una squadra: scrivere i gol di entrambe o di nessuna.";
        struct Case {
            const char* name;
            QStringList typed;
            QString said;
        };
        // In said, the text before the first quote names the score, the quoted part is what was
        // typed, and the rest is the rule. The score is the home cell, " - " and the away cell: a
        // hyphen typed at home with nothing away reads "- - ", ending in a space.
        const Case cases[] = {
            {"minus one", {"", "", "-1", "0"}, "risultato finale \"-1 - 0\": " + not_a_count},
            {"two hyphens", {"", "", "--", "1"}, "risultato finale \"-- - 1\": " + not_a_count},
            {"one and a hyphen", {"", "", "1-", "0"}, "risultato finale \"1- - 0\": " + not_a_count},
            {"a hyphen alone", {"", "", "-", ""}, "risultato finale \"- - \": " + not_a_count},
            {"one side empty", {"", "", "2", ""}, "risultato finale \"2 - \": " + one_side},
            {"half time over full time", {"3", "0", "0", "0"},
             "primo tempo \"3 - 0\": i gol del primo tempo superano quelli del risultato finale."},
            {"half time without full time", {"1", "0", "", ""},
             "primo tempo \"1 - 0\": il risultato finale è vuoto: una partita non giocata non ha altri risultati."},
        };
        // Seven cases in two languages give 14 rows. The language is added to the row name because
        // Qt Test identifies a row by it.
        for (bool english : {false, true})
            for (const Case& c : cases)
                QTest::newRow(qPrintable(QString(c.name) + (english ? ", English" : ""))) << english << c.typed << c.said;
    }
    void a_typed_score_the_standings_cannot_count_is_refused_naming_the_match()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, typed);
        QFETCH(QString, said);
        if (english) QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        const std::string file =
            make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        // The whole match day is kept for comparison, so the final check covers teams, dates and
        // both scores and not only the cells typed in.
        MatchDay before;
        {
            OpenLeague league = apri(folder_, file, 4);
            before = *league.read_match_day(1);
        }
        auto w = open_window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Match 2 in the order of the typed list: its half-time cells at 2, its full-time cells at
        // 2 + 15 = 17.
        qd::ui::TextBox* cells[] = {w->txtgolcasa1[2], w->txtgolfuori1[2], w->txtgolcasa1[17], w->txtgolfuori1[17]};
        for (int i = 0; i < 4; ++i) {
            // The cell is emptied by key before typing, so that what is typed does not join a
            // stored value. An empty entry in typed then simply leaves the cell blank.
            QTest::mouseClick(cells[i], Qt::LeftButton);
            cells[i]->selectAll();
            QTest::keyClick(cells[i], Qt::Key_Backspace);
            QTest::keyClicks(cells[i], typed[i]);
            // Shows that the key filter let the score through. The filter judges single
            // characters, so "--" and "-1" pass it and it is left to the save to refuse them.
            QCOMPARE(cells[i]->Text(), typed[i]);
        }
        QTest::mouseClick(w->Command2, Qt::LeftButton);

        QCOMPARE(messages().size(), std::size_t{1});
        // Puts the message together from the parts of said: the piece before the quote and the
        // rule after it are translated, the score between them is not. For "minus one" these are
        // "risultato finale", "-1 - 0" and the sentence about 0 to 99.
        const QString expected = tr_it("Impossibile salvare!") + " " + tr_it("Partita") + " 2 (Gamma - Delta), " +
                                 QString::fromStdString(mod_var::translate_text(said.section(" \"", 0, 0).toStdString())) +
                                 " \"" + said.section(" \"", 1).section("\": ", 0, 0) + "\": " +
                                 QString::fromStdString(mod_var::translate_text(said.section("\": ", 1).toStdString()));
        QCOMPARE(messages()[0].text, expected);
        // The expectation above goes through the same translation as the window, so with no
        // translation found both sides would agree in Italian. The fixed English opening rules
        // that out.
        if (english) QVERIFY2(messages()[0].text.startsWith("Cannot save! Match 2 (Gamma - Delta), "), qPrintable(expected));
        // A refusal leaves the typing in the cells, so the user can correct it instead of entering
        // it again.
        for (int i = 0; i < 4; ++i) QCOMPARE(cells[i]->Text(), typed[i]);
        QVERIFY(w->model().unsaved);
        w->model().league.reset();
        OpenLeague league = apri(folder_, file, 4);
        // The connection of the window was released two lines above, so this compares the stored
        // day itself with the copy taken before the window opened.
        QCOMPARE(*league.read_match_day(1), before);
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
    }
    // A score as stored is saved back as it is, unchecked, when the user
    // edits another match of its match day: scores an earlier version stored
    // that the rule for typed scores refuses never stop a save.
    void stored_scores_are_saved_back_unchecked_data()
    {
        // A single space is how an empty score is stored here, which is why these rows have " "
        // where the rows for typed scores have an empty string.
        QTest::addColumn<QStringList>("stored");  // half time home, away, full time home, away of match 1
        QTest::newRow("hyphens") << QStringList{" ", " ", "-", "-"};
        QTest::newRow("a hyphen on one side") << QStringList{" ", " ", "-", " "};
        QTest::newRow("one and a hyphen") << QStringList{" ", " ", "1-", "0"};
        QTest::newRow("one side only") << QStringList{" ", " ", "2", " "};
        QTest::newRow("minus one") << QStringList{" ", " ", "-1", "0"};
        QTest::newRow("half time over full time") << QStringList{"3", "0", "0", "0"};
        QTest::newRow("half time without full time") << QStringList{"1", "0", " ", " "};
    }
    void stored_scores_are_saved_back_unchecked()
    {
        QFETCH(QStringList, stored);
        // Filled by hand instead of through m(), because the half-time goals matter here and m()
        // sets none.
        Match first;
        first.home_team = "Alfa";
        first.away_team = "Beta";
        first.ht_home = stored[0].toStdString();
        first.ht_away = stored[1].toStdString();
        first.ft_home = stored[2].toStdString();
        first.ft_away = stored[3].toStdString();
        Match second = m("Gamma", "Delta", "0", "0");
        // Gives the second match stored blanks for its half time too, so that it is a plain match
        // that passes the rule for typed scores.
        second.ht_home = second.ht_away = " ";
        const std::string file = make_league("A", "2021/2022", 4, {first, second});
        auto w = open_window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The edit is made in match 2 alone. It is what makes the save go through the whole day
        // while match 1 keeps a score that would be refused if it were typed.
        QTest::mouseClick(w->txtgolcasa1[17], Qt::LeftButton);
        w->txtgolcasa1[17]->selectAll();
        QTest::keyClick(w->txtgolcasa1[17], Qt::Key_Backspace);
        QTest::keyClicks(w->txtgolcasa1[17], "2");
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(message_texts(), QString());
        QVERIFY(!w->model().unsaved);
        w->model().league.reset();
        OpenLeague league = apri(folder_, file, 4);
        const MatchDay d = *league.read_match_day(1);
        // Compares the match as a whole: nothing in it may be tidied up on the way, for instance
        // "1-" into "1" or a space into an empty text.
        QCOMPARE(d.matches[0], first);
        QCOMPARE(*d.matches[1].ft_home, std::string("2"));
    }

    // Scores that pass are saved as typed and the standings count them; a
    // match with both full-time cells emptied is saved as not played.
    void typed_scores_that_pass_are_saved_and_counted()
    {
        const std::string file =
            make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Works through mouse and keyboard as a user would, so the key filter and the edit
        // handling take part, which setText() would bypass in part. An empty keys text leaves the
        // cell blank.
        auto retype = [](qd::ui::TextBox* cell, const char* keys) {
            QTest::mouseClick(cell, Qt::LeftButton);
            cell->selectAll();
            QTest::keyClick(cell, Qt::Key_Backspace);
            QTest::keyClicks(cell, keys);
        };
        retype(w->txtgolcasa1[2], "1");
        retype(w->txtgolfuori1[2], "0");
        retype(w->txtgolcasa1[17], "10");
        // The leading zero is kept as typed in the archive and still counts as 9, so Gamma wins
        // 10-09 and gets its 3 points.
        retype(w->txtgolfuori1[17], "09");
        // Both full-time cells of match 1 are emptied together. One side alone would be refused,
        // while both empty mean a match not played.
        retype(w->txtgolcasa1[16], "");
        retype(w->txtgolfuori1[16], "");
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(message_texts(), QString());
        QVERIFY(!w->model().unsaved);
        // Command1 switches between the league panel and the standings; the standings must reflect
        // the day saved a moment ago.
        w->Command1_Click();
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 0), QString("Gamma"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 1), QString("3"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 2), QString("1"));   // played
        // Alfa is looked up by name because its place among the teams without points is not what
        // this test is about.
        for (int r = 0; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 0) == "Alfa")
                QCOMPARE(w->MSFlexGrid1->TextMatrix(r, 2), QString("0"));   // its match is not played now
        w->model().league.reset();
        OpenLeague league = apri(folder_, file, 4);
        const MatchDay d = *league.read_match_day(1);
        QCOMPARE(*d.matches[1].ft_home, std::string("10"));
        QCOMPARE(*d.matches[1].ft_away, std::string("09"));
        QCOMPARE(*d.matches[1].ht_home, std::string("1"));
        // An emptied score goes back to the archive as a single space, the same form an unplayed
        // match has when it is stored.
        QCOMPARE(*d.matches[0].ft_home, std::string(" "));
    }

    void first_match_day_adds_every_team_cell_to_the_master_list()
    {
        ensure_team_names_database(folder_);
        // Fifteen matches fill all 30 team cells, so an update of the master list that stopped at
        // an earlier cell would leave the final count short.
        std::vector<Match> day;
        // The strings built here live until the end of the full expression, by which time m() has
        // taken over their text, so the pointers from c_str() are not used later.
        for (int a = 0; a < 15; ++a)
            day.push_back(m(("Home " + std::to_string(a)).c_str(), ("Away " + std::to_string(a)).c_str(), " ", " "));
        make_league("A", "2021/2022", 30, day);
        auto w = open_window();
        w->Command2_Click();
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{0});
        // Cell 30 is the away team of match 15, which has index 14 in the loop. The next check
        // follows the same rule: cell 21 = 2 x 11 - 1 is the home team of match 11, index 10.
        QVERIFY(w->model().team_names.contains("Away 14"));  // cell 30
        QVERIFY(w->model().team_names.contains("Home 10"));  // cell 21
        // Closes the window before the test counts the rows through a connection of its own.
        w->Command4_Click();
        auto database = qd::db::Database::open(fs::path(folder_) / "drawtc.mdb");
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM squadre").to_int(), 30);
    }

    void only_the_first_match_day_adds_names_to_the_master_list()
    {
        ensure_team_names_database(folder_);
        // The two days have no team in common, so a name in the master list tells which day it
        // came from.
        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")},
                    {m("Epsilon", "Zeta", "1", "0"), m("Eta", "Theta", "0", "0")});
        auto w = open_window();
        // Day 2 is saved first. Had day 1 gone first, the test could not tell a list untouched by
        // day 2 from one that was filled beforehand.
        w->List1->setListIndex(1);
        w->Command2_Click();
        QVERIFY(!w->model().unsaved);
        QVERIFY(!w->model().team_names.contains("Epsilon"));
        w->List1->setListIndex(0);
        w->Command2_Click();
        QVERIFY(w->model().team_names.contains("Delta"));
        QVERIFY(!w->model().team_names.contains("Eta"));
        w->Command4_Click();
        auto database = qd::db::Database::open(fs::path(folder_) / "drawtc.mdb");
        // Four names, those of day 1. Eight would mean that day 2 was added as well.
        QCOMPARE(database.scalar("SELECT COUNT(*) FROM squadre").to_int(), 4);
    }

    void standings_rank_the_teams_of_a_match_day_saved_since_the_league_was_opened()
    {
        // No match day is written, so the team names exist nowhere until the save below. The
        // standings must pick them up from the saved day and not from what was known when the
        // league was opened.
        make_league("A", "2021/2022", 4, {});  // a new league: no team names yet
        auto w = open_window();
        const char* names[] = {"Alfa", "Beta", "Gamma", "Delta"};
        // Cells count from 1 and the array from 0. The cells pair up as Alfa - Beta and Gamma -
        // Delta, with the scores 2-0 and 1-1 set next.
        for (int k = 1; k <= 4; ++k) w->txtsquadre[static_cast<std::size_t>(k)]->setText(names[k - 1]);
        w->txtgolcasa1[16]->setText("2");
        w->txtgolfuori1[16]->setText("0");
        w->txtgolcasa1[17]->setText("1");
        w->txtgolfuori1[17]->setText("1");
        w->Command2_Click();
        QVERIFY(!w->model().unsaved);
        w->Command1_Click();
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 0), QString("Alfa"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 1), QString("3"));
        // The draw gives Gamma and Delta a point each, so Beta is alone at the bottom with none.
        // Column 5 counts its one defeat.
        QCOMPARE(w->MSFlexGrid1->TextMatrix(3, 0), QString("Beta"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(3, 5), QString("1"));
    }

    void heading_picture_lines_up_with_the_grid_and_follows_the_language()
    {
        using namespace qd::archives::ui;
        for (bool english : {false, true}) {
            // The picture is as wide as the grid's 9265 twips at 15 twips to the pixel: 617.7,
            // rounded to 618.
            const QImage img = standings_heading_picture(english).toImage();
            QCOMPARE(img.size(), QSize(618, 35));
            QCOMPARE(img.pixelColor(300, 2), standings_heading_back);
            // A cell line at every column border of the grid (team column 1600
            // twips, the others 450, the grid 15 twips in).
            for (int col = 1; col <= 17; ++col) {
                // Worked for the first border: 15 + 1600 = 1615 twips, which is pixel 108. Each
                // further border lies 450 twips, or 30 pixels, to the right.
                const int x = qRound(standings_heading_column_left_twips(col) / 15.0);
                // Row 30 is in the lower line of the heading, where each grid column has a border
                // of its own; a cell of the upper line can span several columns.
                QCOMPARE(img.pixelColor(x, 30), QColor(128, 0, 0));
            }
        }
        // One past the last column gives the right edge: 1600 + 17 x 450 = 9250 twips plus the
        // grid's offset of 15.
        QCOMPARE(standings_heading_column_left_twips(18), 15.0 + 9250.0);
        auto texts = [](bool english) {
            // Leaves out the lower line, so the texts compared are the group titles and the cells
            // that take both lines.
            QStringList out;
            for (const auto& c : standings_heading_cells(english))
                if (c.line != StandingsHeadingCell::Line::Lower) out << c.text;
            return out;
        };
        QCOMPARE(texts(false), (QStringList{"Squadre", "Pt", "Partite", "Gol", "Casa", "Gol", "Trasferta", "Gol"}));
        QCOMPARE(texts(true), (QStringList{"TEAMS", "Pt", "MATCHES", "GOALS", "HOME", "GOALS", "AWAY", "GOALS"}));
        QVERIFY(standings_heading_picture(false).toImage() != standings_heading_picture(true).toImage());

        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        // The window is a temporary that lives to the end of this statement. The image is taken
        // out of it within the statement, so nothing of the window is used afterwards.
        const QImage italian = open_window()->imgtit->pixmap().toImage();
        QCOMPARE(italian, standings_heading_picture(false).toImage());
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        const QImage english = open_window()->imgtit->pixmap().toImage();
        // The language is put back before the comparison, because a QCOMPARE that fails leaves the
        // function at once and would skip it.
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
        QCOMPARE(english, standings_heading_picture(true).toImage());
    }

    // The standings of a league with long names: the team column takes the
    // longest name of the league whole, and the heading picture above the
    // grid is drawn to the same column widths, in either language.
    void standings_show_the_longest_team_name_whole_under_a_heading_drawn_to_the_grid()
    {
        using namespace qd::archives::ui;
        // Long and short names in one league: the column has to follow the longest name, and the
        // heading has to follow the column instead of its usual 1600 twips.
        make_league("A", "2021/2022", 4,
                    {m("Paris Saint-Germain", "Borussia Mönchengladbach", "1", "0"), m("Lens", "Lyon", "2", "2")});
        for (const char* language : {"italiano", "inglese"}) {
            QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), language, QD_LANG_MDB), QString());
            auto w = open_window();
            w->Command1_Click();  // "Classifica"
            // The window is not shown in this test, so isVisible() would be false for all of it.
            // isVisibleTo() tells whether the panel would be seen if the window were.
            QVERIFY(w->picclssifica->isVisibleTo(w.get()));
            qd::ui::FlexGrid& g = *w->MSFlexGrid1;
            QCOMPARE(g.Rows(), 4);
            const QFontMetrics fm(g.font());
            for (int r = 0; r < g.Rows(); ++r) {
                const QString name = g.TextMatrix(r, 0);
                // Two checks of the same thing: the grid itself reports no shortened text, and the
                // measured name with 4 pixels to spare is no wider than the column.
                QVERIFY2(g.cut_cell_text(r, 0).isEmpty() &&
                             fm.horizontalAdvance(name) + 4 <= qd::ui::twips_to_px(g.ColWidth(0)),
                         qPrintable(QString("\"%1\" in a column %2 px wide").arg(name).arg(qd::ui::twips_to_px(g.ColWidth(0)))));
            }
            // Every column whole inside the grid, the grid inside its panel.
            QVERIFY(g.content_size_px().width() <= g.width() + 1);
            QVERIFY(g.geometry().right() <= w->picclssifica->width());
            // The picture's cell lines stand on the grid's column borders.
            const QImage img = w->imgtit->pixmap().toImage();
            // Starts at the grid's left edge and moves over by one column width at a time, so
            // after column c it stands on the border between c and c + 1.
            int x = g.x();
            for (int c = 0; c < 18; ++c) {
                x += qd::ui::twips_to_px(g.ColWidth(c));
                // The right edge of the last column is the end of the grid and not a line between
                // two columns, so there is nothing to compare.
                if (c == 17) break;
                // One pixel of difference is allowed: the grid rounds each column to whole pixels
                // and adds them up, while the picture rounds the sum of the twips once.
                QVERIFY2(std::abs(qRound(standings_heading_column_left_twips(c + 1, g.ColWidth(0)) / 15.0) - x) <= 1,
                         qPrintable(QString("column %1").arg(c + 1)));
                // The pixel is looked up where the picture's own rounding puts the line, so the
                // tolerance above does not blur this check.
                QCOMPARE(img.pixelColor(qRound(standings_heading_column_left_twips(c + 1, g.ColWidth(0)) / 15.0), 30),
                         QColor(128, 0, 0));
            }
            QVERIFY(img.width() <= w->imgtit->width());
            QCOMPARE(w->imgtit->width(), w->picclssifica->width());
        }
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
    }

    void heading_letters_contrast_with_their_background_and_fit_their_cells()
    {
        using namespace qd::archives::ui;
        // Contrast ratio of the two colours as the accessibility guidelines
        // define it (7:1 is their highest level for text).
        auto luminance = [](const QColor& c) {
            // Turns a colour channel of 0 to 255 into linear light, since the stored values are
            // not proportional to brightness; the luminance weighs the three channels after that.
            auto channel = [](int v) {
                const double x = v / 255.0;
                return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
        };
        const double a = luminance(standings_heading_letters);
        const double b = luminance(standings_heading_back);
        // The lighter colour goes on top whichever of the two it is, so the ratio is 1 or more and
        // does not depend on letters being darker than their background.
        const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        QVERIFY2(ratio >= 7.0, qPrintable(QString::number(ratio)));
        QVERIFY(standings_heading_letter_px >= 12);

        QFont font("Arial");
        font.setPixelSize(standings_heading_letter_px);
        font.setBold(true);
        const QFontMetrics fm(font);
        for (bool english : {false, true}) {
            const QImage img = standings_heading_picture(english).toImage();
            for (const StandingsHeadingCell& cell : standings_heading_cells(english)) {
                const int left = qRound(standings_heading_column_left_twips(cell.first_col) / 15.0);
                // The right edge of a cell is the left edge of the column after its last one, so a
                // title over several columns is measured against its full span.
                const int right = qRound(standings_heading_column_left_twips(cell.last_col + 1) / 15.0);
                // A cell on both lines has the picture's whole 35 pixels of height, any other cell
                // one line of 17.
                const int line_height = cell.line == StandingsHeadingCell::Line::Both ? 35 : 17;
                QVERIFY2(fm.horizontalAdvance(cell.text) + 4 <= right - left, qPrintable(cell.text));
                QVERIFY2(fm.height() <= line_height, qPrintable(cell.text));
                // The letters are drawn in their colour inside their cell
                // (counting the pixels near it: the edges are smoothed).
                const int top = cell.line == StandingsHeadingCell::Line::Lower ? 18 : 1;
                int letter_pixels = 0;
                // A pixel counts when red and green are both under 64. The cell lines have a red
                // of 128 and drop out, so only dark strokes of the letters add to the sum.
                for (int x = left + 1; x < right - 1; ++x)
                    for (int y = top; y < top + line_height - 2; ++y)
                        letter_pixels += img.pixelColor(x, y).red() < 64 && img.pixelColor(x, y).green() < 64;
                QVERIFY2(letter_pixels >= 10, qPrintable(cell.text));
            }
        }
    }

    void league_list_puts_the_newest_season_first_and_orders_a_season_by_four_digit_code()
    {
        // The leagues are created in an order unlike the expected one, so a list that merely kept
        // the order of creation would fail.
        make_league("B", "2021/2022", 4, {});     // Ita - B, "0002"
        make_league("DEN", "2021/2022", 4, {});   // no four-digit code
        make_league("A", "2020/2021", 4, {});
        make_league("A", "2021/2022", 4, {});     // Ita - A, "0001"
        auto w = open_window();
        QCOMPARE(w->ListView1->count(), 4);
        QStringList order;
        // List items count from 1; sub-item 1 is the league's name and sub-item 2 its season.
        for (int i = 1; i <= 4; ++i)
            order << w->ListView1->ListItems(i)->SubItems(1) + " " + w->ListView1->ListItems(i)->SubItems(2);
        QCOMPARE(order.at(1), QString("Ita - A 2021/2022"));
        QCOMPARE(order.at(2), QString("Ita - B 2021/2022"));
        // The position of a league without a four-digit code is its own case: it comes before the
        // coded leagues of its season, but the season still decides first, so 2020/2021 stays
        // last.
        QVERIFY(order.at(0).endsWith("2021/2022") && order.at(0) != order.at(1));  // the league without a code
        QCOMPARE(order.at(3), QString("Ita - A 2020/2021"));
        // The newest league is the one opened.
        QCOMPARE(w->model().open_file, w->ListView1->ListItems(1)->Tag().toStdString());
    }

    void unsaved_mark_blinks_and_a_load_clears_it()
    {
        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 500);
        w->txtdate[1]->setText("01/01/2022");  // dates do not mark
        QVERIFY(!w->model().unsaved);
        // Cell 1 is a half-time goal. It marks the day as unsaved just as a full-time goal or a
        // team name does, and the mark is what sets the timer going.
        w->txtgolfuori1[1]->setText("1");
        QVERIFY(w->Timer1->isActive());
        // The handler is called by hand to get one tick at a time: the first turns the shape red,
        // the second brings back its resting colour.
        w->Timer1_Timer();
        QCOMPARE(w->shapesalva->palette().color(QPalette::Window), qd::archives::ui::kShapeRed);
        w->Timer1_Timer();
        QCOMPARE(w->shapesalva->palette().color(QPalette::Window), qd::archives::ui::kShapeResting);
        // Up to 10 seconds for a timer of half a second, so a slow machine does not fail the test.
        QTRY_VERIFY_WITH_TIMEOUT(w->model().shape_red, 10000);  // the timer itself ticks
        // The answer is queued before the move, because the question is asked and answered while
        // the move is under way.
        services_->message_answers.push_back(qd::ui::vbNo);
        w->List1->setListIndex(1);  // another match day, edits dropped: mark off
        QTRY_VERIFY(!w->Timer1->isActive());
        QCOMPARE(w->List1->ListIndex(), 1);
        QCOMPARE(w->shapesalva->palette().color(QPalette::Window), qd::archives::ui::kShapeResting);
        // Day 2 was never filled, so clearing its results alters no cell and must not count as an
        // edit.
        w->Command6_Click();  // clearing results that hold nothing: no mark
        QVERIFY(!w->model().unsaved);
    }

    // A typed, unsaved match day is never dropped in silence: moving to
    // another match day, to another league or closing the window asks first.
    // Yes saves it and goes on, No drops it and goes on, Cancel stays on it
    // with the typing kept; in both languages.
    void a_typed_match_day_is_asked_about_before_it_is_left_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("english");
        // Five ways to leave the day times three answers make 15 rows in Italian. The two English
        // rows added below check the wording and are not a full second round.
        for (const char* move : {"day", "league", "close", "exit button", "standings"})
            for (int answer : {int(qd::ui::vbYes), int(qd::ui::vbNo), int(qd::ui::vbCancel)})
                QTest::addRow("%s, answer %d", move, answer) << QString(move) << answer << false;
        QTest::newRow("day in English, cancel") << "day" << int(qd::ui::vbCancel) << true;
        QTest::newRow("close in English, yes") << "close" << int(qd::ui::vbYes) << true;
    }
    void a_typed_match_day_is_asked_about_before_it_is_left()
    {
        QFETCH(QString, move);
        QFETCH(int, answer);
        QFETCH(bool, english);
        if (english) QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        // The away goal of the first match is 0 on day 1 and 2 on day 2, and will be typed as 4.
        // One cell therefore tells the stored day, the typed day and the next day apart.
        const std::string a = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")},
                                          {m("Alfa", "Gamma", "2", "2"), m("Beta", "Delta", "3", "1")});
        make_league("B", "2021/2022", 4, {m("Uno", "Due", "1", "1"), m("Tre", "Quattro", "0", "1")});
        // The window is taken out of the unique_ptr because closing may destroy it. A QPointer
        // turns null when that happens, which the checks below rely on where they test w first.
        QPointer<frmcampionati> w(open_window().release());
        w->show();
        QCOMPARE(w->model().open_file, a);
        QCOMPARE(w->List1->ListIndex(), 0);
        QTest::keyClick(w->txtgolfuori1[16], Qt::Key_End);  // the box shows its start until edited
        QTest::keyClick(w->txtgolfuori1[16], Qt::Key_Backspace);
        QTest::keyClicks(w->txtgolfuori1[16], "4");  // 1-0 becomes 1-4
        QVERIFY(w->model().unsaved);

        services_->message_answers.push_back(answer);
        bool closed = false;
        if (move == "day") {
            // A click on "Giornata 2"; the question comes once the list has handled it.
            const QRect row = w->List1->visualItemRect(w->List1->item(1));
            QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, row.center());
            QTRY_COMPARE(messages().size(), std::size_t{1});
        } else if (move == "league") {
            // Selects the first item that is not the open league. Selecting alone is not the move;
            // the click handler after the loop is.
            for (int i = 1; i <= w->ListView1->count(); ++i)
                if (w->ListView1->ListItems(i)->Tag().toStdString() != a) {
                    w->ListView1->select_item(i);
                    break;
                }
            w->ListView1_Click();
        } else if (move == "standings") {
            w->Command1_Click();  // "Classifica"
        } else if (move == "close") {
            // close() tells by its result whether the window accepted it. The exit button's
            // handler returns nothing, so there the loaded state is asked instead.
            closed = w->close();
        } else {
            w->Command4_Click();
            closed = !w->is_loaded();
        }
        // One question for one move: a second one would mean that a step of the same move asked
        // again.
        QCOMPARE(messages().size(), std::size_t{1});
        const auto ask = messages().at(0);
        QCOMPARE(ask.buttons, qd::ui::vbYesNoCancel | qd::ui::vbQuestion);
        QCOMPARE(ask.text, english ? QString("The changes to Round 1 have not been saved.\nYes: save; No: discard the changes; "
                                             "Cancel: stay here.")
                                   : QString("Le modifiche alla Giornata 1 non sono state salvate.\nSì: salva; No: scarta le "
                                             "modifiche; Annulla: resta qui."));

        // Read from the file through a separate handle, whatever the window shows. Yes alone
        // leaves the 4 in the archive; No and Cancel both leave the stored 0.
        const auto stored = apri(folder_, a, 4).read_match_day(1);
        QVERIFY(stored);
        QCOMPARE(stored->matches[0].ft_away.value_or(""), std::string(answer == qd::ui::vbYes ? "4" : "0"));
        if (answer == qd::ui::vbCancel) {
            // Nothing moved: the same league, the same day, the typing kept and still marked.
            QVERIFY(!closed);
            QVERIFY(w && w->is_loaded());
            QCOMPARE(w->model().open_file, a);
            QCOMPARE(w->List1->ListIndex(), 0);
            // The row shown selected is the day shown.
            QCOMPARE(w->List1->selectedItems().size(), 1);
            QCOMPARE(w->List1->row(w->List1->selectedItems().front()), 0);
            QCOMPARE(w->txtgolfuori1[16]->Text(), QString("4"));
            QVERIFY(w->model().unsaved);
        } else if (move == "day") {
            QCOMPARE(w->List1->ListIndex(), 1);
            // The 2 is day 2's stored away goal, which proves that the cells were loaded anew and
            // do not still show what was typed.
            QCOMPARE(w->txtgolfuori1[16]->Text(), QString("2"));
            QVERIFY(!w->model().unsaved);
        } else if (move == "league") {
            QVERIFY(w->model().open_file != a);
            QCOMPARE(w->txtsquadre[1]->Text(), QString("Uno"));
            QVERIFY(!w->model().unsaved);
        } else if (move == "standings") {
            QCOMPARE(w->model().mode, qd::archives::ui::LeagueWindowMode::Standings);
            // The editor behind shows the day as stored, no unsaved mark.
            QCOMPARE(w->txtgolfuori1[16]->Text(), QString(answer == qd::ui::vbYes ? "4" : "0"));
            QVERIFY(!w->model().unsaved);
        } else {
            QVERIFY(closed);
        }
        if (w && w->is_loaded()) {
            // Clears the mark first, or unloading the window would ask the same question again
            // with no answer queued for it.
            w->model().unsaved = false;
            w->Unload();
        }
        // Carries out pending deleteLater() calls now. Without it a closed window could outlive
        // this row and reach into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (english) QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
    }

    void delete_asks_and_only_yes_deletes()
    {
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        // No comes first, so the same window and the same league can then be used for Yes.
        services_->message_answers.push_back(qd::ui::vbNo);
        w->Command7_Click();
        QVERIFY(fs::exists(fs::path(folder_) / file));
        QVERIFY(w->is_loaded());
        const auto ask = services_->calls_of("message_box").at(0);
        QCOMPARE(ask.buttons, qd::ui::vbYesNo);
        QVERIFY(ask.text.contains("Ita - A stagione 2021/2022\r\n"));
        QCOMPARE(ask.title, QString("Quadrivo Orbis 2012"));
        services_->message_answers.push_back(qd::ui::vbYes);
        w->Command7_Click();
        QVERIFY(!fs::exists(fs::path(folder_) / file));
        QVERIFY(!w->is_loaded());
        // Both halves of a deletion are checked: the file is gone and so is the league's entry in
        // the list.
        QCOMPARE(read_league_list(folder_)->size(), std::size_t{0});
        // The window unloaded itself during the click. Its ownership is given up and the deletion
        // left to the event loop instead of happening at the end of this function; the creation
        // tests end in the same way.
        w.release()->deleteLater();
    }

    void english_window_shows_whole_match_day_names_and_an_english_deletion_prompt()
    {
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        // Made directly, because the shared helper gives a league four match days, and it takes 38
        // of them to have two-digit numbers and a list long enough to scroll.
        creazione_campionato(folder_, {"A", "2021/2022", 20, 38});
        auto w = open_window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->List1->count(), 38);
        const QFontMetrics fm(w->List1->font());
        for (int i = 0; i < w->List1->count(); ++i) {
            const QString text = w->List1->item(i)->text();
            // The viewport is the part of the list that shows text, without frame and scroll bar,
            // so a name that ends under the scroll bar would fail here. The 8 pixels are for the
            // margins around the text.
            QVERIFY2(fm.horizontalAdvance(text) + 8 <= w->List1->viewport()->width(), qPrintable(text));
        }
        services_->message_answers.push_back(qd::ui::vbNo);
        w->Command7_Click();
        const QString ask = services_->calls_of("message_box").at(0).text;
        QVERIFY2(ask.contains("Ita - A season 2021/2022\r\n"), qPrintable(ask));
        QVERIFY2(!ask.contains("stagione"), qPrintable(ask));
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
    }

    // Every league of the creation panel's list reads whole in its combo box
    // (its edit field), not only the one shown first.
    void every_league_name_fits_the_creation_combo_box()
    {
        auto w = open_window();
        qd::ui::Skin(qd::ui::Skin::Kind::ChildWindow).ApplySkin(w.get());  // as the program shows it
        // The panels are exchanged by hand to bring up the creation panel, as this test is about
        // its layout and not about the menu that leads to it.
        w->pic_campionato->hide();
        w->pic_crea->show();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QComboBox* combo = w->cmbserie;
        // The option is filled in by hand to ask the style for the combo box's edit field, the
        // area that remains for text beside the arrow button.
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = true;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics fm(combo->font());
        // Guards the loop below, which would pass without checking anything if the list were
        // empty.
        QVERIFY(combo->count() > 40);
        for (int i = 0; i < combo->count(); ++i)
            QVERIFY2(fm.horizontalAdvance(combo->itemText(i)) <= field.width(),
                     qPrintable(QString("%1: %2 > %3").arg(combo->itemText(i)).arg(fm.horizontalAdvance(combo->itemText(i))).arg(field.width())));
        // Inside the panel.
        QVERIFY(combo->geometry().right() < w->pic_crea->width());
    }

    // The creation panel's list of archived leagues shows each season whole
    // ("2019/2020", not "2019/2…").
    void the_creation_list_shows_each_season_whole()
    {
        make_league("A", "2019/2020", 4, {});
        auto w = open_window();
        qd::ui::Skin(qd::ui::Skin::Kind::ChildWindow).ApplySkin(w.get());
        w->pic_campionato->hide();
        w->pic_crea->show();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTreeWidget* list = w->ListView2;
        // A font as wide as the screen's, whatever this platform's own is; the
        // lists laid out again with it.
        QFont wide = list->font();
        wide.setPointSizeF(wide.pointSizeF() * 1.5);
        list->setFont(wide);
        // The columns get their widths when the lists are filled, so the lists have to be filled
        // again after the change of font.
        w->iniz_cmpionati(true);
        int column = -1;
        // The column is found by its heading, which is in Italian here, so the test does not
        // depend on the order of the columns.
        for (int c = 0; c < list->columnCount(); ++c)
            if (list->headerItem()->text(c) == "Stagione") column = c;
        QVERIFY(column >= 0);
        QVERIFY(list->topLevelItemCount() > 0);
        const QString season = list->topLevelItem(0)->text(column);
        QCOMPARE(season, QString("2019/2020"));
        // An item view keeps this much free on each side of a cell's text, so the text needs its
        // own width plus twice the margin.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        QVERIFY2(list->fontMetrics().horizontalAdvance(season) + 2 * margin <= list->columnWidth(column),
                 qPrintable(QString::number(list->columnWidth(column))));
    }

    // Picking a league sets its team count and its match days together: those
    // of its newest archived season, else 18 teams and 34 match days; what
    // the user had chosen before never stays half.
    void picking_a_league_sets_its_team_count_and_match_days_together()
    {
        // Two seasons of the league with different sizes: the preset has to come from the newer
        // one, 20 teams and 38 days, and not from the one created first.
        creazione_campionato(folder_, {"UK1", "2012/2013", 22, 42});
        creazione_campionato(folder_, {"UK1", "2013/2014", 20, 38});
        auto w = open_window();
        const struct {
            const char* league;
            const char* teams;
            const char* days;
        } picks[] = {{"English Premier League", "20", "38"},
                     {"Argentina (First Division)", "18", "34"},
                     {"English Premier League", "20", "38"}};
        for (const auto& p : picks) {
            // The user's own choice before the pick.
            w->cmbsquadre->setText("12");
            w->cmbGiornate->setText("9");
            w->cmbserie->setText(p.league);
            QCOMPARE(w->cmbserie->Text(), QString(p.league));
            QCOMPARE(w->cmbsquadre->Text(), QString(p.teams));
            QCOMPARE(w->cmbGiornate->Text(), QString(p.days));
        }
    }

    void creation_panel_presets_and_duplicate_refusal()
    {
        make_league("UK1", "2012/2013", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        w->cmbserie->setListIndex(5);
        QCOMPARE(w->cmbGiornate->Text(), QString("34"));  // no usable archived season: 18 teams, double round
        QCOMPARE(w->cmbsquadre->Text(), QString("18"));
        QCOMPARE(w->cmbserie->ListCount(), 44);
        QCOMPARE(w->cmbserie->List(0), QString("Argentina (First Division)"));
        QCOMPARE(w->cmbsquadre->List(0), QString("6"));
        QCOMPARE(w->cmbGiornate->List(w->cmbGiornate->ListCount() - 1), QString("50"));
        // Creation mode as the menu sets it up.
        w->Command1->setText("&Crea");
        w->cmbserie->setText("English Premier League");
        for (int y = 2011; y <= 2013; ++y) w->Cmbstagione->AddItem(QString("%1/%2").arg(y).arg(y + 1));
        // The season that already exists for this league, so this click must be refused and the
        // next one, with another season, accepted.
        w->Cmbstagione->setText("2012/2013");
        w->Command1_Click();
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QString("Il campionato di serie English Premier League per la stagione 2012/2013 "
                                        "è già presente in archivio."));
        // A refusal keeps the window open with the choices made, while a creation that works
        // closes it, as the second click shows.
        QVERIFY(w->is_loaded());
        w->Cmbstagione->setText("2013/2014");
        w->Command1_Click();
        QVERIFY(!w->is_loaded());
        QCOMPARE(read_league_list(folder_)->size(), std::size_t{2});
        w.release()->deleteLater();
    }

    // In English the creation list offers every league by its English name
    // (in the catalogue's order), and the league chosen is the one created
    // and named: a Brazilian season already there is refused by its name,
    // the next one is created under the Brazilian code.
    void creation_list_reads_in_english_and_creates_the_league_chosen()
    {
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        make_league("BRA", "2012/2013", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        // The names come from the catalogue in Italian and in its order. The combo box must show
        // their translations at the same positions and not sorted anew by their English spelling.
        const auto names = qd::archives::creation_list();
        QCOMPARE(w->cmbserie->ListCount(), static_cast<int>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i)
            QCOMPARE(w->cmbserie->List(static_cast<int>(i)), QString::fromStdString(mod_var::translate_text(names[i])));
        // The caption is translated as well, because it is compared in the language in force; the
        // Italian "&Crea" would not be taken for the creation button here.
        w->Command1->setText(tr_it("&Crea"));
        for (int y = 2011; y <= 2013; ++y) w->Cmbstagione->AddItem(QString("%1/%2").arg(y).arg(y + 1));
        w->cmbserie->setText("Brazil (Serie A)");
        QCOMPARE(w->cmbserie->Text(), QString("Brazil (Serie A)"));
        w->Cmbstagione->setText("2012/2013");
        w->Command1_Click();
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QString("The league Brazil (Serie A) for the season 2012/2013 is already in the archive."));
        w->Cmbstagione->setText("2013/2014");
        w->Command1_Click();
        QVERIFY(!w->is_loaded());
        const auto leagues = read_league_list(folder_);
        QVERIFY(leagues);
        QCOMPARE(leagues->size(), std::size_t{2});
        // Both archived leagues carry the Brazilian code, so the English name chosen was traced
        // back to the right entry and not to a neighbour in the list.
        for (const auto& league : *leagues) QCOMPARE(QString::fromStdString(league.desc.serie.value_or("")), QString("BRA"));
        w.release()->deleteLater();
    }

    void standings_view_fills_the_grid_leader_first()
    {
        // The points expected: Gamma 1 for the draw and 3 for the win, Alfa 3, Delta 1, Beta 0.
        // The last match has a goal on one side only and is not counted, or Alfa would have more
        // than 3.
        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "10", "2"), m("Gamma", "Delta", "1", "1")},
                    {m("Beta", "Gamma", "0", "3"), m("Delta", "Alfa", " ", "1")});
        auto w = open_window();
        w->Command1_Click();
        QCOMPARE(w->model().mode, qd::archives::ui::LeagueWindowMode::Standings);
        QCOMPARE(w->Command1->text(), QString("Campionati"));
        QCOMPARE(w->Caption(), QString("Classifica Ita - A - Stagione 2021/2022"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 0), QString("Gamma"));  // 4 points
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 0), QString("Alfa"));   // 3 points: 10-2 is a home win
        // Column 6 holds the goals scored. It stays at 10, so the lone away goal of the
        // half-filled match was left out here too.
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 6), QString("10"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(3, 0), QString("Beta"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(3, 1), QString("0"));
        QVERIFY(w->pic_st_cl->isVisibleTo(w.get()));
        // Back to the league panel.
        w->Command1_Click();
        QCOMPARE(w->Command1->text(), QString("Classifica"));
        QVERIFY(w->model().league.has_value());
    }

    void typed_team_names_outside_the_files_code_page_are_refused_stored_ones_kept()
    {
        // "Wisła" is written straight to the archive and so never passes the check for typed
        // names, which is how a stored name outside the code page comes about here.
        const std::string file = make_league("A", "2021/2022", 4, {m("Wisła", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        QCOMPARE(w->txtsquadre[1]->Text(), QString("Wisła"));  // stored text shown as it is
        w->txtsquadre[3]->setText("ŚLĄSK");
        // A good score typed along with the bad name. It must stay out of the archive too, as the
        // stored 0 checked below shows.
        w->txtgolcasa1[17]->setText("2");
        w->Command2_Click();
        QCOMPARE(messages().size(), std::size_t{1});
        QVERIFY2(messages()[0].text.startsWith("Impossibile salvare! La squadra di casa della partita 2 (\""),
                 qPrintable(messages()[0].text));
        QVERIFY2(messages()[0].text.contains("contiene il carattere \"Ś\""), qPrintable(messages()[0].text));
        QVERIFY(w->model().unsaved);
        {
            OpenLeague league = apri(folder_, file, 4);
            QCOMPARE(*league.read_match_day(1)->matches[1].home_team, std::string("Gamma"));
            QCOMPARE(*league.read_match_day(1)->matches[1].ft_home, std::string("0"));
        }
        // The away cell is named as such.
        w->txtsquadre[3]->setText("Gamma");
        w->txtsquadre[4]->setText("Beşiktaş");
        w->Command2_Click();
        QCOMPARE(messages().size(), std::size_t{2});
        QVERIFY2(messages()[1].text.contains("La squadra ospite della partita 2") &&
                     messages()[1].text.contains("\"ş\""),
                 qPrintable(messages()[1].text));
        // Names that fit are saved, and the stored "Wisła" is saved again as it is.
        w->txtsquadre[4]->setText("Delta");
        // This save goes through although cell 1 still holds "Wisła": the check applies to names
        // that were changed, and that one is as it was loaded.
        w->Command2_Click();
        QCOMPARE(messages().size(), std::size_t{2});
        QVERIFY(!w->model().unsaved);
        w->model().league.reset();
        OpenLeague league = apri(folder_, file, 4);
        QCOMPARE(*league.read_match_day(1)->matches[0].home_team, std::string("Wisła"));
        QCOMPARE(*league.read_match_day(1)->matches[1].ft_home, std::string("2"));
    }

    void unreadable_lists_are_reported_and_left_as_they_were_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // How many teams the standings can show in spite of the damage: none when the list of
        // leagues is lost, as no league gets opened, and all four when one of the other lists is.
        QTest::addColumn<int>("standings_rows");
        QTest::newRow("league list") << "list.dat" << "Impossibile leggere l'elenco dei campionati (list.dat)." << 0;
        QTest::newRow("match-day list") << "list_day.dat"
                                        << "Impossibile leggere l'elenco delle giornate (list_day.dat)." << 4;
        QTest::newRow("master list of names")
            << "drawtc.mdb" << "Impossibile leggere l'elenco dei nomi delle squadre (drawtc.mdb)." << 4;
    }
    void unreadable_lists_are_reported_and_left_as_they_were()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(int, standings_rows);
        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        // Begins like a row of the league list and then breaks off inside a quoted field, with
        // control characters after it. The same bytes serve for all three files, as they are no
        // valid list and no database either.
        const std::string damaged = "\"ca0001.mdb\",\"A\r\n\x01\x02 not a list nor a database\r\n";
        // Written after the league was made, so the league file itself is sound and the list is
        // the one thing wrong when the window opens.
        write_bytes(file.toStdString(), damaged);
        auto w = open_window();
        QVERIFY2(!messages().empty(), "nothing said");
        QVERIFY2(messages()[0].text.startsWith(message), qPrintable(message_texts()));
        QCOMPARE(messages()[0].buttons, qd::ui::vbExclamation);
        if (file == "list.dat") QCOMPARE(w->ListView1->count(), 0);
        if (file == "list_day.dat") {
            // The league itself is opened all the same, from its archive.
            QCOMPARE(w->List1->count(), 0);
            QCOMPARE(messages().size(), std::size_t{1});
            QVERIFY(w->model().league.has_value());
        }
        // Saving and computing are tried on purpose: neither may rewrite the damaged file or
        // complain about it a second time.
        w->Command2_Click();
        w->Command1_Click();
        // The league's standings come from the league itself; the user was
        // told once.
        QCOMPARE(w->model().mode, qd::archives::ui::LeagueWindowMode::Standings);
        QCOMPARE(w->MSFlexGrid1->Rows(), standings_rows);
        if (standings_rows > 0) QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 0), QString("Alfa"));
        QCOMPARE(messages().size(), std::size_t{1});
        // The file keeps its bytes, so whatever can still be recovered from it has not been
        // overwritten with a new, empty list.
        QCOMPARE(bytes_of(file.toStdString()), damaged);
    }

    void creation_with_an_unreadable_league_list_creates_nothing()
    {
        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        // Damaged only after the window had loaded it, so the creation has to read the list again
        // from the disk and may not go by what the window remembers.
        write_bytes("list.dat", "\"ca0001.mdb\"\r\n");
        w->Command1->setText("&Crea");
        w->cmbserie->setText("English Premier League");
        w->Cmbstagione->AddItem("2012/2013");
        w->Cmbstagione->setText("2012/2013");
        w->Command1_Click();
        QCOMPARE(messages().size(), std::size_t{1});
        QVERIFY2(messages()[0].text.startsWith("Impossibile leggere l'elenco dei campionati (list.dat)."),
                 qPrintable(message_texts()));
        QVERIFY(w->is_loaded());
        // The existing league has the first file name, ca0001.mdb, so this is the name a creation
        // would have used.
        QVERIFY(!fs::exists(in_folder("ca0002.mdb")));
    }

    void list_files_not_rewritten_after_a_creation_are_reported()
    {
        make_league("A", "2021/2022", 4, {});
        auto w = open_window();
        // The list is written to a temporary file first and then put in place of the old one. A
        // directory that already has the temporary name makes that first step fail.
        fs::create_directory(in_folder("list.dat.tmp"));  // list.dat cannot be replaced
        w->Command1->setText("&Crea");
        w->cmbserie->setText("English Premier League");
        w->Cmbstagione->AddItem("2012/2013");
        w->Cmbstagione->setText("2012/2013");
        w->Command1_Click();
        // The league itself was created, so the message speaks of the list alone and the new
        // archive is kept.
        QVERIFY(fs::exists(in_folder("ca0002.mdb")));
        QCOMPARE(messages().size(), std::size_t{1});
        QCOMPARE(messages()[0].text, QString("Impossibile aggiornare l'elenco dei campionati (list.dat)."));
        w.release()->deleteLater();
    }

    void match_day_that_cannot_be_read_is_reported_and_never_saved_over()
    {
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")},
                                             {m("Beta", "Gamma", "2", "2"), m("Delta", "Alfa", "0", "3")});
        auto w = open_window();
        // A reference into the league the window holds. It is valid until the league is reset
        // further down and is not used after that.
        qd::db::Database& database = w->model().league->league_database;
        // Renaming the table away makes the next read of a match day fail while the stored rows
        // stay whole, so they can be compared at the end.
        database.execute("ALTER TABLE calendario RENAME TO calendario_away");
        w->List1->setListIndex(1);
        QCOMPARE(messages().size(), std::size_t{1});
        QVERIFY2(messages()[0].text.startsWith("Impossibile leggere la Giornata 2 dall'archivio Ita - A 2021/2022 (" +
                                               QString::fromStdString(file) + ")."),
                 qPrintable(message_texts()));
        QCOMPARE(w->txtsquadre[1]->Text(), QString());
        // The editor is switched off, so the empty cells cannot be taken for an empty match day
        // and filled in.
        QVERIFY(!w->Picture1->isEnabled());
        QVERIFY(!w->model().unsaved);
        // Whatever the cells hold then, nothing is written over the stored day.
        database.execute("ALTER TABLE calendario_away RENAME TO calendario");
        w->txtsquadre[1]->setText("Typed");
        w->Command2_Click();
        QCOMPARE(messages().size(), std::size_t{2});
        QCOMPARE(messages()[1].text,
                 QString("Impossibile salvare! La giornata mostrata non è stata letta dall'archivio."));
        w->model().league.reset();
        OpenLeague league = apri(folder_, file, 4);
        QCOMPARE(*league.read_match_day(2)->matches[0].home_team, std::string("Beta"));
        QCOMPARE(*league.read_match_day(2)->matches[1].ft_away, std::string("3"));
    }

    void league_that_cannot_be_opened_is_reported_and_its_file_left_alone()
    {
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        // Filled with one repeated byte, so the file has some size but nothing a database could be
        // recognised by.
        const std::string damaged(8192, '\x5a');
        write_bytes(file, damaged);
        auto w = open_window();
        QCOMPARE(messages().size(), std::size_t{1});
        QVERIFY2(messages()[0].text.startsWith("Impossibile aprire l'archivio Ita - A 2021/2022 (" +
                                               QString::fromStdString(file) + ")."),
                 qPrintable(message_texts()));
        QVERIFY(!w->model().league);
        QVERIFY(!w->Picture1->isEnabled());
        // With no league open there is nothing to save to. The click adds a second message and
        // must not touch the damaged file.
        w->Command2_Click();
        QCOMPARE(messages().size(), std::size_t{2});
        QCOMPARE(bytes_of(file), damaged);
    }

    void standings_that_cannot_be_computed_are_reported_and_the_view_stays()
    {
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        // The trigger makes each update of the team table fail. The league can still be opened, as
        // the check for no messages shows, so the failure falls on the moment the standings are
        // stored.
        run_sql(file, "CREATE TRIGGER squadre_kept BEFORE UPDATE ON squadre "
                      "BEGIN SELECT RAISE(ABORT, 'squadre cannot be written'); END");
        auto w = open_window();
        QCOMPARE(messages().size(), std::size_t{0});
        w->Command1_Click();
        QCOMPARE(messages().size(), std::size_t{1});
        QVERIFY2(messages()[0].text.startsWith("Impossibile calcolare la classifica di Ita - A 2021/2022 (" +
                                               QString::fromStdString(file) + ")."),
                 qPrintable(message_texts()));
        // The mode, the caption and the panels must all still be those of the league view; a
        // switch made before the computing failed would leave some of them changed.
        QCOMPARE(w->model().mode, qd::archives::ui::LeagueWindowMode::Manage);
        QCOMPARE(w->Command1->text(), QString("Classifica"));
        QVERIFY(w->pic_campionato->isVisibleTo(w.get()));
        QVERIFY(!w->picclssifica->isVisibleTo(w.get()));
        QVERIFY(w->model().standings.empty());
        w->model().league.reset();
        {
            auto database = qd::db::Database::open(in_folder(file));
            // No team has a value other than -1 in cl1, so the failed attempt left no half-written
            // standings in the file.
            QCOMPARE(database.scalar("SELECT COUNT(*) FROM squadre WHERE cl1 <> -1").to_int(), 0);
        }
        // The team-performance view leaves no window behind.
        w.reset();
        // On failure the function returns no window, after telling the user once more, hence two
        // messages in all.
        QVERIFY(!qd::archives::ui::MostraClassifica("Ita - A"));
        QCOMPARE(messages().size(), std::size_t{2});
        QVERIFY(!qd::ui::find_form("frmcampionati"));
    }

    void master_list_that_cannot_be_updated_is_reported_and_the_match_day_saved()
    {
        ensure_team_names_database(folder_);
        // The trigger blocks new names in the master list, while the league's archive, a separate
        // file, can be written as usual.
        run_sql("drawtc.mdb", "CREATE TRIGGER names_kept BEFORE INSERT ON squadre "
                              "BEGIN SELECT RAISE(ABORT, 'no room for names'); END");
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        auto w = open_window();
        w->txtsquadre[1]->setText("Zeta");
        w->Command2_Click();
        QCOMPARE(messages().size(), std::size_t{1});
        QVERIFY2(messages()[0].text.startsWith("Impossibile aggiornare l'elenco dei nomi delle squadre (drawtc.mdb)."),
                 qPrintable(message_texts()));
        // The list in memory must not hold a name that the database refused, or the two would
        // disagree until the window is opened again.
        QVERIFY(!w->model().team_names.contains("Zeta"));
        QVERIFY(!w->model().unsaved);
        w->Command4_Click();
        OpenLeague league = apri(folder_, file, 4);
        // The match day is saved although the names could not be, so a fault in the master list
        // does not cost the user the results.
        QCOMPARE(*league.read_match_day(1)->matches[0].home_team, std::string("Zeta"));
        auto names = qd::db::Database::open(in_folder("drawtc.mdb"));
        QCOMPARE(names.scalar("SELECT COUNT(*) FROM squadre").to_int(), 0);
    }

    // Opening a league in the window, once it is whole (its date fields and
    // team table made by a first opening, nothing deleted since its last
    // compaction), writes nothing: the file keeps its bytes and its time.
    // An opening after rows were deleted gives their room back.
    void an_opening_writes_only_what_differs()
    {
        const std::string file = make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "1", "0"), m("Gamma", "Delta", "0", "0")});
        // Reads the time from the disk at each call, so it can be compared with a value taken
        // before the opening.
        auto time_of = [&] { return fs::last_write_time(in_folder(file)); };
        auto w = open_window();   // the first opening: the league made whole
        w->Command4_Click();
        // Two further openings, so a write that happened at each second opening, for example,
        // would not slip through.
        for (int opening = 2; opening <= 3; ++opening) {
            const std::string bytes = bytes_of(file);
            const auto time = time_of();
            auto again = open_window();
            QCOMPARE(again->model().open_file, file);
            QVERIFY(again->model().league.has_value());
            again->Command4_Click();
            QVERIFY2(bytes_of(file) == bytes, qPrintable(QString("opening %1 changed the file").arg(opening)));
            // The time is checked beside the bytes, because writing the same content back would
            // leave the bytes equal and still change the time.
            QVERIFY(time_of() == time);
        }
        // Rows deleted (here by another program): the room goes back.
        {
            auto database = qd::db::Database::open(in_folder(file));
            database.execute("CREATE TABLE scratch (t TEXT)");
            // About 40,000 characters of rows. Dropping the table frees their pages but leaves
            // them in the file, so the file stays larger than its content until it is compacted.
            for (int i = 0; i < 200; ++i) database.execute("INSERT INTO scratch VALUES (?)", {std::string(200, 'x')});
            database.execute("DROP TABLE scratch");
        }
        const auto size = fs::file_size(in_folder(file));
        // The window is a temporary, opened and closed within this statement, so the size can be
        // read right after it.
        open_window()->Command4_Click();
        QVERIFY(fs::file_size(in_folder(file)) < size);
        QVERIFY(messages().empty());
    }

    // Standings shown and left for a league whose team table holds them
    // already (its teams typed, no result to count yet: every value as the
    // opening stored it) write nothing: the file keeps its bytes and time.
    void standings_the_team_table_holds_already_write_nothing()
    {
        const std::string file =
            make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "", ""), m("Gamma", "Delta", "", "")});
        auto w = open_window();   // the first opening: the league made whole
        // Taken after the opening, since the first opening of a new league may itself write. What
        // is compared is the effect of the standings alone.
        const std::string bytes = bytes_of(file);
        const auto time = fs::last_write_time(in_folder(file));
        w->Command1_Click();   // "Classifica"
        QCOMPARE(w->Command1->text(), QString("Campionati"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        // With no result to count each team has 0 points, the value the opening stored already, so
        // there is no difference to write.
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 1), QString("0"));
        w->Command1_Click();   // "Campionati"
        QCOMPARE(w->Command1->text(), QString("Classifica"));
        w->Command4_Click();
        QVERIFY2(bytes_of(file) == bytes, "the standings changed the file");
        QVERIFY(fs::last_write_time(in_folder(file)) == time);
        QVERIFY(messages().empty());
    }

    void team_performance_view_opens_the_standings_of_the_named_league()
    {
        // Three seasons in mixed order, two of them of the same league: the name alone is given
        // below, so the view has to choose the newer season by itself.
        make_league("A", "2020/2021", 4, {m("Old", "Team", "1", "0"), m("Gamma", "Delta", "1", "1")});
        make_league("UK1", "2019/2020", 4, {m("Arsenal", "Chelsea", "0", "2"), m("Leeds", "Everton", "1", "1")});
        make_league("A", "2021/2022", 4, {m("Alfa", "Beta", "3", "0"), m("Gamma", "Delta", "1", "1")});
        frmcampionati* w = qd::archives::ui::MostraClassifica("Ita - A");
        QVERIFY(w);
        // In this view the window shows the standings and nothing else, so the button that would
        // lead back to the league panel is disabled.
        QVERIFY(!w->Command1->isEnabled());
        QCOMPARE(w->ListView1->SelectedItem()->SubItems(2), QString("2021/2022"));  // newest season
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 0), QString("Alfa"));
        // The last item of the list (the oldest season) is tried too.
        frmcampionati* w2 = qd::archives::ui::MostraClassifica("Eng - Premier League");
        QVERIFY(w2);
        // The earlier window is unloaded by the second call but its object can still be asked, so
        // its deletion is left for later.
        QVERIFY(!w->is_loaded());  // built afresh
        QCOMPARE(w2->MSFlexGrid1->TextMatrix(0, 0), QString("Chelsea"));
        // A league that is not in the archive gives no window, and the one from the previous call
        // is not left open in its place, as the next check shows.
        QVERIFY(!qd::archives::ui::MostraClassifica("Ger - Bundesliga"));
        QVERIFY(!qd::ui::find_form("frmcampionati"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(FrmcampionatiTest)
#include "frmcampionati_test.moc"
