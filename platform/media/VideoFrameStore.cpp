/*
 * Holds the latest decoded sample of one video and turns it into pictures. PushSample swaps in a
 * new reference and records its native size, then ShowHeld scales it through m_panelScaler
 * straight into the output's next image at the placement's size. SetOutput, placement changes and
 * Refresh also call ShowHeld, so a paused frame repaints. CopyDib converts the same sample at
 * native size through a second scaler into a bottom-up DIB. Each converting path takes
 * m_convertMutex before m_mutex and holds m_mutex only long enough to copy out the sample
 * reference and placement.
 */
#include "platform/media/VideoFrameStore.h"

#include <gst/video/video.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/media/Dib.h"

namespace ostrel::media {
namespace {

constexpr int kBytesPerPixel = 4;

// A deleter, so that a sample referenced for one conversion is released on every return path,
// including a throw.
struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using SampleRef = std::unique_ptr<GstSample, SampleUnref>;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

CVideoFrameStore::CVideoFrameStore() = default;

CVideoFrameStore::~CVideoFrameStore() { Clear(); }

void CVideoFrameStore::SetOutput(std::shared_ptr<IVideoOutput> output) {
    // Declared before the lock, so the previous output is released only after m_convertMutex is
    // unlocked.
    std::shared_ptr<IVideoOutput> old;
    std::lock_guard<std::mutex> convertLock(m_convertMutex);
    old = std::exchange(m_output, std::move(output));
    // Nothing is converted when the output is cleared or set again to the same object.
    if (m_output != nullptr && m_output != old) {
        ShowHeld();
    }
}

void CVideoFrameStore::SetRect(const RECT& target) {
    Place([&](Placement& placement) { placement.target = target; });
}

void CVideoFrameStore::SetVisible(bool visible) {
    Place([&](Placement& placement) { placement.visible = visible; });
}

void CVideoFrameStore::SetShown(bool shown) {
    Place([&](Placement& placement) { placement.shown = shown; });
}

void CVideoFrameStore::Place(const std::function<void(Placement&)>& change) {
    std::lock_guard<std::mutex> convertLock(m_convertMutex);
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Placement before = m_placement;
        change(m_placement);
        // The RECT is compared byte for byte, so setting the same rectangle, visibility or shown
        // state again causes no conversion.
        changed = std::memcmp(&before.target, &m_placement.target, sizeof before.target) != 0 ||
                  before.visible != m_placement.visible || before.shown != m_placement.shown;
    }
    if (changed) {
        ShowHeld();
    }
}

void CVideoFrameStore::Refresh() {
    std::lock_guard<std::mutex> convertLock(m_convertMutex);
    ShowHeld();
}

void CVideoFrameStore::PushSample(GstSample* sample) {
    if (sample == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> convertLock(m_convertMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The new reference is taken before the old one is dropped, so pushing the sample already
        // held is harmless.
        GstSample* old = std::exchange(m_sample, gst_sample_ref(sample));
        if (old != nullptr) {
            gst_sample_unref(old);
        }
        GstVideoInfo info;
        GstCaps* caps = gst_sample_get_caps(sample);
        // Caps that are missing or not video leave the previous native size in place.
        if (caps != nullptr && gst_video_info_from_caps(&info, caps)) {
            m_nativeWidth = GST_VIDEO_INFO_WIDTH(&info);
            m_nativeHeight = GST_VIDEO_INFO_HEIGHT(&info);
        }
    }
    ShowHeld();
}

bool CVideoFrameStore::ShowHeld() {
    // Read without m_mutex, because m_output is only written under m_convertMutex, which every
    // caller holds.
    if (m_output == nullptr) {
        return false;
    }
    SampleRef sample;
    RECT target{};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const RECT& placed = m_placement.target;
        // An empty or inverted rectangle converts nothing: for example, left 100 and right 100
        // give width 0.
        if (m_sample == nullptr || !m_placement.visible || !m_placement.shown || Width(placed) <= 0 ||
            Height(placed) <= 0) {
            return false;
        }
        // The extra reference keeps the frame alive through the conversion even if Clear, which
        // skips m_convertMutex, drops the held one meanwhile.
        sample.reset(gst_sample_ref(m_sample));
        target = placed;
    }
    IVideoOutput::Image image;
    // When the output declines a frame, nothing is written and EndFrame is not called.
    if (!m_output->BeginFrame(Width(target), Height(target), &image)) {
        return false;
    }
    bool converted = false;
    // Every accepted BeginFrame is matched by an EndFrame, even when Convert throws, before the
    // exception goes on.
    try {
        converted = m_panelScaler.Convert(sample.get(), image.pixels, Width(target), Height(target), image.stride,
                                          image.format);
    } catch (...) {
        m_output->EndFrame(false, target.left, target.top);
        throw;
    }
    m_output->EndFrame(converted, target.left, target.top);
    if (converted) {
        m_panelFrames.fetch_add(1, std::memory_order_relaxed);
    }
    return converted;
}

bool CVideoFrameStore::NativeSize(int* width, int* height) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sample == nullptr || m_nativeWidth <= 0 || m_nativeHeight <= 0) {
        return false;
    }
    *width = m_nativeWidth;
    *height = m_nativeHeight;
    return true;
}

