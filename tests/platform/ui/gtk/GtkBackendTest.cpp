// The gtk backend on a real X display (Xvfb): windows appear where the core
// puts them and show what the core painted, X input reaches the right window,
// and the loop wakes for other threads. Skips without a display.
//
// Every wait runs the real loop until a condition holds, under a watchdog.

#include "platform/ui/gtk/GtkBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/controls/AfxCtrls.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"
#include "tests/support/HeadlessBackendForTests.h"

// Xlib's macros (None, Bool, Status) clash with everything else: last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace ostrel::ui::gtk {
namespace {

constexpr unsigned kWatchdogSeconds = 15;
constexpr UINT kCrossThreadMessage = WM_APP + 7;
constexpr UINT kThrowingMessage = WM_APP + 8;
const char* const kPanelClass = "GtkTestPanel";

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> g_seen;

// What the windows heard, for failure messages.
std::string Heard() {
    std::string out;
    for (const Seen& s : g_seen) {
        char line[96];
        std::snprintf(line, sizeof line, "\n  %p 0x%04x %#lx %#lx", static_cast<void*>(s.hwnd), s.message,
                      static_cast<unsigned long>(s.wParam), static_cast<unsigned long>(s.lParam));
        out += line;
    }
    return out;
}

bool IsRecorded(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_CLOSE || m == WM_SYSCOMMAND || m == WM_KEYDOWN ||
           m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR || m == kCrossThreadMessage ||
           m == WM_MOUSEMOVE || m == WM_MOUSELEAVE || m == WM_CANCELMODE || m == WM_CAPTURECHANGED ||
           m == WM_ACTIVATE || m == WM_LBUTTONDBLCLK || m == WM_MOUSEWHEEL || m == WM_SIZE || m == WM_TIMER;
}

// A window that fills itself with the colour kept in its user data.
LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsRecorded(message)) g_seen.push_back({hwnd, message, wParam, lParam});
    switch (message) {
        case kThrowingMessage:
            throw std::runtime_error("handler failed");
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client{};
            GetClientRect(hwnd, &client);
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(hwnd, GWLP_USERDATA)));
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_CLOSE:
            return 0;  // the test decides when windows go
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

bool Watched(const std::function<bool()>& done) {
    bool expired = false;
    // The watchdog goes with this frame, also when the loop throws.
    struct Watchdog {
        guint id;
        bool* expired;
        ~Watchdog() {
            if (!*expired) g_source_remove(id);
        }
    } watchdog{g_timeout_add_seconds(
                   kWatchdogSeconds,
                   [](gpointer flag) -> gboolean {
                       *static_cast<bool*>(flag) = true;
                       return G_SOURCE_REMOVE;
                   },
                   &expired),
               &expired};
    GetBackend().RunUntil([&] { return expired || done(); });
    return !expired;
}

struct Tree {
    HWND top = nullptr;
    HWND children[3] = {};
};

constexpr RECT kTopRect{100, 120, 420, 360};
constexpr RECT kChildRects[3] = {{10, 10, 110, 90}, {120, 40, 220, 200}, {230, 100, 310, 230}};
constexpr COLORREF kTopColour = RGB(40, 40, 48);
constexpr COLORREF kChildColours[3] = {RGB(200, 30, 30), RGB(30, 180, 60), RGB(40, 60, 220)};

Tree BuildTree(const RECT& topRect = kTopRect) {
    Tree t;
    t.top = CreateWindowEx(0, kPanelClass, "gtk test", WS_POPUP | WS_SYSMENU, topRect.left, topRect.top,
                           topRect.right - topRect.left, topRect.bottom - topRect.top, nullptr, nullptr, nullptr,
                           nullptr);
    SetWindowLongPtr(t.top, GWLP_USERDATA, static_cast<LONG_PTR>(kTopColour));
    for (int i = 0; i < 3; ++i) {
        const RECT& r = kChildRects[i];
        t.children[i] = CreateWindowEx(0, kPanelClass, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                       r.bottom - r.top, t.top, reinterpret_cast<HMENU>(static_cast<intptr_t>(100 + i)),
                                       nullptr, nullptr);
        SetWindowLongPtr(t.children[i], GWLP_USERDATA, static_cast<LONG_PTR>(kChildColours[i]));
    }
    ShowWindow(t.top, SW_SHOW);
    return t;
}

GdkWindow* NativeGdkWindow(HWND top) {
    GtkWindow* window = GetNativeWindow(top);
    return window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
}

