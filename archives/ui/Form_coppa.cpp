/*
 * Runs the cup archive window: a list of archives, a grid with the matches of the loaded one, and
 * an editor panel shown over the grid. A click in the list cleans the file, loads it and refills
 * the grid; saving or deleting a match changes the database first, then compacts and reloads it.
 * The handlers share model_, which holds the open database, its file name, the editor's state, the
 * highlighted row and the record ids behind the rows. The window's own database handle has to be
 * closed before the same file is opened exclusively, compacted or deleted.
 */
#include "archives/ui/Form_coppa.h"

#include <QVBoxLayout>
#include "archives/ui/unsaved_question.h"

#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "archives/archive_folder.h"
#include "archives/ui/Form_coppa2.h"
#include "archives/catalogue_lists.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/error.h"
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

namespace {

// Slots run through the handler boundary: nothing escapes into Qt.
template <class F>
void guarded(QWidget* w, F&& f) noexcept
{
    // The function is noexcept, so an exception that came out of run_handler would end the
    // program.
    qd::shell::ui::run_handler(w, std::forward<F>(f));
}

QString tr_it(std::string_view italian) { return shell::ui::tr_text(italian); }
QString title_2012() { return QString::fromStdString(mod_var::program_title()); }
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }



QLabel* label(QWidget* parent, const QString& text, double l, double t, double w, double h, const QColor& fore,
              double points = 8.25)
{
    auto* lb = new QLabel(text, parent);
    move_twips(lb, l, t, w, h);
    lb->setStyleSheet(QString("QLabel { font: bold %1pt \"Arial\"; color: rgb(%2, %3, %4); background: transparent; }")
                          .arg(points)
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

QString today_text() { return q(rt::format_dmy(rt::today())); }

// The position in this table is the column number used throughout: the grid columns, the editor
// boxes and the index given to CupMatch::shown all follow it. The score headings are repeated on
// purpose, since equal neighbours are merged into one heading over the two sides' columns.
const char* const kHeadings[14] = {"N.",          "DATA",        "Squadra A",   "Squadra B",  "Ris. 1°Tempo",
                                   "Ris. 1°Tempo", "Ris. Finale", "Ris. Finale", "Ris. Suppl.", "Ris. Suppl.",
                                   "Ris. Rig.",   "Ris. Rig.",   "Fase",        "Gruppo"};
// The grid's and the window's designed widths, in twips.
constexpr double kGridWidth = 8940;
// The grid stands 135 twips from the left edge and ends at 135 + 8940 = 9075, which leaves 135 on
// the right as well. fit_team_columns adds the same amount to both widths to keep that margin.
constexpr double kWindowWidth = 9210;
// The columns add up to 5500 for the first four and 8000 for the other ten, 13500 twips in all, so
// the designed grid of 8940 cannot show them all at once.
const double kWidths[14] = {500, 1000, 2000, 2000, 800, 800, 800, 800, 800, 800, 800, 800, 800, 800};

}  // namespace

// The order of the steps matters: the controls must exist before their captions are translated,
// the grid needs its columns before it is filled, and the list must be filled before an archive
// can be chosen from it.
Form_coppa::Form_coppa(QWidget* parent, const QString& name) : Form(name, parent)
{
    model_.archive_folder = mod_var::archive_folder;
    list_style_.kind = ArchiveKind::Cup;
    list_style_.rule = SeasonColumnRule::ArchiveWindow;
    // The window of the main menu has a menu bar of its own, `mnutemp`: one
    // blank, disabled; it stands in for the main menus while the window is active.
    if (name == QStringLiteral("Form_coppa")) qd::shell::ui::own_menu_bar(this, QStringLiteral(" "));
    build_layout();

    // Form_Initialize: captions and help texts.
    qd::shell::ui::translate_captions(this);

    // Form_Load.
    carica_msflexgrid();
    if (auto* main = ::MDIForm1::instance()) main->Skin2.ApplySkin(this);
    inizializza_griglia();
    scrivi_lista();
    carica_griglia();
    // The first competition it can read (those that wait for their folder are named).
    const int first = item_to_open(
        ListView1, model_.archive_folder, cup_archive_prefix, [](const ListItem* item) { return s(item->SubItems(2)); },
        [this](const ListItem* item) { return archive_label(ListView1, s(item->SubItems(2))); }, this);
    // Items are counted from 1. When no archive can be opened, the first item is still selected
    // but nothing is loaded, so a selected item does not prove that a database is open; the
    // handlers test is_open for that.
    if (ListView1->count() > 0) ListView1->select_item(std::max(first, 1));
    if (first > 0) {
        try {
            // Reads the selection made just above. If the load fails, the window still opens with
            // only the heading row, and the user can pick another archive.
            carica_campionato(selected_file());
        } catch (const qd::Error& e) {
            MsgBox(tr_it("Impossibile aprire l'archivio della competizione.") + "\n" + qd::ui::error_text(e),
                   vbExclamation, title_2012(), this);
        }
    }
    mod_dichiarazioni::center_in_main_window(this);
}

Form_coppa::~Form_coppa() { qd::ui::detach_children(this); }

// Creates the controls at fixed places in twips, relative to their parent, and connects their
// signals through guarded. The other methods use these pointers without a null test, so this has
// to run before any of them.
void Form_coppa::build_layout()
{
    QFont f("Arial");
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    setCaption("Gestione Archivi Competizioni");
    // A title bar to move the window by, without control box: the window is
    // left by "Esci".
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    move_twips(this, 0, 0, kWindowWidth, 7260);

    Frame2 = panel(this, "Frame2", 120, 45, 4080, 1920, QColor(0, 0, 192));
    Label4 = label(Frame2, "Elenco Archivi in Memoria", 780, 0, 2600, 270, QColor(255, 255, 255), 9.75);
    Label4->setObjectName("Label4");
    ListView1 = new ListView(Frame2);
    ListView1->setObjectName("ListView1");
    move_twips(ListView1, 0, 270, 4080, 1650);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(ListView1, &ListView::ItemClick, this, [this](ListItem*) { guarded(this, [this] { ListView1_Click(); }); });
    connect(ListView1, &ListView::MouseDown, this, [this](int b, int, double, double) { guarded(this, [this, b] { ListView1_MouseDown(b); }); });

    Frame1 = panel(this, "Frame1", 4560, 45, 4515, 2025, QColor(210, 215, 242));
    // The two help texts one under the other, each as tall as its lines in
    // the language shown, above the creation button standing on the panel.
    auto* help = new QVBoxLayout(Frame1);
    // (The button stands at 1620 on the window, 1575 on the panel.)
    help->setContentsMargins(twips_to_px(150), twips_to_px(120), twips_to_px(150), twips_to_px(2025 - 1575 + 30));
    help->setSpacing(twips_to_px(60));
    for (int i = 0; i < 2; ++i) {
        // The layout places the labels, so the coordinates given here are only provisional. The
        // bottom margin of the layout, 2025 - 1575 + 30 = 480 twips, keeps the texts clear of the
        // button.
        QLabel* l = label(Frame1, {}, 150, 120 + 720.0 * i, 4215, 700, QColor(0, 0, 128));
        l->setObjectName(QString("Label2_%1").arg(i));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        help->addWidget(l);
        Label2[static_cast<std::size_t>(i)] = l;
    }
    help->addStretch(1);
    // The help texts, translated with the captions.
    Label2[0]->setText("Per caricare una Competizione basta selezionarla dall'elenco degli archivi in memoria.");
    Label2[1]->setText("L'inserimento delle partite va fatto cliccando sul pulsante \"Nuova Partita\". Per "
                       "modificare i dati relativi ad una partita si deve cliccare 2 volte sulla partita stessa.");
    // A child of the window and not of Frame1, created after the panel so that it is stacked above
    // it. Its coordinates are therefore those of the window.
    cmdnuovacomp = button(this, "cmdnuovacomp", "&Crea Nuova Competizione", 4755, 1620, 4080, 345);
    connect(cmdnuovacomp, &QPushButton::clicked, this, [this] { guarded(this, [this] { cmdnuovacomp_Click(); }); });

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    move_twips(MSFlexGrid1, 135, 2175, kGridWidth, 4545);
    QFont grid_font("Arial");
    grid_font.setPointSizeF(8.25);
    MSFlexGrid1->setFont(grid_font);
    // Clicks and double clicks act on a match only when they fell on its row:
    // the heading row and the blank below the last row are no match.
    auto on_match_row = [this] { return MSFlexGrid1->MouseRow() >= MSFlexGrid1->FixedRows(); };
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this, on_match_row] {
        if (on_match_row()) guarded(this, [this] { MSFlexGrid1_Click(); });
    });
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this, on_match_row] {
        if (on_match_row()) guarded(this, [this] { MSFlexGrid1_DblClick(); });
    });
    connect(MSFlexGrid1, &FlexGrid::MouseDown, this, [this](int b, int, double, double) { guarded(this, [this, b] { MSFlexGrid1_MouseDown(b); }); });
    // A match reached with the keys is highlighted as a clicked one, so the
    // buttons act on the row the user sees.
    MSFlexGrid1->installEventFilter(this);
    // eventFilter keeps grid_key_down_ true while a key is held in the grid. Without that test, a
    // row change that comes with a mouse click would be highlighted here and then handled again by
    // MSFlexGrid1_Click.
    connect(MSFlexGrid1, &FlexGrid::RowColChange, this, [this] {
        if (grid_key_down_) guarded(this, [this] { row_reached_by_key(); });
    });

    // The match editor over the grid.
    frame_modifica = panel(this, "frame_modifica", 420, 2700, 8370, 2910, QColor(0, 0, 128));
    // The panel's visibility serves as a state too: the grid's click, right-click and key handlers
    // do nothing while it shows.
    frame_modifica->hide();
    const QColor white(255, 255, 255);
    label(frame_modifica, "Partita", 120, 60, 3700, 240, white, 9.75);
    label(frame_modifica, "Risultato", 4200, 60, 3900, 240, white, 9.75);
    struct Box {
        int index;
        const char* caption;
        double l, t, w;
    };
    // The index is the grid column as well as the box's place in CupEditorBoxes. A null caption
    // marks the second box of a score: the label of the first one spans both, 900 + 30 + 900 =
    // 1830 twips.
    const Box boxes[] = {
        {0, "N.", 120, 540, 500},          {1, "Data", 720, 540, 1200},        {2, "Squadra A", 120, 1140, 1850},
        {3, "Squadra B", 2040, 1140, 1850}, {4, "1° Tempo", 4200, 540, 900},   {5, nullptr, 5130, 540, 900},
        {6, "2°  Tempo", 6240, 540, 900},  {7, nullptr, 7170, 540, 900},       {8, "Supplementari", 4200, 1140, 900},
        {9, nullptr, 5130, 1140, 900},     {10, "Rigori", 6240, 1140, 900},     {11, nullptr, 7170, 1140, 900},
        {12, "Fase", 120, 1740, 1850},     {13, "Gruppo", 2040, 1740, 1850},
    };
    for (const Box& b : boxes) {
        if (b.caption) {
            QLabel* l = label(frame_modifica, b.caption, b.l, b.t - 240, b.index >= 4 && b.index <= 11 ? 1830 : b.w,
                              240, white);
            l->setObjectName(QString("lbltxtarchivio_%1").arg(b.index));
        }
        auto* t = new TextBox(frame_modifica);
        t->setObjectName(QString("txtarchivio_%1").arg(b.index));
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet("QLineEdit { color: rgb(0, 0, 128); }");
        move_twips(t, b.l, b.t, b.w, 315);
        // The filter hands the box's key and focus events to the txtarchivio_ handlers; only the
        // text change comes through a signal.
        t->installEventFilter(this);
        // The lambda outlives the local boxes array, so it captures a copy of the number and not
        // the loop's reference.
        const int i = b.index;
        connect(t, &TextBox::Change, this, [this, i] { guarded(this, [this, i] { txtarchivio_Change(i); }); });
        txtarchivio[static_cast<std::size_t>(i)] = t;
    }
    // Box 0 shows the row's place in the grid, which the window assigns itself, so the user cannot
    // type in it.
    txtarchivio[0]->setReadOnly(true);
    cmdannulla = button(frame_modifica, "cmdannulla", "&Annulla", 4800, 2340, 1500, 375);
    CmdSalva = button(frame_modifica, "CmdSalva", "&Salva", 6600, 2340, 1500, 375);
    connect(cmdannulla, &QPushButton::clicked, this, [this] { guarded(this, [this] { cmdannulla_Click(); }); });
    connect(CmdSalva, &QPushButton::clicked, this, [this] { guarded(this, [this] { cmdsalva_Click(); }); });

    // The three buttons are 2700 wide with gaps of 420, so the last ends at 6375 + 2700 = 9075, in
    // line with the right edge of the grid at its designed width.
    Command1 = button(this, "Command1", "Nuova &Partita", 135, 6810, 2700, 345);
    cmdelimina = button(this, "cmdelimina", "&Elimina Partita", 3255, 6810, 2700, 345);
    cmdesci = button(this, "cmdesci", "&Esci", 6375, 6810, 2700, 345);
    connect(Command1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Command1_Click(); }); });
    connect(cmdelimina, &QPushButton::clicked, this, [this] { guarded(this, [this] { cmdelimina_Click(); }); });
    connect(cmdesci, &QPushButton::clicked, this, [this] { guarded(this, [this] { cmdesci_Click(); }); });
    // A match's editor keeps the keys while it shows over the list; Escape
    // leaves it as its "Annulla" does.
    set_panel_over(frame_modifica, cmdannulla);
    // Every way out is "Esci" (the two team-results windows go with it).
    // While a new match is entered it is disabled: the other ways out ask
    // about the match, as the window's unloading does.
    set_exit_button(cmdesci, WhileExitDisabled::CloseAsUsual);

    // Pop-up menus.
    mnuelimina = new QMenu(this);
    mnuelimina->setObjectName("mnuelimina");
    mnueliminasel = mnuelimina->addAction("Elimina Competizione Selezionata");
    mnueliminasel->setObjectName("mnueliminasel");
    connect(mnueliminasel, &QAction::triggered, this, [this] { guarded(this, [this] { mnueliminasel_Click(); }); });
    mnudettaglio = new QMenu(this);
    mnudettaglio->setObjectName("mnudettaglio");
    mnudettsq = mnudettaglio->addMenu("Dettaglio Squadra");
    mnudettsq->setObjectName("mnudettsq");
    mnsqa = mnudettsq->addAction("Squadra A");
    mnsqa->setObjectName("mnsqa");
    mnusqb = mnudettsq->addAction("Squadra B");
    mnusqb->setObjectName("mnusqb");
    connect(mnsqa, &QAction::triggered, this, [this] { guarded(this, [this] { mnsqa_Click(); }); });
    connect(mnusqb, &QAction::triggered, this, [this] { guarded(this, [this] { mnusqb_Click(); }); });
    mnuannulla = new QMenu(this);
    mnuannulla->setObjectName("mnuannulla");
    mnuannulladett = mnuannulla->addAction("Annulla Dettaglio");
    mnuannulladett->setObjectName("mnuannulladett");
    connect(mnuannulladett, &QAction::triggered, this, [this] { guarded(this, [this] { mnuannulladett_Click(); }); });
}

