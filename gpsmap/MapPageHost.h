#pragma once

// The player window's map panel: makes sure a web engine exists (asking the
// package service to install one when it is missing), creates the web view
// over the map column, loads one of the two map pages beside the executable,
// switches pages with the two map buttons, and posts every GPS fix's position
// to the page as a JSON message.
//
// Threads: UI thread only, except the installer thread, which touches nothing
// of this object: it reaches the window only by posting WM_RUN_ASYNC. Every
// completion and event handler runs on the UI thread and does nothing once
// this object is gone.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gpsmap/GpsTypes.h"
#include "gpsmap/MapPanelWindow.h"
#include "gpsmap/ViewComponent.h"
#include "platform/os/Thread.h"
#include "platform/web/RuntimeInstaller.h"
#include "platform/web/WebView.h"

// The map pages, by m_nMapPage.
inline constexpr int kBaiduMapPage = 0;   // GCJ-02 map of China
inline constexpr int kGoogleMapPage = 1;  // WGS-84 world map

// Hands the player window's handle to the installer thread once the window
// exists, or tells it that none will come. Any thread.
class InstallerLink {
public:
    void SetWindow(HWND window);
    void Close();
    // Blocks until a window is set (returns it) or the link is closed (returns null).
    HWND WaitForWindow();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    HWND m_window = nullptr;  // guarded by m_mutex
    bool m_closed = false;    // guarded by m_mutex
};

// The position message for a fix: {"lon":"113.508333","lat":"22.543210"},
// six decimals whatever the locale. Nothing for a value that is not finite or
// lies outside ±180 (longitude) or ±90 (latitude). Any thread.
std::optional<std::string> FormatPositionMessage(double lon, double lat);

// The page path for a map page under the executable's folder.
std::string MapPagePath(const std::string& moduleDirectory, int page);

class CMapPageHost {
public:
    // The page's optional answer to "GetMapType": 1 asks for positions
    // converted to GCJ-02. Nothing when the page has no such answer.
    using PageScriptQuery = std::function<std::optional<int>()>;

    // What the host is built from; tests replace each part.
    struct Services {
        std::shared_ptr<ostrel::web::WebRuntime> runtime;
        std::function<std::shared_ptr<ostrel::web::RuntimeInstaller>()> makeInstaller;
        std::function<std::string()> moduleDirectory;  // the executable's folder
    };
    // WebKitGTK through the engine module beside the executable (its notes
    // in the debug log), PackageKit, and the executable's folder.
    static Services ProductionServices();

    CMapPageHost(MapPanelWindow& window, Services services = ProductionServices());
    // Stops the installer thread and releases the view.
    ~CMapPageHost();
    CMapPageHost(const CMapPageHost&) = delete;
    CMapPageHost& operator=(const CMapPageHost&) = delete;

    // From the window's constructor: asks for the engine's version and starts
    // the installer thread when there is none.
    void ProbeWebViewRuntime();
    // (Re)creates the environment; the controller and the page follow in the
    // completion handlers.
    void InitializeWebView();
    HRESULT OnCreateEnvironmentCompleted(HRESULT result, std::shared_ptr<ICoreWebView2Environment> environment);
    HRESULT OnCreateCoreWebView2ControllerCompleted(HRESULT result,
                                                    std::shared_ptr<ICoreWebView2Controller> controller);
    HRESULT OnNavigationCompleted(ICoreWebView2* sender, const NavigationCompletedArgs& args);

    // Posts the fix's position once the page has loaded; before that, and
    // for a null fix, nothing. A page other than the checked button's is
    // replaced by that one first, so no position reaches the wrong page.
    void PushGpsToMap(const GPSFix* fix);
    // The track on the page: ClearTrack removes it and the marker (a new
    // recording, one without GPS, a stop); BreakTrack ends its current
    // segment, so the next position is not joined to the last (a seek). A
    // page still loading starts empty anyway and is told nothing.
    void ClearTrack();
    void BreakTrack();

    // The map buttons: switch to the page (nothing when it is shown already).
    void OnBnClickedBaiduMap();
    void OnBnClickedGoogleMap();

    // Places the web view over the map panel.
    void ResizeViews();

    // At the window's close, before its window goes: stops the installer
    // thread, closes the web view (so nothing of it outlives the window) and
    // lets go of every web object. Nothing is shown or posted afterwards.
    void ReleaseWebView();

    // The installer thread's body: installs the engine, waits for the
    // window's handle and posts the outcome to the window: a message box for
    // a failure, InitializeWebView (on `host`, while it lives) for success.
    // Returns the outcome's code.
    static DWORD InstallWebViewRuntimeThread(std::shared_ptr<ostrel::web::RuntimeInstaller> installer,
                                             std::shared_ptr<InstallerLink> link,
                                             std::weak_ptr<CMapPageHost*> host);

    int m_nMapPage = kGoogleMapPage;  // the window sets it at start-up from the locale
    PageScriptQuery m_pageScriptObject;  // null: never supplied here

    const std::vector<std::unique_ptr<ComponentBase>>& Components() const { return m_components; }
    bool IsNavigationCompleted() const { return m_navigationCompleted; }
    std::shared_ptr<ICoreWebView2> WebView() const { return m_webView; }
    bool IsInstallerRunning() const { return m_installer.IsRunning(); }

private:
    void SwitchMapPage(int page);
    // The page the map buttons select: the Baidu button's flag decides.
    int CheckedPage() const;
    HRESULT NavigateTo(int page);
    void PostTrackMessage(const char* json);
    void CloseController();
    void StartInstaller();
    void StopInstaller();
    // A handler that calls `method` while this object lives and the
    // environment it was made for is still the current one.
    template <typename Method>
    auto Bind(Method method);

    MapPanelWindow& m_window;
    Services m_services;

    std::shared_ptr<ICoreWebView2Environment> m_webViewEnvironment;
    std::shared_ptr<ICoreWebView2Controller> m_controller;
    std::shared_ptr<ICoreWebView2> m_webView;
    std::vector<std::unique_ptr<ComponentBase>> m_components;
    bool m_navigationCompleted = false;
    // The page the view was last sent to; none before the first.
    std::optional<int> m_shownPage;
    std::string m_moduleDirectory;

    // Handlers hold it weakly: they find it expired once this object is gone.
    std::shared_ptr<CMapPageHost*> m_self;
    // Each InitializeWebView starts a generation; completions of an earlier one are dropped.
    unsigned m_generation = 0;

    std::shared_ptr<ostrel::web::RuntimeInstaller> m_runtimeInstaller;
    std::shared_ptr<InstallerLink> m_installerLink;
    ostrel::os::Thread m_installer;
};
