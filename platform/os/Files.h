#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::os {

// The folder that holds the running executable, from /proc/self/exe, without
// a trailing '/'; empty when it cannot be read. Any thread.
std::string ExecutableDir();

// True when the path names an existing file or folder. Any thread.
bool FileExists(const std::string& path);

// The size of a regular file; nothing when it is missing or not a regular
// file. Any thread.
std::optional<uint64_t> FileSize(const std::string& path);

}  // namespace ostrel::os
