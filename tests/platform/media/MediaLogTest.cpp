// The media layer's failure lines on their way to the program's debug log.

#include "platform/media/MediaLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::media {
namespace {

// The mutex serialises Collect's appends with LogLinesStartingWith-style reads, whatever thread
// calls the sink.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

void Collect(const char* line) {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.emplace_back(line);
}

// Clearing the lines in SetUp and removing the sink in TearDown keeps each test's lines separate
// from the others'.
class MediaLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        SetMediaLogSink(&Collect);
    }
    void TearDown() override { SetMediaLogSink(nullptr); }
};

TEST_F(MediaLogTest, EachLineReachesTheSinkFormattedAndEndedWithALineFeed) {
    // The format string and its arguments work as in printf, and the sink receives the finished
    // line with a '\n' appended.
    LogMediaLine("Failed to show the video in window 0x%x: %s", 0x2a, "it is gone");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "Failed to show the video in window 0x2a: it is gone\n");

    // With no sink set, a line is dropped and nothing is collected.
    SetMediaLogSink(nullptr);
    LogMediaLine("nowhere");
    EXPECT_EQ(g_lines.size(), 1u);
}

// The debug log drops lines of 2048 bytes or more: a long one is cut to fit.
TEST_F(MediaLogTest, ALongLineIsCutToWhatTheDebugLogTakes) {
    const std::string name(5000, 'n');
    LogMediaLine("Failed to open %s", name.c_str());
    ASSERT_EQ(g_lines.size(), 1u);
    // The cut line is 2047 bytes in total: 2046 of the name's characters and the message text,
    // then the line feed.
    EXPECT_EQ(g_lines[0].size(), 2047u);
    EXPECT_EQ(g_lines[0].back(), '\n');
}

TEST(LogThrottleTest, LetsOneLineASecondThrough) {
    using std::chrono::milliseconds;
    // The times are built from an arbitrary base rather than the clock, so the cases run in the
    // same way on every run.
    const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    struct Case {
        milliseconds at;
        bool allowed;
    };
    // Each allowed line opens a one-second window that counts from that line: 0 passes, 1 and 999
    // are held, 1000 passes, 1500 is held, and 5000 passes and opens a new window, so 5999 is held
    // and 6000 passes.
    const Case cases[] = {{milliseconds(0), true},     {milliseconds(1), false},    {milliseconds(999), false},
                          {milliseconds(1000), true},  {milliseconds(1500), false}, {milliseconds(5000), true},
                          {milliseconds(5999), false}, {milliseconds(6000), true}};
    CLogThrottle throttle;
    for (const Case& c : cases) {
        EXPECT_EQ(throttle.Allow(start + c.at), c.allowed) << c.at.count() << " ms";
    }
}

TEST_F(MediaLogTest, AThrottledLineIsLoggedOnlyWhenItsThrottleAllows) {
    CLogThrottle fresh;
    LogMediaLineThrottled(fresh, "Failed to show a frame: it was dropped");
    EXPECT_EQ(g_lines.size(), 1u);

    CLogThrottle spent;
    // Spending the throttle an hour ahead puts the real present inside its window, so the next
    // line is held.
    ASSERT_TRUE(spent.Allow(std::chrono::steady_clock::now() + std::chrono::hours(1)));
    LogMediaLineThrottled(spent, "Failed to show a frame: it was dropped");
    EXPECT_EQ(g_lines.size(), 1u);
}

}  // namespace
}  // namespace ostrel::media
