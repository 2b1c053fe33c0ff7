// Native child windows that another thread draws into (the video).

#include <utility>

#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/GtkBackendImpl.h"

// Xlib's macros (None, Bool, Status) must not meet the code above.
#include <gdk/gdkx.h>

namespace ostrel::ui::gtk {
namespace {

constexpr const char* kRecordKey = "ostrel-drawing-child";

struct DrawingChild {
    DrawingChildEvents events;
    bool hidden = false;
};

DrawingChild* Record(GtkWidget* widget) {
    return widget ? static_cast<DrawingChild*>(g_object_get_data(G_OBJECT(widget), kRecordKey)) : nullptr;
}

void OnRealize(GtkWidget* widget, gpointer data) {
    auto* child = static_cast<DrawingChild*>(data);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window || !GDK_IS_X11_WINDOW(window)) return;
    // A window of its own on the server, so the other connection can draw
    // into it and the top-level's repaints never cover it.
    gdk_window_ensure_native(window);
    const unsigned long xid = gdk_x11_window_get_xid(window);
    // The drawing comes from the other connection, which must find the
    // window already made on the server.
    gdk_display_sync(gdk_window_get_display(window));
    detail::Guarded([&] {
        if (child->events.window) child->events.window(xid);
    });
}

void OnUnrealize(GtkWidget*, gpointer data) {
    // Runs before GTK destroys the X window: the drawer lets go of it first.
    auto* child = static_cast<DrawingChild*>(data);
    detail::Guarded([&] {
        if (child->events.window) child->events.window(0);
    });
}

void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* child = static_cast<DrawingChild*>(data);
    detail::Guarded([&] {
        if (child->events.resized) child->events.resized(allocation->width, allocation->height);
    });
}

void OnMap(GtkWidget*, gpointer data) {
    auto* child = static_cast<DrawingChild*>(data);
    detail::Guarded([&] {
        if (child->events.shown) child->events.shown(true);
    });
}

void OnUnmap(GtkWidget*, gpointer data) {
    auto* child = static_cast<DrawingChild*>(data);
    detail::Guarded([&] {
        if (child->events.shown) child->events.shown(false);
    });
}

gboolean OnDraw(GtkWidget*, cairo_t*, gpointer) {
    // The pixels belong to the other connection, whose own window inside
    // this one covers it.
    return TRUE;
}

}  // namespace

namespace detail {

bool DrawingChildHidden(GtkWidget* widget) {
    const DrawingChild* child = Record(widget);
    return child && child->hidden;
}

}  // namespace detail

GtkWidget* CreateDrawingChild(DrawingChildEvents events) {
    GtkWidget* widget = gtk_drawing_area_new();
    g_object_ref_sink(widget);
    auto* child = new DrawingChild{std::move(events)};
    g_object_set_data_full(G_OBJECT(widget), kRecordKey, child,
                           [](gpointer p) { delete static_cast<DrawingChild*>(p); });
    gtk_widget_set_app_paintable(widget, TRUE);
    g_signal_connect_after(widget, "realize", G_CALLBACK(OnRealize), child);
    g_signal_connect(widget, "unrealize", G_CALLBACK(OnUnrealize), child);
    g_signal_connect(widget, "size-allocate", G_CALLBACK(OnSizeAllocate), child);
    g_signal_connect(widget, "map", G_CALLBACK(OnMap), child);
    g_signal_connect(widget, "unmap", G_CALLBACK(OnUnmap), child);
    g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), nullptr);
    return widget;
}

void SetDrawingChildHidden(GtkWidget* widget, bool hidden) {
    DrawingChild* child = Record(widget);
    if (!child || child->hidden == hidden) return;
    child->hidden = hidden;
    // Shown again at the next placement, which knows whether the host shows.
    if (hidden) gtk_widget_hide(widget);
    else if (gtk_widget_get_parent(widget)) gtk_widget_show(widget);
}

void DestroyDrawingChild(GtkWidget* widget) {
    DrawingChild* child = Record(widget);
    if (!child) return;
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(parent), widget);
    g_signal_handlers_disconnect_by_data(widget, child);
    g_object_unref(widget);
}

std::string DisplayName() {
    GdkDisplay* display = gdk_display_get_default();
    return display ? gdk_display_get_name(display) : std::string();
}

}  // namespace ostrel::ui::gtk
