#include "platform/media/VideoFrameStore.h"

#include <cstring>
#include <utility>

#include "platform/media/Dib.h"

namespace ostrel::media {
namespace {

constexpr int kBytesPerPixel = 4;
// Two taps make the converter's "linear" method a true bilinear filter; more
// taps cost about a fifth more time for no visible gain at panel sizes.
constexpr int kResamplerTaps = 2;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

namespace {

GstVideoConverter* NewConverter(const GstVideoInfo& in, const GstVideoInfo& out) {
    GstStructure* config = gst_structure_new(
        "ostrel-converter", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
        GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_RESAMPLER_OPT_MAX_TAPS, G_TYPE_INT, kResamplerTaps,
        GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
        GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
        GST_VIDEO_DITHER_NONE, GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 1u, nullptr);
    return gst_video_converter_new(const_cast<GstVideoInfo*>(&in), const_cast<GstVideoInfo*>(&out), config);
}

// Runs a converter from one mapped frame into plain memory laid out as info.
bool ConvertInto(GstVideoConverter* converter, const GstVideoFrame* in, const GstVideoInfo& info, uint8_t* dest) {
    const gsize size = GST_VIDEO_INFO_SIZE(&info);
    GstBuffer* buffer = gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), dest, size, 0, size, nullptr,
                                                    nullptr);
    GstVideoFrame out;
    const bool mapped = gst_video_frame_map(&out, const_cast<GstVideoInfo*>(&info), buffer, GST_MAP_WRITE);
    if (mapped) {
        gst_video_converter_frame(converter, in, &out);
        gst_video_frame_unmap(&out);
    }
    gst_buffer_unref(buffer);
    return mapped;
}

}  // namespace

CVideoFrameStore::Converter::~Converter() { Reset(); }

void CVideoFrameStore::Converter::Reset() {
    for (GstVideoConverter** c : {&scale, &colour}) {
        if (*c != nullptr) {
            gst_video_converter_free(*c);
            *c = nullptr;
        }
    }
}

bool CVideoFrameStore::Converter::Convert(GstSample* sample, uint8_t* dest, int width, int height, int stride) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo inInfo;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&inInfo, caps)) {
        return false;
    }
    GstVideoInfo outInfo;
    if (!gst_video_info_set_format(&outInfo, GST_VIDEO_FORMAT_BGRx, static_cast<guint>(width),
                                   static_cast<guint>(height))) {
        return false;
    }
    // The converter refuses to change the frame rate, so the output keeps it.
    GST_VIDEO_INFO_FPS_N(&outInfo) = GST_VIDEO_INFO_FPS_N(&inInfo);
    GST_VIDEO_INFO_FPS_D(&outInfo) = GST_VIDEO_INFO_FPS_D(&inInfo);
    GST_VIDEO_INFO_PLANE_STRIDE(&outInfo, 0) = stride;
    GST_VIDEO_INFO_SIZE(&outInfo) = static_cast<gsize>(stride) * static_cast<gsize>(height);

    if (colour == nullptr || !gst_video_info_is_equal(&inInfo, &in) || !gst_video_info_is_equal(&outInfo, &out)) {
        Reset();
        in = inInfo;
        out = outInfo;
        // Scaling a YUV frame in its own format first, then converting the
        // small frame to BGRx, takes the converter's fast paths for each step;
        // doing both at once goes through its slow generic path, which costs
        // about a quarter more of the whole playback's processor time.
        const bool twoSteps = GST_VIDEO_INFO_IS_YUV(&inInfo) &&
                              (GST_VIDEO_INFO_WIDTH(&inInfo) != width || GST_VIDEO_INFO_HEIGHT(&inInfo) != height);
        if (twoSteps) {
            gst_video_info_set_interlaced_format(&mid, GST_VIDEO_INFO_FORMAT(&inInfo),
                                                 GST_VIDEO_INFO_INTERLACE_MODE(&inInfo), static_cast<guint>(width),
                                                 static_cast<guint>(height));
            GST_VIDEO_INFO_FPS_N(&mid) = GST_VIDEO_INFO_FPS_N(&inInfo);
            GST_VIDEO_INFO_FPS_D(&mid) = GST_VIDEO_INFO_FPS_D(&inInfo);
            mid.colorimetry = inInfo.colorimetry;
            mid.chroma_site = inInfo.chroma_site;
            midPixels.resize(GST_VIDEO_INFO_SIZE(&mid));
            scale = NewConverter(inInfo, mid);
            colour = scale != nullptr ? NewConverter(mid, outInfo) : nullptr;
        } else {
            colour = NewConverter(inInfo, outInfo);
        }
        if (colour == nullptr) {
            Reset();
            return false;
        }
    }

    GstVideoFrame inFrame;
    if (!gst_video_frame_map(&inFrame, &inInfo, buffer, GST_MAP_READ)) {
        return false;
    }
    bool ok = false;
    if (scale == nullptr) {
        ok = ConvertInto(colour, &inFrame, outInfo, dest);
    } else if (ConvertInto(scale, &inFrame, mid, midPixels.data())) {
        GstBuffer* midBuffer = gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), midPixels.data(),
                                                           midPixels.size(), 0, midPixels.size(), nullptr, nullptr);
        GstVideoFrame midFrame;
        if (gst_video_frame_map(&midFrame, &mid, midBuffer, GST_MAP_READ)) {
            ok = ConvertInto(colour, &midFrame, outInfo, dest);
            gst_video_frame_unmap(&midFrame);
        }
        gst_buffer_unref(midBuffer);
    }
    gst_video_frame_unmap(&inFrame);
    return ok;
}

