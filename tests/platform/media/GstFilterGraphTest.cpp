// The media graph on real GStreamer decoding of generated clips.

#include "platform/media/GstFilterGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/media/Dib.h"
#include "platform/media/MediaLog.h"
#include "tests/platform/media/FakeWindowBridge.h"
#include "tests/platform/media/MediaFixtures.h"

namespace ostrel::media {
namespace {

using testing::CFakeWindowBridge;
using testing::Clip;

constexpr LONGLONG kUnitsPerSecond = 10'000'000;
constexpr UINT kNotifyMsg = 0x414;
const HWND kOwner = reinterpret_cast<HWND>(0x1000);
const HWND kNotify = reinterpret_cast<HWND>(0x2000);

// The media layer's log lines, as the debug log would get them.
std::mutex g_logMutex;
std::vector<std::string> g_logLines;
void CollectLogLine(const char* line) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines.emplace_back(line);
}
size_t LogLinesStartingWith(const std::string& start) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    size_t count = 0;
    for (const std::string& line : g_logLines) {
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
}

class GstFilterGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureGStreamer());
        m_bridge = std::make_shared<CFakeWindowBridge>();
        SetWindowBridge(m_bridge);
    }
    void TearDown() override {
        if (m_graph) {
            m_graph->Shutdown();
        }
        SetWindowBridge(nullptr);
    }
    // Builds a graph on the named clip, drawn into a panel of the given size.
    HRESULT Open(const std::string& clip, LONG panelWidth = 160, LONG panelHeight = 120) {
        const std::string path = Clip(clip);
        EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << clip;
        m_graph = std::make_shared<CGstFilterGraph>();
        const HRESULT hr = m_graph->RenderFile(path.c_str(), nullptr);
        if (SUCCEEDED(hr)) {
            m_graph->SetNotifyWindow(reinterpret_cast<OAHWND>(kNotify), kNotifyMsg, 0);
            m_graph->put_Owner(reinterpret_cast<OAHWND>(kOwner));
            m_graph->SetWindowPosition(0, 0, panelWidth, panelHeight);
        }
        return hr;
    }
    LONGLONG Position() {
        LONGLONG pos = -1;
        EXPECT_EQ(S_OK, m_graph->GetCurrentPosition(&pos));
        return pos;
    }

    std::shared_ptr<CFakeWindowBridge> m_bridge;
    std::shared_ptr<CGstFilterGraph> m_graph;
};

// Every container and codec the recorders write opens with its duration and
// video size known as soon as RenderFile returns.
TEST_F(GstFilterGraphTest, RecordingFormatsOpenWithDurationAndSize) {
    for (const char* clip : {"h264.ts", "h264.mov", "h265.mov", "h265.ts", "mp3.mov", "pcm.mov"}) {
        SCOPED_TRACE(clip);
        ASSERT_EQ(S_OK, Open(clip));
        LONGLONG duration = 0;
        ASSERT_EQ(S_OK, m_graph->GetDuration(&duration));
        EXPECT_NEAR(3.0, static_cast<double>(duration) / kUnitsPerSecond, 0.25);
        LONG width = 0;
        LONG height = 0;
        ASSERT_EQ(S_OK, m_graph->GetVideoSize(&width, &height));
        EXPECT_EQ(320, width);
        EXPECT_EQ(240, height);
        EXPECT_FALSE(m_graph->IsStillPicture());
        // The first frame is already on the panel before the graph runs.
        EXPECT_GE(m_bridge->Output()->Shown(), 1u);
        m_graph->Shutdown();
    }
}

TEST_F(GstFilterGraphTest, PositionAdvancesWhilePlayingAndHoldsWhilePaused) {
    ASSERT_EQ(S_OK, Open("h264.ts"));
    const LONGLONG start = Position();
    EXPECT_LT(start, kUnitsPerSecond / 10) << "positions count from the start of the recording";
    ASSERT_EQ(S_OK, m_graph->Run());
    ASSERT_TRUE(m_bridge->Output()->WaitForShown(m_bridge->Output()->Shown() + 15));  // half a second of frames
    const LONGLONG playing = Position();
    EXPECT_GT(playing, start + kUnitsPerSecond / 4);

    ASSERT_EQ(S_OK, m_graph->Pause());
    OAFilterState state = State_Stopped;
    ASSERT_EQ(S_OK, m_graph->GetState(-1, &state));
    EXPECT_EQ(State_Paused, state);
    // While running the position follows the clock, so two reads differ; paused
    // it stays on the frame shown.
    const LONGLONG paused = Position();
    EXPECT_EQ(paused, Position());
    EXPECT_GE(paused, playing);
}

