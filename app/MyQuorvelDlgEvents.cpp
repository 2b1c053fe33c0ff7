// The player window's events that do not come from its transport controls
// or the engine: the system menu and the display's power, painting while
// minimised, moves, sizes, activation and focus, the window buttons, mount
// changes, and the input filters.

#include <cstdio>

#include "app/AboutDlg.h"
#include "app/MyQuorvelDlg.h"
#include "app/Resource.h"
#include "app/WindowEventRules.h"
#include "engine/DebugLog.h"
#include "platform/os/Clock.h"
#include "platform/os/Volumes.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/CPaintDC.h"
#include "platform/ui/core/SystemEvents.h"
#include "platform/ui/gdi/Gdi.h"

namespace {

// "2024-05-01 13:45:07", the stamp the window's event lines begin with.
struct TimeStamp {
    char text[64];
    TimeStamp() {
        const ostrel::os::LocalTime t = ostrel::os::GetLocalTime();
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
    }
};

// The low four bits of a system command are the system's own.
constexpr UINT kSystemCommandMask = 0xFFF0;

}  // namespace

void CMyQuorvelDlg::RedrawVideoFrame() {
    // The graph's video window inside the frame repaints with it.
    m_videoFrame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMyQuorvelDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & kSystemCommandMask) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    if (nID == SC_MONITORPOWER) {
        Porting_Printf("[%s]SC_MONITORPOWER lParam=0x%x\r\n", TimeStamp().text,
                       static_cast<unsigned>(static_cast<uint64_t>(lParam) & 0xFFFFFFFFu));
        if (ostrel::app::OnMonitorPowerNotice(m_bMonitorOff, m_bPausedByMonitor, lParam,
                                               m_playerLogic.GetPlayerState()))
            m_playerLogic.Send(CMD_PAUSE, nullptr, 0);
    }
    Default();
}

void CMyQuorvelDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int iconWidth = GetSystemMetrics(SM_CXICON);
        const int iconHeight = GetSystemMetrics(SM_CYICON);
        RECT client{};
        GetClientRect(&client);
        const int x = (client.right - client.left - iconWidth + 1) / 2;
        const int y = (client.bottom - client.top - iconHeight + 1) / 2;
        DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
        return;
    }
    m_speedGauge.DrawSpeedGauge();
    RedrawVideoFrame();
    CDialog::OnPaint();
}

HCURSOR CMyQuorvelDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

void CMyQuorvelDlg::OnEndTrackHeader(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CMyQuorvelDlg::OnSize(UINT, int, int) {
    Default();
    if (m_bInitialized)
        RedrawVideoFrame();
    // The map view follows the window's size from the first layout on.
    m_mapHost.ResizeViews();
}

void CMyQuorvelDlg::OnMove(int, int) {
    Default();
    if (m_bInitialized)
        RedrawVideoFrame();
}

void CMyQuorvelDlg::OnActivate(UINT, CWnd*, BOOL) {
    Default();
    if (!m_bInitialized)
        return;
    Porting_Printf("CMyQuorvelDlg::OnActivate()\r\n");
    RedrawVideoFrame();
}

void CMyQuorvelDlg::OnSetFocus(CWnd* pOldWnd) {
    CDialog::OnSetFocus(pOldWnd);
    if (!m_bInitialized)
        return;
    Porting_Printf("CMyQuorvelDlg::OnSetFocus()\r\n");
    RedrawVideoFrame();
}

void CMyQuorvelDlg::OnBnClickedMinimize() { ShowWindow(SW_SHOWMINIMIZED); }

void CMyQuorvelDlg::OnBnClickedRestore() { ShowWindow(SW_SHOWNORMAL); }

void CMyQuorvelDlg::OnBnClickedClose() {
    // There is no taskbar of ours to bring up to date first.
    PostMessage(WM_CLOSE, 0, 0);
}

LRESULT CMyQuorvelDlg::OnDeviceChange(WPARAM, LPARAM) {
    // Every mount change comes here; what counts is whether the volume
    // holding the recordings folder is still there.
    const ostrel::os::DriveType type = ostrel::os::GetDriveType(m_szFolderDrive, m_strFolderOnDrive);
    Porting_Printf("Enter CMyQuorvelDlg::OnDeviceChange(%d)\r\n", static_cast<int>(type));
    if (!ostrel::app::DeviceChangeClearsList(type))
        return TRUE;
    Porting_Printf("Device leave!!");
    m_playback.OnCardRemoved();
    return TRUE;
}

void CMyQuorvelDlg::ResumeAfterMonitorOff(const char* pszInput) {
    bool sendResume = false;
    const ostrel::app::ResumeOutcome outcome = ostrel::app::OnInputWhileMonitorOff(
        m_bMonitorOff, m_bPausedByMonitor, IsScreenSaverRunning() != FALSE, sendResume);
    if (outcome != ostrel::app::ResumeOutcome::Resumed)
        return;
    Porting_Printf("[%s]%s Resume TamrikPlayer\r\n", TimeStamp().text, pszInput);
    if (sendResume)
        m_playerLogic.Send(CMD_RESUME, nullptr, 0);
    RedrawVideoFrame();
}

LRESULT CMyQuorvelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEMOVE && message <= WM_LBUTTONUP && m_bMonitorOff)
        ResumeAfterMonitorOff("Mouse");
    // A pause or stop of the user's own is never undone by the display coming back.
    if (ostrel::app::IsUserTransportCommand(message, wParam, lParam))
        m_bPausedByMonitor = FALSE;
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CMyQuorvelDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg != nullptr && pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_UNICHAR) {
        Porting_Printf("[%s]Key message(%d)\r\n", TimeStamp().text, static_cast<int>(pMsg->message));
        if (m_bMonitorOff)
            ResumeAfterMonitorOff("Key");
        // Enter and Escape would end the dialog: the player window never ends by a key.
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
            return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
