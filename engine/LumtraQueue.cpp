/*
 * Carries commands from one sending thread to one worker thread through a block pool and an
 * auto-reset event. Open builds both. Send packs a 16-byte little-endian head and the data into
 * the send buffer, and Store writes that into the pool under the pool's mutex and rings the event.
 * Wait, run as the worker's thread procedure, wakes on the ring and drains the pool through
 * Receive into LogicProc. RequestStop sets a flag and rings, so Wait leaves at its next wake-up.
 */
#include "engine/LumtraQueue.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/DebugLog.h"
#include "platform/os/Clock.h"
#include "platform/os/LittleEndian.h"

namespace {

using ostrel::os::LoadLe32;
using ostrel::os::StoreLe32;
using ostrel::os::StoreLe64;

constexpr int kNameSize = 256;
// The event name puts a prefix before a base of up to 256 bytes, hence the larger buffer.
constexpr int kEventNameSize = 512;

}  // namespace

// The wait itself has no result, so -1 comes only from a null event.
int Porting_WaitSingleEvent(ostrel::os::AutoResetEvent* event) {
    if (event == nullptr)
        return -1;
    event->Wait();
    return 0;
}

// During destruction a derived Close is already gone, so only this class's release runs.
CLumtraQueue::~CLumtraQueue() { CLumtraQueue::Close(); }

int CLumtraQueue::Open() {
    // If either object still stands, an earlier Open was never closed, and both are left
    // untouched.
    if (m_pShareMem.load() != nullptr || m_hDoorbell.load() != nullptr)
        return -1;
    // Cleared so that a queue reopened after RequestStop and Close runs its worker again.
    m_bStopRequested.store(false);

    int result = 0;
    char name[kNameSize];
    Porting_Snprintf(name, sizeof name, "%s_ShareMem", kQueueBaseName);
    auto* shm = new (std::nothrow) PortingShareMemory;
    if (shm != nullptr) {
        // A failed open still stores the object with its view set to null, so Send and Receive
        // find no pool and return early.
        if (Porting_OpenShareMemory(shm, name, 0) != 0)
            result = -1;
        // The release store pairs with the acquire loads in Send, Receive and ShareMem, so a
        // thread that sees the pointer also sees the opened pool.
        m_pShareMem.store(shm, std::memory_order_release);
    } else {
        result = -1;
    }

    // The event is private to the process; its name is made only for the log.
    char eventBase[kNameSize];
    char eventName[kEventNameSize];
    Porting_Snprintf(eventBase, sizeof eventBase, "%s_Event", kQueueBaseName);
    Porting_Snprintf(eventName, sizeof eventName, "Global\\%s", eventBase);
    auto* doorbell = new (std::nothrow) ostrel::os::AutoResetEvent;
    if (doorbell == nullptr) {
        Porting_Printf("Call Porting_CreateEvent(%s) failed\n", eventName);
        result = -1;
    }
    // Stored even when null; Wait then ends at once when it finds no doorbell.
    m_hDoorbell.store(doorbell, std::memory_order_release);
    return result;
}

int CLumtraQueue::Send(uint32_t id, const void* data, uint32_t dataLength) {
    PortingShareMemory* shm = m_pShareMem.load(std::memory_order_acquire);
    if (shm == nullptr || shm->view == nullptr)
        return -1;
    if (dataLength > 0 && data == nullptr)
        return -1;
    // Counted in 64 bits, so no length can wrap the total. A message larger
    // than the receive buffer would be stored only to be thrown away by the
    // worker: it is refused here, where the sender hears of it.
    const uint64_t total = uint64_t{dataLength} + kQueueMessageHeadSize;
    // With the 16-byte head and the 2048-byte limit, the largest data is 2032 bytes: 2033 bytes
    // give a total of 2049 and are refused.
    if (total > kQueueMessageMaxSize) {
        Porting_Printf("Failed to send message(%u): %llu bytes are more than a message may hold\n", id,
                       static_cast<unsigned long long>(total));
        return -1;
    }

    // The head is written byte by byte in little-endian order; a message
    // without data carries a zero data pointer.
    uint8_t* buffer = m_sendBuffer;
    StoreLe32(buffer + offsetof(QueueMessage, id), id);
    StoreLe32(buffer + offsetof(QueueMessage, dataLength), dataLength);
    // This is an address in the send buffer; Receive never reads it and writes the receive
    // buffer's address in its place.
    StoreLe64(buffer + offsetof(QueueMessage, data),
              dataLength > 0 ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer + kQueueMessageHeadSize)) : 0);
    if (dataLength > 0)
        std::memcpy(buffer + kQueueMessageHeadSize, data, dataLength);
    // The check above keeps total at most 2048, so the narrowing loses nothing.
    return Store(shm, id, buffer, static_cast<uint32_t>(total));
}

int CLumtraQueue::Store(PortingShareMemory* shm, uint32_t id, const uint8_t* message, uint32_t total) {
    const auto needed = static_cast<uint32_t>(ShareMemBlocksFor(total));
    std::unique_lock lock(*shm->mutex);
    // The reader needs the mutex to free blocks, so it is released between looks.
    for (uint32_t looks = 0; Porting_FreeBlocksShareMemory(shm) < needed; ++looks) {
        if (looks >= m_sendLooks) {
            // Unlocked before logging, so the reader is not kept out of the pool while the line is
            // written.
            lock.unlock();
            Porting_Printf("Failed to send message(%u): the queue stayed full\n", id);
            return -1;
        }
        lock.unlock();
        if (m_sendPause)
            m_sendPause();
        else
            ostrel::os::SleepMs(1);
        lock.lock();
    }
    // Written while the mutex taken after the last look is still held, so no other holder changes
    // the pool between the count and the write.
    const int result = Porting_WriteShareMemory(shm, message, static_cast<int>(total));
    lock.unlock();
    if (result != 0) {
        Porting_Printf("Failed to send message(%u): the queue is corrupt\n", id);
        return -1;
    }
    if (ostrel::os::AutoResetEvent* doorbell = Doorbell())
        doorbell->Set();
    return 0;
}

