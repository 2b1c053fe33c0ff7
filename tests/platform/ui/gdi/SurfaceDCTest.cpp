/*
 * Checks that a GDI DC made over a cairo image surface draws in the right place, for both the
 * ARGB32 and RGB24 formats. Each parameterised test gets a 40x30 surface filled grey, draws
 * through CreateSurfaceDC, calls DestroySurfaceDC, and only then reads pixels back with PixelAt. A
 * separate test covers a format and a null surface that CreateSurfaceDC refuses.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/gdi/SurfaceDC.h"
#include "tests/platform/ui/gdi/PixelTestUtil.h"

using namespace ostrel::ui::test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// Opaque grey as PixelAt returns it; for RGB24 the alpha byte is forced to FF on read, so one
// constant serves both formats.
constexpr uint32_t kGrey = 0xFF808080u;

class SurfaceDCTest : public ::testing::TestWithParam<cairo_format_t> {
protected:
    void SetUp() override {
        surface = cairo_image_surface_create(GetParam(), 40, 30);
        FillSurface(surface, kGrey);
    }
    void TearDown() override { cairo_surface_destroy(surface); }
    cairo_surface_t* surface = nullptr;
};

TEST_P(SurfaceDCTest, FillsInDeviceCoordinatesWithinTheClip) {
    // Given a DC whose device origin is (10, 5) and whose clip is 10..30 x 5..20
    HDC dc = CreateSurfaceDC(surface, POINT{10, 5}, RECT{10, 5, 30, 20});
    ASSERT_NE(dc, nullptr);
    // When a rectangle larger than the clip is filled
    RECT r{-5, -5, 100, 100};
    EXPECT_TRUE(FillSolidRect(dc, &r, kRed));
    DestroySurfaceDC(dc);
    // Then exactly the clip changed
    EXPECT_EQ(PixelAt(surface, 10, 5), Opaque(kRed));
    // The clip's right and bottom edges are exclusive: (29, 19) is the last pixel inside 10..30 x
    // 5..20, while x 30 or y 20 lie outside.
    EXPECT_EQ(PixelAt(surface, 29, 19), Opaque(kRed));
    EXPECT_EQ(PixelAt(surface, 9, 5), kGrey);
    EXPECT_EQ(PixelAt(surface, 30, 19), kGrey);
    EXPECT_EQ(PixelAt(surface, 29, 20), kGrey);
}

TEST_P(SurfaceDCTest, FillRectWithABrushAndCopyFromAMemoryDC) {
    // With device origin (4, 4), logical (0, 0) lands on surface pixel (4, 4), so the 2x2 brush
    // fill covers 4..5 and the 3x3 blit at (10, 10) covers 14..16.
    HDC dc = CreateSurfaceDC(surface, POINT{4, 4}, RECT{0, 0, 40, 30});
    HBRUSH brush = CreateSolidBrush(kBlue);
    RECT r{0, 0, 2, 2};
    EXPECT_NE(FillRect(dc, &r, brush), 0);
    MemoryDC mem(3, 3);
    RECT all{0, 0, 3, 3};
    FillSolidRect(mem.dc, &all, kRed);
    EXPECT_TRUE(BitBlt(dc, 10, 10, 3, 3, mem.dc, 0, 0, SRCCOPY));
    DestroySurfaceDC(dc);
    DeleteObject(brush);
    EXPECT_EQ(PixelAt(surface, 4, 4), Opaque(kBlue));
    EXPECT_EQ(PixelAt(surface, 5, 5), Opaque(kBlue));
    EXPECT_EQ(PixelAt(surface, 6, 6), kGrey);
    EXPECT_EQ(PixelAt(surface, 14, 14), Opaque(kRed));
    EXPECT_EQ(PixelAt(surface, 16, 16), Opaque(kRed));
    EXPECT_EQ(PixelAt(surface, 17, 17), kGrey);
}

TEST_P(SurfaceDCTest, CopiesWithinOneSurfaceFromThePixelsAsTheyWere) {
    // A scroll-like overlapping copy must read the source before writing.
    HDC dc = CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 40, 30});
    RECT stripe{0, 0, 1, 30};
    FillSolidRect(dc, &stripe, kRed);
    // Shifts columns 0..19 right by one; if the copy read each column after writing it, the red
    // stripe would smear across all 20, so (2, 3) staying grey shows the source was read first.
    EXPECT_TRUE(BitBlt(dc, 1, 0, 20, 30, dc, 0, 0, SRCCOPY));
    DestroySurfaceDC(dc);
    EXPECT_EQ(PixelAt(surface, 1, 3), Opaque(kRed));
    EXPECT_EQ(PixelAt(surface, 2, 3), kGrey);
}

// The name generator gives the instances readable suffixes instead of numbers.
INSTANTIATE_TEST_SUITE_P(Formats, SurfaceDCTest, ::testing::Values(CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param == CAIRO_FORMAT_ARGB32 ? "ARGB32" : "RGB24");
                         });

TEST(SurfaceDC, RefusesSurfacesItCannotDrawOn) {
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    // A8 holds only alpha, so CreateSurfaceDC returns null for it, as it does for a null surface.
    EXPECT_EQ(CreateSurfaceDC(a8, POINT{}, RECT{0, 0, 4, 4}), nullptr);
    EXPECT_EQ(CreateSurfaceDC(nullptr, POINT{}, RECT{0, 0, 4, 4}), nullptr);
    cairo_surface_destroy(a8);
}

}  // namespace
