// One round of the whole-player benchmark, against a running player on an X
// server of the benchmark's own (bench/run-player-bench.sh starts both):
//
//   player_bench <player pid> <X server pid> <player's log file> <clip seconds>
//
// The player's list holds two 20-second clips. The round double-clicks the
// first and watches the video panel through the X server: the time from the
// click to the first frame (a frame of the clip is told from the bare panel
// by the saturated colour of its first bar); the CPU of the player, its web
// processes and the X server while the first clip plays (and of the player's
// UI thread alone, which draws the window); every change of the
// picture, whose longest pause around the end of the first clip is the gap
// that auto-advance leaves; then, in the second clip, the time from a click
// on a 5.5-second jump to the first frame from the new place, playing (the clip's
// hue turns at a known rate, so a frame from elsewhere in the clip shows as a
// jump of hue) and paused (any new frame); then the first clip again, its
// open timed with the player warm; last, after Stop, the CPU of the stopped
// player over 30 seconds. Input goes through XTest, pictures are
// read with XGetImage of a small square, often only while something is
// awaited (the first frame, the clip's end, a seek), so the watching adds
// little to the X server's CPU. Clicks land where the window's own layout
// puts its controls on this screen. Prints "name value" lines for the script.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/OpenFileTrace.h"
#include "tests/e2e/support/PlayerLayout.h"

// Last: Xlib defines macros (None, Status, Bool) that clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kProbeSize = 32;           // the square of the panel that is watched
constexpr auto kPollEvery = 1ms;         // between two looks at the panel while awaiting a change
constexpr auto kRestEvery = 100ms;       // between two looks at the log in between
constexpr auto kWatchBeforeEnd = 3s;     // dense watching starts this long before the clip's end
constexpr auto kStepTimeout = 60s;       // for anything the round waits for
constexpr auto kIdleSpan = 30s;          // the stopped player's CPU is measured over this
constexpr auto kSettle = 3s;             // after start-up and after Stop, before measuring
constexpr auto kIntoSecondClip = 3s;     // played of the second clip before its seeks
constexpr int kSeeks = 6;
constexpr int kPausedState = 2;
constexpr int kStoppedState = 3;
constexpr int kHuePatch = 16;            // the square whose hue tells the clip's position
// The spread between the strongest and weakest channel of the hue patch's
// mean colour above which the patch shows the clip: its first bar stays
// strongly coloured from the first frame on, its channels 70 or more apart
// whatever its turning hue, while the panel at rest is black and the window's
// own paint grey. (The middle of the picture is no such test: it lies on two
// flat bars until a moving pattern crosses it, half a second in.)
constexpr double kClipSaturation = 40.0;
// The bench clip's hue turns 36 degrees a second (1.2 a frame): a 5.5-second
// jump, even moved to a key frame up to 2 seconds away, turns it by more
// than 100 degrees.
constexpr double kSeekHueJump = 20.0;
constexpr double kSameHue = 6.0;         // five frames' turn: the same moment of the clip

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The fields of /proc/<pid>/stat (of its thread `thread` when one is given)
// after the name, the first being the state (field 3); empty when the process
// is gone.
std::vector<std::string> StatFields(pid_t pid, pid_t thread = 0) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) +
                                      (thread > 0 ? "/task/" + std::to_string(thread) : std::string()) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream text(stat.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string field; text >> field;)
        fields.push_back(field);
    return fields;
}

// Field `number` (as proc(5) counts them) of /proc/<pid>/stat; 0 when missing.
long long StatField(const std::vector<std::string>& fields, size_t number) {
    constexpr size_t kFirst = 3;
    return number >= kFirst && number - kFirst < fields.size() ? std::atoll(fields[number - kFirst].c_str()) : 0;
}

// utime + stime of one process, in clock ticks; 0 when it is gone.
long long CpuTicks(pid_t pid) {
    const std::vector<std::string> fields = StatFields(pid);
    return StatField(fields, 14) + StatField(fields, 15);
}

// The same of a process's main thread alone (the player's UI thread).
long long MainThreadCpuTicks(pid_t pid) {
    const std::vector<std::string> fields = StatFields(pid, pid);
    return StatField(fields, 14) + StatField(fields, 15);
}

pid_t ParentOf(pid_t pid) { return static_cast<pid_t>(StatField(StatFields(pid), 4)); }

