// The skinned scroll bar's arithmetic without a window: part places, hit
// tests and the thumb drag.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "skin/SkinScrollGeometry.h"

namespace {

// Fills only the five fields the geometry is built from. A nTrackPos of -1 means no drag is under
// way.
SCROLLINFO State(int nMin, int nMax, UINT nPage, int nPos, int nTrackPos = -1) {
    SCROLLINFO si;
    si.nMin = nMin;
    si.nMax = nMax;
    si.nPage = nPage;
    si.nPos = nPos;
    si.nTrackPos = nTrackPos;
    return si;
}

// A half-open span: from is the first pixel and to is one past the last, so from == to is an empty
// part.
struct Span {
    int from;
    int to;
};

struct PartsCase {
    const char* name;
    int length;
    SCROLLINFO state;
    int thumb;
    Span lineUp, pageUp, thumbSpan, pageDown, lineDown;
};

// With length 200 and cell 13 the track is 174, and the thumb is 174 x nPage / (nMax + 1) = 17.
// Its offset is room x pos / positions, where room is 174 - 17 = 157 and positions is 90. Position
// 90 gives 13 + 157 = 170, and track position 45 gives 13 + 78 = 91. A thumb that rounds to 0 on a
// 174 track is raised to 6. 174 x 10^9 / (2 x 10^9) = 87 needs products past 32 bits. A position
// past the range clamps to the end.
TEST(SkinScrollGeometry, PartsLieAlongTheBarAsTheStateSays) {
    const PartsCase cases[] = {
        {"long bar at the start", 200, State(0, 99, 10, 0), 17, {0, 13}, {13, 13}, {13, 30}, {30, 187}, {187, 200}},
        {"long bar at the last position", 200, State(0, 99, 10, 90), 17, {0, 13}, {13, 170}, {170, 187}, {187, 187},
         {187, 200}},
        {"a track position moves the thumb, not nPos", 200, State(0, 99, 10, 0, 45), 17, {0, 13}, {13, 91}, {91, 108},
         {108, 187}, {187, 200}},
        {"20 long: two half arrows, nothing between", 20, State(0, 99, 10, 0), 0, {0, 10}, {10, 10}, {10, 10},
         {10, 10}, {10, 20}},
        {"30 long: 4 pixels of track split by the position", 30, State(0, 99, 10, 45), 0, {0, 13}, {13, 15},
         {15, 15}, {15, 17}, {17, 30}},
        {"everything visible: no thumb, track split in the middle", 200, State(0, 99, 100, 0), 0, {0, 13},
         {13, 100}, {100, 100}, {100, 187}, {187, 200}},
        {"a huge range: the thumb is raised to 6", 200, State(0, 9999, 1, 0), 6, {0, 13}, {13, 13}, {13, 19},
         {19, 187}, {187, 200}},
        {"a range past 32-bit products keeps its thumb", 200, State(0, 1999999999, 1000000000, 0), 87, {0, 13},
         {13, 13}, {13, 100}, {100, 187}, {187, 200}},
        {"an empty range shows no thumb", 200, State(0, -1, 0, 0), 0, {0, 13}, {13, 100}, {100, 100}, {100, 187},
         {187, 200}},
        {"a position outside the range keeps the thumb on the track", 200, State(0, 99, 10, 500), 17, {0, 13},
         {13, 170}, {170, 187}, {187, 187}, {187, 200}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SkinScrollGeometry g = SkinScrollGeometry::Compute(c.length, 13, c.state);
        EXPECT_EQ(g.thumb, c.thumb);
        const std::pair<int, Span> parts[] = {{static_cast<int>(SB_LINEUP), c.lineUp},
                                              {static_cast<int>(SB_PAGEUP), c.pageUp},
                                              {kSkinPartThumb, c.thumbSpan},
                                              {static_cast<int>(SB_PAGEDOWN), c.pageDown},
                                              {static_cast<int>(SB_LINEDOWN), c.lineDown}};
        for (const auto& [part, span] : parts) {
            EXPECT_EQ(g.PartStart(part), span.from) << "part " << part;
            EXPECT_EQ(g.PartEnd(part), span.to) << "part " << part;
        }
    }
}

// The first part whose end lies past the point wins. At 13 the page-up part is empty (13..13), so
// the thumb is hit. A point before the bar hits nothing, and one past the end still hits the
// bottom arrow.
TEST(SkinScrollGeometry, HitTestsFindTheFirstPartThatEndsPastThePoint) {
    struct HitCase {
        const char* name;
        int length;
        SCROLLINFO state;
        int along;
        int part;
    };
    const HitCase cases[] = {
        {"before the bar", 200, State(0, 99, 10, 0), -1, kSkinPartNone},
        {"first pixel", 200, State(0, 99, 10, 0), 0, static_cast<int>(SB_LINEUP)},
        {"last arrow pixel", 200, State(0, 99, 10, 0), 12, static_cast<int>(SB_LINEUP)},
        {"empty page-up: the thumb", 200, State(0, 99, 10, 0), 13, kSkinPartThumb},
        {"below the thumb", 200, State(0, 99, 10, 0), 30, static_cast<int>(SB_PAGEDOWN)},
        {"above the thumb", 200, State(0, 99, 10, 50), 40, static_cast<int>(SB_PAGEUP)},
        {"bottom arrow", 200, State(0, 99, 10, 0), 187, static_cast<int>(SB_LINEDOWN)},
        {"past the end", 200, State(0, 99, 10, 0), 250, static_cast<int>(SB_LINEDOWN)},
        {"everything visible, upper half", 200, State(0, 99, 100, 0), 99, static_cast<int>(SB_PAGEUP)},
        {"everything visible, lower half", 200, State(0, 99, 100, 0), 100, static_cast<int>(SB_PAGEDOWN)},
        {"20 long, upper arrow", 20, State(0, 99, 10, 0), 9, static_cast<int>(SB_LINEUP)},
        {"20 long, lower arrow", 20, State(0, 99, 10, 0), 10, static_cast<int>(SB_LINEDOWN)},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkinScrollGeometry::Compute(c.length, 13, c.state).HitTest(c.along), c.part);
    }
}

// 10 pixels give 10 x 90 / 157 = 5.7, truncated to 5; from 50, -10 pixels take off 5 to give 45.
// Results clamp to 0 and to the 90 positions.
TEST(SkinScrollGeometry, DragMovesByPositionsPerPixelOfRoomAndStopsAtTheEnds) {
    const SkinScrollGeometry g = SkinScrollGeometry::Compute(200, 13, State(0, 99, 10, 0));
    ASSERT_EQ(g.positions, 90);
    ASSERT_EQ(g.Room(), 157);
    EXPECT_EQ(g.DragPosition(0, 10, 0), 5) << "900 / 157, truncated";
    EXPECT_EQ(g.DragPosition(50, -10, 0), 45);
    EXPECT_EQ(g.DragPosition(0, -40, 0), 0) << "stops at nMin";
    EXPECT_EQ(g.DragPosition(0, 1000, 0), 90) << "stops at the last position";
    EXPECT_EQ(g.DragPosition(0, 0, 0), 0);
    // A 10,000-row list: the products pass 32 bits without wrapping.
    const SkinScrollGeometry big = SkinScrollGeometry::Compute(955, 13, State(0, 9999, 28, 0));
    EXPECT_EQ(big.DragPosition(0, big.Room(), 0), 9972);
    EXPECT_EQ(big.DragPosition(0, big.Room() / 2, 0), static_cast<int>(9972LL * (big.Room() / 2) / big.Room()));
}

}  // namespace
