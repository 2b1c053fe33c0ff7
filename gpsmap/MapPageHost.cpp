/*
 * Hosts the map page in an embedded web view and feeds it GPS positions and track messages. The
 * view is built by a chain of asynchronous completions: InitializeWebView asks for an environment,
 * OnCreateEnvironmentCompleted for a controller, OnCreateCoreWebView2ControllerCompleted
 * navigates, and OnNavigationCompleted opens the page to messages. Every completion is wrapped by
 * Bind, which drops it when the host is gone or m_generation has moved on. When no runtime version
 * is found, a background thread runs the installer, waits on an InstallerLink for a window and
 * hands its outcome to the window's thread through RunAsync.
 */
#include "gpsmap/MapPageHost.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/DebugLog.h"
#include "gpsmap/DatumConversion.h"
#include "gpsmap/RunAsync.h"
#include "platform/os/Files.h"
#include "platform/ui/core/CWnd.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/web/WebEngine.h"

namespace {

constexpr const char* kEnvironmentFailed = "Failed to create webview environment";
constexpr const char* kControllerFailed = "Failed to create webview";
constexpr const char* kNoPositionData = "No Position Data!";
constexpr const char* kNavigateFailed = "Navigate failed!";
constexpr const char* kDownloadFailedText = "WebView Bootstrapper failled to download";
constexpr const char* kDownloadFailedCaption = "WebView Bootstrapper Download status";
constexpr const char* kInstallFailedText = "WebView Runtime failed to Install";
constexpr const char* kInstallFailedCaption = "WebView Runtime Installation status";

// Appended to the module directory by MapPagePath.
constexpr const char* kBaiduPage = "/assets/baidu.html";
constexpr const char* kGooglePage = "/assets/google.html";

// The page's "GetMapType" answer that asks for GCJ-02 positions.
constexpr int kMapTypeGcj02 = 1;

// The track messages; the page knows them by these exact texts.
constexpr const char* kClearTrackMessage = R"({"track":"clear"})";
constexpr const char* kBreakTrackMessage = R"({"track":"break"})";

constexpr int kPositionDecimals = 6;
constexpr double kMaxLongitude = 180.0;
constexpr double kMaxLatitude = 90.0;

// Fixed notation with six decimals: 113.9 gives "113.900000". Values reaching here passed the
// range checks, so at most "-180.000000" is written, well inside the 64 bytes.
bool AppendFixed(std::string& out, double value) {
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                                            kPositionDecimals);
    if (error != std::errc()) return false;
    out.append(digits, end);
    return true;
}

}  // namespace

// Numbers go out as quoted strings: (113.9, 22.5) gives {"lon":"113.900000","lat":"22.500000"}.
// NaN, infinities and magnitudes beyond 180 or 90 give nullopt, so such a fix is never posted.
std::optional<std::string> FormatPositionMessage(double lon, double lat) {
    if (!std::isfinite(lon) || !std::isfinite(lat)) return std::nullopt;
    if (std::fabs(lon) > kMaxLongitude || std::fabs(lat) > kMaxLatitude) return std::nullopt;
    std::string message = "{\"lon\":\"";
    if (!AppendFixed(message, lon)) return std::nullopt;
    message += "\",\"lat\":\"";
    if (!AppendFixed(message, lat)) return std::nullopt;
    message += "\"}";
    return message;
}

std::string MapPagePath(const std::string& moduleDirectory, int page) {
    // Any page value other than kBaiduMapPage gets the other page.
    return moduleDirectory + (page == kBaiduMapPage ? kBaiduPage : kGooglePage);
}

void InstallerLink::SetWindow(HWND window) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock is released before notifying, so a woken waiter can take it at once.
        m_window = window;
    }
    m_changed.notify_all();
}

void InstallerLink::Close() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing the window as well makes WaitForWindow return null, so the installer thread
        // shows nothing once the host has stopped it.
        m_closed = true;
        m_window = nullptr;
    }
    m_changed.notify_all();
}

HWND InstallerLink::WaitForWindow() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate guards against spurious wakeups and returns at once if the window or the close
    // came first.
    m_changed.wait(lock, [&] { return m_closed || m_window; });
    return m_window;
}

