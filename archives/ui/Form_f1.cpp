/*
 * Runs the Formula 1 archive window: it lists the championships, loads the chosen one into a
 * seven-column grid and lets the user add, edit and delete single rows or enter whole grands prix.
 * model_ holds the shared state: the open database, the rows last loaded (grid row r is rows[r -
 * 1]) and the editor mode, which decides what clicks, saving and closing do. A successful change
 * is followed by a compaction and a reload, so grid and file agree again. An archive held by
 * another program unloads the window in the middle of a handler, so code after such calls tests
 * unloading_ or is_loaded() first.
 */
#include "archives/ui/Form_f1.h"

#include <cmath>
#include "archives/ui/unsaved_question.h"

#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "archives/archive_folder.h"
#include "archives/archive_list_panel.h"
#include "archives/ui/archive_list_view.h"
#include "archives/ui/Form_f1a.h"
#include "archives/ui/Form_f1b.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_parts.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::archives::ui {

using namespace qd::ui;
using qd::shell::ui::guarded;
using qd::shell::ui::run_handler;
using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }
QString title_2012() { return QString::fromStdString(mod_var::program_title()); }

// Colours of a label with a background of its own.
void paint_label(QLabel* l, const QColor& back, const QColor& fore, bool framed = false)
{
    // Each arg fills the lowest marker still open, so the text colour has to come before the
    // background. setStyleSheet replaces the whole sheet, which lets this override the transparent
    // one that label() sets.
    l->setStyleSheet(QString("QLabel { color: rgb(%1, %2, %3); background-color: rgb(%4, %5, %6); border: %7; }")
                         .arg(fore.red())
                         .arg(fore.green())
                         .arg(fore.blue())
                         .arg(back.red())
                         .arg(back.green())
                         .arg(back.blue())
                         .arg(framed ? "1px solid black" : "none"));
}



// A null name leaves the label without an object name. The transparent background lets the colour
// of the panel beneath show through.
QLabel* label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h,
              const QColor& fore = QColor(0, 0, 128))
{
    auto* lb = new QLabel(text, parent);
    if (name) lb->setObjectName(name);
    move_twips(lb, l, t, w, h);
    lb->setStyleSheet(QString("QLabel { color: rgb(%1, %2, %3); background: transparent; }")
                          .arg(fore.red())
                          .arg(fore.green())
                          .arg(fore.blue()));
    return lb;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    move_twips(b, l, t, w, h);
    return b;
}

TextBox* box(QWidget* parent, const QString& name, double l, double t, double w, double h)
{
    auto* b = new TextBox(parent);
    b->setObjectName(name);
    move_twips(b, l, t, w, h);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

// Background of the grid rows while the row editor is open over them.
const QColor kEditingBack{0xE0, 0xE0, 0xE0};

// The labels of the editor's boxes, as the user knows them.
const char* const kBoxLabels[7] = {"N. GP", "Data", "Gran Premio", "Pilota", "Team", "Posizione di partenza",
                                   "Posizione di arrivo"};

// Both codes mean that something else holds the file. Callers answer them with archive_in_use,
// which closes the window, instead of showing an ordinary error.
bool in_use_error(const db::DbError& e)
{
    return e.code() == db::err::exclusive_held || e.code() == db::err::file_in_use;
}

}  // namespace

// A static inside the function is created on first use, so other code can set its hooks at
// start-up whatever the order of initialisation. A hook left unset is skipped by the methods that
// call it.
F1StandingsHooks& f1_standings_hooks()
{
    static F1StandingsHooks hooks;
    return hooks;
}

// Gives the reason why the text cannot be stored, with the box named in the interface language, or
// an empty string when the text is acceptable.
QString f1_unstorable_message(const std::string& box_label, const QString& text)
{
    const std::optional<std::string> refusal = typed_text_refusal(
        tr_text(box_label).toStdString(), text.toStdString(),
        [](const std::string& italian) { return mod_var::translate_text(italian); });
    return refusal ? q(*refusal) : QString();
}

// ---------------------------------------------------------------------------

namespace {
// The grid's designed column widths, its width and the window's (twips).
constexpr double kF1ColumnWidths[7] = {600, 1150, 1500, 1600, 1600, 1150, 1050};
// The designed columns add up to 8650 twips, which leaves 290 of this width beside them.
constexpr double kF1GridWidth = 8940;
// The grid starts at 135 and ends at 9075, so the same 135 twips remain on its right.
constexpr double kF1WindowWidth = 9210;
}  // namespace

// The order matters: the controls must exist before the grid is set up, and the captions must be
// translated before fit_columns measures them. The list is rebuilt and shown before a championship
// is picked from it.
Form_f1::Form_f1(QWidget* parent) : Form("Form_f1", parent)
{
    model_.archive_folder = mod_var::archive_folder;
    // Its menu bar, `mnutemp` (one blank, disabled), stands in for the main menus while it is active.
    qd::shell::ui::own_menu_bar(this, QStringLiteral(" "));
    build_layout();
    carica_msflexgrid();
    qd::shell::ui::translate_captions(this);
    // The headings whole in the language of the moment, also while no
    // championship fills the grid.
    fit_columns();
    if (auto* main = ::MDIForm1::instance()) main->Skin2.ApplySkin(this);
    inizializza_griglia();
    scrivi_lista();
    carica_griglia();
    // Item i stands for i + 2 participants; cmdnewgp_Click relies on this when it selects count -
    // 2.
    for (int i = 2; i <= 30; ++i) Combo1->AddItem(QString::number(i));
    // Should this raise Click, aggiorna_piloti does nothing, because the new grand prix panel is
    // still hidden.
    Combo1->setListIndex(0);
    // The first championship it can read (those that wait for their folder are named).
    const int first = item_to_open(
        ListView1, model_.archive_folder, f1_archive_prefix,
        [](const ListItem* item) { return item->SubItems(2).toStdString(); },
        [this](const ListItem* item) { return archive_label(ListView1, item->SubItems(2).toStdString()); }, this);
    // List positions count from 1, so zero means that no archive could be opened and the grid
    // keeps only its headings.
    if (first > 0) {
        ListView1->select_item(first);
        // This first load skips the integrity check, which runs when the user clicks the list.
        if (const std::optional<ArchiveListRecord> e = selected_entry()) carica_campionato(e->file_name);
    }
    mod_dichiarazioni::center_in_main_window(this);
}

Form_f1::~Form_f1()
{
    // Done here because the base destructor, which deletes the child controls, runs only after the
    // members of this class are gone.
    qd::ui::detach_children(this);
    close_archive();
}

