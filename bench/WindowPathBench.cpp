// Plays a clip the way the player does: the engine's OpenMediaGraph into a
// 1082 x 765 video panel of a real window (window layer, GTK backend, under
// an X server), until the end of the clip. Prints the open's time and CPU time
// (the open returns once the first frame is ready), then the CPU time of the playback
// alone, from the first frame to the end (this process, and the X server's
// when its process id is given), then, on a second open, the time of each
// key-frame seek while playing, from the call until the new first frame is
// shown, at targets spread over the clip's own length.
//
//   media_window_bench <clip> [X server pid]

#include <sys/resource.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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

// CPU seconds of another process so far (user + system), -1 when unknown.
double ProcessCpuSeconds(long pid) {
    if (pid <= 0) {
        return -1;
    }
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) {
        return -1;
    }
    // Fields after the command name, which ends with the last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::strtoull(field.c_str(), nullptr, 10);
        }
        if (index == 15) {
            break;
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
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

    const long xserver = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    const double cpuBeforeOpen = CpuSeconds();
    const auto t0 = Clock::now();
    if (OpenMediaGraph(argv[1]) != 0) {
        std::fprintf(stderr, "cannot play %s\n", argv[1]);
        return 1;
    }
    std::printf("open_ms %.1f\n", Ms(Clock::now() - t0));
    std::printf("open_cpu_s %.2f\n", CpuSeconds() - cpuBeforeOpen);
    // The playback alone: from the first frame ready to the end.
    const double cpuBefore = CpuSeconds();
    const double xBefore = ProcessCpuSeconds(xserver);
    ostrel::ui::GetBackend().RunUntil([] { return g_ended; });
    const double xAfter = ProcessCpuSeconds(xserver);
    std::printf("playback_cpu_s %.2f\n", CpuSeconds() - cpuBefore);
    std::printf("xserver_cpu_s %.2f\n", xBefore < 0 ? -1.0 : xAfter - xBefore);
    std::fflush(stdout);
    CloseMediaGraph();

    // Key-frame seeks while playing, at targets spread over the clip.
    g_ended = false;
    if (OpenMediaGraph(argv[1]) != 0) {
        return 1;
    }
    LONGLONG duration = 0;
    g_pMediaSeeking.Get()->GetDuration(&duration);
    RunFor(std::chrono::milliseconds(500));
    const double fractions[] = {0.62, 0.21, 0.83, 0.45, 0.12, 0.71, 0.33, 0.94, 0.05, 0.55};
    std::printf("seek_ms");
    for (double fraction : fractions) {
        auto seeking = g_pMediaSeeking.Get();
        auto control = g_pMediaControl.Get();
        LONGLONG target = static_cast<LONGLONG>(fraction * static_cast<double>(duration));
        const auto start = Clock::now();
        seeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                              AM_SEEKING_NoPositioning);
        OAFilterState state = State_Stopped;
        control->GetState(-1, &state);
        std::printf(" %.1f", Ms(Clock::now() - start));
        RunFor(std::chrono::milliseconds(300));
    }
    std::printf("\n");
    CloseMediaGraph();
    g_pSnapshotVideo.Reset();
    DestroyWindow(host);
    ostrel::ui::core::ShutdownWindowLayer();
    ostrel::media::SetWindowBridge(nullptr);
    return 0;
}
