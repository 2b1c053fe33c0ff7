#pragma once

// Bilinear resampling of one 8-bit plane (a frame's Y, U or V), the panel's
// per-frame scale. Each output row blends its two source rows (libyuv's
// InterpolatePlane), then each group of up to eight output pixels reads one
// 16-byte window of the blended row, picks its pixel pairs with one byte
// shuffle and weighs them with one multiply-add. The shuffles and weights
// depend only on the two widths, so they are made once and serve every row
// of every frame; libyuv's own column filter computes them per pixel and
// costs several times more.
//
// Positions follow libyuv's bilinear scale (pixel centres when shrinking,
// edges when growing), with 1/64-pixel weights across and 1/256 down, so the
// result stays within a few levels of libyuv's.
//
// Needs SSSE3 (Available()); elsewhere the caller keeps libyuv's scale.
// One thread at a time.

#include <cstdint>
#include <vector>

namespace ostrel::media {

class CBilinearPlaneScaler {
public:
    // Whether this machine runs the scaler.
    static bool Available();

    // Scales src (srcWidth x srcHeight, rows srcStride bytes apart) into dst
    // (dstWidth x dstHeight, rows dstStride bytes apart). False for empty or
    // negative sizes, or when the scaler is not available.
    bool Scale(const uint8_t* src, int srcStride, int srcWidth, int srcHeight, uint8_t* dst, int dstStride,
               int dstWidth, int dstHeight);

    // A group of output pixels: where its window starts in the blended row,
    // which window bytes make each pixel's pair, and the pair's weights.
    struct ColumnGroup {
        alignas(16) uint8_t shuffle[16];
        alignas(16) int8_t weights[16];
        int32_t start;
        int32_t count;  // output pixels, 1 to 8
    };

private:
    void PrepareColumns(int srcWidth, int dstWidth);

    std::vector<ColumnGroup> m_groups;
    int m_srcWidth = 0;
    int m_dstWidth = 0;
    // One blended source row, padded so that every window can be read whole.
    std::vector<uint8_t> m_row;
};

}  // namespace ostrel::media
