#pragma once

// Running a callable on the player window's thread: another thread posts it
// as WM_RUN_ASYNC, and the window's handler of that message runs and frees it.

#include <functional>

#include "platform/ui/core/WinApi.h"

// wParam: a heap copy of the callable (null when the copy could not be made); lParam: 0.
inline constexpr UINT WM_RUN_ASYNC = WM_APP;

// Posts `callable` to `window`. A window that is gone by the time the message
// would be handled never runs it: the layer frees the copy instead. False
// when the message could not be posted. Any thread.
BOOL RunAsync(HWND window, std::function<void()> callable);

// The window's WM_RUN_ASYNC handler: runs the callable in wParam and frees it;
// a null wParam does nothing. Returns 0. UI thread only.
LRESULT OnRunAsync(WPARAM wParam, LPARAM lParam);
