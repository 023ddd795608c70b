#pragma once
// The analysis chooser: the league panel (leagues, match days or a date
// window, seasons, result options, cups tick, "CALCOLO") and the cup-match
// picker panel. Its state is analysis::ChooserModel and the picker's lists;
// the widgets show them and the handlers change them through the core rules.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "analysis/chooser_model.h"
#include "analysis/cup_picker.h"
#include "betting/ui/frmquadrivo_search.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

class QMenu;
namespace qd::ui {
class FlexGrid;
class ListView;
}

namespace qd::analysis::ui {

// The league rows' list: as tall as its rows, or as `room` lets it be.
class LeagueListScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int room = 1 << 20;
};

class Form_scelta_camp : public qd::ui::Form,
                         public qd::betting::ui::SearchChooser,
                         public qd::betting::ui::ReopeningChooser {
    Q_OBJECT
public:
    explicit Form_scelta_camp(QWidget* parent = nullptr);
    ~Form_scelta_camp() override;
    // The entries of its lists, the ticks and the chosen matches' title in
    // the interface language.
    void translate_texts() override;

    ChooserModel& model() { return model_; }
    const std::vector<CupChoice>& chosen_list() const { return chosen_; }

    // --- set-up (run by the openers)
    Q_INVOKABLE void campionati_tutti() override;
    Q_INVOKABLE void carica_combo_scelta_giornata();
    void carica_cmbanno();
    // A saved system being reopened: its mode, date and days (applied once).
    void apply_restored_settings(const RestoredAnalysisSettings& s) override;
    // The reopening's progress window ("Lettura Dati Scommessa"): the large
    // progress panel in place of the league panel.
    void show_reading_progress() override;
    void hide_reading_progress() override;
    // The saved choice of a reopened system, shown without running a handler.
    void apply_saved_choice(const SavedChoice& choice, const std::vector<CupChoice>& cups) override;

    // --- league panel handlers
    void Check1_Click(int index);
    void Combo1_Click();
    void Command1_Click();   // "..."
    void Option1_Click(int index);
    void CMBCAMPIONATOB_Click();
    void cmdconferma_camp_Click();  // CALCOLO
    void Command7_Click();   // the cup panel
    void cmdannulla_Click(); // the league panel back
    void Command5_Click();   // Esci
    void Command2_Click();   // Aggiorna Archivi On Line

    // --- cup-match picker
    void carica_griglia();
    void carica_campionato(const QString& nomedb);
    void ListView1_Click(int item);   // 1-based
    // A click on the match grid's row: ticks or unticks the match.
    void set_match_tick(int grid_row, bool ticked);
    void conferma_selezione();
    void mnueliminaselezionata_Click();
    void mnututte_Click();
    void cmdconferma_Click();

    // --- SearchChooser
    ChooserState chooser_state() const override;
    QWidget* chooser_window() override { return this; }
    void set_progress_captions(const QString& text) override;
    void show_league(const QString& caption) override;
    void set_progress_bars(double fraction) override;
    void set_team_count_tag(int slot, const QString& teams) override;
    void hide_chooser() override;
    bool keeps_result_hidden() const override;

    // --- controls
    std::array<qd::ui::CheckBox*, 46> Check1{};
    std::array<qd::ui::ComboBox*, 45> cmbgior_camp{};
    std::array<QLabel*, 45> lblserie{};
    qd::ui::ComboBox* Combo1;
    std::array<QRadioButton*, 2> Option1{};  // the analysis mode: one of two, drawn as option buttons
    qd::ui::TextBox* txtData;
    qd::ui::ComboBox* cmbGG;
    qd::ui::ComboBox* CMBCAMPIONATOB;
    qd::ui::ComboBox* CMBCAMPIONATOB2;
    qd::ui::ComboBox* CMBCAMPIONATOB3;
    qd::ui::CheckBox* chkPartitaInEsame;
    qd::ui::CheckBox* Check3;
    qd::ui::CheckBox* Check4;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command5;
    QPushButton* Command7;
    QPushButton* cmdconferma_camp;
    QWidget* Picture6;
    LeagueListScroll* league_list;  // the league rows, scrolling
    QWidget* Picture1;
    QWidget* Pic_progress;
    QWidget* pic_barra;
    QLabel* Label2_0;
    QLabel* lblapri;
    QWidget* pic_bigprogress;   // the reopening's progress: caption and bar
    QLabel* lblmsgprogress;
    QWidget* pic_bigbarra;
    QWidget* Frame_comp;
    qd::ui::ListView* ListView1;
    qd::ui::FlexGrid* MSFlexGrid1;
    qd::ui::FlexGrid* MSFlexGrid2;
    QLabel* lbltitologriglia;
    QPushButton* cmdconferma;
    QPushButton* cmdannulla;
    QPushButton* Command4;
    QMenu* Mnugestione;

protected:
    void showEvent(QShowEvent* e) override;
    void Form_Unload(bool& cancel) override;
    // The frame's close box leaves as "Esci" does: the betting window loaded
    // beside the chooser goes with it (else it would stay loaded, hidden, and
    // keep the main menus disabled with no window on the screen).

private:
    // Sizes the league list so that the window fits the client area.
    void fit_league_list();
    void build_league_panel();
    // The match-day lists as wide as "Terminato" in the interface language.
    void fit_day_lists();
    void build_cup_panel();
    // The predictions commands' chooser: the date group, the progress line,
    // "Esci" and "CALCOLO" alone; the leagues that the set-up ticks are
    // analysed by date.
    void show_compact();
    // The predictions search found no match: why, in the user's words (the
    // archives end before the date searched, or nothing in its days).
    void tell_nothing_to_predict();
    // A step of the chooser failed: said in the user's words, the error's
    // own text logged.
    void tell_failure(const QString& what_failed, const std::exception& e);
    void show_model();
    void show_chosen();
    void show_matches();
    void set_commands_enabled(bool on);
    int selected_archive() const;  // index into items_, -1 none

    ChooserModel model_;
    bool showing_ = false;          // widgets being set from the model
    bool opened_ = false;           // shown once (sized and centred)
    bool setting_up_ = false;
    std::vector<CupArchiveItem> items_;
    std::vector<PickerMatch> matches_;  // the shown archive's grid rows
    int shown_item_ = -1;
    std::vector<CupChoice> chosen_;
    int chosen_current_ = -1;
    // The window's place and size before the cup panel took the league
    // panel's place, given back with the league panel.
    qd::ui::WindowPlace cup_panel_place_;
};

void register_Form_scelta_camp();

}  // namespace qd::analysis::ui
