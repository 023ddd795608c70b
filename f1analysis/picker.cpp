/*
 * Turns a championship's rows into the list of grands prix to pick from, writes the choice into
 * the archive's analizzare flags, and keeps the list of chosen grands prix in memory. The listing
 * is a pure pass over date-ordered rows, while the marking functions talk to the database and know
 * nothing of the model. The model's methods share the chosen list and a current index, which must
 * be -1 or point into the list, so each change of the list is followed by a new index.
 */
#include "f1analysis/picker.h"

#include "platform/runtime/numbers.h"

namespace qd::f1analysis {

GrandPrixListing grand_prix_listing(std::span<const F1Row> rows_by_date)
{
    GrandPrixListing out;
    std::string remembered;
    // Only neighbouring rows are merged: circuits read newest first as A, A, B, A give three grid
    // rows, so the input must be in date order.
    for (auto it = rows_by_date.rbegin(); it != rows_by_date.rend(); ++it) {
        const F1Row& r = *it;
        // A row without circuit leaves the remembered name alone, so A, unset, A is still one grid
        // row.
        if (!r.circuito || r.circuito->empty() || *r.circuito == remembered) continue;
        remembered = *r.circuito;
        GrandPrixGridRow g;
        g.gpn = r.gpn.value_or("");
        g.date = r.data;
        g.date_text = r.data ? rt::format_dmy(*r.data) : std::string();
        g.circuit = *r.circuito;
        // A text that val refuses leaves v at 0, so it counts as a result; only an unset arrival
        // or the value 200 does not.
        double v = 0;
        if (r.pos_a) {
            try {
                v = rt::val(*r.pos_a);
            } catch (...) {
            }
        }
        g.no_result = !r.pos_a || v == 200;
        g.row_id = r.id;
        out.rows.push_back(std::move(g));
        // The walk goes back in time and each hit overwrites the one before, so the last one
        // written is the oldest. The row is read through back() because g has been moved from.
        if (out.rows.back().no_result) out.auto_tick = out.rows.size() - 1;
    }
    return out;
}

std::int64_t mark_chosen_grand_prix(db::Database& archive, std::string_view circuit)
{
    // Both updates belong to one transaction, so the archive is not left with the old marks
    // cleared and the new ones missing. A circuit that matches no row still clears the others and
    // returns 0.
    db::Transaction tx(archive);
    archive.execute("UPDATE archivio SET analizzare = ? WHERE circuito <> ?", {db::Value(false), std::string(circuit)});
    const std::int64_t n =
        archive.execute("UPDATE archivio SET analizzare = ? WHERE circuito = ?", {db::Value(true), std::string(circuit)});
    tx.commit();
    return n;
}

void clear_chosen_marks(db::Database& archive)
{
    // A Null flag does not satisfy the <> test in SQL, which is what leaves unset flags unset.
    archive.execute("UPDATE archivio SET analizzare = ? WHERE analizzare <> 0", {db::Value(false)});
}

void clear_marks(db::Database& archive, std::span<const std::int64_t> ids)
{
    db::Transaction tx(archive);
    for (std::int64_t id : ids) archive.execute("UPDATE archivio SET analizzare = ? WHERE ID = ?", {db::Value(false), id});
    tx.commit();
}

void PickerModel::set_current(int index)
{
    current_ = (index >= 0 && index < static_cast<int>(chosen_.size())) ? index : -1;
}

void PickerModel::choose(ChosenGrandPrix row)
{
    // The earlier row goes before the new one is added, otherwise the new row would match its own
    // file and be erased too. Choosing again for a file therefore moves it to the end of the list.
    std::erase_if(chosen_, [&](const ChosenGrandPrix& c) { return c.file == row.file; });
    chosen_.push_back(std::move(row));
    current_ = static_cast<int>(chosen_.size()) - 1;
}

bool PickerModel::untick(std::string_view file, std::string_view date_text, std::string_view circuit)
{
    for (std::size_t i = 0; i < chosen_.size(); ++i) {
        const ChosenGrandPrix& c = chosen_[i];
        if (c.file == file && c.date_text == date_text && c.circuit == circuit) {
            chosen_.erase(chosen_.begin() + static_cast<std::ptrdiff_t>(i));
            // The index is held within the shorter list: with three rows and current 2, removing
            // one gives 1, and removing the sole row gives -1.
            set_current(std::min(current_, static_cast<int>(chosen_.size()) - 1));
            return true;
        }
    }
    return false;
}

std::optional<ChosenGrandPrix> PickerModel::remove_current()
{
    if (current_ < 0 || current_ >= static_cast<int>(chosen_.size())) return std::nullopt;
    // Copied out first, because the erase destroys the element that is to be returned.
    ChosenGrandPrix row = chosen_[static_cast<std::size_t>(current_)];
    chosen_.erase(chosen_.begin() + current_);
    set_current(std::min(current_, static_cast<int>(chosen_.size()) - 1));
    return row;
}

void PickerModel::restore(std::vector<ChosenGrandPrix> rows)
{
    chosen_ = std::move(rows);
    // An empty list gives 0 - 1 = -1, the value for no current row.
    current_ = static_cast<int>(chosen_.size()) - 1;
}

std::string PickerModel::title(const std::function<std::string(const std::string&)>& translate) const
{
    return translate("Gran Premi Selezionati") + "  (" + std::to_string(chosen_.size()) + ")";
}

}  // namespace qd::f1analysis
