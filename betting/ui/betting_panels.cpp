/*
 * Builds the counters, amounts, summary and command panels a betting window shows, and carries out
 * the work behind them: stabilising stakes, laying a reopened system, gathering print input and
 * stepping through the bet viewer. build_betting_panels has to run first, since the other panel
 * methods use the widgets it creates. The state to display lives in a BettingSummary, which
 * show_summary_controls copies onto the widgets, so a change made to a widget alone lasts only
 * until the next showing. StakeFields carries the bets, the stabilisation tag and the undo point
 * between stabilising, cancelling and reopening.
 */
#include "betting/ui/betting_panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <exception>

#include "betting/amounts.h"
#include "betting/amounts_panel.h"
#include "betting/print_panels.h"
#include "betting/reopened_system.h"
#include "platform/runtime/numbers.h"
#include "betting/link_conditions.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/window_parts.h"
#include "shell/mod_var.h"
#include "printing/betting_viewer.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"

namespace qd::betting::ui {

using qd::shell::ui::tr_text;

QString links_go_question()
{
    return tr_text("Attenzione! La modifica, conferma o aggiunta di eventi comporta l'eliminazione dei quadri And/Link "
                   "impostati.") +
           "\r\n" + tr_text("Confermi Modifica?");
}

// The total-odds error is recognised by its type and gets its own translated sentence; any other
// exception falls through to the general error text.
QString generation_error_text(const std::exception& e)
{
    if (dynamic_cast<const TotalOddsBeyond*>(&e)) return tr_text(kTotalOddsBeyond);
    return qd::ui::error_text(e);
}

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QFrame* panel(const char* name, QWidget* parent) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    return qd::ui::named_button(name, caption, parent, false);
}

using qd::ui::value_label;

qd::ui::ComboBox* list(const char* name, QWidget* parent) {
    auto* c = new qd::ui::ComboBox(parent);
    c->setObjectName(name);
    c->setProperty("qd_no_translate", true);
    return c;
}

void show_state(QWidget* w, const ControlState& s) {
    w->setEnabled(s.enabled);
    w->setVisible(s.visible);
}

}  // namespace

// Places the panels in the window's column, so build_betting_panels has to come before it. The
// stretch pushes the commands of Picture8 to the right edge, away from the counters.
void BettingPanels::add_lower_panels(QBoxLayout* column)
{
    auto* counters = new QHBoxLayout;
    counters->addWidget(Picture3);
    counters->addStretch(1);
    counters->addWidget(Picture8);
    column->addLayout(counters);
    column->addWidget(Picture7);
    column->addWidget(Picture4);
}

