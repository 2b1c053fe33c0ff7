#pragma once

// The seam between the player and its web engine module: everything that
// touches WebKitGTK lives in a shared object built with the player and placed
// beside its executable, which the player opens at run time. Where the
// engine's libraries are missing, only that module fails to open; the player
// runs on without a map.
//
// Both sides are built together by the same compiler, so C++ types cross the
// seam; the module's one C symbol hands out its engine.
//
// Threads: UI thread only, like the web view itself.

#include <functional>
#include <memory>
#include <string>

#include "platform/web/WebView.h"

namespace ostrel::web {

// One page view of the engine: the page side of the web view, and the
// widget (a GtkWidget*) the controller places over its window.
class EngineView : public ICoreWebView2 {
public:
    virtual void* Widget() const = 0;
    // Ends the page and destroys the widget; no handler runs afterwards. Idempotent.
    virtual void Close() = 0;
};

// What the views of one environment share (one web process, its settings).
class EngineContext {
public:
    virtual ~EngineContext() = default;
    virtual std::shared_ptr<EngineView> CreateView() = 0;
};

class WebEngine {
public:
    virtual ~WebEngine() = default;
    // The engine's version, "2.50.6".
    virtual std::string Version() const = 0;
    // `log` hears the context's notes (the sandbox off, a refused navigation).
    virtual std::shared_ptr<EngineContext> CreateContext(WebRuntimeLog log) = 0;
};

// What the player lends the module.
struct WebEngineHost {
    // Queues a task behind the UI thread's messages (never runs it inside the
    // call); false when it could not be queued.
    std::function<bool(std::function<void()>)> postToUiThread;
};

// The module's entry: fills `engine` and returns true, or false when the
// engine cannot run here.
using OpenWebEngineFunction = bool (*)(const WebEngineHost* host, std::shared_ptr<WebEngine>* engine);
inline constexpr const char* kOpenWebEngineSymbol = "ostrel_open_web_engine";

// The module's file name beside the executable.
inline constexpr const char* kWebEngineModuleFile = "ostrel-webkit.so";

}  // namespace ostrel::web
