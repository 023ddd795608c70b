/*
 * Builds a championship archive on disk for a test: the constructor creates the file and opens it,
 * race() adds a grand prix with its entries and their positions, and raw_arrival() overwrites an
 * arrival already stored. They share one open database, and the file name is kept because the
 * analysis calls take it beside the folder.
 */
#pragma once
// Small Formula 1 and motorbike championships built through the archive code.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "archives/f1_archive.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::test {

struct RaceEntry {
    std::string driver, team;
    std::optional<std::string> start, arrival;   // as typed ("" -> 200, "N" -> 100, "C" -> 75); nullopt: unset
};

// A championship archive created in `folder`.
struct F1Championship {
    std::string folder;
    std::string file;
    qd::db::Database database;

    F1Championship(const std::string& folder_, const char* entry, const char* season) : folder(folder_)
    {
        file = qd::archives::create_f1_archive(folder, {entry, std::nullopt, season});
        database = qd::archives::open_f1_archive(folder, file, false);
    }
    // gtest's ASSERT macros need a void function, and a failure here leaves race() but not the
    // calling test.
    void race(const char* gpn, const char* date, const char* circuit, const std::vector<RaceEntry>& entries)
    {
        std::vector<qd::archives::TypedEntry> typed;
        for (const RaceEntry& e : entries) typed.push_back({e.driver, e.team});
        // The entries go in first, since write_position finds its row by date and driver.
        auto r = qd::archives::write_typed_grand_prix(database, {gpn, date, circuit}, typed);
        ASSERT_EQ(r.outcome, qd::archives::GrandPrixResult::Outcome::Written) << circuit;
        const qd::rt::Date d = *qd::rt::parse_date_dmy(date);
        for (const RaceEntry& e : entries) {
            // An unset position is not written at all, whereas an empty text is.
            if (e.start) {
                ASSERT_TRUE(qd::archives::write_position(database, d, e.driver, qd::archives::PositionKind::Start, *e.start));
            }
            if (e.arrival) {
                ASSERT_TRUE(
                    qd::archives::write_position(database, d, e.driver, qd::archives::PositionKind::Arrival, *e.arrival));
            }
        }
    }
    // Stores a position text exactly (codes and odd texts the editor would refuse).
    void raw_arrival(const char* date, const char* driver, std::optional<std::string> text)
    {
        database.execute("UPDATE archivio SET pos_a = ? WHERE data = ? AND pilota = ?",
                         {text ? qd::db::Value(*text) : qd::db::Value(), *qd::rt::parse_date_dmy(date), driver});
    }
};

}  // namespace qd::test
