// The framework's control wrappers: thin calls into the controls' messages,
// plus the framework tooltips of a list.

#include "platform/ui/controls/AfxCtrls.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/controls/ControlsInternal.h"

namespace {

// Every Create below goes through here: InitCommonControls runs before each creation, a null
// caption becomes an empty string, and the result is CreateEx's, with no extended style.
BOOL CreateControl(CWnd& wnd, const char* className, const char* text, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id) {
    InitCommonControls();
    return wnd.CreateEx(0, className, text ? text : "", style, rect, parent, id);
}

}  // namespace

// --- CButton ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CButton, CWnd)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, WC_BUTTON, caption, style, rect, parent, id);
}
// The BM_GETSTATE answer as a UINT; for the push button in ButtonControl.cpp that is the check
// value ORed with BST_PUSHED and BST_FOCUS.
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
// ButtonProc treats any nonzero `pushed` as pressed and redraws only when the pressed state
// changes.
void CButton::SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// --- CStatic ---------------------------------------------------------------

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, WC_STATIC, text, style, rect, parent, id);
}
// Returns whatever handle STM_SETIMAGE answers with; wParam is always 0 here.
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE)); }

// --- CScrollBar ------------------------------------------------------------

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, WC_SCROLLBAR, "", style, rect, parent, id);
}
// cbSize is filled in for the caller; the result of ::SetScrollInfo is not looked at, so any
// non-null `info` gives TRUE.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
    if (!info) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
    return TRUE;
}
// Both cbSize and fMask are overwritten, so the caller's fMask is replaced by `mask` (SIF_ALL by
// default).
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
    if (!info) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}
// SB_CTL in these calls makes them act on this scroll bar window itself rather than on a window's
// own bars.
int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
    ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
}
void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
void CScrollBar::ShowScrollBar(BOOL show) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
BOOL CScrollBar::EnableScrollBar(UINT arrows) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }

// --- CHeaderCtrl -----------------------------------------------------------

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, WC_HEADER, "", style, rect, parent, id);
}
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
// The header writes the item's rectangle into `rect`; the index goes in wParam.
BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
int CHeaderCtrl::InsertItem(int index, HDITEM* item) {
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CHeaderCtrl::DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(index)));
}
BOOL CHeaderCtrl::Layout(HDLAYOUT* layout) {
    return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout)));
}

// --- CToolTipCtrl ----------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // A null parent, or one whose window no longer exists (a handle stays a value after its window
    // is gone), gets no tip.
    if (!parent || !::IsWindow(parent->m_hWnd)) return FALSE;
    InitCommonControls();
    // A topmost pop-up owned by the parent: shown above the native children
    // of the parent's window, and destroyed with the parent.
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, "", WS_POPUP | style, RECT{}, parent, 0);
}
void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }
// With a rect, the tool is that area of `wnd`, known by `id`; without one, the whole window is the
// tool, flagged TTF_IDISHWND and known by its own handle, so `id` is then unused.
BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, LPCRECT rect, UINT_PTR id) {
    if (!wnd) return FALSE;
    TOOLINFO ti;
    ti.hwnd = wnd->m_hWnd;
    if (rect) {
        ti.rect = *rect;
        ti.uId = id;
    } else {
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    }
    ti.lpszText = const_cast<char*>(text ? text : "");
    return AddTool(&ti);
}
BOOL CToolTipCtrl::AddTool(const TOOLINFO* info) {
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(info)));
}
// A tool added without a rect has the window handle as its id, so removing it needs that handle
// passed as `id`, not 0.
void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
    if (!wnd) return;
    TOOLINFO ti;
    ti.hwnd = wnd->m_hWnd;
    ti.uId = id;
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
// The tool is found by window and id, as DelTool finds it; a null `text` sets an empty tip.
void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id) {
    if (!wnd) return;
    TOOLINFO ti;
    ti.hwnd = wnd->m_hWnd;
    ti.uId = id;
    ti.lpszText = const_cast<char*>(text ? text : "");
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}
// The delay is cut to 16 bits by the WORD cast: 70000 ms is sent as 4464 ms.
void CToolTipCtrl::SetDelayTime(UINT ms) {
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(static_cast<WORD>(ms), 0));
}
// `which` picks the delay to set; ms is cut to 16 bits as above, so -1 goes out as 0xFFFF in the
// low word.
void CToolTipCtrl::SetDelayTime(DWORD which, int ms) {
    SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(static_cast<WORD>(ms), 0));
}
// FilterToolTipMessage passes copies of the list's mouse messages through here, so the tip can see
// the pointer.
void CToolTipCtrl::RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }

// --- CListCtrl -------------------------------------------------------------