// Runs the loop until the core has painted everything and GTK has shown a
// whole frame of it after that.
bool WaitUntilShown(HWND top) {
    GtkWindow* window = GetNativeWindow(top);
    if (!window) return false;
    if (!Watched([&] {
            GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(window));
            return w && gdk_window_is_viewable(w) && !core::HasPendingWork();
        })) {
        return false;
    }
    GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(GTK_WIDGET(window)));
    int painted = 0;
    const gulong handler = g_signal_connect_swapped(
        clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &painted);
    gtk_widget_queue_draw(GTK_WIDGET(window));
    const bool ok = Watched([&] { return painted > 0; });
    g_signal_handler_disconnect(clock, handler);
    return ok;
}

// Pixels 0x00RRGGBB of a rectangle, from a cairo image surface.
std::vector<uint32_t> SurfacePixels(cairo_surface_t* surface, int width, int height) {
    std::vector<uint32_t> out;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) out.push_back(row[x] & 0x00FFFFFFu);
    }
    return out;
}

// Pixels 0x00RRGGBB of a screen rectangle, read back from the X server.
std::vector<uint32_t> ScreenPixels(const RECT& r) {
    std::vector<uint32_t> out;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.left, r.top, r.right - r.left,
                                                 r.bottom - r.top);
    if (!shot) return out;
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* data = gdk_pixbuf_get_pixels(shot);
    for (int y = 0; y < gdk_pixbuf_get_height(shot); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(shot); ++x) {
            const guchar* p = data + y * stride + x * channels;
            out.push_back((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
        }
    }
    g_object_unref(shot);
    return out;
}

int RunTool(const std::string& command) { return std::system(command.c_str()); }

int MoveMouse(POINT screen) {
    return RunTool("xdotool mousemove --sync " + std::to_string(screen.x) + " " + std::to_string(screen.y));
}

// The popup window of a GtkMenu that is on screen, or null.
GtkWidget* OpenMenu() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* it = windows; it; it = it->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(it->data));
        if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) found = child;
    }
    g_list_free(windows);
    return found;
}

class GtkBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || !InitGtk()) GTEST_SKIP() << "no X display";
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = PanelProc;
        wc.lpszClassName = kPanelClass;
        RegisterClass(&wc);  // once per process; later attempts fail harmlessly
        g_seen.clear();
        SetBackend(MakeGtkBackend());
    }
    void TearDown() override {
        core::ShutdownWindowLayer();
        g_seen.clear();
    }

    void Focus(HWND top) {
        SetForegroundWindow(top);
        GtkWindow* native = GetNativeWindow(top);
        ASSERT_TRUE(Watched([&] { return gtk_window_has_toplevel_focus(native) != FALSE; }));
    }

    std::vector<Seen> SeenBy(HWND hwnd, UINT message) const {
        std::vector<Seen> out;
        for (const Seen& s : g_seen) {
            if (s.hwnd == hwnd && s.message == message) out.push_back(s);
        }
        return out;
    }
};

TEST_F(GtkBackendTest, WorkAreaIsTheScreenAndATopLevelWindowIsPlacedOnIt) {
    // Given Xvfb's single screen without panels, the work area is all of it.
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    gint rootX = 0, rootY = 0, rootW = 0, rootH = 0;
    gdk_window_get_geometry(gdk_get_default_root_window(), &rootX, &rootY, &rootW, &rootH);
    EXPECT_EQ(work.left, 0);
    EXPECT_EQ(work.top, 0);
    EXPECT_EQ(work.right, rootW);
    EXPECT_EQ(work.bottom, rootH);

    // When a window is created on the work area, its native window covers exactly that.
    const Tree tree = BuildTree(work);
    ASSERT_TRUE(WaitUntilShown(tree.top));
    gint x = -1, y = -1;
    gdk_window_get_origin(NativeGdkWindow(tree.top), &x, &y);
    EXPECT_EQ(x, work.left);
    EXPECT_EQ(y, work.top);
    EXPECT_EQ(gdk_window_get_width(NativeGdkWindow(tree.top)), work.right - work.left);
    EXPECT_EQ(gdk_window_get_height(NativeGdkWindow(tree.top)), work.bottom - work.top);
}

TEST_F(GtkBackendTest, ScreenShowsWhatTheHeadlessBackendRendersForTheSameTree) {
    // Given the reference: the same tree painted without a display.
    core::ShutdownWindowLayer();
    test::InstallHeadlessBackend();
    std::vector<uint32_t> expected;
    {
        const Tree offscreen = BuildTree();
        PumpPendingMessages();
        cairo_surface_t* surface = core::GetBackingSurface(offscreen.top);
        ASSERT_NE(surface, nullptr);
        expected = SurfacePixels(surface, kTopRect.right - kTopRect.left, kTopRect.bottom - kTopRect.top);
        core::ShutdownWindowLayer();
    }
    SetBackend(MakeGtkBackend());

    // When it is shown on the X display.
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));

    // Then the screen holds the same pixels, all of them.
    const std::vector<uint32_t> actual = ScreenPixels(kTopRect);
    ASSERT_EQ(actual.size(), expected.size());
    size_t differing = 0;
    size_t first = actual.size();
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            if (first == actual.size()) first = i;
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0u) << "first difference at pixel " << first << ": screen 0x" << std::hex
                             << (first < actual.size() ? actual[first] : 0) << ", headless 0x"
                             << (first < actual.size() ? expected[first] : 0);
    // And the reference itself shows the tree (a blank pair would also match).
    const int width = kTopRect.right - kTopRect.left;
    const RECT& second = kChildRects[1];
    EXPECT_EQ(expected[static_cast<size_t>((second.top + 5) * width + second.left + 5)], 0x1EB43Cu);
}

