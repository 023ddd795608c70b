#pragma once
// The compressed archive update file ("quad100.zlb" on the server, kept as
// "tmp100.zlb" in the archive folder): a signed 32-bit little-endian length N
// of the update text, then one zlib stream (RFC 1950) of that text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/runtime/error.h"

namespace qd::update {

// A broken or hostile update: the container, the text or a block cannot be
// used. what() says where (line numbers of the update text).
class UpdateError : public qd::Error {
public:
    using qd::Error::Error;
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
