// The compiled-in resource table, global memory blocks and the loaders built on them.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/gdi/CDC.h"
#include "platform/ui/gdi/ResourcePictures.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "platform/ui/image/BmpDecoder.h"
#include "platform/ui/resources/GlobalMemory.h"
#include "platform/ui/resources/Resources.h"

namespace {

// Ids given to the test files in CMakeLists.txt.
constexpr UINT kQuadPng = 129;
constexpr UINT kJunkPng = 130;
constexpr UINT kEmptyPng = 131;
constexpr UINT kRgb24Bitmap = 189;
constexpr UINT kIndexedBitmap = 190;

// The bitmap is read through a temporary memory DC. The DC's original object is selected back
// before the DC is deleted, so the bitmap is no longer selected anywhere and the caller can still
// delete it.
COLORREF PixelOf(HBITMAP bmp, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// The loader of the skinned buttons, step by step: resource -> movable block -> stream -> bitmap.
std::unique_ptr<Gdiplus::Bitmap> LoadPngResource(UINT id, HGLOBAL* keptBlock) {
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(id), "PNG");
    if (!res) return nullptr;
    const DWORD size = SizeofResource(nullptr, res);
    if (size == 0) return nullptr;
    const void* bytes = LockResource(LoadResource(nullptr, res));
    if (!bytes) return nullptr;
    // The block stays locked. The stream is made with FALSE and does not own the block, so it goes
    // back through `keptBlock`, and the caller must unlock and free it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = GlobalLock(block);
    std::memcpy(p, bytes, size);
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(block, FALSE, &stream) != 0) return nullptr;
    // A Bitmap object comes back even for undecodable bytes, as the junk case shows, so callers
    // check GetLastStatus.
    std::unique_ptr<Gdiplus::Bitmap> bmp(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
    *keptBlock = block;
    return bmp;
}

TEST(Resources, FindsEntriesByIdAndTypeName) {
    HRSRC byId = FindResource(nullptr, MAKEINTRESOURCE(kQuadPng), "PNG");
    ASSERT_NE(byId, nullptr);
    // "#129" is the string form of the integer id, and the type name matches in any case.
    EXPECT_EQ(FindResourceW(nullptr, "#129", "png"), byId) << "'#id' names and any case of the type";
    EXPECT_EQ(SizeofResource(nullptr, byId), 76u);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, byId)));
    ASSERT_NE(bytes, nullptr);
    // The first 8 bytes are the PNG signature.
    EXPECT_EQ(std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8), 0);

    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(kRgb24Bitmap), RT_BITMAP), nullptr);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(kRgb24Bitmap), "PNG"), nullptr) << "wrong type";
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(4242), "PNG"), nullptr);
    EXPECT_EQ(FindResource(nullptr, "QUAD", "PNG"), nullptr) << "only integer ids exist";
    // An id too large for 32 bits finds nothing.
    EXPECT_EQ(FindResource(nullptr, "#99999999999", "PNG"), nullptr);
}

TEST(Resources, EmptyAndDeadHandlesGiveNothing) {
    HRSRC empty = FindResource(nullptr, MAKEINTRESOURCE(kEmptyPng), "PNG");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, empty), 0u);
    int notAResource = 0;
    // A pointer the resource table never handed out must be recognised as no resource, giving 0
    // and null.
    auto* bogus = reinterpret_cast<HRSRC>(&notAResource);
    EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
    EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST(Resources, APngResourceDecodesThroughAStreamOverAGlobalBlock) {
    HGLOBAL block = nullptr;
    auto bmp = LoadPngResource(kQuadPng, &block);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(bmp->GetWidth(), 2u);
    EXPECT_EQ(bmp->GetHeight(), 2u);
    EXPECT_EQ(bmp->Pixels().pixels[0], 0xFFFF0000u);
    // Channels are kept straight here: alpha 0x80 with full white channels.
    EXPECT_EQ(bmp->Pixels().pixels[3], 0x80FFFFFFu) << "half-transparent white, not premultiplied";
    GlobalUnlock(block);
    // GlobalFree returns null on success and gives the handle back on failure (see the double free
    // below).
    EXPECT_EQ(GlobalFree(block), nullptr);

    HGLOBAL junkBlock = nullptr;
    auto junk = LoadPngResource(kJunkPng, &junkBlock);
    ASSERT_NE(junk, nullptr);
    EXPECT_EQ(junk->GetLastStatus(), Gdiplus::UnknownImageFormat);
    GlobalUnlock(junkBlock);
    GlobalFree(junkBlock);
}

