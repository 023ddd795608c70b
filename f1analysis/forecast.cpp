/*
 * Turns chosen grands prix into rows of driver history, writes those rows to a database table, and
 * tells whether a set of entries already has a race result. Archives are opened read-only and
 * loaded once per call, through a cache keyed by file name. For each grand prix the entrants are
 * picked by circuit, and their earlier races of the season plus the whole previous season are
 * condensed into percentages and average scores. Driver and circuit names are matched through
 * NameGroups indexes. Writing the table is a separate step that takes the finished entries.
 */
#include "f1analysis/forecast.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "archives/archive_folder.h"
#include "archives/cup_archive.h"
#include "f1analysis/standings.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::f1analysis {

namespace {

// Text that makes the number reader throw counts as 0, so one bad cell cannot stop an analysis.
// Callers must accept that 0 may mean unreadable: for a score it matches no place, for a season or
// race number it is then reduced by one.
double safe_val(std::string_view text)
{
    try {
        return rt::val(text);
    } catch (...) {
        return 0;
    }
}

std::string first_chars(std::string_view s, int n) { return rt::left_chars(s, static_cast<std::size_t>(n)); }

// Adds to the totals already in `a` instead of resetting them, so that two seasons can be summed
// by calling it twice. Every row raises the race count, even one without an arrival position.
void add_history(std::span<const F1Row* const> races, DriverEntryAnalysis& a)
{
    for (const F1Row* r : races) {
        ++a.races;
        if (r->pos_a) {
            const double v = safe_val(*r->pos_a);
            // 100 and 200 are the arrival codes that leave a driver unclassified: the race still
            // enlarges the divisor of the averages but adds neither to the classified count nor to
            // the win score.
            if (v != 100 && v != 200) {
                ++a.classified;
                a.win_sum += static_cast<float>(position_score(r->pos_a));
            }
        }
        // The start counts whatever the arrival was, so a driver who did not finish keeps his pole
        // score.
        if (r->pos_p) a.pole_sum += static_cast<float>(position_score(r->pos_p));
    }
}

// The name is tested before a path is built from it, and a wrong one throws. Both routes that
// reach this function catch the exception and treat the archive as unreadable.
db::Database open_for_reading(const std::string& folder, const std::string& file)
{
    if (!archives::is_archive_file_name(file, archives::f1_archive_prefix)) throw Error("not a Formula 1 archive name: " + file);
    return db::Database::open(archives::file_in_folder(folder, file), db::OpenOptions{.read_only = true});
}

ArchiveData read_archive(const std::string& folder, const std::string& file)
{
    db::Database d = open_for_reading(folder, file);
    ArchiveData a;
    a.file = file;
    db::Recordset desc = d.open_query("SELECT serie, stagione FROM desc");
    // Only the first description row is used. Without one, serie and stagione stay empty, and
    // these are the two values find_previous_season later searches by.
    if (!desc.eof()) {
        a.serie = desc.value(0).to_text();
        a.stagione = desc.value(1).to_text();
    }
    a.rows = read_championship(d);
    return a;
}

}  // namespace

int position_score(const Cell& position)
{
    if (!position) return 0;
    const double v = safe_val(*position);
    static constexpr int scale[] = {100, 50, 25, 15, 10, 5};
    // The number must equal a whole place from 1 to 6. Place 3 reads scale[2], which is 25; 0, 7
    // or 2.5 match nothing and score 0.
    for (int place = 1; place <= 6; ++place)
        if (v == place) return scale[place - 1];
    return 0;
}

