/*
 * Puts a database layer with Jet-style text comparison, typed fields and nested transactions on
 * top of SQLite. Opening or creating a database takes its lock, opens a connection, registers the
 * JET collation and SQL functions, and installs an authorizer that notes which tables a statement
 * deletes from. Work then goes through Impl, where cached() prepares and keeps statements and
 * exec() runs plain SQL. Table definitions are read back from the declared column types and index
 * names, so the code that writes those texts and the code that parses them must change together.
 * Generation counters and table versions mark what a write may have made out of date.
 */
#include "platform/db/database.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

#include "platform/db/internal.h"
#include "platform/db/jet_text_internal.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/held_folders.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace fs = std::filesystem;

namespace qd::db {

namespace detail {

// Application id written in every database this layer creates ("QDB1").
constexpr int kApplicationId = 0x51444231;

// Makes a name usable as an SQL identifier by wrapping it in double quotes and doubling the quotes
// inside: a"b becomes "a""b". Table, field and index names are joined into SQL through this,
// because SQLite cannot bind identifiers as parameters.
std::string quote_ident(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// Reduces an SQLite result code to an error number of this layer. The low byte of an extended code
// is its primary code: SQLITE_CONSTRAINT_NOTNULL is 1299, and 1299 & 0xFF is 19,
// SQLITE_CONSTRAINT. A result of 0 means there is no mapping and the caller must supply its own
// number.
int map_sqlite_error(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_CONSTRAINT:
            // Compares the whole code, as the masked one no longer tells NOT NULL from the other
            // constraints. This works just when rc is an extended code, which open_connection
            // switches on.
            if (rc == SQLITE_CONSTRAINT_NOTNULL) return err::required_null;
            return err::duplicate_key;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return err::file_in_use;
        case SQLITE_READONLY: return err::read_only;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return err::bad_format;
        case SQLITE_CANTOPEN: return err::file_not_found;
        case SQLITE_IOERR:
        case SQLITE_FULL: return err::io_error;
        case SQLITE_ERROR: return err::sql_error;
        default: return 0;
    }
}

// SQLite gives a null or empty file name for a database that has no file, so both cases, and a
// null handle, end as an empty string.
std::string db_file_name(sqlite3* db) {
    const char* f = db ? sqlite3_db_filename(db, "main") : nullptr;
    return f && *f ? fs::path(f).filename().string() : std::string();
}

// Builds the DbError for a failed SQLite call. The caller's code wins for a plain SQLITE_ERROR,
// which says too little by itself, and for codes without a mapping. The message is read from the
// connection, so no other SQLite call that could replace it may come between the failure and this
// one.
void throw_sqlite(sqlite3* db, int rc, int code, std::string_view context, std::string_view subject) {
    int mapped = map_sqlite_error(rc);
    if ((rc & 0xFF) == SQLITE_ERROR || mapped == 0) mapped = code;
    std::string msg(context);
    msg += ": ";
    msg += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    const DbErrorKind kind =
        (rc & 0xFF) == SQLITE_ERROR ? DbErrorKind::Other : kind_of_sqlite(rc, file ? std::string(file) : std::string());
    throw DbError(mapped, msg, kind, subject.empty() ? db_file_name(db) : std::string(subject));
}

// The SQL is passed with its length and needs no terminating zero. SQLITE_PREPARE_PERSISTENT tells
// SQLite that the statement will be kept and reused, as the statement cache does.
Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    if (rc != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the cleanup has to happen here;
        // finalizing a null statement does nothing.
        sqlite3_finalize(s_);
        s_ = nullptr;
        throw_sqlite(db, rc, err::sql_error, std::string("Cannot prepare \"") + std::string(sql) + "\"");
    }
}

Stmt::~Stmt() { finalize(); }

// Frees the statement held so far before taking the other one, and empties the source so that the
// same statement is not finalized twice. Without the self test a move onto itself would finalize
// the statement and then keep it.
Stmt& Stmt::operator=(Stmt&& o) noexcept {
    if (this != &o) {
        finalize();
        s_ = o.s_;
        db_ = o.db_;
        o.s_ = nullptr;
    }
    return *this;
}

void Stmt::finalize() {
    if (s_) sqlite3_finalize(s_);
    s_ = nullptr;
}

void bind_value(sqlite3_stmt* s, int index, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: sqlite3_bind_null(s, index); break;
        case Value::Kind::Integer: sqlite3_bind_int64(s, index, v.integer()); break;
        case Value::Kind::Double: sqlite3_bind_double(s, index, v.real()); break;
        case Value::Kind::Text: {
            const auto& t = v.text();
            // SQLITE_TRANSIENT makes SQLite copy the text during the bind, so the Value may be
            // gone by the time the statement runs.
            sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        // Dates are bound as their serial number in a double, the form a DATE REAL column holds
        // and column_value turns back into a date.
        case Value::Kind::Date: sqlite3_bind_double(s, index, static_cast<double>(rt::to_serial(v.date()))); break;
    }
}

// Requires exactly as many values as the statement has parameters, because SQLite would read a
// missing one as Null without an error. The count is the largest parameter index, so ?1 used twice
// asks for one value. SQLite numbers parameters from 1, hence i + 1.
void bind_all(sqlite3_stmt* s, const std::vector<Value>& params) {
    int n = sqlite3_bind_parameter_count(s);
    if (static_cast<int>(params.size()) != n)
        throw DbError(err::sql_error, "Expected " + std::to_string(n) + " parameters, got " + std::to_string(params.size()));
    for (int i = 0; i < n; ++i) bind_value(s, i + 1, params[static_cast<size_t>(i)]);
}

namespace {
// Follows the type the stored value has, not the one its column declares. In the default case the
// text is fetched before its length, since fetching may convert the value and change the byte
// count.
Value natural_value(sqlite3_stmt* s, int col) {
    switch (sqlite3_column_type(s, col)) {
        case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(s, col)));
        case SQLITE_FLOAT: return Value(sqlite3_column_double(s, col));
        case SQLITE_NULL: return Value();
        default: {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            return Value(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, col))));
        }
    }
}
}  // namespace

// Reads a result column according to its field type. The declared type matters just for numbers in
// Date, Single and Double fields; text found in such a column comes back as the text it is,
// through natural_value.
Value column_value(sqlite3_stmt* s, int col, FieldType type) {
    int ct = sqlite3_column_type(s, col);
    if (ct == SQLITE_NULL) return Value();
    switch (type) {
        case FieldType::Date:
            // The floor drops the part of the day: serial 45000.75 gives the date of 45000, and
            // -0.5 gives that of -1, where a plain cast would give 0.
            if (ct == SQLITE_INTEGER || ct == SQLITE_FLOAT)
                return Value(rt::from_serial(static_cast<std::int64_t>(std::floor(sqlite3_column_double(s, col)))));
            break;
        case FieldType::Single:
        case FieldType::Double:
            // A whole number may be stored as an integer, so it is read as a double here to keep
            // the kind of Value the same for the entire column.
            if (ct == SQLITE_INTEGER || ct == SQLITE_FLOAT) return Value(sqlite3_column_double(s, col));
            break;
        default: break;
    }
    return natural_value(s, col);
}

