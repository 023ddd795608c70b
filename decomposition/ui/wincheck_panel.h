#pragma once
// The controls both decomposition windows use for their win checks: the two
// check buttons, the simulation column (a box beside each event row, the
// labels "Controllo" and "Annulla Simulazione", the blinking picture and its
// timer) and the winnings panel (grid, count, total, "Esci").
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <vector>

#include "decomposition/win_checks.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"

namespace qd::decomposition::ui {

struct WinCheckControls {
    QPushButton* cmdcontrollo = nullptr;  // "Controllo Vincita (Reale)"
    QPushButton* Command3 = nullptr;      // "Controllo Vincita (Simulato)"
    QFrame* frameSimul = nullptr;
    std::vector<QCheckBox*> Checksimul;   // box i beside row i + 1
    std::array<QPushButton*, 2> lblctrlsimul{};  // 0 "Annulla Simulazione", 1 "Controllo"
    QLabel* Image2 = nullptr;
    QTimer* Timer1 = nullptr;             // 250 ms
    QFrame* pic_vincite = nullptr;
    qd::ui::FlexGrid* MSFlexGrid2 = nullptr;
    QFrame* Frame6 = nullptr;
    std::array<QLabel*, 2> Label23{};
    QLabel* lbltotalevincenti = nullptr;
    QLabel* lbltotalevincita = nullptr;
    QPushButton* Command16 = nullptr;     // "Esci"

    SimulationPanel simulation;
    CheckResult last_check;
    // The window's place and size before the panel, which "Esci" gives back.
    qd::ui::WindowPlace window_place;

    // Builds the controls: the buttons into `commands`, box i into row i + 1
    // of `rows` at `box_column` (rows 1..`boxes`), the simulation labels
    // below the rows (or, with `simulation_place`, in the first cell of that
    // grid, which lies outside the rows' scrolled area, and the rows keep the
    // boxes' column while the boxes are hidden), the panel as a hidden child
    // of `window`, left by its "Esci" whichever way the user leaves it.
    void build(QWidget* window, QBoxLayout* commands, QGridLayout* rows, int box_column, int boxes,
               QGridLayout* simulation_place = nullptr);

    // The grid back to its header row (hidden): the football headings pass
    // through the translation, the Formula 1 ones stand as they are.
    void prepare_grid(DecompositionKind kind);
    // Lists the winners (each win as listed), shows the count and the total
    // (their sum), hides the window's other
    // content (every shown child but the panel) and shrinks the window around
    // the panel, centred in the main window.
    void show_panel(QWidget* window, DecompositionKind kind);
    // "Esci": the content hidden by the panel shown again, the panel hidden,
    // the grid at its header row, the window's place and size as before the
    // panel.
    void leave_panel(QWidget* window);
    std::vector<QPointer<QWidget>> hidden_by_panel;

    // "Controllo Vincita (Simulato)": the boxes of rows 1..n, the labels and
    // the blinking picture (shown at once when `picture_at_once`), the window's
    // place kept. "Annulla Simulazione": all hidden again and the window given
    // back its place, whatever its commands and checks grew it to meanwhile.
    void open_simulation(QWidget* window, int n, bool picture_at_once);
    void close_simulation(QWidget* window);
    qd::ui::WindowPlace simulation_place;
    // The boxes, labels, picture and frame as the simulation holds them.
    void show_simulation();
    // One tick of the blink; the timer stops after the 51st.
    void blink_tick();
};

// The text of a stop of a real check, translated.
QString stop_message(const CheckStop& stop);
// The title of the checks' message boxes: "Quadrivo Orbis" translated, " 2012".
QString check_title();

}  // namespace qd::decomposition::ui