// Creates the widgets and lays out the inside of each panel; add_lower_panels then places the
// panels. cmdannullastampa and cmdstampa are not created here, which is why the code that
// remembers button states checks for null.
void BettingPanels::build_betting_panels(QWidget* window, const BettingPanelCaptions& captions) {

    Picture3 = panel("Picture3", window);
    auto* p3 = new QHBoxLayout(Picture3);
    p3->setContentsMargins(6, 2, 6, 2);
    p3->addWidget(qd::ui::named_label("Label2", captions.matches, Picture3));
    lblpartsel = value_label("lblpartsel", Picture3);
    p3->addWidget(lblpartsel);
    p3->addSpacing(8);
    p3->addWidget(qd::ui::named_label("Label4", captions.events, Picture3));
    lbleventisel = value_label("lbleventisel", Picture3);
    p3->addWidget(lbleventisel);
    // Room for the counts from the start, so that the first selection does
    // not widen the row beyond the window.
    for (QLabel* l : {lblpartsel, lbleventisel}) l->setMinimumWidth(l->fontMetrics().horizontalAdvance("9999"));

    Picture8 = panel("Picture8", window);
    picture8_row = new QHBoxLayout(Picture8);
    picture8_row->setContentsMargins(4, 2, 4, 2);
    Command20 = button("Command20", captions.in_play, Picture8);
    Command19 = button("Command19", "Quote Inserite", Picture8);
    Command11 = button("Command11", "Cancella Selezioni", Picture8);
    Command10 = button("Command10", "Stampa Probabilità", Picture8);
    // Command11 is left out on purpose: its state depends on the selection and comes from the
    // summary in show_summary_controls.
    for (QPushButton* b : {Command20, Command19, Command10}) b->setEnabled(true);
    for (QPushButton* b : {Command20, Command19, Command11, Command10}) picture8_row->addWidget(b);

    // Picture7: the amounts in columns 0..2, the summary figures in 3..5,
    // the bet commands on the row below.
    Picture7 = panel("Picture7", window);
    picture7_grid = new QGridLayout(Picture7);
    picture7_grid->setContentsMargins(6, 4, 6, 4);
    picture7_grid->setHorizontalSpacing(8);
    picture7_grid->setVerticalSpacing(3);
    Label7 = value_label("Label7", Picture7);
    cmbScomm = list("cmbScomm", Picture7);
    Label8_6 = value_label("Label8_6", Picture7);
    Label8_6->setText(QString::fromUtf8("€"));
    cmbbonus = list("cmbbonus", Picture7);
    cmbtassap = list("cmbtassap", Picture7);
    cmbvinmax = list("cmbvinmax", Picture7);
    // The width follows a fixed nine characters and not the items, so filling a list later does
    // not move the grid's columns.
    for (qd::ui::ComboBox* c : {cmbScomm, cmbbonus, cmbtassap, cmbvinmax}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(9);
    }
    // The unit stake's list shows from the first event on: its row keeps
    // the list's room meanwhile, so the panel does not grow into the grid
    // above it when the list comes.
    {
        QSizePolicy keep = cmbScomm->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        cmbScomm->setSizePolicy(keep);
    }
    // A caption with its Italian source kept: a language switch relabels it.
    auto* max_label = qd::ui::named_label("Label8_3", "", Picture7);
    qd::shell::ui::set_caption(max_label, QString::fromUtf8("Vincita Massima Pagabile €"));
    // Each grid row is closed by the row++ in its last addWidget. Stake, bonus, tax and maximum
    // payable therefore take rows 0 to 3; a widget added to a row has to go before that increment.
    int row = 0;
    picture7_grid->addWidget(Label7, row, 0);
    picture7_grid->addWidget(cmbScomm, row, 1);
    picture7_grid->addWidget(Label8_6, row++, 2);
    picture7_grid->addWidget(qd::ui::named_label("Label8_2", "Bonus (%) ", Picture7), row, 0);
    picture7_grid->addWidget(cmbbonus, row++, 1);
    picture7_grid->addWidget(qd::ui::named_label("Label8_4", "Tassa sulla Puntata(%) ", Picture7), row, 0);
    picture7_grid->addWidget(cmbtassap, row++, 1);
    picture7_grid->addWidget(max_label, row, 0);
    picture7_grid->addWidget(cmbvinmax, row++, 1);

    Label8_0 = value_label("Label8_0", Picture7);
    lblscomgen = value_label("lblscomgen", Picture7);
    lblnumpartite = value_label("lblnumpartite", Picture7);
    // Never placed in the grid: it only carries a copy of the number of matches, which the print
    // input methods refresh from lblpartsel.
    lblnumpartite->hide();
    lbltotoalescomm_0 = value_label("lbltotoalescomm_0", Picture7);
    lblvinmin = value_label("lblvinmin", Picture7);
    lblvinmax = value_label("lblvinmax", Picture7);
    lblresamin = value_label("lblresamin", Picture7);
    lblresamax = value_label("lblresamax", Picture7);
    lblvincitamassima = value_label("lblvincitamassima", Picture7);
    // Also kept out of the grid. It holds the maximum payable figure between keep_max_payable,
    // which writes it, and amounts_in_controls, which reads it.
    lblvincitamassima->hide();
    Shape9 = new QFrame(Picture7);
    Shape9->setObjectName("Shape9");
    Shape9->setFixedSize(16, 16);
    Shape9->setAutoFillBackground(true);
    // Room for the longest figures ("99.999.999,99", "-99.999,99%"), so that
    // a new figure never moves the columns.
    const QFontMetrics fm(Picture7->font());
    for (QLabel* l : {lblscomgen, lbltotoalescomm_0, lblvinmin, lblvinmax})
        l->setMinimumWidth(fm.horizontalAdvance("99.999.999,99"));
    for (QLabel* l : {lblresamin, lblresamax}) l->setMinimumWidth(fm.horizontalAdvance("-999.999,99%"));
    // Captions that change with the state keep the room of their longest.
    {
        const QFontMetrics lf(Label7->font());
        int unit = 0, count = 0;
        // Measured on the translated texts at build time, so the room is that of the longest
        // caption in the language then in use. The window's own unit-stake caption is optional and
        // is measured only when given.
        for (const char* t : {kUnitStakeCaption, "Scommesse ad Importo Variabile"})
            unit = std::max(unit, lf.horizontalAdvance(tr_text(t)));
        if (captions.unit_stake) unit = std::max(unit, lf.horizontalAdvance(tr_text(captions.unit_stake)));
        for (const char* t : {kGeneratedCaption, kFilteredCaption})
            count = std::max(count, lf.horizontalAdvance(tr_text(t) + "  "));
        Label7->setMinimumWidth(unit + 4);
        Label8_0->setMinimumWidth(count + 4);
    }
    picture7_grid->setColumnMinimumWidth(2, 8);
    picture7_grid->setColumnStretch(2, 1);
    // The counter starts again for the right half, whose four lines also fill rows 0 to 3. Both
    // halves leave row at 4, where the commands go, and show_print_options relies on these four
    // rows.
    row = 0;
    picture7_grid->addWidget(Label8_0, row, 3);
    picture7_grid->addWidget(lblscomgen, row, 4);
    picture7_grid->addWidget(Shape9, row++, 5);
    picture7_grid->addWidget(qd::ui::named_label("Label9", "Totale da Pagare", Picture7), row, 3);
    picture7_grid->addWidget(lbltotoalescomm_0, row++, 4);
    picture7_grid->addWidget(qd::ui::named_label("Label11", "Vincita Minima", Picture7), row, 3);
    picture7_grid->addWidget(lblvinmin, row, 4);
    picture7_grid->addWidget(lblresamin, row++, 5);
    picture7_grid->addWidget(qd::ui::named_label("Label12", "Vincita Massima", Picture7), row, 3);
    picture7_grid->addWidget(lblvinmax, row, 4);
    picture7_grid->addWidget(lblresamax, row++, 5);
    Command12 = button("Command12", "Integrali", Picture7);
    Command8 = button("Command8", "Filtro And/Link", Picture7);
    Cmdscomposizione = button("Cmdscomposizione", "Scomposizione", Picture7);
    cmdtabulato = button("cmdtabulato", "Tabulato", Picture7);
    cmdvideo = button("cmdvideo", "Video", Picture7);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {Command12, Command8, Cmdscomposizione, cmdtabulato, cmdvideo}) commands->addWidget(b);
    // Row 4, across all six columns, so the commands stay below the amounts as well as the
    // figures. They sit in a nested layout, which is what keeps show_print_options from hiding
    // them.
    picture7_grid->addLayout(commands, row, 0, 1, 6);

    Picture4 = panel("Picture4", window);
    auto* p4 = new QHBoxLayout(Picture4);
    p4->setContentsMargins(4, 2, 4, 2);
    cmbstabilizza = list("cmbstabilizza", Picture4);
    cmbstabilizza->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Command14 = button("Command14", "Controllo Vincita", Picture4);
    Command13 = button("Command13", "Stabilizza Resa", Picture4);
    Command18 = button("Command18", "Annulla Stabilizzazione", Picture4);
    // Takes the place of the stabilising controls only while variable stakes are in force; the
    // summary decides when it shows.
    Command18->hide();
    Command9 = button("Command9", "Salva Scommessa", Picture4);
    Command3 = button("Command3", "Nuova Ricerca", Picture4);
    cmdesci = button("cmdesci", "Esci", Picture4);
    Command3->setEnabled(true);
    cmdesci->setEnabled(true);
    // The element type is written out because buttons and a combo box are mixed, and the compiler
    // cannot deduce a common type from a bare list.
    for (QWidget* w : std::initializer_list<QWidget*>{Command14, Command13, cmbstabilizza, Command18, Command9,
                                                      Command3, cmdesci})
        p4->addWidget(w);
}

