#pragma once

#include <cstdint>

// What the player logic needs of the media graph and of the window layer, so
// the state machine runs against a fake in tests. The production binding,
// CMediaPlayerGraph (engine/MediaPlayerGraph.h), forwards to OpenMediaGraph,
// CloseMediaGraph, CurrentMediaGraphId and g_pMediaControl
// (engine/MediaGraph.h) and to PostMessage of the window layer.
//
// All calls come from the engine's worker thread, or from the UI thread in
// CTamrikPlayerLogic::Init before the worker starts.
class IPlayerGraph {
public:
    virtual ~IPlayerGraph() = default;

    // True while a graph is built (g_bGraphUp): it must be torn down before
    // the next open.
    virtual bool IsUp() = 0;

    // Builds a graph for the file and runs it: 0 running, -1 failed. It posts
    // no state notice of its own: the logic posts the graph's notice once the
    // state it announces has been written, so no notice can show the window
    // an older state.
    virtual int Open(const char* path) = 0;

    // Tears the graph down (CloseMediaGraph).
    virtual void Close() = 0;

    // The identity of the graph that is up (CurrentMediaGraphId), 0 when
    // none. Its end-of-stream events carry the same number, so an end that
    // comes from a graph since replaced can be told apart.
    virtual uint32_t Identity() = 0;

    // The media-control calls of the current graph; each does nothing when
    // there is no media-control interface.
    virtual void Run() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;

    // Posts WM_PLAYER_STATE (wParam 0, lParam 0) to g_hNotifyWnd.
    virtual void PostState() = 0;
};