size_t CVideoFrameStore::DibSize() const {
    int width = 0;
    int height = 0;
    if (!NativeSize(&width, &height)) {
        return 0;
    }
    return PackedDib32Size(width, height);
}

bool CVideoFrameStore::CopyDib(uint8_t* out, size_t capacity, size_t* written) {
    if (out == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> convertLock(m_convertMutex);
    SampleRef sample;
    int width = 0;
    int height = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_sample == nullptr) {
            return false;
        }
        sample.reset(gst_sample_ref(m_sample));
        width = m_nativeWidth;
        height = m_nativeHeight;
    }
    // PackedDib32Size returns 0 for a frame it cannot describe, and CopyDib then fails like it
    // does for a short buffer.
    const size_t size = PackedDib32Size(width, height);
    bool ok = size != 0 && size <= capacity;
    if (ok) {
        // The rows are packed: a 640-pixel-wide frame gives a stride of 2560 bytes.
        const int stride = width * kBytesPerPixel;
        uint8_t* pixels = out + kBitmapInfoHeaderSize;
        // A scaler of its own keeps its buffers and converters at native size, instead of
        // rebuilding the panel scaler's each time a snapshot is taken.
        ok = m_dibScaler.Convert(sample.get(), pixels, width, height, stride);
        if (ok) {
            // The scaler writes top-down rows; a DIB with a positive height
            // stores the bottom row first.
            std::vector<uint8_t> row(static_cast<size_t>(stride));
            // Swaps rows from both ends towards the middle: for height 5, rows 0 and 4 and rows 1
            // and 3 trade places, and row 2 stays.
            for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
                uint8_t* a = pixels + static_cast<size_t>(top) * static_cast<size_t>(stride);
                uint8_t* b = pixels + static_cast<size_t>(bottom) * static_cast<size_t>(stride);
                std::memcpy(row.data(), a, row.size());
                std::memcpy(a, b, row.size());
                std::memcpy(b, row.data(), row.size());
            }
            // The header is written only once the pixels are in place, so a failed conversion
            // leaves no valid-looking DIB.
            WriteDib32Header(out, width, height);
            if (written != nullptr) {
                *written = size;
            }
        }
    }
    return ok;
}

// Takes no m_convertMutex, so it does not wait for a conversion in flight, which keeps its own
// reference; the old sample is released outside m_mutex.
void CVideoFrameStore::Clear() {
    GstSample* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = std::exchange(m_sample, nullptr);
        m_nativeWidth = 0;
        m_nativeHeight = 0;
    }
    if (old != nullptr) {
        gst_sample_unref(old);
    }
}

}  // namespace ostrel::media
