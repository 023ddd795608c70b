/*
 * Shows one grand prix as two grids side by side, the starting grid (index 0) and the arrival
 * order (index 1), and lets the user correct positions in place. Choosing an entry of Combo1 reads
 * both sets of rows from the archive window's open database and lays the window out again. A click
 * on a position cell puts a text box over it; an edit there is checked, written to the database
 * and only then copied into the grid. The index g ties a grid to its title, editor, rows and last
 * accepted text. open_for must supply the archive window before anything can be read, and
 * unloading reloads that window and shows it again.
 */
#include "archives/ui/Form_f1b.h"

#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

#include "archives/ui/Form_f1.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"

namespace qd::archives::ui {

using namespace qd::ui;
using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString title_2012() { return QString::fromStdString(mod_var::program_title()); }
PositionKind kind_of(int g) { return g == 0 ? PositionKind::Start : PositionKind::Arrival; }
// The designed widths of the grids' columns (position, driver, team), in twips.
constexpr double kColumnWidths[3] = {900, 1700, 1700};

}  // namespace

// Builds the controls at their designed places with heading-only grids; rows arrive later, through
// open_for and Combo1_Click.
Form_f1b::Form_f1b(QWidget* parent) : Form("Form_f1b", parent)
{
    QFont f("Arial");
    f.setPointSizeF(8.25);
    setFont(f);
    setCaption("Gestione Archivi   Formula 1");
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    move_twips(this, 0, 0, 9825, 7365);
    Frame1 = new QWidget(this);
    Frame1->setObjectName("Frame1");
    move_twips(Frame1, 120, 90, 9585, 7125);
    Frame1->setAutoFillBackground(true);
    QPalette pal = Frame1->palette();
    pal.setColor(QPalette::Window, QColor(0xD2, 0xD7, 0xF2));
    Frame1->setPalette(pal);
    QFont bold("Arial");
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    Label2 = new QLabel("Selezionare tra i Gran Premi disputati quello che si vuole visualizzare.", Frame1);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignCenter);
    move_twips(Label2, 165, 135, 3825, 465);
    Label1 = new QLabel("Gran Premi Disputati", Frame1);
    Label1->setObjectName("Label1");
    move_twips(Label1, 4500, 240, 2415, 315);  // ends before the box
    Combo1 = new ComboBox(Frame1);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(false);
    move_twips(Combo1, 6975, 240, 2385, 315);
    connect(Combo1, &ComboBox::Click, this, qd::shell::ui::guarded(this, &Form_f1b::Combo1_Click));
    lbldesc = new QLabel("Descrizione", Frame1);
    lbldesc->setObjectName("lbldesc");
    move_twips(lbldesc, 75, 6735, 7000, 315);
    Command1 = new QPushButton("Esci", Frame1);
    Command1->setObjectName("Command1");
    move_twips(Command1, 7320, 6675, 2145, 360);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, lbldesc, Command1}) w->setFont(bold);
    for (QLabel* l : {Label1, Label2, lbldesc})
        l->setStyleSheet("QLabel { color: rgb(0, 0, 128); background: transparent; }");
    // The description is written by the program: a language switch leaves it alone.
    lbldesc->setText(tr_text("Descrizione"));
    lbldesc->setProperty("qd_no_translate", true);
    connect(Command1, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &Form_f1b::Command1_Click));
    // Escape leaves the view as "Esci" does.
    qd::ui::set_cancel_button(this, Command1);

    const char* heads[3] = {"Posizione", "Pilota", "Scuderia"};
    for (int g = 0; g < 2; ++g) {
        Label3[g] = new QLabel(g == 0 ? "Griglia di partenza" : "Ordine di Arrivo", Frame1);
        Label3[g]->setObjectName(QString("Label3_%1").arg(g));
        Label3[g]->setAlignment(Qt::AlignCenter);
        Label3[g]->setStyleSheet("QLabel { color: white; background-color: rgb(0, 0, 128); border: 1px solid black; }");
        move_twips(Label3[g], g == 0 ? 120 : 4875, 750, 4590, 315);
        auto* grid = new FlexGrid(Frame1);
        grid->setObjectName(QString("MSFlexGrid1_%1").arg(g));
        move_twips(grid, g == 0 ? 120 : 4875, g == 0 ? 1035 : 1020, 4590, 5580);
        grid->setCols(3);
        grid->setRows(1);
        grid->setFixedRows(1);
        grid->setFixedCols(0);
        for (int c = 0; c < 3; ++c) {
            grid->setColWidth(c, kColumnWidths[c]);
            grid->setColAlignment(c, flexAlignCenterCenter);
            grid->setFixedAlignment(c, flexAlignCenterCenter);
            qd::shell::ui::set_grid_heading(grid, 0, c, heads[c]);
            grid->set_cell_font_bold(0, c, true);
        }
        MSFlexGrid1[g] = grid;
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(grid, &FlexGrid::Click, this, [this, g] { qd::shell::ui::run_handler(this, [this, g] { MSFlexGrid1_Click(g); }); });
        auto* t = new TextBox(Frame1);
        t->setObjectName(QString("Text1_%1").arg(g));
        t->hide();
        t->setFrame(false);
        t->setAlignment(Qt::AlignCenter);
        // The filter lets eventFilter see the editor's keys and its loss of focus.
        t->installEventFilter(this);
        // textEdited fires for the user's edits and not for setText, so Text1_Change can put a
        // text back or capitalise it without running itself again.
        connect(t, &QLineEdit::textEdited, this,
                [this, g](const QString&) { qd::shell::ui::run_handler(this, [this, g] { Text1_Change(g); }); });
        Text1[g] = t;
    }
    if (auto* main = ::MDIForm1::instance()) main->Skin2.ApplySkin(this);
    fit_grids();
    mod_dichiarazioni::center_in_main_window(this);
    Form_Activate();
}

