// Walks of double clicks as a hurried user makes them: a double click on a
// button that closes its panel or window leaves what lies beneath alone (the
// cup editor's "Salva" over the match grid, the link editors' "Esci" over the
// Formula 1 betting window's "Video" and the decomposition's stake-tax list);
// a second press a few pixels off the first is a double click while neither
// axis moved farther than the double-click distance; a quick second press on
// the control beside the one pressed first is a click of that control;
// the league creation panel as it opens; the toolkit's own dialogs in the
// user's language. Each walk runs in a process of its own (see CMakeLists.txt).
#include <QtTest>
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QCheckBox>
#include <QLibraryInfo>
#include <QStyleHints>
#include <QTimer>

#include "platform/ui/double_clicks.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/ui/MDIForm1.h"
#include "tests/support/pointer.h"
#include "tests/walks/bet_roads.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// What the pointer landed on, for the table of failures.
QString describe(const QWidget* w)
{
    if (!w) return QStringLiteral("nothing");
    QString out = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) return out + " in " + p->objectName();
    return out;
}

// The double click on `b`: its first press closes what holds it, the second
// reaches what lies beneath then. Returns that widget.
QWidget* double_click_through(Walk& walk, QWidget* window, const QString& caption)
{
    QAbstractButton* b = walk.button(window, caption);
    if (!walk.check(b && b->isVisible() && b->isEnabled(), QStringLiteral("\"%1\" is shown and enabled").arg(caption)))
        return nullptr;
    return qd::test::double_click_through(b, [&walk] { walk.settle(); });
}

// The combo boxes of a window whose list shows.
QStringList dropped_open(QWidget* window)
{
    QStringList open;
    for (QComboBox* c : window->findChildren<QComboBox*>())
        if (c->view() && c->view()->isVisible()) open << c->objectName();
    return open;
}

// Counts the clicks of every button of a window from now on.
class ButtonClicks {
public:
    explicit ButtonClicks(QWidget* window)
    {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            QObject::connect(b, &QAbstractButton::clicked, &context_, [this, b] { clicked_ << b->objectName(); });
    }
    QStringList clicked() const { return clicked_; }

private:
    QObject context_;
    QStringList clicked_;
};

// No message box came since the last look (the second press reached
// nothing that speaks).
void check_no_box(Walk& walk, QWidget* beneath)
{
    QStringList prompts;
    for (const auto& seen : walk.take_seen()) prompts << seen.kind + ": " + seen.prompt;
    walk.check(prompts.isEmpty(), "no message box comes", prompts.join(" / ") + " under " + describe(beneath));
}

// The decomposition window `scomp` as its link editor's Esci left it: shown
// again, none of its buttons pressed, neither its bet viewer ("Visualizza
// Sviluppo") open nor any of its lists dropped open. `beneath`: what the second press fell on.
void check_left_alone(Walk& walk, qd::ui::Form* scomp, const QString& name, QWidget* beneath,
                      const ButtonClicks& clicks)
{
    walk.check(clicks.clicked().isEmpty(), "no button of the decomposition is pressed",
               clicks.clicked().join(", ") + " under " + describe(beneath));
    walk.check(walk.window(name) == scomp, "the decomposition shows again");
    QWidget* viewer = walk.control(scomp, "pctvisualizzazione");
    walk.check(viewer && !viewer->isVisible(), "no bet viewer opens", describe(beneath));
    walk.check(dropped_open(scomp).isEmpty(), "no list of the decomposition drops open",
               dropped_open(scomp).join(", ") + " under " + describe(beneath));
}

// Gestione Scommesse > Formula 1 e Motomondiale: the first grand prix, three
// drivers' wins with their odds. The betting window, or nullptr.
qd::ui::Form* formula1_betting(Walk& walk)
{
    qd::ui::Form* bet = qd::walks::formula1_grid(walk);
    if (!bet) return nullptr;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
    const char* picks[][3] = {{"Vettel", "1001", "2,50"}, {"Hamilton", "1002", "1,20"}, {"Alonso", "1003", "1,30"}};
    for (const auto& p : picks) {
        int row = -1;
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 3) == p[0]) row = r;
        if (!walk.check(row > 0, QStringLiteral("the grid shows %1").arg(p[0]))) return nullptr;
        walk.click_cell(grid, row, 5);
        QWidget* panel = walk.control(bet, "picquote2");
        walk.type(walk.control(panel, "cmbevento2"), p[1]);
        walk.type(walk.control(panel, "cmbquota2"), p[2]);
        walk.click(panel, "Conferma");
    }
    walk.check_text(bet, "lbleventisel", "3", "three events chosen");
    return bet;
}

