/*
 * Holds the text rules of the database layer: the order and equality of texts, LIKE patterns and
 * change of case. Non-ASCII text is decoded by next_code_point, which reads bytes that are not
 * valid UTF-8 as Latin-1. For comparison, each text becomes a stream of weights through
 * WeightIter, and compare_texts walks two streams side by side. For LIKE, compile_like turns the
 * pattern into lower-case tokens and like_match runs them over the lowered text; ranges in
 * brackets go back to jet_compare, so that they follow the sort order.
 */
#include "platform/db/jet_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/db/jet_text_internal.h"

namespace qd::db {

namespace detail {

// Needs p below end, since the first byte is read unchecked. A sequence cut short or broken gives
// its first byte alone and moves p by one, so a loop over any bytes comes to its end. C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9 (é); a lone E9 gives 0xE9 too.
char32_t next_code_point(const unsigned char*& p, const unsigned char* end) {
    unsigned char c = *p;
    if (c < 0x80) { ++p; return c; }
    int len = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    if (len == 0 || end - p < len) { ++p; return c; }   // stray byte: taken as Latin-1
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) { ++p; return c; }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // An overlong form ("\xC1\x9B" for "[") or a value beyond Unicode is no
    // character: a pattern character must not hide in one.
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length, so its first two slots go unused. C1 9B decodes to 0x5B, below
    // the 0x80 that two bytes must reach, and is read as 0xC1 and then 0x9B.
    if (cp < kLeast[len] || cp > 0x10FFFF) { ++p; return c; }
    p += len;
    return cp;
}

// Does not check its input: callers pass code points that next_code_point or the case functions
// gave. 0xE9 becomes C3 A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Knows ASCII, Latin-1 and the four pairs below; other letters come back unchanged. 0xD7 (×)
// stands among the Latin-1 capitals without being a letter.
char32_t lower_cp(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    switch (c) {
        case 0x160: return 0x161;   // Š
        case 0x17D: return 0x17E;   // Ž
        case 0x152: return 0x153;   // Œ
        case 0x178: return 0xFF;    // Ÿ
        default: return c;
    }
}

// The way back of lower_cp. The range stops at 0xFE because the capital of ÿ (0xFF) lies outside
// Latin-1, at 0x178. ß (0xDF) stays as it is, and 0xF7 (÷) is no letter.
char32_t upper_cp(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
        case 0x161: return 0x160;
        case 0x17E: return 0x17D;
        case 0x153: return 0x152;
        case 0xFF: return 0x178;
        default: return c;
    }
}

}  // namespace detail

