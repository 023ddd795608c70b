/*
 * Lists the cup archives, shows the matches of one with their ticks, and carries the user's
 * choices back to disk. show_cup_archive reads the table, works out the ticks and stores them in
 * the "analizza" field; write_back_ticks later stores those changed in the window. Both go on
 * without storing when the database is not writable or the disk is full. The `seen` mark of a
 * CupArchiveItem links successive showings: the first ignores stored ticks of played matches,
 * later ones respect them. Chosen matches are kept as CupChoice values, which can be checked,
 * removed, cancelled or written out.
 */
#include "analysis/cup_picker.h"

#include <filesystem>
#include <fstream>

#include "archives/archive_folder.h"
#include "archives/cup_archive.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"

namespace qd::analysis {

namespace {

std::filesystem::path archive_path(const std::string& folder, std::string_view file_name)
{
    // The name is checked before it is joined to the folder, so the callers open only files that
    // bear a cup archive name.
    if (!archives::is_archive_file_name(file_name, archives::cup_archive_prefix))
        throw FileError("not a cup archive name: " + std::string(file_name));
    return std::filesystem::path(folder) / std::string(file_name);
}

std::string date_text(const std::optional<rt::Date>& d) { return d ? rt::format_dmy(*d) : std::string(); }

}  // namespace

std::vector<CupArchiveItem> cup_archive_items(const std::vector<archives::ArchiveListRecord>& records)
{
    std::vector<CupArchiveItem> out;
    out.reserve(records.size());
    for (const auto& r : records)
        out.push_back({r.desc.serie.value_or(""), r.desc.stagione.value_or(""), r.file_name, false});
    return out;
}

std::optional<rt::Date> first_open_date(const std::vector<StoredCupMatch>& stored)
{
    for (const auto& m : stored)
        if (!m.has_result) return m.date;
    return std::nullopt;
}

bool shown_tick(const StoredCupMatch& m, const std::optional<rt::Date>& open_date, bool seen)
{
    if (!m.has_result) {
        if (!open_date || !m.date) return false;
        const auto d = rt::to_serial(*m.date), o = rt::to_serial(*open_date);
        // Serials count days, so an open date of 10 May ticks the unplayed matches of 10 and 11
        // May.
        return d == o || d == o + 1;
    }
    // At the first showing a played match is unticked whatever the archive holds; afterwards its
    // stored tick is used.
    return seen ? m.analizza : false;
}

bool is_listed_match(const StoredCupMatch& m)
{
    return m.date && m.team_a && !m.team_a->empty() && m.team_b && !m.team_b->empty();
}

ShownArchive show_cup_archive(const std::string& folder, CupArchiveItem& item)
{
    db::Database database = db::Database::open(archive_path(folder, item.file_name));
    // The matches listed, first stored first, and each one's place among the
    // table's rows in stored order.
    std::vector<StoredCupMatch> stored;
    // The ticks are written in a second walk over the table, which finds its rows by these places.
    // If the second of three rows is not listed, places holds 0 and 2.
    std::vector<std::size_t> places;
    {
        db::Recordset rs = database.open_table("archivio");
        const db::Field data = rs.field("data"), a = rs.field("squadraA"), b = rs.field("squadraB"),
                        ris = rs.field("risA"), an = rs.field("analizza");
        for (std::size_t place = 0; !rs.eof(); rs.move_next(), ++place) {
            StoredCupMatch m;
            m.date = data.value().to_date();
            if (!a.is_null()) m.team_a = a.text();
            if (!b.is_null()) m.team_b = b.text();
            m.has_result = !ris.is_null();
            m.analizza = an.value().to_bool();
            if (!is_listed_match(m)) continue;
            stored.push_back(std::move(m));
            places.push_back(place);
        }
    }
    const auto open = first_open_date(stored);
    ShownArchive out;
    out.rows.reserve(stored.size());
    std::vector<bool> ticks(stored.size());
    // Worked out before item.seen is set at the end, since the first showing follows another rule
    // for played matches.
    for (std::size_t i = 0; i < stored.size(); ++i) ticks[i] = shown_tick(stored[i], open, item.seen);
    // An archive that cannot be written (a read-only folder, a full disk) is
    // only read: the ticks are shown and chosen all the same.
    if (db::database_writable(database.path())) {
        try {
            // The ticks stored at once, one transaction; rows not listed keep theirs.
            db::Transaction t(database);
            db::Recordset rs = database.open_table("archivio");
            const db::Field an = rs.field("analizza");
            std::size_t i = 0;
            for (std::size_t place = 0; !rs.eof() && i < places.size(); rs.move_next(), ++place) {
                // `i` moves on only at a listed row, which keeps ticks and table rows in step;
                // this needs both walks to meet the rows in the same order.
                if (places[i] != place) continue;
                const bool tick = ticks[i++];
                // Rows that already hold the right value are not edited.
                if (an.value().to_bool() == tick) continue;
                rs.edit();
                an.set(db::Value(tick));
                rs.update();
            }
            t.commit();
        } catch (const db::DbError& e) {
            // Only a full disk is tolerated, and the computed ticks are still shown. Other
            // database errors go to the caller.
            if (e.kind() != db::DbErrorKind::DiskFull) throw;
        }
    }
    // Shown last stored first, but numbered by stored order: three matches appear as 3, 2, 1.
    for (std::size_t k = stored.size(); k-- > 0;) {
        const StoredCupMatch& m = stored[k];
        out.rows.push_back({std::to_string(k + 1), date_text(m.date), m.team_a.value_or(""), m.team_b.value_or(""), ticks[k]});
    }
    if (!item.seen)
        for (std::size_t r = 0; r < out.rows.size(); ++r)
            if (out.rows[r].ticked) out.default_ticked.push_back(r);
    item.seen = true;
    return out;
}

void write_back_ticks(const std::string& folder, std::string_view file_name, const std::vector<PickerMatch>& rows)
{
    db::Database database = db::Database::open(archive_path(folder, file_name));
    if (!db::database_writable(database.path())) return;  // a read-only folder: the ticks stay the window's
    try {
        db::Transaction t(database);
        db::Recordset rs = database.open_table("archivio");
        rs.set_index("datapart");
        const db::Field an = rs.field("analizza");
        for (const PickerMatch& m : rows) {
            // Rows come back as window texts, so the date has to be parsed again to form the key.
            // A row with no valid date or an empty team cannot be looked up and is skipped.
            const auto d = rt::parse_date_dmy(m.date);
            if (!d || m.team_a.empty() || m.team_b.empty()) continue;
            // The key order is date, team A, team B; a match no longer found leaves the other rows
            // to be stored as usual.
            if (!rs.seek("=", {db::Value(*d), db::Value(m.team_a), db::Value(m.team_b)})) continue;
            if (an.value().to_bool() == m.ticked) continue;
            rs.edit();
            an.set(db::Value(m.ticked));
            rs.update();
        }
        t.commit();
    } catch (const db::DbError& e) {
        // A full disk: the ticks stay the window's, as on a read-only folder.
        if (e.kind() != db::DbErrorKind::DiskFull) throw;
    }
}

std::optional<std::string> chosen_match_refusal(const CupChoice& c)
{
    // One unacceptable text refuses the whole match; nullopt means that it may be chosen.
    for (const std::string* s : {&c.competition, &c.season, &c.archive_file, &c.match_number, &c.match_date,
                                 &c.team_a, &c.team_b})
        if (!archives::list_text_acceptable(*s)) return std::string(archives::list_text_refusal);
    return std::nullopt;
}

CupChoice chosen_from(const CupArchiveItem& item, const PickerMatch& m)
{
    return {item.competition, item.season, item.file_name, m.number, m.date, m.team_a, m.team_b};
}

bool remove_first_like(std::vector<CupChoice>& chosen, const PickerMatch& m)
{
    for (auto it = chosen.begin(); it != chosen.end(); ++it)
        if (it->match_date == m.date && it->team_a == m.team_a && it->team_b == m.team_b) {
            chosen.erase(it);
            return true;
        }
    return false;
}

std::string chosen_caption(std::size_t n, const std::function<std::string(std::string_view)>& translate)
{
    return translate("Partite Selezionate") + "  (" + std::to_string(n) + ")";
}

bool cancel_chosen_match(const std::string& folder, const CupChoice& c)
{
    try {
        const auto d = rt::parse_date_dmy(c.match_date);
        if (!d) return false;
        db::Database database = db::Database::open(archive_path(folder, c.archive_file));
        db::Recordset rs = database.open_table("archivio");
        rs.set_index("datapart");
        // A match that is not found ends here, before the tick or the cancelled list is touched.
        if (!rs.seek("=", {db::Value(*d), db::Value(c.team_a), db::Value(c.team_b)})) return false;
        rs.edit();
        rs.field("analizza").set(db::Value(false));
        rs.update();
        rt::DatWriter w;
        w.write_record({rt::DatValue(c.match_date), rt::DatValue(c.team_a), rt::DatValue(c.team_b)});
        const std::filesystem::path path = std::filesystem::path(folder) / std::string(cancelled_cup_file);
        // Opened for appending, so earlier cancellations stay in the file. The tick has already
        // been cleared by now, so a false result from this point does not mean the archive is
        // unchanged.
        std::ofstream f(path, std::ios::binary | std::ios::app);
        f << w.bytes();
        return static_cast<bool>(f);
    } catch (const std::exception&) {
        return false;
    }
}

void write_cup_choices(const std::string& folder, const std::vector<CupChoice>& chosen)
{
    rt::write_file_atomic((std::filesystem::path(archives::work_folder(folder)) / std::string(cup_choice_file)).string(),
                          format_cup_choices(chosen));
}

}  // namespace qd::analysis
