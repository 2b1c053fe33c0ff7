/*
 * Fakes for the whole web runtime chain, from runtime through environment, controller, web view
 * and settings, plus an installer. Every fake except the installer holds a reference to one shared
 * WebCalls log, so a test can check the order of calls across all objects; that WebCalls must
 * outlive every fake built from it. Creation requests are parked until the test calls Complete on
 * the runtime and then on the returned environment; each Complete builds the next fake on the same
 * log. Failures are injected through the public result fields before the matching call is made.
 */
#pragma once

// A web view that records what the map host asks of it and completes only
// when the test says so. UI thread only, like the real one.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/RuntimeInstaller.h"
#include "platform/web/WebView.h"

namespace ostrel::test {

// Every call made on any fake, in order: "environment", "controller",
// "settings.script", "settings.dialogs", "settings.messages", "navigation-handler",
// "navigate <path>", "bounds l,t,r,b", "visible 0|1", "notify-moved", "close", "post <json>".
struct WebCalls {
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
    // Counts exact matches only, so Count("visible 1") does not count a "visible 0" entry.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }
    // rfind with position 0 is a prefix test; for example, Starting("bounds ") returns every
    // bounds entry in call order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        }
        return out;
    }
};

class FakeSettings final : public ICoreWebView2Settings {
public:
    explicit FakeSettings(WebCalls& calls) : m_calls(calls) {}
    HRESULT put_IsScriptEnabled(BOOL on) override { return Note("settings.script", on); }
    HRESULT put_AreDefaultScriptDialogsEnabled(BOOL on) override { return Note("settings.dialogs", on); }
    HRESULT put_IsWebMessageEnabled(BOOL on) override { return Note("settings.messages", on); }

private:
    // A FALSE argument appends " off", so put_IsScriptEnabled(FALSE) logs "settings.script off".
    // Every setter returns S_OK.
    HRESULT Note(const char* what, BOOL on) {
        m_calls.Add(std::string(what) + (on ? "" : " off"));
        return S_OK;
    }
    WebCalls& m_calls;
};

class FakeWebView final : public ICoreWebView2 {
public:
    // The settings object is built once per view, so each get_Settings call hands out the same
    // shared object.
    explicit FakeWebView(WebCalls& calls) : m_calls(calls), m_settings(std::make_shared<FakeSettings>(calls)) {}

    // Navigate returns this after it has logged the call, so a failing navigation still appears in
    // the log.
    HRESULT navigateResult = S_OK;
    std::vector<std::string> posted;

    HRESULT get_Settings(std::shared_ptr<ICoreWebView2Settings>* settings) override {
        *settings = m_settings;
        return S_OK;
    }
    // The token is the handler count after the push, so the first registration gets 1.
    // remove_NavigationCompleted leaves m_handlers as it is, so every handler added still runs on
    // CompleteNavigation.
    HRESULT add_NavigationCompleted(NavigationCompletedHandler handler, EventRegistrationToken* token) override {
        m_calls.Add("navigation-handler");
        m_handlers.push_back(std::move(handler));
        *token = static_cast<EventRegistrationToken>(m_handlers.size());
        return S_OK;
    }
    HRESULT remove_NavigationCompleted(EventRegistrationToken) override { return S_OK; }
    HRESULT Navigate(const std::string& uri) override {
        m_calls.Add("navigate " + uri);
        return navigateResult;
    }
    HRESULT PostWebMessageAsJson(const std::string& json) override {
        m_calls.Add("post " + json);
        posted.push_back(json);
        return S_OK;
    }
    // Returns E_NOTIMPL without calling the completion handler.
    HRESULT ExecuteScript(const std::string&, ExecuteScriptCompletedHandler) override { return E_NOTIMPL; }

    // The page finished loading: every registered handler runs.
    void CompleteNavigation(bool success = true) {
        // Loops over a copy, so a handler that registers another handler does not disturb the
        // loop; the new one runs only on the next completion.
        const auto handlers = m_handlers;
        for (const auto& h : handlers) h(this, NavigationCompletedArgs{success});
    }
    size_t HandlerCount() const { return m_handlers.size(); }

private:
    WebCalls& m_calls;
    std::shared_ptr<FakeSettings> m_settings;
    std::vector<NavigationCompletedHandler> m_handlers;
};

class FakeController final : public ICoreWebView2Controller {
public:
    // Each controller gets a new web view that writes to the same log.
    explicit FakeController(WebCalls& calls) : view(std::make_shared<FakeWebView>(calls)), m_calls(calls) {}

