#pragma once

// A window bridge for tests: records posted messages and paints every
// repaint request at once, on the requesting thread, into a copy the test can
// look at. Waits are bounded by a watchdog time-out, never by sleeps.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/VideoFrameStore.h"
#include "platform/media/WindowBridge.h"

namespace ostrel::media::testing {

class CFakeWindowBridge final : public IWindowBridge {
public:
    struct Post {
        HWND hwnd;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };

    static constexpr std::chrono::seconds kWatchdog{30};

    bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posts.push_back({hwnd, msg, wParam, lParam});
        m_cv.notify_all();
        return true;
    }
    bool GetClientRect(HWND hwnd, RECT* rect) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_clientRects.find(hwnd);
        if (it == m_clientRects.end()) {
            return false;
        }
        *rect = it->second;
        return true;
    }
    void AttachVideo(HWND owner, std::shared_ptr<CVideoFrameStore> frames) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_attached[owner] = std::move(frames);
    }
    void DetachVideo(HWND owner, const CVideoFrameStore*) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_attached.erase(owner);
    }
    void ShowVideo(HWND, bool) override {}
    void RequestRepaint(HWND owner) override {
        std::shared_ptr<CVideoFrameStore> frames;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_attached.find(owner);
            if (it == m_attached.end()) {
                return;
            }
            frames = it->second;
        }
        std::vector<uint8_t> copy;
        int width = 0;
        int height = 0;
        frames->Paint([&](const CVideoFrameStore::PanelFrame& frame) {
            width = frame.width;
            height = frame.height;
            copy.assign(frame.pixels, frame.pixels + static_cast<size_t>(frame.stride) * static_cast<size_t>(frame.height));
        });
        std::lock_guard<std::mutex> lock(m_mutex);
        if (width > 0) {
            m_painted = std::move(copy);
            m_paintWidth = width;
            m_paintHeight = height;
            ++m_paints;
        }
        m_cv.notify_all();
    }

    void SetClientRect(HWND hwnd, RECT rect) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clientRects[hwnd] = rect;
    }
    std::vector<Post> Posts() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posts;
    }
    bool IsAttached(HWND owner) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_attached.count(owner) != 0;
    }
    // Waits until at least n posts have arrived.
    bool WaitForPosts(size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kWatchdog, [&] { return m_posts.size() >= n; });
    }
    // Waits until at least n frames have been painted in total.
    bool WaitForPaints(uint64_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kWatchdog, [&] { return m_paints >= n; });
    }
    uint64_t Paints() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_paints;
    }
    // The last painted pixel (B, G, R) at x, y.
    bool PaintedPixel(int x, int y, uint8_t bgr[3], int* width = nullptr, int* height = nullptr) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (x < 0 || y < 0 || x >= m_paintWidth || y >= m_paintHeight) {
            return false;
        }
        const uint8_t* p = m_painted.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_paintWidth) + static_cast<size_t>(x)) * 4;
        bgr[0] = p[0];
        bgr[1] = p[1];
        bgr[2] = p[2];
        if (width != nullptr) {
            *width = m_paintWidth;
        }
        if (height != nullptr) {
            *height = m_paintHeight;
        }
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Post> m_posts;
    std::map<HWND, RECT> m_clientRects;
    std::map<HWND, std::shared_ptr<CVideoFrameStore>> m_attached;
    std::vector<uint8_t> m_painted;
    int m_paintWidth = 0;
    int m_paintHeight = 0;
    uint64_t m_paints = 0;
};

}  // namespace ostrel::media::testing
