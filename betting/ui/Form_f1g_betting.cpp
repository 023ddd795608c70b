// The betting side of the Formula 1 betting window: the odds panel, the
// amounts, the count, generation, summary and filter of the bets, the yield
// stabilisation and the commands. Computation lives in betting/ (f1_betting,
// bet generation, summary, amounts panel, link filter, stabilisation).
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStringListModel>

#include <cmath>
#include <exception>

#include "betting/amounts.h"
#include "betting/amounts_panel.h"
#include "betting/listed_wins.h"
#include "betting/choice_lists.h"
#include "betting/link_conditions.h"
#include "betting/odds_entry.h"
#include "platform/db/jet_text.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/editor_lines.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_parts.h"
#include "shell/mod_var.h"
#include "systems/ui/system_windows.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/system_windows.h"

namespace qd::betting::ui {

using qd::shell::ui::guarded;
using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }
// The number is read from the label's text, not from the model, so it is as fresh as the last
// write to that label. Count labels are left blank for a count of zero, and callers compare the
// result with 0 to find that case.
double label_number(const QLabel* l) { return rt::val(s8(l->text())); }

using qd::ui::value_label;

qd::ui::ComboBox* make_combo(const char* name, QWidget* parent, bool editable) {
    auto* c = new qd::ui::ComboBox(parent);
    c->setObjectName(name);
    // An editable box takes free text. With NoInsert, pressing Return in it does not add the typed
    // text to the list, so positions in the list keep matching the choice list it was filled from.
    c->setEditable(editable);
    c->setProperty("qd_no_translate", true);
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Band colour of the field index of a column (0..7), as the grid paints it.
QColor band_of(int field) {
    // The index is one less than the grid column: Command11_Click paints columns 5 to 8 with c -
    // 1, so column 5 gives field 4 (green) and column 8 gives field 7 (orange).
    switch (field) {
    case 0: case 1: return {234, 234, 253};
    case 2: case 3: return {255, 255, 192};
    case 4: case 5: return {192, 255, 192};
    case 6: case 7: return {255, 224, 192};
    }
    // A field outside 0 to 7 gives an invalid colour; impostacolore turns such values away before
    // asking.
    return {};
}

// Fills a list whole in one step; the list shows its items by a string model.
void fill_list(qd::ui::ComboBox* combo, const QStringList& items) {
    // Choosing item 0 below would otherwise run the box's Click handler in the middle of filling.
    const QSignalBlocker quiet(combo);
    combo->setVisible(false);
    // The combo is the model's parent, and Qt deletes a combo's old model on setModel when the
    // combo owns it, so filling a list again does not pile up models.
    combo->setModel(new QStringListModel(items, combo));
    combo->setListIndex(items.isEmpty() ? -1 : 0);
    // Qt gives an editable combo a completer of its own. Without it, what the user types stays as
    // typed until the box loses the focus and its text is normalised.
    if (combo->isEditable()) combo->setCompleter(nullptr);
    // The box ends up shown whatever its state was before the call; inside a hidden panel it still
    // stays out of sight until the panel shows.
    combo->setVisible(true);
}

QStringList list_items(ChoiceList list) {
    QStringList out;
    const std::vector<std::string> items = choice_list_items(list);
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& s : items) out << q(s);
    return out;
}

}  // namespace

// ---- event texts -----------------------------------------------------------------------

std::string Form_f1g::evento_valore(int num) { return f1_evento_valore(num, mod_var::translate_text); }
std::string Form_f1g::evento_tipologia(int num) { return f1_evento_tipologia(num, mod_var::translate_text); }
// Unlike the two texts above, the abbreviation gets no translator passed in.
std::string Form_f1g::evento_valore_abbr(int num) { return f1_evento_valore_abbr(num); }

void Form_f1g::ordinanumeri(std::vector<rt::Cents>& matrice, std::int64_t l, std::int64_t r) {
    betting::ordinanumeri(matrice, l, r);
}

// ---- controls ------------------------------------------------------------------------------

