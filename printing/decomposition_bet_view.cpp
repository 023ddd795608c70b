/*
 * Turns a group index, a bet number and a row position into the texts and amounts of one bet. Row
 * lookups go through bet(), which checks group and number, and event_row(), which finds the
 * display row in the bet's row mask; that row indexes the event strings directly and the bookmaker
 * tables through the row map. The taxed stake and the win both take their terms from win_rule(),
 * so they agree on the tax. The source holds plain pointers to tables and lists, which must
 * outlive the view.
 */
#include "printing/decomposition_bet_view.h"

#include <algorithm>
#include <cctype>

#include "betting/bet_generation.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::printing {

// k is the group size, not the group index: "Snai" with k = 9 gives 27, with k = 3 gives 0, and a
// size outside 0..13 gives 0.
int multiple_bonus_percent(const std::string& bookmaker_name, int k) {
    std::string up;
    // The cast matters: toupper is undefined for a negative char, which a UTF-8 byte can be.
    for (char c : bookmaker_name) up.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // "Totosì" upper-cased byte by byte keeps its UTF-8 "ì"; both spellings count.
    const bool pays = up == "SNAI" || up == "MATCH POINT" || up == "STRIKE" || up == "TOTOSI" ||
                      up == "TOTOS\xC3\x8C" || up == "TOTOS\xC3\xAC";
    if (!pays) return 0;
    static constexpr int percent[14] = {0, 0, 0, 0, 5, 5, 10, 15, 21, 27, 34, 40, 47, 55};
    return k >= 0 && k <= 13 ? percent[k] : 0;
}

// Bets count from 1 and the table from 0, so bet 1 is element 0. The pointer leads into the table
// itself and holds only while that table is unchanged.
const decomposition::BetRecord* DecompositionBetView::bet(std::int64_t x, int xy) const {
    if (xy < 0 || xy > 11 || !s_.tables[static_cast<std::size_t>(xy)]) return nullptr;
    const auto& table = *s_.tables[static_cast<std::size_t>(xy)];
    if (x < 1 || x > static_cast<std::int64_t>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(x - 1)];
}

