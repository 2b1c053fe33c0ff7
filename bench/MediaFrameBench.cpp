// Plays a clip through the media graph's frame path as the player shows it:
// decode, scale once into a panel-size BGRx frame on the streaming thread,
// and paint that 1:1 with cairo onto an image surface on a separate "UI"
// thread that is woken once per frame. Prints open-to-first-frame, the
// latency of key-frame seeks, and the process's CPU time.
//
//   media_frame_bench <clip> [panel width] [panel height]

#include <cairo.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/media/GstFilterGraph.h"
#include "platform/media/VideoFrameStore.h"
#include "platform/media/WindowBridge.h"

namespace {

using Clock = std::chrono::steady_clock;
using ostrel::media::CVideoFrameStore;

// Paints on its own thread, like the window's paint handler.
class CPaintingBridge final : public ostrel::media::IWindowBridge {
public:
    // The paint target is an RGB24 image surface of the panel's size, which cairo stores as 32-bit
    // pixels whose unused byte matches the frames' BGRx. m_thread is declared last among the
    // members, so the mutex, condition variable and flags already exist when Loop starts here.
    CPaintingBridge(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), m_thread([this] { Loop(); }) {}
    // Sets m_quit under the lock and joins the painter before the surface is destroyed, because
    // Loop may still be drawing onto m_surface.
    ~CPaintingBridge() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_cv.notify_all();
        m_thread.join();
        cairo_surface_destroy(m_surface);
    }
    // Any message posted through the bridge is taken as the end of playback; its contents are
    // ignored. Setting m_ended also releases a WaitForPaint that is still waiting.
    bool PostMessage(HWND, UINT, WPARAM, LPARAM) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_cv.notify_all();
        return true;
    }
    bool GetClientRect(HWND, RECT*) override { return false; }
    // Loop copies this shared pointer under the lock, so a DetachVideo that runs during a paint
    // cannot free the store being painted from.
    void AttachVideo(HWND, std::shared_ptr<CVideoFrameStore> frames) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames = std::move(frames);
    }
    void DetachVideo(HWND, const CVideoFrameStore*) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.reset();
    }
    void ShowVideo(HWND, bool) override {}
    // A flag, not a counter: several requests that arrive before Loop wakes lead to a single
    // paint.
    void RequestRepaint(HWND) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = true;
        m_cv.notify_all();
    }
    // Waits for the next painted frame after `after`; returns its time.
    Clock::time_point WaitForPaint(uint64_t after) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // When the wait ends on m_ended with no new paint, the result is the previous paint's
        // time, or a default time_point if nothing has been painted.
        m_cv.wait(lock, [&] { return m_paints > after || m_ended; });
        return m_lastPaint;
    }
    bool WaitForEnd(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns false when `limit` passes before the end has been posted.
        return m_cv.wait_for(lock, limit, [&] { return m_ended; });
    }
    void ForgetEnd() {
        // Cleared before the second open, so that waits on the new graph do not return at once on
        // the first clip's end.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = false;
    }
    uint64_t Paints() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_paints;
    }

