// The web view over real WebKitGTK: completions come later through the queue,
// the view takes the rectangle it is given, navigation reports its end (also
// when the page is missing), messages reach the page as parsed data and
// nothing else, and a closed view refuses every call.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "platform/os/Files.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "tests/platform/web/WebTestSupport.h"

namespace ostrel::web::test {
namespace {

// A page that keeps every message event's data.
constexpr const char* kRecordingPage = R"(<!DOCTYPE html>
<html><body><script>
window.received = [];
window.addEventListener('message', function (e) { window.received.push(e.data); });
</script></body></html>)";

// Adds temporary pages on top of the shared view fixture. Each WritePage makes a fresh folder in
// `dir`, and TearDown removes it after the view is closed.
class WebKitRuntimeTest : public WebViewFixture {
protected:
    std::string WritePage(const char* name, const char* text) {
        char folder[] = "/tmp/ostrel-web-XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer with a unique name. `dir` copies it before the
        // buffer goes out of scope.
        dir = mkdtemp(folder);
        const std::string path = dir + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, so the page is
        // complete before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    void TearDown() override {
        // The base TearDown closes the controller first, so the page is no longer in use when its
        // folder is removed.
        WebViewFixture::TearDown();
        if (!dir.empty()) std::system(("rm -rf " + dir).c_str());
    }
    std::string dir;
};

TEST_F(WebKitRuntimeTest, ReportsTheLinkedEnginesVersion) {
    std::string version;
    ASSERT_EQ(runtime->GetAvailableBrowserVersionString(&version), S_OK);
    // The version must be three dotted numbers, major.minor.micro.
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+)"))) << version;
}

TEST_F(WebKitRuntimeTest, CompletionsNeverRunInsideTheCallThatStartsThem) {
    bool ran = false;
    ASSERT_EQ(runtime->CreateEnvironment([&](HRESULT, std::shared_ptr<ICoreWebView2Environment>) {
        ran = true;
        return S_OK;
    }), S_OK);
    // The completion must not run inside CreateEnvironment. It runs only once RunLoopUntil drives
    // the main loop.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(RunLoopUntil([&] { return ran; }));
}

TEST_F(WebKitRuntimeTest, TheViewTakesItsBoundsAndShowsThePage) {
    MakeView();
    ASSERT_TRUE(NavigateAndWait(WritePage("page.html", kRecordingPage)));

    ASSERT_EQ(controller->put_Bounds(RECT{100, 50, 420, 290}), S_OK);
    // The rectangle {100, 50, 420, 290} is 320 wide and 240 tall. Resizing happens asynchronously,
    // so the page is polled until it reports that size. The value is compared as JSON text, hence
    // the quotes.
    EXPECT_TRUE(EvaluateUntil(*view, "window.innerWidth + 'x' + window.innerHeight", "\"320x240\""))
        << Evaluate(*view, "window.innerWidth + 'x' + window.innerHeight");
    RECT bounds{};
    controller->get_Bounds(&bounds);
    EXPECT_EQ(bounds.right, 420);

    BOOL visible = FALSE;
    controller->put_IsVisible(FALSE);
    controller->get_IsVisible(&visible);
    EXPECT_FALSE(visible);
    controller->put_IsVisible(TRUE);
    controller->get_IsVisible(&visible);
    EXPECT_TRUE(visible);
}

TEST_F(WebKitRuntimeTest, AViewStandsOnlyInWindowsTheGtkBackendShows) {
    std::shared_ptr<ICoreWebView2Environment> environment;
    runtime->CreateEnvironment([&](HRESULT, std::shared_ptr<ICoreWebView2Environment> e) {
        environment = e;
        return S_OK;
    });
    ASSERT_TRUE(RunLoopUntil([&] { return environment != nullptr; }));
    // The environment was made under the gtk backend. The window created after the switch to
    // headless is never shown by gtk, so controller creation fails at once with E_FAIL and never
    // calls back.
    ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
    HWND offscreen = CreateWindowEx(0, "WebTestTop", "offscreen", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                    nullptr, nullptr, nullptr);
    bool ran = false;
    EXPECT_EQ(environment->CreateCoreWebView2Controller(offscreen, [&](HRESULT, auto) {
        ran = true;
        return S_OK;
    }), E_FAIL);
    EXPECT_FALSE(ran);
}