// Swaps the summary figures for the print options in the same cells, and back again when on is
// false. The amounts on the left and the bet commands stay usable throughout.
void BettingPanels::show_print_options(QWidget* panel, bool on) {
    // The summary figures stand in columns 3..5 above the bet commands.
    constexpr int kFirstColumn = 3, kColumns = 3, kFigureRows = 4;
    // indexOf gives -1 until the panel has been added, so only the first call places it; later
    // calls just switch its visibility.
    if (picture7_grid->indexOf(panel) < 0)
        picture7_grid->addWidget(panel, 0, kFirstColumn, kFigureRows, kColumns, Qt::AlignTop | Qt::AlignRight);
    for (int k = 0; k < picture7_grid->count(); ++k) {
        QWidget* w = picture7_grid->itemAt(k)->widget();
        // The nested layout of the bet commands has no widget and is passed over here, as is the
        // options panel itself.
        if (!w || w == panel) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        picture7_grid->getItemPosition(k, &row, &column, &rows, &columns);
        // Columns 3 to 5 in rows 0 to 3 hold the figures. Shape9 at row 0, column 5 is hidden,
        // while Label8_6 at row 0, column 2 stays.
        if (column >= kFirstColumn && row < kFigureRows) w->setVisible(!on);
    }
    panel->setVisible(on);
    if (on) panel->raise();
}

