// Window DCs over the headless window layer: painting through CPaintDC with a
// double buffer, reading back through CClientDC.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/CPaintDC.h"
#include "platform/ui/core/CWnd.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "tests/support/HeadlessBackendForTests.h"

namespace ostrel::ui::test {
namespace {

constexpr COLORREF kBackground = RGB(20, 40, 60);
constexpr COLORREF kInk = RGB(250, 200, 0);

// A window whose paint handler runs the test's paint function on a CPaintDC, so each test decides
// what a paint draws.
class CPaintedWnd : public CWnd {
public:
    std::function<void(CDC&)> paint;

protected:
    // Returning TRUE reports the background as erased, so the colour FillClient laid down stays
    // wherever the paint draws nothing.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnPaint() {
        CPaintDC dc(this);
        if (paint) paint(dc);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

class WindowDC : public ::testing::Test {
protected:
    void SetUp() override {
        headless = &InstallHeadlessBackend();
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "painted", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
        headless->Pump();  // the first, whole-window paint
    }
    void TearDown() override {
        wnd.DestroyWindow();
        // Runs after DestroyWindow, so the window goes while the layer is still up.
        core::ShutdownWindowLayer();
    }
    COLORREF ScreenPixel(int x, int y) {
        CClientDC dc(&wnd);
        return dc.GetPixel(x, y);
    }
    void FillClient(COLORREF c) {
        CClientDC dc(&wnd);
        // Draws through a client DC outside any paint cycle to lay down a known background.
        dc.FillSolidRect(0, 0, 200, 100, c);
    }

    HeadlessBackend* headless = nullptr;
    CPaintedWnd wnd;
};

TEST_F(WindowDC, ABufferedPaintLandsInItsAreaAndNowhereElse) {
    FillClient(kBackground);
    wnd.paint = [](CDC& target) {
        // The double buffer of the skinned controls, for the area {10, 5, 110, 25}.
        const RECT area{10, 5, 110, 25};
        CDC mem;
        ASSERT_TRUE(mem.CreateCompatibleDC(&target));
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&target, 100, 20));
        CBitmap* old = mem.SelectObject(&bmp);
        // With the window origin at the area's corner, logical (10, 5) is bitmap pixel (0, 0), so
        // the fill marks the bitmap's first pixel and the blit reads from its origin.
        mem.SetWindowOrg(area.left, area.top);
        mem.FillSolidRect(10, 5, 1, 1, kInk);
        // Copies the 100x20 bitmap onto the same logical area of the target, covering 10..110 x
        // 5..25.
        target.BitBlt(10, 5, 100, 20, &mem, 10, 5, SRCCOPY);
        mem.SelectObject(old);
    };
    wnd.Invalidate(FALSE);
    headless->Pump();
    EXPECT_EQ(ScreenPixel(10, 5), kInk);
    EXPECT_EQ(ScreenPixel(11, 5), RGB(0, 0, 0)) << "the rest of the area: the fresh bitmap's black";
    EXPECT_EQ(ScreenPixel(109, 24), RGB(0, 0, 0));
    EXPECT_EQ(ScreenPixel(9, 5), kBackground);
    // 110 and 25 lie one past the area's exclusive edges.
    EXPECT_EQ(ScreenPixel(110, 24), kBackground);
    EXPECT_EQ(ScreenPixel(10, 25), kBackground);
}

TEST_F(WindowDC, CopyFirstStartsTheBufferFromTheScreen) {
    FillClient(kBackground);
    wnd.paint = [](CDC& target) {
        RECT box;
        // Inside the paint cycle the clip box bounds the update region; for the part invalidated
        // below it is 40..80 x 40..80, giving a 40x40 buffer.
        target.GetClipBox(&box);
        CDC mem;
        mem.CreateCompatibleDC(&target);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&target, box.right - box.left, box.bottom - box.top);
        CBitmap* old = mem.SelectObject(&bmp);
        mem.SetWindowOrg(box.left, box.top);
        // The buffer starts from what is already on screen, so pixels the paint does not touch
        // keep the background instead of the new bitmap's black.
        mem.BitBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, &target, box.left, box.top, SRCCOPY);
        // Logical (50, 50) lies inside the clip box, so the 2x2 ink lands on screen at 50..51.
        mem.FillSolidRect(50, 50, 2, 2, kInk);
        target.BitBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, &mem, box.left, box.top, SRCCOPY);
        mem.SelectObject(old);
    };
    const RECT part{40, 40, 80, 80};
    wnd.InvalidateRect(&part, FALSE);
    headless->Pump();
    EXPECT_EQ(ScreenPixel(50, 50), kInk);
    EXPECT_EQ(ScreenPixel(45, 45), kBackground) << "copied in from the screen, not black";
    EXPECT_EQ(ScreenPixel(79, 79), kBackground);
}

TEST_F(WindowDC, PaintIsClippedToTheUpdateRegion) {
    FillClient(kBackground);
    // Fills the whole client area; only the update region decides what reaches the screen.
    wnd.paint = [](CDC& dc) { dc.FillSolidRect(0, 0, 200, 100, kInk); };
    const RECT part{0, 0, 20, 10};
    wnd.InvalidateRect(&part, FALSE);
    headless->Pump();
    EXPECT_EQ(ScreenPixel(5, 5), kInk);
    // (30, 30) lies outside the 20x10 invalidated rectangle, so the fill is clipped away there.
    EXPECT_EQ(ScreenPixel(30, 30), kBackground);
}

}  // namespace
}  // namespace ostrel::ui::test
