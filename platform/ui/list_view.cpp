/*
 * Builds a flat list on QTreeWidget whose rows are ListItem objects, and turns the tree's mouse,
 * key and edit events into the list's own signals. Presses by mouse and by key raise MouseDown;
 * item clicks follow through the tree's clicked signal, which press_current_item emits itself for
 * a key. A label edit runs through StartLabelEdit, commitData and closeEditor, which share
 * editing_ and typed_, and ends in a queued finish_label_edit. Sorting takes the rows out and puts
 * them back in order, and runs again after each add_item while sorted_ is set.
 */
#include "platform/ui/list_view.h"
#include "platform/ui/double_clicks.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/keyboard.h"

#include "platform/runtime/error.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace qd::ui {

namespace {

// Reaches initViewItemOption, which is protected in QAbstractItemView, for a view of another
// class. Only the static function is used; no object of this type is made.
struct ItemViewOptions : QAbstractItemView {
    static void init(const QAbstractItemView* v, QStyleOptionViewItem* o)
    {
        // Naming the member through the derived class passes the access check, while the pointer's
        // type still belongs to QAbstractItemView, so it can be called on any view. The call is
        // virtual and runs the view's own override.
        auto f = &ItemViewOptions::initViewItemOption;
        (v->*f)(o);
    }
};

// Shows the whole text of the cell or heading under the mouse when it is
// drawn cut.
class CutTextTips : public QObject {
public:
    // The view is also the parent, so the filter is deleted with it and view_ stays valid for as
    // long as the filter lives.
    explicit CutTextTips(QAbstractItemView* view) : QObject(view), view_(view)
    {
        view->viewport()->installEventFilter(this);
        // A header is a view of its own with its own viewport, so its tooltip events do not pass
        // through the tree's viewport.
        if (auto* tree = qobject_cast<QTreeView*>(view)) tree->header()->viewport()->installEventFilter(this);
    }

protected:
    // True means the tip was dealt with here; false leaves the event to the view, which then shows
    // a cell's or heading's own tooltip.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip) return false;
        auto* he = static_cast<QHelpEvent*>(event);
        QString cut;
        if (watched == view_->viewport()) {
            const QModelIndex index = view_->indexAt(he->pos());
            // A cell with a tooltip of its own shows that one.
            if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
            QStyleOptionViewItem opt;
            ItemViewOptions::init(view_, &opt);
            opt.rect = view_->visualRect(index);
            // The delegate says how wide the cell would like to be, so its margins and tick box
            // count as well as the text: a cell that asks for 140 pixels in a column of 100 is
            // cut.
            if (view_->itemDelegateForIndex(index)->sizeHint(opt, index).width() > opt.rect.width())
                cut = index.data(Qt::DisplayRole).toString();
        } else if (auto* tree = qobject_cast<QTreeView*>(view_)) {
            QHeaderView* h = tree->header();
            const int s = h->logicalIndexAt(he->pos());
            if (s < 0 || !view_->model() || view_->model()->headerData(s, Qt::Horizontal, Qt::ToolTipRole).isValid())
                return false;
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.rect = QRect(h->sectionViewportPosition(s), 0, h->sectionSize(s), h->height());
            opt.section = s;
            opt.text = view_->model()->headerData(s, Qt::Horizontal).toString();
            // The sort arrow takes room from the heading's text, so it has to be in the option
            // before the style is asked for the label's rectangle.
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
                opt.sortIndicator = h->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                  : QStyleOptionHeader::SortUp;
            const int room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h).width();
            if (h->fontMetrics().horizontalAdvance(opt.text) > room) cut = opt.text;
        } else {
            return false;
        }
        // Hides a tip still showing from another cell once the mouse rests on a text that fits.
        if (cut.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), cut, static_cast<QWidget*>(watched));
        return true;
    }

private:
    QAbstractItemView* view_;
};

}  // namespace

