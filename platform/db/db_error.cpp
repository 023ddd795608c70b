#include "platform/db/db_error.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>

#include <unistd.h>

namespace qd::db {

DbErrorKind kind_of_code(int code) {
    switch (code) {
        case err::read_only: return DbErrorKind::ReadOnly;
        case err::file_in_use:
        case err::exclusive_held: return DbErrorKind::Busy;
        case err::bad_format: return DbErrorKind::Damaged;
        case err::file_not_found: return DbErrorKind::CannotOpen;
        case err::io_error: return DbErrorKind::Io;
        case err::cannot_lock: return DbErrorKind::NoLock;
        case err::duplicate_key:
        case err::null_in_index:
        case err::required_null:
        case err::zero_length:
        case err::field_too_small:
        case err::numeric_overflow: return DbErrorKind::Constraint;
        default: return DbErrorKind::Other;
    }
}

DbErrorKind kind_of_sqlite(int sqlite_code) {
    // A read-only connection met the journal of a change a writer left half
    // done: it cannot undo it, and no reader may read the file before.
    if (sqlite_code == SQLITE_READONLY_ROLLBACK) return DbErrorKind::Unfinished;
    switch (sqlite_code & 0xFF) {
        case SQLITE_READONLY: return DbErrorKind::ReadOnly;   // also the file moved or replaced (READONLY_DBMOVED)
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return DbErrorKind::Busy;
        case SQLITE_FULL: return DbErrorKind::DiskFull;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return DbErrorKind::Damaged;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return DbErrorKind::CannotOpen;
        case SQLITE_IOERR:
        case SQLITE_PROTOCOL: return DbErrorKind::Io;
        case SQLITE_CONSTRAINT:
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH: return DbErrorKind::Constraint;
        default: return DbErrorKind::Other;
    }
}

DbErrorKind kind_of_sqlite(int sqlite_code, const std::string& file, bool creating) {
    const DbErrorKind kind = kind_of_sqlite(sqlite_code);
    if ((kind != DbErrorKind::CannotOpen && kind != DbErrorKind::ReadOnly) || file.empty()) return kind;
    std::error_code ec;
    const std::filesystem::path path(file);
    if (!creating && !std::filesystem::is_regular_file(path, ec)) return kind;   // missing: as it is told
    return folder_refuses_writing(path.parent_path().string()) ? DbErrorKind::FolderReadOnly : kind;
}

DbErrorKind kind_of_file_error(int sys_error, const std::string& file) {
    switch (write_error_kind(sys_error, file)) {
        case FileErrorKind::FolderReadOnly: return DbErrorKind::FolderReadOnly;
        case FileErrorKind::DiskFull: return DbErrorKind::DiskFull;
        default: break;
    }
    return sys_error == EBUSY || sys_error == ETXTBSY ? DbErrorKind::Busy : DbErrorKind::Io;
}

namespace {

// The Italian sentence of a kind: with the subject (%1) and without one.
struct KindText {
    const char* named;
    const char* unnamed;
};

KindText kind_text(DbErrorKind kind) {
    switch (kind) {
        case DbErrorKind::ReadOnly:
            return {"L'archivio %1 non può essere scritto (file di sola lettura o sostituito da un altro programma)",
                    "L'archivio non può essere scritto (file di sola lettura o sostituito da un altro programma)"};
        case DbErrorKind::FolderReadOnly:
            return {"L'archivio %1 non può essere scritto: la sua cartella è di sola lettura o non permette di "
                    "scrivere",
                    "L'archivio non può essere scritto: la sua cartella è di sola lettura o non permette di scrivere"};
        case DbErrorKind::Busy:
            return {"L'archivio %1 è in uso da parte di un altro programma o di un altro utente",
                    "L'archivio è in uso da parte di un altro programma o di un altro utente"};
        case DbErrorKind::DiskFull:
            return {"Lo spazio sul disco non basta per scrivere l'archivio %1",
                    "Lo spazio sul disco non basta per scrivere l'archivio"};
        case DbErrorKind::Damaged:
            return {"L'archivio %1 è danneggiato o non è un archivio del programma",
                    "L'archivio è danneggiato o non è un archivio del programma"};
        case DbErrorKind::CannotOpen:
            return {"Impossibile aprire l'archivio %1 (file mancante o non accessibile)",
                    "Impossibile aprire l'archivio (file mancante o non accessibile)"};
        case DbErrorKind::Io:
            return {"Errore di lettura o scrittura del disco nell'archivio %1",
                    "Errore di lettura o scrittura del disco nell'archivio"};
        case DbErrorKind::Constraint:
            return {"L'archivio %1 non accetta i dati (valore doppio, mancante o troppo lungo)",
                    "L'archivio non accetta i dati (valore doppio, mancante o troppo lungo)"};
        case DbErrorKind::NoLock:
            return {"Impossibile bloccare l'archivio %1 per l'uso: %2", "Impossibile bloccare l'archivio per l'uso: %2"};
        case DbErrorKind::Unfinished:
            return {"L'archivio %1 attende che sia annullata una modifica lasciata a metà da un arresto del programma "
                    "o del computer, ma la sua cartella non può essere scritta",
                    "L'archivio attende che sia annullata una modifica lasciata a metà da un arresto del programma o "
                    "del computer, ma la sua cartella non può essere scritta"};
        case DbErrorKind::Other: break;
    }
    return {"Errore nell'archivio %1 (errore n. %2)", "Errore nell'archivio (errore n. %2)"};
}

// Why a lock could not be taken, for the user.
const char* lock_reason(int sys_error) {
    switch (sys_error) {
        case ENOLCK: return "il servizio dei blocchi dei file non è disponibile (cartella di rete)";
        case EINVAL:
        case EOPNOTSUPP: return "il file system della cartella non gestisce i blocchi dei file";
        case EACCES:
        case EPERM: return "permesso negato dal sistema";
        default: return "errore di sistema n. %1";
    }
}

}  // namespace

bool is_disk_full(const std::exception& e) {
    if (const auto* d = dynamic_cast<const DbError*>(&e)) return d->kind() == DbErrorKind::DiskFull;
    if (const auto* f = dynamic_cast<const FileError*>(&e)) return f->kind() == FileErrorKind::DiskFull;
    return false;
}

DbErrorMessage db_error_message(const DbError& e) {
    DbErrorMessage m;
    const KindText text = kind_text(e.kind());
    const bool named = !e.subject().empty();
    m.italian = named ? text.named : text.unnamed;
    // %1 is always the subject (empty when the unnamed text leaves it out).
    m.values.push_back(e.subject());
    if (e.kind() == DbErrorKind::NoLock) {
        m.reason = lock_reason(e.sys_error());
        m.reason_values.push_back(std::to_string(e.sys_error()));
    } else if (e.kind() == DbErrorKind::Other) {
        m.values.push_back(std::to_string(e.code()));
    }
    return m;
}

}  // namespace qd::db
