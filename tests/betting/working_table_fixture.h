#pragma once
// A working table (TMP of tmp.mdb) written by tests: one row per match in
// the given order, match numbers 1..n, odds in the field of each code.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "betting/selection.h"
#include "platform/db/db.h"

namespace qd::test {

struct FixtureMatch {
    std::string home, away;
    std::vector<std::pair<int, std::string>> odds;  // (event code, odds text)
    std::optional<std::string> schedule_code, schedule_number;
};

inline void write_working_table(const std::filesystem::path& tmp_mdb, const std::vector<FixtureMatch>& matches) {
    db::Database database = db::Database::create_fresh(tmp_mdb, db::OpenOptions{false, false, true});
    database.create_table(betting::working_table_def());
    db::Transaction tr(database);
    db::Recordset rs = database.open_table(betting::kWorkingTable);
    int number = 0;
    for (const FixtureMatch& m : matches) {
        rs.add_new();
        rs.set("1", m.home);
        rs.set("2", m.away);
        rs.set("171", ++number);
        for (const auto& [code, odds] : m.odds) rs.set(std::to_string(code + 84), odds);
        if (m.schedule_code) rs.set("172", *m.schedule_code);
        if (m.schedule_number) rs.set("177", *m.schedule_number);
        rs.update();
    }
    rs.close();
    tr.commit();
}

// Selection rows as the working table would give them (match numbers 1..n).
inline std::vector<betting::SelectionRow> selection_rows(const std::vector<FixtureMatch>& matches) {
    std::vector<betting::SelectionRow> rows;
    int number = 0;
    for (const FixtureMatch& m : matches) {
        betting::SelectionRow r;
        r.match_number = ++number;
        r.home_team = m.home;
        r.away_team = m.away;
        r.schedule_code = m.schedule_code;
        r.schedule_number = m.schedule_number;
        for (const auto& [code, odds] : m.odds) {
            betting::SelectedEvent e;
            e.code = code;
            e.odds_text = odds;
            std::string s;
            for (char ch : odds)
                if (ch != '.') s += ch == ',' ? '.' : ch;
            e.odds = std::stof(s);
            r.events.push_back(e);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace qd::test
