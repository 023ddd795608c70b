#include "betting/ui/frmquadrivo.h"

#include <QAbstractListModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>

#include "betting/amounts.h"
#include "betting/listed_wins.h"
#include "betting/choice_lists.h"
#include "betting/event_catalogue.h"
#include "betting/link_conditions.h"
#include "betting/odds_entry.h"
#include "betting/selection.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/handicap.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::betting::ui {

using qd::shell::ui::tr_text;
using qd::ui::ComboBox;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The items of a choice list computed from its rule when shown: filling a
// list of thousands of items costs nothing.
class ChoiceListModel : public QAbstractListModel {
public:
    ChoiceListModel(ChoiceList list, QObject* parent) : QAbstractListModel(parent), list_(list) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : choice_list_size(list_);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return q(choice_list_item(list_, index.row()));
    }
private:
    ChoiceList list_;
};

QLabel* label(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setProperty("qd_no_translate", true);
    return l;
}

}  // namespace

frmquadrivo::frmquadrivo(QWidget* parent) : qd::ui::Form("frmquadrivo", parent) {
    setWindowTitle("Quadrivo Orbis");
    Label3_5 = label("Label3_5", this);
    Label3_6 = label("Label3_6", this);
    build_betting_panels(this, {"Partite", "Eventi", "Partite in Gioco", nullptr});
    cmbScomm->setVisible(false);
    Label8_6->setVisible(false);

    build_search_controls();
    build_window_controls();
    build_print_controls();
    build_verification_controls();
    build_prediction_controls();
    install_range_box_filters();
    show_summary();
    // The panels shown in the window's place are left by their own exits,
    // whichever way the user leaves them.
    set_panel_exit(pic_video, Command15);
    set_panel_exit(pic_st_pr, cmdannulla_st_pr);
    set_panel_exit(pic_vincite, Command16);
    set_panel_exit(pic_aggiornate, Command17);
}

frmquadrivo::~frmquadrivo() {
    // The controls outlive the members destroyed below: QWidget hides them
    // and moves their focus after this body, so a box holding the focus
    // emits "editing finished" then. Nothing a control sends from here on
    // may reach the window's handlers or its filter.
    qd::ui::detach_children(this);
}

std::string frmquadrivo::evento_tipologia(int code) { return std::string(EventCatalogue::type_text(code)); }
std::string frmquadrivo::evento_valore(int code) { return std::string(EventCatalogue::value_text(code)); }

void frmquadrivo::ordinanumeri(std::vector<rt::Cents>& matrice, std::int64_t l, std::int64_t r) {
    betting::ordinanumeri(matrice, l, r);
}

std::string frmquadrivo::handicap_heading_text() const {
    // The handicap heading: side and goals of hnd.dat, both empty when it
    // cannot be read.
    std::string side, goals;
    if (const auto h = shell::read_handicap(mod_var::archive_folder + "hnd.dat")) {
        side = mod_var::translate_text(handicap_side_source(h->side));
        goals = h->value;
    }
    return handicap_caption(side, goals);
}

void frmquadrivo::iniz() {
    model_.summary = BettingSummary{};
    model_.handicap_heading = handicap_heading_text();
    iniz_search_grid();
    // The maximum payable win of the default list entry (10.000,00) until the
    // amounts panel sets the one chosen.
    if (lblvincitamassima->text().isEmpty()) lblvincitamassima->setText("10000");
    iniz_window();
    shell::ui::translate_captions(this);
    show_summary();
}

void frmquadrivo::open_working_table(const std::string& tmp_mdb_path) {
    model_.working_recordset = db::Recordset();
    model_.working_database = db::Database::open(tmp_mdb_path, db::OpenOptions{false, false, true});
    model_.working_recordset = model_.working_database.open_select(kWorkingTable, "", model_.grid_order_by);
    model_.match_event_counts.assign(static_cast<std::size_t>(model_.working_recordset.record_count()) + 1, 0);
}

void frmquadrivo::set_progress_captions(const QString& text) {
    if (chooser_) chooser_->set_progress_captions(text);
}

