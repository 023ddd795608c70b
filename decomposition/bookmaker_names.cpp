/*
 * Keeps a suggestion list of names in a record file, creating the file from a built-in list when
 * it is missing. Reading stops quietly at the first error, and the caller learns of it only
 * through the optional flag.
 */
#include "decomposition/bookmaker_names.h"

#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"

namespace qd::decomposition {

const std::vector<std::string>& default_bookmaker_names() {
    static const std::vector<std::string> names = {"Snai",      "Match Point", "Strike", "Globet", "Eurobet",
                                                   "Paradisebet", "Betandwin", "William Hill", "SSP", "CBM"};
    return names;
}

std::vector<std::string> load_bookmaker_names(const std::filesystem::path& file, bool* complete) {
    if (complete) *complete = false;
    std::error_code ec;
    // An error from the existence test skips the writing, so defaults go out only when the file is
    // known to be absent.
    if (!std::filesystem::exists(file, ec) && !ec) {
        rt::DatWriter w;
        for (const std::string& name : default_bookmaker_names()) w.write_record({name});
        w.save(file.string());
    }
    std::vector<std::string> names;
    try {
        rt::DatReader reader = rt::DatReader::from_file(file.string());
        std::vector<rt::DatItem> items;
        while (reader.next_record(items))
            for (const rt::DatItem& item : items) names.push_back(item.str());
        if (complete) *complete = true;
    } catch (const Error&) {
    }
    return names;
}

}  // namespace qd::decomposition