namespace {

using detail::next_code_point;

// Primary weights: blanks and punctuation < digits < letters < other scripts.
// Case never counts; accents count only when the texts are otherwise equal.
constexpr std::uint32_t kPunct = 0x0100;
// The bases keep the groups from meeting: punctuation ends at 0x0100 + 0x036F = 0x046F, digits at
// 0x4009 and letters at 0x5065, while other scripts start at 0x10370.
constexpr std::uint32_t kDigit = 0x4000;
constexpr std::uint32_t kLetter = 0x5000;
constexpr std::uint32_t kOther = 0x10000;

// Steps of 4 leave room behind each letter: d is 0x500C, ð (extra 1) 0x500D and e 0x5010.
constexpr std::uint32_t letter(char c, int extra = 0) {
    return kLetter + static_cast<std::uint32_t>(c - 'a') * 4 + static_cast<std::uint32_t>(extra);
}

// The numbers are the order in which accents break a tie: plain e, then é (1), then è (2).
enum Accent : std::uint8_t { None = 0, Acute, Grave, Circ, Diaer, Tilde, Ring, Cedil, Stroke, Caron };

struct Weight {
    std::uint32_t primary[2];
    std::uint8_t count;     // 1, or 2 for ß æ œ
    std::uint8_t accent;
};

// Lowered first, so the cases below list small letters only: Ä arrives here as ä.
Weight weight_of(char32_t c) {
    c = detail::lower_cp(c);
    if (c < 0x80) {
        if (c >= 'a' && c <= 'z') return {{letter(static_cast<char>(c)), 0}, 1, None};
        if (c >= '0' && c <= '9') return {{kDigit + (c - '0'), 0}, 1, None};
        return {{kPunct + c, 0}, 1, None};
    }
    auto L = [](char base, std::uint8_t acc) { return Weight{{letter(base), 0}, 1, acc}; };
    switch (c) {
        case 0xE0: return L('a', Grave);
        case 0xE1: return L('a', Acute);
        case 0xE2: return L('a', Circ);
        case 0xE3: return L('a', Tilde);
        case 0xE4: return L('a', Diaer);
        case 0xE5: return L('a', Ring);
        case 0xE6: return {{letter('a'), letter('e')}, 2, None};
        case 0xE7: return L('c', Cedil);
        case 0xE8: return L('e', Grave);
        case 0xE9: return L('e', Acute);
        case 0xEA: return L('e', Circ);
        case 0xEB: return L('e', Diaer);
        case 0xEC: return L('i', Grave);
        case 0xED: return L('i', Acute);
        case 0xEE: return L('i', Circ);
        case 0xEF: return L('i', Diaer);
        case 0xF0: return {{letter('d', 1), 0}, 1, None};   // ð after d
        case 0xF1: return L('n', Tilde);
        case 0xF2: return L('o', Grave);
        case 0xF3: return L('o', Acute);
        case 0xF4: return L('o', Circ);
        case 0xF5: return L('o', Tilde);
        case 0xF6: return L('o', Diaer);
        case 0xF8: return L('o', Stroke);
        case 0xF9: return L('u', Grave);
        case 0xFA: return L('u', Acute);
        case 0xFB: return L('u', Circ);
        case 0xFC: return L('u', Diaer);
        case 0xFD: return L('y', Acute);
        case 0xFE: return {{letter('z', 1), 0}, 1, None};   // þ after z
        case 0xFF: return L('y', Diaer);
        case 0xDF: return {{letter('s'), letter('s')}, 2, None};   // ß = ss
        case 0x153: return {{letter('o'), letter('e')}, 2, None};  // œ = oe
        case 0x161: return L('s', Caron);
        case 0x17E: return L('z', Caron);
        case 0x192: return L('f', Stroke);                          // ƒ
        case 0xAA: return L('a', Stroke);                           // ª
        case 0xBA: return L('o', Stroke);                           // º
        // These weigh as the digit itself, with the accent telling them apart: ² sorts right after
        // 2 and before 3.
        case 0xB9: return {{kDigit + 1, 0}, 1, Stroke};             // ¹ ² ³
        case 0xB2: return {{kDigit + 2, 0}, 1, Stroke};
        case 0xB3: return {{kDigit + 3, 0}, 1, Stroke};
        default: break;
    }
    if (c < 0x370) return {{kPunct + c, 0}, 1, None};   // Latin-1 symbols, punctuation
    return {{kOther + c, 0}, 1, None};
}

// ASCII fast table.
const std::array<std::uint32_t, 128> kAsciiWeights = [] {
    // Filled from weight_of, so that the fast path and WeightIter agree. The first weight is
    // enough, because an ASCII character has one weight and no accent.
    std::array<std::uint32_t, 128> w{};
    for (int c = 0; c < 128; ++c) w[static_cast<size_t>(c)] = weight_of(static_cast<char32_t>(c)).primary[0];
    return w;
}();

struct WeightIter {
    const unsigned char* p;
    const unsigned char* e;
    std::uint32_t pending = 0;
    bool has_pending = false;

