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
    // The client rectangle of a window. Any thread.
    virtual bool GetClientRect(HWND hwnd, RECT* rect) = 0;
    // The owner window starts or stops drawing the frames of this store.
    // Called from the thread that builds or tears down the graph.
    virtual void AttachVideo(HWND owner, std::shared_ptr<CVideoFrameStore> frames) = 0;
    virtual void DetachVideo(HWND owner, const CVideoFrameStore* frames) = 0;
    // Shows or hides the video over the owner window. Any thread.
    virtual void ShowVideo(HWND owner, bool visible) = 0;
    // Asks the owner window to repaint its video from the store. Any thread
    // (GStreamer streaming threads included); never waits.
    virtual void RequestRepaint(HWND owner) = 0;
};

// The bridge in use. Any thread. Until one is installed it is the window
// layer's bridge where the library is built with the window layer and that
// bridge has been installed (InstallWindowLayerBridge), else a bridge that
// does nothing (posts fail, no client rectangle).
std::shared_ptr<IWindowBridge> GetWindowBridge();
void SetWindowBridge(std::shared_ptr<IWindowBridge> bridge);

}  // namespace ostrel::media
