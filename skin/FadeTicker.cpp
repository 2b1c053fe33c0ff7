#include "skin/FadeTicker.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/core/WinApi.h"

namespace ostrel::skin {
namespace {

struct Joined {
    HWND window;
    UINT_PTR id;
};

struct Ticker {
    std::vector<Joined> windows;
    UINT_PTR timer = 0;  // the thread timer of the beat; 0 while none runs
};

Ticker& TheTicker() {
    static Ticker ticker;
    return ticker;
}

void DropGone(Ticker& ticker) {
    std::erase_if(ticker.windows, [](const Joined& j) { return !IsWindow(j.window); });
}

void StopIfIdle(Ticker& ticker) {
    if (!ticker.windows.empty() || ticker.timer == 0) return;
    KillTimer(nullptr, ticker.timer);
    ticker.timer = 0;
}

void OnTick(HWND, UINT, UINT_PTR, DWORD) {
    Ticker& ticker = TheTicker();
    // A window may leave, or make others leave, while it handles its tick.
    const std::vector<Joined> now = ticker.windows;
    for (const Joined& j : now) {
        const bool stillJoined = std::any_of(ticker.windows.begin(), ticker.windows.end(),
                                             [&](const Joined& k) { return k.window == j.window; });
        if (stillJoined && IsWindow(j.window)) SendMessage(j.window, WM_TIMER, j.id, 0);
    }
    DropGone(ticker);
    StopIfIdle(ticker);
}

}  // namespace

void JoinFadeTicker(HWND window, UINT_PTR id, UINT periodMs) {
    Ticker& ticker = TheTicker();
    // Windows that went without leaving (the window layer shut down between
    // two uses) are forgotten, and with them a beat that went along.
    DropGone(ticker);
    if (ticker.windows.empty() && ticker.timer != 0) {
        KillTimer(nullptr, ticker.timer);
        ticker.timer = 0;
    }
    if (std::none_of(ticker.windows.begin(), ticker.windows.end(),
                     [&](const Joined& j) { return j.window == window; })) {
        ticker.windows.push_back(Joined{window, id});
    }
    if (ticker.timer == 0) ticker.timer = SetTimer(nullptr, 0, periodMs, OnTick);
}

void LeaveFadeTicker(HWND window) {
    Ticker& ticker = TheTicker();
    std::erase_if(ticker.windows, [&](const Joined& j) { return j.window == window; });
    StopIfIdle(ticker);
}

}  // namespace ostrel::skin
