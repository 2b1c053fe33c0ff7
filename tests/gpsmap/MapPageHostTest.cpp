// The map page host over a fake web view and a headless player window: the
// order in which the view is made and the page loaded, what the user is told
// when a step fails, the two map buttons, and which positions reach the page.

#include "gpsmap/MapPageHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gpsmap/DatumConversion.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/dialogs/ShellDialogs.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "tests/gpsmap/FakeMapPanelWindow.h"
#include "tests/gpsmap/FakeWebView.h"

namespace ostrel::test {
namespace {

using ostrel::web::InstallOutcome;

// The module directory handed to the host through Services; the two page paths below sit in its
// assets folder, and the tests compare the fake view's "navigate <path>" records against them.
constexpr const char* kModuleDir = "/opt/ostrel";
constexpr const char* kGooglePath = "/opt/ostrel/assets/google.html";
constexpr const char* kBaiduPath = "/opt/ostrel/assets/baidu.html";

// Builds a fix marked valid at the given position; speed and course only fill the record, since
// the posted text checked below carries just lon and lat.
GPSFix Fix(double lon, double lat, double speed = 41.44, double course = 90.0) {
    GPSFix f;
    f.valid = 1;
    f.lon = lon;
    f.lat = lat;
    f.speed = speed;
    f.course = course;
    return f;
}

class MapPageHostTest : public ::testing::Test {
protected:
    // The headless backend must be installed before any window is made, and the scripted dialogs
    // record each message box request instead of showing it, so Messages() can read them back.
    void SetUp() override {
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        dialogs = &ui::UseScriptedShellDialogs();
        window = std::make_unique<FakeMapPanelWindow>();
        // Every fake made from the runtime records into the one shared `calls` list, which gives a
        // single ordered trace across runtime, environment, controller and view; `calls` is
        // declared first, so it outlives them.
        runtime = std::make_shared<FakeRuntime>(calls);
        MakeHost();
    }
    // The host holds a reference to *window, so it is destroyed first; the window layer is shut
    // down last, after both.
    void TearDown() override {
        host.reset();
        window.reset();
        ui::core::ShutdownWindowLayer();
    }

    // The old host is destroyed before the new one is built, so only one host is ever attached to
    // the window; makeInstaller hands back the same installer on every call, or null by default.
    void MakeHost(std::shared_ptr<web::RuntimeInstaller> installer = nullptr) {
        host.reset();
        CMapPageHost::Services services;
        services.runtime = runtime;
        services.makeInstaller = [installer] { return installer; };
        services.moduleDirectory = [] { return std::string(kModuleDir); };
        host = std::make_unique<CMapPageHost>(*window, services);
    }

    // Initialises and completes the environment and the controller.
    std::shared_ptr<FakeController> ShowMap() {
        // Delivers the environment completion and then the controller completion, returning the
        // controller; the page's navigation is left incomplete, so positions are not yet posted.
        host->InitializeWebView();
        environment = runtime->Complete();
        return environment->Complete();
    }

    // The text of each message box request, in the order the host asked for them.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& r : dialogs->messageRequests) out.push_back(r.text);
        return out;
    }

