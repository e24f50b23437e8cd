/*
 * Checks RoundHalfEven for doubles and for integer quotients. Exact halves go to the even
 * neighbour, and doubles out of range, or NaN, are clamped rather than converted.
 */
#include "platform/RoundHalfEven.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        std::int64_t rounded;
    } cases[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},   {-0.5, 0},    {-1.5, -2},    {-2.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {22.5, 22}, {131.4, 131}, {-244.6, -245}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(RoundHalfEvenTest, QuotientsOfIntegersRoundExactly) {
    // 1152 * 375 / 32000 is 13.5 exactly, which 1152.0 / 32000 * 375 misses.
    const struct {
        // 144000 / 32000 is 4.5 and goes down to 4, and 70000 / 20000 is 3.5 and goes up to 4. The
        // last numerator is wider than 32 bits, so the division must stay in 64-bit integers.
        std::int64_t numerator, denominator, rounded;
    } cases[] = {{1152 * 375, 32000, 14}, {1152 * 125, 32000, 4}, {70000, 20000, 4}, {50000, 20000, 2},
                 {1, 3, 0}, {2, 3, 1}, {0, 7, 0}, {1152LL * 0xFFFFFFFF, 8000, 618475290}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.numerator, c.denominator), c.rounded) << c.numerator;
}

TEST(RoundHalfEvenTest, OutOfRangeValuesAreClampedNotConverted) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(RoundHalfEven(1e300), kMax);
    EXPECT_EQ(RoundHalfEven(INFINITY), kMax);
    EXPECT_EQ(RoundHalfEven(-INFINITY), kMin);
    // NaN has no nearest integer and yields 0.
    EXPECT_EQ(RoundHalfEven(NAN), 0);
}

}  // namespace
}  // namespace velmora
