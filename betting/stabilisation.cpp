#include "betting/stabilisation.h"

#include <algorithm>
#include <cmath>

#include "betting/amounts.h"

namespace qd::betting {

float round_up_to_five_cents(float stake) {
    std::int64_t cents = std::llround(static_cast<double>(stake) * 100.0);
    const std::int64_t d = ((cents % 10) + 10) % 10;
    if (d >= 1 && d <= 5)
        cents += 5 - d;
    else if (d >= 6)
        cents += 10 - d;
    return static_cast<float>(static_cast<double>(cents) / 100.0);
}

float round_to_multiple_of_three(float s) {
    const float whole = 3.0f * std::floor(s / 3.0f);
    const float r = s - whole;
    if (r > 0.0f && r <= 1.5f)
        s = whole;
    else if (r > 1.5f)
        s = whole + 3.0f;
    if (s < 3.0f) s = 3.0f;
    return s;
}

const char* stabilisation_step_text(StabilisationMode mode) {
    return mode == StabilisationMode::MultiplesOf3
               ? "Stabilizzazione Resa (Importo Scommessa a Multipli di 3) - Passo"
               : "Stabilizzazione Resa - Passo";
}

StabilisationResult stabilise(const StabilisationInput& in) {
    StabilisationResult r;
    const std::vector<float>& q = *in.total_odds;
    const std::size_t n = q.size();
    double total = in.total_to_pay;
    double u = in.unit_stake;
    int index = in.stake_index;
    const auto step = [&](int k) {
        if (in.step) in.step(k);
    };
    float sum_odds = 0.0f;
    for (float x : q) sum_odds += x;
    std::vector<float> s(n + 1, 0.0f);

    for (;;) {
        r.stake_index = index;
        // Item 3-4: the stake factor; with no total it stays 0 and refuses.
        float k = 0.0f;
        if (total != 0.0) k = static_cast<float>(static_cast<double>(sum_odds) * u / total);
        if (total >= static_cast<double>(k) * u || n == 0) return r;
        // Step 1: the stakes.
        step(1);
        bool below_one = false;
        for (std::size_t i = 1; i <= n; ++i) {
            float st = static_cast<float>(static_cast<double>(k) / static_cast<double>(q[i - 1]) * u);
            st = round_up_to_five_cents(st);
            if (st < 1.0f) below_one = true;
            s[i] = st;
        }
        if (in.mode == StabilisationMode::Normal && below_one) {
            // A raise: at most five entries above the first click, never
            // past the list's last entry.
            if (index - in.first_stake_index > 4 || index >= in.last_stake_index || !in.raise) return r;
            ++index;
            ++r.raises;
            const RaisedStake raised = in.raise(index);
            u = raised.unit_stake;
            total = raised.total_to_pay;
            continue;
        }
        break;
    }
    int counter = 2;
    step(counter);
    float sum = 0.0f;
    for (std::size_t i = 1; i <= n; ++i) sum += s[i];
    step(++counter);
    for (std::size_t i = 1; i <= n; ++i)
        if (!(s[i] * q[i - 1] > sum)) return r;
    if (in.mode == StabilisationMode::MultiplesOf3) {
        step(++counter);
        sum = 0.0f;
        for (std::size_t i = 1; i <= n; ++i) {
            s[i] = round_to_multiple_of_three(s[i]);
            sum += s[i];
        }
        for (std::size_t i = 1; i <= n; ++i)
            if (!(s[i] * q[i - 1] > sum)) {
                r.warning = true;
                break;
            }
    }
    step(++counter);
    const StabilisationResult figures = stabilised_figures(q, s, in.tax, in.bonus);
    r.total_tag = figures.total_tag;
    r.total_caption = figures.total_caption;
    r.lblvinmax = figures.lblvinmax;
    r.lblvinmin = figures.lblvinmin;
    r.lblresamax = figures.lblresamax;
    r.lblresamin = figures.lblresamin;
    r.stakes = std::move(s);
    r.outcome = StabilisationOutcome::Stabilised;
    return r;
}

StabilisationResult stabilised_figures(const std::vector<float>& q, const std::vector<float>& s, const std::string& tax,
                                       float bonus) {
    StabilisationResult r;
    const std::size_t n = std::min(q.size(), s.empty() ? std::size_t{0} : s.size() - 1);
    float sum = 0.0f;
    for (std::size_t i = 1; i <= n; ++i) sum += s[i];
    r.total_caption = sum == 0.0f ? std::string() : amount_text(static_cast<double>(sum));
    r.total_tag = r.total_caption;
    double taxed = static_cast<double>(sum);
    if (tax != "0") taxed = static_cast<double>(sum) + static_cast<double>(sum) / 100.0 * read_amount(tax);
    r.total_caption = taxed == 0.0 ? std::string() : amount_text(taxed);
    float w_max = 0.0f, w_min = 0.0f;
    for (std::size_t i = 1; i <= n; ++i) {
        float w = q[i - 1] * s[i];
        w = w + bonus * (w / 100.0f);
        if (i == 1 || w > w_max) w_max = w;
        if (i == 1 || w < w_min) w_min = w;
    }
    r.lblvinmax = amount_text(static_cast<double>(w_max));
    r.lblvinmin = amount_text(static_cast<double>(w_min));
    r.lblresamax = yield_text(static_cast<double>(w_max), taxed);
    r.lblresamin = yield_text(static_cast<double>(w_min), taxed);
    return r;
}

bool stakes_a_stabilisation_makes(std::span<const float> stakes, double tax_percent) {
    double total = 0.0;
    for (const float s : stakes) {
        // Positive (NaN fails too) and a whole number of cents as a
        // single-precision stake holds one.
        if (!(s > 0.0f) || !std::isfinite(s)) return false;
        if (static_cast<float>(std::round(static_cast<double>(s) * 100.0) / 100.0) != s) return false;
        total += amount_to_cent(s);
    }
    if (!(tax_percent >= 0.0) || !std::isfinite(tax_percent)) return false;
    return taxed_total(total, tax_percent) <= kLargestTotalToPay;
}

StabilisationSavedValues save_stabilisation_values(const BettingSummary& s) {
    return {s.lblvinmin, s.lblvinmax, s.lblresamax, s.lblresamin, s.vinmin_tag,
            s.vinmax_tag, s.resamax_tag, s.resamin_tag, s.total_tag, s.total_caption};
}

void restore_stabilisation_values(BettingSummary& s, const StabilisationSavedValues& v) {
    s.lblvinmin = v[0];
    s.lblvinmax = v[1];
    s.lblresamax = v[2];
    s.lblresamin = v[3];
    s.vinmin_tag = v[4];
    s.vinmax_tag = v[5];
    s.resamax_tag = v[6];
    s.resamin_tag = v[7];
    s.total_tag = v[8];
    s.total_caption = v[9];
}

void show_stabilised(BettingSummary& s, const StabilisationResult& r)
{
    s.total_tag = r.total_tag;
    s.total_caption = r.total_caption;
    s.lblvinmax = r.lblvinmax;
    s.lblvinmin = r.lblvinmin;
    s.lblresamax = r.lblresamax;
    s.lblresamin = r.lblresamin;
    show_variable_stake_controls(s);
}

void show_variable_stake_controls(BettingSummary& s)
{
    s.Label7 = kVariableStakes;
    s.cmbScomm.visible = false;
    s.Label8_6.visible = false;
    s.Command13 = {false, false};
    s.cmbstabilizza.visible = false;
    s.Command18 = {true, true};
}

void show_unit_stake_controls(BettingSummary& s)
{
    s.Command18.visible = false;
    s.Command13 = {true, true};
    s.cmbstabilizza.visible = true;
    s.Label7 = kUnitStakeCaption;
    s.cmbScomm.visible = true;
    s.Label8_6.visible = true;
}

}  // namespace qd::betting
