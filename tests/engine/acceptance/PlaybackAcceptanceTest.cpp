// The playback engine end to end: a host window of the window layer (gtk
// backend, under Xvfb) with a child video panel starts the engine, drives it
// through the command queue, and watches real GStreamer playback of generated
// clips in the panel, through the state notices, the seeking interface, the
// graph's events and a snapshot. Skips without a display.
//
// No sleeps: every wait runs the window layer's loop until a condition holds,
// under a watchdog that fails the test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/MediaGraph.h"
#include "engine/MediaPlayerGraph.h"
#include "engine/TamrikPlayerLogic.h"
#include "platform/os/Files.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/media/WindowBridge.h"
#include "platform/media/ui/WindowLayerBridge.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "tests/engine/PathField.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/media/ScreenReader.h"

namespace {

using ostrel::media::testing::Clip;
using ostrel::media::testing::RunLoopUntil;

const char* const kHostClass = "AcceptanceHost";
const char* const kPanelClass = "AcceptanceVideoPanel";
constexpr int kPanelId = 1015;
constexpr RECT kHostRect{50, 50, 450, 350};
constexpr RECT kPanelRect{40, 30, 360, 270};  // 320 x 240 in the host's client area
constexpr int kPanelWidth = kPanelRect.right - kPanelRect.left;
constexpr int kPanelHeight = kPanelRect.bottom - kPanelRect.top;
// What the panel shows where no video window of the graph covers it.
constexpr COLORREF kEmptyPanel = RGB(255, 0, 255);
constexpr UINT_PTR kHoldTimer = 7;
constexpr UINT kHoldMs = 300;
constexpr LONGLONG kUnitsPerSecond = 10'000'000;  // 100-nanosecond units

// What the host window saw, in order.
struct HostRecord {
    CTamrikPlayerLogic* logic = nullptr;
    std::vector<PlayerState> notices;  // the state read on each WM_PLAYER_STATE
    std::vector<LONG> events;          // graph events drained on WM_GRAPH_NOTIFY
    // When set, the next end of a recording is handled as a user who chose
    // this recording just before: its open goes into the queue ahead of the end.
    std::string openBeforeEnd;
    bool timerFired = false;
};
HostRecord* g_host = nullptr;

// Fills the window's client area with one colour.
void PaintSolid(HWND hwnd, COLORREF colour) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillSolidRect(dc, &client, colour);
    EndPaint(hwnd, &ps);
}

