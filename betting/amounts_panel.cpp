/*
 * Recomputes the amounts of a betting summary when the unit stake, bonus or tax changes, and keeps
 * the maximum payable win choice in a small file. The summary's texts are the working state: the
 * bet count and the totals are parsed back from them. total_tag holds the total before tax and
 * total_caption the one shown, so both must be written before yields are taken. Reading the file
 * falls back to the default index, while a failed write of a new choice reaches the caller.
 */
#include "betting/amounts_panel.h"

#include <exception>
#include <filesystem>

#include "betting/amounts.h"
#include "betting/listed_wins.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::betting {

namespace {

// The count comes from its caption, so "1.234" gives 1234. The upper bound keeps the cast inside
// the range of a 64-bit integer, and anything outside the bounds counts as no bets.
std::int64_t bets_of(const BettingSummary& s) {
    const double n = read_amount(s.lblscomgen);
    return n > 0 && n <= 9e18 ? static_cast<std::int64_t>(n) : 0;
}

// Caption of the total with the tax from the total before it.
std::string taxed_caption(rt::Cents before_tax, const AmountInputs& in) {
    const std::string text = amount_text(taxed_total(before_tax, in.tax_percent()));
    return text == "0,00" ? std::string() : text;
}

void yields_on_caption(BettingSummary& s) {
    const rt::Cents t = read_cents(s.total_caption);
    // With no total to divide by, the yields already shown stay as they are.
    if (t.is_zero()) return;
    s.lblresamax = yield_text(read_cents(s.lblvinmax), t);
    s.lblresamin = yield_text(read_cents(s.lblvinmin), t);
}

void show_wins(BettingSummary& s, rt::Cents w_max, rt::Cents w_min) {
    s.lblvinmax = amount_text(w_max);
    s.lblvinmin = amount_text(w_min);
    s.vinmax_tag = cents_tag(w_max);
    s.vinmin_tag = cents_tag(w_min);
    // The yields use the caption, which may include tax, so callers must update it first.
    const rt::Cents t = read_cents(s.total_caption);
    s.lblresamax = yield_text(w_max, t);
    s.lblresamin = yield_text(w_min, t);
}

}  // namespace

void stake_total_without_range(BettingSummary& s, const AmountInputs& in) {
    const rt::Cents total = in.unit_stake() * bets_of(s);
    s.total_caption = amount_text(total);
    s.total_tag = s.total_caption;
    // tax_changed starts from total_tag, so the Tag has to hold the new total by now.
    if (in.tax != "0") tax_changed(s, in);
}

void stake_with_range(BettingSummary& s, const AmountInputs& in) {
    const rt::Cents stake = in.unit_stake();
    const rt::Cents total = stake * bets_of(s);
    s.total_tag = amount_text(total);
    s.total_caption = in.tax != "0" ? taxed_caption(total, in) : s.total_tag;
    const WinRange w = win_range({s.min_total_odds, s.max_total_odds}, stake, in.bonus_percent());
    s.cmdvideo.enabled = true;
    s.cmdtabulato.enabled = true;
    show_wins(s, w.max_win, w.min_win);
}

bool bonus_with_range(BettingSummary& s, const std::vector<rt::Cents>& total_odds, const std::vector<rt::Cents>& stakes,
                      const AmountInputs& in) {
    if (s.max_total_odds <= rt::Cents() || total_odds.empty() || s.lblscomgen == "1") return false;
    const rt::Cents bonus = in.bonus_percent();
    // Stabilised stakes carry an unused element 0, so 3 bets come with 4 stakes. Any other size
    // means that every bet has the unit stake.
    const bool stabilised = stakes.size() == total_odds.size() + 1;
    rt::Cents w_max, w_min;
    if (stabilised) {
        for (std::size_t i = 1; i <= total_odds.size(); ++i) {
            const rt::Cents w = bet_win(stakes[i], total_odds[i - 1], bonus);
            // The first bet seeds both ends; otherwise the zero that w_min starts from would stay
            // the minimum.
            if (i == 1 || w > w_max) w_max = w;
            if (i == 1 || w < w_min) w_min = w;
        }
    } else {
        // Only the highest win is needed for the payable check; stake_with_range works out both
        // ends afterwards.
        w_max = bet_win(in.unit_stake(), s.max_total_odds, bonus);
    }
    // A win above the maximum payable one is asked about by "Integrali".
    if (check_payable(s, w_max, in) == PayableCheck::Ask) return false;
    if (!stabilised) {
        stake_with_range(s, in);
        return true;
    }
    // The bonus leaves the stakes alone, so the total to pay is kept and only the wins and yields
    // are rewritten.
    show_wins(s, w_max, w_min);
    return true;
}

void tax_changed(BettingSummary& s, const AmountInputs& in) {
    // Starting from the untaxed Tag keeps a second choice of tax from being added on top of the
    // first.
    s.total_caption = taxed_caption(read_cents(s.total_tag), in);
    // Yields only over a win range; without one they stay empty.
    if (!s.lblvinmax.empty() || !s.lblvinmin.empty()) yields_on_caption(s);
}

std::string max_payable_item(int index) { return amount_text((index + 1) * 1000.0); }

std::string max_payable_whole(std::string_view item) {
    std::string s;
    for (char ch : item) {
        if (ch == ',') break;
        if (ch != '.') s += ch;
    }
    try {
        return std::to_string(static_cast<long long>(rt::clng(rt::val(s))));
    } catch (const std::exception&) {
        return "0";
    }
}

int read_max_payable_index(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        try {
            // Failing to create the file is ignored, because the default is returned either way.
            rt::write_file_atomic(path, std::to_string(kDefaultMaxPayableIndex) + "\r\n");
        } catch (const std::exception&) {
        }
        return kDefaultMaxPayableIndex;
    }
    try {
        const std::string bytes = rt::read_file_bytes(path);
        std::string first;
        for (char ch : bytes) {
            // Only the text before the first comma or line end counts, so "12,5" gives 12.
            if (ch == ',' || ch == '\r' || ch == '\n') break;
            first += ch;
        }
        // Only a whole number (blanks around) is an index.
        const auto b = first.find_first_not_of(" \t");
        const auto e = first.find_last_not_of(" \t");
        if (b == std::string::npos) return kDefaultMaxPayableIndex;
        first = first.substr(b, e - b + 1);
        std::size_t i = first[0] == '-' || first[0] == '+' ? 1 : 0;
        if (i == first.size()) return kDefaultMaxPayableIndex;
        // The digits are checked before conversion because the number reader would accept the
        // leading part of "12abc". A minus sign passes here and is turned down by the range test
        // below.
        for (; i < first.size(); ++i)
            if (first[i] < '0' || first[i] > '9') return kDefaultMaxPayableIndex;
        const double v = rt::val(first);
        if (v <= 0 || v >= kMaxPayableItems) return kDefaultMaxPayableIndex;
        return static_cast<int>(v);
    } catch (const std::exception&) {
        return kDefaultMaxPayableIndex;
    }
}

void write_max_payable_index(const std::string& path, int index) {
    // A file missing still (its folder does not allow writing) stands for
    // the default choice: nothing to write for it.
    std::error_code ec;
    if (index == kDefaultMaxPayableIndex && !std::filesystem::exists(path, ec)) return;
    rt::write_file_if_changed(path, std::to_string(index) + "\r\n");
}

}  // namespace qd::betting
