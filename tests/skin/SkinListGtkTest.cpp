// The recordings list in its skinned frame in a real GTK window (Xvfb),
// driven with xdotool: a thumb drag and the wheel scroll the list, the bar
// follows, and the screen shows the skin. Skips without a display.
//
// With OSTREL_SKIN_SCREENSHOTS=<folder> each test also saves what the screen
// showed before and after, for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/gdi/ResourcePictures.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "res/ResourceIds.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinScrollWnd.h"
#include "tests/skin/SkinListSetup.h"

namespace ostrel::ui::test {
namespace {

// Every wait is limited to 15 seconds, so a stuck loop fails the test instead of hanging it.
constexpr unsigned kWatchdogSeconds = 15;
constexpr RECT kWindow{200, 40, 600, 1040};
constexpr int kListId = 1012;
constexpr int kListX = 100;
constexpr int kListY = 45;
constexpr int kListWidth = 220;
constexpr int kListHeight = 955;
// The side of the skin's scroll-bar cell in pixels, used to find the arrow and thumb positions on
// screen.
constexpr int kCell = 13;
constexpr int kRows = 10000;

// Runs the backend's loop until done is true or the GLib timeout fires; returns true only if done
// came first.
bool Watched(const std::function<bool()>& done) {
    bool expired = false;
    const guint id = g_timeout_add_seconds(
        kWatchdogSeconds,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    GetBackend().RunUntil([&] { return expired || done(); });
    // When the timeout has fired it returns G_SOURCE_REMOVE and GLib removes it, so it is removed
    // here only while it is still pending.
    if (!expired) g_source_remove(id);
    return !expired;
}

// Runs the real loop until nothing is pending and GTK has drawn a frame after that.
bool Settle(HWND top) {
    // A window without a native GTK window cannot settle, so false is returned at once.
    GtkWindow* window = gtk::GetNativeWindow(top);
    if (!window || !Watched([&] {
            GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(window));
            return w && gdk_window_is_viewable(w) && !core::HasPendingWork();
        })) {
        return false;
    }
    GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(GTK_WIDGET(window)));
    int painted = 0;
    // The unary + turns the captureless lambda into a plain function pointer for G_CALLBACK;
    // because the connection is swapped, the lambda receives &painted as its first argument.
    const gulong handler =
        g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &painted);
    // Queuing a draw makes sure one more frame is painted after the pending work has run, so the
    // after-paint count can rise.
    gtk_widget_queue_draw(GTK_WIDGET(window));
    const bool ok = Watched([&] { return painted > 0; });
    // The handler is disconnected before painted goes out of scope.
    g_signal_handler_disconnect(clock, handler);
    return ok;
}

// std::system returns xdotool's exit status, so 0 means the command ran.
int Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()); }

// Formats a point as "x y", the form xdotool's mousemove takes.
std::string At(POINT screen) { return std::to_string(screen.x) + " " + std::to_string(screen.y); }

// 0x00RRGGBB of a screen pixel, read back from the X server.
uint32_t ScreenPixel(POINT p) {
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), p.x, p.y, 1, 1);
    // 0xFFFFFFFF cannot be a 0x00RRGGBB value, so it marks a failed read.
    if (!shot) return 0xFFFFFFFFu;
    const guchar* px = gdk_pixbuf_get_pixels(shot);
    // The first three bytes of the pixbuf's pixel are red, green and blue, packed here as
    // 0x00RRGGBB.
    const uint32_t value = (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
    g_object_unref(shot);
    return value;
}

