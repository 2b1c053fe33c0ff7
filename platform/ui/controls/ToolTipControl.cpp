// The tooltip control. Made as a topmost pop-up of its owner (as
// CToolTipCtrl makes it), it is a native pop-up window above every other
// window, the owner's native children (video, web view) included; made as a
// child, it stays inside its parent. Either way it lets the mouse through. It
// learns where the pointer is from the mouse messages relayed to it
// (TTM_RELAYEVENT); when the pointer has rested on a tool for the initial
// delay it shows the tool's text, asking the tool's window for it with
// TTN_NEEDTEXT when the tool was added with LPSTR_TEXTCALLBACK. An empty text
// shows no tip.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls/ControlsInternal.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::controls {
namespace {

// Timer ids: the show timer fires once the pointer has rested on a tool, and the hide timer ends a
// shown tip (autopop).
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
// With the default 500 ms initial delay, autopop is 5000 ms and reshow is 100 ms.
constexpr UINT kDefaultInitialMs = 500;
constexpr int kAutopopFactor = 10;  // automatic delays: autopop = 10 x initial, reshow = initial / 5
constexpr int kReshowDivisor = 5;
constexpr int kPadding = 4;
// Vertical offset in pixels from the pointer's screen position to the tip's top edge, before the
// tip is clamped into its area.
constexpr int kCursorGap = 20;  // the tip sits this far below the pointer
// Tool texts are read up to this many bytes, or to the first NUL byte if that comes first.
constexpr size_t kMaxTipBytes = 1024;

// A tool is identified by its (hwnd, id) pair. `callback` means the text is asked for each time it
// is shown, and `text` stays empty.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    bool callback = false;
    std::string text;
    LPARAM lParam = 0;
};

// `currentHwnd` and `currentId` mean something only while `hasCurrent` is set. `text` is the text
// last shown. A `maxWidth` of zero or less puts no cap on the width.
struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    bool hasCurrent = false;  // the pointer is over a tool
    HWND currentHwnd = nullptr;
    UINT_PTR currentId = 0;
    bool shown = false;
    bool suppressed = false;  // a click hides the tip until the pointer reaches another tool
    std::string text;
    UINT initialMs = kDefaultInitialMs;
    UINT autopopMs = kDefaultInitialMs * kAutopopFactor;
    UINT reshowMs = kDefaultInitialMs / kReshowDivisor;
    int maxWidth = -1;
    POINT cursor{};  // screen point of the last relayed mouse message
};

StateTable<TipState>& Tips() {
    static StateTable<TipState> table;
    return table;
}

bool SameTool(const Tool& t, HWND hwnd, UINT_PTR id) { return t.hwnd == hwnd && t.id == id; }

// Adding a tool whose pair already exists replaces it, so at most one tool matches a pair and the
// first match is the only one.
Tool* FindTool(TipState& s, HWND hwnd, UINT_PTR id) {
    for (Tool& t : s.tools) {
        if (SameTool(t, hwnd, id)) return &t;
    }
    return nullptr;
}

// Copies the TOOLINFO fields this control uses. A non-callback text is copied at once, at most
// kMaxTipBytes, so the caller's buffer need not outlive the call.
Tool FromInfo(const TOOLINFO& ti) {
    Tool t;
    t.flags = ti.uFlags;
    t.hwnd = ti.hwnd;
    t.id = ti.uId;
    t.rect = ti.rect;
    t.callback = ti.lpszText == LPSTR_TEXTCALLBACK;
    if (!t.callback) t.text = TextIn(ti.lpszText, kMaxTipBytes);
    t.lParam = ti.lParam;
    return t;
}

// Both timers are killed even when no tip is shown, so a pending show is cancelled too.
void Hide(HWND hwnd, TipState& s) {
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kHideTimer);
    if (!s.shown) return;
    s.shown = false;
    ShowWindow(hwnd, SW_HIDE);
}

// The tool's text now: its own, or the answer of its window to TTN_NEEDTEXT.
std::string TextFor(HWND tip, const Tool& tool) {
    if (!tool.callback) return tool.text;
    NMTTDISPINFO di;
    di.lpszText = di.szText;
    di.uFlags = tool.flags;
    di.lParam = tool.lParam;
    di.hdr.hwndFrom = tip;
    di.hdr.idFrom = tool.id;
    di.hdr.code = TTN_NEEDTEXTW;
    if (!IsWindow(tool.hwnd)) return {};
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&di));
    if (!di.lpszText || di.lpszText == LPSTR_TEXTCALLBACK) return {};
    if (di.lpszText == di.szText) {
        // The last buffer byte is forced to a terminator, so a handler that fills the whole buffer
        // still yields a bounded string.
        di.szText[kToolTipTextBufferSize - 1] = '\0';
        return std::string(di.szText);
    }
    return TextIn(di.lpszText, kMaxTipBytes);
}