// ---------------------------------------------------------------------------
// Colours and the grid

QColor Form_coppa::colorecella(int column)
{
    if (column <= 1) return QColor(0, 0, 128);
    if (column <= 3) return QColor(198, 239, 255);
    return QColor();  // the grid's default
}

QColor Form_coppa::colorecella2(int column)
{
    // Goes with colorecella column by column: white on dark blue for number and date, dark blue on
    // light blue for the teams. Changing one function without the other can make a column
    // unreadable.
    if (column <= 1) return QColor(255, 255, 255);
    if (column <= 3) return QColor(0, 0, 128);
    return QColor();
}

void Form_coppa::carica_msflexgrid()
{
    MSFlexGrid1->setCols(14);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(4);
    for (int c = 0; c < 14; ++c) {
        MSFlexGrid1->setColWidth(c, kWidths[c]);
        MSFlexGrid1->setColAlignment(c, flexAlignCenterCenter);
        MSFlexGrid1->setFixedAlignment(c, flexAlignCenterCenter);
    }
    // Free merging joins neighbouring cells with equal text in the rows marked for it. Only row 0
    // is marked, so the two "Ris. Finale" headings become one, while a score of 1 - 1 keeps its
    // two cells.
    MSFlexGrid1->setMergeCells(flexMergeFree);
    MSFlexGrid1->setMergeRow(0, true);
    for (int c = 0; c < 14; ++c) qd::shell::ui::set_grid_heading(MSFlexGrid1, 0, c, kHeadings[c]);
}

