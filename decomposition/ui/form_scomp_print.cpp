// The printouts of the football decomposition window: the summary with its
// link page and the integral, filtered or reduced development, gathered from
// the window as it shows them.
#include <QApplication>

#include "archives/archive_lookups.h"
#include "betting/link_conditions.h"
#include "betting/ui/frmquadrivo_search.h"
#include "decomposition/bet_records.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/win_checks.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/error.h"
#include "platform/ui/forms.h"
#include "printing/betting_match_dates.h"
#include "platform/runtime/text_format.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/printout.h"

namespace qd::decomposition::ui {

namespace {

// A free function with this signature can be handed as it stands to the printing routines, which
// take their translator as an argument.
std::string translate(const std::string& text) { return mod_var::translate_text(text); }

// Index g stands for the number g + 2: g = 0 gives 2, g = 5 gives 7. The last index, 6, gives 8
// and alone carries a trailing space.
std::string group_name(int g) { return translate("Gr. da") + " " + std::to_string(g == 6 ? 8 : g + 2) + (g == 6 ? " " : ""); }

// A count of zero or below prints as kNoGroup, never as a number.
std::string count_text(const GroupState& gr) { return gr.count > 0 ? std::to_string(gr.count) : kNoGroup; }

// The match dates of the summary through the decomposition's own lookup: a
// row with its archive from that archive (its match day, its cup meeting);
// else a league match in the league's newest archive, the meeting nearest
// the analysis date typed in the chooser (none when the chooser is not
// loaded, as after reopening a saved decomposition), a cup match in the
// newest archive of its competition.
class DecompositionMatchDates : public printing::MatchDateLookup {
public:
    // The analysis date is captured by value when the lookup is built, so a later change in the
    // chooser does not reach a printout already under way. The callback ignores its argument and
    // answers every request with the same query.
    DecompositionMatchDates(std::string archive_folder, std::optional<rt::Date> analysis_date)
        : lookups_(std::move(archive_folder)), dates_(lookups_, [analysis_date](const std::string&) {
              return archives::LeagueDateQuery{archives::LeagueDateCopy::Decomposition, "", analysis_date};
          }) {}
    std::string league_date(const std::string& label, const std::string& match) override {
        return dates_.league_date(label, match);
    }
    std::string cup_date(const std::string& label, const std::string& match) override {
        return dates_.cup_date(label, match);
    }
    std::string match_date(const archives::MatchRow& row) override { return dates_.match_date(row); }

private:
    // Keep lookups_ declared before dates_: members are initialised in declaration order, and the
    // constructor passes lookups_ to dates_.
    archives::ArchiveLookups lookups_;
    printing::ArchiveMatchDates dates_;
};

// find_form's result goes through dynamic_cast, so a null pointer or a form of another type both
// end in nullopt, and league matches are then looked up without an analysis date.
std::optional<rt::Date> chooser_analysis_date() {
    if (auto* chooser = dynamic_cast<betting::ui::SearchChooser*>(qd::ui::find_form("Form_scelta_camp")))
        return rt::parse_date_dmy(chooser->chooser_state().analysis_date_text);
    return std::nullopt;
}

// The tax in force when the best-bookmaker development was applied (0 without it).
double kept_tax(const DecompositionModel& model, const ReductionState& state) {
    if (!model.best_bookmakers()) return 0;
    try {
        return read_number(state.sve_saved_tax_text);
    } catch (const Error&) {
        // A saved tax text that cannot be read as a number counts as no tax, so the printout goes
        // on.
        return 0;
    }
}

}  // namespace

// Gathers what both printouts need beyond the model. The caller must keep the result alive while
// printing: the inputs built from it point into it.
form_scomp::WindowSources form_scomp::window_sources() const {
    WindowSources src;
    src.amounts = model_.panel;
    src.dates = std::make_shared<DecompositionMatchDates>(mod_var::archive_folder, chooser_analysis_date());
    // Without the odds part only the amounts and the dates are filled; the remaining fields keep
    // their defaults, among them the reduced bets pointer.
    if (!odds_reduction_) return src;
    const ReductionState& state = odds_reduction_->state;
    // This points at the part's live list and is no copy, so the reduced bets must not change
    // until the printout is done.
    src.reduced_bets = &state.reduced_bets;
    // choice is the list index of Combo1, where item 0 means no reduction, so choice 1 reads
    // choices[0]. The range check keeps a choice left over from a longer list from reading past
    // the end.
    if (state.reduction == ReductionMode::Applied && state.choice >= 1 &&
        static_cast<std::size_t>(state.choice) <= state.choices.size())
        src.reduction = state.choices[static_cast<std::size_t>(state.choice) - 1].text;
    // The odds and codes each bookmaker gave for each entry, and its name.
    const int entries = state.odds.entries();
    // Bookmakers and entries count from 1 here and slot 0 stays unused: with 3 entries each vector
    // gets 4 elements. Only bookmaker_names counts from 0, hence the i - 1 below.
    for (int b = 1; b <= kBookmakers; ++b) {
        const auto i = static_cast<std::size_t>(b);
        src.bookmakers.codes[i].assign(static_cast<std::size_t>(entries) + 1, 0.0f);
        src.bookmakers.odds[i].assign(static_cast<std::size_t>(entries) + 1, 0.0);
        for (int e = 1; e <= entries; ++e) {
            src.bookmakers.codes[i][static_cast<std::size_t>(e)] = static_cast<float>(state.odds.code(e, b));
            src.bookmakers.odds[i][static_cast<std::size_t>(e)] = state.odds.odds(e, b);
        }
        src.bookmakers.names[i] = state.bookmaker_names[i - 1];
    }
    src.kept_tax = kept_tax(model_, state);
    return src;
}

// Uses the same kept tax as the printouts, so the win rule and the printed development agree on
// it. Without the odds part the model alone decides.
BetWinRule form_scomp::bet_win_rule() const {
    if (!odds_reduction_) return decomposition::bet_win_rule(model_);
    const ReductionState& state = odds_reduction_->state;
    return decomposition::bet_win_rule(model_, state.reduction == ReductionMode::Applied, kept_tax(model_, state));
}

printing::DecompositionSummaryInput form_scomp::summary_input(const WindowSources& sources) const {
    printing::DecompositionSummaryInput in;
    if (auto* mdi = ::MDIForm1::instance()) in.system_name = mdi->Tag().toStdString();
    // The row count is capped by the rows actually held, so an n larger than the vector cannot
    // index past its end.
    const int n = std::min<int>(model_.n(), static_cast<int>(model_.rows.size()));
    for (int i = 0; i < n; ++i) {
        const EventRow& r = model_.rows[static_cast<std::size_t>(i)];
        // The event's type and value in the interface language, as the window shows them.
        const std::string type = translate(r.lblsel), value = translate(r.lblev);
        // Each match dated from its own archive row, never by another match of the same teams.
        in.rows.push_back({r.lblPalinsesto, r.lblcod, r.lblserie, r.lbldesc, type, value, r.lblquote,
                           football_match_row(r)});
        in.links.rows.push_back({r.lbldesc, type, value});
    }
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& gr = model_.groups[static_cast<std::size_t>(g)];
        in.groups[static_cast<std::size_t>(g)] = {group_name(g), count_text(gr), gr.lblfiltrate, gr.lblridotte,
                                                  gr.ticked, gr.enabled};
    }
    in.lblint12 = model_.lblint12;
    in.lblfiltrate12 = model_.lblfiltrate12;
    in.lblridotte12 = model_.lblridotte12;
    in.reduction = sources.reduction;
    in.stake_list_visible = model_.stake_controls().unit_stake_list;
    // The text shown in the control comes first; the model's own text serves when the control has
    // not been created. Tax and bonus follow the same pattern.
    in.unit_stake = cmbScomm ? cmbScomm->Text().toStdString() : model_.cmbScomm_tag;
    in.tax = cmbtassap ? cmbtassap->Text().toStdString() : model_.cmbtassap_text;
    in.bonus = cmbbonus ? cmbbonus->Text().toStdString() : model_.cmbbonus_text;
    in.bet_count_label = mod_var::retranslate_text(model_.label8_0);
    put_win_figures(in, sources.amounts);
    in.links.tables = &betting::link_condition_tables();
    return in;
}

