/*
 * Runs the window in which the user chooses what an analysis covers: leagues with their match days
 * or a date range, the seasons, and single cup matches. Handlers put each choice into model_, rule
 * functions adjust it, and show_model() repaints the controls from it while showing_ keeps their
 * signals from being taken for user input. The constructor leaves the commands disabled until
 * campionati_tutti() has read the archives. The calculation command then hands the chosen state to
 * the betting window, which searches and reports progress back here. The cup panel takes the
 * league panel's place and keeps its own lists of archives, shown matches and chosen matches.
 */
#include "analysis/ui/Form_scelta_camp.h"

#include <QDebug>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <climits>

#include "analysis/archive_dates.h"
#include "archives/catalogue_lists.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/form_ProgressBar.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::analysis::ui {

namespace {

// The model holds its texts as UTF-8 std::string and the widgets as QString; q() and s8() convert
// between the two without loss.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }
QString tr_q(std::string_view italian) { return q(mod_var::translate_text(italian)); }
using qd::shell::ui::guarded;

}  // namespace

// The order matters: the texts and the opening kind are set before the panels, because the later
// steps read them, and the captions are translated once every control exists. show_model() sets
// the enabled state of some commands itself, so the commands are disabled after it, as the very
// last step.
Form_scelta_camp::Form_scelta_camp(QWidget* parent) : qd::ui::Form("Form_scelta_camp", parent)
{
    setWindowTitle("Selezione Campionati da Analizzare");
    model_.texts = ChooserTexts::translated([](std::string_view s) { return mod_var::translate_text(s); });
    // A prediction level left in the shared variable turns this window into the compact chooser.
    // The level itself is read again, and cleared, when the calculation runs.
    if (!mod_var::prediction_level.empty()) model_.opening = ChooserOpening::CompactPredictions;
    auto* top = new QVBoxLayout(this);
    build_league_panel();
    build_cup_panel();
    top->addWidget(Picture6);
    top->addWidget(Frame_comp);
    // A third panel beside the league and cup panels, used by show_reading_progress(), which hides
    // the other two. Its bar starts at width 0 and is left-aligned, so it grows to the right
    // inside a fixed frame.
    pic_bigprogress = new QWidget(this);
    pic_bigprogress->setObjectName("pic_bigprogress");
    auto* big = new QVBoxLayout(pic_bigprogress);
    lblmsgprogress = new QLabel(pic_bigprogress);
    lblmsgprogress->setObjectName("lblmsgprogress");
    pic_bigbarra = new QWidget(pic_bigprogress);
    pic_bigbarra->setObjectName("pic_bigbarra");
    pic_bigbarra->setStyleSheet("background: rgb(0,0,128);");
    pic_bigbarra->setFixedHeight(12);
    pic_bigbarra->setFixedWidth(0);
    big->addWidget(lblmsgprogress);
    big->addWidget(pic_bigbarra, 0, Qt::AlignLeft);
    pic_bigprogress->setFixedWidth(qd::ui::twips_to_px(6000));
    pic_bigprogress->setVisible(false);
    top->addWidget(pic_bigprogress);
    // The league and cup panels share one layout and take turns: hiding one gives its room to the
    // other.
    Frame_comp->setVisible(false);
    if (model_.opening == ChooserOpening::CompactPredictions) {
        show_compact();
    } else {
        // The progress line keeps its place while hidden, and so does the
        // tick box that a start season "Precedente" shows: neither showing
        // changes the size the window took to fit the client area.
        for (QWidget* w : {static_cast<QWidget*>(Pic_progress), static_cast<QWidget*>(chkPartitaInEsame)}) {
            QSizePolicy p = w->sizePolicy();
            p.setRetainSizeWhenHidden(true);
            w->setSizePolicy(p);
        }
    }
    fit_day_lists();
    // Load: "Default", "1" days, today's date.
    model_.date_text = rt::format_dmy(rt::today());
    // The date is held twice: date_text is what the box shows, analysis_date_text what the
    // analysis uses. Both start from today, and the box's handler keeps them equal while the user
    // types.
    model_.analysis_date_text = model_.date_text;
    model_.analysis_days_text = "1";
    CMBCAMPIONATOB3->setListIndex(0);
    // Form_Initialize: the captions in the interface language.
    qd::shell::ui::translate_captions(this);
    carica_griglia();
    show_model();
    // Commands wait for the set-up.
    set_commands_enabled(false);
}

Form_scelta_camp::~Form_scelta_camp() { qd::ui::detach_children(this); }

