/*
 * Draws a slider from bitmaps and turns mouse drags and keys into a position between m_nMin and
 * m_nMax, which it posts to the parent window. GetTrack gives the geometry of the moving axis, and
 * PosToPixel, PixelToPos and DragTo all map through it. OnPaint composes in a memory DC in a fixed
 * order: the channel split at the position's pixel, the saved background under the previous thumb,
 * the thumb, then the focus rectangle. m_bLButtonDown ties the mouse handlers to painting.
 * SetBitmapChannel sets the width and height that everything else measures from.
 */
#include "skin/BitmapSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/core/CPaintDC.h"
#include "skin/MemDC.h"

BEGIN_MESSAGE_MAP(CBitmapSlider, CStatic)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CBitmapSlider::SetBitmapChannel(UINT nChannelID, UINT nActiveID, BOOL bTransparent) {
    // Both are loaded before either replaces what the slider draws now.
    CBitmap channel;
    CBitmap active;
    // If either load fails, the locals free whatever did load and the members stay as they were.
    if (!channel.LoadBitmap(nChannelID) || !active.LoadBitmap(nActiveID)) return FALSE;
    // Each old handle is freed before Attach takes the new one, and Detach leaves the local
    // without a handle, so its destructor deletes nothing.
    m_bmChannel.DeleteObject();
    m_bmChannel.Attach(channel.Detach());
    m_bmChannelActive.DeleteObject();
    m_bmChannelActive.Attach(active.Detach());
    // From now on OnPaint splits the channel between the two pictures while the slider is enabled.
    m_bChannelActive = TRUE;
    BITMAP bm{};
    m_bmChannel.GetBitmap(&bm);
    m_nWidth = bm.bmWidth;
    m_nHeight = bm.bmHeight;
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOMOVE);
    // Taken after the resize; OnPaint uses it for the memory DC and the focus rectangle.
    GetClientRect(&m_rect);
    m_bTransparentChannel = bTransparent;
    m_bChannel = TRUE;
    return TRUE;
}

// Neither clamps the current position nor repaints; a later SetPos brings m_nPos into the new
// range.
void CBitmapSlider::SetRange(int nMin, int nMax) {
    m_nMin = nMin;
    m_nMax = nMax;
}

// The margins shorten the track at both ends of the moving axis; the left or top one also places
// the thumb across it in OnPaint.
void CBitmapSlider::SetMargin(int nLeft, int nTop, int nRight, int nBottom) {
    m_nMarginLeft = nLeft;
    m_nMarginTop = nTop;
    m_nMarginRight = nRight;
    m_nMarginBottom = nBottom;
}

void CBitmapSlider::DrawFocusRect(BOOL bDraw) { m_bDrawFocusRect = bDraw; }

void CBitmapSlider::SetPos(int nPos) {
    m_nPos = Clamped(nPos);
    Invalidate();
}

void CBitmapSlider::Enable(BOOL bEnable) {
    m_bEnable = bEnable;
    if (!m_bEnable && m_bLButtonDown) {
        m_bLButtonDown = FALSE;
        ::ReleaseCapture();
    }
    Invalidate();
}

CBitmapSlider::Track CBitmapSlider::GetTrack() const {
    // A vertical slider measures along its height with the top and bottom margins, a horizontal
    // one along its width with the left and right margins.
    if (m_bVertical) return Track{m_nHeight, m_nMarginTop, m_nMarginBottom, m_nThumbHeight};
    return Track{m_nWidth, m_nMarginLeft, m_nMarginRight, m_nThumbWidth};
}

// Takes long long so callers can add a page or a step to INT_MAX without overflow. The top is
// checked first, so with m_nMin above m_nMax the result is m_nMin.
int CBitmapSlider::Clamped(long long nPos) const {
    if (nPos > m_nMax) nPos = m_nMax;
    if (nPos < m_nMin) nPos = m_nMin;
    return static_cast<int>(nPos);
}

