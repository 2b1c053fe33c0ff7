// The two map pages in real WebKitGTK, loaded by the map host from the
// assets/ folder the build puts beside this test, on a machine without
// network: they load, positions reach them, the China page shifts positions
// exactly as the player's own conversion does, and hostile messages change
// nothing. The page's state is read through its read-only test hook.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gpsmap/DatumConversion.h"
#include "gpsmap/MapPageHost.h"
#include "tests/gpsmap/FakeMapPanelWindow.h"
#include "tests/platform/web/WebTestSupport.h"

namespace ostrel::test {
namespace {

using web::test::Evaluate;
using web::test::RunLoopUntil;

// Builds a valid fix at the given position with fixed speed and course.
GPSFix Fix(double lon, double lat) {
    GPSFix f;
    f.valid = 1;
    f.lon = lon;
    f.lat = lat;
    f.speed = 50.0;
    f.course = 90.0;
    return f;
}

// NaN and -1 mark values that were not read; they remain when the page's answer cannot be parsed.
struct PageState {
    double lon = NAN;
    double lat = NAN;
    int trackPoints = -1;
};

class MapPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without an X display GTK cannot start, so the test is skipped rather than failed.
        if (!ui::gtk::InitGtk()) GTEST_SKIP() << "no X display";
        ui::SetBackend(ui::gtk::MakeGtkBackend());
        window = std::make_unique<FakeMapPanelWindow>();
        // No Services are given, so the host runs with its default services and loads the real
        // pages.
        host = std::make_unique<CMapPageHost>(*window);
    }
    void TearDown() override {
        host.reset();
        window.reset();
        ui::core::ShutdownWindowLayer();
    }

    // The buttons and m_nMapPage are set to agree before initialising, so the host loads the
    // requested page.
    void ShowPage(int page) {
        window->checked[kBaiduMapPage] = page == kBaiduMapPage;
        window->checked[kGoogleMapPage] = page == kGoogleMapPage;
        host->m_nMapPage = page;
        host->InitializeWebView();
        ASSERT_TRUE(RunLoopUntil([&] { return host->IsNavigationCompleted(); }));
        // A completed navigation alone does not show that the scripts ran; the test hook's
        // presence does.
        ASSERT_EQ(Evaluate(*host->WebView(), "typeof window.mapPageState"), "\"function\"")
            << "the page or its scripts did not load";
    }

    PageState State() {
        PageState s;
        // toPrecision(17) prints each double with enough digits to be read back exactly, and null
        // is written out as text; Evaluate returns the joined string as a JSON string.
        const std::string json = Evaluate(*host->WebView(),
                                          "(function(){var s = mapPageState();"
                                          " return [s.lon === null ? 'null' : s.lon.toPrecision(17),"
                                          " s.lat === null ? 'null' : s.lat.toPrecision(17), s.trackPoints].join(' ');})()");
        // "\"<lon> <lat> <n>\""
        const std::string text = json.size() >= 2 ? json.substr(1, json.size() - 2) : json;
        // %63s leaves room for the terminator in each 64-byte buffer; if fewer than three fields
        // are read, lon and lat stay NaN.
        char lon[64] = {}, lat[64] = {};
        if (std::sscanf(text.c_str(), "%63s %63s %d", lon, lat, &s.trackPoints) == 3) {
            s.lon = std::strtod(lon, nullptr);
            s.lat = std::strtod(lat, nullptr);
        }
        return s;
    }

    // Waits until the page holds `points` track points.
    bool WaitForTrack(int points) {
        // Polls the page until trackPoints reads `points`, returning whether that happened.
        return web::test::EvaluateUntil(*host->WebView(), "mapPageState().trackPoints", std::to_string(points));
    }

    std::unique_ptr<FakeMapPanelWindow> window;
    std::unique_ptr<CMapPageHost> host;
};

TEST_F(MapPagesTest, TheWorldPageLoadsOfflineAndDrawsTheTrack) {
    ShowPage(kGoogleMapPage);
    auto& view = *host->WebView();
    // Every script element has either no src or a src that starts with file:, so the page needs no
    // network.
    EXPECT_EQ(Evaluate(view, "Array.from(document.scripts).every(function (s) {"
                             " return !s.src || s.src.indexOf('file:') === 0; })"),
              "true");
    EXPECT_EQ(Evaluate(view, "document.querySelector('.leaflet-control-scale') !== null"), "true");

    const double track[][2] = {{113.508333, 22.54321}, {113.509, 22.5435}, {113.5101, 22.5441}};
    for (const auto& p : track) {
        const GPSFix fix = Fix(p[0], p[1]);
        host->PushGpsToMap(&fix);
    }
    // Waits for all three points before reading, since messages reach the page asynchronously.
    ASSERT_TRUE(WaitForTrack(3));
    const PageState s = State();
    // Each test point has at most six decimals, so the six-decimal message carries it unchanged,
    // and the page stores it without a shift.
    EXPECT_DOUBLE_EQ(s.lon, 113.5101);
    EXPECT_DOUBLE_EQ(s.lat, 22.5441);
    EXPECT_EQ(Evaluate(view, "document.querySelectorAll('.leaflet-overlay-pane canvas').length > 0"), "true");
}

