/*
 * Decides which generated bets satisfy the link conditions and builds the rows from which the
 * editors choose events. A link starts from its number of panels, loses one for each panel whose
 * hit count or longest run is refused, and holds when the rest lies in its range; the number of
 * links held must then be admitted. That rule is written three times: bet_passes reads the tables
 * directly, CompiledLinkFilter works on bit masks, BatchFilter takes 16 bets at once, so a change
 * must reach all three. The last two copy the tables when constructed and do not see later edits.
 */
#include "betting/link_filter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "archives/archive_lookups.h"
#include "betting/event_catalogue.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qd::betting {

namespace {

// Counts read from the tables or the options bound loops that index fixed arrays, so they are held
// to 0..hi first.
int clamp_count(int v, int hi) { return std::clamp(v, 0, hi); }

// Tables of the compiled filter: bits set and longest run of set bits of a
// 13-bit value, and the bits of a 7-bit value at the positions of a 7-bit
// mask packed together (by mask, by value).
struct FilterTables {
    std::array<std::uint8_t, 1 << 13> bits{};
    std::array<std::uint8_t, 1 << 13> longest{};
    std::array<std::array<std::uint8_t, 128>, 128> compress{};
    // Each AND with the value shifted by one shortens every run of set bits by one, so the number
    // of steps until zero is the longest run: 0110111 becomes 0010011, then 0000001, then 0, which
    // gives 3.
    FilterTables() {
        for (unsigned x = 0; x < longest.size(); ++x) {
            unsigned y = x;
            std::uint8_t n = 0;
            while (y) {
                y &= y >> 1;
                ++n;
            }
            longest[x] = n;
            unsigned b = 0;
            for (unsigned z = x; z; z &= z - 1) ++b;
            bits[x] = static_cast<std::uint8_t>(b);
        }
        // Bit i of v moves to the position counted by the kept bits below it. With keep 0000101
        // and v 0000100, bit 2 is the second kept one, so the result is 10 in binary.
        for (unsigned keep = 0; keep < 128; ++keep)
            for (unsigned v = 0; v < 128; ++v) {
                unsigned out = 0, bit = 0;
                for (unsigned i = 0; i < 7; ++i)
                    if (keep & (1u << i)) {
                        if (v & (1u << i)) out |= 1u << bit;
                        ++bit;
                    }
                compress[keep][v] = static_cast<std::uint8_t>(out);
            }
    }
    // For masks of up to 26 bits.
    int count(std::uint32_t mask) const { return bits[mask & 8191] + bits[(mask >> 13) & 8191]; }
    int longest_run(std::uint32_t mask) const {
        // The table answers for masks of up to 13 rows; wider ones are shortened step by step,
        // since a run may cross the boundary between two table halves and cannot be added up like
        // the bit counts.
        if (mask < (1u << 13)) return longest[mask];
        int n = 0;
        while (mask) {
            mask &= mask >> 1;
            ++n;
        }
        return n;
    }
};
// Built once, on first use, and alive until the program ends, so the pointer that a compiled
// filter keeps to it stays valid when the filter is moved.
const FilterTables& filter_tables() {
    static const FilterTables t;
    return t;
}

}  // namespace

// Cell k of a state table admits by holding k itself or, where the option allows, the kept form (k
// + 1) * 10. For k = 3 these are 3 and 40; for k = 0 they are 0 and 10, so a kept zero still
// differs from a plain one.
bool state_admits(std::int16_t state, int k, bool kept_state_admits) {
    return state == k || (kept_state_admits && state == (k + 1) * 10);
}

