#pragma once

// A decoded picture that its owners draw through m_pBitmap, and the loader
// that fills it from one "PNG" resource of the executable. The copy of the
// resource's bytes the picture was decoded from is held as long as the
// picture. Objects start empty and may be deleted through the base. UI thread
// only.

#include <memory>

#include "platform/ui/WinTypes.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "skin/PngResource.h"

class CGdiPlusBitmap {
public:
    CGdiPlusBitmap() = default;
    virtual ~CGdiPlusBitmap() = default;
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

    std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;  // null while nothing is loaded
};

class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    // Replaces what was loaded by the "PNG" resource `id`. On failure the
    // object is left empty, also when it held a picture before.
    bool Load(UINT id);

    // The block holding the picture's bytes; non-null exactly when m_pBitmap is.
    HGLOBAL Buffer() const { return m_buffer ? m_buffer->Block() : nullptr; }

private:
    std::unique_ptr<PngResourceBytes> m_buffer;
};
