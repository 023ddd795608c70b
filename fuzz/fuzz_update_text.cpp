// The update text parser and the check's header reading: any bytes give a
// text that keeps its grammar's counts, or an UpdateError naming the text.
#include <string>

#include "fuzz/fuzz_check.h"
#include "update/update_text.h"

using namespace qd::update;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes = fuzz_text(data, size);
    UpdateText text;
    try {
        text = parse_update_text(bytes);
    } catch (const UpdateError& e) {
        QD_FUZZ_CHECK(std::string(e.what()).rfind("update text", 0) == 0, "an error names the update text");
        return 0;
    }
    for (const UpdateBlock& b : text.blocks) {
        QD_FUZZ_CHECK(static_cast<int>(b.row_lines.size()) == b.rows, "a block holds exactly its rows");
        QD_FUZZ_CHECK(b.rows >= 0 && b.rows <= max_block_rows, "rows within bounds");
        QD_FUZZ_CHECK(b.columns >= 0 && b.columns <= max_block_columns, "columns within bounds");
        QD_FUZZ_CHECK(b.header_line > 3, "a block header follows the update header");
        for (const std::string& line : b.row_lines) (void)split_row_line(line);
    }
    // The check reads the same header, and its date comparison never fails.
    const UpdateHeader h = read_update_header(bytes);
    QD_FUZZ_CHECK(h.date_text == text.header.date_text && h.message == text.header.message,
                  "the check reads the header the update reads");
    (void)update_is_newer(std::string(bytes.substr(0, 64)), h.date_text);
    (void)update_is_newer(std::nullopt, h.date_text);
    return 0;
}
