#pragma once

#include <cstdint>

// One command on the engine's queue: a 16-byte head, then the data. In the
// queue's memory every head field is stored little-endian, byte by byte.
struct QueueMessage {
    uint32_t id;          // a PlayerCommand; other ids are ignored
    uint32_t dataLength;  // bytes of data that follow the head
    uint64_t data;        // address of the data behind this head; 0 when there is none

    const char* Data() const { return reinterpret_cast<const char*>(static_cast<uintptr_t>(data)); }
};
static_assert(sizeof(QueueMessage) == 16, "the head is 16 bytes");

inline constexpr uint32_t kQueueMessageHeadSize = sizeof(QueueMessage);
// The largest message that reaches the receiver, head included.
inline constexpr uint32_t kQueueMessageMaxSize = 2048;
// A path travels as a zero-terminated narrow text in a field of this size.
inline constexpr uint32_t kQueuePathSize = 256;

enum PlayerCommand : uint32_t {
    CMD_OPEN_PLAY = 0,  // data: a 256-byte path field
    CMD_STOP = 1,       // data: none, or a path that is ignored
    CMD_PAUSE = 2,
    CMD_RESUME = 3,
    CMD_TOGGLE = 4,     // data: a 256-byte path field, used when nothing plays
    CMD_ENDED = 5,
};

enum PlayerState : uint32_t {
    STATE_IDLE = 0,     // nothing plays: the file ended, or an open failed while playing or paused
    STATE_PLAYING = 1,
    STATE_PAUSED = 2,
    STATE_STOPPED = 3,  // after start-up and after a stop
};
