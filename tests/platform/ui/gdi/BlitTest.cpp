// Block transfers between memory DCs, pixel for pixel.

#include <gtest/gtest.h>

#include "tests/platform/ui/gdi/PixelTestUtil.h"

using namespace ostrel::ui::test;

namespace {

// Takes the rectangle by value so callers can pass a brace list; FillSolidRect needs a pointer to
// it.
void Fill(HDC dc, RECT r, COLORREF c) { FillSolidRect(dc, &r, c); }

// dst and src are the fills of the two bitmaps, and expected is the colour inside the transferred
// square.
struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF dst;
    COLORREF src;
    COLORREF expected;
};

class RasterOperation : public ::testing::TestWithParam<RopCase> {};

TEST_P(RasterOperation, CombinesSourceWithDestination) {
    const RopCase& c = GetParam();
    MemoryDC dst(4, 4), src(4, 4);
    Fill(dst.dc, {0, 0, 4, 4}, c.dst);
    Fill(src.dc, {0, 0, 4, 4}, c.src);
    // Copies a 2 x 2 block from src's origin to (1, 1). (1, 1) and (2, 2) lie inside the block;
    // (0, 0) and (3, 3) lie outside it and must keep dst's colour.
    ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.At(1, 1), c.expected);
    EXPECT_EQ(dst.At(2, 2), c.expected);
    EXPECT_EQ(dst.At(0, 0), c.dst) << "outside the target rectangle";
    EXPECT_EQ(dst.At(3, 3), c.dst) << "outside the target rectangle";
}

// The expected values are bitwise per channel. For And: 0xF0 & 0x3C = 0x30, 0x0F & 0x3C = 0x0C,
// 0xFF & 0 = 0. For Paint: 0xF0 | 0x0C = 0xFC, 0x0F | 0x30 = 0x3F, 0 | 0x01 = 0x01.
INSTANTIATE_TEST_SUITE_P(
    Blit, RasterOperation,
    ::testing::Values(RopCase{"Copy", SRCCOPY, RGB(10, 20, 30), RGB(200, 100, 50), RGB(200, 100, 50)},
                      RopCase{"And", SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x00), RGB(0x30, 0x0C, 0x00)},
                      RopCase{"Paint", SRCPAINT, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x30, 0x01), RGB(0xFC, 0x3F, 0x01)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Blit, MaskThenPaintPutsAShapeOverTheBackground) {
    // The masked-sprite idiom: AND with a mask (black shape, white around),
    // then OR the sprite (colour shape, black around).
    MemoryDC dst(3, 1), mask(3, 1), sprite(3, 1);
    Fill(dst.dc, {0, 0, 3, 1}, RGB(0, 0, 200));
    Fill(mask.dc, {0, 0, 3, 1}, RGB(255, 255, 255));
    Fill(mask.dc, {1, 0, 2, 1}, RGB(0, 0, 0));
    Fill(sprite.dc, {0, 0, 3, 1}, RGB(0, 0, 0));
    Fill(sprite.dc, {1, 0, 2, 1}, RGB(250, 10, 0));
    // At x 0 and 2 the white mask keeps the blue 200 and the black sprite ORs nothing in. At x 1
    // the black mask clears the pixel to 0 and the OR then sets the sprite colour.
    BitBlt(dst.dc, 0, 0, 3, 1, mask.dc, 0, 0, SRCAND);
    BitBlt(dst.dc, 0, 0, 3, 1, sprite.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(dst.At(1, 0), RGB(250, 10, 0));
    EXPECT_EQ(dst.At(2, 0), RGB(0, 0, 200));
}

TEST(Blit, StretchTakesTheNearestPixelWithoutBlending) {
    // A 2 x 1 source of two colours stretched to 6 x 2: three columns each, no mixed colour.
    MemoryDC dst(6, 2), src(2, 1);
    Fill(src.dc, {0, 0, 1, 1}, RGB(255, 0, 0));
    Fill(src.dc, {1, 0, 2, 1}, RGB(0, 0, 255));
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 6, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.At(x, y), x < 3 ? RGB(255, 0, 0) : RGB(0, 0, 255)) << x << "," << y;

    // Shrinking one column of 8 to 1 pixel picks a source pixel, not an average.
    MemoryDC column(1, 8), one(1, 1);
    // Row y gets red y * 30, so 0 to 210 in steps of 30. An average of all eight would be 105,
    // which is not a multiple of 30, so a blending shrink fails the second check.
    for (int y = 0; y < 8; ++y) Fill(column.dc, {0, y, 1, y + 1}, RGB(static_cast<BYTE>(y * 30), 0, 0));
    StretchBlt(one.dc, 0, 0, 1, 1, column.dc, 0, 0, 1, 8, SRCCOPY);
    EXPECT_EQ(GetGValue(one.At(0, 0)), 0);
    EXPECT_EQ(GetRValue(one.At(0, 0)) % 30, 0);
}

