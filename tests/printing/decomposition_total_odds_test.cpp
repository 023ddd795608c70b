// A bet's total odds and win read the same, to the cent, in the viewer, in
// the development printout, in the win ranges (integral and kept bets) and,
// in the winnings grid of a win check, and, where its rule takes the same
// stake, in the total possible win, for both decomposition windows, over
// many generated bets.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "betting/amounts.h"
#include "decomposition/decomposition_model.h"
#include "decomposition/f1_development.h"
#include "decomposition/win_checks.h"
#include "decomposition/win_range.h"
#include "platform/print/recording_surface.h"
#include "printing/decomposition_bet_frame.h"
#include "printing/decomposition_bet_view.h"
#include "printing/decomposition_development.h"
#include "printing/decomposition_f1_viewer.h"
#include "printing/f1_development_printout.h"

namespace qd::printing {
namespace {

using decomposition::DecompositionKind;
using decomposition::DecompositionModel;

// What each place shows of one bet.
struct Shown {
    std::string viewer_odds, viewer_win, printed_odds, printed_win, range_min, range_max, kept_min, kept_max;
    std::string grid_win = "(not checked)";  // the winnings grid's row of the bet, when its rule matches
    std::string total_win = "(not checked)";  // the panel's total possible win over this one bet
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "viewer " << s.viewer_odds << " / " << s.viewer_win << ", printout " << s.printed_odds << " / "
              << s.printed_win << ", win range " << s.range_min << " .. " << s.range_max << ", kept bets' range "
              << s.kept_min << " .. " << s.kept_max << ", winnings grid " << s.grid_win << ", total possible win " << s.total_win;
}

std::string after(const print::RecordingSurface& p, const std::string& word) {
    for (const auto& t : p.texts())
        if (t.text.rfind(word, 0) == 0) return t.text.substr(word.size());
    return "(none)";
}

std::string without_euro(std::string s) {
    if (s.size() > 4 && s.substr(s.size() - 4) == " €") s.resize(s.size() - 4);
    return s;
}

struct Case {
    std::vector<std::string> odds;  // one event row each; the bet takes them all
    std::string unit, tax, bonus;
};

std::string describe(const Case& c) {
    std::ostringstream os;
    for (const auto& o : c.odds) os << o << " x ";
    os << "stake " << c.unit << ", tax " << c.tax << ", bonus " << c.bonus;
    return os.str();
}

// The winnings grid's row of the one bet of group k = n once every row has
// happened, as the panel shows it.
std::string grid_win(DecompositionModel& m, int n) {
    const std::uint32_t all = (std::uint32_t{1} << n) - 1;
    decomposition::CheckInputs in = decomposition::check_inputs(m, all);
    in.filtered_size = 0;  // the integral development listed
    const decomposition::CheckResult r =
        m.kind == DecompositionKind::Football
            ? decomposition::run_check(decomposition::tables_of(m), in)
            : decomposition::run_check(m.f1_tables, in);
    if (r.winners.size() != 1) return "(no winner)";
    return decomposition::amount_number(r.winners[0].amount);
}

// The football window: one group of k = N (a single bet) developed, its win
// range, its viewer and its development printout.
Shown football(const Case& c) {
    DecompositionModel m(DecompositionKind::Football);
    for (auto& g : m.groups) {
        g.count = 0;
        g.ticked = false;
    }
    const int n = static_cast<int>(c.odds.size());
    for (int r = 0; r < n; ++r) m.rows[static_cast<std::size_t>(r)].lblquote = c.odds[static_cast<std::size_t>(r)];
    m.frame2_tag = std::to_string(n);
    m.cmbScomm_tag = c.unit;
    m.cmbtassap_text = c.tax;
    m.cmbbonus_text = c.bonus;
    const int g = n - 2;
    m.groups[static_cast<std::size_t>(g)].count = 1;
    m.groups[static_cast<std::size_t>(g)].ticked = true;
    EXPECT_TRUE(m.elabora_int(g));
    m.sum_ticked_totals();
    decomposition::vincita_max_min(m, true);
    const decomposition::WinRangePanel integral = m.panel;
    // The same bet kept by the link filter.
    m.groups[static_cast<std::size_t>(g)].lblfiltrate = "1";
    m.filtered_bet_lists[static_cast<std::size_t>(g)] = {1};
    m.sum_ticked_totals();
    decomposition::vincita_max_min_filtrate(m, true);

    BetViewSource s;
    s.tables[static_cast<std::size_t>(g)] = &m.groups[static_cast<std::size_t>(g)].table;
    s.event_strings.assign(static_cast<std::size_t>(n) + 1, "");
    s.row_map.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int r = 1; r <= n; ++r) {
        s.event_strings[static_cast<std::size_t>(r)] = "#P#" + std::to_string(r) + "#H" + std::to_string(r) +
                                                       "-A#1X2#1#Ita - A#" + c.odds[static_cast<std::size_t>(r - 1)] +
                                                       "#" + std::to_string(r);
        s.row_map[static_cast<std::size_t>(r)] = r;
    }
    s.tax_text = c.tax;
    const DecompositionBetView view(s);
    const BetViewFrame f = build_bet_view(view, 1, n, BetViewPlace{}, c.bonus);

