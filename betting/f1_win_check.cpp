/*
 * Finds a driver's start and arrival positions in an archive and decides from them which Formula 1
 * events are won. The stored texts become numbers first, and a missing or unreadable one stays
 * empty instead of turning into 0. The judgement itself needs no database, so it serves both the
 * win check and the painting of grid columns.
 */
#include "betting/f1_win_check.h"

#include <charconv>

#include "archives/archive_folder.h"
#include "archives/cup_archive.h"
#include "platform/db/db.h"

namespace qd::betting {

// Blanks at both ends are dropped, then the whole rest must be an integer: " 3 " gives 3, while
// "3a", "1.5" and a number too large for int give nullopt.
std::optional<float> f1_position_value(const std::optional<std::string>& code)
{
    if (!code) return std::nullopt;
    std::string_view s = *code;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return static_cast<float>(v);
}

// Events can be won together: arrival 1 gives both classified and winner. Arrival 100 gives not
// classified alone, and a higher one such as 200 gives no arrival event. A missing position wins
// nothing.
WonCodes judge_f1(std::optional<float> start, std::optional<float> arrival)
{
    WonCodes w;
    if (arrival) {
        if (*arrival < 100) w.add(kF1Classified);
        if (*arrival == 100) w.add(kF1NotClassified);
        if (*arrival == 1) w.add(kF1Winner);
    }
    if (start && *start == 1) w.add(kF1Pole);
    return w;
}

F1Lookup find_f1_positions(const std::string& archive_folder, const std::string& archive_file,
                           std::string_view circuit, std::string_view driver, std::string_view gp_number)
{
    try {
        // The name is checked before a path is built from it, so a name that does not fit the
        // Formula 1 archives is never opened.
        if (!archives::is_archive_file_name(archive_file, archives::f1_archive_prefix))
            return {F1LookupStatus::Unusable, {}};
        db::OpenOptions options;
        options.read_only = true;
        db::Database database = db::Database::open(archives::file_in_folder(archive_folder, archive_file), options);
        db::Recordset rs =
            gp_number.empty()
                ? database.open_query("SELECT pos_p, pos_a FROM archivio WHERE circuito = ? AND pilota = ? ORDER BY ID",
                                      {db::Value(circuit), db::Value(driver)})
                : database.open_query(
                      "SELECT pos_p, pos_a FROM archivio WHERE circuito = ? AND pilota = ? AND gpn = ? ORDER BY ID",
                      {db::Value(circuit), db::Value(driver), db::Value(gp_number)});
        // If several rows match, the one with the lowest ID is used. Without a grand prix number,
        // the circuit and driver alone select the rows.
        if (rs.eof()) return {F1LookupStatus::NotFound, {}};
        const auto cell = [&](const char* name) -> std::optional<std::string> {
            const db::Value v = rs.field(name).value();
            if (v.is_null()) return std::nullopt;
            return v.to_text();
        };
        return {F1LookupStatus::Found, {f1_position_value(cell("pos_p")), f1_position_value(cell("pos_a"))}};
    } catch (const std::exception&) {
        // Any standard exception while opening or reading ends here, so callers get a status to
        // test instead of an error.
        return {F1LookupStatus::Unusable, {}};
    }
}

// The pole needs the start position, the other events the arrival. The value 200 counts as unknown
// here, like an empty one. A driver without chosen events is complete.
bool f1_positions_complete(const F1DriverInPlay& d)
{
    const auto known = [](const std::optional<float>& p) { return p.has_value() && *p != 200; };
    for (int code : d.chosen_events) {
        if (code == kF1Pole) {
            if (!known(d.positions.start)) return false;
        } else if (code >= kF1Classified && code <= kF1Winner) {
            if (!known(d.positions.arrival)) return false;
        }
    }
    return true;
}

std::optional<int> f1_painted_column(std::string_view sort_tag, const F1Positions& p)
{
    int event = 0;
    if (sort_tag == "4") event = kF1Classified;
    else if (sort_tag == "5") event = kF1NotClassified;
    else if (sort_tag == "6") event = kF1Winner;
    else if (sort_tag == "7") event = kF1Pole;
    else return std::nullopt;
    // The column is the event code plus one, as in f1_grid_column; a sort tag outside "4" to "7"
    // or an event not won paints nothing.
    if (judge_f1(p.start, p.arrival).has(event)) return event + 1;
    return std::nullopt;
}

}  // namespace qd::betting
