/*
 * Finds which mount holds a folder and what kind of drive it sits on, from /proc/self/mountinfo
 * and the block device entries in sysfs. ReadMounts reads the table, ParseMountInfo turns it into
 * entries, and FindMountOf picks the deepest mount point that encloses a canonical path.
 * ClassifyMount then decides by filesystem name first and by the block device's sysfs node after.
 * MountPointOf and GetDriveType each reread the table, so GetDriveType reports Gone when the
 * folder no longer lies on the mount that MountPointOf gave earlier.
 */
#include "platform/os/Volumes.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ostrel::os {
namespace {

namespace fs = std::filesystem;

// Reading stops once the text passes this size, so a huge table cannot grow the buffer without
// bound.
constexpr size_t kMaxMountInfoBytes = 4 * 1024 * 1024;
// Fields of a mountinfo line before the optional fields, and after the " - ".
constexpr size_t kLeadingFields = 6;
constexpr size_t kTrailingFields = 2;

// Matched exactly, so a FUSE type must be listed with its "fuse." prefix.
constexpr std::array<std::string_view, 14> kNetworkFsTypes = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "9p",
    "fuse.sshfs", "fuse.davfs", "davfs", "fuse.s3fs"};
constexpr std::array<std::string_view, 2> kRamFsTypes = {"tmpfs", "ramfs"};
constexpr std::array<std::string_view, 1> kOpticalFsTypes = {"iso9660"};

