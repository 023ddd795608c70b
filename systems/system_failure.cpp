#include "systems/system_failure.h"

namespace qd::systems {

namespace {

const char* heading_of(SystemOperation operation) {
    switch (operation) {
        case SystemOperation::Save: return "Impossibile salvare la scommessa \"%1\".";
        case SystemOperation::Duplicate: return "Impossibile duplicare la scommessa \"%1\" come \"%2\".";
        case SystemOperation::Rename: return "Impossibile rinominare la scommessa \"%1\".";
        case SystemOperation::Delete: return "Impossibile eliminare la scommessa \"%1\".";
        case SystemOperation::DeleteAll: return "Impossibile eliminare tutte le scommesse.";
        case SystemOperation::Copy: return "Impossibile copiare la scommessa \"%1\".";
        case SystemOperation::Open: return "Impossibile aprire la scommessa \"%1\".";
    }
    return "Impossibile salvare la scommessa \"%1\".";
}

}  // namespace

SystemFailureMessage system_failure_message(SystemOperation operation, std::string_view name,
                                            const std::exception_ptr& error, std::string_view new_name) {
    SystemFailureMessage m;
    m.heading = {heading_of(operation), {std::string(name), std::string(new_name)}};
    if (!error) return m;
    try {
        std::rethrow_exception(error);
    } catch (const RecordError& e) {
        m.reason = record_fault_reason(e.fault());
        if (m.reason.italian.empty()) {
            m.detail = e.what();
        } else {
            m.line = e.line();
            // A file that opening found wrong is a damaged file.
            if (operation == SystemOperation::Open) m.heading.italian = "Il file della scommessa \"%1\" è danneggiato.";
        }
    } catch (const FileError& e) {
        m.reason = file_error_reason(e);
        if (m.reason.italian.empty()) m.detail = e.what();
    } catch (const std::exception& e) {
        m.detail = e.what();
    } catch (...) {
    }
    return m;
}

}  // namespace qd::systems