void Form_f1g::build_betting_controls() {
    // The odds panel over the grid.
    picquote2 = new QFrame(pic_f1);
    // The panel is a child of pic_f1, like the grid it floats over, so its position is in pic_f1's
    // coordinates and a point inside the grid has to be mapped before the panel is moved there.
    picquote2->setObjectName("picquote2");
    static_cast<QFrame*>(picquote2)->setFrameShape(QFrame::Box);
    picquote2->setAutoFillBackground(true);
    auto* pq = new QGridLayout(picquote2);
    lblsdescrserie2 = value_label("lblsdescrserie2", picquote2);
    pq->addWidget(lblsdescrserie2, 0, 0, 1, 2);
    Label1 = qd::ui::named_label("Label1", "Codice Evento", picquote2);
    cmbevento2 = make_combo("cmbevento2", picquote2, true);
    pq->addWidget(Label1, 1, 0);
    pq->addWidget(cmbevento2, 1, 1);
    // The object name differs from the member name here: a search for this label by name must ask
    // for "Label2_q".
    Label2 = qd::ui::named_label("Label2_q", "Quota", picquote2);
    cmbquota2 = make_combo("cmbquota2", picquote2, true);
    pq->addWidget(Label2, 2, 0);
    pq->addWidget(cmbquota2, 2, 1);
    Command1 = qd::ui::named_button("Command1", "Conferma", picquote2, true);
    Command2 = qd::ui::named_button("Command2", "Annulla", picquote2, true);
    pq->addWidget(Command1, 3, 0);
    pq->addWidget(Command2, 3, 1);
    // The entry of odds keeps the keys while it shows over the grid; Escape
    // leaves it as its "Annulla" does.
    set_panel_over(picquote2, Command2);
    picquote2->hide();
    // In an editable combo the typing goes to the inner line edit, while the combo is the widget
    // known outside. The filter sits on both, and eventFilter treats either one as the same box.
    for (QObject* o : {static_cast<QObject*>(cmbevento2), static_cast<QObject*>(cmbevento2->lineEdit()),
                       static_cast<QObject*>(cmbquota2), static_cast<QObject*>(cmbquota2->lineEdit())})
        o->installEventFilter(this);

    // The print pair of the remembered buttons, kept hidden (the print
    // options are a panel of their own, Form_f1g_print.cpp).
    cmdstampa = qd::ui::named_button("cmdstampa", "Stampa", Picture7, false);
    cmdannullastampa = qd::ui::named_button("cmdannullastampa", "Annulla", Picture7, false);
    cmdstampa->hide();
    cmdannullastampa->hide();
    // The modes in the interface language.
    qd::shell::ui::add_combo_item(cmbstabilizza, "Normale");
    // Command13_Click reads the mode by position, index 1 for multiples of 3 and any other index
    // for the normal mode, so the order of these two items must stay.
    qd::shell::ui::add_combo_item(cmbstabilizza, "Multipli di 3");

    // The busy panel in front of the bottom bar.
    pic_bigprogress = new QFrame(this);
    // The form itself is the parent, because busy_panel gives this panel the geometry of Picture4
    // to cover it.
    pic_bigprogress->setObjectName("pic_bigprogress");
    pic_bigprogress->setAutoFillBackground(true);
    auto* pb = new QHBoxLayout(pic_bigprogress);
    lblmsgprogress_0 = value_label("lblmsgprogress_0", pic_bigprogress);
    lblmsgprogress_1 = value_label("lblmsgprogress_1", pic_bigprogress);
    // This second label is hidden and not put in the layout, but set_progress_captions writes to
    // it as well, so it has to exist.
    lblmsgprogress_1->hide();
    pb->addWidget(lblmsgprogress_0);
    pic_bigprogress->hide();

    build_probability_panel();

    // Handlers.
    connect(MSFlexGridF1, &qd::ui::FlexGrid::MouseDown, this, guarded(this, &Form_f1g::MSFlexGridF1_MouseDown));
    connect(Command19, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command19_Click(); }); });
    connect(Command20, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command20_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command2_Click(); }); });
    // The Click signals of these lists also come from index changes made in code. carica_quote
    // relies on that for the first stake, genera sets it off when it puts a stake index back, and
    // fill_list blocks signals to prevent it.
    connect(cmbScomm, &qd::ui::ComboBox::Click, this, [this] { shell::ui::run_handler(this, [&] { cmbScomm_Click(); }); });
    connect(cmbbonus, &qd::ui::ComboBox::Click, this, [this] { shell::ui::run_handler(this, [&] { cmbbonus_Click(); }); });
    connect(cmbtassap, &qd::ui::ComboBox::Click, this, [this] { shell::ui::run_handler(this, [&] { cmbtassap_Click(); }); });
    connect(cmbvinmax, &qd::ui::ComboBox::Click, this, [this] { shell::ui::run_handler(this, [&] { cmbvinmax_Click(); }); });
    connect(Command12, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command12_Click(); }); });
    connect(Command8, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command8_Click(); }); });
    connect(Command11, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command11_Click(); }); });
    connect(Cmdscomposizione, &QPushButton::clicked, this,
            [this] { shell::ui::run_handler(this, [&] { Cmdscomposizione_Click(); }); });
    connect(Command13, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command13_Click(); }); });
    connect(Command14, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command14_Click(); }); });
    connect(Command18, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command18_Click(); }); });
    connect(Command9, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command9_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command3_Click(); }); });
    connect(cmdesci, &QPushButton::clicked, this, [this] {
        shell::ui::run_handler(this, [&] {
            // The question about unsaved changes is asked here and not in cmdesci_Click, so
            // Command3_Click can ask it once itself and then unload without a second question.
            if (may_leave()) cmdesci_Click();
        });
    });
    // Every way out is "Esci". While the odds panel holds it (an entry in
    // progress locks the rest of the window until its Conferma or Annulla),
    // the window stays, as a press on it would leave it.
    set_exit_button(cmdesci);
}

int Form_f1g::message(const QString& text, int buttons) {
    return qd::ui::MsgBox(text, buttons, q(mod_var::program_title()), this);
}

// Callers hand over a caption already in the interface language, so it is first turned back into
// its Italian source and then set through set_caption.
void Form_f1g::set_progress_captions(const QString& text) {
    // The window's own words, kept by their Italian source so that a
    // language switch relabels the notice left on the panel.
    const QString italian = q(mod_var::italian_text(s8(text)));
    for (QLabel* l : {lblmsgprogress_0, lblmsgprogress_1}) {
        l->setProperty("qd_no_translate", false);
        qd::shell::ui::set_caption(l, italian);
    }
}

// The controls are read anew at each call. A method that changes a list must ask again afterwards:
// genera calls this after it has put the stake index back, so the win is worked out from the
// restored stake.
AmountInputs Form_f1g::amount_inputs() const { return amounts_in_controls(); }

// Methods change model_.summary first and then call this. Until then the labels hold the old
// values, and code that reads them through label_number would see those.
void Form_f1g::show_summary() { show_summary_controls(model_.summary); }

// ---- choice lists ------------------------------------------------------------------------

void Form_f1g::carica_quote() {
    // The bar stays null when the picker is not open or has no such control; each later use tests
    // it, and the lists are filled all the same.
    QProgressBar* bar = nullptr;
    if (qd::ui::Form* picker = qd::ui::find_form("Form_f1e")) {
        if ((bar = qobject_cast<QProgressBar*>(qd::shell::ui::named_control(picker, "ProgressBar1")))) {
            bar->setRange(0, 32019);
            bar->setValue(0);
        }
    }
    // Each list is filled whole and shown again; the bar moves by the items
    // each list adds (odds from 20,00 on by 5), ending just short of full.
    fill_list(cmbquota2, list_items(ChoiceList::Odds));
    // This gives 1 + 1899 + 18005 = 19905. The next two steps add 10001 and 2000 and bring the bar
    // to 31906 of 32019.
    if (bar) bar->setValue(1 + 1899 + 5 * 3601);
    fill_list(cmbevento2, list_items(ChoiceList::EventCode));
    if (bar) bar->setValue(bar->value() + 10001);
    {
        QStringList stakes = list_items(ChoiceList::Stake);
        // The stake box stays quiet until this block ends. Its handler reads the amounts through
        // amount_inputs, and the bonus and tax lists are filled further down.
        const QSignalBlocker quiet(cmbScomm);
        fill_list(cmbScomm, stakes);
    }
    if (bar) bar->setValue(bar->value() + 2000);
    QStringList bonus;
    // Item i shows the number i, so the position in this list and the bonus it stands for are the
    // same number.
    for (int i = 0; i < kF1BonusItems; ++i) bonus << QString::number(i);
    fill_list(cmbbonus, bonus);
    // The cap holds the bar 14 below its end: 31906 + 101 would be 32007, so it stops at 32005.
    if (bar) bar->setValue(std::min(bar->maximum() - 14, bar->value() + 101));
    fill_list(cmbtassap, list_items(ChoiceList::Tax));
    qd::ui::do_events();
    // The first stake chosen as by the user: its handler runs.
    cmbScomm->setListIndex(-1);
    // fill_list has already left the box on index 0 with its signals blocked; going through -1
    // first makes this a real change of the choice.
    cmbScomm->setListIndex(0);
}

// ---- grid views and selection -------------------------------------------------------------

void Form_f1g::Command19_Click() {
    // The caption names the other view: "Quote Inserite" over the percentages.
    const bool odds = !model_.odds_view;
    // The caption is changed before the refill, and do_events lets it be painted while
    // carica_griglia is still to run. The new view is passed on as an argument; this method does
    // not write model_.odds_view itself.
    Command19->setText(tr_text(odds ? "Probabilità" : "Quote Inserite"));
    qd::ui::do_events();
    carica_griglia(odds);
}