// Replaces the rows and model_.row_ids together: the id at index i belongs to grid row i + 1,
// because row 0 holds the headings. go_to_match depends on this. With no matches, the heading row
// and an empty id list remain.
void Form_coppa::fill_grid(const std::vector<archives::CupMatch>& matches)
{
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    model_.row_ids.clear();
    for (const archives::CupMatch& m : matches) model_.row_ids.push_back(m.id);
    if (!matches.empty()) {
        MSFlexGrid1->setRows(static_cast<int>(matches.size()) + 1);
        for (int c = 0; c < 14; ++c) MSFlexGrid1->setColWidth(c, kWidths[c]);
        QColor back[14], fore[14];
        for (int c = 0; c < 14; ++c) {
            back[c] = colorecella(c);
            fore[c] = colorecella2(c);
        }
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            MSFlexGrid1->setTextMatrix(row, 0, std::to_string(row));
            // Starts at column 1 because the number in column 0 is the row's position and is not
            // read from the match. In a list filtered by team the numbering therefore starts again
            // from 1.
            for (int c = 1; c < 14; ++c) MSFlexGrid1->setTextMatrix(row, c, matches[i].shown(c));
            // Only the first four columns have colours of their own; for the rest colorecella
            // gives an invalid colour, which stands for the grid's default.
            for (int c = 0; c < 4; ++c) {
                MSFlexGrid1->set_cell_back_color(row, c, back[c]);
                MSFlexGrid1->set_cell_fore_color(row, c, fore[c]);
            }
        }
        // The last match becomes the current row; the top row is set after it so that the list is
        // shown from its beginning.
        MSFlexGrid1->setRow(static_cast<int>(matches.size()));
        MSFlexGrid1->setTopRow(1);
    }
    fit_team_columns();
    MSFlexGrid1->setRedraw(true);
}

void Form_coppa::fit_team_columns()
{
    // The two team columns as wide as the longest name shown, up to a cap
    // beyond which the grid draws a name cut with "…" (its tooltip gives it
    // whole); the grid and the window widen by what the names take, so the
    // result columns keep their room.
    constexpr double kTeamCap = 3300;
    // Twips added by the names beyond the designed widths. If the names need 2600 and 3600, the
    // columns become 2600 and, capped, 3300; extra is 600 + 1300 = 1900, the grid 10840 and the
    // window 11110.
    double extra = 0;
    for (int c = 2; c <= 3; ++c) {
        // Back to the designed width first, so that a column widened for an earlier list can
        // become narrow again when the long name is gone.
        MSFlexGrid1->setColWidth(c, kWidths[c]);
        MSFlexGrid1->widen_col_to_texts(c);
        if (MSFlexGrid1->ColWidth(c) > kTeamCap) MSFlexGrid1->setColWidth(c, kTeamCap);
        extra += MSFlexGrid1->ColWidth(c) - kWidths[c];
    }
    set_width_twips(MSFlexGrid1, kGridWidth + extra);
    // The window is sized only when the width asked for changes: its frame
    // may be wider than asked (what its controls need), and asking the same
    // width again would narrow the frame for a moment and place it anew.
    const double window_width = kWindowWidth + extra;
    // Fifteen twips are one pixel at 96 dpi (1440 / 96), so smaller differences would not show.
    // The first test compares with the last width asked for, the second with the width the window
    // really has.
    if (std::abs(asked_window_width_ - window_width) >= 15) {
        asked_window_width_ = window_width;
        if (std::abs(width_twips(this) - window_width) >= 15) set_width_twips(this, window_width);
    }
}

// Paints all 14 cells of a row in the highlight colours, or gives each column its normal colours
// back. The row is not checked here, so a caller holding a remembered row has to compare it with
// Rows() first.
void Form_coppa::paint_row(int row, bool highlighted)
{
    for (int c = 0; c < 14; ++c) {
        MSFlexGrid1->set_cell_back_color(row, c, highlighted ? kCupHighlightBack : colorecella(c));
        MSFlexGrid1->set_cell_fore_color(row, c, highlighted ? kCupHighlightFore : colorecella2(c));
    }
}

