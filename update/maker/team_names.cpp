/*
 * Fits team names to what Windows-1252 can hold, and cuts a bracketed three-letter code off the
 * end of a name. The text is walked one UTF-8 character at a time: a character the code page holds
 * is copied, another is looked up in a sorted table of substitutes, and one found in neither place
 * is kept and reported. The result is still UTF-8; only the choice of characters changes. The
 * table is constant and its order is verified at compile time, because the lookup is a binary
 * search. Cutting the code is a separate step that uses none of this.
 */
#include "update/maker/team_names.h"

#include <algorithm>
#include <array>

#include "platform/runtime/codepage.h"

namespace qd::maker {

namespace {

// The substitute is a string and not a single letter because some entries need two: Ĳ becomes "IJ"
// and ẞ becomes "SS". It points to a string literal, which lives as long as the program.
struct Nearest {
    char32_t letter;
    const char* held;  // UTF-8, held by Windows-1252
};

// Latin Extended-A, Latin Extended-B and Latin Extended Additional letters
// that Windows-1252 lacks, with the letter their canonical decomposition
// starts with (keeping an accent the code page holds: ấ → â), or, for letters
// without a decomposition (ł, đ, ı, ħ ...), the letter they are written as
// without their stroke or hook. Sorted by letter.
constexpr Nearest nearest_letters[] = {
    {U'Ā', "A"}, {U'ā', "a"}, {U'Ă', "A"}, {U'ă', "a"}, {U'Ą', "A"}, {U'ą', "a"},
    {U'Ć', "C"}, {U'ć', "c"}, {U'Ĉ', "C"}, {U'ĉ', "c"}, {U'Ċ', "C"}, {U'ċ', "c"},
    {U'Č', "C"}, {U'č', "c"}, {U'Ď', "D"}, {U'ď', "d"}, {U'Đ', "D"}, {U'đ', "d"},
    {U'Ē', "E"}, {U'ē', "e"}, {U'Ĕ', "E"}, {U'ĕ', "e"}, {U'Ė', "E"}, {U'ė', "e"},
    {U'Ę', "E"}, {U'ę', "e"}, {U'Ě', "E"}, {U'ě', "e"}, {U'Ĝ', "G"}, {U'ĝ', "g"},
    {U'Ğ', "G"}, {U'ğ', "g"}, {U'Ġ', "G"}, {U'ġ', "g"}, {U'Ģ', "G"}, {U'ģ', "g"},
    {U'Ĥ', "H"}, {U'ĥ', "h"}, {U'Ħ', "H"}, {U'ħ', "h"}, {U'Ĩ', "I"}, {U'ĩ', "i"},
    {U'Ī', "I"}, {U'ī', "i"}, {U'Ĭ', "I"}, {U'ĭ', "i"}, {U'Į', "I"}, {U'į', "i"},
    {U'İ', "I"}, {U'ı', "i"}, {U'Ĳ', "IJ"}, {U'ĳ', "ij"}, {U'Ĵ', "J"}, {U'ĵ', "j"},
    {U'Ķ', "K"}, {U'ķ', "k"}, {U'ĸ', "k"}, {U'Ĺ', "L"}, {U'ĺ', "l"}, {U'Ļ', "L"},
    {U'ļ', "l"}, {U'Ľ', "L"}, {U'ľ', "l"}, {U'Ŀ', "L"}, {U'ŀ', "l"}, {U'Ł', "L"},
    {U'ł', "l"}, {U'Ń', "N"}, {U'ń', "n"}, {U'Ņ', "N"}, {U'ņ', "n"}, {U'Ň', "N"},
    {U'ň', "n"}, {U'ŉ', "'n"}, {U'Ŋ', "N"}, {U'ŋ', "n"}, {U'Ō', "O"}, {U'ō', "o"},
    {U'Ŏ', "O"}, {U'ŏ', "o"}, {U'Ő', "O"}, {U'ő', "o"}, {U'Ŕ', "R"}, {U'ŕ', "r"},
    {U'Ŗ', "R"}, {U'ŗ', "r"}, {U'Ř', "R"}, {U'ř', "r"}, {U'Ś', "S"}, {U'ś', "s"},
    {U'Ŝ', "S"}, {U'ŝ', "s"}, {U'Ş', "S"}, {U'ş', "s"}, {U'Ţ', "T"}, {U'ţ', "t"},
    {U'Ť', "T"}, {U'ť', "t"}, {U'Ŧ', "T"}, {U'ŧ', "t"}, {U'Ũ', "U"}, {U'ũ', "u"},
    {U'Ū', "U"}, {U'ū', "u"}, {U'Ŭ', "U"}, {U'ŭ', "u"}, {U'Ů', "U"}, {U'ů', "u"},
    {U'Ű', "U"}, {U'ű', "u"}, {U'Ų', "U"}, {U'ų', "u"}, {U'Ŵ', "W"}, {U'ŵ', "w"},
    {U'Ŷ', "Y"}, {U'ŷ', "y"}, {U'Ź', "Z"}, {U'ź', "z"}, {U'Ż', "Z"}, {U'ż', "z"},
    {U'ſ', "s"}, {U'ƀ', "b"}, {U'Ɓ', "B"}, {U'Ƈ', "C"}, {U'ƈ', "c"}, {U'Ɗ', "D"},
    {U'Ƌ', "D"}, {U'ƌ', "d"}, {U'Ə', "E"}, {U'Ƒ', "F"}, {U'Ɠ', "G"}, {U'Ɨ', "I"},
    {U'Ƙ', "K"}, {U'ƙ', "k"}, {U'ƚ', "l"}, {U'Ɲ', "N"}, {U'ƞ', "n"}, {U'Ơ', "O"},
    {U'ơ', "o"}, {U'Ƥ', "P"}, {U'ƥ', "p"}, {U'ƫ', "t"}, {U'Ƭ', "T"}, {U'ƭ', "t"},
    {U'Ʈ', "T"}, {U'Ư', "U"}, {U'ư', "u"}, {U'Ʋ', "V"}, {U'Ƴ', "Y"}, {U'ƴ', "y"},
    {U'Ƶ', "Z"}, {U'ƶ', "z"}, {U'Ǆ', "DŽ"}, {U'ǅ', "Dž"}, {U'ǆ', "dž"}, {U'Ǉ', "LJ"},
    {U'ǈ', "Lj"}, {U'ǉ', "lj"}, {U'Ǌ', "NJ"}, {U'ǋ', "Nj"}, {U'ǌ', "nj"}, {U'Ǎ', "A"},
    {U'ǎ', "a"}, {U'Ǐ', "I"}, {U'ǐ', "i"}, {U'Ǒ', "O"}, {U'ǒ', "o"}, {U'Ǔ', "U"},
    {U'ǔ', "u"}, {U'Ǖ', "Ü"}, {U'ǖ', "ü"}, {U'Ǘ', "Ü"}, {U'ǘ', "ü"}, {U'Ǚ', "Ü"},
    {U'ǚ', "ü"}, {U'Ǜ', "Ü"}, {U'ǜ', "ü"}, {U'Ǟ', "Ä"}, {U'ǟ', "ä"}, {U'Ǡ', "A"},
    {U'ǡ', "a"}, {U'Ǣ', "Æ"}, {U'ǣ', "æ"}, {U'Ǥ', "G"}, {U'ǥ', "g"}, {U'Ǧ', "G"},
    {U'ǧ', "g"}, {U'Ǩ', "K"}, {U'ǩ', "k"}, {U'Ǫ', "O"}, {U'ǫ', "o"}, {U'Ǭ', "O"},
    {U'ǭ', "o"}, {U'ǰ', "j"}, {U'Ǳ', "DZ"}, {U'ǲ', "Dz"}, {U'ǳ', "dz"}, {U'Ǵ', "G"},
    {U'ǵ', "g"}, {U'Ǹ', "N"}, {U'ǹ', "n"}, {U'Ǻ', "Å"}, {U'ǻ', "å"}, {U'Ǽ', "Æ"},
    {U'ǽ', "æ"}, {U'Ǿ', "Ø"}, {U'ǿ', "ø"}, {U'Ȁ', "A"}, {U'ȁ', "a"}, {U'Ȃ', "A"},
    {U'ȃ', "a"}, {U'Ȅ', "E"}, {U'ȅ', "e"}, {U'Ȇ', "E"}, {U'ȇ', "e"}, {U'Ȉ', "I"},
    {U'ȉ', "i"}, {U'Ȋ', "I"}, {U'ȋ', "i"}, {U'Ȍ', "O"}, {U'ȍ', "o"}, {U'Ȏ', "O"},
    {U'ȏ', "o"}, {U'Ȑ', "R"}, {U'ȑ', "r"}, {U'Ȓ', "R"}, {U'ȓ', "r"}, {U'Ȕ', "U"},
    {U'ȕ', "u"}, {U'Ȗ', "U"}, {U'ȗ', "u"}, {U'Ș', "S"}, {U'ș', "s"}, {U'Ț', "T"},
    {U'ț', "t"}, {U'Ȟ', "H"}, {U'ȟ', "h"}, {U'Ȥ', "Z"}, {U'ȥ', "z"}, {U'Ȧ', "A"},
    {U'ȧ', "a"}, {U'Ȩ', "E"}, {U'ȩ', "e"}, {U'Ȫ', "Ö"}, {U'ȫ', "ö"}, {U'Ȭ', "Õ"},
    {U'ȭ', "õ"}, {U'Ȯ', "O"}, {U'ȯ', "o"}, {U'Ȱ', "O"}, {U'ȱ', "o"}, {U'Ȳ', "Y"},
    {U'ȳ', "y"}, {U'ȴ', "l"}, {U'ȵ', "n"}, {U'ȶ', "t"}, {U'ȷ', "j"}, {U'Ⱥ', "A"},
    {U'Ȼ', "C"}, {U'ȼ', "c"}, {U'Ƚ', "L"}, {U'Ⱦ', "T"}, {U'ȿ', "s"}, {U'ɀ', "z"},
    {U'Ƀ', "B"}, {U'Ʉ', "U"}, {U'Ɇ', "E"}, {U'ɇ', "e"}, {U'Ɉ', "J"}, {U'ɉ', "j"},
    {U'Ɍ', "R"}, {U'ɍ', "r"}, {U'Ɏ', "Y"}, {U'ɏ', "y"}, {U'Ḁ', "A"}, {U'ḁ', "a"},
    {U'Ḃ', "B"}, {U'ḃ', "b"}, {U'Ḅ', "B"}, {U'ḅ', "b"}, {U'Ḇ', "B"}, {U'ḇ', "b"},
    {U'Ḉ', "Ç"}, {U'ḉ', "ç"}, {U'Ḋ', "D"}, {U'ḋ', "d"}, {U'Ḍ', "D"}, {U'ḍ', "d"},
    {U'Ḏ', "D"}, {U'ḏ', "d"}, {U'Ḑ', "D"}, {U'ḑ', "d"}, {U'Ḓ', "D"}, {U'ḓ', "d"},
    {U'Ḕ', "E"}, {U'ḕ', "e"}, {U'Ḗ', "E"}, {U'ḗ', "e"}, {U'Ḙ', "E"}, {U'ḙ', "e"},
    {U'Ḛ', "E"}, {U'ḛ', "e"}, {U'Ḝ', "E"}, {U'ḝ', "e"}, {U'Ḟ', "F"}, {U'ḟ', "f"},
    {U'Ḡ', "G"}, {U'ḡ', "g"}, {U'Ḣ', "H"}, {U'ḣ', "h"}, {U'Ḥ', "H"}, {U'ḥ', "h"},
    {U'Ḧ', "H"}, {U'ḧ', "h"}, {U'Ḩ', "H"}, {U'ḩ', "h"}, {U'Ḫ', "H"}, {U'ḫ', "h"},
    {U'Ḭ', "I"}, {U'ḭ', "i"}, {U'Ḯ', "Ï"}, {U'ḯ', "ï"}, {U'Ḱ', "K"}, {U'ḱ', "k"},
    {U'Ḳ', "K"}, {U'ḳ', "k"}, {U'Ḵ', "K"}, {U'ḵ', "k"}, {U'Ḷ', "L"}, {U'ḷ', "l"},
    {U'Ḹ', "L"}, {U'ḹ', "l"}, {U'Ḻ', "L"}, {U'ḻ', "l"}, {U'Ḽ', "L"}, {U'ḽ', "l"},
    {U'Ḿ', "M"}, {U'ḿ', "m"}, {U'Ṁ', "M"}, {U'ṁ', "m"}, {U'Ṃ', "M"}, {U'ṃ', "m"},
    {U'Ṅ', "N"}, {U'ṅ', "n"}, {U'Ṇ', "N"}, {U'ṇ', "n"}, {U'Ṉ', "N"}, {U'ṉ', "n"},
    {U'Ṋ', "N"}, {U'ṋ', "n"}, {U'Ṍ', "Õ"}, {U'ṍ', "õ"}, {U'Ṏ', "Õ"}, {U'ṏ', "õ"},
    {U'Ṑ', "O"}, {U'ṑ', "o"}, {U'Ṓ', "O"}, {U'ṓ', "o"}, {U'Ṕ', "P"}, {U'ṕ', "p"},
    {U'Ṗ', "P"}, {U'ṗ', "p"}, {U'Ṙ', "R"}, {U'ṙ', "r"}, {U'Ṛ', "R"}, {U'ṛ', "r"},
    {U'Ṝ', "R"}, {U'ṝ', "r"}, {U'Ṟ', "R"}, {U'ṟ', "r"}, {U'Ṡ', "S"}, {U'ṡ', "s"},
    {U'Ṣ', "S"}, {U'ṣ', "s"}, {U'Ṥ', "S"}, {U'ṥ', "s"}, {U'Ṧ', "Š"}, {U'ṧ', "š"},
    {U'Ṩ', "S"}, {U'ṩ', "s"}, {U'Ṫ', "T"}, {U'ṫ', "t"}, {U'Ṭ', "T"}, {U'ṭ', "t"},
    {U'Ṯ', "T"}, {U'ṯ', "t"}, {U'Ṱ', "T"}, {U'ṱ', "t"}, {U'Ṳ', "U"}, {U'ṳ', "u"},
    {U'Ṵ', "U"}, {U'ṵ', "u"}, {U'Ṷ', "U"}, {U'ṷ', "u"}, {U'Ṹ', "U"}, {U'ṹ', "u"},
    {U'Ṻ', "U"}, {U'ṻ', "u"}, {U'Ṽ', "V"}, {U'ṽ', "v"}, {U'Ṿ', "V"}, {U'ṿ', "v"},
    {U'Ẁ', "W"}, {U'ẁ', "w"}, {U'Ẃ', "W"}, {U'ẃ', "w"}, {U'Ẅ', "W"}, {U'ẅ', "w"},
    {U'Ẇ', "W"}, {U'ẇ', "w"}, {U'Ẉ', "W"}, {U'ẉ', "w"}, {U'Ẋ', "X"}, {U'ẋ', "x"},
    {U'Ẍ', "X"}, {U'ẍ', "x"}, {U'Ẏ', "Y"}, {U'ẏ', "y"}, {U'Ẑ', "Z"}, {U'ẑ', "z"},
    {U'Ẓ', "Z"}, {U'ẓ', "z"}, {U'Ẕ', "Z"}, {U'ẕ', "z"}, {U'ẖ', "h"}, {U'ẗ', "t"},
    {U'ẘ', "w"}, {U'ẙ', "y"}, {U'ẞ', "SS"}, {U'Ạ', "A"}, {U'ạ', "a"}, {U'Ả', "A"},
    {U'ả', "a"}, {U'Ấ', "Â"}, {U'ấ', "â"}, {U'Ầ', "Â"}, {U'ầ', "â"}, {U'Ẩ', "Â"},
    {U'ẩ', "â"}, {U'Ẫ', "Â"}, {U'ẫ', "â"}, {U'Ậ', "A"}, {U'ậ', "a"}, {U'Ắ', "A"},
    {U'ắ', "a"}, {U'Ằ', "A"}, {U'ằ', "a"}, {U'Ẳ', "A"}, {U'ẳ', "a"}, {U'Ẵ', "A"},
    {U'ẵ', "a"}, {U'Ặ', "A"}, {U'ặ', "a"}, {U'Ẹ', "E"}, {U'ẹ', "e"}, {U'Ẻ', "E"},
    {U'ẻ', "e"}, {U'Ẽ', "E"}, {U'ẽ', "e"}, {U'Ế', "Ê"}, {U'ế', "ê"}, {U'Ề', "Ê"},
    {U'ề', "ê"}, {U'Ể', "Ê"}, {U'ể', "ê"}, {U'Ễ', "Ê"}, {U'ễ', "ê"}, {U'Ệ', "E"},
    {U'ệ', "e"}, {U'Ỉ', "I"}, {U'ỉ', "i"}, {U'Ị', "I"}, {U'ị', "i"}, {U'Ọ', "O"},
    {U'ọ', "o"}, {U'Ỏ', "O"}, {U'ỏ', "o"}, {U'Ố', "Ô"}, {U'ố', "ô"}, {U'Ồ', "Ô"},
    {U'ồ', "ô"}, {U'Ổ', "Ô"}, {U'ổ', "ô"}, {U'Ỗ', "Ô"}, {U'ỗ', "ô"}, {U'Ộ', "O"},
    {U'ộ', "o"}, {U'Ớ', "O"}, {U'ớ', "o"}, {U'Ờ', "O"}, {U'ờ', "o"}, {U'Ở', "O"},
    {U'ở', "o"}, {U'Ỡ', "O"}, {U'ỡ', "o"}, {U'Ợ', "O"}, {U'ợ', "o"}, {U'Ụ', "U"},
    {U'ụ', "u"}, {U'Ủ', "U"}, {U'ủ', "u"}, {U'Ứ', "U"}, {U'ứ', "u"}, {U'Ừ', "U"},
    {U'ừ', "u"}, {U'Ử', "U"}, {U'ử', "u"}, {U'Ữ', "U"}, {U'ữ', "u"}, {U'Ự', "U"},
    {U'ự', "u"}, {U'Ỳ', "Y"}, {U'ỳ', "y"}, {U'Ỵ', "Y"}, {U'ỵ', "y"}, {U'Ỷ', "Y"},
    {U'ỷ', "y"}, {U'Ỹ', "Y"}, {U'ỹ', "y"},
};

// The comparison is strict, so a letter entered twice fails as well as one out of order. Either
// mistake stops the build through the static_assert instead of making nearest_held miss entries. A
// new letter must therefore go in at its code point's place.
constexpr bool sorted_table()
{
    for (std::size_t i = 1; i < std::size(nearest_letters); ++i)
        if (!(nearest_letters[i - 1].letter < nearest_letters[i].letter)) return false;
    return true;
}
static_assert(sorted_table(), "nearest_letters must be sorted by letter");

// One UTF-8 character at `i`: its code point and length; an invalid
// sequence gives length 1 and code point 0xFFFD.
std::pair<char32_t, std::size_t> next_char(std::string_view s, std::size_t i)
{
    // The caller must pass an i below s.size(), since this byte is read without a test.
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0xC5 shifted right by 5 is 6, so two bytes.
    // A continuation byte such as 0x82 matches no form and gives 0, which the next line turns into
    // an invalid character.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // Also catches a sequence cut off by the end of the text, before the loop below could read
    // past it.
    if (n == 0 || i + n > s.size()) return {0xFFFD, 1};
    // Keeps the payload bits of the first byte; each later byte then adds six. For ł, stored as C5
    // 82, this starts with 5, and (5 << 6) | 2 is 0x142.
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        // Gives length 1 even when several bytes were looked at, so decoding resumes at the very
        // next byte and a valid character after a broken one is not swallowed.
        if ((t >> 6) != 0x2) return {0xFFFD, 1};
        c = (c << 6) | (t & 0x3F);
    }
    return {c, n};
}

const char* nearest_held(char32_t c)
{
    const auto* end = std::end(nearest_letters);
    // lower_bound gives the first entry that is not below c, which need not be c itself: ž
    // (U+017E) is not in the table and would land on ſ (U+017F). Hence the equality test after it.
    // A code point above the last entry, such as 0xFFFD, gives end, which must not be
    // dereferenced.
    const auto* it = std::lower_bound(std::begin(nearest_letters), end, c,
                                      [](const Nearest& n, char32_t v) { return n.letter < v; });
    return it != end && it->letter == c ? it->held : nullptr;
}

}  // namespace

