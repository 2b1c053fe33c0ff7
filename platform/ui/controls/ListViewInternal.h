#pragma once

// What the list view's three files share: the per-window record, the row and
// column geometry, and the entry points of layout, scrolling and painting.
// ListViewControl.cpp holds the items and the message handling,
// ListViewLayout.cpp the geometry, header placement and scrolling,
// ListViewPaint.cpp the drawing with its custom-draw and owner-draw
// notifications. UI thread only.

#include <string>
#include <vector>

#include "platform/ui/controls/ControlsInternal.h"

namespace ostrel::ui::controls::listview {

constexpr int kDefaultRowHeight = 18;

struct ListItem {
    std::string text;
    std::vector<std::string> subItems;  // columns 1 and up
    UINT state = 0;
    LPARAM lParam = 0;
};

struct ListState {
    HWND notify = nullptr;  // the creating window: it receives every notification
    HWND header = nullptr;
    std::vector<ListItem> items;
    int rowHeight = kDefaultRowHeight;
    int top = 0;       // first visible row
    int scrollX = 0;   // pixels
    int headerBottom = 0;
    int selectionMark = -1;
    DWORD exStyle = 0;
    bool redraw = true;
    bool focused = false;
    bool painting = false;  // state changes made from the paint's own notifications repaint nothing
    bool inLayout = false;
    bool layoutAgain = false;
    int wheelRemainder = 0;
};

StateTable<ListState>& Lists();
inline ListState* S(HWND hwnd) { return Lists().Find(hwnd); }

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
inline bool IsOwnerDrawn(HWND hwnd) { return (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) != 0; }
inline UINT ControlId(HWND hwnd) { return static_cast<UINT>(GetDlgCtrlID(hwnd)); }
inline int ItemCount(const ListState& s) { return static_cast<int>(s.items.size()); }

inline RECT ClientOf(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

// Geometry, layout and scrolling (ListViewLayout.cpp). Most of these send
// messages to the header or the notify window, whose handlers may destroy
// the list: callers look their record up again afterwards.

// Column edges, from the header (which the user may resize).
std::vector<RECT> Columns(const ListState& s);
int TotalWidth(const ListState& s);
int VisibleRows(HWND hwnd, const ListState& s);
int MaxTop(HWND hwnd, const ListState& s);
int MaxScrollX(HWND hwnd, const ListState& s);
RECT RowRect(const ListState& s, int index, int totalWidth);
BOOL SubItemRect(HWND hwnd, const ListState& s, int index, int subItem, int code, RECT* out);
void HitTest(HWND hwnd, const ListState& s, LVHITTESTINFO& info, bool subItems);

void InvalidateRows(HWND hwnd, const ListState& s, int first, int last);
void InvalidateItemArea(HWND hwnd, const ListState& s);
// Asks the notify window for the row height of an owner-drawn list.
void Measure(HWND hwnd);
// Header place, scroll limits and scroll bars.
void Relayout(HWND hwnd);
void SetTop(HWND hwnd, int top);
void SetScrollX(HWND hwnd, int x);
void EnsureVisible(HWND hwnd, int index);
void OnScroll(HWND hwnd, UINT message, WPARAM wParam);

// WM_PAINT, into the DC in `givenDc` if there is one (ListViewPaint.cpp).
// Not PaintControl: the paint's own flag is cleared even when no DC came.
void Paint(HWND hwnd, WPARAM givenDc);

}  // namespace ostrel::ui::controls::listview
