#pragma once

// The seam between the window core and a native backend (gtk/ for a real
// display, headless/ for tests). The core owns the windows, their messages
// and one cairo image surface per top-level window into which everything is
// drawn; a backend gives each top-level window a native window that shows
// that surface, runs the main loop, and feeds native input back through the
// functions in namespace ostrel::ui::core below.
//
// Threads: the backend is created, installed and used on the UI thread; only
// Backend::Wake is called from any thread.

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/WinTypes.h"

namespace ostrel::ui {

// One entry of a top-level window's system menu, as the backend shows it.
struct SystemMenuItem {
    UINT id = 0;          // 0 for a separator
    std::string text;     // UTF-8
    bool enabled = true;
};

class Backend {
public:
    virtual ~Backend() = default;

    // A top-level window was created. `screenRect` is its window rectangle;
    // the native window stays hidden until ShowNativeWindow. Native windows
    // are undecorated: every pixel comes from the backing surface.
    virtual void CreateNativeWindow(HWND top, const RECT& screenRect, const std::string& title) = 0;
    // A pop-up (a tooltip) instead: its native window shows above every other
    // window, the native children of its owner's window included; it is never
    // decorated, activated or given the keyboard, and the pointer passes
    // through it to whatever lies below. `ownerTop` is the top-level window it
    // belongs to, or null. The other calls treat it as any top-level window.
    virtual void CreateNativePopup(HWND popup, HWND ownerTop, const RECT& screenRect) = 0;
    virtual void DestroyNativeWindow(HWND top) = 0;
    virtual void ShowNativeWindow(HWND top, bool visible) = 0;
    // The window rectangle changed (screen coordinates). The backing surface
    // has already been resized to the new size and fully repainted or queued
    // for painting.
    virtual void MoveNativeWindow(HWND top, const RECT& screenRect) = 0;
    virtual void MinimizeNativeWindow(HWND top) = 0;
    virtual void RestoreNativeWindow(HWND top) = 0;
    virtual void ActivateNativeWindow(HWND top) = 0;
    virtual void SetNativeWindowTitle(HWND top, const std::string& title) = 0;
    // `icon` is a gdi icon handle (null removes the icon).
    virtual void SetNativeWindowIcon(HWND top, HICON icon) = 0;

    // Pixels of `top`'s backing surface inside `dirty` (surface pixels, the
    // surface's (0, 0) being the window rectangle's top-left corner) changed:
    // show them. The surface belongs to the core and is the one
    // core::GetBackingSurface returns until the next MoveNativeWindow.
    virtual void Present(HWND top, cairo_surface_t* surface, const RECT& dirty) = 0;

    // The part of the screen not covered by panels, screen coordinates.
    virtual RECT GetWorkArea() = 0;
    virtual POINT GetCursorScreenPos() = 0;

    // While the core's mouse capture is set, pointer events must keep coming
    // to `top` even outside its native window (a pointer grab). A grab that
    // breaks is reported with core::GrabBroken.
    virtual void SetPointerGrab(HWND top, bool grab) = 0;

    // Shows the window's system menu at a screen point; the choice comes back
    // through core::SystemMenuChosen (nothing when dismissed).
    virtual void ShowSystemMenu(HWND top, POINT screenPoint, const std::vector<SystemMenuItem>& items) = 0;

    // A native widget (e.g. a web view) placed over part of a top-level
    // window. `rect` is in the top-level's surface pixels. Called whenever the
    // window it follows moves, resizes, shows or hides. RemoveNativeChild comes
    // with core::DetachNativeChild or when that window is destroyed.
    virtual void PlaceNativeChild(void* widget, HWND top, const RECT& rect, bool visible) = 0;
    virtual void RemoveNativeChild(void* widget) = 0;

    // Whether the screen saver shows now. A backend that cannot tell says no.
    virtual bool IsScreenSaverOn() { return false; }

