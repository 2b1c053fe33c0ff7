#pragma once

// For tests of real windows under Xvfb: running the window layer's loop until
// something holds, and reading pixels back from the X server's screen, where
// the video's own X window shows (the window layer's surfaces do not have it).
// UI thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/WinTypes.h"

namespace ostrel::media::testing {

// Runs the window layer's loop until done() answers true; false when a
// watchdog of 20 seconds ran out first.
bool RunLoopUntil(const std::function<bool()>& done);

class CScreenReader {
public:
    CScreenReader();
    ~CScreenReader();
    CScreenReader(const CScreenReader&) = delete;
    CScreenReader& operator=(const CScreenReader&) = delete;

    // Whether the display could be opened.
    bool IsOpen() const { return m_display != nullptr; }
    // The screen's pixel (0x00RRGGBB) at a point of the top-level window
    // `top` (its surface pixels); 0xFFFFFFFF when it cannot be read.
    uint32_t Pixel(HWND top, int x, int y) const;
    // How many X windows there are inside the top-level window's own.
    int NativeChildren(HWND top) const;
    // Those windows' ids, bottom first.
    std::vector<unsigned long> NativeChildIds(HWND top) const;
    // A white window of another client over the whole top-level window
    // (its pixels lost underneath), and its going away again.
    uint32_t Cover(HWND top, int width, int height) const;
    void Uncover(uint32_t cover) const;

private:
    void* m_display = nullptr;  // Xlib's Display, kept out of this header
};

}  // namespace ostrel::media::testing
