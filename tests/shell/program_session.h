#pragma once
// The program started offscreen as its run command starts it: a fresh
// program folder with the translations and the demo archives, every window
// registered as the program registers them, the splash entered with
// "Entra", the main window on the client area of a 1366 x 768 screen.
// Message boxes are answered and recorded through the UI services. Tests
// reach every window from the main window's menus and the windows' own
// buttons, grid presses and typed keys; the helpers here press and type as a
// user does and read what the user would see: which windows show, where
// they stand, which main menus are enabled.
#include <QtTest>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "analysis/ui/Form_scelta_camp.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/program_start.h"
#include "tests/shell/demo_archives.h"
#include "tests/support/program_language.h"
#include "tests/support/test_support.h"

namespace qd::test {

class ProgramSession {
public:
    std::unique_ptr<TempDir> dir;
    std::shared_ptr<ui::ScriptedUiServices> services;
    std::unique_ptr<ui::ScopedServices> scope;
    MDIForm1* main = nullptr;

    // False when the shared match data for the demo archives are missing, or
    // (a test failure recorded) when the program does not speak `language`.
    // `more_archives` writes further archives into the archive folder before
    // the program starts (the start rebuilds the catalogue lists).
    bool start(const std::string& lang_mdb, const char* language = "italiano",
               const std::function<bool(const std::string& archive_folder)>& more_archives = {})
    {
        namespace fs = std::filesystem;
        dir = std::make_unique<TempDir>();
        const std::string folder = dir->str();
        fs::create_directories(folder + "/archivi");
        fs::create_directories(folder + "/sistemi");
        fs::copy_file(lang_mdb, folder + "/lang.mdb");
        {
            std::FILE* f = std::fopen((folder + "/lang").c_str(), "wb");
            if (f) {
                std::fprintf(f, "\"%s\"\r\n", language);
                std::fclose(f);
            }
        }
        services = std::make_shared<ui::ScriptedUiServices>();
        scope = std::make_unique<ui::ScopedServices>(services);
        if (!write_demo_archives(folder + "/archivi/")) return false;
        if (more_archives && !more_archives(folder + "/archivi/")) return false;
        static bool registered = false;
        if (!registered) {
            shell::register_program_windows();
            registered = true;
        }
        frmSplash* splash = shell::ui::start_program(QString::fromStdString(folder));
        QTest::mouseClick(splash->Command1, Qt::LeftButton);  // "Entra"
        main = MDIForm1::instance();
        if (!main) return false;
        // The program speaks the language its `lang` file gave it (a failure,
        // not a missing data set).
        if (const QString fault = language_shown(*main, language); !fault.isEmpty()) {
            QTest::qFail(qPrintable(fault), __FILE__, __LINE__);
            return false;
        }
        // The main window on a 1366 x 768 screen: its client area as tall as
        // the screen less the menu bar.
        main->setWindowState(Qt::WindowNoState);
        main->setGeometry(QRect(0, 0, 1366, 768));
        QCoreApplication::processEvents();
        const int want = 768 - 24;
        if (main->mdiArea->height() != want) main->resize(1366, 768 + (want - main->mdiArea->height()));
        QCoreApplication::processEvents();
        return true;
    }

