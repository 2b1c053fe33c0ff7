#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ostrel::os {

// An auto-reset event. Any thread.
// A Set with no waiter is remembered until the next wait; several Sets before
// a wait collapse into one; each Set releases at most one waiter, and the
// wait that consumes it resets the event.
class AutoResetEvent {
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    void Wait();
    // Returns true when the event was signalled, false on time-out.
    bool WaitFor(std::chrono::milliseconds timeout);
    // True when a Set is pending; does not reset the event.
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled = false;
};

}  // namespace ostrel::os
