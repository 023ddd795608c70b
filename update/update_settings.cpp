/*
 * Turns the settings file into the address an update is fetched from and the extra certificates it
 * trusts. read_update_address loads the bytes, update_address_from_settings picks out the two keys
 * and has address_of judge the address, and read_update_certificates then loads the certificate
 * file named there. The order matters: the last step works on the certificates_file the parsing
 * step filled in. A bad value does not throw: the default is kept and the result carries a log
 * note and a user message.
 */
#include "update/update_settings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace qd::update {

namespace {

// Works on the view without copying. A CR is dropped at the back only, which is what makes CR LF
// files work, as lines are cut at LF.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Folds A to Z only, so the result does not depend on the locale; other bytes must match exactly.
bool same_key(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Decodes and encodes again: a bad byte decodes to U+FFFD, which encodes as three other bytes, so
// the result differs from the input. A lone byte E8 comes back as EF BF BD.
bool valid_utf8(std::string_view s)
{
    const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    const QByteArray back = q.toUtf8();
    return std::string_view(back.constData(), static_cast<std::size_t>(back.size())) == s;
}

// Leaves from_settings false. With note and refusal left empty the default is simply in use; with
// both set, a written value was turned down.
UpdateAddress fallback(std::string_view default_url, std::string note = {},
                       std::optional<UpdateMessage> refusal = std::nullopt)
{
    UpdateAddress a;
    a.url = QUrl(QString::fromUtf8(default_url.data(), static_cast<qsizetype>(default_url.size())));
    a.note = std::move(note);
    a.refusal = std::move(refusal);
    return a;
}

// A value as the user is shown it: valid UTF-8 (a byte that is not becomes
// U+FFFD), at most 100 characters (then "...").
std::string shown_value(std::string_view value)
{
    // Counted in UTF-16 units: a value of 150 is cut to 100 and shown as 103 with the dots.
    constexpr qsizetype shown_length = 100;
    QString q = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    if (q.size() > shown_length) q = q.left(shown_length) + "...";
    return q.toStdString();
}

}  // namespace

namespace {

// The first check that fails gives the reason. No value means the key is absent and the default is
// used without a note; a key written with nothing after it is a value, and is refused as not an
// address.
UpdateAddress address_of(std::optional<std::string_view> value, std::string_view default_url)
{
    if (!value) return fallback(default_url);
    const std::string shown(*value);
    const std::string refused = std::string(settings_file) + ": " + std::string(update_url_key) + " \"" + shown +
                                "\" refused (" ;
    const auto refusal = [&](std::string_view italian) {
        return UpdateMessage{std::string(italian), {shown_value(*value)}};
    };
    // Must come before the QUrl is built: decoding replaces bad bytes, so the address checked
    // would not be the one written.
    if (!valid_utf8(*value))
        return fallback(default_url, refused + "not UTF-8 text); the program's address is used",
                        refusal(address_not_utf8_message));
    // Strict mode makes a malformed address invalid, where QUrl's default mode would try to mend
    // it.
    const QUrl url(QString::fromUtf8(value->data(), static_cast<qsizetype>(value->size())), QUrl::StrictMode);
    // An address without a scheme, such as "host/file.zlb", can be a valid QUrl, hence the test
    // for a relative one.
    if (!url.isValid() || url.isRelative())
        return fallback(default_url, refused + "not an address); the program's address is used",
                        refusal(address_invalid_message));
    if (url.scheme() != "https")
        return fallback(default_url, refused + "only https addresses are used); the program's address is used",
                        refusal(address_not_https_message));
    if (url.host().isEmpty())
        return fallback(default_url, refused + "no host); the program's address is used",
                        refusal(address_no_host_message));
    UpdateAddress a;
    a.url = url;
    a.from_settings = true;
    return a;
}

// The bytes of a file of at most `limit` bytes; nullopt when it cannot be read.
std::optional<std::string> read_small_file(const fs::path& file, std::size_t limit)
{
    // The error_code overloads report a failure as a result instead of throwing; a folder of that
    // name is turned down here as well.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    // The size is tested before the file is opened, so an oversized file is not loaded into
    // memory. A file of exactly `limit` bytes is accepted.
    const auto size = fs::file_size(file, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

UpdateAddress update_address_from_settings(std::string_view bytes, std::string_view default_url)
{
    // With the byte order mark left in, a key on the first line would start with three extra bytes
    // and match nothing.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // Optional, so that address_of can tell a missing line from an empty value. The certificate
    // file needs no such difference: empty means none.
    std::optional<std::string_view> value;
    std::string certificates_file;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        const std::string_view line = trim(bytes.substr(0, nl));
        bytes = nl == std::string_view::npos ? std::string_view() : bytes.substr(nl + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') continue;
        // Only the first '=' separates, so an address with a query such as "?a=b" stays whole.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        // Each match overwrites the one before. If the last address is refused, the default is
        // used, not an earlier line's address.
        if (same_key(key, update_url_key)) value = trim(line.substr(eq + 1));
        else if (same_key(key, update_ca_file_key)) certificates_file = trim(line.substr(eq + 1));
    }
    // The certificate file is kept whatever became of the address, so it also applies when the
    // default address is used.
    UpdateAddress a = address_of(value, default_url);
    a.certificates_file = std::move(certificates_file);
    return a;
}

void read_update_certificates(const std::string& program_folder, UpdateAddress& address)
{
    // Old results go first, so a second call on the same address leaves nothing stale. Afterwards
    // there are either certificates, or a note with its refusal, or none of these when no file is
    // named.
    address.certificates.clear();
    address.certificates_note.clear();
    address.certificates_refusal.reset();
    const std::string& written = address.certificates_file;
    if (written.empty()) return;
    const auto refuse = [&](std::string_view why, std::string_view italian) {
        address.certificates_note = std::string(settings_file) + ": " + std::string(update_ca_file_key) + " \"" +
                                    written + "\" refused (" + std::string(why) +
                                    "); the system's certificates alone are trusted";
        address.certificates_refusal = UpdateMessage{std::string(italian), {shown_value(written)}};
    };
    if (!valid_utf8(written)) return refuse("not UTF-8 text", certificates_unreadable_message);
    const fs::path given(written);
    // A relative path starts from the program folder, not from the process's current directory.
    const fs::path file = given.is_absolute() ? given : fs::path(program_folder) / given;
    const std::optional<std::string> bytes = read_small_file(file, max_certificate_file_size);
    if (!bytes) return refuse("the file cannot be read", certificates_unreadable_message);
    const QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
    // PEM is tried first, and DER only when that finds nothing.
    QList<QSslCertificate> found = QSslCertificate::fromData(data, QSsl::Pem);
    if (found.isEmpty()) found = QSslCertificate::fromData(data, QSsl::Der);
    // Null entries are removed before the emptiness test, so a list of nothing but null
    // certificates counts as no certificate.
    found.removeIf([](const QSslCertificate& c) { return c.isNull(); });
    if (found.isEmpty()) return refuse("no certificate in the file", certificates_missing_message);
    address.certificates = std::move(found);
}

UpdateAddress read_update_address(const std::string& program_folder, std::string_view default_url)
{
    const fs::path file = fs::path(program_folder) / std::string(settings_file);
    std::error_code ec;
    // A missing settings file is a normal case and gives no note. One that exists but is too large
    // or unreadable is reported below, and no certificates are then read.
    if (!fs::exists(file, ec)) return fallback(default_url);
    const std::optional<std::string> bytes = read_small_file(file, max_settings_size);
    if (!bytes)
        return fallback(default_url, std::string(settings_file) + " cannot be read; the program's update address is used",
                        UpdateMessage{std::string(settings_unreadable_message), {}});
    UpdateAddress address = update_address_from_settings(*bytes, default_url);
    read_update_certificates(program_folder, address);
    return address;
}

}  // namespace qd::update
