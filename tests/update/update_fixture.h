#pragma once
// Helpers of the update tests: update texts built line by line, archive
// folders as name -> bytes snapshots.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/archives/season_data.h"
#include "update/update_text.h"

namespace qd::test {

// Builds an update text: first line, message lines, the end marker, the
// header, then the blocks added.
class UpdateTextBuilder {
public:
    explicit UpdateTextBuilder(std::string date = "05/01/2027") : date_(std::move(date)) {}
    UpdateTextBuilder& message(std::string line)
    {
        message_.push_back(std::move(line));
        return *this;
    }
    // Block header values are written quoted; rows as given.
    UpdateTextBuilder& block(const std::string& name, int columns, const std::string& series,
                             const std::string& season, const std::string& teams,
                             const std::vector<std::string>& rows)
    {
        blocks_.push_back("\"" + name + "\"," + std::to_string(rows.size()) + "," + std::to_string(columns) +
                          ",\"" + series + "\",\"" + season + "\",\"" + teams + "\"\r\n");
        for (const std::string& r : rows) blocks_.back() += r + "\r\n";
        blocks_.back() += "0\r\n";
        return *this;
    }
    // The text as UTF-8 lines (tests write ASCII; the parser takes Windows-1252).
    std::string text() const
    {
        std::string t = "Quadrivo Orbis update\r\n";
        for (const std::string& m : message_) t += m + "\r\n";
        t += std::string(update::end_of_message_marker) + "\r\n";
        t += std::to_string(blocks_.size()) + ",\"" + date_ + "\"\r\n";
        for (const std::string& b : blocks_) t += b;
        return t;
    }
    update::UpdateText parsed() const { return update::parse_update_text(text()); }

private:
    std::string date_;
    std::vector<std::string> message_;
    std::vector<std::string> blocks_;
};

// The row lines of a league block for a season (the update writer's
// league_row_line): identifier, c1 the match day, six cells per match (teams,
// full-time and half-time goals) for `teams` / 2 matches, then the dates
// d1..dM. Returns the column count too.
struct BlockRows {
    int columns = 0;
    std::vector<std::string> rows;
};
BlockRows league_block_rows(const FootballSeason& season, int teams);
// The row lines of a cup block (the update writer's cup_row_line):
// identifier, data, squadraA, squadraB, risA1, risB1 (half time), risA, risB
// (full time), risAs, risBs, risAr, risBr empty, fase the round as in the
// file, gruppo empty, analizza "Vero".
BlockRows cup_block_rows(const CupSeason& season);

// Every regular file of a folder with its bytes.
std::map<std::string, std::string> folder_snapshot(const std::filesystem::path& folder);

// The record line of an archive an update created: "0,<name>,<size>,<CRC-32>"
// of `file` as it is now.
std::string created_archive_line(const std::filesystem::path& file);

// An archive folder holding the record of an interrupted update ("updstep")
// that is damaged or does not match the folder's files: the recovery must
// refuse it and leave every file as it is. The folder holds a league
// ca0001.mdb, a cup cl0001.mdb, a league ca0002.mdb an earlier update
// created, the catalogue lists and "lstupd", and what the case adds.
struct DamagedRecordCase {
    std::string what;
    std::function<void(const std::filesystem::path& folder)> make;
    std::string refusal;  // a part of the refusal's text
};
std::vector<DamagedRecordCase> damaged_record_cases();

}  // namespace qd::test
