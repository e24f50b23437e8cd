#pragma once

// Dates as day numbers: whole days since 30 December 1899 (day 0), in local time.
// 1 January 2000 is day 36526.

#include <QDate>

namespace velmora {

int DayNumberFromDate(QDate date);
QDate DateFromDayNumber(int dayNumber);
int TodayDayNumber();

}  // namespace velmora
