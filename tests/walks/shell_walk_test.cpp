// Walks of the main window over open windows: the main menu's predictions
// while an analysis is on screen, the main window's close box with unsaved
// work, the analysis chooser as a user sets it (a refused season range,
// finished seasons, the predictions when the archives end before today), and
// the About window under a window manager.
// Each walk runs in a process of its own (see CMakeLists.txt).
#include <QtTest>
#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmSplash.h"
#include "tests/support/test_support.h"
#include "tests/walks/bet_roads.h"
#include "tests/walks/second_press.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;
using namespace qd::walks;
namespace fs = std::filesystem;

namespace {

// The headings of the program's README (its "## " and "### " lines).
QStringList readme_headings()
{
    QStringList headings;
    std::ifstream in(QD_README);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#", 0) == 0) {
            const QString h = QString::fromStdString(line).remove(QRegularExpression(QStringLiteral("^#+"))).trimmed();
            if (!h.isEmpty()) headings << h;
        }
    return headings;
}

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kUnsaved = "La scommessa non è stata salvata. Uscire senza salvare?";

// The analysis the program then still reaches: Calcio, CALCOLO, the grid.
void football_road_still_open(Walk& walk)
{
    walk.step("Gestione Scommesse > Calcio > CALCOLO: the grid");
    qd::ui::Form* bet = football_grid(walk);
    if (!bet) return;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.check_equal(QString::number(grid->Rows() - grid->FixedRows()), "19", "the matches of the two match days");
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty() && walk.main_menus_enabled(), "nothing left, the main menus enabled",
               walk.shown_windows().join(", "));
}

// A program folder with only the seasons shipped beside the program: the
// first start lays them out (all seasons finished).
fs::path shipped_seasons_folder(const char* name)
{
    const fs::path folder = qd::walks::shared_walk_folder(name);
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "archivi");
    fs::create_directories(folder / "sistemi");
    fs::copy(QD_SHIPPED_SEASONS, folder / "seasons", fs::copy_options::recursive);
    fs::copy_file(QD_LANG_MDB, folder / "lang.mdb", fs::copy_options::overwrite_existing);
    std::ofstream(folder / "nomess").close();
    return folder;
}

// Whether a list shows its text whole in its field.
bool shows_whole_text(const QComboBox* c)
{
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
    return c->fontMetrics().horizontalAdvance(c->currentText()) <= field.width();
}

// The main window's close box with unsaved work: the question of each window
// holding it, once; any answer to stay keeps everything as it was; leaving
// unloads every window and closes the main window (the program ends). One
// program start a case, each in a process of its own.
struct CloseCase {
    const char* state;
    QStringList questions;  // in the order asked
    int stay;               // the answer that keeps the program
    int leave;              // the answer that ends it
};
const CloseCase kCloseCases[] = {
    {"the football betting window, odds typed", {u(kUnsaved)}, qd::ui::vbNo, qd::ui::vbYes},
    {"the Formula 1 decomposition over its betting window, odds typed", {u(kUnsaved)}, qd::ui::vbNo, qd::ui::vbYes},
    {"the cup archive's editor, a match typed", {u("La partita in modifica non è stata salvata.")}, qd::ui::vbCancel,
     qd::ui::vbNo},
    {"the league archive's match day, a goal typed", {u("Le modifiche alla")}, qd::ui::vbCancel, qd::ui::vbNo},
    // Both windows hold the bet: one question for the two.
    {"the football decomposition over its betting window, odds typed", {u(kUnsaved)}, qd::ui::vbNo, qd::ui::vbYes},
};

// The messages seen are the questions, one each, in order.
bool asked_once(const QStringList& seen, const QStringList& questions)
{
    if (seen.size() != questions.size()) return false;
    for (int i = 0; i < seen.size(); ++i)
        if (!seen[i].startsWith(questions[i])) return false;
    return true;
}

