#pragma once

// Running callables on the UI thread through the window layer's message
// queue: a callable waits behind every message posted before it and runs when
// the loop reaches it, never inside the call that posted it. A callable that
// is dropped unrun (its window is gone, the layer shut down) is destroyed on
// the UI thread instead.

#include <functional>

#include "platform/ui/WinTypes.h"

namespace ostrel::web {

// Posts `message` to `window` with a heap copy of `callable` in wParam (null
// when the copy could not be made) and 0 in lParam. False when the message
// could not be posted. Any thread.
BOOL PostCallable(HWND window, UINT message, std::function<void()> callable);

// Runs the callable a PostCallable message carries and frees it; a null
// wParam does nothing. The receiving window's handler calls it. UI thread only.
void RunPostedCallable(WPARAM wParam);

// PostCallable to a hidden window of this file's own, made on first use and
// again after the layer was shut down. False when nothing could be queued
// (the callable is then destroyed at once). UI thread only.
bool PostToUiThread(std::function<void()> task);

}  // namespace ostrel::web
