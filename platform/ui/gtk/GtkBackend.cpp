#include "platform/ui/gtk/GtkBackend.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gtk/DisplayPower.h"
#include "platform/ui/gtk/GtkBackendImpl.h"
#include "platform/ui/gtk/MenuText.h"

// Xlib's macros (None, Bool, Status) must not meet the code above.
#include <cairo-xlib.h>
#include <gdk/gdkx.h>

namespace ostrel::ui::gtk::detail {

namespace {

std::string ValidUtf8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

// Fills each rectangle of `region` on its own, so that only its pixels travel
// to the X server, not the box around all of them.
void FillRegion(cairo_t* cr, const cairo_region_t* region) {
    const int n = cairo_region_num_rectangles(region);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
    }
}

constexpr int kMaxItemsPerBatch = 64;
constexpr gint64 kMaxBatchMicroseconds = 8000;

// The icon's pixels as GDK wants them, or null. The drawing layer keeps an
// icon as a 32-bit bitmap (premultiplied 0xAARRGGBB, top-down rows), which
// GetObject describes; any other handle shows no icon.
GdkPixbuf* IconPixbuf(HICON icon) {
    constexpr LONG kMaxIconSide = 1024;
    constexpr WORD kIconBitsPerPixel = 32;
    BITMAP bm;
    if (GetObject(reinterpret_cast<HGDIOBJ>(icon), sizeof bm, &bm) != static_cast<int>(sizeof bm)) return nullptr;
    if (!bm.bmBits || bm.bmBitsPixel != kIconBitsPerPixel || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
        bm.bmWidth > kMaxIconSide || bm.bmHeight > kMaxIconSide || bm.bmWidthBytes < bm.bmWidth * 4) {
        return nullptr;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, bm.bmWidth, bm.bmHeight);
    if (!pixbuf) return nullptr;
    guchar* out = gdk_pixbuf_get_pixels(pixbuf);
    const int outStride = gdk_pixbuf_get_rowstride(pixbuf);
    const auto* in = static_cast<const unsigned char*>(bm.bmBits);
    for (LONG y = 0; y < bm.bmHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(y) * bm.bmWidthBytes);
        guchar* o = out + static_cast<size_t>(y) * outStride;
        for (LONG x = 0; x < bm.bmWidth; ++x, o += 4) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            auto straight = [a](uint32_t c) {
                return static_cast<guchar>(a ? std::min<uint32_t>(255, c * 255 / a) : 0);
            };
            o[0] = straight((p >> 16) & 0xFF);
            o[1] = straight((p >> 8) & 0xFF);
            o[2] = straight(p & 0xFF);
            o[3] = static_cast<guchar>(a);
        }
    }
    return pixbuf;
}

GtkBackend* g_instance = nullptr;  // the installed gtk backend, UI thread only

}  // namespace

GtkBackend::GtkBackend() : m_context(g_main_context_default()) {
    static GSourceFuncs funcs = {OnPrepare, OnCheck, OnDispatch, nullptr, nullptr, nullptr};
    m_source = g_source_new(&funcs, sizeof(WorkSource));
    reinterpret_cast<WorkSource*>(m_source)->owner = this;
    // Handlers run modal loops from inside the core's dispatch; those loops
    // must still run the core.
    g_source_set_can_recurse(m_source, TRUE);
    g_source_set_name(m_source, "ostrel window layer");
    g_source_attach(m_source, m_context);
    constexpr guint kDisplayPowerPollSeconds = 1;
    m_powerPoll = g_timeout_add_seconds(kDisplayPowerPollSeconds, OnDisplayPowerPoll, this);
    g_instance = this;
}

