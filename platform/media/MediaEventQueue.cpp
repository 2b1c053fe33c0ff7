/*
 * Keeps one graph's pending events in a bounded first-in, first-out queue under one mutex. Push
 * appends an event, posts a notice through the injected post function while a window is set, and
 * then wakes one waiter. Get hands out the oldest event, waiting first if asked to. Close empties
 * the queue, clears the window and wakes every waiter; after that, each Get returns
 * VFW_E_WRONG_STATE.
 */
#include "platform/media/MediaEventQueue.h"

#include <chrono>
#include <utility>

namespace ostrel::media {

CMediaEventQueue::CMediaEventQueue(PostFn post) : m_post(std::move(post)) {}

void CMediaEventQueue::Push(LONG code, LONG_PTR param1, LONG_PTR param2) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A closed or full queue drops the event and posts no notice.
        if (m_closed || m_events.size() >= kMaxPending) {
            return;
        }
        m_events.push_back({code, param1, param2});
        if (m_hwnd != nullptr && m_post) {
            m_post(m_hwnd, m_msg, 0, m_instance);
        }
    }
    m_cv.notify_one();
}

HRESULT CMediaEventQueue::Get(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
    if (code == nullptr || param1 == nullptr || param2 == nullptr) {
        return E_POINTER;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return m_closed || !m_events.empty(); };
    // A negative timeout waits until an event arrives or Close is called; zero only looks and does
    // not wait.
    if (msTimeout < 0) {
        m_cv.wait(lock, ready);
    } else if (msTimeout > 0) {
        m_cv.wait_for(lock, std::chrono::milliseconds(msTimeout), ready);
    }
    // A waiter woken by Close sees m_closed first, so it gets VFW_E_WRONG_STATE rather than
    // E_ABORT.
    if (m_closed) {
        return VFW_E_WRONG_STATE;
    }
    if (m_events.empty()) {
        return E_ABORT;
    }
    const Event event = m_events.front();
    m_events.pop_front();
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

void CMediaEventQueue::SetNotifyWindow(HWND hwnd, UINT msg, LONG_PTR instanceData) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hwnd = hwnd;
    m_msg = msg;
    m_instance = instanceData;
}

void CMediaEventQueue::Close() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_events.clear();
        m_hwnd = nullptr;
    }
    m_cv.notify_all();
}

size_t CMediaEventQueue::PendingForTesting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size();
}

}  // namespace ostrel::media
