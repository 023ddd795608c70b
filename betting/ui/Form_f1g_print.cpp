// The Formula 1 betting window's print panel, printouts (summary with its
// driver blocks, development) and bet viewer. The layout lives in printing/;
// here the window gathers its captions and lists.
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

#include "betting/link_conditions.h"
#include "betting/print_panels.h"
#include "betting/ui/Form_f1g.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_parts.h"
#include "printing/betting_printouts.h"
#include "printing/betting_viewer.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"

namespace qd::betting::ui {

namespace {

// Prints the generated bets over a chosen range and shows them one at a time in an on-screen
// viewer. build_print_controls makes the two panels, hidden, and connects the handlers. These read
// the bets and summary held in model_ together with captions already on the window, and pass them
// to the printing code or, for the viewer, to carica_video. The viewer stands in place of the main
// panels, so its opening and closing must stay paired: what cmdvideo_Click hides and takes over,
// Command15_Click shows and gives back.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }
std::string translated(const std::string& s) { return mod_var::translate_text(s); }

// Resting colour of the code and event cells; the driver, team and odds cells rest on white.
const QColor kRowBlue(191, 232, 249);
// Laid across all five cells of a row that the viewer data flags as grey.
const QColor kRowGrey(224, 224, 224);
const QColor kViewerBack(192, 192, 255);

// A label or frame does not paint its palette background over its parent's unless
// autoFillBackground is on, so both are set together. The palette is copied first, which leaves
// the other roles as they were.
void set_back(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::Window) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    return qd::ui::named_button(name, caption, parent, true);
}

QLabel* label(const char* name, const char* caption, QWidget* parent) {
    return qd::ui::named_label(name, caption, parent);
}

}  // namespace

