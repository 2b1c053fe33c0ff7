// The engine's graph globals, open, teardown and snapshots over a fake graph.

#include "engine/MediaGraph.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/media/MediaLog.h"
#include "platform/media/RunningObjectTable.h"
#include "tests/engine/media/FakeFilterGraph.h"
#include "tests/engine/media/GraphReads.h"
#include "tests/engine/media/LogDirTest.h"

namespace {

const HWND kNotify = reinterpret_cast<HWND>(0x100);
const HWND kVideo = reinterpret_cast<HWND>(0x200);

class MediaGraphFakeTest : public LogDirTest {
protected:
    void SetUp() override {
        LogDirTest::SetUp();
        if (HasFatalFailure())
            return;
        // Only a regular file reaches the graph.
        WriteFile("clip.ts", "clip");
        g_hNotifyWnd = kNotify;
        g_hVideoWnd = kVideo;
        SetFilterGraphFactoryForTesting([this]() -> std::shared_ptr<IFilterGraph> {
            auto graph = std::make_shared<CFakeFilterGraph>();
            graph->renderResult = renderResult;
            graph->runResult = runResult;
            last = graph;
            return graph;
        });
    }
    void TearDown() override {
        CloseMediaGraph();
        g_pSnapshotVideo.Reset();
        SetFilterGraphFactoryForTesting(nullptr);
        LogDirTest::TearDown();
    }
    static void ExpectNoGraph() {
        EXPECT_FALSE(g_pGraphBuilder);
        EXPECT_FALSE(g_pMediaControl);
        EXPECT_FALSE(g_pMediaEvent);
        EXPECT_FALSE(g_pMediaSeeking);
        EXPECT_FALSE(g_pVideoWindow);
        EXPECT_FALSE(g_pBasicVideo);
        EXPECT_EQ(0, g_bGraphUp.load());
        EXPECT_EQ(0u, g_dwRotCookie.load());
        EXPECT_EQ(0u, CurrentMediaGraphId());
    }

