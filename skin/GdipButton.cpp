/*
 * Builds an owner-drawn button from PNG pictures. On the first reflected WM_CTLCOLOR after
 * loading, each look (normal, pressed, hover, disabled, and the alternate set when loaded) is
 * composed once over a copy of the parent's background into a memory DC of its own. DrawItem picks
 * one of those DCs from the button's state, and DrawButton copies it to the screen with the
 * caption over it. WM_MOUSEHOVER and WM_MOUSELEAVE drive m_bHovering, and a hover also rebuilds
 * the tooltip.
 */
#include "skin/GdipButton.h"

#include "platform/ui/core/CPaintDC.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "skin/MemDC.h"

namespace {

// Hover is reported after 1 ms in place, so the hover look comes almost at once.
constexpr DWORD kHoverTimeMs = 1;
constexpr UINT kToolId = 1;
// With TTDT_AUTOMATIC this is the initial delay, and the tooltip's other delays follow from it.
constexpr int kToolTipDelayMs = 2000;

// Row vectors (r, g, b, a, 1) times the matrix: brighter colours, alpha kept.
constexpr Gdiplus::ColorMatrix kHoverMatrix{{{1.05f, 0, 0, 0, 0},
                                             {0, 1.05f, 0, 0, 0},
                                             {0, 0, 1.05f, 0, 0},
                                             {0, 0, 0, 1, 0},
                                             {0.05f, 0.05f, 0.05f, 0, 1}}};
// Colours kept, alpha at 40 %.
constexpr Gdiplus::ColorMatrix kDisabledMatrix{{{1, 0, 0, 0, 0},
                                                {0, 1, 0, 0, 0},
                                                {0, 0, 1, 0, 0},
                                                {0, 0, 0, 0.4f, 0},
                                                {0, 0, 0, 0, 1}}};

// Null for a picture never loaded or one whose load failed.
Gdiplus::GpBitmap* PictureOf(const std::unique_ptr<CGdiPlusBitmapResource>& image) {
    return image ? image->m_pBitmap.get() : nullptr;
}

void DrawAt(Gdiplus::GpGraphics* graphics, Gdiplus::GpBitmap* image, int x, int y) {
    if (graphics && image) Gdiplus::GdipDrawImageI(graphics, image, x, y);
}

// At (0, 0), at the picture's own size, through a colour matrix.
void DrawThroughMatrix(Gdiplus::GpGraphics* graphics, Gdiplus::GpBitmap* image, const Gdiplus::ColorMatrix& matrix) {
    if (!graphics || !image) return;
    Gdiplus::GpImageAttributes* attributes = nullptr;
    // If the attributes cannot be made, nothing is drawn.
    if (Gdiplus::GdipCreateImageAttributes(&attributes) != Gdiplus::Ok) return;
    Gdiplus::GdipSetImageAttributesColorMatrix(attributes, Gdiplus::ColorAdjustTypeDefault, TRUE, &matrix, nullptr,
                                               Gdiplus::ColorMatrixFlagsDefault);
    // Source and destination are the same rectangle, so the picture is not scaled.
    const auto w = static_cast<Gdiplus::REAL>(image->GetWidth());
    const auto h = static_cast<Gdiplus::REAL>(image->GetHeight());
    Gdiplus::GdipDrawImageRectRect(graphics, image, 0, 0, w, h, 0, 0, w, h, Gdiplus::UnitPixel, attributes, nullptr,
                                   nullptr);
    Gdiplus::GdipDisposeImageAttributes(attributes);
}

// A memory DC like `like`, holding a new bitmap of the given size.
void MakePictureDC(CDC& dc, CDC* like, int nWidth, int nHeight) {
    dc.CreateCompatibleDC(like);
    HBITMAP bitmap = ::CreateCompatibleBitmap(like->GetSafeHdc(), nWidth, nHeight);
    dc.SelectObject(bitmap);
    // Deleted while selected, the bitmap lives exactly as long as the DC holds it.
    ::DeleteObject(bitmap);
}

std::unique_ptr<CGdiPlusBitmapResource> LoadPicture(UINT id) {
    auto picture = std::make_unique<CGdiPlusBitmapResource>();
    picture->Load(id);  // a failed load leaves it empty, drawn as nothing
    return picture;
}

}  // namespace