// Copies the whole summary onto the widgets and computes no amounts itself. Callers change the
// summary first and call this last, because it overwrites enabled and visible states set directly
// on the buttons.
void BettingPanels::show_summary_controls(const BettingSummary& s) {
    lbleventisel->setText(q(s.lbleventisel));
    lblpartsel->setText(q(s.lblpartsel));
    lblnumpartite->setText(q(s.lblnumpartite));
    lblscomgen->setText(q(s.lblscomgen));
    lbltotoalescomm_0->setText(q(s.total_caption));
    lblvinmin->setText(q(s.lblvinmin));
    lblvinmax->setText(q(s.lblvinmax));
    lblresamin->setText(q(s.lblresamin));
    lblresamax->setText(q(s.lblresamax));
    Label8_0->setText(tr_text(s.Label8_0) + " ");
    // The unit-stake caption or "Scommesse ad Importo Variabile", in the
    // interface language.
    Label7->setText(tr_text(s.Label7).trimmed());  // its trailing blanks left out
    show_state(Command8, s.Command8);
    show_state(Command9, s.Command9);
    show_state(Command11, s.Command11);
    show_state(Command12, s.Command12);
    show_state(Command13, s.Command13);
    show_state(Command14, s.Command14);
    show_state(Command18, s.Command18);
    show_state(cmdvideo, s.cmdvideo);
    show_state(cmdtabulato, s.cmdtabulato);
    // Has to follow the two lines above, which could enable the views again, and the counters set
    // at the top, from whose texts it decides.
    withdraw_bet_views();
    show_state(Cmdscomposizione, s.Cmdscomposizione);
    // For the two lists and the euro sign only the visibility is taken over; their enabled state
    // is left as it is.
    cmbScomm->setVisible(s.cmbScomm.visible);
    Label8_6->setVisible(s.Label8_6.visible);
    cmbstabilizza->setVisible(s.cmbstabilizza.visible);
    QPalette p = Shape9->palette();
    p.setColor(QPalette::Window, s.Shape9 == Indicator::Red ? QColor(255, 0, 0) : QColor(128, 128, 255));
    Shape9->setPalette(p);
}

// The maximum payable is read from the hidden label and not from cmbvinmax, so a new choice in
// that list counts only after keep_max_payable has run.
AmountInputs BettingPanels::amounts_in_controls() const {
    AmountInputs in;
    in.stake = cmbScomm->Text().toStdString();
    in.bonus = cmbbonus->Text().toStdString();
    in.tax = cmbtassap->Text().toStdString();
    in.max_payable = lblvincitamassima->text().toStdString();
    return in;
}

void BettingPanels::fill_max_payable_list() {
    {
        // Adding items to an empty QComboBox selects the first one. The signals are blocked
        // meanwhile and the selection goes back to -1, so that even a remembered index 0 counts as
        // a change when it is set below.
        const QSignalBlocker quiet(cmbvinmax);
        cmbvinmax->Clear();
        for (int k = 0; k < kMaxPayableItems; ++k) cmbvinmax->AddItem(q(max_payable_item(k)));
        cmbvinmax->setCurrentIndex(-1);
    }
    // Outside the blocked section, so that a handler connected to the list hears of the remembered
    // choice.
    cmbvinmax->setListIndex(read_max_payable_index(mod_var::archive_folder + "maxsc.dat"));
}

// Puts the chosen maximum into effect and remembers its index for the next time. With nothing
// chosen it returns true and touches nothing; error is filled only when it returns false.
bool BettingPanels::keep_max_payable(QString& error) {
    if (cmbvinmax->ListIndex() < 0) return true;
    // Set before the file is written, so a failed write loses only the remembering: the chosen
    // figure still applies in this window.
    lblvincitamassima->setText(q(max_payable_whole(cmbvinmax->Text().toStdString())));
    try {
        write_max_payable_index(mod_var::archive_folder + "maxsc.dat", cmbvinmax->ListIndex());
    } catch (const std::exception& e) {
        error = tr_text("Impossibile salvare la vincita massima pagabile.") + "\n" +
                qd::ui::write_failure_sentence(e, QStringLiteral("maxsc.dat")) + ".";
        return false;
    }
    return true;
}

// The place in this array is the key of the remembered states, in ButtonStateMemory and in the
// states a saved system brings. Changing the order would give a state to the wrong button. An
// entry may be null.
std::array<QPushButton*, kRememberedButtons> BettingPanels::remembered_buttons() const {
    return {Command10, Command11, Command12, Command8, Command13, Command14, Command9,
            Command3, cmdvideo, cmdtabulato, cmdannullastampa, cmdstampa, cmdesci};
}

void BettingPanels::remember_buttons(ButtonStateMemory& memory) const {
    ButtonStates states{};
    const auto buttons = remembered_buttons();
    // A button this window does not have is recorded as disabled, so it is never asked to come
    // back.
    for (std::size_t k = 0; k < buttons.size(); ++k) states[k] = buttons[k] && buttons[k]->isEnabled();
    memory.fill(states);
}

void BettingPanels::disable_remembered_buttons(ButtonStateMemory& memory) const {
    // The states have to be taken before the loop, or all the buttons would be remembered as
    // disabled.
    remember_buttons(memory);
    for (QPushButton* b : remembered_buttons())
        if (b) b->setEnabled(false);
}

