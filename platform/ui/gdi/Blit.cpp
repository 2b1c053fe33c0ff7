// Filling and block transfers, done on the pixels themselves: cairo has no
// raster operations, and nearest-pixel scaling must not blur.

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/ui/gdi/GdiObjects.h"

using namespace ostrel::ui::gdi;

namespace {

// A raw view of a cairo image surface as 32-bit pixels; stride counts pixels rather than bytes, so
// row y starts at data[y * stride].
struct Pixels {
    uint32_t* data = nullptr;
    int stride = 0;  // in pixels
    int width = 0;
    int height = 0;
    bool hasAlpha = false;

    // On a surface without alpha the top byte is not part of the colour, so reads force it to 0xFF
    // and every pixel then compares and blends as opaque.
    uint32_t Read(int x, int y) const {
        const uint32_t p = data[static_cast<ptrdiff_t>(y) * stride + x];
        return hasAlpha ? p : (p | 0xFF000000u);
    }
    uint32_t& At(int x, int y) { return data[static_cast<ptrdiff_t>(y) * stride + x]; }
};

// Flushes pending cairo drawing before the pixels are touched. A null surface, or one without
// image data, yields a view whose data is null, and callers treat that as nothing to draw or read.
Pixels Access(cairo_surface_t* s) {
    Pixels p;
    if (!s) return p;
    cairo_surface_flush(s);
    p.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    p.stride = cairo_image_surface_get_stride(s) / 4;
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    p.hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    if (!p.data) p = Pixels{};
    return p;
}

// The part of a surface a DC may read from, in surface pixels.
RECT ReadableBounds(const DeviceContext& dc, const Pixels& px) {
    RECT whole{0, 0, px.width, px.height};
    // A memory DC may read its whole surface; any other DC may read only the part that lies inside
    // its deviceBounds.
    if (dc.memory) return whole;
    RECT out;
    IntersectRect(&out, &whole, &dc.deviceBounds);
    return out;
}

// Where a transfer reads from: the source surface's pixels, or a copy of
// them when source and destination are one surface, so that a transfer
// within a surface reads the pixels as they were before it. `bounds` is the
// readable area in surface pixels; pixels outside it leave the destination alone.
struct SourceView {
    const uint32_t* data = nullptr;
    ptrdiff_t stride = 0;  // in pixels
    int originX = 0;       // surface coordinates of data[0]
    int originY = 0;
    bool hasAlpha = false;
    RECT bounds{};
    std::vector<uint32_t> copy;