void Form_f1b::fit_grids()
{
    // The columns as wide as their texts (the bold heading "Posizione", a
    // team "McLaren Mercedes") and each grid as wide as its columns; the
    // second grid, the titles, the frame and the window follow to the right.
    int left = twips_to_px(120);
    for (int g = 0; g < 2; ++g) {
        FlexGrid* grid = MSFlexGrid1[static_cast<std::size_t>(g)];
        for (int c = 0; c < 3; ++c) {
            // Starting again from the designed width lets a column shrink when the grand prix now
            // shown has shorter texts than the one before.
            grid->setColWidth(c, kColumnWidths[c]);
            grid->widen_col_to_texts(c);
        }
        const QSize content = grid->content_size_px();
        int need = content.width();
        // Rows taller than the grid bring a vertical scroll bar, which needs its own width. The
        // grid's height must therefore be final before this runs, which is why Combo1_Click calls
        // fit_grids last.
        if (content.height() > grid->height()) need += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // With the first grid at its designed width the running left edge is 120 + 4590 + 165 =
        // 4875 twips, the second grid's designed place; a wider first grid pushes the second to
        // the right.
        if (g == 1) left = std::max(twips_to_px(4875), left);
        const int width = std::max(twips_to_px(4590), need);
        grid->setGeometry(left, grid->y(), width, grid->height());
        Label3[static_cast<std::size_t>(g)]->setGeometry(left, Label3[static_cast<std::size_t>(g)]->y(), width,
                                                         Label3[static_cast<std::size_t>(g)]->height());
        left += width + twips_to_px(165);
    }
    // right() of a QRect is the last pixel inside it, so 1 is added to get the outer edge.
    const int frame_width = std::max(twips_to_px(9585), MSFlexGrid1[1]->geometry().right() + 1 + twips_to_px(120));
    Frame1->resize(frame_width, Frame1->height());
    const int window_width = Frame1->x() + frame_width + twips_to_px(120);
    if (window_width != width()) set_width_twips(this, px_to_twips(window_width));
}

void Form_f1b::Form_Activate()
{
    qd::shell::ui::translate_captions(this);
}

void Form_f1b::open_for(Form_f1* archive_window, const std::vector<std::string>& names)
{
    // Set before the list is filled, because Combo1_Click takes the database from this window and
    // returns at once without it. An empty list of names reads nothing.
    archive_window_ = archive_window;
    Combo1->Clear();
    for (const std::string& n : names) Combo1->AddItem(q(n));
    if (Combo1->ListCount() > 0) {
        Combo1->setListIndex(0);
        Combo1_Click();
    }
}

void Form_f1b::fill(int g, std::vector<F1Row> rows)
{
    FlexGrid* grid = MSFlexGrid1[static_cast<std::size_t>(g)];
    grid->setRows(1);
    // One row more than the data, for the heading: 20 drivers give 21 grid rows, and grid row 1
    // shows rows[0].
    grid->setRows(static_cast<int>(rows.size()) + 1);
    for (int i = 1; i <= static_cast<int>(rows.size()); ++i) {
        const F1Row& r = rows[static_cast<std::size_t>(i - 1)];
        grid->setTextMatrix(i, 0, shown_position(kind_of(g), g == 0 ? r.pos_p : r.pos_a));
        grid->set_cell_font_bold(i, 0, true);
        grid->setTextMatrix(i, 1, r.pilota.value_or(""));
        grid->setTextMatrix(i, 2, r.team.value_or(""));
        grid->set_cell_back_color(i, 1, Form_f1::colorecella(2));
        grid->set_cell_fore_color(i, 1, Form_f1::colorecella2(2));
        grid->set_cell_back_color(i, 2, QColor(0xDF, 0xEF, 0xFF));
        grid->set_cell_fore_color(i, 2, Form_f1::colorecella2(2));
    }
    // Moved only now, since the loop above still reads the rows. MSFlexGrid1_Click later finds the
    // clicked driver here by grid row.
    rows_[static_cast<std::size_t>(g)] = std::move(rows);
}

