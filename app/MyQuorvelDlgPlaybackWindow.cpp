// The player window as its playback handlers act on it (IPlaybackWindow):
// its own controls, timers, engine and dialogs.

#include "app/MyQuorvelDlg.h"
#include "engine/MediaGraph.h"
#include "engine/Snapshot.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/dialogs/CFileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "skin/DisplayText.h"

namespace {

// These flags mark the area dirty, erase its background and repaint it at once, without waiting
// for a later paint message.
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// Both bits are set and cleared together, so a row is either selected and focused or neither.
constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;

}  // namespace

// With no callback, the timer arrives as the window's own timer message, which OnTimer hands to
// the playback handlers. Starting an id that is already running resets its interval.
void CMyQuorvelDlg::StartTimer(UINT_PTR id, UINT elapseMs) {
    SetTimer(id, elapseMs, nullptr);
}
void CMyQuorvelDlg::StopTimer(UINT_PTR id) {
    KillTimer(id);
}

// The position is a percentage of the duration, from 0 to 100, because the range is set that way
// at start-up.
int CMyQuorvelDlg::GetSliderPos() {
    return m_sliderPosition.GetPos();
}
void CMyQuorvelDlg::SetSliderPos(int percent) {
    m_sliderPosition.SetPos(percent);
}
void CMyQuorvelDlg::EnableSlider(BOOL enable) {
    m_sliderPosition.Enable(enable);
}
void CMyQuorvelDlg::EnableSliderMouseInput(BOOL enable) {
    m_sliderPosition.EnableMouseInput(enable);
}

void CMyQuorvelDlg::ShowElapsedTime(const std::string& text) {
    m_staticElapsedTime.Display(text, "");
}
void CMyQuorvelDlg::ShowDuration(const std::string& text) {
    m_staticDuration.Display(text, "");
}

// When pause is true, the toggled state shows the pause pictures loaded at start-up. The disabled
// look is cleared either way, and Invalidate makes the change visible.
void CMyQuorvelDlg::SetPlayPicture(bool pause) {
    m_btnPlay.m_bToggled = pause ? TRUE : FALSE;
    m_btnPlay.m_bShowDisabled = FALSE;
    m_btnPlay.Invalidate();
}
// Stop, Backward, Forward and Snapshot all reach their buttons through TransportControl.
void CMyQuorvelDlg::EnableButton(TransportButton button, BOOL enable) {
    TransportControl(button).EnableWindow(enable);
}
void CMyQuorvelDlg::SetButtonShowDisabled(TransportButton button, BOOL showDisabled) {
    TransportControl(button).m_bShowDisabled = showDisabled;
}
void CMyQuorvelDlg::InvalidateButton(TransportButton button) {
    TransportControl(button).Invalidate();
}

int CMyQuorvelDlg::GetRowCount() {
    return m_listFiles.GetItemCount();
}
// Searching from -1 returns the first selected row, or -1 when no row is selected.
int CMyQuorvelDlg::GetSelectedRow() {
    return m_listFiles.GetNextItem(-1, LVNI_SELECTED);
}
void CMyQuorvelDlg::SelectRow(int row) {
    CSkinListCtrl& list = m_listFiles;
    // SetSelectionMark returns the row that was marked before, so the old row loses its states
    // before the new row gains them.
    const int previous = list.SetSelectionMark(row);
    // From -1 this clears the states of every row.
    list.SetItemState(previous, 0, kSelectedAndFocused);
    list.SetItemState(row, kSelectedAndFocused, kSelectedAndFocused);
}
void CMyQuorvelDlg::SetMarkedRow(int row) {
    CSkinListCtrl& list = m_listFiles;
    // m_nSelItem is the list's own mark, separate from the selection. Every row is redrawn because
    // the old mark's row is not kept here; on an empty list the range is 0 to -1.
    list.m_nSelItem = row;
    list.RedrawItems(0, list.GetItemCount() - 1);
}
void CMyQuorvelDlg::DeleteAllRows() {
    m_listFiles.DeleteAllItems();
}
// Row i is inserted at index i with records[i]'s name, so row numbers match the records that
// GetRecordingPath indexes for tooltips. Redraw stays off during the loop, so the list paints once
// afterwards.
void CMyQuorvelDlg::InsertRows(const std::vector<RecordingEntry>& records) {
    CSkinListCtrl& list = m_listFiles;
    list.SendMessage(WM_SETREDRAW, FALSE);
    for (size_t i = 0; i < records.size(); ++i) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(records[i].strName.c_str());
        list.InsertItem(&item);
    }
    list.SendMessage(WM_SETREDRAW, TRUE);
}

void CMyQuorvelDlg::ShowVideoPanel(bool show) {
    m_videoFrame.ShowWindow(show ? SW_SHOW : SW_HIDE);
    // A hidden frame needs no repaint, but a shown one is repainted at once so its picture appears
    // without delay.
    if (show)
        m_videoFrame.RedrawWindow(nullptr, nullptr, kRedrawNow);
}
void CMyQuorvelDlg::RedrawWindowNow() {
    RedrawWindow(nullptr, nullptr, kRedrawNow);
}

// The speed and heading go to the gauges through SetSpeed and SetHeading,
// the window's own; a fix goes to the map through the pointer form.
void CMyQuorvelDlg::PushGpsToMap(const GPSFix& fix) {
    PushGpsToMap(&fix);
}

PlayerState CMyQuorvelDlg::GetPlayerState() {
    return m_playerLogic.GetPlayerState();
}
int CMyQuorvelDlg::SendCommand(uint32_t id, const void* data, uint32_t length) {
    return m_playerLogic.Send(id, data, length);
}
std::shared_ptr<IMediaSeeking> CMyQuorvelDlg::MediaSeeking() {
    return g_pMediaSeeking.Get();
}
std::shared_ptr<IMediaEventEx> CMyQuorvelDlg::MediaEvent() {
    return g_pMediaEvent.Get();
}
std::vector<uint8_t> CMyQuorvelDlg::TakeVideoSnapshot() {
    // The global qualifier calls the free function of the same name instead of this member again.
    return ::TakeVideoSnapshot();
}
int CMyQuorvelDlg::WriteVideoSnapshot(const char* pathField, const std::vector<uint8_t>& picture) {
    return WriteSnapshotFile(pathField, picture.data(), picture.size());
}

bool CMyQuorvelDlg::ChooseSnapshotPath(std::string& path) {
    CFileDialog dialog(FALSE, nullptr, "default.bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Bitmap Files(*.bmp)|*.bmp||", this);
    // A cancelled dialog or an empty name both count as no path. OFN_OVERWRITEPROMPT makes the
    // dialog ask before an existing file is chosen.
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return !path.empty();
}
bool CMyQuorvelDlg::ConfirmReplace(const std::string& path) {
    const std::string text = DisplaySafeText(path) + " already exists.\nDo you want to replace it?";
    // Only a Yes answer counts as consent to replace the file.
    return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
}
void CMyQuorvelDlg::ReportSnapshotFailed(const std::string& path) {
    const std::string text = "The snapshot could not be saved to " + DisplaySafeText(path) + ".";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

CGdipButton& CMyQuorvelDlg::TransportControl(TransportButton button) {
    // Snapshot, and any value outside the four cases, falls through to the snapshot button, so a
    // reference is always returned.
    switch (button) {
    case TransportButton::Stop:
        return m_btnStop;
    case TransportButton::Backward:
        return m_btnBackward;
    case TransportButton::Forward:
        return m_btnForward;
    case TransportButton::Snapshot:
        break;
    }
    return m_btnSnapshot;
}
