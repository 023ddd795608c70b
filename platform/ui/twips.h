#pragma once
// Window geometry in twips, as the program's window layouts are written.
// 1440 twips make an inch; at the logical 96 dots per inch of the screen one
// pixel is 15 twips. Every conversion between twips and pixels goes through
// this file.
#include <QRect>

class QWidget;

namespace qd::ui {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerPixel = 15.0;  // 96 logical dots per inch

// Twips to logical pixels, rounded to the nearest pixel (halves away from zero).
int twips_to_px(double twips);
// Logical pixels to twips (exact: a multiple of 15).
double px_to_twips(int px);

// The widget that carries a window's position: the MDI sub-window frame around
// a child window shown in the main window's client area, else the widget itself.
QWidget* window_frame(QWidget* w);
const QWidget* window_frame(const QWidget* w);

// Left / Top / Width / Height of a control or window in twips, relative to its
// container (for an MDI child: its frame in the client area). Setting one of
// them leaves the other three as they were.
double left_twips(const QWidget* w);
double top_twips(const QWidget* w);
double width_twips(const QWidget* w);
double height_twips(const QWidget* w);
void set_left_twips(QWidget* w, double twips);
void set_top_twips(QWidget* w, double twips);
void set_width_twips(QWidget* w, double twips);
void set_height_twips(QWidget* w, double twips);
// All four at once (the original's Move method).
void move_twips(QWidget* w, double left, double top, double width, double height);

// Size of a window's client area in twips (the original's ScaleWidth/ScaleHeight).
double scale_width_twips(const QWidget* w);
double scale_height_twips(const QWidget* w);

}  // namespace qd::ui
