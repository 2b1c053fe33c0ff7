#pragma once

// The player window: one dialog that fills the desktop's work area and holds
// every control, the playback engine and the map panel. Its start-up lays
// the window out and starts the engine; its handlers follow the user, the
// engine and the desktop.
//
// UI thread only. The engine's worker reaches the window only by posting
// WM_PLAYER_STATE and WM_GRAPH_NOTIFY.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/PlaybackHandlers.h"
#include "app/RecordingEntry.h"
#include "app/WindowLayout.h"
#include "engine/MediaPlayerGraph.h"
#include "engine/TamrikPlayerLogic.h"
#include "gpsmap/GpsTypes.h"
#include "gpsmap/MapPageHost.h"
#include "gpsmap/MapPanelWindow.h"
#include "gpsmap/SpeedGauge.h"
#include "platform/ui/controls/AfxCtrls.h"
#include "platform/ui/dialogs/CDialog.h"
#include "platform/ui/gdi/CGdiObject.h"
#include "platform/ui/gdi/CImage.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "skin/BitmapSlider.h"
#include "skin/GdipButton.h"
#include "skin/SkinListCtrl.h"
#include "skin/StaticFader.h"

class CMyQuorvelDlg : public CDialog, private MapPanelWindow, private IPlaybackWindow {
public:
    // The parent is not used: the player window never has one. The map
    // panel's web engine and installer are the real ones unless a test gives others.
    explicit CMyQuorvelDlg(CWnd* pParent = nullptr,
                           CMapPageHost::Services mapServices = CMapPageHost::ProductionServices());
    ~CMyQuorvelDlg() override;

    // The recordings list's tooltip text: the full path of the row's
    // recording (a ListTipTextCallback; the context is the window).
    static bool GetRecordingPath(void* pContext, int nRow, std::string* pText);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    // Start-up, in the order OnInitDialog runs them.
    void InitWindowLayout();
    void InitPlaybackControls();
    void InitMapPanel();
    void InitFileList();
    // The skin's bar, title and panel pictures (during InitWindowLayout).
    void LoadSkinPictures();
    // The sizes of the pictures loaded so far, and the layout they give over
    // the stored work area.
    ostrel::app::SkinSizes CurrentSkinSizes() const;
    ostrel::app::WindowLayout LayoutFor(const ostrel::app::SkinSizes& skin) const;
    // Computes the layout again, after the work area or the pictures
    // changed, keeps it and places the gauges by it.
    void UpdateLayout();
    const ostrel::app::WindowLayout& CurrentLayout() const { return m_layout; }
    static void MoveTo(CWnd& control, const ostrel::app::Place& place);