TEST_F(GtkBackendTest, ARepaintReachesTheScreenAlsoAfterGtkMadeTheNativeWindowAnew) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    // Repaints a child in `colour` and waits for the screen to show it.
    auto repaintShows = [&](int child, COLORREF colour) {
        SetWindowLongPtr(tree.children[child], GWLP_USERDATA, static_cast<LONG_PTR>(colour));
        InvalidateRect(tree.children[child], nullptr, FALSE);
        gint x = 0, y = 0;
        gdk_window_get_origin(NativeGdkWindow(tree.top), &x, &y);
        const RECT& r = kChildRects[child];
        const RECT probe{x + r.left + 5, y + r.top + 5, x + r.left + 6, y + r.top + 6};
        const uint32_t rgb =
            (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
        return Watched([&] { return ScreenPixels(probe) == std::vector<uint32_t>{rgb}; });
    };
    ASSERT_TRUE(repaintShows(0, RGB(250, 200, 20)));

    // Given GTK made the native window anew (a new X window).
    GtkWidget* native = GTK_WIDGET(GetNativeWindow(tree.top));
    const ::Window before = GDK_WINDOW_XID(gtk_widget_get_window(native));
    gtk_widget_hide(native);
    gtk_widget_unrealize(native);
    gtk_widget_show(native);
    ASSERT_TRUE(WaitUntilShown(tree.top));
    ASSERT_NE(GDK_WINDOW_XID(gtk_widget_get_window(native)), before);

    // Then a repaint goes to the new window.
    EXPECT_TRUE(repaintShows(1, RGB(240, 240, 240)));
}

TEST_F(GtkBackendTest, SyntheticClickReachesTheChildUnderThePointer) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));

    // When xdotool clicks the middle of the second child.
    const RECT& r = kChildRects[1];
    const POINT inChild{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
    POINT onScreen = inChild;
    ClientToScreen(tree.children[1], &onScreen);
    ASSERT_EQ(RunTool("xdotool mousemove --sync " + std::to_string(onScreen.x) + " " +
                      std::to_string(onScreen.y) + " click 1"),
              0);
    ASSERT_TRUE(Watched([&] { return !SeenBy(tree.children[1], WM_LBUTTONUP).empty(); }));

    // Then that child got the press and the release at its own coordinates, and no other window did.
    const auto downs = SeenBy(tree.children[1], WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), inChild.x);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), inChild.y);
    for (HWND other : {tree.top, tree.children[0], tree.children[2]}) {
        EXPECT_TRUE(SeenBy(other, WM_LBUTTONDOWN).empty());
    }
}

TEST_F(GtkBackendTest, DoubleClicksAreTheLayersOwnAndWheelStepsAreWheelDeltas) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    const HWND target = tree.children[0];
    POINT at{20, 20};
    ClientToScreen(target, &at);
    ASSERT_EQ(MoveMouse(at), 0);

    // When X reports two quick clicks (GDK adds a double-click event of its own).
    ASSERT_EQ(RunTool("xdotool click --repeat 2 --delay 60 1"), 0);
    ASSERT_TRUE(Watched([&] { return SeenBy(target, WM_LBUTTONUP).size() == 2; })) << Heard();
    // Then the window hears the platform's sequence, once.
    std::vector<UINT> buttons;
    for (const Seen& s : g_seen) {
        if (s.hwnd == target && s.message >= WM_LBUTTONDOWN && s.message <= WM_LBUTTONDBLCLK) {
            buttons.push_back(s.message);
        }
    }
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})) << Heard();

    // When the wheel turns one step away from the user and one towards.
    g_seen.clear();
    ASSERT_EQ(RunTool("xdotool click 4 click 5"), 0);
    std::vector<short> deltas;
    ASSERT_TRUE(Watched([&] {
        deltas.clear();
        for (const Seen& s : g_seen) {
            if (s.message == WM_MOUSEWHEEL && s.hwnd == tree.top) deltas.push_back(GET_WHEEL_DELTA_WPARAM(s.wParam));
        }
        return deltas.size() >= 2;
    })) << Heard();
    // Then each is one WHEEL_DELTA, passed up from the child to its parent.
    EXPECT_EQ(deltas, (std::vector<short>{WHEEL_DELTA, -WHEEL_DELTA}));
}