// cmdtabulato, cmdstampa, cmdannullastampa and cmdvideo are used here but not created, so they
// must exist before this runs.
void Form_f1g::build_print_controls() {
    // pic_stampa: the print options, in front of the window when open.
    pic_stampa = new QFrame(this);
    pic_stampa->setObjectName("pic_stampa");
    static_cast<QFrame*>(pic_stampa)->setFrameShape(QFrame::StyledPanel);
    set_back(pic_stampa, QColor(224, 224, 224));
    // The options on the left, the range and the commands on the right: as
    // low as the summary figures it stands in place of.
    auto* ps = new QGridLayout(pic_stampa);
    ps->setContentsMargins(6, 2, 6, 2);
    ps->setVerticalSpacing(1);
    ps->addWidget(label("Label13", "Opzioni di Stampa", pic_stampa), 0, 0, 1, 2);
    const char* options[] = {"Riepilogo Scommesse", "Riepilogo + Sviluppo", "Sviluppo Scommesse"};
    for (int i = 0; i < 3; ++i) {
        // Radio buttons under one parent exclude each other, so no button group is needed. The
        // index carries the meaning that cmdstampa_Click reads: 0 summary, 1 both, 2 development.
        auto* o = new QRadioButton(QString::fromUtf8(options[i]), pic_stampa);
        o->setObjectName(QString("Option1_%1").arg(i));
        Option1[static_cast<std::size_t>(i)] = o;
        ps->addWidget(o, 1 + i, 0, 1, 2);
    }
    // Summary with development is the resting choice; printing and cancelling both put it back.
    Option1[1]->setChecked(true);
    txtdalla = new qd::ui::TextBox(pic_stampa);
    txtdalla->setObjectName("txtdalla");
    txtalla = new qd::ui::TextBox(pic_stampa);
    txtalla->setObjectName("txtalla");
    // Room for seven digits in the box's own font, so the width follows the font in use.
    for (qd::ui::TextBox* t : {txtdalla, txtalla}) t->setMinimumWidth(t->fontMetrics().horizontalAdvance("0000000"));
    ps->addWidget(label("Label14_0", "Dalla Scommessa N.", pic_stampa), 1, 2);
    ps->addWidget(txtdalla, 1, 3);
    ps->addWidget(label("Label14_1", "Alla Scommessa N.", pic_stampa), 2, 2);
    ps->addWidget(txtalla, 2, 3);
    // The two buttons move from their former parent into this panel. Qt hides a widget when its
    // parent changes, which is why both are shown again below; without that they would be missing
    // from the open panel.
    cmdstampa->setParent(pic_stampa);
    cmdannullastampa->setParent(pic_stampa);
    ps->addWidget(cmdstampa, 3, 2);
    ps->addWidget(cmdannullastampa, 3, 3);
    cmdstampa->setEnabled(true);
    cmdannullastampa->setEnabled(true);
    cmdstampa->show();
    cmdannullastampa->show();
    // The print options keep the keys while they show over the summary;
    // Escape leaves them as their "Annulla" does.
    set_panel_over(pic_stampa, cmdannullastampa);
    // The buttons shown above stay unseen until cmdtabulato_Click opens the panel around them.
    pic_stampa->hide();

    // pic_video: the bet viewer, five columns of 13 rows.
    pic_video = new QFrame(this);
    pic_video->setObjectName("pic_video");
    set_back(pic_video, kViewerBack);
    auto* pv = new QGridLayout(pic_video);
    pv->addWidget(label("Label16", "Sviluppo Scommesse - Visualizzazione Video", pic_video), 0, 0, 1, 4);
    pv->addWidget(label("Label28", "Totale Scommesse", pic_video), 1, 0);
    lbltotsc = label("lbltotsc", "", pic_video);
    pv->addWidget(lbltotsc, 1, 1);
    pv->addWidget(label("Label29", "Totale Importo", pic_video), 1, 2);
    lbltotimp = label("lbltotimp", "", pic_video);
    pv->addWidget(lbltotimp, 1, 3);
    pv->addWidget(label("Label22", "Vai alla Scommessa N.", pic_video), 2, 0);
    txtvai = new qd::ui::TextBox(pic_video);
    txtvai->setObjectName("txtvai");
    pv->addWidget(txtvai, 2, 1);
    cmdvai = button("cmdvai", "Vai", pic_video);
    pv->addWidget(cmdvai, 2, 2);
    // Hidden and kept out of the layout: the label is there for the viewer navigation, which
    // receives it, and not for the user.
    lblconta = label("lblconta", "", pic_video);
    lblconta->hide();
    cmdindietrovideo = button("cmdindietrovideo", "Indietro", pic_video);
    Cmdavantivideo = button("Cmdavantivideo", "Avanti", pic_video);
    Command15 = button("Command15", "Esci", pic_video);
    pv->addWidget(cmdindietrovideo, 3, 0);
    pv->addWidget(Cmdavantivideo, 3, 1);
    pv->addWidget(Command15, 3, 3);
    pic_video_int = new QWidget(pic_video);
    pic_video_int->setObjectName("pic_video_int");
    auto* grid = new QGridLayout(pic_video_int);
    grid->setSpacing(1);
    const char* headings[] = {"Codice Evento", "Pilota", "Scuderia", "Evento", "Quote"};
    for (int c = 0; c < 5; ++c) {
        auto* h = label("Label15", headings[c], pic_video_int);
        // The five headings are made under the same name, so each is renamed by its column,
        // Label15_0 to Label15_4.
        h->setObjectName(QString("Label15_%1").arg(c));
        h->setStyleSheet("color: white; background: rgb(0,0,192);");
        grid->addWidget(h, 0, c);
    }
    // Fills one column of cells and keeps their pointers by row. Grid row 0 holds the headings, so
    // cell k sits on row 1 + k: the last one, k = 12, lands on row 13 and the totals can start on
    // row 14. The loops in carica_video and svuota_campi_video run to printing::kViewerRows over
    // these arrays, so that constant must not exceed 13.
    const auto column = [&](std::array<QLabel*, 13>& labels, const char* name, int col) {
        for (int k = 0; k < 13; ++k) {
            auto* l = new QLabel(pic_video_int);
            l->setObjectName(QString("%1_%2").arg(name).arg(k));
            l->setProperty("qd_no_translate", true);
            labels[static_cast<std::size_t>(k)] = l;
            grid->addWidget(l, 1 + k, col);
        }
    };
    column(lblcod, "lblcod", 0);
    column(lblpartiteA, "lblpartiteA", 1);
    column(lblpartiteB, "lblpartiteB", 2);
    column(lblevento, "lblevento", 3);
    column(lblquota, "lblquota", 4);
    // Puts a caption at the given column and its value label one to the right, and returns the
    // value label. "Importo" at row 14, column 2 has its figure in column 3.
    const auto value = [&](const char* caption, const char* name, int row, int col) {
        grid->addWidget(label("", caption, pic_video_int), row, col);
        auto* l = label(name, "", pic_video_int);
        l->setProperty("qd_no_translate", true);
        grid->addWidget(l, row, col + 1);
        return l;
    };
    lblnscomm = value("Scommessa N.", "lblnscomm", 14, 0);
    lblnimporto = value("Importo", "lblnimporto", 14, 2);
    lblquotatot = value("Quota Totale", "lblquotatot", 15, 0);
    lblvalore = value("Vincita", "lblvalore", 15, 2);
    pv->addWidget(pic_video_int, 4, 0, 1, 4);
    // Each cell keeps its text a few pixels in from its edges, so that a
    // caption and its value ("Quota Totale" 24,45) or two neighbouring cells
    // never read as one text.
    for (QLabel* l : pic_video_int->findChildren<QLabel*>()) l->setContentsMargins(4, 0, 4, 0);
    pic_video->hide();
    for (QLabel* l : {lbltotsc, lbltotimp, lblconta}) l->setProperty("qd_no_translate", true);
    // Gives the cells their resting colours. It touches every cell, total and the jump box, so it
    // must come after all of them are made.
    svuota_campi_video();

    using qd::shell::ui::guarded;
    connect(cmdtabulato, &QPushButton::clicked, this, guarded(this, &Form_f1g::cmdtabulato_Click));
    connect(cmdstampa, &QPushButton::clicked, this, guarded(this, &Form_f1g::cmdstampa_Click));
    connect(cmdannullastampa, &QPushButton::clicked, this, guarded(this, &Form_f1g::cmdannullastampa_Click));
    qd::ui::on_editing_finished(txtdalla, this, guarded(this, &Form_f1g::txtdalla_LostFocus));
    qd::ui::on_editing_finished(txtalla, this, guarded(this, &Form_f1g::txtalla_LostFocus));
    connect(cmdvideo, &QPushButton::clicked, this, guarded(this, &Form_f1g::cmdvideo_Click));
    connect(cmdvai, &QPushButton::clicked, this, guarded(this, &Form_f1g::cmdvai_Click));
    connect(Cmdavantivideo, &QPushButton::clicked, this, guarded(this, &Form_f1g::Cmdavantivideo_Click));
    connect(cmdindietrovideo, &QPushButton::clicked, this, guarded(this, &Form_f1g::cmdindietrovideo_Click));
    connect(Command15, &QPushButton::clicked, this, guarded(this, &Form_f1g::Command15_Click));
    qd::ui::on_editing_finished(txtvai, this, guarded(this, &Form_f1g::txtvai_LostFocus));
}

