#include "platform/media/GstFilterGraph.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/media/MediaLog.h"
#include "platform/media/PluginPreload.h"
#include "platform/media/WindowBridge.h"

namespace ostrel::media {
namespace {

// playbin's flags (GstPlayFlags): video, audio, software volume, and the
// decoder's own video format (no converter in front of our sink). Subtitles,
// deinterlacing and colour balance stay off: the recordings need none.
constexpr guint kPlayFlagVideo = 0x1;
constexpr guint kPlayFlagAudio = 0x2;
constexpr guint kPlayFlagSoftVolume = 0x10;
constexpr guint kPlayFlagNativeVideo = 0x40;
constexpr guint kPlayFlags = kPlayFlagVideo | kPlayFlagAudio | kPlayFlagSoftVolume | kPlayFlagNativeVideo;

constexpr size_t kMaxPathBytes = 4096;

std::atomic<uint32_t> g_nextIdentity{1};
std::atomic<size_t> g_livePipelines{0};

void CountPipelineGone(gpointer, GObject*) { g_livePipelines.fetch_sub(1); }

int64_t NsToReferenceTime(gint64 ns) { return ns / kNanosecondsPerReferenceTime; }

bool HasAudioDevice() {
    // Looking first keeps ALSA and PulseAudio from printing their complaints
    // on a machine that has no sound at all (CI, containers).
    if (std::getenv("PULSE_SERVER") != nullptr) {
        return true;
    }
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec)) {
            return true;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        if (entry.path().filename().string().rfind("pcmC", 0) == 0) {
            return true;
        }
    }
    return false;
}

GstElement* MakeAudioSink() {
    static const bool hasDevice = HasAudioDevice();
    if (hasDevice) {
        if (GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr)) {
            return sink;
        }
    }
    // Clocked, so the video still plays at its own pace.
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink != nullptr) {
        g_object_set(sink, "sync", TRUE, nullptr);
    }
    return sink;
}

// Frame threads for the video decoder. Left to itself it starts one per
// core; each beyond a few costs CPU in hand-offs and cold caches without
// being needed: four decode 2160p30 in real time on one core's worth.
constexpr gint kDecoderThreads = 4;

bool HasProperty(GstElement* element, const char* name) {
    return g_object_class_find_property(G_OBJECT_GET_CLASS(element), name) != nullptr;
}

// The stream id of the video stream playbin shows, or null; g_free it.
gchar* ShownVideoStreamId(GstElement* playbin) {
    gint current = -1;
    g_object_get(playbin, "current-video", &current, nullptr);
    GstPad* pad = nullptr;
    if (current >= 0) {
        g_signal_emit_by_name(playbin, "get-video-pad", current, &pad);
    }
    if (pad == nullptr) {
        return nullptr;
    }
    gchar* id = gst_pad_get_stream_id(pad);
    gst_object_unref(pad);
    return id;
}

}  // namespace

bool EnsureGStreamer() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = gst_init_check(nullptr, nullptr, nullptr) == TRUE; });
    return ok;
}

std::shared_ptr<IFilterGraph> CreateFilterGraph() {
    if (!EnsureGStreamer()) {
        return nullptr;
    }
    // The first graph (the idle picture, at start-up) has the plugins that a
    // recording's graph needs loaded meanwhile, so its open need not.
    StartPreloadingPlaybackPlugins();
    return std::make_shared<CGstFilterGraph>();
}

CGstFilterGraph::CGstFilterGraph()
    : m_identity(g_nextIdentity.fetch_add(1)),
      m_frames(std::make_shared<CVideoFrameStore>()),
      m_events([](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
          return GetWindowBridge()->PostMessage(hwnd, msg, wParam, lParam);
      }) {}

CGstFilterGraph::~CGstFilterGraph() { Shutdown(); }

