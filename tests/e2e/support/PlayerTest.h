#pragma once

// The fixture of the end-to-end stories: a session with its own copy of the
// sample card, the player's layout on the session's screen, a trace of the
// files the player opens on the card, and the looks of the window at start
// that the stories compare against. Test thread only.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "tests/e2e/support/OpenFileTrace.h"
#include "tests/e2e/support/Pixels.h"
#include "tests/e2e/support/PlayerLayout.h"
#include "tests/e2e/support/PlayerSession.h"
#include "tests/e2e/support/SampleCardRows.h"

namespace ostrel::e2e {

// A limit for something the player must do, stretched by
// $OSTREL_E2E_TIME_SCALE (a sanitizer build runs a few times slower).
std::chrono::milliseconds Scaled(std::chrono::milliseconds limit);

// Every entry under a folder with its type, size and modification time: two
// equal maps mean nothing was written there.
std::map<std::string, std::string> FolderState(const std::string& folder);

class PlayerTest : public ::testing::Test {
protected:
    using Clock = OpenFileTrace::Clock;
    static Clock::time_point Now() { return Clock::now(); }

    // Stories that look at the player's very end set this before SetUp.
    bool m_recordFilesAtExit = false;

    void SetUp() override;
    void TearDown() override;

    // Starts the player on the card and waits for the stopped look of
    // start-up; keeps that look of each control for later comparisons.
    void StartPlayer();

    PlayerSession& Session() { return *m_session; }
    const PlayerLayout& Layout() const { return m_layout; }
    const app::WindowLayout& Window() const { return m_layout.window; }
    OpenFileTrace& Trace() { return *m_trace; }
    std::string CardPath(const std::string& relative) const { return m_session->Card() + "/" + relative; }
    std::string RowPath(int row) const { return CardPath(SampleCardRows().at(static_cast<size_t>(row)).path); }

    Image Grab(const app::Place& place) { return m_session->Screen().Grab(ToRect(place)); }
    Image Grab(const Rect& rect) { return m_session->Screen().Grab(rect); }
    void ClickOn(const app::Place& place) { m_session->Click(place.x + place.width / 2, place.y + place.height / 2); }
    void DoubleClickRow(int row) { m_session->DoubleClick(m_layout.RowX(), m_layout.RowY(row)); }
    void ClickRow(int row) { m_session->Click(m_layout.RowX(), m_layout.RowY(row)); }
    // Moves the pointer off every control, so no hover look is in a grab.
    void ParkMouse() { m_session->MoveMouse(m_layout.window.videoColumnWidth / 2, m_layout.window.topStripHeight / 2); }

    // Waits until a region looks different from `before`, or like `look`.
    bool WaitForChange(const Rect& rect, const Image& before,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool WaitForChange(const app::Place& place, const Image& before,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return WaitForChange(ToRect(place), before, timeout);
    }
    bool WaitForLook(const Rect& rect, const Image& look, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Clicks Stop when the window shows a recording playing or paused, and
    // waits until nothing plays: the stopped state and no recording open.
    void StopPlayback();
    // Double-clicks `row` and waits until a recording is open and the window
    // has shown the playing state; returns the recording's path (empty on a
    // failure, which the call reports).
    std::string PlayRow(int row);
    // The state of the window's last state update, -1 before the first.
    int LastState() const;
    bool RecordingOpen() const;
    // Waits until the player has opened `path` since `since`.
    bool WaitForOpened(const std::string& path, OpenFileTrace::Clock::time_point since,
                       std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // Counts of the window's state updates ("Enter CMyQuorvelDlg::UpdatePlaybackInfo(<state>)").
    size_t StateUpdates(int state) const;
    bool WaitForStateUpdate(int state, size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(15));

    // Clicks the snapshot button and saves through the real save dialog,
    // typing `chosen`, a path relative to the session folder, where the
    // dialog opens (the player's working and home folder); fails the test
    // when no dialog comes.
    void SaveSnapshotAs(const std::string& chosen);
    // The same in two steps: the click that brings the dialog (into
    // `dialog`), and the name typed there.
    void OpenSnapshotDialog(TopLevel& dialog);
    void ChooseSnapshotName(const TopLevel& dialog, const std::string& chosen);

    // Looks of the window at start-up (stopped look, nothing playing).
    struct StartLooks {
        Image videoColumn, elapsed, duration, slider, stop, snapshot, backward, forward, play, list, speed,
            dial, compass, mapPanel;
    };
    const StartLooks& AtStart() const { return m_start; }
    // Whether the window shows its stopped look again.
    ::testing::AssertionResult ShowsStoppedLook();

    std::unique_ptr<PlayerSession> m_session;
    std::unique_ptr<OpenFileTrace> m_trace;
    PlayerLayout m_layout;
    StartLooks m_start;
};

}  // namespace ostrel::e2e