// Creates the controls and connects them, with no data yet. Handlers run through run_handler or
// guarded, so an exception does not travel into Qt.
void Form_f1::build_layout()
{
    QFont f("Arial");
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    setCaption("Gestione Archivi  Formula 1");
    // A title bar to move the window by, without control box: the window is
    // left by "Esci".
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    move_twips(this, 150, 435, kF1WindowWidth, 7260);

    Frame2 = panel(this, "Frame2", 120, 45, 4080, 1920, QColor(0, 0, 192));
    Label4 = label(Frame2, "Label4", "Elenco Archivi in Memoria", 0, 30, 4080, 240, Qt::white);
    paint_label(Label4, QColor(0, 0, 192), Qt::white);
    Label4->setAlignment(Qt::AlignCenter);
    ListView1 = new ListView(Frame2);
    ListView1->setObjectName("ListView1");
    move_twips(ListView1, 0, 270, 4080, 1650);
    connect(ListView1, &ListView::ItemClick, this, [this](ListItem*) { run_handler(this, [this] { ListView1_Click(); }); });
    // The list's pop-up menu opens only on the right button; a left click loads the championship
    // through ItemClick.
    connect(ListView1, &ListView::MouseDown, this, [this](int b, int, double, double) {
        run_handler(this, [this, b] {
            if (b == vbRightButton) popup(mnuelimina);
        });
    });

    Frame1 = panel(this, "Frame1", 4560, 45, 4515, 2025, QColor(210, 215, 242));
    QFont small("Arial");
    small.setPointSizeF(8.25);
    Label2[0] = label(Frame1, "Label2_0",
                      "Per caricare una Competizione basta selezionarla dall'elenco degli archivi in memoria.", 195,
                      90, 4125, 420);
    Label2[1] = label(Frame1, "Label2_1",
                      "L'inserimento dei piloti va fatto cliccando sul pulsante \"Inserimento Dati\". Per modificare "
                      "i dati relativi ad un pilota si deve cliccare 2 volte sul pilota stesso. Per eliminare un "
                      "pilota, selezionarlo e cliccare sul pulsante \"Elimina Selezione\"",
                      195, 525, 4125, 1020);
    for (QLabel* l : Label2) {
        l->setFont(small);
        l->setWordWrap(true);
    }
    cmdnuovacomp = button(Frame1, "cmdnuovacomp", "&Crea Nuovo Campionato", 195, 1620, 2865, 345);
    cmdnewgp = button(Frame1, "cmdnewgp", "Nuovo GP", 3120, 1620, 1200, 345);

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    move_twips(MSFlexGrid1, 135, 2220, kF1GridWidth, 3975);
    // Clicks and double clicks act on a row only when they fell on one: the
    // heading row, the blank below the last row and the blank right of the
    // last column are no row.
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] {
        run_handler(this, [this] {
            if (MSFlexGrid1->MouseRow() >= MSFlexGrid1->FixedRows() && MSFlexGrid1->MouseCol() >= 0)
                MSFlexGrid1_Click();
        });
    });
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this] {
        run_handler(this, [this] {
            if (MSFlexGrid1->MouseRow() >= MSFlexGrid1->FixedRows() && MSFlexGrid1->MouseCol() >= 0)
                MSFlexGrid1_DblClick();
        });
    });
    connect(MSFlexGrid1, &FlexGrid::MouseDown, this, [this](int b, int, double, double) {
        run_handler(this, [this, b] { MSFlexGrid1_MouseDown(b); });
    });

    // The grid ends at 2220 + 3975 = 6195, so this row of buttons starts 135 twips below it and
    // the next one 465 further down.
    Command1 = button(this, "Command1", "Inserimento &Dati", 135, 6330, 2835, 345);
    cmdelimina = button(this, "cmdelimina", "&Elimina Selezione", 3097, 6330, 2835, 345);
    cmdvis_gp = button(this, "cmdvis_gp", "&Visualizza per Gran Premio", 6060, 6330, 3015, 345);
    cmdpiloti = button(this, "cmdpiloti", "Classifica &Piloti", 135, 6795, 2835, 345);
    cmdriepilogo = button(this, "cmdriepilogo", "&Riepilogo", 3097, 6795, 2835, 345);
    cmdesci = button(this, "cmdesci", "&Esci", 6060, 6795, 3015, 345);
    // Escape leaves the window as "Esci" does.
    qd::ui::set_cancel_button(this, cmdesci);

    connect(Command1, &QPushButton::clicked, this, guarded(this, &Form_f1::Command1_Click));
    connect(cmdelimina, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdelimina_Click));
    connect(cmdvis_gp, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdvis_gp_Click));
    connect(cmdpiloti, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdpiloti_Click));
    connect(cmdriepilogo, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdriepilogo_Click));
    connect(cmdesci, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdesci_Click));
    connect(cmdnuovacomp, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdnuovacomp_Click));
    connect(cmdnewgp, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdnewgp_Click));

    // Pop-up menus of the list and the grid.
    mnuelimina = new QMenu("Elimina", this);
    mnuelimina->setObjectName("mnuelimina");
    mnueliminasel = mnuelimina->addAction("Elimina Competizione Selezionata");
    mnueliminasel->setObjectName("mnueliminasel");
    connect(mnueliminasel, &QAction::triggered, this, guarded(this, &Form_f1::mnueliminasel_Click));
    mnudettaglio = new QMenu("Dettaglio", this);
    mnudettaglio->setObjectName("mnudettaglio");
    mnudettgp = mnudettaglio->addAction("Dettaglio Gran Premio");
    mnudettgp->setObjectName("mnudettgp");
    mnudettpilota = mnudettaglio->addAction("Dettaglio Pilota");
    mnudettpilota->setObjectName("mnudettpilota");
    connect(mnudettgp, &QAction::triggered, this, guarded(this, &Form_f1::mnudettgp_Click));
    connect(mnudettpilota, &QAction::triggered, this, guarded(this, &Form_f1::mnudettpilota_Click));
    mnuannulla = new QMenu("Annulla Dettaglio", this);
    mnuannulla->setObjectName("mnuannulla");
    mnuannulladet = mnuannulla->addAction("Annulla Dettaglio");
    mnuannulladet->setObjectName("mnuannulladet");
    connect(mnuannulladet, &QAction::triggered, this, guarded(this, &Form_f1::mnuannulladet_Click));

    // Both panels are built after the grid and stay hidden. They have to exist before
    // set_panel_over ties them to their cancel buttons.
    build_editor();
    build_newgp_panel();
    // The row editor and the new grand prix panel keep the keys while they
    // show over the grid; Escape leaves each as its "Annulla" does.
    set_panel_over(frame_modifica, cmdannulla);
    set_panel_over(Frame_newgp, Command3);
}

// The panel has two parts: the boxes in the upper 2955 twips and the band for copying a grand prix
// below them. open_editor_panel picks the height, and so decides whether the band can be seen.
void Form_f1::build_editor()
{
    frame_modifica = panel(this, "frame_modifica", 420, 2265, 8370, 3840, QColor(0, 0, 128));
    frame_modifica->hide();
    auto* inner = panel(frame_modifica, "Shape_modifica", 15, 15, 8340, 2940, QColor(0xD2, 0xD7, 0xF2));
    // Left and top of the label, then left, top and width of the box; the height is the same for
    // all the boxes.
    struct Place {
        double ll, lt, bl, bt, bw;
    };
    // Entry i places label and box i, in the order of the grid's columns. Other code counts on
    // this shared order, for instance when a double click puts the focus in the box of the clicked
    // column.
    const Place places[7] = {{375, 345, 990, 285, 1275},   {2400, 345, 2880, 285, 1365}, {330, 720, 315, 960, 3945},
                             {315, 1785, 960, 1725, 3285}, {315, 2310, 945, 2250, 3285}, {4935, 577, 7215, 517, 600},
                             {4935, 1702, 7275, 1642, 600}};
    for (int i = 0; i < 7; ++i) {
        const Place& p = places[i];
        // The two position labels are the longest and get 2250 twips, the grand prix label 1500
        // and the rest 600.
        const double lw = i >= 5 ? 2250 : (i == 2 ? 1500 : 600);
        label(inner, nullptr, kBoxLabels[i], p.ll, p.lt, lw, 255);
        txtarchivio[i] = box(inner, QString("txtarchivio_%1").arg(i), p.bl, p.bt, p.bw, 360);
        // The filter sees a key before the box does, which is how unwanted characters are kept
        // out.
        txtarchivio[i]->installEventFilter(this);
        // textEdited reports typing only. Texts the program sets with setText do not raise it, so
        // they start neither the completion nor the date slashes.
        connect(txtarchivio[i], &QLineEdit::textEdited, this,
                [this, i](const QString&) { run_handler(this, [this, i] { txtarchivio_Edited(i); }); });
    }
    cmdannulla = button(inner, "cmdannulla", "&Annulla", 4830, 2430, 1590, 345);
    cmdsalva = button(inner, "cmdsalva", "&Salva", 6555, 2415, 1590, 360);
    // Starts at 2970, below the 2955 twips shown for an existing row, so it appears only when a
    // new row is being added.
    auto* band = panel(frame_modifica, "band_nuovogp", 15, 2970, 8340, 855, QColor(0xFF, 0x80, 0x80));
    Label7 = label(band, "Label7",
                   "Per inserire un nuovo Gran Premio Completo  utilizzando  i  piloti partecipanti all'ultimo Gran "
                   "Premio Disputato, inserire: Numero, Data, Gran Premio e cliccare sul tasto Nuovo GP",
                   120, 60, 6600, 735);
    Label7->setWordWrap(true);
    QFont small("Arial");
    small.setPointSizeF(8.25);
    Label7->setFont(small);
    cmdnuovogp = button(band, "cmdnuovogp", "Nuovo GP", 6840, 240, 1365, 405);
    connect(cmdannulla, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdannulla_Click));
    connect(cmdsalva, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdsalva_Click));
    connect(cmdnuovogp, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdnuovogp_Click));
}

// The panel lies exactly over the grid. Its boxes are numbered date 0, number 1 and name 2, while
// the functions that write a grand prix count number 0, date 1 and name 2; cmdcomfermagp_Click
// converts between the two.
void Form_f1::build_newgp_panel()
{
    Frame_newgp = panel(this, "Frame_newgp", 135, 2220, 8940, 3975, QColor(0xC0, 0xC0, 0xFF));
    Frame_newgp->hide();
    auto* back = panel(Frame_newgp, "Shape3", 105, 135, 4380, 1860, QColor(0xBF, 0xEB, 0xFF));
    label(back, "Label5_0", "Data", 90, 180, 480, 255);
    txtnewgp[0] = box(back, "txtnewgp_0", 585, 120, 1215, 360);
    label(back, "Label5_1", "Numero G.P.", 1995, 180, 1260, 255);
    txtnewgp[1] = box(back, "txtnewgp_1", 3300, 120, 915, 360);
    label(back, "Label3_0", "Gran Premio", 90, 765, 1260, 255);
    txtnewgp[2] = box(back, "txtnewgp_2", 1410, 735, 2805, 360);
    label(back, "Label3_1", "Numero Piloti Partecipanti", 90, 1425, 2700, 255);
    Combo1 = new ComboBox(back);
    Combo1->setObjectName("Combo1");
    move_twips(Combo1, 2895, 1335, 1320, 360);
    Combo1->setEditable(false);   // a count is chosen, never typed
    connect(Combo1, &ComboBox::Click, this, guarded(this, &Form_f1::Combo1_Click));
    Label6_0 = label(Frame_newgp, "Label6_0", "Elenco Piloti Partecipanti", 4620, 210, 3975, 285, Qt::white);
    Label6_0->setAlignment(Qt::AlignCenter);
    paint_label(Label6_0, QColor(0xFF, 0x80, 0x80), Qt::white, true);
    Label6_1 = label(Frame_newgp, "Label6_1", "Nome Pilota", 5040, 510, 1890, 270, Qt::white);
    Label6_2 = label(Frame_newgp, "Label6_2", "Scuderia", 6975, 510, 1320, 270, Qt::white);
    for (QLabel* l : {Label6_1, Label6_2}) {
        l->setAlignment(Qt::AlignCenter);
        paint_label(l, QColor(0, 0, 128), Qt::white);
    }
    frame_est = new QScrollArea(Frame_newgp);
    frame_est->setObjectName("frame_est");
    move_twips(frame_est, 4620, 795, 4215, 2145);
    // The inner widget keeps the height aggiorna_piloti gives it, and the area scrolls over it. If
    // the area resized it, rows beyond the visible part would be lost.
    frame_est->setWidgetResizable(false);
    frame_est->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands it over to the scroll area.
    Frame_int = new QWidget;
    Frame_int->setObjectName("Frame_int");
    move_twips(Frame_int, 0, 0, 3690, 360);
    frame_est->setWidget(Frame_int);
    Command3 = button(Frame_newgp, "Command3", "&Annulla", 105, 2280 + 1000, 1905, 360);
    cmdcomfermagp = button(Frame_newgp, "cmdcomfermagp", "&Conferma", 2580, 2280 + 1000, 1905, 360);
    connect(Command3, &QPushButton::clicked, this, guarded(this, &Form_f1::Command3_Click));
    connect(cmdcomfermagp, &QPushButton::clicked, this, guarded(this, &Form_f1::cmdcomfermagp_Click));
}

