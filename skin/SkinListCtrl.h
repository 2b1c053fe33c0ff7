#pragma once

// The recordings list: a report list whose rows the control draws itself. A
// row is a row picture stretched to the row with its name on top, white, or
// green for the row the owner marks as playing; the focused row gets the red
// picture. Below the last item the list is striped with the same pictures
// down to its bottom edge. The header is drawn by the embedded
// CSkinHeaderCtrl. A tooltip shows, for the row under the mouse, the text the
// owner's callback gives. Thumb drags that the skinned scroll bars forward
// (through their frame) become pixel scrolls of the list.
//
// The owner attaches it to a list window (subclassing), writes the public
// fields directly, enables tooltips and has the rows measured again; after
// changing m_nSelItem it has the rows redrawn.
//
// UI thread only.

#include <string>

#include "platform/ui/controls/AfxCtrls.h"
#include "skin/SkinHeaderCtrl.h"

// Asks the list's owner for a row's tooltip text. The list ignores the result
// and shows whatever text the callback left; an empty text shows no tooltip.
using ListTipTextCallback = bool (*)(void* context, int row, std::string* text);

class CSkinListCtrl : public CListCtrl {
public:
    CSkinListCtrl();
    ~CSkinListCtrl() override;

    CSkinHeaderCtrl m_header;
    void* m_pTipContext = nullptr;  // borrowed; the first argument of every m_pfnTipText call
    int m_nItemHeight = kDefaultItemHeight;  // must be positive whenever the list paints
    int m_nSelItem = -1;                     // the marked row, green; -1 marks none
    WORD m_nTipHitMask = 0;                  // hit-test flags on which a tooltip shows
    ListTipTextCallback m_pfnTipText = nullptr;

    // One item's selection, carried from its pre-paint to its post-paint
    // notification. Shared by every list: items paint one at a time on the UI
    // thread, so the pairs never overlap.
    static bool s_bItemSelected;

    static constexpr int kDefaultItemHeight = 32;
    static constexpr int kTextIndent = 5;

    void PreSubclassWindow() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis);

protected:
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    BOOL OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);
    void OnCustomDraw(NMHDR* hdr, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    // A thumb message turned into a pixel scroll.
    void ScrollToThumb(UINT message, int track);
    void DrawStripes(CDC& buffer, int headerBottom);
};
