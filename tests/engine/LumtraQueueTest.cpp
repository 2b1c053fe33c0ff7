/*
 * Exercises CLumtraQueue over its shared-memory block pool. Send stores a 16-byte little-endian
 * head (id, data length, a pointer field) with the data after it, and sets the doorbell. Receive
 * hands back the next whole message. Refused or corrupt input leaves the pool as it was. TestQueue
 * exposes the pool and doorbell so the PoolModel helpers can read raw blocks and check the pool's
 * invariants.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/LumtraQueue.h"
#include "tests/engine/PathField.h"
#include "tests/engine/PoolModel.h"
#include "tests/engine/TempDir.h"

namespace {

// Opens the block pool and exposes it and the doorbell to the test.
class TestQueue : public CLumtraQueue {
public:
    using CLumtraQueue::Doorbell;
    using CLumtraQueue::ShareMem;
};

class LumtraQueueTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_EQ(m_queue.Open(), 0);
        // Zero extra looks at a full pool and no pause callback, so no test waits unless it sets a
        // wait of its own.
        m_queue.SetSendWaitForTesting(0, {});
    }

    PortingShareMemory& Shm() { return *m_queue.ShareMem(); }

    TestQueue m_queue;
};

TEST_F(LumtraQueueTest, SentMessageArrivesWithItsDataInTheReceiveBuffer) {
    const auto path = PathField("/media/card/VIDEO/Front/clip 1.ts");
    // A 256-byte path plus the 16-byte head gives the 272-byte block length checked next.
    ASSERT_EQ(m_queue.Send(CMD_OPEN_PLAY, path.data(), kQueuePathSize), 0);
    // The head in the pool is little-endian, and the pointer names the sender's copy.
    EXPECT_EQ(BlockField(Shm(), 0, SHM_BLOCK_LENGTH), 272u);
    EXPECT_EQ(LoadLe32(BlockAt(Shm(), 0) + SHM_BLOCK_PAYLOAD), static_cast<uint32_t>(CMD_OPEN_PLAY));
    EXPECT_EQ(LoadLe32(BlockAt(Shm(), 0) + SHM_BLOCK_PAYLOAD + 4), kQueuePathSize);
    EXPECT_TRUE(m_queue.Doorbell()->IsSet());

    QueueMessage* message = nullptr;
    // Receive returns the whole message size, head included.
    ASSERT_EQ(m_queue.Receive(&message), 272);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->id, static_cast<uint32_t>(CMD_OPEN_PLAY));
    EXPECT_EQ(message->dataLength, kQueuePathSize);
    // In the received copy the data follows the 16-byte head directly.
    EXPECT_EQ(message->Data(), reinterpret_cast<const char*>(message) + 16);
    EXPECT_EQ(std::memcmp(message->Data(), path.data(), kQueuePathSize), 0);
    // The list names the sizes of the messages still stored; empty means the receive freed every
    // block.
    CheckInvariants(Shm(), {});
}

TEST_F(LumtraQueueTest, MessageWithoutDataCarriesAZeroPointer) {
    const auto path = PathField("/a.ts");
    ASSERT_EQ(m_queue.Send(CMD_TOGGLE, path.data(), kQueuePathSize), 0);
    ASSERT_EQ(m_queue.Send(CMD_STOP, nullptr, 0), 0);
    // In the pool: 16 bytes, the pointer field zero rather than left over from
    // the message composed before it.
    EXPECT_EQ(BlockField(Shm(), 1, SHM_BLOCK_LENGTH), 16u);
    // Bytes 8 to 15 of the head form the pointer field.
    EXPECT_EQ(LoadLe32(BlockAt(Shm(), 1) + SHM_BLOCK_PAYLOAD + 8), 0u);
    EXPECT_EQ(LoadLe32(BlockAt(Shm(), 1) + SHM_BLOCK_PAYLOAD + 12), 0u);

    QueueMessage* message = nullptr;
    // The first receive takes the toggle, so the second returns the stop.
    ASSERT_EQ(m_queue.Receive(&message), 272);
    ASSERT_EQ(m_queue.Receive(&message), 16);
    EXPECT_EQ(message->id, static_cast<uint32_t>(CMD_STOP));
    EXPECT_EQ(message->dataLength, 0u);
    EXPECT_EQ(message->data, 0u);
}

TEST_F(LumtraQueueTest, EmptyQueueLeavesTheOutPointerAlone) {
    QueueMessage sentinel{};
    QueueMessage* message = &sentinel;
    // An empty queue returns 0, leaves the out pointer unwritten and accepts a null one.
    EXPECT_EQ(m_queue.Receive(&message), 0);
    EXPECT_EQ(message, &sentinel);
    EXPECT_EQ(m_queue.Receive(nullptr), 0);
}

TEST_F(LumtraQueueTest, RefusedSendsStoreNothing) {
    EnableLog();
    const auto before = Snapshot(Shm());
    const char byte = 'x';
    // Data missing, a total that would wrap, and more blocks than the pool has.
    EXPECT_EQ(m_queue.Send(CMD_OPEN_PLAY, nullptr, 256), -1);
    // 0xFFFFFFF8 plus the 16-byte head wraps a 32-bit total to 8, which must not pass as a small
    // message.
    EXPECT_EQ(m_queue.Send(CMD_OPEN_PLAY, &byte, 0xFFFFFFF8u), -1);
    EXPECT_EQ(m_queue.Send(CMD_OPEN_PLAY, &byte, 0xFFFFFFFFu), -1);
    // Data that fills every block's payload leaves no room for the head, so it can never fit.
    std::vector<char> huge(kShareMemDataBlocks * kShareMemPayload);
    EXPECT_EQ(m_queue.Send(CMD_OPEN_PLAY, huge.data(), static_cast<uint32_t>(huge.size())), -1);
    // Snapshot compares the whole pool; none of the refusals may have touched it.
    EXPECT_EQ(Snapshot(Shm()), before);
    EXPECT_FALSE(m_queue.Doorbell()->IsSet());
    // The number logged matches the waits made: 0 here, 3 in FullPoolGivesUpAfterTheLastLook.
    EXPECT_NE(Log().find("Failed to send message(0)"), std::string::npos);
}

TEST_F(LumtraQueueTest, UnopenedOrClosedQueueDoesNothing) {
    TestQueue unopened;
    QueueMessage* message = nullptr;
    EXPECT_EQ(unopened.Send(CMD_STOP, nullptr, 0), -1);
    EXPECT_EQ(unopened.Receive(&message), 0);

    m_queue.Close();
    EXPECT_EQ(m_queue.Send(CMD_STOP, nullptr, 0), -1);
    EXPECT_EQ(m_queue.Receive(&message), 0);
    // Closing twice is allowed.
    m_queue.Close();
    // Neither receive wrote the out pointer.
    EXPECT_EQ(message, nullptr);
}

TEST_F(LumtraQueueTest, SecondOpenIsRefused) { EXPECT_EQ(m_queue.Open(), -1); }

TEST_F(LumtraQueueTest, FullPoolGivesUpAfterTheLastLook) {
    EnableLog();
    // Each bare 16-byte message takes one block, so kShareMemDataBlocks of them fill the pool.
    for (uint32_t i = 0; i < kShareMemDataBlocks; ++i)
        ASSERT_EQ(m_queue.Send(CMD_PAUSE, nullptr, 0), 0);
    int pauses = 0;
    // Three waits, each running the pause callback, before the Send gives up.
    m_queue.SetSendWaitForTesting(3, [&] { ++pauses; });

    EXPECT_EQ(m_queue.Send(CMD_RESUME, nullptr, 0), -1);
    EXPECT_EQ(pauses, 3);
    EXPECT_NE(Log().find("Failed to send message(3)"), std::string::npos);
    // The failed Send left every stored message in place.
    CheckInvariants(Shm(), std::vector<size_t>(kShareMemDataBlocks, 16));
}

TEST_F(LumtraQueueTest, FullPoolSendsOnceTheReaderFreesABlock) {
    for (uint32_t i = 0; i < kShareMemDataBlocks; ++i)
        ASSERT_EQ(m_queue.Send(CMD_PAUSE, nullptr, 0), 0);
    // The pause stands for the worker: it can take the mutex, since the
    // sender does not hold it while it waits.
    int pauses = 0;
    // The callback runs on the sending thread and frees one block by receiving, so the Send
    // succeeds after a single pause.
    m_queue.SetSendWaitForTesting(CLumtraQueue::kDefaultSendLooks, [&] {
        ++pauses;
        QueueMessage* message = nullptr;
        EXPECT_EQ(m_queue.Receive(&message), 16);
    });

    EXPECT_EQ(m_queue.Send(CMD_RESUME, nullptr, 0), 0);
    EXPECT_EQ(pauses, 1);
    // The pool is full again: one pause was received and the resume took its block.
    CheckInvariants(Shm(), std::vector<size_t>(kShareMemDataBlocks, 16));
}

TEST_F(LumtraQueueTest, AMessageLargerThanReceiveTakesIsRefusedAndTheLargestOneArrives) {
    EnableLog();
    const auto before = Snapshot(Shm());
    // One byte more than the largest message Receive takes. The log's 2049 equals
    // kQueueMessageMaxSize plus one.
    std::vector<char> data(kQueueMessageMaxSize - kQueueMessageHeadSize + 1, 'b');
    EXPECT_EQ(m_queue.Send(CMD_OPEN_PLAY, data.data(), static_cast<uint32_t>(data.size())), -1)
        << "the worker would only throw it away";
    EXPECT_EQ(Snapshot(Shm()), before);
    EXPECT_FALSE(m_queue.Doorbell()->IsSet());
    EXPECT_NE(Log().find("Failed to send message(0): 2049 bytes"), std::string::npos);

    data.pop_back();
    ASSERT_EQ(m_queue.Send(CMD_OPEN_PLAY, data.data(), static_cast<uint32_t>(data.size())), 0);
    QueueMessage* message = nullptr;
    // A message of exactly the maximum arrives, and Receive returns its full size.
    ASSERT_EQ(m_queue.Receive(&message), static_cast<int>(kQueueMessageMaxSize));
    EXPECT_EQ(std::memcmp(message->Data(), data.data(), data.size()), 0);
}

TEST_F(LumtraQueueTest, OversizedMessageInThePoolIsDiscardedAndTheNextOneDelivered) {
    EnableLog();
    // Stored behind the queue's back, as Send refuses to store one.
    std::vector<uint8_t> big(3016, 'b');
    StoreLe32(big.data(), CMD_OPEN_PLAY);
    StoreLe32(big.data() + 4, 3000);
    {
        ostrel::os::MutexLock lock(*Shm().mutex);
        ASSERT_EQ(Porting_WriteShareMemory(&Shm(), big.data(), static_cast<int>(big.size())), 0);
    }
    ASSERT_EQ(m_queue.Send(CMD_ENDED, nullptr, 0), 0);

    QueueMessage* message = nullptr;
    // Receive discards the oversized run, logs its size and returns the next message instead.
    ASSERT_EQ(m_queue.Receive(&message), 16);
    EXPECT_EQ(message->id, static_cast<uint32_t>(CMD_ENDED));
    EXPECT_NE(Log().find("Failed to receive message of 3016 bytes"), std::string::npos);
    // The discarded message's blocks are freed too.
    CheckInvariants(Shm(), {});
}

TEST_F(LumtraQueueTest, MessageWhoseHeadDisagreesWithItsSizeIsDiscarded) {
    // Stored behind the queue's back: a head claiming 100 bytes of data with 4
    // behind it, and a run shorter than a head.
    uint8_t lying[20] = {};
    StoreLe32(lying, CMD_OPEN_PLAY);
    StoreLe32(lying + 4, 100);
    const uint8_t shortRun[5] = {1, 2, 3, 4, 5};
    {
        ostrel::os::MutexLock lock(*Shm().mutex);
        ASSERT_EQ(Porting_WriteShareMemory(&Shm(), lying, sizeof lying), 0);
        ASSERT_EQ(Porting_WriteShareMemory(&Shm(), shortRun, sizeof shortRun), 0);
    }
    ASSERT_EQ(m_queue.Send(CMD_STOP, nullptr, 0), 0);

    QueueMessage* message = nullptr;
    ASSERT_EQ(m_queue.Receive(&message), 16);
    EXPECT_EQ(message->id, static_cast<uint32_t>(CMD_STOP));
    // Both bad runs were dropped, so nothing follows the stop.
    EXPECT_EQ(m_queue.Receive(&message), 0);
}

TEST_F(LumtraQueueTest, CorruptPoolRefusesSendAndReceive) {
    ASSERT_EQ(m_queue.Send(CMD_STOP, nullptr, 0), 0);
    // Overwriting the index fields of the first two blocks breaks the pool's bookkeeping. Both
    // calls must then refuse rather than follow it.
    SetBlockField(Shm(), 0, SHM_BLOCK_INDEX, 99);
    SetBlockField(Shm(), 1, SHM_BLOCK_INDEX, 98);
    QueueMessage* message = nullptr;
    EXPECT_EQ(m_queue.Receive(&message), 0);
    EXPECT_EQ(m_queue.Send(CMD_STOP, nullptr, 0), -1);
}

TEST_F(LumtraQueueTest, WaitWithoutADoorbellEndsAtOnce) {
    EnableLog();
    TestQueue unopened;
    // Waiting on a queue never opened, or on null, returns 0 at once and logs why instead of
    // blocking.
    EXPECT_EQ(CLumtraQueue::Wait(&unopened), 0);
    EXPECT_EQ(CLumtraQueue::Wait(nullptr), 0);
    EXPECT_EQ(Log(), "Enter CLumtraQueue::Wait()\nApp handle is empty\nTamrik dvr receive error message\r\n");
    // The wait primitive itself reports -1 for a null event.
    EXPECT_EQ(Porting_WaitSingleEvent(nullptr), -1);
}

}  // namespace
