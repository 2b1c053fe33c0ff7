#pragma once

#include <atomic>

#include "platform/ui/WinTypes.h"

// The engine's state has changed (WM_USER + 21). Posted to g_hNotifyWnd with
// wParam 0 and lParam 0: the window reads the state when it handles it.
inline constexpr UINT WM_PLAYER_STATE = 0x0415;

// The window that receives the engine's notices (the player window) and the
// child window the video is drawn into (the video panel). Stored by
// CTamrikPlayerLogic::Init before the worker starts; read by the media graph
// on any thread.
extern std::atomic<HWND> g_hNotifyWnd;
extern std::atomic<HWND> g_hVideoWnd;
