#pragma once

// One line about something the media layer dropped or refused (a frame, a
// bus message, a window). It goes to GStreamer's debug log under the
// category "ostrel-media" at warning level (GST_DEBUG=ostrel-media:2 shows
// it) and, ended with a line feed, to the sink the program installs: the
// layers above own the debug log the user reads, and this layer must not
// depend on them. Any thread; never throws.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace ostrel::media {

// Receives each line, line feed included. Any thread; must not throw.
using MediaLogSink = void (*)(const char* line);

// Installs the sink (null for none). Any thread.
void SetMediaLogSink(MediaLogSink sink);

// Lets one line a second through, for failures that may repeat with every
// frame. Any thread.
class CLogThrottle {
public:
    bool Allow(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

private:
    std::atomic<int64_t> m_next{INT64_MIN};  // steady-clock nanoseconds
};

void LogMediaLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// As LogMediaLine, unless the throttle let a line through within the last second.
void LogMediaLineThrottled(CLogThrottle& throttle, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace ostrel::media