// --- colours and the grid ------------------------------------------------------

QColor Form_f1::colorecella(int n)
{
    // paint_row passes the column plus 1 here: column 0 (n = 1) becomes dark blue, columns 1 and 2
    // (n = 2 and 3) pale blue. From column 3 on the result is an invalid QColor.
    if (n == 0 || n == 1) return QColor(0, 0, 128);
    if (n == 2 || n == 3) return QColor(198, 239, 255);
    return {};
}

QColor Form_f1::colorecella2(int n)
{
    // The counterpart of colorecella: for the same n, white text on the dark blue and dark blue
    // text on the pale blue.
    if (n == 0 || n == 1) return QColor(255, 255, 255);
    if (n == 2 || n == 3) return QColor(0, 0, 128);
    return {};
}

// Leaves the grid with its heading row and no data. The widths set here are only the starting
// point that fit_columns returns to before each fit.
void Form_f1::carica_msflexgrid()
{
    MSFlexGrid1->setCols(7);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(0);
    const char* heads[7] = {"N.GP", "Data", "Circuito", "Pilota", "Team", "Pos.Partenza", "Pos.Arrivo"};
    for (int c = 0; c < 7; ++c) {
        MSFlexGrid1->setColWidth(c, kF1ColumnWidths[c]);
        MSFlexGrid1->setColAlignment(c, flexAlignCenterCenter);
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
        qd::shell::ui::set_grid_heading(MSFlexGrid1, 0, c, heads[c]);
    }
}

int Form_f1::grid_data_rows() const
{
    return MSFlexGrid1->Rows() - 1;
}

void Form_f1::paint_row(int r, bool editing)
{
    for (int c = 0; c < 7; ++c) {
        MSFlexGrid1->set_cell_back_color(r, c, editing ? kEditingBack : colorecella(c + 1));
        MSFlexGrid1->set_cell_fore_color(r, c, colorecella2(editing ? c : c + 1));
    }
}

// The one place that puts rows into the grid. It stores them in model_.rows as well, because the
// click, detail, edit and delete handlers find a record through its grid row minus 1.
void Form_f1::fill_grid(const std::vector<F1Row>& rows)
{
    model_.rows = rows;
    MSFlexGrid1->setRedraw(false);
    // Cutting the grid down to its heading first drops the old rows, so the new ones do not take
    // over their highlight colours.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(static_cast<int>(rows.size()) + 1);
    for (int i = 1; i <= static_cast<int>(rows.size()); ++i) {
        // Fields count from 1 and grid columns from 0, hence j - 1.
        for (int j = 1; j <= 7; ++j) MSFlexGrid1->setTextMatrix(i, j - 1, f1_cell_text(rows[i - 1], j));
        paint_row(i, false);
    }
    if (!rows.empty()) {
        // The fill leaves the current cell on the last row written, the view on row 1.
        MSFlexGrid1->setRow(static_cast<int>(rows.size()));
        MSFlexGrid1->setCol(6);
    }
    // Fitted while redrawing is off, so the columns are not seen jumping from their designed
    // widths to the fitted ones.
    fit_columns();
    MSFlexGrid1->setRedraw(true);
    if (!rows.empty()) MSFlexGrid1->setTopRow(1);
}

void Form_f1::fit_columns()
{
    // Every column as wide as its heading and its texts in the language of
    // the moment; the driver and team columns up to a cap beyond which a
    // name is drawn cut with "…" (its tooltip gives it whole). The grid and
    // the window widen by what the columns take beyond their designed widths.
    constexpr double kNameCap = 2700;
    double extra = 0;
    for (int c = 0; c < 7; ++c) {
        // Back to the designed width first: the next call only widens, so without this a column
        // would never shrink after a long name had gone.
        MSFlexGrid1->setColWidth(c, kF1ColumnWidths[c]);
        MSFlexGrid1->widen_col_to_texts(c);
        if ((c == 3 || c == 4) && MSFlexGrid1->ColWidth(c) > kNameCap) MSFlexGrid1->setColWidth(c, kNameCap);
        // Sums what the columns take beyond their design. A driver column at its cap of 2700
        // instead of 1600 adds 1100, which makes the grid 10040 and the window 10310 twips wide.
        extra += MSFlexGrid1->ColWidth(c) - kF1ColumnWidths[c];
    }
    set_width_twips(MSFlexGrid1, kF1GridWidth + extra);
    // The window is sized only when the width asked for changes: its frame
    // may be wider than asked (what its controls need), and asking the same
    // width again would narrow the frame for a moment and place it anew.
    const double window_width = kF1WindowWidth + extra;
    // 15 twips are one pixel at 96 dpi; smaller differences are rounding and are not worth a
    // resize.
    if (std::abs(asked_window_width_ - window_width) >= 15) {
        asked_window_width_ = window_width;
        if (std::abs(width_twips(this) - window_width) >= 15) set_width_twips(this, window_width);
    }
}

void Form_f1::translate_texts()
{
    // The headings in the new language: the columns fitted to them again.
    fit_columns();
}

// --- the list of championships -----------------------------------------------------

namespace {
// Built anew for each call, so the headings and the filling of the list work from the same
// settings. The type column is what selected_entry later reads as sub-item 3.
ArchiveListStyle f1_list_style()
{
    ArchiveListStyle style;
    style.kind = ArchiveKind::Formula1;
    style.rule = SeasonColumnRule::ArchiveWindow;
    style.name_heading = "Campionato {Formula 1}";
    style.type_column = true;
    return style;
}
}  // namespace

void Form_f1::inizializza_griglia()
{
    qd::archives::ui::inizializza_griglia(ListView1, f1_list_style());
}

// A failure is told to the user and goes no further, so the constructor and the deletion can carry
// on with whatever list there is.
void Form_f1::scrivi_lista()
{
    // The shared rebuild; the archives it had to leave out are named here.
    try {
        ArchiveListRefresh list = refresh_archive_list(model_.archive_folder, ArchiveKind::Formula1);
        // Those that wait for their folder are named by the load, once.
        const std::vector<std::string> waiting = archives_waiting_in(model_.archive_folder, f1_archive_prefix);
        QStringList names;
        for (const SkippedArchive& a : list.skipped)
            if (std::find(waiting.begin(), waiting.end(), a.file_name) == waiting.end()) names << q(a.file_name);
        if (!names.isEmpty())
            MsgBox(tr_text("Archivi che non si possono leggere, non elencati:") + " " + names.join(", "),
                   vbOKOnly | vbExclamation, title_2012(), this);
        // The list could still be gathered here; only writing it down failed, so this message is
        // separate from the one for an unreadable folder.
        if (list.write_error)
            MsgBox(tr_text("Impossibile scrivere l'elenco degli archivi") + " " + q(std::string(f1_list_file)),
                   vbOKOnly | vbExclamation, title_2012(), this);
    } catch (const std::exception& e) {
        MsgBox(tr_text("Impossibile leggere la cartella degli archivi") + "\n" + qd::ui::error_text(e), vbOKOnly | vbExclamation,
               title_2012(), this);
    }
}

void Form_f1::carica_griglia()
{
    qd::archives::ui::carica_griglia(ListView1, model_.archive_folder, f1_list_style(), this);
    // Only the selection is set here. Loading the rows is left to the caller, and the constructor
    // may move the selection to another item.
    if (ListView1->count() > 0) ListView1->select_item(1);
}

// Puts the list record together from the selected line: season in sub-item 1, file name in 2, type
// in 3. A line without a file name counts as no selection, because the callers go on to open or
// delete that file.
std::optional<ArchiveListRecord> Form_f1::selected_entry() const
{
    ListItem* it = ListView1->SelectedItem();
    if (!it || it->SubItems(2).isEmpty()) return std::nullopt;
    // An empty text becomes an empty Cell, so a missing value is not mistaken for a stored one.
    auto cell = [](const QString& t) { return t.isEmpty() ? Cell{} : Cell{t.toStdString()}; };
    // The name as stored, whatever language the list shows it in.
    return ArchiveListRecord{it->SubItems(2).toStdString(),
                             {cell(qd::shell::ui::list_item_source(it, 0)), cell(it->SubItems(1)), cell(it->SubItems(3))}};
}

// --- loading ------------------------------------------------------------------------------

void Form_f1::close_archive()
{
    // loaded_archive_name is deliberately left alone: after a compaction or a stay in another
    // window it still tells which championship to open again.
    model_.db.close();
}

// These two windows show data of the championship loaded here, so they go when it changes, is
// deleted or this window closes.
void Form_f1::unload_championship_views()
{
    for (const char* name : {"Form_f1b", "Form_f1d"})
        if (Form* view = find_form(name)) view->Unload();
}

