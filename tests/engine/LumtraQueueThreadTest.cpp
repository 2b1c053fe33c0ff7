#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/LumtraQueue.h"

namespace {

// Counts what the worker receives and checks that messages keep their order.
class CountingQueue : public CLumtraQueue {
public:
    uint32_t received = 0;  // worker only until the worker is joined
    uint32_t outOfOrder = 0;
    uint64_t bytes = 0;

    void WaitFor(uint32_t count) {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_done >= count; });
    }

protected:
    int LogicProc(QueueMessage* message) override {
        uint32_t sequence = 0;
        if (message->dataLength >= sizeof sequence)
            std::memcpy(&sequence, message->Data(), sizeof sequence);
        if (sequence != received)
            ++outOfOrder;
        bytes += message->dataLength;
        ++received;
        {
            std::lock_guard lock(m_mutex);
            m_done = received;
        }
        m_cv.notify_all();
        return 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint32_t m_done = 0;
};

TEST(LumtraQueueThreadTest, ProducerAndWorkerPassEveryMessageInOrder) {
    constexpr uint32_t kMessages = 100000;
    CountingQueue queue;
    ASSERT_EQ(queue.Open(), 0);
    // A full pool is looked at again at once rather than after 1 ms, and
    // never given up on: the worker always frees it.
    queue.SetSendWaitForTesting(UINT32_MAX, [] { std::this_thread::yield(); });
    std::thread worker([&] { CLumtraQueue::Wait(&queue); });

    uint64_t sentBytes = 0;
    std::vector<char> data(1100);
    for (uint32_t i = 0; i < kMessages; ++i) {
        // Mostly one block, now and then two or three.
        const uint32_t length = i % 97 == 0 ? 1000 : (i % 13 == 0 ? 600 : (i % 3 == 0 ? 256 : 4));
        std::memcpy(data.data(), &i, sizeof i);
        ASSERT_EQ(queue.Send(i % 6, data.data(), length), 0) << i;
        sentBytes += length;
    }
    queue.WaitFor(kMessages);
    queue.RequestStop();
    worker.join();

    EXPECT_EQ(queue.received, kMessages);
    EXPECT_EQ(queue.outOfOrder, 0u);
    EXPECT_EQ(queue.bytes, sentBytes);
    QueueMessage* message = nullptr;
    EXPECT_EQ(queue.Receive(&message), 0);
}

TEST(LumtraQueueThreadTest, StopWakesAnIdleWorker) {
    CountingQueue queue;
    ASSERT_EQ(queue.Open(), 0);
    std::thread worker([&] { CLumtraQueue::Wait(&queue); });
    queue.RequestStop();
    worker.join();
    EXPECT_EQ(queue.received, 0u);
}

}  // namespace
