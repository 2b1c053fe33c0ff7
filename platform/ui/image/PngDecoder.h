#pragma once

// PNG decoding for the picture classes. Any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel::ui::image {

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // the file carries an alpha channel or a transparent colour
    // Top-down rows of 0xAARRGGBB, NOT premultiplied (alpha 255 without alpha).
    std::vector<uint32_t> pixels;
};

// Largest picture accepted on either side; the skin's pictures are far smaller.
inline constexpr int kMaxDecodedSide = 8192;

// False for anything that is not a complete, valid PNG within the size limit:
// the header chunk first, every chunk whole, up to the end chunk (bytes after
// it are ignored), and image data large enough, even at deflate's best ratio,
// for the pixels the header declares. The last two are checked before any
// pixel buffer is allocated.
bool DecodePng(const void* data, size_t size, DecodedImage& out);

}  // namespace ostrel::ui::image
