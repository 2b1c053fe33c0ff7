#include "gpsmap/SpeedGauge.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/ui/core/CPaintDC.h"
#include "platform/ui/core/CWnd.h"
#include "platform/ui/gdi/GdiPlus.h"

namespace {

constexpr int kSpeedLabelBand = 30;     // the dial's lowest pixels, where the speed label sits
constexpr double kDialDegrees = 270.0;  // the scale's sweep
constexpr double kDialTopSpeed = 240.0; // km/h at the end of the scale
constexpr double kDialZeroAngle = 45.0; // the needle's angle at 0 km/h
constexpr float kNeedleRingFraction = 7.0f;  // the ring's centre lies a seventh of the needle down

int WidthOf(Gdiplus::Image* image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int HeightOf(Gdiplus::Image* image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

struct Sector {
    double above;     // course > above
    double upTo;      // course <= upTo
    int image;
};
// The sector bounds are these integers, not multiples of 22.5.
constexpr Sector kSectors[] = {
    {22, 68, 4}, {68, 113, 0}, {113, 158, 5}, {158, 203, 1}, {203, 248, 6}, {248, 293, 2}, {293, 338, 7},
};
constexpr int kNorthImage = 3;

}  // namespace

int SpeedToWholeKmh(double speed) {
    if (std::isnan(speed)) return 0;
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (speed <= kMin) return std::numeric_limits<int>::min();
    if (speed >= kMax) return std::numeric_limits<int>::max();
    return static_cast<int>(speed);
}

int HeadingImageForCourse(double course) {
    for (const Sector& s : kSectors) {
        if (course > s.above && course <= s.upTo) return s.image;
    }
    return kNorthImage;
}

float NeedleAngle(int speed) {
    return static_cast<float>(speed * kDialDegrees / kDialTopSpeed + kDialZeroAngle);
}

void CSpeedGauge::SetSpeed(double speed) {
    const int n = SpeedToWholeKmh(speed);
    m_window.ShowSpeedText(std::to_string(n));
    m_nSpeed = n;

    const GaugePictures pictures = m_window.GetGaugePictures();
    const GaugePlaces places = m_window.GetGaugePlaces();
    RECT dial{places.dialLeft, places.dialTop, places.dialLeft + WidthOf(pictures.dial),
              places.dialTop + HeightOf(pictures.dial) - kSpeedLabelBand};
    if (CWnd* wnd = m_window.GetMapWindow()) wnd->InvalidateRect(&dial, TRUE);
}

void CSpeedGauge::SetHeading(double course) {
    m_nHeadingImage = HeadingImageForCourse(course);

    const GaugePictures pictures = m_window.GetGaugePictures();
    const GaugePlaces places = m_window.GetGaugePlaces();
    Gdiplus::Image* east = pictures.compass[0];
    RECT compass{places.compassLeft, places.compassTop, places.compassLeft + WidthOf(east),
                 places.compassTop + HeightOf(east)};
    if (CWnd* wnd = m_window.GetMapWindow()) wnd->InvalidateRect(&compass, TRUE);
}

void CSpeedGauge::DrawSpeedGauge() {
    CWnd* wnd = m_window.GetMapWindow();
    if (!wnd) return;
    CPaintDC dc(wnd);
    const GaugePictures pictures = m_window.GetGaugePictures();
    if (!pictures.dial || !pictures.needle) return;

    const GaugePlaces places = m_window.GetGaugePlaces();
    const float needleWidth = static_cast<float>(pictures.needle->GetWidth());
    const float needleHeight = static_cast<float>(pictures.needle->GetHeight());

    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    Gdiplus::Matrix matrix;
    matrix.Translate(static_cast<float>(places.pivot.x), static_cast<float>(places.pivot.y));
    matrix.Rotate(NeedleAngle(m_nSpeed), Gdiplus::MatrixOrderPrepend);
    matrix.Translate(-needleWidth * 0.5f, -needleHeight / kNeedleRingFraction, Gdiplus::MatrixOrderPrepend);

    const int w = static_cast<int>(pictures.needle->GetWidth());
    const int h = static_cast<int>(pictures.needle->GetHeight());
    Gdiplus::Point corners[3] = {{0, 0}, {w, 0}, {0, h}};
    matrix.TransformPoints(corners, 3);
    graphics.DrawImage(pictures.needle, corners, 3);
    graphics.ResetTransform();
}