// Tells the user and then unloads this window. A caller must not use the window afterwards without
// asking is_loaded() or unloading_.
void Form_f1::archive_in_use(const std::string& file)
{
    MsgBox(tr_text("Il file %1 necessario per la funzione scelta è utilizzato da un altra applicazione. Chiudere "
                   "l'applicazione che utilizza il file.")
               .arg(q(file)),
           vbOKOnly, title_2012(), this);
    Unload();
}

// Loads the selected championship: integrity check first, then the rows. It does nothing while a
// row is being edited, so code that reloads after a change has to close the editor beforehand.
void Form_f1::ListView1_Click()
{
    const std::optional<ArchiveListRecord> e = selected_entry();
    if (!e || model_.editor != F1EditorMode::Closed || unloading_) return;
    const std::string file = e->file_name;
    HourglassPointer hourglass;
    RedrawFreeze freeze(::MDIForm1::instance());
    // A click on the championship already loaded leaves its views open.
    if (file != model_.loaded_archive_name) unload_championship_views();
    // The list stays disabled during the load, so a second click cannot start another one halfway
    // through.
    ListView1->setEnabled(false);
    MSFlexGrid1->setRows(1);
    controllo_integrita(file);
    // The check may have found the file held elsewhere and unloaded the window; neither the load
    // nor the controls may be touched then.
    if (!is_loaded()) return;
    carica_campionato(file);
    if (!is_loaded()) return;
    ListView1->setEnabled(true);
    do_events();
}

// Opens the archive and checks it before its rows are read. Apart from a file in use, errors are
// swallowed here, because carica_campionato meets the same archive next and reports what it cannot
// read.
void Form_f1::controllo_integrita(const std::string& nomedb)
{
    try {
        close_archive();
        model_.db = open_f1_archive(model_.archive_folder, nomedb);
        // An archive that cannot be written (a read-only folder) is only read.
        if (db::database_writable(model_.db.path())) check_integrity(model_.db);
    } catch (const db::DbError& e) {
        if (in_use_error(e)) return archive_in_use(nomedb);
        // The archive stays as it was; the load that follows shows it.
    } catch (const std::exception&) {
    }
}

void Form_f1::carica_campionato(const std::string& nomedb)
{
    // grid_source decides which rows this load shows: all of them, or those of one circuit or
    // driver.
    const F1View view = model_.grid_source.next_load();
    try {
        // The open database is reused only when both the name last loaded and the name of the open
        // file match. After controllo_integrita has opened a newly chosen file, the first still
        // names the old championship, so the file is opened again.
        if (!model_.db.is_open() || model_.loaded_archive_name != nomedb ||
            model_.db.path().filename().string() != nomedb) {
            close_archive();
            model_.db = open_f1_archive(model_.archive_folder, nomedb);
        }
        // Set before the rows are read, so after a failed read the window still knows which
        // championship was asked for.
        model_.loaded_archive_name = nomedb;
        setTag(q(nomedb));
        HourglassPointer hourglass;
        F1Rows rows = load_f1_rows(model_.db, view);
        fill_grid(rows.rows);
        // A row whose date cannot be read is left out of the grid. Giving their number keeps the
        // user from taking the shorter list for the whole archive.
        if (rows.unreadable > 0)
            MsgBox(tr_text("Righe dell'archivio non mostrate perché la data non è leggibile:") + " " +
                       QString::number(rows.unreadable),
                   vbOKOnly | vbExclamation, title_2012(), this);
    } catch (const db::DbError& e) {
        if (in_use_error(e)) return archive_in_use(nomedb);
        // Grid and model_.rows are emptied together; otherwise a grid row could lead to a record
        // of the championship shown before.
        MSFlexGrid1->setRows(1);
        model_.rows.clear();
        MsgBox(tr_text("Impossibile leggere l'archivio") + " " + q(nomedb) + "\n" + qd::ui::error_text(e),
               vbOKOnly | vbExclamation, title_2012(), this);
    } catch (const std::exception& e) {
        MSFlexGrid1->setRows(1);
        model_.rows.clear();
        MsgBox(tr_text("Impossibile leggere l'archivio") + " " + q(nomedb) + "\n" + qd::ui::error_text(e),
               vbOKOnly | vbExclamation, title_2012(), this);
    }
}

// True only when the archive was both compacted and opened again. A false result may also mean
// that the window has been unloaded.
bool Form_f1::compatta_riprstina(const std::string& nomedb)
{
    // The compaction works on the file itself, so the window's own connection has to let go of it
    // first.
    close_archive();
    bool ok = true;
    try {
        db::compact_database(file_in_folder(model_.archive_folder, nomedb));
    } catch (const db::DbError& e) {
        if (in_use_error(e)) {
            archive_in_use(nomedb);
            return false;
        }
        // Not a reason to stop: the code goes on to open the archive, so the user can keep working
        // on it uncompacted.
        ok = false;
        MsgBox(tr_text("Impossibile compattare l'archivio") + " " + q(nomedb) + "\n" + qd::ui::error_text(e),
               vbOKOnly | vbExclamation, title_2012(), this);
    } catch (const std::exception& e) {
        ok = false;
        MsgBox(tr_text("Impossibile compattare l'archivio") + " " + q(nomedb) + "\n" + qd::ui::error_text(e),
               vbOKOnly | vbExclamation, title_2012(), this);
    }
    try {
        model_.db = open_f1_archive(model_.archive_folder, nomedb);
    } catch (const db::DbError& e) {
        if (in_use_error(e)) archive_in_use(nomedb);
        return false;
    }
    return ok;
}

void Form_f1::report_write_failure(const QString& heading, const std::exception& e)
{
    MsgBox(heading + "\n" + qd::ui::write_failure_sentence(e, archive_label(ListView1, model_.loaded_archive_name)) +
               ".",
           vbOKOnly | vbExclamation, title_2012(), this);
}

// Switches the controls that could load, change or leave the archive. The grid is not among them:
// the row editor leaves it usable, and the new grand prix panel disables it by itself.
void Form_f1::abilita_pulsanti(bool abilitati)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, cmdelimina, cmdesci, cmdnuovacomp, ListView1, cmdnewgp,
                                                      cmdvis_gp, cmdpiloti, cmdriepilogo})
        w->setEnabled(abilitati);
}

// --- grid clicks, details ----------------------------------------------------------------

void Form_f1::MSFlexGrid1_Click()
{
    // isHidden tells whether the panel itself was hidden, whatever the state of the window around
    // it.
    if (!frame_modifica->isHidden() || !Frame_newgp->isHidden()) return;
    const int row = MSFlexGrid1->Row();
    if (row < 1) return;
    for (int c = 0; c < 7; ++c) {
        MSFlexGrid1->set_cell_back_color(row, c, QColor(0, 255, 255));
        MSFlexGrid1->set_cell_fore_color(row, c, QColor(0, 0, 255));
    }
    // Comes after the painting above on purpose: when the clicked row is the one already
    // highlighted, this restores its normal colours, so a second click takes the highlight off.
    if (model_.highlighted_row > 0 && model_.highlighted_row < MSFlexGrid1->Rows()) paint_row(model_.highlighted_row, false);
    // False when the same row was clicked again. cmdelimina_Click asks for this flag, so a row
    // whose highlight has been taken off is not deleted.
    model_.row_selected_flag = model_.highlighted_row != row;
    model_.highlighted_row = row;
}

void Form_f1::popup(QMenu* menu)
{
    last_popup_ = menu;
    qd::ui::popup_menu(menu);
}

void Form_f1::MSFlexGrid1_MouseDown(int b)
{
    if (b != vbRightButton || MSFlexGrid1->Row() < 1 || !frame_modifica->isHidden()) return;
    // In a detail view the only choice offered is the way back; otherwise the menu offers the two
    // details.
    popup(model_.grid_source.detail_view_flag ? mnuannulla : mnudettaglio);
}

void Form_f1::show_detail(F1View view)
{
    if (!model_.db.is_open()) return;
    HourglassPointer hourglass;
    // Recorded in grid_source, whose detail_view_flag selects the pop-up menu. The rows are then
    // read directly, without going through carica_campionato and its next_load.
    model_.grid_source.show_detail(view);
    fill_grid(load_f1_rows(model_.db, view).rows);
}

void Form_f1::mnudettgp_Click()
{
    const int r = MSFlexGrid1->Row();
    // During the adding of a row the grid has one row more than model_.rows, so the limit is the
    // number of records and not of grid rows.
    if (r < 1 || r > static_cast<int>(model_.rows.size())) return;
    show_detail({F1View::Kind::Circuit, model_.rows[static_cast<std::size_t>(r - 1)].circuito.value_or("")});
}

void Form_f1::mnudettpilota_Click()
{
    const int r = MSFlexGrid1->Row();
    if (r < 1 || r > static_cast<int>(model_.rows.size())) return;
    show_detail({F1View::Kind::Driver, model_.rows[static_cast<std::size_t>(r - 1)].pilota.value_or("")});
}

void Form_f1::mnuannulladet_Click()
{
    // The detail has to be cancelled before the reload, which asks grid_source what to show.
    model_.grid_source.cancel_detail();
    if (const std::optional<ArchiveListRecord> e = selected_entry()) carica_campionato(e->file_name);
}

