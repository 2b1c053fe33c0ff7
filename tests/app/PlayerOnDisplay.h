#pragma once

// The real `ostrel` on the test's X display (Xvfb): a player process with its
// own runtime folder, profile and log, and a fixture that reads the screen,
// waits on the X connection under a watchdog, and clicks with xdotool. Skips
// without a display.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/WindowLayout.h"
#include "tests/app/LayoutTestSupport.h"

// Xlib's macros (None, Bool, Status) clash with everything else: last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace ostrel::app::test::display {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kWatchdog = std::chrono::seconds(30);
// A hang guard, not a speed goal: the plain player ends in well under a
// second, but the sanitized one's exit includes LeakSanitizer's scan of its
// whole heap, which took 2.5 s on a loaded CI machine.
constexpr auto kCloseLimit = std::chrono::seconds(5);
constexpr int kPollMs = 100;

struct Rgb {
    int r, g, b;
};

// Where the shipped skin puts everything on a screen of this size.
inline ostrel::app::WindowLayout ShippedLayout(int width, int height) {
    using namespace ostrel::app::test;
    return ComputeWindowLayout(width, height, ShippedSkin(), kTitleWidth, kTitleHeight);
}

class PlayerProcess {
public:
    PlayerProcess(const std::string& executable, const fs::path& home) {
        const std::string runtime = "XDG_RUNTIME_DIR=" + (home / "runtime").string();
        const std::string config = "XDG_CONFIG_HOME=" + (home / "config").string();
        std::vector<std::string> env{runtime, config, "NO_AT_BRIDGE=1"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = executable;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
        if (posix_spawn(&m_pid, executable.c_str(), &actions, nullptr, argv, envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        m_pidfd = m_pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0)) : -1;
    }
    ~PlayerProcess() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            Wait(std::chrono::seconds(5));
        }
        if (m_pidfd >= 0) close(m_pidfd);
    }
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    bool Started() const { return m_pid > 0 && m_pidfd >= 0; }
    pid_t Pid() const { return m_pid; }
    // The exit code once the process ended within `limit`; -1 otherwise.
    int Wait(Clock::duration limit) {
        if (m_reaped) return m_exitCode;
        pollfd p{m_pidfd, POLLIN, 0};
        const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count());
        if (poll(&p, 1, ms) != 1) return -1;
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid) return -1;
        m_reaped = true;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_exitCode;
    }
    void Kill() { kill(m_pid, SIGKILL); }

private:
    pid_t m_pid = -1;
    int m_pidfd = -1;
    bool m_reaped = false;
    int m_exitCode = -1;
};

class PlayerExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || !(m_display = XOpenDisplay(nullptr))) GTEST_SKIP() << "no X display";
        // Short: the instance socket's path must fit a socket address.
        m_home = fs::temp_directory_path() / ("ostrel-exe-" + std::to_string(getpid()));
        fs::remove_all(m_home);
        fs::create_directories(m_home / "runtime");
        fs::create_directories(m_home / "config");
        fs::permissions(m_home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(m_home / "logfile.txt");  // the player logs only into a file that exists
        const int screen = DefaultScreen(m_display);
        m_layout = ShippedLayout(DisplayWidth(m_display, screen), DisplayHeight(m_display, screen));
    }
    void TearDown() override {
        if (m_display) XCloseDisplay(m_display);
        fs::remove_all(m_home);
    }

    Rgb PixelAt(int x, int y) {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return {-1, -1, -1};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF)};
    }
    // Waits until `ready` holds, waking on the X connection; false at the watchdog.
    bool WaitUntil(const std::function<bool()>& ready) {
        const auto deadline = Clock::now() + kWatchdog;
        while (!ready()) {
            if (Clock::now() > deadline) return false;
            pollfd p{ConnectionNumber(m_display), POLLIN, 0};
            poll(&p, 1, kPollMs);
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
            }
        }
        return true;
    }
    static bool IsRed(Rgb c) { return c.r > 150 && c.g < 80 && c.b < 80; }
    static bool IsLight(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
    // The skin is on screen: the title's red mark and the play button's red ring.
    bool SkinShows() {
        return IsRed(PixelAt(m_layout.title.x + 21, m_layout.title.y + 28)) &&
               IsRed(PixelAt(m_layout.play.x + 28, m_layout.play.y + 8));
    }
    std::string Log() {
        std::ifstream in(m_home / "logfile.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs xdotool with these arguments: true when it succeeded.
    static bool Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    bool Click(int x, int y) { return Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}); }
    void ClickCentre(const ostrel::app::Place& p) {
        ASSERT_TRUE(Click(p.x + p.width / 2, p.y + p.height / 2)) << "xdotool";
    }

    Display* m_display = nullptr;
    fs::path m_home;
    ostrel::app::WindowLayout m_layout;
};

}  // namespace ostrel::app::test::display
