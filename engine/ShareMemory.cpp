#include "engine/ShareMemory.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <new>

#include "engine/DebugLog.h"
#include "platform/os/LittleEndian.h"

namespace {

using ostrel::os::LoadLe32;
using ostrel::os::StoreLe32;

// Typed access to one area. Indexes are checked by the callers (IsSound)
// before they reach Block, so no access leaves the area.
class Pool {
public:
    explicit Pool(uint8_t* view) : m_view(view) {}

    uint32_t Get(ShareMemHeaderField field) const { return LoadLe32(m_view + field); }
    void Set(ShareMemHeaderField field, uint32_t value) { StoreLe32(m_view + field, value); }

    uint8_t* Block(uint32_t index) const { return m_view + kShareMemBlockSize * (index + 1); }
    uint32_t Get(uint32_t index, ShareMemBlockField field) const { return LoadLe32(Block(index) + field); }
    void Set(uint32_t index, ShareMemBlockField field, uint32_t value) { StoreLe32(Block(index) + field, value); }
    const uint8_t* Payload(uint32_t index) const { return Block(index) + SHM_BLOCK_PAYLOAD; }
    uint8_t* Payload(uint32_t index) { return Block(index) + SHM_BLOCK_PAYLOAD; }

    // A block that may be touched: inside the pool and carrying its own index.
    bool IsSound(uint32_t index) const { return index < kShareMemDataBlocks && Get(index, SHM_BLOCK_INDEX) == index; }
    // An index that is either "none" or a sound block.
    bool IsNoneOrSound(uint32_t index) const { return index == kShareMemNone || IsSound(index); }

private:
    uint8_t* m_view;
};

using BlockSet = std::bitset<kShareMemDataBlocks>;

// What a walk of the oldest message found.
struct Chain {
    int result = SHM_READ_EMPTY;
    uint32_t blocks = 0;    // blocks in the chain
    uint32_t bytes = 0;     // payload bytes in the chain (or copied, with a buffer)
    uint32_t after = kShareMemNone;  // the block behind the chain in the used list
    BlockSet members;
};

// Walks the oldest message. Every index is checked before it is followed and
// every length before it is used; a chain that leaves the pool, loops, claims
// more than a block holds, or ends while a block says it continues is corrupt.
// With a buffer the payload is copied up to capacity; a piece that does not fit
// makes the result SHM_READ_TOO_SMALL after copying what fits.
Chain WalkOldest(const Pool& pool, uint8_t* buffer, uint32_t capacity) {
    Chain chain;
    uint32_t index = pool.Get(SHM_USED_HEAD);
    if (index == kShareMemNone)
        return chain;
    for (;;) {
        if (!pool.IsSound(index) || chain.members.test(index)) {
            chain.result = SHM_READ_CORRUPT;
            return chain;
        }
        chain.members.set(index);
        ++chain.blocks;
        const uint32_t word = pool.Get(index, SHM_BLOCK_LENGTH);
        const uint32_t piece = word & kShareMemLengthMask;
        if (piece > kShareMemPayload) {
            chain.result = SHM_READ_CORRUPT;
            return chain;
        }
        if (buffer != nullptr) {
            const uint32_t room = capacity - chain.bytes;
            if (piece > room) {
                std::memcpy(buffer + chain.bytes, pool.Payload(index), room);
                chain.bytes += room;
                chain.result = SHM_READ_TOO_SMALL;
                return chain;
            }
            std::memcpy(buffer + chain.bytes, pool.Payload(index), piece);
        }
        chain.bytes += piece;
        const uint32_t next = pool.Get(index, SHM_BLOCK_NEXT);
        if ((word & kShareMemContinues) == 0) {
            chain.after = next;
            break;
        }
        if (next == kShareMemNone) {
            chain.result = SHM_READ_CORRUPT;
            return chain;
        }
        index = next;
    }
    // Taking the chain out writes to the block behind it and to the free
    // tail; both must be sound first, so that a corrupt area is never half
    // changed.
    const uint32_t freeTail = pool.Get(SHM_FREE_TAIL);
    if (!pool.IsNoneOrSound(chain.after) || !pool.IsNoneOrSound(freeTail) ||
        (chain.after != kShareMemNone && chain.members.test(chain.after)) ||
        (freeTail != kShareMemNone && chain.members.test(freeTail))) {
        chain.result = SHM_READ_CORRUPT;
        return chain;
    }
    chain.result = SHM_READ_OK;
    return chain;
}

// Takes the first block off the free or the used list (whose ends are kept in
// `head` and `tail`) and returns it. The callers have checked the list's
// blocks; the counts are theirs to keep.
uint32_t UnlinkHead(Pool& pool, ShareMemHeaderField head, ShareMemHeaderField tail) {
    const uint32_t first = pool.Get(head);
    const uint32_t next = pool.Get(first, SHM_BLOCK_NEXT);
    pool.Set(head, next);
    if (next != kShareMemNone)
        pool.Set(next, SHM_BLOCK_PREV, kShareMemNone);
    else
        pool.Set(tail, kShareMemNone);
    return first;
}

// Moves the oldest message's blocks, checked by WalkOldest, to the free tail.
void RemoveOldest(Pool& pool, uint32_t blocks) {
    for (uint32_t i = 0; i < blocks; ++i) {
        const uint32_t index = UnlinkHead(pool, SHM_USED_HEAD, SHM_USED_TAIL);
        const uint32_t used = pool.Get(SHM_USED_COUNT);
        if (used > 0)
            pool.Set(SHM_USED_COUNT, used - 1);
        pool.Set(index, SHM_BLOCK_LENGTH, 0);

        // A pool whose free count is already full cannot take the block back;
        // that only happens when the counts are already wrong.
        const uint32_t freeCount = pool.Get(SHM_FREE_COUNT);
        if (freeCount >= kShareMemDataBlocks)
            continue;
        const uint32_t tail = pool.Get(SHM_FREE_TAIL);
        pool.Set(index, SHM_BLOCK_PREV, tail);
        pool.Set(index, SHM_BLOCK_NEXT, kShareMemNone);
        if (tail != kShareMemNone)
            pool.Set(tail, SHM_BLOCK_NEXT, index);
        else
            pool.Set(SHM_FREE_HEAD, index);
        pool.Set(SHM_FREE_TAIL, index);
        pool.Set(SHM_FREE_COUNT, freeCount + 1);
    }
}

bool IsOpen(const PortingShareMemory* shm) { return shm != nullptr && shm->view != nullptr; }

void OpenFailed(PortingShareMemory* shm, const char* name, uint8_t create) {
    shm->view = shm->header = shm->firstBlock = nullptr;
    shm->area.reset();
    shm->mutex.reset();
    Porting_Printf("Call Porting_OpenShareMemory(%s %d %d) failed\n", name, static_cast<int>(kShareMemAreaSize),
                   static_cast<int>(create));
}

}  // namespace

