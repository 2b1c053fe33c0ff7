/*
 * Turns the work area's size and the skin's picture sizes into a rectangle for each control and
 * painted part of the player window. Across the width sit the video column, a separator, the map
 * column, a second separator and the recordings list. The video column takes 775/1210 of what the
 * two columns share. CompassPlace repeats the compass position for a picture of another size.
 */
#include "app/WindowLayout.h"

#include <cstdint>

namespace ostrel::app {
namespace {

// The fixed parts of the skin's geometry.
constexpr int kListWidth = 220;              // the recordings list
constexpr int kListGap = 218;                // what the list takes from the columns (it covers 2 separator pixels)
constexpr int kVideoShareNumerator = 775;    // the video column's share of the two columns
constexpr int kVideoShareDenominator = 1210;
constexpr int kGaugeGap = 30;                // between the speed dial and the compass
constexpr int kWindowButtonY = 30;
constexpr int kWindowButtonWidth = 42;
constexpr int kWindowButtonHeight = 29;
constexpr int kMinimizeFromRight = 160;
constexpr int kRestoreFromRight = 118;
constexpr int kCloseFromRight = 76;
constexpr int kSliderWidth = 470;
constexpr int kSliderHeight = 20;
constexpr int kLabelWidth = 60;
constexpr int kLabelHeight = 20;
constexpr int kLabelSpan = 490;              // from the elapsed label's right edge to the duration label
constexpr int kTransportRowWidth = 562;
constexpr int kTransportButton = 55;
constexpr int kPlayButton = 62;
constexpr int kPlayRaise = 3;
constexpr int kTransportRowOffset = 10;      // below the bottom bar's middle
constexpr int kStopOffset = 100;
constexpr int kPrevOffset = 160;
constexpr int kBackwardOffset = 220;
constexpr int kPlayOffset = 280;
constexpr int kForwardOffset = 347;
constexpr int kNextOffset = 407;
constexpr int kSnapshotOffset = 507;
constexpr int kSpeedLabelWidth = 40;
constexpr int kSpeedLabelHeight = 20;
constexpr int kSpeedLabelLift = 25;          // above the dial picture's bottom edge
constexpr int kTitleX = 20;
constexpr int kTitleY = 15;

}  // namespace

WindowLayout ComputeWindowLayout(int workRight, int workBottom, const SkinSizes& skin, int titleWidth,
                                 int titleHeight) {
    WindowLayout l;
    l.w = workRight;
    l.h = workBottom;
    l.topStripHeight = skin.topBarHeight;
    l.bottomBarHeight = skin.bottomBarHeight;
    l.separatorWidth = skin.separatorWidth;
    // Example: 1920 pixels with 2-pixel separators share 1920 - 4 - 218 = 1698. The video column
    // gets 775 * 1698 / 1210 = 1087 (truncated) and the map column the remaining 611, so columns,
    // separators and gap fill the width.
    l.widthShared = l.w - 2 * l.separatorWidth - kListGap;
    // 64-bit product: the same quotient as 32 bits for every real screen, and no overflow for any other.
    l.videoColumnWidth =
        static_cast<int>(static_cast<int64_t>(kVideoShareNumerator) * l.widthShared / kVideoShareDenominator);
    l.mapColumnWidth = l.widthShared - l.videoColumnWidth;
    // Centres the dial, the 30-pixel gap and the compass in the map column. With 611 pixels, a
    // 200-wide dial and a 150-wide compass, the margin is (611 - 200 - 150 - 30) / 2 = 115. A
    // column narrower than the three gives a negative margin.
    l.dialMargin = (l.mapColumnWidth - skin.dialWidth - skin.compassWidth - kGaugeGap) / 2;

    const int w = l.w, h = l.h;
    const int topStrip = l.topStripHeight, bottomBar = l.bottomBarHeight, separator = l.separatorWidth;
    const int videoWidth = l.videoColumnWidth, mapWidth = l.mapColumnWidth;
    // The slider bar picture starts a fifth of the bar below the bar's top, and the 20-pixel
    // slider is centred on that picture's height.
    const int sliderRow = h - (4 * bottomBar) / 5 + (skin.sliderBarHeight - kSliderHeight) / 2;
    const int transportRow = h - bottomBar / 2 + kTransportRowOffset;
    // Centres the 562-wide transport row in the video column: with 1087 pixels it starts at 262,
    // and each button sits at a fixed offset from there.
    const int X0 = (videoWidth - kTransportRowWidth) / 2;
    const int mapButtons = videoWidth + separator + (mapWidth - skin.googleButtonWidth - skin.baiduButtonWidth) / 2;
    // The elapsed label ends here and the duration label begins 490 pixels on. With 1087 pixels
    // that is at 298 and 788.
    const int labels = (videoWidth - kLabelSpan) / 2;
    const int mapColumn = videoWidth + separator;
    const int columnsHeight = h - topStrip - bottomBar;

    l.minimize = {w - kMinimizeFromRight, kWindowButtonY, kWindowButtonWidth, kWindowButtonHeight};
    l.restore = {w - kRestoreFromRight, kWindowButtonY, kWindowButtonWidth, kWindowButtonHeight};
    l.close = {w - kCloseFromRight, kWindowButtonY, kWindowButtonWidth, kWindowButtonHeight};
    l.slider = {(videoWidth - kSliderWidth) / 2, sliderRow, kSliderWidth, kSliderHeight};
    l.elapsed = {labels - kLabelWidth, sliderRow, kLabelWidth, kLabelHeight};
    l.duration = {labels + kLabelSpan, sliderRow, kLabelWidth, kLabelHeight};
    l.openFolder = {X0, transportRow, kTransportButton, kTransportButton};
    l.stop = {X0 + kStopOffset, transportRow, kTransportButton, kTransportButton};
    l.prev = {X0 + kPrevOffset, transportRow, kTransportButton, kTransportButton};
    l.backward = {X0 + kBackwardOffset, transportRow, kTransportButton, kTransportButton};
    // The play button is 62 pixels square against 55 and sits 3 pixels above the row's top.
    l.play = {X0 + kPlayOffset, transportRow - kPlayRaise, kPlayButton, kPlayButton};
    l.forward = {X0 + kForwardOffset, transportRow, kTransportButton, kTransportButton};
    l.next = {X0 + kNextOffset, transportRow, kTransportButton, kTransportButton};
    l.snapshot = {X0 + kSnapshotOffset, transportRow, kTransportButton, kTransportButton};
    l.videoFrame = {0, topStrip, videoWidth, columnsHeight};
    l.googleMap = {mapButtons, topStrip / 3, skin.googleButtonWidth, skin.googleButtonHeight};
    l.baiduMap = {mapButtons + skin.googleButtonWidth, topStrip / 3, skin.baiduButtonWidth, skin.baiduButtonHeight};
    // Centred on the dial's middle; its top lies 25 pixels above the dial picture's height,
    // measured from the bar's top.
    l.speed = {mapColumn + l.dialMargin + skin.dialWidth / 2 - kSpeedLabelWidth / 2,
               h - bottomBar + skin.dialPictureHeight - kSpeedLabelLift, kSpeedLabelWidth, kSpeedLabelHeight};
    l.fileList = {w - kListWidth, topStrip, kListWidth, h - topStrip};

    l.mapPanel = {mapColumn, topStrip, mapWidth, columnsHeight};
    const int gaugeBand = h - bottomBar;
    l.gaugeCompass = {mapColumn + l.dialMargin + skin.dialWidth + kGaugeGap,
                      gaugeBand + (bottomBar - skin.compassPictureHeight) / 2, skin.compassWidth,
                      skin.compassPictureHeight};
    // The needle turns about the centre of the dial picture centred in the bottom bar. This uses
    // the picture's height, while the dial rectangle uses dialHeight.
    l.needlePivotX = mapColumn + l.dialMargin + skin.dialWidth / 2;
    l.needlePivotY = gaugeBand + (bottomBar - skin.dialPictureHeight) / 2 + skin.dialPictureHeight / 2;

    // An empty top strip picture is not tiled at all.
    l.topTiles = skin.topBarWidth > 0 ? w / skin.topBarWidth + 1 : 0;
    l.title = {kTitleX, kTitleY, titleWidth, titleHeight};
    l.firstSeparator = {videoWidth, topStrip, separator, columnsHeight};
    // Equals videoWidth + separator + mapWidth, so this separator follows the map column exactly,
    // and the bottom bar's width covers both columns.
    l.secondSeparator = {w - separator - kListGap, topStrip, separator, h - topStrip};
    l.bottomBar = {0, h - bottomBar, w - separator - kListGap, bottomBar};
    l.sliderBar = {(videoWidth - skin.sliderBarWidth) / 2, h - (4 * bottomBar) / 5, skin.sliderBarWidth,
                   skin.sliderBarHeight};
    l.videoBack = {0, topStrip, videoWidth, columnsHeight};
    l.mapBack = {mapColumn, topStrip, mapWidth, columnsHeight};
    l.dial = {mapColumn + l.dialMargin, h - bottomBar + (bottomBar - skin.dialHeight) / 2, skin.dialWidth,
              skin.dialHeight};
    return l;
}

// Same x as gaugeCompass, but sized and centred vertically by the given picture instead of the
// skin's compass sizes.
Place CompassPlace(const WindowLayout& layout, const SkinSizes& skin, int pictureWidth, int pictureHeight) {
    return {layout.videoColumnWidth + layout.separatorWidth + layout.dialMargin + skin.dialWidth + kGaugeGap,
            layout.h - layout.bottomBarHeight + (layout.bottomBarHeight - pictureHeight) / 2, pictureWidth,
            pictureHeight};
}

}  // namespace ostrel::app