// ---------------------------------------------------------------------------
// The list

void Form_coppa::inizializza_griglia()
{
    // The qualified name is needed: inside the class the plain name finds this method, not the
    // namespace function. The same holds for the two methods below.
    archives::ui::inizializza_griglia(ListView1, list_style_);
}

void Form_coppa::scrivi_lista()
{
    archives::ui::scrivi_lista(model_.archive_folder, list_style_, this);
}

void Form_coppa::carica_griglia()
{
    archives::ui::carica_griglia(ListView1, model_.archive_folder, list_style_, this);
}

// The file name is kept in sub-item 2 of the list item. An empty string means that nothing is
// selected, and ListView1_Click then does nothing.
std::string Form_coppa::selected_file() const
{
    ListItem* item = ListView1->SelectedItem();
    return item ? s(item->SubItems(2)) : std::string();
}

// Switches the controls that could change the archive or the match under the open editor. The grid
// is not among them, which is why its handlers look at the panel's visibility themselves.
void Form_coppa::abilita_pulsanti(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, cmdelimina, cmdesci, cmdnuovacomp, ListView1})
        w->setEnabled(on);
}

// ---------------------------------------------------------------------------
// Archive

void Form_coppa::close_archive()
{
    // The editor is reset along with the database, so that an edit begun on one archive is not
    // carried over to the next one opened.
    model_.editor.forget();
    model_.cup_archive_db.close();
}

// Checks the name, opens the file and reads all its matches into local variables before it touches
// the window. If any of that throws, the archive loaded before, its grid and its name are still in
// place. The errors go to the caller, which decides what to tell the user.
void Form_coppa::carica_campionato(const std::string& nomedb)
{
    if (!archives::is_archive_file_name(nomedb, archives::cup_archive_prefix))
        throw qd::FileError("not the name of a cup archive: \"" + nomedb + "\"");
    const std::string path = archives::file_in_folder(model_.archive_folder, nomedb);
    if (!db::database_exists(path)) throw qd::FileError("file not found: " + nomedb);
    db::Database database = db::Database::open(path);
    std::vector<archives::CupMatch> matches = archives::read_cup_matches(database);
    HourglassPointer hourglass;
    RedrawFreeze freeze(this);
    close_archive();
    model_.cup_archive_db = std::move(database);
    fill_grid(matches);
    model_.loaded_archive_name = nomedb;
    // The grid now shows the whole archive, so a right click offers the team details again and not
    // their undoing.
    model_.team_detail_flag = false;
    do_events();
}

// Deletes the incomplete matches of an archive before it is loaded. Both callers ignore the
// result, because carica_campionato follows and reports a file that cannot be opened. If the file
// was the loaded one, the window's database stays closed on return, so a load has to follow.
bool Form_coppa::controllo_integrita(const std::string& nomedb)
{
    if (!archives::is_archive_file_name(nomedb, archives::cup_archive_prefix)) return false;
    // The window's own handle would refuse the exclusive open.
    if (model_.loaded_archive_name == nomedb) close_archive();
    const std::string path = archives::file_in_folder(model_.archive_folder, nomedb);
    // An archive that cannot be written (a read-only folder) is only read.
    if (!db::database_writable(path)) return false;
    try {
        // The handle is local to this block, so the exclusive hold ends at the return, before the
        // caller opens the file again.
        db::Database database = db::Database::open(path, db::OpenOptions{.exclusive = true});
        archives::delete_incomplete_matches(database);
        return true;
    } catch (const qd::Error&) {
        // Held by another window, or unreadable: the load that follows tells.
        return false;
    }
}

// Compacts the archive and opens it again. True means that the archive is open, even if the
// compaction itself failed; false means that it could not be reopened and that the user has
// already been told. The grid is not refilled here: callers that changed matches load the archive
// afterwards.
bool Form_coppa::compatta_riprstina(const std::string& nomedb)
{
    model_.cup_archive_db.close();
    const std::string path = archives::file_in_folder(model_.archive_folder, nomedb);
    try {
        db::compact_database(path);
    } catch (const qd::Error&) {
        // The archive is left as it was (the change is already stored).
    }
    try {
        model_.cup_archive_db = db::Database::open(path);
        return true;
    } catch (const qd::Error& e) {
        MsgBox(tr_it("Impossibile aprire l'archivio della competizione.") + "\n" + qd::ui::error_text(e),
               vbExclamation, title_2012(), this);
        // Without a database the window goes back to having nothing loaded: no file name and only
        // the heading row. Callers holding the name must therefore not rely on this member
        // afterwards.
        model_.loaded_archive_name.clear();
        MSFlexGrid1->setRows(1);
        return false;
    }
}

void Form_coppa::report_write_failure(const QString& heading, const std::exception& e, const std::string& file)
{
    MsgBox(heading + "\n" + qd::ui::write_failure_sentence(e, archive_label(ListView1, file)) + ".", vbExclamation,
           title_2012(), this);
}

void Form_coppa::ListView1_Click()
{
    const std::string file = selected_file();
    if (file.empty()) return;
    HourglassPointer hourglass;
    do_events();
    RedrawFreeze freeze(main_window());
    // do_events, called here and again inside carica_campionato, lets waiting clicks through. With
    // the list enabled, a click on another archive would start a second load inside this one.
    ListView1->setEnabled(false);
    MSFlexGrid1->setRows(1);
    do_events();
    controllo_integrita(file);
    try {
        carica_campionato(file);
    } catch (const qd::Error& e) {
        // A failed load can leave the previous archive open, since carica_campionato closes it
        // only after reading the new one. The grid is already empty and the list shows another
        // item, so the old database is closed to match.
        close_archive();
        model_.loaded_archive_name.clear();
        MsgBox(tr_it("Impossibile aprire l'archivio della competizione.") + "\n" + qd::ui::error_text(e),
               vbExclamation, title_2012(), this);
    }
    ListView1->setEnabled(true);
    do_events();
}

void Form_coppa::ListView1_MouseDown(int button)
{
    if (button != vbRightButton || !ListView1->isEnabled() || ListView1->count() == 0) return;
    qd::ui::popup_menu(mnuelimina);
}

void Form_coppa::mnueliminasel_Click()
{
    ListItem* item = ListView1->SelectedItem();
    if (!item) return;
    const std::string file = s(item->SubItems(2));
    const QString prompt = tr_it("Eliminare") + " " + item->Text() + " - " + item->SubItems(1);
    if (MsgBox(prompt, vbYesNo, title_2012(), this) != vbYes) return;
    HourglassPointer hourglass;
    do_events();
    RedrawFreeze freeze(main_window());
    const bool was_loaded = model_.loaded_archive_name == file;
    // The window's own handle on the file is closed before the deletion. If the deletion fails,
    // the archive is loaded again; should that fail too, it is passed over, and the message about
    // the deletion is the one shown.
    if (was_loaded) close_archive();
    try {
        archives::delete_cup_archive(model_.archive_folder, file);
    } catch (const qd::Error& e) {
        if (was_loaded) {
            try {
                carica_campionato(file);
            } catch (const qd::Error&) {
            }
        }
        report_write_failure(tr_it("Impossibile eliminare la competizione."), e, file);
        return;
    }
    // Done even when another archive was the loaded one: the list is rebuilt from the folder, and
    // nothing is loaded until the user clicks an item.
    close_archive();
    model_.loaded_archive_name.clear();
    ListView1->clear_items();
    MSFlexGrid1->setRows(1);
    scrivi_lista();
    carica_griglia();
    do_events();
}

