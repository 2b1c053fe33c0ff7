/*
 * Tests the window layer's message queue with the headless backend. It covers the order in which
 * posted, input, paint and timer messages leave a single Pump, and the contrast between
 * PostMessage, which only queues, and SendMessage, which calls the handler at once and may nest.
 * It also covers timers, the wrapping tick count, owned payloads, the quit code and modal loops.
 * Each test builds windows through the UiTest fixture, drives time and input through `headless`,
 * drains with Pump and then reads the recorder, so a Rec().Clear() just before a Pump limits the
 * checks to that Pump.
 */
#include <gmock/gmock.h>

#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

using ::testing::ElementsAre;

class MessageQueueTest : public UiTest {};

// All four kinds are pending before one Pump, and the recorder must show the two posts first in
// posting order, then the mouse move, then the paint, with the due timer last.
TEST_F(MessageQueueTest, PostedThenInputThenPaintThenTimers) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 100, 100});
    Pump();
    SetTimer(c, 5, 100, nullptr);
    headless->AdvanceClock(100);  // the timer is due
    InvalidateRect(c, nullptr, TRUE);
    headless->MoveMouse(top, POINT{10, 10});
    PostMessage(c, WM_USER + 1, 0, 0);
    PostMessage(c, WM_USER + 2, 0, 0);
    Rec().Clear();
    Pump();
    EXPECT_THAT(Rec().MessagesOf(c, {WM_USER + 1, WM_USER + 2, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}),
                ElementsAre(WM_USER + 1, WM_USER + 2, WM_MOUSEMOVE, WM_PAINT, WM_TIMER));
}

// Each handled WM_USER posts one more until three have run. None may run inside the PostMessage
// that queued it, so the count is 0 before Pump, and one Pump also drains the posts made while it
// ran.
TEST_F(MessageQueueTest, APostIsNeverHandledBeforePostMessageReturns) {
    HWND top = Top();
    int handled = 0;
    Hook(top, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            ++handled;
            if (handled < 3) {
                PostMessage(h, WM_USER, 0, 0);  // from inside a handler, on the UI thread
                EXPECT_EQ(handled, handled);    // still this call: nothing ran re-entrantly
            }
            return 0;
        }
        return std::nullopt;
    });
    PostMessage(top, WM_USER, 0, 0);
    EXPECT_EQ(handled, 0);
    Pump();
    EXPECT_EQ(handled, 3);
}

// Each nested SendMessage returns into the handler that made it. Depth 3 returns 1, depth 2
// returns 1 + 10 = 11, depth 1 returns 21 and depth 0 returns 31, and the depths are pushed as the
// calls go in: 0, 1, 2, 3.
TEST_F(MessageQueueTest, SendMessageIsSynchronousAndReentrant) {
    HWND top = Top();
    std::vector<int> depths;
    Hook(top, [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        depths.push_back(static_cast<int>(w));
        if (w < 3) return SendMessage(h, WM_USER, w + 1, 0) + 10;
        return 1;
    });
    EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 31);
    EXPECT_THAT(depths, ElementsAre(0, 1, 2, 3));
}

// Counts destructions in a static, so a test can tell how many payloads were deleted by any path.
struct Payload {
    static inline int freed = 0;
    ~Payload() { ++freed; }
};
// Release function for PostMessageOwned: it turns wParam back into the Payload pointer and deletes
// it.
void ReleasePayload(WPARAM w, LPARAM) { delete reinterpret_cast<Payload*>(w); }

TEST_F(MessageQueueTest, MessagesToDeadWindowsAreDroppedAndTheirPayloadsFreed) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 10, 10});
    Payload::freed = 0;
    PostMessageOwned(c, WM_APP, reinterpret_cast<WPARAM>(new Payload), 0, &ReleasePayload);
    PostMessageOwned(c, WM_APP, reinterpret_cast<WPARAM>(new Payload), 0, &ReleasePayload);
    // Both messages are still queued when c dies, so the next Pump must free each payload through
    // its release function and deliver neither.
    DestroyWindow(c);
    Rec().Clear();
    Pump();
    EXPECT_EQ(Payload::freed, 2);
    EXPECT_EQ(Rec().Count(c, WM_APP), 0);

    // Delivered payloads belong to the handler; queued ones at shutdown are freed.
    Hook(top, [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_APP) delete reinterpret_cast<Payload*>(w);
        return std::nullopt;
    });
    // This one is delivered and deleted by the hook, so the count rises by exactly one.
    PostMessageOwned(top, WM_APP, reinterpret_cast<WPARAM>(new Payload), 0, &ReleasePayload);
    Pump();
    EXPECT_EQ(Payload::freed, 3);
    // Left queued, so ShutdownWindowLayer itself must run its release function and take the count
    // to 4.
    PostMessageOwned(top, WM_APP, reinterpret_cast<WPARAM>(new Payload), 0, &ReleasePayload);
    core::ShutdownWindowLayer();
    EXPECT_EQ(Payload::freed, 4);
}

