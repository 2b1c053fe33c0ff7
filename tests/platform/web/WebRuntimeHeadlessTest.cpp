// The web runtime without a display or without its engine module: it makes
// no environment and says so as a missing engine, which the map panel passes
// over silently (and, for a missing module, answers by installing the engine).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/web/WebView.h"

namespace ostrel::web {
namespace {

TEST(WebRuntimeHeadlessTest, WithoutADisplayThereIsNoEngineToShowPagesWith) {
    auto runtime = MakeWebKitRuntime(OSTREL_WEB_ENGINE_MODULE);
    bool ran = false;
    EXPECT_EQ(runtime->CreateEnvironment([&](HRESULT, std::shared_ptr<ICoreWebView2Environment>) {
        ran = true;
        return S_OK;
    }), kWebRuntimeNotFound);
    EXPECT_FALSE(ran);
    std::string version;
    EXPECT_EQ(runtime->GetAvailableBrowserVersionString(&version), S_OK) << "the engine itself is installed";
    EXPECT_FALSE(version.empty());
}

TEST(WebRuntimeHeadlessTest, AModuleThatDoesNotLoadIsAMissingEngineAndTheLogSaysWhy) {
    // Not a shared object: the loader refuses it, as it refuses the module
    // whose engine library is missing or empty.
    const std::string notAModule = ::testing::TempDir() + "/ostrel-webkit-empty.so";
    std::FILE* empty = std::fopen(notAModule.c_str(), "w");
    ASSERT_NE(empty, nullptr);
    std::fclose(empty);
    struct RemoveAtEnd {
        const std::string& path;
        ~RemoveAtEnd() { std::remove(path.c_str()); }
    } removeAtEnd{notAModule};
    for (const std::string& path : {std::string("/nonexistent/ostrel-webkit.so"), notAModule}) {
        std::vector<std::string> lines;
        auto runtime = MakeWebKitRuntime(path, [&](const std::string& line) { lines.push_back(line); });
        std::string version = "unchanged";
        EXPECT_EQ(runtime->GetAvailableBrowserVersionString(&version), kWebRuntimeNotFound) << path;
        EXPECT_EQ(version, "unchanged");
        EXPECT_EQ(runtime->CreateEnvironment([](HRESULT, std::shared_ptr<ICoreWebView2Environment>) { return S_OK; }),
                  kWebRuntimeNotFound);
        ASSERT_FALSE(lines.empty()) << path;
        EXPECT_NE(lines.front().find("did not load"), std::string::npos) << lines.front();
    }
}

}  // namespace
}  // namespace ostrel::web
