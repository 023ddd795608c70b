#include <gtest/gtest.h>

#include "platform/runtime/dates.h"

using namespace qd::rt;

namespace {

TEST(DateSerial, counts_days_from_30_12_1899) {
    struct Case {
        Date date;
        std::int64_t serial;
    };
    const Case cases[] = {
        {{1899, 12, 30}, 0},     {{1899, 12, 31}, 1},     {{1900, 1, 1}, 2},
        {{1900, 3, 1}, 61},      {{2000, 1, 1}, 36526},   {{2000, 2, 29}, 36585},
        {{2021, 8, 21}, 44429},  {{1899, 12, 29}, -1},    {{100, 1, 1}, -657434},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_serial(c.date), c.serial) << format_iso(c.date);
        EXPECT_EQ(from_serial(c.serial), c.date) << c.serial;
    }
    for (std::int64_t s = -1000; s < 80000; s += 37) EXPECT_EQ(to_serial(from_serial(s)), s);
}

TEST(DateText, reads_and_writes_day_month_year_explicitly) {
    EXPECT_EQ(parse_date_dmy("21/08/2021"), (Date{2021, 8, 21}));
    EXPECT_EQ(parse_date_dmy("1/2/2021"), (Date{2021, 2, 1}));  // 1 February, never 2 January
    EXPECT_EQ(parse_date_dmy(" 29/02/2024 "), (Date{2024, 2, 29}));
    EXPECT_EQ(parse_date_dmy2("21/08/21"), (Date{2021, 8, 21}));
    EXPECT_EQ(parse_date_dmy2("01/01/29"), (Date{2029, 1, 1}));
    EXPECT_EQ(parse_date_dmy2("01/01/30"), (Date{1930, 1, 1}));
    EXPECT_EQ(parse_date_typed("05/06/2012"), (Date{2012, 6, 5}));
    EXPECT_EQ(parse_date_typed("05/06/12"), (Date{2012, 6, 5}));
    EXPECT_EQ(parse_date_iso("2021-08-21"), (Date{2021, 8, 21}));

    for (const char* bad : {"", "21/08", "21-08-2021", "32/01/2021", "29/02/2023", "00/01/2021",
                            "21/13/2021", "21/08/21x", "21/08/202", "2021/08/21", "a/b/c",
                            "123/01/2021"}) {
        EXPECT_FALSE(parse_date_dmy(bad).has_value()) << bad;
        EXPECT_FALSE(parse_date_typed(bad).has_value()) << bad;
    }
    EXPECT_FALSE(parse_date_dmy2("21/08/2021").has_value());
    EXPECT_FALSE(parse_date_dmy("21/08/21").has_value());
    EXPECT_FALSE(parse_date_iso("2021-8-21").has_value());
    EXPECT_FALSE(parse_date_iso("2021-02-30").has_value());

    const Date d{2021, 8, 1};
    EXPECT_EQ(format_dmy(d), "01/08/2021");
    EXPECT_EQ(format_dmy2(d), "01/08/21");
    EXPECT_EQ(format_iso(d), "2021-08-01");
    EXPECT_EQ(format_dmy2(Date{1999, 12, 31}), "31/12/99");
}

TEST(DateText, today_is_a_valid_date) {
    const Date t = today();
    EXPECT_TRUE(is_valid_date(t.year, t.month, t.day));
    EXPECT_GE(t.year, 2024);
}

}  // namespace
