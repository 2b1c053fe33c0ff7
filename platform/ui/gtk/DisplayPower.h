#pragma once

// The display's power and the screen saver, as the X server reports them
// through its DPMS and screen-saver extensions. UI thread only (the display
// connection is GDK's).

struct _XDisplay;

namespace ostrel::ui::gtk {

// DPMS power levels.
inline constexpr unsigned kDpmsOn = 0;
inline constexpr unsigned kDpmsStandby = 1;
inline constexpr unsigned kDpmsSuspend = 2;
inline constexpr unsigned kDpmsOff = 3;

// Whether the display counts as on: a server without DPMS, or with DPMS
// switched off, never powers the display down by itself.
bool DisplayIsOn(bool dpmsCapable, bool dpmsEnabled, unsigned level);

// The answers of the X server behind `display`.
bool QueryDisplayOn(_XDisplay* display);
bool QueryScreenSaverOn(_XDisplay* display);

}  // namespace ostrel::ui::gtk
