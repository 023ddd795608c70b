#include "shell/startup.h"

#include "platform/db/jet_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/error.h"
#include "shell/mod_var.h"
#include "shell/program_lock.h"
#include "shell/translation.h"

#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace qd::shell {

std::string folder_in(const std::string& program_folder, const std::string& name)
{
    if (!program_folder.empty() && program_folder.back() == '/') return program_folder + name + "/";
    return program_folder + "/" + name + "/";
}

std::string file_in(const std::string& program_folder, const std::string& name)
{
    return program_folder + "/" + name;
}

void remove_file_any_case(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    const std::string wanted = db::jet_lcase(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (db::jet_lcase(it->path().filename().string()) != wanted) continue;
        std::error_code rm;
        if (it->is_regular_file(rm)) fs::remove(it->path(), rm);
    }
}

namespace {

std::optional<std::string> first_value(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    try {
        auto reader = qd::rt::DatReader::from_file(path);
        if (reader.at_end()) return std::string();
        return reader.next_item().str();
    } catch (const qd::Error&) {
        // Not in the record format (e.g. a bare word with blanks): the first line as is.
        try {
            std::string text = qd::rt::cp1252_to_utf8(qd::rt::read_file_bytes(path));
            auto end = text.find_first_of("\r\n,");
            text = text.substr(0, end);
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                text = text.substr(1, text.size() - 2);
            return text;
        } catch (...) {
            return std::nullopt;
        }
    }
}

}  // namespace

qd::rt::LeftoverRule program_folder_leftovers()
{
    return qd::rt::temporary_copies_of([](const std::string& target) {
        std::string name = target;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "lang" and the bookmaker files bkm*.dat.
        return name == "lang" || (name.size() >= 7 && name.starts_with("bkm") && name.ends_with(".dat"));
    });
}

std::optional<std::string> read_language_file(const std::string& program_folder)
{
    return first_value(file_in(program_folder, "lang"));
}

void write_language_file(const std::string& program_folder, const std::string& language)
{
    qd::rt::DatWriter w;
    w.write_record({language});
    w.save(file_in(program_folder, "lang"));
}

std::optional<std::string> last_update_date(const std::string& program_folder)
{
    auto value = first_value(archive_folder_of(program_folder) + "lstupd");
    if (!value) return std::nullopt;
    auto date = qd::rt::parse_date_typed(*value);
    if (!date) date = qd::rt::parse_date_iso(*value);
    if (date) return qd::rt::format_dmy(*date);
    return value;
}

std::string update_menu_caption(const std::string& date)
{
    return mod_var::translate_text("Aggiorna Archivi &on Line") + "  " +
           mod_var::translate_text("(Ultimo Agg.") + " " + date + ")";
}

MainWindowFiles load_main_window_files(const std::string& program_folder)
{
    MainWindowFiles out;
    try {
        out.language_read = read_language_file(program_folder);
        if (out.language_read) {
            if (is_language(*out.language_read)) mod_var::current_language = *out.language_read;
        } else {
            mod_var::current_language = kItaliano;
            write_language_file(program_folder, kItaliano);
        }
    } catch (...) {
    }
    std::error_code ec;
    fs::create_directories(file_in(program_folder, "sistemi"), ec);
    remove_file_any_case(file_in(program_folder, "sistemi"), "nus.dat");
    try {
        out.last_update = last_update_date(program_folder);
    } catch (...) {
    }
    try {
        upgrade_calendar_fields(archive_folder_of(program_folder) + "ca0261.mdb");
    } catch (...) {
    }
    out.nomess = fs::exists(file_in(program_folder, "nomess"), ec);
    return out;
}

}  // namespace qd::shell
