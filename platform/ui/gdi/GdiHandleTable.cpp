// The handle table: handles made for GDI objects and DCs, looked up, and
// released; and the constructors and destructors of the objects behind them.

#include "platform/ui/gdi/GdiObjects.h"

#include "platform/ui/gdi/CDC.h"
#include "platform/ui/gdi/CGdiObject.h"

#include <mutex>
#include <unordered_map>

namespace ostrel::ui::gdi {
namespace {

// Handle values step by this much so that they never look like small
// integers and stay aligned like the pointers they replace.
constexpr uintptr_t kHandleStep = 16;
// NewId increments before it returns, so the first handle is 0x10010. Ids only grow, so a deleted
// handle's value is not reused by a later object.
constexpr uintptr_t kFirstHandle = 0x10000;

struct HandleTable {
    std::mutex mutex;
    uintptr_t next = kFirstHandle;
    // Objects are shared: a DC's selection slot keeps an object alive after it leaves this map.
    // DCs are owned by the table alone.
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
    std::unordered_map<uintptr_t, std::unique_ptr<DeviceContext>> dcs;

    uintptr_t NewId() {
        next += kHandleStep;
        return next;
    }
};

HandleTable& Table() {
    // Never destroyed: objects held by static wrappers may be released
    // during exit after this would have gone.
    static auto* table = new HandleTable;
    return *table;
}

}  // namespace

BitmapObject::BitmapObject(int w, int h) : GdiObject(ObjectKind::Bitmap), width(w), height(h) {
    if (w > 0 && h > 0) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // If the surface cannot be made, the bitmap becomes empty: null surface and size 0 x 0.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
            width = height = 0;
            return;
        }
        // Opaque black, as a new screen-compatible bitmap is.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) row[x] = 0xFF000000u;
        }
        cairo_surface_mark_dirty(surface);
    } else {
        width = height = 0;
    }
}

BitmapObject::~BitmapObject() {
    if (surface) cairo_surface_destroy(surface);
}

FontObject::~FontObject() {
    if (description) pango_font_description_free(description);
}

DeviceContext::~DeviceContext() {
    if (clip) cairo_region_destroy(clip);
}

cairo_surface_t* DeviceContext::Target() const {
    // A memory DC with no bitmap selected has no target.
    if (memory) return bitmap ? bitmap->surface : nullptr;
    return windowSurface;
}

void DeviceContext::ResetClip() {
    if (clip) cairo_region_destroy(clip);
    cairo_rectangle_int_t r{0, 0, 0, 0};
    // Memory DCs clip to the selected bitmap, or to nothing when there is none.
    if (memory) {
        if (bitmap) r = {0, 0, bitmap->width, bitmap->height};
    } else {
        r = {deviceBounds.left, deviceBounds.top, deviceBounds.right - deviceBounds.left,
             deviceBounds.bottom - deviceBounds.top};
        // Reversed window bounds clamp to an empty clip rather than a negative size.
        if (r.width < 0) r.width = 0;
        if (r.height < 0) r.height = 0;
    }
    clip = cairo_region_create_rectangle(&r);
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ h) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<BitmapObject> FindBitmap(HGDIOBJ h) {
    auto obj = FindObject(h);
    // A handle of another kind yields null, just as a dead handle does.
    if (!obj || obj->kind != ObjectKind::Bitmap) return nullptr;
    return std::static_pointer_cast<BitmapObject>(obj);
}

std::shared_ptr<FontObject> FindFont(HGDIOBJ h) {
    auto obj = FindObject(h);
    if (!obj || obj->kind != ObjectKind::Font) return nullptr;
    return std::static_pointer_cast<FontObject>(obj);
}

// The raw pointer stays valid only until DestroyDC removes the entry.
DeviceContext* FindDC(HDC h) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.dcs.find(reinterpret_cast<uintptr_t>(h));
    return it == t.dcs.end() ? nullptr : it->second.get();
}

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> obj) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    const uintptr_t id = t.NewId();
    // The handle is written into the object before the table takes ownership of it.
    obj->handle = reinterpret_cast<HGDIOBJ>(id);
    t.objects.emplace(id, std::move(obj));
    return reinterpret_cast<HGDIOBJ>(id);
}

HDC RegisterDC(std::unique_ptr<DeviceContext> dc) {
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    const uintptr_t id = t.NewId();
    dc->handle = reinterpret_cast<HDC>(id);
    t.dcs.emplace(id, std::move(dc));
    return reinterpret_cast<HDC>(id);
}

namespace {

void Unregister(const GdiObject& obj) {
    {
        auto& t = Table();
        std::lock_guard lock(t.mutex);
        // Dropping the table's reference frees the object unless a DC slot still holds it.
        t.objects.erase(reinterpret_cast<uintptr_t>(obj.handle));
    }
    ForgetTemporaryWrappers(obj.handle);
}

}  // namespace

void ReleaseSelection(const std::shared_ptr<GdiObject>& obj) {
    if (!obj) return;
    // The count clamps at 0. For example, a brush selected into two DCs and then deleted is marked
    // pending; the first release leaves 1, and the second reaches 0 and unregisters it.
    if (--obj->selections <= 0) {
        obj->selections = 0;
        if (obj->deletePending) Unregister(*obj);
    }
}

void DestroyDC(HDC h) {
    // The DC is moved out under the lock and freed when this function returns, after the lock is
    // released.
    std::unique_ptr<DeviceContext> dc;
    {
        auto& t = Table();
        std::lock_guard lock(t.mutex);
        auto it = t.dcs.find(reinterpret_cast<uintptr_t>(h));
        if (it == t.dcs.end()) return;
        dc = std::move(it->second);
        t.dcs.erase(it);
    }
    ForgetTemporaryDC(h);
    if (cairo_surface_t* target = dc->Target()) cairo_surface_flush(target);
    // Selections are released only after the DC is removed, so any pending deletes of its objects
    // run now.
    ReleaseSelection(dc->bitmap);
    ReleaseSelection(dc->font);
    ReleaseSelection(dc->brush);
}

BOOL DeleteObjectImpl(HGDIOBJ h) {
    auto obj = FindObject(h);
    if (!obj) return FALSE;
    // Stock objects report success but stay registered.
    if (obj->stock) return TRUE;
    // A selected object is only marked here; ReleaseSelection completes the delete once its last
    // selection goes.
    if (obj->selections > 0) {
        obj->deletePending = true;
        return TRUE;
    }
    Unregister(*obj);
    return TRUE;
}

}  // namespace ostrel::ui::gdi