HRESULT CGstFilterGraph::RenderFile(const char* path, const char* /*playList*/) {
    if (path == nullptr || path[0] == '\0' || ::strnlen(path, kMaxPathBytes) >= kMaxPathBytes) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_shutdown.load() || m_pipeline != nullptr) {
        return VFW_E_WRONG_STATE;
    }
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(path, &error);
    if (uri == nullptr) {
        g_clear_error(&error);
        return VFW_E_CANNOT_RENDER;
    }
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (pipeline != nullptr) {
        g_livePipelines.fetch_add(1);
        g_object_weak_ref(G_OBJECT(pipeline), CountPipelineGone, nullptr);
    }
    GstElement* videoSink = gst_element_factory_make("appsink", nullptr);
    GstElement* audioSink = MakeAudioSink();
    if (pipeline == nullptr || videoSink == nullptr || audioSink == nullptr) {
        for (GstElement* e : {pipeline, videoSink, audioSink}) {
            if (e != nullptr) {
                gst_object_unref(e);
            }
        }
        g_free(uri);
        return E_FAIL;
    }

    // The sink takes whatever raw video the decoder makes, in system memory;
    // the frame store converts it once, to the panel's size.
    GstCaps* caps = gst_caps_new_empty_simple("video/x-raw");
    g_object_set(videoSink, "caps", caps, "sync", TRUE, "qos", TRUE, "max-buffers", 2u, "drop", FALSE,
                 "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink* sink, gpointer self) { return OnNewPreroll(GST_ELEMENT(sink), self); };
    callbacks.new_sample = [](GstAppSink* sink, gpointer self) { return OnNewSample(GST_ELEMENT(sink), self); };
    gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &callbacks, this, nullptr);
    // Saying that we read video metadata lets the decoder hand over its own
    // padded buffers instead of copying each frame into a tight one.
    if (GstPad* pad = gst_element_get_static_pad(videoSink, "sink")) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, OnSinkQuery, this, nullptr);
        gst_object_unref(pad);
    }

    g_object_set(pipeline, "uri", uri, "flags", kPlayFlags, "video-sink", videoSink, "audio-sink", audioSink,
                 nullptr);
    g_free(uri);
    g_signal_connect(pipeline, "element-setup", G_CALLBACK(OnElementSetup), this);

    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, OnBusMessage, this, nullptr);
    gst_object_unref(bus);
    {
        std::lock_guard<std::mutex> pipelineLock(m_pipelineMutex);
        m_pipeline = pipeline;
    }

    // Wait for the first frame: afterwards the duration and the video size
    // are known, and a file nothing can play has failed.
    GstStateChangeReturn ret = gst_element_set_state(pipeline, GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_ASYNC) {
        ret = gst_element_get_state(pipeline, nullptr, nullptr, kPrerollTimeout);
    }
    if (ret != GST_STATE_CHANGE_SUCCESS && ret != GST_STATE_CHANGE_NO_PREROLL) {
        TearDownPipeline();
        m_frames->Clear();
        return VFW_E_CANNOT_RENDER;
    }
    gint videoStreams = 0;
    g_object_get(pipeline, "n-video", &videoStreams, nullptr);
    m_hasVideo.store(videoStreams > 0);
    gint64 duration = 0;
    if (!m_still.load() && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
        m_duration.store(NsToReferenceTime(duration));
    }
    // Stream time need not start at 0 (an MPEG transport stream from the
    // recorder starts near 0.7 s); positions are counted from the first frame.
    gint64 position = 0;
    if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) && position > 0) {
        m_startOffset.store(position);
    }
    m_lastPosition.store(0);
    return S_OK;
}

GstElement* CGstFilterGraph::RefPipeline() const {
    std::lock_guard<std::mutex> lock(m_pipelineMutex);
    return m_pipeline != nullptr ? GST_ELEMENT(gst_object_ref(m_pipeline)) : nullptr;
}

void CGstFilterGraph::TearDownPipeline() {
    GstElement* pipeline = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pipelineMutex);
        pipeline = std::exchange(m_pipeline, nullptr);
    }
    if (pipeline == nullptr) {
        return;
    }
    // NULL joins every streaming thread; after it no callback of ours runs.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    g_signal_handlers_disconnect_by_data(pipeline, this);
    gst_object_unref(pipeline);
}

void CGstFilterGraph::Shutdown() {
    HWND owner = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_windowMutex);
        owner = std::exchange(m_owner, nullptr);
    }
    if (owner != nullptr) {
        GetWindowBridge()->DetachVideo(owner, m_frames.get());
    }
    m_events.Close();
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_shutdown.exchange(true)) {
        return;
    }
    TearDownPipeline();
}

void CGstFilterGraph::DumpGraph(const char* name) {
    GstElement* pipeline = RefPipeline();
    if (pipeline != nullptr) {
        if (name != nullptr) {
            gst_debug_bin_to_dot_file(GST_BIN(pipeline), GST_DEBUG_GRAPH_SHOW_ALL, name);
        }
        gst_object_unref(pipeline);
    }
}

HRESULT CGstFilterGraph::Run() {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!Alive()) {
        return VFW_E_WRONG_STATE;
    }
    return gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ? E_FAIL : S_OK;
}

