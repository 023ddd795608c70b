// form_scomp: the guarantee list, "Riduzione" / "Annulla Riduzione" with its
// notice, the summary of the reduced bets and their stabilisation
// ("Stabilizza Resa" / "Annulla Stabilizzazione").
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/error.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"

namespace qd::decomposition::ui {

using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

template <class T>
T* find_or_make(QWidget* window, QWidget* parent, const char* name, const QString& caption = {}) {
    if (T* found = window->findChild<T*>(name)) return found;
    T* made = new T(parent);
    made->setObjectName(name);
    if constexpr (std::is_base_of_v<QLabel, T> || std::is_base_of_v<QPushButton, T>) made->setText(caption);
    return made;
}

}  // namespace

void odds_reduction_part_guarantee_list(form_scomp* w) { w->odds_reduction().inizializza_lista_ridotti(); }
void odds_reduction_part_show(form_scomp* w) { w->odds_reduction().show_reduction(); }
void odds_reduction_part_translate(form_scomp* w) { w->odds_reduction().translate_choices(); }

void form_scomp::OddsReductionPart::build_commands() {
    auto* commands = qobject_cast<QHBoxLayout*>(w_->Frame5->layout());
    Command5 = new QPushButton(kSveOff, w_->Frame5);  // never translated
    Command5->setObjectName("Command5");
    // The short caption says what it does in its tooltip.
    qd::shell::ui::set_tooltip(Command5, "SVE: ogni scommessa sviluppata sul bookmaker che la paga di più");
    commands->addWidget(Command5);
    connect(Command5, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(w_, [&] { Command5_Click(); }); });

    // The reduction controls live in the reduction panel Frame7, which the
    // window hides for more than 13 event rows.
    auto* panel = new QHBoxLayout(w_->Frame7);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(w_->Frame7);
    caption->setObjectName("Label_riduzione");
    qd::shell::ui::set_caption(caption, "Riduzione Scelta (Garanzia Minima)");
    panel->addWidget(caption);
    Combo1 = new qd::ui::ComboBox(w_->Frame7);
    Combo1->setObjectName("Combo1");
    Combo1->AddItem(kNoReductionItem);
    Combo1->setListIndex(0);
    panel->addWidget(Combo1, 1);
    cmdriduzione = new QPushButton(tr_text("Riduzione"), w_->Frame7);
    cmdriduzione->setObjectName("cmdriduzione");
    panel->addWidget(cmdriduzione);
    connect(cmdriduzione, &QPushButton::clicked, this,
            [this] { qd::shell::ui::run_handler(w_, [&] { cmdriduzione_Click(false); }); });

    Command13 = w_->findChild<QPushButton*>("Command13");
    if (!Command13) {
        Command13 = find_or_make<QPushButton>(w_, w_->Frame5, "Command13", tr_text("Stabilizza Resa"));
        commands->addWidget(Command13);
        connect(Command13, &QPushButton::clicked, this, [this] {
            qd::shell::ui::run_handler(w_, [&] {
                // The reduced bets here; the integral and filtered
                // developments have their own stabilisation.
                if (state.reduction == ReductionMode::Applied && !state.reduced_bets.empty()) stab_ridotte();
            });
        });
    }
    Command18 = w_->findChild<QPushButton*>("Command18");
    if (!Command18) {
        Command18 = find_or_make<QPushButton>(w_, w_->Frame5, "Command18", tr_text("Annulla Stabilizzazione"));
        commands->addWidget(Command18);
        Command18->hide();
        connect(Command18, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(w_, [&] { Command18_Click(); }); });
    }

    Frame_rid = new QFrame(w_->Frame2);
    Frame_rid->setObjectName("Frame_rid");
    // It marks that a reduction is shown (the reduced counts stand in the
    // group table): it draws nothing and takes no room, so it covers none of
    // the table's controls and takes none of their presses.
    Frame_rid->setFixedSize(0, 0);
    Frame_rid->setAttribute(Qt::WA_TransparentForMouseEvents);
    Frame_rid->hide();

    // The notice is the window's own (form_scomp_commands.cpp): one notice
    // and one "Non visualizzare più questo messaggio" for the filter and the
    // reduction; its "Ok" resumes the command that showed it.
    Frame_msg = w_->Frame_msg;
    Check_msg = w_->Check_msg;
    Command4 = w_->Command4;

    // The summary panel (the labels the window's other parts share).
    auto* grid = qobject_cast<QGridLayout*>(w_->frame3->layout());
    const char* names[] = {"lblvinmin", "lblvinmax", "lblscomgen", "lbltotoalescomm_0",
                           "lblresamin", "lblresamax", "lblvinmaxott", "lblresatotale"};
    QLabel** labels[] = {&lblvinmin, &lblvinmax, &lblscomgen, &lbltotoalescomm,
                         &lblresamin, &lblresamax, &lblvinmaxott, &lblresatotale};
    for (int i = 0; i < 8; ++i) {
        const bool existed = w_->findChild<QLabel*>(names[i]) != nullptr;
        *labels[i] = find_or_make<QLabel>(w_, w_->frame3, names[i]);
        if (!existed && grid) grid->addWidget(*labels[i], 6 + i / 4, i % 4);
    }
}

