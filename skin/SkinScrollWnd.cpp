#include "skin/SkinScrollWnd.h"

#include <map>

#include "platform/ui/core/CPaintDC.h"
#include "skin/GdiScope.h"

namespace {

constexpr const char* kFrameName = "SkinScrollBarFrame";
constexpr const char* kLimitName = "LIMIT";
// A class-specific style bit the frame has always carried; its class gives it no meaning.
constexpr DWORD kFrameClassBits = 0x0100;
constexpr int kCornerColumn = 8;

// The procedure each hooked window had before, kept apart from its frame:
// when the window is subclassed again after wrapping, the hook stays in its
// chain after the frame has gone and must still pass messages on.
std::map<HWND, WNDPROC>& PreviousProcedures() {
    static std::map<HWND, WNDPROC> procedures;
    return procedures;
}

WNDPROC PreviousProcedure(HWND hwnd) {
    auto& procedures = PreviousProcedures();
    auto it = procedures.find(hwnd);
    return it == procedures.end() ? &::DefWindowProc : it->second;
}

bool SameState(const SCROLLINFO& a, const SCROLLINFO& b) {
    return a.nMax == b.nMax && a.nMin == b.nMin && a.nPos == b.nPos && a.nPage == b.nPage;
}

SCROLLINFO ReadWindowBar(HWND hwnd, int axis) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(hwnd, axis, &si);  // a failed read leaves zeros
    return si;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinScrollWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(CSkinScrollWnd::kRelayoutMessage, &CSkinScrollWnd::OnRelayout)
END_MESSAGE_MAP()

CSkinScrollWnd::CSkinScrollWnd() = default;

CSkinScrollWnd::~CSkinScrollWnd() = default;

BOOL CSkinScrollWnd::SkinWindow(CWnd* wrapped, HBITMAP skin) {
    if (m_hWnd || !wrapped || !::IsWindow(wrapped->m_hWnd)) return FALSE;
    const HWND target = wrapped->m_hWnd;
    const HWND parent = ::GetParent(target);
    const DWORD style = wrapped->GetStyle();
    const DWORD exStyle = wrapped->GetExStyle();
    if (!parent || !(style & WS_CHILD)) return FALSE;

    m_hSkinBitmap = skin;
    BITMAP bm{};
    m_nBarWidth = (skin && ::GetObject(skin, sizeof bm, &bm)) ? static_cast<int>(bm.bmWidth) / CSkinScrollBar::kSkinColumns : 0;

    RECT rect;
    ::GetWindowRect(target, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    RECT inner{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(target));
    DWORD frameStyle = WS_CHILD | kFrameClassBits | (style & WS_VISIBLE);
    DWORD frameExStyle = (exStyle & WS_EX_TOOLWINDOW) ? (WS_EX_TOOLWINDOW | WS_EX_TOPMOST) : 0;
    // The frame takes over the window's border and client edge, and the window shrinks by them.
    if (style & WS_BORDER) {
        frameStyle |= WS_BORDER;
        inner.right -= 2 * ::GetSystemMetrics(SM_CXBORDER);
        inner.bottom -= 2 * ::GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        frameExStyle |= WS_EX_CLIENTEDGE;
        inner.right -= 2 * ::GetSystemMetrics(SM_CXEDGE);
        inner.bottom -= 2 * ::GetSystemMetrics(SM_CXEDGE);
    }

    if (!CreateEx(frameExStyle, AfxRegisterWndClass(0), kFrameName, frameStyle, rect, CWnd::FromHandle(parent), id)) {
        return FALSE;
    }
    const RECT none{};
    if (!m_wndLimit.Create(nullptr, kLimitName, WS_CHILD | WS_VISIBLE, none, this, kLimitId) ||
        !m_wndHScroll.Create(WS_CHILD | SBS_HORZ, none, this, kHScrollId) ||
        !m_wndVScroll.Create(WS_CHILD | SBS_VERT, none, this, kVScrollId)) {
        DestroyWindow();
        return FALSE;
    }
    if (style & WS_BORDER) wrapped->ModifyStyle(WS_BORDER, 0);
    if (exStyle & WS_EX_CLIENTEDGE) wrapped->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    m_wndHScroll.SetBitmap(skin);
    m_wndVScroll.SetBitmap(skin);

    ::SetParent(target, m_wndLimit.m_hWnd);
    ::SetWindowLongPtr(target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnOldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinScrollHookProc)));
    PreviousProcedures()[target] = m_pfnOldWndProc;
    // The first bar layout comes from the WM_NCCALCSIZE of this move; the frame
    // change asks for it also when the window keeps its size (no border to lose).
    ::SetWindowPos(target, nullptr, 0, 0, inner.right, inner.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (!::IsWindow(target)) return TRUE;  // the window's own handling ended the wrapping
    SetTimer(kSyncTimer, kSyncMs, nullptr);
    return TRUE;
}

HWND CSkinScrollWnd::Wrapped() const {
    return m_wndLimit.m_hWnd ? ::GetWindow(m_wndLimit.m_hWnd, GW_CHILD) : nullptr;
}

LRESULT SkinScrollHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC previous = PreviousProcedure(hwnd);
    auto* frame = reinterpret_cast<CSkinScrollWnd*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        PreviousProcedures().erase(hwnd);
        return ::CallWindowProc(previous, hwnd, message, wParam, lParam);
    }
    if (!frame) return ::CallWindowProc(previous, hwnd, message, wParam, lParam);
    if (message == WM_DESTROY) {
        frame->Unwrap(hwnd);  // deletes the frame
        return ::CallWindowProc(previous, hwnd, message, wParam, lParam);
    }
    const LRESULT result = ::CallWindowProc(previous, hwnd, message, wParam, lParam);
    // The window's own handling may have ended the wrapping: look the frame up again.
    frame = reinterpret_cast<CSkinScrollWnd*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!frame || frame->m_bInternalChange) return result;
    if (message == WM_ERASEBKGND) {
        frame->SyncOnErase(hwnd);
    } else if (message == WM_NCCALCSIZE && wParam) {
        frame->LayoutBars(hwnd, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
    }
    return result;
}

