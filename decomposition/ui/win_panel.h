#pragma once
// Parts both decomposition windows build alike: the win-range panel with the
// stabilisation buttons, and the window side of a stake stabilisation (its
// messages and the unit-stake list).
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <initializer_list>
#include <vector>

#include "decomposition/decomposition_model.h"
#include "decomposition/stake_stabilisation.h"
#include "platform/ui/controls.h"
#include "printing/decomposition_summary.h"

class QGridLayout;

namespace qd::decomposition::ui {

struct WinPanelControls {
    // Label8(0): the caption in front of the bet count, naming what is
    // counted (generated, filtered or reduced bets).
    QLabel* Label8_0 = nullptr;
    QLabel* lblscomgen = nullptr;
    QLabel* lbltotoalescomm0 = nullptr;  // lbltotoalescomm(0)
    QLabel* lblvinmin = nullptr;
    QLabel* lblvinmax = nullptr;
    QLabel* lblresamin = nullptr;
    QLabel* lblresamax = nullptr;
    QLabel* lblvinmaxott = nullptr;
    QLabel* lblresatotale = nullptr;
    QPushButton* Command13 = nullptr;  // "Stabilizza Resa"
    QPushButton* Command18 = nullptr;  // "Annulla Stabilizzazione"
    QWidget* frame = nullptr;          // the panel (Frame6)

    // Builds the panel with its headings into `parent`'s new frame.
    QWidget* build(QWidget* parent);
    // The panel's texts and the buttons of the stabilised state; the count's
    // caption in the interface language, its trailing blanks kept.
    void show(const DecompositionModel& m);
};

// The stake controls that give way to each other as the stakes are
// stabilised and the stabilisation cancelled (the unit-stake list and its
// caption, the stabilisation mode): each keeps its place while hidden, and
// the caption is as wide as the longer of its two texts in the interface
// language, so no other control of the window moves. Called whenever the
// window shows its figures (a language switch included).
void keep_stake_places(QLabel* unit_stake_caption, const std::vector<QWidget*>& giving_way);

// The amounts panel's controls that follow the state of the stakes, as the
// model derives them for both windows: the caption in front of the unit
// stake (the list's, or "Scommesse ad Importo Variabile"), the list with its
// currency sign, the stabilisation's mode list; each keeps its place.
void show_stake_controls(const DecompositionModel& m, QLabel* caption, std::initializer_list<QWidget*> unit_stake_list,
                         QWidget* mode_list);

// The stabilisation's view of a window's lists. Messages are information
// boxes with the translated text.
class WindowStabilisationHost : public StabilisationHost {
public:
    WindowStabilisationHost(QWidget* window, qd::ui::ComboBox* cmbScomm, qd::ui::ComboBox* cmbstabilizza)
        : window_(window), cmbScomm_(cmbScomm), cmbstabilizza_(cmbstabilizza) {}
    void message(const std::string& italian) override;
    int unit_stake_index() const override { return cmbScomm_->ListIndex(); }
    int unit_stake_count() const override { return cmbScomm_->ListCount(); }
    std::string unit_stake_text(int index) const override { return cmbScomm_->List(index).toStdString(); }
    void select_unit_stake(int index) override { cmbScomm_->setListIndex(index); }
    StabilisationMode mode() const override {
        return cmbstabilizza_->ListIndex() == 1 ? StabilisationMode::MultiplesOf3 : StabilisationMode::Normal;
    }

private:
    QWidget* window_;
    qd::ui::ComboBox* cmbScomm_;
    qd::ui::ComboBox* cmbstabilizza_;
};

// The win figures a decomposition summary prints, as the panel shows them.
void put_win_figures(printing::DecompositionSummaryInput& in, const WinRangePanel& a);

}  // namespace qd::decomposition::ui