int CBitmapSlider::PosToPixel(int nPos) const {
    const Track t = GetTrack();
    // start is the thumb centre's pixel at m_nMin, and span is the travel left for it. Example:
    // length 200, margins 10 and 10 and thumb 20 give start 20 and span 160; in 0..100, position
    // 50 maps to 20 + 80 = 100.
    const int start = t.thumb / 2 + t.startMargin;
    const long long range = static_cast<long long>(m_nMax) - m_nMin;
    const int span = t.length - t.endMargin - t.thumb - t.startMargin;
    // An empty range or a track without length has no ratio: every position sits at the start.
    if (range == 0 || span <= 0) return start;
    const double ratio = static_cast<double>(static_cast<long long>(nPos) - m_nMin) / static_cast<double>(range);
    return start + static_cast<int>(std::trunc(span * ratio));
}

int CBitmapSlider::PixelToPos(int nPixel) const {
    const Track t = GetTrack();
    const long long range = static_cast<long long>(m_nMax) - m_nMin;
    const int span = t.length - t.endMargin - t.startMargin - t.thumb;
    if (range == 0 || span <= 0) return m_nMin;
    // The inverse of PosToPixel. With the numbers above, pixel 100 gives (100 - 10 - 10) / 160 *
    // 100 = 50, and pixel 101 gives 50.625, truncated to 50.
    double pos = std::trunc(static_cast<double>(nPixel - t.thumb / 2 - t.startMargin) / span *
                                static_cast<double>(range) +
                            m_nMin);
    if (pos > m_nMax) pos = m_nMax;
    if (pos < m_nMin) pos = m_nMin;
    return static_cast<int>(pos);
}

// Posted, so the parent handles it later from its queue; with no parent nothing is sent.
void CBitmapSlider::Notify(UINT message) const {
    const HWND parent = ::GetParent(m_hWnd);
    if (!parent) return;
    ::PostMessageW(parent, message, static_cast<WPARAM>(static_cast<LONG_PTR>(GetDlgCtrlID())),
                   static_cast<LPARAM>(m_nPos));
}

void CBitmapSlider::DragTo(CPoint point) {
    const Track t = GetTrack();
    // c is where the thumb's centre should go: the mouse less the offset at which it took the
    // thumb.
    int c = (m_bVertical ? point.y : point.x) - m_nClickOffset;
    const int lo = t.startMargin + t.thumb / 2;
    const int hi = t.length - t.endMargin - t.thumb / 2;
    c = m_bVertical ? std::max(std::min(c, hi), lo) : std::min(std::max(c, lo), hi);
    // A move that leaves the thumb on the same pixel repaints nothing and posts nothing.
    if (c == PosToPixel(m_nPos)) return;
    // The position follows the pixel, and the parent hears of it with WM_POSITION_UPDATE.
    m_nPos = PixelToPos(c);
    Invalidate();
    Notify(WM_POSITION_UPDATE);
}

void CBitmapSlider::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!m_bMouseInput || !m_bEnable) return;
    // The capture keeps moves outside the window coming here, and the focus lets keys and the
    // focus rectangle follow.
    SetCapture();
    SetFocus();
    // Set before DragTo and the repaint so that the active thumb is drawn.
    m_bLButtonDown = TRUE;
    const int pixel = PosToPixel(m_nPos);
    const int mouse = m_bVertical ? point.y : point.x;
    // On the thumb the mouse keeps its grip; elsewhere the thumb's centre jumps to it.
    m_nClickOffset = std::abs(mouse - pixel) <= GetTrack().thumb / 2 ? mouse - pixel : 0;
    DragTo(point);
    Invalidate();
    CStatic::OnLButtonDown(nFlags, point);
}

void CBitmapSlider::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bMouseInput || !m_bLButtonDown || !m_bEnable) return;
    DragTo(point);
    CStatic::OnMouseMove(nFlags, point);
}

void CBitmapSlider::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bMouseInput || !m_bEnable) return;
    ::ReleaseCapture();
    m_bLButtonDown = FALSE;
    Invalidate();
    Notify(WM_POSITION_CHOSEN);
    CStatic::OnLButtonUp(nFlags, point);
}

// Another window took the capture, the window lost the focus or a modal loop
// began: the drag is over, and later moves must not seek.
void CBitmapSlider::OnCaptureChanged(CWnd* pWnd) {
    if (m_bLButtonDown) {
        m_bLButtonDown = FALSE;
        Invalidate();
    }
    CStatic::OnCaptureChanged(pWnd);
}

