#include "engine/MediaGraph.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/QueueMessage.h"
#include "engine/Snapshot.h"
#include "platform/media/FilterGraphFactory.h"
#include "platform/media/MediaLog.h"
#include "platform/media/RunningObjectTable.h"
#include "platform/os/RegularFile.h"

using ostrel::media::GuardedRef;

GuardedRef<IGraphBuilder> g_pGraphBuilder;
GuardedRef<IMediaControl> g_pMediaControl;
GuardedRef<IMediaEventEx> g_pMediaEvent;
GuardedRef<IMediaSeeking> g_pMediaSeeking;
GuardedRef<IVideoWindow> g_pVideoWindow;
GuardedRef<IBasicVideo> g_pBasicVideo;
GuardedRef<IBasicVideo> g_pSnapshotVideo;
std::atomic<uint8_t> g_bGraphUp{0};
std::atomic<uint32_t> g_dwRotCookie{0};

namespace {

// The whole graph of the current recording, for teardown and its identity.
GuardedRef<IFilterGraph> s_graph;

std::mutex s_factoryMutex;
std::function<std::shared_ptr<IFilterGraph>()> s_factory;

// The media layer's failure lines (refused windows, X errors, dropped frames)
// go into the debug log; it cannot reach the log itself from below.
void WriteMediaLine(const char* line) { Porting_Printf("%s", line); }
[[maybe_unused]] const bool s_mediaLogInstalled = (ostrel::media::SetMediaLogSink(&WriteMediaLine), true);

std::shared_ptr<IFilterGraph> MakeGraph() {
    std::function<std::shared_ptr<IFilterGraph>()> factory;
    {
        std::lock_guard<std::mutex> lock(s_factoryMutex);
        factory = s_factory;
    }
    return factory ? factory() : ostrel::media::CreateFilterGraph();
}

// Tears down whatever the current graph has: the steps of CloseMediaGraph,
// without asking whether the graph got as far as being up.
void TearDown() {
    if (auto control = g_pMediaControl.Get()) {
        control->Stop();
    }
    if (auto window = g_pVideoWindow.Get()) {
        window->put_Visible(OAFALSE);
        window->put_Owner(0);
    }
    if (auto events = g_pMediaEvent.Get()) {
        events->SetNotifyWindow(0, 0, 0);
    }
    if (const uint32_t cookie = g_dwRotCookie.exchange(0)) {
        ostrel::media::CRunningObjectTable::Instance().Revoke(cookie);
    }
    // Joins the streaming threads: after this no notice and no frame arrives.
    if (auto graph = s_graph.Get()) {
        graph->Shutdown();
    }
    g_pMediaEvent.Reset();
    g_pMediaSeeking.Reset();
    g_pMediaControl.Reset();
    g_pBasicVideo.Reset();
    g_pVideoWindow.Reset();
    g_pGraphBuilder.Reset();
    s_graph.Reset();
    g_bGraphUp.store(0);
}

// A failed open leaves nothing of itself behind, not even the snapshot
// reference it may have renewed.
int FailOpen(const std::shared_ptr<IFilterGraph>& graph) {
    TearDown();
    if (g_pSnapshotVideo.Get() == std::shared_ptr<IBasicVideo>(graph)) {
        g_pSnapshotVideo.Reset();
    }
    return -1;
}

}  // namespace

void SetFilterGraphFactoryForTesting(std::function<std::shared_ptr<IFilterGraph>()> factory) {
    std::lock_guard<std::mutex> lock(s_factoryMutex);
    s_factory = std::move(factory);
}

uint32_t CurrentMediaGraphId() {
    auto graph = s_graph.Get();
    return graph && g_bGraphUp.load() ? graph->Identity() : 0;
}

