/*
 * Answers questions about the matches of a grid (their date, earlier results of the two sides, the
 * first match day still open) from the league and cup archives of a folder. A lookup by label
 * finds the league or cup, picks an archive through the list file, loads it through the cache and
 * scans its rows for the pair of teams. Lists and archives live in one Cache per ArchiveLookups
 * and are checked against the file's stamp at every use, so a changed file is read again without a
 * call to forget. Lookups that fail with a standard exception give an empty or default result, or
 * what they had gathered.
 */
#include "archives/archive_lookups.h"

#include <cctype>
#include <cmath>
#include <fstream>

#include <sys/stat.h>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "archives/archive_folder.h"
#include "archives/catalogue_lists.h"
#include "platform/db/db.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace fs = std::filesystem;

namespace qd::archives {

namespace {

// The order matters: abbrevia_competizione searches the first four entries only. From the fifth
// on, the abbreviation is simply the first ten characters of the name, so "Euro Qualification"
// gives "Euro Quali"; the blank that ends "World Cup " is one of its ten.
constexpr std::array<CupLabel, known_cup_count> kCups = {{
    {"Coppa Uefa", "C. Uefa"},
    {"Uefa Champions League", "Champ. L."},
    {"Coppa Italia", "C. Italia"},
    {"UEFA Intertoto", "Intertoto"},
    {"Coppa Italia Lega Pro", "Coppa Ital"},
    {"Amichevoli e Mondiali", "Amichevoli"},
    {"Europa League", "Europa Lea"},
    {"World Cup Qualification", "World Cup "},
    {"Euro Qualification", "Euro Quali"},
}};

// A further label a league may stand under, tied to the code that find_league takes.
struct SecondForm {
    std::string_view label;
    std::string_view code;
};
constexpr std::array<SecondForm, 3> kSecondForms = {{{"Rom - Liga", "ROM"}, {"Cro - 1.NH", "CRO"}, {"Pol - Ekst", "POL"}}};

// Callers keep the result by reference, so the empty text for a missing cell is a static that
// outlives the call.
const std::string& text_of(const Cell& c)
{
    static const std::string empty;
    return c ? *c : empty;
}

bool contains(std::string_view hay, std::string_view needle)
{
    return hay.find(needle) != std::string_view::npos;
}

// A missing cell gives no number rather than 0, so a match without goals is not taken for a 0-0.
std::optional<double> number_of(const Cell& c)
{
    if (!c) return std::nullopt;
    return rt::parse_amount(*c);
}

// A file's identity for the cache: size, time of the last write, inode
// (a compacted archive is a new file under the old name) and, for a
// database, the change counter that every commit increments, so that two
// writes within the file system's time granularity are told apart.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t inode = 0;
    std::uint32_t change_counter = 0;
    // All four members are compared, so a change in a single one makes the cached content stale.
    bool operator==(const FileStamp&) const = default;
};

// An empty result means that stat failed, which the callers take as no file. Without `database`
// the counter stays 0, and a list file is told apart by the other three members.
std::optional<FileStamp> stamp_of(const fs::path& path, bool database = false)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStamp out{static_cast<std::uintmax_t>(st.st_size),
                  static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                  static_cast<std::uint64_t>(st.st_ino), 0};
    if (database) {
        std::ifstream in(path, std::ios::binary);
        unsigned char b[4] = {0, 0, 0, 0};
        // The counter is four bytes from offset 24, highest byte first. It is put together by
        // shifts, so the byte order of the machine plays no part: 00 00 01 02 gives 258. The bytes
        // are widened to 32 bits unsigned before the shift, since a shift by 24 could overflow a
        // signed int.
        in.seekg(24);
        in.read(reinterpret_cast<char*>(b), 4);
        out.change_counter = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
    }
    return out;
}

// rows and days run in parallel: days[i] is the match day of rows[i], so one must not be sorted or
// trimmed without the other.
struct LeagueArchive {
    FileStamp stamp;
    std::vector<std::vector<Match>> rows;  // calendario in ID order, every match slot of the table
    std::vector<Cell> days;                // c1 of each row: its match day
};

// Because of this order, a lookup that stops at the first fit has found the latest meeting.
struct CupArchive {
    FileStamp stamp;
    std::vector<CupMatch> newest_first;  // by date descending, then ID
};

