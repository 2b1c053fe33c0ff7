// The push button. It takes the mouse capture on a press, shows itself
// pressed while the pointer stays inside, and sends BN_CLICKED to its parent
// when released inside; Space clicks it too. An owner-drawn button has its
// parent draw it: every draw sends WM_CTLCOLORBTN and then WM_DRAWITEM with
// the action and the state.

#include <string>

#include "platform/ui/controls/ControlsInternal.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::controls {
namespace {

// One record per button window, kept in Buttons(); `check` is only stored and reported, never
// drawn.
struct ButtonState {
    bool pushed = false;    // shown pressed
    bool tracking = false;  // the mouse button went down on it and is still held
    bool spaceDown = false;
    bool focused = false;
    UINT check = BST_UNCHECKED;
};

StateTable<ButtonState>& Buttons() {
    // A function-local static, built on first use.
    static StateTable<ButtonState> table;
    return table;
}

// Owner-draw means the style's BS_TYPEMASK bits equal BS_OWNERDRAW.
bool IsOwnerDraw(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW; }

// `s` is a copy: the parent's handlers may destroy the button.
void DrawButton(HWND hwnd, HDC dc, ButtonState s, UINT action) {
    // The parent is asked for a brush first; only the plain drawing uses the brush, but the
    // owner-draw path still sends the request.
    HWND parent = GetParent(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = nullptr;
    if (parent) {
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    }
    if (!IsWindow(hwnd)) return;
    // The parent draws: itemState is built from the copy's pushed and focused flags plus the
    // window's enabled state, and rcItem is the whole client area.
    if (IsOwnerDraw(hwnd)) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemID = 0;
        dis.itemAction = action;
        dis.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = client;
        if (parent) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // Without a parent brush, the fill shows the pressed state by swapping the face colour for the
    // shadow colour.
    if (brush) {
        FillRect(dc, &client, brush);
    } else {
        FillSolidRect(dc, &client, s.pushed ? kShadowColour : kFaceColour);
    }
    FillFrame(dc, client, kShadowColour);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? kTextColour : kShadowColour);
    DrawText(dc, WindowTextOf(hwnd), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A draw outside WM_PAINT: a state change shown at once.
void RedrawNow(HWND hwnd, ButtonState s, UINT action) {
    // Hidden buttons, or a failed GetDC, skip the draw; the next WM_PAINT shows the state.
    if (!IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    DrawButton(hwnd, dc, s, action);
    ReleaseDC(hwnd, dc);
}

void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
    // The button redraws only on a real change, so key repeat or repeated BM_SETSTATE calls draw
    // nothing.
    if (s.pushed == pushed) return;
    s.pushed = pushed;
    RedrawNow(hwnd, s, ODA_SELECT);
}

void NotifyClicked(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    // The control id goes in the low word and BN_CLICKED in the high word, with the button's
    // handle in lParam.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), static_cast<WORD>(BN_CLICKED)),
                reinterpret_cast<LPARAM>(hwnd));
}

bool PointInside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The coordinates are read as signed values, so a drag past the left edge gives a negative x
    // and counts as outside.
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    ButtonState* s = RecordForMessage(Buttons(), hwnd, message, wParam, lParam, answer);
    // When no record is given, RecordForMessage's answer is returned as is.
    if (!s) return answer;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // a quick second press is a press like any other
            // Capture makes the release come here even when it happens outside the button.
            // SetFocus can run handlers that destroy the button, so the record is looked up again.
            SetCapture(hwnd);
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!(s = Buttons().Find(hwnd))) return 0;
            s->tracking = true;
            SetPushed(hwnd, *s, true);
            return 0;
        case WM_MOUSEMOVE:
            // While held, the pressed look follows the pointer in and out of the button.
            if (s->tracking && GetCapture() == hwnd) SetPushed(hwnd, *s, PointInside(hwnd, lParam));
            return 0;
        case WM_LBUTTONUP: {
            if (!s->tracking) return 0;
            const bool inside = PointInside(hwnd, lParam);
            // Tracking is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes does
            // nothing further; the click is sent only if the release was inside and the window
            // still exists.
            s->tracking = false;
            SetPushed(hwnd, *s, false);
            if (GetCapture() == hwnd) ReleaseCapture();
            if (inside && IsWindow(hwnd)) NotifyClicked(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Capture was taken by another window while the button was held: the press is
            // cancelled with no click.
            if (s->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
                s->tracking = false;
                SetPushed(hwnd, *s, false);
            }
            return 0;
        case WM_KEYDOWN:
            // Space is ignored during a mouse press; auto-repeat keeps the button pressed without
            // drawing it again.
            if (wParam == static_cast<WPARAM>(VK_SPACE) && !s->tracking) {
                s->spaceDown = true;
                SetPushed(hwnd, *s, true);
                return 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_KEYUP:
            // A click comes only from a Space release whose press was seen here.
            if (wParam == static_cast<WPARAM>(VK_SPACE) && s->spaceDown) {
                s->spaceDown = false;
                SetPushed(hwnd, *s, false);
                if (IsWindow(hwnd)) NotifyClicked(hwnd);
                return 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_SETFOCUS:
            s->focused = true;
            RedrawNow(hwnd, *s, ODA_FOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focused = false;
            // Losing focus cancels a Space press; a mouse press keeps its look. SetPushed may let
            // the parent destroy the button, so the record is looked up again before the focus
            // redraw.
            s->spaceDown = false;
            if (!s->tracking) SetPushed(hwnd, *s, false);
            if ((s = Buttons().Find(hwnd))) RedrawNow(hwnd, *s, ODA_FOCUS);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BM_GETSTATE:
            // The stored check value is ORed with the pushed and focus bits.
            return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0));
        case BM_SETSTATE:
            SetPushed(hwnd, *s, wParam != 0);
            return 0;
        case BM_GETCHECK:
            return static_cast<LRESULT>(s->check);
        case BM_SETCHECK:
            s->check = static_cast<UINT>(wParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case BM_CLICK:
            // BM_CLICK notifies at once, without showing the button pressed, and only while it is
            // enabled.
            if (IsWindowEnabled(hwnd)) NotifyClicked(hwnd);
            return 0;
        case WM_SETTEXT: {
            const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return r;
        }
        case WM_ERASEBKGND:
            return TRUE;  // every draw covers the whole button
        case WM_PAINT:
            // The draw gets a copy of the record as it is at paint time, with action
            // ODA_DRAWENTIRE.
            PaintControl(hwnd, wParam, [&](HDC dc) { DrawButton(hwnd, dc, *s, ODA_DRAWENTIRE); });
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace ostrel::ui::controls