void CBitmapSlider::OnCancelMode() {
    m_bLButtonDown = FALSE;
    CStatic::OnCancelMode();
}

UINT CBitmapSlider::OnGetDlgCode() {
    // Tab must still move the focus on.
    if (GetKeyState(VK_TAB) < 0) return CStatic::OnGetDlgCode();
    // Arrows, Home, End and the page keys then reach OnKeyDown rather than moving the focus
    // through the dialog.
    return static_cast<UINT>(DLGC_WANTALLKEYS);
}

void CBitmapSlider::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!m_bEnable) return;
    switch (static_cast<int>(nChar)) {
        case VK_PRIOR:
            m_nPos = Clamped(static_cast<long long>(m_nPos) - m_nPage);
            break;
        case VK_NEXT:
            m_nPos = Clamped(static_cast<long long>(m_nPos) + m_nPage);
            break;
        case VK_END:
            m_nPos = std::max(m_nMax, m_nMin);
            break;
        case VK_HOME:
            m_nPos = m_nMin;
            break;
        // Left and Up lower the position, Right and Down raise it; on a vertical slider a higher
        // position is drawn lower.
        case VK_LEFT:
        case VK_UP:
            m_nPos = Clamped(static_cast<long long>(m_nPos) - 1);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            m_nPos = Clamped(static_cast<long long>(m_nPos) + 1);
            break;
        default:
            CStatic::OnKeyDown(nChar, nRepCnt, nFlags);
            return;
    }
    Invalidate();
    // Every handled key posts, also when the position was already where the key asks for.
    Notify(WM_POSITION_CHOSEN);
    CStatic::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CBitmapSlider::OnKillFocus(CWnd* pNewWnd) {
    CStatic::OnKillFocus(pNewWnd);
    m_bFocus = FALSE;
    Invalidate();
}

void CBitmapSlider::OnSetFocus(CWnd* pOldWnd) {
    CStatic::OnSetFocus(pOldWnd);
    m_bFocus = TRUE;
    Invalidate();
}

void CBitmapSlider::OnDestroy() {
    CStatic::OnDestroy();
    for (CBitmap* bitmap : {&m_bmChannel, &m_bmChannelMask, &m_bmChannelActive, &m_bmChannelActiveMask, &m_bmThumb,
                            &m_bmThumbMask, &m_bmThumbActive, &m_bmThumbActiveMask, &m_bmThumbBg}) {
        bitmap->DeleteObject();
    }
}

BOOL CBitmapSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CBitmapSlider::SaveThumbBackground(CDC* pDC, int x, int y, int nWidth, int nHeight, CBitmap* pBitmap) {
    pBitmap->DeleteObject();
    pBitmap->CreateCompatibleBitmap(pDC, nWidth, nHeight);
    CDC saveDC;
    saveDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = saveDC.SelectObject(pBitmap);
    saveDC.BitBlt(0, 0, nWidth, nHeight, pDC, x, y, SRCCOPY);
    // Selecting the old bitmap back leaves pBitmap free of saveDC before saveDC is destroyed.
    saveDC.SelectObject(pOld);
}

// Masks are white where the background shows through and the picture black
// there. Nothing makes them yet, so a picture without its mask is copied opaque.
void CBitmapSlider::DrawPicture(CDC* pDC, CDC* pPictureDC, int x, int y, int nWidth, int nHeight, int xSrc,
                                int ySrc, CBitmap* pBitmap, CBitmap* pMask, BOOL bTransparent) {
    if (!pBitmap->GetSafeHandle()) return;
    if (bTransparent && pMask->GetSafeHandle()) {
        pPictureDC->SelectObject(pMask);
        // SRCAND keeps the background where the mask is white and blackens the picture's area;
        // SRCPAINT then ORs the picture into that black.
        pDC->BitBlt(x, y, nWidth, nHeight, pPictureDC, xSrc, ySrc, SRCAND);
        pPictureDC->SelectObject(pBitmap);
        pDC->BitBlt(x, y, nWidth, nHeight, pPictureDC, xSrc, ySrc, SRCPAINT);
        return;
    }
    pPictureDC->SelectObject(pBitmap);
    pDC->BitBlt(x, y, nWidth, nHeight, pPictureDC, xSrc, ySrc, SRCCOPY);
}

