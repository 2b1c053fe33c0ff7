// The web engine module over WebKitGTK 4.1: one web context per environment,
// one WebKitWebView per view. The player opens this shared object at run time
// (WebEngine.h); nothing else of the player links WebKitGTK. Every WebKit
// signal and async result only posts to the UI thread's queue through the
// host: handlers never run inside a GLib callback, and no exception can cross
// one.
//
// The views stay on the player's pages: the main frame goes only where the
// player sends it, the page opens no windows and shows no context menu, and
// a dropped link or a script cannot lead it elsewhere.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/WebEngine.h"

namespace ostrel::web {
namespace {

// Raises the page's "message" event with the parsed text; text that does not
// parse raises nothing. The text arrives as an argument, never as code.
constexpr const char* kDeliverMessage =
    "let data;\n"
    "try { data = JSON.parse(json); } catch (e) { return false; }\n"
    "window.dispatchEvent(new MessageEvent('message', { data: data }));\n"
    "return true;";

// A refused address goes to the log cut to this length: it comes from the page.
constexpr size_t kLoggedUriLimit = 200;

// The programs WebKitGTK runs its web process sandbox with.
constexpr const char* kSandboxPrograms[] = {"bwrap", "xdg-dbus-proxy"};

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

// Runs `body` and swallows whatever it throws: the callers are GLib callbacks.
template <typename F>
void NoThrow(F&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

// The address without its fragment: a jump within the page is the same page.
std::string WithoutFragment(const char* uri) {
    std::string text = uri ? uri : "";
    if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    return text;
}

class ViewSettings final : public ICoreWebView2Settings {
public:
    explicit ViewSettings(WebKitSettings* settings)
        : m_settings(static_cast<WebKitSettings*>(g_object_ref(settings))) {}

    HRESULT put_IsScriptEnabled(BOOL enabled) override {
        webkit_settings_set_enable_javascript(m_settings.get(), enabled ? TRUE : FALSE);
        return S_OK;
    }
    HRESULT put_AreDefaultScriptDialogsEnabled(BOOL enabled) override {
        m_scriptDialogs = enabled != FALSE;
        return S_OK;
    }
    HRESULT put_IsWebMessageEnabled(BOOL enabled) override {
        m_webMessages = enabled != FALSE;
        return S_OK;
    }

    bool ScriptDialogsEnabled() const { return m_scriptDialogs; }
    bool WebMessagesEnabled() const { return m_webMessages; }

private:
    GRef<WebKitSettings> m_settings;
    bool m_scriptDialogs = true;
    bool m_webMessages = true;
};

class WebKitView final : public EngineView, public std::enable_shared_from_this<WebKitView> {
public:
    WebKitView(const WebEngineHost& host, WebRuntimeLog log, WebKitWebView* view, WebKitSettings* settings)
        : m_host(host), m_log(std::move(log)), m_view(view), m_settings(std::make_shared<ViewSettings>(settings)),
          m_cancel(g_cancellable_new()) {
        g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(m_view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
        g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(m_view, "context-menu", G_CALLBACK(OnContextMenu), this);
        g_signal_connect(m_view, "create", G_CALLBACK(OnCreate), this);
    }
    ~WebKitView() override { Close(); }

    void* Widget() const override { return m_view ? GTK_WIDGET(m_view) : nullptr; }

    void Close() override {
        if (!m_view) return;
        g_cancellable_cancel(m_cancel.get());
        g_signal_handlers_disconnect_by_data(m_view, this);
        gtk_widget_destroy(GTK_WIDGET(m_view));
        g_object_unref(m_view);
        m_view = nullptr;
        m_handlers.clear();
    }

    HRESULT get_Settings(std::shared_ptr<ICoreWebView2Settings>* settings) override {
        if (!settings) return E_POINTER;
        if (!m_view) return kWebViewClosed;
        *settings = m_settings;
        return S_OK;
    }

    HRESULT add_NavigationCompleted(NavigationCompletedHandler handler, EventRegistrationToken* token) override {
        if (!handler || !token) return E_POINTER;
        if (!m_view) return kWebViewClosed;
        *token = ++m_lastToken;
        m_handlers.emplace_back(*token, std::move(handler));
        return S_OK;
    }

    HRESULT remove_NavigationCompleted(EventRegistrationToken token) override {
        std::erase_if(m_handlers, [&](const auto& h) { return h.first == token; });
        return S_OK;
    }

    HRESULT Navigate(const std::string& uriOrPath) override {
        if (!m_view) return kWebViewClosed;
        std::string uri;
        if (g_path_is_absolute(uriOrPath.c_str())) {
            gchar* converted = g_filename_to_uri(uriOrPath.c_str(), nullptr, nullptr);
            if (!converted) return E_INVALIDARG;
            uri = converted;
            g_free(converted);
        } else if (g_uri_is_valid(uriOrPath.c_str(), G_URI_FLAGS_NONE, nullptr)) {
            uri = uriOrPath;
        } else {
            return E_INVALIDARG;
        }
        m_loadFailed = false;
        m_allowedPage = WithoutFragment(uri.c_str());
        webkit_web_view_load_uri(m_view, uri.c_str());
        return S_OK;
    }

    HRESULT PostWebMessageAsJson(const std::string& json) override {
        if (!m_view) return kWebViewClosed;
        if (!m_settings->WebMessagesEnabled()) return E_FAIL;
        if (!g_utf8_validate(json.data(), static_cast<gssize>(json.size()), nullptr)) return E_INVALIDARG;
        GVariantDict arguments;
        g_variant_dict_init(&arguments, nullptr);
        g_variant_dict_insert_value(&arguments, "json", g_variant_new_string(json.c_str()));
        webkit_web_view_call_async_javascript_function(m_view, kDeliverMessage, -1, g_variant_dict_end(&arguments),
                                                       nullptr, nullptr, m_cancel.get(), OnMessageDelivered,
                                                       nullptr);
        return S_OK;
    }

    HRESULT ExecuteScript(const std::string& script, ExecuteScriptCompletedHandler handler) override {
        if (!m_view) return kWebViewClosed;
        auto pending = std::make_unique<PendingScript>(PendingScript{m_host.postToUiThread, std::move(handler)});
        webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, m_cancel.get(), OnScriptDone, pending.release());
        return S_OK;
    }

private:
    struct PendingScript {
        std::function<bool(std::function<void()>)> post;
        ExecuteScriptCompletedHandler handler;
    };

    void Log(const std::string& line) const {
        if (m_log) m_log(line);
    }

    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        NoThrow([&] {
            auto* self = static_cast<WebKitView*>(data);
            const NavigationCompletedArgs args{!self->m_loadFailed};
            self->m_host.postToUiThread([weak = self->weak_from_this(), args] {
                if (auto view = weak.lock()) view->RaiseNavigationCompleted(args);
            });
        });
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
        static_cast<WebKitView*>(data)->m_loadFailed = true;
        return FALSE;  // the engine's own error page, then LOAD_FINISHED
    }

    static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer data) {
        // Handled (and so not shown) while the engine's dialogs are off.
        return static_cast<WebKitView*>(data)->m_settings->ScriptDialogsEnabled() ? FALSE : TRUE;
    }