    // Window events.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnEndTrackHeader(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSize(UINT nType, int cx, int cy);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnMove(int x, int y);
    void OnBnClickedMinimize();
    void OnBnClickedRestore();
    void OnBnClickedClose();
    void OnClose();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSetFocus(CWnd* pOldWnd);
    LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);
    // The first input after the display powered off: resumes what the
    // power-off paused, unless the screen saver shows.
    void ResumeAfterMonitorOff(const char* pszInput);
    void RedrawVideoFrame();

    // The recordings folder and list.
    void OnBnClickedOpenFolder();
    void LoadFolder(const std::string& strFolder);
    // The folder dialog's callback: opens at the folder last chosen.
    static int BrowseFolderCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
    // Remembers the volume a recordings folder lies on, for device changes.
    void RememberFolderDrive(const std::string& strFolder);

    // Transport commands.
    void OnDblclkFileList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBnClickedStop();
    void OnBnClickedPrev();
    void OnBnClickedBackward();
    void OnBnClickedPlay();
    void OnBnClickedForward();
    void OnBnClickedNext();
    void OnBnClickedSnapshot();
    void TogglePlaySelected();

    // Playback state, timers and seeking.
    LRESULT OnGraphNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayerState(WPARAM wParam, LPARAM lParam);
    void UpdatePlaybackInfo();
    void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnPositionMessage(WPARAM wParam, LPARAM lParam);

    // The map panel and the gauges.
    void InitializeWebView();
    void OnBnClickedBaiduMap();
    void OnBnClickedGoogleMap();
    LRESULT OnRunAsync(WPARAM wParam, LPARAM lParam);
    void PushGpsToMap(const GPSFix* pFix);
    void SetSpeed(double dSpeed) override;
    void SetHeading(double dCourse) override;
    // Closes the web view and lets go of the map panel's objects (at close).
    void ReleaseMapPanel();

    // What the map host sees of the window (MyQuorvelDlgMap.cpp).
    CWnd* GetMapWindow() override;
    RECT GetMapPanelRect() const override;
    bool IsMapButtonChecked(int page) const override;
    void SetMapButtonChecked(int page, bool checked) override;
    void InvalidateMapButton(int page) override;
    bool IsGpsTimerOn() const override;
    CGdipButton& MapButton(int page);

    // What the playback handlers do to the window (MyQuorvelDlgPlaybackWindow.cpp).
    void StartTimer(UINT_PTR id, UINT elapseMs) override;
    void StopTimer(UINT_PTR id) override;
    int GetSliderPos() override;
    void SetSliderPos(int percent) override;
    void EnableSlider(BOOL enable) override;
    void EnableSliderMouseInput(BOOL enable) override;
    void ShowElapsedTime(const std::string& text) override;
    void ShowDuration(const std::string& text) override;
    void SetPlayPicture(bool pause) override;
    void EnableButton(TransportButton button, BOOL enable) override;
    void SetButtonShowDisabled(TransportButton button, BOOL showDisabled) override;
    void InvalidateButton(TransportButton button) override;
    int GetRowCount() override;
    int GetSelectedRow() override;
    void SelectRow(int row) override;
    void SetMarkedRow(int row) override;
    void DeleteAllRows() override;
    void InsertRows(const std::vector<RecordingEntry>& records) override;
    void ShowVideoPanel(bool show) override;
    void RedrawWindowNow() override;
    void PushGpsToMap(const GPSFix& fix) override;
    void ClearMapTrack() override;
    void BreakMapTrack() override;
    PlayerState GetPlayerState() override;
    int SendCommand(uint32_t id, const void* data, uint32_t length) override;
    std::shared_ptr<IMediaSeeking> MediaSeeking() override;
    std::shared_ptr<IMediaEventEx> MediaEvent() override;
    std::vector<uint8_t> TakeVideoSnapshot() override;
    int WriteVideoSnapshot(const char* pathField, const std::vector<uint8_t>& picture) override;
    bool ChooseSnapshotPath(std::string& path) override;
    bool ConfirmReplace(const std::string& path) override;
    void ReportSnapshotFailed(const std::string& path) override;
    CGdipButton& TransportControl(TransportButton button);


    // The dial, needle and compass with their pictures (painted on this
    // window, the figures in m_staticSpeed), and the map page host (with the
    // page shown). First, so that the map host's web objects are the last
    // the window lets go of.
    CSpeedGauge m_speedGauge{*this, m_staticSpeed};
    CMapPageHost m_mapHost;

    HICON m_hIcon = nullptr;

    // Where everything stands, computed when the work area or the pictures change.
    ostrel::app::WindowLayout m_layout = ostrel::app::ComputeWindowLayout(0, 0, {}, 0, 0);

    CStaticFader m_staticElapsedTime;
    CStaticFader m_staticDuration;
    CStaticFader m_staticSpeed;

    // The skin.
    CImage m_imgTopBar;
    CImage m_imgTitle;
    CImage m_imgBottomBar;
    CImage m_imgSliderBar;
    CImage m_imgSeparator;
    CImage m_imgVideoBack;
    CImage m_imgMapBack;

    CGdipButton m_btnMinimize;
    CGdipButton m_btnRestore;
    CGdipButton m_btnClose;
    CGdipButton m_btnOpenFolder;
    CGdipButton m_btnStop;
    CGdipButton m_btnPrev;
    CGdipButton m_btnBackward;
    CGdipButton m_btnPlay;
    CGdipButton m_btnForward;
    CGdipButton m_btnNext;
    CGdipButton m_btnSnapshot;
    CBitmapSlider m_sliderPosition;
    CGdipButton m_btnBaiduMap;
    CGdipButton m_btnGoogleMap;
    CSkinListCtrl m_listFiles;

    int m_nWorkWidth = 0;   // the work area's width: the window's width
    int m_nWorkHeight = 0;  // the work area's height: the window's height

    // The engine: its graph binding first, which the logic uses until its worker has ended.
    CMediaPlayerGraph m_playerGraph;
    CTamrikPlayerLogic m_playerLogic{m_playerGraph};

    // The recordings, the playing one and its GPS files, and the handlers
    // that change them: every playback event goes to it.
    CPlaybackHandlers m_playback{*this};

    CStatic m_videoFrame;
    BYTE m_bInitialized = 0;  // OnInitDialog has finished
    BOOL m_bMonitorOff = FALSE;
    BOOL m_bPausedByMonitor = FALSE;
    // The mount point of the volume that holds the recordings folder, and
    // that folder; both empty until a folder is loaded.
    std::string m_szFolderDrive;
    std::string m_strFolderOnDrive;

    // The list's scroll-bar skin, handed to its frame and kept for the window's life.
    CBitmap m_bmpScrollSkin;

    DECLARE_MESSAGE_MAP()
};
