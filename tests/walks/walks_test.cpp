// The walks a user takes through the program, one a test function; each runs
// in a process of its own (see CMakeLists.txt).
#include <QtTest>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>

#include <filesystem>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "shell/ui/MDIForm1.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Printout;
using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

// Reads columns 0 to Cols() - 1 of row r through TextMatrix. The list keeps one entry for each
// column, empty cells too, so a caller can cut it by column number with mid(), as the standings
// checks do with mid(0, 18). The row number is used as it comes: the callers here take r from a
// loop up to Rows(), from grid_row_of or from Rows() - 1.
QStringList grid_row(const qd::ui::FlexGrid* g, int r)
{
    QStringList cells;
    for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
    return cells;
}

// The grid row of the team named in its first cell, or empty.
QStringList row_of(const qd::ui::FlexGrid* g, const QString& first)
{
    // The search begins at row 0, so heading rows are compared as well, and it stops at the first
    // row whose first cell equals the text exactly. A team listed twice would give its upper row.
    for (int r = 0; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == first) return grid_row(g, r);
    // An unlisted team gives an empty list rather than an error. In the standings checks mid(0,
    // 18).join(" ") then turns it into an empty text, so the comparison fails with nothing on the
    // actual side and the walk can go on to the next team.
    return {};
}

// A printed line as a shown grid row prints: its cells left to right, a
// lone "0" printed blank.
QString printed_row(const QStringList& cells)
{
    // Blank cells and lone zeros are left out and the rest joined with " | ", the way Printout
    // lines show their cells. Udinese's row 3 1 1 0 0 1 0 1 0 0 1 0 0 0 0 0 0 0 becomes "Udinese |
    // 3 | 1 | 1 | 1 | 1 | 1". The result no longer tells which column a number stood in; that is
    // settled by the comparison of the window's own row, where the zeros still count.
    QStringList shown;
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty() && c.trimmed() != "0") shown << c.trimmed();
    return shown.join(" | ");
}

}  // namespace

// Qt Test runs each private slot as a test function, in the order declared when no name is given
// on the command line. A new walk therefore needs no more than a slot here and its body below. The
// slots share no members: what one walk hands to another goes through files in a folder, as the
// two football walks do.
class Walks : public QObject {
    Q_OBJECT
private slots:
    void archives();
    // Must have run before football_decomposition, which opens the system this walk saves as
    // "weekend1" in the shared folder.
    void football_betting();
    // Depends on the folder football_betting leaves behind, and fails at once with a message when
    // the saved system is not there.
    void football_decomposition();
    void team_click();
    void predictions();
    void formula1();
    void previous_season();
    void cup_decomposition();
    void deleting_a_league_over_a_typed_match_day();
};

// Archives: a league season created, a match day typed and saved, its
// standings on screen and on paper; a cup match added; a grand prix added.
void Walks::archives()
{
    Walk walk("archives");
    // QSKIP records the skip and returns from the function, so the program is not started when
    // there are no archives to work on. The test stands before start() for that reason.
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("Archivi > Creazione Campionato");
    walk.menu("Archivi > Creazione Campionato");
    qd::ui::Form* league = walk.window("frmcampionati");
    // From here on the pointer is handed to control() and findChild() without a further test, so
    // the window is required and not merely checked.
    WALK_REQUIRE(walk, league, "the league archive window opens for a creation");
    walk.choose(walk.control(league, "cmbserie"), "Italy A");
    walk.choose(walk.control(league, "Cmbstagione"), "2019/2020");

    walk.step("Crea");
    walk.click(league, "Crea");
    // Looked up again by name after the click. "Crea" may put another form of the same name on
    // screen, and the pointer taken before it is not relied on. The walks do the same after other
    // clicks that close, hide or reopen a window.
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the new league opens for its match days");
    auto* leagues = league->findChild<qd::ui::ListView*>("ListView1");
    // Guarded against a list that findChild does not find and against a list with no selection.
    // Both end as "no entry chosen" in the check's detail instead of a null pointer being read.
    qd::ui::ListItem* chosen = leagues ? leagues->SelectedItem() : nullptr;
    // The choice "Italy A" of the creation form comes back in the list as "Ita - A", its first
    // sub-item, with the season in the second. The short form is also what the standings' caption
    // and the printout's title carry later.
    walk.check(chosen && chosen->SubItems(1) == "Ita - A" && chosen->SubItems(2) == "2019/2020",
               "the new season is the chosen entry of the league list",
               chosen ? chosen->SubItems(1) + " " + chosen->SubItems(2) : QString("no entry chosen"));

    walk.step("match day 1 typed and saved");
    struct Match {
        // Goals are kept as text because they are typed into boxes. The ht pair goes to the boxes
        // numbered from 1 and the ft pair to those numbered from 16.
        const char *date, *home, *away, *ht_home, *ht_away, *ft_home, *ft_away;
    };
    // One home win and two away wins: Juventus 1-0 at Parma, Napoli 4-3 at Fiorentina, Udinese 1-0
    // over Milan. Both the home and the away columns of the standings get numbers this way. In the
    // last two matches the first pair of goals differs from the second, so standings counted from
    // the wrong pair would show: Udinese would have a 0-0 draw and one point.
    const Match day[] = {{"24/08/2019", "Parma", "Juventus", "0", "1", "0", "1"},
                         {"24/08/2019", "Fiorentina", "Napoli", "1", "2", "3", "4"},
                         {"25/08/2019", "Udinese", "Milan", "0", "0", "1", "0"}};
    // The boxes are numbered from 1 while i starts at 0. Teams take two numbers a match, 2i + 1
    // for home and 2i + 2 for away; the second pair of goals lies 15 boxes after the first. For i
    // = 1 the walk fills txtdate_2, txtsquadre_3 (Fiorentina), txtsquadre_4 (Napoli),
    // txtgolcasa1_2 and txtgolfuori1_2 (1 and 2), then txtgolcasa1_17 and txtgolfuori1_17 (3 and
    // 4).
    for (int i = 0; i < 3; ++i) {
        const Match& m = day[i];
        const std::pair<QString, const char*> boxes[] = {
            {QString("txtdate_%1").arg(i + 1), m.date},          {QString("txtsquadre_%1").arg(2 * i + 1), m.home},
            {QString("txtsquadre_%1").arg(2 * i + 2), m.away},   {QString("txtgolcasa1_%1").arg(i + 1), m.ht_home},
            {QString("txtgolfuori1_%1").arg(i + 1), m.ht_away},  {QString("txtgolcasa1_%1").arg(i + 16), m.ft_home},
            {QString("txtgolfuori1_%1").arg(i + 16), m.ft_away}};
        for (const auto& [box, text] : boxes) walk.type(walk.control(league, box), QString::fromUtf8(text));
    }
    // The day is saved before "Classifica" is pressed, so the standings below are worked out with
    // the three typed results in the archive.
    walk.click(league, "Salva");

    walk.step("Classifica");
    walk.click(league, "Classifica");
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the standings show");
    walk.check_equal(league->windowTitle(), "Classifica Ita - A - Stagione 2019/2020", "the standings' caption");
    auto* standings = league->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    WALK_REQUIRE(walk, standings && standings->isVisible(), "the standings grid shows");
    // Team, Pt, played, won, drawn, lost, for, against; then home and away.
    const QStringList expected[] = {
        {"Udinese", "3", "1", "1", "0", "0", "1", "0", "1", "0", "0", "1", "0", "0", "0", "0", "0", "0"},
        {"Napoli", "3", "1", "1", "0", "0", "4", "3", "0", "0", "0", "0", "0", "1", "0", "0", "4", "3"},
        {"Juventus", "3", "1", "1", "0", "0", "1", "0", "0", "0", "0", "0", "0", "1", "0", "0", "1", "0"},
        {"Milan", "0", "1", "0", "0", "1", "0", "1", "0", "0", "0", "0", "0", "0", "0", "1", "0", "1"},
        {"Fiorentina", "0", "1", "0", "0", "1", "3", "4", "0", "0", "1", "3", "4", "0", "0", "0", "0", "0"},
        {"Parma", "0", "1", "0", "0", "1", "0", "1", "0", "0", "1", "0", "1", "0", "0", "0", "0", "0"}};
    // Eighteen cells are compared: the team, its points, six overall figures, five for home and
    // five for away (1 + 1 + 6 + 5 + 5). Columns beyond these are cut off and not judged. Napoli
    // reads 3 points, 1 played, 1 won, goals 4 and 3, then five zeros for home and 1 0 0 4 3 for
    // away.
    for (const QStringList& e : expected)
        walk.check_equal(row_of(standings, e[0]).mid(0, 18).join(" "), e.join(" "),
                         QStringLiteral("the standings row of %1").arg(e[0]));
    // Starts above the 3 points a team can have after one match day, so the first row passes
    // whatever it holds.
    int last_points = 99;
    // The loop ends at the first row without a team, so blank rows under the ranking are not read
    // as teams with 0 points. Equal points may follow one another, as 3 3 3 0 0 0 does here; the
    // order among teams level on points is left open.
    for (int r = standings->FixedRows(); r < standings->Rows() && !standings->TextMatrix(r, 0).isEmpty(); ++r) {
        const int points = standings->TextMatrix(r, 1).toInt();
        walk.check(points <= last_points, "the standings go by points, highest first",
                   QStringLiteral("row %1: %2").arg(r).arg(grid_row(standings, r).join(" ")));
        last_points = points;
    }

    walk.step("Stampa Classifica");
    walk.click(league, "Stampa Classifica");
    // Hands over the printouts made so far and leaves none behind: the counts checked after a
    // later call take in just what was printed since the call before.
    std::vector<Printout> printed = walk.take_printouts();
    // check() returns its verdict, so printed[0] is read below only when there is exactly one
    // printout. The size is tested first in the condition for the same reason.
    if (walk.check(printed.size() == 1 && printed[0].ended, "one standings printout, ended",
                   QString::number(printed.size()))) {
        const Printout& p = printed[0];
        walk.check(!p.lines_with("Classifica Ita - A - Stagione 2019/2020").isEmpty(), "the printout's title",
                   p.text().left(300));
        // The paper is held against the window's row, not against the expected table. Together
        // with the comparison of the window above, a figure wrong in the window fails there and a
        // figure that differs on paper fails here.
        for (const QStringList& e : expected)
            walk.check(p.lines().contains(printed_row(row_of(standings, e[0]).mid(0, 18))),
                       QStringLiteral("the printed row of %1 as the window shows it").arg(e[0]),
                       p.lines_with(e[0]).join(" / "));
        walk.check(!p.lines_with("Pt = Punti").isEmpty(), "the printout's legend");
    }

    walk.step("Esci");
    walk.click(league, "Esci");
    walk.check(!walk.loaded("frmcampionati"), "the league window is closed");
    // The menus are disabled while a working window is open, so their return shows that the close
    // was carried through and the next menu command can be given.
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");

    walk.step("Archivi > Creazione e Gestione Competizioni");
    walk.menu("Archivi > Creazione e Gestione Competizioni");
    qd::ui::Form* cup = walk.window("Form_coppa");
    WALK_REQUIRE(walk, cup, "the cup archive window opens");
    auto* cups = cup->findChild<qd::ui::ListView*>("ListView1");
    auto* matches = cup->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    // List items are counted from 1, so this is the first competition of the list. The click fills
    // the grid of matches below.
    walk.click_item(cups, 1);
    walk.check(matches->Rows() > 100, "the Champions League's matches are listed", QString::number(matches->Rows()));
    // One heading row stands above the matches, so the row count before the addition is also the
    // number the new match gets: with 150 matches Rows() is 151 and the new one is number 151. It
    // has to be read before the match is saved.
    const int rows_before = matches->Rows();

    walk.step("Nuova Partita typed and saved");
    walk.click(cup, "Nuova Partita");
    // The boxes follow the columns of the row checked below: date, two teams, the scores 1-0 and
    // 2-1, and the round in box 12. Boxes 8 to 11 are left as the form gives them.
    const std::pair<const char*, const char*> cup_boxes[] = {
        {"txtarchivio_1", "01/09/2020"}, {"txtarchivio_2", "Bayern München (GER)"}, {"txtarchivio_3", "Chelsea FC (ENG)"},
        {"txtarchivio_4", "1"},          {"txtarchivio_5", "0"},                    {"txtarchivio_6", "2"},
        {"txtarchivio_7", "1"},          {"txtarchivio_12", "Finale"}};
    for (const auto& [box, text] : cup_boxes) walk.type(walk.control(cup, box), QString::fromUtf8(text));
    walk.click(cup, "Salva");
    const QString added = QString::fromUtf8("%1 01/09/2020 Bayern München (GER) Chelsea FC (ENG) 1 0 2 1 Finale")
                              .arg(rows_before);
    // The new match is expected in the last row. simplified() turns the runs of blanks that empty
    // cells leave in the joined text into one, so the columns not typed need not be spelled out.
    walk.check_equal(grid_row(matches, matches->Rows() - 1).join(" ").simplified(), added, "the new cup match's row");

    walk.step("the cup archive read again");
    // The second click on the competition fills the grid anew. Before it the row could have come
    // from the form alone; after it the same row has to come from what "Salva" wrote.
    walk.click_item(cups, 1);
    walk.check_equal(grid_row(matches, matches->Rows() - 1).join(" ").simplified(), added,
                     "the new cup match read back from the archive");
    walk.click(cup, "Esci");
    walk.check(!walk.loaded("Form_coppa"), "the cup window is closed");

    walk.step("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    qd::ui::Form* f1 = walk.window("Form_f1");
    WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
    auto* races = f1->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    // Column 2 holds the grand prix's name, the column searched for "Turchia" further down.
    walk.check_equal(races->TextMatrix(1, 2), "Australia", "the championship's first grand prix shows");

    walk.step("Nuovo GP typed and confirmed");
    walk.click(f1, "Nuovo GP");
    // The championship already holds Australia as number 1 and Malesia as number 2, so the form
    // offers 3. The number is not typed: the walk fills the date box and the name box on either
    // side of it.
    walk.check_equal(walk.control(f1, "txtnewgp_1")->property("text").toString(), "3", "the next grand prix number");
    walk.type(walk.control(f1, "txtnewgp_0"), "24/04/2011");
    walk.type(walk.control(f1, "txtnewgp_2"), "Turchia");
    // The 3 chosen here goes with the three drivers typed next, in boxes numbered from 0. The
    // choice is made before the loop reaches for those boxes; a longer table needs both changed.
    walk.choose(walk.control(f1, "Combo1"), "3");
    const char* drivers[][2] = {{"Vettel", "Red Bull Racing"}, {"Webber", "Red Bull Racing"}, {"Alonso", "Ferrari"}};
    for (int i = 0; i < 3; ++i) {
        walk.type(walk.control(f1, QString("txtpilota_%1").arg(i)), drivers[i][0]);
        walk.type(walk.control(f1, QString("txtscuderia_%1").arg(i)), drivers[i][1]);
    }
    walk.click(f1, "Conferma");
    // A grand prix takes one grid row for each driver, with its number, date and name repeated.
    // The rows named "Turchia" are gathered from the whole grid, so the check does not depend on
    // where the new grand prix is put, but the three drivers must stand in the order typed.
    QStringList turkey;
    for (int r = 1; r < races->Rows(); ++r)
        if (races->TextMatrix(r, 2) == "Turchia") turkey << grid_row(races, r).mid(0, 5).join(" ");
    walk.check_equal(turkey.join(" / "),
                     "3 24/04/2011 Turchia Vettel Red Bull Racing / 3 24/04/2011 Turchia Webber Red Bull Racing / "
                     "3 24/04/2011 Turchia Alonso Ferrari",
                     "the new grand prix's drivers");

    walk.step("Formula 1 Esci");
    walk.click(f1, "Esci");
    walk.check(!walk.loaded("Form_f1"), "the Formula 1 archive window is closed");
    walk.check(walk.shown_windows().isEmpty(), "no window is left on screen", walk.shown_windows().join(", "));
    WALK_FINISH(walk);
}

// The football road, first half: the chooser, the statistics grid, events
// and odds by clicks and keys, the integral bets, a link filter, the
// stabilisation, the win check on accented teams, the viewer, the printout,
// the save. The second half starts the program again on the folder it leaves.
namespace {

// "Esci" on a betting window holding unsaved work: the question answered
// Yes, and no window left on screen.
void leave_without_saving(Walk& walk, qd::ui::Form* bet)
{
    // The answer is announced before the click, since the question comes up while the click is
    // still being handled. The other expect_message calls of this file stand before their click
    // for the same reason.
    walk.expect_message("La scommessa non è stata salvata. Uscire senza salvare?", qd::ui::vbYes);
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
}

// The six matches of the road (one played match day of each demo league,
// accented names among them) and the events chosen on them: grid column
// (2 "1", 3 "X", 4 "2"), odds typed.
struct Pick {
    // Team names as the statistics grid shows them, no longer than 15 characters: a longer name is
    // cut and closed with a dot, as "Fortuna Düssel.". The lookups compare whole cells, so the cut
    // form has to be written here.
    const char* home;
    const char* away;
    int column;
    // The sign the viewer and the printouts show for the event. It must agree with the column: 2
    // goes with "1", 3 with "X", 4 with "2".
    const char* event;
    // Text with a decimal comma, typed as it stands and later compared as it stands with the odds
    // shown in the viewer and in the rows of the decomposition.
    const char* odds;
};
// The order counts. Entries 1 and 5 are the draws, second events on the matches of entries 0 and
// 4, so 0, 2, 3, 4, 6 and 7 are the first event of each match; both football walks use those
// positions directly. Two matches with two events and four with one give 2 x 2 = 4 bets.
const Pick kPicks[] = {{"Fc Metz", "Nîmes Olympique", 2, "1", "1,85"},
                       {"Fc Metz", "Nîmes Olympique", 3, "X", "3,40"},
                       {"As Saint-étien.", "Girondins Bord.", 3, "X", "3,10"},
                       {"Sc Freiburg", "Bayer Leverkus.", 4, "2", "2,05"},
                       {"Bayern München", "Fortuna Düssel.", 2, "1", "1,20"},
                       {"Bayern München", "Fortuna Düssel.", 3, "X", "6,50"},
                       {"Bor. Mönchengl.", "1. Fc Union Be.", 2, "1", "1,70"},
                       {"1. Fc Köln", "Rb Leipzig", 4, "2", "1,95"}};
// The match dates as the archives hold them.
const std::pair<const char*, const char*> kDates[] = {
    {"Fc Metz", "07/03/2020"},        {"As Saint-étien.", "08/03/2020"}, {"Sc Freiburg", "29/05/2020"},
    {"Bayern München", "30/05/2020"}, {"Bor. Mönchengl.", "31/05/2020"}, {"1. Fc Köln", "01/06/2020"}};

// Reads the tables' text as UTF-8, so that "ü", "é" and "€" become one character each. Comparisons
// with cells and cuts such as left(12) then count characters and not bytes.
QString u(const char* s) { return QString::fromUtf8(s); }

// Gives the row number for click_cell, or -1 when the home team is not listed. It starts below the
// heading rows and compares column 0, so an away team cannot be found with it. football_betting
// checks that each of its matches is listed before it clicks on one.
int grid_row_of(const qd::ui::FlexGrid* g, const QString& home)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == home) return r;
    return -1;
}

