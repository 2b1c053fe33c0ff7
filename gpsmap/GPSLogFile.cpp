/*
 * Opens a recording's GPS log and index files and reads little-endian u32 values from the index.
 * OpenLog and OpenIndex both go through OpenRegularFile, so a member is either closed or holds a
 * regular file, and the index stream is built on that descriptor with fdopen. The readers take the
 * pair by const reference but move the shared index stream: each read seeks before it reads.
 * ReadGpsStepRange reads two neighbouring entries this way.
 */
#include "gpsmap/GPSLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <limits>

namespace {

// Opens a regular file read-only; kClosed for anything else. O_NONBLOCK keeps a
// FIFO from blocking the open; it has no effect on the regular files kept.
int OpenRegularFile(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of child processes, and O_NOCTTY keeps a terminal device
    // from becoming the controlling terminal before the type check below turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return GPSLogFile::kClosed;
    struct stat info {};
    // fstat checks the descriptor just opened rather than the path, so the type tested is that of
    // the file actually held.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return GPSLogFile::kClosed;
    }
    return fd;
}

}  // namespace

bool GPSLogFile::OpenLog(const std::string& path) {
    if (log != kClosed) {
        ::close(log);
        log = kClosed;
    }
    // On failure log is already kClosed, so a false return leaves the member closed.
    log = OpenRegularFile(path);
    return log != kClosed;
}

bool GPSLogFile::OpenIndex(const std::string& path) {
    if (index != nullptr) {
        std::fclose(index);
        index = nullptr;
    }
    const int fd = OpenRegularFile(path);
    if (fd == kClosed)
        return false;
    // Once fdopen succeeds the stream owns the descriptor and fclose closes both; when it fails
    // the descriptor is still ours and is closed here.
    index = ::fdopen(fd, "rb");
    if (index == nullptr)
        ::close(fd);
    return index != nullptr;
}

void GPSLogFile::Close() {
    if (log != kClosed) {
        ::close(log);
        log = kClosed;
    }
    if (index != nullptr) {
        std::fclose(index);
        index = nullptr;
    }
}

bool ReadGpsIndexValue(const GPSLogFile& files, uint64_t byteOffset, uint32_t& value) {
    // An offset above off_t's maximum would turn negative in the cast to off_t.
    if (files.index == nullptr || byteOffset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    if (::fseeko(files.index, static_cast<off_t>(byteOffset), SEEK_SET) != 0)
        return false;
    std::array<unsigned char, kGpsIndexEntrySize> bytes{};
    if (std::fread(bytes.data(), 1, bytes.size(), files.index) != bytes.size())
        return false;
    // Built byte by byte, so the value is the same on any host byte order: bytes 10 27 00 00 (hex)
    // give 0x2710 = 10000.
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

uint32_t ReadGpsStepInterval(const GPSLogFile& files) {
    uint32_t interval = 0;
    // The result is ignored on purpose: value is written only on success, so interval stays 0.
    ReadGpsIndexValue(files, kGpsIndexIntervalOffset, interval);
    return interval;
}

void ReadGpsStepRange(const GPSLogFile& files, int64_t step, uint32_t& start, uint32_t& end) {
    start = 0;
    end = 0;
    // Far beyond any real index; also keeps the byte position from wrapping.
    constexpr int64_t kMaxStep = std::numeric_limits<int64_t>::max() / 8;
    if (step < 0 || step > kMaxStep)
        return;
    // Step 2: start at 4 + 4 * 2 = 12 and end at 16. The two reads are independent, so on the last
    // entry start can be set while end stays 0.
    const uint64_t startOffset = GpsIndexStepOffset(static_cast<uint64_t>(step));
    ReadGpsIndexValue(files, startOffset, start);
    ReadGpsIndexValue(files, startOffset + kGpsIndexEntrySize, end);
}
