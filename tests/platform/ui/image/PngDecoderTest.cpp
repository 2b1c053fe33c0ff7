// PNG files that are not whole, or whose header promises more pixels than
// their image data can hold, are refused before any pixel buffer is made.

#include "platform/ui/image/PngDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/ui/gdi/PngFixture.h"

namespace ostrel::ui::test {
namespace {

using Bytes = std::vector<unsigned char>;

// A PNG begins with an 8-byte signature. The IHDR data then starts at 16, after that chunk's
// 4-byte length and 4-byte type. IEND has no data, so it takes 4 + 4 + 4 = 12 bytes with its CRC.
constexpr size_t kSignatureSize = 8;
constexpr size_t kIhdrDataAt = kSignatureSize + 8;
constexpr size_t kEndChunkSize = 12;

// This is the bitwise CRC-32 that PNG uses, with the reflected polynomial. `0u - (crc & 1u)` is
// all ones when the low bit is set and zero otherwise, so the polynomial is folded in only on odd
// values.
uint32_t Crc32(const unsigned char* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores integers big-endian, so 0x10000 is written as 00 01 00 00.
void PutBe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

Bytes SmallPng() { return MakePng(2, 2, std::vector<uint32_t>(4, 0xFF336699u)); }

// The same file with its header declaring another size, its checksum made right.
Bytes Declaring(uint32_t width, uint32_t height) {
    Bytes png = SmallPng();
    PutBe32(&png[kIhdrDataAt], width);
    PutBe32(&png[kIhdrDataAt + 4], height);
    // A chunk's CRC covers its type and its data, so it starts 4 bytes before the data: offset 12,
    // over 4 + 13 = 17 bytes. The result goes right after the 13 IHDR data bytes, at offset 29.
    PutBe32(&png[kIhdrDataAt + 13], Crc32(&png[kIhdrDataAt - 4], 4 + 13));
    return png;
}

struct PngCase {
    const char* name;
    Bytes bytes;
    bool decodes;
};

class PngFile : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngFile, DecodesOnlyWhenWholeAndPlausible) {
    image::DecodedImage image;
    // Checking both the result and the pixels means a refused file must leave no buffer behind,
    // and an accepted one must fill it.
    EXPECT_EQ(image::DecodePng(GetParam().bytes.data(), GetParam().bytes.size(), image), GetParam().decodes);
    EXPECT_EQ(image.pixels.empty(), !GetParam().decodes);
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngFile,
    ::testing::Values(PngCase{"Whole", SmallPng(), true},
                      PngCase{"WithBytesAfterTheEnd",
                              [] {
                                  Bytes b = SmallPng();
                                  // Bytes after IEND are expected to be ignored.
                                  b.insert(b.end(), {1, 2, 3});
                                  return b;
                              }(),
                              true},
                      PngCase{"WithoutItsEndChunk",
                              [] {
                                  Bytes b = SmallPng();
                                  // Cutting the last 12 bytes removes exactly the IEND chunk.
                                  b.resize(b.size() - kEndChunkSize);
                                  return b;
                              }(),
                              false},
                      PngCase{"ChunkLongerThanTheFile",
                              [] {
                                  Bytes b = SmallPng();
                                  // Offset 8 holds the first chunk's length. 65536 bytes runs far
                                  // past the end of this small file.
                                  PutBe32(&b[kSignatureSize], 0x10000);
                                  return b;
                              }(),
                              false},
                      PngCase{"HeaderNotFirst",
                              [] {
                                  Bytes b = SmallPng();
                                  // Renaming the type of the first chunk (offset 12) means the
                                  // file no longer opens with IHDR.
                                  std::memcpy(&b[kSignatureSize + 4], "tEXt", 4);
                                  return b;
                              }(),
                              false},
                      // A few bytes of image data cannot hold 8192 x 8192 pixels.
                      PngCase{"HugeHeaderOverTinyData", Declaring(8192, 8192), false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace ostrel::ui::test
