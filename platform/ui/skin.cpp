/*
 * Gives windows and single controls a common look through Qt style sheets and marks them as
 * skinned. A Skin builds its sheet text once from its kind, and the apply calls then compare that
 * exact text with what a widget or its ancestors already carry, so repeated calls set nothing
 * again. Qt passes a widget's sheet down to its descendants, so one sheet on a window covers the
 * controls in it. Dynamic properties link widgets and sheets: one records that a widget was
 * skinned, another is matched by a selector that paints the window background.
 */
#include "platform/ui/skin.h"

#include <QWidget>

namespace qd::ui {

namespace {

// Shared by the apply methods and is_skinned, so that both use the same key. No rule in the sheets
// selects on it: unlike qd_skin_root it changes nothing on screen.
const char* const kSkinProperty = "qd_skinned";

// Light grey surfaces, blue accents, square corners: close to the original
// skin's proportions without copying any of its artwork. A control with the
// focus shows it however it got it: a dotted frame inside a button, a dotted
// frame and a tinted face on a tick box or an option, a blue border round a
// text box, a grid, a list or a scrolling panel, a blue border and a tinted
// face on a list box.
const char* const kCommonSheet = R"(
QWidget { color: #1c2a3a; }
QMainWindow, QMdiArea, QDialog, QWidget[qd_skin_root="true"] { background-color: #e9edf2; }
QGroupBox { border: 1px solid #9fb0c4; border-radius: 3px; margin-top: 8px; padding-top: 4px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #1f4e8c; font-weight: bold; }
QFrame[frameShape="4"], QFrame[frameShape="5"] { color: #9fb0c4; }
QPushButton {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfefe, stop:1 #d5dfeb);
    border: 1px solid #7f95b0; border-radius: 3px; padding: 2px 4px; min-height: 16px;
}
QPushButton:hover { border-color: #2f6fbd; background-color: #e6eef8; }
QPushButton:pressed { background-color: #bccde2; }
QPushButton:disabled { color: #8a96a3; border-color: #b7c2cf; background-color: #e4e8ed; }
QPushButton:default { border: 2px solid #2f6fbd; }
QPushButton:focus { outline: 1px dotted #1c2a3a; }
QCheckBox:focus, QRadioButton:focus { outline: 1px dotted #1c2a3a; background-color: #dce8f7; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit {
    background-color: #ffffff; border: 1px solid #9fb0c4; border-radius: 2px; padding: 1px 3px;
    selection-background-color: #2f6fbd; selection-color: #ffffff;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus {
    border-color: #2f6fbd;
}
QLineEdit:disabled { background-color: #eef1f4; color: #8a96a3; }
QComboBox {
    background-color: #ffffff; border: 1px solid #9fb0c4; border-radius: 2px; padding: 1px 18px 1px 4px;
}
QComboBox:focus { border-color: #2f6fbd; background-color: #e3edf9; }
QComboBox:disabled { background-color: #eef1f4; color: #8a96a3; }
QComboBox QAbstractItemView { selection-background-color: #2f6fbd; selection-color: #ffffff; }
QCheckBox, QRadioButton { spacing: 5px; }
QLabel { background: transparent; }
QTableView, QTreeView, QListView {
    background-color: #ffffff; alternate-background-color: #f3f6fa; border: 1px solid #9fb0c4;
    selection-background-color: #2f6fbd; selection-color: #ffffff;
}
QTableView:focus, QTreeView:focus, QListView:focus { border-color: #2f6fbd; }
QScrollArea[qd_tab_stop="true"] { border: 1px solid transparent; }
QScrollArea[qd_tab_stop="true"]:focus { border-color: #2f6fbd; }
QHeaderView::section {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6f9, stop:1 #d9e1ea);
    border: 0px; border-right: 1px solid #a9b7c8; border-bottom: 1px solid #a9b7c8; padding: 2px 4px;
}
QScrollBar:vertical { background: #e4e9ef; width: 14px; margin: 0; }
QScrollBar:horizontal { background: #e4e9ef; height: 14px; margin: 0; }
QScrollBar::handle { background: #a9bcd3; border: 1px solid #8aa0bb; border-radius: 3px; min-height: 18px; min-width: 18px; }
QScrollBar::handle:hover { background: #86a3c6; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QProgressBar { border: 1px solid #7f95b0; border-radius: 2px; background: #ffffff; text-align: center; }
QProgressBar::chunk { background-color: #3d7fce; }
QTabWidget::pane { border: 1px solid #9fb0c4; }
QTabBar::tab { background: #dde4ec; border: 1px solid #9fb0c4; padding: 3px 10px; }
QTabBar::tab:selected { background: #ffffff; }
QToolTip { background-color: #ffffe1; color: #000000; border: 1px solid #7f95b0; }
)";

// The main window: a slightly darker frame, blue menu highlight.
const char* const kMainSheet = R"(
QMainWindow { background-color: #d8dee6; }
QMdiArea { background-color: #c9d2dd; }
QMenuBar { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f5f7fa, stop:1 #dbe3ec); border-bottom: 1px solid #a9b7c8; }
QMenuBar::item { padding: 3px 9px; background: transparent; }
QMenuBar::item:selected { background-color: #2f6fbd; color: #ffffff; }
QMenuBar::item:disabled { color: #8a96a3; }
QMenu { background-color: #f8f9fb; border: 1px solid #7f95b0; }
QMenu::item { padding: 3px 24px 3px 20px; }
QMenu::item:selected { background-color: #2f6fbd; color: #ffffff; }
QMenu::item:disabled { color: #8a96a3; }
QMenu::separator { height: 1px; background: #c0cad6; margin: 3px 6px; }
QStatusBar { background-color: #dbe3ec; }
)";

}  // namespace

QString skin_style_sheet(Skin::Kind kind) {
    QString s = QString::fromLatin1(kCommonSheet);
    // Appended last because, between rules with the same selector, the later one wins: QMdiArea is
    // #e9edf2 in the common sheet and becomes #c9d2dd here.
    if (kind == Skin::Kind::MainWindow) s += QString::fromLatin1(kMainSheet);
    return s;
}

Skin::Skin(Kind kind) : kind_(kind), sheet_(skin_style_sheet(kind)) {}

void Skin::ApplySkin(QWidget* window) const {
    if (!window) return;
    window->setProperty(kSkinProperty, true);
    // Marks the widgets that paint the window background: real windows, widgets without a parent
    // widget, and Forms even when embedded in another widget. Other containers stay unmarked, so
    // the qd_skin_root rule leaves their background alone. The mark is set before the sheet
    // because Qt does not re-evaluate property selectors by itself when a property changes later.
    if (window->isWindow() || qobject_cast<QWidget*>(window->parent()) == nullptr ||
        window->inherits("qd::ui::Form"))
        window->setProperty("qd_skin_root", true);
    // Setting a sheet makes Qt restyle the widget and its descendants, so an unchanged one is
    // skipped. A different sheet already on the window is replaced, not merged.
    if (window->styleSheet() != sheet_) window->setStyleSheet(sheet_);
}

// Marks the control even when an ancestor supplies the look, so is_skinned answers true either
// way. It never sets qd_skin_root, so a control does not take the window background through that
// rule.
void Skin::ApplySkinControl(QWidget* control) const {
    if (!control) return;
    control->setProperty(kSkinProperty, true);
    // Inside a skinned window the control already has the look.
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget())
        if (p->styleSheet() == sheet_) return;
    // Reached when no ancestor carries exactly this sheet. A skin of the other kind does not
    // count, as its text differs by the main window rules.
    if (control->styleSheet() != sheet_) control->setStyleSheet(sheet_);
}

// Reads the widget's own mark only: a child of a skinned window that was never passed to an apply
// method gives false. So does null, and an unset property, whose invalid QVariant converts to
// false.
bool Skin::is_skinned(const QWidget* w) { return w && w->property(kSkinProperty).toBool(); }

}  // namespace qd::ui
