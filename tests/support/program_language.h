#pragma once
// The interface language as the program takes it: the file `lang` of the
// program folder, read by the start's language step, or File > Lingua of the
// main window. And the guard every fixture that takes a language runs: the
// program then speaks the language asked, its translations found (a test
// that says "in English" and runs in Italian leaves the English roads
// untested). The windows' tests link the shell's window library.
#include <QString>

#include <filesystem>
#include <string>

#include "shell/mod_var.h"
#include "shell/startup.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/translate_captions.h"

namespace qd::test {

// Empty when the program speaks `language` ("italiano" or "inglese"): it is
// the language in force and the caption of the main menu "Archivi" reads in
// it (in English: the translations of the program folder were found);
// otherwise what is wrong.
inline QString language_spoken(const std::string& language)
{
    const QString asked = QString::fromStdString(language);
    if (mod_var::current_language != language)
        return QStringLiteral("asked for %1, the program speaks %2")
            .arg(asked, QString::fromStdString(mod_var::current_language));
    const QString menu = QString::fromStdString(mod_var::translate_text("    &Archivi   ")).trimmed();
    const QString want = language == "inglese" ? QStringLiteral("&Archives") : QStringLiteral("&Archivi");
    if (menu != want)
        return QStringLiteral("asked for %1, the main menu reads \"%2\" (translations of %3 not found?)")
            .arg(asked, menu, QString::fromStdString(mod_var::program_folder));
    return {};
}

// The same for a main window on screen: besides, its menu File > Lingua
// ticks the language and its menu "Archivi" is captioned in it (where the
// bar shows it: a child window's own menu may stand in for the main menus).
inline QString language_shown(const MDIForm1& main, const std::string& language)
{
    if (QString spoken = language_spoken(language); !spoken.isEmpty()) return spoken;
    const bool english = language == "inglese";
    if (main.mnuInglese->isChecked() != english || main.mnuItaliano->isChecked() == english)
        return QStringLiteral("asked for %1, File > Lingua ticks %2")
            .arg(QString::fromStdString(language), main.mnuInglese->isChecked() ? "Inglese" : "Italiano");
    const QString shown = main.mnuarchivi->title().trimmed();
    if (main.mnuarchivi->menuAction()->isVisible() &&
        shown != (english ? QStringLiteral("&Archives") : QStringLiteral("&Archivi")))
        return QStringLiteral("asked for %1, the main window's menu reads \"%2\"")
            .arg(QString::fromStdString(language), shown);
    return {};
}

// The language as the program's start takes it, for the windows opened from
// now on: the translations `lang_mdb` copied into the program folder (when
// given and not there yet), the folder's `lang` written with `language`, then
// the start's language step reads it and the toolkit's captions follow.
// Sets mod_var::program_folder. Returns language_spoken's verdict.
[[nodiscard]] inline QString start_in_language(const std::string& program_folder, const std::string& language,
                                               const std::filesystem::path& lang_mdb = {})
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!lang_mdb.empty() && !fs::exists(fs::path(program_folder) / "lang.mdb", ec))
        fs::copy_file(lang_mdb, fs::path(program_folder) / "lang.mdb", ec);
    try {
        qd::shell::write_language_file(program_folder, language);
    } catch (...) {
        return QStringLiteral("cannot write the language file of %1").arg(QString::fromStdString(program_folder));
    }
    mod_var::reload_translations();
    mod_var::language_step(program_folder);
    qd::shell::ui::install_standard_button_captions();
    qd::shell::ui::load_toolkit_translations();
    return language_spoken(language);
}

// The language switched as a user switches it: File > Lingua > Inglese (or
// Italiano) of the main window, where the menu File is shown and enabled;
// the translations `lang_mdb` copied into the
// program folder first (when given and not there yet). Returns
// language_shown's verdict.
[[nodiscard]] inline QString switch_language(MDIForm1& main, const std::string& language,
                                             const std::filesystem::path& lang_mdb = {})
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!lang_mdb.empty() && !fs::exists(fs::path(mod_var::program_folder) / "lang.mdb", ec)) {
        fs::copy_file(lang_mdb, fs::path(mod_var::program_folder) / "lang.mdb", ec);
        mod_var::reload_translations();
    }
    // Where a user reaches it: the menu File shown and enabled.
    if (!main.mnufile->menuAction()->isVisible() || !main.mnufile->menuAction()->isEnabled() || !main.mnufile->isEnabled())
        return QStringLiteral("File > Lingua cannot be reached: the menu File is hidden or disabled");
    (language == "inglese" ? main.mnuInglese : main.mnuItaliano)->trigger();
    return language_shown(main, language);
}

}  // namespace qd::test
