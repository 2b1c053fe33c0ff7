// DC creation and state: selection, colours, modes, window origin, clipping.

#include <algorithm>
#include <utility>

#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/gdi/SurfaceDC.h"

using namespace ostrel::ui::gdi;

namespace {

// Assumes the stock handle for `which` is a brush. Callers get the shared stock object itself, not
// a new brush.
std::shared_ptr<BrushObject> StockBrush(int which) {
    return std::static_pointer_cast<BrushObject>(FindObject(GetStockObject(which)));
}

std::shared_ptr<BitmapObject> StockBitmap() {
    // A memory DC starts with a 1 x 1 bitmap, so that selecting it back into
    // the DC frees the caller's bitmap.
    static HGDIOBJ handle = [] {
        // Created once on first use and marked stock, so DeleteObject leaves it alone and
        // SelectObject lets it sit in any number of memory DCs at once.
        auto bmp = std::make_shared<BitmapObject>(1, 1);
        bmp->stock = true;
        return RegisterObject(bmp);
    }();
    return FindBitmap(handle);
}

// The new object's count goes up before the old one is released. Reselecting the object already in
// the slot therefore leaves its count unchanged, instead of dropping it to zero and running a
// pending delete.
template <typename T>
void Select(std::shared_ptr<T>& slot, std::shared_ptr<T> obj) {
    if (obj) ++obj->selections;
    auto old = std::move(slot);
    slot = std::move(obj);
    ReleaseSelection(old);
}

// Fresh DCs start with the default font and the stock white brush. Memory DCs get their bitmap
// from the caller; window DCs have none.
void InitDefaults(DeviceContext& dc) {
    Select(dc.font, DefaultFont());
    Select(dc.brush, StockBrush(WHITE_BRUSH));
}

}  // namespace

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, RECT clip) {
    // Other surface types or formats give no DC.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->windowSurface = surface;
    dc->deviceOrigin = origin;
    RECT whole{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    // The drawable area is the caller's clip cut to the surface, and ResetClip below reads it, so
    // it must be set first. For example, a clip of (0, 0, 500, 300) on a 400 x 200 surface gives
    // (0, 0, 400, 200).
    IntersectRect(&dc->deviceBounds, &clip, &whole);
    dc->ResetClip();
    InitDefaults(*dc);
    // Pending cairo drawing is flushed before the DC starts working on the surface.
    cairo_surface_flush(surface);
    return RegisterDC(std::move(dc));
}

void DestroySurfaceDC(HDC h) {
    DeviceContext* dc = FindDC(h);
    // Memory DCs are refused here and go through DeleteDC instead.
    if (!dc || dc->memory) return;
    // Read before DestroyDC frees the context. The surface is marked dirty afterwards so cairo
    // rereads pixels written through the DC.
    cairo_surface_t* surface = dc->windowSurface;
    DestroyDC(h);
    cairo_surface_mark_dirty(surface);
}

// The argument is not used. `memory` is set before the stock bitmap is selected, so ResetClip
// sizes the clip to that 1 x 1 bitmap.
HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    Select(dc->bitmap, StockBitmap());
    dc->ResetClip();
    InitDefaults(*dc);
    return RegisterDC(std::move(dc));
}

BOOL DeleteDC(HDC h) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return FALSE;
    // Copied out before DestroyDC frees the context; only window DCs mark their borrowed surface
    // dirty.
    const bool memory = dc->memory;
    cairo_surface_t* surface = dc->windowSurface;
    DestroyDC(h);
    if (!memory && surface) cairo_surface_mark_dirty(surface);
    return TRUE;
}

HGDIOBJ SelectObject(HDC h, AnyGdiObject any) {
    const HGDIOBJ objHandle = any.handle;
    DeviceContext* dc = FindDC(h);
    auto obj = FindObject(objHandle);
    if (!dc || !obj) return nullptr;
    switch (obj->kind) {
        case ObjectKind::Bitmap: {
            // Only memory DCs hold bitmaps, and a bitmap sits in one DC at a time.
            if (!dc->memory) return nullptr;
            auto bmp = std::static_pointer_cast<BitmapObject>(obj);
            // Reselecting the current bitmap changes nothing and returns its own handle.
            if (bmp == dc->bitmap) return objHandle;
            // A non-stock bitmap already selected into some DC is refused with null; the stock
            // bitmap may be shared.
            if (bmp->selections > 0 && !bmp->stock) return nullptr;
            HGDIOBJ old = dc->bitmap ? dc->bitmap->handle : nullptr;
            // The outgoing surface is flushed before it leaves the DC, and the clip is then reset
            // to the new bitmap's size.
            if (dc->bitmap && dc->bitmap->surface) cairo_surface_flush(dc->bitmap->surface);
            Select(dc->bitmap, bmp);
            dc->ResetClip();
            // Returns the previous bitmap; the caller selects it back to free the one it put in.
            return old;
        }
        case ObjectKind::Font: {
            // The previous font's handle, or null if the DC had none.
            HGDIOBJ old = dc->font ? dc->font->handle : nullptr;
            Select(dc->font, std::static_pointer_cast<FontObject>(obj));
            return old;
        }
        case ObjectKind::Brush: {
            HGDIOBJ old = dc->brush ? dc->brush->handle : nullptr;
            Select(dc->brush, std::static_pointer_cast<BrushObject>(obj));
            return old;
        }
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_BITMAP: return dc->bitmap ? dc->bitmap->handle : nullptr;
        case OBJ_FONT: return dc->font ? dc->font->handle : nullptr;
        case OBJ_BRUSH: return dc->brush ? dc->brush->handle : nullptr;
        default: return nullptr;
    }
}