// Creates the controls of the league panel from top to bottom and connects each to its handler.
// Handlers run through run_handler() or guarded(). The widgets belong to their Qt parents, so
// nothing here needs deleting by hand.
void Form_scelta_camp::build_league_panel()
{
    Picture6 = new QWidget(this);
    Picture6->setObjectName("Picture6");
    auto* v = new QVBoxLayout(Picture6);
    v->addWidget(new QLabel("Seleziona il Campionato e le Giornate per cui ottenere le Previsioni Statistiche", Picture6));
    // The league rows scroll in their own list: the choices below them and
    // the commands stay in view on a low screen.
    league_list = new LeagueListScroll(Picture6);
    league_list->setObjectName("league_list");
    league_list->setWidgetResizable(true);
    league_list->setFrameShape(QFrame::NoFrame);
    league_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent on purpose: setWidget() below makes the scroll area its owner.
    auto* rows = new QWidget;
    rows->setObjectName("league_rows");
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int col = 0; col < 2; ++col) {
        grid->addWidget(new QLabel("Campionati", rows), 0, col * 3 + 1);
        grid->addWidget(new QLabel(col == 0 ? "Giornate" : "Giornate ", rows), 0, col * 3 + 2);
    }
    for (int i = 0; i < search_league_slots; ++i) {
        // Row 0 holds the headings. The first 23 slots fill the left half and the rest the right:
        // slot 22 goes to row 23, column 0, and slot 23 to row 1, column 3.
        const int row = (i < 23 ? i : i - 23) + 1, col = i < 23 ? 0 : 3;
        Check1[i] = new qd::ui::CheckBox({}, rows);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        cmbgior_camp[i] = new qd::ui::ComboBox(rows);
        cmbgior_camp[i]->setObjectName(QString("cmbgior_camp_%1").arg(i));
        lblserie[i] = new QLabel(q(model_.leagues[static_cast<std::size_t>(i)].caption), rows);
        grid->addWidget(Check1[i], row, col);
        grid->addWidget(lblserie[i], row, col + 1);
        grid->addWidget(cmbgior_camp[i], row, col + 2);
        // The slot number is captured by value, since the loop variable is gone by the time a
        // click arrives.
        connect(Check1[i], &qd::ui::CheckBox::Click, this, [this, i] {
            qd::shell::ui::run_handler(this, [&] { Check1_Click(i); });
        });
        connect(cmbgior_camp[i], &qd::ui::ComboBox::Click, this, [this, i] {
            qd::shell::ui::run_handler(this, [&] {
                if (showing_) return;
                model_.leagues[static_cast<std::size_t>(i)].selected = cmbgior_camp[i]->ListIndex();
            });
        });
    }
    league_list->setWidget(rows);
    v->addWidget(league_list, 1);
    v->addWidget(new QLabel("Ai fini pratici, per ogni Serie viene proposta la prima giornata senza risultati archiviati.", Picture6));

    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel("Scelta Giornata", Picture6));
    Combo1 = new qd::ui::ComboBox(Picture6);
    Combo1->setObjectName("Combo1");
    row1->addWidget(Combo1);
    connect(Combo1, &qd::ui::ComboBox::Click, this, guarded(this, &Form_scelta_camp::Combo1_Click));
    Command1 = new QPushButton("...", Picture6);
    Command1->setObjectName("Command1");
    row1->addWidget(Command1);
    connect(Command1, &QPushButton::clicked, this, guarded(this, &Form_scelta_camp::Command1_Click));
    // The cup tick shares the array of the league ticks but is no league row: it stands outside
    // the scrolling list, has no day list, and is made, shown and enabled apart from the loops
    // over the slots.
    Check1[45] = new qd::ui::CheckBox("Coppe", Picture6);
    Check1[45]->setObjectName("Check1_45");
    row1->addWidget(Check1[45]);
    connect(Check1[45], &qd::ui::CheckBox::Click, this, [this] {
        qd::shell::ui::run_handler(this, [&] { Check1_Click(45); });
    });
    // A single ampersand would mark a keyboard shortcut; the doubled one is shown as one
    // character.
    Command7 = new QPushButton("Coppe && Competizioni Varie", Picture6);
    Command7->setObjectName("Command7");
    row1->addWidget(Command7);
    connect(Command7, &QPushButton::clicked, this, guarded(this, &Form_scelta_camp::Command7_Click));
    row1->addStretch(1);  // a wider window leaves the controls their own widths
    v->addLayout(row1);

    Picture1 = new QWidget(Picture6);
    Picture1->setObjectName("Picture1");
    auto* dates = new QHBoxLayout(Picture1);
    for (int k = 0; k < 2; ++k) {
        Option1[k] = new QRadioButton(k == 0 ? "Analisi per giornata" : "Analisi per data", Picture1);
        Option1[k]->setObjectName(QString("Option1_%1").arg(k));
        Option1[k]->setAutoExclusive(true);
        dates->addWidget(Option1[k]);
        // Connected to clicked, which Qt emits for a user's click but not for setChecked(), so the
        // repaint in show_model() does not switch the mode again.
        connect(Option1[k], &QRadioButton::clicked, this, [this, k] {
            qd::shell::ui::run_handler(this, [&] { Option1_Click(k); });
        });
    }
    dates->addWidget(new QLabel("Data", Picture1));
    txtData = new qd::ui::TextBox(Picture1);
    txtData->setObjectName("txtData");
    dates->addWidget(txtData);
    // textChanged also fires for setText(), hence the test of showing_. Each keystroke reaches the
    // model, so it may hold a half-typed date until the editing is finished.
    connect(txtData, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (showing_) return;
        qd::shell::ui::run_handler(this, [&] {
            model_.date_text = s8(t);
            model_.analysis_date_text = model_.date_text;
        });
    });
    // Once editing ends the text is brought to its normal form and shown again. When it cannot be
    // normalised nothing is repainted, so what the user typed stays in the box to be corrected.
    qd::ui::on_editing_finished(txtData, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (!normalise_date_text(model_)) return;
            show_model();
        });
    });
    // The box does not give up the focus until it holds a valid date.
    qd::ui::keep_focus_until_acceptable(txtData, [this] { return holds_analysis_date(model_); });
    dates->addWidget(new QLabel("+", Picture1));
    cmbGG = new qd::ui::ComboBox(Picture1);
    cmbGG->setObjectName("cmbGG");
    for (int d = 0; d <= 6; ++d) cmbGG->AddItem(QString::number(d));
    dates->addWidget(cmbGG);
    dates->addWidget(new QLabel("gg", Picture1));
    // The day count is taken as text, as the box shows it, and kept twice like the date: once for
    // display and once for the analysis.
    connect(cmbGG, &qd::ui::ComboBox::Click, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (showing_) return;
            model_.days_text = s8(cmbGG->Text());
            model_.analysis_days_text = model_.days_text;
        });
    });
    v->addWidget(Picture1);

    auto* seasons = new QGridLayout;
    CMBCAMPIONATOB2 = new qd::ui::ComboBox(Picture6);
    CMBCAMPIONATOB2->setObjectName("CMBCAMPIONATOB2");
    CMBCAMPIONATOB = new qd::ui::ComboBox(Picture6);
    CMBCAMPIONATOB->setObjectName("CMBCAMPIONATOB");
    seasons->addWidget(new QLabel("Campionato", Picture6), 0, 0);
    seasons->addWidget(CMBCAMPIONATOB2, 0, 1);
    seasons->addWidget(new QLabel("Seleziona il Campionato da cui far partire l'analisi", Picture6), 1, 0);
    seasons->addWidget(CMBCAMPIONATOB, 1, 1);
    chkPartitaInEsame = new qd::ui::CheckBox("Analizza solo partita in esame", Picture6);
    chkPartitaInEsame->setObjectName("chkPartitaInEsame");
    seasons->addWidget(chkPartitaInEsame, 1, 2);
    // The analysed season is only noted. The start season below has a handler of its own, because
    // its rule can change other parts of the model and needs a repaint.
    connect(CMBCAMPIONATOB2, &qd::ui::ComboBox::Click, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (!showing_) model_.analysed_season_index = CMBCAMPIONATOB2->ListIndex();
        });
    });
    connect(CMBCAMPIONATOB, &qd::ui::ComboBox::Click, this, guarded(this, &Form_scelta_camp::CMBCAMPIONATOB_Click));
    connect(chkPartitaInEsame, &qd::ui::CheckBox::Click, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (!showing_) model_.only_match_in_question = chkPartitaInEsame->Value() == 1;
        });
    });
    // These two ticks only set flags in the model here. cmdconferma_camp_Click() copies them to
    // the ticks of the same names in the betting window just before the search.
    Check3 = new qd::ui::CheckBox("Analizza solo partite senza risultato", Picture6);
    Check3->setObjectName("Check3");
    Check4 = new qd::ui::CheckBox("Analizza solo partite con risultato", Picture6);
    Check4->setObjectName("Check4");
    seasons->addWidget(Check3, 2, 0);
    seasons->addWidget(Check4, 2, 1);
    connect(Check3, &qd::ui::CheckBox::Click, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (!showing_) model_.only_without_result = Check3->Value() == 1;
        });
    });
    connect(Check4, &qd::ui::CheckBox::Click, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (!showing_) model_.only_with_result = Check4->Value() == 1;
        });
    });
    v->addLayout(seasons);

    Pic_progress = new QWidget(Picture6);
    Pic_progress->setObjectName("Pic_progress");
    auto* pv = new QVBoxLayout(Pic_progress);
    Label2_0 = new QLabel("Analisi archivi in corso ...", Pic_progress);
    Label2_0->setObjectName("Label2_0");
    pic_barra = new QWidget(Pic_progress);
    pic_barra->setObjectName("pic_barra");
    pic_barra->setStyleSheet("background: rgb(0,0,128);");
    pic_barra->setFixedHeight(8);
    pv->addWidget(Label2_0);
    pv->addWidget(pic_barra);
    Pic_progress->setVisible(false);
    v->addWidget(Pic_progress);
    // An invisible marker, not a caption: show_model() writes "s" into it when the window is being
    // reopened and empties it otherwise. It is excluded from translation so that the marker keeps
    // its exact text.
    lblapri = new QLabel(Picture6);
    lblapri->setObjectName("lblapri");
    lblapri->setVisible(false);
    lblapri->setProperty("qd_no_translate", true);

    auto* buttons = new QHBoxLayout;
    Command2 = new QPushButton("Aggiorna Archivi On Line", Picture6);
    Command2->setObjectName("Command2");
    Command5 = new QPushButton("Esci", Picture6);
    Command5->setObjectName("Command5_0");
    cmdconferma_camp = new QPushButton("CALCOLO", Picture6);
    cmdconferma_camp->setObjectName("cmdconferma_camp");
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command5);
    buttons->addWidget(cmdconferma_camp);
    connect(Command2, &QPushButton::clicked, this, guarded(this, &Form_scelta_camp::Command2_Click));
    connect(Command5, &QPushButton::clicked, this, guarded(this, &Form_scelta_camp::Command5_Click));
    // Every way out is "Esci" (its betting window, loaded hidden, goes with
    // it); while it is disabled the window stays.
    set_exit_button(Command5);
    connect(cmdconferma_camp, &QPushButton::clicked, this, guarded(this, &Form_scelta_camp::cmdconferma_camp_Click));
    v->addLayout(buttons);
}

