#include "platform/db/value.h"

#include <cmath>
#include <cstdio>

#include "platform/db/db_error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::db {

namespace {
[[noreturn]] void mismatch(const char* want) {
    throw DbError(err::type_mismatch, std::string("Data type mismatch: value is not ") + want);
}
}  // namespace

std::int64_t Value::integer() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    mismatch("a whole number");
}

double Value::real() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
    mismatch("a number");
}

const std::string& Value::text() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    mismatch("a text");
}

rt::Date Value::date() const {
    if (auto p = std::get_if<rt::Date>(&v_)) return *p;
    mismatch("a date");
}

std::string Value::to_text() const {
    switch (kind()) {
        case Kind::Null: return {};
        case Kind::Integer: return std::to_string(std::get<std::int64_t>(v_));
        case Kind::Double: return rt::cstr(std::get<double>(v_));
        case Kind::Text: return std::get<std::string>(v_);
        case Kind::Date: return rt::format_dmy(std::get<rt::Date>(v_));
    }
    return {};
}

double Value::to_double() const {
    switch (kind()) {
        case Kind::Null: return 0.0;
        case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
        case Kind::Double: return std::get<double>(v_);
        case Kind::Text: return rt::val(std::get<std::string>(v_));
        case Kind::Date: return static_cast<double>(rt::to_serial(std::get<rt::Date>(v_)));
    }
    return 0.0;
}

std::int64_t Value::to_int() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    double d = to_double();
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw DbError(err::type_mismatch, "Overflow converting to a whole number");
    return static_cast<std::int64_t>(rt::round_half_even(d));
}

bool Value::to_bool() const { return to_double() != 0.0; }

std::optional<rt::Date> Value::to_date() const {
    switch (kind()) {
        case Kind::Date: return std::get<rt::Date>(v_);
        case Kind::Text: {
            const auto& s = std::get<std::string>(v_);
            if (auto d = rt::parse_date_typed(s)) return d;
            return rt::parse_date_iso(s);
        }
        case Kind::Integer:
        case Kind::Double: {
            // A day serial, as CDate of a number (aggregates over a date column
            // come back as numbers).
            const double d = to_double();
            if (!std::isfinite(d) || d < -657434.0 || d >= 2958466.0) return std::nullopt;   // 1/1/100 .. 31/12/9999
            return rt::from_serial(static_cast<std::int64_t>(std::floor(d)));
        }
        default: return std::nullopt;
    }
}

std::string Value::debug_string() const {
    switch (kind()) {
        case Kind::Null: return "Null";
        case Kind::Integer: return std::to_string(std::get<std::int64_t>(v_));
        case Kind::Double: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(v_));
            return buf;
        }
        case Kind::Text: return "\"" + std::get<std::string>(v_) + "\"";
        case Kind::Date: {
            const auto& d = std::get<rt::Date>(v_);
            char buf[40];
            std::snprintf(buf, sizeof buf, "#%04d-%02d-%02d#", d.year, d.month, d.day);
            return buf;
        }
    }
    return {};
}

}  // namespace qd::db
