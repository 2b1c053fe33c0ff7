/*
 * Maps a row's number and focus to its picture and text colour, and turns list and scroll geometry
 * into plain integers: rows that fit below the header, a cell's tooltip id, and the pixels a
 * dragged thumb moves the list.
 */
#include "skin/SkinListRules.h"

#include <algorithm>
#include <cstdint>

#include "res/ResourceIds.h"

UINT SkinRowPicture(int row, bool focused) {
    if (focused) return IDB_ROW_FOCUS;
    return row % 2 == 0 ? IDB_ROW_EVEN : IDB_ROW_ODD;
}

COLORREF SkinRowTextColour(int row, int markedRow) {
    return row == markedRow ? kSkinMarkedRowTextColour : kSkinRowTextColour;
}

int SkinVisibleRowSlots(int clientBottom, int headerBottom, int itemHeight) {
    if (itemHeight <= 0) return 0;
    // The +1 counts the row cut off at the bottom: a client bottom of 200 and a header bottom of
    // 20, with 18-pixel rows, give 180 / 18 = 10 whole rows plus 1 = 11.
    return (clientBottom - headerBottom) / itemHeight + 1;
}

int SkinListToolId(int item, int subItem) {
    constexpr int kItemStride = 100;
    return static_cast<int>(static_cast<uint32_t>(item) * kItemStride + static_cast<uint32_t>(subItem));
}

int SkinThumbScrollPixels(int track, int pos, int nMax, UINT nPage, int clientSize) {
    // 64 bits: a card of 10,000 recordings is 320,000 pixels of rows, and the
    // distance times that passes what 32 bits hold.
    const int64_t units = int64_t{nMax} + 1;
    if (units <= 0) return 0;
    const int64_t content = nPage != 0 ? units * clientSize / nPage : clientSize;
    // Example: nMax 99, nPage 10 and a client of 200 give a content of 100 × 200 / 10 = 2000, so a
    // drag of 5 units moves 5 × 2000 / 100 = 100 pixels.
    const int64_t pixels = (int64_t{track} - pos) * content / units;
    return static_cast<int>(std::clamp<int64_t>(pixels, INT32_MIN, INT32_MAX));
}
