// quadrivo-maker as a user runs it: bad season files refused with the file and
// the place named, exit status 1 and nothing written; the names it changes
// listed; seasons added and replaced in an archive folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <fstream>

#include "archives/catalogue_build.h"
#include "archives/catalogue_lists.h"
#include "archives/league_database.h"
#include "platform/runtime/codepage.h"
#include "shell/program_lock.h"
#include "tests/support/test_support.h"
#include "tests/update/update_fixture.h"
#include "update/update_apply.h"
#include "update/update_container.h"
#include "update/update_text.h"

namespace fs = std::filesystem;
using namespace qd;

namespace {

// The status starts at -1, a value that none of the expectations ask for, so that a run that did
// not end normally cannot pass for a refusal with 1 or a usage error with 2.
struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome run_maker(const QStringList& args)
{
    QProcess p;
    // The arguments go as a list straight to the program, with no shell between, so paths with
    // blanks need no quoting.
    p.start(QStringLiteral(QD_MAKER_PROGRAM), args);
    p.waitForFinished(120000);
    Outcome r;
    // A crash gives -1 and not the exit code, which means nothing unless the process ended
    // normally.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // The two streams are kept apart because tests check where a text appears: results on standard
    // output, refusals and failures on standard error.
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Creates the folders above the file, since the name of the season's folder, such as "2020-21", is
// part of what the tool is given. Returning the path lets a test write and name a file in one
// statement; writing to the same path again replaces the season.
fs::path write(const fs::path& path, const std::string& body)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << body;
    return path;
}

std::string match(const std::string& round, const std::string& home, const std::string& away,
                  const std::string& date = "2020-10-04", const std::string& score = R"({"ft":[1,0]})")
{
    return R"({"round":")" + round + R"(","date":")" + date + R"(","team1":")" + home + R"(","team2":")" + away +
           R"(","score":)" + score + "}";
}

// The matches are joined with a comma before every one but the first. An empty list gives
// "matches":[], which is valid JSON and so reaches the check for a season without matches.
std::string season(const std::string& name, const std::vector<std::string>& matches)
{
    std::string body = R"({"name":")" + name + R"(","matches":[)";
    for (std::size_t i = 0; i < matches.size(); ++i) body += (i ? "," : "") + matches[i];
    return body + "]}";
}

// A small good league season: four teams, two match days.
std::string good_league()
{
    // Several tests lean on the details: the latest date is 18/10/2020, each team plays once on
    // each match day, and only the last match has the score "{}", which lets a test find it and
    // give it a result.
    return season("Italian Serie A 2020/21", {match("Matchday 1", "AC Milan", "Juventus"),
                                              match("Matchday 1", "Inter", "AS Roma"),
                                              match("Matchday 2", "Juventus", "Inter", "2020-10-18"),
                                              match("Matchday 2", "AS Roma", "AC Milan", "2020-10-18", "{}")});
}

}  // namespace

