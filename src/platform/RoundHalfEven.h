#pragma once

// Rounding of durations and rates read from audio headers: to the nearest integer, halves to
// even. Values beyond the 64-bit range (and NaN) are clamped, never converted out of range.

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {

inline std::int64_t RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9.2e18;  // just inside the int64 range
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    const double floor = std::floor(value);
    const double fraction = value - floor;
    std::int64_t result = std::int64_t(floor);
    if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0)) ++result;
    return result;
}

// numerator / denominator to the nearest integer, halves to even, exactly (a quotient of two
// integers may be an exact half that floating point would miss); numerator >= 0, denominator > 0.
inline std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    const std::int64_t twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

}  // namespace velmora
