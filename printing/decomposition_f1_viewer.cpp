#include "printing/decomposition_f1_viewer.h"

#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::printing {

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

F1ViewerDisplay f1_visualizza(const std::vector<F1ViewerSlot>& slots, int k, std::int64_t bet, std::int64_t position,
                              std::int64_t offset, bool filtered, const std::string& bonus_text) {
    F1ViewerDisplay d;
    const std::string filler = ". . . . . .";
    for (auto& row : d.rows) row = {filler, filler, filler, filler};
    float product = 0;
    if (k >= 2 && k <= 13) {
        const int available = static_cast<int>(slots.size()) - 1;
        for (int r = 1; r <= k && r <= available; ++r) {
            const F1ViewerSlot& s = slots[static_cast<std::size_t>(r)];
            d.rows[static_cast<std::size_t>(r)] = {trimmed(s.code), trimmed(s.driver), trimmed(s.event), s.odds};
        }
        if (available >= k) {
            const F1ViewerSlot& totals = slots[0];
            d.quota_totale = rt::format_single(totals.total_odds, "###,##0.00");
            d.importo = rt::format_single(totals.stake, "###,##0.00") + " €";
            d.vincita_red = totals.won_flag == -1;
            product = totals.total_odds * totals.stake;
        }
    }
    if (product != 0) {
        const float bonus = product * static_cast<float>(rt::cdbl_text(bonus_text)) / 100.0f;
        d.vincita = rt::format_single(product + bonus, "###,##0.00") + " €";
    }
    d.running = offset + (filtered ? position : bet);
    return d;
}

}  // namespace qd::printing