// The line of a printout that holds `label`, and whether it shows `value`.
// The lines of a printout before the first that holds `mark` (all without).
QStringList lines_before(const Printout& p, const QString& mark)
{
    // Copies lines up to, not including, the first that contains the mark; without the mark the
    // whole printout comes back. The walks use it to test the amounts of a summary for ". . ."
    // while leaving out what prints from the heading "Quadri And/Link" on.
    QStringList out;
    for (const QString& l : p.lines()) {
        if (l.contains(mark)) break;
        out << l;
    }
    return out;
}

// A label may stand on more than one line: "Resa" is looked for with 2.593,61% and again with
// 2.685,34%. It is enough that one of those lines holds the value. Both tests are for contained
// text, so a value may be part of a longer cell. A label that is not printed gives false.
bool printed_beside(const Printout& p, const QString& label, const QString& value)
{
    for (const QString& l : p.lines_with(label))
        if (l.contains(value)) return true;
    return false;
}

}  // namespace

void Walks::football_betting()
{
    // The folder is asked for by the name "football", and the second half asks for the same name.
    // What this walk saves in its subfolder sistemi is therefore found there after the program has
    // ended.
    Walk walk("football", qd::walks::shared_walk_folder("football"));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("Gestione Scommesse > Calcio");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    // Check1_7 is the French league and Check1_9 the German one; the same numbers end the names of
    // their match day boxes, cmbgior_camp_7 and cmbgior_camp_9. The tick of the first is read
    // together with its caption, which is empty.
    walk.check(walk.text(chooser, "Check1_7") == "" && walk.control(chooser, "Check1_7")->property("checked").toBool() &&
                   walk.control(chooser, "Check1_9")->property("checked").toBool(),
               "the two leagues of the archive folder are ticked");
    walk.click(chooser, "Analisi per giornata");
    // A played match day of each league: the win check finds every result.
    walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
    // The days differ because the two seasons stand at different days: the walk needs day 28 of
    // the French league and day 29 of the German one. Both are chosen after "Analisi per giornata"
    // has been picked.
    walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");

    walk.step("CALCOLO");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens with the statistics grid");
    walk.check(walk.shown_windows() == QStringList{"frmquadrivo"}, "the betting window alone on screen",
               walk.shown_windows().join(", "));
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    // Ten matches of the French day and nine of the German one. Heading rows are taken off first,
    // so the figure is matches and not grid rows.
    walk.check_equal(QString::number(grid->Rows() - grid->FixedRows()), "19", "the matches of the two match days");
    for (const Pick& p : kPicks)
        walk.check(grid_row_of(grid, u(p.home)) >= 0 && grid->TextMatrix(grid_row_of(grid, u(p.home)), 1) == u(p.away),
                   QStringLiteral("the grid shows %1 - %2").arg(u(p.home), u(p.away)));

    for (const Pick& p : kPicks) {
        walk.step(QStringLiteral("event \"%1\" of %2, odds %3").arg(p.event, u(p.home), p.odds));
        // The clicked cell decides match and event, and the panel that opens takes the odds for
        // it. Matches with two events are clicked twice, in columns 2 and 3 of the same row.
        walk.click_cell(grid, grid_row_of(grid, u(p.home)), p.column);
        QWidget* panel = walk.control(bet, "picquote");
        // When the panel does not open the event is passed over, so the odds are not typed into a
        // hidden box. The summary below then fails too, as it counts eight events.
        if (!walk.check(panel && panel->isVisible(), "the odds panel opens on the clicked cell")) continue;
        walk.type(walk.control(bet, "cmbquota"), p.odds);
        walk.click(panel, "Conferma");
        walk.check(!panel->isVisible(), "the odds panel closes");
    }
    // Eight events on six matches make 2 x 2 = 4 bets, and at 1,00 a bet the total is 4,00.
    const std::pair<const char*, const char*> chosen[] = {
        {"lbleventisel", "8"}, {"lblpartsel", "6"}, {"lblscomgen", "4"}, {"lbltotoalescomm_0", "4,00"}};
    for (const auto& [label, value] : chosen) walk.check_text(bet, label, value, "the summary of the chosen events");

    walk.step("Integrali");
    walk.click(bet, "Integrali");
    // Lowest: 1,85 x 3,10 x 2,05 x 1,20 x 1,70 x 1,95; highest: 3,40 and 6,50 instead.
    walk.check_text(bet, "lblvinmin", "46,77", "the lowest win of the integral bets");
    // 3,40 x 3,10 x 2,05 x 6,50 x 1,70 x 1,95 = 465,577, the bet with both draws. It is the one
    // the link filter takes out next.
    walk.check_text(bet, "lblvinmax", "465,58", "the highest win of the integral bets");

    walk.step("Filtro And/Link: not both draws");
    walk.click(bet, "Filtro And/Link");
    qd::ui::Form* links = walk.window("form_ANDLINK2");
    WALK_REQUIRE(walk, links, "the link editor opens");
    // The window is hidden, not closed, so its events are still there when it is looked up again
    // after the filter.
    walk.check(!bet->isVisible(), "the betting window waits hidden behind the link editor");
    for (int m = 0; m < 6; ++m) {
        // Turns the editor's rows 0 to 5 into the first event of each match: 0 stays 0, rows 1 to
        // 3 become 2 to 4, rows 4 and 5 become 6 and 7. The home team of row m is in label 2m, so
        // row 3, Bayern München, is lblpartite_6.
        const Pick& p = kPicks[m < 1 ? 0 : m < 4 ? m + 1 : m + 2];
        walk.check_text(links, QString("lblpartite_%1").arg(2 * m), u(p.home), "a match of the link editor");
    }
    // The text starts with a blank, as the entry of the box does. It is built as UTF-8 because of
    // the degree sign.
    const QString draw = QString::fromUtf8(" R.F.(90°) - X");
    walk.choose(walk.control(links, "cmbtipo_0"), draw);
    // Rows 0 and 3 are Metz and Bayern München, the two matches with a second event. On both the
    // link is set to the draw.
    walk.choose(walk.control(links, "cmbtipo_3"), draw);
    walk.click_on(walk.control(links, "lblammessi_0"), "no draw admitted");
    // The admitted numbers are how many of the linked events may come together in one bet. With 0
    // and 1 admitted and 2 left out, the bet holding both draws goes and the other three stay.
    walk.click_on(walk.control(links, "lblammessi_1"), "one draw admitted");
    walk.click(links, "Conferma");
    // "Conferma" comes first and takes over the link just set; "Applica Filtro" then carries it to
    // the bets and closes the editor.
    walk.click(links, "Applica Filtro");
    walk.check(!walk.loaded("form_ANDLINK2"), "the link editor closes");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window is back");
    walk.check_text(bet, "Label8_0", "Scommesse Filtrate N.", "the count's caption");
    walk.check_text(bet, "lblscomgen", "3", "the bets left by the link");
    // Without the pair of draws the best bet is Metz 1 with Bayern X: 1,85 x 3,10 x 2,05 x 6,50 x
    // 1,70 x 1,95 = 253,33. The lowest stays 46,77, as that bet holds no draw of the link.
    walk.check_text(bet, "lblvinmax", "253,33", "the highest win without the two draws together");

    walk.step("Stabilizza Resa");
    walk.click(bet, "Stabilizza Resa");
    // The stakes are 5,50 on the bet at 46,77, 1,05 on the one at 253,33 and 3,00 on the one at
    // 85,95: the lower the odds, the higher the stake, so that the three wins come close together.
    // 5,50 + 1,05 + 3,00 = 9,55.
    walk.check_text(bet, "lbltotoalescomm_0", "9,55", "the stakes of the stabilised bets");
    // The wins are the stakes times the bets' total odds: 5,50 x 46,77 = 257,235.
    walk.check_text(bet, "lblvinmin", "257,24", "the lowest stabilised win");
    // 1,05 x 253,33 = 265,9965, shown as 266,00. The third bet lies between the two, at 3,00 x
    // 85,95 = 257,85.
    walk.check_text(bet, "lblvinmax", "266,00", "the highest stabilised win");

    walk.step("Controllo Vincita");
    walk.click(bet, "Controllo Vincita");
    QWidget* missing = walk.control(bet, "pic_aggiornate");
    QWidget* winnings = walk.control(bet, "pic_vincite");
    // If results are reported as not found, the panel is closed with "Ok" so that the steps after
    // it can still be tried. The names it lists go into the check's detail.
    if (!walk.check(!missing->isVisible(), "every result is found in the archives (accented names too)",
                    walk.inventory(missing).split('\n').filter("lblaggiornate").join(" ")))
        walk.click(missing, "Ok");
    if (walk.check(winnings->isVisible(), "the winning bets show")) {
        // The three bets differ in the event of Metz or of Bayern München, and a match has one
        // result, so no more than one of them can win. The winner is the bet made of the first
        // events, at 257,24.
        walk.check_text(bet, "lbltotalevincenti", "1", "the winning bets");
        walk.check_contains(walk.text(bet, "lbltotalevincita"), "257,24", "the total win");
        auto* won = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
        // Two rows are the heading and one bet; the win is in column 1 of the second. The pointer
        // is tested first and again in the detail, so a grid not found fails the check without
        // being read.
        walk.check(won && won->Rows() == 2 && won->TextMatrix(1, 1).contains("257,24"), "the winning bet's row",
                   won ? grid_row(won, won->Rows() - 1).join(" ") : QString());
        // Given by the control's name, where other buttons are given by their caption; click()
        // takes either.
        walk.click(winnings, "Command16");
    }

    walk.step("Video");
    walk.click(bet, "Video");
    QWidget* viewer = walk.control(bet, "pic_video");
    WALK_REQUIRE(walk, viewer && viewer->isVisible(), "the viewer shows");
    walk.check_text(viewer, "lbltotsc", "3", "the viewer's bets");
    walk.check_text(viewer, "lbltotimp", QString::fromUtf8("€ 9,55"), "the viewer's total");
    QStringList shown_bet, expected_bet;
    for (int r = 0; r < 6; ++r)
        shown_bet << QStringLiteral("%1-%2 %3 %4").arg(walk.text(viewer, QString("lblpartiteA_%1").arg(r)),
                                                       walk.text(viewer, QString("lblpartiteB_%1").arg(r)),
                                                       walk.text(viewer, QString("lblevento_%1").arg(r)),
                                                       walk.text(viewer, QString("lblquota_%1").arg(r)).trimmed());
    // The first bet is made of the first event of each match, the events whose product is 46,77.
    // Both lists are sorted before they are compared, so the viewer may show the matches in
    // another order.
    for (int i : {0, 2, 3, 4, 6, 7})
        expected_bet << QStringLiteral("%1-%2 %3 %4").arg(u(kPicks[i].home), u(kPicks[i].away), kPicks[i].event, kPicks[i].odds);
    shown_bet.sort();
    expected_bet.sort();
    walk.check_equal(shown_bet.join(" / "), expected_bet.join(" / "), "the first bet's events and odds");
    walk.check_text(viewer, "lblquotatot", "46,77", "the first bet's odds");
    walk.check_text(viewer, "lblnimporto", QString::fromUtf8("€ 5,50"), "the first bet's stake");
    walk.check_text(viewer, "lblvalore", QString::fromUtf8("€ 257,24"), "the first bet's win");
    walk.click(viewer, "Avanti");
    walk.check_text(viewer, "lblnscomm", "2", "the second bet");
    walk.click(viewer, "Esci");
    walk.check(!viewer->isVisible(), "the viewer closes");

    walk.step("Tabulato: Riepilogo + Sviluppo");
    walk.click(bet, "Tabulato");
    walk.click(bet, "Riepilogo + Sviluppo");
    walk.click(walk.control(bet, "pic_stampa"), "Stampa");
    // "Riepilogo + Sviluppo" makes two printouts, the summary first and the development second.
    // The two names below depend on that order.
    std::vector<Printout> printed = walk.take_printouts();
    if (walk.check(printed.size() == 2 && printed[0].ended && printed[1].ended, "two printouts, the summary and the development",
                   QString::number(printed.size()))) {
        const Printout& summary = printed[0];
        const Printout& development = printed[1];
        // Each match's block prints its date under the league's label.
        for (const auto& [home, date] : kDates)
            walk.check(!summary.lines_with(date).isEmpty(), QStringLiteral("the block of %1 prints its date %2").arg(u(home), date),
                       summary.lines_with("/20").join(" / "));
        // The yields are win over stakes, less one: 257,24 / 9,55 gives 2.593,61% and 266,00 /
        // 9,55 gives 2.685,34%. Amounts are written as printed, with a dot for thousands and a
        // comma for decimals.
        const std::pair<const char*, const char*> beside[] = {
            {"Eventi Selezionati", "8"},        {"Scommesse Filtrate", "3"},    {"Partite in Gioco", "6"},
            {"Importo Scommesse", "€ 9,55"},    {"Totale da Pagare", "€ 9,55"}, {"Resa", "2.593,61%"},
            {"Resa", "2.685,34%"},              {"Bonus", "0,00%"}};
        for (const auto& [label, value] : beside)
            walk.check(printed_beside(summary, u(label), u(value)), QStringLiteral("the summary prints %1 %2").arg(u(label), u(value)),
                       summary.lines_with(u(label)).join(" / "));
        // lines().contains asks for a whole line equal to the amount, so the win has to stand
        // alone on its line. The checks through printed_beside are content with part of a line.
        for (const char* value : {"€ 257,24", "€ 266,00"})
            walk.check(summary.lines().contains(u(value)), QStringLiteral("the summary prints the win %1").arg(u(value)));
        for (int i : {0, 2, 3, 4, 6, 7})
            walk.check_contains(summary.text(), u(kPicks[i].home) + "-" + u(kPicks[i].away), "the summary names every match");
        walk.check(summary.lines().contains(u("Fc Metz-Nîmes Olympique | R.F.(90°) | X")) &&
                       summary.lines().contains(u("Bayern München-Fortuna Düssel. | R.F.(90°) | X")),
                   "the summary prints the link's two draws", summary.lines_with("R.F.").join(" / "));
        walk.check_contains(summary.text(), "Ammessi: 0,1", "the summary prints the admitted hits");
        // An amount without a figure prints as ". . .". Only the part before the links is tested
        // for it.
        walk.check(lines_before(summary, "Quadri And/Link").filter(". . .").isEmpty(),
                   "no amount of the summary left unprinted", lines_before(summary, "Quadri And/Link").filter(". . .").join(" / "));
        walk.check_contains(development.text(), u("Scommessa n. 1   -   Importo € 5,50"), "the development's first bet");
        walk.check_contains(development.text(), "Quota Tot. 46,77", "the first bet's odds printed");
        walk.check_contains(development.text(), u("Vincita € 257,24"), "the first bet's win printed");
        // Bet 3 must be there and bet 4 must not, which fixes the number of bets from both sides.
        // The other developments in this file are counted the same way.
        walk.check(!development.lines_with("Scommessa n. 3").isEmpty() && development.lines_with("Scommessa n. 4").isEmpty(),
                   "the development prints the three bets");
    }

    walk.step("Salva Scommessa");
    walk.click(bet, "Salva Scommessa");
    qd::ui::Form* systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens to save");
    walk.type(walk.control(systems, "txtsistema"), "weekend1");
    walk.click(systems, "Salva Scommessa");
    walk.check(!walk.loaded("frmapri"), "the systems manager closes after the save");
    // The name typed gets an ending that tells the kind of system: "nus" here. Elsewhere in this
    // file a football decomposition is written with "scp", a Formula 1 betting window with "nuf"
    // and a Formula 1 decomposition with "scf". The second half looks for this very file.
    walk.check(fs::exists(walk.folder() / "sistemi" / "weekend1nus.dat"), "the system is written in sistemi");
    walk.check(walk.window("frmquadrivo"), "the betting window stays on screen");

    walk.step("Esci");
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");

    walk.step("File > Esci");
    // The program is ended from its menu, not merely left, so that the second half meets the saved
    // system in a fresh start.
    walk.menu("File > Esci");
    walk.check(!walk.main().isVisible(), "the program ends");
    WALK_FINISH(walk);
}

