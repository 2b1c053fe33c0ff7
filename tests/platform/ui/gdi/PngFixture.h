/*
 * Encodes a row-major vector of 0xAARRGGBB pixels into PNG bytes in memory with libpng. MakePng
 * points libpng's output at a vector through a write callback, writes the header and an optional
 * pHYs chunk, then turns each row into 8-bit RGB or RGBA bytes before handing it to png_write_row.
 * Any libpng error jumps back to the setjmp point, which frees the structs and returns an empty
 * vector.
 */
#pragma once

// PNG files made at test time: unpremultiplied ARGB pixels in, file bytes out.

#include <png.h>

#include <cstdint>
#include <vector>

namespace ostrel::ui::test {

struct PngOptions {
    bool alpha = true;
    int dotsPerMetre = 0;  // > 0 writes a pHYs chunk with that resolution
};

inline std::vector<unsigned char> MakePng(int width, int height, const std::vector<uint32_t>& argb,
                                          PngOptions options = {}) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp to here, so an empty result is the only sign of failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 options.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (options.dotsPerMetre > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(options.dotsPerMetre),
                     static_cast<png_uint_32>(options.dotsPerMetre), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Sized for four bytes per pixel even without alpha; the RGB path fills only the first width*3
    // bytes, which is all libpng reads for colour type RGB.
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        size_t k = 0;
        for (int x = 0; x < width; ++x) {
            // argb must hold at least width*height pixels; with width 4, pixel (1, 2) is index
            // 2*4+1 = 9.
            const uint32_t p = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // Bytes go out R, G, B, then A: 0x80FF2010 becomes FF 20 10 80.
            row[k++] = static_cast<unsigned char>(p >> 16);
            row[k++] = static_cast<unsigned char>(p >> 8);
            row[k++] = static_cast<unsigned char>(p);
            if (options.alpha) row[k++] = static_cast<unsigned char>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace ostrel::ui::test
