/*
 * Decodes uncompressed BMP data into DecodedImage's top-down 0xAARRGGBB pixels. It checks the
 * optional file header, the info header, the colour table and the pixel rows, and every offset and
 * length is bounds-checked against size before any pixel is read. Rows are read bottom-up or
 * top-down. Palette formats unpack their indices most significant bits first.
 */
#include "platform/ui/image/BmpDecoder.h"

#include <cstdint>
#include <cstdlib>

#include "platform/os/LittleEndian.h"

namespace ostrel::ui::image {
namespace {

constexpr size_t kFileHeaderSize = 14;
// The smallest info header accepted. Larger ones are allowed, and the colour table starts after
// whatever size the header states.
constexpr uint32_t kMinInfoHeaderSize = 40;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitfields = 3;

uint32_t U16(const unsigned char* p) { return ostrel::os::LoadLe16(p); }
uint32_t U32(const unsigned char* p) { return ostrel::os::LoadLe32(p); }

}  // namespace

bool DecodeBmp(const void* data, size_t size, DecodedImage& out) {
    // Reset first, so every early false leaves an empty image.
    out = DecodedImage{};
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes) return false;
    size_t dib = 0;
    size_t pixelOffset = 0;  // 0 when the pixels follow the colour table
    // Without the "BM" file header the data starts at the info header, and the pixel offset is
    // then derived from the colour table.
    if (size >= kFileHeaderSize && bytes[0] == 'B' && bytes[1] == 'M') {
        dib = kFileHeaderSize;
        pixelOffset = U32(bytes + 10);
    }
    if (size < dib + kMinInfoHeaderSize) return false;
    const unsigned char* h = bytes + dib;
    const uint32_t headerSize = U32(h);
    // The first test above guarantees size >= dib + 40, so size - dib cannot wrap.
    if (headerSize < kMinInfoHeaderSize || headerSize > size - dib) return false;
    const auto width = static_cast<int32_t>(U32(h + 4));
    const auto rawHeight = static_cast<int32_t>(U32(h + 8));
    const uint32_t bpp = U16(h + 14);
    const uint32_t compression = U32(h + 16);
    uint32_t colours = U32(h + 32);
    // INT32_MIN is refused because std::abs of it would overflow.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return false;
    const bool topDown = rawHeight < 0;
    const int32_t height = std::abs(rawHeight);
    if (width > kMaxDecodedSide || height > kMaxDecodedSide) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    // Bitfields are accepted only at 32 bits per pixel. Their masks are never read: every pixel is
    // taken as B, G, R in its low three bytes.
    if (compression != kCompressionRgb && !(compression == kCompressionBitfields && bpp == 32)) return false;

    size_t tableOffset = dib + headerSize;
    // A bare 40-byte header with bitfields is followed by three 4-byte masks, which come before
    // the colour table.
    if (compression == kCompressionBitfields && headerSize == kMinInfoHeaderSize) tableOffset += 12;  // the masks
    if (bpp <= 8) {
        // A count of 0 means a full table: 256 entries at 8 bits per pixel, 2 at 1 bit.
        if (colours == 0) colours = 1u << bpp;
        if (colours > (1u << bpp)) return false;
    } else {
        colours = 0;
    }
    // colours * 4ull is computed in 64 bits, so a huge count in a 32-bit field cannot wrap.
    if (tableOffset > size || colours * 4ull > size - tableOffset) return false;
    const unsigned char* table = bytes + tableOffset;
    // A file header whose offset field is 0 is treated the same way as having no file header.
    if (pixelOffset == 0) pixelOffset = tableOffset + colours * 4ull;
    // Rows are padded to 4 bytes: width 10 at 24 bits per pixel gives (240 + 31) / 32 * 4 = 32
    // bytes.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    if (pixelOffset > size || stride * static_cast<uint64_t>(height) > size - pixelOffset) return false;

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first, so output row 0 is read from file row height -
        // 1.
        const int32_t fileRow = topDown ? y : height - 1 - y;
        const unsigned char* row = bytes + pixelOffset + stride * static_cast<uint64_t>(fileRow);
        uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t bgr = 0;
            if (bpp == 24) {
                const unsigned char* p = row + x * 3;
                bgr = p[0] | (p[1] << 8) | (p[2] << 16);
            } else if (bpp == 32) {
                // The fourth byte of each pixel is dropped.
                bgr = U32(row + x * 4) & 0x00FFFFFFu;
            } else {
                const uint32_t perByte = 8 / bpp;
                const uint32_t byte = row[static_cast<uint32_t>(x) / perByte];
                // Worked case at 4 bits per pixel, x = 3: perByte is 2, so byte row[1] is read
                // with shift 8 - 4 * 2 = 0, the low nibble. At 1 bit per pixel, x = 0 gives shift
                // 7, the top bit.
                const uint32_t shift = 8 - bpp * (static_cast<uint32_t>(x) % perByte + 1);
                const uint32_t index = (byte >> shift) & ((1u << bpp) - 1);
                // An index past the declared table fails the whole image, not just the pixel.
                if (index >= colours) {
                    out = DecodedImage{};
                    return false;
                }
                bgr = U32(table + index * 4) & 0x00FFFFFFu;
            }
            // The alpha byte is forced to 255, so the decoded image never carries transparency.
            dst[x] = 0xFF000000u | bgr;
        }
    }
    return true;
}

}  // namespace ostrel::ui::image
