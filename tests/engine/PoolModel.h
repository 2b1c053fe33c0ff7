#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ShareMemory.h"
#include "platform/os/LittleEndian.h"

// Reads the pool's fields straight from the area, as the layout defines them.
using ostrel::os::LoadLe32;
using ostrel::os::StoreLe32;

inline uint32_t HeaderField(const PortingShareMemory& shm, uint32_t offset) { return LoadLe32(shm.view + offset); }
inline uint8_t* BlockAt(const PortingShareMemory& shm, uint32_t index) {
    return shm.view + kShareMemBlockSize + kShareMemBlockSize * index;
}
inline uint32_t BlockField(const PortingShareMemory& shm, uint32_t index, uint32_t offset) {
    return LoadLe32(BlockAt(shm, index) + offset);
}
inline void SetBlockField(PortingShareMemory& shm, uint32_t index, uint32_t offset, uint32_t value) {
    StoreLe32(BlockAt(shm, index) + offset, value);
}
inline void SetHeaderField(PortingShareMemory& shm, uint32_t offset, uint32_t value) { StoreLe32(shm.view + offset, value); }

inline std::vector<uint8_t> Snapshot(const PortingShareMemory& shm) {
    return std::vector<uint8_t>(shm.view, shm.view + kShareMemAreaSize);
}

// Walks one list from its head, checking the back links, the tail, the count
// and that every block carries its own index. Returns the blocks in order.
inline std::vector<uint32_t> CheckList(const PortingShareMemory& shm, uint32_t headField, uint32_t tailField,
                                       uint32_t countField) {
    std::vector<uint32_t> blocks;
    uint32_t previous = kShareMemNone;
    uint32_t index = HeaderField(shm, headField);
    while (index != kShareMemNone) {
        EXPECT_LT(index, kShareMemDataBlocks);
        if (index >= kShareMemDataBlocks || blocks.size() > kShareMemDataBlocks)
            return blocks;
        EXPECT_EQ(BlockField(shm, index, SHM_BLOCK_INDEX), index);
        EXPECT_EQ(BlockField(shm, index, SHM_BLOCK_PREV), previous);
        blocks.push_back(index);
        previous = index;
        index = BlockField(shm, index, SHM_BLOCK_NEXT);
    }
    EXPECT_EQ(HeaderField(shm, tailField), previous);
    EXPECT_EQ(HeaderField(shm, countField), blocks.size());
    return blocks;
}

// The invariants of the pool: every data block on exactly one list, counts
// adding up to 128, free blocks with a clear length word, and the used list
// cut into messages of the given sizes by the continuation bits.
inline void CheckInvariants(const PortingShareMemory& shm, const std::vector<size_t>& messageSizes) {
    const auto freeBlocks = CheckList(shm, SHM_FREE_HEAD, SHM_FREE_TAIL, SHM_FREE_COUNT);
    const auto usedBlocks = CheckList(shm, SHM_USED_HEAD, SHM_USED_TAIL, SHM_USED_COUNT);
    std::vector<int> seen(kShareMemDataBlocks, 0);
    for (uint32_t b : freeBlocks) {
        ++seen[b];
        EXPECT_EQ(BlockField(shm, b, SHM_BLOCK_LENGTH), 0u);
    }
    for (uint32_t b : usedBlocks)
        ++seen[b];
    for (uint32_t i = 0; i < kShareMemDataBlocks; ++i)
        EXPECT_EQ(seen[i], 1) << "block " << i;

    std::vector<size_t> sizes;
    size_t current = 0;
    for (size_t i = 0; i < usedBlocks.size(); ++i) {
        const uint32_t word = BlockField(shm, usedBlocks[i], SHM_BLOCK_LENGTH);
        current += word & kShareMemLengthMask;
        if ((word & kShareMemContinues) == 0) {
            sizes.push_back(current);
            current = 0;
        } else {
            EXPECT_EQ(word & kShareMemLengthMask, kShareMemPayload) << "only a message's last block is partly filled";
        }
    }
    EXPECT_EQ(current, 0u) << "the last used block ends its message";
    EXPECT_EQ(sizes, messageSizes);
}