    WebCalls calls;
    ui::ScriptedShellDialogs* dialogs = nullptr;
    std::unique_ptr<FakeMapPanelWindow> window;
    std::shared_ptr<FakeRuntime> runtime;
    std::shared_ptr<FakeEnvironment> environment;
    std::unique_ptr<CMapPageHost> host;
};

TEST_F(MapPageHostTest, MakesTheViewThenLoadsTheCheckedPageAndPlacesItOverTheMapColumn) {
    ShowMap();

    // The view is first given an empty rectangle, gets its navigation handler, navigates to
    // kGooglePath with the window's default buttons, and only after that call is it placed at its
    // final rectangle.
    const std::vector<std::string> expected = {
        "environment",        "controller",         "settings.script",  "settings.dialogs",
        "settings.messages",  "bounds 0,0,0,0",     "navigation-handler", std::string("navigate ") + kGooglePath,
        "bounds 1088,85,1696,850"};
    EXPECT_EQ(calls.calls, expected);
    // The environment is created with the player window's handle as the parent of the view.
    EXPECT_EQ(environment->parent, window->wnd.GetSafeHwnd());
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(host->Components().size(), 1u);
}

TEST_F(MapPageHostTest, TheBaiduButtonsFlagPicksTheBaiduPage) {
    // Both flags are set so that the page comes only from the window's checked buttons.
    window->checked[kBaiduMapPage] = true;
    window->checked[kGoogleMapPage] = false;
    ShowMap();
    EXPECT_EQ(calls.Count(std::string("navigate ") + kBaiduPath), 1);
}

TEST_F(MapPageHostTest, AFailedLoadStartLeavesTheViewUnplaced) {
    host->InitializeWebView();
    environment = runtime->Complete();
    // Wraps the pending controller handler so the view's navigate call fails before the host's own
    // handler runs; only the initial empty rectangle is then recorded, never the final placement.
    environment->pending = [handler = std::move(environment->pending)](HRESULT r, auto c) {
        std::static_pointer_cast<FakeController>(c)->view->navigateResult = E_FAIL;
        return handler(r, c);
    };
    environment->Complete();
    // Starting("bounds") keeps only the recorded calls that begin with "bounds".
    EXPECT_EQ(calls.Starting("bounds"), std::vector<std::string>{"bounds 0,0,0,0"});
}

// One row of the failure table: the answer and the object passed at each of the two asynchronous
// steps, and what the user should see afterwards.
struct FailureCase {
    const char* name;
    HRESULT environmentCall;     // CreateEnvironment's own answer
    HRESULT environmentResult;   // the environment completion's code
    // Whether the environment completion passes an environment object at all.
    bool withEnvironment;
    HRESULT controllerResult;
    // Whether the controller completion passes a controller object.
    bool withController;
    const char* message;         // null: nothing shown
    // Whether Components() should hold exactly one view at the end.
    bool viewMade;
};

// Lets gtest print a parameter by its name alone.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MapPageHostFailureTest : public MapPageHostTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MapPageHostFailureTest, TellsTheUserWhichStepFailed) {
    const FailureCase& c = GetParam();
    // Set before InitializeWebView, so it decides the synchronous answer of the environment
    // request.
    runtime->createResult = c.environmentCall;
    host->InitializeWebView();
    // A failed synchronous call leaves no completion queued, so there is nothing to run.
    if (SUCCEEDED(c.environmentCall)) {
        environment = runtime->Complete(c.environmentResult, c.withEnvironment);
        // The controller step runs only if an environment came back and the host actually asked it
        // for a controller.
        if (environment && environment->pending) environment->Complete(c.controllerResult, c.withController);
    }
    if (c.message) {
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    } else {
        EXPECT_TRUE(Messages().empty());
    }
    EXPECT_EQ(host->Components().size(), c.viewMade ? 1u : 0u);
}

// kWebRuntimeNotFound is silent both as the synchronous answer and as the later completion code;
// every other failure names its step, "Failed to create webview environment" or "Failed to create
// webview", and only EverythingWorks leaves a view.
INSTANTIATE_TEST_SUITE_P(
    Steps, MapPageHostFailureTest,
    ::testing::Values(
        FailureCase{"EnvironmentCallFails", E_FAIL, S_OK, true, S_OK, true, "Failed to create webview environment",
                    false},
        FailureCase{"NoEngineIsPassedOverSilently", kWebRuntimeNotFound, S_OK, true, S_OK, true, nullptr, false},
        FailureCase{"EnvironmentFailsLater", S_OK, E_FAIL, false, S_OK, true, "Failed to create webview environment",
                    false},
        FailureCase{"NoEnvironmentDespiteSuccess", S_OK, S_OK, false, S_OK, true,
                    "Failed to create webview environment", false},
        FailureCase{"NoEngineLaterIsSilentToo", S_OK, kWebRuntimeNotFound, false, S_OK, true, nullptr, false},
        FailureCase{"ControllerFails", S_OK, S_OK, true, E_FAIL, false, "Failed to create webview", false},
        FailureCase{"NoControllerDespiteSuccess", S_OK, S_OK, true, S_OK, false, "Failed to create webview", false},
        FailureCase{"EverythingWorks", S_OK, S_OK, true, S_OK, true, nullptr, true}),
    [](const auto& test) { return std::string(test.param.name); });

