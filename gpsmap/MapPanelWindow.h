#pragma once

// What the map page host and the gauges need from the player window that
// owns them, so that they depend on no header of the window itself. The
// window implements MapPanelWindow and hands itself to both.
//
// UI thread only.

#include <array>
#include <string>

#include "platform/ui/WinTypes.h"

class CImage;
class CWnd;
namespace Gdiplus {
class Image;
}

// The window's layout terms the map column and the gauges are placed by; all
// signed 32-bit, every division truncating toward zero.
struct MapLayoutTerms {
    int workWidth = 0;       // w: the work area's right edge, the window's width
    int workHeight = 0;      // h: the work area's bottom edge, the window's height
    int topHeight = 0;       // T: height of the top strip picture
    int bottomHeight = 0;    // M: height of the bottom bar picture
    int separatorWidth = 0;  // S: width of the column separator picture
};

// Width shared by the video and map columns (W′), 218 being the list column less its separator overlap.
constexpr int SharedColumnsWidth(const MapLayoutTerms& t) { return t.workWidth - 2 * t.separatorWidth - 218; }
// Width of the video column (A); the product stays in 32 bits as the layout always had it.
constexpr int VideoColumnWidth(const MapLayoutTerms& t) { return (775 * SharedColumnsWidth(t)) / 1210; }
// Width of the map column (B), which starts at A + S.
constexpr int MapColumnWidth(const MapLayoutTerms& t) { return SharedColumnsWidth(t) - VideoColumnWidth(t); }

// The map panel: the map column between the top strip and the bottom bar.
constexpr RECT MapPanelRect(const MapLayoutTerms& t) {
    return RECT{t.separatorWidth + VideoColumnWidth(t), t.topHeight, t.separatorWidth + SharedColumnsWidth(t),
                t.workHeight - t.bottomHeight};
}

// The pictures the window loaded for the gauges; the window owns them and
// keeps them alive while it lives. Any of them may be null (not loaded), and
// then counts as 0 x 0.
struct GaugePictures {
    static constexpr int kCompassCount = 8;
    static constexpr int kNorthCompass = 3;  // the picture whose width places the compass

    const CImage* dialImage = nullptr;          // the dial as the background paints it
    const CImage* northCompassImage = nullptr;  // compass picture kNorthCompass as the background paints it
    Gdiplus::Image* dial = nullptr;
    Gdiplus::Image* needle = nullptr;
    std::array<Gdiplus::Image*, kCompassCount> compass{};
};

class MapPanelWindow {
public:
    // The player window: parent of the web view, target of WM_RUN_ASYNC, and
    // the window the gauges paint on and invalidate.
    virtual CWnd* GetMapWindow() = 0;
    virtual MapLayoutTerms GetMapLayout() const = 0;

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
