// Every value of a saved betting system, football and Formula 1, integral,
// filtered by a link and stabilised, made absurd, negative, zero, off the
// window's lists or one too many, and the file opened as a user opens it
// (File > Apri Scommessa, the system, "Apri"):
// - a value no window offers is refused in one box that names the system
//   and the line, and nothing opens;
// - a value the window makes from the bets (a count, a total, a win, a
//   yield, a bet's total odds) is made again: the window shows what the
//   unchanged file shows, which is what its bets give;
// - stakes no stabilisation makes open the bets at the unit stake, with one
//   word to the user.
// The file stays as it was (its bytes and its time), and the reopened
// window asks nothing when it is left unchanged, whichever way it is left.
// The systems are made as a user makes them: a real season searched by
// match day (football) or a Formula 1 championship analysed, events priced
// on the grid, "Integrali", "Filtro And/Link" or "Stabilizza Resa",
// "Salva Scommessa" and the systems manager.
#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "betting/choice_lists.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "systems/reopen.h"
#include "systems/system_files.h"
#include "systems/ui/frmapri.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"
#include "tests/support/test_support.h"

using qd::betting::ui::BettingPanels;
using qd::betting::ui::Form_f1g;
using qd::betting::ui::frmquadrivo;
using qd::betting::ui::LinkEditorWindow;
using qd::systems::F1SystemFile;
using qd::systems::FootballSystemFile;
using qd::systems::ui::frmapri;

namespace fs = std::filesystem;

namespace {

enum class Kind { Football, Formula1 };
enum class State { Integral, Filtered, Stabilised };

// What opening a damaged file does, by the state of the system it came from.
enum class Seen : char { Refused = 'R', Rebuilt = 'B', UnitStakes = 'U', NotApplicable = '-' };

// One value made wrong: in the struct a reader gives (both kinds, or one),
// or in the file's bytes (a count the writer keeps in step with its list).
struct Edit {
    std::function<void(FootballSystemFile&)> football;
    std::function<void(F1SystemFile&)> formula1;
    std::function<void(std::string&)> bytes;
};
template <class L>
Edit on_both(L edit) {
    return {edit, edit, {}};
}
Edit on_football(std::function<void(FootballSystemFile&)> edit) { return {std::move(edit), {}, {}}; }
Edit on_formula1(std::function<void(F1SystemFile&)> edit) { return {{}, std::move(edit), {}}; }

// The value, the fault, and what is seen for an integral, a filtered and a
// stabilised system ('-': the value is not in such a file); for a Formula 1
// system `seen_f1` when it differs.
// A refusal names the line of the file at fault: the first line the edit
// changed, or the line `line` finds (from the file as saved and as edited)
// when the edit changed more than one.
using LineAtFault = std::function<long(const std::string& saved, const std::string& edited)>;
struct Fault {
    const char* value;
    const char* fault;
    const char* seen;
    Edit edit;
    const char* seen_f1 = nullptr;
    LineAtFault line = {};
};

// The line (from 1) of a file where two versions of it first differ.
long first_changed_line(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return 1 + static_cast<long>(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(i), '\n'));
}

// The event codes of the first bet of a file the program saved.
std::string first_bet_codes(const std::string& saved) {
    try {
        return qd::systems::parse_football_system(saved).bet_block->bets.front().event_codes;
    } catch (const qd::Error&) {
        return qd::systems::parse_f1_system(saved).bet_block->bets.front().event_codes;
    }
}

// The first bet's line given once more right after it, the count left as it is.
std::function<void(std::string&)> first_bet_twice() {
    return [](std::string& bytes) {
        const std::size_t at = bytes.find("\r\n\"" + first_bet_codes(bytes) + "\",");
        if (at == std::string::npos) return;
        const std::size_t end = bytes.find("\r\n", at + 2);
        bytes.insert(end, bytes.substr(at, end - at));
    };
}

