/*
 * Checks ParseNmeaNumber: an optional sign, decimal digits and at most one point are accepted and
 * written to the value. Any other text, such as exponents, spaces, hex or non-ASCII digits, is
 * refused and leaves the value as it was.
 */
#include "gpsmap/NmeaNumber.h"

#include <gtest/gtest.h>

TEST(NmeaNumber, AcceptsSignDigitsAndOnePoint) {
    struct Case {
        const char* text;
        double value;
    };
    // Nine integer digits pass here and ten fail below; twelve fraction digits pass and thirteen
    // fail. The empty string also passes and gives 0.
    const Case cases[] = {
        {"", 0.0},           {"0", 0.0},         {"4807.038", 4807.038}, {"+1.5", 1.5},
        {"-0.25", -0.25},    {"12.", 12.0},      {".5", 0.5},            {"000000007", 7.0},
        {"123456789", 123456789.0},              {"0.123456789012", 0.123456789012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The sentinel -99 proves the call wrote the value, even where that value is 0.
        double value = -99.0;
        EXPECT_TRUE(ParseNmeaNumber(c.text, value));
        EXPECT_EQ(value, c.value);
    }
}

TEST(NmeaNumber, RejectsEverythingElse) {
    const char* const rejected[] = {
        "1e3",  "1E3",  "1e300", "inf",  "-inf", "nan", "NAN",   "0x10",   "0x1p3", "1234567890",
        "0.1234567890123",       " 1",   "1 ",   "1,5", "1.2.3", "--1",    "+-1",   "+",
        "-",    ".",    "1a",    "a1",   "\t1",  "١",   "1\n",
    };
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        double value = -99.0;
        EXPECT_FALSE(ParseNmeaNumber(text, value));
        // Still -99, so a refused text writes nothing.
        EXPECT_EQ(value, -99.0);
    }
}