    HRESULT renderResult = S_OK;
    HRESULT runResult = S_OK;
    std::shared_ptr<CFakeFilterGraph> last;
};

TEST_F(MediaGraphFakeTest, OpenWiresEveryFacetRegistersAndRunsTheGraph) {
    ASSERT_EQ(0, OpenMediaGraph("clip.ts"));
    for (bool set : {bool(g_pGraphBuilder), bool(g_pMediaControl), bool(g_pMediaEvent), bool(g_pMediaSeeking),
                     bool(g_pVideoWindow), bool(g_pBasicVideo), bool(g_pSnapshotVideo)}) {
        EXPECT_TRUE(set);
    }
    EXPECT_EQ(1, g_bGraphUp.load());
    EXPECT_EQ(1, last->runs.load());
    EXPECT_EQ(reinterpret_cast<OAHWND>(kVideo), last->owner.load());
    EXPECT_EQ(reinterpret_cast<OAHWND>(kNotify), last->notifyWindow.load());
    EXPECT_EQ(last->Identity(), CurrentMediaGraphId());
    const std::string name = ostrel::media::GraphRegistrationName(last.get(), static_cast<uint32_t>(::getpid()));
    EXPECT_EQ(last, ostrel::media::CRunningObjectTable::Instance().Lookup(name));
}

TEST_F(MediaGraphFakeTest, CloseTearsDownAndKeepsOnlyTheSnapshotReference) {
    EXPECT_EQ(0, CloseMediaGraph()) << "nothing built: nothing changes";
    ExpectNoGraph();
    ASSERT_EQ(0, OpenMediaGraph("clip.ts"));
    auto graph = last;
    const std::string name = ostrel::media::GraphRegistrationName(graph.get(), static_cast<uint32_t>(::getpid()));
    EXPECT_EQ(0, CloseMediaGraph());
    ExpectNoGraph();
    EXPECT_TRUE(graph->shutdown.load());
    EXPECT_EQ(1, graph->stops.load());
    EXPECT_EQ(0, graph->owner.load()) << "video detached";
    EXPECT_EQ(0, graph->notifyWindow.load()) << "no more notices";
    EXPECT_EQ(nullptr, ostrel::media::CRunningObjectTable::Instance().Lookup(name));
    EXPECT_EQ(std::shared_ptr<IBasicVideo>(graph), g_pSnapshotVideo.Get());
}

// A file that cannot be rendered, or a graph that will not run, leaves no
// half-built graph behind that the window would take for a playing one.
TEST_F(MediaGraphFakeTest, AFailedOpenTearsDownEverythingItBuilt) {
    const struct {
        HRESULT render;
        HRESULT run;
        const char* line;
    } cases[] = {{VFW_E_CANNOT_RENDER, S_OK, "Failed to render clip.ts (0x80040218)\r\n"},
                 {S_OK, E_FAIL, "Failed to run clip.ts (0x80004005)\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Porting_ResetLogForTesting();
        renderResult = c.render;
        runResult = c.run;
        EXPECT_EQ(-1, OpenMediaGraph("clip.ts"));
        ExpectNoGraph();
        EXPECT_TRUE(last->shutdown.load());
        EXPECT_FALSE(g_pSnapshotVideo) << "a failed graph is not kept for snapshots";
        EXPECT_TRUE(ostrel::media::CRunningObjectTable::Instance().Names().empty());
        EXPECT_EQ(c.line, Log());
    }
}

TEST_F(MediaGraphFakeTest, PathsWithoutATerminatorInTheFieldAreRefused) {
    const std::string unterminated(256, 'a');
    EXPECT_EQ(-1, OpenMediaGraph(unterminated.c_str()));
    EXPECT_EQ(-1, OpenMediaGraph(nullptr));
    EXPECT_EQ(nullptr, last) << "no graph was made";
    const std::string longest(255, 'a');
    WriteFile(longest, "clip");
    EXPECT_EQ(0, OpenMediaGraph(longest.c_str()));
}

// A listed clip swapped for a FIFO or a device must never reach the graph,
// whose open of it would block the worker for good; a link to a clip plays.
TEST_F(MediaGraphFakeTest, OnlyARegularFileReachesTheGraph) {
    ASSERT_EQ(0, ::mkfifo("fifo.ts", 0600));
    std::filesystem::create_directory("folder.ts");
    std::filesystem::create_symlink("/dev/null", "device.ts");
    std::filesystem::create_symlink("gone.ts", "dangling.ts");
    std::filesystem::create_symlink("clip.ts", "link.ts");
    const struct {
        const char* path;
        const char* line;  // empty: it opens
    } cases[] = {
        {"fifo.ts", "Failed to render fifo.ts (not a regular file)\r\n"},
        {"folder.ts", "Failed to render folder.ts (not a regular file)\r\n"},
        {"device.ts", "Failed to render device.ts (not a regular file)\r\n"},
        {"/dev/null", "Failed to render /dev/null (not a regular file)\r\n"},
        {"dangling.ts", "Failed to render dangling.ts (error 2)\r\n"},
        {"link.ts", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EnableLog();
        Porting_ResetLogForTesting();
        last = nullptr;
        const bool opens = c.line[0] == '\0';
        EXPECT_EQ(opens ? 0 : -1, OpenMediaGraph(c.path));
        EXPECT_EQ(opens, last != nullptr) << "a graph is made only for a regular file";
        EXPECT_EQ(c.line, Log());
        CloseMediaGraph();
    }
}

// The graph reads the file that was checked, not whatever the name holds by
// the time it opens it.
TEST_F(MediaGraphFakeTest, TheGraphReadsTheCheckedFileWhateverTheNameBecomes) {
    SetFilterGraphFactoryForTesting([this]() -> std::shared_ptr<IFilterGraph> {
        last = std::make_shared<CFakeFilterGraph>();
        last->onRender = [](const char* path) {
            ASSERT_EQ(0, ::unlink("clip.ts"));
            ASSERT_EQ(0, ::mkfifo("clip.ts", 0600));
            EXPECT_EQ("clip", ReadFile(path));
        };
        return last;
    });
    ASSERT_EQ(0, OpenMediaGraph("clip.ts"));
    EXPECT_NE("clip.ts", last->renderedPath);
}

TEST_F(MediaGraphFakeTest, SnapshotWritesTheImageOfTheGraphKeptForIt) {
    EXPECT_EQ(-1, SaveVideoSnapshot("none.bmp")) << "no graph yet";
    ASSERT_EQ(0, OpenMediaGraph("clip.ts"));
    ASSERT_EQ(0, SaveVideoSnapshot("shot.bmp"));
    const std::string file = ReadFile(m_dir / "shot.bmp");
    ASSERT_EQ(14u + 40u + 4u * 2u * 4u, file.size());
    EXPECT_EQ("BM", file.substr(0, 2));
    EXPECT_EQ(static_cast<char>(40), file[14]) << "the DIB follows the file header";
    EXPECT_EQ(static_cast<char>(40), file[14 + 40]) << "first pixel byte as the graph made it";
}

// The UI thread polls position, duration, events and images while the worker
// opens and closes graphs: readers hold their own references, so nothing is
// freed under them (ASan) and nothing races (TSan). The first rounds go in
// step with the reader, so it reads both built and torn-down graphs however
// the threads are scheduled; the rest run freely against it.
TEST_F(MediaGraphFakeTest, ReadersSurviveOpensAndClosesOnAnotherThread) {
    constexpr int kLockstepRounds = 50;
    constexpr int kFreeRounds = 500;
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            ostrel::test::ReadEveryGraphFacet();
            ++reads;
        }
    });
    struct StopReader {
        std::atomic<bool>& done;
        std::thread& reader;
        ~StopReader() {
            done = true;
            reader.join();
        }
    } stopReader{done, reader};
    // Two more completed reads mean one read began after the caller's change.
    auto awaitReadAfterChange = [&reads] {
        const long seen = reads.load();
        while (reads.load() < seen + 2) std::this_thread::yield();
    };

    for (int i = 0; i < kLockstepRounds; ++i) {
        ASSERT_EQ(0, OpenMediaGraph("clip.ts"));
        awaitReadAfterChange();
        ASSERT_EQ(0, CloseMediaGraph());
        awaitReadAfterChange();
    }
    for (int i = 0; i < kFreeRounds; ++i) {
        ASSERT_EQ(0, OpenMediaGraph("clip.ts"));
        ASSERT_EQ(0, CloseMediaGraph());
    }
    EXPECT_GE(reads.load(), 4L * kLockstepRounds);
    ExpectNoGraph();
}

// The media layer cannot reach the debug log itself: the engine has its
// failure lines written there.
TEST_F(MediaGraphFakeTest, TheMediaLayersFailureLinesReachTheDebugLog) {
    ostrel::media::LogMediaLine("Failed to show a frame: it was dropped");
    EXPECT_EQ("Failed to show a frame: it was dropped\n", Log());
}

}  // namespace
