// The refills of the statistics grid and the side grid from the working
// table, and the unselected colours of a cell: a plain stand-in that keeps
// what the betting window relies on (one analysed match per row with its
// match number, red cells exactly where odds are stored, odds or
// percentages shown), to be completed with the grid's band colours.
#include <QColor>

#include <exception>

#include "analysis/working_table.h"
#include "betting/selection.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/flex_grid.h"

namespace qd::betting::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string percentage_text(const db::Value& v) {
    if (v.is_null()) return {};
    const double d = v.to_double();
    return d == 0 ? std::string() : rt::format_number(d, "###,##0.0");
}

// Text colour by value: blue from 75, red from 90.
QColor value_colour(double percentage) {
    if (percentage >= 90) return QColor(255, 0, 0);
    if (percentage >= 75) return QColor(0, 0, 255);
    return QColor(0, 0, 0);
}

void fill(frmquadrivo& w, bool odds, bool only_in_play) {
    BettingWindowModel& m = w.model();
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    qd::ui::FlexGrid& side = *w.MSFlexGrid3;
    // One read of the rows in the grid's order.
    db::Recordset rs = m.working_database.open_query("SELECT * FROM TMP ORDER BY " + m.grid_order_by);
    std::vector<int> numbers;
    g.setRedraw(false);
    int row = 2;
    g.setRows(2);
    for (; !rs.eof(); rs.move_next()) {
        bool in_play = false;
        for (int f = kFirstOddsField; f <= kLastOddsField && !in_play; ++f) in_play = !rs.value(f - 1).is_null();
        if (only_in_play && !in_play) continue;
        if (row >= g.Rows()) g.setRows(row + 1);
        const int number = static_cast<int>(rs.value(kMatchNumberField - 1).to_double());
        numbers.push_back(number);
        g.setTextMatrix(row, 0, rs.value(0).to_text());
        g.setTextMatrix(row, 1, rs.value(1).to_text());
        for (int c = 2; c <= 64; ++c) {
            const db::Value pct = rs.value(c);  // field c + 1: code c + 1
            const db::Value stored = rs.value(c + 84);  // field c + 85
            if (!stored.is_null()) {
                g.setTextMatrix(row, c, odds ? stored.to_text() : percentage_text(pct));
                g.set_cell_back_color(row, c, QColor(255, 0, 0));
                g.set_cell_fore_color(row, c, QColor(255, 255, 255));
            } else {
                g.setTextMatrix(row, c, odds ? std::string() : percentage_text(pct));
                g.set_cell_back_color(row, c, QColor());
                g.set_cell_fore_color(row, c, value_colour(pct.to_double()));
            }
        }
        for (int k = 0; k < 4; ++k)
            g.setTextMatrix(row, analysis::grid_ft_home_column + k, rs.value(analysis::ft_home_goals_field - 1 + k).to_text());
        ++row;
    }
    g.setRedraw(true);
    m.grid_match_numbers = std::move(numbers);
    side.setRows(g.Rows());
    for (int r = 2; r < side.Rows(); ++r) {
        const std::size_t k = static_cast<std::size_t>(r - 2);
        if (k >= m.grid_match_numbers.size()) {
            side.setTextMatrix(r, 0, "");
            side.setTextMatrix(r, 1, "");
            continue;
        }
        const int number = m.grid_match_numbers[k];
        std::string label;
        if (number >= 1 && static_cast<std::size_t>(number) <= m.analysed_matches.size())
            label = m.analysed_matches[static_cast<std::size_t>(number) - 1].match_league_label;
        side.setTextMatrix(r, 1, q(label).left(15));
    }
    // The schedule codes, row for row.
    db::Recordset codes = m.working_database.open_query("SELECT \"171\", \"172\" FROM TMP");
    std::vector<std::string> code_of;
    for (; !codes.eof(); codes.move_next()) {
        const auto n = static_cast<std::size_t>(codes.value(0).to_double());
        if (n >= code_of.size()) code_of.resize(n + 1);
        code_of[n] = codes.value(1).is_null() ? std::string() : codes.value(1).to_text();
    }
    for (std::size_t k = 0; k < m.grid_match_numbers.size(); ++k) {
        const auto n = static_cast<std::size_t>(m.grid_match_numbers[k]);
        side.setTextMatrix(static_cast<int>(k) + 2, 0, n < code_of.size() ? code_of[n] : std::string());
    }
}

}  // namespace

void frmquadrivo::popola_griglia_tot(bool odds) {
    try {
        fill(*this, odds, false);
    } catch (const std::exception&) {
        MSFlexGrid1->setRedraw(true);
    }
}

void frmquadrivo::popola_griglia_eventi(bool odds) {
    try {
        fill(*this, odds, true);
    } catch (const std::exception&) {
        MSFlexGrid1->setRedraw(true);
    }
}

void frmquadrivo::impostacolore(int col, int row) {
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    g.set_cell_back_color(row, col, QColor());
    bool ok = false;
    const double v = g.TextMatrix(row, col).replace('.', "").replace(',', '.').toDouble(&ok);
    g.set_cell_fore_color(row, col, value_colour(ok ? v : 0));
}

int frmquadrivo::match_number_of_row(int row) {
    const std::size_t k = static_cast<std::size_t>(row - 2);
    if (row < 2) return 0;
    // The search's own refill fills every match in the grid's order: the
    // numbers follow from the recordset then.
    if (model_.grid_match_numbers.size() != static_cast<std::size_t>(std::max(MSFlexGrid1->Rows() - 2, 0))) {
        model_.grid_match_numbers.clear();
        try {
            db::Recordset rs = model_.working_database.open_query("SELECT \"171\" FROM TMP ORDER BY " + model_.grid_order_by);
            for (; !rs.eof(); rs.move_next()) model_.grid_match_numbers.push_back(static_cast<int>(rs.value(0).to_double()));
        } catch (const std::exception&) {
            return 0;
        }
    }
    return k < model_.grid_match_numbers.size() ? model_.grid_match_numbers[k] : 0;
}

}  // namespace qd::betting::ui
