#include "platform/media/ui/WindowLayerBridge.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/media/MediaLog.h"
#include "platform/media/VideoFrameStore.h"
#include "platform/media/WindowBridge.h"
#include "platform/media/x11/XcbVideoOutput.h"
#include "platform/ui/core/Backend.h"
#include "platform/ui/core/SystemEvents.h"
#include "platform/ui/core/WinApi.h"
#include "platform/ui/gtk/GtkBackend.h"

namespace ostrel::media {
namespace {

constexpr const char* kDispatchClass = "OstrelMediaDispatch";
// Runs the std::function<void()> in wParam on the UI thread (dispatch window).
constexpr UINT kMsgRun = WM_APP + 0x301;

// One owner's video: its frames, the X output they are put through, and the
// native child window the output draws into. The output and the window are
// kept from one graph to the next (hidden in between): making them anew, and
// waiting for GTK to size the new window, was most of the UI thread's part in
// opening a recording. UI thread only.
struct Video {
    std::shared_ptr<CVideoFrameStore> frames;  // null while no graph shows here
    std::shared_ptr<CXcbVideoOutput> output;
    GtkWidget* child = nullptr;
    unsigned eventWatch = 0;  // the UI loop's watch on the output's connection; 0 for none
    bool visible = true;
    bool mapped = false;      // the child's X window is mapped
    RECT size{};              // the child's last allocation

    ~Video() {
        if (eventWatch != 0) {
            ui::UnwatchDescriptor(eventWatch);
        }
        // No frame reaches the output once the store lets go of it; the
        // window goes after the output has let go of it (unrealize).
        if (frames != nullptr) {
            frames->SetOutput(nullptr);
        }
        if (child != nullptr) {
            ui::core::DetachNativeChild(child);
            ui::gtk::DestroyDrawingChild(child);
        }
    }
};

// What the bridge's UI-thread tasks work on. Tasks hold it weakly; the bridge
// hands its own reference to the UI thread when it goes, so it is destroyed
// there (it destroys widgets).
struct BridgeState {
    HWND dispatch = nullptr;
    std::map<HWND, std::unique_ptr<Video>> videos;  // UI thread only
};

LRESULT DispatchWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMsgRun) {
        std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(wParam));
        (*task)();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void ReleaseTask(WPARAM wParam, LPARAM) { delete reinterpret_cast<std::function<void()>*>(wParam); }

void RunOnUiThread(HWND dispatch, std::function<void()> task) {
    auto* payload = new std::function<void()>(std::move(task));
    PostMessageOwned(dispatch, kMsgRun, reinterpret_cast<WPARAM>(payload), 0, ReleaseTask);
}

// The events of the video's native child, wired to its output and frames.
ui::gtk::DrawingChildEvents EventsFor(Video* video) {
    ui::gtk::DrawingChildEvents events;
    events.window = [video](unsigned long xid) {
        video->output->SetHost(static_cast<uint32_t>(xid));
        if (xid != 0 && video->frames != nullptr) {
            video->frames->Refresh();
        }
    };
    events.resized = [video](int width, int height) {
        video->output->SetSize(width, height);
        video->size = RECT{0, 0, width, height};
        if (video->frames != nullptr) {
            video->frames->SetRect(video->size);
        }
    };
    events.shown = [video](bool mapped) {
        video->mapped = mapped;
        if (video->frames != nullptr) {
            video->frames->SetShown(mapped);
        }
    };
    return events;
}

// UI thread: the kept video of the owner shows a new graph's frames.
void Reattach(Video& video, std::shared_ptr<CVideoFrameStore> frames, bool visible) {
    if (video.frames != nullptr) {
        video.frames->SetOutput(nullptr);
    }
    video.frames = std::move(frames);
    video.visible = visible;
    video.frames->SetRect(video.size);
    video.frames->SetShown(video.mapped);
    video.frames->SetOutput(video.output);
    ui::gtk::SetDrawingChildHidden(video.child, !visible);
}

// UI thread: the owner's graph goes; its window is hidden and kept for the next.
void Park(Video& video) {
    ui::gtk::SetDrawingChildHidden(video.child, true);
    video.frames->SetOutput(nullptr);
    video.frames = nullptr;
}

// UI thread: makes the owner's video window, or takes the one kept, and
// starts showing the frames.
void Attach(BridgeState& state, HWND owner, std::shared_ptr<CVideoFrameStore> frames, bool visible) {
    if (!IsWindow(owner)) {
        state.videos.erase(owner);
        return;
    }
    if (auto kept = state.videos.find(owner); kept != state.videos.end()) {
        // A window the layer let go of (its owner was destroyed and the
        // handle came back) is not taken again.
        if (gtk_widget_get_parent(kept->second->child) != nullptr) {
            Reattach(*kept->second, std::move(frames), visible);
            return;
        }
        state.videos.erase(kept);
    }
    const std::string display = ui::gtk::DisplayName();
    if (display.empty()) {
        return;  // no X display: nothing to show the video in
    }
    auto output = CXcbVideoOutput::Connect(display);
    if (output == nullptr) {
        return;
    }
    auto video = std::make_unique<Video>();
    video->frames = std::move(frames);
    video->output = std::move(output);
    video->visible = visible;
    // The output's connection has events when its window lost pixels.
    video->eventWatch = ui::WatchDescriptor(video->output->EventDescriptor(), [output = video->output] {
        try {
            output->HandleEvents();
        } catch (...) {
            static CLogThrottle throttle;
            LogMediaLineThrottled(throttle, "Failed to handle the video window's events: they were dropped");
        }
    });
    video->child = ui::gtk::CreateDrawingChild(EventsFor(video.get()));
    ui::gtk::SetDrawingChildHidden(video->child, !visible);
    video->frames->SetOutput(video->output);
    ui::core::AttachNativeChild(owner, video->child);
    state.videos[owner] = std::move(video);
}

class CWindowLayerBridge final : public IWindowBridge {
public:
    explicit CWindowLayerBridge(HWND dispatch) : m_state(std::make_shared<BridgeState>()) {
        m_state->dispatch = dispatch;
    }
    ~CWindowLayerBridge() override {
        // The last reference goes on the UI thread, where the videos' windows
        // may be destroyed.
        const HWND dispatch = m_state->dispatch;
        RunOnUiThread(dispatch, [state = std::move(m_state)]() mutable { state.reset(); });
    }
    CWindowLayerBridge(const CWindowLayerBridge&) = delete;
    CWindowLayerBridge& operator=(const CWindowLayerBridge&) = delete;

    bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        return ::PostMessage(hwnd, msg, wParam, lParam) != FALSE;
    }

    void AttachVideo(HWND owner, std::shared_ptr<CVideoFrameStore> frames) override {
        Post([owner, frames = std::move(frames)](BridgeState& state) { Attach(state, owner, frames, true); });
    }

    void DetachVideo(HWND owner, const CVideoFrameStore* frames) override {
        Post([owner, frames](BridgeState& state) {
            auto it = state.videos.find(owner);
            if (it != state.videos.end() && it->second->frames.get() == frames) {
                Park(*it->second);
            }
        });
    }

    void ShowVideo(HWND owner, bool visible) override {
        Post([owner, visible](BridgeState& state) {
            auto it = state.videos.find(owner);
            if (it != state.videos.end() && it->second->frames != nullptr) {
                it->second->visible = visible;
                ui::gtk::SetDrawingChildHidden(it->second->child, !visible);
            }
        });
    }

private:
    // Tasks run in the order they were posted, and only while the bridge's
    // state is alive.
    void Post(std::function<void(BridgeState&)> task) {
        RunOnUiThread(m_state->dispatch, [weak = std::weak_ptr<BridgeState>(m_state), task = std::move(task)] {
            if (auto state = weak.lock()) {
                task(*state);
            }
        });
    }

    std::shared_ptr<BridgeState> m_state;
};

}  // namespace

bool InstallWindowLayerBridge() {
    WNDCLASS dispatchClass{};
    dispatchClass.lpfnWndProc = DispatchWindowProc;
    dispatchClass.lpszClassName = kDispatchClass;
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, kDispatchClass, &existing) && RegisterClass(&dispatchClass) == 0) {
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
