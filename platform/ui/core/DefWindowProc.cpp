// The default window procedure: what a window does with a message its own
// procedure passes on.

#include <algorithm>
#include <cstring>

#include "platform/ui/core/WindowInternal.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::core::detail {
namespace {

constexpr COLORREF kFaceColour = RGB(240, 240, 240);
constexpr COLORREF kWindowColour = RGB(255, 255, 255);
constexpr COLORREF kBorderColour = RGB(0, 0, 0);
constexpr COLORREF kEdgeDark = RGB(105, 105, 105);
constexpr COLORREF kEdgeLight = RGB(227, 227, 227);
// Checked against the class background value to choose the white window colour; every other small
// value falls back to the face colour.
constexpr uintptr_t kSysColourBrushLimit = 64;  // class brushes below this are system colour index + 1
constexpr uintptr_t kColorWindowBrush = 5 + 1;

// The client rectangle for a window rectangle (both in the same coordinates).
RECT ClientFromWindow(const Window* w, RECT r) {
    // The inset for borders and edges is taken from every side, and scroll bars then take space
    // from one side each. Example: window {0,0,100,50} with a thin border and WS_VSCROLL becomes
    // {b, b, 100-b-s, 50-b}, where b is kBorderSize and s is kScrollBarSize.
    int inset = 0;
    // WS_CAPTION is WS_BORDER combined with WS_DLGFRAME, so equality means a thin border without a
    // dialog frame or caption.
    if ((w->style & WS_CAPTION) == WS_BORDER) inset += kBorderSize;
    if (w->exStyle & WS_EX_CLIENTEDGE) inset += kClientEdgeSize;
    if (w->exStyle & WS_EX_STATICEDGE) inset += kBorderSize;
    r.left += inset;
    r.top += inset;
    r.right -= inset;
    r.bottom -= inset;
    if (w->style & WS_VSCROLL) {
        if (w->exStyle & WS_EX_LEFTSCROLLBAR) {
            r.left += kScrollBarSize;
        } else {
            r.right -= kScrollBarSize;
        }
    }
    if (w->style & WS_HSCROLL) r.bottom -= kScrollBarSize;
    // Clamping keeps a window smaller than its frame with an empty client rectangle instead of an
    // inverted one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

// A background value below the limit is a colour index, not a real brush, so it is painted as a
// solid colour. The area filled is the client size measured from (0,0).
void FillWithClassBrush(Window* w, HDC dc) {
    HBRUSH brush = w->cls->background;
    RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    const auto value = reinterpret_cast<uintptr_t>(brush);
    if (value < kSysColourBrushLimit) {
        FillSolidRect(dc, &r, value == kColorWindowBrush ? kWindowColour : kFaceColour);
    } else {
        FillRect(dc, &r, brush);
    }
}

// Draws four edges one pixel wide. Bottom and right are drawn last, so the top-right and
// bottom-left corner pixels take the bottomRight colour.
void FrameRectSolid(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight) {
    RECT edge{r.left, r.top, r.right, r.top + 1};
    FillSolidRect(dc, &edge, topLeft);
    edge = RECT{r.left, r.top, r.left + 1, r.bottom};
    FillSolidRect(dc, &edge, topLeft);
    edge = RECT{r.left, r.bottom - 1, r.right, r.bottom};
    FillSolidRect(dc, &edge, bottomRight);
    edge = RECT{r.right - 1, r.top, r.right, r.bottom};
    FillSolidRect(dc, &edge, bottomRight);
}

// Works in window-relative coordinates and does nothing without a nonclient DC. The thin border is
// drawn first and shrinks the rectangle, then the client edge is drawn as two nested one-pixel
// frames, darker on the outer top-left.
void PaintFrame(Window* w) {
    HDC dc = GetNonClientDC(w);
    if (!dc) return;
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if ((w->style & WS_CAPTION) == WS_BORDER) {
        FrameRectSolid(dc, r, kBorderColour, kBorderColour);
        InflateRect(&r, -kBorderSize, -kBorderSize);
    }
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        FrameRectSolid(dc, r, kEdgeDark, kWindowColour);
        InflateRect(&r, -1, -1);
        FrameRectSolid(dc, r, kBorderColour, kEdgeLight);
    }
    ::ReleaseDC(w->handle, dc);
}

// Created once on first use and then shared by every WM_CTLCOLOR* reply below.
HBRUSH FaceBrush() {
    static HBRUSH brush = CreateSolidBrush(kFaceColour);
    return brush;
}

}  // namespace
}  // namespace ostrel::ui::core::detail

