#pragma once

// The window core's own records, shared by its source files. Not for use
// outside platform/ui/core. UI thread only.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"

namespace ostrel::ui::core::detail {

inline constexpr UINT kSwpNoClientSize = 0x0800;  // internal WINDOWPOS flags: the client area kept its size
inline constexpr UINT kSwpNoClientMove = 0x1000;  // ... or its position
inline constexpr int kScrollBarSize = 17;
inline constexpr int kBorderSize = 1;
inline constexpr int kClientEdgeSize = 2;
inline constexpr int kMaxSurfaceSide = 8192;  // a larger window is drawn only in part (the surface would not fit in memory)

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

struct SystemMenu {
    std::vector<SystemMenuItem> appended;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::string text;
    HFONT font = nullptr;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    HMENU menu = nullptr;
    Window* parent = nullptr;          // null for a top-level window
    HWND owner = nullptr;
    std::vector<Window*> children;     // z-order, topmost first
    RECT rect{};                       // window rectangle: parent's client coordinates (screen for top-level)
    // Top-level only: the origin the program last gave it. `rect` follows the
    // native window wherever the window manager puts it; this is where it goes back.
    POINT placed{};
    RECT client{};                     // client rectangle relative to the window rectangle's top-left
    bool destroying = false;
    bool destroySent = false;          // WM_DESTROY went out (a nested DestroyWindow does not repeat it)
    bool ncDestroySent = false;
    bool gone = false;                 // removed from the registry
    bool minimized = false;
    bool redrawOff = false;            // WM_SETREDRAW FALSE
    void* object = nullptr;            // the CWnd attached, if any
    // Painting.
    cairo_region_t* update = nullptr;  // client coordinates; null when valid
    bool erase = false;
    bool ncPaint = false;
    // Top-level only.
    cairo_surface_t* surface = nullptr;
    std::unique_ptr<SystemMenu> sysMenu;

    ~Window();
};

using WindowPtr = std::shared_ptr<Window>;

// Registry and the tree (WindowTree.cpp).
Window* Get(HWND hwnd);            // null for null, dead or destroyed handles
WindowPtr GetShared(HWND hwnd);
std::vector<Window*> TopLevels();  // creation order
Window* Root(Window* w);
bool IsVisibleChain(const Window* w);
bool IsEnabledChain(const Window* w);
bool IsAncestorOrSelf(const Window* ancestor, const Window* w);

// Geometry in the top-level's surface pixels (Geometry.cpp).
POINT ClientOriginInTop(const Window* w);
POINT WindowOriginInTop(const Window* w);
RECT VisibleClientInTop(const Window* w);  // empty when hidden
RECT VisibleWindowInTop(const Window* w);
POINT TopOriginOnScreen(const Window* top);
// Moves a top-level that the window manager moved back to where the program put it.
void ReturnToPlace(Window* top);

// Calls a window's procedure (UI thread). Keeps the record alive for the call.
// WindowTree.cpp.
LRESULT Call(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

// Painting (Paint.cpp).
void InvalidateTree(Window* w, const RECT* clientRect, bool erase, bool forceChildren);
void InvalidateParentArea(Window* w);  // where w is (was), in its parent (or nothing for a top-level)
void ValidateWindow(Window* w);
Window* FindWindowToPaint();
void PaintWindow(Window* w);           // sends WM_NCPAINT/WM_PAINT, validating what the handler leaves
void PaintSubtreeNow(Window* w, bool children);
void ResizeSurface(Window* top);
void PresentTop(Window* top, const RECT& dirtyInTop);
HDC MakeWindowDC(Window* w, bool whole, const RECT* clipClient);
bool HasPendingPaint();
HDC GetNonClientDC(Window* w);
void InvalidateTreeMode(Window* w, const RECT* clientRect, bool erase, int childMode);

// Input (Input.cpp; its state is shared through InputState.h).
void ForgetWindowInput(Window* w);  // capture, focus, hover, tracking of a dying window
bool HasPendingInput();
bool DispatchOneInput();
void CancelModeForModalLoop();
bool DispatchHover(uint64_t now);
long long MillisecondsUntilHover(uint64_t now);
void ResetInput();

// Focus (CaptureFocus.cpp).
HWND SavedFocusFor(HWND top);

// The system menu (SystemMenu.cpp).
void OpenSystemMenu(Window* top, POINT screen);

// Destroys every window (WindowTree.cpp).
void ShutdownTree();

// Timers and the queue (MessageQueue.cpp).
void KillWindowTimers(Window* w);

// Queued dispatch: PreTranslateMessage on the target and its ancestors, then the procedure.
void DispatchQueued(MSG& msg);
// The time and cursor position of the last queued message taken for
// dispatch; the framework reports them with whatever message it is handling,
// sent ones included, so a handler always learns when and where its input came.
void NoteRetrieved(const MSG& msg);
const MSG& LastRetrieved();

// Native children (Geometry.cpp).
void UpdateNativeChildren(Window* w);  // w and its subtree
void ForgetNativeChildrenOf(HWND host);  // the host is going: its widgets are removed

// Hooks into the framework layer (CWnd.cpp).
bool FrameworkPreTranslate(MSG* msg);
void FrameworkWindowCreated(HWND hwnd);
void FrameworkWindowGone(HWND hwnd);

// The UI thread and the clock (MessageQueue.cpp).
void EnsureUiThread();
uint64_t Now();

}  // namespace ostrel::ui::core::detail
