#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/RecordingEntry.h"
#include "engine/QueueMessage.h"
#include "gpsmap/GpsTypes.h"
#include "platform/media/Facets.h"
#include "platform/ui/WinTypes.h"

// The transport buttons whose looks follow the player's state.
enum class TransportButton { Stop, Backward, Forward, Snapshot };

// What the playback handlers (CPlaybackHandlers) do to the player window and
// ask of it: its timers and controls, the engine behind it, its dialogs. The
// player window implements it over its real controls; tests implement it
// with a recorder. UI thread only.
class IPlaybackWindow {
public:
    virtual ~IPlaybackWindow() = default;

    // Timers of the player window.
    virtual void StartTimer(UINT_PTR id, UINT elapseMs) = 0;
    virtual void StopTimer(UINT_PTR id) = 0;

    // The position slider: percent 0 to 100.
    virtual int GetSliderPos() = 0;
    virtual void SetSliderPos(int percent) = 0;
    // Disabling also ends a drag under way.
    virtual void EnableSlider(BOOL enable) = 0;
    virtual void EnableSliderMouseInput(BOOL enable) = 0;

    // The time labels.
    virtual void ShowElapsedTime(const std::string& text) = 0;
    virtual void ShowDuration(const std::string& text) = 0;

    // The play button shows its pause picture while playing; either way it
    // is drawn enabled.
    virtual void SetPlayPicture(bool pause) = 0;
    virtual void EnableButton(TransportButton button, BOOL enable) = 0;
    // Drawn with the disabled look, whatever its state.
    virtual void SetButtonShowDisabled(TransportButton button, BOOL showDisabled) = 0;
    virtual void InvalidateButton(TransportButton button) = 0;

    // The recordings list: row i shows record i of the window's recordings.
    virtual int GetRowCount() = 0;
    // The first selected row, -1 when none.
    virtual int GetSelectedRow() = 0;
    // Selects and focuses this row alone; the list does not scroll.
    virtual void SelectRow(int row) = 0;
    // The row drawn as the one playing, -1 for none; the rows are redrawn.
    virtual void SetMarkedRow(int row) = 0;
    virtual void DeleteAllRows() = 0;
    // One row per record, in order, inserted with the list's redraw off.
    virtual void InsertRows(const std::vector<RecordingEntry>& records) = 0;

    // The video panel, shown and repainted at once, or hidden.
    virtual void ShowVideoPanel(bool show) = 0;
    // The whole window and its children, repainted at once.
    virtual void RedrawWindowNow() = 0;

    // The gauges and the map.
    virtual void SetSpeed(double kmh) = 0;
    virtual void SetHeading(double degrees) = 0;
    virtual void PushGpsToMap(const GPSFix& fix) = 0;
    // The map's track: gone with its marker (another recording, or none),
    // or broken where the position jumps, so no line joins the two places.
    virtual void ClearMapTrack() = 0;
    virtual void BreakMapTrack() = 0;

    // The engine: its state as its worker last wrote it, its command queue,
    // and the current graph's facets (null when no graph is up; the caller
    // holds its own reference for the call).
    virtual PlayerState GetPlayerState() = 0;
    // 0 sent, -1 not.
    virtual int SendCommand(uint32_t id, const void* data, uint32_t length) = 0;
    virtual std::shared_ptr<IMediaSeeking> MediaSeeking() = 0;
    virtual std::shared_ptr<IMediaEventEx> MediaEvent() = 0;
    // The frame on screen, at the video's own size, as a packed DIB; empty
    // when there is none.
    virtual std::vector<uint8_t> TakeVideoSnapshot() = 0;
    // A picture TakeVideoSnapshot gave, to a BMP file at the path field: 0
    // written, -1 not.
    virtual int WriteVideoSnapshot(const char* pathField, const std::vector<uint8_t>& picture) = 0;

    // The save dialog for a snapshot ("default.bmp", *.bmp, asking before an
    // existing file of the chosen name is replaced): true with a path chosen.
    virtual bool ChooseSnapshotPath(std::string& path) = 0;
    // Asks before an existing file is replaced: true to go on.
    virtual bool ConfirmReplace(const std::string& path) = 0;
    virtual void ReportSnapshotFailed(const std::string& path) = 0;
};