// The captions of the two toggles depend on the current view, so they are worked out again from
// the view flags rather than translated from the text on the button. The summary is shown again
// for the same reason.
void Form_f1g::translate_texts() {
    Command19->setText(tr_text(model_.odds_view ? "Probabilità" : "Quote Inserite"));
    Command20->setText(tr_text(model_.in_play_view ? "Tutti i Piloti" : "Piloti in Gioco"));
    show_summary();
    // The bet on show in the viewer.
    if (pic_video->isVisible() && !lblnscomm->text().isEmpty()) carica_video(lblnscomm->text().toLongLong());
}

// The button switches between the full grid and the drivers in play, and its caption names the
// view it would lead to. Both ways end in carica_griglia with the current odds_view, so odds or
// percentages stay as chosen.
void Form_f1g::Command20_Click() {
    qd::ui::HourglassPointer hourglass;
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    if (!model_.in_play_view) {
        // With no driver in play the filtered grid would be empty, so the press changes neither
        // the query, the caption nor the flag.
        if (label_number(lblpartsel) == 0) return;
        // The query must be kept before the filtered one is opened: it carries the sort order and
        // bound values needed to come back to the same grid.
        model_.saved_grid_query = model_.grid_query;
        open_grid_query(f1_in_play_query());
        Command20->setText(tr_text("Tutti i Piloti"));
        model_.in_play_view = true;
    } else {
        Command20->setText(tr_text("Piloti in Gioco"));
        open_grid_query(model_.saved_grid_query);
        model_.in_play_view = false;
    }
    carica_griglia(model_.odds_view);
}

// The row argument is not used: the colour goes to the grid's current cell. Callers must set Row
// and Col first, as Command1_Click and Command2_Click do. The column argument is the field index,
// not the grid column: event code 6 belongs to grid column 7.
void Form_f1g::impostacolore(int colonna, int) {
    if (colonna < 0 || colonna > 7) return;
    qd::ui::FlexGrid& g = *MSFlexGridF1;
    g.set_cell_back_color(g.Row(), g.Col(), band_of(colonna));
}

void Form_f1g::popola_griglia_tot() {
    // A reopened system's odds were written into the table: the grid shows
    // them in its current view, and the counts follow.
    if (!model_.recordset.is_open()) return;
    // The same query is run again because the open recordset was read before the odds were
    // written. The order matters: table, then grid, then the counts taken from the table.
    open_grid_query(model_.grid_query);
    carica_griglia(model_.odds_view);
    controllo_eventi_piloti();
}

void Form_f1g::controllo_eventi_piloti() {
    // Every row of the table, also the rows a filter hides.
    F1SelectionCount c;
    if (model_.database.is_open()) {
        db::Recordset rs = model_.database.open_query("SELECT * FROM TMP");
        c = count_f1_selection(read_f1_entries(rs));
    }
    // A zero count becomes an empty text. The values go both into the summary and straight into
    // the labels, because later steps read the labels through label_number and may run before the
    // next show_summary.
    model_.summary.lbleventisel = c.events == 0 ? std::string() : std::to_string(c.events);
    model_.summary.lblpartsel = c.drivers == 0 ? std::string() : std::to_string(c.drivers);
    lbleventisel->setText(q(model_.summary.lbleventisel));
    lblpartsel->setText(q(model_.summary.lblpartsel));
}

// This method and the two below it work on the same model_.saved_button_states, so what is
// remembered here is what the others act on.
void Form_f1g::salva_pulsanti() { remember_buttons(model_.saved_button_states); }

void Form_f1g::disabilita_pulsanti() { disable_remembered_buttons(model_.saved_button_states); }

void Form_f1g::abilita_pulsanti() { enable_remembered_buttons(model_.saved_button_states); }

// A press on an event cell opens the odds panel for it. The record, event and cell are fixed at
// that moment in model_.odds_panel, and Command1_Click or Command2_Click later work from that
// copy. While a panel is open further presses are ignored.
void Form_f1g::MSFlexGridF1_MouseDown(int, int, double x, double y) {
    if (model_.odds_panel) return;
    qd::ui::FlexGrid& g = *MSFlexGridF1;
    // The cell pressed: a press on the heading row or with another button
    // than the left does not move the current cell, which may still stand on
    // an earlier event.
    const int row = g.MouseRow();
    const int col = g.MouseCol();
    // Row 0 is the heading, and grid row r belongs to element r - 1 of grid_rows. The upper bound
    // keeps a press on a row without a record from reading past the end.
    if (!is_f1_event_column(col) || row < 1 || static_cast<std::size_t>(row) > model_.grid_rows.size()) return;
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    const F1Entry& e = model_.grid_rows[static_cast<std::size_t>(row) - 1];
    const int code = f1_code_of_column(col);
    try {
        db::Recordset all = model_.database.open_query("SELECT * FROM TMP");
        // The limit is tested on the table read afresh and before anything is painted or opened,
        // so a refused press leaves the window as it was.
        if (!f1_click_within_limit(read_f1_entries(all), e.entry)) {
            message(tr_text("Sono ammesse massimo 13 partite contemporaneamente."),
                    qd::ui::vbOKOnly | qd::ui::vbInformation);
            return;
        }
    } catch (const std::exception& ex) {
        message(tr_text("Impossibile leggere il pilota selezionato.") + "\n" + qd::ui::error_text(ex),
                qd::ui::vbExclamation);
        return;
    }
    // Event codes 4 to 7 are stored in elements 0 to 3, so code 6 is read from element 2. An empty
    // element means the event is not chosen.
    const auto& odds = e.odds[static_cast<std::size_t>(code - 4)];
    model_.odds_panel = F1OddsPanel{e.entry, code, row, col, e.driver, odds.has_value()};
    g.setRow(row);
    g.setCol(col);
    // Red marks a chosen event, and it is put on at once while the entry is open. If the event is
    // not taken in the end, the cell has to be given its band colour back.
    g.set_cell_back_color(row, col, QColor(255, 0, 0));
    lblsdescrserie2->setText(q(e.driver));
    const std::string code_text = f1_code_box_text(e.code);
    // The list position comes first and the text second, because choosing an item also replaces
    // the text in the box. A text that is not in the list leaves the position at 0 but is still
    // shown as it is.
    cmbevento2->setListIndex(choice_list_index(ChoiceList::EventCode, code_text).value_or(0));
    cmbevento2->setEditText(q(code_text));
    const std::string odds_text = f1_odds_box_text(odds);
    cmbquota2->setListIndex(choice_list_index(ChoiceList::Odds, odds_text).value_or(0));
    cmbquota2->setEditText(q(odds_text));
    // At the click, flipped at the grid's right and bottom edges.
    picquote2->adjustSize();
    // The place worked out next is relative to the grid, while the panel is moved within pic_f1;
    // the grid's origin makes up the difference.
    const QPoint origin = g.mapTo(pic_f1, QPoint(0, 0));
    // The press position and the sizes are in twips, so pixel sizes are converted going in and the
    // resulting place is converted back to pixels for the move.
    const PanelPlace place = place_odds_panel(x, y, qd::ui::px_to_twips(picquote2->width()),
                                              qd::ui::px_to_twips(picquote2->height()),
                                              qd::ui::px_to_twips(g.width()), qd::ui::px_to_twips(g.height()));
    picquote2->move(origin.x() + qd::ui::twips_to_px(place.left), origin.y() + qd::ui::twips_to_px(place.top));
    picquote2->show();
    picquote2->raise();
    // The panel keeps its record and column: nothing may refill the grid meanwhile.
    g.setEnabled(false);
    // Header buttons 0 to 8 are locked here and released in close_odds_panel; button 9 is touched
    // by neither. A control added to one of the two lists must be added to the other.
    for (int i = 0; i <= 8; ++i) cmdprob2[static_cast<std::size_t>(i)]->setEnabled(false);
    Command19->setEnabled(false);
    Command20->setEnabled(false);
    Check1->setEnabled(false);
    cmbquota2->setFocus();
    // The old odds are selected so that typing replaces them.
    if (cmbquota2->lineEdit()) cmbquota2->lineEdit()->selectAll();
    // This is a notice and not a refusal: the panel stays open, so the user can take the event out
    // with "Annulla".
    if (label_number(lblscomgen) > 20000)
        message(tr_text("E' possibile generare un massimo di 20.000 scommesse integrali.") + "\r\n" +
                    tr_text("Eliminare quindi uno o più eventi della scommessa."),
                qd::ui::vbOKOnly | qd::ui::vbInformation);
    qd::ui::do_events();
}

