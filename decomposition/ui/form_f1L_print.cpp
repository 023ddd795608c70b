// The Formula 1 decomposition window's print panel and its development
// printouts (integral or filtered). The layout lives in printing/; here the
// window reads its ticks, counts, range and amounts and lends its bet tables.
#include <QGridLayout>
#include <QLayout>
#include <QRadioButton>

#include <algorithm>
#include <cstdint>

#include "betting/link_conditions.h"
#include "betting/print_panels.h"
#include "decomposition/ui/form_f1L.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "printing/f1_development_printout.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"

namespace qd::decomposition::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }
std::string translated(const std::string& s) { return mod_var::translate_text(s); }

// The window's bet tables and kept lists as the printouts read them.
class TableSource : public printing::F1BetSource {
public:
    // Holds a reference, not a copy, so the model has to outlive this source and each lookup reads
    // its current state.
    explicit TableSource(const DecompositionModel& m) : m_(m) {}
    // Bets count from 1 up to t.bets(), while slots run from 0 up to and including t.k. With t.k
    // equal to 3, slots 0, 1, 2 and 3 are accepted and 4 gives an empty answer. Group, bet and
    // slot are checked before the table is touched.
    std::optional<printing::F1DecompositionSlot> slot(int g, std::int64_t x, std::int64_t s) const override {
        if (g < 0 || g >= kGroupCount) return std::nullopt;
        const F1GroupTable& t = m_.f1_tables[static_cast<std::size_t>(g)];
        if (x < 1 || x > t.bets() || s < 0 || s > t.k) return std::nullopt;
        // A standard exception while the slot is read gives the same empty answer as an index out
        // of range, so the printout has one failure case to handle.
        try {
            const f1_bet_slot b = t.slot(x, static_cast<int>(s));
            printing::F1DecompositionSlot out;
            out.code = b.code;
            out.driver = b.driver;
            out.odds = b.odds;
            out.event = b.event_name;  // whole: the field keeps 15 characters of it
            out.bet_type = b.bet_type;
            out.total_odds = b.total_odds;
            out.stake = b.stake;
            return out;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // Positions count from 1: p = 1 reads list[0] and p equal to the list's size reads the last
    // entry. An empty list refuses every position.
    std::optional<std::int64_t> kept(int g, std::int64_t p) const override {
        if (g < 0 || g >= kGroupCount) return std::nullopt;
        const auto& list = m_.filtered_bet_lists[static_cast<std::size_t>(g)];
        if (p < 1 || p > static_cast<std::int64_t>(list.size())) return std::nullopt;
        return list[static_cast<std::size_t>(p - 1)];
    }

private:
    const DecompositionModel& m_;
};

}  // namespace

void form_f1L::build_print_controls() {
    Command1 = new QPushButton("Stampa", this);
    Command1->setObjectName("Command1");
    // Without the frame or its layout the button still exists as a child of the window, but no
    // layout places it.
    if (Frame5 && Frame5->layout()) Frame5->layout()->addWidget(Command1);

    pic_stampa = new QFrame(this);
    pic_stampa->setObjectName("pic_stampa");
    pic_stampa->setFrameShape(QFrame::StyledPanel);
    pic_stampa->setAutoFillBackground(true);
    auto* ps = new QGridLayout(pic_stampa);
    auto* title = new QLabel("Opzioni di Stampa", pic_stampa);
    title->setObjectName("Label13");
    ps->addWidget(title, 0, 0, 1, 2);
    const char* options[] = {"Riepilogo Scommesse", "Riepilogo + Sviluppo", "Sviluppo Scommesse"};
    // The index carries the meaning: cmdstampa_Click takes 0 as the summary alone, 2 as the
    // development alone and 1 as both. Reordering the captions means changing that method too.
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(options[i]), pic_stampa);
        o->setObjectName(QString("Option1_%1").arg(i));
        Option1[static_cast<std::size_t>(i)] = o;
        ps->addWidget(o, 1 + i, 0, 1, 2);
    }
    // Both cmdannullastampa_Click and the end of cmdstampa_Click return to this same choice, so
    // the panel reopens on it.
    Option1[1]->setChecked(true);
    txtdalla = new qd::ui::TextBox(pic_stampa);
    txtdalla->setObjectName("txtdalla");
    txtalla = new qd::ui::TextBox(pic_stampa);
    txtalla->setObjectName("txtalla");
    ps->addWidget(new QLabel("Dalla Scommessa N.", pic_stampa), 4, 0);
    ps->addWidget(txtdalla, 4, 1);
    ps->addWidget(new QLabel("Alla Scommessa N.", pic_stampa), 5, 0);
    ps->addWidget(txtalla, 5, 1);
    ProgressBar2 = new QProgressBar(pic_stampa);
    ProgressBar2->setObjectName("ProgressBar2");
    ProgressBar2->hide();
    ps->addWidget(ProgressBar2, 6, 0, 1, 2);
    cmdstampa = new QPushButton("Stampa", pic_stampa);
    cmdstampa->setObjectName("cmdstampa");
    cmdannullastampa = new QPushButton("Annulla", pic_stampa);
    cmdannullastampa->setObjectName("cmdannullastampa");
    ps->addWidget(cmdstampa, 7, 0);
    ps->addWidget(cmdannullastampa, 7, 1);
    // The panel stays hidden until Command1_Click opens it.
    pic_stampa->hide();

    using qd::shell::ui::guarded;
    connect(Command1, &QPushButton::clicked, this, guarded(this, &form_f1L::Command1_Click));
    connect(cmdstampa, &QPushButton::clicked, this, guarded(this, &form_f1L::cmdstampa_Click));
    connect(cmdannullastampa, &QPushButton::clicked, this, guarded(this, &form_f1L::cmdannullastampa_Click));
    // Every way out of the window leaves the print options, as their "Annulla" does.
    set_panel_exit(pic_stampa, cmdannullastampa);
}

