/*
 * Implements the playback window interface by forwarding each call to the player dialog. The calls
 * reach its slider, time labels, transport buttons, recordings list and video frame, its engine
 * logic, and the file and message dialogs for snapshots. Handlers() pairs this adapter with the
 * dialog's playback state, so the handlers act on the screen only through these calls. Nothing is
 * cached here: every call reads or writes the dialog at once.
 */
#include "app/DialogPlaybackWindow.h"

#include "app/MyQuorvelDlg.h"
#include "engine/MediaGraph.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/dialogs/CFileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "skin/DisplayText.h"

namespace {

// Marks the whole area for repaint with its background erased, and paints it before the call
// returns rather than waiting for a later WM_PAINT.
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;

}  // namespace

// The handlers get this window along with the dialog's members, in the order PlaybackMembers lists
// them. These are the recordings, the GPS index and files, the GPS and video flags, the
// toggle-while-playing record, and the progress and playing flags.
CPlaybackHandlers CDialogPlaybackWindow::Handlers() {
    return CPlaybackHandlers(
        *this, PlaybackMembers{m_dlg.m_vecRecordings, m_dlg.m_GPSIndex, m_dlg.m_gpsFiles, m_dlg.m_bHasGpsIndex,
                               m_dlg.m_bGpsTimerOn, m_dlg.m_bIsVideo, m_dlg.m_bToggledWhilePlaying,
                               m_dlg.m_strToggledPath, m_dlg.m_bShowProgress, m_dlg.m_playing});
}

void CDialogPlaybackWindow::SetTimer(UINT_PTR id, UINT elapseMs) {
    m_dlg.SetTimer(id, elapseMs, nullptr);
}
void CDialogPlaybackWindow::KillTimer(UINT_PTR id) {
    m_dlg.KillTimer(id);
}

int CDialogPlaybackWindow::GetSliderPos() {
    return m_dlg.m_sliderPosition.GetPos();
}
void CDialogPlaybackWindow::SetSliderPos(int percent) {
    m_dlg.m_sliderPosition.SetPos(percent);
}
void CDialogPlaybackWindow::EnableSlider(BOOL enable) {
    m_dlg.m_sliderPosition.Enable(enable);
}
void CDialogPlaybackWindow::EnableSliderMouseInput(BOOL enable) {
    m_dlg.m_sliderPosition.EnableMouseInput(enable);
}

void CDialogPlaybackWindow::ShowElapsedTime(const std::string& text) {
    m_dlg.m_staticElapsedTime.Display(text, "");
}
void CDialogPlaybackWindow::ShowDuration(const std::string& text) {
    m_dlg.m_staticDuration.Display(text, "");
}

// pause selects the button's toggled picture. Clearing the show-disabled flag and invalidating
// makes the new picture appear on the next paint.
void CDialogPlaybackWindow::SetPlayPicture(bool pause) {
    m_dlg.m_btnPlay.m_bToggled = pause ? TRUE : FALSE;
    m_dlg.m_btnPlay.m_bShowDisabled = FALSE;
    m_dlg.m_btnPlay.Invalidate();
}
void CDialogPlaybackWindow::EnableButton(TransportButton button, BOOL enable) {
    Button(button).EnableWindow(enable);
}
void CDialogPlaybackWindow::SetButtonShowDisabled(TransportButton button, BOOL showDisabled) {
    Button(button).m_bShowDisabled = showDisabled;
}
void CDialogPlaybackWindow::InvalidateButton(TransportButton button) {
    Button(button).Invalidate();
}

