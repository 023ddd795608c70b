#include "betting/bet_generation.h"

#include <algorithm>
#include <limits>

#include "betting/amounts.h"
#include "betting/event_catalogue.h"
#include "platform/runtime/error.h"

namespace qd::betting {

BetCount count_bets(const std::vector<SelectionRow>& rows) {
    BetCount c;
    for (const SelectionRow& row : rows) {
        const auto n = static_cast<std::uint64_t>(row.events.size());
        if (n == 0) continue;
        c.events += static_cast<std::int64_t>(n);
        ++c.matches_in_play;
        if (c.bets == 0) c.bets = n;
        else if (c.bets > std::numeric_limits<std::uint64_t>::max() / n) c.bets = std::numeric_limits<std::uint64_t>::max();
        else c.bets *= n;
    }
    return c;
}

BetCount count_bets(db::Database& database) {
    static const std::string sql = [] {
        std::string terms;
        for (int f = kFirstOddsField; f <= kLastOddsField; ++f) {
            if (!terms.empty()) terms += " + ";
            terms += "(\"" + std::to_string(f) + "\" IS NOT NULL)";
        }
        return "SELECT n FROM (SELECT " + terms + " AS n FROM " + std::string(kWorkingTable) + ") WHERE n > 0";
    }();
    BetCount c;
    db::Recordset rs = database.open_query(sql);
    if (rs.record_count() == 0) return c;
    const db::Field n_field = rs.field(0);
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        const auto n = static_cast<std::uint64_t>(n_field.value().to_int());
        c.events += static_cast<std::int64_t>(n);
        ++c.matches_in_play;
        if (c.bets == 0) c.bets = n;
        else if (c.bets > std::numeric_limits<std::uint64_t>::max() / n) c.bets = std::numeric_limits<std::uint64_t>::max();
        else c.bets *= n;
    }
    return c;
}

int GeneratedBetList::event_at(std::size_t b, std::size_t m) const {
    if (b < 1 || b > bet_event_codes.size()) return 0;
    const std::string& s = bet_event_codes[b - 1];
    if (m < 1 || 2 * m > s.size()) return 0;
    return (s[2 * m - 2] - '0') * 10 + (s[2 * m - 1] - '0');
}

std::string bet_odds_text(float odds) {
    std::string t = amount_text(static_cast<double>(odds));
    if (t.size() < 6) t.insert(0, 6 - t.size(), ' ');
    return t;
}

GeneratedBetList generate_bets(const std::vector<SelectionRow>& rows, std::uint64_t limit,
                               const GenerationProgress& progress, std::size_t progress_step) {
    const BetCount count = count_bets(rows);
    if (count.bets == 0) throw Error("no event is selected");
    if (count.bets > limit) throw Error("too many integral bets");
    const std::size_t n_bets = static_cast<std::size_t>(count.bets);

    GeneratedBetList list;
    // The matches in play with their event texts, computed once per event.
    struct Slot {
        std::vector<std::string> codes, odds_texts;
        std::vector<float> odds;
    };
    std::vector<Slot> slots;
    std::size_t odds_chars = 0;
    for (const SelectionRow& row : rows) {
        if (row.events.empty()) continue;
        MatchInPlay m;
        m.name = row.home_team + "-" + row.away_team;
        m.match_number = row.match_number;
        m.code = row.schedule_code.value_or("...");
        m.schedule = row.schedule_number.value_or("...");
        std::vector<SelectedEvent> events = row.events;
        std::stable_sort(events.begin(), events.end(),
                         [](const SelectedEvent& a, const SelectedEvent& b) { return a.code < b.code; });
        Slot s;
        std::size_t widest = 0;
        for (const SelectedEvent& e : events) {
            m.events.push_back(e.code);
            s.codes.push_back(EventCatalogue::two_digits(e.code));
            s.odds_texts.push_back(bet_odds_text(e.odds));
            widest = std::max(widest, s.odds_texts.back().size());
            s.odds.push_back(e.odds);
        }
        odds_chars += widest;
        list.most_match_events = std::max(list.most_match_events, static_cast<int>(events.size()));
        list.matches.push_back(std::move(m));
        slots.push_back(std::move(s));
    }
    const std::size_t n_matches = slots.size();

    list.bet_event_codes.resize(n_bets);
    list.bet_odds_texts.resize(n_bets);
    list.bet_total_odds.assign(n_bets, 1.0f);
    // Odometer over the event ranks: the last match varies fastest.
    std::vector<std::size_t> rank(n_matches, 0);
    for (std::size_t b = 0; b < n_bets; ++b) {
        std::string& codes = list.bet_event_codes[b];
        std::string& texts = list.bet_odds_texts[b];
        codes.reserve(2 * n_matches);
        texts.reserve(odds_chars);
        float total = 1.0f;
        for (std::size_t j = 0; j < n_matches; ++j) {
            const Slot& s = slots[j];
            const std::size_t r = rank[j];
            codes += s.codes[r];
            texts += s.odds_texts[r];
            total = total * s.odds[r];
        }
        list.bet_total_odds[b] = total;
        for (std::size_t j = n_matches; j-- > 0;) {
            if (++rank[j] < slots[j].codes.size()) break;
            rank[j] = 0;
        }
        if (progress && progress_step && (b + 1) % progress_step == 0) progress(b + 1, n_bets);
    }
    if (progress) progress(n_bets, n_bets);
    return list;
}

TotalOddsRange total_odds_range(const std::vector<float>& total_odds) {
    if (total_odds.empty()) return {};
    std::vector<float> copy = total_odds;
    ordinanumeri(copy, 0, static_cast<std::int64_t>(copy.size()) - 1);
    return {copy.front(), copy.back()};
}

float win_with_bonus(double unit_stake, float total_odds, float bonus_percent) {
    float win = static_cast<float>(unit_stake * static_cast<double>(total_odds));
    const float hundredth = win / 100.0f;
    const float bonus = bonus_percent * hundredth;
    win = win + bonus;
    return win;
}

WinRange win_range(const TotalOddsRange& odds, double unit_stake, float bonus_percent) {
    return {win_with_bonus(unit_stake, odds.min_total_odds, bonus_percent),
            win_with_bonus(unit_stake, odds.max_total_odds, bonus_percent)};
}

void ordinanumeri(std::vector<float>& matrice, std::int64_t l, std::int64_t r) {
    if (l < 0 || r >= static_cast<std::int64_t>(matrice.size()) || l >= r) return;
    std::sort(matrice.begin() + l, matrice.begin() + r + 1);
}

}  // namespace qd::betting
