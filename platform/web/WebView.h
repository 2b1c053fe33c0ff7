#pragma once

// The web view the player's map panel is written against, in the shape of the
// browser-control interfaces it was designed with: an environment that makes
// controllers, a controller that places and shows one view over a window of
// ours, the view (navigation, messages to the page, scripts) and its settings.
// Objects are held by std::shared_ptr; a holder keeps the object alive, and
// after Close every call on a controller or its view fails with
// kWebViewClosed instead of touching the page.
//
// Completion and event handlers never run inside the call that registers or
// starts them: they are posted through the window layer's message queue and
// run on the UI thread when the loop reaches them, in the order they were
// posted. A handler's result is ignored.
//
// Threads: UI thread only (the thread that runs the window layer).

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/WinTypes.h"

class ICoreWebView2;
class ICoreWebView2Controller;
class ICoreWebView2Environment;
class ICoreWebView2Settings;

// What the environment answers when no web engine is installed.
inline constexpr HRESULT kWebRuntimeNotFound = static_cast<HRESULT>(0x80070002u);
// A call on a controller (or its view) that has been closed.
inline constexpr HRESULT kWebViewClosed = static_cast<HRESULT>(0x8007139Fu);

using EventRegistrationToken = int64_t;

struct NavigationCompletedArgs {
    bool isSuccess = false;  // false when the page failed to load (it still completed)
};

using EnvironmentCompletedHandler =
    std::function<HRESULT(HRESULT result, std::shared_ptr<ICoreWebView2Environment> environment)>;
using ControllerCompletedHandler =
    std::function<HRESULT(HRESULT result, std::shared_ptr<ICoreWebView2Controller> controller)>;
using NavigationCompletedHandler =
    std::function<HRESULT(ICoreWebView2* sender, const NavigationCompletedArgs& args)>;
// `resultJson` is the script's value as JSON text ("null" for undefined).
using ExecuteScriptCompletedHandler = std::function<HRESULT(HRESULT result, const std::string& resultJson)>;

class ICoreWebView2Settings {
public:
    virtual ~ICoreWebView2Settings() = default;
    virtual HRESULT put_IsScriptEnabled(BOOL enabled) = 0;
    // Alert, confirm and prompt shown as the engine's own dialogs.
    virtual HRESULT put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;
    // Whether PostWebMessageAsJson reaches the page.
    virtual HRESULT put_IsWebMessageEnabled(BOOL enabled) = 0;
};

class ICoreWebView2 {
public:
    virtual ~ICoreWebView2() = default;
    virtual HRESULT get_Settings(std::shared_ptr<ICoreWebView2Settings>* settings) = 0;
    // Each registered handler runs once per completed navigation, in
    // registration order, also when the page failed to load.
    virtual HRESULT add_NavigationCompleted(NavigationCompletedHandler handler, EventRegistrationToken* token) = 0;
    virtual HRESULT remove_NavigationCompleted(EventRegistrationToken token) = 0;
    // An absolute file path (UTF-8) or a URI. E_INVALIDARG for anything else.
    virtual HRESULT Navigate(const std::string& uriOrPath) = 0;
    // Delivers `json` to the current page as a "message" event on its window,
    // whose data is the parsed value. The page never evaluates the text; text
    // that is not JSON raises no event. Fails while web messages are disabled.
    virtual HRESULT PostWebMessageAsJson(const std::string& json) = 0;
    virtual HRESULT ExecuteScript(const std::string& script, ExecuteScriptCompletedHandler handler) = 0;
};

class ICoreWebView2Controller {
public:
    virtual ~ICoreWebView2Controller() = default;
    // The view's rectangle in the parent window's client pixels.
    virtual HRESULT put_Bounds(const RECT& bounds) = 0;
    virtual HRESULT get_Bounds(RECT* bounds) = 0;
    virtual HRESULT put_IsVisible(BOOL visible) = 0;
    virtual HRESULT get_IsVisible(BOOL* visible) = 0;
    // The parent window moved. The view follows its parent by itself here;
    // the call only re-places it.
    virtual HRESULT NotifyParentWindowPositionChanged() = 0;
    // Removes the view from the window and ends its page; idempotent.
    virtual HRESULT Close() = 0;
    virtual HRESULT get_CoreWebView2(std::shared_ptr<ICoreWebView2>* webView) = 0;
};

class ICoreWebView2Environment {
public:
    virtual ~ICoreWebView2Environment() = default;
    // Makes a view over a client-area child of `parent` (a window of the
    // window layer), starting with an empty rectangle and visible.
    virtual HRESULT CreateCoreWebView2Controller(HWND parent, ControllerCompletedHandler handler) = 0;
};

namespace ostrel::web {

// The web engine as the player sees it: which version is installed, and a
// new environment. The production one is WebKitGTK through the engine
// module; tests replace it with fakes. UI thread only.
class WebRuntime {
public:
    virtual ~WebRuntime() = default;
    // S_OK with the engine's version ("2.50.6"), or kWebRuntimeNotFound.
    virtual HRESULT GetAvailableBrowserVersionString(std::string* version) = 0;
    // S_OK when the environment is on its way to `handler`; a failure
    // otherwise, and then the handler never runs.
    virtual HRESULT CreateEnvironment(EnvironmentCompletedHandler handler) = 0;
};

// One line for the program's debug log, without its line end.
using WebRuntimeLog = std::function<void(const std::string&)>;

// The WebKitGTK runtime, from the engine module at `modulePath` (WebEngine.h),
// opened on the first request that finds it loadable: until then the runtime
// answers kWebRuntimeNotFound, and so it does where the engine's libraries
// are missing. Without an open display (GTK not initialised) it makes no
// environment and answers kWebRuntimeNotFound; its views stand only in
// windows that the gtk backend shows (E_FAIL for others). `log` hears why the
// module did not open, and the module's own notes.
std::shared_ptr<WebRuntime> MakeWebKitRuntime(std::string modulePath, WebRuntimeLog log = {});

}  // namespace ostrel::web
