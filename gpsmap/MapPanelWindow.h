#pragma once

// What the map page host needs from the player window that owns it, so that
// it depends on no header of the window itself. The window implements
// MapPanelWindow and hands itself to the host.
//
// UI thread only.

#include "platform/ui/WinTypes.h"

class CWnd;

class MapPanelWindow {
public:
    // The player window: parent of the web view and target of WM_RUN_ASYNC.
    virtual CWnd* GetMapWindow() = 0;
    // The map panel: the map column between the top strip and the bottom
    // bar, as the window's layout last placed it.
    virtual RECT GetMapPanelRect() const = 0;

    // The check flags of the two map buttons (0 the Baidu page's, 1 the
    // Google page's); InvalidateMapButton redraws one of them.
    virtual bool IsMapButtonChecked(int page) const = 0;
    virtual void SetMapButtonChecked(int page, bool checked) = 0;
    virtual void InvalidateMapButton(int page) = 0;

    // Whether the GPS step timer runs (a recording with a GPS track plays).
    virtual bool IsGpsTimerOn() const = 0;

protected:
    ~MapPanelWindow() = default;
};