void main_window_close(const CloseCase& c)
{
    Walk walk(QStringLiteral("main_close_%1").arg(&c - kCloseCases));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    const QString state = u(c.state);
    walk.step(QStringLiteral("into %1").arg(state));
    qd::ui::Form* shown = nullptr;
    QString typed_box, typed;
    if (state.startsWith("the football")) {
        shown = football_grid(walk);
        typed_box = "lbleventisel";
        if (shown && !state.contains("decomposition")) {
            type_football_odds(walk, shown);
        } else if (shown && type_three_football_odds(walk, shown)) {
            walk.click(shown, "Scomposizione");
            shown = walk.window("form_scomp");
            typed_box.clear();
        }
    } else if (state.startsWith("the Formula 1")) {
        shown = formula1_with_odds(walk);
        if (shown) {
            walk.click(shown, "Scomposizione");
            shown = walk.window("form_f1L");
        }
    } else if (state.startsWith("the league")) {
        walk.menu("Archivi > Gestione  Campionato e Classifica");
        shown = walk.window("frmcampionati");
        if (shown) {
            walk.click_item(shown->findChild<qd::ui::ListView*>("ListView1"), 1);
            walk.type(walk.control(shown, "txtgolcasa1_16"), "7");
            typed_box = "txtgolcasa1_16";
        }
    } else {
        walk.menu("Archivi > Creazione e Gestione Competizioni");
        shown = walk.window("Form_coppa");
        if (shown) {
            walk.click_item(shown->findChild<qd::ui::ListView*>("ListView1"), 1);
            walk.click(shown, "Nuova Partita");
            walk.type(walk.control(shown, "txtarchivio_2"), "Juventus");
            typed_box = "txtarchivio_2";
        }
    }
    WALK_REQUIRE(walk, shown, QStringLiteral("%1 shows").arg(state));
    if (!typed_box.isEmpty()) typed = walk.text(shown, typed_box);
    const QStringList before = loaded_windows();
    const QStringList on_screen = walk.shown_windows();

    walk.step(QStringLiteral("the main window's close box over %1, stay").arg(state));
    for (const QString& q : c.questions) walk.expect_message(q, c.stay);
    const int seen = walk.messages_seen().size();
    walk.check(!walk.main_close_box(), "the main window stays");
    walk.check(asked_once(walk.messages_seen().mid(seen), c.questions), "each window's question, once",
               walk.messages_seen().mid(seen).join(" / "));
    walk.check(loaded_windows() == before && walk.shown_windows() == on_screen, "every window stays as it was",
               loaded_windows().join(", "));
    if (!typed_box.isEmpty()) walk.check_equal(walk.text(shown, typed_box), typed, "the typed work stays");

    walk.step(QStringLiteral("the main window's close box over %1, leave").arg(state));
    for (const QString& q : c.questions) walk.expect_message(q, c.leave);
    const int asked = walk.messages_seen().size();
    walk.check(walk.main_close_box(), "the main window closes: the program ends");
    walk.check(asked_once(walk.messages_seen().mid(asked), c.questions), "each window's question, once",
               walk.messages_seen().mid(asked).join(" / "));
    walk.check(loaded_windows().isEmpty(), "every window unloaded", loaded_windows().join(", "));
    WALK_FINISH(walk);
}

