// The list view in report mode: rows of text with the selected and focused
// states, columns kept by an embedded header (control id 0), and scroll bars
// counted in rows vertically and in pixels horizontally. Owner-drawn rows
// (LVS_OWNERDRAWFIXED) are drawn by the window that created the list, which
// stays its notify window even when the list is given another parent: every
// paint sends NM_CUSTOMDRAW stages and WM_DRAWITEM there, and the row height
// is asked from it with WM_MEASUREITEM at creation and on every
// WM_WINDOWPOSCHANGED.
//
// This file holds the items, the selection and the message handling; the
// geometry and scrolling are in ListViewLayout.cpp, the painting in
// ListViewPaint.cpp.

#include <algorithm>
#include <string>

#include "platform/ui/controls/ListViewInternal.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::controls {
namespace listview {

// A function-local static, built on the first call, so each of the list view's files reaches the
// same table through Lists() and S().
StateTable<ListState>& Lists() {
    static StateTable<ListState> table;
    return table;
}

namespace {

// Each whole notch moves the top row by three. Deltas smaller than WHEEL_DELTA wait in
// wheelRemainder until they add up to a notch.
constexpr int kWheelLines = 3;        // rows per wheel notch
// The byte cap passed to TextIn for every item or subitem text that is stored.
constexpr size_t kMaxTextBytes = 4096;
// InsertItem refuses a new row once the list holds 1 << 20 = 1048576 items.
constexpr int kMaxItems = 1 << 20;    // a bound on what one list holds

// Sets (state & mask) on one item or, for -1, on all. Only one item holds
// the focus; a single-selection list keeps one selected item.
BOOL SetItemState(HWND hwnd, int index, UINT state, UINT mask) {
    ListState* s = S(hwnd);
    if (!s) return FALSE;
    const int count = ItemCount(*s);
    // Index -1 stands for every item. Anything below -1 or past the last item fails without
    // changing anything.
    if (index < -1 || index >= count) return FALSE;
    const bool single = (StyleOf(hwnd) & LVS_SINGLESEL) != 0;
    // change writes and invalidates a row only when its state really differs, so untouched rows
    // are not repainted.
    auto change = [&](int i, UINT newState) {
        ListItem& item = s->items[static_cast<size_t>(i)];
        if (item.state == newState) return;
        item.state = newState;
        InvalidateRows(hwnd, *s, i, i);
    };
    // For -1 the range is 0..count-1. For an index it is that one row.
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? count - 1 : index;
    for (int i = first; i <= last; ++i) {
        const UINT old = s->items[static_cast<size_t>(i)].state;
        // Only the bits in the mask change. For example, old state SELECTED|FOCUSED, mask
        // LVIS_SELECTED and state 0 leave just FOCUSED.
        change(i, (old & ~mask) | (state & mask));
    }
    // The exclusivity pass runs only for a single index, so a -1 call can set the focus on every
    // item at once.
    if (index >= 0) {
        for (int i = 0; i < count; ++i) {
            if (i == index) continue;
            UINT other = s->items[static_cast<size_t>(i)].state;
            // Setting the focus on one item clears it from all the others. Clearing it, or a mask
            // without LVIS_FOCUSED, leaves the other items alone.
            if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) other &= ~LVIS_FOCUSED;
            // Only an LVS_SINGLESEL list drops the other selections when one item is selected. A
            // multi-selection list keeps them.
            if (single && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED)) other &= ~LVIS_SELECTED;
            change(i, other);
        }
    }
    return TRUE;
}

