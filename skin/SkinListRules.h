#pragma once

// The skinned list's rules as plain arithmetic: which picture and text
// colour a row gets, how many stripe rows fill the list below its items, the
// tooltip id of a cell, and how far a dragged scroll thumb moves the list.
//
// Plain values: any thread.

#include "platform/ui/WinTypes.h"

inline constexpr COLORREF kSkinRowTextColour = RGB(255, 255, 255);
inline constexpr COLORREF kSkinMarkedRowTextColour = RGB(5, 224, 10);  // the recording that plays

// The focused row's picture whatever its number; else even and odd rows alternate.
UINT SkinRowPicture(int row, bool focused);
// Green for the marked row, white for every other; -1 marks none.
COLORREF SkinRowTextColour(int row, int markedRow);
// Rows of `itemHeight` from the header's bottom down to the client's bottom,
// the last one cut; 0 when the height is not positive.
int SkinVisibleRowSlots(int clientBottom, int headerBottom, int itemHeight);
// The tooltip id of a cell: item x 100 + sub-item.
int SkinListToolId(int item, int subItem);
// The pixels a thumb dragged to `track` scrolls the list along its axis:
// (track - pos) units, a unit being the content size / (nMax + 1), the
// content size being the client size scaled by (nMax + 1) / nPage (the client
// size when nPage is 0). 0 for an empty range.
int SkinThumbScrollPixels(int track, int pos, int nMax, UINT nPage, int clientSize);
