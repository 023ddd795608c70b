#include "platform/ui/flex_grid.h"
#include "platform/ui/twips.h"
#include "tests/support/grid_cells.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace qd::ui;

namespace {

// A grid with one header row and no fixed column, n data rows of texts.
void fill_column(FlexGrid& g, int col, const std::vector<QString>& texts) {
    g.setRows(int(texts.size()) + g.FixedRows());
    for (int i = 0; i < int(texts.size()); ++i) g.setTextMatrix(i + g.FixedRows(), col, texts[i]);
}

std::vector<QString> column(const FlexGrid& g, int col) {
    std::vector<QString> out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) out.push_back(g.TextMatrix(r, col));
    return out;
}

// 120 rows of 8 cells "r<row>c<col>", one heading row and 3 fixed columns, shown.
void show_grid_with_fixed_columns(FlexGrid& g) {
    g.resize(500, 300);
    g.setCols(8);
    g.setRows(120);
    g.setFixedRows(1);
    g.setFixedCols(3);
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 8; ++c) g.setTextMatrix(r, c, QString("r%1c%2").arg(r).arg(c));
    g.show();
}

}  // namespace

TEST(FlexGrid, texts_of_every_length_read_back_after_overwrites_and_resizes) {
    FlexGrid g;
    g.setCols(3);
    g.setRows(5);
    const std::vector<QString> texts = {"", "7", "1234567", "12345678", "Squadra con un nome lungo",
                                        QString::fromUtf8("Città àèìòù €"), "x"};
    for (int round = 0; round < 50; ++round)
        for (int i = 0; i < 5; ++i)
            g.setTextMatrix(i, 1, texts[(i + round) % texts.size()]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.TextMatrix(i, 1), texts[(i + 49) % texts.size()]) << i;
    // Growing adds empty rows; shrinking drops rows; what stays is intact.
    g.setRows(100000);
    EXPECT_EQ(g.TextMatrix(99999, 1), "");
    g.setTextMatrix(99999, 2, "ultima riga del campionato");
    g.setRows(3);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), texts[(2 + 49) % texts.size()]);
    g.setRows(100000);
    EXPECT_EQ(g.TextMatrix(99999, 2), "") << "a dropped row comes back empty";
    // Out of range reads are empty; writes change nothing.
    g.setTextMatrix(100000, 0, "fuori");
    g.setTextMatrix(0, 3, "fuori");
    EXPECT_EQ(g.TextMatrix(100000, 0), "");
    EXPECT_EQ(g.TextMatrix(-1, 0), "");
}

TEST(FlexGrid, overwriting_long_texts_keeps_the_pool_bounded) {
    FlexGrid g;
    g.setCols(1);
    g.setRows(100);
    for (int round = 0; round < 200; ++round)
        for (int r = 0; r < 100; ++r) g.setTextMatrix(r, 0, QString("testo lungo %1 / %2").arg(r).arg(round));
    EXPECT_EQ(g.TextMatrix(42, 0), "testo lungo 42 / 199");
    EXPECT_LT(g.memory_bytes(), 400u * 1024) << "garbage of overwritten texts is reclaimed";
}

TEST(FlexGrid, fixed_counts_follow_the_row_and_column_counts) {
    FlexGrid g;
    g.setCols(4);
    g.setRows(3);
    g.setFixedRows(2);
    g.setFixedCols(2);
    g.setRows(1);
    EXPECT_EQ(g.FixedRows(), 1);
    g.setFixedRows(5);
    EXPECT_EQ(g.FixedRows(), 1);
    g.setCols(1);
    EXPECT_EQ(g.FixedCols(), 1);
}

TEST(FlexGrid, add_item_splits_tabs_and_remove_item_moves_rows_with_their_styles) {
    FlexGrid g;
    g.setCols(3);
    g.setRows(1);
    g.setFixedCols(0);
    g.AddItem("Inter\tMilan\t2");
    g.AddItem("Roma\tLazio");
    g.AddItem("Juve\tNapoli\t1\textra ignored", 1);  // before "Inter"
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, 0), "Juve");
    EXPECT_EQ(g.TextMatrix(2, 1), "Milan");
    EXPECT_EQ(g.TextMatrix(3, 2), "");
    g.set_cell_back_color(2, 0, Qt::red);
    g.AddItem("Genoa\tSampdoria\t0", 2);
    EXPECT_EQ(g.cell_back_color(3, 0), QColor(Qt::red)) << "style moved down with its row";
    EXPECT_FALSE(g.cell_back_color(2, 0).isValid());
    g.RemoveItem(1);
    EXPECT_EQ(g.TextMatrix(1, 0), "Genoa");
    EXPECT_EQ(g.TextMatrix(2, 0), "Inter");
    EXPECT_EQ(g.cell_back_color(2, 0), QColor(Qt::red));
    g.RemoveItem(99);
    EXPECT_EQ(g.Rows(), 4);
}

