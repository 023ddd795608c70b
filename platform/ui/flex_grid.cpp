/*
 * Keeps a grid of texts with fixed heading rows and columns in FlexGrid::Impl and shows it through
 * a QTableView whose model covers just the scrolling cells. Changes made by code alter Impl, set a
 * dirty flag and queue one flush, which publishes the size to the model, pushes section sizes and
 * the selection into the view and asks for a repaint. Painting runs through the delegate, the two
 * header views and the corner's filter, which all end in paint_cell. User input comes back through
 * the mouse and key handlers, eventFilter, currentChanged and selectionChanged; the last two
 * ignore changes while Impl::syncing is set. Impl counts rows and columns with the fixed ones
 * included, so a view index is the grid's number less fixed_rows or fixed_cols, and code that
 * reads positions from the view has to flush first.
 */
#include "platform/ui/flex_grid.h"

#include "platform/runtime/numbers.h"
#include "platform/ui/double_clicks.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/twips.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QHelpEvent>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace qd::ui {

// ============================================================ storage

namespace {

// One cell: byte 0 is the length of an inline text (0..7, bytes 1..7 hold
// it), or 0xFF for a text in the column pool whose offset is in bytes 1..7.
struct Slot {
    // The pool offset is stored lowest byte first: offset 300 (0x012C) gives b[1] = 0x2C and b[2]
    // = 0x01. A zeroed slot is an inline text of length 0, so value-initialised slots are empty
    // cells.
    unsigned char b[8];
};
// Cannot be mistaken for an inline length, which is at most 7.
constexpr unsigned char kPooled = 0xFF;

// What one cell sets for itself over the colours and alignment of its area and column. The has_
// flags tell whether a colour is set, since no value of back or fore is kept aside to mean none.
struct CellStyle {
    QRgb back = 0, fore = 0;
    bool has_back = false, has_fore = false, bold = false;
    signed char align = -1;  // -1: the column's
    // A colour counts only while its flag is on. Two styles that differ just in a colour value
    // left behind an off flag are equal, so intern gives them one entry.
    bool operator==(const CellStyle& o) const {
        return has_back == o.has_back && (!has_back || back == o.back) && has_fore == o.has_fore &&
               (!has_fore || fore == o.fore) && bold == o.bold && align == o.align;
    }
    bool is_default() const { return !has_back && !has_fore && !bold && align < 0; }
};

// One column's own storage. cells holds stored_rows() slots, which is fewer than the grid's rows
// when a cell source supplies the lower part of the column. Texts longer than 7 bytes lie in pool,
// each behind a 4-byte length.
struct Column {
    std::vector<Slot> cells;
    std::vector<char> pool;
    // Bytes of pool, length prefixes included, that no slot refers to any more. They stay in place
    // until compact rebuilds the pool.
    std::size_t garbage = 0;
    // Each entry is an index into Impl::style_table. Once it is not empty the vector must keep the
    // length of cells, so code that inserts, erases or resizes one has to do the same to the
    // other.
    std::vector<std::uint16_t> styles;  // empty: every cell has style 0
    int width_px = -1;                  // -1: default
    int alignment = flexAlignGeneral;
    int fixed_alignment = flexAlignGeneral;
    bool merge = false;
};

// Decides the side a text of general alignment takes: what parse_amount accepts goes right,
// anything else left.
bool is_number_text(std::string_view s) {
    if (s.empty()) return false;
    return qd::rt::parse_amount(s).has_value();
}

// Codes 0 to 8 hold the horizontal place in a / 3 and the vertical one in a % 3. Code 5 gives 5 /
// 3 = 1 and 5 % 3 = 2, so centred at the bottom. A code outside that range falls back to general
// alignment, which depends on the text.
Qt::Alignment to_qt_alignment(int a, std::string_view text) {
    if (a < 0 || a > 8) {  // general
        return (is_number_text(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    Qt::Alignment h = a / 3 == 0 ? Qt::AlignLeft : a / 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight;
    Qt::Alignment v = a % 3 == 0 ? Qt::AlignTop : a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    return h | v;
}

// Both defaults work out at 15 twips a pixel: 960 / 64 and 240 / 16.
constexpr int kDefaultColWidthPx = 64;   // 960 twips
constexpr int kDefaultRowHeightPx = 16;  // 240 twips

}  // namespace

// ============================================================ model

class FlexGridModel : public QAbstractTableModel {
public:
    FlexGridModel(FlexGrid::Impl* d, QObject* parent) : QAbstractTableModel(parent), d_(d) {}
    // A table's cells have no children, so a valid parent has no rows. For the root the answer is
    // the size last published, not the grid's size at this moment.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    // Publishes the grid's current size to the views.
    void publish(int rows, int cols) {
        // A model reset also clears the view's current index and selection, which is why flush
        // marks the selection dirty after calling this.
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        endResetModel();
    }
    // Size of the scrolling part as the view knows it. It lags behind Impl::rows and Impl::cols
    // between a change and the next flush, so code that builds an index checks its row or column
    // against these first.
    int rows_ = 0, cols_ = 0;

private:
    FlexGrid::Impl* d_;
};

// ============================================================ impl

struct FlexGrid::Impl {
    FlexGrid* q = nullptr;
    FlexGridModel* model = nullptr;
    // The elaborated type name declares the class on the spot; its definition comes further down,
    // after Impl is complete.
    class FlexFixedHeader* hheader = nullptr;
    class FlexFixedHeader* vheader = nullptr;
    // The table view's own corner button, looked up in the constructor. It stays null when none is
    // found, so each use tests it.
    QAbstractButton* corner = nullptr;

    // rows and cols include the fixed ones. With fixed_rows = 1, grid row 3 is row 2 of the model
    // and of the vertical header.
    int rows = 2, cols = 2, fixed_rows = 1, fixed_cols = 1;
    std::vector<Column> columns;
    // Entry 0 must stay the default style: it is what a column without a styles vector means and
    // what out-of-range reads return.
    std::vector<CellStyle> style_table{CellStyle{}};
    std::unordered_map<int, int> row_height_px;  // rows with a height of their own
    std::vector<bool> merge_rows;
    int merge_mode = flexMergeNever;

    // row and col are the current cell, row_sel and col_sel the opposite corner of the selection.
    // Neither has to be the smaller, so users of the range order the two first.
    int row = 1, col = 1, row_sel = 1, col_sel = 1;
    // Cell last seen under the pointer, in grid numbers. -1 means the pointer was past the last
    // row or column.
    int mouse_row = -1, mouse_col = -1;
    // The cell of the last press: a double click counts only on it.
    int press_row = -1, press_col = -1;
    int fill_style = flexFillSingle;
    int scroll_bars = flexScrollBoth;
    int highlight = flexHighlightAlways;
    bool grid_lines = true;
    // While false, flush is held back by changed, by the queued call and by update_now. The dirty
    // flags are kept, so setRedraw(true) catches up in one go.
    bool redraw = true;

    QColor back{255, 255, 255}, fore{0, 0, 0};
    QColor back_fixed{0xD4, 0xD0, 0xC8}, fore_fixed{0, 0, 0};
    QColor back_sel{0x31, 0x6A, 0xC5}, fore_sel{255, 255, 255};
    QColor grid_color{0xC0, 0xC0, 0xC0}, grid_color_fixed{0x80, 0x80, 0x80};

    // Set when sizes or counts differ from what the view was given. It starts true so that the
    // constructor's flush publishes the first size.
    bool structure_dirty = true;
    bool selection_dirty = true;
    // True from queue_flush until the queued call runs, so a run of changes costs a single flush.
    bool flush_queued = false;
    bool syncing = false;  // pushing our selection into the view

    // ---------------------------------------------------------- cell source
    std::shared_ptr<const FlexCellSource> source;
    // The block a source supplies runs from src_row down to the last row and over columns src_c1
    // to src_c2, both included. src_c2 = -1 makes it empty.
    int src_row = 0, src_c1 = 0, src_c2 = -1;
    // A ring of buffers behind the views that text() returns for sourced cells. Such a view holds
    // until eight more sourced texts have been read, which lets hpair and vpair compare two at
    // once. With a single buffer both sides of the comparison would be the same text.
    mutable std::array<std::string, 8> src_text;
    // The same kind of ring for the references style() returns for sourced cells.
    mutable std::array<CellStyle, 8> src_style;
    mutable unsigned src_text_next = 0, src_style_next = 0;
    // Scratch for source_cell, overwritten by its next call. What must last longer is copied into
    // the rings above.
    mutable FlexCellSource::Cell src_cell;
    // Cells of the block written since the source last refreshed: they show
    // what was written until then.
    struct Written {
        std::string text;
        CellStyle style;
        bool has_text = false, has_style = false;
    };
    // Keyed by cell_key, hence by row number. Whatever shifts or reorders rows has to clear it, or
    // a written text would show on another row.
    std::unordered_map<std::uint64_t, Written> written;
    // Row in the high 32 bits, column in the low ones: row 1, column 2 gives 0x0000000100000002.
    // The cast of c through 32 unsigned bits keeps a negative column from spilling into the row's
    // half.
    static std::uint64_t cell_key(int r, int c) { return (std::uint64_t(std::uint32_t(r)) << 32) | std::uint32_t(c); }
    // Null when nothing was written to the cell. An entry may hold a text, a style or both, so the
    // caller also tests has_text or has_style.
    const Written* written_cell(int r, int c) const {
        if (written.empty()) return nullptr;
        const auto it = written.find(cell_key(r, c));
        return it == written.end() ? nullptr : &it->second;
    }

    bool in_source_block(int c) const { return source && c >= src_c1 && c <= src_c2; }
    bool sourced(int r, int c) const { return in_source_block(c) && r >= src_row; }
    // Rows of column c that the grid stores itself.
    std::size_t stored_rows(int c) const {
        // With 10 rows and a block starting at row 1, a column of the block stores 1 row and the
        // other columns 10. The min covers a grid with fewer rows than src_row.
        return static_cast<std::size_t>(in_source_block(c) ? std::min(rows, src_row) : rows);
    }
    // Brings a column to the length stored_rows asks for. The slots cut off are released before
    // the resize, because afterwards their pool offsets are gone and the bytes could not be
    // counted as garbage.
    void fit_column(int c) {
        Column& cl = columns[c];
        const std::size_t n = stored_rows(c);
        for (std::size_t r = n; r < cl.cells.size(); ++r) release_slot(cl, cl.cells[r]);
        cl.cells.resize(n);
        if (!cl.styles.empty()) cl.styles.resize(n, 0);
    }
    // The cell is reset first so that nothing of the one read before shows through where the
    // source leaves a field alone.
    const FlexCellSource::Cell& source_cell(int r, int c) const {
        src_cell = FlexCellSource::Cell{};
        source->cell(r, c, src_cell);
        return src_cell;
    }

    // ---------------------------------------------------------- texts
    std::string_view text(int r, int c) const {
        // A cell outside the grid reads as empty, so callers need no range check. The view
        // returned points into the slot, the pool, a written entry or a ring buffer: use or copy
        // it before the cell's column changes or many more texts are read.
        if (r < 0 || r >= rows || c < 0 || c >= cols) return {};
        if (sourced(r, c)) {
            if (const Written* w = written_cell(r, c); w && w->has_text) return w->text;
            // Copied into the ring because the next call of source_cell overwrites the cell it
            // came from.
            std::string& out = src_text[src_text_next++ % src_text.size()];
            out = source_cell(r, c).text;
            return out;
        }
        const Column& cl = columns[c];
        const Slot& s = cl.cells[r];
        if (s.b[0] == kPooled) {
            // Rebuilds the offset from the highest byte, b[7], down to b[1], the reverse of the
            // loop in put. The length is read with memcpy since a pool offset need not be aligned
            // for a 32-bit read.
            std::uint64_t off = 0;
            for (int i = 7; i >= 1; --i) off = (off << 8) | s.b[i];
            std::uint32_t len;
            std::memcpy(&len, cl.pool.data() + off, 4);
            return {cl.pool.data() + off + 4, len};
        }
        return {reinterpret_cast<const char*>(s.b + 1), s.b[0]};
    }

    // Counts the pool bytes of a text about to go; a text of 10 bytes adds 14. Neither the slot
    // nor the pool is changed, so the caller must overwrite or drop the slot next, or the same
    // bytes would be counted twice.
    void release_slot(Column& cl, const Slot& s) {
        if (s.b[0] != kPooled) return;
        std::uint64_t off = 0;
        for (int i = 7; i >= 1; --i) off = (off << 8) | s.b[i];
        std::uint32_t len;
        std::memcpy(&len, cl.pool.data() + off, 4);
        cl.garbage += 4 + len;
    }

    // Stores t and makes the slot refer to it. It does not release the slot's former text, which
    // is the caller's part, and t must not point into cl.pool, because the resize may move that
    // buffer before the copy.
    static void put(Column& cl, Slot& s, std::string_view t) {
        if (t.size() <= 7) {
            std::memset(s.b, 0, 8);
            s.b[0] = static_cast<unsigned char>(t.size());
            if (!t.empty()) std::memcpy(s.b + 1, t.data(), t.size());
            return;
        }
        // New texts go at the end of the pool. With 20 bytes in use, a text of 10 bytes gets
        // offset 20: its length fills bytes 20 to 23, the text 24 to 33, and the pool grows to 34.
        const std::uint64_t off = cl.pool.size();
        const std::uint32_t len = static_cast<std::uint32_t>(t.size());
        cl.pool.resize(off + 4 + len);
        std::memcpy(cl.pool.data() + off, &len, 4);
        std::memcpy(cl.pool.data() + off + 4, t.data(), len);
        s.b[0] = kPooled;
        std::uint64_t o = off;
        for (int i = 1; i <= 7; ++i) {
            s.b[i] = static_cast<unsigned char>(o & 0xFF);
            o >>= 8;
        }
    }

    // Copies the texts still in use to a new pool and points each slot at its new offset. put
    // rewrites the slot in place, so the old offset is read first, and the old pool must live
    // until the last text is copied.
    void compact(Column& cl) {
        Column fresh;
        // The live bytes are what the pool holds less its garbage, so the copies fit without
        // growing the buffer again.
        fresh.pool.reserve(cl.pool.size() - cl.garbage);
        for (Slot& s : cl.cells) {
            if (s.b[0] != kPooled) continue;
            std::uint64_t off = 0;
            for (int i = 7; i >= 1; --i) off = (off << 8) | s.b[i];
            std::uint32_t len;
            std::memcpy(&len, cl.pool.data() + off, 4);
            put(fresh, s, std::string_view(cl.pool.data() + off + 4, len));
        }
        cl.pool = std::move(fresh.pool);
        cl.garbage = 0;
    }

    // Writes one text; outside the grid it does nothing. A sourced cell has no slot of its own, so
    // its text goes into written and covers the source's until a refresh or a change of rows drops
    // it.
    void set_text(int r, int c, std::string_view t) {
        if (r < 0 || r >= rows || c < 0 || c >= cols) return;
        if (sourced(r, c)) {
            Written& w = written[cell_key(r, c)];
            w.text.assign(t);
            w.has_text = true;
            changed();
            return;
        }
        Column& cl = columns[c];
        Slot& s = cl.cells[r];
        // An inline text that does not change costs neither storage nor a repaint, which helps
        // callers that refill the grid with the same values. Pooled texts are not compared and are
        // stored anew.
        if (s.b[0] != kPooled && t.size() == s.b[0] && (t.empty() || std::memcmp(s.b + 1, t.data(), t.size()) == 0)) return;
        // Must come before put, which overwrites the offset release_slot reads.
        release_slot(cl, s);
        put(cl, s, t);
        // Compacts once garbage passes 65536 bytes and is more than half of the pool. 70000 bytes
        // of garbage in a pool of 130000 trigger it; in a pool of 200000 they do not. The copying
        // is thus paid for by the space it wins back.
        if (cl.garbage > 65536 && cl.garbage * 2 > cl.pool.size()) compact(cl);
        changed();
    }

    // ---------------------------------------------------------- styles
    const CellStyle& style(int r, int c) const {
        // The reference may point into style_table, which intern can reallocate, or into a ring.
        // Callers that go on to change styles copy it first, as edit_style does.
        if (r < 0 || r >= rows || c < 0 || c >= cols) return style_table[0];
        if (sourced(r, c)) {
            if (const Written* w = written_cell(r, c); w && w->has_style) return w->style;
            const FlexCellSource::Cell& sc = source_cell(r, c);
            CellStyle& st = src_style[src_style_next++ % src_style.size()];
            // The source's colours are the part taken over. Bold stays off and align stays -1, so
            // a sourced cell follows its column's alignment unless a style was written to it.
            st = CellStyle{};
            st.has_back = sc.has_back;
            st.back = sc.back;
            st.has_fore = sc.has_fore;
            st.fore = sc.fore;
            return st;
        }
        const Column& cl = columns[c];
        return cl.styles.empty() ? style_table[0] : style_table[cl.styles[r]];
    }

    // Finds or adds a style and returns its index. The search starts at entry 0, so the default
    // style yields 0, which edit_style relies on. Entries no cell uses any more stay until Clear.
    std::uint16_t intern(const CellStyle& st) {
        for (std::size_t i = 0; i < style_table.size(); ++i)
            if (style_table[i] == st) return static_cast<std::uint16_t>(i);
        if (style_table.size() >= 65535) return 0;  // beyond 65535 distinct styles: default
        style_table.push_back(st);
        return static_cast<std::uint16_t>(style_table.size() - 1);
    }

    // Runs f on a copy of the cell's present style and stores the outcome, so f can change one
    // property and the others carry over. Going through a copy matters for stored cells, whose
    // table entry is shared with other cells of the same look.
    template <class F>
    void edit_style(int r, int c, F f) {
        if (r < 0 || r >= rows || c < 0 || c >= cols) return;
        if (sourced(r, c)) {
            // The whole style is frozen here, the source's colours included. Setting bold on a
            // sourced cell therefore also keeps the colours it had at that moment until a refresh.
            CellStyle st = style(r, c);
            f(st);
            Written& w = written[cell_key(r, c)];
            w.style = st;
            w.has_style = true;
            changed();
            return;
        }
        CellStyle st = style(r, c);
        f(st);
        const std::uint16_t id = intern(st);
        Column& cl = columns[c];
        // The styles vector is created by the first cell of the column that needs a style other
        // than the default. Until then a default style has nothing to store, and the cell's look
        // does not change.
        if (cl.styles.empty()) {
            if (id == 0) return;
            cl.styles.assign(stored_rows(c), 0);
        }
        cl.styles[r] = id;
        changed();
    }

    // The current cell, or every selected cell with flexFillRepeat.
    template <class F>
    void for_target_cells(F f) {
        // The selection may run upwards or to the left: row 5 with row_sel 2 covers rows 2 to 5,
        // so both ends are put in order.
        if (fill_style == flexFillRepeat) {
            const int r1 = std::min(row, row_sel), r2 = std::max(row, row_sel);
            const int c1 = std::min(col, col_sel), c2 = std::max(col, col_sel);
            for (int c = c1; c <= c2; ++c)
                for (int r = r1; r <= r2; ++r) f(r, c);
        } else {
            f(row, col);
        }
    }

    // ---------------------------------------------------------- sizes
    void resize_rows(int n) {
        // Cuts or extends the storage of each column to n rows. Row heights beyond the end are
        // forgotten, so a row added again later starts at the default height. Fixed rows and
        // cursor are limited after rows has its new value, and no cell events are raised.
        n = std::max(0, n);
        written.clear();
        for (int c = 0; c < cols; ++c) {
            Column& cl = columns[c];
            // Worked out from n, because rows still holds the old count here and stored_rows would
            // use it.
            const std::size_t keep = in_source_block(c) ? std::size_t(std::min(n, src_row)) : std::size_t(n);
            // Same order as in fit_column: count the pooled bytes while the slots still exist.
            for (std::size_t r = keep; r < cl.cells.size(); ++r) release_slot(cl, cl.cells[r]);
            cl.cells.resize(keep);
            if (!cl.styles.empty()) cl.styles.resize(keep, 0);
            if (cl.garbage > 65536 && cl.garbage * 2 > cl.pool.size()) compact(cl);
        }
        if (n < rows) {
            for (auto it = row_height_px.begin(); it != row_height_px.end();)
                it = it->first >= n ? row_height_px.erase(it) : std::next(it);
        }
        rows = n;
        merge_rows.resize(n, false);
        fixed_rows = std::min(fixed_rows, rows);
        clamp_cursor();
        structure_changed();
    }

    void resize_cols(int n) {
        n = std::max(0, n);
        const int old = cols;
        columns.resize(n);
        // stored_rows looks at the source's column range, so a new column that falls inside the
        // block gets just the rows above it.
        for (int c = old; c < n; ++c) columns[c].cells.resize(stored_rows(c));
        cols = n;
        fixed_cols = std::min(fixed_cols, cols);
        clamp_cursor();
        structure_changed();
    }

    // Keeps cursor and selection inside the grid, raising no events. The inner max keeps the upper
    // bound from dropping below 0, which std::clamp does not allow. An empty grid thus has current
    // cell 0, 0 although no such cell exists, and users of the cell must check it.
    void clamp_cursor() {
        auto clampr = [&](int& v) { v = std::clamp(v, 0, std::max(0, rows - 1)); };
        auto clampc = [&](int& v) { v = std::clamp(v, 0, std::max(0, cols - 1)); };
        clampr(row);
        clampr(row_sel);
        clampc(col);
        clampc(col_sel);
        selection_dirty = true;
    }

    // Width 0 is a column that takes no room, which the arrow keys treat as not there; -1 stands
    // for the default and never leaves this method.
    int col_width_px(int c) const {
        if (c < 0 || c >= cols) return 0;
        return columns[c].width_px < 0 ? kDefaultColWidthPx : columns[c].width_px;
    }
    int row_height(int r) const {
        auto it = row_height_px.find(r);
        return it == row_height_px.end() ? kDefaultRowHeightPx : it->second;
    }
    // Thickness of the horizontal header, which draws the fixed rows stacked. Two fixed rows of
    // default height give 32 pixels.
    int fixed_rows_height() const {
        int h = 0;
        for (int r = 0; r < fixed_rows; ++r) h += row_height(r);
        return h;
    }
    int fixed_cols_width() const {
        int w = 0;
        for (int c = 0; c < fixed_cols; ++c) w += col_width_px(c);
        return w;
    }

    // ---------------------------------------------------------- merging
    bool merge_row(int r) const { return r >= 0 && r < int(merge_rows.size()) && merge_rows[r]; }
    bool merge_col(int c) const { return c >= 0 && c < cols && columns[c].merge; }
    // Merges never cross the line between fixed and scrolling cells, since each side is painted by
    // a different widget and scrolls differently.
    bool same_quadrant(int r1, int c1, int r2, int c2) const {
        return (r1 < fixed_rows) == (r2 < fixed_rows) && (c1 < fixed_cols) == (c2 < fixed_cols);
    }
    // (r, c) and (r, c + 1) drawn as one.
    bool hpair(int r, int c) const {
        // In the restricted modes a pair counts only if the rows above it in the same area pair at
        // these columns too. For row 3 with one fixed row, rows 3, 2 and 1 must each hold equal
        // texts; the walk stops at row 1, the first of its area. In the free modes the first row
        // tested decides.
        const bool restrict = merge_mode == flexMergeRestrictRows || merge_mode == flexMergeRestrictAll;
        for (int rr = r;; --rr) {
            if (merge_mode == flexMergeNever || !merge_row(rr) || c + 1 >= cols || !same_quadrant(rr, c, rr, c + 1) ||
                text(rr, c) != text(rr, c + 1))
                return false;
            if (!restrict || rr == 0 || rr == fixed_rows) return true;
        }
    }
    // (r, c) and (r + 1, c) drawn as one.
    bool vpair(int r, int c) const {
        // The same rule turned on its side: equal texts one above the other, and in the restricted
        // modes the columns to the left, back to the start of the area, must pair at these rows as
        // well.
        const bool restrict = merge_mode == flexMergeRestrictColumns || merge_mode == flexMergeRestrictAll;
        for (int cc = c;; --cc) {
            if (merge_mode == flexMergeNever || !merge_col(cc) || r + 1 >= rows || !same_quadrant(r, cc, r + 1, cc) ||
                text(r, cc) != text(r + 1, cc))
                return false;
            if (!restrict || cc == 0 || cc == fixed_cols) return true;
        }
    }
    // Grows the cell outwards while neighbours pair, no farther than the limits given. Painting
    // passes the visible range so that a long run of equal texts is not walked beyond the screen.
    // For texts A A B in a merging row, the second cell gives columns 0 to 1.
    FlexGrid::Span span(int r, int c, int rlo, int rhi, int clo, int chi) const {
        FlexGrid::Span s{r, c, r, c};
        if (merge_mode == flexMergeNever || r < 0 || c < 0 || r >= rows || c >= cols) return s;
        while (s.col1 > clo && hpair(r, s.col1 - 1)) --s.col1;
        while (s.col2 < chi && hpair(r, s.col2)) ++s.col2;
        // A merge along the row wins; vertical neighbours are looked at only when there is none.
        // Painting relies on a span that extends in one direction at most.
        if (s.col1 != s.col2) return s;
        while (s.row1 > rlo && vpair(s.row1 - 1, c)) --s.row1;
        while (s.row2 < rhi && vpair(s.row2, c)) ++s.row2;
        return s;
    }

    // ---------------------------------------------------------- view sync
    void changed() {
        // Nothing is queued while redraw is off, because setRedraw(true) flushes on its own.
        if (!redraw) return;
        queue_flush();
    }
    void structure_changed() {
        // The flag is set whatever redraw says. The queued call may find redraw off and skip the
        // flush, and the flag then keeps the change for the next one.
        structure_dirty = true;
        queue_flush();
    }
    void queue_flush() {
        // Defers the flush to the event loop, so a loop that fills thousands of cells updates the
        // view once. The call is bound to q, and Qt drops it if the grid is deleted first.
        if (flush_queued) return;
        flush_queued = true;
        QMetaObject::invokeMethod(
            q, [this] {
                // Cleared before flushing, so that a change made by a handler during the flush
                // queues another one.
                flush_queued = false;
                if (redraw) flush();
            },
            Qt::QueuedConnection);
    }
    void flush();
    void push_selection();
    // Makes a cell current and the whole selection, with the events of a
    // move (Row, Col, and a press on a cell the view does not hold: a fixed
    // column's cell of a scrolling row).
    void move_current_cell(int r, int c);

    // ---------------------------------------------------------- painting
    void paint_cell(QPainter* p, const QRect& cell_rect, const QRect& span_rect, int r, int c, bool selected) const;
};

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // With one fixed row and one fixed column, index 0, 0 of the model is grid cell 1, 1.
    const int r = index.row() + d_->fixed_rows, c = index.column() + d_->fixed_cols;
    if (role == Qt::DisplayRole) {
        const auto t = d_->text(r, c);
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    if (role == Qt::ToolTipRole) {
        // A text that fits its cell gets no tooltip, which would only repeat it.
        const QString cut = d_->q->cut_cell_text(r, c);
        if (!cut.isEmpty()) return cut;
    }
    return {};
}

// ============================================================ painting

void FlexGrid::Impl::paint_cell(QPainter* p, const QRect& cell_rect, const QRect& span_rect, int r, int c,
                                bool selected) const {
    // Paints one cell's share of what may be a merged span: cell_rect is the piece to fill,
    // span_rect the area the text is laid out in. Each cell of a span draws the whole text clipped
    // to its own piece, and the pieces join up. Colours come from the area first, then the cell's
    // own style, then the selection, which leaves fixed cells alone.
    const bool fixed = r < fixed_rows || c < fixed_cols;
    const CellStyle& st = style(r, c);
    QColor bg = fixed ? back_fixed : back;
    QColor fg = fixed ? fore_fixed : fore;
    if (st.has_back) bg = QColor::fromRgb(st.back);
    if (st.has_fore) fg = QColor::fromRgb(st.fore);
    if (selected && !fixed) {
        bg = back_sel;
        fg = fore_sel;
    }
    p->save();
    p->setClipRect(cell_rect);
    p->fillRect(cell_rect, bg);
    const auto t = text(r, c);
    if (!t.empty()) {
        QFont f = q->font();
        if (st.bold) f.setBold(true);
        p->setFont(f);
        p->setPen(fg);
        // The cell's own alignment comes first. Without one, heading rows take the column's
        // fixed_alignment, while the other rows, their fixed columns included, take its ordinary
        // alignment.
        const int align = st.align >= 0 ? st.align : (r < fixed_rows ? columns[c].fixed_alignment : columns[c].alignment);
        QString shown = QString::fromUtf8(t.data(), qsizetype(t.size()));
        int flags = int(to_qt_alignment(align, t));
        if (q->wordWrap()) {
            shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            flags |= Qt::TextWordWrap;
        } else {
            flags |= Qt::TextSingleLine;
            // A text wider than its cell ends in "…" rather than cut
            // without a mark (the cell's tooltip gives it whole).
            shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
            shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The 4 pixels are the inset of 2 on each side used by drawText below. cut_cell_text
            // subtracts the same 4; if one changes, the tooltip and the ellipsis no longer agree.
            const int room = span_rect.width() - 4;
            const QFontMetrics fm(f);
            if (fm.horizontalAdvance(shown) > room) shown = fm.elidedText(shown, Qt::ElideRight, std::max(0, room));
        }
        p->drawText(span_rect.adjusted(2, 0, -2, 0), flags, shown);
    }
    if (grid_lines) {
        p->setPen(fixed ? grid_color_fixed : grid_color);
        // A line is drawn where the piece reaches the span's right or bottom edge, so no lines run
        // through the inside of a merged cell.
        if (cell_rect.right() == span_rect.right()) p->drawLine(cell_rect.topRight(), cell_rect.bottomRight());
        if (cell_rect.bottom() == span_rect.bottom()) p->drawLine(cell_rect.bottomLeft(), cell_rect.bottomRight());
    }
    p->restore();
}

// Paints the scrolling cells entirely through paint_cell, without the base class's drawing, so
// they look like those the headers and the corner paint.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    explicit FlexGridDelegate(FlexGrid* g) : QStyledItemDelegate(g), g_(g) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        FlexGrid::Impl* d = g_->d.get();
        const int vr = index.row(), vc = index.column();
        const int r = vr + d->fixed_rows, c = vc + d->fixed_cols;
        // Walk merges only across what is on screen.
        const int h = g_->viewport()->height(), w = g_->viewport()->width();
        // rowAt and columnAt give -1 where the viewport reaches past the last cell; the last row
        // or column is then the limit.
        int top = g_->rowAt(0), bottom = g_->rowAt(h - 1), left = g_->columnAt(0), right = g_->columnAt(w - 1);
        if (bottom < 0) bottom = g_->model()->rowCount() - 1;
        if (right < 0) right = g_->model()->columnCount() - 1;
        // Limited to what is visible, the span of a merge that is partly scrolled away is its
        // visible part, and the text is placed within that.
        const FlexGrid::Span s = d->span(r, c, top + d->fixed_rows, bottom + d->fixed_rows, left + d->fixed_cols,
                               right + d->fixed_cols);
        QRect sr = option.rect;
        if (s.row1 != s.row2 || s.col1 != s.col2) {
            const int x1 = g_->columnViewportPosition(s.col1 - d->fixed_cols);
            const int x2 = g_->columnViewportPosition(s.col2 - d->fixed_cols) + g_->columnWidth(s.col2 - d->fixed_cols);
            const int y1 = g_->rowViewportPosition(s.row1 - d->fixed_rows);
            const int y2 = g_->rowViewportPosition(s.row2 - d->fixed_rows) + g_->rowHeight(s.row2 - d->fixed_rows);
            // A QRect built from two points includes both, hence the 1 taken off: columns from x
            // 10 up to 74 give a right edge of 73. paint_cell compares these edges with the cell's
            // to place the grid lines.
            sr = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
        }
        // With the third setting neither condition holds and the selection is not coloured, though
        // it still exists.
        const bool show_sel = d->highlight == flexHighlightAlways ||
                              (d->highlight == flexHighlightWithFocus && g_->hasFocus());
        const bool selected = show_sel && (option.state & QStyle::State_Selected) &&
                              !(r == d->row && c == d->col);  // the current cell keeps its colours
        d->paint_cell(p, option.rect, sr, r, c, selected);
        // The dotted frame marks the current cell while the grid has the focus; without it the
        // cell, which keeps its own colours, could not be told from its neighbours.
        if ((option.state & QStyle::State_HasFocus) && r == d->row && c == d->col) {
            p->save();
            QPen pen(Qt::black, 1, Qt::DotLine);
            p->setPen(pen);
            p->drawRect(option.rect.adjusted(1, 1, -2, -2));
            p->restore();
        }
    }

private:
    FlexGrid* g_;
};

// Paints the fixed rows (horizontal) or fixed columns (vertical) of the grid.
class FlexFixedHeader : public QHeaderView {
public:
    // The header only draws. Its sections cannot be clicked, moved or dragged, and the mouse goes
    // to FlexGrid::eventFilter instead. A minimum section size of 0 is needed for columns of width
    // 0, which the style's own minimum would otherwise widen.
    FlexFixedHeader(Qt::Orientation o, FlexGrid* g) : QHeaderView(o, g), g_(g) {
        setSectionsClickable(false);
        setSectionsMovable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(0);
        setDefaultSectionSize(o == Qt::Horizontal ? kDefaultColWidthPx : kDefaultRowHeightPx);
        setStretchLastSection(false);
    }
    static void paint_corner(FlexGrid::Impl* d, QWidget* corner);
    // The view reserves this much room for the header, so it has to match the fixed rows' total
    // height or the fixed columns' total width. After a change, flush calls updateGeometry and
    // updateGeometries to have it read again.
    QSize sizeHint() const override {
        FlexGrid::Impl* d = g_->d.get();
        QSize s = QHeaderView::sizeHint();
        if (orientation() == Qt::Horizontal) s.setHeight(d->fixed_rows_height());
        else s.setWidth(d->fixed_cols_width());
        return s;
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override {
        FlexGrid::Impl* d = g_->d.get();
        if (orientation() == Qt::Horizontal) {
            const int c = logical + d->fixed_cols;
            const int first = visualIndexAt(0), last = visualIndexAt(viewport()->width() - 1);
            // Range of columns on screen, in grid numbers. A -1 from visualIndexAt means that edge
            // of the viewport lies past the last section, so the first or last section stands in.
            const int clo = (first < 0 ? 0 : first) + d->fixed_cols;
            const int chi = (last < 0 ? count() - 1 : last) + d->fixed_cols;
            int y = 0;
            for (int r = 0; r < d->fixed_rows; ++r) {
                const int h = d->row_height(r);
                const QRect cell(rect.x(), y, rect.width(), h);
                // The header paints per section, so one scrolling column's cells in the fixed rows
                // are drawn here from the top down.
                const FlexGrid::Span s = d->span(r, c, 0, d->fixed_rows - 1, clo, chi);
                QRect sr = cell;
                // Merged columns take their positions from the header, which knows the scroll
                // offset. Merged rows are placed by adding up row heights, as the fixed rows do
                // not scroll.
                if (s.col1 != s.col2) {
                    const int x1 = sectionViewportPosition(s.col1 - d->fixed_cols);
                    const int x2 = sectionViewportPosition(s.col2 - d->fixed_cols) + sectionSize(s.col2 - d->fixed_cols);
                    sr = QRect(x1, y, x2 - x1, h);
                } else if (s.row1 != s.row2) {
                    int y1 = 0;
                    for (int k = 0; k < s.row1; ++k) y1 += d->row_height(k);
                    int y2 = y1;
                    for (int k = s.row1; k <= s.row2; ++k) y2 += d->row_height(k);
                    sr = QRect(rect.x(), y1, rect.width(), y2 - y1);
                }
                d->paint_cell(p, cell, sr, r, c, false);
                y += h;
            }
        } else {
            // The vertical header mirrors the branch above: one section is one scrolling row, its
            // fixed columns are drawn from left to right, and merges down the rows take their
            // positions from the header.
            const int r = logical + d->fixed_rows;
            const int first = visualIndexAt(0), last = visualIndexAt(viewport()->height() - 1);
            const int rlo = (first < 0 ? 0 : first) + d->fixed_rows;
            const int rhi = (last < 0 ? count() - 1 : last) + d->fixed_rows;
            int x = 0;
            for (int c = 0; c < d->fixed_cols; ++c) {
                const int w = d->col_width_px(c);
                const QRect cell(x, rect.y(), w, rect.height());
                const FlexGrid::Span s = d->span(r, c, rlo, rhi, 0, d->fixed_cols - 1);
                QRect sr = cell;
                if (s.row1 != s.row2) {
                    const int y1 = sectionViewportPosition(s.row1 - d->fixed_rows);
                    const int y2 = sectionViewportPosition(s.row2 - d->fixed_rows) + sectionSize(s.row2 - d->fixed_rows);
                    sr = QRect(x, y1, w, y2 - y1);
                } else if (s.col1 != s.col2) {
                    int x1 = 0;
                    for (int k = 0; k < s.col1; ++k) x1 += d->col_width_px(k);
                    int x2 = x1;
                    for (int k = s.col1; k <= s.col2; ++k) x2 += d->col_width_px(k);
                    sr = QRect(x1, rect.y(), x2 - x1, rect.height());
                }
                d->paint_cell(p, cell, sr, r, c, false);
                x += w;
            }
        }
    }

private:
    FlexGrid* g_;
};

// Fixed rows x fixed columns, drawn over the view's corner button.
void FlexFixedHeader::paint_corner(FlexGrid::Impl* d, QWidget* corner) {
    // The corner does not scroll, so spans are limited by the fixed rows and columns alone and
    // positions are plain sums of widths and heights. Runs from eventFilter in place of the
    // button's own painting.
    QPainter p(corner);
    p.fillRect(corner->rect(), d->back_fixed);
    int y = 0;
    for (int r = 0; r < d->fixed_rows; ++r) {
        const int h = d->row_height(r);
        int x = 0;
        for (int c = 0; c < d->fixed_cols; ++c) {
            const int w = d->col_width_px(c);
            const QRect cell(x, y, w, h);
            const FlexGrid::Span s = d->span(r, c, 0, d->fixed_rows - 1, 0, d->fixed_cols - 1);
            int x1 = 0, y1 = 0;
            for (int k = 0; k < s.col1; ++k) x1 += d->col_width_px(k);
            for (int k = 0; k < s.row1; ++k) y1 += d->row_height(k);
            int x2 = x1, y2 = y1;
            for (int k = s.col1; k <= s.col2; ++k) x2 += d->col_width_px(k);
            for (int k = s.row1; k <= s.row2; ++k) y2 += d->row_height(k);
            d->paint_cell(&p, cell, QRect(x1, y1, x2 - x1, y2 - y1), r, c, false);
            x += w;
        }
        y += h;
    }
}

// ============================================================ view sync

void FlexGrid::Impl::flush() {
    // The structure goes first, since pushing the selection needs indexes of a model that already
    // has the new size. This method does not test redraw: the position getters call it even while
    // redraw is off, because they need the view up to date.
    if (structure_dirty) {
        structure_dirty = false;
        // Keeps currentChanged and selectionChanged from taking what the view reports during the
        // reset for a move by the user.
        syncing = true;
        const int vr = std::max(0, rows - fixed_rows), vc = std::max(0, cols - fixed_cols);
        model->publish(vr, vc);
        for (int c = fixed_cols; c < cols; ++c) q->horizontalHeader()->resizeSection(c - fixed_cols, col_width_px(c));
        for (const auto& [r, h] : row_height_px)
            if (r >= fixed_rows) q->verticalHeader()->resizeSection(r - fixed_rows, h);
        hheader->setVisible(fixed_rows > 0);
        vheader->setVisible(fixed_cols > 0);
        hheader->updateGeometry();
        vheader->updateGeometry();
        syncing = false;
        // The reset emptied the view's selection, so it has to be pushed again even if the grid's
        // own did not change.
        selection_dirty = true;
        // Called directly, so margins, header places and scroll bar ranges are right before flush
        // returns. CellLeft, setTopRow and others read or set them straight after. The override
        // also raises CellsMoved.
        QMetaObject::invokeMethod(q, "updateGeometries", Qt::DirectConnection);
    }
    if (selection_dirty) push_selection();
    q->viewport()->update();
    hheader->viewport()->update();
    vheader->viewport()->update();
    if (corner) corner->update();
}

// Copies cursor and selection from the grid to the view, never the other way. syncing is set
// meanwhile, or the view's notifications would come back as moves and raise events for a change
// made by code.
void FlexGrid::Impl::push_selection() {
    selection_dirty = false;
    QItemSelectionModel* sm = q->selectionModel();
    if (!sm) return;
    syncing = true;
    const int vr = row - fixed_rows, vc = col - fixed_cols;
    const bool in_view = vr >= 0 && vc >= 0 && vr < model->rows_ && vc < model->cols_;
    if (!in_view) {
        sm->clear();
        // A current cell in a fixed column of a scrolling row: the view's
        // current index stays on that row, nothing selected, so that the view
        // does not put it on its first cell when it gets the focus (the
        // window activated by the press, the focus back from an editor).
        if (vr >= 0 && vr < model->rows_ && vc < 0 && model->cols_ > 0)
            sm->setCurrentIndex(model->index(vr, 0), QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex cur = model->index(vr, vc);
        // Corners in the fixed area are pulled to the first scrolling cell. With one fixed row,
        // row 3 and row_sel 0 select view rows 0 to 2.
        const int r1 = std::max(std::min(row, row_sel) - fixed_rows, 0);
        const int r2 = std::min(std::max(row, row_sel) - fixed_rows, model->rows_ - 1);
        const int c1 = std::max(std::min(col, col_sel) - fixed_cols, 0);
        const int c2 = std::min(std::max(col, col_sel) - fixed_cols, model->cols_ - 1);
        QItemSelection sel(model->index(r1, c1), model->index(r2, c2));
        // NoUpdate moves the current index without touching the selection; the select call then
        // replaces it with exactly this rectangle.
        sm->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
        sm->select(sel, QItemSelectionModel::ClearAndSelect);
    }
    syncing = false;
}

// LeaveCell is raised while Row and Col still name the old cell, EnterCell and RowColChange once
// they name the new one; handlers depend on that order. Moving to the cell that is already current
// raises nothing but still shrinks the selection to it.
void FlexGrid::Impl::move_current_cell(int r, int c) {
    const bool moved = r != row || c != col;
    if (moved) emit q->LeaveCell();
    row = r;
    col = c;
    row_sel = r;
    col_sel = c;
    selection_dirty = true;
    queue_flush();
    if (moved) {
        emit q->EnterCell();
        emit q->RowColChange();
    }
}

// ============================================================ FlexGrid

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), d(std::make_unique<Impl>()) {
    install_double_click_rule();
    // The headers, the model and the delegate read Impl as soon as they are attached, so the back
    // pointer and the cell storage have to be in place first.
    d->q = this;
    d->columns.resize(d->cols);
    for (auto& c : d->columns) c.cells.resize(d->rows);
    d->merge_rows.resize(d->rows, false);
    d->model = new FlexGridModel(d.get(), this);
    d->hheader = new FlexFixedHeader(Qt::Horizontal, this);
    d->vheader = new FlexFixedHeader(Qt::Vertical, this);
    setHorizontalHeader(d->hheader);
    setVerticalHeader(d->vheader);
    setModel(d->model);
    setItemDelegate(new FlexGridDelegate(this));
    // The lines come from paint_cell, which leaves them out inside merged cells; the view's own
    // grid would draw over that.
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes to the next control; the arrows move inside the grid.
    setTabKeyNavigation(false);
    // The grid describes its selection by two corners, so the view must not allow one with gaps.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // Without tracking, moves arrive only with a button held, and MouseRow and MouseCol would not
    // follow the pointer.
    setMouseTracking(true);
    // Mouse and tooltip events of the fixed cells arrive at the headers' viewports and not at the
    // grid; the filter turns them into the grid's own events.
    d->hheader->viewport()->installEventFilter(this);
    d->vheader->viewport()->installEventFilter(this);
    d->corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (d->corner) d->corner->installEventFilter(this);
    // Flushed at once rather than queued, so a new grid already has its size and its current cell
    // in the view when the constructor returns.
    d->flush();
}

FlexGrid::~FlexGrid() {
    // A grid going away tells no one that its cells moved: the headings that
    // follow it may already be gone.
    blockSignals(true);
    // The children outlive our state: stop them from reaching it.
    d->hheader->viewport()->removeEventFilter(this);
    d->vheader->viewport()->removeEventFilter(this);
    if (d->corner) d->corner->removeEventFilter(this);
    // Impl is destroyed when this body ends, before the QObject base deletes the model and the
    // headers. Taking the model away here keeps the view from asking for cells through a dangling
    // d_.
    setModel(nullptr);
}

int FlexGrid::Rows() const { return d->rows; }
void FlexGrid::setRows(int n) {
    if (n != d->rows) d->resize_rows(n);
}
int FlexGrid::Cols() const { return d->cols; }
void FlexGrid::setCols(int n) {
    if (n != d->cols) d->resize_cols(n);
}
int FlexGrid::FixedRows() const { return d->fixed_rows; }
void FlexGrid::setFixedRows(int n) {
    // The count is limited to the existing rows. If the current row would end up among the fixed
    // ones, cursor and selection move to the first scrolling row without events: with row 1,
    // setting 2 fixed rows makes row 2 current. If no scrolling row is left, the cursor stays.
    n = std::clamp(n, 0, d->rows);
    if (n == d->fixed_rows) return;
    d->fixed_rows = n;
    if (d->row < n && n < d->rows) d->row = d->row_sel = n;
    d->structure_changed();
}
int FlexGrid::FixedCols() const { return d->fixed_cols; }
void FlexGrid::setFixedCols(int n) {
    // Works on columns as setFixedRows does on rows, including the silent move of the current
    // cell.
    n = std::clamp(n, 0, d->cols);
    if (n == d->fixed_cols) return;
    d->fixed_cols = n;
    if (d->col < n && n < d->cols) d->col = d->col_sel = n;
    d->structure_changed();
}

QString FlexGrid::TextMatrix(int row, int col) const {
    const auto t = d->text(row, col);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}
std::string FlexGrid::text_utf8(int row, int col) const { return std::string(d->text(row, col)); }
void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    if (text.isEmpty()) {
        d->set_text(row, col, {});
        return;
    }
    // Short Latin-1 texts (the usual numbers and names) without a heap round trip.
    if (text.size() <= 7) {
        char buf[8];
        bool ascii = true;
        // Only units below 0x80 take this path, since each is the same single byte in UTF-8 and 7
        // of them fit a slot. A text with an accented letter leaves the loop and is converted
        // below.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u >= 0x80) {
                ascii = false;
                break;
            }
            buf[i] = static_cast<char>(u);
        }
        if (ascii) {
            d->set_text(row, col, std::string_view(buf, std::size_t(text.size())));
            return;
        }
    }
    const QByteArray u = text.toUtf8();
    d->set_text(row, col, std::string_view(u.constData(), std::size_t(u.size())));
}
void FlexGrid::setTextMatrix(int row, int col, std::string_view utf8) { d->set_text(row, col, utf8); }