// Walks the rows of panel d of link c, with r as the run being built. A row with event 0 is
// skipped and leaves the run open, so hits on both sides of it join; an unset row or a miss ends
// it. Table rows count from 1 and row_codes from 0; a row without a code reads as 0, which is
// never a hit here because event 0 has already been skipped.
HitsAndRun hits_and_run(const LinkConditionTables& t, int c, int d, const std::vector<int>& row_codes, int rows) {
    HitsAndRun out;
    int r = 0;
    bool run = false;
    bool first = true;
    for (int m = 1; m <= rows && m <= kMaxRows; ++m) {
        const int e = t.and_panel_events[c][d][m];
        const int ev = m <= static_cast<int>(row_codes.size()) ? row_codes[m - 1] : 0;
        if (e == 0) continue;
        if (e == kUnset) {
            // Only the flag is cleared: r still holds the finished run, which is compared with the
            // longest at the next hit, the next miss or the end.
            run = false;
            continue;
        }
        if (ev == e) {
            ++out.hits;
            if (run || first) ++r;
            else {
                // A hit after a break: the earlier run is recorded before the count starts again
                // at 1. The very first hit takes the other branch, since there is nothing to
                // record.
                out.longest_run = std::max(out.longest_run, r);
                r = 1;
            }
            run = true;
            first = false;
        } else {
            run = false;
            out.longest_run = std::max(out.longest_run, r);
            r = 0;
        }
    }
    out.longest_run = std::max(out.longest_run, r);
    return out;
}

// Reference form of the rule, one bet at a time. With 5 panels and a hold range of 3..5, two
// failing panels leave s = 3 and the link holds; a third leaves 2 and it does not. Without links,
// held stays 0 and entry 0 of the totals decides.
bool bet_passes(const LinkConditionTables& t, const std::vector<int>& row_codes, int matches,
                const FilterOptions& o) {
    const int rows = clamp_count(o.rows, kMaxRows);
    int held = 0;
    const int links = clamp_count(t.link_panel_counts[0], kMaxLinks);
    for (int c = 1; c <= links; ++c) {
        const int panels = clamp_count(t.link_panel_counts[c], kMaxPanels);
        int s = t.link_panel_counts[c];
        for (int d = 1; d <= panels; ++d) {
            const bool h = t.has_admitted_hit_counts[c][d] == -1;
            const bool r = t.has_admitted_run_lengths[c][d] == -1;
            // A panel without either condition cannot fail, yet it is still part of the count s
            // started from.
            if (!h && !r) continue;
            if (h && !r) {
                int j = 0;
                // With hit counts alone, only the rows of matches in play are compared; the run
                // test below goes through all the rows.
                for (int m = 1; m <= std::min(matches, rows); ++m) {
                    const int ev = m <= static_cast<int>(row_codes.size()) ? row_codes[m - 1] : 0;
                    if (ev == t.and_panel_events[c][d][m]) ++j;
                }
                if (!state_admits(t.admitted_hit_counts[c][d][j], j, o.kept_state_admits)) --s;
                continue;
            }
            const HitsAndRun hr = hits_and_run(t, c, d, row_codes, rows);
            // The else matters: a panel that fails on both hits and runs lowers s once, not twice.
            if (h && !state_admits(t.admitted_hit_counts[c][d][hr.hits], hr.hits, o.kept_state_admits)) --s;
            else if (!state_admits(t.admitted_run_lengths[c][d][hr.longest_run], hr.longest_run, o.kept_state_admits))
                --s;
        }
        if (t.link_hold_range[c][0] <= s && s <= t.link_hold_range[c][1]) ++held;
    }
    return t.admitted_link_totals(held) == held;
}

// --- compiled form -------------------------------------------------------------

struct CompiledLinkFilter::Impl {
    struct Panel {
        // The alignment is required by the aligned loads in hit_mask, at the start and at offset
        // 16.
        alignas(32) std::array<std::uint8_t, 32> events{};  // 0xFF: never a hit
        std::uint32_t admitted_hits = 0;                    // bit k: k hits admitted
        std::uint32_t admitted_runs = 0;                    // bit k: a run of k admitted
        bool test_hits = false, test_runs = false;
        // Rows the panel names no event for are passed over by runs: the hit
        // mask is compressed over the other rows, 7 rows at a time.
        bool compress = false;
        std::array<std::uint8_t, 3> keep{};   // the rows kept in each group of 7
        std::array<std::uint8_t, 3> shift{};  // where each group's bits go
    };
    struct Link {
        int first_panel = 0, panel_count = 0;  // into panels: the panels with a condition
        // Taken from the table, so it also counts the panels without a condition, which are not
        // stored; it can exceed panel_count.
        int s0 = 0;                            // the link's number of panels
        int lo = 0, hi = 0;
    };
    std::vector<Panel> panels;
    std::vector<Link> links;
    std::uint32_t row_mask = 0;  // rows 1..rows
    std::array<std::int16_t, kMaxPanels + 1> totals{};
    int rows = 13;
    const FilterTables* tables = &filter_tables();

