// The predictions window and the pyramid window in the program started
// offscreen with the demo archives, reached as a user reaches them: the main
// menu's predictions commands with their compact chooser, and the betting
// window's "Pronostici" and "Piramide". Checked: what the windows show and
// print, where they stand (child windows of the main window, none inside
// another), what comes back when they close, and the main menus after each
// step; a predictions command left without a run leaves nothing behind.
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <tuple>
#include <variant>

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "analysis/ui/Form_scelta_camp.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/print/printer_service.h"
#include "platform/runtime/dates.h"
#include "platform/print/qt_printer.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "predictions/predictions_table.h"
#include "predictions/ui/Form_piramide.h"
#include "predictions/ui/frm_pronostici.h"
#include "shell/mod_var.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/shell/program_session.h"

namespace pr = qd::predictions;
using qd::analysis::ui::Form_scelta_camp;
using qd::betting::ui::frmquadrivo;
using qd::test::ProgramSession;

namespace {

QString translated(const char* italian) { return QString::fromStdString(mod_var::translate_text(italian)); }

int images_of(const qd::print::RecordingSurface& p) {
    return static_cast<int>(std::count_if(p.ops().begin(), p.ops().end(), [](const qd::print::RecordedOp& op) {
        return std::holds_alternative<qd::print::ImageOp>(op);
    }));
}

// Pages of a recorded document: the first page, then one per page break.
int pages_of(const qd::print::RecordingSurface& p) {
    int pages = 0;
    for (const auto& op : p.ops())
        if (std::holds_alternative<qd::print::BeginDocOp>(op) || std::holds_alternative<qd::print::PageBreakOp>(op))
            ++pages;
    return pages;
}

std::vector<qd::print::ImageOp> images_on_pages(const qd::print::RecordingSurface& p) {
    std::vector<qd::print::ImageOp> out;
    for (const auto& op : p.ops())
        if (const auto* i = std::get_if<qd::print::ImageOp>(&op)) out.push_back(*i);
    return out;
}

}  // namespace

class PredictionsWindowsTest : public QObject {
    Q_OBJECT
    ProgramSession program_;

    frmquadrivo* betting_window() { return program_.open_betting_window(); }

    // "Pronostici", a level, the question answered Yes: the predictions
    // table (nullptr when the run found too few matches).
    frm_pronostici* predictions(frmquadrivo& w, bool media) {
        QTest::mouseClick(w.cmd_pronostici, Qt::LeftButton);
        program_.services->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(media ? w.cmd_probMedia : w.cmd_probAlta, Qt::LeftButton);
        QCoreApplication::processEvents();
        return ProgramSession::form<frm_pronostici>("frm_pronostici");
    }

    // The compact chooser of a main menu predictions command: what it shows.
    QString compact_chooser_faults(Form_scelta_camp* c) {
        QStringList faults;
        if (!c) return "no chooser";
        if (c->windowTitle() != translated("Pronostici")) faults << "caption " + c->windowTitle();
        for (QWidget* w : {static_cast<QWidget*>(c->Option1[1]), static_cast<QWidget*>(c->txtData),
                           static_cast<QWidget*>(c->cmbGG), static_cast<QWidget*>(c->Label2_0),
                           static_cast<QWidget*>(c->Command5), static_cast<QWidget*>(c->cmdconferma_camp)})
            if (!w->isVisible()) faults << w->objectName() + " hidden";
        for (QWidget* w : {static_cast<QWidget*>(c->Option1[0]), static_cast<QWidget*>(c->Command2),
                           static_cast<QWidget*>(c->Command7), static_cast<QWidget*>(c->Combo1),
                           static_cast<QWidget*>(c->CMBCAMPIONATOB), static_cast<QWidget*>(c->Check3),
                           static_cast<QWidget*>(c->Frame_comp)})
            if (w->isVisible()) faults << w->objectName() + " shown";
        for (int i = 0; i < qd::analysis::search_league_slots; ++i)
            if (c->Check1[i]->isVisible() || c->lblserie[i]->isVisible()) faults << "league " + c->lblserie[i]->text() + " shown";
        if (!c->Option1[1]->isChecked()) faults << "not by date";
        if (c->Label2_0->text() != translated("Elaborazione Archivi ...")) faults << "progress line " + c->Label2_0->text();
        // The whole window in its frame, inside the client area, no scrolling.
        const QMdiSubWindow* frame = qd::ui::mdi_frame_of(c);
        const QRect area = program_.main->mdiArea->viewport()->rect();
        if (!frame || !area.contains(frame->geometry())) faults << "frame outside the client area";
        const QSize asked = qd::ui::asked_size(c);
        if (c->width() < asked.width() || c->height() < asked.height()) faults << "window cut in its frame";
        return faults.join("; ");
    }

private slots:
    void initTestCase() {
        // Beside the demo archives, four more leagues of 2019/20 whose last
        // match days are still to be played: enough matches for a table of
        // predictions with its bets.
        const auto more = [](const std::string& folder) {
            const struct {
                const char* file;
                const char* code;
                int open_day;
            } leagues[] = {{"openfootball/2019-20/it.1.json", "A", 10},
                           {"openfootball/2019-20/it.2.json", "B", 10},
                           {"openfootball/2019-20/en.1.json", "UK1", 10},
                           {"openfootball/2019-20/es.1.json", "SP1", 10}};
            for (const auto& l : leagues) {
                const auto path = qd::test::shared_data_file(l.file);
                if (path.empty()) return false;
                auto season = qd::test::load_football_season(path);
                for (auto& d : season.match_days)
                    if (d.number >= l.open_day)
                        for (auto& m : d.matches) m.ft_home = m.ft_away = m.ht_home = m.ht_away = std::nullopt;
                qd::test::archive_league(folder, l.code, "2019/2020", season);
            }
            qd::test::rebuild_lists(folder);
            return true;
        };
        if (!program_.start(QD_LANG_MDB, "italiano", more)) QSKIP("shared test data missing: ../shared/data/openfootball");
    }
    void cleanupTestCase() { program_.stop(); }
    void cleanup() { program_.close_windows(); }

