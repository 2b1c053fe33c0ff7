// The player window's start-up layout: the window over the work area, the
// skin pictures, every control in its place with its pictures, the engine
// started, the recordings list prepared; and the background painted from the
// pictures.

#include <cstdio>
#include <memory>

#include "app/MyQuorvelDlg.h"
#include "app/ProfileKeys.h"
#include "app/Resource.h"
#include "platform/os/Volumes.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/CWinApp.h"
#include "platform/ui/dialogs/Locale.h"
#include "res/ResourceIds.h"
#include "skin/PngResource.h"
#include "skin/SkinScrollWnd.h"

namespace {

using ostrel::app::Place;
using ostrel::app::SkinSizes;
using ostrel::app::WindowLayout;

// The slider's range is the position in percent of the duration.
constexpr int kSliderMax = 100;
constexpr int kSliderMargins[] = {2, 3, 2, 0};  // left, top, right, bottom

constexpr int kListColumnWidth = 201;
constexpr int kPlaceholderRows = 33;

}  // namespace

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
    // The window's corner is the screen's, and its size reaches the work
    // area's right and bottom edges.
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    MoveWindow(0, 0, workArea.right, workArea.bottom);
    m_nWorkWidth = workArea.right;
    m_nWorkHeight = workArea.bottom;
    ModifyStyle(WS_CAPTION, 0);
    SetMenu(nullptr);

    LoadImageFromPngResource(&m_imgTopBar, IDPNG_TOP_BAR);
    LoadPremultiplied(m_imgTitle, IDPNG_TITLE);
    LoadImageFromPngResource(&m_imgBottomBar, IDPNG_BOTTOM_BAR);
    LoadPremultiplied(m_imgSliderBar, IDPNG_SLIDER_BAR);
    LoadImageFromPngResource(&m_imgSeparator, IDPNG_SEPARATOR);
    LoadImageFromPngResource(&m_imgVideoBack, IDPNG_VIDEO_BACK);
    LoadImageFromPngResource(&m_imgMapBack, IDPNG_MAP_BACK);
    UpdateLayout();
}

void CMyQuorvelDlg::InitPlaybackControls() {
    const WindowLayout& layout = m_layout;

    m_sliderPosition.SetBitmapChannel(IDB_SLIDER_CHANNEL, IDB_SLIDER_ACTIVE, FALSE);
    m_sliderPosition.DrawFocusRect(FALSE);
    m_sliderPosition.SetRange(0, kSliderMax);
    m_sliderPosition.SetPos(0);
    m_sliderPosition.SetMargin(kSliderMargins[0], kSliderMargins[1], kSliderMargins[2], kSliderMargins[3]);
    MoveTo(m_sliderPosition, layout.slider);
    m_sliderPosition.Enable(FALSE);

    MoveTo(m_staticElapsedTime, layout.elapsed);
    m_staticElapsedTime.Display("00:00:00", "");
    MoveTo(m_staticDuration, layout.duration);
    m_staticDuration.Display("00:00:00", "");

    const struct {
        CGdipButton& button;
        UINT normal, pressed, hover;
        const Place& place;
    } transport[] = {
        {m_btnOpenFolder, IDPNG_OPEN_FOLDER, IDPNG_OPEN_FOLDER_PRESSED, IDPNG_OPEN_FOLDER_HOVER, layout.openFolder},
        {m_btnStop, IDPNG_STOP, IDPNG_STOP_PRESSED, IDPNG_STOP_HOVER, layout.stop},
        {m_btnPrev, IDPNG_PREV, IDPNG_PREV_PRESSED, IDPNG_PREV_HOVER, layout.prev},
        {m_btnBackward, IDPNG_BACKWARD, IDPNG_BACKWARD_PRESSED, IDPNG_BACKWARD_HOVER, layout.backward},
        {m_btnPlay, IDPNG_PLAY, IDPNG_PLAY_PRESSED, IDPNG_PLAY_HOVER, layout.play},
        {m_btnForward, IDPNG_FORWARD, IDPNG_FORWARD_PRESSED, IDPNG_FORWARD_HOVER, layout.forward},
        {m_btnNext, IDPNG_NEXT, IDPNG_NEXT_PRESSED, IDPNG_NEXT_HOVER, layout.next},
        {m_btnSnapshot, IDPNG_SNAPSHOT, IDPNG_SNAPSHOT_PRESSED, IDPNG_SNAPSHOT_HOVER, layout.snapshot},
    };
    for (const auto& t : transport) {
        t.button.LoadImages(t.normal, t.pressed, t.hover);
        // The pause look, shown while the button is toggled.
        if (&t.button == &m_btnPlay)
            m_btnPlay.LoadAltImages(IDPNG_PAUSE, IDPNG_PAUSE_PRESSED, IDPNG_PAUSE_HOVER);
        MoveTo(t.button, t.place);
    }
    m_btnStop.EnableWindow(FALSE);
    m_btnSnapshot.EnableWindow(FALSE);

    MoveTo(m_videoFrame, layout.videoFrame);
    m_videoFrame.ShowWindow(SW_HIDE);

    // From here on the engine's worker runs, and its idle picture is in the
    // still hidden video frame. A failed start is logged by the engine.
    HWND windows[] = {m_hWnd, m_videoFrame.GetSafeHwnd()};
    m_playerLogic.Init(windows);
}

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