QString FlexGrid::Text() const { return TextMatrix(d->row, d->col); }
void FlexGrid::setText(const QString& text) {
    // Converted once, outside the loop, because with flexFillRepeat the same bytes go to each
    // selected cell.
    const QByteArray u = text.toUtf8();
    d->for_target_cells([&](int r, int c) { d->set_text(r, c, std::string_view(u.constData(), std::size_t(u.size()))); });
}

void FlexGrid::Clear() {
    // Empties the cells the grid stores and drops their styles. Counts, widths, heights,
    // alignments, merge settings and the cursor stay as they are.
    for (Column& cl : d->columns) {
        std::fill(cl.cells.begin(), cl.cells.end(), Slot{});
        cl.pool.clear();
        cl.pool.shrink_to_fit();
        cl.garbage = 0;
        cl.styles.clear();
        cl.styles.shrink_to_fit();
    }
    // Comes after the columns gave up their styles: an index left behind would point past the one
    // entry that remains.
    d->style_table.assign(1, CellStyle{});
    d->changed();
}

void FlexGrid::AddItem(const QString& tab_separated, int index) {
    // An index outside the grid appends the row; index counts the fixed rows too. Texts beyond the
    // last column are ignored, and columns without a text stay empty. The cursor keeps its
    // numbers, so it may name another row's cell afterwards.
    if (index < 0 || index > d->rows) index = d->rows;
    const QStringList parts = tab_separated.split('\t');
    for (Column& cl : d->columns) {
        if (std::size_t(index) > cl.cells.size()) continue;  // inside a source's block
        cl.cells.insert(cl.cells.begin() + index, Slot{});
        if (!cl.styles.empty()) cl.styles.insert(cl.styles.begin() + index, 0);
    }
    d->merge_rows.insert(d->merge_rows.begin() + index, false);
    // Heights are keyed by row number, so those from index on move down by one: inserting at 3
    // turns an entry for row 5 into one for row 6. A second map is used because changing keys in
    // place could overwrite an entry not yet moved.
    if (!d->row_height_px.empty()) {
        std::unordered_map<int, int> moved;
        for (const auto& [r, h] : d->row_height_px) moved[r >= index ? r + 1 : r] = h;
        d->row_height_px.swap(moved);
    }
    // The count has to grow before fit_column runs, which sizes the columns of a source's block
    // from it.
    ++d->rows;
    d->written.clear();
    if (d->source)
        for (int c = d->src_c1; c <= d->src_c2 && c < d->cols; ++c) d->fit_column(c);
    for (int c = 0; c < d->cols && c < parts.size(); ++c) {
        // Such a cell has no slot in the column, so indexing cells here would run past its end;
        // its text comes from the source.
        if (d->sourced(index, c)) continue;
        const QByteArray u = parts[c].toUtf8();
        // The slot was just inserted empty, so there is no former text to release before put.
        Impl::put(d->columns[c], d->columns[c].cells[index], std::string_view(u.constData(), std::size_t(u.size())));
    }
    d->structure_changed();
}