// A click or a key puts the selection and the focus on one row.
void SelectOnly(HWND hwnd, int index) {
    // The whole selection is cleared first, so a click or key leaves exactly one selected row even
    // in a multi-selection list.
    SetItemState(hwnd, -1, 0, LVIS_SELECTED);
    // Index -1 (a click below the rows) ends with nothing selected, and the focus stays on the row
    // that had it.
    if (index < 0) return;
    // Setting the focus here also takes it off the row that held it, through SetItemState's
    // exclusivity pass.
    SetItemState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The clicked or keyed row becomes the mark that LVM_GETSELECTIONMARK reports.
    if (ListState* s = S(hwnd)) s->selectionMark = index;
    // Scrolls just far enough to bring the row into the fully visible rows.
    EnsureVisible(hwnd, index);
}

// Builds an NMITEMACTIVATE from a hit test and sends it to the notify window, not to whatever
// window is the parent now. The item's lParam is copied only when the row exists.
void NotifyActivate(HWND hwnd, UINT code, const LVHITTESTINFO& hit) {
    ListState* s = S(hwnd);
    if (!s) return;
    NMITEMACTIVATE nm;
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = hit.pt;
    if (hit.iItem >= 0 && hit.iItem < ItemCount(*s)) nm.lParam = s->items[static_cast<size_t>(hit.iItem)].lParam;
    SendNotify(s->notify, hwnd, code, &nm.hdr);
}

// Takes the focus, then hit-tests with subitems so that a click on any column counts for its row,
// and selects that row.
void OnButtonDown(HWND hwnd, UINT message, LPARAM lParam) {
    // The focus is set before the record is looked up, so the WM_SETFOCUS this triggers has
    // already run.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    ListState* s = S(hwnd);
    if (!s) return;
    LVHITTESTINFO hit;
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HitTest(hwnd, *s, hit, true);
    int row = hit.iItem;
    // With LVS_EX_FULLROWSELECT, a click right of the last column still picks the row under it.
    // LVHT_NOWHERE excludes points outside the client, and the y test excludes the header band.
    // Example: headerBottom 20, rowHeight 18, top 5, y 60 gives 5 + 40/18 = 7.
    if (row < 0 && (s->exStyle & LVS_EX_FULLROWSELECT) && hit.flags == LVHT_NOWHERE && hit.pt.y >= s->headerBottom) {
        const int r = s->top + (hit.pt.y - s->headerBottom) / std::max(1, s->rowHeight);
        // Below the last row the result stays -1, so the click clears the selection.
        if (r < ItemCount(*s)) row = r;
    }
    SelectOnly(hwnd, row);
    // A double click first selects exactly as a single click does. It then reports NM_DBLCLK with
    // the resolved row, which may be -1.
    if (message == WM_LBUTTONDBLCLK) {
        hit.iItem = row;
        NotifyActivate(hwnd, NM_DBLCLK, hit);
    }
}

// Returns true when the key moved the selection. Returning false lets the caller pass the key to
// DefWindowProc.
bool OnKey(HWND hwnd, int key) {
    ListState* s = S(hwnd);
    if (!s) return false;
    const int count = ItemCount(*s);
    // An empty list swallows the navigation keys, but lets every other key, space included, go to
    // DefWindowProc.
    if (count == 0) return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END;
    // The focused row is the first item carrying LVIS_FOCUSED, or -1 when none does.
    int focus = -1;
    for (int i = 0; i < count; ++i) {
        if (s->items[static_cast<size_t>(i)].state & LVIS_FOCUSED) {
            focus = i;
            break;
        }
    }
    // A page is one less than the fully visible rows, so one row stays in view. Ten visible rows
    // move nine, and the page is never below one.
    const int page = std::max(1, VisibleRows(hwnd, *s) - 1);
    int next = focus;
    switch (key) {
        // With no focused row, up and page up go to row 0, page down goes to row `page`, and down
        // goes to row 0 as well (-1 + 1).
        case VK_UP: next = focus < 0 ? 0 : focus - 1; break;
        case VK_DOWN: next = focus + 1; break;
        case VK_PRIOR: next = focus < 0 ? 0 : focus - page; break;
        case VK_NEXT: next = focus < 0 ? page : focus + page; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = count - 1; break;
        case VK_SPACE: next = focus < 0 ? 0 : focus; break;
        default: return false;
    }
    // The clamp keeps every move inside the list. Down on the last row stays there, and space just
    // reselects the focused row.
    SelectOnly(hwnd, std::clamp(next, 0, count - 1));
    return true;
}

