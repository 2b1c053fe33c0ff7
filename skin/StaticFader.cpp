/*
 * Each new text goes through Start, which sets the start tick and joins the shared fade ticker.
 * Each tick OnTimer invalidates the label. OnPaint then asks CurrentLook for the colours, which
 * FadeColor and FadeBetween work out from the time since the start. Only when that look differs
 * from the kept one is the memory picture redrawn by DrawPicture; either way the picture is copied
 * to the screen. The label leaves the ticker once more than kRepaintForMs have passed, or when it
 * is destroyed while its window exists.
 */
#include "skin/StaticFader.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/core/CPaintDC.h"
#include "skin/FadeTicker.h"

namespace {

constexpr UINT_PTR kFadeTimerId = 500;
constexpr UINT kFadeTickMs = 10;
constexpr UINT kFadeSteps = 50;
constexpr DWORD kRepaintForMs = 1000;
constexpr COLORREF kDarkBackground = RGB(12, 12, 12);
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr int kHeadingWidth = 50;
constexpr int kShadowOffset = 2;
constexpr int kShadowDarkening = 50;
constexpr UINT kAlwaysFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

void FillBox(CDC* pDC, int x, int y, int nWidth, int nHeight, COLORREF colour, bool border) {
    pDC->FillSolidRect(x, y, nWidth, nHeight, colour);
    if (border) pDC->Draw3dRect(x, y, nWidth, nHeight, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace

BEGIN_MESSAGE_MAP(CStaticFader, CStatic)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CStaticFader::~CStaticFader() {
    if (m_hWnd != nullptr) ostrel::skin::LeaveFadeTicker(m_hWnd);
}

void CStaticFader::Start() {
    m_nSteps = kFadeSteps;
    m_dwFadeStart = GetTickCount();
    // The ticks come from the beat all fading labels share.
    if (m_hWnd != nullptr) ostrel::skin::JoinFadeTicker(m_hWnd, kFadeTimerId, kFadeTickMs);
}

void CStaticFader::Display(const std::string& strText, const std::string& strHeading) {
    m_strText = strText;
    m_strHeading = strHeading;
    Start();
}

void CStaticFader::DisplayDark(const std::string& strText) {
    m_crBackground = kDarkBackground;
    m_strText = strText;
    m_strHeading.clear();
    Start();
}

COLORREF CStaticFader::FadeBetween(COLORREF crBackground, COLORREF crTarget, UINT nSteps, DWORD dwElapsedMs) {
    // Whole ticks since the start. For example, 105 ms is step 10.
    const DWORD step = dwElapsedMs / kFadeTickMs;
    if (step >= nSteps) return crTarget;
    auto channel = [&](BYTE b, BYTE t) {
        // Single precision with the division first, as the fade is defined:
        // a step may land one unit away from the exact value.
        const float moved = static_cast<float>(b - t) / static_cast<float>(nSteps) * static_cast<float>(step);
        // The cast to int truncates toward zero, so a rising channel lags the exact line. For
        // example, with blue going from 34 to 60 over 50 steps, step 10 gives -26 / 50 * 10 =
        // -5.2, truncated to -5, so the channel is 39. A falling channel of 34 toward 0 gives 6.8,
        // truncated to 6, so it is 28.
        return static_cast<BYTE>(b - static_cast<int>(std::trunc(moved)));
    };
    return RGB(channel(GetRValue(crBackground), GetRValue(crTarget)),
               channel(GetGValue(crBackground), GetGValue(crTarget)),
               channel(GetBValue(crBackground), GetBValue(crTarget)));
}

COLORREF CStaticFader::FadeColor(COLORREF crTarget) const {
    // Unsigned 32-bit difference: right across the wrap of the tick count.
    return FadeBetween(m_crBackground, crTarget, m_nSteps, GetTickCount() - m_dwFadeStart);
}

void CStaticFader::OnTimer(UINT_PTR nIDEvent) {
    // The tick that finds more than a second gone repaints once more, then no more come.
    if (GetTickCount() - m_dwFadeStart > kRepaintForMs) ostrel::skin::LeaveFadeTicker(m_hWnd);
    InvalidateRect(nullptr, TRUE);
    CStatic::OnTimer(nIDEvent);
}

BOOL CStaticFader::OnEraseBkgnd(CDC* pDC) { return CStatic::OnEraseBkgnd(pDC); }

CStaticFader::Look CStaticFader::CurrentLook() const {
    Look look;
    look.text = m_strText;
    look.heading = m_strHeading;
    look.background = m_crBackground;
    look.client = m_rcClient;
    // Colours that are not drawn stay 0. A look without heading or shadow therefore compares equal
    // from tick to tick, and no redraw happens.
    if (!m_strHeading.empty()) look.headingColour = FadeColor(m_crHeading);
    if (m_bShadow && !m_strText.empty()) {
        // Each channel is lowered by 50 and floored at 0. Both the default background of 34 and
        // the dark one of 12 give 0.
        auto darker = [](BYTE c) { return static_cast<BYTE>(std::max(c - kShadowDarkening, 0)); };
        look.shadowColour = FadeColor(RGB(darker(GetRValue(m_crBackground)), darker(GetGValue(m_crBackground)),
                                          darker(GetBValue(m_crBackground))));
    }
    return look;
}

void CStaticFader::OnPaint() {
    CPaintDC dc(this);
    // m_rcClient must be fresh before CurrentLook copies it into the look.
    GetClientRect(&m_rcClient);
    const Look look = CurrentLook();
    if (!m_bKept || !(look == m_keptLook)) {
        if (!m_bKept || look.client.Size() != m_keptLook.client.Size()) {
            if (m_keptDC.GetSafeHdc() == nullptr) m_keptDC.CreateCompatibleDC(&dc);
            // The old bitmap is selected back first, because GDI will not delete a bitmap that is
            // still selected into a DC.
            if (m_pKeptOldBitmap != nullptr) m_keptDC.SelectObject(m_pKeptOldBitmap);
            m_keptBitmap.DeleteObject();
            m_keptBitmap.CreateCompatibleBitmap(&dc, look.client.Width(), look.client.Height());
            m_pKeptOldBitmap = m_keptDC.SelectObject(&m_keptBitmap);
        }
        // The memory bitmap starts at 0,0. Setting the origin to the client corner lets
        // DrawPicture and the BitBlt below use client coordinates.
        m_keptDC.SetWindowOrg(m_rcClient.left, m_rcClient.top);
        DrawPicture(&m_keptDC, look);
        m_keptLook = look;
        m_bKept = true;
    }
    dc.BitBlt(m_rcClient.left, m_rcClient.top, m_rcClient.Width(), m_rcClient.Height(), &m_keptDC, m_rcClient.left,
              m_rcClient.top, SRCCOPY);
}

void CStaticFader::DrawPicture(CDC* pDC, const Look& look) {
    const CRect& rc = look.client;
    // A label with neither text nor heading is black, as a fresh buffer is.
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), rc.Height(), RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    if (look.text.empty() && look.heading.empty()) return;
    // FillBox takes a width and height, not a right and bottom. For a label 200 wide at left 0,
    // the heading box covers x 0 to 48 and the text box starts at 50 with width 150, reaching x
    // 199.
    if (!look.heading.empty()) {
        // The column at x = 49 between the two boxes is left unfilled.
        FillBox(pDC, rc.left, rc.top, rc.left + kHeadingWidth - 1, rc.bottom, look.background, m_b3DBorder);
        FillBox(pDC, rc.left + kHeadingWidth, rc.top, rc.right - kHeadingWidth, rc.bottom, look.background,
                m_b3DBorder);
    } else {
        FillBox(pDC, rc.left, rc.top, rc.right, rc.bottom, look.background, m_b3DBorder);
    }
    if (!look.heading.empty()) {
        CRect heading = rc;
        // This is an absolute right edge, not a width added to rc.left.
        heading.right = kHeadingWidth;
        pDC->SetTextColor(look.headingColour);
        pDC->DrawText(look.heading, &heading, DT_CENTER | kAlwaysFormat);
    }
    if (look.text.empty()) return;
    CRect text = rc;
    text.right -= 1;
    if (!look.heading.empty()) text.left += kHeadingWidth;
    const UINT format = m_nFormat | kAlwaysFormat;
    // The shadow is drawn 2 pixels right and down first, so the white text lies over it.
    if (m_bShadow) {
        CRect shadowRect = text;
        shadowRect.left += kShadowOffset;
        shadowRect.top += kShadowOffset;
        pDC->SetTextColor(look.shadowColour);
        pDC->DrawText(look.text, &shadowRect, format);
    }
    pDC->SetTextColor(kTextColour);
    pDC->DrawText(look.text, &text, format);
}
