// Update regions, the paint cycle and window DCs over the top-level's
// backing surface.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/ui/core/WindowInternal.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/SurfaceDC.h"

namespace ostrel::ui::core::detail {
namespace {

// Record kept in DCs() for each DC handed out by MakeWindowDC or GetDC until ReleaseAnyDC. It
// names the top-level whose surface the DC draws into, so release can present what was drawn.
struct WindowDC {
    HWND hwnd = nullptr;   // null for the screen DC
    // Stored as a handle and looked up again on release, because the top-level may be gone by
    // then.
    HWND top = nullptr;
    // The DC's visible clip in top-level surface coordinates. It is both the area
    // KeepAreaBeforePaint copies and the rectangle presented on release.
    RECT clipInTop{};
    // Because of this reference, the surface stays alive after ResizeSurface replaces
    // top->surface. Release compares this pointer with the top's current one and skips presenting
    // when they differ.
    cairo_surface_t* surface = nullptr;  // a reference held while the DC lives
    std::vector<uint32_t> before;        // a paint's area as it was before the paint; empty when not kept
};

// A paint of a small area keeps the area's pixels from before it, so that a
// paint that leaves them as they were (a label repainted on a timer with the
// same text) sends nothing to the screen. A larger paint is presented as it
// is: comparing it would cost more than it could save.
constexpr long kMaxComparedPixels = 256 * 256;

// Built on first use and keyed by the HDC that CreateSurfaceDC returned.
std::map<HDC, WindowDC>& DCs() {
    static std::map<HDC, WindowDC> dcs;
    return dcs;
}

// An empty overlap collapses to an all-zero RECT, which Empty reports as empty. For example,
// {0,0,10,10} with {20,0,30,10} gives left 20 and right 10, so the result is {0,0,0,0}.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

// Inverted rectangles count as empty too, not only zero-sized ones.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The rectangle's rows of pixels in the surface, clipped to it; false when none are left.
template <class Row>
bool ForEachRow(cairo_surface_t* surface, const RECT& area, Row&& row) {
    // Clipping to the image bounds keeps rows inside the pixel buffer. For example, {-5,0,10,2} on
    // an 8x8 surface becomes {0,0,8,2}: two rows of 8 pixels.
    const RECT r = Intersect(area, RECT{0, 0, cairo_image_surface_get_width(surface),
                                        cairo_image_surface_get_height(surface)});
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (Empty(r) || !data) return false;
    // Rows are located by stride, which may be wider than the visible width times four bytes.
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t width = static_cast<size_t>(r.right - r.left);
    for (LONG y = r.top; y < r.bottom; ++y) {
        // Each pixel is read as one 32-bit word, which matches the RGB24 surfaces ResizeSurface
        // creates.
        auto* pixels = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride) + r.left;
        // A callback answering false stops the walk. The result is still true, since some rows
        // existed.
        if (!row(pixels, width)) break;
    }
    return true;
}

// Copies the clip area row by row into rec.before. Nothing is kept when the area is empty or
// larger than kMaxComparedPixels, and then release always presents. For example, 300x200 = 60000
// pixels is kept, while 300x300 = 90000 is not.
void KeepAreaBeforePaint(WindowDC& rec) {
    const RECT& r = rec.clipInTop;
    if (Empty(r) || static_cast<long>(r.right - r.left) * (r.bottom - r.top) > kMaxComparedPixels) return;
    // The flush puts any pending cairo drawing into memory before the pixels are read.
    cairo_surface_flush(rec.surface);
    rec.before.reserve(static_cast<size_t>(r.right - r.left) * static_cast<size_t>(r.bottom - r.top));
    ForEachRow(rec.surface, r, [&](const uint32_t* pixels, size_t width) {
        rec.before.insert(rec.before.end(), pixels, pixels + width);
        return true;
    });
}

// Returns true only when pixels were kept and every row still matches them. Without a copy it
// returns false, so the caller presents.
bool AreaUnchangedByPaint(const WindowDC& rec) {
    if (rec.before.empty()) return false;
    cairo_surface_flush(rec.surface);
    size_t at = 0;
    bool same = true;
    ForEachRow(rec.surface, rec.clipInTop, [&](const uint32_t* pixels, size_t width) {
        // The size check stops the comparison from reading past `before` if the rows add up to
        // more pixels than were kept.
        same = at + width <= rec.before.size() &&
               std::memcmp(pixels, rec.before.data() + at, width * sizeof(uint32_t)) == 0;
        at += width;
        return same;
    });
    // The totals must also match: a walk that covered fewer pixels than were kept counts as
    // changed.
    return same && at == rec.before.size();
}

// Rebases the client rectangle to (0,0). `client` is held relative to the window rectangle, so
// {2,20,102,120} becomes {0,0,100,100}.
RECT ClientBounds(const Window* w) {
    return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// True when the client area does not fill the whole window rectangle. For example, a 104x124
// window with client {2,20,102,120} has a frame area to paint.
bool HasNonClient(const Window* w) {
    return w->client.left != 0 || w->client.top != 0 || w->client.right != w->rect.right - w->rect.left ||
           w->client.bottom != w->rect.bottom - w->rect.top;
}

// A window needs painting when a client or frame paint is pending, redraw is not switched off, and
// it and all its ancestors are visible.
bool NeedsPaint(const Window* w) {
    return (w->update || w->ncPaint) && !w->redrawOff && IsVisibleChain(w);
}

// Depth-first and parent before children, so parents are painted first. A hidden window hides its
// whole subtree from the search.
Window* FindIn(Window* w) {
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (NeedsPaint(w)) return w;
    for (Window* c : w->children) {
        if (Window* found = FindIn(c)) return found;
    }
    return nullptr;
}

}  // namespace

void InvalidateTreeMode(Window* w, const RECT* clientRect, bool erase, int childMode);

// Maps forceChildren to mode 1 or 0; it never asks for mode 2.
void InvalidateTree(Window* w, const RECT* clientRect, bool erase, bool forceChildren) {
    InvalidateTreeMode(w, clientRect, erase, forceChildren ? 1 : 0);
}

// childMode: 0 children unless the window clips them, 1 all children, 2 none.
void InvalidateTreeMode(Window* w, const RECT* clientRect, bool erase, int childMode) {
    // Gone or hidden windows collect no update region.
    if (!w || w->gone || !IsVisibleChain(w)) return;
    // A null rectangle means the whole client area; any other rectangle is clipped to it.
    RECT r = clientRect ? Intersect(*clientRect, ClientBounds(w)) : ClientBounds(w);
    // The frame is flagged only for a whole-window invalidation. This happens before the checks
    // below, so the flag is set even when the client part turns out empty or redraw is off.
    if (HasNonClient(w) && !clientRect) w->ncPaint = true;
    if (Empty(r) || w->redrawOff) return;
    // The region is created lazily; a null `update` means no client paint is pending.
    if (!w->update) w->update = cairo_region_create();
    cairo_rectangle_int_t cr{r.left, r.top, r.right - r.left, r.bottom - r.top};
    cairo_region_union_rectangle(w->update, &cr);
    if (erase) w->erase = true;
    if (childMode == 2 || (childMode == 0 && (w->style & WS_CLIPCHILDREN))) return;
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        // Child rectangles are in the parent's client coordinates. With r {0,0,200,100}, child
        // rect {50,10,150,60} and client {2,2,98,48}: dx=52 and dy=12, so local is {-2,-2,98,48},
        // which the recursive call clips to {0,0,96,46}.
        RECT inChild = Intersect(r, c->rect);
        if (Empty(inChild)) continue;
        if (HasNonClient(c)) c->ncPaint = true;
        const int dx = c->rect.left + c->client.left;
        const int dy = c->rect.top + c->client.top;
        RECT local{inChild.left - dx, inChild.top - dy, inChild.right - dx, inChild.bottom - dy};
        // The mode passes down unchanged, so mode 0 checks WS_CLIPCHILDREN again at each level.
        InvalidateTreeMode(c, &local, erase, childMode);
    }
}