    // Gives the next weight, false at the end of the text. A character with two weights hands out
    // the second on the following call: æ gives a, then e, and so equals "ae".
    bool next(std::uint32_t& prim, std::uint8_t& acc) {
        if (has_pending) {
            has_pending = false;
            prim = pending;
            acc = None;
            return true;
        }
        if (p >= e) return false;
        if (*p < 0x80) {
            prim = kAsciiWeights[*p++];
            acc = None;
            return true;
        }
        Weight w = weight_of(next_code_point(p, e));
        prim = w.primary[0];
        acc = w.accent;
        if (w.count == 2) {
            pending = w.primary[1];
            has_pending = true;
        }
        return true;
    }
};

// --- LIKE patterns

struct Token {
    enum Kind : std::uint8_t { Lit, Any, Star, Digit, Class } kind;
    bool negate = false;
    char32_t ch = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

}  // namespace

namespace {

// jet_compare; with `accents` false the accents never decide (the first
// level of the order alone).
int compare_texts(std::string_view a, std::string_view b, bool accents) {
    auto pa = reinterpret_cast<const unsigned char*>(a.data());
    auto pb = reinterpret_cast<const unsigned char*>(b.data());
    // Fast path over the common ASCII beginning.
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i < common; ++i) {
        const unsigned char ca = pa[i], cb = pb[i];
        // Everything before i is ASCII in both texts, so i starts a character in each and the
        // iterators can take over here.
        if ((ca | cb) & 0x80) break;
        if (ca != cb) {
            const std::uint32_t wa = kAsciiWeights[ca], wb = kAsciiWeights[cb];
            // "A" and "a" are different bytes with the same weight: the walk goes on.
            if (wa != wb) return wa < wb ? -1 : 1;
        }
    }
    if (i == common && i == a.size() && i == b.size()) return 0;
    pa += i;
    pb += i;
    WeightIter ia{pa, pa + (a.size() - i)};
    WeightIter ib{pb, pb + (b.size() - i)};
    // The first accent difference, kept until the letters have proved equal. "coté" comes before
    // "côte" because the o differs first, though the last letters differ the other way.
    int accent_diff = 0;
    for (;;) {
        std::uint32_t wa = 0, wb = 0;
        std::uint8_t aa = 0, ab = 0;
        bool ga = ia.next(wa, aa);
        bool gb = ib.next(wb, ab);
        if (!ga || !gb) {
            // The text that still has weights left is the greater: "ab" sorts after "a".
            if (ga) return 1;
            if (gb) return -1;
            return accents ? accent_diff : 0;
        }
        if (wa != wb) return wa < wb ? -1 : 1;
        if (accent_diff == 0 && aa != ab) accent_diff = aa < ab ? -1 : 1;
    }
}

}  // namespace

int jet_compare(std::string_view a, std::string_view b) { return compare_texts(a, b, true); }

// "résumé" and "resume" are equal here, while jet_compare puts the plain one first.
int jet_compare_letters(std::string_view a, std::string_view b) { return compare_texts(a, b, false); }

namespace detail {

struct LikePattern {
    std::vector<Token> tokens;
};

// An `escape` of 0 means there is none. Otherwise it makes the next character a literal, but not
// inside brackets, and as the last character of the pattern it has nothing to escape and is read
// like any other.
std::shared_ptr<LikePattern> compile_like(std::string_view pattern, char32_t escape) {
    auto out = std::make_shared<LikePattern>();
    std::vector<char32_t> cps;
    auto p = reinterpret_cast<const unsigned char*>(pattern.data());
    auto e = p + pattern.size();
    while (p < e) cps.push_back(next_code_point(p, e));
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        Token t{};
        t.kind = Token::Lit;
        if (escape != 0 && c == escape && i + 1 < cps.size()) {
            t.ch = lower_cp(cps[++i]);
        } else if (c == '*') {
            t.kind = Token::Star;
        } else if (c == '?') {
            t.kind = Token::Any;
        } else if (c == '#') {
            t.kind = Token::Digit;
        } else if (c == '[') {
            size_t j = i + 1;
            Token cls{};
            cls.kind = Token::Class;
            if (j < cps.size() && cps[j] == '!') { cls.negate = true; ++j; }
            bool closed = false;
            // A "]" right after the opening closes the class: "[]" matches no character and "[!]"
            // any single one.
            while (j < cps.size()) {
                if (cps[j] == ']') { closed = true; break; }
                char32_t lo = lower_cp(cps[j]);
                char32_t hi = lo;
                // A "-" makes a range only with a character other than "]" behind it, so in "[a-]"
                // it stands for itself. In "[a-c]" j moves by 2 here and by 1 below, and lands on
                // the bracket.
                if (j + 2 < cps.size() && cps[j + 1] == '-' && cps[j + 2] != ']') {
                    hi = lower_cp(cps[j + 2]);
                    j += 2;
                }
                // Bounds written backwards are put in order: "[z-a]" is "[a-z]".
                if (hi < lo) std::swap(lo, hi);
                cls.ranges.emplace_back(lo, hi);
                ++j;
            }
            if (closed) {
                t = std::move(cls);
                i = j;
            } else {
                // i has not moved, so the characters after the bracket are read again as ordinary
                // pattern: "[*" is a literal "[" and then a star.
                t.ch = '[';   // no closing bracket: a plain "["
            }
        } else {
            t.ch = lower_cp(c);
        }
        out->tokens.push_back(std::move(t));
    }
    return out;
}

