#include "shell/mod_var.h"

#include "shell/program_lock.h"
#include "shell/startup.h"
#include "shell/translation.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace mod_var {

std::string program_folder;
std::string archive_folder;
std::string systems_folder;
std::string current_language = qd::shell::kItaliano;
std::string source_language = qd::shell::kItaliano;
std::string prediction_level;

namespace {

std::unique_ptr<qd::shell::TranslationTable>& kept_table()
{
    static std::unique_ptr<qd::shell::TranslationTable> table;
    return table;
}

const qd::shell::TranslationTable& table()
{
    auto& t = kept_table();
    if (!t) {
        std::vector<qd::shell::TranslationRow> rows;
        try {
            const std::string path = qd::shell::file_in(program_folder, "lang.mdb");
            std::error_code ec;
            if (fs::is_regular_file(path, ec)) rows = qd::shell::read_translation_rows(path);
        } catch (...) {
            rows.clear();  // a database that cannot be read: texts stay as written
        }
        t = std::make_unique<qd::shell::TranslationTable>(std::move(rows));
    }
    return *t;
}

CatalogueRebuild& rebuild_hook()
{
    static CatalogueRebuild hook;
    return hook;
}

ShippedArchiveLayout& layout_hook()
{
    static ShippedArchiveLayout hook;
    return hook;
}

// A word that reads otherwise in English by where it stands (a football
// "Campionato" is a league, a Formula 1 one a championship) carries its
// context at the end, in braces: translate_text looks "Campionato {Formula
// 1}" up whole (its row: "Campionato {Formula 1}", "Championship") and shows
// it without the context in either language; without such a row it reads as
// "Campionato".
// The text without its context ("Campionato {Formula 1}" -> "Campionato").
std::string_view without_context(std::string_view text)
{
    if (text.size() < 4 || text.back() != '}') return text;
    const std::size_t open = text.rfind(" {");
    return open == std::string_view::npos || open == 0 ? text : text.substr(0, open);
}

}  // namespace

std::string translate_text(std::string_view text)
{
    try {
        const std::string_view plain = without_context(text);
        if (!qd::shell::is_language(current_language)) return std::string(plain);
        if (plain.size() != text.size()) {
            const auto found = table().lookup(text, source_language, current_language);
            return found ? std::string(without_context(*found)) : translate_text(plain);
        }
        auto found = table().lookup(text, source_language, current_language);
        if (!found) return std::string(text);
        return *found;
    } catch (...) {
        return std::string(text);
    }
}

std::string italian_text(std::string_view text)
{
    try {
        if (table().lookup(text, qd::shell::kItaliano, qd::shell::kItaliano)) return std::string(text);
        auto found = table().lookup(text, qd::shell::kInglese, qd::shell::kItaliano);
        if (!found || found->empty()) return std::string(text);
        return *found;
    } catch (...) {
        return std::string(text);
    }
}

std::string retranslate_text(std::string_view text)
{
    return translate_text(italian_text(text));
}

std::string program_title()
{
    return translate_text("Quadrivo Orbis") + " 2012";
}

void reload_translations()
{
    kept_table().reset();
}

namespace {

// A value other than the two languages (a damaged file) is taken as Italian
// rather than blanking every text.
std::string language_read(const std::optional<std::string>& read)
{
    return read && qd::shell::is_language(*read) ? *read : std::string(qd::shell::kItaliano);
}

}  // namespace

std::string start_language(const std::string& folder)
{
    return language_read(qd::shell::read_language_file(folder));
}

void language_step(const std::string& folder)
{
    program_folder = folder;
    auto read = qd::shell::read_language_file(folder);
    if (read) {
        current_language = language_read(read);
    } else {
        current_language = qd::shell::kItaliano;
        try {
            qd::shell::write_language_file(folder, current_language);
        } catch (...) {
        }
    }
    source_language = qd::shell::kItaliano;
}

void switch_language(const std::string& language)
{
    if (!qd::shell::is_language(language)) return;
    current_language = language;
    try {
        qd::shell::write_language_file(program_folder, language);
    } catch (...) {
        // The switch holds until the program ends; the next start-up uses the old file.
    }
}

void start_main_program_files()
{
    systems_folder = qd::shell::folder_in(program_folder, "sistemi");
    archive_folder = qd::shell::archive_folder_of(program_folder);
    try {
        if (layout_hook()) layout_hook()(program_folder);
    } catch (...) {
        // The hook says what failed; the start goes on with the archives as they are.
    }
    try {
        if (rebuild_hook()) rebuild_hook()(archive_folder);
    } catch (...) {
        // A failing catalogue rebuild still shows the main window.
    }
}

void set_catalogue_rebuild(CatalogueRebuild fn)
{
    rebuild_hook() = std::move(fn);
}

void set_shipped_archive_layout(ShippedArchiveLayout fn)
{
    layout_hook() = std::move(fn);
}

}  // namespace mod_var
