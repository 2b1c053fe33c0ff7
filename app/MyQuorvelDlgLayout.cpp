// The player window's layout: the window over the work area, and the place
// of everything in it, computed from that size and the skin's pictures.

#include "app/MyQuorvelDlg.h"
#include "platform/ui/core/WinApi.h"

using ostrel::app::Place;
using ostrel::app::SkinSizes;
using ostrel::app::WindowLayout;

ostrel::app::SkinSizes CMyQuorvelDlg::CurrentSkinSizes() const {
    SkinSizes skin;
    skin.topBarWidth = m_imgTopBar.GetWidth();
    skin.topBarHeight = m_imgTopBar.GetHeight();
    skin.bottomBarHeight = m_imgBottomBar.GetHeight();
    skin.separatorWidth = m_imgSeparator.GetWidth();
    skin.sliderBarWidth = m_imgSliderBar.GetWidth();
    skin.sliderBarHeight = m_imgSliderBar.GetHeight();
    const GaugeSizes gauges = m_speedGauge.Sizes();
    skin.dialWidth = gauges.dialWidth;
    skin.dialHeight = gauges.dialHeight;
    skin.dialPictureHeight = gauges.dialHeight;
    skin.compassWidth = gauges.compassWidth;
    skin.compassPictureHeight = gauges.compassHeight;
    return skin;
}

ostrel::app::WindowLayout CMyQuorvelDlg::LayoutFor(const SkinSizes& skin) const {
    return ComputeWindowLayout(m_nWorkWidth, m_nWorkHeight, skin, m_imgTitle.GetWidth(), m_imgTitle.GetHeight());
}

void CMyQuorvelDlg::UpdateLayout() {
    m_layout = LayoutFor(CurrentSkinSizes());
    const WindowLayout& l = m_layout;
    m_speedGauge.SetPlaces(GaugePlaces{l.dial.x, l.dial.y, l.gaugeCompass.x, l.gaugeCompass.y,
                                       POINT{l.needlePivotX, l.needlePivotY}, l.h - l.bottomBarHeight,
                                       l.bottomBarHeight});
}

void CMyQuorvelDlg::MoveTo(CWnd& control, const Place& place) {
    control.MoveWindow(place.x, place.y, place.width, place.height, TRUE);
}

void CMyQuorvelDlg::InitWindowLayout() {
    // The window covers the work area exactly, so that a panel at any edge
    // stays visible and no row of the window falls off the screen.
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    m_nWorkWidth = workArea.right - workArea.left;
    m_nWorkHeight = workArea.bottom - workArea.top;
    MoveWindow(workArea.left, workArea.top, m_nWorkWidth, m_nWorkHeight);
    ModifyStyle(WS_CAPTION, 0);
    SetMenu(nullptr);

    LoadSkinPictures();
    UpdateLayout();
}
