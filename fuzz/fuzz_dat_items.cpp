// The record codec reading item by item across line ends, as sequential input
// does: every call either gives an item and moves on, or throws RecordError.
#include "fuzz/fuzz_check.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"

using namespace qd::rt;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    DatReader reader = DatReader::from_bytes(fuzz_text(data, size));
    // An item takes at least one byte of the file, or is the one empty item
    // of an empty or open line: never more calls than bytes plus lines.
    std::size_t calls = 0;
    try {
        while (!reader.at_end()) {
            QD_FUZZ_CHECK(++calls <= 2 * size + 2, "reading item by item reaches the end");
            DatItem item = reader.next_item();
            QD_FUZZ_CHECK(item.text.size() <= 4 * size, "an item lies inside the file");
            try {
                (void)item.number();
            } catch (const qd::ConversionError&) {
            }
        }
        // Past the end is an error, not an empty item.
        try {
            (void)reader.next_item();
            QD_FUZZ_CHECK(false, "reading past the end throws");
        } catch (const qd::RecordError&) {
        }
    } catch (const qd::RecordError&) {
    }
    return 0;
}
