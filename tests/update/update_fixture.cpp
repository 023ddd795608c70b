/*
 * Supplies the update tests with block rows in the format of an update, a byte-for-byte snapshot
 * of a folder, and folders left with a damaged update record. Block rows come from the update
 * writer's own line functions, so they follow its format. A damaged case pairs a phrase about the
 * damage with a setup that makes the base folder first, then adds the copies it needs, and writes
 * "updstep" last, because some record lines are computed from the files already there.
 */
#include "tests/update/update_fixture.h"

#include <zlib.h>

#include "archives/catalogue_build.h"
#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "platform/runtime/codepage.h"
#include "update/update_apply.h"
#include "update/update_writer.h"

namespace qd::test {

// Gives one row for each match day, numbered from 1. The same team count shapes the columns and
// the rows, so that the two agree.
BlockRows league_block_rows(const FootballSeason& season, int teams)
{
    BlockRows out;
    out.columns = update::league_block_columns(teams);
    int row = 0;
    for (const archives::MatchDay& day : season.match_days) out.rows.push_back(update::league_row_line(++row, day, teams));
    return out;
}

BlockRows cup_block_rows(const CupSeason& season)
{
    BlockRows out;
    out.columns = update::cup_block_columns;
    int row = 0;
    for (const SeasonMatch& s : season.matches) {
        archives::CupMatch c;
        c.date = s.date;
        // The cells go by position: six from the match, four empty, the round as the eleventh and
        // an empty twelfth. A missing empty one would move the round to another column.
        c.cells = {s.match.home_team, s.match.away_team, s.match.ht_home, s.match.ht_away, s.match.ft_home,
                   s.match.ft_away, {}, {}, {}, {}, s.round, {}};
        c.analizza = true;
        out.rows.push_back(update::cup_row_line(++row, c));
    }
    return out;
}

// Reads just the files directly in the folder, by name; the map sorts them, so the order in which
// the directory lists them does not affect a comparison.
std::map<std::string, std::string> folder_snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = rt::read_file_bytes(e.path().string());
    return files;
}

// Makes the record line of an archive the update created: 0, the name, the size and the checksum.
// The file must already hold its final bytes, as both numbers come from them.
std::string created_archive_line(const std::filesystem::path& file)
{
    const std::string bytes = rt::read_file_bytes(file.string());
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    // Eight digits and the closing zero; the format pads on the left, so 0xbadf00d is written
    // 0badf00d.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
    return "0," + file.filename().string() + "," + std::to_string(bytes.size()) + "," + hex;
}

namespace {

namespace fs = std::filesystem;

void make_base_folder(const fs::path& folder)
{
    archives::create_league_database(folder / "ca0001.mdb", {"A", "2025/2026", 4, 6});
    archives::create_cup_database(folder / "cl0001.mdb", "Coppa Italia", "2025/2026");
    archives::create_league_database(folder / "ca0002.mdb", {"B", "2026/2027", 4, 6});
    // The lists are built from the folder, so the three archives come first.
    archives::rebuild_catalogue_lists(folder.string());
    rt::write_file_atomic((folder / "lstupd").string(), "01/01/2020\r\n");
}

// Writes the entries as given, so a case can record what no update would. In them 1 marks an
// archive that existed before and 0 one the update created.
void write_record(const fs::path& folder, const std::string& state, const std::string& date, bool lists,
                  const std::vector<std::string>& entries)
{
    std::string r = "updstep 1\r\n" + state + "\r\n" + date + "\r\n" + (lists ? "lists=1\r\n" : "lists=0\r\n");
    for (const std::string& e : entries) r += e + "\r\n";
    rt::write_file_atomic((folder / "updstep").string(), r + "end\r\n");
}

// The archive kept aside as an update keeps it.
void kept_aside(const fs::path& folder, const std::string& name)
{
    fs::copy_file(folder / name, folder / (name + ".old"));
}

}  // namespace

