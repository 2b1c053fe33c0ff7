// A second start while the player runs: the second process exits 0 without a
// window of its own, and the first player's window comes to the front.

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

class SingleInstanceStory : public PlayerTest {};

bool PlayerWindowInFront(PlayerSession& session) {
    const auto tops = session.Screen().TopLevels();
    const auto player = session.PlayerWindow();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (it->viewable)
            return player && it->id == player->id;
    return false;
}

size_t ShownWindows(PlayerSession& session) {
    size_t shown = 0;
    for (const auto& top : session.Screen().TopLevels())
        shown += top.viewable ? 1 : 0;
    return shown;
}

TEST_F(SingleInstanceStory, ASecondStartBringsTheFirstToTheFrontAndEnds) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    // Another window covers the player.
    Session().Screen().CoverScreen();
    ASSERT_FALSE(PlayerWindowInFront(Session()));
    const size_t windows = ShownWindows(Session());

    auto second = Session().Launch("second");
    ASSERT_TRUE(second->Started());
    const auto status = second->WaitForExit(Scaled(15s));
    ASSERT_TRUE(status.has_value()) << "the second start did not end";
    EXPECT_TRUE(status->Clean()) << status->Describe();
    EXPECT_TRUE(Session().WaitUntil([&] { return PlayerWindowInFront(Session()); }, Scaled(5s)))
        << "the first player did not come to the front";
    EXPECT_TRUE(Session().PlayerRunning());
    EXPECT_EQ(ShownWindows(Session()), windows) << "the second start left a window";
}

}  // namespace
}  // namespace ostrel::e2e