struct SortCase {
    const char* name;
    int order;
    std::vector<QString> in;
    std::vector<QString> out;
};

TEST(FlexGrid, sort_orders_compare_numbers_as_numbers_and_texts_as_texts) {
    const std::vector<SortCase> cases = {
        {"numeric ascending", flexSortNumericAscending, {"10", "9", "100", "1,5", "-2"}, {"-2", "1,5", "9", "10", "100"}},
        {"numeric descending", flexSortNumericDescending, {"10", "9", "100"}, {"100", "10", "9"}},
        {"string ascending", flexSortStringAscending, {"10", "9", "100", "b", "B"}, {"10", "100", "9", "B", "b"}},
        {"string descending", flexSortStringDescending, {"a", "c", "b"}, {"c", "b", "a"}},
        {"no case keeps equal texts in order", flexSortStringNoCaseAscending, {"b", "A", "a", "B"}, {"A", "a", "b", "B"}},
        {"generic: numbers first, by value", flexSortGenericAscending, {"Roma", "12", "2", "inter"}, {"2", "12", "inter", "Roma"}},
        {"amounts with thousands", flexSortNumericAscending, {"1.234,50", "999,99", "1.000"}, {"999,99", "1.000", "1.234,50"}},
    };
    for (const auto& c : cases) {
        FlexGrid g;
        g.setCols(2);
        g.setFixedCols(0);
        g.setTextMatrix(0, 0, "header");
        fill_column(g, 0, c.in);
        for (int r = 1; r < g.Rows(); ++r) g.setTextMatrix(r, 1, QString::number(r));
        g.sort_by_column(0, c.order);
        EXPECT_EQ(column(g, 0), c.out) << c.name;
        EXPECT_EQ(g.TextMatrix(0, 0), "header") << c.name << ": fixed rows stay";
        // The other column moved with its row.
        for (int r = 1; r < g.Rows(); ++r) {
            const int from = g.TextMatrix(r, 1).toInt();
            EXPECT_EQ(c.in[from - 1], g.TextMatrix(r, 0)) << c.name;
        }
    }
}

TEST(FlexGrid, sort_property_orders_only_rows_from_row_to_rowsel_by_col_to_colsel) {
    FlexGrid g;
    g.setCols(2);
    g.setFixedCols(0);
    fill_column(g, 0, {"z", "b", "b", "a", "y"});
    fill_column(g, 1, {"1", "2", "1", "9", "0"});
    g.setRow(2);
    g.setCol(0);
    g.setRowSel(4);
    g.setColSel(1);
    g.setSort(flexSortStringAscending);
    EXPECT_EQ(column(g, 0), (std::vector<QString>{"z", "a", "b", "b", "y"}));
    EXPECT_EQ(column(g, 1), (std::vector<QString>{"1", "9", "1", "2", "0"})) << "second key breaks the tie";
}

TEST(FlexGrid, cell_properties_apply_to_current_cell_or_whole_selection) {
    FlexGrid g;
    g.setCols(5);
    g.setRows(6);
    g.setRow(2);
    g.setCol(1);
    g.setRowSel(4);
    g.setColSel(3);
    g.setCellBackColor(Qt::yellow);  // flexFillSingle: current cell only
    EXPECT_EQ(g.cell_back_color(2, 1), QColor(Qt::yellow));
    EXPECT_FALSE(g.cell_back_color(3, 2).isValid());
    g.setFillStyle(flexFillRepeat);
    g.setCellForeColor(Qt::blue);
    g.setCellFontBold(true);
    g.setCellAlignment(flexAlignCenterCenter);
    g.setText("x");
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            const bool in = r >= 2 && r <= 4 && c >= 1 && c <= 3;
            EXPECT_EQ(g.cell_fore_color(r, c).isValid(), in) << r << "," << c;
            EXPECT_EQ(g.cell_font_bold(r, c), in);
            EXPECT_EQ(g.cell_alignment(r, c), in ? flexAlignCenterCenter : flexAlignGeneral);
            EXPECT_EQ(g.TextMatrix(r, c), in ? "x" : "");
        }
    // Setting Row makes the current cell the whole selection again.
    g.setRow(5);
    EXPECT_EQ(g.RowSel(), 5);
    EXPECT_EQ(g.ColSel(), 1);
    g.setCellBackColor(Qt::green);
    EXPECT_EQ(g.cell_back_color(5, 1), QColor(Qt::green));
    EXPECT_FALSE(g.cell_back_color(4, 1) == QColor(Qt::green));
    // Clear empties texts and styles, keeps sizes.
    g.Clear();
    EXPECT_EQ(g.TextMatrix(3, 2), "");
    EXPECT_FALSE(g.cell_font_bold(3, 2));
    EXPECT_EQ(g.Rows(), 6);
}