void Form_f1b::write_description()
{
    // The grand prix shown (number, name and date), else the bare caption.
    const std::vector<F1Row>& shown = rows_[0];
    lbldesc->setText(shown.empty() ? tr_text("Descrizione")
                                   : q(grand_prix_description(shown.front(),
                                                              (tr_text("Gran Premio n.") + " ").toStdString())));
}

void Form_f1b::translate_texts()
{
    write_description();
}

void Form_f1b::Combo1_Click()
{
    // archive_window_ is a QPointer and turns null if the archive window is destroyed, so the
    // first test also covers that case.
    if (!archive_window_ || !archive_window_->model().db.is_open() || Combo1->ListIndex() < 0) return;
    // The optional keeps the hourglass until the function returns. It stays empty while the view
    // is hidden, as during open_for.
    std::optional<HourglassPointer> hourglass;
    if (isVisible()) hourglass.emplace();
    // An editor left open would lie over a cell of the grand prix being replaced.
    for (TextBox* t : Text1) {
        t->hide();
        t->setText({});
    }
    db::Database& database = archive_window_->model().db;
    const std::string name = Combo1->Text().toStdString();
    std::vector<F1Row> start = grand_prix_rows(database, name, PositionKind::Start);
    // The date of the first starting row becomes the key for corrections in both grids, and is
    // read before start is moved away. Without starting rows there is no key, and
    // MSFlexGrid1_Click opens no editor.
    key_date_.reset();
    if (!start.empty()) key_date_ = start.front().data;
    fill(0, std::move(start));
    write_description();
    fill(1, grand_prix_rows(database, name, PositionKind::Arrival));
    const double row_h = MSFlexGrid1[0]->RowHeight(0);
    // Both grids take the height worked out from the starting grid's row count; a longer arrival
    // order scrolls, and fit_grids allows for its scroll bar.
    const double h = grand_prix_grid_height(MSFlexGrid1[0]->Rows(), row_h);
    for (FlexGrid* grid : MSFlexGrid1) set_height_twips(grid, h);
    // The order matters from here on: the frame follows the grids, the button hangs from the
    // frame's bottom, the description is centred on the button, and the window encloses the frame.
    set_height_twips(Frame1, h + top_twips(MSFlexGrid1[0]) + 500);
    set_top_twips(Command1, height_twips(Frame1) - 75 - height_twips(Command1));
    set_top_twips(lbldesc, top_twips(Command1) + height_twips(Command1) / 2 - height_twips(lbldesc) / 2);
    set_left_twips(lbldesc, left_twips(MSFlexGrid1[0]));
    set_height_twips(this, height_twips(Frame1) + top_twips(Frame1) + 600);
    fit_grids();
}

void Form_f1b::MSFlexGrid1_Click(int g)
{
    FlexGrid* grid = MSFlexGrid1[static_cast<std::size_t>(g)];
    TextBox* t = Text1[static_cast<std::size_t>(g)];
    const int r = grid->Row();
    // Only the position column of a data row can be edited; a click elsewhere closes the editor of
    // this grid.
    if (grid->Col() != 0 || r < 1 || r > static_cast<int>(rows_[static_cast<std::size_t>(g)].size())) {
        t->hide();
        t->setText({});
        return;
    }
    const F1Row& row = rows_[static_cast<std::size_t>(g)][static_cast<std::size_t>(r - 1)];
    // Only the rows of the grand prix described (its date) are corrected here.
    if (!key_date_ || row.data != key_date_ || !row.pilota) return;
    // Text1_Change writes by date and driver name, so a row without a driver cannot be edited, and
    // the name is kept here for the edits that follow.
    editing_driver_[static_cast<std::size_t>(g)] = *row.pilota;
    // Taken from the grid and not from rows_, because Text1_Change updates the grid but leaves
    // rows_ as it was read.
    const QString text = grid->TextMatrix(r, 0);
    accepted_text_[static_cast<std::size_t>(g)] = text;
    t->setText(text);
    // Heading height plus the rows scrolled into view above this one. With rows of 300 twips, row
    // 7 under a top row of 5 gives 300 + 300 * 2 = 900. This relies on the data rows being equally
    // tall.
    const double cell_top = grid->RowHeight(0) + grid->RowHeight(r) * (r - grid->TopRow());
    move_twips(t, left_twips(grid) + 15, top_twips(grid) + cell_top + 15, grid->ColWidth(0) - 15,
               grid->RowHeight(r) - 15);
    t->selectAll();
    t->show();
    t->raise();
    t->setFocus();
}

