/*
 * Blocks a test thread on an inotify descriptor so that a condition is rechecked whenever a file
 * in the folder changes, and at least every kRecheckMs otherwise. The constructor sets up the
 * watch, WaitUntil uses it and the destructor closes it.
 */
#include "tests/e2e/support/Wait.h"

#include <poll.h>
#include <algorithm>
#include <sys/inotify.h>
#include <unistd.h>

namespace ostrel::e2e {
namespace {

// How often a condition is checked when nothing in the folder changes.
constexpr int kRecheckMs = 20;

}  // namespace

FolderWatch::FolderWatch(const std::string& folder) {
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0)
        inotify_add_watch(m_inotify, folder.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE | IN_DELETE);
}

FolderWatch::~FolderWatch() {
    if (m_inotify >= 0)
        close(m_inotify);
}

// The condition is checked once more before the deadline is tested, so a condition that already
// holds succeeds even with a zero timeout.
bool FolderWatch::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd p{m_inotify, POLLIN, 0};
        // If inotify could not be created, poll gets zero descriptors and acts as a plain sleep.
        // The timeout is capped at 20 ms so that conditions no file announces are still seen in
        // time.
        if (poll(&p, m_inotify >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left, kRecheckMs))) > 0) {
            char events[4096];
            // Drains every queued event, which works because the descriptor is nonblocking.
            // Otherwise poll would report it readable at once on each later loop.
            while (read(m_inotify, events, sizeof events) > 0) {
            }
        }
    }
}

}  // namespace ostrel::e2e
