#pragma once
// The update text ("tmp100.dat"): Windows-1252 lines ending in CR LF.
//   line 1                 any text, not used
//   message lines          free text, up to the end marker
//   end marker             "-----------Fine Messaggio-----------"
//   update header          list input: block count, update date (dd/mm/yyyy)
//   blocks, each:
//     block header         list input: file name, R, C, series, season, teams
//     R row lines          cut at every comma, no quoting; element 0 unused,
//                          elements 1..C feed the main table's fields 0..C-1
//     closing line         list input: one value, not used
// Only empty lines may follow the last block. Values are UTF-8 once read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/dates.h"
#include "update/update_container.h"

namespace qd::update {

inline constexpr std::string_view end_of_message_marker = "-----------Fine Messaggio-----------";

// Bounds of the text's grammar (16-bit counts of the original; a table holds
// at most 255 fields).
inline constexpr int max_block_count = 32767;
inline constexpr int max_block_rows = 32767;
inline constexpr int max_block_columns = 255;
inline constexpr std::size_t max_line_length = 64 * 1024;

struct UpdateBlock {
    std::string name;      // archive file name as written
    int rows = 0;          // R
    int columns = 0;       // C
    std::string series;
    std::string season;
    std::string teams;
    std::vector<std::string> row_lines;  // exactly R lines, whole (cut with split_row_line)
    long header_line = 0;                // 1-based line number of the block header
};

struct UpdateHeader {
    std::string message;      // message lines joined with CR LF
    int block_count = 0;      // as stated by the header
    std::string date_text;    // exactly as written (goes to "lstupd")
    rt::Date date;
};

struct UpdateText {
    UpdateHeader header;
    std::vector<UpdateBlock> blocks;
};

// The header only (the periodic check stops after the date). Throws
// UpdateError naming the line: no end marker, no header line, a block count
// that is not a whole number 0..32767, a date that is not a date.
UpdateHeader read_update_header(std::string_view cp1252_text);

// The whole text. Besides the header's errors: a block header without six
// values, R or C not whole numbers in range, fewer than R row lines, no
// closing line, a line longer than 64 KiB, text after the last block other
// than empty lines. The block count only sizes the progress bar: the blocks
// are read to the end of the text whatever it states.
UpdateText parse_update_text(std::string_view cp1252_text);

// A list-input line: values separated by commas, each optionally enclosed in
// double quotes (not part of the value); blanks around bare values dropped;
// empty values allowed. nullopt when a quote is not closed or text follows a
// closing quote before the comma.
std::optional<std::vector<std::string>> split_list_line(std::string_view line);

// A row line cut at every comma (element 0 first).
std::vector<std::string_view> split_row_line(std::string_view line);

// Whether an update dated `update_date` is newer than the last one applied:
// `lstupd_content` is the content of "lstupd" (nullopt when the file does not
// exist: 01/01/1901). More than 0 days from the last to the update date is
// newer; a date that cannot be read (either one) is never newer.
// `ahead_content` is the content of "upddate" (nullopt: none): an update
// dated after the day it was applied leaves that day in "lstupd" and there
// the line "<that day>,<its own date>"; while "lstupd" still holds that day,
// an update of that date is the one applied, never newer.
bool update_is_newer(const std::optional<std::string>& lstupd_content, std::string_view update_date,
                     const std::optional<std::string>& ahead_content = std::nullopt);

// The line of "upddate" for an update dated `update_date` that left
// `last_update_line` in "lstupd" (without line end).
std::string ahead_update_line(std::string_view last_update_line, std::string_view update_date);

// The first value of "lstupd" (its first line by list input), as text.
std::optional<std::string> lstupd_date_text(std::string_view lstupd_content);

}  // namespace qd::update
