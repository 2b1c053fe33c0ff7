#include <algorithm>
#include <cstdio>

#include "app/PlaybackHandlers.h"
#include "app/PlaybackTime.h"
#include "app/RecordingNames.h"
#include "app/Resource.h"
#include "engine/DebugLog.h"
#include "engine/EnginePathField.h"
#include "platform/os/Files.h"

void CPlaybackHandlers::OnDblclkFileList() {
    const int row = m_window.GetSelectedRow();
    if (RecordAt(row) == nullptr)
        return;
    m_window.StopTimer(IDT_GPS_STEP);
    if (IsPlayable(row)) {
        Open(row);
        return;
    }
    // The engine is told to stop with the path when it fits; never with
    // bytes of another path. A path that does not fit is this open's failure.
    EnginePathField field;
    if (RecordingPathField(*RecordAt(row), field))
        m_window.SendCommand(CMD_STOP, field.data(), kQueuePathSize);
    else
        m_window.SendCommand(CMD_STOP, nullptr, 0);
    PlayNext(row);
}

void CPlaybackHandlers::PlayNext(int row) {
    const int count = RowCount();
    if (row < -1 || row + 1 >= count)
        return;
    // Only the row played is selected: a selection costs a walk of the
    // list, and thousands of unplayable rows may lie on the way.
    const int next = NextPlayableRow(row);
    if (next < 0) {
        m_window.SelectRow(count - 1);
        return;
    }
    m_window.SelectRow(next);
    Open(next);
}

int CPlaybackHandlers::NextPlayableRow(int row) {
    const int count = RowCount();
    for (int next = std::max(row + 1, 0); next < count; ++next)
        if (IsPlayable(next))
            return next;
    return -1;
}

int CPlaybackHandlers::PreviousPlayableRow(int row) {
    for (int previous = std::min(row, RowCount()) - 1; previous >= 0; --previous)
        if (IsPlayable(previous))
            return previous;
    return -1;
}

void CPlaybackHandlers::OnBnClickedStop() {
    m_window.SendCommand(CMD_STOP, nullptr, 0);
    // A stopped slideshow must not start the next photo by itself.
    m_window.StopTimer(IDT_SLIDESHOW);
}

void CPlaybackHandlers::OnBnClickedPrev() {
    const int row = m_window.GetSelectedRow();
    if (row > 0)
        StepTo(PreviousPlayableRow(row));
}

void CPlaybackHandlers::OnBnClickedNext() {
    const int row = m_window.GetSelectedRow();
    if (row >= 0)
        StepTo(NextPlayableRow(row));
}

// Previous and Next pass over rows that cannot play (an empty, missing or
// unsendable file), and change nothing when no row can: the target is known
// before the playing recording is let go.
void CPlaybackHandlers::StepTo(int row) {
    if (row < 0)
        return;
    m_window.StopTimer(IDT_PROGRESS);
    m_window.StopTimer(IDT_GPS_STEP);
    m_window.SetSliderPos(0);
    m_window.EnableSlider(FALSE);
    m_state.m_GPSIndex = 0;
    m_window.SelectRow(row);
    Open(row);
}

void CPlaybackHandlers::TogglePlaySelected() {
    const int row = m_window.GetSelectedRow();
    const RecordingEntry* record = RecordAt(row);
    if (record == nullptr)
        return;
    const PlayerState state = m_window.GetPlayerState();
    const bool opens = state == STATE_IDLE || state == STATE_STOPPED;
    EnginePathField field;
    if (!MakeEnginePathField(record->strPath, field) && opens) {
        Porting_Printf("Failed to play %.200s...: the path needs more than %u bytes\r\n", record->strPath.c_str(),
                       kQueuePathSize - 1);
        return;
    }
    if (state == STATE_PLAYING) {
        // What pauses is what plays, whichever row is selected now.
        m_state.m_strToggledPath = m_state.m_playing.path.empty() ? record->strPath : m_state.m_playing.path;
        m_state.m_bToggledWhilePlaying = 1;
    }
    // Pausing and resuming ignore the path, so a row whose path does not
    // fit still pauses and resumes (the field then holds no path at all).
    m_window.SendCommand(CMD_TOGGLE, field.data(), kQueuePathSize);
    if (opens) {
        m_state.m_bPaused = FALSE;
        m_state.m_bIsVideo = IsPhotoPath(record->strPath) ? 0 : 1;
        m_state.m_playing = PlayingRecording{row, record->strPath};
    }
}

void CPlaybackHandlers::OnBnClickedBackward() { Jump(false); }

void CPlaybackHandlers::OnBnClickedForward() { Jump(true); }

// The jumps work only for a recording with a GPS index (the buttons are
// disabled otherwise), and move the GPS step with the position.
void CPlaybackHandlers::Jump(bool forward) {
    if (!m_state.m_bHasGpsIndex)
        return;
    const std::shared_ptr<IMediaSeeking> seeking = m_window.MediaSeeking();
    LONGLONG units = 0;
    const double position = seeking && seeking->GetCurrentPosition(&units) == S_OK ? TenthsFromUnits(units) : 0.0;
    double target = 0.0;
    if (forward) {
        LONGLONG durationUnits = 0;
        std::optional<double> duration;
        if (seeking && seeking->GetDuration(&durationUnits) == S_OK)
            duration = TenthsFromUnits(durationUnits);
        const std::optional<double> forwardTarget = JumpForwardTarget(position, duration);
        if (!forwardTarget)
            return;
        target = *forwardTarget;
    } else {
        target = JumpBackTarget(position);
    }
    m_state.m_GPSIndex = GpsStepAt(target, ReadGpsStepInterval(m_state.m_gpsFiles));
    m_window.BreakMapTrack();
    const PlayerState state = m_window.GetPlayerState();
    if ((state == STATE_PLAYING || state == STATE_PAUSED) && seeking) {
        LONGLONG current = UnitsFromTenths(target);
        seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                              AM_SEEKING_NoPositioning);
    }
}

// The frame is taken at the click: playback goes on behind the save dialog,
// and by the time a name is chosen another clip may be playing.
void CPlaybackHandlers::OnBnClickedSnapshot() {
    // A frame is on screen while playing and while paused.
    const PlayerState state = m_window.GetPlayerState();
    if (state != STATE_PLAYING && state != STATE_PAUSED)
        return;
    const std::vector<uint8_t> picture = m_window.TakeVideoSnapshot();
    std::string chosen;
    if (!m_window.ChooseSnapshotPath(chosen))
        return;
    // The dialog asked about the name it gave; a name made longer here is
    // asked about again.
    const std::string path = SnapshotPathFor(chosen);
    if (path != chosen && ostrel::os::FileExists(path) && !m_window.ConfirmReplace(path))
        return;
    EnginePathField field;
    if (picture.empty() || !MakeEnginePathField(path, field) || m_window.WriteVideoSnapshot(field.data(), picture) != 0)
        m_window.ReportSnapshotFailed(path);
}
