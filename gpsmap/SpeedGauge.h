#pragma once

// The speedometer needle and the compass under the map panel: the speed and
// heading they show, the areas to repaint when those change, and the needle's
// drawing. The dial and the chosen compass picture are painted with the
// window's background; the window says where the gauges stand.
//
// UI thread only.

#include "gpsmap/MapPanelWindow.h"

// Whole km/h, truncated toward zero; values outside the int range are clamped, NaN is 0.
int SpeedToWholeKmh(double speed);
// The compass picture (0 to 7) for a course in degrees; 3 (north) for anything outside the sectors.
int HeadingImageForCourse(double course);
// Degrees clockwise from pointing down: 45 at 0 km/h, 180 at 120, 315 at 240; not clamped.
float NeedleAngle(int speed);

class CSpeedGauge {
public:
    explicit CSpeedGauge(MapPanelWindow& window) : m_window(window) {}

    // Shows the speed in the label and repaints the dial (less its lowest 30 pixels, where the label sits).
    void SetSpeed(double speed);
    // Picks the compass picture and repaints its area.
    void SetHeading(double course);
    // Draws the needle over the dial through a paint DC of the window; draws
    // nothing while the dial or needle picture is missing.
    void DrawSpeedGauge();

    int m_nSpeed = 0;         // km/h
    int m_nHeadingImage = 1;  // compass picture 0 to 7, read by the window's background painting

private:
    MapPanelWindow& m_window;
};
