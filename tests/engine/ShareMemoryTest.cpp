/*
 * Checks the shared-memory message pool through its public calls, and by reading its header and
 * block heads directly with the PoolModel helpers. Each fixture test opens the area with the
 * create flag, so it starts from a fresh pool, and several tests reopen it inside a loop to reset
 * it between cases. Writes append a message to the used list and reads take the oldest one off it.
 * The tests compare results, length words and whole-area snapshots, and CheckInvariants confirms
 * after most steps that every block sits on exactly one list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/ShareMemory.h"
#include "tests/engine/PoolModel.h"

namespace {

class ShareMemoryTest : public ::testing::Test {
protected:
    // Opening with the create flag lays the pool out again, even over an area an earlier test left
    // dirty; a failed open stops the test before its body runs.
    void SetUp() override { ASSERT_EQ(Porting_OpenShareMemory(&m_shm, "Tamrik_Dvr_ShareMem", 1), 0); }
    void TearDown() override { Porting_CloseShareMemory(&m_shm); }

    // Bytes run seed, seed+7, seed+14 and on, wrapping modulo 256, so neighbouring bytes always
    // differ and a shifted or dropped byte shows up in a compare.
    static std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(seed + i * 7);
        return bytes;
    }

    // The size is narrowed to int for the call; the tests stay far below INT_MAX.
    int Write(const std::vector<uint8_t>& bytes) {
        return Porting_WriteShareMemory(&m_shm, bytes.data(), static_cast<int>(bytes.size()));
    }

    PortingShareMemory m_shm;
};

// A fresh pool has 129 blocks in all, 488 payload bytes and 128 data blocks, all chained on the
// free list in index order 0 to 127. Each carries its own index, a zero length and cleared first
// two payload bytes, and the used list is empty.
void ExpectFreshLayout(const PortingShareMemory& shm) {
    EXPECT_EQ(HeaderField(shm, SHM_TOTAL_BLOCKS), 129u);
    EXPECT_EQ(HeaderField(shm, SHM_PAYLOAD_SIZE), 488u);
    EXPECT_EQ(HeaderField(shm, SHM_CAPACITY), 128u);
    EXPECT_EQ(HeaderField(shm, SHM_FREE_COUNT), 128u);
    EXPECT_EQ(HeaderField(shm, SHM_USED_COUNT), 0u);
    EXPECT_EQ(HeaderField(shm, SHM_FREE_HEAD), 0u);
    EXPECT_EQ(HeaderField(shm, SHM_FREE_TAIL), 127u);
    EXPECT_EQ(HeaderField(shm, SHM_USED_HEAD), kShareMemNone);
    EXPECT_EQ(HeaderField(shm, SHM_USED_TAIL), kShareMemNone);
    for (uint32_t i = 0; i < kShareMemDataBlocks; ++i) {
        EXPECT_EQ(BlockField(shm, i, SHM_BLOCK_INDEX), i);
        EXPECT_EQ(BlockField(shm, i, SHM_BLOCK_PREV), i == 0 ? kShareMemNone : i - 1);
        EXPECT_EQ(BlockField(shm, i, SHM_BLOCK_NEXT), i == 127 ? kShareMemNone : i + 1);
        EXPECT_EQ(BlockField(shm, i, SHM_BLOCK_RESERVED), 0u);
        EXPECT_EQ(BlockField(shm, i, SHM_BLOCK_LENGTH), 0u);
        EXPECT_EQ(BlockAt(shm, i)[SHM_BLOCK_PAYLOAD], 0);
        EXPECT_EQ(BlockAt(shm, i)[SHM_BLOCK_PAYLOAD + 1], 0);
    }
    CheckInvariants(shm, {});
}

TEST_F(ShareMemoryTest, OpenLaysOutAFreshPoolOverADirtyArea) {
    ExpectFreshLayout(m_shm);
    EXPECT_EQ(m_shm.blockCount, 128u);
    EXPECT_EQ(m_shm.blockSize, 512u);
    EXPECT_EQ(m_shm.payloadSize, 488u);
    EXPECT_EQ(m_shm.totalBlocks, 129u);
    EXPECT_EQ(m_shm.header, m_shm.view);
    // One 512-byte header block comes first, so data block i starts at view + 512 * (i + 1).
    EXPECT_EQ(m_shm.firstBlock, m_shm.view + 512);

    // A new area starts zeroed even without the create flag.
    PortingShareMemory fresh;
    ASSERT_EQ(Porting_OpenShareMemory(&fresh, "Tamrik_Dvr_ShareMem", 0), 0);
    ExpectFreshLayout(fresh);
    EXPECT_EQ(HeaderField(fresh, SHM_RESERVED), 0u);
    EXPECT_EQ(fresh.view[40], 0);
    EXPECT_EQ(BlockAt(fresh, 5)[SHM_BLOCK_PAYLOAD + 2], 0);
    Porting_CloseShareMemory(&fresh);
    // Closing clears the view pointer.
    EXPECT_EQ(fresh.view, nullptr);

    for (uint8_t create : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(create);
        // Filling every byte with 0xA5 shows which bytes an open rewrites: the fresh-layout fields
        // come back either way.
        std::memset(m_shm.view, 0xA5, kShareMemAreaSize);
        ASSERT_EQ(Porting_OpenShareMemory(&m_shm, "Tamrik_Dvr_ShareMem", create), 0);
        ExpectFreshLayout(m_shm);
        // The reserved word, the header's tail and the payload behind the
        // first two bytes are only cleared by a create.
        const uint8_t untouched = create ? 0x00 : 0xA5;
        EXPECT_EQ(m_shm.view[SHM_RESERVED], untouched);
        EXPECT_EQ(m_shm.view[40], untouched);
        EXPECT_EQ(m_shm.view[511], untouched);
        EXPECT_EQ(BlockAt(m_shm, 5)[SHM_BLOCK_PAYLOAD + 2], untouched);
        EXPECT_EQ(BlockAt(m_shm, 127)[511], untouched);
    }
}

TEST(ShareMemoryOpenTest, NullNameAndNullObject) {
    PortingShareMemory shm;
    // A null name fails with -2 and leaves view null; a null object fails with -1.
    EXPECT_EQ(Porting_OpenShareMemory(&shm, nullptr, 1), -2);
    EXPECT_EQ(shm.view, nullptr);
    EXPECT_EQ(Porting_OpenShareMemory(nullptr, "x", 1), -1);
}

// One written size, and the length word expected in each block it occupies, in order.
struct LengthCase {
    size_t size;
    std::vector<uint32_t> words;
};

TEST_F(ShareMemoryTest, LengthWordsOfEachBlock) {
    // The sizes straddle the 488-byte payload: 489 needs a second block holding 1 byte, and the
    // first block's word carries the continuation bit; 976 fills two blocks exactly, so only the
    // first one continues.
    const LengthCase cases[] = {
        {16, {16}},
        {272, {272}},
        {488, {488}},
        {489, {488 | kShareMemContinues, 1}},
        {976, {488 | kShareMemContinues, 488}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Reopening with create resets the pool, so each case starts writing at block 0; that is
        // why the used head is 0, the used tail is the last block taken and the free head is the
        // next one.
        ASSERT_EQ(Porting_OpenShareMemory(&m_shm, "Tamrik_Dvr_ShareMem", 1), 0);
        const auto bytes = Pattern(c.size, 3);
        ASSERT_EQ(Write(bytes), 0);
        for (uint32_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(BlockField(m_shm, i, SHM_BLOCK_LENGTH), c.words[i]);
        EXPECT_EQ(HeaderField(m_shm, SHM_USED_HEAD), 0u);
        EXPECT_EQ(HeaderField(m_shm, SHM_USED_TAIL), c.words.size() - 1);
        EXPECT_EQ(HeaderField(m_shm, SHM_FREE_HEAD), c.words.size());
        CheckInvariants(m_shm, {c.size});

        // A buffer exactly as long as the message is enough, and after the read the pool is empty
        // again.
        std::vector<uint8_t> out(c.size);
        uint32_t length = static_cast<uint32_t>(out.size());
        ASSERT_EQ(Porting_ReadShareMemory(&m_shm, out.data(), &length), SHM_READ_OK);
        EXPECT_EQ(length, c.size);
        EXPECT_EQ(out, bytes);
        CheckInvariants(m_shm, {});
    }
}

TEST_F(ShareMemoryTest, ReadResults) {
    uint8_t buffer[64];
    uint32_t length = sizeof buffer;

    // Bad arguments.
    EXPECT_EQ(Porting_ReadShareMemory(&m_shm, nullptr, &length), SHM_READ_BAD_ARGS);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(Porting_ReadShareMemory(&m_shm, buffer, nullptr), SHM_READ_BAD_ARGS);
    // A capacity of zero counts as a bad argument, not as an empty read.
    length = 0;
    EXPECT_EQ(Porting_ReadShareMemory(&m_shm, buffer, &length), SHM_READ_BAD_ARGS);

    // Empty.
    length = sizeof buffer;
    EXPECT_EQ(Porting_ReadShareMemory(&m_shm, buffer, &length), SHM_READ_EMPTY);
    EXPECT_EQ(length, 0u);

    // Too small, also when the capacity ends at a block boundary; the queue
    // keeps the message.
    const auto message = Pattern(489, 9);
    ASSERT_EQ(Write(message), 0);
    const auto before = Snapshot(m_shm);
    // 488 covers the first block exactly, yet the 489-byte message spanning two blocks still
    // counts as too small.
    std::vector<uint8_t> out(488);
    length = 488;
    EXPECT_EQ(Porting_ReadShareMemory(&m_shm, out.data(), &length), SHM_READ_TOO_SMALL);
    length = 100;
    EXPECT_EQ(Porting_ReadShareMemory(&m_shm, out.data(), &length), SHM_READ_TOO_SMALL);
    EXPECT_EQ(Snapshot(m_shm), before);

    // Read: up to 4 zero bytes behind the data, never past the capacity.
    out.assign(489 + 10, 0xEE);
    length = static_cast<uint32_t>(out.size());
    ASSERT_EQ(Porting_ReadShareMemory(&m_shm, out.data(), &length), SHM_READ_OK);
    EXPECT_EQ(length, 489u);
    EXPECT_TRUE(std::equal(message.begin(), message.end(), out.begin()));
    // Capacity 499 leaves 10 spare bytes: bytes 489 to 492 become zero and byte 493 keeps the 0xEE
    // fill.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 489, out.begin() + 493), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(out[493], 0xEE);

    ASSERT_EQ(Write(Pattern(10, 1)), 0);
    // With capacity 12 for 10 bytes, only two of the up to four zero bytes fit.
    out.assign(12, 0xEE);
    length = 12;
    ASSERT_EQ(Porting_ReadShareMemory(&m_shm, out.data(), &length), SHM_READ_OK);
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(out[11], 0);
    CheckInvariants(m_shm, {});
}

TEST_F(ShareMemoryTest, WriteRefusesBadArgumentsAndLengthZeroStoresNothing) {
    // Snapshot copies the whole area, so any stray store by a refused or empty write shows up.
    const auto before = Snapshot(m_shm);
    const uint8_t byte = 1;
    EXPECT_EQ(Porting_WriteShareMemory(&m_shm, &byte, 0), 0);
    EXPECT_EQ(Porting_WriteShareMemory(&m_shm, nullptr, 5), -1);
    EXPECT_EQ(Porting_WriteShareMemory(&m_shm, &byte, -1), -1);
    EXPECT_EQ(Snapshot(m_shm), before);

    // An object that was never opened is refused by both write and read.
    PortingShareMemory closed;
    EXPECT_EQ(Porting_WriteShareMemory(&closed, &byte, 1), -1);
    uint32_t length = 1;
    uint8_t out = 0;
    EXPECT_EQ(Porting_ReadShareMemory(&closed, &out, &length), SHM_READ_BAD_ARGS);
}

TEST_F(ShareMemoryTest, BlocksAreUsedInTurn) {
    const auto message = Pattern(272, 4);
    // A 272-byte message takes one block. Writing and reading it 259 times walks the used head
    // through 0 to 127 twice and on to 2, so a freed block is not taken again before every other
    // free block has been used.
    for (uint32_t round = 0; round < 2 * kShareMemDataBlocks + 3; ++round) {
        ASSERT_EQ(Write(message), 0);
        EXPECT_EQ(HeaderField(m_shm, SHM_USED_HEAD), round % kShareMemDataBlocks);
        std::vector<uint8_t> out(272);
        uint32_t length = 272;
        ASSERT_EQ(Porting_ReadShareMemory(&m_shm, out.data(), &length), SHM_READ_OK);
    }
    CheckInvariants(m_shm, {});
}

TEST_F(ShareMemoryTest, FullPoolRefusesAWriteAndStaysAsItWas) {
    // 126 one-block messages leave only blocks 126 and 127 free.
    for (int i = 0; i < 126; ++i)
        ASSERT_EQ(Write(Pattern(16, static_cast<uint8_t>(i))), 0);
    const auto before = Snapshot(m_shm);
    // Three blocks wanted, two free.
    EXPECT_EQ(Write(Pattern(1000, 1)), -1);
    EXPECT_EQ(Snapshot(m_shm), before);
    // 976 bytes fill exactly two blocks, so this write takes the last free ones.
    EXPECT_EQ(Write(Pattern(976, 1)), 0);
    EXPECT_EQ(HeaderField(m_shm, SHM_FREE_COUNT), 0u);
    // With no block free, even one byte is refused.
    EXPECT_EQ(Write(Pattern(1, 1)), -1);
}

// A named way to damage the pool, applied after the messages are queued.
struct CorruptionCase {
    const char* name;
    std::function<void(PortingShareMemory&)> damage;
};

// Three messages queued: 489 bytes in blocks 0 and 1, 16 bytes in block 2,
// 16 bytes in block 3; blocks 4 to 127 free.
TEST_F(ShareMemoryTest, CorruptChainIsReportedWithoutChangingAnything) {
    // Damage beyond the message itself also counts as corruption: an out-of-range block behind it,
    // or a free tail that is out of range or inside the message.
    const CorruptionCase cases[] = {
        {"head's own index differs", [](auto& s) { SetBlockField(s, 0, SHM_BLOCK_INDEX, 7); }},
        {"used head outside the pool", [](auto& s) { SetHeaderField(s, SHM_USED_HEAD, 128); }},
        {"used head far outside", [](auto& s) { SetHeaderField(s, SHM_USED_HEAD, 0x7FFFFFFF); }},
        {"next outside the pool", [](auto& s) { SetBlockField(s, 0, SHM_BLOCK_NEXT, 100000); }},
        {"continues but ends", [](auto& s) { SetBlockField(s, 0, SHM_BLOCK_NEXT, kShareMemNone); }},
        {"next's own index differs", [](auto& s) { SetBlockField(s, 1, SHM_BLOCK_INDEX, 1000); }},
        {"piece longer than a block", [](auto& s) { SetBlockField(s, 1, SHM_BLOCK_LENGTH, 489); }},
        {"huge piece", [](auto& s) { SetBlockField(s, 1, SHM_BLOCK_LENGTH, 0x7FFFFFFF); }},
        {"chain loops", [](auto& s) {
             // Length 0 with the continuation bit and a link back to block 0 make the chain 0, 1,
             // 0, ... without end, which must still be reported rather than walked forever.
             SetBlockField(s, 1, SHM_BLOCK_LENGTH, 0 | kShareMemContinues);
             SetBlockField(s, 1, SHM_BLOCK_NEXT, 0);
         }},
        {"block behind the message outside", [](auto& s) { SetBlockField(s, 1, SHM_BLOCK_NEXT, 500); }},
        {"free tail outside", [](auto& s) { SetHeaderField(s, SHM_FREE_TAIL, 4096); }},
        {"free tail inside the message", [](auto& s) { SetHeaderField(s, SHM_FREE_TAIL, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the same three messages from a freshly created pool before damaging
        // it.
        ASSERT_EQ(Porting_OpenShareMemory(&m_shm, "Tamrik_Dvr_ShareMem", 1), 0);
        ASSERT_EQ(Write(Pattern(489, 1)), 0);
        ASSERT_EQ(Write(Pattern(16, 2)), 0);
        ASSERT_EQ(Write(Pattern(16, 3)), 0);
        c.damage(m_shm);
        // The snapshot is taken after the damage, so none of the three calls may repair or consume
        // anything.
        const auto before = Snapshot(m_shm);

        std::vector<uint8_t> out(2048);
        uint32_t length = static_cast<uint32_t>(out.size());
        EXPECT_EQ(Porting_ReadShareMemory(&m_shm, out.data(), &length), SHM_READ_CORRUPT);
        EXPECT_EQ(length, 0u);
        // Size starts at 99 to show that the call writes 0 on corruption.
        uint32_t size = 99;
        EXPECT_EQ(Porting_SizeShareMemory(&m_shm, &size), SHM_READ_CORRUPT);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(Porting_DropShareMemory(&m_shm), SHM_READ_CORRUPT);
        EXPECT_EQ(Snapshot(m_shm), before);
    }
}

TEST_F(ShareMemoryTest, CorruptFreeListRefusesTheWholeWrite) {
    // Four one-block messages fill blocks 0 to 3, so the free list starts at 4 and a 1000-byte
    // write needs blocks 4, 5 and 6. Damage on that stretch, or to the used tail, must refuse the
    // write as a whole.
    const CorruptionCase cases[] = {
        {"free head outside", [](auto& s) { SetHeaderField(s, SHM_FREE_HEAD, 128); }},
        {"free head's own index differs", [](auto& s) { SetBlockField(s, 4, SHM_BLOCK_INDEX, 5); }},
        {"free list ends half-way", [](auto& s) { SetBlockField(s, 5, SHM_BLOCK_NEXT, kShareMemNone); }},
        {"free list leaves the pool half-way", [](auto& s) { SetBlockField(s, 5, SHM_BLOCK_NEXT, 70000); }},
        {"free list loops", [](auto& s) { SetBlockField(s, 5, SHM_BLOCK_NEXT, 4); }},
        {"block behind the taken ones outside", [](auto& s) { SetBlockField(s, 6, SHM_BLOCK_NEXT, 300); }},
        {"used tail outside", [](auto& s) { SetHeaderField(s, SHM_USED_TAIL, 129); }},
        {"used tail among the free", [](auto& s) { SetHeaderField(s, SHM_USED_TAIL, 5); }},
        {"free count above the real list", [](auto& s) {
             // Cutting the list after block 5 and moving the tail there leaves a list of two
             // blocks while the count still says 124.
             SetBlockField(s, 5, SHM_BLOCK_NEXT, kShareMemNone);
             SetHeaderField(s, SHM_FREE_TAIL, 5);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Porting_OpenShareMemory(&m_shm, "Tamrik_Dvr_ShareMem", 1), 0);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(Write(Pattern(16, static_cast<uint8_t>(i))), 0);
        c.damage(m_shm);
        const auto before = Snapshot(m_shm);
        // Three blocks: 4, 5 and 6.
        EXPECT_EQ(Write(Pattern(1000, 7)), -1);
        // Not even the blocks taken before reaching the damage stay taken.
        EXPECT_EQ(Snapshot(m_shm), before);
    }
}

// Random writes and reads checked against a queue of byte strings, with the
// pool's invariants after every step.
TEST_F(ShareMemoryTest, RandomOperationsMatchASimpleModel) {
    // A fixed seed makes every run take the same 3000 steps, so a failure repeats.
    std::mt19937 random(20261212);
    std::deque<std::vector<uint8_t>> model;
    // Counts free blocks the way the pool should, to predict whether a write fits.
    uint32_t freeBlocks = kShareMemDataBlocks;
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        if (random() % 2 == 0) {
            // A quarter of the writes go up to 3999 bytes, needing up to 9 blocks, so the pool
            // fills and refusals get exercised; the rest stay under 600 bytes.
            const size_t size = random() % 4 == 0 ? random() % 4000 : random() % 600;
            const auto bytes = Pattern(size, static_cast<uint8_t>(step));
            const auto blocks = static_cast<uint32_t>(ShareMemBlocksFor(size));
            // An empty write returns 0 yet stores nothing, so it neither enters the model nor
            // takes blocks.
            const int expected = size == 0 || blocks <= freeBlocks ? 0 : -1;
            ASSERT_EQ(Write(bytes), expected);
            if (size > 0 && expected == 0) {
                model.push_back(bytes);
                freeBlocks -= blocks;
            }
        } else {
            const uint32_t capacity = static_cast<uint32_t>(random() % 4100);
            // One byte past the capacity holds 0xEE as a sentinel that the read must not reach.
            std::vector<uint8_t> out(capacity + 1, 0xEE);
            uint32_t length = capacity;
            // A zero capacity passes a null buffer, which must come back as bad arguments whatever
            // the queue holds.
            const int result = Porting_ReadShareMemory(&m_shm, capacity ? out.data() : nullptr, &length);
            if (capacity == 0) {
                ASSERT_EQ(result, SHM_READ_BAD_ARGS);
            } else if (model.empty()) {
                ASSERT_EQ(result, SHM_READ_EMPTY);
            } else if (model.front().size() > capacity) {
                ASSERT_EQ(result, SHM_READ_TOO_SMALL);
            } else {
                ASSERT_EQ(result, SHM_READ_OK);
                ASSERT_EQ(length, model.front().size());
                ASSERT_TRUE(std::equal(model.front().begin(), model.front().end(), out.begin()));
                ASSERT_EQ(out[capacity], 0xEE) << "nothing written past the capacity";
                // Blocks come back by the same ShareMemBlocksFor count that the write charged.
                freeBlocks += static_cast<uint32_t>(ShareMemBlocksFor(length));
                model.pop_front();
            }
        }
        std::vector<size_t> sizes;
        for (const auto& m : model)
            sizes.push_back(m.size());
        CheckInvariants(m_shm, sizes);
        // Stops at the first failure so that one broken step is not buried under thousands of
        // follow-on failures.
        if (HasFailure())
            return;
    }
}

}  // namespace
