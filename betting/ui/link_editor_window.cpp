/*
 * Builds the And/Link editor window in its three variants, and the pop-up that edits a link's
 * range or the admitted totals. A click on a command, cell or row control goes to a handler, which
 * calls a step on the shared link condition tables and the window's state_; refresh() then paints
 * that state back onto the widgets. open_link_editor creates the window by its registered name,
 * gives it a host, has its rows filled and shows it. Leaving unloads the window first and calls
 * the host afterwards. The pop-up keeps a state of its own over the same tables and returns
 * through back_to_editor.
 */
#include "betting/ui/link_editor_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSpinBox>

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/error.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::betting::ui {

namespace {

using qd::ui::move_twips;

// Colours of the window (&H00BBGGRR& values of the original as RGB).
const QColor kGrey(0x80, 0x80, 0x80);
// n_Click compares a label's stored colour with this value to tell whether it is marked, so there
// white is a piece of state as well as a colour.
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kCyan(0x00, 0xFF, 0xFF);
const QColor kLightYellow(0xFF, 0xFF, 0xC0);
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLightGreen(0xC0, 0xFF, 0xC0);
const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kDarkGrey(0x40, 0x40, 0x40);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kStrip(0x80, 0x80, 0xFF);
const QColor kPanel(0xC0, 0xC0, 0xFF);

// QString::fromStdString reads its input as UTF-8, so the state's texts have to be in that
// encoding for accented letters to show.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A button whose caption must fit a narrow face (the link numbers) keeps
// no padding around it, painted or plain.
constexpr const char* kCompact = "qd_compact";

// Replaces the widget's whole style sheet. The sheet has no selector, so it would also reach child
// widgets: use it on labels and buttons, and make_box for containers. The colour is kept in a
// property too, so that n_Click can read it back without parsing the sheet.
void paint(QWidget* w, const QColor& back, const QColor& text = QColor(0, 0, 0), bool border = true) {
    // A label painted white gets "background-color: #ffffff; color: #000000; border: 1px solid
    // black;". The compact property is read here, at the moment of painting, so it has to be set
    // before the first call.
    w->setStyleSheet(QString("background-color: %1; color: %2;%3%4")
                         .arg(back.name(), text.name(), border ? " border: 1px solid black;" : "",
                              w->property(kCompact).toBool() ? " padding: 0px;" : ""));
    w->setProperty("qd_back_colour", back);
}

// Plain button face: no style of our own.
void plain(QWidget* w) {
    // An empty sheet gives the button back to the platform style; a compact one keeps a sheet with
    // zero padding only. Setting an invalid QVariant removes the dynamic property, so no stale
    // colour stays behind.
    w->setStyleSheet(w->property(kCompact).toBool() ? QString("QPushButton { padding: 0px; }") : QString());
    w->setProperty("qd_back_colour", QVariant());
}

// The position and size are in twips, relative to the parent. Pass translate = false for texts
// that code writes later, such as numbers and team names, so that the label is marked as not being
// a caption.
QLabel* make_label(const QString& name, const QString& caption, QWidget* parent, double l, double t, double w,
                   double h, bool translate = true) {
    auto* lab = new QLabel(caption, parent);
    lab->setObjectName(name);
    lab->setAlignment(Qt::AlignCenter);
    if (!translate) lab->setProperty("qd_no_translate", true);
    move_twips(lab, l, t, w, h);
    return lab;
}

// Unlike make_label, this marks the text as not translatable from the start. build() sets the
// property back to false on the few headings that are real captions.
ClickLabel* make_click_label(const QString& name, const QString& caption, QWidget* parent, double l, double t,
                             double w, double h) {
    auto* lab = new ClickLabel(parent);
    lab->setText(caption);
    lab->setObjectName(name);
    lab->setAlignment(Qt::AlignCenter);
    lab->setProperty("qd_no_translate", true);
    move_twips(lab, l, t, w, h);
    return lab;
}

QPushButton* make_button(const QString& name, const QString& caption, QWidget* parent, double l, double t, double w,
                         double h, bool enabled = true) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setEnabled(enabled);
    // Buttons speak in the program's own font, not the window's large
    // heading font, so that their captions fit their faces.
    b->setFont(QApplication::font());
    move_twips(b, l, t, w, h);
    return b;
}

// The colour goes into the palette because a style sheet without a selector would spread to the
// labels and buttons inside the box. A plain child QWidget paints no background by itself, hence
// the auto-fill flag.
QWidget* make_box(const QString& name, QWidget* parent, const QColor& back, double l, double t, double w, double h) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, back);
    box->setPalette(p);
    move_twips(box, l, t, w, h);
    return box;
}

// Tells apart only std::out_of_range, the type that a checked at() throws. A qd::Error also counts
// as 5 here, although report() takes its text from the error itself.
int error_number(const std::exception& e) {
    if (dynamic_cast<const std::out_of_range*>(&e)) return 9;  // subscript out of range
    return 5;                                                   // invalid procedure call
}

QString message_title() { return shell::ui::tr_text("Quadrivo Orbis") + " 2012"; }

// A name in its cell, cut with "…" only when it is wider than the cell;
// the whole name in the tooltip then.
void show_fitted(QLabel* l, const QString& text) {
    // Four pixels of the cell stay free. In a cell 100 pixels wide the room is 96: a name of 96
    // pixels shows whole, one of 97 is cut. The lower bound of 1 covers a cell narrower than that
    // margin.
    const QFontMetrics fm(l->font());
    const int room = std::max(1, l->contentsRect().width() - 4);
    const bool cut = fm.horizontalAdvance(text) > room;
    l->setText(cut ? fm.elidedText(text, Qt::ElideRight, room) : text);
    // The tooltip is cleared for a name that fits, otherwise the tooltip of an earlier, longer
    // name would stay on the cell.
    l->setToolTip(cut ? text : QString());
}

}  // namespace

// --- ClickLabel ---------------------------------------------------------------

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }
// Emitted for whichever button is pressed; the receiver sorts them out. Qt delivers the second
// press of a double click as a double-click event, so such a gesture gives pressed() once and
// doubleClicked() once.
void ClickLabel::mousePressEvent(QMouseEvent* e) { emit pressed(e->button()); }
void ClickLabel::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }
// Arrives without a button held because the constructor turns mouse tracking on. The pop-up moves
// its red frame by this signal.
void ClickLabel::mouseMoveEvent(QMouseEvent*) { emit hovered(); }

// --- the editor ---------------------------------------------------------------

LinkEditorWindow::LinkEditorWindow(const QString& name, LinkEditorVariant variant, QWidget* parent)
    : qd::ui::Form(name, parent), state_(variant) {
    // Set before write_texts, so that the state has its translator when its texts are first
    // written.
    state_.translate = [](const std::string& s) { return mod_var::translate_text(s); };
    write_texts(state_);
    build();
    // Every way out is "Esci": its question, then the window that opened
    // the editor shows again.
    set_exit_button(cmdandlik[8]);
    // Initialize: captions translated; Load: state from the tables.
    shell::ui::translate_captions(this);
    // Comes after build(), since refresh() uses the buttons, cells and row controls without
    // testing them. Going through handle() keeps a failed load from throwing out of the
    // constructor: the user gets a message and the window still exists.
    handle([&] {
        editor_load(link_condition_tables(), state_);
        refresh();
    });
}

