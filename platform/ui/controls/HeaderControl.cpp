// The header control: a row of column titles with widths. Its owner lays it
// out with HDM_LAYOUT, which goes through the header's own window procedure
// (and so through any subclass of it). Dragging a divider resizes a column,
// except while the header is disabled.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/controls/ControlsInternal.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::controls {
namespace {

// HDM_LAYOUT gives the header this height, or 0 when it has HDS_HIDDEN.
constexpr int kDefaultHeaderHeight = 24;
// HitTest checks the divider band before the column body, so a point within 4 pixels of a column's
// right edge counts as that divider. That makes a 9-pixel band.
constexpr int kDividerGrip = 4;  // pixels either side of a divider that start a resize
constexpr int kTextPadding = 6;
// Titles are read through TextIn up to this many bytes.
constexpr size_t kMaxTitleBytes = 1024;

struct HeaderItem {
    std::string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
};

struct HeaderState {
    std::vector<HeaderItem> items;
    // During a drag, the width is recomputed from trackStartWidth and trackStartX on every move,
    // not added to step by step. Rounding therefore never builds up.
    int trackItem = -1;  // the column whose divider is being dragged, -1 when none
    int trackStartX = 0;
    int trackStartWidth = 0;
};

// One table is shared by every header window; each window's record is found by its handle.
StateTable<HeaderState>& Headers() {
    static StateTable<HeaderState> table;
    return table;
}

// The left edge is the sum of the widths of all earlier columns, so each call walks the list. The
// rectangle always spans the full client height and is not clipped to the client width. `index`
// must be below the item count.
RECT ItemRect(HWND hwnd, const HeaderState& s, size_t index) {
    RECT client;
    GetClientRect(hwnd, &client);
    int left = 0;
    for (size_t i = 0; i < index; ++i) left += s.items[i].width;
    return RECT{left, 0, left + s.items[index].width, client.bottom};
}

// The notification goes to the parent window. iButton stays 0, and pitem points at the caller's
// record, not a copy.
void Notify(HWND hwnd, UINT code, int item, HDITEM* pitem) {
    NMHEADER nm;
    nm.iItem = item;
    nm.pitem = pitem;
    SendNotify(GetParent(hwnd), hwnd, code, &nm.hdr);
}

// Only the fields named in the mask change. A negative width becomes 0, and callback text leaves
// the old title in place.
void ApplyItem(HeaderItem& item, const HDITEM& in) {
    if (in.mask & HDI_WIDTH) item.width = std::max(in.cxy, 0);
    if ((in.mask & HDI_TEXT) && in.pszText != LPSTR_TEXTCALLBACK) item.text = TextIn(in.pszText, kMaxTitleBytes);
    if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
    if (in.mask & HDI_LPARAM) item.lParam = in.lParam;
}

// Returns -1 with HHT_NOWHERE for a null record or a point outside the client area. The first
// divider in range returns at once. Otherwise the column under the point is reported. A point
// right of the last column stays HHT_NOWHERE, -1.
LRESULT HitTest(HWND hwnd, const HeaderState& s, HDHITTESTINFO* info) {
    if (!info) return -1;
    info->flags = HHT_NOWHERE;
    info->iItem = -1;
    RECT client;
    GetClientRect(hwnd, &client);
    if (!PtInRect(&client, info->pt)) return -1;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const RECT r = ItemRect(hwnd, s, i);
        if (std::abs(info->pt.x - r.right) <= kDividerGrip) {
            info->flags = HHT_ONDIVIDER;
            info->iItem = static_cast<int>(i);
            return info->iItem;
        }
        if (info->pt.x >= r.left && info->pt.x < r.right) {
            info->flags = HHT_ONHEADER;
            info->iItem = static_cast<int>(i);
        }
    }
    return info->iItem;
}