// Writes the type text of a column, which has two readers: SQLite derives the storage affinity
// from words such as INTEGER, REAL and TEXT, and parse_declared_type recovers the exact field type
// from the first word.
std::string declared_type(const FieldDef& f) {
    std::string t;
    switch (f.type) {
        case FieldType::Text: t = "TEXT"; break;
        case FieldType::Memo: t = "MEMO TEXT"; break;
        case FieldType::Long: t = f.auto_increment ? "COUNTER INTEGER" : "LONG INTEGER"; break;
        case FieldType::Integer: t = "SHORT INTEGER"; break;
        case FieldType::Byte: t = "BYTE INTEGER"; break;
        case FieldType::Boolean: t = "BOOLEAN INTEGER"; break;
        case FieldType::Single: t = "SINGLE REAL"; break;
        case FieldType::Double: t = "DOUBLE REAL"; break;
        case FieldType::Date: t = "DATE REAL"; break;
    }
    if ((f.type == FieldType::Text || f.type == FieldType::Memo) && f.allow_zero_length) t += " ZEROLEN";
    // REQUIRED and the size are notes for this layer; SQLite enforces neither, and coerce applies
    // them to values.
    if (f.required) t += " REQUIRED";
    // The size must stay last, because the parser cuts the text off at the parenthesis. A required
    // Text field of 20 characters that allows empty text gives TEXT ZEROLEN REQUIRED(20).
    if (f.type == FieldType::Text && f.size > 0) t += "(" + std::to_string(f.size) + ")";
    return t;
}

// Reverses declared_type and also accepts types written by other programs. The text is uppercased
// first, so the case of the declaration does not matter.
FieldDef parse_declared_type(std::string name, std::string_view decl) {
    FieldDef f;
    f.name = std::move(name);
    std::string d = jet_ucase(decl);
    int size = 0;
    // Takes the number after the parenthesis and cuts the text there: TEXT REQUIRED(20) leaves
    // size 20 and the words TEXT REQUIRED. Without the cut, REQUIRED(20) would not match as a
    // whole word.
    if (auto open = d.find('('); open != std::string::npos) {
        size = std::atoi(d.c_str() + open + 1);
        d.resize(open);
    }
    auto has = [&](const char* w) {
        // word match
        size_t n = std::strlen(w);
        // Goes on after a hit inside a longer word, so a search for LONG passes over LONGEST and
        // still finds a separate LONG later in the text.
        for (size_t pos = d.find(w); pos != std::string::npos; pos = d.find(w, pos + 1)) {
            bool left = pos == 0 || d[pos - 1] == ' ';
            bool right = pos + n == d.size() || d[pos + n] == ' ';
            if (left && right) return true;
        }
        return false;
    };
    f.required = has("REQUIRED");
    // The order of these tests matters. MEMO comes before TEXT because the declaration MEMO TEXT
    // holds both words, and the whole-word tests come before the loose ones because LONG INTEGER
    // and SINGLE REAL also contain INT and REAL. From other programs, BIGINT becomes Long by the
    // loose test, while VARCHAR(30) matches nothing and becomes a Memo that allows empty text.
    if (has("COUNTER")) { f.type = FieldType::Long; f.auto_increment = true; }
    else if (has("LONG")) f.type = FieldType::Long;
    else if (has("SHORT")) f.type = FieldType::Integer;
    else if (has("BYTE")) f.type = FieldType::Byte;
    else if (has("BOOLEAN")) f.type = FieldType::Boolean;
    else if (has("SINGLE")) f.type = FieldType::Single;
    else if (has("DOUBLE")) f.type = FieldType::Double;
    else if (has("DATE")) f.type = FieldType::Date;
    else if (has("MEMO")) { f.type = FieldType::Memo; f.allow_zero_length = has("ZEROLEN"); }
    else if (has("TEXT")) { f.type = FieldType::Text; f.size = size; f.allow_zero_length = has("ZEROLEN"); }
    else if (d.find("INT") != std::string::npos) f.type = FieldType::Long;
    else if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos || d.find("DOUB") != std::string::npos)
        f.type = FieldType::Double;
    else { f.type = FieldType::Memo; f.allow_zero_length = true; }   // a column of a foreign file
    return f;
}

namespace {

// A typed text as a number: "3", " -2 ", "3,5", "3.5", "1.234,50"; nullopt otherwise.
std::optional<double> text_number(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t");
    std::string t = text.substr(b, e - b + 1);
    bool has_dot = t.find('.') != std::string::npos;
    bool has_comma = t.find(',') != std::string::npos;
    // With one kind of separator, that separator is read as the decimal mark: both 3,5 and 3.5
    // give 3.5, and 1.234 is a little over one. With both kinds present the text goes straight to
    // rt::parse_amount.
    if (!(has_dot && has_comma)) {
        std::string u = t;
        for (auto& c : u)
            if (c == ',') c = '.';
        // plain decimal: sign, digits, one point, digits, optional exponent
        const char* p = u.c_str();
        size_t i = 0;
        if (p[i] == '+' || p[i] == '-') ++i;
        size_t digits = 0;
        while (p[i] >= '0' && p[i] <= '9') { ++i; ++digits; }
        if (p[i] == '.') {
            ++i;
            while (p[i] >= '0' && p[i] <= '9') { ++i; ++digits; }
        }
        // An exponent counts just when digits follow it. For 2e the index stays on the e, so the
        // whole-text test below fails and the text goes on to parse_amount.
        if (digits > 0 && (p[i] == 'e' || p[i] == 'E')) {
            size_t j = i + 1;
            if (p[j] == '+' || p[j] == '-') ++j;
            if (p[j] >= '0' && p[j] <= '9') {
                while (p[j] >= '0' && p[j] <= '9') ++j;
                i = j;
            }
        }
        // strtod would stop quietly at the first odd character and would accept words such as inf,
        // so it runs only after the scan has covered the entire text. For 1,2,3 the scan stops at
        // the second point and this is skipped.
        if (digits > 0 && i == u.size()) return std::strtod(u.c_str(), nullptr);
    }
    return rt::parse_amount(t);
}

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx: sì is three
// bytes but two characters.
size_t utf8_length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// Converts a value to what field f stores. It returns 0 with out set, or an error number with out
// untouched. With for_key the value is one to search for, not to store: counter fields are
// accepted and the required, empty-text and length rules are skipped, but a text that cannot be
// converted gives type_mismatch.
int coerce(const FieldDef& f, const Value& in, Value& out, bool for_key) {
    if (f.auto_increment && !for_key) return err::field_not_updatable;
    if (in.is_null()) {
        // This comes before the required test, so a required Boolean field takes Null as 0. A Null
        // key stays Null.
        if (f.type == FieldType::Boolean && !for_key) {
            out = Value(0);
            return 0;
        }
        if (f.required && !for_key) return err::required_null;
        out = Value();
        return 0;
    }
    switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo: {
            std::string s;
            switch (in.kind()) {
                case Value::Kind::Text: s = in.text(); break;
                case Value::Kind::Integer: s = std::to_string(in.integer()); break;
                case Value::Kind::Double: s = rt::cstr(in.real()); break;
                case Value::Kind::Date: s = rt::format_dmy(in.date()); break;
                case Value::Kind::Null: break;
            }
            if (!for_key) {
                if (s.empty() && !f.allow_zero_length) return err::zero_length;
                // The limit is in characters, not bytes, and a Text field without a size gets 255.
                // Memo fields have no limit here.
                if (f.type == FieldType::Text && utf8_length(s) > static_cast<size_t>(f.size > 0 ? f.size : 255))
                    return err::field_too_small;
            }
            out = Value(std::move(s));
            return 0;
        }
        case FieldType::Long:
        case FieldType::Integer:
        case FieldType::Byte:
        case FieldType::Single:
        case FieldType::Double: {
            double d = 0;
            switch (in.kind()) {
                case Value::Kind::Integer:
                    // Integers reach the whole-number fields without passing through a double,
                    // which would lose exactness above 2 to the power 53.
                    if (f.type != FieldType::Single && f.type != FieldType::Double) {
                        if (f.type == FieldType::Byte && (in.integer() < 0 || in.integer() > 255)) return err::numeric_overflow;
                        out = in;
                        return 0;
                    }
                    d = static_cast<double>(in.integer());
                    break;
                case Value::Kind::Double: d = in.real(); break;
                case Value::Kind::Date: d = static_cast<double>(rt::to_serial(in.date())); break;
                case Value::Kind::Text: {
                    auto n = text_number(in.text());
                    // Text that is no number does not fail in an optional field, it is stored as
                    // Null: abc written to a Long field gives Null, and required_null if the field
                    // is required.
                    if (!n) {
                        if (for_key) return err::type_mismatch;   // never a Null key
                        if (f.required) return err::required_null;
                        out = Value();
                        return 0;
                    }
                    d = *n;
                    break;
                }
                case Value::Kind::Null: break;
            }
            // Stops infinities and NaN here, since the comparisons below would let a NaN through
            // and its cast to an integer is undefined.
            if (!std::isfinite(d)) return err::numeric_overflow;
            if (f.type == FieldType::Single) {
                // The range is tested before the cast, as casting a double beyond the float range
                // is undefined. The way through float also cuts the value to single precision, so
                // 0.1 is kept as about 0.1000000015.
                if (std::fabs(d) > 3.402823466e38) return err::numeric_overflow;
                out = Value(static_cast<double>(static_cast<float>(d)));
            } else if (f.type == FieldType::Double) {
                out = Value(d);
            } else {
                // The limits are tested on the rounded value, so 255.4 fits a Byte as 255. The
                // bound of 9.0e18 lies under the long long maximum of about 9.22e18, which keeps
                // the cast below defined.
                double r = rt::round_half_even(d);
                if (std::fabs(r) > 9.0e18) return err::numeric_overflow;
                if (f.type == FieldType::Byte && (r < 0 || r > 255)) return err::numeric_overflow;
                out = Value(static_cast<long long>(r));
            }
            return 0;
        }
        case FieldType::Date: {
            // A number is taken as a day serial and floored, the same rule column_value uses on
            // reading, so a date keeps its day through a write and a read.
            if (in.is_number()) {
                out = Value(rt::from_serial(static_cast<std::int64_t>(std::floor(in.to_double()))));
                return 0;
            }
            if (auto d = in.to_date()) {
                out = Value(*d);
                return 0;
            }
            return for_key ? err::type_mismatch : err::type_conversion;
        }
        case FieldType::Boolean: {
            // Words are tried first, in English and Italian, then any number, where nonzero means
            // true: both vero and 2 give true. Empty text is false.
            bool b = false;
            if (in.is_text()) {
                std::string t = jet_lcase(in.text());
                if (t == "true" || t == "vero" || t == "yes" || t == "si" || t == "sì") b = true;
                else if (t == "false" || t == "falso" || t == "no" || t.empty()) b = false;
                else if (auto n = text_number(in.text())) b = *n != 0.0;
                else return for_key ? err::type_mismatch : err::type_conversion;
            } else {
                b = in.to_double() != 0.0;
            }
            // True is stored as -1, so SQL that tests a Boolean field must compare with -1 or with
            // not 0, not with 1.
            out = Value(b ? -1 : 0);
            return 0;
        }
    }
    return err::type_conversion;
}

