#include "platform/ui/controls.h"
#include "platform/ui/double_clicks.h"
#include "platform/ui/guards.h"
#include "platform/ui/list_view.h"

#include <QFocusEvent>
#include <QSignalBlocker>

namespace qd::ui {

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    // textChanged comes synchronously for the user's edits and for setText,
    // and only when the text really changes.
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) { emit Change(); });
}

void TextBox::setText(const QString& t) {
    if (t == text()) return;
    QLineEdit::setText(t);
    if (!hasFocus()) setCursorPosition(0);
}

void TextBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (moves_focus(e->reason())) setCursorPosition(0);
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    install_double_click_rule();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!quiet_) emit Click();
    });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
        if (!quiet_) emit Change();
    });
}

void ComboBox::setListIndex(int index) {
    if (index < -1 || index >= count()) return;
    if (index == currentIndex()) return;
    setCurrentIndex(index);
}

void ComboBox::AddItem(const QString& text, int index) {
    const int before = currentIndex();
    const QString edit = isEditable() ? currentText() : QString();
    quiet_ = true;
    if (index < 0 || index > count()) addItem(text);
    else insertItem(index, text);
    if (before == -1 && currentIndex() != -1) {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(edit);
    }
    quiet_ = false;
}

void ComboBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) return;
    removeItem(index);
}

void ComboBox::Clear() {
    quiet_ = true;
    clear();
    quiet_ = false;
}

void ComboBox::setText(const QString& t) {
    const int i = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        setListIndex(i);
        if (isEditable() && currentText() != t) setEditText(t);
    } else if (isEditable()) {
        if (currentText() != t) setEditText(t);
    }
}

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    install_double_click_rule();
    setSelectionMode(QAbstractItemView::SingleSelection);
    show_cut_texts_in_tooltips(this);
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!quiet_) emit Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { emit DblClick(); });
}

void ListBox::setListIndex(int index) {
    if (index < -1 || index >= count()) return;
    if (index == currentRow()) return;
    if (index == -1) {
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(index);
    }
}

QString ListBox::List(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void ListBox::AddItem(const QString& text, int index) {
    quiet_ = true;
    const int before = currentRow();
    if (index < 0 || index > count()) index = count();
    insertItem(index, text);
    new_index_ = index;
    if (before == -1 && currentRow() != -1) setCurrentRow(-1);
    quiet_ = false;
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= count()) return;
    delete takeItem(index);
}

void ListBox::Clear() {
    quiet_ = true;
    clear();
    new_index_ = -1;
    quiet_ = false;
}

QString ListBox::Text() const { return List(currentRow()); }

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::stateChanged, this, [this](int) { emit Click(); });
}

int CheckBox::Value() const {
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::setValue(int v) {
    const Qt::CheckState s = v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    if (s == Qt::PartiallyChecked) setTristate(true);
    if (s != checkState()) setCheckState(s);
}

}  // namespace qd::ui
