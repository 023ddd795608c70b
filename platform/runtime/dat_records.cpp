#include "platform/runtime/dat_records.h"

#include <cmath>
#include <cstring>

#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::rt {

namespace {

constexpr std::string_view null_mark = "#NULL#";
constexpr std::string_view true_mark = "#TRUE#";
constexpr std::string_view false_mark = "#FALSE#";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Line ends inside [p, q): CR LF, LF and a lone CR each count once.
long count_line_ends(const char* p, const char* q) {
    long n = 0;
    for (; p < q; ++p) {
        if (*p == '\n') ++n;
        else if (*p == '\r' && (p + 1 == q || p[1] != '\n')) ++n;
    }
    return n;
}

}  // namespace

double DatItem::number() const {
    switch (kind) {
        case DatKind::Null: return 0.0;
        case DatKind::Boolean: return text == true_mark ? -1.0 : 0.0;
        case DatKind::Text:
        case DatKind::Number: break;
    }
    return val(text);
}

DatReader DatReader::from_file(const std::string& path) {
    return from_bytes(read_file_bytes(path));
}

DatReader DatReader::from_bytes(std::string_view cp1252_bytes) {
    DatReader r;
    r.text_ = std::make_shared<const std::string>(cp1252_to_utf8(cp1252_bytes));
    return r;
}

bool DatReader::at_end() const { return !text_ || pos_ >= text_->size(); }

DatItem DatReader::parse_item(End& end, bool& bare_empty) {
    const char* const begin = text_->data();
    const char* const stop = begin + text_->size();
    const char* p = begin + pos_;
    bare_empty = false;
    while (p < stop && is_blank(*p)) ++p;

    DatItem item;
    if (p < stop && *p == '"') {
        const char* open = p + 1;
        const char* close =
            static_cast<const char*>(std::memchr(open, '"', static_cast<std::size_t>(stop - open)));
        if (close == nullptr) throw RecordError("Unterminated quoted text", cur_line_, RecordFault::BadText);
        item.kind = DatKind::Text;
        item.text = std::string_view(open, static_cast<std::size_t>(close - open));
        const long inner_lines = count_line_ends(open, close);
        p = close + 1;
        while (p < stop && is_blank(*p)) ++p;
        if (p < stop && *p != ',' && *p != '\r' && *p != '\n')
            throw RecordError("Text after a closing quote", cur_line_ + inner_lines, RecordFault::BadText);
        cur_line_ += inner_lines;
    } else {
        const char* start = p;
        while (p < stop && *p != ',' && *p != '\r' && *p != '\n') ++p;
        const char* last = p;
        while (last > start && is_blank(last[-1])) --last;
        const std::string_view token(start, static_cast<std::size_t>(last - start));
        item.text = token;
        if (token.empty()) {
            item.kind = DatKind::Text;
            bare_empty = true;
        } else if (token == null_mark) {
            item.kind = DatKind::Null;
        } else if (token == true_mark || token == false_mark) {
            item.kind = DatKind::Boolean;
        } else {
            item.kind = DatKind::Number;
        }
    }

    if (p >= stop) {
        end = End::File;
    } else if (*p == ',') {
        end = End::Comma;
        ++p;
    } else {
        end = End::Line;
        if (*p == '\r' && p + 1 < stop && p[1] == '\n') p += 2;
        else ++p;
        ++cur_line_;
    }
    pos_ = static_cast<std::size_t>(p - begin);
    return item;
}

bool DatReader::next_record(std::vector<DatItem>& items) {
    items.clear();
    if (at_end()) return false;
    line_ = cur_line_;
    for (;;) {
        End end;
        bool bare_empty;
        DatItem item = parse_item(end, bare_empty);
        if (bare_empty) {
            if (items.empty() && end != End::Comma)
                throw RecordError("Empty line where a record was expected", line_, RecordFault::BadLine);
            throw RecordError("Empty item in record", line_, RecordFault::BadLine);
        }
        items.push_back(item);
        if (end != End::Comma) break;
    }
    return true;
}

bool DatReader::next_record(std::vector<DatItem>& items, std::size_t min_items) {
    if (!next_record(items)) return false;
    if (items.size() < min_items)
        throw RecordError("Record with " + std::to_string(items.size()) + " items where " +
                              std::to_string(min_items) + " are expected",
                          line_, RecordFault::BadLine);
    return true;
}

DatItem DatReader::next_item() {
    if (at_end()) throw RecordError("Reading past the end of the file", cur_line_, RecordFault::EndsEarly);
    line_ = cur_line_;
    End end;
    bool bare_empty;
    return parse_item(end, bare_empty);
}

// ---------------------------------------------------------------------------

std::string dat_number(double value) { return general_number(value, 15, '.'); }
std::string dat_number(float value) { return general_number(static_cast<double>(value), 7, '.'); }

namespace {

void append_value(std::string& out, const DatValue& value) {
    struct Visitor {
        std::string& out;
        void operator()(const DatNull&) const { out += null_mark; }
        void operator()(const std::string& s) const {
            if (s.find('"') != std::string::npos)
                throw RecordError("A text holding a double quote cannot be written: " + s, 0, RecordFault::QuoteInText, s);
            out += '"';
            out += s;
            out += '"';
        }
        void operator()(double d) const {
            if (!std::isfinite(d)) throw RecordError("A number that is not finite cannot be written", 0, RecordFault::NotFinite);
            out += dat_number(d);
        }
        void operator()(float f) const {
            if (!std::isfinite(f)) throw RecordError("A number that is not finite cannot be written", 0, RecordFault::NotFinite);
            out += dat_number(f);
        }
        void operator()(long long n) const { out += cstr(n); }
        void operator()(bool b) const { out += b ? true_mark : false_mark; }
    };
    std::visit(Visitor{out}, value);
}

// The items joined by commas, built apart so that a refused value leaves the
// writer as it was.
std::string join(const std::vector<DatValue>& values, bool comma_after_last) {
    std::string part;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) part += ',';
        append_value(part, values[i]);
    }
    if (comma_after_last && !values.empty()) part += ',';
    return part;
}

}  // namespace

void DatWriter::write_record(const std::vector<DatValue>& values) {
    std::string part = join(values, false);
    part += "\r\n";
    text_ += part;
    line_open_ = false;
}

void DatWriter::write_items(const std::vector<DatValue>& values) {
    if (values.empty()) return;
    text_ += join(values, true);
    line_open_ = true;
}

void DatWriter::write_number_items(std::string_view formatted, bool end_line) {
    text_ += formatted;
    text_ += end_line ? "\r\n" : ",";
    line_open_ = !end_line;
}

std::string DatWriter::bytes() const { return utf8_to_cp1252(text_); }

void DatWriter::save(const std::string& path) const { write_file_atomic(path, bytes()); }

}  // namespace qd::rt
