/*
 * Turns the drivers' rows of TMP into bets and writes the odds panel's edits back to the table.
 * Rows are read into F1Entry values, those with at least one odds become selection rows, and the
 * shared count and generation work on these. A driver is in play when one of "12" to "15" is not
 * Null, a rule that the SQL condition and event_count must both keep. "16" identifies the row to
 * edit and settles ties in the grid's order. Nothing is kept here between calls: what lasts is in
 * TMP or in the BettingSummary passed in.
 */
#include "betting/f1_betting.h"

#include <cmath>

#include "betting/amounts.h"
#include "betting/choice_lists.h"
#include "betting/event_catalogue.h"
#include "betting/f1_win_check.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::betting {

namespace {

// An empty text returns before the callback, so a code outside 4..7 gives "" and never reaches the
// translator.
std::string translated(std::string_view text, const F1Translate& translate) {
    if (text.empty()) return {};
    return translate ? translate(std::string(text)) : std::string(text);
}

// The rows with at least one chosen event.
constexpr const char* kInPlayCondition =
    "((\"12\" IS NOT NULL) OR (\"13\" IS NOT NULL) OR (\"14\" IS NOT NULL) OR (\"15\" IS NOT NULL))";

// Null stays apart from 0 because event_count takes any stored number, even 0, as a chosen event.
std::optional<float> single_of(const db::Value& v) {
    if (v.is_null()) return std::nullopt;
    return static_cast<float>(v.to_double());
}

// Copies the current row without moving the recordset. The odds of code 4 come from "12" and go to
// slot 0, those of code 7 from "15" to slot 3.
F1Entry entry_of(db::Recordset& rs) {
    F1Entry e;
    e.entry = static_cast<std::int64_t>(rs.value(kF1EntryField).to_double());
    e.gp_number = rs.value("0").to_text();
    e.circuit = rs.value("1").to_text();
    e.driver = rs.value("2").to_text();
    e.team = rs.value("3").to_text();
    e.archive_file = rs.value("8").to_text();
    const db::Value code = rs.value(kF1CodeField);
    if (!code.is_null()) e.code = code.to_double();
    e.championship = rs.value("20").to_text();
    for (int c = 4; c <= 7; ++c) e.odds[static_cast<std::size_t>(c - 4)] = single_of(rs.value(f1_odds_field(c)));
    return e;
}

// The fields are named by digits, so the quotes are needed: a bare 12 in SQL would be the number,
// not the field.
std::string field_name(int field) { return "\"" + std::to_string(field) + "\""; }

}  // namespace

std::string f1_evento_valore(int code, const F1Translate& translate) {
    return translated(EventCatalogue::f1_value_text(code), translate);
}

std::string f1_evento_tipologia(int code, const F1Translate& translate) { return f1_evento_valore(code, translate); }

std::string f1_evento_valore_abbr(int code) { return std::string(EventCatalogue::f1_short_text(code)); }

// --- grid queries -------------------------------------------------------------------

F1Query f1_grid_query(int index, bool in_play, bool frequent) {
    // Index 2 with `frequent` set gives WHERE "21" = ? ORDER BY "2" ASC, "20" DESC, "16" ASC. The
    // index becomes part of the statement's text, while "si" is bound.
    F1Query q;
    q.sql = "SELECT * FROM TMP";
    std::string where;
    if (in_play) where = kInPlayCondition;
    if (frequent) {
        where += where.empty() ? "" : " AND ";
        where += "\"21\" = ?";
        // The in-play condition has no placeholder, so this value belongs to the one "?" wherever
        // the two conditions are joined.
        q.params.emplace_back("si");
    }
    if (!where.empty()) q.sql += " WHERE " + where;
    if (index >= 1 && index <= 3)
        q.sql += " ORDER BY " + field_name(index) + " ASC, \"20\" DESC";
    else if (index == 8)
        q.sql += " ORDER BY \"20\" ASC, \"2\" ASC";
    else
        q.sql += " ORDER BY val(" + field_name(index) + ") DESC, \"20\" DESC";
    // Equal keys keep the table's order.
    q.sql += ", \"16\" ASC";
    return q;
}

F1Query f1_in_play_query() {
    return {std::string("SELECT * FROM TMP WHERE ") + kInPlayCondition + " ORDER BY \"16\" ASC", {}};
}

// --- selection -----------------------------------------------------------------------

int F1Entry::event_count() const {
    int n = 0;
    for (const auto& o : odds)
        if (o) ++n;
    return n;
}

std::vector<F1Entry> read_f1_entries(db::Recordset& recordset) {
    std::vector<F1Entry> out;
    // A closed or empty recordset gives an empty list, and its cursor is not touched.
    if (!recordset.is_open() || recordset.record_count() == 0) return out;
    out.reserve(static_cast<std::size_t>(recordset.record_count()));
    for (recordset.move_first(); !recordset.eof(); recordset.move_next()) out.push_back(entry_of(recordset));
    // Leaves the caller's recordset on its first row again instead of past the end.
    recordset.move_first();
    return out;
}