// The stamp is empty until the first successful read. An empty optional differs from any real
// stamp, and that is what sets off this first read.
template <typename Records>
struct CachedList {
    std::optional<FileStamp> stamp;
    Records records;
};

// Copies the whole table into memory, so the database can close on return. The stamp was taken by
// the caller before the file was opened: a write in between leaves an older stamp on the copy, and
// the next use reads the file again.
LeagueArchive read_league_archive(const fs::path& path, const FileStamp& stamp)
{
    db::Database database = db::Database::open(path, db::OpenOptions{.read_only = true});
    db::Recordset rs = database.open_query("SELECT * FROM calendario ORDER BY ID");
    const int fields = rs.field_count();
    // Two fields are set aside and the rest counted in whole groups of six: 62 fields give 60 / 6
    // = 10 slots.
    const int slots = (fields - 2) / 6;
    // Slots count from 1, so index 0 stays unused. The ordinals are looked up once here instead of
    // for each row; a negative one means there is no such column, and the matches of that slot
    // keep an empty date.
    std::vector<int> date_field(static_cast<std::size_t>(slots) + 1, -1);
    for (int a = 1; a <= slots; ++a) date_field[static_cast<std::size_t>(a)] = rs.field_ordinal(date_field_name(a));
    LeagueArchive out{stamp, {}, {}};
    const int day_field = rs.field_ordinal("c1");
    // Keeps a database null apart from empty text: only null becomes a missing cell. result_colour
    // and ind_ult_giorn depend on the difference.
    auto cell = [&](int ordinal) -> Cell {
        const db::Value v = rs.value(ordinal);
        if (v.is_null()) return std::nullopt;
        return v.to_text();
    };
    for (; !rs.eof(); rs.move_next()) {
        std::vector<Match> row;
        row.reserve(static_cast<std::size_t>(slots));
        for (int a = 1; a <= slots; ++a) {
            const MatchFieldPositions p = match_field_positions(a);
            // A slot that runs past the last field ends the row, so a row can be shorter than
            // `slots`. Code that reads rows has to respect row.size().
            if (p.ht_away >= fields) break;
            Match m{cell(p.home_team), cell(p.away_team), cell(p.ft_home), cell(p.ft_away),
                    cell(p.ht_home),   cell(p.ht_away),   std::nullopt};
            const int d = date_field[static_cast<std::size_t>(a)];
            if (d >= 0) m.date = rs.value(d).to_date();
            row.push_back(std::move(m));
        }
        out.rows.push_back(std::move(row));
        // Pushed even when the table has no c1 column, to keep days in step with rows.
        out.days.push_back(day_field >= 0 ? cell(day_field) : std::nullopt);
    }
    return out;
}

// Undated matches end up last, since an empty optional compares less than any date.
CupArchive read_cup_archive(const fs::path& path, const FileStamp& stamp)
{
    db::Database database = db::Database::open(path, db::OpenOptions{.read_only = true});
    std::vector<CupMatch> matches = read_cup_matches(database);
    // read_cup_matches orders by date, then ID: newest first is date
    // descending with the ID order kept among equal dates.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const CupMatch& a, const CupMatch& b) { return a.date > b.date; });
    return {stamp, std::move(matches)};
}

// Matches in one match day: half the teams, where a half goes to the even neighbour. 20 teams give
// 10, 19 give 9.5 and so 10, 17 give 8.5 and so 8.
int match_slots(int teams)
{
    return static_cast<int>(rt::round_half_even(teams / 2.0));
}

// A missing field counts as 0 teams. match_slots then gives 0 as well, and the lookups that cut
// rows at that number look at no match.
int teams_of(const DescRow& desc)
{
    return desc.squadre ? static_cast<int>(rt::vb_fix(rt::val(*desc.squadre))) : 0;
}

}  // namespace

// ---- labels ------------------------------------------------------------------

const std::array<CupLabel, known_cup_count>& known_cups()
{
    return kCups;
}

std::string abbrevia_competizione(std::string_view name, bool /*corto*/)
{
    for (int i = 0; i < 4; ++i)
        if (name == kCups[static_cast<std::size_t>(i)].name) return std::string(kCups[static_cast<std::size_t>(i)].abbreviation);
    return left_chars(name, 10);
}