TEST(Resources, LoadBitmapDecodesTrueColourAndPalettedBitmaps) {
    HBITMAP rgb = LoadBitmap(nullptr, MAKEINTRESOURCE(kRgb24Bitmap));
    ASSERT_NE(rgb, nullptr);
    // BMP rows are stored bottom row first; the decoder must flip them so (0,0) is the top-left
    // pixel.
    EXPECT_EQ(PixelOf(rgb, 0, 0), RGB(255, 0, 0)) << "rows stored bottom-up come out top-down";
    EXPECT_EQ(PixelOf(rgb, 1, 0), RGB(255, 255, 0));
    EXPECT_EQ(PixelOf(rgb, 0, 1), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(rgb, 1, 1), RGB(255, 255, 255));
    DeleteObject(rgb);

    CBitmap indexed;
    ASSERT_TRUE(indexed.LoadBitmap(kIndexedBitmap));
    BITMAP info;
    ASSERT_NE(indexed.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(PixelOf(indexed, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(indexed, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(indexed, 2, 0), RGB(0, 0, 255));

    CBitmap missing;
    // LoadBitmap looks only among RT_BITMAP resources, so an id that exists only as a PNG fails
    // and leaves no handle.
    EXPECT_FALSE(missing.LoadBitmap(kQuadPng)) << "a PNG resource is not a BITMAP resource";
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

TEST(Resources, AnIconLoadsPremultipliedAndDrawsBlended) {
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    BITMAP info;
    // The icon handle can be read with GetObject as the 32-bit bitmap behind it.
    ASSERT_EQ(GetObject(reinterpret_cast<HBITMAP>(icon), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // Premultiplied, 0xFF scaled by alpha 0x80 gives 0x80 in each channel.
    EXPECT_EQ(static_cast<const uint32_t*>(info.bmBits)[1], 0x80808080u) << "half-transparent white, premultiplied";
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, 2, 1);
    HGDIOBJ old = SelectObject(dc, target);
    ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    // A new compatible bitmap starts black. Blending white at half alpha over it gives 128 in each
    // channel.
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(128, 128, 128)) << "half white over black";
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(129)), nullptr) << "a PNG resource is not an icon";
}

TEST(GlobalMemory, LocksCountAndFreedHandlesDie) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* a = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[15], 0);
    // A second lock of the same block yields the same address and raises the lock count to 2.
    EXPECT_EQ(GlobalLock(block), a) << "the block does not move";
    // GlobalUnlock returns nonzero while the block is still locked. Here the count goes 2 to 1
    // (TRUE), then 1 to 0 (FALSE), then has nothing left to unlock (FALSE).
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block)) << "more unlocks than locks";
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block) << "freeing twice fails";
    EXPECT_EQ(GlobalLock(block), nullptr);
    IStream* s = nullptr;
    // A freed handle gives a failing (negative) HRESULT, and no stream comes out.
    EXPECT_LT(CreateStreamOnHGlobal(block, FALSE, &s), 0);
    EXPECT_EQ(s, nullptr);
    // A 1 TiB request (2^40 bytes) fails with null instead of throwing.
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, size_t{1} << 40), nullptr);
}

TEST(GlobalMemory, AStreamThatOwnsItsBlockFreesItOnRelease) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "abcd", 4);
    GlobalUnlock(block);
    IStream* s = nullptr;
    // TRUE hands the block to the stream. Once the stream is released, GlobalSize of 0 shows the
    // block was freed with it.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &s), 0);
    char buffer[8] = {};
    ULONG read = 0;
    // Only 4 of the 8 bytes asked for exist, so Read returns 1 (S_FALSE) and reports 4.
    EXPECT_EQ(s->Read(buffer, sizeof buffer, &read), 1) << "a short read";
    EXPECT_EQ(read, 4u);
    EXPECT_STREQ(buffer, "abcd");
    uint64_t position = 0;
    // From the end of the 4-byte stream, -2 lands at position 2.
    EXPECT_EQ(s->Seek(-2, STREAM_SEEK_END, &position), 0);
    EXPECT_EQ(position, 2u);
    // From position 2, -3 would land at -1, before the start, so the seek fails.
    EXPECT_LT(s->Seek(-3, STREAM_SEEK_CUR, nullptr), 0);
    s->Release();
    EXPECT_EQ(GlobalSize(block), 0u);
}

struct BadBmp {
    const char* name;
    std::vector<unsigned char> bytes;
};

// This builds a bare 40-byte BITMAPINFOHEADER with no 14-byte file header. It sets size at 0,
// width at 4, height at 8, one plane at 12, bits per pixel at 14, compression at 16 and colours
// used at 32. All other fields are zero.
std::vector<unsigned char> Header(int32_t w, int32_t h, uint16_t bpp, uint32_t compression, uint32_t colours) {
    std::vector<unsigned char> b(40, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(w));
    put32(8, static_cast<uint32_t>(h));
    b[12] = 1;
    std::memcpy(&b[14], &bpp, 2);
    put32(16, compression);
    put32(32, colours);
    return b;
}

// Pads the header with zero bytes that stand as palette and pixel data.
std::vector<unsigned char> WithPixels(std::vector<unsigned char> h, size_t extra) {
    h.resize(h.size() + extra, 0);
    return h;
}

class MalformedBitmap : public ::testing::TestWithParam<BadBmp> {};

TEST_P(MalformedBitmap, IsRefused) {
    ostrel::ui::image::DecodedImage out;
    EXPECT_FALSE(ostrel::ui::image::DecodeBmp(GetParam().bytes.data(), GetParam().bytes.size(), out));
    EXPECT_TRUE(out.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Bmp, MalformedBitmap,
    ::testing::Values(BadBmp{"Empty", {}}, BadBmp{"TruncatedHeader", {'B', 'M', 0, 0}},
                      BadBmp{"NoPixels", Header(2, 2, 24, 0, 0)},
                      BadBmp{"HugeWidth", WithPixels(Header(1 << 30, 1, 24, 0, 0), 64)},
                      BadBmp{"ZeroHeight", WithPixels(Header(1, 0, 24, 0, 0), 64)},
                      BadBmp{"SixteenBits", WithPixels(Header(1, 1, 16, 0, 0), 64)},
                      BadBmp{"RunLength", WithPixels(Header(1, 1, 8, 1, 0), 2048)},
                      BadBmp{"PaletteTooLong", WithPixels(Header(1, 1, 1, 0, 3), 64)},
                      // One palette entry, and the pixel refers to entry 1.
                      BadBmp{"IndexBeyondPalette", [] {
                                 // The header declares 8 bits per pixel and a palette of exactly 1
                                 // colour.
                                 auto b = Header(1, 1, 8, 0, 1);
                                 b.insert(b.end(), {1, 2, 3, 0});
                                 // The single pixel has index 1, padded to a 4-byte row. Only
                                 // index 0 exists, so the decoder must refuse it.
                                 b.insert(b.end(), {1, 0, 0, 0});
                                 return b;
                             }()}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
