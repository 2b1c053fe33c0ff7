#pragma once

// The backend for tests: every top-level window is an offscreen surface,
// input is synthetic, the loop never blocks, and the clock is a counter the
// test moves. Installing it installs its clock (ostrel::os tick source);
// destroying it restores the real one.
//
// UI thread only, except Wake (any thread).

#include <atomic>
#include <memory>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/core/Backend.h"

namespace ostrel::ui {

class HeadlessBackend : public Backend {
public:
    struct NativeWindow {
        RECT screenRect{};
        std::string title;
        bool visible = false;
        bool minimized = false;
        bool grabbed = false;
        HICON icon = nullptr;
        bool popup = false;          // made by CreateNativePopup
        HWND ownerTop = nullptr;     // a pop-up's owner
        int presents = 0;
        RECT lastDirty{};
    };
    struct NativeChild {
        HWND top = nullptr;
        RECT rect{};
        bool visible = false;
    };
    struct OpenedMenu {
        HWND top = nullptr;
        POINT at{};
        std::vector<SystemMenuItem> items;
    };

    HeadlessBackend();
    ~HeadlessBackend() override;

    // The test's side.
    void SetWorkArea(const RECT& area) { m_workArea = area; }
    uint64_t Now() const { return m_now->load(); }
    void AdvanceClock(uint64_t ms) { m_now->fetch_add(ms); }
    // Handles everything pending (posted messages, input, painting, due timers).
    void Pump();
    // Moves the clock forward in steps to each due timer up to `ms` later,
    // pumping after each step, so periodic timers tick as they would in real time.
    void RunFor(uint64_t ms);

    // Synthetic input at points in a top-level window's surface pixels.
    void MoveMouse(HWND top, POINT point);
    void PressMouse(HWND top, POINT point, core::MouseButton button = core::MouseButton::Left);
    void ReleaseMouse(HWND top, POINT point, core::MouseButton button = core::MouseButton::Left);
    void Click(HWND top, POINT point);  // move, press, release
    void Wheel(HWND top, POINT point, int delta);
    void LeaveWindow(HWND top);
    void PressKey(HWND top, int virtualKey, uint32_t character = 0);
    void ReleaseKey(HWND top, int virtualKey);
    void TypeKey(HWND top, int virtualKey, uint32_t character = 0);  // press and release
    // Native events.
    void Focus(HWND top, bool focused) { core::NativeFocusChanged(top, focused); }
    void BreakGrab(HWND top) { core::GrabBroken(top); }
    void RequestClose(HWND top) { core::CloseRequested(top); }
    void UserMinimize(HWND top, bool minimized);
    void ChooseSystemMenuItem(UINT id);  // from the last opened system menu
    void ChangeDisplayPower(bool on) { core::DisplayPowerChanged(on); }
    void SetScreenSaverOn(bool on) { m_screenSaverOn = on; }

    // What the backend was asked to do.
    const NativeWindow* Native(HWND top) const;
    const NativeChild* Child(void* widget) const;
    const std::vector<OpenedMenu>& OpenedMenus() const { return m_menus; }
    int WakeCount() const { return m_wakes.load(); }

    // Called by RunUntil when nothing is pending and the loop's condition is
    // still false: it may script input or end a dialog, and answers whether
    // the loop should go on. Without one, RunUntil gives up at once.
    void SetIdleHandler(std::function<bool()> handler) { m_idle = std::move(handler); }

    // Backend.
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
    RECT GetWorkArea() override { return m_workArea; }
    POINT GetCursorScreenPos() override { return m_cursor; }
    void SetPointerGrab(HWND top, bool grab) override;
    void ShowSystemMenu(HWND top, POINT screenPoint, const std::vector<SystemMenuItem>& items) override;
    void PlaceNativeChild(void* widget, HWND top, const RECT& rect, bool visible) override;
    void RemoveNativeChild(void* widget) override;
    bool IsScreenSaverOn() override { return m_screenSaverOn; }
    void Wake() override { m_wakes.fetch_add(1); }
    bool RunUntil(const std::function<bool()>& done) override;

private:
    static constexpr RECT kDefaultWorkArea{0, 0, 1920, 1040};
    static constexpr uint64_t kClockStart = 1000000;  // far from 0, so "now - earlier" never wraps

    // Shared with the installed tick source, which a posting thread may still
    // hold for a moment after this backend is gone.
    std::shared_ptr<std::atomic<uint64_t>> m_now = std::make_shared<std::atomic<uint64_t>>(kClockStart);
    std::atomic<int> m_wakes{0};
    RECT m_workArea = kDefaultWorkArea;
    POINT m_cursor{};
    std::map<HWND, NativeWindow> m_windows;
    std::map<void*, NativeChild> m_children;
    std::vector<OpenedMenu> m_menus;
    std::function<bool()> m_idle;
    bool m_screenSaverOn = false;
};

}  // namespace ostrel::ui