GtkBackend::~GtkBackend() {
    if (m_menu) gtk_widget_destroy(m_menu);
    std::vector<HWND> tops;
    for (const auto& entry : m_tops) tops.push_back(entry.first);
    for (HWND h : tops) DestroyNativeWindow(h);
    if (m_powerPoll) g_source_remove(m_powerPoll);
    if (m_presentIdle) g_source_remove(m_presentIdle);
    g_source_destroy(m_source);
    g_source_unref(m_source);
    if (m_lastInput) gdk_event_free(m_lastInput);
    if (g_instance == this) g_instance = nullptr;
}

GtkBackend::Top* GtkBackend::Find(HWND top) const {
    auto it = m_tops.find(top);
    return it == m_tops.end() ? nullptr : it->second.get();
}

GtkWindow* GtkBackend::WindowOf(HWND top) const {
    Top* t = Find(top);
    return t ? GTK_WINDOW(t->window) : nullptr;
}

GtkBackend::Top& GtkBackend::AddTop(HWND top, GtkWindowType type, const RECT& screenRect) {
    if (Find(top)) DestroyNativeWindow(top);
    auto t = std::make_unique<Top>();
    t->owner = this;
    t->hwnd = top;
    t->window = gtk_window_new(type);
    // The window's size is always its drawing area's size request.
    gtk_window_set_resizable(GTK_WINDOW(t->window), FALSE);
    t->fixed = gtk_fixed_new();
    t->area = gtk_drawing_area_new();
    gtk_fixed_put(GTK_FIXED(t->fixed), t->area, 0, 0);
    gtk_container_add(GTK_CONTAINER(t->window), t->fixed);
    g_signal_connect(t->area, "draw", G_CALLBACK(OnDraw), t.get());
    // Where the window really is comes from the X server, whoever moved it.
    g_signal_connect(t->window, "configure-event", G_CALLBACK(OnConfigure), t.get());
    g_signal_connect(t->window, "unrealize", G_CALLBACK(OnUnrealize), t.get());
    gtk_widget_show(t->area);
    gtk_widget_show(t->fixed);
    SetGeometry(*t, screenRect);
    Top& added = *t;
    m_tops.emplace(top, std::move(t));
    return added;
}

