#pragma once
// FlexGrid: the program's grid control, a QTableView over a compact model with
// the operations of the original flex grid that the windows use.
//
// Coordinates are grid coordinates as in the original: row 0 / column 0 is the
// top-left cell, fixed rows and columns included. Fixed rows and columns are
// drawn in grey as headings and stay in place when the grid scrolls. Sizes are
// in twips.
//
// Storage is per column: one 8-byte slot per cell (texts up to 7 bytes inline,
// longer texts in the column's text pool) and, only for columns that have
// any, one 16-bit style index per cell into a small table of distinct styles.
// There is no object per cell; `setRows(n)` costs one resize per column.
//
// Current cell and selection: `Row`/`Col` are the current cell, `RowSel`/
// `ColSel` the other corner of the selection. Setting `Row` or `Col` from code
// makes the current cell the whole selection (RowSel := Row, ColSel := Col).
// A left press makes the cell pressed current, also a fixed column's cell of
// a scrolling row (the row's number or name belongs to the row); a press on
// the fixed rows (the headings) leaves the current cell where it is.
//
// Keys: the arrows move the current cell, Left from a row's first scrolling
// cell into its fixed columns and Right back; Tab and Shift+Tab leave the grid
// for the next or previous control. Space and Return (the keypad's Enter
// too) press the current cell as a left click on it does, and the
// keyboard's menu (the Menu key, Shift+F10: see keyboard.h) as a right click
// does: MouseDown with the cell as MouseRow / MouseCol and x, y at its
// middle, then, unless that press disabled or hid the grid or opened a
// pop-up menu (which take the mouse's release), MouseUp and Click. A held
// key's repeats press nothing more.
// The cell properties (`setCellBackColor` ...) and `setText` act on the current
// cell with FillStyle flexFillSingle, on every cell of the selection with
// flexFillRepeat.
#include <QColor>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qd::ui {

// Cell and column alignment (the original's flexAlign* values).
enum FlexAlignment : int {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,  // numbers right, other texts left, centred vertically
};

// MergeCells modes: which equal neighbouring cells are drawn as one.
enum FlexMerge : int {
    flexMergeNever = 0,
    flexMergeFree = 1,             // rows with MergeRow, columns with MergeCol
    flexMergeRestrictRows = 2,     // a row merges only under a merged pair above
    flexMergeRestrictColumns = 3,  // a column merges only beside a merged pair left
    flexMergeRestrictAll = 4,      // both restrictions
};

// Sort orders (the original's flexSort* values).
enum FlexSort : int {
    flexSortNone = 0,
    flexSortGenericAscending = 1,   // numbers as numbers when both are numbers, else text
    flexSortGenericDescending = 2,
    flexSortNumericAscending = 3,   // every text read as a number (non-numbers are 0)
    flexSortNumericDescending = 4,
    flexSortStringNoCaseAscending = 5,
    flexSortStringNoCaseDescending = 6,
    flexSortStringAscending = 7,
    flexSortStringDescending = 8,
};

enum FlexFillStyle : int { flexFillSingle = 0, flexFillRepeat = 1 };
enum FlexScrollBars : int { flexScrollNone = 0, flexScrollHorizontal = 1, flexScrollVertical = 2, flexScrollBoth = 3 };
enum FlexHighLight : int { flexHighlightNever = 0, flexHighlightAlways = 1, flexHighlightWithFocus = 2 };

// Mouse buttons and shift state as the MouseDown event reports them.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

class FlexGridModel;

// A read-only source of the cells of a block of columns, from a first row
// down to the last row: the grid keeps no storage for those cells and asks the
// source whenever it paints them or a caller reads them (TextMatrix,
// CellBackColor ...). A cell written by a caller shows what was written until
// the owner refreshes it (refresh_cell / refresh_cells), so code that paints
// single cells keeps working; the owner changes its own data and refreshes.
// Used for grids of many rows whose contents live in a compact row model.
class FlexCellSource {
public:
    virtual ~FlexCellSource() = default;
    struct Cell {
        std::string text;
        QRgb back = 0, fore = 0;
        bool has_back = false, has_fore = false;
    };
    // `out` comes cleared; row and col are grid coordinates inside the block.
    virtual void cell(int row, int col, Cell& out) const = 0;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // --- size ------------------------------------------------------------
    int Rows() const;
    // New rows are empty; rows beyond n are dropped with their texts and
    // styles. FixedRows is reduced when it would exceed n. The current cell
    // and selection are clamped into the grid.
    void setRows(int n);
    int Cols() const;
    void setCols(int n);
    int FixedRows() const;
    void setFixedRows(int n);  // clamped to 0..Rows
    int FixedCols() const;
    void setFixedCols(int n);  // clamped to 0..Cols