void FlexGrid::RemoveItem(int index) {
    if (index < 0 || index >= d->rows) return;
    for (Column& cl : d->columns) {
        if (std::size_t(index) >= cl.cells.size()) continue;  // inside a source's block
        // Counted as garbage while the slot still exists. Nothing is compacted here; a later
        // set_text or resize_rows on the column does that.
        d->release_slot(cl, cl.cells[index]);
        cl.cells.erase(cl.cells.begin() + index);
        if (!cl.styles.empty()) cl.styles.erase(cl.styles.begin() + index);
    }
    d->merge_rows.erase(d->merge_rows.begin() + index);
    if (!d->row_height_px.empty()) {
        // The removed row's height is dropped and the rows below it move up by one, again through
        // a second map to avoid clashing keys.
        std::unordered_map<int, int> moved;
        for (const auto& [r, h] : d->row_height_px)
            if (r != index) moved[r > index ? r - 1 : r] = h;
        d->row_height_px.swap(moved);
    }
    --d->rows;
    d->written.clear();
    if (d->source)
        for (int c = d->src_c1; c <= d->src_c2 && c < d->cols; ++c) d->fit_column(c);
    if (d->fixed_rows > d->rows) d->fixed_rows = d->rows;
    // Removing the last row can leave the cursor past the end; it then moves to the new last row
    // without events.
    d->clamp_cursor();
    d->structure_changed();
}

