/*
 * Lets the user gather grands prix from several championship archives and sends them to the
 * analysis. A click in the archive list opens that archive and fills the upper grid; a tick there
 * changes the picker in `model_`, from which the lower grid and its title are written again.
 * "&Conferma" analyses the chosen entries, writes the result table, has the betting window open it
 * and hides this window. `restore_and_confirm` takes the same road from a saved choice, without
 * clicks. The archive shown stays open between clicks, because ticking writes marks into it.
 */
#include "f1analysis/ui/Form_f1e.h"
#include "platform/ui/forms.h"
#include "platform/ui/keyboard.h"

#include <QDebug>

#include "archives/archive_folder.h"
#include "archives/archive_list_panel.h"
#include "archives/cup_archive.h"
#include "betting/link_conditions.h"
#include "betting/ui/Form_f1g.h"
#include "f1analysis/standings.h"
#include "f1analysis/ui/window_parts.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/system_windows.h"

namespace qd::f1analysis::ui {

using namespace qd::ui;
using qd::shell::ui::guarded;
using qd::shell::ui::tr_text;

namespace {

const QColor kNavyText{0, 0, 128};
const QColor kBlue{0, 0, 0xC0};

// The style is bound to the object name, so the fill and border apply to this frame and are not
// inherited by other frames.
QWidget* filled_shape(QWidget* parent, const char* name, double l, double t, double w, double h, std::uint32_t fill)
{
    auto* s = new QFrame(parent);
    s->setObjectName(name);
    move_twips(s, l, t, w, h);
    s->setStyleSheet(QString("QFrame#%1 { background: %2; border: 2px solid #0000C0; }").arg(name, rgb(fill).name()));
    return s;
}

// The font set here is not bold, unlike the window's own, and the text wraps inside the given
// rectangle.
QLabel* hint(QWidget* parent, const char* name, const char* text, double l, double t, double w, double h,
             bool centred = false)
{
    QLabel* l2 = label(parent, name, QString::fromUtf8(text), l, t, w, h, kNavyText, QColor(), centred);
    l2->setWordWrap(true);
    QFont f("Arial");
    f.setPointSizeF(9.75);
    l2->setFont(f);
    return l2;
}

std::string s(const QString& t) { return t.toStdString(); }

}  // namespace

Form_f1e::Form_f1e(QWidget* parent) : Form("Form_f1e", parent)
{
    // A title bar to move the window by, without control box: the window is
    // left by "Esci".
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Its menu bar, `mnutemp` (one blank, disabled), stands in for the main
    // menus while it is active; `Mnugestione` serves as a pop-up menu only.
    qd::shell::ui::own_menu_bar(this, QStringLiteral(" "));
    QFont f("Arial");
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    setWindowTitle("Selezione Gran Premi da Analizzare");
    resize(twips_to_px(11385), twips_to_px(7125));

    Frame_comp = panel(this, "Frame_comp", 150, 90, 11115, 6960, QColor(0xD2, 0xD7, 0xF2));
    Shape_comp = new Shape(Frame_comp);
    Shape_comp->setObjectName("Shape_comp");
    Shape_comp->setBorderColor(QColor(0, 0, 0xC0));
    Shape_comp->setLineWidth(2);

    Frame2 = panel(Frame_comp, "Frame2", 75, 90, 4080, 1680, kBlue);
    Label4_3 = label(Frame2, "Label4_3", "Elenco Archivi in Memoria", 780, 0, 2520, 240, QColor(255, 255, 255), kBlue, true);
    ListView1 = new ListView(Frame2);
    ListView1->setObjectName("ListView1");
    move_twips(ListView1, 0, 270, 4080, 1410);

    MSFlexGrid1 = new FlexGrid(Frame_comp);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    move_twips(MSFlexGrid1, 4170, 90, 6840, 3420);

    // Each coloured shape is created before its hint: both are children of the same frame, and Qt
    // stacks later children above earlier ones, so the text stays visible.
    filled_shape(Frame_comp, "Shape1", 120, 1920, 2670, 585, 0xE8FFFF);
    Label2[2] = hint(Frame_comp, "Label2_2", "1. Scegliere la competizione     da analizzare.", 180, 1950, 2475, 450);
    filled_shape(Frame_comp, "Shape6", 120, 2670, 2670, 810, 0xEADCF8);
    Label2[1] = hint(Frame_comp, "Label2_1",
                     "2. Selezionare il Gran Premio    di cui  si  vuole  ottenere  il    pronostico.", 180, 2685, 2550, 735);
    filled_shape(Frame_comp, "Shape7_0", 120, 3645, 3525, 585, 0xC6EFFF);
    Label2[6] = hint(Frame_comp, "Label2_6", "3. Cliccare su Conferma per analizzare      il Gran Premio Selezionato.", 180,
                     3660, 3435, 480);
    Image1 = panel(Frame_comp, "Image1", 2775, 1785, 1785, 2235, QColor());
    cmdconferma = button(Frame_comp, "cmdconferma", "&Conferma", 4590, 3765, 2025, 405);
    cmdannulla = button(Frame_comp, "cmdannulla", "&Annulla", 6795, 3765, 2025, 405);
    Command4 = button(Frame_comp, "Command4", "&Esci", 9000, 3765, 2025, 405);
    // Every way out is "Esci": the betting window loaded hidden behind the
    // picker goes with it.
    set_exit_button(Command4);
    lbltitologriglia = label(Frame_comp, "lbltitologriglia", "Elenco dei Gran Premi Selezionati", 75, 4350, 10950, 300,
                             QColor(255, 255, 255), kBlue, true);
    lbltitologriglia->setFrameShape(QFrame::Box);
    MSFlexGrid2 = new FlexGrid(Frame_comp);
    MSFlexGrid2->setObjectName("MSFlexGrid2");
    move_twips(MSFlexGrid2, 75, 4650, 10950, 1200);
    ProgressBar1 = new QProgressBar(Frame_comp);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    move_twips(ProgressBar1, 90, 5910, 10935, 240);
    filled_shape(Frame_comp, "Shape7_1", 105, 6210, 4500, 585, 0xC0FFC0);
    Label2[8] = hint(Frame_comp, "Label2_8",
                     "Per eliminare uno o più Gran Premi dall'elenco utilizzare il tasto destro del Mouse", 135, 6240,
                     4500, 510, true);
    Image2 = panel(Frame_comp, "Image2", 4575, 6120, 705, 450, QColor());
    filled_shape(Frame_comp, "Shape7_2", 6975, 6210, 4035, 585, 0xFFE3E3);
    Label2[7] = hint(Frame_comp, "Label2_7", " Selezionare la stagione da cui far partire l'analisi", 7035, 6240, 2145,
                     510, true);
    CMBCAMPIONATOB3 = new ComboBox(Frame_comp);
    CMBCAMPIONATOB3->setObjectName("CMBCAMPIONATOB3");
    move_twips(CMBCAMPIONATOB3, 9255, 6315, 1665, 360);
    // The check box lies over the grand-prix grid's tick cell.
    Check2 = new CheckBox(" SI/NO", Frame_comp);
    Check2->setObjectName("Check2");
    move_twips(Check2, 4785, 1395, 1350, 285);
    Check2->setStyleSheet("QCheckBox { background: #FFFFC0; }");
    // Hidden until a click on a grand prix puts it over that row's tick cell.
    Check2->hide();

    Mnugestione = new QMenu(this);
    Mnugestione->setObjectName("Mnugestione");
    Mnugestione->setTitle("Gestione Partite");
    mnueliminaselezionata = Mnugestione->addAction("Elimina Partita Selezionata");
    mnueliminaselezionata->setObjectName("mnueliminaselezionata");
    mnututte = Mnugestione->addAction("Elimina tutte le partite in elenco");
    mnututte->setObjectName("mnututte");

    // The item carried by the signal is dropped; the handler asks the list for its selected item
    // instead.
    connect(ListView1, &ListView::ItemClick, this, [this](ListItem*) { qd::shell::ui::run_handler(this, [&] { ListView1_Click(); }); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, guarded(this, &Form_f1e::MSFlexGrid1_Click));
    // This signal also comes when code changes the value with `setValue`, not only from the mouse.
    // `carica_campionato` relies on that for its automatic tick, and `MSFlexGrid1_Click` has to
    // guard against it.
    connect(Check2, &CheckBox::Click, this, guarded(this, &Form_f1e::Check2_Click));
    connect(MSFlexGrid2, &FlexGrid::Click, this, guarded(this, &Form_f1e::MSFlexGrid2_Click));
    connect(MSFlexGrid2, &FlexGrid::MouseDown, this,
            [this](int b, int, double, double) { qd::shell::ui::run_handler(this, [&] { MSFlexGrid2_MouseDown(b); }); });
    connect(mnueliminaselezionata, &QAction::triggered, this, guarded(this, &Form_f1e::mnueliminaselezionata_Click));
    connect(mnututte, &QAction::triggered, this, guarded(this, &Form_f1e::mnututte_Click));
    connect(cmdconferma, &QPushButton::clicked, this, guarded(this, &Form_f1e::cmdconferma_Click));
    connect(Command4, &QPushButton::clicked, this, guarded(this, &Form_f1e::Command4_Click));
    // "&Annulla" has no action.

    Form_Initialize();
    // Comes after the connections, so the controls filled here are already wired to their
    // handlers.
    Form_Load();
}

Form_f1e::~Form_f1e() { qd::ui::detach_children(this); }

void Form_f1e::Form_Initialize()
{
    qd::shell::ui::translate_captions(this);
    CMBCAMPIONATOB3->Clear();
    // The order matters: `cmdconferma_Click` takes index 1 as the previous season, and
    // `restore_and_confirm` sets the choice by the same index.
    qd::shell::ui::add_combo_item(CMBCAMPIONATOB3, "In Corso");
    qd::shell::ui::add_combo_item(CMBCAMPIONATOB3, "Precedente");
    CMBCAMPIONATOB3->setListIndex(0);
}

void Form_f1e::translate_texts()
{
    // The ticks of the grand-prix grid.
    FlexGrid& g = *MSFlexGrid1;
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.TextMatrix(r, 3).isEmpty()) g.setTextMatrix(r, 3, tr_text("SI"));
    // Before the first tick or removal the label still holds its plain caption, which must not be
    // replaced by a title built from the picker.
    if (title_written_) write_title();
}

void Form_f1e::Form_Load()
{
    // Its own title in its title bar (the main window's reads the product's).
    setCaption(tr_text("Selezione Gran Premi da Analizzare"));
    if (auto* main = ::MDIForm1::instance()) {
        main->Skin2.ApplySkin(this);
        for (QWidget* w : {Frame_comp, Frame2, static_cast<QWidget*>(ListView1), static_cast<QWidget*>(ProgressBar1)})
            main->Skin2.ApplySkinControl(w);
    }
    CMBCAMPIONATOB3->setListIndex(0);
    mod_dichiarazioni::fit_shape_to_frame(Shape_comp, Frame_comp);
    Shape_comp->lower();
    mod_dichiarazioni::center_in_main_window(this);
    inizializza_griglia();
    carica_griglia();
    carica_msflexgrid();
    qd::shell::ui::translate_captions(this);
    // Check box and grid are siblings, so the box has to stand above the grid to be seen over a
    // cell.
    Check2->raise();
}

void Form_f1e::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // The load's centring came before the window had its frame in the main
    // window: once framed, the frame is centred.
    if (!centred_ && qd::ui::mdi_frame_of(this)) {
        // Set once, so later showings leave the window where the user has moved it.
        centred_ = true;
        mod_dichiarazioni::center_in_main_window(this);
    }
}

