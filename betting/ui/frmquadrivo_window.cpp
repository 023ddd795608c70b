// The football betting window as the user works in it: its panels and
// set-up, the grid views (sort, toggles, header buttons over the visible
// columns), event selection and the odds panel, the amounts panel, yield
// stabilisation and its undo, the commands and hand-offs, and the print and
// viewer panels. The rules live in betting/ (grid_views, event_selection,
// odds_entry, amounts_panel, stabilisation, print_panels); this file gathers
// the controls' values, calls them and shows the results.
#include <QCheckBox>
#include <cmath>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "archives/ui/frmcampionati.h"
#include "betting/amounts.h"
#include "betting/amounts_panel.h"
#include "betting/choice_lists.h"
#include "betting/event_catalogue.h"
#include "betting/link_conditions.h"
#include "betting/odds_entry.h"
#include "betting/selection.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_parts.h"
#include "shell/mod_var.h"
#include "systems/ui/system_windows.h"
#include "predictions/ui/betting_entry.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/system_windows.h"

namespace qd::betting::ui {

using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }


QPushButton* make_button(const char* name, const char* caption, QWidget* parent, bool enabled = true) {
    return qd::ui::named_button(name, caption, parent, enabled);
}

using qd::ui::named_label;

qd::ui::TextBox* make_box(const char* name, QWidget* parent) {
    auto* t = new qd::ui::TextBox(parent);
    t->setObjectName(name);
    return t;
}

QWidget* panel(const char* name, QWidget* parent) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

// The number shown by a label ("" and text without a number read as 0).
double label_number(const QLabel* l) { return box_number(s8(l->text())); }

}  // namespace

// ---- panels ------------------------------------------------------------------------