    // --- texts -------------------------------------------------------------
    // Out-of-range cells read as empty and ignore writes (the original raised
    // "subscript out of range"; the windows never rely on it).
    QString TextMatrix(int row, int col) const;
    std::string text_utf8(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    void setTextMatrix(int row, int col, std::string_view utf8);
    void setTextMatrix(int row, int col, const char* utf8) { setTextMatrix(row, col, std::string_view(utf8)); }
    // Text of the current cell; setText writes the current cell (flexFillSingle)
    // or every selected cell (flexFillRepeat).
    QString Text() const;
    void setText(const QString& text);
    // Empties every text and removes every cell style; sizes stay.
    void Clear();

    // Adds a row whose cells take the tab-separated texts from column 0 on,
    // at `index` (default: after the last row). Later rows move down with
    // their styles.
    void AddItem(const QString& tab_separated, int index = -1);
    // Removes one row; later rows move up. Out of range: nothing happens.
    void RemoveItem(int index);

    // --- current cell and selection ---------------------------------------
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);
    // Place and size of the current cell in twips, from the grid's top-left
    // corner (its border included), as the grid scrolls now: the original's
    // CellLeft, CellTop, CellWidth, CellHeight. Another control can be laid
    // exactly over the cell with them.
    double CellLeft() const;
    double CellTop() const;
    double CellWidth() const;
    double CellHeight() const;
    // The cell under the mouse at the last mouse event (-1 outside the cells).
    int MouseRow() const;
    int MouseCol() const;

    // --- cell properties (current cell or selection, see FillStyle) -------
    int FillStyle() const;
    void setFillStyle(int fill_style);
    QColor CellBackColor() const;  // invalid QColor: the grid's default
    void setCellBackColor(const QColor& color);
    QColor CellForeColor() const;
    void setCellForeColor(const QColor& color);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    int CellAlignment() const;  // flexAlignGeneral when the cell has none of its own
    void setCellAlignment(int alignment);
    // Direct access to one cell's properties, without moving the current cell.
    QColor cell_back_color(int row, int col) const;
    void set_cell_back_color(int row, int col, const QColor& color);
    QColor cell_fore_color(int row, int col) const;
    void set_cell_fore_color(int row, int col, const QColor& color);
    bool cell_font_bold(int row, int col) const;
    void set_cell_font_bold(int row, int col, bool bold);
    int cell_alignment(int row, int col) const;
    void set_cell_alignment(int row, int col, int alignment);

    // --- columns and rows ---------------------------------------------------
    double ColWidth(int col) const;  // twips
    void setColWidth(int col, double twips);
    double RowHeight(int row) const;  // twips
    void setRowHeight(int row, double twips);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;  // alignment of the column's fixed cells
    void setFixedAlignment(int col, int alignment);

    // --- merging -------------------------------------------------------------
    int MergeCells() const;
    void setMergeCells(int mode);
    bool MergeRow(int row) const;
    void setMergeRow(int row, bool merge);
    bool MergeCol(int col) const;
    void setMergeCol(int col, bool merge);
    // The merged block that contains (row, col) as the grid draws it:
    // first/last row and column (a single cell when nothing merges).
    struct Span { int row1, col1, row2, col2; };
    Span merged_span(int row, int col) const;

