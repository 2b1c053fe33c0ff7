// Both picture decoders on arbitrary bytes: never a crash, never a read out of bounds.

#include <cstddef>
#include <cstdint>

#include "platform/ui/gdi/BmpDecoder.h"
#include "platform/ui/gdi/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ostrel::ui::gdi::DecodedImage image;
    if (ostrel::ui::gdi::DecodeBmp(data, size, image) &&
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        __builtin_trap();
    if (ostrel::ui::gdi::DecodePng(data, size, image) &&
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        __builtin_trap();
    return 0;
}
