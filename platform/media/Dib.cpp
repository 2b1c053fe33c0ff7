/*
 * Builds packed 32-bit DIBs and the BMP file header that goes in front of them. PackedDib32Size
 * gives the buffer size a caller allocates, WriteDib32Header fills that buffer's first 40 bytes,
 * and MakeBmpFileHeader reads the bit count back out of a DIB to place the pixel offset. All
 * fields are written little-endian.
 */
#include "platform/media/Dib.h"

#include <cstring>
#include <limits>

#include "platform/os/LittleEndian.h"

namespace ostrel::media {
namespace {

using ostrel::os::LoadLe16;
using ostrel::os::StoreLe16;
using ostrel::os::StoreLe32;

constexpr uint32_t kBytesPerPixel32 = 4;
constexpr uint16_t kPlanes = 1;
constexpr uint16_t kBitCount32 = 32;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kColourEntrySize = 4;
constexpr uint16_t kMaxPalettedBitCount = 8;

}  // namespace

size_t PackedDib32Size(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // The product is taken in 64 bits, so 65536 x 65536 x 4 cannot wrap; for example, 1920x1080
    // gives 8294400 pixel bytes plus the 40-byte header, 8294440.
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * kBytesPerPixel32;
    const uint64_t total = pixels + kBitmapInfoHeaderSize;
    // Sizes travel as 32-bit signed lengths (the image interface's LONG);
    // anything larger cannot be handed out.
    if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    return static_cast<size_t>(total);
}

void WriteDib32Header(uint8_t* out, int width, int height) {
    std::memset(out, 0, kBitmapInfoHeaderSize);
    StoreLe32(out + 0, static_cast<uint32_t>(kBitmapInfoHeaderSize));
    StoreLe32(out + 4, static_cast<uint32_t>(width));
    StoreLe32(out + 8, static_cast<uint32_t>(height));  // positive: bottom-up rows
    StoreLe16(out + 12, kPlanes);
    StoreLe16(out + kBitCountOffset, kBitCount32);
    StoreLe32(out + 16, kBiRgb);
    // Pixel bytes, 4 per pixel; for example, 640x480 gives 1228800.
    StoreLe32(out + 20, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * kBytesPerPixel32);
    // Resolution and colour-table counts stay 0.
}

bool MakeBmpFileHeader(const uint8_t* dib, size_t dibSize, std::array<uint8_t, kBmpFileHeaderSize>* header) {
    if (dib == nullptr || header == nullptr || dibSize < kBitmapInfoHeaderSize ||
        dibSize > std::numeric_limits<uint32_t>::max() - kBmpFileHeaderSize) {
        return false;
    }
    const uint16_t bitCount = LoadLe16(dib + kBitCountOffset);
    uint32_t offset = static_cast<uint32_t>(kBmpFileHeaderSize + kBitmapInfoHeaderSize);
    // Bit count 8 gives 54 + 4 x 256 = 1078; a 32-bit DIB keeps 54.
    if (bitCount <= kMaxPalettedBitCount) {
        offset += kColourEntrySize * (1u << bitCount);
    }
    uint8_t* h = header->data();
    h[0] = 'B';
    h[1] = 'M';
    StoreLe32(h + 2, static_cast<uint32_t>(dibSize + kBmpFileHeaderSize));
    StoreLe16(h + 6, 0);
    StoreLe16(h + 8, 0);
    StoreLe32(h + 10, offset);
    return true;
}

}  // namespace ostrel::media