// The controller request is refused synchronously rather than through a failed completion, and the
// message is the same as for a failed controller completion.
TEST_F(MapPageHostTest, AControllerThatCannotBeRequestedIsReported) {
    host->InitializeWebView();
    // Wraps the first queued runtime completion so that, before it runs, the environment is set to
    // refuse the controller request with E_INVALIDARG.
    runtime->pending.front() = [inner = runtime->pending.front()](HRESULT r, auto e) {
        std::static_pointer_cast<FakeEnvironment>(e)->createResult = E_INVALIDARG;
        return inner(r, e);
    };
    runtime->Complete();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to create webview"});
}

TEST_F(MapPageHostTest, PositionsWaitForThePage) {
    auto controller = ShowMap();
    const GPSFix fix = Fix(113.5083333, 22.54321, 41.44, 90.0);

    host->PushGpsToMap(&fix);
    EXPECT_TRUE(controller->view->posted.empty());

    // Passing false completes the navigation as failed; the host still treats the page as done and
    // starts posting.
    controller->view->CompleteNavigation(false);  // a page that failed still completed
    host->PushGpsToMap(&fix);
    // Six decimals each, as text: 113.5083333 becomes "113.508333" and 22.54321 is padded to
    // "22.543210".
    EXPECT_EQ(controller->view->posted, std::vector<std::string>{R"({"lon":"113.508333","lat":"22.543210"})"});
}

TEST_F(MapPageHostTest, ANullFixDoesNothing) {
    auto controller = ShowMap();
    controller->view->CompleteNavigation();
    // A null fix posts nothing, even to a loaded page.
    host->PushGpsToMap(nullptr);
    EXPECT_TRUE(controller->view->posted.empty());
}

TEST_F(MapPageHostTest, TheOtherMapButtonReloadsAndHoldsPositionsUntilTheNewPageIsDone) {
    auto controller = ShowMap();
    controller->view->CompleteNavigation();
    // The current page is set directly so the button for the other page is a real change.
    host->m_nMapPage = kGoogleMapPage;

    host->OnBnClickedBaiduMap();
    EXPECT_EQ(host->m_nMapPage, kBaiduMapPage);
    EXPECT_TRUE(window->checked[kBaiduMapPage]);
    EXPECT_FALSE(window->checked[kGoogleMapPage]);
    // Both buttons are redrawn, the old page's first and then the new one's.
    EXPECT_EQ(window->invalidatedButtons, (std::vector<int>{kGoogleMapPage, kBaiduMapPage}));
    EXPECT_EQ(calls.Count(std::string("navigate ") + kBaiduPath), 1);
    // The switch clears the completed flag, so positions are held until the new page finishes.
    EXPECT_FALSE(host->IsNavigationCompleted());

    const GPSFix fix = Fix(113.5, 22.5);
    host->PushGpsToMap(&fix);
    EXPECT_TRUE(controller->view->posted.empty());
    controller->view->CompleteNavigation();
    host->PushGpsToMap(&fix);
    EXPECT_EQ(controller->view->posted.size(), 1u);
    EXPECT_TRUE(Messages().empty());
}

// Six switches reuse the one navigation-completed handler registered on the view, and that handler
// still sets the flag after all of them.
TEST_F(MapPageHostTest, NavigationCompletedIsRegisteredOncePerViewNotOncePerSwitch) {
    auto controller = ShowMap();
    controller->view->CompleteNavigation();
    ASSERT_EQ(controller->view->HandlerCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        host->OnBnClickedBaiduMap();
        host->OnBnClickedGoogleMap();
    }
    EXPECT_EQ(controller->view->HandlerCount(), 1u);
    controller->view->CompleteNavigation();
    EXPECT_TRUE(host->IsNavigationCompleted());
}

