/*
 * Turns the X server's DPMS and screen-saver extension replies into two yes-or-no answers. A null
 * display, a missing extension or a failed query counts as the display being on and the saver
 * being off.
 */
#include "platform/ui/gtk/DisplayPower.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

namespace ostrel::ui::gtk {

// The header's level constants are compared straight against Xlib's mode values, so the build
// fails if they ever differ.
static_assert(kDpmsOn == DPMSModeOn && kDpmsStandby == DPMSModeStandby && kDpmsSuspend == DPMSModeSuspend &&
              kDpmsOff == DPMSModeOff);

bool DisplayIsOn(bool dpmsCapable, bool dpmsEnabled, unsigned level) {
    return !dpmsCapable || !dpmsEnabled || level == kDpmsOn;
}

bool QueryDisplayOn(_XDisplay* display) {
    if (display == nullptr) return true;
    int eventBase = 0;
    int errorBase = 0;
    const bool capable = DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display);
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    // DPMSInfo is asked only when the server is capable; if the query fails, the display counts as
    // on.
    if (capable && !DPMSInfo(display, &level, &enabled)) return true;
    return DisplayIsOn(capable, enabled != False, level);
}

bool QueryScreenSaverOn(_XDisplay* display) {
    if (display == nullptr) return false;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr) return false;
    // Only the ScreenSaverOn state counts; any other state, or a failed query, reports the saver
    // as off.
    const bool on = XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) && info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

}  // namespace ostrel::ui::gtk
