#include "update/update_apply.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <map>
#include <system_error>

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "archives/league_layout.h"
#include "platform/db/db.h"
#include "platform/db/folder_lock.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/held_folders.h"
#include "update/update_placement.h"

namespace fs = std::filesystem;

namespace qd::update {

namespace {

constexpr std::string_view staged_suffix = ".upd";
constexpr std::string_view backup_suffix = ".old";

// `inner` as a fault of block b: "block <name> (line <n>): ...".
UpdateError block_error(const UpdateBlock& b, const UpdateError& inner)
{
    return UpdateError("block %1 (line %2)", "blocco %1 (riga %2)", {b.name, std::to_string(b.header_line)}, inner);
}

// A fault of block b, in both languages with the same values.
UpdateError block_error(const UpdateBlock& b, std::string_view english, std::string_view italian,
                        std::vector<std::string> values = {})
{
    return block_error(b, UpdateError(english, italian, std::move(values)));
}

// A failure of a step that carries a system's or a library's message: the
// log gets it (`english` + ": " + the message), the user only `italian`.
UpdateError step_error(std::string_view english, std::string_view italian, std::vector<std::string> values,
                       const std::string& system_message)
{
    const std::string what = fill_message(english, values) + (system_message.empty() ? "" : ": " + system_message);
    return UpdateError(what, UpdateMessage{std::string(italian), std::move(values)});
}

// A value as a message shows it: a control character as \xNN, at most 40
// characters.
std::string shown_value(std::string_view value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if ((c & 0xC0) != 0x80 && ++characters > 40) return out + "...";
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The first control character of a UTF-8 text (U+0000..U+001F,
// U+007F..U+009F) as "U+XXXX", or empty.
std::string control_character(std::string_view text)
{
    const auto code = [](unsigned v) {
        static const char hex[] = "0123456789ABCDEF";
        return std::string("U+00") + hex[(v >> 4) & 0xF] + hex[v & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return code(c);
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto n = static_cast<unsigned char>(text[i + 1]);
            if (n >= 0x80 && n <= 0x9F) return code(n);
        }
    }
    return {};
}

// Why a text cannot go to a text field of `size` characters (0: 255, less
// than 0: no limit).
std::optional<UpdateError> text_fault(std::string_view text, int size)
{
    if (const std::string control = control_character(text); !control.empty())
        return UpdateError("the text \"%1\" holds a control character (%2)",
                           "il testo \"%1\" contiene un carattere di controllo (%2)", {shown_value(text), control});
    const std::size_t limit = static_cast<std::size_t>(size > 0 ? size : default_text_field_size);
    if (const std::size_t n = rt::utf8_characters(text); size >= 0 && n > limit)
        return UpdateError("the text \"%1\" is %2 characters long, but its field holds %3",
                           "il testo \"%1\" è lungo %2 caratteri, ma il suo campo ne contiene %3",
                           {shown_value(text), std::to_string(n), std::to_string(limit)});
    return std::nullopt;
}

std::optional<int> digits_value(std::string_view text, int lo, int hi)
{
    if (text.empty() || text.size() > 4) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

const char* main_table(ArchiveKind kind) { return kind == ArchiveKind::League ? "calendario" : "archivio"; }

// One staged archive.
struct Staged {
    std::string name;        // as in the text
    fs::path real;           // the archive (existing spelling, or folder/name)
    fs::path staged;         // real + ".upd"
    fs::path backup;         // real + ".old" while replacing
    bool existed = false;
    bool backed_up = false;
};

// The system's words for the last failed sync_path (a full disk may show
// only when the data is flushed).
thread_local std::string last_sync_failure;

// Flushes a file (or, with directory, a folder's entries) to disk.
bool sync_path(const fs::path& p, bool directory)
{
    const int fd = ::open(p.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        last_sync_failure = std::strerror(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) last_sync_failure = std::strerror(errno);
    ::close(fd);
    return ok;
}

// The archive folder held by one update or recovery at a time, across
// processes (a lock on the folder itself: no file is left behind); the
// process that holds the folder for its whole run (the program, the maker's
// apply) lends it its lock.
using FolderLock = db::FolderStepLock;

constexpr std::string_view busy_message = "another copy of the program is updating the archives";
constexpr std::string_view busy_message_italian = "un'altra copia del programma sta aggiornando gli archivi";
constexpr std::string_view read_only_message = "the archive folder cannot be written: no archive was changed";
constexpr std::string_view read_only_message_italian =
    "la cartella degli archivi non può essere scritta: nessun archivio è stato modificato";

// Whether a step failed because the archive folder refuses writing.
bool folder_refused(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const db::DbError*>(&e)) return db->kind() == db::DbErrorKind::FolderReadOnly;
    if (const auto* file = dynamic_cast<const FileError*>(&e)) return file->kind() == FileErrorKind::FolderReadOnly;
    return false;
}

// The refusal of an update on a folder that cannot be written; `cause` (the
// failure of a step there, for the log) when the folder turned so midway.
FolderReadOnlyError folder_read_only_error(const std::string& cause = {})
{
    return FolderReadOnlyError(std::string(read_only_message) + (cause.empty() ? "" : " (" + cause + ")"),
                               UpdateMessage{std::string(read_only_message_italian), {}});
}

// recover_interrupted_update with the folder already held.
RecoveryResult recover_locked(const std::string& folder, const RecoveryOptions& options);

// --- the record of a replacement and the steps shared with the recovery

using Hook = std::function<void(ApplyStep, int)>;

fs::path staged_path(const fs::path& real) { return fs::path(real.string() + std::string(staged_suffix)); }
fs::path backup_path(const fs::path& real) { return fs::path(real.string() + std::string(backup_suffix)); }
fs::path record_path(const fs::path& folder) { return folder / std::string(apply_record_file); }

// Nothing is tried for a name that is not there (nor in a folder that
// refuses writing).
void remove_quietly(const fs::path& p)
{
    rt::remove_if_present(p.string());
}

// A copy removed with the side files and the lock file the database layer
// keeps beside it (a process ended while the copy was open leaves them), the
// lock file only where no process holds it.
void remove_database_quietly(const fs::path& p)
{
    remove_quietly(p);
    for (const char* side : {"-journal", "-wal", "-shm"}) remove_quietly(fs::path(p.string() + side));
    fs::path lock = p;
    lock.replace_extension(".ldb");
    rt::remove_if_unlocked(lock.string());
}

// What the record says (a few CR LF lines):
//   updstep 1
//   replace | undo | finish   (finish: the archives are in place, only the
//                              lists and "lstupd" are left; no archive lines)
//   the line for "lstupd": the update's date d/m/yyyy
//   lists=0 | lists=1
//   one line per archive:
//     1,<file name>                        an archive that existed (kept aside as "<name>.old")
//     0,<file name>,<size>,<CRC-32 hex>    an archive the update created, with the size and
//                                          checksum of its staged copy: only a file that has
//                                          them is ever removed as the update's own
//   end
constexpr std::string_view record_magic = "updstep 1";

// The size and checksum of a file's bytes.
struct Fingerprint {
    std::uintmax_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const Fingerprint&) const = default;
};

std::optional<Fingerprint> fingerprint_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Fingerprint f;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
        f.size += static_cast<std::uintmax_t>(got);
    }
    if (in.bad()) return std::nullopt;
    f.crc = static_cast<std::uint32_t>(crc);
    return f;
}

std::string hex8(std::uint32_t v)
{
    static const char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = digits[v & 0xF];
    return out;
}

struct Record {
    struct Entry {
        std::string file;  // the archive's name in the folder
        bool existed = false;
        Fingerprint created;  // when it did not exist: its staged copy
    };
    bool undoing = false;
    bool finishing = false;
    std::string last_update;
    bool rebuild_lists = false;
    std::vector<Entry> entries;
};

std::string format_record(const Record& r)
{
    std::string out = std::string(record_magic) + "\r\n";
    out += r.undoing ? "undo\r\n" : r.finishing ? "finish\r\n" : "replace\r\n";
    out += r.last_update + "\r\n";
    out += r.rebuild_lists ? "lists=1\r\n" : "lists=0\r\n";
    for (const Record::Entry& e : r.entries) {
        if (e.existed) out += "1," + e.file + "\r\n";
        else out += "0," + e.file + "," + std::to_string(e.created.size) + "," + hex8(e.created.crc) + "\r\n";
    }
    out += "end\r\n";
    return out;
}

}  // namespace

bool disk_full_failure(const std::exception& e)
{
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        const std::error_condition c = system->code().default_error_condition();
        if (c == std::errc::no_space_on_device || c == std::error_condition(EDQUOT, std::generic_category()))
            return true;
    }
    return disk_full_message(e.what());
}

