// The skinned list's rules without a window: row pictures and text colours,
// stripe rows, tool ids and thumb scroll distances.

#include <gtest/gtest.h>

#include "res/ResourceIds.h"
#include "skin/SkinListRules.h"

namespace {

// The row picture follows only the row's parity and focus: even rows take IDB_ROW_EVEN, odd rows
// IDB_ROW_ODD, and a focused row takes IDB_ROW_FOCUS whatever its parity. The text colour changes
// only when the row equals the marked index. A mark of -1 or 99 on row 6 keeps the ordinary
// colour, because only equality counts.
TEST(SkinListRules, RowPictureAndTextColour) {
    struct Case {
        int row;
        bool focused;
        int marked;
        UINT picture;
        COLORREF text;
    };
    const Case cases[] = {
        {0, false, -1, IDB_ROW_EVEN, kSkinRowTextColour},
        {1, false, -1, IDB_ROW_ODD, kSkinRowTextColour},
        {2, false, 2, IDB_ROW_EVEN, kSkinMarkedRowTextColour},
        {3, true, -1, IDB_ROW_FOCUS, kSkinRowTextColour},
        {4, true, -1, IDB_ROW_FOCUS, kSkinRowTextColour},
        {5, true, 5, IDB_ROW_FOCUS, kSkinMarkedRowTextColour},  // green on red
        {6, false, 99, IDB_ROW_EVEN, kSkinRowTextColour},      // a mark past the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(SkinRowPicture(c.row, c.focused), c.picture);
        EXPECT_EQ(SkinRowTextColour(c.row, c.marked), c.text);
    }
}

// The count is (client height - header) / row height + 1, so a row cut off at the bottom still
// gets a slot. For example, (500 - 34) / 32 = 14, plus 1 is 15. A zero row height returns 0 rather
// than dividing.
TEST(SkinListRules, RowSlotsCountTheCutLastRow) {
    EXPECT_EQ(SkinVisibleRowSlots(500, 34, 32), 15) << "466 / 32 + 1";
    EXPECT_EQ(SkinVisibleRowSlots(34 + 64, 34, 32), 3) << "two whole rows and an empty third";
    EXPECT_EQ(SkinVisibleRowSlots(500, 34, 0), 0) << "no height, no rows";
}

// The id is item x 100 + sub-item, so 9999 x 100 + 1 = 999901.
TEST(SkinListRules, ToolIdsAreItemTimesAHundredPlusSubItem) {
    EXPECT_EQ(SkinListToolId(3, 0), 300);
    EXPECT_EQ(SkinListToolId(0, 0), 0);
    EXPECT_EQ(SkinListToolId(9999, 1), 999901);
}

// The content height is (nMax + 1) x client / nPage, or just the client when nPage is 0. The
// result is (track - pos) x content / (nMax + 1), truncated toward zero. For the 10,000-row case
// the content is 10000 x 955 / 28 = 341071, and 9972 x 341071 passes 2^31, so the answer 340116
// needs wider than 32-bit arithmetic. With nMax -1 the range is empty and the distance is 0.
TEST(SkinListRules, ThumbScrollDistances) {
    struct Case {
        const char* name;
        int track, pos, nMax;
        UINT nPage;
        int client;
        int pixels;
    };
    const Case cases[] = {
        {"forward", 20, 10, 99, 14, 480, 342},            // content 100 x 480 / 14 = 3428
        {"back, truncated toward zero", 5, 10, 99, 14, 480, -171},
        {"track at the position", 10, 10, 99, 14, 480, 0},
        {"no page: the content is the client", 7, 0, 99, 0, 480, 33},  // 7 x 480 / 100
        {"a card of 10,000 recordings, to its end", 9972, 0, 9999, 28, 955, 340116},
        {"and back from its end", 0, 9972, 9999, 28, 955, -340116},
        {"an empty range scrolls nothing", 5, 0, -1, 0, 480, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkinThumbScrollPixels(c.track, c.pos, c.nMax, c.nPage, c.client), c.pixels);
    }
}

}  // namespace
