// The window layer's bridge on the headless backend: notices, and the
// lifetime of the tasks it hands to the UI thread.

#include "platform/media/ui/WindowLayerBridge.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/media/VideoFrameStore.h"
#include "platform/media/WindowBridge.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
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

class WindowLayerBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<ui::HeadlessBackend>();
        m_headless = backend.get();
        ui::SetBackend(std::move(backend));
        WNDCLASS wc{};
        wc.lpfnWndProc = PanelProc;
        wc.lpszClassName = kPanelClass;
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

    ui::HeadlessBackend* m_headless = nullptr;
    HWND m_top = nullptr;
    HWND m_panel = nullptr;
};

TEST_F(WindowLayerBridgeTest, NoticesArePostedToTheWindow) {
    ASSERT_TRUE(GetWindowBridge()->PostMessage(m_panel, kNotifyMsg, 0, 0));
    EXPECT_EQ(0, g_notices) << "posted, not sent";
    m_headless->Pump();
    EXPECT_EQ(1, g_notices);
}

// A graph asks for its video from its own thread; the window work waits for
// the UI thread. The bridge may be replaced meanwhile (a new one installed, or
// none): the waiting tasks then find it gone and do nothing.
TEST_F(WindowLayerBridgeTest, ReplacingTheBridgeWithTasksQueuedLeavesThemNothingToTouch) {
    auto frames = std::make_shared<CVideoFrameStore>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GetWindowBridge()->AttachVideo(m_panel, frames);
        GetWindowBridge()->ShowVideo(m_panel, false);
        GetWindowBridge()->DetachVideo(m_panel, frames.get());
        // Round 0: another bridge takes over; round 1: none does.
        if (round == 0) {
            ASSERT_TRUE(InstallWindowLayerBridge());
        } else {
            SetWindowBridge(nullptr);
        }
        m_headless->Pump();
        EXPECT_EQ(1, frames.use_count()) << "the tasks let go of the frames";
    }
    // The bridge in use afterwards still works.
    ASSERT_TRUE(InstallWindowLayerBridge());
    ASSERT_TRUE(GetWindowBridge()->PostMessage(m_panel, kNotifyMsg, 0, 0));
    m_headless->Pump();
    EXPECT_EQ(1, g_notices);
}

}  // namespace
}  // namespace ostrel::media
