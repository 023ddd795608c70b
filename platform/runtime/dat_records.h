#pragma once
// The small text files of the program (.dat lists, saved systems, settings):
// Windows-1252, one record per line ending CR LF, items separated by one comma,
// text in double quotes with nothing escaped, numbers bare with "." as decimal
// point, #NULL# for a database Null, #TRUE# / #FALSE# for Booleans.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qd::rt {

struct DatNull {
    bool operator==(const DatNull&) const = default;
};

// One item to write: Null, text (UTF-8 inside; quoted in the file), a number
// (bare) or a Boolean.
using DatValue = std::variant<DatNull, std::string, double, long long, bool>;

enum class DatKind : std::uint8_t { Text, Number, Null, Boolean };

// One item as read: its kind and its text (UTF-8). For Text the text between
// the quotes; for Number the bare token as written; for Null "#NULL#"; for
// Boolean "#TRUE#" or "#FALSE#". The view stays valid as long as the reader.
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
    // Throws RecordError (with the line number) on a malformed line: an
    // unterminated quote, text after a closing quote, an empty bare item.
    bool next_record(std::vector<DatItem>& items);

    // Next record that must have at least `min_items` items; RecordError when it
    // is shorter. false at end of file.
    bool next_record(std::vector<DatItem>& items, std::size_t min_items);

    // Item by item across line ends, as the original's sequential input read
    // them. Throws RecordError at end of file (reading past the end) and on a
    // malformed item.
    DatItem next_item();
    bool at_end() const;

    long line_number() const { return line_; }  // line of the last record/item

private:
    std::string text_;   // UTF-8
    std::size_t pos_ = 0;
    long line_ = 0;
};

// Builds file bytes record by record. A record is appended whole or not at all
// (a text value holding a double quote is refused with RecordError before
// anything of the record is written). The file is written whole by save().
class DatWriter {
public:
    // One record: items separated by commas, ended by CR LF.
    void write_record(const std::vector<DatValue>& values);
    // Items continuing the current line without ending it (the original's
    // "Write #f, a, b," form); the next write_record ends the line.
    void write_items(const std::vector<DatValue>& values);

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
// the leading zero is written, "-0.5").
std::string dat_number(double value);

}  // namespace qd::rt