TEST_F(GtkBackendTest, KeysArriveWithVirtualKeyCodesAndAltMakesSystemKeys) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    // Xvfb has no window manager to focus a new window; the layer asks for it.
    ASSERT_NO_FATAL_FAILURE(Focus(tree.top));

    struct KeyCase {
        const char* keys;
        UINT message;
        WPARAM vk;
    };
    const KeyCase cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE}, {"Return", WM_KEYDOWN, VK_RETURN}, {"Home", WM_KEYDOWN, VK_HOME},
        {"Next", WM_KEYDOWN, VK_NEXT},     {"F5", WM_KEYDOWN, VK_F1 + 4},     {"x", WM_KEYDOWN, 'X'},
        {"space", WM_KEYDOWN, VK_SPACE},   {"alt+x", WM_SYSKEYDOWN, 'X'},
    };
    for (const KeyCase& c : cases) {
        g_seen.clear();
        ASSERT_EQ(RunTool(std::string("xdotool key ") + c.keys), 0);
        EXPECT_TRUE(Watched([&] {
            for (const Seen& s : g_seen) {
                if (s.message == c.message && s.wParam == c.vk) return true;
            }
            return false;
        })) << c.keys;
    }
}

TEST_F(GtkBackendTest, CaptureFollowsThePointerOutsideAndEndsWhenTheWindowLosesFocus) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    ASSERT_NO_FATAL_FAILURE(Focus(tree.top));
    const HWND captor = tree.children[0];

    // Given the first child holds the capture, when the pointer goes left of and above the window,
    // the child still hears it, at coordinates outside itself.
    SetCapture(captor);
    ASSERT_EQ(MoveMouse(POINT{kTopRect.left - 40, kTopRect.top - 30}), 0);
    ASSERT_TRUE(Watched([&] {
        for (const Seen& s : SeenBy(captor, WM_MOUSEMOVE)) {
            if (GET_X_LPARAM(s.lParam) < 0 && GET_Y_LPARAM(s.lParam) < 0) return true;
        }
        return false;
    })) << "captor " << captor << Heard();

    // When another window of the program takes the keyboard, the capture ends.
    const HWND other = CreateWindowEx(0, kPanelClass, "other", WS_POPUP | WS_VISIBLE, 600, 500, 100, 100, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_TRUE(WaitUntilShown(other));
    ASSERT_NO_FATAL_FAILURE(Focus(other));
    ASSERT_TRUE(Watched([&] { return !SeenBy(captor, WM_CAPTURECHANGED).empty(); }));
    EXPECT_FALSE(SeenBy(captor, WM_CANCELMODE).empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GtkBackendTest, PointerLeavingTheNativeWindowEndsLeaveTracking) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    const HWND tracked = tree.children[2];
    POINT inside{10, 10};
    ClientToScreen(tracked, &inside);
    ASSERT_EQ(MoveMouse(inside), 0);
    ASSERT_TRUE(Watched([&] { return !SeenBy(tracked, WM_MOUSEMOVE).empty(); }));
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = tracked;
    ASSERT_TRUE(TrackMouseEvent(&track));

    // When the pointer leaves the whole native window (past its right edge), the child hears WM_MOUSELEAVE.
    ASSERT_EQ(MoveMouse(POINT{kTopRect.right + 50, inside.y}), 0);
    EXPECT_TRUE(Watched([&] { return !SeenBy(tracked, WM_MOUSELEAVE).empty(); }));
}

