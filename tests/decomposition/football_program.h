#pragma once
// The program as the decomposition window's road tests run it: a program
// folder of its own holding a real league season archived and its lists,
// answered message boxes, the main window shown; a system saved, every
// window left and the system opened again as a user does it; and the
// readers of a printed summary.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest>

#include <algorithm>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "systems/ui/frmapri.h"
#include "tests/analysis/search_fixture.h"
#include "tests/support/program_language.h"
#include "tests/support/test_support.h"

namespace qd::test {

class FootballProgram {
public:
    // The program started in `language` as it starts: the program folder's
    // `lang` read by the start's language step before the main window loads.
    // `lang_mdb`: the translations copied into the program folder (none: the
    // texts stay Italian, so English needs them). Empty when the main window
    // then speaks the language asked; otherwise what is wrong (a test checks
    // it: a road "in English" run in Italian covers nothing).
    [[nodiscard]] QString open(const FootballSeason& season, const std::string& language = "italiano",
                               const std::filesystem::path& lang_mdb = {}) {
        dir = std::make_unique<TempDir>();
        std::filesystem::create_directories(dir->path() / "sistemi");
        if (!lang_mdb.empty()) std::filesystem::copy_file(lang_mdb, dir->path() / "lang.mdb");
        mod_var::systems_folder = dir->str() + "/sistemi/";
        mod_var::archive_folder = dir->str() + "/";
        const QString started = start_in_language(dir->str(), language);
        services = std::make_shared<ui::ScriptedUiServices>();
        scope_ = std::make_unique<ui::ScopedServices>(services);
        mod_var::reset_system_conditions();
        archive_league(dir->str(), "A", "2021/2022", season);
        rebuild_lists(dir->str());
        main = new MDIForm1();
        main->load();
        main->resize(1500, 1000);
        main->show();
        mod_var::archive_folder = dir->str() + "/";
        mod_var::systems_folder = dir->str() + "/sistemi/";
        return started.isEmpty() ? language_shown(*main, language) : started;
    }
    void close() {
        for (ui::Form* f : std::vector<ui::Form*>(ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main;
        main = nullptr;
        mod_var::reset_system_conditions();
        scope_.reset();
        dir.reset();
    }

    // The texts of the message boxes shown since the calls were last cleared.
    QStringList messages() const {
        QStringList out;
        for (const auto& c : services->calls_of("message_box")) out << c.text;
        return out;
    }

    // "Salva Scommessa" of a system window (`salva`), the name typed in the
    // systems manager, its "Salva Scommessa": the manager closes.
    static void save_system(QAbstractButton* salva, const char* name) {
        QVERIFY2(salva && salva->isVisible() && salva->isEnabled(), salva ? qPrintable(salva->objectName()) : "no button");
        QTest::mouseClick(salva, Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* manager = qobject_cast<systems::ui::frmapri*>(ui::find_form("frmapri"));
        QVERIFY(manager);
        QTest::keyClicks(manager->txtsistema, name);
        QTest::mouseClick(manager->Command4, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ui::find_form("frmapri"));
    }

    // Which questions may come while every window is left.
    enum class Questions {
        None,        // none at all
        FromOthers,  // none from the first window; each other one's answered "leave"
        Any,         // the first one's answered as the caller queued them, the others' "leave"
    };
    // The window left by its "Esci" (`esci`), then the window in front by
    // its own ("Esci", or the race chooser's "Command4") until no window is
    // left and the main menus are back.
    void leave_every_window(QAbstractButton* esci, Questions questions) {
        QVERIFY2(esci && esci->isVisible() && esci->isEnabled(), esci ? qPrintable(esci->objectName()) : "no button");
        QTest::mouseClick(esci, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (questions != Questions::Any) QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        services->message_answers.clear();
        for (int guard = 0; guard < 6 && !ui::Forms().empty(); ++guard) {
            ui::Form* front = nullptr;
            for (ui::Form* f : ui::Forms())
                if (f->isVisible()) front = f;
            if (!front) break;
            auto* other = front->findChild<QAbstractButton*>("cmdesci");
            if (!other) other = front->findChild<QAbstractButton*>("Command4");  // the race chooser's
            QVERIFY2(other, qPrintable(front->objectName()));
            services->message_answers.push_back(ui::vbYes);
            QTest::mouseClick(other, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            services->message_answers.clear();
        }
        if (questions == Questions::None) QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        services->calls.clear();
        QVERIFY(main->main_menus_enabled());
    }

    // File > Apri Scommessa, the system listed with this Tag chosen in the
    // list, "Apri".
    void open_saved_system(const QString& tag) {
        QVERIFY(main->mnuapri->isEnabled());
        main->mnuapri->trigger();
        auto* manager = qobject_cast<systems::ui::frmapri*>(ui::find_form("frmapri"));
        QVERIFY(manager && manager->isVisible());
        int index = 0;
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == tag) index = i;
        QVERIFY2(index > 0, qPrintable(tag));
        ui::ListItem* item = manager->ListView1->ListItems(index);
        const QRect r = manager->ListView1->visualItemRect(item);
        QTest::mouseClick(manager->ListView1->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 40, r.center().y()));
        QCOMPARE(manager->ListView1->SelectedItem(), item);
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<TempDir> dir;
    std::shared_ptr<ui::ScriptedUiServices> services;
    MDIForm1* main = nullptr;

private:
    std::unique_ptr<ui::ScopedServices> scope_;
};

// The texts printed, in order.
inline std::vector<std::string> printed(const print::RecordingSurface& rec) {
    std::vector<std::string> out;
    for (const auto& t : rec.texts()) out.push_back(t.text);
    return out;
}

// The value printed beside a label of the summary's data boxes.
inline std::string value_of(const std::vector<std::string>& texts, const std::string& label) {
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        if (trimmed(texts[i]) == trimmed(label)) return texts[i + 1];
    return "(label not printed: " + label + ")";
}

// An amount as a list, the panel or a printout shows it ("1.234,50",
// "6,85 €", "33,33%"), or a plain number ("6.85"); nothing is 0.
inline double amount_of(std::string text) {
    if (text.find(',') != std::string::npos) std::erase(text, '.');
    std::erase(text, ' ');
    std::erase(text, '%');
    if (const auto euro = text.find("€"); euro != std::string::npos) text.erase(euro);
    std::replace(text.begin(), text.end(), ',', '.');
    return text.empty() ? 0.0 : std::stod(text);
}

// The stakes and the wins a printed development shows for its bets, in the
// language the program speaks.
struct PrintedBets {
    std::vector<double> stakes, wins;
};
inline PrintedBets printed_bets(const std::vector<std::string>& texts) {
    PrintedBets out;
    const std::string bet = mod_var::translate_text("Scommessa n.");
    const std::string stake = mod_var::translate_text("   -   Importo €") + " ";
    const std::string win = mod_var::translate_text("Vincita €") + " ";
    for (const std::string& t : texts) {
        if (t.rfind(bet, 0) == 0 && t.find(stake) != std::string::npos)
            out.stakes.push_back(amount_of(t.substr(t.find(stake) + stake.size())));
        else if (t.rfind(win, 0) == 0)
            out.wins.push_back(amount_of(t.substr(win.size())));
    }
    return out;
}

}  // namespace qd::test
