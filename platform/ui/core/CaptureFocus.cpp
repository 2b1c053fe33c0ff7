// Mouse capture, keyboard focus and window activation.

#include "platform/ui/core/InputState.h"

namespace ostrel::ui::core::detail {

// Returns the focus remembered for a top-level window, but only while that window still resolves
// through Get and Inside accepts the stored handle. A missing entry or a failed check gives null,
// so a focus saved earlier is never handed back once it no longer belongs to this window.
HWND SavedFocusFor(HWND top) {
    auto it = S().savedFocus.find(top);
    if (it == S().savedFocus.end()) return nullptr;
    HWND f = it->second;
    Window* t = Get(top);
    return t && Inside(t, f) ? f : nullptr;
}

}  // namespace ostrel::ui::core::detail

namespace ostrel::ui::core {

using namespace detail;

// Gaining native focus only activates the window; the default WM_ACTIVATE handling then restores
// focus. Losing it runs in a fixed order: cancel any capture, save and kill the focus if this
// window was active, clear the active window, then send WM_ACTIVATE with WA_INACTIVE.
void NativeFocusChanged(HWND top, bool focused) {
    EnsureUiThread();
    Window* t = Get(top);
    if (!t) return;
    InputState& s = S();
    if (focused) {
        ::SetActiveWindow(top);
        return;
    }
    // Capture is cancelled even when top is not the active window. WM_CANCELMODE lets the holder
    // react first, and ReleaseCapture runs only if that handler left the capture unchanged.
    if (HWND c = s.capture) {
        Call(Get(c), WM_CANCELMODE, 0, 0);
        if (s.capture == c) ::ReleaseCapture();
    }
    if (s.active != top) return;
    if (s.focus && Inside(t, s.focus)) {
        // The saved handle is what SavedFocusFor returns when this window is activated again.
        s.savedFocus[top] = s.focus;
        HWND f = s.focus;
        Call(Get(f), WM_KILLFOCUS, 0, 0);
        // Focus is cleared only if the WM_KILLFOCUS handler did not already move it somewhere
        // else.
        if (s.focus == f) s.focus = nullptr;
    }
    s.active = nullptr;
    // Get is checked again because the handlers above may have destroyed the window; the high word
    // carries its minimized flag.
    if (Get(top)) Call(t, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(WA_INACTIVE), static_cast<WORD>(t->minimized)), 0);
}

void GrabBroken(HWND top) {
    EnsureUiThread();
    InputState& s = S();
    HWND c = s.capture;
    Window* cw = Get(c);
    // Only a capture held somewhere under this native top-level is cancelled; a lost grab on
    // another window is ignored.
    if (!cw || Root(cw)->handle != top) return;
    Call(cw, WM_CANCELMODE, 0, 0);
    if (s.capture == c) ::ReleaseCapture();
}

}  // namespace ostrel::ui::core

using namespace ostrel::ui::core::detail;
using ostrel::ui::GetBackend;

// Returns the previous holder in every case, including when hwnd is unknown or already holds the
// capture. The old root's native pointer grab is dropped only when it differs from the new root,
// and the new root is always grabbed.
HWND SetCapture(HWND hwnd) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    InputState& s = S();
    HWND prev = s.capture;
    if (!w) return prev;
    if (prev == hwnd) return prev;
    if (Window* p = Get(prev)) {
        if (Root(p) != Root(w)) GetBackend().SetPointerGrab(Root(p)->handle, false);
    }
    s.capture = hwnd;
    GetBackend().SetPointerGrab(Root(w)->handle, true);
    // The old holder is told after the state has changed, with lParam naming the new holder.
    if (Window* p = Get(prev)) Call(p, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return prev;
}

BOOL ReleaseCapture() {
    EnsureUiThread();
    InputState& s = S();
    HWND old = s.capture;
    if (!old) return TRUE;
    // State is cleared before the notification, so a WM_CAPTURECHANGED handler already sees no
    // capture; TRUE is returned even when nothing was captured.
    s.capture = nullptr;
    if (Window* w = Get(old)) {
        GetBackend().SetPointerGrab(Root(w)->handle, false);
        Call(w, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

// A stored handle whose window is gone reads as null here and in the two getters below.
HWND GetCapture() { return Get(S().capture) ? S().capture : nullptr; }

// A null hwnd clears focus, and an unknown non-null hwnd returns null without any change. If the
// target's top-level is not active it is activated first, which can itself move focus, so the
// window and the focus are checked again afterwards.
HWND SetFocus(HWND hwnd) {
    EnsureUiThread();
    InputState& s = S();
    Window* w = hwnd ? Get(hwnd) : nullptr;
    if (hwnd && !w) return nullptr;
    if (s.focus == hwnd) return hwnd;
    if (w && s.active != Root(w)->handle) {
        ::SetActiveWindow(Root(w)->handle);
        if (!(w = Get(hwnd))) return nullptr;
        if (s.focus == hwnd) return hwnd;
    }
    HWND old = s.focus;
    if (Window* o = Get(old)) Call(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have destroyed the target; focus is then left as it was and the
    // old handle is returned.
    if (hwnd && !Get(hwnd)) return old;
    s.focus = hwnd;
    if (w) Call(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(Get(old) ? old : nullptr), 0);
    return old;
}

HWND GetFocus() { return Get(S().focus) ? S().focus : nullptr; }
HWND GetActiveWindow() { return Get(S().active) ? S().active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

// Activation always goes to the root of hwnd. The old active window gets its focus saved and a
// WA_INACTIVE message naming the new one, then the new one gets WA_ACTIVE naming the old one, or
// null if the old one was destroyed meanwhile.
HWND SetActiveWindow(HWND hwnd) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    InputState& s = S();
    HWND old = GetActiveWindow();
    if (!w) return old;
    Window* top = Root(w);
    if (old == top->handle) return old;
    if (Window* o = Get(old)) {
        if (s.focus && Inside(o, s.focus)) s.savedFocus[old] = s.focus;
        Call(o, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(WA_INACTIVE), static_cast<WORD>(o->minimized)),
             reinterpret_cast<LPARAM>(top->handle));
    }
    // The deactivation handler may have destroyed the target; the active window is then left
    // unchanged.
    if (!Get(top->handle)) return old;
    s.active = top->handle;
    Call(top, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(WA_ACTIVE), static_cast<WORD>(top->minimized)),
         reinterpret_cast<LPARAM>(Get(old) ? old : nullptr));
    return old;
}

// The window is looked up again after each step because activation and repositioning can run
// handlers that destroy it.
BOOL SetForegroundWindow(HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    ::SetActiveWindow(hwnd);
    // Brought to the front, a window the window manager moved also goes back to its place.
    if ((w = Get(hwnd))) ReturnToPlace(Root(w));
    if ((w = Get(hwnd))) GetBackend().ActivateNativeWindow(Root(w)->handle);
    return TRUE;
}

