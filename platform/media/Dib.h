#pragma once

// Packed device-independent bitmaps and the BMP file header in front of them.
// Plain byte arithmetic, little-endian, no platform calls. Any thread.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ostrel::media {

inline constexpr size_t kBitmapInfoHeaderSize = 40;
inline constexpr size_t kBmpFileHeaderSize = 14;
// Offset of the bit count (u16) inside the information header.
inline constexpr size_t kBitCountOffset = 14;

// Bytes of a packed 32-bit DIB of the given size: header plus pixels; 0 when
// the size is not positive or the DIB would pass INT32_MAX bytes.
size_t PackedDib32Size(int width, int height);

// Writes the 40-byte information header of a 32-bit bottom-up DIB (BI_RGB)
// to out.
void WriteDib32Header(uint8_t* out, int width, int height);

// The 14-byte BMP file header for a packed DIB of dibSize bytes: "BM", the
// file size, and the pixel offset (54 plus 4 bytes for each of the 2^n
// colour-table entries when the bit count n is 8 or less). Nothing when the
// DIB is too short to hold its information header, or the total overflows.
bool MakeBmpFileHeader(const uint8_t* dib, size_t dibSize, std::array<uint8_t, kBmpFileHeaderSize>* header);

}  // namespace ostrel::media