int OpenMediaGraph(const char* path) {
    if (path == nullptr || ::strnlen(path, kQueuePathSize) >= kQueuePathSize) {
        return -1;
    }
    // Only a regular file is played: a FIFO or a device swapped in for a
    // listed clip would hold the worker in the graph's open for good.
    ostrel::os::RegularFile file = ostrel::os::RegularFile::Open(path);
    if (!file.IsOpen()) {
        if (file.Error() == ostrel::os::RegularFile::ENOTREG)
            Porting_Printf("Failed to render %s (not a regular file)\r\n", path);
        else
            Porting_Printf("Failed to render %s (error %d)\r\n", path, file.Error());
        return -1;
    }
    auto graph = MakeGraph();
    if (!graph) {
        Porting_Printf("Failed to create the media graph\r\n");
        return -1;
    }
    s_graph.Set(graph);
    g_pGraphBuilder.Set(graph);

    // The graph opens the checked file through its descriptor's name, not the
    // path, which may have become something else since. It opens its source
    // once, for the first frame, and holds a descriptor of its own from then
    // until it stops; a stopped graph is never run again (the next play opens
    // anew), so ours is closed as soon as the render returns.
    const HRESULT rendered = graph->RenderFile(file.ReopenPath().c_str(), nullptr);
    file = {};
    if (FAILED(rendered)) {
        Porting_Printf("Failed to render %s (0x%08x)\r\n", path, static_cast<unsigned>(rendered));
        return FailOpen(graph);
    }
    g_pMediaControl.Set(graph);
    g_pMediaEvent.Set(graph);
    g_pMediaSeeking.Set(graph);
    g_pVideoWindow.Set(graph);
    g_pBasicVideo.Set(graph);
    g_pSnapshotVideo.Set(graph);

    graph->SetNotifyWindow(reinterpret_cast<OAHWND>(g_hNotifyWnd.load()), WM_GRAPH_NOTIFY, 0);

    const HWND videoWnd = g_hVideoWnd.load();
    graph->put_Owner(reinterpret_cast<OAHWND>(videoWnd));
    graph->put_WindowStyle(kVideoWindowStyle);
    // The video already covers the panel's whole client area and follows its
    // size (the window layer places it); the panel's geometry belongs to the
    // UI thread, so the worker does not place it again.

    const std::string name =
        ostrel::media::GraphRegistrationName(graph.get(), static_cast<uint32_t>(::getpid()));
    const uint32_t cookie = ostrel::media::CRunningObjectTable::Instance().Register(name, graph);
    if (cookie == 0) {
        Porting_Printf("Failed to register %s\r\n", name.c_str());
        return FailOpen(graph);
    }
    g_dwRotCookie.store(cookie);
    graph->DumpGraph(name.c_str());

    g_bGraphUp.store(1);
    const HRESULT ran = graph->Run();
    if (FAILED(ran)) {
        Porting_Printf("Failed to run %s (0x%08x)\r\n", path, static_cast<unsigned>(ran));
        return FailOpen(graph);
    }
    return 0;
}

int CloseMediaGraph() {
    if (!s_graph.Get() && g_bGraphUp.load() == 0) {
        return 0;
    }
    TearDown();
    return 0;
}

std::vector<uint8_t> TakeVideoSnapshot() {
    auto video = g_pSnapshotVideo.Get();
    if (!video) {
        return {};
    }
    LONG size = 0;
    if (FAILED(video->GetCurrentImage(&size, nullptr)) || size <= 0) {
        return {};
    }
    // LONG elements keep the image aligned as the interface expects.
    std::vector<LONG> image((static_cast<size_t>(size) + sizeof(LONG) - 1) / sizeof(LONG));
    if (FAILED(video->GetCurrentImage(&size, image.data())) || size <= 0 ||
        static_cast<size_t>(size) > image.size() * sizeof(LONG)) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    return std::vector<uint8_t>(bytes, bytes + size);
}

int SaveVideoSnapshot(const char* path) {
    if (path == nullptr) {
        return -1;
    }
    const std::vector<uint8_t> picture = TakeVideoSnapshot();
    if (picture.empty()) {
        return -1;
    }
    return WriteSnapshotFile(path, picture.data(), picture.size());
}
