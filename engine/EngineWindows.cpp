/*
 * Defines the two shared window handles, both null until they are stored.
 */
#include "engine/EngineWindows.h"

std::atomic<HWND> g_hNotifyWnd{nullptr};
std::atomic<HWND> g_hVideoWnd{nullptr};