// A virtual screen of 1366 x 768 with the openbox window manager on it, for
// what only a window manager decides (which window takes the focus, where
// Alt+F4 goes); gone with the object. `display` is empty when Xvfb or
// openbox is missing or does not start.
class ScreenWithWindowManager {
public:
    ScreenWithWindowManager()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty() ||
            QStandardPaths::findExecutable("xprop").isEmpty())
            return;
        // A display number no other server holds. A server started at the
        // same moment by another program (another test, another run of
        // the suite) may take it first: the display is ours only once its
        // lock file names our server; otherwise our server exits, and the
        // next number is tried. A screen shared with another program's
        // windows would give the focus and the keys to them.
        QString display;
        for (int n = 170; n < 400 && display.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            xvfb_.start("Xvfb", {QStringLiteral(":%1").arg(n), "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
            if (!xvfb_.waitForStarted()) return;
            const auto ours = [&] {
                QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(n));
                return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == xvfb_.processId() &&
                       QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
            };
            const auto decided = [&] { return xvfb_.state() != QProcess::Running || ours(); };
            if (QTest::qWaitFor(decided, 60000) && xvfb_.state() == QProcess::Running) {
                display = QStringLiteral(":%1").arg(n);
            } else if (xvfb_.state() == QProcess::Running) {
                xvfb_.kill();
                xvfb_.waitForFinished();
                return;
            }
        }
        if (display.isEmpty()) return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        wm_.setProcessEnvironment(env);
        wm_.start("openbox", {});
        if (!wm_.waitForStarted()) return;
        // The window manager runs once it has announced itself on the screen.
        const bool managed = QTest::qWaitFor([&env] {
            QProcess xprop;
            xprop.setProcessEnvironment(env);
            xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            xprop.waitForFinished();
            return xprop.readAllStandardOutput().contains("window id");
        }, 20000);
        if (managed) display_ = display;
    }
    ~ScreenWithWindowManager()
    {
        for (QProcess* p : {&wm_, &xvfb_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10000)) p->kill();
            p->waitForFinished();
        }
    }
    QString display() const { return display_; }

private:
    QProcess xvfb_, wm_;
    QString display_;
};

}  // namespace

class ShellWalks : public QObject {
    Q_OBJECT
private slots:
    void league_window_centred();
    void predictions_over_open_windows();
    void main_close_football() { main_window_close(kCloseCases[0]); }
    void main_close_formula1_decomposition() { main_window_close(kCloseCases[1]); }
    void main_close_cup_editor() { main_window_close(kCloseCases[2]); }
    void main_close_league_match_day() { main_window_close(kCloseCases[3]); }
    void main_close_football_decomposition() { main_window_close(kCloseCases[4]); }
    void chooser_stays_on_screen();
    void predictions_when_the_archives_end();
    void a_double_click_on_calcolo_runs_one_prediction();
    void the_about_window_takes_the_focus_under_a_window_manager();
};