// Only the first two columns have a width. The three of width 0 carry data: sub-item 2 is the file
// name that `ListView1_Click` opens, sub-items 3 and 4 hold the "si" mark and the count written by
// `conferma_selezione`.
void Form_f1e::inizializza_griglia()
{
    ListView1->clear_columns();
    ListView1->add_column("x1", {}, 2500);
    ListView1->add_column("x3", {}, 1500);
    ListView1->add_column("x32", {}, 0);
    ListView1->add_column("x33", {}, 0);
    ListView1->add_column("x34", {}, 0);
    int c = 0;
    for (const char* heading : {"Competizione", "Stagione", "Nome File", "Analizzare?", "N. Partite"})
        qd::shell::ui::set_list_heading(ListView1, c++, heading);
}

// Items are added in the order of `model_.list`, and `shown_entry` depends on that to get from an
// item back to its record. The list is emptied before reading, so after a failure the user sees
// the message and an empty list, not the old entries.
void Form_f1e::carica_griglia()
{
    ListView1->clear_items();
    model_.list.clear();
    try {
        if (auto records = archives::read_archive_list(mod_var::archive_folder, archives::f1_list_file))
            model_.list = std::move(*records);
    } catch (const std::exception&) {
        MsgBox(tr_text("L'elenco dei campionati (list3.dat) non si può leggere."), vbOKOnly | vbExclamation, {}, this);
    }
    for (const auto& r : model_.list) {
        ListItem* item = ListView1->add_item(q(r.desc.serie.value_or("")));
        // A championship offered by the creation window reads in the interface language.
        if (r.desc.serie && archives::offered_archive_name(archives::ArchiveKind::Formula1, *r.desc.serie))
            qd::shell::ui::set_list_item_text(item, 0, q(*r.desc.serie));
        item->setSubItems(1, q(r.desc.stagione.value_or("")));
        item->setSubItems(2, q(r.file_name));
    }
    // From five archives on the season column is narrowed, so the two visible columns take 3750
    // instead of 4000.
    if (model_.list.size() >= 5) ListView1->set_column_width(1, 1250);
}

