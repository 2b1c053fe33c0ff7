#pragma once

// Result codes, event codes, seeking flags and time units of the media graph,
// shared by the graph and the player that drives it.

#include <cstdint>

#include "platform/ui/WinTypes.h"

using REFERENCE_TIME = LONGLONG;  // 100-nanosecond units
using OAHWND = LONG_PTR;          // a window handle carried as an integer
using OAFilterState = LONG;

// The graph is not in a state that allows the call (stopped, torn down).
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
// The file could not be rendered: no stream that the installed plugins can play.
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
// GetVideoSize and GetCurrentImage before a video frame exists.
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);

inline constexpr LONG OATRUE = -1;
inline constexpr LONG OAFALSE = 0;

// Graph events, as GetEvent hands them out.
inline constexpr LONG EC_COMPLETE = 1;
inline constexpr LONG EC_USERABORT = 2;
inline constexpr LONG EC_ERRORABORT = 3;

// SetPositions flags.
inline constexpr DWORD AM_SEEKING_NoPositioning = 0;
inline constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;
inline constexpr DWORD AM_SEEKING_RelativePositioning = 2;
inline constexpr DWORD AM_SEEKING_IncrementalPositioning = 3;
inline constexpr DWORD AM_SEEKING_PositioningBitsMask = 3;
inline constexpr DWORD AM_SEEKING_SeekToKeyFrame = 4;

// Filter states of GetState.
inline constexpr OAFilterState State_Stopped = 0;
inline constexpr OAFilterState State_Paused = 1;
inline constexpr OAFilterState State_Running = 2;

// One 100-nanosecond unit is this many nanoseconds.
inline constexpr int64_t kNanosecondsPerReferenceTime = 100;
