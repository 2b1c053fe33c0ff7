/*
 * Works out where the player's controls sit on a screen of a given size. It reads the pixel sizes
 * of the PNG resources embedded in this process, fills app::SkinSizes with them and hands them to
 * the window's own layout functions. PlayerLayout then answers list-row centres and the map panel
 * from that result.
 */
#include "tests/e2e/support/PlayerLayout.h"

#include <cstdint>

#include "platform/ui/resources/Resources.h"
#include "res/ResourceIds.h"

namespace ostrel::e2e {
namespace {

struct Size {
    int width = 0;
    int height = 0;
};

// Reads four bytes most significant first, as PNG stores integers: 00 00 07 80 gives 1920.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A PNG resource's size from its header chunk, 0 x 0 when it is missing, as
// the window counts a picture that failed to load.
Size PictureSize(UINT id) {
    constexpr size_t kHeaderEnd = 24;  // signature, chunk length and type, width, height
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(id), "PNG");
    if (found == nullptr || SizeofResource(nullptr, found) < kHeaderEnd)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    if (bytes == nullptr)
        return {};
    // Width is at byte 16 and height at byte 20. They follow the 8-byte signature and the first
    // chunk's 4-byte length and 4-byte type.
    return {static_cast<int>(BigEndian32(bytes + 16)), static_cast<int>(BigEndian32(bytes + 20))};
}

}  // namespace

PlayerLayout LayoutForScreen(int width, int height) {
    PlayerLayout layout;
    app::SkinSizes& s = layout.skin;
    const Size top = PictureSize(IDPNG_TOP_BAR);
    const Size bottom = PictureSize(IDPNG_BOTTOM_BAR);
    const Size separator = PictureSize(IDPNG_SEPARATOR);
    const Size sliderBar = PictureSize(IDPNG_SLIDER_BAR);
    const Size dial = PictureSize(IDPNG_SPEED_DIAL);
    const Size compass = PictureSize(IDPNG_COMPASS_N);
    const Size google = PictureSize(IDPNG_GOOGLE_MAP);
    const Size baidu = PictureSize(IDPNG_BAIDU_MAP);
    const Size title = PictureSize(IDPNG_TITLE);
    s.topBarWidth = top.width;
    s.topBarHeight = top.height;
    s.bottomBarHeight = bottom.height;
    s.separatorWidth = separator.width;
    s.sliderBarWidth = sliderBar.width;
    s.sliderBarHeight = sliderBar.height;
    s.dialWidth = dial.width;
    s.dialHeight = dial.height;
    // The dial's picture height is the same value as its control height.
    s.dialPictureHeight = dial.height;
    s.compassWidth = compass.width;
    s.googleButtonWidth = google.width;
    s.googleButtonHeight = google.height;
    s.baiduButtonWidth = baidu.width;
    s.baiduButtonHeight = baidu.height;
    // The title's size is passed apart from the skin. Any picture that failed to load enters the
    // arithmetic as 0 x 0.
    layout.window = app::ComputeWindowLayout(width, height, s, title.width, title.height);
    layout.titlePicture = ToRect(layout.window.title);
    layout.compassPicture = ToRect(app::CompassPlace(layout.window, s, compass.width, compass.height));
    return layout;
}

int PlayerLayout::RowX() const { return window.fileList.x + window.fileList.width / 2; }

// Row 0's centre is the list's top plus the 34-pixel header plus half of a 32-pixel row. With the
// list at y 100, that is 100 + 34 + 16 = 150; row 2 is 64 pixels lower.
int PlayerLayout::RowY(int row) const {
    return window.fileList.y + listHeaderHeight + row * listRowHeight + listRowHeight / 2;
}

Rect PlayerLayout::MapPanel() const {
    const int x = window.videoColumnWidth + window.separatorWidth;
    // Starts right of the video column and separator, and spans the height between the top strip
    // and the bottom bar.
    return {x, window.topStripHeight, window.mapColumnWidth, window.h - window.topStripHeight - window.bottomBarHeight};
}

}  // namespace ostrel::e2e
