#pragma once

#include <cstdint>
#include <functional>

namespace ostrel::os {

// Local calendar time, to the millisecond.
struct LocalTime {
    int year = 0;
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Any thread.
LocalTime GetLocalTime();

// Milliseconds since an arbitrary start, monotonic. Any thread.
uint64_t GetTickCountMs();

// Replaces the tick source for tests; an empty function restores the real
// clock. Any thread; a reader that already took the old source may still call
// it once, so a source must outlive the threads that read the clock.
void SetTickSourceForTesting(std::function<uint64_t()> source);

// Blocks the calling thread. Any thread.
void SleepMs(uint32_t milliseconds);

}  // namespace ostrel::os