    // --- scrolling and drawing ----------------------------------------------
    int TopRow() const;  // first non-fixed row shown
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);
    bool Redraw() const;
    // Applies pending changes of rows, columns and sizes to the view now;
    // otherwise they are applied when the event loop next runs. A grid about
    // to be rendered into an image calls it first.
    void update_now();
    // false: the grid stops drawing (and stops telling its view about changes)
    // until set true again; the usual frame around filling a large grid.
    void setRedraw(bool redraw);
    int ScrollBars() const;
    void setScrollBars(int mode);
    // Word wrap (QTableView::setWordWrap, off by default): on, a cell's text
    // breaks at its line ends (CR LF) and between words to fit the column.

    // --- geometry as drawn now ----------------------------------------------
    // Pixels that show every column and every row that is not hidden, with the
    // frame and the fixed rows and columns, and no scroll bar.
    QSize content_size_px() const;
    // The part of column `col` that the grid shows now, in the grid's own
    // pixel coordinates: the column's left and right edges clipped to the
    // cells area (a fixed column to the fixed area, a scrolling column to the
    // scrolling area), from the top to the bottom of the cells. Empty while
    // nothing of the column shows (scrolled out, hidden, width 0).
    QRect visible_column_rect(int col) const;
    // Widens the column (never narrows it) until every text of it shows
    // whole in its cell's font: on one line, or with word wrap on, in the
    // lines that its row's height holds.
    void widen_col_to_texts(int col);
    // The whole text of a one-line cell that its column (or merged span) is
    // too narrow for: the grid draws it cut with "…" and gives this as the
    // cell's tooltip. Empty when the text shows whole.
    QString cut_cell_text(int row, int col) const;
    int HighLight() const;
    void setHighLight(int mode);
    bool GridLines() const;
    void setGridLines(bool on);

    // --- colours of the whole grid -------------------------------------------
    QColor BackColor() const;
    void setBackColor(const QColor& c);
    QColor ForeColor() const;
    void setForeColor(const QColor& c);
    QColor BackColorFixed() const;
    void setBackColorFixed(const QColor& c);
    QColor ForeColorFixed() const;
    void setForeColorFixed(const QColor& c);
    QColor BackColorSel() const;
    void setBackColorSel(const QColor& c);
    QColor ForeColorSel() const;
    void setForeColorSel(const QColor& c);
    QColor GridColor() const;
    void setGridColor(const QColor& c);
    QColor GridColorFixed() const;
    void setGridColorFixed(const QColor& c);

    // --- sorting -------------------------------------------------------------
    // The original's Sort property: sorts the rows from Row to RowSel (either
    // order; non-fixed rows only) by the columns Col to ColSel, left to right.
    // Stable: rows with equal keys keep their order. Styles move with rows.
    void setSort(int order);
    // Sorts every non-fixed row by one column.
    void sort_by_column(int col, int order);

    // --- cells answered by a source ------------------------------------------
    // Rows first_row.. of columns first_col..last_col come from `source` from
    // now on; what the grid held there is dropped. nullptr detaches: those
    // cells are then empty and writable again.
    void set_cell_source(std::shared_ptr<const FlexCellSource> source, int first_row, int first_col, int last_col);
    const FlexCellSource* cell_source() const;
    // The source's data changed: written cells are dropped and the block
    // shows the source again (one cell, or all).
    void refresh_cell(int row, int col);
    void refresh_cells();

    // Bytes held by texts and styles (an estimate for the benchmarks).
    std::size_t memory_bytes() const;

signals:
    void Click();
    void DblClick();
    // button: vbLeftButton/vbRightButton/vbMiddleButton; shift: vb*Mask bits;
    // x, y in twips from the grid's top-left corner. MouseRow/MouseCol give the
    // cell under the pointer. Only the left button moves the current cell.
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void EnterCell();    // the current cell changed (by the user or from code)
    void LeaveCell();    // just before the current cell changes
    void RowColChange(); // after EnterCell
    void SelChange();    // the selection changed
    void Scroll();       // TopRow or LeftCol changed
    // The cells moved on screen: the grid scrolled, a column or row changed
    // size, or the grid itself was resized. Headings drawn apart from the
    // grid follow it on this signal (align_heading_to_column).
    void CellsMoved();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    // The press of the current cell by a key (see Keys above); false when
    // the grid has no current cell.
    bool press_current_cell(int button);
    friend class FlexGridModel;
    friend class FlexGridDelegate;
    friend class FlexFixedHeader;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Lays a heading drawn apart from the grid (a button above it, in another
// parent) over the part of column `col` that the grid shows now: the
// column's left edge and width, the heading's own top and height. The
// heading is hidden while nothing of the column shows.
void align_heading_to_column(QWidget* heading, const FlexGrid& grid, int col);

}  // namespace qd::ui
