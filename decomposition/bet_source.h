#pragma once
// The odds and stakes of the bets of a decomposition window, whichever kind:
// the football store (decomposition_bet_tables) or the Formula 1 tables.
// Bets are numbered from 1 in each group g = 0..11.
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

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
    float stake(int g, std::int64_t n) const {
        return f1_ ? m_.f1_tables[static_cast<std::size_t>(g)].totals[static_cast<std::size_t>(n - 1)].stake
                   : m_.groups[static_cast<std::size_t>(g)].table[static_cast<std::size_t>(n - 1)].stake;
    }
    // Writes a stake as the bet's record holds it: a Single (Formula 1) or
    // its plain number text in the state text (football), read back as the
    // readers get it.
    void set_stake(int g, std::int64_t n, float stake) {
        if (f1_)
            m_.f1_tables[static_cast<std::size_t>(g)].totals[static_cast<std::size_t>(n - 1)].stake = stake;
        else
            write_football(m_.groups[static_cast<std::size_t>(g)].table[static_cast<std::size_t>(n - 1)], stake);
    }

private:
    // The text form of a stake is computed once per distinct value.
    void write_football(BetRecord& bet, float stake) {
        bet.set_flag(BetRecord::kStakeAmount, false);
        // A whole number of cents below 100,000 has at most seven digits:
        // its text reads back as the same Single.
        if (std::fabs(stake) < 100000.0f &&
            static_cast<float>(static_cast<double>(std::llround(static_cast<double>(stake) * 100.0)) / 100.0) == stake) {
            bet.stake = stake;
            return;
        }
        const std::uint32_t key = std::bit_cast<std::uint32_t>(stake);
        auto it = written_.find(key);
        if (it == written_.end()) {
            BetRecord probe;
            qd::decomposition::set_stake(probe, stake, NumberForm::Short);
            it = written_.emplace(key, probe.stake).first;
        }
        bet.stake = it->second;
        bet.set_flag(BetRecord::kStakeAmount, false);
    }

    DecompositionModel& m_;
    bool f1_;
    std::unordered_map<std::uint32_t, float> written_;
};

}  // namespace qd::decomposition
