#pragma once

// A slider drawn from bitmaps: a channel picture, an active-channel picture
// that covers the channel from its start up to the position, and an optional
// thumb. It tells its parent of moves by posting WM_POSITION_UPDATE while the
// mouse moves it and WM_POSITION_CHOSEN when the button is released or a key
// has moved it; both carry the control id and the new position.
// Subclasses a static control with SS_NOTIFY. UI thread only.

#include "platform/ui/controls/AfxCtrls.h"
#include "platform/ui/gdi/CGdiObject.h"

class CDC;

inline constexpr UINT WM_POSITION_UPDATE = 0x28D1;
inline constexpr UINT WM_POSITION_CHOSEN = 0x28D2;

class CBitmapSlider : public CStatic {
public:
    CBitmapSlider() = default;
    ~CBitmapSlider() override = default;

    // Loads the two BITMAP resources and sizes the control to the channel.
    // FALSE when either is missing; the slider then keeps the channel state it had.
    BOOL SetBitmapChannel(UINT nChannelID, UINT nActiveID, BOOL bTransparent);
    void SetRange(int nMin, int nMax);
    void SetMargin(int nLeft, int nTop, int nRight, int nBottom);
    void DrawFocusRect(BOOL bDraw);
    // Values outside the range store the nearer end.
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    // Disabling ends a drag under way.
    void Enable(BOOL bEnable);
    void EnableMouseInput(BOOL bEnable) { m_bMouseInput = bEnable; }

protected:
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnCaptureChanged(CWnd* pWnd);
    void OnCancelMode();
    UINT OnGetDlgCode();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKillFocus(CWnd* pNewWnd);
    void OnSetFocus(CWnd* pOldWnd);
    void OnDestroy();

    // The pixel along the track of a position: the thumb's centre, or without
    // a thumb the boundary between the active and the plain channel.
    int PosToPixel(int nPos) const;
    // The position of a pixel already held within the track.
    int PixelToPos(int nPixel) const;
    void SaveThumbBackground(CDC* pDC, int x, int y, int nWidth, int nHeight, CBitmap* pBitmap);

    int m_nMax = 100;
    int m_nMin = 0;
    int m_nPos = 0;
    int m_nPage = 20;
    CRect m_rect;  // client rectangle taken when the channel is set
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;
    int m_nMarginTop = 0;
    int m_nMarginBottom = 0;
    int m_nThumbBgX = -1;  // -1: no thumb background saved
    int m_nThumbBgY = -1;
    int m_nClickOffset = 0;  // where on the thumb the mouse took it, from its centre
    BOOL m_bVertical = FALSE;
    BOOL m_bChannelActive = FALSE;
    BOOL m_bThumbActive = FALSE;
    BOOL m_bTransparentChannel = FALSE;
    BOOL m_bTransparentThumb = FALSE;
    BOOL m_bThumb = FALSE;
    BOOL m_bChannel = FALSE;
    BOOL m_bLButtonDown = FALSE;
    BOOL m_bFocus = FALSE;
    BOOL m_bFocusRect = FALSE;  // a focus rectangle is on the screen
    BOOL m_bDrawFocusRect = TRUE;
    BOOL m_bEnable = TRUE;
    BOOL m_bMouseInput = TRUE;

    CBitmap m_bmChannel;
    CBitmap m_bmChannelMask;
    CBitmap m_bmChannelActive;
    CBitmap m_bmChannelActiveMask;
    CBitmap m_bmThumb;
    CBitmap m_bmThumbMask;
    CBitmap m_bmThumbActive;
    CBitmap m_bmThumbActiveMask;
    CBitmap m_bmThumbBg;

    DECLARE_MESSAGE_MAP()

private:
    // Geometry along the track (x for a horizontal slider, y for a vertical one).
    struct Track {
        int length;       // L
        int startMargin;  // S
        int endMargin;    // E
        int thumb;        // T
    };
    Track GetTrack() const;
    int Clamped(long long nPos) const;
    void DragTo(CPoint point);
    void Notify(UINT message) const;
    void DrawPicture(CDC* pDC, CDC* pPictureDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc,
                     CBitmap* pBitmap, CBitmap* pMask, BOOL bTransparent);
};