// Pronostici > Probabilità Alta / Medio/Alta from the main menu while an
// analysis is on screen: the analysis goes first, its unsaved work asked
// about (No: everything as it was), never a second betting window beside it.
void ShellWalks::predictions_over_open_windows()
{
    Walk walk("predictions_over");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    struct Case {
        const char* state;
        const char* level;
        int questions;  // the unsaved-work questions the state asks
    };
    const Case cases[] = {{"the analysis chooser", "Probabilità Alta", 0},
                          {"the football betting window, nothing chosen", "Probabilità Medio/Alta", 0},
                          {"the football betting window, odds typed", "Probabilità Alta", 1},
                          {"the Formula 1 betting window, odds typed", "Probabilità Medio/Alta", 1},
                          {"the Formula 1 decomposition over its betting window", "Probabilità Alta", 1}};
    for (const Case& c : cases) {
        const QString state = u(c.state);
        walk.step(QStringLiteral("into %1").arg(state));
        qd::ui::Form* shown = nullptr;
        if (state == "the analysis chooser") {
            walk.menu("Gestione Scommesse > Calcio");
            shown = walk.window("Form_scelta_camp");
        } else if (state.startsWith("the football")) {
            shown = football_grid(walk);
            if (shown && state.endsWith("odds typed")) type_football_odds(walk, shown);
        } else {
            shown = formula1_with_odds(walk);
            if (shown && state.contains("decomposition")) {
                walk.click(shown, "Scomposizione");
                shown = walk.window("form_f1L");
            }
        }
        WALK_REQUIRE(walk, shown, QStringLiteral("%1 shows").arg(state));
        const QStringList before = loaded_windows();
        const QString events = walk.text(shown, "lbleventisel");
        const QString command = u("Pronostici > ") + u(c.level);

        if (c.questions > 0) {
            walk.step(QStringLiteral("%1 over %2, answered No").arg(command, state));
            walk.expect_message(u(kUnsaved), qd::ui::vbNo);
            walk.menu(command);
            walk.check(loaded_windows() == before, "every window stays as it was",
                       loaded_windows().join(", ") + " instead of " + before.join(", "));
            walk.check(walk.window(shown->objectName()) == shown, "the window stays on screen");
            walk.check_equal(walk.text(shown, "lbleventisel"), events, "its chosen events stay");
        }

        walk.step(QStringLiteral("%1 over %2").arg(command, state));
        for (int q = 0; q < c.questions; ++q) walk.expect_message(u(kUnsaved), qd::ui::vbYes);
        walk.menu(command);
        qd::ui::Form* chooser = walk.window("Form_scelta_camp");
        WALK_REQUIRE(walk, chooser, "the predictions chooser opens");
        walk.check_equal(chooser->windowTitle(), "Pronostici", "the predictions chooser's caption");
        walk.check(walk.shown_windows() == QStringList{"Form_scelta_camp"}, "the predictions chooser alone on screen",
                   walk.shown_windows().join(", "));
        // One betting window, loaded hidden behind the chooser; nothing of the
        // analysis that was on screen.
        walk.check_equal(loaded_windows().join(", "), "Form_scelta_camp, frmquadrivo",
                         "the predictions' chooser and hidden betting window alone loaded");

        if (&c == &cases[2]) {
            // The predictions of the French match day 29 (13 and 14 March
            // 2020): searched into the hidden betting window.
            walk.step("CALCOLO for 13/03/2020 + 1 day");
            walk.type(walk.control(chooser, "txtData"), "13/03/2020");
            walk.allow_messages("Pronostici Statisticamente non Ricavabili", qd::ui::vbOK);
            const int seen = walk.messages_seen().size();
            walk.click(chooser, "CALCOLO");
            const QStringList said = walk.messages_seen().mid(seen);
            qd::ui::Form* table = walk.window("frm_pronostici");
            walk.check(table || said.contains("Pronostici Statisticamente non Ricavabili"),
                       "the predictions table or \"no predictions\"", said.join(" / "));
            walk.check(!walk.loaded("frmquadrivo") && !walk.loaded("Form_scelta_camp"),
                       "the chooser and its betting window close after the run", loaded_windows().join(", "));
            if (table) walk.click(table, "Esci");
            walk.check(walk.shown_windows().isEmpty() && walk.main_menus_enabled(),
                       "nothing left, the main menus enabled", walk.shown_windows().join(", "));
            continue;
        }
        walk.click(chooser, "Esci");
        walk.check(loaded_windows().isEmpty(), "Esci closes the chooser and its betting window",
                   loaded_windows().join(", "));
        walk.check(walk.main_menus_enabled(), "the main menus are enabled again");
    }
    football_road_still_open(walk);
    const QStringList said = walk.messages_seen().join("\n").split("\n");
    for (const QString& m : said)
        walk.check(!m.contains("tmp.mdb") && !m.contains(u("La ricerca non è riuscita")), "no search failed", m);
    WALK_FINISH(walk);
}

