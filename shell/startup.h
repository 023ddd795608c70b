#pragma once
// The files the start-up reads and writes in the program folder.
#include <optional>
#include <string>

#include "platform/runtime/codepage.h"

namespace qd::shell {

// program folder + name + "/" without a doubled separator at the root:
// folder_in("/opt/q", "archivi") == "/opt/q/archivi/", folder_in("/", "archivi") == "/archivi/".
std::string folder_in(const std::string& program_folder, const std::string& name);
// program folder + "/" + name (the plain form every other start-up step uses).
std::string file_in(const std::string& program_folder, const std::string& name);

// Deletes every file of `folder` whose name equals `name` ignoring case (the
// archive folder's file names are not case-sensitive). Failures are ignored.
void remove_file_any_case(const std::string& folder, const std::string& name);

// What the start's tidying of the program folder removes
// (qd::rt::remove_interrupted_writes): the temporary files that writes of
// its own files cut short left ("lang.tmp", "bkm.dat.tmp", "bkm2.dat.tmp",
// "bkm3.dat.tmp", any case); a user's other ".tmp" files stay.
qd::rt::LeftoverRule program_folder_leftovers();

// First value of `lang` (quoted or not); nullopt when the file is missing or
// unreadable.
std::optional<std::string> read_language_file(const std::string& program_folder);
// Writes `lang` whole: the language in double quotes, CR LF. Throws qd::FileError.
void write_language_file(const std::string& program_folder, const std::string& language);

// Last applied archive update from archivi/lstupd formatted "dd/mm/yyyy" (a
// value that is not a date as read); nullopt without the file.
std::optional<std::string> last_update_date(const std::string& program_folder);
// Caption of the update command with that date: translation of
// "Aggiorna Archivi &on Line", two spaces, translation of "(Ultimo Agg.",
// a space, the date, ")".
std::string update_menu_caption(const std::string& date);

// What the loading of the main window did with the program folder's files.
struct MainWindowFiles {
    // Value read from `lang` (nullopt: the file was missing and was written).
    std::optional<std::string> language_read;
    bool nomess = false;                    // the update check is off
    std::optional<std::string> last_update;  // from lstupd
};

// Steps 2 to 7 of the loading of the main window, every step on its own:
// reads `lang` again (writing it when missing), creates sistemi/, deletes
// sistemi/nus.dat, reads archivi/lstupd, upgrades archivi/ca0261.mdb, looks
// for `nomess`. Sets mod_var::current_language.
MainWindowFiles load_main_window_files(const std::string& program_folder);

enum class UpgradeResult { Upgraded, Unchanged, Missing, Failed };
// Widens table `calendario` of a league archive from 32 fields (identifier,
// c1..c31) to 38 by appending c32..c37 (Text 255, zero length allowed). Any
// other field count leaves the table as it is, so it runs once.
UpgradeResult upgrade_calendar_fields(const std::string& mdb_path);

}  // namespace qd::shell
