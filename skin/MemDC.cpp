#include "skin/MemDC.h"

CMemDC_::CMemDC_(CDC* pDC, const RECT* pRect, BOOL bCopyFirst) : m_pTargetDC(pDC) {
    m_bMemDC = !pDC->IsPrinting();
    if (!m_bMemDC) {
        // Borrow the printer's handles; the destructor hands them back untouched.
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        return;
    }
    // Failures are not reported: drawing into a DC that could not be made has no effect.
    CreateCompatibleDC(pDC);
    const RECT everything{0, 0, 0, 0};
    if (EqualRect(pRect, &everything)) {
        pDC->GetClipBox(&m_rect);
    } else {
        m_rect = *pRect;
    }
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_pOldBitmap = SelectObject(&m_bitmap);
    // The caller draws in the target's coordinates; (left, top) is the bitmap's first pixel.
    SetWindowOrg(m_rect.left, m_rect.top);
    if (bCopyFirst) {
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_pTargetDC, m_rect.left, m_rect.top,
               SRCCOPY);
    }
}

CMemDC_::~CMemDC_() {
    if (m_bMemDC) {
        m_pTargetDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                            SRCCOPY);
        SelectObject(m_pOldBitmap);
        return;  // m_bitmap frees the bitmap, the base class the memory DC
    }
    // The handles are the printer's: the base class must not delete them.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
}
