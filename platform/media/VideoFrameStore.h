#pragma once

// The frames of one graph's video on their way to the screen.
//
// The streaming thread hands in every decoded frame (PushSample). The store
// keeps a reference to the latest one at its native size and format, which is
// what a snapshot converts, and, while the video is visible, converts it into
// a BGRx copy at the panel's size that the owner window paints 1:1. The copy
// is made outside the lock and swapped in under it; the painter reads it under
// the same short lock. GTK is never touched here.

#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/ui/WinTypes.h"

namespace ostrel::media {

class CVideoFrameStore {
public:
    // A panel-size frame as the painter sees it: BGRx rows, top-down, which
    // is cairo's CAIRO_FORMAT_RGB24 in memory.
    struct PanelFrame {
        const uint8_t* pixels = nullptr;
        int stride = 0;
        int width = 0;
        int height = 0;
        RECT target{};  // where it goes in the owner's client area
    };

    CVideoFrameStore();
    ~CVideoFrameStore();
    CVideoFrameStore(const CVideoFrameStore&) = delete;
    CVideoFrameStore& operator=(const CVideoFrameStore&) = delete;

    // Called (on the streaming thread or the caller of SetTarget) when a new
    // panel frame is ready and no repaint is pending; it must not wait.
    void SetRepaintHook(std::function<void()> hook);

    // Where and whether the video is shown. A visible target of a new size
    // converts the frame held, so a paused video repaints at once. Any thread.
    void SetTarget(const RECT& target, bool visible);
    void SetRect(const RECT& target);
    void SetVisible(bool visible);

    // Streaming thread. The sample is referenced, not copied.
    void PushSample(GstSample* sample);

    // Paints through fn under the lock; false (fn not called) when there is no
    // panel frame. Clears the pending repaint. Owner window's thread.
    bool Paint(const std::function<void(const PanelFrame&)>& fn);

    // Native size of the latest frame; false before the first one.
    bool NativeSize(int* width, int* height) const;

    // Packed 32-bit bottom-up DIB of the latest frame at native size: its size
    // in bytes (0 without a frame), and the image itself. CopyDib fails when
    // capacity is too small or there is no frame.
    size_t DibSize() const;
    bool CopyDib(uint8_t* out, size_t capacity, size_t* written);

    // Forgets every frame (the panel copy included).
    void Clear();

    uint64_t PanelFramesForTesting() const { return m_panelFrames.load(); }

private:
    // Scales and converts frames to BGRx; keeps its converters while the
    // formats stay the same.
    struct Converter {
        GstVideoConverter* scale = nullptr;   // to the target size, in the source format
        GstVideoConverter* colour = nullptr;  // to BGRx
        GstVideoInfo in{};
        GstVideoInfo mid{};
        GstVideoInfo out{};
        std::vector<uint8_t> midPixels;
        ~Converter();
        void Reset();
        // Converts frame into a BGRx buffer of the given size and stride.
        bool Convert(GstSample* sample, uint8_t* dest, int width, int height, int stride);
    };

    // Converts the held frame for the panel; false when nothing was made.
    bool ConvertHeld();  // m_convertMutex held
    void RequestRepaint();

    std::function<void()> m_repaintHook;

    // m_convertMutex serialises conversions (streaming thread and SetTarget);
    // m_mutex guards the fields the painter and readers see. Order: convert
    // mutex first.
    std::mutex m_convertMutex;
    Converter m_panelConverter;
    Converter m_dibConverter;
    std::vector<uint8_t> m_back;

    mutable std::mutex m_mutex;
    GstSample* m_sample = nullptr;
    int m_nativeWidth = 0;
    int m_nativeHeight = 0;
    RECT m_target{};
    bool m_visible = true;
    std::vector<uint8_t> m_front;
    int m_frontWidth = 0;
    int m_frontHeight = 0;

    std::atomic<bool> m_repaintPending{false};
    std::atomic<uint64_t> m_panelFrames{0};
};

}  // namespace ostrel::media
