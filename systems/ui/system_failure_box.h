#pragma once
// The manager's words for a system that could not be saved, duplicated,
// renamed, deleted, copied or opened, shared by every place that touches the
// systems folder: the system named as the user named it and what happened,
// in the interface language; the error's own text goes to the log.
#include <QString>

#include <exception>
#include <string_view>

#include "systems/system_failure.h"

class QWidget;

namespace qd::systems::ui {

QString system_failure_text(SystemOperation operation, std::string_view name, const std::exception_ptr& error,
                            std::string_view new_name = {});

// Tells it in a message box, with the one icon every failure of the systems
// folder has (the exclamation mark).
void tell_system_failure(SystemOperation operation, std::string_view name, const std::exception_ptr& error,
                         std::string_view new_name = {}, const QString& title = {}, QWidget* parent = nullptr);

}  // namespace qd::systems::ui