int FlexGrid::Row() const { return d->row; }
void FlexGrid::setRow(int row) {
    // A row outside the grid is ignored. A valid one also shrinks the selection to the single
    // current cell, so a caller that wants a range sets Row and Col first and RowSel and ColSel
    // after them.
    if (row < 0 || row >= d->rows) return;
    d->move_current_cell(row, d->col);
}
int FlexGrid::Col() const { return d->col; }
void FlexGrid::setCol(int col) {
    if (col < 0 || col >= d->cols) return;
    d->move_current_cell(d->row, col);
}
int FlexGrid::RowSel() const { return d->row_sel; }
void FlexGrid::setRowSel(int row) {
    // Moves the selection's far corner and leaves the current cell alone. Setting the value it
    // already has raises no SelChange.
    if (row < 0 || row >= d->rows || row == d->row_sel) return;
    d->row_sel = row;
    d->selection_dirty = true;
    d->queue_flush();
    emit SelChange();
}
int FlexGrid::ColSel() const { return d->col_sel; }
void FlexGrid::setColSel(int col) {
    if (col < 0 || col >= d->cols || col == d->col_sel) return;
    d->col_sel = col;
    d->selection_dirty = true;
    d->queue_flush();
    emit SelChange();
}
// Where the cell is drawn now: a scrolling cell from the view's own position
// of its column or row, which also holds when the view has aligned the last
// column or row to its far edge.
double FlexGrid::CellLeft() const {
    // Flushed even while redraw is off: the position is read from the view, which might still hold
    // the old widths or scroll range.
    d->flush();
    const int fixed = d->fixed_cols;
    if (d->col < fixed) {
        // Fixed columns start just inside the frame. A scrolling column is measured from the
        // viewport, whose x already includes the frame and the fixed columns.
        int x = frameWidth();
        for (int c = 0; c < d->col; ++c) x += d->col_width_px(c);
        return px_to_twips(x);
    }
    return px_to_twips(viewport()->x() + columnViewportPosition(d->col - fixed));
}
double FlexGrid::CellTop() const {
    d->flush();
    const int fixed = d->fixed_rows;
    // The same reckoning as in CellLeft, down the rows.
    if (d->row < fixed) {
        int y = frameWidth();
        for (int r = 0; r < d->row; ++r) y += d->row_height(r);
        return px_to_twips(y);
    }
    return px_to_twips(viewport()->y() + rowViewportPosition(d->row - fixed));
}
double FlexGrid::CellWidth() const { return ColWidth(d->col); }
double FlexGrid::CellHeight() const { return RowHeight(d->row); }

