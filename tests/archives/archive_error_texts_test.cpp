// Failures of the archive layer kept by a core and told later by a window,
// reached as a user reaches them: in the Italian interface the window's
// message says what happened in Italian and carries none of the English text
// of the database engine or of the system.
#include <QRegularExpression>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "archives/ui/Form_coppa.h"
#include "archives/ui/archive_lookups_ui.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"

namespace fs = std::filesystem;
using qd::decomposition::ui::form_scomp;

// Drives real windows with scripted UI services, so a message box becomes a recorded call instead
// of a dialog that would block the run. The setup installs the services and the Italian texts and
// opens the main window. Each case then breaks one file or folder, acts as the user would and
// reads the texts recorded in services_. The cases share the temporary folder, the mod_var globals
// and the main window, so the loop resets the archive folder and the record between them.
class ArchiveErrorTextsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;

    std::string folder() const { return dir_.path().toStdString() + "/archivi/"; }

    // Walks a copy of the list of open forms, so a form that leaves the list while it unloads does
    // not upset the loop. Deferred deletes normally wait for the event loop; sending them here
    // destroys those objects before the next case starts.
    void unload_all() {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList messages() const {
        QStringList out;
        for (const auto& c : services_->calls_of("message_box")) out << c.text;
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::program_folder = dir_.path().toStdString();  // no lang.mdb: Italian texts
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        qd::archives::ui::register_cup_windows();
        qd::betting::ui::register_link_editors();
        // Built after the scripted services, the language and the window registrations are in
        // place, since the second case opens the cup window through this window's menu handler.
        main_ = new MDIForm1();
        main_->resize(1300, 900);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }
    void cleanupTestCase() {
        unload_all();
        delete main_;
        scope_.reset();
    }

    void failures_are_told_in_italian_without_english_text() {
        struct Case {
            const char* name;
            std::function<void()> break_it;  // makes the step fail
            std::function<void()> press;     // what the user does
            QString heading;                 // the window's own first line
            QString sentence;                // the translated sentence of the failure
        };
        const std::string root = dir_.path().toStdString();
        const Case cases[] = {
            {"sort of the decomposition rows, the systems folder gone",
             [&] { mod_var::systems_folder = root + "/sistemi_rimossi/"; },
             [&] {
                 auto* s = new form_scomp();
                 s->show();
                 QVERIFY(QTest::qWaitForWindowExposed(s));
                 QTest::mouseClick(s->cmdord[5], Qt::LeftButton);  // "Quota"
             },
             "Impossibile ordinare le righe della scommessa.", "archivio tmpscp.mdb"},
            {"cup window opened from the menu, its list file cannot be replaced",
             [&] {
                 // A folder that bears the list's name and has a file in it cannot be replaced by
                 // a file, so writing list2.dat fails even for a user with full rights.
                 fs::create_directories(folder() + "list2.dat");
                 std::ofstream(folder() + "list2.dat/x") << "x";
                 mod_var::archive_folder = folder();
             },
             [&] { main_->mnucompetizioni_Click(); },
             "Impossibile aggiornare l'elenco degli archivi.", "Il file list2.dat non può essere scritto"},
        };
        // Words of the engine's and the system's English messages.
        const QRegularExpression english(
            R"(\b(unable|cannot|could not|database|directory|attempt|no such|failed|denied|replace)\b)",
            QRegularExpression::CaseInsensitiveOption);
        for (const Case& c : cases) {
            // Emptied before break_it runs, so the list2.dat folder made by one case cannot reach
            // another.
            fs::remove_all(folder());
            fs::create_directories(folder());
            services_->calls.clear();
            c.break_it();
            c.press();
            // Copied before the forms are unloaded, so a message raised while they close stays out
            // of the checks.
            const QStringList told = messages();
            unload_all();
            QVERIFY2(!told.isEmpty(), c.name);
            const QString& first = told.front();
            const QString all = told.join("\n--\n");
            // The added line break makes the heading the whole first line, not just its beginning.
            // The English words are searched in all the messages, not in the first alone.
            QVERIFY2(first.startsWith(c.heading + "\n"), qPrintable(QString("%1: %2").arg(c.name, all)));
            QVERIFY2(first.contains(c.sentence), qPrintable(QString("%1: %2").arg(c.name, all)));
            QVERIFY2(!english.match(all).hasMatch(), qPrintable(QString("%1: %2").arg(c.name, all)));
        }
    }
};

QTEST_MAIN(ArchiveErrorTextsTest)
#include "archive_error_texts_test.moc"
