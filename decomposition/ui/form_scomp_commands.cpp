// The commands of the football decomposition window: column sort of the
// event rows, "Inverti", the development viewer, the print panel, the link
// filter with its notice, "&Elimina Filtro" and "Salva Scommessa". The
// window gathers the clicks and draws; the core (decomposition/) decides.
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "betting/link_editor.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/editor_lines.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "decomposition/ui/link_editor_host.h"
#include "printing/decomposition_bet_frame.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/system_windows.h"

namespace qd::decomposition::ui {

using qd::shell::ui::guarded;
using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const char* const kViewerGroups[12] = {"Ambi",        "Terni",       "Quaterne",    "Cinquine",
                                       "Sestine",     "Settine",     "Gruppi da 8", "Gruppi da 9",
                                       "Gruppi da 10", "Gruppi da 11", "Gruppi da 12", "Gruppi da 13"};

QPushButton* button(QWidget* parent, const char* caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Needs the window's frames to be built already: buttons are added to the existing layouts of
// Frame1, Frame2, frame3 and Frame5, and the viewer to frame_.columns. Frame_msg and pic_stampa go
// into no layout, so show_notice and Command1_Click have to place and raise them.
void form_scomp::build_commands() {
    filter_part_.translate = [](const std::string& s) { return mod_var::translate_text(s); };
    filter_part_.progress = [this](std::int64_t done, std::int64_t total) {
        // QProgressBar counts in int, so both numbers are capped at 1 << 30. The maximum is one
        // above the total: 100 steps give 101, and a total of 0 still gives 1 instead of the 0
        // that Qt shows as a busy bar.
        ProgressBar1->setMaximum(static_cast<int>(std::min<std::int64_t>(total + 1, 1 << 30)));
        ProgressBar1->setValue(static_cast<int>(std::min<std::int64_t>(done, 1 << 30)));
        qd::ui::do_events();
    };
    add_hooks(&filter_part_);

    // Column headings: buttons over the heading labels they sort by.
    if (auto* grid = qobject_cast<QGridLayout*>(Frame1->layout())) {
        // index is the number handed to cmdord_Click; column is the grid column and also the
        // number in the heading label's name. Partite, for instance, is cmdord[7] and takes the
        // place of lblhead3 in column 3.
        const struct {
            int index, column;
            const char* caption;
        } headings[] = {{0, 1, "Cod."}, {1, 2, "Serie"}, {7, 3, "Partite"}, {5, 6, "Quota"}};
        for (const auto& h : headings) {
            QPushButton* b = button(Frame1, h.caption, QString("cmdord_%1").arg(h.index));
            cmdord[static_cast<std::size_t>(h.index)] = b;
            if (QWidget* label = qd::shell::ui::named_control(Frame1, QString("lblhead%1").arg(h.column))) label->hide();
            grid->addWidget(b, 0, h.column);
            const int index = h.index;
            connect(b, &QPushButton::clicked, this, [this, index] { qd::shell::ui::run_handler(this, [&] { cmdord_Click(index); }); });
        }
    }

    // Group panel: "Inverti" under the totals. The bet-count caption is the
    // win panel's, in front of the count it names.
    Label8_0 = panel.Label8_0;
    if (auto* grid = qobject_cast<QGridLayout*>(Frame2->layout())) {
        cmdinverti = button(Frame2, "Inverti", "cmdinverti");
        grid->addWidget(cmdinverti, 14, 3, 1, 2);
        connect(cmdinverti, &QPushButton::clicked, this, guarded(this, &form_scomp::cmdinverti_Click));
    }
    // The group buttons belong to the group panel and can be clicked outside the viewer as well;
    // cmdtipovis_Click ignores such clicks.
    for (int g = 0; g < kGroupCount; ++g)
        connect(cmdtipovis[static_cast<std::size_t>(g)], &QPushButton::clicked, this,
                [this, g] { qd::shell::ui::run_handler(this, [&] { cmdtipovis_Click(g); }); });
    for (int i = 0; i < 3; ++i)
        connect(cmdsviluppo[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { qd::shell::ui::run_handler(this, [&] { cmdsviluppo_Click(i); }); });

    // Amounts frame: "Stampa", "&Elimina Filtro"; "&Filtro AND/LINK" is there.
    if (auto* grid = qobject_cast<QGridLayout*>(frame3->layout())) {
        Command2 = button(frame3, "&Elimina Filtro", "Command2");
        grid->addWidget(Command2, 4, 1);
        Command1 = button(frame3, "Stampa", "Command1");
        grid->addWidget(Command1, 4, 2);
    }
    connect(cmdfiltro, &QPushButton::clicked, this, guarded(this, &form_scomp::cmdfiltro_Click));
    connect(Command2, &QPushButton::clicked, this, guarded(this, &form_scomp::Command2_Click));
    connect(Command1, &QPushButton::clicked, this, guarded(this, &form_scomp::Command1_Click));

    // Bottom row: "Salva Scommessa".
    if (auto* row = qobject_cast<QHBoxLayout*>(Frame5->layout())) {
        cmdsalva = button(Frame5, "Salva Scommessa", "cmdsalva");
        row->insertWidget(1, cmdsalva);
        connect(cmdsalva, &QPushButton::clicked, this, guarded(this, &form_scomp::cmdsalva_Click));
    }

    // The notice that reducing and filtering interfere.
    Frame_msg = new QFrame(this);
    Frame_msg->setObjectName("Frame_msg");
    Frame_msg->setFrameShape(QFrame::Box);
    Frame_msg->setAutoFillBackground(true);
    auto* msg = new QVBoxLayout(Frame_msg);
    Label5 = new QLabel(
        "La riduzione di un sistema filtrato può comportare l'esclusione di combinazioni che rispettano il filtro", Frame_msg);
    Label5->setObjectName("Label5");
    Label5->setWordWrap(true);
    Check_msg = new QCheckBox("Non visualizzare più questo messaggio", Frame_msg);
    Check_msg->setObjectName("Check_msg");
    Command4 = button(Frame_msg, "Ok", "Command4");
    msg->addWidget(Label5);
    msg->addWidget(Check_msg);
    msg->addWidget(Command4);
    Frame_msg->resize(qd::ui::twips_to_px(3600), qd::ui::twips_to_px(1800));
    Frame_msg->hide();
    connect(Check_msg, &QCheckBox::toggled, this,
            [this](bool on) { qd::shell::ui::run_handler(this, [&] { notice_.check_msg = on; }); });
    connect(Command4, &QPushButton::clicked, this, guarded(this, &form_scomp::Command4_Click));

    // The viewer face.
    pctvisualizzazione = new QFrame(this);
    pctvisualizzazione->setObjectName("pctvisualizzazione");
    auto* vis = new QGridLayout(pctvisualizzazione);
    auto* title = new QLabel("Sviluppo Scommesse - Visualizzazione Video", pctvisualizzazione);
    title->setObjectName("lblvistitle");
    vis->addWidget(title, 0, 0, 1, 6);
    const char* headings[] = {"Pal.", "Cod.", "Partite", "Tipologia", "Evento", "Quote"};
    for (int c = 0; c < 6; ++c) {
        auto* h = new QLabel(headings[c], pctvisualizzazione);
        h->setObjectName(QString("lblvishead_%1").arg(c));
        vis->addWidget(h, 1, c);
    }
    auto cell = [&](const QString& name, int r, int c) {
        auto* l = new QLabel(pctvisualizzazione);
        l->setObjectName(name);
        vis->addWidget(l, r + 1, c);
        return l;
    };
    for (int r = 1; r <= 13; ++r) {
        const auto i = static_cast<std::size_t>(r);
        lblPal[i] = cell(QString("lblPal_%1").arg(r), r, 0);
        lblcodv[i] = cell(QString("lblcodv_%1").arg(r), r, 1);
        lblpartiteA[i - 1] = cell(QString("lblpartiteA_%1").arg(r - 1), r, 2);
        lbltipov[i] = cell(QString("lbltipov_%1").arg(r), r, 3);
        lblevento[i] = cell(QString("lblevento_%1").arg(r), r, 4);
        lblquota[i] = cell(QString("lblquota_%1").arg(r), r, 5);
    }
    // Puts a caption at column c and its value label beside it at c + 1. The value label is handed
    // back through the reference; the caption is returned for Label22 and Label26, which
    // visualizza shows or hides with their values.
    auto pair = [&](const char* caption, const char* caption_name, QLabel*& value, const char* value_name, int r,
                    int c) {
        auto* l = new QLabel(caption, pctvisualizzazione);
        l->setObjectName(caption_name);
        value = new QLabel(pctvisualizzazione);
        value->setObjectName(value_name);
        vis->addWidget(l, r, c);
        vis->addWidget(value, r, c + 1);
        return l;
    };
    pair("Scommessa N.", "Label17", lblnscomm, "lblnscomm", 15, 0);
    pair("Importo", "Label18", lblnimporto, "lblnimporto", 15, 2);
    pair("Quota Totale", "Label19", lblquotatot, "lblquotatot", 16, 2);
    pair("Vincita", "Label20", lblvalore, "lblvalore", 17, 2);
    Label22 = pair("Bookmaker", "Label22", lblbkm, "lblbkm", 16, 4);
    Label26 = pair("Bonus", "Label26", lblbkm2, "lblbkm2", 17, 4);
    // Needed for the won mark: visualizza changes the palette's Window colour, and the label has
    // to fill its background for that colour to appear.
    lblvalore->setAutoFillBackground(true);
    pair("Totale Scommesse", "Label28", lbltotsc, "lbltotsc", 16, 0);
    pair("Totale Importo", "Label29", lbltotimp, "lbltotimp", 17, 0);
    auto* steps = new QHBoxLayout;
    cmdindietrovideo = button(pctvisualizzazione, "Indietro", "cmdindietrovideo");
    Cmdavantivideo = button(pctvisualizzazione, "Avanti", "Cmdavantivideo");
    cmdescivis = button(pctvisualizzazione, "Esci", "cmdescivis");
    steps->addWidget(cmdindietrovideo);
    steps->addWidget(Cmdavantivideo);
    steps->addWidget(cmdescivis);
    vis->addLayout(steps, 18, 0, 1, 6);
    // The matches take the width the viewer gains.
    vis->setColumnStretch(2, 1);
    // The group buttons of the viewer are the group panel's cmdtipovis, shown
    // beside the bet.
    pctvisualizzazione->hide();
    // The viewer stands first in the columns, with stretch 3. cmdsviluppo_Click sets the left
    // column's stretch to 0 when the viewer opens, and cmdescivis_Click puts it back to 3.
    frame_.columns->insertWidget(0, pctvisualizzazione, 3);
    connect(cmdindietrovideo, &QPushButton::clicked, this, guarded(this, &form_scomp::cmdindietrovideo_Click));
    connect(Cmdavantivideo, &QPushButton::clicked, this, guarded(this, &form_scomp::Cmdavantivideo_Click));
    connect(cmdescivis, &QPushButton::clicked, this, guarded(this, &form_scomp::cmdescivis_Click));
    // Every way out of the viewer leaves the viewer, as its "Esci" does.
    set_panel_exit(pctvisualizzazione, cmdescivis);

    // The print-option panel.
    pic_stampa = new QFrame(this);
    pic_stampa->setObjectName("pic_stampa");
    pic_stampa->setFrameShape(QFrame::Box);
    pic_stampa->setAutoFillBackground(true);
    auto* ps = new QGridLayout(pic_stampa);
    auto* ps_title = new QLabel("Opzioni di Stampa", pic_stampa);
    ps_title->setObjectName("lblopzionistampa");
    ps->addWidget(ps_title, 0, 0, 1, 2);
    const char* options[] = {"Riepilogo Scommesse", "Riepilogo + Sviluppo", "Sviluppo Scommesse"};
    // The position of a button is the value that cmdstampa_Click stores in print_panel_.option, so
    // reordering the captions would change what is printed.
    for (int i = 0; i < 3; ++i) {
        Option1[static_cast<std::size_t>(i)] = new QRadioButton(options[i], pic_stampa);
        Option1[static_cast<std::size_t>(i)]->setObjectName(QString("Option1_%1").arg(i));
        ps->addWidget(Option1[static_cast<std::size_t>(i)], 1 + i, 0, 1, 2);
    }
    Option1[1]->setChecked(true);
    auto* from = new QLabel("Dalla Scommessa N.", pic_stampa);
    from->setObjectName("lbldalla");
    txtdalla = new QLineEdit(pic_stampa);
    txtdalla->setObjectName("txtdalla");
    auto* to = new QLabel("Alla Scommessa N.", pic_stampa);
    to->setObjectName("lblalla");
    txtalla = new QLineEdit(pic_stampa);
    txtalla->setObjectName("txtalla");
    ps->addWidget(from, 4, 0);
    ps->addWidget(txtdalla, 4, 1);
    ps->addWidget(to, 5, 0);
    ps->addWidget(txtalla, 5, 1);
    cmdstampa = button(pic_stampa, "Stampa", "cmdstampa");
    cmdannullastampa = button(pic_stampa, "Annulla", "cmdannullastampa");
    ps->addWidget(cmdstampa, 6, 0);
    ps->addWidget(cmdannullastampa, 6, 1);
    ProgressBar2 = new QProgressBar(pic_stampa);
    ProgressBar2->setObjectName("ProgressBar2");
    ProgressBar2->hide();
    ps->addWidget(ProgressBar2, 7, 0, 1, 2);
    pic_stampa->adjustSize();
    pic_stampa->hide();
    connect(cmdstampa, &QPushButton::clicked, this, guarded(this, &form_scomp::cmdstampa_Click));
    connect(cmdannullastampa, &QPushButton::clicked, this, guarded(this, &form_scomp::cmdannullastampa_Click));
    // Every way out of the window leaves the print options, as their "Annulla" does.
    set_panel_exit(pic_stampa, cmdannullastampa);
}

void form_scomp::show_commands() {
    cmdsviluppo[1]->setEnabled(model_.cmdsviluppo1_enabled);
}

// Gathers the values anew at each call, so a step of the viewer works with the amounts and reduced
// bets as they stand at that moment.
ViewerSources form_scomp::sources() const {
    // The same sources as the printouts read.
    const WindowSources w = window_sources();
    ViewerSources src;
    src.reduced_bets = w.reduced_bets;
    src.total_to_pay = w.amounts.total_caption;
    src.lblscomgen = w.amounts.lblscomgen;
    return src;
}

// --- column sort and "Inverti" ---------------------------------------------------------

void form_scomp::cmdord_Click(int index) {
    std::exception_ptr failure;
    run_step([&] {
        failure = decomposition::cmdord(model_, sort_database_, sort_direction_, index, std::filesystem::path(mod_var::systems_folder));
    });
    if (failure)
        qd::ui::MsgBox(tr_text("Impossibile ordinare le righe della scommessa.") + "\n" + qd::ui::error_text(failure),
                       qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, this);
}

void form_scomp::cmdinverti_Click() {
    // The qualified name is required: inside the class the plain name finds the member, not the
    // core's function.
    run_step([&] { decomposition::cmdinverti_Click(model_); });
}

// --- viewer ------------------------------------------------------------------------------

void form_scomp::visualizza(std::uint32_t row, int k, std::int64_t position) {
    const WindowSources src = window_sources();
    const printing::DecompositionBetView view(bet_view_source(src));
    // place joins the group tag, the bet's position and the count from conta_Scommesse, so that
    // build_bet_view has what it needs to place the bet within its group.
    const printing::BetViewPlace place{viewer_.cmdescivis_tag, position,
                                       decomposition::conta_Scommesse(model_, viewer_.cmdescivis_tag, k)};
    const std::string bonus = cmbbonus ? cmbbonus->Text().toStdString() : model_.cmbbonus_text;
    const printing::BetViewFrame f = printing::build_bet_view(view, row, k, place, bonus);
    // The 13 lines are rewritten for each bet, so no text of the bet shown before stays behind.
    // Type and value are translated; schedule, code, match and odds are shown as they come.
    for (int r = 1; r <= 13; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const printing::BetViewLine& line = f.lines[i];
        lblPal[i]->setText(q(line.schedule));
        lblcodv[i]->setText(q(line.code));
        lblpartiteA[i - 1]->setText(q(line.match));
        lbltipov[i]->setText(tr_text(line.type));
        lblevento[i]->setText(tr_text(line.value));
        lblquota[i]->setText(q(line.odds));
    }
    lblquotatot->setText(q(f.total_odds));
    lblnimporto->setText(q(f.stake));
    lblvalore->setText(q(f.win));
    // The won mark: red, else the running number's own background.
    QPalette pal = lblvalore->palette();
    // Both cases set a colour, so a bet without the mark also takes away the red of the one
    // before.
    pal.setColor(QPalette::Window, f.won ? QColor(255, 0, 0) : lblnscomm->palette().color(QPalette::Window));
    lblvalore->setPalette(pal);
    for (QLabel* l : {Label22, lblbkm, Label26, lblbkm2}) l->setVisible(f.bookmaker_shown);
    lblbkm->setText(q(f.bookmaker));
    lblbkm2->setText(q(f.bonus));
    lblnscomm->setText(q(f.running));
}

// Draws what the core has put into viewer_: the click handlers first let the core change viewer_
// and then call this. cmdescivis_Click calls it too, so that the group buttons are redrawn without
// the mark once the viewer is closed.
void form_scomp::show_viewer() {
    visualizza(viewer_.row, viewer_.shown_k, viewer_.position);
    cmdindietrovideo->setEnabled(viewer_.indietro_enabled);
    Cmdavantivideo->setEnabled(viewer_.avanti_enabled);
    lbltotsc->setText(q(viewer_.lbltotsc));
    lbltotimp->setText(q(viewer_.lbltotimp));
    for (int g = 0; g < kGroupCount; ++g) {
        QPushButton* b = cmdtipovis[static_cast<std::size_t>(g)];
        b->setEnabled(model_.groups[static_cast<std::size_t>(g)].cmdtipovis);
        // Shape6: the chosen group's button is marked.
        b->setStyleSheet(g == viewer_.marker_group && viewer_.visible ? "border: 2px solid rgb(255,0,0);" : QString());
    }
}

// The core decides first whether the viewer opens. On false the panels stay and the window is
// merely redrawn. On true the frames are hidden, the column widths shifted, and the viewer shown
// and filled. Whatever is hidden here has to be shown again in cmdescivis_Click, so the two must
// change together.
void form_scomp::cmdsviluppo_Click(int index) {
    if (!decomposition::cmdsviluppo_Click(viewer_, model_, sources(), index)) {
        show_model();
        return;
    }
    // The viewer takes the whole column of the rows, the win figures, the
    // reduction panel and the sort hint.
    if (QWidget* rows = qd::shell::ui::named_control(this, "rows_scroll")) rows->hide();
    panel.frame->hide();
    frame3->hide();
    Frame7->hide();
    rows_foot->hide();
    keep_sort_hint_place(false);
    Frame8->hide();
    frame_.columns->setStretchFactor(frame_.left, 0);  // its emptied column gives the viewer its width
    pctvisualizzazione->show();
    // Frame2 stays beside the viewer: its group buttons choose the group.
    show_viewer();
}

void form_scomp::cmdtipovis_Click(int g) {
    if (!viewer_.visible) return;
    decomposition::cmdtipovis_Click(viewer_, model_, sources(), g);
    show_viewer();
}

void form_scomp::cmdindietrovideo_Click() {
    decomposition::cmdindietrovideo_Click(viewer_, model_, sources());
    show_viewer();
}

void form_scomp::Cmdavantivideo_Click() {
    decomposition::Cmdavantivideo_Click(viewer_, model_, sources());
    show_viewer();
}

void form_scomp::cmdescivis_Click() {
    decomposition::cmdescivis_Click(viewer_);
    pctvisualizzazione->hide();
    frame_.columns->setStretchFactor(frame_.left, 3);
    if (QWidget* rows = qd::shell::ui::named_control(this, "rows_scroll")) rows->show();
    rows_foot->show();
    panel.frame->show();
    Frame2->show();
    frame3->show();
    keep_sort_hint_place(true);
    Frame8->setVisible(Timer2->isActive());  // the sort hint while it still blinks
    show_viewer();
    show_model();
}

// --- print panel ---------------------------------------------------------------------

void form_scomp::Command1_Click() {
    // open_print_panel sets the range in print_panel_, and the boxes are filled from it at each
    // opening, so text left from a cancelled print does not come back.
    open_print_panel(print_panel_, model_);
    txtdalla->setText(q(print_panel_.txtdalla));
    txtalla->setText(q(print_panel_.txtalla));
    // Over the event rows, inside their frame, at the size its captions
    // take in the interface language of the moment.
    pic_stampa->adjustSize();
    // This designed place is used as it stands when the rows are hidden, for instance while the
    // viewer is open.
    QPoint at(qd::ui::twips_to_px(4920), qd::ui::twips_to_px(45));
    if (const QWidget* rows = qd::shell::ui::named_control(this, "rows_scroll"); rows && rows->isVisible()) {
        const QRect area(rows->mapTo(this, QPoint(0, 0)), rows->size());
        // right() is the last pixel inside the area, hence the + 1. For rows 600 wide starting at
        // 0 and a panel 300 wide the largest x is 300, so an x of 328 becomes 300. The inner max
        // keeps the upper bound from falling below the lower one, which std::clamp forbids; a
        // panel wider than the rows starts at their left edge.
        at = QPoint(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - pic_stampa->width())),
                    area.top() + at.y());
    }
    pic_stampa->move(at);
    pic_stampa->raise();
    pic_stampa->show();
}

void form_scomp::cmdstampa_Click() {
    // The range and the option go into print_panel_ before the check, because print_range_valid
    // and printouts_for read them from there.
    print_panel_.txtdalla = txtdalla->text().toStdString();
    print_panel_.txtalla = txtalla->text().toStdString();
    for (int i = 0; i < 3; ++i)
        if (Option1[static_cast<std::size_t>(i)]->isChecked()) print_panel_.option = i;
    if (!print_range_valid(print_panel_)) {
        qd::ui::MsgBox(tr_text("L'intervallo specificato per la stampa dello sviluppo non è corretto."),
                       qd::ui::vbOKOnly | qd::ui::vbInformation, {}, this);
        return;
    }
    {
        // The inner block ends the redraw freeze and then the hourglass before the final
        // do_events, so pending events are handled with both gone.
        qd::ui::HourglassPointer hourglass;
        qd::ui::do_events();
        // Summary goes to riepilogo_sc, the other printouts to print_development, and false from
        // either stops the loop. The steps after the loop still run, so the panel closes after a
        // failed print too.
        for (Printout p : printouts_for(print_panel_, model_)) {
            const bool printed = p == Printout::Summary ? riepilogo_sc() : print_development(p);
            if (!printed) break;  // a failed document ends the print
        }
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        after_print(print_panel_);
        pic_stampa->hide();
        Option1[1]->setChecked(true);
    }
    qd::ui::do_events();
}

void form_scomp::cmdannullastampa_Click() {
    print_panel_.visible = false;
    pic_stampa->hide();
}

// --- link filter, notice, "&Elimina Filtro", save ---------------------------------------

void form_scomp::controllo_filtro() {
    run_step([&] { model_.controllo_filtro(); });
}

void form_scomp::show_notice(const QString& tag, const QPoint& at) {
    Frame_msg->setProperty("Tag", tag);
    // Its designed size, wider where the tick box's caption or the button
    // needs it (the English caption is longer), and as tall as its text then
    // takes.
    Frame_msg->layout()->activate();
    // The layout was activated just before, so this hint already counts the captions now set,
    // translated ones included.
    const QSize least = Frame_msg->minimumSizeHint();
    const int width = std::max(qd::ui::twips_to_px(3600), least.width());
    // Label5 wraps its text, so the height depends on the width and the width has to be settled
    // first. A wider frame may need fewer lines; the minimum height still applies when the
    // geometry is set.
    const int height = Frame_msg->hasHeightForWidth() ? Frame_msg->heightForWidth(width) : Frame_msg->sizeHint().height();
    Frame_msg->setGeometry(QRect(at, QSize(width, std::max(height, least.height()))));
    Frame_msg->raise();
    Frame_msg->show();
}

// Takes one of three ways. A link editor already open is brought forward. If cmdfiltro_step asks
// for the notice, it is shown and the command stops; Command4_Click calls this again after the Ok.
// Otherwise the editor is opened and this window hidden.
void form_scomp::cmdfiltro_Click() {
    if (betting::ui::bring_open_link_editor_forward("form_ANDLINK")) return;
    if (cmdfiltro_step(notice_, model_.frame_rid_visible) == FilterCommandStep::ShowNotice) {
        show_notice("filtro", QPoint(qd::ui::twips_to_px(NoticeState::kLeftTwips), qd::ui::twips_to_px(NoticeState::kTopTwips)));
        return;
    }
    // The callback runs later, when the window may be gone. QPointer turns null in that case, and
    // the test comes after do_events because the events handled there may close the window as
    // well.
    QPointer<form_scomp> self(this);
    auto host = decomposition_link_editor_host(this, [self] {
        qd::ui::do_events();
        if (!self) return;
        // The filter comes first, then the reduction over the bets it kept, then the redraw. In
        // another order the reduction or the figures shown would belong to the bets before the
        // filter.
        self->controllo_filtro();
        self->model_.link_editor_loaded = false;
        // The tag marks a filter as set; link_filter_gone and Command2_Click clear it.
        self->cmdfiltro_tag = "f";
        if (self->model_.frame_rid_visible) {
            // The reduction computed anew for the bets the filter kept.
            self->run_step([&] {
                if (self->model_.hooks) self->model_.hooks->recompute_reduction(self->model_);
            });
        }
        self->show_model();
    });
    // Set before the editor opens and taken back at once if none is opened; otherwise the callback
    // above clears it.
    model_.link_editor_loaded = true;
    QWidget* editor = betting::ui::open_link_editor(
        "form_ANDLINK", host,
        [this](betting::LinkEditorRows& rows) {
            const auto lines = football_decomposition_lines(model_, [](const std::string& t) { return mod_var::translate_text(t); });
            // Stops at the shorter of the two: 20 editor rows and 13 lines would set 13 rows.
            for (int r = 0; r < rows.editor_row_count() && r < static_cast<int>(lines.size()); ++r)
                rows.set_editor_line(r, lines[static_cast<std::size_t>(r)]);
            return true;
        },
        "Applicazione");
    if (!editor) {
        model_.link_editor_loaded = false;
        return;
    }
    if (QWidget* frame = qd::ui::window_frame(this); frame && frame != this) frame->hide();
    hide();
    qd::ui::do_events();
}

void form_scomp::link_filter_gone() {
    cmdfiltro_tag.clear();
    run_step([&] { model_.link_filter_gone(); });
}

void form_scomp::Command4_Click() {
    // The notice is closed after the resumed command, not before: cmdfiltro_Click asks
    // cmdfiltro_step again, and hide_notice has not yet touched notice_ at that point. Nothing
    // returns early and leaves the notice on screen.
    switch (command4_step(notice_)) {
    case NoticeResume::Filter:
        cmdfiltro_Click();
        break;
    case NoticeResume::Reduction:
        // The notice is still shown: the reduction goes ahead without it.
        cmdriduzione_Click();
        break;
    case NoticeResume::Nothing:
        return;
    }
    hide_notice(notice_);
    Frame_msg->hide();
}

// The step drops the filters of the whole bet, so an answer other than Yes leaves everything as it
// was.
void form_scomp::Command2_Click() {
    if (qd::ui::MsgBox(tr_text("Eliminare tutti i filtri AND/LINK?"), qd::ui::vbYesNo | qd::ui::vbQuestion, {}, this) !=
        qd::ui::vbYes)
        return;
    run_step([&] { elimina_filtro(model_); });
    // The tag goes together with the filter, and the develop buttons are shown again whichever of
    // them was hidden.
    cmdfiltro_tag.clear();
    for (QPushButton* b : cmdsviluppo) b->show();
}

void form_scomp::cmdsalva_Click() {
    qd::ui::HourglassPointer hourglass;
    {
        // The freeze ends with its block, so do_events can paint the result; the hourglass stays
        // until the method returns.
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        nuovosistema("nuovo");
    }
    qd::ui::do_events();
}

void form_scomp::nuovosistema(const QString& mode) { systems::ui::nuovosistema(this, mode); }

}  // namespace qd::decomposition::ui