CMapPageHost::Services CMapPageHost::ProductionServices() {
    Services services;
    services.runtime =
        ostrel::web::MakeWebKitRuntime(ostrel::os::ExecutableDir() + "/" + ostrel::web::kWebEngineModuleFile,
                                       [](const std::string& line) { Porting_Printf("%s\r\n", line.c_str()); });
    services.makeInstaller = [] { return ostrel::web::MakePackageKitInstaller(); };
    services.moduleDirectory = [] { return ostrel::os::ExecutableDir(); };
    return services;
}

CMapPageHost::CMapPageHost(MapPanelWindow& window, Services services)
    : m_window(window), m_services(std::move(services)), m_self(std::make_shared<CMapPageHost*>(this)) {}

CMapPageHost::~CMapPageHost() {
    // Reset first, so completions and RunAsync tasks still on their way fail to lock the host;
    // then the installer thread is stopped and joined.
    m_self.reset();
    StopInstaller();
}

// Order matters: closing the link releases a thread blocked in WaitForWindow, and only then can
// Join return; without it Join would wait on a thread waiting for a window.
void CMapPageHost::StopInstaller() {
    if (m_installerLink) m_installerLink->Close();
    if (m_runtimeInstaller) m_runtimeInstaller->Cancel();
    m_installer.Join();
}

void CMapPageHost::ReleaseWebView() {
    StopInstaller();
    // Completions still on their way find a newer generation and do nothing.
    ++m_generation;
    CloseController();
    m_components.clear();
    m_webViewEnvironment.reset();
    m_navigationCompleted = false;
}

template <typename Method>
auto CMapPageHost::Bind(Method method) {
    // The generation is captured when bound: a completion bound in generation 3 that arrives after
    // ReleaseWebView raised it to 4 returns S_OK and touches nothing.
    return [weak = std::weak_ptr<CMapPageHost*>(m_self), generation = m_generation, method](auto... args) -> HRESULT {
        const auto self = weak.lock();
        if (!self || (*self)->m_generation != generation) return S_OK;
        return ((*self)->*method)(std::move(args)...);
    };
}

void CMapPageHost::ProbeWebViewRuntime() {
    std::string version;
    if (m_services.runtime && SUCCEEDED(m_services.runtime->GetAvailableBrowserVersionString(&version)) &&
        !version.empty())
        return;
    // Reached when there is no runtime service, the version query fails or the version is empty.
    StartInstaller();
}

void CMapPageHost::StartInstaller() {
    // A second probe while an install runs starts nothing new.
    if (!m_services.makeInstaller || m_installer.IsRunning()) return;
    m_runtimeInstaller = m_services.makeInstaller();
    if (!m_runtimeInstaller) return;
    m_installerLink = std::make_shared<InstallerLink>();
    // The thread holds its own shared references to the installer and link but only a weak handle
    // to the host, so it never keeps the host alive.
    m_installer.Start([installer = m_runtimeInstaller, link = m_installerLink, host = std::weak_ptr(m_self)] {
        InstallWebViewRuntimeThread(installer, link, host);
    });
}

DWORD CMapPageHost::InstallWebViewRuntimeThread(std::shared_ptr<ostrel::web::RuntimeInstaller> installer,
                                                std::shared_ptr<InstallerLink> link,
                                                std::weak_ptr<CMapPageHost*> host) {
    using ostrel::web::InstallOutcome;
    const InstallOutcome outcome = installer->Install();
    // The outcome is shown by the window's own thread; this one never touches the window.
    if (HWND window = link->WaitForWindow()) {
        switch (outcome) {
            case InstallOutcome::PackageUnavailable:
                RunAsync(window, [] { MessageBox(nullptr, kDownloadFailedText, kDownloadFailedCaption, MB_OK); });
                break;
            case InstallOutcome::InstallFailed:
                RunAsync(window, [] { MessageBox(nullptr, kInstallFailedText, kInstallFailedCaption, MB_OK); });
                break;
            case InstallOutcome::Installed:
                // The host may be gone by the time this runs on the window's thread; the weak
                // handle is checked there.
                RunAsync(window, [host = std::move(host)] {
                    if (const auto self = host.lock()) (*self)->InitializeWebView();
                });
                break;
        }
    }
    // The outcome also becomes the thread's exit code.
    return static_cast<DWORD>(outcome);
}

