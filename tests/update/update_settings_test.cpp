// The update address of the settings file: what is taken, what is refused
// (and then the program's own address is kept, with a note).
#include <gtest/gtest.h>

#include <QSslCertificate>

#include <filesystem>

#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"
#include "update/update_settings.h"

namespace fs = std::filesystem;
using namespace qd;
using namespace qd::update;

namespace {
// Passed as the fallback to both functions under test. It views a whole string literal, so its
// data() ends in a zero byte and can stand as a plain C string in the tables below. A view of part
// of a string would break that.
constexpr std::string_view program_address = "https://www.quadrivo-orbis.example/download/quad100.zlb";

// Two certificates made for these tests (a server's own and an authority's).
constexpr const char* server_certificate =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBkDCCATegAwIBAgIUaZdpmPjoq4ffzmNSsJqmJynZltYwCgYIKoZIzj0EAwIw\n"
    "HTEbMBkGA1UEAwwSbWlycm9yLmV4YW1wbGUub3JnMCAXDTI2MTIxODAxNDU1N1oY\n"
    "DzIxMjYxMTI0MDE0NTU3WjAdMRswGQYDVQQDDBJtaXJyb3IuZXhhbXBsZS5vcmcw\n"
    "WTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAASEhTkLH0iDsYIPrktB5hEG+kSSvElZ\n"
    "uW5IEH/kfzm88rTFTG7uLhBm8COSkQrAKZwhyJHN6mfcZNAeXjA3V062o1MwUTAd\n"
    "BgNVHQ4EFgQUsgzy5iNMFTLdskWqrdKpgg2c7uUwHwYDVR0jBBgwFoAUsgzy5iNM\n"
    "FTLdskWqrdKpgg2c7uUwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNHADBE\n"
    "AiArEu+ejurDkWAzsFeIXT7dcfKrP0q8FvOO/evVHxwHtgIgYnndgHbSZqZ5ssdC\n"
    "RcSk72EI9qqaFy9iDpacvfNV6c4=\n"
    "-----END CERTIFICATE-----\n";
constexpr const char* authority_certificate =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBgjCCASegAwIBAgIUTM+vKlMxYychPL367I1yEH7xS/UwCgYIKoZIzj0EAwIw\n"
    "FTETMBEGA1UEAwwKRXhhbXBsZS1DQTAgFw0yNjEyMTgwMTQ1NTdaGA8yMTI2MTEy\n"
    "NDAxNDU1N1owFTETMBEGA1UEAwwKRXhhbXBsZS1DQTBZMBMGByqGSM49AgEGCCqG\n"
    "SM49AwEHA0IABB8QG77p5nG7FtxUQBs/7NE5WqQMnzDGwxSecZfPN2gYi2g3IBEf\n"
    "I+nzAHzPyMDNMk8Qn8WHO/XeHuOoTawgQMSjUzBRMB0GA1UdDgQWBBRCscQtVjxD\n"
    "lVi4i0Rf1y9xZuPIlDAfBgNVHSMEGDAWgBRCscQtVjxDlVi4i0Rf1y9xZuPIlDAP\n"
    "BgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0kAMEYCIQCf8crS82nJEw7OCz7B\n"
    "/iX6BxroSLFq7gfFFVPgZa95GgIhAKFqHrS0F8ZK+X3WI5PcXfQt/BPca3qKL/j/\n"
    "7sL+LRol\n"
    "-----END CERTIFICATE-----\n";
}

