#pragma once

#include <mutex>

namespace ostrel::os {

// A plain, non-recursive mutex. Any thread. Satisfies Lockable, so it works
// with std::lock_guard and std::unique_lock.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::mutex m_mutex;
};

using MutexLock = std::lock_guard<Mutex>;

}  // namespace ostrel::os
