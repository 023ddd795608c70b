#pragma once
// The history analysis of the drivers of chosen grands prix and the table it
// writes (table TMP of tmp.mdb in its Formula 1 layout), shared with the
// Formula 1 betting window, its result verification and the saved systems.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archives/catalogue_lists.h"
#include "archives/f1_archive.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::f1analysis {

using archives::Cell;
using archives::F1Row;

// Score of a place (arrival for the win score, start for the pole score):
// 1 -> 100, 2 -> 50, 3 -> 25, 4 -> 15, 5 -> 10, 6 -> 5, other -> 0. The
// position is read as a number.
int position_score(const Cell& position);

struct DriverEntryAnalysis {
    std::int64_t races = 0;
    std::int64_t classified = 0;
    float win_sum = 0, pole_sum = 0;
    // "##0.00" texts: -1 shows "-1,00" and 101 "101,00" for a driver without history.
    std::string pct_classified, pct_not_classified, win_score, pole_score;
    std::string frequent;   // "si" / "no"
};
// `current`: the driver's races of the season dated before the grand prix;
// `previous`: all his races of the previous season (empty with "In Corso").
// `qntgp`: the number of grands prix before this one. Frequent: the current
// season's races are at least 80 % of qntgp.
DriverEntryAnalysis analyse_driver_entry(std::span<const F1Row* const> current,
                                         std::span<const F1Row* const> previous, std::int64_t qntgp);

// Field "20": "Formula 1", "Moto GP", "Moto 250", "Moto 125", else the first
// 10 characters of the name.
std::string short_championship_name(std::string_view championship);

// The archive of the championship `serie` whose season is one less than
// `stagione` (as numbers): the first such list3.dat record naming a
// Formula 1 archive; nullopt when none.
std::optional<std::string> find_previous_season(std::span<const archives::ArchiveListRecord> list3,
                                                std::string_view serie, std::string_view stagione);

// One row of the driver grid of the Formula 1 betting window / of the table.
struct F1AnalysisEntry {
    std::string championship;   // grid column 0: desc.serie
    std::string gpn, circuit, driver, team;
    std::string pct_classified, pct_not_classified, win_score, pole_score;
    std::string archive_file;
    std::string frequent;
    bool operator==(const F1AnalysisEntry&) const = default;
};

// ---- the table ------------------------------------------------------------------------------
// Fields "0".."21": "0".."8" Text (gpn, circuit, driver, team, the four
// results, archive file), "9".."19" Single ("12".."15" odds of event codes
// 4..7, "16" entry number, "17" schedule code, "18"/"19" actual positions),
// "20" Text short championship name, "21" Text frequent mark.
inline constexpr std::string_view f1_analysis_table_name = "TMP";
db::TableDef f1_analysis_table_def();
// Creates the table in `tmp` and writes the entries in one transaction,
// numbered 1..n in field "16"; the other Single fields stay Null.
void write_f1_analysis_table(db::Database& tmp, std::span<const F1AnalysisEntry> entries);
// Deletes and creates tmp.mdb in the work folder of the archive folder
// `folder` (archives::work_folder), then writes the table. Throws
// (qd::db::DbError / qd::Error) when the file cannot be replaced: the caller
// must not show an older table.
void write_f1_analysis_file(const std::string& folder, std::span<const F1AnalysisEntry> entries);

// ---- analysis of chosen grands prix -------------------------------------------------------------
struct ChosenGrandPrix {
    std::string championship, season, file, gp_number, date_text, circuit;   // the chosen grid's 6 columns
    bool operator==(const ChosenGrandPrix&) const = default;
};
// The number of grands prix before this one: the leading number of the
// "N. GP" text less one (-1 when it holds none).
std::int64_t qntgp(std::string_view gp_number);

struct AnalysisResult {
    std::vector<F1AnalysisEntry> entries;   // in chosen order, drivers by name within a grand prix
    std::vector<std::string> skipped;       // chosen archives not analysed: bad name, unreadable, bad date
};
// Reads every archive once (the previous season's too, with `previous_season`)
// and analyses each chosen grand prix. A chosen row whose file is not an
// f1####.mdb name of `folder`, whose archive cannot be read or whose date is
// not a date is skipped and named in `skipped`.
AnalysisResult analyse_grands_prix(const std::string& folder, std::span<const ChosenGrandPrix> chosen,
                                   bool previous_season, std::span<const archives::ArchiveListRecord> list3);
// The same over rows already read (file -> rows; desc.serie / stagione per file).
struct ArchiveData {
    std::string file;
    std::string serie, stagione;
    std::vector<F1Row> rows;   // by date
};
std::vector<F1AnalysisEntry> analyse_grand_prix(const ArchiveData& archive, const ArchiveData* previous,
                                                std::string_view circuit, const rt::Date& race_date,
                                                std::int64_t qntgp);

// ---- race results ---------------------------------------------------------------------------------
// A position is a race result when it is set and its number is below 100
// (places and 75 count; 100, 200, empty do not).
bool has_race_result(const Cell& position);

struct ResultQuery {
    std::string circuit, driver, file;
    std::string gp_number;   // the grand prix of that circuit ("" the first of its name)
};
// Whether the archive of some entry holds a race result for it: the
// entry's archive row (the first in stored order of its circuit, driver and
// grand-prix number; of its circuit and driver without a number) decides, by
// its start position (`start` true) or arrival position. Each archive is read
// once; unreadable archives and bad names count as no result.
bool any_race_result(const std::string& folder, std::span<const ResultQuery> entries, bool start);

}  // namespace qd::f1analysis
