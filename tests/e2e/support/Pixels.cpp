/*
 * Compares two screen grabs pixel by pixel, per 8-bit channel. From that it measures what share of
 * a region changed, whether two looks match, how many colours a grab holds and how far right a
 * change reaches.
 */
#include "tests/e2e/support/Pixels.h"

#include <cstdlib>
#include <unordered_set>

namespace ostrel::e2e {
namespace {

// Only the three low bytes of each pixel are compared; the top byte is never looked at. With
// tolerance 8, channels 100 and 109 differ, but 100 and 108 do not.
bool Differs(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance)
            return true;
    }
    return false;
}

}  // namespace

double ChangedShare(const Image& a, const Image& b, int tolerance) {
    if (a.width != b.width || a.height != b.height || a.Empty())
        return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (Differs(a.pixels[i], b.pixels[i], tolerance))
            ++changed;
    return static_cast<double>(changed) / static_cast<double>(a.pixels.size());
}

bool SameLook(const Image& a, const Image& b, double share) { return ChangedShare(a, b) <= share; }

size_t DistinctColours(const Image& image) {
    return std::unordered_set<uint32_t>(image.pixels.begin(), image.pixels.end()).size();
}

// Scans columns from the right and stops at the first one with any differing pixel. With width 200
// and column 149 as the last that differs, the result is 0.745.
double RightmostChange(const Image& image, const Image& reference, int tolerance) {
    if (image.width != reference.width || image.height != reference.height || image.Empty())
        return -1;
    for (int x = image.width - 1; x >= 0; --x)
        for (int y = 0; y < image.height; ++y)
            if (Differs(image.At(x, y), reference.At(x, y), tolerance))
                return static_cast<double>(x) / image.width;
    return -1;
}

}  // namespace ostrel::e2e