// Each opening rewrites both range boxes, so a range typed earlier does not survive closing the
// panel.
void form_f1L::Command1_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    // The panel is positioned by hand rather than by a layout, so it has to be sized to its
    // contents here, then moved and raised above the other controls.
    pic_stampa->adjustSize();
    pic_stampa->move(qd::ui::twips_to_px(4920), qd::ui::twips_to_px(45));
    pic_stampa->show();
    pic_stampa->raise();
    txtdalla->setText("1");
    // The proposed range ends at the filtered total when that is above zero, otherwise at the
    // integral one. With 120 integral bets and 40 filtered the range is 1 to 40; with 0 filtered
    // it is 1 to 120. Which development gets printed is decided separately, in cmdstampa_Click.
    const double filtered = betting::box_number(s8(lblfiltrate[12]->text()));
    txtalla->setText(filtered > 0 ? lblfiltrate[12]->text() : lblint[12]->text());
}

// The range boxes can be left as they are, because Command1_Click fills them again.
void form_f1L::cmdannullastampa_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    Option1[1]->setChecked(true);
    pic_stampa->hide();
}

void form_f1L::cmdstampa_Click() {
    // The starting value stands for Option1[1], so only the two other buttons need testing.
    betting::PrintOption option = betting::PrintOption::SummaryAndDevelopment;
    if (Option1[0]->isChecked()) option = betting::PrintOption::Summary;
    if (Option1[2]->isChecked()) option = betting::PrintOption::Development;
    // The range is checked before anything is printed. A refusal returns with the panel still open
    // and the typed numbers in place for the user to correct.
    if (!betting::development_range_ok(option, s8(txtdalla->Text()), s8(txtalla->Text()))) {
        qd::ui::MsgBox(qd::shell::ui::tr_text(betting::kBadDevelopmentRange), qd::ui::vbOKOnly | qd::ui::vbInformation,
                       q(mod_var::program_title()), this);
        return;
    }
    {
        qd::ui::HourglassPointer hourglass;
        qd::ui::do_events();
        // A summary the printer failed ends the print: the user has been told.
        const bool summary_printed = option == betting::PrintOption::Development || riepilogo_sc();
        // For the development alone the short circuit above never calls riepilogo_sc. For both
        // parts, a failed summary stops here and no development follows.
        if (summary_printed && option != betting::PrintOption::Summary) {
            // A link panel count other than zero selects the filtered development, whatever range
            // was typed.
            if (betting::link_condition_tables().link_panel_counts[0] != 0)
                print_filtered_development();
            else
                print_integral_development();
        }
    }
    // This point is reached after a failed summary as well, so the panel closes and its choice is
    // reset in either case.
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    pic_stampa->hide();
    Option1[1]->setChecked(true);
    qd::ui::do_events();
}