    // Makes the loop call core::DispatchPendingWork soon. Any thread;
    // repeated calls before the loop runs may be coalesced. The core calls it
    // under a lock that also guards replacing the backend: it must return
    // quickly and never call back into the core.
    virtual void Wake() = 0;

    // Runs the main loop, calling core::DispatchPendingWork whenever there is
    // work (after Wake, after native input, when core::MillisecondsUntilNextTimer
    // runs out), until `done()` answers true. Returns false if the loop gave
    // up with `done()` still false (the headless backend, when nothing is left
    // to do); the gtk backend only returns once `done()` is true. Nested calls
    // are allowed (modal loops).
    virtual bool RunUntil(const std::function<bool()>& done) = 0;
};

// Installs the backend (UI thread; before the first window). Replacing it
// destroys every window first. The program installs the gtk backend, tests
// the headless one; nothing is installed by itself.
void SetBackend(std::unique_ptr<Backend> backend);
// The installed backend. With none installed this is a fatal error, logged
// through GLib: the process ends.
Backend& GetBackend();

}  // namespace ostrel::ui

// What backends call to feed the core. UI thread only. Points are in the
// top-level window's surface pixels unless named screen points.
namespace ostrel::ui::core {

enum class MouseButton { Left, Right, Middle };

// Native input, queued behind posted messages and handled in order.
void MouseMove(HWND top, POINT point);
void MouseButtonEvent(HWND top, MouseButton button, bool down, POINT point);  // double clicks are made by the core
void MouseWheel(HWND top, int delta, POINT point);  // delta in WHEEL_DELTA units, positive away from the user
// The pointer left the native window (no grab): hover and leave tracking ends.
void PointerLeft(HWND top);
// `virtualKey` is a VK_* code; `character` the Unicode code point the key
// produced (0 for none), which arrives as WM_CHAR after the key message.
// Alt held (or F10) makes WM_SYSKEYDOWN/WM_SYSKEYUP.
void KeyEvent(HWND top, bool down, int virtualKey, uint32_t character, bool repeat);

// Native window events, handled at once.
void NativeFocusChanged(HWND top, bool focused);   // losing focus ends mouse capture
void GrabBroken(HWND top);                         // ends mouse capture
void CloseRequested(HWND top);                     // arrives as WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE
// Restoring also moves a window the window manager had moved back to where
// the program put it.
void NativeMinimizedChanged(HWND top, bool minimized);
// The native window's origin on the screen, as the X server reports it after
// the window manager placed or moved it. The window rectangle follows it
// (WM_WINDOWPOSCHANGED, WM_MOVE), so every screen coordinate the layer
// answers holds wherever the window is; the backend is not asked to move it.
void NativeWindowMoved(HWND top, POINT screenOrigin);
void SystemMenuChosen(HWND top, UINT id);          // arrives as WM_SYSCOMMAND
// The display powered off (or went to standby or suspend), or came back on:
// every top-level window gets a posted WM_SYSCOMMAND SC_MONITORPOWER with
// lParam 1 or -1. Backends report changes only.
void DisplayPowerChanged(bool on);

// The main loop's side.
bool HasPendingWork();
// Handles the next pending item, in the order window code relies on: a
// posted message, else an input event, else a window's painting, else a due
// timer (or mouse hover). Returns whether anything ran; loops call it again
// while it returns true, checking their own stop condition between calls.
bool DispatchPendingWork();
// Milliseconds until the earliest timer is due (0 when one is due), -1 without timers.
long long MillisecondsUntilNextTimer();

cairo_surface_t* GetBackingSurface(HWND top);

// Native children following a window of ours: the widget is placed over the
// client area of `host` and follows its position and visibility.
void AttachNativeChild(HWND host, void* widget);
void DetachNativeChild(void* widget);

// Destroys every window, drops queued messages (releasing owned payloads) and
// timers. For the end of the program and between tests.
void ShutdownWindowLayer();

}  // namespace ostrel::ui::core
