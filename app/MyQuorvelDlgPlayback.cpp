// The player window's handlers of the transport buttons, the recordings
// list's double-click, the engine's notices, the timers and the slider: each
// hands over to the window's playback handlers.

#include "app/MyQuorvelDlg.h"
#include "app/Resource.h"

void CMyQuorvelDlg::OnDblclkFileList(NMHDR*, LRESULT* pResult) {
    // Answered on every path: the sender reads the result, row or no row.
    *pResult = 0;
    m_playback.OnDblclkFileList();
}

void CMyQuorvelDlg::OnBnClickedStop() { m_playback.OnBnClickedStop(); }
void CMyQuorvelDlg::OnBnClickedPrev() { m_playback.OnBnClickedPrev(); }
void CMyQuorvelDlg::OnBnClickedBackward() { m_playback.OnBnClickedBackward(); }
void CMyQuorvelDlg::OnBnClickedPlay() { TogglePlaySelected(); }
void CMyQuorvelDlg::OnBnClickedForward() { m_playback.OnBnClickedForward(); }
void CMyQuorvelDlg::OnBnClickedNext() { m_playback.OnBnClickedNext(); }
void CMyQuorvelDlg::OnBnClickedSnapshot() { m_playback.OnBnClickedSnapshot(); }
void CMyQuorvelDlg::TogglePlaySelected() { m_playback.TogglePlaySelected(); }

LRESULT CMyQuorvelDlg::OnGraphNotify(WPARAM, LPARAM) {
    m_playback.OnGraphNotify();
    return 0;
}

LRESULT CMyQuorvelDlg::OnPlayerState(WPARAM, LPARAM) {
    UpdatePlaybackInfo();
    return 0;
}

void CMyQuorvelDlg::UpdatePlaybackInfo() { m_playback.UpdatePlaybackInfo(); }

void CMyQuorvelDlg::OnTimer(UINT_PTR nIDEvent) {
    if (m_playback.OnTimer(nIDEvent))
        Default();
}

LRESULT CMyQuorvelDlg::OnPositionMessage(WPARAM wParam, LPARAM) {
    if (wParam == IDC_POSITION_SLIDER)
        m_playback.OnPositionMessage();
    return 0;
}