// Only turns buttons on: one remembered as disabled keeps whatever state it has now. Without
// remembered states nothing happens.
void BettingPanels::enable_remembered_buttons(ButtonStateMemory& memory) const {
    const auto states = memory.take();
    if (!states) return;
    const auto buttons = remembered_buttons();
    for (std::size_t k = 0; k < buttons.size(); ++k)
        if ((*states)[k] && buttons[k]) buttons[k]->setEnabled(true);
    // The loop may just have enabled cmdvideo and cmdtabulato, so the rule on the counters is
    // applied once more.
    withdraw_bet_views();
}

// Decides from the texts of the two counters, so these have to be current. It only ever disables;
// enabling the views is left to the summary and to the remembered states.
void BettingPanels::withdraw_bet_views() const {
    if (!printing::withdraw_single_bet_buttons(lbleventisel->text().toStdString(), lblpartsel->text().toStdString()))
        return;
    cmdvideo->setEnabled(false);
    cmdtabulato->setEnabled(false);
}

// Spreads variable stakes over the bets: keeps an undo point, gathers the amounts from the
// controls, runs stabilise and shows the result or the refusal. Either way view.busy(true) is
// matched by view.busy(false) before the summary is shown.
void BettingPanels::stabilise_yield(const StakeFields& f, StabilisationMode mode, const StabilisationView& view) {
    BettingSummary& s = f.summary;
    // An empty index means there is no undo point yet. A second stabilisation keeps the first one,
    // so cancelling returns to the stake chosen before them all: started at index 3 and raised to
    // 5, it goes back to 3.
    if (f.initial_stake_index.empty()) {
        f.saved_values = save_stabilisation_values(s);
        f.initial_stake_index = std::to_string(cmbScomm->ListIndex());
    }
    // Set in both places: on the button for immediate effect, in the summary so that the next
    // showing does not enable it again.
    s.Command13.enabled = false;
    Command13->setEnabled(false);
    f.bets.bet_stakes.clear();

    StabilisationInput in;
    // Points into f.bets, so the list of odds must not be replaced while stabilise runs, not even
    // by the handler that a raise sets off.
    in.total_odds = &f.bets.bet_total_odds;
    in.total_to_pay = read_cents(s.total_caption);
    in.unit_stake = read_cents(cmbScomm->Text().toStdString());
    in.stake_index = cmbScomm->ListIndex();
    in.first_stake_index = static_cast<int>(box_number(f.initial_stake_index));
    in.last_stake_index = cmbScomm->ListCount() - 1;
    in.mode = mode;
    in.tax_percent = read_cents(cmbtassap->Text().toStdString());
    in.bonus_percent = read_cents(cmbbonus->Text().toStdString());
    // A raise selects the next stake: its handler shows the new total.
    in.raise = [this, &f](int index) {
        // The tag marks the change of stake as part of a stabilisation, only while the list's
        // handler runs. The new total is read from the summary straight after, so the handler has
        // to run within setListIndex; blocking the list's signals here would return the old total.
        f.Command13_tag = "stab";
        cmbScomm->setListIndex(index);
        f.Command13_tag.clear();
        return RaisedStake{read_cents(cmbScomm->Text().toStdString()), read_cents(f.summary.total_caption)};
    };
    in.step = view.step;
    view.busy(true);
    StabilisationResult r;
    // An exception is treated as a refusal, so that it takes the same way out and the busy state
    // is always ended.
    try {
        r = stabilise(in);
    } catch (const std::exception&) {
        r.outcome = StabilisationOutcome::Refused;
    }
    if (r.outcome == StabilisationOutcome::Refused) {
        view.tell(tr_text(kStabilisationRefused));
        f.bets.bet_stakes.clear();
        view.busy(false);
        show_summary_controls(s);
        // The showing sets the button from the summary, so it is disabled once more afterwards.
        Command13->setEnabled(false);
        return;
    }
    if (r.warning) view.tell(tr_text(kStabilisationWarning));
    // The stakes are moved out of r here, so show_stabilised must not rely on r.stakes.
    f.bets.bet_stakes = std::move(r.stakes);
    show_stabilised(s, r);
    // Unlike the brief tag during a raise, this one stays and marks the bets as having variable
    // stakes until cancel_stabilisation clears it.
    f.Command13_tag = "stab";
    view.busy(false);
    show_summary_controls(s);
    Command18->raise();
}

