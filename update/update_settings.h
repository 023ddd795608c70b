#pragma once
// The program's settings file "quadrivo.ini" in the program folder: plain
// text (UTF-8 or ASCII, LF or CR LF line ends), one "key=value" a line.
// Empty lines, lines starting with ';' or '#' and "[section]" lines are
// skipped; keys are matched without regard to case; spaces around keys and
// values are dropped; the last line of a key wins; unknown keys are ignored.
//
//   update_url=https://host/path/quad100.zlb   the address of the update file
//   update_ca_file=myserver.pem                the certificates the update
//                                              trusts besides the system's
//
// The address must be a valid https address with a host; any other value is
// refused with a note (for the log) and a message (for the user, who asked
// for it), and the program's own address is kept.
//
// The certificate file (a path of its own, or one in the program folder) holds
// one or more certificates in PEM form (or one in DER form): the server's own
// certificate when it signed it itself, or the authority's that signed it.
// The update's download then trusts them as it trusts the system's. A file
// that cannot be read, or holds no certificate, is refused in the same way:
// the system's certificates alone are trusted.
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

#include "update/update_container.h"

namespace qd::update {

inline constexpr std::string_view settings_file = "quadrivo.ini";
inline constexpr std::string_view update_url_key = "update_url";
inline constexpr std::string_view update_ca_file_key = "update_ca_file";
// A certificate file is a few kilobytes: a larger one is not read.
inline constexpr std::size_t max_certificate_file_size = 1024 * 1024;
// A settings file is a few lines: a larger one is not read.
inline constexpr std::size_t max_settings_size = 64 * 1024;

struct UpdateAddress {
    QUrl url;            // the address the update downloads from
    bool from_settings = false;  // true: the settings file's value
    std::string note;    // empty, or why the settings file's value was not used (English, for the log)
    // The same for the user (Italian, translated where shown): the value
    // refused and that the program's own address is used.
    std::optional<UpdateMessage> refusal;

    // update_ca_file as written (empty without the line).
    std::string certificates_file;
    // Its certificates, trusted besides the system's (read_update_address).
    QList<QSslCertificate> certificates;
    // Why the file's certificates are not trusted: for the log (English) and
    // for the user (Italian, %1 the file as written).
    std::string certificates_note;
    std::optional<UpdateMessage> certificates_refusal;
};

// The user's messages (Italian; %1 the value refused, as written, cut when long).
inline constexpr std::string_view address_not_https_message =
    "L'indirizzo di aggiornamento \"%1\" scritto in quadrivo.ini non è usato perché non è un indirizzo https: "
    "l'aggiornamento usa l'indirizzo del programma.";
inline constexpr std::string_view address_invalid_message =
    "L'indirizzo di aggiornamento \"%1\" scritto in quadrivo.ini non è usato perché non è un indirizzo valido: "
    "l'aggiornamento usa l'indirizzo del programma.";
inline constexpr std::string_view address_no_host_message =
    "L'indirizzo di aggiornamento \"%1\" scritto in quadrivo.ini non è usato perché non indica un server: "
    "l'aggiornamento usa l'indirizzo del programma.";
inline constexpr std::string_view address_not_utf8_message =
    "L'indirizzo di aggiornamento \"%1\" scritto in quadrivo.ini non è usato perché non è testo UTF-8: "
    "l'aggiornamento usa l'indirizzo del programma.";
inline constexpr std::string_view certificates_unreadable_message =
    "Il file di certificati \"%1\" indicato in quadrivo.ini non può essere letto: l'aggiornamento si fida soltanto "
    "dei certificati del sistema.";
inline constexpr std::string_view certificates_missing_message =
    "Il file \"%1\" indicato in quadrivo.ini non contiene certificati: l'aggiornamento si fida soltanto dei "
    "certificati del sistema.";
inline constexpr std::string_view settings_unreadable_message =
    "Il file quadrivo.ini non può essere letto: l'aggiornamento usa l'indirizzo del programma.";


// The update file's address from the settings file of `program_folder`;
// `default_url` when the file or the line is missing, or the value is refused.
// With the certificates of update_ca_file read (a relative path is in
// `program_folder`).
UpdateAddress read_update_address(const std::string& program_folder, std::string_view default_url);

// The same over the settings file's bytes, the certificate file named but not
// read (for tests).
UpdateAddress update_address_from_settings(std::string_view bytes, std::string_view default_url);

// Reads the certificates of `address.certificates_file` (relative to
// `program_folder`) into `address`, or notes why it cannot.
void read_update_certificates(const std::string& program_folder, UpdateAddress& address);

}  // namespace qd::update
