/*
 * Converts between the catalogue records in memory and the bytes of the list files, and puts the
 * records in their order. Cells pass through cell_value on the way out and item_cell on the way
 * in, so that a missing value stays apart from an empty text. The formatters leave out a record
 * they cannot write whole and hand back its index; the parsers expect a fixed number of fields per
 * record. The read functions give nullopt for a missing file, and the two lookups at the end
 * search list_day.dat by league code and season.
 */
#include "archives/catalogue_lists.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "archives/archive_folder.h"
#include "platform/db/jet_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::archives {

namespace {

rt::DatValue cell_value(const Cell& cell)
{
    if (!cell) return rt::DatNull{};
    return *cell;
}

// A missing value is writable because it goes out as a null and has no text to check.
bool cell_writable(const Cell& cell) { return !cell || list_text_acceptable(*cell); }

bool desc_writable(const std::string& file_name, const DescRow& d)
{
    return list_text_acceptable(file_name) && cell_writable(d.serie) &&
           cell_writable(d.stagione) && cell_writable(d.squadre);
}

// Writes one record whole, or nothing of it.
bool write_whole(rt::DatWriter& w, const std::vector<rt::DatValue>& values)
{
    // The error of one record becomes false, so the caller can note its index and go on with the
    // next.
    try {
        w.write_record(values);
        return true;
    } catch (const RecordError&) {
        return false;
    }
}

Cell item_cell(const rt::DatItem& item)
{
    if (item.is_null()) return std::nullopt;
    return item.str();
}

// Field 0 is the file name, and fields 1 to 3 are serie, stagione and squadre in all three list
// layouts. The caller must have read at least four fields.
DescRow item_desc(const std::vector<rt::DatItem>& items)
{
    return {item_cell(items[1]), item_cell(items[2]), item_cell(items[3])};
}

// Texts compare as the scratch database's General collation did (case
// ignored, accented letters beside their base letter); no value sorts first.
int compare_cells(const Cell& a, const Cell& b)
{
    // Missing sorts first in ascending order, so the season sorts, which run descending, put
    // records without a season last.
    if (a.has_value() != b.has_value()) return a.has_value() ? 1 : -1;
    if (!a) return 0;
    const int r = db::jet_compare(*a, *b);
    // Reduces the result to -1, 0 or 1: for r = 5 it is 1 - 0, for r = -5 it is 0 - 1.
    return (r > 0) - (r < 0);
}

// Sorts positions, not records: `less` receives indexes into `records`, which does not move until
// the order is settled. Keys worked out beforehand by index therefore stay valid. Ties keep their
// earlier order.
template <typename Record, typename Less>
void stable_sort_by(std::vector<Record>& records, Less less)
{
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<Record> sorted;
    sorted.reserve(records.size());
    for (std::size_t i : order) sorted.push_back(std::move(records[i]));
    records = std::move(sorted);
}

std::optional<std::string> read_optional(const std::string& folder, std::string_view file)
{
    const std::string path = file_in_folder(folder, file);
    std::error_code ec;
    // With `ec` a failed check does not throw; it counts as a missing file.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    return rt::read_file_bytes(path);
}

}  // namespace

// A missing team count gives 0, which creation_preset rejects by its lower bound.
int ListDayRecord::teams() const
{
    return desc.squadre ? static_cast<int>(rt::val(*desc.squadre)) : 0;
}

// Serves both forms of list.dat, the key written as text by the build and as a number by the sort,
// so a sorted list can be sorted again.
int sort_key_value(std::string_view sort_key) { return static_cast<int>(rt::val(sort_key)); }

// A quote would end a quoted field early and a line break could end the record, so such texts are
// refused before writing.
bool list_text_acceptable(std::string_view text)
{
    return text.find_first_of("\"\r\n") == std::string_view::npos;
}