void CSkinScrollWnd::Unwrap(HWND wrapped) {
    const HWND formerParent = ::GetParent(m_hWnd);
    RECT place;
    GetWindowRect(&place);
    ::MapWindowPoints(nullptr, formerParent, reinterpret_cast<POINT*>(&place), 2);
    // Someone who subclassed the window after us still calls the hook: it stays and passes messages on.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(wrapped, GWLP_WNDPROC)) == &SkinScrollHookProc) {
        ::SetWindowLongPtr(wrapped, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldWndProc));
        PreviousProcedures().erase(wrapped);
    }
    ::SetWindowLongPtr(wrapped, GWLP_USERDATA, 0);
    // The border and client edge the frame took are not given back.
    ::SetParent(wrapped, formerParent);
    ::MoveWindow(wrapped, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    DestroyWindow();
    delete this;
}

void CSkinScrollWnd::SyncOnErase(HWND wrapped) {
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(wrapped, GWL_STYLE));
    const struct {
        DWORD bit;
        int axis;
        CSkinScrollBar& bar;
    } axes[] = {{WS_VSCROLL, SB_VERT, m_wndVScroll}, {WS_HSCROLL, SB_HORZ, m_wndHScroll}};
    for (const auto& a : axes) {
        if (!(style & a.bit)) continue;
        SCROLLINFO si = ReadWindowBar(wrapped, a.axis);
        if (SameState(si, a.bar.m_scrollInfo)) continue;
        a.bar.SetScrollInfo(&si, TRUE);
        // A disabled bar takes no mouse input; its look stays.
        a.bar.EnableWindow(static_cast<UINT>(si.nMax) >= si.nPage);
    }
}

