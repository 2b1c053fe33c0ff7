// A graph's video in a real window (gtk backend, under Xvfb): the panel's
// pixels are read back from the X server. Skips without a display.
//
// No sleeps: every wait runs the window layer's loop until a condition holds,
// under a watchdog that fails the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/media/GstFilterGraph.h"
#include "platform/media/WindowBridge.h"
#include "platform/media/ui/WindowLayerBridge.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "tests/platform/media/MediaFixtures.h"

// Xlib's macros (None, Bool, Status) must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace ostrel::media {
namespace {

using testing::Clip;

constexpr unsigned kWatchdogSeconds = 20;
constexpr const char* kHostClass = "VideoWindowHost";
constexpr const char* kPanelClass = "VideoWindowPanel";
constexpr COLORREF kHostColour = RGB(0, 128, 128);
constexpr COLORREF kPanelColour = RGB(255, 0, 255);
constexpr int kTolerance = 24;

// The top bars of SMPTE bars, left to right, 75 % colours (red, green, blue).
constexpr int kBars[7][3] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                             {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};

void PaintSolid(HWND hwnd, COLORREF colour) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillSolidRect(dc, &client, colour);
    EndPaint(hwnd, &ps);
}

LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT) {
        PaintSolid(hwnd, kHostColour);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT) {
        PaintSolid(hwnd, kPanelColour);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool RunLoopUntil(const std::function<bool()>& done) {
    bool expired = false;
    const guint watchdog = g_timeout_add_seconds(
        kWatchdogSeconds,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    ui::GetBackend().RunUntil([&] { return expired || done(); });
    if (!expired) g_source_remove(watchdog);
    return !expired;
}

bool Near(unsigned long pixel, int r, int g, int b) {
    return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - r) <= kTolerance &&
           std::abs(static_cast<int>((pixel >> 8) & 0xFF) - g) <= kTolerance &&
           std::abs(static_cast<int>(pixel & 0xFF) - b) <= kTolerance;
}

class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0' || !ui::gtk::InitGtk()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(EnsureGStreamer());
        m_x = XOpenDisplay(nullptr);
        ASSERT_NE(m_x, nullptr);
        WNDCLASS host{};
        host.lpfnWndProc = HostProc;
        host.lpszClassName = kHostClass;
        RegisterClass(&host);
        WNDCLASS panel{};
        panel.lpfnWndProc = PanelProc;
        panel.lpszClassName = kPanelClass;
        RegisterClass(&panel);
        ui::SetBackend(ui::gtk::MakeGtkBackend());
        ASSERT_TRUE(InstallWindowLayerBridge());
        m_host = CreateWindowEx(0, kHostClass, "video", WS_POPUP, 60, 60, 480, 360, nullptr, nullptr, nullptr,
                                nullptr);
        m_panel = CreateWindowEx(0, kPanelClass, "", WS_CHILD | WS_VISIBLE, 20, 20, 320, 240, m_host, nullptr,
                                 nullptr, nullptr);
        ShowWindow(m_host, SW_SHOW);
        ASSERT_TRUE(RunLoopUntil([&] { return HostXid() != 0 && Near(Pixel(4, 4), 0, 128, 128); }));
        m_hostChildren = XChildren();
    }
    void TearDown() override {
        if (m_graph) m_graph->Shutdown();
        ui::core::ShutdownWindowLayer();
        SetWindowBridge(nullptr);
        if (m_x) XCloseDisplay(m_x);
    }

    Window HostXid() const {
        GtkWindow* window = ui::gtk::GetNativeWindow(m_host);
        GdkWindow* gdk = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
        return gdk ? gdk_x11_window_get_xid(gdk) : 0;
    }
    // The screen's pixel at a client point of the host, as the X server has
    // it, 0x00RRGGBB.
    unsigned long Pixel(int x, int y) const {
        int rootX = 0;
        int rootY = 0;
        Window unused = 0;
        XTranslateCoordinates(m_x, HostXid(), DefaultRootWindow(m_x), x, y, &rootX, &rootY, &unused);
        XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return 0xFFFFFFFFul;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
        XDestroyImage(image);
        return pixel;
    }
    // Whether the bars fill the rectangle (left, top, width, height) of the host.
    bool BarsAt(int left, int top, int width, int height) const {
        for (int bar = 0; bar < 7; ++bar) {
            const int x = left + width * bar / 7 + width / 14;
            const int y = top + height / 4;
            if (!Near(Pixel(x, y), kBars[bar][0], kBars[bar][1], kBars[bar][2])) return false;
        }
        return true;
    }
    std::string Describe(int left, int top, int width, int height) const {
        std::ostringstream out;
        out << std::hex;
        for (int bar = 0; bar < 7; ++bar) out << Pixel(left + width * bar / 7 + width / 14, top + height / 4) << " ";
        return out.str();
    }
    int XChildren() const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(m_x, HostXid(), &root, &parent, &children, &count);
        if (children) XFree(children);
        return static_cast<int>(count);
    }

    Display* m_x = nullptr;
    int m_hostChildren = 0;  // X windows GTK keeps inside the host of its own
    HWND m_host = nullptr;
    HWND m_panel = nullptr;
    std::shared_ptr<CGstFilterGraph> m_graph;
};

