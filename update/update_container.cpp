#include "update/update_container.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>

#include "platform/runtime/codepage.h"

namespace qd::update {

namespace {

constexpr std::size_t inflate_chunk = 256 * 1024;

// Inflates exactly `expected` bytes from the whole of `stream`; nullopt-like
// failure reported through the zlib code in `code`.
bool inflate_exact(std::string_view stream, std::size_t expected, std::string& out, int& code, std::string& why)
{
    z_stream zs{};
    code = inflateInit(&zs);
    if (code != Z_OK) {
        why = "zlib cannot start";
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = static_cast<uInt>(stream.size());
    out.clear();
    // Output grows with what the stream really yields, never beyond N + 1
    // bytes (one more than N tells a stream that is too long).
    std::size_t produced = 0;
    int rc = Z_OK;
    while (true) {
        const std::size_t room = std::min(inflate_chunk, expected + 1 - produced);
        out.resize(produced + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced += room - zs.avail_out;
        out.resize(produced);
        if (rc == Z_STREAM_END) break;
        if (produced > expected) {
            why = "the text is longer than its stated length";
            code = Z_DATA_ERROR;
            inflateEnd(&zs);
            return false;
        }
        if (rc == Z_OK) continue;
        // Z_BUF_ERROR: no progress possible (the stream ends early);
        // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR: damaged stream.
        why = rc == Z_BUF_ERROR ? "the compressed text is cut short" : "the compressed text is damaged";
        code = rc == Z_BUF_ERROR || rc == Z_NEED_DICT ? Z_DATA_ERROR : rc;
        inflateEnd(&zs);
        return false;
    }
    const std::size_t trailing = zs.avail_in;
    inflateEnd(&zs);
    if (produced != expected) {
        why = "the text has " + std::to_string(produced) + " bytes instead of " + std::to_string(expected);
        code = Z_DATA_ERROR;
        return false;
    }
    if (trailing != 0) {
        why = "bytes follow the compressed text";
        code = Z_DATA_ERROR;
        return false;
    }
    code = Z_OK;
    return true;
}

}  // namespace

std::string read_update_container(std::string_view file_bytes)
{
    if (file_bytes.size() < 4) throw UpdateError("the update file is shorter than its length field");
    const auto* b = reinterpret_cast<const unsigned char*>(file_bytes.data());
    const std::int32_t n = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) |
                                                     (static_cast<std::uint32_t>(b[1]) << 8) |
                                                     (static_cast<std::uint32_t>(b[2]) << 16) |
                                                     (static_cast<std::uint32_t>(b[3]) << 24));
    if (n <= 0 || n > max_update_text_size)
        throw UpdateError("the update file states a text length of " + std::to_string(n) + " bytes");
    const std::string_view stream = file_bytes.substr(4);
    if (static_cast<std::int64_t>(stream.size()) > max_compressed_size)
        throw UpdateError("the compressed text is larger than 16 MiB");
    std::string text;
    int code = Z_OK;
    std::string why;
    if (!inflate_exact(stream, static_cast<std::size_t>(n), text, code, why)) throw UpdateError(why);
    return text;
}

int decompress_bytes(std::string& data, std::int32_t size)
{
    if (size <= 0 || size > max_update_text_size) return Z_DATA_ERROR;
    std::string text;
    int code = Z_OK;
    std::string why;
    if (!inflate_exact(data, static_cast<std::size_t>(size), text, code, why)) return code;
    data = std::move(text);
    return Z_OK;
}

void decompress_file(const std::filesystem::path& source, const std::filesystem::path& target)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(source, ec);
    if (ec) throw qd::FileError("cannot read the update file " + source.string());
    if (static_cast<std::int64_t>(size) > max_update_file_size)
        throw UpdateError("the update file is larger than 16 MiB");
    const std::string text = read_update_container(rt::read_file_bytes(source.string()));
    rt::write_file_atomic(target.string(), text);
}

std::string make_update_container(std::string_view text)
{
    uLongf room = compressBound(static_cast<uLong>(text.size()));
    std::string out(4 + room, '\0');
    const auto n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 4), &room, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw UpdateError("the text cannot be compressed");
    out.resize(4 + room);
    return out;
}

}  // namespace qd::update
