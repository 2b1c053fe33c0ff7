#include "gpsmap/DatumConversion.h"

#include <gtest/gtest.h>

namespace {

// About a centimetre; the reference and the code differ only in operation order.
constexpr double kToleranceDegrees = 1e-9;

struct Reference {
    double lon, lat, gcjLon, gcjLat;
};

}  // namespace

TEST(DatumConversion, MatchesAnIndependentImplementation) {
    // Computed once with a separate textbook implementation of the transform in
    // python3 (math module, ee = 0.00669342162296594323, a = 6378245.0),
    // printed with 12 decimals.
    const Reference references[] = {
        {116.397, 39.909, 116.403243506045, 39.910403397288},    // Beijing
        {73.55, 3.85, 73.552815213865, 3.849338168720},          // least corner, on the bounds
        {135.083, 53.55, 135.092625531949, 53.552537355548},     // greatest corner, on the bounds
        {121.4737, 31.2304, 121.478223059277, 31.228457737577},  // Shanghai
        {114.0579, 22.5431, 114.063013998565, 22.540382814222},  // Shenzhen
        {91.1172, 29.6469, 91.118760341314, 29.644192106471},    // Lhasa
        {100.5018, 13.7563, 100.502672887999, 13.754890080548},  // Bangkok, inside the box
        {105.0, 35.0, 105.003286241457, 34.999098632235},  // the polynomials' centre
    };
    for (const Reference& r : references) {
        SCOPED_TRACE(testing::Message() << r.lon << ", " << r.lat);
        const GPSPoint gcj = WGS84ToGCJ02({r.lon, r.lat});
        EXPECT_NEAR(gcj.lon, r.gcjLon, kToleranceDegrees);
        EXPECT_NEAR(gcj.lat, r.gcjLat, kToleranceDegrees);
    }
}

TEST(DatumConversion, BeijingMovesAFewHundredMetresEastAndNorth) {
    const GPSPoint gcj = WGS84ToGCJ02({116.397, 39.909});
    EXPECT_NEAR(gcj.lon - 116.397, 0.0062, 0.0002);
    EXPECT_NEAR(gcj.lat - 39.909, 0.0014, 0.0002);
}

TEST(DatumConversion, PositionsOutsideTheBoxAreUnchanged) {
    const GPSPoint outside[] = {
        {73.549, 30.0}, {120.0, 53.551}, {135.0831, 40.0}, {100.0, 3.849},
        {0.0, 0.0},  // an invalid fix
        {72.5, 40.0},  // inside the often-published larger box, outside this one
        // Western and southern positions are signed, so they never fall in
        // the box: Los Angeles, and Bangkok mirrored south-west, south and west.
        {-118.25, 34.05}, {-100.5018, -13.7563}, {100.5018, -13.7563}, {-116.397, 39.909},
    };
    for (const GPSPoint& p : outside) {
        SCOPED_TRACE(testing::Message() << p.lon << ", " << p.lat);
        const GPSPoint result = WGS84ToGCJ02(p);
        EXPECT_EQ(result.lon, p.lon);
        EXPECT_EQ(result.lat, p.lat);
    }
}