// Gestione Scommesse > Calcio, CALCOLO by match day, three events with their
// odds, "Scomposizione", the doubles ticked: the decomposition window, or
// nullptr.
qd::ui::Form* football_decomposition(Walk& walk)
{
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.check(chooser, "the analysis chooser opens")) return nullptr;
    walk.click(chooser, "Option1_0");
    walk.click(chooser, "cmdconferma_camp");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    if (!walk.check(bet, "the betting window opens")) return nullptr;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    const std::pair<const char*, int> events[] = {{"Olympique Lyon.", 2}, {"Sc Freiburg", 3}, {"Fortuna Düssel.", 2}};
    const char* odds[] = {"1,50", "3,30", "2,60"};
    for (int i = 0; i < 3; ++i) {
        int row = -1;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 0) == u(events[i].first)) row = r;
        if (!walk.check(row > 0, QStringLiteral("the grid shows %1").arg(u(events[i].first)))) return nullptr;
        walk.click_cell(grid, row, events[i].second);
        walk.type(walk.control(bet, "cmbquota"), odds[i]);
        walk.click(walk.control(bet, "picquote"), "Conferma");
    }
    walk.click(bet, "Scomposizione");
    qd::ui::Form* scomp = walk.window("form_scomp");
    if (!walk.check(scomp, "the decomposition window opens")) return nullptr;
    walk.click(scomp, "Check1_0");  // the doubles ticked: groups to link
    return scomp;
}

// Where a second press falls, moved from the first: within the double-click
// distance on each axis (a double click) or beyond it on one (two presses).
struct SecondPress {
    QPoint by;
    bool double_click;
};
std::vector<SecondPress> second_presses()
{
    const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    return {{{3, 3}, true},      {{3, -3}, true},          {{4, 2}, true},
            {{1, 5}, true},      {{-2, -4}, true},         {{d + 1, 0}, false},
            {{0, -(d + 1)}, false}, {{-(d + 1), 3}, false}};
}
QString moved(const QPoint& by) { return QStringLiteral("(%1, %2)").arg(by.x()).arg(by.y()); }

// The point of `w` at `local`, on the screen.
QPoint on_screen(const QWidget* w, const QPoint& local) { return w->mapToGlobal(local); }

// The labels of the folder picker as the program's services open it, read
// while it shows; the picker is then cancelled.
struct PickerTexts {
    QString look_in, file_name, title;
    bool seen = false;
};
PickerTexts folder_picker_texts(const QString& caption)
{
    PickerTexts texts;
    QTimer::singleShot(0, [&texts] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                if (auto* l = d->findChild<QLabel*>("lookInLabel")) texts.look_in = l->text();
                if (auto* l = d->findChild<QLabel*>("fileNameLabel")) texts.file_name = l->text();
                texts.title = d->windowTitle();
                texts.seen = true;
                d->reject();
            }
    });
    qd::ui::QtUiServices services;
    services.choose_folder(caption, QDir::tempPath(), nullptr);
    return texts;
}

}  // namespace

class DoubleClickWalks : public QObject {
    Q_OBJECT
private slots:
    void cup_editor_save();
    void link_editor_exit_formula1();
    void link_editor_exit_decomposition();
    void league_creation_panel();
    void second_press_distance_archive_grids();
    void second_press_distance_decomposition();
    void adjacent_statistics_headings();
    void adjacent_link_editor_header_and_tick();
    void toolkit_dialogs_language();
};

