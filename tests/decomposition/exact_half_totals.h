#pragma once
// Bets whose total odds lie exactly half-way between two cents (or run past
// 100.000), as the windows' road tests price them one event each, with the
// readers of the figures the windows show and print; and the grand prix the
// Formula 1 windows bet on run with every driver classified.
#include <QString>
#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

#include "archives/f1_archive.h"
#include "decomposition/bet_records.h"
#include "platform/runtime/dates.h"
#include "tests/decomposition/football_program.h"

namespace qd::test {

struct ExactHalfCase {
    const char* what;
    std::vector<const char*> odds;  // one event each
    const char* total;              // the decimal product to the cent, half to even
};

// clang-format off
inline const ExactHalfCase kExactHalfCases[] = {
    {"1,50 x 1,30 x 2,10 = 4,095", {"1,50", "1,30", "2,10"}, "4,10"},
    {"1,55 x 1,65 x 2,00 = 5,115", {"1,55", "1,65", "2,00"}, "5,12"},
    {"2,40 x 1,55 x 2,50 x 1,65 = 15,345", {"2,40", "1,55", "2,50", "1,65"}, "15,34"},
    {"1,80 x 4,50 x 1,75 = 14,175", {"1,80", "4,50", "1,75"}, "14,18"},
    {"1,50 x 1,30 x 2,10 x 25,00 x 45,00 x 3,00 x 11,00 = 152.026,875",
     {"1,50", "1,30", "2,10", "25,00", "45,00", "3,00", "11,00"}, "152.026,88"},
    {"2,50 thirteen times = 149.011,6119...",
     {"2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50"},
     "149.011,61"},
};
// clang-format on

// The rows of a road test over the cases: "row" (into kExactHalfCases) and
// "football" (false: the Formula 1 window), each case in both windows.
inline void add_exact_half_rows() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("football");
    for (std::size_t i = 0; i < std::size(kExactHalfCases); ++i) {
        const QString what = QString::fromUtf8(kExactHalfCases[i].what);
        QTest::newRow(qPrintable("football, " + what)) << static_cast<int>(i) << true;
        QTest::newRow(qPrintable("Formula 1, " + what)) << static_cast<int>(i) << false;
    }
}

// The texts printed after `label` ("Quota Tot. 4,10").
inline QStringList printed_after(const std::vector<std::string>& texts, const std::string& label) {
    QStringList out;
    for (const std::string& t : texts)
        if (t.rfind(label + " ", 0) == 0) out << QString::fromStdString(t.substr(label.size() + 1));
    return out;
}

// Grand prix 1 (27/03/2011) of the championship in `folder` run: drivers
// "Pilota1" ... "Pilota<drivers>" classified in that order.
inline void classify_every_driver(const std::string& folder, int drivers) {
    std::string file;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("f1", 0) == 0 && e.path().extension() == ".mdb") file = name;
    }
    QVERIFY2(!file.empty(), "no Formula 1 archive");
    auto database = archives::open_f1_archive(folder, file, false);
    const rt::Date day = *rt::parse_date_dmy("27/03/2011");
    for (int d = 1; d <= drivers; ++d) {
        const std::string driver = "Pilota" + std::to_string(d), place = std::to_string(d);
        QVERIFY(archives::write_position(database, day, driver, archives::PositionKind::Start, place));
        QVERIFY(archives::write_position(database, day, driver, archives::PositionKind::Arrival, place));
    }
}

}  // namespace qd::test
