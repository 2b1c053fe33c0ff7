// Build-time tool: renders one SVG picture of the skin (or one element of it)
// at the SVG's own pixel size and writes it in the form the player loads:
//
//   ostrel_skin_render <form> <source.svg> <output> [<element id>]
//
//   png         8-bit RGBA PNG (keeps the alpha channel)
//   png-opaque  8-bit RGB PNG, no alpha channel
//   bmp24       24-bit bottom-up Windows bitmap
//   bmp8        8-bit paletted Windows bitmap, the palette being the picture's
//               own colours (at most 256)
//
// Opaque forms refuse a picture with any pixel that is not fully opaque, so
// that exact colours in the source come out exact. With an element id only
// that element is drawn, in its place on the whole page: one SVG can hold the
// normal, pressed and hover looks of a button. Nothing in the output depends
// on the time or the machine, so the same sources give the same bytes.

#include <librsvg/rsvg.h>
#include <png.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/os/LittleEndian.h"

namespace {

using ostrel::os::StoreLe16;
using ostrel::os::StoreLe32;

struct Rgba {
    uint8_t r, g, b, a;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // top-down rows, straight (not premultiplied) alpha
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "ostrel_skin_render: %s\n", what.c_str());
    return 1;
}

bool Render(const char* source, const char* element, Picture& out, std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(source, &gerror);
    if (!handle) {
        error = std::string(source) + ": " + (gerror ? gerror->message : "cannot be read");
        g_clear_error(&gerror);
        return false;
    }
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1 || w != std::floor(w) ||
        h != std::floor(h)) {
        error = std::string(source) + ": the <svg> element needs a whole-pixel width and height";
        g_object_unref(handle);
        return false;
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, w, h};
    std::string id;
    if (element) id = std::string("#") + element;
    const bool drawn = rsvg_handle_render_layer(handle, cr, element ? id.c_str() : nullptr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        error = std::string(source) + (element ? " #" + std::string(element) : "") + ": " +
                (gerror ? gerror->message : "cannot be drawn");
        g_clear_error(&gerror);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const uint32_t p = row[x];  // premultiplied 0xAARRGGBB
            const uint32_t a = p >> 24;
            auto straight = [a](uint32_t c) {
                return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
            };
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                Rgba{straight((p >> 16) & 0xFF), straight((p >> 8) & 0xFF), straight(p & 0xFF),
                     static_cast<uint8_t>(a)};
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

bool CheckOpaque(const Picture& picture, std::string& error) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.pixels[static_cast<size_t>(y) * picture.width + x].a != 255) {
                error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                        ") is not opaque; an opaque picture must paint its whole area";
                return false;
            }
    return true;
}

bool WritePng(const Picture& picture, bool withAlpha, FILE* file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int channels = withAlpha ? 4 : 3;
    std::vector<png_byte> bytes(static_cast<size_t>(picture.width) * picture.height * channels);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const Rgba& p = picture.pixels[i];
        png_byte* q = &bytes[i * channels];
        q[0] = p.r;
        q[1] = p.g;
        q[2] = p.b;
        if (withAlpha) q[3] = p.a;
    }
    std::vector<png_bytep> rows(picture.height);
    for (int y = 0; y < picture.height; ++y) rows[y] = &bytes[static_cast<size_t>(y) * picture.width * channels];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, picture.width, picture.height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A file header, a 40-byte information header, the palette, then bottom-up
