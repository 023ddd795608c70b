/*
 * Tests bets, held as bit masks of their event rows, against the link tables and keeps the numbers
 * of those that pass. mask_passes reads the tables rule by rule, while DecompositionLinkFilter
 * turns them once into bit tables and then judges one bet or a batch. run_link_filter draws
 * batches from a BetRowMasks source, sends them through the compiled filter and gathers kept bets
 * and row counts per group. controllo_filtro_steps runs it for a window: it first undoes what
 * rests on the old bets, then filters, and only afterwards sets ticks, enabled flags, totals and
 * the heading, each of which reads the results before it.
 */
#include "decomposition/link_filter.h"

#include <algorithm>
#include <bit>

#include "decomposition/combinations.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The attribute and the intrinsic used below need GCC or Clang on x86-64; elsewhere the plain
// loops do the same work.
#define QD_FILTER_PEXT 1
#endif

namespace qd::decomposition {

using betting::kMaxLinks;
using betting::kMaxPanels;
using betting::kMaxRows;
using betting::LinkConditionTables;
using betting::state_admits;

namespace {

// Counts read from the tables become loop ends and array indexes, so they are held to 0..hi; a
// negative count gives no rounds at all.
int clamp_count(int v, int hi) { return std::clamp(v, 0, hi); }

// The panel's rows: every row 1..n whose event is not 0.
std::uint32_t panel_mask(const LinkConditionTables& t, int c, int d, int n) {
    std::uint32_t m = 0;
    // Both limits are needed: n is the window's row count, kMaxRows the last row this loop may
    // read from the table.
    for (int r = 1; r <= n && r <= kMaxRows; ++r)
        if (t.and_panel_events[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)][static_cast<std::size_t>(r)] != 0)
            m |= 1u << (r - 1);
    return m;
}

// Each round of x &= x >> 1 shortens every run of ones by one, so the rounds until zero are the
// longest run. For 1101110 the values are 100110, 10 and 0, which gives 3; an empty mask gives 0.
int longest_run_of(std::uint32_t x) {
    int n = 0;
    while (x) {
        x &= x >> 1;
        ++n;
    }
    return n;
}

// The bits of `value` at the positions of `keep`, packed from bit 0.
std::uint32_t compress_bits(std::uint32_t value, std::uint32_t keep) {
    std::uint32_t out = 0, bit = 0;
    for (; keep; keep &= keep - 1) {
        // keep & (~keep + 1) isolates the lowest set bit, the same one that keep &= keep - 1 drops
        // after the round.
        if (value & keep & (~keep + 1)) out |= 1u << bit;
        ++bit;
    }
    return out;
}

// The panel test by its two flags; true when the panel fails.
bool panel_fails(const LinkConditionTables& t, int c, int d, int hits, int run) {
    const auto C = static_cast<std::size_t>(c), D = static_cast<std::size_t>(d);
    const bool h = t.has_admitted_hit_counts[C][D] == -1;
    const bool r = t.has_admitted_run_lengths[C][D] == -1;
    const bool hits_ok = state_admits(t.admitted_hit_counts[C][D][static_cast<std::size_t>(std::min(hits, kMaxRows))], hits, false);
    const bool runs_ok = state_admits(t.admitted_run_lengths[C][D][static_cast<std::size_t>(std::min(run, kMaxRows))], run, false);
    if (h && !r) return !hits_ok;
    if (h && r) return !hits_ok || !runs_ok;
    if (!h && r) return !runs_ok;
    return false;
}

// Bits of a 7-bit value at the positions of a 7-bit mask, packed (by mask, by value).
struct CompressTable {
    // Seven bits a side keep the table at 128 x 128 = 16 KB, and three lookups cover 21 rows.
    std::array<std::array<std::uint8_t, 128>, 128> t{};
    CompressTable() {
        for (unsigned keep = 0; keep < 128; ++keep)
            for (unsigned v = 0; v < 128; ++v) t[keep][v] = static_cast<std::uint8_t>(compress_bits(v, keep));
    }
};
const CompressTable& compress_table() {
    // Built on the first call and shared by all filters afterwards; C++ makes the initialisation
    // of a local static happen once, even with several threads.
    static const CompressTable c;
    return c;
}

}  // namespace