// `rect` is in the parent's client coordinates, so this marks the area w covers in its parent for
// repaint with erase.
void InvalidateParentArea(Window* w) {
    if (!w->parent) return;
    RECT r = w->rect;
    InvalidateTreeMode(w->parent, &r, true, 0);
}

// Clears the client region, the erase flag and the frame flag all together.
void ValidateWindow(Window* w) {
    if (w->update) {
        cairo_region_destroy(w->update);
        w->update = nullptr;
    }
    w->erase = false;
    w->ncPaint = false;
}

// Returns only one window per call, the first found in TopLevels order.
Window* FindWindowToPaint() {
    for (Window* top : TopLevels()) {
        if (Window* w = FindIn(top)) return w;
    }
    return nullptr;
}

// Walks the whole tree on each call.
bool HasPendingPaint() { return FindWindowToPaint() != nullptr; }

void PaintWindow(Window* w) {
    HWND h = w->handle;
    // `keep` is held across the handler calls below so `w` can still be read. Get(h) then tells
    // whether the window still exists.
    WindowPtr keep = GetShared(h);
    if (!keep) return;
    if (w->ncPaint) {
        // The flag is cleared before sending, so a frame invalidation made by the handler is not
        // lost.
        w->ncPaint = false;
        if (HasNonClient(w)) Call(w, WM_NCPAINT, 1, 0);
        // A WM_NCPAINT handler may have destroyed the window.
        if (!Get(h)) return;
    }
    if (w->update) {
        MSG msg;
        msg.hwnd = h;
        msg.message = WM_PAINT;
        msg.time = static_cast<DWORD>(Now());
        ::GetCursorPos(&msg.pt);
        // The message goes through queued dispatch with its time and cursor position filled in, as
        // a posted message would.
        DispatchQueued(msg);
        // A handler that neither begins painting nor validates would be asked
        // again and again; its region is dropped instead.
        if (Get(h) && w->update) {
            cairo_region_destroy(w->update);
            w->update = nullptr;
            w->erase = false;
        }
    }
}