DriverEntryAnalysis analyse_driver_entry(std::span<const F1Row* const> current,
                                         std::span<const F1Row* const> previous, std::int64_t qntgp)
{
    DriverEntryAnalysis a;
    add_history(current, a);
    // Taken between the two calls because a.races goes on to include the previous season, while
    // the frequency test below concerns the current one only.
    const std::int64_t current_races = a.races;
    add_history(previous, a);
    // These values survive when there is no race at all, which also keeps the division by n from
    // running on zero.
    float pct = -1, win = -1, pole = -1;
    if (a.races > 0) {
        // Both seasons share one divisor. With four races, arrivals 1, 3, 8 and 100 give three
        // classified, so 75 per cent, and a win score of (100 + 25 + 0 + 0) / 4 = 31.25.
        const auto n = static_cast<float>(a.races);
        pct = static_cast<float>(a.classified) * 100.0f / n;
        win = a.win_sum / n;
        pole = a.pole_sum / n;
    }
    a.pct_classified = rt::format_single(pct, "##0.00");
    a.pct_not_classified = rt::format_single(100.0f - pct, "##0.00");
    a.win_score = rt::format_single(win, "##0.00");
    a.pole_score = rt::format_single(pole, "##0.00");
    // With qntgp 10 the threshold is 8, so 8 races give "si" and 7 give "no". With qntgp 0 the
    // threshold is 0, and a driver without any current race is marked "si".
    a.frequent = static_cast<double>(current_races) >= static_cast<double>(qntgp) * 80.0 / 100.0 ? "si" : "no";
    return a;
}

std::string short_championship_name(std::string_view championship)
{
    // The four names must match exactly, case included; any other is cut, so "Motomondiale -
    // Moto2" becomes "Motomondia".
    if (championship == "Formula 1") return "Formula 1";
    if (championship == "Motomondiale - MotoGP") return "Moto GP";
    if (championship == "Motomondiale - 250") return "Moto 250";
    if (championship == "Motomondiale - 125") return "Moto 125";
    return first_chars(championship, 10);
}

std::optional<std::string> find_previous_season(std::span<const archives::ArchiveListRecord> list3,
                                                std::string_view serie, std::string_view stagione)
{
    // Seasons are compared as numbers, not as text: "2005" looks for a record whose season reads
    // as 2004. The series must match exactly, a missing one counting as empty text.
    const double wanted = safe_val(stagione) - 1;
    for (const auto& r : list3) {
        if (r.desc.serie.value_or("") != serie) continue;
        if (safe_val(r.desc.stagione.value_or("")) != wanted) continue;
        if (!archives::is_archive_file_name(r.file_name, archives::f1_archive_prefix)) continue;
        return r.file_name;
    }
    return std::nullopt;
}

// ---- the table ---------------------------------------------------------------------------------

db::TableDef f1_analysis_table_def()
{
    db::TableDef t{std::string(f1_analysis_table_name)};
    for (int i = 0; i <= 21; ++i) {
        const std::string name = std::to_string(i);
        // The text fields must stay at 0 to 8, 20 and 21, since write_f1_analysis_table fills them
        // by position.
        if (i <= 8 || i >= 20)
            t.add(db::FieldDef::text(name, 0, true));
        else
            t.add(db::FieldDef::of(name, db::FieldType::Single));
    }
    return t;
}

void write_f1_analysis_table(db::Database& tmp, std::span<const F1AnalysisEntry> entries)
{
    // Opened before the table is created, so that the table and all its rows belong to the same
    // commit, reached only after the last row has been written.
    db::Transaction tx(tmp);
    tmp.create_table(f1_analysis_table_def());
    db::Recordset rs = tmp.open_table(f1_analysis_table_name);
    std::int64_t number = 0;
    for (const F1AnalysisEntry& e : entries) {
        rs.add_new();
        // The order here is the field order: element f goes to field f, so a change must be
        // matched in the table definition and in whatever reads the table.
        const std::string* texts[] = {&e.gpn, &e.circuit, &e.driver, &e.team, &e.pct_classified,
                                      &e.pct_not_classified, &e.win_score, &e.pole_score, &e.archive_file};
        for (int f = 0; f <= 8; ++f) rs.set(f, *texts[f]);
        rs.set(16, ++number);
        rs.set(20, short_championship_name(e.championship));
        rs.set(21, e.frequent);
        rs.update();
    }
    tx.commit();
}

void write_f1_analysis_file(const std::string& folder, std::span<const F1AnalysisEntry> entries)
{
    db::Database tmp = db::Database::create_fresh(archives::file_in_folder(archives::work_folder(folder), "tmp.mdb"),
                                                  db::OpenOptions{.scratch = true});
    write_f1_analysis_table(tmp, entries);
    tmp.close();
}

