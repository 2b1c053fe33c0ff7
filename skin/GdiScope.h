#pragma once

// Scoped GDI selections for the skinned controls' painting: whatever a paint
// selects is put back on every path out of it, early returns included.
//
// UI thread only.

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
