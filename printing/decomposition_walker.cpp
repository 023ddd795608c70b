/*
 * Turns the groups and the print range into a sequence of steps that a caller draws one at a time.
 * DevelopmentWalker keeps its place between calls: the group index, the position inside the group
 * and the running number, which goes on from group to group. running_offset gives the same number
 * base for a single group without walking.
 */
#include "printing/decomposition_walker.h"

#include <cctype>
#include <cmath>

#include "platform/runtime/numbers.h"

namespace qd::printing {

namespace {

// The leading number of a text, nullopt when it begins with none.
std::optional<double> leading_number(std::string_view text) {
    // Checks what the text begins with before converting, so that "abc" gives nullopt while "0"
    // gives a real zero.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) return std::nullopt;
    const char c = text[i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
    try {
        return rt::val(text);
    } catch (...) {
        return std::nullopt;
    }
}

// The bound keeps the conversion to an integer defined and the value exact in a double. Halves go
// to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int64_t whole(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 9.0e15) return 0;
    return static_cast<std::int64_t>(rt::round_half_even(v));
}

}  // namespace

// Counts the same groups as next() does, so both give a bet the same number. For k = 4 it adds
// groups 0 and 1.
std::int64_t running_offset(const WalkGroups& groups, int k) {
    std::int64_t total = 0;
    for (int g = 0; g + 2 < k && g < kWalkGroups; ++g) {
        const WalkGroup& w = groups[static_cast<std::size_t>(g)];
        if (w.walked && w.count > 0) total += w.count;
    }
    return total;
}

PrintRange PrintRange::read(std::string_view dalla, std::string_view alla) {
    PrintRange r;
    const auto first = leading_number(dalla);
    r.first = first ? whole(*first) : 0;
    if (r.first < 1) r.first = 1;
    if (const auto last = leading_number(alla)) r.last = whole(*last);
    return r;
}

DevelopmentWalker::DevelopmentWalker(const WalkGroups& groups, PrintRange range) : groups_(groups), range_(range) {
    if (range_.first < 1) range_.first = 1;
}

DevelopmentWalker::Step DevelopmentWalker::next() {
    using Kind = Step::Kind;
    for (;;) {
        ++passes_;
        if (done_) return Step{};
        if (!in_group_) {
            if (g_ >= kWalkGroups) {
                done_ = true;
                return Step{};
            }
            // The flag lets the next call go past the gap to the group itself; it is then cleared
            // for the following group, ticked or not.
            if (!gap_done_ && printed_ > 0) {
                gap_done_ = true;
                return Step{Kind::Gap, g_};
            }
            gap_done_ = false;
            const WalkGroup& w = groups_[static_cast<std::size_t>(g_)];
            if (!w.walked || w.count <= 0) {
                ++g_;
                continue;
            }
            // Added before the range test, so groups that are skipped still count in the
            // numbering.
            running_ = cumulative_;
            cumulative_ += w.count;
            if (range_.first > cumulative_) {
                ++g_;
                continue;
            }
            in_group_ = true;
            in_group_count_ = 0;
            // The bets before the range are counted, not printed.
            position_ = range_.first - running_;
            // With groups of 3 and 5 bets and a range from 5, the second group has running_ 3,
            // starts at position 2 and numbers its first bet 5.
            if (position_ < 1) position_ = 1;
            running_ += position_ - 1;
            return Step{Kind::Heading, g_};
        }
        const WalkGroup& w = groups_[static_cast<std::size_t>(g_)];
        const bool list_ended = w.list && position_ > static_cast<std::int64_t>(w.list->size());
        if (position_ > w.count || list_ended) {
            in_group_ = false;
            ++g_;
            continue;
        }
        Step s;
        s.kind = Kind::Bet;
        s.g = g_;
        s.position = position_;
        s.bet = w.list ? (*w.list)[static_cast<std::size_t>(position_ - 1)] : std::int64_t{position_};
        s.running = ++running_;
        ++printed_;
        ++in_group_count_;
        s.left = (in_group_count_ % 2) == 1;
        ++position_;
        // Tested after the bet is numbered, so the last bet is included; the next call then
        // returns End.
        if (!range_.last || *range_.last < range_.first || *range_.last == running_) done_ = true;
        return s;
    }
}

}  // namespace qd::printing