LinkEditorWindow::~LinkEditorWindow() = default;

// i counts from 0 and the caption from 1: link 0 shows "1", or "Link n. 1" in the decomposition
// editor.
QString LinkEditorWindow::link_button_caption(int i) const {
    // The decomposition editor's buttons name their link, the others show its number.
    if (state_.variant != LinkEditorVariant::FootballDecomposition) return QString::number(i + 1);
    return shell::ui::tr_text("Link n.") + " " + QString::number(i + 1);
}

// For a language switch while the window is open. It renews the texts that are marked as not
// translatable and are put together in code: the link captions, the state's texts and the entries
// of the row lists.
void LinkEditorWindow::translate_texts() {
    for (int i = 0; i < kMaxLinks; ++i)
        if (QPushButton* b = cmd_link[static_cast<std::size_t>(i)]) b->setText(link_button_caption(i));
    write_texts(state_);
    if (state_.variant != LinkEditorVariant::FootballDecomposition)
        for (std::size_t r = 0; r < state_.rows.size() && r < cmbtipo.size(); ++r) {
            // The entries are rewritten in place, which keeps the chosen index; clearing and
            // filling the list would lose it. The loop stops at the shorter of the state's items
            // and the list's entries.
            const auto& items = state_.rows[r].items;
            for (int i = 0; i < static_cast<int>(items.size()) && i < cmbtipo[r]->count(); ++i)
                cmbtipo[r]->setItemText(i, q(items[static_cast<std::size_t>(i)].text));
        }
    refresh();
}

// The pop-up is created without a Qt parent, so it would not go away with the editor. It is looked
// up by name and unloaded here.
void LinkEditorWindow::Form_Unload(bool&) {
    if (qd::ui::Form* popup = qd::ui::find_form(popup_name())) popup->Unload();
}

QString LinkEditorWindow::translated(const char* italian) const { return shell::ui::tr_text(italian); }

// Shows number and text together, for example "Errore n. 9 Indice non compreso nell'intervallo."
// for an out_of_range, before translation. The outer catch is needed because the method is
// noexcept: a failure while telling the error would otherwise end the program.
void LinkEditorWindow::report(const std::exception& e) noexcept {
    try {
        // The description in the user's language: a step beyond the
        // editor's tables (a 21st link, a 51st And panel) says so; an error
        // of the program's layers as they tell it; anything else as the
        // invalid call it is.
        QString description;
        if (dynamic_cast<const std::out_of_range*>(&e)) description = translated("Indice non compreso nell'intervallo.");
        else if (dynamic_cast<const qd::Error*>(&e)) description = qd::ui::error_text(e);
        else description = translated("Chiamata di procedura o argomento non validi.");
        qd::ui::MsgBox(translated("Errore n.") + " " + QString::number(error_number(e)) + " " + description,
                       qd::ui::vbOKOnly, message_title(), this);
    } catch (...) {
    }
}

// A step of the editor through the one procedure of handlers: a failure the
// editor's own steps raise ends the step with the editor's own message (its
// error number and text); anything else is told as every handler tells it.
// The editor is drawn again afterwards either way.
template <class F>
void LinkEditorWindow::handle(F&& f) noexcept {
    // Two layers: the inner catch takes what derives from std::exception and shows the editor's
    // message, while anything else passes on to run_handler.
    shell::ui::run_handler(this, [&] {
        try {
            f();
        } catch (const std::exception& e) {
            report(e);
        }
    });
    // Drawn outside the handler, so the controls follow the state even after a step that stopped
    // half way. A failure here is dropped, since nothing may leave a noexcept function.
    try {
        refresh();
    } catch (...) {
    }
}