    // Takes surface coordinates; subtracting the origin maps them into the private copy when one
    // was made, and the origin stays 0,0 when reading in place.
    uint32_t Read(int x, int y) const {
        const uint32_t p = data[static_cast<ptrdiff_t>(y - originY) * stride + (x - originX)];
        return hasAlpha ? p : (p | 0xFF000000u);
    }
};

bool MakeSourceView(const DeviceContext& dc, cairo_surface_t* dstSurface, const RECT& wanted, SourceView& view) {
    Pixels px = Access(dc.Target());
    if (!px.data) return false;
    const RECT readable = ReadableBounds(dc, px);
    // An empty intersection means none of the requested source is readable, which is reported as
    // false.
    if (!IntersectRect(&view.bounds, &readable, &wanted)) return false;
    view.hasAlpha = px.hasAlpha;
    if (dc.Target() != dstSurface) {
        view.data = px.data;
        view.stride = px.stride;
        return true;
    }
    // Source and destination are the same surface, so only the readable rectangle is copied, row
    // by row, before anything is written; an overlapping move such as a scroll then reads the old
    // pixels and not the ones it has just written.
    const int w = view.bounds.right - view.bounds.left, h = view.bounds.bottom - view.bounds.top;
    view.copy.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(view.copy.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                    &px.At(view.bounds.left, view.bounds.top + y), static_cast<size_t>(w) * 4);
    view.data = view.copy.data();
    view.stride = w;
    view.originX = view.bounds.left;
    view.originY = view.bounds.top;
    return true;
}

// Largest transfer accepted: a malformed size must not allocate gigabytes.
constexpr long long kMaxBlitPixels = 64LL * 1024 * 1024;

// A named type rather than a lambda, so that Transfer can use if constexpr to pick the raw-memcpy
// path for plain copies only.
struct CopyOp {
    uint32_t operator()(uint32_t, uint32_t s) const { return s; }
};

template <typename Op>
BOOL Transfer(HDC dstHandle, int x, int y, int w, int h, HDC srcHandle, int xs, int ys, int ws, int hs, Op op) {
    DeviceContext* dst = FindDC(dstHandle);
    DeviceContext* src = FindDC(srcHandle);
    if (!dst || !src) return FALSE;
    // Negative sizes fail, while zero sizes succeed without drawing anything. The size products
    // are taken in 64 bits, so a request such as 70000 x 70000 is caught by the limit instead of
    // overflowing int.
    if (w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE;
    if (w == 0 || h == 0 || ws == 0 || hs == 0) return TRUE;
    if (static_cast<long long>(ws) * hs > kMaxBlitPixels || static_cast<long long>(w) * h > kMaxBlitPixels)
        return FALSE;
    Pixels out = Access(dst->Target());
    // With no destination pixels, or (below) no readable source, the call still returns TRUE but
    // draws nothing.
    if (!out.data) return TRUE;
    const int sx0 = src->SurfaceX(xs), sy0 = src->SurfaceY(ys);
    SourceView source;
    if (!MakeSourceView(*src, dst->Target(), RECT{sx0, sy0, sx0 + ws, sy0 + hs}, source)) return TRUE;
    const int dx0 = dst->SurfaceX(x);
    const int dy0 = dst->SurfaceY(y);
    // Equal sizes map columns one to one. Otherwise mapX holds the source column for each
    // destination column, computed once per transfer. Example: w 4 from ws 2 gives 0,0,1,1; w 2
    // from ws 4 gives 1,3, the centre of each pair of source columns.
    const bool unscaled = w == ws && h == hs;
    // Nearest pixel: destination pixel i samples source pixel floor((i + 0.5) * ws / w).
    std::vector<int> mapX;
    if (!unscaled) {
        mapX.resize(static_cast<size_t>(w));
        for (int i = 0; i < w; ++i)
            mapX[static_cast<size_t>(i)] = sx0 + static_cast<int>((2LL * i + 1) * ws / (2LL * w));
    }
    // The clipped rectangles are used in surface pixels and are cut again to the surface's size
    // before any pixel is written.
    for (const cairo_rectangle_int_t& r : ClippedRects(*dst, RECT{x, y, x + w, y + h})) {
        const int xBegin = std::max(r.x, 0), xEnd = std::min(r.x + r.width, out.width);
        for (int yy = std::max(r.y, 0); yy < std::min(r.y + r.height, out.height); ++yy) {
            const int sy =
                unscaled ? sy0 + (yy - dy0) : sy0 + static_cast<int>((2LL * (yy - dy0) + 1) * hs / (2LL * h));
            // A destination row whose source row lies outside the readable bounds is left
            // unchanged.
            if (sy < source.bounds.top || sy >= source.bounds.bottom) continue;
            if (unscaled) {
                // Source columns follow destination columns one for one.
                const int from = std::max(xBegin, source.bounds.left - sx0 + dx0);
                const int to = std::min(xEnd, source.bounds.right - sx0 + dx0);
                if constexpr (std::is_same_v<Op, CopyOp>) {
                    // A raw row copy is used only when no alpha fix-up is needed. An opaque source
                    // copied into an ARGB32 destination goes pixel by pixel instead, so that Read
                    // can set each pixel's alpha to 0xFF.
                    if (from < to && (source.hasAlpha || !out.hasAlpha)) {
                        std::memcpy(&out.At(from, yy),
                                    source.data + static_cast<ptrdiff_t>(sy - source.originY) * source.stride +
                                        (from - dx0 + sx0 - source.originX),
                                    static_cast<size_t>(to - from) * 4);
                        continue;
                    }
                }
                for (int xx = from; xx < to; ++xx) {
                    uint32_t& d = out.At(xx, yy);
                    // The destination pixel is read with the same forced alpha as the source, so
                    // every operation sees two consistently opaque pixels.
                    d = op(out.hasAlpha ? d : (d | 0xFF000000u), source.Read(xx - dx0 + sx0, sy));
                }
                continue;
            }
            for (int xx = xBegin; xx < xEnd; ++xx) {
                const int sx = mapX[static_cast<size_t>(xx - dx0)];
                if (sx < source.bounds.left || sx >= source.bounds.right) continue;
                uint32_t& d = out.At(xx, yy);
                d = op(out.hasAlpha ? d : (d | 0xFF000000u), source.Read(sx, sy));
            }
        }
    }
    // Tells cairo that its pixels were changed behind its back.
    cairo_surface_mark_dirty(dst->Target());
    return TRUE;
}

BOOL RopTransfer(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
    // Only these three raster operations are handled; any other rop fails without drawing.
    switch (rop) {
        case SRCCOPY:
            return Transfer(dst, x, y, w, h, src, xs, ys, ws, hs, CopyOp{});
        case SRCAND:
            return Transfer(dst, x, y, w, h, src, xs, ys, ws, hs, [](uint32_t d, uint32_t s) { return d & s; });
        case SRCPAINT:
            return Transfer(dst, x, y, w, h, src, xs, ys, ws, hs, [](uint32_t d, uint32_t s) { return d | s; });
        default:
            return FALSE;
    }
}

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// x * a / 255, rounded.
uint32_t Scale(uint32_t x, uint32_t a) {
    // A rounded division by 255 done without a divide. Example: x 255 and a 255 give t 65153, then
    // (65153 + 254) >> 8 = 255; x 128 and a 128 give 64.
    const uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

int FillRect(HDC h, const RECT* rect, HBRUSH brushHandle) {
    auto obj = FindObject(reinterpret_cast<HGDIOBJ>(brushHandle));
    // A missing handle, a handle that is not a brush, or a null rect returns 0. A null brush
    // returns 1 and draws nothing.
    if (!obj || obj->kind != ObjectKind::Brush || !rect) return 0;
    auto brush = std::static_pointer_cast<BrushObject>(obj);
    if (brush->isNull) return 1;
    return FillSolidRect(h, rect, brush->color);
}

BOOL FillSolidRect(HDC h, const RECT* rect, COLORREF color) {
    DeviceContext* dc = FindDC(h);
    if (!dc || !rect) return FALSE;
    Pixels out = Access(dc->Target());
    if (!out.data) return TRUE;
    const uint32_t value = ToPixel(color);
    // Each clipped rectangle is cut to the surface and filled row by row; max(0, ...) keeps a
    // rectangle lying wholly beside the surface from giving a negative length.
    for (const cairo_rectangle_int_t& r : ClippedRects(*dc, *rect)) {
        const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, out.width);
        const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.height, out.height);
        for (int y = y0; y < y1; ++y)
            std::fill(&out.At(x0, y), &out.At(x0, y) + std::max(0, x1 - x0), value);
    }
    cairo_surface_mark_dirty(dc->Target());
    return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* rect) {
    // A dotted one-pixel frame drawn by inverting every other pixel, so that
    // drawing it twice restores the picture.
    DeviceContext* dc = FindDC(h);
    if (!dc || !rect) return FALSE;
    if (IsRectEmpty(rect)) return TRUE;
    Pixels out = Access(dc->Target());
    if (!out.data) return TRUE;
    // Taking the union merges the edges where they overlap, so a corner pixel shared by two edges
    // is inverted once; inverting it twice would cancel out.
    cairo_region_t* frame = cairo_region_create();
    const int l = dc->SurfaceX(rect->left), t = dc->SurfaceY(rect->top);
    const int r = dc->SurfaceX(rect->right), b = dc->SurfaceY(rect->bottom);
    const cairo_rectangle_int_t edges[] = {
        {l, t, r - l, 1}, {l, b - 1, r - l, 1}, {l, t, 1, b - t}, {r - 1, t, 1, b - t}};
    for (const auto& e : edges) cairo_region_union_rectangle(frame, &e);
    cairo_region_intersect(frame, dc->clip);
    const int n = cairo_region_num_rectangles(frame);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t part;
        cairo_region_get_rectangle(frame, i, &part);
        for (int y = std::max(part.y, 0); y < std::min(part.y + part.height, out.height); ++y)
            for (int x = std::max(part.x, 0); x < std::min(part.x + part.width, out.width); ++x)
                if (((x - l) + (y - t)) % 2 == 0) out.At(x, y) ^= 0x00FFFFFFu;
    }
    cairo_region_destroy(frame);
    cairo_surface_mark_dirty(dc->Target());
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return RopTransfer(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop) {
    return RopTransfer(dst, x, y, width, height, src, xSrc, ySrc, widthSrc, heightSrc, rop);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, UINT transparent) {
    // Only the RGB bits are compared, so the source's alpha is ignored; a source pixel that
    // matches the key keeps the destination pixel.
    const uint32_t key = ToPixel(transparent) & 0x00FFFFFFu;
    return Transfer(dst, x, y, width, height, src, xSrc, ySrc, widthSrc, heightSrc,
                    [key](uint32_t d, uint32_t s) { return (s & 0x00FFFFFFu) == key ? d : s; });
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                int heightSrc, BLENDFUNCTION blend) {
    // AC_SRC_OVER is the only blend operation handled; any other fails.
    if (blend.BlendOp != AC_SRC_OVER) return FALSE;
    const uint32_t constant = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    return Transfer(dst, x, y, width, height, src, xSrc, ySrc, widthSrc, heightSrc,
                    [constant, perPixel](uint32_t d, uint32_t s) {
                        // The source is premultiplied (or taken as opaque without
                        // AC_SRC_ALPHA); the constant alpha scales all of it.
                        const uint32_t srcAlpha = perPixel ? Channel(s, 24) : 255;
                        // Each channel becomes s*constant/255 + d*(255-a)/255, where a is the
                        // source alpha scaled by the constant. Example: srcAlpha 128, constant
                        // 255, source channel 128, destination 200 gives 128 + 100 = 228. The min
                        // clamps a source channel that exceeds its own alpha.
                        const uint32_t a = Scale(srcAlpha, constant);
                        uint32_t result = 0;
                        for (int shift = 0; shift < 32; shift += 8) {
                            const uint32_t sc = shift == 24 ? srcAlpha : Channel(s, shift);
                            const uint32_t v = Scale(sc, constant) + Scale(Channel(d, shift), 255 - a);
                            result |= std::min<uint32_t>(v, 255) << shift;
                        }
                        return result;
                    });
}

COLORREF GetPixel(HDC h, int x, int y) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return CLR_INVALID;
    Pixels px = Access(dc->Target());
    if (!px.data) return CLR_INVALID;
    const int sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
    const RECT bounds = ReadableBounds(*dc, px);
    // A point outside the readable area returns CLR_INVALID, just as a missing DC does.
    if (!PtInRect(&bounds, POINT{sx, sy})) return CLR_INVALID;
    return FromPixel(px.Read(sx, sy));
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    auto bmp = FindBitmap(reinterpret_cast<HGDIOBJ>(icon));
    if (!bmp || !FindDC(dc)) return FALSE;
    // The icon's bitmap is selected into a temporary memory DC and alpha blended at its full size
    // with per-pixel alpha. The previous selection is put back before that DC is deleted, and a
    // failed selection returns FALSE.
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, reinterpret_cast<HBITMAP>(icon));
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    const BOOL ok = old ? AlphaBlend(dc, x, y, bmp->width, bmp->height, src, 0, 0, bmp->width, bmp->height, blend)
                        : FALSE;
    SelectObject(src, old);
    DeleteDC(src);
    return ok;
}
