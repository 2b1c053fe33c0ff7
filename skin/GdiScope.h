#pragma once

// Scoped GDI selections for the skinned controls' painting: whatever a paint
// selects is put back on every path out of it, early returns included.
//
// UI thread only.

#include <cstring>

#include "platform/ui/gdi/CDC.h"

// Selects an object into a DC and selects the previous one back when it goes.
class CScopedSelect {
public:
    CScopedSelect(CDC& dc, AnyGdiObject object) : m_dc(dc), m_hOld(object.handle ? dc.SelectObject(object) : nullptr) {}
    ~CScopedSelect() {
        if (m_hOld) m_dc.SelectObject(m_hOld);
    }
    CScopedSelect(const CScopedSelect&) = delete;
    CScopedSelect& operator=(const CScopedSelect&) = delete;

private:
    CDC& m_dc;
    HGDIOBJ m_hOld;
};

// A memory DC compatible with `target` that holds `bitmap` for its scope: the
// source of the blits that copy cells of a skin picture.
class CBitmapSourceDC : public CDC {
public:
    CBitmapSourceDC(CDC& target, HBITMAP bitmap) {
        CreateCompatibleDC(&target);
        if (m_hDC && bitmap) m_hOld = SelectObject(AnyGdiObject(bitmap));
    }
    ~CBitmapSourceDC() override {
        if (m_hOld) SelectObject(m_hOld);
    }

private:
    HGDIOBJ m_hOld = nullptr;
};

// A font made for one paint from a cell height and a face name, selected
// into a DC for the scope and deleted after it.
class CPaintFont {
public:
    CPaintFont(CDC& dc, LONG height, const char* face) : m_font(height, face), m_select(dc, m_font.m_hObject) {}

private:
    struct Font : CFont {
        Font(LONG height, const char* face) {
            LOGFONT lf{};
            lf.lfHeight = height;
            std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
            CreateFontIndirect(&lf);
        }
    };
    Font m_font;  // made first, deleted last
    CScopedSelect m_select;
};

// A bitmap's size; 0 x 0 for none.
inline SIZE BitmapSize(const CBitmap& bitmap) {
    BITMAP bm{};
    if (bitmap.m_hObject) bitmap.GetBitmap(&bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}