void frmquadrivo::build_window_controls() {
    setWindowTitle(QString::fromUtf8(
        "Click 'Evento' per ordine '%' – su 'Squadre' per Performance – su '%' per inserire la Quota"));
    // Picture1: header strip with the event and sort buttons, the grid, and
    // the odds panel over the grid.
    Picture1 = panel("Picture1", this);
    auto* p1 = new QVBoxLayout(Picture1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->setSpacing(0);
    header_strip = new QWidget(Picture1);
    header_strip->setFixedHeight(qd::ui::twips_to_px(360));
    p1->addWidget(header_strip);
    p1->addWidget(MSFlexGrid1, 1);
    set_grid_least_width(qd::ui::twips_to_px(8400));
    cmdprob.fill(nullptr);
    for (int i = 0; i < kEventButtons; ++i) {
        auto* b = new QPushButton(q(std::string(EventCatalogue::button_caption(i + 3))), header_strip);
        b->setObjectName(QString("cmdprob_%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        const int left = qd::ui::twips_to_px(3000 + 600.0 * i);
        b->setGeometry(left, 0, qd::ui::twips_to_px(600), header_strip->height());
        b->setVisible(i <= 8);
        cmdprob[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { qd::shell::ui::run_handler(this, [&] { cmdprob_Click(i); }); });
    }
    cmdprob[84] = make_button("cmdprob_84", "Partite", header_strip);
    cmdprob[84]->setGeometry(0, 0, qd::ui::twips_to_px(3000), header_strip->height());

    picquote = new QFrame(Picture1);
    picquote->setObjectName("picquote");
    static_cast<QFrame*>(picquote)->setFrameShape(QFrame::Box);
    picquote->setAutoFillBackground(true);
    auto* pq = new QGridLayout(picquote);
    lblsdescrserie = named_label("lblsdescrserie", "", picquote);
    lblsdescrserie->setProperty("qd_no_translate", true);
    txtPalinsesto = make_box("txtPalinsesto", picquote);
    pq->addWidget(lblsdescrserie, 0, 0, 1, 2);
    pq->addWidget(named_label("Label1", "Palinsesto", picquote), 1, 0);
    pq->addWidget(txtPalinsesto, 1, 1);
    pq->addWidget(named_label("Label5", "Codice Partita", picquote), 2, 0);
    // The panel's boxes are made with it, in the order Tab goes through them.
    cmbevento = new qd::ui::ComboBox(picquote);
    cmbevento->setObjectName("cmbevento");
    cmbevento->setEditable(true);
    cmbevento->setCompleter(nullptr);
    cmbevento->setInsertPolicy(QComboBox::NoInsert);
    pq->addWidget(cmbevento, 2, 1);
    pq->addWidget(named_label("Label6", "Quota", picquote), 3, 0);
    cmbquota = new qd::ui::ComboBox(picquote);
    cmbquota->setObjectName("cmbquota");
    cmbquota->setEditable(true);
    cmbquota->setCompleter(nullptr);
    cmbquota->setInsertPolicy(QComboBox::NoInsert);
    pq->addWidget(cmbquota, 3, 1);
    Command4 = make_button("Command4", "Conferma", picquote);
    Command7 = make_button("Command7", "Annulla", picquote);
    pq->addWidget(Command4, 4, 0);
    pq->addWidget(Command7, 4, 1);
    // The entry of odds keeps the keys while it shows over the grid; Escape
    // leaves it as its "Annulla" does.
    set_panel_over(picquote, Command7);
    picquote->adjustSize();
    picquote->hide();
    connect(Command4, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &frmquadrivo::Command4_Click));
    connect(Command7, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &frmquadrivo::Command7_Click));
    cmbquota->installEventFilter(this);
    cmbevento->installEventFilter(this);
    txtPalinsesto->installEventFilter(this);
    if (cmbquota->lineEdit()) cmbquota->lineEdit()->installEventFilter(this);
    if (cmbevento->lineEdit()) cmbevento->lineEdit()->installEventFilter(this);

    // pic_cod: the side grid with its two sort buttons.
    pic_cod = panel("pic_cod", this);
    auto* pc = new QGridLayout(pic_cod);
    pc->setContentsMargins(0, 0, 0, 0);
    pc->setSpacing(0);
    // The sort buttons stand as high as the header strip, so that the side
    // grid's rows are level with the statistics grid's.
    cmdprob[85] = make_button("cmdprob_85", "       Codice", pic_cod);
    cmdprob[86] = make_button("cmdprob_86", "                  Serie", pic_cod);
    for (int i : {85, 86}) cmdprob[static_cast<std::size_t>(i)]->setFixedHeight(header_strip->height());
    pc->addWidget(cmdprob[85], 0, 0);
    pc->addWidget(cmdprob[86], 0, 1);
    pc->addWidget(MSFlexGrid3, 1, 0, 1, 2);
    for (int i : {84, 85, 86})
        connect(cmdprob[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { qd::shell::ui::run_handler(this, [&] { cmdprob_Click(i); }); });

    Frame2_1 = panel("Frame2_1", this);
    auto* f2 = new QHBoxLayout(Frame2_1);
    f2->setContentsMargins(0, 0, 0, 0);
    HScroll1 = new QScrollBar(Qt::Horizontal, Frame2_1);
    HScroll1->setObjectName("HScroll1");
    HScroll1->setRange(0, 54);
    f2->addWidget(HScroll1);
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int) { qd::shell::ui::run_handler(this, [this] { HScroll1_Change(); }); });
    // The window's bar steps over the grid's own range: as many steps as
    // columns that do not fit, fewer in a wider (maximised) window. The
    // grid's own horizontal bar never shows (two bars doing one thing).
    MSFlexGrid1->setScrollBars(qd::ui::flexScrollVertical);
    QScrollBar* own = MSFlexGrid1->horizontalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, [this](int, int) { follow_grid_range(); });
    connect(own, &QScrollBar::valueChanged, this, [this](int v) {
        if (HScroll1->value() == v) return;
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setValue(v);
    });
    // The grid keeps whole event columns as its panel grows or shrinks and
    // as its vertical bar comes and goes.
    Picture1->installEventFilter(this);
    MSFlexGrid1->viewport()->installEventFilter(this);
    // The headings follow the cells: scrolling, column widths, the grid's size.
    connect(MSFlexGrid1, &qd::ui::FlexGrid::CellsMoved, this, [this] { MSFlexGrid1_Scroll(); });
    // The side grid's own moves (its layout, a wheel over it) bring it back
    // level with the grid.
    connect(MSFlexGrid3, &qd::ui::FlexGrid::CellsMoved, this, [this] { keep_side_grid_level(); });
    connect(MSFlexGrid1, &qd::ui::FlexGrid::MouseDown, this,
            [this](int button, int shift, double x, double y) {
                qd::shell::ui::run_handler(this, [&] { MSFlexGrid1_MouseDown(button, shift, x, y); });
            });

    // Picture5: title and the result links.
    Picture5 = panel("Picture5", this);
    auto* p5 = new QHBoxLayout(Picture5);
    lbltitolo = named_label("lbltitolo", "", Picture5);
    p5->addWidget(lbltitolo);
    p5->addWidget(Label3_5);
    p5->addWidget(Label3_6);
    Label3_5->hide();  // captions of the list filling, not shown on the window itself
    Label3_6->hide();
    for (QLabel* l : lblverris) p5->addWidget(l);
    p5->addStretch(1);
    p5->addWidget(named_label("Label31", "Dettagli Partite", Picture5));

    // The counters, the amounts with the summary and the bet commands, the
    // bottom bar and the view toggles (betting_panels.cpp); the print options
    // stand beside the summary, over the rows they print.
    pic_stampa = panel("pic_stampa", Picture7);
    auto* ps = new QGridLayout(pic_stampa);
    ps->setContentsMargins(6, 2, 6, 2);
    ps->setVerticalSpacing(1);
    ps->addWidget(named_label("Label10", "Opzioni di Stampa", pic_stampa), 0, 0, 1, 2);
    const char* options[3] = {"Riepilogo Scommesse", "Riepilogo + Sviluppo", "Sviluppo Scommesse"};
    for (int i = 0; i < 3; ++i) {
        Option1[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(options[i]), pic_stampa);
        Option1[static_cast<std::size_t>(i)]->setObjectName(QString("Option1_%1").arg(i));
        ps->addWidget(Option1[static_cast<std::size_t>(i)], 1 + i, 0, 1, 2);
    }
    Option1[1]->setChecked(true);
    txtdalla = make_box("txtdalla", pic_stampa);
    txtalla = make_box("txtalla", pic_stampa);
    for (qd::ui::TextBox* t : {txtdalla, txtalla}) t->setMinimumWidth(t->fontMetrics().horizontalAdvance("0000000"));
    ps->addWidget(named_label("Label13", "Dalla Scommessa N.", pic_stampa), 1, 2);
    ps->addWidget(txtdalla, 1, 3);
    ps->addWidget(named_label("Label14", "Alla Scommessa N.", pic_stampa), 2, 2);
    ps->addWidget(txtalla, 2, 3);
    cmdstampa = make_button("cmdstampa", "Stampa", pic_stampa);
    cmdannullastampa = make_button("cmdannullastampa", "Annulla", pic_stampa);
    ps->addWidget(cmdstampa, 3, 2);
    ps->addWidget(cmdannullastampa, 3, 3);
    // The print options keep the keys while they show over the summary;
    // Escape leaves them as their "Annulla" does.
    set_panel_over(pic_stampa, cmdannullastampa);
    pic_stampa->hide();

    // pic_video: the bet viewer.
    pic_video = panel("pic_video", this);
    auto* pv = new QGridLayout(pic_video);
    pv->addWidget(named_label("Label16", "Sviluppo Scommesse - Visualizzazione Video", pic_video), 0, 0, 1, 4);
    pv->addWidget(named_label("Label28", "Totale Scommesse", pic_video), 1, 0);
    lbltotsc = named_label("lbltotsc", "", pic_video);
    lbltotsc->setProperty("qd_no_translate", true);
    pv->addWidget(lbltotsc, 1, 1);
    pv->addWidget(named_label("Label29", "Totale Importo", pic_video), 1, 2);
    lbltotimp = named_label("lbltotimp", "", pic_video);
    lbltotimp->setProperty("qd_no_translate", true);
    pv->addWidget(lbltotimp, 1, 3);
    pv->addWidget(named_label("Label22", "Vai alla Scommessa N.", pic_video), 2, 0);
    txtvai = make_box("txtvai", pic_video);
    pv->addWidget(txtvai, 2, 1);
    cmdvai = make_button("cmdvai", "Vai", pic_video);
    pv->addWidget(cmdvai, 2, 2);
    lblconta = named_label("lblconta", "", pic_video);
    lblconta->setProperty("qd_no_translate", true);
    pv->addWidget(lblconta, 2, 3);
    cmdindietrovideo = make_button("cmdindietrovideo", "Indietro", pic_video);
    Cmdavantivideo = make_button("Cmdavantivideo", "Avanti", pic_video);
    Command15 = make_button("Command15", "Esci", pic_video);
    pv->addWidget(cmdindietrovideo, 3, 0);
    pv->addWidget(Cmdavantivideo, 3, 1);
    pv->addWidget(Command15, 3, 3);
    pic_video->hide();

    // pic_st_pr: the probability print options.
    pic_st_pr = panel("pic_st_pr", this);
    auto* pp = new QGridLayout(pic_st_pr);
    pp->addWidget(named_label("Label24_1", "Tabulato Probabilità Eventi", pic_st_pr), 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        auto* c = new qd::ui::CheckBox(QString("Sezione %1").arg(i + 1), pic_st_pr);
        c->setObjectName(QString("check_st_pr_%1").arg(i));
        check_st_pr[static_cast<std::size_t>(i)] = c;
        pp->addWidget(c, 1 + i, 0, 1, 2);
    }
    check_st_pr[0]->setChecked(true);
    txtdallapart = make_box("txtdallapart", pic_st_pr);
    txtallapart = make_box("txtallapart", pic_st_pr);
    pp->addWidget(named_label("Label25", "dalla Partita N.", pic_st_pr), 4, 0);
    pp->addWidget(txtdallapart, 4, 1);
    pp->addWidget(named_label("Label26", "alla Partita N.", pic_st_pr), 5, 0);
    pp->addWidget(txtallapart, 5, 1);
    cmd_stampa_pr = make_button("cmd_stampa_pr", "Stampa", pic_st_pr);
    cmdannulla_st_pr = make_button("cmdannulla_st_pr", "Annulla", pic_st_pr);
    pp->addWidget(cmd_stampa_pr, 6, 0);
    pp->addWidget(cmdannulla_st_pr, 6, 1);
    pic_st_pr->hide();

    // Busy and clearing notices.
    pic_bigprogress = panel("pic_bigprogress", this);
    auto* pb = new QHBoxLayout(pic_bigprogress);
    lblmsgprogress_0 = named_label("lblmsgprogress_0", "", pic_bigprogress);
    lblmsgprogress_0->setProperty("qd_no_translate", true);
    pb->addWidget(lblmsgprogress_0);
    pic_bigprogress->hide();
    pic_cancella = panel("pic_cancella", this);
    auto* pcn = new QHBoxLayout(pic_cancella);
    lblcancella = named_label("lblcancella", "Cancellazione Eventi in Corso", pic_cancella);
    pcn->addWidget(lblcancella);
    pic_cancella->hide();

    // The window's layout (the search put the grids into its own; they
    // move into their panels above).
    if (QLayout* old = layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            if (QLayout* l = item->layout()) {
                while (QLayoutItem* inner = l->takeAt(0)) delete inner;
            }
            delete item;
        }
        delete old;
    }
    auto* top = new QVBoxLayout(this);
    top->addWidget(Picture5);
    // The two grids stand together; the statistics grid's width is its least
    // (nine event columns beside the teams): a wider window, maximised,
    // gives it the width and height gained and it shows more columns (the
    // header buttons follow them).
    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    pair->addWidget(Picture1);
    pair->addWidget(pic_cod);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addLayout(pair, 1);
    column->addWidget(Frame2_1);
    auto* grids = new QHBoxLayout;
    grids->addLayout(column, 1);
    top->addLayout(grids, 1);
    add_lower_panels(top);
    top->addWidget(pic_video);
    top->addWidget(pic_st_pr);
    top->addWidget(pic_bigprogress);
    top->addWidget(pic_cancella);

    // Load: the stabilisation modes.
    qd::shell::ui::add_combo_item(cmbstabilizza, "Normale");
    qd::shell::ui::add_combo_item(cmbstabilizza, "Multipli di 3");

    // Handlers.
    connect(cmbScomm, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &frmquadrivo::cmbScomm_Click));
    connect(cmbbonus, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &frmquadrivo::cmbbonus_Click));
    connect(cmbtassap, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &frmquadrivo::cmbtassap_Click));
    connect(cmbvinmax, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &frmquadrivo::cmbvinmax_Click));
    connect(cmbstabilizza, &qd::ui::ComboBox::Click, this, [this] {
        qd::shell::ui::run_handler(this, [this] {
            model_.stabilisation_mode =
                cmbstabilizza->ListIndex() == 1 ? StabilisationMode::MultiplesOf3 : StabilisationMode::Normal;
        });
    });
    const auto on = [this](QPushButton* b, void (frmquadrivo::*f)()) {
        connect(b, &QPushButton::clicked, this, qd::shell::ui::guarded(this, f));
    };
    on(Command12, &frmquadrivo::Command12_Click);
    on(Command8, &frmquadrivo::Command8_Click);
    on(Command11, &frmquadrivo::Command11_Click);
    on(Cmdscomposizione, &frmquadrivo::Cmdscomposizione_Click);
    on(Command9, &frmquadrivo::Command9_Click);
    on(Command3, &frmquadrivo::Command3_Click);
    connect(cmdesci, &QPushButton::clicked, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (may_leave()) cmdesci_Click();
        });
    });
    // Every way out is "Esci" (the windows of the teams' performance view go
    // with it). While the odds panel holds it (an entry in progress locks
    // the rest of the window until its Conferma or Annulla), the window
    // stays, as a press on it would leave it.
    set_exit_button(cmdesci);
    on(Command13, &frmquadrivo::Command13_Click);
    on(Command18, &frmquadrivo::Command18_Click);
    on(Command19, &frmquadrivo::Command19_Click);
    on(Command20, &frmquadrivo::Command20_Click);
    on(cmdtabulato, &frmquadrivo::cmdtabulato_Click);
    on(cmdstampa, &frmquadrivo::cmdstampa_Click);
    on(cmdannullastampa, &frmquadrivo::cmdannullastampa_Click);
    on(Command10, &frmquadrivo::Command10_Click);
    on(cmd_stampa_pr, &frmquadrivo::cmd_stampa_pr_Click);
    on(cmdannulla_st_pr, &frmquadrivo::cmdannulla_st_pr_Click);
    on(cmdvideo, &frmquadrivo::cmdvideo_Click);
    on(cmdvai, &frmquadrivo::cmdvai_Click);
    on(Cmdavantivideo, &frmquadrivo::Cmdavantivideo_Click);
    on(cmdindietrovideo, &frmquadrivo::cmdindietrovideo_Click);
    on(Command15, &frmquadrivo::Command15_Click);
    qd::ui::on_editing_finished(txtvai, this, qd::shell::ui::guarded(this, &frmquadrivo::txtvai_LostFocus));
}

