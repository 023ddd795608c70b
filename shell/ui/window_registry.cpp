#include "shell/ui/window_registry.h"

#include "platform/ui/services.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/translate_captions.h"

#include <QDebug>
#include <QHash>
#include <QStringList>
#include <QMetaObject>
#include <QWidget>

namespace qd::shell::ui {

namespace {
QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> f;
    return f;
}
}  // namespace

void register_window_factory(const QString& name, WindowFactory factory)
{
    factories().insert(name, std::move(factory));
}

bool has_window_factory(const QString& name)
{
    return factories().contains(name);
}

QWidget* create_window(const QString& name)
{
    auto it = factories().find(name);
    if (it == factories().end() || !*it) {
        report_missed_target(QStringLiteral("no window is registered as %1").arg(name));
        return nullptr;
    }
    QWidget* w = nullptr;
    try {
        w = (*it)(MDIForm1::instance());
    } catch (...) {
        // A window that cannot be built says so; the caller sees no window.
        qd::ui::report_current_exception(MDIForm1::instance(), tr_text("Impossibile aprire la finestra."));
        return nullptr;
    }
    if (w && MDIForm1::instance()) MDIForm1::instance()->attach_child(w);
    return w;
}

namespace {
QString window_name(const QWidget* window)
{
    const QString name = window->objectName();
    return name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
}
}  // namespace

bool call_procedure(QWidget* window, const char* procedure)
{
    if (!window) return false;
    if (QMetaObject::invokeMethod(window, procedure, Qt::DirectConnection)) return true;
    report_missed_target(QStringLiteral("%1 has no procedure %2()").arg(window_name(window), QLatin1String(procedure)));
    return false;
}

bool call_procedure(QWidget* window, const char* procedure, bool argument)
{
    if (!window) return false;
    if (QMetaObject::invokeMethod(window, procedure, Qt::DirectConnection, Q_ARG(bool, argument))) return true;
    report_missed_target(
        QStringLiteral("%1 has no procedure %2(bool)").arg(window_name(window), QLatin1String(procedure)));
    return false;
}

void report_missed_target(const QString& what)
{
    qWarning().noquote() << kMissedTarget << what;
}

QWidget* named_control(QWidget* window, const QString& name)
{
    if (!window) return nullptr;
    if (QWidget* w = window->findChild<QWidget*>(name)) return w;
    report_missed_target(QStringLiteral("%1 has no control %2").arg(window_name(window), name));
    return nullptr;
}

bool disables_main_menus(const QWidget* window)
{
    if (!window) return false;
    const QVariant declared = window->property(kDisablesMainMenus);
    if (declared.isValid()) return declared.toBool();
    static const QStringList disabling = {"frmcampionati", "Form_scelta_camp", "frmquadrivo", "Form_f1e",
                                          "Form_f1g",      "form_scomp",       "form_f1L",    "Form_handicap"};
    return disabling.contains(window->objectName());
}

void own_menu_bar(QWidget* window, const QString& title)
{
    if (!window) return;
    window->setProperty(kOwnMenuBar, true);
    window->setProperty(kOwnMenuTitle, title);
}

QString own_menu_title(const QWidget* window)
{
    if (!window || !window->property(kOwnMenuBar).toBool()) return {};
    const QString title = window->property(kOwnMenuTitle).toString();
    return title.isEmpty() ? QStringLiteral(" ") : title;
}

}  // namespace qd::shell::ui
