#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

// Hidden windows: nothing is painted, so the font stack (which starts a
// thread of its own on first use) stays out of these tests.
class ThreadedPostTest : public UiTest {
protected:
    HWND HiddenTop() { return Top(0, 0, 100, 100, WS_POPUP); }
};

TEST_F(ThreadedPostTest, PostsFromManyThreadsArriveInOrderPerThreadAndWakeTheLoop) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    HWND top = HiddenTop();
    std::vector<int> next(kThreads, 0);
    int received = 0;
    bool ordered = true;
    Hook(top, [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_APP) return std::nullopt;
        const int thread = static_cast<int>(w);
        ordered = ordered && static_cast<int>(l) == next[static_cast<size_t>(thread)];
        ++next[static_cast<size_t>(thread)];
        ++received;
        return 0;
    });
    const int wakesBefore = headless->WakeCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([top, t] {
            for (int i = 0; i < kPerThread; ++i) PostMessage(top, WM_APP, static_cast<WPARAM>(t), i);
        });
    }
    // The UI thread keeps handling while the others post.
    while (received < kThreads * kPerThread) Pump();
    for (auto& t : threads) t.join();
    Pump();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(received, kThreads * kPerThread);
    EXPECT_GT(headless->WakeCount(), wakesBefore);
}

struct Counted {
    static inline std::atomic<int> freed{0};
    ~Counted() { ++freed; }
};

TEST_F(ThreadedPostTest, PayloadsPostedFromAnotherThreadToAWindowThatDiesAreFreed) {
    HWND top = HiddenTop();
    HWND c = Child(top, 1, RECT{0, 0, 5, 5});
    Counted::freed = 0;
    std::thread poster([c] {
        for (int i = 0; i < 100; ++i) {
            PostMessageOwned(c, WM_APP, reinterpret_cast<WPARAM>(new Counted), 0,
                             [](WPARAM w, LPARAM) { delete reinterpret_cast<Counted*>(w); });
        }
    });
    DestroyWindow(c);
    poster.join();
    Pump();
    EXPECT_EQ(Counted::freed.load(), 100);
}

}  // namespace
}  // namespace ostrel::ui::test
