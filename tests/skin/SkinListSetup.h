#pragma once

// The recordings list set up as the player window sets it up, for the skin
// tests and the list's bench: the rows measured again at the list's size
// once its row height is set, and a card's worth of rows filled with redraw off.
// UI thread only.

#include <cstdio>

#include "platform/ui/controls/AfxCtrls.h"

namespace ostrel::skin::test {

inline void MeasureRowsAgain(CListCtrl& list) {
    RECT wr;
    list.GetWindowRect(&wr);
    WINDOWPOS pos;
    pos.hwnd = list.m_hWnd;
    pos.cx = wr.right - wr.left;
    pos.cy = wr.bottom - wr.top;
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    list.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// Rows named like a recorder's clips, numbered from 0.
inline void FillRows(CListCtrl& list, int rows) {
    list.SendMessage(WM_SETREDRAW, FALSE);
    for (int i = 0; i < rows; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "20140717-%06d.ts", i);
        list.InsertItem(i, name);
    }
    list.SendMessage(WM_SETREDRAW, TRUE);
}

}  // namespace ostrel::skin::test