void Porting_FormatShareMemory(uint8_t* area, bool zero) {
    if (area == nullptr)
        return;
    if (zero)
        std::memset(area, 0, kShareMemAreaSize);
    Pool pool(area);
    pool.Set(SHM_TOTAL_BLOCKS, kShareMemTotalBlocks);
    pool.Set(SHM_PAYLOAD_SIZE, kShareMemPayload);
    pool.Set(SHM_CAPACITY, kShareMemDataBlocks);
    pool.Set(SHM_FREE_COUNT, kShareMemDataBlocks);
    pool.Set(SHM_USED_COUNT, 0);
    pool.Set(SHM_FREE_HEAD, 0);
    pool.Set(SHM_FREE_TAIL, kShareMemDataBlocks - 1);
    pool.Set(SHM_USED_HEAD, kShareMemNone);
    pool.Set(SHM_USED_TAIL, kShareMemNone);
    for (uint32_t i = 0; i < kShareMemDataBlocks; ++i) {
        pool.Set(i, SHM_BLOCK_INDEX, i);
        pool.Set(i, SHM_BLOCK_PREV, i == 0 ? kShareMemNone : i - 1);
        pool.Set(i, SHM_BLOCK_NEXT, i + 1 == kShareMemDataBlocks ? kShareMemNone : i + 1);
        pool.Set(i, SHM_BLOCK_RESERVED, 0);
        pool.Set(i, SHM_BLOCK_LENGTH, 0);
        pool.Payload(i)[0] = 0;
        pool.Payload(i)[1] = 0;
    }
}

int Porting_OpenShareMemory(PortingShareMemory* shm, const char* name, uint8_t create) {
    if (name == nullptr)
        return -2;
    if (shm == nullptr)
        return -1;
    shm->blockCount = kShareMemDataBlocks;
    shm->blockSize = kShareMemBlockSize;
    shm->payloadSize = kShareMemPayload;
    shm->totalBlocks = kShareMemTotalBlocks;
    Porting_Printf("Enter Porting_OpenShareMemory(%s, %d, %d)\r\n", name, static_cast<int>(kShareMemAreaSize),
                   static_cast<int>(create));

    if (!shm->area) {
        // A fresh area starts zeroed, as a new mapping does; a second open
        // keeps whatever the area holds and lays the pool out over it.
        shm->area.reset(new (std::nothrow) uint8_t[kShareMemAreaSize]());
        if (!shm->area) {
            Porting_Printf("Failed to create mapping file(%d)\r\n", ENOMEM);
            OpenFailed(shm, name, create);
            return -1;
        }
    }
    shm->view = shm->area.get();
    shm->header = shm->view;
    shm->firstBlock = shm->view + kShareMemBlockSize;
    Porting_Printf("Leave Porting_OpenShareMemory(0x%x)\r\n",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(shm->view)));

    Porting_FormatShareMemory(shm->view, create != 0);

    if (!shm->mutex) {
        shm->mutex.reset(new (std::nothrow) ostrel::os::Mutex);
        if (!shm->mutex) {
            shm->view = shm->header = shm->firstBlock = nullptr;
            shm->area.reset();
            Porting_Printf("Call Porting_OpenMutex() failed\n");
            return -1;
        }
    }
    return 0;
}

