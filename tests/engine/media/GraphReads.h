#pragma once

#include "engine/MediaGraph.h"

namespace ostrel::test {

// Everything the player window reads from the current graph on its own
// thread: position, duration, one event, the snapshot size and the graph's
// identity. Hammer tests call it while another thread replaces the graph.
inline void ReadEveryGraphFacet() {
    LONGLONG value = 0;
    if (auto seeking = g_pMediaSeeking.Get()) {
        seeking->GetCurrentPosition(&value);
        seeking->GetDuration(&value);
    }
    if (auto events = g_pMediaEvent.Get()) {
        LONG code = 0;
        LONG_PTR p1 = 0;
        LONG_PTR p2 = 0;
        if (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
            events->FreeEventParams(code, p1, p2);
    }
    if (auto video = g_pSnapshotVideo.Get()) {
        LONG size = 0;
        video->GetCurrentImage(&size, nullptr);
    }
    CurrentMediaGraphId();
}

}  // namespace ostrel::test
