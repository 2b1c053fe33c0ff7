#pragma once

// Helpers for pixel tests: surfaces made and read back without a display.

#include <cairo.h>

#include <cstdint>

#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::test {

// 0xAARRGGBB at (x, y) of an image surface.
inline uint32_t PixelAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24) p |= 0xFF000000u;
    return p;
}

inline void FillSurface(cairo_surface_t* s, uint32_t value) {
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = value;
    cairo_surface_mark_dirty(s);
}

constexpr uint32_t Opaque(COLORREF c) {
    return 0xFF000000u | (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// A memory DC with a bitmap of its own, released with the object.
struct MemoryDC {
    MemoryDC(int w, int h) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bitmap);
    }
    ~MemoryDC() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

}  // namespace ostrel::ui::test
