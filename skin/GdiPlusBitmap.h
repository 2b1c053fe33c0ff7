#pragma once

// A decoded picture that its owners draw through m_pBitmap, and the loader
// that fills it from one "PNG" resource of the executable. The resource's
// bytes are copied into a locked movable block that the object holds as long
// as the picture.
// Objects are made with new, start empty and are deleted through the virtual
// destructor. UI thread only.

#include "platform/ui/WinTypes.h"
#include "platform/ui/gdi/GdiPlus.h"

class CGdiPlusBitmap {
public:
    CGdiPlusBitmap() = default;
    virtual ~CGdiPlusBitmap();
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

    Gdiplus::Bitmap* m_pBitmap = nullptr;  // owned; null while nothing is loaded
};

class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    CGdiPlusBitmapResource() = default;
    ~CGdiPlusBitmapResource() override;

    // Replaces what was loaded by the "PNG" resource `id`. On failure the
    // object is left empty, also when it held a picture before.
    bool Load(UINT id);

    // Owned, locked while set; non-null exactly when m_pBitmap is.
    HGLOBAL m_hBuffer = nullptr;

private:
    void Empty();
    void FreeBuffer();
};