// The player's descendants now (its web processes).
std::vector<pid_t> Descendants(pid_t root) {
    std::vector<pid_t> all;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc))
            if (const pid_t pid = std::atoi(entry->d_name); pid > 0)
                all.push_back(pid);
        closedir(proc);
    }
    std::vector<pid_t> found;
    for (const pid_t pid : all) {
        for (pid_t up = ParentOf(pid); up > 1; up = ParentOf(up))
            if (up == root) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

// CPU seconds of the player, its web processes and the X server at one moment.
struct CpuSample {
    double player = 0;
    double ui = 0;  // of which the player's UI thread
    double web = 0;
    double x = 0;
    Clock::time_point when;
};

CpuSample SampleCpu(pid_t player, pid_t xserver) {
    static const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    CpuSample s;
    s.when = Clock::now();
    s.player = CpuTicks(player) / hz;
    s.ui = MainThreadCpuTicks(player) / hz;
    for (const pid_t child : Descendants(player))
        s.web += CpuTicks(child) / hz;
    s.x = CpuTicks(xserver) / hz;
    return s;
}

// Whether the process holds a file whose name ends in `suffix` open.
bool HoldsOpen(pid_t pid, const std::string& suffix) {
    for (const std::string& path : ostrel::e2e::OpenFilesUnder(pid, "/"))
        if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    return false;
}

// Windows come and go while the round looks at them; a request about one that
// has just gone is no failure of the round.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class XProbe {
public:
    XProbe() : m_display(XOpenDisplay(nullptr)) { XSetErrorHandler(&IgnoreXErrors); }
    ~XProbe() {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    bool Ready() const { return m_display != nullptr; }

    // The watched square's pixels, raw.
    std::string Probe(const ostrel::e2e::Rect& r) const {
        XImage* shot = XGetImage(m_display, DefaultRootWindow(m_display), r.x, r.y, static_cast<unsigned>(r.width),
                                 static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
        if (shot == nullptr)
            return {};
        std::string bytes(shot->data, static_cast<size_t>(shot->bytes_per_line) * shot->height);
        XDestroyImage(shot);
        return bytes;
    }

    void Click(int x, int y, int times = 1) const {
        XTestFakeMotionEvent(m_display, -1, x, y, 0);
        for (int i = 0; i < times; ++i) {
            XTestFakeButtonEvent(m_display, 1, True, 0);
            XTestFakeButtonEvent(m_display, 1, False, 0);
        }
        XFlush(m_display);
    }

    // Whether a top-level as large as the screen is shown (the player's window).
    bool PlayerShown() const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        bool shown = false;
        const int width = DisplayWidth(m_display, DefaultScreen(m_display));
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable && a.width == width)
                    shown = true;
            }
            XFree(children);
        }
        return shown;
    }

private:
    Display* m_display;
};

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// A patch's mean colour; pixels are BGRx.
Rgb MeanColour(const std::string& bytes) {
    Rgb sum;
    size_t n = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4, ++n) {
        sum.b += static_cast<unsigned char>(bytes[at]);
        sum.g += static_cast<unsigned char>(bytes[at + 1]);
        sum.r += static_cast<unsigned char>(bytes[at + 2]);
    }
    if (n == 0)
        return sum;
    return Rgb{sum.r / n, sum.g / n, sum.b / n};
}

// Whether the hue patch shows a frame of the clip (see kClipSaturation).
bool ShowsClip(const std::string& huePatch) {
    const auto [r, g, b] = MeanColour(huePatch);
    return std::max({r, g, b}) - std::min({r, g, b}) > kClipSaturation;
}

// The hue (0 to 360) of a patch's mean colour.
double MeanHue(const std::string& bytes) {
    const auto [r, g, b] = MeanColour(bytes);
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    if (hi - lo < 1e-9)
        return 0;
    double hue = 0;
    if (hi == r)
        hue = 60 * (g - b) / (hi - lo);
    else if (hi == g)
        hue = 60 * (2 + (b - r) / (hi - lo));
    else
        hue = 60 * (4 + (r - g) / (hi - lo));
    return hue < 0 ? hue + 360 : hue;
}

double HueDistance(double a, double b) {
    const double d = std::abs(a - b);
    return std::min(d, 360 - d);
}