// --- SQL functions
//
// Every function and collation below is called by SQLite from C frames: no
// exception may leave them. A function that fails reports through
// sqlite3_result_error, so the statement fails and its caller throws a
// DbError naming the function and the value; the collation, which cannot
// fail, orders a pair it cannot compare by their bytes. The try blocks wrap a
// whole call, never the per-character work inside it.

namespace {

// Orders by the common leading bytes, then puts the shorter text first: ab before abc. A common
// length of 0 skips memcmp, which must not receive a null pointer.
int compare_bytes(int n1, const void* a, int n2, const void* b) {
    const int common = n1 < n2 ? n1 : n2;
    if (common > 0) {
        if (int c = std::memcmp(a, b, static_cast<size_t>(common))) return c < 0 ? -1 : 1;
    }
    return n1 < n2 ? -1 : (n1 > n2 ? 1 : 0);
}

int collate_jet(void*, int n1, const void* a, int n2, const void* b) noexcept {
    try {
        return jet_compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(n1)),
                           std::string_view(static_cast<const char*>(b), static_cast<size_t>(n2)));
    } catch (...) {
        return compare_bytes(n1, a, n2, b);
    }
}

// The view points into memory SQLite owns for this argument, so it must not outlive the call. The
// text is fetched first because that may convert the value, and the byte count must be that of the
// converted text.
std::string_view arg_text(sqlite3_value* v) {
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
}

// `name("value", ...)`: the call as the error message shows it; long texts
// are cut.
std::string describe_call(const char* name, int argc, sqlite3_value** argv) {
    std::string out = name;
    out += '(';
    for (int i = 0; i < argc; ++i) {
        if (i) out += ", ";
        switch (sqlite3_value_type(argv[i])) {
            case SQLITE_NULL: out += "Null"; break;
            case SQLITE_INTEGER: out += std::to_string(sqlite3_value_int64(argv[i])); break;
            case SQLITE_FLOAT: out += rt::cstr(sqlite3_value_double(argv[i])); break;
            default: {
                constexpr size_t kShown = 60;  // characters
                out += '"';
                out += rt::cut_chars(arg_text(argv[i]), kShown, "...");
                out += '"';
            }
        }
    }
    out += ')';
    return out;
}

// Runs one call of an SQL function; whatever it throws becomes the result
// error of the call.
template <class Body>
void guarded_call(sqlite3_context* ctx, const char* name, int argc, sqlite3_value** argv, Body&& body) noexcept {
    // Memory exhaustion is handled apart, because building a message would need memory too. If
    // composing the message itself throws, or the exception is of another type, control falls
    // through to the last line, which reports just the function name and allocates no string here.
    try {
        body();
        return;
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
        return;
    } catch (const std::exception& e) {
        try {
            const std::string msg = describe_call(name, argc, argv) + ": " + e.what();
            sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
            return;
        } catch (...) {
        }
    } catch (...) {
    }
    sqlite3_result_error(ctx, name, -1);
}

// Frees the small shared_ptr holder handed to SQLite; the pattern itself lives on while a running
// call still has its own copy.
void delete_pattern(void* p) { delete static_cast<std::shared_ptr<LikePattern>*>(p); }

// Shared body of both pattern functions. The compiled pattern is kept as auxiliary data on the
// pattern's argument, which SQLite preserves between rows when that argument is constant, so a
// query over many rows compiles it once. pattern_arg must be the position of the pattern in argv.
// Null on either side gives Null.
void like_common(sqlite3_context* ctx, sqlite3_value* pattern, int pattern_arg, sqlite3_value* text, char32_t escape) {
    if (sqlite3_value_type(pattern) == SQLITE_NULL || sqlite3_value_type(text) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto cached = static_cast<std::shared_ptr<LikePattern>*>(sqlite3_get_auxdata(ctx, pattern_arg));
    std::shared_ptr<LikePattern> pat;
    if (cached) {
        pat = *cached;
    } else {
        pat = compile_like(arg_text(pattern), escape);
        // SQLite may discard the data at once, even inside this call, which would delete the new
        // holder. The match below therefore uses the local pat and not the pointer just stored.
        sqlite3_set_auxdata(ctx, pattern_arg, new std::shared_ptr<LikePattern>(pat), delete_pattern);
    }
    sqlite3_result_int(ctx, like_match(*pat, arg_text(text)) ? 1 : 0);
}

// x LIKE y [ESCAPE z] calls like(y, x [, z]).
void fn_like(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    guarded_call(ctx, "like", argc, argv, [&] {
        char32_t escape = 0;
        // Just the first character of the ESCAPE text counts. Without a third argument, or with a
        // Null or empty one, escape stays 0.
        if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
            auto e = arg_text(argv[2]);
            if (!e.empty()) {
                auto p = reinterpret_cast<const unsigned char*>(e.data());
                escape = next_code_point(p, p + e.size());
            }
        }
        like_common(ctx, argv[0], 0, argv[1], escape);
    });
}