// Packing comes before the run is measured, so that rows outside the panel leave no gaps. With
// panel rows 1, 3, 5 and a bet on rows 1, 3, 4, the common bits 00101 pack to 011: two hits and a
// run of 2.
betting::HitsAndRun mask_hits_and_run(const LinkConditionTables& t, int c, int d, std::uint32_t bet, int n) {
    const std::uint32_t pm = panel_mask(t, c, d, n);
    const std::uint32_t packed = compress_bits(bet & pm, pm);
    return {std::popcount(packed), longest_run_of(packed)};
}

// A link starts from its number of panels and loses one for each failing panel; it holds when what
// is left lies in its range, both ends included. With 3 panels, a range of 2..3 and one failure, 2
// are left and the link holds.
bool mask_passes(const LinkConditionTables& t, std::uint32_t bet, int n) {
    int held = 0;
    const int links = clamp_count(t.link_panel_counts[0], kMaxLinks);
    for (int c = 1; c <= links; ++c) {
        const int panels = clamp_count(t.link_panel_counts[static_cast<std::size_t>(c)], kMaxPanels);
        // Starts from the count as stored, not the clamped one; the compiled form does the same in
        // s0, and the two must agree.
        int s = t.link_panel_counts[static_cast<std::size_t>(c)];
        for (int d = 1; d <= panels; ++d) {
            const betting::HitsAndRun hr = mask_hits_and_run(t, c, d, bet, n);
            if (panel_fails(t, c, d, hr.hits, hr.longest_run)) --s;
        }
        if (t.link_hold_range[static_cast<std::size_t>(c)][0] <= s && s <= t.link_hold_range[static_cast<std::size_t>(c)][1]) ++held;
    }
    // A total is admitted when its entry gives back that same total: for two holding links, the
    // entry for 2 must be 2.
    return t.admitted_link_totals(std::min(held, kMaxPanels)) == held;
}

// --- compiled form ---------------------------------------------------------------

struct DecompositionLinkFilter::Impl {
    // One panel that can fail, ready for quick tests. The position of a bet's bit in `fails` is
    // the bet's hits packed to the panel's own rows, so `mask`, `keep`, `shift` and `first` must
    // all describe the same rows.
    struct Panel {
        std::uint32_t mask = 0;         // the panel's rows
        std::array<std::uint8_t, 3> keep{};   // rows kept per group of 7
        std::array<std::uint8_t, 3> shift{};  // where each group's bits go
        bool contiguous = false;        // rows first..first+m-1: a shift packs them
        std::uint8_t first = 0;
        int size = 0;                   // rows of the panel
        // Left empty for panels of more than 14 rows, and that emptiness is what sends them to the
        // rule-by-rule test. A panel without rows still has one word here.
        std::vector<std::uint64_t> fails;  // bit i: the panel fails for packed hits i
        int c = 0, d = 0;
    };
    // The link's panels are first_panel up to, not including, end_panel in the shared `panels`
    // list. s0 is the stored panel count that failures are taken from; lo and hi bound the
    // admitted remainder.
    struct Link {
        int first_panel = 0, end_panel = 0;
        int s0 = 0, lo = 0, hi = 0;
    };
    std::vector<Panel> panels;
    std::vector<Link> links;
    std::uint64_t totals = 0;  // bit b: b holding links pass
    LinkConditionTables tables;  // for panels too large for a table

    // Packs the bet's hits like compress_bits, but in three lookups of seven rows each. For panel
    // rows 1 and 9, group 0 keeps one row, so group 1 is shifted by 1; a bet holding both gives 1
    // | 1 << 1 = 3.
    std::uint32_t packed(const Panel& p, std::uint32_t bet) const {
        const std::uint32_t x = bet & p.mask;
        if (p.contiguous) return x >> p.first;
        const auto& c = compress_table().t;
        return static_cast<std::uint32_t>(c[p.keep[0]][x & 127]) |
               static_cast<std::uint32_t>(c[p.keep[1]][(x >> 7) & 127]) << p.shift[1] |
               static_cast<std::uint32_t>(c[p.keep[2]][(x >> 14) & 127]) << p.shift[2];
    }
    bool fails(const Panel& p, std::uint32_t bet) const {
        const std::uint32_t i = packed(p, bet);
        // The index picks a 64-bit word by its upper part and a bit by its lower six: index 70 is
        // bit 6 of word 1.
        if (!p.fails.empty()) return (p.fails[i >> 6] >> (i & 63)) & 1u;
        return panel_fails(tables, p.c, p.d, std::popcount(i), longest_run_of(i));
    }
};

