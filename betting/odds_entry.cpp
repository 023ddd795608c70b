/*
 * Turns typed odds and codes into texts of the choice lists, stored fields back into box texts,
 * and edits the working-table row of one match number. Text typed in a box passes a normaliser
 * first; the results then travel in an OddsEntry to store_odds, which writes them as given. It
 * neither normalises nor looks for conflicts, so normalise_odds, normalise_code and
 * schedule_code_conflicts belong before it. No state is kept between calls: each database function
 * finds its row again by field "171".
 */
#include "betting/odds_entry.h"

#include <exception>

#include "betting/choice_lists.h"
#include "betting/selection.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::betting {

namespace {

// Text on which rt::val throws counts as 0, so the normalisers need no error path of their own.
double leading_value(std::string_view text) {
    try {
        return rt::val(text);
    } catch (const std::exception&) {
        return 0.0;
    }
}

std::optional<std::string> text_or_null(const db::Value& v) {
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

}  // namespace

// "2.5" becomes "2,5", is parsed and written as "2,50", turned into "2.50" for rt::val, and the
// 2.5 read from it is formatted as the list item "2,50".
std::string normalise_odds(std::string_view typed) {
    if (typed == kNothingChosen) return std::string(typed);
    std::string s(typed);
    if (const auto dot = s.find('.'); dot != std::string::npos) s[dot] = ',';
    if (const auto amount = rt::parse_amount(s)) s = rt::format_number(*amount, "##0.00");
    // The separator of a two-decimal text stands third from the end. rt::val reads decimals only
    // after a dot, so "2,50" left as it is would count as 2.
    if (s.size() >= 3) s[s.size() - 3] = '.';
    double v = leading_value(s);
    // The cap comes before the list lookup, so 250 ends as "200,00" instead of being refused.
    if (v > 200) v = 200;
    const std::string item = rt::format_number(v, "###,##0.00");
    return choice_list_index(ChoiceList::Odds, item) ? item : std::string(kNothingChosen);
}

std::string normalise_code(std::string_view typed) {
    std::string s(typed);
    double v = leading_value(s);
    // Anything above 9999 would need a fifth digit in the "0000" format.
    if (v > 9999) {
        s = "9999";
        v = 9999;
    }
    // The empty text has leading value 0, just like "abc", and would be formatted as "0000"; both
    // "nothing chosen" cases must therefore leave before the format.
    if (s == kNothingChosen) return s;
    if (s.empty() || v < 0) return kNothingChosen;
    return rt::format_number(v, "0000");
}

std::string odds_box_text(const std::optional<std::string>& stored) {
    if (!stored) return kNothingChosen;
    std::string s = *stored;
    // The length test keeps the unsigned subtraction from wrapping on texts of one or two
    // characters.
    if (s.size() >= 3) s[s.size() - 3] = ',';
    return choice_list_index(ChoiceList::Odds, s) ? s : std::string(kNothingChosen);
}

std::string code_box_text(const std::optional<std::string>& stored) {
    if (!stored || *stored == "...") return kNothingChosen;
    return choice_list_index(ChoiceList::EventCode, *stored) ? *stored : std::string(kNothingChosen);
}

std::vector<CodeHolder> read_code_holders(db::Recordset& rs) {
    std::vector<CodeHolder> out;
    if (rs.record_count() == 0) return out;
    rs.move_first();
    for (; !rs.eof(); rs.move_next()) {
        CodeHolder h;
        h.home_team = rs.value("1").to_text();
        h.away_team = rs.value("2").to_text();
        h.match_number = static_cast<int>(rs.value("171").to_double());
        h.schedule_code = text_or_null(rs.value("172"));
        h.schedule_number = text_or_null(rs.value("177"));
        out.push_back(std::move(h));
    }
    rs.move_first();
    return out;
}

std::vector<std::size_t> schedule_code_conflicts(const std::vector<CodeHolder>& rows, int match_number,
                                                 std::string_view code, std::string_view schedule_box) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CodeHolder& r = rows[i];
        // The match's own row is skipped, so confirming the same code again raises no conflict.
        if (r.match_number == match_number) continue;
        // Both optionals are tested before they are read. The comparison is of texts, so "12" and
        // "0012" are different codes.
        if (r.schedule_number && *r.schedule_number == schedule_box && r.schedule_code && *r.schedule_code == code)
            out.push_back(i);
    }
    return out;
}

// Code 3 gives "87" and code 65 gives "149".
std::string odds_field_name(int code) { return std::to_string(code + 84); }

std::optional<std::string> stored_odds(db::Database& working, int match_number, int code) {
    // A column name cannot be a bound parameter, so it is joined into the statement; the match
    // number is bound.
    const db::Value v = working.scalar("SELECT \"" + odds_field_name(code) + "\" FROM TMP WHERE \"171\" = ?",
                                       {db::Value(match_number)});
    return text_or_null(v);
}

bool store_odds(db::Database& working, const OddsEntry& e) {
    const std::string field = odds_field_name(e.code);
    db::Recordset rs = working.open_select(kWorkingTable, "\"171\" = ?", "", {db::Value(e.match_number)});
    if (rs.eof()) return false;
    // Read before the edit, since rs.set replaces the value. The caller gets false both for a
    // match that already held odds and for one that is not in the table.
    const bool was_null = rs.value(field).is_null();
    rs.edit();
    rs.set(field, e.odds);
    if (e.code_box == kNothingChosen) {
        rs.set("172", std::string("..."));
    } else {
        rs.set("172", e.code_box);
        if (!e.schedule_box.empty()) rs.set("177", e.schedule_box);
    }
    rs.update();
    return was_null;
}

bool withdraw_odds(db::Database& working, int match_number, int code) {
    const std::string field = odds_field_name(code);
    db::Recordset rs = working.open_select(kWorkingTable, "\"171\" = ?", "", {db::Value(match_number)});
    if (rs.eof()) return false;
    const bool held = !rs.value(field).is_null();
    // Returning before rs.edit leaves an already Null field unwritten, and the caller does not
    // count a lost event twice.
    if (!held) return false;
    rs.edit();
    rs.set(field, db::Value());
    rs.update();
    return true;
}

void give_up_schedule_code(db::Database& working, int match_number) {
    working.execute("UPDATE TMP SET \"172\" = '...' WHERE \"171\" = ?", {db::Value(match_number)});
}

std::vector<int> odds_field_counts(db::Database& working) {
    std::string sum;
    // Builds one sum of 84 tests, fields "87" to "170", so the database counts the held odds of a
    // row and one pass over the table is enough.
    for (int f = kFirstOddsField; f <= kLastOddsField; ++f) {
        if (!sum.empty()) sum += " + ";
        sum += "(\"" + std::to_string(f) + "\" IS NOT NULL)";
    }
    db::Recordset rs = working.open_query("SELECT \"171\", " + sum + " FROM TMP");
    std::vector<std::pair<int, int>> counts;
    int highest = 0;
    for (; !rs.eof(); rs.move_next()) {
        const int m = static_cast<int>(rs.value(0).to_double());
        counts.push_back({m, static_cast<int>(rs.value(1).to_double())});
        if (m > highest) highest = m;
    }
    // The query sets no order, so the size is known only after the pass. An empty table gives a
    // single 0, and numbers without a row stay 0.
    std::vector<int> out(static_cast<std::size_t>(highest) + 1, 0);
    for (const auto& [m, n] : counts)
        if (m >= 1) out[static_cast<std::size_t>(m)] = n;
    return out;
}

}  // namespace qd::betting
