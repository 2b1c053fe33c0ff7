// The web runtime over the engine module (WebEngine.h): the module is opened
// at run time, so a player without the engine's libraries still starts, and
// it is tried again on each request until it opens (after the engine has been
// installed, the same run gets its map). The environment and the controller
// stay on this side: they place the module's widget over a child window of
// ours through the window layer's native-child support.

#include <gmodule.h>
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <utility>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/web/UiPost.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"

namespace ostrel::web {
namespace {

constexpr const char* kViewHostClass = "OstrelWebViewHost";

void RegisterViewHostClass() {
    WNDCLASS existing;
    if (GetClassInfo(nullptr, kViewHostClass, &existing)) return;
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;  // no background: the web view covers it
    wc.lpszClassName = kViewHostClass;
    RegisterClass(&wc);
}

// The engine module at a path, opened once it can be. A module once opened
// stays for the process's life: the engine's libraries cannot be unloaded
// safely.
std::shared_ptr<WebEngine> OpenEngine(const std::string& modulePath, const WebRuntimeLog& log) {
    static std::map<std::string, std::shared_ptr<WebEngine>> opened;
    std::shared_ptr<WebEngine>& engine = opened[modulePath];
    if (engine) return engine;
    GModule* module = g_module_open(modulePath.c_str(), G_MODULE_BIND_LOCAL);
    if (!module) {
        if (log) log("Web view: the engine module did not load: " + std::string(g_module_error()));
        return nullptr;
    }
    gpointer symbol = nullptr;
    if (!g_module_symbol(module, kOpenWebEngineSymbol, &symbol) || !symbol) {
        if (log) log("Web view: " + modulePath + " is not the engine module");
        g_module_close(module);
        return nullptr;
    }
    WebEngineHost host;
    host.postToUiThread = [](std::function<void()> task) { return PostToUiThread(std::move(task)); };
    std::shared_ptr<WebEngine> made;
    if (!reinterpret_cast<OpenWebEngineFunction>(symbol)(&host, &made) || !made) {
        g_module_close(module);
        return nullptr;
    }
    g_module_make_resident(module);
    engine = std::move(made);
    return engine;
}

class WebKitController final : public ICoreWebView2Controller {
public:
    WebKitController(HWND host, std::shared_ptr<EngineView> view) : m_host(host), m_view(std::move(view)) {
        ui::core::AttachNativeChild(m_host, m_view->Widget());
    }
    ~WebKitController() override { Close(); }

    HRESULT put_Bounds(const RECT& bounds) override {
        if (m_closed) return kWebViewClosed;
        m_bounds = bounds;
        MoveWindow(m_host, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, FALSE);
        return S_OK;
    }
    HRESULT get_Bounds(RECT* bounds) override {
        if (!bounds) return E_POINTER;
        if (m_closed) return kWebViewClosed;
        *bounds = m_bounds;
        return S_OK;
    }
    HRESULT put_IsVisible(BOOL visible) override {
        if (m_closed) return kWebViewClosed;
        ShowWindow(m_host, visible ? SW_SHOWNA : SW_HIDE);
        return S_OK;
    }
    HRESULT get_IsVisible(BOOL* visible) override {
        if (!visible) return E_POINTER;
        if (m_closed) return kWebViewClosed;
        *visible = (GetWindowLong(m_host, GWL_STYLE) & WS_VISIBLE) ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT NotifyParentWindowPositionChanged() override {
        if (m_closed) return kWebViewClosed;
        ui::core::AttachNativeChild(m_host, m_view->Widget());
        return S_OK;
    }
    HRESULT Close() override {
        if (m_closed) return S_OK;
        m_closed = true;
        ui::core::DetachNativeChild(m_view->Widget());
        DestroyWindow(m_host);
        m_view->Close();
        return S_OK;
    }
    HRESULT get_CoreWebView2(std::shared_ptr<ICoreWebView2>* webView) override {
        if (!webView) return E_POINTER;
        if (m_closed) return kWebViewClosed;
        *webView = m_view;
        return S_OK;
    }

private:
    HWND m_host;  // our child window the view is placed over
    std::shared_ptr<EngineView> m_view;
    RECT m_bounds{};
    bool m_closed = false;
};

class WebKitEnvironment final : public ICoreWebView2Environment {
public:
    explicit WebKitEnvironment(std::shared_ptr<EngineContext> context) : m_context(std::move(context)) {}

    HRESULT CreateCoreWebView2Controller(HWND parent, ControllerCompletedHandler handler) override {
        if (!handler) return E_POINTER;
        if (!IsWindow(parent)) return E_INVALIDARG;
        // The view is a GTK widget: it can only stand in a window the GTK backend shows.
        if (!ui::gtk::GetNativeWindow(GetAncestor(parent, GA_ROOT))) return E_FAIL;
        RegisterViewHostClass();
        HWND host = CreateWindowEx(0, kViewHostClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                                   parent, nullptr, nullptr, nullptr);
        if (!host) return E_FAIL;
        auto controller = std::make_shared<WebKitController>(host, m_context->CreateView());
        const bool posted = PostToUiThread([handler = std::move(handler), controller] { handler(S_OK, controller); });
        return posted ? S_OK : E_FAIL;
    }

private:
    std::shared_ptr<EngineContext> m_context;
};

class WebKitRuntime final : public WebRuntime {
public:
    WebKitRuntime(std::string modulePath, WebRuntimeLog log) : m_modulePath(std::move(modulePath)), m_log(std::move(log)) {}

    HRESULT GetAvailableBrowserVersionString(std::string* version) override {
        if (!version) return E_POINTER;
        const auto engine = OpenEngine(m_modulePath, m_log);
        if (!engine) return kWebRuntimeNotFound;
        *version = engine->Version();
        return S_OK;
    }

    HRESULT CreateEnvironment(EnvironmentCompletedHandler handler) override {
        if (!handler) return E_POINTER;
        // The engine draws through GTK: without an open display (a headless
        // run) there is no engine to show pages with.
        if (!gdk_display_get_default()) return kWebRuntimeNotFound;
        const auto engine = OpenEngine(m_modulePath, m_log);
        if (!engine) return kWebRuntimeNotFound;
        std::shared_ptr<ICoreWebView2Environment> environment =
            std::make_shared<WebKitEnvironment>(engine->CreateContext(m_log));
        const bool posted =
            PostToUiThread([handler = std::move(handler), environment] { handler(S_OK, environment); });
        return posted ? S_OK : E_FAIL;
    }

private:
    const std::string m_modulePath;
    const WebRuntimeLog m_log;
};

}  // namespace

std::shared_ptr<WebRuntime> MakeWebKitRuntime(std::string modulePath, WebRuntimeLog log) {
    return std::make_shared<WebKitRuntime>(std::move(modulePath), std::move(log));
}

}  // namespace ostrel::web
