#pragma once
// The cup archive window: the list of cup archives, the grid of the chosen
// archive's matches (all of them or one team's), the match editor, the
// deletion of a competition and the way to the creation window. The work on
// the archive lives in archives/ (cup_archive, cup_match_editor,
// archive_list_panel); this window gathers inputs and shows results.
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "archives/cup_archive.h"
#include "archives/cup_match_editor.h"
#include "archives/ui/archive_list_view.h"
#include "platform/db/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"

namespace qd::archives::ui {

// State of the window that the original kept in tags and form variables.
struct CupWindowModel {
    std::string archive_folder;
    db::Database cup_archive_db;          // the archive shown, open shared
    std::string loaded_archive_name;      // cl####.mdb, "" before the first load
    bool team_detail_flag = false;        // the grid shows one team's matches
    bool row_selected_flag = false;       // a row was clicked and is highlighted
    std::optional<int> highlighted_row;   // grid row last clicked (or saved, or reached by the keys)
    bool highlighted_by_click = false;    // highlighted_row was highlighted by a click
    std::vector<std::int64_t> row_ids;    // the match ID of each grid row from row 1 on, as last filled
    archives::CupMatchEditor editor;      // closed / new row / edit
    bool deleting_key_flag = false;       // last key in an editor box: Backspace or Delete
};

inline const QColor kCupHighlightBack{0, 255, 255};
inline const QColor kCupHighlightFore{0, 0, 255};
inline const QColor kCupGreyedBack{0xE0, 0xE0, 0xE0};

class Form_coppa : public qd::ui::Form {
    Q_OBJECT
public:
    // `name`: "Form_coppa" for the window of the main menu; the team results
    // windows of the betting window carry names of their own.
    explicit Form_coppa(QWidget* parent = nullptr, const QString& name = "Form_coppa");
    ~Form_coppa() override;

    // --- public operations
    void menuA();
    void menuB();
    // The grid reloaded with only the matches in which `team` is team A
    // (column 2) or team B (column 3), by date: what menuA and menuB do for
    // the team of the current row.
    void team_detail(int column, const std::string& team);
    static QColor colorecella(int column);
    static QColor colorecella2(int column);
    // Compacts the archive (safe: the original is replaced only by a whole,
    // checked copy) and opens it again. Returns false when the archive could
    // not be opened again (the window then shows no archive).
    bool compatta_riprstina(const std::string& nomedb);
    void inizializza_griglia();
    void scrivi_lista();
    void carica_griglia();
    // Opens the archive and fills the grid with its matches by date. Throws
    // qd::Error when the archive cannot be opened or read (nothing changed).
    void carica_campionato(const std::string& nomedb);
    void carica_msflexgrid();
    void abilita_pulsanti(bool on);
    // Deletes the archive's incomplete rows when it can be opened for
    // exclusive use; false when it could not (nothing checked).
    bool controllo_integrita(const std::string& nomedb);

    // --- event handlers
    void ListView1_Click();
    void ListView1_MouseDown(int button);
    void MSFlexGrid1_Click();
    void MSFlexGrid1_MouseDown(int button);
    void mnsqa_Click() { menuA(); }
    void mnusqb_Click() { menuB(); }
    void mnuannulladett_Click();
    void mnueliminasel_Click();
    void cmdnuovacomp_Click();
    void cmdesci_Click();
    // The match editor.
    void Command1_Click();
    void MSFlexGrid1_DblClick();
    void cmdsalva_Click();
    void cmdannulla_Click();
    void cmdelimina_Click();
    void txtarchivio_Change(int index);
    void txtarchivio_KeyDown(int index, int key_code);
    bool txtarchivio_KeyPress(int index, const QString& text);  // false: the character is discarded
    void txtarchivio_GotFocus(int index);
    void txtarchivio_LostFocus(int index);

    // The file of the list's selected item ("" when none).
    std::string selected_file() const;

    CupWindowModel& model() { return model_; }
    const CupWindowModel& model() const { return model_; }

    // --- controls
    QWidget* Frame1 = nullptr;
    QWidget* Frame2 = nullptr;
    QLabel* Label4 = nullptr;
    std::array<QLabel*, 2> Label2{};
    qd::ui::ListView* ListView1 = nullptr;
    QPushButton* cmdnuovacomp = nullptr;
    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    QWidget* frame_modifica = nullptr;
    std::array<qd::ui::TextBox*, 14> txtarchivio{};
    QPushButton* cmdannulla = nullptr;
    QPushButton* CmdSalva = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdelimina = nullptr;
    QPushButton* cmdesci = nullptr;
    QMenu* mnuelimina = nullptr;
    QAction* mnueliminasel = nullptr;
    QMenu* mnudettaglio = nullptr;
    QMenu* mnudettsq = nullptr;
    QAction* mnsqa = nullptr;
    QAction* mnusqb = nullptr;
    QMenu* mnuannulla = nullptr;
    QAction* mnuannulladett = nullptr;

protected:
    // Closing with the editor open asks whether to save what it holds.
    void Form_QueryUnload(bool& cancel) override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void build_layout();
    void fill_grid(const std::vector<archives::CupMatch>& matches);
    void fit_team_columns();
    void team_filter(int column);
    void paint_row(int row, bool highlighted);
    void set_box_by_program(int index, const QString& text);
    archives::CupEditorBoxes editor_boxes() const;
    archives::CupMatchKey key_of_row(int row) const;
    void close_archive();
    void reload_after_change(const std::string& file);
    // The current cell on the row of the match `id` in `column` (nothing when
    // the grid no longer shows that match), the row highlighted and selected
    // as a click does.
    void go_to_match(std::int64_t id, int column);
    // The grid's current row moved by a key: highlighted as a clicked row.
    void row_reached_by_key();
    bool check_typed_names();
    // A change of the archive `file` refused: `heading` (translated), then
    // what could not be written, named as the list shows it, and why.
    void report_write_failure(const QString& heading, const std::exception& e, const std::string& file);

    CupWindowModel model_;
    ArchiveListStyle list_style_;
    int program_change_depth_ = 0;
    bool centred_ = false;
    bool grid_key_down_ = false;  // a key is down on the grid
    double asked_window_width_ = 0;  // twips, the width fit_team_columns last asked for
};

// The window classes' factories for the main window ("Form_coppa",
// "Form_coppa2").
void register_cup_windows();

}  // namespace qd::archives::ui
