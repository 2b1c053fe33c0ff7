/*
 * Converts between the graph's 100-nanosecond units and tenths of a second, and derives label
 * text, slider percent, seek targets, GPS step numbers and jump targets from them. Every
 * conversion to an integer goes through TruncateSaturated, so NaN gives 0 and out-of-range doubles
 * give the type's limits. No function keeps state.
 */
#include "app/PlaybackTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr double kPercent = 100.0;
// A step interval in ms per tenth of a second.
constexpr double kMsPerTenth = 100.0;

// Truncates toward zero into an integer type, saturating, NaN giving 0.
template <typename Int>
Int TruncateSaturated(double value) {
    // NaN is tested first because every comparison with it is false, so it would get past both
    // limit checks.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    // The limits as doubles: the top one rounds up to a power of two, hence >=.
    if (truncated >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(truncated);
}

}  // namespace

double TenthsFromUnits(int64_t units) { return static_cast<double>(units) / kUnitsPerTenth; }

// For example, 12.5 tenths gives 12,500,000 units.
int64_t UnitsFromTenths(double tenths) { return TruncateSaturated<int64_t>(tenths * kUnitsPerTenth); }

// For example, 125 tenths is 12.5 s, which truncates to 12.
int SecondsFromTenths(double tenths) { return TruncateSaturated<int>(tenths / 10.0); }

std::string FormatTime(int seconds) {
    seconds = std::max(seconds, 0);
    char text[32];
    // For example, 3725 s reads "01:02:05"; past 99 hours the text grows wider.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / kSecondsPerHour,
                  (seconds / kSecondsPerMinute) % kSecondsPerMinute, seconds % kSecondsPerMinute);
    return text;
}

int ProgressPercent(double positionTenths, double durationTenths) {
    // The negated test also sends NaN to 0.
    if (!(durationTenths > 0.0))
        return 0;
    const int percent = TruncateSaturated<int>(positionTenths * kPercent / durationTenths);
    // For example, position 7200 over duration 6000 is 120, which clamps to 100.
    return std::clamp(percent, 0, static_cast<int>(kPercent));
}

// Not clamped: percent 50 of 6000 tenths gives 3000.
double SeekTargetTenths(int percent, double durationTenths) { return percent * durationTenths / kPercent; }

int GpsStepAt(double timeTenths, uint32_t intervalMs) {
    if (intervalMs == 0 || !(timeTenths > 0.0))
        return 0;
    // Dividing the interval by 100 gives tenths per step. For example, 500 ms is 5 tenths, so time
    // 23 gives 4.6, which is step 4.
    return TruncateSaturated<int>(timeTenths / (intervalMs / kMsPerTenth));
}

bool IsGpsTimerInterval(uint32_t intervalMs) {
    return intervalMs >= kMinGpsIntervalMs && intervalMs <= kMaxGpsIntervalMs;
}

double JumpBackTarget(double positionTenths) {
    const double target = positionTenths - kJumpTenths;
    return target > 0.0 ? target : 0.0;  // NaN lands at the start too
}

std::optional<double> JumpForwardTarget(double positionTenths, std::optional<double> durationTenths) {
    // An infinite, non-positive or NaN duration gives no target.
    if (!durationTenths || !(*durationTenths > 0.0) || std::isinf(*durationTenths))
        return std::nullopt;
    const double target = std::isnan(positionTenths) ? kJumpTenths : positionTenths + kJumpTenths;
    // For example, position 5980 with duration 6000 reaches 6035 and lands at 6000. A NaN position
    // lands at 55.
    return std::clamp(target, 0.0, *durationTenths);
}
