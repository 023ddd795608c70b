/*
 * Turns an update file into its text and back, and builds the two-language errors that refuse a
 * broken one. Reading checks the four length bytes and the compressed size against their bounds,
 * then hands the rest to inflate_exact, which enforces the exact length for both
 * read_update_container and decompress_bytes. The first turns a failure into an UpdateError with
 * its Italian counterpart, the second into a zlib code. decompress_file adds a size check on disk
 * before the reading and an atomic write after it.
 */
#include "update/update_container.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>

#include "platform/runtime/codepage.h"

namespace qd::update {

// A placeholder is one digit from 1 to 9, so "%12" is the first value followed by "2". One without
// a value stays as written: with a single value "x", "%1 of %2" gives "x of %2". "%0" and a final
// "%" are copied too.
std::string fill_message(std::string_view text, const std::vector<std::string>& values)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t k = static_cast<std::size_t>(text[i + 1] - '1');
            if (k < values.size()) {
                out += values[k];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The base class is built before parts_, so fill_message has read the values by the time they are
// moved away.
UpdateError::UpdateError(std::string_view english, std::string_view italian, std::vector<std::string> values)
    : qd::Error(fill_message(english, values)), parts_{UpdateMessage{std::string(italian), std::move(values)}}
{
}

UpdateError::UpdateError(const std::string& english_what, UpdateMessage part)
    : qd::Error(english_what), parts_{std::move(part)}
{
}

UpdateError::UpdateError(std::string_view english, std::string_view italian, std::vector<std::string> values,
                         const UpdateError& inner)
    : qd::Error(fill_message(english, values) + ": " + inner.what())
{
    parts_.push_back(UpdateMessage{std::string(italian), std::move(values)});
    // An inner error without parts adds nothing here, though its English text is still in what().
    parts_.insert(parts_.end(), inner.parts_.begin(), inner.parts_.end());
}

namespace {

constexpr std::size_t inflate_chunk = 256 * 1024;

// Inflates exactly `expected` bytes from the whole of `stream`; nullopt-like
// failure reported through the zlib code in `code`.
bool inflate_exact(std::string_view stream, std::size_t expected, std::string& out, int& code, std::string& why)
{
    // Zeroed allocator fields make zlib use its own default allocation.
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
        // At least 1, because the loop leaves once produced exceeds expected. For expected =
        // 300000 the first room is 262144 and, once that is filled, the next is 37857, which
        // includes the one extra byte.
        const std::size_t room = std::min(inflate_chunk, expected + 1 - produced);
        out.resize(produced + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced += room - zs.avail_out;
        out.resize(produced);
        // Tested before the length, so a stream that ends at exactly one byte too many is reported
        // below with both numbers.
        if (rc == Z_STREAM_END) break;
        if (produced > expected) {
            why = "the text is longer than its stated length";
            code = Z_DATA_ERROR;
            inflateEnd(&zs);
            return false;
        }
        // A stream cut short may still return Z_OK while its last input is used up; the next call
        // then makes no progress and gives Z_BUF_ERROR, which ends the loop.
        if (rc == Z_OK) continue;
        // Z_BUF_ERROR: no progress possible (the stream ends early);
        // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR: damaged stream.
        why = rc == Z_BUF_ERROR ? "the compressed text is cut short" : "the compressed text is damaged";
        code = rc == Z_BUF_ERROR || rc == Z_NEED_DICT ? Z_DATA_ERROR : rc;
        inflateEnd(&zs);
        return false;
    }
    // Input left over once zlib has seen the end of the stream, its checksum included.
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
    // The four length bytes are read below without further checks. A file of exactly four bytes
    // passes here and, if its length is in range, fails later as cut short.
    if (file_bytes.size() < 4)
        throw UpdateError("the update file is shorter than its length field",
                          "il file di aggiornamento è più corto del suo campo di lunghezza");
    const auto* b = reinterpret_cast<const unsigned char*>(file_bytes.data());
    // Unsigned: 0xFFFFFFF0 is 4294967280 bytes, beyond the bound, not -16.
    const std::uint32_t n = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    if (n == 0 || n > static_cast<std::uint64_t>(max_update_text_size))
        throw UpdateError("the update file states a text length of %1 bytes (at most 64 MiB)",
                          "il file di aggiornamento dichiara un testo di %1 byte (al massimo 64 MiB)",
                          {std::to_string(n)});
    const std::string_view stream = file_bytes.substr(4);
    if (stream.size() > static_cast<std::uint64_t>(max_compressed_size))
        throw UpdateError("the compressed text is larger than 16 MiB", "il testo compresso supera i 16 MiB");
    std::string text;
    int code = Z_OK;
    std::string why;
    if (!inflate_exact(stream, static_cast<std::size_t>(n), text, code, why)) {
        // The same reasons in both languages.
        static const std::pair<std::string_view, std::string_view> reasons[] = {
            {"zlib cannot start", "la decompressione non può iniziare"},
            {"the text is longer than its stated length", "il testo è più lungo della lunghezza dichiarata"},
            {"the compressed text is cut short", "il testo compresso è troncato"},
            {"the compressed text is damaged", "il testo compresso è danneggiato"},
            {"bytes follow the compressed text", "dei byte seguono il testo compresso"},
        };
        // These texts must match those set by inflate_exact word for word. The one reason not in
        // the table is the wrong length, whose text carries numbers; it falls through to the throw
        // below, where text still holds what was inflated.
        for (const auto& [english, italian] : reasons)
            if (why == english) throw UpdateError(english, italian);
        throw UpdateError("the text has %1 bytes instead of %2", "il testo ha %1 byte invece di %2",
                          {std::to_string(text.size()), std::to_string(n)});
    }
    return text;
}

int decompress_bytes(std::string& data, std::int32_t size)
{
    // Refused before the cast to size_t, which would turn a negative size into a huge one.
    if (size <= 0 || size > max_update_text_size) return Z_DATA_ERROR;
    std::string text;
    int code = Z_OK;
    std::string why;
    // The stream is a view of data itself, so the output needs its own string until inflation is
    // over.
    if (!inflate_exact(data, static_cast<std::size_t>(size), text, code, why)) return code;
    data = std::move(text);
    return Z_OK;
}

void decompress_file(const std::filesystem::path& source, const std::filesystem::path& target)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(source, ec);
    if (ec) throw qd::FileError("cannot read the update file " + source.string());
    // Checked from the file's size, so an oversized file is refused without being read into
    // memory.
    if (size > static_cast<std::uintmax_t>(max_update_file_size))
        throw UpdateError("the update file is larger than 16 MiB", "il file di aggiornamento supera i 16 MiB");
    const std::string text = read_update_container(rt::read_file_bytes(source.string()));
    rt::write_file_atomic(target.string(), text);
}

std::string make_update_container(std::string_view text)
{
    // Worst-case size of the compressed text. compress2 takes room as the space available and sets
    // it to the bytes really written, which the last resize relies on.
    uLongf room = compressBound(static_cast<uLong>(text.size()));
    std::string out(4 + room, '\0');
    const auto n = static_cast<std::uint32_t>(text.size());
    // Lowest byte first, whatever the machine's byte order: 300 (0x12C) is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 4), &room, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw UpdateError("the text cannot be compressed");
    out.resize(4 + room);
    return out;
}

}  // namespace qd::update