// Returns nullopt when the text can be stored, else a message naming the first character that
// cannot. For cell "Squadra" and text "Łódź" it reads: Squadra ("Łódź") contiene il carattere "Ł",
// che non può essere registrato negli archivi.
std::optional<std::string> typed_text_refusal(std::string_view cell_name, std::string_view text,
                                              const TextTranslator& translate)
{
    const std::string ch = rt::first_char_outside_cp1252(text);
    if (ch.empty()) return std::nullopt;
    // Only the fixed phrases go through the translator, never the user's text; without a
    // translator they stay Italian.
    auto tr = [&](const char* italian) { return translate ? translate(italian) : std::string(italian); };
    std::string message(cell_name);
    message += " (\"";
    message += text;
    message += "\") " + tr("contiene il carattere") + " \"" + ch + "\", " +
               tr("che non può essere registrato negli archivi.");
    return message;
}

void sort_league_list(std::vector<LeagueListRecord>& records)
{
    // Keys are converted once, not at each comparison, and compared as numbers: 9 comes before 10,
    // where as texts "10" would come first.
    std::vector<int> key(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) key[i] = sort_key_value(records[i].sort_key);
    stable_sort_by(records, [&](std::size_t a, std::size_t b) {
        const int s = compare_cells(records[a].desc.stagione, records[b].desc.stagione);
        // A greater season goes first, so "2012/2013" stands before "2011/2012"; the key decides
        // only within one season.
        if (s != 0) return s > 0;  // season descending
        return key[a] < key[b];
    });
}

void sort_archive_list(std::vector<ArchiveListRecord>& records)
{
    stable_sort_by(records, [&](std::size_t a, std::size_t b) {
        const int s = compare_cells(records[a].desc.stagione, records[b].desc.stagione);
        if (s != 0) return s > 0;  // season descending
        // These records have no sort key, so within a season the competition name decides, in
        // ascending order.
        return compare_cells(records[a].desc.serie, records[b].desc.serie) < 0;
    });
}

std::string format_league_list(const std::vector<LeagueListRecord>& records, LeagueListForm form,
                               std::vector<std::size_t>* refused)
{
    rt::DatWriter w;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LeagueListRecord& r = records[i];
        bool ok = desc_writable(r.file_name, r.desc) && list_text_acceptable(r.sort_key);
        if (ok) {
            // The variant type chosen here decides how the field is written: text for the built
            // form, an integer for the sorted one.
            rt::DatValue key = form == LeagueListForm::Built
                                   ? rt::DatValue(r.sort_key)
                                   : rt::DatValue(static_cast<long long>(sort_key_value(r.sort_key)));
            ok = write_whole(w, {r.file_name, cell_value(r.desc.serie), cell_value(r.desc.stagione),
                                 cell_value(r.desc.squadre), key});
        }
        // The index refers to `records` in the order passed in. `refused` is only appended to, so
        // a caller reusing it must clear it first.
        if (!ok && refused) refused->push_back(i);
    }
    return w.bytes();
}

std::string format_archive_list(const std::vector<ArchiveListRecord>& records,
                                std::vector<std::size_t>* refused)
{
    rt::DatWriter w;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ArchiveListRecord& r = records[i];
        // The texts are checked before the writer is called, so a refused record never reaches it.
        const bool ok = desc_writable(r.file_name, r.desc) &&
                        write_whole(w, {r.file_name, cell_value(r.desc.serie),
                                        cell_value(r.desc.stagione), cell_value(r.desc.squadre)});
        if (!ok && refused) refused->push_back(i);
    }
    return w.bytes();
}

std::string format_list_day(const std::vector<ListDayRecord>& records,
                            std::vector<std::size_t>* refused)
{
    rt::DatWriter w;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ListDayRecord& r = records[i];
        // The match day count goes out as text, unlike the integer key of a sorted list.dat;
        // parse_list_day turns it back into a number.
        const bool ok = desc_writable(r.file_name, r.desc) &&
                        write_whole(w, {r.file_name, cell_value(r.desc.serie),
                                        cell_value(r.desc.stagione), cell_value(r.desc.squadre),
                                        std::to_string(r.match_days)});
        if (!ok && refused) refused->push_back(i);
    }
    return w.bytes();
}

std::string default_handicap_bytes()
{
    rt::DatWriter w;
    // Two records of one value each, the first an integer and the second a text; the argument
    // types keep that difference.
    w.write_record({1LL});
    w.write_record({std::string("-1")});
    return w.bytes();
}

