#pragma once
// The values of one decomposed football bet as the development printouts and
// the bet viewer read them: the texts of its event rows, its stake with and
// without the stake tax, its total odds, the bet kept at a position of a
// filtered list, and, while the best-bookmaker development is applied, the
// chosen bookmaker's code, odds and name. A lookup gives its value, or
// nullopt when the value cannot be read (a bet, row position, event row or
// list position that does not exist, a zero divisor).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting/listed_wins.h"
#include "decomposition/bet_records.h"
#include "printing/decomposition_walker.h"

namespace qd::printing {

// Each bookmaker's code and odds for each event row by entry number (load
// order), 0 where none was typed; index [b][entry], b = 1..10, entry 1..N.
struct BookmakerTable {
    std::array<std::vector<float>, 11> codes;
    std::array<std::vector<double>, 11> odds;
    std::array<std::string, 11> names;  // slot 0 empty
};

// multiple_bonus_table: the bonus percent by group size for the bookmakers
// that pay one; 0 for every other bookmaker.
int multiple_bonus_percent(const std::string& bookmaker_name, int k);

struct BetViewSource {
    // decomposition_bet_tables: the table of each group index (nullptr: none).
    std::array<const decomposition::GroupTable*, 12> tables{};
    void set_tables(const decomposition::DecompositionBetTables& t) {
        for (std::size_t g = 0; g < t.size(); ++g) tables[g] = &t[g];
    }
    std::vector<std::string> event_strings;  // 1..N in display order (element 0 unused)
    std::vector<int> row_map;                // display row 1..N -> entry number (element 0 unused)
    const BookmakerTable* bookmakers = nullptr;
    std::string tax_text;                    // cmbtassap
    bool best_bookmaker = false;             // Command5 reads "Annulla SVE"
    // The tax that was in force when the best-bookmaker development was
    // applied (the list is held at it); the stakes carry it.
    double kept_tax = 0;
    std::array<const BetList*, 12> filtered{};  // filtered_bet_lists by group index
    // Stakes a stabilisation wrote carry no tax (it is paid on their sum):
    // every bet's (`Stabilised`) or only the reduced bets' (`ReducedStabilised`).
    enum class Stakes { Unit, Stabilised, ReducedStabilised };
    Stakes stakes = Stakes::Unit;
};

class DecompositionBetView {
public:
    explicit DecompositionBetView(BetViewSource source) : s_(std::move(source)) {}
    const BetViewSource& source() const { return s_; }

    // Row lookups (x bet, y row position 1..k, xy group index): schedule,
    // code, match, bet type, event and odds fields of the event row string.
    // A group index outside 0..11 gives "".
    std::optional<std::string> trova_palinsesto(std::int64_t x, int y, int xy) const { return row_field(x, y, xy, 1); }
    std::optional<std::string> trova_codice(std::int64_t x, int y, int xy) const { return row_field(x, y, xy, 2); }
    std::optional<std::string> trova_partite(std::int64_t x, int y, int xy) const { return row_field(x, y, xy, 3); }
    std::optional<std::string> trova_tipo(std::int64_t x, int y, int xy) const { return row_field(x, y, xy, 4); }
    std::optional<std::string> trova_evento(std::int64_t x, int y, int xy) const { return row_field(x, y, xy, 5); }
    std::optional<std::string> trova_quota(std::int64_t x, int y, int xy) const { return row_field(x, y, xy, 7); }
    std::optional<std::string> row_field(std::int64_t x, int y, int xy, int field) const;

    // Total odds; 0 for a group index outside 0..11.
    std::optional<double> trova_quotatot(std::int64_t x, int xy) const;
    // The stake as stored to the cent (an exact half to the even one: 0,605
    // is 0,60), or (tassa) the stake its win is paid on (win_rule); nullopt
    // with `tassa` when the tax shown is no number.
    std::optional<rt::Cents> trova_importo(std::int64_t x, int xy, bool tassa) const;
    // The rule of a bet's win here, for the window's bonus percent
    // `bonus_text` (a text of its list, "12,50"; 0 when none): the stakes of
    // the source, the tax shown in cmbtassap or the kept tax while the
    // best-bookmaker development is applied, and no bonus under it (the
    // stored odds carry the bookmaker's own).
    betting::BetWinRule win_rule(std::string_view bonus_text) const;
    // A bet's win by that rule; nullopt when the bet does not exist or the
    // tax shown is no number.
    std::optional<rt::Cents> bet_win(std::int64_t x, int xy, std::string_view bonus_text) const;
    std::optional<rt::Cents> trova_importo_fil(std::int64_t x, int xy, bool tassa) const { return trova_importo(x, xy, tassa); }
    // Entry x of group xy's filtered list; 0 for a group index outside 0..11.
    std::optional<std::int64_t> trova_xfiltr(std::int64_t x, int xy) const;
    // Best-bookmaker row lookup: k 0 code, 1 odds of the bet's bookmaker for
    // the row, 2..4 code, match, bet type of the row, 5 the bookmaker's name;
    // "" for tipo outside 0..11 or k outside 0..5. The bookmaker is the bet
    // store's field: a bet without one has no value for 0, 1 and 5.
    std::optional<std::string> trova_cod_quota(int tipo, std::int64_t x, int y, int k) const;

    // The event row (display order) at row position y of a bet; nullopt
    // when the bet or position does not exist.
    std::optional<int> event_row(std::int64_t x, int y, int xy) const;
    const decomposition::BetRecord* bet(std::int64_t x, int xy) const;

private:
    BetViewSource s_;
};

}  // namespace qd::printing
