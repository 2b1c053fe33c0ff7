// Native input and window events of the gtk backend, translated into the
// core's input calls.

#include <algorithm>

#include "platform/ui/core/WinApi.h"
#include "platform/ui/gtk/GtkBackendImpl.h"
#include "platform/ui/gtk/KeyMap.h"

namespace ostrel::ui::gtk::detail {

void GtkBackend::ReleaseHeldKeys(HWND top) {
    // Whoever takes the keyboard now also gets the key releases; the core
    // would otherwise believe the keys (Alt above all) are still held.
    auto held = std::move(m_keysDown);
    m_keysDown.clear();
    if (!top) return;
    for (const auto& [code, vk] : held) {
        if (vk) core::KeyEvent(top, false, vk, 0, false);
    }
    Kick();
}

gboolean GtkBackend::OnButton(GtkWidget*, GdkEventButton* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    // GDK adds its own double and triple click events; the core makes double clicks itself.
    if (ev->type != GDK_BUTTON_PRESS && ev->type != GDK_BUTTON_RELEASE) return TRUE;
    core::MouseButton button{};
    switch (ev->button) {
        case GDK_BUTTON_PRIMARY: button = core::MouseButton::Left; break;
        case GDK_BUTTON_MIDDLE: button = core::MouseButton::Middle; break;
        case GDK_BUTTON_SECONDARY: button = core::MouseButton::Right; break;
        default: return FALSE;
    }
    const bool down = ev->type == GDK_BUTTON_PRESS;
    t->owner->RememberInput(reinterpret_cast<const GdkEvent*>(ev));
    // A click on our windows takes the keyboard back from a native child.
    if (down && !gtk_widget_has_focus(t->area)) gtk_widget_grab_focus(t->area);
    Guarded([&] { core::MouseButtonEvent(t->hwnd, button, down, EventPoint(ev->x, ev->y)); });
    t->owner->Kick();
    return TRUE;
}

gboolean GtkBackend::OnMotion(GtkWidget*, GdkEventMotion* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    const POINT p = EventPoint(ev->x, ev->y);
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < t->width && p.y < t->height;
    // Outside the window only the core's capture sees the pointer; GTK's own
    // grab during a press would deliver the moves anyway.
    if (!inside && t->owner->m_grabTop != t->hwnd) return TRUE;
    Guarded([&] { core::MouseMove(t->hwnd, p); });
    t->owner->Kick();
    return TRUE;
}

gboolean GtkBackend::OnScroll(GtkWidget*, GdkEventScroll* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    GtkBackend* self = t->owner;
    int delta = 0;
    switch (ev->direction) {
        case GDK_SCROLL_UP: delta = WHEEL_DELTA; break;
        case GDK_SCROLL_DOWN: delta = -WHEEL_DELTA; break;
        case GDK_SCROLL_SMOOTH: {
            // One unit of smooth scrolling is one wheel step; positive y is towards the user.
            self->m_scrollRest += -ev->delta_y * WHEEL_DELTA;
            delta = static_cast<int>(self->m_scrollRest);
            self->m_scrollRest -= delta;
            break;
        }
        default: return FALSE;  // no horizontal wheel in the window layer
    }
    if (delta == 0) return TRUE;
    Guarded([&] { core::MouseWheel(t->hwnd, delta, EventPoint(ev->x, ev->y)); });
    self->Kick();
    return TRUE;
}

gboolean GtkBackend::OnCrossing(GtkWidget*, GdkEventCrossing* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    GtkBackend* self = t->owner;
    if (ev->type == GDK_ENTER_NOTIFY) {
        Guarded([&] { core::MouseMove(t->hwnd, EventPoint(ev->x, ev->y)); });
    } else {
        // Under the core's capture the pointer still belongs to us.
        if (self->m_grabTop == t->hwnd) return TRUE;
        Guarded([&] { core::PointerLeft(t->hwnd); });
    }
    self->Kick();
    return TRUE;
}

gboolean GtkBackend::OnGrabBroken(GtkWidget* widget, GdkEventGrabBroken* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    GtkBackend* self = t->owner;
    // GDK's implicit grab of a press gives way to ours; and our own grab
    // moving to our own window is no loss.
    if (ev->implicit || self->m_grabTop != t->hwnd) return FALSE;
    if (ev->grab_window && ev->grab_window == gtk_widget_get_window(widget)) return FALSE;
    self->m_grabTop = nullptr;
    self->m_grabActive = false;
    Guarded([&] { core::GrabBroken(t->hwnd); });
    self->Kick();
    return TRUE;
}

gboolean GtkBackend::OnKey(GtkWidget*, GdkEventKey* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    GtkBackend* self = t->owner;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(t->window));
    // A native child (the web view) with the keyboard gets its keys itself.
    if (focus && focus != t->area) return FALSE;
    int vk = VirtualKeyFromKeyval(ev->keyval);
    if (vk == 0) {
        // Shifted symbols ("!" on the 1 key) and other layouts' letters take
        // the key's code from its unshifted meaning in the first layout.
        guint base = 0;
        GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(t->window));
        if (gdk_keymap_translate_keyboard_state(keymap, ev->hardware_keycode, static_cast<GdkModifierType>(0), 0,
                                                &base, nullptr, nullptr, nullptr)) {
            if (const int baseVk = VirtualKeyFromKeyval(base)) vk = baseVk;
        }
    }
    const bool down = ev->type == GDK_KEY_PRESS;
    if (down) self->RememberInput(reinterpret_cast<const GdkEvent*>(ev));
    bool repeat = false;
    if (down) {
        // X repeats a held key as further presses without releases.
        repeat = !self->m_keysDown.emplace(ev->hardware_keycode, vk).second;
    } else {
        self->m_keysDown.erase(ev->hardware_keycode);
    }
    const bool control = (ev->state & GDK_CONTROL_MASK) != 0;
    const bool alt = (ev->state & GDK_MOD1_MASK) != 0;
    const uint32_t character = down ? CharacterFromKeyval(ev->keyval, vk, control, alt) : 0;
    if (vk == 0 && character == 0) return TRUE;
    Guarded([&] { core::KeyEvent(t->hwnd, down, vk, character, repeat); });
    self->Kick();
    // Tab, arrows and mnemonics are ours: GTK's focus moves must not see them.
    return TRUE;
}

