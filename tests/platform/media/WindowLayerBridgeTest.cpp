// The media graph's video and notices through the window layer, on its
// headless backend: frames are handed in as a streaming thread would.

#include "platform/media/ui/WindowLayerBridge.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/media/GstFilterGraph.h"
#include "platform/media/VideoFrameStore.h"
#include "platform/media/WindowBridge.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/headless/HeadlessBackend.h"

namespace ostrel::media {
namespace {

constexpr const char* kPanelClass = "MediaTestPanel";
constexpr UINT kNotifyMsg = WM_USER + 20;
int g_notices = 0;

LRESULT PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kNotifyMsg) {
        ++g_notices;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A 4x4 BGRx frame of one colour.
GstSample* SolidSample(uint8_t r, uint8_t g, uint8_t b) {
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, 4,
                                        "height", G_TYPE_INT, 4, "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 4 * 4 * 4, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (gsize i = 0; i < map.size; i += 4) {
        map.data[i] = b;
        map.data[i + 1] = g;
        map.data[i + 2] = r;
        map.data[i + 3] = 0xFF;
    }
    gst_buffer_unmap(buffer, &map);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);
    return sample;
}

class WindowLayerBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureGStreamer());
        auto backend = std::make_unique<ui::HeadlessBackend>();
        m_headless = backend.get();
        ui::SetBackend(std::move(backend));
        WNDCLASS wc{};
        wc.lpfnWndProc = PanelProc;
        wc.lpszClassName = kPanelClass;
        wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
        RegisterClass(&wc);
        ASSERT_TRUE(InstallWindowLayerBridge());
        m_top = CreateWindowEx(0, kPanelClass, "top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                               nullptr, nullptr);
        m_panel = CreateWindowEx(0, kPanelClass, "panel", WS_CHILD | WS_VISIBLE, 20, 10, 120, 90, m_top, nullptr,
                                 nullptr, nullptr);
        g_notices = 0;
    }
    void TearDown() override {
        SetWindowBridge(nullptr);
        ui::core::ShutdownWindowLayer();
    }
    // The top-level window's pixel (0x00RRGGBB).
    uint32_t Pixel(int x, int y) {
        cairo_surface_t* s = ui::core::GetBackingSurface(m_top);
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4) & 0xFFFFFFu;
    }
    std::shared_ptr<CVideoFrameStore> Attach() {
        auto frames = std::make_shared<CVideoFrameStore>();
        HWND panel = m_panel;
        frames->SetRepaintHook([panel] { GetWindowBridge()->RequestRepaint(panel); });
        GetWindowBridge()->AttachVideo(m_panel, frames);
        m_headless->Pump();
        return frames;
    }

    ui::HeadlessBackend* m_headless = nullptr;
    HWND m_top = nullptr;
    HWND m_panel = nullptr;
};

TEST_F(WindowLayerBridgeTest, FramesAreScaledToThePanelAndRepaintedFromTheLastOne) {
    auto frames = Attach();
    HWND video = GetWindow(m_panel, GW_CHILD);
    ASSERT_NE(nullptr, video) << "the video window covers the panel";
    RECT rect{};
    GetClientRect(video, &rect);
    EXPECT_EQ(120, rect.right);
    EXPECT_EQ(90, rect.bottom);

    GstSample* red = SolidSample(255, 0, 0);
    frames->PushSample(red);  // as the streaming thread does
    gst_sample_unref(red);
    m_headless->Pump();
    EXPECT_EQ(0xFF0000u, Pixel(20 + 5, 10 + 5));
    EXPECT_EQ(0xFF0000u, Pixel(20 + 119, 10 + 89)) << "scaled over the whole panel";
    EXPECT_EQ(0x0000FFu, Pixel(10, 5)) << "nothing outside it";

    // A redraw of the panel (the window after a pause, a restore) paints the
    // last frame again.
    RedrawWindow(m_top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(0xFF0000u, Pixel(20 + 60, 10 + 45));
}

TEST_F(WindowLayerBridgeTest, HiddenVideoShowsThePanelAndDetachRemovesTheWindow) {
    auto frames = Attach();
    GstSample* green = SolidSample(0, 255, 0);
    frames->PushSample(green);
    gst_sample_unref(green);
    m_headless->Pump();
    ASSERT_EQ(0x00FF00u, Pixel(30, 20));

    GetWindowBridge()->ShowVideo(m_panel, false);
    m_headless->Pump();
    HWND video = GetWindow(m_panel, GW_CHILD);
    ASSERT_NE(nullptr, video);
    EXPECT_FALSE(IsWindowVisible(video));
    UpdateWindow(m_top);
    EXPECT_EQ(0x0000FFu, Pixel(30, 20));

    GetWindowBridge()->DetachVideo(m_panel, frames.get());
    m_headless->Pump();
    EXPECT_EQ(nullptr, GetWindow(m_panel, GW_CHILD));
    EXPECT_FALSE(IsWindow(video));
}

TEST_F(WindowLayerBridgeTest, NoticesArePostedToTheWindow) {
    ASSERT_TRUE(GetWindowBridge()->PostMessage(m_panel, kNotifyMsg, 0, 0));
    EXPECT_EQ(0, g_notices) << "posted, not sent";
    m_headless->Pump();
    EXPECT_EQ(1, g_notices);
}

}  // namespace
}  // namespace ostrel::media
