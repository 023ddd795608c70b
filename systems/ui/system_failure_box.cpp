/*
 * Builds the user's message for a failed operation on a system and shows it in an exclamation box.
 * The wording comes from system_failure_message, while the exception's own text is written to the
 * log on the way, so building the text also logs.
 */
#include "systems/ui/system_failure_box.h"

#include "platform/ui/services.h"

namespace qd::systems::ui {

using qd::ui::reason_text;

QString system_failure_text(SystemOperation operation, std::string_view name, const std::exception_ptr& error,
                            std::string_view new_name) {
    const SystemFailureMessage m = system_failure_message(operation, name, error, new_name);
    // An exception_ptr can be inspected only by rethrowing it. FileError is caught first for its
    // system error number; the last handler keeps exceptions of other types from escaping.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const FileError& e) {
        // The system's error number, which the user is not told, stays in the log.
        qWarning("system %.*s: %s (system error %d)", static_cast<int>(name.size()), name.data(), e.what(),
                 e.sys_error());
    } catch (const std::exception& e) {
        // A string_view need not end in a zero byte, so its length is passed along.
        qWarning("system %.*s: %s", static_cast<int>(name.size()), name.data(), e.what());
    } catch (...) {
    }
    QString text = reason_text(m.heading);
    if (!m.left.italian.empty()) text += QStringLiteral("\n") + reason_text(m.left);
    const QString reason = reason_text(m.reason);
    if (!reason.isEmpty()) {
        if (m.line > 0)
            text += QStringLiteral("\n") + reason_text({"Riga %1: %2.", {std::to_string(m.line), reason.toStdString()}});
        else
            text += QStringLiteral("\n") + qd::ui::sentence_start(reason) + QStringLiteral(".");
    } else if (!m.detail.empty()) {
        // Used only when there is no reason, and added untranslated.
        text += QStringLiteral("\n") + QString::fromStdString(m.detail);
    }
    return text;
}

void tell_system_failure(SystemOperation operation, std::string_view name, const std::exception_ptr& error,
                         std::string_view new_name, const QString& title, QWidget* parent) {
    qd::ui::MsgBox(system_failure_text(operation, name, error, new_name), qd::ui::vbExclamation, title, parent);
}

}  // namespace qd::systems::ui
