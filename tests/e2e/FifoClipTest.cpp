// A listed clip that has become a FIFO since the scan (another writer, a
// network share): Next passes over it, as over any row that cannot play, to
// the clip after it; the FIFO is never opened, and the close button still
// ends the player.

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

// Rows 6 and 7 (the front and rear 2024_0315_081500.ts, either order), then
// rows 8 and 9 (the two 2024_0315_081510.mov, either order).
constexpr int kClip = 6;
constexpr int kPairedClip = 7;
constexpr int kAfterPair = 8;
constexpr int kAfterPairPaired = 9;

class FifoClipStory : public PlayerTest {};

TEST_F(FifoClipStory, NextOntoAFifoMovesOnAndTheCloseButtonStillEndsThePlayer) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const std::string first = PlayRow(kClip);
    ASSERT_FALSE(first.empty());
    const std::string next = first == RowPath(kClip) ? RowPath(kPairedClip) : RowPath(kClip);

    // Nothing writes into the FIFO: any blocking open of it would never return.
    ASSERT_EQ(0, ::unlink(next.c_str()));
    ASSERT_EQ(0, ::mkfifo(next.c_str(), 0600));
    const auto since = Now();
    ClickOn(Window().next);
    const auto movedOn = [&] {
        for (const auto& path : Trace().OpenedSince(since))
            if (path == RowPath(kAfterPair) || path == RowPath(kAfterPairPaired))
                return true;
        return false;
    };
    EXPECT_TRUE(Session().WaitUntil(movedOn, Scaled(15s))) << "Next stopped at the FIFO";
    for (const auto& event : Trace().Events())
        EXPECT_NE(event.path, next) << "the FIFO was opened";

    ClickOn(Window().close);
    const auto status = Session().WaitForExit(Scaled(5s));
    ASSERT_TRUE(status.has_value()) << "the player still runs 5 s after the close button";
    EXPECT_TRUE(status->Clean()) << status->Describe() << "\nstderr:\n" << Session().Stderr();
}

}  // namespace
}  // namespace ostrel::e2e