TEST(FlexGrid, merging_joins_equal_neighbours_only_where_switched_on) {
    FlexGrid g;
    g.setCols(6);
    g.setRows(4);
    g.setFixedRows(1);
    g.setFixedCols(1);
    for (int c = 0; c < 6; ++c) g.setTextMatrix(0, c, c < 3 ? "Partite" : "1X2");
    for (int r = 1; r < 4; ++r) g.setTextMatrix(r, 2, "uguale");
    g.setTextMatrix(1, 3, "uguale");
    // Nothing merges until MergeCells and the row/column flags say so.
    auto eq = [](FlexGrid::Span s, FlexGrid::Span t) {
        return s.row1 == t.row1 && s.col1 == t.col1 && s.row2 == t.row2 && s.col2 == t.col2;
    };
    EXPECT_TRUE(eq(g.merged_span(0, 1), {0, 1, 0, 1}));
    g.setMergeCells(flexMergeRestrictRows);
    g.setMergeRow(0, true);
    // Column 0 is fixed, 1..2 are not: the fixed cell stays alone.
    EXPECT_TRUE(eq(g.merged_span(0, 0), {0, 0, 0, 0}));
    EXPECT_TRUE(eq(g.merged_span(0, 1), {0, 1, 0, 2}));
    EXPECT_TRUE(eq(g.merged_span(0, 4), {0, 3, 0, 5}));
    // Data rows without MergeRow never merge sideways; column 2 merges down
    // only once MergeCol is on, and never into the fixed row.
    EXPECT_TRUE(eq(g.merged_span(1, 2), {1, 2, 1, 2}));
    g.setMergeCol(2, true);
    EXPECT_TRUE(eq(g.merged_span(2, 2), {1, 2, 3, 2}));
    g.setMergeCells(flexMergeNever);
    EXPECT_TRUE(eq(g.merged_span(0, 1), {0, 1, 0, 1}));
    // Restricted columns: a column merges down only where the column at its
    // left merged too (the first non-fixed column is free).
    g.setMergeCells(flexMergeRestrictColumns);
    g.setMergeCol(1, true);
    g.setTextMatrix(1, 1, "A");
    g.setTextMatrix(2, 1, "A");
    g.setTextMatrix(3, 1, "B");
    EXPECT_TRUE(eq(g.merged_span(1, 1), {1, 1, 2, 1}));
    EXPECT_TRUE(eq(g.merged_span(1, 2), {1, 2, 2, 2})) << "row 3 stays apart: its left neighbour differs";
    g.setTextMatrix(2, 1, "C");
    EXPECT_TRUE(eq(g.merged_span(1, 2), {1, 2, 1, 2}));
}

TEST(FlexGrid, current_cell_events_fire_only_on_a_change) {
    FlexGrid g;
    g.setCols(3);
    g.setRows(5);
    QSignalSpy enter(&g, &FlexGrid::EnterCell);
    g.setRow(3);
    g.setRow(3);
    g.setCol(2);
    EXPECT_EQ(enter.count(), 2);
    g.setRow(7);  // outside: refused
    EXPECT_EQ(g.Row(), 3);
}