void Form_f1::mnueliminasel_Click()
{
    const std::optional<ArchiveListRecord> e = selected_entry();
    if (!e) return;
    // A copy of the record, so the deletion works on the entry the user confirmed even after the
    // list has been rebuilt.
    const ArchiveListRecord entry = *e;
    // The championship as the list shows it.
    const QString question = tr_text("Eliminare") + " " + ListView1->SelectedItem()->Text() + " - " +
                             q(entry.desc.stagione.value_or(""));
    if (MsgBox(question, vbYesNo | vbQuestion, title_2012(), this) != vbYes) return;
    HourglassPointer hourglass;
    RedrawFreeze freeze(::MDIForm1::instance());
    // The file cannot be relied on to be deletable while this window holds it open, so its views
    // and the connection go first.
    if (model_.loaded_archive_name == entry.file_name) {
        unload_championship_views();
        close_archive();
    }
    try {
        db::delete_database(file_in_folder(model_.archive_folder, entry.file_name));
    } catch (const std::exception& ex) {
        MsgBox(tr_text("Impossibile eliminare il campionato. {Formula 1}") + "\n" +
                   qd::ui::write_failure_sentence(ex, archive_label(ListView1, entry.file_name)) + ".",
               vbOKOnly | vbExclamation, title_2012(), this);
        // The archive still exists, and it was closed for the attempt, so it is loaded again.
        if (model_.loaded_archive_name == entry.file_name) carica_campionato(entry.file_name);
        return;
    }
    close_archive();
    // Cleared together, also when the deleted championship was not the one shown: list, grid and
    // model all start again from nothing.
    model_.loaded_archive_name.clear();
    model_.rows.clear();
    setTag({});
    MSFlexGrid1->setRows(1);
    scrivi_lista();
    carica_griglia();
    // Nothing is loaded until the user picks a championship.
    ListView1->clearSelection();
    // carica_griglia has just selected the first line. Left selected, selected_entry would name a
    // championship that the grid does not show.
    ListView1->setCurrentItem(nullptr);
}

// --- doors to the other windows ----------------------------------------------------------------

void Form_f1::cmdnuovacomp_Click()
{
    RedrawFreeze freeze(::MDIForm1::instance());
    // The creation window lists every archive: this one is let go meanwhile.
    close_archive();
    hide();
    // window_frame gives back the window itself when no frame surrounds it; the comparison avoids
    // hiding it twice.
    if (auto* sub = window_frame(this); sub != this) sub->hide();
    do_events();
    // A registered factory has precedence, so the program can supply the window; otherwise it is
    // built directly.
    QWidget* w = qd::shell::ui::has_window_factory("Form_f1a") ? qd::shell::ui::create_window("Form_f1a")
                                                               : new Form_f1a();
    mod_dichiarazioni::center_in_main_window(w);
    if (auto* sub = window_frame(w)) sub->show();
    w->show();
    do_events();
}

void Form_f1::cmdvis_gp_Click()
{
    if (ListView1->count() == 0 || !model_.db.is_open()) return;
    RedrawFreeze freeze(::MDIForm1::instance());
    // One grand prix view: the one still open (this window shown again by
    // its menu command) goes first.
    if (Form* open = find_form("Form_f1b"); open && !open->Unload()) return;
    // Through a factory the result is only known as a QWidget. The cast gives null if it is
    // another class, and the test below then leaves this window as it is.
    auto* view = qd::shell::ui::has_window_factory("Form_f1b")
                     ? qobject_cast<Form_f1b*>(qd::shell::ui::create_window("Form_f1b"))
                     : new Form_f1b();
    if (!view) return;
    // The view gets this window and the grand prix names before it is shown, so it does not appear
    // empty.
    view->open_for(this, grand_prix_names(model_.db));
    mod_dichiarazioni::center_in_main_window(view);
    if (auto* sub = window_frame(view)) sub->show();
    view->show();
    hide();
    if (auto* sub = window_frame(this); sub != this) sub->hide();
    do_events();
}

void Form_f1::classifica_piloti()
{
    // The rankings are supplied through f1_standings_hooks; when nothing has been set, the call
    // does nothing.
    if (auto& h = f1_standings_hooks().classifica_piloti) h(*this);
}
void Form_f1::classifica_piloti_moto()
{
    if (auto& h = f1_standings_hooks().classifica_piloti_moto) h(*this);
}
void Form_f1::classifica_costruttori()
{
    if (auto& h = f1_standings_hooks().classifica_costruttori) h(*this);
}
void Form_f1::riepilogo(int view)
{
    if (auto& h = f1_standings_hooks().riepilogo) h(*this, view);
}

void Form_f1::cmdpiloti_Click()
{
    const std::optional<ArchiveListRecord> e = selected_entry();
    if (!e || !model_.db.is_open()) return;
    HourglassPointer hourglass;
    RedrawFreeze freeze(::MDIForm1::instance());
    // The kind of championship only decides which driver ranking is called; the constructors' one
    // follows in both cases.
    if (motorbike_championship(e->desc))
        classifica_piloti_moto();
    else
        classifica_piloti();
    classifica_costruttori();
}

void Form_f1::cmdriepilogo_Click()
{
    if (!selected_entry() || !model_.db.is_open()) return;
    HourglassPointer hourglass;
    RedrawFreeze freeze(::MDIForm1::instance());
    // A summary still open (this window shown again by its menu command)
    // goes first: the summary asked for starts on a fresh window, at its
    // first view, captioned for the championship chosen now.
    if (Form* open = find_form("Form_f1d"); open && !open->Unload()) return;
    riepilogo(1);
}

void Form_f1::cmdesci_Click()
{
    // The button is disabled while a row is edited; this test covers calls that reach the handler
    // another way.
    if (model_.editor != F1EditorMode::Closed) return;
    Unload();
}

// Asks before typed data is lost. The row editor and the new grand prix panel are handled in turn,
// and a save counts as done only if its handler closed the editor or panel.
void Form_f1::Form_QueryUnload(bool& cancel)
{
    if (model_.editor != F1EditorMode::Closed) {
        switch (ask_about_unsaved(tr_text("La riga in modifica non è stata salvata."), this)) {
        case UnsavedAnswer::Save:
            cmdsalva_Click();  // a refused save keeps the editor open
            cancel = model_.editor != F1EditorMode::Closed;
            return;
        case UnsavedAnswer::Discard:
            return;  // the unloading drops a new row's provisional record
        case UnsavedAnswer::Stay:
            cancel = true;
            return;
        }
    }
    if (!Frame_newgp->isHidden()) {
        switch (ask_about_unsaved(tr_text("Il nuovo Gran Premio non è stato salvato."), this)) {
        case UnsavedAnswer::Save:
            cmdcomfermagp_Click();  // a refused grand prix keeps its panel open
            cancel = !Frame_newgp->isHidden();
            return;
        case UnsavedAnswer::Discard:
            return;
        case UnsavedAnswer::Stay:
            cancel = true;
            return;
        }
    }
}

void Form_f1::Form_Unload(bool& cancel)
{
    (void)cancel;
    // Set before anything else, so that a handler still running when the window goes, such as
    // after_change, stops instead of loading again.
    unloading_ = true;
    // A new row exists in the archive from the moment the editor opens, so leaving now has to
    // remove it, and this must happen before the archive is closed.
    if (model_.editor == F1EditorMode::NewRow && model_.db.is_open()) {
        try {
            delete_provisional_row(model_.db, model_.edit_id);
        } catch (...) {
        }
    }
    close_archive();
    unload_championship_views();
}

// --- the row editor -------------------------------------------------------------------------------

void Form_f1::set_box(int index, const std::string& text)
{
    txtarchivio[static_cast<std::size_t>(index)]->setText(q(text));   // no completion: set by the program
}

// Shows the row editor centred on the grid, wherever fit_columns has put its edges. In the
// designed layout the left is 135 + 4470 - 4185 = 420, and the top is 2287.5 for a height of 3840
// or 2730 for 2955.
void Form_f1::open_editor_panel(double height)
{
    set_height_twips(frame_modifica, height);
    set_top_twips(frame_modifica, top_twips(MSFlexGrid1) + height_twips(MSFlexGrid1) / 2 - height / 2);
    set_left_twips(frame_modifica, left_twips(MSFlexGrid1) + width_twips(MSFlexGrid1) / 2 - 8370 / 2);
    // The rows turn grey to show that they are not open to normal use.
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) paint_row(r, true);
    frame_modifica->show();
    frame_modifica->raise();
    // Nothing else of the window may change the archive under the editor.
    // The grid stays usable: its single clicks and pop-up menus do nothing
    // while the editor is open, and a double click opens the editor again.
    abilita_pulsanti(false);
}

void Form_f1::Command1_Click()
{
    // Adding a row starts with a provisional record in the archive, so saving and cancelling both
    // have an ID to work on. The record is written before the mode changes, so after a failure the
    // window stays as it was.
    if (!model_.db.is_open() || model_.editor != F1EditorMode::Closed) return;
    const rt::Date today = rt::today();
    try {
        model_.edit_id = add_provisional_row(model_.db, today);
    } catch (const std::exception& e) {
        report_write_failure(tr_text("Impossibile aggiungere la riga."), e);
        return;
    }
    model_.editor = F1EditorMode::NewRow;
    // A new row has no earlier content, so cmdsalva_Click has no original texts to pass on.
    model_.loaded_boxes.reset();
    const NewRowStart start = new_row_start(model_.rows, today);
    // This extra grid row has no counterpart in model_.rows; cmdannulla_Click cuts the grid back
    // to the number of records.
    MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
    const int r = MSFlexGrid1->Rows() - 1;
    MSFlexGrid1->setTextMatrix(r, 1, rt::format_dmy(today));
    model_.highlighted_row = r;
    MSFlexGrid1->setTopRow(r);
    for (int i = 0; i < 7; ++i) set_box(i, start.boxes[static_cast<std::size_t>(i)]);
    cmdnuovogp->setEnabled(true);
    // The full height, so the band for copying a whole grand prix can be reached.
    open_editor_panel(3840);
    // new_row_start chooses the box as well as the texts, so typing begins where input is needed.
    txtarchivio[static_cast<std::size_t>(start.focus)]->setFocus();
}

