#include "predictions/pyramid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "archives/archive_lookups.h"

namespace qd::predictions {

const std::array<const char*, pyramid_slot_count>& pyramid_event_texts() {
    static const std::array<const char*, pyramid_slot_count> texts = {
        "R.F. (1)", "R.F. (1)", "R.F. (1)", "R.F. (2)", "Gol/Gol", "Over", "Under", "Under", "Gol/Gol", "No/Gol"};
    return texts;
}

namespace {

using Percentage = std::optional<double> PyramidRow::*;

std::vector<std::size_t> ordered_by(std::span<const PyramidRow> rows, Percentage field) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& pa = rows[a].*field;
        const auto& pb = rows[b].*field;
        if (pa.has_value() != pb.has_value()) return pa.has_value();
        if (pa && *pa != *pb) return *pa > *pb;
        if (rows[a].match_number != rows[b].match_number) return rows[a].match_number < rows[b].match_number;
        return a < b;
    });
    return order;
}

PyramidSlot slot_of(const PyramidRow& row) {
    return {row.home, row.away, archives::left_chars(row.league_label, 13)};
}

}  // namespace

std::optional<std::array<PyramidSlot, pyramid_slot_count>> pyramid_slots(std::span<const PyramidRow> rows) {
    std::array<PyramidSlot, pyramid_slot_count> slots{};
    auto home_order = ordered_by(rows, &PyramidRow::home_win);
    for (std::size_t s = 0; s < 3; ++s) {
        if (s >= home_order.size()) return std::nullopt;
        slots[s] = slot_of(rows[home_order[s]]);
    }
    auto away_order = ordered_by(rows, &PyramidRow::away_win);
    if (away_order.empty()) return std::nullopt;
    slots[3] = slot_of(rows[away_order[0]]);

    // Searches slot s from position `from` of `order`; the position kept, or
    // nullopt when abandoned.
    auto search = [&](std::size_t s, const std::vector<std::size_t>& order,
                      std::size_t from) -> std::optional<std::size_t> {
        for (int refusals = 0; refusals <= pyramid_max_refusals; ++refusals, ++from) {
            if (from >= order.size()) return std::nullopt;
            PyramidSlot candidate = slot_of(rows[order[from]]);
            bool repeated = false;
            for (std::size_t t = 0; t < slots.size() && !repeated; ++t)
                repeated = t != s && slots[t].home == candidate.home && slots[t].away == candidate.away;
            if (!repeated) {
                slots[s] = std::move(candidate);
                return from;
            }
        }
        return std::nullopt;
    };

    const auto gg_order = ordered_by(rows, &PyramidRow::gg);
    const auto over_order = ordered_by(rows, &PyramidRow::over);
    const auto under_order = ordered_by(rows, &PyramidRow::under);
    const auto ng_order = ordered_by(rows, &PyramidRow::ng);
    if (!search(4, gg_order, 0) || !search(5, over_order, 0)) return std::nullopt;
    auto under_kept = search(6, under_order, 0);
    if (!under_kept || !search(7, under_order, *under_kept + 1)) return std::nullopt;
    if (!search(8, gg_order, 1) || !search(9, ng_order, 0)) return std::nullopt;
    return slots;
}

std::string pyramid_team_text(std::string_view name) {
    if (archives::char_count(name) <= 10) return std::string(name);
    return archives::left_chars(name, 10) + ".";
}

PyramidCells pyramid_cells(const std::array<PyramidSlot, pyramid_slot_count>& slots) {
    PyramidCells cells;
    for (int k = 1; k <= pyramid_slot_count; ++k) {
        const int t = k * (k - 1) / 2;
        for (int j = 0; j < k; ++j) {
            cells.league_labels[t + j] = slots[j].league_label;
            cells.teams[2 * t + 2 * j] = pyramid_team_text(slots[j].home);
            cells.teams[2 * t + 2 * j + 1] = pyramid_team_text(slots[j].away);
        }
    }
    return cells;
}