// ---- analysis ------------------------------------------------------------------------------------

std::int64_t qntgp(std::string_view gp_number)
{
    // "5. GP" gives 4, the races held before the fifth. Text without a number reads as 0 and gives
    // -1, which makes the frequency threshold negative.
    return static_cast<std::int64_t>(rt::round_half_even(safe_val(gp_number) - 1));
}

std::vector<F1AnalysisEntry> analyse_grand_prix(const ArchiveData& archive, const ArchiveData* previous,
                                                std::string_view circuit, const rt::Date& race_date,
                                                std::int64_t qntgp)
{
    // The driver's rows of each archive, grouped once.
    NameGroups drivers;
    // One NameGroups serves both seasons, so an index means the same driver in both lists. Each
    // list grows only as far as its own highest index, hence the size checks before they are read.
    // The stored pointers refer to rows of the two archives, which must not change during the
    // call.
    std::vector<std::vector<const F1Row*>> current_rows, previous_rows;
    for (const F1Row& r : archive.rows) {
        if (!r.pilota) continue;
        const std::size_t g = drivers.group(*r.pilota);
        if (g >= current_rows.size()) current_rows.resize(g + 1);
        current_rows[g].push_back(&r);
    }
    if (previous) {
        for (const F1Row& r : previous->rows) {
            if (!r.pilota) continue;
            const std::size_t g = drivers.group(*r.pilota);
            if (g >= previous_rows.size()) previous_rows.resize(g + 1);
            previous_rows[g].push_back(&r);
        }
    }
    std::vector<const F1Row*> entries;
    for (const F1Row& r : archive.rows)
        if (r.circuito && db::jet_equal(*r.circuito, circuit)) entries.push_back(&r);
    // Rows without a driver come first, then names in the database's own text order. The stable
    // sort keeps rows of the same driver in archive order.
    std::stable_sort(entries.begin(), entries.end(), [](const F1Row* a, const F1Row* b) {
        if (!a->pilota || !b->pilota) return !a->pilota && b->pilota;
        return db::jet_compare(*a->pilota, *b->pilota) < 0;
    });

    std::vector<F1AnalysisEntry> out;
    out.reserve(entries.size());
    static const std::vector<const F1Row*> none;
    for (const F1Row* e : entries) {
        std::vector<const F1Row*> current;
        const std::vector<const F1Row*>* prev = &none;
        if (e->pilota) {
            const std::size_t g = drivers.find(*e->pilota);
            if (g < current_rows.size())
                for (const F1Row* r : current_rows[g])
                    if (r->data && *r->data < race_date) current.push_back(r);
            if (g < previous_rows.size()) prev = &previous_rows[g];
        }
        const DriverEntryAnalysis a = analyse_driver_entry(current, *prev, qntgp);
        out.push_back({archive.serie, e->gpn.value_or(""), e->circuito.value_or(""), e->pilota.value_or(""),
                       e->team.value_or(""), a.pct_classified, a.pct_not_classified, a.win_score, a.pole_score,
                       archive.file, a.frequent});
    }
    return out;
}

AnalysisResult analyse_grands_prix(const std::string& folder, std::span<const ChosenGrandPrix> chosen,
                                   bool previous_season, std::span<const archives::ArchiveListRecord> list3)
{
    AnalysisResult result;
    std::map<std::string, std::optional<ArchiveData>> cache;   // by lower-case file name
    // Returns null for an archive that could not be read. The failure is cached as an empty
    // optional, so a file chosen several times is not tried again.
    auto load = [&](const std::string& file) -> const ArchiveData* {
        const std::string key = archives::ascii_lower(file);
        auto it = cache.find(key);
        if (it == cache.end()) {
            std::optional<ArchiveData> data;
            try {
                data = read_archive(folder, file);
            } catch (...) {
            }
            it = cache.emplace(key, std::move(data)).first;
        }
        return it->second ? &*it->second : nullptr;
    };
    for (const ChosenGrandPrix& c : chosen) {
        const std::optional<rt::Date> date = rt::parse_date_dmy(c.date_text);
        const ArchiveData* archive = archives::is_archive_file_name(c.file, archives::f1_archive_prefix) ? load(c.file) : nullptr;
        if (!archive || !date) {
            result.skipped.push_back(c.file);
            continue;
        }
        const ArchiveData* previous = nullptr;
        if (previous_season) {
            // When no previous season is found or it cannot be read, `previous` stays null and the
            // grand prix is still analysed on the current season alone; it is not reported as
            // skipped.
            if (auto prev = find_previous_season(list3, archive->serie, archive->stagione)) previous = load(*prev);
            archive = load(c.file);   // the cache may have grown; the pointer stays valid (std::map)
        }
        std::vector<F1AnalysisEntry> rows = analyse_grand_prix(*archive, previous, c.circuit, *date, qntgp(c.gp_number));
        result.entries.insert(result.entries.end(), std::make_move_iterator(rows.begin()),
                              std::make_move_iterator(rows.end()));
    }
    return result;
}

