// The walks a user takes through the program, one a test function; each runs
// in a process of its own (see CMakeLists.txt).
#include <QtTest>
#include <QComboBox>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "shell/ui/MDIForm1.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Printout;
using qd::walks::Walk;

namespace {

QStringList grid_row(const qd::ui::FlexGrid* g, int r)
{
    QStringList cells;
    for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
    return cells;
}

// The grid row of the team named in its first cell, or empty.
QStringList row_of(const qd::ui::FlexGrid* g, const QString& first)
{
    for (int r = 0; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == first) return grid_row(g, r);
    return {};
}

// A printed line as a shown grid row prints: its cells left to right, a
// lone "0" printed blank.
QString printed_row(const QStringList& cells)
{
    QStringList shown;
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty() && c.trimmed() != "0") shown << c.trimmed();
    return shown.join(" | ");
}

}  // namespace

class Walks : public QObject {
    Q_OBJECT
private slots:
    void archives();
};

// Archives: a league season created, a match day typed and saved, its
// standings on screen and on paper; a cup match added; a grand prix added.
void Walks::archives()
{
    Walk walk("archives");
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("Archivi > Creazione Campionato");
    walk.menu("Archivi > Creazione Campionato");
    qd::ui::Form* league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the league archive window opens for a creation");
    walk.choose(walk.control(league, "cmbserie"), "Italy A");
    walk.choose(walk.control(league, "Cmbstagione"), "2019/2020");

    walk.step("Crea");
    walk.click(league, "Crea");
    league = walk.window("frmcampionati");
    WALK_REQUIRE(walk, league, "the new league opens for its match days");
    auto* leagues = league->findChild<qd::ui::ListView*>("ListView1");
    qd::ui::ListItem* chosen = leagues ? leagues->SelectedItem() : nullptr;
    walk.check(chosen && chosen->SubItems(1) == "Ita - A" && chosen->SubItems(2) == "2019/2020",
               "the new season is the chosen entry of the league list",
               chosen ? chosen->SubItems(1) + " " + chosen->SubItems(2) : QString("no entry chosen"));

    walk.step("match day 1 typed and saved");
    struct Match {
        const char *date, *home, *away, *ht_home, *ht_away, *ft_home, *ft_away;
    };
    const Match day[] = {{"24/08/2019", "Parma", "Juventus", "0", "1", "0", "1"},
                         {"24/08/2019", "Fiorentina", "Napoli", "1", "2", "3", "4"},
                         {"25/08/2019", "Udinese", "Milan", "0", "0", "1", "0"}};
    for (int i = 0; i < 3; ++i) {
        const Match& m = day[i];
        const std::pair<QString, const char*> boxes[] = {
            {QString("txtdate_%1").arg(i + 1), m.date},          {QString("txtsquadre_%1").arg(2 * i + 1), m.home},
            {QString("txtsquadre_%1").arg(2 * i + 2), m.away},   {QString("txtgolcasa1_%1").arg(i + 1), m.ht_home},
            {QString("txtgolfuori1_%1").arg(i + 1), m.ht_away},  {QString("txtgolcasa1_%1").arg(i + 16), m.ft_home},
            {QString("txtgolfuori1_%1").arg(i + 16), m.ft_away}};
        for (const auto& [box, text] : boxes) walk.type(walk.control(league, box), QString::fromUtf8(text));
    }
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
    for (const QStringList& e : expected)
        walk.check_equal(row_of(standings, e[0]).mid(0, 18).join(" "), e.join(" "),
                         QStringLiteral("the standings row of %1").arg(e[0]));
    int last_points = 99;
    for (int r = standings->FixedRows(); r < standings->Rows() && !standings->TextMatrix(r, 0).isEmpty(); ++r) {
        const int points = standings->TextMatrix(r, 1).toInt();
        walk.check(points <= last_points, "the standings go by points, highest first",
                   QStringLiteral("row %1: %2").arg(r).arg(grid_row(standings, r).join(" ")));
        last_points = points;
    }

    walk.step("Stampa Classifica");
    walk.click(league, "Stampa Classifica");
    std::vector<Printout> printed = walk.take_printouts();
    if (walk.check(printed.size() == 1 && printed[0].ended, "one standings printout, ended",
                   QString::number(printed.size()))) {
        const Printout& p = printed[0];
        walk.check(!p.lines_with("Classifica Ita - A - Stagione 2019/2020").isEmpty(), "the printout's title",
                   p.text().left(300));
        for (const QStringList& e : expected)
            walk.check(p.lines().contains(printed_row(row_of(standings, e[0]).mid(0, 18))),
                       QStringLiteral("the printed row of %1 as the window shows it").arg(e[0]),
                       p.lines_with(e[0]).join(" / "));
        walk.check(!p.lines_with("Pt = Punti").isEmpty(), "the printout's legend");
    }

    walk.step("Esci");
    walk.click(league, "Esci");
    walk.check(!walk.loaded("frmcampionati"), "the league window is closed");
    walk.check(walk.main_menus_enabled(), "the main menus are enabled again");

    walk.step("Archivi > Creazione e Gestione Competizioni");
    walk.menu("Archivi > Creazione e Gestione Competizioni");
    qd::ui::Form* cup = walk.window("Form_coppa");
    WALK_REQUIRE(walk, cup, "the cup archive window opens");
    auto* cups = cup->findChild<qd::ui::ListView*>("ListView1");
    auto* matches = cup->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.click_item(cups, 1);
    walk.check(matches->Rows() > 100, "the Champions League's matches are listed", QString::number(matches->Rows()));
    const int rows_before = matches->Rows();

    walk.step("Nuova Partita typed and saved");
    walk.click(cup, "Nuova Partita");
    const std::pair<const char*, const char*> cup_boxes[] = {
        {"txtarchivio_1", "01/09/2020"}, {"txtarchivio_2", "Bayern München (GER)"}, {"txtarchivio_3", "Chelsea FC (ENG)"},
        {"txtarchivio_4", "1"},          {"txtarchivio_5", "0"},                    {"txtarchivio_6", "2"},
        {"txtarchivio_7", "1"},          {"txtarchivio_12", "Finale"}};
    for (const auto& [box, text] : cup_boxes) walk.type(walk.control(cup, box), QString::fromUtf8(text));
    walk.click(cup, "Salva");
    const QString added = QString::fromUtf8("%1 01/09/2020 Bayern München (GER) Chelsea FC (ENG) 1 0 2 1 Finale")
                              .arg(rows_before);
    walk.check_equal(grid_row(matches, matches->Rows() - 1).join(" ").simplified(), added, "the new cup match's row");

    walk.step("the cup archive read again");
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
    walk.check_equal(races->TextMatrix(1, 2), "Australia", "the championship's first grand prix shows");

    walk.step("Nuovo GP typed and confirmed");
    walk.click(f1, "Nuovo GP");
    walk.check_equal(walk.control(f1, "txtnewgp_1")->property("text").toString(), "3", "the next grand prix number");
    walk.type(walk.control(f1, "txtnewgp_0"), "24/04/2011");
    walk.type(walk.control(f1, "txtnewgp_2"), "Turchia");
    walk.choose(walk.control(f1, "Combo1"), "3");
    const char* drivers[][2] = {{"Vettel", "Red Bull Racing"}, {"Webber", "Red Bull Racing"}, {"Alonso", "Ferrari"}};
    for (int i = 0; i < 3; ++i) {
        walk.type(walk.control(f1, QString("txtpilota_%1").arg(i)), drivers[i][0]);
        walk.type(walk.control(f1, QString("txtscuderia_%1").arg(i)), drivers[i][1]);
    }
    walk.click(f1, "Conferma");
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

QTEST_MAIN(Walks)
#include "walks_test.moc"