std::vector<PyramidRow> read_pyramid_rows(db::Database& work, std::span<const std::string> match_league_label) {
    std::vector<PyramidRow> rows;
    auto rs = work.open_query("SELECT * FROM tmp");
    auto percentage = [&](const char* name) -> std::optional<double> {
        const auto v = rs.value(name);
        if (v.is_null()) return std::nullopt;
        return v.to_double();
    };
    while (!rs.eof()) {
        PyramidRow r;
        r.home = rs.value("1").to_text();
        r.away = rs.value("2").to_text();
        r.match_number = static_cast<int>(rs.value("171").to_int());
        if (r.match_number >= 0 && static_cast<std::size_t>(r.match_number) < match_league_label.size())
            r.league_label = match_league_label[r.match_number];
        r.home_win = percentage("3");
        r.away_win = percentage("5");
        r.gg = percentage("19");
        r.ng = percentage("20");
        r.under = percentage("29");
        r.over = percentage("30");
        rows.push_back(std::move(r));
        rs.move_next();
    }
    return rows;
}

const std::array<PyramidRowPlace, pyramid_slot_count>& pyramid_row_places() {
    static const std::array<PyramidRowPlace, pyramid_slot_count> places = {{{285, 4965},
                                                                              {1575, 4425},
                                                                              {2835, 3915},
                                                                              {4110, 3285},
                                                                              {5385, 2775},
                                                                              {6675, 2235},
                                                                              {7950, 1725},
                                                                              {9225, 1185},
                                                                              {10500, 675},
                                                                              {11775, 135}}};
    return places;
}

PyramidRect pyramid_cell(int k, int j) {
    const PyramidRowPlace& row = pyramid_row_places()[static_cast<std::size_t>(std::clamp(k, 1, 10) - 1)];
    using namespace pyramid_sheet;
    return {row.first_left + j * cell_pitch, row.cells_top, cell_width, 3 * label_pitch + label_height};
}

PyramidRect pyramid_band(int k) {
    using namespace pyramid_sheet;
    constexpr double margin = 105;
    const PyramidRect first = pyramid_cell(k, 0), last = pyramid_cell(k, k - 1);
    const double left = std::max(15.0, first.left - margin);
    const double right = std::min(width - 15, last.right() + margin);
    return {left, first.top - label_height, right - left, row_pitch};
}

PyramidRect pyramid_row_caption(int k) {
    using namespace pyramid_sheet;
    const PyramidRect band = pyramid_band(k);
    // Wide enough for the longest caption, never wider than the band's row
    // allows on the sheet.
    const double w = std::max(band.width, 3000.0);
    const double centre = band.left + band.width / 2;
    const double left = std::clamp(centre - w / 2, 15.0, width - 15 - w);
    return {left, pyramid_cell(k, 0).top - caption_rise, w, caption_rise};
}

const std::array<PyramidLine, 4>& pyramid_arrow() {
    // Down from the advice box's lower right corner, then slanting to the
    // head over the last cell of the 10-event row.
    static const std::array<PyramidLine, 4> lines = [] {
        const PyramidLine shaft{10635, 1395, 10635, 11105};
        const PyramidLine slant{10635, 11105, 10335, 11495};
        // The head: two strokes back from the tip, 30 degrees either side.
        const double dx = slant.x1 - slant.x2, dy = slant.y1 - slant.y2;
        const double len = std::hypot(dx, dy), stroke = 180;
        const double ux = dx / len, uy = dy / len;
        const double c = std::cos(0.5236), s = std::sin(0.5236);
        const PyramidLine head1{slant.x2, slant.y2, slant.x2 + stroke * (ux * c - uy * s),
                                slant.y2 + stroke * (ux * s + uy * c)};
        const PyramidLine head2{slant.x2, slant.y2, slant.x2 + stroke * (ux * c + uy * s),
                                slant.y2 + stroke * (-ux * s + uy * c)};
        return std::array<PyramidLine, 4>{shaft, slant, head1, head2};
    }();
    return lines;
}

double pyramid_sheet_top(int scroll_value) {
    using namespace pyramid_sheet;
    return top_at_rest - row_pitch * std::clamp(scroll_value, 0, scroll_max);
}

}  // namespace qd::predictions
