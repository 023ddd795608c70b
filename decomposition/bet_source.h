#pragma once
// The odds and stakes of the bets of a decomposition window, whichever kind:
// the football store (decomposition_bet_tables) or the Formula 1 tables.
// Bets are numbered from 1 in each group g = 0..11.
#include <cstdint>

#include "decomposition/decomposition_model.h"

namespace qd::decomposition {

class BetSource {
public:
    explicit BetSource(DecompositionModel& m) : m_(m), f1_(m.kind == DecompositionKind::Formula1) {}

    std::int64_t size(int g) const {
        return f1_ ? m_.f1_tables[static_cast<std::size_t>(g)].bets()
                   : static_cast<std::int64_t>(m_.groups[static_cast<std::size_t>(g)].table.size());
    }
    double odds(int g, std::int64_t n) const {
        return f1_ ? m_.f1_tables[static_cast<std::size_t>(g)].totals[static_cast<std::size_t>(n - 1)].total_odds
                   : m_.groups[static_cast<std::size_t>(g)].table[static_cast<std::size_t>(n - 1)].odds();
    }
    BetStake stake(int g, std::int64_t n) const {
        return f1_ ? m_.f1_tables[static_cast<std::size_t>(g)].totals[static_cast<std::size_t>(n - 1)].stake
                   : m_.groups[static_cast<std::size_t>(g)].table[static_cast<std::size_t>(n - 1)].stake();
    }
    // Writes a stake as the bet's record holds it, exactly (the football
    // record's text writes it as a Single). Throws qd::Error for a stake a
    // football record does not hold (BetRecord::holds).
    void set_stake(int g, std::int64_t n, BetStake stake) {
        if (f1_) {
            m_.f1_tables[static_cast<std::size_t>(g)].totals[static_cast<std::size_t>(n - 1)].stake = stake;
        } else {
            qd::decomposition::set_stake(m_.groups[static_cast<std::size_t>(g)].table[static_cast<std::size_t>(n - 1)],
                                         stake, NumberForm::Short);
        }
    }

private:
    DecompositionModel& m_;
    bool f1_;
};

}  // namespace qd::decomposition