// Does the work that depends only on the conditions, so that testing a bet is mostly lookups. The
// tables are copied, so later changes to `t` do not reach this filter; a new one must be built for
// them.
DecompositionLinkFilter::DecompositionLinkFilter(const LinkConditionTables& t, int n) : impl_(std::make_unique<Impl>()) {
    Impl& x = *impl_;
    x.tables = t;
    n = clamp_count(n, kMaxRows);
    // The totals are judged here once for each possible number of holding links, and become one
    // bit each.
    for (int b = 0; b <= kMaxLinks; ++b)
        if (t.admitted_link_totals(b) == b) x.totals |= std::uint64_t{1} << b;
    const int links = clamp_count(t.link_panel_counts[0], kMaxLinks);
    for (int c = 1; c <= links; ++c) {
        Impl::Link link;
        // Panels of all links lie in one list, so the link's start is noted before its panels are
        // added and its end after.
        link.first_panel = static_cast<int>(x.panels.size());
        link.s0 = t.link_panel_counts[static_cast<std::size_t>(c)];
        link.lo = t.link_hold_range[static_cast<std::size_t>(c)][0];
        link.hi = t.link_hold_range[static_cast<std::size_t>(c)][1];
        const int panels = clamp_count(link.s0, kMaxPanels);
        for (int d = 1; d <= panels; ++d) {
            const bool h = t.has_admitted_hit_counts[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] == -1;
            const bool r = t.has_admitted_run_lengths[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] == -1;
            // A panel left out here is still counted in s0, as one that holds, so the link's
            // remainder is the same as in mask_passes.
            if (!h && !r) continue;  // never fails
            Impl::Panel p;
            p.c = c;
            p.d = d;
            p.mask = panel_mask(t, c, d, n);
            p.size = std::popcount(p.mask);
            // countr_zero of 0 is 32, and shifting a 32-bit value by 32 is undefined, so an empty
            // panel gets 0.
            p.first = static_cast<std::uint8_t>(p.mask ? std::countr_zero(p.mask) : 0);
            // Once shifted to bit 0, an unbroken block of ones has no bit in common with itself
            // plus one: 111 & 1000 is 0, while 101 & 110 is 100.
            p.contiguous = p.mask == 0 || ((p.mask >> p.first) & ((p.mask >> p.first) + 1)) == 0;
            int shift = 0;
            for (int k = 0; k < 3; ++k) {
                p.keep[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((p.mask >> (7 * k)) & 127);
                p.shift[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(shift);
                // The next group's bits go after all rows kept so far, so the shifts are running
                // sums of the groups' row counts.
                shift += std::popcount(static_cast<unsigned>(p.keep[static_cast<std::size_t>(k)]));
            }
            // The table doubles with each row; at 14 rows it has 16384 bits, or 2 KB. Larger
            // panels are worked out for each bet instead.
            if (p.size <= 14) {
                const std::uint32_t count = 1u << p.size;
                p.fails.assign((count + 63) / 64, 0);
                // An index is itself a packed hit pattern, so its popcount is the hits and its
                // longest run of ones is the run.
                for (std::uint32_t i = 0; i < count; ++i)
                    if (panel_fails(t, c, d, std::popcount(i), longest_run_of(i))) p.fails[i >> 6] |= std::uint64_t{1} << (i & 63);
            }
            x.panels.push_back(std::move(p));
        }
        link.end_panel = static_cast<int>(x.panels.size());
        x.links.push_back(link);
    }
}

// These stand here because unique_ptr can delete an Impl only where the type is complete. A filter
// that was moved from has no Impl and must not be asked for verdicts.
DecompositionLinkFilter::~DecompositionLinkFilter() = default;
DecompositionLinkFilter::DecompositionLinkFilter(DecompositionLinkFilter&&) noexcept = default;
DecompositionLinkFilter& DecompositionLinkFilter::operator=(DecompositionLinkFilter&&) noexcept = default;

// Gives the verdict of mask_passes for one bet and stops a link early once its outcome is settled.
// With s0 = 3 and range 2..3, two panels that hold leave one to test; 3 - 1 is still 2, so the
// last is skipped.
bool DecompositionLinkFilter::passes(std::uint32_t bet) const {
    const Impl& x = *impl_;
    int held = 0;
    for (const Impl::Link& link : x.links) {
        int s = link.s0;
        for (int i = link.first_panel; i < link.end_panel; ++i) {
            // Decided already: s only falls, so below the range it stays
            // below; inside it with too few panels left to leave it, it holds.
            if (s < link.lo || (s <= link.hi && s - (link.end_panel - i) >= link.lo)) break;
            s -= static_cast<int>(x.fails(x.panels[static_cast<std::size_t>(i)], bet));
        }
        // After an early stop s may not be the final remainder, but it lies on the same side of
        // the range, so this comparison still gives the right answer.
        held += static_cast<int>(link.lo <= s && s <= link.hi);
    }
    return (x.totals >> held) & 1u;
}

namespace {

// A panel over a batch: s[i] lowered by one where bet i fails the panel.
void lower_by_panel(const DecompositionLinkFilter::Impl& x, const DecompositionLinkFilter::Impl::Panel& p,
                    const std::uint32_t* bets, std::size_t count, std::int16_t* s) {
    // Without a table the panel is worked out bet by bet; a failure counts as 1 in the
    // subtraction.
    if (p.fails.empty()) {
        for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<std::int16_t>(s[i] - x.fails(p, bets[i]));
        return;
    }
    const std::uint64_t* table = p.fails.data();
    if (p.contiguous) {
        // After the shift the panel's rows are the lowest p.size bits, so this mask drops the
        // bet's rows above the panel. Shifting by 32 would be undefined, hence the first case.
        const std::uint32_t low = (p.size >= 32 ? ~0u : (1u << p.size) - 1);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t c = (bets[i] >> p.first) & low;
            // The fail bit is subtracted as a number, so the loop has no branch that depends on
            // the bet.
            s[i] = static_cast<std::int16_t>(s[i] - static_cast<std::int16_t>((table[c >> 6] >> (c & 63)) & 1u));
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = x.packed(p, bets[i]);
        s[i] = static_cast<std::int16_t>(s[i] - static_cast<std::int16_t>((table[c >> 6] >> (c & 63)) & 1u));
    }
}

#ifdef QD_FILTER_PEXT
// The target attribute allows BMI2 instructions in this function alone. It may be called only
// after has_pext() has said yes, since a processor without them cannot run it.
__attribute__((target("bmi2"))) void lower_by_panel_pext(const std::uint64_t* table, std::uint32_t mask,
                                                          const std::uint32_t* bets, std::size_t count, std::int16_t* s) {
    for (std::size_t i = 0; i < count; ++i) {
        // pext packs the bits under `mask` from bit 0, the same order as Impl::packed, so it can
        // index the same table.
        const std::uint32_t c = _pext_u32(bets[i], mask);
        s[i] = static_cast<std::int16_t>(s[i] - static_cast<std::int16_t>((table[c >> 6] >> (c & 63)) & 1u));
    }
}
// Two panels in one pass over the bets.
__attribute__((target("bmi2"))) void lower_by_two_panels_pext(const std::uint64_t* t1, std::uint32_t m1,
                                                               const std::uint64_t* t2, std::uint32_t m2,
                                                               const std::uint32_t* bets, std::size_t count, std::int16_t* s) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t b = bets[i];
        const std::uint32_t c1 = _pext_u32(b, m1), c2 = _pext_u32(b, m2);
        // Two fail bits added: 0, 1 or 2 panels to take off in one write to s[i].
        const auto f = static_cast<std::int16_t>(((t1[c1 >> 6] >> (c1 & 63)) & 1u) + ((t2[c2 >> 6] >> (c2 & 63)) & 1u));
        s[i] = static_cast<std::int16_t>(s[i] - f);
    }
}
bool has_pext() {
    // The processor is asked once and the answer kept for later calls.
    static const bool yes = __builtin_cpu_supports("bmi2");
    return yes;
}
#endif

}  // namespace

