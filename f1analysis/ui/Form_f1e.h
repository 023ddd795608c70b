#pragma once
// The grand-prix picker: the list of Formula 1 and motorbike championships,
// the grands prix of the one shown with their tick cell, the chosen grands
// prix (one per championship archive), the season the analysis starts from,
// and "&Conferma", which analyses the chosen grands prix and hands them to
// the Formula 1 betting window.
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <array>
#include <string>
#include <vector>

#include "archives/catalogue_lists.h"
#include "f1analysis/picker.h"
#include "platform/db/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"

namespace qd::f1analysis::ui {

struct PickerWindowModel {
    std::vector<archives::ArchiveListRecord> list;   // list3.dat, item i + 1 shows list[i]
    PickerModel picker;                                // the chosen grands prix
    std::string shown_file;                            // the championship in the grand-prix grid
    int shown_item = 0;                                // its list item (1-based; 0 none)
    db::Database archive;                              // its archive, open
    GrandPrixListing listing;                          // grid row n shows listing.rows[n - 1]
    bool placing_check_box = false;
    int check_box_row = 0;                             // the grand-prix row under Check2 (its Tag)
};

class Form_f1e : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_f1e(QWidget* parent = nullptr);
    ~Form_f1e() override;

    PickerWindowModel& model() { return model_; }

    // --- public procedures
    void Form_Initialize();
    // The grand-prix grid's ticks in the interface language.
    void translate_texts() override;
    void Form_Load();
    void inizializza_griglia();
    void carica_griglia();
    void carica_msflexgrid();
    void carica_campionato(const std::string& nomedb);
    void conferma_selezione(const std::string& strgp);
    void cmdconferma_Click();
    // A saved Formula 1 system reopened: its chosen grands prix and season
    // choice (0 "In Corso", 1 "Precedente") are written back, the picker is
    // shown and "&Conferma" runs. True when the analysis ran and the betting
    // window holds its table (the user has been told why otherwise). The
    // archives it could not read are not told but put in `skipped` (when
    // given): the reopening tells why the system does not open, once.
    bool restore_and_confirm(std::vector<ChosenGrandPrix> chosen, int season_index,
                             std::vector<std::string>* skipped = nullptr);

    // --- event handlers
    void ListView1_Click();
    void MSFlexGrid1_Click();
    void Check2_Click();
    void MSFlexGrid2_Click();
    void MSFlexGrid2_MouseDown(int button);
    void mnueliminaselezionata_Click();
    void mnututte_Click();
    void Command4_Click();

    // --- controls
    QWidget* Frame_comp = nullptr;
    qd::ui::Shape* Shape_comp = nullptr;
    QWidget* Frame2 = nullptr;
    QLabel* Label4_3 = nullptr;
    qd::ui::ListView* ListView1 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    qd::ui::CheckBox* Check2 = nullptr;
    std::array<QLabel*, 9> Label2{};   // 1, 2, 6, 7, 8 used
    QWidget* Image1 = nullptr;
    QWidget* Image2 = nullptr;
    QPushButton* cmdconferma = nullptr;
    QPushButton* cmdannulla = nullptr;
    QPushButton* Command4 = nullptr;
    QLabel* lbltitologriglia = nullptr;
    qd::ui::FlexGrid* MSFlexGrid2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    qd::ui::ComboBox* CMBCAMPIONATOB3 = nullptr;
    QMenu* Mnugestione = nullptr;
    QAction* mnueliminaselezionata = nullptr;
    QAction* mnututte = nullptr;

protected:
    void Form_Unload(bool& cancel) override;
    // Centred in the client area at its first showing in its frame.
    void showEvent(QShowEvent* e) override;

private:
    bool centred_ = false;
    void show_chosen();
    void write_title();
    void unmark_archive(const std::string& file);
    const archives::ArchiveListRecord* shown_entry() const;
    PickerWindowModel model_;
    bool title_written_ = false;  // the grid's title shows the chosen grands prix
    bool restoring_ = false;      // "Conferma" run by the reopening of a saved system
    std::vector<std::string> skipped_;  // the archives the last "Conferma" could not read
};

}  // namespace qd::f1analysis::ui
