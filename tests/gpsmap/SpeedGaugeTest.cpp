// The speed gauge and compass: speed and course tables, the areas repainted
// at the places the window gives, and the needle as a headless paint draws it.

#include "gpsmap/SpeedGauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/core/Backend.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/gdi/Gdi.h"
#include "platform/ui/gdi/GdiPlus.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/ui/resources/GlobalMemory.h"
#include "tests/gpsmap/FakeMapPanelWindow.h"
#include "tests/platform/ui/gdi/PngFixture.h"

namespace ostrel::test {
namespace {

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kRed = 0xFFFF0000;

std::vector<unsigned char> SolidPng(int width, int height, uint32_t argb) {
    return ui::test::MakePng(width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), argb));
}

std::unique_ptr<Gdiplus::Image> LoadImage(const std::vector<unsigned char>& png) {
    IStream* stream = ui::CreateStreamOnBytes(png.data(), png.size());
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(stream));
    stream->Release();
    return image;
}

// Stand-ins for the skin's pictures: a clear 160 x 160 dial and compass, and
// an opaque red 22 x 60 needle.
struct FixturePictures {
    FixturePictures() {
        const auto clear = SolidPng(160, 160, kClear);
        dial = LoadImage(clear);
        needle = LoadImage(SolidPng(22, 60, kRed));
        for (auto& c : compass) c = LoadImage(clear);
    }
    GaugePictures View() const {
        GaugePictures p;
        p.dial = dial.get();
        p.needle = needle.get();
        for (int i = 0; i < GaugePictures::kCompassCount; ++i) p.compass[static_cast<size_t>(i)] = compass[static_cast<size_t>(i)].get();
        return p;
    }
    std::unique_ptr<Gdiplus::Image> dial, needle;
    std::unique_ptr<Gdiplus::Image> compass[GaugePictures::kCompassCount];
};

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

TEST(SpeedGaugeValuesTest, NeedleAngleFollowsTheScaleWithoutClamping) {
    const struct {
        int speed;
        float angle;
    } cases[] = {{0, 45.0f}, {41, 91.125f}, {120, 180.0f}, {240, 315.0f}, {300, 382.5f}};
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

class SpeedGaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        window = std::make_unique<FakeMapPanelWindow>();
        pictures = std::make_unique<FixturePictures>();
        window->pictures = pictures->View();
        gauge = std::make_unique<CSpeedGauge>(*window);
        ui::PumpPendingMessages();
    }
    void TearDown() override {
        gauge.reset();
        window.reset();
        ui::core::ShutdownWindowLayer();
    }

    RECT UpdateRect() {
        RECT r{};
        ::GetUpdateRect(window->wnd.GetSafeHwnd(), &r, FALSE);
        return r;
    }

    std::unique_ptr<FakeMapPanelWindow> window;
    std::unique_ptr<FixturePictures> pictures;
    std::unique_ptr<CSpeedGauge> gauge;
};

TEST_F(SpeedGaugeTest, ANewSpeedShowsItsFiguresAndRepaintsTheDialAboveTheLabel) {
    gauge->SetSpeed(41.44);
    EXPECT_EQ(window->speedTexts, std::vector<std::string>{"41"});
    EXPECT_EQ(gauge->m_nSpeed, 41);
    const RECT r = UpdateRect();
    EXPECT_EQ(r.left, 1217);
    EXPECT_EQ(r.top, 865);
    EXPECT_EQ(r.right, 1377);
    EXPECT_EQ(r.bottom, 865 + 160 - 30);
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

TEST_F(SpeedGaugeTest, MissingPicturesAreNeverTouchedAndDrawNothing) {
    window->pictures = GaugePictures{};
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
        CWnd& wnd = window->wnd;
        HDC dc = ::GetDC(wnd.GetSafeHwnd());
        RECT all{0, 0, 1920, 1040};
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &all, black);
        DeleteObject(black);
        ::ReleaseDC(wnd.GetSafeHwnd(), dc);
        wnd.Invalidate(FALSE);
        gauge->DrawSpeedGauge();

        const double a = c.degrees * 3.14159265358979 / 180.0;
        // Pointing down rotated clockwise by the angle.
        const double dx = -std::sin(a), dy = std::cos(a);
        dc = ::GetDC(wnd.GetSafeHwnd());
        const COLORREF along = GetPixel(dc, pivot.x + static_cast<int>(std::lround(45 * dx)),
                                        pivot.y + static_cast<int>(std::lround(45 * dy)));
        const COLORREF opposite = GetPixel(dc, pivot.x - static_cast<int>(std::lround(45 * dx)),
                                           pivot.y - static_cast<int>(std::lround(45 * dy)));
        const COLORREF beyondTip = GetPixel(dc, pivot.x + static_cast<int>(std::lround(56 * dx)),
                                            pivot.y + static_cast<int>(std::lround(56 * dy)));
        ::ReleaseDC(wnd.GetSafeHwnd(), dc);
        EXPECT_EQ(along, RGB(255, 0, 0)) << c.speed << " km/h";
        EXPECT_EQ(opposite, RGB(0, 0, 0)) << c.speed << " km/h";
        EXPECT_EQ(beyondTip, RGB(0, 0, 0)) << c.speed << " km/h";
    }
}

}  // namespace
}  // namespace ostrel::test
