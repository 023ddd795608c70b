#pragma once
// The Formula 1 betting window: the driver grid over the drivers' analysis
// table (tmp.mdb, table TMP in its Formula 1 layout), its header buttons, its
// title strip with the result-check link, and the panels the rest of the
// window fills. The grand-prix picker lays it out, fills and shows it.
#include <QLabel>
#include <QPushButton>

#include <array>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"

namespace qd::betting::ui {

struct F1BettingModel {
    db::Database database;       // tmp.mdb
    db::Recordset recordset;     // the analysis table in the grid's order
    std::string query;           // the statement behind the grid (the original kept it in cmdprob2(9).Tag)
    // Lists of the generated bets, emptied by every new analysis.
    std::vector<std::string> circuits_in_play{std::string()};
    std::vector<std::string> files_in_play{std::string()};
    std::vector<float> bet_stakes{0.0f};
    bool odds_view = false;      // Command19: typed odds instead of percentages
    std::string sort_tag;        // "4".."7": the event the grid is sorted by (the original's cmdprob2(0).Tag)
};

class Form_f1g : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_f1g(QWidget* parent = nullptr);
    ~Form_f1g() override;

    F1BettingModel& model() { return model_; }

    // --- public procedures
    Q_INVOKABLE void iniz_f1();
    void disegna();
    // The choice lists; here it only starts the picker's bar (range 0..32019).
    void carica_quote();
    // Opens the analysis table of tmp.mdb and fills the grid (sorted by
    // championship, then driver). Throws when the table cannot be opened.
    void apri_dbtmp_f1();
    // Whether the archives hold a race result for some entry of the grid:
    // start positions for the pole buttons (7, 9), arrival positions otherwise.
    bool controllo_risultati(int index);
    // Header buttons: 8 "Campionato" sorts by championship and driver; 4..7
    // sort by their event (9: the pole position) and show "Verifica
    // Risultati" when results exist.
    void cmdprob2_Click(int index);
    void carica_griglia(bool quote);
    // "Verifica Risultati" (Form_f1g_verification.cpp): the drivers' archived
    // positions stored in "18" and "19", the sorted event's happened cells painted.
    void lblverris_Click(int index);

    // --- controls
    QWidget* Frame1 = nullptr;
    QWidget* pic_f1 = nullptr;
    std::array<QPushButton*, 10> cmdprob2{};
    qd::ui::FlexGrid* MSFlexGridF1 = nullptr;
    QWidget* Picture5 = nullptr;
    QLabel* lbltitolo = nullptr;
    std::array<QLabel*, 1> lblverris{};
    QWidget* Picture3 = nullptr;
    QWidget* Picture7 = nullptr;
    QWidget* Picture8 = nullptr;
    QWidget* Picture4 = nullptr;
    QPushButton* Command19 = nullptr;
    QPushButton* Command20 = nullptr;
    qd::ui::CheckBox* Check1 = nullptr;

protected:
    void Form_Unload(bool& cancel) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void open_query(const std::string& order_by);
    void install_verification_link();
    F1BettingModel model_;
};

// Registers "Form_f1g" with the main window.
void register_Form_f1g();

}  // namespace qd::betting::ui
