// Every window of the program, opened as the program opens it (the main
// menu's commands, the windows' own doors) with archives, a championship and
// a statistics grid to show, on the client area of a 1366 x 768 and of a
// 1920 x 1080 screen, in Italian and in English: no control is cut, crushed,
// hidden outside the window or drawn over another, and unticked check boxes
// show their box. With QD_LAYOUT_AUDIT_REPORT set to a file name, every
// finding of the run is written there, one a line.
#include <QtTest>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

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
#include "platform/ui/forms.h"
#include "platform/ui/twips.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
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
#include "tests/shell/layout_audit.h"
#include "tests/shell/program_session.h"
#include "tests/support/test_support.h"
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
    {"Form_handicap", "Label2", R"(Shape1_\d+|Option1_\d+)", "the caption box behind the two options"},
    {"Form_handicap", R"(Shape1_\d+)", R"(Option1_\d+)", "the coloured band behind an option"},
    {"Form_handicap", "Label1", "Combo1", "the caption box behind the value box"},
    {"Form_coppa", "Frame1", "cmdnuovacomp", "the creation button stands on the help panel"},
    {"Form_f1", "Frame1", "cmdnuovacomp|cmdnuovogp", "the creation buttons stand on the help panel"},
    {"Form_f1e", ".*", "Image[12]", "an empty picture frame of the window's artwork, drawing nothing"},
    {"form_ProgressBar", "Shape1", ".*", "the bordered box behind the message and the progress strip"},
    {"Form_f1e", R"(Shape\d+(_\d+)?)", ".*", "a filled band behind the captions and boxes standing on it"},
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

    void language(const char* lang)
    {
        if (mod_var::current_language == lang) return;
        if (std::string(lang) == "inglese") main_->mnuInglese_Click();
        else main_->mnuItaliano_Click();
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

    void make_openers()
    {
        auto add = [this](const char* label, Opener o) { openers_.emplace_back(QString::fromUtf8(label), std::move(o)); };
        add("frmcampionati", [](LayoutAuditTest& t) {
            t.main_->mnucampionato_seleziona_Click();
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
            auto* w = t.f1_betting_window();
            if (w) {
                w->Command12_Click();
                w->cmdvideo_Click();
            }
            return with_panel("Form_f1g", w ? w->pic_video : nullptr, true);
        });
        add("form_f1L", [](LayoutAuditTest&) {
            show_form(qd::shell::ui::create_window("form_f1L"));
            return QStringList{"form_f1L"};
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
        QCoreApplication::processEvents();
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
        unload_all();
        const QString where = QStringLiteral("%1x%2 %3 ").arg(screen.width()).arg(screen.height()).arg(language);
        for (const QString& f : findings) all_findings_ << where + f;
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("\n") + findings.join('\n')));
    }
};

QTEST_MAIN(LayoutAuditTest)
#include "layout_audit_test.moc"
