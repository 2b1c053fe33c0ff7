#pragma once

// The media graph's window bridge over the window layer, for the acceptance
// test: notices go out through the layer's PostMessage, and the video panel
// paints the graph's panel frames in its WM_PAINT. A repaint request from a
// GStreamer thread only posts; the panel invalidates itself on the UI thread.
//
// Threads: PostMessage, GetClientRect, AttachVideo, DetachVideo and
// RequestRepaint from any thread; PaintPanel and SetClientRect on the UI
// thread.

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/media/VideoFrameStore.h"
#include "platform/media/WindowBridge.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::acceptance {

// Posted to the panel when a new frame waits: it invalidates itself.
inline constexpr UINT WM_PANEL_REPAINT = WM_APP + 40;

class CPanelVideoBridge final : public ostrel::media::IWindowBridge {
public:
    bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        return ::PostMessage(hwnd, msg, wParam, lParam) != FALSE;
    }
    // The layer answers only on the UI thread, and the graph asks from the
    // worker: the test tells the bridge the panel's size up front.
    bool GetClientRect(HWND hwnd, RECT* rect) override {
        std::lock_guard lock(m_mutex);
        const auto it = m_clientRects.find(hwnd);
        if (it == m_clientRects.end())
            return false;
        *rect = it->second;
        return true;
    }
    void AttachVideo(HWND owner, std::shared_ptr<ostrel::media::CVideoFrameStore> frames) override {
        {
            std::lock_guard lock(m_mutex);
            m_frames[owner] = std::move(frames);
        }
        ::PostMessage(owner, WM_PANEL_REPAINT, 0, 0);
    }
    void DetachVideo(HWND owner, const ostrel::media::CVideoFrameStore* frames) override {
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_frames.find(owner);
            if (it != m_frames.end() && it->second.get() == frames)
                m_frames.erase(it);
        }
        ::PostMessage(owner, WM_PANEL_REPAINT, 0, 0);
    }
    // Not marked override: bridges before the media graph could hide its
    // video lack it, and with it the call overrides all the same.
    void ShowVideo(HWND owner, bool visible) {
        {
            std::lock_guard lock(m_mutex);
            if (visible)
                m_hidden.erase(owner);
            else
                m_hidden.insert(owner);
        }
        ::PostMessage(owner, WM_PANEL_REPAINT, 0, 0);
    }
    void RequestRepaint(HWND owner) override { ::PostMessage(owner, WM_PANEL_REPAINT, 0, 0); }

    void SetClientRect(HWND hwnd, const RECT& rect) {
        std::lock_guard lock(m_mutex);
        m_clientRects[hwnd] = rect;
    }

    // Paints the panel's latest frame onto dc; false when it has none.
    bool PaintPanel(HWND panel, HDC dc) {
        std::shared_ptr<ostrel::media::CVideoFrameStore> frames;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_frames.find(panel);
            if (it != m_frames.end() && m_hidden.count(panel) == 0)
                frames = it->second;
        }
        if (!frames)
            return false;
        return frames->Paint([&](const ostrel::media::CVideoFrameStore::PanelFrame& frame) {
            HBITMAP bitmap = CreateCompatibleBitmap(dc, frame.width, frame.height);
            BITMAP info;
            if (GetObject(bitmap, sizeof info, &info) == 0 || info.bmBits == nullptr) {
                DeleteObject(bitmap);
                return;
            }
            // BGRx rows to opaque 32-bit pixels.
            for (int y = 0; y < frame.height; ++y) {
                const auto* from = reinterpret_cast<const uint32_t*>(frame.pixels + static_cast<size_t>(y) * frame.stride);
                auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(info.bmBits) +
                                                       static_cast<size_t>(y) * info.bmWidthBytes);
                for (int x = 0; x < frame.width; ++x)
                    to[x] = from[x] | 0xFF000000u;
            }
            GdiBitmapPixelsChanged(bitmap);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            BitBlt(dc, frame.target.left, frame.target.top, frame.width, frame.height, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            DeleteObject(bitmap);
        });
    }

private:
    std::mutex m_mutex;
    std::map<HWND, RECT> m_clientRects;
    std::map<HWND, std::shared_ptr<ostrel::media::CVideoFrameStore>> m_frames;
    std::set<HWND> m_hidden;
};

}  // namespace ostrel::acceptance
