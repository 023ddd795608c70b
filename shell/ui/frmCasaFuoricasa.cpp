#include "shell/ui/frmCasaFuoricasa.h"

#include <QStyle>

#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

using qd::shell::ui::tr_text;
using qd::ui::move_twips;

frmCasaFuoricasa::frmCasaFuoricasa(QWidget* parent) : qd::ui::Form("frmCasaFuoricasa", parent)
{
    setWindowTitle("STATISTICHE SQUADRE C./F.C.");
    setWindowFlags(Qt::Widget | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setStyleSheet("frmCasaFuoricasa { background: white; }");
    setAttribute(Qt::WA_StyledBackground);
    resize(qd::ui::twips_to_px(3660), qd::ui::twips_to_px(7320));
    SkinLabel1 = new QLabel("RISULTATI SQUADRA IN CASA", this);
    SkinLabel1->setObjectName("SkinLabel1");
    move_twips(SkinLabel1, 0, 120, 4335, 255);
    MSFlexGrid1 = new qd::ui::FlexGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    move_twips(MSFlexGrid1, 0, 360, 3675, 2775);
    SkinLabel2 = new QLabel("RISULTATI SQUADRA FUORI CASA", this);
    SkinLabel2->setObjectName("SkinLabel2");
    move_twips(SkinLabel2, 0, 3360, 4935, 255);
    MSFlexGrid2 = new qd::ui::FlexGrid(this);
    MSFlexGrid2->setObjectName("MSFlexGrid2");
    move_twips(MSFlexGrid2, 0, 3600, 3675, 2895);
    Command1 = new QPushButton("CHIUDI", this);
    Command1->setObjectName("Command1");
    move_twips(Command1, 1320, 6600, 1095, 375);
    connect(Command1, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &frmCasaFuoricasa::Command1_Click));
    // Every way out is "CHIUDI": the standings window beside it goes too.
    set_exit_button(Command1);

    // Initialize.
    qd::shell::ui::translate_captions(this);
    // Load.
    if (MDIForm1* main = MDIForm1::instance()) main->Skin2.ApplySkin(this);
    const char* headings[4] = {"Data", "Squadre", "1°T", "R.Fin."};
    const double widths[4] = {800, 1800, 350, 350};
    for (qd::ui::FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setCols(4);
        g->setRows(1);
        g->setFixedRows(1);
        g->setFixedCols(0);
        for (int c = 0; c < 4; ++c) qd::shell::ui::set_grid_heading(g, 0, c, headings[c]);
    }
    for (qd::ui::FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        for (int c = 0; c < 4; ++c) g->setColWidth(c, widths[c]);
}

void frmCasaFuoricasa::fit_to_results()
{
    int grid_width = qd::ui::twips_to_px(3675);
    for (qd::ui::FlexGrid* g : {MSFlexGrid1, MSFlexGrid2})
        for (int c = 0; c < g->Cols(); ++c) g->widen_col_to_texts(c);
    // The two grids' columns alike, one above the other.
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c) {
        const double w = std::max(MSFlexGrid1->ColWidth(c), MSFlexGrid2->ColWidth(c));
        MSFlexGrid1->setColWidth(c, w);
        MSFlexGrid2->setColWidth(c, w);
    }
    for (qd::ui::FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        const int bar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
        grid_width = std::max(grid_width, g->content_size_px().width() + bar);
    }
    for (qd::ui::FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) g->resize(grid_width, g->height());
    for (QLabel* l : {SkinLabel1, SkinLabel2}) l->resize(std::max(l->width(), grid_width), l->height());
    const int width = std::max(qd::ui::twips_to_px(3660), grid_width + qd::ui::twips_to_px(60));
    Command1->move((width - Command1->width()) / 2, Command1->y());
    resize(width, height());
    qd::ui::fit_window_frame(this, true);
}

void frmCasaFuoricasa::Command1_Click()
{
    if (qd::ui::Form* f = qd::ui::find_form("frmcampionati")) f->Unload();
    Unload();
}

void qd::shell::ui::register_frmCasaFuoricasa()
{
    register_window_factory("frmCasaFuoricasa", [](QWidget*) -> QWidget* { return new frmCasaFuoricasa(); });
}

frmRisultatiTempoReale::frmRisultatiTempoReale(QWidget* parent)
    : qd::ui::Form("frmRisultatiTempoReale", parent)
{
    setWindowTitle("RISULTATI IN TEMPO REALE");
    resize(qd::ui::twips_to_px(10470), qd::ui::twips_to_px(9180));
    WebBrowser1 = new QLabel("La pagina dei risultati in tempo reale si apre nel browser predefinito.", this);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setAlignment(Qt::AlignCenter);
    WebBrowser1->setWordWrap(true);
    move_twips(WebBrowser1, 240, 240, 9975, 8175);
    Command1 = new QPushButton("CHIUDI", this);
    Command1->setObjectName("Command1");
    move_twips(Command1, 4560, 8640, 1455, 375);
    connect(Command1, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [this] { Unload(); }); });
    // Escape closes the window as "CHIUDI" does.
    qd::ui::set_cancel_button(this, Command1);
    qd::shell::ui::translate_captions(this);
    if (MDIForm1* main = MDIForm1::instance()) main->Skin2.ApplySkin(this);
    // The page goes to the default browser instead of an embedded one; a
    // failure is ignored, as for every page the program opens.
    qd::ui::open_url(qd::shell::web::kLiveResults);
}