gboolean GtkBackend::OnFocus(GtkWidget*, GdkEventFocus* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    GtkBackend* self = t->owner;
    if (!ev->in) {
        // X often takes the focus away and gives it straight back (focus that
        // followed the pointer turning explicit, a grab); only a loss that
        // still holds once the events are handled reaches the core.
        self->ScheduleFocusCheck(*t);
        return FALSE;
    }
    if (t->focusCheck) {
        g_source_remove(t->focusCheck);
        t->focusCheck = 0;
    }
    Guarded([&] { core::NativeFocusChanged(t->hwnd, true); });
    self->Kick();
    return FALSE;
}

void GtkBackend::ScheduleFocusCheck(Top& t) {
    if (t.focusCheck) return;
    t.focusCheck = g_idle_add(OnFocusCheck, &t);
}

gboolean GtkBackend::OnFocusCheck(gpointer data) {
    auto* t = static_cast<Top*>(data);
    GtkBackend* self = t->owner;
    t->focusCheck = 0;
    // Our own system menu holds the keyboard for the window; the window stays active meanwhile.
    if (self->m_menu && self->m_menuTop == t->hwnd) return G_SOURCE_REMOVE;
    if (gtk_window_has_toplevel_focus(GTK_WINDOW(t->window))) return G_SOURCE_REMOVE;
    self->ReleaseHeldKeys(t->hwnd);
    Guarded([&] { core::NativeFocusChanged(t->hwnd, false); });
    self->Kick();
    return G_SOURCE_REMOVE;
}

void GtkBackend::RememberInput(const GdkEvent* ev) {
    if (m_lastInput) gdk_event_free(m_lastInput);
    m_lastInput = gdk_event_copy(ev);
}

gboolean GtkBackend::OnWindowState(GtkWidget*, GdkEventWindowState* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    if (!(ev->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
    const bool minimized = (ev->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    Guarded([&] { core::NativeMinimizedChanged(t->hwnd, minimized); });
    t->owner->Kick();
    return FALSE;
}

gboolean GtkBackend::OnConfigure(GtkWidget*, GdkEventConfigure* ev, gpointer data) {
    auto* t = static_cast<Top*>(data);
    // GDK gives a top-level's configure position in root coordinates, also
    // under a reparenting window manager.
    Guarded([&] { core::NativeWindowMoved(t->hwnd, POINT{ev->x, ev->y}); });
    t->owner->Kick();
    return FALSE;
}

gboolean GtkBackend::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* t = static_cast<Top*>(data);
    Guarded([&] { core::CloseRequested(t->hwnd); });
    t->owner->Kick();
    // The window goes only when the core destroys it.
    return TRUE;
}

}  // namespace ostrel::ui::gtk::detail
