#include "platform/media/MediaLog.h"

#include <gst/gst.h>

#include <cstdarg>

namespace ostrel::media {
namespace {

GstDebugCategory* Category() {
    static GstDebugCategory* category = [] {
        GstDebugCategory* c = nullptr;
        GST_DEBUG_CATEGORY_INIT(c, "ostrel-media", 0, "Ostrel media layer");
        return c;
    }();
    return category;
}

}  // namespace

void LogMediaLine(const char* format, ...) {
    if (!gst_is_initialized()) {
        return;
    }
    va_list args;
    va_start(args, format);
    gst_debug_log_valist(Category(), GST_LEVEL_WARNING, __FILE__, "", __LINE__, nullptr, format, args);
    va_end(args);
}

}  // namespace ostrel::media
