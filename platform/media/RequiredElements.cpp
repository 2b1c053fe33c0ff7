#include "platform/media/RequiredElements.h"

#include <gst/gst.h>

namespace ostrel::media {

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
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return RequiredElements();
    std::vector<RequiredElement> missing;
    for (const RequiredElement& element : RequiredElements()) {
        GstElementFactory* factory = gst_element_factory_find(element.name);
        if (factory == nullptr)
            missing.push_back(element);
        else
            gst_object_unref(factory);
    }
    return missing;
}

}  // namespace ostrel::media
