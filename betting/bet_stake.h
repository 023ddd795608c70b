#pragma once
// A decomposition bet's stake held exactly: whole ten-thousandths of a euro.
// A unit stake carries its stake tax on top (0,55 at 10 % is 0,605: four
// decimals for a tax in whole percent, as the tax list holds), and a
// stabilised stake is a whole number of cents; both are held whole, with no
// binary fraction on the way.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/cents.h"

namespace qd::betting {

class BetStake {
public:
    constexpr BetStake() = default;
    // The stake of `count` ten-thousandths of a euro.
    static constexpr BetStake of(std::int64_t count) {
        BetStake s;
        s.count_ = count;
        return s;
    }
    // A stake to the cent (a stabilised stake). Stays at the largest figure
    // held rather than wrap.
    static BetStake cents(rt::Cents stake);
    // The unit stake u with the stake tax t (percent) on top:
    // u x (100 + t) / 100 to the ten-thousandth (exact for a tax in whole
    // percent; any other rounded once, an exact half to the even one).
    static BetStake with_tax(rt::Cents unit, rt::Cents tax_percent);
    // The ten-thousandth nearest to a double (a stake a Single held, a
    // stake read as a number); nothing for a value that is not finite or
    // lies beyond the 64-bit range.
    static std::optional<BetStake> nearest(double value);

    constexpr std::int64_t count() const { return count_; }
    // The nearest cent, an exact half to the even one (0,605 is 0,60).
    rt::Cents to_cents() const;
    // The stake without the tax t on top, to the cent: the unit stake a
    // stake with_tax(u, t) was made of.
    rt::Cents without_tax(rt::Cents tax_percent) const;
    // The nearest double (a text written as a Single, a comparison).
    double value() const { return static_cast<double>(count_) / 10000.0; }
    // The nearest Single: what the saved texts write.
    float single() const { return static_cast<float>(value()); }
    constexpr bool is_zero() const { return count_ == 0; }

    friend constexpr auto operator<=>(BetStake, BetStake) = default;

private:
    std::int64_t count_ = 0;
};

}  // namespace qd::betting
