#pragma once

// One timer for every fading label in its second of repaints. Each label
// would otherwise have a 10 ms timer of its own, and labels given new texts
// at different moments woke the UI thread at different moments; on the one
// beat, a wake-up reaches them all. Every tick is sent to each joined window
// as WM_TIMER with the id it joined with. UI thread only.

#include "platform/ui/WinTypes.h"

namespace ostrel::skin {

// `window` gets WM_TIMER `id` every `periodMs` from the next tick of the beat
// on, until it leaves or is destroyed. Joining again changes nothing. All
// windows share one period: the first joiner's.
void JoinFadeTicker(HWND window, UINT_PTR id, UINT periodMs);
void LeaveFadeTicker(HWND window);

}  // namespace ostrel::skin