void show_cut_texts_in_tooltips(QAbstractItemView* view)
{
    if (view) new CutTextTips(view);
}

void ListItem::setSelected(bool s) { QTreeWidgetItem::setSelected(s); }

int ListItem::Index() const {
    QTreeWidget* t = treeWidget();
    // indexOfTopLevelItem gives -1 for an item it does not find, so that case and an item outside
    // a list both come out as 0.
    return t ? t->indexOfTopLevelItem(const_cast<ListItem*>(this)) + 1 : 0;
}

ListView::ListView(QWidget* parent) : QTreeWidget(parent) {
    install_double_click_rule();
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);  // we sort ourselves, stably
    setColumnCount(0);
    show_cut_texts_in_tooltips(this);
    // A stretched last column would take the leftover width instead of the width set for it, and
    // column_width would report that.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        // The cast holds because add_item makes every row a ListItem; a plain QTreeWidgetItem
        // added through the base class would break it here and in the other casts.
        emit ItemClick(static_cast<ListItem*>(it));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int col) {
        // itemChanged comes for changed texts and flags too, not just ticks. That is why the label
        // edit blocks the list's signals around its own changes.
        if (checkboxes_ && col == 0) emit ItemCheck(static_cast<ListItem*>(it));
    });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int col) { emit ColumnClick(col); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { emit DblClick(); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { emit Click(); });
}

