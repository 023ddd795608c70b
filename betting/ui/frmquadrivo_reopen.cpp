// The selections of a reopened football system put back on the rows they
// were made on (betting/remark_selections.h): a saved cell keeps the
// selection the position restore made on a row of its teams; a cell the
// restore did not place goes to a row of its teams anew, and a saved match
// that is gone is asked about once per cell. When anything moved, the counts
// and the bets are rebuilt from the working table as "Integrali" builds
// them, so no bet stands on another match or on a missing one.
#include <unordered_map>

#include "betting/remark_selections.h"
#include "betting/selection.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/db/db.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"

namespace qd::betting::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString tr_q(std::string_view italian) { return q(mod_var::translate_text(italian)); }
std::string odds_field(int column) { return "\"" + std::to_string(column + 85) + "\""; }

db::Value text_or_null(const std::optional<std::string>& s) { return s ? db::Value(*s) : db::Value(); }

}  // namespace

void frmquadrivo::verifica_partite_scommessa()
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    const std::vector<SavedSelectedCell> saved = std::move(model_.saved_selected_cells);
    model_.saved_selected_cells.clear();

    // The grid's rows: their keys and match numbers.
    std::vector<std::string> keys;
    std::vector<int> numbers;
    for (int r = 2; r < g.Rows(); ++r) {
        keys.push_back(match_key(g.text_utf8(r, 0), g.text_utf8(r, 1)));
        numbers.push_back(match_number_of_row(r));
    }
    std::unordered_map<int, std::size_t> row_of_number;
    for (std::size_t k = 0; k < numbers.size(); ++k) row_of_number.try_emplace(numbers[k], k);

    // The cells the restore selected: the odds fields in use, and each row's
    // code and schedule number as restored.
    std::vector<GridSelectedCell> selected;
    std::unordered_map<std::size_t, std::pair<db::Value, db::Value>> restored_codes;
    {
        db::Recordset rs = model_.working_database.open_select(kWorkingTable, "", "\"171\" ASC");
        for (; !rs.eof(); rs.move_next()) {
            const int number = static_cast<int>(rs.field("171").value().to_double());
            const auto row = row_of_number.find(number);
            if (row == row_of_number.end()) continue;
            restored_codes[row->second] = {rs.field("172").value(), rs.field("177").value()};
            for (int column = 2; column <= 64; ++column) {
                const db::Value v = rs.field(std::to_string(column + 85)).value();
                if (!v.is_null()) selected.push_back({row->second, column, v.to_text()});
            }
        }
    }
    std::sort(selected.begin(), selected.end(), [](const GridSelectedCell& a, const GridSelectedCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });

    const RemarkPlan plan = remark_selections(keys, selected, saved);

    // One question per saved cell whose match has gone; "No" gives up the
    // opening before anything changes.
    for (std::size_t entry : plan.missing) {
        const QString text = tr_q("La partita") + " " + q(saved[entry].match_key) + " " +
                             tr_q("non è più presente in archivio. Aprire ugualmente la scommessa?");
        if (qd::ui::MsgBox(text, qd::ui::vbYesNo, tr_q("Quadrivo Orbis") + " 2012", this) != qd::ui::vbYes) {
            Unload();
            return;
        }
    }
    if (plan.same_as_restored) return;

    {
        db::Database& work = model_.working_database;
        db::Transaction tr(work);
        for (const GridSelectedCell& c : plan.clear)
            work.execute("UPDATE TMP SET " + odds_field(c.column) + " = NULL, \"172\" = NULL, \"177\" = NULL WHERE \"171\" = ?",
                         {db::Value(numbers[c.row])});
        for (const RemarkPlan::Mark& m : plan.marks) {
            const SavedSelectedCell& cell = saved[m.entry];
            std::vector<db::Value> values;
            if (m.restored) {
                // The row's own selection as the restore made it.
                const auto& codes = restored_codes[m.row];
                values = {text_or_null(selected[*m.restored].odds_text), codes.first, codes.second};
            } else {
                values = {text_or_null(cell.odds_text), text_or_null(cell.schedule_code),
                          text_or_null(cell.schedule_number)};
            }
            values.emplace_back(numbers[m.row]);
            work.execute("UPDATE TMP SET " + odds_field(cell.column) + " = ?, \"172\" = ?, \"177\" = ? WHERE \"171\" = ?",
                         values);
        }
        tr.commit();
    }

    // The counts of the selections as the working table now holds them.
    model_.working_recordset = model_.working_database.open_select(kWorkingTable, "", model_.grid_order_by);
    model_.match_event_counts.assign(static_cast<std::size_t>(model_.working_recordset.record_count()) + 1, 0);
    {
        db::Recordset rs = model_.working_database.open_select(kWorkingTable, "", "\"171\" ASC");
        for (; !rs.eof(); rs.move_next()) {
            const int number = static_cast<int>(rs.field("171").value().to_double());
            if (number < 1 || static_cast<std::size_t>(number) >= model_.match_event_counts.size()) continue;
            for (int column = 2; column <= 64; ++column)
                if (!rs.field(std::to_string(column + 85)).value().is_null())
                    ++model_.match_event_counts[static_cast<std::size_t>(number)];
        }
    }
    popola_griglia_tot(statistics_grid().odds_view);
    aggiorna_prospetto();
    // The bets again, as "Integrali" makes them: the saved filter result and
    // stabilisation no longer describe these selections; the links stay.
    bool any = false;
    for (std::size_t m = 1; m < model_.match_event_counts.size(); ++m) any = any || model_.match_event_counts[m] > 0;
    if (any)
        Command12_Click();
    else
        model_.bets = GeneratedBetList{};
    show_summary();
}

}  // namespace qd::betting::ui