TEST_F(GtkBackendTest, SystemMenuOpensOnRightClickAndItsItemsArriveAsSysCommands) {
    constexpr UINT kAboutCommand = 16;
    const Tree tree = BuildTree();
    AppendMenu(GetSystemMenu(tree.top, FALSE), MF_STRING, kAboutCommand, "About…");
    ASSERT_TRUE(WaitUntilShown(tree.top));

    // When the window without a caption is right-clicked outside its children.
    POINT bare{5, (kTopRect.bottom - kTopRect.top) - 5};
    ClientToScreen(tree.top, &bare);
    ASSERT_EQ(RunTool("xdotool mousemove --sync " + std::to_string(bare.x) + " " + std::to_string(bare.y) +
                      " click 3"),
              0);
    ASSERT_TRUE(Watched([] { return OpenMenu() != nullptr; }));

    // Then the menu lists the layer's items and ours; choosing ours (Restore is greyed out, so:
    // Minimize, Close, About) sends its command.
    GList* items = gtk_container_get_children(GTK_CONTAINER(OpenMenu()));
    std::vector<std::string> labels;
    for (GList* it = items; it; it = it->next) {
        const char* label =
            GTK_IS_SEPARATOR_MENU_ITEM(it->data) ? "-" : gtk_menu_item_get_label(GTK_MENU_ITEM(it->data));
        labels.emplace_back(label ? label : "");
    }
    g_list_free(items);
    EXPECT_EQ(labels, (std::vector<std::string>{"Restore", "Minimize", "-", "Close", "About…"}));
    ASSERT_EQ(RunTool("xdotool key Down Down Down Return"), 0);
    ASSERT_TRUE(Watched([&] {
        for (const Seen& s : SeenBy(tree.top, WM_SYSCOMMAND)) {
            if (s.wParam == kAboutCommand) return true;
        }
        return false;
    }));
    EXPECT_TRUE(Watched([] { return OpenMenu() == nullptr; }));
    // The menu's keyboard grab did not deactivate the window, not even for a while.
    EXPECT_EQ(GetActiveWindow(), tree.top);
    for (const Seen& s : SeenBy(tree.top, WM_ACTIVATE)) EXPECT_NE(LOWORD(s.wParam), WA_INACTIVE) << Heard();
}

TEST_F(GtkBackendTest, AltSpaceOpensTheSystemMenuAndAltIsNotLeftHeldAfterIt) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    ASSERT_NO_FATAL_FAILURE(Focus(tree.top));

    // When Alt+Space opens the menu, Alt is let go while the menu is open,
    // and Escape dismisses the menu.
    ASSERT_EQ(RunTool("xdotool keydown alt key space"), 0);
    ASSERT_TRUE(Watched([] { return OpenMenu() != nullptr; })) << Heard();
    ASSERT_EQ(RunTool("xdotool keyup alt key Escape"), 0);
    ASSERT_TRUE(Watched([] { return OpenMenu() == nullptr; }));

    // Then nothing was chosen, and the next key is a plain key: the Alt
    // release the menu swallowed does not leave Alt down.
    for (const Seen& s : SeenBy(tree.top, WM_SYSCOMMAND)) EXPECT_EQ(s.wParam & 0xFFF0, SC_KEYMENU);
    g_seen.clear();
    ASSERT_EQ(RunTool("xdotool key x"), 0);
    ASSERT_TRUE(Watched([&] {
        for (const Seen& s : g_seen) {
            if ((s.message == WM_KEYDOWN || s.message == WM_SYSKEYDOWN) && s.wParam == 'X') return true;
        }
        return false;
    }));
    for (const Seen& s : g_seen) EXPECT_NE(s.message, static_cast<UINT>(WM_SYSKEYDOWN)) << Heard();
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
}

TEST_F(GtkBackendTest, WindowIconComesFromTheIconsPixels) {
    const Tree tree = BuildTree();
    constexpr int kSide = 16;
    std::vector<DWORD> pixels(kSide * kSide, 0xFFC81E1Eu);  // opaque RGB(200, 30, 30)
    HBITMAP icon = CreateBitmapFromPixels(kSide, kSide, pixels.data());
    ASSERT_NE(icon, nullptr);

    SendMessage(tree.top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));

    GdkPixbuf* shown = gtk_window_get_icon(GetNativeWindow(tree.top));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(shown), kSide);
    const guchar* p = gdk_pixbuf_get_pixels(shown);
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 30);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(p[3], 255);
    SendMessage(tree.top, WM_SETICON, ICON_BIG, 0);
    EXPECT_EQ(gtk_window_get_icon(GetNativeWindow(tree.top)), nullptr);
    DeleteObject(icon);
}

// What a window manager does when the user minimises or restores the window
// from the taskbar: it marks the window hidden (or no longer hidden).
void SetHiddenByWindowManager(HWND top, bool hidden) {
    GdkWindow* gdkWindow = NativeGdkWindow(top);
    Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(gdkWindow));
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom hiddenAtom = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(display, gdk_x11_window_get_xid(gdkWindow), state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hiddenAtom), hidden ? 1 : 0);
    XFlush(display);
}

TEST_F(GtkBackendTest, MinimisingAndRestoringOutsideTheProgramReachTheCoreAsWmSize) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));

    SetHiddenByWindowManager(tree.top, true);
    ASSERT_TRUE(Watched([&] { return IsIconic(tree.top) != FALSE; })) << Heard();
    ASSERT_FALSE(SeenBy(tree.top, WM_SIZE).empty());
    EXPECT_EQ(SeenBy(tree.top, WM_SIZE).back().wParam, SIZE_MINIMIZED);

    SetHiddenByWindowManager(tree.top, false);
    ASSERT_TRUE(Watched([&] { return IsIconic(tree.top) == FALSE; })) << Heard();
    const Seen restored = SeenBy(tree.top, WM_SIZE).back();
    EXPECT_EQ(restored.wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(restored.lParam), kTopRect.right - kTopRect.left);
    EXPECT_EQ(HIWORD(restored.lParam), kTopRect.bottom - kTopRect.top);
}

