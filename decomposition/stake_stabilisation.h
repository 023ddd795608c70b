#pragma once
// Stake stabilisation of both decomposition windows ("Stabilizza Resa") and
// its undo ("Annulla Stabilizzazione"). Every bet of the ticked groups (or
// their bets kept by the link filter) gets its own stake, so that every
// winning bet pays about the same. In mode "Normale" a stake below 1 raises
// the unit stake by one list entry and starts again, at most five entries
// above the first attempt's; "Multipli di 3" rounds the stakes to multiples
// of 3. A series of attempts is computed in memory; the unit-stake list and
// the bets are touched once, at its end.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "betting/stabilisation.h"
#include "decomposition/bet_records.h"
#include "decomposition/decomposition_model.h"
#include "platform/runtime/cents.h"

namespace qd::decomposition {

// A figure held as a double (a total odds, a stake, a percent) to the cent;
// 0 when it is no figure.
rt::Cents to_cents(double value);

class DecompositionModel;
using betting::StabilisationMode;

// One attempt at unit stake u against the total to pay T.
struct StabilisationAttempt {
    // Beyond: a stake passes the largest a bet record holds
    // (BetRecord::kLargestStake), said with kStakeBeyond.
    enum class Outcome { GiveUp, Raise, Stakes, Beyond };
    Outcome outcome = Outcome::GiveUp;
    std::vector<rt::Cents> stakes;  // in walk order (Stakes only)
    bool warning = false;       // "Multipli di 3": some bet returns no more than the stakes
    // Texts of the panel (Stakes only): total to pay before the tax (caption
    // and Tag), then the caption with the tax; wins and their yields; the
    // total possible win and its yield.
    std::string total_tag, total_caption, vinmax_caption, vinmin_caption, resamax_caption, resamin_caption;
    std::string vinmaxott, resatotale;
};

inline constexpr const char* kStakeBeyond =
    "Impossibile Stabilizzare la resa: la puntata di una o più scommesse supererebbe 687.194.767,35 €.";

// Whether a bet record holds every one of these stabilised stakes
// (BetRecord::kLargestStake): a stabilisation gives all of them or none.
bool held_by_the_bets(std::span<const rt::Cents> stakes);

// `percent_sign`: the Formula 1 window writes "%" after the two yields.
// The stakes are betting::stabilised_stakes of the total odds, the total to
// pay and the unit stake to the cent, the rule of the betting windows.
StabilisationAttempt stabilisation_attempt(std::span<const double> odds, double total_to_pay, double unit_stake,
                                           StabilisationMode mode, const std::string& tax_text, double bonus,
                                           bool percent_sign);

// The figures of stabilised bets (odds and stakes in walk order): the total
// to pay (Tag before the tax, caption with it), the least and the greatest
// win with the bonus, the total possible win (the wins as listed, to the
// cent), the three yields on the total with the tax. Only the texts of the
// result are filled.
// The same texts of total odds and stakes held to the cent.
StabilisationAttempt stabilised_texts(std::span<const rt::Cents> odds, std::span<const rt::Cents> stakes,
                                      const std::string& tax_text, double bonus, bool percent_sign);
// Every figure to the cent: each win the stake times the total odds with
// the bonus, rounded once (betting::staked_figures), the stake tax on top of
// the sum of the stakes.
StabilisationAttempt stabilised_figures(std::span<const double> odds, std::span<const BetStake> stakes,
                                        const std::string& tax_text, double bonus, bool percent_sign);

// The window around a stabilisation: messages and the unit-stake list.
class StabilisationHost {
public:
    virtual ~StabilisationHost() = default;
    // An information box with the translated Italian text.
    virtual void message(const std::string& italian) = 0;
    virtual int unit_stake_index() const = 0;
    virtual int unit_stake_count() const = 0;
    virtual std::string unit_stake_text(int index) const = 0;
    // Selects an entry as a click on it does (its handler develops again).
    virtual void select_unit_stake(int index) = 0;
    virtual StabilisationMode mode() const = 0;
};

// The bets a stabilisation walks, in order: groups ascending, ticked by
// value (enabled or not); all bets of the group's count (integral) or the
// kept list (filtered). The same walk collects the odds and writes the
// stakes back, so stake j goes to the bet whose odds were collected as j.
struct StabilisationWalk {
    struct Part {
        int g = 0;
        std::int64_t count = 0;            // bets 1..count when `bets` is empty
        std::vector<std::uint32_t> bets;   // the kept bet numbers
    };
    std::vector<Part> parts;
    std::size_t size() const;
    template <class F>
    void each(F&& f) const {
        for (const Part& p : parts) {
            if (p.bets.empty())
                for (std::int64_t n = 1; n <= p.count; ++n) f(p.g, n);
            else
                for (std::uint32_t n : p.bets) f(p.g, static_cast<std::int64_t>(n));
        }
    }
};
StabilisationWalk stabilisation_walk(const DecompositionModel& m, bool filtered);

// The figures of the stabilised bets of the integral or filtered development
// (the kept bets when the filter kept some), from the stakes they hold, as
// the stabilisation writes them.
void stabilised_win_range(DecompositionModel& m);
void stabilised_win_range(DecompositionModel& m, bool filtered);

// Command13_Click: the reduced development when shown (by hook), else the
// filtered one when the filter kept bets, else the integral one. A
// stabilisation that succeeds writes the stakes and enters the stabilised
// state of the model (DecompositionModel::enter_stabilised) in its mode.
void stabilise_stakes(DecompositionModel& m, StabilisationHost& host);
// stab_int / stab_filtr (and their Formula 1 twins).
void stabilise_development(DecompositionModel& m, StabilisationHost& host, bool filtered);

// Command18_Click, the one undo of every stabilisation (integral, filtered,
// reduced; both windows), run also before anything develops the bets anew:
// the stabilised state left, the first attempt's unit stake selected again,
// the ten saved texts restored, every bet of the ticked groups with the
// stake the generators give, the win range of the development in force
// shown anew. Nothing happens while the stakes are not stabilised.
void cancel_stake_stabilisation(DecompositionModel& m, StabilisationHost& host);

// --- a stabilisation saved with a decomposition ---------------------------
// The stakes of the walked bets, group by group in the walk's order (none
// for a group the walk does not reach): what a saved decomposition keeps.
using GroupStakes = std::array<std::vector<BetStake>, kGroupCount>;
GroupStakes walked_stakes(const DecompositionModel& m, const StabilisationWalk& walk);
// The walked bets given these stakes; false, nothing changed, when they do
// not fit the walk's bets one for one or are not stakes a stabilisation
// makes (stakes_a_stabilisation_makes, with the stake tax in force), or a
// stake a bet record does not hold.
bool put_walked_stakes(DecompositionModel& m, const StabilisationWalk& walk, const GroupStakes& stakes);

using betting::kLargestTotalToPay;
// Whether these are stakes a stabilisation can have made: each to the cent,
// and betting::stakes_a_stabilisation_makes over every group's stakes.
bool stakes_a_stabilisation_makes(const GroupStakes& stakes, double tax_percent);

// A stabilisation of the integral or filtered development (the kept bets
// when the filter kept some) entered again as it was saved: the stakes a
// stabilisation at the unit stake in force gives its bets against their
// total to pay in `mode`, computed in memory (no raise, no message), which
// are the stakes "Stabilizza Resa" made (a file's own list of stakes is
// compared with them, never taken instead); then the model enters the
// stabilised state in `mode` (on the best bookmakers when their
// development is in force) with its figures, as "Stabilizza Resa" leaves
// them. false, nothing changed, when no stabilisation gives every bet a
// stake at this unit stake.
bool restore_stabilisation(DecompositionModel& m, const StabilisationHost& host, Stabilisation mode);

// The figures of the panel that "Annulla Stabilizzazione" gives back, kept
// from the panel as it stands (the figures before the first stabilisation).
void keep_figures_for_undo(DecompositionModel& m);

// While it lives, a "Normale" stabilisation raises the unit stake: the
// development that follows the list keeps the ticks (and, Formula 1, the
// stakes), and gives no stabilisation up.
class RaisingUnitStake {
public:
    explicit RaisingUnitStake(DecompositionModel& m);
    ~RaisingUnitStake();
    RaisingUnitStake(const RaisingUnitStake&) = delete;
    RaisingUnitStake& operator=(const RaisingUnitStake&) = delete;

private:
    DecompositionModel& m_;
    bool was_;
};

// The stake the window's generators give a bet at the unit stake in force.
BetStake generated_stake(const DecompositionModel& m);

}  // namespace qd::decomposition
