// The four saved-system files: golden files made by hand from their layouts,
// damaged files, and the bounds a reader holds them to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "betting/choice_lists.h"
#include "decomposition/development.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"
#include "tests/systems/system_fixtures.h"

using namespace qd::systems;
using namespace qd::systems::testing;

namespace {

std::string replace_once(std::string s, const std::string& from, const std::string& to) {
    std::size_t p = s.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

// Parses and reports: "ok", "record error" or the other exception's text.
template <class Parse>
std::string outcome(Parse parse, const std::string& bytes) {
    try {
        (void)parse(bytes);
        return "ok";
    } catch (const qd::RecordError&) {
        return "record error";
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

using ParseAny = std::function<void(const std::string&)>;

std::vector<std::pair<std::string, ParseAny>> parsers() {
    return {{"football system", [](const std::string& b) { (void)parse_football_system(b); }},
            {"football settings", [](const std::string& b) { (void)parse_football_system_settings(b); }},
            {"Formula 1 system", [](const std::string& b) { (void)parse_f1_system(b); }},
            {"football decomposition", [](const std::string& b) { (void)parse_football_decomposition(b); }},
            {"Formula 1 decomposition", [](const std::string& b) { (void)parse_f1_decomposition(b); }}};
}

}  // namespace

TEST(SystemFiles, golden_files_write_and_read_back_unchanged) {
    for (const GoldenFile& g : golden_files()) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(g.write_fixture(), g.bytes) << "struct -> bytes";
        EXPECT_TRUE(g.parses_to_fixture(g.bytes)) << "bytes -> struct";
        EXPECT_EQ(g.reparse_write(g.bytes), g.bytes) << "bytes -> struct -> bytes";
    }
}

TEST(SystemFiles, line_counts_follow_the_layouts) {
    // Decomposition without links, reduction or stabilisation: 42 + 10 N lines, 10 more with bkm3.dat.
    FootballDecompositionFile d = football_decomposition();
    d.links.reset();
    d.reduction_index.reset();
    d.stabilisation.reset();
    EXPECT_EQ(line_count(write_football_decomposition(d)), 42 + 10 * 3 + 10);
    d.bookmaker_file.reset();
    EXPECT_EQ(line_count(write_football_decomposition(d)), 42 + 10 * 3);

    // Formula 1 decomposition with one link of one panel and group 0 filtered twice.
    F1DecompositionFile f = f1_decomposition();
    DecompositionLinks l;
    l.tables = default_link_tables();
    l.tables.link_panel_counts[0] = 1;
    l.tables.link_panel_counts[1] = 1;
    l.filtered[0] = {{1, 1}};
    f.links = l;
    f.stabilisation.reset();
    EXPECT_EQ(line_count(write_f1_decomposition(f)), 31 + 1 + (2 + 6 * 1) + (12 + 1) + 1000 + 1);
    f.stabilisation = f1_decomposition().stabilisation;
    std::string bytes = write_f1_decomposition(f);
    EXPECT_EQ(line_count(bytes), 31 + 1 + (2 + 6 * 1) + (12 + 1) + 1000 + 3);
    EXPECT_EQ(bytes.back(), ',') << "the stabilised file ends on an open line without a line end";
    EXPECT_EQ(parse_f1_decomposition(bytes), f);
}

TEST(SystemFiles, selected_cell_count_is_the_number_of_cells_written) {
    FootballSystemFile f = full_football_system();
    f.events_selected = 7;  // the old writer put this count in front of the cells
    f.cells.push_back({"Roma-Lazio", 5, std::nullopt, "12", "13"});
    FootballSystemFile back = parse_football_system(write_football_system(f));
    EXPECT_EQ(back.cells, f.cells);
}

TEST(SystemFiles, every_truncation_is_a_record_error_or_a_whole_parse) {
    for (const GoldenFile& g : golden_files()) {
        SCOPED_TRACE(g.name);
        // The start of the last line: a cut before it always misses items.
        std::size_t last_line = g.bytes.rfind("\r\n", g.bytes.size() - 3);
        for (const auto& [name, parse] : parsers())
            for (std::size_t n = 0; n < g.bytes.size(); ++n) {
                std::string cut = g.bytes.substr(0, n);
                std::string got = outcome(parse, cut);
                ASSERT_TRUE(got == "ok" || got == "record error") << name << " at " << n << ": " << got;
                bool own_parser = (name == g.name) || (name == "football system" && g.name == "bare football system");
                if (own_parser && n < last_line) {
                    EXPECT_EQ(got, "record error") << name << " cut at " << n;
                }
            }
    }
}

TEST(SystemFiles, mutated_and_random_buffers_never_escape_as_other_errors) {
    std::mt19937 rng(20261214);
    const std::string alphabet = "0123456789,\"#\r\n -.TRUEFALSNUcl";
    for (const GoldenFile& g : golden_files())
        for (int round = 0; round < 300; ++round) {
            std::string m = g.bytes;
            int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                std::size_t at = rng() % m.size();
                switch (rng() % 3) {
                    case 0: m[at] = alphabet[rng() % alphabet.size()]; break;
                    case 1: m.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                    default: m.erase(at, 1 + rng() % 8); break;
                }
                if (m.empty()) m = "0";
            }
            for (const auto& [name, parse] : parsers()) {
                std::string got = outcome(parse, m);
                ASSERT_TRUE(got == "ok" || got == "record error") << g.name << " mutated, " << name << ": " << got;
            }
        }
    for (int round = 0; round < 500; ++round) {
        std::string r(rng() % 600, '\0');
        for (char& c : r) c = static_cast<char>(rng() % 2 ? alphabet[rng() % alphabet.size()] : rng() % 256);
        for (const auto& [name, parse] : parsers()) {
            std::string got = outcome(parse, r);
            ASSERT_TRUE(got == "ok" || got == "record error") << "random, " << name << ": " << got;
        }
    }
}

TEST(SystemFiles, counts_beyond_their_bounds_and_non_numbers_are_damage_with_their_line) {
    struct Case {
        const char* what;
        std::string golden;
        std::string from, to;
        std::function<void(const std::string&)> parse;
        long line;
    };
    auto football = [](const std::string& b) { (void)parse_football_system(b); };
    auto decomposition = [](const std::string& b) { (void)parse_football_decomposition(b); };
    auto f1 = [](const std::string& b) { (void)parse_f1_system(b); };
    auto f1d = [](const std::string& b) { (void)parse_f1_decomposition(b); };
    const std::string fs = full_football_system_bytes();
    const std::string fd = football_decomposition_bytes();
    const std::vector<Case> cases = {
        {"21 links", fs, "\r\n1,100,1,", "\r\n21,100,1,", football, 78},
        {"51 panels", fs, "1,2,1,2\r\n", "1,51,1,2\r\n", football, 79},
        {"an archive outside cl####.mdb", fs, "cl2122.mdb", "../x.mdb", football, 48},
        {"an archive with a folder", fs, "cl2122.mdb", "cl2122.mdb/", football, 48},
        {"a non-number for the matches in play", fs, "2,2,4", "2,x,4", football, 52},
        {"more bets than 20,000", fs, "\"3\",\"6,00\"", "\"20001\",\"6,00\"", football, 0},
        {"a league tick of 2", fs, "1,\"5\"", "2,\"5\"", football, 1},
        {"more matches than rows in the bet lists", fs, "2\r\n\"1234\"", "9\r\n\"1234\"", football, 0},
        {"more grands prix than an analysis holds", f1_system_bytes(), "2\r\n\"F1\"", "40000\r\n\"F1\"", f1, 1},
        {"21 event rows", fd, "\"3\"\r\n\"0001\"", "\"21\"\r\n\"0001\"", decomposition, 1},
        {"filtered bets beyond C(3, 2)", fd, "2\r\n1,1.5", "4\r\n1,1.5", decomposition, 0},
        {"a panel of more rows than the file's", fd, "1\r\n3\r\n3,0,0,", "1\r\n4\r\n3,0,0,", decomposition, 0},
        {"22 states on a line", fd, "\r\n500,1,", "\r\n500,1,500,500,500,500,500,500,500,500,", decomposition, 0},
        {"14 event rows in a Formula 1 decomposition", f1_decomposition_bytes(), "\"2\"\r\n", "\"14\"\r\n", f1d, 1},
        // A list choice is an entry of the window's list (or none, -1).
        {"a tax beyond the 21 of the list", fs, "\n3,1,5\r", "\n3,21,5\r", football, 0},
        {"a unit stake beyond 2000,00", f1_system_bytes(), "0,2,1\r\n", "0,2,2000\r\n", f1, 0},
        {"a bonus below none chosen", f1_system_bytes(), "0,2,1\r\n", "-2,2,1\r\n", f1, 0},
        {"a stabilisation mode beyond the two", fd, "0,0,0,1\r\n", "0,0,0,2\r\n", decomposition, 0},
        {"a Formula 1 bonus beyond 100", f1_decomposition_bytes(), "0,0,0,1\r\n", "0,101,0,1\r\n", f1d, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = replace_once(c.golden, c.from, c.to);
        try {
            c.parse(damaged);
            ADD_FAILURE() << "parsed";
        } catch (const qd::RecordError& e) {
            EXPECT_GT(e.line(), 0);
            if (c.line > 0) {
                EXPECT_EQ(e.line(), c.line);
            }
        }
    }
}

TEST(SystemFiles, twenty_row_panels_keep_states_up_to_twenty_and_old_lines_read_as_before) {
    FootballDecompositionFile f = football_decomposition();
    f.rows_tag = "20";
    f.rows = football_decomposition().rows;
    for (std::size_t i = 3; i < f.rows.size(); ++i) f.rows[i] = f.rows[i % 3];  // twenty events
    f.bookmakers.assign(20, {});
    f.reduction_index.reset();  // no reduction is offered above thirteen events
    auto& t = f.links->tables;
    t.admitted_hit_counts[1][1][17] = 17;  // 17 hits admitted on a 20-row panel
    t.admitted_run_lengths[1][1][20] = 210;
    FootballDecompositionFile back = parse_football_decomposition(write_football_decomposition(f));
    EXPECT_EQ(back.links->tables.admitted_hit_counts[1][1][17], 17);
    EXPECT_EQ(back.links->tables.admitted_run_lengths[1][1][20], 210);
    EXPECT_EQ(back, f);

    // A line of 14 states (the old layout): 14..20 keep the defaults.
    FootballDecompositionFile old = parse_football_decomposition(football_decomposition_bytes());
    EXPECT_EQ(old.links->tables.admitted_hit_counts[1][1][17], default_link_tables().admitted_hit_counts[1][1][17]);
    // A line cut short after two states: the missing ones are not admitted (the kept 30 of k = 2 goes).
    std::string short_line = replace_once(football_decomposition_bytes(), "500,500,30,500,500,500,500,500,500,500,500,500,500,500,",
                                          "500,500,");
    FootballDecompositionFile cut = parse_football_decomposition(short_line);
    EXPECT_EQ(cut.links->tables.admitted_run_lengths[1][1][2], qd::betting::kUnset);
}

TEST(SystemFiles, a_text_with_a_double_quote_fails_the_write_naming_it) {
    FootballSystemFile f = bare_football_system();
    f.analysis_date = "14\"12";
    try {
        (void)write_football_system(f);
        ADD_FAILURE() << "written";
    } catch (const qd::RecordError& e) {
        EXPECT_NE(std::string(e.what()).find("14\"12"), std::string::npos);
    }
    FootballDecompositionFile d = football_decomposition();
    d.rows[0][4] = "Inter \"B\"-Milan";
    EXPECT_THROW((void)write_football_decomposition(d), qd::RecordError);
}

TEST(SystemFiles, writers_refuse_structs_that_would_not_read_back) {
    FootballSystemFile f = full_football_system();
    f.amounts.bet_count = "4";  // three bets in the list
    EXPECT_THROW((void)write_football_system(f), qd::Error);
    FootballSystemFile cup = full_football_system();
    cup.cup_matches[0].archive_file = "..\\list.dat";
    EXPECT_THROW((void)write_football_system(cup), qd::Error);
    FootballDecompositionFile d = football_decomposition();
    d.bookmakers.pop_back();
    EXPECT_THROW((void)write_football_decomposition(d), qd::Error);
}

TEST(SystemFiles, the_settings_pre_read_stops_after_the_days) {
    std::string bytes = full_football_system_bytes();
    std::string no_cells = bytes.substr(0, bytes.find("1\r\n\"Inter-Milan\"\r\n2\r\n"));
    FootballSystemFile s = parse_football_system_settings(no_cells);
    EXPECT_TRUE(s.by_match_day);
    EXPECT_EQ(s.analysis_date, "14/12/2026");
    EXPECT_EQ(s.analysis_days, "1");
    EXPECT_THROW((void)parse_football_system(no_cells), qd::RecordError);
}

TEST(SystemFiles, cup_archive_names_are_bare_cl_archives) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"cl2122.mdb", true}, {"CL0910.MDB", true},  {"cl212.mdb", false},    {"../cl2122.mdb", false},
        {"cl2122.mdbx", false}, {"xl2122.mdb", false}, {"cl21a2.mdb", false}, {"", false}};
    for (const auto& [name, ok] : cases) EXPECT_EQ(is_cup_archive_name(name), ok) << name;
}