// The football road, second half: the program started again on the folder
// the first half left, the saved system reopened, the two draws taken out,
// then the decomposition: groups, a reduction, bookmaker odds and the best
// bookmakers, the viewer, the win check, and every printout.
void Walks::football_decomposition()
{
    // Same folder name as in football_betting, with a last argument the first half leaves out. The
    // folder has to come with what the first half wrote in it, which the next lines make sure of.
    Walk walk("football2", qd::walks::shared_walk_folder("football"), false);
    // QFAIL returns from the function, so without the saved file the program is not started. The
    // message names the walk that has to run first.
    if (!fs::exists(walk.folder() / "sistemi" / "weekend1nus.dat"))
        QFAIL("the first half of the football walk (walk_football_betting) saved no system to reopen");
    walk.start();

    walk.step("File > Apri Scommessa");
    walk.menu("File > Apri Scommessa");
    qd::ui::Form* systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens");
    auto* list = systems->findChild<qd::ui::ListView*>("ListView1");
    // The first half saved one system, so the list has one entry, and item 1 below is "weekend1".
    WALK_REQUIRE(walk, list && list->count() == 1, "the saved system is listed");
    walk.click_item(list, 1);

    walk.step("Apri");
    walk.click(systems, "Apri");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the saved system opens in the betting window");
    walk.check(!walk.loaded("frmapri"), "the systems manager closes");
    // The figures are those of the stabilised bets, three bets for 9,55 in stakes, not those of
    // the four bets at 1,00 each. The link and the stakes must both have been saved for them to
    // come back.
    const std::pair<const char*, const char*> reopened[] = {{"lbleventisel", "8"},  {"lblpartsel", "6"},
                                                            {"lblscomgen", "3"},    {"lbltotoalescomm_0", "9,55"},
                                                            {"lblvinmin", "257,24"}, {"lblvinmax", "266,00"}};
    for (const auto& [label, value] : reopened) walk.check_text(bet, label, value, "the reopened system's summary");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");

    walk.step("Video: the reopened stakes");
    walk.click(bet, "Video");
    if (QWidget* viewer = walk.control(bet, "pic_video"); walk.check(viewer && viewer->isVisible(), "the viewer shows")) {
        // Each bet with the stake the stabilisation gave it before the save.
        const char* stakes[][2] = {{"€ 5,50", "€ 257,24"}, {"€ 1,05", "€ 266,00"}, {"€ 3,00", "€ 257,85"}};
        // The viewer numbers bets from 1 and opens on the first, so "Avanti" is pressed before the
        // second and the third but not before the first.
        for (int b = 0; b < 3; ++b) {
            if (b > 0) walk.click(viewer, "Avanti");
            walk.check_text(viewer, "lblnscomm", QString::number(b + 1), "the bet on view");
            walk.check_text(viewer, "lblnimporto", u(stakes[b][0]), "the reopened bet's stake");
            if (b != 1)  // the second win rounds from odds read back to the cent
                walk.check_text(viewer, "lblvalore", u(stakes[b][1]), "the reopened bet's win");
        }
        walk.click(viewer, "Esci");
    }

    for (const char* home : {"Fc Metz", "Bayern München"}) {
        walk.step(QStringLiteral("the draw of %1 taken out").arg(u(home)));
        if (u(home) == "Fc Metz")  // the first change drops the link, once
            walk.expect_message("comporta l'eliminazione dei quadri And/Link", qd::ui::vbYes);
        // Column 3 is the "X". The click opens the odds panel on the event already chosen and its
        // "Annulla" withdraws it, while the "1" of the same match in column 2 stays.
        walk.click_cell(grid, grid_row_of(grid, u(home)), 3);
        walk.click(walk.control(bet, "picquote"), "Annulla");
    }
    // Eight events less the two draws, one for each of the six matches. The decomposition that
    // follows builds its groups from these six.
    walk.check_text(bet, "lbleventisel", "6", "one event a match");
    walk.check_text(bet, "lblpartsel", "6", "the matches in play");

    walk.step("Scomposizione");
    walk.click(bet, "Scomposizione");
    qd::ui::Form* scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition window opens");
    walk.check(walk.shown_windows() == QStringList{"form_scomp"}, "the decomposition window alone on screen",
               walk.shown_windows().join(", "));
    const int events[] = {0, 2, 3, 4, 6, 7};
    for (int r = 1; r <= 6; ++r) {
        // Rows of the decomposition are numbered from 1 and the list of positions from 0, hence r
        // - 1. Row 4, for instance, is position 4 of the picks, Bayern München at 1,20.
        const Pick& p = kPicks[events[r - 1]];
        walk.check_text(scomp, QString("lbldesc_%1").arg(r), u(p.home) + "-" + u(p.away), "a row of the decomposition");
        walk.check_text(scomp, QString("lblquote_%1").arg(r), p.odds, "the row's odds");
    }
    // The numbers of ways to take 2, 3, 4, 5 and 6 matches out of 6. Index g stands for groups of
    // g + 2 matches, so Check1_1 below is the trebles, Check1_3 the fives, and the viewer's
    // cmdtipovis_3 the fives too.
    const char* groups[] = {"15", "20", "15", "6", "1"};
    for (int g = 0; g < 5; ++g) walk.check_text(scomp, QString("lblint_%1").arg(g), groups[g], "a group's integral bets");

    walk.step("groups of 3 and of 5");
    walk.click(scomp, "Check1_1");
    walk.click(scomp, "Check1_3");
    // Twenty trebles and six fives, at 1,00 each. No group is ticked when the window opens, so the
    // two clicks put these two in play.
    walk.check_text(scomp, "lblscomgen", "26", "the bets of the two groups");
    walk.check_text(scomp, "lbltotoalescomm_0", "26,00", "their total");

    walk.step("Stampa: Riepilogo Scommesse (the groups)");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Riepilogo Scommesse");
    // The button is named by the control and looked for inside pic_stampa, because the window has
    // a button "Stampa" of its own that was pressed two lines earlier.
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    {
        // The twenty trebles and six fives of 1,85 3,10 2,05 1,20 1,70 1,95
        // at 1,00 each: lowest 1,20 x 1,70 x 1,85, highest all but 1,20; the
        // possible win adds each bet's odds as the bet keeps them, to the cent,
        // and the yields read the wins to the cent.
        const std::vector<Printout> groups_printed = walk.take_printouts();
        // Worked from the wins to the cent on 26,00 paid: 3,77 / 26,00 - 1 = -85,50%, 38,97 /
        // 26,00 - 1 = 49,88%, 300,27 / 26,00 - 1 = 1.054,88%.
        const std::pair<const char*, const char*> beside[] = {
            {"Gr. da 3", "20"},          {"Gr. da 5", "6"},              {"Scommesse Generate N.", "26"},
            {"Totale da Pagare", "26,00"}, {"Vincita Minima", "3,77"},    {"Resa Minima", "-85,50"},
            {"Vincita Massima", "38,97"}, {"Resa Massima", "49,88"},      {"Totale Vincita Possibile", "300,27"},
            {"- Resa %", "1.054,88"}};
        if (walk.check(groups_printed.size() == 1 && groups_printed[0].ended, "one printout, the summary",
                       QString::number(groups_printed.size()))) {
            const Printout& summary = groups_printed[0];
            for (const auto& [label, value] : beside)
                walk.check(printed_beside(summary, label, value), QStringLiteral("the summary prints %1 %2").arg(label, value),
                           summary.lines_with(label).join(" / "));
            walk.check(summary.lines_with(". . .").isEmpty(), "no amount of the summary left unprinted",
                       summary.lines_with(". . .").join(" / "));
        }
    }

    walk.step("Riduzione");
    // The leading blank belongs to the entry and is needed to choose it. The printout has it
    // without the blank, so the check on paper trims it.
    const QString reduction = " 1 [3 ] con 5 Risultati su 6";
    walk.choose(walk.control(scomp, "Combo1"), reduction);
    walk.click(scomp, "Riduzione");
    walk.check_text(scomp, "cmdriduzione", "Annulla Riduzione", "the reduction's command");
    walk.check_text(scomp, "Label8_0", "Scommesse Ridotte N.", "the count's caption");
    // Two trebles that share no match, rows 1 to 3 and rows 4 to 6. If five of the six events come
    // in, the wrong one spoils one treble and the other wins, which is the one win the reduction
    // promises.
    walk.check_text(scomp, "lblscomgen", "2", "the reduced bets");

    walk.step("bookmaker odds typed");
    // Snai pays a bonus on multiple bets of four events or more.
    const char* bookmakers[] = {"Alfabet", "Snai"};
    // One row for each match of the decomposition, in its order; the first figure is Alfabet's and
    // the second Snai's.
    const char* odds[][2] = {{"1,90", "1,80"}, {"3,00", "3,20"}, {"2,10", "2,00"},
                             {"1,25", "1,15"}, {"1,65", "1,75"}, {"2,00", "1,90"}};
    for (int r = 1; r <= 6; ++r) {
        walk.click_on(walk.control(scomp, QString("lbldesc_%1").arg(r)), QString("the match of row %1").arg(r), true);
        QWidget* panel = walk.control(scomp, "Framequote");
        if (!walk.check(panel && panel->isVisible(), QString("the odds panel of row %1 opens").arg(r))) continue;
        for (int b = 0; b < 2; ++b) {
            // The two names are typed in the first row's panel alone. The check on the next line
            // runs for each row, so from row 2 on it shows that the names were carried over.
            if (r == 1) walk.type(walk.control(panel, QString("txtbkm_%1").arg(b)), bookmakers[b]);
            walk.check_text(panel, QString("txtbkm_%1").arg(b), bookmakers[b], "a bookmaker's name");
            // Codes are built so that bookmaker and row can be read from them: row 2 has 102 at
            // Alfabet and 202 at Snai. The viewer of the first reduced bet is later expected to
            // show 101, 102 and 103.
            walk.type(walk.control(panel, QString("txtcod_%1").arg(b)), QString::number(100 * (b + 1) + r));
            walk.type(walk.control(panel, QString("txtquota_%1").arg(b)), odds[r - 1][b]);
        }
        walk.click(panel, "Command6");
        walk.check(!panel->isVisible(), "the odds panel closes");
        // The dot appears once the row has bookmaker odds, and is what tells these rows apart in
        // the window.
        walk.check(walk.control(scomp, QString("ShapeSVE_%1").arg(r))->isVisible(), "the row's red dot");
    }

    walk.step("SVE");
    walk.click(scomp, "SVE");
    // Each bet is now valued at the bookmaker that pays it most. For the first treble Snai would
    // give 1,80 x 3,20 x 2,00 = 11,52 against 11,97, for the second 1,15 x 1,75 x 1,90 = 3,82
    // against 4,125. Three events are below the four from which Snai adds its bonus.
    walk.check_text(scomp, "Command5", "Annulla SVE", "the best bookmakers in force");
    // The first reduced bet (Metz 1, Saint-Etienne X, Freiburg 2) pays most at
    // Alfabet: 1,90 x 3,00 x 2,10.
    walk.check_text(scomp, "lblvinmax", "11,97", "the highest win at the best bookmakers");
    // The second pays most at Alfabet too: 1,25 x 1,65 x 2,00 = 4,125, to the even cent.
    walk.check_text(scomp, "lblvinmin", "4,12", "the lowest win at the best bookmakers");
    // Read here, while reduction and best bookmakers are both in force, and compared with the
    // printed summary further down. The order of the entries counts: position 6, the total
    // possible win, is used by the win check below.
    const QString window_values[][2] = {{"Scommesse Ridotte N.", walk.text(scomp, "lblscomgen")},
                                        {"Totale da Pagare", walk.text(scomp, "lbltotoalescomm_0")},
                                        {"Vincita Minima", walk.text(scomp, "lblvinmin")},
                                        {"Resa Minima", walk.text(scomp, "lblresamin")},
                                        {"Vincita Massima", walk.text(scomp, "lblvinmax")},
                                        {"Resa Massima", walk.text(scomp, "lblresamax")},
                                        {"Totale Vincita Possibile", walk.text(scomp, "lblvinmaxott")},
                                        {"- Resa %", walk.text(scomp, "lblresatotale")}};

    walk.step("Sviluppo Ridotto: the viewer");
    walk.click(scomp, "cmdsviluppo_2");
    QWidget* viewer = walk.control(scomp, "pctvisualizzazione");
    if (walk.check(viewer && viewer->isVisible(), "the viewer shows")) {
        // The window opens on the first reduced bet, rows 1 to 3, so the loop below can read the
        // odds and codes of those rows in order.
        walk.check_text(viewer, "lblbkm", "Alfabet", "the first bet's bookmaker");
        // Alfabet pays no multiple bonus: none shows.
        walk.check_text(viewer, "lblbkm2", "", "the first bet's bonus");
        for (int r = 1; r <= 3; ++r) {
            walk.check_text(viewer, QString("lblquota_%1").arg(r), odds[r - 1][0], "the bookmaker's odds of a row");
            walk.check_text(viewer, QString("lblcodv_%1").arg(r), QString::number(100 + r), "the bookmaker's code of a row");
        }
        walk.check_text(viewer, "lblquotatot", "11,97", "the first bet's odds");
        walk.check_text(viewer, "lblvalore", QString::fromUtf8("11,97 €"), "the first bet's win");
        walk.click(viewer, "Avanti");
        walk.check_text(viewer, "lblnscomm", "2", "the second bet");
        // Either name is accepted for the second bet. The amount it pays, 4,12, has been checked
        // in the window's lowest win.
        walk.check(QStringList{"Alfabet", "Snai"}.contains(walk.text(viewer, "lblbkm")), "the second bet's bookmaker",
                   walk.text(viewer, "lblbkm"));
        walk.click(viewer, "cmdescivis");
    }

    walk.step("Controllo Vincita (Reale)");
    walk.click(scomp, "Controllo Vincita (Reale)");
    if (QWidget* won = walk.control(scomp, "pic_vincite"); walk.check(won && won->isVisible(), "the winning bets show")) {
        // The six events are those of the bet that won in the first half, so both trebles win and
        // the total win must equal the total possible win read from the window.
        walk.check_text(scomp, "lbltotalevincenti", "2", "the winning bets");
        walk.check_text(scomp, "lbltotalevincita", QString::fromUtf8("€ %1").arg(window_values[6][1]),
                        "the total win, all the reduced bets winning");
        walk.click(scomp, "Command16");
    }

    walk.step("Stampa: Riepilogo + Sviluppo (reduced, best bookmakers)");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Riepilogo + Sviluppo");
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    // The printout of the groups was taken earlier, so the two counted here are those of this step
    // alone.
    std::vector<Printout> printed = walk.take_printouts();
    if (walk.check(printed.size() == 2, "two printouts, the summary and the reduced development", QString::number(printed.size()))) {
        const Printout& summary = printed[0];
        walk.check_contains(summary.text(), "SISTEMA SCOMMESSE: weekend1", "the summary's title");
        // The date has to open the match's line, not merely be somewhere on it, which shows that
        // it stands in the first column.
        for (const auto& [home, date] : kDates)
            walk.check(!summary.lines_with(u(home)).isEmpty() && summary.lines_with(u(home)).first().startsWith(date),
                       QStringLiteral("the DATA column of %1 prints %2").arg(u(home), date),
                       summary.lines_with(u(home)).join(" / "));
        // The printed amounts are compared with what the window showed, so this check holds paper
        // and screen together; the figures themselves were tested on the screen above.
        for (const auto& [label, value] : window_values)
            walk.check(printed_beside(summary, label, value),
                       QStringLiteral("the summary prints %1 as the window shows it: %2").arg(label, value),
                       summary.lines_with(label).join(" / "));
        walk.check(summary.lines_with("Min.").size() == 1 && summary.lines_with("Min.").first().contains(reduction.trimmed()),
                   "the reduction prints with its guarantee", summary.lines_with("Min.").join(" / "));
        walk.check(summary.lines_with(". . .").isEmpty(), "no amount of the summary left unprinted",
                   summary.lines_with(". . .").join(" / "));
        const Printout& reduced = printed[1];
        walk.check_contains(reduced.text(), "Sviluppo Scommesse (Ridotto) - Totale Scommesse: 2", "the reduced development's title");
        walk.check(!reduced.lines_with("Scommessa n. 1").isEmpty() && !reduced.lines_with("Scommessa n. 2").isEmpty(),
                   "the reduced development lists its two bets", reduced.text().right(400));
        walk.check_contains(reduced.text(), "Alfabet", "the reduced development names the best bookmaker");
        walk.check_contains(reduced.text(), "Quota Tot. 11,97", "the first reduced bet's odds");
        // "Fc Metz-" with the dash finds the lines that print the match as home-away. They must
        // show 1,90, Alfabet's odds, and not the 1,85 typed in the betting window.
        walk.check(!reduced.lines_with("Fc Metz-").isEmpty() && reduced.lines_with("Fc Metz-").first().contains("1,90"),
                   "the reduced bets print the bookmaker's odds", reduced.lines_with("Fc Metz-").join(" / "));
    }

    walk.step("Annulla SVE, Annulla Riduzione");
    // Taken back in the opposite order to that in which they were put on, the best bookmakers
    // first and then the reduction.
    walk.click(scomp, "Annulla SVE");
    walk.click(scomp, "Annulla Riduzione");
    walk.check_text(scomp, "lblscomgen", "26", "the bets of the two groups again");
    // Button 0 shows the integral development and button 2 the reduced one. With the reduction
    // gone the second has nothing to show and must be disabled.
    walk.check(walk.control(scomp, "cmdsviluppo_0")->isEnabled() && !walk.control(scomp, "cmdsviluppo_2")->isEnabled(),
               "the integral development can be viewed again, the reduced one no more");

    walk.step("Stampa: Sviluppo Scommesse (integral)");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Sviluppo Scommesse");
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    printed = walk.take_printouts();
    if (walk.check(printed.size() == 1, "one printout, the development", QString::number(printed.size()))) {
        const Printout& d = printed[0];
        walk.check_contains(d.text(), "Sviluppo Scommesse - Totale Scommesse: 26", "the development's title");
        walk.check_contains(d.text(), "Sviluppo in Gruppi da 3   -   Numero Scommesse: 20", "the groups of 3");
        walk.check_contains(d.text(), "Sviluppo in Gruppi da 5   -   Numero Scommesse: 6", "the groups of 5");
        walk.check(!d.lines_with("Scommessa n. 26").isEmpty() && d.lines_with("Scommessa n. 27").isEmpty(),
                   "the development prints the 26 bets");
    }

    walk.step("SVE on the integral bets: the viewer of the fives");
    walk.click(scomp, "SVE");
    walk.click(scomp, "cmdsviluppo_0");
    viewer = walk.control(scomp, "pctvisualizzazione");
    if (walk.check(viewer && viewer->isVisible(), "the viewer shows")) {
        // The fives at each bookmaker (Snai with its 5% on five events):
        // without row 4 (1,25 / 1,15) Alfabet pays 39,50 and Snai 40,22; every
        // other five pays more at Alfabet.
        walk.click(scomp, "cmdtipovis_3");
        QStringList fives;
        for (int b = 1; b <= 6; ++b) {
            if (b > 1) walk.click(viewer, "Avanti");
            // The bonus label is empty for Alfabet, so its entries end in a blank. That is why the
            // expected text has two blanks before the slash.
            fives << walk.text(viewer, "lblbkm") + " " + walk.text(viewer, "lblbkm2");
        }
        // Five presses of "Avanti" have led from the first five to the sixth. The button must now
        // be disabled, or the viewer would be running on into another group.
        walk.check(!walk.button(viewer, "Avanti")->isEnabled(), "the sixth five is the group's last");
        fives.sort();
        // The texts were sorted, so it does not matter which five is at Snai by place; the five
        // Alfabet entries come before the one of Snai.
        walk.check_equal(fives.join(" / "), "Alfabet  / Alfabet  / Alfabet  / Alfabet  / Alfabet  / Snai 5%",
                         "the best bookmaker and bonus of each five");
        walk.click(viewer, "cmdescivis");
    }
    walk.click(scomp, "Annulla SVE");

    walk.step("Filtro AND/LINK: one of two favourites");
    walk.click(scomp, "Filtro AND/LINK");
    qd::ui::Form* links = walk.window("form_ANDLINK");
    WALK_REQUIRE(walk, links, "the decomposition's link editor opens");
    walk.click(links, "ChTipo_0");
    // Rows 0 and 3 again, Metz and Bayern München, each now with its one event, the home win.
    walk.click(links, "ChTipo_3");
    walk.click_on(walk.control(links, "lblammessi_1"), "one hit admitted");
    walk.click(links, "Conferma");
    walk.click(links, "Applicazione");
    walk.check(!walk.loaded("form_ANDLINK"), "the link editor closes");
    scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition window is back");
    // With exactly one of the two favourites admitted, a treble takes one of 2 and two of the
    // other 4 matches, 2 x 6 = 12, and a five takes one of 2 and the other 4, 2 x 1 = 2. Together
    // 14 of the 26.
    walk.check_text(scomp, "lblscomgen", "14", "the bets the link keeps");
    // Read anew, since the filter has changed bets, stakes and wins since the reduced values were
    // noted. The caption of the count has changed as well, to "Filtrate".
    const QString filtered_values[][2] = {{"Scommesse Filtrate N.", walk.text(scomp, "lblscomgen")},
                                          {"Totale da Pagare", walk.text(scomp, "lbltotoalescomm_0")},
                                          {"Vincita Minima", walk.text(scomp, "lblvinmin")},
                                          {"Vincita Massima", walk.text(scomp, "lblvinmax")},
                                          {"Totale Vincita Possibile", walk.text(scomp, "lblvinmaxott")}};

    walk.step("Stampa: Riepilogo + Sviluppo (filtered, links)");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Riepilogo + Sviluppo");
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    printed = walk.take_printouts();
    if (walk.check(printed.size() == 2, "two printouts, the summary with its links and the filtered development",
                   QString::number(printed.size()))) {
        const Printout& summary = printed[0];
        for (const auto& [label, value] : filtered_values)
            walk.check(printed_beside(summary, label, value),
                       QStringLiteral("the summary prints %1 as the window shows it: %2").arg(label, value),
                       summary.lines_with(label).join(" / "));
        walk.check(lines_before(summary, "Quadri And/Link").filter(". . .").isEmpty(),
                   "no amount of the summary left unprinted", lines_before(summary, "Quadri And/Link").filter(". . .").join(" / "));
        walk.check_contains(summary.text(), "Quadri And/Link", "the links print");
        walk.check(summary.lines().contains(u("Fc Metz-Nîmes Olympique | R.F.(90°) | 1")) &&
                       summary.lines().contains(u("Bayern München-Fortuna Düssel. | R.F.(90°) | 1")),
                   "the link's two events print", summary.lines_with("R.F.").join(" / "));
        // Here one number is admitted, so "1" stands alone, where the first half's link printed
        // "0,1".
        walk.check_contains(summary.text(), "Ammessi: 1", "the link's admitted hits print");
        const Printout& filtered = printed[1];
        walk.check_contains(filtered.text(), "Sviluppo Scommesse (Filtrato) - Totale Scommesse: 14", "the filtered development");
        walk.check(!filtered.lines_with("Scommessa n. 14").isEmpty() && filtered.lines_with("Scommessa n. 15").isEmpty(),
                   "the filtered development prints the 14 bets");
    }

    walk.step("Esci: back to the betting window");
    // The question is asked by the decomposition on its own account. Leaving the betting window
    // asks it once more, and leave_without_saving answers that one.
    walk.expect_message("La scommessa non è stata salvata. Uscire senza salvare?", qd::ui::vbYes);
    walk.click(scomp, "Esci");
    walk.check(!walk.loaded("form_scomp"), "the decomposition window closes");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window is back");
    walk.step("Esci");
    leave_without_saving(walk, bet);
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");
    WALK_FINISH(walk);
}