COLORREF SetTextColor(HDC h, COLORREF color) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return CLR_INVALID;
    // Only the low 24 bits are kept, so 0x01FF0000 is stored as 0x00FF0000. Returns the previous
    // colour, or CLR_INVALID for a dead DC.
    return std::exchange(dc->textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC h) {
    DeviceContext* dc = FindDC(h);
    return dc ? dc->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC h, COLORREF color) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->bkColor, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC h) {
    DeviceContext* dc = FindDC(h);
    return dc ? dc->bkColor : CLR_INVALID;
}

int SetBkMode(HDC h, int mode) {
    DeviceContext* dc = FindDC(h);
    // Any mode other than TRANSPARENT or OPAQUE fails with 0 and leaves the current mode
    // unchanged.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bkMode, mode);
}

int GetBkMode(HDC h) {
    DeviceContext* dc = FindDC(h);
    return dc ? dc->bkMode : 0;
}

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* previous) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return FALSE;
    // `previous` may be null.
    if (previous) *previous = dc->windowOrg;
    dc->windowOrg = POINT{x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC h, POINT* origin) {
    DeviceContext* dc = FindDC(h);
    if (!dc || !origin) return FALSE;
    *origin = dc->windowOrg;
    return TRUE;
}

namespace {

int RegionKind(const cairo_region_t* region) {
    const int n = cairo_region_num_rectangles(region);
    // Zero rectangles give NULLREGION, one gives SIMPLEREGION, and more give COMPLEXREGION.
    return n == 0 ? NULLREGION : (n == 1 ? SIMPLEREGION : COMPLEXREGION);
}

cairo_rectangle_int_t SurfaceRect(const DeviceContext& dc, int left, int top, int right, int bottom) {
    // Reversed edges are swapped, so left 10 and right 4 give x at 4 and width 6. The corner is
    // then moved into surface pixels.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return {dc.SurfaceX(left), dc.SurfaceY(top), right - left, bottom - top};
}

}  // namespace

int GetClipBox(HDC h, RECT* box) {
    DeviceContext* dc = FindDC(h);
    if (!dc || !box) return ERROR_REGION;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(dc->clip, &e);
    // An empty clip reports a zeroed box.
    if (e.width == 0 || e.height == 0) {
        *box = RECT{};
        return NULLREGION;
    }
    // Converts surface pixels back to logical ones, the inverse of SurfaceX. With deviceOrigin
    // (100, 50) and windowOrg (0, 0), a clip starting at surface x 100 starts at logical x 0.
    const int dx = dc->windowOrg.x - dc->deviceOrigin.x;
    const int dy = dc->windowOrg.y - dc->deviceOrigin.y;
    *box = RECT{e.x + dx, e.y + dy, e.x + e.width + dx, e.y + e.height + dy};
    return RegionKind(dc->clip);
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return ERROR_REGION;
    const cairo_rectangle_int_t r = SurfaceRect(*dc, left, top, right, bottom);
    // Both clip calls only shrink the region. In this file only ResetClip widens it again, for
    // example when a bitmap is selected.
    cairo_region_subtract_rectangle(dc->clip, &r);
    return RegionKind(dc->clip);
}

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return ERROR_REGION;
    const cairo_rectangle_int_t r = SurfaceRect(*dc, left, top, right, bottom);
    cairo_region_intersect_rectangle(dc->clip, &r);
    return RegionKind(dc->clip);
}

namespace ostrel::ui::gdi {

cairo_t* CreateCairo(const DeviceContext& dc) {
    cairo_surface_t* target = dc.Target();
    // Null when there is no target or the clip is empty; otherwise the caller owns the returned
    // context and must destroy it.
    if (!target || cairo_region_is_empty(dc.clip)) return nullptr;
    cairo_t* cr = cairo_create(target);
    const int n = cairo_region_num_rectangles(dc.clip);
    // The clip rectangles are added before the translation, so they stay in surface pixels.
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(dc.clip, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    // User space is then shifted by deviceOrigin - windowOrg, the same offset SurfaceX applies, so
    // drawing uses logical coordinates.
    cairo_translate(cr, dc.deviceOrigin.x - dc.windowOrg.x, dc.deviceOrigin.y - dc.windowOrg.y);
    return cr;
}

std::vector<cairo_rectangle_int_t> ClippedRects(const DeviceContext& dc, const RECT& logical) {
    std::vector<cairo_rectangle_int_t> out;
    // An empty logical rectangle yields no parts.
    if (IsRectEmpty(&logical)) return out;
    const cairo_rectangle_int_t r{dc.SurfaceX(logical.left), dc.SurfaceY(logical.top),
                                  logical.right - logical.left, logical.bottom - logical.top};
    // Works on a copy so the DC's clip is untouched; the copy is destroyed before returning.
    cairo_region_t* region = cairo_region_copy(dc.clip);
    cairo_region_intersect_rectangle(region, &r);
    const int n = cairo_region_num_rectangles(region);
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t part;
        cairo_region_get_rectangle(region, i, &part);
        out.push_back(part);
    }
    cairo_region_destroy(region);
    return out;
}

}  // namespace ostrel::ui::gdi
