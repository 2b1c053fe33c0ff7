#pragma once

// A window bridge for tests: records posted messages and shows an attached
// video in memory, on whichever thread converts the frame, where the test
// can look at it. Waits are bounded by a watchdog time-out, never by sleeps.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/VideoFrameStore.h"
#include "platform/media/VideoOutput.h"
#include "platform/media/WindowBridge.h"

namespace ostrel::media::testing {

// Frames shown into memory: two images taking turns, as a real output's do.
class CMemoryVideoOutput final : public IVideoOutput {
public:
    static constexpr std::chrono::seconds kWatchdog{30};

    bool BeginFrame(int width, int height, Image* image) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        Picture& back = m_pictures[m_front == 0 ? 1 : 0];
        back.width = width;
        back.height = height;
        back.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        image->pixels = back.pixels.data();
        image->stride = width * 4;
        return true;
    }
    void EndFrame(bool filled, int, int) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (filled) {
            m_front = m_front == 0 ? 1 : 0;
            ++m_shown;
        }
        m_cv.notify_all();
    }

    uint64_t Shown() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown;
    }
    // Waits until at least n frames have been shown in total.
    bool WaitForShown(uint64_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kWatchdog, [&] { return m_shown >= n; });
    }
    // The pixel (B, G, R) at x, y of the frame on screen.
    bool Pixel(int x, int y, uint8_t bgr[3], int* width = nullptr, int* height = nullptr) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_front < 0) {
            return false;
        }
        const Picture& front = m_pictures[m_front];
        if (x < 0 || y < 0 || x >= front.width || y >= front.height) {
            return false;
        }
        const size_t index = static_cast<size_t>(y) * static_cast<size_t>(front.width) + static_cast<size_t>(x);
        const uint8_t* p = front.pixels.data() + index * 4;
        bgr[0] = p[0];
        bgr[1] = p[1];
        bgr[2] = p[2];
        if (width != nullptr) {
            *width = front.width;
        }
        if (height != nullptr) {
            *height = front.height;
        }
        return true;
    }
    // The whole frame on screen, BGRx rows.
    std::vector<uint8_t> Frame() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_front < 0 ? std::vector<uint8_t>() : m_pictures[m_front].pixels;
    }

private:
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    Picture m_pictures[2];
    int m_front = 1;  // BeginFrame lends picture 0 first
    uint64_t m_shown = 0;
};

class CFakeWindowBridge final : public IWindowBridge {
public:
    struct Post {
        HWND hwnd;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };

    static constexpr std::chrono::seconds kWatchdog = CMemoryVideoOutput::kWatchdog;

    bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posts.push_back({hwnd, msg, wParam, lParam});
        m_cv.notify_all();
        return true;
    }
    void AttachVideo(HWND owner, std::shared_ptr<CVideoFrameStore> frames) override {
        frames->SetOutput(m_output);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_attached[owner] = std::move(frames);
    }
    void DetachVideo(HWND owner, const CVideoFrameStore*) override {
        std::shared_ptr<CVideoFrameStore> frames;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_attached.find(owner);
            if (it == m_attached.end()) {
                return;
            }
            frames = std::move(it->second);
            m_attached.erase(it);
        }
        frames->SetOutput(nullptr);
    }
    void ShowVideo(HWND, bool) override {}

    const std::shared_ptr<CMemoryVideoOutput>& Output() const { return m_output; }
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

private:
    const std::shared_ptr<CMemoryVideoOutput> m_output = std::make_shared<CMemoryVideoOutput>();
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Post> m_posts;
    std::map<HWND, std::shared_ptr<CVideoFrameStore>> m_attached;
};

}  // namespace ostrel::media::testing