// Returns the index the new row got, or -1 when nothing was inserted.
int InsertItem(HWND hwnd, const LVITEM* in) {
    ListState* s = S(hwnd);
    // Only an LVITEM with iSubItem 0 creates a row. Subitem text is set later through the set-item
    // messages.
    if (!s || !in || in->iSubItem != 0 || ItemCount(*s) >= kMaxItems) return -1;
    // An iItem past the end appends and a negative one inserts at 0. With 5 items, iItem 99 lands
    // at 5.
    const int at = std::clamp(in->iItem, 0, ItemCount(*s));
    ListItem item;
    if (in->mask & LVIF_TEXT) item.text = TextIn(in->pszText, kMaxTextBytes);
    if (in->mask & LVIF_PARAM) item.lParam = in->lParam;
    s->items.insert(s->items.begin() + at, std::move(item));
    // The mark follows its item down. With the mark at 3, inserting at 2 or at 3 moves it to 4.
    if (s->selectionMark >= at) ++s->selectionMark;
    // The state is applied after insertion, so the focus and single-selection rules also clear
    // those bits on the other rows.
    if (in->mask & LVIF_STATE) SetItemState(hwnd, at, in->state, in->stateMask);
    // The record is looked up again before use, as every caller does after state or layout calls.
    if (!(s = S(hwnd))) return -1;
    // With redraw off, layout and invalidation are left to WM_SETREDRAW turning it back on.
    if (s->redraw) {
        Relayout(hwnd);
        // Every row from the new one down shifts by one, so all of them are invalidated.
        if ((s = S(hwnd))) InvalidateRows(hwnd, *s, at, ItemCount(*s) - 1);
    }
    return at;
}

// A negative index deletes every item. Otherwise only an existing index is deleted, and one past
// the end fails.
BOOL DeleteItems(HWND hwnd, int index) {
    ListState* s = S(hwnd);
    if (!s) return FALSE;
    if (index < 0) {
        s->items.clear();
        // Clearing resets the scroll to the first row and leaves no mark.
        s->top = 0;
        s->selectionMark = -1;
    } else {
        if (index >= ItemCount(*s)) return FALSE;
        s->items.erase(s->items.begin() + index);
        // Deleting the marked item drops the mark. Deleting an earlier item moves it up one: mark
        // 4, delete 1, mark 3.
        if (s->selectionMark == index) {
            s->selectionMark = -1;
        } else if (s->selectionMark > index) {
            --s->selectionMark;
        }
    }
    // The whole item area is invalidated, since every row below the deleted one moves up.
    InvalidateItemArea(hwnd, *s);
    // Relayout clamps top to the smaller MaxTop and refreshes the scroll bars.
    if (s->redraw) Relayout(hwnd);
    return TRUE;
}

// Returns writable storage for one column's text, growing subItems when needed. It returns nullptr
// for a negative column or one past subitem 256.
std::string* TextSlot(ListItem& item, int subItem) {
    if (subItem < 0) return nullptr;
    if (subItem == 0) return &item.text;
    const size_t k = static_cast<size_t>(subItem - 1);
    constexpr size_t kMaxColumns = 256;
    if (k >= kMaxColumns) return nullptr;
    // Setting column 5 on an item with 2 subitems resizes subItems to 5, leaving empty strings in
    // between.
    if (item.subItems.size() <= k) item.subItems.resize(k + 1);
    return &item.subItems[k];
}

// Read-only counterpart of TextSlot: it never grows the item. A missing column yields a shared
// empty string, so callers always get a valid reference.
const std::string& TextOf(const ListItem& item, int subItem) {
    static const std::string empty;
    if (subItem == 0) return item.text;
    if (subItem < 0 || static_cast<size_t>(subItem - 1) >= item.subItems.size()) return empty;
    return item.subItems[static_cast<size_t>(subItem - 1)];
}