int FlexGrid::MouseRow() const { return d->mouse_row; }
int FlexGrid::MouseCol() const { return d->mouse_col; }

int FlexGrid::FillStyle() const { return d->fill_style; }
void FlexGrid::setFillStyle(int fill_style) { d->fill_style = fill_style == flexFillRepeat ? flexFillRepeat : flexFillSingle; }

QColor FlexGrid::CellBackColor() const { return cell_back_color(d->row, d->col); }
void FlexGrid::setCellBackColor(const QColor& color) {
    d->for_target_cells([&](int r, int c) { set_cell_back_color(r, c, color); });
}
QColor FlexGrid::CellForeColor() const { return cell_fore_color(d->row, d->col); }
void FlexGrid::setCellForeColor(const QColor& color) {
    d->for_target_cells([&](int r, int c) { set_cell_fore_color(r, c, color); });
}
bool FlexGrid::CellFontBold() const { return cell_font_bold(d->row, d->col); }
void FlexGrid::setCellFontBold(bool bold) {
    d->for_target_cells([&](int r, int c) { set_cell_font_bold(r, c, bold); });
}
int FlexGrid::CellAlignment() const { return cell_alignment(d->row, d->col); }
void FlexGrid::setCellAlignment(int alignment) {
    d->for_target_cells([&](int r, int c) { set_cell_alignment(r, c, alignment); });
}

QColor FlexGrid::cell_back_color(int row, int col) const {
    const CellStyle& s = d->style(row, col);
    return s.has_back ? QColor::fromRgb(s.back) : QColor();
}
void FlexGrid::set_cell_back_color(int row, int col, const QColor& color) {
    d->edit_style(row, col, [&](CellStyle& s) {
        // An invalid colour takes the cell's own one away, and the grid's colour for that area
        // shows again. The value is zeroed as well, though equality does not look at it then.
        s.has_back = color.isValid();
        s.back = color.isValid() ? color.rgb() : 0;
    });
}
QColor FlexGrid::cell_fore_color(int row, int col) const {
    const CellStyle& s = d->style(row, col);
    return s.has_fore ? QColor::fromRgb(s.fore) : QColor();
}
void FlexGrid::set_cell_fore_color(int row, int col, const QColor& color) {
    d->edit_style(row, col, [&](CellStyle& s) {
        s.has_fore = color.isValid();
        s.fore = color.isValid() ? color.rgb() : 0;
    });
}
bool FlexGrid::cell_font_bold(int row, int col) const { return d->style(row, col).bold; }
void FlexGrid::set_cell_font_bold(int row, int col, bool bold) {
    d->edit_style(row, col, [&](CellStyle& s) { s.bold = bold; });
}
int FlexGrid::cell_alignment(int row, int col) const {
    // The inner -1, which means the column decides, is reported as flexAlignGeneral, so a caller
    // does not learn the column's alignment from it.
    const int a = d->style(row, col).align;
    return a < 0 ? flexAlignGeneral : a;
}
void FlexGrid::set_cell_alignment(int row, int col, int alignment) {
    d->edit_style(row, col, [&](CellStyle& s) {
        // Anything outside 0 to 8 gives the cell back to its column's alignment. The range test
        // comes before the narrowing cast, so a large value cannot wrap round into a valid code.
        s.align = static_cast<signed char>(alignment >= 0 && alignment <= 8 ? alignment : -1);
    });
}