TEST(MakerCli, bad_season_files_are_refused_naming_the_file_and_the_place_and_nothing_is_written)
{
    struct Case {
        const char* what;
        const char* file;  // under the case's folder
        std::string body;
        // Each text is looked for on its own, so the wording between them is free to change while
        // the place and the reason must both be there.
        std::vector<const char*> message;  // texts the message holds (besides the file)
    };
    // A correct first match. Where it comes first and the fault is in the next one, the message
    // must say "match 2": matches are counted from 1.
    const std::string m1 = match("Matchday 1", "A", "B");
    // Each body breaks one rule and keeps the others, so that the message can be tied to it. For
    // example, match days 1 and 3 without a 2 must give "match day 2 is missing", and team A
    // playing B and then C on match day 1 is reported at match 2.
    const Case cases[] = {
        {"not JSON", "2020-21/it.1.json", "{\"matches\": [\n  {\"round\": }", {"not JSON", "line 2, column"}},
        {"not a season file", "2020-21/it.1.json", "[1, 2]", {"\"matches\" list"}},
        {"no matches", "2020-21/it.1.json", season("Serie A 2020/21", {}), {"no matches"}},
        {"unknown competition", "2020-21/nl.1.json", good_league(), {"unknown competition \"nl.1\""}},
        {"a missing match day", "2020-21/it.1.json",
         season("Serie A 2020/21", {m1, match("Matchday 3", "B", "A")}), {"match day 2 is missing"}},
        {"two numbered forms", "2020-21/it.1.json",
         season("Serie A 2020/21", {m1, match("2. Round", "B", "A")}), {"cannot be told apart"}},
        {"no numbered round", "2020-21/it.1.json", season("Serie A 2020/21", {match("Final", "A", "B")}),
         {"no round is numbered"}},
        {"a team twice on a match day", "2020-21/it.1.json",
         season("Serie A 2020/21", {m1, match("Matchday 1", "C", "A")}), {"match 2", "plays twice on match day 1"}},
        {"a date of another form", "2020-21/it.1.json",
         season("Serie A 2020/21", {m1, match("Matchday 2", "B", "A", "12/01/2020")}), {"match 2", "not a date"}},
        {"a score of another form", "2020-21/it.1.json",
         season("Serie A 2020/21", {match("Matchday 1", "A", "B", "2020-10-04", R"({"ft":[1]})")}),
         {"match 1", "\"ft\" is not two whole numbers"}},
        {"a team missing", "2020-21/it.1.json",
         season("Serie A 2020/21", {R"({"round":"Matchday 1","team1":"A","score":{}})"}),
         {"match 1", "\"team2\""}},
        {"a name without a letter of Windows-1252", "2020-21/uefa.cl.json",
         season("Champions League 2020/21", {match("Group A", "Спартак Москва (RUS)", "B (ITA)")}),
         {"match 1", "Windows-1252 does not hold"}},
        {"a name with a comma", "2020-21/it.1.json", season("Serie A 2020/21", {match("Matchday 1", "A, B", "C")}),
         {"match 1", "comma"}},
        {"a season that cannot be told", "misc/it.1.json", season("Serie A", {m1}), {"season cannot be told"}},
        {"a cup match without date", "2020-21/uefa.cl.json",
         season("Champions League 2020/21", {R"x({"round":"Final","team1":"A (ITA)","team2":"B (ESP)"})x"}),
         {"match 1", "no date"}},
        // Dates outside the season: they would date the update for good.
        {"a date centuries after its season", "2020-21/it.1.json",
         season("Serie A 2020/21", {m1, match("Matchday 2", "B", "A", "2204-01-14")}),
         {"match 2", "14/01/2204 lies outside the season 2020/2021", "01/05/2020 to 30/09/2021"}},
        {"a date long before its season", "2020-21/it.1.json",
         season("Serie A 2020/21", {match("Matchday 1", "A", "B", "1700-01-01"), match("Matchday 2", "B", "A")}),
         {"match 1", "01/01/1700 lies outside"}},
        {"the last day a date can be", "2020-21/uefa.cl.json",
         season("Champions League 2020/21", {match("Final", "A (ITA)", "B (ESP)", "9999-12-31")}),
         {"match 1", "31/12/9999 lies outside"}},
        // Texts an archive cannot hold as they are.
        {"a NUL inside a team name", "2020-21/it.1.json",
         season("Serie A 2020/21", {m1, match("Matchday 2", "In\\u0000ter", "A")}),
         {"match 2", "team name \"In\\u0000ter\" holds a control character (U+0000)"}},
        {"a line break inside a team name", "2020-21/it.1.json",
         season("Serie A 2020/21", {match("Matchday 1", "A\\nC", "B")}), {"match 1", "control character (U+000A)"}},
        {"a control byte inside a key", "2020-21/it.1.json",
         season("Serie A 2020/21",
                {m1, R"({"round":"Matchday 2","da\u0001te":"2020-10-11","team1":"B","team2":"A","score":{}})"}),
         {"match 2", "the key \"da\\u0001te\" holds a control character (U+0001)"}},
        {"a control character in a round", "2020-21/uefa.cl.json",
         season("Champions League 2020/21", {match("Fin\\u001fal", "A (ITA)", "B (ESP)")}),
         {"match 1", "the round \"Fin\\u001fal\" holds a control character (U+001F)"}},
        {"a lone surrogate in a team name", "2020-21/it.1.json",
         season("Serie A 2020/21", {match("Matchday 1", "Juv\\ud800ntus", "B")}),
         {"match 1", "unpaired surrogate (U+D800)"}},
        // Limits the program's update enforces.
        {"a round longer than the archive's field", "2020-21/uefa.cl.json",
         season("Champions League 2020/21", {match(std::string(256, 'R'), "A (ITA)", "B (ESP)")}),
         {"match 1", "longer than 255 characters"}},
        {"a group longer than the archive's field", "2020-21/uefa.cl.json",
         season("Champions League 2020/21",
                {R"x({"round":"Matchday 1","group":")x" + std::string(300, 'G') +
                 R"x(","date":"2020-10-20","team1":"A (ITA)","team2":"B (ESP)"})x"}),
         {"match 1", "longer than 255 characters"}},
        {"a cup season of more matches than a block holds", "2020-21/uefa.cl.json", [] {
             std::vector<std::string> many;
             // The loop runs from 0 to 32767, which makes 32768 matches, one more than the message
             // allows. The number in the home team's name makes every match a different one.
             for (int i = 0; i < 32768; ++i)
                 many.push_back(match("Group A", "T" + std::to_string(i) + " (ITA)", "U (ESP)"));
             return season("Champions League 2020/21", many);
         }(), {"32768 matches", "at most 32767"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // A season without fault goes along with the bad one in both commands, so the checks also
        // show that one refused file stops the good ones too.
        const fs::path good = write(dir.path() / "2020-21" / "it.2.json", good_league());
        const fs::path bad = write(dir.path() / c.file, c.body);
        const fs::path output = dir.path() / "quad100.zlb";
        // update: exit 1, the file and the place named, no update file.
        Outcome r = run_maker({"update", "-o", q(output), q(good), q(bad)});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
        for (const char* m : c.message) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(output));
        // The update file is absent and so is its temporary neighbour: a refusal must not leave a
        // half-made file next to the place asked for.
        EXPECT_FALSE(fs::exists(dir.path() / "quad100.zlb.tmp"));
        // apply: exit 1, the archive folder as it was.
        const fs::path archivi = dir.path() / "archivi";
        fs::create_directory(archivi);
        // Fills the folder first with the good season alone, so the snapshot has archives and
        // lists to compare. It is an ASSERT because an unchanged empty folder would say little.
        ASSERT_EQ(run_maker({"apply", q(archivi), q(good)}).status, 0);
        const auto before = test::folder_snapshot(archivi);
        r = run_maker({"apply", q(archivi), q(good), q(bad)});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
        EXPECT_EQ(test::folder_snapshot(archivi), before);
    }
}