TEST(FlexGrid, left_clicks_move_the_current_cell_before_mouse_down_right_clicks_leave_it) {
    FlexGrid g;
    g.resize(600, 400);
    g.setCols(4);
    g.setRows(30);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
    QSignalSpy down(&g, &FlexGrid::MouseDown);
    QSignalSpy click(&g, &FlexGrid::Click);
    int sel_row_in_handler = -1, sel_col_in_handler = -1;
    QObject::connect(&g, &FlexGrid::MouseDown, [&] {
        sel_row_in_handler = g.RowSel();
        sel_col_in_handler = g.ColSel();
    });
    // Second data row, second data column.
    const QRect cell = g.visualRect(g.model()->index(1, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].toInt(), vbLeftButton);
    const QPoint gp = g.viewport()->mapTo(&g, cell.center());
    EXPECT_DOUBLE_EQ(down[0][2].toDouble(), gp.x() * 15.0);
    EXPECT_EQ(g.MouseRow(), 2);
    EXPECT_EQ(g.MouseCol(), 2);
    EXPECT_EQ(sel_row_in_handler, 2) << "the handler sees the clicked cell as the selection";
    EXPECT_EQ(sel_col_in_handler, 2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(click.count(), 1);
    // A right click elsewhere reports its cell but leaves the current cell.
    const QRect other = g.visualRect(g.model()->index(4, 2));
    QTest::mouseClick(g.viewport(), Qt::RightButton, {}, other.center());
    EXPECT_EQ(down.count(), 2);
    EXPECT_EQ(down[1][0].toInt(), vbRightButton);
    EXPECT_EQ(g.MouseRow(), 5);
    EXPECT_EQ(g.MouseCol(), 3);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    // The fixed header row reports its own cell and leaves the current cell.
    QWidget* header = g.horizontalHeader()->viewport();
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(g.horizontalHeader()->sectionViewportPosition(0) + 3, 3));
    EXPECT_EQ(g.MouseRow(), 0);
    EXPECT_EQ(g.MouseCol(), 1);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(down.count(), 3);
}

