#pragma once

#include "gpsmap/GpsTypes.h"

// Shifts a WGS-84 position into the GCJ-02 datum that maps of mainland China
// are drawn in. Positions outside a fixed box around China (bounds inclusive)
// come back unchanged, so do (0, 0) and every other position far from it.
// Pure arithmetic; any thread.
GPSPoint WGS84ToGCJ02(GPSPoint wgs);