// Moves a top-level as another client (a window manager) would.
void MoveAsAnotherClient(HWND top, POINT to) {
    const unsigned long xid = gdk_x11_window_get_xid(NativeGdkWindow(top));
    ASSERT_EQ(RunTool("xdotool windowmove --sync " + std::to_string(xid) + " " + std::to_string(to.x) + " " +
                      std::to_string(to.y)),
              0);
}

bool NativeOriginIs(HWND top, POINT at) {
    gint x = -1, y = -1;
    gdk_window_get_origin(NativeGdkWindow(top), &x, &y);
    return x == at.x && y == at.y;
}

bool WindowRectIs(HWND hwnd, const RECT& expected) {
    RECT r{};
    return GetWindowRect(hwnd, &r) && EqualRect(&r, &expected);
}

TEST_F(GtkBackendTest, ATopLevelMovedByTheXServerAnswersScreenCoordinatesFromItsNewPlace) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    constexpr POINT kMovedTo{300, 200};
    const LONG width = kTopRect.right - kTopRect.left, height = kTopRect.bottom - kTopRect.top;
    const RECT moved{kMovedTo.x, kMovedTo.y, kMovedTo.x + width, kMovedTo.y + height};

    MoveAsAnotherClient(tree.top, kMovedTo);

    ASSERT_TRUE(Watched([&] { return WindowRectIs(tree.top, moved); }));
    const RECT& child = kChildRects[1];
    EXPECT_TRUE(WindowRectIs(tree.children[1], RECT{moved.left + child.left, moved.top + child.top,
                                                     moved.left + child.right, moved.top + child.bottom}));
    POINT corner{0, 0};
    ClientToScreen(tree.children[1], &corner);
    EXPECT_EQ(corner.x, kMovedTo.x + child.left);
    EXPECT_EQ(corner.y, kMovedTo.y + child.top);
    POINT inside{kMovedTo.x + child.left + 5, kMovedTo.y + child.top + 5};
    EXPECT_EQ(WindowFromPoint(inside), tree.children[1]);
    ASSERT_EQ(MoveMouse(inside), 0);
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    ScreenToClient(tree.children[1], &cursor);
    EXPECT_EQ(cursor.x, 5);
    EXPECT_EQ(cursor.y, 5);
}

TEST_F(GtkBackendTest, AMovedTopLevelGoesBackToItsPlaceWhenBroughtToTheFrontOrRestored) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    const POINT placed{kTopRect.left, kTopRect.top};

    MoveAsAnotherClient(tree.top, POINT{250, 260});
    ASSERT_TRUE(Watched([&] { return WindowRectIs(tree.top, RECT{250, 260, 250 + kTopRect.right - kTopRect.left,
                                                                  260 + kTopRect.bottom - kTopRect.top}); }));
    SetForegroundWindow(tree.top);
    EXPECT_TRUE(Watched([&] { return NativeOriginIs(tree.top, placed) && WindowRectIs(tree.top, kTopRect); }));

    MoveAsAnotherClient(tree.top, POINT{40, 50});
    ASSERT_TRUE(Watched([&] { return NativeOriginIs(tree.top, POINT{40, 50}); }));
    SetHiddenByWindowManager(tree.top, true);
    ASSERT_TRUE(Watched([&] { return IsIconic(tree.top) != FALSE; }));
    SetHiddenByWindowManager(tree.top, false);
    EXPECT_TRUE(Watched([&] { return NativeOriginIs(tree.top, placed) && WindowRectIs(tree.top, kTopRect); }));
}

TEST_F(GtkBackendTest, TheWindowManagerIsAskedNotToMoveOrResizeATopLevel) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    GdkWindow* gdkWindow = NativeGdkWindow(tree.top);
    Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(gdkWindow));
    const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, gdk_x11_window_get_xid(gdkWindow), hintsAtom, 0, 5, False, hintsAtom,
                                 &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    ASSERT_GE(count, 2u);
    // Motif hints: flags, then functions; the ALL bit turns the others into exceptions.
    const auto* hints = reinterpret_cast<const unsigned long*>(data);
    const unsigned long flags = hints[0], functions = hints[1];
    XFree(data);
    constexpr unsigned long kHasFunctions = 1, kAll = 1, kResize = 2, kMove = 4, kMinimize = 8, kClose = 32;
    auto allowed = [&](unsigned long f) { return (functions & kAll) ? !(functions & f) : (functions & f) != 0; };
    ASSERT_TRUE(flags & kHasFunctions);
    EXPECT_FALSE(allowed(kMove));
    EXPECT_FALSE(allowed(kResize));
    EXPECT_TRUE(allowed(kMinimize));
    EXPECT_TRUE(allowed(kClose));
}

