#pragma once

// What the desktop tells a program beside input: volumes mounted and
// unmounted (WM_DEVICECHANGE), the display powering off and on
// (WM_SYSCOMMAND SC_MONITORPOWER) and whether the screen saver shows; and a
// way for a program to hear about a descriptor of its own (a socket) on the
// UI thread's loop.
//
// UI thread only. Mount changes and descriptor watches are delivered by
// GLib's default main context, which the gtk backend's loop runs; the
// headless backend does not, so tests drive that context themselves.

#include <functional>

#include "platform/ui/WinTypes.h"

using HDEVNOTIFY = void*;

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};

inline constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 5;
inline constexpr DWORD DEVICE_NOTIFY_WINDOW_HANDLE = 0;
// wParam of WM_DEVICECHANGE: devices were added or removed.
inline constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;

struct DEV_BROADCAST_DEVICEINTERFACE {
    DWORD dbcc_size = 0;
    DWORD dbcc_devicetype = 0;
    DWORD dbcc_reserved = 0;
    GUID dbcc_classguid;
    char dbcc_name[1] = {};
};

// Posts WM_DEVICECHANGE (DBT_DEVNODES_CHANGED, 0) to `recipient` whenever a
// filesystem is mounted or unmounted, until UnregisterDeviceNotification or
// the window's end. Mounts are what a player of files cares about, so the
// filter (a device class) is not looked at; every change is told. Null for
// a window that does not exist.
HDEVNOTIFY RegisterDeviceNotification(HWND recipient, const void* filter, DWORD flags);
inline HDEVNOTIFY RegisterDeviceNotificationW(HWND recipient, const void* filter, DWORD flags) {
    return RegisterDeviceNotification(recipient, filter, flags);
}
BOOL UnregisterDeviceNotification(HDEVNOTIFY notification);

// Whether the screen saver shows now (the X server's screen-saver state
// with the gtk backend).
BOOL IsScreenSaverRunning();

namespace ostrel::ui {

// Calls `onReadable` on the UI thread each time `fd` has something to read,
// until UnwatchDescriptor. The descriptor stays the caller's. Returns 0 when
// it cannot be watched.
unsigned WatchDescriptor(int fd, std::function<void()> onReadable);
void UnwatchDescriptor(unsigned watch);

}  // namespace ostrel::ui
