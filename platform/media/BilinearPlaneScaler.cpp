/*
 * Scales one 8-bit plane bilinearly with SSSE3. Each output row is first blended vertically into a
 * scratch row by libyuv's InterpolatePlane, then blended horizontally through a table of column
 * groups. PrepareColumns builds that table and keeps it while the widths stay the same, so
 * repeated frames of one size reuse it. Each group covers up to eight output pixels whose source
 * pairs lie in one 16-byte window: a shuffle mask gathers each pair's bytes and weights summing to
 * 64 mix them. With no SSSE3 at build or run time, Scale returns false and writes nothing.
 */
#include "platform/media/BilinearPlaneScaler.h"

#include <libyuv/planar_functions.h>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define OSTREL_HAS_SSSE3_SCALER 1
#endif

namespace ostrel::media {
namespace {

constexpr int kWindowBytes = 16;
// Eight pairs fill the sixteen byte lanes of a register and yield eight 16-bit sums.
constexpr int kMaxGroup = 8;
// The largest sum is 255 * 64 = 16320, below the 16-bit limit where _mm_maddubs_epi16 would
// saturate.
constexpr int kColumnWeightBits = 6;  // a pair's weights sum to 64
constexpr int kRowWeightBits = 8;     // libyuv's blend takes 0 to 255
constexpr int kFixedOne = 1 << 16;

// Where output pixel k samples its source, in 16.16 fixed point: the first
// output's place and the step between outputs, as libyuv's bilinear scale
// places them.
struct Slope {
    int64_t start = 0;
    int64_t step = 0;
    int64_t last = 0;  // the last source pixel: no place goes beyond it

    // The clamp stops a place from running past the last source pixel.
    int64_t At(int k) const { return std::clamp(start + step * k, int64_t{0}, last); }
};

Slope SlopeOf(int src, int dst) {
    Slope slope;
    // Example: shrinking 4 to 2 gives a step of 131072 (2.0) and a start of 32768 (0.5), so the
    // outputs sample 0.5 and 2.5.
    slope.last = static_cast<int64_t>(src - 1) * kFixedOne;
    if (dst <= src) {
        // Shrinking: output pixel centres over source pixel centres.
        slope.step = (static_cast<int64_t>(src) * kFixedOne) / dst;
        // Example: growing 2 to 4 gives a step of 65536 / 3 = 21845, so the places are 0, 21845,
        // 43690 and 65535. A one-pixel source leaves both the step and the start at 0, so every
        // output reads pixel 0.
        slope.start = slope.step / 2 - kFixedOne / 2;
    } else if (src > 1 && dst > 1) {
        // Growing: the first and last pixels meet the source's.
        slope.step = (static_cast<int64_t>(src - 1) * kFixedOne) / (dst - 1);
    }
    return slope;
}

#ifdef OSTREL_HAS_SSSE3_SCALER
__attribute__((target("ssse3"))) void ScaleColumns(const uint8_t* row,
                                                    const CBilinearPlaneScaler::ColumnGroup* groups, size_t count,
                                                    uint8_t* out) {
    const __m128i round = _mm_set1_epi16(1 << (kColumnWeightBits - 1));
    for (size_t g = 0; g < count; ++g) {
        const CBilinearPlaneScaler::ColumnGroup& group = groups[g];
        const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + group.start));
        // The aligned loads need shuffle and weights on 16-byte boundaries.
        const __m128i pairs = _mm_shuffle_epi8(window, _mm_load_si128(reinterpret_cast<const __m128i*>(group.shuffle)));
        const __m128i sums =
            _mm_maddubs_epi16(pairs, _mm_load_si128(reinterpret_cast<const __m128i*>(group.weights)));
        // Rounds and drops the 6 weight bits. Pixels 100 and 200 with weights 48 and 16 give (4800
        // + 3200 + 32) >> 6 = 125.
        const __m128i values = _mm_srli_epi16(_mm_add_epi16(sums, round), kColumnWeightBits);
        const __m128i bytes = _mm_packus_epi16(values, values);
        if (group.count == kMaxGroup) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        } else {
            // A short group goes through a scratch buffer, so only count bytes are written at out.
            alignas(16) uint8_t last[kWindowBytes];
            _mm_store_si128(reinterpret_cast<__m128i*>(last), bytes);
            std::memcpy(out, last, static_cast<size_t>(group.count));
        }
        out += group.count;
    }
}
#endif

}  // namespace