// The analysis chooser as a user sets it, in both languages: finished
// seasons' match-day lists read "Terminato" whole; a refused season range
// and the tick box of a start season "Precedente" leave the window's size
// as it opened, whole on a 1366 x 768 screen.
void ShellWalks::chooser_stays_on_screen()
{
    Walk walk("chooser_size", shipped_seasons_folder("chooser_size"), false);
    walk.start();
    struct Language {
        const char* menu;      // the switch, from the menu as it reads
        const char* calcio;    // the football analysis command
        const char* finished;  // "Terminato"
        const char* previous;  // "Precedente"
        const char* refused;   // the refused range
    };
    const Language languages[] = {
        {"File > Lingua > Inglese", "Betting Management > Football", "Finished", "Previous",
         "The specified range is not valid."},
        {"File > Language > Italian", "Gestione Scommesse > Calcio", "Terminato", "Precedente",
         "L'intervallo specificato non è valido."}};
    for (const Language& l : languages) {
        walk.step(u(l.menu));
        walk.menu(u(l.menu));
        walk.step(u(l.calcio));
        walk.menu(u(l.calcio));
        qd::ui::Form* chooser = walk.window("Form_scelta_camp");
        WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
        QString why;
        walk.check(walk.shows_whole(chooser, &why), "the chooser shows whole", why);
        int finished = 0;
        for (auto* list : chooser->findChildren<QComboBox*>(QRegularExpression("^cmbgior_camp_\\d+$"))) {
            if (!list->isVisible() || list->currentText() != u(l.finished)) continue;
            ++finished;
            walk.check(shows_whole_text(list), QStringLiteral("%1 reads \"%2\" whole").arg(list->objectName(), u(l.finished)),
                       QStringLiteral("%1 px of text in a %2 px list").arg(list->fontMetrics().horizontalAdvance(list->currentText())).arg(list->width()));
        }
        walk.check(finished >= 4, "the shipped leagues' finished seasons read so", QString::number(finished));
        QWidget* frame = chooser->parentWidget();
        while (frame && !frame->inherits("QMdiSubWindow")) frame = frame->parentWidget();
        WALK_REQUIRE(walk, frame, "the chooser has its frame");
        const QSize opened = frame->size();

        walk.step(QStringLiteral("%1 from %2 on: refused").arg(u(l.previous), u(l.finished)));
        // Ita - A ticked: its seasons offer "Precedente".
        walk.click(chooser, "Check1_0");
        walk.choose(walk.control(chooser, "CMBCAMPIONATOB2"), u(l.previous));
        walk.expect_message(u(l.refused), qd::ui::vbOK);
        walk.click(chooser, "cmdconferma_camp");  // CALCOLO
        walk.settle(50);
        walk.check(walk.shows_whole(chooser, &why), "the chooser still shows whole", why);
        walk.check(frame->size() == opened, "the chooser keeps its size",
                   QStringLiteral("%1x%2, opened %3x%4").arg(frame->width()).arg(frame->height()).arg(opened.width()).arg(opened.height()));

        walk.step(QStringLiteral("the analysis from %1 on").arg(u(l.previous)));
        walk.choose(walk.control(chooser, "CMBCAMPIONATOB"), u(l.previous));
        walk.settle(50);
        QWidget* in_question = walk.control(chooser, "chkPartitaInEsame");
        walk.check(in_question && in_question->isVisible(), "\"Analizza solo partita in esame\" shows");
        walk.check(walk.shows_whole(chooser, &why), "the chooser still shows whole", why);
        walk.check(frame->size() == opened, "the chooser keeps its size",
                   QStringLiteral("%1x%2, opened %3x%4").arg(frame->width()).arg(frame->height()).arg(opened.width()).arg(opened.height()));
        walk.picture("before Esci");
        walk.click(chooser, "Command5_0");  // Esci
        walk.check(walk.shown_windows().isEmpty(), "the chooser closes", walk.shown_windows().join(", "));
    }
    WALK_FINISH(walk);
}

// The main menu's predictions with the shipped seasons, all finished: the
// betting window never shows, and the user reads that the archives end
// before the date searched and where the README says how to bring newer
// seasons (in both languages); the chooser stays for another date.
// Both league archive commands of the main menu show the league window
// centred in the client area, whole, at the size its layout took.
void ShellWalks::league_window_centred()
{
    Walk walk("league_window_centred");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    for (const char* command : {"Archivi > Gestione  Campionato e Classifica", "Archivi > Creazione Campionato"}) {
        walk.step(u(command));
        walk.menu(u(command));
        qd::ui::Form* league = walk.window("frmcampionati");
        WALK_REQUIRE(walk, league, "the league window opens");
        QWidget* frame = league->parentWidget();
        while (frame && !frame->inherits("QMdiSubWindow")) frame = frame->parentWidget();
        WALK_REQUIRE(walk, frame && frame->parentWidget(), "the league window has its frame");
        const QRect room = frame->parentWidget()->rect();
        const QPoint off = frame->geometry().center() - room.center();
        QString why;
        walk.check(walk.shows_whole(league, &why), "the league window shows whole", why);
        walk.check(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2, "the league window stands centred",
                   QStringLiteral("frame %1,%2 %3x%4 in a client area %5x%6")
                       .arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height())
                       .arg(room.width()).arg(room.height()));
        walk.click(league, "Command4");
        walk.check(walk.shown_windows().isEmpty() && walk.main_menus_enabled(), "Esci closes it",
                   walk.shown_windows().join(", "));
    }
    WALK_FINISH(walk);
}

