#pragma once
// The walk through the bets of a decomposition's development, shared by the
// development printouts and the bet viewers: the groups walked in increasing
// size, the running numbers that count on across them, the print range and
// the gaps between groups. Positions, counts and running numbers are 64-bit,
// so every bet of the largest group (184,756 bets) is reachable.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "decomposition/viewer.h"
#include "platform/runtime/scoped_count.h"

namespace qd::printing {

inline constexpr int kWalkGroups = 12;  // group index g = 0..11, size g + 2

// Bet numbers of a filtered or reduced list, position p at element p - 1
// (the decomposition window's filtered_bet_lists and reduced bets).
using BetList = std::vector<std::uint32_t>;

struct WalkGroup {
    bool walked = false;        // ticked (reduced list: its count above 0)
    std::int64_t count = 0;     // the group's count in the list walked
    const BetList* list = nullptr;  // nullptr: the integral list (bet = position)
};
using WalkGroups = std::array<WalkGroup, kWalkGroups>;

// A count read from a caption: its leading whole number, 0 when none.
using decomposition::caption_count;

// Running-number offset of group size k: the counts of the walked groups
// smaller than k (0 for k <= 2).
std::int64_t running_offset(const WalkGroups& groups, int k);

// The range typed in the print panel, read as the print command reads it
// (the leading number, else 0). A first number below 1 counts as 1. A last
// box without a number, or one below the first, ends the walk after the first
// bet printed.
struct PrintRange {
    std::int64_t first = 1;
    std::optional<std::int64_t> last;
    static PrintRange read(std::string_view dalla, std::string_view alla);
};

// While one lives, the steps this thread's walks take are counted.
using WalkSteps = rt::ScopedCount<struct WalkStepTag>;

// A number the walk keeps about the bets (running numbers, positions,
// counts of bets printed): a whole number whose every change (set, step,
// add) is one step of the walk, counted by WalkSteps: passing bets one at a
// time shows in the count whatever loop does it.
class WalkTally {
public:
    constexpr WalkTally(std::int64_t v = 0) : v_(v) {}
    WalkTally(const WalkTally&) = default;
    WalkTally& operator=(const WalkTally& o) { return set(o.v_); }
    WalkTally& operator=(std::int64_t v) { return set(v); }
    operator std::int64_t() const { return v_; }
    WalkTally& operator++() { return set(v_ + 1); }
    std::int64_t operator++(int) {
        const std::int64_t old = v_;
        set(v_ + 1);
        return old;
    }
    WalkTally& operator--() { return set(v_ - 1); }
    WalkTally& operator+=(std::int64_t d) { return set(v_ + d); }
    WalkTally& operator-=(std::int64_t d) { return set(v_ - d); }

private:
    WalkTally& set(std::int64_t v) {
        WalkSteps::tick();
        v_ = v;
        return *this;
    }
    std::int64_t v_;
};

class DevelopmentWalker {
public:
    struct Step {
        enum class Kind { Gap, Heading, Bet, End };
        Kind kind = Kind::End;
        int g = 0;                   // group index
        std::int64_t running = 0;    // Bet: running number
        std::int64_t position = 0;   // Bet: position in the group's list (1..count)
        std::int64_t bet = 0;        // Bet: the bet's row in the group's table
        bool left = true;            // Bet: odd place in the group
    };

    DevelopmentWalker(const WalkGroups& groups, PrintRange range);
    // Gap: one group index passed after the first printed bet (the printouts
    // move down 2 units). Heading: a group with bets in the range begins.
    // The bets before the range are skipped by arithmetic. A list shorter
    // than its count ends its group.
    Step next();
    // The passes next() has made over groups and bets so far: one per group
    // looked at and one per step returned, never one per bet skipped.
    std::int64_t passes() const { return passes_; }

private:
    WalkGroups groups_;
    PrintRange range_;
    int g_ = 0;
    bool in_group_ = false;
    bool gap_done_ = false;
    bool done_ = false;
    WalkTally cumulative_ = 0;
    WalkTally running_ = 0;
    WalkTally position_ = 0;
    WalkTally printed_ = 0;
    WalkTally in_group_count_ = 0;
    std::int64_t passes_ = 0;
};

}  // namespace qd::printing
