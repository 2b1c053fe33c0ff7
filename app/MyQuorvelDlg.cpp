// The player window's shape: its template, the bindings of its controls,
// its message map, its start-up and its close.

#include "app/MyQuorvelDlg.h"

#include <iterator>

#include "app/MyQuorvelApp.h"
#include "app/Resource.h"
#include "engine/DebugLog.h"
#include "engine/MediaGraph.h"
#include "gpsmap/RunAsync.h"
#include "platform/media/RequiredElements.h"
#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/SystemEvents.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/gdi/ResourcePictures.h"
#include "res/ResourceIds.h"

namespace {

using ostrel::ui::DialogItemTemplate;
using ostrel::ui::DialogTemplate;

// The template's places do not matter: the start-up places every control.
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// Owner-drawn buttons (minimize and the two map buttons) leave their painting to code rather than
// to the system's button look.
constexpr DWORD kOwnerDrawButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
// Each id here is bound to a member in DoDataExchange. The position slider is a notifying bitmap
// static rather than a trackbar, and the file list is a report view.
const DialogItemTemplate kPlayerItems[] = {
    {WC_BUTTON, IDC_OPEN_FOLDER, kButton, 0, 0, 0, 10, 10, ""},
    {WC_BUTTON, IDC_STOP, kButton, 0, 10, 0, 10, 10, ""},
    {WC_BUTTON, IDC_PREV, kButton, 0, 20, 0, 10, 10, ""},
    {WC_BUTTON, IDC_BACKWARD, kButton, 0, 30, 0, 10, 10, ""},
    {WC_BUTTON, IDC_FORWARD, kButton, 0, 40, 0, 10, 10, ""},
    {WC_BUTTON, IDC_NEXT, kButton, 0, 50, 0, 10, 10, ""},
    {WC_BUTTON, IDC_PLAY, kButton, 0, 60, 0, 10, 10, ""},
    {WC_BUTTON, IDC_SNAPSHOT, kButton, 0, 70, 0, 10, 10, ""},
    {WC_STATIC, IDC_POSITION_SLIDER, WS_VISIBLE | SS_BITMAP | SS_NOTIFY, 0, 0, 20, 100, 10, ""},
    {WC_BUTTON, IDC_MINIMIZE, kOwnerDrawButton, 0, 300, 0, 10, 10, ""},
    {WC_BUTTON, IDC_RESTORE, kButton, 0, 310, 0, 10, 10, ""},
    {WC_BUTTON, IDC_CLOSE, kButton, 0, 320, 0, 10, 10, ""},
    {WC_LISTVIEW, IDC_FILE_LIST, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, 0, 300, 20, 80, 170, ""},
    {WC_BUTTON, IDC_BAIDU_MAP, kOwnerDrawButton, 0, 200, 0, 20, 10, ""},
    {WC_BUTTON, IDC_GOOGLE_MAP, kOwnerDrawButton, 0, 220, 0, 20, 10, ""},
    {WC_STATIC, IDC_VIDEO_FRAME, WS_VISIBLE | SS_BLACKFRAME, 0, 0, 40, 200, 120, ""},
    {WC_STATIC, IDC_ELAPSED_TIME, WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0, 170, 30, 8, ""},
    {WC_STATIC, IDC_DURATION, WS_VISIBLE | SS_LEFT, 0, 40, 170, 30, 8, ""},
    {WC_STATIC, IDC_SPEED, WS_VISIBLE | SS_LEFT, 0, 250, 170, 20, 8, ""},
};
// A pop-up with a caption and a system menu; the start-up takes the caption away.
constexpr DWORD kPlayerStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | ostrel::ui::DS_SETFONT;
// WS_EX_APPWINDOW gives the window its own taskbar button even though it is a pop-up.
constexpr DWORD kPlayerExStyle = WS_EX_APPWINDOW;
const DialogTemplate kPlayerWindow = {IDD_MYQUORVEL_DIALOG, kPlayerStyle, kPlayerExStyle, 0, 0, 381, 200, "Ostrel",
                                      "@MSYH", 8, 400, kPlayerItems, std::size(kPlayerItems)};
// A namespace-scope object, so the template is registered during static initialisation, before
// InitInstance can build the dialog from IDD_MYQUORVEL_DIALOG.
const ostrel::ui::DialogTemplateRegistration kRegisterPlayerWindow(kPlayerWindow);

// The class of USB device interfaces, whose arrival and removal the window asks to hear of.
constexpr GUID kUsbDeviceInterface = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

}  // namespace

