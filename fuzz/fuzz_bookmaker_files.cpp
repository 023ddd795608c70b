// The bookmaker files (bkm.dat, bkm3.dat: ten columns; bkm2.dat: the
// suggestion list): any bytes give ten columns or a RecordError, never a
// crash; the columns read can always be written again (reserved value bare or
// quoted) and read back with the same names, a bare value byte for byte.
#include <string>
#include <vector>

#include "decomposition/bookmakers.h"
#include "fuzz/fuzz_check.h"
#include "platform/runtime/error.h"

using namespace qd::decomposition;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    BookmakerColumns columns;
    try {
        columns = parse_bookmaker_columns(fuzz_text(data, size), default_best_bookmaker_columns());
    } catch (const qd::RecordError& e) {
        QD_FUZZ_CHECK(e.line() >= 1, "a malformed line is named");
        return 0;
    }
    // Every column read can be written back, both ways (a file the writer
    // refuses would block every later save).
    std::string quoted_bytes, bare_bytes;
    try {
        quoted_bytes = bookmaker_columns_bytes(columns, ReservedForm::Quoted);
        bare_bytes = bookmaker_columns_bytes(columns, ReservedForm::Number);
    } catch (const qd::Error&) {
        QD_FUZZ_CHECK(false, "the columns read can be written back");
    }
    const BookmakerColumns quoted = parse_bookmaker_columns(quoted_bytes);
    const BookmakerColumns bare = parse_bookmaker_columns(bare_bytes);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        QD_FUZZ_CHECK(quoted[i] == columns[i], "a column survives a write with the value quoted");
        QD_FUZZ_CHECK(bare[i].name == columns[i].name, "a name survives a write with the value bare");
        QD_FUZZ_CHECK(!bare[i].reserved.empty(), "the bare value is a number");
    }
    QD_FUZZ_CHECK(bookmaker_columns_bytes(bare, ReservedForm::Number) == bare_bytes,
                  "a bare value goes back byte for byte");

    // The suggestion list: every name written is read back in order.
    std::vector<std::string> names;
    for (const BookmakerColumn& c : columns) names.push_back(c.name);
    const BookmakerColumns again = parse_bookmaker_columns(suggestion_list_bytes(names));
    for (std::size_t i = 0; i < columns.size(); ++i)
        QD_FUZZ_CHECK(again[i].name == names[i], "a suggested name reads back");

    // The completion never reads outside the list or the text.
    const CompletionResult r = complete_name(names, columns[0].name.substr(0, size % 5));
    QD_FUZZ_CHECK(r.selection_start >= 0 && r.selection_length >= 0 &&
                      static_cast<std::size_t>(r.selection_start + r.selection_length) <= r.text.size(),
                  "the completed selection lies inside the text");
    return 0;
}
