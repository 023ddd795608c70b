// Team names with accents along the program's own roads, over the demo
// archives (Bundesliga and Ligue 1 2019/20, Champions League 2019/20) with
// every window the program registers: the betting window's "Controllo
// Vincita" after a search judges every played match, also those whose name
// the grid cuts ("Fortuna Düssel.", "Bor. Mönchengl.", "AS Saint-Étien.",
// "Bayern München."); a decomposition saved and reopened from its file finds
// the results of its cup rows; the league window offers names in the
// archive's order ("Málaga CF" before "Manchester City").
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <filesystem>
#include <map>
#include <memory>

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/archive_lookups.h"
#include "archives/catalogue_build.h"
#include "archives/league_database.h"
#include "archives/match_day_editor.h"
#include "archives/ui/frmcampionati.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/wincheck_panel.h"
#include "platform/db/db.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "systems/ui/frmapri.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/shell/demo_archives.h"
#include "tests/support/pointer.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::analysis::ui::Form_scelta_camp;
using qd::archives::ui::frmcampionati;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_scomp;
using qd::systems::ui::frmapri;

namespace {

template <class W>
W* loaded(const char* name)
{
    return dynamic_cast<W*>(qd::ui::find_form(name));
}

// A click on a cell of a grid, where the user would click it.
void click_cell(qd::ui::FlexGrid& g, int row, int col)
{
    const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    g.scrollTo(index);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(index).center());
}

