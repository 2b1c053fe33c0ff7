/*
 * Turns the executable's "PNG" resources into pictures. PngResourceBytes copies a resource's bytes
 * into a movable memory block, and OpenStream wraps that block in a COM stream. The loaders decode
 * the stream into a CImage or a Gdiplus::Image, and the copy is freed when the call returns.
 * LoadPremultiplied adds a pass that scales each colour by its pixel's alpha for blending.
 */
#include "skin/PngResource.h"

#include <cstring>

#include "platform/ui/core/CWinApp.h"
#include "platform/ui/resources/GlobalMemory.h"
#include "platform/ui/resources/Resources.h"

namespace {

const char* const kPngType = "PNG";

// Blending draws each pixel as colour + (1 - alpha) x background, so the
// pictures with alpha are premultiplied once, here.
void Premultiply(CImage& image) {
    constexpr int kBytesPerPixel = 4;
    constexpr unsigned kOpaque = 255;
    // Only a 32-bit picture has alpha, the fourth byte of each pixel; an empty image or any other
    // depth is left as it is.
    if (image.IsNull() || image.GetBPP() != 32)
        return;
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* pixel = static_cast<unsigned char*>(image.GetPixelAddress(0, y));
        for (int x = 0; x < image.GetWidth(); ++x, pixel += kBytesPerPixel) {
            const unsigned alpha = pixel[3];
            // Integer arithmetic truncates: a channel of 200 under alpha 128 becomes 200 x 128 /
            // 255 = 100, alpha 255 keeps it and alpha 0 makes it black.
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<unsigned char>(pixel[c] * alpha / kOpaque);
        }
    }
}

}  // namespace

PngResourceBytes::PngResourceBytes(UINT nResourceId) {
    HRSRC resource = FindResourceW(AfxGetInstanceHandle(), MAKEINTRESOURCE(nResourceId), kPngType);
    if (resource == nullptr)
        return;
    const DWORD size = SizeofResource(nullptr, resource);
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    m_found = loaded != nullptr;
    if (!bytes || size == 0)
        return;
    m_block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* copy = m_block ? GlobalLock(m_block) : nullptr) {
        std::memcpy(copy, bytes, size);
        GlobalUnlock(m_block);
    }
}

PngResourceBytes::~PngResourceBytes() {
    if (m_block)
        GlobalFree(m_block);
}

IStream* PngResourceBytes::OpenStream() const {
    IStream* stream = nullptr;
    // FALSE keeps the block with this object: releasing the stream does not free it, the
    // destructor does, so the object must outlive the stream.
    if (!m_block || CreateStreamOnHGlobal(m_block, FALSE, &stream) < 0)
        return nullptr;
    return stream;
}

BOOL LoadImageFromPngResource(CImage* pImage, UINT nResourceId) {
    if (pImage == nullptr)
        return FALSE;
    if (!pImage->IsNull())
        pImage->Destroy();
    const PngResourceBytes copy(nResourceId);
    if (!copy.Found())
        return FALSE;
    if (IStream* stream = copy.OpenStream()) {
        // Scoped to this block, so the bitmap is destroyed before the stream is released and
        // before the copy is freed.
        Gdiplus::Bitmap bitmap(stream);
        if (bitmap.GetLastStatus() == Gdiplus::Ok)
            pImage->CreateFromGdiplusBitmap(bitmap);
        stream->Release();
    }
    return TRUE;
}

BOOL LoadPngImage(UINT nResourceId, Gdiplus::Image** ppImage) {
    if (ppImage == nullptr)
        return FALSE;
    const PngResourceBytes copy(nResourceId);
    if (!copy.Found())
        return FALSE;
    // The picture is decoded as it loads and keeps nothing of the stream, so
    // the copy goes with this call instead of living as long as the program.
    IStream* stream = copy.OpenStream();
    *ppImage = Gdiplus::Image::FromStream(stream);
    if (stream)
        stream->Release();
    return TRUE;
}

void LoadPremultiplied(CImage& image, UINT id) {
    // The loader's answer is not checked; an empty image goes through Premultiply's early return.
    LoadImageFromPngResource(&image, id);
    Premultiply(image);
}
