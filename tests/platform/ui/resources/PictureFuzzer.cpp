// Both picture decoders on arbitrary bytes: never a crash, never a read out of bounds.

#include <cstddef>
#include <cstdint>

#include "platform/ui/image/BmpDecoder.h"
#include "platform/ui/image/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ostrel::ui::image::DecodedImage image;
    if (ostrel::ui::image::DecodeBmp(data, size, image) &&
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        __builtin_trap();
    if (ostrel::ui::image::DecodePng(data, size, image) &&
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        __builtin_trap();
    return 0;
}
