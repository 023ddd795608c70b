#include "predictions/league_check.h"

#include <algorithm>
#include <array>

#include "archives/archive_folder.h"
#include "archives/archive_lookups.h"
#include "archives/catalogue_lists.h"
#include "platform/db/db.h"

namespace qd::predictions {

namespace {

bool blank(const db::Value& v) {
    if (v.is_null()) return false;
    const std::string t = v.to_text();
    return std::all_of(t.begin(), t.end(), [](char c) { return c == ' '; });
}

int scan_calendario(const std::string& path) {
    auto database = db::Database::open(path, db::OpenOptions{.read_only = true});
    auto rs = database.open_query("SELECT * FROM calendario ORDER BY ID");
    const int fields = rs.field_count();
    if (fields <= 22) return 0;  // the fourth match's home goal is not there
    const bool fourth_pair = fields > 23;
    while (!rs.eof()) {
        auto cell = [&](int ordinal) { return rs.field(ordinal).value(); };
        bool all_null = true;
        for (int ordinal : {4, 5, 10, 11, 16, 17, 22}) all_null = all_null && cell(ordinal).is_null();
        int empty_pairs = fourth_pair ? 0 : 1;
        for (int first : {4, 10, 16}) empty_pairs += blank(cell(first)) && blank(cell(first + 1));
        if (fourth_pair) empty_pairs += blank(cell(22)) && blank(cell(23));
        if (all_null || empty_pairs >= 3) return static_cast<int>(cell(1).to_int());
        rs.move_next();
    }
    return 0;
}

}  // namespace

int ind_ult_giorn(const std::string& archive_folder, std::string_view label,
                  std::span<const std::string> season_of_slot) {
    try {
        const auto* league = archives::league_of_grid_label(label, true);
        if (!league || league->slot < 0 || static_cast<std::size_t>(league->slot) >= season_of_slot.size())
            return 0;
        const std::string& season = season_of_slot[league->slot];
        auto records = archives::read_league_list(archive_folder);
        if (!records) return 0;
        for (const auto& record : *records) {
            if (record.desc.serie.value_or("") != league->code || record.desc.stagione.value_or("") != season)
                continue;
            const std::string path = archives::file_in_folder(archive_folder, record.file_name);
            return scan_calendario(path);
        }
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace qd::predictions
