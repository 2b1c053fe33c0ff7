// The panel's plane scaler against libyuv's bilinear scale, which it stands in
// for: same places, at most three levels apart (its weights are 1/64 across
// where libyuv's are 1/128, and libyuv grows across before down), never a
// read outside the source's pixels.

#include "platform/media/BilinearPlaneScaler.h"

#include <gtest/gtest.h>
#include <libyuv/scale.h>

#include <cstdlib>
#include <vector>

namespace ostrel::media {
namespace {

struct Plane {
    int width;
    int height;
    int stride;
    std::vector<uint8_t> pixels;  // exactly stride * height: ASan sees any read past it
};

// Sharp edges, fine stripes and noise (the worst case for a scaler's
// places); the bytes between a row's end and the next row are 0xFF, which no
// output may show.
Plane MakePlane(int width, int height, unsigned seed) {
    Plane plane{width, height, width + 7, {}};
    plane.pixels.assign(static_cast<size_t>(plane.stride) * height, 0xFF);
    std::srand(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int value = (x / 3 + y / 5) % 2 == 0 ? 16 : 235;
            if ((x + y) % 7 == 0) {
                value = std::rand() % 256;
            }
            plane.pixels[static_cast<size_t>(y) * plane.stride + x] = static_cast<uint8_t>(value);
        }
    }
    return plane;
}

int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        most = std::max(most, std::abs(a[i] - b[i]));
    }
    return most;
}

class BilinearPlaneScalerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CBilinearPlaneScaler::Available()) {
            GTEST_SKIP() << "this machine has no SSSE3: the panel keeps libyuv's scale";
        }
    }
};

TEST_F(BilinearPlaneScalerTest, ScalesAsLibyuvDoesWithinThreeLevels) {
    struct Case {
        int srcWidth, srcHeight, dstWidth, dstHeight;
    } cases[] = {
        {1920, 1080, 1082, 765},  // 1080p into the panel
        {960, 540, 541, 383},     // its chroma
        {1280, 720, 1082, 765},   // narrower, but taller than the source
        {3840, 2160, 1082, 765},  // more than two source pixels a step: smaller groups
        {640, 360, 1082, 765},    // growing both ways
        {33, 17, 9, 40},          // odd sizes, a last group of one pixel
        {1, 1, 5, 3},             // a single pixel spread
        {5, 3, 1, 1},             // to a single pixel
        {16, 16, 16, 16},         // same size: a copy
    };
    CBilinearPlaneScaler scaler;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.srcWidth << "x" << c.srcHeight << " -> " << c.dstWidth << "x"
                                          << c.dstHeight);
        const Plane src = MakePlane(c.srcWidth, c.srcHeight, static_cast<unsigned>(c.srcWidth + c.dstWidth));
        std::vector<uint8_t> ours(static_cast<size_t>(c.dstWidth) * c.dstHeight);
        std::vector<uint8_t> theirs(ours.size());
        ASSERT_TRUE(scaler.Scale(src.pixels.data(), src.stride, c.srcWidth, c.srcHeight, ours.data(), c.dstWidth,
                                 c.dstWidth, c.dstHeight));
        libyuv::ScalePlane(src.pixels.data(), src.stride, c.srcWidth, c.srcHeight, theirs.data(), c.dstWidth,
                           c.dstWidth, c.dstHeight, libyuv::kFilterBilinear);
        EXPECT_LE(MaxDifference(ours, theirs), 3);
    }
}

TEST_F(BilinearPlaneScalerTest, AFlatPlaneStaysFlatToTheLastPixel) {
    // Every group's weights must add up to one whole: any gap shows here as a
    // darker or lighter column at a group's edge or at the right border.
    CBilinearPlaneScaler scaler;
    for (const auto& [srcWidth, dstWidth] : {std::pair{1920, 1082}, std::pair{3840, 1082}, std::pair{720, 1082}}) {
        Plane src{srcWidth, 4, srcWidth, std::vector<uint8_t>(static_cast<size_t>(srcWidth) * 4, 200)};
        std::vector<uint8_t> out(static_cast<size_t>(dstWidth) * 3, 0);
        ASSERT_TRUE(scaler.Scale(src.pixels.data(), src.stride, srcWidth, 4, out.data(), dstWidth, dstWidth, 3));
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], 200) << "pixel " << i % dstWidth << " of row " << i / dstWidth;
        }
    }
}

TEST_F(BilinearPlaneScalerTest, TheSameScalerServesOtherSizesInTurn) {
    // Its column table is kept for one pair of widths; another pair remakes it.
    CBilinearPlaneScaler scaler;
    const Plane wide = MakePlane(1920, 8, 1);
    const Plane narrow = MakePlane(320, 8, 2);
    for (const Plane* src : {&wide, &narrow, &wide}) {
        std::vector<uint8_t> ours(1082 * 4);
        std::vector<uint8_t> theirs(ours.size());
        ASSERT_TRUE(scaler.Scale(src->pixels.data(), src->stride, src->width, src->height, ours.data(), 1082, 1082, 4));
        libyuv::ScalePlane(src->pixels.data(), src->stride, src->width, src->height, theirs.data(), 1082, 1082, 4,
                           libyuv::kFilterBilinear);
        EXPECT_LE(MaxDifference(ours, theirs), 3) << src->width;
    }
}

TEST_F(BilinearPlaneScalerTest, RefusesEmptySizes) {
    CBilinearPlaneScaler scaler;
    uint8_t pixel = 0;
    EXPECT_FALSE(scaler.Scale(&pixel, 1, 0, 1, &pixel, 1, 1, 1));
    EXPECT_FALSE(scaler.Scale(&pixel, 1, 1, 1, &pixel, 1, 1, -1));
    EXPECT_FALSE(scaler.Scale(nullptr, 1, 1, 1, &pixel, 1, 1, 1));
}

}  // namespace
}  // namespace ostrel::media