HRESULT CGstFilterGraph::Pause() {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!Alive()) {
        return VFW_E_WRONG_STATE;
    }
    return gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ? E_FAIL : S_OK;
}

HRESULT CGstFilterGraph::Stop() {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!Alive()) {
        return VFW_E_WRONG_STATE;
    }
    // READY ends streaming and releases the audio device; the last frame stays
    // in the store for a repaint.
    if (gst_element_set_state(m_pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        return E_FAIL;
    }
    m_lastPosition.store(-1);
    return S_OK;
}

HRESULT CGstFilterGraph::GetState(LONG msTimeout, OAFilterState* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!Alive()) {
        *state = State_Stopped;
        return S_OK;
    }
    GstState current = GST_STATE_NULL;
    const GstClockTime timeout = msTimeout < 0 ? GST_CLOCK_TIME_NONE : static_cast<GstClockTime>(msTimeout) * GST_MSECOND;
    const GstStateChangeReturn ret = gst_element_get_state(m_pipeline, &current, nullptr, timeout);
    *state = current == GST_STATE_PLAYING ? State_Running : current == GST_STATE_PAUSED ? State_Paused : State_Stopped;
    return ret == GST_STATE_CHANGE_FAILURE ? E_FAIL : (ret == GST_STATE_CHANGE_ASYNC ? S_FALSE : S_OK);
}

HRESULT CGstFilterGraph::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
    return m_events.Get(eventCode, param1, param2, msTimeout);
}

HRESULT CGstFilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT CGstFilterGraph::SetNotifyWindow(OAHWND hwnd, LONG msg, LONG_PTR instanceData) {
    m_events.SetNotifyWindow(reinterpret_cast<HWND>(hwnd), static_cast<UINT>(msg), instanceData);
    return S_OK;
}

HRESULT CGstFilterGraph::GetCurrentPosition(LONGLONG* current) {
    if (current == nullptr) {
        return E_POINTER;
    }
    if (m_shutdown.load()) {
        return VFW_E_WRONG_STATE;
    }
    // Our own reference for the query: a teardown racing it leaves a
    // pipeline in NULL state, whose queries fail harmlessly.
    GstElement* pipeline = RefPipeline();
    if (pipeline == nullptr) {
        return VFW_E_WRONG_STATE;
    }
    gint64 ns = 0;
    const bool ok = gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns) && ns >= 0;
    gst_object_unref(pipeline);
    if (ok) {
        int64_t pos = NsToReferenceTime(std::max<gint64>(ns - m_startOffset.load(), 0));
        const int64_t duration = m_duration.load();
        if (duration > 0) {
            pos = std::min<int64_t>(pos, duration);
        }
        m_lastPosition.store(pos);
        *current = pos;
        return S_OK;
    }
    // During a flushing seek the position is briefly unknown; the last known
    // one keeps the progress display steady.
    const int64_t last = m_lastPosition.load();
    if (last < 0) {
        return E_FAIL;
    }
    *current = last;
    return S_OK;
}

HRESULT CGstFilterGraph::GetDuration(LONGLONG* duration) {
    if (duration == nullptr) {
        return E_POINTER;
    }
    const int64_t value = m_duration.load();
    if (value < 0 || m_shutdown.load()) {
        return E_FAIL;
    }
    *duration = value;
    return S_OK;
}

HRESULT CGstFilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* /*stop*/, DWORD stopFlags) {
    const DWORD mode = currentFlags & AM_SEEKING_PositioningBitsMask;
    if (mode == AM_SEEKING_NoPositioning) {
        return (stopFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_NoPositioning ? S_OK : E_NOTIMPL;
    }
    if (current == nullptr) {
        return E_POINTER;
    }
    int64_t target = *current;
    if (mode == AM_SEEKING_RelativePositioning) {
        LONGLONG now = 0;
        if (FAILED(GetCurrentPosition(&now))) {
            return E_FAIL;
        }
        target += now;
    } else if (mode != AM_SEEKING_AbsolutePositioning) {
        return E_INVALIDARG;
    }
    target = std::max<int64_t>(target, 0);
    const int64_t duration = m_duration.load();
    if (duration > 0) {
        target = std::min(target, duration);
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!Alive() || m_still.load()) {
        return VFW_E_WRONG_STATE;
    }
    const gint64 ns = target * kNanosecondsPerReferenceTime + m_startOffset.load();
    const bool keyFrame = (currentFlags & AM_SEEKING_SeekToKeyFrame) != 0;
    bool sought = false;
    if (keyFrame && m_keyFrames.Watching()) {
        // The video's own key frame, found by its parser: a transport stream
        // has no index, and a QuickTime index snaps to the audio's frames.
        gchar* shown = ShownVideoStreamId(m_pipeline);
        sought = m_keyFrames.Seek(m_pipeline, ns, shown);
        g_free(shown);
        if (!sought) {
            LogMediaLine("Failed to find a key frame before %" G_GINT64_FORMAT " ns: seeking accurately", ns);
        }
    } else if (keyFrame && !m_transportStream.load()) {
        // No parser to watch: the demuxer's index has the key frame at or
        // before the target. (A transport stream has none: it is sought
        // accurately.)
        sought = gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                                         static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT |
                                                                   GST_SEEK_FLAG_SNAP_BEFORE),
                                         ns) == TRUE;
    }
    if (!sought && !gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                            ns)) {
        return E_FAIL;
    }
    m_lastPosition.store(target);
    return S_OK;
}

