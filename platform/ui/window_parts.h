#pragma once
// Small pieces the windows are built from: a coloured background and a panel
// placed in twips.
#include <QColor>

class QWidget;

namespace qd::ui {

// Paints the widget's background in `c`.
void set_back(QWidget* w, const QColor& c);
// A child panel named `name` at (l, t, w, h) twips; its background painted
// in `back` when that is a valid colour.
QWidget* panel(QWidget* parent, const char* name, double l, double t, double w, double h, const QColor& back);

}  // namespace qd::ui
