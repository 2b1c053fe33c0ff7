/*
 * Serves the window's timer ticks and slider moves. OnTimer dispatches by id. GPS step ticks read
 * one index entry and push its fix to the map and gauges. Progress ticks move the slider and the
 * elapsed label. The initial-redraw timer acts once, and the slideshow tick moves to the next row.
 * While m_bShowProgress is cleared, both periodic ticks do nothing; OnPositionMessage clears it
 * during its seek and sets it again at its end.
 */
#include <climits>

#include "app/PlaybackHandlers.h"
#include "app/PlaybackTime.h"
#include "app/Resource.h"
#include "gpsmap/GpsRecordReader.h"

bool CPlaybackHandlers::OnTimer(UINT_PTR id) {
    switch (id) {
    case IDT_GPS_STEP:
        StepGps();
        return false;
    case IDT_PROGRESS:
        ShowProgress();
        return false;
    case IDT_INITIAL_REDRAW:
        m_window.StopTimer(IDT_INITIAL_REDRAW);
        m_window.RedrawWindowNow();
        return false;
    // The slideshow tick acts once, plays on from the selected row, and lets the default handling
    // follow.
    case IDT_SLIDESHOW: {
        m_window.StopTimer(IDT_SLIDESHOW);
        const int row = m_window.GetSelectedRow();
        if (row >= 0)
            PlayNext(row);
        return true;
    }
    default:
        return true;
    }
}

// One index entry per tick, counted from the step last set; past the end of
// the index the ticks show nothing until the timer is stopped.
void CPlaybackHandlers::StepGps() {
    if (!m_state.m_bShowProgress)
        return;
    // The step is taken before the count rises, and the count rises even with the files closed, so
    // it keeps pace with the ticks. It stops at INT_MAX.
    const int step = m_state.m_GPSIndex;
    if (m_state.m_GPSIndex < INT_MAX)
        ++m_state.m_GPSIndex;
    if (m_state.m_gpsFiles.log == GPSLogFile::kClosed || m_state.m_gpsFiles.index == nullptr)
        return;
    uint32_t start = 0;
    uint32_t end = 0;
    ReadGpsStepRange(m_state.m_gpsFiles, step, start, end);
    // An empty or reversed range shows nothing.
    if (start >= end)
        return;
    GPSFix fix;
    ReadGPSRecord(m_state.m_gpsFiles, start, end, fix);
    // An invalid fix leaves the map and gauges as they were.
    if (fix.valid) {
        m_window.PushGpsToMap(fix);
        m_window.SetSpeed(fix.speed);
        m_window.SetHeading(fix.course);
    }
}

void CPlaybackHandlers::ShowProgress() {
    if (!m_state.m_bShowProgress)
        return;
    // Without a graph the divisor is one tenth and the position 0.
    double position = 0.0;
    if (const std::shared_ptr<IMediaSeeking> seeking = m_window.MediaSeeking()) {
        LONGLONG units = 0;
        if (seeking->GetCurrentPosition(&units) == S_OK)
            position = TenthsFromUnits(units);
    }
    // With no graph, duration 1.0 and position 0 give 0 percent.
    const double duration = DurationTenths(1.0);
    const int percent = ProgressPercent(position, duration);
    // The slider is written only when its percent changes.
    if (percent != m_window.GetSliderPos())
        m_window.SetSliderPos(percent);
    m_window.ShowElapsedTime(FormatTime(SecondsFromTenths(position)));
}

void CPlaybackHandlers::OnPositionMessage() {
    m_state.m_bShowProgress = 0;
    // For example, slider 25 with duration 6000 gives 1500 tenths, and a 1000 ms interval gives
    // step 150.
    const double target = SeekTargetTenths(m_window.GetSliderPos(), DurationTenths(1.0));
    // Any interval the index gives counts here, not only the timer's range.
    m_state.m_GPSIndex = GpsStepAt(target, ReadGpsStepInterval(m_state.m_gpsFiles));
    // The track is broken so that no line joins the old place to the new one.
    m_window.BreakMapTrack();
    const PlayerState state = m_window.GetPlayerState();
    // Only a playing or paused graph is seeked; otherwise only the step and the label change.
    if (state == STATE_PLAYING || state == STATE_PAUSED) {
        if (const std::shared_ptr<IMediaSeeking> seeking = m_window.MediaSeeking()) {
            LONGLONG current = UnitsFromTenths(target);
            // The seek goes to the nearest key frame, and the stop position is left as it is.
            seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                                  AM_SEEKING_NoPositioning);
        }
    }
    m_window.ShowElapsedTime(FormatTime(SecondsFromTenths(target)));
    m_state.m_bShowProgress = 1;
}