BEGIN_MESSAGE_MAP(CGdipButton, CButton)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, &CGdipButton::OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, &CGdipButton::OnMouseLeave)
END_MESSAGE_MAP()

CGdipButton::~CGdipButton() = default;

// A failed load leaves its picture empty, so the result is TRUE whatever loads. Must come before
// the first WM_CTLCOLOR, since the looks are built only once.
BOOL CGdipButton::LoadImages(UINT nNormal, UINT nPressed, UINT nHover) {
    m_pNormalImage = LoadPicture(nNormal);
    m_pPressedImage = LoadPicture(nPressed);
    m_pHoverImage = LoadPicture(nHover);
    return TRUE;
}

BOOL CGdipButton::LoadAltImages(UINT nNormal, UINT nPressed, UINT nHover) {
    m_pAltNormalImage = LoadPicture(nNormal);
    m_pAltPressedImage = LoadPicture(nPressed);
    m_pAltHoverImage = LoadPicture(nHover);
    // Makes CtlColor compose the alternate looks too.
    m_bHasAltImages = TRUE;
    return TRUE;
}

void CGdipButton::SetToolTipText(const std::string& strText) {
    // An empty text leaves any earlier tooltip as it was.
    if (strText.empty()) return;
    if (!m_pToolTip) {
        m_pToolTip = std::make_unique<CToolTipCtrl>();
        m_pToolTip->Create(this, 0);
        m_pToolTip->Activate(TRUE);
    }
    m_strToolTipText = strText;
    // The tool is added once, over the client rectangle at that moment; later calls only change
    // its text.
    if (m_pToolTip->GetToolCount() == 0) {
        CRect client;
        GetClientRect(&client);
        m_pToolTip->AddTool(this, strText.c_str(), &client, kToolId);
    }
    m_pToolTip->UpdateTipText(strText.c_str(), this, kToolId);
    m_pToolTip->SetDelayTime(static_cast<DWORD>(TTDT_AUTOMATIC), kToolTipDelayMs);
    m_pToolTip->Activate(TRUE);
}

