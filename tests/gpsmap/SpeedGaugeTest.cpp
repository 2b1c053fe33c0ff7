// The speed gauge and compass: speed and course tables, the pictures it
// holds, the areas repainted at the places the window gives, and the dial,
// compass and needle as a headless paint draws them.

#include "gpsmap/SpeedGauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "res/ResourceIds.h"
#include "skin/StaticFader.h"
#include "tests/gpsmap/FakeMapPanelWindow.h"
#include "tests/skin/SkinFixtures.h"

namespace ostrel::test {
namespace {

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Where the player window puts the gauges on a 1920 x 1040 work area with the
// skin's sizes; the bottom bar's band runs from 850 to 1040.
constexpr GaugePlaces kPlaces{1217, 865, 1407, 865, POINT{1297, 945}, 850, 190};

// Stand-ins for the skin's pictures, registered under their ids: a clear
// 160 x 160 dial and compass, but an opaque blue east picture, and an opaque
// red 22 x 60 needle.
void RegisterFixturePictures() {
    using ui::test::RegisterPng;
    using ui::test::Solid;
    RegisterPng(IDPNG_SPEED_DIAL, 160, 160, Solid(160, 160, kClear));
    RegisterPng(IDPNG_NEEDLE, 22, 60, Solid(22, 60, kRed));
    const UINT compass[] = {IDPNG_COMPASS_S,  IDPNG_COMPASS_W,  IDPNG_COMPASS_N, IDPNG_COMPASS_NE,
                            IDPNG_COMPASS_SE, IDPNG_COMPASS_SW, IDPNG_COMPASS_NW};
    for (UINT id : compass) RegisterPng(id, 160, 160, Solid(160, 160, kClear));
    RegisterPng(IDPNG_COMPASS_E, 160, 160, Solid(160, 160, kBlue));
}

TEST(SpeedGaugeValuesTest, SpeedIsTruncatedTowardZeroAndNeverOverflows) {
    const struct {
        double speed;
        int kmh;
    } cases[] = {{41.44, 41},
                 {0.9, 0},
                 {300.0, 300},
                 {-0.5, 0},
                 {-7.9, -7},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {1e300, std::numeric_limits<int>::max()},
                 {-1e300, std::numeric_limits<int>::min()}};
    for (const auto& c : cases) EXPECT_EQ(SpeedToWholeKmh(c.speed), c.kmh) << c.speed;
}

TEST(SpeedGaugeValuesTest, NeedleAngleFollowsTheScaleAndStopsAtItsEnds) {
    const struct {
        int speed;
        float angle;
    } cases[] = {{0, 45.0f},    {41, 91.125f},  {120, 180.0f}, {240, 315.0f}, {241, 315.0f},
                 {300, 315.0f}, {INT_MAX, 315.0f}, {-5, 45.0f},  {INT_MIN, 45.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(NeedleAngle(c.speed), c.angle) << c.speed;
}

TEST(SpeedGaugeValuesTest, CourseSectorsUseTheirIntegerBounds) {
    const struct {
        double course;
        int image;
    } cases[] = {{0.0, 3},    {22.0, 3},   {22.5, 4},   {68.0, 4},   {68.4, 0},   {113.0, 0}, {113.5, 5},
                 {158.0, 5},  {158.1, 1},  {203.0, 1},  {203.1, 6},  {248.0, 6},  {248.1, 2}, {293.0, 2},
                 {293.1, 7},  {338.0, 7},  {338.1, 3},  {359.9, 3},  {-10.0, 3},  {720.0, 3},
                 {std::numeric_limits<double>::quiet_NaN(), 3}};
    for (const auto& c : cases) EXPECT_EQ(HeadingImageForCourse(c.course), c.image) << c.course;
}

TEST(SpeedGaugeValuesTest, AHeadingIndexOutsideThePicturesDrawsNorth) {
    const struct {
        int heading;
        int picture;
    } cases[] = {{0, 0}, {1, 1}, {7, 7}, {8, 3}, {9, 3}, {-1, 3}};
    for (const auto& c : cases) EXPECT_EQ(CompassPictureIndex(c.heading), c.picture) << c.heading;
}

class SpeedGaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        RegisterFixturePictures();
        window = std::make_unique<FakeMapPanelWindow>();
        label = std::make_unique<CStaticFader>();
        label->Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, RECT{1277, 985, 1317, 1005}, &window->wnd);
        gauge = std::make_unique<CSpeedGauge>(window->wnd, *label);
        gauge->LoadPictures();
        gauge->SetPlaces(kPlaces);
        ui::PumpPendingMessages();
        ValidateRect(window->wnd.GetSafeHwnd(), nullptr);
    }
    void TearDown() override {
        gauge.reset();
        label.reset();
        window.reset();
        ui::core::ShutdownWindowLayer();
    }

    RECT UpdateRect() {
        RECT r{};
        ::GetUpdateRect(window->wnd.GetSafeHwnd(), &r, FALSE);
        return r;
    }

    // Paints the whole window black.
    void PaintBlack() {
        HDC dc = ::GetDC(window->wnd.GetSafeHwnd());
        RECT all{0, 0, 1920, 1040};
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &all, black);
        DeleteObject(black);
        ::ReleaseDC(window->wnd.GetSafeHwnd(), dc);
    }

