#pragma once

// What the map page host and the gauges need from the player window that
// owns them, so that they depend on no header of the window itself. The
// window implements MapPanelWindow and hands itself to both.
//
// UI thread only.

#include <array>
#include <string>

#include "platform/ui/WinTypes.h"

class CWnd;
namespace Gdiplus {
class Image;
}

// Where the gauges stand, in the window's client pixels: the dial, the
// compass (placed by compass picture 3), and the dial's centre, where the
// needle's ring sits.
struct GaugePlaces {
    int dialLeft = 0;
    int dialTop = 0;
    int compassLeft = 0;
    int compassTop = 0;
    POINT pivot{};
};

// The pictures the window loaded for the gauges; the window owns them and
// keeps them alive while it lives. Any of them may be null (not loaded), and
// then counts as 0 x 0.
struct GaugePictures {
    static constexpr int kCompassCount = 8;

    Gdiplus::Image* dial = nullptr;
    Gdiplus::Image* needle = nullptr;
    std::array<Gdiplus::Image*, kCompassCount> compass{};
};

class MapPanelWindow {
public:
    // The player window: parent of the web view, target of WM_RUN_ASYNC, and
    // the window the gauges paint on and invalidate.
    virtual CWnd* GetMapWindow() = 0;
    // The window lays itself out: the map panel (the map column between the
    // top strip and the bottom bar) and the gauges' places come from it.
    virtual RECT GetMapPanelRect() const = 0;
    virtual GaugePlaces GetGaugePlaces() const = 0;

    // The check flags of the two map buttons (0 the Baidu page's, 1 the
    // Google page's); InvalidateMapButton redraws one of them.
    virtual bool IsMapButtonChecked(int page) const = 0;
    virtual void SetMapButtonChecked(int page, bool checked) = 0;
    virtual void InvalidateMapButton(int page) = 0;

    // Whether the GPS step timer runs (a recording with a GPS track plays).
    virtual bool IsGpsTimerOn() const = 0;

    virtual GaugePictures GetGaugePictures() const = 0;
    // Shows the speed figures in the speed label, in its dark look.
    virtual void ShowSpeedText(const std::string& text) = 0;

protected:
    ~MapPanelWindow() = default;
};
