/*
 * Starts a private Xvfb server and opens an Xlib connection to it, then reads pixels and the list
 * of top-level windows through that connection. The constructor runs its steps in order: start
 * Xvfb with its stdout piped, read the display number it prints, install the error handler, and
 * open the display. Any failure sets m_error and leaves m_connection null, so Ready() is false and
 * Grab, TopLevels and CoverScreen return an empty result or 0. The destructor closes the
 * connection before it stops the server.
 */
#include "tests/e2e/support/PrivateDisplay.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <chrono>
#include <csignal>

// Last: Xlib defines macros (None, Status, Bool) that clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ostrel::e2e {
namespace {

// Xvfb has this long to print its display number before the constructor gives up.
constexpr auto kServerStartTimeout = std::chrono::seconds(20);

// Windows come and go while the test looks at them; a request about one that
// has just gone is not a failure of the test.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// A window property's items (8- or 32-bit as `format` says), empty when the
// window has none of that name and type. 32-bit items come as longs.
struct Property {
    // Holds count items of itemSize bytes each, so a 32-bit property of one item takes
    // sizeof(long) bytes here.
    std::vector<unsigned char> bytes;
    int format = 0;
    unsigned long count = 0;
};

// `items` is the number of 32-bit units asked for: 1024 allows a name of up to 4096 bytes. A
// failed call, a null result or zero items leaves the property empty with count 0.
Property ReadProperty(Display* display, Window window, const char* name, Atom type, long items) {
    Property property;
    Atom actualType = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, items, False, type, &actualType,
                           &property.format, &property.count, &after, &data) != Success ||
        data == nullptr)
        return property;
    // Xlib hands 32-bit items back in longs, which are 8 bytes on a 64-bit host, so the copy has
    // to use sizeof(long). 8-bit items are 1 byte each.
    const size_t itemSize = property.format == 32 ? sizeof(long) : static_cast<size_t>(property.format / 8);
    property.bytes.assign(data, data + itemSize * property.count);
    XFree(data);
    return property;
}

std::string WindowName(Display* display, Window window) {
    // The UTF-8 _NET_WM_NAME is tried first. XFetchName, which reads WM_NAME, is used only when
    // that is empty; a window with neither name yields "".
    const Property name =
        ReadProperty(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 1024);
    if (!name.bytes.empty())
        return std::string(name.bytes.begin(), name.bytes.end());
    std::string legacyName;
    char* legacy = nullptr;
    if (XFetchName(display, window, &legacy) && legacy != nullptr) {
        legacyName = legacy;
        XFree(legacy);
    }
    return legacyName;
}

long WindowPid(Display* display, Window window) {
    const Property pid = ReadProperty(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    long value = 0;
    // Only one 32-bit item counts as a pid. Any other shape gives 0, the "does not say" value of
    // TopLevel::pid.
    if (pid.format == 32 && pid.count == 1)
        std::memcpy(&value, pid.bytes.data(), sizeof value);
    return value;
}

}  // namespace

// Keeps Display, an Xlib type, out of the header. Its destructor closes the connection only when
// one was opened.
struct PrivateDisplay::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

PrivateDisplay::PrivateDisplay(int width, int height) : m_width(width), m_height(height) {
    // For example, 1280 and 720 give "1280x720x24". The depth of 24 makes each pixel 0xRRGGBB once
    // Grab masks it.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    ChildProcess::Options options;
    // With -displayfd 1, Xvfb picks a free display number and writes it to its stdout, which is
    // the pipe. -noreset keeps the server up when its last client disconnects.
    options.argv = {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    options.stdoutToPipe = true;
    m_server = std::make_unique<ChildProcess>(options);
    if (!m_server->Started()) {
        m_error = "Xvfb could not be started";
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    const auto number = m_server->ReadStdoutLine(kServerStartTimeout);
    // The result is nullopt on timeout or when the pipe ends, and also counts as a failure when
    // the line is empty.
    if (!number || number->empty()) {
        m_error = "Xvfb did not report a display";
        return;
    }
    // A reported "12" becomes the DISPLAY value ":12".
    m_name = ":" + *number;
    // The handler applies to the whole process. It is installed before the first request, so
    // errors about windows that have vanished do not end the test.
    XSetErrorHandler(&IgnoreXErrors);
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(m_name.c_str());
    if (connection->display == nullptr) {
        m_error = "cannot connect to Xvfb at " + m_name;
        return;
    }
    // Set only after XOpenDisplay succeeds, so Ready() means there is a live connection.
    m_connection = std::move(connection);
}

PrivateDisplay::~PrivateDisplay() {
    // The connection is closed before SIGTERM is sent. If Xvfb outlives the 5-second wait, the
    // ChildProcess destructor kills it.
    m_connection.reset();
    if (m_server && m_server->Started()) {
        m_server->Signal(SIGTERM);
        m_server->WaitForExit(std::chrono::seconds(5));
    }
}

Image PrivateDisplay::Grab(const Rect& rect) const {
    Image image;
    if (!m_connection)
        return image;
    // The rect is clipped to the screen. For example, x = -10 with width 30 gives x0 = 0 and x1 =
    // 20, so the image is 20 pixels wide. A rect entirely off screen returns an empty image.
    const int x0 = std::max(0, rect.x);
    const int y0 = std::max(0, rect.y);
    const int x1 = std::min(m_width, rect.x + rect.width);
    const int y1 = std::min(m_height, rect.y + rect.height);
    if (x1 <= x0 || y1 <= y0)
        return image;
    Display* display = m_connection->display;
    XImage* shot = XGetImage(display, DefaultRootWindow(display), x0, y0, static_cast<unsigned>(x1 - x0),
                             static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return image;
    image.width = x1 - x0;
    image.height = y1 - y0;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF);
    XDestroyImage(shot);
    return image;
}

std::vector<TopLevel> PrivateDisplay::TopLevels() const {
    std::vector<TopLevel> out;
    if (!m_connection)
        return out;
    Display* display = m_connection->display;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree lists the root's children from bottom to top, so `out` keeps stacking order with
    // the front window last.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // Skips windows that cannot be queried, such as ones that went away during the loop, and
        // skips InputOnly windows, which have no pixels.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.c_class == InputOnly)
            continue;
        TopLevel top;
        top.id = children[i];
        top.name = WindowName(display, children[i]);
        top.rect = {attributes.x, attributes.y, attributes.width, attributes.height};
        // IsViewable requires the window and all its ancestors to be mapped.
        top.viewable = attributes.map_state == IsViewable;
        top.pid = WindowPid(display, children[i]);
        out.push_back(std::move(top));
    }
    if (children != nullptr)
        XFree(children);
    return out;
}

unsigned long PrivateDisplay::CoverScreen() {
    if (!m_connection)
        return 0;
    Display* display = m_connection->display;
    const int screen = DefaultScreen(display);
    // The cover has no border and a white background, and it spans the whole screen.
    const Window cover =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(m_width),
                            static_cast<unsigned>(m_height), 0, BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, cover, "e2e cover");
    XMapRaised(display, cover);
    // XSync waits until the server has handled the map, so a grab that follows sees the cover. The
    // window is not destroyed here; it goes when the connection closes.
    XSync(display, False);
    return cover;
}

bool PrivateDisplay::SaveScreenshot(const std::string& path) const {
    if (!Ready())
        return false;
    // Succeeds only when import exits with code 0.
    return RunCommand({"import", "-display", m_name, "-window", "root", path}).status.Clean();
}

}  // namespace ostrel::e2e
