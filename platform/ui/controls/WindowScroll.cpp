// Window scroll bars (SB_HORZ, SB_VERT) kept beside the window records, the
// scroll-bar control's routing, flat scroll bars, and the helpers the controls share.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <strings.h>

#include "platform/ui/controls/ControlsInternal.h"

namespace ostrel::ui::controls {

// Applies only the masked fields, then keeps the state consistent. The page is capped at the
// range, and the position is clamped to nMin..nMax-nPage+1. For example, 0..99 with page 10 gives
// positions 0..90, so 150 becomes 90 and -5 becomes 0. The arithmetic is 64-bit, so a full int
// range does not overflow.
void ApplyScrollInfo(SCROLLINFO& state, const SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        state.nMin = info.nMin;
        // An inverted range is taken as empty rather than refused.
        state.nMax = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE) state.nPage = info.nPage;
    if (info.fMask & SIF_POS) state.nPos = info.nPos;
    const int64_t range = static_cast<int64_t>(state.nMax) - state.nMin + 1;
    // An over-long page is cut to the range, so 0..99 with page 200 becomes page 100 and the only
    // position is 0.
    if (static_cast<int64_t>(state.nPage) > range) state.nPage = static_cast<UINT>(range);
    const int64_t lastPos = static_cast<int64_t>(state.nMax) - std::max<int64_t>(static_cast<int64_t>(state.nPage) - 1, 0);
    int64_t pos = std::clamp<int64_t>(state.nPos, state.nMin, std::max<int64_t>(lastPos, state.nMin));
    state.nPos = static_cast<int>(pos);
}

// Only the fields named in the caller's mask are written. The rest of `out` is left as it was.
void ReadScrollInfo(const SCROLLINFO& state, SCROLLINFO& out) {
    if (out.fMask & SIF_RANGE) {
        out.nMin = state.nMin;
        out.nMax = state.nMax;
    }
    if (out.fMask & SIF_PAGE) out.nPage = state.nPage;
    if (out.fMask & SIF_POS) out.nPos = state.nPos;
    if (out.fMask & SIF_TRACKPOS) out.nTrackPos = state.nTrackPos;
}

// A bar is needed only when there is more than one position and the page does not cover the whole
// range. For example, 0..99 with page 100 gives false and with page 50 gives true.
bool ScrollRangeNeedsBar(const SCROLLINFO& state) {
    const int64_t range = static_cast<int64_t>(state.nMax) - state.nMin + 1;
    return range > 1 && static_cast<int64_t>(state.nPage) < range;
}

// Returns the number of bytes copied, not counting the terminator. A null buffer or zero capacity
// writes nothing and returns 0. For example, "héllo" with capacity 3 first takes 2 bytes, then
// backs off over the second byte of "é", so only "h" is copied.
int CopyTextOut(std::string_view text, char* buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    // Never cut a UTF-8 sequence in half: back off over continuation bytes.
    if (n < text.size()) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Null and LPSTR_TEXTCALLBACK give an empty string. Otherwise at most `limit` bytes are read, so a
// buffer without a terminator is still read only that far.
std::string TextIn(const char* text, size_t limit) {
    if (!text || text == LPSTR_TEXTCALLBACK) return {};
    size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    return std::string(text, n);
}

// The header is filled in even when `target` is not a window, and 0 is returned in that case.
// idFrom is the sender's control id.
LRESULT SendNotify(HWND target, HWND from, UINT code, NMHDR* hdr) {
    hdr->hwndFrom = from;
    hdr->idFrom = static_cast<UINT_PTR>(static_cast<UINT>(GetDlgCtrlID(from)));
    hdr->code = code;
    if (!IsWindow(target)) return 0;
    return SendMessage(target, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

namespace {

// Indexed by SB_HORZ (0) and SB_VERT (1). `has` records that SetScrollInfo has set that bar at
// least once.
struct WindowBars {
    SCROLLINFO bars[2]{};  // SB_HORZ, SB_VERT
    bool has[2] = {false, false};
};

// Keyed by handle; handles are never reused, so an entry of a dead window
// can only be found by that window's own (dead) handle. Dead entries are
// swept out now and then.
std::map<HWND, WindowBars>& Table() {
    static std::map<HWND, WindowBars> table;
    return table;
}

// Below this many entries, no sweep is made.
constexpr size_t kSweepThreshold = 256;

// Once the table reaches the threshold, every call walks the whole map and erases the entries of
// destroyed windows.
void SweepDeadWindows() {
    auto& t = Table();
    if (t.size() < kSweepThreshold) return;
    for (auto it = t.begin(); it != t.end();) {
        it = IsWindow(it->first) ? std::next(it) : t.erase(it);
    }
}

DWORD StyleBitFor(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The class name is compared without regard to case. A name longer than the 32-byte buffer can
// never match.
bool IsScrollBarControl(HWND hwnd) {
    char name[32];
    return GetClassName(hwnd, name, sizeof name) > 0 && strcasecmp(name, WC_SCROLLBAR) == 0;
}

// Adds or removes the window's scroll-bar styles, then has its frame
// recalculated so the client area makes room for the bars or takes it back.
void SetBarStyles(HWND hwnd, DWORD remove, DWORD add) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const DWORD next = (style & ~remove) | add;
    if (next == style) return;
    SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    // Changing the style can end in the window's destruction, so it is checked again before the
    // frame is recalculated.
    if (!IsWindow(hwnd)) return;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

}  // namespace ostrel::ui::controls

using namespace ostrel::ui::controls;

// SB_CTL is forwarded to the control as SBM_SETSCROLLINFO, and `redraw` reaches only that path.
// Window bars are stored in the table. The bar's style bit is added when the range needs a bar and
// removed otherwise, unless SIF_DISABLENOSCROLL keeps it. The return value is the position after
// clamping.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!info || !IsWindow(hwnd)) return 0;
    if (bar == SB_CTL) {
        return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw),
                                            reinterpret_cast<LPARAM>(info)));
    }
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    SweepDeadWindows();
    // operator[] creates the entry for a window's first bar.
    WindowBars& entry = Table()[hwnd];
    SCROLLINFO& state = entry.bars[bar];
    // A bar that has never been set starts with its track position at 0.
    if (!entry.has[bar]) state.nTrackPos = 0;
    entry.has[bar] = true;
    ApplyScrollInfo(state, *info);
    state.nTrackPos = state.nPos;
    const int pos = state.nPos;
    const bool need = ScrollRangeNeedsBar(state);
    const DWORD bit = StyleBitFor(bar);
    if (need) {
        SetBarStyles(hwnd, 0, bit);
    } else if (!(info->fMask & SIF_DISABLENOSCROLL)) {
        SetBarStyles(hwnd, bit, 0);
    }
    return pos;
}

