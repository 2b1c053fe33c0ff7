#pragma once

// The gtk backend's own declarations, shared by its source files
// (GtkBackend.cpp: windows, drawing, menus, native children and the loop;
// GtkInput.cpp: native input and window events). Not for use outside
// platform/ui/gtk. UI thread only, except GtkBackend::Wake.

#include <gtk/gtk.h>

#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/core/Backend.h"

namespace ostrel::ui::gtk::detail {

// An exception thrown by a handler inside a GLib callback waits here and is
// rethrown by the innermost RunUntil once the callback has returned to GLib.
inline std::exception_ptr g_pendingError;  // UI thread only

template <class F>
void Guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        if (!g_pendingError) g_pendingError = std::current_exception();
    }
}

// A drawing child (GtkDrawingChild.cpp) its owner hid: placements leave it hidden.
bool DrawingChildHidden(GtkWidget* widget);

inline POINT EventPoint(double x, double y) {
    return POINT{static_cast<LONG>(std::floor(x)), static_cast<LONG>(std::floor(y))};
}

class GtkBackend final : public Backend {
public:
    GtkBackend();
    ~GtkBackend() override;
    GtkBackend(const GtkBackend&) = delete;
    GtkBackend& operator=(const GtkBackend&) = delete;

    void CreateNativeWindow(HWND top, const RECT& screenRect, const std::string& title) override;
    void CreateNativePopup(HWND popup, HWND ownerTop, const RECT& screenRect) override;
    void DestroyNativeWindow(HWND top) override;
    void ShowNativeWindow(HWND top, bool visible) override;
    void MoveNativeWindow(HWND top, const RECT& screenRect) override;
    void MinimizeNativeWindow(HWND top) override;
    void RestoreNativeWindow(HWND top) override;
    void ActivateNativeWindow(HWND top) override;
    void SetNativeWindowTitle(HWND top, const std::string& title) override;
    void SetNativeWindowIcon(HWND top, HICON icon) override;
    void Present(HWND top, cairo_surface_t* surface, const RECT& dirty) override;
    RECT GetWorkArea() override;
    POINT GetCursorScreenPos() override;
    void SetPointerGrab(HWND top, bool grab) override;
    void ShowSystemMenu(HWND top, POINT screenPoint, const std::vector<SystemMenuItem>& items) override;
    void PlaceNativeChild(void* widget, HWND top, const RECT& rect, bool visible) override;
    void RemoveNativeChild(void* widget) override;
    bool IsScreenSaverOn() override;
    void Wake() override;
    bool RunUntil(const std::function<bool()>& done) override;

    GtkWindow* WindowOf(HWND top) const;

private:
    // One native window per top-level window of ours (pop-ups included).
    struct Top {
        GtkBackend* owner = nullptr;
        HWND hwnd = nullptr;
        GtkWidget* window = nullptr;  // GtkWindow, undecorated
        GtkWidget* fixed = nullptr;   // the drawing area first, native children above it
        GtkWidget* area = nullptr;    // shows the backing surface, takes the input
        cairo_surface_t* screen = nullptr;        // the native window itself, where presents are drawn
        cairo_region_t* unpresented = nullptr;    // presented by the core, not drawn yet
        int width = 1;
        int height = 1;
        guint focusCheck = 0;  // idle source that decides whether a focus-out stands
        bool popup = false;    // made by CreateNativePopup: shows only, takes no input
    };

    // The GSource that runs the core: ready while the core has work, timed to
    // the core's next timer, and woken from other threads through the context.
    struct WorkSource {
        GSource base;
        GtkBackend* owner;
    };

    Top* Find(HWND top) const;
    // A native window of `type` for `top` whose drawing area shows the core's surface.
    Top& AddTop(HWND top, GtkWindowType type, const RECT& screenRect);
    void SetGeometry(Top& t, const RECT& screenRect);
    void Kick() { m_stalled = false; }
    void ReleaseHeldKeys(HWND top);
    void EndGrab();
    void DetachChildrenOf(HWND top);
    bool WorkReady(gint* timeout);
    void RunWork();

    static gboolean OnPrepare(GSource* source, gint* timeout);
    static gboolean OnCheck(GSource* source);
    static gboolean OnDispatch(GSource* source, GSourceFunc, gpointer);

    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data);
    static gboolean OnPresentIdle(gpointer data);
    static void OnUnrealize(GtkWidget*, gpointer data);
    void DrawUnpresented(Top& t);
    // Takes from `region` (surface pixels) what the mapped native children cover.
    static void SubtractNativeChildren(const Top& t, cairo_region_t* region);
    static gboolean OnButton(GtkWidget*, GdkEventButton* ev, gpointer data);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* ev, gpointer data);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* ev, gpointer data);
    static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* ev, gpointer data);
    static gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* ev, gpointer data);
    static gboolean OnKey(GtkWidget*, GdkEventKey* ev, gpointer data);
    static gboolean OnFocus(GtkWidget*, GdkEventFocus* ev, gpointer data);
    static gboolean OnFocusCheck(gpointer data);
    void ScheduleFocusCheck(Top& t);
    void RememberInput(const GdkEvent* ev);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* ev, gpointer data);
    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* ev, gpointer data);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
    static void OnMenuItem(GtkMenuItem* item, gpointer data);
    static void OnMenuDone(GtkMenuShell* menu, gpointer data);
    // Asks the X server about the display's power about once a second (it
    // sends no event when DPMS powers the display down).
    static gboolean OnDisplayPowerPoll(gpointer data);

    GMainContext* m_context = nullptr;
    GSource* m_source = nullptr;
    std::atomic<bool> m_wakeQueued{false};
    bool m_stalled = false;  // the core said it had work but did nothing; wait for news
    std::unordered_map<HWND, std::unique_ptr<Top>> m_tops;
    std::unordered_map<GtkWidget*, HWND> m_children;
    HWND m_grabTop = nullptr;  // the window the core's capture holds the pointer for
    bool m_grabActive = false; // the seat grab succeeded
    std::unordered_map<guint16, int> m_keysDown;  // hardware key code -> virtual key, for repeats
    double m_scrollRest = 0;   // smooth scrolling below one wheel step
    GtkWidget* m_menu = nullptr;
    HWND m_menuTop = nullptr;
    std::vector<const std::function<bool()>*> m_loops;  // conditions of the running RunUntil calls, innermost last
    GdkEvent* m_lastInput = nullptr;  // the last press or key, the system menu's trigger
    guint m_powerPoll = 0;
    guint m_presentIdle = 0;  // draws what the core presented, once its work is done
    bool m_displayOn = true;
};

}  // namespace ostrel::ui::gtk::detail