TEST(SystemFiles, saved_bets_pass_through_a_bet_list_byte_for_byte) {
    // Texts as the program writes them, and texts a hand-edited file may hold:
    // odd lengths, letters, odds over six characters, empty and uneven bets.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> bets;  // (codes, odds texts)
    };
    const Case cases[] = {
        {"written by the program",
         {{"030519", "  1,80  4,50  1,75"}, {"030520", "  1,80  4,50  2,00"}, {"040519", "  3,201.250,00  1,75"}}},
        {"uneven and damaged",
         {{"0305199", "  1,80"},
          {"", ""},
          {"xy05", "1.250,00101,50 12,30  1,01"},
          {"03", ""},
          {"0305192021", "  1,80  4,50"},
          {"1", "abc"}}},
        {"odds texts only", {{"", "  1,80"}, {"", ""}}},
        {"one codes text of great length", {{"0305", "  1,80  2,00"}, {std::string(4000, '9'), "  1,80"}}},
        {"no texts", {{"", ""}, {"", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool stabilised : {false, true}) {
            FootballSystemFile::BetBlock block;
            block.stabilised = stabilised;
            block.max_events_per_match = 3;
            double odds = 1.5;
            for (const auto& [codes, texts] : c.bets) {
                FootballSystemFile::Bet bet;
                bet.event_codes = codes;
                bet.odds_texts = texts;
                bet.total_odds = odds;
                bet.stake = stabilised ? odds * 2 : 0.0;
                odds += 1.25;
                block.bets.push_back(bet);
            }
            const qd::betting::GeneratedBetList list = saved_bet_lists(block);
            ASSERT_EQ(list.size(), c.bets.size());
            // Stakes counted from 1, as the stabilisation leaves them.
            ASSERT_EQ(list.bet_stakes.size(), stabilised ? c.bets.size() + 1 : 0u);
            for (std::size_t j = 0; stabilised && j < c.bets.size(); ++j)
                EXPECT_EQ(list.bet_stakes[j + 1].value(), block.bets[j].stake) << j;
            for (std::size_t j = 0; j < c.bets.size(); ++j) {
                EXPECT_EQ(list.bet_event_codes(j), c.bets[j].first) << j;
                EXPECT_EQ(list.bet_odds_texts(j), c.bets[j].second) << j;
                // A position's code counts only when both of its characters are there.
                const std::string& codes = c.bets[j].first;
                for (std::size_t m = 1; m <= 6; ++m)
                    EXPECT_EQ(list.event_at(j + 1, m),
                              2 * m <= codes.size() ? (codes[2 * m - 2] - '0') * 10 + (codes[2 * m - 1] - '0') : 0);
            }
            FootballSystemFile::BetBlock again;
            again.stabilised = stabilised;
            put_saved_bets(again, list);
            EXPECT_EQ(again.bets, block.bets);
        }
    }
}

// A betting system holds only what its window offers: odds of the list on
// the fields of the events, codes and numbers as the odds panel stores them,
// the lists' entries, and bets that each take one event of every match at
// one odds of the list, all the combinations unless filtered. Any other
// value is damage on its line.
TEST(SystemFiles, values_no_betting_window_offers_are_damage_with_their_line) {
    struct Case {
        const char* what;
        bool formula1;
        std::string from, to;
        const char* line_of;  // the text whose line is named (the edit's own when empty)
    };
    const std::vector<Case> cases = {
        {"odds off the list on a row", false, "\"1,85\",\" \"", "\"0,50\",\" \"", ""},
        {"absurd odds on a row", false, "\"1,85\",\" \"", "\"1e30\",\" \"", ""},
        {"odds on a field of no event", false, "\" \",1,\"1234\"", "\"1,85\",1,\"1234\"", ""},
        {"a schedule code of five digits", false, "1,\"1234\"\r\n", "1,\"12345\"\r\n", ""},
        {"a schedule number that is no number", false, "\"1234\"\r\n\"101\"", "\"1234\"\r\n\"1x\"", "\"1x\""},
        {"a bet on no event", false, "\"0305\",2.5", "\"0399\",2.5", ""},
        {"a bet's odds off the list", false, "\"  1,85  2,50\"", "\"  1,85  0,50\"", ""},
        {"a bet's odds one character short", false, "\"  1,85  2,50\"", "\"  1,85 2,50\"", ""},
        {"a bet's odds unlike its event's in another bet", false, "\"  1,85  3,50\"", "\"  1,86  3,50\"", ""},
        {"a bet list no printout takes", false, "\"filtrate\"\r\n2", "\"tutte\"\r\n2", ""},
        {"a match carrying no event", false, "10,2\r\n3\r\n5\r\n", "10,2\r\n3\r\n70\r\n", "\r\n70\r\n"},
        {"a cell's absurd odds", false, "2\r\n\"1,85\"\r\n#NULL#", "2\r\n\"1e30\"\r\n#NULL#", "\"1e30\""},
        {"a driver's odds off the list", true, "1.85,2,", "1.234,2,", ""},
        {"a value in a field no window sets", true, "\" \",\" \",\" \",1.85", "\" \",\" \",5,1.85", ""},
        {"a bonus beyond the window's 0 to 100", true, "0,2,1\r\n", "101,2,1\r\n", "101,2,1"},
        // (Named where the driver's events part from the row's.)
        {"unfiltered bets fewer than their combinations", true, "10,1\r\n4\r\n5\r\n0\r\n",
         "10,1\r\n4\r\n5\r\n6\r\n", "\r\n6\r\n"},
    };
    const auto line_at = [](const std::string& bytes, std::size_t at) {
        return 1 + static_cast<long>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string golden = c.formula1 ? f1_system_bytes() : full_football_system_bytes();
        const std::string damaged = replace_once(golden, c.from, c.to);
        const std::string named = *c.line_of ? std::string(c.line_of) : c.to;
        const std::size_t at = damaged.find(named);
        ASSERT_NE(at, std::string::npos);
        try {
            if (c.formula1)
                (void)parse_f1_system(damaged);
            else
                (void)parse_football_system(damaged);
            ADD_FAILURE() << "parsed";
        } catch (const qd::RecordError& e) {
            EXPECT_EQ(e.line(), line_at(damaged, at + named.find_first_not_of("\r\n")));
        }
    }
}

// The selection a betting window lets grow, read back from the rows of a
// file: at most 10 events on a match, 20 matches in play (13 while one
// carries two events or more), 20.000 integral bets; the match numbers and
// odds the search and the odds panel write; the unit stake kept in a
// Formula 1 row an entry of its list. The bounds themselves are taken; one
// past them is damage on the row's line.
TEST(SystemFiles, a_selection_is_read_back_within_the_windows_limits) {
    // Rows priced `events` each (events 3, 4, ... at 2,00), nothing generated.
    const auto selection = [](const std::vector<int>& events) {
        FootballSystemFile f = bare_football_system();
        f.rows.clear();
        f.match_event_counts.clear();
        f.matches_in_play = f.events_selected = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            FootballSystemFile::Row r;
            for (int e = 0; e < events[i]; ++e) r.odds[static_cast<std::size_t>(e)] = "2,00";
            r.match_number = static_cast<long long>(i) + 1;
            f.rows.push_back(r);
            f.match_event_counts.push_back(events[i]);
            f.matches_in_play += events[i] > 0;
            f.events_selected += events[i];
        }
        return f;
    };
    const auto singles = [](std::size_t n, int first = 1) {
        std::vector<int> v(n, 1);
        v.back() = first;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<int> events;
        std::function<void(FootballSystemFile&)> edit;
        int refused_row;  // -1: taken
    };
    const std::vector<Case> cases = {
        {"20.000 integral bets (10 x 10 x 10 x 10 x 2)", {10, 10, 10, 10, 2}, {}, -1},
        {"30.000 integral bets", {10, 10, 10, 10, 3}, {}, 4},
        {"ten events on a match", {10}, {}, -1},
        {"13 matches in play, one with two events", singles(13, 2), {}, -1},
        {"14 matches in play, one with two events", singles(14, 2), {}, 13},
        {"20 matches in play", singles(20), {}, -1},
        {"21 matches in play", singles(21), {}, 20},
        {"match number 0", {1, 1}, [](FootballSystemFile& f) { f.rows[1].match_number = 0; }, -1},
        {"match number -1", {1, 1}, [](FootballSystemFile& f) { f.rows[1].match_number = -1; }, 1},
        {"odds \"------\" on a row", {1, 1}, [](FootballSystemFile& f) { f.rows[1].odds[0] = "------"; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FootballSystemFile f = selection(c.events);
        if (c.edit) c.edit(f);
        const std::string bytes = write_football_system(f);
        // Row i's first line follows the 45 leagues, the cup flag, the two
        // seasons and the count line.
        const long line = 50 + 2 * c.refused_row;
        try {
            EXPECT_EQ(parse_football_system(bytes), f);
            EXPECT_EQ(c.refused_row, -1) << "taken";
        } catch (const qd::RecordError& e) {
            EXPECT_EQ(e.line(), line);
            EXPECT_NE(c.refused_row, -1) << e.what();
        }
    }
    // A Formula 1 row's unit stake before a stabilisation: an entry of the list.
    const int stakes = qd::betting::choice_list_size(qd::betting::ChoiceList::Stake);
    for (const int index : {stakes - 1, stakes}) {
        SCOPED_TRACE(index);
        F1SystemFile f = f1_system();
        f.rows.front()[0] = index;
        const std::string bytes = write_f1_system(f);
        if (index < stakes) {
            EXPECT_EQ(parse_f1_system(bytes), f);
        } else {
            try {
                (void)parse_f1_system(bytes);
                ADD_FAILURE() << "taken";
            } catch (const qd::RecordError& e) {
                EXPECT_EQ(e.line(), 5);  // the rows' line
            }
        }
    }
}

// The stakes of a stabilisation, kept in a Tag that every reader leaves
// unused: each stake reads back as the same Single, and a Tag that holds no
// such list (an earlier version's empty Tag, or damage) gives none.
TEST(SystemFiles, stabilised_stakes_read_back_from_their_tag_exactly) {
    const std::vector<std::vector<float>> kept = {
        {1.15f}, {3, 6, 3}, {0.1f + 0.2f, 1234.55f, 2.05f}, {1e-3f, 99999.95f},
    };
    for (const auto& stakes : kept) {
        const std::string tag = stakes_tag(stakes);
        EXPECT_EQ(tag.find(','), std::string::npos) << tag;  // no decimal comma, no item separator
        const auto back = stakes_of_tag(tag);
        ASSERT_TRUE(back) << tag;
        EXPECT_EQ(*back, stakes) << tag;
    }
    EXPECT_EQ(stakes_tag({1.5f, 2, 0.75f}), "1.5;2;0.75");
    for (const char* none : {"", "abc", "1.5;", ";1.5", "1,5", "-1", "1.5;x", "nan", "inf", "1.5 ;2", "SVE"})
        EXPECT_FALSE(stakes_of_tag(none)) << none;
}

// The unit stake chosen before a stabilisation rides in items every reader
// reads and leaves unused (the first bet's schedule in the football file,
// fields "9" and "10" of the first row in the Formula 1 one): a file holding
// it reads back to the same struct and bytes with the same readers as an
// earlier version's, and differs from what that version wrote only there; a
// file without it (an earlier version's, one saved unstabilised, or an item
// that does not hold such an index) gives none.
TEST(SystemFiles, the_unit_stake_before_a_stabilisation_rides_in_items_readers_leave_unused) {
    {
        const FootballSystemFile earlier = full_football_system();  // stabilised
        EXPECT_FALSE(stake_index_before_stabilisation(earlier)) << "its first bet's schedule, \"101\"";
        FootballSystemFile f = earlier;
        keep_stake_index_before_stabilisation(f, 4);
        EXPECT_EQ(f.bet_block->bets.front().schedule, std::string(kStakeIndexMark) + "4");
        FootballSystemFile only_there = f;
        only_there.bet_block->bets.front().schedule = earlier.bet_block->bets.front().schedule;
        EXPECT_EQ(only_there, earlier);
        const std::string bytes = write_football_system(f);
        const FootballSystemFile back = parse_football_system(bytes);
        EXPECT_EQ(back, f);
        EXPECT_EQ(write_football_system(back), bytes);
        EXPECT_EQ(stake_index_before_stabilisation(back), 4);
        for (const char* odd : {"", "-1", "2000", "4x", " 4", "4.0"}) {
            FootballSystemFile o = f;
            o.bet_block->bets.front().schedule = std::string(kStakeIndexMark) + odd;
            EXPECT_FALSE(stake_index_before_stabilisation(o)) << odd;
        }
        FootballSystemFile unit = earlier;
        unit.bet_block->stabilised = false;
        keep_stake_index_before_stabilisation(unit, 4);
        FootballSystemFile unit_earlier = earlier;
        unit_earlier.bet_block->stabilised = false;
        EXPECT_EQ(unit, unit_earlier) << "nothing kept without a stabilisation";
        EXPECT_FALSE(stake_index_before_stabilisation(unit));
    }
    {
        F1SystemFile earlier = f1_system();
        earlier.bet_block->stabilised = true;
        EXPECT_FALSE(stake_index_before_stabilisation(earlier)) << "fields 9 and 10 blank";
        F1SystemFile f = earlier;
        keep_stake_index_before_stabilisation(f, 0);
        EXPECT_EQ(f.rows.front()[0], 0.0);
        EXPECT_EQ(f.rows.front()[1], static_cast<double>(f.amounts.stake_index));
        F1SystemFile only_there = f;
        only_there.rows.front()[0] = only_there.rows.front()[1] = std::nullopt;
        EXPECT_EQ(only_there, earlier);
        const std::string bytes = write_f1_system(f);
        const F1SystemFile back = parse_f1_system(bytes);
        EXPECT_EQ(back, f);
        EXPECT_EQ(write_f1_system(back), bytes);
        EXPECT_EQ(stake_index_before_stabilisation(back), 0);
        // Written again by an earlier version after its unit stake changed:
        // the fields no longer name the unit stake in force.
        F1SystemFile moved = back;
        moved.amounts.stake_index = 3;
        EXPECT_FALSE(stake_index_before_stabilisation(moved));
        // A writer of this version leaves the window's fields blank but these.
        F1SystemFile stale = f;
        stale.rows.back()[2] = 7;
        keep_stake_index_before_stabilisation(stale, std::nullopt);
        EXPECT_EQ(stale, earlier);
        F1SystemFile unit = earlier;
        unit.bet_block->stabilised = false;
        keep_stake_index_before_stabilisation(unit, 0);
        EXPECT_FALSE(stake_index_before_stabilisation(unit));
        EXPECT_FALSE(unit.rows.front()[0]);
    }
}

// The decomposition readers take every value their windows write (the odds
// and codes the odds panels take, a regional decimal point, any bookmaker
// odds a figure shows, a driver in two grands prix) and refuse, with the
// line, what no window writes.
TEST(SystemFiles, decomposition_values_as_the_windows_write_them_and_others_with_their_line) {
    enum class Kind { Football, F1 };
    enum class Read { Taken, Refused };
    struct Case {
        const char* what;
        Kind kind;
        std::string from, to;
        Read read;
        long line = 0;  // refused: the line named (0: the edit's own)
    };
    const auto T = Read::Taken;
    const auto R = Read::Refused;
    const std::string stakes_beyond =
        std::to_string(qd::decomposition::football_amount_lists().unit_stakes.size()) + ",0,0,1\r\n";
    const std::vector<Case> cases = {
        {"odds written with a decimal point", Kind::Football, "\"  1,50\",\"101\"", "\"  1.50\",\"101\"", T},
        {"Formula 1 odds written with a decimal point", Kind::F1, "\"Vincente GP\",\"  1,50\"",
         "\"Vincente GP\",\"  1.50\"", T},
        {"a code of one digit", Kind::Football, "\"0001\"", "\"1\"", T},
        {"a code of two digits", Kind::Football, "\"0001\"", "\"12\"", T},
        {"a code of three digits", Kind::F1, "\"0001\"", "\"123\"", T},
        {"bookmaker odds of exactly 1,00", Kind::Football, "12,1.5\r\n", "12,1\r\n", T},
        {"bookmaker odds of an outsider", Kind::Football, "12,1.5\r\n", "12,250\r\n", T},
        {"the largest bookmaker odds a figure shows", Kind::Football, "12,1.5\r\n", "12,9999999999999.99\r\n", T},
        {"a driver in another grand prix", Kind::F1, "\"5\",\"Squadra2-Ospite2\"", "\"6\",\"Squadra1-Ospite1\"", T},
        {"a code of five digits", Kind::Football, "\"0001\"", "\"12345\"", R, 2},
        {"odds with a point and one decimal", Kind::Football, "\"  1,50\",\"101\"", "\"   1.5\",\"101\"", R, 2},
        {"an event type the catalogue does not hold", Kind::Football, "\"D.Chance\",\"1X\"",
         "\"Evento Inventato\",\"1\"", R, 2},
        {"an event value the catalogue does not hold", Kind::Football, "\"D.Chance\",\"1X\"",
         "\"D.Chance\",\"ZZZ\"", R, 2},
        {"an event value of another type", Kind::Football, "\"D.Chance\",\"1X\"",
         "\"D.Chance\",\"X\"", R, 2},
        {"a Formula 1 event the catalogue does not hold", Kind::F1, "\"Vincente GP\"", "\"Evento Inventato\"", R, 2},
        {"a Formula 1 event with a type", Kind::F1, "\"\",\"Vincente GP\"", "\"9\",\"Vincente GP\"", R, 2},
        {"one driver's event twice", Kind::F1, "\"Squadra2-Ospite2\"", "\"Squadra1-Ospite1\"", R, 3},
        {"a match text with a control character", Kind::Football, "Squadra2-Ospite2", "Squadra2-\x01Ospite2", R, 3},
        {"a match text with a tab", Kind::F1, "Squadra1-Ospite1", "Squadra1\t-Ospite1", R, 2},
        {"a stake choice equal to the list's size", Kind::Football, "0,0,0,1\r\n", stakes_beyond, R, 35},
        {"a reduction index 0", Kind::Football, "#TRUE#\r\n1\r\n#TRUE#\r\n\"0\"", "#TRUE#\r\n0\r\n#TRUE#\r\n\"0\"", R},
        {"a kept bet's stake above 10^13", Kind::Football, "1,1.5,3", "1,10000000000001,3", R},
        {"bookmaker odds past the largest a figure shows", Kind::Football, "12,1.5\r\n", "12,10000000000000\r\n", R},
        {"bookmaker odds below 1,00", Kind::Football, "12,1.5\r\n", "12,0.99\r\n", R},
    };
    const auto line_at = [](const std::string& bytes, std::size_t at) {
        return 1 + static_cast<long>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool football = c.kind == Kind::Football;
        const std::string damaged =
            replace_once(football ? football_decomposition_bytes() : f1_decomposition_bytes(), c.from, c.to);
        try {
            // Odds come back as the window shows them, with the comma.
            const std::string odds = football ? parse_football_decomposition(damaged).rows[0][7]
                                              : parse_f1_decomposition(damaged).rows[0][7];
            EXPECT_EQ(c.read, T) << "parsed";
            EXPECT_EQ(odds, "  1,50");
        } catch (const qd::RecordError& e) {
            EXPECT_EQ(c.read, R) << e.what() << ", line " << e.line();
            const std::size_t edit = damaged.find(c.to);
            const long want = c.line ? c.line : line_at(damaged, edit + c.to.find_first_not_of("#TRUE\r\n"));
            EXPECT_EQ(e.line(), want) << e.what();
        }
    }
}

// A bookmaker's odds go to the file with the digits that give them back:
// odds a Single holds keep the text earlier files have (1.55), odds past
// seven digits keep their cents (1234567.89, not 1234568).
TEST(SystemFiles, bookmaker_odds_keep_every_digit_typed) {
    for (const double odds : {1.55, 250000.55, 1234567.89, 9999999999999.99}) {
        FootballDecompositionFile f = football_decomposition();
        f.bookmakers[0][3].odds = odds;
        const std::string bytes = write_football_decomposition(f);
        EXPECT_NE(bytes.find("\r\n7," + qd::rt::dat_number(odds) + "\r\n"), std::string::npos) << odds;
        const FootballDecompositionFile back = parse_football_decomposition(bytes);
        EXPECT_EQ(back.bookmakers[0][3].odds, odds);
        EXPECT_EQ(back, f);
    }
    EXPECT_EQ(qd::rt::dat_number(1234567.89), "1234567.89");
    EXPECT_EQ(qd::rt::dat_number(1.55), "1.55");
}

// A reduction in force keeps the groups of its pair marked, so that a tick
// changed under it neither refuses the file nor names another pair; the
// mark is checked like every other value.
TEST(SystemFiles, a_saved_reduction_names_its_pair_whatever_the_ticks) {
    // Three rows, the doubles and the threes ticked: the one pair (3, 3).
    FootballDecompositionFile f = football_decomposition();
    ASSERT_EQ(f.reduction_index, 1);
    f.groups[1].filtered_tag = guarantee_mark(3);
    EXPECT_EQ(parse_football_decomposition(write_football_decomposition(f)), f);
    // The threes unticked under the reduction: its pair still offered by the mark.
    f.groups[1].tick = 0;
    EXPECT_EQ(parse_football_decomposition(write_football_decomposition(f)), f);
    EXPECT_EQ(f.guarantee(), (SavedGuarantee{3, 3}));
    // Without the mark (a file of an earlier version) the ticks alone offer none.
    FootballDecompositionFile earlier = f;
    earlier.groups[1].filtered_tag.clear();
    EXPECT_THROW((void)parse_football_decomposition(write_football_decomposition(earlier)), qd::RecordError);

    struct Case {
        const char* what;
        std::function<void(FootballDecompositionFile&)> damage;
        long line;
    };
    const std::vector<Case> cases = {
        {"a guarantee beyond the rows", [](auto& d) { d.groups[1].filtered_tag = guarantee_mark(4); }, 23},
        {"a guarantee below the reduced group", [](auto& d) {
             d.rows_tag = "4";
             d.rows = football_decomposition().rows;
             d.rows[3] = d.rows[2];
             d.rows[3][4] = "Squadra4-Ospite4";
             d.bookmakers.resize(4);
             d.groups[2].filtered_tag = guarantee_mark(3);
             d.groups[1].filtered_tag.clear();
         }, 24},
        {"two groups marked", [](auto& d) { d.groups[5].filtered_tag = guarantee_mark(7); }, 27},
        {"a mark without a reduction", [](auto& d) { d.reduction_index.reset(); }, 0},
        {"N = 14 with a reduction", [](auto& d) {
             d.rows_tag = "14";
             for (std::size_t i = 3; i < 14; ++i) {
                 d.rows[i] = d.rows[0];
                 d.rows[i][4] = "Squadra" + std::to_string(i + 1) + "-Ospite";
             }
             d.bookmakers.resize(14);
             d.groups[1].filtered_tag.clear();
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FootballDecompositionFile d = football_decomposition();
        d.groups[1].filtered_tag = guarantee_mark(3);
        c.damage(d);
        const std::string bytes = write_football_decomposition(d);
        try {
            (void)parse_football_decomposition(bytes);
            ADD_FAILURE() << "parsed";
        } catch (const qd::RecordError& e) {
            if (c.line) {
                EXPECT_EQ(e.line(), c.line) << e.what();
            } else {
                EXPECT_GT(e.line(), 34) << e.what();
            }
        }
    }
}