void Form_coppa::mnuannulladett_Click()
{
    if (model_.loaded_archive_name.empty()) return;
    try {
        // The team filter is undone by loading the whole archive again, which also clears
        // team_detail_flag.
        carica_campionato(model_.loaded_archive_name);
    } catch (const qd::Error& e) {
        MsgBox(tr_it("Impossibile aprire l'archivio della competizione.") + "\n" + qd::ui::error_text(e),
               vbExclamation, title_2012(), this);
    }
}

// Takes the team name from the current row, in column 2 or 3, and shows that team's matches
// through team_detail. Row 0 is the heading and holds no team.
void Form_coppa::team_filter(int column)
{
    if (!model_.cup_archive_db.is_open() || MSFlexGrid1->Row() < 1) return;
    team_detail(column, MSFlexGrid1->text_utf8(MSFlexGrid1->Row(), column));
}

void Form_coppa::team_detail(int column, const std::string& team)
{
    if (!model_.cup_archive_db.is_open()) return;
    HourglassPointer hourglass;
    RedrawFreeze freeze(this);
    try {
        // Column 2 stands for side A and any other value for side B. fill_grid replaces the row
        // ids as well, so they match the filtered list.
        fill_grid(archives::read_team_matches(model_.cup_archive_db,
                                              column == 2 ? archives::TeamSide::A : archives::TeamSide::B, team));
    } catch (const qd::Error& e) {
        MsgBox(tr_it("Impossibile leggere le partite della squadra.") + "\n" + qd::ui::error_text(e),
               vbExclamation, title_2012(), this);
        return;
    }
    // Set only after the read has succeeded: on a failure the grid still shows its former list,
    // and the pop-up menu has to fit that one.
    model_.team_detail_flag = true;
    do_events();
}

void Form_coppa::menuA() { team_filter(2); }
void Form_coppa::menuB() { team_filter(3); }

void Form_coppa::MSFlexGrid1_Click()
{
    if (frame_modifica->isVisible() || MSFlexGrid1->Row() < 1) return;
    RedrawFreeze freeze(this);
    const int clicked = MSFlexGrid1->Row();
    const std::optional<int> previous = model_.highlighted_row;
    // A second click on the row a click highlighted takes the highlight off;
    // a row highlighted by a save or the keys is selected by a click.
    const bool again = previous && *previous == clicked && model_.highlighted_by_click;
    paint_row(clicked, !again);
    // The earlier highlight is removed (a row past the grid's end is skipped).
    if (previous && *previous != clicked && *previous >= 1 && *previous < MSFlexGrid1->Rows())
        paint_row(*previous, false);
    // highlighted_row keeps the row even when this click took the highlight off. Whether a match
    // is chosen is told by row_selected_flag alone, and cmdelimina_Click goes by it.
    model_.row_selected_flag = !again;
    model_.highlighted_row = clicked;
    model_.highlighted_by_click = true;
    MSFlexGrid1->setRow(clicked);
    do_events();
}

void Form_coppa::MSFlexGrid1_MouseDown(int button)
{
    if (button != vbRightButton || MSFlexGrid1->Row() < 1 || frame_modifica->isVisible()) return;
    qd::ui::popup_menu(model_.team_detail_flag ? mnuannulla : mnudettaglio);
}

void Form_coppa::cmdnuovacomp_Click()
{
    RedrawFreeze freeze(main_window());
    // The window is hidden and not unloaded, so its database and its loaded archive stay as they
    // are while the creation window is open.
    if (auto* sub = window_frame(this)) sub->hide();
    hide();
    do_events();
    // The name must be the one under which register_cup_windows records the factory. When
    // create_window gives nothing, the window is built here and attached to the main window
    // directly.
    QWidget* w = qd::shell::ui::create_window("Form_coppa2");
    if (!w) {
        w = new Form_coppa2();
        if (auto* main = ::MDIForm1::instance()) main->attach_child(w);
    }
    if (auto* sub = window_frame(w)) sub->show();
    w->show();
    do_events();
}

void Form_coppa::cmdesci_Click()
{
    // The results windows are looked up by name and unloaded before this one. The test against
    // this keeps a window that bears one of these names from being unloaded twice.
    for (const char* name : {"home_results_window", "away_results_window"})
        if (Form* f = find_form(name); f && f != this) f->Unload();
    Unload();
}

void Form_coppa::Form_QueryUnload(bool& cancel)
{
    // There is something to ask about only while a match is being edited in the visible panel;
    // otherwise the unloading goes on.
    if (model_.editor.state() == archives::CupEditorState::Closed || !frame_modifica->isVisible()) return;
    switch (ask_about_unsaved(tr_it("La partita in modifica non è stata salvata."), this)) {
    case UnsavedAnswer::Save:
        cmdsalva_Click();  // a refused save has said why and keeps the editor open
        // The editor's state tells how the save went: a refusal returns with the editor still
        // open, and the window then stays.
        cancel = model_.editor.state() != archives::CupEditorState::Closed;
        return;
    case UnsavedAnswer::Discard:
        cmdannulla_Click();  // a new row's provisional record goes with it
        return;
    case UnsavedAnswer::Stay:
        cancel = true;
        return;
    }
}

void Form_coppa::Form_Unload(bool&)
{
    close_archive();
}

void Form_coppa::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // Centred once placed in the main window (the frame exists only then).
    if (!centred_) {
        // Limits this to the first showing. When the window is shown again after being hidden, as
        // cmdnuovacomp_Click does, it stays where the user had moved it.
        centred_ = true;
        // Shown, the grid has the font it draws its texts with: the team
        // columns and the window are fitted to them once more, so the fit
        // after a save or a deletion finds them as they are.
        fit_team_columns();
        mod_dichiarazioni::center_in_main_window(this);
    }
}

// ---------------------------------------------------------------------------
// The match editor

void Form_coppa::set_box_by_program(int index, const QString& text)
{
    // Setting the text raises Change at once, and txtarchivio_Change returns while this depth is
    // above zero. Without it, a name written by the program would start a completion of its own. A
    // counter, unlike a flag, also holds for nested calls.
    ++program_change_depth_;
    txtarchivio[static_cast<std::size_t>(index)]->setText(text);
    --program_change_depth_;
}

archives::CupEditorBoxes Form_coppa::editor_boxes() const
{
    archives::CupEditorBoxes b;
    for (int i = 0; i < 14; ++i) b[static_cast<std::size_t>(i)] = s(txtarchivio[static_cast<std::size_t>(i)]->Text());
    return b;
}

