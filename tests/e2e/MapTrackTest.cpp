// The map panel in use: the map buttons and the page shown agree, and the
// page draws the track of the recording that plays and nothing else.
//
// The stories give the card's clips GPS logs of their own: a clip parked in
// Shenzhen, one driving east through Sydney, one without GPS. The pages load
// no tiles here (no network), so the map panel shows the plain background,
// the track's orange line and the position's blue marker, which the view
// keeps in the middle of the panel.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/support/MapLook.h"
#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kShenzhenClip = 6;  // DCIM/VIDEO/Front/2024_0315_081500.ts
constexpr int kSydneyClip = 8;    // DCIM/VIDEO/Front/2024_0315_081510.mov
constexpr int kClipWithoutGps = 10;  // DCIM/VIDEO/Front/2024_0315_081520.mov, its GPS files removed
constexpr const char* kShenzhenGps = "DCIM/GPS_LOG/2024_0315_081500";
constexpr const char* kSydneyGps = "DCIM/GPS_LOG/2024_0315_081510";
constexpr const char* kRemovedGps = "DCIM/GPS_LOG/2024_0315_081520";
constexpr const char* kChinaPage = "assets/baidu.html";
constexpr const char* kWorldPage = "assets/google.html";

// ddmm.mmmm (degrees digits wide) and its hemisphere letter.
std::string NmeaAngle(double degrees, int degreeDigits, char positive, char negative, char& hemisphere) {
    hemisphere = degrees < 0 ? negative : positive;
    const double magnitude = std::fabs(degrees);
    const int whole = static_cast<int>(magnitude);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%07.4f", degreeDigits, whole, (magnitude - whole) * 60.0);
    return text;
}

// A GPS log of one RMC sentence a second from (lon, lat), moving east by
// `eastMetresPerSecond`, and its index (1000 ms steps).
void WriteGps(const std::string& base, double lon, double lat, double eastMetresPerSecond) {
    constexpr int kSeconds = 30;
    const double pi = std::acos(-1.0);
    std::string log;
    std::vector<uint32_t> offsets;
    for (int t = 0; t <= kSeconds; ++t) {
        const double east = lon + t * eastMetresPerSecond / (111320.0 * std::cos(lat * pi / 180.0));
        char ns = 0, ew = 0;
        const std::string latText = NmeaAngle(lat, 2, 'N', 'S', ns);
        const std::string lonText = NmeaAngle(east, 3, 'E', 'W', ew);
        char body[160];
        std::snprintf(body, sizeof body, "GPRMC,0815%02d,A,%s,%c,%s,%c,%05.1f,090.0,150324,,,A", t, latText.c_str(),
                      ns, lonText.c_str(), ew, eastMetresPerSecond * 3.6 / 1.852);
        unsigned checksum = 0;
        for (const char* c = body; *c; ++c) checksum ^= static_cast<unsigned char>(*c);
        char line[200];
        std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, checksum);
        offsets.push_back(static_cast<uint32_t>(log.size()));
        log += line;
    }
    offsets.push_back(static_cast<uint32_t>(log.size()));
    std::ofstream(base + ".log", std::ios::binary) << log;
    std::ofstream index(base + ".index", std::ios::binary);
    auto put = [&](uint32_t v) {
        const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                               static_cast<char>(v >> 24)};
        index.write(bytes, 4);
    };
    put(1000);
    for (const uint32_t offset : offsets) put(offset);
}

class MapTrackStory : public PlayerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PlayerTest::SetUp());
        WriteGps(CardPath(kShenzhenGps), 113.93, 22.53, 0.0);  // parked
        WriteGps(CardPath(kSydneyGps), 151.2, -33.87, 20.0);  // 72 km/h east
        std::filesystem::remove(CardPath(kRemovedGps) + ".log");
        std::filesystem::remove(CardPath(kRemovedGps) + ".index");
    }

    Rect Map() const { return Layout().MapPanel(); }
    Image MapLook() { return Grab(Map()); }
    bool ShowsMarker() { return ShowsMapMarker(MapLook()); }
    bool ShowsNothing() { return ShowsNoTrackOrMarker(MapLook()); }

    std::set<unsigned long> ShownTopLevels() {
        std::set<unsigned long> ids;
        for (const TopLevel& top : Session().Screen().TopLevels())
            if (top.viewable) ids.insert(top.id);
        return ids;
    }
    // A top-level the player shows that was not there before.
    std::optional<TopLevel> NewBox(const std::set<unsigned long>& before) {
        for (const TopLevel& top : Session().Screen().TopLevels())
            if (top.viewable && !before.count(top.id)) return top;
        return std::nullopt;
    }
};

