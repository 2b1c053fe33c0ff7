#pragma once

// Scales and converts decoded frames to the panel's size and to the pixels of
// its window: BGRx, RGB565 or x2r10g10b10.
//
// I420 and NV12 frames (what the recorders' H.264 and H.265 decode to) are
// scaled bilinearly in YUV (I420 by CBilinearPlaneScaler where the machine
// runs it, otherwise by libyuv) and then converted by libyuv with the stream's
// colour matrix (BT.709 for HD streams that say nothing, as GStreamer
// assumes): the cheapest path that keeps the small timestamp text burnt into
// recordings legible. Other formats and colour matrices go through
// GstVideoConverter, 2-tap bilinear, to BGRx, which libyuv then packs into
// the other pixel formats where the window needs them. The scaler keeps its working buffers and
// converters while the formats stay the same.
//
// One thread at a time (the caller serialises).

#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdint>
#include <vector>

#include "platform/media/BilinearPlaneScaler.h"
#include "platform/media/VideoOutput.h"

namespace ostrel::media {

class CPanelScaler {
public:
    CPanelScaler() = default;
    ~CPanelScaler();
    CPanelScaler(const CPanelScaler&) = delete;
    CPanelScaler& operator=(const CPanelScaler&) = delete;

    // Writes the sample's frame into dest: width x height pixels of the
    // given format, rows of `stride` bytes, top-down. False when the frame
    // cannot be read or converted.
    bool Convert(GstSample* sample, uint8_t* dest, int width, int height, int stride,
                 PixelFormat format = PixelFormat::Bgrx);

    // Whether the last Convert took libyuv's path. Tests only.
    bool UsedFastPathForTesting() const { return m_usedFastPath; }

private:
    bool ConvertWithLibyuv(const GstVideoFrame& frame, uint8_t* dest, int width, int height, int stride,
                           PixelFormat pixels);
    bool ConvertWithGst(const GstVideoFrame& frame, uint8_t* dest, int width, int height, int stride);
    // Packs m_bgrx (width x height) into dest.
    bool PackBgrx(uint8_t* dest, int width, int height, int stride, PixelFormat format);
    void ResetConverters();

    // The fast path's scaled planes (I420 at the output size).
    std::vector<uint8_t> m_scaled;
    CBilinearPlaneScaler m_lumaScaler;
    CBilinearPlaneScaler m_chromaScaler;
    // BGRx at the output size, for formats without a conversion of their own.
    std::vector<uint8_t> m_bgrx;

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