    // Every window unloaded: the program as it stands after start-up.
    void close_windows()
    {
        for (int guard = 0; guard < 20 && !ui::Forms().empty(); ++guard) {
            for (ui::Form* f : std::vector<ui::Form*>(ui::Forms())) f->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        mod_var::prediction_level.clear();
        services->calls.clear();
        services->message_answers.clear();
    }

    void stop()
    {
        if (main) {
            close_windows();
            delete main;
            main = nullptr;
        }
        scope.reset();
        dir.reset();
    }

    template <class W>
    static W* form(const char* name)
    {
        return qobject_cast<W*>(ui::find_form(name));
    }

    // The three main menus File, Archivi and Gestione Scommesse: "E" all
    // enabled, "D" all disabled, "mixed" otherwise.
    QString menus() const
    {
        int on = 0;
        for (QMenu* m : {main->mnufile, main->mnuarchivi, main->mnu_quadrivo})
            if (m->menuAction()->isEnabled() && m->isEnabled()) ++on;
        return on == 3 ? "E" : on == 0 ? "D" : "mixed";
    }

    // Texts of the message boxes shown since the last call, and forgets them.
    QStringList take_messages()
    {
        QStringList texts;
        for (const auto& c : services->calls_of("message_box")) texts << c.text;
        services->calls.clear();
        return texts;
    }

    // Empty when the window shows as a child window of the main window: shown,
    // in its own frame in the main window's client area, inside no other
    // window; otherwise what is wrong.
    QString standing(const QWidget* w) const
    {
        if (!w) return "not loaded";
        if (!w->isVisible()) return w->objectName() + " not shown";
        QMdiSubWindow* frame = ui::mdi_frame_of(w);
        if (!frame || frame->mdiArea() != main->mdiArea) return w->objectName() + " is not a child of the main window";
        if (!frame->isVisible()) return w->objectName() + "'s frame hidden";
        for (const QWidget* p = w->parentWidget(); p && p != frame; p = p->parentWidget())
            if (qobject_cast<const ui::Form*>(p))
                return w->objectName() + " stands inside " + p->objectName();
        if (!main->mdiArea->viewport()->rect().intersects(frame->geometry()))
            return w->objectName() + " lies outside the client area";
        return {};
    }

    // The active child window of the main window.
    QWidget* active_window() const { return ui::window_in_frame(main->mdiArea->activeSubWindow()); }

    // "Gestione Scommesse > Calcio", the chooser's analysis by match day over
    // the leagues its set-up ticks, CALCOLO: the betting window.
    betting::ui::frmquadrivo* open_betting_window()
    {
        main->mnusccalcio->trigger();
        auto* chooser = form<analysis::ui::Form_scelta_camp>("Form_scelta_camp");
        if (!chooser) return nullptr;
        QTest::mouseClick(chooser->Option1[0], Qt::LeftButton);
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        QCoreApplication::processEvents();
        return form<betting::ui::frmquadrivo>("frmquadrivo");
    }

    // A press on a cell of a grid, where the grid draws it (a fixed row or
    // column in its headers).
    static void press(ui::FlexGrid& g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        const int vr = row - g.FixedRows(), vc = col - g.FixedCols();
        g.scrollTo(g.model()->index(std::max(vr, 0), std::max(vc, 0)));
        auto fixed_offset = [&](int count, bool rows) {
            int at = 0;
            for (int i = 0; i < count; ++i)
                at += ui::twips_to_px(rows ? g.RowHeight(i) : g.ColWidth(i));
            return at;
        };
        auto fixed_middle = [&](int index, bool rows) {
            return fixed_offset(index, rows) + ui::twips_to_px(rows ? g.RowHeight(index) : g.ColWidth(index)) / 2;
        };
        if (vr >= 0 && vc >= 0) {
            QTest::mouseClick(g.viewport(), button, {}, g.visualRect(g.model()->index(vr, vc)).center());
        } else if (vr >= 0) {  // a fixed column: the row's heading
            QHeaderView* h = g.verticalHeader();
            QTest::mouseClick(h->viewport(), button, {},
                              QPoint(fixed_middle(col, false), h->sectionViewportPosition(vr) + h->sectionSize(vr) / 2));
        } else if (vc >= 0) {  // a fixed row: the column's heading
            QHeaderView* h = g.horizontalHeader();
            QTest::mouseClick(h->viewport(), button, {},
                              QPoint(h->sectionViewportPosition(vc) + h->sectionSize(vc) / 2, fixed_middle(row, true)));
        }
    }

    // Types into a combo box's line and presses Enter.
    static void type_with_enter(QComboBox* box, const QString& text)
    {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
};

}  // namespace qd::test
