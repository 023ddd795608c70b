// The record codec reading a whole .dat file record by record: any bytes
// either give records or a RecordError, never a crash or a hang. A file read
// whole, written again and read back gives the same items.
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"

using namespace qd::rt;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::vector<std::vector<DatItem>> records;
    DatReader reader = DatReader::from_bytes(fuzz_text(data, size));
    try {
        std::vector<DatItem> items;
        while (reader.next_record(items)) {
            for (const DatItem& item : items) {
                QD_FUZZ_CHECK(!item.is_null() || item.text == "#NULL#", "a Null item reads #NULL#");
                try {
                    (void)item.number();
                } catch (const qd::ConversionError&) {
                }
            }
            records.push_back(items);
        }
    } catch (const qd::RecordError& e) {
        QD_FUZZ_CHECK(e.line() >= 1, "a malformed record names its line");
        return 0;
    }

    // Texts, Nulls and Booleans survive a write and a read (numbers are
    // written by their value, so only their kind is compared).
    DatWriter writer;
    for (const auto& record : records) {
        std::vector<DatValue> values;
        bool writable = true;
        for (const DatItem& item : record) {
            switch (item.kind) {
                case DatKind::Text:
                    if (item.text.find('"') != std::string_view::npos) writable = false;
                    values.emplace_back(item.str());
                    break;
                case DatKind::Null: values.emplace_back(DatNull{}); break;
                case DatKind::Boolean: values.emplace_back(item.text == "#TRUE#"); break;
                case DatKind::Number: values.emplace_back(0.0); break;
            }
        }
        if (!writable) return 0;
        writer.write_record(values);
    }
    DatReader again = DatReader::from_bytes(writer.bytes());
    std::vector<DatItem> items;
    for (const auto& record : records) {
        QD_FUZZ_CHECK(again.next_record(items), "every written record reads back");
        QD_FUZZ_CHECK(items.size() == record.size(), "a record keeps its item count");
        for (std::size_t i = 0; i < items.size(); ++i) {
            QD_FUZZ_CHECK(items[i].kind == record[i].kind, "an item keeps its kind");
            if (items[i].kind != DatKind::Number)
                QD_FUZZ_CHECK(items[i].text == record[i].text, "an item keeps its text");
        }
    }
    QD_FUZZ_CHECK(!again.next_record(items), "no record is added");
    return 0;
}