void GtkBackend::CreateNativeWindow(HWND top, const RECT& screenRect, const std::string& title) {
    Top& t = AddTop(top, GTK_WINDOW_TOPLEVEL, screenRect);
    GtkWindow* win = GTK_WINDOW(t.window);
    gtk_window_set_decorated(win, FALSE);
    gtk_window_set_title(win, ValidUtf8(title).c_str());
    gtk_widget_set_can_focus(t.area, TRUE);
    gtk_widget_add_events(t.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    gtk_widget_add_events(t.window, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                        GDK_STRUCTURE_MASK);

    Top* raw = &t;
    g_signal_connect(t.area, "button-press-event", G_CALLBACK(OnButton), raw);
    g_signal_connect(t.area, "button-release-event", G_CALLBACK(OnButton), raw);
    g_signal_connect(t.area, "motion-notify-event", G_CALLBACK(OnMotion), raw);
    g_signal_connect(t.area, "scroll-event", G_CALLBACK(OnScroll), raw);
    g_signal_connect(t.area, "enter-notify-event", G_CALLBACK(OnCrossing), raw);
    g_signal_connect(t.area, "leave-notify-event", G_CALLBACK(OnCrossing), raw);
    g_signal_connect(t.area, "grab-broken-event", G_CALLBACK(OnGrabBroken), raw);
    g_signal_connect(t.window, "key-press-event", G_CALLBACK(OnKey), raw);
    g_signal_connect(t.window, "key-release-event", G_CALLBACK(OnKey), raw);
    g_signal_connect(t.window, "focus-in-event", G_CALLBACK(OnFocus), raw);
    g_signal_connect(t.window, "focus-out-event", G_CALLBACK(OnFocus), raw);
    g_signal_connect(t.window, "window-state-event", G_CALLBACK(OnWindowState), raw);
    g_signal_connect(t.window, "delete-event", G_CALLBACK(OnDelete), raw);
    gtk_widget_grab_focus(t.area);
    // The program places its windows itself and offers no move or size: the
    // window manager is asked not to either (Motif hints, from which it also
    // derives _NET_WM_ALLOWED_ACTIONS). Listed outright: some window managers
    // ignore the "all but" form. Set before the first map, when it reads them.
    gtk_widget_realize(t.window);
    gdk_window_set_functions(gtk_widget_get_window(t.window),
                             static_cast<GdkWMFunction>(GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
}

void GtkBackend::CreateNativePopup(HWND popup, HWND ownerTop, const RECT& screenRect) {
    // A pop-up window is override-redirect: no window manager stacks it under
    // its owner, and each time it maps it is raised above every window there is.
    Top& t = AddTop(popup, GTK_WINDOW_POPUP, screenRect);
    GtkWindow* win = GTK_WINDOW(t.window);
    gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_window_set_accept_focus(win, FALSE);
    if (Top* owner = Find(ownerTop)) gtk_window_set_transient_for(win, GTK_WINDOW(owner->window));
    t.popup = true;
}

void GtkBackend::SetGeometry(Top& t, const RECT& screenRect) {
    // GTK has no empty windows; a zero-sized window of ours shows one pixel.
    t.width = std::max<LONG>(1, screenRect.right - screenRect.left);
    t.height = std::max<LONG>(1, screenRect.bottom - screenRect.top);
    gtk_widget_set_size_request(t.area, t.width, t.height);
    gtk_window_move(GTK_WINDOW(t.window), screenRect.left, screenRect.top);
    gtk_window_resize(GTK_WINDOW(t.window), t.width, t.height);
}

void GtkBackend::DetachChildrenOf(HWND top) {
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (it->second != top) {
            ++it;
            continue;
        }
        GtkWidget* child = it->first;
        if (GtkWidget* parent = gtk_widget_get_parent(child)) gtk_container_remove(GTK_CONTAINER(parent), child);
        it = m_children.erase(it);
    }
}

void GtkBackend::DestroyNativeWindow(HWND top) {
    auto it = m_tops.find(top);
    if (it == m_tops.end()) return;
    Top* t = it->second.get();
    if (m_menuTop == top && m_menu) {
        gtk_widget_destroy(m_menu);
        m_menu = nullptr;
        m_menuTop = nullptr;
    }
    if (m_grabTop == top) EndGrab();
    DetachChildrenOf(top);
    // No callback may reach the core for a window it has already forgotten.
    if (t->focusCheck) g_source_remove(t->focusCheck);
    g_signal_handlers_disconnect_by_data(t->area, t);
    g_signal_handlers_disconnect_by_data(t->window, t);
    if (t->screen) cairo_surface_destroy(t->screen);
    if (t->unpresented) cairo_region_destroy(t->unpresented);
    gtk_widget_destroy(t->window);
    m_tops.erase(it);
}

void GtkBackend::ShowNativeWindow(HWND top, bool visible) {
    Top* t = Find(top);
    if (!t) return;
    if (visible) {
        gtk_widget_show(t->window);
        // An empty input shape sends the pointer's events to the window below.
        // Set after the show: the first show (the realize) puts a full one.
        if (t->popup) {
            cairo_region_t* none = cairo_region_create();
            gdk_window_input_shape_combine_region(gtk_widget_get_window(t->window), none, 0, 0);
            cairo_region_destroy(none);
        }
    } else {
        if (m_grabTop == top) EndGrab();
        gtk_widget_hide(t->window);
    }
}

void GtkBackend::MoveNativeWindow(HWND top, const RECT& screenRect) {
    Top* t = Find(top);
    if (!t) return;
    SetGeometry(*t, screenRect);
    gtk_widget_queue_draw(t->area);
}

void GtkBackend::MinimizeNativeWindow(HWND top) {
    if (Top* t = Find(top)) gtk_window_iconify(GTK_WINDOW(t->window));
}

void GtkBackend::RestoreNativeWindow(HWND top) {
    if (Top* t = Find(top)) gtk_window_deiconify(GTK_WINDOW(t->window));
}

void GtkBackend::ActivateNativeWindow(HWND top) {
    Top* t = Find(top);
    // Presenting a hidden GtkWindow would show it; activation waits for the show.
    if (!t || !gtk_widget_get_visible(t->window)) return;
    gtk_window_present(GTK_WINDOW(t->window));
}

void GtkBackend::SetNativeWindowTitle(HWND top, const std::string& title) {
    if (Top* t = Find(top)) gtk_window_set_title(GTK_WINDOW(t->window), ValidUtf8(title).c_str());
}

void GtkBackend::SetNativeWindowIcon(HWND top, HICON icon) {
    Top* t = Find(top);
    if (!t) return;
    GdkPixbuf* pixbuf = icon ? IconPixbuf(icon) : nullptr;
    gtk_window_set_icon(GTK_WINDOW(t->window), pixbuf);
    if (pixbuf) g_object_unref(pixbuf);
}

void GtkBackend::Present(HWND top, cairo_surface_t*, const RECT& dirty) {
    Top* t = Find(top);
    if (!t) return;
    RECT r{};
    const RECT bounds{0, 0, t->width, t->height};
    if (!IntersectRect(&r, &dirty, &bounds)) return;
    // Drawn by us once the core's work is done, as GTK would draw its frame,
    // but rectangle by rectangle: GTK's frame buffers the box around all that
    // changed (a label at each end of the window made a box of most of it) in
    // a new pixmap the X server clears, fills and copies.
    const cairo_rectangle_int_t box{r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (t->unpresented == nullptr) t->unpresented = cairo_region_create();
    cairo_region_union_rectangle(t->unpresented, &box);
    if (m_presentIdle == 0) m_presentIdle = g_idle_add_full(GDK_PRIORITY_REDRAW, OnPresentIdle, this, nullptr);
}

gboolean GtkBackend::OnPresentIdle(gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    self->m_presentIdle = 0;
    for (auto& [hwnd, t] : self->m_tops) self->DrawUnpresented(*t);
    return G_SOURCE_REMOVE;
}

void GtkBackend::OnUnrealize(GtkWidget*, gpointer data) {
    // The native window goes; GTK makes a new one, with a new id, if it is realized again.
    auto* t = static_cast<Top*>(data);
    if (t->screen) cairo_surface_destroy(t->screen);
    t->screen = nullptr;
}

void GtkBackend::DrawUnpresented(Top& t) {
    cairo_region_t* region = t.unpresented;
    t.unpresented = nullptr;
    if (region == nullptr) return;
    cairo_surface_t* surface = nullptr;
    Guarded([&] { surface = core::GetBackingSurface(t.hwnd); });
    // A window not shown yet is drawn whole by GTK when it shows.
    GdkWindow* native = gtk_widget_get_window(t.window);
    const cairo_rectangle_int_t bounds{0, 0, t.width, t.height};
    cairo_region_intersect_rectangle(region, &bounds);
    SubtractNativeChildren(t, region);
    if (surface != nullptr && native != nullptr && gdk_window_is_viewable(native) && !cairo_region_is_empty(region)) {
        if (t.screen == nullptr) {
            t.screen = cairo_xlib_surface_create(GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native),
                                                 GDK_VISUAL_XVISUAL(gdk_window_get_visual(native)), t.width,
                                                 t.height);
        } else {
            cairo_xlib_surface_set_size(t.screen, t.width, t.height);
        }
        cairo_t* cr = cairo_create(t.screen);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, surface, 0, 0);
        FillRegion(cr, region);
        cairo_destroy(cr);
        cairo_surface_flush(t.screen);
        gdk_display_flush(gdk_window_get_display(native));
    }
    cairo_region_destroy(region);
}

RECT GtkBackend::GetWorkArea() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return RECT{};
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return RECT{};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return RECT{area.x, area.y, area.x + area.width, area.y + area.height};
}

