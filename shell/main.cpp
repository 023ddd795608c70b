// Quadrivo Orbis 2012: the program. Its folder (the executable's) holds
// lang, lang.mdb, archivi/ and sistemi/.
#include "analysis/ui/Form_scelta_camp.h"
#include "archives/catalogue_build.h"
#include "archives/ui/Form_coppa.h"
#include "archives/ui/Form_f1.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "archives/ui/frmcampionati.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "f1analysis/ui/Form_f1e.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_f1L.h"
#include "betting/ui/link_editor_window.h"
#include "betting/ui/frmquadrivo_search.h"
#include "platform/print/qt_printer.h"
#include "platform/runtime/memory.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/program_start.h"
#include "shell/ui/single_program.h"
#include "shell/ui/MDIForm1.h"
#include "update/ui/update_wiring.h"
#include "systems/ui/frmapri.h"
#include "betting/ui/frmquadrivo_systems.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "betting/ui/Form_f1g_systems.h"
#include "decomposition/ui/form_scomp_reopen.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>

namespace {

// A left press on a grid's cell (row and column counted with the fixed
// ones), where the grid draws it, as a user makes it.
void press_cell(qd::ui::FlexGrid& g, int row, int col)
{
    const QModelIndex cell = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    g.scrollTo(cell);
    const QPoint at = g.visualRect(cell).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, g.viewport()->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g.viewport(), &e);
    }
}

// The win of every driver of the Formula 1 betting window's grid, as many as
// the window takes (13), each pressed and its odds confirmed in the panel.
void choose_every_win(qd::betting::ui::Form_f1g* g)
{
    for (int r = 1; r < g->MSFlexGridF1->Rows() && r <= 13; ++r) {
        press_cell(*g->MSFlexGridF1, r, 5);
        if (!g->picquote2->isVisible()) continue;
        g->cmbevento2->setEditText("------");
        g->cmbquota2->setEditText(r % 2 ? "1,80" : "2,20");
        g->Command1_Click();
    }
}

