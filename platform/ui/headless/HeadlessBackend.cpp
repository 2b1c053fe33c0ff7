/*
 * Implements the test backend's two sides. Backend overrides record in plain maps and vectors what
 * the window layer asks for, and the test reads them back through Native, Child and OpenedMenus.
 * Test-side calls inject synthetic input and native events straight into core, and Pump or RunFor
 * dispatch what they queue. The clock is a shared atomic counter installed as the os tick source.
 * The test moves it only through AdvanceClock and RunFor. RunUntil drains pending work and calls
 * the idle handler only when nothing is left.
 */
#include "platform/ui/headless/HeadlessBackend.h"

#include "platform/os/Clock.h"
#include "platform/ui/core/MessageLoop.h"

namespace ostrel::ui {

namespace {
// The backend whose clock is installed: a backend replaced by a newer one
// must not take the newer one's clock away when it is destroyed.
HeadlessBackend* g_clockOwner = nullptr;
}  // namespace

HeadlessBackend::HeadlessBackend() {
    // The lambda captures its own copy of the shared_ptr, so the counter stays alive while the
    // tick source still holds it, even after this backend is gone.
    os::SetTickSourceForTesting([now = m_now] { return now->load(); });
    g_clockOwner = this;
}

HeadlessBackend::~HeadlessBackend() {
    // Only the backend that installed the current clock removes it. An older backend destroyed
    // after a newer one leaves the newer clock in place.
    if (g_clockOwner != this) return;
    g_clockOwner = nullptr;
    // Installs an empty source in place of this backend's clock.
    os::SetTickSourceForTesting({});
}

void HeadlessBackend::Pump() { PumpPendingMessages(); }

// Worked case: now 1000000, ms 250, a 100 ms periodic timer. end is 1000250. The loop steps to
// 1000100 and 1000200 and pumps at each. The next wait would reach 1000300, past end, so it stops,
// sets the clock to exactly 1000250 and pumps once more.
void HeadlessBackend::RunFor(uint64_t ms) {
    const uint64_t end = m_now->load() + ms;
    Pump();
    while (true) {
        const long long wait = core::MillisecondsUntilNextTimer();
        // A negative wait means no timer is pending. A timer due after end is left for a later
        // call.
        if (wait < 0 || m_now->load() + static_cast<uint64_t>(wait) > end) break;
        m_now->fetch_add(static_cast<uint64_t>(wait));
        Pump();
    }
    m_now->store(end);
    Pump();
}

// Converts a surface point to screen coordinates by the window's recorded origin. For a handle the
// backend does not know, the point is returned unchanged.
static POINT ScreenOf(const HeadlessBackend::NativeWindow* w, POINT p) {
    return w ? POINT{w->screenRect.left + p.x, w->screenRect.top + p.y} : p;
}

void HeadlessBackend::MoveMouse(HWND top, POINT point) {
    // m_cursor is set before the event reaches core, so a handler that calls GetCursorScreenPos
    // sees the new position.
    m_cursor = ScreenOf(Native(top), point);
    core::MouseMove(top, point);
}

void HeadlessBackend::PressMouse(HWND top, POINT point, core::MouseButton button) {
    m_cursor = ScreenOf(Native(top), point);
    core::MouseButtonEvent(top, button, true, point);
}

void HeadlessBackend::ReleaseMouse(HWND top, POINT point, core::MouseButton button) {
    m_cursor = ScreenOf(Native(top), point);
    core::MouseButtonEvent(top, button, false, point);
}

// Uses the default left button for both press and release.
void HeadlessBackend::Click(HWND top, POINT point) {
    MoveMouse(top, point);
    PressMouse(top, point);
    ReleaseMouse(top, point);
}

// Unlike the mouse calls above, Wheel and LeaveWindow leave m_cursor as it was.
void HeadlessBackend::Wheel(HWND top, POINT point, int delta) { core::MouseWheel(top, delta, point); }
void HeadlessBackend::LeaveWindow(HWND top) { core::PointerLeft(top); }
void HeadlessBackend::PressKey(HWND top, int vk, uint32_t character) { core::KeyEvent(top, true, vk, character, false); }
// A release always carries character 0, so TypeKey sends its character only once, with the press.
void HeadlessBackend::ReleaseKey(HWND top, int vk) { core::KeyEvent(top, false, vk, 0, false); }
void HeadlessBackend::TypeKey(HWND top, int vk, uint32_t character) {
    PressKey(top, vk, character);
    ReleaseKey(top, vk);
}

// The recorded flag changes only for a known window, but core is told in every case.
void HeadlessBackend::UserMinimize(HWND top, bool minimized) {
    if (auto it = m_windows.find(top); it != m_windows.end()) it->second.minimized = minimized;
    core::NativeMinimizedChanged(top, minimized);
}

// Menus are never removed from m_menus, so this always answers the most recent one. It does
// nothing until some menu has been shown.
void HeadlessBackend::ChooseSystemMenuItem(UINT id) {
    if (!m_menus.empty()) core::SystemMenuChosen(m_menus.back().top, id);
}

// The pointer is to a std::map node, so it stays valid across other inserts. It dangles once that
// window is destroyed.
const HeadlessBackend::NativeWindow* HeadlessBackend::Native(HWND top) const {
    auto it = m_windows.find(top);
    return it == m_windows.end() ? nullptr : &it->second;
}

const HeadlessBackend::NativeChild* HeadlessBackend::Child(void* widget) const {
    auto it = m_children.find(widget);
    return it == m_children.end() ? nullptr : &it->second;
}

// Assigning through operator[] replaces any earlier record for the same handle, so presents and
// the other fields start again from their defaults.
void HeadlessBackend::CreateNativeWindow(HWND top, const RECT& screenRect, const std::string& title) {
    NativeWindow w;
    w.screenRect = screenRect;
    w.title = title;
    m_windows[top] = w;
}

void HeadlessBackend::CreateNativePopup(HWND popup, HWND ownerTop, const RECT& screenRect) {
    NativeWindow w;
    w.screenRect = screenRect;
    w.popup = true;
    w.ownerTop = ownerTop;
    m_windows[popup] = w;
}

void HeadlessBackend::DestroyNativeWindow(HWND top) { m_windows.erase(top); }

// This and the other setters below ignore a handle that was never created or was already
// destroyed.
void HeadlessBackend::ShowNativeWindow(HWND top, bool visible) {
    if (auto it = m_windows.find(top); it != m_windows.end()) it->second.visible = visible;
}

void HeadlessBackend::MoveNativeWindow(HWND top, const RECT& screenRect) {
    if (auto it = m_windows.find(top); it != m_windows.end()) it->second.screenRect = screenRect;
}

void HeadlessBackend::MinimizeNativeWindow(HWND top) {
    if (auto it = m_windows.find(top); it != m_windows.end()) it->second.minimized = true;
}

void HeadlessBackend::RestoreNativeWindow(HWND top) {
    if (auto it = m_windows.find(top); it != m_windows.end()) it->second.minimized = false;
}

// Activation is not recorded.
void HeadlessBackend::ActivateNativeWindow(HWND) {}

void HeadlessBackend::SetNativeWindowTitle(HWND top, const std::string& title) {
    if (auto it = m_windows.find(top); it != m_windows.end()) it->second.title = title;
}

void HeadlessBackend::SetNativeWindowIcon(HWND top, HICON icon) {
    if (auto it = m_windows.find(top); it != m_windows.end()) it->second.icon = icon;
}

// Only the count and the last dirty rectangle are kept. The surface's pixels are not read.
void HeadlessBackend::Present(HWND top, cairo_surface_t*, const RECT& dirty) {
    if (auto it = m_windows.find(top); it != m_windows.end()) {
        ++it->second.presents;
        it->second.lastDirty = dirty;
    }
}

void HeadlessBackend::SetPointerGrab(HWND top, bool grab) {
    if (auto it = m_windows.find(top); it != m_windows.end()) it->second.grabbed = grab;
}

// Each call appends a menu, so a test can check every menu shown, in order.
void HeadlessBackend::ShowSystemMenu(HWND top, POINT screenPoint, const std::vector<SystemMenuItem>& items) {
    m_menus.push_back(OpenedMenu{top, screenPoint, items});
}

// Placing the same widget again overwrites its record.
void HeadlessBackend::PlaceNativeChild(void* widget, HWND top, const RECT& rect, bool visible) {
    m_children[widget] = NativeChild{top, rect, visible};
}

void HeadlessBackend::RemoveNativeChild(void* widget) { m_children.erase(widget); }

// Pending work always comes first. The idle handler runs only when DispatchPendingWork finds
// nothing. If there is no handler, or it answers false, the loop ends and reports whether done()
// has become true after all.
bool HeadlessBackend::RunUntil(const std::function<bool()>& done) {
    while (!done()) {
        if (core::DispatchPendingWork()) continue;
        if (!m_idle || !m_idle()) return done();
    }
    return true;
}

}  // namespace ostrel::ui
