// The map's track follows the recording that plays: every recording starts
// with none (and one without GPS, a photo, a stop, the end of the list and a
// pulled card leave none), a seek breaks it, and a pause or a resume of the
// same recording leaves it alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/RecordingNames.h"
#include "app/Resource.h"
#include "tests/app/PlaybackTestCard.h"

namespace ostrel::app::test {
namespace {

class MapTrackTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        // Row 0 a clip with a GPS track, row 1 a photo, row 2 a clip without GPS files.
        player.SetRecordings({Clip("a.ts"), Clip("b.jpg"), Clip("c.ts")});
        GpsPair("a.ts", 1000, 30);
        GraphAtTenSeconds();
    }
    void GraphAtTenSeconds() {
        window.graph = std::make_shared<FakeGraph>();
        window.graph->duration = 300000000;  // 30 s
        window.graph->position = 100000000;  // 10 s
    }
    int Count(const char* call) const { return static_cast<int>(std::count(window.calls.begin(), window.calls.end(), call)); }
};

TEST_F(MapTrackTest, TheTrackIsClearedForEachRecordingAndAtRestAndBrokenBySeeks) {
    struct Case {
        const char* name;
        std::function<void()> action;
        int clears;
        int breaks;
    };
    const Case cases[] = {
        {"another recording with GPS", [&] { Opened(0); Update(); }, 1, 0},
        {"a recording without GPS", [&] { Opened(2); Update(); }, 1, 0},
        {"a photo", [&] { Opened(1); Update(); }, 1, 0},
        {"stop", [&] { window.state = STATE_STOPPED; Update(); }, 1, 0},
        {"the end of the last row", [&] { window.selected = 2; window.state = STATE_IDLE; Update(); }, 1, 0},
        {"the card pulled", [&] { player.Handlers().OnCardRemoved(); }, 1, 0},
        {"a jump forward", [&] { player.Handlers().OnBnClickedForward(); }, 0, 1},
        {"a jump back", [&] { player.Handlers().OnBnClickedBackward(); }, 0, 1},
        {"a slider seek", [&] { window.sliderPos = 60; player.Handlers().OnPositionMessage(); }, 0, 1},
        {"a pause", [&] { window.state = STATE_PAUSED; Update(); }, 0, 0},
        {"a resume from the play button", [&] {
             player.Handlers().TogglePlaySelected();
             window.state = STATE_PAUSED;
             Update();
             window.sliderPos = 40;
             window.state = STATE_PLAYING;
             Update();
         }, 0, 0},
    };
    for (const Case& c : cases) {
        player.SetRecordings({Path("a.ts"), Path("b.jpg"), Path("c.ts")});
        Opened(0);
        Update();
        ASSERT_EQ(Count("ClearMapTrack"), 1) << "the first recording starts with an empty track";
        window.Clear();
        c.action();
        EXPECT_EQ(Count("ClearMapTrack"), c.clears) << c.name;
        EXPECT_EQ(Count("BreakMapTrack"), c.breaks) << c.name;
        player.Reset();
        GraphAtTenSeconds();
    }
}

TEST_F(MapTrackTest, ANewRecordingsTrackIsClearedBeforeItsFirstPosition) {
    Opened(0);
    Update();
    player.Handlers().OnTimer(IDT_GPS_STEP);
    const auto clear = std::find(window.calls.begin(), window.calls.end(), "ClearMapTrack");
    const auto push = std::find(window.calls.begin(), window.calls.end(), "PushGpsToMap");
    ASSERT_NE(push, window.calls.end());
    EXPECT_LT(clear, push);
}

}  // namespace
}  // namespace ostrel::app::test