void CMapPageHost::CloseController() {
    if (!m_controller) return;
    m_controller->Close();
    // Its component goes too, so ResizeViews places the live view.
    const ICoreWebView2Controller* closed = m_controller.get();
    // Matched by controller pointer, so components of any other view stay.
    std::erase_if(m_components, [&](const std::unique_ptr<ComponentBase>& c) {
        const auto* view = dynamic_cast<const ViewComponent*>(c.get());
        return view && view->Controller() == closed;
    });
    m_controller.reset();
    m_webView.reset();
    m_shownPage.reset();
}

void CMapPageHost::InitializeWebView() {
    ++m_generation;
    CWnd* wnd = m_window.GetMapWindow();
    // Hands the window to an installer thread that may be waiting for it.
    if (m_installerLink && wnd && wnd->GetSafeHwnd()) m_installerLink->SetWindow(wnd->GetSafeHwnd());

    CloseController();
    m_webViewEnvironment.reset();
    // Nothing is posted until the new view's page has loaded.
    m_navigationCompleted = false;
    if (!m_services.runtime) return;
    // The environment comes back through OnCreateEnvironmentCompleted, bound to the generation
    // just started.
    const HRESULT hr = m_services.runtime->CreateEnvironment(Bind(&CMapPageHost::OnCreateEnvironmentCompleted));
    // A missing engine is passed over silently: the installer thread deals with it.
    if (FAILED(hr) && hr != kWebRuntimeNotFound) AfxMessageBox(kEnvironmentFailed, MB_OK);
}

HRESULT CMapPageHost::OnCreateEnvironmentCompleted(HRESULT result,
                                                   std::shared_ptr<ICoreWebView2Environment> environment) {
    if (FAILED(result) || !environment) {
        if (result != kWebRuntimeNotFound) AfxMessageBox(kEnvironmentFailed, MB_OK);
        return S_OK;
    }
    m_webViewEnvironment = std::move(environment);
    CWnd* wnd = m_window.GetMapWindow();
    // A missing map window gives a null parent.
    const HRESULT hr = m_webViewEnvironment->CreateCoreWebView2Controller(
        wnd ? wnd->GetSafeHwnd() : nullptr, Bind(&CMapPageHost::OnCreateCoreWebView2ControllerCompleted));
    if (FAILED(hr)) AfxMessageBox(kControllerFailed, MB_OK);
    return S_OK;
}

HRESULT CMapPageHost::OnCreateCoreWebView2ControllerCompleted(HRESULT result,
                                                              std::shared_ptr<ICoreWebView2Controller> controller) {
    std::shared_ptr<ICoreWebView2> webView;
    if (result != S_OK || !controller || FAILED(controller->get_CoreWebView2(&webView)) || !webView) {
        AfxMessageBox(kControllerFailed, MB_OK);
        return S_OK;
    }
    // Any earlier controller is closed and its component removed first, so m_components ends up
    // holding a single view.
    CloseController();
    m_controller = std::move(controller);
    m_webView = std::move(webView);

    std::shared_ptr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(m_webView->get_Settings(&settings)) && settings) {
        settings->put_IsScriptEnabled(TRUE);
        settings->put_AreDefaultScriptDialogsEnabled(TRUE);
        settings->put_IsWebMessageEnabled(TRUE);
    }
    m_components.push_back(std::make_unique<ViewComponent>(m_controller, m_webView));

    m_navigationCompleted = false;
    EventRegistrationToken token = 0;
    // The token is not kept: the handler lasts as long as the view, and Bind silences it once the
    // generation moves on.
    m_webView->add_NavigationCompleted(Bind(&CMapPageHost::OnNavigationCompleted), &token);

    m_moduleDirectory = m_services.moduleDirectory ? m_services.moduleDirectory() : std::string();
    // The view is placed only when the navigation was started.
    if (NavigateTo(CheckedPage()) == S_OK) ResizeViews();
    return S_OK;
}

