// The translation lookup's key folding over any text (invalid UTF-8
// included): folding twice changes nothing, a text finds the row that holds
// it, and the text rules it relies on hold.
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/db/jet_text.h"
#include "shell/translation.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text = fuzz_text(data, size);
    const std::string key = qd::shell::search_key(text);
    QD_FUZZ_CHECK(qd::shell::search_key(key) == key, "folding a key again changes nothing");

    if (text.find('\'') == std::string_view::npos) {
        qd::shell::TranslationTable table({{std::string(text), std::string("EN")}});
        QD_FUZZ_CHECK(table.lookup(text, qd::shell::kItaliano, qd::shell::kInglese) == std::string("EN"),
                      "a text finds the row holding it");
    }

    QD_FUZZ_CHECK(qd::db::jet_compare(text, text) == 0, "a text equals itself");
    QD_FUZZ_CHECK(qd::db::jet_like(text, qd::db::like_prefix_pattern(text)), "a text starts with itself");
    (void)qd::db::jet_lcase(text);
    return 0;
}