void frmquadrivo::carica_quote(SearchProgressView* chooser) {
    chooser_ = chooser;
    set_progress_captions(tr_text("Inizializzazione Parametri Scommesse"));
    if (chooser_) chooser_->set_progress_bars(0.0);
    Label3_5->setText(tr_text("Lettura Parametri Scommesse"));
    Label3_6->setText(tr_text("Lettura Parametri Scommesse"));
    qd::ui::do_events();
    int added = 0;
    for (ChoiceList list : kChoiceListOrder) {
        ComboBox* combo = list == ChoiceList::Odds        ? cmbquota
                          : list == ChoiceList::EventCode ? cmbevento
                          : list == ChoiceList::Stake     ? cmbScomm
                          : list == ChoiceList::Bonus     ? cmbbonus
                                                          : cmbtassap;
        combo->setVisible(false);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
        {
            // The amounts handlers wait for the summary of a search.
            const QSignalBlocker quiet(combo);
            combo->setModel(new ChoiceListModel(list, combo));
            combo->setListIndex(0);
            if (combo->isEditable()) combo->setCompleter(nullptr);
        }
        if (list != ChoiceList::Stake) combo->setVisible(true);
        added += choice_list_rule_items(list);
        if (chooser_) chooser_->set_progress_bars(choice_list_progress(added));
        qd::ui::do_events();
    }
    // The chooser may close after the search: it is not kept.
    chooser_ = nullptr;
}

void frmquadrivo::set_search_progress_view(SearchProgressView* chooser) { chooser_ = chooser; }

AmountInputs frmquadrivo::amount_inputs() const { return amounts_in_controls(); }

void frmquadrivo::withdraw_confirming_event() {
    // The count or the generation withdraws the event being confirmed: the
    // odds panel's "Annulla" in mode "modifica" while the panel is open
    // (never re-entered), else the event's odds straight away.
    if (!model_.confirming_event || withdrawing_) return;
    const ConfirmingEvent e = *model_.confirming_event;
    model_.confirming_event.reset();
    withdrawing_ = true;
    if (model_.odds_panel) {
        model_.odds_panel->mode = PanelMode::Modifica;
        Command7_Click();
    } else if (analysis::is_event_code(e.code)) {
        try {
            if (withdraw_odds(model_.working_database, e.match_number, e.code) && e.match_number >= 1 &&
                static_cast<std::size_t>(e.match_number) < model_.match_event_counts.size() &&
                model_.match_event_counts[static_cast<std::size_t>(e.match_number)] > 0)
                --model_.match_event_counts[static_cast<std::size_t>(e.match_number)];
            controllo_scommesse_generate();
            aggiorna_prospetto();
        } catch (const std::exception& ex) {
            qd::ui::MsgBox(tr_text("Impossibile annullare l'evento selezionato.") + "\n" + qd::ui::error_text(ex),
                           qd::ui::vbExclamation, q(mod_var::program_title()), this);
        }
    }
    withdrawing_ = false;
}

bool frmquadrivo::controllo_scommesse_generate() {
    BettingSummary& s = model_.summary;
    BetCount count;
    try {
        count = count_bets(model_.working_database);
    } catch (const std::exception& ex) {
        qd::ui::MsgBox(tr_text("Impossibile leggere le selezioni della scommessa.") + "\n" + qd::ui::error_text(ex),
                       qd::ui::vbExclamation, q(mod_var::program_title()), this);
        return false;
    }
    const CountOutcome outcome = apply_count(s, count, amount_inputs());
    if (outcome == CountOutcome::Refused) {
        show_summary();
        qd::ui::MsgBox(tr_text("E' possibile generare un massimo di 20.000 scommesse integrali.") + "\r\n" +
                           tr_text("Eliminare quindi uno o più eventi della scommessa."),
                       qd::ui::vbInformation, q(mod_var::program_title()), this);
        // Only the event being confirmed goes; with none (Integrali, the
        // filter's start) nothing is withdrawn and the caller stops.
        withdraw_confirming_event();
        return false;
    }
    if (outcome == CountOutcome::SingleBet) {
        genera(0);
        finish_single_bet_count(s);
    }
    show_summary();
    qd::ui::do_events();
    return true;
}

void frmquadrivo::ask_payable_or_refuse(rt::Cents max_win, bool& go_on) {
    go_on = true;
    BettingSummary& s = model_.summary;
    if (check_payable(s, max_win, amount_inputs()) == PayableCheck::Pass) return;
    const QString text =
        tr_text("Una o più scommesse generate superano l'importo massimo di vincita pagabile per scommessa.") + "\n" +
        tr_text("Ridurre quindi l'importo unitario, gli eventi della scommessa o aumentare la vincita massima.") +
        "\n" + tr_text("Vuoi continuare lo stesso?");
    if (qd::ui::MsgBox(text, qd::ui::vbYesNo, tr_text("Quadrivo Orbis"), this) == qd::ui::vbYes) {
        s.max_win_accepted = true;
        return;
    }
    refuse_generation(s);
    withdraw_confirming_event();
    go_on = false;
}

