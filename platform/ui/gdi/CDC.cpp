/*
 * Keeps two process-wide maps from HDC to CDC, guarded by a mutex: `attached` points at CDC
 * objects that took a handle through Attach, and `temporary` owns the wrappers that FromHandle
 * makes for any other handle. FromHandle returns the same wrapper pointer for a handle until
 * ForgetTemporaryDC drops it. An owning CDC deletes its DC on destruction through DeleteDC, which
 * detaches it from the map first. Every other member forwards to the global GDI function of the
 * same name, passing m_hDC, and passes a null handle where the source CDC is null.
 */
#include "platform/ui/gdi/CDC.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// `attached` only points at CDCs owned elsewhere, while `temporary` owns its wrappers.
struct DCMaps {
    std::mutex mutex;
    std::unordered_map<HDC, CDC*> attached;
    std::unordered_map<HDC, std::unique_ptr<CDC>> temporary;
};

DCMaps& Maps() {
    static auto* maps = new DCMaps;  // outlives static objects destroyed at exit
    return *maps;
}

// A null source CDC becomes a null HDC, which is passed on to the GDI call as it is.
HDC SrcHandle(CDC* src) { return src ? src->m_hDC : nullptr; }

}  // namespace

namespace ostrel::ui::gdi {

// The wrapper is moved out while the lock is held, then its handles are cleared and it is
// destroyed after the lock is released; as a temporary it never deletes the DC.
void ForgetTemporaryDC(HDC dc) {
    std::unique_ptr<CDC> dead;
    {
        auto& m = Maps();
        std::lock_guard lock(m.mutex);
        auto it = m.temporary.find(dc);
        if (it == m.temporary.end()) return;
        dead = std::move(it->second);
        m.temporary.erase(it);
    }
    dead->m_hDC = dead->m_hAttribDC = nullptr;
}

}  // namespace ostrel::ui::gdi

// A temporary wrapper never deletes its DC; an owning CDC deletes one only while it still holds a
// handle.
CDC::~CDC() {
    if (m_bTemporary) return;
    if (m_hDC) DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) {
    if (!dc) return nullptr;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    if (auto it = m.attached.find(dc); it != m.attached.end()) return it->second;
    // operator[] creates an empty slot on first use, which is filled here, so repeated calls for
    // the same handle return the same wrapper.
    auto& slot = m.temporary[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = slot->m_hAttribDC = dc;
        slot->m_bTemporary = true;
    }
    return slot.get();
}

BOOL CDC::Attach(HDC dc) {
    // Refuses when this CDC already holds a DC or is given null. When another CDC already holds
    // the same handle, this one replaces it in the map: the last Attach wins.
    if (m_hDC || !dc) return FALSE;
    m_hDC = m_hAttribDC = dc;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    m.attached[dc] = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    // A temporary wrapper was never entered in the attached map, so only its handle fields are
    // cleared.
    if (!dc || m_bTemporary) return dc;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    // The entry is erased only while it still points at this CDC, so detaching an earlier CDC does
    // not unregister a later one attached to the same handle.
    if (auto it = m.attached.find(dc); it != m.attached.end() && it->second == this) m.attached.erase(it);
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    HDC h = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!h) return FALSE;
    // Attach fails when this CDC already holds a DC, and the new DC is then deleted so that it
    // does not leak.
    if (!Attach(h)) {
        ::DeleteDC(h);
        return FALSE;
    }
    return TRUE;
}

BOOL CDC::DeleteDC() {
    // A temporary wrapper returns FALSE here, so a DC reached through FromHandle is never deleted
    // through it.
    if (m_bTemporary) return FALSE;
    HDC dc = Detach();
    return dc ? ::DeleteDC(dc) : FALSE;
}

HGDIOBJ CDC::SelectObject(AnyGdiObject object) { return ::SelectObject(m_hDC, object); }

// The previously selected handle is wrapped by FromHandle, which gives either its attached wrapper
// or a temporary one. A null argument returns null without touching the DC.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object) return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap) return nullptr;
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->m_hObject)));
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font) return nullptr;
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush) return nullptr;
    return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject)));
}

CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }

POINT CDC::SetWindowOrg(int x, int y) {
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

POINT CDC::GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
}

int CDC::GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }
int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
    return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
}
// A null rect returns 0 without reaching the DC.
int CDC::ExcludeClipRect(const RECT* r) { return r ? ExcludeClipRect(r->left, r->top, r->right, r->bottom) : 0; }
int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
int CDC::IntersectClipRect(const RECT* r) { return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : 0; }

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, SrcHandle(src), xSrc, ySrc, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int widthSrc, int heightSrc,
                     DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, SrcHandle(src), xSrc, ySrc, widthSrc, heightSrc, rop);
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int widthSrc,
                         int heightSrc, UINT transparent) {
    return ::TransparentBlt(m_hDC, x, y, width, height, SrcHandle(src), xSrc, ySrc, widthSrc, heightSrc, transparent);
}

BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int widthSrc, int heightSrc,
                     BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, width, height, SrcHandle(src), xSrc, ySrc, widthSrc, heightSrc, blend);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) { ::FillSolidRect(m_hDC, rect, color); }

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
    // Converts the width and height into right and bottom edges, which lie outside the rectangle.
    const RECT r{x, y, x + width, y + height};
    ::FillSolidRect(m_hDC, &r, color);
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
    // A null brush draws nothing.
    if (brush) ::FillRect(m_hDC, rect, static_cast<HBRUSH>(*brush));
}

void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight) {
    if (r) Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
    // The framework's order: top and left stop one pixel short, so the
    // bottom-right colour owns the corner pixels it shares with them.
    FillSolidRect(x, y, width - 1, 1, topLeft);
    // Example: at 0,0 with width 4 and height 3, the top edge covers columns 0-2 of row 0 and the
    // left edge rows 0-1 of column 0. The right edge covers rows 0-2 of column 3 and the bottom
    // edge columns 0-3 of row 2, so pixels (3,0) and (0,2) take bottomRight.
    FillSolidRect(x, y, 1, height - 1, topLeft);
    FillSolidRect(x + width - 1, y, 1, height, bottomRight);
    FillSolidRect(x, y + height - 1, width, 1, bottomRight);
}

void CDC::DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

int CDC::DrawText(std::string_view text, RECT* rect, UINT format) { return ::DrawText(m_hDC, text, rect, format); }

BOOL CDC::TextOut(int x, int y, std::string_view text) { return ::TextOut(m_hDC, x, y, text); }

SIZE CDC::GetTextExtent(std::string_view text) const {
    SIZE s{};
    ::GetTextExtentPoint32(m_hDC, text, &s);
    return s;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
