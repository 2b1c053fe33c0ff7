#pragma once

// The double buffer every painted skin control draws through. A paint handler
// makes one on the stack over the DC it was given and draws into it as into
// that DC, in the same logical coordinates; when it goes out of scope the
// finished area reaches the target in one block transfer, so a control is
// never seen half drawn. A printing target is drawn on directly.
// One object per paint, never reused. UI thread only.

#include "platform/ui/core/AfxTypes.h"
#include "platform/ui/gdi/CDC.h"
#include "platform/ui/gdi/CGdiObject.h"

class CMemDC_ : public CDC {
public:
    // `pDC` and `pRect` are required. An area of four zeros stands for the
    // target's clip box. With `bCopyFirst` the buffer starts as a copy of the
    // target's pixels; without it, as a fresh bitmap (black), so the caller
    // must paint the whole area.
    CMemDC_(CDC* pDC, const RECT* pRect, BOOL bCopyFirst);
    ~CMemDC_() override;

    CMemDC_(const CMemDC_&) = delete;
    CMemDC_& operator=(const CMemDC_&) = delete;

private:
    CBitmap m_bitmap;                 // exactly the area's size
    CBitmap* m_pOldBitmap = nullptr;  // what the memory DC held before m_bitmap
    CDC* m_pTargetDC = nullptr;
    CRect m_rect;                     // the area, in the target's logical coordinates
    BOOL m_bMemDC = FALSE;            // FALSE: a printing target, drawn on directly
};