// Runs at each edit, not when the editor closes, so typing 12 can store 1 first and then 12. The
// order is check, write, then update of the accepted text and the grid, so the grid never shows a
// position whose write threw.
bool Form_f1b::Text1_Change(int g)
{
    TextBox* t = Text1[static_cast<std::size_t>(g)];
    if (t->isHidden() || !archive_window_ || !key_date_) return false;
    QString text = t->text();
    // The arrival codes are stored as capitals, so this comes before typed is taken from the text.
    if (g == 1 && (text == "n" || text == "c")) text = text.toUpper();
    const std::string typed = text.toStdString();
    if (!typed_position_valid(kind_of(g), typed)) {
        t->setText(accepted_text_[static_cast<std::size_t>(g)]);   // typed or pasted: refused whole
        // Said, with the driver: a pasted text passes the keys' filter.
        MsgBox(tr_text("Impossibile salvare.") + " " + tr_text("Pilota") + " " +
                   QString::fromStdString(editing_driver_[static_cast<std::size_t>(g)]) + ", " +
                   tr_text(g == 0 ? "Posizione di partenza" : "Posizione di arrivo") + " (\"" + text + "\"): " +
                   tr_text(typed_position_rule(kind_of(g))),
               vbExclamation, title_2012(), this);
        return false;
    }
    try {
        if (!write_position(archive_window_->model().db, *key_date_, editing_driver_[static_cast<std::size_t>(g)],
                            kind_of(g), typed))
            return false;
    } catch (const std::exception& e) {
        // The stored position stays, in the grid and in the box.
        t->setText(accepted_text_[static_cast<std::size_t>(g)]);
        archive_window_->report_write_failure(tr_text("Impossibile salvare."), e);
        return false;
    }
    // Shows the capital in place of the small letter typed. The text is set only when it differs,
    // since setText moves the cursor to the end.
    if (text != t->text()) t->setText(text);
    // From now on a refused or failed edit falls back to this text, the last one written.
    accepted_text_[static_cast<std::size_t>(g)] = text;
    FlexGrid* grid = MSFlexGrid1[static_cast<std::size_t>(g)];
    grid->setTextMatrix(grid->Row(), 0, text);
    return true;
}

// Nothing is saved here, because Text1_Change has already written the accepted edits.
void Form_f1b::Text1_LostFocus(int g)
{
    TextBox* t = Text1[static_cast<std::size_t>(g)];
    t->hide();
    t->setText({});
}

bool Form_f1b::eventFilter(QObject* watched, QEvent* event)
{
    for (int g = 0; g < 2; ++g) {
        if (watched != Text1[static_cast<std::size_t>(g)]) continue;
        // There is no return here, so the focus event still goes on to the base class and the
        // editor.
        if (qd::ui::focus_left(event)) qd::shell::ui::run_handler(this, [this, g] { Text1_LostFocus(g); });
        if (event->type() == QEvent::KeyPress) {
            // Characters other than digits (and n, c for the arrival) are dropped at once.
            const QString k = static_cast<QKeyEvent*>(event)->text();
            // Backspace, the arrows and other keys without printable text pass through. Returning
            // true below swallows the key before the text box gets it.
            if (!k.isEmpty() && k[0].isPrint()) {
                const bool digit = k[0] >= '0' && k[0] <= '9';
                const bool code = g == 1 && (k == "n" || k == "c");
                if (!digit && !code) return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

void Form_f1b::close_view()
{
    // Runs once per view: a second call, for instance from events handled in do_events below,
    // returns here.
    if (closing_) return;
    closing_ = true;
    RedrawFreeze freeze(::MDIForm1::instance());
    if (Form_f1* w = archive_window_; w && !w->unloading()) {
        // ListView1_Click reloads the archive window's grid, so its scroll position is saved first
        // and put back afterwards.
        const int top = w->MSFlexGrid1->TopRow();
        w->ListView1_Click();
        // The reload may leave the window unloaded, and then it must not be scrolled or shown.
        if (w->is_loaded()) {
            w->MSFlexGrid1->setTopRow(top);
            if (auto* sub = window_frame(w)) sub->show();
            w->show();
        }
    }
    do_events();
}

void Form_f1b::Command1_Click()
{
    Unload();
}

void Form_f1b::Form_Unload(bool& cancel)
{
    (void)cancel;
    // "Esci" and the close box alike bring the archive window back, reloaded.
    close_view();
}

}  // namespace qd::archives::ui
