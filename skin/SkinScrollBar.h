#pragma once

// A scroll-bar control drawn wholly from one skin bitmap: arrows, track and
// thumb are copied from square cells of the skin, and the window layer's own
// scroll-bar look never shows. The bar keeps its own copy of the scroll state, answers
// SBM_SETSCROLLINFO and SBM_GETSCROLLINFO from it, and turns the mouse into
// WM_VSCROLL / WM_HSCROLL sent to its parent: a thumb drag with live
// tracking, and arrow and page presses that repeat while held. The parent
// applies each action and sends the new state back before the send returns
// (all but SB_THUMBTRACK).
//
// The skin is 9 cells across and 3 down, the cell size being its width / 9:
// columns 0-3 the vertical bar's top arrow, bottom arrow, thumb and track,
// columns 4-7 the same for the horizontal bar, column 8 the corner (drawn by
// the frame). Thumbs use row 0 normal, row 1 hot, row 2 pressed.
//
// UI thread only.

#include "platform/ui/controls/AfxCtrls.h"
#include "platform/ui/gdi/CDC.h"
#include "skin/SkinScrollGeometry.h"

class CSkinScrollBar : public CScrollBar {
public:
    CSkinScrollBar();
    ~CSkinScrollBar() override;  // the skin is the caller's: nothing to release

    // Takes the skin (not owned; it must outlive the bar) and gives the bar a
    // thickness of one cell. A skin under 63 pixels wide (cells under 7) is
    // refused: the bar keeps no skin, paints nothing and returns FALSE.
    BOOL SetBitmap(HBITMAP skin);
    // The client rectangle of a part (codes as SkinScrollGeometry's).
    RECT* GetPartRect(RECT* out, int part) const;
    // The part under a client point.
    int HitTest(POINT point) const;
    // Draws a thumb cell fitted to `dst`: 3-pixel end caps and the cell's
    // middle band tiled between them. Nothing for an empty `dst`.
    void DrawThumb(CDC* dst, const RECT* dstRect, CDC* src, const RECT* srcCell) const;

    // Smallest skin cell: the thumb's 3-pixel caps need a middle band to tile.
    static constexpr int kMinCellSize = 7;
    static constexpr int kSkinColumns = 9;

    // The frame window reads the state and the drag flag.
    HBITMAP m_hSkinBitmap = nullptr;
    int m_nCellSize = 0;
    int m_nBarLength = 0;
    SCROLLINFO m_scrollInfo;     // nTrackPos is -1 except during a thumb drag
    BOOL m_bDragging = FALSE;
    POINT m_ptDragStart{};
    int m_nDragStartPos = 0;
    int m_nPressedPart = kSkinPartNone;  // the arrow or page part held for repeat
    BOOL m_bFastRepeat = FALSE;
    int m_nHotPart = kSkinPartNone;
    BOOL m_bRepeatPaused = FALSE;  // the pointer is off the held part
    BOOL m_bTrackingLeave = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    LRESULT OnMouseLeave(WPARAM, LPARAM);
    void OnCaptureChanged(CWnd* gaining);

    DECLARE_MESSAGE_MAP()

private:
    bool IsVertical() const;
    SkinScrollGeometry Geometry() const;
    RECT Cell(int column, int row) const;
    int ColumnBase() const;  // the first skin column of this orientation
    // Sends one scroll action to the parent; false when the bar is gone afterwards.
    bool SendScroll(UINT code, int position);
    void StopRepeat();
    void DragTo(POINT point);
    // Ends the press in progress: the release, or a capture taken away.
    void EndPress(POINT point);
    void RedrawThumb(int row);
    void RedrawTrackAndThumb();

    bool m_bReleasingCapture = false;  // our own ReleaseCapture is not a capture loss
};