    // Bit i is set when row i + 1 of the bet has the panel's event. The second 16 bytes are
    // compared only when more than 16 rows are in use, and the row mask drops what lies beyond the
    // last row.
    std::uint32_t hit_mask(const Panel& p, const PackedRows& bet) const {
#if defined(__SSE2__)
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bet.data()));
        const __m128i b0 = _mm_load_si128(reinterpret_cast<const __m128i*>(p.events.data()));
        auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a0, b0)));
        if (rows > 16) {
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bet.data() + 16));
            const __m128i b1 = _mm_load_si128(reinterpret_cast<const __m128i*>(p.events.data() + 16));
            mask |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a1, b1))) << 16;
        }
        return mask & row_mask;
#else
        std::uint32_t mask = 0;
        for (int i = 0; i < rows; ++i)
            if (bet[i] == p.events[i]) mask |= 1u << i;
        return mask;
#endif
    }

    // Squeezes out the passed-over rows so that hits around them become neighbours. With row 2
    // passed over and hits on rows 1 and 3, the mask 101 becomes 11, a run of 2.
    std::uint32_t compressed(const Panel& p, std::uint32_t mask) const {
        const auto& c = tables->compress;
        return static_cast<std::uint32_t>(c[p.keep[0]][mask & 127]) |
               static_cast<std::uint32_t>(c[p.keep[1]][(mask >> 7) & 127]) << p.shift[1] |
               static_cast<std::uint32_t>(c[p.keep[2]][(mask >> 14) & 127]) << p.shift[2];
    }
};