void Form_f1e::carica_msflexgrid()
{
    struct Column {
        const char* header;
        double width;
    };
    // Gives a grid its columns and leaves it with the heading row alone. A width of 0 hides a
    // column that still holds text, as the file name in the lower grid; a negative width leaves
    // the grid's default; an empty header is written as blank text and not registered as a
    // heading.
    auto set_up = [](FlexGrid& g, std::initializer_list<Column> columns) {
        g.setCols(static_cast<int>(columns.size()));
        g.setRows(1);
        g.setFixedRows(1);
        g.setFixedCols(0);
        int c = 0;
        for (const Column& col : columns) {
            g.setColAlignment(c, flexAlignCenterCenter);
            g.setFixedAlignment(c, flexAlignCenterCenter);
            if (col.width >= 0) g.setColWidth(c, col.width);
            if (col.header[0]) qd::shell::ui::set_grid_heading(&g, 0, c, col.header);
            else g.setTextMatrix(0, c, QString());
            ++c;
        }
    };
    set_up(*MSFlexGrid1, {{"Numero Gp", 1250}, {"DATA", 1100}, {"Gran Premio", 2225}, {"Analizzare?", 2000}, {"", -1}});
    MSFlexGrid1->setMergeCells(flexMergeRestrictColumns);
    MSFlexGrid1->setMergeRow(0, true);
    set_up(*MSFlexGrid2, {{"Competizione", 2650}, {"Stagione", 1650}, {"Nome File", 0}, {"N. GP", 1750}, {"DATA", 1100},
                          {"Gran Premio", 2250}});
}

