#pragma once

// The arithmetic of a skinned scroll bar, apart from any window: where its
// five parts lie along the bar, which part a point hits, and where a thumb
// drag puts the position. Everything is measured along the bar's axis; across
// it every part spans the cell size.
//
// Plain values: any thread.

#include <cstdint>

#include "platform/ui/core/WinMessages.h"

// Part codes are the scroll codes a press on the part sends; the thumb uses SB_THUMBTRACK.
inline constexpr int kSkinPartNone = -1;
inline constexpr int kSkinPartThumb = static_cast<int>(SB_THUMBTRACK);

struct SkinScrollGeometry {
    int length = 0;   // the bar's client length along its axis
    int cell = 0;     // the skin's cell size, also the bar's thickness
    int slide = 0;    // the track between the arrows
    int arrow = 0;    // the length of each arrow
    int thumb = 0;    // 0 when no thumb is shown
    int offset = 0;   // the thumb's start within the track
    // The positions the thumb can take (nMax - nMin - nPage + 1); 0 or less
    // when everything is visible or the range is empty.
    int64_t positions = 0;

    // The shortest thumb shown; a shorter computed thumb is raised to it.
    static constexpr int kMinThumb = 6;

    // The position used is nTrackPos while it is not -1, else nPos.
    static SkinScrollGeometry Compute(int barLength, int cellSize, const SCROLLINFO& info);

    // Start and end of a part along the axis; any code but the first four
    // gives the SB_LINEDOWN part.
    int PartStart(int part) const;
    int PartEnd(int part) const;
    // The part at a coordinate along the axis: kSkinPartNone before the bar,
    // SB_LINEDOWN at or past its end.
    int HitTest(int along) const;
    // The room the thumb travels in.
    int Room() const { return slide - thumb; }
    // The position a drag of `delta` pixels from `startPos` reaches, kept
    // between nMin and the last position the thumb can take.
    int DragPosition(int startPos, int delta, int nMin) const;
};