struct CListCtrl::HeaderHandle : CHeaderCtrl {
    ~HeaderHandle() override { m_hWnd = nullptr; }
};

// WM_DESTROY goes to OnDestroy so the tooltip is dropped before the list window goes away.
BEGIN_MESSAGE_MAP(CListCtrl, CWnd)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CListCtrl::CListCtrl() = default;

// The tooltip state is also dropped here, so it goes with whichever comes first, the window or the
// object.
CListCtrl::~CListCtrl() { ForgetToolTips(); }

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, WC_LISTVIEW, "", style, rect, parent, id);
}

int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
int CListCtrl::InsertItem(const LVITEM* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// Only LVIF_TEXT is set, so the row is inserted with text alone; the answer is the index
// LVM_INSERTITEM gives back.
int CListCtrl::InsertItem(int index, const char* text) {
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<char*>(text ? text : "");
    return InsertItem(&item);
}
BOOL CListCtrl::DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetNextItem(int start, int flags) const {
    // Only the low 16 bits of `flags` are sent, packed into lParam.
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(static_cast<WORD>(flags), 0)));
}
UINT CListCtrl::GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
}
// Only state and stateMask are filled; LVM_SETITEMSTATE applies `state` to the bits in `mask`.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return SetItemState(index, &item);
}
BOOL CListCtrl::SetItemState(int index, LVITEM* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
// Returns LVM_GETITEMTEXT's answer; `size` is passed as cchTextMax, so the text is cut to fit the
// buffer.
int CListCtrl::GetItemText(int index, int subItem, char* buffer, int size) const {
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = size;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}
// Tries buffers of 256, 512 and so on up to 65536 (nine tries), stopping at the first answer with
// room to spare: a 300-character text comes back as 252 or more at 256, so the loop goes on, and
// at 512 it gets 300 < 508 and keeps 300 characters.
std::string CListCtrl::GetItemText(int index, int subItem) const {
    constexpr int kChunk = 256;
    constexpr int kLimit = 1 << 16;
    std::string buffer;
    for (int size = kChunk; size <= kLimit; size *= 2) {
        buffer.assign(static_cast<size_t>(size), '\0');
        const int got = GetItemText(index, subItem, buffer.data(), size);
        if (got < size - 4) {  // room to spare: the text was not cut
            // A negative answer gives an empty string.
            buffer.resize(static_cast<size_t>(std::max(got, 0)));
            return buffer;
        }
    }
    // Even 65536 came back full: keep what was read, up to its first NUL.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}
BOOL CListCtrl::SetItemText(int index, int subItem, const char* text) {
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = const_cast<char*>(text ? text : "");
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}
int CListCtrl::SetSelectionMark(int index) {
    // The index goes in lParam, with wParam 0.
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(index)));
}
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
BOOL CListCtrl::EnsureVisible(int index, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
}
BOOL CListCtrl::Scroll(SIZE size) {
    // cx is widened as a signed LONG_PTR so a negative scroll such as -20 keeps its sign when read
    // back from wParam.
    return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(static_cast<LONG_PTR>(size.cx)),
                                         static_cast<LPARAM>(size.cy)));
}
BOOL CListCtrl::RedrawItems(int first, int last) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last)));
}
BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
    if (!rect) return FALSE;
    // LVM_GETITEMRECT reads the LVIR_ code from rect->left on the way in, and the rectangle
    // replaces it on the way out.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
BOOL CListCtrl::GetSubItemRect(int index, int subItem, int code, RECT& rect) const {
    // The sub-item goes in rect.top and the code in rect.left, as LVM_GETSUBITEMRECT reads them.
    rect.top = subItem;
    rect.left = code;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
}
int CListCtrl::HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
int CListCtrl::InsertColumn(int index, const LVCOLUMN* column) {
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
}
// The mask grows with the optional fields: a width or subItem of -1 leaves that field out, so
// InsertColumn(0, "Name") sends only LVCF_TEXT | LVCF_FMT with LVCFMT_LEFT.
int CListCtrl::InsertColumn(int index, const char* heading, int format, int width, int subItem) {
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<char*>(heading ? heading : "");
    column.fmt = format;
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return InsertColumn(index, &column);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (!header) return nullptr;
    if (auto* attached = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(header))) return attached;
    if (!m_headerHandle) m_headerHandle = std::make_unique<HeaderHandle>();
    m_headerHandle->m_hWnd = header;
    return m_headerHandle.get();
}

// `bar` picks one of the list's own scroll bars; cbSize and fMask are filled in as in CScrollBar.
BOOL CListCtrl::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) const {
    if (!info) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}
