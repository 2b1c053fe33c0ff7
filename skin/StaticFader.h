#pragma once

// A label that paints its text in white on a flat background, double
// buffered, with an optional heading in a 50-pixel box at its left. The
// heading, and an optional shadow of the text, fade in from the background
// colour over half a second after each new text; every new text repaints the
// label every 10 ms for a little over a second, on a beat all fading labels
// share (skin/FadeTicker). Texts are UTF-8. The label keeps its last picture:
// a repaint that would draw the same (every repaint once the fade has ended,
// and all of them without heading and shadow) copies it instead of drawing
// the text again.
// UI thread only.

#include <string>

#include "platform/ui/controls/AfxCtrls.h"
#include "platform/ui/gdi/CDC.h"
#include "platform/ui/gdi/CGdiObject.h"
#include "platform/ui/gdi/Gdi.h"


class CStaticFader : public CStatic {
public:
    CStaticFader() = default;
    ~CStaticFader() override;

    // A new text and heading; the first repaint comes with the first tick.
    void Display(const std::string& strText, const std::string& strHeading);
    // A new text without heading, on the dark background from now on.
    void DisplayDark(const std::string& strText);
    // The text shown now.
    const std::string& GetText() const { return m_strText; }
    // The colour `crTarget` has reached in the current fade.
    COLORREF FadeColor(COLORREF crTarget) const;
    // The fade rule itself: the background at step 0, a straight line in
    // single precision to the target, which it reaches at `nSteps` steps of 10 ms.
    static COLORREF FadeBetween(COLORREF crBackground, COLORREF crTarget, UINT nSteps, DWORD dwElapsedMs);

protected:
    void OnTimer(UINT_PTR nIDEvent);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);

    UINT m_nFormat = DT_CENTER;  // DT_VCENTER, DT_SINGLELINE and DT_NOPREFIX are always added
    UINT m_nSteps = 50;          // fade steps of 10 ms
    bool m_b3DBorder = false;
    bool m_bShadow = false;
    COLORREF m_crHeading = RGB(0, 0, 60);
    std::string m_strHeading;
    std::string m_strText;
    COLORREF m_crBackground = RGB(34, 34, 34);
    CRect m_rcClient;
    DWORD m_dwFadeStart = 0;  // tick count at the start of the current fade

    DECLARE_MESSAGE_MAP()

private:
    // What a paint shows: equal looks paint equal pixels.
    struct Look {
        std::string text;
        std::string heading;
        COLORREF background = 0;
        COLORREF headingColour = 0;
        COLORREF shadowColour = 0;
        CRect client;
        bool operator==(const Look&) const = default;
    };

    void Start();
    Look CurrentLook() const;
    // Draws the look into the kept picture.
    void DrawPicture(CDC* pDC, const Look& look);

    // The last picture painted and its look. The bitmap is declared first so
    // that the DC holding it goes before it.
    CBitmap m_keptBitmap;
    CDC m_keptDC;
    CBitmap* m_pKeptOldBitmap = nullptr;
    Look m_keptLook;
    bool m_bKept = false;
};
