// Window geometry: positions, sizes, visibility, enabling, coordinate
// mapping, and the native widgets that follow windows.

#include <algorithm>
#include <map>

#include "platform/ui/core/WindowInternal.h"

namespace ostrel::ui::core::detail {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // No overlap, including rectangles that only touch, gives an all-zero RECT.
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

RECT Offset(RECT r, POINT p) { return RECT{r.left + p.x, r.top + p.y, r.right + p.x, r.bottom + p.y}; }

// widget -> host window
std::map<void*, HWND>& NativeHosts() {
    static std::map<void*, HWND> hosts;
    return hosts;
}

// The widget covers the host's client area in the top-level's coordinates. It is hidden while the
// host is being destroyed, when any window in its chain is hidden, or while the top-level is
// minimized.
void PlaceNative(void* widget, Window* host) {
    Window* top = Root(host);
    RECT r = Offset(RECT{0, 0, host->client.right - host->client.left, host->client.bottom - host->client.top},
                    ClientOriginInTop(host));
    const bool visible = !host->destroying && IsVisibleChain(host) && !top->minimized;
    GetBackend().PlaceNativeChild(widget, top->handle, r, visible);
}

}  // namespace

// Works together with WindowOriginInTop, climbing to the root. Example: a child with rect.left 10
// in a top-level whose client.left is 4 has window origin x 14; if its own client.left is 2, its
// client origin x is 16.
POINT ClientOriginInTop(const Window* w) {
    POINT p = WindowOriginInTop(w);
    return POINT{p.x + w->client.left, p.y + w->client.top};
}