// Reaches the single-bet verdict by another order: each panel is run over the whole batch before
// the next, with no early stop. `s` is refilled for each link, while `held` gathers across links.
void DecompositionLinkFilter::passes(const std::uint32_t* bets, std::size_t count, std::uint8_t* pass) const {
    const Impl& x = *impl_;
    std::vector<std::int16_t> s(count);
    std::vector<std::uint8_t> held(count, 0);
    for (const Impl::Link& link : x.links) {
        std::fill(s.begin(), s.end(), static_cast<std::int16_t>(link.s0));
        for (int i = link.first_panel; i < link.end_panel; ++i) {
            const Impl::Panel& p = x.panels[static_cast<std::size_t>(i)];
#ifdef QD_FILTER_PEXT
            if (!p.fails.empty() && has_pext()) {
                // Panels are taken two at a time when the next one belongs to the same link and
                // has a table too; a last odd panel goes alone.
                if (i + 1 < link.end_panel && !x.panels[static_cast<std::size_t>(i + 1)].fails.empty()) {
                    const Impl::Panel& q = x.panels[static_cast<std::size_t>(i + 1)];
                    lower_by_two_panels_pext(p.fails.data(), p.mask, q.fails.data(), q.mask, bets, count, s.data());
                    // The second panel of the pair is already counted, so the loop must step over
                    // it; otherwise its failures would be subtracted twice.
                    ++i;
                } else {
                    lower_by_panel_pext(p.fails.data(), p.mask, bets, count, s.data());
                }
                continue;
            }
#endif
            lower_by_panel(x, p, bets, count, s.data());
        }
        for (std::size_t b = 0; b < count; ++b) held[b] = static_cast<std::uint8_t>(held[b] + (link.lo <= s[b] && s[b] <= link.hi));
    }
    for (std::size_t b = 0; b < count; ++b) pass[b] = static_cast<std::uint8_t>((x.totals >> held[b]) & 1u);
}

