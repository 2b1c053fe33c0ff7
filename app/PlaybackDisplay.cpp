/*
 * Turns the engine's notices into the player window's look. OnGraphNotify drains the graph's event
 * queue and sends CMD_ENDED to the engine for each end of playback. UpdatePlaybackInfo reads the
 * engine's state and, by state, stops timers, resets the slider and GPS step, moves to the next
 * row, or shows the stopped or playing look. ShowPlaying follows the recording last opened
 * (m_state.m_playing): a paused one resumes at its GPS step, and any other has its GPS log and
 * index pair opened and the step timer started. All of it acts through m_window and shares m_state
 * with the other handler files.
 */
#include <strings.h>

#include "app/PlaybackHandlers.h"
#include "app/PlaybackTime.h"
#include "app/RecordingNames.h"
#include "app/Resource.h"
#include "engine/DebugLog.h"
#include "engine/TamrikPlayerLogic.h"
#include "gpsmap/GPSLogFile.h"
#include "gpsmap/GpsLogPath.h"
#include "platform/os/Files.h"

namespace {

// The reset text of both time labels, in the shape FormatTime gives.
constexpr const char* kZeroTime = "00:00:00";

// The three codes after which this graph plays no more; every other event is only freed and
// logged.
bool EndsPlayback(LONG eventCode) {
    return eventCode == EC_COMPLETE || eventCode == EC_USERABORT || eventCode == EC_ERRORABORT;
}

}  // namespace

void CPlaybackHandlers::OnGraphNotify() {
    // Runs until GetEvent, with a zero timeout, stops returning S_OK or there is no event
    // interface, so one notice drains every queued event.
    for (;;) {
        // Taken afresh on every pass: the worker may replace the graph.
        const std::shared_ptr<IMediaEventEx> events = m_window.MediaEvent();
        LONG code = 0;
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        if (!events || events->GetEvent(&code, &first, &second, 0) != S_OK)
            return;
        // Only the integer values of code and second are used after this, so the parameters are
        // freed at once.
        events->FreeEventParams(code, first, second);
        Porting_Printf("CTamrikPlayerDlg::OnGraphNotify(EvCode=%d)\n", static_cast<int>(code));
        if (EndsPlayback(code)) {
            // The graph's identity goes with the end, so the engine ignores
            // the end of a graph it has replaced since.
            const uint32_t graph = static_cast<uint32_t>(second);
            m_window.SendCommand(CMD_ENDED, &graph, kEndedDataSize);
        }
    }
}

void CPlaybackHandlers::UpdatePlaybackInfo() {
    const PlayerState state = m_window.GetPlayerState();
    Porting_Printf("Enter CMyQuorvelDlg::UpdatePlaybackInfo(%d)\r\n", static_cast<int>(state));
    switch (state) {
    // IDLE resets the slider, timers and GPS step, then plays the next row if one follows the
    // selection. For example, with 5 rows and row 4 selected, 4+1<5 is false, so the stopped look
    // shows. With no selection it returns before LeaveLine.
    case STATE_IDLE: {
        m_state.m_bPaused = FALSE;
        m_window.StopTimer(IDT_PROGRESS);
        m_window.StopTimer(IDT_GPS_STEP);
        m_window.SetSliderPos(0);
        m_window.EnableSlider(FALSE);
        m_state.m_GPSIndex = 0;
        const int row = m_window.GetSelectedRow();
        if (row < 0)
            return;
        if (row + 1 < m_window.GetRowCount())
            PlayNext(row);
        else
            ShowStopped();
        break;
    }
    // ShowPlaying writes its own leave line when it gets that far.
    case STATE_PLAYING:
        ShowPlaying();
        return;
    // Setting m_bPaused makes the next PLAYING a resume, which keeps the GPS step. The timer flag
    // is cleared to match the stopped step timer.
    case STATE_PAUSED:
        m_window.StopTimer(IDT_SLIDESHOW);
        m_window.StopTimer(IDT_PROGRESS);
        m_window.StopTimer(IDT_GPS_STEP);
        m_state.m_bGpsTimerOn = 0;
        m_state.m_bPaused = TRUE;
        m_window.SetPlayPicture(false);
        break;
    case STATE_STOPPED:
        m_state.m_bPaused = FALSE;
        m_window.EnableSlider(FALSE);
        m_window.StopTimer(IDT_PROGRESS);
        m_window.StopTimer(IDT_GPS_STEP);
        m_window.SetSliderPos(0);
        m_window.EnableSlider(FALSE);
        m_state.m_GPSIndex = 0;
        ShowStopped();
        break;
    default:
        break;
    }
    LeaveLine();
}

