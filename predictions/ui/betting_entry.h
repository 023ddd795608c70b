#pragma once
// What the football betting window's buttons call: the predictions run at a
// level, the statistical pyramid, and the print command of the probability
// tables. The window gathers its grid, its recordset and its per-match
// arrays and hands them over; these functions ask, show and print.
#include <QWidget>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "predictions/pyramid.h"
#include "predictions/ui/Form_piramide.h"
#include "predictions/ui/frm_pronostici.h"

namespace qd::predictions::ui {

// Registers the predictions window "frm_pronostici" and the pyramid window
// "Form_piramide" with the window registry: the runs below load them through
// it, as child windows of the main window.
void register_predictions_windows();

// Shows a betting window again, in front, when it is still loaded: what the
// predictions and pyramid windows do when they close.
void show_betting_window_again(QWidget* betting_window);

// cmd_probAlta_Click / cmd_probMedia_Click (threshold 70 / 62). With the
// betting window visible, asks first (No: nothing happens). Two or more kept
// matches: the predictions window is shown and returned (a child window of
// the main window; closing it shows the betting window again when the run
// started from it); fewer: "Pronostici Statisticamente non Ricavabili" and
// nullptr, the betting window left as it was. Each run draws its bets from a
// generator seeded once from `seed`.
frm_pronostici* run_predictions(QWidget* betting_window, const PredictionsSource& source, int threshold,
                                std::uint64_t seed);

// cmd_piramide_Click over the working table's rows (read by
// read_pyramid_rows). Fewer than 18 matches: refusal; fewer than 100: the
// advice question; a slot search that fails: "Impossibile elaborare la
// Piramide."; otherwise the betting window is hidden and the pyramid shown
// as a child window of the main window (returned). Closing it shows the
// betting window again.
Form_piramide* run_pyramid(QWidget* betting_window, std::span<const PyramidRow> rows);

// The refusal of a probability print range over `rows` rows, saying the
// range the rows allow ("Intervallo di Stampa non valido: scegliere da 1 a 12.").
QString bad_print_range_text(std::int64_t rows);

// cmd_stampa_pr_Click of the football window: checks the range (last lowered
// to the record count; "Intervallo di Stampa non valido" for an empty, zero
// or reversed range) and prints the ticked sections in order through
// run_printout. `handicap_file` is archivi/hnd.dat (defaults side 1, "-1"
// when unreadable). Returns false when the range was refused.
struct ProbabilityPrintRequest {
    std::string first_text, last_text;  // the two boxes
    std::array<bool, 3> sections{};     // check_st_pr 0..2
    std::string handicap_file;
    std::vector<std::string> match_league_label;
    std::vector<int> match_day_number;
};
bool print_probability_sections(QWidget* parent, db::Recordset& grid_recordset, const ProbabilityPrintRequest& request);

// cmd_stampa_pr_Click of the Formula 1 window over the grid's data rows.
bool print_f1_probability(QWidget* parent, const std::string& first_text, const std::string& last_text,
                          std::span<const std::array<std::string, 9>> grid_rows);

}  // namespace qd::predictions::ui