// Runs once, from the constructor, and creates the controls that refresh() and the handlers then
// use. Positions are twips, and the extra widths and heights computed first shift whatever lies to
// the right or below, so a change to one of them moves several boxes.
void LinkEditorWindow::build() {
    const bool decomposition = state_.variant == LinkEditorVariant::FootballDecomposition;
    const bool f1 = state_.variant == LinkEditorVariant::Formula1;
    const int rows = editor_rows_of(state_.variant);
    // The last cell number is itself a cell, hence + 1. The decomposition editor gets one more,
    // which makes its 22 cells, 0 to 21.
    const int cells = last_cell_of(state_.variant) + 1 + (decomposition ? 1 : 0);
    // A title bar to move the window by, without control box: the window is
    // left by its own buttons.
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(f1 ? "Quadrivo Kirvana - And / Link " : "Quadrivo Orbis - And / Link ");
    setFont(QFont("Times New Roman", 12, QFont::Bold));
    // 450 for the headings and 315 for each row; the row controls below use the same two figures
    // for their tops.
    const double row_area = 450 + 315.0 * rows;
    // The window grows only when the rows need it: 12 rows give 4230 + 2300 = 6530, so the minimum
    // of 6825 holds, while 13 rows give 6845.
    const double height = std::max(6825.0, row_area + 2300);
    // The decomposition editor widens its rows (percentages) and its cells
    // (0..21); the betting editors widen their event column, so that a list's
    // text shows whole beside its arrow.
    const double event_extra = decomposition ? 0 : 600;
    // Each team column is widened for long names ("Borussia Mönchengladbach").
    const double team_extra = 300;
    // The width added to the right of the rows: 1250 + 600 = 1850 in the decomposition editor, 600
    // + 150 + 600 = 1350 in the others. The boxes of the right column and the strips add it to
    // their position or width.
    const double wide = (decomposition ? 1250 : event_extra + 150) + 2 * team_extra;
    // The decomposition editor's two rows of link buttons stand in a taller strip.
    const double strip_extra = decomposition ? 90 : 0;
    move_twips(this, 0, 0, (decomposition ? 11475 + wide : 10935 + wide) + 15, height + strip_extra);
    setAutoFillBackground(true);

    // Top strip: link buttons.
    QWidget* Picture2 = make_box("Picture2", this, kStrip, 180, 45, 10605 + wide, 780 + strip_extra);
    make_label("Label1_1", "Seleziona il Link da impostare", Picture2, 3585, 0, 3600, 300);
    // Button 13 of the decomposition editor stands in column 3 of the second row, at 113 + 3120 =
    // 3233 across and 585 down. In the single row of the other editors the last button has its own
    // place and is a little wider. Only the first starts enabled; refresh() opens the rest from
    // the state.
    for (int i = 0; i < kMaxLinks; ++i) {
        const QString caption = link_button_caption(i);
        // The decomposition editor's longer captions stand in two rows of ten.
        auto* b = decomposition
                      ? make_button(QString("cmd_link_%1").arg(i), caption, Picture2, 113 + 1040.0 * (i % 10),
                                    300 + 285.0 * (i / 10), 1000, 270, i == 0)
                      : make_button(QString("cmd_link_%1").arg(i), caption, Picture2, i == 19 ? 10005 : 113 + 520.0 * i,
                                    330, i == 19 ? 465 : 450, 330, i == 0);
        b->setProperty("qd_no_translate", true);
        // Has to come before plain(), which reads this property to decide on the padding.
        b->setProperty(kCompact, true);
        plain(b);
        // After make_button, which has just given the button the application font.
        if (decomposition) b->setFont(QFont("Arial", 7, QFont::Bold));
        cmd_link[static_cast<std::size_t>(i)] = b;
        // i is captured by value, because the slot runs long after the loop has ended. With this
        // as the context object, Qt drops the connection when the window is destroyed.
        connect(b, &QPushButton::clicked, this, [this, i] { cmd_link_Click(i); });
    }

    // Right column: legend, totals, "Esci".
    QWidget* Picture11 = make_box("Picture11", this, kStrip, 9435 + wide, 825 + strip_extra, 1350, 840);
    // The legend's three rows touch without covering each other.
    paint(make_label("Label1_3", "Libero", Picture11, 60, 0, 1200, 255), kGreen);
    // The legend's green and light yellow are the colours refresh() gives to Free and Defined link
    // buttons. Change them in both places together.
    paint(make_label("Label1_4", "Abilitato", Picture11, 60, 255, 1200, 255), kLightYellow);
    paint(make_label("Label1_5", "Disabilitato", Picture11, 60, 510, 1200, 255), QColor(0xC0, 0xC0, 0xC0));
    QWidget* Picture3 = make_box("Picture3", this, decomposition ? kLightYellow : kStrip, 9435 + wide,
                                 1665 + strip_extra, 1350, 3645);
    QLabel* Label1_0 = make_label("Label1_0", decomposition ? "Totale Link Attivi" : "    Totale    Link attivi",
                                  Picture3, 75, 30, 1185, 600);
    Label1_0->setWordWrap(true);
    paint(Label1_0, kNavy, kWhite);
    Label2 = make_label("Label2", "0", Picture3, 75, 645, 1185, 300, false);
    paint(Label2, kNavy, kWhite);
    QLabel* Label1_7 = make_label("Label1_7", decomposition ? "T- Link Ammessi" : "    T- Link    Ammessi", Picture3,
                                  75, 990, 1185, 580);
    Label1_7->setWordWrap(true);
    paint(Label1_7, kNavy, kWhite);
    // Three cells to a line, numbered from 0: cell 20 stands in the third column of the seventh
    // line, at 825 across and 3120 down. A cell's position in lbltlink is the total it stands for,
    // and refresh() relies on that.
    for (int b = 0; b <= kMaxLinks + (decomposition ? 1 : 0); ++b) {
        auto* l = make_label(QString("lbltlink_%1").arg(b), QString::number(b), Picture3, 195 + 315.0 * (b % 3),
                             1590 + 255.0 * (b / 3), 315, 255, false);
        // The decomposition editor's extra cell only fills the line. refresh() stops at kMaxLinks,
        // so it keeps its dots and its grey.
        if (b > kMaxLinks) {
            l->setText("...");
            paint(l, QColor(0xC0, 0xC0, 0xC0));
        }
        lbltlink.push_back(l);
    }
    QWidget* Picture13 = make_box("Picture13", this, QColor(0, 0, 0xC0), 9435 + wide, 5310 + strip_extra, 1350, 465);
    cmdandlik[8] = make_button("cmdandlik_8", "Esci", Picture13, 90, 60, 1140, 330);

    // Main panel: rows.
    QWidget* Picture1 = make_box("Picture1", this, kPanel, 180, 915 + strip_extra, 9165 + wide, row_area + 300);
    QWidget* Picture4 = make_box("Picture4", Picture1, QColor(0xBF, 0xE8, 0xF9), 60, 90,
                                 (decomposition ? 6405 + 450 : 6480) + event_extra + 2 * team_extra, row_area);
    // Indexed by the number in the object name: 66 is the main heading, 0 the second heading where
    // there is one. The slots no variant fills stay null, so test an entry before using it.
    n.assign(67, nullptr);
    // The slot receives the label itself, so n_Click needs no index to find what was pressed.
    auto add_n = [&](int index, const QString& caption, double l, double t, double w) {
        auto* lab = make_click_label(QString("n_%1").arg(index), caption, Picture4, l, t, w, 270);
        paint(lab, kStrip, QColor(0x80, 0, 0));
        n[static_cast<std::size_t>(index)] = lab;
        connect(lab, &ClickLabel::pressed, this, [this, lab](Qt::MouseButton) { n_Click(lab); });
    };
    add_n(66, f1 ? "Piloti " : "Partite in Gioco", 390, 105, f1 ? 1740 + team_extra : 3480 + 2 * team_extra);
    // Turns translation back on, since make_click_label has marked the heading as fixed text.
    n[66]->setProperty("qd_no_translate", false);
    if (f1) {
        add_n(0, "Scuderie", 2130 + team_extra, 105, 1740 + team_extra);
        n[0]->setProperty("qd_no_translate", false);
    }
    if (decomposition) add_n(0, "%", 3900 + 2 * team_extra, 105, 440);
    // Row r has its two names at 2r and 2r + 1, and in the decomposition editor its percentage at
    // 40 + r: row 3 uses 6, 7 and 43. The fixed size of 60 leaves room for 20 rows.
    lblpartite.assign(static_cast<std::size_t>(decomposition ? 60 : 2 * rows), nullptr);
    QWidget* Picture7 = make_box("Picture7", Picture4, QColor(0xBF, 0xE8, 0xF9),
                                 3960 + (decomposition ? 400 : 0) + 2 * team_extra, 90,
                                 2490 + event_extra, row_area - 120);
    nmnm_0 = make_click_label("nmnm_0", "Tipologia ed Evento", Picture7, 30, 15, 2340 + event_extra, 285);
    nmnm_0->setProperty("qd_no_translate", false);
    paint(nmnm_0, kYellow, kBlue);
    connect(nmnm_0, &ClickLabel::doubleClicked, this, [this] { nmnm_DblClick(); });
    for (int r = 0; r < rows; ++r) {
        const double y = 450 + 315.0 * r;
        // The first 13 rows take the indices 39 to 51, the later ones start again at 1: row 12 is
        // 51, row 13 is 1. Index 0 is never a row, so it stays free for the second heading.
        add_n(r < 13 ? 39 + r : r - 12, QString::number(r + 1), 60, y, 330);
        for (int side = 0; side < 2; ++side) {
            auto* l = make_label(QString("lblpartite_%1").arg(2 * r + side), "", Picture4,
                                 side ? 2130 + team_extra : 390, y, 1740 + team_extra, 270, false);
            paint(l, kLightGrey);
            lblpartite[static_cast<std::size_t>(2 * r + side)] = l;
        }
        if (decomposition) {
            auto* p = make_label(QString("lblpartite_%1").arg(40 + r), "", Picture4, 3900 + 2 * team_extra, y, 440, 270,
                                 false);
            paint(p, kLightGrey);
            lblpartite[static_cast<std::size_t>(40 + r)] = p;
            auto* box = new qd::ui::CheckBox("Check1", Picture7);
            box->setObjectName(QString("ChTipo_%1").arg(r));
            box->setProperty("qd_no_translate", true);
            box->setFont(QFont("Arial", 8));
            move_twips(box, 30, 330 + 315.0 * r, 2340, 240);
            // clicked() comes from the user only, not from setChecked(), so drawing the state does
            // not come back as a choice. The tick is passed on as choice 1 or 0, the values
            // refresh() reads back.
            connect(box, &QCheckBox::clicked, this, [this, r](bool on) { cmbtipo_Click(r, on ? 1 : 0); });
            ChTipo.push_back(box);
        } else {
            auto* combo = new qd::ui::ComboBox(Picture7);
            combo->setObjectName(QString("cmbtipo_%1").arg(r));
            combo->setFont(QFont("Courier New", 8, QFont::Bold));
            move_twips(combo, 30, 330 + 315.0 * r, 2340 + event_extra, 300);
            // activated() is sent only when the user picks an entry, not by setCurrentIndex(), so
            // filling the list or drawing the state does not run the step.
            connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                    [this, r](int index) { cmbtipo_Click(r, index); });
            cmbtipo.push_back(combo);
        }
    }

    // Link box.
    QWidget* Picture5 = make_box("Picture5", Picture1, kPanel,
                                 (decomposition ? 6510 + 450 : 6570) + event_extra + 2 * team_extra, 90,
                                 2745 + (decomposition ? 700 : 0), std::min(4980.0, row_area + 300 - 180));
    Label1_2 = make_label("Label1_2", "Link n.", Picture5, 150, 105, 2295, 495);
    Label1_2->setProperty("qd_no_translate", true);
    paint(Label1_2, kRed, kWhite);
    auto* ammessi = make_label("Label1_6", "  Ammessi", Picture5, 45, 795, 1100, 315);
    // Yellow on navy, as the other captions of the link box: readable.
    paint(ammessi, kNavy, kYellow, false);
    lblnlink = make_label("lblnlink", "", Picture5, 1170, 795, 1290, 315, false);
    paint(lblnlink, kWhite);
    QWidget* Picture8 = make_box("Picture8", Picture5, kBlue, 90, 1395, 2385, 960);
    Framepiumeno = make_label("Framepiumeno", "AND 1", Picture8, 0, 0, 2355, 300, false);
    paint(Framepiumeno, QColor(0xFF, 0x80, 0x00), kWhite);
    // The up arrow goes to the next panel and the down arrow to the previous one: and_link_command
    // passes true for 3 and false for 4, and refresh() enables them from next_panel_enabled and
    // previous_panel_enabled.
    cmdandlik[3] = make_button("cmdandlik_3", QString::fromUtf8("\u25B2"), Picture8, 45, 405, 405, 435, false);
    cmdandlik[4] = make_button("cmdandlik_4", QString::fromUtf8("\u25BC"), Picture8, 555, 405, 405, 435, false);
    for (int i : {3, 4}) {
        cmdandlik[static_cast<std::size_t>(i)]->setProperty("qd_no_translate", true);
        cmdandlik[static_cast<std::size_t>(i)]->setProperty(kCompact, true);
        plain(cmdandlik[static_cast<std::size_t>(i)]);
    }
    cmdandlik[2] = make_button("cmdandlik_2", "Conferma", Picture8, 1050, 450, 1245, 360, false);
    // Cells are set 15 twips narrower than cell_w and the same distance apart. With 7 to a line,
    // cell 9 lies at 45 + 2 * 345 = 735 across and 615 down; with 11 to a line, cell 13 lies at 45
    // + 2 * 285 = 615 across and 570 down.
    const double cell_w = decomposition ? 300 : 360, cell_h = decomposition ? 270 : 315;
    const int per_line = decomposition ? 11 : 7;
    // Builds one row of cells with its heading, for hits or for runs. The lambda takes its
    // surroundings by reference and is used only inside build(); the slots it connects outlive it,
    // so they copy k and hits.
    auto cell_box = [&](const char* box_name, const char* head_name, const char* head, double top,
                        std::vector<ClickLabel*>& out, const char* cell_name, bool hits) {
        QWidget* box = make_box(box_name, Picture5, kNavy, 0, top, 2550 + (decomposition ? 700 : 0), 1005);
        paint(make_label(head_name, head, box, 0, 0, 2550, 300), kStrip, kNavy);
        for (int k = 0; k < cells; ++k) {
            const double x = 45 + (cell_w - 15) * (k % per_line);
            const double y = decomposition ? (k < 11 ? 300 : 570) : 315 + 300.0 * (k / 7);
            // Neighbouring cells touch, none covers the next.
            auto* c = make_click_label(QString("%1_%2").arg(cell_name).arg(k), "...", box, x, y, cell_w - 15,
                                       decomposition ? cell_h : 300);
            paint(c, kGrey);
            // Appended in order of k, so that a label's position is its cell number. refresh() and
            // the handlers count on it.
            out.push_back(c);
            connect(c, &ClickLabel::pressed, this, [this, k, hits](Qt::MouseButton) {
                if (hits) lblammessi_MouseDown(k);
                else lblcosecutivi_MouseDown(k);
            });
        }
        // The row is one stop of Tab: the arrows choose a cell, Space or
        // Return press it as a click does.
        qd::ui::press_cells_by_keys(box, QList<QWidget*>(out.begin(), out.end()), per_line, [this, hits](int k) {
            if (hits) lblammessi_MouseDown(k);
            else lblcosecutivi_MouseDown(k);
        });
    };
    cell_box("Picture9", "Label3", "Ammessi", 2475, lblammessi, "lblammessi", true);
    cell_box("Picture10", "Label5", "Consecutivi", 3585, lblcosecutivi, "lblcosecutivi", false);

    // Bottom strip.
    // Bottom strip: the commands in a row, each as wide as its caption needs.
    QWidget* Picture6 = make_box("Picture6", this, kPanel, 180, height + strip_extra - 960, 10605 + wide, 855);
    cmdandlik[7] = make_button("cmdandlik_7", f1 ? "Elimina" : "Elimina And", Picture6, 195, 240, 1290, 360, false);
    cmdandlik[6] = make_button("cmdandlik_6", "Elimina Link", Picture6, 1612, 240, 1500, 360);
    cmdandlik[0] = make_button("cmdandlik_0", "Annulla", Picture6, 3225, 240, 1290, 360);
    cmdframelink_ok = make_button("cmdframelink_ok", "Chiudi Link", Picture6, 4695, 255, 1445, 360);
    cmdandlik[1] = make_button("cmdandlik_1", "T- Link", Picture6, 6330, 255, 1260, 360);
    Command1 = make_button("Command1", "Applica Filtro", Picture6, 7965, 240, 2280, 375);
    // From here the layout places the buttons, so the coordinates given to make_button above do
    // not decide where they end up. To change the order, change the addWidget calls.
    auto* commands = new QHBoxLayout(Picture6);
    commands->setContentsMargins(12, 8, 12, 8);
    commands->setSpacing(10);
    for (QPushButton* b : {cmdandlik[7], cmdandlik[6], cmdandlik[0], cmdframelink_ok, cmdandlik[1]}) commands->addWidget(b);
    // The stretch takes up the spare width, which pushes Command1 to the right end of the strip.
    commands->addStretch(1);
    commands->addWidget(Command1);
    // No button is made for index 5, so the indices are named one by one.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8})
        connect(cmdandlik[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdandlik_Click(i); });
    connect(cmdframelink_ok, &QPushButton::clicked, this, [this] { cmdframelink_ok_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Created stopped. Form_Activate starts it, and both ways of leaving stop it before the window
    // is unloaded.
    Timerled = new QTimer(this);
    Timerled->setObjectName("Timerled");
    Timerled->setInterval(500);
    connect(Timerled, &QTimer::timeout, this, [this] { Timerled_Timer(); });
}

// The window shares ownership of the host. Set it before the window is shown, because the first
// activation already asks it for the rows in play.
void LinkEditorWindow::set_host(std::shared_ptr<LinkEditorHost> host) { host_ = std::move(host); }

int LinkEditorWindow::editor_row_count() const { return static_cast<int>(state_.rows.size()); }

// Replaces the whole row with what row_from_line makes of the line, so an earlier choice does not
// survive. Rows count from 0, and a row outside the editor is ignored without an error.
void LinkEditorWindow::set_editor_line(int row, const EditorLine& line) {
    if (row < 0 || row >= editor_row_count()) return;
    EditorRowState& r = state_.rows[static_cast<std::size_t>(row)];
    r = row_from_line(state_.variant, line);
    if (state_.variant == LinkEditorVariant::FootballDecomposition) {
        // A line that is not enabled shows dots instead of an event name.
        if (!line.enabled) r.caption = " . . . . . . ";
    } else {
        qd::ui::ComboBox* combo = cmbtipo[static_cast<std::size_t>(row)];
        // clear(), addItem() and setCurrentIndex() change the current index several times; no
        // listener should see those steps.
        QSignalBlocker block(combo);
        combo->clear();
        for (const EditorItem& item : r.items) combo->addItem(q(item.text));
        // -1 is Qt's value for no selection, the only one that suits an empty list.
        combo->setCurrentIndex(r.items.empty() ? -1 : 0);
    }
    refresh();
}

// Without a host there are no rows in play, and a negative answer counts as 0, so the steps that
// receive this number never get less than 0.
int LinkEditorWindow::rows_in_play() const { return host_ ? std::max(0, host_->rows_in_play()) : 0; }

// The name also serves to find the open pop-up again. Each variant has its own, so editors of
// different variants do not take over each other's pop-up.
QString LinkEditorWindow::popup_name() const {
    switch (state_.variant) {
    case LinkEditorVariant::FootballBetting: return "and_link2_tot2";
    case LinkEditorVariant::FootballDecomposition: return "and_link2_tot";
    case LinkEditorVariant::Formula1: return "Form_f1i";
    }
    return {};
}

void LinkEditorWindow::showEvent(QShowEvent* e) {
    qd::ui::Form::showEvent(e);
    // The frame exists only once the window has been placed in the MDI area, so it is looked up at
    // show time. The test keeps later shows from connecting a second time.
    if (!frame_) {
        frame_ = qobject_cast<QMdiSubWindow*>(qd::ui::window_frame(this));
        if (frame_ && frame_->mdiArea())
            connect(frame_->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                // Ignores the deactivation signal, which carries a null window, the other windows
                // of the area, and activations before the first show, which showEvent handles
                // itself.
                if (w && w == frame_ && !first_show_) Form_Activate();
            });
    }
    if (first_show_) {
        // Cleared before the call, because Form_Activate processes events and another show event
        // arriving there must not start the first activation again.
        first_show_ = false;
        Form_Activate();
    }
}