    // Frames load only the page Navigate asked for: a link, a script, a form,
    // a drop or the history cannot take the panel anywhere else, and no
    // action opens a window.
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's default
        auto* self = static_cast<WebKitView*>(data);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !self->m_allowedPage.empty() &&
            WithoutFragment(uri) == self->m_allowedPage) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        NoThrow([&] {
            std::string shown = uri ? uri : "";
            if (shown.size() > kLoggedUriLimit) shown.resize(kLoggedUriLimit);
            self->Log("Web view: refused a navigation to " + shown);
        });
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                  gpointer data) {
        NoThrow([&] { static_cast<WebKitView*>(data)->Log("Web view: context menu suppressed"); });
        return TRUE;
    }

    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    static void OnMessageDelivered(GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
    }

    static void OnScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        HRESULT hr = S_OK;
        std::string json = "null";
        if (value) {
            if (gchar* text = jsc_value_to_json(value, 0)) {
                json = text;
                g_free(text);
            }
            g_object_unref(value);
        } else {
            hr = (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) ? E_ABORT : E_FAIL;
        }
        if (error) g_error_free(error);
        NoThrow([&] {
            pending->post([h = std::move(pending->handler), hr, json] {
                if (h) h(hr, json);
            });
        });
    }

    void RaiseNavigationCompleted(const NavigationCompletedArgs& args) {
        // A handler may add or remove handlers: run over a copy.
        const auto handlers = m_handlers;
        for (const auto& [token, handler] : handlers) {
            if (!m_view) return;
            handler(this, args);
        }
    }

    const WebEngineHost m_host;
    const WebRuntimeLog m_log;
    WebKitWebView* m_view = nullptr;  // owned reference; null once closed
    std::shared_ptr<ViewSettings> m_settings;
    GRef<GCancellable> m_cancel;
    std::vector<std::pair<EventRegistrationToken, NavigationCompletedHandler>> m_handlers;
    EventRegistrationToken m_lastToken = 0;
    bool m_loadFailed = false;
    std::string m_allowedPage;  // the last page Navigate asked for, without fragment
};