// This undoes the locks set by MSFlexGridF1_MouseDown and forgets the panel's record. It does not
// repaint the cell or touch the table, which is left to the caller. Anything still needed from
// model_.odds_panel must be copied before the call.
void Form_f1g::close_odds_panel() {
    MSFlexGridF1->setEnabled(true);
    picquote2->hide();
    for (int i = 0; i <= 8; ++i) cmdprob2[static_cast<std::size_t>(i)]->setEnabled(true);
    Command19->setEnabled(true);
    Command20->setEnabled(true);
    Check1->setEnabled(true);
    model_.odds_panel.reset();
}

// ---- odds panel ---------------------------------------------------------------------------

void Form_f1g::cmbevento2_LostFocus() {
    cmbevento2->setEditText(q(normalise_code(s8(cmbevento2->currentText()))));
    const QString odds = cmbquota2->currentText();
    // The focus is sent to the odds box when it holds no odds yet, and also before the first
    // "Conferma" given in this window. Otherwise it stays where the user moved it.
    if (odds.isEmpty() || odds == kNothingChosen || !model_.confirmed_once) cmbquota2->setFocus();
}

void Form_f1g::cmbquota2_LostFocus() {
    const std::string item = normalise_odds(s8(cmbquota2->currentText()));
    // Position 0 is just a fallback for odds that are not in the list. The text set next keeps
    // what was typed, and Command1_Click looks that text up again before accepting it.
    cmbquota2->setListIndex(choice_list_index(ChoiceList::Odds, item).value_or(0));
    cmbquota2->setEditText(q(item));
}

bool Form_f1g::eventFilter(QObject* watched, QEvent* event) {
    const bool in_quota = watched == cmbquota2 || watched == cmbquota2->lineEdit();
    const bool in_evento = watched == cmbevento2 || watched == cmbevento2->lineEdit();
    if (in_quota || in_evento) {
        // Leaving a box normalises its text, but the event is not swallowed: it goes on to the
        // base class at the end, so the focus change itself takes place.
        if (qd::ui::focus_left(event)) {
            shell::ui::run_handler(this, [&] {
                if (in_quota) cmbquota2_LostFocus();
                if (in_evento) cmbevento2_LostFocus();
            });
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                shell::ui::run_handler(this, [&] {
                    // Return leads through the entry: from the code box to the odds box, and from
                    // the odds box to "Conferma", which is carried out at once.
                    if (in_evento) {
                        cmbevento2_LostFocus();
                        cmbquota2->setFocus();
                        if (cmbquota2->lineEdit()) cmbquota2->lineEdit()->selectAll();
                    } else {
                        cmbquota2_LostFocus();
                        Command1->setFocus();
                        Command1_Click();
                    }
                });
                // The key counts as handled, so neither the box nor the window acts on the same
                // Return again.
                return true;
            }
        }
    }
    return qd::ui::Form::eventFilter(watched, event);
}