int CMapPageHost::CheckedPage() const {
    return m_window.IsMapButtonChecked(kBaiduMapPage) ? kBaiduMapPage : kGoogleMapPage;
}

HRESULT CMapPageHost::NavigateTo(int page) {
    // A failed navigation is not tried again on every fix: it was said once.
    m_shownPage = page;
    m_navigationCompleted = false;
    const std::string path = MapPagePath(m_moduleDirectory, page);
    Porting_Printf("Map page %s\r\n", path.c_str());
    const HRESULT hr = m_webView->Navigate(path);
    // The script object was the old page's.
    m_pageScriptObject = nullptr;
    return hr;
}

HRESULT CMapPageHost::OnNavigationCompleted(ICoreWebView2*, const NavigationCompletedArgs&) {
    // Whatever the outcome: a page that failed to load simply shows no map.
    m_navigationCompleted = true;
    return S_OK;
}

void CMapPageHost::PushGpsToMap(const GPSFix* fix) {
    if (!fix) return;
    // The buttons may have switched while nothing played: the page follows now.
    if (m_webView && m_shownPage != CheckedPage()) NavigateTo(CheckedPage());
    GPSPoint position{fix->lon, fix->lat};
    // Positions are shifted to GCJ-02 only for kGoogleMapPage and only when the page's script
    // object answers kMapTypeGcj02; otherwise they go out as read.
    if (m_nMapPage == kGoogleMapPage && m_pageScriptObject) {
        if (const std::optional<int> type = m_pageScriptObject(); type && *type == kMapTypeGcj02)
            position = WGS84ToGCJ02(position);
    }
    // Before the page has loaded, or for a position FormatPositionMessage refuses, nothing is
    // posted.
    if (m_navigationCompleted && m_webView) {
        if (const auto message = FormatPositionMessage(position.lon, position.lat))
            m_webView->PostWebMessageAsJson(*message);
    }
}

void CMapPageHost::ClearTrack() { PostTrackMessage(kClearTrackMessage); }

void CMapPageHost::BreakTrack() { PostTrackMessage(kBreakTrackMessage); }

void CMapPageHost::PostTrackMessage(const char* json) {
    // Track messages sent before the page has loaded are dropped, not queued.
    if (m_navigationCompleted && m_webView) m_webView->PostWebMessageAsJson(json);
}

void CMapPageHost::OnBnClickedBaiduMap() { SwitchMapPage(kBaiduMapPage); }

void CMapPageHost::OnBnClickedGoogleMap() { SwitchMapPage(kGoogleMapPage); }

void CMapPageHost::SwitchMapPage(int page) {
    // Clicking the page already chosen does nothing, not even a reload.
    if (m_nMapPage == page) return;
    const int other = page == kBaiduMapPage ? kGoogleMapPage : kBaiduMapPage;
    m_nMapPage = page;
    m_window.SetMapButtonChecked(page, true);
    m_window.SetMapButtonChecked(other, false);
    m_window.InvalidateMapButton(other);
    // The pressed button has drawn its release already: it shows its new flag only when drawn again.
    m_window.InvalidateMapButton(page);

    // The buttons stay switched; the page follows with the next track.
    if (!m_window.IsGpsTimerOn()) {
        // PushGpsToMap later finds m_shownPage differing from CheckedPage and navigates then.
        AfxMessageBox(kNoPositionData, MB_OK);
        return;
    }
    if (!m_webView) return;
    // The handler registered with the view hears this page's completion too.
    const HRESULT hr = NavigateTo(page);
    // NavigateTo has already set m_shownPage, so the failed page is not tried again on the next
    // fix.
    if (hr != S_OK) AfxMessageBox(kNavigateFailed, MB_OK);
}

void CMapPageHost::ResizeViews() {
    const RECT panel = m_window.GetMapPanelRect();
    for (const auto& component : m_components) {
        // Only the first view component is placed; CloseController removes closed ones, so this is
        // the live view.
        if (auto* view = dynamic_cast<ViewComponent*>(component.get())) {
            view->m_bounds = panel;
            view->ApplyBounds();
            return;
        }
    }
}
