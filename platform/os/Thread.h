#pragma once

#include <functional>
#include <thread>

namespace ostrel::os {

// A joinable thread handle. Start and Join from one owning thread; the
// destructor joins a thread that is still running, so a Thread never outlives
// the objects its body uses by accident.
class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Returns false when a thread is already running or cannot be created.
    bool Start(std::function<void()> body);
    // Waits for the thread to end; does nothing when none was started.
    void Join();
    bool IsRunning() const { return m_thread.joinable(); }
    // True on the thread this object started.
    bool IsCurrent() const { return m_thread.get_id() == std::this_thread::get_id(); }

private:
    std::thread m_thread;
};

}  // namespace ostrel::os