void fn_jetlike(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    // Here the text is the first argument and the pattern the second, the reverse of like, so both
    // the order and the auxiliary data position are swapped.
    guarded_call(ctx, "jetlike", argc, argv, [&] { like_common(ctx, argv[1], 1, argv[0], 0); });
}

void fn_val(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    guarded_call(ctx, "val", argc, argv, [&] {
        // Numbers pass through with their own type, so an integer stays an integer; anything else
        // is read as text and gives a double.
        switch (sqlite3_value_type(argv[0])) {
            case SQLITE_NULL: sqlite3_result_null(ctx); return;
            case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
            case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
            default: sqlite3_result_double(ctx, rt::val(arg_text(argv[0]))); return;
        }
    });
}

void result_text(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void fn_lcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    guarded_call(ctx, "lcase", argc, argv, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        result_text(ctx, jet_lcase(arg_text(argv[0])));
    });
}

void fn_ucase(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    guarded_call(ctx, "ucase", argc, argv, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        result_text(ctx, jet_ucase(arg_text(argv[0])));
    });
}

void fn_jetcmp(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    guarded_call(ctx, "jetcmp", argc, argv, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
        int c = jet_compare(arg_text(argv[0]), arg_text(argv[1]));
        // The result is reduced to -1, 0 or 1, so SQL can test for these exact values whatever
        // size jet_compare returns.
        sqlite3_result_int(ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
    });
}

}  // namespace

// Every callback handed to SQLite is one of the noexcept functions above
// (a callback added later follows the same rule: guarded_call for a
// function, a byte-order fallback for a collation).
void register_jet_rules(sqlite3* db) {
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, which lets SQLite
    // compute a constant call once. SQLITE_INNOCUOUS allows the functions inside schema objects as
    // well.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Registrations belong to one connection. Text columns are declared with COLLATE JET, so a
    // connection without this collation could not compare or sort them.
    sqlite3_create_collation_v2(db, "JET", SQLITE_UTF8, nullptr, collate_jet, nullptr);
    // Replacing like changes the LIKE operator itself. Both argument counts are needed: with just
    // the first, LIKE with an ESCAPE clause would still use SQLite's built-in rules.
    sqlite3_create_function_v2(db, "like", 2, det, nullptr, fn_like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, det, nullptr, fn_like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jetlike", 2, det, nullptr, fn_jetlike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "val", 1, det, nullptr, fn_val, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lcase", 1, det, nullptr, fn_lcase, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ucase", 1, det, nullptr, fn_ucase, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jetcmp", 2, det, nullptr, fn_jetcmp, nullptr, nullptr, nullptr);
}

// Returns an open connection that the caller must close, or throws after closing it here.
// SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking, so two threads must not use one connection
// at the same time.
sqlite3* open_connection(const fs::path& path, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle. The message is taken from it first, and the
        // handle must then be closed like a working one.
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        // The same SQLite code has two meanings: with SQLITE_OPEN_CREATE the place cannot be
        // written, without it the file is not there.
        int code = (rc & 0xFF) == SQLITE_CANTOPEN ? ((flags & SQLITE_OPEN_CREATE) ? err::io_error : err::file_not_found)
                                                   : map_sqlite_error(rc);
        throw DbError(code ? code : err::io_error, "Cannot open '" + path.string() + "': " + msg,
                      kind_of_sqlite(rc, path.string(), (flags & SQLITE_OPEN_CREATE) != 0),
                      path.filename().string());
    }
    sqlite3_extended_result_codes(db, 1);
    // A statement that meets another connection's lock retries for up to 2000 milliseconds before
    // it fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    register_jet_rules(db);
    // Reading the schema tells a database from any other file.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // sqlite3_open_v2 reads nothing from the file, so a file that is no database, is damaged or is
    // locked first shows itself in this query.
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        int code = map_sqlite_error(rc);
        if ((rc & 0xFF) == SQLITE_BUSY) code = err::exclusive_held;
        DbErrorKind kind = kind_of_sqlite(rc, path.string());
        if (kind == DbErrorKind::Other) kind = DbErrorKind::Damaged;   // as bad_format
        throw DbError(code ? code : err::bad_format, "Cannot open '" + path.string() + "': " + msg, kind,
                      path.filename().string());
    }
    return db;
}

// Cursor factories (recordset.cpp).
std::shared_ptr<Cursor> make_table_cursor(const std::shared_ptr<Database::Impl>& c, std::shared_ptr<TableInfo> t);
std::shared_ptr<Cursor> make_select_cursor(const std::shared_ptr<Database::Impl>& c, std::shared_ptr<TableInfo> t,
                                           std::string_view where_sql, std::string_view order_by_sql,
                                           const std::vector<Value>& params);
std::shared_ptr<Cursor> make_snapshot_cursor(const std::shared_ptr<Database::Impl>& c, std::string_view sql,
                                             const std::vector<Value>& params);
void detach_cursor(Cursor& c);
void requery_cursor(Cursor& c);

}  // namespace detail

// ---------------------------------------------------------------- Impl

Database::Impl::~Impl() { close(); }

