#include "betting/ui/Form_f1g.h"
#include "platform/ui/forms.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

#include "archives/archive_folder.h"
#include "f1analysis/forecast.h"
#include "betting/amounts_panel.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/services.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::betting::ui {

using namespace qd::ui;
using qd::shell::ui::guarded;
using qd::shell::ui::tr_text;

namespace {

void set_back(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

QWidget* panel(QWidget* parent, const char* name, double l, double t, double w, double h)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    move_twips(p, l, t, w, h);
    return p;
}

struct HeaderButton {
    int index;
    const char* caption;
    double left, width;
    QColor back;
};
const QColor kBlue{128, 128, 255}, kYellow{255, 255, 0}, kGreen{0, 255, 0}, kOrange{255, 192, 128};
const HeaderButton kButtons[] = {
    {8, "Campionato {Formula 1}", 0, 1215, kOrange}, {0, "N. GP", 1215, 535, kBlue},
    {1, "Gran Premio", 1755, 1305, kBlue},      {2, "Pilota", 3060, 1555, kYellow},
    {3, "Scuderia", 4635, 1155, kYellow},       {4, "Classificato", 5775, 1125, kGreen},
    {5, "Non Classificato", 6900, 1590, kGreen}, {6, "Vincente GP", 8490, 1260, kOrange},
    {7, "Pole Position", 9750, 1335, kOrange},  {9, "Pole Position", -1, 1335, kOrange},
};
constexpr double kGridWidth = 11085 + 300;   // the nine columns and the scroll bar

// Band colour of the field index of an event column (0..7).
QColor band_colour(int field)
{
    switch (field) {
    case 0: case 1: return {234, 234, 253};
    case 2: case 3: return {255, 255, 192};
    case 4: case 5: return {192, 255, 192};
    case 6: case 7: return {255, 224, 192};
    }
    return {};
}

}  // namespace