int CLumtraQueue::Receive(QueueMessage** message) {
    PortingShareMemory* shm = m_pShareMem.load(std::memory_order_acquire);
    // Returns 0 with *message untouched, as for an empty pool.
    if (message == nullptr || shm == nullptr || shm->view == nullptr)
        return 0;
    for (;;) {
        uint32_t size = 0;
        int result = SHM_READ_OK;
        bool dropped = false;
        {
            std::lock_guard lock(*shm->mutex);
            result = Porting_SizeShareMemory(shm, &size);
            if (result == SHM_READ_OK) {
                // These bounds keep every message that is taken within the receive buffer, and the
                // read below, given exactly size as its room, never comes up short.
                if (size < kQueueMessageHeadSize || size > kQueueMessageMaxSize) {
                    // Discarded whole, so that it never blocks the messages behind it.
                    result = Porting_DropShareMemory(shm);
                    dropped = true;
                } else {
                    uint32_t length = size;
                    result = Porting_ReadShareMemory(shm, m_receiveBuffer, &length);
                }
            }
        }
        // Only corruption is logged; an empty pool ends the call quietly at the next check.
        if (result == SHM_READ_CORRUPT)
            Porting_Printf("Call Porting_ReadShareMemory() failed\n");
        if (result != SHM_READ_OK)
            return 0;
        if (dropped) {
            Porting_Printf("Failed to receive message of %u bytes\n", size);
            continue;
        }
        const uint32_t id = LoadLe32(m_receiveBuffer + offsetof(QueueMessage, id));
        const uint32_t dataLength = LoadLe32(m_receiveBuffer + offsetof(QueueMessage, dataLength));
        // The read has already taken the message out, so skipping it moves on; for example, a size
        // of 272 needs a dataLength of 256.
        if (dataLength != size - kQueueMessageHeadSize) {
            Porting_Printf("Failed to receive message(%u): %u bytes of data in %u\n", id, dataLength, size);
            continue;
        }
        // The head is rewritten in place in native order, with data pointing just past it into the
        // receive buffer.
        auto* received = reinterpret_cast<QueueMessage*>(m_receiveBuffer);
        received->id = id;
        received->dataLength = dataLength;
        received->data = dataLength > 0
                             ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_receiveBuffer + kQueueMessageHeadSize))
                             : 0;
        *message = received;
        // At most 2048, so an int holds it, and any message gives at least 16, never the 0 that
        // means none.
        return static_cast<int>(size);
    }
}

void CLumtraQueue::Close() {
    // The exchange leaves null behind, so a second Close, such as the destructor's after an
    // explicit one, frees nothing twice.
    if (PortingShareMemory* shm = m_pShareMem.exchange(nullptr)) {
        Porting_CloseShareMemory(shm);
        delete shm;
    }
    if (ostrel::os::AutoResetEvent* doorbell = m_hDoorbell.exchange(nullptr))
        delete doorbell;
}

int CLumtraQueue::Wait(void* param) {
    if (param == nullptr)
        return 0;
    auto* queue = static_cast<CLumtraQueue*>(param);
    for (;;) {
        Porting_Printf("Enter CLumtraQueue::Wait()\n");
        // Read again on each turn through the atomic, since Close can clear it.
        ostrel::os::AutoResetEvent* doorbell = queue->Doorbell();
        if (doorbell == nullptr) {
            Porting_Printf("App handle is empty\n");
            Porting_Printf("Tamrik dvr receive error message\r\n");
            return 0;
        }
        Porting_Printf("Enter Porting_WaitSingleEvent()\n");
        if (Porting_WaitSingleEvent(doorbell) != 0) {
            Porting_Printf("Porting_WaitSingleEvent() failed\n");
            Porting_Printf("Tamrik dvr receive error message\r\n");
            return 0;
        }
        Porting_Printf("Porting_WaitSingleEvent() OK\n");
        // One ring may stand for several messages: drain them all.
        QueueMessage* message = nullptr;
        // The stop flag is checked before each take, so messages still in the pool at a stop stay
        // there and are not applied.
        while (!queue->StopRequested() && queue->Receive(&message) > 0)
            queue->LogicProc(message);
        // The ring from RequestStop wakes the wait, and this check ends the thread instead of
        // waiting again.
        if (queue->StopRequested()) {
            Porting_Printf("Leave CLumtraQueue::Wait()\n");
            return 0;
        }
    }
}

void CLumtraQueue::RequestStop() {
    // The flag is stored before the ring, so the worker woken by it finds the stop through its
    // acquire load.
    m_bStopRequested.store(true, std::memory_order_release);
    if (ostrel::os::AutoResetEvent* doorbell = Doorbell())
        doorbell->Set();
}

// The send side reads these without a lock, so they must be set before the first Send.
void CLumtraQueue::SetSendWaitForTesting(uint32_t looks, std::function<void()> pause) {
    m_sendLooks = looks;
    m_sendPause = std::move(pause);
}

// The base applies nothing and reports 0; a derived queue overrides it to act on the commands.
int CLumtraQueue::LogicProc(QueueMessage*) { return 0; }
