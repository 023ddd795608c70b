#include "predictions/predictions_table.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "platform/runtime/dates.h"

namespace qd::predictions {

double read_percentage(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    double value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            value += (text[i] - '0') * scale;
            scale /= 10;
            any = true;
        }
    }
    return any ? value : 0.0;
}

namespace {

constexpr std::array<const char*, 25> exact_score_texts = {
    "1-0", "2-0", "2-1", "3-0", "3-1", "3-2", "4-0", "4-1", "4-2", "4-3", "0-1", "0-2", "1-2",
    "0-3", "1-3", "2-3", "0-4", "1-4", "2-4", "3-4", "0-0", "1-1", "2-2", "3-3", "4-4"};
constexpr std::array<const char*, 9> half_full_texts = {"1/1", "1/X", "1/2", "X/1", "X/X",
                                                        "X/2", "2/1", "2/X", "2/2"};

std::string exact_scores(const std::array<double, 26>& p) {
    std::array<bool, 26> taken{};
    int count = 0;
    std::string out;
    for (int pass = 0; pass < 3; ++pass) {
        for (int c = 0; c < 26; ++c) {
            if (taken[c] || count >= 3) continue;
            bool beaten = false;
            for (int o = 0; o < 26 && !beaten; ++o)
                beaten = o != c && !taken[o] && p[o] > p[c];
            if (beaten) continue;
            taken[c] = true;
            ++count;
            if (c < 25) out += std::string("  ") + exact_score_texts[c];
        }
    }
    return out;
}

}  // namespace

PredictionRow predictions_row(std::span<const std::string> cells, std::string_view league_label, int threshold) {
    auto text = [&](std::size_t c) -> std::string_view { return c < cells.size() ? std::string_view(cells[c]) : ""; };
    auto p = [&](std::size_t c) { return read_percentage(text(c)); };
    const double t = threshold;
    PredictionRow row;
    row[col_league] = std::string(league_label);
    row[col_match] = std::string(text(0)) + "-" + std::string(text(1));

    if (p(2) >= t) row[col_sign] = "1";
    else if (p(3) >= t) row[col_sign] = "X";
    else if (p(4) >= t) row[col_sign] = "2";

    const double dc1x = p(11), dc12 = p(12), dcx2 = p(13);
    if (dc1x >= dc12 && dc1x >= dcx2) row[col_double_chance] = "1X";
    else if (dc12 >= dc1x && dc12 >= dcx2) row[col_double_chance] = "12";
    else row[col_double_chance] = "X2";

    for (int side = 0; side < 2; ++side) {
        const double scores = p(14 + side);
        auto& cell = row[col_home_scores + side];
        if (scores > 74) cell = "SI";
        else if (scores <= 20) cell = "NO";
    }

    if (p(28) > 60) row[col_under_over] = "UNDER";
    else if (p(29) > 60) row[col_under_over] = "OVER";
    if (p(26) > 60) row[col_even_odd] = "PARI";
    else if (p(27) > 60) row[col_even_odd] = "DISPARI";
    if (p(18) > 60) row[col_gg_ng] = "GG";
    else if (p(19) > 60) row[col_gg_ng] = "NG";

    {
        const double a = p(20), b = p(21), c = p(23), d = p(24), e = p(25);
        std::string leader;
        double lead;
        if (a >= b && a >= c) leader = "0/1G", lead = a;
        else if (b >= a && b >= c) leader = "2G", lead = b;
        else leader = "3G+", lead = c;
        if (lead >= d && lead >= e) row[col_goal_sum] = leader;
        else row[col_goal_sum] = d >= e ? "0/3G" : "4G+";
    }

    {
        std::array<double, 9> hf;
        for (int i = 0; i < 9; ++i) hf[i] = p(30 + i);
        for (int i = 0; i < 9; ++i) {
            bool top = true;
            for (int o = 0; o < 9 && top; ++o) top = o == i || hf[i] >= hf[o];
            if (!top) continue;
            if (hf[i] > 40) row[col_half_full] = half_full_texts[i];
            break;
        }
    }

    std::array<double, 26> scores;
    for (int i = 0; i < 26; ++i) scores[i] = p(39 + i);
    row[col_exact_scores] = exact_scores(scores);
    return row;
}