// Child handles are copied before recursing, and each is looked up again, because a paint handler
// may create or destroy windows.
void PaintSubtreeNow(Window* w, bool children) {
    HWND h = w->handle;
    if (NeedsPaint(w)) PaintWindow(w);
    // `w` is fetched again because painting may have destroyed it.
    if (!children || !(w = Get(h))) return;
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids) {
        if (Window* c = Get(k)) PaintSubtreeNow(c, true);
    }
}

// Each side is clamped to [0, kMaxSurfaceSide]. The old contents are copied into the new surface
// at the origin. DCs still referencing the old surface keep drawing into it, and ReleaseAnyDC then
// skips presenting.
void ResizeSurface(Window* top) {
    const int width = std::clamp(static_cast<int>(top->rect.right - top->rect.left), 0, kMaxSurfaceSide);
    const int height = std::clamp(static_cast<int>(top->rect.bottom - top->rect.top), 0, kMaxSurfaceSide);
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (top->surface) {
        cairo_t* cr = cairo_create(fresh);
        cairo_set_source_surface(cr, top->surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(top->surface);
    }
    top->surface = fresh;
}

void PresentTop(Window* top, const RECT& dirty) {
    if (!top || top->gone || !top->surface || Empty(dirty)) return;
    // The flush commits pending drawing before the backend reads the surface.
    cairo_surface_flush(top->surface);
    GetBackend().Present(top->handle, top->surface, dirty);
}

// With `whole`, the origin is the window's top-left and the client area is excluded, so only the
// frame is drawable; otherwise the origin is the client's top-left. clipClient is shifted by the
// origin: origin (10,30) and {0,0,50,20} give {10,30,60,50}, intersected with the visible area.
HDC MakeWindowDC(Window* w, bool whole, const RECT* clipClient) {
    Window* top = Root(w);
    if (!top->surface) return nullptr;
    POINT origin = whole ? WindowOriginInTop(w) : ClientOriginInTop(w);
    RECT clip = whole ? VisibleWindowInTop(w) : VisibleClientInTop(w);
    if (clipClient) {
        clip = Intersect(clip, RECT{clipClient->left + origin.x, clipClient->top + origin.y,
                                    clipClient->right + origin.x, clipClient->bottom + origin.y});
    }
    HDC dc = CreateSurfaceDC(top->surface, origin, clip);
    if (!dc) return nullptr;
    if (whole) {
        // Exclusions use coordinates relative to the DC origin, which here is the window's corner,
        // where `client` is also measured.
        ExcludeClipRect(dc, w->client.left, w->client.top, w->client.right, w->client.bottom);
    } else if (w->style & WS_CLIPCHILDREN) {
        for (Window* c : w->children) {
            // Child rectangles are in client coordinates, matching this DC's origin.
            if (c->style & WS_VISIBLE) ExcludeClipRect(dc, c->rect.left, c->rect.top, c->rect.right, c->rect.bottom);
        }
    }
    WindowDC rec;
    rec.hwnd = w->handle;
    rec.top = top->handle;
    rec.clipInTop = clip;
    rec.surface = cairo_surface_reference(top->surface);
    DCs()[dc] = rec;
    return dc;
}

// A DC not in the map (already released, or never handed out here) returns 0 without effect.
static int ReleaseAnyDC(HDC dc) {
    auto it = DCs().find(dc);
    if (it == DCs().end()) return 0;
    // The record is moved out before the map entry is erased.
    const WindowDC rec = std::move(it->second);
    DCs().erase(it);
    DestroySurfaceDC(dc);
    Window* top = Get(rec.top);
    // Presents only when the top-level still exists, still uses the surface this DC drew into, and
    // the paint changed the kept area or no copy was kept.
    if (top && top->surface == rec.surface && !AreaUnchangedByPaint(rec)) PresentTop(top, rec.clipInTop);
    cairo_surface_destroy(rec.surface);
    return 1;
}

}  // namespace ostrel::ui::core::detail