// Key frames every second. A key-frame seek lands on the last key frame at
// or before the target, whether the container indexes its key frames
// (QuickTime) or not (transport streams), and the first frame shown is that
// key frame, clean: the same picture an accurate seek to it shows. In a file
// with a second video stream, whose key frames fall elsewhere, the stream
// shown (the first) is the one sought.
TEST_F(GstFilterGraphTest, KeyFrameSeekLandsOnTheKeyFrameAtOrBeforeTheTargetAndShowsItClean) {
    const double targets[] = {2.3, 0.5, 1.0, 2.95, 1.7, 0.0};
    for (const char* clip : {"h264.ts", "h264.mov", "h265.ts", "two-video.ts"}) {
        ASSERT_EQ(S_OK, Open(clip));
        for (double seconds : targets) {
            SCOPED_TRACE(std::string(clip) + " to " + std::to_string(seconds));
            const double keyFrame = std::floor(seconds + 1e-9);
            LONGLONG target = static_cast<LONGLONG>(seconds * kUnitsPerSecond);
            ASSERT_EQ(S_OK, m_graph->SetPositions(&target, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame,
                                                  nullptr, AM_SEEKING_NoPositioning));
            OAFilterState state = State_Stopped;
            ASSERT_EQ(S_OK, m_graph->GetState(-1, &state));
            const LONGLONG landed = Position();
            EXPECT_NEAR(keyFrame, static_cast<double>(landed) / kUnitsPerSecond, 0.02);
            const std::vector<uint8_t> shown = m_bridge->Output()->Frame();

            LONGLONG exact = static_cast<LONGLONG>(keyFrame * kUnitsPerSecond);
            ASSERT_EQ(S_OK, m_graph->SetPositions(&exact, AM_SEEKING_AbsolutePositioning, nullptr,
                                                  AM_SEEKING_NoPositioning));
            ASSERT_EQ(S_OK, m_graph->GetState(-1, &state));
            const std::vector<uint8_t> reference = m_bridge->Output()->Frame();
            ASSERT_EQ(reference.size(), shown.size());
            double difference = 0;
            for (size_t i = 0; i < shown.size(); ++i) {
                difference += std::abs(static_cast<int>(shown[i]) - static_cast<int>(reference[i]));
            }
            EXPECT_LT(difference / static_cast<double>(shown.size()), 1.0) << "not the key frame, or not clean";
        }
        m_graph->Shutdown();
    }
}

// An accurate seek lands on the target, counted from the first frame even
// where the stream's own clock starts later.
TEST_F(GstFilterGraphTest, AccurateSeekLandsOnTheTargetInEveryContainer) {
    for (const char* clip : {"h264.mov", "h264.ts"}) {
        SCOPED_TRACE(clip);
        ASSERT_EQ(S_OK, Open(clip));
        LONGLONG target = 2 * kUnitsPerSecond;
        ASSERT_EQ(S_OK, m_graph->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr,
                                              AM_SEEKING_NoPositioning));
        OAFilterState state = State_Stopped;
        ASSERT_EQ(S_OK, m_graph->GetState(-1, &state));
        EXPECT_NEAR(2.0, static_cast<double>(Position()) / kUnitsPerSecond, 0.04);
        m_graph->Shutdown();
    }
}

TEST_F(GstFilterGraphTest, EndOfStreamRaisesCompleteWithTheGraphsIdentityAndOneNotice) {
    ASSERT_EQ(S_OK, Open("h264.ts"));
    ASSERT_EQ(S_OK, m_graph->Run());
    ASSERT_TRUE(m_bridge->WaitForPosts(1));
    const auto posts = m_bridge->Posts();
    ASSERT_EQ(1u, posts.size());
    EXPECT_EQ(kNotify, posts[0].hwnd);
    EXPECT_EQ(kNotifyMsg, posts[0].msg);
    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    ASSERT_EQ(S_OK, m_graph->GetEvent(&code, &p1, &p2, 0));
    EXPECT_EQ(EC_COMPLETE, code);
    EXPECT_EQ(static_cast<LONG_PTR>(m_graph->Identity()), p2);
    EXPECT_EQ(E_ABORT, m_graph->GetEvent(&code, &p1, &p2, 0));
}