// The way back from abbreviation to full name. The comparison is exact, so "World Cup " needs its
// final blank; an empty result means no known cup, which is_cup_label builds on.
std::string cup_name_of_label(std::string_view label)
{
    for (const CupLabel& c : kCups)
        if (label == c.abbreviation) return std::string(c.name);
    return {};
}

// The cut to ten characters lets longer text through: "Europa League" becomes "Europa Lea" and is
// found. "Coppa Uefa" is not, because its abbreviation is "C. Uefa".
bool is_cup_label(std::string_view label)
{
    return !cup_name_of_label(left_chars(label, 10)).empty();
}

// Grid labels of the catalogue go first, so a second form counts only when none of them equals the
// text. The caller does not own the entry returned and must expect nullptr for an unknown label.
const LeagueEntry* league_of_grid_label(std::string_view label, bool with_second_forms)
{
    for (const LeagueEntry& e : league_catalogue())
        if (e.grid_label == label) return &e;
    if (with_second_forms)
        for (const SecondForm& f : kSecondForms)
            if (f.label == label) return find_league(f.code);
    return nullptr;
}

// Tries the leagues without their second forms, then the cups; a label that neither knows gives an
// empty text.
std::string OttieniSerieCompleta(std::string_view label)
{
    if (const LeagueEntry* e = league_of_grid_label(label, false)) return std::string(e->short_name);
    return cup_name_of_label(label);
}

// ---- match texts -------------------------------------------------------------

MatchText split_match_text(std::string_view partita)
{
    // Cuts at the first dash and drops it: "Nord-Sud" gives "Nord" and "Sud". Text without a dash
    // becomes the home name, and the away name stays empty.
    const std::size_t dash = partita.find('-');
    if (dash == std::string_view::npos) return {std::string(partita), {}};
    return {std::string(partita.substr(0, dash)), std::string(partita.substr(dash + 1))};
}

// Meant for team names that hold a dash themselves. The cuts are tried from left to right and the
// first pair that `known` accepts wins: "A-B-C" is offered as "A" and "B-C", then as "A-B" and
// "C". When none is accepted, or `known` is empty, the first dash decides.
MatchText split_match_text(std::string_view partita, const KnownTeams& known)
{
    // One "-" leaves one cut: nothing to ask.
    const std::size_t first = partita.find('-');
    if (first == std::string_view::npos || partita.find('-', first + 1) == std::string_view::npos)
        return split_match_text(partita);
    for (std::size_t dash = partita.find('-'); dash != std::string_view::npos; dash = partita.find('-', dash + 1)) {
        const std::string_view home = partita.substr(0, dash), away = partita.substr(dash + 1);
        if (known && known(home, away)) return {std::string(home), std::string(away)};
    }
    return split_match_text(partita);
}

// Here the known pair is the one the caller passes, with each side compared whole or in grid form.
// The grid forms are made once, outside the lambda, which holds them by reference and is used only
// during this call.
MatchText split_match_text(std::string_view partita, std::string_view home, std::string_view away)
{
    if (home.empty() && away.empty()) return split_match_text(partita);
    const std::string home_grid = grid_form(home), away_grid = grid_form(away);
    return split_match_text(partita, [&](std::string_view h, std::string_view a) {
        return (h == home || h == home_grid) && (a == away || a == away_grid);
    });
}

namespace {

// Whether h and a name the pair home, away: whole, in grid form, or by the
// date lookups' rule of the first ten characters (both sides given).
bool names_pair(std::string_view h, std::string_view a, const std::string& home, const std::string& away)
{
    if ((h == home || h == grid_form(home)) && (a == away || a == grid_form(away))) return true;
    // An empty half has length 0, and the comparison below would then cut both sides to nothing
    // and accept any name.
    if (h.empty() || a.empty()) return false;
    // The archive's names are cut to the length of the given half, at most ten: "Roma" has 4
    // characters and so also fits "Romagna".
    const std::string h10 = left_chars(h, 10), a10 = left_chars(a, 10);
    return h10 == left_chars(home, char_count(h10)) && a10 == left_chars(away, char_count(a10));
}

// The pairs a league archive holds (its first `slots` cells of each day).
KnownTeams league_pairs(const LeagueArchive& archive, int slots)
{
    // The function returned refers to the archive without owning it, so it must be used up before
    // the cache entry can change. The lookups pass it straight to split_match_text and do not keep
    // it.
    return [&archive, slots](std::string_view h, std::string_view a) {
        for (const std::vector<Match>& row : archive.rows) {
            const int n = std::min<int>(slots, static_cast<int>(row.size()));
            for (int i = 0; i < n; ++i) {
                const Match& m = row[static_cast<std::size_t>(i)];
                if (names_pair(h, a, text_of(m.home_team), text_of(m.away_team))) return true;
            }
        }
        return false;
    };
}

}  // namespace

