#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/TamrikPlayerLogic.h"
#include "tests/engine/PathField.h"
#include "tests/engine/FakePlayerGraph.h"
#include "tests/engine/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

// Holds the worker at the start of Open until the test releases it, and lets
// the test wait until the worker is there: commands can then be queued
// behind a command known to be in hand.
class HeldOpen {
public:
    explicit HeldOpen(FakePlayerGraph& graph) {
        graph.SetOpenGate([this] {
            std::unique_lock lock(m_mutex);
            m_entered = true;
            m_cv.notify_all();
            m_cv.wait(lock, [&] { return m_released; });
        });
    }
    void WaitUntilEntered() {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_entered; });
    }
    void Release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_entered = false;
    bool m_released = false;
};

class PlayerWorkerTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_graph.logic = &m_logic;
    }

    int SendPath(uint32_t id, const std::string& path) {
        const auto field = PathField(path);
        return m_logic.Send(id, field.data(), kQueuePathSize);
    }

    FakePlayerGraph m_graph;
    CTamrikPlayerLogic m_logic{m_graph};
    HWND m_windows[2] = {reinterpret_cast<HWND>(uintptr_t{0x10}), reinterpret_cast<HWND>(uintptr_t{0x20})};
};

TEST_F(PlayerWorkerTest, BothNoticesOfAnOpenShowThePlayingState) {
    ASSERT_EQ(m_logic.Init(m_windows), 0);
    m_graph.WaitForPosts(1);
    m_graph.TakeCalls();

    ASSERT_EQ(SendPath(CMD_OPEN_PLAY, "/card/VIDEO/Front/a.ts"), 0);
    m_graph.WaitForPosts(3);
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_PLAYING);
    ASSERT_EQ(m_logic.Send(CMD_TOGGLE, PathField("/ignored.ts").data(), kQueuePathSize), 0);
    m_graph.WaitForPosts(4);
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_PAUSED);
    m_logic.Close();

    EXPECT_EQ(m_graph.TakeCalls(), (Calls{"Close", "Open /card/VIDEO/Front/a.ts", "Post 1", "Post 1", "Pause", "Post 2"}));
}

TEST_F(PlayerWorkerTest, CommandsSentBeforeTheWorkerWakesAreAllAppliedAfterOneRing) {
    EnableLog();
    ASSERT_EQ(m_logic.Open(), 0);
    ASSERT_EQ(SendPath(CMD_OPEN_PLAY, "/card/a.ts"), 0);
    ASSERT_EQ(m_logic.Send(CMD_PAUSE, nullptr, 0), 0);
    ASSERT_EQ(m_logic.Send(CMD_RESUME, nullptr, 0), 0);
    ASSERT_EQ(m_logic.Send(CMD_ENDED, nullptr, 0), 0);

    std::thread worker([&] { CLumtraQueue::Wait(&m_logic); });
    m_graph.WaitForPosts(5);
    m_logic.RequestStop();
    worker.join();

    EXPECT_EQ(m_graph.TakeCalls(), (Calls{"Open /card/a.ts", "Post 1", "Post 1", "Pause", "Post 2", "Run", "Post 1", "Post 0"}));
    // One wake-up served all four (a second one, if any, is the stop).
    std::istringstream log(Log());
    std::string line;
    int wakes = 0;
    int appliedAfterFirstWake = 0;
    while (std::getline(log, line)) {
        if (line == "Porting_WaitSingleEvent() OK")
            ++wakes;
        if (line.rfind("Leave CTamrikPlayerLogic::LogicProc", 0) == 0) {
            EXPECT_EQ(wakes, 1);
            ++appliedAfterFirstWake;
        }
    }
    EXPECT_EQ(appliedAfterFirstWake, 4);
}

// The window handles the first recording's end only after it has asked for
// the next one: the end reaches the queue while the worker opens the second
// recording, and names the first graph, so the second one plays on.
TEST_F(PlayerWorkerTest, AnEndQueuedBehindTheNextOpenLeavesTheNextRecordingPlaying) {
    ASSERT_EQ(m_logic.Init(m_windows), 0);
    ASSERT_EQ(SendPath(CMD_OPEN_PLAY, "/card/a.ts"), 0);
    m_graph.WaitForPosts(3);
    const uint32_t first = m_graph.Identity();
    m_graph.TakeCalls();

    HeldOpen held(m_graph);
    ASSERT_EQ(SendPath(CMD_OPEN_PLAY, "/card/b.ts"), 0);
    held.WaitUntilEntered();
    ASSERT_EQ(m_logic.Send(CMD_ENDED, &first, kEndedDataSize), 0);
    // The pause shows which state the end left: it pauses only what plays.
    ASSERT_EQ(m_logic.Send(CMD_PAUSE, nullptr, 0), 0);
    held.Release();
    m_graph.WaitForPosts(6);
    m_logic.Close();

    EXPECT_EQ(m_graph.TakeCalls(), (Calls{"Stop", "Close", "Open /card/b.ts", "Post 1", "Post 1", "Pause", "Post 2"}));
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_PAUSED);
}

// The worker is busy in a graph call when the window closes: Close waits for
// that command to finish, applies none of the waiting ones, and only then
// releases the queue.
TEST_F(PlayerWorkerTest, CloseWaitsForTheCommandInHandAndTakesNoMore) {
    ASSERT_EQ(m_logic.Init(m_windows), 0);
    m_graph.WaitForPosts(1);
    m_graph.TakeCalls();

    HeldOpen held(m_graph);
    ASSERT_EQ(SendPath(CMD_OPEN_PLAY, "/card/a.ts"), 0);
    held.WaitUntilEntered();
    ASSERT_EQ(m_logic.Send(CMD_STOP, nullptr, 0), 0);
    ASSERT_EQ(m_logic.Send(CMD_PAUSE, nullptr, 0), 0);

    m_logic.RequestStop();
    held.Release();
    m_logic.Close();

    // The idle picture's graph is torn down first.
    EXPECT_EQ(m_graph.TakeCalls(), (Calls{"Close", "Open /card/a.ts", "Post 1", "Post 1"}));
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_PLAYING);
    EXPECT_EQ(m_logic.Send(CMD_STOP, nullptr, 0), -1);
}

TEST_F(PlayerWorkerTest, StopWorkerIsIdempotentAndCloseFollows) {
    ASSERT_EQ(m_logic.Init(m_windows), 0);
    m_logic.StopWorker();
    m_logic.StopWorker();
    // The queue still stands after the worker has gone; nothing takes from it.
    EXPECT_EQ(m_logic.Send(CMD_STOP, nullptr, 0), 0);
    m_logic.Close();
    m_logic.Close();
    EXPECT_EQ(m_logic.Send(CMD_STOP, nullptr, 0), -1);
}

}  // namespace
