// One archive open in two of the program's windows at once: the Formula 1
// archive window, hidden behind its grand-prix view (the main menus back),
// holds a championship while the Formula 1 analysis opens the same
// championship. The program's windows never lock each other out of an
// archive, and each reads what the other has written.
#include <QtTest>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;

namespace {

QStringList grid_column(const qd::ui::FlexGrid* g, int col)
{
    QStringList out;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) out << g->TextMatrix(r, col);
    return out;
}

// "Nuovo GP" in the archive window: a grand prix typed and confirmed.
void add_grand_prix(Walk& walk, qd::ui::Form* f1)
{
    qd::walks::type_new_grand_prix(walk, f1, "24/04/2011", "Turchia",
                                   {{"Vettel", "Red Bull Racing"}, {"Alonso", "Ferrari"}});
    walk.click(f1, "Conferma");
}

}  // namespace

class ArchivesBetweenWindows : public QObject {
    Q_OBJECT
private slots:
    void the_formula1_analysis_opens_the_championship_the_archive_window_holds_data();
    void the_formula1_analysis_opens_the_championship_the_archive_window_holds();
};

void ArchivesBetweenWindows::the_formula1_analysis_opens_the_championship_the_archive_window_holds_data()
{
    QTest::addColumn<bool>("written");  // a grand prix added in the archive window first
    QTest::newRow("read") << false;
    QTest::newRow("written") << true;
}

void ArchivesBetweenWindows::the_formula1_analysis_opens_the_championship_the_archive_window_holds()
{
    QFETCH(bool, written);
    Walk walk(QStringLiteral("archives-between-windows-f1"));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();

    walk.step("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
    qd::ui::Form* f1 = walk.window("Form_f1");
    WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
    auto* archive_grid = f1->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.check_equal(archive_grid->TextMatrix(1, 2), "Australia", "the championship shows");
    QStringList expected{"Malesia", "Australia"};
    if (written) {
        walk.step("Nuovo GP typed and confirmed");
        add_grand_prix(walk, f1);
        walk.check(grid_column(archive_grid, 2).contains("Turchia"), "the new grand prix is written",
                   grid_column(archive_grid, 2).join(", "));
        expected.prepend("Turchia");
    }
    walk.step("Visualizza per Gran Premio");
    walk.click(f1, "Visualizza per Gran Premio");
    walk.check(walk.window("Form_f1") == nullptr && walk.loaded("Form_f1"), "the archive window is hidden, still loaded");
    walk.check(walk.window("Form_f1b"), "the grand-prix view shows");

    walk.step("Gestione Scommesse > Formula 1 e Motomondiale, the same championship");
    walk.menu("Gestione Scommesse > Formula 1 e Motomondiale");
    qd::ui::Form* picker = walk.window("Form_f1e");
    WALK_REQUIRE(walk, picker, "the grand prix picker opens");
    walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    // A refusal would show as a message box the walk does not expect.
    auto* races = picker->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.check_equal(grid_column(races, 2).join(", "), expected.join(", "),
                     "the picker lists the championship's grands prix as the archive window wrote them");

    walk.step("the picker's Esci; the archive window reads its championship again");
    walk.click(picker, "Command4");
    qd::ui::Form* view = walk.window("Form_f1b");
    WALK_REQUIRE(walk, view, "the grand-prix view is still on screen");
    walk.click(view, "Esci");
    f1 = walk.window("Form_f1");
    WALK_REQUIRE(walk, f1, "the archive window shows again");
    walk.click_item(f1->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.check(walk.window("Form_f1") == f1, "the archive window keeps its championship open");
    walk.check(grid_column(archive_grid, 2).contains("Australia"), "and shows it",
               grid_column(archive_grid, 2).join(", "));
    WALK_FINISH(walk);
}

QTEST_MAIN(ArchivesBetweenWindows)
#include "archives_between_windows_test.moc"
