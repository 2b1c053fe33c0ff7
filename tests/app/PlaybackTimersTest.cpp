/*
 * Drives the player's timer and seek handlers against a fake graph and a fake window. Each test
 * checks what a tick or a slider seek writes to the slider, the elapsed label, the GPS index, and
 * the map and gauges. The fixture starts every test playing a 60 s recording. OpenGps adds an open
 * GPS log and index pair, and Tick feeds one timer id to the handlers.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "app/Resource.h"
#include "tests/app/PlaybackTestCard.h"

namespace ostrel::app::test {
namespace {

using ::testing::ElementsAre;

class TimersTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        window.graph = std::make_shared<FakeGraph>();
        window.graph->duration = 600000000;  // 60 s
        window.state = STATE_PLAYING;
    }
    void OpenGps(uint32_t interval, int steps) {
        Clip("a.ts");
        GpsPair("a.ts", interval, steps);
        ASSERT_TRUE(player.State().m_gpsFiles.OpenLog(Path("a.log")));
        ASSERT_TRUE(player.State().m_gpsFiles.OpenIndex(Path("a.index")));
    }
    bool Tick(UINT_PTR id) { return player.Handlers().OnTimer(id); }
};

TEST_F(TimersTest, ProgressMovesTheSliderAndTheElapsedTime) {
    struct Case {
        LONGLONG position;
        LONGLONG duration;  // -1: cannot be read
        int slider;
        const char* elapsed;
    };
    // With a -1 duration, 10,000,000 units (10 tenths) over the one-tenth divisor come to 1000 %,
    // capped at 100. A -1 position shows as 0 and 00:00:00.
    const Case cases[] = {
        {1234000000, 6000000000, 20, "00:02:03"},
        {300000000, 0, 0, "00:00:30"},
        // The divisor stays one tenth when the duration cannot be read.
        {10000000, -1, 100, "00:00:01"},
        {-1, 6000000000, 0, "00:00:00"},
    };
    for (const Case& c : cases) {
        window.graph->position = c.position;
        window.graph->duration = c.duration;
        EXPECT_FALSE(Tick(IDT_PROGRESS));
        EXPECT_EQ(window.sliderPos, c.slider) << c.position;
        EXPECT_EQ(window.elapsed, c.elapsed) << c.position;
    }
    // Without a graph the tick resets the slider from 40 to 0 and the label to zero.
    window.graph.reset();
    window.sliderPos = 40;
    Tick(IDT_PROGRESS);
    EXPECT_EQ(window.sliderPos, 0);
    EXPECT_EQ(window.elapsed, "00:00:00");
}

TEST_F(TimersTest, AnUnchangedPercentLeavesTheSliderButTheLabelIsShownEveryTick) {
    window.graph->position = 1234000000;
    window.graph->duration = 6000000000;
    Tick(IDT_PROGRESS);
    window.Clear();
    Tick(IDT_PROGRESS);
    // The second tick finds the same 20 %, so the label call is the only call made.
    EXPECT_THAT(window.calls, ElementsAre("Elapsed 00:02:03"));
}

TEST_F(TimersTest, GpsStepsFollowTheIndexAndShowNothingPastItsEnd) {
    OpenGps(1000, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Tick(IDT_GPS_STEP));
    // Two offsets and the end: two steps shown, the later ticks nothing.
    ASSERT_EQ(window.pushed.size(), 2u);
    EXPECT_NEAR(window.pushed[0].lat, 48.1173, 1e-4);
    // m_GPSIndex counts every tick, so it reaches 4 even though only two points were pushed.
    EXPECT_EQ(player.State().m_GPSIndex, 4);
    // Each step shown moves the map, then the gauges with the same fix.
    const std::string speed = "SetSpeed " + std::to_string(static_cast<int>(window.pushed[0].speed));
    const std::string heading = "SetHeading " + std::to_string(static_cast<int>(window.pushed[0].course));
    const auto push = std::find(window.calls.begin(), window.calls.end(), "PushGpsToMap");
    // There must be at least the push and two later calls, or push[1] and push[2] would read past
    // the end.
    ASSERT_GE(std::distance(push, window.calls.end()), 3);
    EXPECT_EQ(push[1], speed);
    EXPECT_EQ(push[2], heading);
}

TEST_F(TimersTest, TimersOneAndTwoRestWhileASeekIsUnderWay) {
    OpenGps(1000, 2);
    // Zero marks a seek under way: both ticks return before any window call or index change.
    player.State().m_bShowProgress = 0;
    Tick(IDT_GPS_STEP);
    Tick(IDT_PROGRESS);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(player.State().m_GPSIndex, 0);
}

TEST_F(TimersTest, WithoutGpsFilesTheStepCountsOnAndShowsNothing) {
    Tick(IDT_GPS_STEP);
    Tick(IDT_GPS_STEP);
    EXPECT_EQ(player.State().m_GPSIndex, 2);
    EXPECT_TRUE(window.pushed.empty());
}

TEST_F(TimersTest, TheInitialRedrawRunsOnce) {
    window.timers[IDT_INITIAL_REDRAW] = 150;
    EXPECT_FALSE(Tick(IDT_INITIAL_REDRAW));
    // Timer 3 is killed before the redraw, so it cannot fire a second time.
    EXPECT_THAT(window.calls, ElementsAre("KillTimer 3", "RedrawWindow"));
    EXPECT_TRUE(window.timers.empty());
}

TEST_F(TimersTest, TheSlideshowPlaysTheRowAfterTheSelectedOneOnce) {
    player.SetRecordings({Clip("a.jpg"), Clip("b.jpg")});
    window.timers[IDT_SLIDESHOW] = 3000;
    window.selected = 0;
    // With row 0 selected, the tick selects and plays row 1 and restarts the timer at its 3000 ms.
    EXPECT_TRUE(Tick(IDT_SLIDESHOW));
    EXPECT_EQ(window.selected, 1);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].path, Path("b.jpg"));
    EXPECT_EQ(window.timers.at(IDT_SLIDESHOW), 3000u);  // started again for the next photo

    window.Clear();
    // With no selection the timer is only killed. An unknown id (99) also returns true.
    window.selected = -1;
    EXPECT_TRUE(Tick(IDT_SLIDESHOW));
    EXPECT_THAT(window.calls, ElementsAre("KillTimer 4"));
    EXPECT_TRUE(Tick(99));
}

TEST_F(TimersTest, ASliderSeekGoesToItsPercentAndRecomputesTheGpsStep) {
    struct Case {
        uint32_t interval;  // 0: no index open
        int step;
    };
    // Each case seeks to 50 % of 600 tenths, which is 300 tenths. The step divides that by the
    // interval in tenths: 1000 ms gives 30, 200 ms gives 150, 50 ms (half a tenth) gives 600, and
    // no index gives 0.
    for (const Case c : {Case{1000, 30}, Case{200, 150}, Case{0, 0}, Case{50, 600}}) {
        // Closes what the previous case opened, so the 0 case really has no index.
        player.State().m_gpsFiles.Close();
        if (c.interval != 0)
            OpenGps(c.interval, 1);
        window.graph->seeks.clear();
        window.sliderPos = 50;
        player.Handlers().OnPositionMessage();
        EXPECT_EQ(player.State().m_GPSIndex, c.step) << c.interval;
        EXPECT_THAT(window.graph->seeks, ElementsAre(300000000)) << c.interval;
        EXPECT_EQ(window.elapsed, "00:00:30");
        // Set back to 1 after the seek, so the timers run again.
        EXPECT_EQ(player.State().m_bShowProgress, 1);
    }
}

TEST_F(TimersTest, ASeekWhileStoppedOrIdleMovesOnlyTheLabelAndTheStep) {
    OpenGps(1000, 1);
    // When not playing, the graph gets no seek. Still, 25 % of 600 tenths is 150 tenths, which is
    // 15 s and step 15 at 1000 ms.
    for (PlayerState state : {STATE_STOPPED, STATE_IDLE}) {
        window.state = state;
        window.sliderPos = 25;
        player.Handlers().OnPositionMessage();
        EXPECT_TRUE(window.graph->seeks.empty());
        EXPECT_EQ(player.State().m_GPSIndex, 15);
        EXPECT_EQ(window.elapsed, "00:00:15");
    }
}

}  // namespace
}  // namespace ostrel::app::test