void Form_f1::MSFlexGrid1_DblClick()
{
    // Opens the editor in one of three ways: again on a new row, again on the row being edited, or
    // on the row double-clicked.
    if (!Frame_newgp->isHidden() || !model_.db.is_open()) return;
    if (model_.editor == F1EditorMode::NewRow) {
        // Opened again on the new row: its first opening used the last row's
        // texts, so it starts as on a championship without rows; what was
        // typed into the other boxes stays.
        const NewRowStart start = new_row_start({}, rt::today());
        set_box(1, start.boxes[1]);
        open_editor_panel(3840);
        txtarchivio[static_cast<std::size_t>(start.focus)]->setFocus();
        if (model_.highlighted_row > 0) MSFlexGrid1->setRow(model_.highlighted_row);
        return;
    }
    // While a row is edited, a double click opens that row again (what was
    // typed is lost); otherwise it opens the row it fell on.
    const bool editing = model_.editor == F1EditorMode::Edit;
    const int r = editing ? model_.highlighted_row : MSFlexGrid1->Row();
    if (r < 1 || r > static_cast<int>(model_.rows.size())) return;
    const int col = MSFlexGrid1->Col();
    // Read again from the archive instead of taken from model_.rows, so the editor starts from
    // what is stored now.
    const std::optional<F1Row> row = read_f1_row(model_.db, model_.rows[static_cast<std::size_t>(r - 1)].id);
    if (!row) {
        // The record has disappeared, so an editor open on it has nothing left to save.
        if (editing) cmdannulla_Click();
        return;
    }
    model_.editor = F1EditorMode::Edit;
    model_.edit_id = row->id;
    model_.highlighted_row = r;
    const RowBoxes b = boxes_from_row(*row, rt::today());
    for (int i = 0; i < 7; ++i) set_box(i, b[static_cast<std::size_t>(i)]);
    // The texts as loaded, kept beside what the user types; save_row receives both.
    model_.loaded_boxes = b;
    // 15 + 2940: the height ends at the lower edge of the boxes and hides the band for new grands
    // prix.
    open_editor_panel(2955);
    // Boxes and columns share their order, so a double click on column 3, the driver, puts the
    // focus in the driver box. An impossible column falls back to the first box.
    txtarchivio[static_cast<std::size_t>(col >= 0 && col < 7 ? col : 0)]->setFocus();
    MSFlexGrid1->setRow(r);
}

bool Form_f1::unstorable(const std::string& box_label, TextBox* focus)
{
    MsgBox(f1_unstorable_message(box_label, focus->text()), vbOKOnly | vbExclamation, title_2012(), this);
    if (focus) focus->setFocus();
    return true;
}

// The wrong date stays in its box, fully selected, so typing replaces it.
void Form_f1::invalid_grand_prix_date(TextBox* date_box)
{
    MsgBox(tr_text("Impossibile creare il gran premio.") + " " +
               tr_text("La data \"%1\" non è valida (gg/mm/aa o gg/mm/aaaa).").arg(date_box->text()),
           vbExclamation, title_2012(), this);
    date_box->selectAll();
    date_box->setFocus();
}

void Form_f1::after_change(std::optional<int> top_row)
{
    // A failed compaction was told; the archive is reloaded all the same
    // (unless it turned out to be held by another program: the window closed).
    compatta_riprstina(model_.loaded_archive_name);
    if (unloading_) return;
    // With the changed championship still selected, the reload goes the way of a click, including
    // the integrity check. Otherwise that way would load the wrong archive, so this one is loaded
    // by name.
    if (const std::optional<ArchiveListRecord> e = selected_entry(); e && e->file_name == model_.loaded_archive_name)
        ListView1_Click();
    else
        carica_campionato(model_.loaded_archive_name);
    if (top_row && !unloading_) MSFlexGrid1->setTopRow(*top_row);
}

// Sends the seven texts to save_row and acts on its verdict. Refusals that the user can correct
// leave the editor open with the focus in the box concerned; a duplicate driver or a missing
// record closes it.
void Form_f1::cmdsalva_Click()
{
    if (model_.editor == F1EditorMode::Closed) return;
    RowBoxes b;
    for (int i = 0; i < 7; ++i) b[static_cast<std::size_t>(i)] = s(txtarchivio[static_cast<std::size_t>(i)]->text());
    SaveResult r;
    try {
        // The original texts go along only for an existing row; a new one passes an empty value.
        r = save_row(model_.db, model_.edit_id, b,
                     model_.editor == F1EditorMode::Edit ? model_.loaded_boxes : std::optional<RowBoxes>{});
    } catch (const std::exception& e) {
        // The editor stays open with what was typed.
        report_write_failure(tr_text("Impossibile salvare la riga."), e);
        return;
    }
    switch (r.outcome) {
    case SaveResult::Outcome::Incomplete:
        txtarchivio[static_cast<std::size_t>(r.box)]->setFocus();
        return;   // refused without a message, the editor stays open
    case SaveResult::Outcome::Unstorable:
        unstorable(kBoxLabels[r.box], txtarchivio[static_cast<std::size_t>(r.box)]);
        return;
    case SaveResult::Outcome::BadPosition: {
        // Named with the driver and kept as typed (a pasted text passes the keys).
        TextBox* box = txtarchivio[static_cast<std::size_t>(r.box)];
        // Of the two position boxes, 5 is the start and 6 the arrival, and each has its own rule
        // to quote.
        const PositionKind kind = r.box == 5 ? PositionKind::Start : PositionKind::Arrival;
        MsgBox(tr_text("Impossibile salvare.") + " " + tr_text("Pilota") + " " + txtarchivio[3]->text().trimmed() + ", " +
                   tr_text(kBoxLabels[r.box]) + " (\"" + box->text() + "\"): " +
                   tr_text(typed_position_rule(kind)),
               vbExclamation, title_2012(), this);
        box->setFocus();
        return;
    }
    case SaveResult::Outcome::Duplicate:
        MsgBox(tr_text("Impossibile inserire. Nome Pilota presente nel Gran Premio."), vbOKOnly, title_2012(), this);
        // Closing also removes the provisional record if the refused row was a new one.
        cmdannulla_Click();
        return;
    case SaveResult::Outcome::UnreadableDate:
        // Named, and kept as typed: never emptied or stored as another date.
        MsgBox(tr_text("Impossibile salvare.") + " " +
                   tr_text("La data \"%1\" non è valida (gg/mm/aa o gg/mm/aaaa).").arg(txtarchivio[1]->text()),
               vbExclamation, title_2012(), this);
        txtarchivio[1]->setFocus();
        return;
    case SaveResult::Outcome::Missing:
        // Marked as closed so that cmdannulla_Click does not take the row for a new one and try to
        // delete a record that no longer exists.
        model_.editor = F1EditorMode::Closed;   // nothing left to delete
        cmdannulla_Click();
        return;
    case SaveResult::Outcome::Saved:
        break;
    }
    // Remembered before the reload, which scrolls the grid back to row 1.
    const int top = MSFlexGrid1->TopRow();
    model_.editor = F1EditorMode::Edit;   // the row is kept: closing deletes nothing
    // The editor must be closed before after_change, because ListView1_Click refuses to load while
    // one is open.
    cmdannulla_Click();
    after_change(top);
}

// Closes the editor for every outcome, not just for the cancel button. It deletes the record only
// in NewRow mode, which is why the save and the copy change the mode before they call it.
void Form_f1::cmdannulla_Click()
{
    for (TextBox* t : txtarchivio) t->setText({});
    // Noted before the mode is reset in the next line; the clean-up below depends on it.
    const bool new_row = model_.editor == F1EditorMode::NewRow;
    model_.editor = F1EditorMode::Closed;
    model_.loaded_boxes.reset();
    model_.highlighted_row = 0;
    frame_modifica->hide();
    MSFlexGrid1->setEnabled(true);
    abilita_pulsanti(true);
    if (new_row) {
        bool deleted = false;
        try {
            deleted = delete_provisional_row(model_.db, model_.edit_id);
        } catch (const std::exception& e) {
            MsgBox(tr_text("Impossibile eliminare la riga provvisoria") + "\n" + qd::ui::error_text(e), vbOKOnly | vbExclamation,
                   title_2012(), this);
        }
        model_.edit_id = 0;
        // Drops the grid row that Command1_Click added beyond the loaded records.
        MSFlexGrid1->setRows(static_cast<int>(model_.rows.size()) + 1);
        if (deleted) compatta_riprstina(model_.loaded_archive_name);
    }
    // The compaction may have unloaded the window, so the normal colours are restored only if it
    // is still there.
    if (is_loaded())
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r) paint_row(r, false);
}

void Form_f1::cmdelimina_Click()
{
    // Needs a highlighted row and no open editor, then works on the grid's current row.
    if (!model_.row_selected_flag || model_.editor != F1EditorMode::Closed) return;
    const int r = MSFlexGrid1->Row();
    if (r < 1 || r > static_cast<int>(model_.rows.size()) || !model_.db.is_open()) return;
    // Read afresh, so the question describes the stored record; one that is already gone is not
    // asked about.
    const std::optional<F1Row> row = read_f1_row(model_.db, model_.rows[static_cast<std::size_t>(r - 1)].id);
    if (!row) return;
    const QString question = tr_text("Eliminare") + " " + q(f1_cell_text(*row, 2)) + " - " +
                             q(row->circuito.value_or("")) + " - " + q(row->pilota.value_or("")) + " ?";
    if (MsgBox(question, vbYesNo | vbQuestion, title_2012(), this) != vbYes) return;
    try {
        delete_f1_row(model_.db, row->id);
    } catch (const std::exception& e) {
        report_write_failure(tr_text("Impossibile eliminare la riga."), e);
        return;
    }
    // Reset because the reload renumbers the rows: the old number would point to a neighbour of
    // the deleted row.
    model_.row_selected_flag = false;
    model_.highlighted_row = 0;
    // Taken before the reload so that the grid returns to the part the user was looking at.
    const int top = MSFlexGrid1->TopRow();
    compatta_riprstina(model_.loaded_archive_name);
    if (unloading_) return;
    carica_campionato(model_.loaded_archive_name);
    MSFlexGrid1->setTopRow(top);
}