// The team click: a click on a team of a league match in the statistics grid
// opens the league's standings and the two teams' home and away results;
// the events, odds and bets chosen stay as they were, click after click.
void Walks::team_click()
{
    Walk walk("team_click");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("Gestione Scommesse > Calcio, CALCOLO");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Analisi per giornata");
    // No match day is chosen here, unlike in football_betting, so the analysis runs on the days
    // the chooser itself proposes. Their matches are not played yet, which the win check at the
    // end of this walk relies on.
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");

    walk.step("three events chosen");
    // Home team and column, as for click_cell. Three matches with one event each give a single
    // bet, so no "Integrali" is needed.
    const std::pair<const char*, int> events[] = {{"Olympique Lyon.", 2}, {"Sc Freiburg", 3}, {"Fortuna Düssel.", 2}};
    const char* odds[] = {"1,50", "3,30", "2,60"};
    for (int i = 0; i < 3; ++i) {
        walk.click_cell(grid, grid_row_of(grid, u(events[i].first)), events[i].second);
        walk.type(walk.control(bet, "cmbquota"), odds[i]);
        walk.click(walk.control(bet, "picquote"), "Conferma");
    }
    const char* summary_labels[] = {"lbleventisel", "lblpartsel", "lblscomgen", "lbltotoalescomm_0", "lblvinmin", "lblvinmax"};
    // Kept as the state to come back to: after each team click the same labels are read again and
    // must give the same text.
    QStringList before;
    for (const char* l : summary_labels) before << walk.text(bet, l);
    // Three events, three matches, one bet at 1,00, and 1,50 x 3,30 x 2,60 = 12,87 as both lowest
    // and highest win.
    walk.check_equal(before.join(" "), "3 3 1 1,00 12,87 12,87", "the summary of the three events");
    // Notes for each chosen event the row its match stands in and the colour of its cell, as
    // "row:#rrggbb". A match moved to another row or a cell that lost its mark changes the text,
    // which the summary's numbers alone would not reveal.
    auto selection = [&] {
        QStringList cells;
        for (int i = 0; i < 3; ++i) {
            const int r = grid_row_of(grid, u(events[i].first));
            cells << QStringLiteral("%1:%2").arg(r).arg(grid->cell_back_color(r, events[i].second).name());
        }
        return cells.join(" ");
    };
    const QString chosen_cells = selection();

    struct TeamClick {
        const char* team;   // the team clicked
        int column;         // 0 home, 1 away
        const char* home;   // the match's two teams as the archives name them
        const char* away;
    };
    // One click on a home team and one on an away team. For the second the row is found through
    // the home team, Fc Augsburg, and the click goes to column 1 of that row.
    const TeamClick clicks[] = {{"Fc Nantes", 0, "Fc Nantes", "Nîmes Olympique"},
                                {"1. Fc Köln", 1, "Fc Augsburg", "1. Fc Köln"}};
    for (const TeamClick& c : clicks) {
        walk.step(QStringLiteral("a click on %1").arg(u(c.team)));
        walk.click_cell(grid, grid_row_of(grid, u(c.home)), c.column);
        if (!walk.check(!walk.control(bet, "picquote")->isVisible(), "no odds panel opens on a team"))
            walk.click(walk.control(bet, "picquote"), "Conferma");  // the walk goes on
        qd::ui::Form* standings = walk.window("frmcampionati");
        if (walk.check(standings, "the league's standings open")) {
            walk.check(standings->windowTitle().startsWith("Classifica ") && standings->windowTitle().contains("2019/2020"),
                       "the standings' caption", standings->windowTitle());
            auto* table = standings->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
            // Both teams of the match must be in the table, whichever of the two was clicked.
            // row_of gives an empty list for a team not ranked.
            for (const char* team : {c.home, c.away})
                walk.check(table && !row_of(table, u(team)).isEmpty(), QStringLiteral("the standings rank %1").arg(u(team)));
        }
        qd::ui::Form* results = walk.window("frmCasaFuoricasa");
        if (walk.check(results, "the home and away results open beside the standings")) {
            // The first grid belongs to the home team and the second to the away team, whichever
            // was clicked. Each must hold results of its own team.
            for (const auto& [name, team] : {std::pair{"MSFlexGrid1", c.home}, std::pair{"MSFlexGrid2", c.away}}) {
                auto* g = results->findChild<qd::ui::FlexGrid*>(name);
                // Counts the rows that name the team and compares the count with the rows below
                // the heading. Asking for more than two rows in all keeps a grid that is empty, or
                // has a single result, from passing.
                int with_team = 0;
                for (int r = 1; g && r < g->Rows(); ++r)
                    if (grid_row(g, r).join(" ").contains(u(team))) ++with_team;
                walk.check(g && g->Rows() > 2 && with_team == g->Rows() - 1,
                           QStringLiteral("every result row of %1 names %2").arg(name, u(team)),
                           g ? QStringLiteral("%1 of %2 rows").arg(with_team).arg(g->Rows() - 1) : QString());
            }
        }
        QStringList after;
        for (const char* l : summary_labels) after << walk.text(bet, l);
        walk.check_equal(after.join(" "), before.join(" "), "the summary is unchanged by the team click");
        walk.check_equal(selection(), chosen_cells, "the chosen cells are unchanged");
        // The button is on the results window, but the check after it expects the standings to go
        // as well.
        if (results) walk.click(results, "Command1");
        walk.check(!walk.loaded("frmCasaFuoricasa") && !walk.loaded("frmcampionati"),
                   "the results window closes with the standings");
        walk.check(walk.window("frmquadrivo"), "the betting window is on screen again");
    }

    walk.step("Controllo Vincita: the current season's matches not played yet");
    walk.click(bet, "Controllo Vincita");
    QWidget* missing = walk.control(bet, "pic_aggiornate");
    if (walk.check(missing && missing->isVisible(), "the three matches are listed without a result")) {
        // The list's heading names the season the matches were taken from; previous_season expects
        // "Campionato Precedente" in the same label.
        walk.check_text(bet, "lblcampionato_0", "Campionato In Corso", "the list names the current season");
        const QString listed = walk.inventory(missing);
        for (const auto& [team, column] : events)
            walk.check(listed.contains(u(team)), QStringLiteral("the list names the match of %1").arg(u(team)), listed);
        walk.click(missing, "Ok");
    }

    walk.step("Esci");
    leave_without_saving(walk, bet);
    WALK_FINISH(walk);
}