POINT GtkBackend::GetCursorScreenPos() {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return POINT{};
    gint x = 0;
    gint y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return POINT{x, y};
}

void GtkBackend::EndGrab() {
    m_grabTop = nullptr;
    if (!m_grabActive) return;
    m_grabActive = false;
    if (GdkDisplay* display = gdk_display_get_default()) gdk_seat_ungrab(gdk_display_get_default_seat(display));
}

void GtkBackend::SetPointerGrab(HWND top, bool grab) {
    if (!grab) {
        if (m_grabTop == top) EndGrab();
        return;
    }
    if (m_grabTop == top) return;
    if (m_grabTop) EndGrab();
    Top* t = Find(top);
    if (!t) return;
    m_grabTop = top;
    GdkWindow* window = gtk_widget_get_window(t->area);
    GdkDisplay* display = gdk_display_get_default();
    if (!window || !display || !gdk_window_is_viewable(window)) return;
    // owner_events FALSE: while the core's capture holds, every pointer event
    // comes to our area, also over a native child and outside the window.
    const GdkGrabStatus status = gdk_seat_grab(gdk_display_get_default_seat(display), window,
                                               GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr,
                                               nullptr, nullptr);
    m_grabActive = status == GDK_GRAB_SUCCESS;
}

void GtkBackend::ShowSystemMenu(HWND top, POINT screenPoint, const std::vector<SystemMenuItem>& items) {
    Top* t = Find(top);
    if (!t || items.empty()) return;
    if (m_menu) gtk_widget_destroy(m_menu);
    m_menu = gtk_menu_new();
    m_menuTop = top;
    for (const SystemMenuItem& item : items) {
        GtkWidget* entry = nullptr;
        if (item.id == 0) {
            entry = gtk_separator_menu_item_new();
        } else {
            entry = gtk_menu_item_new_with_mnemonic(MnemonicLabel(ValidUtf8(item.text)).c_str());
            gtk_widget_set_sensitive(entry, item.enabled);
            g_object_set_data(G_OBJECT(entry), "ostrel-command", GUINT_TO_POINTER(item.id));
            g_signal_connect(entry, "activate", G_CALLBACK(OnMenuItem), this);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), entry);
    }
    gtk_widget_show_all(m_menu);
    g_signal_connect(m_menu, "deactivate", G_CALLBACK(OnMenuDone), this);
    ReleaseHeldKeys(top);
    GdkWindow* window = gtk_widget_get_window(t->window);
    if (!window) return;
    gint originX = 0;
    gint originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    const GdkRectangle at{screenPoint.x - originX, screenPoint.y - originY, 1, 1};
    // The press or key that opened the menu lets GTK pick the devices to grab.
    gtk_menu_popup_at_rect(GTK_MENU(m_menu), window, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           m_lastInput);
}