void type_with_enter(QComboBox* box, const QString& text)
{
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

// The column of the statistics grid whose event the score makes happen:
// "1", "X" or "2".
int result_column(const std::string& home_goals, const std::string& away_goals)
{
    const int h = std::stoi(home_goals), a = std::stoi(away_goals);
    return h > a ? 2 : h == a ? 3 : 4;
}

// Keys typed one by one, accented letters as a keyboard sends them.
void type_keys(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

bool has_accent(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

}  // namespace

class AccentedNamesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;
    std::string archive_;
    // The scores of the seasons the demo archives hold, by "home|away".
    std::map<std::string, std::pair<std::string, std::string>> scores_;

    QStringList messages() const
    {
        QStringList out;
        for (const auto& c : services_->calls_of("message_box")) out << c.text;
        return out;
    }

    void remember_scores(const qd::archives::Match& m)
    {
        if (m.home_team && m.away_team && m.ft_home && m.ft_away)
            scores_[*m.home_team + "|" + *m.away_team] = {*m.ft_home, *m.ft_away};
    }

    // "Gestione Scommesse > Calcio": the chooser, by match day.
    Form_scelta_camp* open_chooser()
    {
        main_->mnusccalcio->trigger();
        auto* chooser = loaded<Form_scelta_camp>("Form_scelta_camp");
        if (!chooser) return nullptr;
        QTest::mouseClick(chooser->Option1[0], Qt::LeftButton);
        return chooser;
    }

    // The cup picker of the chooser: the Champions League archive, its
    // default choice taken back, the played matches of `team` chosen.
    int choose_cup_matches(Form_scelta_camp& chooser, const std::string& team)
    {
        QTest::mouseClick(chooser.Check1[45], Qt::LeftButton);
        if (!chooser.Frame_comp->isVisible()) return 0;
        qd::ui::ListView& archives = *chooser.ListView1;
        QTest::mouseClick(archives.viewport(), Qt::LeftButton, {},
                          archives.visualItemRect(archives.topLevelItem(0)).center());
        qd::ui::FlexGrid& g = *chooser.MSFlexGrid1;
        int chosen = 0;
        for (int r = 1; r < g.Rows(); ++r) {
            const bool ticked = !g.text_utf8(r, 4).empty();
            const bool wanted = (g.text_utf8(r, 2) == team || g.text_utf8(r, 3) == team) &&
                                scores_.count(g.text_utf8(r, 2) + "|" + g.text_utf8(r, 3)) > 0;
            if (ticked != wanted) click_cell(g, r, 2);
            chosen += wanted;
        }
        QTest::mouseClick(chooser.cmdconferma, Qt::LeftButton);
        return chosen;
    }

    // On every row of the statistics grid, the event that happened at odds
    // 1,10; then "Integrali". The number of rows whose cut name holds an
    // accent.
    int bet_on_what_happened(frmquadrivo& w)
    {
        w.resize(1300, 700);
        const auto& matches = w.model().analysed_matches;
        int accented = 0;
        for (std::size_t k = 0; k < matches.size(); ++k) {
            const auto& m = matches[k];
            const auto score = scores_.find(m.home_team + "|" + m.away_team);
            if (score == scores_.end()) return -1;
            const int row = static_cast<int>(k) + 2;
            const std::string home = w.MSFlexGrid1->text_utf8(row, 0), away = w.MSFlexGrid1->text_utf8(row, 1);
            if (home != qd::archives::grid_form(m.home_team) || away != qd::archives::grid_form(m.away_team))
                return -1;
            if ((home != m.home_team && has_accent(home)) || (away != m.away_team && has_accent(away))) ++accented;
            click_cell(*w.MSFlexGrid1, row, result_column(score->second.first, score->second.second));
            type_with_enter(w.cmbquota, "1.1");
        }
        QTest::mouseClick(w.Command12, Qt::LeftButton);  // "Integrali"
        return accented;
    }

    // "Controllo Vincita": the one bet wins, every match judged.
    void expect_the_bet_won(frmquadrivo& w)
    {
        QCOMPARE(w.model().bets.size(), std::size_t{1});
        const auto before = messages().size();
        QTest::mouseClick(w.Command14, Qt::LeftButton);
        QStringList missing;
        for (const auto& row : w.lblaggiornate) missing << row[2]->text();
        QVERIFY2(!w.pic_aggiornate->isVisible(), qPrintable("not judged: " + missing.join(", ")));
        QCOMPARE(messages().size(), before);
        QVERIFY(w.pic_vincite->isVisible());
        QCOMPARE(w.MSFlexGrid2->Rows(), 2);
        QCOMPARE(w.MSFlexGrid2->text_utf8(1, 0), std::string("N. 1"));
        QCOMPARE(w.lbltotalevincenti->text(), QString("1"));
        QTest::mouseClick(w.Command16, Qt::LeftButton);  // "Esci"
    }

private slots:
    void initTestCase()
    {
        const auto de = qd::test::shared_data_file("openfootball/2019-20/de.1.json");
        const auto fr = qd::test::shared_data_file("openfootball/2019-20/fr.1.json");
        const auto cl = qd::test::shared_data_file("openfootball/2019-20/uefa.cl.json");
        if (de.empty() || fr.empty() || cl.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        for (const auto& file : {de, fr})
            for (const auto& d : qd::test::as_stored(qd::test::load_football_season(file)).match_days)
                for (const auto& m : d.matches) remember_scores(m);
        // The demo's cup archive is played up to its round of 16.
        for (const auto& m : qd::test::load_cup_season(cl).matches) {
            if (m.round == "Round of 16") break;
            remember_scores(m.match);
        }
    }

    void init()
    {
        dir_ = std::make_unique<qd::test::TempDir>();
        const std::string folder = dir_->str();
        archive_ = folder + "/archivi/";
        fs::create_directories(archive_);
        fs::create_directories(folder + "/sistemi");
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::ui::set_program_folder(QString::fromStdString(folder));
        mod_var::program_folder = folder;
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        mod_var::archive_folder = archive_;
        mod_var::systems_folder = folder + "/sistemi/";
        QVERIFY(qd::test::write_demo_archives(archive_));
        qd::shell::register_program_windows();
        mod_var::start_main_program_files();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1366, 768);
        main_->show();
        mod_var::reset_system_conditions();
    }

    void cleanup()
    {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        main_ = nullptr;
        scope_.reset();
        dir_.reset();
    }

    // A search of both leagues by match day, the event that happened on each
    // match, "Integrali", "Controllo Vincita": the bet wins, so every match
    // was found and judged, the cut accented names among them.
    void the_win_check_judges_every_played_league_match_data()
    {
        QTest::addColumn<int>("day");
        for (int day : {1, 14, 27}) QTest::addRow("match day %d", day) << day;
    }
    void the_win_check_judges_every_played_league_match()
    {
        QFETCH(int, day);
        Form_scelta_camp* chooser = open_chooser();
        QVERIFY(chooser);
        for (int slot : {7, 9}) {  // Ligue 1, Bundesliga
            QCOMPARE(chooser->Check1[static_cast<std::size_t>(slot)]->Value(), 1);
            chooser->cmbgior_camp[static_cast<std::size_t>(slot)]->setListIndex(day - 1);
            QCOMPARE(chooser->cmbgior_camp[static_cast<std::size_t>(slot)]->Text(), QString::number(day));
        }
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        frmquadrivo* w = loaded<frmquadrivo>("frmquadrivo");
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->model().analysed_matches.size(), std::size_t{19});
        const int accented = bet_on_what_happened(*w);
        QVERIFY2(accented >= 2, qPrintable(QString("rows with a cut accented name: %1").arg(accented)));
        expect_the_bet_won(*w);
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" | ")));
    }

    // The first open match days (their defaults): "Controllo Vincita" lists
    // every match in play as still without a result, by its day, its label
    // and the grid's names (accented ones cut as the grid cuts them).
    void the_win_check_lists_the_matches_still_without_a_result()
    {
        Form_scelta_camp* chooser = open_chooser();
        QVERIFY(chooser);
        QCOMPARE(chooser->cmbgior_camp[7]->Text(), QString("29"));
        QCOMPARE(chooser->cmbgior_camp[9]->Text(), QString("30"));
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        frmquadrivo* w = loaded<frmquadrivo>("frmquadrivo");
        QVERIFY(w && w->isVisible());
        const auto& matches = w->model().analysed_matches;
        QCOMPARE(matches.size(), std::size_t{19});
        w->resize(1300, 700);
        std::map<std::string, std::string> expected;  // grid text -> "day|label"
        for (std::size_t k = 0; k < matches.size(); ++k) {
            const int row = static_cast<int>(k) + 2;
            click_cell(*w->MSFlexGrid1, row, 2);
            type_with_enter(w->cmbquota, "1.1");
            expected[w->MSFlexGrid1->text_utf8(row, 0) + " - " + w->MSFlexGrid1->text_utf8(row, 1)] =
                std::to_string(matches[k].match_day_number) + "|" + matches[k].match_league_label;
        }
        int cut_accented = 0;
        for (const auto& [text, where] : expected)
            for (const char* cut : {"Fortuna Düssel.", "Bor. Mönchengl.", "AS Saint-Étien."})
                cut_accented += text.find(cut) != std::string::npos;
        QVERIFY2(cut_accented >= 2, qPrintable(QString::number(cut_accented)));
        QTest::mouseClick(w->Command12, Qt::LeftButton);  // "Integrali"
        QTest::mouseClick(w->Command14, Qt::LeftButton);
        QVERIFY(w->pic_aggiornate->isVisible());
        QCOMPARE(w->lblaggiornate.size(), matches.size());
        for (const auto& row : w->lblaggiornate) {
            const std::string text = row[2]->text().toStdString();
            const auto it = expected.find(text);
            QVERIFY2(it != expected.end(), text.c_str());
            QCOMPARE(row[0]->text().toStdString() + "|" + row[1]->text().toStdString(), it->second);
        }
        QVERIFY(messages().isEmpty());
        QTest::mouseClick(w->Command17, Qt::LeftButton);  // "Ok"
        QVERIFY(!w->pic_aggiornate->isVisible());
    }

    // Bayern's group matches of the Champions League ("Bayern München (GER)",
    // cut to "Bayern München."): judged by the betting window; then decomposed,
    // saved, reopened from the file through "Apri Scommessa", and checked by
    // the decomposition's own "Controllo": every row found and won.
    void a_reopened_decomposition_finds_the_results_of_its_cup_rows()
    {
        Form_scelta_camp* chooser = open_chooser();
        QVERIFY(chooser);
        for (int slot : {7, 9}) {  // the leagues left out
            qd::test::click_box(chooser->Check1[static_cast<std::size_t>(slot)]);
            QCOMPARE(chooser->Check1[static_cast<std::size_t>(slot)]->Value(), 0);
        }
        const int chosen = choose_cup_matches(*chooser, "Bayern München (GER)");
        QCOMPARE(chosen, 6);
        QCOMPARE(chooser->Check1[45]->Value(), 1);
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        frmquadrivo* w = loaded<frmquadrivo>("frmquadrivo");
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->model().analysed_matches.size(), std::size_t{6});
        QCOMPARE(bet_on_what_happened(*w), 6);
        expect_the_bet_won(*w);

        // "Scomposizione", the pairs ticked, "Salva Scommessa".
        QTest::mouseClick(w->Cmdscomposizione, Qt::LeftButton);
        QPointer<form_scomp> d = loaded<form_scomp>("form_scomp");
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->model().n(), 6);
        QTest::mouseClick(d->Check1[0], Qt::LeftButton);
        QCOMPARE(d->model().groups[0].count, std::int64_t{15});
        QTest::mouseClick(d->cmdsalva, Qt::LeftButton);
        auto* manager = loaded<frmapri>("frmapri");
        QVERIFY(manager);
        manager->txtsistema->setText("bayern");
        QTest::mouseClick(manager->Command4, Qt::LeftButton);
        QVERIFY(fs::exists(fs::path(mod_var::systems_folder) / "bayernscp.dat"));

        // "Apri Scommessa" closes every window and reopens the file.
        main_->mnuapri->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!d);
        manager = loaded<frmapri>("frmapri");
        QVERIFY(manager);
        bool found = false;
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == "bayern#") {  // a decomposition
                manager->ListView1->select_item(i);
                found = true;
            }
        QVERIFY(found);
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QCoreApplication::processEvents();
        form_scomp* again = loaded<form_scomp>("form_scomp");
        QVERIFY2(again, qPrintable(messages().join(" | ")));
        QCOMPARE(again->model().n(), 6);
        for (int r = 0; r < 6; ++r) {
            const auto& row = again->model().rows[static_cast<std::size_t>(r)];
            QVERIFY2(row.lbldesc.find("Bayern München.") != std::string::npos, row.lbldesc.c_str());
        }

        const auto before = messages().size();
        QTest::mouseClick(again->wincheck.cmdcontrollo, Qt::LeftButton);
        QVERIFY2(messages().size() == before, qPrintable(messages().join(" | ")));
        QVERIFY(again->wincheck.pic_vincite->isVisible());
        for (int r = 0; r < 6; ++r) QVERIFY(again->model().rows[static_cast<std::size_t>(r)].won);
        QCOMPARE(again->wincheck.lbltotalevincenti->text(), QString("15"));
    }

    // The league window opened from "Archivi": typed letters complete to the
    // first name of the master list in the archive's order, accents beside
    // their base letter, case ignored and accents as typed.
    void the_league_window_offers_names_in_the_archives_order()
    {
        {
            const auto es = qd::test::shared_data_file("openfootball/2012-13/es.1.json");
            const auto en = qd::test::shared_data_file("openfootball/2012-13/en.1.json");
            const auto fr = qd::test::shared_data_file("openfootball/2014-15/fr.1.json");
            QVERIFY(!es.empty() && !en.empty() && !fr.empty());
            std::vector<std::string> names;
            for (const auto& file : {es, en, fr})
                for (const auto& t : qd::test::load_football_season(file).teams) names.push_back(t);
            // The master list as the league window's saves fill it.
            qd::archives::ensure_team_names_database(archive_);
            auto database = qd::db::Database::open(fs::path(archive_) / "drawtc.mdb");
            qd::archives::TeamNameList list;
            qd::archives::add_missing_team_names(database, list, names);
        }
        main_->mnucampionato_seleziona->trigger();
        auto* w = loaded<frmcampionati>("frmcampionati");
        QVERIFY(w && w->isVisible());
        QVERIFY(w->txtsquadre[1]->isVisible());
        struct Case {
            const char* typed;
            const char* offered;
        } cases[] = {
            {"M", "Málaga CF"},          // before "Manchester City": á sorts as a
            {"ma", "Manchester City"},   // Like "ma*" keeps the accent: not Málaga
            {"Má", "Málaga CF"},
            {"Manchester U", "Manchester United"},
            {"é", "Évian Thonon Gaillard"},
            {"Atl", "Atlético Madrid"},
            {"Real S", "Real Sociedad"},
        };
        for (const Case& c : cases) {
            auto* cell = w->txtsquadre[3];
            cell->setFocus();
            cell->selectAll();
            QTest::keyClick(cell, Qt::Key_Delete);
            type_keys(cell, QString::fromUtf8(c.typed));
            QCOMPARE(cell->Text(), QString::fromUtf8(c.offered));
            const QString typed = QString::fromUtf8(c.typed);
            QCOMPARE(cell->selectedText(), QString::fromUtf8(c.offered).mid(typed.size()));
        }
        services_->message_answers.push_back(qd::ui::vbNo);  // the edited match day is not kept
        w->Unload();
    }
};

QTEST_MAIN(AccentedNamesTest)
#include "accented_names_test.moc"