// Besides window and button events, four private messages arrive here. Three come from the engine:
// graph notifications, player-state changes and position updates. WM_RUN_ASYNC carries work handed
// to the UI thread.
BEGIN_MESSAGE_MAP(CMyQuorvelDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_NOTIFY(HDN_ENDTRACK, 0, &CMyQuorvelDlg::OnEndTrackHeader)
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_NOTIFY(NM_DBLCLK, IDC_FILE_LIST, &CMyQuorvelDlg::OnDblclkFileList)
    ON_BN_CLICKED(IDC_OPEN_FOLDER, &CMyQuorvelDlg::OnBnClickedOpenFolder)
    ON_BN_CLICKED(IDC_STOP, &CMyQuorvelDlg::OnBnClickedStop)
    ON_BN_CLICKED(IDC_PREV, &CMyQuorvelDlg::OnBnClickedPrev)
    ON_BN_CLICKED(IDC_BACKWARD, &CMyQuorvelDlg::OnBnClickedBackward)
    ON_BN_CLICKED(IDC_PLAY, &CMyQuorvelDlg::OnBnClickedPlay)
    ON_BN_CLICKED(IDC_FORWARD, &CMyQuorvelDlg::OnBnClickedForward)
    ON_BN_CLICKED(IDC_NEXT, &CMyQuorvelDlg::OnBnClickedNext)
    ON_BN_CLICKED(IDC_SNAPSHOT, &CMyQuorvelDlg::OnBnClickedSnapshot)
    ON_MESSAGE(WM_GRAPH_NOTIFY, &CMyQuorvelDlg::OnGraphNotify)
    ON_MESSAGE(WM_PLAYER_STATE, &CMyQuorvelDlg::OnPlayerState)
    ON_MESSAGE(WM_POSITION_UPDATE, &CMyQuorvelDlg::OnPositionMessage)
    ON_BN_CLICKED(IDC_MINIMIZE, &CMyQuorvelDlg::OnBnClickedMinimize)
    ON_BN_CLICKED(IDC_RESTORE, &CMyQuorvelDlg::OnBnClickedRestore)
    ON_BN_CLICKED(IDC_CLOSE, &CMyQuorvelDlg::OnBnClickedClose)
    ON_BN_CLICKED(IDC_BAIDU_MAP, &CMyQuorvelDlg::OnBnClickedBaiduMap)
    ON_BN_CLICKED(IDC_GOOGLE_MAP, &CMyQuorvelDlg::OnBnClickedGoogleMap)
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_DEVICECHANGE, &CMyQuorvelDlg::OnDeviceChange)
    ON_MESSAGE(WM_RUN_ASYNC, &CMyQuorvelDlg::OnRunAsync)
END_MESSAGE_MAP()

CMyQuorvelDlg::CMyQuorvelDlg(CWnd*, CMapPageHost::Services mapServices)
    : CDialog(IDD_MYQUORVEL_DIALOG, nullptr), m_mapHost(*this, std::move(mapServices)) {
    // The icon loaded here becomes both the big and the small icon in OnInitDialog, and the
    // destructor destroys it.
    m_hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    // Without a web engine, its installation starts now, while the window is built.
    m_mapHost.ProbeWebViewRuntime();
}

CMyQuorvelDlg::~CMyQuorvelDlg() {
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

// Runs inside CDialog::OnInitDialog. Each call attaches a member to the control the template made
// with that id, so the rest of the start-up can use the members.
void CMyQuorvelDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPEN_FOLDER, m_btnOpenFolder);
    DDX_Control(pDX, IDC_STOP, m_btnStop);
    DDX_Control(pDX, IDC_PREV, m_btnPrev);
    DDX_Control(pDX, IDC_BACKWARD, m_btnBackward);
    DDX_Control(pDX, IDC_PLAY, m_btnPlay);
    DDX_Control(pDX, IDC_FORWARD, m_btnForward);
    DDX_Control(pDX, IDC_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_SNAPSHOT, m_btnSnapshot);
    DDX_Control(pDX, IDC_POSITION_SLIDER, m_sliderPosition);
    DDX_Control(pDX, IDC_MINIMIZE, m_btnMinimize);
    DDX_Control(pDX, IDC_RESTORE, m_btnRestore);
    DDX_Control(pDX, IDC_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_FILE_LIST, m_listFiles);
    DDX_Control(pDX, IDC_BAIDU_MAP, m_btnBaiduMap);
    DDX_Control(pDX, IDC_GOOGLE_MAP, m_btnGoogleMap);
    DDX_Control(pDX, IDC_VIDEO_FRAME, m_videoFrame);
    DDX_Control(pDX, IDC_ELAPSED_TIME, m_staticElapsedTime);
    DDX_Control(pDX, IDC_DURATION, m_staticDuration);
    DDX_Control(pDX, IDC_SPEED, m_staticSpeed);
}