bool disk_full_message(std::string_view what)
{
    // The layers below carry the system's words (or the database engine's)
    // in their messages, and the update's own errors keep them for the log.
    for (const std::string& words : {std::string(std::strerror(ENOSPC)), std::string(std::strerror(EDQUOT)),
                                     std::string("database or disk is full")})
        if (what.find(words) != std::string_view::npos) return true;
    return false;
}

bool last_update_line_acceptable(std::string_view line)
{
    // "d/m/yyyy" to "dd/mm/yyyy": digits and slashes only, no blanks.
    if (line.size() < 8 || line.size() > max_last_update_line) return false;
    for (char c : line)
        if ((c < '0' || c > '9') && c != '/') return false;
    return rt::parse_date_dmy(line).has_value();
}

namespace {

std::optional<std::uintmax_t> decimal_value(std::string_view text)
{
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uintmax_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uintmax_t>(c - '0');
    }
    return v;
}

std::optional<std::uint32_t> hex8_value(std::string_view text)
{
    if (text.size() != 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : text) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0) return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

Record parse_record(std::string_view bytes)
{
    const auto fail = [](std::string_view english, std::string_view italian,
                         std::vector<std::string> values = {}) -> Record {
        throw UpdateError("%1: the record of an interrupted update is damaged",
                          "%1: il registro di un aggiornamento interrotto è danneggiato",
                          {std::string(apply_record_file)}, UpdateError(english, italian, std::move(values)));
    };
    // A line is shown in a message at most this long.
    const auto shown = [](std::string_view line) {
        return line.size() <= 40 ? std::string(line) : std::string(line.substr(0, 40)) + "...";
    };
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        if (nl == std::string_view::npos) return fail("it does not end with a line end", "non finisce con un a capo");
        std::string line(bytes.substr(pos, nl - pos));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = nl + 1;
    }
    if (lines.size() < 5 || lines[0] != record_magic || lines.back() != "end")
        return fail("incomplete", "è incompleto");
    Record r;
    if (lines[1] == "undo") r.undoing = true;
    else if (lines[1] == "finish") r.finishing = true;
    else if (lines[1] != "replace") return fail("unknown state \"%1\"", "stato sconosciuto \"%1\"", {shown(lines[1])});
    if (r.finishing && lines.size() != 5)
        return fail("a finished replacement names no archive", "una sostituzione finita non nomina archivi");
    // Only a date ever goes to "lstupd".
    if (!last_update_line_acceptable(lines[2]))
        return fail("\"%1\" is not a date d/m/yyyy", "\"%1\" non è una data g/m/aaaa", {shown(lines[2])});
    r.last_update = lines[2];
    if (lines[3] == "lists=1") r.rebuild_lists = true;
    else if (lines[3] != "lists=0") return fail("unknown line \"%1\"", "riga sconosciuta \"%1\"", {shown(lines[3])});
    std::map<std::string, int> seen;
    for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() < 3 || (l[0] != '0' && l[0] != '1') || l[1] != ',')
            return fail("unknown line \"%1\"", "riga sconosciuta \"%1\"", {shown(l)});
        Record::Entry e;
        e.existed = l[0] == '1';
        std::string_view rest = std::string_view(l).substr(2);
        if (!e.existed) {
            // name, size, checksum
            const std::size_t a = rest.find(',');
            const std::size_t b = a == std::string_view::npos ? a : rest.find(',', a + 1);
            const auto size = b == std::string_view::npos ? std::nullopt : decimal_value(rest.substr(a + 1, b - a - 1));
            const auto crc = b == std::string_view::npos ? std::nullopt : hex8_value(rest.substr(b + 1));
            if (!size || !crc)
                return fail("\"%1\" does not give the size and checksum of a created archive",
                            "\"%1\" non dà la dimensione e la somma di controllo di un archivio creato", {shown(l)});
            e.created = {*size, *crc};
            rest = rest.substr(0, a);
        }
        e.file = std::string(rest);
        // Only archives of this folder: nothing else is ever renamed or removed.
        if (!update_archive_kind(archives::ascii_lower(e.file)))
            return fail("\"%1\" is not an archive", "\"%1\" non è un archivio", {shown(e.file)});
        if (seen[e.file]++) return fail("%1 is named twice", "%1 è nominato due volte", {e.file});
        r.entries.push_back(std::move(e));
    }
    return r;
}

// Written whole (temporary file, flush, rename) and made durable with the
// folder's entries, so that a crash leaves the old record, the new one or none.
void write_record(const fs::path& folder, const Record& r)
{
    try {
        rt::write_file_atomic(record_path(folder).string(), format_record(r));
    } catch (const std::exception& e) {
        throw step_error("%1: the record of the update cannot be written",
                         "%1: il registro dell'aggiornamento non può essere scritto", {std::string(apply_record_file)},
                         e.what());
    }
    if (!sync_path(folder, true))
        throw step_error("the record of the update cannot be written to disk",
                         "il registro dell'aggiornamento non può essere scritto sul disco", {}, last_sync_failure);
}

// The archive whole on its own before it is kept aside, replaced or put
// back: a journal that a writer ended mid-transaction left beside it is
// rolled back into it (so it is never rolled back into another file that
// takes the name), and no side file stays beside it.
void settle(const fs::path& real)
{
    try {
        db::settle_database(real);
    } catch (const std::exception& e) {
        throw step_error("%1: the archive cannot be settled", "%1: l'archivio non può essere letto",
                         {real.filename().string()}, e.what());
    }
}

