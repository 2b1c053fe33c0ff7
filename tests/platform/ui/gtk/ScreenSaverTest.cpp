// The screen saver and the display's power as the gtk backend reads them
// from a real X server (Xvfb, which has the screen-saver extension and no
// DPMS). Skips without a display.

#include "platform/ui/gtk/GtkBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/SystemEvents.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gtk/DisplayPower.h"

// Xlib's macros (None, Bool, Status) clash with everything else: last.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace ostrel::ui::gtk {
namespace {

class ScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || !InitGtk()) GTEST_SKIP() << "no X display";
        SetBackend(MakeGtkBackend());
        m_display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    }
    void TearDown() override {
        if (m_display) {
            XForceScreenSaver(m_display, ScreenSaverReset);
            XSync(m_display, False);
        }
        core::ShutdownWindowLayer();
    }
    Display* m_display = nullptr;
};

TEST_F(ScreenSaverTest, TheScreenSaverIsSeenWhileItShows) {
    EXPECT_FALSE(IsScreenSaverRunning());
    XForceScreenSaver(m_display, ScreenSaverActive);
    XSync(m_display, False);
    EXPECT_TRUE(IsScreenSaverRunning());
    XForceScreenSaver(m_display, ScreenSaverReset);
    XSync(m_display, False);
    EXPECT_FALSE(IsScreenSaverRunning());
}

TEST_F(ScreenSaverTest, AServerWithoutDpmsNeverPowersTheDisplayOff) {
    EXPECT_TRUE(QueryDisplayOn(m_display));
    EXPECT_TRUE(QueryDisplayOn(nullptr));
    EXPECT_FALSE(QueryScreenSaverOn(nullptr));
}

}  // namespace
}  // namespace ostrel::ui::gtk
