#pragma once
// The development printouts of the Formula 1 decomposition window: every bet
// of the ticked groups (integral) or every bet the link filter kept
// (filtered), two ruled boxes side by side, page numbers on every page.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "betting/bet_stake.h"
#include "platform/print/print_surface.h"
#include "printing/betting_print.h"
#include "platform/print/page_header.h"

namespace qd::printing {

inline constexpr int kF1Groups = 12;  // group g holds bets of g + 2 events
inline constexpr const char* kUnreadValue = " . . . ";

struct F1DecompositionSlot {
    std::string code, driver, odds, event, bet_type;  // event-row slots 1..k (the event's whole name)
    double total_odds = 0;                             // slot 0, to the cent
    betting::BetStake stake;                           // slot 0 (stake with the stake tax)
};

// The bets of the decomposition as the printouts read them.
class F1BetSource {
public:
    virtual ~F1BetSource() = default;
    // Slot s of bet x of group g (slot 0 its totals, 1..k its event rows);
    // nullopt when the bet or slot does not exist.
    virtual std::optional<F1DecompositionSlot> slot(int g, std::int64_t x, std::int64_t s) const = 0;
    // The number of the bet at position p of group g's kept list; nullopt outside it.
    virtual std::optional<std::int64_t> kept(int g, std::int64_t p) const = 0;
};

// Bets held whole: tables[g][b - 1][slot] for bet b of group g;
// filtered[g][p - 1] the bet at position p of the group's kept list.
struct F1DecompositionBets : F1BetSource {
    std::array<std::vector<std::vector<F1DecompositionSlot>>, kF1Groups> tables;
    std::array<std::vector<std::int64_t>, kF1Groups> filtered;
    std::optional<F1DecompositionSlot> slot(int g, std::int64_t x, std::int64_t s) const override;
    std::optional<std::int64_t> kept(int g, std::int64_t p) const override;
};

// The bet accessors: nullopt when the bet, slot or position lies outside its
// table (the printout then prints " . . . "); a group index outside 0..11
// gives "" (texts), 0 (numbers) or "0" (stake).
std::optional<std::string> trova_codice(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy);
std::optional<std::string> trova_partite(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy);
std::optional<std::string> trova_evento(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy);
std::optional<std::string> trova_tipo(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy);
std::optional<std::string> trova_quota(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy);
std::optional<double> trova_quotatot(const F1BetSource& b, std::int64_t x, int xy);
// The stake as number text with a point (".5", "1.05", "10"); with `tassa`
// the stake less the stake tax of `tax_text` ("5").
std::optional<std::string> trova_importo(const F1BetSource& b, std::int64_t x, int xy, bool tassa,
                                         const std::string& tax_text);
std::optional<std::int64_t> trova_xfiltr(const F1BetSource& b, std::int64_t x, int xy);
// A stake as the accessor writes it: "###,##0.00", to the cent, an exact
// half to the even one (0,605 is "0,60").
std::string stake_number_text(betting::BetStake stake);

// Page break before a left-hand box: 0 when the next box of group `xy` fits,
// else begins a page (header, its number at the foot, "Sviluppo Scommesse")
// and returns the top of the next bet.
double controllo_finepag(print::PrintSurface& p, double h, int xy, const Translator& t);

struct F1DevelopmentInput {
    const F1BetSource* bets = nullptr;
    bool filtered = false;
    std::array<bool, kF1Groups> ticked{};
    std::array<std::string, kF1Groups + 1> lblint, lblfiltrate;  // counts as shown; element 12 the total
    std::string from, to;        // txtdalla, txtalla
    std::string frame2_tag;      // N, the event rows
    std::string bonus_text, tax_text;
    // Called before each printed bet with (value, maximum) of the progress
    // bar; the window lets pending events run there.
    std::function<void(std::int64_t, std::int64_t)> progress;
};

// Prints the integral or filtered development; the caller ends the
// document. Returns the number of bets printed.
std::int64_t print_f1_development(print::PrintSurface& p, const F1DevelopmentInput& in, const Translator& t);

}  // namespace qd::printing