// For screenshots of the windows (tools/screens.sh): QD_OPEN_WINDOW names a
// window, opened after start-up as the menu (or the window's door) opens it.
void open_window_by_name(const QString& name)
{
    MDIForm1* main = MDIForm1::instance();
    if (!main) return;
    auto f1_archive = [main] {
        main->mnuformula1_Click();
        return qobject_cast<qd::archives::ui::Form_f1*>(qd::ui::find_form("Form_f1"));
    };
    if (name == "frmcampionati") main->mnucampionato_seleziona_Click();
    else if (name == "frmcampionati_crea") main->mnucampionato_crea_Click();
    else if (name == "Form_coppa") main->mnucompetizioni_Click();
    else if (name == "Form_coppa2") {
        main->mnucompetizioni_Click();
        if (auto* w = qobject_cast<qd::archives::ui::Form_coppa*>(qd::ui::find_form("Form_coppa"))) w->cmdnuovacomp_Click();
    } else if (name == "Form_f1") f1_archive();
    else if (name == "Form_f1a") {
        if (auto* w = f1_archive()) w->cmdnuovacomp_Click();
    } else if (name == "Form_f1b") {
        if (auto* w = f1_archive()) w->cmdvis_gp_Click();
    } else if (name == "Form_f1c") {
        if (auto* w = f1_archive()) w->cmdpiloti_Click();
    } else if (name == "Form_f1d") {
        if (auto* w = f1_archive()) w->cmdriepilogo_Click();
    } else if (name == "Form_scelta_camp") main->mnusccalcio_Click();
    else if (name == "pronostici") main->mnuAlta_Click();
    else if (name == "frmquadrivo") {
        // The chooser's CALCOLO by match day over the leagues it ticks itself.
        main->mnusccalcio_Click();
        if (auto* c = qobject_cast<qd::analysis::ui::Form_scelta_camp*>(qd::ui::find_form("Form_scelta_camp"))) {
            c->Option1[0]->click();
            c->cmdconferma_camp->click();
        }
    } else if (name == "frmCasaFuoricasa" || name == "frm_pronostici" || name == "Form_piramide") {
        // From the betting window as above: a press on the first match's home
        // team (the standings and the results beside them), "Pronostici" >
        // "Probab. Medio/Alta", "Piramide" (their questions answered Yes).
        open_window_by_name("frmquadrivo");
        auto* w = qobject_cast<qd::betting::ui::frmquadrivo*>(qd::ui::find_form("frmquadrivo"));
        if (!w) return;
        if (name == "frmCasaFuoricasa") {
            qd::ui::FlexGrid& g = *w->MSFlexGrid1;
            QHeaderView* teams = g.verticalHeader();
            const QPoint at(qd::ui::twips_to_px(g.ColWidth(0)) / 2, teams->sectionViewportPosition(0) + teams->sectionSize(0) / 2);
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(t, at, teams->viewport()->mapToGlobal(at), Qt::LeftButton,
                              t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(teams->viewport(), &e);
            }
        } else if (name == "frm_pronostici") {
            w->cmd_pronostici->click();
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
            });
            w->cmd_probMedia->click();
        } else {
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
            });
            w->cmd_piramide->click();
        }
    } else if (name == "form_scomp" || name == "form_ANDLINK2" || name == "frmquadrivo_tabulato" ||
               name == "frmquadrivo_video" || name == "frmquadrivo_probabilita") {
        // The football betting window as above, odds typed on its first
        // matches as a user clicks a percentage and confirms the odds panel:
        // one event a match for the decomposition, two a match and the
        // integral bets for the link editor.
        open_window_by_name("frmquadrivo");
        auto* w = qobject_cast<qd::betting::ui::frmquadrivo*>(qd::ui::find_form("frmquadrivo"));
        if (!w) return;
        // The panels of the window itself: print options after the integral
        // bets, the viewer, the probability print options.
        const bool panel = name.startsWith("frmquadrivo_");
        const bool links = name == "form_ANDLINK2" || panel;
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        for (int match = 0; match < (links ? 4 : 6); ++match)
            for (int event = 0; event < (links ? 2 : 1); ++event) {
                // Match rows start at grid row 2, event columns at column 2.
                press_cell(g, 2 + match, 2 + event);
                if (!w->picquote->isVisible()) continue;
                w->cmbquota->setEditText(event ? "3,20" : "1,85");
                w->cmbquota_LostFocus();
                w->Command4_Click();
            }
        if (name == "frmquadrivo_probabilita") {
            w->Command10_Click();
        } else if (links) {
            w->Command12_Click();
            if (name == "frmquadrivo_tabulato") w->cmdtabulato_Click();
            else if (name == "frmquadrivo_video") w->cmdvideo_Click();
            else w->Command8_Click();
        } else {
            w->Cmdscomposizione_Click();
        }
    } else if (name.startsWith("Form_f1g")) {
        // The picker's first coming grand prix, confirmed; the "_tabulato",
        // "_video" and "_probabilita" forms open that panel after the
        // integral bets.
        main->mnuscformula1_Click();
        if (auto* p = qobject_cast<qd::f1analysis::ui::Form_f1e*>(qd::ui::find_form("Form_f1e"))) {
            p->ListView1->select_item(1);
            p->ListView1_Click();
            p->cmdconferma_Click();
        }
        if (auto* g = qobject_cast<qd::betting::ui::Form_f1g*>(qd::ui::find_form("Form_f1g"))) {
            // The panels of bets: the win of every driver chosen first, with
            // its odds, as a user types them in the odds panel.
            if (name == "Form_f1g_tabulato" || name == "Form_f1g_video") choose_every_win(g);
            if (name == "Form_f1g_probabilita") {
                g->Command10_Click();
            } else if (name != "Form_f1g") {
                g->Command12_Click();
                if (name == "Form_f1g_tabulato") g->cmdtabulato_Click();
                else if (name == "Form_f1g_video") g->cmdvideo_Click();
            }
        }
    }
    else if (name.startsWith("form_f1L")) {
        // The Formula 1 decomposition window as a user reaches it: the win of
        // every driver of the picker's first grand prix chosen with its odds,
        // then "Scomposizione"; "_simulato" opens the simulated win check.
        open_window_by_name("Form_f1g");
        auto* g = qobject_cast<qd::betting::ui::Form_f1g*>(qd::ui::find_form("Form_f1g"));
        if (!g) return;
        choose_every_win(g);
        g->Cmdscomposizione_Click();
        auto* f = qobject_cast<qd::decomposition::ui::form_f1L*>(qd::ui::find_form("form_f1L"));
        if (f && name == "form_f1L_simulato") f->wincheck.Command3->click();
    } else if (name == "form_scomp_stabilizza") {
        // The football decomposition window, the largest group alone ticked
        // (its one bet yields), its yield stabilised.
        open_window_by_name("form_scomp");
        auto* f = qobject_cast<qd::decomposition::ui::form_scomp*>(qd::ui::find_form("form_scomp"));
        if (!f) return;
        QCheckBox* largest = nullptr;
        for (QCheckBox* box : f->Check1)
            if (box->isEnabled()) largest = box;
        for (QCheckBox* box : f->Check1)
            if (box->isEnabled() && box->isChecked() != (box == largest)) box->click();
        f->panel.Command13->click();
    }
    else if (name == "Form_f1e") main->mnuscformula1_Click();
    else if (name == "frmapri") main->mnuapri_Click();
    else if (name == "Form_handicap") main->mnuhandicap_Click();
    else if (name == "frmSplash") main->mnuinfo_Click();
}

}  // namespace

