#include "gpsmap/DatumConversion.h"

#include <cmath>

namespace {

// Krasovsky 1940 ellipsoid, as the transform publishes it.
constexpr double kSemiMajorAxis = 6378245.0;
constexpr double kEccentricitySquared = 0.006693421622965943;
constexpr double kSemiMajorTimesOneMinusEe = 6335552.717000426;
constexpr double kPi = 3.141592653589793;

// The box the conversion applies to; deliberately not the larger box often published.
constexpr double kBoxMinLon = 73.55;
constexpr double kBoxMaxLon = 135.083;
constexpr double kBoxMinLat = 3.85;
constexpr double kBoxMaxLat = 53.55;

// Centre of the offset polynomials.
constexpr double kCentreLon = 105.0;
constexpr double kCentreLat = 35.0;

// The transform's factor 2/3 in the order (t + t) / 3: a rounded constant
// 2.0 / 3.0 would move results in their last bits.
double TwoThirds(double t) { return (t + t) / 3.0; }

}  // namespace

GPSPoint WGS84ToGCJ02(GPSPoint wgs) {
    if (wgs.lon < kBoxMinLon || wgs.lon > kBoxMaxLon || wgs.lat < kBoxMinLat || wgs.lat > kBoxMaxLat)
        return wgs;

    const double x = wgs.lon - kCentreLon;
    const double y = wgs.lat - kCentreLat;
    const double radLat = wgs.lat / 180.0 * kPi;

    const double s = std::sin(radLat);
    const double magic = 1.0 - (s * kEccentricitySquared) * s;
    const double sqrtMagic = std::sqrt(magic);
    const double sx = std::sqrt(std::fabs(x));

    const double t1 = TwoThirds(20.0 * std::sin(x * 6.0 * kPi) + 20.0 * std::sin((x + x) * kPi));
    const double t2Lat = TwoThirds(40.0 * std::sin(y / 3.0 * kPi) + 20.0 * std::sin(y * kPi));
    const double t3Lat = TwoThirds(160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0));
    const double t2Lon = TwoThirds(40.0 * std::sin(x / 3.0 * kPi) + 20.0 * std::sin(x * kPi));
    const double t3Lon = TwoThirds(150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi));

    const double dLat =
        (x + x) - 100.0 + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * sx + t1 + t2Lat + t3Lat;
    const double dLon =
        (y + y) + (x + 300.0) + 0.1 * x * x + 0.1 * x * y + 0.1 * sx + t1 + t2Lon + t3Lon;

    GPSPoint gcj;
    gcj.lat = wgs.lat + dLat * 180.0 / (kSemiMajorTimesOneMinusEe / (sqrtMagic * magic) * kPi);
    gcj.lon = wgs.lon + dLon * 180.0 / (std::cos(radLat) * (kSemiMajorAxis / sqrtMagic) * kPi);
    return gcj;
}