// Turns each panel with a condition into event bytes and bit sets of admitted counts, so that
// testing a bet needs no access to the condition tables. Panels are stored link after link, and
// each link refers to its own stretch by index, which stays valid while the vector grows.
CompiledLinkFilter::CompiledLinkFilter(const LinkConditionTables& t, int matches, const FilterOptions& o)
    : impl_(std::make_unique<Impl>()) {
    Impl& x = *impl_;
    x.rows = clamp_count(o.rows, kMaxRows);
    // A shift by 32 would be undefined for a 32-bit value, hence the separate case.
    x.row_mask = x.rows >= 32 ? ~0u : (1u << x.rows) - 1;
    for (int b = 0; b <= kMaxPanels; ++b) x.totals[b] = t.admitted_link_totals(b);
    const int hit_rows = std::min(std::max(matches, 0), x.rows);
    const int links = clamp_count(t.link_panel_counts[0], kMaxLinks);
    for (int c = 1; c <= links; ++c) {
        Impl::Link link;
        link.first_panel = static_cast<int>(x.panels.size());
        link.s0 = t.link_panel_counts[c];
        link.lo = t.link_hold_range[c][0];
        link.hi = t.link_hold_range[c][1];
        const int panels = clamp_count(t.link_panel_counts[c], kMaxPanels);
        for (int d = 1; d <= panels; ++d) {
            Impl::Panel p;
            p.test_hits = t.has_admitted_hit_counts[c][d] == -1;
            p.test_runs = t.has_admitted_run_lengths[c][d] == -1;
            if (!p.test_hits && !p.test_runs) continue;
            // 0 would not do as the filler: rows a bet leaves blank are packed as 0 and would
            // count as hits.
            p.events.fill(0xFF);
            std::uint32_t passed_over = 0;
            // Hit counts alone look at the matches in play only; with runs,
            // at every row (a row beyond the matches never hits either way).
            const int limit = p.test_runs ? x.rows : hit_rows;
            for (int m = 1; m <= x.rows; ++m) {
                const int e = t.and_panel_events[c][d][m];
                // Only event 0 is passed over. Any other value outside 1..254 keeps the filler
                // byte but stays among the kept rows, so it reads as a miss and ends a run.
                if (e == 0) passed_over |= 1u << (m - 1);
                else if (e >= 1 && e <= 254 && m <= limit) p.events[m - 1] = static_cast<std::uint8_t>(e);
            }
            for (int k = 0; k <= kMaxRows; ++k) {
                if (state_admits(t.admitted_hit_counts[c][d][k], k, o.kept_state_admits)) p.admitted_hits |= 1u << k;
                if (state_admits(t.admitted_run_lengths[c][d][k], k, o.kept_state_admits)) p.admitted_runs |= 1u << k;
            }
            {
                // Panels without passed-over rows keep every row (identity).
                p.compress = passed_over != 0;
                int shift = 0;
                for (int k = 0; k < 3; ++k) {
                    // For 13 rows with row 3 passed over, keep is 1111011, 111111 and 0 in binary.
                    // The groups hold 6, 6 and 0 rows, so their shifts are 0, 6 and 12 and the
                    // packed bits leave no gap between groups.
                    p.keep[k] = static_cast<std::uint8_t>((~passed_over >> (7 * k)) & 127 & (x.row_mask >> (7 * k)));
                    p.shift[k] = static_cast<std::uint8_t>(shift);
                    shift += filter_tables().count(p.keep[k]);
                }
            }
            x.panels.push_back(p);
        }
        link.panel_count = static_cast<int>(x.panels.size()) - link.first_panel;
        x.links.push_back(link);
    }
}

// The destructor and the moves are defined here because the unique_ptr needs the complete Impl,
// which only this source file knows.
CompiledLinkFilter::~CompiledLinkFilter() = default;
CompiledLinkFilter::CompiledLinkFilter(CompiledLinkFilter&&) noexcept = default;
CompiledLinkFilter& CompiledLinkFilter::operator=(CompiledLinkFilter&&) noexcept = default;

// Two digits make one row, so "0712" gives 7 and 12. An odd last character is dropped, and rows
// without text stay 0, a value no stored event has.
CompiledLinkFilter::PackedRows CompiledLinkFilter::pack(std::string_view codes) {
    PackedRows rows{};
    const std::size_t n = std::min<std::size_t>(codes.size() / 2, rows.size());
    for (std::size_t m = 0; m < n; ++m)
        rows[m] = static_cast<std::uint8_t>((codes[2 * m] - '0') * 10 + (codes[2 * m + 1] - '0'));
    return rows;
}

// j counts from 0, unlike the bet numbers returned by passing_bets. A j past the stored rows gives
// a blank bet; a row with a long tail is read through its text instead of its pieces.
CompiledLinkFilter::PackedRows CompiledLinkFilter::pack(const GeneratedBetList& list, std::size_t j) {
    PackedRows rows{};
    if (j >= list.row_count()) return rows;
    if (list.long_tail(j)) return pack(list.bet_event_codes(j));
    const std::size_t n = std::min(list.positions(), rows.size());
    for (std::size_t m = 0; m < n; ++m) {
        const BetPiece& p = list.piece(j, m);
        // A bet ends at its first piece without a code; the rows from there on stay 0.
        if (!p.has_code()) break;
        rows[m] = static_cast<std::uint8_t>(p.code);
    }
    return rows;
}