// Cup archive, the Champions League, "Nuova Partita", two teams typed, a
// double click on "Salva": the match is saved once and no row editor opens
// on the match under the pointer; then a double click of the user's own on a
// match row opens its editor.
void DoubleClickWalks::cup_editor_save()
{
    Walk walk("double_click_cup");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("Archivi > Creazione e Gestione Competizioni");
    walk.menu("Archivi > Creazione e Gestione Competizioni");
    qd::ui::Form* cup = walk.window("Form_coppa");
    WALK_REQUIRE(walk, cup, "the cup archive window opens");
    auto* matches = cup->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    QWidget* editor = walk.control(cup, "frame_modifica");
    WALK_REQUIRE(walk, matches && editor, "the cup window has its grid and its row editor");
    walk.click_item(cup->findChild<qd::ui::ListView*>("ListView1"), 1);
    const int rows_before = matches->Rows();
    WALK_REQUIRE(walk, rows_before > 20, "the cup's matches are listed");

    walk.step("Nuova Partita, two teams typed, a double click on Salva");
    walk.click(cup, "Nuova Partita");
    walk.type(walk.control(cup, "txtarchivio_2"), u("Bayern München (GER)"));
    walk.type(walk.control(cup, "txtarchivio_3"), "Chelsea FC (ENG)");
    QWidget* beneath = double_click_through(walk, cup, "Salva");
    walk.check(beneath && (beneath == matches || matches->isAncestorOf(beneath)),
               "the second press falls on the match grid", describe(beneath));
    walk.check_equal(QString::number(matches->Rows()), QString::number(rows_before + 1), "the match is saved once");
    walk.check(!editor->isVisible(), "no row editor opens on the row under the pointer",
               QStringLiteral("editor open on row %1").arg(matches->Row()));
    walk.check(walk.window("Form_coppa") == cup, "the cup window stays");

    walk.step("a double click of the user's own on a match row");
    walk.click_cell(matches, 3, 2, true);
    walk.check(editor->isVisible(), "the row editor opens on the row double-clicked");
    walk.check_equal(walk.text(cup, "txtarchivio_0"), "3", "the editor holds the row double-clicked");

    walk.step("a double click on Annulla");
    beneath = double_click_through(walk, cup, "Annulla");
    walk.check(!editor->isVisible(), "the row editor closes and opens no other", describe(beneath));
    WALK_FINISH(walk);
}

// The Formula 1 decomposition's link editor: "Esci" double-clicked drops no
// list of the window beneath open (the stake tax's lies there) and opens no
// bet viewer.
void DoubleClickWalks::link_editor_exit_formula1()
{
    Walk walk("double_click_link_editor_formula1");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("Formula 1 betting, Scomposizione, Filtro AND/LINK");
    qd::ui::Form* bet = formula1_betting(walk);
    WALK_REQUIRE(walk, bet, "the Formula 1 betting window with three events");
    walk.click(bet, "Scomposizione");
    qd::ui::Form* scomp = walk.window("form_f1L");
    WALK_REQUIRE(walk, scomp, "the Formula 1 decomposition opens");
    walk.click(scomp, "Check1_1");
    walk.click(scomp, "Filtro AND/LINK");
    qd::ui::Form* links = walk.window("Form_f1h");
    WALK_REQUIRE(walk, links, "the link editor opens");

    walk.step("a double click on the link editor's Esci");
    const ButtonClicks clicks(scomp);
    QWidget* beneath = double_click_through(walk, links, "Esci");
    check_no_box(walk, beneath);
    walk.check(!walk.loaded("Form_f1h"), "the link editor closes");
    check_left_alone(walk, scomp, "form_f1L", beneath, clicks);
    WALK_FINISH(walk);
}

// The football decomposition's link editor: "Esci" double-clicked opens no
// bet viewer of the window beneath ("Visualizza Sviluppo" lies there) and
// drops no list open.
void DoubleClickWalks::link_editor_exit_decomposition()
{
    Walk walk("double_click_link_editor_decomposition");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("decomposition, Filtro AND/LINK");
    qd::ui::Form* scomp = football_decomposition(walk);
    WALK_REQUIRE(walk, scomp, "the decomposition window opens");
    walk.click(scomp, "Filtro AND/LINK");
    qd::ui::Form* links = walk.window("form_ANDLINK");
    WALK_REQUIRE(walk, links, "the decomposition's link editor opens");

    walk.step("a double click on the decomposition link editor's Esci");
    const ButtonClicks clicks(scomp);
    QWidget* beneath = double_click_through(walk, links, "Esci");
    check_no_box(walk, beneath);
    walk.check(!walk.loaded("form_ANDLINK"), "the link editor closes");
    check_left_alone(walk, scomp, "form_scomp", beneath, clicks);
    WALK_FINISH(walk);
}