// A bar never set but present through its style bit reads back as all zeros with TRUE. A bar with
// neither reads as FALSE.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!info || !IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
    }
    if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
    auto it = Table().find(hwnd);
    const bool known = it != Table().end() && it->second.has[bar];
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    if (!known && !(style & StyleBitFor(bar))) return FALSE;
    SCROLLINFO state{};
    if (known) state = it->second.bars[bar];
    ReadScrollInfo(state, *info);
    return TRUE;
}

// Returns the previous position, or 0 when the bar cannot be read. The new position is still
// applied and clamped.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    SCROLLINFO old{};
    old.fMask = SIF_POS;
    if (!GetScrollInfo(hwnd, bar, &old)) old.nPos = 0;
    SCROLLINFO si{};
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si{};
    si.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si{};
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    // A dead window fails here before anything is stored.
    if (!IsWindow(hwnd)) return FALSE;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

// Both outputs are set on failure too, to 0, whenever they are given.
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    SCROLLINFO si{};
    si.fMask = SIF_RANGE;
    const BOOL ok = GetScrollInfo(hwnd, bar, &si);
    if (minPos) *minPos = ok ? si.nMin : 0;
    if (maxPos) *maxPos = ok ? si.nMax : 0;
    return ok;
}

// A scroll-bar control is shown or hidden as a whole whichever bar is named. For any other window
// only the style bits change, and stored scroll values are kept.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL || IsScrollBarControl(hwnd)) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
    if (show) {
        SetBarStyles(hwnd, 0, bits);
    } else {
        SetBarStyles(hwnd, bits, 0);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT, UINT arrows) {
    if (!IsWindow(hwnd)) return FALSE;
    // Only a scroll-bar control has a state of its own to change here.
    if (IsScrollBarControl(hwnd)) EnableWindow(hwnd, arrows != ESB_DISABLE_BOTH);
    return TRUE;
}

// These flat scroll-bar entry points only report whether the window exists and change nothing.
BOOL InitializeFlatSB(HWND hwnd) { return IsWindow(hwnd); }
HRESULT UninitializeFlatSB(HWND) { return 0; }
BOOL FlatSB_EnableScrollBar(HWND hwnd, int, UINT) { return IsWindow(hwnd); }

// Registers each built-in control class. A class that is already registered is skipped, so
// repeated calls are harmless.
void InitCommonControls() {
    struct ClassSpec {
        const char* name;
        WNDPROC proc;
        UINT style;
    };
    static const ClassSpec specs[] = {
        {WC_BUTTON, &ButtonProc, CS_DBLCLKS | CS_PARENTDC},
        {WC_STATIC, &StaticProc, CS_PARENTDC},
        {WC_SCROLLBAR, &ScrollBarProc, CS_DBLCLKS},
        {WC_LISTVIEW, &ListViewProc, CS_DBLCLKS},
        {WC_HEADER, &HeaderProc, CS_DBLCLKS},
        {TOOLTIPS_CLASS, &ToolTipProc, 0},
    };
    for (const ClassSpec& s : specs) {
        WNDCLASS existing;
        if (GetClassInfo(nullptr, s.name, &existing)) continue;
        WNDCLASS wc;
        wc.style = s.style;
        wc.lpfnWndProc = s.proc;
        wc.lpszClassName = s.name;
        RegisterClass(&wc);
    }
}

// The contents of `icc` are not read. Any non-null pointer registers every class.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
    if (!icc) return FALSE;
    InitCommonControls();
    return TRUE;
}