// The line of the last bet line that repeats the first bet.
long last_copy_of_the_first_bet(const std::string& saved, const std::string& edited) {
    const std::size_t at = edited.rfind("\r\n\"" + first_bet_codes(saved) + "\",");
    if (at == std::string::npos) return 0;
    return 2 + static_cast<long>(std::count(edited.begin(), edited.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The bonus list of each kind.
int bonus_items(const FootballSystemFile&) { return qd::betting::choice_list_size(qd::betting::ChoiceList::Bonus); }
int bonus_items(const F1SystemFile&) { return 101; }  // the whole percentages 0 to 100
// An event a match of the bets can carry that it does not: football "Goal"
// 60, Formula 1 "Non Classificato" 7 (the roads price 4 and 5, 3 and 4).
int unchosen_event(const FootballSystemFile&) { return 60; }
int unchosen_event(const F1SystemFile&) { return 7; }

// The first bet's first odds piece (six characters) and first code pair.
template <class F>
void first_odds(F& f, const char* piece) {
    f.bet_block->bets.front().odds_texts.replace(0, 6, piece);
}
template <class F>
void first_code(F& f, const char* pair) {
    f.bet_block->bets.front().event_codes.replace(0, 2, pair);
}

// The first row of the file with an event, and the field of its first event.
std::size_t first_priced_row(const FootballSystemFile& f) {
    for (std::size_t r = 0; r < f.rows.size(); ++r)
        for (const auto& o : f.rows[r].odds)
            if (o) return r;
    return 0;
}
std::size_t first_priced_field(const FootballSystemFile& f) {
    const auto& odds = f.rows[first_priced_row(f)].odds;
    for (std::size_t e = 0; e < odds.size(); ++e)
        if (odds[e]) return e;
    return 0;
}
std::size_t first_priced_row(const F1SystemFile& f) {
    for (std::size_t r = 0; r < f.rows.size(); ++r)
        for (std::size_t k = 3; k <= 6; ++k)
            if (f.rows[r][k]) return r;
    return 0;
}
std::size_t first_priced_field(const F1SystemFile& f) {
    for (std::size_t k = 3; k <= 6; ++k)
        if (f.rows[first_priced_row(f)][k]) return k;
    return 3;
}
void football_row_odds(FootballSystemFile& f, const char* odds) {
    f.rows[first_priced_row(f)].odds[first_priced_field(f)] = odds;
}
void f1_row_odds(F1SystemFile& f, double odds) { f.rows[first_priced_row(f)][first_priced_field(f)] = odds; }

// The matches (drivers) in play alone given another text: the line of the
// rows, the matches in play and the events selected ("450,3,6"), the link
// panels that follow it left as they are.
std::function<void(std::string&)> in_play_text(const char* text) {
    return [text](std::string& bytes) {
        long long rows = 0, in_play = 0, events = 0;
        try {
            const FootballSystemFile f = qd::systems::parse_football_system(bytes);
            rows = static_cast<long long>(f.rows.size());
            in_play = std::llround(f.matches_in_play);
            events = std::llround(f.events_selected);
        } catch (const qd::Error&) {
            const F1SystemFile f = qd::systems::parse_f1_system(bytes);
            rows = static_cast<long long>(f.rows.size());
            in_play = std::llround(f.drivers_in_play);
            events = std::llround(f.events_selected);
        }
        const std::string line = "\r\n" + std::to_string(rows) + "," + std::to_string(in_play) + "," + std::to_string(events) + "\r\n";
        const std::size_t at = bytes.find(line);
        if (at == std::string::npos) return;
        bytes.replace(at, line.size(), "\r\n" + std::to_string(rows) + "," + text + "," + std::to_string(events) + "\r\n");
    };
}

// The bet count alone given another text (`text`, or the count + 1 when
// null): the bet lines and the lists that follow left as they are.
std::function<void(std::string&)> bet_count_text(const char* text) {
    return [text](std::string& bytes) {
        std::string count;
        try {
            count = qd::systems::parse_football_system(bytes).amounts.bet_count;
        } catch (const qd::Error&) {
            count = qd::systems::parse_f1_system(bytes).amounts.bet_count;
        }
        const std::string item = "\r\n\"" + count + "\",\"";
        const std::size_t at = bytes.find(item);
        if (at == std::string::npos) return;
        const std::string now = text ? std::string(text) : std::to_string(std::stoll(count) + 1);
        bytes.replace(at, item.size(), "\r\n\"" + now + "\",\"");
    };
}

const std::vector<Fault>& faults() {
    using std::to_string;
    static const std::vector<Fault> table = {
        // The lists' choices: an entry of the list or nothing.
        {"bonus choice", "absurd", "RRR", on_both([](auto& f) { f.amounts.bonus_index = 30000; })},
        {"bonus choice", "negative", "RRR", on_both([](auto& f) { f.amounts.bonus_index = -5; })},
        {"bonus choice", "one past the list", "RRR", on_both([](auto& f) { f.amounts.bonus_index = bonus_items(f); })},
        {"stake tax choice", "absurd", "RRR", on_both([](auto& f) { f.amounts.tax_index = 30000; })},
        {"stake tax choice", "negative", "RRR", on_both([](auto& f) { f.amounts.tax_index = -5; })},
        {"stake tax choice", "one past the list", "RRR", on_both([](auto& f) { f.amounts.tax_index = 21; })},
        {"unit stake choice", "absurd", "RRR", on_both([](auto& f) { f.amounts.stake_index = 30000; })},
        {"unit stake choice", "negative", "RRR", on_both([](auto& f) { f.amounts.stake_index = -5; })},
        {"unit stake choice", "one past the list", "RRR", on_both([](auto& f) { f.amounts.stake_index = 2000; })},
        // The counts of the selection: made again from the rows; the link
        // panels hold one event per match in play of the rows.
        {"matches in play", "absurd", "RRR", {{}, {}, in_play_text("1e30")}},
        {"matches in play", "negative", "RRR", {{}, {}, in_play_text("-5")}},
        {"matches in play", "zero", "BBB", {{}, {}, in_play_text("0")}},
        {"matches in play", "one too many", "BBB", {{}, {}, in_play_text("4")}},
        // No more matches (drivers) are in play than the analysis has.
        {"matches in play", "more than the rows", "RRR", {{}, {}, in_play_text("40000")}},
        {"events selected", "absurd", "BBB", on_both([](auto& f) { f.events_selected = 1e30; })},
        {"events selected", "negative", "BBB", on_both([](auto& f) { f.events_selected = -5; })},
        {"events selected", "zero", "BBB", on_both([](auto& f) { f.events_selected = 0; })},
        {"events selected", "one too many", "BBB", on_both([](auto& f) { f.events_selected += 1; })},
        {"events of a match", "absurd", "RRR",
         on_football([](FootballSystemFile& f) { f.match_event_counts[first_priced_row(f)] = 40000; })},
        {"events of a match", "negative", "BBB",
         on_football([](FootballSystemFile& f) { f.match_event_counts[first_priced_row(f)] = -5; })},
        {"events of a match", "zero", "BBB",
         on_football([](FootballSystemFile& f) { f.match_event_counts[first_priced_row(f)] = 0; })},
        {"events of a match", "one too many", "BBB",
         on_football([](FootballSystemFile& f) { f.match_event_counts[first_priced_row(f)] += 1; })},
        // The rows' odds: odds of the list, on the fields of the events only.
        {"odds of an event", "absurd", "RRR", on_football([](FootballSystemFile& f) { football_row_odds(f, "1e30"); })},
        {"odds of an event", "negative", "RRR", on_football([](FootballSystemFile& f) { football_row_odds(f, "-2"); })},
        {"odds of an event", "zero", "RRR", on_football([](FootballSystemFile& f) { football_row_odds(f, "0"); })},
        {"odds of an event", "off the list", "RRR",
         on_football([](FootballSystemFile& f) { football_row_odds(f, "0,50"); })},
        {"odds of an event", "one too many", "RRR",
         on_football([](FootballSystemFile& f) { f.rows[first_priced_row(f)].odds[70] = "1,85"; })},
        {"odds of an event", "absurd", "RRR", on_formula1([](F1SystemFile& f) { f1_row_odds(f, 1e30); })},
        {"odds of an event", "negative", "RRR", on_formula1([](F1SystemFile& f) { f1_row_odds(f, -2); })},
        {"odds of an event", "zero", "RRR", on_formula1([](F1SystemFile& f) { f1_row_odds(f, 0); })},
        {"odds of an event", "off the list", "RRR", on_formula1([](F1SystemFile& f) { f1_row_odds(f, 1.234); })},
        {"odds of an event", "one too many", "RRR",
         on_formula1([](F1SystemFile& f) { f.rows[first_priced_row(f)][2] = 5.0; })},
        {"schedule code of a match", "absurd", "RRR",
         on_football([](FootballSystemFile& f) { f.rows[first_priced_row(f)].schedule_code = "1e30"; })},
        {"schedule code of a match", "negative", "RRR",
         on_football([](FootballSystemFile& f) { f.rows[first_priced_row(f)].schedule_code = "-5"; })},
        {"schedule code of a match", "one too many", "RRR",
         on_football([](FootballSystemFile& f) { f.rows[first_priced_row(f)].schedule_code = "12345"; })},
        {"schedule code of a driver", "absurd", "RRR",
         on_formula1([](F1SystemFile& f) { f.rows[first_priced_row(f)][8] = 1e30; })},
        {"schedule code of a driver", "negative", "RRR",
         on_formula1([](F1SystemFile& f) { f.rows[first_priced_row(f)][8] = -5.0; })},
        {"schedule code of a driver", "one too many", "RRR",
         on_formula1([](F1SystemFile& f) { f.rows[first_priced_row(f)][8] = 12345.0; })},
        {"match number of a row", "absurd", "RRR",
         on_football([](FootballSystemFile& f) { f.rows[first_priced_row(f)].match_number = 40000; })},
        {"match number of a row", "negative", "RRR",
         on_football([](FootballSystemFile& f) { f.rows[first_priced_row(f)].match_number = -5; })},
        // The bet count sizes the bets: a count unlike them is damage.
        {"bet count", "absurd", "RRR", {{}, {}, bet_count_text("1e30")}},
        {"bet count", "negative", "RRR", {{}, {}, bet_count_text("-5")}},
        {"bet count", "zero", "RRR", {{}, {}, bet_count_text("0")}},
        {"bet count", "one too many", "RRR", {{}, {}, bet_count_text(nullptr)}},
        // Captions: made again from the bets.
        {"total to pay", "absurd", "BBB", on_both([](auto& f) { f.amounts.total_to_pay = "99.999.999,00"; })},
        {"total to pay", "negative", "BBB", on_both([](auto& f) { f.amounts.total_to_pay = "-5,00"; })},
        {"total to pay", "zero", "BBB", on_both([](auto& f) { f.amounts.total_to_pay = "0,00"; })},
        {"total before the tax", "absurd", "BBB", on_both([](auto& f) { f.amounts.total_before_tax = "1e30"; })},
        {"total before the tax", "negative", "BBB", on_both([](auto& f) { f.amounts.total_before_tax = "-5"; })},
        {"total before the tax", "zero", "BBB", on_both([](auto& f) { f.amounts.total_before_tax = "0"; })},
        {"least win", "absurd", "BBB", on_both([](auto& f) { f.win->min_win = "1.000.000,00"; })},
        {"least win", "negative", "BBB", on_both([](auto& f) { f.win->min_win = "-35,10"; })},
        {"least win", "zero", "BBB", on_both([](auto& f) { f.win->min_win = "0,00"; })},
        {"greatest win", "absurd", "BBB", on_both([](auto& f) { f.win->max_win = "1e30"; })},
        {"greatest win", "negative", "BBB", on_both([](auto& f) { f.win->max_win = "-5,00"; })},
        {"greatest yield", "absurd", "BBB", on_both([](auto& f) { f.win->max_yield = "259,29%"; })},
        {"least yield", "negative", "BBB", on_both([](auto& f) { f.win->min_yield = "-92.233.720.368.547.700,00%"; })},
        // The filtered flag: the bets a filter kept are fewer than the
        // matches' combinations, unfiltered bets are all of them.
        {"bets filtered", "off", "-R-", on_both([](auto& f) { f.win->filtered = false; })},
        {"bets filtered", "on", "B-B", on_both([](auto& f) { f.win->filtered = true; })},
        // The bet block.
        {"bet list of the printouts", "off the list", "RRR",
         on_both([](auto& f) { f.bet_block->cmdtabulato_tag = "tutte"; })},
        {"most events of a match", "absurd", "RRR", on_both([](auto& f) { f.bet_block->max_events_per_match = 40000; })},
        {"most events of a match", "negative", "BBB", on_both([](auto& f) { f.bet_block->max_events_per_match = -5; })},
        {"most events of a match", "zero", "BBB", on_both([](auto& f) { f.bet_block->max_events_per_match = 0; })},
        {"most events of a match", "one too many", "BBB",
         on_both([](auto& f) { f.bet_block->max_events_per_match += 1; })},
        {"total odds of a bet", "absurd", "BBB", on_both([](auto& f) { f.bet_block->bets.front().total_odds = 1e30f; })},
        {"total odds of a bet", "negative", "BBB", on_both([](auto& f) { f.bet_block->bets.front().total_odds = -2; })},
        {"total odds of a bet", "zero", "BBB", on_both([](auto& f) { f.bet_block->bets.front().total_odds = 0; })},
        {"stake of a bet", "absurd", "--U", on_both([](auto& f) { f.bet_block->bets.front().stake = 1e30f; })},
        {"stake of a bet", "negative", "--U", on_both([](auto& f) { f.bet_block->bets.front().stake = -5; })},
        {"stake of a bet", "zero", "--U", on_both([](auto& f) { f.bet_block->bets.front().stake = 0; })},
        {"stake of a bet", "off the cents", "--U", on_both([](auto& f) { f.bet_block->bets.front().stake = 1.234f; })},
        {"odds of a bet", "absurd", "RRR", on_both([](auto& f) { first_odds(f, "  1e30"); })},
        {"odds of a bet", "negative", "RRR", on_both([](auto& f) { first_odds(f, "    -2"); })},
        {"odds of a bet", "zero", "RRR", on_both([](auto& f) { first_odds(f, "  0,00"); })},
        {"odds of a bet", "off the list", "RRR", on_both([](auto& f) { first_odds(f, "  0,50"); })},
        // (The bets a filter kept may hold an event once only.)
        {"odds of a bet", "unlike its event's in the other bets", "R-R", on_both([](auto& f) { first_odds(f, "  1,01"); })},
        {"event of a bet", "off the list", "RRR", on_both([](auto& f) { first_code(f, "99"); })},
        {"event of a bet", "zero", "RRR", on_both([](auto& f) { first_code(f, "00"); })},
        {"event of a bet", "not its match's", "RRR", on_both([](auto& f) { first_code(f, "10"); })},
        {"bets", "one too many", "RRR",
         on_both([](auto& f) {
             f.bet_block->bets.push_back(f.bet_block->bets.front());
             f.amounts.bet_count = std::to_string(f.bet_block->bets.size());
             if constexpr (requires { f.bet_block->match_schedules; }) f.bet_block->match_schedules.push_back("");
         }),
         nullptr, &last_copy_of_the_first_bet},
        {"bet", "given twice, the count as it was", "RRR", {{}, {}, first_bet_twice()}},
        {"schedule code of a bet's match", "absurd", "RRR",
         on_both([](auto& f) { f.bet_block->match_codes.front() = "1e30"; })},
        {"schedule code of a bet's match", "negative", "RRR",
         on_both([](auto& f) { f.bet_block->match_codes.front() = "-5"; })},
        {"schedule codes of the bets' matches", "one too many", "RRR",
         on_both([](auto& f) { f.bet_block->match_codes.push_back("..."); })},
        {"event of a bet's match", "absurd", "RRR", on_both([](auto& f) { f.bet_block->match_events.front()[0] = 40000; })},
        {"event of a bet's match", "negative", "RRR", on_both([](auto& f) { f.bet_block->match_events.front()[0] = -2; })},
        {"event of a bet's match", "zero", "RRR", on_both([](auto& f) { f.bet_block->match_events.front()[0] = 0; })},
        // (An event no row carries, filtered bets or not.)
        {"events of a bet's match", "one too many", "RRR", on_both([](auto& f) {
             auto& events = f.bet_block->match_events.front();
             *std::find(events.begin(), events.end(), 0) = unchosen_event(f);
         })},
        {"names of the bets' matches", "one too many", "RRR",
         on_both([](auto& f) { f.bet_block->match_names.push_back("Alfa-Beta"); })},
        {"number of a bet's match", "negative", "RRR", on_both([](auto& f) { f.bet_block->match_numbers.front() = -5; })},
        {"numbers of the bets' matches", "one too many", "RRR",
         on_both([](auto& f) { f.bet_block->match_numbers.push_back(1); })},
        {"schedule number of a bet's match", "absurd", "RRR",
         on_football([](FootballSystemFile& f) { f.bet_block->match_schedules.front() = "1e30"; })},
        {"schedule number of a bet's match", "negative", "RRR",
         on_football([](FootballSystemFile& f) { f.bet_block->match_schedules.front() = "-5"; })},
        {"schedule numbers of the bets' matches", "one too many", "RRR",
         on_football([](FootballSystemFile& f) { f.bet_block->match_schedules.push_back(""); })},
        // Values no window writes, each of which a reader once let pass.
        {"event of a bet's match", "written twice", "RRR", on_both([](auto& f) {
             auto& events = f.bet_block->match_events.front();
             events[1] = events[0];
         })},
        {"events of a bet's match", "none", "RRR", on_both([](auto& f) { f.bet_block->match_events.front().fill(0); })},
        {"match number of a row", "-1", "RRR",
         on_football([](FootballSystemFile& f) { f.rows[first_priced_row(f)].match_number = -1; })},
        {"number of a bet's match", "-1", "RRR", on_both([](auto& f) { f.bet_block->match_numbers.front() = -1; })},
        {"odds of an event", "------", "RRR", on_football([](FootballSystemFile& f) { football_row_odds(f, "------"); })},
        {"odds of a bet", "------", "RRR", on_both([](auto& f) { first_odds(f, "------"); })},
        {"schedule number beyond the matches", "12", "RRR", on_football([](FootballSystemFile& f) {
             // (The list stands beside the bets only while they outnumber the matches.)
             auto& b = *f.bet_block;
             if (b.match_schedules.size() > b.match_events.size())
                 b.match_schedules[b.match_events.size()] = "12";
             else
                 b.match_schedules.push_back("12");
         })},
        {"unit stake before a stabilisation", "the list's size", "RRR", on_formula1([](F1SystemFile& f) {
             f.rows.front()[0] = qd::betting::choice_list_size(qd::betting::ChoiceList::Stake);
         })},
        // The rows of drivers against the analysis of the saved grands prix.
        {"rows of drivers", "one too many", "RRR", on_formula1([](F1SystemFile& f) {
             auto row = f.rows.back();
             for (std::size_t k = 0; k < row.size(); ++k)
                 if (k != qd::systems::kF1RowEntry) row[k].reset();
             row[qd::systems::kF1RowEntry] = static_cast<double>(f.rows.size() + 1);
             f.rows.push_back(row);
         })},
        {"rows of drivers", "one missing", "RRR", on_formula1([](F1SystemFile& f) {
             // The last of the drivers not in play.
             const auto out = std::find_if(f.rows.rbegin(), f.rows.rend(), [](const auto& row) {
                 return !row[3] && !row[4] && !row[5] && !row[6];
             });
             f.rows.erase(std::next(out).base());
         })},
        {"grand prix", "renamed", "RRR", on_formula1([](F1SystemFile& f) {
             f.grands_prix.front()[qd::systems::kGrandPrixCircuit] = "Imola";
         })},
        // The selected cells kept for marking the grid again.
        {"odds of a selected cell", "absurd", "RRR",
         on_football([](FootballSystemFile& f) { f.cells.front().odds = "1e30"; })},
        {"column of a selected cell", "absurd", "RRR",
         on_football([](FootballSystemFile& f) { f.cells.front().column = 40000; })},
    };
    return table;
}

const char* kind_name(Kind k) { return k == Kind::Football ? "football" : "Formula 1"; }
const char* state_name(State s) {
    return s == State::Integral ? "integral" : s == State::Filtered ? "filtered by a link" : "stabilised";
}

// An amount as the panel shows it ("1.234,50", "33,33%"); nothing is 0.
double amount(QString text) {
    text.remove('.').remove('%').remove(' ');
    text.replace(',', '.');
    return text.isEmpty() ? 0.0 : text.toDouble();
}

}  // namespace

class BettingSavedValuesTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;

    QStringList messages() const { return program_.messages(); }

    // The amounts panel as the user reads it.
    static QStringList panel(const BettingPanels& w) {
        QCoreApplication::processEvents();
        const auto shown = [](const QWidget* c) { return c->isVisibleTo(c->window()) ? "" : " (hidden)"; };
        return {w.Label8_0->text().simplified(),
                w.lblscomgen->text(),
                w.lbltotoalescomm_0->text(),
                w.lblvinmin->text(),
                w.lblvinmax->text(),
                w.lblresamin->text(),
                w.lblresamax->text(),
                w.Label7->text().trimmed(),
                w.cmbScomm->Text() + shown(w.cmbScomm),
                QString("Stabilizza Resa") + shown(w.Command13) + (w.Command13->isEnabled() ? "" : " (off)"),
                QString("Annulla Stabilizzazione") + shown(w.Command18),
                QString("Video") + (w.cmdvideo->isEnabled() ? "" : " (off)"),
                QString("Tabulato") + (w.cmdtabulato->isEnabled() ? "" : " (off)")};
    }

    // The figures the bets of `f` give, worked out here from the odds they
    // carry: every bet at the unit stake of list entry `stake_index`, or at
    // its own stake when `own_stakes`; no bonus, no tax (the roads keep
    // them at 0).
    template <class F>
    static QString figures_check(const QStringList& shown, const F& f, int stake_index, bool own_stakes) {
        const auto& bets = f.bet_block->bets;
        double total = 0, least = 0, greatest = 0;
        for (std::size_t j = 0; j < bets.size(); ++j) {
            double odds = 1;
            for (std::size_t p = 0; p + 6 <= bets[j].odds_texts.size(); p += 6)
                odds *= amount(QString::fromStdString(bets[j].odds_texts.substr(p, 6)));
            const double stake = own_stakes ? bets[j].stake : stake_index + 1.0;
            total += stake;
            const double win = stake * odds;
            least = j == 0 ? win : std::min(least, win);
            greatest = j == 0 ? win : std::max(greatest, win);
        }
        // A yield is taken on the win as it is shown, to the cent.
        const auto cents = [](double v) { return std::round(v * 100) / 100; };
        const double expected[] = {static_cast<double>(bets.size()), total, least, greatest,
                                   cents(least) * 100 / total - 100, cents(greatest) * 100 / total - 100};
        QStringList wrong;
        for (int i = 0; i < 6; ++i)
            if (std::abs(amount(shown[i + 1]) - expected[i]) > 0.011)
                wrong << QString("%1 shown, the bets give %2").arg(shown[i + 1]).arg(expected[i], 0, 'f', 4);
        return wrong.join("; ");
    }

    // The road of each kind: three matches (drivers) with two events each,
    // eight bets, "Integrali".
    // No product falls on half a cent, so that the figures worked out here
    // round as the window's.
    static constexpr std::array<std::array<const char*, 2>, 3> kOdds = {{{"1,85", "3,40"}, {"2,05", "3,10"}, {"1,70", "4,20"}}};

    frmquadrivo* football_bets() {
        frmquadrivo* w = qd::test::price_two_events(kOdds);
        if (w) QTest::mouseClick(w->Command12, Qt::LeftButton);
        return w;
    }

    // Drivers "Pilota1" to "Pilota3" priced as the football road's matches,
    // their events coded 100 + 10 x event + driver, in a grand prix of two
    // drivers more, not in play.
    Form_f1g* formula1_bets() {
        std::vector<qd::test::F1Pick> picks;
        for (std::size_t d = 0; d < kOdds.size(); ++d)
            for (int e = 0; e < 2; ++e)
                picks.push_back({"Pilota" + std::to_string(d + 1), kOdds[d][static_cast<std::size_t>(e)],
                                 100 + 10 * e + static_cast<int>(d), 5 + e});
        qd::test::archive_f1_championship(mod_var::archive_folder, {"Pilota1", "Pilota2", "Pilota3", "Pilota4", "Pilota5"});
        Form_f1g* w = qd::test::open_f1_betting(*program_.main);
        if (!w || !qd::test::price_f1_picks(*w, picks)) return nullptr;
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        return w;
    }

    // "Filtro And/Link": the first event of each match in one panel that
    // admits one of them, "Conferma", the editor's apply.
    template <class W>
    void filter(W* w, const char* editor_name) {
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form(editor_name));
        QVERIFY2(e && e->isVisible(), editor_name);
        QVERIFY(qd::test::link_rows(*e, {0, 1, 2}, 1));
        QVERIFY(!qd::ui::find_form(editor_name));
    }

    // Every window left by its own way out, asking nothing, until the main
    // menus are back.
    void leave_every_window() {
        const QStringList asked = program_.leave_shown_windows();
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(" / ")));
        QVERIFY(program_.main->main_menus_enabled());
    }

    // File > Apri Scommessa, the system listed with this Tag, "Apri".
    void apri(const QString& tag) { program_.open_saved_system(tag); }

    // File > Apri Scommessa, the list's "Importa", the folder `from`, the
    // system listed there with this Tag, the panel's "Importa"; when the
    // import refused it (the import goes on), the panel's "Annulla". The
    // manager then lists the systems folder: the Tags it lists, and the
    // manager closed.
    QStringList importa(const fs::path& from, const QString& tag) {
        QStringList listed;
        [&] {
            QVERIFY(program_.main->mnuapri->isEnabled());
            program_.main->mnuapri->trigger();
            auto* m = qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
            QVERIFY(m && m->isVisible());
            program_.services->folder_answers = {QString::fromStdString(from.string())};
            m->mnuimporta->trigger();
            QVERIFY(m->picimporta->isVisibleTo(m));
            int index = 0;
            for (int i = 1; i <= m->ListView1->count(); ++i)
                if (m->ListView1->ListItems(i)->Tag() == tag) index = i;
            QVERIFY2(index > 0, qPrintable(tag));
            qd::ui::ListItem* item = m->ListView1->ListItems(index);
            const QRect r = m->ListView1->visualItemRect(item);
            QTest::mouseClick(m->ListView1->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 40, r.center().y()));
            QTest::mouseClick(m->cmdimporta, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (qd::ui::find_form("frmapri") == m && m->picimporta->isVisibleTo(m)) {
                QTest::mouseClick(m->Command3, Qt::LeftButton);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            m = qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
            QVERIFY(m && m->isVisible() && !m->picimporta->isVisibleTo(m));
            for (int i = 1; i <= m->ListView1->count(); ++i) listed << m->ListView1->ListItems(i)->Tag();
            QTest::mouseClick(m->Command2, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }();
        return listed;
    }

    static const char* window_of(Kind k) { return k == Kind::Football ? "frmquadrivo" : "Form_f1g"; }
    static QString marker(Kind k) { return k == Kind::Football ? "" : "##"; }
    static BettingPanels* betting_window(Kind k) {
        qd::ui::Form* f = qd::ui::find_form(window_of(k));
        if (k == Kind::Football) return qobject_cast<frmquadrivo*>(f);
        return qobject_cast<Form_f1g*>(f);
    }
    static QAbstractButton* esci(Kind k) {
        qd::ui::Form* f = qd::ui::find_form(window_of(k));
        return f ? f->findChild<QAbstractButton*>("cmdesci") : nullptr;
    }

    // The system of the road saved as "base": the panel it showed (and, for
    // a stabilised one, the panel at the unit stake before "Stabilizza
    // Resa"), and its file.
    struct Base {
        QStringList shown, unit;
        std::string bytes;
    };
    void make_base(Kind kind, State state, Base& base) {
        QCOMPARE(program_.open("italiano", QD_LANG_MDB), QString());
        BettingPanels* w = nullptr;
        QAbstractButton* salva = nullptr;
        if (kind == Kind::Football) {
            frmquadrivo* f = football_bets();
            QVERIFY2(f, qPrintable(messages().join(" / ")));
            if (state == State::Filtered) filter(f, "form_ANDLINK2");
            w = f;
            salva = f->Command9;
        } else {
            Form_f1g* f = formula1_bets();
            QVERIFY2(f, qPrintable(messages().join(" / ")));
            if (state == State::Filtered) filter(f, "Form_f1h");
            w = f;
            salva = f->Command9;
        }
        if (QTest::currentTestFailed()) return;
        base.unit = panel(*w);
        if (state == State::Stabilised) {
            qd::test::click(w->Command13);
            QVERIFY2(w->Command18->isVisible(), qPrintable(messages().join(" / ")));
        }
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        base.shown = panel(*w);
        qd::test::FootballProgram::save_system(salva, "base");
        if (QTest::currentTestFailed()) return;
        leave_every_window();
        base.bytes = qd::rt::read_file_bytes(mod_var::systems_folder + "base" + (kind == Kind::Football ? "nus.dat" : "nuf.dat"));
        // The archives as old as a season archived before the systems of
        // this test were saved (whose files are dated a day back).
        for (const auto& e : fs::directory_iterator(mod_var::archive_folder))
            if (e.path().extension() == ".mdb")
                fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(48));
    }

    template <class F>
    static std::string edited(const std::string& bytes, const std::function<void(F&)>& edit,
                              F (*parse)(std::string_view), std::string (*write)(const F&)) {
        F f = parse(bytes);
        edit(f);
        return write(f);
    }

private slots:
    void initTestCase() {
        if (!program_.load_season(&qd::shell::register_program_windows)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
    }
    void cleanup() { program_.close(); }

    void every_saved_value_is_refused_or_made_again_from_the_bets_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("state");
        for (Kind k : {Kind::Football, Kind::Formula1})
            for (State s : {State::Integral, State::Filtered, State::Stabilised})
                QTest::newRow(qPrintable(QString("%1, %2").arg(kind_name(k), state_name(s)))) << int(k) << int(s);
    }
    void every_saved_value_is_refused_or_made_again_from_the_bets() {
        QFETCH(int, kind);
        QFETCH(int, state);
        const Kind k = static_cast<Kind>(kind);
        const State s = static_cast<State>(state);
        Base base;
        make_base(k, s, base);
        if (QTest::currentTestFailed()) return;
        const bool football = k == Kind::Football;

        // As the program wrote it, the file opens as it was saved, and what
        // it shows is what its bets give.
        apri("base" + marker(k));
        if (QTest::currentTestFailed()) return;
        BettingPanels* opened = betting_window(k);
        QVERIFY2(opened && dynamic_cast<QWidget*>(opened)->isVisible(), qPrintable(messages().join(" / ")));
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        const QStringList reopened = panel(*opened);
        QVERIFY2(reopened == base.shown, qPrintable("\n" + qd::test::differences(base.shown, reopened)));
        int unit_index = 0;
        QString check;
        if (football) {
            const FootballSystemFile f = qd::systems::parse_football_system(base.bytes);
            unit_index = qd::systems::stake_index_before_stabilisation(f).value_or(f.amounts.stake_index);
            check = figures_check(reopened, f, f.amounts.stake_index, s == State::Stabilised);
        } else {
            const F1SystemFile f = qd::systems::parse_f1_system(base.bytes);
            unit_index = qd::systems::stake_index_before_stabilisation(f).value_or(f.amounts.stake_index);
            check = figures_check(reopened, f, f.amounts.stake_index, s == State::Stabilised);
        }
        QVERIFY2(check.isEmpty(), qPrintable(check));
        leave_every_window();
        if (QTest::currentTestFailed()) return;

        const std::size_t column = static_cast<std::size_t>(s);
        const QString damaged = "Il file della scommessa \"%1\" è danneggiato.\nRiga %2:";
        const QString not_imported = "La scommessa \"%1\" non è stata importata: il suo file è danneggiato.\nRiga %2:";
        const std::string suffix = football ? "nus.dat" : "nuf.dat";
        qd::test::TempDir elsewhere;  // the folder the systems are imported from
        QStringList failures;
        int n = 0;
        for (const Fault& fault : faults()) {
            const Seen expected = static_cast<Seen>((!football && fault.seen_f1 ? fault.seen_f1 : fault.seen)[column]);
            if (expected == Seen::NotApplicable) continue;
            std::string bytes = base.bytes;
            if (fault.edit.bytes)
                fault.edit.bytes(bytes);
            else if (football && fault.edit.football)
                bytes = edited<FootballSystemFile>(base.bytes, fault.edit.football, &qd::systems::parse_football_system,
                                                   &qd::systems::write_football_system);
            else if (!football && fault.edit.formula1)
                bytes = edited<F1SystemFile>(base.bytes, fault.edit.formula1, &qd::systems::parse_f1_system,
                                             &qd::systems::write_f1_system);
            else
                continue;
            QVERIFY2(bytes != base.bytes, qPrintable(QString("%1, %2: the file is unchanged").arg(fault.value, fault.fault)));
            const QString name = QString("v%1").arg(++n);
            const QString row = QString("%1, %2 (%3): ").arg(fault.value, fault.fault, name);
            const long line = fault.line ? fault.line(base.bytes, bytes) : first_changed_line(base.bytes, bytes);

            // Imported from another folder: copied only when it opens, else
            // refused once, naming its line, and nothing copied or listed.
            const fs::path other = elsewhere.path() / (name.toStdString() + suffix);
            qd::rt::write_file_atomic(other.string(), bytes);
            const fs::path file = fs::path(mod_var::systems_folder) / (name.toStdString() + suffix);
            qsizetype before = messages().size();
            const QStringList listed = importa(elsewhere.path(), name + marker(k));
            if (QTest::currentTestFailed()) return;
            const QStringList told = messages().mid(before);
            const bool copied = fs::exists(file);
            if (expected == Seen::Refused) {
                if (told.size() != 1 || !told[0].startsWith(not_imported.arg(name).arg(line)) || copied ||
                    listed.contains(name + marker(k)))
                    failures << row + QString("the import refused once at line %1 expected; ").arg(line) +
                                    (copied ? "copied" : "not copied") + ", said: " + told.join(" / ");
                qd::rt::write_file_atomic(file.string(), bytes);
            } else if (!told.isEmpty() || !copied || qd::rt::read_file_bytes(file.string()) != bytes ||
                       !listed.contains(name + marker(k))) {
                failures << row + "the import copying it as it is expected; said: " + told.join(" / ");
                qd::rt::write_file_atomic(file.string(), bytes);
            }
            if (qd::rt::read_file_bytes(other.string()) != bytes) failures << row + "the import changed its source";
            fs::remove(other);
            const auto written_at = fs::last_write_time(file) - std::chrono::hours(24);
            fs::last_write_time(file, written_at);

            before = messages().size();
            apri(name + marker(k));
            if (QTest::currentTestFailed()) return;
            const QStringList said = messages().mid(before);
            BettingPanels* w = betting_window(k);
            const bool shown = w && dynamic_cast<QWidget*>(w)->isVisible();
            switch (expected) {
            case Seen::Refused:
                if (said.size() != 1 || !said[0].startsWith(damaged.arg(name).arg(line)) || w)
                    failures << row + QString("refused once at line %1 expected; ").arg(line) +
                                    (w ? "the window opened" : "no window") + ", said: " + said.join(" / ");
                break;
            case Seen::Rebuilt:
                if (!said.isEmpty() || !shown || panel(*w) != base.shown)
                    failures << row + "made again from the bets expected; said: " + said.join(" / ") +
                                    (shown ? "\n" + qd::test::differences(base.shown, panel(*w)) : QString(" no window"));
                break;
            case Seen::UnitStakes:
                if (said != QStringList{qd::test::tr_it(qd::systems::kStabilisationNotRestored)} || !shown ||
                    panel(*w) != base.unit)
                    failures << row + "unit stakes with one word expected; said: " + said.join(" / ") +
                                    (shown ? "\n" + qd::test::differences(base.unit, panel(*w)) : QString(" no window"));
                else if (const QString c = football ? figures_check(panel(*w), qd::systems::parse_football_system(base.bytes),
                                                                    unit_index, false)
                                                    : figures_check(panel(*w), qd::systems::parse_f1_system(base.bytes),
                                                                    unit_index, false);
                         !c.isEmpty())
                    failures << row + c;
                break;
            case Seen::NotApplicable: break;
            }
            // Left as it opened, nothing is asked.
            if (const QStringList asked = program_.leave_shown_windows(); !asked.isEmpty())
                failures << row + "asked on leaving: " + asked.join(" / ");
            if (!program_.main->main_menus_enabled()) failures << row + "a window stays";
            // The opening wrote nothing.
            if (qd::rt::read_file_bytes(file.string()) != bytes || fs::last_write_time(file) != written_at)
                failures << row + "the file changed";
            fs::remove(file);
        }
        for (const QString& f : failures) qInfo().noquote() << f;  // all of them, whatever the report cuts
        QVERIFY2(n > 50, "every value of the table is tried");
        QVERIFY2(failures.isEmpty(), qPrintable(QString("\n%1 of %2 values:\n").arg(failures.size()).arg(n) +
                                                failures.join("\n")));
    }

    // A Formula 1 system is held against its archives as it opens: a grand
    // prix whose archive cannot be read (renamed) is one refusal naming the
    // grand prix's line and the archive, never the picker's word as well;
    // rows that are not those of its grands prix, after an archive was
    // written over the saved system, are told as that archive's change.
    void a_formula1_system_is_held_against_its_archives() {
        Base base;
        make_base(Kind::Formula1, State::Integral, base);
        if (QTest::currentTestFailed()) return;
        const F1SystemFile f = qd::systems::parse_f1_system(base.bytes);
        const std::string archive = f.grands_prix.front()[qd::systems::kGrandPrixFile];
        const fs::path folder = mod_var::archive_folder;
        QStringList said;
        const auto opened = [&] {
            program_.services->calls.clear();
            apri("base##");
            said = messages();
            QVERIFY2(!qd::ui::find_form("Form_f1g"), "the betting window stays");
            QVERIFY(program_.leave_shown_windows().isEmpty());
            QVERIFY(program_.main->main_menus_enabled());
        };

        fs::rename(folder / archive, folder / "f19999.mdb");
        opened();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith("Impossibile aprire la scommessa \"base\".\nRiga 2: l'archivio " +
                                    QString::fromStdString(archive)),
                 qPrintable(said[0]));
        fs::rename(folder / "f19999.mdb", folder / archive);

        // A driver fewer in the file, the archive written since.
        F1SystemFile fewer = f;
        fewer.rows.pop_back();
        const std::string bytes = qd::systems::write_f1_system(fewer);
        const fs::path file = fs::path(mod_var::systems_folder) / "basenuf.dat";
        qd::rt::write_file_atomic(file.string(), bytes);
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24));
        fs::last_write_time(folder / archive, fs::file_time_type::clock::now());
        opened();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(said.size(), 1);
        const QString heading = "Impossibile aprire la scommessa \"base\": l'archivio " + QString::fromStdString(archive) +
                                " è stato modificato dopo il salvataggio.\nRiga " +
                                QString::number(first_changed_line(base.bytes, bytes)) + ":";
        QVERIFY2(said[0].startsWith(heading), qPrintable(said[0]));
        QVERIFY(qd::rt::read_file_bytes(file.string()) == bytes);
    }

    // Opened as saved, the system is left by "Esci", its frame's close box,
    // Ctrl+F4 or the main window's close without a question; once a choice
    // of its lists changes it, each way asks once.
    void a_reopened_system_asks_only_once_it_changes_data() {
        every_saved_value_is_refused_or_made_again_from_the_bets_data();
    }
    void a_reopened_system_asks_only_once_it_changes() {
        QFETCH(int, kind);
        QFETCH(int, state);
        const Kind k = static_cast<Kind>(kind);
        Base base;
        make_base(k, static_cast<State>(state), base);
        if (QTest::currentTestFailed()) return;
        const QString question = qd::test::tr_it("La scommessa non è stata salvata. Uscire senza salvare?");
        const auto open = [&] {
            apri("base" + marker(k));
            qd::ui::Form* w = qd::ui::find_form(window_of(k));
            return w && w->isVisible() && messages().isEmpty() ? w : nullptr;
        };
        const auto change = [&](qd::ui::Form* w) {
            auto* bonus = w->findChild<qd::ui::ComboBox*>("cmbbonus");
            if (bonus) bonus->setListIndex(bonus->ListIndex() + 5);
            QCoreApplication::processEvents();
        };
        using Way = std::pair<const char*, std::function<void(qd::ui::Form*)>>;
        const Way ways[] = {
            {"Esci", [](qd::ui::Form* w) { QTest::mouseClick(w->findChild<QAbstractButton*>("cmdesci"), Qt::LeftButton); }},
            {"the close box", [](qd::ui::Form* w) { qd::ui::mdi_frame_of(w)->close(); }},
            {"Ctrl+F4",
             [this](qd::ui::Form* w) {
                 program_.main->mdiArea->setActiveSubWindow(qd::ui::mdi_frame_of(w));
                 QCoreApplication::processEvents();
                 QWidget* focus = QApplication::focusWidget();
                 if (!focus || !focus->isVisible() || focus->window() != program_.main) focus = w;
                 QTest::keySequence(focus, QKeySequence(Qt::CTRL | Qt::Key_F4));
             }},
        };
        for (const Way& way : ways) {
            for (const bool changed : {false, true}) {
                qd::ui::Form* w = open();
                QVERIFY2(w, qPrintable(messages().join(" / ")));
                if (changed) change(w);
                program_.services->calls.clear();
                way.second(w);
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QVERIFY2(messages() == (changed ? QStringList{question} : QStringList{}),
                         qPrintable(QString("%1%2: %3").arg(way.first, changed ? ", changed" : "", messages().join(" / "))));
                // Asked, the default answer leaves.
                QVERIFY2(!qd::ui::find_form(window_of(k)), way.first);
                program_.services->calls.clear();
                leave_every_window();
                if (QTest::currentTestFailed()) return;
            }
        }
        // The main window's close: changed, "No" keeps everything; as opened,
        // the program closes asking nothing.
        qd::ui::Form* w = open();
        QVERIFY2(w, qPrintable(messages().join(" / ")));
        change(w);
        program_.services->calls.clear();
        program_.services->message_answers.push_back(qd::ui::vbNo);
        program_.main->close();
        QCOMPARE(messages(), QStringList{question});
        QVERIFY(program_.main->isVisible() && qd::ui::find_form(window_of(k)));
        program_.services->calls.clear();
        QTest::mouseClick(esci(k), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(messages(), QStringList{question});
        program_.services->calls.clear();
        leave_every_window();
        if (QTest::currentTestFailed()) return;
        QVERIFY(open());
        program_.services->calls.clear();
        program_.main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        QVERIFY(!program_.main->isVisible());
    }
};

QTEST_MAIN(BettingSavedValuesTest)
#include "betting_saved_values_test.moc"
