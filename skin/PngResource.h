#pragma once

// The executable's "PNG" resources decoded into pictures: as a CImage the
// window's background blits, or as a Gdiplus::Image drawn under a transform.
// Every loader reads the resource through PngResourceBytes. UI thread only.

#include "platform/ui/WinTypes.h"
#include "platform/ui/gdi/CImage.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "platform/ui/resources/Stream.h"

// A copy of one "PNG" resource's bytes in a movable memory block, freed with
// the object.
class PngResourceBytes {
public:
    explicit PngResourceBytes(UINT nResourceId);
    ~PngResourceBytes();
    PngResourceBytes(const PngResourceBytes&) = delete;
    PngResourceBytes& operator=(const PngResourceBytes&) = delete;

    // The resource exists and its data could be read (it may be empty).
    bool Found() const { return m_found; }
    // The copy; null for a missing or empty resource.
    HGLOBAL Block() const { return m_block; }
    // A stream over the copy (the caller releases it), or null.
    IStream* OpenStream() const;

private:
    bool m_found = false;
    HGLOBAL m_block = nullptr;
};

// Loads a "PNG" resource into an image (emptied first). FALSE only for a
// null image or a missing resource; a picture that cannot be decoded
// leaves the image empty and still answers TRUE.
BOOL LoadImageFromPngResource(CImage* pImage, UINT nResourceId);
// Loads a "PNG" resource as a Gdiplus::Image the caller owns. FALSE, leaving
// *ppImage alone, for a missing resource; TRUE otherwise, even when the
// picture cannot be decoded (the image then reports its failed status).
BOOL LoadPngImage(UINT nResourceId, Gdiplus::Image** ppImage);
// Loads a "PNG" resource into an image and premultiplies its colours by
// its alpha, the form blending draws.
void LoadPremultiplied(CImage& image, UINT id);
