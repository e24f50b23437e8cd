/*
 * Checks that dates and day numbers convert in both directions, counting 1899-12-30 as day 0. The
 * cases include a negative day and a leap day.
 */
#include "platform/DayNumber.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DayNumberTest, KnownDatesBothWays) {
    struct Case {
        QDate date;
        int day;
    };
    const Case cases[] = {
        {QDate(1899, 12, 30), 0},
        {QDate(1899, 12, 29), -1},
        {QDate(1900, 3, 1), 61},
        {QDate(2000, 1, 1), 36526},
        {QDate(2024, 2, 29), 45351},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayNumberFromDate(c.date), c.day) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(DateFromDayNumber(c.day), c.date);
    }
}

}  // namespace
}  // namespace velmora