TEST(Blit, TransparentBltSkipsTheKeyColourOnly) {
    MemoryDC dst(4, 1), src(2, 1);
    Fill(dst.dc, {0, 0, 4, 1}, RGB(1, 2, 3));
    Fill(src.dc, {0, 0, 1, 1}, RGB(255, 0, 255));
    Fill(src.dc, {1, 0, 2, 1}, RGB(9, 9, 9));
    // The 2 x 1 source is stretched over four columns, two per source pixel. The magenta key
    // columns (x 0 and 1) leave (1, 2, 3), and the grey is copied to x 2 and 3.
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dst.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(dst.At(1, 0), RGB(1, 2, 3));
    EXPECT_EQ(dst.At(2, 0), RGB(9, 9, 9));
    EXPECT_EQ(dst.At(3, 0), RGB(9, 9, 9));
}

TEST(Blit, AlphaBlendTakesPremultipliedSourcePixels) {
    // Source pixels: opaque green, half-transparent red (premultiplied: 0x80800000), fully transparent.
    const DWORD pixels[3] = {0xFF00FF00u, 0x80800000u, 0x00000000u};
    HBITMAP bmp = CreateBitmapFromPixels(3, 1, pixels);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, bmp);
    MemoryDC dst(3, 1);
    Fill(dst.dc, {0, 0, 3, 1}, RGB(0, 0, 200));
    BLENDFUNCTION blend;
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    // With per-pixel alpha and constant alpha 255, each channel is src + dst * (1 - srcAlpha /
    // 255). Opaque green replaces the pixel, and the alpha 0, all-zero pixel leaves blue 200.
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 3, 1, src, 0, 0, 3, 1, blend));
    EXPECT_EQ(dst.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(dst.At(1, 0), RGB(128, 0, 100));  // 0x80 + 0, 200 * (1 - 128/255) rounded
    EXPECT_EQ(dst.At(2, 0), RGB(0, 0, 200));

    // A constant alpha of 128 without per-pixel alpha mixes evenly.
    MemoryDC solid(1, 1), back(1, 1);
    Fill(solid.dc, {0, 0, 1, 1}, RGB(200, 0, 0));
    Fill(back.dc, {0, 0, 1, 1}, RGB(0, 0, 200));
    BLENDFUNCTION half;
    half.SourceConstantAlpha = 128;
    AlphaBlend(back.dc, 0, 0, 1, 1, solid.dc, 0, 0, 1, 1, half);
    // 200 * 128 / 255 = 100.4, so red from the source and blue from the back both come to 100.
    EXPECT_EQ(back.At(0, 0), RGB(100, 0, 100));

    // The DC's first bitmap goes back before the DC is deleted, and bmp is deleted only once no DC
    // holds it.
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(bmp);
}

TEST(Blit, RefusesBadArgumentsAndDeadHandles) {
    MemoryDC a(2, 2), b(2, 2);
    // Refused: an unsupported raster operation and a negative width.
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 2, 2, b.dc, 0, 0, 0x00550009 /* DSTINVERT: not supported */));
    EXPECT_FALSE(StretchBlt(a.dc, 0, 0, -2, 2, b.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_TRUE(BitBlt(a.dc, 0, 0, 0, 0, b.dc, 0, 0, SRCCOPY)) << "an empty transfer does nothing and succeeds";
    // Created and then deleted at once, so the handle refers to no live DC; it is refused on
    // either side of a blit.
    HDC dead = CreateCompatibleDC(nullptr);
    DeleteDC(dead);
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 2, 2, dead, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dead, 0, 0, 2, 2, a.dc, 0, 0, SRCCOPY));
}

TEST(Blit, ReadsOnlyInsideTheSourceBitmap) {
    // Pixels that would come from outside the source leave the destination alone.
    MemoryDC dst(4, 1), src(2, 1);
    Fill(dst.dc, {0, 0, 4, 1}, RGB(7, 7, 7));
    Fill(src.dc, {0, 0, 2, 1}, RGB(50, 60, 70));
    // The source starts at x = -1. dst column 0 would read source column -1 and column 3 would
    // read column 2, past the 2-pixel width, so both keep 7, 7, 7; columns 1 and 2 get source
    // columns 0 and 1.
    BitBlt(dst.dc, 0, 0, 4, 1, src.dc, -1, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), RGB(7, 7, 7));
    EXPECT_EQ(dst.At(1, 0), RGB(50, 60, 70));
    EXPECT_EQ(dst.At(2, 0), RGB(50, 60, 70));
    EXPECT_EQ(dst.At(3, 0), RGB(7, 7, 7));
}

}  // namespace
