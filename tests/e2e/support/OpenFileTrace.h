#pragma once

// What the player has open on the card, watched from outside: a thread reads
// /proc/<pid>/fd every few milliseconds and records each file under the card
// as it is opened and closed. The recording a player plays is the one it
// holds open, so the trace says what played and in which order, and whether
// anything stayed open. Constructed, read and destroyed on the test thread;
// the sampling runs on a thread of its own.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::e2e {

class OpenFileTrace {
public:
    using Clock = std::chrono::steady_clock;
    struct Event {
        Clock::time_point when;
        std::string path;
        bool opened = true;  // false: closed
    };

    OpenFileTrace(pid_t pid, std::string folder);
    ~OpenFileTrace();
    OpenFileTrace(const OpenFileTrace&) = delete;
    OpenFileTrace& operator=(const OpenFileTrace&) = delete;

    std::vector<Event> Events() const;
    // Recordings (not GPS files) opened at or after `since`, in order; a file
    // opened again right after itself counts once.
    std::vector<std::string> OpenedSince(Clock::time_point since) const;
    // What is open now, as last sampled.
    std::set<std::string> OpenNow() const;

private:
    void Run();

    const pid_t m_pid;
    const std::string m_prefix;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;  // guarded by m_mutex
    std::set<std::string> m_open;  // guarded by m_mutex
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The files the process holds open now whose paths begin with `prefix`.
std::set<std::string> OpenFilesUnder(pid_t pid, const std::string& prefix);

// Whether a card path is a recording (not a GPS file beside it).
bool IsRecordingPath(const std::string& path);

}  // namespace ostrel::e2e
