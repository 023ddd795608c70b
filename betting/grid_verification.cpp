/*
 * Turns the four goal texts of a grid row into the set of events that happened on it. A text
 * becomes an optional number, won_events judges the scores, and a bit mask then removes the events
 * whose goals the row lacks. The whole-grid check and the single-column check both rest on that
 * one row judgement, so they agree on any cell. Codes, bits and caption keys are tied by position:
 * bit number and key index are both the code less the first event code.
 */
#include "betting/grid_verification.h"

#include <array>
#include <limits>

#include "platform/runtime/numbers.h"

namespace qd::betting {

std::optional<int> grid_goal_value(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    // The usual cell: a few digits.
    if (text.size() <= 6) {
        // Six digits give at most 999999, so the sum cannot overflow an int; any other character
        // sends the text to the general path below.
        int v = 0;
        bool digits = true;
        for (char ch : text) {
            if (ch < '0' || ch > '9') {
                digits = false;
                break;
            }
            v = v * 10 + (ch - '0');
        }
        if (digits) return v;
    }
    try {
        const double v = rt::round_half_even(rt::val(text));
        if (!(v >= 0)) return 0;  // goals are never negative; NaN too
        // At a quarter of the int range two such goal values can still be added without overflow.
        if (v > std::numeric_limits<int>::max() / 4) return std::numeric_limits<int>::max() / 4;
        return static_cast<int>(v);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

constexpr std::uint64_t bit(int code) { return std::uint64_t{1} << (code - analysis::kFirstEventCode); }
constexpr std::uint64_t range_bits(int first, int last)
{
    std::uint64_t b = 0;
    for (int c = first; c <= last; ++c) b |= bit(c);
    return b;
}
constexpr std::uint64_t kHalfTimeOnly = range_bits(6, 8);
constexpr std::uint64_t kHalfFull = range_bits(31, 39);
// Removing the two groups above from the 63 codes leaves 51 that the full-time score settles
// alone.
constexpr std::uint64_t kFullTime = range_bits(3, 65) & ~kHalfTimeOnly & ~kHalfFull;

// The order is the code order: "P1" at index 3 is code 6 and "1/1" at index 28 is code 31, so an
// insertion would shift the codes after it.
constexpr std::array<const char*, analysis::kEventCodeCount> kKeys = {
    "1", "X", "2", "P1", "PX", "P2", "H1", "HX", "H2", "1X", "12", "X2",
    "segnaA", "segnaB", "nonsegnaA", "nonsegnaB", "GG", "NG",
    "0/1G", "2G", "2/3G", "3G+", "0/3G", "4G+", "Pari", "Disp.", "Under", "Over",
    "1/1", "1/X", "1/2", "X/1", "X/X", "X/2", "2/1", "2/X", "2/2",
    "1-0", "2-0", "2-1", "3-0", "3-1", "3-2", "4-0", "4-1", "4-2", "4-3",
    "0-1", "0-2", "1-2", "0-3", "1-3", "2-3", "0-4", "1-4", "2-4", "3-4",
    "0-0", "1-1", "2-2", "3-3", "4-4", "A"};

std::string_view full_time_text(const std::string& s) { return s == " " ? std::string_view() : std::string_view(s); }

}  // namespace

WonCodes grid_happened_events(const GridGoalCells& row, const WonEventsHandicap& handicap)
{
    // A full-time cell of one blank is a league match without result.
    const auto h = grid_goal_value(full_time_text(row.full_home));
    const auto a = grid_goal_value(full_time_text(row.full_away));
    const auto hh = grid_goal_value(row.half_home), ha = grid_goal_value(row.half_away);
    std::uint64_t bits = 0;
    if (h && a) {
        // One half-time goal without the other counts as no half-time score.
        const WonCodes w = won_events(MatchResult{*h, *a, hh && ha ? hh : std::nullopt, hh && ha ? ha : std::nullopt},
                                      handicap);
        bits = w.bits() & (hh && ha ? ~std::uint64_t{0} : kFullTime);
    } else if (hh && ha) {
        // The half-time events need the half-time score alone.
        bits = won_events(MatchResult{0, 0, hh, ha}, handicap).bits() & kHalfTimeOnly;
    }
    return WonCodes(bits);
}

std::string_view grid_event_key(int code)
{
    return analysis::is_event_code(code) ? kKeys[static_cast<std::size_t>(code - analysis::kFirstEventCode)] : "";
}

std::optional<int> grid_event_of_key(std::string_view key)
{
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (key == kKeys[i]) return static_cast<int>(i) + analysis::kFirstEventCode;
    return std::nullopt;
}

GridMarks verify_grid_general(const std::vector<GridGoalCells>& rows, const WonEventsHandicap& handicap)
{
    GridMarks marks(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) marks[r] = grid_happened_events(rows[r], handicap);
    return marks;
}

GridMarks verify_grid_column(const std::vector<GridGoalCells>& rows, std::string_view sort_key,
                             const WonEventsHandicap& handicap)
{
    GridMarks marks(rows.size());
    const auto code = grid_event_of_key(sort_key);
    if (!code) return marks;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The row is judged in full, then the one code is kept.
        if (grid_happened_events(rows[r], handicap).has(*code)) marks[r].add(*code);
    }
    return marks;
}

}  // namespace qd::betting
