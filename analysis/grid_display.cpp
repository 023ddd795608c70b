/*
 * Works out what the statistics grid displays: texts, colours, layout sizes and the checks on
 * typed schedule numbers. The free functions hold the rules, and the model applies them to compact
 * rows filled one at a time or from a recordset. Names are pooled, percentages are kept as tenths,
 * and odds live in a map shared by all rows. Each row also carries bit masks for selected,
 * happened and restored cells, from which colours are derived on request. The percentage check
 * reads the displayed numbers and may turn happened marks into restored ones.
 */
#include "analysis/grid_display.h"

#include <algorithm>
#include <cmath>

#include "analysis/event_codes.h"
#include "analysis/working_table.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::analysis {

namespace {

bool handicap_column(int column) { return column >= 8 && column <= 10; }
bool double_chance_column(int column) { return column >= 11 && column <= 13; }

// The value shown with one decimal ("###,##0.0" of a Single: 7 significant
// digits, then half away from zero), in tenths.
std::uint16_t to_tenths(float v)
{
    const double d = std::nearbyint(static_cast<double>(v) * 10000.0) / 10000.0;
    const double t = std::floor(std::fabs(d) * 10.0 + 0.5);
    return static_cast<std::uint16_t>(std::min(t, 65534.0));
}

}  // namespace

std::string percentage_text(const std::optional<float>& percentage)
{
    if (!percentage || *percentage == 0 || !std::isfinite(*percentage)) return {};
    return rt::format_single(*percentage, "###,##0.0");
}

std::string odds_text(const std::optional<double>& odds)
{
    if (!odds || *odds == 0 || !std::isfinite(*odds)) return {};
    return rt::format_number(*odds, "###,##0.00");
}

std::uint32_t band_colour(int column) { return forecast_back_colour(column); }

// The fixed steps for handicap and double chance replace the window's thresholds entirely: 42 in
// column 9 is blue even when the blue threshold is 75. Red is tested first because a red value
// also passes the blue test.
std::uint32_t refill_fore_colour(int column, const std::optional<float>& percentage, const ColourThresholds& thresholds)
{
    if (!percentage) return colour_black;
    const float p = *percentage;
    float red = thresholds.red, blue = thresholds.blue;
    if (double_chance_column(column)) {
        red = 90;
        blue = 80;
    } else if (handicap_column(column)) {
        red = 45;
        blue = 40;
    }
    if (p >= red) return colour_red;
    if (p >= blue) return colour_blue;
    return colour_black;
}

double leading_number(std::string_view text)
{
    // Text whose conversion throws counts as 0, so a colour can still be chosen.
    try {
        return rt::val(text);
    } catch (const std::exception&) {
        return 0;
    }
}

std::uint32_t restore_fore_colour(int column, std::string_view shown_text)
{
    const double v = leading_number(shown_text);
    // The decimal comma ends the number, so "89,5" arrives as 89 and is blue. These general bands
    // are tested before the handicap ones: a handicap cell showing 80 turns blue here, and only
    // values below 75 reach the lower steps.
    if (v >= 75 && v <= 89) return colour_blue;
    if (v >= 90) return colour_red;
    if (handicap_column(column)) {
        if (v >= 45) return colour_red;
        if (v >= 40) return colour_blue;
    }
    return colour_black;
}

float valore(std::string_view text)
{
    if (text.empty()) return 0;
    const auto v = rt::parse_amount(text);
    return v ? static_cast<float>(*v) : 0.0f;
}

// The ranges cover columns 2..64 without a gap. Columns 14..17 are compared crosswise, 14 with 16
// and 15 with 17, so each has its own entry and the scan moves on by one column. Elsewhere it
// jumps past the whole group.
std::optional<PercentageGroup> percentage_group(int column)
{
    struct Entry { int from, to, first, last, next; };
    static constexpr Entry table[] = {
        {2, 4, 2, 4, 5},       {5, 7, 5, 7, 8},       {8, 10, 8, 10, 11},   {11, 13, 11, 13, 14},
        {14, 14, 16, 16, 15},  {15, 15, 17, 17, 16},  {16, 16, 14, 14, 17}, {17, 17, 15, 15, 18},
        {18, 19, 18, 19, 20},  {20, 25, 20, 25, 26},  {26, 27, 26, 27, 28}, {28, 29, 28, 29, 30},
        {30, 38, 30, 38, 39},  {39, 64, 39, 64, statistics_grid_columns},
    };
    for (const Entry& e : table)
        if (column >= e.from && column <= e.to) return PercentageGroup{e.first, e.last, e.next};
    return std::nullopt;
}

EventsLayout events_layout(int grid_rows)
{
    if (grid_rows > 10) return {8650, 8665, GridScrollBars::Both};
    return {8400, 8430, GridScrollBars::Horizontal};
}