// Asks for the font through the window's own procedure, so a subclass can supply one. Each column
// gets a one-pixel shadow line on its last pixel column.
void PaintHeader(HWND hwnd, HDC dc, const HeaderState& s) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillSolidRect(dc, &client, kFaceColour);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTextColour);
    for (size_t i = 0; i < s.items.size(); ++i) {
        RECT r = ItemRect(hwnd, s, i);
        RECT divider{r.right - 1, r.top, r.right, r.bottom};
        FillSolidRect(dc, &divider, kShadowColour);
        RECT text{r.left + kTextPadding, r.top, r.right - kTextPadding, r.bottom};
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
        // The low two bits of fmt choose the alignment; any other value keeps the text
        // left-aligned.
        if ((s.items[i].fmt & 3) == HDF_CENTER) format |= DT_CENTER;
        if ((s.items[i].fmt & 3) == HDF_RIGHT) format |= DT_RIGHT;
        DrawText(dc, s.items[i].text, &text, format);
    }
    RECT bottom{client.left, client.bottom - 1, client.right, client.bottom};
    FillSolidRect(dc, &bottom, kShadowColour);
}

}  // namespace

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    HeaderState* s = RecordForMessage(Headers(), hwnd, message, wParam, lParam, answer);
    if (!s) return answer;
    // Taken once, before the message is handled; every index check below compares against it.
    const int count = static_cast<int>(s->items.size());
    switch (message) {
        case HDM_GETITEMCOUNT:
            return count;
        case HDM_INSERTITEMA:
        case HDM_INSERTITEMW: {
            const auto* in = reinterpret_cast<const HDITEM*>(lParam);
            if (!in) return -1;
            // Out-of-range positions are clamped rather than refused. For example, with 3 items,
            // wParam 10 inserts at 3 (appends) and -2 inserts at 0. The position used is returned.
            const int at = std::clamp(static_cast<int>(wParam), 0, count);
            HeaderItem item;
            ApplyItem(item, *in);
            s->items.insert(s->items.begin() + at, std::move(item));
            InvalidateRect(hwnd, nullptr, FALSE);
            return at;
        }
        case HDM_DELETEITEM: {
            const int at = static_cast<int>(wParam);
            if (at < 0 || at >= count) return FALSE;
            s->items.erase(s->items.begin() + at);
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        case HDM_GETITEMA:
        case HDM_GETITEMW: {
            const int at = static_cast<int>(wParam);
            auto* out = reinterpret_cast<HDITEM*>(lParam);
            if (!out || at < 0 || at >= count) return FALSE;
            const HeaderItem& item = s->items[static_cast<size_t>(at)];
            if (out->mask & HDI_WIDTH) out->cxy = item.width;
            // CopyTextOut cuts the title at a character boundary to fit cchTextMax bytes,
            // terminator included.
            if (out->mask & HDI_TEXT) CopyTextOut(item.text, out->pszText, out->cchTextMax);
            if (out->mask & HDI_FORMAT) out->fmt = item.fmt;
            if (out->mask & HDI_LPARAM) out->lParam = item.lParam;
            // Columns cannot be reordered, so a column's order is always its position.
            if (out->mask & HDI_ORDER) out->iOrder = at;
            return TRUE;
        }
        case HDM_SETITEMA:
        case HDM_SETITEMW: {
            const int at = static_cast<int>(wParam);
            auto* in = reinterpret_cast<HDITEM*>(lParam);
            if (!in || at < 0 || at >= count) return FALSE;
            ApplyItem(s->items[static_cast<size_t>(at)], *in);
            InvalidateRect(hwnd, nullptr, FALSE);
            // Both outside calls and divider drags end here, so the parent hears HDN_ITEMCHANGED
            // for every width change made through this message.
            Notify(hwnd, HDN_ITEMCHANGED, at, in);
            return TRUE;
        }
        case HDM_GETITEMRECT: {
            const int at = static_cast<int>(wParam);
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out || at < 0 || at >= count) return FALSE;
            *out = ItemRect(hwnd, *s, static_cast<size_t>(at));
            return TRUE;
        }
        case HDM_HITTEST:
            return HitTest(hwnd, *s, reinterpret_cast<HDHITTESTINFO*>(lParam));
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos) return FALSE;
            const bool hidden = (GetWindowLongPtr(hwnd, GWL_STYLE) & HDS_HIDDEN) != 0;
            const int height = hidden ? 0 : kDefaultHeaderHeight;
            WINDOWPOS& pos = *layout->pwpos;
            pos.hwnd = hwnd;
            pos.hwndInsertAfter = nullptr;
            pos.x = layout->prc->left;
            pos.y = layout->prc->top;
            pos.cx = layout->prc->right - layout->prc->left;
            pos.cy = height;
            pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
            // Moves the top of the given space down by the header's height, so the owner lays its
            // content out below the header.
            layout->prc->top += height;
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            // A disabled header ignores presses, so no drag can start.
            if (!IsWindowEnabled(hwnd)) return 0;
            HDHITTESTINFO hit;
            hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            HitTest(hwnd, *s, &hit);
            // Only a press on a divider starts tracking; a press on a title does nothing.
            if (hit.flags != HHT_ONDIVIDER) return 0;
            s->trackItem = hit.iItem;
            s->trackStartX = hit.pt.x;
            s->trackStartWidth = s->items[static_cast<size_t>(hit.iItem)].width;
            SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (s->trackItem < 0 || s->trackItem >= count || GetCapture() != hwnd) return 0;
            HDITEM change;
            change.mask = HDI_WIDTH;
            // For example, with a start width of 100 pressed at x 200, moving to x 150 gives 50,
            // and moving to x 80 gives -20, which is clamped to 0.
            change.cxy = std::max(0, s->trackStartWidth + GET_X_LPARAM(lParam) - s->trackStartX);
            // An unchanged width sends nothing, which avoids a repaint and a notification on every
            // pixel of movement.
            if (change.cxy == s->items[static_cast<size_t>(s->trackItem)].width) return 0;
            // Goes through SendMessage so a subclass sees the change and the parent is notified.
            SendMessage(hwnd, HDM_SETITEMW, static_cast<WPARAM>(s->trackItem), reinterpret_cast<LPARAM>(&change));
            return 0;
        }
        case WM_LBUTTONUP:
            if (s->trackItem >= 0) {
                s->trackItem = -1;
                // Capture is released only if this window still holds it.
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
        case WM_ENABLE:
            // Losing capture or being enabled or disabled ends any drag. WM_MOUSEMOVE also checks
            // capture, so a stale trackItem cannot resize anything.
            s->trackItem = -1;
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_ERASEBKGND:
            // No separate erase is needed, since painting fills the whole client area with the
            // face colour.
            return TRUE;
        case WM_PAINT:
            PaintControl(hwnd, wParam, [&](HDC dc) { PaintHeader(hwnd, dc, *s); });
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace ostrel::ui::controls
