/*
 * Builds labels and buttons at positions given in twips, and shows, hides and tests a window
 * together with the frame that holds it in the main window.
 */
#include "f1analysis/ui/window_parts.h"

#include <QFrame>

#include "platform/ui/twips.h"

namespace qd::f1analysis::ui {

QString q(const std::string& s) { return QString::fromStdString(s); }



QLabel* label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h,
              const QColor& fore, const QColor& back, bool centred)
{
    auto* lb = new QLabel(text, parent);
    lb->setObjectName(name);
    qd::ui::move_twips(lb, l, t, w, h);
    // A back colour left at its default QColor() is invalid and gives a transparent background.
    lb->setStyleSheet(QString("QLabel { color: %1; background: %2; }")
                          .arg(fore.name(), back.isValid() ? back.name() : QString("transparent")));
    if (centred) lb->setAlignment(Qt::AlignCenter);
    return lb;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    qd::ui::move_twips(b, l, t, w, h);
    return b;
}

QColor rgb(std::uint32_t v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

void set_window_visible(QWidget* window, bool visible)
{
    if (!window) return;
    window->setVisible(visible);
    if (QWidget* frame = qd::ui::window_frame(window); frame != window) frame->setVisible(visible);
}

bool window_visible(const QWidget* window)
{
    if (!window) return false;
    const QWidget* frame = qd::ui::window_frame(window);
    // Either one hidden makes the window count as hidden.
    return window->isVisible() && (!frame || frame->isVisible());
}

}  // namespace qd::f1analysis::ui

namespace qd::f1analysis::ui {

// A frame width of 1 adds 2 pixels each way, one per edge. The growth is added to the current
// size, so call it once after each sizing; a widget that is no QFrame is left alone.
void add_grid_frame(QWidget* grid)
{
    auto* frame = qobject_cast<QFrame*>(grid);
    if (!frame) return;
    const int f = 2 * frame->frameWidth();
    frame->resize(frame->width() + f, frame->height() + f);
}

}  // namespace qd::f1analysis::ui
