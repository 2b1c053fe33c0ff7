/*
 * Turns a bar's length, cell size and scroll state into positions along one axis: an arrow at each
 * end, with the track between them split into page-up, thumb and page-down. A geometry is built
 * fresh by Compute and holds no other state; PartStart, PartEnd, HitTest and DragPosition all read
 * its fields.
 */
#include "skin/SkinScrollGeometry.h"

#include <algorithm>

namespace {

int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

SkinScrollGeometry SkinScrollGeometry::Compute(int barLength, int cellSize, const SCROLLINFO& info) {
    SkinScrollGeometry g;
    g.length = std::max(barLength, 0);
    g.cell = std::max(cellSize, 0);
    g.slide = std::max(g.length - 2 * g.cell, 0);
    // 64 bits throughout: a range of millions times a track of hundreds of pixels must not wrap.
    const int64_t range = int64_t{info.nMax} - info.nMin + 1;
    g.positions = range - int64_t{info.nPage};
    // An empty range (or a page larger than it) has no thumb, like a range that is all visible.
    if (range > 0 && g.positions > 0 && g.slide >= kMinThumb) {
        g.thumb = ClampToInt(int64_t{g.slide} * info.nPage / range);
        g.thumb = std::max(g.thumb, kMinThumb);
    }
    // With no track left, the two arrows split the bar: a 10-pixel bar with 7-pixel cells gives
    // 5-pixel arrows.
    g.arrow = g.slide != 0 ? g.cell : g.length / 2;
    if (g.positions > 0) {
        const int pos = info.nTrackPos != -1 ? info.nTrackPos : info.nPos;
        // A position outside the range keeps the thumb on the track.
        const int64_t offset = int64_t{pos} * g.Room() / g.positions;
        g.offset = ClampToInt(std::clamp<int64_t>(offset, 0, g.Room()));
    } else {
        // With nothing to scroll, the thumb is 0 long and sits at the track's middle, so page-up
        // and page-down take half the track each.
        g.offset = g.Room() / 2;
    }
    return g;
}

int SkinScrollGeometry::PartStart(int part) const {
    switch (part) {
        case static_cast<int>(SB_LINEUP): return 0;
        case static_cast<int>(SB_PAGEUP): return arrow;
        case kSkinPartThumb: return arrow + offset;
        case static_cast<int>(SB_PAGEDOWN): return arrow + offset + thumb;
        default: return length - arrow;
    }
}

int SkinScrollGeometry::PartEnd(int part) const {
    switch (part) {
        case static_cast<int>(SB_LINEUP): return arrow;
        case static_cast<int>(SB_PAGEUP): return arrow + offset;
        case kSkinPartThumb: return arrow + offset + thumb;
        case static_cast<int>(SB_PAGEDOWN): return length - arrow;
        default: return length;
    }
}

int SkinScrollGeometry::HitTest(int along) const {
    if (along < 0) return kSkinPartNone;
    static constexpr int kInOrder[] = {static_cast<int>(SB_LINEUP), static_cast<int>(SB_PAGEUP), kSkinPartThumb,
                                       static_cast<int>(SB_PAGEDOWN)};
    for (int part : kInOrder) {
        if (along < PartEnd(part)) return part;
    }
    return static_cast<int>(SB_LINEDOWN);
}

int SkinScrollGeometry::DragPosition(int startPos, int delta, int nMin) const {
    // The inverse of the offset mapping: with 50 positions and 80 pixels of room, a 16-pixel drag
    // moves 10 positions.
    const int64_t step = Room() != 0 ? positions * delta / Room() : 0;
    const int64_t next = int64_t{startPos} + step;
    if (next < nMin) return nMin;
    return ClampToInt(std::min(next, positions));
}