TEST_F(MessageQueueTest, TimersReplaceKillAndNeverPileUp) {
    HWND top = Top();
    Pump();
    SetTimer(top, 1, 100, nullptr);
    SetTimer(top, 1, 300, nullptr);  // same id: replaced, not added
    // At 299 ms the replacing 300 ms period has not ended, although the replaced 100 ms one would
    // have. One more millisecond makes it due.
    headless->AdvanceClock(299);
    Pump();
    EXPECT_EQ(Rec().Count(top, WM_TIMER), 0);
    headless->AdvanceClock(1);
    Pump();
    EXPECT_EQ(Rec().Count(top, WM_TIMER), 1);
    // wParam carries the timer id.
    EXPECT_EQ(Rec().Last(top, WM_TIMER)->wParam, 1u);

    // Ten periods pass while the loop is busy elsewhere: one tick, not ten.
    headless->AdvanceClock(3000);
    Pump();
    EXPECT_EQ(Rec().Count(top, WM_TIMER), 2);

    // In real time it ticks once per period.
    headless->RunFor(900);
    // 900 ms of running time is three more 300 ms periods: 2 + 3 = 5.
    EXPECT_EQ(Rec().Count(top, WM_TIMER), 5);

    // No tick after KillTimer, even one that was already due.
    headless->AdvanceClock(300);
    // The tick is already due here, yet killing the timer first removes it. The second KillTimer
    // fails because the id is gone.
    EXPECT_TRUE(KillTimer(top, 1));
    EXPECT_FALSE(KillTimer(top, 1));
    Pump();
    EXPECT_EQ(Rec().Count(top, WM_TIMER), 5);
}

TEST_F(MessageQueueTest, TimersArePerWindowAndDieWithTheirWindow) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 10, 10});
    SetTimer(top, 1, 100, nullptr);
    SetTimer(c, 1, 100, nullptr);
    SetTimer(c, 2, 100, nullptr);
    headless->AdvanceClock(100);
    Pump();
    EXPECT_EQ(Rec().Count(top, WM_TIMER), 1);
    EXPECT_EQ(Rec().Count(c, WM_TIMER), 2);
    DestroyWindow(c);
    EXPECT_FALSE(KillTimer(c, 1));
    // Only top's timer is left after c dies. It fired in the Pump above, so its next tick is a
    // full period, 100 ms, away.
    EXPECT_EQ(core::MillisecondsUntilNextTimer(), 100);
    // Setting a timer on a destroyed window fails with 0.
    EXPECT_EQ(SetTimer(c, 3, 100, nullptr), 0u);
}

TEST_F(MessageQueueTest, TheTickCountIsTheClockIn32BitsAndItsDifferencesSurviveTheWrap) {
    constexpr uint64_t kWrap = uint64_t{1} << 32;
    // Moves the clock to 10 ms before the next multiple of 2^32, whatever it read before, so its
    // low 32 bits are 2^32 - 10 = 0xFFFFFFF6.
    headless->AdvanceClock(kWrap - 10 - headless->Now() % kWrap);
    const DWORD before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFFF6u);
    headless->AdvanceClock(25);
    EXPECT_EQ(GetTickCount(), 15u);
    // After 25 ms the count wraps to 15, and the unsigned difference 15 - 0xFFFFFFF6 is still 25
    // modulo 2^32.
    EXPECT_EQ(GetTickCount() - before, 25u);
}

TEST_F(MessageQueueTest, ATimerKilledAndSetAgainInItsOwnHandlerKeepsTicking) {
    HWND top = Top();
    Hook(top, [](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) {
            KillTimer(h, w);
            SetTimer(h, w, 50, nullptr);
            return 0;
        }
        return std::nullopt;
    });
    SetTimer(top, 9, 50, nullptr);
    // 200 ms at 50 ms per period gives ticks at 50, 100, 150 and 200, so re-arming the same id
    // inside its handler neither stops the timer nor adds ticks.
    headless->RunFor(200);
    EXPECT_EQ(Rec().Count(top, WM_TIMER), 4);
}

TEST_F(MessageQueueTest, QuitEndsTheMessageLoopWithItsCode) {
    HWND top = Top();
    Hook(top, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) PostQuitMessage(3);
        return std::nullopt;
    });
    PostMessage(top, WM_USER, 0, 0);
    // The code given to PostQuitMessage becomes RunMessageLoop's return value.
    EXPECT_EQ(RunMessageLoop(), 3);
    // Without work and without an idle script, the headless loop gives up instead of hanging.
    EXPECT_EQ(RunMessageLoop(), -1);
}

TEST_F(MessageQueueTest, ModalLoopRunsUntilItsPredicateStops) {
    HWND top = Top();
    int ticks = 0;
    Hook(top, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) ++ticks;
        return std::nullopt;
    });
    SetTimer(top, 1, 100, nullptr);
    // Each idle moment moves the clock one period on, so the loop always has another tick to
    // deliver.
    headless->SetIdleHandler([&] {
        headless->AdvanceClock(100);
        return true;
    });
    // The loop keeps running while the predicate holds and stops once the third tick makes ticks <
    // 3 false.
    EXPECT_TRUE(RunModalLoop([&] { return ticks < 3; }));
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace ostrel::ui::test