// Shows the current tool's tip. The tool is copied before TTN_NEEDTEXT, and the state is found
// again afterwards, because the handler can change the tool list or destroy the tip. Width and
// height are the text extent plus 4 px of padding on each side, with the width capped by maxWidth.
void ShowTip(HWND hwnd) {
    TipState* s = Tips().Find(hwnd);
    if (!s || !s->active || !s->hasCurrent || s->suppressed) return;
    Tool* tool = FindTool(*s, s->currentHwnd, s->currentId);
    if (!tool) return;
    const Tool copy = *tool;
    std::string text = TextFor(hwnd, copy);
    if (!(s = Tips().Find(hwnd))) return;
    if (text.empty()) {
        Hide(hwnd, *s);
        return;
    }
    s->text = std::move(text);
    // A screen-compatible DC with the tip's font is used only to measure the text.
    HDC measure = CreateCompatibleDC(nullptr);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0))) SelectObject(measure, font);
    SIZE extent{};
    GetTextExtentPoint32(measure, s->text, &extent);
    DeleteDC(measure);
    int width = extent.cx + 2 * kPadding;
    if (s->maxWidth > 0) width = std::min(width, s->maxWidth);
    const int height = extent.cy + 2 * kPadding;
    POINT at{s->cursor.x, s->cursor.y + kCursorGap};
    RECT area{};
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        // A child tip whose parent is gone shows nothing, though `text` has already been updated.
        if (!parent) return;
        ScreenToClient(parent, &at);
        GetClientRect(parent, &area);
    } else {
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    // The tip is kept inside the area. For example, a right edge of 1920, a width of 200 and a
    // pointer at x 1850 give x = 1720. If the tip is wider than the area, the left edge wins.
    at.x = std::max(area.left, std::min(at.x, area.right - width));
    at.y = std::max(area.top, std::min(at.y, area.bottom - height));
    s->shown = true;
    SetWindowPos(hwnd, HWND_TOP, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Painted before the loop lets a native pop-up show last time's pixels.
    UpdateWindow(hwnd);
    // The state is looked up again after the synchronous paint before the autopop timer is armed.
    if ((s = Tips().Find(hwnd))) SetTimer(hwnd, kHideTimer, s->autopopMs, nullptr);
}

// Every relayed message records the pointer in screen coordinates, but only moves and button
// presses choose a tool. WM_MOUSELEAVE clears the current tool and any suppression.
void Relay(HWND hwnd, TipState& s, const MSG& msg) {
    if (!s.active) return;
    if (msg.message == WM_MOUSELEAVE) {
        s.hasCurrent = false;
        s.suppressed = false;
        Hide(hwnd, s);
        return;
    }
    POINT client{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    POINT screen = client;
    ClientToScreen(msg.hwnd, &screen);
    s.cursor = screen;
    const bool isMove = msg.message == WM_MOUSEMOVE;
    const bool isPress = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                         msg.message == WM_MBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK;
    if (!isMove && !isPress) return;
    const Tool* hit = nullptr;
    for (const Tool& t : s.tools) {
        // A TTF_IDISHWND tool matches when its id is the message's window. Any other tool matches
        // when it belongs to that window and its rectangle holds the point. The first match in
        // list order wins.
        if (t.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.id) == msg.hwnd) hit = &t;
        } else if (t.hwnd == msg.hwnd && PtInRect(&t.rect, client)) {
            hit = &t;
        }
        if (hit) break;
    }
    // Staying on the same tool is no change. Leaving every tool while one was current is a change.
    // Having no tool before or after is not.
    const bool changed = hit ? !(s.hasCurrent && SameTool(*hit, s.currentHwnd, s.currentId)) : s.hasCurrent;
    if (changed) {
        const bool wasShown = s.shown;
        Hide(hwnd, s);
        s.suppressed = false;
        s.hasCurrent = hit != nullptr;
        if (hit) {
            s.currentHwnd = hit->hwnd;
            s.currentId = hit->id;
            // Moving from a visible tip to another tool waits the short reshow delay (100 ms by
            // default) instead of the initial one (500 ms).
            SetTimer(hwnd, kShowTimer, wasShown ? s.reshowMs : s.initialMs, nullptr);
        }
    }
    // A press hides the tip and keeps it hidden until the pointer reaches a different tool or the
    // mouse leaves, since only those paths clear `suppressed`.
    if (isPress && s.hasCurrent) {
        s.suppressed = true;
        Hide(hwnd, s);
    }
}

