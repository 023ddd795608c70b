#pragma once
// The engine's text comparison rules (Jet "General" sort order), used by the
// JET collation and the SQL functions registered on every connection, and
// available to C++ code that must compare as the database does.
//
// SQL available on every connection opened by this layer:
//   COLLATE JET        text columns are declared with it: "=", "<", ORDER BY,
//                      DISTINCT, GROUP BY and index seeks ignore case; accented
//                      letters sort with their base letter (a < à < b) and are
//                      distinct from it on equality ("a" = "A", "a" <> "à").
//   x LIKE p           Jet patterns (NOT SQLite's %/_): * any run, ? one
//                      character, # one digit, [abc] [a-z] one of, [!abc] none
//                      of; case ignored. Null operands give Null.
//   jetlike(x, p)      the same as a function.
//   val(x)             qd::rt::val of the text; numbers unchanged; Null -> Null.
//                      A text the runtime refuses ("1e400", "&H1FFFFFFFFF":
//                      Overflow) fails the statement with a DbError that names
//                      the call: val("1e400"): Overflow.
//   lcase(x), ucase(x) case change of letters including accented ones; Null -> Null.
//   trim/ltrim/rtrim   SQLite's own: remove blanks, as the original's Trim.
//   jetcmp(a, b)       -1 / 0 / 1 by jet_compare (tests and diagnostics).
// Nulls sort first in ascending order (SQLite's rule, as Jet's).
// None of these lets a C++ exception into SQLite: a failing function fails
// its statement, the collation falls back to byte order; the connection stays
// usable either way.
#include <string>
#include <string_view>

namespace qd::db {

// Three-way comparison of two UTF-8 texts by the JET collation: < 0, 0, > 0.
int jet_compare(std::string_view a, std::string_view b);
inline bool jet_equal(std::string_view a, std::string_view b) { return jet_compare(a, b) == 0; }
// The same order with the accents left out as well as the case ("Malaga" and
// "Málaga" are equal): the first level of jet_compare, which decides before
// any accent does.
int jet_compare_letters(std::string_view a, std::string_view b);

// Jet's LIKE: `text` against `pattern` with * ? # [..] [!..], ignoring case.
bool jet_like(std::string_view text, std::string_view pattern);

// A pattern matching every text that starts with `prefix` (ignoring case):
// the pattern characters * ? # [ in the prefix are escaped as [*] [?] [#] [[],
// then "*" is appended. Use with LIKE for "name starts with typed text".
std::string like_prefix_pattern(std::string_view prefix);

// Lower / upper case of a UTF-8 text; letters of Windows-1252 (accented
// included) change case, other characters are kept.
std::string jet_lcase(std::string_view text);
std::string jet_ucase(std::string_view text);

}  // namespace qd::db
