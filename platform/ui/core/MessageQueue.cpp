// Sent and posted messages, the queue's order, timers, and the loops.

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <glib.h>

#include "platform/os/Clock.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WindowInternal.h"

namespace ostrel::ui {
namespace {

struct Posted {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    PostedPayloadRelease release = nullptr;
    DWORD time = 0;
};

struct TimerEntry {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;
};

constexpr UINT kMinTimerMs = 10;          // shorter periods are raised to this: a 0 ms timer would spin the loop
constexpr UINT kMaxTimerMs = 0x7FFFFFFF;

std::mutex g_postMutex;
std::deque<Posted> g_posted;               // guarded by g_postMutex

// The backend other threads wake. Posters read and call it under the lock, so
// a backend being replaced is freed only once no poster can still be inside
// its Wake. Wake must stay short and never call back into the core.
std::mutex g_wakeMutex;
Backend* g_wakeTarget = nullptr;           // guarded by g_wakeMutex

void WakeBackend() {
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    if (g_wakeTarget) g_wakeTarget->Wake();
}

// Owns the installed backend (UI thread). Its destruction at exit also takes
// the backend out of the posters' reach before freeing it.
class InstalledBackend {
public:
    ~InstalledBackend() { Replace(nullptr); }
    Backend* Get() const { return m_backend.get(); }
    // Publishes `next` to posters first, then frees the old backend.
    void Replace(std::unique_ptr<Backend> next) {
        std::unique_ptr<Backend> old = std::move(m_backend);
        m_backend = std::move(next);
        {
            std::lock_guard<std::mutex> lock(g_wakeMutex);
            g_wakeTarget = m_backend.get();
        }
        old.reset();
    }

private:
    std::unique_ptr<Backend> m_backend;
};

InstalledBackend g_backend;
std::thread::id g_uiThread;                // UI thread
std::vector<TimerEntry> g_timers;          // UI thread
UINT_PTR g_nextThreadTimerId = 0x7000;
bool g_quit = false;
int g_quitCode = 0;
MSG g_lastRetrieved;                       // UI thread

bool PopPosted(Posted* out) {
    std::lock_guard<std::mutex> lock(g_postMutex);
    if (g_posted.empty()) return false;
    *out = g_posted.front();
    g_posted.pop_front();
    return true;
}

void DropAllPosted() {
    Posted p;
    while (PopPosted(&p)) {
        if (p.release) p.release(p.wParam, p.lParam);
    }
}

bool FireOneTimer() {
    const uint64_t now = core::detail::Now();
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                  [](const TimerEntry& t) { return t.hwnd && !core::detail::Get(t.hwnd); }),
                   g_timers.end());
    auto due = g_timers.end();
    for (auto it = g_timers.begin(); it != g_timers.end(); ++it) {
        if (it->due <= now && (due == g_timers.end() || it->due < due->due)) due = it;
    }
    if (due == g_timers.end()) return false;
    due->due = now + due->elapse;  // the next tick counts from now: ticks never pile up
    MSG msg;
    msg.hwnd = due->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = due->id;
    msg.lParam = reinterpret_cast<LPARAM>(due->proc);
    msg.time = static_cast<DWORD>(now);
    ::GetCursorPos(&msg.pt);
    if (due->proc) {
        core::detail::NoteRetrieved(msg);
        due->proc(due->hwnd, WM_TIMER, due->id, msg.time);
    } else {
        core::detail::DispatchQueued(msg);
    }
    return true;
}

}  // namespace

void SetBackend(std::unique_ptr<Backend> backend) {
    core::detail::EnsureUiThread();
    if (g_backend.Get()) core::ShutdownWindowLayer();
    g_backend.Replace(std::move(backend));
}

Backend& GetBackend() {
    if (Backend* backend = g_backend.Get()) return *backend;
    // A stand-in would be worse than stopping: the headless backend's clock
    // stands still and nothing would ever reach the screen.
    g_error("window layer: no backend installed (SetBackend must come before the first window call)");
}

bool RunModalLoop(const std::function<bool()>& keepRunning) {
    core::detail::CancelModeForModalLoop();
    const bool ended = GetBackend().RunUntil([&] { return g_quit || !keepRunning(); });
    return ended;
}

int RunMessageLoop() {
    const bool ended = GetBackend().RunUntil([] { return g_quit; });
    if (!ended) return -1;
    g_quit = false;
    return g_quitCode;
}

void PumpPendingMessages() {
    while (core::DispatchPendingWork()) {
    }
}

}  // namespace ostrel::ui

