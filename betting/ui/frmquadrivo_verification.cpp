// The result checks of the football betting window: "Controllo Vincita" with
// its winners and missing-results panels, and the three links that mark in
// the statistics grid the events that happened. The work is done by the core
// (betting/win_check.h, betting/grid_verification.h).
#include "betting/ui/frmquadrivo.h"

#include <algorithm>

#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "betting/ui/frmquadrivo_search.h"
#include "decomposition/ui/winning_bets_grid.h"
#include "decomposition/winning_bets_header.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"

namespace qd::betting::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString tr_q(std::string_view italian) { return q(mod_var::translate_text(italian)); }

// Clicks on a label call the window's link handler.
class LinkClickFilter : public QObject {
public:
    // The window is the filter's parent, so it deletes the filter and window_ stays valid as long
    // as the filter lives.
    LinkClickFilter(frmquadrivo* window, int index) : QObject(window), window_(window), index_(index) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The release of the button counts as the click. Returning true ends the event here, so
        // the label does not handle it as well.
        if (event->type() == QEvent::MouseButtonRelease) {
            shell::ui::run_handler(window_, [&] { window_->lblverris_Click(index_); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmquadrivo* window_;
    int index_;
};

// All in twips. The frame starts 90 after the grid's right edge (105 + 5010 + 90 = 5205), and the
// panel ends 120 after the frame (5205 + 3855 + 120 = 9180), so a change to one width has to be
// carried through the others.
constexpr double kGridWidth = 5010, kGridHeight = 3165, kFrameLeft = 5205, kPanelWidth = 9180, kPanelHeight = 3315;
constexpr double kWiden = 250;

}  // namespace

// Builds both result panels hidden and wires their buttons. Command14 and the three lblverris
// labels must exist before this runs, because the last lines connect to them.
void frmquadrivo::build_verification_controls()
{
    // Winners panel.
    pic_vincite = new QFrame(this);
    pic_vincite->setObjectName("pic_vincite");
    MSFlexGrid2 = new qd::ui::FlexGrid(pic_vincite);
    MSFlexGrid2->setObjectName("MSFlexGrid2");
    MSFlexGrid2->setCols(2);
    // The single row is the heading; Command14_Click adds one row for each winning bet and
    // Command16_Click goes back to this state.
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(0);
    Frame1 = new QFrame(pic_vincite);
    Frame1->setObjectName("Frame1");
    auto* l23_0 = new QLabel(tr_q("Totale Scommesse Vincenti"), Frame1);
    auto* l23_1 = new QLabel(tr_q("Totale Vincita  "), Frame1);
    lbltotalevincenti = new QLabel(Frame1);
    lbltotalevincenti->setObjectName("lbltotalevincenti");
    lbltotalevincita = new QLabel(Frame1);
    lbltotalevincita->setObjectName("lbltotalevincita");
    Command16 = new QPushButton(tr_q("Esci"), Frame1);
    Command16->setObjectName("Command16");
    // Only the inside of Frame1 has a layout. The grid and Frame1 themselves are placed by hand,
    // because the check moves and widens them.
    auto* fl = new QGridLayout(Frame1);
    fl->addWidget(l23_0, 0, 0);
    fl->addWidget(lbltotalevincenti, 0, 1);
    fl->addWidget(l23_1, 1, 0);
    fl->addWidget(lbltotalevincita, 1, 1);
    fl->addWidget(Command16, 2, 0, 1, 2);
    qd::ui::set_left_twips(MSFlexGrid2, 105);
    qd::ui::set_top_twips(MSFlexGrid2, 60);
    qd::ui::set_width_twips(MSFlexGrid2, kGridWidth);
    // Only the height changes here: the width just set is passed back in, so the order of these
    // two calls matters.
    MSFlexGrid2->resize(MSFlexGrid2->width(), qd::ui::twips_to_px(kGridHeight));
    qd::ui::set_left_twips(Frame1, kFrameLeft);
    qd::ui::set_top_twips(Frame1, 0);
    qd::ui::set_width_twips(Frame1, 3855);
    Frame1->resize(Frame1->width(), qd::ui::twips_to_px(3285));
    pic_vincite->resize(qd::ui::twips_to_px(kPanelWidth), qd::ui::twips_to_px(kPanelHeight));
    // Hidden explicitly, since a child widget would otherwise appear together with the window.
    pic_vincite->setVisible(false);
    // The base for every later widening; the panel's current width is not used for that, so
    // repeated checks do not add up.
    vincite_design_width_ = kPanelWidth;

    // Missing-results panel: any number of rows, with a scroll bar beyond 13.
    pic_aggiornate = new QFrame(this);
    pic_aggiornate->setObjectName("pic_aggiornate");
    auto* al = new QVBoxLayout(pic_aggiornate);
    al->addWidget(new QLabel(tr_q("Impossibile effettuare il Controllo Vincite."), pic_aggiornate));
    al->addWidget(new QLabel(tr_q("Il risultato delle seguenti partite non è aggiornato."), pic_aggiornate));
    lblcampionato_0 = new QLabel(pic_aggiornate);
    lblcampionato_0->setObjectName("lblcampionato_0");
    al->addWidget(lblcampionato_0);
    auto* headers = new QHBoxLayout;
    // The headings share the list's column proportions, so each stands over its column.
    constexpr int kColumnStretch[3] = {1, 2, 4};
    int column = 0;
    for (const char* h : {"Giornata", "Serie", "Partita"})
        headers->addWidget(new QLabel(tr_q(h), pic_aggiornate), kColumnStretch[column++]);
    al->addLayout(headers);
    auto* scroll = new QScrollArea(pic_aggiornate);
    scroll->setObjectName("pic_aggiornate_scroll");
    // The inner widget follows the width of the scroll area, which lets the column proportions
    // below work like those of the headings.
    scroll->setWidgetResizable(true);
    pic_aggiornate_int = new QWidget;
    pic_aggiornate_int->setObjectName("pic_aggiornate_int");
    auto* rows = new QGridLayout(pic_aggiornate_int);
    for (int c = 0; c < 3; ++c) rows->setColumnStretch(c, kColumnStretch[c]);
    // The scroll area takes ownership of the inner widget, which was created without a parent.
    scroll->setWidget(pic_aggiornate_int);
    al->addWidget(scroll);
    Command17 = new QPushButton(tr_q("Ok"), pic_aggiornate);
    Command17->setObjectName("Command17");
    al->addWidget(Command17);
    pic_aggiornate->setVisible(false);

    connect(Command14, &QPushButton::clicked, this, shell::ui::guarded(this, &frmquadrivo::Command14_Click));
    connect(Command16, &QPushButton::clicked, this, shell::ui::guarded(this, &frmquadrivo::Command16_Click));
    connect(Command17, &QPushButton::clicked, this, shell::ui::guarded(this, &frmquadrivo::Command17_Click));
    // The loop index becomes the argument of lblverris_Click, so the order of the labels decides
    // which check each one starts.
    for (int i = 0; i < 3; ++i) lblverris[static_cast<std::size_t>(i)]->installEventFilter(new LinkClickFilter(this, i));
}

// Prepares both outcomes of a check before it is known which one applies: the winners grid and the
// heading of the missing-results panel. The qualified call reaches the shared function, which the
// member of the same name would otherwise hide.
void frmquadrivo::inizializza_griglia_vincenti()
{
    decomposition::ui::inizializza_griglia_vincenti(*MSFlexGrid2);
    // The season the search analysed ("In Corso" or "Precedente", in the
    // interface's language), kept by the search whether the chooser is still
    // loaded or not.
    const std::string season = mod_var::translate_text(model_.season_choice);
    lblcampionato_0->setText(
        q(decomposition::missing_results_heading(mod_var::translate_text("Campionato"), season)));
}

// Checks one match through the same lookup as the full check, with a list of one. npart is the
// match number counted from 1 and ind is the match's position in the won-event flags. Returns true
// when the result is there, even if ind lies outside the flags and nothing is stored.
bool frmquadrivo::trova_risultato(int npart, int ind, const std::string& squadraA, const std::string& SquadraB,
                                  int giornata, const std::string& nome_db)
{
    CheckedMatch m;
    m.match_number = npart;
    m.position = ind;
    m.home = squadraA;
    m.away = SquadraB;
    m.match_day = giornata;
    m.archive_file = nome_db;
    // Match numbers start at 1 and the list at 0, so match 1 is entry 0. A number outside the list
    // leaves the league label and date unset.
    if (npart >= 1 && static_cast<std::size_t>(npart) <= model_.analysed_matches.size()) {
        // The meeting the analysis chose, as "Controllo Vincita" looks it up.
        const auto& a = model_.analysed_matches[static_cast<std::size_t>(npart) - 1];
        m.league_label = a.match_league_label;
        m.date = a.match_date;
    }
    const auto wh = read_won_events_handicap(mod_var::archive_folder);
    const auto r = look_up_matches(mod_var::archive_folder, {m}, wh);
    // The flags are added to those already at this position, so earlier marks stay. Position 0 is
    // not used, and won_event_flags must already have been sized by the caller.
    if (ind >= 1 && static_cast<std::size_t>(ind) < model_.won_event_flags.size() && r.missing.empty())
        model_.won_event_flags[static_cast<std::size_t>(ind)] |= r.won_by_position[static_cast<std::size_t>(ind)];
    return r.missing.empty();
}

// Runs in three stages: collect the matches with chosen events, look up their results, judge the
// bets. A single missing result ends it with the list of missing matches; otherwise it ends with a
// message when nothing won, or with the winners panel.
void frmquadrivo::Command14_Click()
{
    qd::ui::HourglassPointer hourglass;
    inizializza_griglia_vincenti();
    // The matches in play in match-number order, on a row set of our own: the
    // window's row set and order stay as they are.
    std::vector<CheckedMatch> matches;
    {
        db::Recordset rs = model_.working_database.open_select(kWorkingTable, "", "\"171\" ASC");
        int position = 0;
        for (; !rs.eof(); rs.move_next()) {
            const int number = static_cast<int>(rs.field("171").value().to_double());
            // Matches without a chosen event take no part, so a missing result of theirs does not
            // block the check.
            if (number < 1 || static_cast<std::size_t>(number) >= model_.match_event_counts.size() ||
                model_.match_event_counts[static_cast<std::size_t>(number)] < 1)
                continue;
            CheckedMatch m;
            m.match_number = number;
            // Positions count only the matches kept, without gaps. If matches 1, 2 and 3 have 2, 0
            // and 1 events, match 1 gets position 1 and match 3 gets position 2. The flags are
            // indexed by this position, not by the match number.
            m.position = ++position;
            m.home = rs.field("1").text();
            m.away = rs.field("2").text();
            if (static_cast<std::size_t>(number) <= model_.analysed_matches.size()) {
                const auto& a = model_.analysed_matches[static_cast<std::size_t>(number) - 1];
                m.archive_file = a.match_archive_file;
                m.match_day = a.match_day_number;
                m.league_label = a.match_league_label;
                m.date = a.match_date;
            }
            matches.push_back(std::move(m));
        }
    }
    const auto handicap = read_won_events_handicap(mod_var::archive_folder);
    const WinCheckLookups lookups = look_up_matches(mod_var::archive_folder, matches, handicap);
    // Replaces the flags of an earlier check as a whole, unlike trova_risultato, which adds to
    // them.
    model_.won_event_flags = lookups.won_by_position;
    model_.missing_result_count = static_cast<int>(lookups.missing.size());

    if (!lookups.missing.empty()) {
        // Rows of the missing-results list.
        for (auto& row : lblaggiornate)
            for (QLabel* l : row) delete l;
        // The labels have just been deleted, and Qt has taken them out of the layout; the stale
        // pointers must go before new rows are added.
        lblaggiornate.clear();
        // The cast relies on build_verification_controls having given this widget a QGridLayout.
        auto* grid = static_cast<QGridLayout*>(pic_aggiornate_int->layout());
        for (std::size_t k = 0; k < lookups.missing.size(); ++k) {
            const auto& m = lookups.missing[k];
            std::string match = m.match;
            while (!match.empty() && (match.back() == '\n' || match.back() == '\r')) match.pop_back();
            // The labels have no parent yet; addWidget below gives them one. The line ends were
            // removed from the match text because they would make its label taller than one line.
            std::array<QLabel*, 3> row{new QLabel(q(m.match_day)), new QLabel(q(m.label)), new QLabel(q(match))};
            for (int c = 0; c < 3; ++c) {
                // The names run down the columns in steps of 13: the first row gets 1, 14 and 27,
                // the second 2, 15 and 28.
                row[static_cast<std::size_t>(c)]->setObjectName(
                    QString("lblaggiornate_%1").arg(static_cast<int>(k) + 1 + 13 * c));
                // Every other row is shaded, starting with the first. The label needs
                // autoFillBackground, or the palette's window colour would not be painted.
                if (k % 2 == 0) {
                    row[static_cast<std::size_t>(c)]->setAutoFillBackground(true);
                    QPalette p = row[static_cast<std::size_t>(c)]->palette();
                    p.setColor(QPalette::Window, QColor(224, 224, 224));
                    row[static_cast<std::size_t>(c)]->setPalette(p);
                }
                grid->addWidget(row[static_cast<std::size_t>(c)], static_cast<int>(k), c);
            }
            lblaggiornate.push_back(row);
        }
        // The height stops growing at 13 rows: 20 missing results still count as 13 here, and the
        // rest is reached by scrolling.
        const double shown_rows = static_cast<double>(std::min<std::size_t>(lookups.missing.size(), 13));
        // Up to 13 rows show whole, at the height the labels take on this screen.
        auto* list = pic_aggiornate->findChild<QScrollArea*>("pic_aggiornate_scroll");
        // The first label stands for all rows; it exists because the missing list is not empty
        // here. A negative spacing counts as 0.
        const int row_height = lblaggiornate.front()[0]->sizeHint().height() + std::max(0, grid->verticalSpacing());
        const QMargins m = grid->contentsMargins();
        // The larger of the design height and the measured height wins. For 3 rows the design
        // height is 225 * 3 + 30 = 705 twips.
        list->setMinimumHeight(std::max(qd::ui::twips_to_px(225 * shown_rows + 30),
                                        static_cast<int>(shown_rows) * row_height + m.top() + m.bottom() +
                                            2 * list->frameWidth()));
        // The list's height plus fixed amounts for what surrounds it: 3 rows give 2265 twips, 13
        // rows give 4515.
        const double panel_height = 1095 + 225 * shown_rows + 30 + 60 + 330 + 75;
        // The panel stands on its own in the window: it gets its size here,
        // never more than its texts and list leave room for.
        const QSize least = pic_aggiornate->minimumSizeHint();
        // The size hint is taken after the list got its minimum height, so it already includes the
        // rows; measuring earlier would give too small a panel.
        pic_aggiornate->setGeometry(qd::ui::twips_to_px(105), qd::ui::twips_to_px(510),
                                    std::max(qd::ui::twips_to_px(7005), least.width()),
                                    std::max(qd::ui::twips_to_px(panel_height), least.height()));
        // The window is sized from the panel as it came out, not from the design numbers, since
        // the texts may have made it larger.
        show_result_panel(pic_aggiornate, 3 * 105 + qd::ui::width_twips(pic_aggiornate) + 15,
                          510 + qd::ui::height_twips(pic_aggiornate) + 600);
        // No bet is judged while a result is missing.
        return;
    }

    // The number of matches kept equals the last position given out above, so the codes and the
    // flags cover the same positions.
    const BetCodeTable codes = read_bet_codes(model_.bets, static_cast<int>(matches.size()));
    // The stake and bonus texts are read from the combos now, so the judging follows what they
    // currently show.
    const WinnersResult winners = judge_bets(codes, model_.won_event_flags, model_.bets.bet_total_odds,
                                             model_.bets.bet_stakes, cmbScomm->currentText().toStdString(),
                                             cmbbonus->currentText().toStdString());
    // No panel opens in this case, so Command16_Click will not run to clear the flags; they are
    // cleared here instead.
    if (winners.rows.empty()) {
        qd::ui::MsgBox(tr_q("Non risultano scommesse vincenti."), qd::ui::vbInformation,
                       tr_q("Quadrivo Orbis") + " 2012", this);
        model_.won_event_flags.clear();
        return;
    }
    // One row more than the winners, for the heading: 5 winning bets make 6 rows.
    MSFlexGrid2->setRows(static_cast<int>(winners.rows.size()) + 1);
    for (std::size_t i = 0; i < winners.rows.size(); ++i) {
        const auto& w = winners.rows[i];
        const int row = static_cast<int>(i) + 1;
        MSFlexGrid2->setTextMatrix(row, 0, w.bet_text);
        MSFlexGrid2->setTextMatrix(row, 1, w.win_text);
        for (int c = 0; c < 2; ++c)
            MSFlexGrid2->set_cell_back_color(row, c, QColor(w.background.red, w.background.green, w.background.blue));
    }
    // Room for the scroll bar, widened from the design width at each check.
    const bool widen = MSFlexGrid2->Rows() > 11;
    // The row count includes the heading, so 10 winners still fit. With 11 the grid becomes 5260
    // wide, Frame1 moves to 5455 and the panel grows to 9430. An extra of 0 also undoes an earlier
    // widening.
    const double extra = widen ? kWiden : 0;
    qd::ui::set_width_twips(MSFlexGrid2, kGridWidth + extra);
    qd::ui::set_left_twips(Frame1, kFrameLeft + extra);
    pic_vincite->resize(qd::ui::twips_to_px(vincite_design_width_ + extra), qd::ui::twips_to_px(kPanelHeight));
    lbltotalevincita->setText(q(winners.total_text));
    lbltotalevincenti->setText(QString::number(winners.rows.size()));
    // Without widening this asks for a window of 105 + 9180 + 225 = 9510 by 105 + 3315 + 600 =
    // 4020 twips.
    show_result_panel(pic_vincite, 105 + vincite_design_width_ + extra + 225, 105 + kPanelHeight + 600);
}

// Turns the window into a holder for one panel: hides its other visible children, remembers them
// and fits the window to the given size. Each call needs a close_result_panel with the same panel
// to bring the rest back.
void frmquadrivo::show_result_panel(QFrame* panel, double width_twips, double height_twips)
{
    take_window_place(this, "Controllo Vincita");
    hidden_for_panel_.clear();
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Skips child objects that are not widgets, separate windows such as dialogs, and widgets
        // already hidden. The last are not remembered, so closing the panel does not make them
        // appear.
        if (!w || w == panel || w->isWindow() || !w->isVisible()) continue;
        w->setVisible(false);
        hidden_for_panel_.push_back(w);
    }
    panel->setVisible(true);
    panel->raise();
    // Lifts the window's own minimum size, which could otherwise keep it from shrinking to the
    // panel.
    setMinimumSize(0, 0);
    qd::ui::set_width_twips(this, width_twips);
    qd::ui::set_height_twips(this, height_twips);
    ::mod_dichiarazioni::center_in_main_window(this);
}

void frmquadrivo::close_result_panel(QFrame* panel)
{
    qd::ui::HourglassPointer hourglass;
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    // Shows exactly the widgets that show_result_panel hid. The list is then emptied, so a second
    // close shows nothing again.
    for (QWidget* w : hidden_for_panel_) w->setVisible(true);
    hidden_for_panel_.clear();
    panel->setVisible(false);
    // The counterpart of take_window_place in show_result_panel.
    give_window_back(this);
}

void frmquadrivo::Command16_Click()
{
    close_result_panel(pic_vincite);
    // The flags belong to the check just closed, so they go together with its rows.
    model_.won_event_flags.clear();
    MSFlexGrid2->setRows(1);
    // Back to the design widths.
    qd::ui::set_width_twips(MSFlexGrid2, kGridWidth);
    qd::ui::set_left_twips(Frame1, kFrameLeft);
    pic_vincite->resize(qd::ui::twips_to_px(vincite_design_width_), qd::ui::twips_to_px(kPanelHeight));
}

// Only closes the panel. The labels of the list stay until the next check with missing results
// replaces them.
void frmquadrivo::Command17_Click() { close_result_panel(pic_aggiornate); }

// ---- the statistics grid --------------------------------------------------

namespace {

// Entry i stands for grid row i + 2, since the first two rows are headings. The marks come back in
// the same order, so no data row may be left out here.
std::vector<GridGoalCells> grid_goal_rows(const qd::ui::FlexGrid& g)
{
    std::vector<GridGoalCells> rows;
    for (int r = 2; r < g.Rows(); ++r)
        rows.push_back({g.text_utf8(r, kGridFullHomeColumn), g.text_utf8(r, kGridFullHomeColumn + 1),
                        g.text_utf8(r, kGridFullHomeColumn + 2), g.text_utf8(r, kGridFullHomeColumn + 3)});
    return rows;
}

// Cells painted directly: rows written outside the statistics model (during a
// search).
void paint_marks_on_cells(qd::ui::FlexGrid& g, const GridMarks& marks)
{
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].empty()) continue;
        const int row = static_cast<int>(i) + 2;
        // Event codes run from 3 to 65 and are not grid columns themselves; grid_column turns each
        // code into its column.
        for (int code = 3; code <= 65; ++code) {
            if (!marks[i].has(code)) continue;
            g.set_cell_back_color(row, EventCatalogue::grid_column(code),
                                  QColor(kHappenedBack.red, kHappenedBack.green, kHappenedBack.blue));
            g.set_cell_fore_color(row, EventCatalogue::grid_column(code),
                                  QColor(kHappenedText.red, kHappenedText.green, kHappenedText.blue));
        }
    }
}

}  // namespace

