/*
 * Runs the archive's rows once, in the order given, and updates the counters of the two teams
 * being compared. Each row is matched by team name, turned into one MatchScore and passed to the
 * step functions of the league pass. Rows without either team only advance the progress.
 */
#include "analysis/cup_counter_pass.h"

#include <string_view>
#include <unordered_map>

#include "analysis/season_calendar.h"
#include "platform/db/db.h"
#include "platform/runtime/numbers.h"

namespace qd::analysis {

bool count_cup_matches(const std::vector<archives::Match>& rows, CounterRow& a, CounterRow& b,
                       const HandicapRule& handicap, const PassProgress& progress)
{
    bool half_time = false;
    const auto total = static_cast<std::int64_t>(rows.size());
    std::int64_t done = 0;
    // Which of the two a team text names, worked out once per text.
    std::unordered_map<std::string_view, TeamCounters*> named;
    const auto team_of = [&](const std::string& text) {
        const auto it = named.find(text);
        if (it != named.end()) return it->second;
        TeamCounters* c = db::jet_equal(a.name, text) ? &a.counters : db::jet_equal(b.name, text) ? &b.counters : nullptr;
        named.emplace(text, c);
        return c;
    };
    for (const archives::Match& m : rows) {
        const archives::Cell* teams[2] = {&m.home_team, &m.away_team};
        TeamCounters* found[2] = {nullptr, nullptr};
        for (int s = 0; s < 2; ++s)
            if (*teams[s]) found[s] = team_of(**teams[s]);
        if (!found[0] && !found[1]) {
            if (progress) progress(++done, total);
            continue;
        }
        const MatchScore score = MatchScore::of(m);
        for (int s = 0; s < 2; ++s) {
            if (!found[s]) continue;
            const Side side = s == 0 ? Side::Home : Side::Away;
            // A team that played on the side it has in the analysed match gets the venue update.
            if (found[s]->side_number() == static_cast<int>(side)) {
                if (apply_venue(*found[s], side, score)) half_time = true;
            } else {
                apply_other_side(*found[s], score);
            }
        }
        // A second loop, so both teams have their venue or other-side update before standings and
        // handicap begin.
        for (int s = 0; s < 2; ++s) {
            if (!found[s]) continue;
            const Side side = s == 0 ? Side::Home : Side::Away;
            apply_standings(*found[s], side, score);
            apply_handicap(*found[s], side, score, handicap);
        }
        if (progress) progress(++done, total);
    }
    return half_time;
}

std::int64_t progress_bar_step(double frame_width, std::int64_t rows)
{
    if (rows <= 0) return 0;
    // A width of 300.5 rounds to 300, and 7 rows then give a step of 42.
    return static_cast<std::int64_t>(rt::round_half_even(frame_width)) / rows;
}

}  // namespace qd::analysis