namespace ostrel::ui::core::detail {

void EnsureUiThread() {
    if (g_uiThread == std::thread::id()) {
        g_uiThread = std::this_thread::get_id();
    } else if (g_uiThread != std::this_thread::get_id()) {
        // Windows belong to one thread; a call from another one is a bug in the caller.
        std::abort();
    }
}

uint64_t Now() { return os::GetTickCountMs(); }

void NoteRetrieved(const MSG& msg) { g_lastRetrieved = msg; }

const MSG& LastRetrieved() { return g_lastRetrieved; }

void DispatchQueued(MSG& msg) {
    if (msg.hwnd && !Get(msg.hwnd)) return;
    NoteRetrieved(msg);
    if (FrameworkPreTranslate(&msg)) return;
    if (!msg.hwnd) return;
    if (Window* w = Get(msg.hwnd)) Call(w, msg.message, msg.wParam, msg.lParam);
}

void KillWindowTimers(Window* w) {
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                  [&](const TimerEntry& t) {
                                      Window* tw = Get(t.hwnd);
                                      return tw && IsAncestorOrSelf(w, tw);
                                  }),
                   g_timers.end());
}

}  // namespace ostrel::ui::core::detail

namespace ostrel::ui::core {

bool HasPendingWork() {
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        if (!g_posted.empty()) return true;
    }
    return detail::HasPendingInput() || detail::HasPendingPaint() || MillisecondsUntilNextTimer() == 0;
}

bool DispatchPendingWork() {
    detail::EnsureUiThread();
    Posted p;
    if (PopPosted(&p)) {
        if (p.hwnd && !detail::Get(p.hwnd)) {
            if (p.release) p.release(p.wParam, p.lParam);
            return true;
        }
        MSG msg;
        msg.hwnd = p.hwnd;
        msg.message = p.message;
        msg.wParam = p.wParam;
        msg.lParam = p.lParam;
        msg.time = p.time;
        ::GetCursorPos(&msg.pt);
        detail::DispatchQueued(msg);
        return true;
    }
    if (detail::DispatchOneInput()) return true;
    if (detail::Window* w = detail::FindWindowToPaint()) {
        detail::PaintWindow(w);
        return true;
    }
    if (detail::DispatchHover(detail::Now())) return true;
    return FireOneTimer();
}

long long MillisecondsUntilNextTimer() {
    const uint64_t now = detail::Now();
    long long best = detail::MillisecondsUntilHover(now);
    for (const auto& t : g_timers) {
        const long long left = t.due <= now ? 0 : static_cast<long long>(t.due - now);
        if (best < 0 || left < best) best = left;
    }
    return best;
}

void ShutdownWindowLayer() {
    detail::EnsureUiThread();
    detail::ShutdownTree();
    DropAllPosted();
    g_timers.clear();
    detail::ResetInput();
    g_quit = false;
    g_lastRetrieved = MSG{};
}

}  // namespace ostrel::ui::core

using namespace ostrel::ui;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    core::detail::EnsureUiThread();
    core::detail::Window* w = core::detail::Get(hwnd);
    return w ? core::detail::Call(w, message, wParam, lParam) : 0;
}

BOOL PostMessageOwned(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PostedPayloadRelease release) {
    Posted p;
    p.hwnd = hwnd;
    p.message = message;
    p.wParam = wParam;
    p.lParam = lParam;
    p.release = release;
    p.time = static_cast<DWORD>(ostrel::os::GetTickCountMs());
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        g_posted.push_back(p);
    }
    WakeBackend();
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageOwned(hwnd, message, wParam, lParam, nullptr);
}

void PostQuitMessage(int exitCode) {
    g_quit = true;
    g_quitCode = exitCode;
    WakeBackend();
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    core::detail::EnsureUiThread();
    if (hwnd && !core::detail::Get(hwnd)) return 0;
    if (!hwnd) id = g_nextThreadTimerId++;
    const UINT elapse = std::clamp(elapseMs, kMinTimerMs, kMaxTimerMs);
    const uint64_t due = core::detail::Now() + elapse;
    for (auto& t : g_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = due;
            return id ? id : 1;
        }
    }
    g_timers.push_back(TimerEntry{hwnd, id, elapse, proc, due});
    GetBackend().Wake();  // a loop waiting on an earlier deadline must recompute it
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    core::detail::EnsureUiThread();
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
                           [&](const TimerEntry& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == g_timers.end()) return FALSE;
    g_timers.erase(it);
    return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(ostrel::os::GetTickCountMs()); }
