#pragma once
// The four saved-system files, each a struct with its writer and its reader
// over the bytes of the record codec (Windows-1252 "Write" lists). A writer
// throws qd::RecordError for a value the codec cannot hold (a text with a
// double quote) or qd::Error for a struct that would not read back; a reader
// parses the whole file first and throws qd::RecordError, with its line, for
// an early end, a count beyond its bound or a non-number where a number is
// due. Nothing is applied to a window before a whole parse.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/search_plan.h"
#include "betting/bet_generation.h"
#include "betting/button_memory.h"
#include "betting/reopened_system.h"
#include "betting/link_conditions.h"
#include "decomposition/bookmakers.h"

namespace qd::rt {
class DatWriter;
class DatReader;
}  // namespace qd::rt

namespace qd::systems {

// Bounds a reader checks every count against.
inline constexpr int kMaxAnalysisRows = 32767;   // rows of an analysis (16-bit recordset positions)
inline constexpr int kMaxBets = 20000;           // generated bets of a betting window
inline constexpr int kMaxStateItems = 21;        // hit / run states 0..20 on one open line
inline constexpr int kMatchEventSlots = 10;      // event slots of bet_match_events
inline constexpr int kFootballDecompositionRows = 20;
inline constexpr int kF1DecompositionRows = 13;
inline constexpr int kDecompositionGroups = 12;  // g = 0..11, k = g + 2
inline constexpr int kBookmakers = decomposition::kBookmakers;
inline constexpr int kStabilisationValues = 10;

// ---- the link block ---------------------------------------------------------
// Betting layout: per panel the number of matches in play, its events, hit and
// run states. Decomposition layout: per panel its event count, the row count,
// its events, hit and run states. The reader starts from the reset defaults.
enum class LinkLayout : std::uint8_t { Betting, Decomposition };

// `rows`: the matches in play (betting) or event rows N (decomposition);
// `rows_value`: the number written on each betting panel's first line.
void write_link_block(rt::DatWriter& out, const betting::LinkConditionTables& tables, LinkLayout layout, int rows,
                      double rows_value = 0);
// Reads the block into `tables` (already at its defaults). `rows`: the
// events of a betting panel, one per match in play of the rows read before
// it (the number its first line repeats is a caption's, made again).
void read_link_block(rt::DatReader& in, betting::LinkConditionTables& tables, LinkLayout layout, int rows);

// Reads the 1000 has-flag pairs of the decomposition files.
void write_link_flags(rt::DatWriter& out, const betting::LinkConditionTables& tables);
void read_link_flags(rt::DatReader& in, betting::LinkConditionTables& tables);

// The tables at the defaults a reader starts from.
betting::LinkConditionTables default_link_tables();

// ---- shared pieces of the two betting files ---------------------------------
struct WinFigures {
    bool filtered = false;  // Label8(0) shows the filtered heading
    std::string min_win, max_win, max_yield, min_yield;
    bool operator==(const WinFigures&) const = default;
};

struct Amounts {
    int bonus_index = 0, tax_index = 0, stake_index = 0;  // cmbbonus, cmbtassap, cmbScomm
    std::string bet_count;        // lblscomgen
    std::string total_to_pay;     // lbltotoalescomm(0) caption
    std::string total_before_tax; // lbltotoalescomm(0) Tag
    bool operator==(const Amounts&) const = default;
};

// ---- football system (name & "nus.dat") -------------------------------------
struct FootballSystemFile {
    struct League {
        int tick = 0;                // Check1(i)
        std::string match_day;       // cmbgior_camp(i) text
        bool operator==(const League&) const = default;
    };
    struct Row {  // one row of the working table; nullopt = Null
        std::array<std::optional<std::string>, 84> odds;  // fields "87".."170"
        std::optional<long long> match_number;            // "171"
        std::optional<std::string> schedule_code;         // "172"
        std::optional<std::string> schedule_number;       // "177"
        bool operator==(const Row&) const = default;
    };
    struct Bet {
        std::string event_codes;
        // The numbers as the file holds them (a bet list takes them to the
        // cent: betting::saved_stake).
        double total_odds = 0;
        double stake = 0;            // only when stabilised
        std::string odds_texts;
        std::string schedule;        // bet_match_schedules(j)
        bool operator==(const Bet&) const = default;
    };
    struct BetBlock {
        std::string cmdtabulato_tag;
        int max_events_per_match = 0;
        bool stabilised = false;
        bool multiples_of_3 = false;
        std::vector<Bet> bets;
        std::vector<std::string> match_codes;
        std::vector<std::string> match_schedules;
        // match_events[m][s]: slot s (0..9) of match m; written slot by slot.
        std::vector<std::array<int, kMatchEventSlots>> match_events;
        std::vector<std::string> match_names;
        std::vector<int> match_numbers;
        bool operator==(const BetBlock&) const = default;
    };
    struct Cell {  // a selected grid cell; nullopt = Null
        std::string match;
        int column = 0;
        std::optional<std::string> odds, schedule_code, schedule_number;
        bool operator==(const Cell&) const = default;
    };