void Porting_CloseShareMemory(PortingShareMemory* shm) {
    if (shm == nullptr)
        return;
    shm->view = shm->header = shm->firstBlock = nullptr;
    shm->area.reset();
    shm->mutex.reset();
}

int Porting_WriteShareMemory(PortingShareMemory* shm, const void* data, int length) {
    if (length == 0)
        return 0;
    if (!IsOpen(shm) || length < 0 || data == nullptr)
        return -1;
    Pool pool(shm->view);
    const auto total = static_cast<uint32_t>(length);
    const auto needed = static_cast<uint32_t>(ShareMemBlocksFor(total));
    if (needed > kShareMemDataBlocks || pool.Get(SHM_FREE_COUNT) < needed)
        return -1;

    // Check every block the message will take, the block that becomes the
    // free head and the used tail before changing anything: a write either
    // stores the whole message or leaves the pool exactly as it was.
    BlockSet taken;
    uint32_t index = pool.Get(SHM_FREE_HEAD);
    for (uint32_t i = 0; i < needed; ++i) {
        if (!pool.IsSound(index) || taken.test(index))
            return -1;
        taken.set(index);
        index = pool.Get(index, SHM_BLOCK_NEXT);
    }
    const uint32_t usedTail = pool.Get(SHM_USED_TAIL);
    if (!pool.IsNoneOrSound(index) || (index != kShareMemNone && taken.test(index)) || !pool.IsNoneOrSound(usedTail) ||
        (usedTail != kShareMemNone && taken.test(usedTail)))
        return -1;

    const auto* source = static_cast<const uint8_t*>(data);
    uint32_t remaining = total;
    while (remaining > 0) {
        const uint32_t block = UnlinkHead(pool, SHM_FREE_HEAD, SHM_FREE_TAIL);
        pool.Set(SHM_FREE_COUNT, pool.Get(SHM_FREE_COUNT) - 1);

        const uint32_t tail = pool.Get(SHM_USED_TAIL);
        if (tail != kShareMemNone) {
            pool.Set(tail, SHM_BLOCK_NEXT, block);
            pool.Set(block, SHM_BLOCK_PREV, tail);
        } else {
            pool.Set(SHM_USED_HEAD, block);
            pool.Set(block, SHM_BLOCK_PREV, kShareMemNone);
        }
        pool.Set(block, SHM_BLOCK_NEXT, kShareMemNone);
        pool.Set(SHM_USED_TAIL, block);
        const uint32_t used = pool.Get(SHM_USED_COUNT);
        if (used < kShareMemDataBlocks)
            pool.Set(SHM_USED_COUNT, used + 1);

        const uint32_t piece = std::min(remaining, kShareMemPayload);
        std::memcpy(pool.Payload(block), source, piece);
        source += piece;
        remaining -= piece;
        pool.Set(block, SHM_BLOCK_LENGTH, piece | (remaining > 0 ? kShareMemContinues : 0));
    }
    return 0;
}

int Porting_ReadShareMemory(PortingShareMemory* shm, void* buffer, uint32_t* length) {
    if (buffer == nullptr || length == nullptr || *length == 0 || !IsOpen(shm)) {
        if (length != nullptr)
            *length = 0;
        return SHM_READ_BAD_ARGS;
    }
    Pool pool(shm->view);
    auto* out = static_cast<uint8_t*>(buffer);
    const uint32_t capacity = *length;
    const Chain chain = WalkOldest(pool, out, capacity);
    if (chain.result == SHM_READ_TOO_SMALL) {
        *length = chain.bytes;
        return chain.result;
    }
    if (chain.result != SHM_READ_OK) {
        *length = 0;
        return chain.result;
    }
    const uint32_t padding = std::min(capacity - chain.bytes, 4u);
    std::memset(out + chain.bytes, 0, padding);
    *length = chain.bytes;
    RemoveOldest(pool, chain.blocks);
    return SHM_READ_OK;
}

int Porting_SizeShareMemory(PortingShareMemory* shm, uint32_t* size) {
    if (size == nullptr || !IsOpen(shm)) {
        if (size != nullptr)
            *size = 0;
        return SHM_READ_BAD_ARGS;
    }
    const Chain chain = WalkOldest(Pool(shm->view), nullptr, 0);
    *size = chain.result == SHM_READ_OK ? chain.bytes : 0;
    return chain.result;
}

int Porting_DropShareMemory(PortingShareMemory* shm) {
    if (!IsOpen(shm))
        return SHM_READ_BAD_ARGS;
    Pool pool(shm->view);
    const Chain chain = WalkOldest(pool, nullptr, 0);
    if (chain.result == SHM_READ_OK)
        RemoveOldest(pool, chain.blocks);
    return chain.result;
}

uint32_t Porting_FreeBlocksShareMemory(const PortingShareMemory* shm) {
    return IsOpen(shm) ? LoadLe32(shm->view + SHM_FREE_COUNT) : 0;
}
