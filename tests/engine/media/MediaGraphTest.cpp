// The engine's media graph on real GStreamer decoding of generated clips.

#include "engine/MediaGraph.h"
#include "tests/engine/media/GraphReads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/media/FilterGraphFactory.h"
#include "platform/media/GstFilterGraph.h"
#include "tests/engine/media/LogDirTest.h"
#include "tests/platform/media/FakeWindowBridge.h"
#include "tests/platform/media/MediaFixtures.h"

namespace {

using ostrel::media::testing::CFakeWindowBridge;
using ostrel::media::testing::Clip;

const HWND kNotify = reinterpret_cast<HWND>(0x100);
const HWND kVideo = reinterpret_cast<HWND>(0x200);

size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

class MediaGraphTest : public LogDirTest {
protected:
    void SetUp() override {
        LogDirTest::SetUp();
        m_bridge = std::make_shared<CFakeWindowBridge>();
        ostrel::media::SetWindowBridge(m_bridge);
        g_hNotifyWnd = kNotify;
        g_hVideoWnd = kVideo;
    }
    void TearDown() override {
        CloseMediaGraph();
        g_pSnapshotVideo.Reset();
        ostrel::media::SetWindowBridge(nullptr);
        LogDirTest::TearDown();
    }
    std::shared_ptr<CFakeWindowBridge> m_bridge;
};

TEST_F(MediaGraphTest, SnapshotOfAPlayingRecordingIsTheNativeFrameAsBmp) {
    ASSERT_EQ(0, OpenMediaGraph(Clip("bars.ts").c_str()));
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, g_pMediaSeeking.Get()->GetDuration(&duration)) << "known as soon as the open returns";
    EXPECT_NEAR(2.0, static_cast<double>(duration) / 1e7, 0.1);
    ASSERT_EQ(0, SaveVideoSnapshot("shots/bars.bmp"));
    const std::string file = ReadFile(m_dir / "shots/bars.bmp");
    ASSERT_EQ(14u + 40u + 640u * 480u * 4u, file.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(54, bytes[10]);
    // Bottom-up: the last row of the picture (the bottom strip of the bars,
    // black at its right end) comes first; the blue bar of the top section
    // comes near the end.
    const uint8_t* blueBar = bytes + 54 + (static_cast<size_t>(479 - 100) * 640 + 600) * 4;
    EXPECT_NEAR(192, blueBar[0], 20);
    EXPECT_NEAR(0, blueBar[1], 20);
    EXPECT_NEAR(0, blueBar[2], 20);
}

TEST_F(MediaGraphTest, BrokenFilesFailTheOpenWithNothingLeftUp) {
    for (const char* clip : {"empty.ts", "corrupt.ts"}) {
        SCOPED_TRACE(clip);
        EXPECT_EQ(-1, OpenMediaGraph(Clip(clip).c_str()));
        EXPECT_FALSE(g_pGraphBuilder);
        EXPECT_FALSE(g_pMediaSeeking);
        EXPECT_FALSE(g_pMediaEvent);
        EXPECT_EQ(0, g_bGraphUp.load());
        EXPECT_EQ(0u, g_dwRotCookie.load());
    }
    EXPECT_EQ(-1, OpenMediaGraph((m_dir / "missing.ts").c_str()));
    EXPECT_NE(std::string::npos, Log().find("Failed to render ")) << Log();
}

// The end of a recording that has since been replaced carries the old
// graph's identity, so the window can tell it from the current one; and a
// torn-down graph posts nothing more.
TEST_F(MediaGraphTest, EndOfStreamCarriesTheIdentityOfItsGraph) {
    ASSERT_EQ(0, OpenMediaGraph(Clip("h264.mov").c_str()));
    const uint32_t first = CurrentMediaGraphId();
    ASSERT_NE(0u, first);
    ASSERT_TRUE(m_bridge->WaitForPosts(1));
    EXPECT_EQ(kNotify, m_bridge->Posts()[0].hwnd);
    EXPECT_EQ(WM_GRAPH_NOTIFY, m_bridge->Posts()[0].msg);
    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    auto events = g_pMediaEvent.Get();
    ASSERT_EQ(S_OK, events->GetEvent(&code, &p1, &p2, 0));
    EXPECT_EQ(EC_COMPLETE, code);
    EXPECT_EQ(static_cast<LONG_PTR>(first), p2);

    CloseMediaGraph();
    ASSERT_EQ(0, OpenMediaGraph(Clip("photo.jpg").c_str()));
    EXPECT_NE(static_cast<uint32_t>(p2), CurrentMediaGraphId());
    CloseMediaGraph();
    EXPECT_EQ(1u, m_bridge->Posts().size());
}

// The UI thread's reads race real opens and teardowns on the worker.
TEST_F(MediaGraphTest, ReadersSurviveFiveHundredOpensAndCloses) {
    const std::string clip = Clip("h264.mov");
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::atomic<bool> started{false};
    std::thread reader([&] {
        started = true;
        while (!done.load()) {
            ostrel::test::ReadEveryGraphFacet();
            ++reads;
        }
    });
    while (!started.load()) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(0, OpenMediaGraph(clip.c_str())) << i;
        ASSERT_EQ(0, CloseMediaGraph());
    }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
}

// Every open builds a whole pipeline (its bus alone holds a pair of sockets)
// and every close must give all of it back: a day of clips would otherwise
// run the player out of descriptors.
TEST_F(MediaGraphTest, ThreeHundredOpensAndClosesLeaveNoDescriptorOrPipelineBehind) {
    using ostrel::media::CGstFilterGraph;
    std::vector<std::weak_ptr<IFilterGraph>> graphs;
    SetFilterGraphFactoryForTesting([&graphs] {
        std::shared_ptr<IFilterGraph> graph = ostrel::media::CreateFilterGraph();
        graphs.push_back(graph);
        return graph;
    });
    const std::string clip = Clip("h264.mov");
    const auto openAndClose = [&](int i) {
        ASSERT_EQ(0, OpenMediaGraph(clip.c_str())) << i;
        ASSERT_EQ(0, CloseMediaGraph());
    };
    // The first opens load the plugins and start GStreamer's shared clock and
    // thread pools, which stay for the process's life.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(openAndClose(i));
    }
    const size_t descriptors = OpenDescriptors();
    for (int i = 0; i < 300; ++i) {
        ASSERT_NO_FATAL_FAILURE(openAndClose(i));
    }
    EXPECT_EQ(descriptors, OpenDescriptors());
    // Teardown keeps the last graph for snapshots, but not its pipeline.
    EXPECT_EQ(0u, CGstFilterGraph::LivePipelinesForTesting());
    g_pSnapshotVideo.Reset();
    size_t graphsLeft = 0;
    for (const auto& graph : graphs) {
        graphsLeft += graph.expired() ? 0 : 1;
    }
    EXPECT_EQ(0u, graphsLeft);
    SetFilterGraphFactoryForTesting(nullptr);
}

}  // namespace