void ListView::StartLabelEdit(ListItem* item) {
    if (!item) return;
    // An edit still open on another label ends here without its hook.
    if (editing_) end_label_edit();
    // Set before the editor opens, since commitData and closeEditor tell a label's edit from an
    // ordinary one by this pointer alone.
    editing_ = item;
    typed_.reset();
    {
        QSignalBlocker quiet(this);
        // add_item leaves items not editable, so the flag is lent for this one edit and taken back
        // when it ends.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    editItem(item, 0);
}

void ListView::commitData(QWidget* editor) {
    // The label's own edit: its text is taken when the edit closes, and the
    // label shows what the after-edit hook keeps, never the text typed.
    if (!editing_) {
        QTreeWidget::commitData(editor);
        return;
    }
    // The base class is not called, so the item keeps its old text for now. If nothing is stored
    // here, closeEditor finds typed_ empty and runs no hook.
    if (auto* box = qobject_cast<QLineEdit*>(editor)) typed_ = box->text();
}

void ListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    ListItem* item = editing_;
    if (!item) {
        QTreeWidget::closeEditor(editor, hint);
        return;
    }
    // The edit's state is taken and cleared before the base class closes the box, so whatever that
    // call sets off finds no edit open.
    const std::optional<QString> typed = std::exchange(typed_, std::nullopt);
    editing_ = nullptr;
    {
        QSignalBlocker quiet(this);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    // The edit ends here: Tab opens no editor on the next cell.
    QTreeWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Escape closes the box without a commit: the label stays, no hook.
    if (hint == QAbstractItemDelegate::RevertModelCache || !typed) return;
    // The editor is still committing here (its key press or focus loss is on
    // the stack): the after-edit hook runs once the commit has returned. The
    // hook may open a message box, whose event loop must not close or
    // refocus an editor that is still in use.
    const QPersistentModelIndex at(indexFromItem(item, 0));
    // The persistent index turns invalid if the row is taken out before the queued call runs;
    // itemFromIndex then gives null and the edit is dropped. With the list as context object, the
    // call is also dropped if the list is destroyed first.
    QMetaObject::invokeMethod(this, [this, at, text = *typed] {
        if (auto* edited = static_cast<ListItem*>(itemFromIndex(at))) finish_label_edit(edited, text);
    }, Qt::QueuedConnection);
}

void ListView::end_label_edit() {
    // Clearing editing_ first makes a second call do nothing. The box is closed through the base
    // class, past this class's closeEditor, so its text reaches no hook.
    ListItem* item = std::exchange(editing_, nullptr);
    if (!item) return;
    QSignalBlocker quiet(this);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // A box still open on the label (the edit ended from code) closes.
    if (QWidget* box = itemWidget(item, 0); box && !isPersistentEditorOpen(item, 0))
        QTreeWidget::closeEditor(box, QAbstractItemDelegate::NoHint);
}

void ListView::finish_label_edit(ListItem* item, const QString& new_text) {
    if (!item) return;
    // True when code confirms the edit while its box is still open. On the queued way from
    // closeEditor, editing_ has already been cleared.
    if (item == editing_) {
        typed_.reset();
        end_label_edit();
    }
    // The hook's answer becomes the label: with "A" shown and "B" typed, a hook that returns "A"
    // refuses the change. The item must outlive the hook, as the result is written to it
    // afterwards.
    const QString kept = after_label_edit_ ? after_label_edit_(item, new_text) : new_text;
    QSignalBlocker quiet(this);
    item->setText(kept);
}

void ListView::mousePressEvent(QMouseEvent* e) {
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 0;
    const Qt::KeyboardModifiers m = e->modifiers();
    // The keys add up as bits: Shift with Ctrl gives 1 | 2 = 3.
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    // The event counts from the viewport; mapped to the list, y includes the header's height.
    const QPoint p = viewport()->mapTo(this, e->position().toPoint());
    {
        const PressPlace place(e->globalPosition().toPoint());
        // Raised before the tree handles the press, so a handler still sees the selection as it
        // was.
        emit MouseDown(button, shift, px_to_twips(p.x()), px_to_twips(p.y()));
    }
    QTreeWidget::mousePressEvent(e);
}

void ListView::keyPressEvent(QKeyEvent* e) {
    // The keypad's own modifier is masked out, otherwise its Enter would not count as unmodified.
    // Shift+Space and the like go to the tree.
    const bool unmodified = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool space = unmodified && e->key() == Qt::Key_Space;
    const bool enter = unmodified && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
    if (!space && !enter) {
        QTreeWidget::keyPressEvent(e);
        return;
    }
    if (e->isAutoRepeat()) {
        e->accept();
        return;
    }
    const QPointer<ListView> self(this);
    if (space) QTreeWidget::keyPressEvent(e);  // the tick and the selection, as ever
    // Space may tick the item and so run ItemCheck handlers, which can destroy the list.
    if (!self) return;
    e->accept();
    press_current_item(vbLeftButton);
}

void ListView::contextMenuEvent(QContextMenuEvent* e) {
    // A right click is handled as its press comes; the keyboard's menu
    // presses the current item with the right button.
    if (e->reason() != QContextMenuEvent::Keyboard) {
        e->ignore();
        return;
    }
    e->accept();
    press_current_item(vbRightButton);
}

void ListView::press_current_item(int button) {
    QTreeWidgetItem* item = currentItem();
    QPoint at;  // in the viewport
    if (item) {
        // The focus makes an item current without choosing it; the key's
        // press chooses it, as the mouse's press on it does, so that what
        // the press leads to (the pop-up's commands, Apri) finds it chosen.
        if (!item->isSelected() && selectionMode() != QAbstractItemView::NoSelection)
            selectionModel()->select(indexFromItem(item, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Scrolled before measuring, since the item's rectangle depends on the scroll position.
        scrollToItem(item);
        at = visualItemRect(item).center();
    } else {
        // The empty part below the items.
        const int n = topLevelItemCount();
        const int below = n > 0 ? visualItemRect(topLevelItem(n - 1)).bottom() + 1 : 0;
        // Four pixels below the last row, but inside the viewport: three rows of 20 pixels end at
        // 60 and give y = 64; in a full list 100 pixels high the limit gives 99.
        at = QPoint(viewport()->width() / 2, std::min(below + 4, std::max(0, viewport()->height() - 1)));
    }
    const QPoint p = viewport()->mapTo(this, at);
    const QPointer<ListView> self(this);
    // The item pressed, unless its press takes it out of the list.
    const QPersistentModelIndex pressed(item ? indexFromItem(item, 0) : QModelIndex());
    {
        const PressPlace place(viewport()->mapToGlobal(at));
        emit MouseDown(button, 0, px_to_twips(p.x()), px_to_twips(p.y()));
    }
    // A right click raises no click; the mouse's release does not reach a
    // list its press disabled or hid, nor one under a pop-up menu it opened.
    if (button != vbLeftButton || !self || !pressed.isValid() || !isEnabled() || !isVisible() ||
        QApplication::activePopupWidget())
        return;
    emit clicked(pressed);  // ItemClick and Click, as the release raises them
}

void ListView::add_column(const QString& key, const QString& text, double width_twips, int alignment) {
    const int c = columnCount();
    setColumnCount(c + 1);
    // keys_ and alignments_ grow together with the columns, so one index serves all three.
    keys_.push_back(key);
    alignments_.push_back(alignment);
    QTreeWidgetItem* h = headerItem();
    h->setText(c, text);
    const Qt::Alignment a = alignment == lvwColumnRight    ? Qt::AlignRight
                            : alignment == lvwColumnCenter ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
    h->setTextAlignment(c, a | Qt::AlignVCenter);
    set_column_width(c, width_twips);
    // Rows already there need the new column's alignment; add_item aligns just the columns that
    // exist when it runs.
    for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setTextAlignment(c, a | Qt::AlignVCenter);
}

void ListView::clear_columns() {
    setColumnCount(0);
    keys_.clear();
    alignments_.clear();
}

double ListView::column_width(int col) const {
    if (col < 0 || col >= columnCount()) return 0;
    return isColumnHidden(col) ? 0 : px_to_twips(columnWidth(col));
}

double ListView::column_width_for_texts(int col) const {
    if (col < 0 || col >= columnCount()) return 0;
    const QFontMetrics fm(font());
    int need = fm.horizontalAdvance(headerItem() ? headerItem()->text(col) : QString());
    for (int i = 0; i < topLevelItemCount(); ++i) need = std::max(need, fm.horizontalAdvance(topLevelItem(i)->text(col)));
    // The widest text in pixels plus 16 for the margins: 84 pixels of text ask for 100.
    return px_to_twips(need + 16);
}

void ListView::set_column_width(int col, double twips) {
    if (col < 0 || col >= columnCount()) return;
    const int px = twips_to_px(twips);
    // Set on every call, so a column hidden by width 0 comes back with any width of a pixel or
    // more.
    setColumnHidden(col, px <= 0);
    if (px > 0) setColumnWidth(col, px);
}

QString ListView::column_key(int col) const { return col >= 0 && col < keys_.size() ? keys_[col] : QString(); }

QString ListView::column_text(int col) const { return headerItem()->text(col); }

ListItem* ListView::add_item(const QString& text, const QString& key, int index) {
    // Checked before the item is made, so a throw leaves the list unchanged.
    if (!key.isEmpty() && find_key(key))
        throw qd::Error("list view: the key \"" + key.toStdString() + "\" is not unique");
    auto* it = new ListItem();
    it->key_ = key;
    it->setText(text);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (checkboxes_ ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    // The box is drawn only once a check state is stored; the flag alone shows none. The item is
    // not in the list yet, so no ItemCheck is raised.
    if (checkboxes_) it->setCheckState(0, Qt::Unchecked);
    for (int c = 0; c < columnCount(); ++c) {
        const int al = c < int(alignments_.size()) ? alignments_[c] : lvwColumnLeft;
        const Qt::Alignment a = al == lvwColumnRight ? Qt::AlignRight : al == lvwColumnCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        it->setTextAlignment(c, a | Qt::AlignVCenter);
    }
    // With three rows, index 2 inserts at row 1 counted from 0, while 0 or 4 appends.
    if (index >= 1 && index <= topLevelItemCount()) insertTopLevelItem(index - 1, it);
    else addTopLevelItem(it);
    // While sorted, `index` decides only the order among equal texts. The item is placed by the
    // texts it has now; setting a sub-item later does not sort again.
    if (sorted_) sort_now();
    return it;
}

ListItem* ListView::ListItems(int i) const {
    if (i < 1 || i > topLevelItemCount()) return nullptr;
    return static_cast<ListItem*>(topLevelItem(i - 1));
}

ListItem* ListView::find_key(const QString& key) const {
    // Several items may have no key, so an empty key matches none of them.
    if (key.isEmpty()) return nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* it = static_cast<ListItem*>(topLevelItem(i));
        if (it->key_ == key) return it;
    }
    return nullptr;
}

void ListView::remove_item(int i) {
    if (i < 1 || i > topLevelItemCount()) return;
    // Taking the item out passes its ownership to the caller, hence the delete.
    delete takeTopLevelItem(i - 1);
}

void ListView::clear_items() { clear(); }

ListItem* ListView::SelectedItem() const {
    const auto sel = selectedItems();
    if (!sel.isEmpty()) return static_cast<ListItem*>(sel.first());
    return nullptr;
}

void ListView::select_item(int i) {
    ListItem* it = ListItems(i);
    if (!it) return;
    const QSignalBlocker b(this);
    clearSelection();
    setCurrentItem(it);
    it->setSelected(true);
    viewport()->update();
}

void ListView::setCheckboxes(bool on) {
    checkboxes_ = on;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = topLevelItem(i);
        if (on) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            // A tick already stored is kept; only items without a state start unticked.
            if (it->data(0, Qt::CheckStateRole).isNull()) it->setCheckState(0, Qt::Unchecked);
        } else {
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            // Removing the stored state takes the box away; clearing the flag alone would leave it
            // drawn.
            it->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

void ListView::setSorted(bool on) {
    sorted_ = on;
    if (on) sort_now();
}

void ListView::setSortKey(int col) {
    sort_key_ = std::max(0, col);
    if (sorted_) sort_now();
}

void ListView::setSortOrder(int order) {
    sort_order_ = order == lvwDescending ? lvwDescending : lvwAscending;
    if (sorted_) sort_now();
}

void ListView::sort_now() {
    const int n = topLevelItemCount();
    if (n < 2) return;
    // Taking the rows out loses the current item and the selection, so both are kept as item
    // pointers, which stay good. Persistent indexes to the rows do not.
    QTreeWidgetItem* current = currentItem();
    const auto selected = selectedItems();
    std::vector<QTreeWidgetItem*> items;
    items.reserve(n);
    {
        const QSignalBlocker b(this);
        // Taken from the end so that no remaining row has to move up; the reverse below restores
        // the shown order, which the stable sort needs for equal texts.
        for (int i = n - 1; i >= 0; --i) items.push_back(takeTopLevelItem(i));
    }
    std::reverse(items.begin(), items.end());
    const int key = sort_key_;
    const bool desc = sort_order_ == lvwDescending;
    std::stable_sort(items.begin(), items.end(), [key, desc](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = QString::compare(a->text(key), b->text(key), Qt::CaseInsensitive);
        // Descending turns the comparison round, not the result, so equal texts keep their order:
        // "b", "A", "a" gives "A", "a", "b" ascending and "b", "A", "a" descending.
        return desc ? c > 0 : c < 0;
    });
    // Stays in force to the end, so putting back the current item and the selection raises no
    // signal of the list.
    const QSignalBlocker b(this);
    QList<QTreeWidgetItem*> list(items.begin(), items.end());
    addTopLevelItems(list);
    if (current) setCurrentItem(current);
    for (QTreeWidgetItem* it : selected) it->setSelected(true);
}

}  // namespace qd::ui
