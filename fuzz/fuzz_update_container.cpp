// The update file reader: any bytes give the exact text of a complete zlib
// stream of the stated length, or an UpdateError; never a crash, a hang or an
// allocation beyond the stated length.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "update/update_container.h"

using namespace qd::update;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes = fuzz_text(data, size);
    std::string text;
    try {
        text = read_update_container(bytes);
    } catch (const UpdateError&) {
        return 0;
    }
    QD_FUZZ_CHECK(size >= 4, "a text comes with its length");
    const std::uint32_t n = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                            (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    QD_FUZZ_CHECK(text.size() == n, "the text has exactly the stated length");
    QD_FUZZ_CHECK(n > 0 && static_cast<std::int64_t>(n) <= max_update_text_size, "the length is within bounds");
    QD_FUZZ_CHECK(read_update_container(make_update_container(text)) == text, "a text written again reads back");
    return 0;
}