// ---- race results ---------------------------------------------------------------------------------

bool has_race_result(const Cell& position)
{
    // Blank text is refused first, because it could otherwise read as 0 and pass the test below
    // 100.
    if (!position || position->find_first_not_of(' ') == std::string::npos) return false;
    return safe_val(*position) < 100;
}

bool any_race_result(const std::string& folder, std::span<const ResultQuery> entries, bool start)
{
    // Both maps hold positions, empty ones included, so that a first row without a position still
    // decides and a later row cannot replace it.
    struct Index {
        NameGroups circuits, drivers, numbers;
        std::map<std::pair<std::size_t, std::size_t>, Cell> first;   // (circuit, driver) -> position
        // (circuit, driver, grand-prix number) -> position
        std::map<std::tuple<std::size_t, std::size_t, std::size_t>, Cell> of_grand_prix;
    };
    std::map<std::string, std::optional<Index>> cache;
    for (const ResultQuery& q : entries) {
        if (!archives::is_archive_file_name(q.file, archives::f1_archive_prefix)) continue;
        const std::string key = archives::ascii_lower(q.file);
        auto it = cache.find(key);
        if (it == cache.end()) {
            std::optional<Index> index;
            try {
                db::Database d = open_for_reading(folder, q.file);
                // The order by ID matters: try_emplace keeps the first row met for a key, so the
                // sort decides which row answers.
                db::Recordset rs =
                    d.open_query("SELECT circuito, pilota, pos_p, pos_a, gpn FROM archivio ORDER BY ID");
                index.emplace();
                for (; !rs.eof(); rs.move_next()) {
                    const db::Value c = rs.value(0), p = rs.value(1);
                    if (c.is_null() || p.is_null()) continue;
                    const auto k = std::make_pair(index->circuits.group(c.to_text()), index->drivers.group(p.to_text()));
                    const db::Value pos = rs.value(start ? 2 : 3);
                    const Cell cell = pos.is_null() ? Cell{} : Cell{pos.to_text()};
                    index->first.try_emplace(k, cell);
                    index->of_grand_prix.try_emplace({k.first, k.second, index->numbers.group(rs.value(4).to_text())},
                                                     cell);
                }
            } catch (...) {
                // A read that fails midway discards the rows already indexed, so the archive
                // counts as unreadable as a whole.
                index.reset();
            }
            it = cache.emplace(key, std::move(index)).first;
        }
        if (!it->second) continue;
        const Index& index = *it->second;
        const std::size_t c = index.circuits.find(q.circuit), p = index.drivers.find(q.driver);
        // A circuit or driver unknown to the archive moves on to the next entry. The search stops
        // at the first entry with a result, so later archives may never be opened.
        if (c == NameGroups::npos || p == NameGroups::npos) continue;
        if (q.gp_number.empty()) {
            auto f = index.first.find({c, p});
            if (f != index.first.end() && has_race_result(f->second)) return true;
            continue;
        }
        const std::size_t g = index.numbers.find(q.gp_number);
        if (g == NameGroups::npos) continue;
        auto f = index.of_grand_prix.find({c, p, g});
        if (f != index.of_grand_prix.end() && has_race_result(f->second)) return true;
    }
    return false;
}

}  // namespace qd::f1analysis
