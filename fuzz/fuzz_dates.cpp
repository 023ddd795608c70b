// Dates typed by the user or read from files: a valid calendar date or
// nothing; a date read is written and read back unchanged.
#include "fuzz/fuzz_check.h"
#include "platform/runtime/dates.h"

using namespace qd::rt;

namespace {

void check(const std::optional<Date>& d)
{
    if (!d) return;
    QD_FUZZ_CHECK(is_valid_date(d->year, d->month, d->day), "a date read is a valid date");
    QD_FUZZ_CHECK(parse_date_dmy(format_dmy(*d)) == d, "dd/mm/yyyy reads back");
    QD_FUZZ_CHECK(parse_date_iso(format_iso(*d)) == d, "yyyy-mm-dd reads back");
    QD_FUZZ_CHECK(from_serial(to_serial(*d)) == *d, "the serial number gives the date back");
    if (d->year >= 1930 && d->year <= 2029)
        QD_FUZZ_CHECK(parse_date_dmy2(format_dmy2(*d)) == d, "dd/mm/yy reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text = fuzz_text(data, size);
    check(parse_date_dmy(text));
    check(parse_date_dmy2(text));
    check(parse_date_typed(text));
    check(parse_date_iso(text));
    return 0;
}
