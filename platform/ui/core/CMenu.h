#pragma once

// The framework's menu wrapper, for the one menu the layer has: a top-level
// window's system menu (CWnd::GetSystemMenu). UI thread only.

#include <map>
#include <memory>

#include "platform/ui/core/WinApi.h"

class CMenu {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    operator HMENU() const { return m_hMenu; }
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
        return ::AppendMenu(m_hMenu, flags, id, text);
    }
    // A wrapper that lives as long as the program (menus are few).
    static CMenu* FromHandle(HMENU menu) {
        if (!menu) return nullptr;
        static std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
        auto& slot = wrappers[menu];
        if (!slot) {
            slot = std::make_unique<CMenu>();
            slot->m_hMenu = menu;
        }
        return slot.get();
    }
};
