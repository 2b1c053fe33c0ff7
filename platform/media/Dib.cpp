#include "platform/media/Dib.h"

#include <cstring>
#include <limits>

namespace ostrel::media {
namespace {

constexpr uint32_t kBytesPerPixel32 = 4;
constexpr uint16_t kPlanes = 1;
constexpr uint16_t kBitCount32 = 32;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kColourEntrySize = 4;
constexpr uint16_t kMaxPalettedBitCount = 8;

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

}  // namespace

size_t PackedDib32Size(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * kBytesPerPixel32;
    const uint64_t total = pixels + kBitmapInfoHeaderSize;
    // A DIB's fields are 32-bit; anything larger cannot be described.
    if (total > std::numeric_limits<uint32_t>::max() - kBmpFileHeaderSize) {
        return 0;
    }
    return static_cast<size_t>(total);
}

void WriteDib32Header(uint8_t* out, int width, int height) {
    std::memset(out, 0, kBitmapInfoHeaderSize);
    PutU32(out + 0, static_cast<uint32_t>(kBitmapInfoHeaderSize));
    PutU32(out + 4, static_cast<uint32_t>(width));
    PutU32(out + 8, static_cast<uint32_t>(height));  // positive: bottom-up rows
    PutU16(out + 12, kPlanes);
    PutU16(out + kBitCountOffset, kBitCount32);
    PutU32(out + 16, kBiRgb);
    PutU32(out + 20, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * kBytesPerPixel32);
    // Resolution and colour-table counts stay 0.
}

bool MakeBmpFileHeader(const uint8_t* dib, size_t dibSize, std::array<uint8_t, kBmpFileHeaderSize>* header) {
    if (dib == nullptr || header == nullptr || dibSize < kBitmapInfoHeaderSize ||
        dibSize > std::numeric_limits<uint32_t>::max() - kBmpFileHeaderSize) {
        return false;
    }
    const uint16_t bitCount = static_cast<uint16_t>(dib[kBitCountOffset] | (dib[kBitCountOffset + 1] << 8));
    uint32_t offset = static_cast<uint32_t>(kBmpFileHeaderSize + kBitmapInfoHeaderSize);
    if (bitCount <= kMaxPalettedBitCount) {
        offset += kColourEntrySize * (1u << bitCount);
    }
    uint8_t* h = header->data();
    h[0] = 'B';
    h[1] = 'M';
    PutU32(h + 2, static_cast<uint32_t>(dibSize + kBmpFileHeaderSize));
    PutU16(h + 6, 0);
    PutU16(h + 8, 0);
    PutU32(h + 10, offset);
    return true;
}

}  // namespace ostrel::media
