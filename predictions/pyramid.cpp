#include "predictions/pyramid.h"

#include <algorithm>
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

}  // namespace qd::predictions
