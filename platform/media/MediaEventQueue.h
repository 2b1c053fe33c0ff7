#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/media/MediaTypes.h"

namespace ostrel::media {

// The event queue of one graph, with its notice to a window. Any thread.
// Each queued event posts one notice while a window is set; the notice is
// posted under the queue's lock, so once SetNotifyWindow(null) or Close has
// returned no notice of this queue can arrive any more.
class CMediaEventQueue {
public:
    using PostFn = std::function<bool(HWND, UINT, WPARAM, LPARAM)>;

    // Events beyond this many waiting are dropped: a graph raises only a few
    // (end of stream, errors), so more means nobody is draining.
    static constexpr size_t kMaxPending = 64;

    explicit CMediaEventQueue(PostFn post);

    void Push(LONG code, LONG_PTR param1, LONG_PTR param2);
    // S_OK with the oldest event, E_ABORT when none came within msTimeout
    // (negative: wait for ever), VFW_E_WRONG_STATE after Close.
    HRESULT Get(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout);
    void SetNotifyWindow(HWND hwnd, UINT msg, LONG_PTR instanceData);
    // Drops what waits, stops the notices and ignores later pushes.
    void Close();
    size_t PendingForTesting() const;

private:
    struct Event {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    PostFn m_post;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Event> m_events;
    HWND m_hwnd = nullptr;
    UINT m_msg = 0;
    LONG_PTR m_instance = 0;
    bool m_closed = false;
};

}  // namespace ostrel::media
