/*
 * Maps GDI handles to wrapper objects across the process, under a mutex. `attached` holds the
 * CBitmap, CFont or CBrush objects that own a handle through Attach, while `temporary` owns the
 * wrappers that FromHandle makes for other handles, with the class chosen from the object's kind.
 * The typed FromHandle functions cast the result of the shared lookup, and the Load and Create
 * functions make a handle and attach it. Destroying a wrapper deletes its handle through
 * DeleteObject, which detaches it first.
 */
#include "platform/ui/gdi/CGdiObject.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/ui/gdi/CDC.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/gdi/ResourcePictures.h"

namespace {

struct WrapperMaps {
    std::mutex mutex;
    // Both maps are keyed by the handle's value.
    std::unordered_map<const void*, CGdiObject*> attached;
    std::unordered_map<const void*, std::unique_ptr<CGdiObject>> temporary;
};

WrapperMaps& Maps() {
    static auto* maps = new WrapperMaps;  // outlives static wrappers destroyed at exit
    return *maps;
}

// The wrapper's class follows the object's recorded kind: bitmap, font or brush. A handle unknown
// to the object table gives null.
std::unique_ptr<CGdiObject> MakeWrapper(HGDIOBJ handle) {
    auto obj = ostrel::ui::gdi::FindObject(handle);
    if (!obj) return nullptr;
    std::unique_ptr<CGdiObject> w;
    switch (obj->kind) {
        case ostrel::ui::gdi::ObjectKind::Bitmap: w = std::make_unique<CBitmap>(); break;
        case ostrel::ui::gdi::ObjectKind::Font: w = std::make_unique<CFont>(); break;
        case ostrel::ui::gdi::ObjectKind::Brush: w = std::make_unique<CBrush>(); break;
    }
    w->m_hObject = handle;
    return w;
}

}  // namespace

namespace ostrel::ui::gdi {

void ForgetTemporaryWrappers(const void* handle) {
    std::unique_ptr<CGdiObject> dead;
    {
        auto& m = Maps();
        std::lock_guard lock(m.mutex);
        auto it = m.temporary.find(handle);
        if (it == m.temporary.end()) return;
        dead = std::move(it->second);
        m.temporary.erase(it);
    }
    dead->m_hObject = nullptr;  // the handle is already gone; nothing to delete
}

}  // namespace ostrel::ui::gdi

// Deletes the handle only while one is held, so a detached or cleared wrapper deletes nothing.
CGdiObject::~CGdiObject() { DeleteObject(); }

// Both maps are searched under the lock. A wrapper is then built with the lock released and
// inserted under the lock again.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
    if (!handle) return nullptr;
    auto& m = Maps();
    {
        std::lock_guard lock(m.mutex);
        if (auto it = m.attached.find(handle); it != m.attached.end()) return it->second;
        if (auto it = m.temporary.find(handle); it != m.temporary.end()) return it->second.get();
    }
    auto wrapper = MakeWrapper(handle);
    if (!wrapper) return nullptr;
    std::lock_guard lock(m.mutex);
    // try_emplace leaves `wrapper` untouched when the key exists, so clearing its handle makes its
    // destructor delete nothing.
    auto [it, inserted] = m.temporary.try_emplace(handle, std::move(wrapper));
    if (!inserted) wrapper->m_hObject = nullptr;  // another caller made one first; keep theirs
    return it->second.get();
}

BOOL CGdiObject::Attach(AnyGdiObject any) {
    const HGDIOBJ handle = any.handle;
    // Refuses when this wrapper already holds a handle or is given null. A handle attached to a
    // second wrapper moves to that one: the last Attach wins.
    if (m_hObject || !handle) return FALSE;
    m_hObject = handle;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    m.attached[handle] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (!h) return nullptr;
    m_hObject = nullptr;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    // The entry is erased only while it still points at this wrapper, so detaching an earlier
    // wrapper does not unregister a later one attached to the same handle.
    if (auto it = m.attached.find(h); it != m.attached.end() && it->second == this) m.attached.erase(it);
    return h;
}

BOOL CGdiObject::DeleteObject() {
    HGDIOBJ h = Detach();
    // Returns FALSE when no handle is held.
    if (!h) return FALSE;
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }

CBitmap* CBitmap::FromHandle(HBITMAP handle) {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(reinterpret_cast<HGDIOBJ>(handle)));
}

BOOL CBitmap::LoadBitmap(UINT resourceId) {
    HBITMAP h = ::LoadBitmap(nullptr, MAKEINTRESOURCE(resourceId));
    if (!h) return FALSE;
    // Attach fails when this wrapper already holds a handle, and the new handle is then deleted so
    // that it does not leak; the Create functions below do the same.
    if (!Attach(reinterpret_cast<HGDIOBJ>(h))) {
        ::DeleteObject(h);
        return FALSE;
    }
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    HBITMAP h = ::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height);
    if (!h) return FALSE;
    if (!Attach(reinterpret_cast<HGDIOBJ>(h))) {
        ::DeleteObject(h);
        return FALSE;
    }
    return TRUE;
}

// Passes the size of BITMAP as the buffer size; GetLogFont does the same with LOGFONT.
int CBitmap::GetBitmap(BITMAP* out) const { return ::GetObject(m_hObject, static_cast<int>(sizeof(BITMAP)), out); }

CFont* CFont::FromHandle(HFONT handle) {
    return static_cast<CFont*>(CGdiObject::FromHandle(reinterpret_cast<HGDIOBJ>(handle)));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    HFONT h = ::CreateFontIndirect(font);
    if (!h) return FALSE;
    if (!Attach(reinterpret_cast<HGDIOBJ>(h))) {
        ::DeleteObject(h);
        return FALSE;
    }
    return TRUE;
}

int CFont::GetLogFont(LOGFONT* out) const { return ::GetObject(m_hObject, static_cast<int>(sizeof(LOGFONT)), out); }

CBrush* CBrush::FromHandle(HBRUSH handle) {
    return static_cast<CBrush*>(CGdiObject::FromHandle(reinterpret_cast<HGDIOBJ>(handle)));
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    HBRUSH h = ::CreateSolidBrush(color);
    if (!h) return FALSE;
    if (!Attach(reinterpret_cast<HGDIOBJ>(h))) {
        ::DeleteObject(h);
        return FALSE;
    }
    return TRUE;
}
