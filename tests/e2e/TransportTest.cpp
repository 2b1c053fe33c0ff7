// The transport buttons on a playing clip with a GPS track: play/pause and
// resume, stop, previous and next, the two 5.5-second jumps and a click on
// the slider, each seen where the user sees it (picture, labels, slider) and
// in what the player holds open.

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

// Rows 6 and 7: the front and rear 2024_0315_081500.ts (either order), 8 s
// each with a GPS index; the jumps and the slider work only with one.
constexpr int kClip = 6;
constexpr int kPairedClip = 7;
constexpr int kPausedState = 2;
constexpr int kPlayingState = 1;

class TransportStory : public PlayerTest {
protected:
    // Plays row `row` and waits until its elapsed label runs; returns what plays.
    std::string PlayRowAndWait(int row) {
        const std::string playing = PlayRow(row);
        EXPECT_TRUE(WaitForChange(Window().elapsed, AtStart().elapsed, Scaled(5s)));
        ParkMouse();
        return playing;
    }
    double SliderReach() { return RightmostChange(Grab(Window().slider), AtStart().slider); }
};

TEST_F(TransportStory, PlayPausesAndResumesAndStopGoesBackToTheStoppedLook) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    ASSERT_FALSE(PlayRowAndWait(kClip).empty());
    const auto& w = Window();

    const size_t pauses = StateUpdates(kPausedState);
    ClickOn(w.play);
    ASSERT_TRUE(WaitForStateUpdate(kPausedState, pauses + 1));
    ParkMouse();
    // Paused: the picture and the elapsed label stand still.
    const Image frame = Grab(w.videoFrame);
    const Image elapsed = Grab(w.elapsed);
    EXPECT_FALSE(WaitForChange(w.videoFrame, frame, 1500ms)) << "the picture moves while paused";
    EXPECT_TRUE(SameLook(Grab(w.elapsed), elapsed)) << "the elapsed label runs while paused";

    const size_t plays = StateUpdates(kPlayingState);
    ClickOn(w.play);
    ASSERT_TRUE(WaitForStateUpdate(kPlayingState, plays + 1));
    ParkMouse();
    EXPECT_TRUE(WaitForChange(w.videoFrame, frame, Scaled(5s))) << "the picture did not move on after resume";
    EXPECT_TRUE(WaitForChange(w.elapsed, elapsed, Scaled(5s))) << "the elapsed label did not run on after resume";

    ASSERT_NO_FATAL_FAILURE(StopPlayback());
    EXPECT_TRUE(Session().WaitUntil([&] { return static_cast<bool>(ShowsStoppedLook()); }, Scaled(5s)));
    EXPECT_TRUE(ShowsStoppedLook());
}

TEST_F(TransportStory, NextAndPreviousPlayTheNeighbouringRows) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const std::string first = PlayRowAndWait(kClip);
    ASSERT_FALSE(first.empty());
    const std::string second = first == RowPath(kClip) ? RowPath(kPairedClip) : RowPath(kClip);

    auto since = Now();
    ClickOn(Window().next);
    EXPECT_TRUE(WaitForOpened(second, since)) << "Next did not play the row below";
    since = Now();
    ClickOn(Window().prev);
    EXPECT_TRUE(WaitForOpened(first, since)) << "Previous did not play the row above";
}

TEST_F(TransportStory, TheJumpsSeekFiveAndAHalfSeconds) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    ASSERT_FALSE(PlayRowAndWait(kClip).empty());
    const auto& w = Window();

    // Past the middle, a jump back lands near the start...
    ASSERT_TRUE(Session().WaitUntil([&] { return SliderReach() > 0.45; }, Scaled(10s)));
    ClickOn(w.backward);
    ParkMouse();
    EXPECT_TRUE(Session().WaitUntil([&] { return SliderReach() < 0.3; }, Scaled(3s)))
        << "the back jump did not seek (slider at " << SliderReach() << ")";
    // ...and a jump forward lands 5.5 of the clip's 8 seconds further.
    ClickOn(w.forward);
    ParkMouse();
    EXPECT_TRUE(Session().WaitUntil([&] { return SliderReach() > 0.7; }, Scaled(3s)))
        << "the forward jump did not seek (slider at " << SliderReach() << ")";
}

TEST_F(TransportStory, AClickOnTheSliderSeeksThere) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    ASSERT_FALSE(PlayRowAndWait(kClip).empty());
    const auto& w = Window();
    // Late in the clip, a click a quarter into the slider seeks back there,
    // and playback goes on from there.
    ASSERT_TRUE(Session().WaitUntil([&] { return SliderReach() > 0.6; }, Scaled(10s)));
    Session().Click(w.slider.x + w.slider.width / 4, w.slider.y + w.slider.height / 2);
    ParkMouse();
    ASSERT_TRUE(Session().WaitUntil([&] { return SliderReach() < 0.45; }, Scaled(3s)))
        << "the slider did not take the click (slider at " << SliderReach() << ")";
    // The next progress tick reads the position back from the playing clip.
    const Image elapsed = Grab(w.elapsed);
    ASSERT_TRUE(WaitForChange(w.elapsed, elapsed, Scaled(3s))) << "the elapsed label stopped";
    EXPECT_LT(SliderReach(), 0.55) << "the clip did not seek to the click";
}

}  // namespace
}  // namespace ostrel::e2e
