// The real `ostrel` on the test's X display (Xvfb): it paints its skin where
// the layout puts it, closes on its close button within a few seconds with
// exit code 0, keeps to one instance per user, and a crashed instance leaves
// nothing that blocks the next start. Skips without a display.
//
// Each player runs with its own runtime folder, profile and log. Waits are
// bounded by a watchdog; they wake on the X connection or the process's end.

#include "tests/app/PlayerOnDisplay.h"

namespace {

using namespace ostrel::app::test::display;

TEST_F(PlayerExecutableTest, PaintsItsSkinAndEndsWithinAFewSecondsOfTheCloseButton) {
    PlayerProcess player(OSTREL_EXECUTABLE, m_home);
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(WaitUntil([&] { return SkinShows(); })) << "the skin never showed";

    // Probes across the window: the top strip, the close button's cross, the
    // play button's triangle, a light tick of the speed dial, the list's header.
    const Rgb strip = PixelAt(1000, 5);
    EXPECT_LT(strip.r, 60) << "the dark top strip";
    EXPECT_TRUE(IsLight(PixelAt(m_layout.close.x + 20, m_layout.close.y + 14))) << "the close button's cross";
    EXPECT_TRUE(IsLight(PixelAt(m_layout.play.x + 31, m_layout.play.y + 31))) << "the play button's triangle";
    bool dialTick = false;
    for (int y = m_layout.dial.y; y < m_layout.dial.y + 20 && !dialTick; ++y)
        dialTick = IsLight(PixelAt(m_layout.dial.x + m_layout.dial.width / 2, y));
    EXPECT_TRUE(dialTick) << "the dial's 120 km/h tick at its top";
    EXPECT_FALSE(IsRed(PixelAt(m_layout.videoFrame.x + 100, m_layout.videoFrame.y + 100)));

    ClickCentre(m_layout.close);
    const auto clicked = Clock::now();
    const int code = player.Wait(kWatchdog);
    EXPECT_EQ(code, 0);
    EXPECT_LT(Clock::now() - clicked, kCloseLimit);
    EXPECT_NE(Log().find("Leave CLumtraQueue::Wait()"), std::string::npos) << "the worker ended\n" << Log();
}

TEST_F(PlayerExecutableTest, ASecondStartEndsAtOnceAndTheFirstComesToTheFront) {
    PlayerProcess first(OSTREL_EXECUTABLE, m_home);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitUntil([&] { return SkinShows(); }));
    ClickCentre(m_layout.minimize);

    PlayerProcess second(OSTREL_EXECUTABLE, m_home);
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.Wait(kWatchdog), 0);
    EXPECT_TRUE(WaitUntil([&] { return Log().find("another start asks for the player window") != std::string::npos; }))
        << Log();
    EXPECT_EQ(first.Wait(std::chrono::milliseconds(0)), -1) << "the first still runs";

    ClickCentre(m_layout.close);
    EXPECT_EQ(first.Wait(kWatchdog), 0);
}

TEST_F(PlayerExecutableTest, AKilledInstanceDoesNotBlockTheNextStart) {
    {
        PlayerProcess crashed(OSTREL_EXECUTABLE, m_home);
        ASSERT_TRUE(crashed.Started());
        ASSERT_TRUE(WaitUntil([&] { return SkinShows(); }));
        crashed.Kill();
        EXPECT_NE(crashed.Wait(kWatchdog), 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return !SkinShows(); })) << "the killed window went away";
    EXPECT_TRUE(fs::exists(m_home / "runtime" / "Tamrik_Player_China.socket")) << "it left its socket behind";

    PlayerProcess next(OSTREL_EXECUTABLE, m_home);
    ASSERT_TRUE(next.Started());
    EXPECT_TRUE(WaitUntil([&] { return SkinShows(); })) << "the next start shows its window";
    ClickCentre(m_layout.close);
    EXPECT_EQ(next.Wait(kWatchdog), 0);
}

}  // namespace