    std::array<League, 45> leagues{};
    bool cups = false;
    std::vector<analysis::CupChoice> cup_matches;  // only when cups
    int cup_season_index = -1;                     // only when cups
    int season_index_from = 0;                     // CMBCAMPIONATOB
    int season_index_to = 0;                       // CMBCAMPIONATOB2
    double matches_in_play = 0;                    // lblpartsel
    double events_selected = 0;                    // lbleventisel
    std::vector<Row> rows;                         // match-number order
    std::vector<int> match_event_counts;           // one per row
    Amounts amounts;
    betting::ButtonStates buttons{};
    std::optional<WinFigures> win;                 // set once bets are generated
    std::optional<betting::LinkConditionTables> links;
    std::optional<BetBlock> bet_block;             // written only with win
    bool by_match_day = true;
    std::string analysis_date;
    std::string analysis_days;
    std::vector<Cell> cells;

    bool operator==(const FootballSystemFile&) const = default;
};

std::string write_football_system(const FootballSystemFile& file);
FootballSystemFile parse_football_system(std::string_view bytes);
// The analysis mode, date and days only (the pre-read): the same checks up to them.
FootballSystemFile parse_football_system_settings(std::string_view bytes);

// An archive name a system file may hand to the search: "cl####.mdb".
bool is_cup_archive_name(std::string_view name);

// The bets of a saved bet block as a bet list (codes, total odds, odds texts
// and, stabilised, the stakes); the matches in play are each window's own.
template <class BetBlock>
betting::GeneratedBetList saved_bet_lists(const BetBlock& b) {
    betting::GeneratedBetList list;
    list.most_match_events = b.max_events_per_match;
    std::vector<std::string_view> codes, odds_texts;
    codes.reserve(b.bets.size());
    odds_texts.reserve(b.bets.size());
    list.bet_total_odds.reserve(b.bets.size());
    // Stakes counted from 1, as the stabilisation leaves them (element 0 unused).
    if (b.stabilised) {
        list.bet_stakes.reserve(b.bets.size() + 1);
        list.bet_stakes.emplace_back();
    }
    for (const auto& bet : b.bets) {
        codes.push_back(bet.event_codes);
        odds_texts.push_back(bet.odds_texts);
        list.bet_total_odds.push_back(rt::nearest_cents(bet.total_odds).value_or(rt::Cents()));
        if (b.stabilised) list.bet_stakes.push_back(betting::saved_stake(bet.stake));
    }
    list.set_bet_texts(codes, odds_texts);
    return list;
}

// Its reverse for a writer: the bets of `list` into the block's bets, with
// their stakes when the block is stabilised (the per-match lists and any
// per-bet extra are each window's own).
template <class BetBlock>
void put_saved_bets(BetBlock& b, const betting::GeneratedBetList& list) {
    b.bets.resize(list.size());
    for (std::size_t j = 0; j < list.size(); ++j) {
        auto& bet = b.bets[j];
        bet.event_codes = list.bet_event_codes(j);
        bet.total_odds = list.bet_total_odds[j].value();
        // Bet j + 1's stake: the stakes count from 1.
        bet.stake = b.stabilised && j + 1 < list.bet_stakes.size() ? list.bet_stakes[j + 1].value() : 0.0;
        bet.odds_texts = list.bet_odds_texts(j);
    }
}

// ---- Formula 1 system (name & "nuf.dat") ------------------------------------
struct F1SystemFile {
    struct Bet {
        std::string event_codes;
        double total_odds = 0;  // as the file holds it, as the football file's
        double stake = 0;       // only when stabilised
        std::string odds_texts;
        bool operator==(const Bet&) const = default;
    };
    struct BetBlock {
        std::string cmdtabulato_tag;
        int max_events_per_match = 0;
        bool stabilised = false;
        bool multiples_of_3 = false;
        std::vector<Bet> bets;
        std::vector<std::string> match_codes;
        std::vector<std::array<int, kMatchEventSlots>> match_events;
        std::vector<std::string> match_names;
        std::vector<int> match_numbers;
        bool operator==(const BetBlock&) const = default;
    };
    // The picker's grid rows 1..G, six texts each.
    std::vector<std::array<std::string, 6>> grands_prix;
    int season_index = 0;
    double drivers_in_play = 0;   // lblpartsel
    double events_selected = 0;   // lbleventisel
    // Fields "9".."17" of each analysis row (championship, driver order); nullopt = no value.
    std::vector<std::array<std::optional<double>, 9>> rows;
    Amounts amounts;
    betting::ButtonStates buttons{};
    std::optional<WinFigures> win;
    std::optional<betting::LinkConditionTables> links;
    std::optional<BetBlock> bet_block;  // written only with win