void ShellWalks::predictions_when_the_archives_end()
{
    Walk walk("predictions_end", shipped_seasons_folder("predictions_end"), false);
    walk.start();
    struct Language {
        const char* command;
        const char* said[3];  // parts of the message, the searched date after the first
    };
    const Language languages[] = {
        {"Pronostici > Probabilità Alta",
         {"Nessun campionato in archivio ha partite in data uguale o successiva al",
          "L'ultima partita in archivio è del 25/05/2025.", "usare il programma quadrivo-maker"}},
        {"Predictions > High Probability",
         {"No league in the archives has a match on or after", "The latest match in the archives is dated 25/05/2025.",
          "see \"Bringing newer seasons\" in the program's README file"}}};
    for (const Language& l : languages) {
        if (&l == &languages[1]) {
            walk.step("File > Lingua > Inglese");
            walk.menu("File > Lingua > Inglese");
        }
        walk.step(u(l.command));
        walk.menu(u(l.command));
        qd::ui::Form* chooser = walk.window("Form_scelta_camp");
        WALK_REQUIRE(walk, chooser, "the predictions chooser opens");
        const QString date = walk.text(chooser, "txtData");
        walk.step("CALCOLO");
        walk.expect_message(u(l.said[0]) + " " + date + ".", qd::ui::vbOK);
        const int seen = walk.messages_seen().size();
        walk.click(chooser, "cmdconferma_camp");  // CALCOLO
        const QString said = walk.messages_seen().mid(seen).join(" / ");
        for (const char* part : l.said) walk.check_contains(said, u(part), "the message says why");
        // The Italian message speaks Italian: it names no English heading of
        // the README (the English one may quote its own).
        if (&l == &languages[0]) {
            QStringList quoted;
            for (const QString& heading : readme_headings())
                if (said.contains(heading)) quoted << heading;
            walk.check(quoted.isEmpty(), "the Italian message quotes no English heading of the README",
                       quoted.join(", "));
        }
        walk.check(walk.shown_windows() == QStringList{"Form_scelta_camp"}, "the chooser stays, alone on screen",
                   walk.shown_windows().join(", "));
        walk.picture("the chooser stays");
        walk.click(chooser, "Command5_0");  // Esci
        walk.check(walk.shown_windows().isEmpty() && walk.main_menus_enabled(), "nothing left, the main menus enabled",
                   walk.shown_windows().join(", "));
    }
    WALK_FINISH(walk);
}

namespace {

// The toolkit's own message boxes over the program's windows, each one
// answered with its default button once it shows; their prompts are kept.
class AnsweredMessageBoxes {
public:
    AnsweredMessageBoxes()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == answered_) return;
            answered_ = box;
            prompts << box->text();
            if (QAbstractButton* b = box->defaultButton()) QTest::mouseClick(b, Qt::LeftButton);
        });
        timer_.start(20);
    }
    QStringList prompts;

private:
    qd::ui::ScopedServices qt_{std::make_shared<qd::ui::QtUiServices>()};
    QTimer timer_;
    QPointer<QMessageBox> answered_;
};

}  // namespace

