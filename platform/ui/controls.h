#pragma once
// Small wrappers that give Qt's input controls the behaviour the windows rely
// on from the original controls: setting a value from code raises the
// control's Change or Click event at once, before the assignment returns, and
// an assignment that leaves the value unchanged raises none. The user's own
// edits and choices raise the same events.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QString>

namespace qd::ui {

// A single-line text box. Change is raised for every change of the text, by
// the user or by setText. A text longer than the box shows its start while
// the box is not being edited: after setText from code, and when the focus
// leaves it for another control (not when a pop-up such as its context menu
// opens, nor when its window loses the activation: see moves_focus).
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    QString Text() const { return text(); }
    void setText(const QString& t);
    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }
signals:
    void Change();
protected:
    void focusOutEvent(QFocusEvent* e) override;
private:
    QString tag_;
};

// A combo box with the original's ListIndex: -1 when nothing is chosen.
// Adding items never chooses one by itself. Click is raised when ListIndex
// changes (by the user or by setListIndex); Change when the user edits the
// text of an editable combo.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    int ListIndex() const { return currentIndex(); }
    // Out-of-range values other than -1 are refused (no change).
    void setListIndex(int index);
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    // Adds an item at `index` (default: at the end) without changing ListIndex.
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int index);
    // Empties the list; ListIndex becomes -1 without a Click.
    void Clear();
    // The text shown: the chosen item's text, or the edit text of an editable combo.
    QString Text() const { return currentText(); }
    // Chooses the item with exactly this text (Click when ListIndex changes);
    // on an editable combo with no such item, the edit text becomes the text.
    void setText(const QString& t);
    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }
signals:
    void Click();
    void Change();
private:
    QString tag_;
    bool quiet_ = false;
};

// A list box with ListIndex (-1 = none); Click is raised when ListIndex changes.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index);
    int ListCount() const { return count(); }
    QString List(int index) const;
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    QString Text() const;  // text of the chosen item, empty when none
    // Index of the last item added.
    int NewIndex() const { return new_index_; }
signals:
    void Click();
    void DblClick();
private:
    int new_index_ = -1;
    bool quiet_ = false;
};

// A check box whose Value is 0 (unticked), 1 (ticked) or 2 (greyed); setting
// a different Value raises Click.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption = {}, QWidget* parent = nullptr);
    int Value() const;
    void setValue(int v);
signals:
    void Click();
};

}  // namespace qd::ui
