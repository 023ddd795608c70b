#pragma once
// The part of form_scomp that holds the bookmaker odds panel, the red dots,
// the best-bookmaker development ("SVE"), the reduction by minimum
// guarantee and the stabilisation of the reduced bets. Its state lives in
// ReductionState; its chain steps are one ReductionHooks installed with
// form_scomp::add_hooks.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

#include <array>
#include <string>
#include <vector>

#include "decomposition/reduction_model.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/ui/controls.h"
#include "platform/ui/guards.h"

namespace qd::decomposition::ui {

class form_scomp::OddsReductionPart : public QObject {
public:
    explicit OddsReductionPart(form_scomp* w);

    ReductionState state;
    std::vector<std::string> unit_stakes;  // cmbScomm's list
    ReductionHooks hooks;

    // Odds panel.
    QFrame* Framequote = nullptr;
    QLabel* lblpartita = nullptr;
    std::array<QLineEdit*, kBookmakers> txtbkm{}, txtcod{}, txtquota{};
    QPushButton* Command6 = nullptr;  // "Conferma"
    QPushButton* Command7 = nullptr;  // "Annulla"
    std::array<QLabel*, 21> ShapeSVE{};
    // Best bookmakers, reduction, stabilisation.
    QPushButton* Command5 = nullptr;
    qd::ui::ComboBox* Combo1 = nullptr;
    QPushButton* cmdriduzione = nullptr;
    QFrame* Frame_rid = nullptr;
    QFrame* Frame_msg = nullptr;
    QCheckBox* Check_msg = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command13 = nullptr;
    QPushButton* Command18 = nullptr;
    // The summary labels of the reduced bets.
    QLabel *lblvinmin = nullptr, *lblvinmax = nullptr, *lblscomgen = nullptr, *lbltotoalescomm = nullptr,
           *lblresamin = nullptr, *lblresamax = nullptr, *lblvinmaxott = nullptr, *lblresatotale = nullptr;

    // form_scomp_bookmakers.cpp
    void lbldesc_DblClick(int r);
    void carica_bkm(int entry);
    void Command6_Click();
    void Command7_Click();
    void Command5_Click();
    void show_dots();
    // form_scomp_reduction.cpp
    void inizializza_lista_ridotti();
    void cmdriduzione_Click(bool reapply);
    void Command4_Click();
    void stab_ridotte();
    void Command18_Click();
    void show_reduction();
    // The guarantee list's texts in the interface language of the moment.
    void translate_choices();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A step of the part run as the window runs its chains: commands off, the
    // hourglass, the controls following the model afterwards.
    template <class F>
    void chain(F&& step) {
        {
            qd::ui::BusyCommands busy(w_);
            qd::ui::HourglassPointer hourglass;
            try {
                step();
            } catch (...) {
                w_->show_model();  // the part's controls with it
                throw;
            }
        }
        w_->show_model();
    }
    void build_odds_panel();
    void build_commands();
    void txtbkm_Change(int b);
    std::filesystem::path program_file(const char* name) const;

    form_scomp* w_;
    bool tax_list_held_ = false;  // the development in force holds the tax list
    bool completing_ = false;     // completion flag
    bool completion_guard_ = false;
};

}  // namespace qd::decomposition::ui
