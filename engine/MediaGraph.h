#pragma once

// The media graph of the engine: one recording at a time, its facets kept in
// process-wide references that the player window reads.
//
// Threads: OpenMediaGraph and CloseMediaGraph on the engine's worker (or on
// the UI thread before the worker starts); SaveVideoSnapshot on the UI thread;
// the references from any thread. A reader takes its own reference with
// Get() (a short lock, never held across a preroll or a call into the graph)
// and calls through that, so a teardown on the worker can never free an
// object in use:
//     if (auto seeking = g_pMediaSeeking.Get()) seeking->GetDuration(&duration);

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/EngineWindows.h"
#include "platform/media/Facets.h"
#include "platform/media/GuardedRef.h"

// The graph has events waiting in g_pMediaEvent (WM_USER + 20), posted to
// g_hNotifyWnd with wParam 0 and lParam 0, one notice per event. Only
// EC_COMPLETE and EC_ERRORABORT are raised; their second parameter is the
// identity of the graph that raised them (see CurrentMediaGraphId).
inline constexpr UINT WM_GRAPH_NOTIFY = 0x0414;

// The video window's style: a child that clips its siblings and children.
inline constexpr LONG kVideoWindowStyle = 0x46000000;

extern ostrel::media::GuardedRef<IGraphBuilder> g_pGraphBuilder;
extern ostrel::media::GuardedRef<IMediaControl> g_pMediaControl;
extern ostrel::media::GuardedRef<IMediaEventEx> g_pMediaEvent;
extern ostrel::media::GuardedRef<IMediaSeeking> g_pMediaSeeking;
extern ostrel::media::GuardedRef<IVideoWindow> g_pVideoWindow;
extern ostrel::media::GuardedRef<IBasicVideo> g_pBasicVideo;
// The video facet used for snapshots: renewed by every successful open, kept
// by teardown (the last graph stays in memory, stopped), released at exit.
extern ostrel::media::GuardedRef<IBasicVideo> g_pSnapshotVideo;
// 1 from the moment the graph is registered until it is torn down.
extern std::atomic<uint8_t> g_bGraphUp;
// The running object table's cookie, 0 when not registered.
extern std::atomic<uint32_t> g_dwRotCookie;

// Builds the graph for a narrow (UTF-8) path of at most 255 bytes that names
// a regular file (through any symbolic links; anything else fails with a log
// line before a graph is made, and is never opened for reading), draws its
// video into g_hVideoWnd, routes its events to g_hNotifyWnd, registers it and
// runs it. Returns 0 when it runs; -1 on any failure, with everything it
// built torn down and every reference cleared. Waits for the first frame, so
// the duration is known when it returns. Posts no WM_PLAYER_STATE: the player
// logic posts the notices once it has written the state they announce.
int OpenMediaGraph(const char* path);

// Stops and tears down the current graph; returns 0. With no graph it
// changes nothing. Once it returns, the graph posts no further notice.
int CloseMediaGraph();

// The frame on screen at the video's native size, as a packed DIB (its
// information header, then its pixels); empty when there is none.
std::vector<uint8_t> TakeVideoSnapshot();

// Writes the frame on screen, at the video's native size, to a BMP file at a
// narrow path: 0 written, -1 not written (nothing left behind).
int SaveVideoSnapshot(const char* path);

// The identity of the graph that is up, 0 when none. An event whose second
// parameter differs comes from a graph that has since been replaced and must
// not end the current recording. Any thread.
uint32_t CurrentMediaGraphId();

// Replaces the GStreamer graph with another implementation for tests; an
// empty function restores the real one. Call it while no graph is up.
void SetFilterGraphFactoryForTesting(std::function<std::shared_ptr<IFilterGraph>()> factory);
