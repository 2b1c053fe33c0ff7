// Playing a clip with a GPS track: after a double-click the video panel shows
// moving pictures, the duration is shown, the elapsed label and the slider
// advance, and the speed needle, its label, the compass and the map page
// follow the track.

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kClipWithGps = 6;  // 2024_0315_081500.ts (front or rear): 8 s, testsrc, a 1 Hz track heading north-east

class PlayingStory : public PlayerTest {};

TEST_F(PlayingStory, ADoubleClickPlaysTheClipAndTheGaugesAndMapFollowItsTrack) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const auto& w = Window();
    ASSERT_FALSE(PlayRow(kClipWithGps).empty());

    // The panel shows the clip, and the picture moves.
    ASSERT_TRUE(WaitForChange(w.videoFrame, AtStart().videoColumn, Scaled(10s))) << "the video panel stayed hidden";
    const Image frame = Grab(w.videoFrame);
    EXPECT_GT(DistinctColours(frame), 50u) << "the panel shows no picture";
    EXPECT_TRUE(WaitForChange(w.videoFrame, frame, Scaled(5s))) << "the picture does not move";

    EXPECT_TRUE(WaitForChange(w.duration, AtStart().duration, Scaled(5s))) << "no duration shown";
    // The elapsed label and the slider move once a second.
    ASSERT_TRUE(WaitForChange(w.elapsed, AtStart().elapsed, Scaled(5s))) << "the elapsed label did not start";
    const Image elapsed = Grab(w.elapsed);
    EXPECT_TRUE(WaitForChange(w.elapsed, elapsed, Scaled(3s))) << "the elapsed label did not advance";
    ASSERT_TRUE(WaitForChange(w.slider, AtStart().slider, Scaled(5s))) << "the slider did not move";
    const double early = RightmostChange(Grab(w.slider), AtStart().slider);
    EXPECT_TRUE(Session().WaitUntil(
        [&] { return RightmostChange(Grab(w.slider), AtStart().slider) > early + 0.05; }, Scaled(5s)))
        << "the slider did not advance";

    // The track: speed needle and label, compass, and the map page.
    EXPECT_TRUE(WaitForChange(w.dial, AtStart().dial, Scaled(5s))) << "the speed needle did not move";
    EXPECT_TRUE(WaitForChange(w.speed, AtStart().speed, Scaled(5s))) << "the speed label did not change";
    EXPECT_TRUE(WaitForChange(Layout().compassPicture, AtStart().compass, Scaled(5s)))
        << "the compass did not turn to the track's heading";
    const Rect map = Layout().MapPanel();
    EXPECT_TRUE(Session().WaitUntil([&] { return !SameLook(Grab(map), AtStart().mapPanel); }, Scaled(8s)))
        << "the map page did not show the track";
}

}  // namespace
}  // namespace ostrel::e2e
