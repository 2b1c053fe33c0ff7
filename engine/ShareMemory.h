#pragma once

#include <cstdint>
#include <memory>

#include "platform/os/Mutex.h"

// The queue's block pool: a 66,048-byte area of 129 blocks of 512 bytes.
// Block 0 is the header; blocks 1 to 128 are data blocks 0 to 127, each on
// one of two doubly linked lists (free and used). A message is a chain of
// consecutive used blocks, oldest first. Every field is a little-endian u32.

inline constexpr uint32_t kShareMemBlockSize = 512;
inline constexpr uint32_t kShareMemDataBlocks = 128;
inline constexpr uint32_t kShareMemTotalBlocks = kShareMemDataBlocks + 1;
inline constexpr uint32_t kShareMemBlockHead = 20;
inline constexpr uint32_t kShareMemPayload = kShareMemBlockSize - 24;  // 488; the last 4 bytes stay unused
inline constexpr uint32_t kShareMemAreaSize = kShareMemTotalBlocks * kShareMemBlockSize;  // 66,048
inline constexpr uint32_t kShareMemNone = 0xFFFFFFFFu;           // "no block" in an index field
inline constexpr uint32_t kShareMemContinues = 0x80000000u;      // length word: the message goes on
inline constexpr uint32_t kShareMemLengthMask = 0x7FFFFFFFu;

// Byte offsets of the header's fields.
enum ShareMemHeaderField : uint32_t {
    SHM_RESERVED = 0,
    SHM_TOTAL_BLOCKS = 4,
    SHM_PAYLOAD_SIZE = 8,
    SHM_CAPACITY = 12,
    SHM_FREE_COUNT = 16,
    SHM_USED_COUNT = 20,
    SHM_FREE_HEAD = 24,
    SHM_FREE_TAIL = 28,
    SHM_USED_HEAD = 32,
    SHM_USED_TAIL = 36,
};

// Byte offsets of a data block's fields.
enum ShareMemBlockField : uint32_t {
    SHM_BLOCK_INDEX = 0,  // the block's own index, checked against the index that led to it
    SHM_BLOCK_PREV = 4,
    SHM_BLOCK_NEXT = 8,
    SHM_BLOCK_RESERVED = 12,
    SHM_BLOCK_LENGTH = 16,
    SHM_BLOCK_PAYLOAD = kShareMemBlockHead,
};

// Results of Porting_ReadShareMemory (and of the other chain walks).
enum ShareMemReadResult : int {
    SHM_READ_OK = 1,
    SHM_READ_BAD_ARGS = -2,
    SHM_READ_CORRUPT = -3,
    SHM_READ_EMPTY = -4,
    SHM_READ_TOO_SMALL = -5,
};

// The process's queue object. Both ends of the queue are in this process, so
// the area is plain memory that the object owns. Every access to the area
// goes through the functions below with the mutex held.
struct PortingShareMemory {
    uint8_t* view = nullptr;        // the area; null while not open
    uint8_t* header = nullptr;      // block 0, the view itself
    uint8_t* firstBlock = nullptr;  // data block 0, view + 512
    uint32_t blockCount = 0;        // 128
    uint32_t blockSize = 0;         // 512
    uint32_t payloadSize = 0;       // 488
    uint32_t totalBlocks = 0;       // 129
    std::unique_ptr<ostrel::os::Mutex> mutex;  // "Lumtra_mem_write_mutex"
    std::unique_ptr<uint8_t[]> area;           // owns the memory behind view
};

inline constexpr const char* kShareMemMutexName = "Lumtra_mem_write_mutex";

// Opens the pool under the given name: 0 open, -1 failure, -2 null name. An
// object that is already open keeps its area and mutex, like a second open of
// the same mapping, so the area is laid out again over whatever it holds.
// With create set the area is zeroed first. Either way the header and free
// list are written afresh and any queued message is gone. Owner thread, while
// no other thread uses the object.
int Porting_OpenShareMemory(PortingShareMemory* shm, const char* name, uint8_t create);

// Releases the area and the mutex. Owner thread, while no other thread uses
// the object.
void Porting_CloseShareMemory(PortingShareMemory* shm);

// Lays out a 66,048-byte area as a fresh pool (zeroing it all first when zero
// is set): the header, and all 128 data blocks on the free list in order.
void Porting_FormatShareMemory(uint8_t* area, bool zero);

// Stores length bytes as one message: 0 stored, -1 not stored (null or
// unopened object, negative length, null data, too few free blocks, or a
// corrupt free list). Nothing changes unless the whole run is stored.
// A length of 0 stores nothing and returns 0. Caller holds the mutex.
int Porting_WriteShareMemory(PortingShareMemory* shm, const void* data, int length);

// Takes the oldest message out into buffer. *length holds the capacity on
// entry and the bytes read on return. Up to 4 zero bytes follow the data
// where the capacity allows. Returns a ShareMemReadResult; on any result but
// SHM_READ_OK the queue is left as it was. Caller holds the mutex.
int Porting_ReadShareMemory(PortingShareMemory* shm, void* buffer, uint32_t* length);

// The size of the oldest message, in *size: SHM_READ_OK, SHM_READ_EMPTY (size
// 0), SHM_READ_CORRUPT or SHM_READ_BAD_ARGS. Caller holds the mutex.
int Porting_SizeShareMemory(PortingShareMemory* shm, uint32_t* size);

// Takes the oldest message out without copying it: SHM_READ_OK,
// SHM_READ_EMPTY, SHM_READ_CORRUPT or SHM_READ_BAD_ARGS. Caller holds the mutex.
int Porting_DropShareMemory(PortingShareMemory* shm);

// The free count from the header (0 for an unopened object). Caller holds the mutex.
uint32_t Porting_FreeBlocksShareMemory(const PortingShareMemory* shm);

// How many blocks a message of total bytes takes (at least 1).
constexpr uint64_t ShareMemBlocksFor(uint64_t total) {
    return total == 0 ? 1 : (total + kShareMemPayload - 1) / kShareMemPayload;
}