// Photos and the idle picture stay on screen: their end is not an event.
TEST_F(GstFilterGraphTest, StillPicturesAreHeldWithoutEndEvent) {
    for (const char* clip : {"photo.jpg", "black.bmp"}) {
        SCOPED_TRACE(clip);
        ASSERT_EQ(S_OK, Open(clip));
        EXPECT_TRUE(m_graph->IsStillPicture());
        ASSERT_EQ(S_OK, m_graph->Run());
        ASSERT_TRUE(m_graph->WaitForEndOfStreamForTesting(CFakeWindowBridge::kWatchdog));
        LONG code = 0;
        LONG_PTR p1 = 0;
        LONG_PTR p2 = 0;
        EXPECT_EQ(E_ABORT, m_graph->GetEvent(&code, &p1, &p2, 0));
        EXPECT_TRUE(m_bridge->Posts().empty());
        LONG size = 0;
        EXPECT_EQ(S_OK, m_graph->GetCurrentImage(&size, nullptr)) << "the picture is still there";
        m_graph->Shutdown();
    }
}

#ifdef OSTREL_IDLE_PICTURE
// The picture the build writes for the engine's idle screen.
TEST_F(GstFilterGraphTest, TheIdlePicturePlaysAsABlackStill) {
    m_graph = std::make_shared<CGstFilterGraph>();
    ASSERT_EQ(S_OK, m_graph->RenderFile(OSTREL_IDLE_PICTURE, nullptr));
    EXPECT_TRUE(m_graph->IsStillPicture());
    m_graph->put_Owner(reinterpret_cast<OAHWND>(kOwner));
    m_graph->SetWindowPosition(0, 0, 64, 48);
    uint8_t bgr[3] = {255, 255, 255};
    ASSERT_TRUE(m_bridge->Output()->Pixel(32, 24, bgr));
    EXPECT_EQ(0, bgr[0] + bgr[1] + bgr[2]);
}
#endif

TEST_F(GstFilterGraphTest, UnplayableFilesFailToRenderAndLeaveNothingBehind) {
    for (const char* clip : {"empty.ts", "corrupt.ts"}) {
        SCOPED_TRACE(clip);
        EXPECT_EQ(VFW_E_CANNOT_RENDER, Open(clip));
        LONGLONG value = 0;
        EXPECT_TRUE(FAILED(m_graph->GetDuration(&value)));
        EXPECT_TRUE(FAILED(m_graph->GetCurrentPosition(&value)));
        EXPECT_TRUE(FAILED(m_graph->Run()));
        LONG size = 0;
        EXPECT_TRUE(FAILED(m_graph->GetCurrentImage(&size, nullptr)));
        m_graph->Shutdown();
    }
    EXPECT_EQ(E_INVALIDARG, CGstFilterGraph().RenderFile("", nullptr));
}

