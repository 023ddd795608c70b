#pragma once
// Bets whose total odds lie exactly half-way between two cents (or run past
// 100.000), as the windows' road tests price them one event each, with the
// readers of the figures the windows show and print; and the grand prix the
// Formula 1 windows bet on run with every driver classified.
#include <QComboBox>
#include <QString>
#include <QtTest>

#include <filesystem>
#include <string>
#include <string_view>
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
    // The amounts chosen on the panel (whole units of stake and percent, as
    // every window's lists hold them) and the bet's win at them: the stake
    // times the total odds, with the bonus, rounded once, half to even; the
    // stake tax moves no win. nullptr: the total odds (a stake of 1,00).
    const char* stake = "1,00";
    const char* tax = "0";
    const char* bonus = "0";
    const char* win = nullptr;
    QString expected_win() const { return QString::fromUtf8(win ? win : total); }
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
    // Totals whose cents a single cannot hold, and wins at other amounts.
    {"1,50 x 4,50 x 1,75 x 15,00 x 45,00 x 45,00 x 3,00 = 1.076.414,0625",
     {"1,50", "4,50", "1,75", "15,00", "45,00", "45,00", "3,00"}, "1.076.414,06"},
    {"1.076.414,06 at a stake tax of 5", {"1,50", "4,50", "1,75", "15,00", "45,00", "45,00", "3,00"}, "1.076.414,06",
     "1,00", "5"},
    {"1.076.414,06 at a stake of 5,00", {"1,50", "4,50", "1,75", "15,00", "45,00", "45,00", "3,00"}, "1.076.414,06",
     "5,00", "0", "0", "5.382.070,30"},
    {"4,85 x 95,75 x 97,60 = 45.324,22 at a stake of 5,00", {"4,85", "95,75", "97,60"}, "45.324,22", "5,00", "0", "0",
     "226.621,10"},
    {"3,75 x 4,50 x 5,25 x 15,00 x 100,00 = 132.890,625 at a stake of 3,00", {"3,75", "4,50", "5,25", "15,00", "100,00"},
     "132.890,62", "3,00", "0", "0", "398.671,86"},
    {"2,50 twelve times x 2,40 = 143.051,147...",
     {"2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,40"},
     "143.051,15"},
    {"3,75 x 4,50 x 5,25 x 15,00 x 100,00 x 16,20 = 2.152.828,125",
     {"3,75", "4,50", "5,25", "15,00", "100,00", "16,20"}, "2.152.828,12"},
    {"1,50 x 1,75 x 45,00 x 45,00 x 45,00 = 239.203,125", {"1,50", "1,75", "45,00", "45,00", "45,00"}, "239.203,12"},
    {"45,00 x 45,00 x 45,00 = 91.125 at a stake tax of 5", {"45,00", "45,00", "45,00"}, "91.125,00", "1,00", "5"},
    // Exact halves of a win with a bonus of 10: 16,115 and 31,185.
    {"1,25 x 2,00 x 5,86 = 14,65 at a bonus of 10", {"1,25", "2,00", "5,86"}, "14,65", "1,00", "0", "10", "16,12"},
    {"1,50 x 3,00 x 6,30 = 28,35 at a bonus of 10", {"1,50", "3,00", "6,30"}, "28,35", "1,00", "0", "10", "31,18"},
};
// clang-format on

// The rows of a road test over the cases: "row" (into kExactHalfCases) and
// "football" (false: the Formula 1 window), each case in both windows;
// with `unit_stake_only` the cases at a stake of 1,00 and no bonus (a stake
// tax taken).
inline void add_exact_half_rows(bool unit_stake_only = false) {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("football");
    for (std::size_t i = 0; i < std::size(kExactHalfCases); ++i) {
        const ExactHalfCase& c = kExactHalfCases[i];
        if (unit_stake_only && (std::string_view(c.stake) != "1,00" || std::string_view(c.bonus) != "0")) continue;
        const QString what = QString::fromUtf8(kExactHalfCases[i].what);
        QTest::newRow(qPrintable("football, " + what)) << static_cast<int>(i) << true;
        QTest::newRow(qPrintable("Formula 1, " + what)) << static_cast<int>(i) << false;
    }
}

// The entry of an amount list (unit stake, bonus, stake tax) whose figure is
// `value` ("5" finds "5,00" or "5") chosen as a user picks it; false when
// the list holds none or the choice failed.
inline bool choose_amount(QComboBox* list, const char* value) {
    const double want = amount_of(value);
    for (int i = 0; i < list->count(); ++i)
        if (amount_of(list->itemText(i).toStdString()) == want) return choose(list, list->itemText(i));
    return false;
}

// The amounts of a case chosen on a window's three lists.
template <class W>
bool choose_amounts(W& w, const ExactHalfCase& c) {
    return choose_amount(w.cmbScomm, c.stake) && choose_amount(w.cmbtassap, c.tax) && choose_amount(w.cmbbonus, c.bonus);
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
