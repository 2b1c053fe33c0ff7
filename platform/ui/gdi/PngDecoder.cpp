/*
 * Decodes a PNG held in memory through libpng's simplified API into top-down 0xAARRGGBB words. It
 * refuses empty pictures and any wider or taller than kMaxDecodedSide.
 */
#include "platform/ui/gdi/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace ostrel::ui::gdi {

bool DecodePng(const void* data, size_t size, DecodedImage& out) {
    // The output is reset first, so any failure leaves an empty 0 x 0 image.
    out = DecodedImage{};
    // 8 bytes is the length of the PNG signature.
    if (!data || size < 8) return false;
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
    // The row stride is width * 4 bytes; with sides capped at 8192 it is at most 32768, which fits
    // the int conversion.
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

}  // namespace ostrel::ui::gdi
