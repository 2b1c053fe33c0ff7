/*
 * Paints a scroll bar from skin cells and turns mouse input into scroll messages for the parent.
 * Each layout question is answered by a SkinScrollGeometry rebuilt from m_nBarLength, m_nCellSize
 * and m_scrollInfo, so painting and hit testing always match the last stored state. A thumb press
 * starts a drag that moves nTrackPos and sends SB_THUMBTRACK on each move and SB_THUMBPOSITION on
 * release. An arrow or page press sends one action, then a 500 ms timer hands over to a 100 ms
 * repeat. Button-up and capture loss both end the press through EndPress, and each send checks
 * that the bar still exists before touching it again.
 */
#include "skin/SkinScrollBar.h"

#include <algorithm>

#include "platform/ui/core/CPaintDC.h"
#include "skin/GdiScope.h"

namespace {

// The first timer waits 500 ms after the initial action; when it fires, OnTimer swaps it for the
// 100 ms repeat timer, so a held part steps once, pauses, then steps ten times a second.
constexpr UINT_PTR kFirstDelayTimer = 200;
constexpr UINT kFirstDelayMs = 500;
constexpr UINT_PTR kRepeatTimer = 100;
constexpr UINT kRepeatMs = 100;

constexpr int kThumbNormalRow = 0;
constexpr int kThumbHotRow = 1;
constexpr int kThumbPressedRow = 2;
constexpr int kThumbCap = 3;  // pixels at each end of a thumb that are never tiled

// Columns after the orientation's first: top arrow, bottom arrow, thumb, track.
constexpr int kUpArrowColumn = 0;
constexpr int kDownArrowColumn = 1;
constexpr int kThumbColumn = 2;
constexpr int kTrackColumn = 3;
constexpr int kHorizontalColumns = 4;

// The leave handler runs the mouse-move handling with these flags, so that it asks for no new leave.
constexpr UINT kFromLeave = 0xFFFFFFFFu;

// Lays a cell over `area` again and again from its top-left corner, each copy
// cut at the area's right and bottom edges.
void TileCell(CDC& dst, const RECT& area, CDC& src, const RECT& cell) {
    const int cw = cell.right - cell.left;
    const int ch = cell.bottom - cell.top;
    if (cw <= 0 || ch <= 0) return;
    // Example: a 20-pixel-wide area and a 7-pixel cell get copies at offsets 0, 7 and 14, the last
    // one cut to 6 pixels.
    for (int y = area.top; y < area.bottom; y += ch) {
        for (int x = area.left; x < area.right; x += cw) {
            dst.BitBlt(x, y, std::min(cw, static_cast<int>(area.right) - x), std::min(ch, static_cast<int>(area.bottom) - y),
                       &src, cell.left, cell.top, SRCCOPY);
        }
    }
}

// An arrow cell copied as it is when its part is one cell, stretched otherwise.
void DrawArrow(CDC& dst, const RECT& part, CDC& src, const RECT& cell) {
    if (IsRectEmpty(&part)) return;
    const int w = part.right - part.left;
    const int h = part.bottom - part.top;
    const int cw = cell.right - cell.left;
    const int ch = cell.bottom - cell.top;
    // An exact fit uses BitBlt; StretchBlt is needed only when the geometry squeezes the arrows,
    // as when the bar is shorter than two cells and each arrow gets half its length.
    if (w == cw && h == ch) {
        dst.BitBlt(part.left, part.top, w, h, &src, cell.left, cell.top, SRCCOPY);
    } else {
        dst.StretchBlt(part.left, part.top, w, h, &src, cell.left, cell.top, cw, ch, SRCCOPY);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinScrollBar, CScrollBar)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_MESSAGE(WM_MOUSELEAVE, &CSkinScrollBar::OnMouseLeave)
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CSkinScrollBar::CSkinScrollBar() {
    m_scrollInfo.nTrackPos = -1;
}

CSkinScrollBar::~CSkinScrollBar() = default;

BOOL CSkinScrollBar::SetBitmap(HBITMAP skin) {
    BITMAP bm{};
    // The cell size is the bitmap width over nine columns; a null handle or a failed GetObject
    // gives 0, which falls under the minimum.
    const int cell = (skin && ::GetObject(skin, sizeof bm, &bm)) ? static_cast<int>(bm.bmWidth) / kSkinColumns : 0;
    if (cell < kMinCellSize) {
        m_hSkinBitmap = nullptr;
        m_nCellSize = 0;
        if (m_hWnd) Invalidate();
        return FALSE;
    }
    m_hSkinBitmap = skin;
    m_nCellSize = cell;
    if (m_hWnd) {
        RECT r;
        GetWindowRect(&r);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&r), 2);
        if (IsVertical()) {
            r.right = r.left + cell;
        } else {
            r.bottom = r.top + cell;
        }
        MoveWindow(&r, TRUE);
    }
    return TRUE;
}

