#pragma once
// Yield stabilisation of the betting windows: every bet gets its own stake,
// inversely proportional to its total odds, so that every winning bet pays
// about the same; stakes rounded up to five cents, in mode "Multipli di 3"
// to the nearest multiple of 3 (at least 3). In mode "Normale" a stake below
// 1 raises the unit stake by one list entry and starts again, at most five
// entries above the first. Shared by the football and Formula 1 windows.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "betting/betting_summary.h"
#include "platform/runtime/cents.h"

namespace qd::betting {

enum class StabilisationMode { Normal = 0, MultiplesOf3 = 1 };  // cmbstabilizza's list index

// The smallest multiple of 0,05 not below a stake held to the cent
// (0,52 -> 0,55, 13,83 -> 13,85, 5,00 -> 5,00).
rt::Cents round_up_to_five_cents(rt::Cents stake);
// The nearest multiple of 3, a remainder of exactly 1,50 going down, at
// least 3 (4,50 -> 3, 4,55 -> 6, 1,20 -> 3).
rt::Cents round_to_multiple_of_three(rt::Cents stake);

// One attempt at stabilising the stakes of bets with these total odds, at
// unit stake u against the total to pay T the panel shows (with the stake
// tax), the one rule of both betting windows, both decomposition windows
// and the reduced bets. With S the sum of the total odds, the stake factor
// is k = S x u / T; T >= k x u refuses. Each bet's stake is k / q x u,
// worked out exactly, to the cent (half to even), then up to five cents; in
// "Normale" a stake below 1,00 asks for a raise of the unit stake. A bet
// whose stake times its total odds does not pass the sum of the stakes
// refuses. "Multipli di 3" then takes each stake to its multiple of 3 and
// warns when a bet no longer passes the sum.
struct StakesAttempt {
    enum class Outcome { Refused, Raise, Stakes };
    Outcome outcome = Outcome::Refused;
    std::vector<rt::Cents> stakes;  // one per total odds, in their order (Stakes only)
    bool warning = false;
};
StakesAttempt stabilised_stakes(std::span<const rt::Cents> total_odds, rt::Cents total_to_pay, rt::Cents unit_stake,
                                StabilisationMode mode);

// The figures of bets with their own stakes (which carry no tax), one by
// one in order: the sum of the stakes, the total to pay with the stake tax
// on top of it, the least and the greatest win and the total possible win
// (the sum of the wins, bet_win with the bonus).
struct StakedFigures {
    rt::Cents stakes, total_to_pay;
    rt::Cents least_win, greatest_win, total_win;
};
StakedFigures staked_figures(std::span<const rt::Cents> total_odds, std::span<const rt::Cents> stakes,
                             rt::Cents tax_percent, rt::Cents bonus_percent);

// The unit stake after a raise: its text read as a number, and the total to
// pay the amounts panel then shows, read back.
struct RaisedStake {
    rt::Cents unit_stake;
    rt::Cents total_to_pay;
};

struct StabilisationInput {
    const std::vector<rt::Cents>* total_odds = nullptr;  // q(1..N) as elements 0..N-1
    rt::Cents total_to_pay;       // T: the total to pay as shown, read back
    rt::Cents unit_stake;         // u
    int stake_index = 0;          // cmbScomm's list index
    int first_stake_index = 0;    // the marker: the index at the first click
    int last_stake_index = 1999;  // the unit stake list's last index
    StabilisationMode mode = StabilisationMode::Normal;
    rt::Cents tax_percent;        // cmbtassap
    rt::Cents bonus_percent;      // cmbbonus
    // Moves the unit stake to `new_index` (the window selects it and its
    // handler shows the new total); empty: no raise possible.
    std::function<RaisedStake(int new_index)> raise;
    // Each step of a run (1.. per run), for the progress caption.
    std::function<void(int step)> step;
};

enum class StabilisationOutcome { Stabilised, Refused };

struct StabilisationResult {
    StabilisationOutcome outcome = StabilisationOutcome::Refused;
    std::vector<rt::Cents> stakes;  // elements 0..N, element i the stake of bet i (Stabilised only)
    bool warning = false;       // "Multipli di 3": some bet would not return the sum
    int raises = 0;
    int stake_index = 0;        // the unit stake's index at the end
    // Texts of the amounts panel (Stabilised only).
    std::string total_tag, total_caption, lblvinmax, lblvinmin, lblresamax, lblresamin;
};

StabilisationResult stabilise(const StabilisationInput& in);

// The amounts panel's figures of stabilised bets (step 11 of "Stabilizza
// Resa"): the total to pay of the stakes (Tag before the stake tax, caption
// with it), the greatest and the least win with the bonus and their yields
// on the total with the tax. `stakes` as the stabilisation leaves them:
// element i the stake of bet i (total_odds[i - 1]), element 0 unused. Only
// the texts of the result are filled.
StabilisationResult stabilised_figures(const std::vector<rt::Cents>& total_odds, const std::vector<rt::Cents>& stakes,
                                       rt::Cents tax_percent, rt::Cents bonus_percent);

// The largest total to pay the windows show to the cent: thirteen digits
// before the decimal comma.
inline constexpr double kLargestTotalToPay = 9'999'999'999'999.99;
inline constexpr rt::Cents kLargestTotal = rt::Cents::of(999'999'999'999'999);
// Whether these are stakes a stabilisation can have made, whichever window
// (both betting windows, both decomposition windows) and development: every
// stake above 0, and the total to pay they add to, with the stake tax
// (percent, 0 or more), no more than the windows show (kLargestTotal).
// Stakes read from a file are taken only then.
bool stakes_a_stabilisation_makes(std::span<const rt::Cents> stakes, double tax_percent);

// The amounts panel of a stabilised system (both betting windows): the
// result's texts, "Scommesse ad Importo Variabile" for the unit stake, the
// unit stake list and its caption hidden, "Stabilizza Resa" and the mode
// list hidden, "Annulla Stabilizzazione" shown.
inline constexpr const char* kVariableStakes = "Scommesse ad Importo Variabile";
void show_stabilised(BettingSummary& s, const StabilisationResult& r);
// The first step of "Annulla Stabilizzazione": the unit stake and its
// controls back, "Stabilizza Resa" shown, the undo button hidden.
void show_unit_stake_controls(BettingSummary& s);
// The controls of variable stakes: "Scommesse ad Importo Variabile", the unit
// stake and "Stabilizza Resa" hidden, "Annulla Stabilizzazione" offered.
void show_variable_stake_controls(BettingSummary& s);

// The ten texts kept at the first stabilisation and put back by its undo,
// in this order: captions of lblvinmin, lblvinmax, lblresamax, lblresamin;
// tags of the same four; tag and caption of lbltotoalescomm(0).
using StabilisationSavedValues = std::array<std::string, 10>;
StabilisationSavedValues save_stabilisation_values(const BettingSummary& s);
void restore_stabilisation_values(BettingSummary& s, const StabilisationSavedValues& v);

// Italian refusal and warning texts.
inline constexpr const char* kStabilisationRefused =
    "Impossibile Stabilizzare la resa, una o più scommesse non possono generare una RESA UTILE!";
inline constexpr const char* kStabilisationWarning =
    "La stabilizzazione per multipli di 3 ha generato una o più scommesse con resa negativa!";
// The step caption's Italian text by mode (the step number follows after
// two blanks).
const char* stabilisation_step_text(StabilisationMode mode);

}  // namespace qd::betting
