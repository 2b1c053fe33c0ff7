/*
 * Declares an adapter that lets the playback handlers drive the player dialog through the
 * IPlaybackWindow interface. Each override forwards to the dialog's controls, its engine logic, or
 * its file and message dialogs. Handlers() builds the handler set over this adapter. The class
 * holds only a reference to the dialog and keeps no state of its own.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/PlaybackHandlers.h"
#include "app/PlaybackWindow.h"

class CGdipButton;
class CMyQuorvelDlg;

// The player window as the playback handlers act on it: its real controls,
// timers, engine and dialogs. Made for one call; UI thread only.
class CDialogPlaybackWindow final : public IPlaybackWindow {
public:
    // The dialog is not owned and must outlive this object. Forward declarations suffice above
    // because only references to these classes cross this header.
    explicit CDialogPlaybackWindow(CMyQuorvelDlg& dialog) : m_dlg(dialog) {}

    // The handlers over this window and the window's members.
    CPlaybackHandlers Handlers();

    void SetTimer(UINT_PTR id, UINT elapseMs) override;
    void KillTimer(UINT_PTR id) override;
    int GetSliderPos() override;
    void SetSliderPos(int percent) override;
    void EnableSlider(BOOL enable) override;
    void EnableSliderMouseInput(BOOL enable) override;
    void ShowElapsedTime(const std::string& text) override;
    void ShowDuration(const std::string& text) override;
    void SetPlayPicture(bool pause) override;
    void EnableButton(TransportButton button, BOOL enable) override;
    void SetButtonShowDisabled(TransportButton button, BOOL showDisabled) override;
    void InvalidateButton(TransportButton button) override;
    int GetRowCount() override;
    int GetSelectedRow() override;
    void SelectRow(int row) override;
    void SetMarkedRow(int row) override;
    void DeleteAllRows() override;
    void InsertRows(const std::vector<RecordingEntry>& records) override;
    void ShowVideoPanel(bool show) override;
    void RedrawWindowNow() override;
    void SetSpeed(double kmh) override;
    void SetHeading(double degrees) override;
    void PushGpsToMap(const GPSFix& fix) override;
    PlayerState GetPlayerState() override;
    int SendCommand(uint32_t id, const void* data, uint32_t length) override;
    std::shared_ptr<IMediaSeeking> MediaSeeking() override;
    std::shared_ptr<IMediaEventEx> MediaEvent() override;
    int SaveVideoSnapshot(const char* pathField) override;
    bool ChooseSnapshotPath(std::string& path) override;
    bool ConfirmReplace(const std::string& path) override;
    void ReportSnapshotFailed(const std::string& path) override;

private:
    // Maps a transport button to the dialog's matching button control; any value other than Stop,
    // Backward or Forward yields the snapshot button.
    CGdipButton& Button(TransportButton button);

    CMyQuorvelDlg& m_dlg;
};