// `shown_item` counts from 1, so item 1 is `list[0]`; 0 or a number past the end gives null. The
// pointer leads into `model_.list` and must not be kept across a new `carica_griglia`.
const archives::ArchiveListRecord* Form_f1e::shown_entry() const
{
    if (model_.shown_item < 1 || model_.shown_item > static_cast<int>(model_.list.size())) return nullptr;
    return &model_.list[static_cast<std::size_t>(model_.shown_item - 1)];
}

void Form_f1e::ListView1_Click()
{
    // The box lies over a row of the championship being left, so it goes before the grid changes.
    Check2->hide();
    ListItem* item = ListView1->SelectedItem();
    if (!item) return;
    // Must be set before the load: the automatic tick in `carica_campionato` already uses it,
    // through `shown_entry` for the championship's name and season and in `conferma_selezione` for
    // the list item.
    model_.shown_item = item->Index();
    carica_campionato(s(item->SubItems(2)));
}

// Drops everything about the previous championship first, so each early return leaves an empty
// grid, an empty listing and a closed archive that agree with one another. Only after a complete
// read are the file name and listing set and the rows written.
void Form_f1e::carica_campionato(const std::string& nomedb)
{
    HourglassPointer hourglass;
    model_.archive.close();
    model_.shown_file.clear();
    model_.listing = {};
    MSFlexGrid1->setRows(1);
    if (!archives::is_archive_file_name(nomedb, archives::f1_archive_prefix)) {
        MsgBox(tr_text("Archivio non valido:") + " " + q(nomedb), vbOKOnly | vbExclamation, {}, this);
        return;
    }
    std::vector<F1Row> rows;
    try {
        model_.archive = archives::open_f1_archive(mod_var::archive_folder, nomedb, false);
        rows = read_championship(model_.archive);
    } catch (const std::exception&) {
        // The failure may come from reading, after the archive has been opened, so it is closed
        // here.
        model_.archive.close();
        MsgBox(tr_text("L'archivio non si può aprire:") + " " + q(nomedb), vbOKOnly | vbExclamation, {}, this);
        return;
    }
    model_.shown_file = nomedb;
    model_.listing = grand_prix_listing(rows);
    FlexGrid& g = *MSFlexGrid1;
    g.setRedraw(false);
    g.setRows(1 + static_cast<int>(model_.listing.rows.size()));
    for (std::size_t i = 0; i < model_.listing.rows.size(); ++i) {
        const GrandPrixGridRow& r = model_.listing.rows[i];
        // Listing row i stands in grid row i + 1, below the heading. `Check2_Click` goes back the
        // same way with `row - 1`, so the grid must not be reordered on its own.
        const int n = static_cast<int>(i) + 1;
        g.setTextMatrix(n, 0, q(r.gpn));
        g.setTextMatrix(n, 1, q(r.date_text));
        g.setTextMatrix(n, 2, q(r.circuit));
    }
    // A date is read whole, never cut.
    g.widen_col_to_texts(1);
    g.setRedraw(true);
    if (model_.listing.auto_tick) {
        // Ticked as if by the user: the oldest grand prix without result.
        const int n = static_cast<int>(*model_.listing.auto_tick) + 1;
        // Set before the value changes, because `Check2_Click` finds its row here: a listing index
        // of 4 means grid row 5.
        model_.check_box_row = n;
        // Setting a value the box already has would raise no click, so a box still ticked from
        // before needs the handler called directly.
        if (Check2->Value() == 1)
            Check2_Click();
        else
            Check2->setValue(1);
    } else if (!model_.listing.rows.empty()) {
        // With no grand prix to tick, marks left in the archive are cleared for all listed rows,
        // so that the file agrees with the unticked grid.
        std::vector<std::int64_t> ids;
        for (const auto& r : model_.listing.rows) ids.push_back(r.row_id);
        clear_marks(model_.archive, ids);
    }
    if (g.Rows() > 1) g.setTopRow(1);
    do_events();
}