// Gives the outcome of bet_passes from the compiled panels, stopping a link early once the
// remaining panels cannot change it.
bool CompiledLinkFilter::passes(const PackedRows& bet) const {
    const Impl& x = *impl_;
    int held = 0;
    for (const Impl::Link& link : x.links) {
        int s = link.s0;
        const int end = link.first_panel + link.panel_count;
        for (int i = link.first_panel; i < end; ++i) {
            // Out of reach: s only falls, so below the range it stays below;
            // inside it with too few panels left to leave it, it holds.
            if (s < link.lo || (s <= link.hi && s - (end - i) >= link.lo)) break;
            const Impl::Panel& p = x.panels[static_cast<std::size_t>(i)];
            const std::uint32_t mask = x.hit_mask(p, bet);
            // Without branches on the outcome: a panel whose hits fail is not
            // asked about its runs, and lowers s once either way.
            const bool hits_fail = p.test_hits && !((p.admitted_hits >> x.tables->count(mask)) & 1u);
            const bool runs_fail =
                p.test_runs && !((p.admitted_runs >> x.tables->longest_run(x.compressed(p, mask))) & 1u);
            s -= static_cast<int>(hits_fail | runs_fail);
        }
        held += static_cast<int>(link.lo <= s && s <= link.hi);
    }
    return x.totals[static_cast<std::size_t>(held)] == held;
}

#if defined(__SSE2__)
namespace {

// The filter over 16 bets at a time: the bets' codes row by row in vectors,
// hits counted and runs followed lane by lane, the panels' admitted counts
// tested by comparison with the values that decide them.
class BatchFilter {
public:
    // Expresses each hold range as a range of failed panels, because failures can be counted up in
    // byte lanes. Each tested panel becomes a stretch of row operations in ops_.
    BatchFilter(const LinkConditionTables& t, const FilterOptions& o) {
        rows_ = clamp_count(o.rows, kMaxRows);
        for (int b = 0; b <= kMaxLinks; ++b)
            if (t.admitted_link_totals(b) == b) totals_.push_back(static_cast<std::uint8_t>(b));
        const int links = clamp_count(t.link_panel_counts[0], kMaxLinks);
        for (int c = 1; c <= links; ++c) {
            Link link;
            link.first_panel = static_cast<int>(panels_.size());
            const int s0 = t.link_panel_counts[c];
            // With 5 panels and a range of 3..5, the link holds with 0 to 2 failures. The clamp
            // keeps both bounds, and the values one below and one above them, within a signed
            // byte; an upper bound of -1 means the link never holds.
            link.fmin = static_cast<std::int8_t>(std::clamp(s0 - t.link_hold_range[c][1], -1, 51));
            link.fmax = static_cast<std::int8_t>(std::clamp(s0 - t.link_hold_range[c][0], -1, 51));
            const int panels = clamp_count(t.link_panel_counts[c], kMaxPanels);
            for (int d = 1; d <= panels; ++d) {
                Panel p;
                p.test_hits = t.has_admitted_hit_counts[c][d] == -1;
                p.test_runs = t.has_admitted_run_lengths[c][d] == -1;
                if (!p.test_hits && !p.test_runs) continue;
                p.first_op = static_cast<int>(ops_.size());
                for (int m = 1; m <= rows_; ++m) {
                    const int e = t.and_panel_events[c][d][m];
                    // Leaving the row out of the operations is what lets a run continue across it.
                    if (e == 0) continue;  // passed over
                    const bool code = e >= 1 && e <= 254;
                    // A row that can never hit matters only for ending runs, so a panel that tests
                    // hits alone needs no operation for it.
                    if (!code && !p.test_runs) continue;
                    ops_.push_back({_mm_set1_epi8(static_cast<char>(code ? e : 0)), m - 1, code});
                }
                p.op_count = static_cast<int>(ops_.size()) - p.first_op;
                p.hits = deciding_values(t.admitted_hit_counts[c][d], o.kept_state_admits);
                p.runs = deciding_values(t.admitted_run_lengths[c][d], o.kept_state_admits);
                panels_.push_back(p);
            }
            link.panel_count = static_cast<int>(panels_.size()) - link.first_panel;
            links_.push_back(link);
        }
    }