void frmquadrivo::iniz_window() {
    model_.summary.generation_refused = false;
    // Row 0 of the event columns: the group captions on their colours.
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    g.setMergeCells(qd::ui::flexMergeRestrictRows);
    g.setMergeRow(0, true);
    for (int c = 0; c < g.Cols(); ++c) g.setColAlignment(c, qd::ui::flexAlignCenterCenter);
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c) {
            g.set_cell_back_color(r, c, QColor(255, 192, 192));
            g.set_cell_fore_color(r, c, QColor(0, 0, 0));
        }
    write_group_headings();
    for (int c = 65; c < g.Cols(); ++c) g.setColWidth(c, 0);
    MSFlexGrid3->setColWidth(0, qd::ui::px_to_twips(cmdprob[85]->sizeHint().width()));
    MSFlexGrid3->setColWidth(1, qd::ui::px_to_twips(cmdprob[86]->sizeHint().width()));
    MSFlexGrid3->setColAlignment(0, qd::ui::flexAlignCenterCenter);
    MSFlexGrid3->setColAlignment(1, qd::ui::flexAlignCenterCenter);

    // The maximum payable win kept in maxsc.dat.
    fill_max_payable_list();
    {
        QSignalBlocker quiet(cmbstabilizza);
        cmbstabilizza->setListIndex(0);
    }
    model_.stabilisation_mode = StabilisationMode::Normal;
    Command20->setText(tr_text(matches_toggle_caption(model_.matches_shown)));
    Command19->setText(tr_text(values_toggle_caption(model_.values_shown)));
}

void frmquadrivo::write_group_headings() {
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    qd::shell::ui::set_grid_heading(&g, 0, 1, "Partite");
    for (const FootballEventGroup& grp : EventCatalogue::football_groups()) {
        for (int code = grp.first_code; code <= grp.last_code; ++code) {
            const int col = EventCatalogue::grid_column(code);
            if (grp.heading[0] == '\0')
                g.setTextMatrix(0, col, q(model_.handicap_heading));
            else if (grp.heading_translated)
                qd::shell::ui::set_grid_heading(&g, 0, col, grp.heading);
            else
                g.setTextMatrix(0, col, QString::fromUtf8(grp.heading));
            g.set_cell_back_color(0, col,
                                  QColor(grp.heading_colour.red, grp.heading_colour.green, grp.heading_colour.blue));
        }
    }
    fit_event_columns();
}

void frmquadrivo::fit_event_columns() {
    // The window steps by whole event columns, so they stay equal: the
    // caption that needs the most room per column ("Handicap Home (-1)"
    // over three) sets the width of all.
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    int column = qd::ui::twips_to_px(600);
    for (const FootballEventGroup& grp : EventCatalogue::football_groups()) {
        const int first = EventCatalogue::grid_column(grp.first_code);
        const int count = grp.last_code - grp.first_code + 1;
        QFont f = g.font();
        if (g.cell_font_bold(0, first)) f.setBold(true);
        // The grid draws a caption 2 pixels in from each edge of its span.
        const int need = QFontMetrics(f).horizontalAdvance(g.TextMatrix(0, first)) + 4;
        column = std::max(column, (need + count - 1) / count);
    }
    const double width = qd::ui::px_to_twips(column);
    if (std::abs(g.ColWidth(2) - width) < 1) return;
    for (int c = 2; c <= 64 && c < g.Cols(); ++c) g.setColWidth(c, width);
    keep_whole_event_columns();
}

