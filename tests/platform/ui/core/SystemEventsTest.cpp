// What the desktop tells the program, with the headless backend: the
// display's power, the screen saver, mount changes and descriptor watches.
// GLib's default context (which the gtk backend's loop runs) is driven here
// by hand.

#include "platform/ui/core/SystemEvents.h"

#include <gtest/gtest.h>

#include <gio/gunixmounts.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/ui/gtk/DisplayPower.h"
#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

// Runs GLib's default context until `done` holds, at most a bounded number of rounds.
template <class Done>
bool IterateUntil(Done done) {
    // At most 1000 non-blocking rounds, so a condition that never holds fails the test instead of
    // hanging it. The final check of `done` is the result.
    for (int round = 0; round < 1000 && !done(); ++round) g_main_context_iteration(nullptr, FALSE);
    return done();
}

class SystemEventsTest : public UiTest {};

TEST_F(SystemEventsTest, DisplayPowerReachesEveryTopLevelWindowAsAPostedSystemCommand) {
    HWND first = Top();
    HWND second = Top(10, 10, 100, 100);
    HWND child = Child(first, 5, RECT{0, 0, 10, 10});
    Pump();
    Rec().Clear();

    // Only top-level windows are told, and only through the queue, so nothing is recorded before
    // the Pump. Off arrives as lParam 1 and on as -1.
    headless->ChangeDisplayPower(false);
    EXPECT_EQ(Rec().Count(first, WM_SYSCOMMAND), 0) << "posted, not sent";
    Pump();
    for (HWND top : {first, second}) {
        const auto* got = Rec().Last(top, WM_SYSCOMMAND);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->wParam, SC_MONITORPOWER);
        EXPECT_EQ(got->lParam, 1);
    }
    EXPECT_EQ(Rec().Count(child, WM_SYSCOMMAND), 0);

    headless->ChangeDisplayPower(true);
    Pump();
    EXPECT_EQ(Rec().Last(first, WM_SYSCOMMAND)->lParam, -1);
    EXPECT_TRUE(IsWindow(first)) << "the default handling does nothing with it";
}

// Each row gives capability, enabled state and level. Only a capable, enabled DPMS at a level
// other than on counts as off; disabled or incapable DPMS counts as on at any level.
TEST(DisplayPower, OnlyAnEnabledDpmsAtAnotherLevelThanOnCountsAsOff) {
    struct Case {
        bool capable, enabled;
        unsigned level;
        bool on;
    } cases[] = {
        {true, true, gtk::kDpmsOn, true},       {true, true, gtk::kDpmsStandby, false},
        {true, true, gtk::kDpmsSuspend, false}, {true, true, gtk::kDpmsOff, false},
        {true, false, gtk::kDpmsOff, true},     {false, false, gtk::kDpmsOff, true},
    };
    // The streamed fields name the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(gtk::DisplayIsOn(c.capable, c.enabled, c.level), c.on) << c.capable << c.enabled << c.level;
}

TEST_F(SystemEventsTest, TheScreenSaverStateComesFromTheBackend) {
    EXPECT_FALSE(IsScreenSaverRunning());
    headless->SetScreenSaverOn(true);
    EXPECT_TRUE(IsScreenSaverRunning());
    headless->SetScreenSaverOn(false);
    EXPECT_FALSE(IsScreenSaverRunning());
}

TEST_F(SystemEventsTest, AMountChangeIsPostedToEachRegisteredLiveWindow) {
    HWND player = Top();
    HWND other = Top();
    HWND closing = Top();
    DEV_BROADCAST_DEVICEINTERFACE filter;
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HDEVNOTIFY registration = RegisterDeviceNotificationW(player, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(registration, nullptr);
    ASSERT_NE(RegisterDeviceNotification(closing, &filter, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);
    // Registering without a window fails with null.
    EXPECT_EQ(RegisterDeviceNotification(nullptr, &filter, 0), nullptr);
    // closing is registered and then destroyed before the change, which leaves player as the only
    // live registered window.
    DestroyWindow(closing);
    Pump();
    Rec().Clear();

    // g_unix_mount_monitor_get hands back a reference, released by g_object_unref at the end.
    GUnixMountMonitor* monitor = g_unix_mount_monitor_get();
    // Emitting mounts-changed directly runs the layer's handler without a real mount; the Pump
    // then delivers the posted WM_DEVICECHANGE.
    g_signal_emit_by_name(monitor, "mounts-changed");
    Pump();
    const auto* got = Rec().Last(player, WM_DEVICECHANGE);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->wParam, DBT_DEVNODES_CHANGED);
    EXPECT_EQ(Rec().Count(other, WM_DEVICECHANGE), 0) << "only registered windows hear of it";

    EXPECT_TRUE(UnregisterDeviceNotification(registration));
    // The handle is already unregistered, so a second call fails.
    EXPECT_FALSE(UnregisterDeviceNotification(registration));
    Rec().Clear();
    g_signal_emit_by_name(monitor, "mounts-changed");
    Pump();
    EXPECT_EQ(Rec().Count(player, WM_DEVICECHANGE), 0);
    g_object_unref(monitor);
}

TEST_F(SystemEventsTest, AWatchedDescriptorCallsBackOnTheLoopUntilUnwatched) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    const unsigned watch = WatchDescriptor(fds[0], [&] {
        char byte = 0;
        if (read(fds[0], &byte, 1) == 1) ++calls;
        // Reading 'x' still counts, because the increment comes before the throw; the watch must
        // keep firing afterwards.
        if (byte == 'x') throw std::runtime_error("a failing handler must not unwind into GLib");
    });
    ASSERT_NE(watch, 0u);
    // A negative descriptor is refused with 0, the same value the assert above treats as failure.
    EXPECT_EQ(WatchDescriptor(-1, [] {}), 0u);

    ASSERT_EQ(write(fds[1], "a", 1), 1);
    EXPECT_TRUE(IterateUntil([&] { return calls == 1; }));
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(IterateUntil([&] { return calls == 2; }));
    ASSERT_EQ(write(fds[1], "b", 1), 1);
    EXPECT_TRUE(IterateUntil([&] { return calls == 3; })) << "the watch outlives a failing call";

    UnwatchDescriptor(watch);
    ASSERT_EQ(write(fds[1], "c", 1), 1);
    // Ten rounds give an unwatched descriptor every chance to call back, and the 'c' byte stays
    // unread.
    for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(calls, 3);
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace ostrel::ui::test
