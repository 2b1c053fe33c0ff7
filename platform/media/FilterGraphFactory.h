#pragma once

// Making a media graph without seeing the GStreamer headers behind it: the
// engine builds its graphs through this one call.

#include <memory>

#include "platform/media/Facets.h"

namespace ostrel::media {

// A new, empty graph; null when GStreamer cannot be initialised. Any thread.
std::shared_ptr<IFilterGraph> CreateFilterGraph();

}  // namespace ostrel::media
