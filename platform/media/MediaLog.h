#pragma once

// One line about something the media layer dropped or refused (a frame, a
// bus message, a window), in GStreamer's debug log under the category
// "ostrel-media" at warning level (GST_DEBUG=ostrel-media:2 shows it). Any
// thread; never throws.

namespace ostrel::media {

void LogMediaLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ostrel::media