HRESULT CGstFilterGraph::put_Owner(OAHWND owner) {
    HWND newOwner = reinterpret_cast<HWND>(owner);
    HWND oldOwner = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_windowMutex);
        if (m_shutdown.load() && newOwner != nullptr) {
            return VFW_E_WRONG_STATE;
        }
        oldOwner = std::exchange(m_owner, newOwner);
    }
    auto bridge = GetWindowBridge();
    if (oldOwner != nullptr && oldOwner != newOwner) {
        bridge->DetachVideo(oldOwner, m_frames.get());
    }
    if (newOwner != nullptr && newOwner != oldOwner) {
        bridge->AttachVideo(newOwner, m_frames);
    }
    return S_OK;
}

// The video's window is always a child of its owner that clips its siblings,
// whatever style is asked for.
HRESULT CGstFilterGraph::put_WindowStyle(LONG) { return S_OK; }

HRESULT CGstFilterGraph::put_Visible(LONG visible) {
    HWND owner = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_windowMutex);
        m_visible = visible != OAFALSE;
        owner = m_owner;
    }
    m_frames->SetVisible(visible != OAFALSE);
    if (owner != nullptr) {
        GetWindowBridge()->ShowVideo(owner, visible != OAFALSE);
    }
    return S_OK;
}

HRESULT CGstFilterGraph::get_Visible(LONG* visible) {
    if (visible == nullptr) {
        return E_POINTER;
    }
    std::lock_guard<std::mutex> lock(m_windowMutex);
    *visible = m_visible ? OATRUE : OAFALSE;
    return S_OK;
}

HRESULT CGstFilterGraph::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
    if (width < 0 || height < 0) {
        return E_INVALIDARG;
    }
    // Until the owner's window is resized, which places the picture over its
    // whole client area again.
    m_frames->SetRect(RECT{left, top, left + width, top + height});
    return S_OK;
}

HRESULT CGstFilterGraph::GetVideoSize(LONG* width, LONG* height) {
    if (width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    if (!m_hasVideo.load()) {
        return E_NOINTERFACE;
    }
    int w = 0;
    int h = 0;
    if (!m_frames->NativeSize(&w, &h)) {
        return VFW_E_NOT_CONNECTED;
    }
    *width = w;
    *height = h;
    return S_OK;
}

HRESULT CGstFilterGraph::GetCurrentImage(LONG* bufferSize, LONG* image) {
    if (bufferSize == nullptr) {
        return E_POINTER;
    }
    if (!m_hasVideo.load()) {
        return E_NOINTERFACE;
    }
    const size_t needed = m_frames->DibSize();
    if (needed == 0) {
        return VFW_E_NOT_CONNECTED;
    }
    if (image == nullptr) {
        *bufferSize = static_cast<LONG>(needed);
        return S_OK;
    }
    if (*bufferSize < 0) {
        return E_INVALIDARG;
    }
    size_t written = 0;
    if (!m_frames->CopyDib(reinterpret_cast<uint8_t*>(image), static_cast<size_t>(*bufferSize), &written)) {
        // The frame may have changed size since the size was asked for.
        return m_frames->DibSize() > static_cast<size_t>(*bufferSize) ? E_OUTOFMEMORY : E_FAIL;
    }
    *bufferSize = static_cast<LONG>(written);
    return S_OK;
}

// Every callback from GStreamer runs its body under a catch-all: nothing may
// unwind into GStreamer's C code. What failed is dropped with a log line.
GstBusSyncReply CGstFilterGraph::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    try {
        static_cast<CGstFilterGraph*>(self)->HandleBusMessage(message);
    } catch (...) {
        static CLogThrottle throttle;
        LogMediaLineThrottled(throttle, "Failed to handle a bus message: it was dropped");
    }
    // A handler that drops a message owns it. Each message holds its source;
    // the pipeline's own would keep the whole pipeline (its bus's sockets,
    // its buffers) alive after teardown.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void CGstFilterGraph::HandleBusMessage(GstMessage* message) {
    const auto identity = static_cast<LONG_PTR>(m_identity);
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS: {
            {
                std::lock_guard<std::mutex> lock(m_eosMutex);
                m_eosSeen = true;
            }
            m_eosCv.notify_all();
            // A still picture stays on screen until the slideshow moves on.
            if (!m_still.load()) {
                m_events.Push(EC_COMPLETE, S_OK, identity);
            }
            break;
        }
        case GST_MESSAGE_ERROR:
            m_events.Push(EC_ERRORABORT, E_FAIL, identity);
            break;
        default:
            break;
    }
}

