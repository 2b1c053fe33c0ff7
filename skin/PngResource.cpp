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
    if (image.IsNull() || image.GetBPP() != 32)
        return;
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* pixel = static_cast<unsigned char*>(image.GetPixelAddress(0, y));
        for (int x = 0; x < image.GetWidth(); ++x, pixel += kBytesPerPixel) {
            const unsigned alpha = pixel[3];
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<unsigned char>(pixel[c] * alpha / kOpaque);
        }
    }
}

// A movable block holding a copy of a resource's bytes, freed at the end of the scope.
class ResourceCopy {
public:
    ResourceCopy(HRSRC resource, UINT flags) {
        const DWORD size = SizeofResource(nullptr, resource);
        HGLOBAL loaded = LoadResource(nullptr, resource);
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        m_loaded = loaded != nullptr;
        if (!bytes || size == 0)
            return;
        m_block = GlobalAlloc(flags, size);
        if (void* copy = m_block ? GlobalLock(m_block) : nullptr) {
            std::memcpy(copy, bytes, size);
            GlobalUnlock(m_block);
        }
    }
    ~ResourceCopy() {
        if (m_block)
            GlobalFree(m_block);
    }
    ResourceCopy(const ResourceCopy&) = delete;
    ResourceCopy& operator=(const ResourceCopy&) = delete;

    bool Loaded() const { return m_loaded; }
    // A stream over the copy (the caller releases it), or null.
    IStream* OpenStream() const {
        IStream* stream = nullptr;
        if (!m_block || CreateStreamOnHGlobal(m_block, FALSE, &stream) < 0)
            return nullptr;
        return stream;
    }

private:
    bool m_loaded = false;
    HGLOBAL m_block = nullptr;
};

}  // namespace

BOOL LoadImageFromPngResource(CImage* pImage, UINT nResourceId) {
    if (pImage == nullptr)
        return FALSE;
    if (!pImage->IsNull())
        pImage->Destroy();
    HRSRC resource = FindResourceW(AfxGetInstanceHandle(), MAKEINTRESOURCE(nResourceId), kPngType);
    if (resource == nullptr)
        return FALSE;
    const ResourceCopy copy(resource, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!copy.Loaded())
        return FALSE;
    if (IStream* stream = copy.OpenStream()) {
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
    HRSRC resource = FindResourceW(AfxGetInstanceHandle(), MAKEINTRESOURCE(nResourceId), kPngType);
    if (resource == nullptr)
        return FALSE;
    const ResourceCopy copy(resource, GMEM_FIXED);
    if (!copy.Loaded())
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
    LoadImageFromPngResource(&image, id);
    Premultiply(image);
}
