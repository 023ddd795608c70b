#pragma once
// Small pieces shared by the Formula 1 analysis windows.
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "platform/ui/window_parts.h"

namespace qd::f1analysis::ui {

QString q(const std::string& s);
using qd::ui::panel;
using qd::ui::set_back;
QLabel* label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h,
              const QColor& fore, const QColor& back = QColor(), bool centred = false);
QPushButton* button(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h);
QColor rgb(std::uint32_t rrggbb);
// Shows or hides a window together with its frame in the main window.
void set_window_visible(QWidget* window, bool visible);
bool window_visible(const QWidget* window);
// A grid sized by its rows and columns in twips also holds its own frame, so
// that rows and columns that fit show without scroll bars.
void add_grid_frame(QWidget* grid);

}  // namespace qd::f1analysis::ui