// Runs on first show, whenever the MDI frame becomes active, and when the pop-up hands control
// back. It brings the state into line with the tables and the host's rows, starts the blink timer
// and puts an open pop-up back in its place above the editor.
void LinkEditorWindow::Form_Activate() {
    try {
        qd::ui::do_events();
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        try {
            // Has a try block of its own, so that a failure here still lets the timer start, the
            // window be drawn and the pop-up be raised.
            editor_activate(link_condition_tables(), state_, rows_in_play());
        } catch (...) {
        }
        Timerled->start();
        refresh();
        if (qd::ui::Form* popup = qd::ui::find_form(popup_name())) {
            place_popup(popup);
            popup->raise();
        }
        qd::ui::do_events();
    } catch (...) {
    }
}

void LinkEditorWindow::place_popup(QWidget* popup) {
    // The pop-up is a top-level window: the editor's corner in screen
    // coordinates, 1175 twips right and 2450 twips down.
    QWidget* frame = qd::ui::window_frame(this);
    // A child frame's position is relative to its parent and has to be mapped to the screen; a
    // frame without a parent is already in screen coordinates.
    const QPoint corner = frame->parentWidget() ? frame->parentWidget()->mapToGlobal(frame->pos()) : frame->pos();
    popup->move(corner + QPoint(qd::ui::twips_to_px(1175), qd::ui::twips_to_px(2450)));
}