// The archive windows' grids (cup matches, Formula 1 results): two quick
// presses on a row, the second a few pixels off. Within the double-click
// distance on each axis the editor opens on that row; beyond it on one axis
// the two presses only choose the row.
void DoubleClickWalks::second_press_distance_archive_grids()
{
    struct ArchiveWindow {
        const char* menu;
        const char* name;
    };
    const ArchiveWindow windows[] = {{"Archivi > Creazione e Gestione Competizioni", "Form_coppa"},
                                     {"Archivi > Gestione Archivi Formula 1 e Motomondiale", "Form_f1"}};
    Walk walk("double_click_distance_archives");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    for (const ArchiveWindow& w : windows) {
        walk.step(QStringLiteral("%1, the first archive").arg(w.menu));
        walk.menu(w.menu);
        qd::ui::Form* archive = walk.window(w.name);
        if (!walk.check(archive, QStringLiteral("%1 opens").arg(w.name))) continue;
        auto* rows = archive->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
        QWidget* editor = walk.control(archive, "frame_modifica");
        WALK_REQUIRE(walk, rows && editor, "the window has its grid and its row editor");
        walk.click_item(archive->findChild<qd::ui::ListView*>("ListView1"), 1);
        WALK_REQUIRE(walk, rows->Rows() > 5, "the archive's rows are listed");
        int row = 2;
        for (const SecondPress& p : second_presses()) {
            walk.step(QStringLiteral("%1: two presses on a row, the second moved by %2").arg(w.name, moved(p.by)));
            row = row == 2 ? 4 : 2;  // each pair on another row than the last
            // A scrolling column: the pair begins away from the row.
            const int col = rows->FixedCols();
            walk.click_cell(rows, 1, col);
            const QRect cell = rows->visualRect(rows->model()->index(row - rows->FixedRows(), 0));
            const QPoint first = on_screen(rows->viewport(), cell.center());
            QWidget* fell_on = qd::test::press_pair(first, first + p.by, 60, [&walk] { walk.settle(); });
            walk.settle();
            walk.check(fell_on && rows->isAncestorOf(fell_on), "the second press falls on the grid", describe(fell_on));
            walk.check_equal(QString::number(rows->Row()), QString::number(row), "the row pressed is chosen");
            if (p.double_click) {
                walk.check(editor->isVisible(), "the editor opens");
                if (QString(w.name) == "Form_coppa")
                    walk.check_equal(walk.text(archive, "txtarchivio_0"), rows->TextMatrix(row, 0),
                                     "the editor holds the match pressed");
                walk.click(archive, "cmdannulla");
            } else {
                walk.check(!editor->isVisible(), "two presses open no editor");
            }
            walk.check(!editor->isVisible(), "the editor is closed again");
        }
        walk.click(archive, "Esci");
    }
    WALK_FINISH(walk);
}

// The decomposition: two quick presses on a match's description, the second
// a few pixels off, open its odds panel within the double-click distance and
// not beyond it; two on its link editor's heading "Tipologia ed Evento" tick
// or clear every event row (the heading's double click) within the distance,
// and leave them as they are beyond it.
void DoubleClickWalks::second_press_distance_decomposition()
{
    Walk walk("double_click_distance_decomposition");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("decomposition");
    qd::ui::Form* scomp = football_decomposition(walk);
    WALK_REQUIRE(walk, scomp, "the decomposition window opens");
    QWidget* description = walk.control(scomp, "lbldesc_1");
    QWidget* odds_panel = walk.control(scomp, "Framequote");
    WALK_REQUIRE(walk, description && odds_panel && description->isVisible(), "the first match's description");
    for (const SecondPress& p : second_presses()) {
        walk.step("two presses on the first match's description, the second moved by " + moved(p.by));
        const QPoint first = on_screen(description, QPoint(description->width() / 2, description->height() / 2));
        QWidget* fell_on = qd::test::press_pair(first, first + p.by, 60, [&walk] { walk.settle(); });
        walk.settle();
        walk.check(fell_on == description, "the second press falls on the description", describe(fell_on));
        walk.check(odds_panel->isVisible() == p.double_click,
                   p.double_click ? "the double click opens the odds panel" : "two presses open no panel");
        if (odds_panel->isVisible()) {
            walk.check_text(odds_panel, "lblpartita", walk.text(scomp, "lbldesc_1"), "the panel is the match's");
            walk.click(odds_panel, "Command7");
        }
    }
    walk.step("Filtro AND/LINK");
    walk.click(scomp, "Filtro AND/LINK");
    qd::ui::Form* links = walk.window("form_ANDLINK");
    WALK_REQUIRE(walk, links, "the decomposition's link editor opens");
    QWidget* heading = walk.control(links, "nmnm_0");
    auto* tick = qobject_cast<QCheckBox*>(walk.control(links, "ChTipo_0"));
    WALK_REQUIRE(walk, heading && tick && tick->isEnabled(), "the heading and the first row's tick box");
    for (const SecondPress& p : second_presses()) {
        walk.step("two presses on the heading, the second moved by " + moved(p.by));
        const bool before = tick->isChecked();
        const QPoint first = on_screen(heading, QPoint(heading->width() / 2, heading->height() / 2));
        QWidget* fell_on = qd::test::press_pair(first, first + p.by, 60, [&walk] { walk.settle(); });
        walk.settle();
        walk.check(fell_on == heading, "the second press falls on the heading", describe(fell_on));
        const bool expected = p.double_click ? !before : before;
        walk.check(tick->isChecked() == expected,
                   p.double_click ? "the double click turns the rows over" : "two presses leave the rows");
    }
    WALK_FINISH(walk);
}