void form_scomp::OddsReductionPart::inizializza_lista_ridotti() {
    build_guarantee_list(w_->model_, state, [](std::string_view it) { return mod_var::translate_text(it); });
    show_reduction();
}

void form_scomp::OddsReductionPart::cmdriduzione_Click(bool reapply) {
    DecompositionModel& m = w_->model_;
    const Translate translate = [](std::string_view it) { return mod_var::translate_text(it); };
    const bool apply = reapply || state.reduction == ReductionMode::None;
    if (apply) {
        if (!reapply) {
            state.choice = Combo1->ListIndex();
            if (state.choice <= 0) return;
            if (reduction_notice_step(w_->notice_, defined_links() > 0, cmdriduzione->isEnabled())) {
                w_->show_notice("riduzione", QPoint(293, 35));  // 4440 x 530 twips
                return;
            }
        }
        try {
            chain([&] {
                qd::ui::RedrawFreeze freeze(qd::ui::main_window());
                if (reapply)
                    qd::decomposition::reapply_reduction(m, state, translate);
                else
                    qd::decomposition::apply_reduction(m, state, translate);
            });
        } catch (const Error& e) {
            qd::ui::MsgBox(tr_text("Impossibile ridurre il sistema:") + "\n" + qd::ui::error_text(e),
                           qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, w_);
        }
        return;
    }
    chain([&] { cancel_reduction(m, state, translate); });
}

void form_scomp::OddsReductionPart::Command4_Click() {
    if (Frame_msg->property("Tag").toString() == "riduzione") cmdriduzione_Click(false);
    Frame_msg->hide();
}

void form_scomp::OddsReductionPart::stab_ridotte() {
    {
        qd::ui::HourglassPointer hourglass;
        hooks.stabilise_reduced(w_->model_);
    }
    w_->show_model();
}

void form_scomp::OddsReductionPart::Command18_Click() {
    DecompositionModel& m = w_->model_;
    chain([&] {
        if (m.hooks) m.hooks->cancel_stabilisation(m);
    });
}

void form_scomp::OddsReductionPart::translate_choices() {
    const Translate translate = [](std::string_view it) { return mod_var::translate_text(it); };
    for (ReductionChoice& c : state.choices) c.text = reduction_choice_text(c.k, c.g, w_->model_.n(), translate);
}

void form_scomp::OddsReductionPart::show_reduction() {
    const DecompositionModel& m = w_->model_;
    // The guarantee list follows the choices.
    bool same = Combo1->ListCount() == static_cast<int>(state.choices.size()) + 1;
    for (std::size_t i = 0; same && i < state.choices.size(); ++i)
        same = Combo1->List(static_cast<int>(i + 1)) == q(state.choices[i].text);
    if (!same) {
        const QSignalBlocker block(Combo1);
        Combo1->Clear();
        Combo1->AddItem(kNoReductionItem);
        for (const ReductionChoice& c : state.choices) Combo1->AddItem(q(c.text));
        Combo1->setListIndex(std::clamp(state.choice, 0, static_cast<int>(state.choices.size())));
    }
    const bool reduced = state.reduction == ReductionMode::Applied;
    Combo1->setEnabled(!reduced);
    cmdriduzione->setText(tr_text(reduced ? "Annulla Riduzione" : "Riduzione"));
    Frame_rid->setVisible(reduced);
    Frame_rid->setProperty("Tag", reduced ? QString::number(state.reduced_k) : QString());
    Command5->setText(tr_text(m.stake_controls().sve_caption));
    // Switched off by a chain (a tick, a filter run): the tax list comes back.
    // Only the list this part held: while a command runs every control is
    // disabled, which tells nothing of the development.
    if (!m.best_bookmakers() && tax_list_held_) {
        tax_list_held_ = false;
        const QSignalBlocker block(w_->cmbtassap);
        w_->cmbtassap->setListIndex(state.sve_saved_tax_index);
        w_->cmbtassap->setEnabled(true);
    }
    // The summary figures and the stabilised state are the model's panel,
    // which the window's stake part shows. The developments that can be
    // viewed follow the state, whichever command reached it: the reduced one
    // alone while a reduction is in force; else the integral one, unless the
    // best-bookmaker development went over the kept bets only.
    w_->cmdsviluppo[0]->setEnabled(!reduced && !(m.best_bookmakers() && state.sve_filtered));
    if (reduced) w_->cmdsviluppo[1]->setEnabled(false);
    w_->cmdsviluppo[2]->setEnabled(reduced);
    show_dots();
}

// --- the window's own procedures -------------------------------------------------

void form_scomp::cmdriduzione_Click() { odds_reduction_->cmdriduzione_Click(!odds_reduction_->cmdriduzione->isEnabled()); }
void form_scomp::reapply_reduction() { odds_reduction_->cmdriduzione_Click(true); }
void form_scomp::stab_ridotte() { odds_reduction_->stab_ridotte(); }

}  // namespace qd::decomposition::ui
