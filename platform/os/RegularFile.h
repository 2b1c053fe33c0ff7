#pragma once

#include <string>

namespace ostrel::os {

// A regular file held open for reading, checked through its own descriptor
// rather than by name: the name may be swapped for a FIFO or a device at any
// moment, and a blocking open of one would never return. Symbolic links are
// followed to what they name. Move only; the destructor closes it. A thread
// at a time.
class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens `path` without ever blocking and without opening anything that is
    // not a regular file (a device's driver is not even asked). On failure the
    // object is closed and Error() holds errno, or ENOTREG for a name that is
    // there but is not a regular file.
    static RegularFile Open(const std::string& path);

    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor, open for reading; -1 when closed. The object keeps it.
    int Descriptor() const { return m_fd; }
    int Error() const { return m_error; }
    // A name that opens this very file again, whatever has become of the
    // path it was opened by: "/proc/self/fd/<descriptor>". Empty when closed.
    std::string ReopenPath() const;

    // The error of a name that is not a regular file.
    static constexpr int ENOTREG = -1;

private:
    int m_fd = -1;
    int m_error = 0;
};

}  // namespace ostrel::os
