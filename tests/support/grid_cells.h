#pragma once
// Where a cell of a grid lies on screen, for presses as a user makes them:
// a scrolling cell in the grid's viewport, a fixed column's cell in its
// row heading, a fixed row's cell in its column heading, a cell of both in
// the corner.
#include <QAbstractButton>
#include <QHeaderView>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <algorithm>

#include "platform/ui/flex_grid.h"
#include "platform/ui/twips.h"
#include "tests/support/pointer.h"

namespace qd::test {

struct CellSpot {
    QWidget* widget = nullptr;  // the widget the pointer lands on
    QPoint at;                  // in that widget
};

// The middle of cell (row, col) as the grid shows it now; a scrolling row or
// column is scrolled into view first (as the user scrolls to it).
inline CellSpot cell_spot(ui::FlexGrid& g, int row, int col)
{
    const int fr = g.FixedRows(), fc = g.FixedCols();
    auto offset = [&](int n, bool rows) {
        int at = 0;
        for (int i = 0; i < n; ++i) at += ui::twips_to_px(rows ? g.RowHeight(i) : g.ColWidth(i));
        return at;
    };
    auto middle = [&](int i, bool rows) {
        return offset(i, rows) + ui::twips_to_px(rows ? g.RowHeight(i) : g.ColWidth(i)) / 2;
    };
    g.update_now();
    if (row >= fr || col >= fc) g.scrollTo(g.model()->index(std::max(row - fr, 0), std::max(col - fc, 0)));
    QCoreApplication::processEvents();
    if (row >= fr && col >= fc) return {g.viewport(), g.visualRect(g.model()->index(row - fr, col - fc)).center()};
    if (row >= fr) {
        QHeaderView* v = g.verticalHeader();
        const int vr = row - fr;
        return {v->viewport(), QPoint(middle(col, false), v->sectionViewportPosition(vr) + v->sectionSize(vr) / 2)};
    }
    if (col >= fc) {
        QHeaderView* h = g.horizontalHeader();
        const int vc = col - fc;
        return {h->viewport(), QPoint(h->sectionViewportPosition(vc) + h->sectionSize(vc) / 2, middle(row, true))};
    }
    auto* corner = g.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    return {corner, QPoint(middle(col, false), middle(row, true))};
}

inline void click_cell(ui::FlexGrid& g, int row, int col)
{
    const CellSpot s = cell_spot(g, row, col);
    QTest::mouseClick(s.widget, Qt::LeftButton, Qt::NoModifier, s.at);
}

inline void double_click_cell(ui::FlexGrid& g, int row, int col)
{
    const CellSpot s = cell_spot(g, row, col);
    double_click(s.widget, s.at);
}

}  // namespace qd::test