    // Lays the bets out in blocks of 16, one vector per row, and returns the numbers of those that
    // pass, in ascending order. Cells not written stay 0, which no event operation matches.
    std::vector<std::uint32_t> passing(const GeneratedBetList& list) const {
        const std::size_t n = list.size();
        const std::size_t batches = (n + 15) / 16;
        const auto rows = static_cast<std::size_t>(rows_);
        std::vector<__m128i> cols(std::max<std::size_t>(batches * rows, 1), _mm_setzero_si128());
        auto* bytes = reinterpret_cast<std::uint8_t*>(cols.data());
        // Each position's pieces read once as row codes; a row ends at the
        // first piece without two characters (the pieces after it hold none).
        const std::size_t positions = std::min(list.positions(), rows);
        std::vector<std::vector<std::int16_t>> piece_codes(positions);
        for (std::size_t m = 0; m < positions; ++m)
            for (const BetPiece& p : list.pieces(m))
                piece_codes[m].push_back(p.has_code() ? static_cast<std::int16_t>(static_cast<std::uint8_t>(p.code)) : -1);
        // Bets without a stored row keep blank columns, just as pack returns a blank bet for them.
        const std::size_t with_rows = std::min(n, list.row_count());
        for (std::size_t b = 0; b < with_rows; ++b) {
            // The byte of bet b on row m is at (b / 16) * rows * 16 + m * 16 + b % 16. With 13
            // rows, bet 18 and row 2 (both from 0) give 208 + 32 + 2 = 242.
            std::uint8_t* base = bytes + (b / 16) * rows * 16 + b % 16;
            if (list.long_tail(b)) {
                const CompiledLinkFilter::PackedRows packed = CompiledLinkFilter::pack(list.bet_event_codes(b));
                for (std::size_t m = 0; m < rows; ++m) base[m * 16] = packed[m];
                continue;
            }
            const std::uint16_t* r = list.row(b);
            for (std::size_t m = 0; m < positions; ++m) {
                // -1 marks a piece without a code; codes pass through an unsigned byte first, so
                // none of them can be negative.
                const std::int16_t code = piece_codes[m][r[m]];
                if (code < 0) break;
                base[m * 16] = static_cast<std::uint8_t>(code);
            }
        }
        std::vector<std::uint32_t> kept;
        kept.reserve(n);
        for (std::size_t batch = 0; batch < batches; ++batch) {
            unsigned pass = static_cast<unsigned>(_mm_movemask_epi8(passes16(cols.data() + batch * rows)));
            const std::size_t lanes = std::min<std::size_t>(16, n - batch * 16);
            // The last block may be partly filled: 35 bets leave 3 lanes in the third block and
            // the mask 111. Without it, the blank lanes could pass and yield numbers beyond the
            // list.
            pass &= lanes == 16 ? 0xFFFFu : (1u << lanes) - 1;
            while (pass) {
                const unsigned lane = static_cast<unsigned>(__builtin_ctz(pass));
                // Bet numbers start at 1; taking the lowest set bit first keeps them in order.
                kept.push_back(static_cast<std::uint32_t>(batch * 16 + lane + 1));
                pass &= pass - 1;
            }
        }
        return kept;
    }

private:
    // The values (0..20) whose comparison decides a state table: the
    // refused ones, or the admitted ones when they are fewer.
    struct Deciding {
        bool by_admitted = false;
        std::uint8_t count = 0;
        std::array<std::uint8_t, kMaxRows + 1> values{};
    };
    struct Op {
        __m128i code;  // the panel's event on this row, in every lane
        int row;       // 0-based
        bool is_code;  // false: an unset row, which ends a run
    };
    struct Panel {
        int first_op = 0, op_count = 0;
        bool test_hits = false, test_runs = false;
        Deciding hits, runs;
    };
    struct Link {
        int first_panel = 0, panel_count = 0;
        std::int8_t fmin = 0, fmax = 0;  // holds with fmin <= failed panels <= fmax
    };