// Pronostici > Probabilità Alta for a date with too few matches, CALCOLO
// double-clicked as a hand does (the second press queued while the first
// one's command runs), the message box answered OK: one run, one message,
// and the program goes on with the windows closed as after one press.
void ShellWalks::a_double_click_on_calcolo_runs_one_prediction()
{
    Walk walk("calcolo_double", shipped_seasons_folder("calcolo_double"), false);
    walk.start();
    walk.step(u("Pronostici > Probabilità Alta, Data 01/03/2025"));
    walk.menu(u("Pronostici > Probabilità Alta"));
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the predictions chooser opens");
    walk.type(walk.control(chooser, "txtData"), "01/03/2025");

    walk.step("CALCOLO double-clicked");
    QAbstractButton* calcolo = walk.button(chooser, "cmdconferma_camp");
    WALK_REQUIRE(walk, calcolo, "the chooser has CALCOLO");
    QStringList prompts;
    {
        AnsweredMessageBoxes boxes;
        qd::walks::arm_second_press(calcolo);
        walk.click_button(calcolo, "CALCOLO");
        walk.settle(200);
        prompts = boxes.prompts;
    }
    walk.check(prompts == QStringList{"Pronostici Statisticamente non Ricavabili"}, "one run tells its one message",
               prompts.join(" / "));
    walk.check(walk.shown_windows().isEmpty() && walk.main_menus_enabled(),
               "the chooser and the betting window closed, the main menus enabled", walk.shown_windows().join(", "));
    walk.check(!walk.loaded("frmquadrivo") && !walk.loaded("Form_scelta_camp"), "nothing left loaded behind");

    walk.step("the program goes on: Pronostici > Probabilità Alta again");
    walk.menu(u("Pronostici > Probabilità Alta"));
    walk.check(walk.window("Form_scelta_camp"), "the predictions chooser opens again");
    WALK_FINISH(walk);
}

// Guida > Info under a window manager: the About window takes the focus, so
// that Alt+F4 right after it closes the About window, and the program goes
// on. Run on a virtual screen of its own (the test runs itself there on the
// xcb platform); skipped where Xvfb or openbox is missing.
void ShellWalks::the_about_window_takes_the_focus_under_a_window_manager()
{
    if (QGuiApplication::platformName() != "xcb") {
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("no xdotool to press Alt+F4 with");
        ScreenWithWindowManager screen;
        if (screen.display().isEmpty()) QSKIP("no Xvfb with the openbox window manager to run on");
        QProcess self;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", screen.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        self.setProcessEnvironment(env);
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start(QCoreApplication::applicationFilePath(), {"the_about_window_takes_the_focus_under_a_window_manager"});
        QVERIFY(self.waitForStarted());
        if (!self.waitForFinished(300000)) self.kill();
        const QString out = QString::fromLocal8Bit(self.readAll());
        QVERIFY2(self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0, qPrintable(out));
        return;
    }
    Walk walk("about_focus");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    // The window the window manager holds active (where it sends Alt+F4),
    // as the program's own windows know it: the program and the window
    // manager may tell the focus apart for a while on a busy machine.
    const auto active_for_the_window_manager = [](const QWidget* w) {
        QProcess xprop;
        xprop.start("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
        if (!xprop.waitForFinished() || !w) return false;
        const QString said = QString::fromLatin1(xprop.readAllStandardOutput()).trimmed().section(' ', -1);
        bool ok = false;
        return said.toULongLong(&ok, 16) == w->winId() && ok;
    };
    const auto active = [&](QWidget* w) {
        return w && QTest::qWaitFor([&] { return w->isActiveWindow() && active_for_the_window_manager(w); }, 60000);
    };
    WALK_REQUIRE(walk, active(&walk.main()), "the main window takes the focus");
    walk.step("Guida > Info");
    walk.menu("Guida > Info");
    QPointer<qd::ui::Form> about = qd::ui::find_form("frmSplash");
    WALK_REQUIRE(walk, about && about->isVisible(), "the About window shows");
    walk.check(active(about), "the About window takes the focus",
               QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"));
    walk.step("Alt+F4");
    WALK_REQUIRE(walk, about, "the About window is still open");
    QVERIFY(QProcess::execute("xdotool", {"key", "--clearmodifiers", "alt+F4"}) == 0);
    const bool closed = QTest::qWaitFor([&] { return !about || !walk.main().isVisible(); }, 60000);
    walk.check(closed, "Alt+F4 closes a window");
    walk.check(!mod_dichiarazioni::is_form_loaded("frmSplash"), "Alt+F4 closes the About window");
    walk.check(walk.main().isVisible(), "the program goes on");
    WALK_FINISH(walk);
}

QTEST_MAIN(ShellWalks)
#include "shell_walk_test.moc"
