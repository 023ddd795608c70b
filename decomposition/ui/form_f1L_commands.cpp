// The Formula 1 decomposition window's column sort and development viewer.
// The window gathers the clicks and draws; the core (decomposition/) decides
// which rows move, which bet is shown and which buttons are enabled.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <filesystem>

#include "decomposition/ui/form_f1L.h"
#include "platform/ui/services.h"
#include "printing/decomposition_f1_viewer.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"

namespace qd::decomposition::ui {

using qd::shell::ui::guarded;
using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* label(QWidget* parent, const QString& name, const char* caption = nullptr) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    if (caption) l->setText(caption);
    return l;
}

QPushButton* button(QWidget* parent, const char* caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The normal look of the value labels; visualizza also uses it to take the red off lblvalore
// again.
const char* const kValueStyle = "background-color: rgb(232,255,255);";

}  // namespace

// Needs build_controls to have run: it connects the heading, group and development buttons made
// there and inserts the viewer into frame_.columns.
void form_f1L::build_commands() {
    for (int index : {0, 2, 5, 7}) {
        QPushButton* b = cmdord[static_cast<std::size_t>(index)];
        if (!b) continue;
        // The index is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, index] { qd::shell::ui::run_handler(this, [&] { cmdord_Click(index); }); });
    }
    for (int g = 0; g < kGroupCount; ++g)
        connect(cmdtipovis[static_cast<std::size_t>(g)], &QPushButton::clicked, this,
                [this, g] { qd::shell::ui::run_handler(this, [&] { cmdtipovis_Click(g); }); });
    for (int i = 0; i < 2; ++i)
        connect(cmdsviluppo[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { qd::shell::ui::run_handler(this, [&] { cmdsviluppo_Click(i); }); });

    // The viewer face: a heading row and 13 bet rows, the values beside them
    // and the steps below. The group buttons are Frame2's, left beside it.
    pctvisualizzazione = new QFrame(this);
    pctvisualizzazione->setObjectName("pctvisualizzazione");
    auto* vis = new QGridLayout(pctvisualizzazione);
    vis->addWidget(label(pctvisualizzazione, "lblvistitle", "Sviluppo Scommesse - Visualizzazione Video"), 0, 0, 1, 6);
    const char* headings[] = {"Cod.", "Piloti", "Evento", "Quote"};
    for (int c = 0; c < 4; ++c) vis->addWidget(label(pctvisualizzazione, QString("lblvishead%1").arg(c), headings[c]), 1, c);
    for (int r = 1; r <= 13; ++r) {
        const auto i = static_cast<std::size_t>(r);
        lblcodv[i] = label(pctvisualizzazione, QString("lblcodv_%1").arg(r));
        // lblpartiteA counts from 0 while the other three arrays count from 1, in the object names
        // too: row 13 is lblpartiteA_12 beside lblcodv_13. The title and the headings take grid
        // rows 0 and 1, so bet row r sits in grid row r + 1.
        lblpartiteA[i - 1] = label(pctvisualizzazione, QString("lblpartiteA_%1").arg(r - 1));
        lblevento[i] = label(pctvisualizzazione, QString("lblevento_%1").arg(r));
        lblquota[i] = label(pctvisualizzazione, QString("lblquota_%1").arg(r));
        vis->addWidget(lblcodv[i], r + 1, 0);
        vis->addWidget(lblpartiteA[i - 1], r + 1, 1);
        vis->addWidget(lblevento[i], r + 1, 2);
        vis->addWidget(lblquota[i], r + 1, 3);
    }
    // Each entry carries the address of a member pointer, so the loop below both creates the label
    // and stores it in the window.
    const struct {
        const char* caption;
        const char* name;
        QLabel** value;
    } values[] = {{"Scommessa N.", "lblnscomm", &lblnscomm},      {"Importo", "lblnimporto", &lblnimporto},
                  {"Quota Totale", "lblquotatot", &lblquotatot}, {"Vincita", "lblvalore", &lblvalore},
                  {"Totale Scommesse", "lbltotsc", &lbltotsc},   {"Totale Importo", "lbltotimp", &lbltotimp}};
    // The six values stand in every second grid row, 2, 4 and so on up to 12, beside the bet rows,
    // which reach from 2 to 14. The step buttons in row 16 therefore stay clear of both.
    int row = 2;
    for (const auto& v : values) {
        vis->addWidget(label(pctvisualizzazione, QString("lblcap_%1").arg(v.name), v.caption), row, 4);
        *v.value = label(pctvisualizzazione, v.name);
        (*v.value)->setStyleSheet(kValueStyle);
        (*v.value)->setMinimumWidth(90);
        vis->addWidget(*v.value, row, 5);
        row += 2;
    }
    auto* steps = new QHBoxLayout;
    cmdindietrovideo = button(pctvisualizzazione, "Indietro", "cmdindietrovideo");
    Cmdavantivideo = button(pctvisualizzazione, "Avanti", "Cmdavantivideo");
    cmdescivis = button(pctvisualizzazione, "Esci", "cmdescivis");
    steps->addWidget(cmdindietrovideo);
    steps->addWidget(Cmdavantivideo);
    steps->addWidget(cmdescivis);
    vis->addLayout(steps, 16, 0, 1, 6);
    vis->setRowStretch(17, 1);
    pctvisualizzazione->hide();
    // Goes in at the far left, where it takes the room of the event rows that cmdsviluppo_Click
    // hides, while the group buttons stay in view.
    frame_.columns->insertWidget(0, pctvisualizzazione, 3);
    connect(cmdindietrovideo, &QPushButton::clicked, this, guarded(this, &form_f1L::cmdindietrovideo_Click));
    connect(Cmdavantivideo, &QPushButton::clicked, this, guarded(this, &form_f1L::Cmdavantivideo_Click));
    connect(cmdescivis, &QPushButton::clicked, this, guarded(this, &form_f1L::cmdescivis_Click));
    // Every way out of the viewer leaves the viewer, as its "Esci" does.
    set_panel_exit(pctvisualizzazione, cmdescivis);
}

// --- column sort ------------------------------------------------------------------------

void form_f1L::cmdord_Click(int index) {
    if (developing_) return;  // the groups are being developed
    // The core hands a failure back as a value and does not throw it. It is kept outside the step
    // so that the message appears only after run_step has hidden the progress bar and drawn the
    // rows again.
    std::exception_ptr failure;
    ProgressBar1->show();
    run_step([&] {
        failure = decomposition::cmdord(model_, sort_database_, sort_direction_, index,
                                        std::filesystem::path(mod_var::systems_folder));
    });
    if (failure)
        qd::ui::MsgBox(tr_text("Impossibile ordinare le righe della scommessa.") + "\n" + qd::ui::error_text(failure),
                       qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, this);
}

// --- viewer -----------------------------------------------------------------------------

ViewerSources form_f1L::sources() const {
    // The figures the win panel shows, as the summary printout reads them.
    ViewerSources src;
    src.total_to_pay = model_.panel.total_caption;
    src.lblscomgen = model_.panel.lblscomgen;
    return src;
}

// The viewer's tag tells which development is being walked, so the offset follows the integral or
// the filtered counts without a parameter for it.
std::int64_t form_f1L::conta_Scommesse(int k) const {
    return decomposition::conta_Scommesse(model_, viewer_.cmdescivis_tag, k);
}

void form_f1L::visualizza(std::uint32_t bet, int k, std::int64_t position) {
    // The bet's slots as far as the table holds them: a bet outside the
    // table shows fillers and leaves the amounts as they were.
    std::vector<printing::F1ViewerSlot> bet_slots;
    // Tables are stored from group size 2 upwards: k = 2 is at index 0 and k = 13 at index 11. The
    // table's own k is compared as well, so one that does not hold this group size gives no slots.
    // Bets count from 1, so bet 0 gives none either.
    if (k >= 2 && k <= 13) {
        const F1GroupTable& t = model_.f1_tables[static_cast<std::size_t>(k - 2)];
        if (t.k == k && bet >= 1 && static_cast<std::int64_t>(bet) <= t.bets()) {
            try {
                // Runs from 0 to k inclusive, so a group of 3 gives four slots. If slot() throws,
                // the loop ends and the slots read up to then are still passed on.
                for (int s = 0; s <= k; ++s) {
                    const f1_bet_slot b = t.slot(bet, s);
                    bet_slots.push_back({b.code, b.driver, b.odds, b.event_name, b.total_odds, b.stake, b.won_flag});
                }
            } catch (const std::exception&) {
            }
        }
    }
    const bool filtered = kind_of_tag(viewer_.cmdescivis_tag, model_.kind) == DevelopmentKind::Filtered;
    const printing::F1ViewerDisplay d =
        printing::f1_visualizza(bet_slots, k, bet, position, conta_Scommesse(k), filtered, cmbbonus->currentText().toStdString(),
                                model_.carried_tax_text());
    for (int r = 1; r <= 13; ++r) {
        const auto& cells = d.rows[static_cast<std::size_t>(r)];
        lblcodv[static_cast<std::size_t>(r)]->setText(q(cells[0]));
        lblpartiteA[static_cast<std::size_t>(r - 1)]->setText(q(cells[1]));
        lblevento[static_cast<std::size_t>(r)]->setText(q(mod_var::translate_text(cells[2])));
        lblquota[static_cast<std::size_t>(r)]->setText(q(cells[3]));
    }
    // A figure that comes back empty leaves its label untouched. The colour of lblvalore is set
    // anew with each bet that has a total, so the red of one bet does not stay on the next.
    if (d.quota_totale) lblquotatot->setText(q(*d.quota_totale));
    if (d.importo) lblnimporto->setText(q(*d.importo));
    if (d.quota_totale) lblvalore->setStyleSheet(d.vincita_red ? "background-color: rgb(255,0,0);" : kValueStyle);
    if (d.vincita) lblvalore->setText(q(*d.vincita));
    lblnscomm->setText(QString::number(d.running));
}

// Draws viewer_ and changes nothing in it, so the callers let the core move the state first. It
// also runs when the viewer closes: with visible false, the red marker comes off the group
// buttons.
void form_f1L::show_viewer() {
    visualizza(viewer_.row, viewer_.shown_k, viewer_.position);
    cmdindietrovideo->setEnabled(viewer_.indietro_enabled);
    Cmdavantivideo->setEnabled(viewer_.avanti_enabled);
    lbltotsc->setText(q(viewer_.lbltotsc));
    lbltotimp->setText(q(viewer_.lbltotimp));
    for (int g = 0; g < kGroupCount; ++g) {
        QPushButton* b = cmdtipovis[static_cast<std::size_t>(g)];
        b->setEnabled(model_.groups[static_cast<std::size_t>(g)].cmdtipovis);
        // The marker beside the button of the group on screen.
        b->setStyleSheet(g == viewer_.marker_group && viewer_.visible ? "border: 2px solid rgb(255,0,0);" : QString());
    }
}

void form_f1L::cmdsviluppo_Click(int index) {
    if (developing_) return;
    // On false there is no development to show, so the normal window is only drawn again and its
    // panels stay in place.
    if (!decomposition::cmdsviluppo_Click(viewer_, model_, sources(), index)) {
        show_model();
        return;
    }
    // Frame2 is left out on purpose of layout: its cmdtipovis buttons choose the group inside the
    // viewer. cmdescivis_Click brings back the other panels hidden here except pic_stampa, which
    // stays closed until it is opened again.
    Frame1->hide();
    panel.frame->hide();
    frame3->hide();
    Frame5->hide();
    pic_stampa->hide();
    pctvisualizzazione->show();
    show_ticks();
    show_viewer();
}

void form_f1L::cmdtipovis_Click(int g) {
    // The group buttons are connected and can be enabled outside the viewer as well, but a click
    // there does nothing.
    if (!viewer_.visible) return;
    decomposition::cmdtipovis_Click(viewer_, model_, sources(), g);
    show_viewer();
}

void form_f1L::cmdindietrovideo_Click() {
    decomposition::cmdindietrovideo_Click(viewer_, model_, sources());
    show_viewer();
}

void form_f1L::Cmdavantivideo_Click() {
    decomposition::Cmdavantivideo_Click(viewer_, model_, sources());
    show_viewer();
}

void form_f1L::cmdescivis_Click() {
    // The state is closed before anything is drawn, because both drawing calls read it. show_model
    // has to come last: show_viewer sets the group buttons from the viewer's flags, and show_model
    // then puts back the rule of tick and count.
    decomposition::cmdescivis_Click(viewer_);
    pctvisualizzazione->hide();
    Frame1->show();
    panel.frame->show();
    frame3->show();
    Frame5->show();
    show_viewer();
    show_model();
}

}  // namespace qd::decomposition::ui
