#pragma once

#include <string>
#include <vector>

#include "app/PlaybackWindow.h"
#include "app/RecordingEntry.h"
#include "engine/EnginePathField.h"
#include "gpsmap/GPSLogFile.h"

// The recording the last opening command named. The state display follows
// it, not the list's selection, which the user may have moved since.
struct PlayingRecording {
    int row = -1;      // -1 when none
    std::string path;  // empty when none
};

// What the playback handlers keep between calls.
struct PlaybackState {
    std::vector<RecordingEntry> m_vecRecordings;  // row i of the list is record i
    int m_GPSIndex = 0;                           // the GPS step timer 1 reads next
    GPSLogFile m_gpsFiles;                        // the playing recording's GPS log and index
    BOOL m_bHasGpsIndex = TRUE;                   // its index exists and is not empty
    BOOL m_bGpsTimerOn = FALSE;                   // timer 1 runs for it
    BOOL m_bIsVideo = TRUE;                       // the recording last opened is not a photo
    BOOL m_bToggledWhilePlaying = FALSE;          // paused by the play button
    BOOL m_bPaused = FALSE;                       // the recording opened last is paused: PLAYING resumes it
    std::string m_strToggledPath;                 // what that pause paused
    BYTE m_bShowProgress = TRUE;                  // timers 1 and 2 work only while set
    PlayingRecording m_playing;  // what the last open named: the state display follows it
};

// The player window's handlers of the recordings folder, the transport
// buttons, the engine's notices and the playback timers, with the state they
// keep. The window holds one for its life and hands these events to it; it
// acts on the window only through IPlaybackWindow, so that it runs against a
// fake window in tests. UI thread only.
class CPlaybackHandlers {
public:
    explicit CPlaybackHandlers(IPlaybackWindow& window) : m_window(window) {}
    CPlaybackHandlers(const CPlaybackHandlers&) = delete;
    CPlaybackHandlers& operator=(const CPlaybackHandlers&) = delete;

    // Recordings folder: stops the engine and fills the list from the scan
    // of the folder, sorted, with row 0 selected.
    void LoadFolder(const std::string& folder);

    // Transport commands.
    void OnDblclkFileList();
    void OnBnClickedStop();
    void OnBnClickedPrev();
    void OnBnClickedNext();
    void OnBnClickedBackward();
    void OnBnClickedForward();
    void OnBnClickedSnapshot();
    void TogglePlaySelected();
    // Plays the first row after `row` that can be played; with none, only
    // the last row is selected.
    void PlayNext(int row);

    // The engine's notices.
    void OnGraphNotify();
    void UpdatePlaybackInfo();

    // Timer ticks: true when the window's default timer handling follows.
    bool OnTimer(UINT_PTR id);
    // The user moved the position slider.
    void OnPositionMessage();

    // The volume holding the recordings folder is gone: the engine stops,
    // every timer that reads the card ends, and the list and the GPS files
    // let go of it.
    void OnCardRemoved();

    // What the window reads (the list's tooltips, the map host).
    const PlaybackState& State() const { return m_state; }
    // Tests set up the state the handlers then act on.
    PlaybackState& StateForTesting() { return m_state; }

private:
    static constexpr UINT kProgressPeriodMs = 1000;
    static constexpr UINT kSlideshowPeriodMs = 3000;

    const RecordingEntry* RecordAt(int row) const;
    // The record's path for the engine; false, with a line in the log, when
    // it does not fit.
    static bool RecordingPathField(const RecordingEntry& record, EnginePathField& field);
    // The row's record with its path in `field`; null when there is no
    // record or its path does not fit.
    const RecordingEntry* SendableRecord(int row, EnginePathField& field);
    int RowCount();
    // A row whose file is there, is not empty, and whose path the engine can
    // take. Only a check: an open that fails writes its own line.
    bool IsPlayable(int row);
    // The nearest playable row after or before `row`; -1 when there is none.
    int NextPlayableRow(int row);
    int PreviousPlayableRow(int row);
    // Slider, slideshow and m_bIsVideo for what is about to open.
    void PrepareFor(const std::string& path);
    // Sends CMD_OPEN_PLAY for the row and remembers it; false, sending
    // nothing, when its path does not fit the engine's field.
    bool Open(int row);
    void StepTo(int row);
    void Jump(bool forward);

    void ShowStopped();
    void ShowPlaying();
    // A recording that opens starts its elapsed time and slider from zero.
    void ShowProgressFromStart();
    void OpenGpsPair(const std::string& recordingPath);
    uint32_t ReadInterval();
    void StartGpsTimer(uint32_t interval);
    void LeaveLine();
    double DurationTenths(double unknown);
    // The graph's position; 0 without one.
    double PositionTenths();

    void StepGps();
    void ShowProgress();

    IPlaybackWindow& m_window;
    PlaybackState m_state;
};
