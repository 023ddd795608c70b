#include "shell/handicap.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

#include <filesystem>

namespace qd::shell {

const std::array<const char*, 20> kHandicapValues = {
    "-5", "-4.5", "-4", "-3.5", "-3", "-2.5", "-2", "-1.5", "-1", "-0.5",
    "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"};

int handicap_index(const std::string& value)
{
    for (std::size_t i = 0; i < kHandicapValues.size(); ++i)
        if (value == kHandicapValues[i]) return static_cast<int>(i);
    return -1;
}

std::optional<HandicapTexts> read_handicap_texts(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    try {
        auto reader = qd::rt::DatReader::from_file(path);
        HandicapTexts t;
        t.side = reader.next_item().str();
        t.value = reader.next_item().str();
        return t;
    } catch (const qd::Error&) {
        return std::nullopt;
    }
}

std::optional<HandicapSetting> read_handicap(const std::string& path)
{
    const auto texts = read_handicap_texts(path);
    if (!texts) return std::nullopt;
    try {
        HandicapSetting s;
        s.side = qd::rt::val(texts->side) == 1 ? 1 : 2;
        s.value = texts->value;
        return s;
    } catch (const qd::Error&) {
        return std::nullopt;
    }
}

std::string handicap_file_bytes(bool home, const std::string& value)
{
    qd::rt::DatWriter w;
    w.write_record({static_cast<long long>(home ? 1 : 2)});
    w.write_record({value});
    return w.bytes();
}

void write_handicap(const std::string& path, bool home, const std::string& value)
{
    qd::rt::DatWriter w;
    w.write_record({static_cast<long long>(home ? 1 : 2)});
    w.write_record({value});
    // Confirmed unchanged, the file is left as it is (a folder that cannot
    // be written is only read).
    qd::rt::write_file_if_changed(path, w.bytes());
}

std::string handicap_value_to_store(int chosen_index, const std::optional<HandicapSetting>& stored)
{
    if (chosen_index >= 0 && chosen_index < static_cast<int>(kHandicapValues.size()))
        return kHandicapValues[static_cast<std::size_t>(chosen_index)];
    if (stored && !stored->value.empty()) return stored->value;
    return "-1";
}

}  // namespace qd::shell
