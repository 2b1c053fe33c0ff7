// The player window's layout from the plain formulas: the shipped skin on a
// 1920 x 1040 work area, a narrow work area whose offsets go negative, and
// pictures that failed to load.

#include "app/WindowLayout.h"

#include <gtest/gtest.h>

#include "tests/app/LayoutTestSupport.h"

namespace ostrel::app {
namespace {

using test::kTitleHeight;
using test::kTitleWidth;
using test::ShippedSkin;

// Each Place is x, y, width, height. The columns add up to widthShared (1082 + 608 = 1690). The
// dial starts dialMargin into the map column (1088 + 129 = 1217). The bottom bar starts where the
// 765-high frames end (85 + 765 = 850) and runs to 1040. The caption buttons stand 42 apart from
// 160 left of the right edge.
TEST(WindowLayout, TheShippedSkinOnA1920By1040WorkArea) {
    const SkinSizes skin = ShippedSkin();
    const WindowLayout l = ComputeWindowLayout(1920, 1040, skin, kTitleWidth, kTitleHeight);
    EXPECT_EQ(l.widthShared, 1690);
    EXPECT_EQ(l.videoColumnWidth, 1082);
    EXPECT_EQ(l.mapColumnWidth, 608);
    EXPECT_EQ(l.dialMargin, 129);

    // The label names the failing place, and the dial's centre gives the needle pivot checked
    // below (1217 + 80, 865 + 80).
    struct Case {
        const char* what;
        Place actual;
        Place expected;
    } cases[] = {
        {"minimise", l.minimize, {1760, 30, 42, 29}},
        {"restore", l.restore, {1802, 30, 42, 29}},
        {"close", l.close, {1844, 30, 42, 29}},
        {"slider", l.slider, {306, 900, 470, 20}},
        {"elapsed", l.elapsed, {236, 900, 60, 20}},
        {"duration", l.duration, {786, 900, 60, 20}},
        {"open folder", l.openFolder, {260, 955, 55, 55}},
        {"stop", l.stop, {360, 955, 55, 55}},
        {"previous", l.prev, {420, 955, 55, 55}},
        {"back", l.backward, {480, 955, 55, 55}},
        {"play", l.play, {540, 952, 62, 62}},
        {"forward", l.forward, {607, 955, 55, 55}},
        {"next", l.next, {667, 955, 55, 55}},
        {"snapshot", l.snapshot, {767, 955, 55, 55}},
        {"video frame", l.videoFrame, {0, 85, 1082, 765}},
        {"google map", l.googleMap, {1262, 28, 130, 44}},
        {"baidu map", l.baiduMap, {1392, 28, 130, 44}},
        {"speed label", l.speed, {1277, 985, 40, 20}},
        {"list", l.fileList, {1700, 85, 220, 955}},
        {"title", l.title, {20, 15, 192, 56}},
        {"first separator", l.firstSeparator, {1082, 85, 6, 765}},
        {"second separator", l.secondSeparator, {1696, 85, 6, 955}},
        {"bottom bar", l.bottomBar, {0, 850, 1696, 190}},
        {"slider strip", l.sliderBar, {213, 888, 655, 45}},
        {"video back", l.videoBack, {0, 85, 1082, 765}},
        {"map back", l.mapBack, {1088, 85, 608, 765}},
        {"dial", l.dial, {1217, 865, 160, 160}},
        {"compass", CompassPlace(l, skin, 160, 160), {1407, 865, 160, 160}},
        {"map panel", l.mapPanel, {1088, 85, 608, 765}},
        {"gauge compass", l.gaugeCompass, {1407, 865, 160, 160}},
    };
    // A 160-wide compass stands 30 right of the dial's end (1217 + 160 + 30 = 1407).
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_EQ(l.topTiles, 241);
    EXPECT_EQ(l.needlePivotX, 1297);
    EXPECT_EQ(l.needlePivotY, 945);
}

// At 1024 wide, dialMargin falls to -32 and nothing clamps it. The dial and the open-folder button
// land left of their columns, and elapsed still ends 10 left of the slider (19 - 10 - 60).
TEST(WindowLayout, ANarrowWorkAreaKeepsItsNegativeOffsets) {
    const SkinSizes skin = ShippedSkin();
    const WindowLayout l = ComputeWindowLayout(1024, 768, skin, kTitleWidth, kTitleHeight);
    EXPECT_EQ(l.videoColumnWidth, 508);
    EXPECT_EQ(l.mapColumnWidth, 286);
    EXPECT_EQ(l.dialMargin, -32);
    EXPECT_EQ(l.openFolder.x, -27) << "the open-folder button starts left of the window";
    EXPECT_EQ(l.dial.x, 508 + 6 - 32) << "the dial starts left of the map column";
    EXPECT_EQ(l.slider.x, 19);
    EXPECT_EQ(l.elapsed.x, 9 - 60);
    EXPECT_EQ(l.minimize.x, 1024 - 160);
    // The list keeps its 220 width against the right edge (1024 - 220 = 804) and fills from y 85
    // down (768 - 85 = 683).
    EXPECT_EQ(l.fileList, (Place{804, 85, 220, 683}));
}

// With a default SkinSizes and a zero title size there is no top strip. The video frame and list
// start at y 0 and run the full 1040 height, and the title keeps its 20, 15 corner at zero size.
TEST(WindowLayout, PicturesThatFailedToLoadCountAsEmpty) {
    const WindowLayout l = ComputeWindowLayout(1920, 1040, SkinSizes{}, 0, 0);
    EXPECT_EQ(l.topTiles, 0) << "an empty top strip is not tiled (and nothing divides by its width)";
    EXPECT_EQ(l.topStripHeight, 0);
    EXPECT_EQ(l.widthShared, 1702);
    EXPECT_EQ(l.videoFrame, (Place{0, 0, l.videoColumnWidth, 1040}));
    EXPECT_EQ(l.fileList, (Place{1700, 0, 220, 1040}));
    EXPECT_EQ(l.title, (Place{20, 15, 0, 0}));
}

// The compass keeps x 1407 whatever its width. Its y fits 850 + (190 - height) / 2, which gives
// 885 here and 865 for the 160-high picture.
TEST(WindowLayout, TheCompassPictureKeepsItsOwnSizeAndStandsBesideTheDial) {
    const SkinSizes skin = ShippedSkin();
    const WindowLayout l = ComputeWindowLayout(1920, 1040, skin, kTitleWidth, kTitleHeight);
    EXPECT_EQ(CompassPlace(l, skin, 100, 120), (Place{1407, 850 + 35, 100, 120}));
}

}  // namespace
}  // namespace ostrel::app