void CMyQuorvelDlg::InitFileList() {
    MoveTo(m_listFiles, m_layout.fileList);

    // A frame that wraps the list deletes itself when the list goes, and the
    // window keeps no pointer to it; one that could not is deleted here.
    m_bmpScrollSkin.LoadBitmap(IDB_SCROLL_SKIN);
    auto frame = std::make_unique<CSkinScrollWnd>();
    if (frame->SkinWindow(&m_listFiles, static_cast<HBITMAP>(m_bmpScrollSkin)))
        frame.release();

    m_listFiles.m_pTipContext = this;
    m_listFiles.m_nTipHitMask = LVHT_ONITEMLABEL;
    m_listFiles.m_pfnTipText = nullptr;
    m_listFiles.EnableToolTips(TRUE);
    InitializeFlatSB(m_listFiles.GetSafeHwnd());
    FlatSB_EnableScrollBar(m_listFiles.GetSafeHwnd(), SB_BOTH, ESB_DISABLE_BOTH);
    // The one column can be neither clicked nor resized.
    m_listFiles.m_header.EnableWindow(FALSE);
    m_listFiles.m_nItemHeight = CSkinListCtrl::kDefaultItemHeight;

    // The list measures its rows again and takes the new height.
    RECT listRect{};
    m_listFiles.GetWindowRect(&listRect);
    WINDOWPOS position{};
    position.hwnd = m_listFiles.GetSafeHwnd();
    position.cx = listRect.right - listRect.left;
    position.cy = listRect.bottom - listRect.top;
    position.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    m_listFiles.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));

    m_listFiles.m_pfnTipText = &CMyQuorvelDlg::GetRecordingPath;
    m_listFiles.InsertColumn(0, "File", LVCFMT_LEFT, kListColumnWidth, -1);
    // Rows inserted and deleted again before the first folder: the list has
    // laid out rows once before it shows any.
    for (int i = 0; i < kPlaceholderRows; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "20140717-1539%02d.ts", i);
        m_listFiles.InsertItem(i, name);
    }
    m_listFiles.SendMessage(LVM_DELETEALLITEMS);
    m_listFiles.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);

    // The whole saved path: a long one is neither cut nor refused here.
    const std::string folder =
        AfxGetApp() ? AfxGetApp()->GetProfileString(kProfileSection, kProfileFolderKey, "") : std::string();
    if (!folder.empty()) {
        LoadFolder(folder);
        RememberFolderDrive(folder);
    }
}

void CMyQuorvelDlg::RememberFolderDrive(const std::string& strFolder) {
    // The volume is known by its mount point; a folder that is not there
    // now has none, and device changes then clear nothing.
    m_szFolderDrive = ostrel::os::MountPointOf(strFolder);
    m_strFolderOnDrive = strFolder;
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