bool is_prediction_cup_label(std::string_view label) {
    static constexpr std::array<std::string_view, 18> cup_labels = {
        "C. Uefa", "Coppa Uefa", "Champ. L.", "Uefa Champions League", "C. Italia", "Coppa Italia",
        "Intertoto", "UEFA Intertoto", "Coppa Ital", "Coppa Italia Lega Pro", "Amichevoli",
        "Amichevoli e Mondiali", "Europa League", "World Cup Qualification", "Euro Qualification",
        // the first 10 characters under which the search labels the last three
        "Europa Lea", "World Cup ", "Euro Quali"};
    return std::find(cup_labels.begin(), cup_labels.end(), label) != cup_labels.end();
}

std::vector<std::size_t> select_predictions(std::span<const SelectionRow> rows, int threshold,
                                            const LeagueCheck& league_check) {
    std::vector<std::size_t> kept;
    std::unordered_map<std::string, bool> examined;  // per label, for this run
    const std::string* current = nullptr;
    bool flag = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (!current || row.label != *current) {
            current = &row.label;
            if (row.label.empty()) {
                flag = false;
            } else if (auto it = examined.find(row.label); it != examined.end()) {
                flag = it->second;
            } else {
                flag = is_prediction_cup_label(row.label) || league_check(row.label) >= 10;
                examined.emplace(row.label, flag);
            }
        }
        if (!flag) continue;
        for (const auto& cell : row.final_result) {
            if (read_percentage(cell) >= threshold) {
                kept.push_back(r);
                break;
            }
        }
    }
    return kept;
}

void sort_predictions(std::vector<PredictionRow>& rows) {
    std::vector<std::optional<std::int64_t>> serial(rows.size());
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto d = rt::parse_date_dmy(rows[i][col_date])) serial[i] = rt::to_serial(*d);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (serial[a].has_value() != serial[b].has_value()) return serial[a].has_value();
        if (serial[a] && *serial[a] != *serial[b]) return *serial[a] < *serial[b];
        return rows[a][col_league] < rows[b][col_league];
    });
    std::vector<PredictionRow> sorted;
    sorted.reserve(rows.size());
    for (auto i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

const char* bet_type_text(BetType type) { return type == BetType::Segno ? "segno" : "mista"; }

std::vector<ProposedBet> draw_multiple_bets(std::span<const PredictionRow> table, std::mt19937_64& rng) {
    const std::size_t n = table.size();
    if (n < min_rows_for_bets) throw std::invalid_argument("proposed bets need at least 8 matches");
    // The table rows in a random order; a drawn number k stands for row permutation[k].
    std::vector<std::size_t> permutation(n);
    std::iota(permutation.begin(), permutation.end(), 0);
    std::shuffle(permutation.begin(), permutation.end(), rng);

    auto draw = [&](std::size_t m) { return std::uniform_int_distribution<std::size_t>(0, m - 1)(rng); };
    std::set<std::array<std::size_t, 3>> used;  // sorted triples
    int segno = 0, mista = 0;
    std::vector<ProposedBet> bets;
    while (bets.size() < proposed_bet_count) {
        std::array<std::size_t, 3> drawn = {draw(n), draw(n), draw(n)};
        if (drawn[0] == drawn[1] || drawn[0] == drawn[2] || drawn[1] == drawn[2]) continue;
        auto key = drawn;
        std::sort(key.begin(), key.end());
        if (!used.insert(key).second) continue;
        BetType type;
        if (draw(24) < 12) {
            type = segno < 12 ? BetType::Segno : BetType::Mista;
            if (segno < 12) ++segno;
        } else {
            type = mista < 12 ? BetType::Mista : BetType::Segno;
            if (mista < 12) ++mista;
        }
        ProposedBet bet;
        bet.type = type;
        for (int i = 0; i < 3; ++i) {
            const std::size_t r = permutation[drawn[i]];
            bet.legs[i].row = r;
            if (type == BetType::Segno) {
                bet.legs[i].event = table[r][col_sign];
                continue;
            }
            std::array<int, 3> choices{};
            int count = 0;
            for (int c : {int(col_sign), int(col_under_over), int(col_gg_ng)})
                if (!table[r][c].empty()) choices[count++] = c;
            if (count > 0) bet.legs[i].event = table[r][choices[draw(count)]];
        }
        bets.push_back(std::move(bet));
    }
    return bets;
}

std::vector<PredictionsTablePage> predictions_table_pages(std::size_t matches) {
    std::vector<PredictionsTablePage> pages;
    std::size_t first = 0;
    do {
        const std::size_t end = std::min(matches, first + predictions_rows_per_page);
        pages.push_back({first, end,
                         predictions_header_twips + static_cast<int>(end - first) * predictions_row_twips});
        first = end;
    } while (first < matches);
    return pages;
}

}  // namespace qd::predictions
