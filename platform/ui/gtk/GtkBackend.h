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

#include <functional>
#include <memory>
#include <string>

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

// A native X child window for a connection of another thread's own (the
// video): that connection makes its own window inside this one, which GTK
// neither knows nor paints (GTK still paints this one on its own schedule).
// It is placed like any native widget (core::AttachNativeChild) and can be
// hidden over its host. Its X window comes and goes with GTK's realization
// (attaching to another top-level window makes a new one). The events arrive
// on the UI thread, in order.
struct DrawingChildEvents {
    // The X window id once the window exists; 0 just before it is destroyed:
    // once this call returns, the other connection must have let go of it
    // (its own window inside is destroyed with it).
    std::function<void(unsigned long xid)> window;
    // Its size in pixels, after every change.
    std::function<void(int width, int height)> resized;
    // Whether it is mapped (host shown and not hidden by request).
    std::function<void(bool mapped)> shown;
};

// UI thread. The widget stays referenced until DestroyDrawingChild, which
// comes after core::DetachNativeChild and sends no more events.
GtkWidget* CreateDrawingChild(DrawingChildEvents events);
void SetDrawingChildHidden(GtkWidget* child, bool hidden);
void DestroyDrawingChild(GtkWidget* child);

// The name of the X display GTK uses (for a connection of one's own); empty
// before InitGtk succeeded. UI thread.
std::string DisplayName();

}  // namespace ostrel::ui::gtk
