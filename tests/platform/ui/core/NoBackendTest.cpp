// The window layer never falls back on the headless backend, whose clock
// stands still and whose dialogs answer by themselves: a program that forgot
// to install its backend stops at its first window, saying why.

#include <gtest/gtest.h>

#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

TEST(NoBackend, TheFirstWindowIsAFatalErrorThatSaysWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RegisterTestClasses();
    EXPECT_DEATH(
        {
            SetBackend(nullptr);
            CreateWindowEx(0, kRecClass, "top", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        },
        "no backend installed");
}

}  // namespace
}  // namespace ostrel::ui::test