void SaveScreen(const std::string& name) {
    const char* folder = std::getenv("OSTREL_SKIN_SCREENSHOTS");
    // Without the variable, or with it empty, no screenshot is saved.
    if (!folder || !*folder) return;
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (!shot) return;
    gdk_pixbuf_save(shot, (std::string(folder) + "/" + name + ".png").c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
}

class SkinListGtkTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // Tests skip rather than fail when DISPLAY is unset or empty or GTK cannot start.
        if (!display || !*display || !gtk::InitGtk()) GTEST_SKIP() << "no X display";
        SetBackend(gtk::MakeGtkBackend());
        InitCommonControls();
        ASSERT_TRUE(dialog.CreateEx(0, nullptr, "skinned list", WS_POPUP, kWindow, nullptr, 0));
        HWND raw = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_ALIGNLEFT, kListX, kListY,
                                  kListWidth, kListHeight, dialog.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
        // A plain list view is created and then subclassed into CSkinListCtrl, as a dialog's
        // control would be.
        ASSERT_TRUE(list.SubclassWindow(raw));
        skin = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_SCROLL_SKIN));
        ASSERT_NE(skin, nullptr);
        frame = new CSkinScrollWnd;
        // The frame is set up before the rows are measured and filled, so the bar sees the list's
        // state when it grows.
        ASSERT_TRUE(frame->SkinWindow(&list, skin));
        list.m_nItemHeight = CSkinListCtrl::kDefaultItemHeight;
        // After m_nItemHeight is set the rows are measured again so the new height takes effect.
        skin::test::MeasureRowsAgain(list);
        list.InsertColumn(0, "File", LVCFMT_LEFT, 201);
        skin::test::FillRows(list, kRows);
        list.m_nSelItem = 1;
        dialog.ShowWindow(SW_SHOW);
        // The tests begin only after the first paint has reached the screen.
        ASSERT_TRUE(Settle(dialog.m_hWnd));
    }
    void TearDown() override {
        // After a skip no dialog exists, so DestroyWindow is called only when there is a window;
        // its end also ends the frame.
        if (dialog.m_hWnd) dialog.DestroyWindow();
        if (skin) DeleteObject(skin);
        core::ShutdownWindowLayer();
    }
    // A point of the list's frame on the screen.
    POINT OnScreen(int x, int y) const { return POINT{kWindow.left + kListX + x, kWindow.top + kListY + y}; }

    CWnd dialog;
    CSkinListCtrl list;
    CSkinScrollWnd* frame = nullptr;  // deletes itself with the list
    HBITMAP skin = nullptr;
};

TEST_F(SkinListGtkTest, DraggingTheThumbScrollsTheListAndTheBarKeepsItsPlace) {
    SaveScreen("skin-list-start");
    // The grip is 3 pixels below the top arrow's cell; thumbBefore, 1 pixel below it, is sampled
    // for the thumb's colour at the start.
    const POINT grip = OnScreen(kListWidth - kCell + 6, kCell + 3);
    const POINT thumbBefore = OnScreen(kListWidth - kCell + 6, kCell + 1);
    const uint32_t thumbColour = ScreenPixel(thumbBefore);
    ASSERT_EQ(Xdotool("mousemove --sync " + At(grip) + " mousedown 1"), 0);
    ASSERT_EQ(Xdotool("mousemove --sync " + At(POINT{grip.x, grip.y + 150}) + " mousemove --sync " +
                      At(POINT{grip.x + 30, grip.y + 300})),  // straying off the bar's side keeps the drag
              0);
    // Both the list's top index and the bar's track position must have moved before the button is
    // let go.
    ASSERT_TRUE(Watched([&] { return list.GetTopIndex() > 0 && frame->m_wndVScroll.m_scrollInfo.nTrackPos > 0; }));
    const int tracked = frame->m_wndVScroll.m_scrollInfo.nTrackPos;
    // 300 pixels of 923 is about 0.32 of 9999, some 3250, so 2500 leaves room for rounding.
    EXPECT_GT(tracked, 2500) << "300 pixels of a 923-pixel room";
    ASSERT_EQ(Xdotool("mouseup 1"), 0);
    ASSERT_TRUE(Watched([&] { return frame->m_wndVScroll.m_scrollInfo.nTrackPos == -1; }));
    ASSERT_TRUE(Settle(dialog.m_hWnd));
    SaveScreen("skin-list-dragged");
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, list.GetTopIndex());
    EXPECT_GT(list.GetTopIndex(), 2500);
    // With the thumb moved down, the pixel at the track's top shows something else.
    EXPECT_NE(ScreenPixel(thumbBefore), thumbColour) << "the thumb has left the top of the track";
}

TEST_F(SkinListGtkTest, TheWheelScrollsTheListAndTheBarFollows) {
    // Button 5 is the wheel down; five clicks move the top index to 15, so 3 rows per click.
    ASSERT_EQ(Xdotool("mousemove --sync " + At(OnScreen(100, 400)) + " click --repeat 5 --delay 30 5"), 0);
    ASSERT_TRUE(Watched([&] { return list.GetTopIndex() == 15; }));
    ASSERT_TRUE(Settle(dialog.m_hWnd));
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 15) << "the repaint brought the state to the bar";
    // The arrow below: one row per click.
    ASSERT_EQ(Xdotool("mousemove --sync " + At(OnScreen(kListWidth - 6, kListHeight - 6)) + " click 1"), 0);
    ASSERT_TRUE(Watched([&] { return list.GetTopIndex() == 16; }));
    ASSERT_TRUE(Settle(dialog.m_hWnd));
    SaveScreen("skin-list-wheel");
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 16);
}

}  // namespace
}  // namespace ostrel::ui::test
