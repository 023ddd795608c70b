#pragma once
// The program as the decomposition window's road tests run it: a program
// folder of its own holding a real league season archived and its lists,
// answered message boxes, the main window shown; and the readers of a
// printed summary.
#include <QCoreApplication>

#include <algorithm>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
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
