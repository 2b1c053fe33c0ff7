/*
 * Tests the event queue on its own, handing it a post function that records calls in place of a
 * real window post, so each notice can be counted and its window, message and parameter checked.
 * The tests show that events come back in push order, that a notice is posted only while a notify
 * window is set and the queue is open, that pushes past kMaxPending are not kept, and that Close
 * stops all posting even while another thread keeps pushing.
 */
#include "platform/media/MediaEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ostrel::media {
namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x42);

// Fn captures this, so a Recorder must outlive its queue; each test declares it first so that it
// is destroyed last.
struct Recorder {
    std::atomic<int> posts{0};
    LPARAM lastLParam = 0;
    CMediaEventQueue::PostFn Fn() {
        return [this](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
            EXPECT_EQ(kWindow, hwnd);
            EXPECT_EQ(0x414u, msg);
            lastLParam = lParam;
            ++posts;
            return true;
        };
    }
};

TEST(MediaEventQueueTest, EventsComeOutInOrderWithOneNoticeEach) {
    Recorder recorder;
    CMediaEventQueue queue(recorder.Fn());
    queue.Push(EC_COMPLETE, 0, 7);  // before a window is set: queued, no notice
    queue.SetNotifyWindow(kWindow, 0x414, 99);
    // Only this push posts, and its lParam is the 99 given to SetNotifyWindow; the event queued
    // earlier raised no notice when the window was set.
    queue.Push(EC_ERRORABORT, E_FAIL, 7);
    EXPECT_EQ(1, recorder.posts.load());
    EXPECT_EQ(99, recorder.lastLParam);

    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    // Events come back oldest first, and p2 carries the third Push argument.
    ASSERT_EQ(S_OK, queue.Get(&code, &p1, &p2, 0));
    EXPECT_EQ(EC_COMPLETE, code);
    EXPECT_EQ(7, p2);
    ASSERT_EQ(S_OK, queue.Get(&code, &p1, &p2, 0));
    EXPECT_EQ(EC_ERRORABORT, code);
    EXPECT_EQ(E_FAIL, p1);
    // With nothing pending and a timeout of 0, Get returns E_ABORT instead of waiting.
    EXPECT_EQ(E_ABORT, queue.Get(&code, &p1, &p2, 0));
    EXPECT_EQ(E_POINTER, queue.Get(nullptr, &p1, &p2, 0));
}

TEST(MediaEventQueueTest, NoNoticeAfterTheWindowIsClearedOrTheQueueClosed) {
    Recorder recorder;
    CMediaEventQueue queue(recorder.Fn());
    queue.SetNotifyWindow(kWindow, 0x414, 0);
    queue.SetNotifyWindow(nullptr, 0, 0);
    queue.Push(EC_COMPLETE, 0, 1);
    EXPECT_EQ(0, recorder.posts.load());

    queue.SetNotifyWindow(kWindow, 0x414, 0);
    // After Close, Get reports VFW_E_WRONG_STATE even though an event pushed earlier is still
    // queued.
    queue.Close();
    queue.Push(EC_COMPLETE, 0, 1);
    EXPECT_EQ(0, recorder.posts.load());
    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    EXPECT_EQ(VFW_E_WRONG_STATE, queue.Get(&code, &p1, &p2, 0));
}

TEST(MediaEventQueueTest, AnUndrainedQueueStopsGrowing) {
    CMediaEventQueue queue(nullptr);
    // Ten pushes past the cap still leave exactly kMaxPending pending, so the surplus is not
    // queued.
    for (size_t i = 0; i < CMediaEventQueue::kMaxPending + 10; ++i) {
        queue.Push(EC_ERRORABORT, 0, 0);
    }
    EXPECT_EQ(CMediaEventQueue::kMaxPending, queue.PendingForTesting());
}

// A closing queue must never post once Close has returned, whatever a
// streaming thread is doing at the same moment.
TEST(MediaEventQueueTest, CloseRacingPushesPostsNothingAfterwards) {
    // closed is set only after Close has returned, so every post counted in late came after Close
    // returned.
    std::atomic<bool> closed{false};
    std::atomic<int> late{0};
    CMediaEventQueue queue([&](HWND, UINT, WPARAM, LPARAM) {
        if (closed.load()) {
            ++late;
        }
        return true;
    });
    queue.SetNotifyWindow(kWindow, 0x414, 0);
    std::thread pusher([&] {
        for (int i = 0; i < 20000; ++i) {
            queue.Push(EC_COMPLETE, 0, 0);
            LONG code = 0;
            LONG_PTR p1 = 0;
            LONG_PTR p2 = 0;
            // Each event is drained so the queue never reaches its cap while the pusher runs.
            queue.Get(&code, &p1, &p2, 0);
        }
    });
    queue.Close();
    closed.store(true);
    pusher.join();
    EXPECT_EQ(0, late.load());
}

}  // namespace
}  // namespace ostrel::media
