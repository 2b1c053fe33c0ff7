/*
 * Turns each fix's speed and course into what the gauges show, and paints them. SetSpeed and
 * SetHeading convert through the free functions here (whole km/h, compass picture index), keep the
 * result in m_nSpeed or m_nHeadingImage and invalidate only the area that changes. The window's
 * paint then calls DrawBackground for the dial and compass, and DrawSpeedGauge for the needle,
 * rotated by NeedleAngle. LoadPictures fills the pictures that drawing uses, and the places set by
 * the window's layout decide every drawn or invalidated rectangle.
 */
#include "gpsmap/SpeedGauge.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>

#include "platform/ui/core/CPaintDC.h"
#include "platform/ui/core/CWnd.h"
#include "res/ResourceIds.h"
#include "skin/PngResource.h"
#include "skin/StaticFader.h"

namespace {

constexpr int kSpeedLabelBand = 30;     // the dial's lowest pixels, where the speed label sits
constexpr double kDialDegrees = 270.0;  // the scale's sweep
constexpr double kDialTopSpeed = 240.0; // km/h at the end of the scale
constexpr double kDialZeroAngle = 45.0; // the needle's angle at 0 km/h
constexpr float kNeedleRingFraction = 7.0f;  // the ring's centre lies a seventh of the needle down
constexpr int kFirstHeadingImage = 1;   // south, until the first fix

// Ordered as the header lists the pictures, so a heading index picks its resource directly.
constexpr UINT kCompassIds[kCompassPictureCount] = {IDPNG_COMPASS_E,  IDPNG_COMPASS_S,  IDPNG_COMPASS_W,
                                                    IDPNG_COMPASS_N,  IDPNG_COMPASS_NE, IDPNG_COMPASS_SE,
                                                    IDPNG_COMPASS_SW, IDPNG_COMPASS_NW};
// Keeps the north index and this table's order in step; a reordered table fails to compile.
static_assert(kCompassIds[kNorthCompassPicture] == IDPNG_COMPASS_N);

// One compass sector, open below and closed above: 22 falls outside the first sector and 68 falls
// inside it.
struct Sector {
    double above;     // course > above
    double upTo;      // course <= upTo
    int image;
};
// The sector bounds are these integers, not multiples of 22.5.
constexpr Sector kSectors[] = {
    {22, 68, 4}, {68, 113, 0}, {113, 158, 5}, {158, 203, 1}, {203, 248, 6}, {248, 293, 2}, {293, 338, 7},
};

}  // namespace

int SpeedToWholeKmh(double speed) {
    // The bounds are checked before the cast because converting a double outside the int range to
    // int is undefined behaviour.
    if (std::isnan(speed)) return 0;
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (speed <= kMin) return std::numeric_limits<int>::min();
    if (speed >= kMax) return std::numeric_limits<int>::max();
    return static_cast<int>(speed);
}

// Scans the seven sectors in order. Course 90 lands in (68, 113] and gives 0 (east). A course of
// 10, 22, 340, a negative course or NaN matches no sector and gives north.
int HeadingImageForCourse(double course) {
    for (const Sector& s : kSectors) {
        if (course > s.above && course <= s.upTo) return s.image;
    }
    return kNorthCompassPicture;
}

float NeedleAngle(int speed) {
    // The needle stays on the scale: a faster speed (or a broken log's
    // negative one) would swing it round past the 0 mark.
    const double onScale = std::clamp(static_cast<double>(speed), 0.0, kDialTopSpeed);
    // For example, 60 km/h gives 60 * 270 / 240 + 45 = 112.5 degrees.
    return static_cast<float>(onScale * kDialDegrees / kDialTopSpeed + kDialZeroAngle);
}

int CompassPictureIndex(int headingImage) {
    // m_nHeadingImage is public, so an index outside 0 to 7 is drawn as north rather than read
    // past the array.
    return headingImage >= 0 && headingImage < kCompassPictureCount ? headingImage : kNorthCompassPicture;
}