void frmquadrivo::translate_texts() {
    // The captions of the list filling, once it has run.
    for (QLabel* l : {Label3_5, Label3_6})
        if (!l->text().isEmpty()) l->setText(tr_text("Lettura Parametri Scommesse"));
    model_.handicap_heading = handicap_heading_text();
    write_group_headings();
    Command20->setText(tr_text(matches_toggle_caption(model_.matches_shown)));
    Command19->setText(tr_text(values_toggle_caption(model_.values_shown)));
    show_summary();
    // The event buttons' captions in the new language fitted to their columns.
    MSFlexGrid1_Scroll();
    // The bet on show in the viewer.
    if (pic_video->isVisible() && !lblnscomm->text().isEmpty()) carica_video(lblnscomm->text().toLongLong());
}

// ---- grid views --------------------------------------------------------------------

void frmquadrivo::refill_views() {
    const bool odds = model_.values_shown == GridValues::Odds;
    if (model_.matches_shown == GridMatches::All)
        popola_griglia_tot(odds);
    else
        popola_griglia_eventi(odds);
}

void frmquadrivo::cmdprob_Click(int index) {
    try {
        qd::ui::HourglassPointer hourglass;
        MSFlexGrid1->setTopRow(2);
        model_.sort = sort_for_button(index);
        if (model_.sort.kind != SortKind::Event) lblverris[0]->setVisible(false);
        model_.grid_order_by = sort_order_by(model_.sort);
        model_.working_recordset = db::Recordset();
        model_.working_recordset = model_.working_database.open_select(kWorkingTable, "", model_.grid_order_by);
        refill_views();
        if (model_.sort.kind == SortKind::Event) controllo_risultati(0);
        const QPushButton* b = index >= 0 && index < static_cast<int>(cmdprob.size())
                                   ? cmdprob[static_cast<std::size_t>(index)]
                                   : nullptr;
        model_.lblverris0_tag = sorted_column_tag(index, b ? s8(qd::shell::ui::source_caption(b)) : std::string());
        lblverris[0]->setProperty("Tag", q(model_.lblverris0_tag));
    } catch (const std::exception& e) {
        qd::ui::MsgBox(tr_text("Impossibile ordinare le partite.") + "\n" + qd::ui::error_text(e),
                       qd::ui::vbExclamation, q(mod_var::program_title()), this);
    }
    qd::ui::do_events();
    mod_dichiarazioni::unlock_window_update();
}

void frmquadrivo::Command19_Click() {
    model_.values_shown = model_.values_shown == GridValues::Percentages ? GridValues::Odds : GridValues::Percentages;
    Command19->setText(tr_text(values_toggle_caption(model_.values_shown)));
    refill_views();
}

void frmquadrivo::Command20_Click() {
    if (model_.matches_shown == GridMatches::All) {
        model_.matches_shown = GridMatches::InPlay;
        Command20->setText(tr_text(matches_toggle_caption(model_.matches_shown)));
        popola_griglia_eventi(model_.values_shown == GridValues::Odds);
        return;
    }
    model_.matches_shown = GridMatches::All;
    Command20->setText(tr_text(matches_toggle_caption(model_.matches_shown)));
    qd::ui::HourglassPointer hourglass;
    {
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        const int rows = static_cast<int>(model_.working_recordset.record_count()) + 2;
        MSFlexGrid1->setRows(rows);
        MSFlexGrid3->setRows(rows);
        const GridWidth w = grid_width_for_rows(rows);
        set_grid_least_width(qd::ui::twips_to_px(w.grid));
        // The columns scroll by HScroll1 under the grid, not by a bar of its own.
        MSFlexGrid1->setScrollBars(w.vertical_bar ? qd::ui::flexScrollVertical : qd::ui::flexScrollNone);
    }
    popola_griglia_tot(model_.values_shown == GridValues::Odds);
}

void frmquadrivo::HScroll1_Change() { MSFlexGrid1->setLeftCol(HScroll1->value() + 2); }

void frmquadrivo::keep_whole_event_columns() {
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    if (!Picture1 || g.Cols() <= 2) return;
    const int column = qd::ui::twips_to_px(g.ColWidth(2));  // every event column is as wide
    if (column <= 0) return;
    const int room = Picture1->contentsRect().width();
    // What the grid keeps beside its scrolling cells: frame, team columns
    // (its fixed columns), the vertical bar while it shows.
    const int fixed = g.width() - g.viewport()->width();
    // Nine event columns whole at the least (the designed width in twips
    // leaves them a frame's pixels short), and a least width of whole
    // columns: a window at its least shows no column in part. The columns
    // are counted from the least width as designed, never from the least
    // width this rule set before: the vertical bar comes and goes (the
    // frame beside the columns changes), and counting from the rounded
    // width would add a column each time.
    if (least_grid_width_ <= 0) least_grid_width_ = g.minimumWidth();
    const int least_columns = std::max(9, (least_grid_width_ - fixed + column - 1) / column);
    if (g.minimumWidth() != fixed + least_columns * column) g.setMinimumWidth(fixed + least_columns * column);
    const int scrolling = room - fixed;
    if (scrolling <= column) {
        g.setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    const int width = std::max(room - scrolling % column, g.minimumWidth());
    if (g.maximumWidth() != width) g.setMaximumWidth(width);
}

void frmquadrivo::follow_grid_range() {
    keep_whole_event_columns();
    const QScrollBar* own = MSFlexGrid1->horizontalScrollBar();
    if (HScroll1->maximum() == own->maximum()) return;
    HScroll1->setMaximum(own->maximum());
    HScroll1->setPageStep(std::max(1, own->pageStep()));
}

void frmquadrivo::set_grid_least_width(int px) {
    // The designed width is the least; the team columns, as wide as their
    // names, add what they take beyond their designed 3000 twips, so that
    // nine event columns still show beside them.
    designed_grid_width_ = px;
    const qd::ui::FlexGrid& g = *MSFlexGrid1;
    const int teams = qd::ui::twips_to_px(g.ColWidth(0) + g.ColWidth(1));
    const int extra = std::max(0, teams - qd::ui::twips_to_px(3000));
    least_grid_width_ = px + extra;
    MSFlexGrid1->setMinimumWidth(least_grid_width_);
    MSFlexGrid1->setMaximumWidth(QWIDGETSIZE_MAX);
    keep_whole_event_columns();
}

void frmquadrivo::fit_team_columns() {
    // The two team columns as wide as the longest name shown, up to a cap
    // beyond which a name is drawn cut with "…" (its cell's tooltip gives it
    // whole): the event columns keep their room.
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    const int cap = qd::ui::px_to_twips(kTeamColumnCapPx);
    for (int c = 0; c <= 1; ++c) {
        g.setColWidth(c, 1500);
        g.widen_col_to_texts(c);
        if (g.ColWidth(c) > cap) g.setColWidth(c, cap);
    }
    if (designed_grid_width_ > 0) set_grid_least_width(designed_grid_width_);
}

void frmquadrivo::fit_heading_caption(QPushButton* head, int width) {
    // An event button's caption longer than its column ("Under", "Disp."):
    // the caption steps its font down, half a point at a time to a readable
    // 7 points, until the button fits the column whole.
    if (!head || width <= 0) return;
    const QString key = head->text() + QLatin1Char('|') + QString::number(width);
    if (head->property("qd_fitted_for").toString() == key) return;
    head->setProperty("qd_fitted_for", key);
    QFont f = head->parentWidget() ? head->parentWidget()->font() : head->font();
    head->setFont(f);
    const double least = 7.0;
    while (head->minimumSizeHint().width() > width && f.pointSizeF() - 0.5 >= least) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        head->setFont(f);
    }
}