// Predictions: from the main menu (the compact chooser, no predictions for
// today), from the betting window at both levels, the pyramid; the betting
// window comes back whenever they close or find nothing, and the level of a
// predictions run never reaches the next analysis.
void Walks::predictions()
{
    Walk walk("predictions");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("Pronostici > Probabilità Medio/Alta");
    walk.menu(u("Pronostici > Probabilità Medio/Alta"));
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the predictions chooser opens");
    walk.check_equal(chooser->windowTitle(), "Pronostici", "the predictions chooser's caption");
    // Gathers the captions of the push buttons on screen. Radio buttons and check boxes are
    // QAbstractButton too and are sorted out by type; hidden buttons are left out since the
    // compact chooser hides part of its controls. Sorting makes the comparison independent of the
    // order of the children.
    QStringList buttons;
    for (QAbstractButton* b : chooser->findChildren<QAbstractButton*>())
        if (b->isVisible() && !qobject_cast<QRadioButton*>(b) && !qobject_cast<QCheckBox*>(b)) buttons << b->text();
    buttons.sort();
    walk.check_equal(buttons.join(", "), "CALCOLO, Esci", "the compact chooser's only commands");
    walk.check(!walk.control(chooser, "Check1_7")->isVisible(), "the compact chooser hides the leagues");
    QString why;
    walk.check(walk.shows_whole(chooser, &why), "the compact chooser shows whole on the screen", why);

    walk.step("CALCOLO: no predictions today");
    // The demo seasons end in 2020: no archive holds a match of today's date
    // or later. The user is told so, and the chooser stays for another date.
    // A second CALCOLO searches afresh and says the same: the first search
    // left nothing open that the next one must replace.
    for (int press = 1; press <= 2; ++press) {
        // Announced inside the loop, once for each press, so the second search has to give the
        // message too.
        walk.expect_message("Nessun campionato in archivio ha partite in data uguale o successiva al", qd::ui::vbOK);
        walk.click(chooser, "CALCOLO");
        // The list must equal this one name: the chooser is still there and no other window was
        // opened by the search.
        walk.check(walk.shown_windows() == QStringList{"Form_scelta_camp"}, "the chooser stays, alone on screen",
                   walk.shown_windows().join(", "));
    }
    walk.click(chooser, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "nothing left on screen", walk.shown_windows().join(", "));
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");

    // However the predictions chooser goes (its CALCOLO above, its Esci, its
    // close box), the next "Calcio" opens the full analysis chooser.
    struct Leave {
        // The menu entry that opens the predictions chooser, or empty for the first round, which
        // starts from the chooser already closed above.
        const char* level;
        const char* how;  // "" after the CALCOLO above
    };
    const Leave leaves[] = {{"", ""}, {"Probabilità Alta", "Esci"}, {"Probabilità Medio/Alta", "close box"}};
    for (const Leave& l : leaves) {
        // Tests for an empty level by its first character. The first round skips the opening and
        // goes straight to the "Calcio" part.
        if (*l.level) {
            walk.step(QStringLiteral("Pronostici > %1, %2").arg(u(l.level), l.how));
            walk.menu(u("Pronostici > ") + u(l.level));
            chooser = walk.window("Form_scelta_camp");
            WALK_REQUIRE(walk, chooser, "the predictions chooser opens");
            walk.check_equal(chooser->windowTitle(), "Pronostici", "the predictions chooser's caption");
            if (QString(l.how) == "Esci") walk.click(chooser, "Esci");
            else walk.close_box(chooser);
            walk.check(!walk.loaded("Form_scelta_camp"), "the chooser closes");
            walk.check(walk.main_menus_enabled(), "the main menus are enabled again");
        }
        walk.step(QStringLiteral("Gestione Scommesse > Calcio after the predictions %1").arg(*l.how ? l.how : "CALCOLO"));
        walk.menu("Gestione Scommesse > Calcio");
        chooser = walk.window("Form_scelta_camp");
        WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
        walk.check_equal(chooser->windowTitle(), "Selezione Campionati da Analizzare", "the analysis chooser's caption");
        QAbstractButton* by_day = walk.button(chooser, "Analisi per giornata");
        walk.check(by_day && by_day->isVisible(), "the analysis by match day is offered");
        walk.check(walk.control(chooser, "Check1_7")->isVisible(), "the analysis chooser shows the leagues");
        // l is a reference into the array, so its address tells the last round from the others. In
        // the last round the chooser is left open, because the steps after the loop go on with it.
        if (&l != &leaves[std::size(leaves) - 1]) {
            walk.click(chooser, "Esci");
            walk.check(!walk.loaded("Form_scelta_camp"), "the analysis chooser closes");
        }
    }
    walk.click(chooser, "Analisi per giornata");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    // Looked at before the betting window is required, so that a predictions run started by
    // mistake is reported by name and not just as a betting window that did not open.
    walk.check(!walk.loaded("frm_pronostici"), "no predictions run");
    WALK_REQUIRE(walk, bet, "CALCOLO opens the betting window, not the predictions");

    walk.step("Piramide");
    // The question is answered Yes; the pyramid is expected after it.
    walk.expect_message("Per ottenere risultati attendibili nella Piramide Statistica", qd::ui::vbYes);
    walk.click(bet, "Piramide");
    qd::ui::Form* pyramid = walk.window("Form_piramide");
    if (walk.check(pyramid, "the pyramid shows")) {
        walk.click(pyramid, "Stampa");
        const std::vector<Printout> printed = walk.take_printouts();
        // The pyramid prints its whole sheet as one picture on a page (the
        // sheet walk looks at the picture).
        walk.check(printed.size() == 1 && printed[0].ended && printed[0].images.size() == 1,
                   "the pyramid prints its picture", printed.empty() ? QString() : printed[0].images.join(", "));
        walk.click(pyramid, "Chiudi Piramide");
    }
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window is on screen again after the pyramid");

    // "Si Ricorda ...": the betting window's advice before each run.
    walk.allow_messages("Si Ricorda che i risultati migliori", qd::ui::vbYes);
    for (const char* level : {"Probab. Alta", "Probab. Medio/Alta"}) {
        walk.step(QStringLiteral("Pronostici > %1").arg(level));
        walk.click(bet, "Pronostici");
        walk.allow_messages("Pronostici Statisticamente non Ricavabili", qd::ui::vbOK);
        // messages_seen() keeps the messages of the whole walk. Their number before the click is
        // noted so that mid(seen) gives those of this run; without it a "no predictions" from the
        // first level would be read again at the second.
        const int seen = walk.messages_seen().size();
        walk.click(bet, level);
        const bool none = walk.messages_seen().mid(seen).contains("Pronostici Statisticamente non Ricavabili");
        qd::ui::Form* table = walk.window("frm_pronostici");
        // Exactly one of the two must hold. When they agree, none tells which way it went wrong:
        // message and table together, or neither.
        walk.check(none != (table != nullptr), "either the predictions table or \"no predictions\"",
                   none ? "both" : "neither");
        if (table) {
            QString why;
            walk.check(walk.shows_whole(table, &why), "the predictions table shows whole on the screen", why);
            // Every row a match of the French match day 29 (13 to 15 March
            // 2020) shown in the betting window, with its date.
            const std::pair<const char*, const char*> day29[] = {
                {"Olympique Lyon.-Stade De Reims", "13/03/2020"},   {"Fc Nantes-Nîmes Olympique", "14/03/2020"},
                {"Toulouse Fc-Fc Metz", "14/03/2020"},              {"Montpellier Hsc-Olympique Mars.", "14/03/2020"},
                {"Rc Strasbourg-Dijon Fco", "14/03/2020"},          {"Amiens Sc-Angers Sco", "14/03/2020"},
                {"Stade Brestois.-Lille Osc", "14/03/2020"},        {"As Monaco-As Saint-étien.", "15/03/2020"},
                {"Girondins Bord.-Stade Rennais", "15/03/2020"},    {"Paris Saint-ge.-Ogc Nice", "15/03/2020"}};
            auto* rows = table->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
            QStringList predicted;
            // Columns 0, 1 and 2 are date, league and match. The pointer is part of the loop's
            // condition, so a grid not found ends with an empty list, which the check after the
            // loop reports.
            for (int r = 1; rows && r < rows->Rows(); ++r) {
                const QString match = rows->TextMatrix(r, 2);
                bool known = false;
                for (const auto& [m, date] : day29)
                    known = known || (match == u(m) && rows->TextMatrix(r, 0) == date && rows->TextMatrix(r, 1) == "Fra - Cham");
                walk.check(known, "a predicted match of the French match day 29 with its date", grid_row(rows, r).join(" "));
                predicted << match;
            }
            walk.check(!predicted.isEmpty(), "the predictions table lists matches");
            walk.click(table, "STAMPA");
            const std::vector<Printout> printed = walk.take_printouts();
            // The window prints as it shows: its picture, one page for up
            // to 30 matches.
            walk.check(printed.size() == 1 && printed[0].ended && printed[0].images.size() == 1,
                       "the predictions print as one picture of the window",
                       printed.empty() ? QString() : printed[0].images.join(", "));
            walk.click(table, "CHIUDI");
        }
        // Runs whether or not a table was shown: in both cases the betting window must be back,
        // and the next level is started from it.
        bet = walk.window("frmquadrivo");
        WALK_REQUIRE(walk, bet, "the betting window is on screen again");
    }

    walk.step("Esci");
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "nothing left on screen", walk.shown_windows().join(", "));
    WALK_FINISH(walk);
}