// The player window's part: reads the state on each notice, and turns the
// end of a recording into CMD_ENDED naming the graph that ended.
LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PLAYER_STATE:
        if (g_host != nullptr && g_host->logic != nullptr)
            g_host->notices.push_back(g_host->logic->GetPlayerState());
        return 0;
    case WM_GRAPH_NOTIFY: {
        auto events = g_pMediaEvent.Get();
        if (!events || g_host == nullptr)
            return 0;
        LONG code = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
        while (events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
            g_host->events.push_back(code);
            if (code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT) {
                if (!g_host->openBeforeEnd.empty()) {
                    const auto field = PathField(std::exchange(g_host->openBeforeEnd, {}));
                    g_host->logic->Send(CMD_OPEN_PLAY, field.data(), kQueuePathSize);
                }
                const auto graph = static_cast<uint32_t>(param2);
                g_host->logic->Send(CMD_ENDED, &graph, kEndedDataSize);
            }
            events->FreeEventParams(code, param1, param2);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kHoldTimer && g_host != nullptr) {
            KillTimer(hwnd, kHoldTimer);
            g_host->timerFired = true;
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintSolid(hwnd, RGB(32, 32, 40));
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The video panel: the graph's video window covers it while a graph draws
// into it; where none does, a colour no clip has.
LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintSolid(hwnd, kEmptyPanel);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// A pixel 0x00RRGGBB.
struct Pixel {
    uint32_t value;
    int Red() const { return static_cast<int>((value >> 16) & 0xFF); }
    int Green() const { return static_cast<int>((value >> 8) & 0xFF); }
    int Blue() const { return static_cast<int>(value & 0xFF); }
};

std::string ReadFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return in ? bytes : std::string();
}

uint32_t U32At(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    return value;
}

class PlaybackAcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0' || !ostrel::ui::gtk::InitGtk())
            GTEST_SKIP() << "no X display";
        WNDCLASS host;
        host.lpfnWndProc = HostProc;
        host.lpszClassName = kHostClass;
        RegisterClass(&host);  // once per process; later attempts fail harmlessly
        WNDCLASS panel;
        panel.lpfnWndProc = PanelProc;
        panel.lpszClassName = kPanelClass;
        RegisterClass(&panel);
        ASSERT_TRUE(m_screen.IsOpen());
        ostrel::ui::SetBackend(ostrel::ui::gtk::MakeGtkBackend());
        // The graph draws and posts through the window layer, as in the player.
        ASSERT_TRUE(ostrel::media::InstallWindowLayerBridge());
        m_record.logic = &m_logic;
        g_host = &m_record;

        m_host = CreateWindowEx(0, kHostClass, "playback", WS_POPUP, kHostRect.left, kHostRect.top,
                                kHostRect.right - kHostRect.left, kHostRect.bottom - kHostRect.top, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
        m_panel = CreateWindowEx(0, kPanelClass, "", WS_CHILD | WS_VISIBLE, kPanelRect.left, kPanelRect.top,
                                 kPanelWidth, kPanelHeight, m_host,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kPanelId)), nullptr, nullptr);
        ASSERT_NE(m_panel, nullptr);
        ShowWindow(m_host, SW_SHOW);
    }

    void TearDown() override {
        // The window's close order: the worker first, then the graph, then the queue.
        m_logic.StopWorker();
        CloseMediaGraph();
        m_logic.Close();
        g_pSnapshotVideo.Reset();
        // The bridge goes before the window layer, so that the end it hands
        // to the UI thread runs there.
        ostrel::media::SetWindowBridge(nullptr);
        ostrel::ui::PumpPendingMessages();
        ostrel::ui::core::ShutdownWindowLayer();
        g_host = nullptr;
    }

    void StartEngine() {
        HWND windows[2] = {m_host, m_panel};
        ASSERT_EQ(m_logic.Init(windows), 0);
    }

    void SendOpen(const std::string& path, uint32_t command = CMD_OPEN_PLAY) {
        ASSERT_FALSE(path.empty()) << "the clip could not be made";
        const auto field = PathField(path);
        ASSERT_EQ(m_logic.Send(command, field.data(), kQueuePathSize), 0);
    }
    void Send(uint32_t command) { ASSERT_EQ(m_logic.Send(command, nullptr, 0), 0); }

    // Runs the loop until the host has seen this many notices in all.
    ::testing::AssertionResult WaitForNotices(size_t count) {
        if (RunLoopUntil([&] { return m_record.notices.size() >= count; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "saw " << m_record.notices.size() << " notices, waited for " << count;
    }

    // Runs the loop for a while, through a window timer.
    void Hold() {
        m_record.timerFired = false;
        SetTimer(m_host, kHoldTimer, kHoldMs, nullptr);
        ASSERT_TRUE(RunLoopUntil([&] { return m_record.timerFired; }));
    }

    static LONGLONG Position() {
        LONGLONG position = -1;
        if (auto seeking = g_pMediaSeeking.Get())
            seeking->GetCurrentPosition(&position);
        return position;
    }
    static LONGLONG Duration() {
        LONGLONG duration = -1;
        if (auto seeking = g_pMediaSeeking.Get())
            seeking->GetDuration(&duration);
        return duration;
    }

    // The panel's pixels as the X server shows them (the video has a window
    // of its own over the panel), read back from the screen.
    Pixel PanelPixel(int x, int y) const {
        return {m_screen.Pixel(m_host, kPanelRect.left + x, kPanelRect.top + y)};
    }
    // A grid of samples over the panel.
    std::vector<uint32_t> PanelSamples() const {
        std::vector<uint32_t> out;
        for (int y = 4; y < kPanelHeight; y += kPanelHeight / 8)
            for (int x = 4; x < kPanelWidth; x += kPanelWidth / 8)
                out.push_back(PanelPixel(x, y).value);
        return out;
    }
    bool PanelIsBlack() const {
        for (uint32_t p : PanelSamples())
            if (Pixel{p}.Red() > 16 || Pixel{p}.Green() > 16 || Pixel{p}.Blue() > 16)
                return false;
        return true;
    }
    // The clip's picture: many colours, where the empty panel and the idle
    // picture have one each.
    bool PanelShowsAPicture() const {
        std::set<uint32_t> colours;
        for (uint32_t p : PanelSamples())
            colours.insert(p & 0xF0F0F0u);
        return colours.size() >= 6;
    }

    ostrel::media::testing::CScreenReader m_screen;
    CMediaPlayerGraph m_graph;
    CTamrikPlayerLogic m_logic{m_graph};
    HostRecord m_record;
    HWND m_host = nullptr;
    HWND m_panel = nullptr;
};

// One recording through every command a user gives, as the player window
// sends them, with a notice after each transition.
TEST_F(PlaybackAcceptanceTest, AClipPlaysPausesResumesStopsAndEndsInTheVideoPanel) {
    const std::string clip = Clip("h264.ts");  // 3 s of testsrc2 320x240 with audio
    ASSERT_FALSE(clip.empty());

    // Given the engine started on the host: the idle picture fills the panel.
    ASSERT_TRUE(std::filesystem::exists(ostrel::os::ExecutableDir() + "/html/black.bmp"));
    StartEngine();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(m_record.notices, std::vector<PlayerState>{STATE_STOPPED});
    EXPECT_EQ(g_bGraphUp.load(), 1) << "the idle picture's graph runs";
    const uint32_t idleGraph = CurrentMediaGraphId();
    ASSERT_TRUE(RunLoopUntil([&] { return PanelIsBlack(); })) << std::hex << PanelPixel(10, 10).value;

    // When a recording is opened, both notices of the open read the playing
    // state, its duration is known, and its picture reaches the panel.
    SendOpen(clip);
    ASSERT_TRUE(WaitForNotices(3));
    EXPECT_EQ(m_record.notices[1], STATE_PLAYING);
    EXPECT_EQ(m_record.notices[2], STATE_PLAYING);
    EXPECT_NE(CurrentMediaGraphId(), idleGraph);
    EXPECT_NEAR(static_cast<double>(Duration()) / kUnitsPerSecond, 3.0, 0.2);
    ASSERT_TRUE(RunLoopUntil([&] { return PanelShowsAPicture(); })) << std::hex << PanelPixel(10, 10).value;
    ASSERT_TRUE(RunLoopUntil([&] { return Position() > kUnitsPerSecond / 4; })) << Position();

    // Pause: the position and the picture hold.
    Send(CMD_PAUSE);
    ASSERT_TRUE(WaitForNotices(4));
    EXPECT_EQ(m_record.notices[3], STATE_PAUSED);
    const LONGLONG pausedAt = Position();
    Hold();
    const std::vector<uint32_t> heldPicture = PanelSamples();
    Hold();
    EXPECT_EQ(Position(), pausedAt);
    EXPECT_EQ(PanelSamples(), heldPicture);

    // Resume: it advances again.
    Send(CMD_RESUME);
    ASSERT_TRUE(WaitForNotices(5));
    EXPECT_EQ(m_record.notices[4], STATE_PLAYING);
    ASSERT_TRUE(RunLoopUntil([&] { return Position() > pausedAt + kUnitsPerSecond / 10; })) << Position();

    // Toggle pauses and plays; its path is ignored while a graph is up.
    SendOpen("/nowhere/ignored.ts", CMD_TOGGLE);
    ASSERT_TRUE(WaitForNotices(6));
    EXPECT_EQ(m_record.notices[5], STATE_PAUSED);
    SendOpen("/nowhere/ignored.ts", CMD_TOGGLE);
    ASSERT_TRUE(WaitForNotices(7));
    EXPECT_EQ(m_record.notices[6], STATE_PLAYING);

    // Stop.
    Send(CMD_STOP);
    ASSERT_TRUE(WaitForNotices(8));
    EXPECT_EQ(m_record.notices[7], STATE_STOPPED);
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_STOPPED);

    // Opened again and left to play out: the end of the clip comes as a graph
    // event, the host turns it into CMD_ENDED, and the engine goes idle.
    SendOpen(clip);
    ASSERT_TRUE(WaitForNotices(10));
    EXPECT_EQ(m_record.notices[8], STATE_PLAYING);
    EXPECT_EQ(m_record.notices[9], STATE_PLAYING);
    ASSERT_TRUE(WaitForNotices(11));
    EXPECT_EQ(m_record.notices[10], STATE_IDLE);
    EXPECT_EQ(m_record.events, std::vector<LONG>{EC_COMPLETE});
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_IDLE);
    EXPECT_EQ(g_bGraphUp.load(), 1) << "the finished graph stays built until the next open";
    EXPECT_EQ(m_record.notices.size(), 11u);
}

