// "Verifica Risultati" of the Formula 1 betting window: every driver of the
// grid looked up in his archive (bound parameters, read-only), the positions
// stored in the analysis table, and the happened cells of the sorted event
// column painted blue with white text.
#include "betting/ui/Form_f1g.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>

#include "betting/f1_betting.h"
#include "betting/win_check.h"
#include "decomposition/winning_bets_header.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/ui/translate_captions.h"

#include "betting/f1_win_check.h"
#include "betting/grid_verification.h"
#include "platform/ui/guards.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"

namespace qd::betting::ui {

namespace {

// Turns a mouse release on the watched label into lblverris_Click(0). The filter is a QObject
// child of the window, so Qt deletes it with the window and window_ never has to be reset.
class F1LinkClickFilter : public QObject {
public:
    explicit F1LinkClickFilter(Form_f1g* window) : QObject(window), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The release of whichever mouse button counts as the click. Returning true keeps the
        // event from the label itself, while the press and the other events go on to the base
        // class.
        if (event->type() == QEvent::MouseButtonRelease) {
            shell::ui::run_handler(window_, [&] { window_->lblverris_Click(0); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Form_f1g* window_;
};

// A missing position becomes an empty value, which the UPDATE statements below store as Null, so
// "no position" stays distinct from a stored 0.
db::Value position_value(const std::optional<float>& p) { return p ? db::Value(static_cast<double>(*p)) : db::Value(); }

}  // namespace

// Needs lblverris[0] and Frame1 to exist already: the filter is installed on the first, and the
// winners' panel takes over the second. Meant to run once per window, since a second call would
// add another filter and another panel.
void Form_f1g::install_verification_link()
{
    lblverris[0]->installEventFilter(new F1LinkClickFilter(this));
    build_winners_panel();
}

namespace {
// Sizes in twips. The grid ends at 75 + 5010 = 5085, just left of the frame at 5205, and the frame
// ends at 5205 + 3800 = 9005, inside the panel's 9180. A change to one of these has to keep that
// chain.
constexpr double kWinnersGridWidth = 5010, kWinnersGridHeight = 3165, kWinnersFrameLeft = 5205;
constexpr double kWinnersPanelWidth = 9180, kWinnersPanelHeight = 3315, kWiden = 250;
QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Builds the panel once and leaves it hidden; Command14_Click fills and shows it, Command16_Click
// hides it again. The sizes set here are the designed ones, from which Command14_Click works out
// the widening.
void Form_f1g::build_winners_panel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName("pic_vincite");
    panel->setFrameShape(QFrame::Box);
    qd::ui::move_twips(panel, 100, 50, kWinnersPanelWidth, kWinnersPanelHeight);
    pic_vincite = panel;
    MSFlexGrid2 = new qd::ui::FlexGrid(panel);
    MSFlexGrid2->setObjectName("MSFlexGrid2");
    MSFlexGrid2->setCols(2);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(0);
    qd::ui::move_twips(MSFlexGrid2, 75, 75, kWinnersGridWidth, kWinnersGridHeight);
    // The hidden Frame1 of the window holds the totals and "Esci".
    Frame1->setParent(panel);
    qd::ui::move_twips(Frame1, kWinnersFrameLeft, 75, 3800, kWinnersGridHeight);
    auto* fl = new QGridLayout(Frame1);
    auto* l0 = new QLabel("Totale Scommesse Vincenti", Frame1);
    l0->setObjectName("Label23_0");
    auto* l1 = new QLabel("Totale Vincita  ", Frame1);
    l1->setObjectName("Label23_1");
    lbltotalevincenti = new QLabel(Frame1);
    lbltotalevincenti->setObjectName("lbltotalevincenti");
    lbltotalevincenti->setProperty("qd_no_translate", true);
    lbltotalevincita = new QLabel(Frame1);
    lbltotalevincita->setObjectName("lbltotalevincita");
    lbltotalevincita->setProperty("qd_no_translate", true);
    Command16 = new QPushButton("Esci", Frame1);
    Command16->setObjectName("Command16");
    fl->addWidget(l0, 0, 0);
    fl->addWidget(lbltotalevincenti, 1, 0);
    fl->addWidget(l1, 2, 0);
    fl->addWidget(lbltotalevincita, 3, 0);
    fl->addWidget(Command16, 4, 0);
    // setParent hides a widget in Qt, so the frame has to be shown explicitly or it would stay
    // missing when the panel appears. It becomes visible on screen only together with the panel.
    Frame1->show();
    panel->hide();
    connect(Command16, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command16_Click(); }); });
}

void Form_f1g::inizializza_griglia_vincenti()
{
    const auto header = decomposition::winning_bets_header();
    for (int c = 0; c < 2; ++c) {
        MSFlexGrid2->setColWidth(c, header.column_widths_twips[static_cast<std::size_t>(c)]);
        shell::ui::set_grid_heading(MSFlexGrid2, 0, c, header.captions[static_cast<std::size_t>(c)]);
        MSFlexGrid2->set_cell_alignment(0, c, Qt::AlignCenter);
    }
}

// Brings the stored positions up to date from the archives, stops if a driver has no usable
// result, then judges the bets and puts the winners' panel in the place of the main panels.
// won_event_flags stays filled only when there are winners; both early exits clear it.
void Form_f1g::Command14_Click()
{
    qd::ui::HourglassPointer hourglass;
    won_event_flags.assign(1, WonCodes());
    // The rows in the generation's order, on a row set of our own: the grid's
    // query and order stay as they are.
    std::vector<F1CheckedDriver> in_play;
    for (const F1Entry& e : read_f1_entries_by_code(model_.database)) {
        // An entry without events takes no part in the bets: its positions are set to Null and it
        // is kept out of in_play, so it neither blocks the check as unjudged nor counts as a
        // driver below.
        if (e.event_count() == 0) {
            model_.database.execute("UPDATE TMP SET \"18\" = NULL, \"19\" = NULL WHERE \"16\" = ?",
                                    {db::Value(static_cast<long long>(e.entry))});
            continue;
        }
        const F1Lookup found = find_f1_positions(mod_var::archive_folder, e.archive_file, e.circuit, e.driver,
                                                  e.gp_number);
        if (found.status == F1LookupStatus::Found)
            model_.database.execute("UPDATE TMP SET \"18\" = ?, \"19\" = ? WHERE \"16\" = ?",
                                    {position_value(found.positions.start), position_value(found.positions.arrival),
                                     db::Value(static_cast<long long>(e.entry))});
        // A driver not found keeps the positions stored before.
        db::Recordset stored = model_.database.open_query("SELECT \"18\", \"19\" FROM TMP WHERE \"16\" = ?",
                                                          {db::Value(static_cast<long long>(e.entry))});
        // Read back from TMP instead of taken from the lookup, so that a result found just now and
        // one kept from earlier follow the same path. A Null column leaves its optional empty.
        F1CheckedDriver d{e, std::nullopt, std::nullopt};
        if (!stored.eof()) {
            if (!stored.value(0).is_null()) d.start = static_cast<float>(stored.value(0).to_double());
            if (!stored.value(1).is_null()) d.arrival = static_cast<float>(stored.value(1).to_double());
        }
        in_play.push_back(std::move(d));
    }
    const QString title = shell::ui::tr_text("Quadrivo Orbis") + " 2012";
    // A driver whose result is not in his archive yet cannot be judged: say
    // who, instead of reporting his bets as lost.
    const std::vector<std::string> unjudged = f1_unjudged_drivers(in_play);
    // One unjudged driver is enough to stop the whole check, because a bet combines several
    // drivers and could not be settled without him.
    if (!unjudged.empty()) {
        QString names;
        for (const std::string& n : unjudged) names += "\r\n" + qs(n);
        qd::ui::MsgBox(shell::ui::tr_text("Impossibile effettuare il Controllo Vincite.") + "\r\n" +
                           shell::ui::tr_text("Il risultato dei seguenti piloti non è aggiornato.") + names,
                       qd::ui::vbInformation, title, this);
        won_event_flags.clear();
        return;
    }
    won_event_flags = f1_won_by_driver(in_play);
    // The driver count comes from in_play, not from the table, so that entries without events are
    // left out here just as they are in the flags.
    const BetCodeTable codes = read_bet_codes(model_.bets, static_cast<int>(in_play.size()));
    const WinnersResult winners = judge_bets(codes, won_event_flags, model_.bets.bet_total_odds,
                                             model_.bets.bet_stakes, cmbScomm->currentText().toStdString(),
                                             cmbbonus->currentText().toStdString());
    if (winners.rows.empty()) {
        qd::ui::MsgBox(shell::ui::tr_text("Non risultano scommesse vincenti."), qd::ui::vbInformation, title, this);
        won_event_flags.clear();
        return;
    }
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    inizializza_griglia_vincenti();
    // Row 0 keeps the headings, so three winning bets give four rows and the bets stand in rows 1
    // to 3.
    MSFlexGrid2->setRows(static_cast<int>(winners.rows.size()) + 1);
    for (std::size_t i = 0; i < winners.rows.size(); ++i) {
        const auto& w = winners.rows[i];
        const int row = static_cast<int>(i) + 1;
        MSFlexGrid2->setTextMatrix(row, 0, w.bet_text);
        MSFlexGrid2->setTextMatrix(row, 1, w.win_text);
        for (int c = 0; c < 2; ++c)
            MSFlexGrid2->set_cell_back_color(row, c, QColor(w.background.red, w.background.green, w.background.blue));
    }
    QWidget* frame = qd::ui::window_frame(this);
    // Has to come before the window is resized below, because it keeps the place and title that
    // give_window_back restores in Command16_Click.
    take_window_place(this, "Controllo Vincita");
    // Widened once from the designed width when the scroll bar shows.
    const double extra = MSFlexGrid2->Rows() > 11 ? kWiden : 0;
    // Rows() includes the heading, so the widening starts at eleven winners: 12 rows give a grid
    // of 5260, a frame at 5455 and a panel of 9430. Ten winners give 11 rows and the designed
    // sizes. Starting from the constants each time keeps repeated checks from adding up.
    qd::ui::set_width_twips(MSFlexGrid2, kWinnersGridWidth + extra);
    qd::ui::set_left_twips(Frame1, kWinnersFrameLeft + extra);
    qd::ui::set_width_twips(pic_vincite, kWinnersPanelWidth + extra);
    lbltotalevincita->setText(qs(winners.total_text));
    lbltotalevincenti->setText(QString::number(winners.rows.size()));
    show_main_panels(false);
    pic_vincite->show();
    pic_vincite->raise();
    // Read back from the panel so that the window follows its widening: about 9180 + 325 = 9505
    // twips, or 9755 when the panel is widened.
    qd::ui::set_width_twips(frame, qd::ui::width_twips(pic_vincite) + 325);
    qd::ui::set_height_twips(frame, kWinnersPanelHeight + 600);
    mod_dichiarazioni::center_in_main_window(this);
}

// Undoes the display part of Command14_Click: main panels back, then the window's own place and
// title. Dropping to one row removes the winners but keeps the heading row.
void Form_f1g::Command16_Click()
{
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    pic_vincite->hide();
    show_main_panels(true);
    give_window_back(this);
    MSFlexGrid2->setRows(1);
    qd::ui::do_events();
}

// Looks up the positions for every row of the open grid query, stores them, then paints the cells
// of the sorted event that happened. Only index 0 is handled, and without an open record set
// nothing is done.
void Form_f1g::lblverris_Click(int index)
{
    if (index != 0) return;
    qd::ui::HourglassPointer hourglass;
    db::Recordset& rs = model_.recordset;
    if (!rs.is_open()) return;
    // The positions of every row of the grid's query, in the grid's order.
    std::vector<F1Positions> positions;
    // This walk moves the cursor of the record set the window shares and leaves it at the end, so
    // each run has to go back to the first row before reading.
    if (rs.record_count() > 0) rs.move_first();
    for (; !rs.eof(); rs.move_next()) {
        const std::string circuit = rs.field("1").text(), driver = rs.field("2").text(), file = rs.field("8").text();
        const F1Lookup found =
            find_f1_positions(mod_var::archive_folder, file, circuit, driver, rs.field("0").text());
        // Added even when the driver was not found, because the painting below matches by place:
        // leaving one out would shift the colours of all the rows after it.
        positions.push_back(found.positions);
        // A driver without an archive row gets Null positions, never stale
        // ones; each entry its own (one driver is two entries of a circuit
        // visited twice).
        model_.database.execute("UPDATE TMP SET \"18\" = ?, \"19\" = ? WHERE \"16\" = ?",
                                {position_value(found.positions.start), position_value(found.positions.arrival),
                                 rs.value(kF1EntryField)});
    }
    // Paint the sorted event's cells (grid row r shows row-set row r).
    qd::ui::FlexGrid& g = *MSFlexGridF1;
    // Row 0 is the heading, so grid row r takes positions[r - 1]. The second bound stops the loop
    // when the grid has more rows than the query gave: with 20 positions the last row painted is
    // 20.
    for (int r = 1; r < g.Rows() && static_cast<std::size_t>(r) <= positions.size(); ++r) {
        const auto column = f1_painted_column(model_.sort_tag, positions[static_cast<std::size_t>(r) - 1]);
        if (!column) continue;
        g.set_cell_back_color(r, *column, QColor(kHappenedBack.red, kHappenedBack.green, kHappenedBack.blue));
        g.set_cell_fore_color(r, *column, QColor(kHappenedText.red, kHappenedText.green, kHappenedText.blue));
    }
}

}  // namespace qd::betting::ui
