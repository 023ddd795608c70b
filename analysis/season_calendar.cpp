/*
 * Turns the stored rows of a season into compact facts per match, so that later passes compare
 * numbers and ids instead of parsing cells again. Rows come from an archive through
 * read_season_calendar or from memory through from_match_days, and both end in the constructor,
 * which runs index(). That step numbers the team names, converts goals and dates, and builds the
 * lookup from match-day number to row. day_position and facts only read these tables, so a change
 * to days_ or teams_ would need another index().
 */
#include "analysis/season_calendar.h"

#include <algorithm>
#include <unordered_map>

#include "archives/archive_folder.h"
#include "archives/standings.h"
#include "platform/db/db.h"
#include "platform/db/row_scan.h"

namespace qd::analysis {

std::optional<double> numeric_goal(const archives::Cell& cell)
{
    if (!cell) return std::nullopt;
    std::string_view t = *cell;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    // The limit of 30 characters applies after trimming; a longer text counts as no number even if
    // it is all digits.
    if (t.empty() || t.size() > 30) return std::nullopt;
    bool negative = false;
    // Only one sign is taken off here. The loop below accepts none, so "+-1" gives no value.
    if (t.front() == '+' || t.front() == '-') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // Digits before and after the point are summed apart: for "1.5" whole becomes 1, scale drops
    // to 0.1 and fraction becomes 0.5.
    double whole = 0, fraction = 0, scale = 1;
    bool digits = false, point = false;
    for (char c : t) {
        // A second point fails this test and the digit test, so "1.2.3" ends as no value.
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                scale /= 10;
                fraction += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // Rejects texts such as "-" and "." that passed the loop without a digit; "5." and ".5" are
    // accepted.
    if (!digits) return std::nullopt;
    const double v = whole + fraction;
    return negative ? -v : v;
}

SeasonCalendar::SeasonCalendar(std::string file_name, int teams, std::vector<CalendarDay> days)
    : file_name_(std::move(file_name)), teams_(teams), days_(std::move(days))
{
    index();
}

SeasonCalendar SeasonCalendar::from_match_days(int teams, std::span<const archives::MatchDay> days,
                                               std::string file_name)
{
    std::vector<CalendarDay> rows;
    rows.reserve(days.size());
    for (const archives::MatchDay& d : days) rows.push_back(CalendarDay{std::to_string(d.number), d.matches});
    return SeasonCalendar(std::move(file_name), teams, std::move(rows));
}

namespace {

// The match-day number a c1 text stands for when a seek with that number
// finds it: decimal digits without blanks or leading zeros.
std::optional<std::int64_t> c1_number(const archives::Cell& c1)
{
    // At most nine digits keeps the sum below far inside 64 bits.
    if (!c1 || c1->empty() || c1->size() > 9) return std::nullopt;
    // "0" itself passes, but "07" does not, because a seek for 7 would not find that text.
    if (c1->size() > 1 && (*c1)[0] == '0') return std::nullopt;
    std::int64_t n = 0;
    for (char c : *c1) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::int32_t whole_goals(const archives::Cell& cell)
{
    const auto n = archives::goal_count(cell);
    // A count too large for 32 bits becomes no_goals, like a blank cell, instead of being cut to a
    // wrong number.
    if (!n || *n > std::numeric_limits<std::int32_t>::max()) return MatchScore::no_goals;
    return static_cast<std::int32_t>(*n);
}

}  // namespace

MatchScore MatchScore::of(const archives::Match& m)
{
    return {whole_goals(m.ft_home), whole_goals(m.ft_away), whole_goals(m.ht_home), whole_goals(m.ht_away)};
}

// Facts of all days lie in one flat vector and facts_begin_ holds where each day starts: days with
// 10 and 9 facts give 0, 10, 19.
void SeasonCalendar::index()
{
    // A new list is filled and put in place at the end, so a list already handed out by
    // shared_team_names() keeps the names its ids refer to.
    auto names = std::make_shared<std::vector<std::string>>();
    facts_.clear();
    facts_begin_.clear();
    day_by_number_.clear();
    // Keys are views of the cells of days_, which stay in place.
    std::unordered_map<std::string_view, std::int32_t> ids;
    std::size_t slots = 0;
    for (const CalendarDay& d : days_) slots += d.matches.size();
    facts_.reserve(slots);
    // Ids follow first appearance and compare exact text, so "Roma" and "Roma " are two teams. An
    // empty text that is present also gets an id; only a cell without a value gives no_team.
    auto id_of = [&](const archives::Cell& cell) -> std::int32_t {
        if (!cell) return MatchFacts::no_team;
        auto [it, added] = ids.try_emplace(std::string_view(*cell), static_cast<std::int32_t>(names->size()));
        if (added) names->push_back(*cell);
        return it->second;
    };

    const std::size_t per_day = static_cast<std::size_t>(matches_per_day());
    for (std::size_t p = 0; p < days_.size(); ++p) {
        const CalendarDay& day = days_[p];
        facts_begin_.push_back(facts_.size());
        if (const auto number = c1_number(day.c1)) {
            const auto n = static_cast<std::size_t>(*number);
            // The lookup table is as long as its highest number, so this bound limits its size. A
            // row with a higher number keeps its facts but is not found by day_position.
            if (n < 100000) {
                if (day_by_number_.size() <= n) day_by_number_.resize(n + 1, 0);
                // The first row in stored order wins when a number repeats. Row 0 with c1 "1"
                // stores 1 at index 1, leaving 0 free to mean no row.
                if (day_by_number_[n] == 0) day_by_number_[n] = p + 1;
            }
        }
        const std::size_t count = std::min(per_day, day.matches.size());
        for (std::size_t i = 0; i < count; ++i) {
            const archives::Match& m = day.matches[i];
            MatchFacts f;
            f.home = id_of(m.home_team);
            f.away = id_of(m.away_team);
            f.score = MatchScore::of(m);
            // A whole goal count is numeric; other cells are read as numbers only
            // when they are not.
            const auto h = f.score.ft_home >= 0 ? std::optional<double>(f.score.ft_home) : numeric_goal(m.ft_home);
            const auto a = f.score.ft_away >= 0 ? std::optional<double>(f.score.ft_away) : numeric_goal(m.ft_away);
            // Both cells must be numeric; otherwise both values stay 0 and ft_numeric stays false.
            if (h && a) {
                f.ft_numeric = true;
                f.ft_home_value = *h;
                f.ft_away_value = *a;
            }
            if (m.date) f.date_serial = rt::to_serial(*m.date);
            facts_.push_back(f);
        }
    }
    // The end mark lets facts() work out the length of the last day like any other.
    facts_begin_.push_back(facts_.size());
    names_ = std::move(names);
}

std::optional<std::size_t> SeasonCalendar::day_position(std::int64_t number) const
{
    if (number < 0 || static_cast<std::uint64_t>(number) >= day_by_number_.size()) return std::nullopt;
    const std::size_t p = day_by_number_[static_cast<std::size_t>(number)];
    if (p == 0) return std::nullopt;
    return p - 1;
}

std::span<const MatchFacts> SeasonCalendar::facts(std::size_t position) const
{
    // The last entry of facts_begin_ is only an end mark, so a position equal to the number of
    // days gives an empty span, as does a calendar that was never indexed.
    if (position + 1 >= facts_begin_.size()) return {};
    return std::span<const MatchFacts>(facts_.data() + facts_begin_[position],
                                       facts_begin_[position + 1] - facts_begin_[position]);
}

SeasonCalendar read_season_calendar(const std::string& folder, std::string_view file_name, int teams)
{
    const std::string path = archives::file_in_folder(folder, file_name);
    db::OpenOptions options;
    options.read_only = true;
    db::Database archive = db::Database::open(path, options);

    // The text fields c1..cK stand at ordinals 1..K; match a's six cells at
    // 6a-4..6a+1, so the row holds (K - 1) / 6 match slots; its date is the
    // field named "d" + a.
    int slots = -1;
    std::vector<int> date_column;
    std::vector<CalendarDay> days;
    // A cell is left without a value when the column has none, which keeps it distinct from an
    // empty text.
    auto read = [](const db::RowView& row, int col, archives::Cell& cell) {
        if (const auto t = row.text_or_null(col)) cell.emplace(*t);
    };
    db::scan_rows(archive, "SELECT * FROM calendario ORDER BY rowid", {}, [&](const db::RowView& row) {
        // The column layout is worked out on the first row and reused, since all rows of one query
        // have the same columns.
        if (slots < 0) {
            const int columns = row.column_count();
            int last_text = 0;
            while (last_text + 1 < columns &&
                   archives::ascii_lower(row.column_name(last_text + 1)) == archives::text_field_name(last_text + 1))
                ++last_text;
            // The first text field is c1 and each match takes six more: 61 text fields give 10
            // slots. An incomplete last group is dropped.
            slots = last_text >= 1 ? (last_text - 1) / 6 : 0;
            date_column.assign(static_cast<std::size_t>(slots) + 1, -1);
            for (int c = columns - 1; c > last_text; --c) {
                const std::string_view name = row.column_name(c);
                if (name.size() < 2 || name.size() > 4 || (name[0] != 'd' && name[0] != 'D')) continue;
                int a = 0;
                // A character that is not a digit sets a to -1, and the a >= 0 test keeps it
                // there, so "d1x" fails the range check below.
                for (char ch : name.substr(1)) a = (ch >= '0' && ch <= '9' && a >= 0) ? a * 10 + (ch - '0') : -1;
                // Comparing lengths refuses leading zeros: "d01" also yields 1 but is longer than
                // the real field name.
                if (a >= 1 && a <= slots && archives::date_field_name(a).size() == name.size())
                    date_column[static_cast<std::size_t>(a)] = c;
            }
        }
        CalendarDay& day = days.emplace_back();
        if (row.column_count() > 1) read(row, 1, day.c1);
        day.matches.resize(static_cast<std::size_t>(slots));
        for (int a = 1; a <= slots; ++a) {
            archives::Match& m = day.matches[static_cast<std::size_t>(a - 1)];
            const archives::MatchFieldPositions pos = archives::match_field_positions(a);
            read(row, pos.home_team, m.home_team);
            read(row, pos.away_team, m.away_team);
            read(row, pos.ft_home, m.ft_home);
            read(row, pos.ft_away, m.ft_away);
            read(row, pos.ht_home, m.ht_home);
            read(row, pos.ht_away, m.ht_away);
            // A slot without a date column keeps an empty date, which index() leaves as no_date.
            if (const int d = date_column[static_cast<std::size_t>(a)]; d >= 0) m.date = row.date(d);
        }
    });
    return SeasonCalendar(std::string(file_name), teams, std::move(days));
}

}  // namespace qd::analysis
