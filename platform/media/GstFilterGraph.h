#pragma once

// The media graph over one GStreamer playbin.
//
// Video reaches the screen through an appsink: the decoder's own frames
// (playbin's native-video flag, so no converter is inserted in front of the
// sink) go into a CVideoFrameStore, which converts each once, on the
// streaming thread, into the image the owner's video output shows, and keeps
// the native frame for snapshots. Key-frame seeks land on the video's key
// frame at or before the target (CKeyFrameSeeker). Audio goes to the default
// audio sink, or to a clocked fake sink on a machine without audio.
// Bus messages are taken on the posting thread (a sync handler): end of
// stream becomes EC_COMPLETE and an error EC_ERRORABORT, each carrying the
// graph's identity; nothing else is queued. A still picture (JPEG, BMP) is
// held on screen: its end of stream is not reported. (A BMP has no parser in
// front of its decoder, which then gets the file in 4 KiB pieces: only BMP
// files below that size play, which the idle picture is.)

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/Facets.h"
#include "platform/media/FilterGraphFactory.h"
#include "platform/media/KeyFrameSeeker.h"
#include "platform/media/MediaEventQueue.h"
#include "platform/media/VideoFrameStore.h"

namespace ostrel::media {

// Initialises GStreamer once for the process; false when it cannot be.
// Any thread.
bool EnsureGStreamer();

class CGstFilterGraph final : public IFilterGraph {
public:
    CGstFilterGraph();
    ~CGstFilterGraph() override;
    CGstFilterGraph(const CGstFilterGraph&) = delete;
    CGstFilterGraph& operator=(const CGstFilterGraph&) = delete;

    // How long RenderFile waits for the first frame before it gives up.
    static constexpr GstClockTime kPrerollTimeout = 10 * GST_SECOND;

    HRESULT RenderFile(const char* path, const char* playList) override;

    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, OAFilterState* state) override;

    HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override;
    HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT SetNotifyWindow(OAHWND hwnd, LONG msg, LONG_PTR instanceData) override;

    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;

    HRESULT put_Owner(OAHWND owner) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG* visible) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;

    HRESULT GetVideoSize(LONG* width, LONG* height) override;
    HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) override;

    uint32_t Identity() const override { return m_identity; }
    void Shutdown() override;
    void DumpGraph(const char* name) override;

    bool IsStillPicture() const { return m_still.load(); }
    // Waits (bounded) until the pipeline has reached its end, whether or not
    // the end was reported as an event. Tests only.
    bool WaitForEndOfStreamForTesting(std::chrono::milliseconds timeout);
    const std::shared_ptr<CVideoFrameStore>& Frames() const { return m_frames; }
    // Pipelines of every graph in the process not yet destroyed. Tests only.
    static size_t LivePipelinesForTesting();

private:
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static void OnElementSetup(GstElement* playbin, GstElement* element, gpointer self);
    static void OnHaveType(GstElement* typefind, guint probability, GstCaps* caps, gpointer self);
    static GstFlowReturn OnNewSample(GstElement* sink, gpointer self);
    static GstFlowReturn OnNewPreroll(GstElement* sink, gpointer self);
    static GstPadProbeReturn OnSinkQuery(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    // The callbacks' bodies; the callbacks above catch what they throw.
    void HandleBusMessage(GstMessage* message);
    void HandleElementSetup(GstElement* element);
    void HandleHaveType(GstCaps* caps);
    void HandleSample(GstSample* sample);

    void TearDownPipeline();  // m_stateMutex held
    GstElement* RefPipeline() const;
    // m_stateMutex held: only the holder replaces the pipeline.
    bool Alive() const { return m_pipeline != nullptr && !m_shutdown.load(); }

    const uint32_t m_identity;
    std::shared_ptr<CVideoFrameStore> m_frames;
    CMediaEventQueue m_events;

    // Serialises building, state changes, seeks and teardown; readers
    // (position, duration, events, images) never take it, so a preroll never
    // blocks them. They copy a reference to the pipeline under the short
    // m_pipelineMutex instead, which is the only lock m_pipeline changes under.
    std::mutex m_stateMutex;
    mutable std::mutex m_pipelineMutex;
    GstElement* m_pipeline = nullptr;
    std::atomic<bool> m_shutdown{false};
    std::atomic<bool> m_still{false};
    std::atomic<bool> m_transportStream{false};
    std::atomic<bool> m_hasVideo{false};
    std::atomic<int64_t> m_duration{-1};       // 100-ns units, -1 when unknown
    std::atomic<int64_t> m_lastPosition{-1};   // 100-ns units, -1 before the first
    std::atomic<int64_t> m_startOffset{0};     // ns of stream time at the first frame

    std::mutex m_eosMutex;
    std::condition_variable m_eosCv;
    bool m_eosSeen = false;

    CKeyFrameSeeker m_keyFrames;

    std::mutex m_windowMutex;
    HWND m_owner = nullptr;
    bool m_visible = true;
};

}  // namespace ostrel::media