// A fixed column belongs to its row: a left press on it makes its cell the
// current cell and the whole selection before MouseDown, as a press on the
// row's scrolling cells does; a press on the heading rows or the corner
// leaves the current cell. Double clicks signal on every cell pressed twice.
TEST(FlexGrid, a_press_on_a_fixed_column_selects_its_cell_and_a_heading_press_leaves_the_current_cell) {
    FlexGrid g;
    show_grid_with_fixed_columns(g);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    struct Case {
        const char* where;
        int row, col;
        int current_row, current_col;  // after the press (-1: as before)
    };
    const Case cases[] = {
        {"first fixed column", 5, 0, 5, 0},
        {"last fixed column", 6, 2, 6, 2},
        {"fixed column of a row far down", 105, 1, 105, 1},
        {"scrolling cell", 7, 4, 7, 4},
        {"fixed column of the last row", 119, 0, 119, 0},
        {"heading of a scrolling column", 0, 5, -1, -1},
        {"heading of a fixed column", 0, 1, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        g.setRow(60);
        g.setCol(6);
        g.setColSel(7);  // a selection of two cells
        g.update_now();
        QSignalSpy enter(&g, &FlexGrid::EnterCell);
        QSignalSpy click(&g, &FlexGrid::Click);
        QSignalSpy dbl(&g, &FlexGrid::DblClick);
        int row_in_down = -2, col_in_down = -2;
        const auto down = QObject::connect(&g, &FlexGrid::MouseDown, [&] {
            row_in_down = g.Row();
            col_in_down = g.Col();
        });
        const int want_row = k.current_row < 0 ? 60 : k.current_row, want_col = k.current_col < 0 ? 6 : k.current_col;
        qd::test::click_cell(g, k.row, k.col);
        QObject::disconnect(down);
        EXPECT_EQ(g.MouseRow(), k.row);
        EXPECT_EQ(g.MouseCol(), k.col);
        EXPECT_EQ(row_in_down, want_row) << "MouseDown sees the cell pressed as the current cell";
        EXPECT_EQ(col_in_down, want_col);
        EXPECT_EQ(g.Row(), want_row);
        EXPECT_EQ(g.Col(), want_col);
        EXPECT_EQ(g.RowSel(), want_row);
        EXPECT_EQ(g.ColSel(), k.current_row < 0 ? 7 : want_col) << "the cell pressed is the whole selection";
        EXPECT_EQ(enter.count(), k.current_row < 0 ? 0 : 1);
        EXPECT_EQ(click.count(), 1);
        // Pressed twice, the cell signals one double click and stays current.
        qd::test::double_click_cell(g, k.row, k.col);
        EXPECT_EQ(dbl.count(), 1);
        EXPECT_EQ(g.Row(), want_row);
        EXPECT_EQ(g.Col(), want_col);
    }
    // A cell of the fixed columns current, a press on another row's
    // scrolling cell moves the current cell there as ever.
    qd::test::click_cell(g, 8, 0);
    ASSERT_EQ(g.Col(), 0);
    qd::test::click_cell(g, 9, 5);
    EXPECT_EQ(g.Row(), 9);
    EXPECT_EQ(g.Col(), 5);
    // A right press on a fixed column reports its cell and leaves the current cell.
    const qd::test::CellSpot s = qd::test::cell_spot(g, 11, 1);
    QTest::mouseClick(s.widget, Qt::RightButton, {}, s.at);
    EXPECT_EQ(g.MouseRow(), 11);
    EXPECT_EQ(g.Row(), 9);
}

// A pressed cell of a fixed column is the current cell the keys move from,
// as a scrolling cell is: never the grid's first row.
TEST(FlexGrid, the_arrow_keys_move_from_the_cell_pressed_also_in_a_fixed_column) {
    FlexGrid g;
    show_grid_with_fixed_columns(g);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    struct Case {
        const char* what;
        int row, col;  // pressed
        Qt::Key key;
        int current_row, current_col;
    };
    const Case cases[] = {
        {"down from a fixed column", 7, 1, Qt::Key_Down, 8, 1},
        {"up from a fixed column", 7, 0, Qt::Key_Up, 6, 0},
        {"up from the first row stays", 1, 2, Qt::Key_Up, 1, 2},
        {"down from the last row stays", 119, 2, Qt::Key_Down, 119, 2},
        {"right from the last fixed column", 7, 2, Qt::Key_Right, 7, 3},
        {"left from a fixed column", 7, 2, Qt::Key_Left, 7, 1},
        {"left from the first scrolling cell into the fixed columns", 12, 3, Qt::Key_Left, 12, 2},
        {"down from a scrolling cell", 7, 5, Qt::Key_Down, 8, 5},
        {"page down from a fixed column leaves the row's page", 7, 1, Qt::Key_PageDown, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        g.setTopRow(k.row > 100 ? 100 : 1);
        qd::test::click_cell(g, k.row, k.col);
        ASSERT_EQ(g.Row(), k.row);
        QTest::keyClick(&g, k.key);
        if (k.current_row < 0) {
            EXPECT_GT(g.Row(), k.row + 1);
            continue;
        }
        EXPECT_EQ(g.Row(), k.current_row);
        EXPECT_EQ(g.Col(), k.current_col);
    }
    // A row reached below the rows shown is scrolled into view.
    g.setTopRow(1);
    qd::test::click_cell(g, 8, 0);
    for (int i = 0; i < 40; ++i) QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 48);
    EXPECT_GT(g.TopRow(), 1);
    EXPECT_LE(g.TopRow(), 48);
}

// The focus arriving after a press on a fixed column (the window activated
// by the press, the focus back from an editor) leaves the current cell
// where it is, also in a grid whose current cell was never a scrolling one.
TEST(FlexGrid, the_focus_arriving_after_a_press_on_a_fixed_column_keeps_the_current_cell) {
    FlexGrid g;
    show_grid_with_fixed_columns(g);
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.clearFocus();
    qd::test::click_cell(g, 30, 2);
    g.clearFocus();
    g.setFocus(Qt::ActiveWindowFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.Row(), 30);
    EXPECT_EQ(g.Col(), 2);
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 31);
    EXPECT_EQ(g.Col(), 2);
}

TEST(FlexGrid, top_row_scrolls_and_sizes_are_in_twips) {
    FlexGrid g;
    g.resize(400, 300);
    g.setCols(3);
    g.setRows(1000);
    g.setFixedRows(2);
    g.setColWidth(1, 1500);
    g.setRowHeight(5, 450);
    EXPECT_DOUBLE_EQ(g.ColWidth(1), 1500);
    EXPECT_DOUBLE_EQ(g.RowHeight(5), 450);
    EXPECT_DOUBLE_EQ(g.RowHeight(6), 240);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.setTopRow(500);
    EXPECT_EQ(g.TopRow(), 500);
    EXPECT_EQ(g.columnWidth(0), 100) << "1500 twips are 100 pixels";
    QSignalSpy scroll(&g, &FlexGrid::Scroll);
    g.setTopRow(20);
    EXPECT_GE(scroll.count(), 1);
}