private:
    // Wakes on each repaint request and paints with the lock released, so the streaming thread's
    // bridge calls are not held up by cairo. Only a paint that really happened advances m_paints
    // and stamps m_lastPaint.
    void Loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true) {
            m_cv.wait(lock, [&] { return m_quit || m_pending; });
            if (m_quit) {
                return;
            }
            m_pending = false;
            auto frames = m_frames;
            lock.unlock();
            bool painted = false;
            if (frames) {
                // The frame's pixels are wrapped without being copied. The wrapping surface is
                // finished before Paint's callback returns, and SOURCE replaces the target's
                // pixels at frame.target's corner instead of blending with them.
                painted = frames->Paint([&](const CVideoFrameStore::PanelFrame& frame) {
                    cairo_surface_t* source = cairo_image_surface_create_for_data(
                        const_cast<unsigned char*>(frame.pixels), CAIRO_FORMAT_RGB24, frame.width, frame.height,
                        frame.stride);
                    cairo_t* cr = cairo_create(m_surface);
                    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                    cairo_set_source_surface(cr, source, frame.target.left, frame.target.top);
                    cairo_paint(cr);
                    cairo_destroy(cr);
                    cairo_surface_finish(source);
                    cairo_surface_destroy(source);
                });
            }
            lock.lock();
            if (painted) {
                ++m_paints;
                m_lastPaint = Clock::now();
                m_cv.notify_all();
            }
        }
    }

    cairo_surface_t* m_surface;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::shared_ptr<CVideoFrameStore> m_frames;
    bool m_pending = false;
    bool m_quit = false;
    bool m_ended = false;
    uint64_t m_paints = 0;
    Clock::time_point m_lastPaint;
    std::thread m_thread;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <clip> [panel width] [panel height]\n", argv[0]);
        return 2;
    }
    const int width = argc > 2 ? std::atoi(argv[2]) : 1082;
    const int height = argc > 3 ? std::atoi(argv[3]) : 765;
    // Every HWND parameter of CPaintingBridge is ignored, so any non-null value will do as the
    // owner.
    const HWND owner = reinterpret_cast<HWND>(1);
    if (!ostrel::media::EnsureGStreamer()) {
        return 1;
    }
    auto bridge = std::make_shared<CPaintingBridge>(width, height);
    ostrel::media::SetWindowBridge(bridge);

    // Open to first painted frame, the way the engine opens.
    const auto start = Clock::now();
    auto graph = std::make_shared<ostrel::media::CGstFilterGraph>();
    if (FAILED(graph->RenderFile(argv[1], nullptr))) {
        std::fprintf(stderr, "cannot play %s\n", argv[1]);
        return 1;
    }
    graph->SetNotifyWindow(reinterpret_cast<OAHWND>(owner), 0x414, 0);
    graph->put_Owner(reinterpret_cast<OAHWND>(owner));
    graph->SetWindowPosition(0, 0, width, height);
    graph->Run();
    // After 0 means the first paint of all.
    const auto firstFrame = bridge->WaitForPaint(0);
    std::printf("cold_open_to_first_frame_ms %.1f\n", Ms(firstFrame - start));

    // Play to the end, then measure key-frame seeks on a fresh graph so the
    // CPU figure covers exactly one playback.
    const bool ended = bridge->WaitForEnd(std::chrono::seconds(120));
    // CPU time of the whole process since it started: GStreamer's start-up, the open and one
    // playback, up to the end or the 120-second limit.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("playback_cpu_s %.2f\nframes_painted %llu\nended %d\n", cpu,
                static_cast<unsigned long long>(bridge->Paints()), ended ? 1 : 0);
    graph->Shutdown();

    // A second open, as the player makes them: GStreamer and its plugins are
    // loaded already.
    bridge->ForgetEnd();
    // The paint count before the second open, so the wait below counts only frames of the new
    // graph.
    const uint64_t painted = bridge->Paints();
    const auto warmStart = Clock::now();
    graph = std::make_shared<ostrel::media::CGstFilterGraph>();
    graph->RenderFile(argv[1], nullptr);
    graph->put_Owner(reinterpret_cast<OAHWND>(owner));
    graph->SetWindowPosition(0, 0, width, height);
    graph->Run();
    std::printf("warm_open_to_first_frame_ms %.1f\n", Ms(bridge->WaitForPaint(painted) - warmStart));
    double worst = 0;
    double total = 0;
    // Seconds into the clip. The multiplication by 1e7 turns them into 100-nanosecond units, so
    // 12.0 becomes 120,000,000.
    const double targets[] = {12.0, 4.0, 15.5, 8.5, 2.0};
    for (double seconds : targets) {
        // Taken before the seek, so the wait below returns on the first paint that comes after the
        // click.
        const uint64_t before = bridge->Paints();
        LONGLONG target = static_cast<LONGLONG>(seconds * 1e7);
        const auto t0 = Clock::now();
        graph->SetPositions(&target, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                            AM_SEEKING_NoPositioning);
        const double ms = Ms(bridge->WaitForPaint(before) - t0);
        worst = std::max(worst, ms);
        total += ms;
    }
    // Mean over the five targets.
    std::printf("keyframe_seek_ms_mean %.1f\nkeyframe_seek_ms_worst %.1f\n", total / std::size(targets), worst);
    graph->Shutdown();
    // Clears the bridge's registration; CPaintingBridge's destructor, which joins the painter,
    // runs once the last shared pointer to it is released.
    ostrel::media::SetWindowBridge(nullptr);
    return 0;
}
