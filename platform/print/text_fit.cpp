#include "platform/print/text_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qd::print {

namespace {

std::string_view trim_blanks(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Byte offsets of the code point boundaries of a UTF-8 text (0 .. size).
std::vector<std::size_t> boundaries(std::string_view s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
    out.push_back(s.size());
    return out;
}

double width_at(const FontSpec& font, double size, std::string_view text) {
    FontSpec f = font;
    f.size = size;
    return text_measurer().width(f, text);
}

}  // namespace

double min_fitted_size(double size) {
    return std::min(size, std::max(kMinReadablePoints, std::ceil(size * kMinStepShare * 2) / 2));
}

bool is_number_text(std::string_view text) {
    static constexpr std::string_view euro = "€";
    bool digit = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (text.substr(i, euro.size()) == euro) {
            i += euro.size();
            continue;
        } else if (std::string_view(" +-.,%E").find(c) == std::string_view::npos) {
            return false;
        }
        ++i;
    }
    return digit;
}

FittedText fit_text(const PrintSurface& p, std::string_view text, double left, double right, CellAlign align,
                    std::optional<double> anchor, std::optional<double> smallest_size) {
    const double unit = p.point_scale_x();
    const double pad = kCellPaddingPoints / unit;
    const double room = std::max(0.0, right - left - 2 * pad);
    FittedText f;
    f.font_size = p.font_size();
    f.text.assign(text);
    f.width = p.text_width(text);

    if (f.width > room) {
        const double base = p.font_size();
        const double room_pt = room * unit;
        const std::string_view trimmed = trim_blanks(text);
        double w_pt = width_at(p.font(), base, trimmed);
        if (w_pt <= room_pt) {
            // Blanks around a text are no part of it once it has no room.
            f.text.assign(trimmed);
        } else {
            w_pt = width_at(p.font(), base, f.text);
            const double smallest =
                smallest_size ? std::min(base, std::max(*smallest_size, kMinReadablePoints)) : min_fitted_size(base);
            if (base > smallest) {
                // The width grows with the size: start from the proportional
                // size, in half points, then step down while still too wide.
                double size = std::floor(base * room_pt / w_pt * 2) / 2;
                size = std::clamp(size, smallest, base);
                while (size > smallest && width_at(p.font(), size, f.text) > room_pt) size -= 0.5;
                size = std::max(size, smallest);
                f.font_size = size;
                f.stepped = size < base;
                w_pt = width_at(p.font(), size, f.text);
            }
            if (w_pt > room_pt) {
                f.text.assign(trimmed);
                w_pt = width_at(p.font(), f.font_size, f.text);
            }
        }
        if (w_pt > room_pt && !is_number_text(f.text)) {
            // The longest beginning that fits with the mark.
            const std::vector<std::size_t> at = boundaries(f.text);
            std::size_t lo = 0, hi = at.size() - 1;  // code points kept
            while (lo < hi) {
                const std::size_t mid = (lo + hi + 1) / 2;
                std::string candidate(trim_blanks(std::string_view(f.text).substr(0, at[mid])));
                candidate += kCutMark;
                if (width_at(p.font(), f.font_size, candidate) <= room_pt)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            std::string cut(trim_blanks(std::string_view(f.text).substr(0, at[lo])));
            f.text = lo == 0 ? std::string() : cut + std::string(kCutMark);
            f.cut = true;
            w_pt = width_at(p.font(), f.font_size, f.text);
        }
        f.width = w_pt / unit;
    }

    // The printout's place, moved inside the cell when it would cross an edge.
    double x = 0;
    switch (align) {
    case CellAlign::Centre: x = anchor.value_or(left + (right - left) / 2) - f.width / 2; break;
    case CellAlign::Left: x = anchor.value_or(left + pad); break;
    case CellAlign::Right: x = anchor.value_or(right - pad) - f.width; break;
    }
    if (x + f.width > right - pad) x = right - pad - f.width;
    if (x < left + pad) x = left + pad;
    // A number wider than the cell stays centred on it (a layout fault).
    if (f.width > room) x = left + (right - left) / 2 - f.width / 2;
    f.x = x;
    return f;
}

void print_fitted(PrintSurface& p, const FittedText& f, double y) {
    const double size = p.font_size();
    const double line = p.text_height();
    p.set_current_x(f.x);
    if (f.font_size != size) {
        // A smaller text stands on the same baseline.
        const double ascent = text_measurer().metrics(p.font()).ascent;
        p.set_font_size(f.font_size);
        const double lower = (ascent - text_measurer().metrics(p.font()).ascent) / p.point_scale_y();
        p.set_current_y(y + lower);
        p.print_inline(f.text);
        p.set_font_size(size);
    } else {
        p.set_current_y(y);
        p.print_inline(f.text);
    }
    p.set_current_x(0);
    p.set_current_y(y + line);
}

void print_in_cell(PrintSurface& p, std::string_view text, double left, double right, double y, CellAlign align,
                   std::optional<double> anchor, std::optional<double> smallest) {
    print_fitted(p, fit_text(p, text, left, right, align, anchor, smallest), y);
}

}  // namespace qd::print
