#pragma once

// Comparisons of screen regions: enough to tell that a picture moved, a label
// changed or a control went back to its look at start, without reading text.

#include <cstddef>

#include "tests/e2e/support/PrivateDisplay.h"

namespace ostrel::e2e {

// The share of pixels (0 to 1) that differ by more than `tolerance` in any
// channel; images of different sizes differ everywhere.
double ChangedShare(const Image& a, const Image& b, int tolerance = 8);
bool SameLook(const Image& a, const Image& b, double share = 0.002);
size_t DistinctColours(const Image& image);
// The right-most column (0 to 1 of the width) at which `image` differs from
// `reference`: how far a slider's filled part and thumb reach compared with
// the empty slider. -1 when nothing differs.
double RightmostChange(const Image& image, const Image& reference, int tolerance = 8);

}  // namespace ostrel::e2e