// Forwards the column to the embedded header as HDM_INSERTITEMW and returns the header's answer as
// the column index. It returns -1 without a header.
int InsertColumn(HWND hwnd, int index, const LVCOLUMN* in) {
    ListState* s = S(hwnd);
    if (!s || !in || !IsWindow(s->header)) return -1;
    HDITEM hd;
    hd.mask = HDI_FORMAT;
    // Only the low two bits of the caller's format are kept. Without LVCF_FMT the column is
    // left-aligned.
    hd.fmt = HDF_STRING | ((in->mask & LVCF_FMT) ? (in->fmt & 3) : HDF_LEFT);
    if (in->mask & LVCF_WIDTH) {
        hd.mask |= HDI_WIDTH;
        // A negative width is stored as 0.
        hd.cxy = std::max(0, in->cx);
    }
    if (in->mask & LVCF_TEXT) {
        hd.mask |= HDI_TEXT;
        hd.pszText = in->pszText;
    }
    // A negative index inserts at position 0.
    const int at = static_cast<int>(SendMessage(s->header, HDM_INSERTITEMW, static_cast<WPARAM>(std::max(index, 0)),
                                                reinterpret_cast<LPARAM>(&hd)));
    // A new column changes the total width, and with it the horizontal scroll limit and bar.
    Relayout(hwnd);
    if ((s = S(hwnd))) InvalidateItemArea(hwnd, *s);
    return at;
}

