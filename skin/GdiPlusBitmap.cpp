#include "skin/GdiPlusBitmap.h"

#include <cstring>

#include "platform/ui/resources/GlobalMemory.h"
#include "platform/ui/resources/Resources.h"

CGdiPlusBitmap::~CGdiPlusBitmap() {
    delete m_pBitmap;
    m_pBitmap = nullptr;
}

CGdiPlusBitmapResource::~CGdiPlusBitmapResource() { Empty(); }

void CGdiPlusBitmapResource::FreeBuffer() {
    if (!m_hBuffer) return;
    GlobalUnlock(m_hBuffer);
    GlobalFree(m_hBuffer);
    m_hBuffer = nullptr;
}

void CGdiPlusBitmapResource::Empty() {
    delete m_pBitmap;
    m_pBitmap = nullptr;
    FreeBuffer();
}

bool CGdiPlusBitmapResource::Load(UINT id) {
    Empty();
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCE(id), "PNG");
    if (!resource) return false;
    const DWORD size = SizeofResource(nullptr, resource);
    if (size == 0) return false;
    const void* bytes = LockResource(LoadResource(nullptr, resource));
    if (!bytes) return false;
    m_hBuffer = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!m_hBuffer) return false;
    void* block = GlobalLock(m_hBuffer);
    if (!block) {
        GlobalFree(m_hBuffer);
        m_hBuffer = nullptr;
        return false;
    }
    std::memcpy(block, bytes, size);
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(m_hBuffer, FALSE, &stream) < 0) {
        FreeBuffer();
        return false;
    }
    m_pBitmap = Gdiplus::Bitmap::FromStream(stream);
    stream->Release();
    if (m_pBitmap && m_pBitmap->GetLastStatus() == Gdiplus::Ok) return true;
    Empty();
    return false;
}
