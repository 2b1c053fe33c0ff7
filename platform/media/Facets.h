#pragma once

// The facets of one media graph. A graph object implements all of them; a
// facet reference is a std::shared_ptr to the same object, so a reader that
// holds one keeps the whole graph alive while it uses it, whatever another
// thread does to the globals meanwhile.
//
// Threads: every method may be called from any thread unless it says
// otherwise; the graph serialises what needs it. After Shutdown every call
// fails quietly (VFW_E_WRONG_STATE or E_FAIL) instead of touching freed state.

#include <cstdint>
#include <memory>

#include "platform/media/MediaTypes.h"

class IGraphBuilder {
public:
    virtual ~IGraphBuilder() = default;
    // Builds the graph for a UTF-8 file path and waits until the first frame is
    // ready (preroll), so the duration and the video size are known when it
    // returns. A file that cannot be played fails with VFW_E_CANNOT_RENDER and
    // leaves the graph empty. Not on a GStreamer streaming thread.
    virtual HRESULT RenderFile(const char* path, const char* playList) = 0;
};

class IMediaControl {
public:
    virtual ~IMediaControl() = default;
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    // Halts playback and releases the streaming threads; the graph stays built.
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;
};

class IMediaEventEx {
public:
    virtual ~IMediaEventEx() = default;
    // Takes the oldest event. Returns E_ABORT when none arrives within
    // msTimeout (0: do not wait). For EC_COMPLETE and EC_ERRORABORT,
    // param2 carries the identity of the graph that raised the event.
    virtual HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) = 0;
    virtual HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) = 0;
    // Each event queued from now on posts msg (wParam 0, lParam instanceData)
    // to hwnd. A null window stops the notices; once the call returns no
    // further notice is posted by this graph.
    virtual HRESULT SetNotifyWindow(OAHWND hwnd, LONG msg, LONG_PTR instanceData) = 0;
};

class IMediaSeeking {
public:
    virtual ~IMediaSeeking() = default;
    // Positions and durations are in 100-nanosecond units, counted from the
    // start of the recording.
    virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
    // Fails when the length of the recording is not known.
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
};

class IVideoWindow {
public:
    virtual ~IVideoWindow() = default;
    // The window the video is drawn into; 0 detaches it.
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT put_WindowStyle(LONG style) = 0;
    virtual HRESULT put_Visible(LONG visible) = 0;
    virtual HRESULT get_Visible(LONG* visible) = 0;
    // The video's rectangle in the owner's client coordinates.
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
};

class IBasicVideo {
public:
    virtual ~IBasicVideo() = default;
    // E_NOINTERFACE when the recording has no video stream.
    virtual HRESULT GetVideoSize(LONG* width, LONG* height) = 0;
    // A packed device-independent bitmap (40-byte header, then 32-bit
    // bottom-up pixels) of the frame on screen, at the video's native size.
    // With a null image, *bufferSize receives the size needed; with an image,
    // *bufferSize is its capacity in bytes.
    virtual HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) = 0;
};

// The graph manager: every facet in one object.
class IFilterGraph : public IGraphBuilder,
                     public IMediaControl,
                     public IMediaEventEx,
                     public IMediaSeeking,
                     public IVideoWindow,
                     public IBasicVideo {
public:
    // A number that no other graph of this process has had; never 0.
    virtual uint32_t Identity() const = 0;
    // Stops the streaming threads and disconnects the owner window and the
    // notices. Idempotent. Not on a GStreamer streaming thread.
    virtual void Shutdown() = 0;
    // Writes a GStreamer dot graph of the pipeline under the given name when
    // GST_DEBUG_DUMP_DOT_DIR is set; does nothing otherwise.
    virtual void DumpGraph(const char* name) = 0;
};