// rows padded to four bytes: the plainest form every bitmap reader takes.
std::vector<uint8_t> BmpFile(int width, int height, int bitsPerPixel, const std::vector<Rgba>& palette,
                             const std::vector<uint8_t>& topDownRows) {
    const uint32_t rowBytes = static_cast<uint32_t>((width * bitsPerPixel / 8 + 3) & ~3);
    const uint32_t pixelOffset = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(height);
    // The headers and palette, zero where a field is 0; then the rows.
    std::vector<uint8_t> out(pixelOffset, 0);
    out[0] = 'B';
    out[1] = 'M';
    StoreLe32(&out[2], pixelOffset + imageSize);
    StoreLe32(&out[10], pixelOffset);
    StoreLe32(&out[14], 40);
    StoreLe32(&out[18], static_cast<uint32_t>(width));
    StoreLe32(&out[22], static_cast<uint32_t>(height));  // positive: rows bottom-up
    StoreLe16(&out[26], 1);
    StoreLe16(&out[28], static_cast<uint16_t>(bitsPerPixel));
    StoreLe32(&out[34], imageSize);  // BI_RGB at 30 stays 0
    StoreLe32(&out[38], 2835);       // 72 dpi
    StoreLe32(&out[42], 2835);
    StoreLe32(&out[46], static_cast<uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) {
        uint8_t* entry = &out[54 + i * 4];
        entry[0] = palette[i].b;
        entry[1] = palette[i].g;
        entry[2] = palette[i].r;
    }
    const size_t used = static_cast<size_t>(width) * bitsPerPixel / 8;
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = &topDownRows[static_cast<size_t>(y) * used];
        out.insert(out.end(), row, row + used);
        out.resize(out.size() + (rowBytes - used), 0);
    }
    return out;
}

std::vector<uint8_t> Bmp24(const Picture& picture) {
    std::vector<uint8_t> rows;
    rows.reserve(picture.pixels.size() * 3);
    for (const Rgba& p : picture.pixels) {
        rows.push_back(p.b);
        rows.push_back(p.g);
        rows.push_back(p.r);
    }
    return BmpFile(picture.width, picture.height, 24, {}, rows);
}

bool Bmp8(const Picture& picture, std::vector<uint8_t>& out, std::string& error) {
    std::vector<Rgba> palette;
    std::map<uint32_t, uint8_t> index;
    std::vector<uint8_t> rows;
    rows.reserve(picture.pixels.size());
    for (const Rgba& p : picture.pixels) {
        const uint32_t key = (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
        auto it = index.find(key);
        if (it == index.end()) {
            if (palette.size() == 256) {
                error = "more than 256 colours; draw the 8-bit picture with fewer shades";
                return false;
            }
            it = index.emplace(key, static_cast<uint8_t>(palette.size())).first;
            palette.push_back(p);
        }
        rows.push_back(it->second);
    }
    out = BmpFile(picture.width, picture.height, 8, palette, rows);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5)
        return Fail("usage: ostrel_skin_render png|png-opaque|bmp24|bmp8 <source.svg> <output> [<element id>]");
    const std::string form = argv[1];
    if (form != "png" && form != "png-opaque" && form != "bmp24" && form != "bmp8")
        return Fail("unknown form '" + form + "'");
    const char* element = argc == 5 ? argv[4] : nullptr;

    Picture picture;
    std::string error;
    if (!Render(argv[2], element, picture, error)) return Fail(error);
    if (form != "png" && !CheckOpaque(picture, error)) return Fail(std::string(argv[2]) + ": " + error);

    std::vector<uint8_t> bmp;
    if (form == "bmp24") bmp = Bmp24(picture);
    if (form == "bmp8" && !Bmp8(picture, bmp, error)) return Fail(std::string(argv[2]) + ": " + error);

    // Written under a temporary name, so that a failed run leaves no output
    // that the next build would take as up to date.
    const std::string output = argv[3];
    const std::string partial = output + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return Fail("cannot write " + partial);
    bool written;
    if (form == "png" || form == "png-opaque")
        written = WritePng(picture, form == "png", file);
    else
        written = std::fwrite(bmp.data(), 1, bmp.size(), file) == bmp.size();
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(partial.c_str(), output.c_str()) != 0) {
        std::remove(partial.c_str());
        return Fail("cannot write " + output);
    }
    return 0;
}