// At the last step of its bar the view aligns the last column to the right
// edge: LeftCol, CellLeft and the visible part of a column follow what is
// drawn, and every such move is announced.
TEST(FlexGrid, geometry_follows_the_view_at_every_scroll_step_and_column_width) {
    FlexGrid g;
    g.resize(300, 200);
    g.setCols(30);
    g.setRows(5);
    g.setFixedRows(1);
    g.setFixedCols(2);
    for (int c = 0; c < 30; ++c) g.setColWidth(c, c < 2 ? 900 : 600);  // 60 and 40 pixels
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QSignalSpy moved(&g, &FlexGrid::CellsMoved);
    QScrollBar* bar = g.horizontalScrollBar();
    for (int v = 0; v <= bar->maximum(); ++v) {
        bar->setValue(v);
        const int left = g.LeftCol();
        const QRect first = g.visible_column_rect(left);
        ASSERT_FALSE(first.isEmpty()) << v;
        EXPECT_EQ(first.left(), g.viewport()->x()) << "step " << v;
        EXPECT_TRUE(g.visible_column_rect(left - 1).isEmpty() || left - 1 < g.FixedCols()) << "step " << v;
        // the current cell's left edge, in twips, where the column is drawn
        g.setCol(left);
        EXPECT_NEAR(g.CellLeft(), px_to_twips(g.viewport()->x() + g.columnViewportPosition(left - 2)), 1e-9);
    }
    // the last step draws the last column whole at the right edge
    const QRect last = g.visible_column_rect(29);
    EXPECT_EQ(last.right() + 1, g.viewport()->x() + g.viewport()->width());
    EXPECT_EQ(last.width(), 40);
    // fixed columns stand in the fixed area
    EXPECT_EQ(g.visible_column_rect(1), QRect(g.frameWidth() + 60, g.frameWidth(), 60, g.height() - 2 * g.frameWidth()));
    EXPECT_GE(moved.count(), bar->maximum());
    moved.clear();
    g.setColWidth(29, 1200);
    QCoreApplication::processEvents();
    EXPECT_GE(moved.count(), 1) << "a column width change moves the cells";
    moved.clear();
    g.resize(500, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(moved.count(), 1) << "a resize moves the cells";
}

// The grid's size without scroll bars counts the rows that show; a column
// widens to its longest text, and with word wrap to a heading in its row.
TEST(FlexGrid, content_size_and_columns_widened_to_their_texts) {
    FlexGrid g;
    g.setCols(2);
    g.setRows(4);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setColWidth(0, 300);
    g.setColWidth(1, 300);
    g.setRowHeight(0, 500);
    g.setTextMatrix(1, 0, "14/03/2022");
    g.setTextMatrix(0, 1, "Risultati\r\nEsatti");
    g.set_cell_font_bold(0, 1, true);
    g.update_now();
    g.setRowHidden(2, true);  // data row 3
    const QSize size = g.content_size_px();
    EXPECT_EQ(size.width(), 2 * g.frameWidth() + 40);
    EXPECT_EQ(size.height(), 2 * g.frameWidth() + twips_to_px(500) + 2 * twips_to_px(240));
    g.setWordWrap(true);
    g.widen_col_to_texts(0);
    g.widen_col_to_texts(1);
    g.update_now();
    QFont bold = g.font();
    bold.setBold(true);
    EXPECT_GE(g.columnWidth(0), QFontMetrics(g.font()).horizontalAdvance("14/03/2022") + 4);
    EXPECT_GE(g.columnWidth(1), QFontMetrics(bold).horizontalAdvance("Risultati") + 4);
    const int wide = g.columnWidth(1);
    EXPECT_LE(QFontMetrics(bold).boundingRect(QRect(0, 0, wide - 4, 1000), Qt::TextWordWrap, "Risultati\nEsatti").height(),
              twips_to_px(500));
    // never narrower
    g.setColWidth(1, 3000);
    g.widen_col_to_texts(1);
    g.update_now();
    EXPECT_EQ(g.columnWidth(1), 200);
}

TEST(FlexGrid, redraw_off_defers_view_updates_but_not_the_data) {
    FlexGrid g;
    g.setCols(2);
    g.setRedraw(false);
    g.setRows(50001);
    for (int r = 1; r <= 50000; ++r) g.setTextMatrix(r, 1, "v");
    EXPECT_EQ(g.TextMatrix(50000, 1), "v");
    g.setRedraw(true);
    EXPECT_EQ(g.model()->rowCount(), 50000);
    EXPECT_EQ(g.model()->data(g.model()->index(49999, 0)).toString(), "v");
}

TEST(FlexGrid, fixed_cells_are_drawn_grey_and_cell_colours_and_merges_are_painted) {
    FlexGrid g;
    g.resize(500, 300);
    g.setCols(6);
    g.setRows(200);
    g.setFixedRows(2);
    g.setFixedCols(1);
    g.setMergeCells(flexMergeFree);
    g.setMergeRow(0, true);
    g.setMergeCol(1, true);
    for (int c = 0; c < 6; ++c) g.setTextMatrix(0, c, "Esito");
    for (int r = 2; r < 200; ++r) g.setTextMatrix(r, 1, r < 100 ? "Juventus" : "Inter");
    g.set_cell_back_color(3, 2, QColor(255, 0, 0));
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.setTopRow(90);
    QCoreApplication::processEvents();
    const QImage img = g.grab().toImage();
    // A fixed cell of the header row, away from text and lines.
    const QPoint header = g.horizontalHeader()->mapTo(&g, QPoint(g.horizontalHeader()->sectionViewportPosition(4) + 3, 3));
    EXPECT_EQ(QColor(img.pixel(header)), g.BackColorFixed());
    g.setTopRow(2);
    QCoreApplication::processEvents();
    const QImage img2 = g.grab().toImage();
    const QRect red = g.visualRect(g.model()->index(1, 1));  // grid cell (3, 2)
    const QPoint inside = g.viewport()->mapTo(&g, red.topLeft() + QPoint(2, 2));
    EXPECT_EQ(QColor(img2.pixel(inside)), QColor(255, 0, 0));
}

namespace {

// Cells computed from the row and column, counting how often it is asked.
class CountingSource : public FlexCellSource {
public:
    void cell(int row, int col, Cell& out) const override {
        ++asked;
        out.text = std::to_string(row) + ":" + std::to_string(col);
        out.has_back = (row % 2) == 0;
        out.back = qRgb(0, 0, 255);
        out.has_fore = true;
        out.fore = qRgb(255, 255, 255);
    }
    mutable int asked = 0;
};

}  // namespace

TEST(FlexGrid, a_cell_source_answers_its_block_and_leaves_other_cells_to_the_grid) {
    FlexGrid g;
    g.setCols(6);
    g.setRows(4);
    g.setFixedRows(2);
    g.setTextMatrix(0, 3, "Intestazione");   // header row: the grid's own
    g.setTextMatrix(2, 3, "sparirà");         // data cell inside the block: dropped
    g.setTextMatrix(2, 5, "resta");           // outside the block
    auto src = std::make_shared<CountingSource>();
    g.set_cell_source(src, 2, 1, 4);
    g.setRows(1000002);
    EXPECT_EQ(g.TextMatrix(0, 3), "Intestazione");
    EXPECT_EQ(g.TextMatrix(2, 3), "2:3");
    EXPECT_EQ(g.TextMatrix(1000001, 4), "1000001:4");
    EXPECT_EQ(g.TextMatrix(2, 5), "resta");
    EXPECT_EQ(g.TextMatrix(3, 0), "");
    EXPECT_EQ(g.cell_back_color(2, 1), QColor(0, 0, 255));
    EXPECT_FALSE(g.cell_back_color(3, 1).isValid());
    EXPECT_EQ(g.cell_fore_color(3, 1), QColor(255, 255, 255));
    // The current-cell forms read the source too.
    g.setRow(4);
    g.setCol(2);
    EXPECT_EQ(g.Text(), "4:2");
    EXPECT_EQ(g.CellBackColor(), QColor(0, 0, 255));
    // A written cell shows what was written until the owner refreshes it.
    g.setTextMatrix(5, 2, "x");
    g.set_cell_back_color(5, 2, QColor(1, 2, 3));
    EXPECT_EQ(g.TextMatrix(5, 2), "x");
    EXPECT_EQ(g.cell_back_color(5, 2), QColor(1, 2, 3));
    EXPECT_EQ(g.cell_fore_color(5, 2), QColor(255, 255, 255));  // the source's, not written
    g.refresh_cell(5, 2);
    EXPECT_EQ(g.TextMatrix(5, 2), "5:2");
    EXPECT_FALSE(g.cell_back_color(5, 2).isValid());
    g.setTextMatrix(6, 2, "y");
    g.refresh_cells();
    EXPECT_EQ(g.TextMatrix(6, 2), "6:2");
    EXPECT_LT(g.memory_bytes(), std::size_t(20) * 1000002 + 1000000);  // columns 0 and 5 only
    // Rows added, removed and sorted outside the block keep the block's answers.
    g.AddItem("a\tb\tc\td\te\tf", 3);
    g.RemoveItem(3);
    g.sort_by_column(5, flexSortStringAscending);
    EXPECT_EQ(g.TextMatrix(10, 3), "10:3");
    // Detached: the block is empty and writable again.
    g.set_cell_source(nullptr, 0, 0, -1);
    EXPECT_EQ(g.TextMatrix(2, 3), "");
    g.setTextMatrix(2, 3, "di nuovo");
    EXPECT_EQ(g.TextMatrix(2, 3), "di nuovo");
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 5), "resta");  // sorted after the empty cells
}