std::vector<LeagueListRecord> parse_league_list(std::string_view cp1252_bytes)
{
    rt::DatReader reader = rt::DatReader::from_bytes(cp1252_bytes);
    std::vector<LeagueListRecord> out;
    std::vector<rt::DatItem> items;
    // A null key becomes an empty string because sort_key is a plain string, while the desc cells
    // keep their nulls.
    while (reader.next_record(items, 5))
        out.push_back({items[0].str(), item_desc(items), items[4].is_null() ? std::string() : items[4].str()});
    return out;
}

std::vector<ArchiveListRecord> parse_archive_list(std::string_view cp1252_bytes)
{
    rt::DatReader reader = rt::DatReader::from_bytes(cp1252_bytes);
    std::vector<ArchiveListRecord> out;
    std::vector<rt::DatItem> items;
    while (reader.next_record(items, 4)) out.push_back({items[0].str(), item_desc(items)});
    return out;
}

std::vector<ListDayRecord> parse_list_day(std::string_view cp1252_bytes)
{
    rt::DatReader reader = rt::DatReader::from_bytes(cp1252_bytes);
    std::vector<ListDayRecord> out;
    std::vector<rt::DatItem> items;
    // The fifth field is converted from its text, matching the way format_list_day writes it.
    while (reader.next_record(items, 5))
        out.push_back({items[0].str(), item_desc(items),
                       static_cast<std::int64_t>(rt::val(items[4].text))});
    return out;
}

std::optional<std::vector<LeagueListRecord>> read_league_list(const std::string& folder)
{
    auto bytes = read_optional(folder, list_file);
    // nullopt means there is no file; a file without records gives an empty vector instead.
    if (!bytes) return std::nullopt;
    return parse_league_list(*bytes);
}

std::optional<std::vector<ArchiveListRecord>> read_archive_list(const std::string& folder,
                                                                std::string_view file)
{
    auto bytes = read_optional(folder, file);
    if (!bytes) return std::nullopt;
    return parse_archive_list(*bytes);
}

std::optional<std::vector<ListDayRecord>> read_list_day(const std::string& folder)
{
    auto bytes = read_optional(folder, list_day_file);
    if (!bytes) return std::nullopt;
    return parse_list_day(*bytes);
}

// Proposes team and match day counts from the newest usable season of the league. An unreadable or
// missing list, or no usable record, leaves the preset at its defaults, so a caller need not
// handle errors.
CreationPreset creation_preset(const std::string& folder, std::string_view code)
{
    CreationPreset preset;
    std::optional<std::vector<ListDayRecord>> records;
    try {
        records = read_list_day(folder);
    } catch (const std::exception&) {
        return preset;
    }
    if (!records) return preset;
    const ListDayRecord* newest = nullptr;
    for (const ListDayRecord& r : *records) {
        if (!r.desc.serie || *r.desc.serie != code || !r.desc.stagione) continue;
        // Both ranges include their ends: 20 teams with 38 match days pass, 4 teams with 6 do not.
        // An archive with an implausible count cannot become the model, even if it is the newest.
        if (r.teams() < 6 || r.teams() > 30 || r.match_days < 6 || r.match_days > 50) continue;
        // Seasons compare as plain text, which puts "2012/2013" after "2011/2012". The strict
        // comparison keeps the first record when two share a season. `newest` points into
        // `records`, which must stay unchanged until it is used.
        if (!newest || *r.desc.stagione > *newest->desc.stagione) newest = &r;
    }
    if (newest) preset = {newest->teams(), static_cast<int>(newest->match_days)};
    return preset;
}

// Code and season must match exactly, and the first such record wins. Unlike creation_preset, it
// applies no range check and lets a read error through to the caller.
std::optional<ListDayRecord> find_list_day_record(const std::string& folder, std::string_view code,
                                                  std::string_view season)
{
    auto records = read_list_day(folder);
    if (!records) return std::nullopt;
    for (ListDayRecord& r : *records)
        if (r.desc.serie && *r.desc.serie == code && r.desc.stagione && *r.desc.stagione == season)
            return std::move(r);
    return std::nullopt;
}

}  // namespace qd::archives