// Literals match by lowered code point, not by weight: unlike in jet_compare, "ß" does not match
// "ss". The whole text has to match, not a part of it.
bool like_match(const LikePattern& pat, std::string_view text) {
    std::vector<char32_t> s;
    s.reserve(text.size());
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    auto e = p + text.size();
    while (p < e) s.push_back(lower_cp(next_code_point(p, e)));

    // Tests one token against one character. The loop below takes stars itself before it calls
    // this.
    auto one = [](const Token& t, char32_t c) {
        switch (t.kind) {
            case Token::Lit: return t.ch == c;
            case Token::Any: return true;
            case Token::Digit: return c >= '0' && c <= '9';
            case Token::Class: {
                bool in = false;
                for (auto [lo, hi] : t.ranges) {
                    if (c >= lo && c <= hi) { in = true; break; }
                    // Ranges follow the sort order: [a-z] holds the accented letters.
                    if (lo != hi && (c | lo | hi) >= 0x80) {
                        // é (0xE9) lies outside a to z by number, but jet_compare puts it between
                        // them, so "[a-z]" takes it. Accents count in that comparison: é sorts
                        // after plain e, so "[a-e]" leaves it out.
                        std::string sc, slo, shi;
                        detail::append_utf8(sc, c);
                        detail::append_utf8(slo, lo);
                        detail::append_utf8(shi, hi);
                        if (jet_compare(sc, slo) >= 0 && jet_compare(sc, shi) <= 0) { in = true; break; }
                    }
                }
                return in != t.negate;
            }
            case Token::Star: return false;
        }
        return false;
    };
    const auto& tk = pat.tokens;
    size_t si = 0, ti = 0;
    // Only the last star is remembered, with the text position it now reaches to; SIZE_MAX means
    // none yet. Going back to an earlier star could not help, as what stood between the two has
    // already matched as early as possible.
    size_t star_t = SIZE_MAX, star_s = 0;
    while (si < s.size()) {
        if (ti < tk.size() && tk[ti].kind == Token::Star) {
            star_t = ti++;
            star_s = si;
        } else if (ti < tk.size() && one(tk[ti], s[si])) {
            ++ti;
            ++si;
        } else if (star_t != SIZE_MAX) {
            // The star swallows one more character and the tokens after it start again. With "*ab"
            // on "aab", b fails at index 1, the star takes the first "a", and "ab" then matches
            // from index 1.
            ti = star_t + 1;
            si = ++star_s;
        } else {
            return false;
        }
    }
    while (ti < tk.size() && tk[ti].kind == Token::Star) ++ti;
    // Tokens left over other than stars want more text. An empty pattern matches only an empty
    // text.
    return ti == tk.size();
}

}  // namespace detail

// Compiles the pattern on each call; to test many texts against one pattern, compile it once and
// call like_match.
bool jet_like(std::string_view text, std::string_view pattern) {
    return detail::like_match(*detail::compile_like(pattern, 0), text);
}

// Builds a pattern for texts that begin with `prefix`, taken literally: "50#" becomes "50[#]*".
// Going byte by byte is sound, because the bytes of a longer UTF-8 character are all 0x80 or
// above. "]", "!" and "-" mean something only inside brackets and need no wrapping.
std::string like_prefix_pattern(std::string_view prefix) {
    std::string out;
    out.reserve(prefix.size() + 4);
    for (char c : prefix) {
        if (c == '*' || c == '?' || c == '#' || c == '[') {
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    out += '*';
    return out;
}

std::string jet_lcase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    auto e = p + text.size();
    while (p < e) {
        if (*p < 0x80) {
            unsigned char c = *p++;
            out += static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
            continue;
        }
        const unsigned char* start = p;
        char32_t cp = next_code_point(p, e);
        char32_t lc = detail::lower_cp(cp);
        // Unchanged characters are copied as their own bytes, so a stray byte stays as it was. One
        // that reads as a Latin-1 capital comes out as UTF-8: a lone C9 becomes C3 A9.
        if (lc == cp) out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
        else detail::append_utf8(out, lc);
    }
    return out;
}

// Works as jet_lcase does, with upper_cp: "ß" stays "ß" and is not widened to "SS".
std::string jet_ucase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    auto e = p + text.size();
    while (p < e) {
        if (*p < 0x80) {
            unsigned char c = *p++;
            out += static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
            continue;
        }
        const unsigned char* start = p;
        char32_t cp = next_code_point(p, e);
        char32_t uc = detail::upper_cp(cp);
        if (uc == cp) out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
        else detail::append_utf8(out, uc);
    }
    return out;
}

}  // namespace qd::db