// The steps run from the question about links and the question about a code in use, through the
// table and the rows in memory, to the new count. If the count refuses the result, the table and
// rows are taken back to where they were and the count is run again.
void Form_f1g::Command1_Click() {
    if (!model_.odds_panel) return;
    model_.confirmed_once = true;
    // A copy is needed because close_odds_panel resets the original while the entry, code and cell
    // are still used after it.
    const F1OddsPanel p = *model_.odds_panel;
    qd::ui::HourglassPointer hourglass;
    // The boxes as the user left them.
    cmbquota2_LostFocus();
    cmbevento2->setEditText(q(normalise_code(s8(cmbevento2->currentText()))));
    F1Entry& e = model_.grid_rows[static_cast<std::size_t>(p.row) - 1];
    // Link conditions belong to the present bets, so changing an event drops them, and the user is
    // asked first. After a "no" the entry is abandoned. The cell gets its band colour back if it
    // held no odds; if it did, it stays red because the event is still chosen.
    if (link_condition_tables().link_panel_counts[0] > 0) {
        if (message(links_go_question(), qd::ui::vbYesNo) != qd::ui::vbYes) {
            MSFlexGridF1->setRow(p.row);
            MSFlexGridF1->setCol(p.col);
            if (!e.odds[static_cast<std::size_t>(p.code - 4)]) impostacolore(p.code, p.row);
            abilita_pulsanti();
            close_odds_panel();
            model_.Command13_tag.clear();
            mod_dichiarazioni::unlock_window_update();
            return;
        }
        // The conditions are dropped before the event is stored, so the count and generation
        // further down do not meet conditions made for other bets.
        mod_var::reset_system_conditions();
    }
    const std::string code_box = s8(cmbevento2->currentText());
    // Every code as it is now: a "Conferma" the count refuses gives them back.
    const auto codes_before = f1_codes_snapshot(model_.database);
    if (code_box != kNothingChosen) {
        const double code = rt::val(code_box);
        const std::vector<F1CodeHolder> holders = f1_code_holders(model_.database, code, p.driver);
        if (!holders.empty()) {
            const QString q2 = tr_text("Il codice evento specificato è stato già assegnato al pilota") + "  " +
                               q(holders.front().driver) + ".\r\n" + tr_text("Vuoi sostituirlo?");
            // After a "no" nothing has been written yet, and the user can type another code in the
            // open panel.
            if (message(q2, qd::ui::vbYesNo) != qd::ui::vbYes) return;  // the panel stays open
            f1_take_code(model_.database, code, p.driver);
        }
    }
    const std::string odds = s8(cmbquota2->currentText());
    if (odds == kNothingChosen || !choice_list_index(ChoiceList::Odds, odds)) {
        message(tr_text("Selezionare un valore valido per la quota o cliccare su Annulla."),
                qd::ui::vbOKOnly | qd::ui::vbInformation);
        mod_dichiarazioni::unlock_window_update();
        return;
    }
    try {
        f1_store_odds(model_.database, p.entry, p.code, odds, code_box);
    } catch (const std::exception& ex) {
        // f1_take_code may already have removed the code from other drivers, so the codes are
        // given back. The rows in memory have not been changed yet and need no repair, and the
        // panel stays open for another try.
        f1_restore_codes(model_.database, codes_before);
        message(tr_text("Impossibile salvare la quota.") + "\n" + qd::ui::error_text(ex), qd::ui::vbExclamation);
        return;
    }
    // The rows of the grid follow the table (a code taken away included).
    for (F1Entry& r : model_.grid_rows) {
        // The edited row takes the new odds and code. Rows of other drivers holding the same code
        // lose it, while other rows of the same driver keep it. With code 12 given to driver A, a
        // row of B with 12 is emptied and a second row of A with 12 is left alone.
        if (r.entry == p.entry) {
            r.odds[static_cast<std::size_t>(p.code - 4)] = read_amount_single(odds);
            r.code = code_box == kNothingChosen ? std::nullopt : std::optional<double>(rt::val(code_box));
        } else if (code_box != kNothingChosen && r.code && *r.code == rt::val(code_box) &&
                   !db::jet_equal(r.driver, p.driver)) {
            r.code.reset();
        }
    }
    MSFlexGridF1->set_cell_back_color(p.row, p.col, QColor(255, 0, 0));
    // The cell text changes just in the odds view; in the percentage view the red colour alone
    // shows the choice.
    if (model_.odds_view) MSFlexGridF1->setTextMatrix(p.row, p.col, q(amount_text(read_amount(odds))));
    // The panel is closed before the count on purpose. genera and ask_payable call Command2_Click
    // when they refuse with a panel open; with the panel gone, a refused count is handled in one
    // place, just below.
    close_odds_panel();
    controllo_eventi_piloti();
    MSFlexGridF1->setRow(p.row);
    MSFlexGridF1->setCol(p.col);
    const std::int64_t entry = p.entry;
    const int code = p.code;
    if (!controllo_scommesse_generate()) {
        // Refused above 20,000 bets (or a single bet beyond the largest total
        // odds): this event goes again and every code is given back as it was
        // before this "Conferma".
        f1_withdraw_odds(model_.database, entry, code);
        f1_restore_codes(model_.database, codes_before);
        // The rows in memory follow the table back: the new odds go, and codes are matched by
        // entry number, so a driver whose code was taken over gets it again.
        for (F1Entry& r : model_.grid_rows) {
            if (r.entry == entry) r.odds[static_cast<std::size_t>(code - 4)].reset();
            for (const auto& [en, c] : codes_before)
                if (en == r.entry) r.code = c;
        }
        MSFlexGridF1->setRow(p.row);
        MSFlexGridF1->setCol(p.col);
        impostacolore(code, p.row);
        if (model_.odds_view) MSFlexGridF1->setTextMatrix(p.row, p.col, QString());
        controllo_eventi_piloti();
        // The count runs a second time without the withdrawn event, so the summary no longer
        // describes the refused selection.
        controllo_scommesse_generate();
    }
    // Stakes from a stabilisation were worked out for the earlier bets and do not fit the new
    // selection, so they go before the summary is refreshed.
    drop_stabilisation();
    aggiorna_prospetto();
    mod_dichiarazioni::unlock_window_update();
}

// This withdraws the event rather than just closing the panel: a cell that already held odds loses
// them too. Besides the button, genera and ask_payable call it to take back an event whose bets
// were refused.
void Form_f1g::Command2_Click() {
    if (annulla_running_ || !model_.odds_panel) return;
    // The panel is still open while the question about links waits for an answer, so a second call
    // in that time must return at once. The small guard clears the flag on each way out, including
    // an exception.
    annulla_running_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{annulla_running_};
    const F1OddsPanel p = *model_.odds_panel;
    F1Entry& e = model_.grid_rows[static_cast<std::size_t>(p.row) - 1];
    MSFlexGridF1->setRow(p.row);
    MSFlexGridF1->setCol(p.col);
    if (link_condition_tables().link_panel_counts[0] > 0) {
        if (message(links_go_question(), qd::ui::vbYesNo) != qd::ui::vbYes) {
            if (!e.odds[static_cast<std::size_t>(p.code - 4)]) impostacolore(p.code, p.row);
            abilita_pulsanti();
            close_odds_panel();
            model_.Command13_tag.clear();
            return;
        }
        mod_var::reset_system_conditions();
    }
    qd::ui::HourglassPointer hourglass;
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    f1_withdraw_odds(model_.database, p.entry, p.code);
    // The row in memory is emptied together with the table, since the next press on this cell
    // reads its odds from grid_rows.
    e.odds[static_cast<std::size_t>(p.code - 4)].reset();
    impostacolore(p.code, p.row);
    if (model_.odds_view) MSFlexGridF1->setTextMatrix(p.row, p.col, QString());
    // With the panel closed first, the count and generation below cannot call this method again
    // for an event already withdrawn.
    close_odds_panel();
    controllo_eventi_piloti();
    // The bets without the withdrawn event, as the football "Annulla" does.
    controllo_scommesse_generate();
    drop_stabilisation();
    aggiorna_prospetto();
}

// An empty stake list means that the bets carry the unit stake. The buttons are changed back just
// when "Command18", the one that cancels a stabilisation, is on show; otherwise emptying the list
// is enough.
void Form_f1g::drop_stabilisation() {
    model_.bets.bet_stakes.clear();
    if (!model_.summary.Command18.visible) return;
    model_.Command13_tag.clear();
    // There must be at least two bets to balance against each other: a label of "1" leaves the
    // button disabled and "2" enables it. The label is read here, so the count must already be on
    // screen.
    model_.summary.Command13.enabled = label_number(lblscomgen) > 1;
    model_.summary.Command18.visible = false;
    model_.summary.Command13.visible = true;
    model_.summary.cmbstabilizza.visible = true;
    show_summary();
}

// ---- amounts ------------------------------------------------------------------------------

