#include "platform/ui/twips.h"

#include "platform/ui/forms.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <cmath>

namespace qd::ui {

int twips_to_px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

double px_to_twips(int px) { return px * kTwipsPerPixel; }

QWidget* window_frame(QWidget* w) {
    if (w && w->isWindow() == false) {
        if (QMdiSubWindow* sub = mdi_frame_of(w)) return sub;
    }
    return w;
}

const QWidget* window_frame(const QWidget* w) { return window_frame(const_cast<QWidget*>(w)); }

namespace {
QRect frame_rect(const QWidget* w) {
    const QWidget* f = window_frame(w);
    // A top-level window's position is its frame's; its size is the client size
    // plus what the window system adds, which we cannot know offscreen: use geometry.
    return f->geometry();
}
void set_rect(QWidget* w, const QRect& r) {
    if (QMdiSubWindow* sub = w ? mdi_frame_of(w) : nullptr) {
        set_window_frame_rect(sub, w, r);
        return;
    }
    // The frame itself, sized by the window's code: the same rule.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        if (QWidget* window = window_in_frame(sub)) {
            set_window_frame_rect(sub, window, r);
            return;
        }
    }
    window_frame(w)->setGeometry(r);
}
}  // namespace

double left_twips(const QWidget* w) { return px_to_twips(frame_rect(w).x()); }
double top_twips(const QWidget* w) { return px_to_twips(frame_rect(w).y()); }
double width_twips(const QWidget* w) { return px_to_twips(frame_rect(w).width()); }
double height_twips(const QWidget* w) { return px_to_twips(frame_rect(w).height()); }

void set_left_twips(QWidget* w, double twips) {
    QRect r = frame_rect(w);
    r.moveLeft(twips_to_px(twips));
    set_rect(w, r);
}
void set_top_twips(QWidget* w, double twips) {
    QRect r = frame_rect(w);
    r.moveTop(twips_to_px(twips));
    set_rect(w, r);
}
void set_width_twips(QWidget* w, double twips) {
    QRect r = frame_rect(w);
    r.setWidth(std::max(0, twips_to_px(twips)));
    set_rect(w, r);
}
void set_height_twips(QWidget* w, double twips) {
    QRect r = frame_rect(w);
    r.setHeight(std::max(0, twips_to_px(twips)));
    set_rect(w, r);
}
void move_twips(QWidget* w, double left, double top, double width, double height) {
    set_rect(w, QRect(twips_to_px(left), twips_to_px(top), std::max(0, twips_to_px(width)),
                      std::max(0, twips_to_px(height))));
}

double scale_width_twips(const QWidget* w) { return px_to_twips(w->width()); }
double scale_height_twips(const QWidget* w) { return px_to_twips(w->height()); }

}  // namespace qd::ui
