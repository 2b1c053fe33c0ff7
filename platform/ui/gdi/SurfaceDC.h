#pragma once

// The seam between the window core and the drawing layer: a device context
// over a cairo image surface the caller owns (a top-level window's backing
// surface). UI thread only.

#include <cairo.h>

#include "platform/ui/WinTypes.h"

// Makes a DC whose device point (0, 0) is at `origin` in surface pixels and
// whose drawing is clipped to `clip` (surface pixels, further cut to the
// surface's bounds). The surface must be an image surface (ARGB32 or RGB24)
// and outlive the DC. Returns null for anything else.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, RECT clip);

// Releases a DC made by CreateSurfaceDC; the objects selected into it are
// deselected (and freed if DeleteObject was called on them meanwhile).
// The surface is flushed and marked dirty so cairo readers see the pixels.
void DestroySurfaceDC(HDC dc);