void CGdipButton::PreSubclassWindow() {
    // Owner draw makes the button paint through DrawItem.
    ModifyStyle(0, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CGdipButton::PreTranslateMessage(MSG* pMsg) {
    // Quick repeated clicks are separate clicks, not a double-click.
    if (pMsg->message == WM_LBUTTONDBLCLK) pMsg->message = WM_LBUTTONDOWN;
    // The tooltip sees the mouse messages it needs to time its showing.
    if (m_pToolTip && ::IsWindow(m_pToolTip->m_hWnd)) m_pToolTip->RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

// Copies the parent's pixels under the button, found by turning its window rectangle into parent
// client coordinates. It is taken once, so later changes behind the button are not seen.
void CGdipButton::CaptureBackground(int nWidth, int nHeight) {
    CWnd* pParent = GetParent();
    if (!pParent) return;
    CClientDC parentDC(pParent);
    CRect place;
    GetWindowRect(&place);
    pParent->ScreenToClient(&place);
    MakePictureDC(m_dcBackground, &parentDC, nWidth, nHeight);
    m_dcBackground.BitBlt(0, 0, nWidth, nHeight, &parentDC, place.left, place.top, SRCCOPY);
}

HBRUSH CGdipButton::CtlColor(CDC* pDC, UINT) {
    // After the first build, or before LoadImages, there is nothing to do.
    if (m_bPicturesBuilt || !m_pNormalImage) return nullptr;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    CMemDC_ buffer(pDC, &client, FALSE);
    Gdiplus::GpGraphics* graphics = nullptr;
    Gdiplus::GdipCreateFromHDC(buffer.GetSafeHdc(), &graphics);
    if (!m_dcBackground.GetSafeHdc()) CaptureBackground(w, h);

    // Each look is its picture over the background, composed once.
    auto compose = [&](CDC& look, auto drawPicture) {
        // A look already built is kept.
        if (look.GetSafeHdc()) return;
        // Each look starts from a fresh copy of the background in the buffer, gets its picture
        // drawn on through GDI+, and is then copied into a DC of its own.
        buffer.BitBlt(0, 0, w, h, &m_dcBackground, 0, 0, SRCCOPY);
        drawPicture();
        MakePictureDC(look, &buffer, w, h);
        look.BitBlt(0, 0, w, h, &buffer, 0, 0, SRCCOPY);
    };
    compose(m_dcNormal, [&] { DrawAt(graphics, PictureOf(m_pNormalImage), 0, 0); });
    compose(m_dcPressed, [&] {
        // Pressed sinks one pixel right and down; a checked switch rises one pixel instead.
        if (m_bCheckMode) {
            DrawAt(graphics, PictureOf(m_pPressedImage), 0, -1);
        } else {
            DrawAt(graphics, PictureOf(m_pPressedImage), 1, 1);
        }
    });
    // Example: a red of 200 becomes 200 × 1.05 + 0.05 × 255 ≈ 223.
    compose(m_dcHover, [&] { DrawThroughMatrix(graphics, PictureOf(m_pHoverImage), kHoverMatrix); });
    // The normal picture at 40 % alpha: an opaque pixel's alpha of 255 becomes 102 over the
    // background.
    compose(m_dcDisabled, [&] { DrawThroughMatrix(graphics, PictureOf(m_pNormalImage), kDisabledMatrix); });
    if (m_bHasAltImages) {
        compose(m_dcAltNormal, [&] { DrawAt(graphics, PictureOf(m_pAltNormalImage), 0, 0); });
        // The alternate pressed look always sinks one pixel, also in check mode.
        compose(m_dcAltPressed, [&] { DrawAt(graphics, PictureOf(m_pAltPressedImage), 1, 1); });
        compose(m_dcAltHover, [&] { DrawThroughMatrix(graphics, PictureOf(m_pAltHoverImage), kHoverMatrix); });
    }
    // Starts on the normal look unless DrawItem has already chosen one.
    if (!m_pCurrentDC) m_pCurrentDC = &m_dcNormal;
    m_bPicturesBuilt = TRUE;
    Gdiplus::GdipDeleteGraphics(graphics);
    return nullptr;  // the parent's own colour handling stands
}

void CGdipButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // The disabled look overrides every other state.
    if (m_bShowDisabled) {
        m_pCurrentDC = &m_dcDisabled;
    } else {
        if (m_bToggleOnPress && pressed) m_bToggled = !m_bToggled;
        if (m_bCheckMode) {
            // In check mode only m_bChecked counts: hover and press change nothing.
            m_pCurrentDC = m_bChecked ? &m_dcPressed : &m_dcNormal;
        } else if (pressed) {
            // Toggled picks an alternate look; without LoadAltImages those DCs hold no HDC, and
            // DrawButton copies nothing.
            m_pCurrentDC = m_bToggled ? &m_dcAltPressed : &m_dcPressed;
        } else if (m_bHovering) {
            m_pCurrentDC = m_bToggled ? &m_dcAltHover : &m_dcHover;
        } else {
            m_pCurrentDC = m_bToggled ? &m_dcAltNormal : &m_dcNormal;
        }
    }
    DrawButton(CDC::FromHandle(lpDrawItemStruct->hDC));
}

void CGdipButton::DrawButton(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    // A look not yet built is skipped, leaving only the caption.
    if (m_pCurrentDC && m_pCurrentDC->GetSafeHdc()) {
        pDC->BitBlt(0, 0, client.Width(), client.Height(), m_pCurrentDC, 0, 0, SRCCOPY);
    }
    // The caption goes over the look at m_nCaptionX, m_nCaptionY without filling its background.
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(m_nCaptionX, m_nCaptionY, m_strCaption);
}

BOOL CGdipButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CGdipButton::OnMouseMove(UINT nFlags, CPoint point) {
    // One request yields one hover and one leave message; m_bTracking stops new requests until the
    // leave clears it.
    if (!m_bTracking) {
        TRACKMOUSEEVENT track;
        track.cbSize = sizeof track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = kHoverTimeMs;
        m_bTracking = _TrackMouseEvent(&track);
    }
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CGdipButton::OnMouseHover(WPARAM, LPARAM) {
    m_bHovering = TRUE;
    Invalidate();
    // A tooltip made afresh shows the current text at once.
    m_pToolTip.reset();
    SetToolTipText(m_strToolTipText);
    if (m_pToolTip && ::IsWindow(m_pToolTip->m_hWnd)) m_pToolTip->Update();
    return 0;
}

LRESULT CGdipButton::OnMouseLeave(WPARAM, LPARAM) {
    m_bHovering = FALSE;
    // Cleared so that the next move asks for tracking again.
    m_bTracking = FALSE;
    Invalidate();
    return 0;
}
