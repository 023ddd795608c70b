#pragma once
// Small pieces the windows are built from: a coloured background and a panel
// placed in twips.
#include <QColor>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace qd::ui {

// Paints the widget's background in `c`.
void set_back(QWidget* w, const QColor& c);
// A child panel named `name` at (l, t, w, h) twips; its background painted
// in `back` when that is a valid colour.
QWidget* panel(QWidget* parent, const char* name, double l, double t, double w, double h, const QColor& back);

// Controls named as the windows name them (captions in UTF-8): a button,
// enabled or not; a caption label; a label whose text is a value, never a
// caption to translate.
QPushButton* named_button(const char* name, const char* caption, QWidget* parent, bool enabled);
QLabel* named_label(const char* name, const char* caption, QWidget* parent);
QLabel* value_label(const char* name, QWidget* parent);

// A key filter on a text box: a typed character (its code; backspace 8) that
// `accepts` refuses is dropped. Keys that type nothing (arrows, Delete) pass,
// and so do Tab, Shift+Tab and Escape, which move the focus or leave.
void filter_typed_keys(QWidget* box, std::function<bool(int key_code)> accepts);

}  // namespace qd::ui