void Form_f1g::cmbScomm_Click() {
    BettingSummary& s = model_.summary;
    // A maximum above zero means the bets have a range of total odds, so the wins can be worked
    // out from the new stake without generating again.
    if (s.max_total_odds > rt::Cents()) {
        stake_with_range(s, amount_inputs());
    } else {
        if (model_.Command13_tag.empty()) {
            aggiorna_prospetto();
            // The index is stored after the refresh, because genera uses up and empties this field
            // when it runs. It is kept just while the grid is visible, so filling the lists during
            // set-up does not leave one behind.
            if (MSFlexGridF1->isVisible()) model_.lblvalorescommessainiziale = std::to_string(cmbScomm->ListIndex());
        }
        stake_total_without_range(s, amount_inputs());
    }
    show_summary();
}

// The win labels follow the bets with the new bonus, as in the football
// window. A single bet, or a win past the maximum payable one, goes through
// the refresh (generated again, or "Integrali" asks); without a range over
// bets already generated nothing changes.
void Form_f1g::cmbbonus_Click() {
    // A true result means the win labels were worked out from the bets in hand and need only be
    // shown.
    if (bonus_with_range(model_.summary, model_.bets.bet_total_odds, model_.bets.bet_stakes, amount_inputs()))
        show_summary();
    else if (model_.summary.max_total_odds > rt::Cents())
        aggiorna_prospetto();
}

void Form_f1g::cmbtassap_Click() {
    tax_changed(model_.summary, amount_inputs());
    show_summary();
}

void Form_f1g::cmbvinmax_Click() {
    QString error;
    if (!keep_max_payable(error)) message(error, qd::ui::vbExclamation);
}

// ---- count, generation, summary, filter ------------------------------------------------------

bool Form_f1g::controllo_scommesse_generate() {
    // The result is false when the table cannot be read, when the number of bets is refused, or
    // when a single bet goes past the largest total odds. For more than one bet this method just
    // counts; the generation is started elsewhere.
    BettingSummary& s = model_.summary;
    BetCount count;
    try {
        count = count_f1_bets(model_.database);
    } catch (const std::exception& ex) {
        message(tr_text("Impossibile leggere le selezioni della scommessa.") + "\n" + qd::ui::error_text(ex),
                qd::ui::vbExclamation);
        return false;
    }
    const CountOutcome outcome = apply_count(s, count, amount_inputs());
    if (outcome == CountOutcome::Refused) {
        show_summary();
        message(tr_text("E' possibile generare un massimo di 20.000 scommesse integrali.") + "\r\n" +
                    tr_text("Eliminare quindi uno o più eventi della scommessa."),
                qd::ui::vbOKOnly | qd::ui::vbInformation);
        return false;
    }
    if (outcome == CountOutcome::SingleBet) {
        // genera sets this flag but does not clear it, so a mark left by an earlier generation
        // would refuse this bet as well.
        generation_beyond_ = false;
        genera(0);
        if (generation_beyond_) {
            // The single bet's total odds pass the largest: the count is
            // refused, and "Conferma" gives the event back.
            show_summary();
            return false;
        }
        // A single bet is generated during the count itself, so the summary is completed here with
        // its result already known.
        finish_single_bet_count(s);
    }
    show_summary();
    qd::ui::do_events();
    return true;
}

// Returns true when the largest win may stand, either because it passes the check or because the
// user accepts it. Acceptance is recorded in the summary. After a "no" the generation is marked as
// refused, which carica_partite looks for, and an event still open in the odds panel is withdrawn.
bool Form_f1g::ask_payable(rt::Cents max_win) {
    BettingSummary& s = model_.summary;
    if (check_payable(s, max_win, amount_inputs()) == PayableCheck::Pass) return true;
    const QString text =
        tr_text("Una o più scommesse generate superano l'importo massimo di vincita pagabile per scommessa.") + "\n" +
        tr_text("Ridurre quindi l'importo unitario, gli eventi della scommessa o aumentare la vincita massima.") +
        "\n" + tr_text("Vuoi continuare lo stesso?");
    if (qd::ui::MsgBox(text, qd::ui::vbYesNo, "Quadrivo Orbis", this) == qd::ui::vbYes) {
        s.max_win_accepted = true;
        return true;
    }
    refuse_generation(s);
    if (model_.odds_panel) Command2_Click();
    return false;
}

// The generation reads the entries, builds the bets, replaces the lists in the model, checks the
// largest win and then shows the range. The argument has no effect. The window need not be
// visible, unlike for aggiorna_prospetto.
void Form_f1g::genera(int) {
    BettingSummary& s = model_.summary;
    if (!model_.lblvalorescommessainiziale.empty()) {
        const int index = static_cast<int>(rt::val(model_.lblvalorescommessainiziale));
        // The field is emptied before the index is set, because setting it runs cmbScomm_Click,
        // which can lead back here through aggiorna_prospetto. The inner run then finds nothing to
        // put back and the chain ends.
        model_.lblvalorescommessainiziale.clear();
        cmbScomm->setListIndex(index);
    }
    // The tag goes after the stake index is back: while it is set, cmbScomm_Click does not start a
    // refresh of its own from inside this generation.
    model_.Command13_tag.clear();
    set_progress_captions(tr_text("Elaborazione Scommesse"));
    mod_dichiarazioni::unlock_window_update();
    F1Generation g;
    try {
        // Schedule-code order; the grid's order (every row) for the decomposition.
        std::vector<F1Entry> entries;
        if (model_.scomposizione) {
            const F1Query order = f1_grid_query(model_.sort_index, false, false);
            db::Recordset rs = model_.database.open_query(order.sql, order.params);
            entries = read_f1_entries(rs);
        } else {
            entries = read_f1_entries_by_code(model_.database);
        }
        // Without a bet there is no range to show, so the win figures are cleared and nothing is
        // generated.
        if (count_bets(f1_selection_rows(entries)).bets == 0) {
            clear_win_range(s);
            show_summary();
            return;
        }
        g = generate_f1_bets(entries, kMaxIntegralBets);
    } catch (const std::exception& ex) {
        message(tr_text("Generazione delle scommesse non riuscita.") + "\n" + generation_error_text(ex),
                qd::ui::vbExclamation);
        // Bets beyond the largest total odds are refused as a win above the
        // payable one is: the list stays; the driver's event that made them
        // goes (the odds panel's "Annulla", or the count's refusal).
        if (dynamic_cast<const TotalOddsBeyond*>(&ex)) {
            generation_beyond_ = true;
            refuse_generation(s);
            if (model_.odds_panel) Command2_Click();
            show_summary();
        }
        return;
    }
    // The next line replaces the whole list, so the stakes are moved across first. Callers that
    // must not keep them empty the list themselves, as controllo_filtro does before and
    // drop_stabilisation does after.
    g.list.bet_stakes = std::move(model_.bets.bet_stakes);
    model_.bets = std::move(g.list);
    model_.extras = std::move(g.extras);
    // Element 0 stays an empty text so that the drivers in play count from 1. Two circuits give a
    // list of three, with the first circuit at element 1; the file names follow the same rule.
    model_.circuits_in_play.assign(1, std::string());
    model_.files_in_play.assign(1, std::string());
    for (const std::string& c : model_.extras.circuits) model_.circuits_in_play.push_back(c);
    for (const std::string& f : model_.extras.archive_files) model_.files_in_play.push_back(f);
    s.lblnumpartite = std::to_string(model_.bets.matches.size());
    const TotalOddsRange odds = total_odds_range(model_.bets.bet_total_odds);
    const AmountInputs in = amount_inputs();
    // The check uses the most favourable bet: unit stake, highest total odds and bonus. If that
    // win may be paid, those of bets with lower odds at the same stake may be as well.
    const rt::Cents max_win = bet_win(in.unit_stake(), odds.max_total_odds, in.bonus_percent());
    if (!ask_payable(max_win)) {
        show_summary();
        return;
    }
    show_win_range(s, odds, in, model_.bets.size());
    show_summary();
}