// Each page's policy lets images come from data: and refuses scripts that
// are not its own files. (Remote hosts cannot be told apart offline: every
// remote load fails here, allowed or not.)
void ExpectOnlyItsOwnScripts(ICoreWebView2& view) {
    // Records each policy violation's directive, then adds a data: image and a data: script; the
    // trailing 1 gives Evaluate a value to return.
    ASSERT_EQ(Evaluate(view, "window.refused = []; window.loaded = {};"
                             "document.addEventListener('securitypolicyviolation', function (e) {"
                             " window.refused.push(e.effectiveDirective); });"
                             "var i = document.createElement('img');"
                             "i.onload = function () { window.loaded.img = true; };"
                             "i.src = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';"
                             "document.body.appendChild(i);"
                             "var s = document.createElement('script'); s.src = 'data:text/javascript,window.ran=1';"
                             "document.body.appendChild(s); 1"),
              "1");
    EXPECT_TRUE(web::test::EvaluateUntil(view, "window.loaded.img === true", "true")) << "a data: image refused";
    // Engines report a refused script element under either directive name; the first name is
    // waited for, and the second is read once.
    EXPECT_TRUE(web::test::EvaluateUntil(view, "window.refused.join()", "\"script-src-elem\"") ||
                Evaluate(view, "window.refused.join()") == "\"script-src\"")
        << Evaluate(view, "window.refused.join()");
    // The data: script never ran.
    EXPECT_EQ(Evaluate(view, "typeof window.ran"), "\"undefined\"");
}

TEST_F(MapPagesTest, TheWorldPageRunsOnlyItsOwnScripts) {
    ShowPage(kGoogleMapPage);
    ExpectOnlyItsOwnScripts(*host->WebView());
}

TEST_F(MapPagesTest, TheChinaPageRunsOnlyItsOwnScripts) {
    ShowPage(kBaiduMapPage);
    ExpectOnlyItsOwnScripts(*host->WebView());
}

TEST_F(MapPagesTest, TheChinaPageShiftsPositionsAsThePlayerDoes) {
    ShowPage(kBaiduMapPage);
    // Inside the box, on its edges, and outside it (left as they are).
    const double points[][2] = {{113.508333, 22.543210}, {116.397128, 39.916527}, {121.473701, 31.230416},
                                {73.55, 3.85},           {135.083, 53.55},        {2.352222, 48.856613},
                                {135.1, 30.0}};
    int n = 0;
    for (const auto& p : points) {
        const GPSFix fix = Fix(p[0], p[1]);
        host->PushGpsToMap(&fix);
        ++n;
        // Waiting for the point count before each read ties the page's state to the point just
        // sent.
        ASSERT_TRUE(WaitForTrack(n));
        const GPSPoint expected = WGS84ToGCJ02(GPSPoint{p[0], p[1]});
        const PageState s = State();
        EXPECT_NEAR(s.lon, expected.lon, 1e-9) << p[0] << ", " << p[1];
        EXPECT_NEAR(s.lat, expected.lat, 1e-9) << p[0] << ", " << p[1];
    }
}

TEST_F(MapPagesTest, HostileMessagesChangeNothing) {
    for (const int page : {kGoogleMapPage, kBaiduMapPage}) {
        ShowPage(page);
        auto& view = *host->WebView();
        const GPSFix first = Fix(10.5, 20.5);
        host->PushGpsToMap(&first);
        ASSERT_TRUE(WaitForTrack(1));

        const char* hostile[] = {
            R"("just a string")",
            R"({"lon":10,"lat":20})",
            R"({"lon":"NaN","lat":"20"})",
            R"({"lon":"1e3","lat":"20"})",
            R"({"lon":"181","lat":"20"})",
            R"({"lon":"10","lat":"-90.5"})",
            R"({"lon":"99999999999999999999","lat":"1"})",
            R"({"lon":"0x10","lat":"1"})",
            R"({"lon":" 10","lat":"1"})",
            R"({"lon":"","lat":""})",
            R"({"lon":{"lon":"1"},"lat":"1"})",
            R"({"lon":["1"],"lat":"1"})",
            R"({"lat":"1"})",
            R"([["10","20"]])",
            R"(null)",
            R"({"lon":"<img src=x onerror=alert(1)>","lat":"1"})",
            R"({"__proto__":{"lon":"1","lat":"1"}})",
        };
        // The hostile messages skip the host and go straight to the view's message channel.
        for (const char* message : hostile) EXPECT_EQ(view.PostWebMessageAsJson(message), S_OK) << message;
        // A valid message last: once it is in, every hostile one before it has been handled.
        EXPECT_EQ(view.PostWebMessageAsJson(R"({"lon":"11.000000","lat":"21.000000"})"), S_OK);
        ASSERT_TRUE(WaitForTrack(2)) << "page " << page;
        // No element was created from the HTML sent as a coordinate.
        EXPECT_EQ(Evaluate(view, "document.querySelectorAll('img[src=\"x\"]').length"), "0");
        // A fresh host over the same window gives the next page its own initialisation.
        host.reset();
        host = std::make_unique<CMapPageHost>(*window);
    }
}

