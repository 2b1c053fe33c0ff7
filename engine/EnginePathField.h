#pragma once

#include <array>
#include <string_view>

#include "engine/QueueMessage.h"

// The path as the engine's commands carry it: the UTF-8 text and its
// terminator in a 256-byte field, the rest zero.
using EnginePathField = std::array<char, kQueuePathSize>;

// Fills `field` from `path`. False, and the field all zero, when the path
// with its terminator needs more than the field or holds a zero byte: such a
// path is never sent. Any thread.
bool MakeEnginePathField(std::string_view path, EnginePathField& field);
