#pragma once

// The few window operations the media graph needs, behind an interface so the
// graph builds and runs without a window layer (tests install a fake).

#include <memory>

#include "platform/ui/WinTypes.h"

namespace ostrel::media {

class CVideoFrameStore;

class IWindowBridge {
public:
    virtual ~IWindowBridge() = default;
    // Any thread; never waits for the UI thread.
    virtual bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // The owner window starts or stops showing the frames of this store: the
    // bridge gives the store an output over the owner's client area, which
    // follows the owner's position, size and visibility. Any thread; never
    // waits for the UI thread.
    virtual void AttachVideo(HWND owner, std::shared_ptr<CVideoFrameStore> frames) = 0;
    virtual void DetachVideo(HWND owner, const CVideoFrameStore* frames) = 0;
    // Shows or hides the video over the owner window. Any thread.
    virtual void ShowVideo(HWND owner, bool visible) = 0;
};

// The bridge in use. Any thread. Until one is installed (SetWindowBridge, or
// InstallWindowLayerBridge of the window layer's bridge), a bridge that does
// nothing (posts fail, no video is shown).
std::shared_ptr<IWindowBridge> GetWindowBridge();
void SetWindowBridge(std::shared_ptr<IWindowBridge> bridge);

}  // namespace ostrel::media