void Form_f1::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    if (!centred_) {
        centred_ = true;   // placed in the main window by now
        // Shown, the grid has the font it draws its texts with: the columns
        // and the window are fitted to them once more, so a later fit (after
        // a save, a deletion) finds them as they are and changes nothing.
        fit_columns();
        mod_dichiarazioni::center_in_main_window(this);
    }
}

// Checks keys before the boxes receive them and follows the focus. Returning true swallows the
// key; everything else goes on to the base class.
bool Form_f1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 7; ++i) {
            if (watched != txtarchivio[static_cast<std::size_t>(i)]) continue;
            // Noted at the key press, which comes before the change of the text, so that
            // txtarchivio_Edited can tell erasing from typing.
            model_.deleting_key_flag = ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete;
            const QString t = ke->text();
            // The date box takes digits alone, as txtarchivio_Edited adds the slashes. Keys
            // without a printable character, such as Backspace, pass.
            if (i == 1 && !t.isEmpty() && t[0].isPrint() && !(t[0] >= '0' && t[0] <= '9')) return true;
            if (i == 6 && (t == "n" || t == "c")) {
                // Small letters are accepted for the two arrival codes but entered as capitals, so
                // the box does not hold both forms through typing.
                txtarchivio[6]->insert(t.toUpper());
                return true;
            }
            // A position takes digits, and an arrival its codes N and C.
            if ((i == 5 || i == 6) && !t.isEmpty() && t[0].isPrint() && !(t[0] >= '0' && t[0] <= '9') &&
                !(i == 6 && (t == "N" || t == "C")))
                return true;
        }
        // Enter walks through the participants: from driver to team, from team to the next driver,
        // and from the last team to the confirm button. The list is scrolled along so the next box
        // can be seen.
        for (std::size_t r = 0; r < txtpilota.size(); ++r) {
            if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) break;
            if (watched == txtpilota[r]) {
                txtscuderia[r]->setFocus();
                return true;
            }
            if (watched == txtscuderia[r]) {
                if (r + 1 < txtpilota.size()) {
                    txtpilota[r + 1]->setFocus();
                    frame_est->ensureWidgetVisible(txtpilota[r + 1]);
                } else {
                    cmdcomfermagp->setFocus();
                }
                return true;
            }
        }
    } else if (qd::ui::focus_left(event) && watched == txtarchivio[1]) {
        run_handler(this, [this] { txtarchivio_LostFocus(1); });
    } else if (qd::ui::focus_entered(event)) {
        // The selection waits for the next turn of the event loop: a mouse click that brought the
        // focus would otherwise remove it again by placing the cursor.
        for (TextBox* t : txtarchivio)
            if (watched == t) QTimer::singleShot(0, t, [t] { t->selectAll(); });
    }
    return Form::eventFilter(watched, event);
}

// Helps while the user types: slashes in the date, a capital first letter and completion in the
// three name boxes. The number and position boxes get nothing.
void Form_f1::txtarchivio_Edited(int index)
{
    TextBox* t = txtarchivio[static_cast<std::size_t>(index)];
    if (index == 1) {
        const QString text = t->text();
        // Typing 251226 gives "25/" after two characters, "25/12/" once the text has five, then
        // "25/12/26". While erasing nothing is added, or a slash just removed would return at
        // once.
        if (!model_.deleting_key_flag && (text.size() == 2 || text.size() == 5)) {
            t->setText(text + "/");
            t->setCursorPosition(static_cast<int>(t->text().size()));
        }
        return;
    }
    if (index < 2 || index > 4) return;
    QString text = t->text();
    const int n = static_cast<int>(text.size());
    if (n == 1) {
        text = text.toUpper();
        t->setText(text);
    }
    // No completion while erasing, because it would put back the letters being removed.
    if (model_.deleting_key_flag || text.isEmpty() || !model_.db.is_open()) return;
    const Dictionary d = index == 2 ? Dictionary::GrandsPrix : index == 3 ? Dictionary::Drivers : Dictionary::Teams;
    if (std::optional<std::string> name = complete_name(model_.db, d, s(text))) {
        t->setText(q(*name));
        // Only the added part is selected, so the next key replaces it. If "Mon" is completed to
        // "Monza", the selection starts at 3 and covers two characters, and typing on simply
        // overrides the proposal.
        t->setSelection(n, static_cast<int>(t->text().size()) - n);
    }
}

void Form_f1::txtarchivio_LostFocus(int)
{
    // A date box that holds no date keeps what was typed: the save names it.
}

// --- whole grands prix ---------------------------------------------------------------------------------

void Form_f1::cmdnuovogp_Click()
{
    // Available only while a new row is being added: the copy is given that row's provisional
    // record and takes the place of the single row.
    if (model_.editor != F1EditorMode::NewRow) return;
    // Number, date and name must all be there. With one of them empty the button does nothing.
    for (int i = 0; i < 3; ++i)
        if (txtarchivio[static_cast<std::size_t>(i)]->text().isEmpty()) return;
    const GrandPrixHeader header{s(txtarchivio[0]->text()), s(txtarchivio[1]->text()), s(txtarchivio[2]->text())};
    GrandPrixResult r;
    try {
        r = copy_newest_grand_prix(model_.db, header, model_.edit_id);
    } catch (const std::exception& e) {
        // Nothing written; the editor stays open on its provisional row.
        report_write_failure(tr_text("Impossibile creare il gran premio."), e);
        return;
    }
    switch (r.outcome) {
    case GrandPrixResult::Outcome::Incomplete:
        txtarchivio[static_cast<std::size_t>(r.box)]->setFocus();
        return;
    case GrandPrixResult::Outcome::InvalidDate:
        invalid_grand_prix_date(txtarchivio[1]);
        return;   // nothing written; the editor stays open on its provisional row
    case GrandPrixResult::Outcome::Unstorable:
        // Only two kinds of box can be named here: 2 is the grand prix name, and everything else
        // is reported as the number.
        unstorable(kBoxLabels[r.box == 2 ? 2 : 0], txtarchivio[static_cast<std::size_t>(r.box)]);
        return;
    case GrandPrixResult::Outcome::Duplicate:
        MsgBox(tr_text("Il Numero del Gran Premio indicato è già presente in archivio. Impossibile creare.") + "\n" +
                   tr_text("Pilota") + ": " + q(r.driver),
               vbOKOnly, title_2012(), this);
        txtarchivio[0]->selectAll();
        txtarchivio[0]->setFocus();
        return;   // nothing written; the editor stays open on its provisional row
    default:
        break;
    }
    model_.editor = F1EditorMode::Edit;   // the provisional row went with the copy
    cmdannulla_Click();
    after_change(std::nullopt);
    // Brings the end of the grid into view, where the current cell also stands after a fill. With
    // 24 records Rows() is 25 and the top row becomes 15; short grids stay at row 1.
    if (!unloading_) MSFlexGrid1->setTopRow(std::max(1, MSFlexGrid1->Rows() - 10));
}

void Form_f1::cmdnewgp_Click()
{
    if (!model_.db.is_open() || model_.editor != F1EditorMode::Closed) return;
    txtnewgp[1]->setText(QString::number(proposed_gp_number(model_.db)));
    txtnewgp[0]->setText(q(rt::format_dmy(rt::today())));
    // The panel has to be shown before the number of participants is set, because aggiorna_piloti
    // does nothing while it is hidden.
    Frame_newgp->show();
    Frame_newgp->raise();
    abilita_pulsanti(false);
    // abilita_pulsanti does not cover the grid, so it is disabled here and enabled again in
    // Command3_Click.
    MSFlexGrid1->setEnabled(false);
    // The list opens with the drivers and teams of the last grand prix, the
    // number of participants as many as they are (2 to 30); without one, 20
    // empty rows. A count that matches the rows filled lets the list be
    // saved as it stands.
    std::vector<TypedEntry> last;
    try {
        last = newest_grand_prix_entries(model_.db);
    } catch (const std::exception&) {
        last.clear();   // the panel opens empty; the save reports a failing archive
    }
    // The list of counts ends at 30, so further entries have no row to go into.
    if (last.size() > 30) last.resize(30);
    // With 22 entries the count is 22 and the item selected is 20; a single entry still gives two
    // rows, the smallest count on offer, and none at all gives 20.
    const int count = last.empty() ? 20 : std::max(2, static_cast<int>(last.size()));
    const bool same = Combo1->ListIndex() == count - 2;
    Combo1->setListIndex(count - 2);   // items "2" to "30"
    // When the index does not change, the rows are built by this direct call instead of relying on
    // Click.
    if (same) Combo1_Click();
    // Rows beyond the last grand prix are emptied too, since they may still hold texts from an
    // earlier use of the panel.
    for (std::size_t i = 0; i < txtpilota.size(); ++i) {
        txtpilota[i]->setText(i < last.size() ? q(last[i].driver) : QString());
        txtscuderia[i]->setText(i < last.size() ? q(last[i].team) : QString());
    }
    // Called again although aggiorna_piloti has done so: the widths depend on the names, which
    // were filled in only now.
    fit_newgp_list();
    frame_est->ensureVisible(0, 0);
    txtnewgp[2]->setFocus();
}