// ---- print panel -----------------------------------------------------------------------

void Form_f1g::cmdtabulato_Click() {
    // A system of one bet has no range to choose, so the summary is printed at once and the panel
    // stays closed.
    if (box_number(s8(lblscomgen->text())) == 1) {
        riepilogo_sc();
        return;
    }
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    show_print_options(pic_stampa, true);
    // The range opens on the whole system: with 48 bets generated the boxes read 1 and 48.
    txtalla->setText(lblscomgen->text());
    txtdalla->setText("1");
}

void Form_f1g::cmdstampa_Click() {
    // This default matches the middle button, so only the two outer buttons need a test.
    PrintOption option = PrintOption::SummaryAndDevelopment;
    if (Option1[0]->isChecked()) option = PrintOption::Summary;
    if (Option1[2]->isChecked()) option = PrintOption::Development;
    // Checked before anything is printed. A refused range leaves the panel open with the typed
    // numbers, ready to be corrected.
    if (!development_range_ok(option, s8(txtdalla->Text()), s8(txtalla->Text()))) {
        qd::ui::MsgBox(qd::shell::ui::tr_text(kBadDevelopmentRange), qd::ui::vbOKOnly | qd::ui::vbInformation,
                       q(mod_var::program_title()), this);
        return;
    }
    // Each test excludes the one option that does not want that printout, so the combined option
    // passes both and prints the summary first.
    if (option != PrintOption::Development) riepilogo_sc();
    if (option != PrintOption::Summary) sviluppo(false);
    // Taken only after the message box and the printouts, so that it covers just the closing of
    // the panel.
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    show_print_options(pic_stampa, false);
    Option1[1]->setChecked(true);
}