// Puts the codes panel where the grid panel stood and moves the grid panel to its right,
// overlapping by 25. With left 0 and a codes width of 2000, the grid panel lands at 1975. Results
// must not be fed back as input, since the shift, and from 12 rows on the extra width, would be
// added again.
DisegnaLayout disegna_layout(const DisegnaInput& in)
{
    DisegnaLayout out;
    int panel_width = in.panel_width;
    if (in.grid_rows >= 12) {
        panel_width += 215;
        out.grid_height = 3300;
        out.scroll_bars = GridScrollBars::Both;
    } else {
        // Room for eleven rows plus a fixed 245: a row height of 240 gives 2885.
        out.grid_height = 11 * in.row1_height + 245;
        out.scroll_bars = GridScrollBars::Horizontal;
    }
    out.panel_height = out.grid_height + 10;
    out.grid_width = panel_width;
    out.codes_height = out.panel_height;
    out.codes_top = in.panel_top;
    out.codes_left = in.panel_left;
    out.panel_top = in.panel_top;
    out.panel_left = out.codes_left + in.codes_width - 25;
    out.panel_width = panel_width;
    out.strip_height = 235;
    // The strip lies along the bottom of the codes panel, 15 above its lower edge.
    out.strip_top = out.codes_top + out.codes_height - 235 - 15;
    out.strip_left = out.codes_left;
    out.strip_width = in.codes_width + panel_width - 35;
    out.title_width = out.strip_width;
    out.window_height = out.panel_height + 4000 + out.panel_top;
    out.window_width = panel_width + 200 + out.panel_left;
    return out;
}

// Places the links from right to left in the order 1, 2, 0, with 90 at the right edge and 180
// between links. A width of 10395 and links of 1000 give 9305 for link 1, 8125 for link 2 and 6945
// for link 0. A title that is too narrow gives negative positions.
std::array<int, 3> verification_link_lefts(int title_width, const std::array<int, 3>& w)
{
    std::array<int, 3> left{};
    left[1] = title_width - 90 - w[1];
    left[2] = left[1] - 180 - w[2];
    left[0] = left[2] - 180 - w[0];
    return left;
}

ScheduleKey schedule_key(int key_ascii)
{
    // Enter is swallowed as a character and only moves the focus; backspace (8) must pass or the
    // box could not be corrected.
    if (key_ascii == 13) return {0, true};
    if (key_ascii == 8 || (key_ascii >= '0' && key_ascii <= '9')) return {key_ascii, false};
    return {0, false};
}

std::string schedule_digits(std::string_view text)
{
    std::string out;
    for (char ch : text)
        if (ch >= '0' && ch <= '9') out += ch;
    return out;
}

// ---- StatisticsGridModel ---------------------------------------------------------

void StatisticsGridModel::clear()
{
    rows_.clear();
    rows_.shrink_to_fit();
    // Index 0 always stands for the empty string, in the list and in the lookup alike. Both are
    // reset together, because pooled indices are positions in the list.
    names_.assign(1, std::string());
    name_index_.clear();
    name_index_.emplace(std::string(), 0);
    odds_.clear();
}

std::uint32_t StatisticsGridModel::pool(const std::string& s)
{
    // The list's size before the insertion is the new name's position. Names are only ever
    // appended outside clear, so indices held by rows stay valid.
    auto [it, added] = name_index_.try_emplace(s, static_cast<std::uint32_t>(names_.size()));
    if (added) names_.push_back(s);
    return it->second;
}

void StatisticsGridModel::add_row(const StatisticsRowInput& in)
{
    Row r;
    r.home = pool(in.home);
    r.away = pool(in.away);
    r.code = pool(in.schedule_code);
    r.match_number = in.match_number;
    for (std::size_t k = 0; k < r.tenths.size(); ++k)
        r.tenths[k] = in.percentages[k] && std::isfinite(*in.percentages[k]) ? to_tenths(*in.percentages[k]) : none_tenths;
    // Clamping to 0..32767 leaves -1 free to mean that no goals are known.
    for (std::size_t k = 0; k < 4; ++k)
        r.goals[k] = in.goals[k] ? static_cast<std::int16_t>(std::clamp<std::int32_t>(*in.goals[k], 0, 32767)) : -1;
    for (const auto& [code, value] : in.odds) {
        if (code < kFirstEventCode || code > kLastEventCode) continue;
        r.selected |= bit(code - 1);
        // Codes stay below 128, so match and code never collide: match 7, code 10 gives 906. The
        // key holds the match number, not the row, so rows with the same number share their odds,
        // and negative numbers count as 0.
        odds_[static_cast<std::uint64_t>(std::max(in.match_number, 0)) * 128 + static_cast<std::uint64_t>(code)] = value;
    }
    rows_.push_back(r);
}