void frmquadrivo::genera(int) {
    BettingSummary& s = model_.summary;
    if (!model_.lblvalorescommessainiziale.empty()) {
        cmbScomm->setListIndex(static_cast<int>(rt::val(model_.lblvalorescommessainiziale)));
        model_.lblvalorescommessainiziale.clear();
    }
    model_.Command13_tag.clear();
    set_progress_captions(tr_text("Elaborazione Scommesse"));
    mod_dichiarazioni::unlock_window_update();

    // The selection is read through a query of its own in match order (or
    // in the grid's order for "Scomposizione"); the grid's recordset keeps
    // its order on every way out. The new list replaces the old only whole.
    GeneratedBetList list;
    try {
        const std::vector<SelectionRow> rows = model_.scomposizione ? read_selection_rows(model_.working_recordset)
                                                                    : read_rows_in_play(model_.working_database);
        if (count_bets(rows).bets == 0) {
            clear_win_range(s);
            show_summary();
            return;
        }
        list = generate_bets(rows, kMaxIntegralBets, [this](std::size_t done, std::size_t total) {
            set_progress_captions(tr_text("Elaborazione Scommesse (%1 di %2)").arg(done).arg(total));
        });
    } catch (const std::exception& ex) {
        qd::ui::MsgBox(tr_text("Generazione delle scommesse non riuscita.") + "\n" + generation_error_text(ex),
                       qd::ui::vbExclamation, q(mod_var::program_title()), this);
        // Bets beyond the largest total odds are refused as a win above the
        // payable one is: the event being confirmed goes, the list stays.
        if (dynamic_cast<const TotalOddsBeyond*>(&ex)) {
            refuse_generation(s);
            withdraw_confirming_event();
            show_summary();
        }
        return;
    }
    list.bet_stakes = std::move(model_.bets.bet_stakes);
    model_.bets = std::move(list);
    s.lblnumpartite = std::to_string(model_.bets.matches.size());

    const TotalOddsRange odds = total_odds_range(model_.bets.bet_total_odds);
    const AmountInputs in = amount_inputs();
    const rt::Cents max_win = bet_win(in.unit_stake(), odds.max_total_odds, in.bonus_percent());
    bool go_on = true;
    ask_payable_or_refuse(max_win, go_on);
    if (!go_on) {
        show_summary();
        return;
    }
    show_win_range(s, odds, in, model_.bets.size());
    show_summary();
}

void frmquadrivo::aggiorna_prospetto() {
    BettingSummary& s = model_.summary;
    if (refresh_start(s, model_.match_event_counts)) genera(0);
    refresh_finish(s);
    show_summary();
}

bool frmquadrivo::carica_partite(LinkEditorRows& editor) {
    if (!controllo_scommesse_generate()) return false;
    model_.summary.generation_refused = false;
    genera(0);
    if (model_.summary.generation_refused) return false;
    const std::vector<EditorLine> lines = editor_rows(model_.bets, std::min(13, editor.editor_row_count()),
                                                      [](const std::string& t) { return mod_var::translate_text(t); });
    for (std::size_t i = 0; i < lines.size(); ++i) editor.set_editor_line(static_cast<int>(i), lines[i]);
    return true;
}

void frmquadrivo::controllo_filtro(int) {
    {
        // The window's commands stay disabled while the bets are tested.
        qd::ui::BusyCommands busy(this);
        set_progress_captions(tr_text("Applicazione Filtro"));
        qd::ui::do_events();
        model_.bets.bet_stakes.clear();
        model_.Command13_tag.clear();
        const LinkConditionTables& tables = link_condition_tables();
        const std::vector<std::uint32_t> kept = passing_bets(model_.bets, tables, FilterOptions{13, true});
        // With no bet kept the list is emptied too, so that the viewer, the
        // printout and a save never show bets that failed the conditions.
        GeneratedBetList filtered = keep_bets(model_.bets, kept);
        apply_filter_summary(model_.summary, filtered.bet_total_odds, tables.link_panel_counts[0] > 0,
                             amount_inputs());
        model_.bets = std::move(filtered);
    }
    show_summary();
}

std::string frmquadrivo::num_partite(int num, int num2) {
    db::Recordset& rs = model_.working_recordset;
    if (num < 1 || num > rs.record_count()) return "";
    rs.set_absolute_position(num - 1);
    const std::string name = rs.value("1").to_text() + "-" + rs.value("2").to_text();
    const db::Value code = rs.value("172");
    if (num2 >= 1) {
        auto& matches = model_.bets.matches;
        if (matches.size() < static_cast<std::size_t>(num2)) matches.resize(static_cast<std::size_t>(num2));
        matches[static_cast<std::size_t>(num2) - 1].code = code.is_null() ? "..." : code.to_text();
    }
    return name;
}

void frmquadrivo::show_summary() { show_summary_controls(model_.summary); }

void register_frmquadrivo() {
    qd::shell::ui::register_window_factory("frmquadrivo", [](QWidget*) -> QWidget* { return new frmquadrivo(); });
}

}  // namespace qd::betting::ui
