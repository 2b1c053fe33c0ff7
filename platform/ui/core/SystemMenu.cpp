// The system menu of a top-level window and the window menu handle.

#include "platform/ui/core/WindowInternal.h"

namespace ostrel::ui::core::detail {

// Builds Restore and Minimize, enabled opposite to each other by the minimized state, then a
// separator (id 0, empty text), then Close, then appended items in the order they were added. A
// minimized window gets Restore enabled and Minimize disabled. The choice returns through
// SystemMenuChosen.
void OpenSystemMenu(Window* top, POINT screen) {
    std::vector<SystemMenuItem> items;
    items.push_back(SystemMenuItem{SC_RESTORE, "Restore", top->minimized});
    items.push_back(SystemMenuItem{SC_MINIMIZE, "Minimize", !top->minimized});
    items.push_back(SystemMenuItem{0, "", true});
    items.push_back(SystemMenuItem{SC_CLOSE, "Close", true});
    if (top->sysMenu) {
        for (const auto& item : top->sysMenu->appended) items.push_back(item);
    }
    GetBackend().ShowSystemMenu(top->handle, screen, items);
}

}  // namespace ostrel::ui::core::detail

namespace ostrel::ui::core {

using namespace detail;

void SystemMenuChosen(HWND top, UINT id) {
    // Posts the chosen item's id as WM_SYSCOMMAND, or nothing if the window is gone.
    if (Get(top)) ::PostMessage(top, WM_SYSCOMMAND, id, 0);
}

}  // namespace ostrel::ui::core

using namespace ostrel::ui::core::detail;

// A system menu handle is its top-level window's handle value, so it dies with the window.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    // Any window in the tree maps to its root's menu.
    Window* top = Root(w);
    if (revert) {
        // Reverting discards the appended items and returns null.
        top->sysMenu.reset();
        return nullptr;
    }
    if (!top->sysMenu) top->sysMenu = std::make_unique<SystemMenu>();
    return reinterpret_cast<HMENU>(top->handle);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
    // The handle is the top-level's HWND. Appending fails until GetSystemMenu has created the
    // menu, or after a revert.
    Window* w = Get(reinterpret_cast<HWND>(menu));
    if (!w || !w->sysMenu) return FALSE;
    ostrel::ui::SystemMenuItem item;
    if (flags & MF_SEPARATOR) {
        // A separator takes id 0 and no text, whatever id and text were passed.
        item.id = 0;
    } else {
        item.id = static_cast<UINT>(id);
        item.text = text ? text : "";
        item.enabled = !(flags & (MF_GRAYED | MF_DISABLED));
    }
    w->sysMenu->appended.push_back(item);
    return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = Get(hwnd);
    // Only top-level windows can hold a menu.
    if (!w || w->parent) return FALSE;
    w->menu = menu;
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && !w->parent ? w->menu : nullptr;
}
