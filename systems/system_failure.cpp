/*
 * Turns a failed operation on a saved system into the message shown for it: a heading chosen by
 * operation, then a reason, a line, the systems left over or a raw detail, as the exception
 * allows. The exception arrives as a pointer and is rethrown here, so its type picks the branch
 * that fills the message. Texts stay Italian templates with %1 and %2 beside their arguments, and
 * nothing is displayed here.
 */
#include "systems/system_failure.h"

#include <algorithm>
#include <vector>

#include "systems/system_store.h"

namespace qd::systems {

namespace {

// Only the Duplicate text uses %2; the DeleteAll text takes no argument at all.
const char* heading_of(SystemOperation operation) {
    switch (operation) {
        case SystemOperation::Save: return "Impossibile salvare la scommessa \"%1\".";
        case SystemOperation::Duplicate: return "Impossibile duplicare la scommessa \"%1\" come \"%2\".";
        case SystemOperation::Rename: return "Impossibile rinominare la scommessa \"%1\".";
        case SystemOperation::Delete: return "Impossibile eliminare la scommessa \"%1\".";
        case SystemOperation::DeleteAll: return "Non è stato possibile eliminare tutte le scommesse.";
        case SystemOperation::Copy: return "Impossibile copiare la scommessa \"%1\".";
        case SystemOperation::Open: return "Impossibile aprire la scommessa \"%1\".";
        case SystemOperation::Import: return "Impossibile importare la scommessa \"%1\".";
    }
    // Reached only by a value outside the cases above.
    return "Impossibile salvare la scommessa \"%1\".";
}

// "\"alfa\", \"beta\"" for the names of `left`, each once, at most
// kMaxNamesTold of them; the count of the others.
std::pair<std::string, std::size_t> named_list(const std::vector<ListedSystem>& left) {
    // Entries sharing a name are told once, so both the limit and the count of the others work on
    // distinct names: alfa, beta, alfa counts as two.
    std::vector<std::string> names;
    for (const ListedSystem& s : left)
        if (std::find(names.begin(), names.end(), s.name) == names.end()) names.push_back(s.name);
    std::string text;
    const std::size_t told = std::min(names.size(), kMaxNamesTold);
    for (std::size_t i = 0; i < told; ++i) text += (i ? ", \"" : "\"") + names[i] + "\"";
    // told is at most names.size(), so the unsigned subtraction cannot wrap; 0 means every name is
    // in the text.
    return {text, names.size() - told};
}

}  // namespace

// The general heading is set first and stands unless a branch replaces it. The handlers are tried
// in order, so the specific types must stay ahead of std::exception.
SystemFailureMessage system_failure_message(SystemOperation operation, std::string_view name,
                                            const std::exception_ptr& error, std::string_view new_name) {
    SystemFailureMessage m;
    m.heading = {heading_of(operation), {std::string(name), std::string(new_name)}};
    // Rethrowing a null exception_ptr is undefined, so without an error the heading alone is
    // returned.
    if (!error) return m;
    try {
        std::rethrow_exception(error);
    } catch (const DeleteAllError& e) {
        // None deleted, or some: then the ones left, by their names.
        m.reason = file_error_reason(e);
        if (!e.some_deleted()) {
            m.heading.italian = "Nessuna scommessa è stata eliminata.";
        } else {
            m.heading.italian = "Non è stato possibile eliminare tutte le scommesse.";
            const auto [names, others] = named_list(e.left());
            if (others > 0)
                m.left = {"Restano: %1 e altre %2.", {names, std::to_string(others)}};
            else if (!names.empty())
                m.left = {"Restano: %1.", {names}};
        }
        // The exception's own text is used only when no translated reason was found.
        if (m.reason.italian.empty()) m.detail = e.what();
    } catch (const RecordError& e) {
        m.reason = record_error_reason(e);
        if (m.reason.italian.empty()) {
            m.detail = e.what();
        } else {
            // The line and the damaged-file heading go only with a recognised fault; otherwise the
            // general heading stays beside the raw detail.
            m.line = e.line();
            // A file that opening (or an import, which reads it as the
            // opening does) found wrong is a damaged file.
            if (operation == SystemOperation::Open) m.heading.italian = "Il file della scommessa \"%1\" è danneggiato.";
            if (operation == SystemOperation::Import)
                m.heading.italian = "La scommessa \"%1\" non è stata importata: il suo file è danneggiato.";
        }
    } catch (const SavedSystemRefused& e) {
        m.reason = e.reason();
        m.line = e.line();
        const bool import = operation == SystemOperation::Import;
        // Damage is tested before a changed archive; with neither, the general heading remains.
        // The archive case replaces the arguments too, since its %2 is the archive, not the new
        // name.
        if (e.damaged())
            m.heading.italian = import ? "La scommessa \"%1\" non è stata importata: il suo file è danneggiato."
                                       : "Il file della scommessa \"%1\" è danneggiato.";
        else if (!e.changed_archive().empty())
            m.heading = {import ? "La scommessa \"%1\" non è stata importata: l'archivio %2 è stato modificato dopo il "
                                  "salvataggio."
                                : "Impossibile aprire la scommessa \"%1\": l'archivio %2 è stato modificato dopo il "
                                  "salvataggio.",
                         {std::string(name), e.changed_archive()}};
    } catch (const FileError& e) {
        m.reason = file_error_reason(e);
        if (m.reason.italian.empty()) m.detail = e.what();
    } catch (const SystemNameError& e) {
        m.reason = {"il nome \"%1\" non può stare nell'elenco delle scommesse, che tiene nomi di sole lettere, cifre e @",
                    {e.name()}};
    } catch (const NameHeldError& e) {
        m.reason = {"il nome \"%1\" è già preso nella cartella da qualcosa che non è una scommessa salvata (una "
                    "cartella, per esempio)",
                    {e.name()}};
    } catch (const std::exception& e) {
        m.detail = e.what();
    } catch (...) {
    }
    // An exception not derived from std::exception adds nothing, leaving the heading alone.
    return m;
}

}  // namespace qd::systems