// `backup` becomes the archive as it is: a hard link, or a flushed copy put
// in place by rename.
void keep_aside(const fs::path& real, const fs::path& backup)
{
    settle(real);
    std::error_code ec;
    fs::remove(backup, ec);
    ec.clear();
    fs::create_hard_link(real, backup, ec);
    if (!ec) return;
    const fs::path temp(backup.string() + ".tmp");
    std::string why;
    try {
        rt::copy_to_temporary_file(real.string(), temp.string());
        rt::rename_file(temp.string(), backup.string());
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!why.empty()) {
        remove_quietly(temp.string());
        throw step_error("%1: the archive cannot be kept aside", "%1: l'archivio non può essere messo da parte",
                         {real.filename().string()}, why);
    }
}

// Every copy still staged replaces its archive.
void replace_all(const fs::path& folder, const Record& record, const Hook& step)
{
    for (std::size_t k = 0; k < record.entries.size(); ++k) {
        const fs::path real = folder / record.entries[k].file;
        const fs::path staged = staged_path(real);
        std::error_code ec;
        if (!fs::exists(staged, ec)) continue;  // replaced before
        step(ApplyStep::Replace, static_cast<int>(k));
        settle(real);
        fs::rename(staged, real, ec);
        if (ec)
            throw step_error("%1: the updated archive cannot replace it",
                             "%1: l'archivio aggiornato non può sostituirlo", {record.entries[k].file}, ec.message());
    }
    if (!sync_path(folder, true))
        throw UpdateError("the updated archives cannot be written to disk",
                          "gli archivi aggiornati non possono essere scritti sul disco");
}

struct FinishReport {
    bool lists_rebuilt = false;
    archives::CatalogueReport lists;
    std::string last_update_error;
    bool pending = false;  // a list or "lstupd" not written: the record stays
};

// After every copy has replaced its archive: the lists, "lstupd", the
// archives kept aside, the record. Each step may run again after a crash.
// When a list or "lstupd" cannot be written (a full disk), the archives kept
// aside go all the same and the record is rewritten to hold only what is left
// (state "finish"), so that the next recovery finishes the update; should
// that rewrite fail too, the record as it was stays and finishes it as well.
FinishReport finish_replacement(const fs::path& folder, const Record& record, const Hook& step)
{
    FinishReport out;
    if (record.rebuild_lists) {
        step(ApplyStep::Lists, 0);
        out.lists_rebuilt = true;
        try {
            out.lists = archives::rebuild_catalogue_lists(folder.string());
        } catch (const std::exception& e) {
            out.lists.unwritten_files.push_back(std::string("list.dat: ") + e.what());
        }
    }
    step(ApplyStep::LastUpdate, 0);
    try {
        rt::write_file_atomic((folder / std::string(last_update_file)).string(), record.last_update + "\r\n");
    } catch (const std::exception& e) {
        out.last_update_error = e.what();
    }
    for (std::size_t k = 0; k < record.entries.size(); ++k) {
        if (!record.entries[k].existed) continue;
        step(ApplyStep::Cleanup, static_cast<int>(k));
        remove_quietly(backup_path(folder / record.entries[k].file).string());
    }
    sync_path(folder, true);
    if (!out.lists.unwritten_files.empty() || !out.last_update_error.empty()) {
        out.pending = true;
        Record rest;
        rest.finishing = true;
        rest.last_update = record.last_update;
        rest.rebuild_lists = record.rebuild_lists && !out.lists.unwritten_files.empty();
        try {
            write_record(folder, rest);
        } catch (...) {
            // The record as it was finishes the update as well.
        }
        return out;
    }
    step(ApplyStep::Unmark, 0);
    remove_quietly(record_path(folder).string());
    sync_path(folder, true);
    return out;
}

// An update dated after the date "lstupd" now holds (`ahead`: one dated
// after today) leaves "<lstupd's line>,<its date>" in "upddate"; any other
// update removes what an earlier one left there. Failures are skipped: the
// check then only shows the notice for the update applied again.
void note_update_ahead(const fs::path& folder, const std::string& last_update_line,
                       const std::string& update_date_line, bool ahead)
{
    const fs::path file = folder / std::string(ahead_update_file);
    if (ahead) {
        try {
            rt::write_file_atomic(file.string(), ahead_update_line(last_update_line, update_date_line) + "\r\n");
            return;
        } catch (const std::exception&) {
        }
    }
    remove_quietly(file);
}

// Puts back every archive kept aside, removes the archives the update
// created and every copy, then the record. The record first says so, so
// that a recovery after a crash here goes on undoing.
void undo_replacement(const fs::path& folder, Record record, const Hook& step)
{
    if (!record.undoing) {
        record.undoing = true;
        step(ApplyStep::Mark, 0);
        write_record(folder, record);
    }
    for (std::size_t k = 0; k < record.entries.size(); ++k) {
        const Record::Entry& e = record.entries[k];
        const fs::path real = folder / e.file;
        const fs::path staged = staged_path(real);
        const fs::path backup = backup_path(real);
        std::error_code ec;
        if (e.existed) {
            if (fs::exists(backup, ec)) {
                step(ApplyStep::Restore, static_cast<int>(k));
                settle(real);
                // A backup that is still a link to the archive leaves both:
                // it is removed below.
                fs::rename(backup, real, ec);
                if (ec)
                    throw step_error("%1: the archive cannot be put back",
                                     "%1: l'archivio non può essere rimesso a posto", {e.file}, ec.message());
            }
        } else if (!fs::exists(staged, ec) && fs::exists(real, ec)) {
            // Removed only when it is the copy the update created, byte for byte.
            if (fingerprint_of(real) != e.created)
                throw UpdateError("%1: not removed, it is not the archive the update created",
                                  "%1: non rimosso, non è l'archivio creato dall'aggiornamento", {e.file});
            step(ApplyStep::Restore, static_cast<int>(k));
            remove_database_quietly(real);
        }
        remove_database_quietly(staged);
        remove_quietly((backup.string() + ".tmp"));
    }
    if (!sync_path(folder, true))
        throw UpdateError("the archives put back cannot be written to disk",
                          "gli archivi rimessi a posto non possono essere scritti sul disco");
    for (const Record::Entry& e : record.entries)
        if (e.existed) remove_quietly(backup_path(folder / e.file).string());
    step(ApplyStep::Unmark, 0);
    remove_quietly(record_path(folder).string());
    sync_path(folder, true);
}

// What the update stored in an archive: the rows of its last block and, for
// a cup or Formula 1 archive, the season of its description row.
struct Stored {
    std::size_t rows = 0;
    std::optional<std::string> season;  // nullopt: a league (its desc row is not set)
};