using namespace ostrel::ui::core::detail;
using ostrel::ui::GetBackend;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    EnsureUiThread();
    if (!hwnd) {
        // A null window repaints every top-level with all of its children (mode 1).
        for (Window* top : TopLevels()) InvalidateTreeMode(top, nullptr, erase, 1);
        return TRUE;
    }
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    InvalidateTreeMode(w, rect, erase, 0);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    // Unlike ValidateWindow, this leaves a pending frame paint in place.
    if (!rect) {
        if (w->update) cairo_region_destroy(w->update);
        w->update = nullptr;
        w->erase = false;
        return TRUE;
    }
    if (w->update) {
        cairo_rectangle_int_t cr{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
        // A region left non-empty keeps its erase flag.
        cairo_region_subtract_rectangle(w->update, &cr);
        if (cairo_region_is_empty(w->update)) {
            cairo_region_destroy(w->update);
            w->update = nullptr;
            w->erase = false;
        }
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    // RDW_ALLCHILDREN takes precedence over RDW_NOCHILDREN. The region argument is not used.
    const int childMode = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? 2 : 0;
    if (flags & RDW_INVALIDATE) {
        InvalidateTreeMode(w, rect, (flags & RDW_ERASE) != 0, childMode);
        // This runs after the invalidation above, so it can clear the frame flag that call set
        // when the window has no frame.
        if (flags & RDW_FRAME) w->ncPaint = HasNonClient(w);
    } else if (flags & RDW_VALIDATE) {
        ValidateRect(hwnd, rect);
    }
    if (flags & RDW_NOERASE) w->erase = false;
    // Paints now, including children unless RDW_NOCHILDREN was given.
    if (flags & RDW_UPDATENOW) PaintSubtreeNow(w, childMode != 2);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    // Paints only this window, not its children.
    if (NeedsPaint(w)) PaintWindow(w);
    return TRUE;
}

// Reports the bounding box of the region; the erase argument is ignored.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    RECT box{};
    if (w->update) {
        cairo_rectangle_int_t e;
        cairo_region_get_extents(w->update, &e);
        box = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    }
    if (rect) *rect = box;
    return Empty(box) ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    if (!w || !paint) return nullptr;
    RECT box{};
    cairo_region_t* update = w->update;
    // The region is taken before any handler runs, so invalidations made while painting start a
    // fresh region.
    w->update = nullptr;
    if (update) {
        cairo_rectangle_int_t e;
        cairo_region_get_extents(update, &e);
        box = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    }
    const bool erase = w->erase;
    w->erase = false;
    *paint = PAINTSTRUCT{};
    paint->rcPaint = box;
    // With no update region the box is empty, so the DC's clip is empty, but a DC is still
    // returned.
    paint->hdc = MakeWindowDC(w, false, &box);
    // MakeWindowDC has already inserted this key, so operator[] finds the existing record.
    if (paint->hdc) KeepAreaBeforePaint(DCs()[paint->hdc]);
    // The paint reaches the update region itself, not all of its bounding box:
    // a child standing between two invalidated areas is not repainted, so its
    // parent must not paint over it.
    if (update && paint->hdc) {
        const cairo_rectangle_int_t whole{box.left, box.top, box.right - box.left, box.bottom - box.top};
        cairo_region_t* outside = cairo_region_create_rectangle(&whole);
        cairo_region_subtract(outside, update);
        for (int i = 0; i < cairo_region_num_rectangles(outside); ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(outside, i, &r);
            ExcludeClipRect(paint->hdc, r.x, r.y, r.x + r.width, r.y + r.height);
        }
        cairo_region_destroy(outside);
    }
    if (update) cairo_region_destroy(update);
    paint->fErase = FALSE;
    if (erase && paint->hdc) {
        // A nonzero answer means the background was erased. Zero leaves fErase TRUE for the paint
        // handler to act on.
        const LRESULT erased = Call(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
        paint->fErase = erased ? FALSE : TRUE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    // The window argument is ignored; releasing the DC is what presents the paint.
    ReleaseAnyDC(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    EnsureUiThread();
    if (!hwnd) {
        // A stand-in for the screen DC: something to make compatible DCs from.
        static cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        HDC dc = CreateSurfaceDC(screen, POINT{0, 0}, RECT{0, 0, 1, 1});
        if (dc) DCs()[dc] = WindowDC{nullptr, nullptr, RECT{}, cairo_surface_reference(screen), {}};
        return dc;
    }
    Window* w = Get(hwnd);
    return w ? MakeWindowDC(w, false, nullptr) : nullptr;
}

// The window argument is ignored; the DC alone identifies the record.
int ReleaseDC(HWND, HDC dc) { return ReleaseAnyDC(dc); }

namespace ostrel::ui::core::detail {
// Gives a DC over the frame only: origin at the window corner, client area excluded.
HDC GetNonClientDC(Window* w) { return MakeWindowDC(w, true, nullptr); }
}  // namespace ostrel::ui::core::detail

namespace ostrel::ui::core {
cairo_surface_t* GetBackingSurface(HWND top) {
    Window* w = Get(top);
    // Only top-level windows own a surface; children draw into their root's surface.
    return w && !w->parent ? w->surface : nullptr;
}
}  // namespace ostrel::ui::core
