#pragma once
// The small text files of the program (.dat lists, saved systems, settings):
// Windows-1252, one record per line ending CR LF, items separated by one comma,
// text in double quotes with nothing escaped, numbers bare with "." as decimal
// point, #NULL# for a database Null, #TRUE# / #FALSE# for Booleans.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qd::rt {

struct DatNull {
    bool operator==(const DatNull&) const = default;
};

// One item to write: Null, text (UTF-8 inside; quoted in the file), a number
// (bare: a Double with up to 15 significant digits, a Single with up to 7, a
// whole number) or a Boolean.
using DatValue = std::variant<DatNull, std::string, double, long long, bool, float>;

enum class DatKind : std::uint8_t { Text, Number, Null, Boolean };

// One item as read: its kind and its text (UTF-8). For Text the text between
// the quotes; for Number the bare token as written (blanks around dropped; any
// bare token other than the three marks counts as Number); for Null "#NULL#";
// for Boolean "#TRUE#" or "#FALSE#". An empty item (the one after the last
// comma of an open line, or an empty line, met by next_item) is Text with empty
// text. The view stays valid as long as the reader (or a copy of it) lives.
struct DatItem {
    DatKind kind = DatKind::Text;
    std::string_view text;
    bool is_null() const { return kind == DatKind::Null; }
    double number() const;        // Val of the text; 0 for Null; -1/0 for Boolean
    std::string str() const { return std::string(text); }
};

// Reads a whole file (or a buffer of Windows-1252 bytes) once, converting to
// UTF-8 once; then hands out records or items without allocating per item.
class DatReader {
public:
    // Throws FileError when the file cannot be read.
    static DatReader from_file(const std::string& path);
    static DatReader from_bytes(std::string_view cp1252_bytes);

    // Next record (one line). false at end of file. An empty last line (the file
    // ends with CR LF) is not a record; a missing last CR LF is tolerated.
    // Lines end with CR LF, LF or CR. A quoted text runs to its closing quote,
    // across a line end if the text holds one. Throws RecordError (with the line
    // number) on a malformed line: an unterminated quote, text after a closing
    // quote, an empty bare item (so also an empty line or a trailing comma).
    // items is cleared first and keeps its capacity between calls.
    bool next_record(std::vector<DatItem>& items);

    // Next record that must have at least `min_items` items; RecordError when it
    // is shorter. false at end of file.
    bool next_record(std::vector<DatItem>& items, std::size_t min_items);

    // Item by item across line ends, as the original's sequential input read
    // them: a line end ends an item like a comma; an open line ("a,b," CR LF)
    // gives one empty item after its last comma and an empty line gives one
    // empty item, which the caller reads and drops. A file that ends right
    // after a comma has no further item. Throws RecordError at end of file
    // (reading past the end) and on a malformed item.
    DatItem next_item();
    bool at_end() const;

    long line_number() const { return line_; }  // line of the last record/item

private:
    enum class End : std::uint8_t { Comma, Line, File };
    DatItem parse_item(End& end, bool& bare_empty);

    // UTF-8 text, shared so that items stay valid when the reader is moved or
    // copied.
    std::shared_ptr<const std::string> text_;
    std::size_t pos_ = 0;
    long line_ = 0;      // line of the last record/item
    long cur_line_ = 1;  // line at pos_
};

// Builds file bytes record by record. A record is appended whole or not at all
// (a text value holding a double quote, or a number that is not finite, is
// refused with RecordError before anything of the record is written). Texts
// are written as they are, line ends included; characters without a
// Windows-1252 form become "?" in bytes(). The file is written whole by save().
class DatWriter {
public:
    // One record: items separated by commas, ended by CR LF.
    void write_record(const std::vector<DatValue>& values);
    // Items continuing the current line without ending it (the original's
    // "Write #f, a, b," form); the next write_record ends the line.
    void write_items(const std::vector<DatValue>& values);

    // Bare numbers already formatted as dat_number writes them, joined by
    // commas ("1,2.5"): ended by CR LF when `end_line`, else followed by a
    // comma and continued like write_items. For long runs of numbers whose
    // texts the caller keeps; nothing is checked.
    void write_number_items(std::string_view formatted, bool end_line);

    // Windows-1252 bytes of everything written so far.
    std::string bytes() const;
    // Replace the file at path atomically with bytes() (write_file_atomic).
    void save(const std::string& path) const;

private:
    std::string text_;  // UTF-8
    bool line_open_ = false;
};

// Number as the writer puts it in the file: "." decimal point, whole numbers
// without a point, up to 15 significant digits (-0.5 -> "-.5" is not used:
// the leading zero is written, "-0.5"); exponent form as cstr ("1E+20").
// Throws ConversionError for a value that is not finite.
std::string dat_number(double value);
// A Single: up to 7 significant digits (5.8275f -> "5.8275").
std::string dat_number(float value);

}  // namespace qd::rt