void CPlaybackHandlers::LeaveLine() { Porting_Printf("Leave CMyQuorvelDlg::UpdatePlaybackInfo(%d)\r\n", m_state.m_GPSIndex); }

// The window at rest: nothing marked, nothing shown, nothing to stop, jump
// or save.
void CPlaybackHandlers::ShowStopped() {
    m_window.SetMarkedRow(-1);
    m_window.SetPlayPicture(false);
    m_window.ShowElapsedTime(kZeroTime);
    m_window.ShowDuration(kZeroTime);
    m_window.SetSliderPos(0);
    m_window.ShowVideoPanel(false);
    m_window.EnableButton(TransportButton::Stop, FALSE);
    m_window.EnableButton(TransportButton::Backward, FALSE);
    m_window.EnableButton(TransportButton::Forward, FALSE);
    m_window.EnableButton(TransportButton::Snapshot, FALSE);
    // The GPS flag is cleared without stopping IDT_GPS_STEP; both callers in UpdatePlaybackInfo
    // stop that timer before this.
    m_window.SetSpeed(0.0);
    m_window.SetHeading(0.0);
    m_window.ClearMapTrack();
    m_state.m_bGpsTimerOn = 0;
}

// Everything here follows the recording the last open named; the selection
// stands in only when nothing was opened from this list.
void CPlaybackHandlers::ShowPlaying() {
    // Whatever paused it (the play button, the display powering off), the
    // recording that was paused goes on from where it is.
    const bool resumed = m_state.m_bPaused != 0;
    m_state.m_bPaused = FALSE;
    m_window.SetPlayPicture(true);
    // Without a graph DurationTenths gives 0, so the label reads "00:00:00". With 6,000,000,000
    // units it gives 6000 tenths, 600 s, "00:10:00".
    const std::string duration = FormatTime(SecondsFromTenths(DurationTenths(0.0)));

    int row = m_state.m_playing.row;
    if (m_state.m_playing.path.empty())
        row = m_window.GetSelectedRow();
    const RecordingEntry* record = RecordAt(row);
    // A record at the remembered row but with another path is not shown as playing.
    if (record != nullptr && !m_state.m_playing.path.empty() && record->strPath != m_state.m_playing.path)
        record = nullptr;  // the list changed under the recording
    const bool photo = record != nullptr && IsPhotoPath(record->strPath);
    if (photo) {
        m_window.ShowElapsedTime(kZeroTime);
        m_window.ShowDuration(kZeroTime);
    } else if (record != nullptr) {
        m_window.ShowDuration(duration);
    }
    m_window.ShowVideoPanel(true);

    // At any other position a paused recording resumes: its GPS step stays.
    if (m_window.GetSliderPos() == 0) {
        Porting_Printf("Set m_GPSIndex from %d to 0\r\n", m_state.m_GPSIndex);
        m_state.m_GPSIndex = 0;
    }
    // With no record, the panel is shown with no row marked and no leave line.
    if (record == nullptr)
        return;
    m_window.SetMarkedRow(row);

    // Stopping before starting restarts the 3-second count from now.
    if (photo) {
        m_window.StopTimer(IDT_SLIDESHOW);
        m_window.StopTimer(IDT_PROGRESS);
        m_window.StopTimer(IDT_GPS_STEP);
        m_window.StartTimer(IDT_SLIDESHOW, kSlideshowPeriodMs);
        m_window.ClearMapTrack();  // a photo has no track
        m_window.ShowElapsedTime(kZeroTime);
        m_window.ShowDuration(kZeroTime);
    } else {
        // Resuming recomputes the step from the position. For example, 125 tenths at a 1000 ms
        // interval is 12.5, so step 12.
        if (resumed ||
            (m_state.m_bToggledWhilePlaying && strcasecmp(m_state.m_strToggledPath.c_str(), record->strPath.c_str()) == 0)) {
            // The open pair goes on, at the step of the playing position.
            m_state.m_GPSIndex = GpsStepAt(PositionTenths(), ReadGpsStepInterval(m_state.m_gpsFiles));
            StartGpsTimer(ReadInterval());
        } else {
            // A new recording starts its progress from zero and opens its own GPS pair, which
            // starts the step timer if the pair opens.
            ShowProgressFromStart();
            OpenGpsPair(record->strPath);
        }
        // The toggle flag applies to one PLAYING only.
        m_state.m_bToggledWhilePlaying = 0;
        // Progress ticks and slider input apply only to a video; a photo's slider stays off.
        if (m_state.m_bIsVideo) {
            m_window.EnableSlider(TRUE);
            m_window.StartTimer(IDT_PROGRESS, kProgressPeriodMs);
        }
    }

    m_window.EnableButton(TransportButton::Stop, TRUE);
    m_window.EnableButton(TransportButton::Snapshot, TRUE);
    // Backward and Forward follow the GPS index. Each is drawn disabled and enabled together, then
    // invalidated so the new look is painted.
    m_window.SetButtonShowDisabled(TransportButton::Backward, !m_state.m_bHasGpsIndex);
    m_window.EnableButton(TransportButton::Backward, m_state.m_bHasGpsIndex ? TRUE : FALSE);
    m_window.SetButtonShowDisabled(TransportButton::Forward, !m_state.m_bHasGpsIndex);
    m_window.EnableButton(TransportButton::Forward, m_state.m_bHasGpsIndex ? TRUE : FALSE);
    m_window.InvalidateButton(TransportButton::Backward);
    m_window.InvalidateButton(TransportButton::Forward);
    LeaveLine();
}