void StatisticsGridModel::load(db::Recordset& rs)
{
    // Marks of the matches already shown stay with their match.
    std::unordered_map<std::int32_t, std::uint64_t> happened;
    for (const Row& r : rows_)
        if (r.happened) happened[r.match_number] = r.happened;
    rows_.clear();
    odds_.clear();
    rows_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(rs.record_count(), 0)));
    if (rs.record_count() == 0) return;
    rs.move_first();
    // One input object serves all records; each field is overwritten per record, and the odds list
    // has to be emptied by hand.
    StatisticsRowInput in;
    for (; !rs.eof(); rs.move_next()) {
        in.home = rs.value(0).to_text();
        in.away = rs.value(1).to_text();
        for (int code = kFirstEventCode; code <= kLastEventCode; ++code) {
            const db::Value v = rs.value(code - 1);
            in.percentages[static_cast<std::size_t>(code - kFirstEventCode)] =
                v.is_null() ? std::nullopt : std::optional<float>(static_cast<float>(v.to_double()));
        }
        in.odds.clear();
        for (int code = kFirstEventCode; code <= kLastEventCode; ++code) {
            // The odds of a code lie 84 fields after its percentage: code 3 reads ordinal 86.
            const db::Value v = rs.value(code + 84 - 1);
            if (v.is_null()) continue;
            const auto amount = rt::parse_amount(v.to_text());
            // Odds text that cannot be read becomes 0 but still marks the event as selected; only
            // Null leaves it unselected.
            in.odds.emplace_back(code, amount ? *amount : 0.0);
        }
        const db::Value number = rs.value(match_number_field - 1);
        in.match_number = number.is_null() ? 0 : static_cast<int>(number.to_double());
        in.schedule_code = rs.value(match_number_field).to_text();
        for (int k = 0; k < 4; ++k) {
            const db::Value g = rs.value(ft_home_goals_field - 1 + k);
            in.goals[static_cast<std::size_t>(k)] =
                g.is_null() ? std::nullopt : std::optional<std::int32_t>(static_cast<std::int32_t>(g.to_double()));
        }
        add_row(in);
        if (auto it = happened.find(in.match_number); it != happened.end()) rows_.back().happened = it->second;
    }
    rs.move_first();
}

std::optional<float> StatisticsGridModel::percentage(const Row& r, int column) const
{
    if (!event_column(column)) return std::nullopt;
    const std::uint16_t t = r.tenths[static_cast<std::size_t>(column - first_event_column)];
    if (t == none_tenths) return std::nullopt;
    // Colour steps therefore see the rounded value: a stored 89.96 comes back as 90.0 and reaches
    // a red step of 90.
    return static_cast<float>(t) / 10.0f;
}

const std::string& StatisticsGridModel::schedule_code(std::size_t row) const { return names_[rows_[row].code]; }

std::string StatisticsGridModel::text(std::size_t row, int column) const
{
    if (row >= rows_.size()) return {};
    const Row& r = rows_[row];
    if (column == 0) return names_[r.home];
    if (column == 1) return names_[r.away];
    if (column >= grid_goal_column && column < statistics_grid_columns) {
        const std::int16_t g = r.goals[static_cast<std::size_t>(column - grid_goal_column)];
        return g < 0 ? std::string() : std::to_string(g);
    }
    if (!event_column(column)) return {};
    // Grid columns lie one below their event code, hence the shift.
    if (odds_view) return odds_text(odds(row, column + 1));
    const std::uint16_t t = r.tenths[static_cast<std::size_t>(column - first_event_column)];
    if (t == none_tenths || t == 0) return {};
    // "###,##0.0" of the tenths.
    const unsigned whole = t / 10u;
    std::string out = rt::format_number(static_cast<double>(whole), "###,##0");
    out += ',';
    out += static_cast<char>('0' + t % 10u);
    return out;
}

double StatisticsGridModel::shown_value(std::size_t row, int column) const
{
    if (row >= rows_.size() || !event_column(column)) return 0;
    if (odds_view) {
        const auto o = odds(row, column + 1);
        // Rounded to the two decimals on display, so comparisons agree with what the user sees.
        return o && std::isfinite(*o) ? std::round(*o * 100.0) / 100.0 : 0.0;
    }
    const std::uint16_t t = rows_[row].tenths[static_cast<std::size_t>(column - first_event_column)];
    return t == none_tenths ? 0.0 : t / 10.0;
}

