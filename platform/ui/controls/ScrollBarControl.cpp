// The scroll-bar control: it keeps its scroll information and orientation
// and answers the scroll-bar messages. Its default look is a plain track and
// thumb; the player's skinned bars draw and drive it themselves.

#include <algorithm>
#include <cstdint>

#include "platform/ui/controls/ControlsInternal.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::controls {
namespace {

// Per-window record of the bar: range, page, position and track position, all kept in one
// SCROLLINFO.
struct ScrollBarState {
    SCROLLINFO info{};
};

// One shared table, created on first use, that holds every scroll-bar window's state.
StateTable<ScrollBarState>& Bars() {
    static StateTable<ScrollBarState> table;
    return table;
}

// The thumb length is proportional to page/range, at least 8 px (or the whole length if that is
// shorter). For example, length 100, nMin 0, nMax 99 and nPage 10 give range 100, thumb 10 and
// travel 90; nPos 45 then places the thumb at offset 90*45/90 = 45.
void PaintBar(HWND hwnd, HDC dc, const ScrollBarState& s) {
    RECT client;
    GetClientRect(hwnd, &client);
    FillSolidRect(dc, &client, kFaceColour);
    const bool vertical = (GetWindowLongPtr(hwnd, GWL_STYLE) & SBS_VERT) != 0;
    const int length = vertical ? client.bottom : client.right;
    const int64_t range = static_cast<int64_t>(s.info.nMax) - s.info.nMin + 1;
    if (range <= 0 || length <= 0) return;
    // A page of 0 is treated as 1, so the thumb size and travel stay defined.
    const int64_t page = s.info.nPage == 0 ? 1 : s.info.nPage;
    const int thumb = static_cast<int>(std::clamp<int64_t>(length * page / range, std::min(length, 8), length));
    const int64_t travel = std::max<int64_t>(range - page, 1);
    const int offset = static_cast<int>((length - thumb) * std::clamp<int64_t>(s.info.nPos - s.info.nMin, 0, travel) / travel);
    RECT r = vertical ? RECT{0, offset, client.right, offset + thumb} : RECT{offset, 0, offset + thumb, client.bottom};
    FillSolidRect(dc, &r, kShadowColour);
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    // When no record is returned for this message, the answer RecordForMessage produced is
    // returned unchanged.
    ScrollBarState* s = RecordForMessage(Bars(), hwnd, message, wParam, lParam, answer);
    if (!s) return answer;
    switch (message) {
        case SBM_SETSCROLLINFO: {
            const auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!in) return s->info.nPos;
            ApplyScrollInfo(s->info, *in);
            // The track position follows the position after every set, so SIF_TRACKPOS reads back
            // the settled value.
            s->info.nTrackPos = s->info.nPos;
            // wParam is the redraw flag. Without it the new values show only at the next paint.
            if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
            return s->info.nPos;
        }
        case SBM_GETSCROLLINFO: {
            auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!out) return FALSE;
            ReadScrollInfo(s->info, *out);
            return TRUE;
        }
        case SBM_SETPOS: {
            const int old = s->info.nPos;
            SCROLLINFO si{};
            si.fMask = SIF_POS;
            si.nPos = static_cast<int>(wParam);
            ApplyScrollInfo(s->info, si);
            s->info.nTrackPos = s->info.nPos;
            if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
            // SBM_SETPOS answers with the position before the change, and lParam is its redraw
            // flag.
            return old;
        }
        case SBM_GETPOS:
            return s->info.nPos;
        // A new range can pull the current position into it through ApplyScrollInfo. Nothing is
        // invalidated here, and the previous position is returned.
        case SBM_SETRANGE: {
            const int old = s->info.nPos;
            SCROLLINFO si{};
            si.fMask = SIF_RANGE;
            si.nMin = static_cast<int>(wParam);
            si.nMax = static_cast<int>(lParam);
            ApplyScrollInfo(s->info, si);
            return old;
        }
        case SBM_GETRANGE:
            // Either output pointer may be null and is then skipped.
            if (wParam) *reinterpret_cast<int*>(wParam) = s->info.nMin;
            if (lParam) *reinterpret_cast<int*>(lParam) = s->info.nMax;
            return 0;
        case WM_ERASEBKGND:
            // The background erase is skipped because PaintBar fills the whole client area first.
            return TRUE;
        case WM_PAINT:
            PaintControl(hwnd, wParam, [&](HDC dc) { PaintBar(hwnd, dc, *s); });
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace ostrel::ui::controls
