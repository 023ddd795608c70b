#include "platform/ui/window_parts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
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

QPushButton* named_button(const char* name, const char* caption, QWidget* parent, bool enabled)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setEnabled(enabled);
    return b;
}

QLabel* named_label(const char* name, const char* caption, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(name);
    return l;
}

QLabel* value_label(const char* name, QWidget* parent)
{
    QLabel* l = named_label(name, "", parent);
    l->setProperty("qd_no_translate", true);
    return l;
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

namespace qd::ui {

namespace {

class TypedKeyFilter : public QObject {
public:
    TypedKeyFilter(QObject* parent, std::function<bool(int)> accepts) : QObject(parent), accepts_(std::move(accepts)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            int code = 0;
            if (key->key() == Qt::Key_Backspace)
                code = 8;
            else if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape)
                code = 0;  // they move the focus or leave, and type nothing
            else if (!key->text().isEmpty())
                code = key->text().at(0).unicode();
            bool refused = false;
            try {
                refused = code != 0 && !accepts_(code);
            } catch (...) {
                refused = true;
            }
            if (refused) return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(int)> accepts_;
};

}  // namespace

void filter_typed_keys(QWidget* box, std::function<bool(int key_code)> accepts)
{
    if (!box) return;
    box->installEventFilter(new TypedKeyFilter(box, std::move(accepts)));
}

}  // namespace qd::ui
