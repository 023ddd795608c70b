#include "update/update_apply.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "archives/league_layout.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"

namespace fs = std::filesystem;

namespace qd::update {

namespace {

constexpr std::string_view staged_suffix = ".upd";
constexpr std::string_view backup_suffix = ".old";

std::string block_label(const UpdateBlock& b)
{
    return "block " + b.name + " (line " + std::to_string(b.header_line) + ")";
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
    bool replaced = false;
};

void remove_quietly(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

// Flushes a file (or, with directory, a folder's entries) to disk.
bool sync_path(const fs::path& p, bool directory)
{
    const int fd = ::open(p.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The value a row element gives its field: nullopt leaves the field unset.
void store_element(const db::Field& field, std::string_view element, bool skip_truth_words, const UpdateBlock& b,
                   long line, int element_index)
{
    if (element.empty()) return;
    if (skip_truth_words && (element == "Vero" || element == "Falso")) return;
    const auto fail = [&](const std::string& why) {
        throw UpdateError("update text, line " + std::to_string(line) + ", element " + std::to_string(element_index) +
                          " of " + b.name + " (field " + field.name() + "): " + why);
    };
    if (field.type() == db::FieldType::Date) {
        auto d = rt::parse_date_typed(element);
        if (!d) fail("\"" + std::string(element) + "\" is not a date");
        field.set(db::Value(*d));
        return;
    }
    try {
        field.set(db::Value(std::string(element)));
    } catch (const qd::Error& e) {
        fail(e.what());
    }
}

void fill_staged(const fs::path& staged, const UpdateBlock& b, ArchiveKind kind, bool created,
                 const std::optional<UpdateLeagueLayout>& layout)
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
            throw UpdateError(block_label(b) + ": " + std::to_string(b.columns) + " columns, but " +
                              main_table(kind) + " has " + std::to_string(field_count) + " fields");
        std::vector<db::Field> fields;
        for (int i = 0; i < b.columns; ++i) fields.push_back(rs.field(i));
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
                throw UpdateError("update text, line " + std::to_string(line) + " of " + b.name + ": " + e.what());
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
            if (desc.eof()) throw UpdateError(block_label(b) + ": the archive has no description row");
            desc.edit();
            desc.set("stagione", b.season.empty() ? db::Value::null() : db::Value(b.season));
            desc.update();
        }
        tx.commit();
    }
    const db::Value check = database.scalar("PRAGMA integrity_check");
    if (check.to_text() != "ok") throw UpdateError(block_label(b) + ": the updated archive fails its check");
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

void validate_update(const UpdateText& text)
{
    for (const UpdateBlock& b : text.blocks) {
        const auto kind = update_archive_kind(b.name);
        if (!kind)
            throw UpdateError(block_label(b) +
                              ": the archive name is not one of ca####.mdb, cl####.mdb, f1####.mdb");
        if (*kind == ArchiveKind::League) {
            const auto layout = update_league_layout(b.series, b.teams);
            if (!layout)
                throw UpdateError(block_label(b) + ": the teams value \"" + b.teams +
                                  "\" is not a number of teams from 2 to 99");
            const int fields = 1 + layout->text_fields + layout->date_fields;
            if (b.columns > fields)
                throw UpdateError(block_label(b) + ": " + std::to_string(b.columns) +
                                  " columns, but the league's calendario has " + std::to_string(fields) + " fields");
        }
    }
}

ApplyResult apply_archive_update(const std::string& folder, const UpdateText& text, const ApplyOptions& options)
{
    validate_update(text);
    const auto step = [&](ApplyStep s, int block) {
        if (options.before_step) options.before_step(s, block);
    };

    std::vector<Staged> staged;              // in order of first appearance
    std::map<std::string, std::size_t> by_name;
    ApplyResult result;
    const auto discard = [&] {
        for (const Staged& s : staged) remove_quietly(s.staged);
    };
    try {
        const int count = static_cast<int>(text.blocks.size());
        for (int i = 0; i < count; ++i) {
            const UpdateBlock& b = text.blocks[static_cast<std::size_t>(i)];
            const ArchiveKind kind = *update_archive_kind(b.name);
            const auto layout = kind == ArchiveKind::League ? update_league_layout(b.series, b.teams) : std::nullopt;
            step(ApplyStep::Stage, i);
            bool created = false;
            auto it = by_name.find(b.name);
            if (it == by_name.end()) {
                Staged s;
                s.name = b.name;
                s.existed = archives::file_exists_nocase(folder, b.name);
                s.real = s.existed ? fs::path(archives::file_in_folder(folder, b.name)) : fs::path(folder) / b.name;
                s.staged = fs::path(s.real.string() + std::string(staged_suffix));
                s.backup = fs::path(s.real.string() + std::string(backup_suffix));
                db::delete_database(s.staged);
                staged.push_back(s);
                it = by_name.emplace(b.name, staged.size() - 1).first;
                Staged& st = staged.back();
                try {
                    // The copy is synced whole before it replaces anything.
                    db::StagedWrites staged_writes;
                    if (st.existed) {
                        fs::copy_file(st.real, st.staged, fs::copy_options::overwrite_existing);
                    } else if (kind == ArchiveKind::League) {
                        archives::create_league_database(st.staged,
                                                         {b.series, b.season, layout->teams, layout->match_days});
                        created = true;
                    } else {
                        const ArchiveCreator& creator =
                            kind == ArchiveKind::Cup ? options.creators.cup : options.creators.formula1;
                        if (!creator) throw UpdateError("archives of this kind cannot be created here");
                        creator(st.staged, b);
                        created = true;
                    }
                } catch (const UpdateError& e) {
                    throw UpdateError(block_label(b) + ": " + e.what());
                } catch (const std::exception& e) {
                    throw UpdateError(block_label(b) + ": the archive cannot be " +
                                      (st.existed ? "copied" : "created") + ": " + e.what());
                }
            }
            Staged& st = staged[it->second];
            step(ApplyStep::Fill, i);
            try {
                fill_staged(st.staged, b, kind, created, layout);
            } catch (const UpdateError&) {
                throw;
            } catch (const std::exception& e) {
                throw UpdateError(block_label(b) + ": " + e.what());
            }
            if (options.progress) options.progress(i + 1, count);
        }
        for (const Staged& s : staged)
            if (!sync_path(s.staged, false)) throw UpdateError(s.name + ": the updated archive cannot be written to disk");

        // Every block has staged: the copies replace the archives.
        for (std::size_t k = 0; k < staged.size(); ++k) {
            Staged& s = staged[k];
            step(ApplyStep::Replace, static_cast<int>(k));
            std::error_code ec;
            if (s.existed) {
                remove_quietly(s.backup);
                fs::create_hard_link(s.real, s.backup, ec);
                if (ec) {
                    ec.clear();
                    fs::copy_file(s.real, s.backup, fs::copy_options::overwrite_existing, ec);
                }
                if (ec) throw UpdateError(s.name + ": the archive cannot be kept aside: " + ec.message());
                s.backed_up = true;
            }
            fs::rename(s.staged, s.real, ec);
            if (ec) throw UpdateError(s.name + ": the updated archive cannot replace it: " + ec.message());
            s.replaced = true;
        }
    } catch (...) {
        // Put back what was replaced, then drop every copy.
        for (Staged& s : staged) {
            if (!s.replaced) continue;
            std::error_code ec;
            if (s.backed_up) fs::rename(s.backup, s.real, ec);
            else remove_quietly(s.real);
        }
        for (Staged& s : staged) if (s.backed_up) remove_quietly(s.backup);
        discard();
        throw;
    }
    sync_path(fs::path(folder), true);
    for (Staged& s : staged) {
        if (s.backed_up) remove_quietly(s.backup);
        (s.existed ? result.replaced : result.created).push_back(s.name);
    }
    if (!result.created.empty()) {
        result.lists_rebuilt = true;
        try {
            result.lists = archives::rebuild_catalogue_lists(folder);
        } catch (const std::exception& e) {
            result.lists.unwritten_files.push_back(std::string("list.dat: ") + e.what());
        }
    }
    try {
        rt::write_file_atomic((fs::path(folder) / std::string(last_update_file)).string(),
                              rt::utf8_to_cp1252(text.header.date_text) + "\r\n");
    } catch (const std::exception& e) {
        result.last_update_error = e.what();
    }
    return result;
}

std::string applied_update_caption(const rt::Date& date)
{
    return "Aggiorna Archivi &on Line   (Ultimo Agg. " + rt::format_dmy(date) + ")";
}

}  // namespace qd::update