    // Sorts the counts 0..rows_ into two lists and keeps the shorter, which means fewer
    // comparisons per panel. With 13 rows and only 3 admitted, one comparison replaces thirteen.
    // An empty list works too: no refused value refuses nothing, no admitted value refuses
    // everything.
    Deciding deciding_values(const std::array<std::int16_t, kMaxRows + 1>& states, bool kept) const {
        Deciding admitted{true}, refused{false};
        for (int k = 0; k <= rows_; ++k) {
            Deciding& d = state_admits(states[static_cast<std::size_t>(k)], k, kept) ? admitted : refused;
            d.values[d.count++] = static_cast<std::uint8_t>(k);
        }
        return refused.count <= admitted.count ? refused : admitted;
    }

    // Lanes (0xFF) whose value the state table refuses.
    static __m128i refused(__m128i v, const Deciding& d) {
        __m128i any = _mm_setzero_si128();
        for (int i = 0; i < d.count; ++i) any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(d.values[i]))));
        return d.by_admitted ? _mm_xor_si128(any, _mm_set1_epi8(-1)) : any;
    }

    // Judges one block and returns 0xFF in each lane whose bet passes. A comparison yields 0xFF,
    // which is -1 in a byte, so subtracting a comparison result adds one to the lanes where it is
    // true.
    __m128i passes16(const __m128i* col) const {
        const __m128i one = _mm_set1_epi8(1);
        __m128i held = _mm_setzero_si128();
        for (const Link& link : links_) {
            __m128i fails = _mm_setzero_si128();
            const __m128i below = _mm_set1_epi8(static_cast<char>(link.fmin - 1));
            const __m128i above = _mm_set1_epi8(static_cast<char>(link.fmax + 1));
            const int end = link.first_panel + link.panel_count;
            for (int i = link.first_panel; i < end; ++i) {
                // Every few panels: stop once every lane's link is decided.
                if (((i - link.first_panel) & 3) == 0 && i != link.first_panel) {
                    // Failures only rise. A lane is settled when it is already above fmax, or when
                    // it has reached fmin and would stay within fmax even if every remaining panel
                    // failed. With bounds 0..5 and four panels left, 0 or 1 failures settle it as
                    // holding. The loop stops only when all 16 lanes are settled, and the final
                    // test then reads the right answer from the failures so far.
                    const __m128i out = _mm_cmpgt_epi8(fails, _mm_set1_epi8(link.fmax));
                    const __m128i in = _mm_and_si128(
                        _mm_cmpgt_epi8(fails, below),
                        _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(link.fmax - (end - i) + 1)), fails));
                    if (_mm_movemask_epi8(_mm_or_si128(out, in)) == 0xFFFF) break;
                }
                const Panel& p = panels_[static_cast<std::size_t>(i)];
                const Op* op = ops_.data() + p.first_op;
                const Op* op_end = op + p.op_count;
                __m128i hits = _mm_setzero_si128();
                __m128i fail;
                if (p.test_runs) {
                    __m128i cur = _mm_setzero_si128(), best = _mm_setzero_si128();
                    for (; op != op_end; ++op) {
                        if (!op->is_code) {
                            // An unset row ends the run in every lane; the best lengths are
                            // already recorded.
                            cur = _mm_setzero_si128();
                            continue;
                        }
                        const __m128i h = _mm_cmpeq_epi8(col[op->row], op->code);
                        hits = _mm_sub_epi8(hits, h);
                        // A hit lengthens the run by one and a miss masks it to 0: hit, hit, miss,
                        // hit gives 1, 2, 0, 1 and a best of 2.
                        cur = _mm_and_si128(_mm_add_epi8(cur, one), h);
                        best = _mm_max_epu8(best, cur);
                    }
                    fail = refused(best, p.runs);
                } else {
                    for (; op != op_end; ++op) hits = _mm_sub_epi8(hits, _mm_cmpeq_epi8(col[op->row], op->code));
                    fail = _mm_setzero_si128();
                }
                // Joining the two results with OR makes a panel count as one failure even when
                // hits and runs both fail.
                if (p.test_hits) fail = _mm_or_si128(fail, refused(hits, p.hits));
                fails = _mm_sub_epi8(fails, fail);
            }
            // Adds one to the lanes with fmin <= failures <= fmax; the bounds are moved by one
            // because the comparison is strict.
            held = _mm_sub_epi8(held, _mm_and_si128(_mm_cmpgt_epi8(fails, below), _mm_cmpgt_epi8(above, fails)));
        }
        __m128i pass = _mm_setzero_si128();
        // A lane passes when its number of held links equals one of the admitted totals; if none
        // is admitted, no bet passes.
        for (std::uint8_t b : totals_) pass = _mm_or_si128(pass, _mm_cmpeq_epi8(held, _mm_set1_epi8(static_cast<char>(b))));
        return pass;
    }

    int rows_ = 13;
    std::vector<std::uint8_t> totals_;
    std::vector<Op> ops_;
    std::vector<Panel> panels_;
    std::vector<Link> links_;
};

}  // namespace
#endif