std::optional<int> DecompositionBetView::event_row(std::int64_t x, int y, int xy) const {
    const decomposition::BetRecord* b = bet(x, xy);
    if (!b || y < 1) return std::nullopt;
    // The rows of the event text, ascending: position y is the y-th row.
    int seen = 0;
    // Bit r - 1 of the mask stands for display row r: with bits 1, 2 and 4 set the rows are 2, 3
    // and 5, so y = 2 gives row 3.
    for (int r = 1; r <= 32; ++r) {
        if (b->rows() & (std::uint32_t{1} << (r - 1))) {
            if (++seen == y) {
                // A row beyond the event strings counts as missing, so callers may index
                // event_strings with the result.
                if (r >= static_cast<int>(s_.event_strings.size())) return std::nullopt;
                return r;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> DecompositionBetView::row_field(std::int64_t x, int y, int xy, int field) const {
    // Tested before event_row, which also fails for such a group and would turn the empty text
    // into nullopt.
    if (xy < 0 || xy > 11) return std::string();
    const auto r = event_row(x, y, xy);
    if (!r) return std::nullopt;
    return decomposition::es_dati_str(s_.event_strings[static_cast<std::size_t>(*r)], field);
}

std::optional<double> DecompositionBetView::trova_quotatot(std::int64_t x, int xy) const {
    if (xy < 0 || xy > 11) return 0.0;
    const decomposition::BetRecord* b = bet(x, xy);
    if (!b) return std::nullopt;
    return b->odds();
}

namespace {

// The tax the unit stakes carry; nullopt when the tax shown is no number or
// leaves nothing to divide by.
std::optional<double> carried_tax(const BetViewSource& s) {
    double t = s.kept_tax;
    if (!s.best_bookmaker) {
        try {
            t = rt::val(s.tax_text);
        } catch (...) {
            return std::nullopt;
        }
    }
    // A tax of -100 makes the divisor 0; a tax of 2 makes it 1.02.
    if ((t + 100) / 100 == 0) return std::nullopt;
    return t;
}

}  // namespace

betting::BetWinRule DecompositionBetView::win_rule(std::string_view bonus_text) const {
    betting::BetWinRule rule;
    rule.stakes = s_.stakes == BetViewSource::Stakes::Stabilised          ? betting::BetWinRule::Stakes::Stabilised
                  : s_.stakes == BetViewSource::Stakes::ReducedStabilised ? betting::BetWinRule::Stakes::ReducedStabilised
                                                                          : betting::BetWinRule::Stakes::Unit;
    // An unreadable tax becomes 0 here, which is why trova_importo and bet_win ask carried_tax
    // again.
    rule.tax_percent = carried_tax(s_).value_or(0.0);
    if (!s_.best_bookmaker) {
        try {
            rule.bonus_percent = rt::cdbl_text(bonus_text);
        } catch (...) {
            rule.bonus_percent = 0;
        }
    }
    return rule;
}

std::optional<rt::Cents> DecompositionBetView::trova_importo(std::int64_t x, int xy, bool tassa) const {
    if (xy < 0 || xy > 11) return rt::Cents();
    const decomposition::BetRecord* b = bet(x, xy);
    if (!b) return std::nullopt;
    if (!tassa) return b->stake().to_cents();
    const betting::BetWinRule rule = win_rule("0");
    // An unreadable tax matters only to a stake that carries tax; other stakes still give their
    // value.
    if (rule.carries_tax(b->reduced()) && !carried_tax(s_)) return std::nullopt;
    return rule.paid_stake(b->stake(), b->reduced());
}

std::optional<rt::Cents> DecompositionBetView::bet_win(std::int64_t x, int xy, std::string_view bonus_text) const {
    const decomposition::BetRecord* b = bet(x, xy);
    if (!b) return std::nullopt;
    const betting::BetWinRule rule = win_rule(bonus_text);
    if (rule.carries_tax(b->reduced()) && !carried_tax(s_)) return std::nullopt;
    return rule.win(b->stake(), b->odds(), b->reduced());
}

std::optional<std::int64_t> DecompositionBetView::trova_xfiltr(std::int64_t x, int xy) const {
    if (xy < 0 || xy > 11) return 0;
    const BetList* list = s_.filtered[static_cast<std::size_t>(xy)];
    if (!list || x < 1 || x > static_cast<std::int64_t>(list->size())) return std::nullopt;
    return (*list)[static_cast<std::size_t>(x - 1)];
}

std::optional<std::string> DecompositionBetView::trova_cod_quota(int tipo, std::int64_t x, int y, int k) const {
    if (tipo < 0 || tipo > 11 || k < 0 || k > 5) return std::string();
    const decomposition::BetRecord* b = bet(x, tipo);
    if (!b) return std::nullopt;
    const int bookmaker = b->bookmaker();
    // The name belongs to the whole bet, so y is not looked at; the development printout passes 0.
    if (k == 5) {
        if (bookmaker < 1 || bookmaker > 10 || !s_.bookmakers) return std::nullopt;
        return s_.bookmakers->names[static_cast<std::size_t>(bookmaker)];
    }
    const auto r = event_row(x, y, tipo);
    if (!r) return std::nullopt;
    if (k >= 2) return decomposition::es_dati_str(s_.event_strings[static_cast<std::size_t>(*r)], k);
    if (bookmaker < 1 || bookmaker > 10 || !s_.bookmakers) return std::nullopt;
    if (*r >= static_cast<int>(s_.row_map.size())) return std::nullopt;
    // The bookmaker columns are in entry order: if row_map[3] is 7, display row 3 reads element 7.
    const int entry = s_.row_map[static_cast<std::size_t>(*r)];
    const auto text = [entry](const auto& column) -> std::optional<std::string> {
        if (entry < 1 || entry >= static_cast<int>(column.size())) return std::nullopt;
        return rt::cstr(column[static_cast<std::size_t>(entry)]);
    };
    const auto column = static_cast<std::size_t>(bookmaker);
    return k == 0 ? text(s_.bookmakers->codes[column]) : text(s_.bookmakers->odds[column]);
}

}  // namespace qd::printing