void Form_f1e::MSFlexGrid1_Click()
{
    FlexGrid& g = *MSFlexGrid1;
    if (g.Row() <= 0) {
        Check2->hide();
        return;
    }
    // The cell measures below are those of the current cell, so the column is moved to the tick
    // column first, whichever cell was clicked.
    g.setCol(3);
    move_twips(Check2, left_twips(&g) + g.CellLeft(), top_twips(&g) + g.CellTop(), g.CellWidth(), g.CellHeight());
    model_.check_box_row = g.Row();
    // Setting the value can raise `Check2_Click`. The flag makes that call stop after rewriting
    // the tick text, so merely clicking a row neither chooses nor removes a grand prix.
    model_.placing_check_box = true;
    // Any text in the cell counts as a tick, so the test holds in whatever language "SI" was
    // written.
    Check2->setValue(g.TextMatrix(g.Row(), 3).isEmpty() ? 0 : 1);
    model_.placing_check_box = false;
    Check2->show();
    Check2->raise();
}

// Carries a tick into the grid, the archive and the picker, then redraws the chosen list and its
// title. It serves the user's click, the automatic tick and the placing of the box, which differ
// only in the flag tested below.
void Form_f1e::Check2_Click()
{
    FlexGrid& g = *MSFlexGrid1;
    const int row = model_.check_box_row;
    // The remembered row may be unset, or lie beyond a grid that has since become shorter.
    if (row < 1 || row >= g.Rows()) return;
    const bool ticked = Check2->Value() == 1;
    g.setTextMatrix(row, 3, ticked ? tr_text("SI") : QString());
    // Placing the box over a row shows its tick and changes nothing else.
    if (model_.placing_check_box) return;
    const GrandPrixGridRow& gp = model_.listing.rows[static_cast<std::size_t>(row - 1)];
    if (ticked) {
        conferma_selezione(gp.circuit);
        // One tick at most remains in the grid: ticking row 5 wipes the text of the others.
        for (int r = 1; r < g.Rows(); ++r)
            if (r != row) g.setTextMatrix(r, 3, QString());
        const archives::ArchiveListRecord* e = shown_entry();
        // The file name comes from the archive actually open, the name and season from the list
        // record; these two are empty strings when no record is found.
        model_.picker.choose({e ? e->desc.serie.value_or("") : std::string(), e ? e->desc.stagione.value_or("") : std::string(),
                              model_.shown_file, gp.gpn, gp.date_text, gp.circuit});
    } else {
        unmark_archive(model_.shown_file);
        model_.picker.untick(model_.shown_file, gp.date_text, gp.circuit);
    }
    show_chosen();
    write_title();
}

