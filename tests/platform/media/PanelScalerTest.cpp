// Scaling and converting decoded frames for the panel.

#include "platform/media/PanelScaler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/media/GstFilterGraph.h"

namespace ostrel::media {
namespace {

struct Yuv {
    uint8_t y, u, v;
};

// A frame of the given format whose every pixel is `colour`, except the
// right half when `right` is given. YUV formats take the colour as it is;
// BGRx takes it through the BT.709 limited-range matrix the test expects.
GstSample* MakeSample(GstVideoFormat format, int width, int height, const char* colorimetry, Yuv colour,
                      const Yuv* right = nullptr) {
    GstVideoInfo info;
    gst_video_info_set_format(&info, format, static_cast<guint>(width), static_cast<guint>(height));
    GstCaps* caps = gst_video_info_to_caps(&info);
    gst_caps_set_simple(caps, "colorimetry", G_TYPE_STRING, colorimetry, "framerate", GST_TYPE_FRACTION, 30, 1,
                        nullptr);
    gst_video_info_from_caps(&info, caps);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    GstVideoFrame frame;
    EXPECT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE));
    for (int component = 0; component < static_cast<int>(GST_VIDEO_FRAME_N_COMPONENTS(&frame)); ++component) {
        auto* base = static_cast<uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, component));
        const int stride = GST_VIDEO_FRAME_COMP_STRIDE(&frame, component);
        const int pixelStride = GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, component);
        const int w = GST_VIDEO_FRAME_COMP_WIDTH(&frame, component);
        const int h = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, component);
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                const Yuv& c = (right != nullptr && x >= w / 2) ? *right : colour;
                uint8_t value = component == GST_VIDEO_COMP_Y ? c.y : component == GST_VIDEO_COMP_U ? c.u : c.v;
                if (GST_VIDEO_INFO_IS_RGB(&info)) {
                    // Red, green, blue of the colour through BT.709 limited range.
                    const double yy = 1.164 * (c.y - 16);
                    const double uu = c.u - 128.0;
                    const double vv = c.v - 128.0;
                    const double rgb[3] = {yy + 1.793 * vv, yy - 0.213 * uu - 0.533 * vv, yy + 2.112 * uu};
                    const double channel = rgb[component];  // components of BGRx are R, G, B
                    value = static_cast<uint8_t>(channel < 0 ? 0 : channel > 255 ? 255 : channel + 0.5);
                }
                base[row * stride + x * pixelStride] = value;
            }
        }
    }
    gst_video_frame_unmap(&frame);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);
    return sample;
}

struct Bgr {
    int b, g, r;
};

Bgr At(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    const uint8_t* p = pixels.data() + index * 4;
    return Bgr{p[0], p[1], p[2]};
}

// Red, green and blue of a pixel of the given format, each scaled to 0-255.
Bgr Decode(const uint8_t* p, PixelFormat format) {
    uint32_t word = 0;
    for (int i = BytesPerPixel(format) - 1; i >= 0; --i) {
        word = word << 8 | p[i];  // the machine's byte order: least significant first here
    }
    switch (format) {
        case PixelFormat::Bgrx:
            return Bgr{p[0], p[1], p[2]};
        case PixelFormat::Rgb565:
            return Bgr{static_cast<int>((word & 0x1F) * 255 / 31), static_cast<int>((word >> 5 & 0x3F) * 255 / 63),
                       static_cast<int>((word >> 11 & 0x1F) * 255 / 31)};
        case PixelFormat::X2r10g10b10:
            return Bgr{static_cast<int>((word & 0x3FF) * 255 / 1023), static_cast<int>((word >> 10 & 0x3FF) * 255 / 1023),
                       static_cast<int>((word >> 20 & 0x3FF) * 255 / 1023)};
    }
    return Bgr{};
}

class PanelScalerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureGStreamer()); }
};

