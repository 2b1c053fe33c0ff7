#pragma once

// PNG decoding for the picture classes. Any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel::ui::gdi {

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // the file carries an alpha channel or a transparent colour
    // Top-down rows of 0xAARRGGBB, NOT premultiplied (alpha 255 without alpha).
    std::vector<uint32_t> pixels;
};

// Largest picture accepted on either side; the skin's pictures are far smaller.
inline constexpr int kMaxDecodedSide = 8192;

// False for anything that is not a complete, valid PNG within the size limit.
bool DecodePng(const void* data, size_t size, DecodedImage& out);

}  // namespace ostrel::ui::gdi
