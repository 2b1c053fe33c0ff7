/*
 * Decodes one PNG resource into a GDI+ bitmap, emptying the object first and keeping the resource
 * bytes only when decoding succeeds.
 */
#include "skin/GdiPlusBitmap.h"

bool CGdiPlusBitmapResource::Load(UINT id) {
    m_pBitmap.reset();
    m_buffer.reset();
    auto bytes = std::make_unique<PngResourceBytes>(id);
    IStream* stream = bytes->OpenStream();
    if (!stream) return false;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return false;
    m_pBitmap = std::move(bitmap);
    m_buffer = std::move(bytes);
    return true;
}