// For "Łódź" the text becomes "Lódz": ó is held by the code page and stays, while Ł and ź are
// replaced and noted as "Ł → L" and "ź → z". unheld stays empty as long as every character is held
// or has a substitute.
HeldText text_in_cp1252(std::string_view utf8)
{
    HeldText out;
    // A starting capacity and not a limit: Ǆ takes two bytes, but its substitute "DŽ" takes three.
    out.text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // The loop header has no step of its own; i moves on by n before any continue. next_char
        // returns a length of at least 1, so the loop ends on broken input too.
        const auto [c, n] = next_char(utf8, i);
        const std::string_view ch = utf8.substr(i, n);
        i += n;
        // ASCII is settled by the first test without a call. The code page is asked before the
        // table, so a letter it holds is kept as it is.
        if (c < 0x80 || rt::first_char_outside_cp1252(ch).empty()) {
            out.text.append(ch);
            continue;
        }
        if (const char* held = nearest_held(c)) {
            out.text += held;
            const std::string note = std::string(ch) + " \u2192 " + held;
            // A letter that occurs several times is replaced each time but noted once. The notes
            // keep the order in which the letters first appear.
            if (std::find(out.replaced.begin(), out.replaced.end(), note) == out.replaced.end())
                out.replaced.push_back(note);
            continue;
        }
        // The character is kept in the text, so the caller has to look at unheld before relying on
        // the result. Only the first such character is recorded, though later ones are kept in the
        // text as well.
        out.text.append(ch);
        if (out.unheld.empty()) out.unheld = std::string(ch);
    }
    return out;
}

// "Alpha (ITA)" gives "Alpha". The form is strict: one space, then exactly three capitals A to Z
// in brackets at the very end, so "Alpha (It)" and "Alpha (ITA) " come back unchanged. At most one
// code is removed.
std::string without_country_code(std::string_view name)
{
    // " (ABC)" at the end.
    if (name.size() > 6) {
        // The tail is six bytes: the space, two brackets and three letters. Cutting by bytes
        // cannot split a UTF-8 character, because the tail is used only when it starts with a
        // plain space.
        const std::string_view tail = name.substr(name.size() - 6);
        if (tail[0] == ' ' && tail[1] == '(' && tail[5] == ')' &&
            std::all_of(tail.begin() + 2, tail.begin() + 5, [](char c) { return c >= 'A' && c <= 'Z'; })) {
            // Further spaces before the code go too. If nothing but spaces is left, the name is
            // returned whole, so a non-empty name never becomes empty here.
            std::string_view rest = name.substr(0, name.size() - 6);
            while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
            if (!rest.empty()) return std::string(rest);
        }
    }
    return std::string(name);
}

}  // namespace qd::maker
