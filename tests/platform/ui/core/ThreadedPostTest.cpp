#include <gtest/gtest.h>

#include <deque>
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

// A backend that only counts wake-ups, and notes any that reach it once its
// destruction has begun. It leaves the clock alone: the poster reads the tick
// count, and a headless backend installs its clock as it is made.
class WakeCountingBackend : public Backend {
public:
    struct Record {
        std::atomic<bool> alive{true};
        std::atomic<int> wakes{0};
        std::atomic<int> lateWakes{0};
    };
    explicit WakeCountingBackend(Record& record) : m_record(record) {}
    ~WakeCountingBackend() override { m_record.alive = false; }

    void Wake() override {
        m_record.wakes.fetch_add(1);
        if (!m_record.alive.load()) m_record.lateWakes.fetch_add(1);
    }
    void CreateNativeWindow(HWND, const RECT&, const std::string&) override {}
    void CreateNativePopup(HWND, HWND, const RECT&) override {}
    void DestroyNativeWindow(HWND) override {}
    void ShowNativeWindow(HWND, bool) override {}
    void MoveNativeWindow(HWND, const RECT&) override {}
    void MinimizeNativeWindow(HWND) override {}
    void RestoreNativeWindow(HWND) override {}
    void ActivateNativeWindow(HWND) override {}
    void SetNativeWindowTitle(HWND, const std::string&) override {}
    void SetNativeWindowIcon(HWND, HICON) override {}
    void Present(HWND, cairo_surface_t*, const RECT&) override {}
    RECT GetWorkArea() override { return RECT{0, 0, 1920, 1040}; }
    POINT GetCursorScreenPos() override { return POINT{}; }
    void SetPointerGrab(HWND, bool) override {}
    void ShowSystemMenu(HWND, POINT, const std::vector<SystemMenuItem>&) override {}
    void PlaceNativeChild(void*, HWND, const RECT&, bool) override {}
    void RemoveNativeChild(void*) override {}
    bool RunUntil(const std::function<bool()>& done) override { return done(); }

private:
    Record& m_record;
};

// Replacing the backend while another thread posts: a poster wakes the
// backend installed at the time, and never one already being destroyed
// (ASan and TSan see any wake-up reaching freed memory).
TEST_F(ThreadedPostTest, PostsWhileTheBackendIsReplacedOnlyWakeLiveBackends) {
    constexpr int kGenerations = 2000;
    std::deque<WakeCountingBackend::Record> records;  // outlive their backends
    // The headless backend goes before the poster starts: destroying it
    // restores the real clock, which the poster reads.
    SetBackend(std::make_unique<WakeCountingBackend>(records.emplace_back()));
    headless = nullptr;
    std::atomic<bool> stop{false};
    std::thread poster([&stop] {
        while (!stop.load()) PostMessage(nullptr, WM_NULL, 0, 0);
    });
    for (int i = 0; i < kGenerations; ++i) {
        auto& record = records.emplace_back();
        SetBackend(std::make_unique<WakeCountingBackend>(record));
        // Each backend is replaced only after the poster has reached it, so
        // every replacement happens while posts are going on.
        while (record.wakes.load() == 0) std::this_thread::yield();
    }
    stop = true;
    poster.join();
    headless = &InstallHeadlessBackend();
    Pump();

    int late = 0;
    for (const auto& r : records) late += r.lateWakes.load();
    EXPECT_EQ(late, 0);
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
