#pragma once

// Movable memory blocks and streams over them, in the shape of the global
// memory calls the picture loaders use. A handle is a table entry: calls on a
// freed handle fail. A stream keeps its block's bytes alive on its own, so
// freeing the block under a live stream is safe. Any thread (the table is
// locked); a block's bytes belong to whoever holds it.

#include <cstddef>

#include "platform/ui/WinTypes.h"
#include "platform/ui/resources/Stream.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

// Null when the size is above the layer's limit (256 MiB) or memory runs out.
// Blocks always start zeroed.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's bytes (null for a 0-byte block or a dead handle); counts a lock.
void* GlobalLock(HGLOBAL block);
// TRUE while locks remain.
BOOL GlobalUnlock(HGLOBAL block);
// Null on success, the handle back on failure.
HGLOBAL GlobalFree(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);

// A read-only stream over the block's bytes; with deleteOnRelease the block is
// freed when the stream's last reference goes. Returns 0 on success, a
// negative code (E_INVALIDARG, E_OUTOFMEMORY) on failure.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);

namespace ostrel::ui {
// A read-only stream over bytes that outlive it (resource data).
IStream* CreateStreamOnBytes(const void* data, size_t size);
}  // namespace ostrel::ui