size_t CGstFilterGraph::LivePipelinesForTesting() { return g_livePipelines.load(); }

bool CGstFilterGraph::WaitForEndOfStreamForTesting(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_eosMutex);
    return m_eosCv.wait_for(lock, timeout, [this] { return m_eosSeen; });
}

void CGstFilterGraph::OnElementSetup(GstElement*, GstElement* element, gpointer self) {
    try {
        static_cast<CGstFilterGraph*>(self)->HandleElementSetup(element);
    } catch (...) {
        LogMediaLine("Failed to set up an element: its handler failed");
    }
}

void CGstFilterGraph::HandleElementSetup(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory == nullptr) {
        return;
    }
    const gchar* name = GST_OBJECT_NAME(factory);
    if (std::strcmp(name, "typefind") == 0) {
        g_signal_connect(element, "have-type", G_CALLBACK(OnHaveType), this);
    } else if (std::strcmp(name, "h264parse") == 0 || std::strcmp(name, "h265parse") == 0) {
        m_keyFrames.Watch(element);
    } else if (std::strncmp(name, "avdec_", 6) == 0) {
        if (HasProperty(element, "output-corrupt")) {
            // A decoder that starts between key frames shows the next clean
            // frame instead of grey garbage.
            g_object_set(element, "output-corrupt", FALSE, nullptr);
        }
        if (HasProperty(element, "max-threads")) {
            g_object_set(element, "max-threads", kDecoderThreads, nullptr);
        }
    }
}

void CGstFilterGraph::OnHaveType(GstElement*, guint, GstCaps* caps, gpointer self) {
    try {
        static_cast<CGstFilterGraph*>(self)->HandleHaveType(caps);
    } catch (...) {
        LogMediaLine("Failed to take the stream's type: its handler failed");
    }
}

void CGstFilterGraph::HandleHaveType(GstCaps* caps) {
    const GstStructure* s = caps != nullptr && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    if (s == nullptr) {
        return;
    }
    if (g_str_has_prefix(gst_structure_get_name(s), "image/")) {
        m_still.store(true);
    } else if (gst_structure_has_name(s, "video/mpegts")) {
        m_transportStream.store(true);
    }
}

GstFlowReturn CGstFilterGraph::OnNewSample(GstElement* sink, gpointer self) {
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (sample != nullptr) {
        static_cast<CGstFilterGraph*>(self)->HandleSample(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

GstFlowReturn CGstFilterGraph::OnNewPreroll(GstElement* sink, gpointer self) {
    GstSample* sample = gst_app_sink_pull_preroll(GST_APP_SINK(sink));
    if (sample != nullptr) {
        static_cast<CGstFilterGraph*>(self)->HandleSample(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

void CGstFilterGraph::HandleSample(GstSample* sample) {
    // A frame that cannot be shown is skipped; playback goes on.
    try {
        m_frames->PushSample(sample);
    } catch (...) {
        static CLogThrottle throttle;
        LogMediaLineThrottled(throttle, "Failed to show a frame: it was dropped");
    }
}

GstPadProbeReturn CGstFilterGraph::OnSinkQuery(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (query != nullptr && GST_QUERY_TYPE(query) == GST_QUERY_ALLOCATION) {
        gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
    }
    return GST_PAD_PROBE_OK;
}

}  // namespace ostrel::media
