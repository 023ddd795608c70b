#include "platform/print/layout_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/runtime/characters.h"

namespace qd::print {

namespace {

constexpr double kEps = 0.25;  // points: touching (a hair over) is not crossing

struct Ink {
    double left, right, top, bottom;
    const TextOp* op;
};

struct Rule {
    double x1, y1, x2, y2;
};

Ink ink_of(const TextOp& t) {
    const auto& m = text_measurer();
    const std::string_view s = t.text;
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    // Down, the em box on the baseline: lines set solid (one font size
    // apart) touch and do not overlap.
    const double baseline = t.y_pt + m.metrics(t.font).ascent;
    Ink ink{t.x_pt, t.x_pt, baseline - 0.8 * t.font.size, baseline + 0.2 * t.font.size, &t};
    if (b == std::string_view::npos) return ink;
    ink.left = t.x_pt + m.width(t.font, s.substr(0, b));
    ink.right = ink.left + m.width(t.font, s.substr(b, e - b + 1));
    return ink;
}

std::string short_text(const std::string& s) { return rt::cut_chars(s, 40, "..."); }

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

std::vector<LayoutFault> layout_faults(const RecordingSurface& recording) {
    // Texts and rules by document and page, in drawing order.
    std::map<std::pair<int, int>, std::pair<std::vector<Ink>, std::vector<Rule>>> pages;
    int document = 0;
    for (const RecordedOp& op : recording.ops()) {
        if (std::holds_alternative<BeginDocOp>(op)) ++document;
        if (const auto* t = std::get_if<TextOp>(&op)) {
            const Ink ink = ink_of(*t);
            if (ink.right > ink.left) pages[{document, t->page}].first.push_back(ink);
        } else if (const auto* l = std::get_if<LineOp>(&op)) {
            auto& rules = pages[{document, l->page}].second;
            if (l->box) {
                rules.push_back({l->x1_pt, l->y1_pt, l->x2_pt, l->y1_pt});
                rules.push_back({l->x1_pt, l->y2_pt, l->x2_pt, l->y2_pt});
                rules.push_back({l->x1_pt, l->y1_pt, l->x1_pt, l->y2_pt});
                rules.push_back({l->x2_pt, l->y1_pt, l->x2_pt, l->y2_pt});
            } else {
                rules.push_back({l->x1_pt, l->y1_pt, l->x2_pt, l->y2_pt});
            }
        }
    }

    std::vector<LayoutFault> faults;
    for (auto& [key, content] : pages) {
        auto& [inks, rules] = content;
        const int page = key.second;
        std::sort(inks.begin(), inks.end(), [](const Ink& a, const Ink& b) { return a.top < b.top; });
        for (std::size_t i = 0; i < inks.size(); ++i) {
            const Ink& a = inks[i];
            for (std::size_t j = i + 1; j < inks.size() && inks[j].top < a.bottom - kEps; ++j) {
                const Ink& b = inks[j];
                if (std::min(a.right, b.right) - std::max(a.left, b.left) > kEps)
                    faults.push_back({page, a.op->text, "overlaps \"" + short_text(b.op->text) + "\""});
            }
            for (const Rule& r : rules) {
                if (r.x1 == r.x2) {  // down
                    const double top = std::min(r.y1, r.y2), bottom = std::max(r.y1, r.y2);
                    if (r.x1 > a.left + kEps && r.x1 < a.right - kEps && bottom > a.top + kEps &&
                        top < a.bottom - kEps)
                        faults.push_back({page, a.op->text, "crosses the rule down at x " + number(r.x1)});
                } else if (r.y1 == r.y2) {  // across
                    const double left = std::min(r.x1, r.x2), right = std::max(r.x1, r.x2);
                    if (r.y1 > a.top + kEps && r.y1 < a.bottom - kEps && right > a.left + kEps &&
                        left < a.right - kEps)
                        faults.push_back({page, a.op->text, "crosses the rule across at y " + number(r.y1)});
                }
            }
        }
    }
    return faults;
}

std::string describe(const LayoutFault& f) {
    return "page " + std::to_string(f.page) + ": \"" + short_text(f.text) + "\" " + f.what;
}

}  // namespace qd::print
