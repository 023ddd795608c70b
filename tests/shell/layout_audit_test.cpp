// Every window of the program, opened as the program opens it (the main
// menu's commands, the windows' own doors) with archives, a championship and
// a statistics grid to show, on the client area of a 1366 x 768 and of a
// 1920 x 1080 screen, in Italian and in English: no control is cut, crushed,
// hidden outside the window or drawn over another, unticked check boxes
// show their box, and no text of the other language is left on it (also
// after the language is switched with the window open). With QD_LAYOUT_AUDIT_REPORT set to a file name, every
// finding of the run is written there, one a line.
#include <QtTest>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QMap>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>

#include <filesystem>
#include <functional>
#include <memory>

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/archive_list_panel.h"
#include "archives/catalogue_build.h"
#include "archives/f1_archive.h"
#include "archives/ui/Form_coppa.h"
#include "archives/ui/Form_f1.h"
#include "archives/ui/frmcampionati.h"
#include "betting/selection.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/translation.h"
#include "shell/ui/Form_handicap.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/form_ProgressBar.h"
#include "shell/ui/frmCasaFuoricasa.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/frmapri.h"
#include "tests/analysis/search_fixture.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/shell/demo_archives.h"
#include "tests/shell/language_check.h"
#include "tests/shell/layout_audit.h"
#include "tests/shell/program_session.h"
#include "tests/support/program_language.h"
#include "tests/support/test_support.h"
#include "tests/support/pointer.h"
#include "update/ui/Form_msg.h"

namespace fs = std::filesystem;
using qd::test::LayoutFinding;

namespace {

// Sibling controls meant to lie on top of each other, with the reason: the
// window's name and the two controls' object names (patterns, an index
// suffix "_N" matched by "_\\d+").
struct StackedPanels {
    const char* window;
    const char* below;
    const char* above;
    const char* reason;
};
const StackedPanels kStacked[] = {
    {"frmcampionati", R"(Label1_\d+)", R"(txt(date|squadre|golcasa1|golfuori1)_\d+)",
     "a column's heading is drawn as the column's box behind its cells"},
    {"frmcampionati", "lblcampionato|lblgiornate", "ListView1|List1|lblserie|lblstagione",
     "a list's heading is drawn as the box behind the list and its column headings"},
    {"frmcampionati", "shapesalva", "Command2", "the blinking frame around \"Salva\""},
    {"frmcampionati", "Shape1", "MSFlexGrid1", "the standings grid's border line, drawn around the grid"},
    {"frmcampionati", "pic_campionato", "picbutton", "the button strip stands on the league panel's lower band"},
    {"frmcampionati", "Shape1", "MSFlexGrid1", "the border drawn around the standings grid"},
    {"Form_handicap", "Label2", R"(Shape1_\d+|Option1_\d+)", "the caption box behind the two options"},
    {"Form_handicap", R"(Shape1_\d+)", R"(Option1_\d+)", "the coloured band behind an option"},
    {"Form_handicap", "Label1", "Combo1", "the caption box behind the value box"},
    {"Form_coppa", "Frame1", "cmdnuovacomp", "the creation button stands on the help panel"},
    {"Form_f1", "Frame1", "cmdnuovacomp|cmdnuovogp", "the creation buttons stand on the help panel"},
    {"Form_f1", "MSFlexGrid1", "Frame_newgp", "the new grand prix panel opens over the grid it adds to"},
    {"Form_f1e", ".*", "Image[12]", "an empty picture frame of the window's artwork, drawing nothing"},
    {"form_ProgressBar", "Shape1", ".*", "the bordered box behind the message and the progress strip"},
    {"Form_f1e", R"(Shape\d+(_\d+)?)", ".*", "a filled band behind the captions and boxes standing on it"},
    {"form_scomp", "rows_scroll", "Framequote", "the odds panel opens over the event rows it edits"},
    {"form_scomp", "rows_foot|Frame8|Frame6", "Framequote",
     "the odds panel, taller than the rows, covers the reduction row, the sort hint and the win figures below them"},
    {"form_scomp", "rows_scroll", "Frame_msg", "the notice opens over the event rows until its Ok"},
    {"form_scomp", "rows_scroll", "pic_stampa", "the print options open over the event rows until printed or cancelled"},
};

bool stacked(const QWidget* a, const QWidget* b)
{
    QString form;
    for (const QWidget* p = a; p; p = p->parentWidget())
        if (qobject_cast<const qd::ui::Form*>(p)) {
            form = p->objectName();
            break;
        }
    auto matches = [](const char* pattern, const QString& name) {
        return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern))).match(name).hasMatch();
    };
    for (const StackedPanels& s : kStacked)
        if (form == QLatin1String(s.window) && matches(s.below, a->objectName()) && matches(s.above, b->objectName()))
            return true;
    return false;
}

template <class W>
W* form(const char* name)
{
    return qobject_cast<W*>(qd::ui::find_form(name));
}

void show_form(QWidget* w)
{
    if (!w) return;
    if (auto* sub = qd::ui::window_frame(w)) sub->show();
    w->show();
}

// The window to audit when the panel a command opened shows; otherwise a name
// no window has, so that the audit reports the panel as not opened.
// With `alone`, the panel takes the window over: no other panel of the window
// shows beside it.
QStringList with_panel(const char* window, const QWidget* panel, bool alone = false)
{
    if (!panel || !panel->isVisible())
        return {QStringLiteral("%1 (its panel did not show)").arg(QLatin1String(window))};
    QStringList names{QString::fromLatin1(window)};
    if (alone)
        for (const QWidget* w : panel->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != panel && w->isVisible() && !w->isWindow())
                names << QStringLiteral("%1 (%2 shows beside %3)").arg(QLatin1String(window), w->objectName(),
                                                                     panel->objectName());
    return names;
}

}  // namespace

class LayoutAuditTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::string archive_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;
    QStringList all_findings_;

    // Opens one window (or a few); returns the names of the windows to audit.
    using Opener = std::function<QStringList(LayoutAuditTest&)>;
    std::vector<std::pair<QString, Opener>> openers_;

    void unload_all()
    {
        for (int guard = 0; guard < 20 && !qd::ui::Forms().empty(); ++guard) {
            for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main_ && w->isVisible() && qobject_cast<qd::ui::Form*>(w)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The main window as on a screen of `screen`: its client area (under the
    // menu bar) as tall as the screen less the menu bar's 24 pixels.
    void size_main_window(const QSize& screen)
    {
        main_->setGeometry(QRect(QPoint(0, 0), screen));
        QCoreApplication::processEvents();
        const int want = screen.height() - 24;
        const int have = main_->mdiArea->height();
        if (have != want) main_->resize(screen.width(), screen.height() + (want - have));
        QCoreApplication::processEvents();
    }

    static const qd::shell::TranslationTable& translations() { return qd::test::program_translations(QD_LANG_MDB); }

    // Texts of the other language on every loaded window (those behind the
    // window audited included).
    static QStringList language_findings(bool english)
    {
        QStringList findings;
        for (qd::ui::Form* w : qd::ui::Forms())
            for (const LayoutFinding& f : qd::test::audit_language(w, translations(), english))
                findings << qd::test::describe(f);
        findings.removeDuplicates();
        return findings;
    }

    void language(const char* lang)
    {
        if (mod_var::current_language == lang) return;
        // The menu's command, also where a window on screen holds the main
        // menus (every window is relabelled whatever the way of the switch).
        if (std::string(lang) == "inglese") main_->mnuInglese_Click();
        else main_->mnuItaliano_Click();
        QCOMPARE(qd::test::language_shown(*main_, lang), QString());
    }

    // A statistics grid of a few matches in the football betting window.
    // `events` per match: 1 or 2 (the decomposition takes one event a match).
    qd::betting::ui::frmquadrivo* betting_window(int matches, int events = 2)
    {
        std::vector<qd::test::FixtureMatch> rows;
        const char* teams[] = {"Internazionale", "Fiorentina", "Borussia Mönchengladbach", "Atalanta",
                               "Olympique Lyonnais", "Sampdoria", "Paris Saint-Germain", "Hellas Verona",
                               "Bayer 04 Leverkusen", "Sassuolo", "Eintracht Frankfurt", "Udinese"};
        for (int i = 0; i < matches; ++i) {
            qd::test::FixtureMatch m;
            m.home = teams[(2 * i) % 12];
            m.away = teams[(2 * i + 1) % 12];
            m.odds = {{3, i % 2 ? "1,80" : "2,05"}};
            if (events > 1) m.odds.push_back({19, "3,10"});
            rows.push_back(m);
        }
        const fs::path tmp = dir_->path() / "tmp.mdb";
        qd::test::write_working_table(tmp, rows);
        auto* w = qobject_cast<qd::betting::ui::frmquadrivo*>(qd::shell::ui::create_window("frmquadrivo"));
        if (!w) return nullptr;
        w->iniz();
        w->open_working_table(tmp.string());
        w->carica_quote();
        for (int i = 0; i < matches; ++i) w->model().match_event_counts[i + 1] = events;
        w->aggiorna_prospetto();
        main_->center_loaded_window(w);
        show_form(w);
        return w;
    }

    // The football betting window as the chooser's CALCOLO opens it, by
    // match day over the leagues of the demo archives.
    qd::betting::ui::frmquadrivo* searched_betting_window()
    {
        main_->mnusccalcio_Click();
        if (auto* chooser = form<qd::analysis::ui::Form_scelta_camp>("Form_scelta_camp")) {
            chooser->Option1[0]->click();
            chooser->cmdconferma_camp->click();
        }
        return form<qd::betting::ui::frmquadrivo>("frmquadrivo");
    }

    // The Formula 1 betting window as its picker opens it.
    qd::betting::ui::Form_f1g* f1_betting_window()
    {
        main_->mnuscformula1_Click();
        if (auto* picker = form<qd::f1analysis::ui::Form_f1e>("Form_f1e")) {
            picker->ListView1->select_item(1);
            picker->ListView1_Click();
            picker->cmdconferma_Click();
        }
        return form<qd::betting::ui::Form_f1g>("Form_f1g");
    }

    // With QD_LAYOUT_AUDIT_SHOTS set to a folder, a picture of the main
    // window (and of every top-level window audited) of each case goes there.
    void save_picture(const QSize& screen, const QString& language, const QString& label, const QStringList& names)
    {
        const QString folder = qEnvironmentVariable("QD_LAYOUT_AUDIT_SHOTS");
        if (folder.isEmpty()) return;
        QString stem = QStringLiteral("%1/%2x%3-%4-%5").arg(folder).arg(screen.width()).arg(screen.height()).arg(language, label);
        stem.replace(QRegularExpression(QStringLiteral("[ ()]+")), QStringLiteral("_"));
        main_->grab().save(stem + QStringLiteral(".png"));
        for (const QString& name : names)
            if (qd::ui::Form* w = qd::ui::find_form(name); w && w->isVisible() && w->isWindow())
                w->grab().save(stem + QStringLiteral("-") + name + QStringLiteral(".png"));
    }

    // The football decomposition window as the betting window's
    // "Scomposizione" opens it (nine matches, one event each).
    qd::decomposition::ui::form_scomp* decomposition_window()
    {
        if (auto* w = betting_window(9, 1)) {
            w->controllo_scommesse_generate();
            w->aggiorna_prospetto();
            w->Cmdscomposizione_Click();
        }
        QCoreApplication::processEvents();
        return form<qd::decomposition::ui::form_scomp>("form_scomp");
    }

    // The Formula 1 decomposition window as the Formula 1 betting window's
    // "Scomposizione" opens it: the win of every driver of the grand prix
    // chosen on the grid with its odds typed in the odds panel.
    qd::decomposition::ui::form_f1L* f1_decomposition_window()
    {
        qd::betting::ui::Form_f1g* w = f1_betting_window_with_events();
        if (!w) return nullptr;
        w->Cmdscomposizione_Click();
        QCoreApplication::processEvents();
        return form<qd::decomposition::ui::form_f1L>("form_f1L");
    }

    // The Formula 1 betting window with the win of every driver chosen, as
    // many as the window takes (13), each by a press on the driver's win.
    qd::betting::ui::Form_f1g* f1_betting_window_with_events()
    {
        qd::betting::ui::Form_f1g* w = f1_betting_window();
        if (!w) return nullptr;
        w->show();
        QCoreApplication::processEvents();
        for (int r = 1; r < w->MSFlexGridF1->Rows() && r <= 13; ++r) {
            qd::test::ProgramSession::press(*w->MSFlexGridF1, r, 5);  // the win
            w->cmbevento2->setEditText("------");
            w->cmbquota2->setEditText(r % 2 ? "1,80" : "2,20");
            w->Command1_Click();
        }
        return w;
    }

    void make_openers()
    {
        auto add = [this](const char* label, Opener o) { openers_.emplace_back(QString::fromUtf8(label), std::move(o)); };
        add("frmcampionati", [](LayoutAuditTest& t) {
            t.main_->mnucampionato_seleziona_Click();
            return QStringList{"frmcampionati"};
        });
        add("frmcampionati (Classifica)", [](LayoutAuditTest& t) {
            t.main_->mnucampionato_seleziona_Click();
            if (auto* w = form<qd::archives::ui::frmcampionati>("frmcampionati")) {
                w->ListView1->select_item(1);
                w->ListView1_Click();
                w->Command1_Click();  // "Classifica"
                return with_panel("frmcampionati", w->picclssifica);
            }
            return QStringList{"frmcampionati"};
        });
        add("frmcampionati (creation)", [](LayoutAuditTest& t) {
            t.main_->mnucampionato_crea_Click();
            return QStringList{"frmcampionati"};
        });
        add("Form_coppa", [](LayoutAuditTest& t) {
            t.main_->mnucompetizioni_Click();
            return QStringList{"Form_coppa"};
        });
        add("Form_coppa2", [](LayoutAuditTest& t) {
            t.main_->mnucompetizioni_Click();
            if (auto* w = form<qd::archives::ui::Form_coppa>("Form_coppa")) w->cmdnuovacomp_Click();
            return QStringList{"Form_coppa2"};
        });
        add("Form_f1", [](LayoutAuditTest& t) {
            t.main_->mnuformula1_Click();
            return QStringList{"Form_f1"};
        });
        add("Form_f1 (Nuovo GP)", [](LayoutAuditTest& t) {
            // The panel opens with the drivers and teams of the last grand
            // prix ("Red Bull Racing") in its boxes.
            t.main_->mnuformula1_Click();
            auto* w = form<qd::archives::ui::Form_f1>("Form_f1");
            if (w) w->cmdnewgp->click();
            // Leaving the window afterwards drops the unsaved grand prix.
            t.services_->message_answers.push_back(qd::ui::vbNo);
            return with_panel("Form_f1", w ? w->Frame_newgp : nullptr);
        });
        add("Form_f1a", [](LayoutAuditTest& t) {
            t.main_->mnuformula1_Click();
            if (auto* w = form<qd::archives::ui::Form_f1>("Form_f1")) w->cmdnuovacomp_Click();
            return QStringList{"Form_f1a"};
        });
        add("Form_f1b", [](LayoutAuditTest& t) {
            t.main_->mnuformula1_Click();
            if (auto* w = form<qd::archives::ui::Form_f1>("Form_f1")) w->cmdvis_gp_Click();
            return QStringList{"Form_f1b"};
        });
        add("Form_f1c", [](LayoutAuditTest& t) {
            t.main_->mnuformula1_Click();
            if (auto* w = form<qd::archives::ui::Form_f1>("Form_f1")) w->cmdpiloti_Click();
            return QStringList{"Form_f1c"};
        });
        add("Form_f1d", [](LayoutAuditTest& t) {
            t.main_->mnuformula1_Click();
            if (auto* w = form<qd::archives::ui::Form_f1>("Form_f1")) w->cmdriepilogo_Click();
            return QStringList{"Form_f1d"};
        });
        add("Form_scelta_camp", [](LayoutAuditTest& t) {
            t.main_->mnusccalcio_Click();
            return QStringList{"Form_scelta_camp"};
        });
        // The cup-match picker with the matches of a cup and one of them chosen.
        add("Form_scelta_camp (Coppe)", [](LayoutAuditTest& t) {
            t.main_->mnusccalcio_Click();
            if (auto* c = form<qd::analysis::ui::Form_scelta_camp>("Form_scelta_camp")) {
                c->Command7->click();  // "Coppe & Competizioni Varie"
                c->ListView1->select_item(1);
                c->ListView1_Click(1);
            }
            return QStringList{"Form_scelta_camp"};
        });
        add("Form_scelta_camp (predictions)", [](LayoutAuditTest& t) {
            t.main_->mnuAlta_Click();
            return QStringList{"Form_scelta_camp"};
        });
        add("frmapri", [](LayoutAuditTest& t) {
            t.main_->mnuapri_Click();
            return QStringList{"frmapri"};
        });
        add("Form_handicap", [](LayoutAuditTest& t) {
            t.main_->mnuhandicap_Click();
            return QStringList{"Form_handicap"};
        });
        add("frmSplash (about)", [](LayoutAuditTest& t) {
            t.main_->mnuinfo_Click();
            return QStringList{"frmSplash"};
        });
        add("form_ProgressBar", [](LayoutAuditTest& t) {
            auto* w = new form_ProgressBar(t.main_);
            w->show();
            return QStringList{"form_ProgressBar"};
        });
        add("frmCasaFuoricasa", [](LayoutAuditTest& t) {
            // A press on the home team of the first match: the standings and
            // the results window beside them.
            if (auto* w = t.searched_betting_window()) qd::test::ProgramSession::press(*w->MSFlexGrid1, 2, 0);
            return QStringList{"frmcampionati", "frmCasaFuoricasa"};
        });
        add("frmRisultatiTempoReale", [](LayoutAuditTest& t) {
            auto* w = new frmRisultatiTempoReale();
            t.main_->attach_child(w);
            show_form(w);
            return QStringList{"frmRisultatiTempoReale"};
        });
        add("Form_msg", [](LayoutAuditTest& t) {
            auto* w = new Form_msg();
            w->txtmessaggio->setPlainText(QStringLiteral("Aggiornamento archivi del 14/12/2026."));
            w->show();
            return QStringList{"Form_msg"};
        });
        add("frm_pronostici", [](LayoutAuditTest& t) {
            if (auto* w = t.searched_betting_window()) {
                w->cmd_pronostici->click();
                w->cmd_probMedia->click();
            }
            return QStringList{"frm_pronostici"};
        });
        add("Form_piramide", [](LayoutAuditTest& t) {
            if (auto* w = t.searched_betting_window()) w->cmd_piramide->click();
            return QStringList{"Form_piramide"};
        });
        add("Form_f1e", [](LayoutAuditTest& t) {
            t.main_->mnuscformula1_Click();
            return QStringList{"Form_f1e"};
        });
        // Its grands prix shown, one of them chosen.
        add("Form_f1e (Gran Premi)", [](LayoutAuditTest& t) {
            t.main_->mnuscformula1_Click();
            if (auto* picker = form<qd::f1analysis::ui::Form_f1e>("Form_f1e")) {
                picker->ListView1->select_item(1);
                picker->ListView1_Click();
            }
            return QStringList{"Form_f1e"};
        });
        // The betting, decomposition and link windows.
        add("frmquadrivo", [](LayoutAuditTest& t) {
            t.betting_window(9);
            return QStringList{"frmquadrivo"};
        });
        // The panels that take the betting window over: the print options of
        // "Tabulato" after "Integrali", the probability print options, the
        // bet viewer.
        add("frmquadrivo (Tabulato)", [](LayoutAuditTest& t) {
            auto* w = t.betting_window(9);
            if (w) {
                w->Command12_Click();
                w->cmdtabulato_Click();
            }
            return with_panel("frmquadrivo", w ? w->pic_stampa : nullptr);
        });
        add("frmquadrivo (Stampa Probabilità)", [](LayoutAuditTest& t) {
            auto* w = t.betting_window(9);
            if (w) w->Command10_Click();
            return with_panel("frmquadrivo", w ? w->pic_st_pr : nullptr, true);
        });
        add("frmquadrivo (Video)", [](LayoutAuditTest& t) {
            auto* w = t.betting_window(9);
            if (w) {
                w->Command12_Click();
                w->cmdvideo_Click();
            }
            return with_panel("frmquadrivo", w ? w->pic_video : nullptr, true);
        });
        add("form_ANDLINK2", [](LayoutAuditTest& t) {
            if (auto* w = t.betting_window(8)) w->Command8_Click();
            return QStringList{"form_ANDLINK2"};
        });
        add("form_scomp", [](LayoutAuditTest& t) {
            if (auto* w = t.betting_window(9, 1)) {
                w->controllo_scommesse_generate();
                w->aggiorna_prospetto();
                w->Cmdscomposizione_Click();
            }
            return QStringList{"form_scomp"};
        });
        add("form_scomp (Controllo Vincita)", [](LayoutAuditTest& t) {
            if (auto* w = t.betting_window(9, 1)) {
                w->controllo_scommesse_generate();
                w->aggiorna_prospetto();
                w->Cmdscomposizione_Click();
            }
            auto* f = form<qd::decomposition::ui::form_scomp>("form_scomp");
            if (f) {
                f->Command3_Click();        // "Controllo Vincita (Simulato)"
                f->lblctrlsimul_Click(1);   // "Controllo"
            }
            return with_panel("form_scomp", f ? f->wincheck.pic_vincite : nullptr);
        });
        add("Form_f1g", [](LayoutAuditTest& t) {
            t.f1_betting_window();
            return QStringList{"Form_f1g"};
        });
        add("Form_f1g (Tabulato)", [](LayoutAuditTest& t) {
            auto* w = t.f1_betting_window();
            if (w) {
                w->Command12_Click();
                w->cmdtabulato_Click();
            }
            return with_panel("Form_f1g", w ? w->pic_stampa : nullptr);
        });
        add("Form_f1g (Stampa Probabilità)", [](LayoutAuditTest& t) {
            auto* w = t.f1_betting_window();
            if (w) w->Command10_Click();
            return with_panel("Form_f1g", w ? w->pic_st_pr : nullptr, true);
        });
        add("Form_f1g (Video)", [](LayoutAuditTest& t) {
            auto* w = t.f1_betting_window_with_events();
            if (w) {
                w->Command12_Click();
                w->cmdvideo_Click();
            }
            return with_panel("Form_f1g", w ? w->pic_video : nullptr, true);
        });
        add("form_f1L (from Form_f1g)", [](LayoutAuditTest& t) {
            t.f1_decomposition_window();
            return QStringList{"form_f1L"};
        });
        add("form_f1L (Controllo Vincita)", [](LayoutAuditTest& t) {
            auto* f = t.f1_decomposition_window();
            if (f) {
                f->Command3_Click();        // "Controllo Vincita (Simulato)"
                f->lblctrlsimul_Click(1);   // "Controllo"
            }
            return with_panel("form_f1L", f ? f->wincheck.pic_vincite : nullptr);
        });
        add("form_f1L", [](LayoutAuditTest&) {
            show_form(qd::shell::ui::create_window("form_f1L"));
            return QStringList{"form_f1L"};
        });
        // The decomposition windows filled by their betting windows, and the
        // panels their commands show.
        add("form_f1L (from Form_f1g)", [](LayoutAuditTest& t) {
            t.f1_decomposition_window();
            return QStringList{"form_f1L"};
        });
        add("form_f1L (Controllo Vincita Simulato)", [](LayoutAuditTest& t) {
            if (auto* w = t.f1_decomposition_window()) w->wincheck.Command3->click();
            QCoreApplication::processEvents();
            return QStringList{"form_f1L"};
        });
        add("Form_f1h (from form_f1L)", [](LayoutAuditTest& t) {
            // The Formula 1 decomposition's "Filtro AND/LINK": the editor
            // shows its range label "da 0 a 0" beside "Ammessi".
            if (auto* w = t.f1_decomposition_window()) QTest::mouseClick(w->cmdfiltro, Qt::LeftButton);
            QCoreApplication::processEvents();
            return QStringList{"Form_f1h"};
        });
        add("form_ANDLINK (from form_scomp)", [](LayoutAuditTest& t) {
            // The football decomposition's "Filtro AND/LINK" on its pairs:
            // the editor's "Applica Filtro" reads "Applicazione".
            if (auto* w = t.decomposition_window()) {
                QTest::mouseClick(w->Check1[0], Qt::LeftButton);
                QTest::mouseClick(w->cmdfiltro, Qt::LeftButton);
            }
            QCoreApplication::processEvents();
            return QStringList{"form_ANDLINK"};
        });
        add("form_scomp (Stabilizza Resa)", [](LayoutAuditTest& t) {
            if (auto* w = t.decomposition_window()) {
                // The largest group alone (its one bet yields).
                QCheckBox* largest = nullptr;
                for (QCheckBox* box : w->Check1)
                    if (box->isEnabled()) largest = box;
                for (QCheckBox* box : w->Check1)
                    if (box->isEnabled() && box->isChecked() != (box == largest)) box->click();
                w->panel.Command13->click();
            }
            QCoreApplication::processEvents();
            return QStringList{"form_scomp"};
        });
        add("form_scomp (Inserimento Quote)", [](LayoutAuditTest& t) {
            if (auto* w = t.decomposition_window()) qd::test::double_click(w->lbldesc[1]);
            QCoreApplication::processEvents();
            return QStringList{"form_scomp"};
        });
        // The window as the user finds it after the odds of the fifth match
        // were confirmed, after a simulated win check left with the winnings
        // panel's "Esci", and with the print options shown.
        add("form_scomp (Inserimento Quote confermato)", [](LayoutAuditTest& t) {
            if (auto* w = t.decomposition_window()) {
                qd::test::double_click(w->lbldesc[5]);
                auto* panel = w->findChild<QWidget*>("Framequote");
                auto* name = w->findChild<QLineEdit*>("txtbkm_0");
                auto* odds = w->findChild<QLineEdit*>("txtquota_0");
                auto* confirm = w->findChild<QPushButton*>("Command6");
                if (panel && panel->isVisible() && name && odds && confirm) {
                    for (auto [box, text] : {std::pair{name, "Snai"}, std::pair{odds, "1,90"}}) {
                        box->setFocus();
                        box->selectAll();
                        QTest::keyClicks(box, text);
                    }
                    QTest::mouseClick(confirm, Qt::LeftButton);
                }
            }
            QCoreApplication::processEvents();
            auto* w = form<qd::decomposition::ui::form_scomp>("form_scomp");
            auto* panel = w ? w->findChild<QWidget*>("Framequote") : nullptr;
            if (panel && panel->isVisible()) return QStringList{"form_scomp (its odds panel stayed open)"};
            return QStringList{"form_scomp"};
        });
        add("form_scomp (Controllo Vincita Simulato, Esci)", [](LayoutAuditTest& t) {
            if (auto* w = t.decomposition_window()) {
                QTest::mouseClick(w->wincheck.Command3, Qt::LeftButton);
                for (QCheckBox* box : w->wincheck.Checksimul)
                    if (box->isVisible() && !box->isChecked()) box->click();  // every match won
                QTest::mouseClick(w->wincheck.lblctrlsimul[1], Qt::LeftButton);  // "Controllo"
                QCoreApplication::processEvents();
                QTest::mouseClick(w->wincheck.Command16, Qt::LeftButton);  // the winnings panel's "Esci"
            }
            QCoreApplication::processEvents();
            return QStringList{"form_scomp"};
        });
        add("form_scomp (Stampa)", [](LayoutAuditTest& t) {
            auto* w = t.decomposition_window();
            if (w) {
                QTest::mouseClick(w->Check1[0], Qt::LeftButton);  // the pairs
                QTest::mouseClick(w->Command1, Qt::LeftButton);
            }
            return with_panel("form_scomp", w ? w->pic_stampa : nullptr);
        });
        add("form_scomp (Filtro AND/LINK over a reduction)", [](LayoutAuditTest& t) {
            // The groups of three reduced with the first guarantee offered;
            // "Filtro AND/LINK" then shows the notice with its tick box.
            auto* w = t.decomposition_window();
            if (w) {
                QTest::mouseClick(w->Check1[1], Qt::LeftButton);
                auto* guarantee = w->findChild<qd::ui::ComboBox*>("Combo1");
                auto* reduce = w->findChild<QPushButton*>("cmdriduzione");
                if (guarantee && reduce && guarantee->ListCount() > 1) {
                    guarantee->setListIndex(1);
                    QTest::mouseClick(reduce, Qt::LeftButton);
                }
                if (w->cmdfiltro->isEnabled()) QTest::mouseClick(w->cmdfiltro, Qt::LeftButton);
            }
            QCoreApplication::processEvents();
            return with_panel("form_scomp", w ? w->Frame_msg : nullptr);
        });
        add("form_ANDLINK", [](LayoutAuditTest&) {
            show_form(qd::shell::ui::create_window("form_ANDLINK"));
            return QStringList{"form_ANDLINK"};
        });
        add("Form_f1h", [](LayoutAuditTest&) {
            show_form(qd::shell::ui::create_window("Form_f1h"));
            return QStringList{"Form_f1h"};
        });
    }

    // The printouts the printout test prints, each by its window's commands.
    using Printout = std::function<void(LayoutAuditTest&)>;
    static const std::vector<std::pair<const char*, Printout>>& printouts()
    {
        static const std::vector<std::pair<const char*, Printout>> list = {
            {"frmquadrivo Riepilogo + Sviluppo",
             [](LayoutAuditTest& t) {
                 if (auto* w = t.betting_window(4)) {
                     w->Command12_Click();  // "Integrali"
                     w->cmdtabulato_Click();
                     w->Option1[1]->setChecked(true);
                     w->cmdstampa_Click();
                 }
             }},
            {"frmquadrivo Stampa Probabilità",
             [](LayoutAuditTest& t) {
                 if (auto* w = t.betting_window(4)) {
                     w->Command10_Click();
                     for (auto* c : w->check_st_pr) c->setChecked(true);
                     w->txtdallapart->setText("1");
                     w->txtallapart->setText("99");
                     w->cmd_stampa_pr_Click();
                 }
             }},
            {"Form_f1g Riepilogo + Sviluppo",
             [](LayoutAuditTest& t) {
                 if (auto* w = t.f1_betting_window_with_events()) {
                     w->Command12_Click();
                     w->cmdtabulato_Click();
                     w->Option1[1]->setChecked(true);
                     w->cmdstampa_Click();
                 }
             }},
            {"Form_f1g Stampa Probabilità",
             [](LayoutAuditTest& t) {
                 if (auto* w = t.f1_betting_window_with_events()) {
                     w->Command10_Click();
                     w->txtdallapart->setText("1");
                     w->txtallapart->setText("99");
                     w->cmd_stampa_pr_Click();
                 }
             }},
            {"form_scomp Riepilogo + Sviluppo",
             [](LayoutAuditTest& t) {
                 if (auto* w = t.betting_window(4, 1)) {
                     w->controllo_scommesse_generate();
                     w->aggiorna_prospetto();
                     w->Cmdscomposizione_Click();
                 }
                 if (auto* f = form<qd::decomposition::ui::form_scomp>("form_scomp")) {
                     QTest::mouseClick(f->Check1[0], Qt::LeftButton);  // the pairs
                     f->Command1_Click();
                     f->Option1[1]->setChecked(true);
                     f->cmdstampa_Click();
                 }
             }},
            {"form_f1L Riepilogo + Sviluppo",
             [](LayoutAuditTest& t) {
                 if (auto* f = t.f1_decomposition_window()) {
                     QTest::mouseClick(f->Check1[0], Qt::LeftButton);  // the pairs
                     f->Command1_Click();
                     f->Option1[1]->setChecked(true);
                     f->cmdstampa_Click();
                 }
             }},
            {"frmcampionati Stampa Classifica",
             [](LayoutAuditTest& t) {
                 t.main_->mnucampionato_seleziona_Click();
                 if (auto* w = form<qd::archives::ui::frmcampionati>("frmcampionati")) {
                     w->ListView1->select_item(1);
                     w->ListView1_Click();
                     w->Command1_Click();  // "Classifica"
                     w->Command5_Click();
                 }
             }},
        };
        return list;
    }

    // The panels with buttons of their own that the audit's rows do not
    // open: the odds panels of the betting windows, the editors of the cup
    // and Formula 1 archives, the Formula 1 decomposition's print options,
    // the systems manager's save, duplicate and import panels.
    std::size_t panel_openers_from_ = 0;
    std::shared_ptr<qd::ui::ScriptedUiServices> enter_questions_;
    void add_panel_openers()
    {
        auto add = [this](const char* label, Opener o) { openers_.emplace_back(QString::fromUtf8(label), std::move(o)); };
        add("frmquadrivo (Inserimento Quote)", [](LayoutAuditTest& t) {
            auto* w = t.searched_betting_window();
            if (w) qd::test::ProgramSession::press(*w->MSFlexGrid1, 2, 2);
            return with_panel("frmquadrivo", w ? w->picquote : nullptr);
        });
        add("Form_f1g (Inserimento Quote)", [](LayoutAuditTest& t) {
            auto* w = t.f1_betting_window();
            if (w) {
                w->show();
                QCoreApplication::processEvents();
                qd::test::ProgramSession::press(*w->MSFlexGridF1, 1, 5);
            }
            return with_panel("Form_f1g", w ? w->picquote2 : nullptr);
        });
        add("Form_coppa (Nuova Partita)", [](LayoutAuditTest& t) {
            t.main_->mnucompetizioni_Click();
            auto* w = form<qd::archives::ui::Form_coppa>("Form_coppa");
            if (w && w->ListView1->count() > 0) {
                w->ListView1->select_item(1);
                w->ListView1_Click();
                w->Command1_Click();
            }
            return with_panel("Form_coppa", w ? w->frame_modifica : nullptr);
        });
        add("Form_f1 (Inserimento Dati)", [](LayoutAuditTest& t) {
            t.main_->mnuformula1_Click();
            auto* w = form<qd::archives::ui::Form_f1>("Form_f1");
            if (w) w->Command1->click();
            return with_panel("Form_f1", w ? w->frame_modifica : nullptr);
        });
        add("form_f1L (Stampa)", [](LayoutAuditTest& t) {
            auto* w = t.f1_decomposition_window();
            if (w) {
                QTest::mouseClick(w->Check1[0], Qt::LeftButton);
                QTest::mouseClick(w->Command1, Qt::LeftButton);
            }
            return with_panel("form_f1L", w ? w->pic_stampa : nullptr);
        });
        // The betting window's "Salva Scommessa": the manager in save mode.
        auto save_mode = [](LayoutAuditTest& t) -> qd::systems::ui::frmapri* {
            auto* w = t.searched_betting_window();
            if (!w) return nullptr;
            w->Command9_Click();
            return form<qd::systems::ui::frmapri>("frmapri");
        };
        add("frmapri (Salva Scommessa)", [save_mode](LayoutAuditTest& t) {
            save_mode(t);
            return QStringList{"frmapri"};
        });
        // A system saved, then the manager opened on it with the list's
        // Duplica.
        auto saved_system = [save_mode](LayoutAuditTest& t) -> qd::systems::ui::frmapri* {
            if (auto* m = save_mode(t)) {
                m->txtsistema->setText("tasti");
                m->Command4->click();
            }
            t.unload_all();
            t.main_->mnuapri_Click();
            auto* m = form<qd::systems::ui::frmapri>("frmapri");
            if (m && m->ListView1->count() > 0) m->ListView1->select_item(1);
            return m;
        };
        add("frmapri (Duplica)", [saved_system](LayoutAuditTest& t) {
            auto* m = saved_system(t);
            if (m) m->mnuduplica->trigger();
            return with_panel("frmapri", m ? m->picduplica : nullptr);
        });
        // Importa: the folder chosen holds the system saved above.
        add("frmapri (Importa)", [saved_system](LayoutAuditTest& t) {
            auto* m = saved_system(t);
            if (m && t.enter_questions_)
                t.enter_questions_->folder_answers = {QString::fromStdString((t.dir_->path() / "sistemi").string())};
            if (m) m->mnuimporta->trigger();
            return with_panel("frmapri", m ? m->picimporta : nullptr);
        });
    }

private slots:
    void initTestCase()
    {
        dir_ = std::make_unique<qd::test::TempDir>();
        const std::string folder = dir_->str();
        archive_ = folder + "/archivi/";
        fs::create_directories(archive_);
        fs::create_directories(folder + "/sistemi");
        fs::copy_file(QD_LANG_MDB, folder + "/lang.mdb");
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::ui::set_program_folder(QString::fromStdString(folder));
        mod_var::program_folder = folder;
        mod_var::reload_translations();
        mod_var::language_step(folder);
        mod_var::archive_folder = archive_;
        if (!qd::test::write_demo_archives(archive_)) QSKIP("shared test data missing: ../shared/data/openfootball");

        // Every window as the program registers it.
        qd::shell::register_program_windows();

        // The start routine rebuilds the catalogue lists as the program's does.
        mod_var::set_catalogue_rebuild(
            [](const std::string& folder) { qd::archives::rebuild_catalogue_lists(folder); });
        mod_var::start_main_program_files();
        main_ = new MDIForm1();
        main_->load();
        size_main_window({1366, 768});
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        make_openers();
    }

    void cleanupTestCase()
    {
        if (main_) {
            unload_all();
            delete main_;
        }
        scope_.reset();
        if (!all_findings_.isEmpty()) {
            const QByteArray out = qgetenv("QD_LAYOUT_AUDIT_REPORT");
            if (!out.isEmpty()) {
                QFile f(QString::fromLocal8Bit(out));
                if (f.open(QIODevice::WriteOnly | QIODevice::Text)) f.write(all_findings_.join('\n').toUtf8() + '\n');
            }
        }
        dir_.reset();
    }

    void every_window_shows_every_control_whole_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("opener");
        if (openers_.empty()) make_openers();
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)})
            for (const char* lang : {"italiano", "inglese"})
                for (int i = 0; i < static_cast<int>(openers_.size()); ++i)
                    QTest::addRow("%dx%d %s %s", screen.width(), screen.height(), lang,
                                  qPrintable(openers_[static_cast<std::size_t>(i)].first))
                        << screen << QString::fromLatin1(lang) << i;
    }

    void every_window_shows_every_control_whole()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, language);
        QFETCH(int, opener);
        const auto& [label, open] = openers_[static_cast<std::size_t>(opener)];
        unload_all();
        size_main_window(screen);
        this->language(language.toLatin1().constData());
        services_->calls.clear();
        services_->message_answers.clear();
        const QStringList names = open(*this);
        // The windows settle as the program's event loop lets them (layouts
        // asking again, windows growing to their content).
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        save_picture(screen, language, label, names);
        QStringList findings;
        for (const QString& name : names) {
            qd::ui::Form* w = qd::ui::find_form(name);
            if (!w || !w->isVisible()) {
                findings << (name.contains('(') ? name : QStringLiteral("%1: the window did not open").arg(name));
                continue;
            }
            const bool child = w->parentWidget() != nullptr;
            for (const LayoutFinding& f :
                 qd::test::audit_window(w, child ? main_->mdiArea->viewport() : nullptr, QRect(QPoint(0, 0), screen), stacked))
                findings << qd::test::describe(f);
        }
        findings << language_findings(language == "inglese");
        // No window of the program, audited or not, is drawn inside another's frame.
        for (qd::ui::Form* f : qd::ui::Forms())
            if (f->isVisible() && !names.contains(f->objectName()))
                for (const QWidget* p = f->parentWidget(); p; p = p->parentWidget())
                    if (qobject_cast<const qd::ui::Form*>(p)) {
                        findings << QStringLiteral("%1: (window) is drawn inside the window %2")
                                        .arg(f->objectName(), p->objectName());
                        break;
                    }
        unload_all();
        const QString where = QStringLiteral("%1x%2 %3 ").arg(screen.width()).arg(screen.height()).arg(language);
        for (const QString& f : findings) all_findings_ << where + f;
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("\n") + findings.join('\n')));
    }

    // The printouts of the betting, decomposition and league windows, printed
    // through the windows' own print commands on a recording printer, in
    // both languages: no text of the other language on the pages.
    void every_printout_reads_in_the_interface_language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("printout");
        for (const char* lang : {"italiano", "inglese"})
            for (int i = 0; i < static_cast<int>(printouts().size()); ++i)
                QTest::addRow("%s %s", lang, printouts()[static_cast<std::size_t>(i)].first)
                    << QString::fromLatin1(lang) << i;
    }

    void every_printout_reads_in_the_interface_language()
    {
        QFETCH(QString, language);
        QFETCH(int, printout);
        unload_all();
        size_main_window({1366, 768});
        this->language(language.toLatin1().constData());
        services_->calls.clear();
        services_->message_answers.clear();
        auto* rec = new qd::print::RecordingSurface;
        QStringList texts;
        {
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            printouts()[static_cast<std::size_t>(printout)].second(*this);
            QCoreApplication::processEvents();
            QVERIFY2(rec->documents_ended() > 0, "nothing was printed");
            for (const auto& t : rec->texts()) texts << QString::fromStdString(t.text);
        }
        unload_all();
        const QStringList findings = qd::test::other_language_texts(translations(), texts, language == "inglese");
        for (const QString& f : findings)
            all_findings_ << QStringLiteral("printout %1 %2: ").arg(language, printouts()[static_cast<std::size_t>(printout)].first) + f;
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("\n") + findings.join('\n')));
    }

    void every_window_is_relabelled_whole_on_a_language_switch_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("opener");
        if (openers_.empty()) make_openers();
        for (const auto& [from, to] : {std::pair{"italiano", "inglese"}, std::pair{"inglese", "italiano"}})
            for (int i = 0; i < static_cast<int>(openers_.size()); ++i)
                QTest::addRow("%s to %s %s", from, to, qPrintable(openers_[static_cast<std::size_t>(i)].first))
                    << QString::fromLatin1(from) << QString::fromLatin1(to) << i;
    }

    // The window opened in one language, the language switched through the
    // main window's menu: every loaded window reads the new language.
    void every_window_is_relabelled_whole_on_a_language_switch()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, opener);
        const auto& [label, open] = openers_[static_cast<std::size_t>(opener)];
        unload_all();
        size_main_window({1366, 768});
        this->language(from.toLatin1().constData());
        services_->calls.clear();
        services_->message_answers.clear();
        open(*this);
        QCoreApplication::processEvents();
        this->language(to.toLatin1().constData());
        QCoreApplication::processEvents();
        const QStringList findings = language_findings(to == "inglese");
        unload_all();
        for (const QString& f : findings) all_findings_ << QStringLiteral("switch %1 to %2 ").arg(from, to) + f;
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("\n") + findings.join('\n')));
    }

    // At 1366 x 768 the league chooser shows its commands and the analysis
    // mode without scrolling (only its league list scrolls) and opens centred
    // in the client area; the systems manager opens 250 twips from the top
    // and the left of the client area.
    void chooser_opens_centred_and_systems_manager_at_its_place_with_their_commands_in_view_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("italiano") << QStringLiteral("italiano");
        QTest::newRow("inglese") << QStringLiteral("inglese");
    }
    void chooser_opens_centred_and_systems_manager_at_its_place_with_their_commands_in_view()
    {
        QFETCH(QString, language);
        unload_all();
        size_main_window({1366, 768});
        this->language(language.toLatin1().constData());
        const QWidget* area = main_->mdiArea->viewport();
        const QRect client(area->mapTo(main_, QPoint(0, 0)), area->size());
        auto centred = [&](QWidget* w) {
            const QWidget* frame = qd::ui::window_frame(w);
            const QPoint off = frame->geometry().center() - QRect(QPoint(0, 0), area->size()).center();
            QVERIFY2(std::abs(off.x()) <= 16 && std::abs(off.y()) <= 16,
                     qPrintable(QStringLiteral("%1 is %2, %3 px off the centre").arg(w->objectName()).arg(off.x()).arg(off.y())));
        };

        main_->mnusccalcio_Click();
        QCoreApplication::processEvents();
        auto* c = form<qd::analysis::ui::Form_scelta_camp>("Form_scelta_camp");
        QVERIFY(c && c->isVisible());
        const QWidget* viewport = c->parentWidget();  // the frame's view of the window
        const QRect shown(viewport->mapTo(main_, QPoint(0, 0)), viewport->size());
        for (QWidget* w : {static_cast<QWidget*>(c->cmdconferma_camp), static_cast<QWidget*>(c->Command5),
                           static_cast<QWidget*>(c->Command2), static_cast<QWidget*>(c->Option1[0]),
                           static_cast<QWidget*>(c->Option1[1]), static_cast<QWidget*>(c->txtData)}) {
            const QRect r(w->mapTo(main_, QPoint(0, 0)), w->size());
            auto text = [](const QRect& q) {
                return QStringLiteral("(%1,%2 %3x%4)").arg(q.x()).arg(q.y()).arg(q.width()).arg(q.height());
            };
            QVERIFY2(client.contains(r) && shown.contains(r),
                     qPrintable(QStringLiteral("%1 (%2) at %3 is not in view: client area %4, window shown %5")
                                    .arg(w->objectName(), language, text(r), text(client), text(shown))));
        }
        QVERIFY(c->league_list->verticalScrollBar()->maximum() > 0);  // the list scrolls, not the window
        centred(c);

        unload_all();
        main_->mnuapri_Click();
        QCoreApplication::processEvents();
        auto* manager = qd::ui::find_form("frmapri");
        QVERIFY(manager && manager->isVisible());
        // The manager stands 250 twips from the top and the left of the client area, whole.
        const QWidget* frame = qd::ui::window_frame(manager);
        QCOMPARE(frame->pos(), QPoint(qd::ui::twips_to_px(250), qd::ui::twips_to_px(250)));
        QVERIFY(QRect(QPoint(0, 0), area->size()).contains(frame->geometry()));
        unload_all();
    }

    // The betting and decomposition windows, opened by the commands that
    // open them, stand centred in the client area at the size they took
    // (a window sized while hidden is centred at its final size).
    void betting_windows_open_centred_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("window");
        for (const char* lang : {"italiano", "inglese"})
            for (const char* w : {"frmquadrivo", "Form_f1g", "form_scomp", "form_f1L"})
                QTest::addRow("%s %s", lang, w) << QString::fromLatin1(lang) << QString::fromLatin1(w);
    }
    void betting_windows_open_centred()
    {
        QFETCH(QString, language);
        QFETCH(QString, window);
        unload_all();
        size_main_window({1366, 768});
        this->language(language.toLatin1().constData());
        services_->calls.clear();
        QWidget* w = nullptr;
        if (window == "frmquadrivo") w = searched_betting_window();
        else if (window == "Form_f1g") w = f1_betting_window();
        else if (window == "form_scomp") w = decomposition_window();
        else w = f1_decomposition_window();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QVERIFY2(w && w->isVisible(), qPrintable(window + QStringLiteral(" did not open")));
        const QWidget* area = main_->mdiArea->viewport();
        const QWidget* frame = qd::ui::window_frame(w);
        const QRect room(QPoint(0, 0), area->size());
        const QPoint off = frame->geometry().center() - room.center();
        // A frame as wide (or tall) as the client area cannot be centred
        // across it: it starts at the area's edge.
        const bool fills_width = frame->width() >= room.width(), fills_height = frame->height() >= room.height();
        QVERIFY2((fills_width ? frame->x() == 0 : std::abs(off.x()) <= 16) &&
                     (fills_height ? frame->y() == 0 : std::abs(off.y()) <= 16),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is %6, %7 px off the centre of %8x%9")
                                .arg(window)
                                .arg(frame->x())
                                .arg(frame->y())
                                .arg(frame->width())
                                .arg(frame->height())
                                .arg(off.x())
                                .arg(off.y())
                                .arg(room.width())
                                .arg(room.height())));
        unload_all();
    }

    // The betting window opened by the chooser shows its match rows whole;
    // the odds of the first events, confirmed in the odds panel, bring the
    // amounts in below the grid: the grid keeps its height, so no vertical
    // bar comes and no row is half hidden.
    void betting_grid_keeps_its_rows_when_the_first_events_come_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("events");
        for (const char* lang : {"italiano", "inglese"})
            for (int events : {1, 4})
                QTest::addRow("%s %d", lang, events) << QString::fromLatin1(lang) << events;
    }
    void betting_grid_keeps_its_rows_when_the_first_events_come()
    {
        QFETCH(QString, language);
        QFETCH(int, events);
        unload_all();
        size_main_window({1366, 768});
        this->language(language.toLatin1().constData());
        auto* w = searched_betting_window();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QVERIFY(w && w->isVisible());
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        const int height = g.height();
        const bool bar = g.verticalScrollBar()->isVisible();
        for (int e = 0; e < events; ++e) {
            // Match rows start at grid row 2, event columns at column 2.
            qd::test::ProgramSession::press(g, 2 + e, 2);
            QVERIFY(w->picquote->isVisible());
            w->cmbquota->setEditText("1,85");
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        }
        QVERIFY2(g.height() >= height && g.verticalScrollBar()->isVisible() == bar,
                 qPrintable(QStringLiteral("grid %1 px tall with%2 a vertical bar before, %3 px with%4 after")
                                .arg(height)
                                .arg(bar ? "" : "out")
                                .arg(g.height())
                                .arg(g.verticalScrollBar()->isVisible() ? "" : "out")));
        unload_all();
    }

    // The betting windows' grids scrolled step by step through their whole
    // width with the window's own bar: at every step the event buttons over
    // the columns (and every other control) show whole.
    void betting_grid_headings_show_whole_at_every_scroll_step_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("italiano") << QStringLiteral("italiano");
        QTest::newRow("inglese") << QStringLiteral("inglese");
    }
    void betting_grid_headings_show_whole_at_every_scroll_step()
    {
        QFETCH(QString, language);
        unload_all();
        size_main_window({1366, 768});
        this->language(language.toLatin1().constData());
        auto* w = searched_betting_window();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QVERIFY(w && w->isVisible());
        QScrollBar* bar = w->HScroll1;
        QVERIFY(bar->isVisible() && bar->maximum() > 0);
        QStringList findings;
        for (int guard = 0; guard < 200; ++guard) {
            QCoreApplication::processEvents();
            for (const LayoutFinding& f :
                 qd::test::audit_window(w, main_->mdiArea->viewport(), QRect(0, 0, 1366, 768), stacked))
                findings << QStringLiteral("at %1: %2").arg(bar->value()).arg(qd::test::describe(f));
            if (bar->value() >= bar->maximum()) break;
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        }
        QCOMPARE(bar->value(), bar->maximum());
        unload_all();
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("\n") + findings.join('\n')));
    }

    // A panel that takes the betting window over shows its own title; the
    // language switched while it shows relabels it, and closing it gives the
    // window's own title back in the language of the moment.
    void panel_titles_follow_the_language_switch_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("Stampa Probabilità") << QStringLiteral("probabilities");
        QTest::newRow("Video") << QStringLiteral("viewer");
    }
    void panel_titles_follow_the_language_switch()
    {
        QFETCH(QString, panel);
        unload_all();
        size_main_window({1366, 768});
        language("italiano");
        auto* w = searched_betting_window();
        QVERIFY(w);
        // Two events on each of the first two matches, their odds confirmed.
        for (int m = 0; m < 2; ++m)
            for (int e = 0; e < 2; ++e) {
                qd::test::ProgramSession::press(*w->MSFlexGrid1, 2 + m, 2 + e);
                QVERIFY(w->picquote->isVisible());
                w->cmbquota->setEditText("1,85");
                QTest::mouseClick(w->Command4, Qt::LeftButton);
            }
        QCoreApplication::processEvents();
        const QString own_italian = w->windowTitle();
        QPushButton* close = nullptr;
        if (panel == "probabilities") {
            QTest::mouseClick(w->Command10, Qt::LeftButton);
            close = w->cmdannulla_st_pr;
        } else {
            QVERIFY(w->Command12->isEnabled());
            QTest::mouseClick(w->Command12, Qt::LeftButton);  // "Integrali"
            QCoreApplication::processEvents();
            QVERIFY(w->cmdvideo->isEnabled());
            QTest::mouseClick(w->cmdvideo, Qt::LeftButton);
            close = w->Command15;
        }
        QCoreApplication::processEvents();
        const QString panel_italian = w->windowTitle();
        QVERIFY(panel_italian != own_italian);
        language("inglese");
        QCOMPARE(w->windowTitle(), QString::fromStdString(mod_var::translate_text(panel_italian.toStdString())));
        QVERIFY(w->windowTitle() != panel_italian);
        QTest::mouseClick(close, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(w->windowTitle(), QString::fromStdString(mod_var::translate_text(own_italian.toStdString())));
        QVERIFY(w->windowTitle() != own_italian);
        language("italiano");
        QCOMPARE(w->windowTitle(), own_italian);
        unload_all();
    }

    // The Formula 1 archive window opened from the main menu shows every
    // heading and every cell of its grid whole (no text drawn cut), in either
    // language and after the language is switched with the window open.
    void formula1_archive_grid_shows_every_text_whole_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("italiano") << QStringLiteral("italiano") << QStringLiteral("italiano");
        QTest::newRow("inglese") << QStringLiteral("inglese") << QStringLiteral("inglese");
        QTest::newRow("italiano to inglese") << QStringLiteral("italiano") << QStringLiteral("inglese");
        QTest::newRow("inglese to italiano") << QStringLiteral("inglese") << QStringLiteral("italiano");
    }
    void formula1_archive_grid_shows_every_text_whole()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        unload_all();
        size_main_window({1366, 768});
        language(from.toLatin1().constData());
        main_->mnuformula1_Click();
        language(to.toLatin1().constData());
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        auto* w = form<qd::archives::ui::Form_f1>("Form_f1");
        QVERIFY(w && w->isVisible());
        const qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        QVERIFY(g.Rows() > 1);
        QStringList cut;
        for (int r = 0; r < g.Rows(); ++r)
            for (int c = 0; c < g.Cols(); ++c)
                if (const QString t = g.cut_cell_text(r, c); !t.isEmpty())
                    cut << QStringLiteral("row %1 column %2: \"%3\"").arg(r).arg(c).arg(t);
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut: ") + cut.join(QStringLiteral(", "))));
        // The grid still shows its columns whole inside the window.
        const auto findings = qd::test::audit_window(w, main_->mdiArea->viewport(), QRect(0, 0, 1366, 768), stacked);
        QStringList described;
        for (const LayoutFinding& f : findings) described << qd::test::describe(f);
        QVERIFY2(described.isEmpty(), qPrintable(described.join('\n')));
        unload_all();
    }

    // The Formula 1 archive window of a program folder without any
    // championship shows its grid's headings whole in either language.
    void formula1_archive_headings_show_whole_before_any_championship_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("italiano") << QStringLiteral("italiano");
        QTest::newRow("inglese") << QStringLiteral("inglese");
    }
    void formula1_archive_headings_show_whole_before_any_championship()
    {
        QFETCH(QString, language);
        unload_all();
        size_main_window({1366, 768});
        this->language(language.toLatin1().constData());
        const fs::path empty = dir_->path() / "no_championships";
        fs::create_directories(empty);
        const std::string kept = mod_var::archive_folder;
        mod_var::archive_folder = empty.string() + "/";
        main_->mnuformula1_Click();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        auto* w = form<qd::archives::ui::Form_f1>("Form_f1");
        QStringList findings;
        if (!w || !w->isVisible()) findings << QStringLiteral("the window did not open");
        if (w && w->ListView1->count() != 0) findings << QStringLiteral("a championship is listed");
        if (w && w->isVisible())
            for (const LayoutFinding& f : qd::test::audit_window(w, main_->mdiArea->viewport(), QRect(0, 0, 1366, 768), stacked))
                findings << qd::test::describe(f);
        unload_all();
        mod_var::archive_folder = kept;
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("\n") + findings.join('\n')));
    }

    // The bet viewer of the Formula 1 betting window, opened by "Video"
    // after "Integrali", takes the window over with no empty band beside
    // it; its "Esci" gives the window back as large as it was, whole.
    void formula1_viewer_fits_its_window_and_gives_it_back()
    {
        unload_all();
        size_main_window({1366, 768});
        language("inglese");
        auto* w = f1_betting_window_with_events();
        QVERIFY(w && w->isVisible());
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QWidget* frame = qd::ui::window_frame(w);
        const QSize before = frame->size();
        // One bet is shown at once; several ask for "Integrali" first.
        if (w->Command12->isEnabled()) QTest::mouseClick(w->Command12, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(w->cmdvideo->isEnabled());
        QTest::mouseClick(w->cmdvideo, Qt::LeftButton);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QVERIFY(w->pic_video->isVisible());
        // The viewer, its margins and nothing more across the window.
        const int band = w->width() - (w->pic_video->geometry().right() + 1);
        QVERIFY2(band <= qd::ui::twips_to_px(400),
                 qPrintable(QStringLiteral("%1 px of empty band beside the viewer").arg(band)));
        QStringList findings;
        for (const LayoutFinding& f : qd::test::audit_window(w, main_->mdiArea->viewport(), QRect(0, 0, 1366, 768), stacked))
            findings << qd::test::describe(f);
        QTest::mouseClick(w->Command15, Qt::LeftButton);  // the viewer's "Esci"
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QVERIFY(!w->pic_video->isVisible());
        QCOMPARE(frame->size(), before);
        for (const LayoutFinding& f : qd::test::audit_window(w, main_->mdiArea->viewport(), QRect(0, 0, 1366, 768), stacked))
            findings << qd::test::describe(f);
        unload_all();
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
    }

    // The cup and the Formula 1 archive windows, both open, show both their
    // title bars: the later one does not open exactly over the earlier.
    void cup_and_formula1_archive_windows_open_apart()
    {
        unload_all();
        size_main_window({1366, 768});
        language("italiano");
        main_->mnucompetizioni_Click();
        main_->mnuformula1_Click();
        QCoreApplication::processEvents();
        QWidget* cup = qd::ui::find_form("Form_coppa");
        QWidget* f1 = qd::ui::find_form("Form_f1");
        QVERIFY(cup && f1 && cup->isVisible() && f1->isVisible());
        const QWidget* a = qd::ui::window_frame(cup);
        const QWidget* b = qd::ui::window_frame(f1);
        const int title = a->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, a);
        QVERIFY2(std::abs(b->y() - a->y()) >= title,
                 qPrintable(QStringLiteral("frames at %1,%2 and %3,%4").arg(a->x()).arg(a->y()).arg(b->x()).arg(b->y())));
        unload_all();
    }

    // The winners panel of the football decomposition window, opened and
    // closed again and again, leaves the window as wide as it was.
    void winners_panel_leaves_the_decomposition_window_as_wide_as_before()
    {
        unload_all();
        size_main_window({1366, 768});
        language("italiano");
        auto* w = decomposition_window();
        QVERIFY(w && w->isVisible());
        for (QCheckBox* box : w->Check1)
            if (box->isEnabled() && !box->isChecked()) box->click();
        const QWidget* frame = qd::ui::window_frame(w);
        const int width = frame->width();
        for (int round = 0; round < 3; ++round) {
            w->wincheck.Command3->click();  // "Controllo Vincita (Simulato)"
            for (QCheckBox* box : w->wincheck.Checksimul)
                if (box->isVisible() && !box->isChecked()) box->click();  // every match won
            w->wincheck.lblctrlsimul[1]->click();  // "Controllo"
            QCoreApplication::processEvents();
            QVERIFY(w->wincheck.pic_vincite->isVisible());
            w->wincheck.Command16->click();  // the panel's "Esci"
            QCoreApplication::processEvents();
            QCOMPARE(frame->width(), width);
        }
        unload_all();
    }

    // Return on every button of every window and panel above: the window
    // opened afresh for each button (on the program folder as it was), the
    // button given the focus as Tab gives it, Return pressed: the button is
    // clicked once and its window's command runs, as under the user's click.
    // Every question is answered as Escape (or No) answers it. A button met
    // in an earlier row (the same window, the same control) is not tried
    // again. Run as a test of its own (enter_key_presses_every_focused_button):
    // set QD_ENTER_KEY_TABLE to run it here.
    void return_presses_every_focused_button_data()
    {
        QTest::addColumn<int>("opener");
        if (qEnvironmentVariableIsEmpty("QD_ENTER_KEY_TABLE"))
            QSKIP("run as the test enter_key_presses_every_focused_button");
        if (openers_.empty()) make_openers();
        const std::size_t audited = openers_.size();
        add_panel_openers();
        for (int i = 0; i < static_cast<int>(openers_.size()); ++i)
            QTest::addRow("%s", qPrintable(openers_[static_cast<std::size_t>(i)].first)) << i;
        openers_.resize(audited, openers_.front());  // the audit's own rows stay as they were
        panel_openers_from_ = audited;
    }
    void return_presses_every_focused_button()
    {
        QFETCH(int, opener);
        if (openers_.size() == panel_openers_from_) add_panel_openers();
        const auto& [label, open] = openers_[static_cast<std::size_t>(opener)];
        // Buttons whose click does nothing by design, with the reason.
        static const QMap<QString, QString> kNoCommand = {
            {"Form_f1e Frame_comp/cmdannulla", "the picker's Annulla has no action of its own"},
        };
        // Each button as the user finds it: the window it shows in and its
        // place among the window's controls.
        struct Found {
            QString window, path, caption;
        };
        auto path_of = [](const QWidget* window, const QWidget* w) {
            QStringList parts;
            for (; w && w != window; w = w->parentWidget()) {
                QString part = w->objectName();
                if (part.isEmpty() && w->parentWidget()) {
                    const QList<QWidget*> siblings = w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
                    part = QStringLiteral("%1#%2").arg(QLatin1String(w->metaObject()->className())).arg(siblings.indexOf(w));
                }
                parts.prepend(part);
            }
            return parts.join('/');
        };
        // The program folder's archives and systems as the row found them,
        // given back before every opening: a press that deleted or changed
        // them leaves the next button its window as it was.
        const fs::path folder = dir_->path();
        const fs::path kept = folder / "kept_by_the_enter_key_table";
        fs::remove_all(kept);
        fs::create_directories(kept);
        for (const char* sub : {"archivi", "sistemi"})
            fs::copy(folder / sub, kept / sub, fs::copy_options::recursive);
        auto give_folder_back = [&] {
            for (const char* sub : {"archivi", "sistemi"}) {
                fs::remove_all(folder / sub);
                fs::copy(kept / sub, folder / sub, fs::copy_options::recursive);
            }
        };
        // Every question the press asks answered as Escape, or No, answers
        // it; those of the windows' unloading by their default buttons, then
        // by No (the work let go) for a window that stays.
        struct Declining : qd::ui::ScriptedUiServices {
            bool declining = false;
            bool letting_go = false;
            int message_box(const QString& prompt, int buttons, const QString& title, QWidget* parent) override {
                const int answer = ScriptedUiServices::message_box(prompt, buttons, title, parent);
                const std::vector<int> answers = qd::ui::message_box_answers(buttons);
                if (letting_go && std::ranges::find(answers, qd::ui::vbNo) != answers.end()) return qd::ui::vbNo;
                return declining ? qd::ui::message_box_dismissed_answer(buttons) : answer;
            }
        };
        const auto questions = std::make_shared<Declining>();
        enter_questions_ = questions;
        qd::ui::ScopedServices declining(questions);
        // Printouts go to paper that nobody reads.
        qd::print::ScopedPrinter recorded{std::make_unique<qd::print::RecordingSurface>()};
        auto reopen = [&] {
            unload_all();
            if (!qd::ui::Forms().empty()) {
                // Work a press left (a new match in its editor) let go.
                questions->letting_go = true;
                unload_all();
                questions->letting_go = false;
            }
            give_folder_back();
            size_main_window({1366, 768});
            language("italiano");
            const QStringList names = open(*this);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            return names;
        };
        static QSet<QString> tried;
        std::vector<Found> buttons;
        QStringList findings;
        for (const QString& name : reopen()) {
            qd::ui::Form* w = qd::ui::find_form(name);
            if (!w || !w->isVisible()) {
                findings << (name.contains('(') ? name : QStringLiteral("%1: the window did not open").arg(name));
                continue;
            }
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (!b->isVisible() || !b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus)) continue;
                // A panel over the window keeps the keys: what it covers takes none.
                if (const QWidget* p = w->panel_keeping_keys(); p && p != b && !p->isAncestorOf(b)) continue;
                const QString key = name + QLatin1Char(' ') + path_of(w, b);
                if (tried.contains(key)) continue;
                tried.insert(key);
                buttons.push_back({name, path_of(w, b), b->text()});
            }
        }
        for (const Found& f : buttons) {
            reopen();
            const QString key = f.window + QLatin1Char(' ') + f.path;
            const QString what = QStringLiteral("%1 \"%2\"").arg(key, f.caption);
            qd::ui::Form* w = qd::ui::find_form(f.window);
            QPushButton* b = nullptr;
            if (w)
                for (QPushButton* c : w->findChildren<QPushButton*>())
                    if (path_of(w, c) == f.path) b = c;
            if (!b || !b->isVisible() || !b->isEnabled()) {
                findings << what + QStringLiteral(": not shown enabled when the window opens again");
                continue;
            }
            QApplication::setActiveWindow(w->window());
            b->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != b) {
                findings << what + QStringLiteral(": does not take the focus");
                continue;
            }
            QSignalSpy clicked(b, &QAbstractButton::clicked);
            const QPointer<qd::ui::Form> window(w);
            const std::uint64_t handlers = qd::ui::handlers_run_for(w);
            questions->declining = true;
            QTest::keyClick(b, Qt::Key_Return);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            questions->declining = false;
            if (clicked.count() != 1) {
                findings << what + QStringLiteral(": clicked %1 times by Return").arg(clicked.count());
                continue;
            }
            // The window's command ran (a window that left with it ran it).
            if (window && window->is_loaded() && qd::ui::handlers_run_for(window) == handlers && !kNoCommand.contains(key))
                findings << what + QStringLiteral(": Return ran no command of the window");
        }
        unload_all();
        give_folder_back();
        fs::remove_all(kept);
        enter_questions_.reset();
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("\n") + findings.join('\n')));
    }
};

QTEST_MAIN(LayoutAuditTest)
#include "layout_audit_test.moc"
