#pragma once

// The backend that shows the window layer on a real display: GTK 3 on the X11
// backend of GDK (our windows place themselves, which Wayland does not allow).
// Each top-level window of ours is one undecorated GtkWindow whose drawing
// area shows the core's backing surface; native widgets (a web view) sit in a
// GtkFixed above that area, placed in window pixels. The main loop is GLib's
// default main context.
//
// Threads: everything here is UI thread only (the thread that initialised
// GTK); the backend's Wake is the one call any thread may make.

#include <gtk/gtk.h>

#include <memory>

#include "platform/ui/core/Backend.h"

namespace ostrel::ui::gtk {

// Restricts GDK to X11 and initialises GTK on the calling thread (once; later
// calls answer as the first did). False when no X display can be opened.
bool InitGtk();

// A gtk backend for SetBackend, or null when GTK cannot be initialised.
std::unique_ptr<Backend> MakeGtkBackend();

// The GtkWindow that shows the top-level window `top` of the installed gtk
// backend (a parent for native dialogs), or null.
GtkWindow* GetNativeWindow(HWND top);

}  // namespace ostrel::ui::gtk
