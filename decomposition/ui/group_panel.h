#pragma once
// What the two decomposition windows (football form_scomp, Formula 1
// form_f1L) share on screen, built and shown in one place: the frame they are
// laid out in (the event rows and the win figures on the left, the group
// panel and the amounts on the right, the command bar along the bottom), the
// group panel itself (a row per group size: tick, view button, counts,
// developed mark, and the totals row) and the amount lists.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "decomposition/decomposition_model.h"
#include "platform/ui/controls.h"

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace qd::decomposition::ui {

// The caption of group g (0 "Ambi" .. 11 "Gruppi da 13"), untranslated.
const char* group_caption(int g);

// The window's frame: `left` holds the event rows then the win figures,
// `right` the group panel then the amounts, `columns` the two (a panel that
// takes the rows' place goes in front), the command bar below them all.
struct DecompositionFrame {
    QHBoxLayout* columns = nullptr;
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;
    QVBoxLayout* outer = nullptr;
    void build(QWidget* window);
    void add_command_bar(QWidget* bar);
};

class GroupPanel {
public:
    virtual ~GroupPanel() = default;

    QFrame* Frame2 = nullptr;
    std::array<QCheckBox*, 12> Check1{};
    std::array<QLabel*, 13> lblint{}, lblfiltrate{};
    std::array<QLabel*, 13> lblridotte{};  // football only (the reduced column)
    std::array<QLabel*, 12> lblsvil{};
    std::array<QPushButton*, 12> cmdtipovis{};

protected:
    // Frame2 in `window`: the headings, a row per group size (the ticks
    // reach `on_tick`, unless `quiet` says the window is showing its model)
    // and the totals row 13; the reduced column when `reduced`. The view
    // buttons start enabled or not as given. Returns Frame2's grid.
    QGridLayout* build_group_panel(QWidget* window, bool reduced, bool ticked, bool view_buttons_enabled,
                                   std::function<void(int)> on_tick, const bool& quiet);
    // The counts, filtered and reduced captions, developed marks and totals.
    void show_group_counts(const DecompositionModel& m);
    // The ticks and their enabled states (`frozen`: none may change).
    void show_group_ticks(const DecompositionModel& m, bool frozen, bool& quiet);
};

// An amount list with its caption on `row` of `grid` (caption in column 0,
// list in column 1).
qd::ui::ComboBox* add_amount_list(QGridLayout* grid, QWidget* parent, const char* name, const char* caption, int row);
// Fills an amount list whole, no handler running; nothing chosen.
void fill_amount_list(qd::ui::ComboBox* combo, const std::vector<std::string>& items);

}  // namespace qd::decomposition::ui
