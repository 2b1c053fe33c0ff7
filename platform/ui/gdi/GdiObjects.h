#pragma once

// The layer's own side of GDI handles: the objects behind HBITMAP, HFONT,
// HBRUSH and HDC, and the table that maps handles to them. Internal to gdi/.
// UI thread only; the table itself is locked so a stray call from another
// thread cannot corrupt it.

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::gdi {

enum class ObjectKind { Bitmap, Font, Brush };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const ObjectKind kind;
    HGDIOBJ handle = nullptr;
    bool stock = false;          // stock objects ignore DeleteObject
    int selections = 0;          // DCs that have it selected
    bool deletePending = false;  // DeleteObject came while selected
};

struct BitmapObject final : GdiObject {
    BitmapObject(int w, int h);
    ~BitmapObject() override;
    int width = 0;
    int height = 0;
    cairo_surface_t* surface = nullptr;  // ARGB32; null for an empty bitmap
};

struct FontObject final : GdiObject {
    explicit FontObject(const LOGFONT& lf);
    ~FontObject() override;
    LOGFONT logFont;
    PangoFontDescription* description = nullptr;
    std::string descriptionKey;  // the description as text, which names its laid-out texts
};

struct BrushObject final : GdiObject {
    BrushObject(COLORREF c, bool hollow) : GdiObject(ObjectKind::Brush), color(c), isNull(hollow) {}
    COLORREF color;
    bool isNull;
};

struct DeviceContext {
    DeviceContext() = default;
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // The surface drawn on: the window surface, or the selected bitmap's.
    cairo_surface_t* Target() const;
    // Logical point to surface pixel.
    int SurfaceX(int x) const { return x - windowOrg.x + deviceOrigin.x; }
    int SurfaceY(int y) const { return y - windowOrg.y + deviceOrigin.y; }
    // Resets the clip to the whole drawable area (surface pixels).
    void ResetClip();

    HDC handle = nullptr;
    bool memory = false;
    cairo_surface_t* windowSurface = nullptr;  // borrowed, window DCs only
    POINT deviceOrigin{};                      // surface pixel of device (0, 0)
    RECT deviceBounds{};                       // window DCs: the drawable area in surface pixels
    cairo_region_t* clip = nullptr;            // surface pixels
    POINT windowOrg{};
    std::shared_ptr<BitmapObject> bitmap;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BrushObject> brush;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
};

// Handle lookups: null for a dead handle or one of another kind.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ h);
std::shared_ptr<BitmapObject> FindBitmap(HGDIOBJ h);
std::shared_ptr<FontObject> FindFont(HGDIOBJ h);
DeviceContext* FindDC(HDC h);

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> obj);
HDC RegisterDC(std::unique_ptr<DeviceContext> dc);
void DestroyDC(HDC h);
// Drops one selection of an object; a delete that waited for it happens now.
void ReleaseSelection(const std::shared_ptr<GdiObject>& obj);
BOOL DeleteObjectImpl(HGDIOBJ h);

// The font a fresh DC starts with.
std::shared_ptr<FontObject> DefaultFont();

// A cairo context on the DC's target, clipped to its clip region, with user
// space in logical coordinates. Null when there is nothing to draw on.
cairo_t* CreateCairo(const DeviceContext& dc);

// The DC's clip region cut to a logical rectangle, in surface pixels.
std::vector<cairo_rectangle_int_t> ClippedRects(const DeviceContext& dc, const RECT& logical);

inline uint32_t ToPixel(COLORREF c) {
    return 0xFF000000u | (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}
inline COLORREF FromPixel(uint32_t p) {
    return RGB(static_cast<BYTE>((p >> 16) & 0xFF), static_cast<BYTE>((p >> 8) & 0xFF), static_cast<BYTE>(p & 0xFF));
}

}  // namespace ostrel::ui::gdi