template <size_t N>
bool IsOneOf(const std::array<std::string_view, N>& set, std::string_view value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Splits on single spaces and drops empty fields; tabs are not separators. For "a  b": "a" ends at
// 1, the empty field between 2 and 2 is skipped, and "b" runs from 3 to 4, giving {"a", "b"}.
std::vector<std::string_view> SplitSpaces(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes space, tab, line feed and backslash in paths as \ooo.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs a backslash followed by exactly three octal digits, and i + 3 < size
        // keeps the reads in range; a backslash with fewer digits is copied as it is.
        if (text[i] == '\\' && i + 3 < text.size() && IsOctal(text[i + 1]) && IsOctal(text[i + 2]) &&
            IsOctal(text[i + 3])) {
            // Each digit adds three bits: "\040" gives (0<<6)|(4<<3)|0 = 32, a space.
            out.push_back(static_cast<char>(((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3) | (text[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Parses "major:minor", such as "8:1"; each side must be a whole decimal number that fills it, so
// "8:1x" and ":1" fail.
bool ParseDeviceNumbers(std::string_view text, unsigned& major, unsigned& minor) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    const char* end = text.data() + text.size();
    const auto first = std::from_chars(text.data(), text.data() + colon, major);
    const auto second = std::from_chars(text.data() + colon + 1, end, minor);
    return first.ec == std::errc() && first.ptr == text.data() + colon && second.ec == std::errc() &&
           second.ptr == end;
}

bool ParseMountLine(std::string_view line, MountEntry& entry) {
    const std::vector<std::string_view> fields = SplitSpaces(line);
    // The optional fields vary in number and end at a lone "-"; at least six fields must come
    // before it and at least two after it, so the filesystem type and the source both exist.
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    if (separator == fields.end() || separator - fields.begin() < static_cast<long>(kLeadingFields) ||
        fields.end() - separator <= static_cast<long>(kTrailingFields))
        return false;
    // Field 2 is the device number pair and field 4 the mount point, which must be absolute.
    if (!ParseDeviceNumbers(fields[2], entry.major, entry.minor) || fields[4].empty() || fields[4][0] != '/')
        return false;
    entry.mountPoint = Unescape(fields[4]);
    entry.fsType = std::string(separator[1]);
    entry.source = Unescape(separator[2]);
    return true;
}

// Matches on a folder boundary: "/media/usb" holds itself and "/media/usb/a" but not
// "/media/usb2", and the root holds any absolute path.
bool IsPathWithin(const std::string& path, const std::string& folder) {
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string ReadSmallFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    std::array<char, 64> buffer{};
    // read fails on a file shorter than the buffer, but gcount still gives the bytes it did get,
    // so they are kept; a missing file yields an empty string.
    if (in.read(buffer.data(), buffer.size()) || in.gcount() > 0)
        text.assign(buffer.data(), static_cast<size_t>(in.gcount()));
    return text;
}

std::vector<MountEntry> ReadMounts() {
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    std::string text;
    std::array<char, 8192> buffer{};
    // The last, partial block sets failbit, yet gcount still has its length, so it is appended
    // before the loop ends.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        text.append(buffer.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxMountInfoBytes)
            break;
    }
    return ParseMountInfo(text);
}

// realpath resolves links and dot segments into a string that must be freed; canonical paths let
// mount points be compared as plain strings.
std::string Canonical(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// The device numbers of a mount's block device: the mount's own, or, for
// filesystems that report an anonymous device (btrfs, FUSE block mounts),
// those of the device node named as its source.
bool BlockDeviceOf(const MountEntry& mount, unsigned& major, unsigned& minor) {
    if (mount.major != 0) {
        major = mount.major;
        minor = mount.minor;
        return true;
    }
    struct stat info {};
    // Only a source under /dev/ that stat shows to be a block device is used; otherwise
    // ClassifyMount falls back to Fixed.
    if (mount.source.rfind("/dev/", 0) == 0 && stat(mount.source.c_str(), &info) == 0 && S_ISBLK(info.st_mode)) {
        major = ::major(info.st_rdev);
        minor = ::minor(info.st_rdev);
        return true;
    }
    return false;
}

DriveType ClassifyBlockDevice(const std::string& sysfsRoot, unsigned major, unsigned minor) {
    std::error_code error;
    // sysfs names each block device dev/block/<major>:<minor>; following that link gives the
    // device's node, and failing to follow it counts the drive as Fixed.
    const fs::path link = fs::path(sysfsRoot) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
    fs::path device = fs::canonical(link, error);
    if (error)
        return DriveType::Fixed;
    // A partition's flags are those of the disk that holds it.
    if (fs::exists(device / "partition", error))
        device = device.parent_path();
    const std::string disk = device.filename().string();
    // Names starting with sr are optical drives and mmcblk ones are cards taken as removable;
    // otherwise a removable flag file whose first byte is 1 decides.
    if (disk.rfind("sr", 0) == 0)
        return DriveType::Optical;
    if (disk.rfind("mmcblk", 0) == 0 || ReadSmallFile(device / "removable").rfind('1', 0) == 0)
        return DriveType::Removable;
    // Checks every component of the resolved path, so a disk anywhere below a usb-named node
    // counts as removable even when its own flag is 0.
    for (const fs::path& part : device) {
        if (part.string().rfind("usb", 0) == 0)
            return DriveType::Removable;
    }
    return DriveType::Fixed;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    size_t at = 0;
    // Stops after kMaxMounts entries; lines longer than kMaxMountLine, or lines that do not parse,
    // are skipped without ending the loop.
    while (at < text.size() && mounts.size() < kMaxMounts) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        MountEntry entry;
        if (line.size() <= kMaxMountLine && ParseMountLine(line, entry))
            mounts.push_back(std::move(entry));
        // When the last line has no newline, end equals the text size, so at moves past the end
        // and the loop stops.
        at = end + 1;
    }
    return mounts;
}

// Expects a canonical path. For "/home/a/b" with mounts "/" and "/home", "/home" wins as the
// longer match; with >=, the later of two entries at the same mount point is chosen.
const MountEntry* FindMountOf(const std::vector<MountEntry>& mounts, const std::string& canonicalPath) {
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (IsPathWithin(canonicalPath, mount.mountPoint) &&
            (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size()))
            best = &mount;
    }
    return best;
}

// Network, memory and optical filesystems are named by their type, without touching sysfs;
// anything else goes to its block device, and Fixed is the default when none is found.
DriveType ClassifyMount(const MountEntry& mount, const std::string& sysfsRoot) {
    if (IsOneOf(kNetworkFsTypes, mount.fsType))
        return DriveType::Network;
    if (IsOneOf(kRamFsTypes, mount.fsType))
        return DriveType::Ram;
    if (IsOneOf(kOpticalFsTypes, mount.fsType))
        return DriveType::Optical;
    unsigned major = 0;
    unsigned minor = 0;
    if (!BlockDeviceOf(mount, major, minor))
        return DriveType::Fixed;
    return ClassifyBlockDevice(sysfsRoot, major, minor);
}

std::string MountPointOf(const std::string& path) {
    const std::string canonical = Canonical(path);
    if (canonical.empty())
        return {};
    const std::vector<MountEntry> mounts = ReadMounts();
    const MountEntry* mount = FindMountOf(mounts, canonical);
    return mount != nullptr ? mount->mountPoint : std::string();
}

// Unknown when either argument is empty. Gone when the folder no longer resolves, or now lies on
// another mount: after "/media/stick" is unmounted, "/media/stick" itself resolves to the "/"
// mount, which no longer matches.
DriveType GetDriveType(const std::string& mountPoint, const std::string& folder) {
    if (mountPoint.empty() || folder.empty())
        return DriveType::Unknown;
    const std::string canonical = Canonical(folder);
    if (canonical.empty())
        return DriveType::Gone;
    const std::vector<MountEntry> mounts = ReadMounts();
    const MountEntry* mount = FindMountOf(mounts, canonical);
    if (mount == nullptr || mount->mountPoint != mountPoint)
        return DriveType::Gone;
    // The live sysfs root; ClassifyMount takes the root as a parameter, so another root can be
    // passed in.
    return ClassifyMount(*mount, "/sys");
}

}  // namespace ostrel::os
