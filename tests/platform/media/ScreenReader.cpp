/*
 * Helpers for tests of real windows on an X display: a loop runner bounded by a watchdog, and a
 * reader with its own Xlib connection. The reader samples screen pixels, lists the X windows
 * inside a top-level window and lays another client's window over it. Each query first maps the
 * window layer's handle to its X id through GTK.
 */
#include "tests/platform/media/ScreenReader.h"

#include <glib.h>

#include "platform/ui/core/Backend.h"
#include "platform/ui/gtk/GtkBackend.h"

// Xlib's macros (None, Bool, Status) must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace ostrel::media::testing {
namespace {

constexpr unsigned kWatchdogSeconds = 20;
// Pixel masks its result to 24 bits, so this value can never be a real colour.
constexpr uint32_t kUnreadable = 0xFFFFFFFFu;

// Zero when the handle has no GTK window, or when that window has no GDK window yet, e.g. before
// it is realized.
Window XidOf(HWND top) {
    GtkWindow* window = ui::gtk::GetNativeWindow(top);
    GdkWindow* gdk = window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    return gdk != nullptr ? gdk_x11_window_get_xid(gdk) : 0;
}

}  // namespace

bool RunLoopUntil(const std::function<bool()>& done) {
    bool expired = false;
    const guint watchdog = g_timeout_add_seconds(
        kWatchdogSeconds,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    // The flag is checked before done(), so an expired watchdog ends the loop even if done() never
    // holds.
    ui::GetBackend().RunUntil([&] { return expired || done(); });
    if (!expired) {
        // Removed only when it has not fired: a fired source is already gone, and a live one would
        // later write to this function's dead flag.
        g_source_remove(watchdog);
    }
    return !expired;
}

CScreenReader::CScreenReader() : m_display(XOpenDisplay(nullptr)) {}

CScreenReader::~CScreenReader() {
    if (m_display != nullptr) {
        XCloseDisplay(static_cast<Display*>(m_display));
    }
}

uint32_t CScreenReader::Pixel(HWND top, int x, int y) const {
    auto* display = static_cast<Display*>(m_display);
    const Window window = XidOf(top);
    if (display == nullptr || window == 0) {
        return kUnreadable;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // Reading from the root window at the translated point yields what the screen shows there,
    // including the video's child window or any window lying over it.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XImage* image = XGetImage(display, DefaultRootWindow(display), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return kUnreadable;
    }
    const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0x00FFFFFFul);
    XDestroyImage(image);
    return pixel;
}

int CScreenReader::NativeChildren(HWND top) const {
    auto* display = static_cast<Display*>(m_display);
    if (display == nullptr || XidOf(top) == 0) {
        return -1;
    }
    return static_cast<int>(NativeChildIds(top).size());
}

std::vector<unsigned long> CScreenReader::NativeChildIds(HWND top) const {
    auto* display = static_cast<Display*>(m_display);
    const Window window = XidOf(top);
    std::vector<unsigned long> ids;
    if (display == nullptr || window == 0) {
        return ids;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    if (children != nullptr) {
        ids.assign(children, children + count);
        XFree(children);
    }
    return ids;
}

uint32_t CScreenReader::Cover(HWND top, int width, int height) const {
    auto* display = static_cast<Display*>(m_display);
    const Window window = XidOf(top);
    if (display == nullptr || window == 0) {
        return 0;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager from moving or decorating the cover, so it lies
    // exactly over the top-level window at its root position.
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window cover = XCreateWindow(display, DefaultRootWindow(display), rootX, rootY,
                                       static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    return static_cast<uint32_t>(cover);
}

void CScreenReader::Uncover(uint32_t cover) const {
    auto* display = static_cast<Display*>(m_display);
    if (display != nullptr && cover != 0) {
        XDestroyWindow(display, cover);
        // Synced so the destroy, and the exposure it causes below, reach the server at once.
        XSync(display, False);
    }
}

}  // namespace ostrel::media::testing
