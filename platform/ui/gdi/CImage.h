#pragma once

// The picture class the window's skin pictures live in: a 32-bit bitmap made
// from a decoded picture, drawn with AlphaBlend when it has an alpha channel
// and with StretchBlt otherwise. Pixels are four bytes (B, G, R, A) whatever
// GetBPP says: 32 for pictures with alpha, 24 for the rest. The pixels of a
// picture with alpha are not premultiplied; its owner premultiplies them
// (through GetPixelAddress) before drawing, as AlphaBlend expects.
// UI thread only.

#include "platform/ui/WinTypes.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "platform/ui/resources/Stream.h"

class CImage {
public:
    CImage() = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Decodes a PNG stream; 0 on success, a negative code on failure (the image stays empty).
    HRESULT Load(IStream* stream);
    void CreateFromGdiplusBitmap(Gdiplus::Bitmap& bitmap);
    void Destroy();
    bool IsNull() const { return m_bitmap == nullptr; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBPP() const { return m_hasAlpha ? 32 : 24; }
    void* GetPixelAddress(int x, int y);   // null outside the picture
    operator HBITMAP() const { return m_bitmap; }

    // The whole picture into (x, y, width, height); a picture with alpha is
    // blended (premultiplied alpha, constant alpha 255), one without is
    // stretched to the nearest pixel.
    BOOL Draw(HDC dc, int x, int y, int width, int height) const;
    BOOL Draw(HDC dc, const RECT& destination) const;
    BOOL Draw(HDC dc, int x, int y) const;

    // The whole picture into (x, y, width, height), leaving out the pixels of
    // the transparent colour. CLR_INVALID stands for the image's own colour;
    // when that is unset too, nothing is left out.
    BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, UINT transparent = CLR_INVALID) const;
    BOOL TransparentBlt(HDC dc, const RECT& destination, UINT transparent = CLR_INVALID) const;
    COLORREF SetTransparentColor(COLORREF color);

private:
    void Create(const ostrel::ui::image::DecodedImage& image);

    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = false;
    COLORREF m_transparent = CLR_INVALID;
};
