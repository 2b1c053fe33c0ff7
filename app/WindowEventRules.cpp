/*
 * Keeps the window's two display flags in step. A power notice arms them and may ask for a pause,
 * and the first input outside the screen saver clears them and may ask for a resume. Also says
 * which messages are the user's own transport commands and when a mount change empties the list.
 */
#include "app/WindowEventRules.h"

#include "app/Resource.h"
#include "platform/ui/core/WinMessages.h"

namespace ostrel::app {

bool OnMonitorPowerNotice(BOOL& monitorOff, BOOL& pausedByMonitor, LPARAM lParam, PlayerState state) {
    constexpr LPARAM kDisplayTurnedOff = 1;
    if (lParam != kDisplayTurnedOff)
        return false;
    monitorOff = TRUE;
    // monitorOff is set even when nothing plays, so the next input still ends the wait but finds
    // nothing to resume.
    if (state != STATE_PLAYING)
        return false;
    pausedByMonitor = TRUE;
    return true;
}

ResumeOutcome OnInputWhileMonitorOff(BOOL& monitorOff, BOOL& pausedByMonitor, bool screenSaverOn, bool& sendResume) {
    sendResume = false;
    if (!monitorOff)
        return ResumeOutcome::NotWaiting;
    // While the screen saver runs, the user is not watching yet.
    if (screenSaverOn)
        return ResumeOutcome::Held;
    monitorOff = FALSE;
    if (pausedByMonitor) {
        pausedByMonitor = FALSE;
        sendResume = true;
    }
    return ResumeOutcome::Resumed;
}

bool IsUserTransportCommand(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        // Ids 1000 to 1007 run from Open Folder to Snapshot; the window buttons (1009 to 1011) and
        // the slider fall outside.
        return HIWORD(wParam) == BN_CLICKED && id >= IDC_OPEN_FOLDER && id <= IDC_SNAPSHOT;
    }
    if (message == WM_NOTIFY && lParam != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        return header->code == NM_DBLCLK && header->idFrom == IDC_FILE_LIST;
    }
    return false;
}

bool DeviceChangeClearsList(os::DriveType type) { return type == os::DriveType::Gone; }

}  // namespace ostrel::app