void CPlaybackHandlers::ShowProgressFromStart() {
    m_window.SetSliderPos(0);
    m_window.ShowElapsedTime(kZeroTime);
}

void CPlaybackHandlers::OpenGpsPair(const std::string& recordingPath) {
    std::string logPath;
    std::string indexPath;
    // GetGpsLogPath returns 0 when it names both files of the pair.
    const bool named = GetGpsLogPath(&recordingPath, &logPath, &indexPath) == 0;
    // Only a regular file has a size: a FIFO or folder of that name is no index.
    m_state.m_bHasGpsIndex = named && ostrel::os::FileSize(indexPath).value_or(0) != 0 ? 1 : 0;
    m_window.EnableSliderMouseInput(m_state.m_bHasGpsIndex);
    m_state.m_strToggledPath.clear();
    m_state.m_GPSIndex = 0;
    // The previous pair is closed and its track cleared before the new pair opens. On any failure
    // no timer starts and the flag is cleared.
    m_state.m_gpsFiles.Close();
    m_window.ClearMapTrack();  // each recording draws its own track, if it has one
    if (!named || !m_state.m_gpsFiles.OpenLog(logPath) || !m_state.m_gpsFiles.OpenIndex(indexPath)) {
        m_state.m_bGpsTimerOn = 0;
        return;
    }
    StartGpsTimer(ReadInterval());
}

uint32_t CPlaybackHandlers::ReadInterval() {
    // With no index open the interval is 0, outside the timer's range, so StartGpsTimer leaves the
    // timer off.
    if (m_state.m_gpsFiles.index == nullptr)
        return 0;
    const uint32_t interval = ReadGpsStepInterval(m_state.m_gpsFiles);
    Porting_Printf("nInterval=%d\r\n", static_cast<int>(interval));
    return interval;
}

void CPlaybackHandlers::StartGpsTimer(uint32_t interval) {
    // Outside 1 to 9999 ms no timer starts and the flag is cleared.
    if (!IsGpsTimerInterval(interval)) {
        m_state.m_bGpsTimerOn = 0;
        return;
    }
    // A running step timer is stopped before the restart, so the new interval takes effect.
    if (m_state.m_bGpsTimerOn)
        m_window.StopTimer(IDT_GPS_STEP);
    m_window.StartTimer(IDT_GPS_STEP, interval);
    m_state.m_bGpsTimerOn = 1;
}

double CPlaybackHandlers::PositionTenths() {
    const std::shared_ptr<IMediaSeeking> seeking = m_window.MediaSeeking();
    LONGLONG units = 0;
    if (seeking && seeking->GetCurrentPosition(&units) == S_OK)
        return TenthsFromUnits(units);
    return 0.0;
}

// `unknown` is the caller's fallback: 0.0 for the duration label, 1.0 as a divisor in the timers.
double CPlaybackHandlers::DurationTenths(double unknown) {
    const std::shared_ptr<IMediaSeeking> seeking = m_window.MediaSeeking();
    LONGLONG units = 0;
    if (seeking && seeking->GetDuration(&units) == S_OK)
        return TenthsFromUnits(units);
    return unknown;
}
