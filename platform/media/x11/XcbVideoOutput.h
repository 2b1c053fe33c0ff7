#pragma once

// Shows a graph's video in an X window with one MIT-SHM put per frame.
//
// The output has a display connection of its own (XCB), so the streaming
// thread puts each frame without waiting for the UI thread, and GDK's
// connection is never shared between threads. Every request on it is made
// under one mutex. Inside the host window it is given (a native child that
// the window layer places over the panel) it makes a window of its own, which
// GTK neither knows nor paints over; its background is black and its exposures
// come to this connection, where HandleEvents puts the last frame again.
//
// Two images in shared memory take turns: the frame store converts the next
// frame into the one not on screen, then it is put into the window and the
// connection waits until the server has done so. That round trip per frame
// keeps the other image free to be written and lets the UI thread take the
// window away safely: once SetHost(0) returns, the output's window is gone
// and the server has finished every put into it, so GTK may destroy the host.
// Where the server cannot share memory (a remote display) the images live in
// ordinary memory and go out with plain puts. The images have the host's
// pixels: any TrueColor visual of 32-bit BGRx, 16-bit RGB565 or 30-bit
// x2r10g10b10 in the server's byte order. Errors come back on the
// connection as values (XCB), never through Xlib's process-wide error handler
// that GDK owns.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/MediaLog.h"
#include "platform/media/VideoOutput.h"

namespace ostrel::media {

class CXcbVideoOutput final : public IVideoOutput {
public:
    // Connects to the named X display; null when that fails. Any thread.
    static std::shared_ptr<CXcbVideoOutput> Connect(const std::string& displayName);
    ~CXcbVideoOutput() override;
    CXcbVideoOutput(const CXcbVideoOutput&) = delete;
    CXcbVideoOutput& operator=(const CXcbVideoOutput&) = delete;

    // The window to show the video in (0 for none): the output's own window
    // is made inside it, at the size last given to SetSize. Returns once the
    // server is done with the old one. A host whose pixels cannot be drawn
    // is refused (logged; nothing is shown). Any thread (the UI thread in
    // use).
    void SetHost(uint32_t host);
    void SetSize(int width, int height);

    // The connection's file descriptor, readable when events wait; and their
    // handling: a lost picture is put again from the last frame. Any thread.
    int EventDescriptor() const;
    void HandleEvents();

    // IVideoOutput: from the frame store's converting thread.
    bool BeginFrame(int width, int height, Image* image) override;
    void EndFrame(bool filled, int x, int y) override;

    bool SharesMemoryForTesting() const { return m_shm.load(); }
    // Puts made into windows so far.
    uint64_t PutsForTesting() const { return m_puts.load(); }
    // Called once the server has done each put, before the events that came
    // meanwhile are read; the output's lock is held. Set before the first
    // frame.
    void SetAfterPutForTesting(std::function<void()> hook) { m_afterPutForTesting = std::move(hook); }

private:
    struct Picture {
        int width = 0;
        int height = 0;
        int stride = 0;
        uint8_t* pixels = nullptr;
        xcb_shm_seg_t segment = 0;  // 0 when the pixels are in `heap`
        void* shared = nullptr;     // the attached shared memory, or null
        std::vector<uint8_t> heap;
    };

    explicit CXcbVideoOutput(xcb_connection_t* connection);
    // All below: m_mutex held.
    bool Allocate(Picture& picture, int width, int height);
    void Release(Picture& picture);
    // Puts the picture, again while exposures come in during the put.
    void Put(const Picture& picture, int x, int y);
    void PutOnce(const Picture& picture, int x, int y);
    void PutFrontIfExposed();
    void DestroyWindow();
    // Waits for the server to finish every request so far, then reads the
    // events that came.
    void Sync();
    void WaitForServer();
    void DrainEvents();
    // Takes the host's pixel format and depth; false (logged) for a host
    // whose pixels cannot be drawn.
    bool TakeHostFormat(uint32_t host);

    xcb_connection_t* const m_connection;
    std::atomic<bool> m_shm{false};
    uint32_t m_maxRequestBytes = 0;

    std::mutex m_mutex;
    uint32_t m_window = 0;  // the output's own window inside the host; 0 when none
    xcb_gcontext_t m_gc = 0;
    uint8_t m_depth = 0;
    PixelFormat m_format = PixelFormat::Bgrx;
    CLogThrottle m_errorLog;
    int m_width = 1;
    int m_height = 1;
    bool m_exposed = false;  // the window lost pixels since the last put
    bool m_failed = false;   // a request into the window failed: it is dropped
    Picture m_pictures[2];
    int m_front = -1;  // the picture on screen; -1 before the first
    int m_frontX = 0;
    int m_frontY = 0;
    int m_lent = -1;  // the picture BeginFrame lent out; -1 when none

    std::atomic<uint64_t> m_puts{0};
    std::function<void()> m_afterPutForTesting;
};

}  // namespace ostrel::media