namespace {

// The tooltip a user reads resting the mouse at `at` of `target` (empty when
// none shows): the help event goes up the parents as Qt sends it.
QString tooltip_at(QWidget* target, const QPoint& at) {
    static const QString probe = QStringLiteral("(no tooltip)");
    QToolTip::showText(target->mapToGlobal(at), probe, target);
    QHelpEvent e(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &e);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown == probe ? QString() : shown;
}

}  // namespace

// A text cut to its cell shows whole in the tooltip of that cell, wherever
// the cell is drawn: a heading of a fixed row (merged or not), a fixed
// column, the corner of both, a scrolling cell. A text that fits has none.
TEST(FlexGrid, cut_texts_show_whole_in_their_tooltips_in_headings_and_cells) {
    FlexGrid g;
    g.resize(400, 200);
    g.setCols(4);
    g.setRows(4);
    g.setFixedRows(2);
    g.setFixedCols(1);
    for (int c = 0; c < 4; ++c) g.setColWidth(c, 600);  // 40 px
    g.setMergeCells(flexMergeFree);
    g.setMergeRow(0, true);
    g.setTextMatrix(0, 0, "Squadre in casa");         // corner (fixed row and column)
    g.setTextMatrix(0, 1, "Handicap Casa (-1)");      // a band over two columns
    g.setTextMatrix(0, 2, "Handicap Casa (-1)");
    g.setTextMatrix(1, 1, "Pos.Partenza");            // heading
    g.setTextMatrix(1, 2, "1");                        // heading that fits
    g.setTextMatrix(2, 0, "McLaren Mercedes");         // fixed column
    g.setTextMatrix(2, 1, "Internazionale Milano");    // scrolling cell
    g.setTextMatrix(2, 2, "2");                        // cell that fits
    g.show();
    g.update_now();
    QCoreApplication::processEvents();
    const int row_h = twips_to_px(g.RowHeight(0));
    const QRect c1 = g.visible_column_rect(1), c2 = g.visible_column_rect(2), c0 = g.visible_column_rect(0);
    const int top = g.frameWidth();
    auto at = [&](int x, int y) {
        QWidget* w = g.childAt(QPoint(x, y));
        return tooltip_at(w ? w : &g, (w ? w : &g)->mapFrom(&g, QPoint(x, y)));
    };
    struct Case {
        const char* where;
        QPoint point;
        QString tip;
    } cases[] = {
        {"corner", {c0.center().x(), top + row_h / 2}, "Squadre in casa"},
        {"merged band", {c1.right(), top + row_h / 2}, "Handicap Casa (-1)"},
        {"heading", {c1.center().x(), top + row_h + row_h / 2}, "Pos.Partenza"},
        {"heading that fits", {c2.center().x(), top + row_h + row_h / 2}, ""},
        {"fixed column", {c0.center().x(), top + 2 * row_h + row_h / 2}, "McLaren Mercedes"},
        {"cell", {c1.center().x(), top + 2 * row_h + row_h / 2}, "Internazionale Milano"},
        {"cell that fits", {c2.center().x(), top + 2 * row_h + row_h / 2}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.point.x(), c.point.y()), c.tip) << c.where;
}
