// The paint buffer: its area, its origin, what it copies in and out.

#include <gtest/gtest.h>

#include "platform/ui/core/CPaintDC.h"
#include "skin/MemDC.h"
#include "tests/platform/ui/core/UiTestSupport.h"
#include "tests/platform/ui/gdi/PixelTestUtil.h"

using namespace ostrel::ui::test;

namespace {

constexpr COLORREF kScreen = RGB(40, 80, 120);  // what the target shows before the paint
constexpr COLORREF kInk = RGB(250, 10, 10);
// A buffer that is not filled from the target starts with these pixels, black.
constexpr COLORREF kFreshBitmap = RGB(0, 0, 0);

// A target DC of 200 x 60 filled with kScreen.
struct Target {
    // mem is built before this body runs, so its DC is ready to be filled with kScreen over the
    // whole 200 x 60.
    Target() {
        const RECT all{0, 0, 200, 60};
        FillSolidRect(mem.dc, &all, kScreen);
    }
    CDC* dc() { return CDC::FromHandle(mem.dc); }
    COLORREF At(int x, int y) const { return mem.At(x, y); }
    MemoryDC mem{200, 60};
};

// A window pixel as the backing surface holds it (0x00RRGGBB).
uint32_t Rgb(COLORREF c) { return Opaque(c) & 0xFFFFFFu; }

// The size comes from the bitmap selected into the DC, which for a buffer is its own bitmap.
SIZE BitmapSize(CDC& dc) {
    BITMAP bm{};
    dc.GetCurrentBitmap()->GetBitmap(&bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// The area (10, 5)-(110, 25) gives a 100 x 20 bitmap whose window origin is the area's top-left,
// so the caller draws in the target's coordinates and the buffer is copied to the target when it
// ends.
TEST(MemDC, AnAreaGivesABitmapOfItsSizeAddressedInTheTargetsCoordinates) {
    for (const BOOL copyFirst : {FALSE, TRUE}) {
        SCOPED_TRACE(copyFirst ? "copy first" : "fresh buffer");
        Target target;
        const RECT area{10, 5, 110, 25};
        {
            CMemDC_ buffer(target.dc(), &area, copyFirst);
            const SIZE size = BitmapSize(buffer);
            EXPECT_EQ(size.cx, 100);
            EXPECT_EQ(size.cy, 20);
            const POINT origin = buffer.GetWindowOrg();
            EXPECT_EQ(origin.x, 10);
            EXPECT_EQ(origin.y, 5);
            // These two fills hit the buffer's first and last pixels, at (10, 5) and (109, 24).
            buffer.FillSolidRect(10, 5, 1, 1, kInk);
            buffer.FillSolidRect(109, 24, 1, 1, kInk);
            EXPECT_EQ(target.At(10, 5), kScreen) << "nothing reaches the target before the buffer ends";
        }
        EXPECT_EQ(target.At(10, 5), kInk);
        EXPECT_EQ(target.At(109, 24), kInk);
        // With copyFirst the buffer begins as a copy of the target, so an unpainted pixel copies
        // back as kScreen; without it, the fresh bitmap's black goes back instead.
        EXPECT_EQ(target.At(50, 15), copyFirst ? kScreen : kFreshBitmap) << "a pixel the caller did not paint";
        // Each point lies just outside one edge of the area, plus the target's origin; none may
        // change.
        for (const POINT outside : {POINT{9, 5}, POINT{10, 4}, POINT{110, 24}, POINT{109, 25}, POINT{0, 0}}) {
            EXPECT_EQ(target.At(outside.x, outside.y), kScreen) << outside.x << "," << outside.y;
        }
    }
}

// An area of all zeros takes the target's clip box instead: (30, 12)-(70, 40), which is 40 x 28
// with its origin at (30, 12).
TEST(MemDC, AnAllZeroAreaBuffersTheTargetsClipBox) {
    Target target;
    target.dc()->IntersectClipRect(30, 12, 70, 40);
    const RECT zero{0, 0, 0, 0};
    {
        CMemDC_ buffer(target.dc(), &zero, FALSE);
        const SIZE size = BitmapSize(buffer);
        EXPECT_EQ(size.cx, 40);
        EXPECT_EQ(size.cy, 28);
        EXPECT_EQ(buffer.GetWindowOrg().x, 30);
        EXPECT_EQ(buffer.GetWindowOrg().y, 12);
        const RECT everything{0, 0, 200, 60};
        // Filling far more than the buffer covers must change only the clip box on the target.
        buffer.FillSolidRect(&everything, kInk);
    }
    EXPECT_EQ(target.At(30, 12), kInk);
    EXPECT_EQ(target.At(69, 39), kInk);
    EXPECT_EQ(target.At(29, 12), kScreen);
    EXPECT_EQ(target.At(70, 39), kScreen);
}

// For a printing DC the buffer draws straight onto the printer's handle, with no bitmap, and does
// not close that handle when it ends.
TEST(MemDC, APrintingTargetIsDrawnOnDirectlyAndOutlivesTheBuffer) {
    Target target;
    CDC printer;
    ASSERT_TRUE(printer.Attach(target.mem.dc));
    printer.m_bPrinting = TRUE;
    const RECT area{10, 5, 110, 25};
    {
        CMemDC_ buffer(&printer, &area, FALSE);
        EXPECT_EQ(buffer.GetSafeHdc(), printer.GetSafeHdc());
        EXPECT_TRUE(buffer.IsPrinting());
        buffer.FillSolidRect(0, 0, 1, 1, kInk);
        EXPECT_EQ(target.At(0, 0), kInk) << "no buffering: the pixel is there at once, outside the area too";
    }
    EXPECT_EQ(target.At(50, 15), kScreen) << "nothing copied back";
    printer.FillSolidRect(1, 1, 1, 1, kInk);
    EXPECT_EQ(target.At(1, 1), kInk) << "the printer's DC is still open";
    // Detaching keeps printer from releasing a handle that the MemoryDC owns.
    printer.Detach();  // the MemoryDC owns the handle
}

class MemDCWindow : public UiTest {};

// In a paint, the clip box of the zero area is the invalid part, so the part (20, 10)-(50, 30)
// gives a 30 x 20 buffer at (20, 10).
TEST_F(MemDCWindow, APaintWithAnAllZeroAreaRedrawsOnlyTheInvalidPart) {
    HWND top = Top(0, 0, 120, 80);
    COLORREF paintColour = kScreen;
    SIZE buffered{};
    POINT bufferOrigin{};
    Hook(top, [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Skipping the erase keeps the pixels of the last paint wherever this paint does not
        // reach.
        if (m == WM_ERASEBKGND) return TRUE;
        if (m != WM_PAINT) return std::nullopt;
        CPaintDC dc(CWnd::FromHandle(w));
        const RECT zero{0, 0, 0, 0};
        CMemDC_ buffer(&dc, &zero, FALSE);
        buffered = BitmapSize(buffer);
        bufferOrigin = buffer.GetWindowOrg();
        const RECT client{0, 0, 120, 80};
        buffer.FillSolidRect(&client, paintColour);
        return 0;
    });
    Pump();
    // The first paint fills the whole client with kScreen, the colour the later checks expect
    // outside the part.
    ASSERT_EQ(Pixel(top, 60, 40), Rgb(kScreen));

    // When a part is invalidated and repainted in another colour
    paintColour = kInk;
    const RECT part{20, 10, 50, 30};
    // FALSE asks for no erase, so only this paint changes the part.
    InvalidateRect(top, &part, FALSE);
    Pump();

    // Then only that part is buffered, and only it changes
    EXPECT_EQ(buffered.cx, 30);
    EXPECT_EQ(buffered.cy, 20);
    EXPECT_EQ(bufferOrigin.x, 20);
    EXPECT_EQ(bufferOrigin.y, 10);
    EXPECT_EQ(Pixel(top, 20, 10), Rgb(kInk));
    EXPECT_EQ(Pixel(top, 49, 29), Rgb(kInk));
    // (50, 29) and (19, 10) lie just outside the invalidated part.
    EXPECT_EQ(Pixel(top, 50, 29), Rgb(kScreen));
    EXPECT_EQ(Pixel(top, 19, 10), Rgb(kScreen));
}

}  // namespace
