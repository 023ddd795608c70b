/*
 * Builds the on-screen frame of one bet of a decomposition: its event lines, odds, stake, win and
 * running number. The bet's bit mask picks the event rows, whose texts come from '#'-separated
 * records. Code and odds come from the same record or, in best-bookmaker mode, from the tables of
 * the bet's bookmaker. The filled rows are sorted, then written to the frame in reverse, and
 * unused lines get dots.
 */
#include "printing/decomposition_bet_frame.h"

#include <array>
#include <cmath>
#include <string_view>
#include <optional>

#include "decomposition/bet_records.h"
#include "betting/bet_generation.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::printing {
namespace {

// A code kept as a 16-bit number; 0 when it does not fit.
int code_of(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = rt::round_half_even(v);
    // The range is tested after rounding, so 32767.4 is kept as 32767, while 32767.5 rounds to
    // 32768 and gives 0.
    if (r < -32768 || r > 32767) return 0;
    return static_cast<int>(r);
}

// A code text read as a number; 0 when it holds none.
int code_of_text(std::string_view text) {
    try {
        return code_of(rt::val(text));
    } catch (...) {
        return 0;
    }
}

// A failed read becomes nullopt, so the caller can leave the odds unset instead of showing a zero.
std::optional<double> number_of(std::string_view text) {
    try {
        return decomposition::read_number(text);
    } catch (...) {
        return std::nullopt;
    }
}

// Fields 0..8 of an event row record, split once ("" for those it lacks).
std::array<std::string_view, 9> event_fields(std::string_view record) {
    // "a#b##d" gives "a", "b", "", "d" and five more empty fields. The views point into the
    // record, which must outlive them.
    std::array<std::string_view, 9> f{};
    std::size_t n = 0, start = 0;
    while (n < f.size()) {
        const std::size_t hash = record.find('#', start);
        f[n++] = record.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start);
        if (hash == std::string_view::npos) break;
        start = hash + 1;
    }
    return f;
}

std::string amount(double v) { return rt::format_number(v, "###,##0.00"); }

}  // namespace

BetViewFrame build_bet_view(const DecompositionBetView& view, std::int64_t ind, int k, const BetViewPlace& place,
                            std::string_view bonus_text, BetRowTable& rows) {
    BetViewFrame f;
    const BetViewSource& src = view.source();
    const bool best = src.best_bookmaker;
    const int g = k - 2;
    // Bets are grouped by size: k = 2 is group 0 and k = 13 is group 11. For another k no lookup
    // is made, and without a bet the caller's rows stay untouched.
    const decomposition::BetRecord* bet = k >= 2 && k <= 13 ? view.bet(ind, g) : nullptr;
    const int shown = bet ? k : 0;

    f.bookmaker_shown = best;
    if (bet) {
        rows.assign(static_cast<std::size_t>(k) + 1, BetRow{});
        // The bet's bookmaker and its columns (best-bookmaker mode).
        const int b = bet->bookmaker();
        const bool has_bookmaker = best && b >= 1 && b <= 10 && src.bookmakers;
        int i = 0;
        for (int d = 1; d <= 32 && i < k; ++d) {
            // Bit d - 1 stands for event row d: a mask of binary 1101 with k = 3 puts events 1, 3
            // and 4 in rows 1, 2 and 3.
            if (!(bet->rows() & (std::uint32_t{1} << (d - 1)))) continue;
            BetRow& r = rows[static_cast<std::size_t>(++i)];
            r.code = 0;
            // The row has already taken its place, so an event without a record stays as a line
            // with code 0 and later events do not shift.
            if (d >= static_cast<int>(src.event_strings.size())) continue;
            const auto E = event_fields(src.event_strings[static_cast<std::size_t>(d)]);
            r.schedule = E[1];
            r.match = E[3];
            r.type = E[4];
            r.value = E[5];
            if (best) {
                if (!has_bookmaker || d >= static_cast<int>(src.row_map.size())) continue;
                // row_map turns the event row into an index shared by the bookmaker's codes and
                // odds; an entry below 1 leaves the code at 0.
                const int entry = src.row_map[static_cast<std::size_t>(d)];
                const auto& codes = src.bookmakers->codes[static_cast<std::size_t>(b)];
                const auto& odds = src.bookmakers->odds[static_cast<std::size_t>(b)];
                if (entry < 1) continue;
                if (entry < static_cast<int>(codes.size())) r.code = code_of(codes[static_cast<std::size_t>(entry)]);
                if (entry < static_cast<int>(odds.size())) r.odds = amount(odds[static_cast<std::size_t>(entry)]);
            } else {
                r.code = code_of_text(E[2]);
                if (const auto v = number_of(E[7])) r.odds = rt::format_number(*v, "##0.00");
            }
        }
        ordina_SCOMMESSA(rows, 1, k);
        // Read bottom-up: the highest code ends on the last line.
        for (int j = 1; j <= k; ++j) {
            const BetRow& r = rows[static_cast<std::size_t>(j)];
            f.lines[static_cast<std::size_t>(k + 1 - j)] =
                BetViewLine{r.schedule, std::to_string(r.code), r.match, r.type, r.value, r.odds};
        }

        f.total_odds = amount(bet->odds());
        f.stake = rt::amount_text(bet->stake().to_cents()) + " €";
        f.won = bet->won();
        // The win as the window's win range, the printouts and the checks give it.
        f.win = rt::amount_text(view.win_rule(bonus_text).win(bet->stake(), bet->odds(), bet->reduced())) + " €";
        if (best) {
            if (has_bookmaker) f.bookmaker = src.bookmakers->names[static_cast<std::size_t>(b)];
            // The percentage depends on the bookmaker's name and the number of events, so the name
            // has to be set first.
            const int percent = multiple_bonus_percent(f.bookmaker, k);
            if (percent > 0) f.bonus = std::to_string(percent) + "%";
        }
    }
    for (int r = shown + 1; r <= 13; ++r) {
        const std::string dots = kEmptyViewRow;
        f.lines[static_cast<std::size_t>(r)] = BetViewLine{dots, dots, dots, dots, dots, dots};
    }
    // In modes "f" and "r" the number shown follows the position in the list, otherwise the bet's
    // own index; position 3 with offset 1 shows "4".
    const bool listed = place.mode == "f" || place.mode == "r";
    f.running = std::to_string((listed ? place.position : ind) + place.offset);
    return f;
}

BetViewFrame build_bet_view(const DecompositionBetView& view, std::int64_t ind, int k, const BetViewPlace& place,
                            std::string_view bonus_text) {
    BetRowTable rows;
    return build_bet_view(view, ind, k, place, bonus_text, rows);
}

}  // namespace qd::printing
