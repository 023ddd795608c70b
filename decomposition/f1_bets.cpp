/*
 * Turns event rows into the bets of one group and reads them back. develop_f1_group works on local
 * vectors: it parses the amounts and odds, walks the combinations of k rows, prices each bet and
 * only then moves the results into the table. The table stays compact, holding the totals per bet,
 * k row numbers per bet and one shared snapshot of the row texts. The methods slot, rows_of and
 * row_mask rebuild what a reader needs from those three. Bets and event rows are numbered from 1,
 * the vectors from 0, hence the many "- 1" offsets.
 */
#include "decomposition/f1_bets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "betting/bet_generation.h"
#include "betting/listed_wins.h"
#include "betting/total_odds.h"
#include "decomposition/combinations.h"
#include "decomposition/development.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::decomposition {

// The cut comes first, so the subtraction below cannot go under zero. Padding counts characters
// and not bytes: "1,50" at width 6 gets two blanks, and an accented letter takes one place
// although it needs two bytes.
std::string fit_width(const std::string& text, std::size_t width) {
    std::string out = rt::left_chars(text, width);
    out.append(width - rt::char_count(out), ' ');
    return out;
}

f1_bet_slot F1GroupTable::slot(std::int64_t n, int s) const {
    if (n < 1 || n > bets() || s < 0 || s > k) throw Error("no such bet slot");
    f1_bet_slot out;
    // Slot 0 carries the totals alone; its texts stay empty and its event_row stays 0.
    if (s == 0) {
        const F1BetTotals& t = totals[static_cast<std::size_t>(n - 1)];
        out.total_odds = t.total_odds;
        out.stake = t.stake;
        out.won_flag = t.won_flag;
        return out;
    }
    // Rows lie bet after bet, k at a time: with k = 3, slot 1 of bet 2 is at index (2 - 1) * 3 + 0
    // = 3.
    const int r = event_rows[static_cast<std::size_t>((n - 1) * k + (s - 1))];
    out.event_row = static_cast<std::int16_t>(r);
    // Without a snapshot, or with a row beyond it, the slot still reports its row number but has
    // empty texts.
    if (row_texts && r >= 1 && static_cast<std::size_t>(r) <= row_texts->size()) {
        const F1RowTexts& t = (*row_texts)[static_cast<std::size_t>(r - 1)];
        out.code = t.code;
        out.series = t.series;
        out.driver = t.driver;
        out.odds = t.odds;
        out.event = t.event;
        out.event_name = t.event_name;
        out.bet_type = t.bet_type;
    }
    return out;
}

// The span points into event_rows, so it must not be kept across a new development, which replaces
// that vector.
std::span<const std::uint8_t> F1GroupTable::rows_of(std::int64_t n) const {
    if (n < 1 || n > bets()) throw Error("no such bet");
    return {event_rows.data() + (n - 1) * k, static_cast<std::size_t>(k)};
}

// Rows 1, 3 and 4 set bits 0, 2 and 3, giving 1 + 4 + 8 = 13. The shift needs row numbers from 1
// up.
std::uint32_t F1GroupTable::row_mask(std::int64_t n) const {
    std::uint32_t m = 0;
    for (std::uint8_t r : rows_of(n)) m |= 1u << (r - 1);
    return m;
}