double FlexGrid::ColWidth(int col) const { return px_to_twips(d->col_width_px(col)); }
void FlexGrid::setColWidth(int col, double twips) {
    if (col < 0 || col >= d->cols) return;
    // A negative width brings the default of 64 pixels back.
    d->columns[col].width_px = twips < 0 ? -1 : twips_to_px(twips);
    d->structure_changed();
}
double FlexGrid::RowHeight(int row) const {
    if (row < 0 || row >= d->rows) return 0;
    return px_to_twips(d->row_height(row));
}
void FlexGrid::setRowHeight(int row, double twips) {
    if (row < 0 || row >= d->rows) return;
    if (twips < 0) d->row_height_px.erase(row);
    else d->row_height_px[row] = twips_to_px(twips);
    // A fixed row changes the header's height, which takes a full flush. A scrolling row just
    // resizes its section, which saves a model reset for each row when many heights are set. With
    // the structure still dirty the view's sections may not match the grid's rows, so the change
    // waits for the flush.
    if (row < d->fixed_rows || d->structure_dirty) {
        d->structure_changed();
    } else if (row - d->fixed_rows < d->model->rows_) {
        verticalHeader()->resizeSection(row - d->fixed_rows, d->row_height(row));
    }
}
int FlexGrid::ColAlignment(int col) const { return col >= 0 && col < d->cols ? d->columns[col].alignment : flexAlignGeneral; }
void FlexGrid::setColAlignment(int col, int alignment) {
    if (col < 0 || col >= d->cols) return;
    d->columns[col].alignment = alignment;
    d->changed();
}
int FlexGrid::FixedAlignment(int col) const {
    return col >= 0 && col < d->cols ? d->columns[col].fixed_alignment : flexAlignGeneral;
}
void FlexGrid::setFixedAlignment(int col, int alignment) {
    if (col < 0 || col >= d->cols) return;
    d->columns[col].fixed_alignment = alignment;
    d->changed();
}

int FlexGrid::MergeCells() const { return d->merge_mode; }
void FlexGrid::setMergeCells(int mode) {
    d->merge_mode = std::clamp(mode, 0, 4);
    d->changed();
}
bool FlexGrid::MergeRow(int row) const { return d->merge_row(row); }
void FlexGrid::setMergeRow(int row, bool merge) {
    if (row < 0 || row >= d->rows) return;
    d->merge_rows[row] = merge;
    d->changed();
}
bool FlexGrid::MergeCol(int col) const { return d->merge_col(col); }
void FlexGrid::setMergeCol(int col, bool merge) {
    if (col < 0 || col >= d->cols) return;
    d->columns[col].merge = merge;
    d->changed();
}
FlexGrid::Span FlexGrid::merged_span(int row, int col) const {
    // Limited by the whole grid, unlike the spans used for painting, so the answer does not depend
    // on what is scrolled into view.
    return d->span(row, col, 0, d->rows - 1, 0, d->cols - 1);
}

int FlexGrid::TopRow() const {
    // Flushed first so that the bar has its present range. With ScrollPerItem a step of the bar is
    // one row: value 4 with one fixed row is grid row 5.
    const_cast<FlexGrid*>(this)->d->flush();
    return verticalScrollBar()->value() + d->fixed_rows;
}
void FlexGrid::setTopRow(int row) {
    // The bar limits a value to its range, so setting it before the flush could stop short of a
    // row added a moment ago. Fixed rows give 0, the top.
    d->flush();
    verticalScrollBar()->setValue(std::max(0, row - d->fixed_rows));
}
int FlexGrid::LeftCol() const {
    const_cast<FlexGrid*>(this)->d->flush();
    // The first scrolling column drawn at the left of the scrolling area. At
    // the last step of its bar the view aligns the last column to the right
    // edge, so this is not always the bar's value.
    const int shown = columnAt(0);
    // columnAt gives -1 when no column lies at the left edge, as in a grid without scrolling
    // columns; the bar's value is then the answer.
    if (shown >= 0) return shown + d->fixed_cols;
    return horizontalScrollBar()->value() + d->fixed_cols;
}
void FlexGrid::setLeftCol(int col) {
    d->flush();
    horizontalScrollBar()->setValue(std::max(0, col - d->fixed_cols));
}

void FlexGrid::update_now() {
    // For callers that cannot wait for the event loop. A flush already queued still runs later and
    // finds nothing dirty unless more has changed.
    if (d->redraw) d->flush();
}

bool FlexGrid::Redraw() const { return d->redraw; }
void FlexGrid::setRedraw(bool redraw) {
    if (redraw == d->redraw) return;
    // The new value has to be in place before the flush, since changes made by handlers during it
    // go through changed, which tests it. Calls do not nest: a single setRedraw(true) ends any
    // number of setRedraw(false).
    d->redraw = redraw;
    setUpdatesEnabled(redraw);
    if (redraw) d->flush();
}

int FlexGrid::ScrollBars() const { return d->scroll_bars; }
void FlexGrid::setScrollBars(int mode) {
    d->scroll_bars = std::clamp(mode, 0, 3);
    // The mode is read as two bits, one for each bar, so 3 allows both. An allowed bar still shows
    // only when the cells do not fit.
    setHorizontalScrollBarPolicy(d->scroll_bars & flexScrollHorizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(d->scroll_bars & flexScrollVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
int FlexGrid::HighLight() const { return d->highlight; }
void FlexGrid::setHighLight(int mode) {
    d->highlight = std::clamp(mode, 0, 2);
    d->changed();
}
bool FlexGrid::GridLines() const { return d->grid_lines; }
void FlexGrid::setGridLines(bool on) {
    d->grid_lines = on;
    d->changed();
}

// Defines the getter and setter of one grid colour. Going through changed lets a run of colour
// changes share one repaint.
#define QD_FLEX_COLOR(Name, member)                    \
    QColor FlexGrid::Name() const { return d->member; } \
    void FlexGrid::set##Name(const QColor& c) {         \
        d->member = c;                                  \
        d->changed();                                   \
    }
QD_FLEX_COLOR(BackColor, back)
QD_FLEX_COLOR(ForeColor, fore)
QD_FLEX_COLOR(BackColorFixed, back_fixed)
QD_FLEX_COLOR(ForeColorFixed, fore_fixed)
QD_FLEX_COLOR(BackColorSel, back_sel)
QD_FLEX_COLOR(ForeColorSel, fore_sel)
QD_FLEX_COLOR(GridColor, grid_color)
QD_FLEX_COLOR(GridColorFixed, grid_color_fixed)
#undef QD_FLEX_COLOR

// ------------------------------------------------------------ sorting

void FlexGrid::setSort(int order) {
    // Sorts the rows of the selection by its columns, the leftmost first. Whole rows move, in the
    // columns outside the selection too, while row heights and merge settings stay at their
    // positions. Fixed rows are kept out, and a range of fewer than two rows is left as it is.
    if (order <= flexSortNone || order > flexSortStringDescending) return;
    const int r1 = std::max(std::min(d->row, d->row_sel), d->fixed_rows);
    const int r2 = std::max(d->row, d->row_sel);
    const int c1 = std::min(d->col, d->col_sel), c2 = std::max(d->col, d->col_sel);
    if (r2 <= r1 || r2 >= d->rows) return;
    const int n = r2 - r1 + 1;
    // Relies on the numbering of the sort constants: the descending ones are even.
    const bool desc = order % 2 == 0;
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), r1);

    // Keys are computed once per row and column.
    const int nk = c2 - c1 + 1;
    // The keys of all rows lie in one array, row after row: with 2 key columns, the second key of
    // the fourth row is at 3 * 2 + 1 = 7. Parsing and case folding thus happen once per cell and
    // not again in each comparison.
    std::vector<double> num;
    std::vector<signed char> isnum;
    std::vector<std::string> str;
    const bool numeric = order == flexSortNumericAscending || order == flexSortNumericDescending;
    const bool generic = order == flexSortGenericAscending || order == flexSortGenericDescending;
    // The generic order compares its texts without regard to case as well.
    const bool nocase = order == flexSortStringNoCaseAscending || order == flexSortStringNoCaseDescending || generic;
    if (numeric || generic) {
        num.resize(std::size_t(n) * nk);
        isnum.resize(std::size_t(n) * nk);
    }
    if (!numeric) str.resize(std::size_t(n) * nk);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < nk; ++k) {
            const std::string_view t = d->text(r1 + i, c1 + k);
            const std::size_t at = std::size_t(i) * nk + k;
            if (numeric) {
                num[at] = qd::rt::cdbl_text(t);
            } else if (generic) {
                const auto a = qd::rt::parse_amount(t);
                isnum[at] = a.has_value();
                num[at] = a.value_or(0);
            }
            if (!numeric) {
                if (nocase) str[at] = QString::fromUtf8(t.data(), qsizetype(t.size())).toCaseFolded().toStdString();
                else str[at] = std::string(t);
            }
        }
    auto cmp_key = [&](int a, int b) {  // a, b: row offsets; <0, 0, >0
        // The first column that differs decides. Descending order negates that outcome, the rule
        // on numbers and texts included, so a descending generic sort puts texts before numbers.
        for (int k = 0; k < nk; ++k) {
            const std::size_t ia = std::size_t(a) * nk + k, ib = std::size_t(b) * nk + k;
            int c = 0;
            if (numeric) {
                c = num[ia] < num[ib] ? -1 : num[ia] > num[ib] ? 1 : 0;
            } else if (generic && (isnum[ia] || isnum[ib])) {
                if (isnum[ia] && isnum[ib]) c = num[ia] < num[ib] ? -1 : num[ia] > num[ib] ? 1 : 0;
                else c = isnum[ia] ? -1 : 1;  // numbers before texts
            } else {
                c = str[ia].compare(str[ib]);
                c = c < 0 ? -1 : c > 0 ? 1 : 0;
            }
            if (c != 0) return desc ? -c : c;
        }
        return 0;
    };
    std::vector<int> idx(n);
    std::iota(idx.begin(), idx.end(), 0);
    // idx[i] becomes the old offset of the row that belongs at place i. The sort is stable, so
    // rows with equal keys keep their order, in descending sorts as well, since those negate the
    // comparison instead of reversing the outcome.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return cmp_key(a, b) < 0; });

    for (Column& cl : d->columns) {
        if (cl.cells.size() < std::size_t(r1 + n)) {  // a source's block keeps its own order
            // Texts and styles written over the block are dropped, because their keys name row
            // positions that now belong to other rows.
            d->written.clear();
            continue;
        }
        // Only the 8-byte slots move. A slot carries its pool offset with it, so the pool stays
        // untouched and no garbage arises.
        std::vector<Slot> cells(n);
        for (int i = 0; i < n; ++i) cells[i] = cl.cells[r1 + idx[i]];
        std::copy(cells.begin(), cells.end(), cl.cells.begin() + r1);
        if (!cl.styles.empty()) {
            std::vector<std::uint16_t> st(n);
            for (int i = 0; i < n; ++i) st[i] = cl.styles[r1 + idx[i]];
            std::copy(st.begin(), st.end(), cl.styles.begin() + r1);
        }
    }
    d->changed();
}

void FlexGrid::sort_by_column(int col, int order) {
    if (col < 0 || col >= d->cols || d->rows - d->fixed_rows < 2) return;
    // setSort takes its range from the cursor fields, so they are borrowed for the call and put
    // back. They are assigned directly: going through setRow and setCol would raise the events of
    // a move that never happens for the user.
    const int row = d->row, row_sel = d->row_sel, c = d->col, col_sel = d->col_sel;
    d->row = d->fixed_rows;
    d->row_sel = d->rows - 1;
    d->col = d->col_sel = col;
    setSort(order);
    d->row = row;
    d->row_sel = row_sel;
    d->col = c;
    d->col_sel = col_sel;
}

void FlexGrid::set_cell_source(std::shared_ptr<const FlexCellSource> source, int first_row, int first_col,
                               int last_col) {
    // The old block's columns get their own storage back, then the new block
    // gives its storage up.
    d->source.reset();
    d->written.clear();
    for (Column& cl : d->columns) {
        // Rows a former block had taken over come back as empty cells; the old source's texts are
        // not copied into them.
        cl.cells.resize(std::size_t(d->rows));
        if (!cl.styles.empty()) cl.styles.resize(std::size_t(d->rows), 0);
    }
    d->source = std::move(source);
    d->src_row = std::max(0, first_row);
    d->src_c1 = std::max(0, first_col);
    // Without a source the block is empty, and the grid stores each cell itself again.
    d->src_c2 = d->source ? last_col : -1;
    if (d->source)
        for (int c = d->src_c1; c <= d->src_c2 && c < d->cols; ++c) d->fit_column(c);
    d->changed();
    viewport()->update();
}