TEST_F(GtkBackendTest, CloseRequestFromTheWindowSystemArrivesAsWmClose) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));

    // When the window system asks the window to close, as a window manager does.
    GdkWindow* gdkWindow = NativeGdkWindow(tree.top);
    Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(gdkWindow));
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = gdk_x11_window_get_xid(gdkWindow);
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, request.xclient.window, False, NoEventMask, &request);
    XFlush(display);

    // Then the window hears SC_CLOSE and WM_CLOSE, and stays until it decides.
    ASSERT_TRUE(Watched([&] { return !SeenBy(tree.top, WM_CLOSE).empty(); }));
    const auto commands = SeenBy(tree.top, WM_SYSCOMMAND);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().wParam & 0xFFF0, SC_CLOSE);
    EXPECT_TRUE(IsWindow(tree.top));
    EXPECT_NE(GetNativeWindow(tree.top), nullptr);
}

TEST_F(GtkBackendTest, PostFromAnotherThreadWakesTheLoop) {
    const Tree tree = BuildTree();
    std::thread poster;
    // The post starts once the loop runs, so only the wake-up can deliver it.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            auto* args = static_cast<std::pair<std::thread*, HWND>*>(data);
            const HWND target = args->second;
            *args->first = std::thread([target] { PostMessage(target, kCrossThreadMessage, 42, 0); });
            return G_SOURCE_REMOVE;
        },
        new std::pair<std::thread*, HWND>(&poster, tree.top),
        [](gpointer data) { delete static_cast<std::pair<std::thread*, HWND>*>(data); });
    const bool arrived = Watched([&] { return !SeenBy(tree.top, kCrossThreadMessage).empty(); });
    if (poster.joinable()) poster.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(SeenBy(tree.top, kCrossThreadMessage).front().wParam, 42u);
}

TEST_F(GtkBackendTest, TimersTickWhileTheLoopWaits) {
    constexpr UINT_PTR kTick = 3;
    constexpr UINT_PTR kOnce = 4;
    const Tree tree = BuildTree();
    // When a periodic timer and a later one-shot run on an otherwise idle loop.
    SetTimer(tree.top, kTick, 20, nullptr);
    SetTimer(tree.children[0], kOnce, 120, nullptr);
    auto ticks = [&](HWND h, UINT_PTR id) {
        size_t n = 0;
        for (const Seen& s : SeenBy(h, WM_TIMER)) n += s.wParam == id ? 1 : 0;
        return n;
    };
    // Then the loop sleeps until each is due and wakes for it.
    ASSERT_TRUE(Watched([&] { return ticks(tree.children[0], kOnce) > 0; })) << Heard();
    KillTimer(tree.children[0], kOnce);
    const size_t before = ticks(tree.top, kTick);
    ASSERT_TRUE(Watched([&] { return ticks(tree.top, kTick) >= before + 3; }));
    EXPECT_EQ(ticks(tree.children[0], kOnce), 1u);
}

TEST_F(GtkBackendTest, AnExceptionFromAHandlerLeavesTheLoopAndNotGlib) {
    const Tree tree = BuildTree();
    // When a handler run from the loop throws, the exception comes out of the loop's caller.
    PostMessage(tree.top, kThrowingMessage, 0, 0);
    EXPECT_THROW(Watched([] { return false; }), std::runtime_error);
    // And the loop goes on working afterwards.
    PostMessage(tree.top, kCrossThreadMessage, 1, 0);
    EXPECT_TRUE(Watched([&] { return !SeenBy(tree.top, kCrossThreadMessage).empty(); }));
}

TEST_F(GtkBackendTest, NativeChildFollowsTheWindowItIsAttachedTo) {
    const Tree tree = BuildTree();
    ASSERT_TRUE(WaitUntilShown(tree.top));
    GtkWidget* child = gtk_drawing_area_new();
    g_object_ref_sink(child);

    // When a native widget is attached to the second child, it covers that child's client area.
    core::AttachNativeChild(tree.children[1], child);
    auto placedAt = [&](const RECT& r) {
        return Watched([&] {
            GtkAllocation a{};
            gtk_widget_get_allocation(child, &a);
            return gtk_widget_get_mapped(child) && a.x == r.left && a.y == r.top && a.width == r.right - r.left &&
                   a.height == r.bottom - r.top;
        });
    };
    EXPECT_TRUE(placedAt(kChildRects[1]));

    // It follows a move and a hide of that child.
    MoveWindow(tree.children[1], 20, 30, 60, 50, TRUE);
    EXPECT_TRUE(placedAt(RECT{20, 30, 80, 80}));
    ShowWindow(tree.children[1], SW_HIDE);
    EXPECT_TRUE(Watched([&] { return !gtk_widget_get_visible(child); }));

    // Destroying the window takes the widget out but leaves it to its owner.
    DestroyWindow(tree.top);
    EXPECT_EQ(gtk_widget_get_parent(child), nullptr);
    g_object_unref(child);
}

