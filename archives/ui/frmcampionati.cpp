/*
 * Lets the user browse the league archives, edit one match day at a time, show and print the
 * standings, and create or delete a league. Picking a league opens its archive into the model and
 * fills the list of match days; picking a day copies the stored matches into the cells, and saving
 * checks the cells before writing them back. One unsaved flag, raised by team and score edits and
 * cleared by loads and saves, decides whether leaving a day needs a question. The standings reopen
 * the league first, so they rank what is stored. iniz_cmpionati has to fill the lists before a
 * league can be shown.
 */
#include "archives/ui/frmcampionati.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSignalBlocker>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <filesystem>

#include "archives/archive_folder.h"
#include "archives/league_catalogue.h"
#include "archives/score_rules.h"
#include "archives/standings_print.h"
#include "archives/ui/archive_list_view.h"
#include "archives/ui/standings_heading.h"
#include "archives/ui/unsaved_question.h"
#include "platform/db/db.h"
#include "platform/print/printer_service.h"
#include "platform/runtime/dates.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::archives::ui {

using namespace qd::ui;
using qd::shell::ui::guarded;
using qd::shell::ui::run_handler;

namespace {

QString tr_it(std::string_view italian) { return shell::ui::tr_text(italian); }
std::string tr_std(const std::string& italian) { return mod_var::translate_text(italian); }
QString title_2012() { return QString::fromStdString(mod_var::program_title()); }
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// The fill colour is optional: a default QColor is invalid and leaves the panel unfilled. With a
// colour, autoFillBackground has to be on, because a plain child widget does not paint its
// palette's window colour by itself. Positions and sizes are in twips, relative to the parent.
QWidget* panel(QWidget* parent, const char* name, double l, double t, double w, double h, const QColor& back = {})
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    move_twips(p, l, t, w, h);
    if (back.isValid()) {
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, back);
        p->setPalette(pal);
    }
    return p;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h)
{
    auto* lb = new QLabel(text, parent);
    if (name) lb->setObjectName(name);
    move_twips(lb, l, t, w, h);
    return lb;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    move_twips(b, l, t, w, h);
    return b;
}