void GtkBackend::OnMenuItem(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    const UINT id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "ostrel-command"));
    const HWND top = self->m_menuTop;
    if (!top || !self->Find(top)) return;
    Guarded([&] { core::SystemMenuChosen(top, id); });
    self->Kick();
}

void GtkBackend::OnMenuDone(GtkMenuShell* menu, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    // The chosen item's "activate" comes after "deactivate": the menu goes
    // once GLib is back in its loop.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer m) -> gboolean {
            gtk_widget_destroy(GTK_WIDGET(m));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(menu), g_object_unref);
    if (self->m_menu == GTK_WIDGET(menu)) {
        self->m_menu = nullptr;
        // m_menuTop stays for the "activate" that follows. The menu's grab
        // took the keyboard; whether the window still has it is decided now.
        if (Top* t = self->Find(self->m_menuTop)) self->ScheduleFocusCheck(*t);
    }
}

void GtkBackend::PlaceNativeChild(void* widget, HWND top, const RECT& rect, bool visible) {
    if (!widget || !GTK_IS_WIDGET(widget)) return;
    GtkWidget* child = GTK_WIDGET(widget);
    Top* t = Find(top);
    if (!t) {
        RemoveNativeChild(widget);
        return;
    }
    // The child never reaches past the window: it would make GtkFixed ask for a larger one.
    RECT r{};
    const RECT bounds{0, 0, t->width, t->height};
    const bool inside = IntersectRect(&r, &rect, &bounds);
    if (gtk_widget_get_parent(child) != t->fixed) {
        g_object_ref(child);
        if (GtkWidget* parent = gtk_widget_get_parent(child)) gtk_container_remove(GTK_CONTAINER(parent), child);
        gtk_fixed_put(GTK_FIXED(t->fixed), child, r.left, r.top);
        g_object_unref(child);
    } else {
        gtk_fixed_move(GTK_FIXED(t->fixed), child, r.left, r.top);
    }
    gtk_widget_set_size_request(child, std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top));
    gtk_widget_set_visible(child, visible && inside && !DrawingChildHidden(child));
    m_children[child] = top;
}

