#pragma once
// Process-wide settings of the program and the procedures every window uses:
// the interface language and the translation of user texts, the program,
// archive and systems folders, the start routine.
#include <functional>
#include <string>
#include <string_view>

namespace mod_var {

// The program folder (the executable's folder; tests use their own). No
// trailing separator unless it is the root.
extern std::string program_folder;
// program folder + "/archivi/" and + "/sistemi/" (set by start_main_program).
extern std::string archive_folder;
extern std::string systems_folder;
// "italiano" or "inglese": the interface language (file `lang`).
extern std::string current_language;
// The column in which texts are looked up: "italiano". Every window keeps the
// Italian source of its captions and translates from it, so this stays
// "italiano" across language switches.
extern std::string source_language;
// "Alta" or "Media" between a predictions command and the end of its search.
extern std::string prediction_level;

// The text in `current_language`: the `traduzioni` row whose `source_language`
// column (trimmed, lower case) equals the text (trimmed, lower case, ' as `).
// No row, a missing lang.mdb or a language other than the two: the text
// unchanged. A row whose field is empty: "". Never throws. The table is read
// once from program_folder/lang.mdb on first use and kept.
std::string translate_text(std::string_view text);

// A text that may have been kept already translated (a caption stored in a
// window's model, read back from a saved system): its Italian source, the
// Italian side of the row whose English side equals it (compared as
// translate_text compares). A text that is itself an Italian text of the
// table, or that no row has, is returned unchanged. Never throws.
std::string italian_text(std::string_view text);
// translate_text(italian_text(text)): such a text in the interface language
// of the moment, whichever language it was kept in.
std::string retranslate_text(std::string_view text);

// The translation of "Quadrivo Orbis" followed by " 2012": the title of the
// main window, of message boxes and of printed pages.
std::string program_title();

// Drops the kept translation table; the next translate_text reads lang.mdb
// again (after the program folder changes, e.g. in tests).
void reload_translations();

// The language the language step takes from program_folder/lang: its value
// when it is "italiano" or "inglese", "italiano" otherwise (missing,
// unreadable or damaged). Reads only; writes nothing.
std::string start_language(const std::string& program_folder);

// Language step of the start-up: sets program_folder, reads `lang` (written
// with "italiano" when missing), sets current_language and source_language.
void language_step(const std::string& program_folder);

// Language switch: current_language := language, the file `lang` written anew
// (a failing write is ignored: the switch holds until the program ends).
// Only "italiano" and "inglese" are accepted; anything else changes nothing.
void switch_language(const std::string& language);

// Start routine without its window part: sets systems_folder and
// archive_folder from program_folder, lays out the seasons shipped beside the
// program when the archive folder holds no archive and rebuilds the
// catalogue lists, through the hooks below. The rebuild replaces each list
// whole where what it lists changed, list.dat too: it is not deleted first,
// so that a start rewrites nothing that is right already (and tries no
// write in a folder that cannot be written). Every step runs on its own; a
// failing step is skipped.
void start_main_program_files();

// Rebuild and sort of the four catalogue list files of the archive folder
// (build_archive_lists + sort_archive_lists of the league archive). Filled in
// by the archive code at start-up; empty until then (nothing is rebuilt).
using CatalogueRebuild = std::function<void(const std::string& archive_folder)>;
void set_catalogue_rebuild(CatalogueRebuild fn);

// First start: the seasons shipped beside the program (its folder "seasons")
// laid out in its archive folder when that folder holds no archive. Filled in
// by the update code at start-up; empty until then (nothing is laid out).
using ShippedArchiveLayout = std::function<void(const std::string& program_folder)>;
void set_shipped_archive_layout(ShippedArchiveLayout fn);

}  // namespace mod_var
