// The web engine in a process that never opened a display (a headless run of
// the window layer): it makes no environment and says so as a missing engine,
// which the map panel passes over silently.

#include <gtest/gtest.h>

#include "platform/web/WebView.h"

namespace ostrel::web {
namespace {

TEST(WebRuntimeHeadlessTest, WithoutADisplayThereIsNoEngineToShowPagesWith) {
    auto runtime = MakeWebKitRuntime();
    bool ran = false;
    EXPECT_EQ(runtime->CreateEnvironment([&](HRESULT, std::shared_ptr<ICoreWebView2Environment>) {
        ran = true;
        return S_OK;
    }), kWebRuntimeNotFound);
    EXPECT_FALSE(ran);
    std::string version;
    EXPECT_EQ(runtime->GetAvailableBrowserVersionString(&version), S_OK) << "the engine itself is installed";
}

}  // namespace
}  // namespace ostrel::web
