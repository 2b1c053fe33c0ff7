// Plays a clip as the player does (the engine's OpenMediaGraph into a video
// panel of a real 1920 x 1040 window) with or without the map panel beside it:
// the map host over real WebKitGTK showing the world page, fed one GPS fix a
// second along a short track. Prints the player's own CPU time during playback
// and that of the web engine's processes (its descendants, read from /proc);
// bench/run-map-bench.sh adds the X server's and compares the two runs.
//
//   map_view_bench <clip> <0|1: the map panel>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/MediaGraph.h"
#include "gpsmap/MapPageHost.h"
#include "gpsmap/SpeedGauge.h"
#include "platform/media/WindowBridge.h"
#include "platform/media/ui/WindowLayerBridge.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "skin/StaticFader.h"
#include "tests/gpsmap/FakeMapPanelWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT_PTR kGpsTimer = 1;
constexpr UINT kGpsStepMs = 1000;
constexpr double kTrackStepDegrees = 0.0002;
constexpr auto kPageLoadLimit = std::chrono::seconds(30);

bool g_ended = false;
CMapPageHost* g_host = nullptr;
CSpeedGauge* g_gauge = nullptr;
int g_step = 0;

double SelfCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds so far of every process descended from this one (the web
// engine's web and network processes, and whatever sandbox sits between).
double DescendantCpuSeconds() {
    struct Proc {
        long parent = 0;
        double cpu = 0;
    };
    std::map<long, Proc> procs;
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc"), closedir);
    if (!dir) return 0;
    while (dirent* entry = readdir(dir.get())) {
        const long pid = std::strtol(entry->d_name, nullptr, 10);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string state;
        long parent = 0;
        fields >> state >> parent;
        std::string skip;
        for (int i = 0; i < 9; ++i) fields >> skip;  // fields 6 to 14 of stat, up to utime
        double utime = 0, stime = 0;
        fields >> utime >> stime;
        procs[pid] = Proc{parent, (utime + stime) / hz};
    }
    const long self = getpid();
    double total = 0;
    for (const auto& [pid, proc] : procs) {
        for (long p = proc.parent; p > 1; p = procs.count(p) ? procs[p].parent : 0) {
            if (p == self) {
                total += proc.cpu;
                break;
            }
        }
    }
    return total;
}

void RunFor(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    ostrel::ui::GetBackend().RunUntil([&] { return Clock::now() >= until; });
}

// One GPS step, as the player's step timer makes it.
void OnGpsStep(HWND, UINT, UINT_PTR, DWORD) {
    GPSFix fix;
    fix.valid = 1;
    fix.lon = 113.5 + kTrackStepDegrees * g_step;
    fix.lat = 22.54 + kTrackStepDegrees * g_step / 2;
    fix.speed = 40 + g_step % 30;
    fix.course = 63;
    ++g_step;
    g_host->PushGpsToMap(&fix);
    g_gauge->SetSpeed(fix.speed);
    g_gauge->SetHeading(fix.course);
}

LRESULT NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GRAPH_NOTIFY) {
        if (auto events = g_pMediaEvent.Get()) {
            LONG code = 0;
            LONG_PTR p1 = 0, p2 = 0;
            while (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
                g_ended = g_ended || code == EC_COMPLETE || code == EC_ERRORABORT;
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <clip> <0|1: the map panel>\n", argv[0]);
        return 2;
    }
    const bool withMap = std::atoi(argv[2]) != 0;
    ostrel::ui::SetBackend(ostrel::ui::gtk::MakeGtkBackend());
    if (!ostrel::media::InstallWindowLayerBridge()) return 1;

    ostrel::test::FakeMapPanelWindow window;
    const RECT video = ostrel::test::FakeMapPanelWindow::kVideoPanel;
    WNDCLASS wc{};
    wc.lpfnWndProc = NotifyProc;
    wc.lpszClassName = "MapBenchNotify";
    RegisterClass(&wc);
    HWND notify = CreateWindowEx(0, "MapBenchNotify", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND panel = CreateWindowEx(0, "MapBenchNotify", "", WS_CHILD | WS_VISIBLE, video.left, video.top,
                                video.right - video.left, video.bottom - video.top,
                                window.wnd.GetSafeHwnd(), nullptr, nullptr, nullptr);
    g_hNotifyWnd = notify;
    g_hVideoWnd = panel;

    CStaticFader speedLabel;
    speedLabel.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, RECT{1277, 985, 1317, 1005}, &window.wnd);
    CSpeedGauge gauge(window.wnd, speedLabel);
    g_gauge = &gauge;
    std::unique_ptr<CMapPageHost> host;
    if (withMap) {
        host = std::make_unique<CMapPageHost>(window);
        host->m_nMapPage = kGoogleMapPage;
        host->InitializeWebView();
        const auto limit = Clock::now() + kPageLoadLimit;
        ostrel::ui::GetBackend().RunUntil([&] { return host->IsNavigationCompleted() || Clock::now() > limit; });
        if (!host->IsNavigationCompleted()) {
            std::fprintf(stderr, "the map page did not load\n");
            return 1;
        }
        g_host = host.get();
        SetTimer(window.wnd.GetSafeHwnd(), kGpsTimer, kGpsStepMs, OnGpsStep);
    }
    RunFor(std::chrono::milliseconds(1000));

    const double cpuBefore = SelfCpuSeconds();
    const double webBefore = DescendantCpuSeconds();
    if (OpenMediaGraph(argv[1]) != 0) {
        std::fprintf(stderr, "cannot play %s\n", argv[1]);
        return 1;
    }
    ostrel::ui::GetBackend().RunUntil([] { return g_ended; });
    std::printf("playback_cpu_s %.2f\nweb_cpu_s %.2f\ngps_steps %d\n", SelfCpuSeconds() - cpuBefore,
                DescendantCpuSeconds() - webBefore, g_step);
    std::fflush(stdout);

    CloseMediaGraph();
    g_pSnapshotVideo.Reset();
    host.reset();
    ostrel::ui::core::ShutdownWindowLayer();
    ostrel::media::SetWindowBridge(nullptr);
    return 0;
}
