#pragma once

// The sizes of the skin pictures the player carries, and places that read as
// "(x, y, width x height)" in test failures.

#include <ostream>

#include "app/WindowLayout.h"

namespace ostrel::app {

inline void PrintTo(const Place& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.width << " x " << p.height << ")";
}

namespace test {

inline constexpr int kTitleWidth = 192;
inline constexpr int kTitleHeight = 56;

inline SkinSizes ShippedSkin() {
    SkinSizes s;
    s.topBarWidth = 8;
    s.topBarHeight = 85;
    s.bottomBarHeight = 190;
    s.separatorWidth = 6;
    s.sliderBarWidth = 655;
    s.sliderBarHeight = 45;
    s.dialWidth = 160;
    s.dialHeight = 160;
    s.dialPictureHeight = 160;
    s.compassWidth = 160;
    s.compassPictureHeight = 160;
    s.googleButtonWidth = 130;
    s.googleButtonHeight = 44;
    s.baiduButtonWidth = 130;
    s.baiduButtonHeight = 44;
    return s;
}

}  // namespace test
}  // namespace ostrel::app
