#pragma once
// The league archive window: the league lists, the creation panel, the
// match-day editor, the standings grid and its printout. Computation lives
// in archives/ (standings, match-day rules, league databases); this window
// gathers its inputs from the model and the controls and shows the results.
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "archives/catalogue_lists.h"
#include "archives/league_database.h"
#include "archives/match_day_editor.h"
#include "archives/standings.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"

namespace qd::archives::ui {

// The three modes that share the button Command1.
enum class LeagueWindowMode { Manage, Standings, Create };

// State of the window that the original kept in captions, tags and globals.
struct LeagueWindowModel {
    std::string archive_folder;                       // ends with a separator
    std::optional<archives::OpenLeague> league;       // league_database & co.
    std::string open_file;                            // ca####.mdb of the open league
    std::optional<archives::ListDayRecord> list_day_record;
    db::Database team_names_database;                 // drawtc.mdb
    archives::TeamNameList team_names;                // its names, loaded once
    bool erase_key_flag = false;
    bool unsaved = false;                             // Timer1 running
    bool shape_red = false;                           // shapesalva's colour
    LeagueWindowMode mode = LeagueWindowMode::Manage;
    // Number of the match day whose cells the editor shows as read from the
    // archive; nullopt when it could not be read (the save is refused, so
    // blank cells never overwrite a stored match day).
    std::optional<int> shown_match_day;
    // The team cells as the last load showed them (1-based): a name stored
    // already is saved again as it is, only typed names are checked.
    std::array<std::string, 31> loaded_team_cells;
    // The goal cells of each match as the last load showed them (1-based:
    // half time home, away, full time home, away): a score stored already is
    // saved again as it is, only typed scores are judged.
    std::array<std::array<std::string, 4>, 16> loaded_scores;
    std::vector<archives::StandingsRow> standings;    // last computation, display order
};

inline const QColor kShapeResting{128, 128, 255};
inline const QColor kShapeRed{255, 0, 0};

class frmcampionati : public qd::ui::Form {
    Q_OBJECT
public:
    explicit frmcampionati(QWidget* parent = nullptr);
    ~frmcampionati() override;

    // --- public procedures
    Q_INVOKABLE void iniz_cmpionati(bool avvio);
    // The explanation, the standings heading and the titles built from the
    // open league in the interface language.
    void translate_texts() override;
    Q_INVOKABLE void AvviaClassifica();
    void apri(const std::string& nomedb);
    // Computes and shows the standings; false when they could not be computed
    // (the user was told and the grid and the archive were left as they were).
    bool iniz_classifica();
    Q_INVOKABLE void creazione_campionato();
    // Whether the chosen league and season are free; nullopt when the league
    // list could not be read (the user was told).
    std::optional<bool> ctrl_becmp();

    // --- event handlers
    void ListView1_Click();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();   // save
    void Command3_Click();   // clear teams
    void Command4_Click();   // exit
    void Command5_Click();   // print the standings
    void Command6_Click();   // clear results
    void Command7_Click();   // delete the league
    void Timer1_Timer();
    void txtsquadre_Change(int k);
    void txtsquadre_KeyDown(int key_code);
    void txtgol_Change();
    void txtdate_GotFocus(int k);
    void txtdate_KeyPress();
    void lblRiempiDate_Click();
    // A league picked in the creation panel: its team count and match days.
    Q_INVOKABLE void cmbserie_Click();

    LeagueWindowModel& model() { return model_; }
    const LeagueWindowModel& model() const { return model_; }
    // Team count T of the selected league item (its text); 0 when none.
    int selected_team_count() const;
    // Whether the editor's typed, unsaved match day may be left: the user is
    // asked to save it (Yes; a refused save keeps the user on it), to drop it
    // (No) or to stay on it (Cancel). True at once when nothing is unsaved.
    bool may_leave_match_day();

    // --- controls (1-based arrays as the original's control arrays)
    QWidget* pic_crea = nullptr;
    QWidget* pic_campionato = nullptr;
    QWidget* picclssifica = nullptr;
    QWidget* picbutton = nullptr;
    QWidget* pic_st_cl = nullptr;
    QWidget* pic_salva = nullptr;
    QWidget* piclegenda = nullptr;
    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    QWidget* Picture3 = nullptr;
    QWidget* framelegenda = nullptr;
    QLabel* imgtit = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    std::array<QLabel*, 7> Label1{};        // 0, 1, 2, 6 used
    std::array<QLabel*, 7> Label2{};
    QFrame* shapesalva = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* lblRiempiDate = nullptr;
    qd::ui::ComboBox* Cmbstagione = nullptr;
    qd::ui::ComboBox* cmbsquadre = nullptr;
    qd::ui::ComboBox* cmbGiornate = nullptr;
    qd::ui::ComboBox* cmbserie = nullptr;
    qd::ui::ListView* ListView1 = nullptr;
    qd::ui::ListView* ListView2 = nullptr;
    qd::ui::ListBox* List1 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    QTimer* Timer1 = nullptr;
    std::array<qd::ui::TextBox*, 16> txtdate{};
    std::array<qd::ui::TextBox*, 31> txtsquadre{};
    std::array<qd::ui::TextBox*, 31> txtgolcasa1{};
    std::array<qd::ui::TextBox*, 31> txtgolfuori1{};
    double team_cell_width_ = 0;   // twips, as laid out
    // The standings grid's team column (twips): as wide as the league's
    // longest team name, the heading picture drawn to it.
    double standings_team_width_ = 1600;

protected:
    void Form_QueryUnload(bool& cancel) override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_layout();
    // The code of the league chosen in the creation panel (empty: none),
    // whatever language its name is shown in.
    std::string chosen_league_code() const;
    void set_unsaved(bool on);
    void set_text_by_program(qd::ui::TextBox* box, const QString& text);
    void close_league();
    void compact_archive(const std::string& file);
    void show_match_day_cells(int teams);
    // The team cells as wide as the longest name of the open league or of
    // the cells (never narrower than designed, never wider than the main
    // window allows), the result cells and the window moved and widened by
    // what they gained.
    void fit_team_cells();
    void lay_out_team_cells(double team_width);
    void set_editor_enabled(bool on);
    // The open league as the user knows it: "Ita - A 2021/2022 (ca0001.mdb)".
    QString archive_name() const;
    // A failure of the layers below that the user must know about.
    void report_failure(const QString& what, const std::exception& e);
    void report_unwritten_lists(const std::vector<std::string>& files);
    QString team_cell_name(int k) const;
    std::vector<std::string> team_cell_texts(int teams) const;
    void place_riempi_date();
    bool date_cell1_is_date() const;

    LeagueWindowModel model_;
    void write_texts();
    void write_title();
    std::array<QString, 2> standings_title_;  // league and season of the standings shown
    bool archive_title_written_ = false;      // the title after the standings, set by code
    // The window's place and size on the league panel, given back on the
    // return from the standings.
    qd::ui::WindowPlace league_panel_place_;
    int program_change_depth_ = 0;  // > 0 while code sets a cell's text
    bool match_day_question_pending_ = false;
};

// Registers the window with the main window's registry (name "frmcampionati").
void register_frmcampionati();

// The team-performance view of the betting window: a fresh league archive
// window on the standings of the newest archived season of the league with
// this short name ("Ita - A"), its Command1 disabled. Returns the window, or
// nullptr when no archived league has that short name or its standings could
// not be computed (the user was told); no window is left then.
frmcampionati* MostraClassifica(const QString& short_name);

}  // namespace qd::archives::ui