CellColours StatisticsGridModel::colours(std::size_t row, int column) const
{
    CellColours c{band_colour(column), colour_black};
    if (row >= rows_.size() || column < first_event_column || column > last_written_column) return c;
    const Row& r = rows_[row];
    // The order sets the precedence: happened, then restored, then selected, then the refill rule.
    // The column check also guards the bit shift, which is defined only for event columns; columns
    // 65..85 have no percentage and end up black.
    if (event_column(column)) {
        if (r.happened & bit(column)) return {colour_blue, colour_white};
        if (r.restored & bit(column)) return {c.back, restore_fore_colour(column, text(row, column))};
        if (r.selected & bit(column)) return {colour_red, colour_white};
    }
    c.fore = refill_fore_colour(column, percentage(r, column), thresholds);
    return c;
}

// The row must exist, as no range check is made here. Selected events whose odds are 0 do not
// count.
bool StatisticsGridModel::in_play(std::size_t row) const
{
    const Row& r = rows_[row];
    if (!r.selected) return false;
    for (int code = kFirstEventCode; code <= kLastEventCode; ++code) {
        if (!(r.selected & bit(code - 1))) continue;
        const auto o = odds(row, code);
        if (o && *o != 0) return true;
    }
    return false;
}

bool StatisticsGridModel::selected(std::size_t row, int column) const
{
    return row < rows_.size() && event_column(column) && (rows_[row].selected & bit(column));
}

void StatisticsGridModel::set_odds(std::size_t row, int code, const std::optional<double>& value)
{
    if (row >= rows_.size() || code < kFirstEventCode || code > kLastEventCode) return;
    Row& r = rows_[row];
    const std::uint64_t key = static_cast<std::uint64_t>(std::max(r.match_number, 0)) * 128 + static_cast<std::uint64_t>(code);
    // Any value selects the event, even 0; only an empty optional removes both the mark and the
    // stored odds.
    if (value) {
        r.selected |= bit(code - 1);
        odds_[key] = *value;
    } else {
        r.selected &= ~bit(code - 1);
        odds_.erase(key);
    }
    // A restored mark takes precedence over a selected one, so leaving it would hide the new red
    // cell.
    r.restored &= ~bit(code - 1);
}

std::optional<double> StatisticsGridModel::odds(std::size_t row, int code) const
{
    if (row >= rows_.size() || code < kFirstEventCode || code > kLastEventCode) return std::nullopt;
    // The row's own mark is checked first, because the map entry may belong to another row with
    // the same match number.
    if (!(rows_[row].selected & bit(code - 1))) return std::nullopt;
    const auto it = odds_.find(static_cast<std::uint64_t>(std::max(rows_[row].match_number, 0)) * 128 +
                               static_cast<std::uint64_t>(code));
    return it == odds_.end() ? std::nullopt : std::optional<double>(it->second);
}

bool StatisticsGridModel::happened(std::size_t row, int column) const
{
    return row < rows_.size() && event_column(column) && (rows_[row].happened & bit(column));
}

void StatisticsGridModel::set_happened(std::size_t row, int column, bool on)
{
    if (row >= rows_.size() || !event_column(column)) return;
    if (on)
        rows_[row].happened |= bit(column);
    else
        rows_[row].happened &= ~bit(column);
}

// Happened has to be cleared as well, since it is painted ahead of restored.
void StatisticsGridModel::restore_colours(std::size_t row, int column)
{
    if (row >= rows_.size() || !event_column(column)) return;
    rows_[row].happened &= ~bit(column);
    rows_[row].restored |= bit(column);
}

void StatisticsGridModel::refill()
{
    // Happened and selected marks survive a refill; only the single-cell restores end.
    for (Row& r : rows_) r.restored = 0;
}

// Drops the happened mark of a cell when another column of its group shows a higher number. With
// 30, 45 and 25 in columns 2..4 and column 2 marked, 45 beats 30, so column 2 is restored and the
// scan goes on at column 5. Equal numbers keep the mark. In the odds view the odds are compared
// instead of percentages.
void StatisticsGridModel::controllo_percentuale_massima()
{
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        Row& r = rows_[row];
        if (!r.happened) continue;
        int c = first_event_column;
        while (c <= last_event_column) {
            if (!(r.happened & bit(c))) {
                ++c;
                continue;
            }
            const PercentageGroup g = *percentage_group(c);
            const double mine = shown_value(row, c);
            for (int j = g.first; j <= g.last; ++j) {
                if (j == c) continue;
                if (shown_value(row, j) > mine) {
                    restore_colours(row, c);
                    break;
                }
            }
            // Outside columns 14..17 only the first marked column of a group is examined, as the
            // scan then leaves the group.
            c = (c >= 14 && c <= 17) ? c + 1 : g.continue_at;
        }
    }
}

// An estimate: rows count by reserved capacity, while odds and names add fixed amounts per entry.
std::size_t StatisticsGridModel::memory_bytes() const
{
    std::size_t b = rows_.capacity() * sizeof(Row) + odds_.size() * 32;
    for (const auto& n : names_) b += sizeof(std::string) + n.capacity() + 48;
    return b;
}

}  // namespace qd::analysis