bool CSkinScrollBar::IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }

int CSkinScrollBar::ColumnBase() const { return IsVertical() ? 0 : kHorizontalColumns; }

SkinScrollGeometry CSkinScrollBar::Geometry() const {
    return SkinScrollGeometry::Compute(m_nBarLength, m_nCellSize, m_scrollInfo);
}

RECT CSkinScrollBar::Cell(int column, int row) const {
    const int w = m_nCellSize;
    // Cells are square: column 2, row 1 with 8-pixel cells is {16, 8, 24, 16}.
    return RECT{column * w, row * w, column * w + w, row * w + w};
}

RECT* CSkinScrollBar::GetPartRect(RECT* out, int part) const {
    if (!out) return nullptr;
    const SkinScrollGeometry g = Geometry();
    const int from = g.PartStart(part);
    const int to = g.PartEnd(part);
    *out = IsVertical() ? RECT{0, from, m_nCellSize, to} : RECT{from, 0, to, m_nCellSize};
    return out;
}

int CSkinScrollBar::HitTest(POINT point) const { return Geometry().HitTest(IsVertical() ? point.y : point.x); }

void CSkinScrollBar::DrawThumb(CDC* dst, const RECT* dstRect, CDC* src, const RECT* srcCell) const {
    if (!dst || !src || !dstRect || !srcCell || IsRectEmpty(dstRect)) return;
    const RECT& d = *dstRect;
    const RECT& s = *srcCell;
    const int cw = s.right - s.left;  // the caps are one cell across
    const int ch = s.bottom - s.top;
    // Only the two ends along the bar's axis are copied as caps; across the axis the thumb always
    // spans the whole cell, and the middle band is tiled, never stretched.
    if (IsVertical()) {
        dst->BitBlt(d.left, d.top, cw, kThumbCap, src, s.left, s.top, SRCCOPY);
        dst->BitBlt(d.left, d.bottom - kThumbCap, cw, kThumbCap, src, s.left, s.bottom - kThumbCap, SRCCOPY);
        TileCell(*dst, RECT{d.left, d.top + kThumbCap, d.right, d.bottom - kThumbCap}, *src,
                 RECT{s.left, s.top + kThumbCap, s.right, s.bottom - kThumbCap});
    } else {
        dst->BitBlt(d.left, d.top, kThumbCap, ch, src, s.left, s.top, SRCCOPY);
        dst->BitBlt(d.right - kThumbCap, d.top, kThumbCap, ch, src, s.right - kThumbCap, s.top, SRCCOPY);
        TileCell(*dst, RECT{d.left + kThumbCap, d.top, d.right - kThumbCap, d.bottom}, *src,
                 RECT{s.left + kThumbCap, s.top, s.right - kThumbCap, s.bottom});
    }
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case SBM_SETSCROLLINFO: {
            // Stored as given, without clamping; nTrackPos is never set this way.
            const auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!in) return 0;
            if (in->fMask & SIF_PAGE) m_scrollInfo.nPage = in->nPage;
            if (in->fMask & SIF_POS) m_scrollInfo.nPos = in->nPos;
            if (in->fMask & SIF_RANGE) {
                m_scrollInfo.nMin = in->nMin;
                m_scrollInfo.nMax = in->nMax;
            }
            // wParam is the redraw flag; only the track and thumb depend on the scroll state, so
            // the arrows are left as painted.
            if (wParam) RedrawTrackAndThumb();
            // The message never reaches CScrollBar::WindowProc, so m_scrollInfo alone holds the
            // bar's state.
            return 1;
        }
        case SBM_GETSCROLLINFO: {
            auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!out) return 0;
            if (out->fMask & SIF_PAGE) out->nPage = m_scrollInfo.nPage;
            if (out->fMask & SIF_POS) out->nPos = m_scrollInfo.nPos;
            if (out->fMask & SIF_TRACKPOS) out->nTrackPos = m_scrollInfo.nTrackPos;
            if (out->fMask & SIF_RANGE) {
                out->nMin = m_scrollInfo.nMin;
                out->nMax = m_scrollInfo.nMax;
            }
            return 1;
        }
        case WM_LBUTTONDBLCLK:
            // The second press of a double click neither acts nor captures: one step per double click.
            return 1;
        default:
            return CScrollBar::WindowProc(message, wParam, lParam);
    }
}

