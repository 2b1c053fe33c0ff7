/*
 * Turns desktop events into posted window messages. A GLib mount monitor, created on the first
 * registration and kept afterwards, posts WM_DEVICECHANGE to each registered window that still
 * exists and drops registrations of gone windows. A descriptor watch wraps its callback in a heap
 * object owned by the GLib source, which its destroy notifier frees when the source is removed.
 * Display power changes are posted to every top-level. Entry points require the UI thread, and
 * callbacks swallow exceptions.
 */
#include "platform/ui/core/SystemEvents.h"

#include <gio/gunixmounts.h>
#include <glib-unix.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WindowInternal.h"

namespace {

using ostrel::ui::core::detail::EnsureUiThread;

// Registered windows by registration number (the handle given out).
struct DeviceNotifications {
    // Keyed by the id handed out as HDEVNOTIFY.
    std::map<uintptr_t, HWND> recipients;
    // Starting at 1 keeps every handed-out handle non-null, since null signals failure. Ids only
    // increase, so none is reused.
    uintptr_t next = 1;
    GUnixMountMonitor* monitor = nullptr;  // kept for the program's life once made
};

DeviceNotifications& Devices() {
    // Allocated once and never deleted, so it stays valid whenever GLib calls back.
    static auto* devices = new DeviceNotifications;
    return *devices;
}

// GLib calls this on the UI thread (the default context's loop). Nothing
// may unwind into GLib: a failing post loses this one notice.
void OnMountsChanged(GUnixMountMonitor*, gpointer) {
    DeviceNotifications& d = Devices();
    try {
        // erase returns the next iterator, so the walk continues correctly while removing entries.
        for (auto it = d.recipients.begin(); it != d.recipients.end();) {
            if (IsWindow(it->second)) {
                PostMessage(it->second, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
                ++it;
            } else {
                it = d.recipients.erase(it);  // the window is gone: so is its registration
            }
        }
    } catch (...) {
    }
}

struct DescriptorWatch {
    std::function<void()> onReadable;
};

gboolean OnDescriptorReadable(gint, GIOCondition, gpointer data) {
    try {
        static_cast<DescriptorWatch*>(data)->onReadable();
    } catch (...) {
    }
    // The source stays installed whatever condition fired, including hang-up or error, until
    // UnwatchDescriptor removes it.
    return G_SOURCE_CONTINUE;
}

// GLib calls this when the source is removed, which frees the callback.
void FreeDescriptorWatch(gpointer data) { delete static_cast<DescriptorWatch*>(data); }

}  // namespace

HDEVNOTIFY RegisterDeviceNotification(HWND recipient, const void*, DWORD) {
    EnsureUiThread();
    if (!IsWindow(recipient)) return nullptr;
    DeviceNotifications& d = Devices();
    // The monitor is fetched and its signal connected only once, on the first registration.
    if (!d.monitor) {
        d.monitor = g_unix_mount_monitor_get();
        g_signal_connect(d.monitor, "mounts-changed", G_CALLBACK(OnMountsChanged), nullptr);
    }
    const uintptr_t id = d.next++;
    d.recipients[id] = recipient;
    return reinterpret_cast<HDEVNOTIFY>(id);
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY notification) {
    EnsureUiThread();
    // An unknown or already-removed handle erases nothing and yields FALSE.
    return Devices().recipients.erase(reinterpret_cast<uintptr_t>(notification)) == 1 ? TRUE : FALSE;
}

BOOL IsScreenSaverRunning() { return ostrel::ui::GetBackend().IsScreenSaverOn() ? TRUE : FALSE; }

namespace ostrel::ui {

unsigned WatchDescriptor(int fd, std::function<void()> onReadable) {
    EnsureUiThread();
    if (fd < 0 || !onReadable) return 0;
    auto* watch = new DescriptorWatch{std::move(onReadable)};
    // The GLib source id is returned. `watch` now belongs to the source and is freed by
    // FreeDescriptorWatch.
    return g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                              OnDescriptorReadable, watch, FreeDescriptorWatch);
}

void UnwatchDescriptor(unsigned watch) {
    EnsureUiThread();
    // 0 is what WatchDescriptor returns on failure, and it is ignored here.
    if (watch != 0) g_source_remove(watch);
}

}  // namespace ostrel::ui

namespace ostrel::ui::core {

void DisplayPowerChanged(bool on) {
    EnsureUiThread();
    constexpr LPARAM kPoweredOff = 1;
    constexpr LPARAM kPoweredOn = -1;
    std::vector<HWND> tops;
    // Handles are collected first, then a message is posted to each.
    for (detail::Window* top : detail::TopLevels()) tops.push_back(top->handle);
    for (HWND top : tops) PostMessage(top, WM_SYSCOMMAND, SC_MONITORPOWER, on ? kPoweredOn : kPoweredOff);
}

}  // namespace ostrel::ui::core