// The button of the page already shown records no call, redraws no button and shows no message.
TEST_F(MapPageHostTest, TheButtonOfThePageShownDoesNothingAtAll) {
    ShowMap();
    host->m_nMapPage = kGoogleMapPage;
    const size_t before = calls.calls.size();
    host->OnBnClickedGoogleMap();
    EXPECT_EQ(calls.calls.size(), before);
    EXPECT_TRUE(window->invalidatedButtons.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MapPageHostTest, WithoutAGpsTrackTheButtonsSwitchButThePageStays) {
    ShowMap();
    host->m_nMapPage = kGoogleMapPage;
    // With the GPS timer off there is no track playing, so the switch changes the buttons but not
    // the page.
    window->gpsTimerOn = false;

    host->OnBnClickedBaiduMap();
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Position Data!"});
    EXPECT_TRUE(window->checked[kBaiduMapPage]);
    EXPECT_FALSE(window->checked[kGoogleMapPage]);
    EXPECT_EQ(calls.Count(std::string("navigate ") + kBaiduPath), 0);

    // A second press of the same button adds no second message.
    host->OnBnClickedBaiduMap();  // the same button again: nothing, not even the message
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(MapPageHostTest, AFailedNavigationOnASwitchIsReportedAndPostsNothing) {
    auto controller = ShowMap();
    controller->view->CompleteNavigation();
    host->m_nMapPage = kGoogleMapPage;
    // Every navigate on this view fails from here on.
    controller->view->navigateResult = E_FAIL;

    host->OnBnClickedBaiduMap();
    // The failed switch is reported, and the completed flag stays cleared, so the next fix is
    // held.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Navigate failed!"});
    const GPSFix fix = Fix(113.5, 22.5);
    host->PushGpsToMap(&fix);
    EXPECT_TRUE(controller->view->posted.empty());
}

TEST_F(MapPageHostTest, ASecondInitialisationClosesTheOldViewAndPlacesTheNewOne) {
    auto first = ShowMap();
    // The second ShowMap runs a full new initialisation on the same host.
    auto second = ShowMap();

    EXPECT_TRUE(first->closed);
    EXPECT_FALSE(second->closed);
    ASSERT_EQ(host->Components().size(), 1u);

    // Both rectangles are zeroed so that the next placement shows which view ResizeViews touches:
    // only the current one, at the same left and right edges as the first placement.
    first->bounds = RECT{};
    second->bounds = RECT{};
    host->ResizeViews();
    EXPECT_EQ(second->bounds.left, 1088);
    EXPECT_EQ(second->bounds.right, 1696);
    EXPECT_EQ(first->bounds.right, 0);
}

TEST_F(MapPageHostTest, CompletionsOfAnEarlierInitialisationAreDropped) {
    // Two requests are queued; runtime->Complete runs the oldest first, so the first completion is
    // the stale one.
    host->InitializeWebView();
    host->InitializeWebView();
    auto stale = runtime->Complete();
    // The host ignores the stale environment and asks it for no controller.
    EXPECT_FALSE(stale->pending);  // no controller asked for
    auto current = runtime->Complete();
    ASSERT_TRUE(current->pending);
    current->Complete();
    EXPECT_EQ(host->Components().size(), 1u);
}

TEST_F(MapPageHostTest, HandlersArrivingAfterTheHostIsGoneDoNothing) {
    host->InitializeWebView();
    // Destroying the host before the completion arrives leaves that completion with no effect.
    host.reset();
    auto late = runtime->Complete();
    EXPECT_FALSE(late->pending);
}

TEST_F(MapPageHostTest, ReleasingClosesTheViewAndDropsLateCompletions) {
    auto controller = ShowMap();
    controller->view->CompleteNavigation();
    // Releasing closes the controller, empties Components() and stops posting.
    host->ReleaseWebView();
    EXPECT_TRUE(controller->closed);
    EXPECT_TRUE(host->Components().empty());
    const GPSFix fix = Fix(113.5, 22.5);
    host->PushGpsToMap(&fix);
    EXPECT_TRUE(controller->view->posted.empty());

    // A request started and then released straight away: its environment completion, arriving
    // later, is ignored.
    host->InitializeWebView();
    host->ReleaseWebView();
    auto late = runtime->Complete();
    EXPECT_FALSE(late->pending) << "an environment that arrives after the release asks for nothing";
}

TEST_F(MapPageHostTest, ThePagesGetMapTypeAnswerPicksTheDatumOnTheGooglePageOnly) {
    auto controller = ShowMap();
    controller->view->CompleteNavigation();
    const GPSFix fix = Fix(113.5, 22.5);
    // The expected texts are built with the same conversion and formatting functions, so no
    // coordinate is written into the test by hand.
    const GPSPoint gcj = WGS84ToGCJ02(GPSPoint{113.5, 22.5});
    const std::string converted = *FormatPositionMessage(gcj.lon, gcj.lat);
    const std::string plain = *FormatPositionMessage(113.5, 22.5);

    host->m_nMapPage = kGoogleMapPage;
    // m_pageScriptObject is still unset here, so the fix is posted as read.
    host->PushGpsToMap(&fix);  // no page script object: as read
    // The page's answer 1 turns on the GCJ-02 shift, but only while kGoogleMapPage is shown.
    host->m_pageScriptObject = [] { return std::optional<int>(1); };
    host->PushGpsToMap(&fix);
    host->m_pageScriptObject = [] { return std::optional<int>(0); };
    host->PushGpsToMap(&fix);
    // On kBaiduMapPage the same answer 1 still posts the plain position.
    host->m_nMapPage = kBaiduMapPage;
    host->m_pageScriptObject = [] { return std::optional<int>(1); };
    host->PushGpsToMap(&fix);

    EXPECT_EQ(controller->view->posted, (std::vector<std::string>{plain, converted, plain, plain}));
}

TEST_F(MapPageHostTest, ASecondInitialisationPostsNothingUntilItsOwnPageHasLoaded) {
    auto first = ShowMap();
    first->view->CompleteNavigation();
    ASSERT_TRUE(host->IsNavigationCompleted());

    // A new initialisation clears the completed flag at once and drops the old view, so WebView()
    // is null until the new controller arrives.
    host->InitializeWebView();
    EXPECT_FALSE(host->IsNavigationCompleted());
    EXPECT_EQ(host->WebView(), nullptr);
    const GPSFix fix = Fix(113.5, 22.5);
    // These calls, made while no view exists, reach neither view.
    host->PushGpsToMap(&fix);
    host->ClearTrack();

    environment = runtime->Complete();
    auto second = environment->Complete();
    // The new view exists but has not loaded its page yet, so the fix is still held.
    host->PushGpsToMap(&fix);
    EXPECT_TRUE(first->view->posted.empty());
    EXPECT_TRUE(second->view->posted.empty());
    second->view->CompleteNavigation();
    host->PushGpsToMap(&fix);
    EXPECT_EQ(second->view->posted.size(), 1u);
}

TEST_F(MapPageHostTest, AfterASwitchWhileNothingPlayedTheFirstFixLoadsTheCheckedPage) {
    auto controller = ShowMap();
    controller->view->CompleteNavigation();
    host->m_nMapPage = kGoogleMapPage;
    window->gpsTimerOn = false;
    // With the GPS timer off the button switches without loading; the host is left with the
    // checked page differing from the loaded one.
    host->OnBnClickedBaiduMap();
    ASSERT_EQ(Messages(), std::vector<std::string>{"No Position Data!"});
    ASSERT_EQ(calls.Count(std::string("navigate ") + kBaiduPath), 0);

    window->gpsTimerOn = true;
    const GPSFix fix = Fix(113.5, 22.5);
    // With the timer back on, the first fix loads the checked page; the second fix does not load
    // it again.
    host->PushGpsToMap(&fix);
    host->PushGpsToMap(&fix);
    EXPECT_EQ(calls.Count(std::string("navigate ") + kBaiduPath), 1);
    // Neither fix is posted: the old page is being replaced and the new one has not loaded.
    EXPECT_TRUE(controller->view->posted.empty()) << "not to the world page, nor before the China page has loaded";
    controller->view->CompleteNavigation();
    host->PushGpsToMap(&fix);
    EXPECT_EQ(controller->view->posted.size(), 1u);

    // While the track plays the other button switches at once, as always.
    host->OnBnClickedGoogleMap();
    // The count is 2: the first load by ShowMap, and this immediate switch back.
    EXPECT_EQ(calls.Count(std::string("navigate ") + kGooglePath), 2);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(MapPageHostTest, APageThatFailedToFollowTheButtonsIsNotAskedForOnEveryFix) {
    auto controller = ShowMap();
    controller->view->CompleteNavigation();
    window->gpsTimerOn = false;
    host->OnBnClickedBaiduMap();
    window->gpsTimerOn = true;
    // Navigation now fails, so the pending page load that the fixes trigger fails too.
    controller->view->navigateResult = E_FAIL;
    const GPSFix fix = Fix(113.5, 22.5);
    for (int i = 0; i < 3; ++i) host->PushGpsToMap(&fix);
    // Three fixes cause only one navigate attempt, and the failure adds no message of its own.
    EXPECT_EQ(calls.Count(std::string("navigate ") + kBaiduPath), 1);
    EXPECT_TRUE(controller->view->posted.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Position Data!"});
}

TEST_F(MapPageHostTest, TrackMessagesReachOnlyALoadedPage) {
    auto controller = ShowMap();
    // Track commands sent while the page is still loading are dropped, not queued.
    host->ClearTrack();
    host->BreakTrack();
    EXPECT_TRUE(controller->view->posted.empty()) << "a page still loading starts empty";

    controller->view->CompleteNavigation();
    host->ClearTrack();
    host->BreakTrack();
    // After the load each command posts its own fixed JSON object, in call order.
    EXPECT_EQ(controller->view->posted, (std::vector<std::string>{R"({"track":"clear"})", R"({"track":"break"})"}));

    host->ReleaseWebView();
    // After release, track commands post nothing.
    host->ClearTrack();
    EXPECT_EQ(controller->view->posted.size(), 2u);
}

// Each case gives the expected text, or nullopt where no message is made.
TEST(PositionMessageTest, IsSixDecimalsOfFiniteCoordinatesWithinTheirRanges) {
    struct Case {
        double lon, lat;
        std::optional<std::string> text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Coordinates are rounded to six decimals and -0.0000004 keeps its minus sign; 180 and -90 are
    // accepted as the bounds, while anything past ±180 or ±90, NaN or an infinity gives no
    // message.
    const Case cases[] = {
        {113.5083333, 22.54321, R"({"lon":"113.508333","lat":"22.543210"})"},
        {-0.0000004, -33.8688, R"({"lon":"-0.000000","lat":"-33.868800"})"},
        {180.0, -90.0, R"({"lon":"180.000000","lat":"-90.000000"})"},
        {0.0000005, 0.0, R"({"lon":"0.000000","lat":"0.000000"})"},
        {180.0000001, 10.0, std::nullopt},
        {10.0, 90.5, std::nullopt},
        {1e300, 10.0, std::nullopt},
        {nan, 10.0, std::nullopt},
        {10.0, -inf, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPositionMessage(c.lon, c.lat), c.text) << c.lon << ", " << c.lat;
}

TEST(PositionMessageTest, IgnoresTheLocalesDecimalComma) {
    // The name is copied into a string, because the C library may overwrite the buffer that
    // setlocale returns on its next call.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // The test is skipped on machines without that locale, where the decimal comma cannot be
    // shown.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    const auto text = FormatPositionMessage(113.5083333, 22.54321);
    // The locale is restored before the check, so what is printed afterwards uses the usual
    // decimal point.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, R"({"lon":"113.508333","lat":"22.543210"})");
}

// The installer thread's body, run on the test's thread: each outcome reaches
// the window as a posted callable, and only there shows or starts anything.
class InstallerOutcomeTest : public MapPageHostTest {
protected:
    // The installer thread's body runs synchronously here; the link carries the window handle, and
    // the host is passed as a weak pointer so that the body can tell when the host is gone.
    void RunInstaller(InstallOutcome outcome) {
        auto link = std::make_shared<InstallerLink>();
        link->SetWindow(window->wnd.GetSafeHwnd());
        auto self = std::make_shared<CMapPageHost*>(host.get());
        const DWORD code = CMapPageHost::InstallWebViewRuntimeThread(std::make_shared<FakeInstaller>(outcome), link,
                                                                     std::weak_ptr<CMapPageHost*>(self));
        // The thread's exit code is the outcome's numeric value.
        EXPECT_EQ(code, static_cast<DWORD>(outcome));
        EXPECT_TRUE(Messages().empty()) << "shown before the window's own thread ran it";
        // Only the pump runs the callable posted to the window, and only then does it show
        // anything.
        ui::PumpPendingMessages();
    }
};

TEST_F(InstallerOutcomeTest, AFailedDownloadIsShownByTheWindow) {
    RunInstaller(InstallOutcome::PackageUnavailable);
    ASSERT_EQ(dialogs->messageRequests.size(), 1u);
    EXPECT_EQ(dialogs->messageRequests[0].text, "WebView Bootstrapper failled to download");
    EXPECT_EQ(dialogs->messageRequests[0].caption, "WebView Bootstrapper Download status");
    // This message box has no owner window.
    EXPECT_EQ(dialogs->messageRequests[0].owner, nullptr);
}

TEST_F(InstallerOutcomeTest, AFailedInstallationIsShownByTheWindow) {
    RunInstaller(InstallOutcome::InstallFailed);
    ASSERT_EQ(dialogs->messageRequests.size(), 1u);
    EXPECT_EQ(dialogs->messageRequests[0].text, "WebView Runtime failed to Install");
    EXPECT_EQ(dialogs->messageRequests[0].caption, "WebView Runtime Installation status");
}

TEST_F(InstallerOutcomeTest, AnInstalledEngineMakesTheViewAgain) {
    RunInstaller(InstallOutcome::Installed);
    // An installed engine makes the host request an environment once, starting the view again.
    EXPECT_EQ(calls.Count("environment"), 1);
}

TEST_F(InstallerOutcomeTest, AnOutcomeForAClosedWindowIsDropped) {
    auto link = std::make_shared<InstallerLink>();
    link->SetWindow(window->wnd.GetSafeHwnd());
    // Destroyed before the outcome is posted, the window never receives it.
    window->wnd.DestroyWindow();
    CMapPageHost::InstallWebViewRuntimeThread(std::make_shared<FakeInstaller>(InstallOutcome::PackageUnavailable),
                                              link, {});
    ui::PumpPendingMessages();
    EXPECT_TRUE(Messages().empty());
}

// Runs the loop until `done` holds, for at most a few seconds.
template <typename Done>
bool PumpUntil(Done done) {
    // Gives up after ten seconds and returns false, so a caller's ASSERT fails instead of hanging;
    // the yield lets the installer thread run between pumps.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ui::PumpPendingMessages();
        std::this_thread::yield();
    }
    return true;
}

TEST_F(MapPageHostTest, WithTheEngineInstalledNoInstallerRuns) {
    auto installer = std::make_shared<FakeInstaller>(InstallOutcome::Installed);
    MakeHost(installer);
    // The runtime's version query succeeds by default, so the probe finds an engine and starts no
    // installer thread.
    host->ProbeWebViewRuntime();
    EXPECT_FALSE(host->IsInstallerRunning());
    EXPECT_EQ(installer->installs.load(), 0);
}

TEST_F(MapPageHostTest, WithoutAnEngineTheInstallerRunsAndTheViewIsMadeAgain) {
    // The version query and the environment request both answer that no engine is installed.
    runtime->versionResult = kWebRuntimeNotFound;
    runtime->createResult = kWebRuntimeNotFound;
    auto installer = std::make_shared<FakeInstaller>(InstallOutcome::Installed);
    MakeHost(installer);

    host->ProbeWebViewRuntime();
    EXPECT_TRUE(host->IsInstallerRunning());
    host->InitializeWebView();  // the window's start-up: silent without an engine
    EXPECT_TRUE(Messages().empty());

    // Two environment requests: the silent start-up attempt, and the one made after the installer
    // thread reports success.
    ASSERT_TRUE(PumpUntil([&] { return calls.Count("environment") == 2; }));
    EXPECT_EQ(installer->installs.load(), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MapPageHostTest, ClosingBeforeTheWindowExistsEndsTheInstallerThread) {
    // The version probe fails, so an installer thread starts; no window is ever set on its link.
    runtime->versionResult = kWebRuntimeNotFound;
    auto installer = std::make_shared<FakeInstaller>(InstallOutcome::Installed);
    MakeHost(installer);
    host->ProbeWebViewRuntime();
    host.reset();  // joins: the thread gave up waiting for a window
    // The installer thread was cancelled exactly once.
    EXPECT_EQ(installer->cancels.load(), 1);
    ui::PumpPendingMessages();
    // The cancelled thread posts nothing that would start the view.
    EXPECT_EQ(calls.Count("environment"), 0);
}

}  // namespace
}  // namespace ostrel::test
