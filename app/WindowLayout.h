#pragma once

// Where the player window puts everything: plain arithmetic over the work
// area's size and the skin pictures' sizes, so it can be checked without a
// window. Every value is a signed 32-bit integer and every division
// truncates toward zero; negative positions are used as they stand (a narrow
// work area pushes the transport row and the speed dial off their columns).

namespace ostrel::app {

// A control's or picture's place in the window's client coordinates.
struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Place&) const = default;
};

// The sizes the layout reads from the loaded pictures; a picture that failed
// to load counts as 0 x 0.
struct SkinSizes {
    int topBarWidth = 0;      // picture 135
    int topBarHeight = 0;
    int bottomBarHeight = 0;  // picture 129
    int separatorWidth = 0;   // picture 191
    int sliderBarWidth = 0;   // picture 156
    int sliderBarHeight = 0;
    int dialWidth = 0;        // picture 152 as an image
    int dialHeight = 0;
    int dialPictureHeight = 0;  // picture 152 as the gauge's picture
    int compassWidth = 0;     // compass picture 3 (resource 153)
    int compassPictureHeight = 0;  // compass picture 3 as the gauge's picture
    int googleButtonWidth = 0;   // picture 177
    int googleButtonHeight = 0;
    int baiduButtonWidth = 0;    // picture 179
    int baiduButtonHeight = 0;
};

struct WindowLayout {
    // The layout terms.
    int w = 0;        // the work area's right edge: the window's width
    int h = 0;        // the work area's bottom edge: the window's height
    int topStripHeight = 0;
    int bottomBarHeight = 0;
    int separatorWidth = 0;
    int widthShared = 0;       // w - 2 separators - 218: the video and map columns together
    int videoColumnWidth = 0;
    int mapColumnWidth = 0;    // from x = videoColumnWidth + separatorWidth
    int dialMargin = 0;        // left of the speed dial inside the map column

    // Controls.
    Place minimize, restore, close;
    Place slider, elapsed, duration;
    Place openFolder, stop, prev, backward, play, forward, next, snapshot;
    Place videoFrame;
    Place googleMap, baiduMap;
    Place speed;
    Place fileList;

    // The map panel: the map column between the top strip and the bottom bar.
    Place mapPanel;
    // The gauges as the needle and their repaints place them: the compass by
    // picture 3 (its height as the gauge's picture), and the needle's pivot
    // at the dial's centre (by the dial's height as the gauge's picture).
    Place gaugeCompass;
    int needlePivotX = 0;
    int needlePivotY = 0;

    // The background, in painting order (the compass has its own call).
    int topTiles = 0;  // copies of the top strip picture; 0 when it is empty
    Place title;
    Place firstSeparator, secondSeparator;
    Place bottomBar;
    Place sliderBar;
    Place videoBack, mapBack;
    Place dial;
};

// The whole layout for a work area whose right and bottom edges are
// (workRight, workBottom). `titleWidth` and `titleHeight` are the title
// picture's size (it is drawn at its own size).
WindowLayout ComputeWindowLayout(int workRight, int workBottom, const SkinSizes& skin, int titleWidth,
                                 int titleHeight);

// The compass picture's place: 30 pixels right of the dial, whose width the
// x formula takes from compass picture 3 (`compassWidth`), while the picture
// drawn keeps its own size and is centred in the bottom bar's height.
Place CompassPlace(const WindowLayout& layout, const SkinSizes& skin, int pictureWidth, int pictureHeight);

}  // namespace ostrel::app