void frmquadrivo::MSFlexGrid1_Scroll() {
    // Each event button over its own column (event i in column i + 2) as the
    // grid draws it now, hidden while its column is out of view or shows too
    // little of itself at the grid's edge for its caption to be read.
    // "Partite" over the two team columns.
    const QRect teams = MSFlexGrid1->visible_column_rect(0).united(MSFlexGrid1->visible_column_rect(1));
    if (!teams.isEmpty() && cmdprob[84]->parentWidget()) {
        QWidget* top = MSFlexGrid1->window();
        const QPoint at = cmdprob[84]->parentWidget()->mapFrom(top, MSFlexGrid1->mapTo(top, teams.topLeft()));
        cmdprob[84]->setGeometry(at.x(), cmdprob[84]->y(), teams.width(), cmdprob[84]->height());
    }
    for (int i = 0; i < kEventButtons; ++i) {
        QPushButton* head = cmdprob[static_cast<std::size_t>(i)];
        fit_heading_caption(head, qd::ui::twips_to_px(MSFlexGrid1->ColWidth(i + 2)));
        qd::ui::align_heading_to_column(head, *MSFlexGrid1, i + 2);
        const bool cut_at_edge = head->width() < qd::ui::twips_to_px(MSFlexGrid1->ColWidth(i + 2));
        if (head->isVisible() && cut_at_edge && head->width() < head->minimumSizeHint().width()) head->hide();
    }
    keep_side_grid_level();
}

void frmquadrivo::keep_side_grid_level() {
    if (levelling_side_grid_) return;
    levelling_side_grid_ = true;
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    qd::ui::FlexGrid& side = *MSFlexGrid3;
    if (side.Rows() != g.Rows()) side.setRows(g.Rows());
    if (side.FixedRows() != g.FixedRows()) side.setFixedRows(g.FixedRows());
    for (int r = 0; r < side.Rows(); ++r)
        if (side.RowHeight(r) != g.RowHeight(r)) side.setRowHeight(r, g.RowHeight(r));
    side.setTopRow(g.TopRow());
    QHeaderView* own = side.verticalHeader();
    const int offset = g.verticalHeader()->offset();
    if (own->offset() != offset) {
        own->setOffset(offset);
        side.viewport()->update();
    }
    levelling_side_grid_ = false;
}

// ---- event selection -----------------------------------------------------------------

void frmquadrivo::salva_pulsanti() { remember_buttons(model_.saved_button_states); }

void frmquadrivo::disabilita_pulsanti() { disable_remembered_buttons(model_.saved_button_states); }

void frmquadrivo::abilita_pulsanti() { enable_remembered_buttons(model_.saved_button_states); }

int frmquadrivo::message(const QString& text, int buttons) {
    return qd::ui::MsgBox(text, buttons, q(mod_var::program_title()), this);
}

void frmquadrivo::MSFlexGrid1_MouseDown(int, int, double x, double y) {
    if (model_.odds_panel) return;
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    // The cell pressed. A press on the fixed rows (the headings), or with
    // another button than the left, does not move the grid's current cell,
    // which may still stand where an earlier click on an event left it: the
    // press acts on the cell under the pointer.
    const int row = g.MouseRow();
    const int col = g.MouseCol();
    if (row < 0 || col < 0) return;
    if (col < 2 || row < 2) {
        // The teams of the match pressed; the grid and the system stay as
        // they are.
        try {
            MostraClassifica(row);
        } catch (const std::exception&) {
            // A pop-up that fails ends where it failed.
        }
        return;
    }
    if (col > 64) return;
    try {
        const int code = col + 1;
        const int match = match_number_of_row(row);
        if (match < 1) return;
        const std::optional<std::string> stored = stored_odds(model_.working_database, match, code);
        EventClick click;
        click.bets = static_cast<std::uint64_t>(std::max(0.0, label_number(lblscomgen)));
        click.matches_in_play = static_cast<int>(label_number(lblpartsel));
        click.events_differ_from_matches = lbleventisel->text() != lblpartsel->text();
        auto& counts = model_.match_event_counts;
        click.match_events = static_cast<std::size_t>(match) < counts.size() ? counts[static_cast<std::size_t>(match)] : 0;
        for (std::size_t m = 1; m < counts.size(); ++m)
            if (counts[m] > 0) ++click.matches_with_events;
        click.cell_selected = stored.has_value();
        const ClickVerdict verdict = judge_event_click(click);
        if (!verdict.mode) {
            QString text;
            for (const std::string& line : verdict.message) text += (text.isEmpty() ? "" : "\r\n") + tr_text(line);
            message(text, qd::ui::vbOKOnly | verdict.icon);
            return;
        }
        g.setRow(row);
        g.setCol(col);
        g.set_cell_back_color(row, col, QColor(255, 0, 0));
        g.set_cell_fore_color(row, col, QColor(255, 255, 255));
        model_.odds_panel = OddsPanelState{*verdict.mode, match, code, row, col};
        model_.picquote_tag = *verdict.mode;
        // The boxes from the match's row.
        db::Recordset rs = model_.working_database.open_select(kWorkingTable, "\"171\" = ?", "", {db::Value(match)});
        std::optional<std::string> schedule_code, schedule_number;
        if (!rs.eof()) {
            if (!rs.value("172").is_null()) schedule_code = rs.value("172").to_text();
            if (!rs.value("177").is_null()) schedule_number = rs.value("177").to_text();
        }
        cmbquota->setListIndex(choice_list_index(ChoiceList::Odds, odds_box_text(stored)).value_or(0));
        cmbquota->setEditText(q(odds_box_text(stored)));
        cmbevento->setListIndex(choice_list_index(ChoiceList::EventCode, code_box_text(schedule_code)).value_or(0));
        cmbevento->setEditText(q(code_box_text(schedule_code)));
        lblsdescrserie->setText(static_cast<std::size_t>(match) <= model_.analysed_matches.size()
                                    ? q(model_.analysed_matches[static_cast<std::size_t>(match) - 1].match_league_label)
                                    : QString());
        txtPalinsesto->setText(schedule_number ? q(*schedule_number) : QString());
        // Next to the click, inside the grid.
        picquote->adjustSize();
        const QPoint origin = g.mapTo(Picture1, QPoint(0, 0));
        const PanelPlace place = place_odds_panel(x, y, qd::ui::px_to_twips(picquote->width()),
                                                  qd::ui::px_to_twips(picquote->height()),
                                                  qd::ui::px_to_twips(g.width()), qd::ui::px_to_twips(g.height()));
        picquote->move(origin.x() + qd::ui::twips_to_px(place.left), origin.y() + qd::ui::twips_to_px(place.top));
        // The header and sort buttons wait with the grid: a sort cannot move
        // the pending entry.
        for (QPushButton* b : cmdprob)
            if (b) b->setEnabled(false);
        Command19->setEnabled(false);
        Command20->setEnabled(false);
        picquote->raise();
        picquote->show();
        g.setEnabled(false);
        disabilita_pulsanti();
        cmbquota->setFocus();
        cmbquota->lineEdit()->selectAll();
    } catch (const std::exception& e) {
        message(tr_text("Impossibile leggere la partita selezionata.") + "\n" + qd::ui::error_text(e),
                qd::ui::vbExclamation);
    }
}

void frmquadrivo::close_odds_panel() {
    MSFlexGrid1->setEnabled(true);
    picquote->hide();
    for (QPushButton* b : cmdprob)
        if (b) b->setEnabled(true);
    Command19->setEnabled(true);
    Command20->setEnabled(true);
    model_.Command13_tag.clear();
    model_.odds_panel.reset();
}

void frmquadrivo::drop_stabilisation() {
    if (!model_.summary.Command18.visible) return;
    model_.bets.bet_stakes.clear();
    model_.Command13_tag.clear();
    model_.summary.Command13.enabled = label_number(lblscomgen) > 1;
    model_.summary.Command18.visible = false;
    model_.summary.Command13.visible = true;
    model_.summary.cmbstabilizza.visible = true;
}