QFont arial(double points, bool bold = true)
{
    QFont f("Arial");
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString rgb(const QColor& c) { return QString("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

// A label with its own colours (the skin leaves labels transparent): an
// invalid back colour keeps it transparent; framed draws a single border.
void paint_label(QLabel* l, const QColor& back, const QColor& fore, bool framed, double points = 8.25)
{
    QString sheet = "QLabel { font: bold " + QString::number(points) + "pt \"Arial\"; color: " + rgb(fore) + "; ";
    sheet += back.isValid() ? "background-color: " + rgb(back) + "; " : QString("background: transparent; ");
    sheet += framed ? "border: 1px solid rgb(0, 0, 0); }" : "border: none; }";
    l->setStyleSheet(sheet);
}

// Narrow drop-down lists show their text: a small arrow, little padding.
void narrow_combo(QWidget* c)
{
    c->setStyleSheet("QComboBox { font: bold 8.25pt \"Arial\"; padding: 0px 0px 0px 2px; }");
}

const QColor kButtonFace{236, 233, 216};
const QColor kWhite{255, 255, 255};
const QColor kBlack{0, 0, 0};

void set_back(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

// Match row a stands at kRowHeight * a, which leaves the first 315 twips for the column captions.
// Row 15 therefore runs from 4725 to 5040, and the full label height of 5205 reaches 165 twips
// below it.
constexpr double kRowHeight = 315;
constexpr double kLabelFullHeight = 5205;
// The match-day editor's columns as designed (twips, on Picture1): a team
// cell; the two result blocks; the panels that hold them.
constexpr double kTeamCellWidth = 2250;
constexpr double kHomeCellLeft = 1335;
constexpr double kTeamCellGap = 10;
constexpr double kMatchesLabelWidth = 4520;
constexpr double kHalfTimeLeft = 5975;
constexpr double kFullTimeLeft = 7265;
constexpr double kPicture1Width = 8390;
constexpr double kLeaguePanelWidth = 12380;
constexpr double kSavePanelLeft = 4800;
// The top of the strip of "Classifica" and "Esci" on the league panel.
constexpr double kButtonStripTop = 6360;

// The width in pixels a team cell needs to show `text` whole: the text, the
// box's frame and margins, and the two pixels the box keeps each side.
int cell_width_for(const TextBox* box, const QString& text)
{
    // What surrounds the text is measured as the box's width less its content width, so the box's
    // present size cancels out. For a text of 120 pixels in a box 150 wide with 144 of content,
    // the result is 120 + 6 + 4 + 2 = 132; the last two pixels are spare.
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect content =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).marginsRemoved(box->textMargins());
    return box->fontMetrics().horizontalAdvance(text) + (box->width() - content.width()) + 4 + 2;
}

}  // namespace

// Captions are built in Italian and the widgets must exist before translate_captions can reach
// them, so build_layout comes first. Centring comes last, when the size set by the layout is
// known. No league is read here: that waits for iniz_cmpionati.
frmcampionati::frmcampionati(QWidget* parent) : Form("frmcampionati", parent)
{
    model_.archive_folder = mod_var::archive_folder;
    build_layout();

    // Creation of the window: captions, explanation, skin, centring.
    qd::shell::ui::translate_captions(this);
    write_texts();
    if (auto* main = ::MDIForm1::instance()) main->Skin2.ApplySkin(this);
    mod_dichiarazioni::center_in_main_window(this);
}

frmcampionati::~frmcampionati() = default;

// Creates the panels and controls once, at their designed twip positions. The creation, league and
// standings panels share nearly the same place in the window, so switching modes means hiding one
// and showing another. What is left visible here is the match-day view; the creation panel, the
// standings panel and the print strip start hidden.
void frmcampionati::build_layout()
{
    setFont(arial(8.25));
    setCaption("Quadrivo Orbis - Archivio Campionati");
    move_twips(this, 0, 0, 12725, 7215);

    // --- creation panel
    pic_crea = panel(this, "pic_crea", 120, 120, 10245, 2295, QColor(0, 0, 128));
    pic_crea->hide();
    paint_label(label(pic_crea, nullptr, "Stagione", 360, 120, 1290, 225), {}, kWhite, false);
    Cmbstagione = new ComboBox(pic_crea);
    Cmbstagione->setObjectName("Cmbstagione");
    move_twips(Cmbstagione, 360, 375, 1290, 330);
    QLabel* teams_label =
        label(pic_crea, nullptr, "Numero di squadre partecipanti al campionato", 1800, 120, 2800, 450);
    teams_label->setWordWrap(true);
    teams_label->setAlignment(Qt::AlignCenter);
    paint_label(teams_label, kButtonFace, QColor(0, 0, 255), true);
    cmbsquadre = new ComboBox(pic_crea);
    cmbsquadre->setObjectName("cmbsquadre");
    move_twips(cmbsquadre, 4680, 180, 645, 330);
    // Team counts stop at 30 because the editor has 30 team cells, two for each of its 15 rows.
    for (int i = 6; i <= 30; ++i) cmbsquadre->AddItem(QString::number(i));
    QLabel* days_label = label(pic_crea, nullptr, "Numero di giornate", 1800, 650, 2800, 330);
    days_label->setAlignment(Qt::AlignCenter);
    paint_label(days_label, kButtonFace, QColor(192, 64, 0), true);
    cmbGiornate = new ComboBox(pic_crea);
    cmbGiornate->setObjectName("cmbGiornate");
    move_twips(cmbGiornate, 4680, 650, 645, 330);
    for (int i = 6; i <= 50; ++i) cmbGiornate->AddItem(QString::number(i));
    // The league combo spans the list below it: the longest league name reads whole.
    paint_label(label(pic_crea, nullptr, "Campionato", 5550, 120, 4365, 225), {}, kWhite, false);
    cmbserie = new ComboBox(pic_crea);
    cmbserie->setObjectName("cmbserie");
    move_twips(cmbserie, 5550, 360, 4365, 330);
    // The names in the interface language; the chosen one is known by its place.
    for (std::string_view name : archives::creation_list())
        qd::shell::ui::add_combo_item(cmbserie, q(std::string(name)));
    connect(cmbserie, &ComboBox::Click, this, guarded(this, &frmcampionati::cmbserie_Click));
    Label5 = label(pic_crea, "Label5", {}, 315, 1150, 5040, 1125);
    Label5->setWordWrap(true);
    paint_label(Label5, {}, kWhite, false);
    paint_label(label(pic_crea, nullptr, "Elenco Campionati", 5550, 850, 4365, 225), {}, kWhite, false);
    for (QWidget* c : {static_cast<QWidget*>(Cmbstagione), static_cast<QWidget*>(cmbsquadre),
                       static_cast<QWidget*>(cmbGiornate)})
        narrow_combo(c);
    ListView2 = new ListView(pic_crea);
    ListView2->setObjectName("ListView2");
    move_twips(ListView2, 5550, 1095, 4365, 975);

    // --- league panel
    pic_campionato = panel(this, "pic_campionato", 120, 120, 12380, 6975, QColor(0, 0, 128));
    QLabel* league_frame = label(pic_campionato, "lblcampionato", "CAMPIONATO", 90, 135, 3675, 2055);
    league_frame->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    paint_label(league_frame, QColor(255, 255, 192), kBlack, true);
    for (QLabel* h : {label(pic_campionato, "lblserie", "Serie", 180, 420, 2220, 225),
                      label(pic_campionato, "lblstagione", "Stagione", 2385, 420, 1005, 225)}) {
        h->setAlignment(Qt::AlignCenter);
        paint_label(h, QColor(0, 0, 192), kWhite, true);
    }
    ListView1 = new ListView(pic_campionato);
    ListView1->setObjectName("ListView1");
    move_twips(ListView1, 180, 645, 3465, 1380);
    connect(ListView1, &ListView::ItemClick, this, [this](ListItem*) { run_handler(this, [this] { ListView1_Click(); }); });
    QLabel* days_frame = label(pic_campionato, "lblgiornate", "Giornate", 1830, 2190, 1920, 3165);
    days_frame->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    paint_label(days_frame, QColor(191, 232, 249), kBlack, true);
    List1 = new ListBox(pic_campionato);
    List1->setObjectName("List1");
    List1->setFont(arial(9.75));
    move_twips(List1, 1935, 2445, 1695, 2670);
    connect(List1, &ListBox::Click, this, guarded(this, &frmcampionati::List1_Click));
    for (QAbstractScrollArea* area : std::initializer_list<QAbstractScrollArea*>{List1, ListView1, ListView2})
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    piclegenda = panel(pic_campionato, "piclegenda", 75, 2175, 1710, 3900);
    static const char* const kCountries[][2] = {
        {"Ita", "Italy"}, {"Fra", "France"}, {"Ger", "Germany"},  {"Eng", "England"}, {"Esp", "Spain"},
        {"Por", "Portugal"}, {"Bel", "Belgium"}, {"Nor", "Norway"}, {"Swe", "Sweden"}, {"Gre", "Greece"},
        {"Tur", "Turkey"}, {"Hol", "Holland"}, {"Den", "Denmark"}, {"Rom", "Romania"}, {"Cze", "Czech R."}};
    for (int i = 0; i < 15; ++i) {
        const QColor c = i % 2 == 0 ? QColor(192, 192, 255) : QColor(234, 220, 248);
        QLabel* a = label(piclegenda, nullptr, kCountries[i][0], 0, 255.0 * i, 615, 255);
        QLabel* b = label(piclegenda, nullptr, kCountries[i][1], 615, 255.0 * i, 1060, 255);
        for (QLabel* l : {a, b}) {
            paint_label(l, c, kBlack, true);
            l->setAlignment(Qt::AlignCenter);
            l->setProperty("qd_no_translate", true);
        }
    }

    // The match-day editor; a team cell shows the longest team names whole.
    Picture1 = panel(pic_campionato, "Picture1", 3840, 135, 8390, 5325);
    // Only entries 0, 1, 2 and 6 of Label1 are made, which is why the later loops name these four
    // indexes instead of running over the array.
    Label1[6] = label(Picture1, "Label1_6", "Data", 45, 0, 1275, kLabelFullHeight);
    Label1[2] = label(Picture1, "Label1_2", "PARTITE", 1335, 0, 4520, kLabelFullHeight);
    Label1[0] = label(Picture1, "Label1_0", " Primo Tempo", 5975, 0, 1080, kLabelFullHeight);
    Label1[1] = label(Picture1, "Label1_1", "Risultati Finali", 7265, 0, 1080, kLabelFullHeight);
    for (int i : {0, 1, 2, 6}) {
        Label1[static_cast<std::size_t>(i)]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        paint_label(Label1[static_cast<std::size_t>(i)], QColor(192, 192, 255), kBlack, true, i < 2 ? 7 : 8.25);
    }
    const QFont cell_font = arial(9.75);
    // One validator serves the 60 score cells. It lets through up to two digits or dashes, so a
    // half-typed or dashed score can stand in a cell; whether the pair makes sense is judged only
    // when the day is saved.
    auto* goal_validator = new QRegularExpressionValidator(QRegularExpression("[0-9-]{0,2}"), this);
    // The arrays are counted from 1. Match a has its teams in cells 2a - 1 (home) and 2a (away),
    // its half-time goals at index a and its full-time goals at a + 15. Match 3 thus uses team
    // cells 5 and 6 and score indexes 3 and 18. Loading, saving and layout all rely on this
    // numbering.
    for (int a = 1; a <= 15; ++a) {
        const double top = kRowHeight * a;
        auto* d = new TextBox(Picture1);
        d->setObjectName(QString("txtdate_%1").arg(a));
        d->setAlignment(Qt::AlignCenter);
        move_twips(d, 45, top, 1275, kRowHeight);
        d->installEventFilter(this);
        txtdate[static_cast<std::size_t>(a)] = d;
        for (int side = 0; side < 2; ++side) {
            const int k = 2 * a - 1 + side;
            auto* t = new TextBox(Picture1);
            t->setObjectName(QString("txtsquadre_%1").arg(k));
            t->setAlignment(Qt::AlignCenter);
            t->setFont(cell_font);
            move_twips(t, side == 0 ? kHomeCellLeft : kHomeCellLeft + kTeamCellWidth + kTeamCellGap, top,
                       kTeamCellWidth, kRowHeight);
            t->installEventFilter(this);
            connect(t, &TextBox::Change, this, [this, k] { run_handler(this, [this, k] { txtsquadre_Change(k); }); });
            txtsquadre[static_cast<std::size_t>(k)] = t;
        }
        for (int half = 0; half < 2; ++half) {
            const int idx = a + 15 * half;
            for (int side = 0; side < 2; ++side) {
                auto* g = new TextBox(Picture1);
                g->setObjectName(QString(side == 0 ? "txtgolcasa1_%1" : "txtgolfuori1_%1").arg(idx));
                g->setAlignment(Qt::AlignCenter);
                g->setFont(cell_font);
                g->setMaxLength(archives::goal_cell_max_length);
                g->setValidator(goal_validator);
                const double left = (half == 0 ? kHalfTimeLeft : kFullTimeLeft) + (side == 0 ? 0 : 540);
                move_twips(g, left, top, 540, kRowHeight);
                g->installEventFilter(this);
                connect(g, &TextBox::Change, this, guarded(this, &frmcampionati::txtgol_Change));
                (side == 0 ? txtgolcasa1 : txtgolfuori1)[static_cast<std::size_t>(idx)] = g;
            }
        }
    }
    lblRiempiDate = button(Picture1, "lblRiempiDate", "COPIA DATE", 45, kRowHeight * 16 + 20, 1095, 150);
    lblRiempiDate->setFont(arial(6.75));
    lblRiempiDate->setStyleSheet("QPushButton { background-color: rgb(255, 192, 128); color: rgb(0, 0, 0); "
                                 "border: none; border-radius: 0px; padding: 0px; min-height: 0px; }");
    lblRiempiDate->hide();
    connect(lblRiempiDate, &QPushButton::clicked, this, guarded(this, &frmcampionati::lblRiempiDate_Click));

    pic_salva = panel(pic_campionato, "pic_salva", 4800, 5520, 6900, 555);
    Command3 = button(pic_salva, "Command3", "Azzera Partite", 120, 90, 2000, 375);
    Command6 = button(pic_salva, "Command6", "Azzera Risultati", 2400, 90, 2000, 375);
    shapesalva = new QFrame(pic_salva);
    shapesalva->setObjectName("shapesalva");
    move_twips(shapesalva, 4800, 0, 1980, 555);
    set_back(shapesalva, kShapeResting);
    Command2 = button(pic_salva, "Command2", "Salva", 4890, 90, 1800, 375);
    connect(Command3, &QPushButton::clicked, this, guarded(this, &frmcampionati::Command3_Click));
    connect(Command6, &QPushButton::clicked, this, guarded(this, &frmcampionati::Command6_Click));
    connect(Command2, &QPushButton::clicked, this, guarded(this, &frmcampionati::Command2_Click));

    team_cell_width_ = kTeamCellWidth;

    Picture2 = panel(pic_campionato, "Picture2", 1830, 5520, 2775, 555);
    Command7 = button(Picture2, "Command7", "Elimina Campionato", 120, 75, 2475, 375);
    Command7->setFont(arial(9.75));
    connect(Command7, &QPushButton::clicked, this, guarded(this, &frmcampionati::Command7_Click));

    // --- standings panel
    picclssifica = panel(this, "picclssifica", 135, 120, 9270, 5595);
    picclssifica->hide();
    imgtit = label(picclssifica, "imgtit", {}, 0, 0, 9270, 525);
    imgtit->setProperty("qd_no_translate", true);
    imgtit->setPixmap(standings_heading_picture(false));
    Shape1 = new QFrame(picclssifica);
    Shape1->setObjectName("Shape1");
    move_twips(Shape1, 0, 510, 9270, 4395);
    Shape1->setStyleSheet("QFrame { border: 1px solid rgb(128, 0, 0); background: transparent; }");
    MSFlexGrid1 = new FlexGrid(picclssifica);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    move_twips(MSFlexGrid1, 15, 525, 9165, 4365);
    MSFlexGrid1->setCols(18);
    MSFlexGrid1->setRows(20);
    // No row is fixed: the column headings are the picture above the grid, so row 0 is already the
    // leading team.
    MSFlexGrid1->setFixedRows(0);
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setFont(arial(8.25));
    MSFlexGrid1->setFrameShape(QFrame::NoFrame);
    MSFlexGrid1->setScrollBars(flexScrollNone);
    MSFlexGrid1->setBackColor(QColor(224, 224, 224));
    MSFlexGrid1->setForeColor(QColor(0, 0, 128));
    MSFlexGrid1->setGridColor(QColor(128, 0, 0));
    framelegenda = panel(picclssifica, "framelegenda", 0, 4890, 9270, 405, QColor(192, 192, 255));
    struct L {
        int index;
        double left, width;
        const char* caption;
    };
    const L legend[] = {{0, 90, 1305, "Pt = Punti"},  {1, 1395, 1290, "G = Giocate"},  {2, 2685, 1290, "V = Vinte"},
                        {3, 3975, 1290, "N = Pareggiate"}, {4, 5265, 1290, "P = Perse"}, {6, 6555, 1290, "S = Subiti"},
                        {5, 7845, 1290, "F = Fatti"}};
    for (const L& l : legend) {
        QLabel* lb = label(framelegenda, nullptr, l.caption, l.left, 45, l.width, 255);
        lb->setObjectName(QString("Label2_%1").arg(l.index));
        lb->setAlignment(Qt::AlignCenter);
        paint_label(lb, kWhite, kBlack, true);
        Label2[static_cast<std::size_t>(l.index)] = lb;
    }
    Picture3 = panel(picclssifica, "Picture3", 2355, 2040, 4635, 825, QColor(255, 255, 0));
    Label7 = label(Picture3, "Label7", "Invio Dati alla Stampante. Attendere!", 0, 0, 4635, 825);
    Label7->setAlignment(Qt::AlignCenter);
    Picture3->hide();

    picbutton = panel(this, "picbutton", 8180, kButtonStripTop, 4170, 585, QColor(0, 0, 128));
    Command1 = button(picbutton, "Command1", "Classifica", 120, 90, 1785, 375);
    Command4 = button(picbutton, "Command4", "Esci", 2280, 90, 1785, 375);
    Command1->setFont(arial(9.75));
    Command4->setFont(arial(9.75));
    connect(Command1, &QPushButton::clicked, this, guarded(this, &frmcampionati::Command1_Click));
    connect(Command4, &QPushButton::clicked, this, guarded(this, &frmcampionati::Command4_Click));
    // Every way out is "Esci": a team's results window beside it goes too.
    set_exit_button(Command4);
    pic_st_cl = panel(this, "pic_st_cl", 4920, 6360, 2685, 585, QColor(192, 192, 255));
    Command5 = button(pic_st_cl, "Command5", "Stampa Classifica", 120, 90, 2445, 375);
    connect(Command5, &QPushButton::clicked, this, guarded(this, &frmcampionati::Command5_Click));
    pic_st_cl->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Half a second for each colour makes the frame round the save button blink once a second
    // while changes are unsaved. The timer is only created here; set_unsaved starts it.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, guarded(this, &frmcampionati::Timer1_Timer));
}

// ---------------------------------------------------------------------------
// Helpers

void frmcampionati::set_text_by_program(TextBox* box, const QString& text)
{
    // The Change handlers still run for these writes and mark the day unsaved, but the raised
    // depth tells txtsquadre_Change not to complete the name. It is a counter rather than a flag
    // because that handler writes to the box itself while a program change may already be under
    // way.
    if (!box) return;
    ++program_change_depth_;
    box->setText(text);
    --program_change_depth_;
}

void frmcampionati::set_unsaved(bool on)
{
    // The timer is started only when it is idle: starting a running QTimer restarts its interval,
    // so steady typing would keep putting off the blink. Clearing the flag also puts the frame
    // back to its resting colour, whichever phase the blink was in.
    model_.unsaved = on;
    if (on) {
        if (!Timer1->isActive()) Timer1->start();
    } else {
        Timer1->stop();
        model_.shape_red = false;
        set_back(shapesalva, kShapeResting);
    }
}

int frmcampionati::selected_team_count() const
{
    // The count comes from the list's first column, not from the archive. apri writes the even
    // count back there when a league has an odd one, so the two agree. No selection, or a text
    // that is no number, gives 0.
    ListItem* item = ListView1->SelectedItem();
    return item ? item->Text().trimmed().toInt() : 0;
}

void frmcampionati::close_league()
{
    model_.league.reset();
}

QString frmcampionati::archive_name() const
{
    ListItem* item = ListView1->SelectedItem();
    if (!item) return q(model_.open_file);
    return archive_label(item->SubItems(1), item->SubItems(2), model_.open_file);
}

void frmcampionati::report_failure(const QString& what, const std::exception& e)
{
    MsgBox(what + "\r\n" + qd::ui::error_text(e), vbExclamation, title_2012(), this);
}

void frmcampionati::report_unwritten_lists(const std::vector<std::string>& files)
{
    if (files.empty()) return;
    QStringList names;
    for (const std::string& f : files) names << q(f);
    MsgBox(tr_it("Impossibile aggiornare l'elenco dei campionati") + " (" + names.join(", ") + ").", vbExclamation,
           title_2012(), this);
}

QString frmcampionati::team_cell_name(int k) const
{
    // Cell numbers are paired two to a match: 5 and 6 both give match 3, and the odd one is the
    // home side.
    const int match = (k + 1) / 2;
    return tr_it(k % 2 == 1 ? "La squadra di casa della partita" : "La squadra ospite della partita") + " " +
           QString::number(match);
}

void frmcampionati::set_editor_enabled(bool on)
{
    Picture1->setEnabled(on);
    pic_salva->setEnabled(on);
}

// Must run while the league is closed, since compacting replaces the file; the callers close it
// just before this call.
void frmcampionati::compact_archive(const std::string& file)
{
    // The database layer compacts into a temporary copy and replaces the
    // archive only when the copy is whole; a failure leaves it untouched and
    // the league is then opened as it is. An archive that cannot be written
    // (a read-only folder) is only read.
    const std::string path = archives::file_in_folder(model_.archive_folder, file);
    if (!db::database_writable(path)) return;
    try {
        db::compact_database(path);
    } catch (const qd::Error&) {
    }
}

std::vector<std::string> frmcampionati::team_cell_texts(int teams) const
{
    // Cell k lands at position k - 1, so an index found by a check on this vector is one less than
    // the cell's number.
    std::vector<std::string> out;
    for (int k = 1; k <= teams && k <= 30; ++k) out.push_back(s(txtsquadre[static_cast<std::size_t>(k)]->Text()));
    return out;
}

// ---------------------------------------------------------------------------
// League lists and opening

void frmcampionati::iniz_cmpionati(bool avvio)
{
    // The columns and the team-name completion are set up only on the starting call. The league
    // rows further down are appended in either case, without emptying the lists, so a repeated
    // call with avvio false would list the leagues again.
    if (avvio) {
        for (ListView* lv : {ListView1, ListView2}) {
            lv->clear_columns();
            lv->add_column("x1", {}, 0);
            lv->add_column("x3", {}, 2200);
            lv->add_column("x32", {}, 1000);
            lv->add_column("x33", {}, 0);
            qd::shell::ui::set_list_heading(lv, 1, "Serie");
            qd::shell::ui::set_list_heading(lv, 2, "Stagione");
        }
        // Without drawtc.mdb the completion has nothing to offer. One that
        // cannot be read is closed, so that no name is added to a list whose
        // names are unknown, and the user is told.
        try {
            const std::string path = archives::file_in_folder(model_.archive_folder, archives::team_names_file);
            if (std::filesystem::exists(path)) {
                model_.team_names_database = db::Database::open(path);
                model_.team_names.load(model_.team_names_database);
            }
        } catch (const qd::Error& e) {
            model_.team_names_database.close();
            model_.team_names = {};
            report_failure(tr_it("Impossibile leggere l'elenco dei nomi delle squadre") + " (" +
                               q(std::string(archives::team_names_file)) + ").",
                           e);
        }
    }
    std::vector<archives::LeagueListRecord> records;
    try {
        if (auto r = archives::read_league_list(model_.archive_folder)) records = std::move(*r);
    } catch (const qd::Error& e) {
        report_failure(tr_it("Impossibile leggere l'elenco dei campionati") + " (" +
                           q(std::string(archives::list_file)) + ").",
                       e);
    }
    for (const auto& r : records) {
        // Both lists get the same four texts: team count, league short name, season, and a sort
        // key in a column of no width. Only the items of ListView1 carry the archive's file name
        // as their tag, because leagues are opened from that list alone; ListView2 just shows what
        // exists already.
        const std::string code = r.desc.serie.value_or("");
        for (ListView* lv : {ListView1, ListView2}) {
            ListItem* item = lv->add_item(q(r.desc.squadre.value_or("")));
            item->setSubItems(1, q(archives::sigla_nazione(code)));
            item->setSubItems(2, q(r.desc.stagione.value_or("")));
            item->setSubItems(3, q(archives::sigla_nazione2(code)));
            if (lv == ListView1) item->setTag(q(r.file_name));
        }
    }
    if (records.size() < 8) ListView1->set_column_width(2, 1250);
    // Both lists show every season whole ("2019/2020"): the season column as
    // wide as its longest text, the league column the rest of the list's
    // width (less a scroll bar), never narrower than it was laid out.
    for (ListView* lv : {ListView1, ListView2}) {
        const double season = std::max(lv->column_width(2), lv->column_width_for_texts(2));
        lv->set_column_width(2, season);
        // In ListView1, 3465 twips wide, a season column of 1250 leaves 3465 - 1250 - 330 = 1885
        // for the league column, which is more than its 1000 and is taken. A season text that
        // needs more room shrinks this rest, and the 1000 stay when the rest falls below them.
        const double rest = qd::ui::px_to_twips(lv->width()) - season - 330;
        if (rest > lv->column_width(1)) lv->set_column_width(1, rest);
    }
    // The list is sorted twice, first by the hidden key and then by season downwards. The second
    // sort decides, so the newest season stands first, which MostraClassifica counts on when it
    // takes the first item of a league. The first order can survive only among items of the same
    // season.
    ListView1->setSortKey(3);
    ListView1->setSortOrder(lvwAscending);
    ListView1->setSorted(true);
    ListView1->setSortKey(2);
    ListView1->setSortOrder(lvwDescending);
    ListView2->setSortKey(1);
    ListView2->setSortOrder(lvwAscending);
    ListView2->setSorted(true);
    // The first league it can read (those that wait for their folder are named).
    const int first = item_to_open(
        ListView1, model_.archive_folder, archives::league_archive_prefix,
        [](const ListItem* item) { return s(item->Tag()); },
        [](const ListItem* item) { return archive_label(item->SubItems(1), item->SubItems(2), s(item->Tag())); }, this);
    // When no archive can be read, first is 0: the first item is still selected so that the list
    // shows a choice, but it is not opened. Opening is done by the explicit ListView1_Click, which
    // works on the selected item.
    if (ListView1->count() > 0) ListView1->select_item(std::max(first, 1));
    if (first > 0) ListView1_Click();
}

// True means the cells may be replaced or dropped. Command2_Click returns nothing, so after Save
// the unsaved flag is the only sign of success; it must therefore be cleared there only once the
// day is written. Discard clears the flag but leaves the typed text in the cells, so a caller that
// stays on the day has to reload it, as Command1_Click does.
bool frmcampionati::may_leave_match_day()
{
    if (!model_.unsaved) return true;
    QString day = tr_it("Giornata");
    if (model_.shown_match_day && *model_.shown_match_day - 1 < List1->ListCount())
        day = List1->List(*model_.shown_match_day - 1).trimmed();
    switch (ask_about_unsaved(tr_it("Le modifiche alla") + " " + day + " " + tr_it("non sono state salvate."), this)) {
    case UnsavedAnswer::Save:
        Command2_Click();  // a refused save has said why and keeps the day unsaved
        return !model_.unsaved;
    case UnsavedAnswer::Discard:
        set_unsaved(false);
        return true;
    case UnsavedAnswer::Stay:
        break;
    }
    return false;
}

void frmcampionati::ListView1_Click()
{
    ListItem* item = ListView1->SelectedItem();
    if (!item) return;
    if (model_.unsaved) {
        // The question is about the league shown: its item is selected again
        // while it is asked, and stays selected when the user stays.
        int shown = 0;
        // A save started from the question reads the selected item for the league's name, season
        // and team count, so the league on show must be the selected one until the answer is in.
        // shown stays 0 when the open file is not in the list, and the question is then asked
        // without moving the selection.
        int target = 0;
        for (int i = 1; i <= ListView1->count(); ++i) {
            if (s(ListView1->ListItems(i)->Tag()) == model_.open_file) shown = i;
            if (ListView1->ListItems(i) == item) target = i;
        }
        if (shown > 0 && shown != target) {
            ListView1->select_item(shown);
            if (!may_leave_match_day()) return;
            ListView1->select_item(target);
            item = ListView1->SelectedItem();
            if (!item) return;
        } else if (!may_leave_match_day()) {
            return;
        }
    }
    HourglassPointer hourglass;
    RedrawFreeze freeze(main_window());
    List1->Clear();
    model_.list_day_record.reset();
    const std::string code = archives::sigla_nazione3(s(item->SubItems(1)));
    try {
        model_.list_day_record =
            archives::find_list_day_record(model_.archive_folder, code, s(item->SubItems(2)));
    } catch (const qd::Error& e) {
        report_failure(tr_it("Impossibile leggere l'elenco delle giornate") + " (" +
                           q(std::string(archives::list_day_file)) + ").",
                       e);
    }
    if (model_.list_day_record)
        for (std::int64_t n = 1; n <= model_.list_day_record->match_days; ++n)
            List1->AddItem("   " + tr_it("Giornata") + " " + QString::number(n));
    const std::string file = s(item->Tag());
    // The order is fixed: the open league is let go before its file is compacted, and the archive
    // is opened before a day is selected, because selecting the first day runs List1_Click, which
    // reads from the open league. The flag is cleared last, since filling the cells raises it.
    close_league();
    compact_archive(file);
    apri(file);
    if (List1->ListCount() > 0) List1->setListIndex(0);
    set_unsaved(false);
    do_events();
}

void frmcampionati::apri(const std::string& nomedb)
{
    ListItem* item = ListView1->SelectedItem();
    int teams = model_.list_day_record ? model_.list_day_record->teams() : 0;
    // Set before anything can fail, so that the message below can name the archive even when no
    // item is selected.
    model_.open_file = nomedb;
    try {
        // The team count is needed to open the archive. The list_day record gives it when there is
        // one; otherwise it is asked of league_counts, with the file, the league's code and its
        // season.
        if (!model_.list_day_record && item)
            teams = archives::league_counts(model_.archive_folder, nomedb,
                                            archives::sigla_nazione3(s(item->SubItems(1))), s(item->SubItems(2)))
                        .teams;
        model_.league.emplace(archives::apri(model_.archive_folder, nomedb, teams));
        set_editor_enabled(true);
    } catch (const qd::Error& e) {
        // A failed open leaves no league, no shown day and a disabled editor together; without a
        // shown day Command2_Click refuses to save.
        model_.league.reset();
        model_.shown_match_day.reset();
        set_editor_enabled(false);
        report_failure(tr_it("Impossibile aprire l'archivio") + " " + archive_name() + ".", e);
    }
    // Editor size: an odd count shows the even count below it from now on.
    if (teams % 2 == 1) {
        // A league of 21 teams is edited as 20, in 10 rows. The new count is written into the list
        // item because selected_team_count reads it from there.
        teams -= 1;
        if (item) item->setText(QString::number(teams));
    }
    show_match_day_cells(std::min(teams, 30));
}

void frmcampionati::show_match_day_cells(int teams)
{
    for (int k = 1; k <= 30; ++k) txtsquadre[static_cast<std::size_t>(k)]->setVisible(k <= teams);
    const int rows = teams / 2;
    for (int r = 1; r <= 15; ++r) {
        const bool shown = r <= rows;
        for (TextBox* t : {txtgolcasa1[static_cast<std::size_t>(r)], txtgolfuori1[static_cast<std::size_t>(r)],
                           txtgolcasa1[static_cast<std::size_t>(r + 15)], txtgolfuori1[static_cast<std::size_t>(r + 15)],
                           txtdate[static_cast<std::size_t>(r)]})
            t->setVisible(shown);
    }
    // The caption labels reach down behind the rows, so they lose one row height for each hidden
    // row: 18 teams give 9 rows and 5205 - 6 * 315 = 3315 twips.
    const double h = kLabelFullHeight - (15 - rows) * kRowHeight;
    for (int i : {0, 1, 2, 6}) set_height_twips(Label1[static_cast<std::size_t>(i)], h);
}

// Cell 1 stands in for the others, which share its font and frame. The names of the whole league
// count, not only those of the shown day, so that the width need not change from one day to the
// next. A league whose names cannot be read is measured by the cells alone.
void frmcampionati::fit_team_cells()
{
    TextBox* sample = txtsquadre[1];
    int widest = 0;
    auto consider = [&](const QString& name) { widest = std::max(widest, cell_width_for(sample, name)); };
    for (int k = 1; k <= 30; ++k) consider(txtsquadre[static_cast<std::size_t>(k)]->Text());
    if (model_.league) {
        try {
            for (const std::string& name : model_.league->team_names()) consider(q(name));
        } catch (const qd::Error&) {
            // The cells' own names still count.
        }
    }
    double width = std::max(kTeamCellWidth, px_to_twips(widest));
    // The window stays within the main window's client area: two cells take
    // what it has beyond the designed window, the rest shows its start.
    if (const QWidget* area = main_client_area()) {
        // The spare width is shared by the two cells of a row: with 1000 twips to spare each may
        // grow from 2250 to at most 2750. With no room to spare the inner limit falls below 2250
        // and the outer maximum brings the designed width back.
        const double room = px_to_twips(area->width()) - 3 * left_twips(pic_campionato) - kLeaguePanelWidth - 600;
        width = std::max(kTeamCellWidth, std::min(width, kTeamCellWidth + room / 2));
    }
    if (std::abs(width - team_cell_width_) < kTwipsPerPixel) return;
    lay_out_team_cells(width);
}

void frmcampionati::lay_out_team_cells(double team_width)
{
    // Whatever stands right of the team cells moves by the growth of both cells. For a width of
    // 2500 extra is 500: the away cell goes from 3595 to 3845, the half-time block from 5975 to
    // 6475, and the editor and league panels become 8890 and 12880 wide.
    team_cell_width_ = team_width;
    const double extra = 2 * (team_width - kTeamCellWidth);
    for (int a = 1; a <= 15; ++a) {
        const double top = kRowHeight * a;
        const auto home = static_cast<std::size_t>(2 * a - 1);
        move_twips(txtsquadre[home], kHomeCellLeft, top, team_width, kRowHeight);
        move_twips(txtsquadre[home + 1], kHomeCellLeft + team_width + kTeamCellGap, top, team_width, kRowHeight);
        for (int half = 0; half < 2; ++half) {
            const auto idx = static_cast<std::size_t>(a + 15 * half);
            const double left = (half == 0 ? kHalfTimeLeft : kFullTimeLeft) + extra;
            set_left_twips(txtgolcasa1[idx], left);
            set_left_twips(txtgolfuori1[idx], left + 540);
        }
    }
    set_width_twips(Label1[2], kMatchesLabelWidth + extra);
    set_left_twips(Label1[0], kHalfTimeLeft + extra);
    set_left_twips(Label1[1], kFullTimeLeft + extra);
    set_width_twips(Picture1, kPicture1Width + extra);
    set_width_twips(pic_campionato, kLeaguePanelWidth + extra);
    set_left_twips(pic_salva, kSavePanelLeft + extra);
    // The button strip and the window are resized only while the league panel is the one in use;
    // in the standings they follow the standings panel. At the designed width the strip lands at
    // 120 + 12380 - 4170 - 150 = 8180, where build_layout put it.
    if (model_.mode == LeagueWindowMode::Manage && pic_campionato->isVisibleTo(this)) {
        set_left_twips(picbutton, left_twips(pic_campionato) + width_twips(pic_campionato) - width_twips(picbutton) - 150);
        set_width_twips(this, 3 * left_twips(pic_campionato) + width_twips(pic_campionato));
        mod_dichiarazioni::center_in_main_window(this);
    }
}

// ---------------------------------------------------------------------------
// Match-day editor

void frmcampionati::List1_Click()
{
    const int index = List1->ListIndex();
    if (index < 0) return;
    if (model_.unsaved && model_.shown_match_day && *model_.shown_match_day != index + 1) {
        // The typed match day is asked about with its own day selected; the
        // list stays there when the user stays. Asked once the list has
        // finished with the click or key (it selects the clicked row after
        // telling of the change), so the row shown selected is the day shown.
        if (match_day_question_pending_) return;
        // Further clicks while a question is waiting are dropped, so it is asked once. The
        // zero-delay timer uses this window as its context, so it does not fire once the window is
        // gone.
        match_day_question_pending_ = true;
        QTimer::singleShot(0, this, [this, index] {
            match_day_question_pending_ = false;
            run_handler(this, [this, index] {
                // The state is looked at again because the day may have been saved or reset before
                // the timer ran. Say day 3 has been typed in and day 5 is clicked: day 3 is
                // selected again with the list's signals blocked, so this handler does not run,
                // the question is asked, and only then is day 5 selected, with the flag now clear.
                if (!model_.unsaved || !model_.shown_match_day) return;
                {
                    const QSignalBlocker quiet(List1);
                    List1->setListIndex(*model_.shown_match_day - 1);
                }
                if (!may_leave_match_day()) return;
                List1->setListIndex(index);  // loads the chosen day
            });
        });
        return;
    }
    const int teams = selected_team_count();
    // All 30 indexes are emptied, hidden rows included, so that no text of another day or league
    // is left over. For the scores the 30 are 15 half-time and 15 full-time cells.
    for (int k = 1; k <= 30; ++k) {
        set_text_by_program(txtsquadre[static_cast<std::size_t>(k)], {});
        set_text_by_program(txtgolcasa1[static_cast<std::size_t>(k)], {});
        set_text_by_program(txtgolfuori1[static_cast<std::size_t>(k)], {});
    }
    // Until the day has been read there is no shown day, and Command2_Click refuses to save
    // without one. The early returns below rely on this.
    model_.shown_match_day.reset();
    model_.loaded_team_cells.fill({});
    model_.loaded_scores.fill({});
    // A league that could not be opened was reported by apri.
    if (!model_.league) {
        set_editor_enabled(false);
        set_unsaved(false);
        return;
    }
    std::optional<archives::MatchDay> day;
    try {
        day = model_.league->read_match_day(index + 1);
    } catch (const qd::Error& e) {
        // The cells stay empty and the editor closed: blank cells must not
        // be saved over the stored match day.
        set_editor_enabled(false);
        set_unsaved(false);
        report_failure(tr_it("Impossibile leggere la") + " " + List1->List(index).trimmed() + " " +
                           tr_it("dall'archivio") + " " + archive_name() + ".",
                       e);
        return;
    }
    if (!day) {
        MsgBox(tr_it("Impossibile trovare la") + " " + List1->List(index).trimmed(), vbInformation, title_2012(),
               this);
        List1->setListIndex(0);
        return;
    }
    // Three limits apply: the rows on show, the 15 rows that exist and the matches stored. A
    // league of 18 teams with only 7 stored matches fills 7 rows.
    const int rows = std::min<int>({teams / 2, 15, static_cast<int>(day->matches.size())});
    for (int a = 1; a <= 15; ++a) {
        set_text_by_program(txtdate[static_cast<std::size_t>(a)], {});
        if (a <= static_cast<int>(day->matches.size()) && day->matches[static_cast<std::size_t>(a - 1)].date)
            set_text_by_program(txtdate[static_cast<std::size_t>(a)],
                                q(rt::format_dmy(*day->matches[static_cast<std::size_t>(a - 1)].date)));
    }
    for (int a = 1; a <= rows; ++a) {
        const archives::Match& m = day->matches[static_cast<std::size_t>(a - 1)];
        const auto ua = static_cast<std::size_t>(a);
        set_text_by_program(txtsquadre[2 * ua - 1], q(archives::shown_cell_text(m.home_team)));
        set_text_by_program(txtsquadre[2 * ua], q(archives::shown_cell_text(m.away_team)));
        set_text_by_program(txtgolcasa1[ua], q(archives::shown_cell_text(m.ht_home)));
        set_text_by_program(txtgolfuori1[ua], q(archives::shown_cell_text(m.ht_away)));
        set_text_by_program(txtgolcasa1[ua + 15], q(archives::shown_cell_text(m.ft_home)));
        set_text_by_program(txtgolfuori1[ua + 15], q(archives::shown_cell_text(m.ft_away)));
        // The copies are read back from the boxes, not taken from the record, because a box may
        // alter what it is given: a score cell can cut a text at its maximum length, and a single
        // lower-case letter in a team cell is made a capital. The save compares box text with
        // these copies, so an untouched cell must match exactly.
        model_.loaded_team_cells[2 * ua - 1] = s(txtsquadre[2 * ua - 1]->Text());
        model_.loaded_team_cells[2 * ua] = s(txtsquadre[2 * ua]->Text());
        // The order is half-time home, half-time away, full-time home, full-time away;
        // Command2_Click builds its array in the same order to compare.
        model_.loaded_scores[ua] = {s(txtgolcasa1[ua]->Text()), s(txtgolfuori1[ua]->Text()),
                                    s(txtgolcasa1[ua + 15]->Text()), s(txtgolfuori1[ua + 15]->Text())};
    }
    model_.shown_match_day = index + 1;
    set_editor_enabled(true);
    // Filling the cells ran their Change handlers, which raised the flag, so it is cleared only
    // now.
    set_unsaved(false);
    lblRiempiDate->hide();
    fit_team_cells();
}

void frmcampionati::txtsquadre_Change(int k)
{
    TextBox* box = txtsquadre[static_cast<std::size_t>(k)];
    const bool by_user = program_change_depth_ == 0;
    const QString text = box->Text();
    const int n = static_cast<int>(text.size());
    // A single lower-case letter is replaced by its capital, with the depth raised so that this
    // write is not taken for the user's. The cursor goes behind the letter, where typing goes on.
    if (n == 1 && text != text.toUpper()) {
        ++program_change_depth_;
        box->setText(text.toUpper());
        box->setCursorPosition(1);
        --program_change_depth_;
    }
    // The completion runs only on the user's own edits: a name loaded or set
    // by the program is shown as it stands.
    if (by_user && !model_.erase_key_flag && n > 0) {
        // The user types "Ro" and the name list offers "Roma": the box shows the whole name with
        // "ma" selected, so the next key replaces the proposed rest. After Backspace or Delete
        // nothing is proposed, because the part just erased would come straight back.
        if (auto name = model_.team_names.complete(s(box->Text()))) {
            const QString completed = q(*name);
            if (completed != box->Text()) {
                ++program_change_depth_;
                box->setText(completed);
                --program_change_depth_;
            }
            box->setSelection(n, static_cast<int>(completed.size()) - n);
        }
    }
    // A name typed longer than its cell scrolls in it: the cells, and the
    // window around them, keep their places while the user types (they fit
    // the longest name when a match day is read).
    set_unsaved(true);
}

// Called from the event filter before the box handles the key, so the flag is already right when
// the text changes. Any other key clears it.
void frmcampionati::txtsquadre_KeyDown(int key_code)
{
    model_.erase_key_flag = key_code == Qt::Key_Backspace || key_code == Qt::Key_Delete;
}

void frmcampionati::txtgol_Change() { set_unsaved(true); }

bool frmcampionati::date_cell1_is_date() const
{
    // The first date has to be more than five characters long before it is parsed, so the button
    // for copying it does not come up while a date such as "1/2/2" is still being typed.
    const QString t = txtdate[1]->Text();
    return t.size() > 5 && rt::parse_date_dmy(s(t.trimmed())).has_value();
}

void frmcampionati::place_riempi_date()
{
    // isHidden asks only whether the cell itself was hidden, so the answer does not depend on the
    // panels around it being on screen. With 18 teams row 10 is the first hidden one, and the
    // button goes to 315 * 10 + 20 = 3170, just below the last match.
    for (int r = 1; r <= 15; ++r)
        if (txtdate[static_cast<std::size_t>(r)]->isHidden()) {
            set_top_twips(lblRiempiDate, top_twips(txtdate[static_cast<std::size_t>(r)]) + 20);
            return;
        }
}

void frmcampionati::txtdate_GotFocus(int k)
{
    TextBox* cell = txtdate[static_cast<std::size_t>(k)];
    // The first date cell proposes today when empty. Another empty date cell is filled from the
    // first one, provided that holds a date and the row already has a home team, so rows without a
    // match stay undated.
    if (k == 1 && cell->Text().isEmpty()) cell->setText(q(rt::format_dmy(rt::today())));
    if (date_cell1_is_date()) {
        if (!txtsquadre[static_cast<std::size_t>(2 * k - 1)]->Text().isEmpty()) {
            lblRiempiDate->show();
            if (cell->Text().isEmpty()) cell->setText(txtdate[1]->Text());
        }
    } else {
        lblRiempiDate->hide();
    }
    place_riempi_date();
}

void frmcampionati::txtdate_KeyPress()
{
    lblRiempiDate->setVisible(date_cell1_is_date());
    place_riempi_date();
}

void frmcampionati::lblRiempiDate_Click()
{
    // Row 1 is the source and is skipped. The other rows with a home team take its date even when
    // they already hold one.
    for (int a = 2; a <= 15; ++a)
        if (!txtsquadre[static_cast<std::size_t>(2 * a - 1)]->Text().isEmpty())
            txtdate[static_cast<std::size_t>(a)]->setText(txtdate[1]->Text());
    lblRiempiDate->hide();
}

// Watches the date, team and score cells. The key handlers run before the box takes the key:
// returning false then lets the box handle it as usual, and returning true keeps it from the box
// altogether.
bool frmcampionati::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (int k = 1; k <= 30; ++k) {
            if (watched == txtsquadre[static_cast<std::size_t>(k)]) {
                run_handler(this, [&] { txtsquadre_KeyDown(key->key()); });
                return false;
            }
            if (watched == txtgolcasa1[static_cast<std::size_t>(k)] ||
                watched == txtgolfuori1[static_cast<std::size_t>(k)]) {
                // Keys without printable text, such as Backspace and the arrows, are left to the
                // box; a printable character goes through only when goal_key_accepted takes it.
                const QString t = key->text();
                if (!t.isEmpty() && t[0].isPrint() && !archives::goal_key_accepted(t[0].unicode())) return true;
                return false;
            }
        }
        for (int a = 1; a <= 15; ++a)
            if (watched == txtdate[static_cast<std::size_t>(a)]) {
                run_handler(this, [&] { txtdate_KeyPress(); });
                return false;
            }
    } else if (qd::ui::focus_entered(event)) {
        for (int a = 1; a <= 15; ++a)
            if (TextBox* box = txtdate[static_cast<std::size_t>(a)]; watched == box) {
                const bool was_empty = box->Text().isEmpty();
                run_handler(this, [&] { txtdate_GotFocus(a); });
                if (was_empty && !box->Text().isEmpty()) {
                    // A proposed date is selected, so that the date the user
                    // types replaces it instead of joining it; again after the
                    // focus event, whose click would undo the selection.
                    box->selectAll();
                    QTimer::singleShot(0, box, [box] { box->selectAll(); });
                }
                return false;
            }
        // Score cells are recognised by their maximum length, which build_layout gives to them and
        // to no other box. Another watched box given the same length would be treated as a score
        // cell.
        if (auto* box = qobject_cast<TextBox*>(watched); box && box->maxLength() == archives::goal_cell_max_length) {
            // After the focus event, so that the click that gave the focus
            // does not undo the selection.
            box->selectAll();
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
    }
    return Form::eventFilter(watched, event);
}

void frmcampionati::Timer1_Timer()
{
    model_.shape_red = !model_.shape_red;
    set_back(shapesalva, model_.shape_red ? kShapeRed : kShapeResting);
}

// Saves the shown day or refuses it as a whole: the checks return before anything is written, and
// the matches go to the archive in one write_match_day call. The unsaved flag is cleared only
// after that call succeeds, which is what may_leave_match_day looks at.
void frmcampionati::Command2_Click()
{
    ListItem* item = ListView1->SelectedItem();
    const int index = List1->ListIndex();
    if (!item || index < 0) return;
    if (model_.shown_match_day != index + 1) {
        // The cells do not hold the stored match day: saving them would
        // overwrite it with whatever they show.
        MsgBox(tr_it("Impossibile salvare!") + " " + tr_it("La giornata mostrata non è stata letta dall'archivio."),
               vbExclamation, title_2012(), this);
        return;
    }

    // 1. Team count of the open league's list_day.dat record. When the file
    // cannot be read the open league's own count serves: it is the same value.
    model_.list_day_record.reset();
    const std::string short_name = s(item->SubItems(1));
    try {
        model_.list_day_record = archives::find_list_day_record(
            model_.archive_folder, archives::sigla_nazione3(short_name), s(item->SubItems(2)));
    } catch (const qd::Error&) {
    }
    int teams = model_.list_day_record ? model_.list_day_record->teams() : (model_.league ? model_.league->teams : 0);
    teams = std::min(teams, 30);

    // 2. Normalisation (kept also when the save is refused).
    for (int k = 1; k <= teams; ++k) {
        TextBox* box = txtsquadre[static_cast<std::size_t>(k)];
        set_text_by_program(box, q(archives::format_squadra(s(box->Text()))));
    }
    const std::vector<std::string> cells = team_cell_texts(teams);

    // Names typed since the load must fit the files' code page; a name stored
    // already is kept as it is.
    for (int k = 1; k <= teams; ++k) {
        const std::string& text = cells[static_cast<std::size_t>(k - 1)];
        // The loaded name is normalised for the comparison because the cell was normalised just
        // above; against the raw name, a stored name in another form would be taken for a typed
        // one and could be refused.
        if (text == archives::format_squadra(model_.loaded_team_cells[static_cast<std::size_t>(k)])) continue;
        if (auto refusal = archives::typed_text_refusal(s(team_cell_name(k)), text, tr_std)) {
            MsgBox(tr_it("Impossibile salvare!") + " " + q(*refusal), vbExclamation, title_2012(), this);
            return;
        }
    }

    // 3. The same team twice on one date.
    if (!short_name.starts_with("Hol")) {
        // Leagues whose short name begins with "Hol" skip this check. For the others the result is
        // a 0-based position in cells, not a cell number, and it is negative when there is no
        // duplicate.
        std::vector<std::string> dates;
        for (int a = 1; a <= 15; ++a) dates.push_back(s(txtdate[static_cast<std::size_t>(a)]->Text()));
        const int dup = archives::find_duplicate_team(cells, dates);
        if (dup >= 0) {
            MsgBox(tr_it("Impossibile salvare!") + " " + q(cells[static_cast<std::size_t>(dup)]) + " " +
                       tr_it("è presente 2 o più volte tra le squadre inserite."),
                   vbInformation, tr_it("Quadrivo Orbis"), this);
            return;
        }
    }

    // Dates: a cell that is not a date refuses the save (the stored date is kept).
    const int rows = teams / 2;
    archives::MatchDay day;
    day.number = index + 1;
    // rows is half the team count rounded down, so it matches the rows on show even when the
    // record holds an odd count: 21 teams give 10.
    day.matches.resize(static_cast<std::size_t>(rows));
    for (int a = 1; a <= rows; ++a) {
        const QString text = txtdate[static_cast<std::size_t>(a)]->Text();
        const archives::DateCell d = archives::read_date_cell(s(text));
        if (!d.valid) {
            MsgBox(tr_it("Impossibile salvare!") + " " + tr_it("La data della partita") + " " + QString::number(a) +
                       " (\"" + text + "\") " + tr_it("non è una data valida (gg/mm/aaaa)."),
                   vbExclamation, title_2012(), this);
            return;
        }
        day.matches[static_cast<std::size_t>(a - 1)].date = d.date;
    }

    // Typed scores: a goal count is a number 0 to 99, both sides or neither;
    // a match with an empty full-time score is not played and has no other.
    // A score as stored is kept as it is.
    for (int a = 1; a <= rows; ++a) {
        const auto ua = static_cast<std::size_t>(a);
        const std::string ht_home = s(txtgolcasa1[ua]->Text()), ht_away = s(txtgolfuori1[ua]->Text());
        const std::string ft_home = s(txtgolcasa1[ua + 15]->Text()), ft_away = s(txtgolfuori1[ua + 15]->Text());
        if (model_.loaded_scores[ua] == std::array<std::string, 4>{ht_home, ht_away, ft_home, ft_away}) continue;
        // The full-time pair comes first here, the reverse of the order in loaded_scores. The last
        // two members are left empty.
        const archives::MatchScores scores{{ft_home, ft_away}, {ht_home, ht_away}, std::nullopt, std::nullopt};
        const auto refusal = archives::judge_scores(scores);
        if (!refusal) continue;
        QString match = tr_it("Partita") + " " + QString::number(a);
        const QString home = txtsquadre[2 * ua - 1]->Text().trimmed(), away = txtsquadre[2 * ua]->Text().trimmed();
        if (!home.isEmpty() || !away.isEmpty()) match += " (" + home + " - " + away + ")";
        MsgBox(tr_it("Impossibile salvare!") + " " + match + ", " +
                   q(archives::score_refusal_text(*refusal, scores, tr_std)),
               vbExclamation, title_2012(), this);
        (refusal->part == archives::ScorePart::HalfTime ? txtgolcasa1[ua] : txtgolcasa1[ua + 15])->setFocus();
        return;
    }

    // 5./6. Write the row, in the form every writer of league archives stores.
    auto cell = [](TextBox* t) { return archives::Cell(s(t->Text())); };
    for (int a = 1; a <= rows; ++a) {
        archives::Match& m = day.matches[static_cast<std::size_t>(a - 1)];
        const auto ua = static_cast<std::size_t>(a);
        m.home_team = cell(txtsquadre[2 * ua - 1]);
        m.away_team = cell(txtsquadre[2 * ua]);
        m.ht_home = cell(txtgolcasa1[ua]);
        m.ht_away = cell(txtgolfuori1[ua]);
        m.ft_home = cell(txtgolcasa1[ua + 15]);
        m.ft_away = cell(txtgolfuori1[ua + 15]);
        m = archives::match_as_saved(m);
    }
    bool written = false;
    QString failure;
    // Two ways to fail are told apart below: an error fills failure, while written staying false
    // without one means that the archive has no row for the day.
    if (model_.league) {
        try {
            written = model_.league->write_match_day(day);
        } catch (const qd::db::DbError& e) {
            // One row's update: on failure nothing of the match day was
            // written, and the cells keep what the user typed.
            // Named by the league the user chose, not by the table that refused.
            failure = qd::ui::write_failure_sentence(e, archive_name()) + ": " + tr_it("la modifica non è stata salvata") +
                      ".";
        } catch (const qd::Error& e) {
            failure = qd::ui::error_text(e);
        }
    }
    if (!written) {
        // Nothing was written (the master list neither): the user is told
        // once and the match day stays unsaved.
        if (!failure.isEmpty())
            MsgBox(tr_it("Impossibile salvare!") + " " + failure, vbExclamation, title_2012(), this);
        else
            MsgBox(tr_it("Impossibile trovare la") + " " + List1->List(index).trimmed(), vbInformation, title_2012(),
                   this);
        return;
    }
    set_unsaved(false);

    // 4. Master list: the names of the first match day, once the match day
    // is saved (a save refused changes nothing). It is left as it was (one
    // transaction) when it cannot take them, and the user is told.
    if (index == 0 && model_.team_names_database.is_open()) {
        // The flag is already clear here, so trouble with the name list does not make the saved
        // day count as unsaved. A name list that could not be read at the start was closed then,
        // and is left alone.
        try {
            archives::add_missing_team_names(model_.team_names_database, model_.team_names, cells);
        } catch (const qd::Error& e) {
            report_failure(tr_it("Impossibile aggiornare l'elenco dei nomi delle squadre") + " (" +
                               q(std::string(archives::team_names_file)) + ").",
                           e);
        }
    }
}

// Empties the team cells on the screen only; the archive keeps its day until the next save, and
// the dates and scores stay as they are.
void frmcampionati::Command3_Click()
{
    for (int k = 1; k <= 30; ++k) {
        TextBox* t = txtsquadre[static_cast<std::size_t>(k)];
        if (!t->Text().isEmpty()) set_unsaved(true);
        set_text_by_program(t, {});
    }
}

void frmcampionati::Command6_Click()
{
    // The 30 indexes take in both halves: 1 to 15 are half-time and 16 to 30 full-time.
    for (int k = 1; k <= 30; ++k)
        for (TextBox* t : {txtgolcasa1[static_cast<std::size_t>(k)], txtgolfuori1[static_cast<std::size_t>(k)]}) {
            if (!t->Text().isEmpty()) set_unsaved(true);
            set_text_by_program(t, {});
        }
}

void frmcampionati::Command4_Click()
{
    // The question comes before anything is closed, so staying leaves the window working. Unload
    // asks through Form_QueryUnload as well, but by then the flag is clear and no second question
    // appears.
    if (!may_leave_match_day()) return;
    close_league();
    model_.team_names_database.close();
    if (Form* casa = find_form("frmCasaFuoricasa")) casa->Unload();
    Unload();
}

void frmcampionati::Form_QueryUnload(bool& cancel)
{
    // Closing the window by any path asks about a typed match day first.
    if (!may_leave_match_day()) cancel = true;
}

void frmcampionati::Form_Unload(bool&)
{
    // Direct calls to Unload, such as the one after a deletion, do not pass through
    // Command4_Click, so the league and the name list are closed here too. Resetting a league that
    // is already gone is harmless.
    Timer1->stop();
    close_league();
    model_.team_names_database.close();
}

std::string frmcampionati::chosen_league_code() const
{
    // The combo shows translated names, so the choice is mapped back by position: row i of the
    // combo is entry i of creation_list. The combo must therefore keep the order build_layout
    // filled it in. Without a choice ListIndex is negative and the code is empty.
    const auto names = archives::creation_list();
    const int i = cmbserie->ListIndex();
    if (i < 0 || i >= static_cast<int>(names.size())) return {};
    return archives::codice_serie_desc(names[static_cast<std::size_t>(i)]);
}

void frmcampionati::cmbserie_Click()
{
    // The team count and the match days of the picked league, together.
    const archives::CreationPreset preset =
        archives::creation_preset(model_.archive_folder, chosen_league_code());
    // findText gives -1 for a number the combo does not offer, and that combo then keeps its
    // earlier choice. A preset of 20 teams selects position 14, counted from 0, since the list
    // starts at 6.
    const int teams = cmbsquadre->findText(QString::number(preset.teams));
    const int days = cmbGiornate->findText(QString::number(preset.match_days));
    if (teams >= 0) cmbsquadre->setListIndex(teams);
    if (days >= 0) cmbGiornate->setListIndex(days);
    cmbsquadre->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Modes, creation, deletion

std::optional<bool> frmcampionati::ctrl_becmp()
{
    // A list that cannot be read never counts as "free": the league could be
    // archived twice.
    try {
        // The result has three states: true when the league may be created, false when it is there
        // already, and no value when the list could not be read and the user has been told.
        return archives::ctrl_becmp(model_.archive_folder, chosen_league_code(),
                                    s(Cmbstagione->Text()));
    } catch (const qd::Error& e) {
        report_failure(tr_it("Impossibile leggere l'elenco dei campionati") + " (" +
                           q(std::string(archives::list_file)) + ").",
                       e);
        return std::nullopt;
    }
}

void frmcampionati::creazione_campionato()
{
    archives::LeagueCreation choice;
    choice.code = chosen_league_code();
    choice.season = s(Cmbstagione->Text());
    choice.teams = cmbsquadre->Text().toInt();
    choice.match_days = cmbGiornate->Text().toInt();
    try {
        // The call can succeed although some list files were not written; those are reported
        // separately and do not count as a failed creation.
        report_unwritten_lists(archives::creazione_campionato(model_.archive_folder, choice).lists.unwritten_files);
    } catch (const archives::ArchiveLimitError&) {
        MsgBox(q(mod_var::translate_text(archives::archive_limit_message)), vbOKOnly, {}, this);
    } catch (const qd::Error& e) {
        const QString league = archive_label(q(archives::sigla_nazione(choice.code)), q(choice.season), e);
        MsgBox(tr_it("Impossibile creare il campionato.") + " " + qd::ui::write_failure_sentence(e, league) + ".",
               vbExclamation, title_2012(), this);
    }
}

void frmcampionati::write_texts()
{
    Label5->setText(
        tr_it("Per  creare  un  nuovo  campionato   si   devono   indicare  la stagione, il numero di  squadre  "
              "partecipanti  al  campionato,   il   numero di  giornate  e   la   serie    a    cui  si     "
              "riferisce il campionato.") +
        " " + tr_it("L'elenco   a  destra  mostra   i   campionati   già   inseriti in archivio."));
    // Redrawn at the current width of the team column, so that a change of language while the
    // standings are open keeps the headings above their columns.
    imgtit->setPixmap(standings_heading_picture(mod_var::current_language == "inglese", standings_team_width_));
}

void frmcampionati::write_title()
{
    // In the standings the title is made from the league and season kept when they were opened, so
    // a language switch can rebuild it. Otherwise it is left alone until the user has come back
    // from the standings once, when archive_title_written_ is set.
    if (model_.mode == LeagueWindowMode::Standings)
        setCaption(tr_it("Classifica") + " " + standings_title_[0] + " - " + tr_it("Stagione") + " " +
                   standings_title_[1]);
    else if (archive_title_written_)
        setCaption(tr_it("Quadrivo Orbis") + " " + tr_it("Archivio Campionati"));
}

void frmcampionati::translate_texts()
{
    write_texts();
    write_title();
}

// The text of Command1 is the record of what the window shows: "Classifica" offers the standings,
// so the match days are on show, and "Campionati" the reverse. Any other text means creation. The
// comparison uses the interface language, so the caption has to be set in that language too.
static LeagueWindowMode mode_of_caption(const QString& caption)
{
    if (caption == tr_it("Classifica")) return LeagueWindowMode::Manage;
    if (caption == tr_it("Campionati")) return LeagueWindowMode::Standings;
    return LeagueWindowMode::Create;
}

void frmcampionati::Command1_Click()
{
    // The menu that opens the window in creation mode sets the caption.
    model_.mode = mode_of_caption(Command1->text());
    if (model_.mode == LeagueWindowMode::Manage && model_.unsaved) {
        // The standings rank saved match days only: the typed one is asked
        // about first, and the editor shows the stored day afterwards.
        if (!may_leave_match_day()) return;
        // Reloads the stored day, which matters after Discard, where the typed text is still in
        // the cells. The flag is clear, so no question is asked.
        List1_Click();
    }
    HourglassPointer hourglass;
    window_frame(this)->hide();
    do_events();
    RedrawFreeze freeze(main_window());
    ListItem* item = ListView1->SelectedItem();
    switch (model_.mode) {
    case LeagueWindowMode::Manage: {
        // The place and size of the window are kept before anything is hidden, and given back on
        // failure here or on the way back from the standings.
        league_panel_place_.keep(this);
        pic_campionato->hide();
        pic_salva->hide();
        piclegenda->hide();
        // The team table is rebuilt from the match days as saved now, so that
        // the teams typed and saved since the league was opened are ranked too.
        if (!model_.open_file.empty()) {
            close_league();
            apri(model_.open_file);
        }
        if (!iniz_classifica()) {
            // The user was told; the match-day view stays.
            pic_campionato->show();
            pic_salva->show();
            piclegenda->show();
            league_panel_place_.give_back(this);
            window_frame(this)->show();
            show();
            break;
        }
        qd::shell::ui::set_caption(Command1, "Campionati");
        // The mode changes only after the standings are ready; MostraClassifica reads it to learn
        // whether they could be shown.
        model_.mode = LeagueWindowMode::Standings;
        standings_title_ = {item ? item->SubItems(1) : QString(), item ? item->SubItems(2) : QString()};
        write_title();
        if (auto* main = ::MDIForm1::instance()) main->Skin2.ApplySkin(this);
        set_width_twips(this, 3 * left_twips(picclssifica) + width_twips(picclssifica));
        mod_dichiarazioni::center_in_main_window(this);
        window_frame(this)->show();
        show();
        break;
    }
    case LeagueWindowMode::Standings: {
        pic_salva->show();
        pic_campionato->show();
        picclssifica->hide();
        qd::shell::ui::set_caption(Command1, "Classifica");
        model_.mode = LeagueWindowMode::Manage;
        piclegenda->show();
        archive_title_written_ = true;
        write_title();
        // The button strip where it stood on the league panel, the window
        // at the place and size it had there: nothing has moved.
        set_left_twips(picbutton, left_twips(pic_campionato) + width_twips(pic_campionato) - width_twips(picbutton) - 150);
        set_top_twips(picbutton, kButtonStripTop);
        set_top_twips(pic_st_cl, top_twips(picbutton));
        set_left_twips(pic_st_cl, left_twips(picbutton) - width_twips(pic_st_cl) - 100);
        pic_st_cl->hide();
        league_panel_place_.give_back(this);
        close_league();
        if (item) {
            compact_archive(s(item->Tag()));
            apri(s(item->Tag()));
        }
        window_frame(this)->show();
        show();
        break;
    }
    case LeagueWindowMode::Create: {
        const std::optional<bool> free = ctrl_becmp();
        // Only a definite yes creates the league. A definite no is explained below, and no value
        // gets no second message because ctrl_becmp has reported it.
        if (free.value_or(false)) {
            pic_salva->hide();
            close_league();
            creazione_campionato();
            // The freeze is lifted before this window goes and the menu handler runs, and the
            // return keeps the code after the switch from running on an unloaded window.
            freeze.release();
            Unload();
            if (auto* main = ::MDIForm1::instance()) main->mnucampionato_seleziona_Click();
            return;
        }
        if (free)
            MsgBox(tr_it("Il campionato di serie") + " " + cmbserie->Text() + " " + tr_it("per la stagione") + " " +
                       Cmbstagione->Text() + " " + tr_it("è già presente in archivio."),
                   vbInformation, title_2012(), this);
        window_frame(this)->show();
        show();
        break;
    }
    }
    do_events();
}

void frmcampionati::Command7_Click()
{
    ListItem* item = ListView1->SelectedItem();
    if (!item) return;
    const QString prompt = tr_it("Si è scelto di eliminare il campionato di serie") + " " + item->SubItems(1) +
                           " " + tr_it("stagione").toLower() + " " + item->SubItems(2) + "\r\n" +
                           tr_it("Una volta eliminato il campionato non sarà possibile recuperarne i dati.") + "\r\n" +
                           tr_it("Si conferma l'eliminazione?");
    if (MsgBox(prompt, vbYesNo, title_2012(), this) != vbYes) return;
    // A typed match day asks first; staying keeps the league and the day.
    if (!may_leave_match_day()) return;
    // The archive is closed before its file is deleted. Whether or not the deletion succeeds, the
    // window is then unloaded and the main window's menu handler takes over, so the old lists do
    // not stay on show.
    close_league();
    {
        RedrawFreeze freeze(main_window());
        try {
            const archives::CatalogueReport lists = archives::delete_league_archive(model_.archive_folder, s(item->Tag()));
            report_unwritten_lists(lists.unwritten_files);
        } catch (const qd::Error& e) {
            const QString league = archive_label(item->SubItems(1), item->SubItems(2), s(item->Tag()));
            MsgBox(tr_it("Impossibile eliminare il campionato.") + " " + qd::ui::write_failure_sentence(e, league) + ".",
                   vbExclamation, title_2012(), this);
        }
        Unload();
        do_events();
    }
    if (auto* main = ::MDIForm1::instance()) main->mnucampionato_seleziona_Click();
}

// ---------------------------------------------------------------------------
// Standings

bool frmcampionati::iniz_classifica()
{
    ListItem* item = ListView1->SelectedItem();
    model_.list_day_record.reset();
    bool list_day_read = true;
    if (item) {
        try {
            model_.list_day_record = archives::find_list_day_record(
                model_.archive_folder, archives::sigla_nazione3(s(item->SubItems(1))), s(item->SubItems(2)));
        } catch (const qd::Error&) {
            // Reported when the league was opened; the open league's own
            // counts are the same values.
            list_day_read = false;
        }
    }
    int teams = model_.list_day_record ? model_.list_day_record->teams() : 0;
    std::int64_t days = model_.list_day_record ? model_.list_day_record->match_days : 0;

    // The computation runs before the grid is touched: when it fails the user
    // is told and the grid keeps what it showed (a league that could not be
    // opened was reported by apri).
    std::vector<archives::StandingsRow> standings;
    try {
        if (!list_day_read && model_.league) {
            teams = model_.league->teams;
            days = model_.league->match_day_count();
        }
        if (teams > 0) {
            // Teams on record but no open league means that apri has failed and told the user, so
            // false is returned without another message.
            if (!model_.league) return false;
            standings = archives::league_standings(*model_.league, days);
        }
    } catch (const qd::Error& e) {
        report_failure(tr_it("Impossibile calcolare la classifica di") + " " + archive_name() + ".", e);
        return false;
    }
    model_.standings = std::move(standings);

    // The team column as wide as the league's longest team name (the
    // designed 1600 twips the least), the heading drawn to it.
    {
        const QFontMetrics fm(MSFlexGrid1->font());
        int widest = 0;
        for (const archives::StandingsRow& row : model_.standings)
            widest = std::max(widest, fm.horizontalAdvance(q(row.cell_text(0))));
        if (model_.league) {
            try {
                for (const std::string& name : model_.league->team_names())
                    widest = std::max(widest, fm.horizontalAdvance(q(name)));
            } catch (const qd::Error&) {
                // The names of the standings still count.
            }
        }
        // The grid draws a text 2 pixels in from each side of its cell.
        standings_team_width_ = std::max(standings_team_column_twips, px_to_twips(widest + 6));
    }
    // With a team column of 2000 twips extra is 400, and the grid, its frame, the heading and the
    // legend all grow by that much.
    const double extra = standings_team_width_ - standings_team_column_twips;

    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->Clear();
    MSFlexGrid1->setRows(teams);
    MSFlexGrid1->setColWidth(0, standings_team_width_);
    for (int c = 1; c < 18; ++c) MSFlexGrid1->setColWidth(c, 450);
    for (int r = 0; r < teams; ++r) {
        MSFlexGrid1->set_cell_back_color(r, 1, QColor(255, 255, 0));
        MSFlexGrid1->set_cell_fore_color(r, 1, QColor(0, 0, 128));
        for (int c : {6, 7, 11, 12, 16, 17}) MSFlexGrid1->set_cell_back_color(r, c, QColor(0, 255, 0));
    }
    // The grid has T rows, leader at the top.
    const int shown = std::min<int>(teams, static_cast<int>(model_.standings.size()));
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < 18; ++c) {
            MSFlexGrid1->setTextMatrix(r, c, model_.standings[static_cast<std::size_t>(r)].cell_text(c));
            MSFlexGrid1->set_cell_alignment(r, c, flexAlignCenterCenter);
        }
    MSFlexGrid1->setRedraw(true);

    // Layout of the panel.
    const double grid_height = teams * MSFlexGrid1->RowHeight(0);
    set_width_twips(MSFlexGrid1, 9250 + extra);
    set_height_twips(MSFlexGrid1, grid_height);
    set_width_twips(Shape1, 9250 + extra);
    set_height_twips(Shape1, grid_height);
    for (QWidget* w : std::initializer_list<QWidget*>{imgtit, framelegenda, picclssifica}) set_width_twips(w, 9270 + extra);
    imgtit->setPixmap(standings_heading_picture(mod_var::current_language == "inglese", standings_team_width_));
    // The heading, grid and legend are stacked with an overlap of 10 twips. For a grid of 4500,
    // with the designed heights of 525 and 405, the legend starts at 5015 and the panel is 5420
    // high; the button strip follows 50 below the panel.
    set_height_twips(picclssifica, grid_height + height_twips(imgtit) + height_twips(framelegenda) - 10);
    set_top_twips(framelegenda, grid_height + height_twips(imgtit) - 10);
    set_top_twips(picbutton, top_twips(picclssifica) + height_twips(picclssifica) + 50);
    set_left_twips(picbutton, left_twips(picclssifica) + width_twips(picclssifica) - width_twips(picbutton));
    pic_st_cl->show();
    set_top_twips(pic_st_cl, top_twips(picbutton));
    set_left_twips(pic_st_cl, left_twips(picbutton) - width_twips(pic_st_cl) - 100);
    picclssifica->show();
    set_height_twips(this, top_twips(picbutton) + height_twips(picbutton) + 550);
    return true;
}

void frmcampionati::AvviaClassifica()
{
    // Opens the selected league and then presses the button for it. In a fresh window Command1
    // still reads "Classifica", so the press goes from the match days to the standings.
    ListView1_Click();
    Command1_Click();
}

void frmcampionati::Command5_Click()
{
    set_hourglass_pointer();
    Picture3->show();
    do_events();
    RedrawFreeze freeze(main_window());
    // The rows are taken from the grid, not from the model, so the printout repeats what is on the
    // screen, blank rows included.
    std::vector<archives::StandingsGridRow> rows;
    for (int r = 0; r < MSFlexGrid1->Rows(); ++r) {
        archives::StandingsGridRow g;
        for (int c = 0; c < 18; ++c) g[static_cast<std::size_t>(c)] = MSFlexGrid1->text_utf8(r, c);
        rows.push_back(std::move(g));
    }
    const std::string title = s(Caption());
    // Both callbacks capture locals by reference and are valid only while this method runs. The
    // second one undoes the waiting state set above: pointer, message and redraw freeze.
    qd::shell::ui::run_printout(
        this, [&](qd::print::PrintSurface& p) { archives::print_standings(p, title, rows, tr_std); },
        [&] {
            set_normal_pointer();
            Picture3->hide();
            do_events();
            freeze.release();
        });
}

// ---------------------------------------------------------------------------

void register_frmcampionati()
{
    qd::shell::ui::register_window_factory("frmcampionati", [](QWidget*) -> QWidget* { return new frmcampionati(); });
}

frmcampionati* MostraClassifica(const QString& short_name)
{
    if (Form* old = find_form("frmcampionati")) old->Unload();
    auto* w = qobject_cast<frmcampionati*>(qd::shell::ui::create_window("frmcampionati"));
    if (!w) return nullptr;
    // This already opens the first league that can be read; AvviaClassifica below opens the
    // requested one in its place.
    w->iniz_cmpionati(true);
    // Every item is tried (the newest season of the league comes first).
    int found = 0;
    for (int i = 1; i <= w->ListView1->count(); ++i)
        if (w->ListView1->ListItems(i)->SubItems(1) == short_name) {
            found = i;
            break;
        }
    if (found == 0) {
        w->Unload();
        return nullptr;
    }
    w->ListView1->select_item(found);
    w->AvviaClassifica();
    // The button handler returns nothing, so the mode tells whether the standings came up; if not,
    // the window is unloaded and the caller gets nullptr. On success Command1 is disabled, which
    // keeps the window on the standings.
    if (w->model().mode != LeagueWindowMode::Standings) {
        w->Unload();
        return nullptr;
    }
    w->Command1->setEnabled(false);
    return w;
}

}  // namespace qd::archives::ui
