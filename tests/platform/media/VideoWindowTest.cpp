// A graph's video in a real window (gtk backend, under Xvfb): the panel's
// pixels are read back from the X server. Skips without a display.
//
// No sleeps: every wait runs the window layer's loop until a condition holds,
// under a watchdog that fails the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/GstFilterGraph.h"
#include "platform/media/WindowBridge.h"
#include "platform/media/ui/WindowLayerBridge.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/media/ScreenReader.h"

namespace ostrel::media {
namespace {

using testing::Clip;
using testing::RunLoopUntil;

constexpr const char* kSolidClass = "VideoWindowSolid";
// The host shows teal; the panel, where no video covers it, magenta.
constexpr COLORREF kHostColour = RGB(0, 128, 128);
constexpr COLORREF kPanelColour = RGB(255, 0, 255);
constexpr int kTolerance = 24;

// The top bars of SMPTE bars, left to right, 75 % colours (red, green, blue).
constexpr int kBars[7][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                             {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};

LRESULT SolidProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        FillSolidRect(dc, &client, GetParent(hwnd) != nullptr ? kPanelColour : kHostColour);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool Near(uint32_t pixel, int r, int g, int b) {
    return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - r) <= kTolerance &&
           std::abs(static_cast<int>((pixel >> 8) & 0xFF) - g) <= kTolerance &&
           std::abs(static_cast<int>(pixel & 0xFF) - b) <= kTolerance;
}
bool Near(uint32_t pixel, COLORREF colour) {
    return Near(pixel, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0' || !ui::gtk::InitGtk()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(EnsureGStreamer());
        ASSERT_TRUE(m_screen.IsOpen());
        WNDCLASS solid{};
        solid.lpfnWndProc = SolidProc;
        solid.lpszClassName = kSolidClass;
        RegisterClass(&solid);
        ui::SetBackend(ui::gtk::MakeGtkBackend());
        ASSERT_TRUE(InstallWindowLayerBridge());
        m_host = CreateWindowEx(0, kSolidClass, "video", WS_POPUP, 60, 60, 480, 360, nullptr, nullptr, nullptr,
                                nullptr);
        m_panel = CreateWindowEx(0, kSolidClass, "", WS_CHILD | WS_VISIBLE, 20, 20, 320, 240, m_host, nullptr,
                                 nullptr, nullptr);
        ShowWindow(m_host, SW_SHOW);
        ASSERT_TRUE(RunLoopUntil([&] { return Near(Pixel(4, 4), kHostColour); }));
        m_hostChildren = m_screen.NativeChildren(m_host);
    }
    void TearDown() override {
        if (m_graph) m_graph->Shutdown();
        // The bridge goes first, so that the end it hands to the UI thread
        // runs there before the window layer is shut down.
        SetWindowBridge(nullptr);
        ui::PumpPendingMessages();
        ui::core::ShutdownWindowLayer();
    }

    // A paused graph of SMPTE bars drawn into the panel.
    void OpenBars() {
        m_graph = std::make_shared<CGstFilterGraph>();
        ASSERT_EQ(S_OK, m_graph->RenderFile(Clip("bars.ts").c_str(), nullptr));
        ASSERT_EQ(S_OK, m_graph->put_Owner(reinterpret_cast<OAHWND>(m_panel)));
    }
    uint32_t Pixel(int x, int y) const { return m_screen.Pixel(m_host, x, y); }
    // Whether the bars fill the rectangle (left, top, width, height) of the host.
    bool BarsAt(int left, int top, int width, int height) const {
        for (int bar = 0; bar < 7; ++bar) {
            if (!Near(Pixel(left + width * bar / 7 + width / 14, top + height / 4), kBars[bar][0], kBars[bar][1],
                      kBars[bar][2])) {
                return false;
            }
        }
        return true;
    }
    std::string Describe(int left, int top, int width, int height) const {
        std::ostringstream out;
        out << std::hex;
        for (int bar = 0; bar < 7; ++bar) out << Pixel(left + width * bar / 7 + width / 14, top + height / 4) << " ";
        return out.str();
    }

    testing::CScreenReader m_screen;
    HWND m_host = nullptr;
    HWND m_panel = nullptr;
    int m_hostChildren = 0;  // X windows GTK keeps inside the host of its own
    std::shared_ptr<CGstFilterGraph> m_graph;
};

// A paused graph's picture follows its panel: it fills it, moves and resizes
// with it, goes when the panel is hidden and comes back when it is shown, all
// from the frame held; when the graph goes, so does its window.
TEST_F(VideoWindowTest, ThePausedPictureFollowsItsPanelAndGoesWithItsGraph) {
    OpenBars();
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(20, 20, 320, 240); })) << Describe(20, 20, 320, 240);

    // Moved within the host: the picture goes along, the host shows where it was.
    MoveWindow(m_panel, 120, 80, 320, 240, TRUE);
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(120, 80, 320, 240) && Near(Pixel(30, 30), kHostColour); }))
        << Describe(120, 80, 320, 240) << std::hex << Pixel(30, 30);

    // Resized: the held frame is scaled to the new size.
    MoveWindow(m_panel, 120, 80, 210, 150, TRUE);
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(120, 80, 210, 150); })) << Describe(120, 80, 210, 150);

    // Hidden: the host shows through; shown again: the same frame.
    ShowWindow(m_panel, SW_HIDE);
    EXPECT_TRUE(RunLoopUntil([&] { return Near(Pixel(130, 100), kHostColour); })) << std::hex << Pixel(130, 100);
    ShowWindow(m_panel, SW_SHOW);
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(120, 80, 210, 150); })) << Describe(120, 80, 210, 150);

    // Hidden by the graph (put_Visible): the panel shows; then shown by it.
    ASSERT_EQ(S_OK, m_graph->put_Visible(OAFALSE));
    EXPECT_TRUE(RunLoopUntil([&] { return Near(Pixel(130, 100), kPanelColour); })) << std::hex << Pixel(130, 100);
    ASSERT_EQ(S_OK, m_graph->put_Visible(OATRUE));
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(120, 80, 210, 150); })) << Describe(120, 80, 210, 150);

    // The graph goes: the panel shows its own colour.
    ASSERT_EQ(m_hostChildren + 1, m_screen.NativeChildren(m_host)) << "one native window more: the video's";
    m_graph->Shutdown();
    EXPECT_TRUE(RunLoopUntil([&] { return Near(Pixel(130, 100), kPanelColour); })) << std::hex << Pixel(130, 100);
}