// Identifies a match by its date and two team names as the grid shows them. Editing and deleting
// look the match up by this key and not by its record id, so these cells must hold the archive's
// own texts.
archives::CupMatchKey Form_coppa::key_of_row(int row) const
{
    return {MSFlexGrid1->text_utf8(row, 1), MSFlexGrid1->text_utf8(row, 2), MSFlexGrid1->text_utf8(row, 3)};
}

void Form_coppa::Command1_Click()
{
    if (!model_.cup_archive_db.is_open()) {
        MsgBox(tr_it("Selezionare una competizione dall'elenco."), vbOKOnly, title_2012(), this);
        return;
    }
    try {
        // The database comes first: if the record cannot be added, the grid has not been touched
        // and there is nothing to take back.
        model_.editor.open_new(model_.cup_archive_db, rt::today());
    } catch (const qd::Error& e) {
        report_write_failure(tr_it("Impossibile aggiungere la partita."), e, model_.loaded_archive_name);
        return;
    }
    // The row count before the addition is the index of the new row: with the heading and 5
    // matches it is 6, and the new match becomes row 6.
    const int row = MSFlexGrid1->Rows();
    MSFlexGrid1->setRows(row + 1);
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setTextMatrix(row, 0, QString::number(row));
    MSFlexGrid1->setTextMatrix(row, 1, today_text());
    MSFlexGrid1->setFixedCols(0);
    for (int c = 0; c < 14; ++c) {
        MSFlexGrid1->set_cell_back_color(row, c, MSFlexGrid1->cell_back_color(row - 1, c));
        MSFlexGrid1->set_cell_fore_color(row, c, MSFlexGrid1->cell_fore_color(row - 1, c));
    }
    MSFlexGrid1->setTopRow(row);
    frame_modifica->setProperty("Tag", "nuova");
    // The double-click handler opens the panel for new matches as well; it recognises them by the
    // NewRow state that open_new has set.
    MSFlexGrid1_DblClick();
    Command1->setEnabled(false);
}

void Form_coppa::MSFlexGrid1_DblClick()
{
    if (MSFlexGrid1->Row() < 1) return;
    const bool new_row = model_.editor.state() == archives::CupEditorState::NewRow;
    RedrawFreeze freeze(this);
    // For an existing match the highlighted row, if it is still in the grid, decides what is
    // opened. This has to come before the row and its key are read below.
    if (!new_row && model_.highlighted_row && *model_.highlighted_row < MSFlexGrid1->Rows())
        MSFlexGrid1->setRow(*model_.highlighted_row);
    const int column = MSFlexGrid1->Col();
    const int row = MSFlexGrid1->Row();
    const archives::CupMatchKey key = key_of_row(row);

    auto centre_frame = [this] {
        set_top_twips(frame_modifica, top_twips(MSFlexGrid1) + height_twips(MSFlexGrid1) / 2 -
                                          height_twips(frame_modifica) / 2);
        set_left_twips(frame_modifica, left_twips(MSFlexGrid1) + width_twips(MSFlexGrid1) / 2 -
                                           width_twips(frame_modifica) / 2);
    };
    // An exception and an empty result are treated alike: the match cannot be edited.
    // cmdannulla_Click then puts the grid, the buttons and the editor back to their resting state.
    std::optional<archives::CupEditorBoxes> boxes;
    if (!new_row) {
        try {
            boxes = model_.editor.open_edit(model_.cup_archive_db, key);
        } catch (const qd::Error&) {
            boxes.reset();
        }
        if (!boxes) {
            MsgBox(tr_it("La partita non è più in archivio."), vbExclamation, title_2012(), this);
            cmdannulla_Click();
            return;
        }
    }
    MSFlexGrid1->setRedraw(false);
    // The whole list is greyed behind the panel, and a highlighted row loses its highlight text
    // colour here. cmdannulla_Click therefore needs to restore only the backgrounds.
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        for (int c = 0; c < 14; ++c) {
            MSFlexGrid1->set_cell_back_color(r, c, kCupGreyedBack);
            MSFlexGrid1->set_cell_fore_color(r, c, colorecella2(c));
        }
    MSFlexGrid1->setRedraw(true);
    centre_frame();
    if (new_row) {
        // Only the date and the number are filled in for a new match; the other boxes are already
        // empty, because cmdannulla_Click clears all 14 whenever the editor closes.
        set_box_by_program(1, today_text());
        set_box_by_program(0, QString::number(row));
    } else {
        for (int i = 1; i <= 13; ++i) set_box_by_program(i, q((*boxes)[static_cast<std::size_t>(i)]));
        set_box_by_program(0, QString::number(model_.highlighted_row.value_or(row)));
        if (txtarchivio[1]->Text().isEmpty()) set_box_by_program(1, today_text());
    }
    frame_modifica->show();
    frame_modifica->raise();
    // Also in edit mode: the row cannot be deleted nor another archive
    // loaded under the editor.
    abilita_pulsanti(false);
    // An existing match opens with the cursor in the box of the grid's current column, so column 6
    // leads to the home side of the final score; a new one starts at the date. The clamp keeps the
    // index within the 14 boxes.
    txtarchivio[static_cast<std::size_t>(new_row ? 1 : std::clamp(column, 0, 13))]->setFocus();
    // Once the editor is closed, "Elimina Partita" needs a match to be chosen again, by a click,
    // by the keys or by a save.
    model_.row_selected_flag = false;
    if (model_.highlighted_row && *model_.highlighted_row < MSFlexGrid1->Rows())
        MSFlexGrid1->setRow(*model_.highlighted_row);
    do_events();
}

bool Form_coppa::check_typed_names()
{
    // Runs before the editor's save, so a refused name leaves the database as it was. The first
    // refused box gets the message and the focus.
    for (int i : {2, 3}) {
        TextBox* box = txtarchivio[static_cast<std::size_t>(i)];
        const std::string cell = s(tr_it(i == 2 ? "Squadra A" : "Squadra B"));
        if (auto refusal = archives::typed_text_refusal(cell, s(box->Text()), mod_var::translate_text)) {
            MsgBox(tr_it("Impossibile salvare la partita.") + " " + q(*refusal), vbExclamation, title_2012(), this);
            box->setFocus();
            return false;
        }
    }
    return true;
}

// Brings the window in line with a changed archive: compact, delete incomplete matches, load. If
// the archive cannot be reopened after the first step, the rest is skipped, as compatta_riprstina
// has already told the user and emptied the grid.
void Form_coppa::reload_after_change(const std::string& file)
{
    if (!compatta_riprstina(file)) return;
    // Remembered because fill_grid scrolls to row 1. It is used again only if that row still
    // exists: with 30 rows left, a former top row of 40 is dropped.
    const int top = MSFlexGrid1->TopRow();
    controllo_integrita(file);
    try {
        carica_campionato(file);
    } catch (const qd::Error& e) {
        MsgBox(tr_it("Impossibile aprire l'archivio della competizione.") + "\n" + qd::ui::error_text(e),
               vbExclamation, title_2012(), this);
        return;
    }
    if (top < MSFlexGrid1->Rows()) MSFlexGrid1->setTopRow(top);
}

