/*
 * Answers path questions with POSIX calls: the running executable's folder from the /proc/self/exe
 * link, and a path's existence and size from stat.
 */
#include "platform/os/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace ostrel::os {

std::string ExecutableDir() {
    std::array<char, PATH_MAX> buffer{};
    // readlink does not end the text with a null, so the length it returns bounds the copy, and
    // one byte is kept spare; a failed or empty read yields an empty result.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    std::string path(buffer.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For an executable at the root, such as /app, the slash is at 0, so "/" is kept rather than
    // an empty string.
    return path.substr(0, slash == 0 ? 1 : slash);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::optional<uint64_t> FileSize(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

}  // namespace ostrel::os