// The tables, filtered lists and bookmaker data are passed as pointers into the model and into
// sources, so both must outlive the returned value and stay unchanged while it is in use.
printing::BetViewSource form_scomp::bet_view_source(const WindowSources& sources) const {
    printing::BetViewSource s;
    for (int g = 0; g < kGroupCount; ++g) {
        s.tables[static_cast<std::size_t>(g)] = &model_.groups[static_cast<std::size_t>(g)].table;
        s.filtered[static_cast<std::size_t>(g)] = &model_.filtered_bet_lists[static_cast<std::size_t>(g)];
    }
    s.event_strings = model_.event_strings;
    // The bookmaker data are kept by entry number (load order): display row -> entry.
    s.row_map.assign(model_.row_map.size(), 0);
    // Inverts the model's map: if entry 1 stands at display row 3, row_map[1] is 3 and
    // s.row_map[3] becomes 1. Display rows without an entry keep 0, and positions outside the map
    // are skipped.
    for (std::size_t e = 1; e < model_.row_map.size(); ++e) {
        const int d = model_.row_map[e];
        if (d > 0 && static_cast<std::size_t>(d) < s.row_map.size()) s.row_map[static_cast<std::size_t>(d)] = static_cast<int>(e);
    }
    s.bookmakers = &sources.bookmakers;
    s.tax_text = cmbtassap ? cmbtassap->Text().toStdString() : model_.cmbtassap_text;
    s.best_bookmaker = model_.best_bookmakers();
    s.kept_tax = sources.kept_tax;
    // Without stabilisation the stakes field keeps its default. With it, an applied reduction
    // decides which of the two stabilised kinds is used.
    if (model_.stabilised())
        s.stakes = odds_reduction_ && odds_reduction_->state.reduction == ReductionMode::Applied
                       ? printing::BetViewSource::Stakes::ReducedStabilised
                       : printing::BetViewSource::Stakes::Stabilised;
    return s;
}

