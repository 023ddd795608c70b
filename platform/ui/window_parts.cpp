#include "platform/ui/window_parts.h"

#include <QPalette>
#include <QWidget>

#include "platform/ui/twips.h"

namespace qd::ui {

void set_back(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

QWidget* panel(QWidget* parent, const char* name, double l, double t, double w, double h, const QColor& back)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    move_twips(p, l, t, w, h);
    if (back.isValid()) set_back(p, back);
    return p;
}

}  // namespace qd::ui
