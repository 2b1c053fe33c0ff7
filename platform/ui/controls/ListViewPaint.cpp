// The list view's painting: the NM_CUSTOMDRAW stages and, for an owner-drawn
// list, WM_DRAWITEM go to the notify window; other rows are drawn plain.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls/ListViewInternal.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::controls::listview {
namespace {

// Inset applied on each side of a cell's text. For example, a column spanning 0..100 with scrollX
// 0 gives a text rectangle of 4..96.
constexpr int kTextPadding = 4;

// Turns the item's LVIS_ bits into the CDIS_ flags that NM_CUSTOMDRAW reports. Focus is reported
// only while the list itself has the focus, so a focused item in an unfocused list reports only
// CDIS_SELECTED, or nothing.
UINT CustomDrawState(HWND, const ListState& s, const ListItem& item) {
    UINT st = 0;
    if (item.state & LVIS_SELECTED) st |= CDIS_SELECTED;
    if ((item.state & LVIS_FOCUSED) && s.focused) st |= CDIS_FOCUS;
    return st;
}

// Builds one NMLVCUSTOMDRAW for a single stage and seeds the default text colours. SendNotify
// fills in the header. The return value is the notify window's CDRF_ flags, or 0 (CDRF_DODEFAULT)
// when `notify` is not a window, because SendNotify returns 0 in that case.
LRESULT CustomDraw(HWND hwnd, HWND notify, DWORD stage, HDC dc, const RECT& rc, int item, UINT itemState,
                   LPARAM itemParam) {
    NMLVCUSTOMDRAW cd;
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = rc;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
    cd.nmcd.uItemState = itemState;
    cd.nmcd.lItemlParam = itemParam;
    cd.clrText = kTextColour;
    cd.clrTextBk = kWindowColour;
    return SendNotify(notify, hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

// A row is highlighted only when it is selected and either the list has the focus or the style has
// LVS_SHOWSELALWAYS. Otherwise a selected row looks like any other.
void DrawPlainRow(HWND hwnd, HDC dc, const ListState& s, const ListItem& item, const RECT& row) {
    const bool selected = (item.state & LVIS_SELECTED) && (s.focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
    FillSolidRect(dc, &row, selected ? kHighlightColour : kWindowColour);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? kHighlightTextColour : kTextColour);
    const auto cols = Columns(s);
    for (size_t k = 0; k < cols.size(); ++k) {
        // Column 0 shows the item text and column k shows subItems[k-1]. A column with no matching
        // sub-item draws an empty string.
        const std::string& text = k == 0 ? item.text : (k - 1 < item.subItems.size() ? item.subItems[k - 1] : std::string());
        // Cells move left by the horizontal scroll offset, so with scrollX 30 a column at 100..200
        // draws its text in 74..166.
        RECT cell{cols[k].left - s.scrollX + kTextPadding, row.top, cols[k].right - s.scrollX - kTextPadding, row.bottom};
        DrawText(dc, text, &cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

// Paints the visible rows that meet `dc`'s clip box, owner-drawn or plain.
void PaintRows(HWND hwnd, HDC dc) {
    ListState* s = S(hwnd);
    // With no state, or with redraw turned off, nothing is painted and no custom-draw notification
    // goes out.
    if (!s || !s->redraw) return;
    const HWND notify = s->notify;
    const RECT client = ClientOf(hwnd);
    RECT clip{};
    // If the clip box cannot be read, the whole client area is treated as needing paint.
    if (GetClipBox(dc, &clip) == ERROR_REGION) clip = client;
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    s->painting = true;
    const LRESULT pre = CustomDraw(hwnd, notify, CDDS_PREPAINT, dc, client, 0, 0, 0);
    // A sent notification can destroy the window, so the state is looked up again after each send.
    // The old pointer is never used past a send.
    if (!(s = S(hwnd))) return;
    if (!(pre & CDRF_SKIPDEFAULT)) {
        const int total = TotalWidth(*s);
        // Rows start at the first visible one, `top`, and the loop stops at the first row that
        // starts below the client area.
        for (int i = s->top; i < ItemCount(*s); ++i) {
            RECT row = RowRect(*s, i, total);
            if (row.top >= client.bottom) break;
            // Rows outside the clip box get no notifications and no drawing.
            if (row.bottom <= clip.top || row.top >= clip.bottom) continue;
            LRESULT itemResult = CDRF_DODEFAULT;
            if (pre & CDRF_NOTIFYITEMDRAW) {
                const ListItem& item = s->items[static_cast<size_t>(i)];
                itemResult = CustomDraw(hwnd, notify, CDDS_ITEMPREPAINT, dc, row, i, CustomDrawState(hwnd, *s, item),
                                        item.lParam);
                if (!(s = S(hwnd))) return;
                // The handler may have removed items, so the index is checked against the current
                // count before `items` is read again.
                if (i >= ItemCount(*s)) break;
            }
            if (!(itemResult & CDRF_SKIPDEFAULT)) {
                // The state is read after the pre-paint notification, which may change it for this paint.
                const ListItem item = s->items[static_cast<size_t>(i)];
                if (IsOwnerDrawn(hwnd)) {
                    DRAWITEMSTRUCT dis;
                    dis.CtlType = ODT_LISTVIEW;
                    dis.CtlID = ControlId(hwnd);
                    dis.itemID = static_cast<UINT>(i);
                    dis.itemAction = ODA_DRAWENTIRE;
                    // The DRAWITEMSTRUCT state mirrors CustomDrawState, and adds ODS_DISABLED
                    // while the window is disabled.
                    dis.itemState = ((item.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                                    (((item.state & LVIS_FOCUSED) && s->focused) ? ODS_FOCUS : 0) |
                                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
                    dis.hwndItem = hwnd;
                    dis.hDC = dc;
                    dis.rcItem = row;
                    dis.itemData = static_cast<ULONG_PTR>(item.lParam);
                    // wParam carries the control id, as WM_DRAWITEM expects. If `notify` is not a
                    // window, the row is left undrawn.
                    if (IsWindow(notify)) SendMessage(notify, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
                    if (!(s = S(hwnd))) return;
                    if (i >= ItemCount(*s)) break;
                } else {
                    DrawPlainRow(hwnd, dc, *s, item, row);
                }
            }
            // The post-paint notification for an item goes out even when its default drawing was
            // skipped.
            if (itemResult & CDRF_NOTIFYPOSTPAINT) {
                const ListItem& item = s->items[static_cast<size_t>(i)];
                CustomDraw(hwnd, notify, CDDS_ITEMPOSTPAINT, dc, row, i, CustomDrawState(hwnd, *s, item), item.lParam);
                if (!(s = S(hwnd))) return;
                if (i >= ItemCount(*s)) break;
            }
        }
    }
    // The post-paint stage for the whole list comes after every row, and only if the pre-paint
    // answer asked for it.
    if (pre & CDRF_NOTIFYPOSTPAINT) {
        CustomDraw(hwnd, notify, CDDS_POSTPAINT, dc, client, 0, 0, 0);
        if (!(s = S(hwnd))) return;
    }
    s->painting = false;
}

}  // namespace

// A nonzero `givenDc` is a caller's DC that is painted into as it is. Otherwise a
// BeginPaint/EndPaint pair brackets the paint.
void Paint(HWND hwnd, WPARAM givenDc) {
    PAINTSTRUCT ps;
    HDC dc = givenDc ? reinterpret_cast<HDC>(givenDc) : BeginPaint(hwnd, &ps);
    if (dc) PaintRows(hwnd, dc);
    // PaintRows can return early with `painting` still set, so it is cleared here whenever the
    // state still exists.
    if (ListState* s = S(hwnd)) s->painting = false;
    if (!givenDc) EndPaint(hwnd, &ps);
}

}  // namespace ostrel::ui::controls::listview
