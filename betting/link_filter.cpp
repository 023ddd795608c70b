#include "betting/link_filter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "betting/event_catalogue.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qd::betting {

namespace {

int clamp_count(int v, int hi) { return std::clamp(v, 0, hi); }

// Longest run of set bits, from a table for 13 bits.
struct RunTable {
    std::array<std::uint8_t, 1 << 13> longest{};
    RunTable() {
        for (unsigned x = 0; x < longest.size(); ++x) {
            unsigned y = x;
            std::uint8_t n = 0;
            while (y) {
                y &= y >> 1;
                ++n;
            }
            longest[x] = n;
        }
    }
};
const RunTable& run_table() {
    static const RunTable t;
    return t;
}
int longest_run_of(std::uint32_t mask) {
    if (mask < (1u << 13)) return run_table().longest[mask];
    int n = 0;
    while (mask) {
        mask &= mask >> 1;
        ++n;
    }
    return n;
}

}  // namespace

bool state_admits(std::int16_t state, int k, bool kept_state_admits) {
    return state == k || (kept_state_admits && state == (k + 1) * 10);
}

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
            run = false;
            continue;
        }
        if (ev == e) {
            ++out.hits;
            if (run || first) ++r;
            else {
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
            if (!h && !r) continue;
            if (h && !r) {
                int j = 0;
                for (int m = 1; m <= std::min(matches, rows); ++m) {
                    const int ev = m <= static_cast<int>(row_codes.size()) ? row_codes[m - 1] : 0;
                    if (ev == t.and_panel_events[c][d][m]) ++j;
                }
                if (!state_admits(t.admitted_hit_counts[c][d][j], j, o.kept_state_admits)) --s;
                continue;
            }
            const HitsAndRun hr = hits_and_run(t, c, d, row_codes, rows);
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
        alignas(16) std::array<std::uint8_t, 32> events{};  // 0xFF: never a hit
        std::uint32_t admitted_hits = 0;                    // bit k: k hits admitted
        std::uint32_t admitted_runs = 0;                    // bit k: a run of k admitted
        bool test_hits = false, test_runs = false;
        // Rows the panel names no event for are passed over by runs: the hit
        // mask is compressed over the other rows, 7 bits at a time.
        bool compress = false;
        std::array<std::uint8_t, 3> chunk_width{};
        std::array<std::array<std::uint8_t, 128>, 3> chunk{};
    };
    struct Link {
        int first_panel = 0, panel_count = 0;  // into panels: the panels with a condition
        int s0 = 0;                            // the link's number of panels
        int lo = 0, hi = 0;
    };
    std::vector<Panel> panels;
    std::vector<Link> links;
    std::uint32_t row_mask = 0;  // rows 1..rows
    std::array<std::int16_t, kMaxPanels + 1> totals{};
    int rows = 13;

    std::uint32_t hit_mask(const Panel& p, const PackedRows& bet) const {
#if defined(__SSE2__)
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bet.data()));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bet.data() + 16));
        const __m128i b0 = _mm_load_si128(reinterpret_cast<const __m128i*>(p.events.data()));
        const __m128i b1 = _mm_load_si128(reinterpret_cast<const __m128i*>(p.events.data() + 16));
        const auto lo = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a0, b0)));
        const auto hi = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a1, b1)));
        return (lo | (hi << 16)) & row_mask;
#else
        std::uint32_t mask = 0;
        for (int i = 0; i < rows; ++i)
            if (bet[i] == p.events[i]) mask |= 1u << i;
        return mask;
#endif
    }

    static std::uint32_t compressed(const Panel& p, std::uint32_t mask) {
        if (!p.compress) return mask;
        std::uint32_t out = 0;
        int shift = 0;
        for (int k = 0; k < 3; ++k) {
            out |= static_cast<std::uint32_t>(p.chunk[k][(mask >> (7 * k)) & 127]) << shift;
            shift += p.chunk_width[k];
        }
        return out;
    }
};

CompiledLinkFilter::CompiledLinkFilter(const LinkConditionTables& t, int matches, const FilterOptions& o)
    : impl_(std::make_unique<Impl>()) {
    Impl& x = *impl_;
    x.rows = clamp_count(o.rows, kMaxRows);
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
            p.events.fill(0xFF);
            std::uint32_t passed_over = 0;
            // Hit counts alone look at the matches in play only; with runs,
            // at every row (a row beyond the matches never hits either way).
            const int limit = p.test_runs ? x.rows : hit_rows;
            for (int m = 1; m <= x.rows; ++m) {
                const int e = t.and_panel_events[c][d][m];
                if (e == 0) passed_over |= 1u << (m - 1);
                else if (e >= 1 && e <= 254 && m <= limit) p.events[m - 1] = static_cast<std::uint8_t>(e);
            }
            for (int k = 0; k <= kMaxRows; ++k) {
                if (state_admits(t.admitted_hit_counts[c][d][k], k, o.kept_state_admits)) p.admitted_hits |= 1u << k;
                if (state_admits(t.admitted_run_lengths[c][d][k], k, o.kept_state_admits)) p.admitted_runs |= 1u << k;
            }
            if (p.test_runs && passed_over != 0) {
                p.compress = true;
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t keep = (~passed_over >> (7 * k)) & 127 & (x.row_mask >> (7 * k));
                    p.chunk_width[k] = static_cast<std::uint8_t>(std::popcount(keep));
                    for (std::uint32_t v = 0; v < 128; ++v) {
                        std::uint32_t out = 0;
                        int bit = 0;
                        for (int i = 0; i < 7; ++i)
                            if (keep & (1u << i)) {
                                if (v & (1u << i)) out |= 1u << bit;
                                ++bit;
                            }
                        p.chunk[k][v] = static_cast<std::uint8_t>(out);
                    }
                }
            }
            x.panels.push_back(p);
        }
        link.panel_count = static_cast<int>(x.panels.size()) - link.first_panel;
        x.links.push_back(link);
    }
}