// Returning -1 makes the window creation fail.
LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* cs) {
    ListState* s = S(hwnd);
    if (!s) return -1;
    DWORD headerStyle = WS_CHILD | HDS_HORZ | HDS_BUTTONS;
    const DWORD style = StyleOf(hwnd);
    // The header is always created, but starts visible only in report mode without
    // LVS_NOCOLUMNHEADER. PlaceHeader shows or hides it on every layout afterwards.
    if ((style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER)) headerStyle |= WS_VISIBLE;
    // The header is created with zero height. PlaceHeader's HDM_LAYOUT later gives it its real
    // place and height.
    HWND header = CreateWindowEx(0, WC_HEADER, "", headerStyle, 0, 0, cs ? cs->cx : 0, 0, hwnd, nullptr,
                                 cs ? cs->hInstance : nullptr, nullptr);
    // The record is looked up again after creating the child window, before storing the header in
    // it.
    if (!(s = S(hwnd))) return -1;
    s->header = header;
    // An owner-drawn row height is asked for before the first layout, so the scroll limits already
    // use it.
    Measure(hwnd);
    Relayout(hwnd);
    return 0;
}

}  // namespace
}  // namespace listview

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace listview;
    LRESULT answer = 0;
    // The lambda runs on a newly made record and sets notify to the creating parent. The list
    // keeps notifying that window even if it is reparented later.
    ListState* s = RecordForMessage(Lists(), hwnd, message, wParam, lParam, answer,
                                    [](ListState& made, const CREATESTRUCT* cs) {
                                        made.notify = cs ? cs->hwndParent : nullptr;
                                    });
    // Without a record, the answer that RecordForMessage filled in is returned as it stands.
    if (!s) return answer;
    // The item count is read once, before any case runs.
    const int count = ItemCount(*s);
    switch (message) {
        case WM_CREATE:
            return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_SIZE:
            Relayout(hwnd);
            return 0;
        // The row height is asked for again first. The default handling, which sends WM_SIZE and
        // WM_MOVE, then runs, and layout is redone afterwards with the new height.
        case WM_WINDOWPOSCHANGED: {
            Measure(hwnd);
            const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            Relayout(hwnd);
            if ((s = S(hwnd))) InvalidateItemArea(hwnd, *s);
            return r;
        }
        // Default handling comes first. Turning redraw back on catches up the layout and repaint
        // that InsertItem, DeleteItems and SetTop skipped while it was off.
        case WM_SETREDRAW: {
            const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            if (!(s = S(hwnd))) return r;
            s->redraw = wParam != 0;
            if (s->redraw) {
                Relayout(hwnd);
                if ((s = S(hwnd))) InvalidateItemArea(hwnd, *s);
            }
            return r;
        }
        // The header is given the same font, then the layout is redone.
        case WM_SETFONT: {
            if (IsWindow(s->header)) SendMessage(s->header, WM_SETFONT, wParam, lParam);
            const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            Relayout(hwnd);
            return r;
        }
        // Fills the whole client rectangle with the window colour and returns TRUE to report the
        // background as erased.
        case WM_ERASEBKGND: {
            RECT c = ClientOf(hwnd);
            if (wParam) FillSolidRect(reinterpret_cast<HDC>(wParam), &c, kWindowColour);
            return TRUE;
        }
        case WM_PAINT:
            Paint(hwnd, wParam);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The whole item area is invalidated, so every row is repainted with the new focus
            // state.
            s->focused = message == WM_SETFOCUS;
            InvalidateItemArea(hwnd, *s);
            return 0;
        case WM_GETDLGCODE:
            // Asks the dialog manager for arrow keys and characters, so navigation keys reach
            // OnKey instead of moving between controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(hwnd, message, lParam);
            return 0;
        case WM_KEYDOWN:
            return OnKey(hwnd, static_cast<int>(wParam)) ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
        case WM_MOUSEWHEEL: {
            // The delta accumulates. Two events of 60 make one 120 notch on the second. Integer
            // division truncates toward zero, so -200 gives -1 notch and keeps -80 for later.
            s->wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
            const int notches = s->wheelRemainder / WHEEL_DELTA;
            s->wheelRemainder -= notches * WHEEL_DELTA;
            // A positive delta moves the top row up by three rows per notch. SetTop clamps the
            // result.
            if (notches) SetTop(hwnd, s->top - notches * kWheelLines);
            return 0;
        }
        case WM_VSCROLL:
        case WM_HSCROLL:
            OnScroll(hwnd, message, wParam);
            return 0;
        case WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            // Only this list's own header, reporting HDN_ITEMCHANGED, triggers a new layout and
            // repaint.
            if (hdr && hdr->hwndFrom == s->header && hdr->code == HDN_ITEMCHANGED) {
                Relayout(hwnd);
                if ((s = S(hwnd))) InvalidateItemArea(hwnd, *s);
            }
            return 0;
        }

        case LVM_GETITEMCOUNT:
            return count;
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(s->header);
        case LVM_INSERTITEMA:
        case LVM_INSERTITEMW:
            return InsertItem(hwnd, reinterpret_cast<const LVITEM*>(lParam));
        case LVM_DELETEITEM:
            // A negative index is refused here, so this message never reaches DeleteItems'
            // delete-all branch.
            return static_cast<int>(wParam) < 0 ? FALSE : DeleteItems(hwnd, static_cast<int>(wParam));
        case LVM_DELETEALLITEMS:
            return DeleteItems(hwnd, -1);
        case LVM_GETNEXTITEM: {
            // wParam is sign-extended, so a start of -1 begins the search at row 0.
            const int start = static_cast<int>(static_cast<LONG>(wParam));
            // Only the focused and selected flags are honoured. With neither flag, the mask is 0
            // and the next row after start matches.
            const UINT flags = static_cast<UINT>(LOWORD(static_cast<DWORD_PTR>(lParam))) & (LVNI_FOCUSED | LVNI_SELECTED);
            for (int i = std::max(start + 1, 0); i < count; ++i) {
                if ((s->items[static_cast<size_t>(i)].state & flags) == flags) return i;
            }
            return -1;
        }
        case LVM_GETITEMSTATE: {
            const int i = static_cast<int>(wParam);
            if (i < 0 || i >= count) return 0;
            // lParam is the mask of the states to report.
            return static_cast<LRESULT>(s->items[static_cast<size_t>(i)].state & static_cast<UINT>(lParam));
        }
        case LVM_SETITEMSTATE: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in) return FALSE;
            return SetItemState(hwnd, static_cast<int>(static_cast<LONG>(wParam)), in->state, in->stateMask);
        }
        case LVM_GETSELECTEDCOUNT:
            // The count is taken fresh on every call, by scanning all items.
            return std::count_if(s->items.begin(), s->items.end(),
                                 [](const ListItem& i) { return (i.state & LVIS_SELECTED) != 0; });
        case LVM_GETITEMTEXTA:
        case LVM_GETITEMTEXTW: {
            auto* out = reinterpret_cast<LVITEM*>(lParam);
            const int i = static_cast<int>(wParam);
            if (!out) return 0;
            // A row out of range copies an empty string. The result is CopyTextOut's result in
            // both branches.
            if (i < 0 || i >= count) return CopyTextOut({}, out->pszText, out->cchTextMax);
            return CopyTextOut(TextOf(s->items[static_cast<size_t>(i)], out->iSubItem), out->pszText, out->cchTextMax);
        }
        case LVM_SETITEMTEXTA:
        case LVM_SETITEMTEXTW: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            const int i = static_cast<int>(wParam);
            if (!in || i < 0 || i >= count) return FALSE;
            // Writing a subitem may grow that row's subItems. A column past 256 fails.
            std::string* slot = TextSlot(s->items[static_cast<size_t>(i)], in->iSubItem);
            if (!slot) return FALSE;
            *slot = TextIn(in->pszText, kMaxTextBytes);
            InvalidateRows(hwnd, *s, i, i);
            return TRUE;
        }
        case LVM_GETITEMA:
        case LVM_GETITEMW: {
            auto* io = reinterpret_cast<LVITEM*>(lParam);
            if (!io || io->iItem < 0 || io->iItem >= count) return FALSE;
            const ListItem& item = s->items[static_cast<size_t>(io->iItem)];
            // Only the fields named in the mask are filled, and the state is filtered by the
            // caller's stateMask.
            if (io->mask & LVIF_TEXT) CopyTextOut(TextOf(item, io->iSubItem), io->pszText, io->cchTextMax);
            if (io->mask & LVIF_STATE) io->state = item.state & io->stateMask;
            if (io->mask & LVIF_PARAM) io->lParam = item.lParam;
            return TRUE;
        }
        case LVM_SETITEMA:
        case LVM_SETITEMW: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in || in->iItem < 0 || in->iItem >= count) return FALSE;
            ListItem& item = s->items[static_cast<size_t>(in->iItem)];
            if (in->mask & LVIF_TEXT) {
                std::string* slot = TextSlot(item, in->iSubItem);
                if (!slot) return FALSE;
                *slot = TextIn(in->pszText, kMaxTextBytes);
            }
            if (in->mask & LVIF_PARAM) item.lParam = in->lParam;
            // The row is invalidated before any state change. With LVIF_STATE, SetItemState's
            // result becomes the message's result.
            InvalidateRows(hwnd, *s, in->iItem, in->iItem);
            if (in->mask & LVIF_STATE) return SetItemState(hwnd, in->iItem, in->state, in->stateMask);
            return TRUE;
        }
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return FALSE;
            // The rectangle's left field carries the LVIR code in. Any code other than LVIR_LABEL
            // yields the full row bounds.
            const int code = r->left;
            return SubItemRect(hwnd, *s, static_cast<int>(wParam), 0, code == LVIR_LABEL ? LVIR_LABEL : LVIR_BOUNDS, r);
        }
        case LVM_GETSUBITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return FALSE;
            // The rectangle carries the subitem in its top field and the LVIR code in its left
            // field.
            return SubItemRect(hwnd, *s, static_cast<int>(static_cast<LONG>(wParam)), r->top, r->left, r);
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!hit) return -1;
            HitTest(hwnd, *s, *hit, message == LVM_SUBITEMHITTEST);
            // Returns the row hit, or -1. The details are in the caller's LVHITTESTINFO.
            return hit->iItem;
        }
        case LVM_ENSUREVISIBLE:
            EnsureVisible(hwnd, static_cast<int>(wParam));
            return TRUE;
        case LVM_SCROLL: {
            // Report rows scroll in whole rows: the pixel distance is cut to rows.
            const int dx = static_cast<int>(static_cast<LONG_PTR>(wParam));
            const int dy = static_cast<int>(lParam);
            // For example, dy 40 with a row height of 18 scrolls 2 rows, and dy 17 scrolls none.
            const int rows = dy / std::max(1, s->rowHeight);
            const int x = s->scrollX + dx;
            SetTop(hwnd, s->top + rows);
            SetScrollX(hwnd, x);
            return TRUE;
        }
        case LVM_REDRAWITEMS: {
            // The range is cut to existing rows. An inverted or empty result invalidates nothing,
            // because InvalidateRows ignores first > last.
            const int first = std::max(0, static_cast<int>(wParam));
            const int last = std::min(count - 1, static_cast<int>(lParam));
            InvalidateRows(hwnd, *s, first, last);
            return TRUE;
        }
        case LVM_GETTOPINDEX:
            return s->top;
        case LVM_GETCOUNTPERPAGE:
            return VisibleRows(hwnd, *s);
        case LVM_GETSELECTIONMARK:
            return s->selectionMark;
        case LVM_SETSELECTIONMARK: {
            const int old = s->selectionMark;
            const int mark = static_cast<int>(lParam);
            // Returns the previous mark. A value below -1 or past the last item sets the mark to
            // -1.
            s->selectionMark = (mark >= -1 && mark < count) ? mark : -1;
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return static_cast<LRESULT>(s->exStyle);
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD old = s->exStyle;
            // A zero wParam means every bit. With old 0x20, wParam 0 and lParam 0x1, the result is
            // 0x1. With wParam 0x1 and lParam 0, only bit 0 is cleared.
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
            InvalidateItemArea(hwnd, *s);
            return static_cast<LRESULT>(old);
        }
        case LVM_INSERTCOLUMNA:
        case LVM_INSERTCOLUMNW:
            return InsertColumn(hwnd, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_DELETECOLUMN: {
            if (!IsWindow(s->header)) return FALSE;
            // The header's own result is returned after the layout is redone for the narrower
            // total width.
            const LRESULT r = SendMessage(s->header, HDM_DELETEITEM, wParam, 0);
            Relayout(hwnd);
            return r;
        }
        case LVM_GETCOLUMNWIDTH: {
            if (!IsWindow(s->header)) return 0;
            HDITEM hd;
            hd.mask = HDI_WIDTH;
            // The width is 0 when there is no header or the header has no such column.
            return SendMessage(s->header, HDM_GETITEMW, wParam, reinterpret_cast<LPARAM>(&hd)) ? hd.cxy : 0;
        }
        case LVM_SETCOLUMNWIDTH: {
            if (!IsWindow(s->header)) return FALSE;
            HDITEM hd;
            hd.mask = HDI_WIDTH;
            // The low word is read as signed, so 0xFFFF means -1 and is stored as width 0.
            hd.cxy = std::max(0, static_cast<int>(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
            return SendMessage(s->header, HDM_SETITEMW, wParam, reinterpret_cast<LPARAM>(&hd));
        }
        case LVM_GETBKCOLOR:
            return static_cast<LRESULT>(kWindowColour);
        // The background colour is fixed at kWindowColour. Setting it reports success and changes
        // nothing.
        case LVM_SETBKCOLOR:
            return TRUE;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace ostrel::ui::controls