void CSkinScrollBar::OnSize(UINT type, int cx, int cy) {
    CScrollBar::OnSize(type, cx, cy);
    // Every Geometry() call reads this length; before the first WM_SIZE it is 0 and every part is
    // empty.
    m_nBarLength = IsVertical() ? cy : cx;
}

void CSkinScrollBar::OnPaint() {
    CPaintDC dc(this);
    if (!m_hSkinBitmap) return;
    CBitmapSourceDC skin(dc, m_hSkinBitmap);
    const int base = ColumnBase();
    RECT part;
    DrawArrow(dc, *GetPartRect(&part, static_cast<int>(SB_LINEUP)), skin, Cell(base + kUpArrowColumn, 0));
    DrawArrow(dc, *GetPartRect(&part, static_cast<int>(SB_LINEDOWN)), skin, Cell(base + kDownArrowColumn, 0));
    const RECT thumbCell = Cell(base + kThumbColumn, kThumbNormalRow);
    DrawThumb(&dc, GetPartRect(&part, kSkinPartThumb), &skin, &thumbCell);
    const RECT track = Cell(base + kTrackColumn, 0);
    TileCell(dc, *GetPartRect(&part, static_cast<int>(SB_PAGEUP)), skin, track);
    TileCell(dc, *GetPartRect(&part, static_cast<int>(SB_PAGEDOWN)), skin, track);
}

// `row` selects the normal, hot or pressed picture; the track behind the thumb is not repainted,
// so the thumb must still be where it was last drawn.
void CSkinScrollBar::RedrawThumb(int row) {
    if (!m_hSkinBitmap || !m_hWnd) return;
    CClientDC dc(this);
    CBitmapSourceDC skin(dc, m_hSkinBitmap);
    RECT thumb;
    const RECT cell = Cell(ColumnBase() + kThumbColumn, row);
    DrawThumb(&dc, GetPartRect(&thumb, kSkinPartThumb), &skin, &cell);
}

void CSkinScrollBar::RedrawTrackAndThumb() {
    // The arrows are skipped: their length depends on the bar's length and cell size, which no
    // scroll state changes.
    if (!m_hSkinBitmap || !m_hWnd) return;
    CClientDC dc(this);
    CBitmapSourceDC skin(dc, m_hSkinBitmap);
    const int base = ColumnBase();
    const RECT track = Cell(base + kTrackColumn, 0);
    const RECT thumbCell = Cell(base + kThumbColumn, kThumbNormalRow);
    RECT part;
    TileCell(dc, *GetPartRect(&part, static_cast<int>(SB_PAGEUP)), skin, track);
    DrawThumb(&dc, GetPartRect(&part, kSkinPartThumb), &skin, &thumbCell);
    TileCell(dc, *GetPartRect(&part, static_cast<int>(SB_PAGEDOWN)), skin, track);
}

bool CSkinScrollBar::SendScroll(UINT code, int position) {
    // The handle is copied first, so IsWindow can still be asked after `this` may have been freed
    // with the frame.
    HWND self = m_hWnd;
    const UINT message = IsVertical() ? WM_VSCROLL : WM_HSCROLL;
    ::SendMessage(::GetParent(self), message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                  reinterpret_cast<LPARAM>(self));
    // The parent may have destroyed the bar (and its frame with it) while handling the action.
    return ::IsWindow(self) != FALSE;
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) {
    // Capture is taken for every press, even one on no part, so the release always arrives here
    // and gives it back.
    SetCapture();
    const int part = HitTest(point);
    if (part == kSkinPartNone) return;
    if (part == kSkinPartThumb) {
        // The drag starts from nPos; DragTo measures each move from m_ptDragStart rather than from
        // the previous point, so rounding does not build up.
        m_scrollInfo.nTrackPos = m_scrollInfo.nPos;
        m_nDragStartPos = m_scrollInfo.nPos;
        m_ptDragStart = point;
        m_bDragging = TRUE;
        return;
    }
    m_nPressedPart = part;
    // The action goes out before the timer is set; if the parent destroyed the bar, nothing else
    // may be touched.
    if (!SendScroll(static_cast<UINT>(part), 0)) return;
    SetTimer(kFirstDelayTimer, kFirstDelayMs, nullptr);
    m_bRepeatPaused = FALSE;
}