// The order matters: cursors are detached while the connection still exists, cached statements are
// finalized before the close so that they do not keep the connection alive, and an open
// transaction is rolled back. The lock goes last, so nobody gets the file while this connection
// still uses it. A second call skips the connection part, as db is null by then.
void Database::Impl::close() {
    forget_cursors();
    stmt_cache.clear();
    if (db) {
        if (tx_depth > 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        tx_depth = 0;
        sqlite3_close_v2(db);
        db = nullptr;
    }
    tables.clear();
    lock.release();
}

void Database::Impl::forget_cursors() {
    // The list holds weak pointers, so cursors whose recordsets are gone are passed over.
    for (auto& w : cursors)
        if (auto c = w.lock()) detail::detach_cursor(*c);
    cursors.clear();
}

void Database::Impl::check_open() const {
    if (!db) throw DbError(err::object_invalid, "The database is closed");
}

void Database::Impl::check_writable() const {
    check_open();
    if (options.read_only) throw DbError(err::read_only, "The database is opened read-only");
}

// Gives a prepared statement for this exact SQL text, reset and without bindings. The cache owns
// it: the pointer holds until a later cached() call empties the cache, and two users of the same
// text share one statement, so they must not step it at the same time.
sqlite3_stmt* Database::Impl::cached(const std::string& sql) {
    check_open();
    auto it = stmt_cache.find(sql);
    if (it == stmt_cache.end()) {
        // Once more than 256 statements are held, the whole cache is dropped. delete_targets goes
        // with it because it is keyed by the same texts and is filled again on the next prepare.
        if (stmt_cache.size() > 256) {
            stmt_cache.clear();
            delete_targets.clear();
        }
        std::vector<std::string> deletes;
        // While the statement is being prepared, the authorizer note_deletes writes into this
        // local vector. The pointer must be cleared on both ways out, or a later prepare would
        // write into a vector that no longer exists.
        preparing_deletes = &deletes;
        std::unique_ptr<detail::Stmt> prepared;
        try {
            prepared = std::make_unique<detail::Stmt>(db, sql);
        } catch (...) {
            preparing_deletes = nullptr;
            throw;
        }
        preparing_deletes = nullptr;
        if (!deletes.empty()) delete_targets[sql] = std::move(deletes);
        it = stmt_cache.emplace(sql, std::move(prepared)).first;
    }
    sqlite3_stmt* s = it->second->get();
    // The previous user may have stopped in the middle of the rows, and a parameter left bound
    // would carry its old value into this use.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return s;
}

void Database::Impl::exec(std::string_view sql) {
    check_open();
    // Raised before running, because SQL that fails halfway may still have changed something the
    // kept row numbers depend on. write_gen rises just after success.
    ++row_numbers_gen;
    std::string q(sql);
    char* msg = nullptr;
    int rc = sqlite3_exec(db, q.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        std::string m = msg ? msg : "";
        sqlite3_free(msg);
        const int rc_ext = sqlite3_extended_errcode(db);
        int code = detail::map_sqlite_error(rc_ext);
        const DbErrorKind kind =
            (rc_ext & 0xFF) == SQLITE_ERROR ? DbErrorKind::Other : kind_of_sqlite(rc_ext, path.string());
        throw DbError(code ? code : err::sql_error, m + " (" + q + ")", kind, path.filename().string());
    }
    ++write_gen;
}

// Looks a table up by its lowercased name, first among the definitions already read and then in
// the schema. Returns null for a table that does not exist; table() turns that into an error.
std::shared_ptr<detail::TableInfo> Database::Impl::find_table(std::string_view name) {
    check_open();
    const std::string key = jet_lcase(name);
    if (auto it = tables.find(key); it != tables.end()) return it->second;
    sqlite3_stmt* s = cached("SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
    sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (const int rc = sqlite3_step(s); rc != SQLITE_ROW) {
        sqlite3_reset(s);
        // A file that cannot be read (held by another program, damaged) is
        // no missing table.
        if (rc != SQLITE_DONE) detail::throw_sqlite(db, rc, err::io_error, "Cannot read the tables", name);
        return nullptr;
    }
    // The text belongs to the statement and ends with the reset, so it is copied first. The
    // schema's own spelling is kept in the definition, whatever case the caller used.
    std::string real = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_reset(s);
    auto info = std::make_shared<detail::TableInfo>();
    info->def.name = real;
    info->quoted = detail::quote_ident(real);
    // The entry has to be in the map before reload_table runs, as that function looks the table up
    // there and returns without doing anything if it is missing.
    tables[key] = info;
    reload_table(real);
    return info;
}

// Refills the TableInfo in place instead of making a new one, so everyone who shares the pointer
// sees the new fields and indexes, and raises its version to mark the change.
void Database::Impl::reload_table(std::string_view name) {
    auto it = tables.find(jet_lcase(name));
    if (it == tables.end()) return;
    detail::TableInfo& t = *it->second;
    t.def.fields.clear();
    t.def.indexes.clear();
    ++t.version;
    sqlite3_stmt* s = cached("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
    sqlite3_bind_text(s, 1, t.def.name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string fname = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        auto ty = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        t.def.fields.push_back(detail::parse_declared_type(fname, ty ? ty : ""));
    }
    sqlite3_reset(s);
    std::vector<std::pair<std::string, bool>> idx;
    // Origin c selects indexes made by CREATE INDEX and leaves out those SQLite makes for
    // constraints. The names are collected before their columns are read, because a further
    // cached() call could empty the cache and finalize the statement being stepped.
    s = cached("SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin='c' ORDER BY name");
    sqlite3_bind_text(s, 1, t.def.name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        idx.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int(s, 1) != 0);
    sqlite3_reset(s);
    const std::string prefix = jet_lcase(t.def.name) + ".";
    for (auto& [sqlname, unique] : idx) {
        IndexDef ix;
        std::string n = sqlname;
        // Index names carry the table name in front, as index_sql writes them. In a table Bets,
        // Bets.Main.primary becomes the primary index Main, and an index without the Bets. prefix
        // is left out of the definition.
        if (jet_lcase(n.substr(0, prefix.size())) != prefix) continue;   // not one of ours
        n = n.substr(prefix.size());
        const std::string primary_suffix = ".primary";
        if (n.size() > primary_suffix.size() && n.compare(n.size() - primary_suffix.size(), primary_suffix.size(), primary_suffix) == 0) {
            ix.primary = true;
            n.resize(n.size() - primary_suffix.size());
        }
        ix.name = n;
        ix.unique = unique;
        // index_xinfo is used because it reports the descending flag. It also lists the row id
        // that SQLite appends to an index, which key=1 filters out. The column name is null for an
        // expression, hence the test on cn.
        s = cached("SELECT name, \"desc\" FROM pragma_index_xinfo(?1) WHERE key=1 ORDER BY seqno");
        sqlite3_bind_text(s, 1, sqlname.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto cn = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            ix.fields.push_back({cn ? cn : "", sqlite3_column_int(s, 1) != 0});
        }
        sqlite3_reset(s);
        t.def.indexes.push_back(std::move(ix));
    }
}

std::shared_ptr<detail::TableInfo> Database::Impl::table(std::string_view name) {
    auto t = find_table(name);
    if (!t) throw DbError(err::table_not_found, "Cannot find the table '" + std::string(name) + "'");
    return t;
}

// Compares the definitions already read with the schema, after a rollback or after SQL that may
// have changed it. Tables that are gone leave the map with their version raised, the others are
// reloaded in place, and cursors are requeried last, when the definitions are current again.
void Database::Impl::refresh_tables() {
    for (auto it = tables.begin(); it != tables.end();) {
        sqlite3_stmt* s = cached("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
        sqlite3_bind_text(s, 1, it->second->def.name.c_str(), -1, SQLITE_TRANSIENT);
        const bool exists = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_reset(s);
        if (exists) {
            reload_table(it->second->def.name);
            ++it;
        } else {
            ++it->second->version;
            it = tables.erase(it);
        }
    }
    ++write_gen;
    for (auto& w : cursors)
        if (auto c = w.lock()) detail::requery_cursor(*c);
}

bool detail::has_counter(const TableDef& def) {
    for (const FieldDef& f : def.fields)
        if (f.auto_increment) return true;
    return false;
}

namespace {

// Asking for the metadata of a table without naming a column tells whether it exists, with no
// statement to prepare and no error to catch.
bool row_numbers_table_exists(sqlite3* db) {
    return sqlite3_table_column_metadata(db, "main", detail::kRowNumbersTable, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr) == SQLITE_OK;
}

// For statements that return no rows; a row counts as a failure too. The reset comes before the
// throw so that the cached statement is not left active, and the connection keeps the error code
// through it.
void step_done(Database::Impl& c, sqlite3_stmt* s, std::string_view what) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) detail::throw_sqlite(c.db, sqlite3_extended_errcode(c.db), err::io_error, what);
}

}  // namespace

// The authorizer: while a statement is prepared through cached(), notes the
// tables it deletes rows from. Never refuses anything.
static int note_deletes(void* impl, int action, const char* table, const char*, const char* database, const char*) noexcept {
    auto* c = static_cast<Database::Impl*>(impl);
    if (action != SQLITE_DELETE || !c || !c->preparing_deletes || !table || !database) return SQLITE_OK;
    // Leaves out SQLite's own tables, which schema changes delete from, and the table of kept
    // numbers, which forget_row_numbers deletes from; neither has counters to preserve.
    if (std::strcmp(database, "main") != 0 || std::strncmp(table, "sqlite_", 7) == 0 ||
        std::strcmp(table, detail::kRowNumbersTable) == 0)
        return SQLITE_OK;
    // SQLite calls this from C code, so an exception from the vector must not leave the function.
    try {
        c->preparing_deletes->emplace_back(table);
    } catch (...) {
    }
    return SQLITE_OK;
}

// Records the highest row id of a table, so that it is still known once the rows are deleted; it
// must run before the delete. The larger number wins: with 10 kept and rows up to 7 it stays 10,
// with rows up to 12 it becomes 12. An empty table counts as 0.
void Database::Impl::keep_row_numbers(const detail::TableInfo& t) {
    if (options.read_only) return;  // nothing can be deleted
    ++row_numbers_gen;
    step_done(*this,
              cached(std::string("CREATE TABLE IF NOT EXISTS ") + detail::kRowNumbersTable +
                     " (name TEXT PRIMARY KEY, last INTEGER NOT NULL)"),
              "Cannot keep the row numbers");
    // WHERE 1 looks idle but is needed: after a SELECT without a WHERE, SQLite's parser would take
    // the ON of ON CONFLICT for a join condition.
    sqlite3_stmt* s = cached(std::string("INSERT INTO ") + detail::kRowNumbersTable +
                             " (name, last) SELECT ?1, coalesce(max(rowid), 0) FROM " + t.quoted +
                             " WHERE 1 ON CONFLICT(name) DO UPDATE SET last = max(last, excluded.last)");
    const std::string key = jet_lcase(t.def.name);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    step_done(*this, s, "Cannot keep the row numbers of " + t.def.name);
}

// Returns the number recorded for the table, or 0 when none is. Outside a transaction it is read
// afresh each time, because another connection may have changed it since the last call.
std::int64_t Database::Impl::kept_row_number(const detail::TableInfo& t) {
    // Inside a transaction (bulk inserts) the numbers read stay valid.
    const bool in_transaction = sqlite3_get_autocommit(db) == 0;
    if (in_transaction) {
        // A different generation means SQL has run since the cache was filled, so both the numbers
        // and the knowledge about the table are dropped. For kept_table_exists, -1 means not yet
        // asked, 0 absent and 1 present.
        if (kept_cache_gen != row_numbers_gen) {
            kept_cache.clear();
            kept_table_exists = -1;
            kept_cache_gen = row_numbers_gen;
        }
        if (auto it = kept_cache.find(&t); it != kept_cache.end()) return it->second;
        if (kept_table_exists < 0) kept_table_exists = row_numbers_table_exists(db) ? 1 : 0;
        if (kept_table_exists == 0) {
            kept_cache[&t] = 0;
            return 0;
        }
    } else if (!row_numbers_table_exists(db)) {
        return 0;
    }
    sqlite3_stmt* s = cached(std::string("SELECT last FROM ") + detail::kRowNumbersTable + " WHERE name = ?1");
    const std::string key = jet_lcase(t.def.name);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::int64_t last = 0;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) last = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        detail::throw_sqlite(db, sqlite3_extended_errcode(db), err::io_error, "Cannot read the row numbers");
    if (in_transaction) kept_cache[&t] = last;
    return last;
}

// Called when a table is created or dropped, so that a new table does not go on from the numbers
// of an earlier one with the same name.
void Database::Impl::forget_row_numbers(std::string_view table) {
    ++row_numbers_gen;
    if (options.read_only || !row_numbers_table_exists(db)) return;
    sqlite3_stmt* s = cached(std::string("DELETE FROM ") + detail::kRowNumbersTable + " WHERE name = ?1");
    const std::string key = jet_lcase(table);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    step_done(*this, s, "Cannot reset the row numbers of " + std::string(table));
}

// SQL passed in as text does not tell this layer which tables it changed, so all the known ones
// are marked.
void Database::Impl::touch_all_tables() {
    for (auto& [k, t] : tables) ++t->version;
    ++write_gen;
}

// ---------------------------------------------------------------- Database

Database::Database(std::shared_ptr<Impl> impl) : conn_(std::move(impl)) {}
Database::~Database() { close(); }
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&& o) noexcept {
    if (this != &o) {
        // The connection held so far is closed in full before the other one is taken over, so its
        // lock is not left behind.
        close();
        conn_ = std::move(o.conn_);
    }
    return *this;
}

