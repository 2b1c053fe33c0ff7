// The player window's playback controls at start-up: the position slider,
// the time labels, the transport buttons with their pictures, the video
// frame, and the engine started on it.

#include "app/MyQuorvelDlg.h"
#include "res/ResourceIds.h"

namespace {

using ostrel::app::Place;
using ostrel::app::WindowLayout;

// The slider's range is the position in percent of the duration.
constexpr int kSliderMax = 100;
constexpr int kSliderMargins[] = {2, 3, 2, 0};  // left, top, right, bottom

}  // namespace

void CMyQuorvelDlg::InitPlaybackControls() {
    const WindowLayout& layout = m_layout;

    m_sliderPosition.SetBitmapChannel(IDB_SLIDER_CHANNEL, IDB_SLIDER_ACTIVE, FALSE);
    m_sliderPosition.DrawFocusRect(FALSE);
    m_sliderPosition.SetRange(0, kSliderMax);
    m_sliderPosition.SetPos(0);
    m_sliderPosition.SetMargin(kSliderMargins[0], kSliderMargins[1], kSliderMargins[2], kSliderMargins[3]);
    MoveTo(m_sliderPosition, layout.slider);
    m_sliderPosition.Enable(FALSE);

    MoveTo(m_staticElapsedTime, layout.elapsed);
    m_staticElapsedTime.Display("00:00:00", "");
    MoveTo(m_staticDuration, layout.duration);
    m_staticDuration.Display("00:00:00", "");

    const struct {
        CGdipButton& button;
        UINT normal, pressed, hover;
        const Place& place;
    } transport[] = {
        {m_btnOpenFolder, IDPNG_OPEN_FOLDER, IDPNG_OPEN_FOLDER_PRESSED, IDPNG_OPEN_FOLDER_HOVER, layout.openFolder},
        {m_btnStop, IDPNG_STOP, IDPNG_STOP_PRESSED, IDPNG_STOP_HOVER, layout.stop},
        {m_btnPrev, IDPNG_PREV, IDPNG_PREV_PRESSED, IDPNG_PREV_HOVER, layout.prev},
        {m_btnBackward, IDPNG_BACKWARD, IDPNG_BACKWARD_PRESSED, IDPNG_BACKWARD_HOVER, layout.backward},
        {m_btnPlay, IDPNG_PLAY, IDPNG_PLAY_PRESSED, IDPNG_PLAY_HOVER, layout.play},
        {m_btnForward, IDPNG_FORWARD, IDPNG_FORWARD_PRESSED, IDPNG_FORWARD_HOVER, layout.forward},
        {m_btnNext, IDPNG_NEXT, IDPNG_NEXT_PRESSED, IDPNG_NEXT_HOVER, layout.next},
        {m_btnSnapshot, IDPNG_SNAPSHOT, IDPNG_SNAPSHOT_PRESSED, IDPNG_SNAPSHOT_HOVER, layout.snapshot},
    };
    for (const auto& t : transport) {
        t.button.LoadImages(t.normal, t.pressed, t.hover);
        // The pause look, shown while the button is toggled.
        if (&t.button == &m_btnPlay)
            m_btnPlay.LoadAltImages(IDPNG_PAUSE, IDPNG_PAUSE_PRESSED, IDPNG_PAUSE_HOVER);
        MoveTo(t.button, t.place);
    }
    m_btnStop.EnableWindow(FALSE);
    m_btnSnapshot.EnableWindow(FALSE);

    MoveTo(m_videoFrame, layout.videoFrame);
    m_videoFrame.ShowWindow(SW_HIDE);

    // From here on the engine's worker runs, and its idle picture is in the
    // still hidden video frame. A failed start is logged by the engine.
    HWND windows[] = {m_hWnd, m_videoFrame.GetSafeHwnd()};
    m_playerLogic.Init(windows);
}
