// The Formula 1 decomposition window of a grand prix of thirteen drivers with
// long names and long team names, opened as the program opens it (the
// Formula 1 betting window, a press on each driver's win, the odds panel's
// "Conferma", "Scomposizione") in the main window of a 1366 x 768 screen:
// on its first opening, in Italian and in English, it lies inside the main
// window's client area and shows every text whole.
#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "betting/link_conditions.h"
#include "decomposition/ui/form_f1L.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/startup.h"
#include "shell/ui/MDIForm1.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/shell/language_check.h"
#include "tests/shell/layout_audit.h"
#include "tests/support/program_language.h"

namespace fs = std::filesystem;
using namespace qd::archives;
using qd::decomposition::ui::form_f1L;

namespace {

const std::vector<std::string>& drivers() {
    static const std::vector<std::string> names = {
        "Charles Leclerc", "Max Verstappen",  "Lewis Hamilton",  "Sergio Pérez",    "Carlos Sainz",
        "George Russell",  "Fernando Alonso", "Lando Norris",    "Esteban Ocon",    "Pierre Gasly",
        "Valtteri Bottas", "Kevin Magnussen", "Daniel Ricciardo"};
    return names;
}

const char* team(std::size_t i) {
    static const char* teams[] = {"Scuderia Ferrari",        "Oracle Red Bull Racing",  "Mercedes-AMG Petronas F1",
                                  "BWT Alpine F1 Team",      "Aston Martin Aramco F1",  "McLaren F1 Team",
                                  "Alfa Romeo F1 Team Stake", "MoneyGram Haas F1 Team"};
    return teams[i % 8];
}

}  // namespace

class FormF1LWideTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    std::string folder_;
    MDIForm1* main_ = nullptr;

    // A championship with two grand prix of the thirteen drivers, the first
    // with its arrival order, the second `grand_prix`, listed in the catalogue.
    bool archive_championship(const std::string& grand_prix) {
        const std::string file = create_f1_archive(folder_, {"Formula 1", std::nullopt, "2023"});
        auto d = open_f1_archive(folder_, file, false);
        std::vector<TypedEntry> typed;
        for (std::size_t i = 0; i < drivers().size(); ++i) typed.push_back({drivers()[i], team(i / 2)});
        if (write_typed_grand_prix(d, {"1", "05/03/2023", "Gran Premio del Bahrain"}, typed).outcome !=
                GrandPrixResult::Outcome::Written ||
            write_typed_grand_prix(d, {"2", "19/03/2023", grand_prix}, typed).outcome !=
                GrandPrixResult::Outcome::Written)
            return false;
        const qd::rt::Date day = *qd::rt::parse_date_dmy("05/03/2023");
        for (std::size_t i = 0; i < drivers().size(); ++i)
            if (!write_position(d, day, drivers()[i], PositionKind::Arrival, std::to_string(i + 1))) return false;
        refresh_archive_list(folder_, ArchiveKind::Formula1);
        return true;
    }

    // The main window as on a 1366 x 768 screen: its client area as tall as
    // the screen less the menu bar's 24 pixels.
    void size_main_window() {
        main_->setGeometry(QRect(0, 0, 1366, 768));
        QCoreApplication::processEvents();
        const int want = 768 - 24;
        const int have = main_->mdiArea->height();
        if (have != want) main_->resize(1366, 768 + (want - have));
        QCoreApplication::processEvents();
    }

    // The program started in `language` (the language file of its folder)
    // with its main window on a 1366 x 768 screen.
    void start(const std::string& language) {
        const std::string program = dir_->path().toStdString();
        folder_ = program + "/archivi/";
        fs::create_directories(folder_);
        fs::copy_file(QD_LANG_MDB, program + "/lang.mdb");
        qd::shell::write_language_file(program, language);
        qd::ui::set_program_folder(dir_->path());
        mod_var::program_folder = program;
        mod_var::language_step(program);
        mod_var::reload_translations();
        mod_var::archive_folder = folder_;
        main_ = new MDIForm1();
        main_->load();
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        size_main_window();
        QCOMPARE(main_->mdiArea->size(), QSize(1366, 768 - 24));
    }

    // The layout audit of the window inside the main window's client area,
    // and the texts of the other language left on it.
    QStringList audit(QWidget* window, bool english) {
        QStringList findings;
        const auto none = [](const QWidget*, const QWidget*) { return false; };
        for (const qd::test::LayoutFinding& f :
             qd::test::audit_window(window, main_->mdiArea->viewport(), QRect(0, 0, 1366, 768), none))
            findings << qd::test::describe(f);
        for (const qd::test::LayoutFinding& f :
             qd::test::audit_language(window, qd::test::program_translations(QD_LANG_MDB), english))
            findings << qd::test::describe(f);
        return findings;
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());
        qd::test::register_f1_road();
    }
    void cleanup() {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (main_ && mod_var::current_language != "italiano") main_->mnuItaliano_Click();
        delete main_;
        main_ = nullptr;
        scope_.reset();
        dir_.reset();
    }

    // The window's two languages, the program started in either or switched
    // to English, with a long and a short name of the grand prix.
    void long_names_show_whole_on_the_first_opening_data() {
        QTest::addColumn<QString>("started_in");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("grand_prix");
        QTest::newRow("Italian") << "italiano" << false << "Gran Premio dell'Arabia Saudita";
        QTest::newRow("Italian, short grand prix") << "italiano" << false << "Arabia Saudita";
        QTest::newRow("started in English") << "inglese" << true << "Saudi Arabia";
        QTest::newRow("started in English, long grand prix") << "inglese" << true << "Saudi Arabia Grand Prix";
        QTest::newRow("switched to English") << "italiano" << true << "Saudi Arabia";
    }
    void long_names_show_whole_on_the_first_opening() {
        QFETCH(QString, started_in);
        QFETCH(bool, english);
        QFETCH(QString, grand_prix);
        start(started_in.toStdString());
        QVERIFY(main_);
        QVERIFY(archive_championship(grand_prix.toStdString()));
        if (english && started_in != "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        QCOMPARE(qd::test::language_shown(*main_, english ? "inglese" : "italiano"), QString());

        auto* w = qd::test::open_f1_betting(*main_);
        QVERIFY(w);
        QVERIFY(qd::test::price_f1_picks(*w, qd::test::f1_win_picks(drivers(), {"2,20", "11,00", "34,00"})));
        QCOMPARE(w->lbleventisel->text(), QString("13"));
        QTest::mouseClick(w->Cmdscomposizione, Qt::LeftButton);
        auto* f = qobject_cast<form_f1L*>(qd::ui::find_form("form_f1L"));
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QStringList rows;
        for (std::size_t r = 1; r <= 13; ++r) rows << f->lbldesc[r]->text() + " " + f->lblserie[r]->text();
        QVERIFY2(rows.contains("Charles Leclerc " + grand_prix), qPrintable(rows.join(", ")));

        // As its first drawing shows it (the click's end, its layouts done),
        // and once the program's event loop has let it settle.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList findings = audit(f, english);
        for (QString& finding : findings) finding.prepend("first drawn: ");
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        findings << audit(f, english);
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("\n") + findings.join('\n')));
    }
};

QTEST_MAIN(FormF1LWideTest)
#include "form_f1L_wide_test.moc"