CVideoFrameStore::CVideoFrameStore() = default;

CVideoFrameStore::~CVideoFrameStore() { Clear(); }

void CVideoFrameStore::SetRepaintHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_repaintHook = std::move(hook);
}

void CVideoFrameStore::SetTarget(const RECT& target, bool visible) {
    std::lock_guard<std::mutex> convertLock(m_convertMutex);
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        changed = visible != m_visible || Width(target) != m_frontWidth || Height(target) != m_frontHeight;
        m_target = target;
        m_visible = visible;
        if (!visible) {
            m_frontWidth = 0;
            m_frontHeight = 0;
        }
    }
    if (!(changed && visible && ConvertHeld())) {
        RequestRepaint();
    }
}

void CVideoFrameStore::SetRect(const RECT& target) {
    bool visible = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        visible = m_visible;
    }
    SetTarget(target, visible);
}

void CVideoFrameStore::SetVisible(bool visible) {
    RECT target{};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        target = m_target;
    }
    SetTarget(target, visible);
}

void CVideoFrameStore::PushSample(GstSample* sample) {
    if (sample == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> convertLock(m_convertMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        GstSample* old = std::exchange(m_sample, gst_sample_ref(sample));
        if (old != nullptr) {
            gst_sample_unref(old);
        }
        GstVideoInfo info;
        GstCaps* caps = gst_sample_get_caps(sample);
        if (caps != nullptr && gst_video_info_from_caps(&info, caps)) {
            m_nativeWidth = GST_VIDEO_INFO_WIDTH(&info);
            m_nativeHeight = GST_VIDEO_INFO_HEIGHT(&info);
        }
    }
    ConvertHeld();
}

bool CVideoFrameStore::ConvertHeld() {
    GstSample* sample = nullptr;
    RECT target{};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_sample == nullptr || !m_visible || Width(m_target) <= 0 || Height(m_target) <= 0) {
            return false;
        }
        sample = gst_sample_ref(m_sample);
        target = m_target;
    }
    const int width = Width(target);
    const int height = Height(target);
    const int stride = width * kBytesPerPixel;
    m_back.resize(static_cast<size_t>(stride) * static_cast<size_t>(height));
    const bool converted = m_panelConverter.Convert(sample, m_back.data(), width, height, stride);
    gst_sample_unref(sample);
    if (!converted) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_front.swap(m_back);
        m_frontWidth = width;
        m_frontHeight = height;
    }
    m_panelFrames.fetch_add(1, std::memory_order_relaxed);
    RequestRepaint();
    return true;
}

void CVideoFrameStore::RequestRepaint() {
    if (m_repaintPending.exchange(true)) {
        return;  // the owner has not painted the previous one yet
    }
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hook = m_repaintHook;
    }
    if (hook) {
        hook();
    } else {
        m_repaintPending.store(false);
    }
}

bool CVideoFrameStore::Paint(const std::function<void(const PanelFrame&)>& fn) {
    m_repaintPending.store(false);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_visible || m_frontWidth <= 0 || m_frontHeight <= 0 || m_front.empty()) {
        return false;
    }
    PanelFrame frame;
    frame.pixels = m_front.data();
    frame.stride = m_frontWidth * kBytesPerPixel;
    frame.width = m_frontWidth;
    frame.height = m_frontHeight;
    frame.target = m_target;
    fn(frame);
    return true;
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
    GstSample* sample = nullptr;
    int width = 0;
    int height = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_sample == nullptr) {
            return false;
        }
        sample = gst_sample_ref(m_sample);
        width = m_nativeWidth;
        height = m_nativeHeight;
    }
    const size_t size = PackedDib32Size(width, height);
    bool ok = size != 0 && size <= capacity;
    if (ok) {
        const int stride = width * kBytesPerPixel;
        uint8_t* pixels = out + kBitmapInfoHeaderSize;
        ok = m_dibConverter.Convert(sample, pixels, width, height, stride);
        if (ok) {
            // The converter writes top-down rows; a DIB with a positive
            // height stores the bottom row first.
            std::vector<uint8_t> row(static_cast<size_t>(stride));
            for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
                uint8_t* a = pixels + static_cast<size_t>(top) * static_cast<size_t>(stride);
                uint8_t* b = pixels + static_cast<size_t>(bottom) * static_cast<size_t>(stride);
                std::memcpy(row.data(), a, row.size());
                std::memcpy(a, b, row.size());
                std::memcpy(b, row.data(), row.size());
            }
            WriteDib32Header(out, width, height);
            if (written != nullptr) {
                *written = size;
            }
        }
    }
    gst_sample_unref(sample);
    return ok;
}

void CVideoFrameStore::Clear() {
    GstSample* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = std::exchange(m_sample, nullptr);
        m_nativeWidth = 0;
        m_nativeHeight = 0;
        m_front.clear();
        m_frontWidth = 0;
        m_frontHeight = 0;
    }
    if (old != nullptr) {
        gst_sample_unref(old);
    }
}

}  // namespace ostrel::media