// Opens an archive put in place as the program will (read-only: the check
// changes nothing) and checks it: the engine's integrity check, its main
// table, its description row and, when given, what the update stored. The
// fault, or empty when the archive is whole.
std::string archive_fault(const fs::path& real, const Stored* stored)
{
    const auto kind = update_archive_kind(archives::ascii_lower(real.filename().string()));
    if (!kind) return "not an archive";
    try {
        db::Database d = db::Database::open(real, {.read_only = true});
        const std::string check = d.scalar("PRAGMA integrity_check").to_text();
        if (check != "ok") return "it fails the integrity check: " + check;
        const std::int64_t rows =
            d.scalar(std::string("SELECT count(*) FROM ") + main_table(*kind)).to_int();
        if (d.scalar("SELECT count(*) FROM desc").to_int() < 1) return "it has no description row";
        if (stored) {
            if (rows != static_cast<std::int64_t>(stored->rows))
                return std::string(main_table(*kind)) + " holds " + std::to_string(rows) + " rows, the update stored " +
                       std::to_string(stored->rows);
            if (stored->season) {
                const db::Value season = d.scalar("SELECT stagione FROM desc");
                if ((season.is_null() ? std::string() : season.to_text()) != *stored->season)
                    return "its description row does not hold the update's season";
            }
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    std::error_code ec;
    for (const char* side : {"-journal", "-wal"})
        if (fs::exists(fs::path(real.string() + side), ec)) return std::string("a file \"") + side + "\" lies beside it";
    return {};
}

// The archives of the record put in place, checked before the record may be
// removed: the first fault ("<name>: <fault>"), or empty.
std::string replacement_fault(const fs::path& folder, const Record& record,
                              const std::map<std::string, Stored>& stored = {})
{
    for (const Record::Entry& e : record.entries) {
        const auto it = stored.find(e.file);
        const std::string fault = archive_fault(folder / e.file, it == stored.end() ? nullptr : &it->second);
        if (!fault.empty()) return e.file + ": " + fault;
    }
    return {};
}

// Whether the record and the folder agree on every archive: that each one
// the record names is where the update left it (see the record's lines).
// Throws UpdateError naming the first archive where they do not; nothing is
// touched.
void check_record_matches_folder(const fs::path& folder, const Record& record)
{
    const auto refuse = [](const std::string& file, std::string_view english, std::string_view italian) {
        throw UpdateError("%1: the record of an interrupted update does not match the archive folder (nothing was "
                          "changed)",
                          "%1: il registro di un aggiornamento interrotto non corrisponde alla cartella degli archivi "
                          "(nulla è stato modificato)",
                          {std::string(apply_record_file)}, UpdateError(english, italian, {file}));
    };
    for (const Record::Entry& e : record.entries) {
        const fs::path real = folder / e.file;
        std::error_code ec;
        const bool has_real = fs::exists(real, ec);
        const bool has_staged = fs::exists(staged_path(real), ec);
        const bool has_backup = fs::exists(backup_path(real), ec);
        if (e.existed) {
            // Kept aside before the record was written, removed only after
            // every copy replaced its archive.
            if (!record.undoing) {
                if (!has_real) refuse(e.file, "%1: the archive is missing", "%1: l'archivio manca");
                if (has_staged && !has_backup)
                    refuse(e.file, "%1: the archive was not kept aside", "%1: l'archivio non è stato messo da parte");
            } else if (!has_real && !has_backup) {
                refuse(e.file, "%1: neither the archive nor the archive kept aside exists",
                       "%1: non esiste né l'archivio né l'archivio messo da parte");
            }
        } else {
            if (has_backup) refuse(e.file, "%1: an archive the update created was kept aside",
                                   "%1: un archivio creato dall'aggiornamento è stato messo da parte");
            if (has_real && has_staged) refuse(e.file, "%1: a file the update did not create has its name",
                                               "%1: un file non creato dall'aggiornamento ha il suo nome");
            if (has_real && fingerprint_of(real) != e.created)
                refuse(e.file, "%1: the archive is not the one the update created",
                       "%1: l'archivio non è quello creato dall'aggiornamento");
            if (!record.undoing && !has_real && !has_staged)
                refuse(e.file, "%1: neither the archive nor its updated copy exists",
                       "%1: non esiste né l'archivio né la sua copia aggiornata");
        }
    }
}

// Whether no archive kept aside has been removed yet (the removal follows
// the check of the archives put in place).
bool every_archive_kept_aside(const fs::path& folder, const Record& record)
{
    std::error_code ec;
    for (const Record::Entry& e : record.entries)
        if (e.existed && !fs::exists(backup_path(folder / e.file), ec)) return false;
    return true;
}

// The record, read only when it is no larger than an update can write.
std::string read_record(const fs::path& file)
{
    const auto refuse_size = [] {
        throw UpdateError("%1: the record of an interrupted update is larger than any update writes (%2 bytes): it "
                          "is not read",
                          "%1: il registro di un aggiornamento interrotto è più grande di quanto un aggiornamento "
                          "scriva (%2 byte): non viene letto",
                          {std::string(apply_record_file), std::to_string(max_apply_record_size)});
    };
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec)
        throw step_error("%1: the record of an interrupted update cannot be read",
                         "%1: il registro di un aggiornamento interrotto non può essere letto",
                         {std::string(apply_record_file)}, ec.message());
    if (size > max_apply_record_size) refuse_size();
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(max_apply_record_size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || !in.is_open())
        throw UpdateError("%1: the record of an interrupted update cannot be read",
                          "%1: il registro di un aggiornamento interrotto non può essere letto",
                          {std::string(apply_record_file)});
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > max_apply_record_size) refuse_size();  // grown since
    return bytes;
}

// Removes a lock file of the database layer that no process holds (one left
// by a process that ended while it had the database open). The database
// layer takes a new one when a lock file goes while it opens it.
void remove_if_unheld(const fs::path& lock) { rt::remove_if_unlocked(lock.string()); }

// The lock file names of archives and of their copies: "ca0001.ldb" (the
// archive "ca0001.mdb") and "ca0001.mdb.ldb" (its copy "ca0001.mdb.upd").
bool archive_lock_name(const std::string& lower)
{
    if (!lower.ends_with(".ldb")) return false;
    const std::string stem = lower.substr(0, lower.size() - 4);
    return update_archive_kind(stem + ".mdb") || update_archive_kind(stem);
}

// Lock files of archives and copies that a process ended with.
void sweep_unheld_locks(const fs::path& folder)
{
    std::error_code ec;
    std::vector<fs::path> locks;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (archive_lock_name(archives::ascii_lower(it->path().filename().string()))) locks.push_back(it->path());
    for (const fs::path& l : locks) remove_if_unheld(l);
}