    bool operator==(const F1SystemFile&) const = default;
};

// The columns of a grand prix of the picker's grid: its archive and date.
inline constexpr std::size_t kGrandPrixFile = 2, kGrandPrixDate = 4, kGrandPrixCircuit = 5;
// The field of a row holding its number in the analysis (field "16").
inline constexpr std::size_t kF1RowEntry = 7;

// Where a Formula 1 system file holds its grands prix and rows: the line
// of each grand prix, of the rows' count and of each row's last value.
struct F1SystemLines {
    std::vector<long> grands_prix;
    long rows_count = 0;
    std::vector<long> rows;
};

std::string write_f1_system(const F1SystemFile& file);
// Besides what every reader refuses: a grand prix the picker does not list
// (an archive name other than f1####.mdb, a date that is no date, one
// archive twice) and rows whose numbers are not those of an analysis (1 to
// the rows, each once). `lines`: where the grands prix and rows stand.
F1SystemFile parse_f1_system(std::string_view bytes);
F1SystemFile parse_f1_system(std::string_view bytes, F1SystemLines& lines);

// ---- the unit stake chosen before a stabilisation (both betting files) -------
// While the bets of a betting system are stabilised, its file keeps the index
// of the unit stake chosen before the stabilisation (lblvalorescommessainiziale,
// where "Annulla Stabilizzazione" and a new generation go back to), in items
// that every reader reads and leaves unused and that earlier versions wrote,
// as they are still written when there is no such index:
// - football: the schedule item of the first bet line (the per-bet schedules
//   are read and then replaced by the list that follows the bets), holding
//   kStakeIndexMark followed by the index;
// - Formula 1: fields "9" and "10" of the first row, which the window never
//   sets (written blank): the index, then the index of the unit stake in
//   force when saved. An earlier version keeps these fields as it read them
//   and writes them again: they count only while the second still names the
//   unit stake in force.
// A file without them (of an earlier version) opens as before: the undo
// stays at the unit stake in force.
inline constexpr const char* kStakeIndexMark = "unit stake index ";
std::optional<int> stake_index_before_stabilisation(const FootballSystemFile& f);
void keep_stake_index_before_stabilisation(FootballSystemFile& f, std::optional<int> index);
std::optional<int> stake_index_before_stabilisation(const F1SystemFile& f);
void keep_stake_index_before_stabilisation(F1SystemFile& f, std::optional<int> index);

// ---- the two decomposition files --------------------------------------------
struct DecompositionGroup {
    std::string count, count_tag;        // lblint(g)
    std::string filtered, filtered_tag;  // lblfiltrate(g)
    int tick = 0;                        // Check1(g)
    std::string min_win;                 // Check1(g).Tag
    std::string developed, max_win;      // lblsvil(g)
    bool operator==(const DecompositionGroup&) const = default;
};

struct DecompositionTotals {
    std::string count, count_tag, filtered, filtered_tag;  // lblint(12), lblfiltrate(12)
    std::string heading;                                    // Label8(0)
    std::string min_win, min_win_tag, max_win, max_win_tag;
    std::string min_yield, min_yield_tag, max_yield, max_yield_tag;
    int stake_index = 0, bonus_index = 0, tax_index = 0, stabilisation_index = 0;
    std::string stake_heading;                              // Label21
    std::string bet_count, bet_count_tag;                   // lblscomgen
    std::string total_to_pay, total_to_pay_tag;             // lbltotoalescomm(0)
    bool currency_visible = true, stake_list_visible = true;
    bool operator==(const DecompositionTotals&) const = default;
};

struct Stabilisation {
    std::string initial_stake_index;  // lblvalorescommessainiziale
    std::array<std::string, kStabilisationValues> saved_values{};
    bool operator==(const Stabilisation&) const = default;
};

// A bet kept by the link filter and the stake of that same bet.
struct FilteredEntry {
    float bet = 0;  // a Single in the football file, a whole number up to C(13, 6) in the Formula 1 one
    float stake = 0;
    bool operator==(const FilteredEntry&) const = default;
};

struct DecompositionLinks {
    betting::LinkConditionTables tables;  // has-flags included
    std::array<std::vector<FilteredEntry>, kDecompositionGroups> filtered;
    bool operator==(const DecompositionLinks&) const = default;
};

// ---- stabilised stakes --------------------------------------------------------
// While the stakes of a decomposition are stabilised, the Tag of each group's
// count (DecompositionGroup::count_tag, an item that every reader of the
// file reads and leaves unused, and that earlier versions wrote empty)
// carries the stakes of the group's bets that the stabilisation gave them,
// in the order it walks them; the Tag of the total count
// (DecompositionTotals::count_tag) reads kStakesOnBestBookmakers when they
// were stabilised on the odds of the best-bookmaker development.
inline constexpr const char* kStakesOnBestBookmakers = "SVE";
// "1.15;2.05;3": each stake as the shortest text that reads back as the same Single.
std::string stakes_tag(const std::vector<float>& stakes);
// The stakes a Tag holds; nullopt when it holds none (an empty Tag, or any
// text that is not such a list).
std::optional<std::vector<float>> stakes_of_tag(std::string_view tag);

// ---- reading a decomposition back ---------------------------------------------
// Besides what any reader refuses, the readers of the two decomposition
// files refuse (qd::RecordError, RecordFault::OutOfRange, with the line) a
// value its window never writes: N outside 1 .. its rows; in an event row 1..N a code other than "..." or four
// digits, odds that are no item of the odds list, a schedule number other
// than "..." or digits; a list choice outside its list; a kept bet outside
// its group or a stake the windows cannot show; the unit stake before a
// stabilisation outside its list; a guarantee the ticked groups do not
// offer; bookmaker odds, codes and columns the odds panel does not write
// (decomposition/bookmakers.h); a best-bookmaker caption other than its
// two. The captions and Tags of counts, totals, wins and yields are read
// and left to the window, which makes them again from the bets.

// ---- a reduction in force (football) ------------------------------------------
// While a reduction is in force the Tag of the reduced group's kept bets
// (DecompositionGroup::filtered_tag of group k - 2, an item that every
// reader reads and leaves unused, and that earlier versions wrote empty)
// names its guarantee: kGuaranteeMark followed by g ("garanzia 5"). The
// file's guarantee is then the item of (k, g) in the list that the saved
// ticks give with the groups of k and g ticked too
// (decomposition::saved_guarantee_item): a tick changed under a reduction
// leaves it in force. A file without the mark (of an earlier version)
// names an item of the list its ticks give.
inline constexpr const char* kGuaranteeMark = "garanzia ";
struct SavedGuarantee {
    int k = 0, g = 0;
    bool operator==(const SavedGuarantee&) const = default;
};
std::string guarantee_mark(int g);

// ---- football decomposition (name & "scp.dat") ------------------------------
struct FootballDecompositionFile {
    std::string rows_tag;  // Frame2.Tag: N
    // lblcod caption, Tag; lblserie caption, Tag; lbldesc, lblsel, lblev, lblquote, lblPalinsesto.
    std::array<std::array<std::string, 9>, kFootballDecompositionRows> rows{};
    std::array<DecompositionGroup, kDecompositionGroups> groups{};
    DecompositionTotals totals;
    std::optional<DecompositionLinks> links;
    std::optional<int> reduction_index;         // Combo1 while a reduction is in force
    std::optional<Stabilisation> stabilisation;
    struct BookmakerOdds {
        float code = 0;
        // As typed: written with the digits that give it back (a Single's
        // text for every odds a Single holds, as earlier files wrote them).
        double odds = 0;
        bool operator==(const BookmakerOdds&) const = default;
    };
    // [i][j]: row i (0..N-1), bookmaker j (0..9).
    std::vector<std::array<BookmakerOdds, kBookmakers>> bookmakers;
    // The columns of bkm3.dat, when the program folder held it.
    std::optional<decomposition::BookmakerColumns> bookmaker_file;
    std::string sve_caption;  // Command5

