// The static control: text, a picture, an icon or a plain frame, painted
// with the brush and colours its parent gives through WM_CTLCOLORSTATIC. It
// lets the mouse through to what lies beneath unless it has SS_NOTIFY. An
// SS_ICON static made with a resource name as its text ("#128", as a dialog
// template names it) shows that icon.

#include <string>

#include "platform/ui/controls/ControlsInternal.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/ResourcePictures.h"

namespace ostrel::ui::controls {
namespace {

// `image` and a STM_SETICON icon belong to the caller. Only `ownIcon`, loaded at creation, is
// freed here.
struct StaticState {
    HBITMAP image = nullptr;  // STM_SETIMAGE, not owned
    HICON icon = nullptr;     // STM_SETICON (not owned) or the template's icon (owned)
    HICON ownIcon = nullptr;  // loaded from the window text at creation
    // Only the icon loaded from the creation text is destroyed. A replacement icon set later is
    // left to whoever set it.
    ~StaticState() {
        if (ownIcon) DestroyIcon(ownIcon);
    }
};

StateTable<StaticState>& Statics() {
    static StateTable<StaticState> table;
    return table;
}

// Black rectangles and frames are painted with colour 0 without asking the parent. SS_OWNERDRAW
// paints nothing here. Every other type gets the parent's background and then its own content.
void PaintStatic(HWND hwnd, HDC dc, const StaticState& s) {
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
        case SS_BLACKRECT:
            FillSolidRect(dc, &client, 0);
            return;
        case SS_BLACKFRAME:
            FillFrame(dc, client, 0);
            return;
        case SS_OWNERDRAW:
            return;
        default:
            break;
    }
    HWND parent = GetParent(hwnd);
    SetTextColor(dc, kTextColour);
    SetBkColor(dc, kFaceColour);
    // The text and background colours are set before WM_CTLCOLORSTATIC, so the parent can override
    // them on the DC. A null brush, or having no parent, falls back to the face colour.
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                                 reinterpret_cast<LPARAM>(hwnd)))
                          : nullptr;
    if (brush) {
        FillRect(dc, &client, brush);
    } else {
        FillSolidRect(dc, &client, kFaceColour);
    }
    if (type == SS_ICON) {
        // The icon is drawn at the top-left corner and is not scaled to the control.
        if (s.icon) DrawIcon(dc, 0, 0, s.icon);
        return;
    }
    if (type == SS_BITMAP) {
        if (!s.image) return;
        // The bitmap is selected into a memory DC, copied at its natural size from the origin, and
        // the DC's previous object is put back before the DC is deleted.
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, s.image);
        BITMAP bm;
        GetObject(s.image, sizeof bm, &bm);
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return;
    }
    UINT format = DT_NOCLIP;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (type == SS_CENTER) format |= DT_CENTER;
    if (type == SS_RIGHT) format |= DT_RIGHT;
    // SS_LEFTNOWORDWRAP and SS_SIMPLE draw one line. The other text types wrap at word breaks.
    if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
        format |= DT_SINGLELINE;
    } else {
        format |= DT_WORDBREAK;
    }
    // SS_ENDELLIPSIS overrides wrapping. For example, SS_CENTER with SS_ENDELLIPSIS ends as
    // DT_NOCLIP | DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS.
    if (style & SS_ENDELLIPSIS) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, WindowTextOf(hwnd), &client, format);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    // Runs when the record is made with the CREATESTRUCT. Only an SS_ICON static with non-empty
    // creation text loads an icon, and that icon becomes both the shown icon and the owned one.
    StaticState* s = RecordForMessage(Statics(), hwnd, message, wParam, lParam, answer,
                                      [](StaticState& state, const CREATESTRUCT* cs) {
                                          const DWORD type = static_cast<DWORD>(cs->style) & SS_TYPEMASK;
                                          if (type == SS_ICON && cs->lpszName && cs->lpszName[0]) {
                                              state.ownIcon = LoadIcon(cs->hInstance, cs->lpszName);
                                              state.icon = state.ownIcon;
                                          }
                                      });
    if (!s) return answer;
    switch (message) {
        case WM_NCHITTEST:
            // Without SS_NOTIFY the static is transparent to the mouse, so clicks go to the window
            // beneath.
            return (GetWindowLongPtr(hwnd, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (GetWindowLongPtr(hwnd, GWL_STYLE) & SS_NOTIFY) {
                HWND parent = GetParent(hwnd);
                // A click or double-click reaches the parent as a WM_COMMAND carrying the control
                // id and STN_CLICKED or STN_DBLCLK. Without SS_NOTIFY it is swallowed.
                const WORD code = static_cast<WORD>(message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
                if (parent) {
                    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                                reinterpret_cast<LPARAM>(hwnd));
                }
            }
            return 0;
        case STM_SETIMAGE: {
            // The previous bitmap is handed back to the caller. The new one is stored, not copied
            // or owned.
            HBITMAP old = s->image;
            s->image = reinterpret_cast<HBITMAP>(lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE:
            return reinterpret_cast<LRESULT>(s->image);
        case STM_SETICON: {
            // The previous icon is returned. If it was the template's icon, `ownIcon` still holds
            // it and the destructor still destroys it.
            HICON old = s->icon;
            s->icon = reinterpret_cast<HICON>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(s->icon);
        case WM_SETTEXT: {
            // The stored text is changed by the default handling first, then the whole control is
            // repainted.
            const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_ERASEBKGND:
            return TRUE;  // the paint covers the control
        case WM_GETDLGCODE:
            // Reports the control as a static so dialog navigation does not stop on it.
            return DLGC_STATIC;
        case WM_PAINT:
            PaintControl(hwnd, wParam, [&](HDC dc) { PaintStatic(hwnd, dc, *s); });
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace ostrel::ui::controls
