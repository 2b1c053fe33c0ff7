// The player window's handlers of the transport buttons, the recordings
// list's double-click, the engine's notices, the timers and the slider: each
// hands over to the playback handlers acting on this window.

#include "app/DialogPlaybackWindow.h"
#include "app/MyQuorvelDlg.h"
#include "app/Resource.h"
#include "platform/ui/controls/CommCtrl.h"

void CMyQuorvelDlg::OnDblclkFileList(NMHDR*, LRESULT* pResult) {
    // Answered on every path: the sender reads the result, row or no row.
    *pResult = 0;
    if (m_listFiles.GetNextItem(-1, LVNI_SELECTED) < 0)
        return;
    CDialogPlaybackWindow(*this).Handlers().OnDblclkFileList();
}

void CMyQuorvelDlg::OnBnClickedStop() { CDialogPlaybackWindow(*this).Handlers().OnBnClickedStop(); }
void CMyQuorvelDlg::OnBnClickedPrev() { CDialogPlaybackWindow(*this).Handlers().OnBnClickedPrev(); }
void CMyQuorvelDlg::OnBnClickedBackward() { CDialogPlaybackWindow(*this).Handlers().OnBnClickedBackward(); }
void CMyQuorvelDlg::OnBnClickedPlay() { TogglePlaySelected(); }
void CMyQuorvelDlg::OnBnClickedForward() { CDialogPlaybackWindow(*this).Handlers().OnBnClickedForward(); }
void CMyQuorvelDlg::OnBnClickedNext() { CDialogPlaybackWindow(*this).Handlers().OnBnClickedNext(); }
void CMyQuorvelDlg::OnBnClickedSnapshot() { CDialogPlaybackWindow(*this).Handlers().OnBnClickedSnapshot(); }
void CMyQuorvelDlg::TogglePlaySelected() { CDialogPlaybackWindow(*this).Handlers().TogglePlaySelected(); }
void CMyQuorvelDlg::PlayNext(int nRow) { CDialogPlaybackWindow(*this).Handlers().PlayNext(nRow); }

LRESULT CMyQuorvelDlg::OnGraphNotify(WPARAM, LPARAM) {
    CDialogPlaybackWindow(*this).Handlers().OnGraphNotify();
    return 0;
}

LRESULT CMyQuorvelDlg::OnPlayerState(WPARAM, LPARAM) {
    UpdatePlaybackInfo();
    return 0;
}

void CMyQuorvelDlg::UpdatePlaybackInfo() { CDialogPlaybackWindow(*this).Handlers().UpdatePlaybackInfo(); }

void CMyQuorvelDlg::OnTimer(UINT_PTR nIDEvent) {
    if (CDialogPlaybackWindow(*this).Handlers().OnTimer(nIDEvent))
        Default();
}

LRESULT CMyQuorvelDlg::OnPositionMessage(WPARAM wParam, LPARAM) {
    if (wParam == IDC_POSITION_SLIDER)
        CDialogPlaybackWindow(*this).Handlers().OnPositionMessage();
    return 0;
}
