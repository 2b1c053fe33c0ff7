#pragma once

// The window layer's calls: windows in a tree, window procedures,
// messages, timers, painting and input. Text is UTF-8.
//
// Threads: every call here is UI thread only (the thread that created the
// first window), except PostMessage, PostMessageOwned and GetTickCount, which
// any thread may call.
//
// Handles are never reused: a call on a destroyed window's handle fails (or
// is ignored) and IsWindow answers FALSE.

#include "platform/ui/WinTypes.h"
#include "platform/ui/core/WinMessages.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using ATOM = WORD;

struct WNDCLASS {
    UINT style = 0;  // CS_*
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;  // WM_ERASEBKGND's default fill; null: no erase
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;  // matched without regard to ASCII case
};

// Window classes. A class can be registered once; registering it again fails.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);
int GetClassName(HWND hwnd, char* buffer, int size);

// Creation and destruction. For a child window `menuOrId` is its control id.
// Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE and, with
// WS_VISIBLE, shows the window; a WM_NCCREATE answer of FALSE or a WM_CREATE
// answer of -1 destroys it again and returns null.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
// Destroys the windows it owns, then the window and its children: WM_DESTROY
// parent first, then WM_NCDESTROY children first. Safe to call from the window's own handlers
// and again while it is being destroyed.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Window procedures.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// GWLP_WNDPROC, GWLP_USERDATA, GWLP_ID, GWL_STYLE, GWL_EXSTYLE,
// GWLP_HWNDPARENT (read only), GWLP_HINSTANCE. Setting GWL_STYLE or
// GWL_EXSTYLE sends WM_STYLECHANGING and WM_STYLECHANGED.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// Messages. SendMessage calls the window procedure at once (re-entrant).
// PostMessage queues; the message is never handled before PostMessage
// returns, also on the UI thread, and posted messages are handled first in,
// first out, before input, paint and timers. A message posted to a window
// that is gone by the time it is handled is dropped.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // any thread
// PostMessage for a message whose wParam/lParam own a heap payload: when the
// message is dropped (the window is gone, the layer shuts down, the post
// fails) `release` is called with them on the UI thread, or at once when the
// post itself fails. When the message is handled, the handler owns the payload.
using PostedPayloadRelease = void (*)(WPARAM wParam, LPARAM lParam);
BOOL PostMessageOwned(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                      PostedPayloadRelease release);  // any thread
// Ends the message loops of the UI thread (RunMessageLoop, and any modal loop
// inside it) with `exitCode`. UI thread only.
void PostQuitMessage(int exitCode);

// The tree.
HWND GetParent(HWND hwnd);  // the parent of a child window, null for a top-level window
HWND SetParent(HWND child, HWND newParent);  // returns the previous parent
HWND GetWindow(HWND hwnd, UINT relation);   // GW_* (siblings in z-order, top first)
HWND GetAncestor(HWND hwnd, UINT kind);
HWND GetDlgItem(HWND parent, int id);  // direct children only
int GetDlgCtrlID(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);  // any depth
// Top-level windows of this process by class and/or name (null matches any).
HWND FindWindow(const char* className, const char* windowName);

// State.
BOOL ShowWindow(HWND hwnd, int command);  // returns whether it was visible before
BOOL IsWindowVisible(HWND hwnd);          // the window and all its ancestors have WS_VISIBLE
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);  // WM_SETTEXT
int GetWindowText(HWND hwnd, char* buffer, int size);  // WM_GETTEXT
int GetWindowTextLength(HWND hwnd);

// Geometry. Positions may be negative; negative sizes become 0. Window
// rectangles are in screen coordinates, client rectangles start at (0, 0).
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Sends WM_WINDOWPOSCHANGING, WM_NCCALCSIZE (size or frame change),
// WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE and WM_SIZE.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Maps from one window's client coordinates to another's; a null window is the screen.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The topmost visible, enabled window at a screen point that does not answer
// WM_NCHITTEST with HTTRANSPARENT.
HWND WindowFromPoint(POINT screenPoint);

// Painting. Update regions are kept per window with an erase flag; WM_PAINT
// is generated when nothing else is queued, parents before their children.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // null rect: the whole client area
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
BOOL UpdateWindow(HWND hwnd);  // paints now if the window has an update region
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A DC over the window's client area (clipped to what of it is visible);
// pixels drawn through it reach the screen and can be read back.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// Timers. One timer per (window, id); setting an existing id replaces it.
// At most one WM_TIMER per timer is pending; none comes after KillTimer, and
// timers die with their window. The clock is ostrel::os::GetTickCountMs.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// The same clock's milliseconds in 32 bits: it wraps every 49.7 days, so
// callers take intervals as unsigned differences. Any thread.
DWORD GetTickCount();

// Mouse and keyboard.
HWND SetCapture(HWND hwnd);  // returns the previous capture window
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);  // returns the previous focus window
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track) { return TrackMouseEvent(track); }
// High bit: the key is down; low bit: toggled. Reflects the input handled so far.
short GetKeyState(int virtualKey);
BOOL GetCursorPos(POINT* screenPoint);
UINT GetDoubleClickTime();

// System.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni);
int GetSystemMetrics(int index);

// The system menu of a top-level window: our own, opened with Alt+Space or a
// right-click on a top-level window without a caption; its items arrive as
// WM_SYSCOMMAND with their ids.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text);
BOOL SetMenu(HWND hwnd, HMENU menu);  // top-level menu bars are not drawn; null is accepted
HMENU GetMenu(HWND hwnd);

// The W-suffixed spellings the player's code uses.
inline BOOL PostMessageW(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessage(h, m, w, l); }
inline BOOL SystemParametersInfoW(UINT a, UINT u, void* p, UINT w) { return SystemParametersInfo(a, u, p, w); }