// --- runs ----------------------------------------------------------------------------

std::int64_t TableRowMasks::bet_count(int k) const {
    // Group k is stored at index k - 2; a size outside the limits has no bets to read.
    if (k < kMinGroup || k > kMaxGroup) return 0;
    return static_cast<std::int64_t>(model_.groups[static_cast<std::size_t>(k - 2)].table.size());
}

// `first` counts from 0, so bet number b is at table index b - 1. Nothing is checked here: k and
// the range must already have been held to bet_count.
void TableRowMasks::row_masks(int k, std::int64_t first, std::uint32_t* out, std::size_t count) const {
    const GroupTable& table = model_.groups[static_cast<std::size_t>(k - 2)].table;
    for (std::size_t i = 0; i < count; ++i) out[i] = table[static_cast<std::size_t>(first) + i].rows();
}

// Tests bets 1..count of each group and returns the kept numbers in ascending order with, per row,
// how many kept bets hold it. The filter and both batch buffers are set up once and serve all
// groups.
LinkFilterRun run_link_filter(const LinkConditionTables& t, int n, const std::vector<std::pair<int, std::int64_t>>& groups,
                              const BetRowMasks& bets, const FilterProgress& progress) {
    const DecompositionLinkFilter filter(t, n);
    LinkFilterRun run;
    std::int64_t total = 0, done = 0;
    // The total uses the same limit as the loop below, so `done` ends exactly at `total`.
    for (const auto& [k, count] : groups) total += std::min(count, bets.bet_count(k));
    std::vector<std::uint32_t> batch(static_cast<std::size_t>(kFilterProgressStep));
    std::vector<std::uint8_t> pass(batch.size());
    for (const auto& [k, wanted] : groups) {
        GroupFilterResult g;
        g.k = k;
        // One entry more than the rows, so that row r is at index r; entry 0 stays 0.
        g.row_counts.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
        // Rows of the kept bets counted through the histograms of their two
        // halves (rows 1..10 and 11..20), then per row.
        std::vector<std::int64_t> low(1024, 0), high(1u << 12, 0);
        const std::int64_t count = std::min(wanted, bets.bet_count(k));
        g.kept.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
        for (std::int64_t first = 0; first < count; first += kFilterProgressStep) {
            const auto size = static_cast<std::size_t>(std::min(kFilterProgressStep, count - first));
            bets.row_masks(k, first, batch.data(), size);
            filter.passes(batch.data(), size, pass.data());
            // Without branches on the verdict: every bet is written, the
            // end moves on only past the kept ones.
            std::size_t end = g.kept.size();
            // Makes room for the case that the whole batch passes; the second resize cuts off what
            // was not used.
            g.kept.resize(end + size);
            std::uint32_t* kept = g.kept.data();
            for (std::size_t i = 0; i < size; ++i) {
                const std::uint32_t mask = batch[i];
                const std::uint8_t keep = pass[i];
                // A rejected bet's number is overwritten by the next one. Verdicts 1, 0, 1 on bets
                // 1 to 3 write 1, then 2, then 3 over the 2, leaving 1 and 3.
                kept[end] = static_cast<std::uint32_t>(first + static_cast<std::int64_t>(i) + 1);
                end += keep;
                // Adding the verdict itself counts kept bets only. Each bet costs two additions
                // here however many rows it has.
                low[mask & 1023u] += keep;
                high[(mask >> 10) & 4095u] += keep;
            }
            g.kept.resize(end);
            done += static_cast<std::int64_t>(size);
            if (progress) progress(done, total);
        }
        // 22 places: ten rows from the low histogram and twelve from the high one.
        std::array<std::int64_t, 22> counts{};
        // Each pattern's count goes to every row in it: low[5] = 7 adds 7 to rows 1 and 3. Pattern
        // 0 holds no row and is passed over.
        for (std::uint32_t v = 1; v < low.size(); ++v)
            if (low[v])
                for (std::uint32_t m = v; m; m &= m - 1) counts[static_cast<std::size_t>(std::countr_zero(m))] += low[v];
        for (std::uint32_t v = 1; v < high.size(); ++v)
            if (high[v])
                for (std::uint32_t m = v; m; m &= m - 1) counts[static_cast<std::size_t>(std::countr_zero(m)) + 10] += high[v];
        for (int r = 1; r <= n && r <= 22; ++r) g.row_counts[static_cast<std::size_t>(r)] = counts[static_cast<std::size_t>(r - 1)];
        run.groups.push_back(std::move(g));
    }
    return run;
}