    COLORREF PixelAt(int x, int y) {
        HDC dc = ::GetDC(window->wnd.GetSafeHwnd());
        const COLORREF colour = GetPixel(dc, x, y);
        ::ReleaseDC(window->wnd.GetSafeHwnd(), dc);
        return colour;
    }

    std::unique_ptr<FakeMapPanelWindow> window;
    std::unique_ptr<CStaticFader> label;
    std::unique_ptr<CSpeedGauge> gauge;
};

TEST_F(SpeedGaugeTest, ANewSpeedShowsItsFiguresAndRepaintsTheDialAboveTheLabel) {
    gauge->SetSpeed(41.44);
    EXPECT_EQ(label->GetText(), "41");
    EXPECT_EQ(gauge->m_nSpeed, 41);
    const RECT r = UpdateRect();
    EXPECT_EQ(r.left, 1217);
    EXPECT_EQ(r.top, 865);
    EXPECT_EQ(r.right, 1377);
    EXPECT_EQ(r.bottom, 865 + 160 - 30);

    // Past the end of the scale the figures still tell the speed.
    gauge->SetSpeed(300.0);
    EXPECT_EQ(label->GetText(), "300");
    EXPECT_EQ(gauge->m_nSpeed, 300);
}

TEST_F(SpeedGaugeTest, ANewCourseRepaintsTheCompass) {
    gauge->SetHeading(100.0);
    EXPECT_EQ(gauge->m_nHeadingImage, 0);
    const RECT r = UpdateRect();
    EXPECT_EQ(r.left, 1407);
    EXPECT_EQ(r.top, 865);
    EXPECT_EQ(r.right, 1567);
    EXPECT_EQ(r.bottom, 1025);
}

TEST_F(SpeedGaugeTest, TheGaugeHoldsItsTenPicturesUntilReleased) {
    EXPECT_EQ(gauge->LoadedPictureCount(), 10);
    const GaugeSizes sizes = gauge->Sizes();
    EXPECT_EQ(sizes.dialWidth, 160);
    EXPECT_EQ(sizes.compassHeight, 160);
    gauge->ReleasePictures();
    EXPECT_EQ(gauge->LoadedPictureCount(), 0);
}

// The background shows the dial and the compass picture for the heading,
// centred in the bottom bar's band.
TEST_F(SpeedGaugeTest, TheBackgroundShowsTheCompassPictureOfTheHeading) {
    const POINT inCompass{kPlaces.compassLeft + 80, kPlaces.bandTop + (kPlaces.bandHeight - 160) / 2 + 80};
    const struct {
        double course;
        COLORREF colour;
    } cases[] = {{180.0, RGB(0, 0, 0)}, {100.0, RGB(0, 0, 255)}};
    for (const auto& c : cases) {
        gauge->SetHeading(c.course);
        PaintBlack();
        HDC dc = ::GetDC(window->wnd.GetSafeHwnd());
        gauge->DrawBackground(dc);
        ::ReleaseDC(window->wnd.GetSafeHwnd(), dc);
        EXPECT_EQ(PixelAt(inCompass.x, inCompass.y), c.colour) << c.course;
        EXPECT_EQ(PixelAt(inCompass.x, inCompass.y - 81), RGB(0, 0, 0)) << "above the picture, " << c.course;
    }
}

TEST_F(SpeedGaugeTest, MissingPicturesAreNeverTouchedAndDrawNothing) {
    gauge->ReleasePictures();
    gauge->SetSpeed(80);
    gauge->SetHeading(45);
    window->wnd.Invalidate(FALSE);
    gauge->DrawSpeedGauge();
    EXPECT_EQ(gauge->m_nSpeed, 80);
    EXPECT_EQ(gauge->m_nHeadingImage, 4);
}

// The needle's tip lies 60 - 60/7 pixels from the pivot along its angle; a
// point 45 pixels out must be needle red, and the point opposite must not.
TEST_F(SpeedGaugeTest, TheNeedlePointsWhereTheSpeedPutsIt) {
    const POINT pivot{1297, 945};
    const struct {
        int speed;
        double degrees;
    } cases[] = {{0, 45.0}, {120, 180.0}, {240, 315.0}};
    for (const auto& c : cases) {
        gauge->m_nSpeed = c.speed;
        // Paint the window black, then let the gauge draw over it.
        PaintBlack();
        window->wnd.Invalidate(FALSE);
        gauge->DrawSpeedGauge();

        const double a = c.degrees * 3.14159265358979 / 180.0;
        // Pointing down rotated clockwise by the angle.
        const double dx = -std::sin(a), dy = std::cos(a);
        const auto at = [&](double distance) {
            return PixelAt(pivot.x + static_cast<int>(std::lround(distance * dx)),
                           pivot.y + static_cast<int>(std::lround(distance * dy)));
        };
        const COLORREF along = at(45);
        const COLORREF opposite = at(-45);
        const COLORREF beyondTip = at(56);
        EXPECT_EQ(along, RGB(255, 0, 0)) << c.speed << " km/h";
        EXPECT_EQ(opposite, RGB(0, 0, 0)) << c.speed << " km/h";
        EXPECT_EQ(beyondTip, RGB(0, 0, 0)) << c.speed << " km/h";
    }
}

}  // namespace
}  // namespace ostrel::test
