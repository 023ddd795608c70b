#include "printing/decomposition_bet_frame.h"

#include <cmath>
#include <optional>

#include "decomposition/bet_records.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::printing {
namespace {

// A code text read as a number and kept as a 16-bit code; 0 when the text
// holds no number or the number does not fit.
int code_of_text(const std::string& text, bool comma_decimal) {
    double v = 0;
    try {
        v = comma_decimal ? rt::cdbl_text(text) : rt::val(text);
    } catch (...) {
        return 0;
    }
    if (!std::isfinite(v)) return 0;
    const double r = rt::round_half_even(v);
    if (r < -32768 || r > 32767) return 0;
    return static_cast<int>(r);
}

std::optional<double> number_of(std::string_view text) {
    try {
        return decomposition::read_number(text);
    } catch (...) {
        return std::nullopt;
    }
}

std::string amount(double v) { return rt::format_number(v, "###,##0.00"); }

}  // namespace

BetViewFrame build_bet_view(const DecompositionBetView& view, std::int64_t ind, int k, const BetViewPlace& place,
                            std::string_view bonus_text, BetRowTable& rows) {
    BetViewFrame f;
    const BetViewSource& src = view.source();
    const bool best = src.best_bookmaker;
    const int g = k - 2;
    const decomposition::BetRecord* bet = k >= 2 && k <= 13 ? view.bet(ind, g) : nullptr;
    const int shown = bet ? k : 0;

    f.bookmaker_shown = best;
    if (bet) {
        rows.assign(static_cast<std::size_t>(k) + 1, BetRow{});
        for (int i = 1; i <= k; ++i) {
            BetRow& r = rows[static_cast<std::size_t>(i)];
            r.code = 0;
            const auto e = view.event_row(ind, i, g);
            if (!e) continue;
            const std::string& E = src.event_strings[static_cast<std::size_t>(*e)];
            r.schedule = decomposition::es_dati_str(E, 1);
            r.match = decomposition::es_dati_str(E, 3);
            r.type = decomposition::es_dati_str(E, 4);
            r.value = decomposition::es_dati_str(E, 5);
            if (best) {
                if (const auto c = view.trova_cod_quota(g, ind, i, 0)) r.code = code_of_text(*c, true);
                if (const auto o = view.trova_cod_quota(g, ind, i, 1))
                    if (const auto v = number_of(*o)) r.odds = amount(*v);
            } else {
                r.code = code_of_text(decomposition::es_dati_str(E, 2), false);
                if (const auto v = number_of(decomposition::es_dati_str(E, 7))) r.odds = rt::format_number(*v, "##0.00");
            }
        }
        ordina_SCOMMESSA(rows, 1, k);
        // Read bottom-up: the highest code ends on the last line.
        for (int j = 1; j <= k; ++j) {
            const BetRow& r = rows[static_cast<std::size_t>(j)];
            f.lines[static_cast<std::size_t>(k + 1 - j)] =
                BetViewLine{r.schedule, std::to_string(r.code), r.match, r.type, r.value, r.odds};
        }

        const float T = bet->odds;
        const float A = bet->stake;
        f.total_odds = amount(T);
        f.stake = amount(A) + " €";
        f.won = bet->won();
        if (best) {
            const float net = view.trova_importo(ind, g, true).value_or(A);
            const float W = net * T;
            f.win = amount(W) + " €";
            f.bookmaker = view.trova_cod_quota(g, ind, 0, 5).value_or("");
            const int percent = multiple_bonus_percent(f.bookmaker, k);
            if (percent > 0) f.bonus = std::to_string(percent) + "%";
        } else {
            const float W = A * T;
            double bonus = 0;
            try {
                bonus = rt::cdbl_text(bonus_text);
            } catch (...) {
                bonus = 0;
            }
            const float B = static_cast<float>(bonus * W / 100);
            f.win = amount(W + B) + " €";
        }
    }
    for (int r = shown + 1; r <= 13; ++r) {
        const std::string dots = kEmptyViewRow;
        f.lines[static_cast<std::size_t>(r)] = BetViewLine{dots, dots, dots, dots, dots, dots};
    }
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
