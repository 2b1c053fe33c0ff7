/*
 * Converts one decoded GStreamer video sample into a caller's buffer of a given size, stride and
 * pixel format. Convert maps the frame and tries libyuv first: progressive I420, YV12 or NV12
 * frames with a matrix libyuv knows are scaled if needed, then converted straight into the target.
 * Any other frame goes through GStreamer video converters, which always produce BGRx and are
 * cached while the input and output layouts stay the same. Targets other than BGRx are then packed
 * from a BGRx scratch image. The scratch buffers and converters are members with no lock, so each
 * call uses them exclusively.
 */
#include "platform/media/PanelScaler.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/scale.h>

namespace ostrel::media {
namespace {

// Two taps make the converter's "linear" method a true bilinear filter; more
// taps cost about a fifth more time for no visible gain at panel sizes.
constexpr int kResamplerTaps = 2;

// libyuv's constants for the stream's colour matrix and range; null where it
// has none (the converter then takes the frame).
const libyuv::YuvConstants* MatrixOf(const GstVideoColorimetry& colorimetry) {
    const bool full = colorimetry.range == GST_VIDEO_COLOR_RANGE_0_255;
    switch (colorimetry.matrix) {
        case GST_VIDEO_COLOR_MATRIX_BT709:
            return full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
        case GST_VIDEO_COLOR_MATRIX_BT601:
            return full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
        case GST_VIDEO_COLOR_MATRIX_BT2020:
            return full ? &libyuv::kYuvV2020Constants : &libyuv::kYuv2020Constants;
        default:
            return nullptr;
    }
}

GstVideoConverter* NewConverter(const GstVideoInfo& in, const GstVideoInfo& out) {
    // Bilinear luma and chroma resampling, no dithering and one worker thread.
    // gst_video_converter_new takes ownership of this structure.
    GstStructure* config = gst_structure_new(
        "ostrel-converter", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
        GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_RESAMPLER_OPT_MAX_TAPS, G_TYPE_INT, kResamplerTaps,
        GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
        GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
        GST_VIDEO_DITHER_NONE, GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 1u, nullptr);
    // Null when GStreamer cannot convert between the two layouts; callers treat that as failure.
    return gst_video_converter_new(const_cast<GstVideoInfo*>(&in), const_cast<GstVideoInfo*>(&out), config);
}

// Runs a converter from one mapped frame into plain memory laid out as info.
bool ConvertInto(GstVideoConverter* converter, const GstVideoFrame* in, const GstVideoInfo& info, uint8_t* dest) {
    const gsize size = GST_VIDEO_INFO_SIZE(&info);
    // Wraps dest without copying and with no free function, so the unref below leaves the caller's
    // memory alone. The size comes from info, so dest must hold GST_VIDEO_INFO_SIZE bytes.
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

const uint8_t* Plane(const GstVideoFrame& frame, int component) {
    return static_cast<const uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, component));
}

int Stride(const GstVideoFrame& frame, int component) { return GST_VIDEO_FRAME_COMP_STRIDE(&frame, component); }

}  // namespace

CPanelScaler::~CPanelScaler() { ResetConverters(); }

void CPanelScaler::ResetConverters() {
    // Freeing and nulling both converters lets ConvertWithGst rebuild them from scratch, and makes
    // a repeated call harmless.
    for (GstVideoConverter** c : {&m_scale, &m_colour}) {
        if (*c != nullptr) {
            gst_video_converter_free(*c);
            *c = nullptr;
        }
    }
}

