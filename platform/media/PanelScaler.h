#pragma once

// Scales and converts decoded frames to BGRx at the panel's size.
//
// I420 and NV12 frames (what the recorders' H.264 and H.265 decode to) take
// libyuv's bilinear scale in YUV and then its conversion with the stream's
// colour matrix (BT.709 for HD streams that say nothing, as GStreamer
// assumes): the cheapest path that keeps the small timestamp text burnt into
// recordings legible. Other formats and colour matrices go through
// GstVideoConverter, 2-tap bilinear. The scaler keeps its working buffers and
// converters while the formats stay the same.
//
// One thread at a time (the caller serialises).

#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdint>
#include <vector>

namespace ostrel::media {

class CPanelScaler {
public:
    CPanelScaler() = default;
    ~CPanelScaler();
    CPanelScaler(const CPanelScaler&) = delete;
    CPanelScaler& operator=(const CPanelScaler&) = delete;

    // Writes the sample's frame into dest: width x height BGRx pixels, rows
    // of `stride` bytes, top-down. False when the frame cannot be read or
    // converted.
    bool Convert(GstSample* sample, uint8_t* dest, int width, int height, int stride);

    // Whether the last Convert took libyuv's path. Tests only.
    bool UsedFastPathForTesting() const { return m_usedFastPath; }

private:
    bool ConvertWithLibyuv(const GstVideoFrame& frame, uint8_t* dest, int width, int height, int stride);
    bool ConvertWithGst(const GstVideoFrame& frame, uint8_t* dest, int width, int height, int stride);
    void ResetConverters();

    // The fast path's scaled planes (I420 at the output size).
    std::vector<uint8_t> m_scaled;

    // The fallback: scale in the source format, then convert the small frame
    // (each step takes the converter's fast paths; both at once does not).
    GstVideoConverter* m_scale = nullptr;
    GstVideoConverter* m_colour = nullptr;
    GstVideoInfo m_in{};
    GstVideoInfo m_mid{};
    GstVideoInfo m_out{};
    std::vector<uint8_t> m_midPixels;

    bool m_usedFastPath = false;
};

}  // namespace ostrel::media
