#include "platform/os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ostrel::os {
namespace {

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

RegularFile::~RegularFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(std::exchange(other.m_error, 0)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = std::exchange(other.m_error, 0);
    }
    return *this;
}

RegularFile RegularFile::Open(const std::string& path) {
    RegularFile file;
    // An O_PATH descriptor names the file without opening it: no FIFO waits
    // for a writer, no device's driver runs. Its type is read from it, and
    // only a regular file is then opened for reading, through that very
    // descriptor, so the file checked is the file read.
    const int named = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (named < 0) {
        file.m_error = errno;
        return file;
    }
    struct stat info {};
    const bool read = ::fstat(named, &info) == 0;
    if (!read || !S_ISREG(info.st_mode)) {
        file.m_error = read ? ENOTREG : errno;
        ::close(named);
        return file;
    }
    // O_NONBLOCK: a lease another process holds on the file refuses the open
    // instead of holding it up.
    file.m_fd = ::open(DescriptorPath(named).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    file.m_error = file.m_fd < 0 ? errno : 0;
    ::close(named);
    return file;
}

std::string RegularFile::ReopenPath() const { return m_fd >= 0 ? DescriptorPath(m_fd) : std::string(); }

}  // namespace ostrel::os