// Goes back from variable stakes to the unit stake. The tag is cleared before the stake is
// selected, so that the list's handler no longer sees a stabilisation in progress. Both branches
// end with no variable stakes and no undo index.
void BettingPanels::cancel_stabilisation(const StakeFields& f) {
    BettingSummary& s = f.summary;
    show_unit_stake_controls(s);
    f.Command13_tag.clear();
    show_summary_controls(s);
    if (!f.initial_stake_index.empty() && f.saved_values) {
        const int index = static_cast<int>(std::lround(box_number(f.initial_stake_index)));
        if (index != cmbScomm->ListIndex()) cmbScomm->setListIndex(index);
        f.initial_stake_index.clear();
        // After the stake is selected, because its handler works out the total anew and would
        // otherwise overwrite the texts put back here.
        restore_stabilisation_values(s, *f.saved_values);
    } else {
        // A stabilisation this window did not make (a reopened system): no
        // texts of its own to put back; the unit stake chosen before it, when
        // the file kept it, and the amounts of the unit stake.
        if (!f.initial_stake_index.empty()) {
            const int index = static_cast<int>(std::lround(box_number(f.initial_stake_index)));
            // This index comes from a file and may not fit the present list: index 12 in a list of
            // ten stakes leaves the selection alone. The branch above needs no such check, its
            // index having been read from the list itself.
            if (index >= 0 && index < cmbScomm->ListCount() && index != cmbScomm->ListIndex())
                cmbScomm->setListIndex(index);
        }
        // With odds above zero the range of winnings can be worked out along with the stake.
        // Otherwise only the total to pay is set, from the number of bets in lblscomgen.
        if (s.max_total_odds > rt::Cents())
            stake_with_range(s, amounts_in_controls());
        else
            set_total_to_pay(s, static_cast<std::int64_t>(box_number(lblscomgen->text().toStdString())),
                             amounts_in_controls());
    }
    f.bets.bet_stakes.clear();
    s.cmdvideo.enabled = true;
    s.cmdtabulato.enabled = true;
    s.Command13.enabled = true;
    f.initial_stake_index.clear();
    show_summary_controls(s);
}

// Changes the summary and shows it, and does not touch the widgets directly, so that the unit
// stake stays visible at later showings.
void BettingPanels::show_unit_stake(BettingSummary& s) {
    s.Label7 = kUnitStakeCaption;
    s.cmbScomm.visible = true;
    s.Label8_6.visible = true;
    show_summary_controls(s);
}

// Lays a saved system over the window: the amounts first, then the bets, the summary worked out
// from both, the stabilisation tag and finally the buttons. Takes saved by value because the bets
// are moved out of it. Returns false when the saved stakes could not be kept with the bets.
bool BettingPanels::lay_saved_system(SavedBettingSystem saved, const StakeFields& f, std::string& cmdtabulato_tag,
                                     ButtonStateMemory& memory, const BetCount& selection,
                                     const std::function<void(BettingSummary&)>& refresh) {
    const auto choose = [](qd::ui::ComboBox* box, int index) {
        // Without this, the lists' handlers would recompute amounts from a system that is only
        // half laid.
        const QSignalBlocker quiet(box);
        box->setListIndex(index);
    };
    choose(cmbbonus, saved.bonus_index);
    choose(cmbtassap, saved.tax_index);
    choose(cmbScomm, saved.stake_index);

    // The bets as saved (neither generated nor filtered again).
    GeneratedBetList bets = saved.bets ? std::move(*saved.bets) : GeneratedBetList{};
    bool stakes_kept = true;
    // Moving the list out leaves saved.bets itself set, so this test and the later ones still tell
    // whether the file held bets.
    if (saved.bets) {
        rebuild_bet_figures(bets);
        // The tax text is read from the list, which is why the saved tax has to be selected before
        // this point.
        stakes_kept = keep_saved_stakes(bets, saved.stabilised, cmbtassap->Text().toStdString());
    }
    // Variable stakes need all three: bets in the file, the saved mark and stakes that were kept.
    // If one fails, the system opens with the unit stake.
    const bool stabilised = saved.bets && saved.stabilised && stakes_kept;
    // The undo point and tag belong to whatever the window held before; left in place, a later
    // cancel would bring back that system's stake and texts.
    f.initial_stake_index.clear();
    f.saved_values.reset();
    f.Command13_tag.clear();
    // With the stakes dropped, the unit stake chosen before the stabilisation applies again. It
    // has to be selected before amounts_in_controls reads the list below.
    if (saved.bets && !stakes_kept && saved.stake_index_before) choose(cmbScomm, *saved.stake_index_before);

    // in.bets points at the local list, so reopened_summary has to finish before the list is moved
    // into f.bets.
    ReopenedSummaryInput in;
    in.selection = selection;
    in.bets = &bets;
    in.filtered = saved.filtered;
    in.links_defined = link_condition_tables().link_panel_counts[0] > 0;
    in.amounts = amounts_in_controls();
    in.refresh = refresh;
    reopened_summary(f.summary, in);
    f.bets = std::move(bets);

    if (saved.bets) {
        cmdtabulato_tag = saved.cmdtabulato_tag;
        if (stabilised) {
            // Variable stakes: the unit stake hidden, "Annulla Stabilizzazione" offered.
            f.Command13_tag = "stab";
            // Where its undo goes back to.
            if (saved.stake_index_before) f.initial_stake_index = std::to_string(*saved.stake_index_before);
            // saved_values stays empty for a reopened system, which sends cancel_stabilisation
            // down its second branch. The rounding choice is restored without signals: index 1 for
            // multiples of 3, index 0 otherwise.
            const QSignalBlocker quiet(cmbstabilizza);
            cmbstabilizza->setListIndex(saved.multiples_of_3 ? 1 : 0);
        }
    }

    // The buttons remembered enabled are enabled again; the summary keeps
    // the states it shows so that its next showing does not take them back.
    memory.fill(give_back_remembered_buttons(f.summary, saved.buttons, f.bets));
    show_summary_controls(f.summary);
    // Comes after the showing, which would otherwise overwrite the buttons enabled here.
    enable_remembered_buttons(memory);
    return stakes_kept;
}

