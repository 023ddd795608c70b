#pragma once
// ListView: the list view control in report view, as the archive windows use
// it: column headers with keys, texts, widths (twips) and alignments; items
// with a text, sub-items, a tag, a key, a selected and a checked state; a
// stable sort by one column.
//
// Items are numbered from 1, as in the original (`ListItems(1)` is the first).
// Sub-item i (i >= 1) is the text shown in column i; the item's own text is
// column 0.
//
// Keys: the arrows move the current item; Space and Return (the keypad's
// Enter too) press the current item as a left click on it does (MouseDown,
// ItemClick, Click; Space ticks and selects as ever first), and the
// keyboard's menu (the Menu key, Shift+F10: see keyboard.h) as a right click
// does (MouseDown with the right button), x, y at the item's middle; with
// no current item, the press falls on the list's empty part. A held key's
// repeats press nothing more.
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <optional>

class QAbstractItemView;

namespace qd::ui {

// Lists draw a text too wide for its cell (or column heading) cut with "…":
// resting the mouse on it shows it whole in a tooltip. Installed by the
// list controls themselves; a cell with a tooltip of its own keeps it.
void show_cut_texts_in_tooltips(QAbstractItemView* view);

enum ListColumnAlignment : int { lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2 };
enum ListSortOrder : int { lvwAscending = 0, lvwDescending = 1 };

class ListView;

class ListItem : public QTreeWidgetItem {
public:
    QString Text() const { return text(0); }
    void setText(const QString& t) { QTreeWidgetItem::setText(0, t); }
    // Sub-item i (1-based column beyond the first); empty when never set.
    QString SubItems(int i) const { return text(i); }
    void setSubItems(int i, const QString& t) { QTreeWidgetItem::setText(i, t); }
    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }
    QString Key() const { return key_; }
    bool Selected() const { return isSelected(); }
    void setSelected(bool s);
    bool Checked() const { return checkState(0) == Qt::Checked; }
    void setChecked(bool c) { setCheckState(0, c ? Qt::Checked : Qt::Unchecked); }
    // Position in the list, 1-based.
    int Index() const;

private:
    friend class ListView;
    ListItem() = default;
    QString tag_;
    QString key_;
};

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // --- column headers ----------------------------------------------------
    // Adds a column at the end; width in twips (0 hides the column's content
    // as the original's width-0 columns did).
    void add_column(const QString& key, const QString& text, double width_twips,
                    int alignment = lvwColumnLeft);
    int column_count() const { return columnCount(); }
    void clear_columns();
    double column_width(int col) const;  // twips
    // The width (twips) column `col` needs to show its heading and every
    // item's text in it whole, with the cell's margins.
    double column_width_for_texts(int col) const;
    void set_column_width(int col, double twips);
    QString column_key(int col) const;
    QString column_text(int col) const;

    // --- items ----------------------------------------------------------------
    // Adds an item at `index` (1-based; 0 or out of range: at the end) and
    // returns it. A non-empty key must be unique: a duplicate key throws
    // qd::Error and adds nothing.
    ListItem* add_item(const QString& text, const QString& key = {}, int index = 0);
    int count() const { return topLevelItemCount(); }
    // Item i (1-based); nullptr out of range.
    ListItem* ListItems(int i) const;
    ListItem* find_key(const QString& key) const;
    void remove_item(int i);  // 1-based; out of range: nothing
    void clear_items();

    // The selected item (the current one in single selection); nullptr if none.
    ListItem* SelectedItem() const;
    // Selects item i (1-based) and makes it current; raises no event.
    void select_item(int i);

    // Check boxes in front of the items.
    bool Checkboxes() const { return checkboxes_; }
    void setCheckboxes(bool on);

    // --- sorting ---------------------------------------------------------------
    // With Sorted true the items are sorted by column SortKey (0 = the item
    // text), SortOrder ascending or descending, comparing texts without regard
    // to case. The sort is stable: items with equal keys keep their order, so
    // a second sort on another key keeps the first order among equals.
    // Setting Sorted, SortKey or SortOrder while Sorted is true sorts at once;
    // items added while Sorted is true are sorted at once.
    bool Sorted() const { return sorted_; }
    void setSorted(bool on);
    int SortKey() const { return sort_key_; }
    void setSortKey(int col);
    int SortOrder() const { return sort_order_; }
    void setSortOrder(int order);

    // --- in-place label editing ------------------------------------------------
    // Begins editing the label (text) of `item` in a box over it. Enter, or
    // the focus leaving the box, confirms the edit (the text unchanged
    // included): the box closes and the after-edit hook receives the item and
    // the text typed and returns the text the label keeps (without a hook the
    // new text stays). The hook runs after the box has finished committing
    // and is closed, so it may show a message box. Escape closes the box and
    // changes nothing: the label stays, no hook.
    using AfterLabelEdit = std::function<QString(ListItem* item, const QString& new_text)>;
    void set_after_label_edit(AfterLabelEdit hook) { after_label_edit_ = std::move(hook); }
    void StartLabelEdit(ListItem* item);
    // What a confirmed edit does (the editor calls it; tests may too).
    void finish_label_edit(ListItem* item, const QString& new_text);

signals:
    void ColumnClick(int column);             // a column header was clicked (0 = first)
    void ItemClick(qd::ui::ListItem* item);  // the user clicked an item
    void ItemCheck(qd::ui::ListItem* item);  // the user changed an item's tick
    void Click();                            // any click on the list
    void DblClick();
    // Any mouse button pressed on the list (also off the items); button and
    // shift as FlexGrid::MouseDown, x, y in twips from the list's top-left.
    void MouseDown(int button, int shift, double x, double y);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void sort_now();
    // The press of the current item by a key (see Keys above).
    void press_current_item(int button);
    // The label's edit ends (its box closed when still open), no hook.
    void end_label_edit();
    AfterLabelEdit after_label_edit_;
    ListItem* editing_ = nullptr;
    std::optional<QString> typed_;  // the text the open edit's box committed
    bool checkboxes_ = false;
    bool sorted_ = false;
    int sort_key_ = 0;
    int sort_order_ = lvwAscending;
    QStringList keys_;
    std::vector<int> alignments_;
};

}  // namespace qd::ui