void CSpeedGauge::LoadPictures() {
    LoadPremultiplied(m_dial, IDPNG_SPEED_DIAL);
    // The needle and compass restart at 0 km/h and the south picture whenever the pictures are
    // reloaded.
    m_nSpeed = 0;
    Gdiplus::Image* needle = nullptr;
    LoadPngImage(IDPNG_NEEDLE, &needle);
    // The unique_ptr takes ownership of the loaded image. While it stays null, DrawSpeedGauge
    // draws no needle.
    m_needle.reset(needle);
    m_nHeadingImage = kFirstHeadingImage;
    for (int i = 0; i < kCompassPictureCount; ++i) LoadPremultiplied(m_compass[static_cast<size_t>(i)], kCompassIds[i]);
}

void CSpeedGauge::ReleasePictures() {
    m_dial.Destroy();
    m_needle.reset();
    for (CImage& compass : m_compass) compass.Destroy();
}

int CSpeedGauge::LoadedPictureCount() const {
    // At most ten: the dial, the needle and eight compass pictures.
    int count = (m_dial.IsNull() ? 0 : 1) + (m_needle ? 1 : 0);
    for (const CImage& compass : m_compass) count += compass.IsNull() ? 0 : 1;
    return count;
}

GaugeSizes CSpeedGauge::Sizes() const {
    const CImage& north = m_compass[kNorthCompassPicture];
    return GaugeSizes{m_dial.GetWidth(), m_dial.GetHeight(), north.GetWidth(), north.GetHeight()};
}

void CSpeedGauge::SetSpeed(double speed) {
    const int n = SpeedToWholeKmh(speed);
    m_speedLabel.DisplayDark(std::to_string(n));
    m_nSpeed = n;

    RECT dial{m_places.dialLeft, m_places.dialTop, m_places.dialLeft + m_dial.GetWidth(),
              m_places.dialTop + m_dial.GetHeight() - kSpeedLabelBand};
    // For a 200 x 200 dial at (10, 20), the repainted area is (10, 20)-(210, 190), which leaves
    // the label's band alone.
    m_canvas.InvalidateRect(&dial, TRUE);
}

void CSpeedGauge::SetHeading(double course) {
    m_nHeadingImage = HeadingImageForCourse(course);

    // Every compass picture has the east picture's size.
    const CImage& east = m_compass[0];
    RECT compass{m_places.compassLeft, m_places.compassTop, m_places.compassLeft + east.GetWidth(),
                 m_places.compassTop + east.GetHeight()};
    m_canvas.InvalidateRect(&compass, TRUE);
}

void CSpeedGauge::DrawBackground(HDC dc) const {
    m_dial.Draw(dc, m_places.dialLeft, m_places.dialTop, m_dial.GetWidth(), m_dial.GetHeight());
    const CImage& compass = m_compass[static_cast<size_t>(CompassPictureIndex(m_nHeadingImage))];
    const int height = compass.GetHeight();
    // Centred in the bar's band: with a band 60 high and a picture 40 high, the picture's top sits
    // 10 below the band's top.
    compass.Draw(dc, m_places.compassLeft, m_places.bandTop + (m_places.bandHeight - height) / 2, compass.GetWidth(),
                 height);
}

void CSpeedGauge::DrawSpeedGauge() {
    // The paint DC is taken before the check, so a paint with a missing picture still goes through
    // it.
    CPaintDC dc(&m_canvas);
    if (m_dial.IsNull() || !m_needle) return;

    const float needleWidth = static_cast<float>(m_needle->GetWidth());
    const float needleHeight = static_cast<float>(m_needle->GetHeight());

    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    Gdiplus::Matrix matrix;
    matrix.Translate(static_cast<float>(m_places.pivot.x), static_cast<float>(m_places.pivot.y));
    matrix.Rotate(NeedleAngle(m_nSpeed), Gdiplus::MatrixOrderPrepend);
    // Prepended steps apply in reverse order. The needle first moves so that its horizontal
    // centre, a seventh of the way down, sits at the origin; it is then rotated, then moved onto
    // the pivot.
    matrix.Translate(-needleWidth * 0.5f, -needleHeight / kNeedleRingFraction, Gdiplus::MatrixOrderPrepend);

    const int w = static_cast<int>(m_needle->GetWidth());
    const int h = static_cast<int>(m_needle->GetHeight());
    Gdiplus::Point corners[3] = {{0, 0}, {w, 0}, {0, h}};
    // Only the top-left, top-right and bottom-left corners are transformed: DrawImage with three
    // points draws the image into the parallelogram they define.
    matrix.TransformPoints(corners, 3);
    graphics.DrawImage(m_needle.get(), corners, 3);
    graphics.ResetTransform();
}