// Checks one end of the print range against the number of bets generated; first tells which end it
// is. When a correction is needed it is written into the box and the focus returns there,
// otherwise both are left alone.
void BettingPanels::correct_range_box(qd::ui::TextBox* box, bool first) {
    const auto bets = static_cast<std::int64_t>(box_number(lblscomgen->text().toStdString()));
    if (const auto fixed = printing::range_box_correction(box->Text().toStdString(), bets, first)) {
        box->setText(q(*fixed));
        box->setFocus();
    }
}

namespace {

std::int64_t rounded_box(const qd::ui::TextBox* box) {
    const double v = box_number(box->Text().toStdString());
    // Converting a double outside the range of the integer is undefined in C++, so such input,
    // infinities and NaN give 0. Up to 9e15 a double still holds each whole number exactly.
    if (!std::isfinite(v) || std::abs(v) > 9e15) return 0;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(rt::round_half_even(v));
}

std::string translated(const std::string& s) { return mod_var::translate_text(s); }

}  // namespace

// Collects what the summary printout needs from the texts on display, so the paper matches the
// screen. It also changes controls: the hidden match count and, for a single bet, the range. The
// result keeps pointers to bets and the link tables, so both have to outlive the printing.
printing::SummaryInput BettingPanels::summary_print_input(printing::BettingWindow window, const BettingSummary& s,
                                                          const GeneratedBetList& bets, bool filtered,
                                                          qd::ui::TextBox* from, qd::ui::TextBox* to) {
    lblnumpartite->setText(lblpartsel->text());
    // With one bet the only possible range is 1 to 1, whatever the boxes held before.
    if (lblscomgen->text() == "1") {
        from->setText("1");
        to->setText("1");
    }
    printing::SummaryInput in;
    in.window = window;
    in.bets = &bets;
    in.lbleventisel = lbleventisel->text().toStdString();
    in.lblpartsel = lblpartsel->text().toStdString();
    in.lblscomgen = lblscomgen->text().toStdString();
    in.bonus_text = cmbbonus->currentText().toStdString();
    in.tax_text = cmbtassap->currentText().toStdString();
    in.total_tag = s.total_tag;
    in.total_caption = lbltotoalescomm_0->text().toStdString();
    in.lblvinmin = lblvinmin->text().toStdString();
    in.lblvinmax = lblvinmax->text().toStdString();
    in.lblresamin = lblresamin->text().toStdString();
    in.lblresamax = lblresamax->text().toStdString();
    in.filtered = filtered;
    in.unit_stake_text = cmbScomm->currentText().toStdString();
    in.links = &link_condition_tables();
    return in;
}

// Takes the range as it stands in the two boxes, rounded, without holding it to the number of
// bets; that is the work of correct_range_box. The result points at bets, which has to last until
// printing ends.
printing::DevelopmentInput BettingPanels::development_print_input(printing::BettingWindow window,
                                                                  const GeneratedBetList& bets,
                                                                  const qd::ui::TextBox* from,
                                                                  const qd::ui::TextBox* to) {
    lblnumpartite->setText(lblpartsel->text());
    printing::DevelopmentInput in;
    in.window = window;
    in.bets = &bets;
    in.first = rounded_box(from);
    in.last = rounded_box(to);
    in.unit_stake_text = cmbScomm->currentText().toStdString();
    in.bonus_text = cmbbonus->currentText().toStdString();
    return in;
}

// The job is opened on the surface before the first output and ended after the last. If the
// printing throws, end_doc is not reached and the exception goes on to run_printout.
void BettingPanels::print_summary(QWidget* window, const printing::SummaryInput& in) {
    qd::ui::HourglassPointer hourglass;
    qd::shell::ui::run_printout(window, [&](print::PrintSurface& p) {
        print::PrintJob job(p);
        printing::riepilogo_sc(p, in, translated);
        job.end_doc();
    });
}

void BettingPanels::print_development(QWidget* window, const printing::DevelopmentInput& in) {
    qd::ui::HourglassPointer hourglass;
    // The single-bet form is printed by the summary inside its own document.
    qd::shell::ui::run_printout(window, [&](print::PrintSurface& p) {
        print::PrintJob job(p);
        printing::sviluppo(p, in, false, translated);
        job.end_doc();
    });
}