POINT WindowOriginInTop(const Window* w) {
    // A top-level window is its own coordinate space, so its window origin is (0,0).
    if (!w->parent) return POINT{0, 0};
    POINT p = ClientOriginInTop(w->parent);
    return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

// The window rectangle is clipped by each ancestor's client area in turn, and is empty when the
// visibility chain is broken.
RECT VisibleWindowInTop(const Window* w) {
    if (!IsVisibleChain(w)) return RECT{};
    POINT o = WindowOriginInTop(w);
    RECT r{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    for (const Window* a = w->parent; a; a = a->parent) {
        POINT ao = ClientOriginInTop(a);
        r = Intersect(r, RECT{ao.x, ao.y, ao.x + (a->client.right - a->client.left),
                              ao.y + (a->client.bottom - a->client.top)});
    }
    return r;
}

// Additionally clipped to the window's own client area.
RECT VisibleClientInTop(const Window* w) {
    RECT r = VisibleWindowInTop(w);
    POINT o = ClientOriginInTop(w);
    return Intersect(r, RECT{o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)});
}

// A top-level window's rect is held in screen coordinates.
POINT TopOriginOnScreen(const Window* top) { return POINT{top->rect.left, top->rect.top}; }

// Moves a top-level window back to the last position SetWindowPos stored in placed.
// NativeWindowMoved changes rect without touching placed, so this undoes such moves; children and
// windows already in place are left alone.
void ReturnToPlace(Window* top) {
    if (top->parent || (top->rect.left == top->placed.x && top->rect.top == top->placed.y)) return;
    SetWindowPos(top->handle, nullptr, top->placed.x, top->placed.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Re-places every widget whose host satisfies IsAncestorOrSelf(w, host); entries whose host no
// longer exists are skipped but stay in the map.
void UpdateNativeChildren(Window* w) {
    for (auto& [widget, host] : NativeHosts()) {
        Window* h = Get(host);
        if (h && IsAncestorOrSelf(w, h)) PlaceNative(widget, h);
    }
}

void ForgetNativeChildrenOf(HWND host) {
    auto& hosts = NativeHosts();
    // erase returns the next iterator, which is what allows removing entries while walking the
    // map.
    for (auto it = hosts.begin(); it != hosts.end();) {
        if (it->second == host) {
            GetBackend().RemoveNativeChild(it->first);
            it = hosts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ostrel::ui::core::detail

namespace ostrel::ui::core {

void NativeWindowMoved(HWND top, POINT screenOrigin) {
    detail::EnsureUiThread();
    detail::Window* w = detail::Get(top);
    // Children, unknown windows and moves to the current origin are ignored. The size is kept, and
    // placed is not updated.
    if (!w || w->parent || (w->rect.left == screenOrigin.x && w->rect.top == screenOrigin.y)) return;
    // The shared pointer keeps the window alive through the WM_WINDOWPOSCHANGED handler.
    detail::WindowPtr keep = detail::GetShared(top);
    const LONG width = w->rect.right - w->rect.left;
    const LONG height = w->rect.bottom - w->rect.top;
    w->rect = RECT{screenOrigin.x, screenOrigin.y, screenOrigin.x + width, screenOrigin.y + height};
    // The pixels moved with the native window: nothing to paint or place.
    WINDOWPOS wp{};
    wp.hwnd = top;
    wp.x = screenOrigin.x;
    wp.y = screenOrigin.y;
    wp.cx = width;
    wp.cy = height;
    // The client move is not flagged, so the default procedure still sends WM_MOVE but not
    // WM_SIZE.
    wp.flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | detail::kSwpNoClientSize;
    detail::Call(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

void AttachNativeChild(HWND host, void* widget) {
    detail::Window* h = detail::Get(host);
    // A null widget or an unknown host is ignored.
    if (!h || !widget) return;
    detail::NativeHosts()[widget] = host;
    detail::PlaceNative(widget, h);
}

void DetachNativeChild(void* widget) {
    auto& hosts = detail::NativeHosts();
    auto it = hosts.find(widget);
    // A widget that was never attached is ignored, and the backend is not called.
    if (it == hosts.end()) return;
    hosts.erase(it);
    GetBackend().RemoveNativeChild(widget);
}

}  // namespace ostrel::ui::core

using namespace ostrel::ui::core::detail;
using ostrel::ui::GetBackend;

// Steps, in order: build the WINDOWPOS, let WM_WINDOWPOSCHANGING edit it, recompute the client
// area through WM_NCCALCSIZE, invalidate the old area, commit rect and z-order and visibility,
// update the native window, repaint, set the change flags, re-place native children, then send
// WM_WINDOWPOSCHANGED. After each handler call the window is looked up again.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    WindowPtr keep = GetShared(hwnd);
    WINDOWPOS wp;
    wp.hwnd = hwnd;
    wp.hwndInsertAfter = insertAfter;
    wp.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
    wp.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
    // Negative sizes become 0; they are clamped again after WM_WINDOWPOSCHANGING because the
    // handler may write new values.
    wp.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : std::max(width, 0);
    wp.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : std::max(height, 0);
    // The internal client flags are removed from the caller's flags and set again below from what
    // actually changed.
    wp.flags = flags & ~(kSwpNoClientMove | kSwpNoClientSize);
    if (!(flags & SWP_NOSENDCHANGING)) {
        Call(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = Get(hwnd))) return FALSE;
        wp.cx = std::max(wp.cx, 0);
        wp.cy = std::max(wp.cy, 0);
    }
    const RECT oldRect = w->rect;
    const RECT oldClient = w->client;
    const bool wasVisible = IsVisibleChain(w);
    RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                       (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    RECT newClient = oldClient;
    if (sized || (wp.flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS nc;
        nc.rgrc[0] = newRect;
        nc.rgrc[1] = oldRect;
        // The old client rectangle is given in the same coordinates as the two window rectangles.
        nc.rgrc[2] = RECT{oldRect.left + oldClient.left, oldRect.top + oldClient.top, oldRect.left + oldClient.right,
                          oldRect.top + oldClient.bottom};
        nc.lppos = &wp;
        Call(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&nc));
        if (!(w = Get(hwnd))) return FALSE;
        RECT c = nc.rgrc[0];
        // The result is turned back into offsets from the new window origin. Example: newRect
        // {100,100,300,200} with rgrc[0] returned as {102,120,298,198} gives client {2,20,198,98}.
        newClient = RECT{c.left - newRect.left, c.top - newRect.top, std::max(c.right, c.left) - newRect.left,
                         std::max(c.bottom, c.top) - newRect.top};
    }
    const bool redraw = !(wp.flags & SWP_NOREDRAW);
    if (wasVisible && redraw && (sized || moved || (wp.flags & (SWP_HIDEWINDOW | SWP_FRAMECHANGED)))) {
        // The old area is invalidated before rect changes, so the parent repaints the place the
        // window is leaving.
        InvalidateParentArea(w);
    }
    w->rect = newRect;
    w->client = newClient;
    // placed follows only moves made here, which is where ReturnToPlace sends the window back.
    if (!w->parent) w->placed = POINT{newRect.left, newRect.top};
    // The window is taken out of its parent's child list and put back: HWND_BOTTOM appends it, a
    // sibling puts it right after that sibling, and anything else (null, unknown, a non-sibling or
    // itself) puts it at the front.
    if (!(wp.flags & SWP_NOZORDER) && w->parent) {
        auto& list = w->parent->children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        Window* after = Get(wp.hwndInsertAfter);
        if (wp.hwndInsertAfter == HWND_BOTTOM) {
            list.push_back(w);
        } else if (after && after->parent == w->parent && after != w) {
            list.insert(std::find(list.begin(), list.end(), after) + 1, w);
        } else {
            list.insert(list.begin(), w);
        }
    }
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    const bool nowVisible = IsVisibleChain(w);
    if (!w->parent) {
        if (sized || moved) {
            // The surface is resized only when the size changed, but the native window is moved
            // for either change.
            if (sized) ResizeSurface(w);
            GetBackend().MoveNativeWindow(hwnd, w->rect);
        }
        if (wasVisible != nowVisible) GetBackend().ShowNativeWindow(hwnd, nowVisible);
    }
    // A top-level window's pixels move with its native window; only a child's move needs painting.
    if (nowVisible && (redraw || !wasVisible) &&
        (sized || (moved && w->parent) || !wasVisible || (wp.flags & SWP_FRAMECHANGED))) {
        InvalidateTree(w, nullptr, true, true);
        w->ncPaint = true;
    }
    const bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                             (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
    const bool clientMoved = newRect.left + newClient.left != oldRect.left + oldClient.left ||
                             newRect.top + newClient.top != oldRect.top + oldClient.top;
    // The flags now describe only what changed, so the default WM_WINDOWPOSCHANGED sends WM_MOVE
    // and WM_SIZE only when needed. Example: moving a top-level window 5 pixels at the same size
    // sets SWP_NOSIZE and kSwpNoClientSize, so only WM_MOVE follows.
    if (!clientSized) wp.flags |= kSwpNoClientSize;
    if (!clientMoved) wp.flags |= kSwpNoClientMove;
    if (!sized) wp.flags |= SWP_NOSIZE;
    if (!moved) wp.flags |= SWP_NOMOVE;
    // Native widgets are placed before the notification is sent.
    UpdateNativeChildren(w);
    Call(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // A repaint value of FALSE becomes SWP_NOREDRAW.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// Returns the window's own previous WS_VISIBLE state, not the state of its chain. Visibility
// changes go through WM_SHOWWINDOW and SetWindowPos. Minimize and restore apply only to top-level
// windows, and SW_SHOWMAXIMIZED is handled as a restore.
BOOL ShowWindow(HWND hwnd, int command) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    WindowPtr keep = GetShared(hwnd);
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    const bool minimize = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
    const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED;
    const bool show = command != SW_HIDE;
    if (show != static_cast<bool>(wasVisible)) {
        Call(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = Get(hwnd))) return wasVisible;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        if (!(w = Get(hwnd))) return wasVisible;
    }
    if (!w->parent) {
        // The client size is read before restoring and is reported in WM_SIZE.
        const UINT cx = static_cast<UINT>(w->client.right - w->client.left);
        const UINT cy = static_cast<UINT>(w->client.bottom - w->client.top);
        if (minimize && !w->minimized) {
            w->minimized = true;
            w->style |= WS_MINIMIZE;
            GetBackend().MinimizeNativeWindow(hwnd);
            UpdateNativeChildren(w);
            // A minimized window reports a size of 0.
            Call(w, WM_SIZE, SIZE_MINIMIZED, 0);
        } else if (restore && w->minimized) {
            w->minimized = false;
            w->style &= ~WS_MINIMIZE;
            GetBackend().RestoreNativeWindow(hwnd);
            ReturnToPlace(w);
            if (!(w = Get(hwnd))) return wasVisible;
            InvalidateTree(w, nullptr, true, true);
            UpdateNativeChildren(w);
            Call(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)));
        }
        if (!(w = Get(hwnd))) return wasVisible;
        // Activation follows every showing command except the minimizing ones, SW_SHOWNA and
        // SW_SHOWNOACTIVATE.
        if (show && !minimize && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) SetActiveWindow(hwnd);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Get(hwnd);
    // Visible only when the window and its whole chain pass IsVisibleChain.
    return w && IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && w->minimized ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // When nothing changes, the previous disabled state is returned without any messages.
    // Disabling first cancels any mode, then drops focus held by this window or a window under it.
    if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
    if (!enable) {
        Call(w, WM_CANCELMODE, 0, 0);
        if (!(w = Get(hwnd))) return wasDisabled;
        if (GetFocus() && IsAncestorOrSelf(w, Get(GetFocus()))) SetFocus(nullptr);
        w->style |= WS_DISABLED;
    } else {
        w->style &= ~WS_DISABLED;
    }
    Call(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = Get(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = Get(hwnd);
    if (!w || !rect) return FALSE;
    // Screen rectangle = top-level screen origin + the window's offset inside the top-level.
    POINT top = TopOriginOnScreen(Root(w));
    POINT o = WindowOriginInTop(w);
    *rect = RECT{top.x + o.x, top.y + o.y, top.x + o.x + (w->rect.right - w->rect.left),
                 top.y + o.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

// Shared by the conversions below; it fails only for unknown handles.
static bool ClientOriginOnScreen(HWND hwnd, POINT* out) {
    Window* w = Get(hwnd);
    if (!w) return false;
    POINT top = TopOriginOnScreen(Root(w));
    POINT o = ClientOriginInTop(w);
    *out = POINT{top.x + o.x, top.y + o.y};
    return true;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    POINT o;
    if (!point || !ClientOriginOnScreen(hwnd, &o)) return FALSE;
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    POINT o;
    if (!point || !ClientOriginOnScreen(hwnd, &o)) return FALSE;
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0};
    POINT b{0, 0};
    // A null handle stands for the screen, with origin (0,0), while an unknown non-null handle
    // returns 0 and leaves the points untouched. Example: a from-client at screen (50,30) and a
    // to-client at (20,10) give dx 30 and dy 20, and the return value is MAKELONG(30,20).
    if (from && !ClientOriginOnScreen(from, &a)) return 0;
    if (to && !ClientOriginOnScreen(to, &b)) return 0;
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}
