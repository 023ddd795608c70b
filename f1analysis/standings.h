#pragma once
// Drivers', riders' and constructors' standings and the season summary of a
// Formula 1 or motorbike championship, computed in memory from the archive
// rows read once (the database's scratch table is not involved).
//
// Names are one driver or one team when the database would take them as
// equal (qd::db::jet_equal: letter case ignored); a driver or team is shown as
// spelled in its first row. Equal totals keep the order of first appearance;
// ranks are consecutive row numbers.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archives/f1_archive.h"
#include "platform/db/db.h"

namespace qd::f1analysis {

using archives::Cell;
using archives::F1Row;

// Every row of table archivio by race date (rows of one date in stored order).
std::vector<F1Row> read_championship(db::Database& archive);

// Groups texts that the database takes as equal; index per distinct name,
// in order of first appearance.
class NameGroups {
public:
    // The group of `name`, created when new.
    std::size_t group(const std::string& name);
    // The group of `name`, or npos when none.
    std::size_t find(const std::string& name) const;
    const std::vector<std::string>& names() const { return names_; }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    std::vector<std::string> names_;
    std::vector<std::pair<std::string, std::size_t>> exact_;   // spellings seen, sorted
};

struct DriverStanding {
    std::string driver;   // as spelled in the driver's first row
    std::string team;     // the team of the driver's first row
    std::int64_t points = 0;
    bool operator==(const DriverStanding&) const = default;
};
// Rows in date order; `table` is f1_points_table or moto_points_table. Every
// driver named is listed, scorer or not; rows without a driver are passed over.
std::vector<DriverStanding> driver_standings(std::span<const F1Row> rows_by_date, std::span<const int> table);

struct TeamStanding {
    std::string team;
    std::int64_t points = 0;
    bool operator==(const TeamStanding&) const = default;
};
// Formula 1: every row scores for its team by the drivers' scale
// f1_points_table, so a team's points are the sum of its drivers' points, and
// lists its team. Motorbike: in each grand prix (a run of rows of one
// gpn, walked by date, then by numeric arrival position) only the team's best
// rider scores, by moto_points_table; a rider whose arrival position is not a
// number, or is 100 or more, is passed over and uses up nothing.
std::vector<TeamStanding> constructor_standings(std::span<const F1Row> rows_by_date, bool motorbike);

// ---- season summary --------------------------------------------------------------------
enum class SummaryView { Arrival = 1, Start = 2, Points = 3 };
// The chooser's view number (index + 1); any number but 1 and 2 is Points.
SummaryView summary_view(int number);

// Text of a driver's race in the view; the points view scores by `table`,
// the championship's own scale (f1_points_table or moto_points_table).
std::string summary_cell(const F1Row& row, SummaryView view, std::span<const int> table);

struct SeasonSummary {
    std::vector<std::string> drivers;                 // ranking, as the standings rank by the same scale
    // Column n (1 .. highest grand-prix number) is headers[n - 1]: the first
    // three characters of the circuit of grand prix n ("" when no race has
    // that number).
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> cells;      // [driver][n - 1]
};
// Grand-prix numbers are the leading number of gpn; a race numbered below 1
// or above max_summary_columns has no column.
inline constexpr int max_summary_columns = 500;
// The drivers are ranked and the points view scored by `table`, the scale
// the standings of the same championship use, so that the summary and the
// standings agree.
SeasonSummary season_summary(std::span<const F1Row> rows_by_date, SummaryView view, std::span<const int> table);

// ---- sizes (twips) -----------------------------------------------------------------------
struct GridSize {
    double width = 0, height = 0;
    bool operator==(const GridSize&) const = default;
};
// Drivers' grid by its rows (header included) and the header row's height.
GridSize driver_grid_size(std::int64_t rows_with_header, double row_height);
GridSize constructors_grid_size(std::int64_t rows_with_header, double row_height);
// Summary grid by its columns (name column included) and rows.
GridSize summary_grid_size(std::int64_t columns, std::int64_t rows_with_header, double row_height);

}  // namespace qd::f1analysis
