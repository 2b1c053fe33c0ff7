// Memory DCs: bitmaps, selection lifetime, window origin and clipping.

#include <gtest/gtest.h>

#include "platform/ui/gdi/CDC.h"
#include "tests/platform/ui/gdi/PixelTestUtil.h"

using namespace ostrel::ui::test;

namespace {

TEST(MemoryDC, ANewBitmapIsOpaqueBlackAndFullColour) {
    MemoryDC m(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(m.At(x, y), RGB(0, 0, 0));
    BITMAP info;
    // GetObject returns the number of bytes written, so equality with sizeof means the whole
    // BITMAP was filled.
    ASSERT_EQ(GetObject(m.bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmBitsPixel, 32);
    ASSERT_NE(info.bmBits, nullptr);
    // The first pixel word 0xFF000000 is black with alpha 255, which is what "opaque black" means
    // here.
    EXPECT_EQ(static_cast<const uint32_t*>(info.bmBits)[0], 0xFF000000u);
}

TEST(MemoryDC, AnEmptyBitmapDrawsNothing) {
    // A 0 x 0 bitmap is still a valid handle. Drawing into it reports success but touches nothing,
    // its clip box is empty, and GetPixel gives CLR_INVALID.
    HBITMAP empty = CreateCompatibleBitmap(nullptr, 0, 0);
    ASSERT_NE(empty, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, empty);
    RECT r{0, 0, 10, 10};
    EXPECT_TRUE(FillSolidRect(dc, &r, RGB(1, 2, 3)));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(empty));
    // A negative dimension and a width of 100000 both give null.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 4), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 4), nullptr) << "absurd sizes are refused";
}

TEST(MemoryDC, ADeletedBitmapLivesUntilItIsDeselected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 2, 2);
    HGDIOBJ old = SelectObject(dc, bmp);
    // When the bitmap is deleted while selected
    EXPECT_TRUE(DeleteObject(bmp));
    // Then drawing still works and its handle still answers
    RECT r{0, 0, 2, 2};
    FillSolidRect(dc, &r, RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(9, 8, 7));
    BITMAP info;
    EXPECT_NE(GetObject(bmp, sizeof info, &info), 0);
    // And once deselected the handle is dead
    EXPECT_EQ(SelectObject(dc, old), reinterpret_cast<HGDIOBJ>(bmp));
    EXPECT_EQ(GetObject(bmp, sizeof info, &info), 0);
    EXPECT_FALSE(DeleteObject(bmp));
    DeleteDC(dc);
}

TEST(MemoryDC, ABitmapSitsInOneDCAtATime) {
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(a, 2, 2);
    HGDIOBJ oldA = SelectObject(a, bmp);
    // While a holds bmp, selecting it into b fails with null; once a gives it back, b can take it.
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    SelectObject(a, oldA);
    HGDIOBJ oldB = SelectObject(b, bmp);
    EXPECT_NE(oldB, nullptr);
    SelectObject(b, oldB);
    DeleteObject(bmp);
    DeleteDC(a);
    DeleteDC(b);
}

TEST(MemoryDC, TheWindowOriginMapsLogicalPointsOntoTheBitmap) {
    // A buffer for the area {10, 5, 110, 25}: the caller draws in the area's coordinates.
    MemoryDC m(100, 20);
    // previous is preset to -1, so the check proves the call wrote out the old origin, which is 0
    // for a fresh DC.
    POINT previous{-1, -1};
    ASSERT_TRUE(SetWindowOrgEx(m.dc, 10, 5, &previous));
    EXPECT_EQ(previous.x, 0);
    RECT r{10, 5, 11, 6};
    FillSolidRect(m.dc, &r, RGB(255, 255, 255));
    // At reads through the DC, so with the origin at (10, 5) the logical point (10, 5) is device
    // pixel (0, 0), as the check after the reset confirms.
    EXPECT_EQ(m.At(10, 5), RGB(255, 255, 255));
    SetWindowOrgEx(m.dc, 0, 0, nullptr);
    EXPECT_EQ(m.At(0, 0), RGB(255, 255, 255)) << "the logical point (10, 5) is the bitmap's first pixel";
    RECT box;
    SetWindowOrgEx(m.dc, 10, 5, nullptr);
    // With the origin back at (10, 5), the clip box is the whole 100 x 20 bitmap in logical
    // coordinates, {10, 5, 110, 25}.
    EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
    const RECT area{10, 5, 110, 25};
    EXPECT_TRUE(EqualRect(&box, &area));
}

TEST(MemoryDC, ExcludedRectanglesAreNotPaintedAndShrinkTheClipBox) {
    MemoryDC m(10, 10);
    // Excluding the top three rows leaves one rectangle, rows 3 to 9, so the clip box top becomes
    // 3. The hole at (4, 4)-(6, 6) then makes the region more than one rectangle.
    EXPECT_EQ(ExcludeClipRect(m.dc, 0, 0, 10, 3), SIMPLEREGION);
    RECT box;
    GetClipBox(m.dc, &box);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(ExcludeClipRect(m.dc, 4, 4, 6, 6), COMPLEXREGION);
    RECT all{0, 0, 10, 10};
    FillSolidRect(m.dc, &all, RGB(0, 255, 0));
    // (0, 0) lies in the excluded band and (5, 5) in the hole, so both stay black; (3, 5) is
    // outside both and is filled.
    EXPECT_EQ(m.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(m.At(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(m.At(3, 5), RGB(0, 255, 0));
    // A blit into the excluded band leaves it alone too.
    MemoryDC src(10, 10);
    FillSolidRect(src.dc, &all, RGB(255, 0, 0));
    BitBlt(m.dc, 0, 0, 10, 10, src.dc, 0, 0, SRCCOPY);
    // (0, 1) lies in the excluded band, while (0, 9) is outside it and takes the red.
    EXPECT_EQ(m.At(0, 1), RGB(0, 0, 0));
    EXPECT_EQ(m.At(0, 9), RGB(255, 0, 0));
}

TEST(MemoryDC, DrawFocusRectInvertsAndASecondCallRestores) {
    MemoryDC m(6, 6);
    RECT all{0, 0, 6, 6};
    FillSolidRect(m.dc, &all, RGB(10, 20, 30));
    RECT r{1, 1, 5, 5};
    DrawFocusRect(m.dc, &r);
    // Each channel is inverted, 255 minus 10, 20 and 30. The outline is dotted, so (2, 1) next to
    // the corner is skipped; inverting twice restores every pixel.
    EXPECT_EQ(m.At(1, 1), RGB(245, 235, 225));
    EXPECT_EQ(m.At(2, 1), RGB(10, 20, 30)) << "dotted";
    EXPECT_EQ(m.At(2, 2), RGB(10, 20, 30)) << "inside untouched";
    DrawFocusRect(m.dc, &r);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(m.At(x, y), RGB(10, 20, 30));
}

TEST(CDCClass, Draw3dRectGivesTheCornersToTheBottomRightColour) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 4, 4));
    CBitmap* old = dc.SelectObject(&bmp);
    ASSERT_NE(old, nullptr);
    constexpr COLORREF kShadow = RGB(128, 128, 128), kLight = RGB(255, 255, 255);
    // The top row and left column take the first colour, except the top-right and bottom-left
    // corners, which take the second. The interior keeps the bitmap's black.
    dc.Draw3dRect(0, 0, 4, 4, kShadow, kLight);
    EXPECT_EQ(dc.GetPixel(0, 0), kShadow);
    EXPECT_EQ(dc.GetPixel(2, 0), kShadow);
    EXPECT_EQ(dc.GetPixel(3, 0), kLight);
    EXPECT_EQ(dc.GetPixel(0, 3), kLight);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 0, 0));
    // Selecting the old bitmap back returns the very CBitmap object that was selected, not a new
    // wrapper.
    EXPECT_EQ(dc.SelectObject(old), &bmp) << "the attached wrapper comes back";
}

