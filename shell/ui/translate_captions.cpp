#include "shell/ui/translate_captions.h"

#include "platform/ui/services.h"

#include "shell/mod_var.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace qd::shell::ui {

namespace {

constexpr const char* kSource = "qd_source_caption";
constexpr const char* kSourceTitle = "qd_source_title";

bool has_caption(const QObject* o)
{
    return qobject_cast<const QLabel*>(o) || qobject_cast<const QAbstractButton*>(o) ||
           qobject_cast<const QGroupBox*>(o) || qobject_cast<const QAction*>(o) ||
           qobject_cast<const QMenu*>(o);
}

QString caption_of(const QObject* o)
{
    if (auto* l = qobject_cast<const QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o)) return g->title();
    if (auto* a = qobject_cast<const QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<const QMenu*>(o)) return m->title();
    return {};
}

void show_caption(QObject* o, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
    else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(text);
}

void translate_one(QObject* o)
{
    if (o->property("qd_no_translate").toBool()) return;
    QVariant src = o->property(kSource);
    QString italian = src.isValid() ? src.toString() : caption_of(o);
    if (italian.isEmpty()) return;
    if (!src.isValid()) o->setProperty(kSource, italian);
    show_caption(o, tr_text(italian));
}

}  // namespace

QString tr_text(std::string_view italian)
{
    return QString::fromStdString(mod_var::translate_text(italian));
}

QString tr_text(const QString& italian)
{
    const QByteArray utf8 = italian.toUtf8();
    return tr_text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Walks the controls of one window: not into the main window's client area
// (its child windows translate themselves) nor into other top-level windows.
static void walk(QObject* parent)
{
    for (QObject* o : parent->children()) {
        if (qobject_cast<QMdiArea*>(o)) continue;
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
        // A menu's title is its menu action's text: the action is translated.
        if (has_caption(o) && !qobject_cast<QMenu*>(o)) translate_one(o);
        walk(o);
    }
}

void translate_captions(QWidget* window, bool with_title)
{
    if (!window) return;
    walk(window);
    if (with_title && !window->property("qd_no_translate").toBool()) {
        QVariant src = window->property(kSourceTitle);
        QString italian = src.isValid() ? src.toString() : window->windowTitle();
        if (!italian.isEmpty()) {
            if (!src.isValid()) window->setProperty(kSourceTitle, italian);
            window->setWindowTitle(tr_text(italian));
        }
    }
}

void set_caption(QObject* control, const QString& italian)
{
    if (!control) return;
    auto* w = qobject_cast<QWidget*>(control);
    if (w && !has_caption(control)) {
        w->setProperty(kSourceTitle, italian);
        w->setWindowTitle(tr_text(italian));
        return;
    }
    control->setProperty(kSource, italian);
    show_caption(control, tr_text(italian));
}

QString source_caption(const QObject* control)
{
    QVariant src = control->property(kSource);
    return src.isValid() ? src.toString() : caption_of(control);
}

void install_standard_button_captions()
{
    qd::ui::set_text_translator([](const QString& italian) { return tr_text(italian); });
}

}  // namespace qd::shell::ui
