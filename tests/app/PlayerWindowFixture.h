#pragma once

// The real player window, run modally with the headless backend, the skin's
// pictures and the engine over a fake media graph (its worker thread is
// real), in a working folder of its own with logging on. A test gives the
// steps to take while the window runs; each runs when the loop is idle, and
// the window is closed after the last.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/MyQuorvelDlg.h"
#include "engine/MediaGraph.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/dialogs/Locale.h"
#include "platform/ui/dialogs/Profile.h"
#include "platform/ui/dialogs/ShellDialogs.h"
#include "platform/media/RequiredElements.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "tests/engine/media/FakeFilterGraph.h"
#include "tests/engine/media/LogDirTest.h"
#include "tests/support/HeadlessBackendForTests.h"

namespace ostrel::app::test {

// The middle of a control on the screen, where a click on it lands.
inline POINT CentreOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The window with its members in reach, and what it saw.
class CPlayerWindowProbe : public CMyQuorvelDlg {
public:
    using CMyQuorvelDlg::CMyQuorvelDlg;
    using CMyQuorvelDlg::CurrentLayout;
    using CMyQuorvelDlg::m_bInitialized;
    using CMyQuorvelDlg::m_bMonitorOff;
    using CMyQuorvelDlg::m_bPausedByMonitor;
    using CMyQuorvelDlg::m_btnBackward;
    using CMyQuorvelDlg::m_btnClose;
    using CMyQuorvelDlg::m_btnMinimize;
    using CMyQuorvelDlg::m_btnPlay;
    using CMyQuorvelDlg::m_btnRestore;
    using CMyQuorvelDlg::m_btnSnapshot;
    using CMyQuorvelDlg::m_btnStop;
    using CMyQuorvelDlg::m_imgTopBar;
    using CMyQuorvelDlg::m_listFiles;
    using CMyQuorvelDlg::m_mapHost;
    using CMyQuorvelDlg::m_speedGauge;
    using CMyQuorvelDlg::m_nWorkHeight;
    using CMyQuorvelDlg::m_nWorkWidth;
    using CMyQuorvelDlg::m_playerLogic;
    using CMyQuorvelDlg::m_sliderPosition;
    using CMyQuorvelDlg::m_staticDuration;
    using CMyQuorvelDlg::m_staticElapsedTime;
    using CMyQuorvelDlg::m_staticSpeed;
    using CMyQuorvelDlg::m_strFolderOnDrive;
    using CMyQuorvelDlg::m_szFolderDrive;
    using CMyQuorvelDlg::OnBnClickedOpenFolder;
    using CMyQuorvelDlg::PushGpsToMap;
    using CMyQuorvelDlg::SetHeading;
    using CMyQuorvelDlg::SetSpeed;
    using CMyQuorvelDlg::m_videoFrame;
    using CMyQuorvelDlg::RememberFolderDrive;

    // The state the window's playback handlers keep.
    PlaybackState& Playback() { return m_playback.StateForTesting(); }

