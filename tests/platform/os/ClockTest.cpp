/*
 * Checks that the millisecond tick source can be swapped for a test function and restored with
 * nullptr, and that local time splits into fields within calendar ranges.
 */
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

using namespace ostrel::os;

TEST(Clock, TickSourceCanBeReplacedAndRestored) {
    uint64_t fake = 1000;
    SetTickSourceForTesting([&] { return fake; });
    EXPECT_EQ(GetTickCountMs(), 1000u);
    fake = 4500;
    EXPECT_EQ(GetTickCountMs(), 4500u);
    SetTickSourceForTesting(nullptr);
    const uint64_t a = GetTickCountMs();
    const uint64_t b = GetTickCountMs();
    EXPECT_LE(a, b);
}

TEST(Clock, LocalTimeFieldsAreInRange) {
    const LocalTime t = GetLocalTime();
    EXPECT_GE(t.year, 2000);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.minute, 59);
    // 60 allows for a leap second.
    EXPECT_LE(t.second, 60);
    EXPECT_LE(t.millisecond, 999);
}
