#include "platform/print/page_header.h"

namespace qd::printing {

std::string untranslated(const std::string& text) { return text; }

void intestazione_licenza(print::PrintSurface& p, bool portrait, const Translator& translate) {
    using print::Orientation;
    // Orientation and line width.
    p.set_orientation(portrait ? Orientation::Portrait : Orientation::Landscape);
    p.set_draw_width(portrait ? 5 : 2);
    // Fill, font and character scale.
    p.set_fill_style(1);
    p.set_font_underline(false);
    p.set_font_italic(false);
    p.set_scale_mode(print::ScaleMode::Characters);
    p.set_font_name("Courier New");
    p.set_font_size(10);
    p.set_font_bold(true);
    // A line of no length at the top-left corner: the page begins here.
    p.line(0, 0, 0, 0);

    const double t = p.text_height("A");
    p.set_current_y(t - 0.25);
    p.set_current_x(p.scale_width() / 2 - kHeaderWidth / 2);
    const double x0 = p.current_x();

    // Outer frame, then the left and right frames inside it.
    double y = p.current_y();
    p.box(x0, y - 0.25, x0 + kHeaderWidth, y + 5.5);
    p.set_current_y(t - 0.25);
    y = p.current_y();
    p.box(x0 + 1, y, x0 + 31.5, y + 5.25);
    p.set_current_y(t - 0.25);
    y = p.current_y();
    p.box(x0 + 32.5, y, x0 + 89, y + 5.25);
    p.set_current_y(t);

    // Title, centred half a unit right of x0 + 16.
    const std::string title = (translate ? translate("Quadrivo Orbis") : std::string("Quadrivo Orbis")) + " 2012";
    p.set_font_size(12);
    p.set_current_x(x0 + 16 - p.text_width(title) / 2 + 0.5);
    p.print(title);

    // The publisher's lines, centred on x0 + 16.
    p.set_font_size(10);
    for (const char* line : {PublisherLines::name, "", PublisherLines::web, PublisherLines::email}) {
        p.set_current_x(x0 + 16 - p.text_width(line) / 2);
        p.print(line);
    }

    // Two empty 14-point lines end the header.
    p.set_font_size(14);
    p.print();
    p.print();
}

}  // namespace qd::printing
