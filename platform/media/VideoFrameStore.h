#pragma once

// The frames of one graph's video on their way to the screen.
//
// The streaming thread hands in every decoded frame (PushSample). The store
// keeps a reference to the latest one at its native size and format, which is
// what a snapshot converts, and, while the video is shown, converts it once,
// straight into the output's next image at the panel's size, and has the
// output show it. No other thread copies the frame; nothing waits for the UI
// thread. GTK is never touched here.

#include <gst/gst.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/media/PanelScaler.h"
#include "platform/media/VideoOutput.h"
#include "platform/ui/WinTypes.h"

namespace ostrel::media {

class CVideoFrameStore {
public:
    CVideoFrameStore();
    ~CVideoFrameStore();
    CVideoFrameStore(const CVideoFrameStore&) = delete;
    CVideoFrameStore& operator=(const CVideoFrameStore&) = delete;

    // The output frames are shown in; null for none. Once the call returns
    // the old output is not called any more. A new output that can show the
    // frame gets the frame held at once. Any thread.
    void SetOutput(std::shared_ptr<IVideoOutput> output);

    // Where the picture goes in the output's window and whether it is shown:
    // the graph's own visibility (SetVisible) and the window's (SetShown,
    // mapped or not) both count. A change that makes a new picture needed
    // converts the frame held at once, so a paused video repaints. Any thread.
    void SetRect(const RECT& target);
    void SetVisible(bool visible);
    void SetShown(bool shown);

    // Shows the frame held again, converted anew (the output's window was
    // made again). Any thread.
    void Refresh();

    // Streaming thread. The sample is referenced, not copied.
    void PushSample(GstSample* sample);

    // Native size of the latest frame; false before the first one. Any thread.
    bool NativeSize(int* width, int* height) const;

    // Packed 32-bit bottom-up DIB of the latest frame at native size: its size
    // in bytes (0 without a frame, or for a frame too large to describe), and
    // the image itself. CopyDib fails when capacity is too small or there is
    // no frame. Any thread.
    size_t DibSize() const;
    bool CopyDib(uint8_t* out, size_t capacity, size_t* written);

    // Forgets every frame. Any thread.
    void Clear();

    // Frames converted for the panel so far.
    uint64_t PanelFramesForTesting() const { return m_panelFrames.load(); }

private:
    // Where and whether the picture goes.
    struct Placement {
        RECT target{};
        bool visible = true;  // the graph's own visibility
        bool shown = true;    // the window's: mapped or not
    };

    // Converts the held frame into the output; false when nothing was shown.
    bool ShowHeld();  // m_convertMutex held
    // Applies a change to the placement and shows the held frame again if
    // it changed anything.
    void Place(const std::function<void(Placement&)>& change);

    // m_convertMutex serialises conversions and calls into the output
    // (streaming thread, the callers of SetRect/SetVisible/SetShown/SetOutput,
    // snapshots); m_mutex guards the fields readers see. Order: convert mutex
    // first.
    std::mutex m_convertMutex;
    CPanelScaler m_panelScaler;
    CPanelScaler m_dibScaler;
    std::shared_ptr<IVideoOutput> m_output;

    mutable std::mutex m_mutex;
    GstSample* m_sample = nullptr;
    int m_nativeWidth = 0;
    int m_nativeHeight = 0;
    Placement m_placement;

    std::atomic<uint64_t> m_panelFrames{0};
};

}  // namespace ostrel::media
