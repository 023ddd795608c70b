#pragma once
// One league season as the search reads it: the rows of the archive's table
// calendario in stored order, read once with one read-only open, and the
// season's own team count. The loading of the analysed matches, the season
// goal lists and the counter pass all work on this one reading.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archives/league_layout.h"

namespace qd::analysis {

// One row of calendario: its c1 as stored and every match slot its text
// fields hold (c(6a-4)..c(6a+1) and d<a> for a = 1, 2, ...), in order.
struct CalendarDay {
    archives::Cell c1;
    std::vector<archives::Match> matches;
    bool operator==(const CalendarDay&) const = default;
};

// The whole goal counts of a match (archives::goal_count of its four goal
// cells): no_goals when a cell is blank ("", " ", "-", no value) or not a
// whole number. A match has a full-time (half-time) result when both of its
// full-time (half-time) counts are there.
struct MatchScore {
    static constexpr std::int32_t no_goals = -1;
    std::int32_t ft_home = no_goals, ft_away = no_goals, ht_home = no_goals, ht_away = no_goals;

    bool has_full_time() const { return ft_home >= 0 && ft_away >= 0; }
    bool has_half_time() const { return ht_home >= 0 && ht_away >= 0; }
    static MatchScore of(const archives::Match& m);
    bool operator==(const MatchScore&) const = default;
};

// What the passes read of one match slot, worked out once when the season is
// read.
struct MatchFacts {
    static constexpr std::int32_t no_team = -1;
    static constexpr std::int64_t no_date = std::numeric_limits<std::int64_t>::min();

    std::int32_t home = no_team, away = no_team;  // SeasonCalendar::team_names() index; no_team for no value
    MatchScore score;
    // Numeric values of the full-time cells for the goal lists (1.5 and "2 "
    // included); valid only when ft_numeric.
    double ft_home_value = 0, ft_away_value = 0;
    bool ft_numeric = false;
    std::int64_t date_serial = no_date;  // rt::to_serial of the match date
};

// The numeric value of a goal cell as the goal lists read it: a decimal
// number with "." as decimal point and an optional sign, blanks around
// allowed ("1.5", " 2", "2 "). nullopt for no value, an empty or blank text,
// "-" or any other text.
std::optional<double> numeric_goal(const archives::Cell& cell);

class SeasonCalendar {
public:
    SeasonCalendar() = default;
    // `teams`: the season's own team count (list.dat); each match day then
    // holds teams \ 2 matches. `days` in stored order.
    SeasonCalendar(std::string file_name, int teams, std::vector<CalendarDay> days);
    // From plain match days (tests, data read elsewhere): c1 = the number.
    static SeasonCalendar from_match_days(int teams, std::span<const archives::MatchDay> days,
                                          std::string file_name = {});

    const std::string& file_name() const { return file_name_; }
    int teams() const { return teams_; }
    // teams \ 2: the matches of a match day the passes read.
    int matches_per_day() const { return teams_ > 0 ? teams_ / 2 : 0; }
    const std::vector<CalendarDay>& days() const { return days_; }

    // Position in days() of the first row (stored order) whose c1 is the
    // decimal text of `number`, as a seek on index "c1" finds it; nullopt when
    // there is none.
    std::optional<std::size_t> day_position(std::int64_t number) const;
    // The highest number day_position() finds a row for (0 when none).
    std::int64_t last_day_number() const
    {
        return day_by_number_.empty() ? 0 : static_cast<std::int64_t>(day_by_number_.size()) - 1;
    }

    // The distinct team texts of the season (exact text), in order of
    // appearance; MatchFacts::home/away index it.
    const std::vector<std::string>& team_names() const { return *names_; }
    // The same list, shared with what is built from the season (goal lists).
    std::shared_ptr<const std::vector<std::string>> shared_team_names() const { return names_; }
    // Facts of the slots of day `position`: the first
    // min(matches_per_day(), slots of the row) matches.
    std::span<const MatchFacts> facts(std::size_t position) const;

private:
    void index();

    std::string file_name_;
    int teams_ = 0;
    std::vector<CalendarDay> days_;
    std::shared_ptr<const std::vector<std::string>> names_ = std::make_shared<const std::vector<std::string>>();
    std::vector<MatchFacts> facts_;
    std::vector<std::size_t> facts_begin_;  // per day, and one past the last
    std::vector<std::size_t> day_by_number_;  // number -> position + 1 (0: none)
};

// Reads table calendario of `folder`/`file_name` with one read-only open and
// one ordered read (stored order). `teams` is the season's team count as the
// catalogue gives it. Throws db::DbError when the archive cannot be opened
// or has no calendario, FileError for a name that is not a bare file name.
SeasonCalendar read_season_calendar(const std::string& folder, std::string_view file_name, int teams);

}  // namespace qd::analysis