bool CPanelScaler::Convert(GstSample* sample, uint8_t* dest, int width, int height, int stride,
                           PixelFormat format) {
    // Each row of the target must fit its stride: at least width times BytesPerPixel(format)
    // bytes.
    if (sample == nullptr || dest == nullptr || width <= 0 || height <= 0 || stride < width * BytesPerPixel(format)) {
        return false;
    }
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps)) {
        return false;
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        return false;
    }
    // m_usedFastPath records whether libyuv produced this frame; when it did not, the same mapped
    // frame goes to GStreamer's converter.
    m_usedFastPath = ConvertWithLibyuv(frame, dest, width, height, stride, format);
    bool ok = m_usedFastPath;
    // The GStreamer path writes only BGRx, so a BGRx target is filled directly.
    if (!ok && format == PixelFormat::Bgrx) {
        ok = ConvertWithGst(frame, dest, width, height, stride);
    } else if (!ok) {
        // Other targets get a tight BGRx image in m_bgrx first, which PackBgrx then repacks into
        // dest with the caller's stride.
        const int bgrxStride = width * BytesPerPixel(PixelFormat::Bgrx);
        m_bgrx.resize(static_cast<size_t>(bgrxStride) * static_cast<size_t>(height));
        ok = ConvertWithGst(frame, m_bgrx.data(), width, height, bgrxStride) &&
             PackBgrx(dest, width, height, stride, format);
    }
    gst_video_frame_unmap(&frame);
    return ok;
}

bool CPanelScaler::ConvertWithLibyuv(const GstVideoFrame& frame, uint8_t* dest, int width, int height, int stride,
                                     PixelFormat pixels) {
    const GstVideoInfo& info = frame.info;
    const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&info);
    const bool planar = format == GST_VIDEO_FORMAT_I420 || format == GST_VIDEO_FORMAT_YV12;
    const bool semiPlanar = format == GST_VIDEO_FORMAT_NV12;
    const libyuv::YuvConstants* matrix = MatrixOf(info.colorimetry);
    // False here is a handoff to the converter path rather than an error.
    if (!(planar || semiPlanar) || matrix == nullptr || GST_VIDEO_INFO_IS_INTERLACED(&info)) {
        return false;
    }
    const int inWidth = GST_VIDEO_INFO_WIDTH(&info);
    const int inHeight = GST_VIDEO_INFO_HEIGHT(&info);
    const uint8_t* y = Plane(frame, GST_VIDEO_COMP_Y);
    int yStride = Stride(frame, GST_VIDEO_COMP_Y);
    // The chroma planes: U and V for I420 and YV12, UV interleaved for NV12
    // (whose V component points one byte into the same plane).
    const uint8_t* u = Plane(frame, GST_VIDEO_COMP_U);
    int uStride = Stride(frame, GST_VIDEO_COMP_U);
    const uint8_t* v = Plane(frame, GST_VIDEO_COMP_V);
    int vStride = Stride(frame, GST_VIDEO_COMP_V);

    // When the size differs, the planes are first scaled into m_scaled and the pointers are
    // redirected to the copies, so the colour step always runs at the target size.
    if (inWidth != width || inHeight != height) {
        const size_t lumaSize = static_cast<size_t>(width) * static_cast<size_t>(height);
        // Chroma is half size, rounded up. A 641x361 target gives 321x181 chroma planes, so
        // m_scaled holds 231401 + 2 * 58101 = 347603 bytes.
        const int chromaWidth = (width + 1) / 2;
        const int chromaHeight = (height + 1) / 2;
        const size_t chromaSize = static_cast<size_t>(chromaWidth) * static_cast<size_t>(chromaHeight);
        // For NV12, su holds the interleaved UV plane, which needs exactly both chroma sizes; sv
        // goes unused.
        m_scaled.resize(lumaSize + 2 * chromaSize);
        uint8_t* sy = m_scaled.data();
        uint8_t* su = sy + lumaSize;
        uint8_t* sv = su + chromaSize;
        // Stays -1 (failure) until a scaler reports 0, libyuv's success value.
        int scaled = -1;
        if (planar) {
            // One scaler instance serves luma; a second is reused for both chroma planes, which
            // share a size.
            if (CBilinearPlaneScaler::Available()) {
                const int inChromaWidth = (inWidth + 1) / 2;
                const int inChromaHeight = (inHeight + 1) / 2;
                const bool ok =
                    m_lumaScaler.Scale(y, yStride, inWidth, inHeight, sy, width, width, height) &&
                    m_chromaScaler.Scale(u, uStride, inChromaWidth, inChromaHeight, su, chromaWidth, chromaWidth,
                                         chromaHeight) &&
                    m_chromaScaler.Scale(v, vStride, inChromaWidth, inChromaHeight, sv, chromaWidth, chromaWidth,
                                         chromaHeight);
                scaled = ok ? 0 : -1;
            } else {
                scaled = libyuv::I420Scale(y, yStride, u, uStride, v, vStride, inWidth, inHeight, sy, width, su,
                                           chromaWidth, sv, chromaWidth, width, height, libyuv::kFilterBilinear);
            }
            // From here the chroma planes are the tight scaled copies, whose stride is the chroma
            // width.
            u = su;
            v = sv;
            uStride = chromaWidth;
            vStride = chromaWidth;
        } else {
            // The interleaved plane is twice as wide in bytes.
            scaled = libyuv::NV12Scale(y, yStride, u, uStride, inWidth, inHeight, sy, width, su, chromaWidth * 2,
                                       width, height, libyuv::kFilterBilinear);
            u = su;
            uStride = chromaWidth * 2;
        }
        // Convert then retries the original frame through GStreamer.
        if (scaled != 0) {
            return false;
        }
        y = sy;
        yStride = width;
    }
    // libyuv's ARGB is B, G, R, A in memory: BGRx with an opaque x. Its
    // RGB565 and AR30 are the 16-bit and 2-10-10-10 words of those names in
    // the machine's byte order.
    if (planar) {
        // YV12 uses the I420 calls because the frame's U and V component pointers already follow
        // its plane order.
        switch (pixels) {
            case PixelFormat::Bgrx:
                return libyuv::I420ToARGBMatrix(y, yStride, u, uStride, v, vStride, dest, stride, matrix, width,
                                                height) == 0;
            case PixelFormat::Rgb565:
                return libyuv::I420ToRGB565Matrix(y, yStride, u, uStride, v, vStride, dest, stride, matrix, width,
                                                  height) == 0;
            case PixelFormat::X2r10g10b10:
                return libyuv::I420ToAR30Matrix(y, yStride, u, uStride, v, vStride, dest, stride, matrix, width,
                                                height) == 0;
        }
        // Any pixel format not listed reports failure.
        return false;
    }
    switch (pixels) {
        case PixelFormat::Bgrx:
            return libyuv::NV12ToARGBMatrix(y, yStride, u, uStride, dest, stride, matrix, width, height) == 0;
        case PixelFormat::Rgb565:
            return libyuv::NV12ToRGB565Matrix(y, yStride, u, uStride, dest, stride, matrix, width, height) == 0;
        case PixelFormat::X2r10g10b10: {
            // No straight conversion: by way of BGRx.
            const int bgrxStride = width * BytesPerPixel(PixelFormat::Bgrx);
            m_bgrx.resize(static_cast<size_t>(bgrxStride) * static_cast<size_t>(height));
            return libyuv::NV12ToARGBMatrix(y, yStride, u, uStride, m_bgrx.data(), bgrxStride, matrix, width,
                                            height) == 0 &&
                   PackBgrx(dest, width, height, stride, pixels);
        }
    }
    return false;
}

