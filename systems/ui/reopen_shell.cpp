// The reopening's main-window side: the registered steps of each kind, the
// caption naming the open system, and the shell the systems manager runs
// the reopening over.
#include "systems/ui/reopen_shell.h"

#include <QStringList>
#include "systems/ui/system_failure_box.h"

#include "betting/link_conditions.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/system_windows.h"

namespace qd::systems::ui {

namespace {

// Each Steps type gets its own function-local static, so the four kinds never share a slot. The
// slot is empty until register_reopen_steps fills it; returning a reference lets one function
// serve both for storing the factory and for calling it.
template <class Steps>
std::function<std::unique_ptr<Steps>()>& factory() {
    static std::function<std::unique_ptr<Steps>()> f;
    return f;
}

// Builds the steps at the first request and keeps them in the caller's member, so later requests
// to the same shell get the same object with whatever state it holds. Null when no factory is
// registered for the kind; nothing is kept then, so a later call tries again. The caller must not
// delete the result.
template <class Steps>
Steps* make(std::unique_ptr<Steps>& held) {
    if (!held && factory<Steps>()) held = factory<Steps>()();
    return held.get();
}

QString tr_q(const char* italian) { return QString::fromStdString(mod_var::translate_text(italian)); }

}  // namespace

// The overloads are told apart by the steps type alone. Registering a kind again replaces its
// factory, but steps a shell has already made stay in use.
void register_reopen_steps(std::function<std::unique_ptr<FootballSystemReopenSteps>()> f) {
    factory<FootballSystemReopenSteps>() = std::move(f);
}
void register_reopen_steps(std::function<std::unique_ptr<F1SystemReopenSteps>()> f) {
    factory<F1SystemReopenSteps>() = std::move(f);
}
void register_reopen_steps(std::function<std::unique_ptr<FootballDecompositionReopenSteps>()> f) {
    factory<FootballDecompositionReopenSteps>() = std::move(f);
}
void register_reopen_steps(std::function<std::unique_ptr<F1DecompositionReopenSteps>()> f) {
    factory<F1DecompositionReopenSteps>() = std::move(f);
}

// Clears the same Tag that set_system_name writes; the caption is left as it is.
void forget_system_name() {
    if (auto* main = MDIForm1::instance()) main->setTag({});
}

QString system_caption(const QString& name) {
    return tr_q("Quadrivo Orbis") + QStringLiteral(" - ") + tr_q("Scommessa in linea:") + QStringLiteral("   ") + name;
}

ManagerReopenShell::ManagerReopenShell(QWidget* manager, std::function<void()> close_manager)
    : manager_(manager), close_(std::move(close_manager)) {}

ManagerReopenShell::~ManagerReopenShell() = default;

void ManagerReopenShell::reset_system_conditions() { mod_var::reset_system_conditions(); }

void ManagerReopenShell::set_system_name(const std::string& name) {
    if (auto* main = MDIForm1::instance()) main->setTag(QString::fromStdString(name));
}

void ManagerReopenShell::hide_manager() {
    if (manager_) manager_->hide();
}

// Closing is left to the callback given at construction; an empty one makes this a no-op.
void ManagerReopenShell::close_manager() {
    if (close_) close_();
}

void ManagerReopenShell::show_system_caption(const std::string& name) {
    if (auto* main = MDIForm1::instance()) main->setWindowTitle(system_caption(QString::fromStdString(name)));
}

void ManagerReopenShell::disable_menus() {
    // The list that opens a system keeps the main menus disabled, hidden,
    // until it closes; the windows of the system then keep them so.
    if (manager_) manager_->setProperty(qd::shell::ui::kDisablesMainMenus, true);
    // Comes after the property is set, so the menus are updated with the manager already marked;
    // it runs even when the manager is gone.
    if (auto* main = MDIForm1::instance()) main->update_main_menus();
}

// Pairs with release_redraw: a freeze must be followed by a release, or the main window stays
// locked against repainting.
void ManagerReopenShell::freeze_redraw() { qd::ui::LockWindowUpdate(qd::ui::main_window()); }

void ManagerReopenShell::release_redraw() { mod_dichiarazioni::unlock_window_update(); }

void ManagerReopenShell::process_events() { qd::ui::do_events(); }

void ManagerReopenShell::tell(const std::string& italian) { tell_together({italian}); }

// Each text is translated on its own before joining, because the lookup takes one whole Italian
// text. Two texts give one box with a blank line between them; an empty list gives no box.
void ManagerReopenShell::tell_together(const std::vector<std::string>& italian) {
    QStringList paragraphs;
    for (const std::string& t : italian) paragraphs << QString::fromStdString(mod_var::translate_text(t));
    if (paragraphs.isEmpty()) return;
    qd::ui::MsgBox(paragraphs.join("\n\n"), qd::ui::vbOKOnly | qd::ui::vbInformation, {}, qd::ui::main_window());
}

// Reported as a failed Open, so no new name is passed. If the manager has been destroyed, its
// pointer is null and the box has no parent.
void ManagerReopenShell::show_unreadable(const std::string& name, const std::exception_ptr& error) {
    tell_system_failure(SystemOperation::Open, name, error, {}, QString::fromStdString(mod_var::program_title()),
                        manager_);
}

FootballSystemReopenSteps* ManagerReopenShell::football_system() { return make(football_system_); }
F1SystemReopenSteps* ManagerReopenShell::f1_system() { return make(f1_system_); }
FootballDecompositionReopenSteps* ManagerReopenShell::football_decomposition() {
    return make(football_decomposition_);
}
F1DecompositionReopenSteps* ManagerReopenShell::f1_decomposition() { return make(f1_decomposition_); }

}  // namespace qd::systems::ui