void Form_f1::Combo1_Click()
{
    aggiorna_piloti();
}

// Makes the number of rows match the chosen count. The three vectors grow and shrink together, so
// one index stands for the number label, the driver and the team of the same row.
void Form_f1::aggiorna_piloti()
{
    if (!!Frame_newgp->isHidden()) return;
    // A text that is no number reads as 0 and is raised to 1, so at least one row remains.
    const int n = std::clamp(Combo1->Text().toInt(), 1, 30);
    // Rows already typed keep their texts; rows beyond the count go.
    while (static_cast<int>(txtpilota.size()) > n) {
        // Deleting a control also takes it out of its parent. The pointers are removed right
        // after, so the event filter does not compare with dead ones.
        delete lblnump.back();
        delete txtpilota.back();
        delete txtscuderia.back();
        lblnump.pop_back();
        txtpilota.pop_back();
        txtscuderia.pop_back();
    }
    QFont big("Arial");
    big.setPointSizeF(12);
    big.setBold(true);
    while (static_cast<int>(txtpilota.size()) < n) {
        const int i = static_cast<int>(txtpilota.size());
        // Rows are 360 twips high and numbered from 1: index 4 shows "5" at 1440.
        auto* l = label(Frame_int, nullptr, QString::number(i + 1), 0, i * 360, 405, 360);
        l->setObjectName(QString("lblnump_%1").arg(i));
        l->setFont(big);
        l->setAlignment(Qt::AlignCenter);
        paint_label(l, QColor(0xEA, 0xDC, 0xF8), QColor(0, 0, 128), true);
        auto* d = box(Frame_int, QString("txtpilota_%1").arg(i), 405, i * 360, 1920, 360);
        auto* t = box(Frame_int, QString("txtscuderia_%1").arg(i), 2340, i * 360, 1335, 360);
        d->installEventFilter(this);
        t->installEventFilter(this);
        // Controls added to a parent that is already visible stay hidden until they are shown
        // themselves.
        for (QWidget* w : std::initializer_list<QWidget*>{l, d, t}) w->show();
        lblnump.push_back(l);
        txtpilota.push_back(d);
        txtscuderia.push_back(t);
    }
    // Twenty rows make 7200 twips against 2145 visible, so the area scrolls.
    set_height_twips(Frame_int, n * 360);
    fit_newgp_list();
    frame_est->ensureVisible(0, 0);
    // With the grand prix already named, the next thing to type is the first driver.
    if (!txtnewgp[2]->text().isEmpty() && !txtpilota.empty()) txtpilota[0]->setFocus();
}

// Widens the two name columns to their longest texts and moves everything that depends on them:
// the list, its headings, the panel and, if needed, the window. It has to run after the texts are
// set.
void Form_f1::fit_newgp_list()
{
    using qd::ui::px_to_twips;
    // Designed: the number 405 twips, the driver box 1920, the team box
    // 1335, the list 4215 wide beside its vertical bar, the panel 8940.
    constexpr double kNumber = 405, kDriver = 1920, kTeam = 1335, kGap = 15;
    // Starts from the designed width, so a column of short names does not become narrower than
    // planned.
    auto widest = [](const std::vector<TextBox*>& boxes, double designed) {
        double w = designed;
        for (const TextBox* b : boxes) {
            // The text, the box's frame and its inner margins.
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            const int need = QFontMetrics(b->font()).horizontalAdvance(b->text()) + 2 * frame + 12;
            w = std::max(w, px_to_twips(need));
        }
        return w;
    };
    const double driver = widest(txtpilota, kDriver), team = widest(txtscuderia, kTeam);
    for (std::size_t i = 0; i < txtpilota.size(); ++i) {
        const double top = static_cast<double>(i) * 360;
        move_twips(txtpilota[i], kNumber, top, driver, 360);
        move_twips(txtscuderia[i], kNumber + driver + kGap, top, team, 360);
    }
    const double list = kNumber + driver + kGap + team;
    set_width_twips(Frame_int, list);
    // The designed list is 405 + 1920 + 15 + 1335 = 3675 twips. A driver column of 2400 makes it
    // 4155, so 480 have been added, and the panel below becomes 4620 + 4215 + 480 + 105 = 9420
    // wide.
    const double grown = list - (kNumber + kDriver + kGap + kTeam);
    set_width_twips(frame_est, 4215 + grown);
    set_width_twips(Label6_0, 3975 + grown);
    move_twips(Label6_1, 4620 + kNumber + 15, 510, driver - 30, 270);
    move_twips(Label6_2, 4620 + kNumber + driver + kGap, 510, team, 270);
    const double panel = std::max(kF1GridWidth, 4620 + 4215 + grown + 105);
    set_width_twips(Frame_newgp, panel);
    // The window keeps the panel whole beside its left margin.
    const double window = qd::ui::px_to_twips(Frame_newgp->geometry().right() + 1) + 135;
    // The window is only ever widened here; a list that has become narrower leaves it as it is.
    if (window > width_twips(this)) set_width_twips(this, window);
}

void Form_f1::Command3_Click()
{
    // Undoes what cmdnewgp_Click switched off. A successful confirmation comes through here too,
    // so nothing typed is checked or written.
    Frame_newgp->hide();
    MSFlexGrid1->setEnabled(true);
    abilita_pulsanti(true);
}

// Sends the header and the participants to write_typed_grand_prix and leads the user to the box
// behind a refusal. The panel closes only when the grand prix has been written.
void Form_f1::cmdcomfermagp_Click()
{
    // The header takes number, date and name, while the panel's boxes start with the date; hence
    // the order 1, 0, 2.
    const GrandPrixHeader header{s(txtnewgp[1]->text()), s(txtnewgp[0]->text()), s(txtnewgp[2]->text())};
    std::vector<TypedEntry> entries;
    // Every row is passed on, empty ones too, so the row number in a refusal is also the index of
    // its boxes.
    for (std::size_t i = 0; i < txtpilota.size(); ++i)
        entries.push_back({s(txtpilota[i]->text()), s(txtscuderia[i]->text())});
    GrandPrixResult r;
    try {
        r = write_typed_grand_prix(model_.db, header, entries);
    } catch (const std::exception& e) {
        // Nothing written; the panel keeps what was typed.
        report_write_failure(tr_text("Impossibile creare il gran premio."), e);
        return;
    }
    // The header boxes in the panel's order of test: date, number, name.
    auto header_box = [&](int b) { return b == 0 ? txtnewgp[1] : b == 1 ? txtnewgp[0] : txtnewgp[2]; };
    // Scrolls the row into view before handing out its box, since the focus would otherwise land
    // on one the user may not see.
    auto row_box = [&](int row, bool team) {
        TextBox* t = team ? txtscuderia[static_cast<std::size_t>(row)] : txtpilota[static_cast<std::size_t>(row)];
        frame_est->ensureWidgetVisible(t);
        return t;
    };
    switch (r.outcome) {
    case GrandPrixResult::Outcome::Written:
        break;
    case GrandPrixResult::Outcome::Incomplete:
        header_box(r.box)->setFocus();
        MsgBox(tr_text("I dati relativi al gran premio sono incompleti"), vbOKOnly, title_2012(), this);
        return;
    case GrandPrixResult::Outcome::InvalidDate:
        invalid_grand_prix_date(txtnewgp[0]);
        return;
    case GrandPrixResult::Outcome::ListIncomplete:
        row_box(r.row, r.team)->setFocus();
        MsgBox(tr_text("Completare la lista dei piloti"), vbOKOnly, title_2012(), this);
        return;
    case GrandPrixResult::Outcome::RepeatedDriver:
        row_box(r.row, false)->setFocus();
        MsgBox(tr_text("Pilota presente due volte nella lista:") + " " + q(r.driver), vbOKOnly, title_2012(), this);
        return;
    case GrandPrixResult::Outcome::Duplicate:
        row_box(r.row, false)->setFocus();
        MsgBox(tr_text("Impossibile inserire. Nome Pilota presente nel Gran Premio.") + "\n" + q(r.driver), vbOKOnly,
               title_2012(), this);
        return;
    case GrandPrixResult::Outcome::Unstorable:
        // A row number from 0 up points to a participant's box; a negative one means that the text
        // refused is in the header.
        if (r.row >= 0)
            unstorable(r.team ? "Scuderia" : "Nome Pilota", row_box(r.row, r.team));
        else
            unstorable(r.box == 2 ? "Gran Premio" : "Numero G.P.", header_box(r.box));
        return;
    }
    RedrawFreeze freeze(::MDIForm1::instance());
    // The panel goes before the reload: the grid must be usable again, and Form_QueryUnload takes
    // a hidden panel as the sign that the save succeeded.
    Command3_Click();
    after_change(std::nullopt);
}

// ---------------------------------------------------------------------------------------------

void register_f1_windows()
{
    // The parent offered is ignored, so these windows are created without one. The names are those
    // that create_window and has_window_factory are asked for elsewhere in this window.
    qd::shell::ui::register_window_factory("Form_f1", [](QWidget*) -> QWidget* { return new Form_f1(); });
    qd::shell::ui::register_window_factory("Form_f1a", [](QWidget*) -> QWidget* { return new Form_f1a(); });
    qd::shell::ui::register_window_factory("Form_f1b", [](QWidget*) -> QWidget* { return new Form_f1b(); });
}

}  // namespace qd::archives::ui