Form_f1g::Form_f1g(QWidget* parent) : Form("Form_f1g", parent)
{
    setWindowTitle("Quadrivo Orbis");
    Frame1 = panel(this, "Frame1", 0, 0, 0, 0);
    Frame1->hide();

    // The title strip with "Verifica Risultati" at its right.
    Picture5 = panel(this, "Picture5", 105, 105, kGridWidth, 375);
    set_back(Picture5, QColor(0, 0, 128));
    auto* p5 = new QHBoxLayout(Picture5);
    p5->setContentsMargins(6, 3, 6, 3);
    lbltitolo = new QLabel(Picture5);
    lbltitolo->setObjectName("lbltitolo");
    lbltitolo->setStyleSheet("QLabel { color: white; font: bold; }");
    lblverris[0] = new QLabel("Verifica Risultati", Picture5);
    lblverris[0]->setObjectName("lblverris_0");
    lblverris[0]->setStyleSheet("QLabel { color: yellow; text-decoration: underline; }");
    lblverris[0]->hide();
    p5->addWidget(lbltitolo);
    p5->addStretch(1);
    p5->addWidget(lblverris[0]);

    // The grid under its header buttons: the buttons stand over the columns
    // whose widths they give; the grid takes the height the window gains.
    pic_f1 = panel(this, "pic_f1", 105, 480, kGridWidth, 5600);
    auto* pf = new QVBoxLayout(pic_f1);
    pf->setContentsMargins(0, 0, 0, 0);
    pf->setSpacing(0);
    auto* header = new QWidget(pic_f1);
    header->setObjectName("header_strip");
    header->setMinimumWidth(twips_to_px(kGridWidth));
    pf->addWidget(header);
    // Side by side from the left, each as wide as its column (the grid's
    // column widths are read from them), none covering the next; the strip
    // as high as they need.
    auto* strip = new QHBoxLayout(header);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    for (const HeaderButton& b : kButtons) {
        auto* button = new QPushButton(b.caption, header);
        button->setObjectName(QString("cmdprob2_%1").arg(b.index));
        button->setStyleSheet(QString("QPushButton { background-color: %1; font: bold 7pt; border: 1px solid gray; "
                                      "padding: 0px; }")
                                  .arg(b.back.name()));
        button->setFixedWidth(twips_to_px(b.width));
        if (b.left < 0)
            button->hide();
        else
            strip->addWidget(button);
        cmdprob2[static_cast<std::size_t>(b.index)] = button;
        const int index = b.index;
        connect(button, &QPushButton::clicked, this,
                [this, index] { qd::shell::ui::run_handler(this, [&] { cmdprob2_Click(index); }); });
    }
    strip->addStretch(1);
    MSFlexGridF1 = new FlexGrid(pic_f1);
    MSFlexGridF1->setObjectName("MSFlexGridF1");
    MSFlexGridF1->setMinimumSize(twips_to_px(kGridWidth), twips_to_px(3000));
    pf->addWidget(MSFlexGridF1, 1);
    // Each heading over its column as the grid draws it: "Campionato" over
    // column 0, the event headings 0..7 over columns 1..8. The strip starts
    // where the first visible column starts and each heading is as wide as
    // the visible part of its column, at every scroll position and width.
    connect(MSFlexGridF1, &FlexGrid::CellsMoved, this, [this, strip, header] {
        FlexGrid& g = *MSFlexGridF1;
        int left = -1;
        for (int c = 0; c <= 8; ++c) {
            QPushButton* head = cmdprob2[static_cast<std::size_t>(c == 0 ? 8 : c - 1)];
            const QRect r = g.visible_column_rect(c);
            if (r.isEmpty()) {
                head->hide();
                continue;
            }
            if (left < 0) left = header->mapFrom(this, g.mapTo(this, r.topLeft())).x();
            head->setFixedWidth(r.width());
            head->show();
        }
        strip->setContentsMargins(std::max(0, left), 0, 0, 0);
        strip->activate();  // now, not at the next pass of the event loop
    });
    pic_f1->hide();

    // The counters, toggles, amounts and bottom bar (betting_panels.cpp),
    // with "Piloti Frequenti" first among the toggles.
    build_betting_panels(this, {"Piloti Selezionati", "Eventi Selezionati", "Piloti in Gioco", kF1UnitStakeCaption});
    Check1 = new CheckBox("Piloti Frequenti", Picture8);
    Check1->setObjectName("Check1");
    picture8_row->insertWidget(0, Check1);
    for (QWidget* p : {Picture3, Picture7, Picture8, Picture4}) p->hide();

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);
    top->setSpacing(5);
    top->addWidget(Picture5);
    top->addWidget(pic_f1, 1);
    add_lower_panels(top);

    install_verification_link();
    build_betting_controls();
    build_print_controls();
    show_summary();
    // The panels shown in the window's place are left by their own exits,
    // whichever way the user leaves them.
    set_panel_exit(pic_video, Command15);
    set_panel_exit(pic_st_pr, cmdannulla_st_pr);
    set_panel_exit(pic_vincite, Command16);

    // Creation: every caption translated, then the window's.
    qd::shell::ui::translate_captions(this);
    // A translated heading longer than its column widens the column.
    for (const HeaderButton& b : kButtons) {
        QPushButton* button = cmdprob2[static_cast<std::size_t>(b.index)];
        button->ensurePolished();
        button->setFixedWidth(std::max(twips_to_px(b.width), button->minimumSizeHint().width()));
    }
}

Form_f1g::~Form_f1g() { qd::ui::detach_children(this); }

void Form_f1g::iniz_f1()
{
    FlexGrid& g = *MSFlexGridF1;
    g.setCols(11);
    g.setRows(50);
    g.setFixedRows(1);
    g.setFixedCols(0);
    for (int c = 0; c < 11; ++c) g.setColAlignment(c, flexAlignCenterCenter);
    for (int c = 1; c <= 8; ++c) g.setColWidth(c, width_twips(cmdprob2[static_cast<std::size_t>(c - 1)]));
    g.setColWidth(0, width_twips(cmdprob2[8]));
    g.setColWidth(9, 0);
    g.setColWidth(10, 0);
    for (int i = 0; i <= 7; ++i) cmdprob2[static_cast<std::size_t>(i)]->setFocusPolicy(Qt::NoFocus);
    model_.summary.generation_refused = false;
    // The maximum payable win: the list and the choice kept in maxsc.dat,
    // shared with the football window.
    fill_max_payable_list();
    cmbstabilizza->setListIndex(0);
    Check1->setChecked(false);
}