// The next graph of the panel shows in the window the last one left (hidden
// in between), not in a new one.
TEST_F(VideoWindowTest, TheNextGraphShowsInTheWindowTheLastOneLeft) {
    OpenBars();
    ASSERT_TRUE(RunLoopUntil([&] { return BarsAt(20, 20, 320, 240); })) << Describe(20, 20, 320, 240);
    const std::vector<unsigned long> withVideo = m_screen.NativeChildIds(m_host);
    ASSERT_EQ(static_cast<size_t>(m_hostChildren + 1), withVideo.size());
    m_graph->Shutdown();
    ASSERT_TRUE(RunLoopUntil([&] { return Near(Pixel(40, 40), kPanelColour); })) << std::hex << Pixel(40, 40);

    OpenBars();
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(20, 20, 320, 240); })) << Describe(20, 20, 320, 240);
    EXPECT_EQ(withVideo, m_screen.NativeChildIds(m_host));
}

// Pixels the X server lost (another client's window covered the video) come
// back from the last frame, without a new one from the graph.
TEST_F(VideoWindowTest, AnExposedPictureIsPutAgainFromTheLastFrame) {
    OpenBars();
    ASSERT_TRUE(RunLoopUntil([&] { return BarsAt(20, 20, 320, 240); })) << Describe(20, 20, 320, 240);
    const uint64_t frames = m_graph->Frames()->PanelFramesForTesting();

    const uint32_t cover = m_screen.Cover(m_host, 480, 360);
    EXPECT_TRUE(RunLoopUntil([&] { return Near(Pixel(40, 40), 255, 255, 255); }));
    m_screen.Uncover(cover);
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(20, 20, 320, 240); })) << Describe(20, 20, 320, 240);
    EXPECT_EQ(frames, m_graph->Frames()->PanelFramesForTesting()) << "put again, not converted again";
}

}  // namespace
}  // namespace ostrel::media
