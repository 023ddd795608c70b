/*
 * Parses the text of an update into its header and blocks, and decides by dates whether an update
 * is newer than the one applied. One LineReader runs through the whole text: read_header must use
 * it first and leaves it at the first block, from where parse_update_text takes header line, rows
 * and closing line in turn. Lines are split as Windows-1252 bytes and the values converted to
 * UTF-8 afterwards. Any fault in the text throws an UpdateError, nearly always naming the line
 * last read.
 */
#include "update/update_text.h"

#include <charconv>

#include "platform/runtime/codepage.h"

namespace qd::update {

namespace {

// Lines of the text: split at LF, a CR before it dropped. A final LF ends the
// last line (no empty line after it).
class LineReader {
public:
    // Keeps a view only: the text must outlive the reader.
    explicit LineReader(std::string_view text) : text_(text) {}
    bool at_end() const { return pos_ >= text_.size(); }
    long line_number() const { return line_; }  // of the last line read
    // Callers test at_end first, because at the end this would return an empty line and still
    // raise the line number. "a\nb" and "a\nb\n" both give two lines.
    std::string_view next()
    {
        const std::size_t end = text_.find('\n', pos_);
        std::string_view line = end == std::string_view::npos ? text_.substr(pos_) : text_.substr(pos_, end - pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        // Counted before the length check, so that fail names the line that is too long.
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > max_line_length) fail("the line is longer than 64 KiB", "la riga supera i 64 KiB");
        return line;
    }
    // english and italian with the same values (%1 ...), after the line.
    [[noreturn]] void fail(std::string_view english, std::string_view italian,
                           std::vector<std::string> values = {}) const
    {
        // The line number forms the outer error and the fault itself the inner one, so each has
        // its own %1.
        throw UpdateError("update text, line %1", "testo di aggiornamento, riga %1", {std::to_string(line_)},
                          UpdateError(english, italian, std::move(values)));
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    long line_ = 0;
};

std::string to_utf8(std::string_view cp1252) { return rt::cp1252_to_utf8(cp1252); }

// A whole number in [lo, hi] written as digits (an optional sign).
std::optional<int> whole_number(std::string_view text, int lo, int hi)
{
    // from_chars accepts a minus sign but no plus, so a plus is taken off here: "+12" gives 12.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12a" and "12 " are refused.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    // The check runs on the wide type, so the cast to int below cannot change the value.
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

// A list-input line of `count` values; `english` and `italian` name the line,
// %3 in them standing for `name`.
std::vector<std::string> list_values(LineReader& in, std::string_view line, std::size_t count,
                                     std::string_view english, std::string_view italian, const std::string& name = {})
{
    auto values = split_list_line(line);
    const std::string found = values ? std::to_string(values->size()) : std::string();
    // No count exists in this case, so the empty text fills the places of %1 and %2 and the name
    // still lands on %3.
    if (!values)
        in.fail(std::string(english) + " has an unclosed or misplaced double quote",
                std::string(italian) + " ha delle virgolette non chiuse o fuori posto", {found, found, name});
    if (values->size() != count)
        in.fail(std::string(english) + " holds %1 values instead of %2",
                std::string(italian) + " contiene %1 valori invece di %2", {found, std::to_string(count), name});
    return *values;
}

// Reads in fixed order: one line skipped, the message up to its marker, then the line of block
// count and date. The reader is left just after that line.
UpdateHeader read_header(LineReader& in)
{
    if (in.at_end()) throw UpdateError("update text: the text is empty", "testo di aggiornamento: il testo è vuoto");
    in.next();  // first line: not used
    UpdateHeader h;
    bool marker = false;
    while (!in.at_end()) {
        std::string_view line = in.next();
        // The whole line must equal the marker; with a trailing space it would be read as message
        // text.
        if (line == end_of_message_marker) {
            marker = true;
            break;
        }
        // While the message is empty a line replaces it, so empty lines at the start vanish and
        // later ones stay: "", "A", "", "B" gives "A", an empty line, "B".
        if (h.message.empty()) {
            h.message = to_utf8(line);
        } else {
            h.message += "\r\n";
            h.message += to_utf8(line);
        }
    }
    // The loop also stops at the end of the text; the flag tells the two cases apart.
    if (!marker)
        in.fail("the end of the message (%1) is missing", "manca la fine del messaggio (%1)",
                {std::string(end_of_message_marker)});
    if (in.at_end())
        in.fail("the line with the block count and the date is missing",
                "manca la riga con il numero dei blocchi e la data");
    const std::string_view line = in.next();
    const auto values = list_values(in, line, 2, "the line of the block count and date",
                                    "la riga del numero dei blocchi e della data");
    const auto count = whole_number(values[0], 0, max_block_count);
    if (!count)
        in.fail("the block count \"%1\" is not a whole number from 0 to 32767",
                "il numero dei blocchi \"%1\" non è un numero intero da 0 a 32767", {to_utf8(values[0])});
    const auto date = rt::parse_date_dmy(values[1]);
    if (!date)
        in.fail("the update date \"%1\" is not a date dd/mm/yyyy",
                "la data dell'aggiornamento \"%1\" non è una data gg/mm/aaaa", {to_utf8(values[1])});
    h.block_count = *count;
    h.date_text = to_utf8(values[1]);
    h.date = *date;
    return h;
}

}  // namespace

// Commas inside double quotes belong to the value, and blanks around values are dropped: a, "b, c"
// ,3 gives three values, the second being b, c. An empty line gives one empty value, and a comma
// at the end adds an empty one. Nullopt stands for a quote that is not closed or is followed by
// something other than a comma.
std::optional<std::vector<std::string>> split_list_line(std::string_view line)
{
    std::vector<std::string> values;
    std::size_t i = 0;
    const auto blank = [&](std::size_t k) { return k < line.size() && (line[k] == ' ' || line[k] == '\t'); };
    while (true) {
        while (blank(i)) ++i;
        // A quote counts only at the start of a value; inside an unquoted one it is an ordinary
        // character. A doubled quote is no escape: the second one follows the closing quote and
        // makes the line invalid.
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            values.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            while (blank(i)) ++i;
            if (i < line.size() && line[i] != ',') return std::nullopt;
        } else {
            const std::size_t comma = line.find(',', i);
            std::string_view v = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
            while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
            values.emplace_back(v);
            i = comma == std::string_view::npos ? line.size() : comma;
        }
        // Here i is either at the end or on a comma. Stepping over the comma starts another round
        // even when nothing follows it.
        if (i >= line.size()) break;
        ++i;  // the comma
    }
    return values;
}

// Unlike split_list_line, quotes and blanks have no meaning here: "1,,3" gives "1", an empty value
// and "3". The results are views into `line` and are valid only as long as its text.
std::vector<std::string_view> split_row_line(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            out.push_back(line.substr(start));
            return out;
        }
        out.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// Stops after the line of count and date, so a fault in the blocks does not show here.
UpdateHeader read_update_header(std::string_view cp1252_text)
{
    LineReader in(cp1252_text);
    return read_header(in);
}

UpdateText parse_update_text(std::string_view cp1252_text)
{
    // Checked before anything is read, so that an oversized text costs no memory for blocks.
    if (static_cast<std::int64_t>(cp1252_text.size()) > max_update_text_size)
        throw UpdateError("update text: larger than 64 MiB", "testo di aggiornamento: supera i 64 MiB");
    LineReader in(cp1252_text);
    UpdateText t;
    t.header = read_header(in);
    while (!in.at_end()) {
        std::string_view line = in.next();
        // Applies only where a block header is expected. Within a block an empty line counts as a
        // row.
        if (line.empty()) continue;  // empty lines between blocks and after the last
        const auto values = list_values(in, line, 6, "the block header", "l'intestazione del blocco");
        UpdateBlock b;
        // Must be taken before the rows are read, as the reader's line number moves on with them.
        b.header_line = in.line_number();
        b.name = to_utf8(values[0]);
        const auto rows = whole_number(values[1], 0, max_block_rows);
        if (!rows)
            in.fail("the row count \"%1\" is not a whole number from 0 to 32767",
                    "il numero delle righe \"%1\" non è un numero intero da 0 a 32767", {to_utf8(values[1])});
        const auto columns = whole_number(values[2], 0, max_block_columns);
        if (!columns)
            in.fail("the column count \"%1\" is not a whole number from 0 to 255",
                    "il numero delle colonne \"%1\" non è un numero intero da 0 a 255", {to_utf8(values[2])});
        b.rows = *rows;
        b.columns = *columns;
        b.series = to_utf8(values[3]);
        b.season = to_utf8(values[4]);
        b.teams = to_utf8(values[5]);
        if (static_cast<int>(t.blocks.size()) >= max_block_count)
            in.fail("more than 32767 blocks", "più di 32767 blocchi");
        // The row count has passed its range check, so a number in the text cannot ask for
        // unlimited memory.
        b.row_lines.reserve(static_cast<std::size_t>(b.rows));
        for (int r = 0; r < b.rows; ++r) {
            if (in.at_end())
                in.fail("the text ends after %1 of the %2 rows of %3",
                        "il testo finisce dopo %1 delle %2 righe di %3",
                        {std::to_string(r), std::to_string(b.rows), b.name});
            // Rows are stored whole, neither split nor compared with the column count at this
            // point.
            b.row_lines.push_back(to_utf8(in.next()));
        }
        if (in.at_end()) in.fail("the closing line of %1 is missing", "manca la riga di chiusura di %1", {b.name});
        // Only the number of values is checked: the closing line must hold exactly one, whatever
        // it says.
        list_values(in, in.next(), 1, "the closing line of %3", "la riga di chiusura di %3", b.name);
        t.blocks.push_back(std::move(b));
    }
    // The block count serves the progress bar only: the blocks are read to
    // the end of the text whatever it says.
    return t;
}

// Takes the first value of the first line as it stands; whether it is a date is left to the
// caller. Nullopt means the line's quotes are wrong.
std::optional<std::string> lstupd_date_text(std::string_view lstupd_content)
{
    const std::size_t end = lstupd_content.find('\n');
    std::string_view line = lstupd_content.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto values = split_list_line(line);
    if (!values || values->empty()) return std::nullopt;
    return rt::cp1252_to_utf8((*values)[0]);
}

// The update must be at least one day later than the last one; the same day is not newer. A date
// that cannot be read, on either side, gives false, so no update is offered on doubtful data.
bool update_is_newer(const std::optional<std::string>& lstupd_content, std::string_view update_date,
                     const std::optional<std::string>& ahead_content)
{
    // Stands when there is no lstupd content at all, so any update dated after that day counts as
    // newer.
    std::optional<rt::Date> last = rt::Date{1901, 1, 1};
    if (lstupd_content) {
        const auto text = lstupd_date_text(*lstupd_content);
        last = text ? rt::parse_date_dmy(*text) : std::nullopt;
    }
    const auto date = rt::parse_date_dmy(update_date);
    if (!last || !date) return false;
    if (rt::to_serial(*date) - rt::to_serial(*last) <= 0) return false;
    if (lstupd_content && ahead_content) {
        // The update applied ahead of its date, while lstupd still holds the
        // day it was applied.
        const std::size_t end = ahead_content->find('\n');
        std::string_view line = std::string_view(*ahead_content).substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto values = split_list_line(line);
        // A line without exactly two readable dates is ignored, and the comparison above decides.
        if (values && values->size() == 2) {
            const auto applied_on = rt::parse_date_dmy((*values)[0]);
            const auto applied = rt::parse_date_dmy((*values)[1]);
            // Both dates must match. With lstupd at the 10th and the line holding the 10th and the
            // 15th, an update of the 15th is five days later yet already applied. Once lstupd
            // holds another day, the line has no effect.
            if (applied_on && applied && *applied_on == *last && *applied == *date) return false;
        }
    }
    return true;
}

// Writes the line update_is_newer reads back: the day first, the update's date second. Both go in
// unquoted and unchecked, so each must be a single value, or the count of two no longer holds.
std::string ahead_update_line(std::string_view last_update_line, std::string_view update_date)
{
    return std::string(last_update_line) + "," + std::string(update_date);
}

}  // namespace qd::update
