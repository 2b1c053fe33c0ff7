// Bitmaps, brushes, fonts and stock objects behind their handles.

#include <cstring>
#include <map>
#include <mutex>

#include "platform/ui/gdi/GdiObjects.h"

using namespace ostrel::ui::gdi;

namespace {

// Bitmaps larger than this on either side are refused: a size read from a
// file must not turn into an allocation of gigabytes.
constexpr int kMaxBitmapSide = 16384;

// Sets the stock flag before registering, so the object carries it from the moment its handle
// exists.
HGDIOBJ MakeStock(std::shared_ptr<GdiObject> obj) {
    obj->stock = true;
    return RegisterObject(std::move(obj));
}

// The font of a fresh DC: the system font's 16-pixel cell, bold.
constexpr LONG kDefaultFontCell = 16;
// DEFAULT_GUI_FONT: an 8-point dialog font at 96 dpi.
constexpr LONG kGuiFontHeight = -11;

}  // namespace

namespace ostrel::ui::gdi {

// Returns the system font's stock object, which is created on the first call into GetStockObject.
std::shared_ptr<FontObject> DefaultFont() { return FindFont(GetStockObject(SYSTEM_FONT)); }

}  // namespace ostrel::ui::gdi

// All five stock objects are made together on the first call, whatever is asked for, as
// function-local statics that C++ initialises once even across threads. Later calls return the
// same handles, and unknown indexes give null.
HGDIOBJ GetStockObject(int which) {
    static const HGDIOBJ white = MakeStock(std::make_shared<BrushObject>(RGB(255, 255, 255), false));
    static const HGDIOBJ black = MakeStock(std::make_shared<BrushObject>(RGB(0, 0, 0), false));
    static const HGDIOBJ hollow = MakeStock(std::make_shared<BrushObject>(RGB(0, 0, 0), true));
    static const HGDIOBJ systemFont = [] {
        LOGFONT lf;
        lf.lfHeight = kDefaultFontCell;
        lf.lfWeight = FW_BOLD;
        return MakeStock(std::make_shared<FontObject>(lf));
    }();
    static const HGDIOBJ guiFont = [] {
        LOGFONT lf;
        // A negative LOGFONT height gives the character height rather than the cell height: 8
        // points at 96 dpi is 8 * 96 / 72 = 10.67, rounded to 11 pixels.
        lf.lfHeight = kGuiFontHeight;
        lf.lfWeight = FW_NORMAL;
        return MakeStock(std::make_shared<FontObject>(lf));
    }();
    switch (which) {
        case WHITE_BRUSH: return white;
        case BLACK_BRUSH: return black;
        case NULL_BRUSH: return hollow;
        case SYSTEM_FONT: return systemFont;
        case DEFAULT_GUI_FONT: return guiFont;
        default: return nullptr;
    }
}

// The DC is not used. Sides from 0 to 16384 are accepted. A bitmap 0 wide or 0 high is registered
// even without a surface, while a nonzero one whose surface could not be made gives null.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
    auto bmp = std::make_shared<BitmapObject>(width, height);
    if (width > 0 && height > 0 && !bmp->surface) return nullptr;
    return reinterpret_cast<HBITMAP>(RegisterObject(std::move(bmp)));
}