    std::vector<UINT_PTR> timerTicks;  // every WM_TIMER the window handled
    int playerStateNotices = 0;
    // The engine's state as the window found it at its last notice. The worker
    // writes a state before it posts the notice, so a test that waits for the
    // window's answer to a state waits for this, not for the state itself.
    PlayerState noticedState = STATE_IDLE;
    int positionUpdates = 0;  // WM_POSITION_UPDATE from the slider

protected:
    void OnTimer(UINT_PTR nIDEvent) {
        timerTicks.push_back(nIDEvent);
        CMyQuorvelDlg::OnTimer(nIDEvent);
    }
    LRESULT OnPlayerState(WPARAM wParam, LPARAM lParam) {
        ++playerStateNotices;
        noticedState = m_playerLogic.GetPlayerState();
        return CMyQuorvelDlg::OnPlayerState(wParam, lParam);
    }
    LRESULT OnPositionMessage(WPARAM wParam, LPARAM lParam) {
        ++positionUpdates;
        return CMyQuorvelDlg::OnPositionMessage(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

// Sets its flag when the thread that made it ends (thread-local objects are
// destroyed before the thread's join returns).
struct ThreadEndFlag {
    std::atomic<bool>* flag = nullptr;
    ~ThreadEndFlag() {
        if (flag) flag->store(true);
    }
};
inline thread_local ThreadEndFlag t_threadEnd;

// A fake graph whose teardown notes whether the engine's worker thread had
// ended by then.
class CTeardownWatchGraph final : public IFilterGraph {
public:
    explicit CTeardownWatchGraph(std::thread::id uiThread) : m_uiThread(uiThread) {}

    CFakeFilterGraph fake;
    std::atomic<bool> openedByWorker{false};  // a file opened after start-up, on the worker
    std::atomic<bool> workerEnded{false};
    std::atomic<int> teardowns{0};
    std::atomic<bool> workerRanAtTeardown{false};

    HRESULT RenderFile(const char* path, const char* list) override {
        if (std::this_thread::get_id() != m_uiThread) {
            openedByWorker = true;
            t_threadEnd.flag = &workerEnded;
        }
        return fake.RenderFile(path, list);
    }
    void Shutdown() override {
        ++teardowns;
        if (openedByWorker && !workerEnded)
            workerRanAtTeardown = true;
        fake.Shutdown();
    }
    HRESULT Run() override { return fake.Run(); }
    HRESULT Pause() override { return fake.Pause(); }
    HRESULT Stop() override { return fake.Stop(); }
    HRESULT GetState(LONG t, OAFilterState* s) override { return fake.GetState(t, s); }
    HRESULT GetEvent(LONG* c, LONG_PTR* a, LONG_PTR* b, LONG t) override { return fake.GetEvent(c, a, b, t); }
    HRESULT FreeEventParams(LONG c, LONG_PTR a, LONG_PTR b) override { return fake.FreeEventParams(c, a, b); }
    HRESULT SetNotifyWindow(OAHWND h, LONG m, LONG_PTR p) override { return fake.SetNotifyWindow(h, m, p); }
    HRESULT GetCurrentPosition(LONGLONG* c) override { return fake.GetCurrentPosition(c); }
    HRESULT GetDuration(LONGLONG* d) override { return fake.GetDuration(d); }
    HRESULT SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf) override {
        return fake.SetPositions(c, cf, s, sf);
    }
    HRESULT put_Owner(OAHWND h) override { return fake.put_Owner(h); }
    HRESULT put_WindowStyle(LONG s) override { return fake.put_WindowStyle(s); }
    HRESULT put_Visible(LONG v) override { return fake.put_Visible(v); }
    HRESULT get_Visible(LONG* v) override { return fake.get_Visible(v); }
    HRESULT SetWindowPosition(LONG x, LONG y, LONG w, LONG h) override { return fake.SetWindowPosition(x, y, w, h); }
    HRESULT GetVideoSize(LONG* w, LONG* h) override { return fake.GetVideoSize(w, h); }
    HRESULT GetCurrentImage(LONG* size, LONG* image) override { return fake.GetCurrentImage(size, image); }
    uint32_t Identity() const override { return fake.Identity(); }
    void DumpGraph(const char* name) override { fake.DumpGraph(name); }

private:
    const std::thread::id m_uiThread;
};

class PlayerWindowTest : public LogDirTest {
protected:
    static constexpr std::chrono::seconds kWatchdog{20};

    void SetUp() override {
        LogDirTest::SetUp();
        if (HasFatalFailure()) return;
        // GStreamer is not started here: these elements count as missing, all others as installed.
        media::SetElementLookupForTesting([this](const char* name) {
            return std::find(missingElements.begin(), missingElements.end(), name) == missingElements.end();
        });
        headless = &ui::test::InstallHeadlessBackend();
        ui::UseScriptedShellDialogs();
        ui::SetProfilePathForTesting((m_dir / "ostrel.ini").string());
        ui::SetSystemLocaleForTesting(LOCALE_EN_US);
        SetFilterGraphFactoryForTesting([this]() -> std::shared_ptr<IFilterGraph> {
            auto graph = std::make_shared<CTeardownWatchGraph>(m_uiThread);
            std::lock_guard lock(m_mutex);
            graphs.push_back(graph);
            return graph;
        });
        InitCommonControls();
    }
    void TearDown() override {
        headless->SetIdleHandler(nullptr);
        CloseMediaGraph();
        g_pSnapshotVideo.Reset();
        SetFilterGraphFactoryForTesting(nullptr);
        ui::core::ShutdownWindowLayer();
        ui::SetSystemLocaleForTesting(std::nullopt);
        ui::SetProfilePathForTesting(std::nullopt);
        media::SetElementLookupForTesting(nullptr);
        LogDirTest::TearDown();
    }

    // A step runs when the window's loop is idle and answers whether it is
    // done; one that is not is asked again at the next idle moment (it waits
    // for the engine's worker). The window is closed after the last step.
    using Step = std::function<bool()>;
    void Run(CPlayerWindowProbe& window, std::vector<Step> steps) {
        size_t next = 0;
        bool closing = false;
        const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
        headless->SetIdleHandler([&] {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "watchdog: step " << next << " never finished";
                return false;
            }
            if (next < steps.size()) {
                if (steps[next]())
                    ++next;
                else
                    std::this_thread::yield();
                return true;
            }
            if (!closing) {
                closing = true;
                window.PostMessage(WM_CLOSE);
            }
            return true;
        });
        window.DoModal();
        EXPECT_EQ(next, steps.size()) << "the window ended before its steps did";
    }

    // A step that waits until the window has handled the notice of `state`.
    static Step WaitForNotice(CPlayerWindowProbe& window, PlayerState state) {
        return [&window, state] { return window.noticedState == state; };
    }

    std::shared_ptr<CTeardownWatchGraph> LastGraph() {
        std::lock_guard lock(m_mutex);
        return graphs.empty() ? nullptr : graphs.back();
    }

    ui::HeadlessBackend* headless = nullptr;
    const std::thread::id m_uiThread = std::this_thread::get_id();
    std::vector<std::string> missingElements;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<CTeardownWatchGraph>> graphs;
};

}  // namespace ostrel::app::test
