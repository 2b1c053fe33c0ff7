#pragma once

// The input state shared by the core's input files: Input.cpp (the event
// queue, hit-testing, hover and leave tracking), CaptureFocus.cpp (capture,
// focus and activation) and SystemMetrics.cpp. Not for use outside
// platform/ui/core. UI thread only.

#include <array>
#include <cstdint>
#include <deque>
#include <map>

#include "platform/ui/core/WindowInternal.h"

namespace ostrel::ui::core::detail {

inline constexpr UINT kDoubleClickMs = 500;
inline constexpr int kDoubleClickDistance = 4;  // SM_CXDOUBLECLK: the second click may be this far from the first
inline constexpr DWORD kDefaultHoverMs = 400;
inline constexpr int kHoverDistance = 4;        // moving further restarts the hover time

enum class EventKind { Move, Button, Wheel, Leave, Key };

struct InputEvent {
    EventKind kind = EventKind::Move;
    HWND top = nullptr;
    POINT point{};
    MouseButton button = MouseButton::Left;
    bool down = false;
    int delta = 0;
    int vk = 0;
    uint32_t character = 0;
    bool repeat = false;
    uint64_t time = 0;  // when the backend reported it: double clicks are timed by it
};

struct ClickMemory {
    HWND hwnd = nullptr;
    MouseButton button = MouseButton::Left;
    uint64_t tick = 0;
    POINT screen{};
    bool armed = false;
};

struct InputState {
    std::deque<InputEvent> queue;
    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;
    std::map<HWND, HWND> savedFocus;  // top-level -> its focus window when it was deactivated
    HWND under = nullptr;             // client area the pointer is over (no capture taken into account)
    HWND leaveTrack = nullptr;
    HWND hoverTrack = nullptr;
    uint64_t hoverStart = 0;
    DWORD hoverTime = kDefaultHoverMs;
    POINT hoverPoint{};
    std::array<BYTE, 256> keys{};
    POINT cursor{};
    bool cursorKnown = false;
    ClickMemory click;
};

// The one input state of the UI thread.
InputState& S();

// Whether `h` is a live window inside `ancestor` (or `ancestor` itself).
bool Inside(const Window* ancestor, HWND h);

}  // namespace ostrel::ui::core::detail