// A name of 15 characters stays whole; one of 16 is cut to 14 and gets a dot, so the result has at
// most 15.
std::string grid_form(std::string_view name)
{
    if (char_count(name) <= 15) return std::string(name);
    return left_chars(name, 14) + ".";
}

// Accepts containment in either direction, against the whole name and against its first 14
// characters with a dot. Unlike in grid_form the dot is added to short names too, so "Roma" is
// also tried as "Roma.". An empty g is contained in any text and fits every cell that is present.
bool team_text_matches(std::string_view g, const Cell& x)
{
    if (!x) return false;
    const std::string short_x = left_chars(*x, 14) + ".";
    return contains(g, *x) || contains(g, short_x) || contains(*x, g) || contains(short_x, g);
}

// Green means that the side asked about did not lose: a 1-1 is green for both, a 1-2 for the away
// side only. A missing goal cell gives Salmon for either side.
ResultColour result_colour(const Cell& home_goals, const Cell& away_goals, bool home_side)
{
    if (!home_goals || !away_goals) return ResultColour::Salmon;
    const auto h = number_of(home_goals), a = number_of(away_goals);
    bool ok;
    // Compared as numbers when both cells hold one, since as text "10" would come before "9". The
    // text comparison is left for the case where at least one does not.
    if (h && a) ok = home_side ? *h >= *a : *h <= *a;
    else ok = home_side ? *home_goals >= *away_goals : *home_goals <= *away_goals;
    return ok ? ResultColour::Green : ResultColour::Salmon;
}

// ---- the lookups -------------------------------------------------------------

struct ArchiveLookups::Cache {
    // Counts actual reads of lists and archives; an answer from the cache adds nothing.
    Reads reads;
    CachedList<std::vector<LeagueListRecord>> leagues;
    CachedList<std::vector<ArchiveListRecord>> cups;
    // A std::map does not move its entries when others are added, so a pointer to one archive
    // survives the loading of another.
    std::map<std::string, LeagueArchive> league_archives;
    std::map<std::string, CupArchive> cup_archives;
};

