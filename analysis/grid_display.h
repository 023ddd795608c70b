#pragma once
// The statistics grid of the football betting window as it is shown after a
// search: the cell texts and colours of its refills, the single-cell colour
// restore, the "Verifica Percentuale" recolouring, the window's layout sizes
// and the schedule-number filter; and StatisticsGridModel, the rows of the
// working table in the grid's order, whose two marks (a selected event, an
// event that happened) are state instead of cell colours read back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/forecast_grid.h"
#include "platform/db/db.h"

namespace qd::analysis {

// Grid columns: 0, 1 names; 2..64 the event codes 3..65; 65..85 hidden
// columns without an event; 86..89 the goal cells.
inline constexpr int first_event_column = 2;
inline constexpr int last_event_column = 64;
inline constexpr int last_written_column = 85;
inline constexpr int grid_goal_column = 86;
inline constexpr int statistics_grid_columns = 90;
inline constexpr std::uint32_t colour_white = 0xFFFFFF;

// ---- cell texts ---------------------------------------------------------------
// A percentage "###,##0.0" ("45,5"); 0 or none: "".
std::string percentage_text(const std::optional<float>& percentage);
// Entered odds "###,##0.00"; 0 or none: "".
std::string odds_text(const std::optional<double>& odds);

// ---- colours --------------------------------------------------------------------
// The back colour of an event cell that is not marked (by event group).
std::uint32_t band_colour(int column);
// The text colour of a refill, from the event's percentage (none: black):
// double chance (11..13) red >= 90, blue 80..90; handicap (8..10) red >= 45,
// blue 40..45; every other column by the window's thresholds.
std::uint32_t refill_fore_colour(int column, const std::optional<float>& percentage,
                                 const ColourThresholds& thresholds = {});
// The number impostacolore reads from a cell's text: its leading number with
// "." as the only decimal point ("87,5" reads 87); 0 for an empty text.
double leading_number(std::string_view text);
// impostacolore's text colour from the text on display: 75..89 blue, >= 90
// red, handicap red >= 45 and blue 40..45, else black. No double-chance row.
std::uint32_t restore_fore_colour(int column, std::string_view shown_text);

// The number valore reads: 0 for an empty text, else the text read with the
// decimal comma (45,5 gives 45.5); a text that is no number reads 0.
float valore(std::string_view text);

// ---- "Verifica Percentuale" ------------------------------------------------------
// The group a happened cell of `column` is compared with, and where the
// row's scan goes on afterwards (statistics_grid_columns: the next row).
struct PercentageGroup {
    int first = 0, last = 0;    // compared columns (the cell itself skipped)
    int continue_at = 0;
};
// nullopt outside 2..64.
std::optional<PercentageGroup> percentage_group(int column);

// ---- layout sizes (twips) ---------------------------------------------------------
enum class GridScrollBars { Horizontal, Both };

// popola_griglia_eventi's width after the refill, from the grid's row count.
struct EventsLayout {
    int grid_width = 8400;
    int panel_width = 8430;       // Picture1
    GridScrollBars scroll_bars = GridScrollBars::Horizontal;
};
EventsLayout events_layout(int grid_rows);

// disegna: the sizes it gives from the designed ones.
struct DisegnaInput {
    int grid_rows = 2;
    int row1_height = 240;
    int panel_left = 0, panel_top = 0, panel_width = 8430;   // Picture1 as it stands
    int codes_width = 2000;                                 // pic_cod
};
struct DisegnaLayout {
    int grid_height = 3300;
    GridScrollBars scroll_bars = GridScrollBars::Horizontal;
    int panel_width = 0, panel_height = 0, panel_left = 0, panel_top = 0;  // Picture1
    int grid_width = 0;
    int codes_left = 0, codes_top = 0, codes_height = 0;                    // pic_cod
    int strip_left = 0, strip_top = 0, strip_width = 0, strip_height = 235; // Frame2(1), HScroll1 inside
    int title_width = 0;                                                    // Picture5
    int scroll_max = 54;
    int window_width = 0, window_height = 0;
};
DisegnaLayout disegna_layout(const DisegnaInput& in);
// The right edges of the three verification links in Picture5 (lblverris 0..2)
// from Picture5's width and the links' widths: each link's left edge.
std::array<int, 3> verification_link_lefts(int title_width, const std::array<int, 3>& link_widths);

// ---- schedule number ----------------------------------------------------------------
struct ScheduleKey {
    int key_ascii = 0;           // 0: discarded
    bool focus_event_list = false;  // Enter moves on to cmbevento
};
ScheduleKey schedule_key(int key_ascii);
// A text put into the box by any other road (paste, drop, program): only its
// digits stay.
std::string schedule_digits(std::string_view text);

// ---- the rows ---------------------------------------------------------------------
struct CellColours {
    std::uint32_t back = 0, fore = colour_black;
    bool operator==(const CellColours&) const = default;
};

// One working-table row as the grid shows it.
struct StatisticsRowInput {
    std::string home, away;
    std::array<std::optional<float>, 63> percentages;   // codes 3..65
    std::vector<std::pair<int, double>> odds;           // (code, odds) of the selected events
    int match_number = 0;                               // "171"
    std::string schedule_code;                          // "172" ("" for Null)
    std::array<std::optional<std::int32_t>, 4> goals;   // "173".."176"
};

class StatisticsGridModel {
public:
    void clear();
    std::size_t size() const { return rows_.size(); }
    void reserve(std::size_t n) { rows_.reserve(n); }
    void add_row(const StatisticsRowInput& in);
    // Every record of `rs` from its first, in its order (field n at ordinal
    // n - 1); the marks of a match already loaded stay.
    void load(db::Recordset& rs);