// A paused graph's picture follows its panel: it fills it, moves and resizes
// with it, goes when the panel is hidden and comes back when it is shown, all
// from the frame held; when the graph goes, so does its window.
TEST_F(VideoWindowTest, ThePausedPictureFollowsItsPanelAndGoesWithItsGraph) {
    m_graph = std::make_shared<CGstFilterGraph>();
    ASSERT_EQ(S_OK, m_graph->RenderFile(Clip("bars.ts").c_str(), nullptr));
    ASSERT_EQ(S_OK, m_graph->put_Owner(reinterpret_cast<OAHWND>(m_panel)));
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(20, 20, 320, 240); })) << Describe(20, 20, 320, 240);

    // Moved within the host: the picture goes along, the host shows where it was.
    MoveWindow(m_panel, 120, 80, 320, 240, TRUE);
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(120, 80, 320, 240) && Near(Pixel(30, 30), 0, 128, 128); }))
        << Describe(120, 80, 320, 240) << std::hex << Pixel(30, 30);

    // Resized: the held frame is scaled to the new size.
    MoveWindow(m_panel, 120, 80, 210, 150, TRUE);
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(120, 80, 210, 150); })) << Describe(120, 80, 210, 150);

    // Hidden: the host shows through; shown again: the same frame.
    ShowWindow(m_panel, SW_HIDE);
    EXPECT_TRUE(RunLoopUntil([&] { return Near(Pixel(130, 100), 0, 128, 128); })) << std::hex << Pixel(130, 100);
    ShowWindow(m_panel, SW_SHOW);
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(120, 80, 210, 150); })) << Describe(120, 80, 210, 150);

    // Hidden by the graph (put_Visible), then shown by it.
    ASSERT_EQ(S_OK, m_graph->put_Visible(OAFALSE));
    EXPECT_TRUE(RunLoopUntil([&] { return Near(Pixel(130, 100), 255, 0, 255); })) << std::hex << Pixel(130, 100);
    ASSERT_EQ(S_OK, m_graph->put_Visible(OATRUE));
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(120, 80, 210, 150); })) << Describe(120, 80, 210, 150);

    // The graph goes: its window goes with it and the panel shows its own colour.
    ASSERT_EQ(m_hostChildren + 1, XChildren()) << "one native window more: the video's";
    m_graph->Shutdown();
    EXPECT_TRUE(RunLoopUntil([&] { return XChildren() == m_hostChildren && Near(Pixel(130, 100), 255, 0, 255); }))
        << std::hex << Pixel(130, 100);
}

// Pixels the X server lost (another window covered the video) come back from
// the last frame without a new one from the graph.
TEST_F(VideoWindowTest, AnExposedPictureIsPutAgainFromTheLastFrame) {
    m_graph = std::make_shared<CGstFilterGraph>();
    ASSERT_EQ(S_OK, m_graph->RenderFile(Clip("bars.ts").c_str(), nullptr));
    ASSERT_EQ(S_OK, m_graph->put_Owner(reinterpret_cast<OAHWND>(m_panel)));
    ASSERT_TRUE(RunLoopUntil([&] { return BarsAt(20, 20, 320, 240); })) << Describe(20, 20, 320, 240);
    const uint64_t frames = m_graph->Frames()->PanelFramesForTesting();

    // A window of another client covers the panel, then goes.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(m_x, DefaultScreen(m_x));
    int hostX = 0;
    int hostY = 0;
    Window unused = 0;
    XTranslateCoordinates(m_x, HostXid(), DefaultRootWindow(m_x), 0, 0, &hostX, &hostY, &unused);
    const Window cover = XCreateWindow(m_x, DefaultRootWindow(m_x), hostX, hostY, 480, 360, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_x, cover);
    XSync(m_x, False);
    EXPECT_TRUE(RunLoopUntil([&] { return Near(Pixel(40, 40), 255, 255, 255); }));
    XDestroyWindow(m_x, cover);
    XSync(m_x, False);
    EXPECT_TRUE(RunLoopUntil([&] { return BarsAt(20, 20, 320, 240); })) << Describe(20, 20, 320, 240);
    EXPECT_EQ(frames, m_graph->Frames()->PanelFramesForTesting()) << "put again, not converted again";
}

}  // namespace
}  // namespace ostrel::media