// The happened marks go into the statistics model, where the percentage check
// finds them and a refill of the same matches keeps them; the grid shows them.
void frmquadrivo::mark_happened_events(const GridMarks& marks)
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    // Without a cell source there is no statistics model behind the cells, so the colours go
    // straight onto the grid.
    if (!g.cell_source()) {
        paint_marks_on_cells(g, marks);
        return;
    }
    analysis::StatisticsGridModel& m = statistics_grid();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].empty()) continue;
        // The model's rows can be numbered differently from the grid's, so the grid row is
        // translated; one without a model row is skipped.
        const auto row = statistics_row(static_cast<int>(i) + 2);
        if (!row) continue;
        for (int code = 3; code <= 65; ++code)
            if (marks[i].has(code)) m.set_happened(*row, EventCatalogue::grid_column(code), true);
    }
    // The grid is brought up to date once, after the whole set of marks is in the model.
    show_statistics_marks();
}

// Link 0 checks one column, links 1 and 2 check the whole grid, and link 2 adds the
// highest-percentage check. Each click first resets the event cells, so the marks of two checks do
// not mix.
void frmquadrivo::lblverris_Click(int index)
{
    if (index < 0 || index > 2) return;
    qd::ui::HourglassPointer hourglass;
    qd::ui::do_events();
    {
        // The freeze ends with this block, before the check starts, so it covers only the reset.
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        qd::ui::FlexGrid& g = *MSFlexGrid1;
        g.setVisible(false);
        // Reset: every event cell of every data row back to its normal
        // colours (impostacolore); every earlier mark goes.
        if (g.cell_source()) {
            analysis::StatisticsGridModel& m = statistics_grid();
            for (int r = 2; r < g.Rows(); ++r)
                if (const auto mr = statistics_row(r))
                    for (int c = analysis::first_event_column; c <= analysis::last_event_column; ++c)
                        m.restore_colours(*mr, c);
            show_statistics_marks();
        } else {
            // impostacolore takes the column first and the row second.
            for (int r = 2; r < g.Rows(); ++r)
                for (int c = analysis::first_event_column; c <= analysis::last_event_column; ++c) impostacolore(c, r);
        }
        g.setVisible(true);
        qd::ui::do_events();
    }
    try {
        if (index == 0)
            verifica_risultati_colonna();
        else
            verifica_risultati_generale();
    } catch (const std::exception&) {
        // A check that fails ends there; the handler goes on with its next step.
    }
    // Comes last because it works on the marks that the general check has just set.
    if (index == 2) controllo_percentuale_massima();
}

// The tag kept in the model tells verify_grid_column what to check; the goals are read afresh from
// the grid at each call.
void frmquadrivo::verifica_risultati_colonna()
{
    const auto marks = verify_grid_column(grid_goal_rows(*MSFlexGrid1), model_.lblverris0_tag,
                                          read_won_events_handicap(mod_var::archive_folder));
    mark_happened_events(marks);
}

// Same path as the column check, but no tag is passed, so the marks do not depend on a chosen
// column.
void frmquadrivo::verifica_risultati_generale()
{
    const auto marks =
        verify_grid_general(grid_goal_rows(*MSFlexGrid1), read_won_events_handicap(mod_var::archive_folder));
    mark_happened_events(marks);
}

}  // namespace qd::betting::ui
