#include "betting/amounts_panel.h"

#include <exception>
#include <filesystem>

#include "betting/amounts.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::betting {

namespace {

double bets_of(const BettingSummary& s) { return read_amount(s.lblscomgen); }

// Caption of the total with the tax from the total before it.
std::string taxed_caption(double before_tax, const AmountInputs& in) {
    const double x = read_amount(in.tax);
    const std::string text = amount_text(before_tax / 100.0 * x + before_tax);
    return text == "0,00" ? std::string() : text;
}

void yields_on_caption(BettingSummary& s) {
    const double t = read_amount(s.total_caption);
    if (t == 0.0) return;
    s.lblresamax = yield_text(read_amount(s.lblvinmax), t);
    s.lblresamin = yield_text(read_amount(s.lblvinmin), t);
}

}  // namespace

void stake_total_without_range(BettingSummary& s, const AmountInputs& in) {
    const double total = read_amount(in.stake) * bets_of(s);
    s.total_caption = amount_text(total);
    s.total_tag = s.total_caption;
    if (in.tax != "0") tax_changed(s, in);
}

void stake_with_range(BettingSummary& s, const AmountInputs& in) {
    const double stake = read_amount(in.stake);
    const double total = stake * bets_of(s);
    s.total_tag = amount_text(total);
    s.total_caption = in.tax != "0" ? taxed_caption(total, in) : s.total_tag;
    const float bonus = read_amount_single(in.bonus);
    float w_max = static_cast<float>(stake * static_cast<double>(s.max_total_odds));
    float w_min = static_cast<float>(stake * static_cast<double>(s.min_total_odds));
    w_max = w_max + bonus * (w_max / 100.0f);
    w_min = w_min + bonus * (w_min / 100.0f);
    s.lblvinmax = amount_text(static_cast<double>(w_max));
    s.lblvinmin = amount_text(static_cast<double>(w_min));
    s.cmdvideo.enabled = true;
    s.cmdtabulato.enabled = true;
    s.vinmax_tag = single_tag(w_max);
    s.vinmin_tag = single_tag(w_min);
    const double t = read_amount(s.total_caption);
    s.lblresamax = yield_text(static_cast<double>(w_max), t);
    s.lblresamin = yield_text(static_cast<double>(w_min), t);
}

bool bonus_with_range(BettingSummary& s, const std::vector<float>& total_odds, const std::vector<float>& stakes,
                      const AmountInputs& in) {
    if (s.max_total_odds <= 0.0f || total_odds.empty() || s.lblscomgen == "1") return false;
    const float bonus = read_amount_single(in.bonus);
    const bool stabilised = stakes.size() == total_odds.size() + 1;
    float w_max = 0.0f, w_min = 0.0f;
    if (stabilised) {
        for (std::size_t i = 1; i <= total_odds.size(); ++i) {
            float w = total_odds[i - 1] * stakes[i];
            w = w + bonus * (w / 100.0f);
            if (i == 1 || w > w_max) w_max = w;
            if (i == 1 || w < w_min) w_min = w;
        }
    } else {
        w_max = win_with_bonus(read_amount(in.stake), s.max_total_odds, bonus);
    }
    // A win above the maximum payable one is asked about by "Integrali".
    if (check_payable(s, w_max, in) == PayableCheck::Ask) return false;
    if (!stabilised) {
        stake_with_range(s, in);
        return true;
    }
    s.lblvinmax = amount_text(static_cast<double>(w_max));
    s.lblvinmin = amount_text(static_cast<double>(w_min));
    s.vinmax_tag = single_tag(w_max);
    s.vinmin_tag = single_tag(w_min);
    const double t = read_amount(s.total_caption);
    s.lblresamax = yield_text(static_cast<double>(w_max), t);
    s.lblresamin = yield_text(static_cast<double>(w_min), t);
    return true;
}

void tax_changed(BettingSummary& s, const AmountInputs& in) {
    s.total_caption = taxed_caption(read_amount(s.total_tag), in);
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
            rt::write_file_atomic(path, std::to_string(kDefaultMaxPayableIndex) + "\r\n");
        } catch (const std::exception&) {
        }
        return kDefaultMaxPayableIndex;
    }
    try {
        const std::string bytes = rt::read_file_bytes(path);
        std::string first;
        for (char ch : bytes) {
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