// Names of the folder's leftovers of an application that wrote no record:
// copies ("<archive>.upd", their side files and their lock file
// "<archive>.ldb" when no process holds it), archives kept aside
// ("<archive>.old", "<archive>.old.tmp"), the record's temporary file.
std::vector<std::string> leftover_files(const fs::path& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string lower = archives::ascii_lower(name);
        if (lower == std::string(apply_record_file) + ".tmp") {
            out.push_back(name);
            continue;
        }
        for (std::string_view suffix : {".upd", ".upd-journal", ".upd-wal", ".upd-shm", ".old", ".old.tmp",
                                        ".ldb"}) {
            if (lower.size() > suffix.size() && lower.ends_with(suffix) &&
                update_archive_kind(lower.substr(0, lower.size() - suffix.size()))) {
                out.push_back(name);
                break;
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The value a row element gives its field: nullopt leaves the field unset.
void store_element(const db::Field& field, std::string_view element, bool skip_truth_words, const UpdateBlock& b,
                   long line, int element_index)
{
    if (element.empty()) return;
    if (skip_truth_words && (element == "Vero" || element == "Falso")) return;
    const auto fail = [&](std::string_view english, std::string_view italian, const std::string& system_message) {
        throw step_error(english, italian,
                         {std::to_string(line), std::to_string(element_index), b.name, field.name(),
                          shown_value(element)},
                         system_message);
    };
    if (field.type() == db::FieldType::Date) {
        auto d = rt::parse_date_typed(element);
        if (!d)
            fail("update text, line %1, element %2 of %3 (field %4): \"%5\" is not a date",
                 "testo di aggiornamento, riga %1, elemento %2 di %3 (campo %4): \"%5\" non è una data", {});
        field.set(db::Value(*d));
        return;
    }
    try {
        field.set(db::Value(std::string(element)));
    } catch (const qd::Error& e) {
        fail("update text, line %1, element %2 of %3 (field %4)",
             "testo di aggiornamento, riga %1, elemento %2 di %3 (campo %4): il campo non accetta \"%5\"", e.what());
    }
}

// `season`: what a cup's or Formula 1 archive's description row holds after
// the update (the placement's season).
void fill_staged(const fs::path& staged, const UpdateBlock& b, ArchiveKind kind, bool created,
                 const std::optional<UpdateLeagueLayout>& layout, const std::string& season)
{
    // The copy is not the archive yet: no sync per write; it is synced once
    // before it replaces the archive (a crash before then leaves the archive).
    db::Database database = db::Database::open(staged, db::OpenOptions{.exclusive = true, .scratch = true});
    {
        db::Transaction tx(database);
        if (kind == ArchiveKind::League) archives::append_missing_date_fields(database);
        database.execute(std::string("DELETE FROM ") + main_table(kind));
        db::Recordset rs = database.open_table(main_table(kind));
        const int field_count = rs.field_count();
        if (b.columns > field_count)
            throw block_error(b, "%1 columns, but %2 has %3 fields", "%1 colonne, ma la tabella %2 ha %3 campi",
                              {std::to_string(b.columns), main_table(kind), std::to_string(field_count)});
        std::vector<db::Field> fields;
        std::vector<db::FieldDef> defs;
        for (int i = 0; i < b.columns; ++i) {
            fields.push_back(rs.field(i));
            defs.push_back(fields.back().def());
        }
        // Every value of the block before the first is stored.
        check_block_values(b, kind, defs);
        const bool skip_truth_words = kind != ArchiveKind::League;
        for (std::size_t r = 0; r < b.row_lines.size(); ++r) {
            const long line = b.header_line + 1 + static_cast<long>(r);
            const std::vector<std::string_view> elements = split_row_line(b.row_lines[r]);
            rs.add_new();
            const std::size_t last = std::min<std::size_t>(static_cast<std::size_t>(b.columns), elements.size() - 1);
            for (std::size_t v = 1; v <= last; ++v) {
                const db::Field& f = fields[v - 1];
                if (f.def().auto_increment) continue;  // the identifier numbers itself
                store_element(f, elements[v], skip_truth_words, b, line, static_cast<int>(v));
            }
            try {
                rs.update();
            } catch (const qd::Error& e) {
                throw step_error("update text, line %1 of %2: the row cannot be stored",
                                 "testo di aggiornamento, riga %1 di %2: il record non può essere registrato",
                                 {std::to_string(line), b.name}, e.what());
            }
        }
        rs.close();
        if (kind == ArchiveKind::League) {
            // A league created here keeps the block's teams value in desc.
            if (created && layout && b.teams != std::to_string(layout->teams))
                database.execute("UPDATE desc SET squadre = ?",
                                 {b.teams.empty() ? db::Value::null() : db::Value(b.teams)});
        } else {
            db::Recordset desc = database.open_table("desc");
            if (desc.eof())
                throw block_error(b, "the archive has no description row", "l'archivio non ha la riga di descrizione");
            desc.edit();
            desc.set("stagione", season.empty() ? db::Value::null() : db::Value(season));
            desc.update();
        }
        tx.commit();
    }
    const db::Value check = database.scalar("PRAGMA integrity_check");
    if (check.to_text() != "ok")
        throw block_error(b, "the updated archive fails its check", "l'archivio aggiornato non supera il controllo");
    database.execute("VACUUM");
    database.close();
}

}  // namespace

ArchiveCreators standard_archive_creators()
{
    ArchiveCreators c;
    c.cup = [](const fs::path& path, const UpdateBlock& b) { archives::create_cup_database(path, b.series, b.season); };
    c.formula1 = [](const fs::path& path, const UpdateBlock& b) {
        if (!archives::list_text_acceptable(b.series) || !archives::list_text_acceptable(b.season))
            throw Error(std::string(archives::list_text_refusal));
        // Any teams value marks a motorbike class.
        archives::create_f1_database(path, archives::DescRow{b.series, b.season,
                                                             b.teams.empty() ? archives::Cell{} : archives::Cell{"moto"}});
    };
    return c;
}

std::optional<ArchiveKind> update_archive_kind(std::string_view name)
{
    if (name.size() != 10 || name.substr(6) != ".mdb") return std::nullopt;
    for (std::size_t i = 2; i < 6; ++i)
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
    const std::string_view prefix = name.substr(0, 2);
    if (prefix == "ca") return ArchiveKind::League;
    if (prefix == "cl") return ArchiveKind::Cup;
    if (prefix == "f1") return ArchiveKind::Formula1;
    return std::nullopt;
}

std::optional<UpdateLeagueLayout> update_league_layout(std::string_view series, std::string_view teams)
{
    int t = 0;
    int r = 0;
    if (series == "Aus") {
        t = 10;
        r = 36;
    } else if (series == "Hol") {
        t = 18;
        r = 34;
    } else {
        const auto v = digits_value(teams, 2, 99);
        if (!v) return std::nullopt;
        t = *v;
        r = 2 * t - 2;
    }
    UpdateLeagueLayout l;
    l.teams = t;
    l.text_fields = archives::calendario_text_field_count(t);
    l.date_fields = archives::calendario_date_field_count(t);
    l.match_days = r;
    return l;
}

std::optional<SeasonSpan> season_span(std::string_view season)
{
    const auto year_of = [](std::string_view digits) -> std::optional<int> {
        if (digits.size() != 4 && digits.size() != 2) return std::nullopt;
        int v = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const std::size_t slash = season.find('/');
    const auto first = year_of(season.substr(0, slash));
    if (!first || season.substr(0, slash).size() != 4 || *first < 1900) return std::nullopt;
    if (slash == std::string_view::npos) return SeasonSpan{rt::Date{*first, 1, 1}, rt::Date{*first, 12, 31}};
    const std::string_view rest = season.substr(slash + 1);
    const auto second = year_of(rest);
    if (!second) return std::nullopt;
    // "2019/20" or "2019/2020": the second year follows the first.
    const int next = *first + 1;
    if (rest.size() == 4 ? *second != next : *second != next % 100) return std::nullopt;
    return SeasonSpan{rt::Date{*first, 5, 1}, rt::Date{next, 9, 30}};
}

namespace {

bool whole_number_within(std::string_view text, int digits)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(digits)) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class FieldRole { Identifier, MatchDay, Score, Position, Date, Truth, Number, Text, Unbounded };

// What a field of a main table holds, by its kind of archive, its name and
// its type.
FieldRole field_role(ArchiveKind kind, const db::FieldDef& f)
{
    if (f.auto_increment) return FieldRole::Identifier;
    switch (f.type) {
    case db::FieldType::Date: return FieldRole::Date;
    case db::FieldType::Boolean: return FieldRole::Truth;
    case db::FieldType::Text: break;
    case db::FieldType::Byte:
    case db::FieldType::Integer:
    case db::FieldType::Long: return FieldRole::Number;
    default: return FieldRole::Unbounded;  // a memo or a decimal number: any text without control characters
    }
    const std::string name = archives::ascii_lower(f.name);
    if (kind == ArchiveKind::League) {
        // c1 the match day; per match six cells from c2: two teams, then
        // full-time and half-time goals.
        if (name.size() < 2 || name[0] != 'c' || !whole_number_within(std::string_view(name).substr(1), 3))
            return FieldRole::Text;
        const int k = std::stoi(name.substr(1));
        if (k == 1) return FieldRole::MatchDay;
        if (k >= 2 && (k - 2) % 6 >= 2) return FieldRole::Score;
        return FieldRole::Text;
    }
    if (kind == ArchiveKind::Cup) {
        for (const char* score : {"risa1", "risb1", "risa", "risb", "risas", "risbs", "risar", "risbr"})
            if (name == score) return FieldRole::Score;
        return FieldRole::Text;
    }
    if (name == "pos_p" || name == "pos_a") return FieldRole::Position;
    return FieldRole::Text;
}

}  // namespace

void check_block_values(const UpdateBlock& b, ArchiveKind kind, const std::vector<db::FieldDef>& fields)
{
    const std::optional<SeasonSpan> span = season_span(b.season);
    const bool skip_truth_words = kind != ArchiveKind::League;
    std::vector<FieldRole> roles;
    for (const db::FieldDef& f : fields) roles.push_back(field_role(kind, f));
    for (std::size_t r = 0; r < b.row_lines.size(); ++r) {
        const long line = b.header_line + 1 + static_cast<long>(r);
        const std::vector<std::string_view> elements = split_row_line(b.row_lines[r]);
        const std::size_t last = std::min({static_cast<std::size_t>(b.columns), elements.size() - 1, fields.size()});
        for (std::size_t v = 1; v <= last; ++v) {
            const std::string_view e = elements[v];
            const db::FieldDef& f = fields[v - 1];
            const FieldRole role = roles[v - 1];
            if (e.empty() || role == FieldRole::Identifier) continue;
            if (skip_truth_words && (e == "Vero" || e == "Falso")) continue;
            std::optional<UpdateError> fault;
            const std::string shown = shown_value(e);
            switch (role) {
            case FieldRole::Score:
                if (e != archives::empty_cell_text && !whole_number_within(e, 2))
                    fault = UpdateError("the score \"%1\" is not a whole number from 0 to 99",
                                        "il risultato \"%1\" non è un numero intero da 0 a 99", {shown});
                break;
            case FieldRole::MatchDay:
                if (!whole_number_within(e, 3))
                    fault = UpdateError("the match day \"%1\" is not a whole number from 0 to 999",
                                        "la giornata \"%1\" non è un numero intero da 0 a 999", {shown});
                break;
            case FieldRole::Position:
                if (!whole_number_within(e, 3))
                    fault = UpdateError("the position \"%1\" is not a whole number from 0 to 999",
                                        "la posizione \"%1\" non è un numero intero da 0 a 999", {shown});
                break;
            case FieldRole::Number:
                if (!whole_number_within(e.starts_with('-') ? e.substr(1) : e, 9))
                    fault = UpdateError("\"%1\" is not a whole number", "\"%1\" non è un numero intero", {shown});
                break;
            case FieldRole::Truth:
                if (e != "-1" && e != "0" && e != "1" && e != "True" && e != "False")
                    fault = UpdateError("\"%1\" is not a truth value", "\"%1\" non è un valore vero o falso",
                                        {shown});
                break;
            case FieldRole::Date: {
                const auto d = rt::parse_date_typed(e);
                if (!d) {
                    fault = UpdateError("\"%1\" is not a date dd/mm/yyyy", "\"%1\" non è una data gg/mm/aaaa",
                                        {shown});
                } else if (!span) {
                    fault = UpdateError("the season \"%1\" of the block is not a season yyyy/yyyy: its dates cannot be "
                                        "checked",
                                        "la stagione \"%1\" del blocco non è una stagione aaaa/aaaa: le sue date non "
                                        "possono essere controllate",
                                        {shown_value(b.season)});
                } else if (*d < span->first || *d > span->last) {
                    fault = UpdateError("the date %1 lies outside the season %2 (its matches are dated from %3 to %4)",
                                        "la data %1 è fuori dalla stagione %2 (le sue partite vanno dal %3 al %4)",
                                        {rt::format_dmy(*d), b.season, rt::format_dmy(span->first),
                                         rt::format_dmy(span->last)});
                }
                break;
            }
            case FieldRole::Text: fault = text_fault(e, f.size); break;
            case FieldRole::Unbounded: fault = text_fault(e, -1); break;
            case FieldRole::Identifier: break;
            }
            if (fault)
                throw block_error(b, UpdateError("row %1 (line %2), field %3", "record %1 (riga %2), campo %3",
                                                 {std::to_string(r + 1), std::to_string(line), f.name}, *fault));
        }
    }
}

void validate_update(const UpdateText& text)
{
    for (const UpdateBlock& b : text.blocks) {
        const auto kind = update_archive_kind(b.name);
        if (!kind)
            throw block_error(b, "the archive name is not one of ca####.mdb, cl####.mdb, f1####.mdb",
                              "il nome dell'archivio non è della forma ca####.mdb, cl####.mdb, f1####.mdb");
        // The header's values that go to the description row.
        for (const auto& [field, value] : {std::pair<const char*, const std::string*>{"serie", &b.series},
                                           {"stagione", &b.season},
                                           {"squadre", &b.teams}})
            if (auto fault = text_fault(*value, default_text_field_size))
                throw block_error(b, UpdateError("header value %1", "valore dell'intestazione %1", {field}, *fault));
        if (*kind == ArchiveKind::League) {
            const auto layout = update_league_layout(b.series, b.teams);
            if (!layout)
                throw block_error(b, "the teams value \"%1\" is not a number of teams from 2 to 99",
                                  "il numero di squadre \"%1\" non è un numero da 2 a 99", {shown_value(b.teams)});
            const int fields = 1 + layout->text_fields + layout->date_fields;
            if (b.columns > fields)
                throw block_error(b, "%1 columns, but the league's calendario has %2 fields",
                                  "%1 colonne, ma la tabella calendario del campionato ha %2 campi",
                                  {std::to_string(b.columns), std::to_string(fields)});
        }
    }
}

rt::Date kept_last_update(const std::optional<rt::Date>& folder_date, const rt::Date& update_date,
                          const rt::Date& today)
{
    rt::Date kept = update_date > today ? today : update_date;
    if (folder_date && *folder_date > kept && *folder_date <= today) kept = *folder_date;
    return kept;
}

std::optional<rt::Date> folder_last_update(const std::string& folder)
{
    try {
        const std::string file = archives::file_in_folder(folder, std::string(last_update_file));
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return std::nullopt;
        const auto line = lstupd_date_text(rt::read_file_bytes(file));
        return line ? rt::parse_date_dmy(*line) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;  // unreadable: written anew with the update's date
    }
}

ApplyResult apply_archive_update(const std::string& folder, const UpdateText& text, const ApplyOptions& options)
{
    // A held archive folder whose path now leads elsewhere is not written.
    rt::check_held_folder(folder);
    const FolderLock lock{folder};
    if (lock.held_elsewhere()) throw FolderBusyError(busy_message, busy_message_italian);
    RecoveryResult earlier;
    try {
        earlier = recover_locked(folder, {});
    } catch (const UpdateError& e) {
        throw UpdateError("an earlier update was interrupted and cannot be completed",
                          "un aggiornamento precedente è stato interrotto e non può essere completato", {}, e);
    } catch (const std::exception& e) {
        throw step_error("an earlier update was interrupted and cannot be completed",
                         "un aggiornamento precedente è stato interrotto e non può essere completato", {}, e.what());
    }
    if (earlier.pending) {
        ApplyResult left;
        left.lists = earlier.lists;
        left.last_update_error = earlier.last_update_error;
        std::string why;
        for (const std::string& f : left.failures()) why += (why.empty() ? "" : "; ") + f;
        // The user is told which files cannot be written, without the system's words.
        std::string files;
        for (const std::string& f : left.lists.unwritten_files)
            files += (files.empty() ? "" : ", ") + f.substr(0, f.find(':'));
        if (!left.last_update_error.empty()) files += (files.empty() ? "" : ", ") + std::string(last_update_file);
        throw UnfinishedUpdateError("an earlier update cannot be finished (" + why + "): no archive was changed",
                                    UpdateMessage{"un aggiornamento precedente non può essere finito (non si possono "
                                                  "scrivere: %1): nessun archivio è stato modificato",
                                                  {files}});
    }
    validate_update(text);
    const std::string update_date_line = rt::utf8_to_cp1252(text.header.date_text);
    // Only a date goes to "lstupd" (and to the record a recovery reads).
    if (!last_update_line_acceptable(update_date_line))
        throw UpdateError("the update date \"%1\" is not a date dd/mm/yyyy",
                          "la data dell'aggiornamento \"%1\" non è una data gg/mm/aaaa",
                          {shown_value(text.header.date_text)});
    // The folder's date after an earlier update (finished by the recovery
    // above when it was left unfinished) against the update's.
    const rt::Date last_update =
        kept_last_update(folder_last_update(folder), text.header.date, rt::today());
    const std::string last_update_line =
        last_update == text.header.date ? update_date_line : rt::format_dmy(last_update);
    // Each block's archive: the one that holds its competition and season,
    // or a new one.
    const std::vector<BlockPlacement> placed = place_update_blocks(folder, text);
    // On a folder that cannot be written the blocks are staged in the
    // program's own work folder, only to judge the values the file stores: a
    // bad file is told as bad, a valid one as refused by the folder. Nothing
    // is tried in the folder.
    const bool trial = folder_refuses_writing(folder);
    const fs::path trial_folder = trial ? fs::path(archives::work_folder(folder)) : fs::path();
    const Hook step = [&](ApplyStep s, int block) {
        if (options.before_step) options.before_step(s, block);
    };

    std::vector<Staged> staged;              // in order of first appearance
    std::map<std::string, std::size_t> by_name;
    std::map<std::string, Stored> stored;    // by file name in the folder
    ApplyResult result;
    const auto discard = [&] {
        for (const Staged& s : staged) {
            remove_database_quietly(s.staged);
            if (s.backed_up) remove_quietly(s.backup);
        }
    };
    Record record;
    record.last_update = last_update_line;
    try {
        const int count = static_cast<int>(text.blocks.size());
        for (int i = 0; i < count; ++i) {
            const UpdateBlock& b = text.blocks[static_cast<std::size_t>(i)];
            const ArchiveKind kind = *update_archive_kind(b.name);
            const auto layout = kind == ArchiveKind::League ? update_league_layout(b.series, b.teams) : std::nullopt;
            const std::string& target = placed[static_cast<std::size_t>(i)].file;
            step(ApplyStep::Stage, i);
            bool created = false;
            auto it = by_name.find(target);
            if (it == by_name.end()) {
                Staged s;
                s.name = target;
                s.existed = placed[static_cast<std::size_t>(i)].existed;
                s.real = s.existed ? fs::path(archives::file_in_folder(folder, target)) : fs::path(folder) / target;
                s.staged = trial ? trial_folder / staged_path(s.real).filename() : staged_path(s.real);
                s.backup = backup_path(s.real);
                db::delete_database(s.staged);
                staged.push_back(s);
                it = by_name.emplace(target, staged.size() - 1).first;
                Staged& st = staged.back();
                try {
                    if (st.existed) {
                        // Through the database engine, with the archive's own
                        // settings: a transaction a writer left half done is
                        // rolled back into the archive, never copied.
                        settle(st.real);
                        db::copy_database(st.real, st.staged);
                    } else if (kind == ArchiveKind::League) {
                        // The copy is synced whole before it replaces anything.
                        db::StagedWrites staged_writes;
                        archives::create_league_database(st.staged,
                                                         {b.series, b.season, layout->teams, layout->match_days});
                        created = true;
                    } else {
                        db::StagedWrites staged_writes;
                        const ArchiveCreator& creator =
                            kind == ArchiveKind::Cup ? options.creators.cup : options.creators.formula1;
                        if (!creator)
                            throw UpdateError("archives of this kind cannot be created here",
                                              "archivi di questo tipo non possono essere creati qui");
                        creator(st.staged, b);
                        created = true;
                    }
                } catch (const UpdateError& e) {
                    throw block_error(b, e);
                } catch (const std::exception& e) {
                    if (folder_refused(e)) throw folder_read_only_error(e.what());
                    throw block_error(b, st.existed ? step_error("the archive cannot be copied",
                                                                 "l'archivio non può essere copiato", {}, e.what())
                                                    : step_error("the archive cannot be created",
                                                                 "l'archivio non può essere creato", {}, e.what()));
                }
            }
            Staged& st = staged[it->second];
            stored[st.real.filename().string()] =
                Stored{b.row_lines.size(),
                       kind == ArchiveKind::League ? std::nullopt
                                                   : std::optional(placed[static_cast<std::size_t>(i)].season)};
            step(ApplyStep::Fill, i);
            try {
                fill_staged(st.staged, b, kind, created, layout, placed[static_cast<std::size_t>(i)].season);
            } catch (const UpdateError&) {
                throw;  // it names the block
            } catch (const std::exception& e) {
                if (folder_refused(e)) throw folder_read_only_error(e.what());
                throw block_error(b, step_error("the archive cannot be written", "l'archivio non può essere scritto",
                                                {}, e.what()));
            }
            if (options.progress) options.progress(i + 1, count);
        }
        if (trial) throw folder_read_only_error();  // its copies go with the rest
        for (const Staged& s : staged)
            if (!sync_path(s.staged, false))
                throw step_error("%1: the updated archive cannot be written to disk",
                                 "%1: l'archivio aggiornato non può essere scritto sul disco", {s.name},
                                 last_sync_failure);

        // Every block has staged: the archives are kept aside, then the
        // record makes the replacement one that a recovery can complete.
        for (std::size_t k = 0; k < staged.size(); ++k) {
            Staged& s = staged[k];
            record.entries.push_back({s.real.filename().string(), s.existed, {}});
            if (!s.existed) {
                // What only this copy has: the recovery removes no other file.
                const auto print = fingerprint_of(s.staged);
                if (!print)
                    throw UpdateError("%1: the updated archive cannot be read back",
                                      "%1: l'archivio aggiornato non può essere riletto", {s.name});
                record.entries.back().created = *print;
                record.rebuild_lists = true;
                continue;
            }
            step(ApplyStep::Backup, static_cast<int>(k));
            s.backed_up = true;  // from here a half-made copy is removed too
            keep_aside(s.real, s.backup);
        }
        step(ApplyStep::Mark, 0);
        write_record(fs::path(folder), record);
    } catch (...) {
        discard();
        remove_quietly(record_path(fs::path(folder)).string() + ".tmp");
        throw;
    }
    try {
        replace_all(fs::path(folder), record, step);
        // Each archive as the program will open it, before the record goes.
        if (const std::string fault = replacement_fault(fs::path(folder), record, stored); !fault.empty())
            throw UpdateError(fault + ": the update is undone",
                              UpdateMessage{"%1: l'archivio messo al suo posto non supera il controllo: "
                                            "l'aggiornamento è stato annullato",
                                            {fault.substr(0, fault.find(':'))}});
    } catch (...) {
        // Put back what was replaced and drop every copy; should that fail
        // too, the record stays and the next recovery goes on with it.
        try {
            undo_replacement(fs::path(folder), record, step);
        } catch (...) {
        }
        throw;
    }
    const FinishReport finished = finish_replacement(fs::path(folder), record, step);
    note_update_ahead(fs::path(folder), record.last_update, update_date_line, text.header.date > last_update);
    for (const Staged& s : staged) (s.existed ? result.replaced : result.created).push_back(s.name);
    result.placed = placed;
    result.last_update = last_update;
    result.lists_rebuilt = finished.lists_rebuilt;
    result.lists = finished.lists;
    result.last_update_error = finished.last_update_error;
    result.pending = finished.pending;
    return result;
}

std::vector<std::string> ApplyResult::failures() const
{
    std::vector<std::string> out;
    for (const std::string& f : lists.unwritten_files) out.push_back(f + " not written");
    if (!last_update_error.empty()) out.push_back(std::string(last_update_file) + " not written: " + last_update_error);
    return out;
}

namespace {

RecoveryResult recover_locked(const std::string& folder_text, const RecoveryOptions& options)
{
    const fs::path folder(folder_text);
    const Hook step = [&](ApplyStep s, int k) {
        if (options.before_step) options.before_step(s, k);
    };
    RecoveryResult result;
    const fs::path record_file = record_path(folder);
    std::error_code ec;
    if (!fs::exists(record_file, ec)) {
        // No record: the archives are the old ones; copies and archives kept
        // aside (and a record that was never put in place) are leftovers.
        for (const std::string& name : leftover_files(folder)) {
            const std::string lower = archives::ascii_lower(name);
            if (lower.ends_with(".ldb")) {
                remove_if_unheld(folder / name);
                if (fs::exists(folder / name, ec)) continue;  // in use: not a leftover
            } else if (lower.ends_with(".upd")) {
                remove_database_quietly(folder / name);
            } else {
                remove_quietly(folder / name);
            }
            if (fs::exists(folder / name, ec))
                throw UpdateError("%1: a leftover of an update cannot be removed",
                                  "%1: un residuo di un aggiornamento non può essere rimosso", {name});
            result.archives.push_back(name);
        }
        // The lock files of archives a process ended with while it had them
        // open (also while an update copied them).
        sweep_unheld_locks(folder);
        if (!result.archives.empty()) {
            result.outcome = RecoveryOutcome::Discarded;
            sync_path(folder, true);
        }
        return result;
    }
    // The record decides what is renamed and removed: it is checked whole,
    // and against the folder, before anything is touched.
    Record record = parse_record(read_record(record_file));
    // The lists and "lstupd" written: the update is complete.
    const auto finish = [&](const Record& r) {
        const FinishReport finished = finish_replacement(folder, r, step);
        result.outcome = RecoveryOutcome::Completed;
        result.lists_rebuilt = finished.lists_rebuilt;
        result.lists = finished.lists;
        result.last_update_error = finished.last_update_error;
        result.pending = finished.pending;
    };
    if (record.finishing) {
        // The archives are in place: only the lists and "lstupd" are left.
        finish(record);
        return result;
    }
    check_record_matches_folder(folder, record);
    for (const Record::Entry& e : record.entries) result.archives.push_back(e.file);
    remove_quietly(record_file.string() + ".tmp");
    if (!record.undoing) {
        // Checked unless the check passed before (the archives kept aside
        // go only after it).
        const bool check = every_archive_kept_aside(folder, record);
        replace_all(folder, record, step);
        if (const std::string fault = check ? replacement_fault(folder, record) : std::string(); !fault.empty()) {
            undo_replacement(folder, record, step);
            result.outcome = RecoveryOutcome::RolledBack;
            result.fault = fault;
        } else {
            finish(record);
        }
    } else {
        undo_replacement(folder, record, step);
        result.outcome = RecoveryOutcome::RolledBack;
    }
    sweep_unheld_locks(folder);
    return result;
}

}  // namespace

RecoveryResult recover_interrupted_update(const std::string& folder, const RecoveryOptions& options)
{
    const FolderLock lock{folder};
    if (lock.held_elsewhere()) {
        RecoveryResult busy;
        busy.outcome = RecoveryOutcome::Busy;
        return busy;
    }
    return recover_locked(folder, options);
}

std::string describe_recovery(const RecoveryResult& r)
{
    std::string files;
    for (const std::string& a : r.archives) files += (files.empty() ? "" : ", ") + a;
    switch (r.outcome) {
    case RecoveryOutcome::Clean: return {};
    case RecoveryOutcome::Busy: return std::string(busy_message) + ": nothing recovered";
    case RecoveryOutcome::Discarded: return "leftovers of an unfinished update removed: " + files;
    case RecoveryOutcome::Completed: {
        std::string s = r.pending ? "an interrupted archive update could not be finished yet (the next start tries "
                                    "again): " + (files.empty() ? std::string("the lists and lstupd") : files)
                                  : "an interrupted archive update was completed: " + files;
        for (const auto& k : r.lists.skipped) s += "; " + k.file_name + ": " + k.reason;
        for (const auto& f : r.lists.unwritten_files) s += "; " + f;
        if (!r.last_update_error.empty()) s += "; lstupd: " + r.last_update_error;
        return s;
    }
    case RecoveryOutcome::RolledBack:
        return "an interrupted archive update was undone: " + files +
               (r.fault.empty() ? std::string() : "; the archive put in place failed its check: " + r.fault);
    }
    return {};
}

std::string applied_update_caption(const rt::Date& date,
                                   const std::function<std::string(std::string_view)>& translate)
{
    return translate("Aggiorna Archivi &on Line") + "   " + translate("(Ultimo Agg.") + " " + rt::format_dmy(date) + ")";
}

}  // namespace qd::update
