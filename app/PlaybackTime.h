#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The arithmetic of the progress display, the slider seek and the 5.5-second
// jumps. Inside the window, playback time is counted in tenths of a second as
// doubles; the media graph counts 100-nanosecond units. Every function takes
// whatever a broken graph or index may give (negative, NaN, infinite, zero)
// and answers with a value in range. Any thread.

// 100-nanosecond units in a tenth of a second.
inline constexpr double kUnitsPerTenth = 1000000.0;
// A jump moves 5.5 seconds.
inline constexpr double kJumpTenths = 55.0;
// The GPS step timer runs only with a step interval in this range (ms).
inline constexpr uint32_t kMinGpsIntervalMs = 1;
inline constexpr uint32_t kMaxGpsIntervalMs = 9999;

double TenthsFromUnits(int64_t units);
// Truncated toward zero; 0 for NaN, saturated beyond the 64-bit range.
int64_t UnitsFromTenths(double tenths);
// Whole seconds, truncated toward zero; 0 for NaN, saturated to int.
int SecondsFromTenths(double tenths);

// "HH:MM:SS" of whole seconds; hours are not capped. A negative count reads
// "00:00:00".
std::string FormatTime(int seconds);

// The slider's percent for a position: trunc(position × 100 / duration),
// within 0..100; 0 when the duration is not above 0.
int ProgressPercent(double positionTenths, double durationTenths);

// The time a slider percent stands for.
double SeekTargetTenths(int percent, double durationTenths);

// The GPS step that plays at a time: the whole intervals in it,
// trunc(time / (interval / 100)). 0 without an interval or before the start.
int GpsStepAt(double timeTenths, uint32_t intervalMs);

bool IsGpsTimerInterval(uint32_t intervalMs);

// Where a jump lands: 5.5 s back, not before the start; 5.5 s on, not past
// the end. A forward jump needs a duration above 0: nothing otherwise.
double JumpBackTarget(double positionTenths);
std::optional<double> JumpForwardTarget(double positionTenths, std::optional<double> durationTenths);