std::vector<F1Entry> read_f1_entries_by_code(db::Database& tmp) {
    db::Recordset rs = tmp.open_query(kF1CodeOrderQuery);
    return read_f1_entries(rs);
}

// Entries without odds are dropped here, so row positions differ from entry positions;
// generate_f1_bets repeats the same test to line them up again.
std::vector<SelectionRow> f1_selection_rows(const std::vector<F1Entry>& entries) {
    std::vector<SelectionRow> rows;
    for (const F1Entry& e : entries) {
        if (e.event_count() == 0) continue;
        SelectionRow r;
        // The saved file expects a number here; a label reads as 0.
        r.match_number = static_cast<int>(rt::val(e.championship));
        r.home_team = e.driver;
        r.away_team = e.team;
        // The code is written as a whole number without padding, 42 as "42", unlike the four
        // digits of f1_code_box_text.
        if (e.code) r.schedule_code = rt::format_number(*e.code, "0");
        for (int c = 4; c <= 7; ++c) {
            const auto& o = e.odds[static_cast<std::size_t>(c - 4)];
            if (!o) continue;
            r.events.push_back({c, amount_text(static_cast<double>(*o)), *o});
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

BetCount count_f1_bets(db::Database& tmp) {
    db::Recordset rs = tmp.open_query("SELECT * FROM TMP");
    return count_bets(f1_selection_rows(read_f1_entries(rs)));
}

F1Generation generate_f1_bets(const std::vector<F1Entry>& entries, std::uint64_t limit,
                              const GenerationProgress& progress) {
    F1Generation g;
    g.list = generate_bets(f1_selection_rows(entries), limit, progress);
    std::size_t d = 0;
    for (const F1Entry& e : entries) {
        if (e.event_count() == 0) continue;
        // `d` advances only for entries in play, matching the rows handed to generate_bets. With A
        // without odds, then B and C in play, B takes matches[0] and C matches[1]. Changing the
        // skip test in one place only would put names on the wrong matches.
        MatchInPlay& m = g.list.matches[d++];
        m.name = e.driver + " - " + e.team;
        m.schedule = "...";
        g.extras.circuits.push_back(e.circuit.empty() ? "..." : e.circuit);
        g.extras.archive_files.push_back(e.archive_file.empty() ? "..." : e.archive_file);
        g.extras.championships.push_back(e.championship);
    }
    return g;
}

// --- counts ------------------------------------------------------------------------------

F1SelectionCount count_f1_selection(const std::vector<F1Entry>& entries) {
    F1SelectionCount c;
    for (const F1Entry& e : entries) {
        const int n = e.event_count();
        c.events += n;
        if (n > 0) ++c.drivers;
    }
    return c;
}

// A driver already in play adds nobody. With 13 in play, a click on one of them gives 13 and
// passes, while a click on another gives 14 and is refused. The entries must cover the whole
// table, since a filtered list would count too few.
bool f1_click_within_limit(const std::vector<F1Entry>& all_entries, std::int64_t entry) {
    std::int64_t drivers = 0;
    bool clicked_in_play = false;
    for (const F1Entry& e : all_entries) {
        if (e.event_count() == 0) continue;
        ++drivers;
        if (e.entry == entry) clicked_in_play = true;
    }
    return drivers + (clicked_in_play ? 0 : 1) <= kF1MaxDriversInPlay;
}

// --- odds panel ------------------------------------------------------------------------------

std::vector<F1CodeHolder> f1_code_holders(db::Database& tmp, double code, const std::string& driver) {
    // The condition is the same as in f1_take_code, so the holders listed here are the rows that
    // call would clear. The driver's own other entries are left out and may share the code.
    std::vector<F1CodeHolder> out;
    db::Recordset rs = tmp.open_query("SELECT \"16\", \"2\" FROM TMP WHERE \"17\" = ? AND \"2\" <> ? ORDER BY \"16\"",
                                      {db::Value(code), db::Value(driver)});
    for (; !rs.eof(); rs.move_next())
        out.push_back({static_cast<std::int64_t>(rs.value(0).to_double()), rs.value(1).to_text()});
    return out;
}

// Overwrites the codes at once, so f1_codes_snapshot has to be called before it if the change may
// need undoing.
void f1_take_code(db::Database& tmp, double code, const std::string& driver) {
    tmp.execute("UPDATE TMP SET \"17\" = NULL WHERE \"17\" = ? AND \"2\" <> ?", {db::Value(code), db::Value(driver)});
}

void f1_store_odds(db::Database& tmp, std::int64_t entry, int code, const std::string& odds_item,
                   const std::string& code_box) {
    // The field number goes into the statement's text, so the range check protects other columns:
    // code 8 would write to "16", the entry number.
    if (code < 4 || code > 7) throw Error("not a Formula 1 event");
    const db::Value odds(static_cast<double>(read_amount_single(odds_item)));
    // The box's "no choice" text is stored as Null, which keeps it distinct from the valid code 0.
    const db::Value schedule = code_box == kNothingChosen ? db::Value() : db::Value(rt::val(code_box));
    tmp.execute("UPDATE TMP SET " + field_name(f1_odds_field(code)) + " = ?, \"17\" = ? WHERE \"16\" = ?",
                {odds, schedule, db::Value(static_cast<long long>(entry))});
}

void f1_withdraw_odds(db::Database& tmp, std::int64_t entry, int code) {
    // A code outside 4..7 is ignored here, whereas f1_store_odds throws.
    if (code < 4 || code > 7) return;
    tmp.execute("UPDATE TMP SET " + field_name(f1_odds_field(code)) + " = NULL WHERE \"16\" = ?",
                {db::Value(static_cast<long long>(entry))});
}

// Has no WHERE, so rows hidden by a grid filter are cleared too. The schedule codes in "17"
// remain.
void f1_clear_all_odds(db::Database& tmp) {
    tmp.execute("UPDATE TMP SET \"12\" = NULL, \"13\" = NULL, \"14\" = NULL, \"15\" = NULL");
}

std::string f1_code_box_text(const std::optional<double>& code) {
    // A stored code outside 0..9999 has no item in the box and shows as none; 42 shows as "0042".
    if (!code || *code < 0 || *code > 9999) return kNothingChosen;
    return rt::format_number(*code, "0000");
}

std::string f1_odds_box_text(const std::optional<float>& odds) {
    if (!odds) return kNothingChosen;
    const std::string text = amount_text(static_cast<double>(*odds));
    // Odds whose text is not an item of the odds list show as not chosen, though the table still
    // holds them.
    return choice_list_index(ChoiceList::Odds, text) ? text : std::string(kNothingChosen);
}

// Rows without a code are included as nullopt, so that a restore also takes back codes given to
// them since.
std::vector<std::pair<std::int64_t, std::optional<double>>> f1_codes_snapshot(db::Database& tmp) {
    std::vector<std::pair<std::int64_t, std::optional<double>>> out;
    db::Recordset rs = tmp.open_query("SELECT \"16\", \"17\" FROM TMP");
    for (; !rs.eof(); rs.move_next()) {
        std::optional<double> code;
        if (!rs.value(1).is_null()) code = rs.value(1).to_double();
        out.emplace_back(static_cast<std::int64_t>(rs.value(0).to_double()), code);
    }
    return out;
}

void f1_restore_codes(db::Database& tmp, const std::vector<std::pair<std::int64_t, std::optional<double>>>& codes) {
    // One transaction covers all rows, and the commit comes after the last update, so a failure
    // midway does not commit a mix of old and new codes.
    db::Transaction tr(tmp);
    for (const auto& [entry, code] : codes)
        tmp.execute("UPDATE TMP SET \"17\" = ? WHERE \"16\" = ?",
                    {code ? db::Value(*code) : db::Value(), db::Value(static_cast<long long>(entry))});
    tr.commit();
}

// --- win check ---------------------------------------------------------------------------

std::vector<WonCodes> f1_won_by_driver(const std::vector<F1CheckedDriver>& drivers) {
    // The list starts with one empty element, so driver 1 lands at index 1 and the result has one
    // element more than the input.
    std::vector<WonCodes> out(1);
    out.reserve(drivers.size() + 1);
    for (const F1CheckedDriver& d : drivers) out.push_back(judge_f1(d.start, d.arrival));
    return out;
}

std::vector<std::string> f1_unjudged_drivers(const std::vector<F1CheckedDriver>& drivers) {
    std::vector<std::string> out;
    for (const F1CheckedDriver& d : drivers) {
        F1DriverInPlay p;
        p.driver = d.entry.driver;
        // Only events with stored odds are passed on, so a missing position matters only if a
        // chosen event depends on it.
        for (int c = 4; c <= 7; ++c)
            if (d.entry.odds[static_cast<std::size_t>(c - 4)]) p.chosen_events.push_back(c);
        p.positions = {d.start, d.arrival};
        if (!f1_positions_complete(p)) out.push_back(d.entry.driver);
    }
    return out;
}

// --- summary --------------------------------------------------------------------------------

bool f1_refresh_start(BettingSummary& s, std::int64_t drivers_in_play) {
    // Reads lbleventisel and lblscomgen as they stand, so the caller must have set both before.
    // Both buttons start disabled, and f1_refresh_finish may enable Command8 again.
    s.Command8.enabled = false;
    s.Command13.enabled = false;
    s.lblpartsel = drivers_in_play == 0 ? std::string() : std::to_string(drivers_in_play);
    // Compares the captions as text: 3 events on 3 drivers enable the button, 4 events on 3
    // drivers do not.
    s.Cmdscomposizione.enabled = s.lbleventisel == s.lblpartsel;
    return s.lblscomgen == "1";
}

void f1_refresh_finish(BettingSummary& s) {
    // The shared refresh has to come first, because the caption and the Command8 state set below
    // must have the last word.
    refresh_finish(s);
    s.Label7 = kF1UnitStakeCaption;
    // A count such as "24" enables Command8; an empty caption, "0" or "1" leaves it disabled.
    const bool waiting = !(s.lblscomgen.empty() || s.lblscomgen == "0" || s.lblscomgen == "1");
    s.Command8.enabled = waiting;
}

}  // namespace qd::betting
