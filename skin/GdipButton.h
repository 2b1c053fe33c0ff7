#pragma once

// An owner-drawn push button whose every look is a PNG picture laid over the
// parent's pixels behind it: normal, pressed, hover and disabled, and an
// alternate normal, pressed and hover set shown while m_bToggled is set. The
// looks are composed once, on the first paint, into cached pictures; every
// later paint is one block transfer of the picture that fits the state, so
// the button keeps the background of its first place even when moved. In check
// mode it is a two-state switch showing its pressed picture while checked.
//
// Pictures are loaded before the button first paints. The owner writes the
// public flags directly and then invalidates, enables or disables the button.
// UI thread only.

#include <memory>
#include <string>

#include "platform/ui/controls/AfxCtrls.h"
#include "platform/ui/gdi/CDC.h"
#include "skin/GdiPlusBitmap.h"

class CGdipButton : public CButton {
public:
    CGdipButton() = default;
    ~CGdipButton() override;

    // Each replaces its set of three "PNG" pictures; a picture that fails to
    // load shows as the bare background. Always TRUE.
    BOOL LoadImages(UINT nNormal, UINT nPressed, UINT nHover);
    BOOL LoadAltImages(UINT nNormal, UINT nPressed, UINT nHover);
    // An empty text does nothing.
    void SetToolTipText(const std::string& strText);

    BOOL m_bShowDisabled = FALSE;  // the disabled picture in every state; the owner disables the window too
    BOOL m_bToggleOnPress = FALSE;  // each drawing in the pressed state flips m_bToggled
    BOOL m_bCheckMode = FALSE;
    BOOL m_bChecked = FALSE;
    BOOL m_bToggled = FALSE;  // the alternate set instead of the first

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The reflected colour request of the first paint composes the pictures.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMouseMove(UINT nFlags, CPoint point);
    LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

    void DrawButton(CDC* pDC);

    BOOL m_bHasAltImages = FALSE;
    BOOL m_bPicturesBuilt = FALSE;
    BOOL m_bHovering = FALSE;
    BOOL m_bTracking = FALSE;  // hover and leave tracking is armed

    std::unique_ptr<CGdiPlusBitmapResource> m_pNormalImage;
    std::unique_ptr<CGdiPlusBitmapResource> m_pPressedImage;
    std::unique_ptr<CGdiPlusBitmapResource> m_pHoverImage;
    std::unique_ptr<CGdiPlusBitmapResource> m_pAltNormalImage;
    std::unique_ptr<CGdiPlusBitmapResource> m_pAltPressedImage;
    std::unique_ptr<CGdiPlusBitmapResource> m_pAltHoverImage;

    std::string m_strToolTipText;
    std::unique_ptr<CToolTipCtrl> m_pToolTip;  // made on demand
    int m_nCaptionX = 0;
    int m_nCaptionY = 0;
    std::string m_strCaption;

    // Memory DCs, each holding its own bitmap of the client size; no DC until composed.
    CDC m_dcBackground;  // the parent's pixels behind the button
    CDC m_dcNormal;
    CDC m_dcPressed;
    CDC m_dcHover;
    CDC m_dcAltNormal;
    CDC m_dcAltPressed;
    CDC m_dcAltHover;
    CDC m_dcDisabled;
    CDC* m_pCurrentDC = nullptr;  // what the next paint shows

    DECLARE_MESSAGE_MAP()

private:
    void CaptureBackground(int nWidth, int nHeight);
};