BOOL CMyQuorvelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Stores the object in the window's user data, so code that holds only the HWND can reach the
    // dialog.
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
        const char* about = LoadResourceString(IDS_ABOUTBOX);
        // The About entry is added only when its string resource is non-empty. Its IDM_ABOUTBOX
        // command then arrives through OnSysCommand.
        if (about[0] != '\0') {
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Every mount and unmount arrives as WM_DEVICECHANGE.
    DEV_BROADCAST_DEVICEINTERFACE filter;
    // dbcc_size tells the system which structure it was given. The filter asks only for the USB
    // device interface class.
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kUsbDeviceInterface;
    RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);

    // Decoding comes from the installed GStreamer plugins, nothing to
    // register: say which of those the recordings need are missing.
    for (const ostrel::media::RequiredElement& missing : ostrel::media::MissingElements())
        Porting_Printf("Failed to find the GStreamer element %s (%s; package %s)\r\n", missing.name, missing.purpose,
                       missing.package);

    // The layout exists only after InitWindowLayout, so it is read afterwards. Each of the three
    // caption buttons gets its normal, pressed and hover pictures, then its place.
    InitWindowLayout();
    const ostrel::app::WindowLayout layout = CurrentLayout();
    m_btnMinimize.LoadImages(IDPNG_MINIMIZE, IDPNG_MINIMIZE_PRESSED, IDPNG_MINIMIZE_HOVER);
    MoveTo(m_btnMinimize, layout.minimize);
    m_btnRestore.LoadImages(IDPNG_RESTORE, IDPNG_RESTORE_PRESSED, IDPNG_RESTORE_HOVER);
    MoveTo(m_btnRestore, layout.restore);
    // Restoring is the window manager's job: this button never wakes up.
    m_btnRestore.EnableWindow(FALSE);
    m_btnClose.LoadImages(IDPNG_CLOSE, IDPNG_CLOSE_PRESSED, IDPNG_CLOSE_HOVER);
    MoveTo(m_btnClose, layout.close);

    // The playback controls, the map panel, its web view and the file list are set up next, in
    // that order.
    InitPlaybackControls();
    InitMapPanel();
    InitializeWebView();
    InitFileList();

    // Adds the minimize box and system menu back to the styles left after the start-up removed the
    // caption.
    ModifyStyle(0, WS_MINIMIZEBOX | WS_SYSMENU);
    // Called last, once every control and panel is ready. From here on g_hMainWnd is set, and a
    // later start can bring this window forward.
    theApp.PublishMainWindow(m_hWnd);
    // The initial redraw comes later, through OnTimer with IDT_INITIAL_REDRAW. m_bInitialized then
    // marks the start-up as done.
    SetTimer(IDT_INITIAL_REDRAW, kInitialRedrawMs, nullptr);
    m_bInitialized = 1;
    return TRUE;
}

void CMyQuorvelDlg::OnClose() {
    // The worker first: nothing it uses may go while it runs.
    m_playerLogic.StopWorker();
    // The graph is closed only when the engine's flag says it is up, so a window closed before any
    // playback skips this step.
    if (g_bGraphUp.load())
        CloseMediaGraph();
    // The map panel, the gauge pictures and the skin images are released while the window still
    // exists. CDialog::OnClose then ends the modal loop, which lets InitInstance's DoModal return.
    ReleaseMapPanel();
    m_speedGauge.ReleasePictures();
    for (CImage* picture : {&m_imgTopBar, &m_imgTitle, &m_imgBottomBar, &m_imgSliderBar, &m_imgSeparator,
                            &m_imgVideoBack, &m_imgMapBack})
        picture->Destroy();
    CDialog::OnClose();
}
