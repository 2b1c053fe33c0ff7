// The player window's map panel, headless, over a fake web view: start-up
// makes the view over the map column and loads the page its locale picked,
// the two map buttons reach the host, WM_RUN_ASYNC runs on the window, the
// gauges show the speed, and the close closes the view.

#include <memory>
#include <string>
#include <vector>

#include "app/Resource.h"
#include "gpsmap/RunAsync.h"
#include "tests/app/PlayerWindowFixture.h"
#include "tests/gpsmap/FakeWebView.h"

namespace ostrel::app::test {
namespace {

using ostrel::test::FakeController;
using ostrel::test::FakeEnvironment;
using ostrel::test::FakeRuntime;
using ostrel::test::WebCalls;

// Each test gets a fresh fake runtime that logs into `calls`, and the window is built with
// FakeServices, so its map host makes its web view through that fake.
class PlayerWindowMapTest : public PlayerWindowTest {
protected:
    // The module directory is pinned to /opt/ostrel, so page paths such as
    // /opt/ostrel/assets/google.html do not depend on where the test binary lies.
    CMapPageHost::Services FakeServices() {
        CMapPageHost::Services services;
        services.runtime = runtime;
        services.moduleDirectory = [] { return std::string("/opt/ostrel"); };
        return services;
    }

    // Completes the environment and the controller the start-up asked for.
    bool CompleteView() {
        // Nothing is pending until start-up has asked for a view, and returning false then makes
        // Run ask again at the next idle moment. The environment is completed first because the
        // controller is completed from it.
        if (runtime->pending.empty()) return false;
        environment = runtime->Complete();
        controller = environment->Complete();
        return true;
    }

    // Gathers the text of every message box the window has requested. The cast to a reference
    // relies on SetUp having installed the scripted shell dialogs.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& r : dynamic_cast<ui::ScriptedShellDialogs&>(ui::GetShellDialogs()).messageRequests) out.push_back(r.text);
        return out;
    }

    // Declared before runtime because runtime is built from it, and members are initialised in
    // declaration order.
    WebCalls calls;
    std::shared_ptr<FakeRuntime> runtime = std::make_shared<FakeRuntime>(calls);
    // Both stay null until CompleteView runs, so only the steps after it may use them.
    std::shared_ptr<FakeEnvironment> environment;
    std::shared_ptr<FakeController> controller;
};

TEST_F(PlayerWindowMapTest, StartUpPlacesTheViewOverTheMapColumnWithTheWorldPage) {
    CPlayerWindowProbe window(nullptr, FakeServices());
    Run(window, {[&] { return CompleteView(); },
                 [&] {
                     EXPECT_EQ(environment->parent, window.GetSafeHwnd());
                     EXPECT_EQ(calls.Count("navigate /opt/ostrel/assets/google.html"), 1);
                     // Only the latest bounds call is checked. Its 85 and 850 match the video
                     // frame's top and its bottom (85 + 765) in the start-up layout.
                     EXPECT_EQ(calls.Starting("bounds").back(), "bounds 1088,85,1696,850");
                     // The view is still open while the window runs; the check after Run shows
                     // that the WM_CLOSE which Run posts closes it.
                     EXPECT_FALSE(controller->closed);
                     return true;
                 }});
    EXPECT_TRUE(controller->closed) << "the window's close closes the view";
}

TEST_F(PlayerWindowMapTest, TheMapButtonsReachTheHost) {
    CPlayerWindowProbe window(nullptr, FakeServices());
    Run(window, {[&] { return CompleteView(); },
                 [&] {
                     // No recording plays: the buttons switch, the page stays.
                     HWND baidu = ::GetDlgItem(window.GetSafeHwnd(), IDC_BAIDU_MAP);
                     // SendMessage handles the click before it returns, so its effect can be
                     // checked on the next line.
                     window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAIDU_MAP, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(baidu));
                     // The page number goes from 1, its start-up value under the English locale
                     // SetUp sets, to 0, and the user is told that there is no position data.
                     EXPECT_EQ(window.m_mapHost.m_nMapPage, 0);
                     EXPECT_EQ(Messages(), std::vector<std::string>{"No Position Data!"});
                     HWND google = ::GetDlgItem(window.GetSafeHwnd(), IDC_GOOGLE_MAP);
                     window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GOOGLE_MAP, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(google));
                     EXPECT_EQ(window.m_mapHost.m_nMapPage, 1);
                     // Neither click loads a page; only the number changes.
                     EXPECT_EQ(calls.Count("navigate /opt/ostrel/assets/baidu.html"), 0);
                     return true;
                 }});
}

TEST_F(PlayerWindowMapTest, RunAsyncRunsOnTheWindowAndTheGaugesShowTheSpeed) {
    CPlayerWindowProbe window(nullptr, FakeServices());
    bool ran = false;
    Run(window, {[&] {
                     // This step ends at once and the next one polls `ran`, so the call has come
                     // back through the window's own loop.
                     RunAsync(window.GetSafeHwnd(), [&] { ran = true; });
                     return true;
                 },
                 [&] { return ran; },
                 [&] {
                     // 41.44 shows as 41 in both the gauge and the text.
                     window.SetSpeed(41.44);
                     window.SetHeading(100.0);
                     EXPECT_EQ(window.m_speedGauge.m_nSpeed, 41);
                     EXPECT_EQ(window.m_speedGauge.m_nHeadingImage, 0);
                     EXPECT_EQ(window.m_staticSpeed.GetText(), "41");
                     // The gauges stand where the window's own layout puts the dial and compass.
                     const GaugePlaces places = window.m_speedGauge.Places();
                     // The pivot is the dial's centre: 1217 + 160 / 2 = 1297 and 865 + 80 = 945.
                     // The band starts at the video frame's bottom, 850, and its 190 pixels reach
                     // the 1040-pixel work height.
                     EXPECT_EQ(places.dialLeft, 1217);
                     EXPECT_EQ(places.dialTop, 865);
                     EXPECT_EQ(places.compassLeft, 1407);
                     EXPECT_EQ(places.compassTop, 865);
                     EXPECT_EQ(places.pivot.x, 1297);
                     EXPECT_EQ(places.pivot.y, 945);
                     EXPECT_EQ(places.bandTop, 850);
                     EXPECT_EQ(places.bandHeight, 190);
                     return true;
                 }});
}

}  // namespace
}  // namespace ostrel::app::test