// Whether WebKitGTK can run its web process sandbox here: its programs are
// installed and bubblewrap can make a sandbox (it cannot where user or
// mount namespaces are not allowed). Empty when it can; else why not.
std::string SandboxUnavailableReason() {
    if (g_getenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS")) return "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set";
    for (const char* program : kSandboxPrograms) {
        gchar* found = g_find_program_in_path(program);
        if (!found) return std::string(program) + " is not installed";
        g_free(found);
    }
    const gchar* argv[] = {"bwrap", "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent", "true", nullptr};
    gint status = 0;
    GError* error = nullptr;
    const bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                           G_SPAWN_STDERR_TO_DEV_NULL),
                                  nullptr, nullptr, nullptr, nullptr, &status, &error);
    if (error) g_error_free(error);
    if (!ran || !g_spawn_check_wait_status(status, nullptr)) return "bwrap cannot make a sandbox here";
    return {};
}

class WebKitContext final : public EngineContext {
public:
    // `sandboxOff` says why the sandbox cannot run here; empty when it can.
    WebKitContext(const WebEngineHost& host, WebRuntimeLog log, const std::string& sandboxOff)
        : m_host(host), m_log(std::move(log)), m_context(webkit_web_context_new()) {
        // Before the context starts its first web process, as WebKit requires.
        webkit_web_context_set_sandbox_enabled(m_context.get(), sandboxOff.empty() ? TRUE : FALSE);
        if (!sandboxOff.empty() && m_log) m_log("Web view: the web process sandbox is off (" + sandboxOff + ")");
    }

    std::shared_ptr<EngineView> CreateView() override {
        GRef<WebKitSettings> settings(webkit_settings_new());
        // Software rendering without compositing costs a fraction of the CPU
        // of the compositing path on machines without a GPU.
        webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(), "settings",
                                                  settings.get(), nullptr));
        g_object_ref_sink(view);
        gtk_widget_show(GTK_WIDGET(view));
        return std::make_shared<WebKitView>(m_host, m_log, view, settings.get());
    }

private:
    const WebEngineHost m_host;
    const WebRuntimeLog m_log;
    GRef<WebKitWebContext> m_context;
};

class WebKitEngine final : public WebEngine {
public:
    explicit WebKitEngine(const WebEngineHost& host) : m_host(host), m_sandboxOff(SandboxUnavailableReason()) {}

    std::string Version() const override {
        return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
               std::to_string(webkit_get_micro_version());
    }

    std::shared_ptr<EngineContext> CreateContext(WebRuntimeLog log) override {
        return std::make_shared<WebKitContext>(m_host, std::move(log), m_sandboxOff);
    }

private:
    const WebEngineHost m_host;
    const std::string m_sandboxOff;  // why the sandbox cannot run here; empty when it can
};

}  // namespace
}  // namespace ostrel::web

extern "C" __attribute__((visibility("default"))) bool ostrel_open_web_engine(
    const ostrel::web::WebEngineHost* host, std::shared_ptr<ostrel::web::WebEngine>* engine) {
    if (!host || !engine || !host->postToUiThread) return false;
    try {
        *engine = std::make_shared<ostrel::web::WebKitEngine>(*host);
        return true;
    } catch (...) {
        return false;
    }
}