    // "Pronostici > Probabilità Media", the compact chooser, a date typed,
    // CALCOLO: the predictions table alone, the chooser and the betting
    // window gone, the main menus enabled; "CHIUDI" leaves nothing. At the
    // high level the same analysis keeps too few matches: the message, and
    // nothing left on screen.
    void predictions_from_the_main_menu_data() {
        QTest::addColumn<bool>("media");
        QTest::addColumn<bool>("table");
        QTest::newRow("Medio/Alta") << true << true;
        QTest::newRow("Alta") << false << false;
    }
    void predictions_from_the_main_menu() {
        QFETCH(bool, media);
        QFETCH(bool, table);
        QCOMPARE(program_.menus(), QString("E"));
        (media ? program_.main->mnuMedia : program_.main->mnuAlta)->trigger();
        auto* chooser = ProgramSession::form<Form_scelta_camp>("Form_scelta_camp");
        QCOMPARE(program_.standing(chooser), QString());
        QCOMPARE(compact_chooser_faults(chooser), QString());
        QVERIFY(!qd::ui::find_form("form_ProgressBar"));
        QVERIFY(!ProgramSession::form<frmquadrivo>("frmquadrivo")->isVisible());
        QCOMPARE(program_.menus(), QString("D"));
        QCOMPARE(mod_var::prediction_level, std::string(media ? "Media" : "Alta"));

        // France's 29th match day, by date.
        chooser->txtData->setFocus();
        chooser->txtData->selectAll();
        QTest::keyClicks(chooser->txtData, "13/03/2020");
        QTest::keyClick(chooser->txtData, Qt::Key_Tab);
        chooser->cmbGG->setFocus();
        QTest::keyClicks(chooser->cmbGG, "2");
        QCOMPARE(chooser->cmbGG->currentText(), QString("2"));
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mod_var::prediction_level.empty());
        const QStringList messages = program_.take_messages();
        QVERIFY(!qd::ui::find_form("Form_scelta_camp"));
        QVERIFY(!qd::ui::find_form("frmquadrivo"));
        QVERIFY(!qd::ui::find_form("form_ProgressBar"));
        auto* w = ProgramSession::form<frm_pronostici>("frm_pronostici");
        if (table) {
            QCOMPARE(messages, QStringList());
            QCOMPARE(program_.standing(w), QString());
            QVERIFY(w->table().size() >= 2);
            for (const auto& row : w->table()) QVERIFY(!row[pr::col_date].empty());  // dated by the archive
            QCOMPARE(program_.menus(), QString("E"));
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            QCOMPARE(messages, QStringList{translated("Pronostici Statisticamente non Ricavabili")});
            QVERIFY(!w);
        }
        QVERIFY(qd::ui::Forms().empty());
        QCOMPARE(program_.menus(), QString("E"));
    }

    // A predictions command left by the chooser's "Esci" or by its close box
    // leaves no level pending: "Gestione Scommesse > Calcio" then opens the
    // full chooser, whose CALCOLO opens the betting window.
    void a_predictions_command_left_unrun_leaves_no_level_data() {
        QTest::addColumn<bool>("close_box");
        QTest::newRow("Esci") << false;
        QTest::newRow("close box") << true;
    }
    void a_predictions_command_left_unrun_leaves_no_level() {
        QFETCH(bool, close_box);
        program_.main->mnuAlta->trigger();
        auto* chooser = ProgramSession::form<Form_scelta_camp>("Form_scelta_camp");
        QCOMPARE(compact_chooser_faults(chooser), QString());
        if (close_box)
            qd::ui::mdi_frame_of(chooser)->close();
        else
            QTest::mouseClick(chooser->Command5, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(qd::ui::Forms().empty());
        QVERIFY(mod_var::prediction_level.empty());
        QCOMPARE(program_.menus(), QString("E"));

        program_.main->mnusccalcio->trigger();
        chooser = ProgramSession::form<Form_scelta_camp>("Form_scelta_camp");
        QCOMPARE(program_.standing(chooser), QString());
        QCOMPARE(chooser->windowTitle(), translated("Selezione Campionati da Analizzare"));
        QVERIFY(chooser->Option1[0]->isVisible());
        QVERIFY(chooser->Command2->isVisible());
        int leagues = 0;
        for (int i = 0; i < qd::analysis::search_league_slots; ++i) leagues += chooser->Check1[i]->isVisible() ? 1 : 0;
        QVERIFY(leagues >= 2);
        QTest::mouseClick(chooser->Option1[0], Qt::LeftButton);
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        auto* w = ProgramSession::form<frmquadrivo>("frmquadrivo");
        QCOMPARE(program_.standing(w), QString());
        QVERIFY(!qd::ui::find_form("frm_pronostici"));
        QCOMPARE(program_.take_messages(), QStringList());
        QCOMPARE(program_.menus(), QString("D"));
    }

    // A run from the betting window: the rows sorted by date and league, the
    // sign column marked, 24 triple bets from 8 matches on; a second run
    // replaces the first window with a fresh one.
    void a_run_sorts_its_rows_draws_bets_and_starts_afresh() {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        frm_pronostici* p = predictions(*w, true);
        QCOMPARE(program_.standing(p), QString());
        const std::size_t kept = p->table().size();
        QVERIFY(kept >= 8);
        QCOMPARE(p->MSFlexGrid1->Rows(), static_cast<int>(kept) + 1);
        // By date (the undated last), then by league.
        const auto key = [](const pr::PredictionRow& r) {
            const auto d = qd::rt::parse_date_dmy(r[pr::col_date]);
            return std::tuple(!d.has_value(), d ? qd::rt::to_serial(*d) : 0, r[pr::col_league]);
        };
        for (std::size_t i = 1; i < kept; ++i) QVERIFY(key(p->table()[i - 1]) <= key(p->table()[i]));
        for (int r = 1; r <= static_cast<int>(kept); ++r)
            QCOMPARE(p->MSFlexGrid1->cell_back_color(r, pr::col_sign), QColor(255, 255, 0));
        QCOMPARE(p->bets().size(), std::size_t{24});
        QVERIFY(p->Picture2->isVisibleTo(p));
        QVERIFY(!p->MSFlexGrid2[23]->text_utf8(1, 2).empty());
        QVERIFY(p->VScroll1->maximum() > 0);
        QVERIFY(p->windowTitle().contains("MEDIO/ALTA"));

        QTest::mouseClick(w->cmd_pronostici, Qt::LeftButton);  // behind the table: the user brings it forward
        program_.services->message_answers.push_back(qd::ui::vbYes);
        program_.main->mdiArea->setActiveSubWindow(qd::ui::mdi_frame_of(w));
        QTest::mouseClick(w->cmd_probAlta, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* second = ProgramSession::form<frm_pronostici>("frm_pronostici");
        int tables = 0;
        for (qd::ui::Form* f : qd::ui::Forms()) tables += f->objectName() == "frm_pronostici" ? 1 : 0;
        QVERIFY(tables <= 1);
        if (second) {
            QVERIFY(second->table().size() < kept);
            QVERIFY(!second->windowTitle().contains("MEDIO/ALTA"));
            QCOMPARE(program_.standing(second), QString());
        }
    }

    // The printout: one page per table page and per panel of bets, no blank
    // page; on each table page the whole table of its rows (every column and
    // heading whole, no scroll bar) inside the printed picture, on the paper;
    // every kept match once. The screen layout comes back.
    void predictions_printout_prints_every_kept_match_and_column_whole_one_page_each() {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        frm_pronostici* p = predictions(*w, true);
        QVERIFY(p);
        const std::size_t kept = p->table().size();
        const int table_pages = static_cast<int>(pr::predictions_table_pages(kept).size());
        const int expected_pages = table_pages + (p->bets().empty() ? 0 : 2);
        qd::ui::FlexGrid& g = *p->MSFlexGrid1;
        QCoreApplication::processEvents();
        // On screen every row shows: no bar over the last one.
        const int last = static_cast<int>(kept) - 1;
        QVERIFY(g.rowViewportPosition(last) + g.rowHeight(last) <= g.viewport()->height());
        std::vector<double> screen_widths;
        for (int col = 0; col < pr::prediction_columns; ++col) screen_widths.push_back(g.ColWidth(col));
        const QSize before = p->size();

        std::vector<qd::print::ImageOp> images;
        {
            auto* rec = new qd::print::RecordingSurface;
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            QTest::mouseClick(p->Command2, Qt::LeftButton);  // "STAMPA"
            QCOMPARE(rec->documents_ended(), 1);
            QCOMPARE(pages_of(*rec), expected_pages);
            QCOMPARE(images_of(*rec), expected_pages);
            images = images_on_pages(*rec);
        }
        const qd::print::PageSize area = qd::print::RecordingSurface::default_page();
        for (int k = 0; k < expected_pages; ++k) {
            const auto& im = images[static_cast<std::size_t>(k)];
            QCOMPARE(im.page, k + 1);
            QVERIFY(im.x_pt >= -0.01 && im.y_pt >= -0.01);
            QVERIFY(im.x_pt + im.width_pt <= area.height + 0.01 && im.y_pt + im.height_pt <= area.width + 0.01);
        }
        QCOMPARE(p->size(), before);
        QVERIFY(p->Command2->isVisibleTo(p));
        QVERIFY(!p->title_band->isVisibleTo(p));
        QCOMPARE(p->VScroll1->value(), 0);

        // Each table page as it was printed.
        std::vector<std::string> printed_matches;
        const auto pages = pr::predictions_table_pages(kept);
        QFont bold = g.font();
        bold.setBold(true);
        const QFontMetrics plain_fm(g.font()), bold_fm(bold);
        for (std::size_t k = 0; k < pages.size(); ++k) {
            p->show_table_page(pages[k]);
            QCoreApplication::processEvents();
            // The page as wide as the window shows it again, give or take
            // the grid's border pixels (the table measured again after the
            // screen layout came back).
            QVERIFY2(std::abs(images[k].pixel_width - p->width()) <= 4,
                     qPrintable(QString("printed %1, shown %2").arg(images[k].pixel_width).arg(p->width())));
            QCOMPARE(images[k].pixel_height, p->height());
            QVERIFY(!g.horizontalScrollBar()->isVisible());
            QVERIFY(!g.verticalScrollBar()->isVisible());
            for (int col = 0; col < pr::prediction_columns; ++col) {
                QCOMPARE(g.visible_column_rect(col).width(), g.columnWidth(col));
                const int room = g.columnWidth(col) - 4;
                QString head = g.TextMatrix(0, col);
                head.replace("\r\n", "\n");
                QVERIFY2(bold_fm.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, head).height() <=
                             g.horizontalHeader()->height(),
                         qPrintable(head));
                for (int r = 1; r <= static_cast<int>(kept); ++r)
                    QVERIFY2(plain_fm.horizontalAdvance(g.TextMatrix(r, col)) <= room, qPrintable(g.TextMatrix(r, col)));
            }
            for (int r = 1; r <= static_cast<int>(kept); ++r) {
                const int vr = r - 1;
                if (g.isRowHidden(vr)) continue;
                QVERIFY(g.rowViewportPosition(vr) >= 0);
                QVERIFY(g.rowViewportPosition(vr) + g.rowHeight(vr) <= g.viewport()->height());
                printed_matches.push_back(g.text_utf8(r, pr::col_match));
            }
        }
        std::vector<std::string> in_table;
        for (const auto& row : p->table()) in_table.push_back(row[pr::col_match]);
        QVERIFY(printed_matches == in_table);
        // The grids of bets keep their size; every text fits its column.
        for (const auto* b : p->MSFlexGrid2) {
            QFont head = b->font();
            head.setBold(true);
            QVERIFY(b->font().pointSizeF() >= 6.5);
            for (int r = 0; r < b->Rows(); ++r)
                for (int col = 0; col < b->Cols(); ++col) {
                    const QString text = b->TextMatrix(r, col);
                    const int room = qd::ui::twips_to_px(b->ColWidth(col)) - 4;
                    QVERIFY2(QFontMetrics(r == 0 ? head : b->font()).horizontalAdvance(text) <= room, qPrintable(text));
                }
        }
        QTest::mouseClick(p->Command1, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(program_.standing(w), QString());
    }

    // The same printout on a PDF file: one page per picture, none blank.
    void predictions_printout_on_pdf_has_one_page_per_picture() {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        frm_pronostici* p = predictions(*w, true);
        QVERIFY(p);
        const int expected = static_cast<int>(pr::predictions_table_pages(p->table().size()).size()) +
                             (p->bets().empty() ? 0 : 2);
        QTemporaryDir dir;
        const QString keep = qEnvironmentVariable("QD_KEEP_PRINTOUT");  // a folder to look at the file in
        const std::filesystem::path file =
            std::filesystem::path((keep.isEmpty() ? dir.path() : keep).toStdString()) / "pronostici.pdf";
        {
            qd::print::ScopedPrinter printer{std::make_unique<qd::print::PdfFileSurface>(file)};
            QTest::mouseClick(p->Command2, Qt::LeftButton);
        }
        QFile pdf(QString::fromStdString(file.string()));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QCOMPARE(static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ")),
                 expected);
    }

    void print_failure_restores_the_layout_and_tells_the_user() {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        frm_pronostici* p = predictions(*w, true);
        QVERIFY(p);
        program_.take_messages();
        const QSize before = p->size();
        {
            qd::print::ScopedPrinter printer{qd::print::make_unavailable_printer("offline")};
            QTest::mouseClick(p->Command2, Qt::LeftButton);
        }
        QCOMPARE(p->size(), before);
        QVERIFY(p->Command1->isVisibleTo(p));
        QCOMPARE(program_.take_messages().size(), 1);
        QCOMPARE(program_.standing(p), QString());
    }

    // "Piramide": the advice question (fewer than 100 matches); No leaves
    // the betting window; Yes shows the pyramid in its place, filled from
    // the grid's matches; "Stampa" prints one picture; "Chiudi Piramide"
    // gives the betting window back, in front.
    void pyramid_fills_prints_and_gives_the_betting_window_back() {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        program_.services->message_answers.push_back(qd::ui::vbNo);
        QTest::mouseClick(w->cmd_piramide, Qt::LeftButton);
        QCOMPARE(program_.take_messages().size(), 1);
        QVERIFY(!qd::ui::find_form("Form_piramide"));
        QCOMPARE(program_.standing(w), QString());

        program_.services->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(w->cmd_piramide, Qt::LeftButton);
        QCOMPARE(program_.take_messages().size(), 1);
        auto* pyramid = ProgramSession::form<Form_piramide>("Form_piramide");
        QCOMPARE(program_.standing(pyramid), QString());
        QVERIFY(!w->isVisible());
        QStringList teams;
        for (int r = 2; r < w->MSFlexGrid1->Rows(); ++r)
            teams << w->MSFlexGrid1->TextMatrix(r, 0).left(10) << w->MSFlexGrid1->TextMatrix(r, 1).left(10);
        for (QLabel* l : pyramid->lblpartite) {
            QVERIFY(!l->text().isEmpty());
            QString team = l->text();
            if (team.endsWith('.')) team.chop(1);
            QVERIFY2(teams.contains(team.left(10)), qPrintable(l->text()));
        }
        auto* rec = new qd::print::RecordingSurface;
        {
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            QTest::mouseClick(pyramid->Command2, Qt::LeftButton);
            QCOMPARE(images_of(*rec), 1);
        }
        QVERIFY(pyramid->Command1->isVisibleTo(pyramid));
        QCOMPARE(program_.menus(), QString("D"));
        QTest::mouseClick(pyramid->Command1, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qd::ui::find_form("Form_piramide"));
        QCOMPARE(program_.standing(w), QString());
        QCOMPARE(program_.active_window(), w);
        QCOMPARE(program_.menus(), QString("D"));
    }
};

QTEST_MAIN(PredictionsWindowsTest)
#include "predictions_windows_test.moc"
