/*
 * Turns executable resources into bitmaps: the resource bytes are found, decoded as BMP or PNG and
 * copied into a new bitmap object by CreateBitmapFromPixels. Bitmaps try BMP first and make PNG
 * pixels opaque, while icons try PNG first and are premultiplied. An icon is a bitmap handle and
 * is destroyed through DeleteObject.
 */
#include "platform/ui/gdi/ResourcePictures.h"

#include <cstdint>

#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/image/BmpDecoder.h"
#include "platform/ui/image/PngDecoder.h"

namespace {

// The resource's bytes, or false when there is no such resource.
bool ResourceBytes(HINSTANCE instance, const char* name, const char* type, const void*& data, size_t& size) {
    HRSRC res = FindResource(instance, name, type);
    if (!res) return false;
    // A null from LockResource reports false even when the resource was found.
    data = LockResource(LoadResource(instance, res));
    size = SizeofResource(instance, res);
    return data != nullptr;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
    const void* data = nullptr;
    size_t size = 0;
    if (!ResourceBytes(instance, name, RT_BITMAP, data, size)) return nullptr;
    ostrel::ui::image::DecodedImage image;
    if (!ostrel::ui::image::DecodeBmp(data, size, image)) {
        // Bitmap art may also be kept as PNG; bitmaps are opaque either way.
        if (!ostrel::ui::image::DecodePng(data, size, image)) return nullptr;
        // Sets alpha to 255 on every PNG pixel, so the transparent parts of a PNG show their
        // stored colour.
        for (uint32_t& p : image.pixels) p |= 0xFF000000u;
    }
    return CreateBitmapFromPixels(image.width, image.height, image.pixels.data());
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    const void* data = nullptr;
    size_t size = 0;
    if (!ResourceBytes(instance, name, "ICON", data, size)) return nullptr;
    ostrel::ui::image::DecodedImage image;
    if (!ostrel::ui::image::DecodePng(data, size, image) && !ostrel::ui::image::DecodeBmp(data, size, image))
        return nullptr;
    // Icons are blended, so their pixels are kept premultiplied.
    for (uint32_t& p : image.pixels) {
        // Uses the same rounding as the drawing layer: alpha 128 turns a channel of 200 into
        // (200*128+127)/255 = 100, and alpha 0 zeroes every channel.
        const uint32_t a = p >> 24;
        if (a == 255) continue;
        auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
        p = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
    }
    return reinterpret_cast<HICON>(CreateBitmapFromPixels(image.width, image.height, image.pixels.data()));
}

// An icon is a bitmap handle, so it goes back through DeleteObject.
BOOL DestroyIcon(HICON icon) { return DeleteObject(reinterpret_cast<HBITMAP>(icon)); }
