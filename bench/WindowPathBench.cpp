// Plays a clip the way the player does: the engine's OpenMediaGraph into a
// 1082 x 765 video panel of a real window (window layer, GTK backend, under
// an X server), until the end of the clip. Prints the open time (the open
// returns once the first frame is ready), key-frame seek times, and the
// process's CPU time for the playback; bench/run-media-bench.sh adds the X
// server's.
//
//   media_window_bench <clip>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "engine/MediaGraph.h"
#include "platform/media/WindowBridge.h"
#include "platform/media/ui/WindowLayerBridge.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gtk/GtkBackend.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kClass = "MediaBenchWindow";
constexpr int kPanelWidth = 1082;
constexpr int kPanelHeight = 765;
bool g_ended = false;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GRAPH_NOTIFY) {
        if (auto events = g_pMediaEvent.Get()) {
            LONG code = 0;
            LONG_PTR p1 = 0;
            LONG_PTR p2 = 0;
            while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
                g_ended = g_ended || code == EC_COMPLETE || code == EC_ERRORABORT;
            }
        }
        return 0;
    }
    if (msg == WM_ERASEBKGND) {
        return 1;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        FillSolidRect(dc, &client, RGB(20, 20, 28));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs the window layer's loop for a while.
void RunFor(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    ostrel::ui::GetBackend().RunUntil([&] { return Clock::now() >= until; });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <clip>\n", argv[0]);
        return 2;
    }
    ostrel::ui::SetBackend(ostrel::ui::gtk::MakeGtkBackend());
    if (!ostrel::media::InstallWindowLayerBridge()) {
        return 1;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    HWND host = CreateWindowEx(0, kClass, "bench", WS_POPUP, 0, 0, kPanelWidth + 40, kPanelHeight + 40, nullptr,
                               nullptr, nullptr, nullptr);
    HWND panel = CreateWindowEx(0, kClass, "", WS_CHILD | WS_VISIBLE, 20, 20, kPanelWidth, kPanelHeight, host,
                                nullptr, nullptr, nullptr);
    ShowWindow(host, SW_SHOW);
    g_hNotifyWnd = host;
    g_hVideoWnd = panel;
    RunFor(std::chrono::milliseconds(300));

    const double cpuBefore = CpuSeconds();
    const auto t0 = Clock::now();
    if (OpenMediaGraph(argv[1]) != 0) {
        std::fprintf(stderr, "cannot play %s\n", argv[1]);
        return 1;
    }
    std::printf("open_ms %.1f\n", Ms(Clock::now() - t0));
    std::fflush(stdout);
    ostrel::ui::GetBackend().RunUntil([] { return g_ended; });
    std::printf("playback_cpu_s %.2f\n", CpuSeconds() - cpuBefore);
    std::fflush(stdout);
    CloseMediaGraph();

    // Key-frame seeks while playing: from the call until the graph has its
    // new first frame.
    g_ended = false;
    const auto t1 = Clock::now();
    OpenMediaGraph(argv[1]);
    std::printf("warm_open_ms %.1f\n", Ms(Clock::now() - t1));
    RunFor(std::chrono::milliseconds(500));
    double worst = 0;
    double total = 0;
    const double targets[] = {12.0, 4.0, 15.5, 8.5, 2.0};
    for (double seconds : targets) {
        auto seeking = g_pMediaSeeking.Get();
        auto control = g_pMediaControl.Get();
        LONGLONG target = static_cast<LONGLONG>(seconds * 1e7);
        const auto start = Clock::now();
        seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                              AM_SEEKING_NoPositioning);
        OAFilterState state = State_Stopped;
        control->GetState(-1, &state);
        const double ms = Ms(Clock::now() - start);
        worst = std::max(worst, ms);
        total += ms;
        RunFor(std::chrono::milliseconds(300));
    }
    std::printf("keyframe_seek_ms_mean %.1f\nkeyframe_seek_ms_worst %.1f\n", total / std::size(targets), worst);
    CloseMediaGraph();
    g_pSnapshotVideo.Reset();
    DestroyWindow(host);
    ostrel::ui::core::ShutdownWindowLayer();
    ostrel::media::SetWindowBridge(nullptr);
    return 0;
}