// The betting window's event headings "1" and "X" side by side: a quick
// press on "1", then one on "X" 4 or 5 pixels off, sort by "X" (the second
// press is a click of its own), at each of the pauses a hand leaves.
void DoubleClickWalks::adjacent_statistics_headings()
{
    Walk walk("double_click_adjacent_headings");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("Gestione Scommesse > Calcio, two match days, CALCOLO");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Analisi per giornata");
    walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
    walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens");
    QWidget* one = walk.control(bet, "cmdprob_0");
    QWidget* draw = walk.control(bet, "cmdprob_1");
    QWidget* sorted = walk.control(bet, "lblverris_0");
    WALK_REQUIRE(walk, one && draw && sorted && one->isVisible() && draw->isVisible(), "the headings 1 and X");
    walk.check_text(bet, "cmdprob_0", "1", "the first heading");
    walk.check_text(bet, "cmdprob_1", "X", "the second heading");
    const auto sorted_by = [sorted] { return sorted->property("Tag").toString(); };
    walk.click(bet, "cmdprob_1");
    const QString by_draw = sorted_by();
    walk.click(bet, "cmdprob_0");
    const QString by_one = sorted_by();
    WALK_REQUIRE(walk, by_one != by_draw, "the two headings sort differently");
    struct Pair {
        QPoint first_from_right, second_from_left;  // the presses, from the facing edges
        int ms;
    };
    const Pair pairs[] = {{{2, 10}, {2, 10}, 60},   {{2, 8}, {3, 10}, 100},  {{1, 12}, {3, 10}, 150},
                          {{2, 10}, {2, 12}, 200},  {{3, 10}, {1, 9}, 300},  {{2, 10}, {2, 10}, 80}};
    for (const Pair& p : pairs) {
        walk.step(QStringLiteral("1 then X %1 ms later").arg(p.ms));
        walk.click(bet, "cmdprob_0");
        walk.settle(600);  // the pair begins afresh
        const QPoint first = on_screen(one, QPoint(one->width() - p.first_from_right.x(), p.first_from_right.y()));
        const QPoint second = on_screen(draw, p.second_from_left);
        QWidget* fell_on = qd::test::press_pair(first, second, p.ms, [&walk] { walk.settle(); });
        walk.settle();
        walk.check(fell_on == draw, "the second press falls on X", describe(fell_on));
        walk.check_equal(sorted_by(), by_draw, QStringLiteral("sorted by X (pressed %1 ms after 1, %2 px off)")
                                                   .arg(p.ms)
                                                   .arg(moved(second - first)));
    }
    WALK_FINISH(walk);
}