// Generates the bets again as integral ones: back to the unit stake, count, then generate. When
// count() returns false it stops there, with the bets not generated again and their stakes
// untouched.
void BettingPanels::integral_bets(QWidget* window, const StakeFields& f, std::string& cmdtabulato_tag,
                                  const std::function<bool()>& count, const std::function<void()>& generate,
                                  const std::function<void(bool)>& busy) {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    {
        // Lives only to the end of this block, so the commands are released before the summary is
        // shown and the states the summary sets are the ones that remain.
        qd::ui::BusyCommands commands_wait(window);
        f.summary.Command18.visible = false;
        f.summary.Command13.visible = true;
        f.summary.cmbstabilizza.visible = true;
        cmdtabulato_tag = "integrali";
        show_unit_stake(f.summary);
        if (!count()) return;
        // The variable stakes belonged to the old list, and the generation below replaces the bets
        // they were worked out for.
        f.bets.bet_stakes.clear();
        busy(true);
        // Lets the window paint its busy state before the generation takes over the thread.
        qd::ui::do_events();
        generate();
        busy(false);
    }
    show_summary_controls(f.summary);
    qd::ui::do_events();
}

// ---- bet viewer ----------------------------------------------------------------

const QColor kArrowLit(128, 128, 255);

// Changes the enabled state and the colour together, so an arrow that looks lit can be pressed.
// The background fill is switched on so that the palette's button colour shows.
void ViewerNavigation::light(QPushButton* arrow, bool on) {
    arrow->setEnabled(on);
    QPalette p = arrow->palette();
    p.setColor(QPalette::Button, on ? kArrowLit : unlit);
    arrow->setAutoFillBackground(true);
    arrow->setPalette(p);
}

// Starts at the first bet: there is nothing before it, so the back arrow is off, and the forward
// arrow is lit only when there are at least two bets.
void ViewerNavigation::open() {
    txtvai->setText("1");
    light(Cmdavantivideo, bets > 1);
    light(cmdindietrovideo, false);
    show(1);
}

// Shows the bet that vai_step works out from the typed text and the number of bets. An arrow
// without a value in the step keeps its state.
void ViewerNavigation::vai() {
    const VaiStep step = vai_step(txtvai->Text().toStdString(), bets);
    show(step.bet);
    lblconta->setText(q(step.lblconta));
    if (step.arrows.avanti) Cmdavantivideo->setEnabled(*step.arrows.avanti);
    if (step.arrows.indietro) cmdindietrovideo->setEnabled(*step.arrows.indietro);
}

// Moves one bet forward; an empty step means there is nowhere to go and leaves the viewer as it
// is.
void ViewerNavigation::next() {
    const auto step = avanti_step(txtvai->Text().toStdString(), bets);
    if (!step) return;
    txtvai->setText(q(step->txtvai));
    if (step->disable_avanti) light(Cmdavantivideo, false);
    // Called by hand because setting the text from code does not make the box lose the focus. It
    // corrects the number and the arrows before vai reads the box.
    box_left();
    vai();
}

void ViewerNavigation::previous() {
    const auto step = indietro_step(txtvai->Text().toStdString());
    if (!step) return;
    txtvai->setText(q(step->txtvai));
    box_left();
    vai();
}

// Applies the check made when the number box is left. The corrected text and the two arrow states
// are each optional, and whatever the check leaves empty stays unchanged.
void ViewerNavigation::box_left() {
    const auto check = printing::txtvai_check(txtvai->Text().toStdString(), bets);
    if (check.txtvai) txtvai->setText(q(*check.txtvai));
    if (check.indietro) light(cmdindietrovideo, *check.indietro);
    if (check.avanti) light(Cmdavantivideo, *check.avanti);
}

// Lends the window to a panel with a title of its own. The window's title is kept only if none is
// kept yet; otherwise a second call before give_window_back would record the panel's title as the
// window's own.
void BettingPanels::take_window_place(QWidget* window, const char* italian_title)
{
    window_place_.keep(window);
    // Both titles are kept by their Italian source, so a language switch
    // while the panel shows relabels its title, and the window's own comes
    // back in the language of the moment.
    if (!title_before_panel_) title_before_panel_ = qd::shell::ui::source_title(window);
    qd::shell::ui::set_caption(window, QString::fromUtf8(italian_title));
}

void BettingPanels::give_window_back(QWidget* window)
{
    if (title_before_panel_) qd::shell::ui::set_caption(window, *title_before_panel_);
    // Emptied so that the next take_window_place records the title afresh. A call without a kept
    // title leaves the title as it is.
    title_before_panel_.reset();
    window_place_.give_back(window);
}

}  // namespace qd::betting::ui