// Creates the cup panel: archives on the left, the matches of the clicked archive on the right,
// and the chosen matches of all archives below. The panel is built hidden behind the league panel
// and uses the same exit handler as that one.
void Form_scelta_camp::build_cup_panel()
{
    Frame_comp = new QWidget(this);
    Frame_comp->setObjectName("Frame_comp");
    auto* v = new QVBoxLayout(Frame_comp);
    auto* h = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Elenco Archivi in Memoria", Frame_comp));
    ListView1 = new qd::ui::ListView(Frame_comp);
    ListView1->setObjectName("ListView1");
    ListView1->add_column("c", {}, 2500);
    ListView1->add_column("s", {}, 1500);
    // Zero width hides the file name while the row still carries it; the grid of chosen matches
    // below does the same with its third column.
    ListView1->add_column("f", {}, 0);
    qd::shell::ui::set_list_heading(ListView1, 0, "Competizione");
    qd::shell::ui::set_list_heading(ListView1, 1, "Stagione");
    qd::shell::ui::set_list_heading(ListView1, 2, "Nome File");
    left->addWidget(ListView1);
    left->addWidget(new QLabel(" Selezionare la stagione da cui far partire l'analisi", Frame_comp));
    CMBCAMPIONATOB3 = new qd::ui::ComboBox(Frame_comp);
    CMBCAMPIONATOB3->setObjectName("CMBCAMPIONATOB3");
    // The position in this list is the stored value: 0 for the current season, 1 for the previous
    // one. The handler below turns "nothing selected" (-1) into 0.
    qd::shell::ui::add_combo_item(CMBCAMPIONATOB3, "In Corso");
    qd::shell::ui::add_combo_item(CMBCAMPIONATOB3, "Precedente");
    connect(CMBCAMPIONATOB3, &qd::ui::ComboBox::Click, this, [this] {
        qd::shell::ui::run_handler(this, [&] { model_.cup_season_index = std::max(CMBCAMPIONATOB3->ListIndex(), 0); });
    });
    left->addWidget(CMBCAMPIONATOB3);
    h->addLayout(left);
    MSFlexGrid1 = new qd::ui::FlexGrid(Frame_comp);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    MSFlexGrid1->setCols(5);
    MSFlexGrid1->setRows(1);
    // Row 0 is the heading, so match i of matches_ is always shown in grid row i + 1. The grid of
    // chosen matches follows the same rule.
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(0);
    const char* heads[5] = {"N.", "DATA", "Squadra A", "Squadra B", "Analizzare?"};
    const int widths[5] = {500, 1000, 1925, 1925, 1250};
    for (int c = 0; c < 5; ++c) {
        qd::shell::ui::set_grid_heading(MSFlexGrid1, 0, c, heads[c]);
        MSFlexGrid1->setColWidth(c, widths[c]);
        MSFlexGrid1->setColAlignment(c, qd::ui::flexAlignCenterCenter);
    }
    h->addWidget(MSFlexGrid1, 1);
    v->addLayout(h);
    // The handler expects positions counted from 1. An item that is not at top level gives -1
    // here, so 0 is passed and refused there.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        qd::shell::ui::run_handler(this, [&] { ListView1_Click(ListView1->indexOfTopLevelItem(item) + 1); });
    });
    connect(MSFlexGrid1, &qd::ui::FlexGrid::Click, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            // A click on any column toggles the match of that row. The last column decides the
            // direction: empty means not ticked yet, so the click ticks it. The heading row and
            // rows out of range are ignored.
            const int r = MSFlexGrid1->Row();
            if (r < 1 || r >= MSFlexGrid1->Rows()) return;
            set_match_tick(r, MSFlexGrid1->text_utf8(r, 4).empty());
        });
    });
    lbltitologriglia = new QLabel("Elenco delle Partite Selezionate", Frame_comp);
    lbltitologriglia->setObjectName("lbltitologriglia");
    v->addWidget(lbltitologriglia);
    MSFlexGrid2 = new qd::ui::FlexGrid(Frame_comp);
    MSFlexGrid2->setObjectName("MSFlexGrid2");
    MSFlexGrid2->setCols(7);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(0);
    const char* heads2[7] = {"Competizione", "Stagione", "nome file", "N.", "DATA", "Squadra A", "Squadra B"};
    const int widths2[7] = {2650, 1650, 0, 750, 1100, 2250, 2250};
    for (int c = 0; c < 7; ++c) {
        qd::shell::ui::set_grid_heading(MSFlexGrid2, 0, c, heads2[c]);
        MSFlexGrid2->setColWidth(c, widths2[c]);
    }
    v->addWidget(MSFlexGrid2);
    Mnugestione = new QMenu("Gestione Partite", this);
    QAction* one = Mnugestione->addAction("Elimina partita selezionata");
    one->setObjectName("mnueliminaselezionata");
    QAction* all = Mnugestione->addAction("Elimna tutte le partite in elenco");
    all->setObjectName("mnututte");
    connect(one, &QAction::triggered, this, guarded(this, &Form_scelta_camp::mnueliminaselezionata_Click));
    connect(all, &QAction::triggered, this, guarded(this, &Form_scelta_camp::mnututte_Click));
    // Either button makes the clicked row the current chosen match; the right one also opens the
    // menu. The position is stored before the menu opens, because its delete command acts on
    // chosen_current_. A click in grid row 1 gives 0.
    connect(MSFlexGrid2, &qd::ui::FlexGrid::MouseDown, this, [this](int button, int, double, double) {
        qd::shell::ui::run_handler(this, [&] {
            chosen_current_ = MSFlexGrid2->Row() - 1;
            if (button == qd::ui::vbRightButton && !chosen_.empty()) qd::ui::popup_menu(Mnugestione);
        });
    });
    v->addWidget(new QLabel("Per eliminare una o più partite dall'elenco di quelle selezionate utilizzare il tasto destro del Mouse", Frame_comp));
    auto* buttons = new QHBoxLayout;
    cmdconferma = new QPushButton("&Conferma", Frame_comp);
    cmdconferma->setObjectName("cmdconferma");
    cmdannulla = new QPushButton("&Annulla", Frame_comp);
    cmdannulla->setObjectName("cmdannulla");
    Command4 = new QPushButton("&Esci", Frame_comp);
    Command4->setObjectName("Command4");
    // The exit button stands apart on the left, while cancel and confirm sit together on the
    // right. Confirm also ends in the cancel handler, which is what brings the league panel back.
    buttons->addWidget(Command4);
    buttons->addStretch();
    buttons->addWidget(cmdannulla);
    buttons->addWidget(cmdconferma);
    connect(cmdconferma, &QPushButton::clicked, this, guarded(this, &Form_scelta_camp::cmdconferma_Click));
    connect(cmdannulla, &QPushButton::clicked, this, guarded(this, &Form_scelta_camp::cmdannulla_Click));
    connect(Command4, &QPushButton::clicked, this, guarded(this, &Form_scelta_camp::Command5_Click));
    // In the league panel's place, its "&Esci" is the way out; Escape brings
    // the league panel back, as "&Annulla" does.
    set_panel_exit(Frame_comp, Command4);
    qd::ui::set_cancel_button(Frame_comp, cmdannulla);
    v->addLayout(buttons);
}

