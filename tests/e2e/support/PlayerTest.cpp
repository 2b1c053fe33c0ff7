/*
 * Provides the fixture for player tests. SetUp makes the sample card and a ready session.
 * StartPlayer launches the player, attaches an OpenFileTrace to the card copy and grabs each
 * control's look once start-up has settled. The other helpers then drive playback and the snapshot
 * dialog through clicks, keys, the trace and the debug log. Playback state comes from the log
 * lines the window writes on each state update, whose digit is compared with the state constants.
 * TearDown stops the trace, keeps the artefacts of a failed test and checks stderr for a sanitizer
 * report.
 */
#include "tests/e2e/support/PlayerTest.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

namespace ostrel::e2e {
namespace {

namespace fs = std::filesystem;

// Must equal the SessionOptions default screen size, which SetUp does not override; otherwise the
// computed layout misses the controls.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr auto kStartTimeout = std::chrono::seconds(30);
// The digit logged as UpdatePlaybackInfo(n) for each state.
constexpr int kPlayingState = 1;
constexpr int kPausedState = 2;
constexpr int kStoppedState = 3;
// Wider than any tooltip: a new window this wide is the save dialog.
constexpr int kDialogMinWidth = 200;

}  // namespace

// A scale below 1, or text atof cannot read (giving 0), becomes 1. OSTREL_E2E_TIME_SCALE=2.5 turns
// 10 s into 25000 ms.
std::chrono::milliseconds Scaled(std::chrono::milliseconds limit) {
    double scale = 1.0;
    if (const char* text = std::getenv("OSTREL_E2E_TIME_SCALE"); text != nullptr)
        scale = std::max(1.0, std::atof(text));
    return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(limit.count()) * scale));
}