void Form_f1g::aggiorna_prospetto() {
    // A window that is hidden or still being set up does no refresh. The first stake chosen by
    // carica_quote therefore does not start a generation before the window shows.
    if (!isVisible()) return;
    BettingSummary& s = model_.summary;
    F1SelectionCount c;
    try {
        db::Recordset rs = model_.database.open_query("SELECT * FROM TMP");
        c = count_f1_selection(read_f1_entries(rs));
    } catch (const std::exception& ex) {
        message(tr_text("Impossibile leggere le selezioni della scommessa.") + "\n" + qd::ui::error_text(ex),
                qd::ui::vbExclamation);
        return;
    }
    // f1_refresh_start decides from the summary and the number of drivers whether a new generation
    // is needed. f1_refresh_finish runs in both cases and must come after genera, whose results it
    // finds in the summary.
    if (f1_refresh_start(s, c.drivers)) genera(0);
    f1_refresh_finish(s);
    show_summary();
}

bool Form_f1g::carica_partite(LinkEditorRows* editor) {
    // 1. the count; 2. the generation, stopping when it was declined.
    if (!controllo_scommesse_generate()) return false;
    // The mark is cleared so that the test after genera sees a refusal of this generation and not
    // one left from before.
    model_.summary.generation_refused = false;
    genera(0);
    if (model_.summary.generation_refused) return false;
    // The editor's driver rows: one per driver in play, in the bets' order.
    const auto lines = decomposition::f1_betting_lines(0, model_.bets, static_cast<int>(model_.bets.matches.size()),
                                                       mod_var::translate_text);
    if (!lines) return false;
    // Without an editor the call still counts and generates. With one, the loop ends at the
    // shorter of the two, so extra rows of the editor are not written.
    if (editor)
        for (int i = 0; i < static_cast<int>(lines->size()) && i < editor->editor_row_count(); ++i)
            editor->set_editor_line(i, (*lines)[static_cast<std::size_t>(i)]);
    return true;
}

void Form_f1g::controllo_filtro(int) {
    {
        qd::ui::BusyCommands busy(this);
        set_progress_captions(tr_text("Applicazione Filtro"));
        qd::ui::do_events();
        // The stakes belong to the bets by position. Once the filter drops bets the positions
        // shift, so the bets that remain go back to the unit stake.
        model_.bets.bet_stakes.clear();
        model_.Command13_tag.clear();
        const LinkConditionTables& tables = link_condition_tables();
        const std::vector<std::uint32_t> kept = passing_bets(model_.bets, tables, FilterOptions{13, true});
        // No bet kept: the list is emptied, so that the viewer, the printout
        // and a save never show bets that failed the conditions.
        GeneratedBetList filtered = keep_bets(model_.bets, kept);
        apply_filter_summary(model_.summary, filtered.bet_total_odds, tables.link_panel_counts[0] > 0,
                             amount_inputs());
        // The list moves into the model after the summary has read its odds, since the move leaves
        // the local list without them.
        model_.bets = std::move(filtered);
    }
    show_summary();
}

// ---- stabilisation ----------------------------------------------------------------------------

void Form_f1g::busy_panel(bool on) {
    // The place is taken from Picture4 each time the panel opens, so it still covers the bar after
    // the window was resized.
    if (on) {
        pic_bigprogress->setGeometry(Picture4->geometry());
        pic_bigprogress->raise();
    }
    pic_bigprogress->setVisible(on);
    // Progress steps let pending events run, so the grid and its two view buttons are locked for
    // as long as the work lasts; otherwise a press could change the selection under it.
    Command19->setEnabled(!on);
    Command20->setEnabled(!on);
    MSFlexGridF1->setEnabled(!on);
}

void Form_f1g::Command13_Click() {
    // Anything but index 1 means the normal mode, including no choice at all.
    const auto mode = cmbstabilizza->ListIndex() == 1 ? StabilisationMode::MultiplesOf3 : StabilisationMode::Normal;
    StabilisationView view;
    view.busy = [this](bool on) { busy_panel(on); };
    view.step = [this, mode](int step) {
        set_progress_captions(tr_text(stabilisation_step_text(mode)) + "  " + QString::number(step));
        // The work runs in the same thread as the window; without this the step number would not
        // be painted until the end.
        qd::ui::do_events();
    };
    view.tell = [this](const QString& text) { message(text, qd::ui::vbOKOnly | qd::ui::vbInformation); };
    stabilise_yield(stake_fields(), mode, view);
}

void Form_f1g::Command18_Click() { cancel_stabilisation(stake_fields()); }

// ---- commands -----------------------------------------------------------------------------------

void Form_f1g::show_unit_stake_again() { show_unit_stake(model_.summary); }

void Form_f1g::Command12_Click() {
    // With no driver in play there is nothing to generate, and the press is ignored.
    if (label_number(lblpartsel) == 0) return;
    integral_bets(
        this, stake_fields(), model_.cmdtabulato_tag, [this] { return controllo_scommesse_generate(); },
        [this] { genera(0); }, [this](bool on) { busy_panel(on); });
}

