#pragma once

// Decoding of Windows bitmap files and packed bitmaps (the form bitmap
// resources take). Any thread.

#include <cstddef>

#include "platform/ui/image/PngDecoder.h"

namespace ostrel::ui::image {

// Uncompressed 1, 4, 8, 24 and 32 bits per pixel, bottom-up or top-down,
// with or without the 14-byte file header. Every pixel comes out opaque.
// False for anything malformed, truncated or larger than kMaxDecodedSide.
bool DecodeBmp(const void* data, size_t size, DecodedImage& out);

}  // namespace ostrel::ui::image