const FlexCellSource* FlexGrid::cell_source() const { return d->source.get(); }

void FlexGrid::refresh_cell(int row, int col) {
    // Forgets what was written to the cell, so that the next paint asks the source. For a cell
    // with nothing written the erase does nothing.
    d->written.erase(Impl::cell_key(row, col));
    d->changed();
    viewport()->update();
}

void FlexGrid::refresh_cells() {
    d->written.clear();
    d->changed();
    viewport()->update();
}

// An estimate for the grid's own storage: vectors count by capacity, merge_rows at 8 rows a byte,
// and each row height at a flat 32 bytes. The source and the texts written over it are not
// included.
std::size_t FlexGrid::memory_bytes() const {
    std::size_t b = sizeof(Impl) + d->style_table.capacity() * sizeof(CellStyle) + d->merge_rows.capacity() / 8;
    for (const Column& cl : d->columns)
        b += sizeof(Column) + cl.cells.capacity() * sizeof(Slot) + cl.pool.capacity() +
             cl.styles.capacity() * sizeof(std::uint16_t);
    b += d->row_height_px.size() * 32;
    return b;
}

// ------------------------------------------------------------ events

namespace {
int vb_button(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}
int vb_shift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? vbShiftMask : 0) | (m & Qt::ControlModifier ? vbCtrlMask : 0) |
           (m & Qt::AltModifier ? vbAltMask : 0);
}
}  // namespace

void FlexGrid::mousePressEvent(QMouseEvent* e) {
    const QPoint vp = e->position().toPoint();
    // rowAt and columnAt give -1 beside the cells, and that is kept as -1 and not shifted by the
    // fixed count, which would make it look like a fixed cell.
    const int vr = rowAt(vp.y()), vc = columnAt(vp.x());
    d->mouse_row = vr < 0 ? -1 : vr + d->fixed_rows;
    d->mouse_col = vc < 0 ? -1 : vc + d->fixed_cols;
    // mouseDoubleClickEvent and the filter for fixed cells compare the next press with this cell
    // to tell a double click from two presses.
    d->press_row = d->mouse_row;
    d->press_col = d->mouse_col;
    // Handlers get positions from the grid's own corner, fixed rows and columns included, in
    // twips, as CellLeft and CellTop give them.
    const QPoint gp = viewport()->mapTo(this, vp);
    // Only the left button moves the current cell, before MouseDown is raised
    // (its handler reads the clicked cell as Row/Col and RowSel/ColSel). A
    // right click leaves the cell made current by the last left click or by
    // code (context menus act on it).
    if (e->button() == Qt::LeftButton) QTableView::mousePressEvent(e);
    const PressPlace place(e->globalPosition().toPoint());
    emit MouseDown(vb_button(e->button()), vb_shift(e->modifiers()), px_to_twips(gp.x()), px_to_twips(gp.y()));
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e) {
    // The base class sees just the left button here, matching mousePressEvent, so that it never
    // gets a release without its press.
    if (e->button() == Qt::LeftButton) QTableView::mouseReleaseEvent(e);
    const QPoint vp = e->position().toPoint();
    const QPoint gp = viewport()->mapTo(this, vp);
    emit MouseUp(vb_button(e->button()), vb_shift(e->modifiers()), px_to_twips(gp.x()), px_to_twips(gp.y()));
    // Click follows MouseUp, and only if the button came up inside the viewport: a press dragged
    // out of the grid ends with MouseUp alone.
    if (viewport()->rect().contains(vp)) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    // Both presses on one cell make a double click of the grid; a second
    // press on another cell (the pointer crossed a border in between) is a
    // press of that cell.
    const QPoint vp = e->position().toPoint();
    const int vr = rowAt(vp.y()), vc = columnAt(vp.x());
    const int r = vr < 0 ? -1 : vr + d->fixed_rows, c = vc < 0 ? -1 : vc + d->fixed_cols;
    if (r != d->press_row || c != d->press_col) {
        // Goes through the whole press handling, which also records the new cell, so that a
        // further quick press there can count as a double click.
        mousePressEvent(e);
        return;
    }
    if (e->button() == Qt::LeftButton) QTableView::mouseDoubleClickEvent(e);
    // A true double click raises DblClick with no second MouseDown. The release that follows still
    // raises MouseUp and Click.
    emit DblClick();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint vp = e->position().toPoint();
    const int vr = rowAt(vp.y()), vc = columnAt(vp.x());
    d->mouse_row = vr < 0 ? -1 : vr + d->fixed_rows;
    d->mouse_col = vc < 0 ? -1 : vc + d->fixed_cols;
    QTableView::mouseMoveEvent(e);
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    // The keypad's own mark does not count as a modifier, so the keypad's Enter and arrows work
    // like the main ones.
    const bool unmodified = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (unmodified && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // A held key presses the cell once; its repeats are accepted and do nothing. Without a
        // current cell the event is ignored, which lets it go on to the parent.
        if (e->isAutoRepeat() || press_current_cell(vbLeftButton)) e->accept();
        else e->ignore();
        return;
    }
    // A current cell in a fixed column (a row's number or name pressed) has
    // no place in the view, whose keys would start from its first cell: the
    // arrows move from the current cell itself, and the other keys from the
    // row's first scrolling cell.
    if (d->structure_dirty || d->selection_dirty) d->flush();
    const int vr = d->row - d->fixed_rows;
    // Tells whether the current row has a scrolling cell in the view to act on. It is false in the
    // heading rows and in a grid without scrolling columns.
    const bool in_rows = vr >= 0 && vr < d->model->rows_ && d->model->cols_ > 0;
    // Left from the first scrolling cell of a row goes on into its fixed
    // columns (the row's number or name), as a click there does.
    if (in_rows && unmodified && e->key() == Qt::Key_Left && d->fixed_cols > 0 && d->col >= d->fixed_cols) {
        // Columns of width 0 are skipped on both sides: first is the first scrolling column that
        // can be seen, into the nearest fixed one. With 2 fixed columns of which the second has
        // width 0, into goes from 1 to 0.
        int first = d->fixed_cols;
        while (first < d->cols && d->col_width_px(first) <= 0) ++first;
        int into = d->fixed_cols - 1;
        while (into > 0 && d->col_width_px(into) <= 0) --into;
        if (d->col <= first && d->col_width_px(into) > 0) {
            e->accept();
            d->move_current_cell(d->row, into);
            // Scrolls the row into view. The column passed is the one already at the left edge, so
            // the grid does not jump sideways.
            scrollTo(d->model->index(vr, std::max(0, columnAt(0))));
            return;
        }
    }
    if (d->col >= d->fixed_cols || !in_rows) {
        QTableView::keyPressEvent(e);
        return;
    }
    int r = d->row, c = d->col;
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A key with a modifier becomes 0, matches no arrow and takes the default branch.
    switch (plain ? e->key() : 0) {
    // Up stops at the first scrolling row instead of entering the headings. Right can leave the
    // fixed columns for the scrolling ones.
    case Qt::Key_Up: r = std::max(d->fixed_rows, r - 1); break;
    case Qt::Key_Down: r = std::min(d->rows - 1, r + 1); break;
    case Qt::Key_Left: c = std::max(0, c - 1); break;
    case Qt::Key_Right: c = std::min(d->cols - 1, c + 1); break;
    default: {
        QItemSelectionModel* sm = selectionModel();
        if (sm) {
            // Gives the view a starting point in the current row without counting as a move. Only
            // what the base class does with the key afterwards reaches currentChanged as one.
            d->syncing = true;
            sm->setCurrentIndex(d->model->index(vr, 0), QItemSelectionModel::NoUpdate);
            d->syncing = false;
        }
        QTableView::keyPressEvent(e);
        return;
    }
    }
    // Accepted even at an edge where nothing moves, so that the arrow does not go on to the
    // parent.
    e->accept();
    if (r == d->row && c == d->col) return;
    d->move_current_cell(r, c);
    if (c >= d->fixed_cols)
        scrollTo(d->model->index(r - d->fixed_rows, c - d->fixed_cols));
    else
        scrollTo(d->model->index(r - d->fixed_rows, std::max(0, columnAt(0))));
}

void FlexGrid::contextMenuEvent(QContextMenuEvent* e) {
    // A right click is handled as its press and release come; the keyboard's
    // menu presses the current cell with the right button.
    if (e->reason() != QContextMenuEvent::Keyboard) {
        e->ignore();
        return;
    }
    e->accept();
    press_current_cell(vbRightButton);
}