// Maps each path under `folder` to "mode size seconds.nanoseconds" from lstat, so links are
// described rather than followed. Comparing two calls shows whether anything was added, removed or
// touched. An iteration error ends the walk with what was read so far.
std::map<std::string, std::string> FolderState(const std::string& folder) {
    std::map<std::string, std::string> state;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        struct stat st {};
        if (lstat(it->path().c_str(), &st) != 0)
            continue;
        state[it->path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return state;
}

// A failed ASSERT returns from SetUp and can leave m_session null, which TearDown checks.
void PlayerTest::SetUp() {
    std::string error;
    const std::string card = SampleCard(&error);
    ASSERT_FALSE(card.empty()) << error;
    SessionOptions options;
    options.card = card;
    options.recordFilesAtExit = m_recordFilesAtExit;
    m_session = std::make_unique<PlayerSession>(options);
    ASSERT_TRUE(m_session->Ready()) << m_session->Error();
    // Reads only this process's embedded resources, not the screen, so it can be computed before
    // the player starts.
    m_layout = LayoutForScreen(kScreenWidth, kScreenHeight);
}

void PlayerTest::TearDown() {
    // The trace goes first, so its thread stops sampling before the session kills the player.
    m_trace.reset();
    if (m_session) {
        if (HasFailure())
            m_session->KeepArtefacts();
        // Checked for every test, whether it passed or failed.
        EXPECT_EQ(m_session->SanitizerReport(), "") << "the player's stderr holds a sanitizer report";
    }
}

void PlayerTest::StartPlayer() {
    ASSERT_TRUE(m_session->Start(Scaled(kStartTimeout))) << "the player's window did not appear";
    // Made only once the window exists, watching the session's card copy; opens before that are
    // not traced.
    m_trace = std::make_unique<OpenFileTrace>(m_session->Player().Pid(), m_session->Card());
    // Start-up is over when the window logs its first activation or focus
    // (it logs them only once initialised): the saved folder is listed by then.
    ASSERT_TRUE(m_session->WaitUntil(
        [&] {
            return m_session->LogHas("CMyQuorvelDlg::OnActivate()") ||
                   m_session->LogHas("CMyQuorvelDlg::OnSetFocus()");
        },
        Scaled(kStartTimeout)))
        << "the window did not finish its start-up; log:\n" << m_session->Log();
    ParkMouse();
    // Painted: the title picture is on the top strip.
    ASSERT_TRUE(m_session->WaitUntil([&] { return DistinctColours(Grab(m_layout.titlePicture)) > 8; }))
        << "the window was not painted";
    const app::WindowLayout& w = m_layout.window;
    const Rect videoColumn{0, w.topStripHeight, w.videoColumnWidth, w.h - w.topStripHeight - w.bottomBarHeight};
    // Wait for the start-up redraw to settle: two grabs a moment apart agree.
    Image previous;
    // The first call only stores a grab, so settling needs at least two grabs, each compared with
    // the one before.
    ASSERT_TRUE(m_session->WaitUntil([&] {
        Image now = Grab(videoColumn);
        const bool settled = !previous.Empty() && SameLook(now, previous);
        previous = std::move(now);
        return settled;
    }));
    // The start looks of each region, in the order of m_start's members, which ShowsStoppedLook
    // and tests compare with later.
    m_start = {Grab(videoColumn),  Grab(w.elapsed),  Grab(w.duration), Grab(w.slider),   Grab(w.stop),
               Grab(w.snapshot),   Grab(w.backward), Grab(w.forward),  Grab(w.play),     Grab(w.fileList),
               Grab(w.speed),      Grab(w.dial),     Grab(m_layout.compassPicture),      Grab(m_layout.MapPanel())};
}

bool PlayerTest::WaitForChange(const Rect& rect, const Image& before, std::chrono::milliseconds timeout) {
    return m_session->WaitUntil([&] { return !SameLook(Grab(rect), before); }, timeout);
}

bool PlayerTest::WaitForLook(const Rect& rect, const Image& look, std::chrono::milliseconds timeout) {
    return m_session->WaitUntil([&] { return SameLook(Grab(rect), look); }, timeout);
}

bool PlayerTest::WaitForOpened(const std::string& path, OpenFileTrace::Clock::time_point since,
                               std::chrono::milliseconds timeout) {
    return m_session->WaitUntil(
        [&] {
            for (const std::string& opened : m_trace->OpenedSince(since))
                if (opened == path)
                    return true;
            return false;
        },
        timeout);
}

bool PlayerTest::RecordingOpen() const {
    for (const std::string& path : m_trace->OpenNow())
        if (IsRecordingPath(path))
            return true;
    return false;
}

int PlayerTest::LastState() const {
    const std::string marker = "Enter CMyQuorvelDlg::UpdatePlaybackInfo(";
    const std::string log = m_session->Log();
    const size_t at = log.rfind(marker);
    // Returns -1 when no state update was logged or the marker ends the log. Otherwise it returns
    // the digit after the last marker: ...UpdatePlaybackInfo(2) gives 2.
    if (at == std::string::npos || at + marker.size() >= log.size())
        return -1;
    return log[at + marker.size()] - '0';
}

std::string PlayerTest::PlayRow(int row) {
    const auto since = Now();
    // Both baselines are taken before the double-click, so only a file opened afterwards and a new
    // playing update count.
    const size_t plays = StateUpdates(kPlayingState);
    DoubleClickRow(row);
    const bool playing = m_session->WaitUntil(
        [&] { return !m_trace->OpenedSince(since).empty() && StateUpdates(kPlayingState) > plays; },
        Scaled(std::chrono::seconds(15)));
    EXPECT_TRUE(playing) << "row " << row << " did not play";
    // The first recording opened since the click, or empty when it did not play.
    return playing ? m_trace->OpenedSince(since).front() : std::string();
}

void PlayerTest::StopPlayback() {
    // Stop is enabled only once the window has handled the engine's notice
    // that a recording plays; a file the engine refused is closed without one.
    const auto playing = [&] { return LastState() == kPlayingState || LastState() == kPausedState; };
    // Waits until the window shows play or pause, or no recording is open. When it is neither
    // playing nor paused, nothing is left to stop.
    ASSERT_TRUE(m_session->WaitUntil([&] { return playing() || !RecordingOpen(); }, Scaled(std::chrono::seconds(10))))
        << "a recording is open, but the window never showed it playing";
    if (!playing())
        return;
    const size_t stops = StateUpdates(kStoppedState);
    ClickOn(m_layout.window.stop);
    ParkMouse();
    // Stopped needs both a new stopped-state line and no recording held open.
    ASSERT_TRUE(m_session->WaitUntil([&] { return StateUpdates(kStoppedState) > stops && !RecordingOpen(); },
                                     Scaled(std::chrono::seconds(10))))
        << "Stop did not stop";
}

// State 3, for example, counts lines holding "Enter CMyQuorvelDlg::UpdatePlaybackInfo(3)".
size_t PlayerTest::StateUpdates(int state) const {
    return m_session->LogCount("Enter CMyQuorvelDlg::UpdatePlaybackInfo(" + std::to_string(state) + ")");
}

bool PlayerTest::WaitForStateUpdate(int state, size_t count, std::chrono::milliseconds timeout) {
    return m_session->WaitUntil([&] { return StateUpdates(state) >= count; }, timeout);
}

void PlayerTest::SaveSnapshotAs(const std::string& chosen) {
    TopLevel dialog;
    // A fatal failure stops here, so no name is typed when no dialog appeared.
    ASSERT_NO_FATAL_FAILURE(OpenSnapshotDialog(dialog));
    ChooseSnapshotName(dialog, chosen);
}

void PlayerTest::OpenSnapshotDialog(TopLevel& dialog) {
    // Ids of the top-levels before the click; the dialog must be a new one.
    std::set<unsigned long> before;
    for (const auto& top : m_session->Screen().TopLevels())
        before.insert(top.id);
    ClickOn(m_layout.window.snapshot);
    std::optional<TopLevel> shown;
    ASSERT_TRUE(m_session->WaitUntil(
        [&] {
            // Takes a new viewable window wider than kDialogMinWidth; if several qualify, the last
            // one listed wins.
            for (const auto& top : m_session->Screen().TopLevels())
                if (top.viewable && !before.count(top.id) && top.rect.width > kDialogMinWidth)
                    shown = top;
            return shown.has_value();
        },
        Scaled(std::chrono::seconds(10))))
        << "no save dialog";
    dialog = *shown;
}

void PlayerTest::ChooseSnapshotName(const TopLevel& dialog, const std::string& chosen) {
    ASSERT_NE(chosen.front(), '/');
    // The name field has the focus and holds "default.bmp": replace it. A
    // leading '/' would switch the field to a location entry and lose the
    // keys typed meanwhile, so the name is relative.
    m_session->MoveMouse(dialog.rect.CenterX(), dialog.rect.CenterY());
    // ctrl+a selects the field's text, typing replaces it and Return accepts the name.
    m_session->Key("ctrl+a");
    m_session->Type(chosen);
    m_session->Key("Return");
    ParkMouse();
}

::testing::AssertionResult PlayerTest::ShowsStoppedLook() {
    const app::WindowLayout& w = m_layout.window;
    const Rect videoColumn{0, w.topStripHeight, w.videoColumnWidth, w.h - w.topStripHeight - w.bottomBarHeight};
    // Only these eight regions are compared; the backward and forward buttons, list, dial, compass
    // and map are not.
    const std::pair<const char*, std::pair<Image, const Image*>> checks[] = {
        {"video column (panel hidden)", {Grab(videoColumn), &m_start.videoColumn}},
        {"elapsed label", {Grab(w.elapsed), &m_start.elapsed}},
        {"duration label", {Grab(w.duration), &m_start.duration}},
        {"slider", {Grab(w.slider), &m_start.slider}},
        {"stop button", {Grab(w.stop), &m_start.stop}},
        {"snapshot button", {Grab(w.snapshot), &m_start.snapshot}},
        {"play button", {Grab(w.play), &m_start.play}},
        {"speed label", {Grab(w.speed), &m_start.speed}},
    };
    // Reports the first region that differs, with its changed share as a percentage: 0.005 prints
    // as 0.5 %. SameLook allows up to 0.2 % by default.
    for (const auto& [name, images] : checks)
        if (!SameLook(images.first, *images.second))
            return ::testing::AssertionFailure()
                   << name << " differs from its look at start in "
                   << ChangedShare(images.first, *images.second) * 100 << " % of its pixels";
    return ::testing::AssertionSuccess();
}

}  // namespace ostrel::e2e