// The user picks the next recording just as the playing one ends: the open
// reaches the queue before the window has handled the end. The end names the
// graph that finished, so the next recording plays on.
TEST_F(PlaybackAcceptanceTest, AnEndHandledAfterTheNextOpenLeavesTheNextClipPlaying) {
    const std::string first = Clip("h264.ts");
    const std::string next = Clip("h264.mov");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(next.empty());
    StartEngine();
    ASSERT_TRUE(WaitForNotices(1));
    m_record.openBeforeEnd = next;
    SendOpen(first);
    ASSERT_TRUE(WaitForNotices(3));
    const uint32_t firstGraph = CurrentMediaGraphId();

    // The first clip plays out; the next one's open and then the end follow.
    ASSERT_TRUE(WaitForNotices(5));
    EXPECT_EQ(m_record.events, std::vector<LONG>{EC_COMPLETE});
    EXPECT_NE(CurrentMediaGraphId(), firstGraph);
    // A pause shows what the end left behind: it pauses only what plays.
    Send(CMD_PAUSE);
    ASSERT_TRUE(WaitForNotices(6));
    EXPECT_EQ(m_record.notices, (std::vector<PlayerState>{STATE_STOPPED, STATE_PLAYING, STATE_PLAYING, STATE_PLAYING,
                                                          STATE_PLAYING, STATE_PAUSED}));
    EXPECT_EQ(m_logic.GetPlayerState(), STATE_PAUSED);
}

