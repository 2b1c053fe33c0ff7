#pragma once

// The speed dial with its needle and the compass under the map panel: their
// pictures, the speed and heading they show, the speed label's figures, the
// areas to repaint when those change, and their painting (the dial and the
// compass with the window's background, the needle over it).
//
// UI thread only.

#include <array>
#include <memory>
#include <string>

#include "platform/ui/WinTypes.h"
#include "platform/ui/gdi/CImage.h"
#include "platform/ui/gdi/GdiPlus.h"

class CWnd;
class CStaticFader;

// Whole km/h, truncated toward zero; values outside the int range are clamped, NaN is 0.
int SpeedToWholeKmh(double speed);
// The compass picture (0 to 7) for a course in degrees; 3 (north) for anything outside the sectors.
int HeadingImageForCourse(double course);
// Degrees clockwise from pointing down: 45 at 0 km/h, 180 at 120, 315 at 240;
// held within the scale, at 315 above 240 km/h and at 45 below 0.
float NeedleAngle(int speed);

// The compass pictures by heading index: east, south, west, north,
// north-east, south-east, south-west, north-west.
inline constexpr int kCompassPictureCount = 8;
inline constexpr int kNorthCompassPicture = 3;
// The compass picture drawn for a heading index: the index itself when it
// names one, else north.
int CompassPictureIndex(int headingImage);

// Where the gauges stand, in the window's client pixels: the dial, the
// compass (placed by the north picture), the dial's centre, where the
// needle's ring sits, and the bottom bar's band, in whose height each
// compass picture is centred as it is drawn.
struct GaugePlaces {
    int dialLeft = 0;
    int dialTop = 0;
    int compassLeft = 0;
    int compassTop = 0;
    POINT pivot{};
    int bandTop = 0;
    int bandHeight = 0;
};

// The pictures' sizes the window's layout places the gauges by; a picture
// that failed to load counts as 0 x 0.
struct GaugeSizes {
    int dialWidth = 0;
    int dialHeight = 0;
    int compassWidth = 0;   // the north picture's
    int compassHeight = 0;
};

class CSpeedGauge {
public:
    // `canvas` is the window the gauges paint on and invalidate; `speedLabel`
    // shows the figures. Both outlive the gauge.
    CSpeedGauge(CWnd& canvas, CStaticFader& speedLabel) : m_canvas(canvas), m_speedLabel(speedLabel) {}

    // Loads the dial, needle and compass pictures from the executable's
    // resources, back at 0 km/h and the south picture.
    void LoadPictures();
    // Lets go of every picture (at the window's close); nothing is drawn afterwards.
    void ReleasePictures();
    // How many of the ten pictures are held.
    int LoadedPictureCount() const;
    GaugeSizes Sizes() const;

    // The window's layout places the gauges whenever it is computed.
    void SetPlaces(const GaugePlaces& places) { m_places = places; }
    const GaugePlaces& Places() const { return m_places; }

    // Shows the speed in the label and repaints the dial (less its lowest 30 pixels, where the label sits).
    void SetSpeed(double speed);
    // Picks the compass picture and repaints its area.
    void SetHeading(double course);

    // Draws the dial and the compass picture shown into the window's background.
    void DrawBackground(HDC dc) const;
    // Draws the needle over the dial through a paint DC of the window; draws
    // nothing while the dial or needle picture is missing.
    void DrawSpeedGauge();

    int m_nSpeed = 0;         // km/h
    int m_nHeadingImage = 1;  // compass picture 0 to 7

private:
    CWnd& m_canvas;
    CStaticFader& m_speedLabel;
    GaugePlaces m_places;

    // The dial and compass are blitted premultiplied with the background;
    // the needle is drawn rotated, so it is a Gdiplus::Image.
    CImage m_dial;
    std::unique_ptr<Gdiplus::Image> m_needle;
    std::array<CImage, kCompassPictureCount> m_compass;
};