// Marks the grand prix by its circuit name, then shows the returned number in the list item's
// hidden columns: above 0 gives "si", 0 gives a blank mark. A failed write ends here quietly, and
// the caller goes on to record the choice.
void Form_f1e::conferma_selezione(const std::string& strgp)
{
    if (!model_.archive.is_open()) return;
    std::int64_t n = 0;
    try {
        n = mark_chosen_grand_prix(model_.archive, strgp);
    } catch (const std::exception&) {
        return;   // the mark is read by nothing; the choice stands in the chosen list
    }
    if (ListItem* item = ListView1->ListItems(model_.shown_item)) {
        item->setSubItems(3, n > 0 ? QString("si") : QString());
        item->setSubItems(4, QString::number(n));
    }
}

// Clears the marks by one of two ways. The championship on show is already open, so its connection
// is used and its list item reset; another archive is opened just for this. A file name that does
// not fit, or a file no longer there, is passed over, so an entry can be removed from the list
// even when its archive has gone.
void Form_f1e::unmark_archive(const std::string& file)
{
    try {
        if (file == model_.shown_file && model_.archive.is_open()) {
            clear_chosen_marks(model_.archive);
            if (ListItem* item = ListView1->ListItems(model_.shown_item)) {
                item->setSubItems(3, QString());
                item->setSubItems(4, "0");
            }
        } else if (archives::is_archive_file_name(file, archives::f1_archive_prefix) &&
                   archives::file_exists_nocase(mod_var::archive_folder, file)) {
            db::Database d = archives::open_f1_archive(mod_var::archive_folder, file, false);
            clear_chosen_marks(d);
        }
    } catch (const std::exception&) {
        // The mark is read by nothing: a locked archive keeps it.
    }
}

