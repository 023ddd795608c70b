#include "platform/runtime/error.h"

#include <cerrno>
#include <filesystem>

#include <unistd.h>

namespace qd {

FileErrorKind file_error_kind(int sys_error) {
    switch (sys_error) {
        case EROFS: return FileErrorKind::ReadOnly;
        case EACCES:
        case EPERM: return FileErrorKind::NoPermission;
        case ENOSPC:
        case EDQUOT: return FileErrorKind::DiskFull;
        case EFBIG: return FileErrorKind::TooLarge;
        case ENOENT:
        case ENOTDIR: return FileErrorKind::NotFound;
        case EIO: return FileErrorKind::Io;
        default: return FileErrorKind::Other;
    }
}

int folder_write_refusal(const std::string& folder) {
    const std::string path = folder.empty() ? std::string(".") : folder;
    if (::access(path.c_str(), W_OK | X_OK) == 0) return 0;
    const int err = errno;
    return err == EROFS || err == EACCES || err == EPERM ? err : 0;
}

bool folder_refuses_writing(const std::string& folder) { return folder_write_refusal(folder) != 0; }

FileErrorKind write_error_kind(int sys_error, const std::string& path) {
    if ((sys_error == EROFS || sys_error == EACCES || sys_error == EPERM) &&
        folder_refuses_writing(std::filesystem::path(path).parent_path().string()))
        return FileErrorKind::FolderReadOnly;
    return file_error_kind(sys_error);
}

namespace {

// The reason of a kind the user is told by its name; empty for Other.
ErrorReason kind_reason(FileErrorKind kind) {
    switch (kind) {
        case FileErrorKind::ReadOnly: return {"il disco o la cartella è di sola lettura", {}};
        case FileErrorKind::NoPermission: return {"permesso negato dal sistema", {}};
        case FileErrorKind::DiskFull: return {"lo spazio sul disco non basta", {}};
        case FileErrorKind::TooLarge: return {"il file è più grande di quanto il disco o il sistema ammettano", {}};
        case FileErrorKind::NotFound: return {"il file o la cartella non esiste", {}};
        case FileErrorKind::Io: return {"errore di lettura o scrittura del disco", {}};
        case FileErrorKind::FolderReadOnly: return {"la sua cartella è di sola lettura o non permette di scrivere", {}};
        case FileErrorKind::NotHeld:
            return {"la cartella non è più quella aperta all'avvio del programma (spostata, sostituita o "
                    "collegata altrove): niente è stato scritto; chiudere il programma e riavviarlo",
                    {}};
        case FileErrorKind::Other: break;
    }
    return {};
}

}  // namespace

ErrorReason file_error_reason(const FileError& e) {
    if (e.kind() != FileErrorKind::Other) return kind_reason(e.kind());
    return system_error_reason(e.sys_error());
}

ErrorReason system_error_reason(int sys_error) {
    if (const FileErrorKind kind = file_error_kind(sys_error); kind != FileErrorKind::Other) return kind_reason(kind);
    switch (sys_error) {
        case 0: return {};
        case EBUSY:
        case ETXTBSY: return {"il file o la cartella è in uso", {}};
        case EEXIST: return {"esiste già un file con quel nome", {}};
        case EISDIR: return {"al posto del file c'è una cartella", {}};
        case ENOTEMPTY: return {"la cartella non è vuota", {}};
        case ENAMETOOLONG: return {"il nome o il percorso del file è troppo lungo", {}};
        case EMFILE:
        case ENFILE: return {"ci sono troppi file aperti", {}};
        case ENOMEM: return {"la memoria non basta", {}};
        case ELOOP: return {"il percorso contiene troppi collegamenti", {}};
        case EMLINK: return {"il file ha troppi collegamenti", {}};
        case EXDEV: return {"il file non può essere spostato su un altro disco", {}};
        case EOVERFLOW: return {"il file è troppo grande per essere letto", {}};
        case EAGAIN: return {"il file non è disponibile in questo momento", {}};
        case ENXIO:
        case ENODEV: return {"il disco o il dispositivo non è disponibile", {}};
        case ESTALE:
        case ENOTCONN:
        case ETIMEDOUT:
        case ECONNRESET:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH: return {"la cartella di rete non è raggiungibile", {}};
        default: break;
    }
    // The number is for the log (the caller writes the error's own text there).
    return {"si è verificato un errore imprevisto del sistema", {}};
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

ErrorReason record_error_reason(const RecordError& e) {
    if (e.fault() == RecordFault::QuoteInText && !e.text().empty()) {
        // A long text is named by its start.
        constexpr std::size_t kShown = 60;
        std::string text = e.text();
        if (text.size() > kShown) {
            std::size_t cut = kShown;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
            text = text.substr(0, cut) + "...";
        }
        return {"il testo «%1» contiene le virgolette (\"), che il file non può contenere", {text}};
    }
    return record_fault_reason(e.fault());
}

}  // namespace qd
