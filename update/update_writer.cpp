/*
 * Turns an UpdateText into the Windows-1252 bytes of an update text, and archive values into the
 * row lines its blocks carry. league_row_line and cup_row_line gather UTF-8 elements and join them
 * with join_row_elements; the caller puts the results in a block's row_lines, and
 * format_update_text later converts and appends them. What the grammar cannot carry is refused
 * with UpdateError, so a caller gets either the complete text or nothing. No state is kept between
 * calls.
 */
#include "update/update_writer.h"

#include "platform/runtime/codepage.h"

namespace qd::update {

namespace {

constexpr std::string_view crlf = "\r\n";

// A lone CR or a lone LF counts too, not just the pair.
bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// `utf8` in Windows-1252, or UpdateError naming `what`.
std::string held(std::string_view utf8, const std::string& what)
{
    const std::string outside = rt::first_char_outside_cp1252(utf8);
    if (!outside.empty())
        throw UpdateError(what + ": \"" + outside + "\" is not a character of Windows-1252");
    return rt::utf8_to_cp1252(utf8);
}

// A list-input value in double quotes.
std::string quoted(std::string_view value, const std::string& what)
{
    // A quote inside the value would end it early when read back, since list input has no escape
    // for it. Commas are fine here because the value is enclosed.
    if (value.find('"') != std::string_view::npos) throw UpdateError(what + " holds a double quote");
    if (has_line_break(value)) throw UpdateError(what + " holds a line break");
    return "\"" + held(value, what) + "\"";
}

// Takes bytes already converted, so the length limit counts Windows-1252 bytes, without the CR LF
// added here.
void put_line(std::string& out, std::string_view cp1252_line, const std::string& what)
{
    if (has_line_break(cp1252_line)) throw UpdateError(what + " holds a line break");
    if (cp1252_line.size() > max_line_length) throw UpdateError(what + " is longer than 64 KiB");
    out.append(cp1252_line);
    out.append(crlf);
}

std::string cell_text(const archives::Cell& c) { return c.value_or(""); }

}  // namespace

std::string format_update_text(const UpdateText& text, std::string_view first_line)
{
    std::string out;
    put_line(out, held(first_line, "the first line"), "the first line");
    // An empty message writes no line at all, while one ending in CR LF writes a last empty line:
    // "a\r\n" gives "a" and "".
    if (!text.header.message.empty()) {
        std::string_view rest = text.header.message;
        while (true) {
            const std::size_t end = rest.find("\r\n");
            const std::string_view line = rest.substr(0, end);
            if (line == end_of_message_marker) throw UpdateError("a message line is the end marker of the message");
            put_line(out, held(line, "the message"), "a message line");
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 2);
        }
    }
    out.append(end_of_message_marker);
    out.append(crlf);
    if (text.blocks.size() > static_cast<std::size_t>(max_block_count))
        throw UpdateError("more than " + std::to_string(max_block_count) + " blocks");
    // The length test also refuses a date that parses but is not written with ten characters. The
    // text itself is what gets written; header.date and header.block_count are not consulted.
    if (!rt::parse_date_dmy(text.header.date_text) || text.header.date_text.size() != 10)
        throw UpdateError("the update date \"" + text.header.date_text + "\" is not a date dd/mm/yyyy");
    put_line(out, std::to_string(text.blocks.size()) + "," + quoted(text.header.date_text, "the update date"),
             "the header");
    for (const UpdateBlock& b : text.blocks) {
        const std::string what = "block " + b.name;
        if (b.rows != static_cast<int>(b.row_lines.size()))
            throw UpdateError(what + ": " + std::to_string(b.rows) + " rows stated, " +
                              std::to_string(b.row_lines.size()) + " row lines");
        if (b.rows < 0 || b.rows > max_block_rows)
            throw UpdateError(what + ": the row count is not from 0 to " + std::to_string(max_block_rows));
        if (b.columns < 0 || b.columns > max_block_columns)
            throw UpdateError(what + ": the column count is not from 0 to " + std::to_string(max_block_columns));
        put_line(out,
                 quoted(b.name, what + ": the archive name") + "," + std::to_string(b.rows) + "," +
                     std::to_string(b.columns) + "," + quoted(b.series, what + ": the series") + "," +
                     quoted(b.season, what + ": the season") + "," + quoted(b.teams, what + ": the teams value"),
                 what);
        // The number of elements in a row line is not compared with b.columns; whoever fills
        // row_lines must supply C + 1 of them, element 0 included.
        for (std::size_t r = 0; r < b.row_lines.size(); ++r) {
            const std::string row_what = what + ", row " + std::to_string(r + 1);
            put_line(out, held(b.row_lines[r], row_what), row_what);
        }
        // Written even when the block has no rows, because the reader requires a closing line for
        // each block.
        put_line(out, "0", what);
    }
    if (static_cast<std::int64_t>(out.size()) > max_update_text_size) throw UpdateError("the text is larger than 64 MiB");
    return out;
}