void Form_scelta_camp::fit_day_lists()
{
    // Wide enough for "Terminato" in the interface language (and any match
    // day number), whatever the lists hold when the window is first shown.
    const QString finished = q(model_.texts.finished) + "  ";
    // The width is asked for in characters of "x", so the pixel width is divided by that of one
    // "x" and rounded up. A text 65 pixels wide with an "x" of 7 gives (65 + 6) / 7 = 10
    // characters. The lower bound of 1 avoids a division by zero.
    for (qd::ui::ComboBox* c : cmbgior_camp) {
        const QFontMetrics fm(c->font());
        const int x = std::max(fm.horizontalAdvance(QLatin1Char('x')), 1);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength((fm.horizontalAdvance(finished) + x - 1) / x);
    }
}

// Switches the commands that depend on the archive lists being read. The exit buttons are left
// out, so the window can be left while they are disabled.
void Form_scelta_camp::set_commands_enabled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(cmdconferma_camp), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(Command7), static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Command2),
                       static_cast<QWidget*>(Check1[45]), static_cast<QWidget*>(cmdconferma)})
        w->setEnabled(on);
    // A league is enabled only when its row in the model allows it, so switching the commands on
    // does not open a league that the set-up left disabled.
    for (int i = 0; i < search_league_slots; ++i) Check1[i]->setEnabled(on && model_.leagues[static_cast<std::size_t>(i)].enabled);
}

// Reduces the league panel to the date choice, the progress line and the two buttons. Only direct
// children of the panel are hidden, so what lies inside the kept ones stays; the match-day option,
// which sits in the date row, is therefore hidden by itself.
void Form_scelta_camp::show_compact()
{
    setWindowTitle(tr_q("Pronostici"));
    const QList<QWidget*> kept = {Picture1, Pic_progress, Command5, cmdconferma_camp};
    for (QWidget* w : Picture6->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && !kept.contains(w)) w->setVisible(false);
    Option1[0]->setVisible(false);
    Label2_0->setText(tr_q("Elaborazione Archivi ..."));
    set_progress_bars(0);  // no search has run yet
    Pic_progress->setVisible(true);
}

// Repaints the controls from the model and is called after nearly every change to it. While
// showing_ is set, the handlers of the controls written here return at once; without that, each
// setValue() or setText() could write back into a model only half shown. The cup season list is
// not repainted here.
void Form_scelta_camp::show_model()
{
    showing_ = true;
    // The compact chooser of the predictions shows no league list.
    const bool leagues_shown = model_.opening != ChooserOpening::CompactPredictions;
    for (int i = 0; i < search_league_slots; ++i) {
        const ChooserLeagueRow& r = model_.leagues[static_cast<std::size_t>(i)];
        Check1[i]->setVisible(r.shown && leagues_shown);
        cmbgior_camp[i]->setVisible(r.shown && leagues_shown);
        lblserie[i]->setVisible(r.shown && leagues_shown);
        Check1[i]->setValue(r.ticked ? 1 : 0);
        Check1[i]->setEnabled(r.enabled && !setting_up_);
        qd::ui::ComboBox* c = cmbgior_camp[i];
        // A day list is refilled only when its length or its last entry differs from the model's,
        // which spares refilling every list at each click. The order of the tests matters: the
        // last entries are compared only when the lengths agree and the list is not empty.
        if (c->ListCount() != static_cast<int>(r.days.size()) ||
            (!r.days.empty() && s8(c->List(c->ListCount() - 1)) != r.days.back())) {
            c->Clear();
            for (const auto& d : r.days) c->AddItem(q(d));
        }
        c->setListIndex(r.selected);
        c->setTag(q(r.team_count_tag));
        c->setEnabled(model_.by_match_day);
        lblserie[i]->setToolTip(q(r.newest_archive));
    }
    Check1[45]->setValue(model_.cups_ticked ? 1 : 0);
    // Both season lists offer the same entries and are refilled each time. Clearing drops the
    // selection, so the two positions are set after this loop.
    for (auto* list : {CMBCAMPIONATOB, CMBCAMPIONATOB2}) {
        list->Clear();
        for (const auto& e : model_.season_entries) list->AddItem(q(e));
        list->setEnabled(model_.season_lists_enabled);
    }
    CMBCAMPIONATOB2->setListIndex(model_.analysed_season_index);
    CMBCAMPIONATOB->setListIndex(model_.oldest_season_index);
    chkPartitaInEsame->setVisible(model_.in_question_shown && leagues_shown);
    chkPartitaInEsame->setValue(model_.only_match_in_question ? 1 : 0);
    // Only a different number of entries causes a refill. A change of language keeps the number,
    // which is why translate_texts() empties this list first.
    if (Combo1->ListCount() != static_cast<int>(model_.shift_entries.size())) {
        Combo1->Clear();
        for (const auto& e : model_.shift_entries) Combo1->AddItem(e == "Default" ? tr_q(e) : q(e));
    }
    Combo1->setListIndex(model_.shift_index);
    Combo1->setEnabled(model_.by_match_day && !setting_up_);
    Option1[0]->setChecked(model_.by_match_day);
    Option1[1]->setChecked(!model_.by_match_day);
    txtData->setText(q(model_.date_text));
    // The two modes exclude each other: by match day, the day lists and the shift are enabled; by
    // date, the date box and the day count are.
    txtData->setEnabled(!model_.by_match_day);
    cmbGG->setText(q(model_.days_text));
    cmbGG->setEnabled(!model_.by_match_day);
    Check3->setValue(model_.only_without_result ? 1 : 0);
    Check4->setValue(model_.only_with_result ? 1 : 0);
    lblapri->setText(model_.opening == ChooserOpening::Reopening ? "s" : "");
    // Hidden again at each repaint, so that the compact chooser never offers the analysis by match
    // day.
    if (model_.opening == ChooserOpening::CompactPredictions) Option1[0]->setVisible(false);
    showing_ = false;
}

// Asks for the full height of the rows, but no more than `room`, which fit_league_list() sets, and
// no less than the minimum. Rows 700 high with a room of 500 give 500; with a room of 50 and a
// minimum of 120 they give 120. The scroll bar's width is always included, so the bar does not
// cover the rows when it appears.
QSize LeagueListScroll::sizeHint() const
{
    const QWidget* rows = widget();
    if (!rows) return QScrollArea::sizeHint();
    const QSize content = rows->sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int frame = 2 * frameWidth();
    return {content.width() + bar + frame, std::min(content.height() + frame, std::max(room, minimumSizeHint().height()))};
}