// Reads m_bgrx as a tight BGRx image of width x height, as filled by Convert or by the NV12 path
// above.
bool CPanelScaler::PackBgrx(uint8_t* dest, int width, int height, int stride, PixelFormat format) {
    const int bgrxStride = width * BytesPerPixel(PixelFormat::Bgrx);
    switch (format) {
        case PixelFormat::Bgrx:
            return libyuv::ARGBCopy(m_bgrx.data(), bgrxStride, dest, stride, width, height) == 0;
        case PixelFormat::Rgb565:
            return libyuv::ARGBToRGB565(m_bgrx.data(), bgrxStride, dest, stride, width, height) == 0;
        case PixelFormat::X2r10g10b10:
            return libyuv::ARGBToAR30(m_bgrx.data(), bgrxStride, dest, stride, width, height) == 0;
    }
    return false;
}

bool CPanelScaler::ConvertWithGst(const GstVideoFrame& frame, uint8_t* dest, int width, int height, int stride) {
    const GstVideoInfo& inInfo = frame.info;
    GstVideoInfo outInfo;
    if (!gst_video_info_set_format(&outInfo, GST_VIDEO_FORMAT_BGRx, static_cast<guint>(width),
                                   static_cast<guint>(height))) {
        return false;
    }
    // The converter refuses to change the frame rate, so the output keeps it.
    GST_VIDEO_INFO_FPS_N(&outInfo) = GST_VIDEO_INFO_FPS_N(&inInfo);
    GST_VIDEO_INFO_FPS_D(&outInfo) = GST_VIDEO_INFO_FPS_D(&inInfo);
    // The caller's stride replaces the default one, so padded rows are written straight into dest.
    // The size must then be stride times height for ConvertInto's wrapper.
    GST_VIDEO_INFO_PLANE_STRIDE(&outInfo, 0) = stride;
    GST_VIDEO_INFO_SIZE(&outInfo) = static_cast<gsize>(stride) * static_cast<gsize>(height);

    // Converters are rebuilt only when either layout changes, so a steady stream reuses them from
    // frame to frame. A failed build leaves m_colour null, which forces another attempt on the
    // next call.
    if (m_colour == nullptr || !gst_video_info_is_equal(&inInfo, &m_in) || !gst_video_info_is_equal(&outInfo, &m_out)) {
        ResetConverters();
        m_in = inInfo;
        m_out = outInfo;
        // YUV input that changes size is scaled in its own format into m_mid first, then
        // colour-converted. RGB input, or YUV input of the same size, needs one converter.
        const bool twoSteps = GST_VIDEO_INFO_IS_YUV(&inInfo) &&
                              (GST_VIDEO_INFO_WIDTH(&inInfo) != width || GST_VIDEO_INFO_HEIGHT(&inInfo) != height);
        if (twoSteps) {
            // m_mid copies the input's format, interlace mode, frame rate, colorimetry and chroma
            // siting, so the first converter changes only the size.
            gst_video_info_set_interlaced_format(&m_mid, GST_VIDEO_INFO_FORMAT(&inInfo),
                                                 GST_VIDEO_INFO_INTERLACE_MODE(&inInfo), static_cast<guint>(width),
                                                 static_cast<guint>(height));
            GST_VIDEO_INFO_FPS_N(&m_mid) = GST_VIDEO_INFO_FPS_N(&inInfo);
            GST_VIDEO_INFO_FPS_D(&m_mid) = GST_VIDEO_INFO_FPS_D(&inInfo);
            m_mid.colorimetry = inInfo.colorimetry;
            m_mid.chroma_site = inInfo.chroma_site;
            m_midPixels.resize(GST_VIDEO_INFO_SIZE(&m_mid));
            m_scale = NewConverter(inInfo, m_mid);
            // The colour converter is built only when the scaler was; either one missing ends in
            // failure with both freed.
            m_colour = m_scale != nullptr ? NewConverter(m_mid, outInfo) : nullptr;
        } else {
            m_colour = NewConverter(inInfo, outInfo);
        }
        if (m_colour == nullptr) {
            ResetConverters();
            return false;
        }
    }

    // Null in the single-step case.
    if (m_scale == nullptr) {
        return ConvertInto(m_colour, &frame, outInfo, dest);
    }
    if (!ConvertInto(m_scale, &frame, m_mid, m_midPixels.data())) {
        return false;
    }
    // The scaled pixels are wrapped without copying, so they can be mapped as a frame for the
    // colour step.
    GstBuffer* midBuffer = gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), m_midPixels.data(),
                                                       m_midPixels.size(), 0, m_midPixels.size(), nullptr, nullptr);
    GstVideoFrame midFrame;
    bool ok = false;
    if (gst_video_frame_map(&midFrame, &m_mid, midBuffer, GST_MAP_READ)) {
        ok = ConvertInto(m_colour, &midFrame, outInfo, dest);
        gst_video_frame_unmap(&midFrame);
    }
    gst_buffer_unref(midBuffer);
    return ok;
}

}  // namespace ostrel::media