    std::shared_ptr<FakeWebView> view;  // null: get_CoreWebView2 gives none
    // Holds the last rectangle passed to put_Bounds, all zero until the first call.
    RECT bounds{};
    bool visible = true;
    bool closed = false;

    HRESULT put_Bounds(const RECT& r) override {
        bounds = r;
        m_calls.Add("bounds " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                    "," + std::to_string(r.bottom));
        return S_OK;
    }
    HRESULT get_Bounds(RECT* r) override {
        *r = bounds;
        return S_OK;
    }
    HRESULT put_IsVisible(BOOL on) override {
        visible = on != FALSE;
        m_calls.Add(std::string("visible ") + (on ? "1" : "0"));
        return S_OK;
    }
    HRESULT get_IsVisible(BOOL* on) override {
        *on = visible ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT NotifyParentWindowPositionChanged() override {
        m_calls.Add("notify-moved");
        return S_OK;
    }
    HRESULT Close() override {
        closed = true;
        m_calls.Add("close");
        return S_OK;
    }
    HRESULT get_CoreWebView2(std::shared_ptr<ICoreWebView2>* webView) override {
        *webView = view;
        return S_OK;
    }

private:
    WebCalls& m_calls;
};

class FakeEnvironment final : public ICoreWebView2Environment {
public:
    explicit FakeEnvironment(WebCalls& calls) : m_calls(calls) {}

    HRESULT createResult = S_OK;
    HWND parent = nullptr;
    ControllerCompletedHandler pending;

    // The call and the parent window are recorded even when createResult fails; on failure the
    // handler is dropped and never runs. Only one request is held, so a second call replaces the
    // first.
    HRESULT CreateCoreWebView2Controller(HWND p, ControllerCompletedHandler handler) override {
        m_calls.Add("controller");
        parent = p;
        if (FAILED(createResult)) return createResult;
        pending = std::move(handler);
        return S_OK;
    }

    // Completes the pending request with a new controller (returned), or with
    // `result` and no controller when `result` fails.
    std::shared_ptr<FakeController> Complete(HRESULT result = S_OK, bool withController = true) {
        auto controller = withController ? std::make_shared<FakeController>(m_calls) : nullptr;
        // pending is cleared before the handler runs, so a handler that asks for another
        // controller can park a new request. With nothing pending the controller is still built
        // and returned, but nobody receives it.
        auto handler = std::exchange(pending, nullptr);
        if (handler) handler(result, controller);
        return controller;
    }

private:
    WebCalls& m_calls;
};

class FakeRuntime final : public ostrel::web::WebRuntime {
public:
    explicit FakeRuntime(WebCalls& calls) : m_calls(calls) {}

    HRESULT versionResult = S_OK;
    HRESULT createResult = S_OK;
    std::vector<EnvironmentCompletedHandler> pending;

    HRESULT GetAvailableBrowserVersionString(std::string* version) override {
        // The version string is fixed and the call is not logged.
        if (FAILED(versionResult)) return versionResult;
        *version = "2.50.6";
        return S_OK;
    }
    HRESULT CreateEnvironment(EnvironmentCompletedHandler handler) override {
        m_calls.Add("environment");
        if (FAILED(createResult)) return createResult;
        // Requests queue up, and Complete answers them oldest first.
        pending.push_back(std::move(handler));
        return S_OK;
    }

    // Completes the oldest pending request with a new environment (returned).
    std::shared_ptr<FakeEnvironment> Complete(HRESULT result = S_OK, bool withEnvironment = true) {
        auto environment = withEnvironment ? std::make_shared<FakeEnvironment>(m_calls) : nullptr;
        // With nothing pending, the new environment goes only to the test.
        if (pending.empty()) return environment;
        auto handler = std::move(pending.front());
        // The request is removed before its handler runs, so the handler may queue another one.
        pending.erase(pending.begin());
        handler(result, environment);
        return environment;
    }

private:
    WebCalls& m_calls;
};

// Answers Install with a set outcome, optionally after the test releases it.
class FakeInstaller final : public ostrel::web::RuntimeInstaller {
public:
    explicit FakeInstaller(ostrel::web::InstallOutcome outcome) : m_outcome(outcome) {}
    ostrel::web::InstallOutcome Install() override {
        // Each call is counted and gets the same outcome; the atomic counters keep reads from
        // another thread well defined.
        ++installs;
        return m_outcome;
    }
    void Cancel() override { ++cancels; }
    std::atomic<int> installs{0};
    std::atomic<int> cancels{0};

private:
    ostrel::web::InstallOutcome m_outcome;
};

}  // namespace ostrel::test
