// The player logic over its production graph binding, with a fake media graph
// behind the engine's graph globals and the headless window layer receiving
// the notices: commands reach the current graph, notices reach the notify
// window after the state they announce, and the UI thread's reads of the
// graph race the worker's opens and teardowns safely.

#include "engine/MediaPlayerGraph.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/MediaGraph.h"
#include "tests/engine/media/GraphReads.h"
#include "engine/TamrikPlayerLogic.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WinApi.h"
#include "tests/engine/TempDir.h"
#include "tests/engine/PathField.h"
#include "tests/engine/media/FakeFilterGraph.h"
#include "tests/support/HeadlessBackendForTests.h"

namespace {

const char* const kNotifyClass = "PlayerGraphNotify";
constexpr auto kWatchdog = std::chrono::seconds(60);

std::vector<PlayerState>* g_notices = nullptr;
const CTamrikPlayerLogic* g_logic = nullptr;

LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PLAYER_STATE && g_notices != nullptr && g_logic != nullptr) {
        g_notices->push_back(g_logic->GetPlayerState());
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class MediaPlayerGraphTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        SetFilterGraphFactoryForTesting([this]() -> std::shared_ptr<IFilterGraph> {
            auto graph = std::make_shared<CFakeFilterGraph>();
            std::lock_guard lock(m_mutex);
            m_graphs.push_back(graph);
            return graph;
        });
        ostrel::ui::test::InstallHeadlessBackend();
        WNDCLASS wc;
        wc.lpfnWndProc = NotifyProc;
        wc.lpszClassName = kNotifyClass;
        RegisterClass(&wc);  // once per process; later attempts fail harmlessly
        m_window = CreateWindowEx(0, kNotifyClass, "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        g_notices = &m_notices;
        g_logic = &m_logic;
    }
    void TearDown() override {
        m_logic.StopWorker();
        CloseMediaGraph();
        m_logic.Close();
        g_pSnapshotVideo.Reset();
        SetFilterGraphFactoryForTesting(nullptr);
        ostrel::ui::core::ShutdownWindowLayer();
        g_notices = nullptr;
        g_logic = nullptr;
        TempDirTest::TearDown();
    }

    void Start() {
        HWND windows[2] = {m_window, m_window};
        ASSERT_EQ(m_logic.Init(windows), 0);
    }
    // Only a regular file reaches the graph: the recording is made first.
    void SendOpen(const std::string& path) {
        WriteFile(path, "clip");
        const auto field = PathField(path);
        ASSERT_EQ(m_logic.Send(CMD_OPEN_PLAY, field.data(), kQueuePathSize), 0);
    }

    // Pumps the window layer until the notify window has seen this many
    // notices, calling poll between pumps; false when the watchdog ran out.
    bool PumpUntilNotices(size_t count, const std::function<void()>& poll = {}) {
        const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
        while (m_notices.size() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (poll)
                poll();
            ostrel::ui::PumpPendingMessages();
            std::this_thread::yield();
        }
        return true;
    }

    std::shared_ptr<CFakeFilterGraph> Graph(size_t index) {
        std::lock_guard lock(m_mutex);
        return m_graphs.at(index);
    }
    size_t GraphCount() {
        std::lock_guard lock(m_mutex);
        return m_graphs.size();
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<CFakeFilterGraph>> m_graphs;
    CMediaPlayerGraph m_graph;
    CTamrikPlayerLogic m_logic{m_graph};
    std::vector<PlayerState> m_notices;
    HWND m_window = nullptr;
};

TEST_F(MediaPlayerGraphTest, CommandsDriveTheCurrentGraphAndNoticesReachTheNotifyWindow) {
    // Given the engine started: the idle picture's graph runs, one notice.
    Start();
    ASSERT_TRUE(PumpUntilNotices(1));
    ASSERT_EQ(GraphCount(), 1u);
    EXPECT_EQ(Graph(0)->runs.load(), 1);
    EXPECT_EQ(m_notices, std::vector<PlayerState>{STATE_STOPPED});

    // An open tears the idle graph down and runs a new one; both of its
    // notices read the playing state.
    SendOpen("a.ts");
    ASSERT_TRUE(PumpUntilNotices(3));
    ASSERT_EQ(GraphCount(), 2u);
    EXPECT_TRUE(Graph(0)->shutdown.load());
    EXPECT_EQ(Graph(1)->runs.load(), 1);
    EXPECT_EQ(m_notices[1], STATE_PLAYING);
    EXPECT_EQ(m_notices[2], STATE_PLAYING);
    EXPECT_EQ(m_graph.Identity(), Graph(1)->Identity());
    EXPECT_TRUE(m_graph.IsUp());

    // Pause, resume and stop reach the graph that is up.
    ASSERT_EQ(m_logic.Send(CMD_PAUSE, nullptr, 0), 0);
    ASSERT_TRUE(PumpUntilNotices(4));
    ASSERT_EQ(m_logic.Send(CMD_RESUME, nullptr, 0), 0);
    ASSERT_TRUE(PumpUntilNotices(5));
    EXPECT_EQ(Graph(1)->runs.load(), 2);
    ASSERT_EQ(m_logic.Send(CMD_STOP, nullptr, 0), 0);
    ASSERT_TRUE(PumpUntilNotices(6));
    EXPECT_EQ(Graph(1)->stops.load(), 1);
    EXPECT_EQ(m_notices, (std::vector<PlayerState>{STATE_STOPPED, STATE_PLAYING, STATE_PLAYING, STATE_PAUSED,
                                                   STATE_PLAYING, STATE_STOPPED}));

    // An end naming the graph that the last open replaced is stale; the
    // current graph's end ends it.
    SendOpen("b.ts");
    ASSERT_TRUE(PumpUntilNotices(8));
    const uint32_t stale = Graph(1)->Identity();
    const uint32_t current = Graph(2)->Identity();
    // The pause shows what the stale end left: it pauses only what plays. The
    // window reads the state when it handles a notice, so the next command
    // waits for this one.
    ASSERT_EQ(m_logic.Send(CMD_ENDED, &stale, kEndedDataSize), 0);
    ASSERT_EQ(m_logic.Send(CMD_PAUSE, nullptr, 0), 0);
    ASSERT_TRUE(PumpUntilNotices(9));
    EXPECT_EQ(m_notices[8], STATE_PAUSED) << "the stale end changed nothing";
    ASSERT_EQ(m_logic.Send(CMD_ENDED, &current, kEndedDataSize), 0);
    ASSERT_TRUE(PumpUntilNotices(10));
    EXPECT_EQ(m_notices[9], STATE_IDLE);
}

// The UI thread polls position, duration, events and the snapshot image, as
// the player window's timers do, while the worker replaces the graph 500
// times (each open tears the previous graph down). Run under TSan and ASan.
TEST_F(MediaPlayerGraphTest, TheWindowsReadsSurviveFiveHundredOpensOnTheWorker) {
    constexpr int kOpens = 500;
    constexpr int kBurst = 10;  // opens in the queue at once, within its pool
    Start();
    ASSERT_TRUE(PumpUntilNotices(1));

    long reads = 0;
    auto poll = [&] {
        ostrel::test::ReadEveryGraphFacet();
        ++reads;
    };
    for (int sent = 0; sent < kOpens; sent += kBurst) {
        for (int i = 0; i < kBurst; ++i)
            SendOpen("clip" + std::to_string(sent + i) + ".ts");
        // Two notices for each successful open.
        ASSERT_TRUE(PumpUntilNotices(1 + 2 * static_cast<size_t>(sent + kBurst), poll)) << sent;
    }

    EXPECT_GT(reads, 0);
    EXPECT_EQ(GraphCount(), static_cast<size_t>(kOpens + 1));
    for (size_t i = 0; i + 1 < GraphCount(); ++i)
        ASSERT_TRUE(Graph(i)->shutdown.load()) << "graph " << i << " was replaced without a teardown";
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_PLAYING);
    for (PlayerState notice : std::vector<PlayerState>(m_notices.begin() + 1, m_notices.end()))
        ASSERT_EQ(notice, STATE_PLAYING);
}

}  // namespace