// Impl is closed explicitly because dropping the pointer might not be enough: the cursor factories
// receive it too, and a shared owner would keep the file open. Afterwards conn_ is null, the state
// the other methods test for.
void Database::close() {
    if (conn_) {
        conn_->close();
        conn_.reset();
    }
}

const fs::path& Database::path() const {
    // The method returns a reference, so a closed database needs an object that outlives the call.
    static const fs::path empty;
    return conn_ ? conn_->path : empty;
}

const OpenOptions& Database::options() const {
    static const OpenOptions none;
    return conn_ ? conn_->options : none;
}

sqlite3* Database::handle() const { return conn_ ? conn_->db : nullptr; }

namespace {

// A count, not a flag, so that nested StagedWrites objects work: the state ends with the outermost
// one. It belongs to a thread, so the object must be destroyed on the thread that created it.
thread_local int staged_writes_depth = 0;

}  // namespace

StagedWrites::StagedWrites() { ++staged_writes_depth; }
StagedWrites::~StagedWrites() { --staged_writes_depth; }
bool StagedWrites::active() { return staged_writes_depth > 0; }

namespace {

void apply_options(Database::Impl& c) {
    // Page cache up to 32 MiB (taken only as pages are read): tables of the
    // working databases reach 100,000 rows.
    c.exec("PRAGMA cache_size=-32768");
    // Without syncing and with the journal in memory, writes are faster, but a crash or power cut
    // can leave the file damaged. The choice is made once, when the database is opened, and holds
    // for that connection even after the StagedWrites object is gone.
    if (c.options.scratch || StagedWrites::active()) c.exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;");
    // An exclusive open keeps SQLite's normal locking: the lock file shuts
    // out other processes, while this process's other connections (another
    // window on the same archive) read and write between its transactions.
}

// A journal left from an earlier file of the same name could be taken by SQLite for an unfinished
// change and played into the new database. Files that do not exist are no error, hence the ignored
// ec.
void remove_stale_side_files(const fs::path& db) {
    std::error_code ec;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(fs::path(db.string() + suffix), ec);
}

}  // namespace

Database Database::create(const fs::path& path, std::string_view, OpenOptions options) {
    const fs::path real = resolve_case(path);
    rt::check_held_folder(real.string());
    std::error_code ec;
    if (fs::exists(real, ec)) throw DbError(err::database_exists, "Database '" + real.string() + "' already exists");
    if (options.read_only) throw DbError(err::read_only, "Cannot create a database read-only");
    auto impl = std::make_shared<Impl>();
    impl->path = real;
    impl->options = options;
    // The lock is taken before any side file is removed, so that no journal is deleted from under
    // another holder of the same name.
    if (int rc = impl->lock.acquire(real, options.exclusive ? detail::LockUse::Exclusive : detail::LockUse::Shared); rc != 0)
        detail::throw_lock_error(impl->lock, rc, real);
    remove_stale_side_files(real);
    // The file is made here, and only if no file of that name exists, so
    // that a creation that fails (a full disk: its first page cannot be
    // written) takes away what it made and nothing else: no empty file is
    // left for the next creation to step over.
    const int fd = ::open(real.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int e = errno;
        if (e == EEXIST) throw DbError(err::database_exists, "Database '" + real.string() + "' already exists");
        throw DbError(err::io_error, "Cannot create '" + real.string() + "': " + std::strerror(e),
                      kind_of_file_error(e, real.string()), real.filename().string());
    }
    ::close(fd);
    try {
        // No SQLITE_OPEN_CREATE is needed: the file exists by now, and SQLite treats an empty file
        // as an empty database.
        impl->db = detail::open_connection(real, SQLITE_OPEN_READWRITE);
        sqlite3_set_authorizer(impl->db, note_deletes, impl.get());
        apply_options(*impl);
        // This is the first write, the one that gives the empty file its header page, so a disk
        // that is full shows up here and leads to the cleanup below.
        impl->exec("PRAGMA application_id=" + std::to_string(detail::kApplicationId));
    } catch (...) {
        // The connection is closed first, so the file is no longer in use when it is removed.
        impl->close();
        std::error_code ignored;
        fs::remove(real, ignored);
        remove_stale_side_files(real);
        throw;
    }
    return Database(impl);
}

Database Database::create_fresh(const fs::path& path, OpenOptions options) {
    delete_database(path);
    return create(path, general_locale, options);
}