// Runs the parser on text held in memory, so no row depends on the disk. Each row fixes the
// address used and whether a note is given, and the loop derives the remaining expectations from
// those two.
TEST(UpdateSettings, the_update_address_is_taken_only_when_it_is_an_https_address)
{
    // The url pointer is borrowed: it points into program_address, a literal or the string mine,
    // so whatever it refers to must outlive the table.
    struct Case {
        const char* what;
        std::string bytes;
        const char* url;  // the address used
        bool note;        // a note says why the setting was not used
    };
    // Has to stay unchanged while the table is in use, since rows keep its c_str().
    const std::string mine = "https://mirror.example.org/files/quad100.zlb";
    // A setting that is absent falls back silently, while one that is present but unusable falls
    // back with a note; that is why "no line" and "empty value" differ. In the byte escapes, a hex
    // escape swallows every hex digit after it, so the character that follows must not be 0-9 or
    // a-f: the u of update_url and the dot of .zlb are fine.
    const Case cases[] = {
        {"no line", "; nothing here\r\nlanguage=en\r\n", program_address.data(), false},
        {"empty file", "", program_address.data(), false},
        {"plain line", "update_url=" + mine + "\n", mine.c_str(), false},
        {"CR LF, spaces, key case, section, comments",
         "[update]\r\n# the address\r\n  Update_URL =  " + mine + "  \r\n", mine.c_str(), false},
        {"UTF-8 mark first", "\xEF\xBB\xBFupdate_url=" + mine, mine.c_str(), false},
        {"the last line wins", "update_url=https://a.example/x\r\nupdate_url=" + mine + "\r\n", mine.c_str(), false},
        {"a port and a query", "update_url=https://127.0.0.1:8443/q?f=1\r\n", "https://127.0.0.1:8443/q?f=1", false},
        {"http", "update_url=http://mirror.example.org/quad100.zlb\r\n", program_address.data(), true},
        {"HTTP in capitals", "update_url=HTTP://mirror.example.org/quad100.zlb\r\n", program_address.data(), true},
        {"file", "update_url=file:///etc/passwd\r\n", program_address.data(), true},
        {"ftp", "update_url=ftp://mirror.example.org/quad100.zlb\r\n", program_address.data(), true},
        {"no scheme", "update_url=mirror.example.org/quad100.zlb\r\n", program_address.data(), true},
        {"empty value", "update_url=\r\n", program_address.data(), true},
        {"no host", "update_url=https:///quad100.zlb\r\n", program_address.data(), true},
        {"not an address", "update_url=https://exa mple.org/%zz\r\n", program_address.data(), true},
        {"not UTF-8", "update_url=https://mirror.example.org/\xE0\xE8.zlb\r\n", program_address.data(), true},
    };
    for (const Case& c : cases) {
        const UpdateAddress a = update_address_from_settings(c.bytes, program_address);
        EXPECT_EQ(a.url.toString().toStdString(), c.url) << c.what;
        EXPECT_EQ(!a.note.empty(), c.note) << c.what << ": " << a.note;
        // True only for a row without a note whose address differs from the program's: "plain
        // line" gives true, "no line" and "http" give false. A row that set the program's own
        // address explicitly would not fit this formula.
        EXPECT_EQ(a.from_settings, !c.note && std::string(c.url) != program_address) << c.what;
        // The parser receives bytes and no path, yet its note must still name the settings file.
        if (c.note) EXPECT_NE(a.note.find("quadrivo.ini"), std::string::npos) << a.note;
        // The user is told the value refused when the update runs.
        EXPECT_EQ(a.refusal.has_value(), c.note) << c.what;
        // The check above does not stop the test when it fails, so the optional is tested before
        // it is dereferenced.
        if (a.refusal) EXPECT_FALSE(a.refusal->values.empty()) << c.what;
    }
}

// The steps share one folder and run in order, each replacing what the previous one left under the
// name quadrivo.ini.
TEST(UpdateSettings, the_settings_file_is_read_from_the_program_folder_and_an_unreadable_one_is_noted)
{
    test::TempDir dir;
    // Missing: the program's address, without a note.
    UpdateAddress a = read_update_address(dir.str(), program_address);
    EXPECT_EQ(a.url.toString().toStdString(), program_address);
    EXPECT_TRUE(a.note.empty());

    rt::write_file_atomic((dir.path() / "quadrivo.ini").string(), "update_url=https://127.0.0.1:9/quad100.zlb\r\n");
    a = read_update_address(dir.str(), program_address);
    // This address differs from the fallback, so it can only have come from the file.
    EXPECT_EQ(a.url.toString().toStdString(), "https://127.0.0.1:9/quad100.zlb");
    EXPECT_TRUE(a.from_settings);

    // A folder in its place, and a file far larger than settings.
    fs::remove(dir.path() / "quadrivo.ini");
    // The name now exists but cannot be read as a file, which must be told apart from the missing
    // file above: that one gives no note, this one does.
    fs::create_directory(dir.path() / "quadrivo.ini");
    a = read_update_address(dir.str(), program_address);
    EXPECT_EQ(a.url.toString().toStdString(), program_address);
    EXPECT_NE(a.note.find("cannot be read"), std::string::npos) << a.note;
    // Stops the test here when there is no refusal, because the next line dereferences it.
    ASSERT_TRUE(a.refusal.has_value());
    EXPECT_EQ(a.refusal->italian, settings_unreadable_message);
    // Removes the empty folder, so that a regular file can take its name.
    fs::remove(dir.path() / "quadrivo.ini");
    // The address line takes 32 bytes, so the file exceeds the limit by exactly that much. The
    // line is valid and the filler is a comment, which leaves size as the only ground for refusal.
    rt::write_file_atomic((dir.path() / "quadrivo.ini").string(),
                          "update_url=https://a.example/x\r\n" + std::string(max_settings_size, ';'));
    a = read_update_address(dir.str(), program_address);
    EXPECT_EQ(a.url.toString().toStdString(), program_address);
    EXPECT_FALSE(a.note.empty());
}