void Form_coppa::cmdsalva_Click()
{
    if (model_.editor.state() == archives::CupEditorState::Closed) return;
    if (!check_typed_names()) return;
    // The saved match stays the current row, wherever the archive's order
    // puts it after the save.
    const std::optional<std::int64_t> saved_id = model_.editor.row_id();
    // Read before the grid is rebuilt, so that go_to_match can put the cursor back in the same
    // column.
    const int column = MSFlexGrid1->Col();
    archives::CupSaveResult result;
    try {
        result = model_.editor.save(model_.cup_archive_db, editor_boxes());
    } catch (const qd::Error& e) {
        report_write_failure(tr_it("Impossibile salvare la partita."), e, model_.loaded_archive_name);
        return;
    }
    // The cases that return leave the panel open with the texts as typed, so the user can correct
    // them. Those that break go on to close the panel and reload the archive.
    switch (result) {
    case archives::CupSaveResult::MissingKey:
        return;
    case archives::CupSaveResult::UnreadableDate:
        MsgBox(tr_it("Impossibile salvare la partita.") + " " +
                   tr_it("La data \"%1\" non è valida (gg/mm/aa o gg/mm/aaaa).").arg(txtarchivio[1]->Text()),
               vbExclamation, title_2012(), this);
        txtarchivio[1]->setFocus();
        return;
    case archives::CupSaveResult::BadScore: {
        // Named with the match and the score as typed; the boxes keep it.
        const archives::CupEditorBoxes boxes = editor_boxes();
        const auto refusal = archives::cup_score_refusal(boxes);
        if (!refusal) return;
        QString match = tr_it("Partita") + " " + txtarchivio[0]->Text();
        const QString a = txtarchivio[2]->Text().trimmed(), b = txtarchivio[3]->Text().trimmed();
        if (!a.isEmpty() || !b.isEmpty()) match += " (" + a + " - " + b + ")";
        MsgBox(tr_it("Impossibile salvare la partita.") + " " + match + ", " +
                   q(archives::score_refusal_text(*refusal, archives::cup_match_scores(boxes), mod_var::translate_text)),
               vbExclamation, title_2012(), this);
        // The focus goes to the first box of the refused score, by the numbering of build_layout:
        // 4 for half time, 6 for full time, 8 for extra time, 10 for penalties.
        const std::size_t first = refusal->part == archives::ScorePart::FullTime    ? 6
                                  : refusal->part == archives::ScorePart::HalfTime  ? 4
                                  : refusal->part == archives::ScorePart::ExtraTime ? 8
                                                                                    : 10;
        txtarchivio[first]->setFocus();
        return;
    }
    case archives::CupSaveResult::Duplicate:
        MsgBox(tr_it("Partita già inserita in archivio."), vbOKOnly, title_2012(), this);
        return;
    case archives::CupSaveResult::RowGone:
        MsgBox(tr_it("La partita non è più in archivio."), vbExclamation, title_2012(), this);
        // The reload follows here too, since the grid still shows a match that the archive no
        // longer holds.
        break;
    case archives::CupSaveResult::Saved:
        break;
    }
    do_events();
    // A copy and not the member itself: compatta_riprstina may clear loaded_archive_name, which
    // would empty a reference to it while the name is still in use.
    const std::string file = model_.loaded_archive_name;
    frame_modifica->setProperty("Tag", "");
    cmdannulla_Click();
    reload_after_change(file);
    if (saved_id) go_to_match(*saved_id, column);
}

// Makes the match with this record id the current and highlighted row. With row ids 7, 12 and 9,
// the id 12 is at index 1 and so in row 2. An id that is not in the list leaves the grid as it is.
void Form_coppa::go_to_match(std::int64_t id, int column)
{
    const auto found = std::ranges::find(model_.row_ids, id);
    if (found == model_.row_ids.end()) return;
    const int row = static_cast<int>(found - model_.row_ids.begin()) + 1;
    if (row >= MSFlexGrid1->Rows()) return;
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(std::clamp(column, 0, MSFlexGrid1->Cols() - 1));
    if (row < MSFlexGrid1->TopRow()) MSFlexGrid1->setTopRow(row);
    // As a click on it: highlighted, and the row that the keys move from
    // and that "Elimina Partita" deletes.
    paint_row(row, true);
    model_.highlighted_row = row;
    model_.row_selected_flag = true;
    model_.highlighted_by_click = false;
    if (isVisible()) MSFlexGrid1->setFocus();
}

// Closes the editor for every way out of it: "Annulla", a finished save, a match that could not be
// opened, and the discarding of changes when the window unloads. It clears the boxes, gives the
// rows their colours back and enables the buttons again.
void Form_coppa::cmdannulla_Click()
{
    RedrawFreeze freeze(this);
    for (int i = 0; i < 14; ++i) set_box_by_program(i, {});
    MSFlexGrid1->setRedraw(false);
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        for (int c = 0; c < 14; ++c) MSFlexGrid1->set_cell_back_color(r, c, colorecella(c));
    MSFlexGrid1->setRedraw(true);
    // Asked before the cancel below, which ends the edit; afterwards there would be no telling
    // whether the grid holds a row that was never saved.
    const bool new_row = model_.editor.state() == archives::CupEditorState::NewRow;
    bool deleted = false;
    if (model_.cup_archive_db.is_open()) {
        try {
            deleted = model_.editor.cancel(model_.cup_archive_db);
        } catch (const qd::Error&) {
            // When the cancel fails, the edit is dropped all the same, so that the panel can close
            // and the window stays usable.
            model_.editor.forget();
        }
    } else {
        model_.editor.forget();
    }
    if (new_row) {
        // The new match is the last row, as Command1_Click appended it. When it is the only one
        // beside the heading, the row count is set to 1 and RemoveItem is not used.
        if (MSFlexGrid1->Rows() == 2) MSFlexGrid1->setRows(1);
        else MSFlexGrid1->RemoveItem(MSFlexGrid1->Rows() - 1);
        // The file is compacted only when the cancel really removed a record from it.
        if (deleted) compatta_riprstina(model_.loaded_archive_name);
    }
    frame_modifica->hide();
    abilita_pulsanti(true);
    frame_modifica->setProperty("Tag", "");
    Command1->setEnabled(true);
    do_events();
}