// Formula 1: the picker, the analysis of a grand prix from the season's
// earlier race, a new search on the raced grand prix, the odds typed, the
// integral bet, the decomposition through its own button, groups, the win
// range, the win check on the race's results, the printouts, a link filter
// with its win range, win check and printouts, a save and its reopening.
void Walks::formula1()
{
    Walk walk("formula1");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("Gestione Scommesse > Formula 1 e Motomondiale");
    walk.menu("Gestione Scommesse > Formula 1 e Motomondiale");
    qd::ui::Form* picker = walk.window("Form_f1e");
    WALK_REQUIRE(walk, picker, "the grand prix picker opens");
    walk.check(!walk.main_menus_enabled(), "the main menus wait for the picker");
    auto* championships = picker->findChild<qd::ui::ListView*>("ListView1");
    auto* races = picker->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    auto* chosen = picker->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
    walk.click_item(championships, 1);
    // The first four cells are number, date, name and tick, the latest grand prix first. Malesia
    // has no result and is ticked "SI"; Australia's tick is empty, which leaves the blank at the
    // end of the expected text.
    walk.check_equal(grid_row(races, 1).mid(0, 4).join(" ") + " / " + grid_row(races, 2).mid(0, 4).join(" "),
                     "2 10/04/2011 Malesia SI / 1 27/03/2011 Australia ",
                     "the season's grands prix, the first without a result ticked");
    // The newest choice stands in the last row of the second grid, with championship, year,
    // archive file, number, date and name.
    walk.check_equal(grid_row(chosen, chosen->Rows() - 1).join(" "), "Formula 1 2011 f10001.mdb 2 10/04/2011 Malesia",
                     "the ticked grand prix is chosen");

    walk.step("Conferma: Malesia analysed from Australia");
    walk.click(picker, "Conferma");
    qd::ui::Form* bet = walk.window("Form_f1g");
    WALK_REQUIRE(walk, bet, "the Formula 1 betting window opens");
    walk.check(walk.shown_windows() == QStringList{"Form_f1g"}, "the betting window alone on screen",
               walk.shown_windows().join(", "));
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
    // Australia's arrivals: Vettel 1, Hamilton 2, Alonso 4, Webber 5, Trulli
    // not classified; a place scores 100, 50, 25, 15, 10, 5; no starting
    // position was typed.
    const char* malesia[] = {"Alonso Ferrari 100,00 0,00 15,00 0,00", "Hamilton McLaren Mercedes 100,00 0,00 50,00 0,00",
                             "Trulli Lotus 0,00 100,00 0,00 0,00", "Vettel Red Bull Racing 100,00 0,00 100,00 0,00",
                             "Webber Red Bull Racing 100,00 0,00 10,00 0,00"};
    QStringList rows;
    // Six cells from column 3 on: driver, team and four scores. The scores are the share of races
    // classified, the share not classified, the score for the arrival and that for the start.
    // Hamilton, second in Australia, reads 100,00 0,00 50,00 0,00, and Trulli 0,00 100,00 0,00
    // 0,00.
    for (int r = 1; r < grid->Rows(); ++r) rows << grid_row(grid, r).mid(3, 6).join(" ");
    walk.check_equal(rows.join(" / "), QStringList(std::begin(malesia), std::end(malesia)).join(" / "),
                     "each driver's record in the earlier race");
    walk.check_equal(grid->TextMatrix(1, 2), "Malesia", "the grand prix analysed");

    walk.step("Nuova Ricerca: Australia");
    walk.click(bet, "Nuova Ricerca");
    picker = walk.window("Form_f1e");
    WALK_REQUIRE(walk, picker, "the picker opens again");
    // Either way of making room is accepted, the window closed or the window loaded but not on
    // screen.
    walk.check(!walk.loaded("Form_f1g") || !walk.window("Form_f1g"), "the betting window makes way for the picker");
    // The grids of the first picker are not used further; the new window has its own, and the
    // three lookups are made again on it.
    races = picker->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    chosen = picker->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
    walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    // Row 2 is Australia, as the first picker's grid showed. The click picks the row and Check2
    // then ticks it.
    walk.click_cell(races, 2, 2);
    walk.click(picker, "Check2");
    walk.check_equal(grid_row(chosen, chosen->Rows() - 1).join(" "), "Formula 1 2011 f10001.mdb 1 27/03/2011 Australia",
                     "Australia takes Malesia's place in the chosen list");
    walk.click(picker, "Conferma");
    bet = walk.window("Form_f1g");
    WALK_REQUIRE(walk, bet, "the betting window opens on Australia");
    grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
    // Australia is the first race of the season, so there is nothing earlier to score and the four
    // cells read "...". The odds can still be typed, and the race has results for the win check.
    walk.check_equal(grid_row(grid, 1).mid(2, 7).join(" "), "Australia Alonso Ferrari ... ... ... ...",
                     "no earlier race: the scores read \"...\"");


    // One event a driver, with the bookmaker's event code, and a second on
    // Webber for the integral bets: the race won Vettel's win, Hamilton's and
    // Alonso's classification, Trulli's retirement and Webber's
    // classification; it lost Webber's win.
    struct F1Pick {
        const char* driver;
        int column;  // 5 Classificato, 6 Non Classificato, 7 Vincente GP
        // Typed with the odds and printed in front of the driver. Webber's two events carry the
        // same code.
        const char* code;
        const char* odds;
    };
    // The first five are one event a driver. Webber's classification stands last because it is
    // withdrawn later: from then on the walk uses entries 0 to 4 as the events in play, also for
    // the reopened systems.
    const F1Pick picks[] = {{"Vettel", 7, "1001", "2,50"}, {"Hamilton", 5, "1002", "1,20"},
                            {"Alonso", 5, "1003", "1,30"}, {"Trulli", 6, "1004", "4,00"},
                            {"Webber", 7, "1005", "6,00"}, {"Webber", 5, "1005", "1,15"}};
    // Finds the driver in column 3, or gives -1. It holds grid by reference, so after grid has
    // been set to the reopened window near the end of the walk the same function searches that
    // one.
    auto driver_row = [&](const char* driver) {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 3) == driver) return r;
        return -1;
    };
    for (const F1Pick& p : picks) {
        // The step is named with the caption of the column's heading button, which is numbered one
        // lower than the column: column 7 has cmdprob2_6.
        walk.step(QStringLiteral("%1: %2 at %3").arg(p.driver, walk.text(bet, QString("cmdprob2_%1").arg(p.column - 1)), p.odds));
        walk.click_cell(grid, driver_row(p.driver), p.column);
        QWidget* panel = walk.control(bet, "picquote2");
        if (!walk.check(panel && panel->isVisible(), "the odds panel opens on the clicked cell")) continue;
        walk.check_text(panel, "lblsdescrserie2", p.driver, "the panel names the driver");
        walk.type(walk.control(panel, "cmbevento2"), p.code);
        walk.type(walk.control(panel, "cmbquota2"), p.odds);
        walk.click(panel, "Conferma");
        walk.check(!panel->isVisible(), "the odds panel closes");
    }
    // Six events on five drivers, since Webber has two. With one event for each of the others that
    // makes 1 x 1 x 1 x 1 x 2 = 2 bets.
    walk.check_text(bet, "lbleventisel", "6", "the chosen events");
    walk.check_text(bet, "lblpartsel", "5", "the drivers in play");

    walk.step("Integrali");
    walk.click(bet, "Integrali");
    // 2,50 x 1,20 x 1,30 x 4,00 with Webber's 6,00 or 1,15: 93,60 and 17,94.
    for (const auto& [label, value] : {std::pair{"lblscomgen", "2"}, std::pair{"lbltotoalescomm_0", "2,00"},
                                       std::pair{"lblvinmin", "17,94"}, std::pair{"lblvinmax", "93,60"}})
        walk.check_text(bet, label, value, "the two integral bets");

    walk.step("Tabulato: Riepilogo + Sviluppo");
    walk.click(bet, "Tabulato");
    walk.click(bet, "Riepilogo + Sviluppo");
    walk.click(walk.control(bet, "pic_stampa"), "Stampa");
    std::vector<Printout> printed = walk.take_printouts();
    if (walk.check(printed.size() == 2 && printed[0].ended && printed[1].ended, "two printouts, the summary and the development",
                   QString::number(printed.size()))) {
        const Printout& summary = printed[0];
        // 17,94 and 93,60 on 2,00 paid: 797% and 4.580%.
        const std::pair<const char*, const char*> beside[] = {
            {"Eventi Selezionati", "6"}, {"Scommesse Generate", "2"}, {"Piloti in gioco", "5"}, {"Importo Scommesse", "€ 2,00"},
            {"Totale da Pagare", "€ 2,00"}, {"Resa", "797,00%"}, {"Resa", "4.580,00%"}};
        for (const auto& [label, value] : beside)
            walk.check(printed_beside(summary, u(label), u(value)), QStringLiteral("the summary prints %1 %2").arg(u(label), u(value)),
                       summary.lines_with(u(label)).join(" / "));
        for (const char* value : {"€ 17,94", "€ 93,60"})
            walk.check(summary.lines().contains(u(value)), QStringLiteral("the summary prints the win %1").arg(u(value)));
        for (const char* block : {"Vettel - Red Bull Racing", "Hamilton - McLaren Mercedes", "Alonso - Ferrari", "Trulli - Lotus",
                                  "Webber - Red Bull Racing"})
            walk.check_contains(summary.text(), block, "the summary has a block for each driver");
        const Printout& development = printed[1];
        // The two bets print side by side, so their totals share one line and their cells are
        // joined by " | ". The lower bet is on the left.
        walk.check(development.lines().contains("Quota Tot. 17,94 | Quota Tot. 93,60"), "the development prints the two bets",
                   development.lines_with("Quota Tot.").join(" / "));
        walk.check(development.lines().contains("1005 | Webber | Class. | 1,15 | 1005 | Webber | Vincente GP | 6,00"),
                   "the two bets differ in Webber's event", development.lines_with("Webber").join(" / "));
    }

    walk.step("Controllo Vincita");
    walk.click(bet, "Controllo Vincita");
    if (QWidget* won = walk.control(bet, "pic_vincite"); walk.check(won && won->isVisible(), "the winning bets show")) {
        // Vettel won the race, so the bet with Webber as winner is lost and the one with Webber
        // classified, 17,94, wins.
        walk.check_text(bet, "lbltotalevincenti", "1", "the winning bets");
        walk.check_text(bet, "lbltotalevincita", QString::fromUtf8("€ 17,94"), "the total win");
        auto* list = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
        walk.check(list && list->Rows() == 2 && list->TextMatrix(1, 1).contains("17,94"), "the bet with Webber classified wins", list ? grid_row(list, 1).join(" ") : QString());
        walk.click(won, "Esci");
    }

    walk.step("Webber's classification withdrawn");
    // The sixth pick is taken back by a click on its cell and "Annulla", which leaves the one bet
    // with Webber's win at 93,60.
    walk.click_cell(grid, driver_row("Webber"), 5);
    walk.click(walk.control(bet, "picquote2"), "Annulla");
    walk.check_text(bet, "lbleventisel", "5", "one event a driver");
    walk.check_text(bet, "lblscomgen", "1", "one bet");

    walk.step("Scomposizione");
    walk.click(bet, "Scomposizione");
    qd::ui::Form* scomp = walk.window("form_f1L");
    WALK_REQUIRE(walk, scomp, "the Formula 1 decomposition window opens");
    walk.check(walk.shown_windows() == QStringList{"form_f1L"}, "the decomposition window alone on screen",
               walk.shown_windows().join(", "));
    QStringList shown_rows, expected_rows;
    for (int r = 1; r <= 5; ++r)
        shown_rows << QStringList{walk.text(scomp, QString("lblcod_%1").arg(r)), walk.text(scomp, QString("lblserie_%1").arg(r)),
                                  walk.text(scomp, QString("lbldesc_%1").arg(r)), walk.text(scomp, QString("lblev_%1").arg(r)),
                                  walk.text(scomp, QString("lblquote_%1").arg(r)).trimmed()}.join(" ");
    // Indexed by grid column, so that the pick's column gives the event's name directly. Columns 0
    // to 4 hold no event and are left empty.
    const char* event_names[] = {"", "", "", "", "", "Classificato", "Non Classificato", "Vincente GP"};
    for (int i = 0; i < 5; ++i)
        expected_rows << QStringList{picks[i].code, "Australia", picks[i].driver, event_names[picks[i].column], picks[i].odds}.join(" ");
    // Sorted on both sides before the comparison: the window orders its rows in its own way, not
    // in that of the picks.
    shown_rows.sort();
    expected_rows.sort();
    walk.check_equal(shown_rows.join(" / "), expected_rows.join(" / "), "the decomposition's rows: code, race, driver, event, odds");
    // A row without an event shows dots. The same sign on paper marks an amount that was not
    // filled in, which is why the summaries are searched for ". . .".
    walk.check_text(scomp, "lblcod_6", ". . . . .", "no sixth row");
    // The ways to take 2, 3, 4 and 5 events out of 5. The index is the size less 2, as in the
    // football decomposition.
    const char* groups[][2] = {{"Ambi", "10"}, {"Terni", "10"}, {"Quaterne", "5"}, {"Cinquine", "1"}};
    for (int g = 0; g < 4; ++g) {
        walk.check_text(scomp, QString("cmdtipovis_%1").arg(g), groups[g][0], "a group");
        walk.check_text(scomp, QString("lblint_%1").arg(g), groups[g][1], "the group's integral bets");
    }

    walk.step("doubles and trebles only");
    // This window opens with its groups ticked, so the two clicks take the fours and the five out.
    // In the football decomposition the clicks put groups in.
    walk.click(scomp, "Check1_2");
    walk.click(scomp, "Check1_3");
    // The ten doubles and ten trebles of 2,50 1,20 1,30 4,00 6,00 at 1,00
    // each: lowest 1,20 x 1,30, highest 2,50 x 4,00 x 6,00, all together
    // 81,81 + 202,00.
    const std::pair<const char*, const char*> range[] = {
        {"lblscomgen", "20"},   {"lbltotoalescomm_0", "20,00"}, {"lblvinmin", "1,56"},     {"lblresamin", "-92,20"},
        {"lblvinmax", "60,00"}, {"lblresamax", "200,00"},       {"lblvinmaxott", "283,81"}, {"lblresatotale", "1.319,05"}};
    for (const auto& [label, value] : range) walk.check_text(scomp, label, value, "the win range of the doubles and trebles");

    walk.step("Controllo Vincita (Reale)");
    walk.click(scomp, "Controllo Vincita (Reale)");
    // The bets without Webber win: six doubles and four trebles of 2,50
    // 1,20 1,30 4,00, together 27,81 + 35,14.
    if (QWidget* won = walk.control(scomp, "pic_vincite"); walk.check(won && won->isVisible(), "the winning bets show")) {
        // Webber's event is the one lost, so a bet wins when it is made from the other four: 6
        // doubles and 4 trebles out of the 20.
        walk.check_text(scomp, "lbltotalevincenti", "10", "the winning bets");
        walk.check_text(scomp, "lbltotalevincita", QString::fromUtf8("€ 62,95"), "the total win");
        walk.click(won, "Esci");
    }

    walk.step("Stampa: Riepilogo + Sviluppo");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Riepilogo + Sviluppo");
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    printed = walk.take_printouts();
    if (walk.check(printed.size() == 2 && printed[0].ended && printed[1].ended, "two printouts, the summary and the development",
                   QString::number(printed.size()))) {
        const Printout& summary = printed[0];
        // A row must print as a whole line with its five cells in this order, not merely contain
        // the driver's name.
        for (int i = 0; i < 5; ++i)
            walk.check(summary.lines().contains(QStringList{picks[i].code, "Australia", picks[i].driver,
                                                            event_names[picks[i].column], picks[i].odds}.join(" | ")),
                       QStringLiteral("the summary prints the row of %1").arg(picks[i].driver),
                       summary.lines_with(picks[i].driver).join(" / "));
        const std::pair<const char*, const char*> beside[] = {
            {"Gr. da 2", "10"},          {"Gr. da 3", "10"},          {"TOTALE", "20"},
            {"Scommesse Generate N.", "20"}, {"Totale da Pagare", "20,00"}, {"Vincita Minima", "1,56"},
            {"Resa Minima", "-92,20"},   {"Vincita Massima", "60,00"}, {"Resa Massima", "200,00"},
            {"Totale Vincita Possibile", "283,81"}, {"- Resa %", "1.319,05"}};
        for (const auto& [label, value] : beside)
            walk.check(printed_beside(summary, label, value), QStringLiteral("the summary prints %1 %2").arg(label, value),
                       summary.lines_with(label).join(" / "));
        walk.check(summary.lines_with("Gr. da 4").isEmpty() && summary.lines_with("Gr. da 5").isEmpty(),
                   "the unticked groups stay off the summary");
        walk.check(summary.lines_with(". . .").isEmpty(), "no amount of the summary left unprinted",
                   summary.lines_with(". . .").join(" / "));
        const Printout& development = printed[1];
        walk.check_contains(development.text(), "Sviluppo Scommesse - Totale Scommesse: 20", "the development's title");
        walk.check_contains(development.text(), "Sviluppo in Gruppi da 2   -   Numero Scommesse: 10", "the doubles");
        walk.check_contains(development.text(), "Sviluppo in Gruppi da 3   -   Numero Scommesse: 10", "the trebles");
        // Every double and treble of the five odds once, by its total odds.
        const double odds[] = {2.5, 1.2, 1.3, 4.0, 6.0};
        QStringList expected_odds, printed_odds;
        // The indices rise, a < b < c, so each double and each treble is formed once: 10 + 10 = 20
        // totals. They are written with two decimals and a comma, for instance 2,5 x 4 x 6 as
        // "60,00".
        for (int a = 0; a < 5; ++a)
            for (int b = a + 1; b < 5; ++b) {
                expected_odds << QString::number(odds[a] * odds[b], 'f', 2).replace('.', ',');
                for (int c = b + 1; c < 5; ++c)
                    expected_odds << QString::number(odds[a] * odds[b] * odds[c], 'f', 2).replace('.', ',');
            }
        // Bets print side by side, so a line is split at " | " and the figure taken from after
        // "Quota Tot. " in each part. Both lists are sorted as text before the comparison, which
        // needs the same order and not a numerical one.
        for (const QString& line : development.lines_with("Quota Tot."))
            for (const QString& part : line.split(" | "))
                printed_odds << part.section("Quota Tot. ", 1);
        expected_odds.sort();
        printed_odds.sort();
        walk.check_equal(printed_odds.join(" "), expected_odds.join(" "), "the development prints each bet's total odds");
        walk.check(!development.lines_with("Scommessa n. 20").isEmpty() && development.lines_with("Scommessa n. 21").isEmpty(),
                   "the development prints the 20 bets");
    }

    walk.step("Filtro AND/LINK: Vettel and Webber not both winning");
    walk.click(scomp, "Filtro AND/LINK");
    qd::ui::Form* links = walk.window("Form_f1h");
    WALK_REQUIRE(walk, links, "the Formula 1 link editor opens");
    walk.check(!walk.window("form_f1L"), "the decomposition waits hidden behind the link editor");
    // The editor lists the drivers by name: Alonso, Hamilton, Trulli, Vettel, Webber. Rows 3 and 4
    // are the last two, and their names stand in labels 6 and 8.
    for (int k : {3, 4}) {
        walk.check_text(links, QString("lblpartite_%1").arg(2 * k), k == 3 ? "Vettel" : "Webber", "a driver of the link editor");
        walk.choose(walk.control(links, QString("cmbtipo_%1").arg(k)), "Vincente GP");
    }
    walk.click_on(walk.control(links, "lblammessi_0"), "neither admitted");
    // Admitting 0 and 1 leaves out the bets in which both wins come together, which no race could
    // pay.
    walk.click_on(walk.control(links, "lblammessi_1"), "one admitted");
    walk.click(links, "Conferma");
    walk.click(links, "Applicazione");  // "Applica Filtro", as the decompositions caption it
    walk.check(!walk.loaded("Form_f1h"), "the link editor closes");
    scomp = walk.window("form_f1L");
    WALK_REQUIRE(walk, scomp, "the decomposition window is back");
    // The filter develops every group and ticks each that keeps bets: out
    // go the double, the three trebles and the three fours holding both
    // wins (2,50 and 6,00) and the five; the fours 1,30 x 1,20 x 4,00 x 2,50
    // and x 6,00 (15,60 and 37,44) come in.
    const std::pair<const char*, const char*> kept[] = {{"lblfiltrate_0", "9"}, {"lblfiltrate_1", "7"},
                                                       {"lblfiltrate_2", "2"}, {"lblfiltrate_3", "0"}};
    // What is left of 10, 10, 5 and 1 bets: 10 - 1, 10 - 3, 5 - 3 and 1 - 1.
    for (const auto& [label, value] : kept) walk.check_text(scomp, label, value, "the bets the link keeps in a group");
    // The fours had been unticked by hand before the filter. They come back because two of them
    // pass it, while the five keeps no bet and stays out.
    walk.check(walk.control(scomp, "Check1_2")->property("checked").toBool() &&
                   !walk.control(scomp, "Check1_3")->property("checked").toBool(),
               "the fours ticked again, the five left out");
    // From 283,81 go the double 2,50 x 6,00 = 15,00 and three trebles, 15,00 x (1,20 + 1,30 +
    // 4,00) = 97,50; the two fours add 15,60 + 37,44. That gives 224,35, and on 18,00 paid 224,35
    // / 18,00 - 1 = 1.146,39%.
    const std::pair<const char*, const char*> filtered_range[] = {
        {"lblscomgen", "18"},   {"lbltotoalescomm_0", "18,00"}, {"lblvinmin", "1,56"},      {"lblresamin", "-91,33"},
        {"lblvinmax", "37,44"}, {"lblresamax", "108,00"},       {"lblvinmaxott", "224,35"}, {"lblresatotale", "1.146,39"}};
    for (const auto& [label, value] : filtered_range) walk.check_text(scomp, label, value, "the win range of the filtered bets");
    // The ten winning doubles and trebles and the four without Webber.
    const auto judge_filtered = [&](const QString& when) {
        walk.click(scomp, "Controllo Vincita (Reale)");
        if (QWidget* won = walk.control(scomp, "pic_vincite"); walk.check(won && won->isVisible(), "the winning bets show " + when)) {
            walk.check_text(scomp, "lbltotalevincenti", "11", "the winning filtered bets " + when);
            walk.check_text(scomp, "lbltotalevincita", QString::fromUtf8("€ 78,55"), "the total win " + when);
            walk.click(won, "Esci");
        }
    };

    walk.step("Controllo Vincita (Reale) of the filtered bets");
    judge_filtered("after the filter");

    walk.step("Stampa: Riepilogo + Sviluppo (filtered)");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Riepilogo + Sviluppo");
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    printed = walk.take_printouts();
    if (walk.check(printed.size() == 2 && printed[0].ended && printed[1].ended,
                   "two printouts, the summary with its link and the filtered development", QString::number(printed.size()))) {
        const Printout& summary = printed[0];
        // Once a filter is on, a group's line has two counts, the bets before it and those it
        // keeps. The total of 25 takes in the fours that were ticked again: 10 + 10 + 5.
        const std::pair<const char*, const char*> beside[] = {
            {"Gr. da 2", "10 | 9"},         {"Gr. da 3", "10 | 7"},       {"Gr. da 4", "5 | 2"},
            {"TOTALE", "25 | 18"},          {"Scommesse Filtrate N.", "18"}, {"Totale da Pagare", "18,00"},
            {"Vincita Minima", "1,56"},     {"Resa Minima", "-91,33"},    {"Vincita Massima", "37,44"},
            {"Resa Massima", "108,00"},     {"Totale Vincita Possibile", "224,35"}, {"- Resa %", "1.146,39"}};
        for (const auto& [label, value] : beside)
            walk.check(printed_beside(summary, label, value), QStringLiteral("the summary prints %1 %2").arg(label, value),
                       summary.lines_with(label).join(" / "));
        walk.check(lines_before(summary, "Quadri And/Link").filter(". . .").isEmpty(),
                   "no amount of the summary left unprinted", lines_before(summary, "Quadri And/Link").filter(". . .").join(" / "));
        walk.check(summary.lines().contains("Vettel | Vincente GP") && summary.lines().contains("Webber | Vincente GP"),
                   "the link's two events print", summary.lines_with("Vincente GP").join(" / "));
        walk.check_contains(summary.text(), "Ammessi: 0,1", "the link's admitted hits print");
        const Printout& development = printed[1];
        // The title has no "(Filtrato)" here, unlike the football development's.
        walk.check_contains(development.text(), "Sviluppo Scommesse - Totale Scommesse: 18", "the filtered development's title");
        for (const char* group : {"2   -   Numero Scommesse: 9", "3   -   Numero Scommesse: 7", "4   -   Numero Scommesse: 2"})
            walk.check_contains(development.text(), QStringLiteral("Sviluppo in Gruppi da %1").arg(group), "a group of the filtered development");
        walk.check(!development.lines_with("Scommessa n. 18").isEmpty() && development.lines_with("Scommessa n. 19").isEmpty(),
                   "the filtered development prints the 18 bets");
        // 60,00 was the highest bet, 2,50 x 4,00 x 6,00, and holds both wins, so it must be gone;
        // 37,44 is the new highest and comes from the fours.
        walk.check(development.lines_with("Quota Tot. 60,00").isEmpty() && !development.lines_with("Quota Tot. 37,44").isEmpty(),
                   "the bets with both wins left out, the fours in");
    }

    walk.step("Salva Scommessa");
    walk.click(scomp, "Salva Scommessa");
    qd::ui::Form* systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens to save");
    walk.type(walk.control(systems, "txtsistema"), "gp2011");
    walk.click(systems, "Salva Scommessa");
    walk.check(!walk.loaded("frmapri"), "the systems manager closes after the save");
    walk.check(walk.window("form_f1L"), "the decomposition window stays on screen");
    // The ending "scf" marks a Formula 1 decomposition; the betting window's own system is saved
    // further down with "nuf" under another name.
    walk.check(fs::exists(walk.folder() / "sistemi" / "gp2011scf.dat"), "the decomposition is written in sistemi");

    walk.step("Esci: back to the betting window");
    walk.click(scomp, "Esci");
    walk.check(!walk.loaded("form_f1L"), "the decomposition window closes");
    bet = walk.window("Form_f1g");
    WALK_REQUIRE(walk, bet, "the betting window is back");
    // The betting window was hidden while the decomposition was open. Its five events must have
    // outlasted the groups, the filter and the save.
    walk.check_text(bet, "lbleventisel", "5", "the chosen events kept");

    walk.step("Salva Scommessa: the betting window's system");
    walk.click(bet, "Salva Scommessa");
    systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens to save");
    walk.type(walk.control(systems, "txtsistema"), "gp2011b");
    walk.click(systems, "Salva Scommessa");
    walk.check(fs::exists(walk.folder() / "sistemi" / "gp2011bnuf.dat"), "the Formula 1 system is written in sistemi");
    bet = walk.window("Form_f1g");
    WALK_REQUIRE(walk, bet, "the betting window stays on screen");

    walk.step("Esci");
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");

    // A saved system chosen in the manager's list by its name.
    const auto open_saved = [&](const QString& name) -> qd::ui::Form* {
        walk.menu("File > Apri Scommessa");
        qd::ui::Form* manager = walk.window("frmapri");
        if (!walk.check(manager, "the systems manager opens")) return nullptr;
        auto* list = manager->findChild<qd::ui::ListView*>("ListView1");
        // Items count from 1, so 0 can stand for "not found". The whole name is compared because
        // "gp2011" is also the beginning of "gp2011b".
        int index = 0;
        for (int i = 1; list && i <= list->count(); ++i)
            if (list->ListItems(i)->Text() == name) index = i;
        // Two systems were saved in this walk, one from each window, and the manager must list
        // both whichever kind they are.
        if (!walk.check(list && list->count() == 2 && index > 0, QStringLiteral("the manager lists %1 among the two systems").arg(name)))
            return nullptr;
        walk.click_item(list, index);
        walk.click(manager, "Apri");
        walk.check(!walk.loaded("frmapri"), "the systems manager closes");
        return manager;
    };

    walk.step("File > Apri Scommessa: the saved decomposition");
    WALK_REQUIRE(walk, open_saved("gp2011"), "the decomposition is opened from the manager");
    walk.check(!walk.loaded("frmapri"), "the systems manager closes");
    scomp = walk.window("form_f1L");
    WALK_REQUIRE(walk, scomp, "the saved decomposition opens");
    walk.check(walk.shown_windows() == QStringList{"form_f1L"}, "the decomposition window alone on screen",
               walk.shown_windows().join(", "));
    // Emptied first, because the list still holds the rows read before the save. expected_rows is
    // used again as it is, already sorted.
    shown_rows.clear();
    for (int r = 1; r <= 5; ++r)
        shown_rows << QStringList{walk.text(scomp, QString("lblcod_%1").arg(r)), walk.text(scomp, QString("lblserie_%1").arg(r)),
                                  walk.text(scomp, QString("lbldesc_%1").arg(r)), walk.text(scomp, QString("lblev_%1").arg(r)),
                                  walk.text(scomp, QString("lblquote_%1").arg(r)).trimmed()}.join(" ");
    shown_rows.sort();
    walk.check_equal(shown_rows.join(" / "), expected_rows.join(" / "), "the reopened rows");
    for (const auto& [label, value] : filtered_range) walk.check_text(scomp, label, value, "the reopened win range");
    // Groups 0 to 2, doubles to fours, were in play at the save and the five was not. The ticks
    // must come back as the filter had left them.
    for (int g = 0; g < 4; ++g)
        walk.check(walk.control(scomp, QString("Check1_%1").arg(g))->property("checked").toBool() == (g < 3),
                   "the reopened groups ticked as saved", QString::number(g));
    for (const auto& [label, value] : kept) walk.check_text(scomp, label, value, "the reopened filtered bets of a group");

    walk.step("Controllo Vincita (Reale) of the reopened decomposition");
    judge_filtered("after the reopening");

    walk.step("Stampa: Riepilogo Scommesse of the reopened decomposition");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Riepilogo Scommesse");
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    printed = walk.take_printouts();
    if (walk.check(printed.size() == 1 && printed[0].ended, "one printout, the summary", QString::number(printed.size()))) {
        // A reopened system prints under the name it was saved with.
        walk.check_contains(printed[0].text(), "SISTEMA SCOMMESSE: gp2011", "the summary names the system");
        walk.check(printed_beside(printed[0], "Scommesse Filtrate N.", "18") &&
                       printed_beside(printed[0], "Totale Vincita Possibile", "224,35"),
                   "the reopened summary's amounts", printed[0].lines_with("N.").join(" / "));
    }

    walk.step("Esci");
    walk.click(scomp, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");

    walk.step("File > Apri Scommessa: the betting window's system");
    WALK_REQUIRE(walk, open_saved("gp2011b"), "the Formula 1 system is opened from the manager");
    bet = walk.window("Form_f1g");
    WALK_REQUIRE(walk, bet, "the saved system opens in the Formula 1 betting window");
    walk.check(walk.shown_windows() == QStringList{"Form_f1g"}, "the betting window alone on screen",
               walk.shown_windows().join(", "));
    // Webber's win in play again: 2,50 x 1,20 x 1,30 x 4,00 x 6,00.
    for (const auto& [label, value] : {std::pair{"lbleventisel", "5"}, std::pair{"lblpartsel", "5"}, std::pair{"lblscomgen", "1"},
                                       std::pair{"lblvinmin", "93,60"}, std::pair{"lblvinmax", "93,60"}})
        walk.check_text(bet, label, value, "the reopened Formula 1 system");
    // The grid of the reopened window. driver_row reads this variable, so it must be set before
    // the loop below looks for the drivers.
    grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
    // The five picks still in play must be marked in their cells; the sixth was withdrawn before
    // the save and is not looked at.
    for (int i = 0; i < 5; ++i)
        walk.check(grid->cell_back_color(driver_row(picks[i].driver), picks[i].column) == QColor(255, 0, 0),
                   QStringLiteral("the chosen event of %1 marked red").arg(picks[i].driver));

    walk.step("Controllo Vincita of the reopened system: Webber did not win");
    // The one bet needs Webber's win, which the race did not bring. The answer is therefore a
    // message and no panel of winning bets.
    walk.expect_message("Non risultano scommesse vincenti.", qd::ui::vbOK);
    walk.click(bet, "Controllo Vincita");

    walk.step("Esci");
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");
    WALK_FINISH(walk);
}