void CSkinScrollBar::OnMouseMove(UINT flags, CPoint point) {
    // kFromLeave lets OnMouseLeave reuse this handler without arming a new leave notification for
    // a pointer that has already gone.
    if (!m_bTrackingLeave && flags != kFromLeave) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        m_bTrackingLeave = _TrackMouseEvent(&track);
    }
    if (m_bDragging) {
        DragTo(point);
        return;
    }
    if (m_nPressedPart != kSkinPartNone) {
        RECT held;
        GetPartRect(&held, m_nPressedPart);
        // Moving off the held part pauses the repeat and moving back resumes it; the timers keep
        // running meanwhile.
        m_bRepeatPaused = !PtInRect(&held, point);
        return;
    }
    const int part = HitTest(point);
    if (part == m_nHotPart) return;
    // The hot look is cleared before the new part is recorded, and only the thumb has a hot
    // picture; on leave, the point (-1, -1) hits no part, which clears a hot thumb.
    if (m_nHotPart == kSkinPartThumb) RedrawThumb(kThumbNormalRow);
    if (part != kSkinPartThumb) {
        m_nHotPart = part;
        return;
    }
    RedrawThumb(kThumbHotRow);
    m_nHotPart = kSkinPartThumb;
}

void CSkinScrollBar::DragTo(POINT point) {
    const SkinScrollGeometry g = Geometry();
    const int delta = IsVertical() ? point.y - m_ptDragStart.y : point.x - m_ptDragStart.x;
    // Example: 50 positions, 80 pixels of room, a start at 10 and a 16-pixel drag give 10 + 50 ×
    // 16 / 80 = 20.
    const int next = g.DragPosition(m_nDragStartPos, delta, m_scrollInfo.nMin);
    // Moves too small to change the position cost no painting and send nothing.
    if (next == m_scrollInfo.nTrackPos) return;
    RECT before;
    GetPartRect(&before, kSkinPartThumb);
    m_scrollInfo.nTrackPos = next;
    RECT after;
    GetPartRect(&after, kSkinPartThumb);
    if (m_hSkinBitmap) {
        CClientDC dc(this);
        CBitmapSourceDC skin(dc, m_hSkinBitmap);
        // The strip the thumb has left, across the whole thickness.
        RECT left;
        // Only the strip the thumb vacated is retiled: a thumb whose top moves from 40 to 45
        // leaves rows 40 to 45. The thumb is then drawn at its new place from the pressed row.
        if (IsVertical()) {
            left = after.top > before.top ? RECT{0, before.top, m_nCellSize, after.top}
                                          : RECT{0, after.bottom, m_nCellSize, before.bottom};
        } else {
            left = after.left > before.left ? RECT{before.left, 0, after.left, m_nCellSize}
                                            : RECT{after.right, 0, before.right, m_nCellSize};
        }
        TileCell(dc, left, skin, Cell(ColumnBase() + kTrackColumn, 0));
        const RECT pressed = Cell(ColumnBase() + kThumbColumn, kThumbPressedRow);
        DrawThumb(&dc, &after, &skin, &pressed);
    }
    SendScroll(SB_THUMBTRACK, next);
}

void CSkinScrollBar::StopRepeat() {
    if (m_bFastRepeat) {
        KillTimer(kRepeatTimer);
        m_bFastRepeat = FALSE;
    } else {
        KillTimer(kFirstDelayTimer);
    }
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint point) {
    // ReleaseCapture sends WM_CAPTURECHANGED at once; the flag keeps OnCaptureChanged from ending
    // the press a second time.
    m_bReleasingCapture = true;
    ReleaseCapture();
    m_bReleasingCapture = false;
    EndPress(point);
}