namespace {

// The list file's records, read again when the file changed; nullptr when
// the file is missing or cannot be read.
const std::vector<LeagueListRecord>* league_list(const std::string& folder,
                                                 CachedList<std::vector<LeagueListRecord>>& c, int& reads)
{
    // The stamp is taken before the read, so a write during the read shows up as a difference at
    // the next call. It is stored only after a successful read; after a failed one the old stamp
    // stays and the file is tried again.
    const auto stamp = stamp_of(file_in_folder(folder, list_file));
    if (!stamp) return nullptr;
    if (c.stamp != stamp) {
        ++reads;
        auto records = read_league_list(folder);
        if (!records) return nullptr;
        c.records = std::move(*records);
        c.stamp = stamp;
    }
    return &c.records;
}

// Takes the same steps as league_list for the cup list, with a cache entry of its own; the callers
// of both pass the same counter.
const std::vector<ArchiveListRecord>* cup_list(const std::string& folder, CachedList<std::vector<ArchiveListRecord>>& c,
                                               int& reads)
{
    const auto stamp = stamp_of(file_in_folder(folder, cup_list_file));
    if (!stamp) return nullptr;
    if (c.stamp != stamp) {
        ++reads;
        auto records = read_archive_list(folder, cup_list_file);
        if (!records) return nullptr;
        c.records = std::move(*records);
        c.stamp = stamp;
    }
    return &c.records;
}

// Hands out the cached archive while its file is unchanged and calls `reader` otherwise. The name
// test comes first, so a name from a list file or match row that is not an archive name opens
// nothing. The pointer belongs to the map, and a later call for the same file may put new content
// behind it.
template <typename Archive, typename Reader>
const Archive* cached_archive(const std::string& folder, const std::string& file, std::string_view prefix,
                              std::map<std::string, Archive>& archives, Reader reader, int& reads)
{
    if (!is_archive_file_name(file, prefix)) return nullptr;
    const fs::path path = file_in_folder(folder, file);
    const auto stamp = stamp_of(path, true);
    if (!stamp) return nullptr;
    auto it = archives.find(file);
    if (it != archives.end() && it->second.stamp == *stamp) return &it->second;
    // Counted before the read, so one that throws counts too. In that case the map is not touched:
    // the former archive stays with a stamp that no longer fits, and the next call tries again.
    ++reads;
    Archive fresh = reader(path, *stamp);
    return &(archives[file] = std::move(fresh));
}

// Archive file names compared as the file system of their origin does:
// without regard to the case of their (ASCII) letters.
bool same_file_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // tolower needs a value in the range of unsigned char; without the cast, bytes from 0x80 up
    // could arrive as negative numbers.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

// Opens no file; reading starts with the first lookup.
ArchiveLookups::ArchiveLookups(std::string archive_folder)
    : folder_(std::move(archive_folder)), cache_(std::make_unique<Cache>())
{
}

// Defined here because unique_ptr needs the complete type Cache to delete it.
ArchiveLookups::~ArchiveLookups() = default;

// Lists, archives and read counts go together, and pointers into the old cache must not be used
// afterwards.
void ArchiveLookups::forget()
{
    cache_ = std::make_unique<Cache>();
}

ArchiveLookups::Reads ArchiveLookups::reads() const
{
    return cache_->reads;
}

// Takes the first list record of the league that fits. For the betting copy it must also be the
// named archive file or, when no file is named, carry the season tag of the query; otherwise the
// league's first record will do. The answer is empty when any step finds nothing.
std::string ArchiveLookups::ottienidata(std::string_view serie, std::string_view partita, const LeagueDateQuery& query)
{
    try {
        const LeagueEntry* league = league_of_grid_label(serie, true);
        if (!league) return {};
        const auto* records = league_list(folder_, cache_->leagues, cache_->reads.lists);
        if (!records) return {};
        const bool betting = query.copy == LeagueDateCopy::Betting;
        const LeagueListRecord* chosen = nullptr;
        for (const LeagueListRecord& r : *records) {
            if (!r.desc.serie || *r.desc.serie != league->code) continue;
            if (betting && !query.archive_file.empty()) {
                if (!same_file_name(r.file_name, query.archive_file)) continue;
            } else if (betting && (!r.desc.stagione || *r.desc.stagione != query.season_tag)) {
                continue;
            }
            chosen = &r;
            break;
        }
        if (!chosen) return {};
        const LeagueArchive* archive = cached_archive(folder_, chosen->file_name, league_archive_prefix,
                                                      cache_->league_archives, read_league_archive,
                                                      cache_->reads.archives);
        if (!archive) return {};
        const int n = match_slots(teams_of(chosen->desc));

        const MatchText parts = split_match_text(partita, league_pairs(*archive, n));
        const std::string h10 = left_chars(parts.home, 10), a10 = left_chars(parts.away, 10);
        const std::size_t h10_len = char_count(h10), a10_len = char_count(a10);
        // Since names are compared only over the length of the given half, a short half would also
        // fit longer names. For betting the rule therefore holds only when both halves fill all
        // ten characters.
        const bool ten_rule = !betting || (h10_len == 10 && a10_len == 10);

        std::string result;
        // Runs from the last row back. Without an analysis date the first dated hit is the answer.
        // With one, the scan ends at a hit less than 7 days away on either side: 6 days pass, 7 do
        // not. If no hit is that close, result holds the last one reached, the one nearest the
        // start of the table.
        for (auto row = archive->rows.rbegin(); row != archive->rows.rend(); ++row) {
            const int slots = std::min<int>(n, static_cast<int>(row->size()));
            for (int i = 0; i < slots; ++i) {
                const Match& m = (*row)[static_cast<std::size_t>(i)];
                const std::string& home = text_of(m.home_team);
                const std::string& away = text_of(m.away_team);
                const bool found = partita == home + "-" + away ||
                                   partita == grid_form(home) + "-" + grid_form(away) ||
                                   (ten_rule && h10 == left_chars(home, h10_len) && a10 == left_chars(away, a10_len));
                if (!found || !m.date) continue;
                result = rt::format_dmy(*m.date);
                if (!query.analysis_date) return result;
                const auto diff = rt::to_serial(*m.date) - rt::to_serial(*query.analysis_date);
                if (std::llabs(diff) < 7) return result;
            }
        }
        return result;
    } catch (const std::exception&) {
        return {};
    }
}

// Picks the first cup whose stored name equals the label's full name or whose first ten characters
// equal the label, so a cup that is not in kCups can be found as well. The newest dated match of
// the pair then gives the date.
std::string ArchiveLookups::ottienidata2(std::string_view serie, std::string_view partita)
{
    try {
        const std::string name = cup_name_of_label(serie);
        const auto* records = cup_list(folder_, cache_->cups, cache_->reads.lists);
        if (!records) return {};
        const ArchiveListRecord* chosen = nullptr;
        for (const ArchiveListRecord& r : *records) {
            if (!r.desc.serie) continue;
            if (*r.desc.serie == name || left_chars(*r.desc.serie, 10) == serie) {
                chosen = &r;
                break;
            }
        }
        if (!chosen) return {};
        const CupArchive* archive =
            cached_archive(folder_, chosen->file_name, cup_archive_prefix, cache_->cup_archives, read_cup_archive,
                           cache_->reads.archives);
        if (!archive) return {};
        const MatchText parts = split_match_text(partita, [&](std::string_view h, std::string_view a) {
            for (const CupMatch& m : archive->newest_first)
                if (m.team_a() && m.team_b() && names_pair(h, a, *m.team_a(), *m.team_b())) return true;
            return false;
        });
        const std::string h10 = left_chars(parts.home, 10), a10 = left_chars(parts.away, 10);
        const std::size_t h10_len = char_count(h10), a10_len = char_count(a10);
        // Short halves are compared over their own length here, with no demand for ten characters
        // as in the betting copy of ottienidata.
        for (const CupMatch& m : archive->newest_first) {
            if (!m.date || !m.team_a() || !m.team_b()) continue;
            const std::string& a = *m.team_a();
            const std::string& b = *m.team_b();
            if (partita == a + "-" + b || (h10 == left_chars(a, h10_len) && a10 == left_chars(b, a10_len)))
                return rt::format_dmy(*m.date);
        }
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

// The row names its archive itself, so no list file is consulted; the prefix of the file name
// tells cups from leagues.
std::string ArchiveLookups::match_date(const MatchRow& row)
{
    try {
        // The two names as the archive holds them, or cut as the grid shows
        // them; without the names, the match text of either form.
        const auto pair = [&row](const Cell& home, const Cell& away) {
            // Given names are tested side by side, so one may be whole and the other in grid form.
            // With the text alone, both must have the same form.
            if (!home || !away) return false;
            if (row.home.empty() && row.away.empty())
                return row.text == *home + "-" + *away || row.text == grid_form(*home) + "-" + grid_form(*away);
            return (*home == row.home || grid_form(*home) == row.home) &&
                   (*away == row.away || grid_form(*away) == row.away);
        };
        if (is_archive_file_name(row.archive_file, cup_archive_prefix)) {
            // The row's own date wins, and the archive is then not opened.
            if (row.date) return rt::format_dmy(*row.date);
            const CupArchive* archive = cached_archive(folder_, row.archive_file, cup_archive_prefix,
                                                       cache_->cup_archives, read_cup_archive, cache_->reads.archives);
            if (!archive) return {};
            // Without its date a meeting is known only when the pair met once.
            std::optional<rt::Date> found;
            // Undated meetings count too: one with a date and one without make 2, and the answer
            // is empty.
            int meetings = 0;
            for (const CupMatch& m : archive->newest_first)
                if (pair(m.team_a(), m.team_b())) {
                    ++meetings;
                    found = m.date;
                }
            return meetings == 1 && found ? rt::format_dmy(*found) : std::string();
        }
        const LeagueArchive* archive = cached_archive(folder_, row.archive_file, league_archive_prefix,
                                                      cache_->league_archives, read_league_archive,
                                                      cache_->reads.archives);
        if (!archive || row.match_day < 1) return {};
        // The same day may stand in several rows, so a row without the pair does not end the
        // search. The first fit does, even when it has no date and the answer is empty.
        for (std::size_t d = 0; d < archive->rows.size() && d < archive->days.size(); ++d) {
            const Cell& day = archive->days[d];
            if (!day || rt::val(*day) != static_cast<double>(row.match_day)) continue;
            for (const Match& m : archive->rows[d])
                if (pair(m.home_team, m.away_team))
                    return m.date ? rt::format_dmy(*m.date) : std::string();
        }
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

// Gathers played matches from one league archive: in out.home those the home team played at home,
// in out.away those the away team played away. archive_found is set once the archive is loaded, so
// a caller can tell no matches from no archive.
HomeAwayResults ArchiveLookups::ottieniGOL(std::string_view serie, std::string_view partita,
                                           const HomeAwaySettings& settings)
{
    HomeAwayResults out;
    try {
        const LeagueEntry* league = league_of_grid_label(serie, false);
        if (!league) return out;
        const auto* records = league_list(folder_, cache_->leagues, cache_->reads.lists);
        if (!records) return out;
        // The previous season is sought by number: a tag that reads as 2024 looks for an archive
        // whose season reads as 2023.
        const int wanted_first_year = static_cast<int>(rt::val(settings.season_tag)) - 1;
        // The archive the analysis read the match from, when its row is known.
        const MatchRow* row = settings.row && !settings.row->home.empty() && !settings.row->away.empty() &&
                                      is_archive_file_name(settings.row->archive_file, league_archive_prefix)
                                  ? &*settings.row
                                  : nullptr;
        const LeagueListRecord* chosen = nullptr;
        for (const LeagueListRecord& r : *records) {
            if (!r.desc.serie || *r.desc.serie != league->code || !r.desc.stagione) continue;
            // A known row decides by its file alone, whatever the season settings say. Without
            // one, previous_season compares years, and otherwise the tags must be equal as text.
            const bool season_ok = row                       ? same_file_name(r.file_name, row->archive_file)
                                   : settings.previous_season ? static_cast<int>(rt::val(*r.desc.stagione)) == wanted_first_year
                                                              : *r.desc.stagione == settings.season_tag;
            if (season_ok) {
                chosen = &r;
                break;
            }
        }
        if (!chosen) return out;
        const LeagueArchive* archive = cached_archive(folder_, chosen->file_name, league_archive_prefix,
                                                      cache_->league_archives, read_league_archive,
                                                      cache_->reads.archives);
        if (!archive) return out;
        out.archive_found = true;
        const int n = match_slots(teams_of(chosen->desc));
        // A known row brings its two names ready; only without it is the text cut, guided by the
        // pairs of this archive.
        const MatchText parts = row ? MatchText{row->home, row->away} : split_match_text(partita, league_pairs(*archive, n));

        // Matches in this window are left out of the results. Both ends belong to it: from serial
        // 100 with a day_count of 3, the days 100 to 103 drop out. If the match date, the analysis
        // date or the count is missing, the match stays in.
        auto in_analysis_window = [&](const Match& m) {
            if (!m.date || !settings.analysis_date || !settings.day_count) return false;
            const auto d = rt::to_serial(*m.date), from = rt::to_serial(*settings.analysis_date);
            return d >= from && d <= from + *settings.day_count;
        };
        // home_side chooses both the team that has to fit and the side from which the colours are
        // judged. Rows come out in ID order.
        auto fill = [&](bool home_side, std::vector<HomeAwayRow>& rows) {
            for (const std::vector<Match>& row : archive->rows) {
                const int slots = std::min<int>(n, static_cast<int>(row.size()));
                for (int i = 0; i < slots; ++i) {
                    const Match& m = row[static_cast<std::size_t>(i)];
                    if (home_side ? !team_text_matches(parts.home, m.home_team)
                                  : !team_text_matches(parts.away, m.away_team))
                        continue;
                    // So far only one side had to fit and the opponent was free; this setting asks
                    // for both, leaving the meetings of this pair with the same team at home.
                    if (settings.only_this_match &&
                        !(team_text_matches(parts.home, m.home_team) && team_text_matches(parts.away, m.away_team)))
                        continue;
                    if (in_analysis_window(m)) continue;
                    // A match without a number of home goals is taken as not played.
                    if (!number_of(m.ft_home)) continue;
                    HomeAwayRow r;
                    r.date = m.date ? rt::format_dmy2(*m.date) : std::string();
                    r.teams = text_of(m.home_team) + "-" + text_of(m.away_team);
                    // Missing half-time cells leave just "-" here, and result_colour gives Salmon
                    // for them.
                    r.half_time = text_of(m.ht_home) + "-" + text_of(m.ht_away);
                    r.full_time = text_of(m.ft_home) + "-" + text_of(m.ft_away);
                    r.half_time_colour = result_colour(m.ht_home, m.ht_away, home_side);
                    r.full_time_colour = result_colour(m.ft_home, m.ft_away, home_side);
                    rows.push_back(std::move(r));
                }
            }
        };
        fill(true, out.home);
        fill(false, out.away);
    } catch (const std::exception&) {
    }
    return out;
}

// Returns the day of the first row, in ID order, that has no results yet, judged by its first four
// matches. When there is no such row it gives the last day of a double round: 20 teams make 2 * 20
// - 2 = 38. It opens the archive itself, past the cache, and a wrong name or a failed read gives
// the default result.
FirstOpenMatchDay ind_ult_giorn(const std::string& archive_folder, std::string_view file_name, int teams)
{
    try {
        if (!is_archive_file_name(file_name, league_archive_prefix)) return {};
        db::Database database =
            db::Database::open(file_in_folder(archive_folder, file_name), db::OpenOptions{.read_only = true});
        db::Recordset rs = database.open_query("SELECT * FROM calendario ORDER BY ID");
        const int c1 = rs.field_ordinal("c1");
        // Home and away goals alternate: match 1 uses elements 0 and 1, match 4 uses 6 and 7.
        std::array<int, 8> ft{};
        for (int a = 1; a <= 4; ++a) {
            const MatchFieldPositions p = match_field_positions(a);
            ft[static_cast<std::size_t>(2 * a - 2)] = rs.field_ordinal(text_field_name(p.ft_home));
            ft[static_cast<std::size_t>(2 * a - 1)] = rs.field_ordinal(text_field_name(p.ft_away));
        }
        auto cell = [&](int ordinal) -> Cell {
            if (ordinal < 0) return std::nullopt;
            const db::Value v = rs.value(ordinal);
            if (v.is_null()) return std::nullopt;
            return v.to_text();
        };
        for (; !rs.eof(); rs.move_next()) {
            // A row is open in two ways: all eight cells are missing or empty, or the four cells
            // of the first two matches are present and hold nothing but blanks. A missing cell
            // rules out the second way only, a cell holding " " the first only. In the second way
            // matches 3 and 4 may already have goals.
            bool all_empty = true, first_two_blank = true;
            for (std::size_t i = 0; i < ft.size(); ++i) {
                const Cell c = cell(ft[i]);
                if (c && !c->empty()) all_empty = false;
                if (i < 4 && (!c || c->find_first_not_of(' ') != std::string::npos)) first_two_blank = false;
            }
            if (all_empty || first_two_blank)
                return {static_cast<int>(rt::vb_fix(rt::val(cell(c1).value_or("")))), FirstOpenMatchDay::Tick::Ticked};
        }
        return {2 * teams - 2, FirstOpenMatchDay::Tick::Unticked};
    } catch (const std::exception&) {
        return {};
    }
}

// Makes one object per folder on first use and keeps it until the program ends, so later callers
// share its cache. The folder's text is the key: "a" and "a/" get separate objects. Entries are
// not removed and sit behind unique_ptr, so the reference stays valid while the map grows.
ArchiveLookups& archive_lookups(const std::string& archive_folder)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<ArchiveLookups>> instances;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = instances[archive_folder];
    if (!slot) slot = std::make_unique<ArchiveLookups>(archive_folder);
    return *slot;
}

}  // namespace qd::archives