void GtkBackend::RemoveNativeChild(void* widget) {
    auto it = m_children.find(static_cast<GtkWidget*>(widget));
    if (it == m_children.end()) return;
    GtkWidget* child = it->first;
    m_children.erase(it);
    if (GtkWidget* parent = gtk_widget_get_parent(child)) gtk_container_remove(GTK_CONTAINER(parent), child);
}

namespace {

_XDisplay* XDisplayOf(GdkDisplay* display) {
    return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

}  // namespace

bool GtkBackend::IsScreenSaverOn() { return QueryScreenSaverOn(XDisplayOf(gdk_display_get_default())); }

gboolean GtkBackend::OnDisplayPowerPoll(gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    Guarded([self] {
        const bool on = QueryDisplayOn(XDisplayOf(gdk_display_get_default()));
        if (on == self->m_displayOn) return;
        self->m_displayOn = on;
        core::DisplayPowerChanged(on);
    });
    return G_SOURCE_CONTINUE;
}

void GtkBackend::Wake() {
    // Any thread. One wake-up per loop iteration is enough: the loop drains
    // everything the core has queued once it runs.
    if (!m_wakeQueued.exchange(true)) g_main_context_wakeup(m_context);
}

bool GtkBackend::RunUntil(const std::function<bool()>& done) {
    m_loops.push_back(&done);
    struct Pop {
        std::vector<const std::function<bool()>*>& loops;
        ~Pop() { loops.pop_back(); }
    } pop{m_loops};
    for (;;) {
        if (g_pendingError) std::rethrow_exception(std::exchange(g_pendingError, nullptr));
        if (done()) return true;
        g_main_context_iteration(m_context, TRUE);
    }
}

bool GtkBackend::WorkReady(gint* timeout) {
    // Clearing the flag before looking at the core's queue means a post that
    // the look misses wakes the context again.
    if (m_wakeQueued.exchange(false)) m_stalled = false;
    if (!m_stalled && core::HasPendingWork()) return true;
    const long long ms = core::MillisecondsUntilNextTimer();
    if (ms == 0) return true;
    if (timeout) *timeout = ms < 0 ? -1 : static_cast<gint>(std::min<long long>(ms, INT_MAX));
    return false;
}

void GtkBackend::RunWork() {
    // A batch of the core's items per GLib dispatch, so a busy queue costs no
    // poll per message, but GTK's input and drawing still get their turn.
    const gint64 start = g_get_monotonic_time();
    bool ranAny = false;
    for (int i = 0; i < kMaxItemsPerBatch; ++i) {
        bool ran = false;
        bool stop = false;
        Guarded([&] {
            ran = core::DispatchPendingWork();
            // The innermost loop stops as soon as its condition holds.
            stop = ran && !m_loops.empty() && (*m_loops.back())();
        });
        ranAny = ranAny || ran;
        if (!ran || stop || g_pendingError || g_get_monotonic_time() - start > kMaxBatchMicroseconds) break;
    }
    // Pending work that would not run must not spin the loop; news from
    // input, a wake or a timer lets it try again.
    m_stalled = !ranAny;
}

gboolean GtkBackend::OnPrepare(GSource* source, gint* timeout) {
    auto* self = reinterpret_cast<WorkSource*>(source)->owner;
    *timeout = -1;
    bool ready = false;
    Guarded([&] { ready = self->WorkReady(timeout); });
    return ready ? TRUE : FALSE;
}

gboolean GtkBackend::OnCheck(GSource* source) {
    auto* self = reinterpret_cast<WorkSource*>(source)->owner;
    bool ready = false;
    Guarded([&] { ready = self->WorkReady(nullptr); });
    return ready ? TRUE : FALSE;
}

gboolean GtkBackend::OnDispatch(GSource* source, GSourceFunc, gpointer) {
    reinterpret_cast<WorkSource*>(source)->owner->RunWork();
    return G_SOURCE_CONTINUE;
}

namespace {

// The area GTK asks to draw, as a region; null when its clip is no set of rectangles.
cairo_region_t* ClipRegion(cairo_t* cr) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_region_t* region = nullptr;
    if (list->status == CAIRO_STATUS_SUCCESS) {
        region = cairo_region_create();
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            const int left = static_cast<int>(std::floor(r.x));
            const int top = static_cast<int>(std::floor(r.y));
            const cairo_rectangle_int_t box{left, top, static_cast<int>(std::ceil(r.x + r.width)) - left,
                                            static_cast<int>(std::ceil(r.y + r.height)) - top};
            cairo_region_union_rectangle(region, &box);
        }
    }
    cairo_rectangle_list_destroy(list);
    return region;
}

}  // namespace

