// The printouts of the football decomposition window: the summary with its
// link page and the integral, filtered or reduced development, gathered from
// the window as it shows them.
#include <QApplication>
#include <QCursor>

#include "betting/link_conditions.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"

namespace qd::decomposition::ui {

namespace {

std::string translate(const std::string& text) { return mod_var::translate_text(text); }

std::string group_name(int g) { return translate("Gr. da") + " " + std::to_string(g == 6 ? 8 : g + 2) + (g == 6 ? " " : ""); }

std::string count_text(const GroupState& gr) { return gr.count > 0 ? std::to_string(gr.count) : kNoGroup; }

}  // namespace

printing::DecompositionSummaryInput form_scomp::summary_input() const {
    printing::DecompositionSummaryInput in;
    if (auto* mdi = ::MDIForm1::instance()) in.system_name = mdi->Tag().toStdString();
    const int n = std::min<int>(model_.n(), static_cast<int>(model_.rows.size()));
    for (int i = 0; i < n; ++i) {
        const EventRow& r = model_.rows[static_cast<std::size_t>(i)];
        // The event's type and value in the interface language, as the window shows them.
        const std::string type = translate(r.lblsel), value = translate(r.lblev);
        in.rows.push_back({r.lblPalinsesto, r.lblcod, r.lblserie, r.lbldesc, type, value, r.lblquote});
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
    in.reduction = print_sources.combo1;
    in.stake_list_visible = model_.command13_tag != "stab";
    in.unit_stake = cmbScomm ? cmbScomm->Text().toStdString() : model_.cmbScomm_tag;
    in.tax = cmbtassap ? cmbtassap->Text().toStdString() : model_.cmbtassap_text;
    in.bonus = cmbbonus ? cmbbonus->Text().toStdString() : model_.cmbbonus_text;
    in.bet_count_label = mod_var::retranslate_text(model_.label8_0);
    in.lblscomgen = print_sources.lblscomgen;
    in.total_to_pay = print_sources.lbltotoalescomm;
    in.vinmin = print_sources.lblvinmin;
    in.resamin = print_sources.lblresamin;
    in.vinmax = print_sources.lblvinmax;
    in.resamax = print_sources.lblresamax;
    in.vinmaxott = print_sources.lblvinmaxott;
    in.resatotale = print_sources.lblresatotale;
    in.links.tables = &betting::link_condition_tables();
    return in;
}

printing::BetViewSource form_scomp::bet_view_source() const {
    printing::BetViewSource s;
    for (int g = 0; g < kGroupCount; ++g) {
        s.tables[static_cast<std::size_t>(g)] = &model_.groups[static_cast<std::size_t>(g)].table;
        s.filtered[static_cast<std::size_t>(g)] = &model_.filtered_bet_lists[static_cast<std::size_t>(g)];
    }
    s.event_strings = model_.event_strings;
    // The bookmaker data are kept by entry number (load order): display row -> entry.
    s.row_map.assign(model_.row_map.size(), 0);
    for (std::size_t e = 1; e < model_.row_map.size(); ++e) {
        const int d = model_.row_map[e];
        if (d > 0 && static_cast<std::size_t>(d) < s.row_map.size()) s.row_map[static_cast<std::size_t>(d)] = static_cast<int>(e);
    }
    s.bookmakers = print_sources.bookmakers;
    s.tax_text = cmbtassap ? cmbtassap->Text().toStdString() : model_.cmbtassap_text;
    s.best_bookmaker = model_.command5_caption == "Annulla SVE";
    s.kept_tax = print_sources.kept_tax;
    return s;
}

printing::DevelopmentPrintInput form_scomp::development_input(Printout printout,
                                                              const printing::DecompositionBetView& view,
                                                              const PrintPanel& panel) const {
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
    in.reduced = print_sources.reduced_bets;
    in.dalla = panel.txtdalla;
    in.alla = panel.txtalla;
    in.bonus_text = cmbbonus ? cmbbonus->Text().toStdString() : model_.cmbbonus_text;
    in.n = model_.n();
    in.view = &view;
    return in;
}

bool form_scomp::riepilogo_sc() {
    const auto in = summary_input();
    return qd::shell::ui::run_printout(this, [&](print::PrintSurface& p) {
        printing::print_decomposition_summary(p, in, translate, print_sources.dates);
    }) != qd::shell::ui::PrintoutResult::Failed;
}

bool form_scomp::print_development(Printout printout, const PrintPanel& panel) {
    const printing::DecompositionBetView view(bet_view_source());
    const auto in = development_input(printout, view, panel);
    ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    return qd::shell::ui::run_printout(
        this,
        [&](print::PrintSurface& p) {
            printing::print_development(p, in, translate, [this](std::int64_t position) {
                ProgressBar1->setValue(static_cast<int>(std::min<std::int64_t>(position, 100)));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        },
        [this] { ProgressBar1->hide(); }) != qd::shell::ui::PrintoutResult::Failed;
}

void form_scomp::install_printouts() {
    print_hooks.riepilogo_sc = [this] { return riepilogo_sc(); };
    print_hooks.print_integral_development = [this] { return print_development(Printout::IntegralDevelopment, print_panel_); };
    print_hooks.print_filtered_development = [this] { return print_development(Printout::FilteredDevelopment, print_panel_); };
    print_hooks.print_reduced_development = [this] { return print_development(Printout::ReducedDevelopment, print_panel_); };
}

bool form_scomp::stampa(PrintPanel& panel) {
    if (!print_range_valid(panel)) {
        qd::ui::MsgBox(qd::shell::ui::tr_text("L'intervallo specificato per la stampa dello sviluppo non è corretto."),
                       qd::ui::vbInformation, QString::fromStdString(mod_var::program_title()), this);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    for (const Printout printout : printouts_for(panel, model_)) {
        const bool printed =
            printout == Printout::Summary ? riepilogo_sc() : print_development(printout, panel);
        if (!printed) break;
    }
    after_print(panel);
    return true;
}

}  // namespace qd::decomposition::ui