void frmquadrivo::fit_side_grid() {
    // The side grid's columns as wide as their texts (a league label of 15
    // characters) or their sort buttons, the buttons with them.
    qd::ui::FlexGrid& side = *MSFlexGrid3;
    const QFontMetrics fm(side.font());
    for (int c = 0; c <= 1; ++c) {
        QPushButton* head = cmdprob[c == 0 ? 85 : 86];
        int need = head->sizeHint().width();
        for (int r = 0; r < side.Rows(); ++r) need = std::max(need, fm.horizontalAdvance(side.TextMatrix(r, c)) + 10);
        side.setColWidth(c, qd::ui::px_to_twips(need));
        head->setFixedWidth(need);
    }
}

void frmquadrivo::rewrite_side_grid() {
    // Row for row the matches of the grid: schedule code and league label.
    qd::ui::FlexGrid& side = *MSFlexGrid3;
    std::vector<std::string> code_of;
    db::Recordset codes = model_.working_database.open_query("SELECT \"171\", \"172\" FROM TMP");
    for (; !codes.eof(); codes.move_next()) {
        const auto n = static_cast<std::size_t>(codes.value(0).to_double());
        if (n >= code_of.size()) code_of.resize(n + 1);
        code_of[n] = codes.value(1).is_null() ? std::string() : codes.value(1).to_text();
    }
    for (int row = 2; row < side.Rows(); ++row) {
        const int match = match_number_of_row(row);
        std::string label;
        if (match >= 1 && static_cast<std::size_t>(match) <= model_.analysed_matches.size())
            label = model_.analysed_matches[static_cast<std::size_t>(match) - 1].match_league_label;
        side.setTextMatrix(row, 1, q(label).left(13));
        side.setTextMatrix(row, 0, match >= 1 && static_cast<std::size_t>(match) < code_of.size()
                                       ? code_of[static_cast<std::size_t>(match)]
                                       : std::string());
    }
}

void frmquadrivo::cmbevento_LostFocus() {
    cmbevento->setEditText(q(normalise_code(s8(cmbevento->currentText()))));
}

void frmquadrivo::cmbquota_LostFocus() {
    const std::string item = normalise_odds(s8(cmbquota->currentText()));
    cmbquota->setListIndex(choice_list_index(ChoiceList::Odds, item).value_or(0));
    cmbquota->setEditText(q(item));
}

bool frmquadrivo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1 || watched == MSFlexGrid1->viewport()) {
        if (event->type() == QEvent::Resize) keep_whole_event_columns();
        return qd::ui::Form::eventFilter(watched, event);
    }
    const bool in_quota = watched == cmbquota || watched == cmbquota->lineEdit();
    const bool in_evento = watched == cmbevento || watched == cmbevento->lineEdit();
    if (qd::ui::focus_left(event)) {
        if (in_quota || in_evento)
            qd::shell::ui::run_handler(this, [&] {
                if (in_quota) cmbquota_LostFocus();
                if (in_evento) cmbevento_LostFocus();
            });
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (in_evento) {
                qd::shell::ui::run_handler(this, [&] {
                    cmbevento_LostFocus();
                    cmbquota->setFocus();
                    cmbquota->lineEdit()->selectAll();  // typing replaces "------"
                });
                return true;
            }
            if (in_quota) {
                qd::shell::ui::run_handler(this, [&] {
                    cmbquota_LostFocus();
                    Command4->setFocus();
                    Command4_Click();
                });
                return true;
            }
            if (watched == txtPalinsesto) {
                cmbevento->setFocus();
                cmbevento->lineEdit()->selectAll();
                return true;
            }
        }
        if (watched == txtPalinsesto && !key->text().isEmpty() && key->key() != Qt::Key_Backspace) {
            const QChar ch = key->text().front();
            if (!ch.isDigit() && ch.unicode() >= 32) return true;  // only digits
        }
    }
    return qd::ui::Form::eventFilter(watched, event);
}

void frmquadrivo::Command4_Click() {
    if (!model_.odds_panel) return;
    const OddsPanelState p = *model_.odds_panel;
    qd::ui::HourglassPointer hourglass;
    try {
        // Links: they go, or nothing is stored.
        if (link_condition_tables().link_panel_counts[0] > 0) {
            if (message(links_go_question(), qd::ui::vbYesNo) != qd::ui::vbYes) {
                if (p.mode != PanelMode::Modifica) impostacolore(p.col, p.row);
                MSFlexGrid1->setEnabled(true);
                abilita_pulsanti();
                close_odds_panel();
                qd::ui::do_events();
                mod_dichiarazioni::unlock_window_update();
                return;
            }
            mod_var::reset_system_conditions();
        }
        const std::string code_box = s8(cmbevento->currentText());
        const std::string schedule_box = s8(txtPalinsesto->Text());
        if (code_box != kNothingChosen) {
            const std::vector<CodeHolder> rows = read_code_holders(model_.working_recordset);
            for (std::size_t i : schedule_code_conflicts(rows, p.match_number, code_box, schedule_box)) {
                const QString q2 = tr_text("Il codice evento specificato è stato già assegnato alla partita") + " " +
                                   q(rows[i].home_team) + "-" + q(rows[i].away_team) + ".\r\n" +
                                   tr_text("Vuoi sostituirlo?");
                if (message(q2, qd::ui::vbYesNo) != qd::ui::vbYes) return;  // the panel stays open
                give_up_schedule_code(model_.working_database, rows[i].match_number);
            }
        }
        const std::string odds = s8(cmbquota->currentText());
        if (odds == kNothingChosen || !choice_list_index(ChoiceList::Odds, odds)) {
            message(tr_text("Selezionare un valore valido per la quota o cliccare su Annulla."),
                    qd::ui::vbOKOnly | qd::ui::vbInformation);
            qd::ui::do_events();
            mod_dichiarazioni::unlock_window_update();
            return;
        }
        // The count of the selection stored so far.
        if (!controllo_scommesse_generate()) return;
        if (!model_.odds_panel) return;
        if (store_odds(model_.working_database, {p.match_number, p.code, odds, code_box, schedule_box})) {
            auto& counts = model_.match_event_counts;
            if (static_cast<std::size_t>(p.match_number) >= counts.size())
                counts.resize(static_cast<std::size_t>(p.match_number) + 1, 0);
            ++counts[static_cast<std::size_t>(p.match_number)];
        }
        model_.picquote_tag = PanelMode::Impostazione;
        if (model_.odds_panel) model_.odds_panel->mode = PanelMode::Impostazione;
        // The count with the new odds: above 20,000 bets, or a single bet
        // above the payable maximum declined, withdraws them again.
        model_.confirming_event = ConfirmingEvent{p.match_number, p.code};
        controllo_scommesse_generate();
        model_.confirming_event.reset();
        drop_stabilisation();
        MSFlexGrid1->setEnabled(true);
        abilita_pulsanti();
        close_odds_panel();
        aggiorna_prospetto();
        model_.summary.max_win_accepted = false;
        qd::ui::do_events();
        mod_dichiarazioni::unlock_window_update();
        if (model_.values_shown == GridValues::Odds) refill_views();
        if (model_.sort.kind == SortKind::ScheduleCode)
            cmdprob_Click(kSortCodeButton);
        else
            rewrite_side_grid();
    } catch (const std::exception& e) {
        message(tr_text("Impossibile salvare la quota.") + "\n" + qd::ui::error_text(e), qd::ui::vbExclamation);
    }
}