void Form_f1g::cmdannullastampa_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    Option1[1]->setChecked(true);
    show_print_options(pic_stampa, false);
}

// The range boxes are kept inside the system as in the football window, so
// the development never asks for a bet that does not exist.
void Form_f1g::txtdalla_LostFocus() { correct_range_box(txtdalla, true); }

// The flag tells correct_range_box which end of the range it holds: true for txtdalla, false for
// txtalla.
void Form_f1g::txtalla_LostFocus() { correct_range_box(txtalla, false); }

// ---- printouts ----------------------------------------------------------------------------

void Form_f1g::riepilogo_sc() {
    // The "filtrate" tag tells the printout that the bets are a filtered set.
    printing::SummaryInput in = summary_print_input(printing::BettingWindow::F1, model_.summary, model_.bets,
                                                    model_.cmdtabulato_tag == "filtrate", txtdalla, txtalla);
    // One label for each driver in play, in the order of the matches list; print_summary needs
    // them in place before it runs.
    for (const MatchInPlay& m : model_.bets.matches) in.block_labels.push_back(std::to_string(m.match_number));
    print_summary(this, in);
}

// The argument is unnamed and has no effect; the range comes from the two boxes.
void Form_f1g::sviluppo(bool) {
    print_development(this, development_print_input(printing::BettingWindow::F1, model_.bets, txtdalla, txtalla));
}

// ---- viewer -------------------------------------------------------------------------------

void Form_f1g::cmdvideo_Click() {
    qd::ui::RedrawFreeze freeze(this);
    take_window_place(this, "Sviluppo Scommesse - Visualizzazione Video");
    // Every opening fills the rows from an emptied panel in its own colours
    // (the window's skin, laid on after it was built, took them from the
    // first opening).
    svuota_campi_video();
    show_main_panels(false);
    // Sized before the window is, because the window's width and height below are worked out from
    // the panel's.
    pic_video->adjustSize();
    pic_video->move(qd::ui::twips_to_px(105), qd::ui::twips_to_px(105));
    pic_video->show();
    pic_video->raise();
    // The window around the viewer (its left and top margins, and 225 and
    // 600 twips right and below), no empty band where the hidden panels stood.
    setMinimumSize(0, 0);
    qd::ui::set_width_twips(this, qd::ui::width_twips(pic_video) + 105 + 225);
    qd::ui::set_height_twips(this, qd::ui::height_twips(pic_video) + 105 + 600);
    // Both totals are copied from the main window's labels and not counted again, so the viewer
    // agrees with what was on screen.
    lbltotsc->setText(lblscomgen->text());
    lbltotimp->setText(QString::fromUtf8("€ ") + lbltotoalescomm_0->text());
    // Comes last, once the panel is emptied and visible: carica_video grows the window only while
    // the panel is visible.
    viewer_navigation().open();
}

// Built afresh for each command, so the number of bets is the current one even after the system
// was generated or filtered again. Nothing stored in the object lasts until the next click; what
// must last has to sit in the widgets passed in.
ViewerNavigation Form_f1g::viewer_navigation() {
    return {txtvai, Cmdavantivideo, cmdindietrovideo, lblconta, kViewerBack,
            [this](std::int64_t bet) { carica_video(bet); }, static_cast<std::int64_t>(model_.bets.size())};
}