// Any printout other than the reduced or filtered development is treated as the integral one, and
// that choice then selects the group counts and the total caption.
printing::DevelopmentPrintInput form_scomp::development_input(Printout printout,
                                                              const printing::DecompositionBetView& view,
                                                              const WindowSources& sources) const {
    printing::DevelopmentPrintInput in;
    in.list = printout == Printout::ReducedDevelopment    ? printing::DevelopmentList::Reduced
              : printout == Printout::FilteredDevelopment ? printing::DevelopmentList::Filtered
                                                          : printing::DevelopmentList::Integral;
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& gr = model_.groups[static_cast<std::size_t>(g)];
        const std::string count = in.list == printing::DevelopmentList::Reduced    ? gr.lblridotte
                                  : in.list == printing::DevelopmentList::Filtered ? gr.lblfiltrate
                                                                                  : count_text(gr);
        in.groups[static_cast<std::size_t>(g)] = {gr.ticked, count};
    }
    in.total_caption = in.list == printing::DevelopmentList::Reduced    ? model_.lblridotte12
                       : in.list == printing::DevelopmentList::Filtered ? model_.lblfiltrate12
                                                                       : model_.lblint12;
    in.reduced = sources.reduced_bets;
    in.dalla = print_panel_.txtdalla;
    in.alla = print_panel_.txtalla;
    in.bonus_text = cmbbonus ? cmbbonus->Text().toStdString() : model_.cmbbonus_text;
    in.n = model_.n();
    // Only the address is kept, so the view must live until the printing has ended.
    in.view = &view;
    return in;
}

// Returns false only when the printout failed; any other result, such as one that did not reach
// paper, counts as true.
bool form_scomp::riepilogo_sc() {
    const WindowSources sources = window_sources();
    const auto in = summary_input(sources);
    return qd::shell::ui::run_printout(this, [&](print::PrintSurface& p) {
        printing::print_decomposition_summary(p, in, translate, sources.dates.get());
    }) != qd::shell::ui::PrintoutResult::Failed;
}

bool form_scomp::print_development(Printout printout) {
    const WindowSources sources = window_sources();
    // The order of these locals matters: the view is built from pointers into sources, and the
    // input points at the view. Being destroyed in reverse order, none outlives what it refers to.
    const printing::DecompositionBetView view(bet_view_source(sources));
    const auto in = development_input(printout, view, sources);
    ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    return qd::shell::ui::run_printout(
        this,
        [&](print::PrintSurface& p) {
            printing::print_development(p, in, translate, [this](std::int64_t position) {
                // The position is capped at 100 while still 64 bits wide, so a position of 250
                // shows as 100 and a huge one cannot overflow the int.
                ProgressBar1->setValue(static_cast<int>(std::min<std::int64_t>(position, 100)));
                // Lets the bar repaint during the printing, but holds back clicks and keys: a
                // command run now could change the model lists the view points into.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        },
        [this] { ProgressBar1->hide(); }) != qd::shell::ui::PrintoutResult::Failed;
}

}  // namespace qd::decomposition::ui
