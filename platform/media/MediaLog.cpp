/*
 * Formats each media-layer line once into a stack buffer. It then hands the line to GStreamer's
 * debug log, only after GStreamer is initialised, and to the atomically installed sink with a line
 * feed added. The throttled variant first asks a CLogThrottle, which advances a shared deadline by
 * compare-and-swap so that concurrent callers let at most one line per second through.
 */
#include "platform/media/MediaLog.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace ostrel::media {
namespace {

// The debug log takes lines of at most 2047 bytes.
constexpr int kLineBytes = 2048;
constexpr int64_t kThrottleNs = 1'000'000'000;

std::atomic<MediaLogSink> g_sink{nullptr};

GstDebugCategory* Category() {
    // A function-local static, so the category is registered exactly once, even when the first
    // calls race.
    static GstDebugCategory* category = [] {
        GstDebugCategory* c = nullptr;
        GST_DEBUG_CATEGORY_INIT(c, "ostrel-media", 0, "Ostrel media layer");
        return c;
    }();
    return category;
}

void LogLine(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
void LogLine(const char* format, va_list args) {
    char line[kLineBytes];
    // One byte is kept for the line feed the sink's line ends with.
    const int length = std::vsnprintf(line, sizeof line - 1, format, args);
    if (length < 0) {
        return;
    }
    if (gst_is_initialized()) {
        gst_debug_log(Category(), GST_LEVEL_WARNING, __FILE__, "", __LINE__, nullptr, "%s", line);
    }
    if (const MediaLogSink sink = g_sink.load()) {
        const int end = std::min(length, kLineBytes - 2);
        line[end] = '\n';
        line[end + 1] = '\0';
        sink(line);
    }
}

}  // namespace

void SetMediaLogSink(MediaLogSink sink) { g_sink.store(sink); }

bool CLogThrottle::Allow(std::chrono::steady_clock::time_point now) {
    const int64_t at = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    int64_t next = m_next.load();
    // Only the thread that moves the next time on logs.
    while (at >= next) {
        if (m_next.compare_exchange_weak(next, at + kThrottleNs)) {
            return true;
        }
    }
    return false;
}

void LogMediaLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogLine(format, args);
    va_end(args);
}

void LogMediaLineThrottled(CLogThrottle& throttle, const char* format, ...) {
    if (!throttle.Allow()) {
        return;
    }
    va_list args;
    va_start(args, format);
    LogLine(format, args);
    va_end(args);
}

}  // namespace ostrel::media