// The decomposition's link editor: a quick press on the heading "Tipologia
// ed Evento", then one on the first row's tick box just beneath, 100 ms
// later: the tick box turns over (a click of its own), the other rows stay.
void DoubleClickWalks::adjacent_link_editor_header_and_tick()
{
    Walk walk("double_click_adjacent_link_editor");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("decomposition, Filtro AND/LINK");
    qd::ui::Form* scomp = football_decomposition(walk);
    WALK_REQUIRE(walk, scomp, "the decomposition window opens");
    walk.click(scomp, "Filtro AND/LINK");
    qd::ui::Form* links = walk.window("form_ANDLINK");
    WALK_REQUIRE(walk, links, "the decomposition's link editor opens");
    QWidget* heading = walk.control(links, "nmnm_0");
    auto* tick = qobject_cast<QCheckBox*>(walk.control(links, "ChTipo_0"));
    auto* next = qobject_cast<QCheckBox*>(walk.control(links, "ChTipo_1"));
    WALK_REQUIRE(walk, heading && tick && next && tick->isEnabled(), "the heading and the rows' tick boxes");
    for (int round = 0; round < 2; ++round) {
        walk.step(round == 0 ? "the heading, then the first row's tick box" : "the same again");
        const bool before = tick->isChecked(), next_before = next->isChecked();
        const QPoint first = on_screen(heading, QPoint(20, heading->height() - 1));
        const QPoint second = on_screen(tick, QPoint(22, 1));
        walk.check(qd::ui::within_double_click_distance(first, second), "the presses are near enough for a double click",
                   moved(second - first));
        QWidget* fell_on = qd::test::press_pair(first, second, 100, [&walk] { walk.settle(); });
        walk.settle();
        walk.check(fell_on == tick, "the second press falls on the tick box", describe(fell_on));
        walk.check(tick->isChecked() != before, "the tick box turns over");
        walk.check(next->isChecked() == next_before, "the next row's tick box stays");
    }
    WALK_FINISH(walk);
}

// Archivi > Creazione Campionato: the panel opens on the first league, 15
// teams and 27 match days; picking a league then proposes its own counts.
void DoubleClickWalks::league_creation_panel()
{
    Walk walk("league_creation_panel");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    for (int round = 0; round < 2; ++round) {
        walk.step(round == 0 ? "Archivi > Creazione Campionato" : "Archivi > Creazione Campionato again");
        walk.menu("Archivi > Creazione Campionato");
        qd::ui::Form* league = walk.window("frmcampionati");
        WALK_REQUIRE(walk, league, "the league window opens for a creation");
        walk.check_text(league, "cmbserie", "Argentina (First Division)", "the first league is chosen");
        walk.check_text(league, "cmbsquadre", "15", "the team count it opens on");
        walk.check_text(league, "cmbGiornate", "27", "the match days it opens on");
        walk.check_text(league, "Cmbstagione", "1998/1999", "the season it opens on");
        walk.check(walk.control(league, "cmbsquadre")->isEnabled(), "the team count can be changed");
        if (round == 0) {
            // Other counts chosen before leaving: the next opening starts afresh.
            walk.key(walk.control(league, "cmbsquadre"), Qt::Key_Down);
            walk.key(walk.control(league, "cmbGiornate"), Qt::Key_Down);
            walk.check_text(league, "cmbsquadre", "16", "the team count chosen");
            walk.check_text(league, "cmbGiornate", "28", "the match days chosen");
        }
        walk.click(league, "Esci");
    }
    WALK_FINISH(walk);
}

// The folder picker ("Invia a . . .", "Importa") in Italian shows the
// toolkit's own labels in Italian; after the switch to English, in English;
// back in Italian, in Italian again.
void DoubleClickWalks::toolkit_dialogs_language()
{
    const QString qm = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath("qtbase_it.qm");
    if (!QFile::exists(qm))
        QSKIP(qPrintable("the toolkit's Italian translations are not installed here (" + qm +
                         "; package qt6-translations-l10n)"));
    Walk walk("toolkit_dialogs_language");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    const QString caption = "Seleziona il percorso di destinazione e clicca su Ok";
    struct Language {
        const char* menu;  // the switch before the picker opens (none first)
        const char* look_in;
        const char* folder;
        const char* title;
    };
    const Language languages[] = {
        {nullptr, "Cerca in:", "Cartella:", "Seleziona il percorso di destinazione e clicca su Ok"},
        {"File > Lingua > Inglese", "Look in:", "Directory:", "Select the destination folder and click Ok"},
        {"File > Language > Italian", "Cerca in:", "Cartella:", "Seleziona il percorso di destinazione e clicca su Ok"}};
    for (const Language& l : languages) {
        if (l.menu) {
            walk.step(l.menu);
            walk.menu(l.menu);
        }
        walk.step(QStringLiteral("the folder picker after %1").arg(l.menu ? l.menu : "the start"));
        const PickerTexts texts = folder_picker_texts(caption);
        if (!walk.check(texts.seen, "the folder picker shows")) continue;
        walk.check_equal(texts.look_in, l.look_in, "the picker's folder list label");
        walk.check_equal(texts.file_name, l.folder, "the picker's chosen folder label");
        walk.check_equal(texts.title, l.title, "the picker's title");
    }
    WALK_FINISH(walk);
}

QTEST_MAIN(DoubleClickWalks)
#include "double_click_walk_test.moc"
