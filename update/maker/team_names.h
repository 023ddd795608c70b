#pragma once
// Texts of season files made fit for the archives: held in Windows-1252 (a
// letter the code page lacks written as its nearest letter that it holds),
// team names of cup files without their country code.
#include <string>
#include <string_view>
#include <vector>

namespace qd::maker {

struct HeldText {
    std::string text;                   // UTF-8, every character held by Windows-1252
    std::vector<std::string> replaced;  // "ş → s" for each letter written otherwise, in order, once each
    std::string unheld;                 // the first character without a nearest letter ("" when none)
    bool changed() const { return !replaced.empty(); }
};

// `utf8` with each character that Windows-1252 cannot hold replaced by its
// nearest letter that it holds: the base letter of the Latin Extended
// letters (ş → s, ğ → g, ň → n, ţ → t, ł → l, ấ → â ...). A character
// without one (a Cyrillic or Greek letter, a symbol) is kept and named in
// `unheld`: the text then cannot be written.
HeldText text_in_cp1252(std::string_view utf8);

// A cup file's team name without its country code: "Bayern München (GER)"
// gives "Bayern München"; a name without a bracketed code of three capital
// letters at its end is returned as it is.
std::string without_country_code(std::string_view name);

}  // namespace qd::maker