// The frame on screen saved as a BMP at the clip's native size, while the
// panel shows it at half that size.
TEST_F(PlaybackAcceptanceTest, ASnapshotSavesTheFrameOnScreenAtTheVideosNativeSize) {
    const std::string clip = Clip("bars.ts");  // SMPTE bars, 640x480, lossless
    ASSERT_FALSE(clip.empty());
    StartEngine();
    SendOpen(clip);
    ASSERT_TRUE(WaitForNotices(3));
    ASSERT_EQ(m_logic.GetPlayerState(), STATE_PLAYING);

    // The panel shows the bars scaled into it: grey at the left, red and blue
    // further right, in the top section.
    ASSERT_TRUE(RunLoopUntil([&] {
        const Pixel blue = PanelPixel(300, 50);
        return blue.Blue() > 150 && blue.Red() < 40 && blue.Green() < 40;
    })) << std::hex << PanelPixel(300, 50).value;
    const Pixel grey = PanelPixel(10, 50);
    const Pixel red = PanelPixel(250, 50);
    EXPECT_NEAR(grey.Red(), 192, 24);
    EXPECT_NEAR(grey.Green(), 192, 24);
    EXPECT_NEAR(red.Red(), 192, 24);
    EXPECT_LT(red.Green(), 40);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ostrel-acceptance-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "shot.bmp").string();
    ASSERT_EQ(SaveVideoSnapshot(file.c_str()), 0);
    const std::string bmp = ReadFile(file);
    std::filesystem::remove_all(folder);

    constexpr uint32_t kWidth = 640;
    constexpr uint32_t kHeight = 480;
    ASSERT_EQ(bmp.size(), 14u + 40u + kWidth * kHeight * 4u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bmp, 2), bmp.size());
    EXPECT_EQ(U32At(bmp, 10), 54u);
    EXPECT_EQ(U32At(bmp, 14), 40u);
    EXPECT_EQ(U32At(bmp, 18), kWidth);
    EXPECT_EQ(U32At(bmp, 22), kHeight) << "bottom-up rows";
    EXPECT_EQ(static_cast<uint8_t>(bmp[28]), 32);
    // Pixels (blue, green, red, x) bottom-up: row 100 of the picture.
    auto at = [&](uint32_t x, uint32_t y) {
        const size_t offset = 54 + (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return Pixel{static_cast<uint32_t>(static_cast<uint8_t>(bmp[offset + 2])) << 16 |
                     static_cast<uint32_t>(static_cast<uint8_t>(bmp[offset + 1])) << 8 |
                     static_cast<uint8_t>(bmp[offset])};
    };
    struct Expected {
        uint32_t x;
        int red, green, blue;
    };
    for (const Expected& e : {Expected{20, 192, 192, 192}, Expected{500, 192, 0, 0}, Expected{600, 0, 0, 192}}) {
        SCOPED_TRACE(e.x);
        const Pixel p = at(e.x, 100);
        EXPECT_NEAR(p.Red(), e.red, 20);
        EXPECT_NEAR(p.Green(), e.green, 20);
        EXPECT_NEAR(p.Blue(), e.blue, 20);
    }
}

