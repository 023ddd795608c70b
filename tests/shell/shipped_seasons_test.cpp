// The first start of a program folder: the seasons shipped beside the program
// laid out by the start routine when the archive folder holds no archive, so
// that the lists hold every shipped season and the chooser's CALCOLO fills
// the statistics grid; an archive folder that holds archives is not touched.
#include "analysis/ui/Form_scelta_camp.h"
#include "archives/catalogue_build.h"
#include "archives/catalogue_lists.h"
#include "archives/league_database.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/program_start.h"
#include "tests/support/test_support.h"

#include <QRadioButton>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Every regular file of a folder (and its sub-folders) with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = qd::rt::read_file_bytes(e.path().string());
    return files;
}

// The seasons the source tree ships, as (league code or cup name, season).
std::set<std::pair<std::string, std::string>> shipped(bool cups)
{
    const std::map<std::string, std::string> codes = {{"it.1", "A"},   {"it.2", "B"},   {"en.1", "UK1"},
                                                      {"es.1", "SP1"}, {"fr.1", "FR1"}, {"de.1", "GE1"},
                                                      {"uefa.cl", "Uefa Champions League"}};
    std::set<std::pair<std::string, std::string>> out;
    for (const auto& season : fs::directory_iterator(QD_SEASONS_SOURCE)) {
        if (!season.is_directory()) continue;
        const int first = std::stoi(season.path().filename().string().substr(0, 4));
        for (const auto& f : fs::directory_iterator(season.path()))
            if ((f.path().stem() == "uefa.cl") == cups)
                out.emplace(codes.at(f.path().stem().string()), std::to_string(first) + "/" + std::to_string(first + 1));
    }
    return out;
}

// A program folder: the shipped seasons beside the program, an archive folder.
fs::path program_folder(const qd::test::TempDir& dir)
{
    fs::copy(QD_SHIPPED_SEASONS, dir.path() / "seasons", fs::copy_options::recursive);
    fs::create_directories(dir.path() / "archivi");
    fs::create_directories(dir.path() / "sistemi");
    return dir.path();
}

}  // namespace

class ShippedSeasonsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(fs::exists(fs::path(QD_SHIPPED_SEASONS) / "quad100.zlb"));
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::shell::register_program_windows();
    }

    // The user's own archives: the start routine leaves every file as it was.
    void an_archive_folder_that_holds_archives_is_not_touched()
    {
        qd::test::TempDir dir;
        const fs::path folder = program_folder(dir);
        const std::string archivi = (folder / "archivi").string() + "/";
        qd::archives::creazione_campionato(archivi, {"A", "2030/2031", 18, 34});
        qd::archives::rebuild_catalogue_lists(archivi);
        const auto before = snapshot(folder);
        mod_var::program_folder = folder.string();
        mod_var::start_main_program_files();
        QVERIFY(snapshot(folder) == before);
        QVERIFY(!fs::exists(folder / "archivi" / "lstupd"));
    }

    // A new user's program folder: every shipped season in the lists, the
    // update command dated, and the chooser's CALCOLO fills the grid.
    void a_new_program_folder_starts_with_every_shipped_season()
    {
        qd::test::TempDir dir;
        const fs::path folder = program_folder(dir);
        qd::ui::set_program_folder(QString::fromStdString(folder.string()));
        frmSplash* splash = qd::shell::ui::start_program(QString::fromStdString(folder.string()));
        QTest::keyClick(splash->lblVersion, Qt::Key_Return);
        MDIForm1* main = MDIForm1::instance();
        QVERIFY(main && main->isVisible());
        QVERIFY(services_->calls_of("message_box").empty());

        const std::string archivi = mod_var::archive_folder;
        const auto leagues = qd::archives::read_league_list(archivi);
        const auto cups = qd::archives::read_archive_list(archivi, qd::archives::cup_list_file);
        QVERIFY(leagues && cups);
        std::set<std::pair<std::string, std::string>> listed_leagues, listed_cups;
        for (const auto& r : *leagues) listed_leagues.emplace(r.desc.serie.value_or(""), r.desc.stagione.value_or(""));
        for (const auto& r : *cups) listed_cups.emplace(r.desc.serie.value_or(""), r.desc.stagione.value_or(""));
        QCOMPARE(leagues->size(), listed_leagues.size());
        QVERIFY(listed_leagues == shipped(false));
        QVERIFY(listed_cups == shipped(true));
        QVERIFY(main->mnuaggiorna->text().contains("/2025)"));

        // The newest seasons of Italy A and of Spain's La Liga, 2024/25, end
        // with a match day whose results the shipped files do not hold yet:
        // the chooser offers those two leagues ticked at that match day, 38,
        // and CALCOLO fills the grid with their twenty matches, counted over
        // the seasons before.
        main->mnusccalcio_Click();
        auto* chooser = qobject_cast<qd::analysis::ui::Form_scelta_camp*>(qd::ui::find_form("Form_scelta_camp"));
        QVERIFY(chooser);
        QTest::mouseClick(chooser->Option1[0], Qt::LeftButton);
        QVERIFY(chooser->Check1[0]->isEnabled());
        QCOMPARE(chooser->Check1[0]->Value(), 1);
        QCOMPARE(chooser->cmbgior_camp[0]->Text(), QString("38"));
        int ticked = 0;
        for (int i = 0; i < 45; ++i) ticked += chooser->Check1[static_cast<std::size_t>(i)]->Value();
        QCOMPARE(ticked, 2);
        chooser->cmbgior_camp[0]->setText("38");
        QCOMPARE(chooser->cmbgior_camp[0]->Text(), QString("38"));
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        auto* betting = qobject_cast<qd::betting::ui::frmquadrivo*>(qd::ui::find_form("frmquadrivo"));
        QVERIFY(betting);
        QVERIFY(betting->isVisible());
        QVERIFY(services_->calls_of("message_box").empty());
        QCOMPARE(betting->MSFlexGrid1->Rows(), 2 + 20);
        QCOMPARE(betting->MSFlexGrid1->TextMatrix(2, 1).isEmpty(), false);
    }

private:
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
};

QTEST_MAIN(ShippedSeasonsTest)
#include "shipped_seasons_test.moc"