TEST(CDCClass, AnAttachedBitmapIsItsOwnWrapperAndIsDeletedWithIt) {
    HBITMAP raw = CreateCompatibleBitmap(nullptr, 3, 3);
    HGDIOBJ handle = nullptr;
    {
        CBitmap bmp;
        // Attach makes bmp own raw, and FromHandle maps the handle back to that same object.
        ASSERT_TRUE(bmp.Attach(raw));
        handle = bmp.GetSafeHandle();
        EXPECT_EQ(CBitmap::FromHandle(raw), &bmp);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* stock = dc.SelectObject(&bmp);
        ASSERT_NE(stock, nullptr) << "the DC's first bitmap comes back as a temporary wrapper";
        // The first bitmap goes back so bmp is no longer selected when the block ends. dc,
        // declared later, is destroyed before bmp.
        dc.SelectObject(stock);
    }
    BITMAP info;
    EXPECT_EQ(GetObject(handle, sizeof info, &info), 0) << "the wrapper deleted its bitmap";
}

TEST(CDCClass, FromHandleWrappersDieWithTheirDC) {
    HDC h = CreateCompatibleDC(nullptr);
    // FromHandle gives the same wrapper for repeated calls on one handle.
    CDC* wrapper = CDC::FromHandle(h);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(CDC::FromHandle(h), wrapper);
    EXPECT_EQ(wrapper->GetSafeHdc(), h);
    DeleteDC(h);
    HDC other = CreateCompatibleDC(nullptr);
    // After DeleteDC(h), whatever handle the new DC gets, FromHandle must give a wrapper that
    // reports that handle.
    EXPECT_EQ(CDC::FromHandle(other)->GetSafeHdc(), other);
    DeleteDC(other);
}

TEST(CDCClass, AFreshDCHasTheSystemFontAndDefaultColours) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    LOGFONT lf;
    ASSERT_NE(dc.GetCurrentFont(), nullptr);
    ASSERT_NE(dc.GetCurrentFont()->GetLogFont(&lf), 0);
    // A fresh DC has a font 16 high, black text on a white opaque background. tmHeight may differ
    // by 1 because it comes from the loaded font's metrics.
    EXPECT_EQ(lf.lfHeight, 16);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_NEAR(tm.tmHeight, 16, 1);
}

}  // namespace