void CSkinScrollWnd::LayoutBars(HWND wrapped, NCCALCSIZE_PARAMS* params) {
    if (!params) return;
    RECT& client = params->rgrc[0];
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(wrapped, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(wrapped, GWL_EXSTYLE));
    const bool vertical = (style & WS_VSCROLL) != 0;
    const bool horizontal = (style & WS_HSCROLL) != 0;
    const bool leftBar = (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
    const int w = m_nBarWidth;
    // SM_CXVSCROLL for both bars: the two are alike here.
    const int systemBar = ::GetSystemMetrics(SM_CXVSCROLL);
    // The client area stops one skin cell short of each edge with a bar.
    if (vertical) {
        if (leftBar) {
            client.left += w - systemBar;
        } else {
            client.right += systemBar - w;
        }
    }
    if (horizontal) client.bottom += systemBar - w;

    // The same rectangle in the frame: "LIMIT" starts one cell in when the bar is on the left.
    RECT r = client;
    ::MapWindowPoints(::GetParent(wrapped), m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    if (vertical) {
        const int x = leftBar ? r.left - w : r.right;
        m_wndVScroll.MoveWindow(x, 0, w + kBarOverhang, r.bottom, TRUE);
        m_wndVScroll.ShowWindow(SW_SHOW);
    } else {
        m_wndVScroll.ShowWindow(SW_HIDE);
    }
    if (horizontal) {
        const int x = leftBar ? r.left : 0;
        m_wndHScroll.MoveWindow(x, r.bottom, r.right - x, w + kBarOverhang, TRUE);
        m_wndHScroll.ShowWindow(SW_SHOW);
    } else {
        m_wndHScroll.ShowWindow(SW_HIDE);
    }
    m_nCornerType = (vertical && horizontal) ? (leftBar ? kCornerLeft : kCornerRight) : kNoCorner;
    PostMessage(kRelayoutMessage, style & WS_VSCROLL, exStyle & WS_EX_LEFTSCROLLBAR);
}

LRESULT CSkinScrollWnd::OnRelayout(WPARAM verticalBit, LPARAM leftBarBit) {
    m_bInternalChange = TRUE;
    RECT r;
    GetClientRect(&r);
    const int w = m_nBarWidth;
    int bottom = r.bottom;
    if (m_wndHScroll.GetStyle() & WS_VISIBLE) bottom -= w;
    int left = r.left;
    int right = r.right;
    int wrappedX = 0;
    if (verticalBit & WS_VSCROLL) {
        if (leftBarBit & WS_EX_LEFTSCROLLBAR) {
            // The window stays at the frame's left edge while "LIMIT" starts a cell further right.
            left = r.left + w;
            wrappedX = -w;
        } else {
            right = r.right - w;
        }
    }
    m_wndLimit.MoveWindow(left, r.top, right - left, bottom - r.top, TRUE);
    if (HWND wrapped = Wrapped()) ::SetWindowPos(wrapped, nullptr, wrappedX, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_bInternalChange = FALSE;
    return 0;
}

void CSkinScrollWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (cx == 0 || cy == 0 || !m_wndLimit.m_hWnd) return;
    if (HWND wrapped = Wrapped()) ::MoveWindow(wrapped, 0, 0, cx, cy, TRUE);
}

void CSkinScrollWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    Forward(WM_VSCROLL, SB_VERT, code, pos, bar, m_wndVScroll);
}

void CSkinScrollWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    Forward(WM_HSCROLL, SB_HORZ, code, pos, bar, m_wndHScroll);
}

void CSkinScrollWnd::Forward(UINT message, int axis, UINT code, UINT pos, CScrollBar* bar, CSkinScrollBar& fallback) {
    HWND wrapped = Wrapped();
    if (!wrapped) return;
    const HWND barWindow = bar ? bar->m_hWnd : fallback.m_hWnd;
    m_bInternalChange = TRUE;
    ::SendMessage(wrapped, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
    // A window destroyed by its own handling has taken the frame with it.
    if (!::IsWindow(wrapped)) return;
    m_bInternalChange = FALSE;
    // A thumb being tracked keeps showing the bar's own track position.
    if (code == SB_THUMBTRACK) return;
    SCROLLINFO si = ReadWindowBar(wrapped, axis);
    ::SetScrollInfo(barWindow, SB_CTL, &si, TRUE);
}

void CSkinScrollWnd::OnPaint() {
    CPaintDC dc(this);
    if (!m_hSkinBitmap || m_nCornerType == kNoCorner) return;
    CBitmapSourceDC skin(dc, m_hSkinBitmap);
    RECT r;
    GetClientRect(&r);
    const int w = m_nBarWidth;
    if (m_nCornerType == kCornerLeft) {
        dc.BitBlt(r.left, r.bottom - w, w, w, &skin, kCornerColumn * w, w, SRCCOPY);
    } else {
        dc.BitBlt(r.right - w, r.bottom - w, w, w, &skin, kCornerColumn * w, 0, SRCCOPY);
    }
}

void CSkinScrollWnd::OnTimer(UINT_PTR) {
    HWND wrapped = Wrapped();
    if (!wrapped) return;
    const struct {
        int axis;
        CSkinScrollBar& bar;
    } axes[] = {{SB_VERT, m_wndVScroll}, {SB_HORZ, m_wndHScroll}};
    for (const auto& a : axes) {
        // A dragged bar shows its own track position until the release.
        if (!(a.bar.GetStyle() & WS_VISIBLE) || a.bar.m_bDragging) continue;
        SCROLLINFO si = ReadWindowBar(wrapped, a.axis);
        SCROLLINFO own;
        a.bar.GetScrollInfo(&own, SIF_ALL);
        if (!SameState(si, own)) a.bar.SetScrollInfo(&si, TRUE);
    }
}
