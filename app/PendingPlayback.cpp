// Stand-ins for the player window's recordings, transport, state-display and
// timer handlers until their own files replace them: each does the least
// that keeps the window whole.

#include "app/MyQuorvelDlg.h"
#include "app/Resource.h"
#include "platform/ui/controls/CommCtrl.h"

void CMyQuorvelDlg::OnBnClickedOpenFolder() {}

// Both the list control's rows and m_vecRecordings are emptied, so row i and record i still agree;
// the folder argument is not read.
void CMyQuorvelDlg::LoadFolder(const std::string&) {
    m_listFiles.SendMessage(LVM_DELETEALLITEMS);
    m_vecRecordings.clear();
}

void CMyQuorvelDlg::ScanFolder(const std::string&) {}

int CMyQuorvelDlg::BrowseFolderCallback(HWND, UINT, LPARAM, LPARAM) { return 0; }

// The context is the dialog itself. The result is false for a null dialog or output, or for a row
// outside m_vecRecordings; for example, row 3 with three records.
bool CMyQuorvelDlg::GetRecordingPath(void* pContext, int nRow, std::string* pText) {
    auto* self = static_cast<CMyQuorvelDlg*>(pContext);
    if (self == nullptr || pText == nullptr || nRow < 0 || static_cast<size_t>(nRow) >= self->m_vecRecordings.size())
        return false;
    *pText = self->m_vecRecordings[static_cast<size_t>(nRow)].strPath;
    return true;
}

void CMyQuorvelDlg::OnDblclkFileList(NMHDR*, LRESULT* pResult) { *pResult = 0; }
void CMyQuorvelDlg::OnBnClickedStop() {}
void CMyQuorvelDlg::OnBnClickedPrev() {}
void CMyQuorvelDlg::OnBnClickedBackward() {}
void CMyQuorvelDlg::OnBnClickedPlay() {}
void CMyQuorvelDlg::OnBnClickedForward() {}
void CMyQuorvelDlg::OnBnClickedNext() {}
void CMyQuorvelDlg::OnBnClickedSnapshot() {}
void CMyQuorvelDlg::TogglePlaySelected() {}
void CMyQuorvelDlg::PlayNext(int) {}

LRESULT CMyQuorvelDlg::OnGraphNotify(WPARAM, LPARAM) { return 0; }

// Hands on to UpdatePlaybackInfo and reports 0.
LRESULT CMyQuorvelDlg::OnPlayerState(WPARAM, LPARAM) {
    UpdatePlaybackInfo();
    return 0;
}

void CMyQuorvelDlg::UpdatePlaybackInfo() {}

void CMyQuorvelDlg::OnTimer(UINT_PTR nIDEvent) {
    // Only the initial-redraw timer is handled here. It is killed first so that it acts once, then
    // the window repaints at once; every other id goes to Default.
    if (nIDEvent == IDT_INITIAL_REDRAW) {
        KillTimer(IDT_INITIAL_REDRAW);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return;
    }
    Default();
}

LRESULT CMyQuorvelDlg::OnPositionMessage(WPARAM, LPARAM) { return 0; }
