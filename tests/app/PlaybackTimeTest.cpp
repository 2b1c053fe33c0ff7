/*
 * Checks the pure helpers that turn a playback position, kept in tenths of a second, into clock
 * text, graph units, a slider percent, a GPS step and jump targets. It also pins how each helper
 * answers NaN, infinite, negative and out-of-range input.
 */
#include "app/PlaybackTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stand for a position or duration that could not be read.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 3725 s splits as 1 h, 2 min, 5 s; hours pass two digits (360000 gives 100) and any negative
// count shows as zero.
TEST(PlaybackTime, FormatTimeTruncatedSecondsAsHoursMinutesSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},     {59, "00:00:59"},      {60, "00:01:00"},     {3600, "01:00:00"},
        {3725, "01:02:05"},  {3900, "01:05:00"},    {360000, "100:00:00"}, {-1, "00:00:00"},
        {std::numeric_limits<int>::min(), "00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTime(c.seconds), c.text) << c.seconds;
    // 59.9 seconds truncate to 59.
    EXPECT_EQ(FormatTime(SecondsFromTenths(599.0)), "00:00:59");
}

// One tenth is 1,000,000 units, so 600,000,000 units are 600 tenths. NaN gives 0 and the
// infinities give the int64 limits. Seconds truncate toward zero, so -15 tenths (-1.5 s) give -1.
TEST(PlaybackTime, UnitConversionsTruncateAndSaturate) {
    EXPECT_DOUBLE_EQ(TenthsFromUnits(600000000), 600.0);
    EXPECT_EQ(UnitsFromTenths(68.4), 68400000);
    EXPECT_EQ(UnitsFromTenths(300.0), 300000000);
    EXPECT_EQ(UnitsFromTenths(kNan), 0);
    EXPECT_EQ(UnitsFromTenths(kInf), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(UnitsFromTenths(-kInf), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(SecondsFromTenths(1234.0), 123);
    EXPECT_EQ(SecondsFromTenths(-15.0), -1);
    EXPECT_EQ(SecondsFromTenths(kNan), 0);
    EXPECT_EQ(SecondsFromTenths(1e300), std::numeric_limits<int>::max());
}

// The percent truncates and is capped at 100: 1234 of 6000 tenths is 20.57, so 20. An unusable
// duration or position gives 0.
TEST(PlaybackTime, ProgressPercentOfTheDuration) {
    struct Case {
        double position;
        double duration;
        int percent;
    };
    const Case cases[] = {
        {1234.0, 6000.0, 20}, {0.0, 6000.0, 0},    {6000.0, 6000.0, 100},
        // No duration read: the divisor stays 1 tenth.
        {1.0, 1.0, 100},      {1234.0, 1.0, 100},  {0.5, 1.0, 50},
        {100.0, 0.0, 0},      {100.0, -5.0, 0},    {kNan, 600.0, 0},
        {100.0, kNan, 0},     {kInf, 600.0, 100},  {-30.0, 600.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.position, c.duration), c.percent) << c.position << " of " << c.duration;
}

// 50 % of 600 tenths is 300 tenths, or 30 s. At 1000 ms (10 tenths) per GPS step that is step 30,
// and at 200 ms it is step 150.
TEST(PlaybackTime, SliderSeekTargetAndItsGpsStep) {
    // 50 % of a 60-second recording.
    const double target = SeekTargetTenths(50, 600.0);
    EXPECT_DOUBLE_EQ(target, 300.0);
    EXPECT_EQ(UnitsFromTenths(target), 300000000);
    EXPECT_EQ(FormatTime(SecondsFromTenths(target)), "00:00:30");
    EXPECT_EQ(GpsStepAt(target, 1000), 30);
    EXPECT_EQ(GpsStepAt(target, 200), 150);
    EXPECT_EQ(GpsStepAt(target, 0), 0);
}

// The divisor is the interval in tenths: 68.4 / 10 truncates to 6, and 1 ms gives 10 / 0.01 =
// 1000.
TEST(PlaybackTime, GpsStepIsGuardedForEveryInterval) {
    struct Case {
        double time;
        uint32_t interval;
        int step;
    };
    const Case cases[] = {
        {68.4, 1000, 6},   {600.0, 1000, 60},
        // Intervals below 100 ms give a divisor below one tenth.
        {10.0, 1, 1000},   {10.0, 99, 10},     {10.0, 50, 20},
        {-1.0, 1000, 0},   {kNan, 1000, 0},    {kInf, 1000, std::numeric_limits<int>::max()},
        {1e12, 1, std::numeric_limits<int>::max()}, {300.0, std::numeric_limits<uint32_t>::max(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GpsStepAt(c.time, c.interval), c.step) << c.time << " / " << c.interval;
}

// Only intervals of 1 to 9999 ms run the GPS timer.
TEST(PlaybackTime, GpsTimerRunsForIntervalsFrom1To9999) {
    EXPECT_FALSE(IsGpsTimerInterval(0));
    EXPECT_TRUE(IsGpsTimerInterval(1));
    EXPECT_TRUE(IsGpsTimerInterval(9999));
    EXPECT_FALSE(IsGpsTimerInterval(10000));
    EXPECT_FALSE(IsGpsTimerInterval(std::numeric_limits<uint32_t>::max()));
}

// Jumps move 55 tenths, clamped to 0 and to the duration: a forward jump from 580 stops at 600,
// and a NaN position counts as 0.
TEST(PlaybackTime, JumpsStayWithinTheRecording) {
    EXPECT_DOUBLE_EQ(JumpBackTarget(30.0), 0.0);
    EXPECT_NEAR(JumpBackTarget(123.4), 68.4, 1e-9);
    EXPECT_DOUBLE_EQ(JumpBackTarget(kNan), 0.0);
    EXPECT_DOUBLE_EQ(JumpForwardTarget(580.0, 600.0).value(), 600.0);
    EXPECT_DOUBLE_EQ(JumpForwardTarget(100.0, 600.0).value(), 155.0);
    EXPECT_DOUBLE_EQ(JumpForwardTarget(-100.0, 600.0).value(), 0.0);
    EXPECT_DOUBLE_EQ(JumpForwardTarget(kNan, 600.0).value(), 55.0);
    // Without a known duration a forward jump does nothing.
    EXPECT_FALSE(JumpForwardTarget(100.0, std::nullopt));
    EXPECT_FALSE(JumpForwardTarget(100.0, 0.0));
    EXPECT_FALSE(JumpForwardTarget(100.0, kNan));
    EXPECT_FALSE(JumpForwardTarget(100.0, kInf));
}

}  // namespace
