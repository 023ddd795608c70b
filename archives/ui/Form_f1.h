#pragma once
// The Formula 1 and motorbike archive window: the list of championships, the
// result grid of the chosen one, its detail views, the result row editor
// (frame_modifica), the new grand prix panel (Frame_newgp), deletion of a
// championship, and the doors to the creation window, the grand prix view and
// the standings. The rules live in archives/f1_archive.h.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archives/f1_archive.h"
#include "platform/db/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"

namespace qd::archives::ui {

class Form_f1;

// The standings and the season summary are computed elsewhere; their code
// installs these entry points (each gets the window, whose `model().db` is
// the open championship). Unset entries do nothing.
struct F1StandingsHooks {
    std::function<void(Form_f1&)> classifica_piloti;
    std::function<void(Form_f1&)> classifica_piloti_moto;
    std::function<void(Form_f1&)> classifica_costruttori;
    std::function<void(Form_f1&, int view)> riepilogo;
};
F1StandingsHooks& f1_standings_hooks();

enum class F1EditorMode { Closed, NewRow, Edit };

// State of the window that the original kept in tags, captions and globals.
struct F1WindowModel {
    std::string archive_folder;
    db::Database db;                           // the championship shown (exclusive)
    std::string loaded_archive_name;           // f1####.mdb
    std::vector<F1Row> rows;                   // grid row i shows rows[i - 1]
    F1GridSource grid_source;
    F1EditorMode editor = F1EditorMode::Closed;
    std::int64_t edit_id = 0;                  // the provisional row, or the row under edit
    std::optional<RowBoxes> loaded_boxes;      // the boxes as the row under edit filled them
    int highlighted_row = 0;                   // 0: none
    bool row_selected_flag = false;
    bool deleting_key_flag = false;
};

class Form_f1 : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_f1(QWidget* parent = nullptr);
    ~Form_f1() override;

    F1WindowModel& model() { return model_; }
    const F1WindowModel& model() const { return model_; }

    // --- public procedures
    static QColor colorecella(int column_plus_one);
    static QColor colorecella2(int column_plus_one);
    void ListView1_Click();
    // The grid's columns fitted again to the headings of the new language.
    void translate_texts() override;
    // Compacts the open championship; false when it failed (the user was told).
    bool compatta_riprstina(const std::string& nomedb);
    void inizializza_griglia();
    void scrivi_lista();
    void carica_griglia();
    void carica_campionato(const std::string& nomedb);
    void carica_msflexgrid();
    void abilita_pulsanti(bool abilitati);
    void classifica_piloti();
    void classifica_piloti_moto();
    void classifica_costruttori();
    void riepilogo(int view);
    void controllo_integrita(const std::string& nomedb);
    void aggiorna_piloti();
    // The list entry selected (nullptr when none).
    std::optional<ArchiveListRecord> selected_entry() const;
    // A change of the open championship refused (also one the grand prix
    // view made): `heading` (translated), then what could not be written,
    // named as the list shows it, and why.
    void report_write_failure(const QString& heading, const std::exception& e);

    // --- event handlers
    void MSFlexGrid1_Click();
    void MSFlexGrid1_MouseDown(int button);
    void mnudettgp_Click();
    void mnudettpilota_Click();
    void mnuannulladet_Click();
    void mnueliminasel_Click();
    void cmdnuovacomp_Click();
    void cmdvis_gp_Click();
    void cmdpiloti_Click();
    void cmdriepilogo_Click();
    void cmdesci_Click();
    // row editor
    void Command1_Click();
    void MSFlexGrid1_DblClick();
    void cmdsalva_Click();
    void cmdannulla_Click();
    void cmdelimina_Click();
    void txtarchivio_Edited(int index);
    void txtarchivio_LostFocus(int index);
    // new grand prix
    void cmdnuovogp_Click();
    void cmdnewgp_Click();
    void Combo1_Click();
    void cmdcomfermagp_Click();
    void Command3_Click();

    // The rows the grid shows, and the selected list entry's type.
    int grid_data_rows() const;
    QMenu* shown_popup() const { return last_popup_; }
    bool unloading() const { return unloading_; }