TEST_F(GtkBackendTest, TooltipShowsAboveANativeChildAndLetsThePointerThrough) {
    constexpr COLORREF kNativeColour = RGB(255, 0, 255);
    constexpr uint32_t kNativeOnScreen = 0xFF00FF;
    constexpr uint32_t kTipOnScreen = 0xFFFFE1;  // the tooltip's info colour
    const Tree tree = BuildTree();
    // Given a native child (its own X window, as the video and the web view
    // have) over the left part of where the tip will show.
    const HWND host = CreateWindowEx(0, kPanelClass, "", WS_CHILD | WS_VISIBLE, 0, 80, 150, 60, tree.top, nullptr,
                                     nullptr, nullptr);
    GtkWidget* native = gtk_drawing_area_new();
    g_object_ref_sink(native);
    g_signal_connect(native, "realize", G_CALLBACK(+[](GtkWidget* w) {
                         gdk_window_ensure_native(gtk_widget_get_window(w));
                     }),
                     nullptr);
    g_signal_connect(native, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr) -> gboolean {
                         cairo_set_source_rgb(cr, GetRValue(kNativeColour) / 255.0, GetGValue(kNativeColour) / 255.0,
                                              GetBValue(kNativeColour) / 255.0);
                         cairo_paint(cr);
                         return TRUE;
                     }),
                     nullptr);
core::AttachNativeChild(host, native);
    ASSERT_TRUE(WaitUntilShown(tree.top));
ASSERT_TRUE(Watched([&] { return gtk_widget_get_mapped(native) != FALSE; }));

    // When the first child's tooltip shows for the pointer resting on it.
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(tree.children[0])));
    RECT tool{};
    GetClientRect(tree.children[0], &tool);
    tip.AddTool(CWnd::FromHandle(tree.children[0]), "A tooltip above a native child window", &tool, 1);
    tip.SetDelayTime(TTDT_INITIAL, 10);
    tip.SetDelayTime(TTDT_AUTOPOP, 60000);
    tip.Activate(TRUE);
    MSG move{};
    move.hwnd = tree.children[0];
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(50, 60);
    tip.RelayEvent(&move);
    ASSERT_TRUE(Watched([&] { return tip.IsWindowVisible() != FALSE; }));
    ASSERT_TRUE(WaitUntilShown(tip.GetSafeHwnd()));

    // Then the screen shows the whole tip, none of the native child through it.
    RECT shown{};
    tip.GetWindowRect(&shown);
    RECT hostOnScreen{};
    GetWindowRect(host, &hostOnScreen);
    RECT covered{};
    ASSERT_TRUE(IntersectRect(&covered, &hostOnScreen, &shown)) << "the tip must show where the native child is";
    const std::vector<uint32_t> pixels = ScreenPixels(shown);
    size_t tipColoured = 0;
    size_t nativeColoured = 0;
    for (uint32_t p : pixels) {
        tipColoured += p == kTipOnScreen ? 1 : 0;
        nativeColoured += p == kNativeOnScreen ? 1 : 0;
    }
    EXPECT_EQ(nativeColoured, 0u);
    EXPECT_GT(tipColoured, pixels.size() / 2);
    EXPECT_EQ(ScreenPixels(RECT{covered.left, shown.bottom, covered.left + 1, shown.bottom + 1}),
              std::vector<uint32_t>{kNativeOnScreen})
        << "the native child still shows below the tip";

    // And a click on the tip reaches the window of ours below it, and the tip takes no focus.
    const POINT through{covered.right + 10, (shown.top + shown.bottom) / 2};
    RECT second{};
    GetWindowRect(tree.children[1], &second);
    ASSERT_TRUE(PtInRect(&shown, through) && PtInRect(&second, through) && !PtInRect(&covered, through));
    ASSERT_EQ(RunTool("xdotool mousemove --sync " + std::to_string(through.x) + " " + std::to_string(through.y) +
                      " click 1"),
              0);
    EXPECT_TRUE(Watched([&] { return !SeenBy(tree.children[1], WM_LBUTTONUP).empty(); })) << Heard();
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_FALSE(gtk_window_has_toplevel_focus(GetNativeWindow(tip.GetSafeHwnd())));

    tip.DestroyWindow();
    DestroyWindow(tree.top);
    g_object_unref(native);
}

}  // namespace
}  // namespace ostrel::ui::gtk
