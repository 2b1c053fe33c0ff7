// The player window's map panel at start-up: the two map buttons placed by
// their pictures' sizes, the page the system's language chooses, and the
// speed gauge's pictures and figures.

#include "app/MyQuorvelDlg.h"
#include "platform/ui/dialogs/Locale.h"
#include "res/ResourceIds.h"
#include "skin/PngResource.h"

using ostrel::app::SkinSizes;
using ostrel::app::WindowLayout;

void CMyQuorvelDlg::InitMapPanel() {
    const LCID lcid = GetSystemDefaultLCID();
    const bool chinese = lcid == LOCALE_ZH_CN;

    // The map buttons' pictures, loaded here only for their sizes.
    CImage baidu;
    CImage google;
    LoadImageFromPngResource(&baidu, IDPNG_BAIDU_MAP);
    LoadImageFromPngResource(&google, IDPNG_GOOGLE_MAP);
    SkinSizes skin = CurrentSkinSizes();
    skin.googleButtonWidth = google.GetWidth();
    skin.googleButtonHeight = google.GetHeight();
    skin.baiduButtonWidth = baidu.GetWidth();
    skin.baiduButtonHeight = baidu.GetHeight();
    const WindowLayout buttons = LayoutFor(skin);
    MoveTo(m_btnGoogleMap, buttons.googleMap);
    m_btnGoogleMap.LoadImages(IDPNG_GOOGLE_MAP, IDPNG_GOOGLE_MAP_PRESSED, IDPNG_GOOGLE_MAP);
    m_btnGoogleMap.m_bCheckMode = TRUE;
    m_btnGoogleMap.m_bChecked = chinese ? FALSE : TRUE;
    MoveTo(m_btnBaiduMap, buttons.baiduMap);
    m_btnBaiduMap.LoadImages(IDPNG_BAIDU_MAP, IDPNG_BAIDU_MAP_PRESSED, IDPNG_BAIDU_MAP);
    m_btnBaiduMap.m_bCheckMode = TRUE;
    m_btnBaiduMap.m_bChecked = chinese ? TRUE : FALSE;
    m_mapHost.m_nMapPage = chinese ? kBaiduMapPage : kGoogleMapPage;

    m_speedGauge.LoadPictures();
    UpdateLayout();
    MoveTo(m_staticSpeed, m_layout.speed);
    m_staticSpeed.DisplayDark("0");
}