// A field of blanks gives an empty string. A bad bet or slot number throws from slot, a bad group
// from here.
std::string trova_tipo(const F1BetTables& tables, std::int64_t n, int s, int g) {
    if (g < 0 || g >= kGroupCount) throw Error("no such group");
    std::string t = tables[static_cast<std::size_t>(g)].slot(n, s).bet_type;
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

namespace {

double locale_number(const std::string& text, const char* what) {
    const std::optional<double> v = rt::parse_amount(text);
    if (!v || !std::isfinite(*v)) throw Error(std::string(what) + " is not a number");
    return *v;
}

// The odds caption read as the generator reads it: blanks around removed,
// "," taken as the decimal point, then the leading number.
double odds_value(const std::string& caption) {
    std::string o = caption;
    const auto b = o.find_first_not_of(' ');
    o = b == std::string::npos ? std::string() : o.substr(b, o.find_last_not_of(' ') - b + 1);
    std::replace(o.begin(), o.end(), ',', '.');
    return rt::val(o);
}

}  // namespace

F1GroupResult develop_f1_group(F1GroupTable& table, const std::vector<F1RowInput>& rows, int k,
                               const F1AmountTexts& amounts, bool stabilised) {
    const int n = static_cast<int>(rows.size());
    if (n > kF1MaxRows) throw Error("more than 13 event rows");
    if (k < kMinGroup || k > kMaxGroup || k > n) throw Error("no group of " + std::to_string(k) + " events");
    const double u = locale_number(amounts.unit_stake, "the unit stake");
    const float bonus = static_cast<float>(locale_number(amounts.bonus, "the bonus"));
    const double tax = rt::val(amounts.tax);
    if (u < 0 || tax < 0) throw Error("the unit stake or the tax is below 0");
    // The odds as the rows show them: the total odds are their decimal
    // product rounded to the cent.
    std::vector<betting::DecimalOdds> odds(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        const std::string& caption = rows[static_cast<std::size_t>(r)].odds;
        const double value = odds_value(caption);
        if (!std::isfinite(value))
            throw Error("the odds of event row " + std::to_string(r + 1) + " are not a number");
        odds[static_cast<std::size_t>(r)] = betting::decimal_odds(caption, value);
    }

    const std::int64_t count = group_count(n, k);
    // For a fixed k the number of bets grows with every added row, so an equal k and an equal
    // count also mean the same number of rows.
    const bool fresh = table.k != k || table.bets() != count;
    // Every total first, so that a failure leaves the table as it was.
    std::vector<F1BetTotals> totals(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> event_rows(static_cast<std::size_t>(count * k));
    std::uint32_t won_mask = 0;
    for (int r = 0; r < n; ++r)
        if (rows[static_cast<std::size_t>(r)].won) won_mask |= 1u << r;
    const BetStake generated = taxed_unit_stake(u, tax);
    const betting::BetWinRule win_rule{betting::BetWinRule::Stakes::Unit, tax, bonus};

    F1GroupResult out;
    std::int64_t c = 0;
    for_each_combination(n, k, [&](std::uint32_t mask, std::span<const int> xs) {
        double p = 1.0;
        for (int j = 0; j < k; ++j) {
            const int r = xs[static_cast<std::size_t>(j)];
            event_rows[static_cast<std::size_t>(c * k + j)] = static_cast<std::uint8_t>(r);
            p *= odds[static_cast<std::size_t>(r - 1)].value;
        }
        const double rounded = betting::rounded_total_odds(odds, xs, p);
        // Written as a negated "<=" so that a NaN, which fails every comparison, is refused
        // together with an overflow.
        if (!(std::fabs(rounded) <= FLT_MAX)) throw Error("total odds beyond the single-precision range");
        F1BetTotals& t = totals[static_cast<std::size_t>(c)];
        t.total_odds = rounded;
        // Bit r - 1 stands for row r in both masks. With rows 1 and 3 won, won_mask is 5: the bet
        // on 1 and 3 leaves no bit over and gets -1, while the bet on 1 and 2 (mask 3) leaves bit
        // 1 and gets 0.
        t.won_flag = (mask & ~won_mask) == 0 ? -1 : 0;
        const bool keep = stabilised && !fresh;
        // The old stake is found by position alone, so this relies on for_each_combination giving
        // the same order for the same n and k. A table built afresh has no stakes to keep and
        // takes the generated one.
        t.stake = keep ? table.totals[static_cast<std::size_t>(c)].stake : generated;
        // The bet's win as the viewer and the printout show it: on the stake net of the tax.
        const rt::Cents w = win_rule.win(t.stake, t.total_odds);
        // The first bet sets both extremes, since each is still unset then.
        if (!out.max_win || w > *out.max_win) out.max_win = w;
        if (!out.min_win || w < *out.min_win) out.min_win = w;
        ++c;
    });

    // A new vector is made instead of changing the old one, because copies of the table share the
    // snapshot they were built with.
    auto texts = std::make_shared<std::vector<F1RowTexts>>(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        const F1RowInput& in = rows[static_cast<std::size_t>(r)];
        F1RowTexts& t = (*texts)[static_cast<std::size_t>(r)];
        t.code = fit_width(in.code, kF1CodeWidth);
        t.series = fit_width(in.series_tooltip, kF1SeriesWidth);
        t.driver = fit_width(in.driver, kF1DriverWidth);
        t.odds = fit_width(in.odds, kF1OddsWidth);
        t.event = fit_width(in.event, kF1EventWidth);
        t.event_name = in.event;
        t.bet_type = std::string(kF1BetTypeWidth, ' ');
    }
    // These four members must change together, as slot and rows_of compute their indexes from k.
    // None of the four statements can throw, so the table is not left half replaced.
    table.k = k;
    table.row_texts = std::move(texts);
    table.totals.swap(totals);
    table.event_rows.swap(event_rows);

    out.row_counts.assign(static_cast<std::size_t>(n) + 1, 0);
    // A row is joined by k - 1 of the other n - 1 rows: with n = 5 and k = 3 each row is in C(4,
    // 2) = 6 of the 10 bets. Entry 0 stays 0, as rows count from 1.
    const std::int64_t per_row = group_count(n - 1, k - 1);
    for (int r = 1; r <= n; ++r) out.row_counts[static_cast<std::size_t>(r)] = per_row;
    return out;
}

}  // namespace qd::decomposition