void Form_f1g::Command8_Click() {
    // An editor already open holds conditions for the present bets, so it comes to the front and
    // the bets are not generated again under it.
    if (bring_open_link_editor_forward("Form_f1h")) return;
    show_unit_stake_again();
    // Left by its Esci, the editor applied no filter: the printout's choice
    // of bets stays as it was.
    const std::string tag_before = model_.cmdtabulato_tag;
    model_.cmdtabulato_tag = "filtrate";
    // The button that cancels a stabilisation gives way to the one that starts it, together with
    // its list of modes.
    model_.summary.Command18.visible = false;
    model_.summary.Command13.visible = true;
    model_.summary.cmbstabilizza.visible = true;
    model_.summary.generation_refused = false;
    auto host = std::make_shared<FunctionLinkEditorHost>();
    // The editor keeps the host after this method has returned, and this window may be gone by
    // then. The guarded pointer turns null in that case, and the callbacks do nothing or report no
    // rows.
    QPointer<Form_f1g> self(this);
    host->rows = [self] { return self ? static_cast<int>(label_number(self->lblpartsel)) : 0; };
    host->closed = [self, tag_before](bool) {
        if (!self) return;
        // Leaving the editor puts the printout tag back, while the apply callback keeps
        // "filtrate", since the bets have then really been filtered.
        self->model_.cmdtabulato_tag = tag_before;
        if (QWidget* frame = qd::ui::window_frame(self)) frame->show();
        self->show();
    };
    // The window is shown and painted before the filter runs, so its progress caption and the new
    // figures appear on a visible window.
    host->apply = [self] {
        if (!self) return;
        if (QWidget* frame = qd::ui::window_frame(self)) frame->show();
        self->show();
        qd::ui::do_events();
        self->controllo_filtro(0);
    };
    busy_panel(true);
    QWidget* editor = nullptr;
    bool regenerated = false;
    if (shell::ui::has_window_factory("Form_f1h")) {
        editor = open_link_editor("Form_f1h", host, [this, &regenerated](LinkEditorRows& rows) {
            // The editor's rows are filled while it is being opened. The outcome is kept in a
            // local variable as well, because a null editor alone would not tell why nothing was
            // opened.
            regenerated = carica_partite(&rows);
            return regenerated;
        });
    } else {
        // Where no such editor is registered, the count and generation still run, so the summary
        // is up to date.
        regenerated = carica_partite(nullptr);
    }
    busy_panel(false);
    if (!regenerated || !editor) {
        // Declined, or no editor to open: the window as the generation left it.
        model_.summary.generation_refused = false;
        show_summary();
        return;
    }
    // The window steps aside while the editor is open; the host's closed and apply callbacks bring
    // it back.
    hide();
    qd::ui::do_events();
}

void Form_f1g::Command11_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    try {
        // Every row's odds, also those of drivers the grid hides.
        f1_clear_all_odds(model_.database);
    } catch (const std::exception& e) {
        message(tr_text("Impossibile cancellare le selezioni.") + "\n" + qd::ui::error_text(e),
                qd::ui::vbExclamation);
        return;
    }
    // The table has been cleared by now, and the rows in memory and the cells follow. If clearing
    // it fails, the method has already returned and the grid still shows what the table holds.
    for (F1Entry& e : model_.grid_rows) e.odds = {};
    qd::ui::FlexGrid& g = *MSFlexGridF1;
    // The second bound guards against grid rows without a record behind them. Columns 5 to 8 are
    // the event columns, and c - 1 is the field index that gives their band colour.
    for (int r = 1; r < g.Rows() && static_cast<std::size_t>(r) <= model_.grid_rows.size(); ++r)
        for (int c = 5; c <= 8; ++c) {
            g.set_cell_back_color(r, c, band_of(c - 1));
            if (model_.odds_view) g.setTextMatrix(r, c, QString());
        }
    controllo_eventi_piloti();
    BettingSummary& s = model_.summary;
    s.lblscomgen.clear();
    s.total_caption.clear();
    s.total_tag.clear();
    // The bets are emptied along with the total and the number of bets, so that neither the viewer
    // nor a save can show bets of events no longer chosen.
    model_.bets = {};
    model_.Command13_tag.clear();
    aggiorna_prospetto();
}

void Form_f1g::Cmdscomposizione_Click() {
    // The number of events decides: 0 and 1 or 2 are turned away with different messages, and 3 is
    // the first count that goes on.
    const double events = label_number(lbleventisel);
    if (events == 0) {
        qd::ui::MsgBox(tr_text("Non è stato selezionato alcun evento. Non è possibile effettuare la scomposizione."),
                       qd::ui::vbOKOnly, tr_text("Quadrivo Orbis") + "  2012", this);
        return;
    }
    if (events < 3) {
        qd::ui::MsgBox(tr_text("Sono stati selezionati meno di 3 eventi, impossibile effettuare la scomposizione"),
                       qd::ui::vbOKOnly, tr_text("Quadrivo Orbis") + " 2012", this);
        return;
    }
    // The Formula 1 decomposition window takes the drivers in play, with
    // the bets regenerated in the grid's order.
    qd::ui::HourglassPointer hourglass;
    qd::ui::do_events();
    QWidget* f1l = shell::ui::create_window("form_f1L");
    // This window is hidden after the test, so it stays on screen when the other one cannot be
    // made.
    if (!f1l) return;
    hide();
    qd::ui::set_height_twips(qd::ui::window_frame(f1l), 7550);
    // Centring follows the change of height, since the position depends on the final size.
    mod_dichiarazioni::center_in_main_window(f1l);
    if (QWidget* frame = qd::ui::window_frame(f1l)) frame->show();
    f1l->show();
    // The other window's lists are filled before its rows, which are written by carica_partite2
    // further down.
    shell::ui::call_procedure(f1l, "carica_quote");
    // The flag is raised for this one generation, so that bets and rows share the grid's order;
    // later generations go back to the order of the codes. genera is called directly because
    // aggiorna_prospetto does nothing while this window is hidden.
    model_.scomposizione = true;
    genera(0);
    model_.scomposizione = false;
    // On failure the other window has already been closed, so nothing more may be called on it.
    if (!carica_partite2(f1l)) return;
    shell::ui::call_procedure(f1l, "calcolo_gruppi_int");
    shell::ui::call_procedure(f1l, "elabora_int");
    // Nothing of the decomposition's own is lost until the user changes it.
    qd::systems::ui::remember_system_state(f1l);
}

void Form_f1g::nuovosistema(const std::string& mode) { systems::ui::nuovosistema(this, q(mode)); }

void Form_f1g::Command9_Click() { nuovosistema("nuovo"); }

void Form_f1g::Command3_Click() {
    // The user is asked before anything is closed; staying leaves the window and its bets as they
    // are.
    if (!may_leave()) return;
    {
        qd::ui::HourglassPointer hourglass;
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        cmdesci_Click();
        qd::ui::do_events();
    }
    // The block above has ended, so the wait pointer and the frozen drawing are released before
    // the new search opens. This window is unloaded by now, and the line uses none of its members.
    if (MDIForm1* main = MDIForm1::instance()) main->mnuscformula1_Click();
}

void Form_f1g::cmdesci_Click() { Unload(); }

bool Form_f1g::may_leave() {
    // A blank or unreadable label counts as no events. The window has something to lose when an
    // event is chosen or when bets are still in the list, so bets left without chosen events count
    // too.
    const bool events_chosen = rt::parse_amount(model_.summary.lbleventisel).value_or(0) > 0;
    return qd::systems::ui::may_leave_system(this, events_chosen || !model_.bets.empty());
}

}  // namespace qd::betting::ui
