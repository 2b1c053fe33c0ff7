#pragma once

// A player window for the map host: a real window of the headless layer (so
// invalidation and painting are the layer's own) with the map buttons' flags,
// the GPS timer flag and the map panel as plain fields. It runs WM_RUN_ASYNC
// as the player window does.

#include <vector>

#include "gpsmap/MapPanelWindow.h"
#include "gpsmap/RunAsync.h"
#include "platform/ui/core/CWnd.h"

namespace ostrel::test {

class MapHostWnd final : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_RUN_ASYNC) return OnRunAsync(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class FakeMapPanelWindow final : public MapPanelWindow {
public:
    // Where the player window puts them on a 1920 x 1040 work area with the skin's sizes.
    static constexpr int kWorkWidth = 1920;
    static constexpr int kWorkHeight = 1040;
    static constexpr RECT kVideoPanel{0, 85, 1082, 850};
    static constexpr RECT kMapPanel{1088, 85, 1696, 850};

    FakeMapPanelWindow() {
        wnd.CreateEx(0, nullptr, "player", WS_POPUP | WS_VISIBLE, 0, 0, kWorkWidth, kWorkHeight, nullptr, nullptr);
    }

    MapHostWnd wnd;
    RECT mapPanel = kMapPanel;
    bool checked[2] = {false, true};  // Baidu, Google
    std::vector<int> invalidatedButtons;
    bool gpsTimerOn = true;

    CWnd* GetMapWindow() override { return &wnd; }
    RECT GetMapPanelRect() const override { return mapPanel; }
    bool IsMapButtonChecked(int page) const override { return checked[page]; }
    void SetMapButtonChecked(int page, bool on) override { checked[page] = on; }
    void InvalidateMapButton(int page) override { invalidatedButtons.push_back(page); }
    bool IsGpsTimerOn() const override { return gpsTimerOn; }
};

}  // namespace ostrel::test