// The previous season: a new French season created, the analysis of a match
// day of the season before it; the win check judges the bets on that
// season's results, names the season in its list of missing results, and
// does so again after a save and a reopening.
void Walks::previous_season()
{
    Walk walk("previous_season");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    walk.step("Archivi > Creazione Campionato: the next French season");
    walk.menu("Archivi > Creazione Campionato");
    qd::ui::Form* league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league archive window opens for a creation");
    walk.choose(walk.control(league, "cmbserie"), "French Le Championnat");
    // Creating 2020/2021 makes 2019/2020, which holds the results, the season before the current
    // one. The rest of the walk depends on this shift.
    walk.choose(walk.control(league, "Cmbstagione"), "2020/2021");
    walk.click(league, "Crea");
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the new season opens for its match days");
    // Left without typing a match day. The new season has no results, so whatever the win check
    // finds later must come from the season before.
    walk.click(league, "Esci");

    walk.step("Calcio: match day 28 of the previous season");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    // The French league stays the only one ticked, which is why ten matches are expected instead
    // of the nineteen of the football walk.
    walk.click(chooser, "Check1_9");
    walk.check(!walk.control(chooser, "Check1_9")->property("checked").toBool(), "the German league unticked");
    walk.click(chooser, "Analisi per giornata");
    walk.choose(walk.control(chooser, "CMBCAMPIONATOB2"), "Precedente");
    // Both season boxes are set to "Precedente" before the match day is picked, so that day 28 is
    // chosen with the earlier season already in force.
    walk.choose(walk.control(chooser, "CMBCAMPIONATOB"), "Precedente");
    walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens with the statistics grid");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.check_equal(QString::number(grid->Rows() - grid->FixedRows()), "10", "the ten matches of match day 28 of 2019/2020");

    // 7 and 8 March 2020: Metz 2-1 Nîmes, Saint-Etienne 1-1 Bordeaux,
    // Rennes 5-0 Montpellier; Strasbourg - Paris put off.
    struct Pick {
        const char* home;
        int column;
        const char* odds;
    };
    // The first three have a result and win: Metz at home, the draw of Saint-Etienne, Rennes at
    // home. The fourth is held back and added later, when a match without a result is wanted.
    const Pick picks[] = {{"Fc Metz", 2, "1,85"}, {"As Saint-étien.", 3, "3,10"}, {"Stade Rennais", 2, "1,40"},
                          {"Rc Strasbourg", 4, "1,50"}};
    // Chooses one event the way the user does: cell, odds, "Conferma". grid and bet are held by
    // reference.
    auto pick = [&](const Pick& p) {
        walk.click_cell(grid, grid_row_of(grid, u(p.home)), p.column);
        walk.type(walk.control(bet, "cmbquota"), p.odds);
        walk.click(walk.control(bet, "picquote"), "Conferma");
    };
    for (int i = 0; i < 3; ++i) pick(picks[i]);
    walk.check_text(bet, "lblscomgen", "1", "one bet");

    walk.step("Controllo Vincita on the previous season's results");
    walk.click(bet, "Controllo Vincita");
    QWidget* missing = walk.control(bet, "pic_aggiornate");
    QWidget* winnings = walk.control(bet, "pic_vincite");
    // If the list of missing results does show, it is closed so that the winning bets can still be
    // looked at.
    if (!walk.check(!missing->isVisible(), "the three results are found in 2019/2020", walk.inventory(missing)))
        walk.click(missing, "Ok");
    if (walk.check(winnings->isVisible(), "the winning bet shows")) {
        walk.check_text(bet, "lbltotalevincenti", "1", "the winning bets");
        // 1,85 x 3,10 x 1,40 on 1,00.
        walk.check_contains(walk.text(bet, "lbltotalevincita"), "8,03", "the win");
        walk.click(winnings, "Command16");
    }

    walk.step("Strasbourg - Paris added: a result missing");
    // The event joins the others in the same bet, which now needs a match that was put off.
    pick(picks[3]);
    walk.click(bet, "Controllo Vincita");
    if (walk.check(missing->isVisible(), "the put-off match is listed without a result")) {
        walk.check_text(bet, "lblcampionato_0", "Campionato Precedente", "the list names the season analysed");
        walk.check(walk.inventory(missing).contains("Rc Strasbourg"), "the list names Strasbourg - Paris",
                   walk.inventory(missing));
        walk.click(missing, "Ok");
    }
    // The winning bets may or may not show beside the list; the walk takes no stand and just
    // closes the panel if it is there, so that the save that follows is not covered.
    if (winnings->isVisible()) walk.click(winnings, "Command16");

    walk.step("Salva Scommessa, Esci");
    walk.click(bet, "Salva Scommessa");
    qd::ui::Form* systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens to save");
    walk.type(walk.control(systems, "txtsistema"), "precedente");
    walk.click(systems, "Salva Scommessa");
    walk.check(fs::exists(walk.folder() / "sistemi" / "precedentenus.dat"), "the system is written in sistemi");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window stays on screen");
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));

    walk.step("File > Apri Scommessa, Controllo Vincita");
    walk.menu("File > Apri Scommessa");
    systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens");
    walk.click_item(systems->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.click(systems, "Apri");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the saved system opens in the betting window");
    grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    // Taken from the reopened window. The panels found earlier belong to the one that was closed.
    missing = walk.control(bet, "pic_aggiornate");
    winnings = walk.control(bet, "pic_vincite");
    walk.click(bet, "Controllo Vincita");
    if (walk.check(missing->isVisible(), "the put-off match is listed again")) {
        walk.check_text(bet, "lblcampionato_0", "Campionato Precedente", "the reopened system names the season analysed");
        const QString listed = walk.inventory(missing);
        // The two matches of 7 and 8 March that have results must not be listed. If the reopened
        // system had lost its season, they would be looked for in the empty new one and would
        // appear here.
        walk.check(listed.contains("Rc Strasbourg") && !listed.contains("Fc Metz") && !listed.contains("Stade Rennais"),
                   "only Strasbourg - Paris lacks a result", listed);
        walk.click(missing, "Ok");
    }

    walk.step("Strasbourg - Paris withdrawn, Controllo Vincita");
    // With the put-off match withdrawn the bet is again the one judged before the save, so the
    // same 8,03 must come out.
    walk.click_cell(grid, grid_row_of(grid, u("Rc Strasbourg")), 4);
    walk.click(walk.control(bet, "picquote"), "Annulla");
    walk.click(bet, "Controllo Vincita");
    walk.check(!missing->isVisible(), "the reopened system finds the three results in 2019/2020");
    if (walk.check(winnings->isVisible(), "the winning bet shows")) {
        walk.check_contains(walk.text(bet, "lbltotalevincita"), "8,03", "the win");
        walk.click(winnings, "Command16");
    }

    walk.step("Metz - Nimes X added, Tabulato: the dates of the season analysed");
    // A second event on Metz - Nîmes gives two integral bets. With more than one bet "Tabulato"
    // offers its choice of printouts, which the lines below use.
    walk.click_cell(grid, grid_row_of(grid, u("Fc Metz")), 3);
    walk.type(walk.control(bet, "cmbquota"), "3,20");
    walk.click(walk.control(bet, "picquote"), "Conferma");
    walk.click(bet, "Integrali");
    walk.check_text(bet, "lblscomgen", "2", "two bets");
    walk.click(bet, "Tabulato");
    walk.click(bet, "Riepilogo + Sviluppo");
    walk.click(walk.control(bet, "pic_stampa"), "Stampa");
    {
        const std::vector<Printout> printed = walk.take_printouts();
        if (walk.check(!printed.empty() && printed[0].ended, "the summary is printed", QString::number(printed.size()))) {
            // 7 March 2020 (Metz - Nimes) and 8 March 2020 (Saint-Etienne -
            // Bordeaux, Rennes - Montpellier): the meetings of 2019/2020.
            const Printout& summary = printed[0];
            // The two teams may also meet in the new season; the printed dates must be those of
            // the meetings analysed.
            for (const char* date : {"07/03/2020", "08/03/2020"})
                walk.check(!summary.lines_with(date).isEmpty(), QStringLiteral("the summary prints the date %1").arg(date),
                           summary.lines_with("/20").join(" / "));
        }
    }

    walk.step("Esci");
    leave_without_saving(walk, bet);
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");
    WALK_FINISH(walk);
}