// Pure red, as each format carries it, comes out the same at any panel size
// and in each pixel format a window may take; the recorders' formats take
// libyuv's path, the rest the converter.
TEST_F(PanelScalerTest, EveryFormatComesOutInTheSameColoursAtAnySize) {
    const Yuv red709{63, 102, 240};
    const struct {
        GstVideoFormat format;
        bool fast;
    } formats[] = {{GST_VIDEO_FORMAT_I420, true},  {GST_VIDEO_FORMAT_YV12, true}, {GST_VIDEO_FORMAT_NV12, true},
                   {GST_VIDEO_FORMAT_Y444, false}, {GST_VIDEO_FORMAT_BGRx, false}};
    const struct {
        int width, height;
    } panels[] = {{64, 48}, {33, 17}, {160, 90}};
    const PixelFormat pixelFormats[] = {PixelFormat::Bgrx, PixelFormat::Rgb565, PixelFormat::X2r10g10b10};
    for (const auto& f : formats) {
        for (const auto& panel : panels) {
            for (const PixelFormat pixels : pixelFormats) {
                SCOPED_TRACE(std::string(gst_video_format_to_string(f.format)) + " to " +
                             std::to_string(panel.width) + "x" + std::to_string(panel.height) + " in format " +
                             std::to_string(static_cast<int>(pixels)));
                GstSample* sample = MakeSample(f.format, 64, 48, "bt709", red709);
                CPanelScaler scaler;
                const int bytes = BytesPerPixel(pixels);
                const int stride = panel.width * bytes + 8;  // rows need not be tight
                std::vector<uint8_t> out(static_cast<size_t>(stride) * static_cast<size_t>(panel.height), 0x55);
                ASSERT_TRUE(scaler.Convert(sample, out.data(), panel.width, panel.height, stride, pixels));
                gst_sample_unref(sample);
                EXPECT_EQ(f.fast, scaler.UsedFastPathForTesting());
                for (const auto& [x, y] : {std::pair{0, 0}, std::pair{panel.width - 1, panel.height - 1},
                                           std::pair{panel.width / 2, panel.height / 2}}) {
                    const Bgr c = Decode(out.data() + static_cast<size_t>(y) * static_cast<size_t>(stride) +
                                             static_cast<size_t>(x) * static_cast<size_t>(bytes),
                                         pixels);
                    EXPECT_NEAR(0, c.b, 8) << x << "," << y;
                    EXPECT_NEAR(0, c.g, 8) << x << "," << y;
                    EXPECT_NEAR(255, c.r, 8) << x << "," << y;
                }
            }
        }
    }
}

// The stream's own matrix and range decide the colour: the same YUV bytes
// come out differently under BT.709, BT.601 and full-range BT.709.
TEST_F(PanelScalerTest, TheStreamsColourMatrixIsUsed) {
    const Yuv bytes{63, 102, 240};
    const struct {
        const char* colorimetry;
        Bgr expected;
    } cases[] = {
        {"bt709", {0, 0, 255}},
        {"bt601", {2, 0, 233}},
        {"1:3:5:1", {15, 15, 239}},  // BT.709 matrix, full range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colorimetry);
        GstSample* sample = MakeSample(GST_VIDEO_FORMAT_I420, 32, 32, c.colorimetry, bytes);
        CPanelScaler scaler;
        std::vector<uint8_t> out(16 * 16 * 4);
        ASSERT_TRUE(scaler.Convert(sample, out.data(), 16, 16, 16 * 4));
        gst_sample_unref(sample);
        const Bgr p = At(out, 16, 8, 8);
        EXPECT_NEAR(c.expected.b, p.b, 8);
        EXPECT_NEAR(c.expected.g, p.g, 8);
        EXPECT_NEAR(c.expected.r, p.r, 8);
    }
}

// Bilinear, not nearest-pixel: an edge between black and white scaled up
// passes through greys, which is what keeps small burnt-in text legible.
TEST_F(PanelScalerTest, ScalingBlendsNeighbouringPixels) {
    const Yuv black{16, 128, 128};
    const Yuv white{235, 128, 128};
    GstSample* sample = MakeSample(GST_VIDEO_FORMAT_I420, 8, 8, "bt709", black, &white);
    CPanelScaler scaler;
    std::vector<uint8_t> out(64 * 8 * 4);
    ASSERT_TRUE(scaler.Convert(sample, out.data(), 64, 8, 64 * 4));
    gst_sample_unref(sample);
    std::set<int> greys;
    for (int x = 0; x < 64; ++x) {
        const int g = At(out, 64, x, 4).g;
        if (g > 40 && g < 215) {
            greys.insert(g);
        }
    }
    EXPECT_GE(greys.size(), 3u) << "a nearest-pixel scale has no greys between black and white";
    EXPECT_LT(At(out, 64, 0, 4).g, 10);
    EXPECT_GT(At(out, 64, 63, 4).g, 245);
}

TEST_F(PanelScalerTest, RefusesWhatItCannotWrite) {
    GstSample* sample = MakeSample(GST_VIDEO_FORMAT_I420, 16, 16, "bt709", Yuv{16, 128, 128});
    CPanelScaler scaler;
    std::vector<uint8_t> out(16 * 16 * 4);
    EXPECT_FALSE(scaler.Convert(sample, out.data(), 0, 16, 64));
    EXPECT_FALSE(scaler.Convert(sample, out.data(), 16, 16, 60)) << "stride shorter than a row";
    EXPECT_FALSE(scaler.Convert(nullptr, out.data(), 16, 16, 64));
    EXPECT_FALSE(scaler.Convert(sample, nullptr, 16, 16, 64));
    gst_sample_unref(sample);
}

}  // namespace
}  // namespace ostrel::media
