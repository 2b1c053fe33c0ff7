#pragma once

#include <cstdint>

// One GPS fix, read from one RMC sentence of a recording's GPS log.
// Plain data; any thread.
struct GPSFix {
    uint8_t valid = 0;    // 1 when the position is usable
    double lon = 0.0;     // decimal degrees, negative west of Greenwich
    double lat = 0.0;     // decimal degrees, negative south of the equator
    double speed = 0.0;   // km/h
    double course = 0.0;  // degrees, as the sentence gives it
};

// A position in decimal degrees: the argument and the result of the datum conversion.
struct GPSPoint {
    double lon = 0.0;
    double lat = 0.0;
};