// What the page holds: the points of each segment that has any, and the marker.
std::string TrackOf(ICoreWebView2& view) {
    // A JSON string of each segment's point count, joined by commas, then " marker" when a marker
    // exists.
    return Evaluate(view, "mapPageState().segmentPoints.join() + (mapPageState().marker ? ' marker' : '')");
}

TEST_F(MapPagesTest, EachPageClearsAndBreaksItsTrackWhenTold) {
    for (const int page : {kGoogleMapPage, kBaiduMapPage}) {
        ShowPage(page);
        auto& view = *host->WebView();
        const GPSFix shenzhen[] = {Fix(113.9, 22.5), Fix(113.91, 22.51)};
        for (const GPSFix& fix : shenzhen) host->PushGpsToMap(&fix);
        host->BreakTrack();
        // Two fixes, two breaks, one fix should give segments of 2 and 1, not 2, 0 and 1.
        host->BreakTrack();  // a second break starts no empty segment
        const GPSFix later = Fix(113.95, 22.55);
        host->PushGpsToMap(&later);
        ASSERT_TRUE(WaitForTrack(3));
        EXPECT_EQ(TrackOf(view), "\"2,1 marker\"") << "page " << page;

        host->ClearTrack();
        ASSERT_TRUE(WaitForTrack(0));
        EXPECT_EQ(TrackOf(view), "\"\"") << "page " << page;
        // Clearing also forgets the last position.
        EXPECT_EQ(Evaluate(view, "mapPageState().lon === null && mapPageState().lat === null"), "true");

        const GPSFix sydney = Fix(151.2, -33.9);
        host->PushGpsToMap(&sydney);
        ASSERT_TRUE(WaitForTrack(1));
        // After clearing, the next fix starts a single new segment with its marker.
        EXPECT_EQ(TrackOf(view), "\"1 marker\"") << "page " << page;
        host.reset();
        host = std::make_unique<CMapPageHost>(*window);
    }
}

TEST_F(MapPagesTest, OnlyTheExactTrackCommandsChangeTheTrack) {
    ShowPage(kGoogleMapPage);
    auto& view = *host->WebView();
    const GPSFix first[] = {Fix(10.5, 20.5), Fix(10.6, 20.6)};
    for (const GPSFix& fix : first) host->PushGpsToMap(&fix);
    ASSERT_TRUE(WaitForTrack(2));

    const char* hostile[] = {
        R"("clear")",
        R"(["track","clear"])",
        R"({"track":"CLEAR"})",
        R"({"track":" clear"})",
        R"({"Track":"clear"})",
        R"({"track":"clear","extra":1})",
        R"({"track":"break","lat":"1"})",
        R"({"track":["clear"]})",
        R"({"track":{"toString":"clear"}})",
        R"({"track":null})",
        R"({"track":"toString"})",
        R"({"track":"constructor"})",
        R"({"track":"hasOwnProperty"})",
        R"({"track":"__proto__"})",
        R"({"__proto__":{"track":"clear"}})",
    };
    // None of these near-misses clears or breaks the track.
    for (const char* message : hostile) EXPECT_EQ(view.PostWebMessageAsJson(message), S_OK) << message;
    const GPSFix last = Fix(10.7, 20.7);
    host->PushGpsToMap(&last);
    ASSERT_TRUE(WaitForTrack(3));
    // One unbroken segment of three points shows that nothing was cleared or broken.
    EXPECT_EQ(TrackOf(view), "\"3 marker\"");
}

TEST_F(MapPagesTest, BreaksWithoutEndKeepABoundedTrack) {
    ShowPage(kGoogleMapPage);
    auto& view = *host->WebView();
    // Each position in a segment of its own: the oldest segments go first.
    for (int i = 0; i < 700; ++i) {
        const GPSFix fix = Fix(10.0 + i * 0.0001, 20.0);
        host->PushGpsToMap(&fix);
        host->BreakTrack();
    }
    const GPSFix last = Fix(11.0, 20.0);
    host->PushGpsToMap(&last);
    ASSERT_TRUE(web::test::EvaluateUntil(view, "mapPageState().segments", "500"));
    EXPECT_EQ(Evaluate(view, "mapPageState().trackPoints"), "500");
}

}  // namespace
}  // namespace ostrel::test
