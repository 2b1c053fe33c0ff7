#pragma once

// The column header of the recordings list: a grey gradient band, a
// one-pixel separator at the left edge of every column but the first, and
// each title in white, centred, in a 20-pixel font. Its height is fixed at
// m_nHeight whatever the header's own layout would choose. The list attaches
// it to its header window by subclassing.
//
// UI thread only.

#include "platform/ui/controls/AfxCtrls.h"

class CSkinHeaderCtrl : public CHeaderCtrl {
public:
    CSkinHeaderCtrl();
    ~CSkinHeaderCtrl() override;

    // The owner may change it before the list lays out its header.
    int m_nHeight = kDefaultHeight;

    static constexpr int kDefaultHeight = 34;
    // The band and the separators are this high whatever the header's height.
    static constexpr int kBandHeight = 34;
    // The rightmost pixels, past the band, stay black.
    static constexpr int kBlackRightEdge = 18;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnLayout(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
