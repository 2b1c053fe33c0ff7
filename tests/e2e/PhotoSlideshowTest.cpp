// Photos: a double-clicked photo is shown, and after its 3 seconds the
// slideshow moves on by itself to the next photo, passing over an empty one.

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstPhoto = 0;  // then an empty photo, then the next one shown
constexpr int kNextShown = 2;

class PhotoSlideshowStory : public PlayerTest {};

TEST_F(PhotoSlideshowStory, APhotoStaysThreeSecondsThenTheNextIsShown) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const auto since = Now();
    DoubleClickRow(kFirstPhoto);
    ASSERT_TRUE(WaitForOpened(RowPath(kFirstPhoto), since, Scaled(15s)));
    ASSERT_TRUE(WaitForChange(Window().videoFrame, AtStart().videoColumn, Scaled(5s))) << "the photo is not shown";
    const auto shown = Now();
    EXPECT_TRUE(SameLook(Grab(Window().elapsed), AtStart().elapsed)) << "a photo has no elapsed time";

    ASSERT_TRUE(WaitForOpened(RowPath(kNextShown), since, Scaled(15s))) << "the slideshow did not move on";
    const auto next = Trace().Events();
    auto stepped = shown;
    for (const auto& event : next)
        if (event.opened && event.path == RowPath(kNextShown))
            stepped = event.when;
    // A lower bound only: a busy machine makes the step later, never sooner.
    EXPECT_GE(stepped - shown, 2500ms) << "the photo was not held for its 3 seconds";
}

}  // namespace
}  // namespace ostrel::e2e
