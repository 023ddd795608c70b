#pragma once
// The handicap setting (archivi/hnd.dat): the side that receives the handicap
// (1 home, 2 away) and its size in goals as one of 20 list texts.
#include <array>
#include <optional>
#include <string>

namespace qd::shell {

// The value list of the handicap window, ascending; there is no "0".
extern const std::array<const char*, 20> kHandicapValues;

struct HandicapSetting {
    int side = 1;              // 1 home, anything else away
    std::string value = "-1";  // the handicap text as stored
};

// Index of `value` in kHandicapValues (exact text comparison), or -1.
int handicap_index(const std::string& value);

// The two values of hnd.dat as texts, in file order: the side and the value.
struct HandicapTexts {
    std::string side;
    std::string value;
};
// nullopt when the file is missing or not readable.
std::optional<HandicapTexts> read_handicap_texts(const std::string& path);

// Reads hnd.dat: two values, the first's numeric value as the side, the second
// as text. nullopt when the file is missing or not readable.
std::optional<HandicapSetting> read_handicap(const std::string& path);

// The two lines of hnd.dat: side (1 or 2, bare) and the value in quotes, CR LF.
std::string handicap_file_bytes(bool home, const std::string& value);
// Writes hnd.dat whole, unless it holds that setting already (then nothing
// is written). Throws qd::FileError.
void write_handicap(const std::string& path, bool home, const std::string& value);

// The value to store on confirm: the chosen list text; with nothing chosen the
// value that was stored (when it was not empty) or the default "-1", never "".
std::string handicap_value_to_store(int chosen_index, const std::optional<HandicapSetting>& stored);

}  // namespace qd::shell