Database Database::open(const fs::path& path, OpenOptions options) {
    const fs::path real = resolve_case(path);
    if (!options.read_only) rt::check_held_folder(real.string());
    std::error_code ec;
    if (!fs::is_regular_file(real, ec)) throw DbError(err::file_not_found, "Could not find file '" + path.string() + "'",
                                                      DbErrorKind::CannotOpen, path.filename().string());
    auto impl = std::make_shared<Impl>();
    impl->path = real;
    impl->options = options;
    if (int rc = impl->lock.acquire(real, options.exclusive ? detail::LockUse::Exclusive : detail::LockUse::Shared); rc != 0)
        detail::throw_lock_error(impl->lock, rc, real);
    // Holding the lock, no compaction of this file is running: a temporary
    // copy beside it is the leftover of one that was killed.
    detail::remove_compaction_leftovers(real);
    // A read-only connection cannot undo a change a crash cut short: it is
    // undone first wherever the file can be written.
    if (options.read_only) detail::undo_unfinished_change(real);
    // A file this process cannot write (or whose folder refuses writing) is
    // opened for reading: no write is tried on it, and a write asked for is
    // refused by the engine as that of a read-only file.
    const bool writes = !options.read_only && database_writable(real);
    impl->db = detail::open_connection(real, writes ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    sqlite3_set_authorizer(impl->db, note_deletes, impl.get());
    apply_options(*impl);
    return Database(impl);
}

// --- definitions

namespace {

std::string column_sql(const FieldDef& f) {
    std::string s = detail::quote_ident(f.name) + " " + detail::declared_type(f);
    // With the collation on the column, comparisons, sorting and indexes follow jet_compare
    // without each query having to ask for it.
    if (f.type == FieldType::Text || f.type == FieldType::Memo) s += " COLLATE JET";
    // A row inserted without this field, and the rows already present when the column is added,
    // read 0; this agrees with coerce, which turns Null into 0 for Booleans.
    if (f.type == FieldType::Boolean) s += " DEFAULT 0";
    return s;
}

// SQLite keeps index names in one space for the whole database, so the table name goes in front to
// let two tables each have an index of the same name. reload_table and drop_index rely on this
// exact pattern.
std::string index_sql(const TableDef& t, const IndexDef& ix) {
    if (ix.fields.empty()) throw DbError(err::item_not_found, "Index '" + ix.name + "' has no field");
    std::string name = t.name + "." + ix.name + (ix.primary ? ".primary" : "");
    std::string s = (ix.unique || ix.primary) ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    s += detail::quote_ident(name) + " ON " + detail::quote_ident(t.name) + " (";
    for (size_t i = 0; i < ix.fields.size(); ++i) {
        if (t.field_ordinal(ix.fields[i].name) < 0)
            throw DbError(err::item_not_found, "Index '" + ix.name + "': no field '" + ix.fields[i].name + "'");
        if (i) s += ", ";
        s += detail::quote_ident(ix.fields[i].name);
        if (ix.fields[i].descending) s += " DESC";
    }
    return s + ")";
}

void check_field(const FieldDef& f) {
    if (f.name.empty()) throw DbError(err::item_not_found, "A field needs a name");
    if (f.auto_increment && f.type != FieldType::Long)
        throw DbError(err::type_conversion, "Only a Long field can be auto-increment");
}

}  // namespace

void Database::create_table(const TableDef& def) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    conn_->check_writable();
    if (def.name.empty()) throw DbError(err::item_not_found, "A table needs a name");
    if (conn_->find_table(def.name)) throw DbError(err::table_exists, "Table '" + def.name + "' already exists");
    if (def.fields.empty()) throw DbError(3264, "Table '" + def.name + "' has no field");
    std::string sql = "CREATE TABLE " + detail::quote_ident(def.name) + " (";
    for (size_t i = 0; i < def.fields.size(); ++i) {
        check_field(def.fields[i]);
        // Compares lowercased names, as SQLite does not tell Name from NAME either and would
        // refuse the table with a less clear message.
        for (size_t j = 0; j < i; ++j)
            if (jet_lcase(def.fields[j].name) == jet_lcase(def.fields[i].name))
                throw DbError(err::field_exists, "Field '" + def.fields[i].name + "' defined twice");
        if (i) sql += ", ";
        sql += column_sql(def.fields[i]);
    }
    sql += ");";
    for (size_t i = 0; i < def.indexes.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (jet_lcase(def.indexes[j].name) == jet_lcase(def.indexes[i].name))
                throw DbError(err::field_exists, "Index '" + def.indexes[i].name + "' defined twice");
        sql += index_sql(def, def.indexes[i]) + ";";
    }
    // A savepoint works both inside and outside a transaction. It makes the table and its indexes
    // one step: if the second index fails, the table goes too.
    conn_->exec("SAVEPOINT qd_ddl");
    try {
        conn_->exec(sql);
        conn_->forget_row_numbers(def.name);
        conn_->exec("RELEASE qd_ddl");
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must be released as
        // well. An error here is swallowed to let the original one reach the caller.
        try { conn_->exec("ROLLBACK TO qd_ddl; RELEASE qd_ddl"); } catch (...) {}
        throw;
    }
    // Drops any entry under this name, so the next use reads the definition from the schema.
    conn_->tables.erase(jet_lcase(def.name));
}

void Database::drop_table(std::string_view table) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    conn_->check_writable();
    auto t = conn_->table(table);
    conn_->exec("SAVEPOINT qd_ddl");
    try {
        conn_->exec("DROP TABLE " + t->quoted);
        conn_->forget_row_numbers(t->def.name);
        conn_->exec("RELEASE qd_ddl");
    } catch (...) {
        try { conn_->exec("ROLLBACK TO qd_ddl; RELEASE qd_ddl"); } catch (...) {}
        throw;
    }
    // Others may still share this TableInfo after it leaves the map; the raised version marks it
    // as changed for them.
    ++t->version;
    conn_->tables.erase(jet_lcase(table));
}

bool Database::has_table(std::string_view table) const {
    if (!conn_) return false;
    return conn_->find_table(table) != nullptr;
}

std::vector<std::string> Database::table_names() const {
    std::vector<std::string> out;
    if (!conn_) return out;
    // Hides SQLite's own tables and the one holding the kept row numbers. substr is used because
    // LIKE on this connection follows the registered Jet function.
    sqlite3_stmt* s = conn_->cached(
        "SELECT name FROM sqlite_master WHERE type='table' AND substr(name,1,7) <> 'sqlite_' AND name <> '" +
        std::string(detail::kRowNumbersTable) + "' ORDER BY rowid");
    while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_reset(s);
    return out;
}

TableDef Database::table_def(std::string_view table) const {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    return conn_->table(table)->def;
}

void Database::append_field(std::string_view table, const FieldDef& field) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    conn_->check_writable();
    auto t = conn_->table(table);
    check_field(field);
    if (t->def.field_ordinal(field.name) >= 0) throw DbError(err::field_exists, "Field '" + field.name + "' already exists");
    conn_->exec("ALTER TABLE " + t->quoted + " ADD COLUMN " + column_sql(field));
    conn_->reload_table(t->def.name);
}

void Database::create_index(std::string_view table, const IndexDef& index) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    conn_->check_writable();
    auto t = conn_->table(table);
    if (t->def.find_index(index.name)) throw DbError(err::field_exists, "Index '" + index.name + "' already exists");
    conn_->exec(index_sql(t->def, index));
    conn_->reload_table(t->def.name);
}

void Database::drop_index(std::string_view table, std::string_view index) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    conn_->check_writable();
    auto t = conn_->table(table);
    const IndexDef* ix = t->def.find_index(index);
    if (!ix) throw DbError(err::item_not_found, "No index '" + std::string(index) + "'");
    // The name is rebuilt from the stored definition, not from the argument, so the spelling and
    // the .primary ending match what index_sql wrote.
    conn_->exec("DROP INDEX " + detail::quote_ident(t->def.name + "." + ix->name + (ix->primary ? ".primary" : "")));
    conn_->reload_table(t->def.name);
}

// --- recordsets