    DevelopmentPrintInput in;
    in.groups[static_cast<std::size_t>(g)] = {true, "1"};
    in.total_caption = "1";
    in.dalla = in.alla = "1";
    in.bonus_text = c.bonus;
    in.n = n;
    in.view = &view;
    print::RecordingSurface p(print::PageSize{96 * 6.0, 66 * 12.0});
    print_development(p, in, untranslated);

    Shown shown{f.total_odds, without_euro(f.win), after(p, "Quota Tot. "), after(p, "Vincita € "),
                integral.vinmin_caption, integral.vinmax_caption, m.panel.vinmin_caption, m.panel.vinmax_caption};
    // The winnings grid lists the bet's win as the viewer shows it, whatever
    // the tax and the bonus.
    shown.grid_win = grid_win(m, n);
    if (c.tax == "0") {
        // The total possible win sums stake x odds on the stake as stored: one bet's win without tax.
        shown.total_win = integral.vinmaxott == m.panel.vinmaxott ? integral.vinmaxott : "(differs)";
    }
    return shown;
}

// The Formula 1 window: the same, through its own generator, viewer and
// development printout.
Shown formula1(const Case& c) {
    DecompositionModel m(DecompositionKind::Formula1);
    for (auto& g : m.groups) {
        g.count = 0;
        g.ticked = false;
    }
    const int n = static_cast<int>(c.odds.size());
    for (int r = 0; r < n; ++r) {
        decomposition::EventRow& row = m.rows[static_cast<std::size_t>(r)];
        row.lblcod = std::to_string(r + 1);
        row.lbldesc = "Driver " + std::to_string(r + 1);
        row.lblev = "Vincente GP";
        row.event_code = 6;
        row.lblquote = c.odds[static_cast<std::size_t>(r)];
    }
    m.frame2_tag = std::to_string(n);
    m.cmbScomm_tag = c.unit;
    m.cmbtassap_text = c.tax;
    m.cmbbonus_text = c.bonus;
    const int g = n - 2;
    m.groups[static_cast<std::size_t>(g)].count = 1;
    m.groups[static_cast<std::size_t>(g)].ticked = true;
    decomposition::f1_sviluppa_gruppo(m, g);
    m.sum_ticked_totals();
    decomposition::vincita_max_min(m, true);
    const decomposition::WinRangePanel integral = m.panel;
    m.groups[static_cast<std::size_t>(g)].lblfiltrate = "1";
    m.filtered_bet_lists[static_cast<std::size_t>(g)] = {1};
    m.sum_ticked_totals();
    decomposition::vincita_max_min_filtrate(m, true);

    const decomposition::F1GroupTable& t = m.f1_tables[static_cast<std::size_t>(g)];
    std::vector<F1ViewerSlot> slots;
    F1DecompositionBets bets;
    bets.tables[static_cast<std::size_t>(g)].emplace_back();
    for (int k = 0; k <= n; ++k) {
        const decomposition::f1_bet_slot b = t.slot(1, k);
        slots.push_back({b.code, b.driver, b.odds, b.event, b.total_odds, b.stake, b.won_flag});
        bets.tables[static_cast<std::size_t>(g)][0].push_back(
            {b.code, b.driver, b.odds, b.event, b.bet_type, b.total_odds, b.stake});
    }
    const F1ViewerDisplay d = f1_visualizza(slots, n, 1, 1, 0, false, c.bonus, c.tax);

    F1DevelopmentInput in;
    in.bets = &bets;
    in.ticked[static_cast<std::size_t>(g)] = true;
    in.lblint.fill(". . . . . .");
    in.lblint[static_cast<std::size_t>(g)] = "1";
    in.lblint[12] = "1";
    in.lblfiltrate = in.lblint;
    in.from = in.to = "1";
    in.frame2_tag = std::to_string(n);
    in.bonus_text = c.bonus;
    in.tax_text = c.tax;
    print::RecordingSurface p;
    EXPECT_EQ(print_f1_development(p, in, untranslated), 1);

    Shown shown{d.quota_totale.value_or("(none)"), without_euro(d.vincita.value_or("(none)")),
                after(p, "Quota Tot. "), after(p, "Vincita € "), integral.vinmin_caption, integral.vinmax_caption,
                m.panel.vinmin_caption, m.panel.vinmax_caption};
    // The Formula 1 grid lists the win as the viewer shows it, bonus included.
    shown.grid_win = grid_win(m, n);
    if (c.tax == "0") shown.total_win = integral.vinmaxott == m.panel.vinmaxott ? integral.vinmaxott : "(differs)";
    return shown;
}

bool agree(const Shown& s) {
    return s.viewer_odds == s.printed_odds && s.viewer_win == s.printed_win && s.range_min == s.viewer_win &&
           s.range_max == s.viewer_win && s.kept_min == s.viewer_win && s.kept_max == s.viewer_win &&
           (s.grid_win == "(not checked)" || s.grid_win == s.viewer_win) &&
           (s.total_win == "(not checked)" || s.total_win == s.viewer_win);
}

std::vector<Case> sweep_cases() {
    std::vector<Case> cases = {
        {{"1,80", "3,20", "4,50", "1,75"}, "1,00", "0", "0"},
        {{"1,80", "4,50", "1,75"}, "1,00", "0", "0"},  // 14.174999... in single precision
        {{"1,80", "4,50", "1,75"}, "2,00", "0", "5,00"},
        {{"1,85", "2,15"}, "10,00", "0", "0"},
    };
    const char* odds[] = {"1,05", "1,10", "1,15", "1,25", "1,33", "1,45", "1,50", "1,65", "1,75", "1,80",
                          "1,85", "1,95", "2,05", "2,10", "2,25", "2,40", "2,75", "3,10", "3,20", "3,40",
                          "3,75", "4,33", "4,50", "5,25", "6,50", "7,00", "9,50", "12,00", "17,50", "26,00"};
    const char* units[] = {"1,00", "0,50", "1,50", "2,00", "2,35", "3,00", "7,65", "10,00", "25,50", "100,00"};
    const char* bonuses[] = {"0", "0", "5", "8", "12,5", "20"};
    const char* taxes[] = {"0", "0", "0", "2", "5", "10"};
    std::mt19937 rng(20121);
    for (int i = 0; i < 1500; ++i) {
        Case c;
        const int n = 2 + static_cast<int>(rng() % 8);
        for (int r = 0; r < n; ++r) c.odds.push_back(odds[rng() % std::size(odds)]);
        c.unit = units[rng() % std::size(units)];
        c.tax = taxes[rng() % std::size(taxes)];
        c.bonus = bonuses[rng() % std::size(bonuses)];
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace

TEST(DecompositionTotalOdds, football_viewer_printout_and_win_ranges_show_one_figure_per_bet) {
    int disagreements = 0;
    for (const Case& c : sweep_cases()) {
        const Shown s = football(c);
        if (!agree(s) && ++disagreements <= 20) ADD_FAILURE() << describe(c) << ": " << s;
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(DecompositionTotalOdds, formula1_viewer_printout_and_win_ranges_show_one_figure_per_bet) {
    int disagreements = 0;
    for (Case c : sweep_cases()) {
        // The Formula 1 lists: whole stakes, whole bonus percents.
        c.unit = std::to_string(1 + std::stoi(c.unit)) + ",00";
        c.bonus = std::to_string(std::stoi(c.bonus));
        const Shown s = formula1(c);
        if (!agree(s) && ++disagreements <= 20) ADD_FAILURE() << describe(c) << ": " << s;
    }
    EXPECT_EQ(disagreements, 0);
}

}  // namespace qd::printing

namespace qd::printing {

TEST(DecompositionTotalOdds, worked_examples_read_to_the_cent_in_both_windows) {
    struct Example {
        Case c;
        const char *football_odds, *football_win, *f1_odds, *f1_win;
    };
    const Example examples[] = {
        // 1,80 x 4,50 x 1,75 is 14,175 exactly, half to even 14,18 in both
        // windows (whatever the singles or doubles the rows' odds are held in).
        {{{"1,80", "4,50", "1,75"}, "1,00", "0", "0"}, "14,18", "14,18", "14,18", "14,18"},
        {{{"1,80", "3,20", "4,50", "1,75"}, "1,00", "0", "0"}, "45,36", "45,36", "45,36", "45,36"},
        {{{"1,80", "3,20", "4,50", "1,75"}, "10,00", "0", "10"}, "45,36", "498,96", "45,36", "498,96"},
        // Tax 10 on a stake of 2: the win is paid on the net stake 2.
        {{{"2,10", "1,85", "1,50"}, "2,00", "10", "0"}, "5,83", "11,66", "5,83", "11,66"},
    };
    for (const Example& e : examples) {
        const Shown f = football(e.c), f1 = formula1(e.c);
        EXPECT_EQ(f.viewer_odds, e.football_odds) << describe(e.c);
        EXPECT_EQ(f.viewer_win, e.football_win) << describe(e.c);
        EXPECT_TRUE(agree(f)) << describe(e.c) << ": " << f;
        EXPECT_EQ(f1.viewer_odds, e.f1_odds) << describe(e.c);
        EXPECT_EQ(f1.viewer_win, e.f1_win) << describe(e.c);
        EXPECT_TRUE(agree(f1)) << describe(e.c) << ": " << f1;
    }
}

}  // namespace qd::printing
