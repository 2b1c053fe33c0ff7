#pragma once

// The executable's resources: a table of (type, id) -> bytes that the build
// compiles in (see ostrel_add_resources in resources.cmake), answered through
// the resource calls the player is written against. Types are "PNG" (by
// name) and RT_BITMAP. Resource bytes live as long as the process.
// Any thread may look resources up; the table is filled before main().

#include <cstddef>

#include "platform/ui/WinTypes.h"

// Integer resource ids and types travel in a name pointer: values below
// 0x10000 are ids, not text.
inline const char* MAKEINTRESOURCE(UINT id) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(const char* name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }
inline const char* const RT_BITMAP = MAKEINTRESOURCE(2);

// `module` is ignored: every resource belongs to the executable. `name` is an
// integer id or "#<id>"; `type` is RT_BITMAP or a type name such as "PNG"
// (compared without regard to ASCII case). Null when there is no such resource.
HRSRC FindResource(HMODULE module, const char* name, const char* type);
inline HRSRC FindResourceW(HMODULE module, const char* name, const char* type) {
    return FindResource(module, name, type);
}
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes (read only), or null.
const void* LockResource(HGLOBAL resource);

// Icon resource types; an icon's bytes are PNG or BMP (gdi/ResourcePictures.h
// makes icons of them).
inline const char* const RT_ICON = MAKEINTRESOURCE(3);
inline const char* const RT_GROUP_ICON = MAKEINTRESOURCE(14);

namespace ostrel::ui {

struct ResourceEntry {
    const char* type;  // "PNG", "BITMAP", ...
    UINT id;
    const unsigned char* data;
    size_t size;
};

// Adds a table of entries with static storage; a later entry with the same
// (type, id) replaces an earlier one. Called by the generated resource tables.
bool RegisterResources(const ResourceEntry* entries, size_t count);

}  // namespace ostrel::ui
