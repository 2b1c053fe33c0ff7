#pragma once

// An X server of the test's own (Xvfb), with a connection of the test to read
// its pixels and windows. A private server per test keeps one test's
// synthetic input, focus and leftovers away from every other. Test thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/support/Process.h"

namespace ostrel::e2e {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int CenterX() const { return x + width / 2; }
    int CenterY() const { return y + height / 2; }
};

// Pixels as 0xRRGGBB, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Empty() const { return pixels.empty(); }
};

// A top-level window on the screen, in stacking order (the front one last).
struct TopLevel {
    unsigned long id = 0;
    std::string name;
    Rect rect;
    bool viewable = false;
    long pid = 0;  // the client's process (_NET_WM_PID), 0 when it does not say
};

class PrivateDisplay {
public:
    PrivateDisplay(int width, int height);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // False when Xvfb could not be started or reached; Error() says why.
    bool Ready() const { return m_connection != nullptr; }
    const std::string& Error() const { return m_error; }
    // The DISPLAY value of this server, such as ":12".
    const std::string& Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The screen's pixels in `rect` (clipped to the screen).
    Image Grab(const Rect& rect) const;
    // The top-level windows, bottom to top.
    std::vector<TopLevel> TopLevels() const;
    // Maps a plain window of the test over the whole screen, above every
    // other, and returns its id; it lives as long as this object.
    unsigned long CoverScreen();
    // A PNG of the whole screen, taken with ImageMagick's import.
    bool SaveScreenshot(const std::string& path) const;

private:
    struct Connection;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<Connection> m_connection;
    std::string m_name;
    std::string m_error;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace ostrel::e2e
