/*
 * Keeps the installed bridge in one function-local GuardedRef and hands it out, falling back to a
 * shared bridge whose calls do nothing and whose posts return false.
 */
#include "platform/media/WindowBridge.h"

#include "platform/media/GuardedRef.h"

namespace ostrel::media {
namespace {

class CNullWindowBridge final : public IWindowBridge {
public:
    bool PostMessage(HWND, UINT, WPARAM, LPARAM) override { return false; }
    void AttachVideo(HWND, std::shared_ptr<CVideoFrameStore>) override {}
    void DetachVideo(HWND, const CVideoFrameStore*) override {}
    void ShowVideo(HWND, bool) override {}
};

GuardedRef<IWindowBridge>& Bridge() {
    static GuardedRef<IWindowBridge> bridge;
    return bridge;
}

}  // namespace

std::shared_ptr<IWindowBridge> GetWindowBridge() {
    if (auto bridge = Bridge().Get()) {
        return bridge;
    }
    // Made once on first use and shared by every caller while no bridge is installed.
    static const auto null_bridge = std::make_shared<CNullWindowBridge>();
    return null_bridge;
}

void SetWindowBridge(std::shared_ptr<IWindowBridge> bridge) { Bridge().Set(std::move(bridge)); }

}  // namespace ostrel::media