CompiledLinkFilter::~CompiledLinkFilter() = default;
CompiledLinkFilter::CompiledLinkFilter(CompiledLinkFilter&&) noexcept = default;
CompiledLinkFilter& CompiledLinkFilter::operator=(CompiledLinkFilter&&) noexcept = default;

CompiledLinkFilter::PackedRows CompiledLinkFilter::pack(std::string_view codes) {
    PackedRows rows{};
    const std::size_t n = std::min<std::size_t>(codes.size() / 2, rows.size());
    for (std::size_t m = 0; m < n; ++m)
        rows[m] = static_cast<std::uint8_t>((codes[2 * m] - '0') * 10 + (codes[2 * m + 1] - '0'));
    return rows;
}

bool CompiledLinkFilter::passes(const PackedRows& bet) const {
    const Impl& x = *impl_;
    int held = 0;
    for (const Impl::Link& link : x.links) {
        int s = link.s0;
        const int end = link.first_panel + link.panel_count;
        for (int i = link.first_panel; i < end; ++i) {
            // Out of reach: s only falls, so below the range it stays below;
            // inside it with too few panels left to leave it, it holds.
            if (s < link.lo) break;
            if (s <= link.hi && s - (end - i) >= link.lo) break;
            const Impl::Panel& p = x.panels[static_cast<std::size_t>(i)];
            const std::uint32_t mask = x.hit_mask(p, bet);
            if (p.test_hits && !(p.admitted_hits >> std::popcount(mask) & 1u)) {
                --s;
                continue;
            }
            if (p.test_runs && !(p.admitted_runs >> longest_run_of(Impl::compressed(p, mask)) & 1u)) --s;
        }
        if (link.lo <= s && s <= link.hi) ++held;
    }
    return x.totals[static_cast<std::size_t>(held)] == held;
}

std::vector<std::uint32_t> passing_bets(const GeneratedBetList& list, const LinkConditionTables& t,
                                        const FilterOptions& options) {
    const CompiledLinkFilter filter(t, static_cast<int>(list.matches.size()), options);
    std::vector<std::uint32_t> kept;
    kept.reserve(list.size());
    for (std::size_t b = 0; b < list.size(); ++b)
        if (filter.passes(CompiledLinkFilter::pack(list.bet_event_codes[b])))
            kept.push_back(static_cast<std::uint32_t>(b + 1));
    return kept;
}

GeneratedBetList keep_bets(const GeneratedBetList& list, const std::vector<std::uint32_t>& kept) {
    GeneratedBetList out;
    out.matches = list.matches;
    out.most_match_events = list.most_match_events;
    out.bet_event_codes.reserve(kept.size());
    out.bet_odds_texts.reserve(kept.size());
    out.bet_total_odds.reserve(kept.size());
    for (std::uint32_t b : kept) {
        out.bet_event_codes.push_back(list.bet_event_codes[b - 1]);
        out.bet_odds_texts.push_back(list.bet_odds_texts[b - 1]);
        out.bet_total_odds.push_back(list.bet_total_odds[b - 1]);
    }
    return out;
}

// --- editor rows -----------------------------------------------------------------

std::string editor_item_text(int code) {
    const std::string_view type = EventCatalogue::type_text(code);
    std::string s = " ";
    s += type;
    std::size_t points = 0;
    for (unsigned char ch : type)
        if ((ch & 0xC0) != 0x80) ++points;
    if (points < 9) s.append(9 - points, ' ');
    s += " - ";
    s += EventCatalogue::value_text(code);
    return s;
}

std::vector<EditorLine> editor_rows(const GeneratedBetList& list, int rows) {
    std::vector<EditorLine> lines(static_cast<std::size_t>(std::max(rows, 0)));
    for (std::size_t m = 0; m < lines.size(); ++m) {
        EditorLine& line = lines[m];
        if (m >= list.matches.size()) {
            line.enabled = false;
            line.home_label = line.away_label = kClosedRowLabel;
            continue;
        }
        const MatchInPlay& match = list.matches[m];
        line.items.push_back({kNoEventItem, 0});
        const auto dash = match.name.find('-');
        line.home_label = match.name.substr(0, dash);
        line.away_label = dash == std::string::npos ? std::string() : match.name.substr(dash + 1);
        for (int code : match.events) {
            if (code == 0) break;
            line.items.push_back({editor_item_text(code), code});
        }
    }
    return lines;
}

}  // namespace qd::betting