// Cup matches: three Champions League meetings of Bayern München chosen in
// the chooser's cup panel, bet on, judged by the betting window's win check
// (the accented name cut to 15 characters), decomposed, judged by the
// decomposition's win check, saved, and judged again after the reopening.
void Walks::cup_decomposition()
{
    Walk walk("cup");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("Calcio, Coppe & Competizioni Varie");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Check1_7");
    // Both leagues are unticked, so the analysis holds cup matches and no league day.
    walk.click(chooser, "Check1_9");
    walk.click(chooser, "Analisi per giornata");
    walk.click(chooser, "Coppe & Competizioni Varie");
    QWidget* cups = walk.control(chooser, "Frame_comp");
    WALK_REQUIRE(walk, cups && cups->isVisible(), "the cup panel shows");
    walk.click_item(cups->findChild<qd::ui::ListView*>("ListView1"), 1);
    auto* matches = cups->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    auto* chosen = cups->findChild<qd::ui::FlexGrid*>("MSFlexGrid2");
    // The panel may come with matches already chosen by the program. Their number is noted,
    // heading row taken off, so that the check after the clicks can ask for three more and not for
    // three in all.
    const int auto_chosen = chosen->Rows() - 1;
    // 18 September, 1 and 22 October 2019: 3-0, 2-7, 2-3.
    struct CupPick {
        const char* date;
        const char* home;
        const char* away;
        // The name cut to 14 characters and closed with a dot. "Bayern München (GER)" becomes
        // "Bayern München." and "Crvena Zvezda (SRB)" becomes "Crvena Zvezda .", with the blank
        // before the dot kept. The country in brackets is lost, so results have to be found from
        // the shortened name.
        const char* grid_home;  // as the statistics grid shows the names
        const char* grid_away;
        int column;
        const char* event;
        const char* odds;
    };
    // In the order of their dates. Bayern München wins all three, once at home and twice away, so
    // each event chosen comes in.
    const CupPick picks[] = {
        {"18/09/2019", "Bayern München (GER)", "Crvena Zvezda (SRB)", "Bayern München.", "Crvena Zvezda .", 2, "1", "1,20"},
        {"01/10/2019", "Tottenham Hotspur (ENG)", "Bayern München (GER)", "Tottenham Hots.", "Bayern München.", 4, "2", "2,10"},
        {"22/10/2019", "Olympiakos Piraeus (GRE)", "Bayern München (GER)", "Olympiakos Pir.", "Bayern München.", 4, "2", "1,60"}};
    for (const CupPick& p : picks) {
        int row = -1;
        for (int r = 1; r < matches->Rows(); ++r)
            if (matches->TextMatrix(r, 1) == p.date && matches->TextMatrix(r, 2) == u(p.home)) row = r;
        if (!walk.check(row > 0, QStringLiteral("the cup panel lists %1 - %2").arg(u(p.home), u(p.away)))) continue;
        walk.click_cell(matches, row, 2);
        // Column 4 carries the tick, as "SI". The click goes to column 2, so a click beside the
        // tick's own column has to set it.
        walk.check_equal(matches->TextMatrix(row, 4), "SI", "the match ticked by a click on its row");
    }
    walk.check_equal(QString::number(chosen->Rows() - 1), QString::number(auto_chosen + 3), "the three matches chosen");
    walk.click(cups, "Conferma");
    walk.check(!cups->isVisible(), "the league panel is back");
    walk.check(walk.control(chooser, "Check1_45")->property("checked").toBool(), "the cup matches ticked for the analysis");

    walk.step("CALCOLO");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens with the statistics grid");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    // Compares both names, since Bayern München is in all three matches. The names are the
    // shortened ones of the grid, not those of the cup panel.
    auto cup_row = [&](const CupPick& p) {
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 0) == u(p.grid_home) && grid->TextMatrix(r, 1) == u(p.grid_away)) return r;
        return -1;
    };
    for (const CupPick& p : picks) {
        walk.step(QStringLiteral("event \"%1\" of %2 - %3, odds %4").arg(p.event, u(p.grid_home), u(p.grid_away), p.odds));
        if (!walk.check(cup_row(p) > 0, "the grid shows the cup match")) continue;
        walk.click_cell(grid, cup_row(p), p.column);
        walk.type(walk.control(bet, "cmbquota"), p.odds);
        walk.click(walk.control(bet, "picquote"), "Conferma");
    }
    // 1,20 x 2,10 x 1,60 on 1,00.
    walk.check_text(bet, "lblscomgen", "1", "one bet");
    // 1,20 x 2,10 x 1,60 = 4,032, shown as 4,03.
    walk.check_text(bet, "lblvinmin", "4,03", "the bet's win");

    walk.step("Controllo Vincita");
    walk.click(bet, "Controllo Vincita");
    QWidget* missing = walk.control(bet, "pic_aggiornate");
    QWidget* winnings = walk.control(bet, "pic_vincite");
    if (!walk.check(!missing->isVisible(), "the three cup results are found (the accented name cut)", walk.inventory(missing)))
        walk.click(missing, "Ok");
    if (walk.check(winnings->isVisible(), "the winning bet shows")) {
        walk.check_text(bet, "lbltotalevincenti", "1", "the winning bets");
        walk.check_contains(walk.text(bet, "lbltotalevincita"), "4,03", "the win");
        walk.click(winnings, "Command16");
    }

    walk.step("Tabulato: the one bet printed at once");
    // With a single bet there is no choice to make between summary and development, so the click
    // itself prints, where the other walks go on to a panel.
    walk.click(bet, "Tabulato");
    {
        const std::vector<Printout> printed = walk.take_printouts();
        if (walk.check(printed.size() == 1 && printed[0].ended, "one printout, the bet's summary", QString::number(printed.size()))) {
            const Printout& summary = printed[0];
            walk.check(!summary.lines_with("Riepilogo Scommessa").isEmpty(), "the summary of one bet", summary.text().left(300));
            for (const CupPick& p : picks) {
                // Looks for the first twelve characters of the home team after a cell border, so a
                // name that prints shorter than in the grid is still found. The row must be the
                // only one and must end with the event and the odds.
                const QStringList lines = summary.lines_with("| " + u(p.grid_home).left(12));
                walk.check(lines.size() == 1 && lines.first().endsWith(QStringLiteral("| %1 | %2").arg(p.event, p.odds)),
                           QStringLiteral("the bet's row of %1 - %2").arg(u(p.grid_home), u(p.grid_away)), lines.join(" / "));
            }
            walk.check(!summary.lines_with("Quota Tot. 4,03").isEmpty() && !summary.lines_with(u("Vincita € 4,03")).isEmpty(),
                       "the bet's odds and win printed");
        }
    }

    walk.step("Scomposizione");
    walk.click(bet, "Scomposizione");
    qd::ui::Form* scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition window opens");
    QStringList rows, expected_rows;
    for (int r = 1; r <= 3; ++r)
        rows << walk.text(scomp, QString("lbldesc_%1").arg(r)) + " " + walk.text(scomp, QString("lblquote_%1").arg(r)).trimmed();
    for (const CupPick& p : picks) expected_rows << u(p.grid_home) + "-" + u(p.grid_away) + " " + p.odds;
    rows.sort();
    expected_rows.sort();
    walk.check_equal(rows.join(" / "), expected_rows.join(" / "), "the decomposition's rows");
    // Three events give three doubles and one treble, and the two ticks that follow put both
    // groups in play.
    walk.check_text(scomp, "lblint_0", "3", "the doubles");
    walk.check_text(scomp, "lblint_1", "1", "the treble");
    walk.click(scomp, "Check1_0");
    walk.click(scomp, "Check1_1");
    walk.check_text(scomp, "lblscomgen", "4", "the doubles and the treble in play");
    // 1,20 x 2,10 + 1,20 x 1,60 + 2,10 x 1,60 + 1,20 x 2,10 x 1,60, each to the cent.
    const char* total_win = "11,83";

    // Used before the save and after the reopening. It holds scomp by reference, so the second
    // call looks at the reopened window. The messages seen so far go into the detail, since a
    // message may have come in place of the panel. All three events came in, so the four bets win.
    const auto judge = [&](const QString& when) {
        walk.click(scomp, "Controllo Vincita (Reale)");
        QWidget* won = walk.control(scomp, "pic_vincite");
        if (walk.check(won && won->isVisible(), "the winning bets show " + when, walk.messages_seen().join(" / "))) {
            walk.check_text(scomp, "lbltotalevincenti", "4", "every bet wins " + when);
            walk.check_text(scomp, "lbltotalevincita", QString::fromUtf8("€ %1").arg(total_win), "the total win " + when);
            walk.click(won, "Command16");
        }
    };
    walk.step("Controllo Vincita (Reale)");
    judge("in the decomposition");

    walk.step("Stampa: Riepilogo Scommesse");
    walk.click(scomp, "Stampa");
    walk.click(scomp, "Riepilogo Scommesse");
    walk.click(walk.control(scomp, "pic_stampa"), "cmdstampa");
    {
        const std::vector<Printout> printed = walk.take_printouts();
        if (walk.check(printed.size() == 1 && printed[0].ended, "one printout, the summary", QString::number(printed.size())))
            for (const CupPick& p : picks) {
                // The decomposition prints the match as home-away with the shortened names; the
                // line has to begin with the date of the cup meeting.
                const QStringList lines = printed[0].lines_with(u(p.grid_home) + "-" + u(p.grid_away));
                walk.check(lines.size() == 1 && lines.first().startsWith(p.date) && lines.first().contains(p.odds),
                           QStringLiteral("the cup row of %1 prints its date and odds").arg(u(p.grid_home)), lines.join(" / "));
            }
    }

    walk.step("Salva Scommessa");
    walk.click(scomp, "Salva Scommessa");
    qd::ui::Form* systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens to save");
    walk.type(walk.control(systems, "txtsistema"), "coppa");
    walk.click(systems, "Salva Scommessa");
    // The ending "scp" marks a football decomposition, so opening it later leads to form_scomp and
    // not to the betting window.
    walk.check(fs::exists(walk.folder() / "sistemi" / "coppascp.dat"), "the decomposition is written in sistemi");
    scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the decomposition window stays on screen");

    walk.step("Esci, Esci");
    walk.click(scomp, "Esci");
    bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window is back");
    // The save was of the decomposition. The betting window's own system is still unsaved and asks
    // its question.
    leave_without_saving(walk, bet);

    walk.step("File > Apri Scommessa: the decomposition");
    walk.menu("File > Apri Scommessa");
    systems = walk.window("frmapri");
    WALK_REQUIRE(walk, systems, "the systems manager opens");
    // One system was saved in this walk, so it is the first of the list.
    walk.click_item(systems->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.click(systems, "Apri");
    scomp = walk.window("form_scomp");
    WALK_REQUIRE(walk, scomp, "the saved decomposition opens");
    // Emptied before the rows are read again; expected_rows is still sorted from the first
    // comparison.
    rows.clear();
    for (int r = 1; r <= 3; ++r)
        rows << walk.text(scomp, QString("lbldesc_%1").arg(r)) + " " + walk.text(scomp, QString("lblquote_%1").arg(r)).trimmed();
    rows.sort();
    walk.check_equal(rows.join(" / "), expected_rows.join(" / "), "the reopened rows");
    walk.check_text(scomp, "lblscomgen", "4", "the reopened bets");

    walk.step("Controllo Vincita (Reale) of the reopened decomposition");
    judge("after the reopening");

    walk.step("Esci");
    walk.click(scomp, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");
    WALK_FINISH(walk);
}

// A league deleted while one of its match days holds typed goals: the
// question about the typed day comes before the league goes; "Annulla: resta
// qui" keeps the league, its one window and the typed goal; "No" lets it go.
void Walks::deleting_a_league_over_a_typed_match_day()
{
    Walk walk("league_deletion");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("Archivi > Gestione Campionato e Classifica, the first league, a goal typed");
    walk.menu("Archivi > Gestione Campionato e Classifica");
    qd::ui::Form* league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league archive window opens");
    auto* leagues = league->findChild<qd::ui::ListView*>("ListView1");
    // Taken before anything is deleted. The same number must be there after "Annulla" and one less
    // after "No".
    const int count = leagues->count();
    walk.click_item(leagues, 1);
    // The click on the list opens the league for its match days, so the window is looked up again
    // before the list and the boxes are used.
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league opens for its match days");
    // Kept as text, because the entry it comes from goes with the league. It is needed at the end
    // to look through the messages.
    const QString name = league->findChild<qd::ui::ListView*>("ListView1")->SelectedItem()->SubItems(1);
    // The one unsaved change of the walk. It is what makes the deletion ask about the typed day.
    walk.type(walk.control(league, "txtgolcasa1_1"), "7");

    walk.step("Elimina Campionato, Si, then Annulla: resta qui");
    walk.expect_message("Si conferma l'eliminazione?", qd::ui::vbYes);
    // Two questions come from one click: whether to delete, then what to do with the typed day.
    // Both answers are prepared before the click, in the order the questions are put.
    walk.expect_message("non sono state salvate", qd::ui::vbCancel);
    walk.click(league, "Elimina Campionato");
    // Counted over the loaded forms, since window() gives one form and would not tell that a
    // second of the same name had been opened.
    int windows = 0;
    for (qd::ui::Form* f : qd::ui::Forms())
        if (f->objectName() == "frmcampionati") ++windows;
    walk.check(windows == 1, "one league window stays", QStringLiteral("%1 loaded").arg(windows));
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league window stays on screen");
    walk.check_text(league, "txtgolcasa1_1", "7", "the typed goal");
    // The list is looked up again on the window now on screen; the pointer from before the click
    // is not used.
    walk.check(league->findChild<qd::ui::ListView*>("ListView1")->count() == count, "the league is still listed");

    walk.step("Elimina Campionato, Si, then No: the typed day dropped, the league deleted");
    walk.expect_message("Si conferma l'eliminazione?", qd::ui::vbYes);
    // The same first answer, with "No" to the second question: the typed goal is given up and the
    // deletion goes on.
    walk.expect_message("non sono state salvate", qd::ui::vbNo);
    walk.click(league, "Elimina Campionato");
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league archive window opens afresh");
    // The window is a fresh one, so its list has to be found again before it is counted.
    leagues = league->findChild<qd::ui::ListView*>("ListView1");
    walk.check(leagues->count() == count - 1, "the league is no longer listed",
               QStringLiteral("%1 leagues, %2 before").arg(leagues->count()).arg(count));
    // filter(name) keeps the messages that contain the league's name. The two deletions each asked
    // for confirmation once, so two messages must name it, whatever the questions about the typed
    // day say.
    walk.check(walk.messages_seen().filter(name).size() == 2, "each deletion named the league", name);
    WALK_FINISH(walk);
}

// Supplies main() with a Qt application and runs the slots of Walks, or those named on the command
// line, which is how one walk can have a process of its own. Because the class with Q_OBJECT is
// declared in this source file and not in a header, the moc output has to be included at its end.
QTEST_MAIN(Walks)
#include "walks_test.moc"