void Form_f1g::cmdvai_Click() { viewer_navigation().vai(); }

void Form_f1g::Cmdavantivideo_Click() { viewer_navigation().next(); }

void Form_f1g::cmdindietrovideo_Click() { viewer_navigation().previous(); }

// Undoes cmdvideo_Click: the viewer goes, the main panels return, and the window gets back the
// place it gave up.
void Form_f1g::Command15_Click() {
    qd::ui::RedrawFreeze freeze(this);
    pic_video->hide();
    show_main_panels(true);
    svuota_campi_video();
    give_window_back(this);
}

// Shows one bet, counted from 1, in the cells and totals, then enlarges the window if the bet
// needs more room.
void Form_f1g::carica_video(std::int64_t bet) {
    lblnumpartite->setText(lblpartsel->text());
    const auto n = static_cast<std::int64_t>(model_.bets.size());
    // Keeps the number inside the system: with 20 bets, 25 becomes 20 and 0 becomes 1. The inner
    // max keeps the upper bound at 1 when there are no bets, since std::clamp is undefined when
    // the upper bound is below the lower.
    bet = std::clamp<std::int64_t>(bet, 1, std::max<std::int64_t>(n, 1));
    const auto shown = printing::viewer_bet(model_.bets, bet, s8(cmbScomm->currentText()),
                                            s8(cmbbonus->currentText()), true, translated);
    // With nothing to show for this number, the cells keep their present content.
    if (!shown) return;
    lblnscomm->setText(q(shown->lblnscomm));
    lblquotatot->setText(q(shown->lblquotatot));
    lblnimporto->setText(q(shown->lblnimporto));
    lblvalore->setText(q(shown->lblvalore));
    for (std::size_t k = 0; k < printing::kViewerRows; ++k) {
        const printing::ViewerRow& r = shown->rows[k];
        lblevento[k]->setText(q(r.evento));
        lblcod[k]->setText(q(r.cod));
        if (r.split_match) {
            lblpartiteA[k]->setText(q(r.partiteA));
            lblpartiteB[k]->setText(q(r.partiteB));
        }
        lblquota[k]->setText(q(r.quota));
        if (r.grey)
            for (QLabel* l : {lblquota[k], lblevento[k], lblcod[k], lblpartiteA[k], lblpartiteB[k]})
                set_back(l, kRowGrey);
    }
    // The viewer as large as the bet shown needs (a long driver's or team's
    // name shows whole), the window grown around it where it must.
    pic_video->adjustSize();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1: a panel at x = 7 and
    // 500 wide has right() 506 and ends at 507. The margins are added to that.
    const QSize need(pic_video->geometry().right() + 1 + qd::ui::twips_to_px(225),
                     pic_video->geometry().bottom() + 1 + qd::ui::twips_to_px(105));
    if (pic_video->isVisible() && (need.width() > width() || need.height() > height())) {
        // expandedTo takes the larger value on each side, so a minimum of 500 x 340 and a need of
        // 620 x 300 give 620 x 340. The window therefore does not shrink back between bets.
        setMinimumSize(minimumSize().expandedTo(need));
        qd::ui::fit_window_frame(this, true);
    }
}

// Clears the texts and also repaints the cells, because carica_video may have turned whole rows
// grey.
void Form_f1g::svuota_campi_video() {
    for (std::size_t k = 0; k < printing::kViewerRows; ++k) {
        for (QLabel* l : {lblquota[k], lblevento[k], lblcod[k], lblpartiteA[k], lblpartiteB[k]}) l->clear();
        for (QLabel* l : {lblcod[k], lblevento[k]}) set_back(l, kRowBlue);
        for (QLabel* l : {lblpartiteA[k], lblpartiteB[k], lblquota[k]}) set_back(l, Qt::white);
    }
    for (QLabel* l : {lblvalore, lblquotatot, lblnimporto, lblnscomm, lblconta}) l->clear();
    txtvai->setText({});
}

void Form_f1g::txtvai_LostFocus() { viewer_navigation().box_left(); }

}  // namespace qd::betting::ui
