#include "platform/media/ui/WindowLayerBridge.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/media/VideoFrameStore.h"
#include "platform/media/WindowBridge.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gdi/Gdi.h"

namespace ostrel::media {
namespace {

constexpr const char* kDispatchClass = "OstrelMediaDispatch";
constexpr const char* kVideoClass = "OstrelVideoWindow";
// Runs the std::function<void()> in wParam on the UI thread (dispatch window).
constexpr UINT kMsgRun = WM_APP + 0x301;
// A new frame is ready (video window).
constexpr UINT kMsgFrame = WM_APP + 0x302;
constexpr DWORD kVideoStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;

// What a video window keeps; owned through GWLP_USERDATA, UI thread only.
struct VideoWindowData {
    std::shared_ptr<CVideoFrameStore> frames;
    HBITMAP bitmap = nullptr;
    int bitmapWidth = 0;
    int bitmapHeight = 0;
};

void PaintVideo(HWND hwnd, VideoWindowData& data) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    bool painted = false;
    if (data.frames) {
        painted = data.frames->Paint([&](const CVideoFrameStore::PanelFrame& frame) {
            if (data.bitmap == nullptr || data.bitmapWidth != frame.width || data.bitmapHeight != frame.height) {
                if (data.bitmap != nullptr) {
                    DeleteObject(data.bitmap);
                }
                data.bitmap = CreateCompatibleBitmap(dc, frame.width, frame.height);
                data.bitmapWidth = frame.width;
                data.bitmapHeight = frame.height;
            }
            BITMAP info{};
            if (data.bitmap == nullptr || GetObject(data.bitmap, sizeof info, &info) == 0 || info.bmBits == nullptr) {
                return;
            }
            // BGRx with x = 0xFF is an opaque premultiplied ARGB32 pixel.
            auto* dest = static_cast<uint8_t*>(info.bmBits);
            const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
            for (int y = 0; y < frame.height; ++y) {
                std::memcpy(dest + static_cast<size_t>(y) * static_cast<size_t>(info.bmWidthBytes),
                            frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(frame.stride), rowBytes);
            }
            GdiBitmapPixelsChanged(data.bitmap);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, data.bitmap);
            BitBlt(dc, frame.target.left, frame.target.top, frame.width, frame.height, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        });
    }
    if (!painted) {
        FillSolidRect(dc, &client, RGB(0, 0, 0));
    }
    EndPaint(hwnd, &ps);
}

LRESULT VideoWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* data = reinterpret_cast<VideoWindowData*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    switch (msg) {
        case kMsgFrame:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint covers everything
        case WM_PAINT:
            if (data != nullptr) {
                PaintVideo(hwnd, *data);
                return 0;
            }
            break;
        case WM_SIZE:
            if (data != nullptr && data->frames) {
                data->frames->SetRect(RECT{0, 0, LOWORD(static_cast<DWORD_PTR>(lParam)),
                                           HIWORD(static_cast<DWORD_PTR>(lParam))});
            }
            return 0;
        case WM_NCDESTROY:
            if (data != nullptr) {
                if (data->bitmap != nullptr) {
                    DeleteObject(data->bitmap);
                }
                SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
                delete data;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT DispatchWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMsgRun) {
        std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(wParam));
        (*task)();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void ReleaseTask(WPARAM wParam, LPARAM) { delete reinterpret_cast<std::function<void()>*>(wParam); }

class CWindowLayerBridge final : public IWindowBridge {
public:
    explicit CWindowLayerBridge(HWND dispatch) : m_dispatch(dispatch) {}

    bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        return ::PostMessage(hwnd, msg, wParam, lParam) != FALSE;
    }
    // The window layer answers geometry on its own thread only; the video
    // window takes its size there instead (WM_SIZE).
    bool GetClientRect(HWND, RECT*) override { return false; }

    void AttachVideo(HWND owner, std::shared_ptr<CVideoFrameStore> frames) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pending[owner] = frames.get();
            m_visible[owner] = true;
        }
        RunOnUiThread([this, owner, frames = std::move(frames)] {
            if (!IsWindow(owner)) {
                return;
            }
            RECT client{};
            ::GetClientRect(owner, &client);
            HWND video = CreateWindowEx(0, kVideoClass, "", kVideoStyle, 0, 0, client.right, client.bottom, owner,
                                        nullptr, nullptr, nullptr);
            if (video == nullptr) {
                return;
            }
            auto* data = new VideoWindowData{frames};
            SetWindowLongPtr(video, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
            frames->SetRect(RECT{0, 0, client.right, client.bottom});
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto it = m_pending.find(owner);
            if (it == m_pending.end() || it->second != frames.get()) {
                DestroyWindow(video);  // detached before it was made
                return;
            }
            m_pending.erase(it);
            m_videos[owner] = {video, frames.get()};
            if (!m_visible[owner]) {
                ShowWindow(video, SW_HIDE);
            }
        });
    }