// Goes through the groups by index, so the result is in ascending k, as run_link_filter expects.
// Only football looks at the ticks.
std::vector<std::pair<int, std::int64_t>> filter_groups(const DecompositionModel& model) {
    std::vector<std::pair<int, std::int64_t>> out;
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = model.groups[static_cast<std::size_t>(g)];
        if (grp.count <= 0) continue;
        if (model.kind == DecompositionKind::Football && !grp.ticked) continue;
        out.emplace_back(g + 2, grp.count);
    }
    return out;
}

// Looks for one passing bet among all choices of k rows, in batches, and so needs no developed
// table.
bool keeps_some_bet(const LinkConditionTables& t, int n, int k) {
    const DecompositionLinkFilter filter(t, n);
    // The bets of group k are the groups of k of the n rows, developed or not.
    std::vector<std::uint32_t> batch;
    batch.reserve(static_cast<std::size_t>(kFilterProgressStep));
    std::vector<std::uint8_t> pass(static_cast<std::size_t>(kFilterProgressStep));
    bool kept = false;
    // Tests the gathered masks and empties the batch, which must never grow past the size of
    // `pass`.
    const auto test = [&] {
        filter.passes(batch.data(), batch.size(), pass.data());
        for (std::size_t i = 0; i < batch.size() && !kept; ++i) kept = pass[i] != 0;
        batch.clear();
    };
    for_each_combination(n, k, [&](std::uint32_t mask, std::span<const int>) {
        // The enumeration still runs to its end after a hit, but each further call returns at
        // once.
        if (kept) return;
        batch.push_back(mask);
        if (batch.size() == static_cast<std::size_t>(kFilterProgressStep)) test();
    });
    // The last batch is usually not full, so it would go untested without this call.
    if (!kept && !batch.empty()) test();
    return kept;
}