using namespace ostrel::ui::core::detail;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Get(hwnd);
    // Messages for unknown handles return 0.
    if (!w) return 0;
    switch (message) {
        case WM_NCCREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (cs && cs->lpszName) w->text = cs->lpszName;
            // In Win32 returning TRUE from WM_NCCREATE lets creation continue.
            return TRUE;
        }
        case WM_NCCALCSIZE: {
            // Both forms carry the proposed window rectangle first.
            RECT* r = reinterpret_cast<RECT*>(lParam);
            // The client rectangle overwrites the first rectangle in place; SetWindowPos reads
            // rgrc[0] back as the new client area.
            if (r) *r = ClientFromWindow(w, *r);
            return 0;
        }
        // lParam holds screen coordinates. A point outside the window rectangle is HTNOWHERE and
        // one inside the client area is HTCLIENT. Otherwise the scroll bar strips are tested, and
        // anything left over is HTBORDER.
        case WM_NCHITTEST: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT wr;
            ::GetWindowRect(hwnd, &wr);
            if (p.x < wr.left || p.x >= wr.right || p.y < wr.top || p.y >= wr.bottom) return HTNOWHERE;
            POINT c = p;
            ::ScreenToClient(hwnd, &c);
            RECT cr{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
            if (c.x >= cr.left && c.x < cr.right && c.y >= cr.top && c.y < cr.bottom) return HTCLIENT;
            // The vertical bar test covers only the client height, so the corner square below it
            // falls to HTHSCROLL when a horizontal bar exists, and otherwise to HTBORDER.
            if ((w->style & WS_VSCROLL) && c.y >= 0 && c.y < cr.bottom) {
                const bool leftBar = (w->exStyle & WS_EX_LEFTSCROLLBAR) != 0;
                if ((leftBar && c.x < 0 && c.x >= -kScrollBarSize) || (!leftBar && c.x >= cr.right && c.x < cr.right + kScrollBarSize))
                    return HTVSCROLL;
            }
            if ((w->style & WS_HSCROLL) && c.y >= cr.bottom && c.y < cr.bottom + kScrollBarSize) return HTHSCROLL;
            return HTBORDER;
        }
        case WM_NCPAINT:
            PaintFrame(w);
            return 0;
        case WM_PAINT: {
            // Nothing is drawn, but the BeginPaint/EndPaint pair is still called, because in Win32
            // that pair validates the update region.
            PAINTSTRUCT ps;
            ::BeginPaint(hwnd, &ps);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Returns 0 (not erased) when the class has no background or no DC was passed;
            // otherwise it fills and returns 1.
            if (!w->cls->background || !wParam) return 0;
            FillWithClassBrush(w, reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_WINDOWPOSCHANGED: {
            const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!wp) return 0;
            if (!(wp->flags & kSwpNoClientMove)) {
                // WM_MOVE carries the client origin: the window origin plus the client offset, in
                // the same coordinates as w->rect, each cut to 16 bits.
                POINT o{w->rect.left + w->client.left, w->rect.top + w->client.top};
                Call(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(o.x), static_cast<WORD>(o.y)));
                // The WM_MOVE handler may destroy the window.
                if (!(w = Get(hwnd))) return 0;
            }
            if (!(wp->flags & kSwpNoClientSize)) {
                const WORD cx = static_cast<WORD>(w->client.right - w->client.left);
                const WORD cy = static_cast<WORD>(w->client.bottom - w->client.top);
                // The size reported is the client size, not the window size.
                Call(w, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(cx, cy));
            }
            return 0;
        }
        case WM_SETTEXT:
            // A null lParam clears the text; only top-level windows pass the title on to their
            // native window.
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (!w->parent) ostrel::ui::GetBackend().SetNativeWindowTitle(hwnd, w->text);
            return TRUE;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer || wParam == 0) return 0;
            // One byte is kept for the terminator. Example: text "hello" with wParam 4 copies
            // "hel" and returns 3, while wParam 0 returns 0 without touching the buffer.
            const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
            std::memcpy(buffer, w->text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wParam);
            // A nonzero low word of lParam asks for the whole client area to be repainted and
            // erased.
            if (LOWORD(lParam)) ::InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font);
        case WM_SETICON: {
            // ICON_BIG selects the big slot and every other wParam selects the small one. Only a
            // top-level window's big icon reaches the native window, and the previous icon is
            // returned.
            HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
            HICON old = slot;
            slot = reinterpret_cast<HICON>(lParam);
            if (!w->parent && wParam == ICON_BIG) ostrel::ui::GetBackend().SetNativeWindowIcon(hwnd, slot);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
        case WM_QUERYDRAGICON:
            return reinterpret_cast<LRESULT>(w->cls->icon);
        case WM_SETREDRAW:
            w->redrawOff = !wParam;
            return 0;
        case WM_CLOSE:
            ::DestroyWindow(hwnd);
            return 0;
        case WM_CANCELMODE:
            // Capture is released only if this window holds it.
            if (::GetCapture() == hwnd) ::ReleaseCapture();
            return 0;
        case WM_ACTIVATE:
            // Reacts to activation only when the high word (the minimized flag) is zero. If focus
            // is nowhere or under another top-level, it goes back to the saved child, or else to
            // this window.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
                HWND f = ::GetFocus();
                if (!f || Root(Get(f)) != Root(w)) {
                    HWND saved = SavedFocusFor(Root(w)->handle);
                    ::SetFocus(saved ? saved : hwnd);
                }
            }
            return 0;
        case WM_MOUSEWHEEL:
            // The wheel message bubbles up through the parents; a top-level window drops it.
            if (w->parent) return Call(w->parent, message, wParam, lParam);
            return 0;
        case WM_RBUTTONUP: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ClientToScreen(hwnd, &p);
            // A right button release becomes WM_CONTEXTMENU, with wParam naming this window and
            // the point converted to screen coordinates.
            Call(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
            return 0;
        }
        case WM_CONTEXTMENU:
            if (w->parent) return Call(w->parent, message, wParam, lParam);
            // Context menus bubble up to the top-level window, which opens its system menu only
            // when it has WS_SYSMENU and lacks a full caption.
            if ((w->style & WS_SYSMENU) && (w->style & WS_CAPTION) != WS_CAPTION) {
                OpenSystemMenu(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            }
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+Space opens the key menu and Alt+F4 closes; both are sent to the top-level
            // window.
            if (wParam == static_cast<WPARAM>(VK_SPACE)) {
                ::SendMessage(Root(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            } else if (wParam == static_cast<WPARAM>(VK_F4)) {
                ::SendMessage(Root(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SYSCOMMAND: {
            Window* top = Root(w);
            // The low four bits of the command are masked off before matching, as Win32 reserves
            // them.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: return Call(top, WM_CLOSE, 0, 0);
                case SC_MINIMIZE: ::ShowWindow(top->handle, SW_MINIMIZE); return 0;
                case SC_RESTORE: ::ShowWindow(top->handle, SW_RESTORE); return 0;
                case SC_KEYMENU:
                    if (top->style & WS_SYSMENU) {
                        POINT o = TopOriginOnScreen(top);
                        OpenSystemMenu(top, o);
                    }
                    return 0;
                default: return 0;
            }
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            // Every control-colour request gets the same shared face brush.
            return reinterpret_cast<LRESULT>(FaceBrush());
        default:
            return 0;
    }
}