namespace {
void remember(Database::Impl& impl, const std::shared_ptr<detail::Cursor>& c) {
    // The references are weak and do not keep a closed recordset alive; once the list passes 64
    // entries, the expired ones are cleared out so that it does not grow without end.
    if (impl.cursors.size() > 64)
        std::erase_if(impl.cursors, [](const std::weak_ptr<detail::Cursor>& w) { return w.expired(); });
    impl.cursors.push_back(c);
}
}  // namespace

Recordset Database::open_table(std::string_view table) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    auto c = detail::make_table_cursor(conn_, conn_->table(table));
    remember(*conn_, c);
    return Recordset(c);
}

Recordset Database::open_select(std::string_view table, std::string_view where_sql, std::string_view order_by_sql,
                                const std::vector<Value>& params) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    auto c = detail::make_select_cursor(conn_, conn_->table(table), where_sql, order_by_sql, params);
    remember(*conn_, c);
    return Recordset(c);
}

Recordset Database::open_query(std::string_view sql, const std::vector<Value>& params) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    // This cursor is not added to the list of remembered ones, so forget_cursors and
    // refresh_tables do not reach it through that list.
    auto c = detail::make_snapshot_cursor(conn_, sql, params);
    return Recordset(c);
}

std::int64_t Database::execute(std::string_view sql, const std::vector<Value>& params) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    Impl& c = *conn_;
    const std::string text(sql);
    ++c.row_numbers_gen;
    // Preparing comes first because it fills delete_targets for this text, which the next step
    // needs to know whether rows will go from a table with a counter.
    sqlite3_stmt* s = c.cached(text);
    // Rows about to go from a table with a counter: its numbers are kept
    // first, in the same transaction as the delete.
    std::vector<std::shared_ptr<detail::TableInfo>> numbered;
    // The vector is copied since find_table may call cached(), which can clear delete_targets
    // during the loop.
    if (auto d = c.delete_targets.find(text); d != c.delete_targets.end())
        for (const std::string& name : std::vector<std::string>(d->second))
            if (auto t = c.find_table(name); t && detail::has_counter(t->def)) numbered.push_back(t);
    const bool keeping = !numbered.empty() && !c.options.read_only;
    if (keeping) {
        // The savepoint ties the kept numbers to the delete: they are released together on success
        // and undone together on failure.
        c.exec("SAVEPOINT qd_row_numbers");
        try {
            for (const auto& t : numbered) c.keep_row_numbers(*t);
        } catch (...) {
            try { c.exec("ROLLBACK TO qd_row_numbers; RELEASE qd_row_numbers"); } catch (...) {}
            throw;
        }
        s = c.cached(text);  // the cache may have been renewed meanwhile
    }
    detail::bind_all(s, params);
    int rc;
    // Rows are read and dropped, because a statement that returns rows has finished its work only
    // when SQLITE_DONE comes.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    const bool wrote = !sqlite3_stmt_readonly(s);
    sqlite3_reset(s);
    if (keeping) {
        if (rc == SQLITE_DONE) {
            c.exec("RELEASE qd_row_numbers");
        } else {
            // Code and message are copied before the rollback, since running it replaces both on
            // the connection.
            const int code = sqlite3_extended_errcode(c.db);
            std::string msg = sqlite3_errmsg(c.db);
            try { c.exec("ROLLBACK TO qd_row_numbers; RELEASE qd_row_numbers"); } catch (...) {}
            int mapped = detail::map_sqlite_error(code);
            if ((code & 0xFF) == SQLITE_ERROR || mapped == 0) mapped = err::sql_error;  // as throw_sqlite
            throw DbError(mapped, "Cannot run \"" + std::string(sql) + "\": " + msg,
                          (code & 0xFF) == SQLITE_ERROR ? DbErrorKind::Other : kind_of_sqlite(code, c.path.string()),
                          c.path.filename().string());
        }
    }
    if (rc != SQLITE_DONE)
        detail::throw_sqlite(c.db, sqlite3_extended_errcode(c.db), err::sql_error, "Cannot run \"" + std::string(sql) + "\"");
    if (wrote) {
        c.touch_all_tables();
        // Definitions changed through SQL are read again on next use.
        std::string head = jet_ucase(sql.substr(0, std::min<size_t>(sql.size(), 24)));
        // Looks for the words just in the first 24 characters, where a definition statement names
        // itself. A chance hit, as in an UPDATE of a table called Drops, merely causes an extra
        // refresh.
        if (head.find("CREATE") != std::string::npos || head.find("ALTER") != std::string::npos ||
            head.find("DROP") != std::string::npos)
            c.refresh_tables();
    }
    // SQLite counts the rows of the last finished INSERT, UPDATE or DELETE on the connection, so
    // after a statement of another kind the number still belongs to an earlier one.
    return sqlite3_changes64(c.db);
}

// Returns the first column of the first row, and Null when there is no row.
Value Database::scalar(std::string_view sql, const std::vector<Value>& params) {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    Impl& c = *conn_;
    sqlite3_stmt* s = c.cached(std::string(sql));
    detail::bind_all(s, params);
    int rc = sqlite3_step(s);
    Value out;
    if (rc == SQLITE_ROW) {
        // SQLite knows a declared type just for a plain column. Selecting a Date column gives a
        // date, but max() of the same column has no declared type and gives the bare serial
        // number.
        const char* decl = sqlite3_column_decltype(s, 0);
        if (decl) out = detail::column_value(s, 0, detail::parse_declared_type("", decl).type);
        else out = detail::column_value(s, 0, FieldType::Memo);
    }
    const bool wrote = !sqlite3_stmt_readonly(s);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        detail::throw_sqlite(c.db, sqlite3_extended_errcode(c.db), err::sql_error, "Cannot run \"" + std::string(sql) + "\"");
    if (wrote) c.touch_all_tables();
    return out;
}

// --- transactions

void Database::begin() {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    Impl& c = *conn_;
    // The outermost level is a real transaction and the inner ones are savepoints named by depth:
    // the second begin makes qd_tx1, the third qd_tx2. The depth rises after the SQL has
    // succeeded, so a failed BEGIN does not count.
    if (c.tx_depth == 0) c.exec("BEGIN");
    else c.exec("SAVEPOINT qd_tx" + std::to_string(c.tx_depth));
    ++c.tx_depth;
}

void Database::commit() {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    Impl& c = *conn_;
    if (c.tx_depth == 0) throw DbError(err::transaction, "Commit without a transaction");
    // At depth 3 this releases qd_tx2, the name begin gave at depth 2. Inner commits write nothing
    // for good, since an outer rollback still undoes them. If COMMIT fails, the depth is unchanged
    // and the caller can try again or roll back.
    if (c.tx_depth == 1) c.exec("COMMIT");
    else c.exec("RELEASE qd_tx" + std::to_string(c.tx_depth - 1));
    --c.tx_depth;
}

void Database::rollback() {
    if (!conn_) throw DbError(err::object_invalid, "The database is closed");
    Impl& c = *conn_;
    if (c.tx_depth == 0) throw DbError(err::transaction, "Rollback without a transaction");
    // Unlike in commit, the depth drops first, so the level counts as ended even if the SQL below
    // fails, and the new depth is also the number in the savepoint's name.
    --c.tx_depth;
    if (c.tx_depth == 0) {
        // SQLite ends a transaction by itself after some errors, such as a full disk. A ROLLBACK
        // would then fail with no transaction open, so it is sent only while one is active.
        if (sqlite3_get_autocommit(c.db) == 0) c.exec("ROLLBACK");
    } else {
        std::string sp = "qd_tx" + std::to_string(c.tx_depth);
        c.exec("ROLLBACK TO " + sp + "; RELEASE " + sp);
    }
    // The rollback may have undone tables, fields or rows already read, so definitions and cursors
    // are brought back in line with the file.
    c.refresh_tables();
}

int Database::transaction_depth() const { return conn_ ? conn_->tx_depth : 0; }

}  // namespace qd::db