bool WaitFor(const std::function<bool()>& done, Clock::duration timeout = kStepTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollEvery);
    }
    return true;
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "player_bench: %s\n", why.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <player pid> <X server pid> <player's logfile.txt> <clip seconds>\n",
                     argv[0]);
        return 2;
    }
    const pid_t player = std::atoi(argv[1]);
    const pid_t xserver = std::atoi(argv[2]);
    const std::string logPath = argv[3];
    const auto clipLength = std::chrono::seconds(std::atoi(argv[4]));
    const auto log = [&] { return ReadFile(logPath); };
    const auto states = [&](int state) {
        return CountOf(log(), "Enter CMyQuorvelDlg::UpdatePlaybackInfo(" + std::to_string(state) + ")");
    };

    XProbe screen;
    if (!screen.Ready())
        Fail("no X display");
    Display* probe = XOpenDisplay(nullptr);
    const auto layout =
        ostrel::e2e::LayoutForScreen(DisplayWidth(probe, DefaultScreen(probe)), DisplayHeight(probe, DefaultScreen(probe)));
    XCloseDisplay(probe);
    const auto& w = layout.window;
    const ostrel::e2e::Rect panel{w.videoFrame.x + (w.videoFrame.width - kProbeSize) / 2,
                                  w.videoFrame.y + (w.videoFrame.height - kProbeSize) / 2, kProbeSize, kProbeSize};
    // On the first colour bar, below the line that crosses the picture.
    const ostrel::e2e::Rect huePatch{w.videoFrame.x + w.videoFrame.width / 12 - kHuePatch / 2,
                                     w.videoFrame.y + w.videoFrame.height * 6 / 10, kHuePatch, kHuePatch};
    const auto centre = [](const ostrel::app::Place& p) { return std::pair{p.x + p.width / 2, p.y + p.height / 2}; };
    // Clicks a button and waits for the window's notice of the state it brings.
    const auto clickForState = [&](const ostrel::app::Place& button, int state, const char* failure) {
        const size_t before = states(state);
        const auto [x, y] = centre(button);
        screen.Click(x, y);
        if (!WaitFor([&] { return states(state) > before; }))
            Fail(failure);
    };

    if (!WaitFor([&] { return screen.PlayerShown() && states(3) > 0; }))
        Fail("the player's window and its stopped look did not come");
    std::this_thread::sleep_for(kSettle);

    // Open to first frame.
    const CpuSample playStart = SampleCpu(player, xserver);
    screen.Click(layout.RowX(), layout.RowY(0), 2);
    // Where the time goes: up to the player opening the clip's file, then to
    // its first frame on the screen.
    Clock::time_point fileOpened{};
    Clock::time_point shownPlaying{};
    const size_t playsBefore = states(1);
    std::string firstPatch;
    if (!WaitFor([&] {
            if (fileOpened == Clock::time_point{} && HoldsOpen(player, ".ts"))
                fileOpened = Clock::now();
            if (shownPlaying == Clock::time_point{} && states(1) > playsBefore)
                shownPlaying = Clock::now();
            firstPatch = screen.Probe(huePatch);
            return ShowsClip(firstPatch);
        }))
        Fail("no first frame");
    const auto firstFrame = Clock::now();
    const double firstHue = MeanHue(firstPatch);
    std::printf("open_to_first_frame_ms %.1f\n", Ms(firstFrame - playStart.when));
    if (fileOpened != Clock::time_point{})
        std::printf("click_to_file_open_ms %.1f\n", Ms(fileOpened - playStart.when));
    if (shownPlaying != Clock::time_point{})
        std::printf("click_to_playing_state_ms %.1f\n", Ms(shownPlaying - playStart.when));

    // Every change of the picture from shortly before the first clip's end
    // until well into the second; the CPU at the first clip's end.
    const size_t endsBefore = states(0);
    const auto denseFrom = firstFrame + clipLength - kWatchBeforeEnd;
    while (Clock::now() < denseFrom && states(0) == endsBefore)
        std::this_thread::sleep_for(kRestEvery);
    // Only pictures of the clip count: the bare panel that may show between
    // the two clips is part of the gap.
    std::string last = screen.Probe(panel);
    std::vector<Clock::time_point> changes{Clock::now()};
    CpuSample firstEnd{};
    Clock::time_point endSeen{};
    if (!WaitFor(
            [&] {
                std::string now = screen.Probe(panel);
                if (now != last && ShowsClip(screen.Probe(huePatch))) {
                    changes.push_back(Clock::now());
                    last = std::move(now);
                }
                if (endSeen == Clock::time_point{} && states(0) > endsBefore) {
                    firstEnd = SampleCpu(player, xserver);
                    endSeen = firstEnd.when;
                }
                return endSeen != Clock::time_point{} && Clock::now() - endSeen > kIntoSecondClip;
            },
            2 * kStepTimeout))
        Fail("the first clip did not end");
    const double played = std::chrono::duration<double>(firstEnd.when - playStart.when).count();
    std::printf("first_clip_wall_s %.2f\n", played);
    std::printf("first_clip_player_cpu_s %.2f\n", firstEnd.player - playStart.player);
    std::printf("first_clip_ui_thread_cpu_s %.3f\n", firstEnd.ui - playStart.ui);
    std::printf("first_clip_web_cpu_s %.2f\n", firstEnd.web - playStart.web);
    std::printf("first_clip_x_cpu_s %.2f\n", firstEnd.x - playStart.x);
    // The longest pause of the picture around the end, and the usual one
    // (the median) while the clip ran.
    Clock::duration gap{};
    std::vector<Clock::duration> steps;
    for (size_t i = 1; i < changes.size(); ++i) {
        gap = std::max(gap, changes[i] - changes[i - 1]);
        if (changes[i] < endSeen - 500ms)
            steps.push_back(changes[i] - changes[i - 1]);
    }
    std::sort(steps.begin(), steps.end());
    std::printf("frame_step_ms %.1f\n", steps.empty() ? 0.0 : Ms(steps[steps.size() / 2]));
    std::printf("auto_advance_gap_ms %.1f\n", Ms(gap));

    // Key-frame seeks while playing: a click on a jump button, then frames
    // until one comes from the new place. Back and forth, so the clip never ends.
    for (int i = 0; i < kSeeks; ++i) {
        const auto& button = i % 2 == 0 ? w.forward : w.backward;
        const auto [x, y] = centre(button);
        double hue = MeanHue(screen.Probe(huePatch));
        const auto clicked = Clock::now();
        screen.Click(x, y);
        const bool landed = WaitFor(
            [&] {
                const double now = MeanHue(screen.Probe(huePatch));
                const bool jumped = HueDistance(now, hue) > kSeekHueJump;
                hue = now;
                return jumped;
            },
            10s);
        if (landed)
            std::printf("seek_playing_ms %.1f\n", Ms(Clock::now() - clicked));
        else
            std::printf("seek_playing_ms timeout\n");
        std::this_thread::sleep_for(1s);
    }

    // Key-frame seeks while paused: a click on a jump button, then the new frame.
    clickForState(w.play, kPausedState, "no pause");
    std::this_thread::sleep_for(1s);
    for (int i = 0; i < kSeeks; ++i) {
        const auto& button = i % 2 == 0 ? w.forward : w.backward;
        const auto [x, y] = centre(button);
        const std::string before = screen.Probe(panel);
        const auto clicked = Clock::now();
        screen.Click(x, y);
        if (WaitFor([&] { return screen.Probe(panel) != before; }, 10s))
            std::printf("seek_paused_ms %.1f\n", Ms(Clock::now() - clicked));
        else
            std::printf("seek_paused_ms timeout\n");
        std::this_thread::sleep_for(500ms);
    }

    // Open to first frame once the player has played before: the first
    // clip again, from the paused second one. Its first frame is a picture
    // other than the paused one, of the hue the first clip began with.
    {
        const std::string paused = screen.Probe(panel);
        const auto clicked = Clock::now();
        screen.Click(layout.RowX(), layout.RowY(0), 2);
        if (WaitFor(
                [&] {
                    const std::string now = screen.Probe(panel);
                    const std::string patch = screen.Probe(huePatch);
                    return now != paused && ShowsClip(patch) && HueDistance(MeanHue(patch), firstHue) < kSameHue;
                },
                10s))
            std::printf("warm_open_to_first_frame_ms %.1f\n", Ms(Clock::now() - clicked));
        std::this_thread::sleep_for(1s);
    }

    // The stopped player at rest.
    clickForState(w.stop, kStoppedState, "no stop");
    std::this_thread::sleep_for(kSettle);
    const CpuSample idleStart = SampleCpu(player, xserver);
    std::this_thread::sleep_for(kIdleSpan);
    const CpuSample idleEnd = SampleCpu(player, xserver);
    const double span = std::chrono::duration<double>(idleEnd.when - idleStart.when).count();
    std::printf("idle_span_s %.1f\n", span);
    std::printf("idle_player_cpu_s %.3f\n", idleEnd.player - idleStart.player);
    std::printf("idle_web_cpu_s %.3f\n", idleEnd.web - idleStart.web);
    std::printf("idle_x_cpu_s %.3f\n", idleEnd.x - idleStart.x);
    return 0;
}
