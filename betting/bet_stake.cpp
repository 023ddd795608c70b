/*
 * Turns cents, taxed unit stakes and doubles into whole ten-thousandths of a euro and back. The
 * tax products are formed in 128-bit integers and rounded once, half to even: 55 cents with a tax
 * of 1000 hundredths of a percent gives 6050, and without_tax returns 55.
 */
#include "betting/bet_stake.h"

#include <cmath>
#include <limits>

namespace qd::betting {

BetStake BetStake::cents(rt::Cents stake) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max() / 100;
    const std::int64_t c = stake.count();
    // Tested before multiplying, because signed overflow is undefined behaviour.
    if (c > most) return of(most * 100);
    if (c < -most) return of(-most * 100);
    return of(c * 100);
}

BetStake BetStake::with_tax(rt::Cents unit, rt::Cents tax_percent) {
    // cents x (10000 + hundredths of a percent) / 100 ten-thousandths.
    const __int128 n = static_cast<__int128>(unit.count()) * (10000 + static_cast<__int128>(tax_percent.count()));
    return of(rt::divide_half_even(n, 100));
}

std::optional<BetStake> BetStake::nearest(double value) {
    const double t = value * 10000.0;
    if (!std::isfinite(t) || std::fabs(t) >= 9.2e18) return std::nullopt;
    return of(static_cast<std::int64_t>(std::nearbyint(t)));
}

rt::Cents BetStake::to_cents() const { return rt::Cents::of(rt::divide_half_even(count_, 100)); }

rt::Cents BetStake::without_tax(rt::Cents tax_percent) const {
    const __int128 d = 10000 + static_cast<__int128>(tax_percent.count());
    // A tax of minus 100 percent or lower leaves no positive divisor, so the stake is only rounded
    // to cents.
    if (d <= 0) return to_cents();
    return rt::Cents::of(rt::divide_half_even(static_cast<__int128>(count_) * 100, d));
}

}  // namespace qd::betting
