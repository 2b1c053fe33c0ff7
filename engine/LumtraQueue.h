#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/QueueMessage.h"
#include "engine/ShareMemory.h"
#include "platform/os/AutoResetEvent.h"

// The base name of the queue's objects, and the names made from it.
inline constexpr const char* kQueueBaseName = "Tamrik_Dvr";

// Waits for the event without a time limit: 0 when it was signalled, -1 when
// there is no event to wait on. Any thread.
int Porting_WaitSingleEvent(ostrel::os::AutoResetEvent* event);

// The engine's command queue: the user-interface thread sends, the worker
// thread receives, and an auto-reset event rings the worker's doorbell once per
// message sent. Both ends are in this process.
class CLumtraQueue {
public:
    // Looks at a full pool before Send gives up: with a 1 ms pause between
    // looks, about 2 seconds.
    static constexpr uint32_t kDefaultSendLooks = 2000;

    CLumtraQueue() = default;
    virtual ~CLumtraQueue();
    CLumtraQueue(const CLumtraQueue&) = delete;
    CLumtraQueue& operator=(const CLumtraQueue&) = delete;

    // Makes the block pool named "Tamrik_Dvr_ShareMem" and the doorbell. A
    // pool that fails to open is logged and left out: sends and receives then
    // do nothing. 0 when both stand, -1 otherwise. Owner thread, before the
    // worker starts; does nothing and returns -1 when a queue already stands.
    // Virtual so that tests can make it fail.
    virtual int Open();

    // Composes the message and stores it: 0 sent, -1 not sent (no open queue,
    // data null with a length, a message over 2048 bytes with its head, which
    // Receive could never take, a corrupt pool, or no room within the send
    // wait), with a log line for the last three. A full pool is looked at again every 1 ms
    // with the mutex free for the reader, up to the send wait. UI thread only
    // (one sender).
    int Send(uint32_t id, const void* data, uint32_t dataLength);

    // Takes the oldest message out: its size, with *message pointing at it in
    // the receive buffer (valid until the next Receive), or 0 when there is
    // none, leaving *message alone. A message over 2048 bytes, or one whose
    // head does not match its size, is discarded and the next one is taken.
    // Worker thread only.
    int Receive(QueueMessage** message);

    // Releases the pool and the doorbell. Owner thread, after the worker has
    // ended.
    virtual void Close();

    // The worker's thread procedure (param: the queue). Waits on the doorbell
    // and hands every waiting message to LogicProc after each ring, until
    // RequestStop, a missing doorbell or a failed wait. Returns 0.
    static int Wait(void* param);

    // Makes Wait return at its next wake-up, and rings the doorbell to wake it.
    // Any thread.
    void RequestStop();

    // Replaces the send wait: looks at a full pool, and what happens between
    // two looks (the default sleeps 1 ms). Before any Send.
    void SetSendWaitForTesting(uint32_t looks, std::function<void()> pause);

protected:
    // Applies one received message; called by Wait on the worker thread.
    virtual int LogicProc(QueueMessage* message);

    PortingShareMemory* ShareMem() const { return m_pShareMem.load(std::memory_order_acquire); }
    ostrel::os::AutoResetEvent* Doorbell() const { return m_hDoorbell.load(std::memory_order_acquire); }
    bool StopRequested() const { return m_bStopRequested.load(std::memory_order_acquire); }

private:
    int Store(PortingShareMemory* shm, uint32_t id, const uint8_t* message, uint32_t total);

    // Made by Open, freed by Close (the one place that frees them); read by
    // both threads, hence atomic.
    std::atomic<PortingShareMemory*> m_pShareMem{nullptr};
    std::atomic<ostrel::os::AutoResetEvent*> m_hDoorbell{nullptr};
    std::atomic<bool> m_bStopRequested{false};

    // Sender side only.
    alignas(8) uint8_t m_sendBuffer[kQueueMessageMaxSize] = {};
    uint32_t m_sendLooks = kDefaultSendLooks;
    std::function<void()> m_sendPause;

    // Receiver side only.
    alignas(8) uint8_t m_receiveBuffer[kQueueMessageMaxSize] = {};
};