QSize LeagueListScroll::minimumSizeHint() const
{
    // A few rows at least, the whole width of a row.
    const QWidget* rows = widget();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int w = rows ? rows->minimumSizeHint().width() + bar + 2 * frameWidth() : 0;
    // Five rows of one and a half text lines each: with a font height of 16 this is 80 * 3 / 2 =
    // 120 pixels. Multiplying before dividing keeps the half line in whole numbers.
    return {w, 5 * fontMetrics().height() * 3 / 2};
}

// Finds how tall the league list may be for the whole window to fit the client area. The list
// first asks for its full height, so that the window's hint minus the list's is the height of
// everything else. With an area of 700, a frame of 30, a window hint of 1100 and a list hint of
// 800, the rest takes 300 and the list gets 370. Without a client area nothing changes.
void Form_scelta_camp::fit_league_list()
{
    const QWidget* area = qd::ui::main_client_area();
    if (!area) return;
    // What the frame adds (title bar, borders): the frame's own when the
    // window has one, else the style's.
    int frame = 0;
    if (const QMdiSubWindow* sub = qd::ui::mdi_frame_of(this); sub && sub->widget())
        frame = sub->height() - sub->widget()->height();
    else
        frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // The layouts cache their hints until their pending requests run: those
    // run here, so that the hints read are the list's of the moment.
    const auto settle = [] {
        // Repeated because handling one layout request may post another for an enclosing layout.
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    // No limit during the measuring. A room left from an earlier call would shorten the list's
    // hint.
    league_list->room = INT_MAX;
    league_list->updateGeometry();
    settle();
    const int others = sizeHint().height() - league_list->sizeHint().height();
    league_list->room = area->height() - frame - others;
    league_list->updateGeometry();
    settle();
}

// Does two separate things, each once: it fits and centres the window at the first show inside its
// frame, and it applies the initial mode. Shows that come from the window system, such as a
// restore after minimising, do not fit it again.
void Form_scelta_camp::showEvent(QShowEvent* e)
{
    // The league list as tall as the client area lets the whole window show;
    // the window centred in the client area (not the compact chooser of the
    // predictions, which its opener places).
    // (Placing the window in its frame shows it once before its opener does:
    // the sizes count once the frame holds it.)
    if (!e->spontaneous() && !opened_ && qd::ui::mdi_frame_of(this)) {
        // Set before the fitting, which handles posted layout events, so that a show arriving
        // meanwhile does not start it a second time.
        opened_ = true;
        fit_league_list();
        if (model_.opening != ChooserOpening::CompactPredictions) {
            // The size asked at the attaching (the rows' whole height) goes.
            setMinimumSize(0, 0);
            qd::ui::fit_window_frame(this, false);
            mod_dichiarazioni::center_in_main_window(this);
        }
    }
    qd::ui::Form::showEvent(e);
    // Form_Activate: the initial (or restored) mode, once.
    if (!model_.mode_applied) {
        first_activation(model_);
        show_model();
    }
}

// ---- set-up ---------------------------------------------------------------------

void Form_scelta_camp::campionati_tutti()
{
    qd::ui::HourglassPointer hourglass;
    // While this is set, show_model() keeps the league ticks and the shift list disabled, so a
    // repaint during the reading cannot open them early.
    setting_up_ = true;
    set_commands_enabled(false);
    try {
        const ChooserSetupInput in = setup_input_from_folder(mod_var::archive_folder);
        // The namespace is needed: this member function has the same name as the free function
        // that fills the model and would hide it. The input is read in full before this call, so a
        // failure of the reading leaves the model as it was.
        analysis::campionati_tutti(model_, in);
    } catch (const std::exception& e) {
        tell_failure(tr_q("Impossibile leggere gli elenchi degli archivi."), e);
    }
    // Reached after a failure too: the user has been told, and the window becomes usable again
    // with whatever the model holds. The flag must fall before the repaint, or the ticks would be
    // painted as disabled.
    setting_up_ = false;
    show_model();
    set_commands_enabled(true);
}

// Like carica_cmbanno() below, a thin step around a free function of the same name: the rule
// changes the model, then the controls are repainted from it.
void Form_scelta_camp::carica_combo_scelta_giornata()
{
    analysis::carica_combo_scelta_giornata(model_);
    show_model();
}

void Form_scelta_camp::carica_cmbanno()
{
    analysis::carica_cmbanno(model_);
    show_model();
}

void Form_scelta_camp::apply_restored_settings(const RestoredAnalysisSettings& s)
{
    // Marks the window as reopened. From here on chooser_state() passes this on to the search and
    // show_model() sets the hidden marker, whatever the restored settings contain.
    model_.opening = ChooserOpening::Reopening;
    analysis::apply_restored_settings(model_, s);
    show_model();
}

// Leaves only the large progress line visible and shrinks the window to it. The bar is reset
// first, so it does not start with the width of an earlier reading.
void Form_scelta_camp::show_reading_progress()
{
    qd::shell::ui::set_caption(this, "Lettura Dati Scommessa");
    qd::shell::ui::set_caption(lblmsgprogress, "Lettura dati in corso");
    pic_bigbarra->setFixedWidth(0);
    Picture6->setVisible(false);
    Frame_comp->setVisible(false);
    pic_bigprogress->setVisible(true);
    adjustSize();
}

// Only the two progress lines go: neither the league panel nor the cup panel is brought back here.
void Form_scelta_camp::hide_reading_progress()
{
    pic_bigprogress->setVisible(false);
    Pic_progress->setVisible(false);
}

// Restores a saved choice. The chosen cup matches are replaced only when the choice includes cups;
// otherwise the present list stays. The first match becomes the current one, or -1 stands for
// none.
void Form_scelta_camp::apply_saved_choice(const SavedChoice& choice, const std::vector<CupChoice>& cups)
{
    analysis::apply_saved_choice(model_, choice);
    if (choice.cups) {
        chosen_ = cups;
        chosen_current_ = chosen_.empty() ? -1 : 0;
        show_chosen();
        // The cup season list is not covered by show_model(), so it is set here, with its signals
        // blocked: the model already holds the value and its handler need not run.
        const QSignalBlocker quiet(CMBCAMPIONATOB3);
        CMBCAMPIONATOB3->setListIndex(model_.cup_season_index);
    }
    show_model();
}

// ---- league panel -------------------------------------------------------------------

void Form_scelta_camp::Check1_Click(int index)
{
    // Setting a tick from show_model() can raise the same event as a click, and such echoes end
    // here.
    if (showing_) return;
    if (index == cup_slot) {
        // The rule receives the new tick and whether the list of chosen matches is empty, and
        // answers whether the cup panel has to open. The repaint comes first, so the league panel
        // is already up to date when it is hidden.
        const bool open_panel = set_cups_tick(model_, Check1[45]->Value() == 1, chosen_.empty(), false);
        show_model();
        if (open_panel) Command7_Click();
        return;
    }
    set_league_tick(model_, index, Check1[index]->Value() == 1);
    show_model();
}

void Form_scelta_camp::Combo1_Click()
{
    if (showing_) return;
    // The rule is also told whether the window is on screen, so a shift set before the first show
    // can be told apart from one the user picks.
    choose_shift(model_, Combo1->ListIndex(), isVisible());
    show_model();
}

void Form_scelta_camp::Command1_Click()
{
    // The rule needs to know whether cup matches are chosen, because the inversion works on the
    // whole model, where the cup tick is kept as well.
    invert_ticks(model_, chosen_.empty());
    show_model();
}

void Form_scelta_camp::Option1_Click(int index)
{
    if (showing_) return;
    // Option 0 is the analysis by match day, option 1 the one by date. The repaint then enables
    // the controls of the chosen mode and disables the others.
    choose_mode(model_, index == 0);
    show_model();
}

void Form_scelta_camp::CMBCAMPIONATOB_Click()
{
    if (showing_) return;
    choose_start_season(model_, CMBCAMPIONATOB->ListIndex());
    show_model();
}

ChooserState Form_scelta_camp::chooser_state() const
{
    return model_.chooser_state(model_.opening == ChooserOpening::Reopening);
}

// Checks the date, finds or creates the betting window, and runs the search there with this window
// as its progress display. A normal chooser stops after the search. The compact one goes on to
// draw the predictions and then closes the windows involved, unless the search was refused or
// found nothing, in which case it stays open for another try.
void Form_scelta_camp::cmdconferma_camp_Click()
{
    // An analysis by date reads the date box: while it holds no valid date
    // (reached by a key that moves no focus) the box takes the focus back
    // and nothing runs.
    if (!model_.by_match_day && txtData->isEnabled() && !holds_analysis_date(model_)) {
        txtData->setFocus(Qt::OtherFocusReason);
        return;
    }
    model_.analysis_date_text = model_.date_text;
    // A betting window already loaded is used again as it is; only a newly created one is
    // initialised through "iniz". If neither gives a window of the expected type, the command ends
    // without a search.
    auto* bet = dynamic_cast<betting::ui::frmquadrivo*>(qd::ui::find_form("frmquadrivo"));
    if (!bet) {
        QWidget* w = qd::shell::ui::create_window("frmquadrivo");
        bet = dynamic_cast<betting::ui::frmquadrivo*>(w);
        if (bet) qd::shell::ui::call_procedure(bet, "iniz");
    }
    if (!bet) return;
    // The search and the predictions work on the betting window: closed
    // meanwhile, it goes once this command has returned.
    const qd::ui::WindowHold hold_betting_window(bet);
    // The search runs in the betting window, so the two result filters chosen here are copied to
    // its own ticks first.
    bet->Check3->setChecked(model_.only_without_result);
    bet->Check4->setChecked(model_.only_with_result);
    const bool compact = model_.opening == ChooserOpening::CompactPredictions;
    Pic_progress->setVisible(true);
    const bool searched = bet->Command6_Click(chooser_state(), this);
    if (!compact) {
        Pic_progress->setVisible(false);
        return;
    }
    // A refused search (an empty date, no league) leaves the compact chooser
    // to be set again; so does a search that found no match to predict,
    // once the user has been told why.
    if (!searched || bet->MSFlexGrid1->Rows() <= 2) {
        // The progress line as the chooser opened, not the search's last step.
        set_progress_captions(tr_q("Elaborazione Archivi ..."));
        set_progress_bars(0);
        if (searched) tell_nothing_to_predict();
        return;
    }
    // The predictions run: the betting window stays hidden while the
    // predictions of the chosen level are drawn from its grid; then the
    // windows the search may have opened, the betting window and this one
    // close, leaving the predictions table (or the message that there is
    // none) and the main menus as those windows leave them.
    QPointer<betting::ui::frmquadrivo> betting_window = bet;
    // Both pointers turn null when their window is destroyed, so close_windows() can run after any
    // of them has already gone.
    QPointer<form_ProgressBar> busy = new form_ProgressBar(qd::ui::main_window());
    // This window is unloaded last, after the ones it opened. The search's windows are looked up
    // by name, since some of them may never have been opened.
    const auto close_windows = [&] {
        if (busy) busy->Unload();
        for (const char* name : {"frmcampionati", "frmCasaFuoricasa", "home_results_window", "away_results_window"})
            if (qd::ui::Form* w = qd::ui::find_form(name)) w->Unload();
        if (betting_window) betting_window->Unload();
        Unload();
    };
    // The level is copied and the shared variable cleared before the run, so the next chooser
    // opens in full even when the predictions fail.
    const std::string level = mod_var::prediction_level;
    mod_var::prediction_level.clear();
    try {
        busy->show();
        // Lets the progress window paint itself before the long calculation blocks the event loop.
        qd::ui::do_events();
        QWidget* bf = qd::ui::window_frame(bet);
        (bf ? bf : static_cast<QWidget*>(bet))->hide();
        bet->hide();
        // "Alta" selects the high predictions; any other level runs the medium ones.
        if (level == "Alta")
            bet->AvviaPronosticiAlti();
        else
            bet->AvviaPronosticiMedi();
    } catch (const std::exception& e) {
        // The windows close all the same: a hidden betting window left
        // loaded would keep the main menus disabled with nothing on screen.
        // The user reads what failed in the interface language; the
        // library's own words go to the log only.
        qWarning("predictions failed: %s", e.what());
        // The windows close before the message appears. This one is among them, so the message
        // belongs to the main window.
        close_windows();
        qd::ui::MsgBox(tr_q("Il calcolo dei pronostici non è riuscito: gli archivi non si possono leggere."),
                       qd::ui::vbExclamation, q(mod_var::program_title()), qd::ui::main_window());
        return;
    } catch (...) {
        // An exception of another type gets the same clean-up and is then passed on to the wrapper
        // that runs this handler.
        close_windows();
        throw;
    }
    close_windows();
}

// Shared by the archive operations of this window, which catch their exceptions, report here and
// then decide themselves how to go on. The log text is passed as an argument, so percent signs in
// it are not read as formats.
void Form_scelta_camp::tell_failure(const QString& what_failed, const std::exception& e)
{
    // The user reads what failed in the interface language; the library's
    // own words go to the log only.
    qWarning("%s: %s", what_failed.toUtf8().constData(), e.what());
    qd::ui::MsgBox(what_failed, qd::ui::vbExclamation, q(mod_var::program_title()), this);
}

// Explains an empty search. When the archives end before the searched date, the message names that
// date and, if there is one, the newest match. A search from 10 August with a newest match on 25
// May gets this text. If the newest match is on the searched date or later, or the date cannot be
// read, only the general message appears.
void Form_scelta_camp::tell_nothing_to_predict()
{
    const std::optional<rt::Date> searched = rt::parse_date_dmy(model_.analysis_date_text);
    std::optional<rt::Date> newest;
    {
        // The inner block ends the hourglass before the message box opens, so the user does not
        // answer under a busy pointer.
        qd::ui::HourglassPointer hourglass;
        newest = newest_league_match_date(mod_var::archive_folder);
    }
    QString text;
    if (searched && (!newest || rt::to_serial(*newest) < rt::to_serial(*searched))) {
        // The archives end before the date: no other date from it on helps.
        text = tr_q("Nessun campionato in archivio ha partite in data uguale o successiva al") + " " +
               q(rt::format_dmy(*searched)) + ".";
        if (newest) text += "\n" + tr_q("L'ultima partita in archivio è del") + " " + q(rt::format_dmy(*newest)) + ".";
        text += "\n\n" + tr_q("I pronostici riguardano partite ancora da giocare: per portare negli archivi le "
                                "stagioni in corso usare il programma quadrivo-maker, descritto nel file README del "
                                "programma alla sezione sulle stagioni più recenti.");
    } else {
        text = tr_q("Nessuna partita trovata per la ricerca impostata.");
    }
    qd::ui::MsgBox(text, qd::ui::vbInformation, q(mod_var::program_title()), this);
}

// Puts the cup panel in the league panel's place. The window's place and size are recorded before
// anything changes; cmdannulla_Click() gives them back, so the two calls belong together.
// Redrawing is frozen meanwhile, to avoid showing the steps in between.
void Form_scelta_camp::Command7_Click()
{
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    cup_panel_place_.keep(this);
    Picture6->setVisible(false);
    Frame_comp->setVisible(true);
    adjustSize();
}

void Form_scelta_camp::cmdannulla_Click()
{
    qd::ui::RedrawFreeze freeze(this);
    Frame_comp->setVisible(false);
    Picture6->setVisible(true);
    adjustSize();
    // The league panel back in the window's own place and size.
    cup_panel_place_.give_back(this);
}

// The exit of both panels. The betting window is unloaded first, if there is one, and this window
// last.
void Form_scelta_camp::Command5_Click()
{
    // No predictions run is pending any more: the next chooser is the full one.
    mod_var::prediction_level.clear();
    if (auto* bet = qd::ui::find_form("frmquadrivo"))
        if (auto* f = dynamic_cast<qd::ui::Form*>(bet)) f->Unload();
    Unload();
}

void Form_scelta_camp::Command2_Click()
{
    // The chooser and its betting window go as "Esci" takes them; the update
    // then runs on archives no window holds, and a fresh chooser opens on
    // what it left. Nothing of this window is touched after its unloading.
    Command5_Click();
    // Lets the pending events of the two closed windows run before the update starts.
    qd::ui::do_events();
    MDIForm1* main = MDIForm1::instance();
    if (!main) {
        qd::shell::ui::report_missed_target(QStringLiteral("no main window runs the archive update"));
        return;
    }
    // Each runs as its menu command runs it: what it lets out is reported
    // over the main window, and the fresh chooser opens after a failed update.
    qd::shell::ui::run_handler(main, [main] { main->mnuaggiorna_Click(); });
    qd::shell::ui::run_handler(main, [main] { main->mnusccalcio_Click(); });
}

void Form_scelta_camp::Form_Unload(bool&) {}

// ---- search display -------------------------------------------------------------------

void Form_scelta_camp::translate_texts()
{
    // The entries the rules compare with, and the lists showing them.
    const ChooserTexts before = model_.texts;
    // Rules recognise entries such as "finished" by comparing texts, so replacing these texts
    // alone would leave the entries already listed unrecognised. The old texts were copied above
    // to find and replace them.
    model_.texts = ChooserTexts::translated([](std::string_view s) { return mod_var::translate_text(s); });
    // Only an entry equal to one of the three old texts is changed; other entries, such as
    // match-day numbers, pass through untouched.
    auto retext = [&](std::string& t) {
        if (t == before.finished) t = model_.texts.finished;
        else if (t == before.in_course) t = model_.texts.in_course;
        else if (t == before.previous) t = model_.texts.previous;
    };
    for (std::string& e : model_.season_entries) retext(e);
    for (ChooserLeagueRow& row : model_.leagues)
        for (std::string& d : row.days) retext(d);
    Combo1->Clear();  // "Default" again in the interface language
    fit_day_lists();
    show_model();
    // The tick word in the match grid is written by code and depends on the language, so a shown
    // archive is drawn again.
    if (shown_item_ >= 0) show_matches();
    // A caption other than the plain heading was composed by chosen_caption() and has to be
    // composed again in the new language.
    if (lbltitologriglia->text() != tr_q("Elenco delle Partite Selezionate")) show_chosen();
}

void Form_scelta_camp::set_progress_captions(const QString& text)
{
    // The search's own words, in either language: kept by their Italian
    // source, shown (and relabelled on a language switch) in the language
    // of the moment.
    const QByteArray utf8 = text.toUtf8();
    const QString italian = QString::fromStdString(mod_var::italian_text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
    for (QLabel* l : {Label2_0, lblmsgprogress}) {
        // Lifts the mark that show_league() may have left on the labels, so that this text is
        // translated again.
        l->setProperty("qd_no_translate", false);
        qd::shell::ui::set_caption(l, italian);
    }
}

void Form_scelta_camp::show_league(const QString& caption)
{
    // A league's name is data: shown as it is, in either language.
    for (QLabel* l : {Label2_0, lblmsgprogress}) {
        l->setText(caption);
        l->setProperty("qd_no_translate", true);
    }
}

// Updates the small and the large bar together; 20 pixels of each frame stay free. In a frame 220
// wide a fraction of 0.25 gives 50 pixels. At 0 the small bar keeps 1 pixel, while the large one
// has no width.
void Form_scelta_camp::set_progress_bars(double fraction)
{
    pic_barra->setFixedWidth(std::max(1, static_cast<int>(fraction * std::max(Pic_progress->width() - 20, 1))));
    const double f = std::clamp(fraction, 0.0, 1.0);
    pic_bigbarra->setFixedWidth(static_cast<int>(f * std::max(pic_bigprogress->width() - 20, 1)));
}

// Stored in the model as well as in the list's tag, since the next show_model() would otherwise
// put the old tag back. Slots that are not league rows, such as the cup tick, are ignored.
void Form_scelta_camp::set_team_count_tag(int slot, const QString& teams)
{
    if (slot < 0 || slot >= search_league_slots) return;
    model_.leagues[static_cast<std::size_t>(slot)].team_count_tag = s8(teams);
    cmbgior_camp[slot]->setTag(teams);
}

// In the compact chooser the search serves only as input for the predictions, so its result window
// is not meant to appear.
bool Form_scelta_camp::keeps_result_hidden() const
{
    return model_.opening == ChooserOpening::CompactPredictions;
}

// Inside the main window the frame has to be hidden, or an empty frame would remain; without a
// frame the window itself is hidden.
void Form_scelta_camp::hide_chooser()
{
    QWidget* f = qd::ui::window_frame(this);
    (f ? f : static_cast<QWidget*>(this))->hide();
}

// ---- cup-match picker -----------------------------------------------------------------

void Form_scelta_camp::carica_griglia()
{
    ListView1->clear();
    // The list rows and items_ are emptied together and filled in the same order, because a click
    // finds its archive by position. When the list file yields nothing or fails, both stay empty.
    items_.clear();
    try {
        if (auto records = archives::read_archive_list(mod_var::archive_folder, archives::cup_list_file))
            items_ = cup_archive_items(*records);
    } catch (const std::exception& e) {
        tell_failure(tr_q("Impossibile leggere l'elenco degli archivi delle coppe."), e);
    }
    for (const auto& it : items_) {
        qd::ui::ListItem* li = ListView1->add_item(q(it.competition));
        li->setSubItems(1, q(it.season));
        li->setSubItems(2, q(it.file_name));
    }
    if (items_.size() >= 5) ListView1->set_column_width(1, 1250);
}

int Form_scelta_camp::selected_archive() const { return shown_item_; }

// Shows the matches of one cup archive, found by its file name; an unknown name is ignored. The
// archive is read into a local value first, so after a failure the archive shown before stays,
// with its matches.
void Form_scelta_camp::carica_campionato(const QString& nomedb)
{
    int index = -1;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (q(items_[i].file_name) == nomedb) index = static_cast<int>(i);
    if (index < 0) return;
    qd::ui::HourglassPointer hourglass;
    qd::ui::RedrawFreeze freeze(this);
    ShownArchive shown;
    try {
        shown = show_cup_archive(mod_var::archive_folder, items_[static_cast<std::size_t>(index)]);
    } catch (const std::exception& e) {
        tell_failure(tr_q("Impossibile aprire l'archivio."), e);
        return;
    }
    shown_item_ = index;
    // The rows are moved out, but the positions in default_ticked remain valid and now point into
    // matches_.
    matches_ = std::move(shown.rows);
    QStringList refused;
    // Matches the archive marks as ticked join the chosen ones at once. Those that cannot be
    // stored in the list are skipped and collected, so that one message after the drawing names
    // them all.
    for (std::size_t r : shown.default_ticked) {
        const CupChoice c = chosen_from(items_[static_cast<std::size_t>(index)], matches_[r]);
        if (chosen_match_refusal(c)) {
            refused << q(c.team_a + " - " + c.team_b);
            continue;
        }
        chosen_.push_back(c);
    }
    show_matches();
    show_chosen();
    if (!refused.isEmpty())
        qd::ui::MsgBox(tr_q(archives::list_text_refusal) + "\n" + refused.join("\n"), qd::ui::vbExclamation,
                       q(mod_var::program_title()), this);
}

// Fills the match grid from matches_. Redrawing is off until the end, so the many cell changes
// appear in one step. Only the first four columns are coloured; the tick column keeps the grid's
// own colours.
void Form_scelta_camp::show_matches()
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    g.setRedraw(false);
    g.setRows(static_cast<int>(matches_.size()) + 1);
    const QColor navy(0, 0, 128), white(255, 255, 255), pale(198, 239, 255);
    for (std::size_t i = 0; i < matches_.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const PickerMatch& m = matches_[i];
        g.setTextMatrix(r, 0, m.number);
        g.setTextMatrix(r, 1, m.date);
        g.setTextMatrix(r, 2, m.team_a);
        g.setTextMatrix(r, 3, m.team_b);
        g.setTextMatrix(r, 4, m.ticked ? tr_q("SI") : QString());
        for (int c = 0; c < 4; ++c) {
            g.set_cell_back_color(r, c, c < 2 ? navy : pale);
            g.set_cell_fore_color(r, c, c < 2 ? white : navy);
        }
    }
    // A date is read whole, never cut.
    g.widen_col_to_texts(1);
    g.setRedraw(true);
}

// Rewrites the whole grid of chosen matches from chosen_. The order of the cells must follow the
// headings set in build_cup_panel(). With no match chosen only the heading row is left.
void Form_scelta_camp::show_chosen()
{
    qd::ui::FlexGrid& g = *MSFlexGrid2;
    g.setRows(static_cast<int>(chosen_.size()) + 1);
    for (std::size_t i = 0; i < chosen_.size(); ++i) {
        const CupChoice& c = chosen_[i];
        const std::string cells[7] = {c.competition, c.season, c.archive_file, c.match_number, c.match_date, c.team_a, c.team_b};
        for (int k = 0; k < 7; ++k) g.setTextMatrix(static_cast<int>(i) + 1, k, cells[k]);
    }
    g.widen_col_to_texts(4);  // the dates, whole
    lbltitologriglia->setText(q(chosen_caption(chosen_.size(), [](std::string_view t) { return mod_var::translate_text(t); })));
}

void Form_scelta_camp::ListView1_Click(int item)
{
    // Positions count from 1 here, so item 1 is items_[0]; 0 and values past the end are ignored.
    if (item < 1 || item > static_cast<int>(items_.size())) return;
    carica_campionato(q(items_[static_cast<std::size_t>(item) - 1].file_name));
}

// Ticks or unticks one match of the shown archive and keeps four places in step: the match itself,
// the chosen list, the archive and both grids. A match that cannot be chosen is refused before
// anything changes. A newly ticked match becomes the current one of the chosen list.
void Form_scelta_camp::set_match_tick(int grid_row, bool ticked)
{
    if (shown_item_ < 0 || grid_row < 1 || grid_row > static_cast<int>(matches_.size())) return;
    PickerMatch& m = matches_[static_cast<std::size_t>(grid_row) - 1];
    if (ticked) {
        const CupChoice c = chosen_from(items_[static_cast<std::size_t>(shown_item_)], m);
        if (const auto refusal = chosen_match_refusal(c)) {
            qd::ui::MsgBox(tr_q(*refusal), qd::ui::vbExclamation, q(mod_var::program_title()), this);
            return;
        }
        m.ticked = true;
        chosen_.push_back(c);
        chosen_current_ = static_cast<int>(chosen_.size()) - 1;
    } else {
        m.ticked = false;
        remove_first_like(chosen_, m);
    }
    MSFlexGrid1->setTextMatrix(grid_row, 4, m.ticked ? tr_q("SI") : QString());
    conferma_selezione();
    show_chosen();
}

// Writes the ticks of all the matches shown back to their archive, not just the last one changed.
// After a failure the user is told and the ticks on screen stay as they are.
void Form_scelta_camp::conferma_selezione()
{
    if (shown_item_ < 0) return;
    try {
        write_back_ticks(mod_var::archive_folder, items_[static_cast<std::size_t>(shown_item_)].file_name, matches_);
    } catch (const std::exception& e) {
        tell_failure(tr_q("Impossibile salvare le partite da analizzare nell'archivio."), e);
    }
}

void Form_scelta_camp::mnueliminaselezionata_Click()
{
    // A position outside the list falls back to the first match; the test for an empty list must
    // come before the position is used.
    if (chosen_current_ < 0 || chosen_current_ >= static_cast<int>(chosen_.size())) chosen_current_ = 0;
    if (chosen_.empty()) return;
    qd::ui::HourglassPointer hourglass;
    // A copy, not a reference: the entry is erased below, and its archive name is still needed
    // afterwards.
    const CupChoice c = chosen_[static_cast<std::size_t>(chosen_current_)];
    // Done before the erasing, so that an exception here leaves the match in the list.
    cancel_chosen_match(mod_var::archive_folder, c);
    chosen_.erase(chosen_.begin() + chosen_current_);
    // The position stays on the match that moved up, or steps back from the end: deleting position
    // 2 of three matches leaves 1, and deleting the last remaining one leaves -1.
    chosen_current_ = chosen_.empty() ? -1 : std::min(chosen_current_, static_cast<int>(chosen_.size()) - 1);
    // If the match belongs to the archive on screen, that archive is read again so that its grid
    // shows the new state.
    if (shown_item_ >= 0 && items_[static_cast<std::size_t>(shown_item_)].file_name == c.archive_file)
        carica_campionato(q(c.archive_file));
    show_chosen();
}

// Works from the front of the list through the command for a single match, so each removal also
// goes through the archive and the grids.
void Form_scelta_camp::mnututte_Click()
{
    while (!chosen_.empty()) {
        chosen_current_ = 0;
        mnueliminaselezionata_Click();
    }
}

// Saves the chosen matches and returns to the league panel. The cup tick is set only after the
// list has been written; on a failure the cup panel stays open with the choice intact. An empty
// list writes nothing and simply goes back.
void Form_scelta_camp::cmdconferma_Click()
{
    if (!chosen_.empty()) {
        try {
            write_cup_choices(mod_var::archive_folder, chosen_);
            model_.cups_ticked = true;
            show_model();
        } catch (const std::exception& e) {
            tell_failure(tr_q("Impossibile scrivere l'elenco delle partite scelte."), e);
            return;
        }
    }
    cmdannulla_Click();
}

// Makes the window available by name, so that callers can open it without knowing its class. It is
// created without a parent: the one offered by the caller is not used.
void register_Form_scelta_camp()
{
    qd::shell::ui::register_window_factory("Form_scelta_camp", [](QWidget*) -> QWidget* { return new Form_scelta_camp(); });
}

}  // namespace qd::analysis::ui