bool CBilinearPlaneScaler::Available() {
#ifdef OSTREL_HAS_SSSE3_SCALER
    // The CPU is queried once; later calls reuse the cached answer.
    static const bool ssse3 = __builtin_cpu_supports("ssse3") != 0;
    return ssse3;
#else
    return false;
#endif
}

void CBilinearPlaneScaler::PrepareColumns(int srcWidth, int dstWidth) {
    if (srcWidth == m_srcWidth && dstWidth == m_dstWidth) {
        return;
    }
    m_groups.clear();
    const Slope slope = SlopeOf(srcWidth, dstWidth);
    for (int x = 0; x < dstWidth;) {
        ColumnGroup group{};
        // Shuffle lanes with the high bit set give zero, and group{} leaves their weights at 0.
        std::memset(group.shuffle, 0x80, sizeof group.shuffle);  // lanes left unused read zero
        group.start = static_cast<int32_t>(slope.At(x) >> 16);
        // A pixel joins while both of its pair still fall inside the window.
        while (group.count < kMaxGroup && x < dstWidth &&
               (slope.At(x) >> 16) + 1 - group.start < kWindowBytes) {
            const int64_t place = slope.At(x);
            const auto offset = static_cast<uint8_t>((place >> 16) - group.start);
            // The top six bits of the 16-bit fraction: a half (0x8000) gives 32, so both weights
            // are 32.
            const auto fraction = static_cast<int8_t>((place >> (16 - kColumnWeightBits)) &
                                                      ((1 << kColumnWeightBits) - 1));
            group.shuffle[2 * group.count] = offset;
            group.shuffle[2 * group.count + 1] = static_cast<uint8_t>(offset + 1);
            group.weights[2 * group.count] = static_cast<int8_t>((1 << kColumnWeightBits) - fraction);
            group.weights[2 * group.count + 1] = fraction;
            ++group.count;
            ++x;
        }
        m_groups.push_back(group);
    }
    m_srcWidth = srcWidth;
    m_dstWidth = dstWidth;
}

bool CBilinearPlaneScaler::Scale(const uint8_t* src, int srcStride, int srcWidth, int srcHeight, uint8_t* dst,
                                 int dstStride, int dstWidth, int dstHeight) {
#ifdef OSTREL_HAS_SSSE3_SCALER
    if (!Available() || src == nullptr || dst == nullptr || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 ||
        dstHeight <= 0) {
        return false;
    }
    PrepareColumns(srcWidth, dstWidth);
    // The last pixel repeats into the padding: a pair at the right edge reads
    // it (with no weight), and every window stays inside the buffer.
    m_row.resize(static_cast<size_t>(srcWidth) + kWindowBytes);
    const Slope rows = SlopeOf(srcHeight, dstHeight);
    for (int y = 0; y < dstHeight; ++y) {
        const int64_t place = rows.At(y);
        const auto top = static_cast<size_t>(place >> 16);
        // Eight fraction bits give the weight of the lower row, 0 to 255.
        const int fraction = static_cast<int>((place >> (16 - kRowWeightBits)) & ((1 << kRowWeightBits) - 1));
        const uint8_t* upper = src + top * static_cast<size_t>(srcStride);
        // With no weight on the lower row, the upper row is reused, so the clamped last row never
        // reads a row past the plane.
        const uint8_t* lower = fraction == 0 ? upper : upper + srcStride;
        libyuv::InterpolatePlane(upper, srcStride, lower, srcStride, m_row.data(), srcWidth, srcWidth, 1, fraction);
        // The padding is refilled for every row because InterpolatePlane writes only srcWidth
        // bytes.
        std::memset(m_row.data() + srcWidth, m_row[static_cast<size_t>(srcWidth) - 1], kWindowBytes);
        ScaleColumns(m_row.data(), m_groups.data(), m_groups.size(), dst + static_cast<size_t>(y) * dstStride);
    }
    return true;
#else
    (void)src, (void)srcStride, (void)srcWidth, (void)srcHeight, (void)dst, (void)dstStride, (void)dstWidth,
        (void)dstHeight;
    return false;
#endif
}

}  // namespace ostrel::media