void LinkEditorWindow::Timerled_Timer() {
    // The step changes the state only. The blinking shows because handle() draws the editor again
    // after each tick, where refresh() paints the confirm button red while it is both lit and
    // enabled.
    handle([&] { confirm_blink_tick(state_); });
}

void LinkEditorWindow::cmd_link_Click(int index) {
    // The qualified name is needed: inside the class the method hides the free function of the
    // same name. index counts from 0, as the buttons do.
    handle([&] { qd::betting::cmd_link_Click(link_condition_tables(), state_, index, rows_in_play()); });
}

// choice is the position in the list for the betting editors, and 1 or 0 for a tick in the
// decomposition editor.
void LinkEditorWindow::cmbtipo_Click(int row, int choice) {
    handle([&] { set_row_choice(link_condition_tables(), state_, row, choice, rows_in_play()); });
}

void LinkEditorWindow::lblammessi_MouseDown(int k) {
    // The step receives the state but not the tables, so pressing cells is provisional until a
    // command that is given the tables, such as command_conferma, runs.
    handle([&] { press_cell(state_, CellRow::Hits, k); });
}

void LinkEditorWindow::lblcosecutivi_MouseDown(int k) {
    handle([&] { press_cell(state_, CellRow::Runs, k); });
}

// The mark lives only in the label's style and colour property. refresh() does not touch these
// labels, so it stays through redraws, and the colour from build() does not return after the first
// click.
void LinkEditorWindow::n_Click(QLabel* label) {
    shell::ui::run_handler(this, [&] {
        // The marker is a visual aid: white, then blue, then white again.
        if (label->property("qd_back_colour").value<QColor>() == kWhite) paint(label, kBlue, kWhite);
        else paint(label, kWhite, QColor(0, 0, 0));
    });
}

void LinkEditorWindow::nmnm_DblClick() {
    handle([&] {
        // Whether this counts as a decomposition is asked of the host, not taken from the variant;
        // without a host the answer is false.
        header_double_click(link_condition_tables(), state_, host_ && host_->decomposition(), rows_in_play());
    });
}

void LinkEditorWindow::cmdandlik_Click(int index) {
    shell::ui::run_handler(this, [&] { and_link_command(index); });
}

// The steps that edit a link go through handle(), which tells a failure and redraws. The totals
// pop-up and the exit stay outside it: after an exit the window has been unloaded and must not be
// drawn again.
void LinkEditorWindow::and_link_command(int index) {
    LinkConditionTables& t = link_condition_tables();
    const int n = rows_in_play();
    switch (index) {
    case 0: handle([&] { command_annulla(t, state_, n); }); break;
    case 1: {
        qd::ui::do_events();
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        totale_link();
        qd::ui::do_events();
        break;
    }
    case 2: handle([&] { command_conferma(t, state_, n); }); break;
    case 3: handle([&] { command_step(t, state_, true, n); }); break;
    case 4: handle([&] { command_step(t, state_, false, n); }); break;
    case 6: {
        const int answer = qd::ui::MsgBox(
            translated("Attenzione questa operazione eliminerà l'intero Link in linea. Conferma?"),
            qd::ui::vbYesNo | qd::ui::vbDefaultButton1, message_title(), this);
        // Runs on either answer and receives it as a flag, so the step itself decides what a "No"
        // leaves unchanged.
        handle([&] { command_delete_link(t, state_, answer == qd::ui::vbYes, n); });
        break;
    }
    case 7: handle([&] { command_delete_panel(t, state_, n); }); break;
    case 8: {
        if (exit_asks(t, state_)) {
            const int answer = qd::ui::MsgBox(translated("Uscire senza applicare il filtro?"),
                                              qd::ui::vbYesNo | qd::ui::vbDefaultButton1, message_title(), this);
            // Only an explicit Yes leaves; any other result keeps the editor open with its state
            // as it was.
            if (answer != qd::ui::vbYes) return;
        }
        close_editor();
        break;
    }
    default: break;
    }
}

