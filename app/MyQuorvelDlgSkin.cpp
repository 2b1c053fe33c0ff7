// The player window's skin: the pictures of its bars, title and panel
// backgrounds, loaded at start-up, and the background painted from them.

#include "app/MyQuorvelDlg.h"
#include "res/ResourceIds.h"
#include "skin/PngResource.h"

using ostrel::app::Place;
using ostrel::app::WindowLayout;

void CMyQuorvelDlg::LoadSkinPictures() {
    LoadImageFromPngResource(&m_imgTopBar, IDPNG_TOP_BAR);
    LoadPremultiplied(m_imgTitle, IDPNG_TITLE);
    LoadImageFromPngResource(&m_imgBottomBar, IDPNG_BOTTOM_BAR);
    LoadPremultiplied(m_imgSliderBar, IDPNG_SLIDER_BAR);
    LoadImageFromPngResource(&m_imgSeparator, IDPNG_SEPARATOR);
    LoadImageFromPngResource(&m_imgVideoBack, IDPNG_VIDEO_BACK);
    LoadImageFromPngResource(&m_imgMapBack, IDPNG_MAP_BACK);
}

BOOL CMyQuorvelDlg::OnEraseBkgnd(CDC* pDC) {
    HDC dc = pDC ? pDC->GetSafeHdc() : nullptr;
    if (dc == nullptr)
        return TRUE;
    const WindowLayout& l = m_layout;
    const auto draw = [dc](const CImage& image, const Place& p) { image.Draw(dc, p.x, p.y, p.width, p.height); };
    for (int i = 0; i < l.topTiles; ++i)
        draw(m_imgTopBar, Place{i * m_imgTopBar.GetWidth(), 0, m_imgTopBar.GetWidth(), l.topStripHeight});
    draw(m_imgTitle, l.title);
    draw(m_imgSeparator, l.firstSeparator);
    draw(m_imgSeparator, l.secondSeparator);
    draw(m_imgBottomBar, l.bottomBar);
    draw(m_imgSliderBar, l.sliderBar);
    // No transparent colour is set on these pictures: every pixel is drawn.
    m_imgVideoBack.TransparentBlt(dc, l.videoBack.x, l.videoBack.y, l.videoBack.width, l.videoBack.height);
    m_imgMapBack.TransparentBlt(dc, l.mapBack.x, l.mapBack.y, l.mapBack.width, l.mapBack.height);
    m_speedGauge.DrawBackground(dc);
    return TRUE;
}