BOOL CListCtrl::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
    if (!info) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::EnableToolTips(BOOL enable) {
    // Returns the previous setting; turning tips off drops the tip at once, while turning them on
    // creates nothing until the next mouse message.
    const BOOL old = m_toolTipsEnabled ? TRUE : FALSE;
    m_toolTipsEnabled = enable != FALSE;
    if (!m_toolTipsEnabled) ForgetToolTips();
    return old;
}

// The base finds no tool anywhere; a subclass returns a tool id and fills `info`.
INT_PTR CListCtrl::OnToolHitTest(CPoint, TOOLINFO*) const { return -1; }

BOOL CListCtrl::PreTranslateMessage(MSG* msg) {
    // Only messages for the list's own window are filtered, and the base always decides the
    // result.
    if (m_toolTipsEnabled && msg && msg->hwnd == m_hWnd) FilterToolTipMessage(msg);
    return CWnd::PreTranslateMessage(msg);
}

void CListCtrl::OnDestroy() {
    // The tip is dropped before Default lets the list window be destroyed.
    ForgetToolTips();
    Default();
}

void CListCtrl::ForgetToolTips() {
    // Destroys the tip object and clears the hit and leave-tracking state, so the next mouse
    // message starts afresh with a new tip.
    m_toolTip.reset();
    m_lastToolHit = -1;
    m_lastToolWindow = nullptr;
    m_trackingLeave = false;
}

void CListCtrl::FilterToolTipMessage(const MSG* msg) {
    const UINT m = msg->message;
    // Only these mouse messages reach the tip; keys and other messages are not relayed.
    const bool mouse = m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK ||
                       m == WM_RBUTTONDOWN || m == WM_RBUTTONUP || m == WM_MBUTTONDOWN || m == WM_MBUTTONUP ||
                       m == WM_MOUSELEAVE;
    if (!mouse) return;
    // The tip is made lazily at the first mouse message; if creation fails, this message is
    // skipped and the next one tries again.
    if (!m_toolTip) {
        auto tip = std::make_unique<CToolTipCtrl>();
        if (!tip->Create(this, TTS_ALWAYSTIP)) return;
        tip->Activate(TRUE);
        m_toolTip = std::move(tip);
    }
    // A copy is relayed, because RelayEvent takes a non-const MSG and `msg` is const.
    MSG relay = *msg;
    // Windows stop tracking the mouse after WM_MOUSELEAVE, so the flag is cleared for the next
    // move to arm it again. The current tool is removed, so coming back over the same item shows
    // its tip again.
    if (m == WM_MOUSELEAVE) {
        m_trackingLeave = false;
        m_toolTip->RelayEvent(&relay);
        if (m_lastToolHit != -1) m_toolTip->DelTool(CWnd::FromHandle(m_lastToolWindow), static_cast<UINT_PTR>(m_lastToolHit));
        m_lastToolHit = -1;
        m_lastToolWindow = nullptr;
        return;
    }
    if (m == WM_MOUSEMOVE && !m_trackingLeave) {
        // Leave tracking is armed once per entry into the list; the flag is set only when
        // TrackMouseEvent succeeds, so a failure is retried on the next move.
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
    }
    TOOLINFO info;
    // The point is read from lParam, in the list's client coordinates for all of these mouse
    // messages.
    const INT_PTR hit = OnToolHitTest(CPoint(msg->lParam), &info);
    if (!m_toolTip) return;  // the hit test may have turned the tooltips off
    // A hit test that leaves hwnd unset makes the list itself the tool's window.
    HWND toolWindow = info.hwnd ? info.hwnd : m_hWnd;
    // The tool is swapped when the id changes, or when the same id now belongs to another window.
    // Moving from item 3 to item 5 deletes tool 3 and adds tool 5; moving onto empty space (-1)
    // only deletes.
    if (hit != m_lastToolHit || (hit != -1 && toolWindow != m_lastToolWindow)) {
        if (m_lastToolHit != -1) {
            TOOLINFO old;
            old.hwnd = m_lastToolWindow;
            old.uId = static_cast<UINT_PTR>(m_lastToolHit);
            // The stored window is sent as a raw handle, so no CWnd is needed for it.
            m_toolTip->SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&old));
        }
        if (hit != -1) {
            // The window and id are forced to match what is stored; the other fields stay as
            // OnToolHitTest filled them.
            info.hwnd = toolWindow;
            info.uId = static_cast<UINT_PTR>(hit);
            m_toolTip->AddTool(&info);
        }
        m_lastToolHit = hit;
        m_lastToolWindow = hit != -1 ? toolWindow : nullptr;
    }
    // Relayed after the tool is swapped, so the tip sees the new tool under the pointer.
    m_toolTip->RelayEvent(&relay);
}