// What is needed after the unload is read first: whether links exist, and a copy of the host
// pointer. The copy also keeps the host alive if the window held the last reference.
void LinkEditorWindow::close_editor() {
    const bool links = link_condition_tables().link_panel_counts[0] != 0;
    std::shared_ptr<LinkEditorHost> host = host_;
    {
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        // Stopped before the unload, so that no tick reaches a window that is going away.
        Timerled->stop();
        Unload();
        // Runs under no parent window, because the editor can no longer carry a message box.
        if (host) qd::ui::run_handler(nullptr, shell::ui::tr_text("Operazione non riuscita."),
                                      [&] { host->editor_closed(links); });
        qd::ui::do_events();
    }
}

// Called outside handle(), so it keeps its own failures from reaching the caller; nothing is told
// to the user in that case.
void LinkEditorWindow::totale_link() {
    try {
        const int l = first_free_link(link_condition_tables());
        if (l == 1) {
            // Link 1 has no panel: the pop-up is loaded and stays hidden.
            open_popup(LinkPopupPanel::Totals);
            if (auto* popup = qobject_cast<LinkPopupWindow*>(qd::ui::find_form(popup_name()))) popup->hide();
            show();
            return;
        }
        open_popup(LinkPopupPanel::Totals);
    } catch (...) {
    }
}

// Uses the open pop-up again if there is one, so a second command switches its panel instead of
// opening another. Only the range panel belongs to a link; the totals panel is given 0. The pop-up
// is placed after open(), which has already shown it.
void LinkEditorWindow::open_popup(LinkPopupPanel panel) {
    auto* popup = qobject_cast<LinkPopupWindow*>(qd::ui::find_form(popup_name()));
    if (!popup) popup = new LinkPopupWindow(popup_name(), this);
    popup->open(panel, panel == LinkPopupPanel::Range ? state_.current_link : 0, true);
    place_popup(popup);
    popup->raise();
}

void LinkEditorWindow::cmdframelink_ok_Click() {
    handle([&] {
        const int L = state_.current_link;
        LinkConditionTables& t = link_condition_tables();
        // The range test comes first because the count is read through an unchecked index. A link
        // without a panel has no range to edit, so the command then does nothing.
        if (L < 1 || L > kMaxLinks || t.link_panel_counts[static_cast<std::size_t>(L)] <= 0) return;
        qd::ui::do_events();
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        open_popup(LinkPopupPanel::Range);
        // Fills the editor's range text from the two stored bounds, lower at 0 and upper at 1, as
        // they stand before the pop-up changes them.
        show_range(state_, t.link_hold_range[static_cast<std::size_t>(L)][0],
                   t.link_hold_range[static_cast<std::size_t>(L)][1]);
        qd::ui::do_events();
    });
}

void LinkEditorWindow::Command1_Click() {
    shell::ui::run_handler(this, [&] { apply_and_leave(); });
}

// The way out that applies the filter. The order counts: totals into the tables, window hidden and
// unloaded, and only then the host, which filters by those tables. The host pointer is copied
// first because the member may go with the window.
void LinkEditorWindow::apply_and_leave() {
    LinkConditionTables& t = link_condition_tables();
    std::shared_ptr<LinkEditorHost> host = host_;
    try {
        // A failure here is ignored, so that the filter can still be applied with the totals as
        // they stand.
        default_admitted_total(t);
    } catch (...) {
    }
    // Set before Unload(), so that leaving with the filter applied is marked as an exit that needs
    // no question.
    state_.exit_without_question = true;
    {
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        hide();
        Timerled->stop();
        Unload();
        qd::ui::do_events();
    }
    if (!host) return;
    // The host shows itself and filters its bets (a decomposition host also
    // computes a shown reduction again and marks its filter as applied).
    qd::ui::run_handler(nullptr, shell::ui::tr_text("Operazione non riuscita."), [&] { host->apply_filter(); });
}

// One-way drawing: it reads the state and writes the widgets, so it can be called at any time
// after build() and as often as needed. A widget changed directly is overwritten at the next call;
// to make a change last, put it into the state.
void LinkEditorWindow::refresh() {
    const LinkEditorState& s = state_;
    for (int i = 0; i < kMaxLinks; ++i) {
        QPushButton* b = cmd_link[static_cast<std::size_t>(i)];
        switch (s.link_buttons[static_cast<std::size_t>(i)]) {
        case LinkButtonState::Disabled: b->setEnabled(false); plain(b); break;
        case LinkButtonState::Defined: b->setEnabled(true); paint(b, kLightYellow); break;
        case LinkButtonState::Free: b->setEnabled(true); paint(b, kGreen); break;
        }
    }
    Label1_2->setText(q(s.link_title));
    Framepiumeno->setText(q(s.panel_caption));
    lblnlink->setText(q(s.range_text));
    Label2->setText(q(s.links_label));
    cmdandlik[3]->setEnabled(s.next_panel_enabled);
    cmdandlik[4]->setEnabled(s.previous_panel_enabled);
    cmdandlik[2]->setEnabled(s.confirm_enabled);
    // Both flags are needed: a button that has been disabled while lit falls back to the plain
    // face.
    if (s.confirm_lit && s.confirm_enabled) paint(cmdandlik[2], kRed, QColor(0, 0, 0), false);
    else plain(cmdandlik[2]);
    cmdandlik[7]->setEnabled(s.delete_panel_enabled);
    cmdframelink_ok->setEnabled(s.close_link_enabled);
    if (s.close_link_green) paint(cmdframelink_ok, kGreen, QColor(0, 0, 0), false);
    else plain(cmdframelink_ok);
    Command1->setEnabled(s.apply_enabled);
    for (int b = 0; b <= kMaxLinks; ++b) {
        QLabel* l = lbltlink[static_cast<std::size_t>(b)];
        switch (s.totals[static_cast<std::size_t>(b)]) {
        case TotalCellState::Unavailable: l->setText("..."); paint(l, kDarkGrey, kWhite); break;
        case TotalCellState::NotAdmitted: l->setText(QString::number(b)); paint(l, kLightGrey); break;
        case TotalCellState::Admitted: l->setText(QString::number(b)); paint(l, kLightGreen); break;
        }
    }
    // The same drawing for both rows of cells. The labels set the count and the state's cells are
    // read through an unchecked index, so the state must have at least as many cells as build()
    // made labels.
    for (auto row : {CellRow::Hits, CellRow::Runs}) {
        const auto& labels = row == CellRow::Hits ? lblammessi : lblcosecutivi;
        for (std::size_t k = 0; k < labels.size(); ++k) {
            const EditorCell& c = s.cells(row)[k];
            labels[k]->setText(c.numbered ? QString::number(k) : QString("..."));
            switch (c.state) {
            case CellState::Unavailable: paint(labels[k], kGrey); break;
            case CellState::NotAdmitted: paint(labels[k], kWhite); break;
            case CellState::Admitted: paint(labels[k], kYellow); break;
            case CellState::Kept: paint(labels[k], kCyan); break;
            }
        }
    }
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
        const EditorRowState& row = s.rows[r];
        // The check on 2r + 1 covers both names of the row: for row 3 the list must reach index 7.
        if (2 * r + 1 < lblpartite.size() && lblpartite[2 * r]) {
            show_fitted(lblpartite[2 * r], q(row.home_label));
            show_fitted(lblpartite[2 * r + 1], q(row.away_label));
        }
        if (s.variant == LinkEditorVariant::FootballDecomposition) {
            if (40 + r < lblpartite.size() && lblpartite[40 + r]) lblpartite[40 + r]->setText(q(row.percentage));
            qd::ui::CheckBox* box = ChTipo[r];
            // Keeps setText() and setChecked() from being reported as changes while the state is
            // drawn.
            QSignalBlocker block(box);
            box->setText(q(row.caption));
            box->setChecked(row.choice == 1);
            box->setEnabled(row.enabled);
        } else {
            qd::ui::ComboBox* combo = cmbtipo[r];
            QSignalBlocker block(combo);
            // An empty list has nothing to select, and an index that already matches is left
            // alone.
            if (combo->count() > 0 && combo->currentIndex() != row.choice) combo->setCurrentIndex(row.choice);
            combo->setEnabled(row.enabled);
        }
    }
}

