#pragma once

// Where the player keeps the recordings folder last chosen in its profile:
// the section and the key of that one value.

inline constexpr const char* kProfileSection = "Save";
inline constexpr const char* kProfileFolderKey = "Path";
