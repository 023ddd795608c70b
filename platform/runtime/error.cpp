#include "platform/runtime/error.h"

#include <cerrno>

namespace qd {

FileErrorKind file_error_kind(int sys_error) {
    switch (sys_error) {
        case EROFS: return FileErrorKind::ReadOnly;
        case EACCES:
        case EPERM: return FileErrorKind::NoPermission;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FileErrorKind::DiskFull;
        case ENOENT:
        case ENOTDIR: return FileErrorKind::NotFound;
        case EIO: return FileErrorKind::Io;
        default: return FileErrorKind::Other;
    }
}

ErrorReason file_error_reason(const FileError& e) {
    switch (e.kind()) {
        case FileErrorKind::ReadOnly: return {"il disco o la cartella è di sola lettura", {}};
        case FileErrorKind::NoPermission: return {"permesso negato dal sistema", {}};
        case FileErrorKind::DiskFull: return {"lo spazio sul disco non basta", {}};
        case FileErrorKind::NotFound: return {"il file o la cartella non esiste", {}};
        case FileErrorKind::Io: return {"errore di lettura o scrittura del disco", {}};
        case FileErrorKind::NotHeld:
            return {"la cartella non è più quella aperta all'avvio del programma (spostata, sostituita o "
                    "collegata altrove): niente è stato scritto; chiudere il programma e riavviarlo",
                    {}};
        case FileErrorKind::Other: break;
    }
    if (e.sys_error() != 0) return {"errore di sistema n. %1", {std::to_string(e.sys_error())}};
    return {};
}

ErrorReason record_fault_reason(RecordFault fault) {
    switch (fault) {
        case RecordFault::EndsEarly: return {"il file finisce prima del previsto", {}};
        case RecordFault::NumberExpected: return {"al posto di un numero c'è un altro valore", {}};
        case RecordFault::BooleanExpected: return {"al posto di un valore sì / no c'è un altro valore", {}};
        case RecordFault::OutOfRange: return {"un valore è fuori dai limiti ammessi", {}};
        case RecordFault::BadText: return {"un testo tra virgolette non è scritto correttamente", {}};
        case RecordFault::BadLine: return {"la riga non ha i valori previsti", {}};
        case RecordFault::ExtraItems: return {"ci sono valori dopo la fine dei dati", {}};
        case RecordFault::QuoteInText: return {"un testo contiene le virgolette (\"), che il file non può contenere", {}};
        case RecordFault::NotFinite: return {"un numero non è valido", {}};
        case RecordFault::Other: break;
    }
    return {};
}

}  // namespace qd
