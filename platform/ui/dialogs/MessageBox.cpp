/*
 * Both calls build a MessageRequest and pass it to the installed ShellDialogs. While it shows,
 * ModalOwner keeps the owner's top-level window disabled.
 */
#include "platform/ui/dialogs/MessageBox.h"

#include "platform/ui/core/CWinApp.h"
#include "platform/ui/dialogs/ModalOwner.h"
#include "platform/ui/dialogs/ShellDialogs.h"


int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    ostrel::ui::MessageRequest request;
    request.owner = owner;
    request.text = text ? text : "";
    request.caption = caption ? caption : "Error";
    request.type = type;
    // The guard lives until return, so the owner is re-enabled only after ShowMessage has
    // answered.
    ostrel::ui::ModalOwner modal(owner);
    return ostrel::ui::GetShellDialogs().ShowMessage(request);
}

int AfxMessageBox(const char* text, UINT type, UINT) {
    CWinApp* app = AfxGetApp();
    // With no app or no main window, the box has no owner.
    HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    const std::string caption = app ? app->m_strAppName : std::string();
    return MessageBox(owner, text, caption.c_str(), type);
}
