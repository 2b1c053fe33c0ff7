/*
 * Lists the GStreamer element factories the player needs and reports which ones this machine
 * lacks. MissingElements asks the function held by ElementLookup when a test has set one, so
 * GStreamer is never started in that case; otherwise it initialises GStreamer and asks the
 * registry through IsInstalled.
 */
#include "platform/media/RequiredElements.h"

#include <gst/gst.h>

namespace ostrel::media {
namespace {

// A function-local static, so it exists on first use from any caller; it stays empty until
// SetElementLookupForTesting fills it.
std::function<bool(const char*)>& ElementLookup() {
    static std::function<bool(const char*)> lookup;
    return lookup;
}

// The factory comes back referenced and is released at once, because only its presence matters.
bool IsInstalled(const char* name) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (factory == nullptr)
        return false;
    gst_object_unref(factory);
    return true;
}

}  // namespace

const std::vector<RequiredElement>& RequiredElements() {
    static const std::vector<RequiredElement> elements = {
        {"playbin", "playback pipeline", "gstreamer1.0-plugins-base"},
        {"appsink", "video frames for the window", "gstreamer1.0-plugins-base"},
        {"tsdemux", "MPEG transport stream demuxer (.ts)", "gstreamer1.0-plugins-bad"},
        {"qtdemux", "QuickTime demuxer (.mov)", "gstreamer1.0-plugins-good"},
        {"h264parse", "H.264 parser", "gstreamer1.0-plugins-bad"},
        {"h265parse", "H.265 parser", "gstreamer1.0-plugins-bad"},
        {"avdec_h264", "H.264 decoder", "gstreamer1.0-libav"},
        {"avdec_h265", "H.265 decoder", "gstreamer1.0-libav"},
        {"avdec_aac", "AAC audio decoder", "gstreamer1.0-libav"},
        {"jpegdec", "JPEG decoder (.jpg photos)", "gstreamer1.0-plugins-good"},
    };
    return elements;
}

std::vector<RequiredElement> MissingElements() {
    std::function<bool(const char*)> installed = ElementLookup();
    if (!installed) {
        // If GStreamer cannot start, no element can be found, so every required one is reported
        // missing.
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return RequiredElements();
        installed = IsInstalled;
    }
    std::vector<RequiredElement> missing;
    for (const RequiredElement& element : RequiredElements()) {
        if (!installed(element.name))
            missing.push_back(element);
    }
    return missing;
}

void SetElementLookupForTesting(std::function<bool(const char* name)> installed) {
    ElementLookup() = std::move(installed);
}

}  // namespace ostrel::media