int main(int argc, char** argv)
{
    qd::rt::keep_freed_memory();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quadrivo Orbis 2012");
    QApplication::setQuitOnLastWindowClosed(false);
    // One program folder, one running program: a start on a folder where the
    // program already runs brings that program to the front and ends, before
    // anything reads or writes the folder's archives.
    const auto claim = qd::shell::ui::claim_program_folder(QCoreApplication::applicationDirPath());
    if (!claim) return 0;
    qd::print::install_system_printer(QCoreApplication::applicationDirPath().toStdString());
    qd::shell::register_program_windows();
    // An archive update the end of the process interrupted is completed or
    // undone before anything reads the archive folder.
    qd::update::ui::recover_archive_update_at_start(QCoreApplication::applicationDirPath().toStdString());
    frmSplash* splash = qd::shell::ui::start_program(QCoreApplication::applicationDirPath());
    // The main window exists (the splash loaded it): the archive update.
    if (MDIForm1* main = MDIForm1::instance()) {
        qd::update::ui::install_archive_update(*main);
        // A recovery the start could not do is told, in the user's language,
        // once the program runs.
        QMetaObject::invokeMethod(
            main,
            [main] {
                try {
                    qd::update::ui::report_archive_recovery_at_start(main);
                } catch (...) {
                }
            },
            Qt::QueuedConnection);
    }
    // For the test harness only: enter the program and quit at once.
    if (qEnvironmentVariableIsSet("QD_QUIT_AFTER_START")) {
        QMetaObject::invokeMethod(splash, &frmSplash::Command1_Click, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&app, &QApplication::quit, Qt::QueuedConnection);
    }
    if (const QString name = qEnvironmentVariable("QD_OPEN_WINDOW"); !name.isEmpty()) {
        QMetaObject::invokeMethod(splash, &frmSplash::Command1_Click, Qt::QueuedConnection);
        QTimer::singleShot(500, &app, [name] { open_window_by_name(name); });
    }
    return app.exec();
}
