#pragma once

// The player window's decisions on events that do not come from its
// controls: the pause while the display is powered off, and what a mount
// change does to the recordings list. Plain logic over the window's flags,
// tested without a window.

#include "engine/QueueMessage.h"
#include "platform/os/Volumes.h"
#include "platform/ui/WinTypes.h"

namespace ostrel::app {

// The rules work on the player window's two flags: `monitorOff`, the display
// went off and no input has come since (m_bMonitorOff), and
// `pausedByMonitor`, that paused a playing recording (m_bPausedByMonitor).

// A display power notice (SC_MONITORPOWER's lParam): 1 when the display
// turned off (from then on the next input tests for a resume), other values
// only logged. True when CMD_PAUSE is to be sent: the display turned off
// while a recording plays.
bool OnMonitorPowerNotice(BOOL& monitorOff, BOOL& pausedByMonitor, LPARAM lParam, PlayerState state);

enum class ResumeOutcome {
    NotWaiting,  // the display was not off: nothing to do
    Held,        // the screen saver is on: nothing changes, the next input tests again
    Resumed,     // the display is back: log the resume line and redraw the video
};

// The first input after the display went off. `sendResume` is set when
// CMD_RESUME is to be sent (the power-off paused the recording).
ResumeOutcome OnInputWhileMonitorOff(BOOL& monitorOff, BOOL& pausedByMonitor, bool screenSaverOn, bool& sendResume);

// The user's own transport commands (a button of the transport row, a
// double-click in the list) forget a pause the display made, so a later
// input never resumes what the user paused or stopped since.
bool IsUserTransportCommand(UINT message, WPARAM wParam, LPARAM lParam);

// A mount change clears the list only when the recordings' volume is gone
// (its mount went away or the folder no longer exists); a card that is still
// there keeps its list whatever else was mounted or unmounted.
bool DeviceChangeClearsList(os::DriveType type);

}  // namespace ostrel::app
