/*
 * Wraps one bitmap handle together with its size, alpha flag and transparent colour. Load and
 * CreateFromGdiplusBitmap both lead into Create, which destroys the previous bitmap first, so a
 * failed load leaves the image empty. Each draw selects the bitmap into a fresh memory DC for the
 * length of the call and blits the whole picture. GetPixelAddress gives direct access to the
 * bitmap's pixel rows.
 */
#include "platform/ui/gdi/CImage.h"

#include <utility>

#include "platform/ui/gdi/GdiObjects.h"

namespace {

constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005u);

// A memory DC with the picture selected, for the length of one blit.
class SelectedDC {
public:
    // If SelectObject refuses the bitmap, for example a non-stock bitmap already selected into
    // another DC, m_old is null.
    explicit SelectedDC(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, bitmap)) {}
    ~SelectedDC() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    SelectedDC(const SelectedDC&) = delete;
    SelectedDC& operator=(const SelectedDC&) = delete;
    // Null when the selection failed; Draw and TransparentBlt both treat that as a failed draw.
    HDC Get() const { return m_old ? m_dc : nullptr; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

}  // namespace

CImage::~CImage() { Destroy(); }

// Leaves the image as a new one would be, except that the transparent colour is kept.
void CImage::Destroy() {
    if (m_bitmap) DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_width = m_height = 0;
    m_hasAlpha = false;
}

void CImage::Create(const ostrel::ui::image::DecodedImage& image) {
    Destroy();
    // Non-positive sizes stay empty, and Destroy above has already cleared the old picture, so a
    // failed Create never leaves a stale size or alpha flag.
    if (image.width <= 0 || image.height <= 0) return;
    m_bitmap = CreateBitmapFromPixels(image.width, image.height, image.pixels.data());
    if (!m_bitmap) return;
    m_width = image.width;
    m_height = image.height;
    m_hasAlpha = image.hasAlpha;
}

HRESULT CImage::Load(IStream* stream) {
    Destroy();
    Gdiplus::Bitmap bitmap(stream);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return kFail;
    CreateFromGdiplusBitmap(bitmap);
    // A decode that succeeded but gave no bitmap still counts as failure.
    return IsNull() ? kFail : 0;
}

void CImage::CreateFromGdiplusBitmap(Gdiplus::Bitmap& bitmap) { Create(bitmap.Pixels()); }


void* CImage::GetPixelAddress(int x, int y) {
    // Checked before the lookup. With a 40-byte stride (width 10), pixel (3, 2) is byte 2*40 + 3*4
    // = 92 from the start.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
    auto bmp = ostrel::ui::gdi::FindBitmap(reinterpret_cast<HGDIOBJ>(m_bitmap));
    if (!bmp || !bmp->surface) return nullptr;
    // The caller may write: cairo must not hold a stale copy.
    cairo_surface_flush(bmp->surface);
    cairo_surface_mark_dirty(bmp->surface);
    unsigned char* data = cairo_image_surface_get_data(bmp->surface);
    return data + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(bmp->surface) + x * 4;
}

BOOL CImage::Draw(HDC dc, int x, int y, int width, int height) const {
    if (!m_bitmap) return FALSE;
    SelectedDC src(m_bitmap);
    if (!src.Get()) return FALSE;
    // The source rectangle is always the whole picture, so width and height decide the scaling in
    // both branches.
    if (m_hasAlpha) {
        BLENDFUNCTION blend;
        blend.BlendOp = AC_SRC_OVER;
        blend.SourceConstantAlpha = 255;
        blend.AlphaFormat = AC_SRC_ALPHA;
        return AlphaBlend(dc, x, y, width, height, src.Get(), 0, 0, m_width, m_height, blend);
    }
    return StretchBlt(dc, x, y, width, height, src.Get(), 0, 0, m_width, m_height, SRCCOPY);
}

BOOL CImage::Draw(HDC dc, const RECT& r) const { return Draw(dc, r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Uses the picture's own size, so nothing is scaled.
BOOL CImage::Draw(HDC dc, int x, int y) const { return Draw(dc, x, y, m_width, m_height); }

BOOL CImage::TransparentBlt(HDC dc, int x, int y, int width, int height, UINT transparent) const {
    if (!m_bitmap) return FALSE;
    SelectedDC src(m_bitmap);
    if (!src.Get()) return FALSE;
    // After SetTransparentColor(RGB(255, 0, 255)), a call with the default argument keys out that
    // colour, while an explicit RGB(0, 0, 0) overrides it for this call only.
    const UINT colour = transparent == CLR_INVALID ? m_transparent : transparent;
    if (colour == CLR_INVALID) return StretchBlt(dc, x, y, width, height, src.Get(), 0, 0, m_width, m_height, SRCCOPY);
    return ::TransparentBlt(dc, x, y, width, height, src.Get(), 0, 0, m_width, m_height, colour);
}

BOOL CImage::TransparentBlt(HDC dc, const RECT& r, UINT transparent) const {
    return TransparentBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, transparent);
}

// Returns the previous colour, or CLR_INVALID if none was set.
COLORREF CImage::SetTransparentColor(COLORREF color) { return std::exchange(m_transparent, color); }