void Form_f1g::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
}

// The panels a print, viewer or winners panel takes the place of.
void Form_f1g::show_main_panels(bool on)
{
    for (QWidget* w : {Picture5, pic_f1, Picture3, Picture7, Picture8, Picture4}) w->setVisible(on);
}

void Form_f1g::disegna()
{
    hide();
    // The bottom bar (stabilisation, save, new search, exit) shows with the others.
    for (QWidget* p : {Picture7, Picture3, Picture5, Picture8, Picture4}) p->show();
    qd::shell::ui::set_caption(lbltitolo, "Previsioni Statistiche per i Gran Premi Selezionati");
    QWidget* frame = window_frame(this);
    pic_f1->show();
    // The grid shows its rows (up to 20) without a scroll bar where the
    // layout leaves room.
    const int row_px = std::max(1, twips_to_px(MSFlexGridF1->RowHeight(0)));
    const int rows_height = (std::min(MSFlexGridF1->Rows(), 21) + 1) * row_px;
    MSFlexGridF1->setMinimumHeight(std::max(twips_to_px(3000), rows_height));
    if (layout()) layout()->activate();
    const QSize chrome = frame && frame != this ? frame->size() - size() : QSize();
    const QSize wanted = sizeHint().expandedTo(minimumSizeHint()) + chrome;
    if (frame) frame->resize(frame->size().expandedTo(wanted));
    set_normal_pointer();
    do_events();
    mod_dichiarazioni::center_in_main_window(this);
}

void Form_f1g::open_query(const std::string& order_by)
{
    open_grid_query({"SELECT * FROM TMP ORDER BY " + order_by, {}});
}

void Form_f1g::open_grid_query(const F1Query& query)
{
    // A query that cannot be opened leaves the previous one in force.
    db::Recordset rs = model_.database.open_query(query.sql, query.params);
    model_.recordset = std::move(rs);
    model_.grid_query = query;
    model_.query = query.sql;
}

void Form_f1g::apri_dbtmp_f1()
{
    model_.circuits_in_play.assign(1, std::string());
    model_.files_in_play.assign(1, std::string());
    model_.bets = {};
    model_.extras = {};
    model_.Command13_tag.clear();
    model_.summary.generation_refused = false;
    model_.recordset = {};
    model_.database.close();
    model_.database = db::Database::open(
        archives::file_in_folder(archives::work_folder(mod_var::archive_folder), "tmp.mdb"));
    model_.in_play_view = false;
    open_grid_query(f1_grid_query(8, false, false));
    MSFlexGridF1->setRows(static_cast<int>(model_.recordset.record_count()) + 1);
    cmdprob2_Click(8);
}

void Form_f1g::fill_grid_row(int r, const F1Entry& e, const db::Recordset& rs)
{
    FlexGrid& g = *MSFlexGridF1;
    for (int j = 0; j <= 7; ++j) {
        std::string text;
        if (model_.odds_view && j >= 4) {
            const auto& odds = e.odds[static_cast<std::size_t>(j - 4)];
            text = odds ? rt::format_number(static_cast<double>(*odds), "###,##0.00") : std::string();
        } else {
            text = rs.value(j).to_text();
            if (text == "-1,00" || text == "101,00") text = "...";
        }
        g.setTextMatrix(r, j + 1, text);
        if (j >= 4) {
            g.set_cell_back_color(r, j + 1, e.odds[static_cast<std::size_t>(j - 4)] ? QColor(255, 0, 0) : band_colour(j));
            g.set_cell_fore_color(r, j + 1, QColor(0, 0, 0));
        }
    }
    g.setTextMatrix(r, 0, e.championship);
}

