#pragma once

// Real WebKitGTK views in real GTK windows on the test display (Xvfb). Each
// test gets the gtk backend and one visible top-level window to put views
// over; without a display the tests skip. Waits run the real loop until a
// condition holds, under a watchdog.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/web/WebView.h"

namespace ostrel::web::test {

inline constexpr unsigned kWebWatchdogSeconds = 30;

// Runs the loop until `done` answers true; false when the watchdog ran out first.
inline bool RunLoopUntil(const std::function<bool()>& done, unsigned seconds = kWebWatchdogSeconds) {
    bool expired = false;
    const guint watchdog = g_timeout_add_seconds(
        seconds,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    ui::GetBackend().RunUntil([&] { return expired || done(); });
    if (!expired) g_source_remove(watchdog);
    return !expired;
}

// Evaluates `script` in the view's page and waits for its value as JSON text.
inline std::string Evaluate(ICoreWebView2& view, const std::string& script) {
    std::string json;
    bool done = false;
    view.ExecuteScript(script, [&](HRESULT hr, const std::string& result) {
        json = SUCCEEDED(hr) ? result : "<error>";
        done = true;
        return S_OK;
    });
    if (!RunLoopUntil([&] { return done; })) return "<timeout>";
    return json;
}

// Evaluates `script` until it yields `expected` (each evaluation runs the
// loop, so the page goes on meanwhile); false when the watchdog ran out first.
inline bool EvaluateUntil(ICoreWebView2& view, const std::string& script, const std::string& expected,
                          unsigned seconds = kWebWatchdogSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Evaluate(view, script) == expected) return true;
    }
    return false;
}

class WebViewFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override {
        if (!ui::gtk::InitGtk()) GTEST_SKIP() << "no X display";
        ui::SetBackend(ui::gtk::MakeGtkBackend());
        WNDCLASS existing;
        if (!GetClassInfo(nullptr, "WebTestTop", &existing)) {
            WNDCLASS wc;
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "WebTestTop";
            RegisterClass(&wc);
        }
        top = CreateWindowEx(0, "WebTestTop", "web test", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                             nullptr, nullptr, nullptr);
        ASSERT_NE(top, nullptr);
        runtime = MakeWebKitRuntime(OSTREL_WEB_ENGINE_MODULE, [this](const std::string& line) { log.push_back(line); });
    }

    void TearDown() override {
        if (controller) controller->Close();
        controller.reset();
        view.reset();
        ui::core::ShutdownWindowLayer();
    }

    // Makes the environment and a controller over `top`, waiting for both.
    void MakeView() {
        std::shared_ptr<ICoreWebView2Environment> environment;
        ASSERT_EQ(runtime->CreateEnvironment([&](HRESULT hr, std::shared_ptr<ICoreWebView2Environment> e) {
            EXPECT_EQ(hr, S_OK);
            environment = e;
            return S_OK;
        }), S_OK);
        ASSERT_TRUE(RunLoopUntil([&] { return environment != nullptr; }));
        ASSERT_EQ(environment->CreateCoreWebView2Controller(
                      top,
                      [&](HRESULT hr, std::shared_ptr<ICoreWebView2Controller> c) {
                          EXPECT_EQ(hr, S_OK);
                          controller = c;
                          return S_OK;
                      }),
                  S_OK);
        ASSERT_TRUE(RunLoopUntil([&] { return controller != nullptr; }));
        ASSERT_EQ(controller->get_CoreWebView2(&view), S_OK);
    }

    // Navigates and waits for the navigation's end; its success comes back.
    bool NavigateAndWait(const std::string& target) {
        bool completed = false;
        bool success = false;
        EventRegistrationToken token = 0;
        view->add_NavigationCompleted(
            [&](ICoreWebView2*, const NavigationCompletedArgs& args) {
                completed = true;
                success = args.isSuccess;
                return S_OK;
            },
            &token);
        EXPECT_EQ(view->Navigate(target), S_OK);
        EXPECT_TRUE(RunLoopUntil([&] { return completed; }));
        view->remove_NavigationCompleted(token);
        return success;
    }

    HWND top = nullptr;
    std::vector<std::string> log;  // the runtime's debug-log lines
    std::shared_ptr<WebRuntime> runtime;
    std::shared_ptr<ICoreWebView2Controller> controller;
    std::shared_ptr<ICoreWebView2> view;
};

}  // namespace ostrel::web::test