void frmquadrivo::Command7_Click() {
    // Never re-entered: a withdrawal asked for while one runs is the one
    // running.
    if (annulla_running_ || !model_.odds_panel) return;
    annulla_running_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{annulla_running_};
    const OddsPanelState p = *model_.odds_panel;
    try {
        if (link_condition_tables().link_panel_counts[0] > 0) {
            if (message(links_go_question(), qd::ui::vbYesNo) != qd::ui::vbYes) {
                if (p.mode != PanelMode::Modifica) impostacolore(p.col, p.row);
                abilita_pulsanti();
                close_odds_panel();
                return;
            }
            mod_var::reset_system_conditions();
        }
        qd::ui::HourglassPointer hourglass;
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        impostacolore(p.col, p.row);
        if (withdraw_odds(model_.working_database, p.match_number, p.code)) {
            auto& counts = model_.match_event_counts;
            if (static_cast<std::size_t>(p.match_number) < counts.size() && counts[static_cast<std::size_t>(p.match_number)] > 0)
                --counts[static_cast<std::size_t>(p.match_number)];
        }
        model_.confirming_event.reset();
        controllo_scommesse_generate();
        abilita_pulsanti();
        drop_stabilisation();
        close_odds_panel();
        aggiorna_prospetto();
        qd::ui::do_events();
    } catch (const std::exception& e) {
        abilita_pulsanti();
        close_odds_panel();
        message(tr_text("Impossibile annullare l'evento selezionato.") + "\n" + qd::ui::error_text(e),
                qd::ui::vbExclamation);
    }
    mod_dichiarazioni::unlock_window_update();
    if (model_.values_shown == GridValues::Odds) refill_views();
}

// ---- amounts panel --------------------------------------------------------------------

void frmquadrivo::stake_handler(bool) {
    BettingSummary& s = model_.summary;
    if (s.max_total_odds <= rt::Cents()) {
        if (model_.Command13_tag.empty()) {
            aggiorna_prospetto();
            if (MSFlexGrid1->isVisible()) model_.lblvalorescommessainiziale = std::to_string(cmbScomm->ListIndex());
        }
        stake_total_without_range(s, amount_inputs());
    } else {
        stake_with_range(s, amount_inputs());
    }
    show_summary();
}

void frmquadrivo::cmbScomm_Click() { stake_handler(false); }

void frmquadrivo::cmbbonus_Click() {
    // Over bets already generated the win range follows the new bonus; else
    // the refresh (a single bet generated again, the count's state).
    if (bonus_with_range(model_.summary, model_.bets.bet_total_odds, model_.bets.bet_stakes, amount_inputs()))
        show_summary();
    else
        aggiorna_prospetto();
}

void frmquadrivo::cmbtassap_Click() {
    tax_changed(model_.summary, amount_inputs());
    show_summary();
}

void frmquadrivo::cmbvinmax_Click() {
    QString error;
    if (!keep_max_payable(error)) message(error, qd::ui::vbExclamation);
}

// ---- stabilisation ------------------------------------------------------------------------

void frmquadrivo::busy_panel(bool on) {
    pic_bigprogress->setVisible(on);
    if (on) pic_bigprogress->raise();
    Command19->setEnabled(!on);
    Command20->setEnabled(!on);
    MSFlexGrid1->setEnabled(!on);
}

void frmquadrivo::Command13_Click() {
    StabilisationView view;
    view.busy = [this](bool on) { busy_panel(on); };
    view.step = [this](int step) {
        lblmsgprogress_0->setText(tr_text(stabilisation_step_text(model_.stabilisation_mode)) + "  " +
                                  QString::number(step));
        qd::ui::do_events();
    };
    view.tell = [this](const QString& text) { message(text, qd::ui::vbOKOnly | qd::ui::vbInformation); };
    stabilise_yield(stake_fields(), model_.stabilisation_mode, view);
}

void frmquadrivo::Command18_Click() { cancel_stabilisation(stake_fields()); }

// ---- commands ---------------------------------------------------------------------------

void frmquadrivo::show_unit_stake_again() { show_unit_stake(model_.summary); }

void frmquadrivo::Command12_Click() {
    integral_bets(
        this, stake_fields(), model_.cmdtabulato_tag, [this] { return controllo_scommesse_generate(); },
        [this] { genera(0); }, [this](bool on) { busy_panel(on); });
}

void frmquadrivo::Command8_Click() {
    if (bring_open_link_editor_forward("form_ANDLINK2")) return;
    qd::ui::HourglassPointer hourglass;
    qd::ui::do_events();
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    show_unit_stake_again();
    QWidget* editor = qd::shell::ui::create_window("form_ANDLINK2");
    // The host keeps the printout's choice of bets as it was: the editor left
    // by its Esci filters nothing.
    attach_link_editor(editor);
    model_.cmdtabulato_tag = "filtrate";
    busy_panel(true);
    model_.summary.Command18.visible = false;
    model_.summary.Command13.visible = true;
    model_.summary.cmbstabilizza.visible = true;
    model_.summary.generation_refused = false;
    bool regenerated = false;
    if (auto* rows = dynamic_cast<LinkEditorRows*>(editor)) {
        regenerated = carica_partite(*rows);
    } else if (controllo_scommesse_generate()) {
        genera(0);
        regenerated = !model_.summary.generation_refused;
    }
    if (!regenerated || !editor) {
        // Refused, or no link editor to open: the window as the generation
        // left it.
        if (auto* f = qobject_cast<qd::ui::Form*>(editor)) f->Unload();
        model_.summary.generation_refused = false;
        busy_panel(false);
        show_summary();
        return;
    }
    if (link_condition_tables().link_panel_counts[0] < 1)
        if (QWidget* apply = qd::shell::ui::named_control(editor, "Command1")) apply->setEnabled(false);
    mod_dichiarazioni::center_in_main_window(editor);
    if (QWidget* frame = qd::ui::window_frame(editor)) frame->show();
    editor->show();
    busy_panel(false);
    hide();
    qd::ui::do_events();
}

void frmquadrivo::Command11_Click() {
    pic_cancella->raise();
    pic_cancella->show();
    qd::ui::do_events();
    if (model_.matches_shown == GridMatches::InPlay) Command20_Click();
    try {
        std::string sets;
        for (int f = kFirstOddsField; f <= kLastOddsField; ++f)
            sets += (sets.empty() ? "\"" : ", \"") + std::to_string(f) + "\" = NULL";
        model_.working_database.execute("UPDATE TMP SET " + sets);
    } catch (const std::exception& e) {
        pic_cancella->hide();
        message(tr_text("Impossibile cancellare le selezioni.") + "\n" + qd::ui::error_text(e),
                qd::ui::vbExclamation);
        return;
    }
    mod_var::reset_system_conditions();
    BettingSummary& s = model_.summary;
    s.lblpartsel.clear();
    s.lbleventisel.clear();
    s.Command8.enabled = false;
    s.min_total_odds = s.max_total_odds = {};
    s.lblvinmax.clear();
    s.lblvinmin.clear();
    s.lblscomgen.clear();
    s.lblresamax.clear();
    s.lblresamin.clear();
    model_.match_event_counts.assign(static_cast<std::size_t>(model_.working_recordset.record_count()) + 1, 0);
    model_.bets.bet_stakes.clear();
    model_.Command13_tag.clear();  // no bets, no stabilised state
    model_.picquote_tag = PanelMode::Impostazione;
    s.Command12.enabled = false;
    s.Shape9 = Indicator::LightBlue;
    s.cmdvideo.enabled = false;
    s.cmdtabulato.enabled = false;
    cmdprob_Click(kSortMatchButton);
    s.total_caption.clear();
    s.total_tag.clear();
    aggiorna_prospetto();
    pic_cancella->hide();
}

