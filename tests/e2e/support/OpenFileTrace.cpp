/*
 * Samples, on a thread of its own, which files under one folder a process holds open, and turns
 * the changes between samples into open and close events. The constructor starts Run, which every
 * 2 ms lists the process's descriptors. Under m_mutex it compares that list with the last sample,
 * appends events and keeps the new sample. The destructor sets m_stop and joins. Events, OpenNow
 * and OpenedSince copy the shared state under the same mutex, so the test thread can read it while
 * sampling goes on.
 */
#include "tests/e2e/support/OpenFileTrace.h"

#include <filesystem>

namespace ostrel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr auto kSampleEvery = std::chrono::milliseconds(2);

}  // namespace

std::set<std::string> OpenFilesUnder(pid_t pid, const std::string& prefix) {
    std::set<std::string> open;
    std::error_code error;
    // With the error code, a process that is gone yields an empty set, and a descriptor closed
    // between listing and reading its link is skipped.
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code ignored;
        std::string target = fs::read_symlink(entry.path(), ignored).string();
        if (!ignored && target.rfind(prefix, 0) == 0)
            open.insert(std::move(target));
    }
    return open;
}

bool IsRecordingPath(const std::string& path) { return path.find("/GPS_LOG/") == std::string::npos; }

// m_thread is the last member, so Run starts only after m_pid and m_prefix are set. The added '/'
// keeps a folder /card from matching /card2.
OpenFileTrace::OpenFileTrace(pid_t pid, std::string folder)
    : m_pid(pid), m_prefix(folder.back() == '/' ? folder : folder + "/"), m_thread([this] { Run(); }) {}

OpenFileTrace::~OpenFileTrace() {
    m_stop = true;
    m_thread.join();
}

void OpenFileTrace::Run() {
    // The sampler's own pace; it is the watcher, not a wait of the test.
    while (!m_stop) {
        std::set<std::string> now = OpenFilesUnder(m_pid, m_prefix);
        const auto when = Clock::now();
        {
            std::lock_guard lock(m_mutex);
            for (const auto& path : now)
                if (!m_open.count(path))
                    m_events.push_back({when, path, true});
            for (const auto& path : m_open)
                if (!now.count(path))
                    m_events.push_back({when, path, false});
            m_open = std::move(now);
        }
        std::this_thread::sleep_for(kSampleEvery);
    }
}

std::vector<OpenFileTrace::Event> OpenFileTrace::Events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

// Close events are skipped, as is an open equal to the last one kept: opens of a, a, b, a give a,
// b, a.
std::vector<std::string> OpenFileTrace::OpenedSince(Clock::time_point since) const {
    std::vector<std::string> opened;
    for (const Event& e : Events())
        if (e.opened && e.when >= since && IsRecordingPath(e.path) &&
            (opened.empty() || opened.back() != e.path))
            opened.push_back(e.path);
    return opened;
}

std::set<std::string> OpenFileTrace::OpenNow() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

}  // namespace ostrel::e2e
