#pragma once

// Internal to dialogs/. UI thread only.

#include "platform/ui/core/WinApi.h"

namespace ostrel::ui {

// Disables the owner's top-level window (and so all of it) for the length of
// a modal system dialog, as a modal dialog does.
class ModalOwner {
public:
    explicit ModalOwner(HWND owner) : m_owner(IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr) {
        if (m_owner) m_wasDisabled = EnableWindow(m_owner, FALSE);
    }
    ~ModalOwner() {
        if (m_owner && IsWindow(m_owner) && !m_wasDisabled) EnableWindow(m_owner, TRUE);
    }
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

private:
    HWND m_owner;
    BOOL m_wasDisabled = FALSE;
};

}  // namespace ostrel::ui
