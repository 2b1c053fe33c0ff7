#include "platform/ui/image/PngDecoder.h"

#include <png.h>

#include <cstring>


namespace ostrel::ui::image {
namespace {

constexpr unsigned char kSignature[] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr size_t kChunkHeadSize = 8;  // length and type
constexpr size_t kChunkCrcSize = 4;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr uint32_t kHeaderLength = 13;
// Offsets in the header chunk's data.
constexpr size_t kWidthAt = 0;
constexpr size_t kHeightAt = 4;
constexpr size_t kBitDepthAt = 8;
constexpr size_t kColourTypeAt = 9;
// A deflate stream holds at most about 1032 bytes for each of its own: a
// header that promises more pixels than the compressed data could hold is a
// lie, told before the pixel buffer would be allocated.
constexpr uint64_t kMaxDeflateRatio = 1032;

uint32_t LoadBe32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

bool ChunkIs(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Samples per pixel of a PNG colour type; 0 for an unknown type.
uint64_t Channels(unsigned colourType) {
    switch (colourType) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette index
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

// Walks the chunks of a whole file: the header first, every chunk inside the
// data, up to the end chunk. True when the file is complete and its image
// data can hold the pixels its header declares (trailing bytes after the end
// chunk are ignored, as libpng does).
bool IsCompleteAndPlausible(const unsigned char* bytes, size_t size) {
    if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return false;
    uint64_t pixelBits = 0;
    uint64_t imageDataBytes = 0;
    bool first = true;
    for (size_t at = sizeof kSignature; size - at >= kChunkHeadSize + kChunkCrcSize;) {
        const uint32_t length = LoadBe32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (length > kMaxChunkLength || length > size - at - kChunkHeadSize - kChunkCrcSize) return false;
        const unsigned char* data = bytes + at + kChunkHeadSize;
        if (first != ChunkIs(type, "IHDR")) return false;
        if (first) {
            if (length != kHeaderLength) return false;
            const uint64_t samples = Channels(data[kColourTypeAt]);
            pixelBits = uint64_t{LoadBe32(data + kWidthAt)} * LoadBe32(data + kHeightAt) * samples *
                        data[kBitDepthAt];
            first = false;
        } else if (ChunkIs(type, "IDAT")) {
            imageDataBytes += length;
        } else if (ChunkIs(type, "IEND")) {
            return pixelBits > 0 && imageDataBytes * kMaxDeflateRatio >= pixelBits / 8;
        }
        at += kChunkHeadSize + length + kChunkCrcSize;
    }
    return false;  // no end chunk: cut short
}

}  // namespace

bool DecodePng(const void* data, size_t size, DecodedImage& out) {
    out = DecodedImage{};
    if (!data || !IsCompleteAndPlausible(static_cast<const unsigned char*>(data), size)) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxDecodedSide) ||
        image.height > static_cast<png_uint_32>(kMaxDecodedSide)) {
        png_image_free(&image);
        return false;
    }
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine; libpng's
    // simplified reader leaves the colours unassociated with alpha.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4), nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.hasAlpha = hasAlpha;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace ostrel::ui::image