namespace {

// Shared body of both developments. The texts are copied into the input first, but the bets are
// read through a pointer to the local source and the callbacks capture locals by reference, so the
// printout has to finish before this function returns.
void print_development(form_f1L& w, bool filtered) {
    const TableSource source(w.model());
    printing::F1DevelopmentInput in;
    in.bets = &source;
    in.filtered = filtered;
    for (int g = 0; g < kGroupCount; ++g) in.ticked[static_cast<std::size_t>(g)] = w.model().groups[static_cast<std::size_t>(g)].ticked;
    for (std::size_t g = 0; g < in.lblint.size(); ++g) {
        in.lblint[g] = s8(w.lblint[g]->text());
        in.lblfiltrate[g] = s8(w.lblfiltrate[g]->text());
    }
    in.from = s8(w.txtdalla->Text());
    in.to = s8(w.txtalla->Text());
    in.frame2_tag = w.model().frame2_tag;
    in.bonus_text = s8(w.cmbbonus->currentText());
    // The tax the stakes carry: none on stabilised stakes.
    in.tax_text = w.model().carried_tax_text();
    // The maximum is set before the value because a progress bar ignores a value outside its
    // range. Both are 64-bit counts cut to what an int holds: 3000000000 becomes 2147483647.
    in.progress = [&w](std::int64_t value, std::int64_t maximum) {
        w.ProgressBar2->setMaximum(static_cast<int>(std::min<std::int64_t>(maximum, INT32_MAX)));
        w.ProgressBar2->setValue(static_cast<int>(std::min<std::int64_t>(value, INT32_MAX)));
        qd::ui::do_events();
    };
    // While printing the bar shows and the panel's buttons wait; they come
    // back however the printout ends.
    w.ProgressBar2->setValue(0);
    w.ProgressBar2->show();
    // The progress callback processes events during the printout, so a visible button could be
    // clicked and start a second print or close the panel midway.
    w.cmdstampa->hide();
    w.cmdannullastampa->hide();
    qd::shell::ui::run_printout(
        &w,
        [&](print::PrintSurface& p) {
            // end_doc comes after the printing call, so it is not reached if print_f1_development
            // throws.
            print::PrintJob job(p);
            printing::print_f1_development(p, in, translated);
            job.end_doc();
        },
        [&w] {
            w.ProgressBar2->hide();
            w.cmdstampa->show();
            w.cmdannullastampa->show();
        });
}

}  // namespace

printing::DecompositionSummaryInput form_f1L::summary_input() const {
    printing::DecompositionSummaryInput in;
    in.kind = printing::DecompositionKindPrint::Formula1;
    in.links.kind = printing::DecompositionKindPrint::Formula1;
    // Without a main window the system name keeps its default value.
    if (auto* mdi = ::MDIForm1::instance()) in.system_name = s8(mdi->Tag());
    // The rows as the window shows them (after any sort).
    const int n = std::min<int>(model_.n(), 13);
    // The row labels are read from index 1, and at most 13 rows are taken: a model of 15 rows
    // would give the first 13.
    for (int r = 1; r <= n; ++r) {
        const auto i = static_cast<std::size_t>(r);
        // The fields are filled by position, so the empty strings have to stay for the event and
        // the odds to land in their places.
        in.rows.push_back({"", s8(lblcod[i]->text()), s8(lblserie[i]->text()), s8(lbldesc[i]->text()), "",
                           s8(lblev[i]->text()), s8(lblquote[i]->text())});
        // Filled in the same pass as in.rows, so the same index means the same row in both lists.
        in.links.rows.push_back({s8(lbldesc[i]->text()), "", s8(lblev[i]->text())});
    }
    for (int g = 0; g < kGroupCount; ++g) {
        const auto i = static_cast<std::size_t>(g);
        // The caption number is the index plus two: index 0 reads "Gr. da 2" before translation.
        in.groups[i] = {mod_var::translate_text("Gr. da") + " " + std::to_string(g + 2), s8(lblint[i]->text()), s8(lblfiltrate[i]->text()), "",
                        model_.groups[i].ticked, model_.groups[i].enabled};
    }
    in.lblint12 = s8(lblint[12]->text());
    in.lblfiltrate12 = s8(lblfiltrate[12]->text());
    in.stake_list_visible = model_.stake_controls().unit_stake_list;
    in.unit_stake = s8(cmbScomm->Text());
    in.tax = s8(cmbtassap->Text());
    in.bonus = s8(cmbbonus->Text());
    in.bet_count_label = mod_var::retranslate_text(model_.label8_0);
    // The win figures the panel shows, from the window's own state.
    put_win_figures(in, model_.panel);
    // A pointer to the shared tables, not a copy: a change to the links made before printing would
    // show in the printout.
    in.links.tables = &betting::link_condition_tables();
    return in;
}

// Any result other than Failed counts as printed, which lets cmdstampa_Click go on to the
// development.
bool form_f1L::riepilogo_sc() {
    const auto in = summary_input();
    return qd::shell::ui::run_printout(this, [&](print::PrintSurface& p) {
        printing::print_decomposition_summary(p, in, translated);
    }) != qd::shell::ui::PrintoutResult::Failed;
}

void form_f1L::print_integral_development() { print_development(*this, false); }
void form_f1L::print_filtered_development() { print_development(*this, true); }

}  // namespace qd::decomposition::ui