    void DetachVideo(HWND owner, const CVideoFrameStore* frames) override {
        HWND video = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (auto it = m_pending.find(owner); it != m_pending.end() && it->second == frames) {
                m_pending.erase(it);
            }
            if (auto it = m_videos.find(owner); it != m_videos.end() && it->second.frames == frames) {
                video = it->second.hwnd;
                m_videos.erase(it);
            }
        }
        if (video != nullptr) {
            RunOnUiThread([video] { DestroyWindow(video); });
        }
    }

    void ShowVideo(HWND owner, bool visible) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_visible[owner] = visible;
        }
        RunOnUiThread([this, owner, visible] {
            HWND video = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (auto it = m_videos.find(owner); it != m_videos.end()) {
                    video = it->second.hwnd;
                }
            }
            if (video != nullptr) {
                ShowWindow(video, visible ? SW_SHOW : SW_HIDE);
            }
        });
    }

    void RequestRepaint(HWND owner) override {
        HWND video = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (auto it = m_videos.find(owner); it != m_videos.end()) {
                video = it->second.hwnd;
            }
        }
        if (video != nullptr) {
            ::PostMessage(video, kMsgFrame, 0, 0);
        }
    }

private:
    struct Video {
        HWND hwnd;
        const CVideoFrameStore* frames;
    };

    void RunOnUiThread(std::function<void()> task) {
        auto* payload = new std::function<void()>(std::move(task));
        PostMessageOwned(m_dispatch, kMsgRun, reinterpret_cast<WPARAM>(payload), 0, ReleaseTask);
    }

    const HWND m_dispatch;
    std::mutex m_mutex;
    std::map<HWND, const CVideoFrameStore*> m_pending;  // attach requested, window not made yet
    std::map<HWND, Video> m_videos;
    std::map<HWND, bool> m_visible;
};

}  // namespace

bool InstallWindowLayerBridge() {
    WNDCLASS dispatchClass{};
    dispatchClass.lpfnWndProc = DispatchWindowProc;
    dispatchClass.lpszClassName = kDispatchClass;
    WNDCLASS videoClass{};
    videoClass.lpfnWndProc = VideoWindowProc;
    videoClass.lpszClassName = kVideoClass;
    WNDCLASS existing{};
    if ((!GetClassInfo(nullptr, kDispatchClass, &existing) && RegisterClass(&dispatchClass) == 0) ||
        (!GetClassInfo(nullptr, kVideoClass, &existing) && RegisterClass(&videoClass) == 0)) {
        return false;
    }
    // Hidden and never shown: it only receives the bridge's posted tasks.
    HWND dispatch = CreateWindowEx(0, kDispatchClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (dispatch == nullptr) {
        return false;
    }
    SetWindowBridge(std::make_shared<CWindowLayerBridge>(dispatch));
    return true;
}

}  // namespace ostrel::media
