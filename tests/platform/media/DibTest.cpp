/*
 * Checks the packed 32-bit DIB helpers. PackedDib32Size gives a 40-byte header plus 4 bytes per
 * pixel, or 0 for empty, negative or oversized frames. WriteDib32Header fills that header.
 * MakeBmpFileHeader builds the 14-byte file header that goes in front of a DIB, placing the pixel
 * offset past any colour table.
 */
#include "platform/media/Dib.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel::media {
namespace {

// Reads a little-endian 32-bit field.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// A zeroed DIB with only the header size 40 and the little-endian bit count set.
std::vector<uint8_t> DibWithBitCount(uint16_t bits, size_t size) {
    std::vector<uint8_t> dib(size, 0);
    dib[0] = 40;
    dib[kBitCountOffset] = static_cast<uint8_t>(bits);
    dib[kBitCountOffset + 1] = static_cast<uint8_t>(bits >> 8);
    return dib;
}

TEST(DibTest, FileHeaderOfA640x480By32FrameCoversHeaderAndPixels) {
    const size_t size = PackedDib32Size(640, 480);
    // 640 * 480 * 4 = 1,228,800 pixel bytes after the 40-byte header.
    ASSERT_EQ(40u + 1'228'800u, size);
    std::vector<uint8_t> dib(size);
    WriteDib32Header(dib.data(), 640, 480);
    std::array<uint8_t, kBmpFileHeaderSize> header{};
    ASSERT_TRUE(MakeBmpFileHeader(dib.data(), dib.size(), &header));
    EXPECT_EQ('B', header[0]);
    EXPECT_EQ('M', header[1]);
    EXPECT_EQ(14u + 40u + 1'228'800u, U32(&header[2]));
    EXPECT_EQ(0u, U32(&header[6])) << "both reserved words";
    // 54 = 14 + 40, with no colour table at 32 bits.
    EXPECT_EQ(54u, U32(&header[10]));
    EXPECT_EQ(40u, U32(&dib[0]));
    EXPECT_EQ(640u, U32(&dib[4]));
    EXPECT_EQ(480u, U32(&dib[8]));
    EXPECT_EQ(1, dib[12]);
    EXPECT_EQ(32, dib[14]);
    EXPECT_EQ(0u, U32(&dib[16])) << "BI_RGB";
    EXPECT_EQ(1'228'800u, U32(&dib[20]));
}

TEST(DibTest, PixelOffsetLeavesRoomForTheColourTableOfPalettedBitmaps) {
    const struct {
        uint16_t bits;
        uint32_t offset;
    } cases[] = {{1, 62}, {4, 118}, {8, 1078}, {16, 54}, {24, 54}, {32, 54}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const auto dib = DibWithBitCount(c.bits, 2048);
        std::array<uint8_t, kBmpFileHeaderSize> header{};
        ASSERT_TRUE(MakeBmpFileHeader(dib.data(), dib.size(), &header));
        EXPECT_EQ(c.offset, U32(&header[10]));
        // The total file size is the DIB's length plus the 14-byte file header, whatever the bit
        // count.
        EXPECT_EQ(2048u + 14u, U32(&header[2]));
    }
}

TEST(DibTest, RejectsSizesThatCannotBeDescribed) {
    std::array<uint8_t, kBmpFileHeaderSize> header{};
    // One byte short of the 40-byte header, so it is refused.
    const auto shortDib = DibWithBitCount(32, 39);
    EXPECT_FALSE(MakeBmpFileHeader(shortDib.data(), shortDib.size(), &header));
    EXPECT_FALSE(MakeBmpFileHeader(nullptr, 100, &header));
    EXPECT_EQ(0u, PackedDib32Size(0, 480));
    EXPECT_EQ(0u, PackedDib32Size(640, -1));
    EXPECT_EQ(0u, PackedDib32Size(65536, 65536)) << "beyond 32-bit sizes";
    // The size is handed out as a 32-bit signed length: a DIB just past
    // INT32_MAX is refused, one just below it is not.
    EXPECT_EQ(0u, PackedDib32Size(32768, 16384)) << "2^31 bytes of pixels";
    // 536870902 * 4 + 40 = 2147483648.
    EXPECT_EQ(0u, PackedDib32Size(1, 536870902)) << "INT32_MAX + 1 bytes in all";
    // 536870901 * 4 + 40 = 2147483644, which is still within a signed 32-bit length.
    EXPECT_EQ(2147483644u, PackedDib32Size(1, 536870901));
}

}  // namespace
}  // namespace ostrel::media
