#pragma once
// The compressed archive update file ("quad100.zlb" on the server, kept as
// "tmp100.zlb" in the archive folder): a 32-bit little-endian length N of the
// update text (read unsigned: a length with the top bit set is a length
// beyond the bound, never a negative one), then one zlib stream (RFC 1950) of
// that text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"

namespace qd::update {

// One part of what the user is told about a refused update: an Italian text
// whose %1, %2 ... (up to %9) stand for `values` (names, numbers and texts of
// the update file, never a system's or a library's message). The window shows
// it translated (mod_var.translate_text) with the values put in.
struct UpdateMessage {
    std::string italian;
    std::vector<std::string> values;
    bool operator==(const UpdateMessage&) const = default;
};

// `text` with %1 .. %9 replaced by values[0] .. values[8] in one pass (a value
// holding "%2" stays as it is).
std::string fill_message(std::string_view text, const std::vector<std::string>& values);

// A broken or hostile update: the container, the text or a block cannot be
// used. what() says where in English (line numbers of the update text), for
// the log and the maker's output; parts() is the same for the user, outermost
// first, each part shown translated and the parts joined by ": ". An error
// built from an English text alone has no parts: the user is told only that
// the update failed.
class UpdateError : public qd::Error {
public:
    explicit UpdateError(const std::string& english) : qd::Error(english) {}
    // english and italian with the same values (%1 ...).
    UpdateError(std::string_view english, std::string_view italian, std::vector<std::string> values = {});
    // english_what is what() as it stands (it may carry a system's message);
    // the user is told `part` alone.
    UpdateError(const std::string& english_what, UpdateMessage part);
    // `outer` (both languages, with its values) before `inner`, joined by ": ".
    UpdateError(std::string_view english, std::string_view italian, std::vector<std::string> values,
                const UpdateError& inner);
    const std::vector<UpdateMessage>& parts() const { return parts_; }

private:
    std::vector<UpdateMessage> parts_;
};

// Bounds of the update file: the text is at most 64 MiB, the compressed part
// at most 16 MiB (the download's cap).
inline constexpr std::int64_t max_update_text_size = 64LL * 1024 * 1024;
inline constexpr std::int64_t max_compressed_size = 16LL * 1024 * 1024;
inline constexpr std::int64_t max_update_file_size = max_compressed_size + 4;

// The update text of a whole update file. N must satisfy 0 < N <= 64 MiB;
// the compressed part (everything after the length, at most 16 MiB) must be
// one complete zlib stream that inflates to exactly N bytes and is followed
// by nothing. Inflation is streamed into at most N bytes, so a stream that
// inflates beyond N is stopped there. Throws UpdateError.
std::string read_update_container(std::string_view file_bytes);

// The original's interface: inflates the zlib stream `data` into `size`
// bytes. On success data holds the text and the result is 0 (Z_OK); on
// failure data is left as it was and the result is zlib's error code
// (Z_DATA_ERROR for a damaged stream or one of another length).
int decompress_bytes(std::string& data, std::int32_t size);

// Inflates the update file `source` into `target` (written through a
// temporary file and renamed, so only after a success). Throws UpdateError
// (broken container) or qd::FileError (unreadable source, target not written).
void decompress_file(const std::filesystem::path& source, const std::filesystem::path& target);

// The update file of a text: N then the text deflated (for tests, benchmarks
// and tools that build update files).
std::string make_update_container(std::string_view text);

}  // namespace qd::update
