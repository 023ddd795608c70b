// The cup-match picker over an archive that the cup archive window is adding
// a match to: the provisional row (a date, no teams until the save) is no
// match, so the picker neither lists nor ticks it, wherever its date falls.
#include "analysis/cup_picker.h"

#include <gtest/gtest.h>

#include "archives/cup_archive.h"
#include "archives/cup_match_editor.h"
#include "tests/support/test_support.h"

namespace {

using namespace qd;
using namespace qd::analysis;

archives::CupMatch match(const char* date, const char* a, const char* b, bool played)
{
    archives::CupMatch m;
    m.date = rt::parse_date_dmy(date);
    m.cells[0] = a;
    m.cells[1] = b;
    if (played) {
        m.cells[4] = "1";
        m.cells[5] = "0";
    }
    return m;
}

}  // namespace

TEST(CupPicker, a_provisional_row_is_neither_listed_nor_ticked)
{
    struct Case {
        const char* what;
        bool open_match;           // a match without result on 10/03/2020
        const char* provisional;   // the provisional row's date
        std::size_t ticked;        // the ticks of the listed matches
    } cases[] = {
        // Every match played: the provisional row would be the first open date.
        {"all played", false, "15/12/2026", 0},
        // The day after the first open date: the tick rule would tick it.
        {"the day after the open match", true, "11/03/2020", 1},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string file = "cl0001.mdb";
        archives::create_cup_database(dir.path() / file, "Uefa Champions League", "2019/2020");
        {
            db::Database database = db::Database::open(dir.path() / file);
            std::vector<archives::CupMatch> stored = {match("19/02/2020", "Atalanta", "Valencia", true),
                                                      match("19/02/2020", "Tottenham", "Leipzig", true)};
            if (c.open_match) stored.push_back(match("10/03/2020", "Valencia", "Atalanta", false));
            archives::add_cup_matches(database, stored);
            archives::CupMatchEditor editor;
            editor.open_new(database, *rt::parse_date_dmy(c.provisional));
        }
        CupArchiveItem item{"Uefa Champions League", "2019/2020", file, false};
        const ShownArchive shown = show_cup_archive(dir.str() + "/", item);
        EXPECT_EQ(shown.rows.size(), c.open_match ? 3u : 2u) << c.what;
        std::size_t ticked = 0;
        for (const PickerMatch& m : shown.rows) {
            EXPECT_FALSE(m.team_a.empty() || m.team_b.empty()) << c.what << ": a row without teams is listed";
            EXPECT_NE(m.date, c.provisional) << c.what;
            ticked += m.ticked;
        }
        EXPECT_EQ(ticked, c.ticked) << c.what;
        EXPECT_EQ(shown.default_ticked.size(), c.ticked) << c.what;

        db::Database database = db::Database::open(dir.path() / file);
        db::Recordset rs = database.open_table("archivio");
        for (; !rs.eof(); rs.move_next())
            if (rs.field("squadraA").is_null())
                EXPECT_FALSE(rs.field("analizza").value().to_bool()) << c.what << ": the provisional row is ticked";
    }
}
