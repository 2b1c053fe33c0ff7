// The list view's geometry: rows and columns in client coordinates, the
// embedded header's place, the scroll limits and bars, and hit testing.

#include <algorithm>
#include <vector>

#include "platform/ui/controls/ListViewInternal.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::controls::listview {
namespace {

constexpr int kHorizontalLine = 8;    // pixels per horizontal arrow step

}  // namespace

// Returns one rectangle per header item, in header coordinates, which do not include the
// horizontal scroll. Without a header the vector is empty.
std::vector<RECT> Columns(const ListState& s) {
    std::vector<RECT> out;
    if (!s.header) return out;
    const int count = static_cast<int>(SendMessage(s.header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT r{};
        SendMessage(s.header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        out.push_back(r);
    }
    return out;
}

int TotalWidth(const ListState& s) {
    const auto cols = Columns(s);
    // The last column's right edge serves as the width of all the columns.
    return cols.empty() ? 0 : static_cast<int>(cols.back().right);
}

int VisibleRows(HWND hwnd, const ListState& s) {
    const RECT c = ClientOf(hwnd);
    // Counts only whole rows below the header. A client 200 high, headerBottom 20 and rowHeight 18
    // give 180/18 = 10.
    return std::max(0, static_cast<int>(c.bottom - s.headerBottom) / std::max(1, s.rowHeight));
}

// With 25 items and 10 visible rows, the top can go up to 15, so the last row sits at the bottom.
int MaxTop(HWND hwnd, const ListState& s) { return std::max(0, ItemCount(s) - VisibleRows(hwnd, s)); }
int MaxScrollX(HWND hwnd, const ListState& s) { return std::max(0, TotalWidth(s) - static_cast<int>(ClientOf(hwnd).right)); }

RECT RowRect(const ListState& s, int index, int totalWidth) {
    // Rows above the top get negative offsets and land above the header band.
    const int y = s.headerBottom + (index - s.top) * s.rowHeight;
    return RECT{-s.scrollX, y, totalWidth - s.scrollX, y + s.rowHeight};
}

void InvalidateRows(HWND hwnd, const ListState& s, int first, int last) {
    // Nothing is invalidated with redraw off or during a paint. The area is cut to the band below
    // the header and to the client's bottom.
    if (!s.redraw || s.painting || first > last) return;
    const RECT c = ClientOf(hwnd);
    RECT area{0, s.headerBottom + (first - s.top) * s.rowHeight, c.right,
              s.headerBottom + (last - s.top + 1) * s.rowHeight};
    area.top = std::max(area.top, static_cast<LONG>(s.headerBottom));
    area.bottom = std::min(area.bottom, c.bottom);
    if (area.bottom > area.top) InvalidateRect(hwnd, &area, TRUE);
}

void InvalidateItemArea(HWND hwnd, const ListState& s) {
    if (!s.redraw || s.painting) return;
    const RECT c = ClientOf(hwnd);
    RECT area{0, s.headerBottom, c.right, c.bottom};
    if (area.bottom > area.top) InvalidateRect(hwnd, &area, TRUE);
}

void Measure(HWND hwnd) {
    ListState* s = S(hwnd);
    if (!s || !IsOwnerDrawn(hwnd) || !IsWindow(s->notify)) return;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = ControlId(hwnd);
    mis.itemHeight = kDefaultRowHeight;
    SendMessage(s->notify, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // The default height goes out with the message, so an unanswered message keeps 18. A zero
    // reply keeps the old height, and the height is capped at 0x7FFF.
    if ((s = S(hwnd)) && mis.itemHeight > 0) s->rowHeight = static_cast<int>(std::min<UINT>(mis.itemHeight, 0x7FFF));
}

namespace {

// HDM_LAYOUT returns the header's window place and moves avail.top down to the space below it,
// which becomes headerBottom. A hidden or absent header leaves headerBottom at 0.
void PlaceHeader(HWND hwnd, ListState& s) {
    if (!IsWindow(s.header)) {
        s.headerBottom = 0;
        return;
    }
    const bool shown = (StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT && !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER);
    if (!shown) {
        ShowWindow(s.header, SW_HIDE);
        s.headerBottom = 0;
        return;
    }
    RECT avail = ClientOf(hwnd);
    WINDOWPOS pos;
    HDLAYOUT layout;
    layout.prc = &avail;
    layout.pwpos = &pos;
    const HWND header = s.header;
    SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // The message may end the list or the header, so both are checked before use.
    ListState* again = S(hwnd);
    if (!again || !IsWindow(header)) return;
    again->headerBottom = std::max(0, static_cast<int>(avail.top));
    // The header slides left with the horizontal scroll, so its columns stay over theirs.
    const RECT want{pos.x - again->scrollX, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    RECT now;
    GetWindowRect(header, &now);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&now), 2);
    // The header is moved only when its place differs, so a repeated layout sends no needless
    // window-position messages.
    if (!EqualRect(&now, &want)) {
        SetWindowPos(header, nullptr, want.left, want.top, want.right - want.left, want.bottom - want.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A hidden header is shown without being activated.
    if (IsWindow(header) && !(GetWindowLongPtr(header, GWL_STYLE) & WS_VISIBLE)) ShowWindow(header, SW_SHOWNA);
}

// The vertical bar counts rows, with a page of the visible rows. The horizontal bar counts pixels,
// with a page of the client width. An LVS_NOSCROLL list leaves its bars alone.
void SetBars(HWND hwnd) {
    ListState* s = S(hwnd);
    if (!s || (StyleOf(hwnd) & LVS_NOSCROLL)) return;
    SCROLLINFO v;
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    v.nMin = 0;
    v.nMax = std::max(0, ItemCount(*s) - 1);
    v.nPage = static_cast<UINT>(VisibleRows(hwnd, *s));
    v.nPos = s->top;
    SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
    // Showing or hiding a bar may resize the client. The Relayout that follows then only marks
    // another pass, so the record is looked up again.
    if (!(s = S(hwnd))) return;
    SCROLLINFO h;
    h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    h.nMin = 0;
    h.nMax = std::max(0, TotalWidth(*s) - 1);
    h.nPage = static_cast<UINT>(std::max(0, static_cast<int>(ClientOf(hwnd).right)));
    h.nPos = s->scrollX;
    SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
}

}  // namespace

// Header place, scroll limits and scroll bars. A bar that comes or goes
// changes the client size, which calls back in here; that is run as another
// pass instead of recursing.
void Relayout(HWND hwnd) {
    ListState* s = S(hwnd);
    if (!s) return;
    // A nested call only asks the running call for another pass.
    if (s->inLayout) {
        s->layoutAgain = true;
        return;
    }
    s->inLayout = true;
    // At most four passes, so bars that keep making each other appear or disappear cannot loop
    // forever.
    constexpr int kMaxPasses = 4;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (!(s = S(hwnd))) return;
        s->layoutAgain = false;
        PlaceHeader(hwnd, *s);
        if (!(s = S(hwnd))) return;
        // The clamps come after the header is placed, because both limits depend on headerBottom
        // and the client size.
        s->top = std::clamp(s->top, 0, MaxTop(hwnd, *s));
        s->scrollX = std::clamp(s->scrollX, 0, MaxScrollX(hwnd, *s));
        if (s->redraw) SetBars(hwnd);
        if (!(s = S(hwnd)) || !s->layoutAgain) break;
    }
    if ((s = S(hwnd))) s->inLayout = false;
}

void SetTop(HWND hwnd, int top) {
    ListState* s = S(hwnd);
    if (!s) return;
    // Moving to the current top changes nothing and repaints nothing.
    top = std::clamp(top, 0, MaxTop(hwnd, *s));
    if (top == s->top) return;
    s->top = top;
    InvalidateItemArea(hwnd, *s);
    if (s->redraw) SetBars(hwnd);
}

void SetScrollX(HWND hwnd, int x) {
    ListState* s = S(hwnd);
    if (!s) return;
    x = std::clamp(x, 0, MaxScrollX(hwnd, *s));
    if (x == s->scrollX) return;
    s->scrollX = x;
    InvalidateItemArea(hwnd, *s);
    // Relayout slides the header by the new scrollX, so its columns stay over the rows.
    Relayout(hwnd);
}

void EnsureVisible(HWND hwnd, int index) {
    ListState* s = S(hwnd);
    if (!s || index < 0 || index >= ItemCount(*s)) return;
    const int rows = std::max(1, VisibleRows(hwnd, *s));
    // Scrolls the least needed. A row below the view ends on the bottom line: top 0, 10 rows,
    // index 14 gives top 5.
    if (index < s->top) {
        SetTop(hwnd, index);
    } else if (index >= s->top + rows) {
        SetTop(hwnd, index - rows + 1);
    }
}

void HitTest(HWND hwnd, const ListState& s, LVHITTESTINFO& info, bool subItems) {
    info.flags = 0;
    info.iItem = -1;
    info.iSubItem = 0;
    const RECT c = ClientOf(hwnd);
    const POINT p = info.pt;
    if (p.x < 0) info.flags |= LVHT_TOLEFT;
    if (p.x >= c.right) info.flags |= LVHT_TORIGHT;
    if (p.y < 0) info.flags |= LVHT_ABOVE;
    if (p.y >= c.bottom) info.flags |= LVHT_BELOW;
    // A point outside the client gets only the direction flags and no row.
    if (info.flags) return;
    if (p.y < s.headerBottom) {
        info.flags = LVHT_NOWHERE;
        return;
    }
    // The same row arithmetic as OnButtonDown's full-row case, with the top row added.
    const int row = s.top + (p.y - s.headerBottom) / std::max(1, s.rowHeight);
    if (row >= ItemCount(s)) {
        info.flags = LVHT_NOWHERE;
        return;
    }
    const auto cols = Columns(s);
    // The scroll is added back, because the columns are in unscrolled header coordinates.
    const int x = p.x + s.scrollX;
    for (size_t k = 0; k < cols.size(); ++k) {
        if (x >= cols[k].left && x < cols[k].right) {
            // A plain hit test counts only column 0. A click in any later column reports no item.
            if (!subItems && k > 0) break;
            info.flags = LVHT_ONITEMLABEL;
            info.iItem = row;
            info.iSubItem = static_cast<int>(k);
            return;
        }
    }
    // Past the columns: on the row only for a full-row-select list's own clicks.
    info.flags = LVHT_NOWHERE;
}

void OnScroll(HWND hwnd, UINT message, WPARAM wParam) {
    ListState* s = S(hwnd);
    if (!s) return;
    const UINT code = LOWORD(wParam);
    // The thumb position comes from HIWORD, so only 16-bit positions reach it.
    const int thumb = HIWORD(wParam);
    if (message == WM_VSCROLL) {
        const int page = std::max(1, VisibleRows(hwnd, *s));
        int top = s->top;
        switch (code) {
            case SB_LINEUP: --top; break;
            case SB_LINEDOWN: ++top; break;
            case SB_PAGEUP: top -= page; break;
            case SB_PAGEDOWN: top += page; break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: top = thumb; break;
            case SB_TOP: top = 0; break;
            case SB_BOTTOM: top = MaxTop(hwnd, *s); break;
            default: return;
        }
        SetTop(hwnd, top);
    } else {
        // Paging moves a whole client width, and an arrow step moves 8 pixels.
        const int page = std::max(1, static_cast<int>(ClientOf(hwnd).right));
        int x = s->scrollX;
        switch (code) {
            case SB_LINELEFT: x -= kHorizontalLine; break;
            case SB_LINERIGHT: x += kHorizontalLine; break;
            case SB_PAGELEFT: x -= page; break;
            case SB_PAGERIGHT: x += page; break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: x = thumb; break;
            case SB_LEFT: x = 0; break;
            case SB_RIGHT: x = MaxScrollX(hwnd, *s); break;
            default: return;
        }
        SetScrollX(hwnd, x);
    }
}

BOOL SubItemRect(HWND hwnd, const ListState& s, int index, int subItem, int code, RECT* out) {
    if (!out || index < 0 || index >= ItemCount(s)) return FALSE;
    const auto cols = Columns(s);
    const RECT row = RowRect(s, index, cols.empty() ? 0 : static_cast<int>(cols.back().right));
    // Subitem 0 with LVIR_BOUNDS is the whole row. Subitem 0 with LVIR_LABEL falls through and
    // returns column 0's rectangle.
    if (subItem == 0 && code == LVIR_BOUNDS) {
        *out = row;
        return TRUE;
    }
    if (subItem < 0 || static_cast<size_t>(subItem) >= cols.size()) return FALSE;
    (void)hwnd;
    const RECT& col = cols[static_cast<size_t>(subItem)];
    *out = RECT{col.left - s.scrollX, row.top, col.right - s.scrollX, row.bottom};
    return TRUE;
}

}  // namespace ostrel::ui::controls::listview