// SMPTE bars: the seven top bars in 75 % colours, checked in the snapshot at
// native size and in the panel copy at half size.
TEST_F(GstFilterGraphTest, CurrentImageIsANativeSizeBottomUpDibOfTheFrameOnScreen) {
    ASSERT_EQ(S_OK, Open("bars.ts", 320, 240));
    LONG size = 0;
    ASSERT_EQ(S_OK, m_graph->GetCurrentImage(&size, nullptr));
    ASSERT_EQ(static_cast<LONG>(PackedDib32Size(640, 480)), size);
    std::vector<LONG> buffer((static_cast<size_t>(size) + sizeof(LONG) - 1) / sizeof(LONG));
    ASSERT_EQ(S_OK, m_graph->GetCurrentImage(&size, buffer.data()));
    const auto* dib = reinterpret_cast<const uint8_t*>(buffer.data());
    auto u32 = [&](size_t at) { return dib[at] | dib[at + 1] << 8 | dib[at + 2] << 16 | static_cast<uint32_t>(dib[at + 3]) << 24; };
    EXPECT_EQ(40u, u32(0));
    EXPECT_EQ(640u, u32(4));
    EXPECT_EQ(480u, u32(8)) << "positive height: bottom-up";
    EXPECT_EQ(32, dib[14]);

    const uint8_t bars[7][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                                {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};  // R, G, B
    constexpr int kTolerance = 20;
    for (int bar = 0; bar < 7; ++bar) {
        SCOPED_TRACE(bar);
        const int x = 640 * bar / 7 + 45;
        const int y = 100;  // from the top
        const uint8_t* p = dib + 40 + (static_cast<size_t>(479 - y) * 640 + static_cast<size_t>(x)) * 4;
        EXPECT_NEAR(bars[bar][2], p[0], kTolerance);
        EXPECT_NEAR(bars[bar][1], p[1], kTolerance);
        EXPECT_NEAR(bars[bar][0], p[2], kTolerance);

        uint8_t bgr[3];
        int width = 0;
        int height = 0;
        ASSERT_TRUE(m_bridge->Output()->Pixel(x / 2, y / 2, bgr, &width, &height));
        EXPECT_EQ(320, width);
        EXPECT_EQ(240, height);
        EXPECT_NEAR(bars[bar][2], bgr[0], kTolerance);
        EXPECT_NEAR(bars[bar][1], bgr[1], kTolerance);
        EXPECT_NEAR(bars[bar][0], bgr[2], kTolerance);
    }
    LONG tooSmall = size - 1;
    EXPECT_EQ(E_OUTOFMEMORY, m_graph->GetCurrentImage(&tooSmall, buffer.data()));
}

TEST_F(GstFilterGraphTest, HiddenVideoIsNotConvertedAndRepaintsWhenShownAgain) {
    ASSERT_EQ(S_OK, Open("h264.mov"));
    ASSERT_EQ(S_OK, m_graph->put_Visible(OAFALSE));
    const uint64_t converted = m_graph->Frames()->PanelFramesForTesting();
    LONGLONG target = kUnitsPerSecond;
    ASSERT_EQ(S_OK, m_graph->SetPositions(&target, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame,
                                          nullptr, AM_SEEKING_NoPositioning));
    OAFilterState state = State_Stopped;
    ASSERT_EQ(S_OK, m_graph->GetState(-1, &state));
    EXPECT_EQ(converted, m_graph->Frames()->PanelFramesForTesting());
    const uint64_t paints = m_bridge->Output()->Shown();
    ASSERT_EQ(S_OK, m_graph->put_Visible(OATRUE));
    EXPECT_EQ(paints + 1, m_bridge->Output()->Shown()) << "the paused frame is painted again";
}

// An output that fails every frame (out of memory, say): the failure never
// reaches GStreamer's threads; frames are dropped and playback goes on to
// its end.
TEST_F(GstFilterGraphTest, AFrameThatCannotBeShownIsDroppedAndPlaybackGoesOn) {
    class CThrowingOutput final : public IVideoOutput {
    public:
        bool BeginFrame(int, int, Image*) override {
            if (armed.load()) throw std::bad_alloc();
            return false;
        }
        std::atomic<bool> armed{false};
        void EndFrame(bool, int, int) override {}
    };
    g_logLines.clear();
    SetMediaLogSink(&CollectLogLine);
    ASSERT_EQ(S_OK, Open("h264.ts"));
    auto output = std::make_shared<CThrowingOutput>();
    m_graph->Frames()->SetOutput(output);
    output->armed.store(true);
    ASSERT_EQ(S_OK, m_graph->Run());
    ASSERT_TRUE(m_bridge->WaitForPosts(1));
    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    ASSERT_EQ(S_OK, m_graph->GetEvent(&code, &p1, &p2, 0));
    EXPECT_EQ(EC_COMPLETE, code);
    LONG size = 0;
    EXPECT_EQ(S_OK, m_graph->GetCurrentImage(&size, nullptr)) << "the frames still arrived";
    // The debug log hears of it, but not of each of the 90 frames.
    m_graph->Shutdown();
    SetMediaLogSink(nullptr);
    const size_t lines = LogLinesStartingWith("Failed to show a frame");
    EXPECT_GE(lines, 1u);
    EXPECT_LT(lines, 30u);
}

TEST_F(GstFilterGraphTest, ShutdownDetachesTheOwnerAndStopsNotices) {
    ASSERT_EQ(S_OK, Open("h264.ts"));
    EXPECT_TRUE(m_bridge->IsAttached(kOwner));
    ASSERT_EQ(S_OK, m_graph->Run());
    m_graph->Shutdown();
    EXPECT_FALSE(m_bridge->IsAttached(kOwner));
    const size_t posts = m_bridge->Posts().size();
    LONGLONG value = 0;
    EXPECT_TRUE(FAILED(m_graph->GetCurrentPosition(&value)));
    EXPECT_TRUE(FAILED(m_graph->Run()));
    EXPECT_EQ(posts, m_bridge->Posts().size());
}

}  // namespace
}  // namespace ostrel::media