TEST(MakerCli, the_same_season_twice_a_missing_folder_and_a_bad_command_line_are_refused)
{
    test::TempDir dir;
    const fs::path a = write(dir.path() / "2020-21" / "it.1.json", good_league());
    // The same content at another path. The clash is found by competition and season, "A
    // 2020/2021", and not by comparing paths.
    const fs::path b = write(dir.path() / "copy" / "2020-21" / "it.1.json", good_league());
    Outcome r = run_maker({"update", "-o", q(dir.path() / "u.zlb"), q(a), q(b)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("A 2020/2021 is given twice"), std::string::npos) << r.err;
    r = run_maker({"apply", q(dir.path() / "nowhere"), q(a)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
    // A folder that does not exist is refused and not created, so a mistyped path leaves nothing
    // behind.
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    // Status 2 is for a command line that cannot be used, here an update without -o and then an
    // unknown command. Status 1 is for a command that was understood but refused.
    EXPECT_EQ(run_maker({"update", q(a)}).status, 2);
    EXPECT_EQ(run_maker({"frobnicate"}).status, 2);
}

TEST(MakerCli, every_name_written_otherwise_is_listed_and_the_update_file_holds_no_question_mark)
{
    QD_REQUIRE_SHARED_FILE(cl1, "openfootball/2016-17/uefa.cl.json");  // Beşiktaş
    QD_REQUIRE_SHARED_FILE(cl2, "openfootball/2017-18/uefa.cl.json");  // Qarabağ
    QD_REQUIRE_SHARED_FILE(cl3, "openfootball/2011-12/uefa.cl.json");  // Oţelul Galaţi
    QD_REQUIRE_SHARED_FILE(cl4, "openfootball/2018-19/uefa.cl.json");  // Viktoria Plzeň
    test::TempDir dir;
    const fs::path output = dir.path() / "quad100.zlb";
    const Outcome r = run_maker({"update", "-o", q(output), q(cl1), q(cl2), q(cl3), q(cl4)});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"\"Beşiktaş (TUR)\" written \"Besiktas\" (ş → s;",
                             "\"Qarabağ FK (AZE)\" written \"Qarabag Fk\" (ğ → g;",
                             "\"Oţelul Galaţi (ROU)\" written \"Otelul Galati\" (ţ → t;",
                             "\"Viktoria Plzeň (CZE)\" written \"Viktoria Plzen\" (ň → n;",
                             "without their country code"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // Reads the update file back through the program's own reader. A letter that the narrow code
    // page lacks commonly turns into a question mark on conversion, so none may be in the text.
    const std::string text = update::read_update_container(rt::read_file_bytes(output.string()));
    EXPECT_EQ(text.find('?'), std::string::npos);
    // The commas on both sides make sure that the field is the whole name: with its country code
    // still there, "Besiktas (TUR)" would not match.
    EXPECT_NE(text.find(",Besiktas,"), std::string::npos);
    EXPECT_EQ(update::parse_update_text(text).blocks.size(), 4u);
}

TEST(MakerCli, apply_adds_the_seasons_not_held_and_replaces_those_held)
{
    test::TempDir dir;
    const fs::path archivi = dir.path() / "archivi";
    fs::create_directory(archivi);
    const fs::path a = write(dir.path() / "2020-21" / "it.1.json", good_league());
    Outcome r = run_maker({"apply", q(archivi), q(a)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("created ca1020.mdb: A 2020/2021 (4 teams, 2 match days)"), std::string::npos) << r.out;
    // The season again, with a result more, and a new season: one replaced, one added.
    std::string changed = good_league();
    // Gives the last match a result of 2-2 by replacing the only "{}" in the text. Teams and match
    // days stay as they were, so the season can replace the one held.
    changed.replace(changed.rfind("{}"), 2, R"({"ft":[2,2]})");
    write(a, changed);
    // One match is enough for a season. Its date, 22/08/2021, is the latest of the two files and
    // is what lstupd must hold after this apply.
    const fs::path b = write(dir.path() / "2021-22" / "it.1.json",
                             season("Italian Serie A 2021/22", {match("Matchday 1", "Juventus", "Inter", "2021-08-22")}));
    r = run_maker({"apply", q(archivi), q(a), q(b)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("replaced ca1020.mdb: A 2020/2021"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("created ca1021.mdb: A 2021/2022"), std::string::npos) << r.out;
    const auto list = archives::read_league_list(archivi.string());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    // lstupd keeps the later date when older seasons come after newer ones.
    EXPECT_EQ(rt::read_file_bytes((archivi / "lstupd").string()), "22/08/2021\r\n");
    // Applies only the older season, whose latest date is 18/10/2020. The date already in lstupd
    // is later and stays, so the file does not go back in time.
    ASSERT_EQ(run_maker({"apply", q(archivi), q(a)}).status, 0);
    EXPECT_EQ(rt::read_file_bytes((archivi / "lstupd").string()), "22/08/2021\r\n");
    // A date after today in lstupd (a season file dated wrongly once wrote
    // one) is not kept: the program's check would never see a newer update.
    rt::write_file_atomic((archivi / "lstupd").string(), "14/01/2204\r\n");
    ASSERT_EQ(run_maker({"apply", q(archivi), q(a)}).status, 0);
    // The future date is dropped and the date of the file just applied takes its place. It is
    // 18/10/2020 and not 22/08/2021, although the 2021/2022 archive is still in the folder: the
    // date comes from the seasons applied, not from the archives held.
    EXPECT_EQ(rt::read_file_bytes((archivi / "lstupd").string()), "18/10/2020\r\n");
    // An update file's archives keep their names where the folder has no
    // file of that name: a user's own archive of another season under such
    // a name is never written over, and the season goes to the lowest free
    // name.
    const fs::path update_file = dir.path() / "quad100.zlb";
    ASSERT_EQ(run_maker({"update", "-o", q(update_file), q(a), q(b)}).status, 0);
    const fs::path other = dir.path() / "other";
    fs::create_directory(other);
    const std::string own = archives::creazione_campionato(other.string(), {"GE1", "2030/2031", 18, 34}).file_name;
    // Gives an archive of quite another season the name that the update file uses for A 2020/2021.
    // The lists are rebuilt after the rename, so that the catalogue is made from the file under
    // its new name.
    fs::rename(other / own, other / "ca1020.mdb");
    archives::rebuild_catalogue_lists(other.string());
    const std::string own_bytes = rt::read_file_bytes((other / "ca1020.mdb").string());
    r = run_maker({"apply", q(other), q(update_file)});
    ASSERT_EQ(r.status, 0) << r.err;
    // ca1020.mdb is taken by the other season, so A 2020/2021 goes to ca0001.mdb. ca1021.mdb is
    // free, and A 2021/2022 keeps the name it has in the update.
    EXPECT_NE(r.out.find("created ca0001.mdb: A 2020/2021"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("created ca1021.mdb: A 2021/2022"), std::string::npos) << r.out;
    EXPECT_EQ(rt::read_file_bytes((other / "ca1020.mdb").string()), own_bytes);
    // The second apply must find the season in ca0001.mdb by what the archive holds. Going by the
    // name in the update file would miss it, or hit the user's own archive in ca1020.mdb.
    r = run_maker({"apply", q(other), q(update_file)});
    EXPECT_NE(r.out.find("replaced ca0001.mdb: A 2020/2021"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("replaced ca1021.mdb: A 2021/2022"), std::string::npos) << r.out;
    EXPECT_EQ(rt::read_file_bytes((other / "ca1020.mdb").string()), own_bytes);

    // --if-no-archive leaves a folder with archives alone.
    const auto before = test::folder_snapshot(archivi);
    r = run_maker({"apply", "--if-no-archive", q(archivi), q(b)});
    // Leaving the folder alone is the outcome asked for with this option, so the status is 0 and
    // not that of a refusal.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::folder_snapshot(archivi), before);
}

TEST(MakerCli, every_refused_file_is_named_with_its_reason_and_none_hides_another)
{
    test::TempDir dir;
    const fs::path good = write(dir.path() / "2020-21" / "it.1.json", good_league());
    // The Champions League of the current form is taken with the others.
    const fs::path current = fs::path(QD_UPDATE_TEST_DATA) / "2024-25" / "uefa.cl.json";
    const fs::path late = write(dir.path() / "2020-21" / "it.2.json",
                                season("Serie B 2020/21", {match("Matchday 1", "A", "B", "2204-01-14")}));
    const fs::path unknown = write(dir.path() / "2020-21" / "nl.1.json", good_league());
    const fs::path broken = write(dir.path() / "2021-22" / "it.1.json", "{\"matches\": [");
    for (const char* command : {"update", "apply"}) {
        SCOPED_TRACE(command);
        const fs::path archivi = dir.path() / "archivi";
        fs::create_directories(archivi);
        const fs::path output = dir.path() / "quad100.zlb";
        // Good and bad files alternate, so the tool must go on after the first refusal to reach
        // the others. The three bad ones fail for different reasons: a date, an unknown
        // competition and JSON that breaks off.
        const QStringList files = {q(good), q(late), q(current), q(unknown), q(broken)};
        const Outcome r = std::string(command) == "update" ? run_maker(QStringList{"update", "-o", q(output)} + files)
                                                           : run_maker(QStringList{"apply", q(archivi)} + files);
        EXPECT_EQ(r.status, 1) << r.err;
        const std::vector<std::pair<fs::path, const char*>> refused = {
            {late, ", match 1 (round \"Matchday 1\"): the date 14/01/2204 lies outside the season 2020/2021"},
            {unknown, ": unknown competition \"nl.1\""},
            {broken, ": not JSON"}};
        // The text looked for is the whole start of the message, with program, file and reason in
        // one piece. A reason given under the wrong file would therefore fail.
        for (const auto& [file, why] : refused)
            EXPECT_NE(r.err.find("quadrivo-maker: " + file.string() + why), std::string::npos) << r.err;
        // Files that were accepted must not be named on standard error, or a user would look for
        // faults in them.
        for (const fs::path& taken : {good, current})
            EXPECT_EQ(r.err.find(taken.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::string("3 of 5 files refused; nothing ") +
                             (std::string(command) == "update" ? "written" : "applied")),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(output));
        // Read as "no league list": the apply was refused before anything was recorded, although
        // one of the accepted files holds a league season.
        EXPECT_FALSE(archives::read_league_list(archivi.string()));
    }
    // Without the refused files the same command goes through.
    const Outcome r = run_maker({"update", "-o", q(dir.path() / "quad100.zlb"), q(good), q(current)});
    EXPECT_EQ(r.status, 0) << r.err;
    // The update takes the latest date among its seasons. The league season ends on 18/10/2020, so
    // 31/05/2025 comes from the Champions League file.
    EXPECT_NE(r.out.find("2 seasons, dated 31/05/2025"), std::string::npos) << r.out;
}

TEST(MakerCli, an_update_file_is_never_written_over_one_of_the_files_it_is_made_of)
{
    test::TempDir dir;
    const fs::path a = write(dir.path() / "2020-21" / "it.1.json", good_league());
    const std::string before = rt::read_file_bytes(a.string());
    // Three spellings of one file: as it is, with a "." in the middle, and out of the temporary
    // folder and back in through "..". Comparing the paths as text would catch only the first, and
    // the other two would overwrite the season file.
    for (const fs::path& output : {a, dir.path() / "2020-21" / "." / "it.1.json", dir.path() / ".." /
                                                                                      dir.path().filename() /
                                                                                      "2020-21" / "it.1.json"}) {
        SCOPED_TRACE(output.string());
        const Outcome r = run_maker({"update", "-o", q(output), q(a)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("also one of the files given"), std::string::npos) << r.err;
        EXPECT_EQ(rt::read_file_bytes(a.string()), before);
    }
}

TEST(MakerCli, seasons_without_any_date_are_refused_naming_their_files)
{
    test::TempDir dir;
    // A league match with neither date nor score. A cup match without a date is refused as such,
    // while here the objection is that no match has one, which leaves nothing to date the update
    // by.
    const fs::path a = write(dir.path() / "2020-21" / "it.1.json",
                             season("Serie A 2020/21", {R"({"round":"Matchday 1","team1":"A","team2":"B"})"}));
    const Outcome r = run_maker({"update", "-o", q(dir.path() / "u.zlb"), q(a)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(a.string() + ": no match of this file has a date: the update cannot be dated"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "u.zlb"));
}

// A step after the archives that cannot be written (a full disk, here a
// folder in the file's place): exit status 1, the reason on standard error,
// and the folder left for the next apply or the program's next start to
// finish the update.
TEST(MakerCli, an_apply_that_cannot_write_the_lists_or_lstupd_fails_and_is_finished_later)
{
    // Names the file whose writing is made to fail, and which of the two ways of finishing the
    // update is tried once the obstacle is gone.
    struct Case {
        const char* blocked;  // the file that cannot be written
        bool finished_by_start;  // else by the next apply
    };
    // lstupd is tried with both ways of finishing and each of the two lists with one, so a failure
    // at any of these files is recovered and both ways are used.
    for (const Case& c : {Case{"lstupd", false}, Case{"lstupd", true}, Case{"list.dat", false},
                          Case{"list_day.dat", true}}) {
        SCOPED_TRACE(std::string(c.blocked) + (c.finished_by_start ? ", the start" : ", the next apply"));
        test::TempDir dir;
        const fs::path archivi = dir.path() / "archivi";
        // Creates archivi and, inside it, a folder under the name of the file. A file cannot be
        // put in the place of a folder, so the write fails without the need to fill a disk or
        // change permissions.
        fs::create_directories(archivi / c.blocked);
        const fs::path a = write(dir.path() / "2020-21" / "it.1.json", good_league());
        Outcome r = run_maker({"apply", q(archivi), q(a)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("the archives are updated, but ") + c.blocked + " not written"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("the program's next start or the next apply finishes it"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("not written"), std::string::npos) << "failures go to standard error";
        // The archives come before the lists and lstupd, so the season's archive is already there
        // when the later step fails. updstep stays beside it as the record that there is something
        // left to finish.
        EXPECT_TRUE(fs::exists(archivi / "ca1020.mdb"));
        EXPECT_TRUE(fs::exists(archivi / "updstep")) << "the update is recorded as unfinished";
        // While the step still fails, the next apply says so and changes nothing.
        const auto held = test::folder_snapshot(archivi);
        r = run_maker({"apply", q(archivi), q(a)});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("an earlier update cannot be finished"), std::string::npos) << r.err;
        EXPECT_EQ(test::folder_snapshot(archivi), held);

        // This removes only an empty folder and throws otherwise, so it also shows that nothing
        // was written into the folder by mistake.
        fs::remove(archivi / c.blocked);
        if (c.finished_by_start) {
            // Does what the program does at its start. Completed with nothing pending means that
            // the remaining steps were carried out and that no later start has to return to them.
            const update::RecoveryResult done = update::recover_interrupted_update(archivi.string());
            EXPECT_EQ(done.outcome, update::RecoveryOutcome::Completed);
            EXPECT_FALSE(done.pending);
        } else {
            r = run_maker({"apply", q(archivi), q(a)});
            EXPECT_EQ(r.status, 0) << r.err;
            // This apply finishes the earlier update and then does its own work. The season is
            // held by then, so it is reported as replaced, not created.
            EXPECT_NE(r.out.find("replaced ca1020.mdb"), std::string::npos) << r.out;
        }
        EXPECT_FALSE(fs::exists(archivi / "updstep"));
        EXPECT_EQ(rt::read_file_bytes((archivi / "lstupd").string()), "18/10/2020\r\n");
        const auto list = archives::read_league_list(archivi.string());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->size(), 1u);
        // Asks for a regular file and not just for something of that name, because in one case a
        // folder stood in this very place.
        EXPECT_TRUE(fs::is_regular_file(archivi / "list_day.dat"));
    }
}

TEST(MakerCli, every_season_held_with_another_team_count_is_named_and_nothing_applied)
{
    test::TempDir dir;
    const fs::path archivi = dir.path() / "archivi";
    fs::create_directory(archivi);
    const fs::path a = write(dir.path() / "2020-21" / "it.1.json", good_league());
    // The same matches under it.2.json are another competition, so the folder ends up with two
    // archives, and both can be refused in one run.
    const fs::path b = write(dir.path() / "2020-21" / "it.2.json", good_league());
    ASSERT_EQ(run_maker({"apply", q(archivi), q(a), q(b)}).status, 0);
    const auto before = test::folder_snapshot(archivi);
    // Both seasons again with two teams more.
    std::string six = good_league();
    // The last "]" closes the list of matches, so the new match goes in as its final element.
    // Lazio and Napoli on match day 1 make six teams where the archives have four, while the match
    // days stay at two.
    six.insert(six.rfind(']'), "," + match("Matchday 1", "Lazio", "Napoli"));
    write(a, six);
    write(b, six);
    const Outcome r = run_maker({"apply", q(archivi), q(a), q(b)});
    EXPECT_EQ(r.status, 1);
    // Both files must be named. A check that ran just before each archive was written could stop
    // at the first, or have changed one archive before finding the second at fault.
    for (const fs::path& f : {a, b})
        EXPECT_NE(r.err.find("quadrivo-maker: " + f.string() + ": the archive ca"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("with 4 teams, the file 6"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 of 2 files refused; nothing applied"), std::string::npos) << r.err;
    EXPECT_EQ(test::folder_snapshot(archivi), before);
}

// While a program runs on a program folder, apply refuses and writes nothing
// on its archive folder, whichever path names it: the folder "archivi" in
// the program folder or, where "archivi" is a link to a folder elsewhere,
// the link or its target. Once the program has ended it applies.
TEST(MakerCli, apply_refuses_while_the_program_runs_on_the_folder)
{
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "archivi a link to a folder elsewhere" : "archivi in the program folder");
        test::TempDir dir;
        const fs::path program_folder = dir.path() / "program";
        const fs::path store = dir.path() / "store" / "arch";
        const fs::path archivi = program_folder / "archivi";
        fs::create_directories(program_folder);
        if (linked) {
            fs::create_directories(store);
            // The second round makes archivi a link, so the folder written lies outside the
            // program folder, and the lock must still be found from the target's path.
            fs::create_directory_symlink(store, archivi);
        } else {
            fs::create_directories(archivi);
        }
        fs::create_directory_symlink(program_folder, dir.path() / "link");
        const fs::path a = write(dir.path() / "2020-21" / "it.1.json", good_league());
        // Applied once with no program running. It shows that the path works, so the refusals
        // below come from the running program and not from the set-up.
        ASSERT_EQ(run_maker({"apply", q(archivi), q(a)}).status, 0);
        const auto before = test::folder_snapshot(archivi);
        // The same folder as given, through a link to the program folder, and with a "." in the
        // path. Joining an empty part adds a trailing separator, as a path completed by a shell
        // often has.
        std::vector<fs::path> names = {archivi, dir.path() / "link" / "archivi" / "", program_folder / "." / "archivi"};
        // Only with the link do these paths lead to the archive folder. They do not contain the
        // program folder at all, so looking at the parent of the path given would not find the
        // running program.
        if (linked) names.insert(names.end(), {store, store / ".." / "arch" / ""});
        {
            // Stands for the running program until the end of the block. The state is asserted,
            // because without the lock really held the refusals would prove nothing.
            const shell::ProgramFolderLock running(program_folder.string());
            ASSERT_EQ(running.state(), shell::ProgramFolderLock::State::Held);
            for (const fs::path& named : names) {
                const Outcome r = run_maker({"apply", q(named), q(a)});
                EXPECT_EQ(r.status, 1) << named;
                EXPECT_NE(r.err.find("close it first; nothing applied"), std::string::npos) << r.err;
                EXPECT_EQ(test::folder_snapshot(archivi), before) << named;
            }
        }
        // After the lock is released the same command goes through, in the linked round by way of
        // the target, which was among the refused paths a moment before.
        const Outcome r = run_maker({"apply", q(linked ? store : archivi), q(a)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("replaced ca1020.mdb"), std::string::npos) << r.out;
    }
}

// An apply holds the archive folder while it writes, also on a program folder
// where no program ever ran: a program that starts meanwhile is kept out; once
// the apply has ended the program starts.
TEST(MakerCli, apply_holds_the_archive_folder_while_it_writes)
{
    test::TempDir dir;
    const fs::path program_folder = dir.path() / "program";
    const fs::path archivi = program_folder / "archivi";
    fs::create_directories(archivi);
    const fs::path a = write(dir.path() / "2020-21" / "it.1.json", good_league());
    // The test build of the tool, which waits holding the folder.
    QProcess apply;
    // waitForReadyRead watches the current read channel, which is standard output unless set. The
    // tool reports that it holds the folder on standard error, so without this line the wait would
    // look at the wrong stream.
    apply.setReadChannel(QProcess::StandardError);
    apply.start(QStringLiteral(QD_HELD_MAKER_PROGRAM), {"apply", q(archivi), q(a)});
    // The output can arrive in pieces, so it is collected until the word is there. The loop also
    // ends when a wait times out or the tool exits, and the assertion after it then shows what was
    // said.
    QByteArray err;
    while (!err.contains("holding") && apply.waitForReadyRead(120000)) err += apply.readAllStandardError();
    ASSERT_TRUE(err.contains("holding")) << err.toStdString();
    {
        // The tool is now waiting inside its apply. A program starting at this moment must get
        // ArchivesInUse, which tells it apart from the state Held that it would get on a free
        // folder.
        const shell::ProgramFolderLock start(program_folder.string());
        EXPECT_EQ(start.state(), shell::ProgramFolderLock::State::ArchivesInUse);
    }
    // The line that the tool waits for. Closing the channel afterwards gives it the end of its
    // input, so that it cannot wait a second time.
    apply.write("\n");
    apply.closeWriteChannel();
    ASSERT_TRUE(apply.waitForFinished(120000));
    EXPECT_EQ(apply.exitCode(), 0) << apply.readAllStandardError().toStdString();
    EXPECT_NE(apply.readAllStandardOutput().toStdString().find("created ca"), std::string::npos);
    // The apply has ended, so the same program folder can be locked at once: the hold does not
    // outlast the process.
    EXPECT_EQ(shell::ProgramFolderLock(program_folder.string()).state(), shell::ProgramFolderLock::State::Held);
}

// The tool users run never stops to wait on its standard input, whatever its
// environment holds (a test build of it waits; tests/update/held_maker_main.cpp).
TEST(MakerCli, the_shipped_apply_never_waits_on_its_input)
{
    test::TempDir dir;
    const fs::path archivi = dir.path() / "program" / "archivi";
    fs::create_directories(archivi);
    const fs::path a = write(dir.path() / "2020-21" / "it.1.json", good_league());
    QProcess apply;
    // Starts from a copy of the present environment and adds one variable. An environment with
    // that variable alone could keep the program from starting for reasons of its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QD_APPLY_HOLD", "1");  // what once made it wait
    apply.setProcessEnvironment(env);
    apply.start(QStringLiteral(QD_MAKER_PROGRAM), {"apply", q(archivi), q(a)});
    // Its standard input stays open and empty: a wait on it would never end.
    ASSERT_TRUE(apply.waitForFinished(120000)) << "apply waits on its standard input";
    EXPECT_EQ(apply.exitCode(), 0) << apply.readAllStandardError().toStdString();
    // An exit status of 0 would also fit a tool that did nothing, so the archive itself is looked
    // for.
    EXPECT_TRUE(fs::exists(archivi / "ca1020.mdb"));
}
