#pragma once
// The page header of every printout: the framed title block that names the
// product, 90 character cells wide and centred on the page, and the printer
// state every printout builds on.
#include <functional>
#include <string>

#include "platform/print/print_surface.h"

namespace qd::printing {

// Translates an Italian user text into the interface language.
using Translator = std::function<std::string(const std::string&)>;

// The identity translator (Italian texts as they stand).
std::string untranslated(const std::string& text);

// The publisher's lines under the title: name, an empty line, web address and
// e-mail line. Fixed texts, not translated.
struct PublisherLines {
    static constexpr const char* name = "Quadrivo Orbis Software";
    static constexpr const char* web = "www.orbis.example";
    static constexpr const char* email = "E-Mail: qo@orbis.example";
};

inline constexpr double kHeaderWidth = 90.0;

// Prints the header on the current page of the surface (beginning the
// document when nothing is printed yet; it never starts a page or ends the
// document). Leaves: orientation as asked, DrawWidth 5 (portrait) or 2
// (landscape), FillStyle 1, ScaleMode 4 (characters), "Courier New" 14 bold,
// not italic nor underlined, CurrentX 0 and CurrentY below two empty 14-point
// lines under the block. A printer error propagates (PrintError).
void intestazione_licenza(print::PrintSurface& printer, bool portrait, const Translator& translate = untranslated);

}  // namespace qd::printing