void Form_f1g::carica_griglia(bool quote)
{
    HourglassPointer hourglass;
    model_.odds_view = quote;
    FlexGrid& g = *MSFlexGridF1;
    db::Recordset& rs = model_.recordset;
    g.setRedraw(false);
    model_.grid_rows = read_f1_entries(rs);
    g.setRows(static_cast<int>(model_.grid_rows.size()) + 1);
    int r = 1;
    for (rs.record_count() > 0 ? rs.move_first() : void(); !rs.eof(); rs.move_next(), ++r)
        fill_grid_row(r, model_.grid_rows[static_cast<std::size_t>(r) - 1], rs);
    fit_columns_to_text();
    g.setRedraw(true);
    if (g.Rows() > 1) g.setTopRow(1);
}

void Form_f1g::fit_columns_to_text()
{
    // A column as wide as its longest text ("McLaren Mercedes") or its
    // heading, whichever is wider; the heading button follows its column.
    FlexGrid& g = *MSFlexGridF1;
    const QFontMetrics fm(g.font());
    for (int c = 0; c <= 8; ++c) {
        QPushButton* head = cmdprob2[static_cast<std::size_t>(c == 0 ? 8 : c - 1)];
        int need = 0;
        for (int r = 1; r < g.Rows(); ++r) need = std::max(need, fm.horizontalAdvance(g.TextMatrix(r, c)) + 10);
        need = std::max(need, head->minimumSizeHint().width());
        if (need <= head->minimumWidth()) continue;
        head->setFixedWidth(need);
        g.setColWidth(c, px_to_twips(need));
    }
}

void Form_f1g::cmdprob2_Click(int index)
{
    HourglassPointer hourglass;
    do_events();
    if (index >= 4 && index <= 7)
        model_.sort_tag = std::to_string(index);
    else if (index == 9)
        model_.sort_tag = "7";
    else
        model_.sort_tag.clear();
    if (index >= 0 && index <= 8) {
        try {
            open_grid_query(f1_grid_query(index, model_.in_play_view, Check1->isChecked()));
            model_.sort_index = index;
        } catch (const std::exception& e) {
            message(tr_text("Impossibile ordinare la griglia.") + "\n" + qd::ui::error_text(e),
                    vbOKOnly | vbExclamation);
        }
        carica_griglia(model_.odds_view);
    }
    if (index <= 3 || index == 8) {
        lblverris[0]->hide();
        return;
    }
    const bool results = controllo_risultati(index);
    lblverris[0]->setVisible(results);
}

bool Form_f1g::controllo_risultati(int index)
{
    HourglassPointer hourglass;
    do_events();
    lblverris[0]->hide();
    std::vector<f1analysis::ResultQuery> entries;
    db::Recordset& rs = model_.recordset;
    if (!rs.is_open()) return false;
    if (rs.record_count() > 0) rs.move_first();
    for (; !rs.eof(); rs.move_next())
        entries.push_back({rs.value(1).to_text(), rs.value(2).to_text(), rs.value(8).to_text(), rs.value(0).to_text()});
    return f1analysis::any_race_result(mod_var::archive_folder, entries, index >= 7);
}

void Form_f1g::Form_Unload(bool& cancel)
{
    (void)cancel;
    RedrawFreeze freeze(main_window());
    model_.recordset = {};
    model_.database.close();
    if (auto* main = ::MDIForm1::instance()) {
        main->setWindowTitle(tr_text("Quadrivo Orbis") + " 2012");
    }
    if (mod_dichiarazioni::is_form_loaded("Form_f1e")) find_form("Form_f1e")->Unload();
}

void register_Form_f1g()
{
    qd::shell::ui::register_window_factory("Form_f1g", [](QWidget*) -> QWidget* { return new Form_f1g(); });
}

}  // namespace qd::betting::ui
