#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/PlayerGraph.h"
#include "engine/TamrikPlayerLogic.h"

// Records every call the logic makes, and the state each notice would show
// the window. Any thread: the worker calls it while the test reads it.
class FakePlayerGraph : public IPlayerGraph {
public:
    // The logic whose state a posted notice shows.
    const CTamrikPlayerLogic* logic = nullptr;

    bool IsUp() override {
        std::lock_guard lock(m_mutex);
        return m_up;
    }
    int Open(const char* path) override {
        std::function<void()> gate;
        {
            std::lock_guard lock(m_mutex);
            gate = m_openGate;
        }
        if (gate)
            gate();
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::string("Open ") + path);
        if (m_openResult == 0) {
            m_up = true;
            m_identity = ++m_lastIdentity;
        }
        return m_openResult;
    }
    void Close() override {
        Record("Close", [&] {
            m_up = false;
            m_identity = 0;
        });
    }
    // Not recorded: the logic asks it only to judge an end.
    uint32_t Identity() override {
        std::lock_guard lock(m_mutex);
        return m_identity;
    }
    void Run() override { Record("Run"); }
    void Pause() override { Record("Pause"); }
    void Stop() override { Record("Stop"); }
    void PostState() override {
        const int state = logic != nullptr ? static_cast<int>(logic->GetPlayerState()) : -1;
        Record("Post " + std::to_string(state), [&] { ++m_posts; });
        m_cv.notify_all();
    }

    void SetOpenResult(int result) {
        std::lock_guard lock(m_mutex);
        m_openResult = result;
    }
    void SetUp(bool up) {
        std::lock_guard lock(m_mutex);
        m_up = up;
    }
    // Runs at the start of every Open, on the caller's thread.
    void SetOpenGate(std::function<void()> gate) {
        std::lock_guard lock(m_mutex);
        m_openGate = std::move(gate);
    }
    std::vector<std::string> TakeCalls() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_calls, {});
    }
    // Blocks until this many notices have been posted in all.
    void WaitForPosts(int posts) {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_posts >= posts; });
    }

private:
    void Record(const std::string& call, const std::function<void()>& change = {}) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        if (change)
            change();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_calls;
    std::function<void()> m_openGate;
    int m_openResult = 0;
    int m_posts = 0;
    bool m_up = false;
    // Each successful open makes a graph of a new identity, as the real graph does.
    uint32_t m_identity = 0;
    uint32_t m_lastIdentity = 0;
};
