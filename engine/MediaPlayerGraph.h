#pragma once

#include "engine/PlayerGraph.h"

// The player logic's graph in the product: the media graph of
// engine/MediaGraph.h, and the window layer's PostMessage for the state
// notices. The player window constructs CTamrikPlayerLogic with one of these.
//
// OpenMediaGraph posts no WM_PLAYER_STATE of its own: the logic posts both
// notices of an open through PostState once it has written STATE_PLAYING, so
// the window never reads an older state when it handles them.
//
// Threads: the engine's worker, or the UI thread in Init before the worker
// starts (as IPlayerGraph says).
class CMediaPlayerGraph final : public IPlayerGraph {
public:
    bool IsUp() override;
    int Open(const char* path) override;
    void Close() override;
    uint32_t Identity() override;
    void Run() override;
    void Pause() override;
    void Stop() override;
    void PostState() override;
};