int CDialogPlaybackWindow::GetRowCount() {
    return m_dlg.m_listFiles.GetItemCount();
}
int CDialogPlaybackWindow::GetSelectedRow() {
    return m_dlg.m_listFiles.GetNextItem(-1, LVNI_SELECTED);
}
void CDialogPlaybackWindow::SelectRow(int row) {
    CSkinListCtrl& list = m_dlg.m_listFiles;
    // SetSelectionMark hands back the old mark, so only that row needs its selected and focused
    // states cleared before the new row gets both.
    const int previous = list.SetSelectionMark(row);
    // From -1 this clears the states of every row.
    list.SetItemState(previous, 0, kSelectedAndFocused);
    list.SetItemState(row, kSelectedAndFocused, kSelectedAndFocused);
}
void CDialogPlaybackWindow::SetMarkedRow(int row) {
    CSkinListCtrl& list = m_dlg.m_listFiles;
    // m_nSelItem is the skin list's own field, kept apart from the control's selection. Every row
    // is redrawn so that both the old and the new marked row repaint.
    list.m_nSelItem = row;
    list.RedrawItems(0, list.GetItemCount() - 1);
}
void CDialogPlaybackWindow::DeleteAllRows() {
    m_dlg.m_listFiles.DeleteAllItems();
}
void CDialogPlaybackWindow::InsertRows(const std::vector<RecordingEntry>& records) {
    CSkinListCtrl& list = m_dlg.m_listFiles;
    // Redraw stays off while rows go in, so the list paints once at the end. Row i takes record
    // i's name, which keeps the records' order.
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

void CDialogPlaybackWindow::ShowVideoPanel(bool show) {
    m_dlg.m_videoFrame.ShowWindow(show ? SW_SHOW : SW_HIDE);
    // Hiding needs no repaint. A shown panel is painted at once, without waiting for the next
    // paint cycle.
    if (show)
        m_dlg.m_videoFrame.RedrawWindow(nullptr, nullptr, kRedrawNow);
}
void CDialogPlaybackWindow::RedrawWindowNow() {
    m_dlg.RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void CDialogPlaybackWindow::SetSpeed(double kmh) {
    m_dlg.SetSpeed(kmh);
}
void CDialogPlaybackWindow::SetHeading(double degrees) {
    m_dlg.SetHeading(degrees);
}
void CDialogPlaybackWindow::PushGpsToMap(const GPSFix& fix) {
    m_dlg.PushGpsToMap(&fix);
}

PlayerState CDialogPlaybackWindow::GetPlayerState() {
    return m_dlg.m_playerLogic.GetPlayerState();
}
int CDialogPlaybackWindow::SendCommand(uint32_t id, const void* data, uint32_t length) {
    return m_dlg.m_playerLogic.Send(id, data, length);
}
std::shared_ptr<IMediaSeeking> CDialogPlaybackWindow::MediaSeeking() {
    return g_pMediaSeeking.Get();
}
std::shared_ptr<IMediaEventEx> CDialogPlaybackWindow::MediaEvent() {
    return g_pMediaEvent.Get();
}
int CDialogPlaybackWindow::SaveVideoSnapshot(const char* pathField) {
    return ::SaveVideoSnapshot(pathField);
}

bool CDialogPlaybackWindow::ChooseSnapshotPath(std::string& path) {
    // FALSE opens a save dialog that proposes default.bmp and asks before overwriting. A cancel
    // leaves path untouched. An empty chosen path is stored but still gives false.
    CFileDialog dialog(FALSE, nullptr, "default.bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Bitmap Files(*.bmp)|*.bmp||", &m_dlg);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return !path.empty();
}
bool CDialogPlaybackWindow::ConfirmReplace(const std::string& path) {
    const std::string text = DisplaySafeText(path) + " already exists.\nDo you want to replace it?";
    return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
}
void CDialogPlaybackWindow::ReportSnapshotFailed(const std::string& path) {
    const std::string text = "The snapshot could not be saved to " + DisplaySafeText(path) + ".";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

// Stop, Backward and Forward map to their own buttons. Snapshot, and any value the switch does not
// name, fall through to the snapshot button.
CGdipButton& CDialogPlaybackWindow::Button(TransportButton button) {
    switch (button) {
    case TransportButton::Stop:
        return m_dlg.m_btnStop;
    case TransportButton::Backward:
        return m_dlg.m_btnBackward;
    case TransportButton::Forward:
        return m_dlg.m_btnForward;
    case TransportButton::Snapshot:
        break;
    }
    return m_dlg.m_btnSnapshot;
}