// Source rows lie width words apart and are copied one at a time because cairo's stride may be
// wider. The words go in unchanged, and cairo's ARGB32 format reads them as premultiplied. With
// null pixels, or a zero-sized or refused bitmap, the handle from CreateCompatibleBitmap is
// returned as it is, possibly null.
HBITMAP CreateBitmapFromPixels(int width, int height, const DWORD* pixels) {
    HBITMAP h = CreateCompatibleBitmap(nullptr, width, height);
    auto bmp = FindBitmap(reinterpret_cast<HGDIOBJ>(h));
    if (!bmp || !bmp->surface || !pixels) return h;
    cairo_surface_flush(bmp->surface);
    unsigned char* data = cairo_image_surface_get_data(bmp->surface);
    const int stride = cairo_image_surface_get_stride(bmp->surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(data + static_cast<ptrdiff_t>(y) * stride, pixels + static_cast<ptrdiff_t>(y) * width,
                    static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(bmp->surface);
    return h;
}

// Only the low 24 bits are kept, so the top byte of the COLORREF is dropped.
HBRUSH CreateSolidBrush(COLORREF color) {
    return reinterpret_cast<HBRUSH>(RegisterObject(std::make_shared<BrushObject>(color & 0xFFFFFF, false)));
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    return reinterpret_cast<HFONT>(RegisterObject(std::make_shared<FontObject>(*font)));
}

BOOL DeleteObject(AnyGdiObject obj) { return DeleteObjectImpl(obj.handle); }

// Follows the usual size protocol: a null out asks for the size needed, and a buffer smaller than
// that returns 0 and gets nothing copied. For a bitmap, bmBits points straight at the live surface
// pixels after a flush; brushes report 0.
int GetObject(AnyGdiObject any, int size, void* out) {
    const HGDIOBJ h = any.handle;
    auto obj = FindObject(h);
    if (!obj) return 0;
    switch (obj->kind) {
        case ObjectKind::Bitmap: {
            auto bmp = std::static_pointer_cast<BitmapObject>(obj);
            BITMAP info;
            info.bmWidth = bmp->width;
            info.bmHeight = bmp->height;
            info.bmWidthBytes = bmp->surface ? cairo_image_surface_get_stride(bmp->surface) : 0;
            if (bmp->surface) {
                cairo_surface_flush(bmp->surface);
                info.bmBits = cairo_image_surface_get_data(bmp->surface);
            }
            if (!out) return static_cast<int>(sizeof info);
            if (size < static_cast<int>(sizeof info)) return 0;
            std::memcpy(out, &info, sizeof info);
            return static_cast<int>(sizeof info);
        }
        case ObjectKind::Font: {
            auto font = std::static_pointer_cast<FontObject>(obj);
            if (!out) return static_cast<int>(sizeof(LOGFONT));
            if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
            std::memcpy(out, &font->logFont, sizeof(LOGFONT));
            return static_cast<int>(sizeof(LOGFONT));
        }
        case ObjectKind::Brush: return 0;
    }
    return 0;
}

// Call this after writing through bmBits, so that cairo re-reads the pixels instead of any cached
// copy.
void GdiBitmapPixelsChanged(HBITMAP h) {
    auto bmp = FindBitmap(reinterpret_cast<HGDIOBJ>(h));
    if (bmp && bmp->surface) cairo_surface_mark_dirty(bmp->surface);
}

// A fixed palette; any other index gives 0, which is black.
COLORREF GetSysColor(int index) {
    switch (index) {
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
        case COLOR_BTNFACE: return RGB(240, 240, 240);
        case COLOR_BTNSHADOW: return RGB(160, 160, 160);
        case COLOR_GRAYTEXT: return RGB(109, 109, 109);
        case COLOR_BTNTEXT: return RGB(0, 0, 0);
        case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
        case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
        case COLOR_3DLIGHT: return RGB(227, 227, 227);
        default: return 0;
    }
}

// Each index gets its brush once, kept as a stock object for the rest of the run. The map lookup
// inserts a null slot on first use, which is then filled, and the mutex lets any thread ask. An
// index that GetSysColor does not know gets a black brush.
HBRUSH GetSysColorBrush(int index) {
    static std::mutex mutex;
    static std::map<int, HGDIOBJ> brushes;
    std::lock_guard lock(mutex);
    HGDIOBJ& slot = brushes[index];
    if (!slot) slot = MakeStock(std::make_shared<BrushObject>(GetSysColor(index), false));
    return reinterpret_cast<HBRUSH>(slot);
}
