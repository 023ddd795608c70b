#pragma once
// What the archive window's "Classifica &Piloti" and "&Riepilogo" run: the
// drivers' or riders' standings, the constructors' standings and the season
// summary of the championship open in the window, written into the standings
// and summary windows.
#include <span>

namespace qd::archives::ui {
class Form_f1;
}

namespace qd::f1analysis::ui {

// Form_f1.classifica_piloti / classifica_piloti_moto: reads the championship
// once, fills the drivers' grid of Form_f1c (loaded when needed), hides the
// archive window and sizes the standings window.
void classifica_piloti(archives::ui::Form_f1& archive, std::span<const int> points_table);
// Form_f1.classifica_costruttori: the constructors' grid, the legend of the
// championship's kind, the caption; centres and shows the standings window.
void classifica_costruttori(archives::ui::Form_f1& archive);
// Form_f1.riepilogo: builds the summary matrix of `view` in Form_f1d; lays
// out, captions and shows the window when it is not visible yet.
void riepilogo(archives::ui::Form_f1& archive, int view);

// Installs the three procedures in the archive window and registers the
// windows "Form_f1c", "Form_f1d" and "Form_f1e" with the main window.
void register_f1analysis_windows();

}  // namespace qd::f1analysis::ui
