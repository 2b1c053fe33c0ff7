#pragma once

// Bitmaps and icons made from the executable's picture resources. UI thread
// only (the bitmaps are gdi objects).

#include "platform/ui/WinTypes.h"
#include "platform/ui/resources/Resources.h"

// A BITMAP resource as a bitmap the caller deletes with DeleteObject; null
// when missing or not decodable.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);

// An ICON resource (PNG or BMP bytes; type "ICON", RT_ICON or RT_GROUP_ICON)
// as an icon: a 32-bit bitmap with premultiplied alpha, which GetObject
// describes and DrawIcon blends. Null when missing or not decodable.
HICON LoadIcon(HINSTANCE instance, const char* name);
inline HICON LoadIconW(HINSTANCE instance, const char* name) { return LoadIcon(instance, name); }
BOOL DestroyIcon(HICON icon);
