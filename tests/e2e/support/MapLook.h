#pragma once

// What the map panel shows, told by colour: the track's orange line and the
// position's blue marker over the page's plain background (no tiles load
// without network).

#include <algorithm>
#include <cstdint>

#include "tests/e2e/support/PrivateDisplay.h"

namespace ostrel::e2e {

inline int RedOf(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int GreenOf(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int BlueOf(uint32_t p) { return static_cast<int>(p & 0xFF); }

inline bool IsTrackPixel(uint32_t p) { return RedOf(p) > 200 && GreenOf(p) > 90 && GreenOf(p) < 160 && BlueOf(p) < 90; }
inline bool IsMarkerPixel(uint32_t p) { return RedOf(p) < 80 && GreenOf(p) > 90 && GreenOf(p) < 150 && BlueOf(p) > 220; }

// Pixels of a kind in columns [left, right) and rows [top, bottom) of the image.
inline int CountPixels(const Image& image, bool (*kind)(uint32_t), int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width); ++x)
            if (kind(image.At(x, y))) ++n;
    return n;
}
inline int CountPixels(const Image& image, bool (*kind)(uint32_t)) {
    return CountPixels(image, kind, 0, 0, image.width, image.height);
}

// A marker: more than its anti-aliased rim.
inline bool ShowsMapMarker(const Image& map) { return CountPixels(map, IsMarkerPixel) > 20; }
inline bool ShowsNoTrackOrMarker(const Image& map) {
    return CountPixels(map, IsMarkerPixel) == 0 && CountPixels(map, IsTrackPixel) == 0;
}

}  // namespace ostrel::e2e