void frmquadrivo::Cmdscomposizione_Click() {
    const double events = label_number(lbleventisel);
    if (events == 0) {
        message(tr_text("Non è stato selezionato alcun evento. Non è possibile effettuare la scomposizione."),
                qd::ui::vbOKOnly);
        return;
    }
    if (events < 3) {
        message(tr_text("Sono stati selezionati meno di 3 eventi, impossibile effettuare la scomposizione"),
                qd::ui::vbOKOnly);
        return;
    }
    scomposizione_handover();
}

void frmquadrivo::nuovosistema(const std::string& mode) { systems::ui::nuovosistema(this, q(mode)); }

void frmquadrivo::Command9_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    nuovosistema("nuovo");
    qd::ui::do_events();
}

void frmquadrivo::Command3_Click() {
    if (!may_leave()) return;
    {
        qd::ui::HourglassPointer hourglass;
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        cmdesci_Click();
        qd::ui::do_events();
    }
    if (MDIForm1* main = MDIForm1::instance()) main->mnusccalcio_Click();
}

void frmquadrivo::cmdesci_Click() {
    // The windows of the teams' performance view (the cup archive window the
    // menu opened is the user's own and stays).
    for (const char* name : {"frmcampionati", "frmCasaFuoricasa", "home_results_window", "away_results_window"})
        if (qd::ui::Form* f = qd::ui::find_form(name)) f->Unload();
    Unload();
}

bool frmquadrivo::may_leave() {
    const bool events_chosen = rt::parse_amount(model_.summary.lbleventisel).value_or(0) > 0;
    return qd::systems::ui::may_leave_system(this, events_chosen || !model_.bets.empty());
}

void frmquadrivo::Form_Unload(bool&) {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    try {
        model_.working_recordset = db::Recordset();
        model_.working_database.close();
    } catch (const std::exception&) {
    }
    if (QWidget* main = qd::ui::main_window()) main->setWindowTitle(q(mod_var::program_title()));
    for (const char* name : {"Form_scelta_camp", "Form_f1e"})
        if (qd::ui::Form* f = qd::ui::find_form(name)) f->Unload();
    qd::ui::do_events();
}

void frmquadrivo::resizeEvent(QResizeEvent* e) { qd::ui::Form::resizeEvent(e); }

// ---- print and video panels ------------------------------------------------------------------

void frmquadrivo::cmdtabulato_Click() {
    const double b = label_number(lblscomgen);
    if (b == 1) {
        riepilogo_sc();
        return;
    }
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    show_print_options(pic_stampa, true);
    txtalla->setText(lblscomgen->text());
    txtdalla->setText("1");
    qd::ui::do_events();
}

void frmquadrivo::cmdstampa_Click() {
    PrintOption option = PrintOption::SummaryAndDevelopment;
    if (Option1[0]->isChecked()) option = PrintOption::Summary;
    if (Option1[2]->isChecked()) option = PrintOption::Development;
    if (!development_range_ok(option, s8(txtdalla->Text()), s8(txtalla->Text()))) {
        message(tr_text(kBadDevelopmentRange), qd::ui::vbOKOnly | qd::ui::vbInformation);
        return;
    }
    if (option != PrintOption::Development) riepilogo_sc();
    if (option != PrintOption::Summary) sviluppo(false);
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    show_print_options(pic_stampa, false);
    Option1[1]->setChecked(true);
    qd::ui::do_events();
}

void frmquadrivo::cmdannullastampa_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    Option1[1]->setChecked(true);
    show_print_options(pic_stampa, false);
    qd::ui::do_events();
}

void frmquadrivo::Command10_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    take_window_place(this, "Tabulato Probabilità Eventi");
    // The panel alone: the grids, the counters, the amounts and the bottom
    // bar give way (the window shrinks around it).
    for (QWidget* w : probability_print_covers()) w->hide();
    pic_st_pr->show();
    txtdallapart->setText("1");
    txtallapart->setText(QString::number(model_.working_recordset.record_count()));
    shrink_around_panel();
    mod_dichiarazioni::center_in_main_window(this);
    txtdallapart->setFocus();
    qd::ui::do_events();
}

void frmquadrivo::shrink_around_panel() {
    // The window (with its frame) as large as its layout asks for the one
    // panel left showing: no empty band where the hidden panels stood.
    QLayout* l = layout();
    if (!l) return;
    l->invalidate();
    l->activate();
    const QSize want = l->sizeHint().expandedTo(l->minimumSize());
    const int frame_w = qd::ui::twips_to_px(qd::ui::width_twips(this)) - width();
    const int frame_h = qd::ui::twips_to_px(qd::ui::height_twips(this)) - height();
    qd::ui::set_width_twips(this, qd::ui::px_to_twips(want.width() + frame_w));
    qd::ui::set_height_twips(this, qd::ui::px_to_twips(want.height() + frame_h));
}

std::vector<QWidget*> frmquadrivo::probability_print_covers() const {
    return {Picture5, Picture1, pic_cod, Frame2_1, Picture3, Picture8, Picture7, Picture4};
}

void frmquadrivo::cmd_stampa_pr_Click() {
    const std::int64_t rows = model_.working_recordset.record_count();
    const ProbabilityRangeCheck check =
        check_probability_range(s8(txtdallapart->Text()), s8(txtallapart->Text()), rows);
    if (check.to_text) txtallapart->setText(q(*check.to_text));
    if (!check.ok) {
        message(predictions::ui::bad_print_range_text(rows), qd::ui::vbOKOnly | qd::ui::vbInformation);
        if (check.focus_first) txtdallapart->setFocus();
        return;
    }
    {
        qd::ui::HourglassPointer hourglass;
        qd::ui::do_events();
        if (check_st_pr[0]->isChecked()) PAGINA1();
        if (check_st_pr[1]->isChecked()) PAGINA2();
        if (check_st_pr[2]->isChecked()) PAGINA3();
    }
    cmdannulla_st_pr_Click();
}

void frmquadrivo::cmdannulla_st_pr_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    pic_st_pr->hide();
    for (QWidget* w : probability_print_covers()) w->show();
    give_window_back(this);
    qd::ui::do_events();
}

void frmquadrivo::cmdvideo_Click() {
    qd::ui::RedrawFreeze freeze(this);
    take_window_place(this, "Sviluppo Scommesse - Visualizzazione Video");
    // Every opening fills the rows from an emptied panel in its own colours
    // (the window's skin, laid on after it was built, took them from the
    // first opening).
    svuota_campi_video();
    for (QWidget* w : {Picture7, Picture5, Picture8, Picture3, Picture1, Frame2_1, pic_cod, Picture4}) w->hide();
    pic_video->show();
    pic_video->raise();
    lbltotsc->setText(lblscomgen->text());
    lbltotimp->setText(QString::fromUtf8("€ ") + lbltotoalescomm_0->text());
    viewer_navigation().open();
    shrink_around_panel();
    qd::ui::do_events();
}

ViewerNavigation frmquadrivo::viewer_navigation() {
    return {txtvai, Cmdavantivideo, cmdindietrovideo, lblconta, pic_video->palette().color(QPalette::Window),
            [this](std::int64_t bet) { carica_video(bet); }, static_cast<std::int64_t>(model_.bets.size())};
}

void frmquadrivo::cmdvai_Click() { viewer_navigation().vai(); }

void frmquadrivo::Cmdavantivideo_Click() { viewer_navigation().next(); }

void frmquadrivo::cmdindietrovideo_Click() { viewer_navigation().previous(); }

void frmquadrivo::Command15_Click() {
    qd::ui::RedrawFreeze freeze(this);
    Picture7->show();
    pic_video->hide();
    for (QWidget* w : {Picture8, Picture5, Picture3, Picture1, Frame2_1, pic_cod, Picture4}) w->show();
    svuota_campi_video();
    give_window_back(this);
    qd::ui::do_events();
}


}  // namespace qd::betting::ui
