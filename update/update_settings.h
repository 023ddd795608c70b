#pragma once
// The program's settings file "quadrivo.ini" in the program folder: plain
// text (UTF-8 or ASCII, LF or CR LF line ends), one "key=value" a line.
// Empty lines, lines starting with ';' or '#' and "[section]" lines are
// skipped; keys are matched without regard to case; spaces around keys and
// values are dropped; the last line of a key wins; unknown keys are ignored.
//
//   update_url=https://host/path/quad100.zlb   the address of the update file
//
// The address must be a valid https address with a host; any other value is
// refused with a note (for the log) and a message (for the user, who asked
// for it), and the program's own address is kept.
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

#include "update/update_container.h"

namespace qd::update {

inline constexpr std::string_view settings_file = "quadrivo.ini";
inline constexpr std::string_view update_url_key = "update_url";
// A settings file is a few lines: a larger one is not read.
inline constexpr std::size_t max_settings_size = 64 * 1024;

struct UpdateAddress {
    QUrl url;            // the address the update downloads from
    bool from_settings = false;  // true: the settings file's value
    std::string note;    // empty, or why the settings file's value was not used (English, for the log)
    // The same for the user (Italian, translated where shown): the value
    // refused and that the program's own address is used.
    std::optional<UpdateMessage> refusal;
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
inline constexpr std::string_view settings_unreadable_message =
    "Il file quadrivo.ini non può essere letto: l'aggiornamento usa l'indirizzo del programma.";


// The update file's address from the settings file of `program_folder`;
// `default_url` when the file or the line is missing, or the value is refused.
UpdateAddress read_update_address(const std::string& program_folder, std::string_view default_url);

// The same over the settings file's bytes (for tests).
UpdateAddress update_address_from_settings(std::string_view bytes, std::string_view default_url);

}  // namespace qd::update
