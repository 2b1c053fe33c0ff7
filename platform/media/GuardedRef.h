#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace ostrel::media {

// A process-wide reference that one thread replaces while others read it.
// Readers copy the reference under a short lock and then call through their
// own copy, so a concurrent Reset can never free an object in use. The lock
// is held only for the copy, never across a call into the object. Any thread.
template <typename T>
class GuardedRef {
public:
    GuardedRef() = default;
    GuardedRef(const GuardedRef&) = delete;
    GuardedRef& operator=(const GuardedRef&) = delete;

    std::shared_ptr<T> Get() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ref;
    }
    void Set(std::shared_ptr<T> ref) {
        // The old object is released after the lock, so its destructor never
        // runs while a reader waits.
        std::shared_ptr<T> old;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            old = std::exchange(m_ref, std::move(ref));
        }
    }
    void Reset() { Set(nullptr); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<T> m_ref;
};

}  // namespace ostrel::media