void CBitmapSlider::OnPaint() {
    CPaintDC dc(this);
    CMemDC_ memDC(&dc, &m_rect, m_bTransparentChannel);
    CDC pictureDC;
    pictureDC.CreateCompatibleDC(&memDC);
    // Kept so that no skin bitmap is left selected when pictureDC is destroyed.
    CBitmap* pOriginal = pictureDC.GetCurrentBitmap();

    // The focus rectangle is drawn by inversion: drawn again over a copy of the
    // screen it goes away. An opaque channel paints over it instead.
    if (m_bFocusRect && (m_bTransparentChannel || !m_bChannel)) {
        memDC.DrawFocusRect(&m_rect);
        m_bFocusRect = FALSE;
    }

    if (m_bChannel) {
        if (m_bChannelActive && m_bEnable) {
            // p splits the channel: the active picture covers from the track's start up to p, the
            // plain one the rest. Example: width 200 and p 100 draw the plain picture over x
            // 100..200 and the active one over 0..100.
            const int p = PosToPixel(m_nPos);
            if (m_bVertical) {
                DrawPicture(&memDC, &pictureDC, 0, p, m_nWidth, m_nHeight - p, 0, p, &m_bmChannel, &m_bmChannelMask,
                            m_bTransparentChannel);
                DrawPicture(&memDC, &pictureDC, 0, 0, m_nWidth, p, 0, 0, &m_bmChannelActive, &m_bmChannelActiveMask,
                            m_bTransparentChannel);
            } else {
                DrawPicture(&memDC, &pictureDC, p, 0, m_nWidth - p, m_nHeight, p, 0, &m_bmChannel, &m_bmChannelMask,
                            m_bTransparentChannel);
                DrawPicture(&memDC, &pictureDC, 0, 0, p, m_nHeight, 0, 0, &m_bmChannelActive, &m_bmChannelActiveMask,
                            m_bTransparentChannel);
            }
        } else {
            // Disabled, or with no active picture, the plain channel fills the whole control.
            DrawPicture(&memDC, &pictureDC, 0, 0, m_nWidth, m_nHeight, 0, 0, &m_bmChannel, &m_bmChannelMask,
                        m_bTransparentChannel);
        }
    }

    if (m_nThumbBgX != -1) {
        // Puts back what the previous thumb covered; passing the same bitmap as mask, with FALSE,
        // makes it a plain copy.
        DrawPicture(&memDC, &pictureDC, m_nThumbBgX, m_nThumbBgY, m_nThumbWidth, m_nThumbHeight, 0, 0, &m_bmThumbBg,
                    &m_bmThumbBg, FALSE);
        m_nThumbBgX = -1;
    }

    if (m_bThumb && m_bEnable) {
        // The active thumb shows only while a drag is on.
        const BOOL bActive = m_bThumbActive && m_bLButtonDown;
        CBitmap* pThumb = bActive ? &m_bmThumbActive : &m_bmThumb;
        CBitmap* pMask = bActive ? &m_bmThumbActiveMask : &m_bmThumbMask;
        const int p = PosToPixel(m_nPos);
        // The thumb's centre sits on p along the track, and its other edge on the left or top
        // margin across it.
        const int x = m_bVertical ? m_nMarginLeft : p - m_nThumbWidth / 2;
        const int y = m_bVertical ? p - m_nThumbHeight / 2 : m_nMarginTop;
        // Without an opaque channel under it, the next paint must put back what the thumb covers.
        if (m_bTransparentChannel || !m_bChannel) {
            // Saved after the channel and before the thumb, so it holds what the thumb will hide.
            SaveThumbBackground(&memDC, x, y, m_nThumbWidth, m_nThumbHeight, &m_bmThumbBg);
            m_nThumbBgX = x;
            m_nThumbBgY = y;
        }
        DrawPicture(&memDC, &pictureDC, x, y, m_nThumbWidth, m_nThumbHeight, 0, 0, pThumb, pMask,
                    m_bTransparentThumb);
    }

    if (m_bDrawFocusRect && m_bFocus && m_bEnable) {
        memDC.DrawFocusRect(&m_rect);
        m_bFocusRect = TRUE;
    }

    pictureDC.SelectObject(pOriginal);
}
