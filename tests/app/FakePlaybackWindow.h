/*
 * FakeGraph serves the graph's seeking and event facets: it records each seek and hands out queued
 * events. FakePlaybackWindow implements IPlaybackWindow by keeping each control's state in a
 * public field and logging each call as a text line in `calls`. SendCommand is also recorded in
 * `commands`. Tests script the window's answers through fields such as graph, frame,
 * snapshotChoice, confirmReplace, snapshotResult and whileChoosing, then compare `calls` and the
 * state. FakePlayer binds CPlaybackHandlers to one such window, and Reset rebuilds both.
 */
#pragma once

// A player window for the playback handlers' tests: it keeps the state of
// its controls and records every call, in order, as a line of text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PlaybackHandlers.h"

namespace ostrel::app::test {

inline const char* ButtonName(TransportButton button) {
    switch (button) {
    case TransportButton::Stop: return "Stop";
    case TransportButton::Backward: return "Backward";
    case TransportButton::Forward: return "Forward";
    case TransportButton::Snapshot: return "Snapshot";
    }
    // This is reached only for a value outside the four listed buttons.
    return "?";
}

// A graph's seeking and event facets; a value of -1 makes that read fail.
class FakeGraph final : public IMediaSeeking, public IMediaEventEx {
public:
    LONGLONG position = 0;
    LONGLONG duration = 0;
    std::vector<LONGLONG> seeks;
    std::vector<DWORD> seekFlags;
    struct Event {
        LONG code;
        LONG_PTR second;
    };
    std::vector<Event> events;
    int freed = 0;

    HRESULT GetCurrentPosition(LONGLONG* current) override {
        // Any negative value fails the read, not only -1.
        if (position < 0) return E_FAIL;
        *current = position;
        return S_OK;
    }
    HRESULT GetDuration(LONGLONG* value) override {
        if (duration < 0) return E_FAIL;
        *value = duration;
        return S_OK;
    }
    // Only the start position and its flags are recorded. An EXPECT failure here is reported in
    // whichever test made the seek.
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override {
        seeks.push_back(*current);
        seekFlags.push_back(currentFlags);
        EXPECT_EQ(stop, nullptr);
        EXPECT_EQ(stopFlags, AM_SEEKING_NoPositioning);
        return S_OK;
    }
    // Events come out first in, first out, with the first parameter always 0. An empty queue
    // returns E_ABORT, the code GetEvent uses when no event arrives in time.
    HRESULT GetEvent(LONG* code, LONG_PTR* first, LONG_PTR* second, LONG) override {
        if (events.empty()) return E_ABORT;
        *code = events.front().code;
        *first = 0;
        *second = events.front().second;
        events.erase(events.begin());
        return S_OK;
    }
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override {
        // Tests can compare this count with the number of events handed out.
        ++freed;
        return S_OK;
    }
    HRESULT SetNotifyWindow(OAHWND, LONG, LONG_PTR) override { return S_OK; }
};

class FakePlaybackWindow final : public IPlaybackWindow {
public:
    struct Command {
        uint32_t id;
        std::string path;  // the text of a path field, "" without one
        uint32_t length;
        std::string data;  // the bytes sent
    };

    std::vector<std::string> calls;
    std::vector<Command> commands;
    std::map<UINT_PTR, UINT> timers;  // running timers and their periods
    int sliderPos = 0;
    bool sliderEnabled = true;
    bool sliderMouseInput = true;
    std::string elapsed = "?";
    std::string duration = "?";
    bool pausePicture = false;
    std::map<TransportButton, bool> enabled;
    std::map<TransportButton, bool> showDisabled;
    int rows = 0;
    int selected = -1;
    int marked = -1;
    bool videoShown = false;
    std::vector<GPSFix> pushed;
    PlayerState state = STATE_STOPPED;
    std::shared_ptr<FakeGraph> graph;  // null: no graph up
    std::string snapshotChoice;        // "" cancels the save dialog
    bool confirmReplace = true;
    int snapshotResult = 0;
    std::vector<uint8_t> frame{1, 2, 3};     // the frame on screen; empty: none
    std::function<void()> whileChoosing;     // what happens behind the save dialog
    std::vector<std::string> snapshots;      // the paths written
    std::vector<std::vector<uint8_t>> pictures;  // what was written there
    std::vector<std::string> failedSnapshots;

    // Only the logs are emptied; control states, timers and scripted answers stay as they are.
    void Clear() {
        calls.clear();
        commands.clear();
    }
    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }

    void StartTimer(UINT_PTR id, UINT ms) override {
        timers[id] = ms;
        Log("SetTimer " + std::to_string(id) + " " + std::to_string(ms));
    }
    void StopTimer(UINT_PTR id) override {
        timers.erase(id);
        Log("KillTimer " + std::to_string(id));
    }
    int GetSliderPos() override { return sliderPos; }
    void SetSliderPos(int percent) override {
        // The stored position is clamped, but the log keeps the value asked for. SetSliderPos(120)
        // logs "SetSliderPos 120" while sliderPos becomes 100.
        sliderPos = std::clamp(percent, 0, 100);
        Log("SetSliderPos " + std::to_string(percent));
    }
    void EnableSlider(BOOL enable) override {
        sliderEnabled = enable != 0;
        Log(std::string("EnableSlider ") + (enable ? "1" : "0"));
    }
    void EnableSliderMouseInput(BOOL enable) override {
        sliderMouseInput = enable != 0;
        Log(std::string("EnableSliderMouseInput ") + (enable ? "1" : "0"));
    }
    void ShowElapsedTime(const std::string& text) override {
        elapsed = text;
        Log("Elapsed " + text);
    }
    void ShowDuration(const std::string& text) override {
        duration = text;
        Log("Duration " + text);
    }
    void SetPlayPicture(bool pause) override {
        pausePicture = pause;
        Log(pause ? "PlayPicture pause" : "PlayPicture play");
    }
    void EnableButton(TransportButton button, BOOL enable) override {
        enabled[button] = enable != 0;
        Log(std::string("Enable ") + ButtonName(button) + (enable ? " 1" : " 0"));
    }
    void SetButtonShowDisabled(TransportButton button, BOOL show) override {
        showDisabled[button] = show != 0;
        Log(std::string("ShowDisabled ") + ButtonName(button) + (show ? " 1" : " 0"));
    }
    void InvalidateButton(TransportButton button) override { Log(std::string("Invalidate ") + ButtonName(button)); }
    int GetRowCount() override { return rows; }
    int GetSelectedRow() override { return selected; }
    void SelectRow(int row) override {
        selected = row;
        Log("SelectRow " + std::to_string(row));
    }
    void SetMarkedRow(int row) override {
        marked = row;
        Log("MarkRow " + std::to_string(row));
    }
    void DeleteAllRows() override {
        rows = 0;
        // Deleting the rows also drops the selection, as a real list would.
        selected = -1;
        Log("DeleteAllRows");
    }
    void InsertRows(const std::vector<RecordingEntry>& records) override {
        // The count is replaced, not added to.
        rows = static_cast<int>(records.size());
        Log("InsertRows " + std::to_string(records.size()));
    }
    void ShowVideoPanel(bool show) override {
        videoShown = show;
        Log(show ? "ShowVideo" : "HideVideo");
    }
    void RedrawWindowNow() override { Log("RedrawWindow"); }
    // Values are truncated in the log, so 52.9 km/h logs "SetSpeed 52".
    void SetSpeed(double kmh) override { Log("SetSpeed " + std::to_string(static_cast<int>(kmh))); }
    void SetHeading(double degrees) override { Log("SetHeading " + std::to_string(static_cast<int>(degrees))); }
    void PushGpsToMap(const GPSFix& fix) override {
        pushed.push_back(fix);
        Log("PushGpsToMap");
    }
    void ClearMapTrack() override { Log("ClearMapTrack"); }
    void BreakMapTrack() override { Log("BreakMapTrack"); }
    PlayerState GetPlayerState() override { return state; }
    int SendCommand(uint32_t id, const void* data, uint32_t length) override {
        // The bytes are copied as sent, NULs included.
        Command command{id, "", length, data != nullptr ? std::string(static_cast<const char*>(data), length) : ""};
        // Only a payload exactly kQueuePathSize long is read as a path field, up to its first NUL.
        // Such a path is appended to the log line.
        if (data != nullptr && length == kQueuePathSize) {
            const char* text = static_cast<const char*>(data);
            command.path.assign(text, strnlen(text, length));
        }
        commands.push_back(command);
        Log("Send " + std::to_string(id) + (command.path.empty() ? "" : " " + command.path));
        return 0;
    }
    // Both facets come from the same FakeGraph, and both are null when no graph is set.
    std::shared_ptr<IMediaSeeking> MediaSeeking() override { return graph; }
    std::shared_ptr<IMediaEventEx> MediaEvent() override { return graph; }
    std::vector<uint8_t> TakeVideoSnapshot() override {
        Log("TakeSnapshot");
        // This returns a copy, so the handlers cannot change `frame`.
        return frame;
    }
    int WriteVideoSnapshot(const char* field, const std::vector<uint8_t>& picture) override {
        // The path field is read up to its first NUL or kQueuePathSize bytes, whichever comes
        // first.
        snapshots.emplace_back(field, strnlen(field, kQueuePathSize));
        pictures.push_back(picture);
        Log("WriteSnapshot " + snapshots.back());
        return snapshotResult;
    }
    bool ChooseSnapshotPath(std::string& path) override {
        Log("ChooseSnapshotPath");
        // This runs before the answer is given, so a test can change the player's state while the
        // dialog is open.
        if (whileChoosing)
            whileChoosing();
        path = snapshotChoice;
        // An empty choice reports a cancelled dialog.
        return !path.empty();
    }
    bool ConfirmReplace(const std::string& path) override {
        Log("ConfirmReplace " + path);
        return confirmReplace;
    }
    // Failures are kept only in failedSnapshots; they leave no line in `calls`.
    void ReportSnapshotFailed(const std::string& path) override { failedSnapshots.push_back(path); }

private:
    void Log(std::string call) { calls.push_back(std::move(call)); }
};

// The playback handlers over the fake window, and their state in reach.
struct FakePlayer {
    FakePlaybackWindow window;
    // The handlers are held in an optional so that Reset can rebuild them in place. `window` is
    // declared first, so it exists before the handlers are built on it and outlives them.
    std::optional<CPlaybackHandlers> playback{std::in_place, window};

    // Back to a window and handlers just made.
    void Reset() {
        // The window is refreshed at the same address first, so the new handlers are bound to a
        // fresh window.
        window = FakePlaybackWindow{};
        playback.emplace(window);
    }

    CPlaybackHandlers& Handlers() { return *playback; }
    PlaybackState& State() { return playback->StateForTesting(); }
    void SetRecordings(const std::vector<std::string>& paths) {
        std::vector<RecordingEntry>& recordings = State().m_vecRecordings;
        recordings.clear();
        for (const std::string& path : paths)
            recordings.push_back(RecordingEntry{path.substr(path.rfind('/') + 1), path, {}});
        // The fake list shows as many rows as there are recordings.
        window.rows = static_cast<int>(recordings.size());
    }
};

}  // namespace ostrel::app::test