// Paints a 1 px shadow border around the info-coloured face, then the text on one line with an
// ellipsis, so a width cut by maxWidth ends in "...".
void Paint(HWND hwnd, HDC dc, const TipState& s) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillSolidRect(dc, &client, kShadowColour);
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    FillSolidRect(dc, &inner, kInfoColour);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTextColour);
    RECT text{client.left + kPadding, client.top, client.right - kPadding, client.bottom};
    DrawText(dc, s.text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// A negative value restores the default. TTDT_AUTOMATIC sets all three from one value, so 1000
// gives autopop 10000 and reshow 200. The single-value cases leave the other two unchanged.
void SetDelays(TipState& s, WPARAM which, int ms) {
    const bool reset = ms < 0;
    switch (which) {
        case TTDT_AUTOMATIC: {
            const UINT initial = reset ? kDefaultInitialMs : static_cast<UINT>(ms);
            s.initialMs = initial;
            s.autopopMs = initial * kAutopopFactor;
            s.reshowMs = initial / kReshowDivisor;
            break;
        }
        case TTDT_INITIAL: s.initialMs = reset ? kDefaultInitialMs : static_cast<UINT>(ms); break;
        case TTDT_AUTOPOP: s.autopopMs = reset ? kDefaultInitialMs * kAutopopFactor : static_cast<UINT>(ms); break;
        case TTDT_RESHOW: s.reshowMs = reset ? kDefaultInitialMs / kReshowDivisor : static_cast<UINT>(ms); break;
        default: break;
    }
}

}  // namespace

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    TipState* s = RecordForMessage(Tips(), hwnd, message, wParam, lParam, answer);
    if (!s) return answer;
    switch (message) {
        case WM_NCHITTEST:
            // The tip never takes the mouse, so it cannot block the pointer from the tool beneath
            // it.
            return HTTRANSPARENT;
        case TTM_ACTIVATE:
            s->active = wParam != 0;
            if (!s->active) Hide(hwnd, *s);
            return 0;
        case TTM_SETDELAYTIME:
            // The low word is read as signed, so 0xFFFF becomes -1 and resets the delay.
            SetDelays(*s, wParam, static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))));
            return 0;
        case TTM_ADDTOOLA:
        case TTM_ADDTOOLW: {
            const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!ti) return FALSE;
            Tool t = FromInfo(*ti);
            // Adding an existing (hwnd, id) pair replaces that tool in place and keeps its
            // position in the list.
            if (Tool* existing = FindTool(*s, t.hwnd, t.id)) {
                *existing = std::move(t);
            } else {
                s->tools.push_back(std::move(t));
            }
            return TRUE;
        }
        case TTM_DELTOOLA:
        case TTM_DELTOOLW: {
            const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!ti) return 0;
            auto& tools = s->tools;
            tools.erase(std::remove_if(tools.begin(), tools.end(),
                                       [&](const Tool& t) { return SameTool(t, ti->hwnd, ti->uId); }),
                        tools.end());
            // Deleting the tool currently under the pointer also hides its tip and cancels any
            // pending show.
            if (s->hasCurrent && s->currentHwnd == ti->hwnd && s->currentId == ti->uId) {
                s->hasCurrent = false;
                Hide(hwnd, *s);
            }
            return 0;
        }
        case TTM_NEWTOOLRECTA:
        case TTM_NEWTOOLRECTW: {
            const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            if (ti) {
                // A rectangle for an unknown tool is ignored.
                if (Tool* t = FindTool(*s, ti->hwnd, ti->uId)) t->rect = ti->rect;
            }
            return 0;
        }
        case TTM_UPDATETIPTEXTA:
        case TTM_UPDATETIPTEXTW: {
            const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!ti) return 0;
            if (Tool* t = FindTool(*s, ti->hwnd, ti->uId)) {
                t->callback = ti->lpszText == LPSTR_TEXTCALLBACK;
                t->text = t->callback ? std::string() : TextIn(ti->lpszText, kMaxTipBytes);
                // If this tool's tip is on screen, it is rebuilt at once with the new text and
                // size.
                if (s->shown && s->hasCurrent && SameTool(*t, s->currentHwnd, s->currentId)) ShowTip(hwnd);
            }
            return 0;
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(s->tools.size());
        case TTM_RELAYEVENT: {
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg) Relay(hwnd, *s, *msg);
            return 0;
        }
        case TTM_UPDATE:
            // TTM_UPDATE only refreshes a tip that is already shown and never starts one.
            if (s->shown) ShowTip(hwnd);
            return 0;
        case TTM_POP:
            Hide(hwnd, *s);
            return 0;
        case TTM_SETMAXTIPWIDTH: {
            const int old = s->maxWidth;
            // Returns the previous limit. The new one applies the next time a tip is shown.
            s->maxWidth = static_cast<int>(lParam);
            return old;
        }
        case WM_TIMER:
            if (wParam == kShowTimer) {
                // The show timer is killed first because window timers repeat, and the tip should
                // show only once per rest.
                KillTimer(hwnd, kShowTimer);
                ShowTip(hwnd);
            } else if (wParam == kHideTimer) {
                Hide(hwnd, *s);
            }
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            PaintControl(hwnd, wParam, [&](HDC dc) { Paint(hwnd, dc, *s); });
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace ostrel::ui::controls
