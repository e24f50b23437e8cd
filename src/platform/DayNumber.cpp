/*
 * Day numbers are Qt's Julian day numbers shifted by a fixed offset, so day 0 is Julian day
 * 2415019.
 */
#include "platform/DayNumber.h"

namespace velmora {
namespace {
constexpr qint64 kJulianDayOfDayZero = 2415019;  // 30 December 1899
}

int DayNumberFromDate(QDate date) { return int(date.toJulianDay() - kJulianDayOfDayZero); }

QDate DateFromDayNumber(int dayNumber) {
    return QDate::fromJulianDay(dayNumber + kJulianDayOfDayZero);
}

int TodayDayNumber() { return DayNumberFromDate(QDate::currentDate()); }

}  // namespace velmora