void Form_f1e::show_chosen()
{
    FlexGrid& g = *MSFlexGrid2;
    const auto& chosen = model_.picker.chosen();
    g.setRows(1 + static_cast<int>(chosen.size()));
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const ChosenGrandPrix& c = chosen[i];
        // The order must match the headings set in `carica_msflexgrid`; the file name falls in
        // column 2, which has no width.
        const std::string* cells[] = {&c.championship, &c.season, &c.file, &c.gp_number, &c.date_text, &c.circuit};
        for (int col = 0; col < 6; ++col) g.setTextMatrix(static_cast<int>(i) + 1, col, q(*cells[col]));
    }
    g.widen_col_to_texts(4);  // the dates, whole
    // The picker counts from 0 and the grid has a heading, so entry 0 is row 1. A negative value
    // means that no entry is current, and the grid's row is left alone.
    if (model_.picker.current() >= 0) g.setRow(model_.picker.current() + 1);
}

void Form_f1e::write_title()
{
    // Built from the chosen grands prix: the translation of the captions
    // leaves it, translate_texts writes it again.
    lbltitologriglia->setText(q(model_.picker.title([](const std::string& t) { return mod_var::translate_text(t); })));
    title_written_ = true;
}

void Form_f1e::MSFlexGrid2_Click()
{
    // The current entry is what "Elimina Partita Selezionata" removes. A click on the heading, row
    // 0, leaves it unchanged.
    if (MSFlexGrid2->Row() >= 1) model_.picker.set_current(MSFlexGrid2->Row() - 1);
}

void Form_f1e::MSFlexGrid2_MouseDown(int button)
{
    // With only the heading row there is nothing to remove, so no menu opens.
    if (button != vbRightButton || MSFlexGrid2->Rows() <= 1) return;
    qd::ui::popup_menu(Mnugestione);
}

void Form_f1e::mnueliminaselezionata_Click()
{
    HourglassPointer hourglass;
    do_events();
    RedrawFreeze freeze(this);
    const int current = model_.picker.current();
    if (current < 0) return;
    // The marks are cleared before the entry is removed, since its file name is read from the
    // entry itself.
    unmark_archive(model_.picker.chosen()[static_cast<std::size_t>(current)].file);
    model_.picker.remove_current();
    show_chosen();
    write_title();
    do_events();
}

void Form_f1e::mnututte_Click()
{
    while (!model_.picker.chosen().empty()) {
        // Without a current entry the call below would return having removed nothing, and the loop
        // would never end.
        if (model_.picker.current() < 0) model_.picker.set_current(0);
        mnueliminaselezionata_Click();
    }
}