// Raises MouseDown, MouseUp and Click for the current cell, as a mouse press at its centre would;
// keyPressEvent and contextMenuEvent use it. Returns false only when there is no current cell, and
// true also when the sequence stops after MouseDown or MouseUp.
bool FlexGrid::press_current_cell(int button) {
    if (d->structure_dirty || d->selection_dirty) d->flush();
    // Kept in locals, since the cursor may change while handlers run. The range check catches the
    // empty grid, whose cursor stays at 0, 0.
    const int r = d->row, c = d->col;
    if (r < 0 || c < 0 || r >= d->rows || c >= d->cols) return false;
    // Brought into view, where a click would find it.
    const int vr = r - d->fixed_rows, vc = c - d->fixed_cols;
    if (vr >= 0 && vr < d->model->rows_ && d->model->cols_ > 0)
        scrollTo(d->model->index(vr, vc >= 0 ? vc : std::max(0, columnAt(0))));
    else if (vc >= 0 && vc < d->model->cols_ && d->model->rows_ > 0)
        scrollTo(d->model->index(std::max(0, rowAt(0)), vc));
    // Read after scrollTo, which may have moved the cell. The values are in twips, like those a
    // real press reports.
    const double x = CellLeft() + CellWidth() / 2, y = CellTop() + CellHeight() / 2;
    // Set as a mouse press would set them, so handlers that read MouseRow and MouseCol find this
    // cell and not the one the pointer was last over.
    d->mouse_row = d->press_row = r;
    d->mouse_col = d->press_col = c;
    // A handler may delete the grid. released tests this pointer before it calls any method, and
    // after a false answer no member is touched again.
    const QPointer<FlexGrid> self(this);
    // The mouse's release does not reach a grid its press disabled or hid,
    // nor one under a pop-up menu the press opened.
    const auto released = [&] { return self && isEnabled() && isVisible() && !QApplication::activePopupWidget(); };
    {
        const PressPlace place(mapToGlobal(QPoint(twips_to_px(x), twips_to_px(y))));
        emit MouseDown(button, 0, x, y);
    }
    if (!released()) return true;
    emit MouseUp(button, 0, x, y);
    if (!released()) return true;
    emit Click();
    return true;
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
    if (d && d->corner && watched == d->corner && event->type() == QEvent::Paint) {
        // Replaces the button's own painting; returning true keeps the paint event from reaching
        // it.
        FlexFixedHeader::paint_corner(d.get(), d->corner);
        return true;
    }
    const bool hview = d && watched == d->hheader->viewport();
    const bool vview = d && watched == d->vheader->viewport();
    const bool corner = d && d->corner && watched == d->corner;
    if (!(hview || vview || corner)) return QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::ToolTip) {
        // A text of the fixed rows or columns drawn cut shows whole in its
        // tooltip, as a scrolling cell's does.
        auto* he = static_cast<QHelpEvent*>(event);
        // Finds the fixed row or column at a pixel by adding up sizes: with rows 16 high, position
        // 20 is past 16 but below 32, so row 1. Past the last fixed one it gives -1.
        auto fixed_index = [&](int pos, bool rows_axis) {
            int acc = 0;
            const int n = rows_axis ? d->fixed_rows : d->fixed_cols;
            for (int i = 0; i < n; ++i) {
                acc += rows_axis ? d->row_height(i) : d->col_width_px(i);
                if (pos < acc) return i;
            }
            return -1;
        };
        int row = -1, col = -1;
        // In each header one axis follows the scrolling sections and is looked up with
        // logicalIndexAt, and the other runs over the fixed cells and is added up. In the corner
        // both are added up.
        if (hview) {
            const int vc = d->hheader->logicalIndexAt(he->pos().x());
            row = fixed_index(he->pos().y(), true);
            col = vc < 0 ? -1 : vc + d->fixed_cols;
        } else if (vview) {
            const int vr = d->vheader->logicalIndexAt(he->pos().y());
            row = vr < 0 ? -1 : vr + d->fixed_rows;
            col = fixed_index(he->pos().x(), false);
        } else {
            row = fixed_index(he->pos().y(), true);
            col = fixed_index(he->pos().x(), false);
        }
        const QString cut = row < 0 || col < 0 ? QString() : cut_cell_text(row, col);
        if (cut.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), cut, static_cast<QWidget*>(watched));
        // Handled here also when nothing shows, so the header does not look for a tooltip of its
        // own.
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        QWidget* w = static_cast<QWidget*>(watched);
        const QPoint p = me->position().toPoint();
        // Which cell of the fixed area is under the mouse.
        auto fixed_index = [&](int pos, bool rows_axis) {
            int acc = 0;
            const int n = rows_axis ? d->fixed_rows : d->fixed_cols;
            for (int i = 0; i < n; ++i) {
                acc += rows_axis ? d->row_height(i) : d->col_width_px(i);
                if (pos < acc) return i;
            }
            return -1;
        };
        if (hview) {
            const int vc = d->hheader->logicalIndexAt(p.x());
            d->mouse_row = fixed_index(p.y(), true);
            d->mouse_col = vc < 0 ? -1 : vc + d->fixed_cols;
        } else if (vview) {
            const int vr = d->vheader->logicalIndexAt(p.y());
            d->mouse_row = vr < 0 ? -1 : vr + d->fixed_rows;
            d->mouse_col = fixed_index(p.x(), false);
        } else {
            d->mouse_row = fixed_index(p.y(), true);
            d->mouse_col = fixed_index(p.x(), false);
        }
        // Brought from the header's or the corner's coordinates to the grid's, so that handlers
        // see one system of positions wherever the press fell.
        const QPoint gp = w->mapTo(this, p);
        // A double click on a fixed cell counts only where its first press
        // fell; elsewhere it is a press of the cell under the pointer.
        QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonDblClick && (d->mouse_row != d->press_row || d->mouse_col != d->press_col))
            type = QEvent::MouseButtonPress;
        // Uses the local type, which may have been turned from a double click into a press; the
        // event itself still says double click.
        if (type == QEvent::MouseButtonPress) {
            d->press_row = d->mouse_row;
            d->press_col = d->mouse_col;
            // A fixed column belongs to its row: a left press on it makes its
            // cell current before MouseDown, as a press on the row's other
            // cells does, so Click and DblClick act on the row pressed. The
            // heading rows leave the current cell where it is.
            if (vview && me->button() == Qt::LeftButton && d->mouse_row >= d->fixed_rows && d->mouse_col >= 0) {
                // The press is consumed by this filter and would not give the grid the focus by
                // itself, so it is set here if the grid's policy accepts focus by click.
                if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
                d->move_current_cell(d->mouse_row, d->mouse_col);
            }
            const PressPlace place(me->globalPosition().toPoint());
            emit MouseDown(vb_button(me->button()), vb_shift(me->modifiers()), px_to_twips(gp.x()), px_to_twips(gp.y()));
        } else if (type == QEvent::MouseButtonRelease) {
            emit MouseUp(vb_button(me->button()), vb_shift(me->modifiers()), px_to_twips(gp.x()), px_to_twips(gp.y()));
            emit Click();
        } else if (type == QEvent::MouseButtonDblClick)
            emit DblClick();
        return true;  // no header resizing or column selection
    }
    default:
        return QTableView::eventFilter(watched, event);
    }
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Stops the echo of push_selection and flush. An invalid index, as when the view loses its
    // current cell, leaves Row and Col as they were.
    if (d->syncing || !current.isValid()) return;
    const int r = current.row() + d->fixed_rows, c = current.column() + d->fixed_cols;
    if (r == d->row && c == d->col) return;
    // Same order of events as in move_current_cell: LeaveCell with the old Row and Col, the other
    // two with the new ones. No flush is queued, since the view has already moved.
    emit LeaveCell();
    d->row = r;
    d->col = c;
    d->row_sel = r;
    d->col_sel = c;
    emit EnterCell();
    emit RowColChange();
}

void FlexGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (d->syncing) return;
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    if (sel.isEmpty()) return;
    // Starts as an inverted range, so the first index sets all four bounds.
    int r1 = INT_MAX, r2 = -1, c1 = INT_MAX, c2 = -1;
    for (const QModelIndex& i : sel) {
        r1 = std::min(r1, i.row());
        r2 = std::max(r2, i.row());
        c1 = std::min(c1, i.column());
        c2 = std::max(c2, i.column());
    }
    r1 += d->fixed_rows;
    r2 += d->fixed_rows;
    c1 += d->fixed_cols;
    c2 += d->fixed_cols;
    // The selection's far corner is the end opposite the current cell. With rows 3 to 5 selected,
    // current row 3 gives RowSel 5 and current row 5 gives RowSel 3, so the direction of a drag is
    // kept.
    const int rs = d->row == r1 ? r2 : r1;
    const int cs = d->col == c1 ? c2 : c1;
    if (rs != d->row_sel || cs != d->col_sel) {
        d->row_sel = rs;
        d->col_sel = cs;
        emit SelChange();
    }
}

void FlexGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (d->corner) d->corner->update();
    // Scroll tells of scrolling alone. CellsMoved, which updateGeometries raises too, means that
    // cells may lie elsewhere now and suits headings kept over a column.
    emit Scroll();
    emit CellsMoved();
}

void FlexGrid::updateGeometries() {
    // The base class goes first, so that whoever answers CellsMoved reads the new places.
    QTableView::updateGeometries();
    emit CellsMoved();
}

QSize FlexGrid::content_size_px() const {
    d->flush();
    const int frame = 2 * frameWidth();
    // The size at which no cell would need scrolling. The headers' lengths cover the scrolling
    // cells, the fixed ones are added, and the frame counts on both sides. Room for scroll bars is
    // not included.
    const int w = frame + (d->fixed_cols > 0 ? d->fixed_cols_width() : 0) + horizontalHeader()->length();
    const int h = frame + (d->fixed_rows > 0 ? d->fixed_rows_height() : 0) + verticalHeader()->length();
    return {w, h};
}

QRect FlexGrid::visible_column_rect(int col) const {
    d->flush();
    if (col < 0 || col >= d->cols) return {};
    const QRect cells = viewport()->geometry();
    // x1 and x2 are the column's edges, lo and hi the strip in which it can be seen, all in pixels
    // of the grid. With a viewport from 64 to 264, a column 64 wide starting at 44 ends at 108 and
    // is clipped to 64 to 108, so 44 wide.
    int x1 = 0, x2 = 0, lo = 0, hi = 0;
    if (col < d->fixed_cols) {
        x1 = frameWidth();
        for (int c = 0; c < col; ++c) x1 += d->col_width_px(c);
        x2 = x1 + d->col_width_px(col);
        lo = frameWidth();
        hi = cells.left();
    } else {
        const int vc = col - d->fixed_cols;
        // The first test covers a column the model does not hold, for which the view has no
        // position.
        if (vc >= model()->columnCount() || isColumnHidden(vc)) return {};
        x1 = cells.left() + columnViewportPosition(vc);
        x2 = x1 + columnWidth(vc);
        lo = cells.left();
        hi = cells.left() + cells.width();
    }
    x1 = std::max(x1, lo);
    x2 = std::min(x2, hi);
    // A column scrolled away or of width 0 gives an empty rectangle, which align_heading_to_column
    // takes as the sign to hide its heading.
    if (x2 <= x1) return {};
    const int top = frameWidth();
    return QRect(x1, top, x2 - x1, std::max(0, height() - 2 * top));
}

QString FlexGrid::cut_cell_text(int row, int col) const {
    // Gives the text if it does not fit its cell on one line, and an empty string if it does. A
    // wrapped text gets no ellipsis, so word wrap gives empty too.
    if (wordWrap()) return {};
    const auto t = d->text(row, col);
    if (t.empty()) return {};
    // Copied before merged_span runs, whose comparisons read more texts and may reuse the buffer t
    // points into. The line ends become blanks as in paint_cell, so that the width measured is
    // that of the text drawn.
    QString text = QString::fromUtf8(t.data(), qsizetype(t.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QFont f = font();
    if (d->style(row, col).bold) f.setBold(true);
    // A merged cell has the room of all its columns, so their widths are added up, those scrolled
    // out of view included.
    const Span s = merged_span(row, col);
    int width = 0;
    for (int k = s.col1; k <= s.col2; ++k) width += d->col_width_px(k);
    if (QFontMetrics(f).horizontalAdvance(text) <= width - 4) return {};
    return text;
}

// Widens a column until its texts can be read, heading rows included, and never narrows it. Merges
// are not considered: each text has to fit this one column.
void FlexGrid::widen_col_to_texts(int col) {
    if (col < 0 || col >= d->cols) return;
    QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetrics fm_plain(plain), fm_bold(bold);
    constexpr int margins = 2 * 2 + 1;  // the cell's text inset on each side, and a pixel of air
    const int now = d->col_width_px(col);
    // Starts at the present width and only grows; comparing the two at the end avoids a model
    // reset when the texts already fit.
    int need = now;
    for (int r = 0; r < d->rows; ++r) {
        const auto t = d->text(r, col);
        if (t.empty()) continue;
        const QFontMetrics& fm = d->style(r, col).bold ? fm_bold : fm_plain;
        QString text = QString::fromUtf8(t.data(), qsizetype(t.size()));
        if (!wordWrap()) {
            // One line: the line ends show as blanks.
            text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            need = std::max(need, fm.horizontalAdvance(text) + margins);
            continue;
        }
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Every word must fit a line; then widen until the wrapped lines fit the row.
        int w = need;
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            w = std::max(w, fm.horizontalAdvance(word) + margins);
        const int row_h = d->row_height(r);
        int widest = margins;
        // The longest line, unwrapped, is as far as widening can help: from that width on no line
        // breaks, and a text with more lines than the row can hold ends the loop there. The great
        // height given to boundingRect leaves just the width to limit the layout.
        for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line) + margins);
        while (w < widest &&
               fm.boundingRect(QRect(0, 0, w - 4, 1 << 20), Qt::TextWordWrap, text).height() > row_h)
            ++w;
        need = std::max(need, w);
    }
    if (need > now) {
        // From here on the column has a width of its own, as if set by setColWidth.
        d->columns[col].width_px = need;
        d->structure_changed();
    }
}

void align_heading_to_column(QWidget* heading, const FlexGrid& grid, int col) {
    // Puts a separate heading widget over a column of the grid, changing its left edge and width
    // and keeping its y and height. It holds for the moment of the call; CellsMoved says when to
    // call it again.
    if (!heading || !heading->parentWidget()) return;
    const QRect r = grid.visible_column_rect(col);
    // A column that cannot be seen gets no heading, which would otherwise stand over another
    // column.
    if (r.isEmpty()) {
        heading->hide();
        return;
    }
    // The heading and the grid share their window, not necessarily a parent.
    QWidget* top = grid.window();
    const QPoint at = heading->parentWidget()->mapFrom(top, grid.mapTo(top, r.topLeft()));
    heading->setGeometry(at.x(), heading->y(), r.width(), heading->height());
    heading->show();
}

}  // namespace qd::ui