void Form_coppa::cmdelimina_Click()
{
    // The grid has a current row even when no match is highlighted, so the current row alone would
    // not show that the user chose it for deletion.
    if (!model_.row_selected_flag) {
        MsgBox(tr_it("Selezionare una partita dall'elenco."), vbOKOnly, title_2012(), this);
        return;
    }
    const int row = MSFlexGrid1->Row();
    if (row < 1 || !model_.cup_archive_db.is_open()) return;
    const archives::CupMatchKey key = key_of_row(row);
    const QString prompt = tr_it("Eliminare la partita") + " " + q(key.team_a) + " - " + q(key.team_b) + " " +
                           tr_it("del") + " " + q(key.date) + "?";
    if (MsgBox(prompt, vbYesNo, title_2012(), this) != vbYes) return;
    bool deleted = false;
    try {
        // False means that no match with this key was found, for instance because it was changed
        // elsewhere in the meantime; nothing is reloaded then.
        deleted = archives::delete_cup_match(model_.cup_archive_db, key);
    } catch (const qd::Error& e) {
        report_write_failure(tr_it("Impossibile eliminare la partita."), e, model_.loaded_archive_name);
        return;
    }
    if (!deleted) {
        MsgBox(tr_it("La partita non è più in archivio."), vbExclamation, title_2012(), this);
        return;
    }
    const std::string file = model_.loaded_archive_name;
    // On false the user already knows that the archive could not be reopened, and the grid has
    // been emptied, so there is nothing left to load.
    if (!compatta_riprstina(file)) return;
    try {
        carica_campionato(file);
    } catch (const qd::Error& e) {
        MsgBox(tr_it("Impossibile aprire l'archivio della competizione.") + "\n" + qd::ui::error_text(e),
               vbExclamation, title_2012(), this);
    }
}

void Form_coppa::txtarchivio_Change(int index)
{
    if (program_change_depth_ > 0) return;  // completion runs on the user's own edits only
    TextBox* box = txtarchivio[static_cast<std::size_t>(index)];
    if (index == 1) {
        const std::string after = archives::date_box_after_change(s(box->Text()), model_.deleting_key_flag);
        // The box is written only when the text really differs, and through set_box_by_program, so
        // that this correction does not start the handler again.
        if (after != s(box->Text())) {
            set_box_by_program(1, q(after));
            box->setCursorPosition(box->Text().size());
        }
        return;
    }
    if (index != 2 && index != 3) return;
    const QString typed = box->Text();
    const std::string upper = archives::team_box_text(s(typed));
    if (upper != s(typed)) {
        set_box_by_program(index, q(upper));
        box->setCursorPosition(box->Text().size());
    }
    // No completion after Backspace or Delete: the letters just removed would come straight back,
    // and the user could never shorten a name.
    if (model_.deleting_key_flag || box->Text().isEmpty() || !model_.cup_archive_db.is_open()) return;
    std::optional<std::string> completed;
    try {
        completed = archives::complete_team_name(model_.cup_archive_db, s(box->Text()));
    } catch (const qd::Error&) {
        return;
    }
    if (!completed) return;
    // Typing "RO" with "ROMA" completed gives n = 2 and a full length of 4: the selection starts
    // at 4 and runs back 2, over "MA". The caret is left after "RO", and the next letter typed
    // replaces the proposal.
    const int n = static_cast<int>(box->Text().size());
    const QString full = q(*completed);
    set_box_by_program(index, full);
    box->setSelection(full.size(), n - static_cast<int>(full.size()));  // the completed part, caret after the typed
}

void Form_coppa::txtarchivio_KeyDown(int, int key_code)
{
    // Noted at the key press, before the box changes its text, so that txtarchivio_Change can tell
    // a deletion from typing. It holds until the next key in any of the boxes.
    model_.deleting_key_flag = key_code == Qt::Key_Backspace || key_code == Qt::Key_Delete;
}

bool Form_coppa::txtarchivio_KeyPress(int index, const QString& text)
{
    // True lets the key through. Only the date box restricts typing, and there only printable
    // characters: Backspace, Tab and the like have to pass even when the box is full.
    if (index != 1 || text.isEmpty() || !text[0].isPrint()) return true;
    if (!archives::date_box_accepts(text[0].unicode())) return false;
    TextBox* box = txtarchivio[1];
    // Selected characters do not count, because the typed one replaces them: with 8 characters of
    // which 3 are selected, 5 are compared with the limit. Without this, a full and selected date
    // could not be typed over.
    return box->Text().size() - box->selectedText().size() < archives::date_box_max_typed;
}

void Form_coppa::txtarchivio_GotFocus(int index)
{
    TextBox* box = txtarchivio[static_cast<std::size_t>(index)];
    box->selectAll();
    // Selected a second time once the current event is done, because the mouse press that gives
    // the focus then places the caret and drops the selection. The timer is bound to the box and
    // does not fire if the box is gone by then.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

void Form_coppa::txtarchivio_LostFocus(int)
{
    // A date box that holds no date keeps what was typed: the save names it.
}

void Form_coppa::row_reached_by_key()
{
    const int row = MSFlexGrid1->Row();
    // Moving sideways within the highlighted row changes only the column, so there is nothing to
    // repaint.
    if (frame_modifica->isVisible() || row < 1 || model_.highlighted_row == row) return;
    RedrawFreeze freeze(this);
    paint_row(row, true);
    if (const auto previous = model_.highlighted_row; previous && *previous >= 1 && *previous < MSFlexGrid1->Rows())
        paint_row(*previous, false);
    model_.highlighted_row = row;
    model_.row_selected_flag = true;
    model_.highlighted_by_click = false;
}

// Sees the events before the watched control does. For the grid it only notes whether a key is
// down and passes the event on; for an editor box it can also keep a key from being typed.
bool Form_coppa::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MSFlexGrid1) {
        if (event->type() == QEvent::KeyPress) grid_key_down_ = true;
        // Losing the focus counts as a release, because the real one then goes to another control
        // and the flag would stay set.
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut) grid_key_down_ = false;
        return Form::eventFilter(watched, event);
    }
    for (int i = 0; i < 14; ++i) {
        if (watched != txtarchivio[static_cast<std::size_t>(i)]) continue;
        // Set from inside the handler boundary. If the handler fails before it gives an answer,
        // this stays false and the key is typed as usual.
        bool taken = false;  // the key is not typed
        qd::shell::ui::run_handler(this, [&] {
            if (event->type() == QEvent::KeyPress) {
                auto* key = static_cast<QKeyEvent*>(event);
                // Comes before the key reaches the box, so the deletion flag is up to date when
                // the text changes.
                txtarchivio_KeyDown(i, key->key());
                taken = !txtarchivio_KeyPress(i, key->text());
            } else if (qd::ui::focus_entered(event)) {
                txtarchivio_GotFocus(i);
            } else if (qd::ui::focus_left(event)) {
                txtarchivio_LostFocus(i);
            }
        });
        if (taken) return true;
        break;
    }
    return Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

void register_cup_windows()
{
    // The names are the keys by which create_window finds the windows, so they must stay the same
    // as in the calls, such as the one in cmdnuovacomp_Click. The factories do not use the parent
    // they are given.
    qd::shell::ui::register_window_factory("Form_coppa", [](QWidget*) -> QWidget* { return new Form_coppa(); });
    qd::shell::ui::register_window_factory("Form_coppa2", [](QWidget*) -> QWidget* { return new Form_coppa2(); });
}

}  // namespace qd::archives::ui
