#pragma once
// The grand-prix picker's model: the grands prix of the championship shown
// (one row per change of circuit, newest first) with the automatic tick of
// the oldest one without result, the list of chosen grands prix (one per
// archive) and the archive's marking of the chosen grand prix.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "f1analysis/forecast.h"

namespace qd::f1analysis {

struct GrandPrixGridRow {
    std::string gpn, date_text, circuit;   // columns 0..2 ("" for an unset value)
    std::optional<rt::Date> date;
    bool no_result = false;                // its newest row's arrival is 200 or unset
    std::int64_t row_id = 0;               // the archive row that started it
    bool operator==(const GrandPrixGridRow&) const = default;
};

struct GrandPrixListing {
    std::vector<GrandPrixGridRow> rows;    // grid rows 1..n
    // The row ticked by itself: the oldest one without result (index into rows).
    std::optional<std::size_t> auto_tick;
};
// Rows in date order (stored order within a date). Walked from the newest:
// a row whose circuit differs from the previous one's (exact comparison)
// starts a grid row; rows without circuit never do.
GrandPrixListing grand_prix_listing(std::span<const F1Row> rows_by_date);

// Marks in one transaction the rows of `circuit` (database comparison) as the
// archive's chosen grand prix and every other row with a circuit as not
// chosen; returns the rows marked.
std::int64_t mark_chosen_grand_prix(db::Database& archive, std::string_view circuit);
// Unmarks every marked row of the archive (an unset flag stays unset).
void clear_chosen_marks(db::Database& archive);
// Unmarks the rows with these identities.
void clear_marks(db::Database& archive, std::span<const std::int64_t> ids);

class PickerModel {
public:
    const std::vector<ChosenGrandPrix>& chosen() const { return chosen_; }
    // The current chosen row (last clicked or last added); -1 when none.
    int current() const { return current_; }
    void set_current(int index);

    // A tick: the archive's earlier row goes, the new one is appended and current.
    void choose(ChosenGrandPrix row);
    // An untick in the championship `file`: its row with that date and name
    // goes; false when there is none.
    bool untick(std::string_view file, std::string_view date_text, std::string_view circuit);
    // Removes the current row; returns it.
    std::optional<ChosenGrandPrix> remove_current();
    // Replaces the whole list (a saved system reopened); current is the last.
    void restore(std::vector<ChosenGrandPrix> rows);

    // "Gran Premi Selezionati  (n)", the Italian parts through `translate`.
    std::string title(const std::function<std::string(const std::string&)>& translate) const;

private:
    std::vector<ChosenGrandPrix> chosen_;
    int current_ = -1;
};

}  // namespace qd::f1analysis