    int row_count() const;  // N from rows_tag
    // The pair of the reduction in force, from the mark (none: a file of an
    // earlier version, or no reduction).
    std::optional<SavedGuarantee> guarantee() const;
    // The ticks its guarantee list is built from: the saved ones, with the
    // groups of the marked pair ticked too.
    std::array<bool, kDecompositionGroups> guarantee_list_ticks() const;
    bool operator==(const FootballDecompositionFile&) const = default;
};

std::string write_football_decomposition(const FootballDecompositionFile& file);
FootballDecompositionFile parse_football_decomposition(std::string_view bytes);

// ---- Formula 1 decomposition (name & "scf.dat") -----------------------------
struct F1DecompositionFile {
    std::string rows_tag;  // Frame2.Tag: N
    // lblcod caption, Tag; lblserie caption, Tag; lbldesc, lblsel, lblev, lblquote.
    std::array<std::array<std::string, 8>, kF1DecompositionRows> rows{};
    std::array<DecompositionGroup, kDecompositionGroups> groups{};
    DecompositionTotals totals;
    std::optional<DecompositionLinks> links;
    std::optional<Stabilisation> stabilisation;

    int row_count() const;
    bool operator==(const F1DecompositionFile&) const = default;
};

std::string write_f1_decomposition(const F1DecompositionFile& file);
F1DecompositionFile parse_f1_decomposition(std::string_view bytes);

}  // namespace qd::systems