TEST_F(WebKitRuntimeTest, AMissingPageStillCompletesItsNavigationUnsuccessfully) {
    MakeView();
    // A missing file still fires NavigationCompleted, with isSuccess false, so waits end.
    EXPECT_FALSE(NavigateAndWait("/nonexistent/ostrel/page.html"));
    // A relative path is refused at the call itself, before any navigation starts.
    EXPECT_EQ(view->Navigate("relative/page.html"), E_INVALIDARG);
}

TEST_F(WebKitRuntimeTest, MessagesArriveAsParsedDataAndOnlyValidJsonArrives) {
    MakeView();
    ASSERT_TRUE(NavigateAndWait(WritePage("page.html", kRecordingPage)));

    EXPECT_EQ(view->PostWebMessageAsJson(R"({"lon":"113.508333","lat":"22.543210"})"), S_OK);
    EXPECT_EQ(view->PostWebMessageAsJson("{ not json"), S_OK);
    EXPECT_EQ(view->PostWebMessageAsJson(R"("</script><b>x</b>'); window.hacked = 1; ('")"), S_OK);
    // Three posts each return S_OK, but the invalid JSON is dropped, so only two messages arrive.
    ASSERT_TRUE(EvaluateUntil(*view, "window.received.length", "2"));
    EXPECT_EQ(Evaluate(*view, "window.received"),
              R"([{"lon":"113.508333","lat":"22.543210"},"</script><b>x</b>'); window.hacked = 1; ('"])");
    // The string that looks like script arrives as plain data and is never run, so `window.hacked`
    // stays undefined.
    EXPECT_EQ(Evaluate(*view, "typeof window.hacked"), "\"undefined\"");
}

TEST_F(WebKitRuntimeTest, WebMessagesCanBeSwitchedOff) {
    MakeView();
    std::shared_ptr<ICoreWebView2Settings> settings;
    ASSERT_EQ(view->get_Settings(&settings), S_OK);
    settings->put_IsWebMessageEnabled(FALSE);
    // With web messages switched off, posting fails outright and does not silently drop the
    // message.
    EXPECT_EQ(view->PostWebMessageAsJson("{}"), E_FAIL);
}

TEST_F(WebKitRuntimeTest, AClosedViewRefusesEveryCall) {
    MakeView();
    int completions = 0;
    EventRegistrationToken token = 0;
    // The handler is registered before Navigate, so any completion that got through would be
    // counted.
    view->add_NavigationCompleted([&](ICoreWebView2*, const NavigationCompletedArgs&) {
        ++completions;
        return S_OK;
    }, &token);
    view->Navigate(WritePage("page.html", kRecordingPage));
    ASSERT_EQ(controller->Close(), S_OK);
    // A second Close is accepted and also returns S_OK.
    EXPECT_EQ(controller->Close(), S_OK);

    EXPECT_EQ(controller->put_Bounds(RECT{0, 0, 10, 10}), kWebViewClosed);
    EXPECT_EQ(view->Navigate("/tmp/x.html"), kWebViewClosed);
    EXPECT_EQ(view->PostWebMessageAsJson("{}"), kWebViewClosed);
    std::shared_ptr<ICoreWebView2> again;
    EXPECT_EQ(controller->get_CoreWebView2(&again), kWebViewClosed);

    // Whatever is already pending runs now; none of it reaches the handler.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // The loop has been drained with non-blocking iterations, and the navigation started before
    // Close still produced no completion.
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace ostrel::web::test
