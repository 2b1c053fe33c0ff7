#include "engine/MediaPlayerGraph.h"

#include "engine/EngineWindows.h"
#include "engine/MediaGraph.h"
#include "platform/ui/core/WinApi.h"

bool CMediaPlayerGraph::IsUp() { return g_bGraphUp.load() != 0; }

int CMediaPlayerGraph::Open(const char* path) { return OpenMediaGraph(path); }

void CMediaPlayerGraph::Close() { CloseMediaGraph(); }

uint32_t CMediaPlayerGraph::Identity() { return CurrentMediaGraphId(); }

// Each call goes through a reference of its own, so a reader on the UI thread
// and this call never see the control freed under them; the results are not
// looked at, as the state machine moves on regardless.
void CMediaPlayerGraph::Run() {
    if (auto control = g_pMediaControl.Get())
        control->Run();
}

void CMediaPlayerGraph::Pause() {
    if (auto control = g_pMediaControl.Get())
        control->Pause();
}

void CMediaPlayerGraph::Stop() {
    if (auto control = g_pMediaControl.Get())
        control->Stop();
}

void CMediaPlayerGraph::PostState() { PostMessage(g_hNotifyWnd.load(), WM_PLAYER_STATE, 0, 0); }
