// Pictures: PNG decoding, drawing at pixel size, colour matrices, rotation,
// and premultiplication done exactly once.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/ui/gdi/CImage.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "platform/ui/resources/GlobalMemory.h"
#include "tests/platform/ui/gdi/PixelTestUtil.h"
#include "tests/platform/ui/gdi/PngFixture.h"

using namespace ostrel::ui::test;

namespace {

struct StreamDeleter {
    // Lets unique_ptr free the stream with Release instead of delete.
    void operator()(IStream* s) const { s->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, StreamDeleter>;

StreamPtr StreamOf(const std::vector<unsigned char>& bytes) {
    return StreamPtr(ostrel::ui::CreateStreamOnBytes(bytes.data(), bytes.size()));
}

std::unique_ptr<Gdiplus::Bitmap> Decode(const std::vector<unsigned char>& bytes) {
    auto s = StreamOf(bytes);
    // FromStream returns an object even when decoding fails; the failure shows in its status, as
    // BadBytes checks.
    return std::unique_ptr<Gdiplus::Bitmap>(Gdiplus::Bitmap::FromStream(s.get()));
}

constexpr uint32_t kHalfRed = 0x80FF0000u;  // unpremultiplied: full red at half alpha

TEST(Png, DecodesToUnpremultipliedPixelsWithSizeAndAlphaFlag) {
    auto bmp = Decode(MakePng(2, 1, {kHalfRed, 0xFF0000FFu}));
    ASSERT_EQ(bmp->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(bmp->GetWidth(), 2u);
    EXPECT_EQ(bmp->GetHeight(), 1u);
    EXPECT_EQ(bmp->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
    // The pixel comes back exactly as written, 0x80FF0000, so the decoder does not premultiply
    // colour by alpha.
    EXPECT_EQ(bmp->Pixels().pixels[0], kHalfRed);
    EXPECT_EQ(bmp->Pixels().pixels[1], 0xFF0000FFu);

    auto opaque = Decode(MakePng(1, 1, {0xFF112233u}, PngOptions{.alpha = false}));
    // A PNG without alpha gives 24bppRGB and hasAlpha false, and its pixels still read with alpha
    // 0xFF.
    EXPECT_EQ(opaque->GetPixelFormat(), Gdiplus::PixelFormat24bppRGB);
    EXPECT_FALSE(opaque->Pixels().hasAlpha);
    EXPECT_EQ(opaque->Pixels().pixels[0], 0xFF112233u);
}

TEST(Png, BadBytesGiveAnEmptyPictureAndAStatus) {
    const std::vector<unsigned char> junk = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto bmp = Decode(junk);
    ASSERT_NE(bmp, nullptr);
    // A failed decode gives a non-Ok status once, since the first GetLastStatus clears it, and a
    // width of 0.
    EXPECT_NE(bmp->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(bmp->GetLastStatus(), Gdiplus::Ok) << "reading the status clears it";
    EXPECT_EQ(bmp->GetWidth(), 0u);
    auto truncated = MakePng(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u));
    // Cutting a valid 4 x 4 PNG in half also fails to decode.
    truncated.resize(truncated.size() / 2);
    EXPECT_NE(Decode(truncated)->GetLastStatus(), Gdiplus::Ok);
    Gdiplus::GpBitmap* flat = nullptr;
    auto s = StreamOf(junk);
    // The flat call reports failure through its return value and leaves the output pointer null.
    EXPECT_NE(Gdiplus::GdipCreateBitmapFromStream(s.get(), &flat), Gdiplus::Ok);
    EXPECT_EQ(flat, nullptr);
}

TEST(Pictures, DrawAtPixelSizeWhateverTheFileResolution) {
    // A 3 x 2 picture that says it is 300 dpi still covers 3 x 2 device pixels.
    constexpr int k300DpiInDotsPerMetre = 11811;
    auto bmp = Decode(
        MakePng(3, 2, std::vector<uint32_t>(6, 0xFFFF0000u), PngOptions{.dotsPerMetre = k300DpiInDotsPerMetre}));
    MemoryDC m(6, 4);
    Gdiplus::Graphics g(m.dc);
    // Drawn at (1, 1), the picture covers x 1 to 3 and y 1 to 2, so (3, 2) is its last pixel and
    // (4, 2), (3, 3) and (0, 0) stay black.
    ASSERT_EQ(g.DrawImage(bmp.get(), 1, 1), Gdiplus::Ok);
    EXPECT_EQ(m.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(m.At(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(m.At(4, 2), RGB(0, 0, 0));
    EXPECT_EQ(m.At(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(m.At(0, 0), RGB(0, 0, 0));
}

TEST(Pictures, DrawingBlendsTheUnpremultipliedPictureOnce) {
    auto bmp = Decode(MakePng(1, 1, {kHalfRed}));
    MemoryDC m(1, 1);
    Gdiplus::Graphics g(m.dc);
    g.DrawImage(bmp.get(), 0, 0);
    // Red 255 at alpha 0x80 over black gives 255 * 128 / 255 = 128. Premultiplying a second time
    // would give about 64.
    EXPECT_NEAR(GetRValue(m.At(0, 0)), 128, 1);
}

// in is one ARGB pixel, and overBlack is the expected colour after the matrix is applied and the
// result is blended over the black bitmap.
struct MatrixCase {
    const char* name;
    Gdiplus::ColorMatrix matrix;
    uint32_t in;
    COLORREF overBlack;
};

// The button looks: hover brightens by 1.05 x + 0.05, disabled fades alpha to 0.4.
const Gdiplus::ColorMatrix kHover = {{{1.05f, 0, 0, 0, 0},
                                      {0, 1.05f, 0, 0, 0},
                                      {0, 0, 1.05f, 0, 0},
                                      {0, 0, 0, 1, 0},
                                      {0.05f, 0.05f, 0.05f, 0, 1}}};
// Only the alpha row is scaled: 255 * 0.4 = 102.
const Gdiplus::ColorMatrix kDisabled = {
    {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.4f, 0}, {0, 0, 0, 0, 1}}};

class ColourMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(ColourMatrix, TransformsEachPixelBeforeBlending) {
    const MatrixCase& c = GetParam();
    auto bmp = Decode(MakePng(2, 1, {c.in, c.in}));
    MemoryDC m(2, 1);
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&c.matrix);
    Gdiplus::Graphics g(m.dc);
    // The 2 x 1 source is drawn into a 2 x 1 rectangle in pixel units, so nothing is scaled. Each
    // channel is allowed ±1 for rounding.
    ASSERT_EQ(g.DrawImage(bmp.get(), Gdiplus::Rect{0, 0, 2, 1}, 0, 0, 2, 1, Gdiplus::UnitPixel, &attributes),
              Gdiplus::Ok);
    const COLORREF got = m.At(1, 0);
    EXPECT_NEAR(GetRValue(got), GetRValue(c.overBlack), 1);
    EXPECT_NEAR(GetGValue(got), GetGValue(c.overBlack), 1);
    EXPECT_NEAR(GetBValue(got), GetBValue(c.overBlack), 1);
}

// In 0xFF64FA00 red is 100, green 250 and blue 0. Blue becomes 0 + 0.05 * 255 = 12.75, which
// rounds to 13. For the grey 0xC8 = 200, blending 200 at alpha 102 over black gives 200 * 102 /
// 255 = 80.
INSTANTIATE_TEST_SUITE_P(
    Gdiplus, ColourMatrix,
    ::testing::Values(
        // 100 * 1.05 + 0.05 * 255 = 117.75; 250 clamps to 255.
        MatrixCase{"HoverBrightens", kHover, 0xFF64FA00u, RGB(118, 255, 13)},
        // Alpha 255 -> 102: 200 * 0.4 over black.
        MatrixCase{"DisabledFades", kDisabled, 0xFFC8C8C8u, RGB(80, 80, 80)}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Pictures, TheNeedleTurnsAboutItsPivot) {
    // A 4 x 20 needle hanging down from its top centre, pivoted at (30, 30).
    auto needle = Decode(MakePng(4, 20, std::vector<uint32_t>(80, 0xFFFFFFFFu)));
    auto drawAt = [&](float angle) {
        auto m = std::make_unique<MemoryDC>(60, 60);
        Gdiplus::Graphics g(m->dc);
        Gdiplus::Matrix t;
        // Translating to the pivot, rotating, then shifting by -2 puts the needle's top centre (2,
        // 0) on the pivot. The three transformed corners are upper-left, upper-right and
        // lower-left, as DrawImage's three-point form takes them.
        t.Translate(30, 30);
        t.Rotate(angle);
        t.Translate(-2, 0);
        Gdiplus::Point corners[3] = {{0, 0}, {4, 0}, {0, 20}};
        t.TransformPoints(corners, 3);
        EXPECT_EQ(g.DrawImage(needle.get(), corners, 3), Gdiplus::Ok);
        return m;
    };
    auto down = drawAt(0);
    // At 0 degrees the needle covers x 28 to 32 and y 30 to 50, so (30, 45) is on it and (45, 30)
    // is not.
    EXPECT_EQ(down->At(30, 45), RGB(255, 255, 255));
    EXPECT_EQ(down->At(45, 30), RGB(0, 0, 0));
    // Clockwise on screen: 90 degrees turns "down" to point left.
    auto left = drawAt(90);
    // At 90 degrees it covers x 10 to 30 on row 30, so (15, 30) is on it and neither right nor
    // below is.
    EXPECT_EQ(left->At(15, 30), RGB(255, 255, 255));
    EXPECT_EQ(left->At(30, 45), RGB(0, 0, 0));
    EXPECT_EQ(left->At(45, 30), RGB(0, 0, 0));

    // The same through the graphics' world transform.
    MemoryDC m(60, 60);
    Gdiplus::Graphics g(m.dc);
    Gdiplus::Matrix world;
    world.Translate(30, 30);
    world.Rotate(180);
    world.Translate(-2, 0);
    g.SetTransform(&world);
    g.DrawImage(needle.get(), 0, 0);
    g.ResetTransform();
    // At 180 degrees it points up from the pivot, covering y 10 to 30, so (30, 15) is white and
    // (30, 45) is black.
    EXPECT_EQ(m.At(30, 15), RGB(255, 255, 255));
    EXPECT_EQ(m.At(30, 45), RGB(0, 0, 0));
}

TEST(CImageClass, PremultipliedByItsOwnerThenBlendedOnce) {
    auto bmp = Decode(MakePng(1, 1, {kHalfRed}));
    CImage image;
    image.CreateFromGdiplusBitmap(*bmp);
    ASSERT_FALSE(image.IsNull());
    ASSERT_EQ(image.GetBPP(), 32);
    // The owner premultiplies, as the window does with its skin pictures.
    auto* p = static_cast<BYTE*>(image.GetPixelAddress(0, 0));
    ASSERT_NE(p, nullptr);
    // The pixel is laid out blue, green, red, alpha, so p[2] is red and p[3] alpha.
    EXPECT_EQ(p[2], 255) << "the decoder must not have premultiplied already";
    // With alpha 128, red becomes 255 * 128 / 255 = 128 and the zero channels stay 0. Draw then
    // blends the premultiplied pixel over black once, giving 128 across the 2 x 2 stretch.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(p[c] * p[3] / 255);
    MemoryDC m(2, 2);
    ASSERT_TRUE(image.Draw(m.dc, 0, 0, 2, 2));
    EXPECT_EQ(m.At(1, 1), RGB(128, 0, 0));
}

TEST(CImageClass, OpaquePicturesStretchAndTransparentBltKeepsThemWhole) {
    auto bmp = Decode(MakePng(2, 1, {0xFFFFFFFFu, 0xFF0000FFu}, PngOptions{.alpha = false}));
    CImage image;
    image.CreateFromGdiplusBitmap(*bmp);
    // The opaque PNG gives a 24-bit image, and stretching 2 x 1 to 4 x 2 doubles each column.
    EXPECT_EQ(image.GetBPP(), 24);
    MemoryDC m(4, 2);
    ASSERT_TRUE(image.Draw(m.dc, 0, 0, 4, 2));
    EXPECT_EQ(m.At(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(m.At(2, 0), RGB(0, 0, 255));
    // No transparent colour set: nothing is left out, white included.
    MemoryDC t(4, 2);
    ASSERT_TRUE(image.TransparentBlt(t.dc, 0, 0, 4, 2));
    EXPECT_EQ(t.At(0, 0), RGB(255, 255, 255));
    image.SetTransparentColor(RGB(255, 255, 255));
    MemoryDC k(4, 2);
    // With white as the transparent colour, columns 0 and 1 leave the black destination and the
    // blue columns are copied.
    image.TransparentBlt(k.dc, 0, 0, 4, 2);
    EXPECT_EQ(k.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(k.At(3, 0), RGB(0, 0, 255));
    image.Destroy();
    EXPECT_TRUE(image.IsNull());
    // After Destroy the image is null and Draw fails.
    EXPECT_FALSE(image.Draw(m.dc, 0, 0));
}

TEST(CImageClass, LoadsFromAStreamOverAGlobalBlock) {
    const auto png = MakePng(3, 3, std::vector<uint32_t>(9, 0xFF102030u));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, png.size());
    ASSERT_NE(block, nullptr);
    void* p = GlobalLock(block);
    std::memcpy(p, png.data(), png.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // FALSE leaves freeing the block to the caller, and a return of 0 is success.
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), 0);
    // The block may go before the stream does.
    EXPECT_EQ(GlobalFree(block), nullptr);
    CImage image;
    EXPECT_EQ(image.Load(stream), 0);
    stream->Release();
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(GlobalLock(block), nullptr) << "a freed block's handle is dead";
}

}  // namespace