// The three classes differ only in name and variant. The names must agree with those in
// register_link_editors, and the pop-up compares the editor's name with "form_ANDLINK2".
form_ANDLINK2::form_ANDLINK2(QWidget* parent)
    : LinkEditorWindow("form_ANDLINK2", LinkEditorVariant::FootballBetting, parent) {}
form_ANDLINK::form_ANDLINK(QWidget* parent)
    : LinkEditorWindow("form_ANDLINK", LinkEditorVariant::FootballDecomposition, parent) {}
Form_f1h::Form_f1h(QWidget* parent) : LinkEditorWindow("Form_f1h", LinkEditorVariant::Formula1, parent) {}

// --- the pop-up -----------------------------------------------------------------

LinkPopupWindow::LinkPopupWindow(const QString& name, LinkEditorWindow* editor)
    : qd::ui::Form(name, nullptr), editor_(editor) {
    // With no frame there is no title bar to drag, so the pop-up's position comes from the
    // editor's place_popup.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle("And/Link");
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    move_twips(this, 0, 0, 4680, 2280);

    // The editor may be null here, so it is tested before its name is read. The betting editor's
    // panel sits 15 twips lower than the others'.
    frame1 = make_box("frame1", this, kYellow, 150, editor && editor->Name() == "form_ANDLINK2" ? 120 : 105, 4365, 1950);
    Label1_2 = make_label("Label1_2", "Link n.", frame1, -15, -15, 4350, 345);
    Label1_2->setProperty("qd_no_translate", true);
    paint(Label1_2, QColor(0, 0, 0xC0), kYellow);
    QWidget* Picture1 = make_box("Picture1", frame1, QColor(0, 0, 0xC0), 390, 585, 3600, 780);
    // Sets the text colour only, so the dark blue of the box shows through; paint() would add a
    // background and a border.
    auto yellow_text = [](QLabel* l) { l->setStyleSheet("color: #ffff00;"); };
    yellow_text(make_label("Label33", "da", Picture1, 165, 225, 500, 300));
    Label1_0 = make_label("Label1_0", "0", Picture1, 690, 225, 360, 300, false);
    yellow_text(Label1_0);
    UpDown1 = new QSpinBox(Picture1);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    move_twips(UpDown1, 1050, 255, 700, 300);
    yellow_text(make_label("Label46", "a", Picture1, 2085, 225, 400, 300));
    Label2 = make_label("Label2", "0", Picture1, 2550, 225, 360, 300, false);
    yellow_text(Label2);
    UpDown2 = new QSpinBox(Picture1);
    UpDown2->setObjectName("UpDown2");
    move_twips(UpDown2, 2910, 255, 700, 300);
    cmdandlik[0] = make_button("cmdandlik_0", "&Annulla", frame1, 570, 1470, 1445, 375);
    cmdframelink_ok = make_button("cmdframelink_ok", "&OK", frame1, 2385, 1470, 1445, 375);

    // Takes the same place as frame1. open() makes exactly one of the two visible.
    Frame2 = make_box("Frame2", this, kGreen, 150, 105, 4365, 1950);
    paint(make_label("Label4", "Totale - Link", Frame2, -15, -15, 4365, 315), QColor(0, 0, 0xC0), kGreen);
    // Seven totals to a line, from 0 to kMaxLinks: total 20 stands in the last column of the third
    // line, at 2520 across and 1020 down.
    for (int b = 0; b <= kMaxLinks; ++b) {
        auto* c = make_click_label(QString("lbltotrec_%1").arg(b), QString::number(b), Frame2, 180 + 390.0 * (b % 7),
                                   420 + 300.0 * (b / 7), 390, 300);
        lbltotrec[static_cast<std::size_t>(b)] = c;
        connect(c, &ClickLabel::pressed, this, [this, b](Qt::MouseButton button) { lbltotrec_MouseDown(b, button); });
        // Shape3 is created only after this loop. That works because the slot reads the member
        // when the mouse moves, not when it is connected. The frame stays hidden over a total that
        // is not available.
        connect(c, &ClickLabel::hovered, this, [this, b] {
            Shape3->setGeometry(lbltotrec[static_cast<std::size_t>(b)]->geometry());
            Shape3->setVisible(state_.cells[static_cast<std::size_t>(b)] != TotalCellState::Unavailable);
        });
    }
    // Created after the cells, so it lies on top of them. Without the transparent attribute it
    // would catch the mouse itself, and the cell beneath would get neither presses nor moves.
    Shape3 = new QWidget(Frame2);
    Shape3->setObjectName("Shape3");
    Shape3->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape3->setStyleSheet("border: 3px solid red; background: transparent;");
    Shape3->setGeometry(lbltotrec[0]->geometry());
    cmdandlik[1] = make_button("cmdandlik_1", "Annulla", Frame2, 3015, 465, 1245, 375);
    Command1 = make_button("Command1", "Conferma", Frame2, 3030, 915, 1245, 375, false);
    paint(make_label("Label3", "Seleziona il Totale Link da verificare", Frame2, 270, 1500, 3795, 315), kLightYellow,
          QColor(0, 0, 0xC0));
    // Lies behind the two panels, which cover it; open() writes the link number into it for the
    // range panel and empties it for the totals.
    lblgruppo = make_label("lblgruppo", "", this, 3015, 1500, 1410, 315, false);
    lblgruppo->lower();

    connect(UpDown1, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) { UpDown1_Change(v); });
    connect(UpDown2, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) { UpDown2_Change(v); });
    connect(cmdframelink_ok, &QPushButton::clicked, this, [this] { cmdframelink_ok_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdandlik[0], &QPushButton::clicked, this, [this] { cmdandlik_Click(0); });
    connect(cmdandlik[1], &QPushButton::clicked, this, [this] { cmdandlik_Click(1); });
    // Escape leaves either panel as its "Annulla" does.
    qd::ui::set_cancel_button(frame1, cmdandlik[0]);
    qd::ui::set_cancel_button(Frame2, cmdandlik[1]);
    shell::ui::translate_captions(this);
}

