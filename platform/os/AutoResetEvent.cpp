/*
 * Implements the auto-reset event with one flag guarded by a mutex: Set raises it and wakes one
 * waiter, and a wait that succeeds lowers it again before returning.
 */
#include "platform/os/AutoResetEvent.h"

namespace ostrel::os {

void AutoResetEvent::Set() {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    // Notifying after the lock is released lets the woken waiter take the mutex at once.
    m_cv.notify_one();
}

void AutoResetEvent::Wait() {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_signalled; });
    m_signalled = false;
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_cv.wait_for(lock, timeout, [this] { return m_signalled; }))
        return false;
    m_signalled = false;
    return true;
}

bool AutoResetEvent::IsSet() const {
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

}  // namespace ostrel::os