gboolean GtkBackend::OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* t = static_cast<Top*>(data);
    cairo_surface_t* surface = nullptr;
    Guarded([&] { surface = core::GetBackingSurface(t->hwnd); });
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (surface) {
        cairo_set_source_surface(cr, surface, 0, 0);
    } else {
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
    cairo_region_t* region = ClipRegion(cr);
    if (!region) {
        cairo_paint(cr);
        return TRUE;
    }
    // Only what shows: the native children (the video, the map's view) cover their parts.
    SubtractNativeChildren(*t, region);
    FillRegion(cr, region);
    cairo_region_destroy(region);
    return TRUE;
}

void GtkBackend::SubtractNativeChildren(const Top& t, cairo_region_t* region) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(t.fixed));
    for (GList* c = children; c != nullptr; c = c->next) {
        GtkWidget* child = GTK_WIDGET(c->data);
        if (child == t.area || !gtk_widget_get_mapped(child)) continue;
        GtkAllocation a;
        gtk_widget_get_allocation(child, &a);
        const cairo_rectangle_int_t covered{a.x, a.y, a.width, a.height};
        cairo_region_subtract_rectangle(region, &covered);
    }
    g_list_free(children);
}

}  // namespace ostrel::ui::gtk::detail

namespace ostrel::ui::gtk {

using detail::GtkBackend;
using detail::g_instance;

bool InitGtk() {
    static const bool ok = [] {
        // Our windows place themselves at the work area; only X11 lets them.
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr)) return false;
        // One surface pixel is one screen pixel: the layer lays windows out in
        // device pixels, and a scaled display would blur every blit.
        gdk_x11_display_set_window_scale(gdk_display_get_default(), 1);
        return true;
    }();
    return ok;
}

std::unique_ptr<Backend> MakeGtkBackend() {
    if (!InitGtk()) return nullptr;
    return std::make_unique<GtkBackend>();
}

GtkWindow* GetNativeWindow(HWND top) { return g_instance ? g_instance->WindowOf(top) : nullptr; }

}  // namespace ostrel::ui::gtk