    bool odds_view = false;
    ColourThresholds thresholds;

    // The text and colours of data row `row` (0-based), grid column `column`.
    std::string text(std::size_t row, int column) const;
    CellColours colours(std::size_t row, int column) const;
    // The number of the text on display, as valore would read it.
    double shown_value(std::size_t row, int column) const;

    int match_number(std::size_t row) const { return rows_[row].match_number; }
    const std::string& schedule_code(std::size_t row) const;
    // Some odds of the match hold a value other than 0.
    bool in_play(std::size_t row) const;

    // Marks. A selected event is one with odds (the refill paints it red);
    // a happened event is marked by the result verification (blue).
    bool selected(std::size_t row, int column) const;
    void set_odds(std::size_t row, int code, const std::optional<double>& odds);
    std::optional<double> odds(std::size_t row, int code) const;
    bool happened(std::size_t row, int column) const;
    void set_happened(std::size_t row, int column, bool on);
    // impostacolore: the cell takes its band colour and the text colour of
    // its text on display until the next refill or mark.
    void restore_colours(std::size_t row, int column);
    // A refill: every cell painted by the refill rule again.
    void refill();

    // controllo_percentuale_massima over every row.
    void controllo_percentuale_massima();

    std::size_t memory_bytes() const;

private:
    struct Row {
        std::uint32_t home = 0, away = 0, code = 0;
        std::int32_t match_number = 0;
        std::array<std::uint16_t, 63> tenths{};   // none_tenths: no value
        std::array<std::int16_t, 4> goals{};      // -1: none
        std::uint64_t selected = 0, happened = 0, restored = 0;  // bit code - 3
    };
    static constexpr std::uint16_t none_tenths = 0xFFFF;
    std::uint32_t pool(const std::string& s);
    static std::uint64_t bit(int column) { return std::uint64_t(1) << (column - first_event_column); }
    static bool event_column(int column) { return column >= first_event_column && column <= last_event_column; }
    std::optional<float> percentage(const Row& r, int column) const;

    std::vector<Row> rows_;
    std::vector<std::string> names_{""};
    std::unordered_map<std::string, std::uint32_t> name_index_{{"", 0}};
    std::unordered_map<std::uint64_t, double> odds_;  // match number * 128 + code
};

}  // namespace qd::analysis
