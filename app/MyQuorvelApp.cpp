#include "app/MyQuorvelApp.h"

#include "app/MyQuorvelDlg.h"
#include "app/Resource.h"
#include "engine/DebugLog.h"
#include "platform/media/WindowBridge.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/SystemEvents.h"
#include "platform/ui/core/WinApi.h"

namespace {

// Names the lock file and the socket that make one player per user.
constexpr const char* kInstanceName = "Tamrik_Player_China";

}  // namespace

HWND g_hMainWnd = nullptr;

CMyQuorvelApp theApp;

BEGIN_MESSAGE_MAP(CMyQuorvelApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CMyQuorvelApp::CMyQuorvelApp() : CWinApp(nullptr) {}

CMyQuorvelApp::~CMyQuorvelApp() {
    if (m_activationWatch != 0)
        ostrel::ui::UnwatchDescriptor(m_activationWatch);
}

BOOL CMyQuorvelApp::IsFirstInstance() {
    // The lock is held for the life of the process; the kernel drops it when
    // the process ends, however it ends, so a crash never blocks a new start.
    if (!m_instance)
        m_instance = std::make_unique<ostrel::os::SingleInstance>(kInstanceName);
    if (m_instance->TryLock())
        return TRUE;
    // Without a private folder for the lock (another local user may have
    // taken its name), no running player can be told apart: start anyway,
    // rather than let someone else keep the player from starting.
    if (const std::string& why = m_instance->NoLockReason(); !why.empty()) {
        Porting_Printf("Failed to make the single-instance lock (%s): starting without it\r\n", why.c_str());
        return TRUE;
    }
    return FALSE;
}

BOOL CMyQuorvelApp::InitInstance() {
    if (!IsFirstInstance()) {
        // The running player's window lives in another process: its socket
        // carries the request, and that player brings itself to the front.
        // One still starting has no socket yet, and nothing happens.
        ostrel::os::SingleInstance::AskFirstToActivate(kInstanceName);
        return FALSE;
    }

    INITCOMMONCONTROLSEX controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();

    {
        CMyQuorvelDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
        if (m_activationWatch != 0) {
            ostrel::ui::UnwatchDescriptor(m_activationWatch);
            m_activationWatch = 0;
        }
        g_hMainWnd = nullptr;
    }
    return FALSE;
}

int CMyQuorvelApp::ExitInstance() {
    ostrel::media::SetWindowBridge(nullptr);
    ostrel::ui::PumpPendingMessages();
    return CWinApp::ExitInstance();
}

void CMyQuorvelApp::PublishMainWindow(HWND window) {
    g_hMainWnd = window;
    if (!m_instance || m_activationWatch != 0)
        return;
    const int fd = m_instance->Listen();
    if (fd >= 0)
        m_activationWatch = ostrel::ui::WatchDescriptor(fd, [this] { OnActivationRequested(); });
}

void CMyQuorvelApp::OnActivationRequested() {
    if (!m_instance || m_instance->TakeRequests() == 0 || g_hMainWnd == nullptr)
        return;
    Porting_Printf("CMyQuorvelApp: another start asks for the player window\r\n");
    ::SetForegroundWindow(g_hMainWnd);
    if (::IsIconic(g_hMainWnd))
        ::ShowWindow(g_hMainWnd, SW_RESTORE);
}