// Broken recordings fail through the logic: from the start-up state the
// window hears nothing; from a playing state it hears the idle state; the
// engine plays the next good recording either way.
TEST_F(PlaybackAcceptanceTest, CorruptAndEmptyClipsFailCleanly) {
    const std::string good = Clip("h264.mov");
    const std::string empty = Clip("empty.ts");
    const std::string corrupt = Clip("corrupt.ts");
    StartEngine();
    ASSERT_TRUE(WaitForNotices(1));

    // From the start-up state: no notice, no graph; the good clip's two
    // notices come next.
    SendOpen(empty);
    SendOpen(corrupt);
    SendOpen(good);
    ASSERT_TRUE(WaitForNotices(3));
    EXPECT_EQ(m_record.notices, (std::vector<PlayerState>{STATE_STOPPED, STATE_PLAYING, STATE_PLAYING}));

    // From playing: the failed open stops the old graph and goes idle.
    for (const std::string& broken : {corrupt, empty}) {
        SCOPED_TRACE(broken);
        const size_t seen = m_record.notices.size();
        SendOpen(broken);
        ASSERT_TRUE(WaitForNotices(seen + 1));
        EXPECT_EQ(m_record.notices.back(), STATE_IDLE);
        EXPECT_EQ(g_bGraphUp.load(), 0);
        EXPECT_FALSE(g_pMediaSeeking);
        SendOpen(good);
        ASSERT_TRUE(WaitForNotices(seen + 3));
        EXPECT_EQ(m_record.notices[seen + 1], STATE_PLAYING);
        EXPECT_EQ(m_record.notices[seen + 2], STATE_PLAYING);
    }
}

}  // namespace