    // --- controls
    QWidget* Frame1 = nullptr;
    QWidget* Frame2 = nullptr;
    QLabel* Label4 = nullptr;
    std::array<QLabel*, 2> Label2{};
    qd::ui::ListView* ListView1 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    QPushButton* cmdnuovacomp = nullptr;
    QPushButton* cmdnewgp = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdelimina = nullptr;
    QPushButton* cmdvis_gp = nullptr;
    QPushButton* cmdpiloti = nullptr;
    QPushButton* cmdriepilogo = nullptr;
    QPushButton* cmdesci = nullptr;
    // row editor
    QWidget* frame_modifica = nullptr;
    std::array<qd::ui::TextBox*, 7> txtarchivio{};
    QPushButton* cmdannulla = nullptr;
    QPushButton* cmdsalva = nullptr;
    QPushButton* cmdnuovogp = nullptr;
    QLabel* Label7 = nullptr;
    // new grand prix panel
    QWidget* Frame_newgp = nullptr;
    QLabel* Label6_0 = nullptr;  // "Elenco Piloti Partecipanti"
    QLabel* Label6_1 = nullptr;  // "Nome Pilota"
    QLabel* Label6_2 = nullptr;  // "Scuderia"
    std::array<qd::ui::TextBox*, 3> txtnewgp{};
    qd::ui::ComboBox* Combo1 = nullptr;
    QScrollArea* frame_est = nullptr;
    QWidget* Frame_int = nullptr;
    std::vector<QLabel*> lblnump;
    std::vector<qd::ui::TextBox*> txtpilota;
    std::vector<qd::ui::TextBox*> txtscuderia;
    QPushButton* Command3 = nullptr;
    QPushButton* cmdcomfermagp = nullptr;
    // pop-up menus
    QMenu* mnuelimina = nullptr;
    QMenu* mnudettaglio = nullptr;
    QMenu* mnuannulla = nullptr;
    QAction* mnueliminasel = nullptr;
    QAction* mnudettgp = nullptr;
    QAction* mnudettpilota = nullptr;
    QAction* mnuannulladet = nullptr;

protected:
    // Closing with the editor open asks whether to save what it holds.
    void Form_QueryUnload(bool& cancel) override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void build_layout();
    void build_editor();
    void build_newgp_panel();
    void fill_grid(const std::vector<F1Row>& rows);
    // Columns as wide as their headings and texts; grid and window widen by it.
    void fit_columns();
    // The "Nuovo GP" list's driver and team boxes as wide as their longest
    // text (their designed widths the least); the list, its headings, the
    // panel and the window widen with them.
    void fit_newgp_list();
    void paint_row(int row, bool editing);
    void show_detail(F1View view);
    void close_archive();
    // The grand prix view and the season summary read the championship this
    // window has open: they go when it opens another one, deletes it or
    // unloads, never to show another championship's rows under their own
    // title.
    void unload_championship_views();
    void archive_in_use(const std::string& file);
    void popup(QMenu* menu);
    void open_editor_panel(double height);
    void set_box(int index, const std::string& text);
    bool unstorable(const std::string& box_label, qd::ui::TextBox* focus);
    // A new grand prix refused for the date typed in `date_box`: says so and
    // gives the box the focus.
    void invalid_grand_prix_date(qd::ui::TextBox* date_box);
    void after_change(std::optional<int> top_row);

    F1WindowModel model_;
    QMenu* last_popup_ = nullptr;
    bool unloading_ = false;
    bool centred_ = false;
    double asked_window_width_ = 0;  // twips, the width fit_columns last asked for
};

// The message shown when the text typed into the box labelled `box_label`
// (Italian) holds a character the archive files cannot hold; the archives'
// shared refusal, translated. Empty when the text fits.
QString f1_unstorable_message(const std::string& box_label, const QString& text);

// Registers "Form_f1", "Form_f1a" and "Form_f1b" with the main window.
void register_f1_windows();

}  // namespace qd::archives::ui