void enable_groups_keeping_bets(DecompositionModel& model) {
    const betting::LinkConditionTables& t = betting::link_condition_tables();
    const bool links = t.link_panel_counts[0] > 0;
    const int n = model.n();
    for (int g = 0; g < kGroupCount; ++g) {
        GroupState& grp = model.groups[static_cast<std::size_t>(g)];
        if (grp.count <= 0) continue;
        if (!links) {
            grp.enabled = true;
        } else if (!grp.lblfiltrate.empty()) {
            // A filtered count that cannot be read as a number counts as 0, which disables the
            // group.
            double kept = 0;
            try {
                kept = rt::val(grp.lblfiltrate);
            } catch (const Error&) {
            }
            grp.enabled = kept > 0;
        } else {
            // No filtered count exists for this group, so the links are tried on its possible
            // bets.
            grp.enabled = keeps_some_bet(t, n, g + 2);
        }
    }
}

void controllo_filtro_steps(DecompositionModel& model, const BetRowMasks& bets,
                            const std::function<std::string(const std::string&)>& translate,
                            const FilterProgress& progress) {
    const bool football = model.kind == DecompositionKind::Football;
    DecompositionHooks* hooks = model.hooks;
    // The undoing steps complete before anything is counted, so the run
    // covers the groups as they stand afterwards.
    if (model.best_bookmakers() && hooks) hooks->cancel_best_bookmakers(model);
    model.give_up_stabilisation();

    const int n = model.n();
    // Groups the run leaves out would otherwise keep bets filtered under earlier conditions. The
    // two counters below are rebuilt for the same reason.
    for (auto& list : model.filtered_bet_lists) list.clear();
    // Indexed by k itself, unlike the groups and the filtered lists, which use k - 2.
    model.event_group_counters.assign(kMaxGroup + 1, std::vector<std::int64_t>(static_cast<std::size_t>(n) + 1, 0));
    model.event_bet_totals.assign(static_cast<std::size_t>(n) + 1, 0);

    LinkFilterRun run = run_link_filter(betting::link_condition_tables(), n, filter_groups(model), bets, progress);
    const bool stab = model.raising_unit_stake;
    for (GroupFilterResult& r : run.groups) {
        const int g = r.k - 2;
        GroupState& grp = model.groups[static_cast<std::size_t>(g)];
        // Read before the list is moved into the model, since the moved-from vector no longer
        // holds the count.
        const std::size_t kept = r.kept.size();
        model.filtered_bet_lists[static_cast<std::size_t>(g)] = std::move(r.kept);
        model.event_group_counters[static_cast<std::size_t>(r.k)] = std::move(r.row_counts);
        grp.lblfiltrate = std::to_string(kept);
        // The kept list, counters and filtered count are already written; only the tick and the
        // enabled flag are passed over.
        if (football && !model.lblaprisistema.empty()) continue;
        if (kept > 0) {
            // While the unit stake is being raised the ticks stay as they are, though the enabled
            // flag still follows the count.
            if (!stab) model.set_tick(g, true);
            model.groups[static_cast<std::size_t>(g)].enabled = true;
        } else {
            if (!stab) model.set_tick(g, false);
            model.groups[static_cast<std::size_t>(g)].enabled = false;
        }
    }
    // Which groups can be ticked follows the links in force, in both windows
    // and whether or not the run processed the group (the football run
    // processes the ticked groups only, and leaves the saved ticks alone
    // while a saved decomposition is reopened).
    enable_groups_keeping_bets(model);
    model.sum_ticked_totals();
    const bool no_link = betting::link_condition_tables().link_panel_counts[0] < 1;
    model.label8_0 = no_link ? kGeneratedHeading : kFilteredHeading;
    if (translate) {
        const std::string italian = model.label8_0;
        // The heading's last character is cut off before translation and a space put after it.
        model.label8_0 = translate(italian.substr(0, italian.size() - 1)) + " ";
    }
    double total = 0;
    try {
        total = rt::val(model.lblfiltrate12);
    } catch (const Error&) {
    }
    // Only ever switched on here: a total of 0, or one that cannot be read, leaves the flag as it
    // was.
    if (total > 0) model.cmdsviluppo1_enabled = true;
}

// A Formula 1 window without a bet source is left untouched. The football source is a temporary
// that lives until the call returns.
void LinkFilterPart::link_filter(DecompositionModel& model) {
    if (model.kind == DecompositionKind::Football) {
        controllo_filtro_steps(model, TableRowMasks(model), translate, progress);
    } else if (f1_bets) {
        controllo_filtro_steps(model, *f1_bets, translate, progress);
    }
}

}  // namespace qd::decomposition