// Empty elements keep their commas, so later fields do not shift: {"7", "7", "", "x"} gives
// "7,7,,x".
std::string join_row_elements(const std::vector<std::string>& elements)
{
    std::string line;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::string& e = elements[i];
        if (e.find(',') != std::string::npos)
            throw UpdateError("\"" + e + "\" holds a comma, which a row line cannot carry");
        if (has_line_break(e)) throw UpdateError("\"" + e + "\" holds a line break, which a row line cannot carry");
        if (i) line += ',';
        line += e;
    }
    return line;
}

// Element 0 is not counted, so a league row line has one element more than this.
int league_block_columns(int teams)
{
    return 1 + archives::calendario_text_field_count(teams) + archives::calendario_date_field_count(teams);
}

std::string league_row_line(int row, const archives::MatchDay& day, int teams)
{
    const int matches = archives::matches_per_day(teams);
    // Checked first because the loop below stops at `matches` and would silently drop the surplus.
    if (static_cast<int>(day.matches.size()) > matches)
        throw UpdateError("match day " + std::to_string(day.number) + " holds " + std::to_string(day.matches.size()) +
                          " matches, more than the " + std::to_string(matches) + " of a league of " +
                          std::to_string(teams) + " teams");
    // These counts fix the length of the row whatever the day holds. With 5 teams there are 2
    // matches and K = 16: 3 leading elements and 12 cells make 15, and three empty ones fill up to
    // 2 + 16 = 18 before the dates start.
    const int text_fields = archives::calendario_text_field_count(teams);
    const int date_fields = archives::calendario_date_field_count(teams);
    std::vector<std::string> e;
    e.reserve(static_cast<std::size_t>(2 + text_fields + date_fields));
    e.push_back(std::to_string(row));
    e.push_back(std::to_string(row));
    e.push_back(std::to_string(day.number));  // c1
    for (int a = 0; a < matches; ++a) {
        archives::Match m;
        // A day with fewer matches leaves `m` default, so its six cells still take their places as
        // empty elements.
        if (a < static_cast<int>(day.matches.size())) m = day.matches[static_cast<std::size_t>(a)];
        for (const archives::Cell* c : {&m.home_team, &m.away_team, &m.ft_home, &m.ft_away, &m.ht_home, &m.ht_away})
            e.push_back(cell_text(*c));
    }
    // c(6P + 2) .. cK: the unused slot of an odd team count.
    while (static_cast<int>(e.size()) < 2 + text_fields) e.emplace_back();
    for (int d = 0; d < date_fields; ++d) {
        // The size test must come first, as it guards the index into day.matches.
        const bool dated = d < static_cast<int>(day.matches.size()) && day.matches[static_cast<std::size_t>(d)].date;
        e.push_back(dated ? rt::format_dmy(*day.matches[static_cast<std::size_t>(d)].date) : std::string());
    }
    try {
        return join_row_elements(e);
    } catch (const UpdateError& err) {
        // join_row_elements knows only the offending element, so the match day is added here.
        throw UpdateError("match day " + std::to_string(day.number) + ": " + err.what());
    }
}

std::string cup_row_line(int row, const archives::CupMatch& match)
{
    std::vector<std::string> e;
    e.reserve(2 + cup_block_columns);
    e.push_back(std::to_string(row));
    e.push_back(std::to_string(row));
    e.push_back(match.date ? rt::format_dmy(*match.date) : std::string());
    // The cells are written in the order they are stored, which must stay the field order: data is
    // element 2, the twelve cells are 3 to 14 and analizza is 15.
    for (const archives::Cell& c : match.cells) e.push_back(cell_text(c));
    e.push_back(match.analizza ? "Vero" : "Falso");
    return join_row_elements(e);
}

}  // namespace qd::update