TEST_F(MapTrackStory, TheChinaButtonPressedWhileNothingPlaysShowsTheChinaPageOnceATrackPlays) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    ASSERT_TRUE(Session().WaitForLog(kWorldPage, 1, Scaled(20s))) << "the world page is not the one at start";

    const std::set<unsigned long> before = ShownTopLevels();
    ClickOn(Window().baiduMap);
    ParkMouse();
    ASSERT_TRUE(Session().WaitUntil([&] { return NewBox(before).has_value(); }, Scaled(10s)))
        << "no \"No Position Data!\" box";
    const TopLevel box = *NewBox(before);
    Session().MoveMouse(box.rect.CenterX(), box.rect.CenterY());
    Session().Key("Return");
    ASSERT_TRUE(Session().WaitUntil([&] { return !NewBox(before).has_value(); }, Scaled(10s)));
    ParkMouse();
    EXPECT_EQ(Session().LogCount(kChinaPage), 0u) << "the page changed while nothing played";

    ASSERT_FALSE(PlayRow(kShenzhenClip).empty());
    EXPECT_TRUE(Session().WaitForLog(kChinaPage, 1, Scaled(15s))) << "the world page stayed under the China button";
    EXPECT_TRUE(Session().WaitUntil([&] { return ShowsMarker(); }, Scaled(15s))) << "no position on the China page";

    // While the track plays each button switches at once.
    ClickOn(Window().googleMap);
    ParkMouse();
    EXPECT_TRUE(Session().WaitForLog(kWorldPage, 2, Scaled(15s)));
    ClickOn(Window().baiduMap);
    ParkMouse();
    EXPECT_TRUE(Session().WaitForLog(kChinaPage, 2, Scaled(15s)));
    EXPECT_FALSE(NewBox(before).has_value()) << "a box while a track plays";
}

TEST_F(MapTrackStory, EachRecordingDrawsOnlyItsOwnTrackAndNoneWithoutGpsOrAfterStop) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    ASSERT_FALSE(PlayRow(kShenzhenClip).empty());
    ASSERT_TRUE(Session().WaitUntil([&] { return ShowsMarker(); }, Scaled(15s))) << "no position in Shenzhen";

    // Sydney, on the other side of the equator: once its own track shows
    // (a line west of the marker, which the view keeps in the middle), no
    // line leads away from it towards Shenzhen, north-west.
    ASSERT_FALSE(PlayRow(kSydneyClip).empty());
    const int middleX = Map().width / 2;
    const int middleY = Map().height / 2;
    ASSERT_TRUE(Session().WaitUntil(
        [&] { return CountPixels(MapLook(), IsTrackPixel, 0, middleY - 6, middleX - 20, middleY + 6) > 10; }, Scaled(20s)))
        << "no track of the Sydney clip";
    const Image sydney = MapLook();
    EXPECT_EQ(CountPixels(sydney, IsTrackPixel, 0, 0, sydney.width, middleY - 20), 0) << "a line across the world";
    EXPECT_TRUE(ShowsMarker());

    // A recording without GPS shows no position and no track.
    ASSERT_FALSE(PlayRow(kClipWithoutGps).empty());
    EXPECT_TRUE(Session().WaitUntil([&] { return ShowsNothing(); }, Scaled(15s)))
        << "the last recording's marker or track stayed";

    // Nor does the map after a stop.
    ASSERT_FALSE(PlayRow(kSydneyClip).empty());
    ASSERT_TRUE(Session().WaitUntil([&] { return ShowsMarker(); }, Scaled(15s)));
    ASSERT_NO_FATAL_FAILURE(StopPlayback());
    EXPECT_TRUE(Session().WaitUntil([&] { return ShowsNothing(); }, Scaled(15s))) << "the track stayed after Stop";
}

}  // namespace
}  // namespace ostrel::e2e