void CSkinScrollBar::OnCaptureChanged(CWnd* gaining) {
    // Another window took the mouse (or it was released under us): whatever
    // was held ends as if the button had come up away from the bar.
    if (!m_bReleasingCapture && (m_bDragging || m_nPressedPart != kSkinPartNone)) {
        HWND self = m_hWnd;
        // (-1, -1) lies outside any thumb, so a drag ended this way leaves the thumb in its normal
        // look.
        EndPress(POINT{-1, -1});
        if (!::IsWindow(self)) return;
    }
    CScrollBar::OnCaptureChanged(gaining);
}

void CSkinScrollBar::EndPress(POINT point) {
    if (!m_bDragging) {
        if (m_nPressedPart == kSkinPartNone) return;
        StopRepeat();
        m_nPressedPart = kSkinPartNone;
        return;
    }
    m_bDragging = FALSE;
    // The release position goes to the parent; if the parent destroyed the bar, the frame is gone
    // and nothing more is drawn.
    if (!SendScroll(SB_THUMBPOSITION, m_scrollInfo.nTrackPos)) return;
    // The parent has set the resulting state by now.
    if (m_hSkinBitmap && m_scrollInfo.nTrackPos != m_scrollInfo.nPos) {
        CClientDC dc(this);
        CBitmapSourceDC skin(dc, m_hSkinBitmap);
        RECT tracked;
        // When the resulting nPos differs from the tracked position, the thumb drawn at the
        // tracked place is wiped with track before the thumb is redrawn at nPos.
        TileCell(dc, *GetPartRect(&tracked, kSkinPartThumb), skin, Cell(ColumnBase() + kTrackColumn, 0));
    }
    m_scrollInfo.nTrackPos = -1;
    RECT thumb;
    GetPartRect(&thumb, kSkinPartThumb);
    // The release point picks the look: a button let go over the thumb leaves it hot.
    RedrawThumb(PtInRect(&thumb, point) ? kThumbHotRow : kThumbNormalRow);
}

void CSkinScrollBar::OnTimer(UINT_PTR id) {
    if (id == kFirstDelayTimer) {
        // The first-delay tick also counts as a repeat step: after the timer switch it falls
        // through to the same action below.
        m_bFastRepeat = TRUE;
        KillTimer(kFirstDelayTimer);
        SetTimer(kRepeatTimer, kRepeatMs, nullptr);
    } else if (id != kRepeatTimer) {
        return;
    }
    // A paused repeat keeps its timer, so it resumes once the pointer is back on the part.
    if (m_bRepeatPaused) return;
    switch (m_nPressedPart) {
        case static_cast<int>(SB_LINEUP):
            // At nMin the repeat timer is killed, and moving back does not restart it before the
            // next press.
            if (m_scrollInfo.nPos == m_scrollInfo.nMin) {
                KillTimer(kRepeatTimer);
            } else {
                SendScroll(SB_LINEUP, 0);
            }
            break;
        case static_cast<int>(SB_LINEDOWN):
            // Against nMax, not the last reachable position: with a page above
            // one this repeat runs until the release, so a held arrow keeps
            // sending line-downs at the bottom.
            if (m_scrollInfo.nPos == m_scrollInfo.nMax) {
                KillTimer(kRepeatTimer);
            } else {
                SendScroll(SB_LINEDOWN, 0);
            }
            break;
        case static_cast<int>(SB_PAGEUP):
        case static_cast<int>(SB_PAGEDOWN): {
            // Page repeats stop once the thumb has come under the pointer, whose position is read
            // again on each tick.
            POINT cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            RECT thumb;
            GetPartRect(&thumb, kSkinPartThumb);
            if (PtInRect(&thumb, cursor)) {
                KillTimer(kRepeatTimer);  // the thumb has reached the pointer
            } else {
                SendScroll(static_cast<UINT>(m_nPressedPart), 0);
            }
            break;
        }
        default:
            break;
    }
}

LRESULT CSkinScrollBar::OnMouseLeave(WPARAM, LPARAM) {
    // Each TrackMouseEvent call yields one WM_MOUSELEAVE, so the flag is cleared to let the next
    // move arm tracking again.
    m_bTrackingLeave = FALSE;
    OnMouseMove(kFromLeave, CPoint(-1, -1));
    return 0;
}
