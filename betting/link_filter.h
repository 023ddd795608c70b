#pragma once
// The And/Link filter of the bets of a betting window, and the rows of the
// link editor. A bet passes when the number of its holding links is an
// admitted total; a link holds when the number of its panels the bet
// satisfies lies in the link's range; a panel tests the bet's hits (rows where
// the bet has the panel's event) and its longest run of consecutive hits.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "betting/bet_generation.h"
#include "betting/link_conditions.h"

namespace qd::betting {

struct FilterOptions {
    // Rows a panel tests (13 in the betting windows, 20 in the decomposition).
    int rows = 13;
    // Whether the kept state (k + 1) * 10 admits k (the betting windows) or
    // only the state k does (the decomposition filters).
    bool kept_state_admits = true;
};

// Whether a state value admits k.
bool state_admits(std::int16_t state, int k, bool kept_state_admits);

// Hits and longest run of consecutive hits of a bet's row codes (row m at
// index m - 1, 0 beyond the bet's matches) on panel d of link c over rows
// 1..rows: rows the panel names no event for (0) are passed over; a miss or
// an unset row (500) ends a run.
struct HitsAndRun {
    int hits = 0;
    int longest_run = 0;
};
HitsAndRun hits_and_run(const LinkConditionTables& t, int c, int d, const std::vector<int>& row_codes, int rows);

// One bet checked rule by rule against the tables (the reference form of the
// compiled filter below). `matches` is the number of matches in play.
bool bet_passes(const LinkConditionTables& t, const std::vector<int>& row_codes, int matches,
                const FilterOptions& options = {});

// The conditions compiled once for many bets: each panel's row codes as a
// byte vector, its admitted counts as bit sets.
class CompiledLinkFilter {
public:
    CompiledLinkFilter(const LinkConditionTables& t, int matches, const FilterOptions& options = {});
    ~CompiledLinkFilter();
    CompiledLinkFilter(CompiledLinkFilter&&) noexcept;
    CompiledLinkFilter& operator=(CompiledLinkFilter&&) noexcept;
    // A bet's row codes packed for passes(): 32 bytes, row m at byte m - 1.
    using PackedRows = std::array<std::uint8_t, 32>;
    static PackedRows pack(std::string_view bet_event_codes);
    // The same from element j of a bet list, without its texts.
    static PackedRows pack(const GeneratedBetList& list, std::size_t j);
    bool passes(const PackedRows& rows) const;
    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

// The 1-based numbers of the bets of `list` that pass, in order.
std::vector<std::uint32_t> passing_bets(const GeneratedBetList& list, const LinkConditionTables& t,
                                        const FilterOptions& options = {});
// The list with only the given bets (1-based, ascending); matches kept, per-bet
// stakes emptied.
GeneratedBetList keep_bets(const GeneratedBetList& list, const std::vector<std::uint32_t>& kept);

// --- rows of a link editor -------------------------------------------------
struct EditorItem {
    std::string text;
    int code = 0;  // 0: no event
    bool operator==(const EditorItem&) const = default;
};
// One event row of a link editor: a caption or a list of items (each with its
// event code), the two team labels, whether the row can be used.
struct EditorLine {
    std::string caption;
    std::vector<EditorItem> items;
    std::string home_label, away_label;
    std::string percentage;  // the decomposition row's percentage
    bool enabled = true;
    bool operator==(const EditorLine&) const = default;
};
// What a link editor offers the betting window to fill its rows (0-based).
class LinkEditorRows {
public:
    virtual ~LinkEditorRows() = default;
    virtual int editor_row_count() const = 0;
    virtual void set_editor_line(int row, const EditorLine& line) = 0;
};

inline constexpr const char* kNoEventItem = " - - - - - - - - - - ";
inline constexpr const char* kClosedRowLabel = ". . . . . .";
// The item of one event: a blank, the type text padded with blanks to nine
// characters, " - ", the value text; type and value through `translate`
// (as they are when it is empty).
std::string editor_item_text(int code, const std::function<std::string(const std::string&)>& translate = {});
// The rows for the matches in play of `list`: for each match the "no event"
// item and one item per event (its texts through `translate`, as the betting
// window shows them); the team labels the match's two teams (a text
// without known teams split at its first "-"); rows
// after the last match closed. Matches beyond `rows` are left out.
std::vector<EditorLine> editor_rows(const GeneratedBetList& list, int rows = 13,
                                    const std::function<std::string(const std::string&)>& translate = {});

}  // namespace qd::betting