// Loads the state from the tables again on each call, so edits left unconfirmed in the pop-up are
// dropped. The widgets are refreshed before show(), so the old panel's values do not flash up.
void LinkPopupWindow::open(LinkPopupPanel panel, int link, bool show_it) {
    const TranslateFn tr = [](const std::string& s) { return mod_var::translate_text(s); };
    popup_setup(link_condition_tables(), state_, panel, link, tr);
    frame1->setVisible(panel == LinkPopupPanel::Range);
    Frame2->setVisible(panel == LinkPopupPanel::Totals);
    lblgruppo->setText(panel == LinkPopupPanel::Range ? QString::number(state_.link) : QString());
    refresh();
    if (show_it) {
        show();
        raise();
    }
}

void LinkPopupWindow::translate_texts() {
    // The title is put together in code and its label is marked as not translatable, so it has to
    // be built again after a language switch.
    state_.title = popup_title(state_, [](const std::string& s) { return mod_var::translate_text(s); });
    refresh();
}

void LinkPopupWindow::refresh() {
    {
        // Without the blockers, setRange() and setValue() would send valueChanged, and the change
        // handlers would write half-updated bounds into the state and call refresh() again from
        // inside itself.
        QSignalBlocker b1(UpDown1), b2(UpDown2);
        // The range goes before the value, because a spin box cuts a value to its current range:
        // with an old limit of 5 and a new one of 10, a bound of 8 set first would end as 5.
        UpDown1->setRange(0, state_.limit);
        UpDown2->setRange(0, state_.limit);
        UpDown1->setValue(state_.lower);
        UpDown2->setValue(state_.upper);
    }
    Label1_0->setText(QString::number(state_.lower));
    Label2->setText(QString::number(state_.upper));
    Label1_2->setText(q(state_.title));
    for (int b = 0; b <= kMaxLinks; ++b) {
        ClickLabel* c = lbltotrec[static_cast<std::size_t>(b)];
        switch (state_.cells[static_cast<std::size_t>(b)]) {
        case TotalCellState::Unavailable: paint(c, kGrey); break;
        case TotalCellState::NotAdmitted: paint(c, kWhite); break;
        case TotalCellState::Admitted: paint(c, kYellow); break;
        }
    }
    Command1->setEnabled(state_.confirm_enabled);
}

void LinkPopupWindow::UpDown1_Change(int value) {
    shell::ui::run_handler(this, [&] {
        // The step decides which bounds result from the new value; the refresh then writes both
        // back, so the spin boxes and labels show what the state accepted.
        popup_set_lower(state_, value);
        refresh();
    });
}

void LinkPopupWindow::UpDown2_Change(int value) {
    shell::ui::run_handler(this, [&] {
        popup_set_upper(state_, value);
        refresh();
    });
}

void LinkPopupWindow::lbltotrec_MouseDown(int b, Qt::MouseButton button) {
    shell::ui::run_handler(this, [&] {
        // The left button passes true, and any other button false.
        popup_toggle(state_, b, button == Qt::LeftButton);
        refresh();
    });
}

// The editor pointer is copied to the stack because Unload() may take this pop-up and its members
// with it. QPointer turns null if the editor is already gone. Unloading comes first, so that
// Form_Activate, which raises a pop-up it finds by name, does not bring this one back.
void LinkPopupWindow::back_to_editor() {
    QPointer<LinkEditorWindow> editor = editor_;
    Unload();
    if (editor) {
        editor->show();
        editor->refresh();
        editor->Form_Activate();
    }
}

void LinkPopupWindow::cmdframelink_ok_Click() {
    shell::ui::run_handler(this, [&] {
        qd::ui::do_events();
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        // Stored before back_to_editor(), while the pop-up's state still exists. The editor's
        // state is passed along so that it takes up the new range too; without an editor nothing
        // is stored.
        if (editor_) popup_store_range(link_condition_tables(), state_, editor_->state());
        back_to_editor();
        qd::ui::do_events();
    });
}

void LinkPopupWindow::Command1_Click() {
    shell::ui::run_handler(this, [&] {
        qd::ui::do_events();
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        // The totals belong to the tables alone, so unlike the range they need no editor to be
        // stored.
        popup_store_totals(link_condition_tables(), state_);
        back_to_editor();
        qd::ui::do_events();
    });
}

// Serves both "Annulla" buttons. Nothing is stored, so the edits, which live only in the pop-up's
// state, are lost and the tables keep their values.
void LinkPopupWindow::cmdandlik_Click(int) {
    shell::ui::run_handler(this, [&] {
        qd::ui::do_events();
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        back_to_editor();
        qd::ui::do_events();
    });
}

// Returns null when the name does not create a link editor or when fill refuses. The editor is
// filled and adjusted before it is shown, because showing it runs the first activation.
QWidget* open_link_editor(const QString& name, std::shared_ptr<LinkEditorHost> host,
                          const std::function<bool(LinkEditorRows&)>& fill, const QString& apply_caption) {
    qd::ui::HourglassPointer hourglass;
    qd::ui::do_events();
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    auto* editor = qobject_cast<LinkEditorWindow*>(shell::ui::create_window(name));
    if (!editor) return nullptr;
    editor->set_host(std::move(host));
    // An empty fill is allowed and leaves the rows as the constructor made them. When it returns
    // false the window, not yet shown, is unloaded again.
    if (fill && !fill(*editor)) {
        editor->Unload();
        return nullptr;
    }
    if (link_condition_tables().link_panel_counts[0] < 1) {
        // Set in the state as well as on the button: the state holds through later refreshes, the
        // button covers the time until the next one.
        editor->state().apply_enabled = false;
        editor->Command1->setEnabled(false);
    }
    mod_dichiarazioni::center_in_main_window(editor);
    // Its Italian source kept: a language switch translates it again.
    if (!apply_caption.isEmpty()) shell::ui::set_caption(editor->Command1, apply_caption);
    if (QWidget* frame = qd::ui::window_frame(editor)) frame->show();
    editor->show();
    qd::ui::do_events();
    return editor;
}

// Returns null when no such editor is open, so the caller can tell that it has to open one. An
// open editor keeps its rows and its state.
QWidget* bring_open_link_editor_forward(const QString& name) {
    auto* editor = qd::ui::find_form(name);
    if (!editor) return nullptr;
    // Inside the MDI area, activating the frame also sends subWindowActivated, which runs the
    // editor's Form_Activate when the frame was not the active one.
    if (QMdiSubWindow* sub = qd::ui::mdi_frame_of(editor)) {
        sub->show();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    }
    editor->show();
    editor->raise();
    return editor;
}

// Has to run before open_link_editor is called with one of these names, since windows are created
// through this registry. The factories ignore the parent they are given.
void register_link_editors() {
    shell::ui::register_window_factory("form_ANDLINK2", [](QWidget*) -> QWidget* { return new form_ANDLINK2(); });
    shell::ui::register_window_factory("form_ANDLINK", [](QWidget*) -> QWidget* { return new form_ANDLINK(); });
    shell::ui::register_window_factory("Form_f1h", [](QWidget*) -> QWidget* { return new Form_f1h(); });
}

}  // namespace qd::betting::ui