// Works in a fixed order: find or create the betting window, let go of its old table, analyse and
// write the new one, lay out and fill the window, then swap the two windows. An empty choice
// returns before the betting window is touched.
void Form_f1e::cmdconferma_Click()
{
    if (model_.picker.chosen().empty()) {
        MsgBox(tr_text("Selezionare un Gran Premio dall'elenco."), vbOKOnly, tr_text("Quadrivo Orbis") + " 2012", this);
        return;
    }
    // The window takes no input while the analysis runs, so it cannot be confirmed twice. The
    // local guard enables it again on every way out, exceptions included.
    setEnabled(false);
    struct Enable {
        QWidget* w;
        ~Enable() { w->setEnabled(true); }
    } enable{this};

    auto* bet = qobject_cast<betting::ui::Form_f1g*>(find_form("Form_f1g"));
    if (!bet) {
        bet = qobject_cast<betting::ui::Form_f1g*>(qd::shell::ui::create_window("Form_f1g"));
        if (!bet) return;
        // Runs for a newly created window only; one that is already loaded is used as it is.
        bet->iniz_f1();
    }
    bet->MSFlexGridF1->setRows(1);
    // The betting window lets go of the previous table before it is replaced.
    bet->model().recordset = {};
    bet->model().database.close();
    const bool previous = CMBCAMPIONATOB3->ListIndex() == 1;
    AnalysisResult result;
    {
        HourglassPointer hourglass;
        try {
            // Analysis and writing share one `try`, so either failure gives the same message and
            // leaves the picker open. The betting window's table has been closed by then, which
            // `restore_and_confirm` reads as a failure.
            result = analyse_grands_prix(mod_var::archive_folder, model_.picker.chosen(), previous, model_.list);
            write_f1_analysis_file(mod_var::archive_folder, result.entries);
        } catch (const std::exception& e) {
            // Said in the interface language; the library's words go to the
            // log only. The picker stays for the next analysis.
            qWarning("grand prix analysis failed: %s", e.what());
            MsgBox(tr_text("La tabella dell'analisi (tmp.mdb) non si può scrivere: l'analisi non è stata eseguita."),
                   vbOKOnly | vbExclamation, {}, this);
            return;
        }
    }
    // Kept even when the message is held back: while restoring, the caller receives this list
    // instead of a message box.
    skipped_ = result.skipped;
    if (!result.skipped.empty() && !restoring_) {
        QStringList files;
        for (const auto& f : result.skipped) files << q(f);
        MsgBox(tr_text("Gran Premi non analizzati: archivi che non si possono leggere") + " " + files.join(", "),
               vbOKOnly | vbExclamation, {}, this);
    }
    set_left_twips(bet->Picture5, 105);
    set_top_twips(bet->Picture5, 105);
    set_width_twips(bet->Picture5, width_twips(bet->pic_f1));
    set_left_twips(bet->pic_f1, 105);
    // The lower panel starts where `Picture5` ends: with a height of 600 twips its top would be at
    // 705.
    set_top_twips(bet->pic_f1, top_twips(bet->Picture5) + height_twips(bet->Picture5));
    bet->disegna();
    bet->carica_quote();
    bet->pic_f1->show();
    bet->apri_dbtmp_f1();
    mod_var::reset_system_conditions();
    // A new system has no name until it is saved; a reopening keeps the name
    // of the system it reads.
    if (!restoring_) qd::systems::ui::forget_system_name();
    RedrawFreeze freeze(::MDIForm1::instance());
    // The picker goes first: the betting window, centred, does not step
    // aside from a window about to hide.
    set_window_visible(this, false);
    set_window_visible(bet, true);
    bet->raise();
    do_events();
}

// Puts a saved choice back and confirms it as the button would. True means that there was
// something to analyse and that the betting window has the new table open; `skipped`, when given,
// receives the archives that could not be read.
bool Form_f1e::restore_and_confirm(std::vector<ChosenGrandPrix> chosen, int season_index,
                                   std::vector<std::string>* skipped)
{
    skipped_.clear();
    // Read before the vector is moved away. It also guards the result: with an empty choice
    // `cmdconferma_Click` returns early, and a table still open from an earlier analysis must not
    // count as success.
    const bool any = !chosen.empty();
    model_.picker.restore(std::move(chosen));
    show_chosen();
    // Any index other than 1 falls back to "In Corso".
    CMBCAMPIONATOB3->setListIndex(season_index == 1 ? 1 : 0);
    set_window_visible(this, true);
    // While set, the message about skipped archives is held back and the system's name is kept.
    // The guard below resets it even if the confirmation throws.
    restoring_ = true;
    struct Restored {
        bool& flag;
        ~Restored() { flag = false; }
    } restored{restoring_};
    cmdconferma_Click();
    // Cleared at the start, so an analysis that failed hands back an empty list and not that of an
    // earlier run.
    if (skipped) *skipped = skipped_;
    // "&Conferma" closes the betting window's table first and opens the new
    // one last: an open table is an analysis that ran.
    auto* bet = qobject_cast<betting::ui::Form_f1g*>(find_form("Form_f1g"));
    return any && bet && bet->model().database.is_open() && bet->model().recordset.is_open();
}

void Form_f1e::Command4_Click()
{
    // The betting window is then looked up by name, so nothing after this call uses the picker's
    // own members.
    Unload();
    if (mod_dichiarazioni::is_form_loaded("Form_f1g")) find_form("Form_f1g")->Unload();
}

void Form_f1e::Form_Unload(bool& cancel)
{
    (void)cancel;
    // The archive on show is held open for marking as long as the window is loaded; unloading lets
    // go of the file. `cancel` is left untouched, so this handler does not hold up the unload.
    model_.archive.close();
}

}  // namespace qd::f1analysis::ui