std::vector<DamagedRecordCase> damaged_record_cases()
{
    using F = const fs::path&;
    // The setups run after this function has returned, so they capture the date by copy.
    const std::string date = "05/01/2027";
    std::vector<DamagedRecordCase> cases = {
        {"undo: an archive that existed marked as created, no copy",
         [=](F f) {
             make_base_folder(f);
             write_record(f, "undo", date, true, {"0,ca0001.mdb"});
         },
         "size and checksum"},
        {"undo: marked as created, with a size and checksum that are not the archive's",
         [=](F f) {
             make_base_folder(f);
             write_record(f, "undo", date, true, {"0,ca0001.mdb,4096,0badf00d"});
         },
         "not the one the update created"},
        {"replace: an archive and its copy both gone, beside a created archive (line without checksum)",
         [=](F f) {
             // The base folder has no ca0009.mdb, and nothing with that name is kept aside.
             make_base_folder(f);
             write_record(f, "replace", date, true, {"1,ca0009.mdb", "0,ca0002.mdb"});
         },
         "damaged"},
        {"replace: an archive and its copy both gone, beside a created archive",
         [=](F f) {
             make_base_folder(f);
             write_record(f, "replace", date, true, {"1,ca0009.mdb", created_archive_line(f / "ca0002.mdb")});
         },
         "ca0009.mdb: the archive is missing"},
        {"replace: a created archive and its copy both gone",
         [=](F f) {
             make_base_folder(f);
             kept_aside(f, "ca0001.mdb");
             write_record(f, "replace", date, true, {"1,ca0001.mdb", "0,ca0005.mdb,8192,12345678"});
         },
         "neither the archive nor its updated copy"},
        {"undo: an archive that existed gone with the archive kept aside, beside a created archive",
         [=](F f) {
             make_base_folder(f);
             write_record(f, "undo", date, true, {"1,ca0009.mdb", created_archive_line(f / "ca0002.mdb")});
         },
         "neither the archive nor the archive kept aside"},
        {"replace: a created archive's copy, and another archive with its name",
         [=](F f) {
             make_base_folder(f);
             archives::create_league_database(f / "ca0002.mdb.upd", {"C", "2026/2027", 4, 6});
             // The line names the archive, with the size and checksum of its copy.
             std::string line = created_archive_line(f / "ca0002.mdb.upd");
             // Turns "0,ca0002.mdb.upd," into "0,ca0002.mdb," and leaves the size and checksum of
             // the copy, which holds league C while the archive of that name holds B.
             line.erase(line.find(".upd"), 4);
             write_record(f, "replace", date, true, {line});
         },
         "did not create has its name"},
        {"replace: a created archive kept aside",
         [=](F f) {
             make_base_folder(f);
             kept_aside(f, "ca0002.mdb");
             write_record(f, "replace", date, true, {created_archive_line(f / "ca0002.mdb")});
         },
         "was kept aside"},
        {"replace: an archive with its copy, never kept aside",
         [=](F f) {
             make_base_folder(f);
             archives::create_league_database(f / "ca0001.mdb.upd", {"A", "2026/2027", 4, 6});
             write_record(f, "replace", date, false, {"1,ca0001.mdb"});
         },
         "not kept aside"},
        {"replace: an archive named twice",
         [=](F f) {
             make_base_folder(f);
             kept_aside(f, "ca0001.mdb");
             write_record(f, "replace", date, false, {"1,ca0001.mdb", "1,ca0001.mdb"});
         },
         "named twice"},
        {"a date line of 32 MiB",
         [=](F f) {
             make_base_folder(f);
             kept_aside(f, "ca0001.mdb");
             write_record(f, "replace", std::string(32u << 20, '1'), false, {"1,ca0001.mdb"});
         },
         "larger than any update writes"},
        {"a date line that is a path",
         [=](F f) {
             make_base_folder(f);
             kept_aside(f, "ca0001.mdb");
             write_record(f, "replace", "../../etc", false, {"1,ca0001.mdb"});
         },
         "is not a date"},
        {"a date line that is no day of the calendar",
         [=](F f) {
             make_base_folder(f);
             kept_aside(f, "ca0001.mdb");
             // The shape is right and only the calendar can refuse it: February 2027 has 28 days.
             write_record(f, "replace", "31/02/2027", false, {"1,ca0001.mdb"});
         },
         "is not a date"},
        {"16 MiB of line ends",
         [=](F f) {
             make_base_folder(f);
             kept_aside(f, "ca0001.mdb");
             std::string ends;
             while (ends.size() < (16u << 20)) ends += "\r\n";
             rt::write_file_atomic((f / "updstep").string(), ends);
         },
         "larger than any update writes"},
        {"one line more than an update can write",
         [=](F f) {
             make_base_folder(f);
             kept_aside(f, "ca0001.mdb");
             const std::string head = "updstep 1\r\nreplace\r\n" + date + "\r\nlists=0\r\n";
             // The 5 is the size of the closing "end" line with its line end. Entries of 14 bytes
             // are added until the record with that line no longer fits, so it ends 1 to 14 bytes
             // over the limit.
             std::string r = head;
             while (r.size() + 5 <= update::max_apply_record_size) r += "1,ca0001.mdb\r\n";
             rt::write_file_atomic((f / "updstep").string(), r + "end\r\n");
         },
         "larger than any update writes"},
    };
    return cases;
}

}  // namespace qd::test
