#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::os {

// Kinds of volume, numbered as the player's drive types are.
enum class DriveType : unsigned {
    Unknown = 0,
    Gone = 1,       // the volume's mount is gone, or the folder on it no longer exists
    Removable = 2,  // a block device with the removable flag, an SD/MMC card, anything on USB
    Fixed = 3,
    Network = 4,
    Optical = 5,
    Ram = 6,
};

// One line of /proc/self/mountinfo.
struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string mountPoint;  // with the kernel's octal escapes undone
    std::string fsType;
    std::string source;
};

// Parses mountinfo text. Lines that do not parse are skipped; at most
// kMaxMounts entries and lines of at most kMaxMountLine bytes are taken.
inline constexpr size_t kMaxMounts = 4096;
inline constexpr size_t kMaxMountLine = 16384;
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The mount that holds an absolute, canonical path: the one whose mount point
// is the longest whole-component prefix of it, the later entry winning when
// two are mounted at the same place (it covers the earlier). Null when none.
const MountEntry* FindMountOf(const std::vector<MountEntry>& mounts, const std::string& canonicalPath);

// The kind of the mounted volume. `sysfsRoot` is "/sys" but for tests: the
// block device of the mount is looked up as <sysfsRoot>/dev/block/<major>:<minor>.
DriveType ClassifyMount(const MountEntry& mount, const std::string& sysfsRoot);

// The mount point of the filesystem that holds `path` (a file or folder that
// exists), from /proc/self/mountinfo; empty when it cannot be told. Any thread.
std::string MountPointOf(const std::string& path);

// The kind of the volume mounted at `mountPoint` that holds `folder`:
// Gone when the folder no longer exists, when nothing is mounted at
// `mountPoint` any more, or when the folder now lies on another mount (the
// folder of the mount point is still there, the volume is not); Unknown when
// either text is empty. Reads /proc/self/mountinfo and /sys. Any thread.
DriveType GetDriveType(const std::string& mountPoint, const std::string& folder);

}  // namespace ostrel::os