// Both builds return bet numbers from 1 in ascending order. The SSE2 one does not need the number
// of matches, while the other gives it to the compiled filter to limit panels that test hits
// alone.
std::vector<std::uint32_t> passing_bets(const GeneratedBetList& list, const LinkConditionTables& t,
                                        const FilterOptions& options) {
#if defined(__SSE2__)
    return BatchFilter(t, options).passing(list);
#else
    const CompiledLinkFilter filter(t, static_cast<int>(list.matches.size()), options);
    std::vector<std::uint32_t> kept;
    kept.reserve(list.size());
    for (std::size_t b = 0; b < list.size(); ++b)
        if (filter.passes(CompiledLinkFilter::pack(list, b))) kept.push_back(static_cast<std::uint32_t>(b + 1));
    return kept;
#endif
}

GeneratedBetList keep_bets(const GeneratedBetList& list, const std::vector<std::uint32_t>& kept) {
    return list.with_bets(kept);
}

// --- editor rows -----------------------------------------------------------------

std::string editor_item_text(int code, const std::function<std::string(const std::string&)>& translate) {
    // Builds the fixed layout that split_entry takes apart: a blank, the type padded to 9
    // characters, " - " and the value. An empty translate leaves the texts as they are.
    auto shown = [&translate](std::string_view text) {
        return translate ? translate(std::string(text)) : std::string(text);
    };
    const std::string type = shown(EventCatalogue::type_text(code));
    std::string s = " ";
    s += type;
    std::size_t points = 0;
    for (unsigned char ch : type)
        if ((ch & 0xC0) != 0x80) ++points;
    if (points < 9) s.append(9 - points, ' ');
    s += " - ";
    s += shown(EventCatalogue::value_text(code));
    return s;
}

// Returns exactly `rows` lines, or none for a negative number, whatever the number of matches;
// matches beyond `rows` are left out.
std::vector<EditorLine> editor_rows(const GeneratedBetList& list, int rows,
                                    const std::function<std::string(const std::string&)>& translate) {
    std::vector<EditorLine> lines(static_cast<std::size_t>(std::max(rows, 0)));
    for (std::size_t m = 0; m < lines.size(); ++m) {
        EditorLine& line = lines[m];
        if (m >= list.matches.size()) {
            // A row without a match is disabled, shows the closed label on both sides and has no
            // items, not even the one for no event.
            line.enabled = false;
            line.home_label = line.away_label = kClosedRowLabel;
            continue;
        }
        const MatchInPlay& match = list.matches[m];
        // The item for no event comes first, so index 0 of a match's row always means no choice
        // and its events start at 1.
        line.items.push_back({kNoEventItem, 0});
        archives::MatchText teams = archives::split_match_text(match.name, match.home, match.away);
        line.home_label = std::move(teams.home);
        line.away_label = std::move(teams.away);
        for (int code : match.events) {
            // The list of events ends at its first 0.
            if (code == 0) break;
            line.items.push_back({editor_item_text(code, translate), code});
        }
    }
    return lines;
}

}  // namespace qd::betting
