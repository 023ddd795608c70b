#pragma once
// A field value as the original's Variant held it: Null, a whole number, a
// floating number, a text (UTF-8) or a date. Null is distinct from "" and
// from 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/dates.h"

namespace qd::db {

class Value {
public:
    enum class Kind { Null, Integer, Double, Text, Date };

    Value() = default;                       // Null
    Value(std::nullptr_t) {}                 // Null
    Value(int v) : v_(std::int64_t{v}) {}
    Value(long v) : v_(std::int64_t{v}) {}
    Value(long long v) : v_(std::int64_t{v}) {}
    Value(unsigned v) : v_(std::int64_t{v}) {}
    Value(unsigned long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(unsigned long long v) : v_(static_cast<std::int64_t>(v)) {}
    // Boolean as Jet stores it: True is -1, False is 0.
    Value(bool v) : v_(std::int64_t{v ? -1 : 0}) {}
    Value(double v) : v_(v) {}
    Value(float v) : v_(double{v}) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const rt::Date& d) : v_(d) {}

    static Value null() { return Value(); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_number() const { return kind() == Kind::Integer || kind() == Kind::Double; }
    bool is_date() const { return kind() == Kind::Date; }

    // Exact accessors: throw DbError(type_mismatch) when the kind differs.
    std::int64_t integer() const;
    double real() const;
    const std::string& text() const;
    rt::Date date() const;

    // Lenient conversions, as the original's implicit conversions:
    // - to_text: Null -> "", whole numbers in decimal, other numbers through
    //   qd::rt::cstr (decimal comma, as on an Italian system), dates "dd/mm/yyyy".
    // - to_double: Null -> 0, numbers as they are, text through qd::rt::val,
    //   dates as their serial number (days since 30/12/1899).
    // - to_int: to_double rounded half to even.
    // - to_bool: non-zero number, or a text whose val is non-zero.
    std::string to_text() const;
    double to_double() const;
    std::int64_t to_int() const;
    bool to_bool() const;
    // Dates; texts "dd/mm/yyyy", "dd/mm/yy" or ISO; numbers as day serials
    // (as max(data) of a query returns them); else nullopt.
    std::optional<rt::Date> to_date() const;

    // Same kind and same content (Integer 1 != Double 1.0; use to_double to
    // compare numbers). Text comparison is exact (case-sensitive).
    bool operator==(const Value& other) const = default;

    // For test messages: "Null", "\"abc\"", "12", "3.5", "#2012-08-26#".
    std::string debug_string() const;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, rt::Date> v_;
};

}  // namespace qd::db
