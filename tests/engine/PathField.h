#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/QueueMessage.h"

// A path as a command carries it: a 256-byte field, zero after the text. A
// longer text is cut so that the field keeps its terminator.
inline std::vector<char> PathField(const std::string& path) {
    std::vector<char> field(kQueuePathSize, '\0');
    std::memcpy(field.data(), path.data(), std::min<size_t>(path.size(), kQueuePathSize - 1));
    return field;
}
