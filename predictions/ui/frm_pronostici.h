#pragma once
// The predictions window: the predictions table (one row per kept match of
// the statistics grid), the 24 proposed triple bets in two panels, printed
// as table pages of 30 matches and one page per panel.
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/print/print_surface.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "predictions/predictions_table.h"

// What a run reads of the betting window: the statistics grid's data rows
// (cells by column), the side grid's labels of the same rows, the date
// lookups and the league check.
struct PredictionsSource {
    std::vector<std::vector<std::string>> grid_rows;
    std::vector<std::string> labels;
    // The date of the match of grid row `row` (an index of grid_rows), known
    // by its own archive row; else the league match date, then the cup match
    // date, of (label, "home-away"); "" when none.
    std::function<std::string(std::size_t row, const std::string& label, const std::string& match)> match_date;
    qd::predictions::LeagueCheck league_check;
};

class frm_pronostici : public qd::ui::Form {
    Q_OBJECT
public:
    explicit frm_pronostici(QWidget* parent = nullptr);

    void inizializza_griglia();
    // The headings, the bets' titles and the table's answers in the
    // interface language.
    void translate_texts() override;
    // Builds, sorts and shows the table of a run from scratch (table, bets
    // and scroll cleared first) and draws the bets when 8 or more matches
    // are kept. Returns the number of kept matches.
    std::size_t Pronostici_CercaPartite(const PredictionsSource& source, int threshold, std::mt19937_64& rng);

    const std::vector<qd::predictions::PredictionRow>& table() const { return table_; }
    const std::vector<qd::predictions::ProposedBet>& bets() const { return bets_; }

    void Command1_Click();  // "CHIUDI"
    void Command2_Click();  // "STAMPA"
    // The printed pages: table pages of 30 matches, then one page per panel
    // of bets when there are bets. Each is the window's image at full size.
    std::vector<qd::print::RasterImage> print_images();
    // The window laid out for one printed table page (print_images does it
    // for each page): the title band, the header and the page's rows, every
    // column whole, no scroll bar.
    void show_table_page(const qd::predictions::PredictionsTablePage& page);
    void VScroll1_Change();
    // The betting window to show again when this window closes (null when
    // the run started from the main menu's predictions commands).
    void set_return_window(QWidget* window) { return_window_ = window; }

    QWidget* Frame1 = nullptr;
    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    QWidget* Picture3 = nullptr;
    QWidget* title_band = nullptr;
    QLabel* Label5 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    std::array<qd::ui::FlexGrid*, 24> MSFlexGrid2{};
    std::array<QLabel*, 24> Label4{};
    QLabel* RichTextBox1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void Form_Unload(bool& cancel) override;

private:
    void show_rows(std::size_t first, std::size_t end);
    void layout_panels();
    int table_extra_px() const;
    void fit_columns();
    void fit_bet_texts();
    QImage render_full();
    std::vector<qd::predictions::PredictionRow> table_;
    int threshold_ = 0;  // the level of the last search (0: none yet)
    void write_headings();
    static QString shown_cell(int col, const std::string& text);
    std::vector<qd::predictions::ProposedBet> bets_;
    QSize screen_size_;  // the window's size on screen while a printout lays it out
    QPointer<QWidget> return_window_;
};
