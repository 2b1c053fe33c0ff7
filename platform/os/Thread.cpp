/*
 * Wraps std::thread so that a second Start is refused and a join from the thread itself is
 * skipped.
 */
#include "platform/os/Thread.h"

#include <system_error>

namespace ostrel::os {

Thread::~Thread() { Join(); }

bool Thread::Start(std::function<void()> body) {
    if (m_thread.joinable() || !body)
        return false;
    try {
        m_thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void Thread::Join() {
    // std::thread throws when a thread joins itself, so a Join from inside the body does nothing.
    if (m_thread.joinable() && !IsCurrent())
        m_thread.join();
}

}  // namespace ostrel::os
