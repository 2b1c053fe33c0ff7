// Controls whose parent destroys them from inside one of their own
// notifications: nothing may touch the dead control afterwards.

#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace ostrel::ui::test {
namespace {

// For each case, a fresh control (a report list or an owner-draw button) is built under top. A
// hook on top destroys the control on the chosen notification. Clicks, a key and a resize then
// provoke that notification, and the control must end up gone.
TEST_F(ControlsTest, ParentMayDestroyAControlFromAnyOfItsNotifications) {
    struct Case {
        const char* what;
        UINT message;  // the notification on which the parent destroys the control
        // For WM_NOTIFY this is the NMHDR code, for WM_COMMAND the notification in the high word
        // of wParam, and zero where the message alone selects the case.
        UINT code;
    };
    const Case cases[] = {
        {"button click", WM_COMMAND, BN_CLICKED},
        {"button colour request", WM_CTLCOLORBTN, 0},
        {"button draw", WM_DRAWITEM, 0},
        {"list double click", WM_NOTIFY, NM_DBLCLK},
        {"list custom draw", WM_NOTIFY, NM_CUSTOMDRAW},
        {"list row draw", WM_DRAWITEM, 0},
        {"list measure", WM_MEASUREITEM, 0},
    };
    for (const Case& k : cases) {
        HWND victim = nullptr;
        // Every list case has a name starting with "list"; the other cases build an owner-draw
        // button.
        const bool isList = k.code == NM_DBLCLK || k.code == NM_CUSTOMDRAW || std::string(k.what).find("list") == 0;
        Hook(top, [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            bool hit = m == k.message;
            if (hit && m == WM_NOTIFY) hit = reinterpret_cast<NMHDR*>(l)->code == k.code;
            if (hit && m == WM_COMMAND) hit = HIWORD(w) == k.code;
            // The notification can arrive again after the control is gone, so it is destroyed only
            // while the handle is still a window.
            if (hit && IsWindow(victim)) DestroyWindow(victim);
            // Each custom-draw notification, destroying or not, answers CDRF_NOTIFYITEMDRAW so the
            // list goes on to send per-item custom draw.
            if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == NM_CUSTOMDRAW) return CDRF_NOTIFYITEMDRAW;
            return hit ? std::optional<LRESULT>(0) : std::nullopt;
        });
        if (isList) {
            // Report view with LVS_OWNERDRAWFIXED makes the list ask its parent for row heights
            // with WM_MEASUREITEM and for drawing with WM_DRAWITEM.
            victim = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, 10, 10,
                                    220, 200, top, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1012)), nullptr,
                                    nullptr);
            if (victim) {
                LVCOLUMN col;
                col.mask = LVCF_WIDTH;
                col.cx = 201;
                SendMessage(victim, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
                // Three rows give the clicks and the down-arrow key something to hit and move
                // between.
                for (int i = 0; i < 3; ++i) {
                    LVITEM item;
                    item.mask = LVIF_TEXT;
                    item.iItem = i;
                    item.pszText = const_cast<char*>("row");
                    SendMessage(victim, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
                }
            }
        } else {
            victim = Child(top, 1006, RECT{20, 300, 80, 340}, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, WC_BUTTON);
        }
        Pump();
        if (IsWindow(victim)) {
            // For the list, 10 is its top edge in top and 24 + 5 more pixels lands on a row. For
            // the button, (30, 310) lies inside its rectangle {20, 300, 80, 340}.
            const POINT at = isList ? POINT{30, 10 + 24 + 5} : POINT{30, 310};
            // Two clicks at one point for the double-click case, then a key press for the list's
            // keyboard path.
            headless->Click(top, at);
            headless->Click(top, at);
            headless->TypeKey(top, VK_DOWN);
            Pump();
        }
        if (IsWindow(victim)) MoveWindow(victim, 10, 10, 220, 210, TRUE);  // asks for the row height again
        EXPECT_FALSE(IsWindow(victim)) << k.what;
        // Drops this case's hook so the next case starts without it.
        Rec().hooks.erase(top);
        Pump();
    }
}

}  // namespace
}  // namespace ostrel::ui::test

namespace ostrel::ui::test {
namespace {

// The owner destroys the tooltip from inside TTN_NEEDTEXTW. The text is filled in first, so the
// tooltip receives an answer and must then not touch its destroyed self.
TEST_F(ControlsTest, ToolWindowMayDestroyTheTooltipWhileItAsksForTheText) {
    HWND owner = Child(top, 50, RECT{100, 100, 200, 150});
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    Hook(owner, [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == TTN_NEEDTEXTW) {
            std::strcpy(reinterpret_cast<NMTTDISPINFO*>(l)->szText, "gone");
            DestroyWindow(tip);
            return 0;
        }
        return std::nullopt;
    });
    TOOLINFO ti;
    ti.hwnd = owner;
    ti.uId = 1;
    ti.rect = RECT{0, 0, 100, 50};
    // LPSTR_TEXTCALLBACK makes the tooltip ask the owner for the text with TTN_NEEDTEXTW each time
    // it needs it.
    ti.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    MSG msg;
    msg.hwnd = owner;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(5, 5);
    // (5, 5) lies inside the tool rectangle {0, 0, 100, 50}; the following second of running
    // passes the initial delay so the text is requested.
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    headless->RunFor(1000);
    EXPECT_FALSE(IsWindow(tip));
}

}  // namespace
}  // namespace ostrel::ui::test
