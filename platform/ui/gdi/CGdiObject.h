#pragma once

// The framework's wrappers of GDI objects: an object owns its handle and
// deletes it when destroyed, unless it was detached. FromHandle gives the
// wrapper attached to a handle, or a temporary one that the layer frees when
// the handle dies. UI thread only.

#include "platform/ui/WinTypes.h"
#include "platform/ui/gdi/Gdi.h"

class CDC;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    static CGdiObject* FromHandle(HGDIOBJ handle);
    BOOL Attach(AnyGdiObject handle);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    int GetObject(int size, void* out) const;

    HGDIOBJ m_hObject = nullptr;
};

class CBitmap : public CGdiObject {
public:
    static CBitmap* FromHandle(HBITMAP handle);
    // A BITMAP resource of the executable; FALSE when there is none.
    BOOL LoadBitmap(UINT resourceId);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* out) const;
    operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    static CFont* FromHandle(HFONT handle);
    BOOL CreateFontIndirect(const LOGFONT* font);
    int GetLogFont(LOGFONT* out) const;
    operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    static CBrush* FromHandle(HBRUSH handle);
    BOOL CreateSolidBrush(COLORREF color);
    operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
};

namespace ostrel::ui::gdi {
// Called by the handle table when a handle dies: drops its temporary wrapper.
void ForgetTemporaryWrappers(const void* handle);
}  // namespace ostrel::ui::gdi