// update_ca_file: the certificates the update trusts besides the system's,
// from a file of the program folder or a whole path; a file it cannot use is
// noted for the log and told to the user, and no certificate of it is taken.
TEST(UpdateSettings, the_certificate_file_is_read_and_one_that_gives_no_certificate_is_refused)
{
    test::TempDir dir;
    // The order matters: the last check of this test expects the authority's certificate at index
    // 1.
    const std::string both = std::string(server_certificate) + authority_certificate;
    // The same certificate in binary form, converted by Qt, so no second copy has to be kept in
    // step.
    const QByteArray der = QSslCertificate(QByteArray(server_certificate), QSsl::Pem).toDer();
    rt::write_file_atomic((dir.path() / "myserver.pem").string(), server_certificate);
    rt::write_file_atomic((dir.path() / "chain.pem").string(), both);
    // The length is passed because binary data may hold zero bytes, at which a plain C string
    // would end.
    rt::write_file_atomic((dir.path() / "myserver.der").string(), std::string(der.constData(), der.size()));
    rt::write_file_atomic((dir.path() / "notes.txt").string(), "no certificate here\n");
    // Starts with a usable certificate, so a refusal must come from the size and not from finding
    // none.
    rt::write_file_atomic((dir.path() / "large.pem").string(),
                          std::string(server_certificate) + std::string(max_certificate_file_size, '#'));
    fs::create_directory(dir.path() / "folder.pem");
    struct Case {
        const char* what;
        std::string line;
        int certificates;
        const char* refusal;   // nullptr: none
    };
    // Two messages are kept apart: one for a file that cannot be read or is too large, or a value
    // that is not UTF-8, the other for a file that was read but holds no certificate.
    const Case cases[] = {
        {"no line", "", 0, nullptr},
        {"one certificate beside the program", "update_ca_file=myserver.pem", 1, nullptr},
        {"two, key in capitals, blanks", "  Update_CA_File =  chain.pem  ", 2, nullptr},
        {"a whole path", "update_ca_file=" + (dir.path() / "chain.pem").string(), 2, nullptr},
        {"one in DER form", "update_ca_file=myserver.der", 1, nullptr},
        {"a file that is not there", "update_ca_file=missing.pem", 0, certificates_unreadable_message.data()},
        {"a folder", "update_ca_file=folder.pem", 0, certificates_unreadable_message.data()},
        {"a file over the size of a certificate file", "update_ca_file=large.pem", 0,
         certificates_unreadable_message.data()},
        {"no certificate in it", "update_ca_file=notes.txt", 0, certificates_missing_message.data()},
        {"not UTF-8", "update_ca_file=\xE0.pem", 0, certificates_unreadable_message.data()},
    };
    for (const Case& c : cases) {
        rt::write_file_atomic((dir.path() / "quadrivo.ini").string(),
                              "update_url=https://mirror.example.org/quad100.zlb\r\n" + c.line + "\r\n");
        const UpdateAddress a = read_update_address(dir.str(), program_address);
        // Holds for the refused rows too: a bad certificate file must not cost the user a valid
        // update address.
        EXPECT_TRUE(a.from_settings) << c.what;
        EXPECT_EQ(a.certificates.size(), c.certificates) << c.what;
        EXPECT_EQ(a.certificates_refusal.has_value(), c.refusal != nullptr) << c.what;
        EXPECT_EQ(a.certificates_note.empty(), c.refusal == nullptr) << c.what << ": " << a.certificates_note;
        // Both conditions are needed, since a failed expectation above lets the loop go on with an
        // empty optional.
        if (c.refusal && a.certificates_refusal) {
            EXPECT_EQ(a.certificates_refusal->italian, c.refusal) << c.what;
            EXPECT_NE(a.certificates_note.find("update_ca_file"), std::string::npos) << a.certificates_note;
        }
    }
    // The authority's certificate is the second of the chain.
    rt::write_file_atomic((dir.path() / "quadrivo.ini").string(), "update_ca_file=chain.pem\r\n");
    const UpdateAddress a = read_update_address(dir.str(), program_address);
    // Guards the index 1 used next.
    ASSERT_EQ(a.certificates.size(), 2);
    // Qt returns a list because a subject may carry several common names; this one has a single
    // entry.
    EXPECT_EQ(a.certificates[1].subjectInfo(QSslCertificate::CommonName), QStringList{"Example-CA"});
    EXPECT_EQ(a.url.toString().toStdString(), program_address);   // no address line: the program's
}
