#pragma once

// A player window for the map host and gauges: a real window of the headless
// layer (so invalidation and painting are the layer's own) with the map
// buttons' flags, the GPS timer flag, the layout terms and the gauge
// pictures as plain fields. It runs WM_RUN_ASYNC as the player window does.

#include <string>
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
    // The layout of a 1920 x 1040 work area with the skin's sizes.
    static constexpr MapLayoutTerms kLayout{1920, 1040, 85, 190, 6};

    FakeMapPanelWindow() {
        wnd.CreateEx(0, nullptr, "player", WS_POPUP | WS_VISIBLE, 0, 0, kLayout.workWidth, kLayout.workHeight,
                     nullptr, nullptr);
    }

    MapHostWnd wnd;
    MapLayoutTerms layout = kLayout;
    bool checked[2] = {false, true};  // Baidu, Google
    std::vector<int> invalidatedButtons;
    bool gpsTimerOn = true;
    GaugePictures pictures;
    std::vector<std::string> speedTexts;

    CWnd* GetMapWindow() override { return &wnd; }
    MapLayoutTerms GetMapLayout() const override { return layout; }
    bool IsMapButtonChecked(int page) const override { return checked[page]; }
    void SetMapButtonChecked(int page, bool on) override { checked[page] = on; }
    void InvalidateMapButton(int page) override { invalidatedButtons.push_back(page); }
    bool IsGpsTimerOn() const override { return gpsTimerOn; }
    GaugePictures GetGaugePictures() const override { return pictures; }
    void ShowSpeedText(const std::string& text) override { speedTexts.push_back(text); }
};

}  // namespace ostrel::test
